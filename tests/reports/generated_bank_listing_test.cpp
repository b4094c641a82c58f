/*
 * Checks the text rows and result codes that ListGeneratedBank gives for a target bank whose
 * samples come from a construction of WAV files. Each test builds that internal bank, shapes a
 * BankRecord, often starting from OneGroup, and passes both to List, which prints on a temporary
 * screen and hands back the result with the rows. A listed name is reached through a chain of
 * numbers: voice group, voice, sample, WAV path. The preferences are shared state, so each test
 * resets them before it lists.
 */
#include "catalogue/image_types.h"
#include "reports/generated_bank_listing.h"

#include <gtest/gtest.h>

#include <array>

#include "reports/report_test_support.h"
#include "settings/preferences.h"
#include "prefs/preference_tables.h"

namespace qorv {
namespace {

using namespace testing;

class GeneratedBankListingTest : public ReportTest {
protected:
  struct Run {
    ResultRecord result;
    std::vector<std::string> texts;
  };
  // The rows are copied into Run while the temporary screen still exists. The result is not
  // checked here, so a test can expect a failure too.
  Run List(const GeneratedBankListing& listing) {
    int depth = 0;
    TemporaryScreen lines(ctx, &depth, kPromptScreenType);
    Run run;
    run.result = ListGeneratedBank(ctx, listing, *lines);
    run.texts = ReportTexts(*lines);
    return run;
  }
  // A WAV construction: internal samples 0.. with their WAV files.
  static InternalBank Wavs(const std::vector<std::string>& paths) {
    InternalBank bank = Internal("WAVS");
    for (std::size_t i = 0; i < paths.size(); ++i) {
      // A sample's number is its index in paths, so the sample numbers held by the target's voices
      // count from 0 as well.
      AddSample(bank, static_cast<std::int32_t>(i), "S", kItemValid);
      bank.samples.back().wavPath = paths[i];
    }
    return bank;
  }
  // A generated bank of the code whose preset 0 plays one voice group on
  // every key: voice 0 on sample 0 (source 0), the secondary slot given.
  static BankRecord OneGroup(std::int8_t code, std::int32_t secondary = 255) {
    BankRecord bank = Target(0, "GEN", code);
    BankPreset& p = TargetPreset(bank, 0, 0, "PIANO");
    p.keyMap.fill(0);
    BankVoiceGroup g;
    g.number = 0;
    // values[0] and values[1] are the lowest and highest key; 0 to 87 lists as A-1 to C7 on an
    // Emax II. values[5] and values[6] are the primary and secondary voice numbers, and 255 as the
    // secondary lists as ---.
    g.values[0] = 0;
    g.values[1] = 87;
    g.values[5] = 0;
    g.values[6] = secondary;
    p.voiceGroups.push_back(g);
    // Voice 1 is there even when unused, so that a secondary of 1 resolves. params[45] is the
    // voice's sample number: voice 1 leads to sample 1, the second WAV file.
    for (std::int32_t n : {0, 1}) {
      BankVoice v;
      v.number = n;
      v.params[45] = n;
      p.voices.push_back(v);
      TargetSample(bank, n, n);
    }
    return bank;
  }
};

TEST_F(GeneratedBankListingTest, OneVoiceGroupForAllKeysIsOneKeyArea) {
  Prefs() = Preferences{};
  const InternalBank wavs = Wavs({"C:\\WAV\\PIANO.WAV", "C:\\WAV\\BASS.WAV"});
  const BankRecord gen = OneGroup(kSamplerCodeEmaxII);
  // The construction file type lists as WAV files do.
  for (const int source : {-1, 999}) {
    const Run run = List({.sourceKind = source, .headerFlag = 1, .presetNumber = 0, .bank = &wavs, .diskBank = &gen});
    ASSERT_TRUE(run.result.ok()) << source << " " << run.result.text;
    // With headerFlag 1 an empty row and the preset's title come before the key areas. The folder
    // is dropped from the listed name.
    const std::vector<std::string> want{"", "  P00 PIANO:", "   KEY A-1 ->C7   PRI: PIANO.WAV",
                                        "                  SEC: ---"};
    EXPECT_EQ(run.texts, want) << source;
  }
}

TEST_F(GeneratedBankListingTest, TheKeyMapNamesKeyAreasNotTheVoiceGroupsRunNumbers) {
  Prefs() = Preferences{};
  const InternalBank wavs = Wavs({"PIANO.WAV", "BASS.WAV"});
  // As the Emax assembly makes it: runs counted from 1, key areas from 0,
  // and one key area on two runs.
  BankRecord gen = OneGroup(kSamplerCodeEmaxII);
  BankPreset& p = gen.presets[0];
  p.voiceGroups.clear();
  // Each entry is run number, key area, lowest key, highest key. Keys 30 to 59 map to 1: taken as
  // a run number that would find the first run and print PIANO.WAV, taken as a key area it finds
  // the second run and BASS.WAV.
  const std::array<std::array<std::int32_t, 4>, 3> runs{{{1, 0, 0, 29}, {2, 1, 30, 59}, {3, 0, 60, 87}}};
  for (const auto& [number, area, low, high] : runs) {
    BankVoiceGroup g;
    g.number = number;
    g.keyArea = area;
    g.values[0] = low;
    g.values[1] = high;
    g.values[5] = area;
    p.voiceGroups.push_back(g);
    for (std::int32_t k = low; k <= high; ++k) p.keyMap[static_cast<std::size_t>(k)] = area;
  }
  const Run run = List({.sourceKind = -1, .headerFlag = 0, .presetNumber = 0, .bank = &wavs, .diskBank = &gen});
  ASSERT_TRUE(run.result.ok()) << run.result.text;
  // Three runs give two rows each, PRI and SEC, and headerFlag 0 adds no title, so the primaries
  // are rows 0, 2 and 4.
  ASSERT_EQ(run.texts.size(), 6u);
  EXPECT_NE(run.texts[0].find("PRI: PIANO.WAV"), std::string::npos) << run.texts[0];
  EXPECT_NE(run.texts[2].find("PRI: BASS.WAV"), std::string::npos) << run.texts[2];
  EXPECT_NE(run.texts[4].find("PRI: PIANO.WAV"), std::string::npos) << run.texts[4];
}

TEST_F(GeneratedBankListingTest, AStereoKeyAreaShowsTheOtherSlotsNameWithItsSide) {
  Prefs() = Preferences{};
  const InternalBank wavs = Wavs({"PIANO.WAV", "BASS.WAV"});
  BankRecord gen = OneGroup(kSamplerCodeEmaxII);
  // A 1 in values[2] makes the area stereo. The secondary voice is still 255, yet the SEC row
  // shows the primary's file as its right side instead of ---.
  gen.presets[0].voiceGroups[0].values[2] = 1;
  const Run run = List({.sourceKind = -1, .headerFlag = 0, .presetNumber = 0, .bank = &wavs, .diskBank = &gen});
  ASSERT_TRUE(run.result.ok()) << run.result.text;
  const std::vector<std::string> want{"   KEY A-1 ->C7   PRI: L-PIANO.WAV", "                  SEC: R-PIANO.WAV"};
  EXPECT_EQ(run.texts, want);
}

TEST_F(GeneratedBankListingTest, OneLoopedSampleReservesTheMarkColumnsAndMarksItsSlot) {
  Prefs() = Preferences{};
  PrefTables().FileNameDisplay.UniqueNames = 1;
  // Two names equal up to the width of the name column stay apart.
  const std::string stem(70, 'W');
  // The names first differ at their 71st character, past the 52 columns a name gets, so plain
  // cutting would make them equal.
  const InternalBank wavs = Wavs({stem + "1.WAV", stem + "2.WAV"});
  BankRecord gen = OneGroup(kSamplerCodeEmaxII, 1);
  gen.samples[1].sustainLoop = 1;
  const Run run = List({.sourceKind = -1, .headerFlag = 0, .presetNumber = 0, .bank = &wavs, .diskBank = &gen});
  ASSERT_TRUE(run.result.ok()) << run.result.text;
  ASSERT_EQ(run.texts.size(), 2u);
  EXPECT_EQ(run.texts[1].substr(run.texts[1].size() - 4), " (*)");
  // Both rows have 23 characters before the name. The second also loses the four of its mark,
  // hence 27: 79 - 27 = 52.
  const std::string first = run.texts[0].substr(23), second = run.texts[1].substr(23, run.texts[1].size() - 27);
  EXPECT_NE(first, second);
  // 77 - 15 - 5 - 4 columns, less the blank before it, for the name.
  EXPECT_EQ(second.size(), 52u) << second;
  EXPECT_EQ(run.texts[1].size(), 79u);
}

TEST_F(GeneratedBankListingTest, EmulatorIHalvesAndHalfBankFiles) {
  Prefs() = Preferences{};
  const InternalBank wavs = Wavs({"LOW.WAV", "HIGH.WAV"});
  BankRecord gen = OneGroup(6);
  gen.locations.resize(1);
  // The copy keeps keys 0 to 87 and voice 0, so the different key ranges expected below come from
  // the half asked for, not from the group's values.
  BankPreset upperSound = gen.presets[0];
  upperSound.number = 1;
  gen.presets.push_back(upperSound);
  const Run lower = List({.sourceKind = -1, .headerFlag = 1, .presetNumber = 0, .presetIndex = 0, .bank = &wavs,
                          .diskBank = &gen});
  ASSERT_TRUE(lower.result.ok()) << lower.result.text;
  const std::vector<std::string> wantLower{"", "  LOWER SOUND:", "   KEY C1  ->B2  : LOW.WAV"};
  EXPECT_EQ(lower.texts, wantLower);
  const Run upper = List({.sourceKind = -1, .headerFlag = 1, .presetNumber = 1, .presetIndex = 1, .bank = &wavs,
                          .diskBank = &gen});
  const std::vector<std::string> wantUpper{"", "  UPPER SOUND:", "   KEY C3  ->C5  : LOW.WAV"};
  EXPECT_EQ(upper.texts, wantUpper);
  // The same record marked as a half bank lists one row instead of three, although headerFlag is
  // still 1.
  gen.locations[0].imageType = kImageTypeEmuIHalfBank;
  const Run half = List({.sourceKind = -1, .headerFlag = 1, .presetNumber = 0, .bank = &wavs, .diskBank = &gen});
  ASSERT_EQ(half.texts.size(), 1u);
}

TEST_F(GeneratedBankListingTest, AnSp12TargetShowsEmptyRomAndPlaysThroughSounds) {
  Prefs() = Preferences{};
  const InternalBank wavs = Wavs({"KICK.WAV"});
  BankRecord gen = Target(0, "KIT", 8);
  BankPreset& p = TargetPreset(gen, 0, -1, "KIT");
  p.keyMap.fill(2); // the SP-12's keys start at 15; the last sound plays 17 up
  // Sound 0 has no sample and lists as empty, sound 1 lists as ROM by its flag though no WAV file
  // has number 5, and sound 2 leads to KICK.WAV.
  const std::array<std::int32_t, 3> sampleNumbers{-1, 5, 0};
  for (std::int32_t n = 0; n < 3; ++n) {
    p.keyMap[static_cast<std::size_t>(15 + n)] = n;
    BankVoiceGroup g;
    g.number = n;
    g.keyArea = n;
    g.values[0] = 15 + n;
    g.values[1] = n == 2 ? 127 : 15 + n;
    g.values[5] = n;
    p.voiceGroups.push_back(g);
    BankVoice v;
    v.number = n;
    v.name = "SND" + std::to_string(n);
    v.params[45] = sampleNumbers[static_cast<std::size_t>(n)];
    v.sample.auxNumber = 0;
    v.sample.romFlag = n == 1 ? 1 : 0;
    // Loop and backward are set on all three sounds, but only the one with a WAV file is expected
    // to show a mark.
    v.sample.sustainLoop = 1;
    v.sample.backward = 1;
    // The sounds go into the bank's own voice list, not the preset's as in OneGroup.
    gen.voices.push_back(v);
  }
  const Run run = List({.sourceKind = -1, .headerFlag = 0, .presetNumber = 0, .bank = &wavs, .diskBank = &gen});
  ASSERT_TRUE(run.result.ok()) << run.result.text;
  ASSERT_GE(run.texts.size(), 3u);
  EXPECT_EQ(run.texts[0], "   SND0: (empty)");
  EXPECT_EQ(run.texts[1], "   SND1: (ROM)");
  EXPECT_EQ(run.texts[2], "   SND2: KICK.WAV (+)");
}

TEST_F(GeneratedBankListingTest, InconsistenciesAreFatal) {
  Prefs() = Preferences{};
  const InternalBank wavs = Wavs({"A.WAV", "B.WAV"});
  BankRecord missingVoice = OneGroup(kSamplerCodeEmaxII);
  // The preset holds voices 0 and 1 only, so a primary of 7 finds none.
  missingVoice.presets[0].voiceGroups[0].values[5] = 7;
  BankRecord missingSample = OneGroup(kSamplerCodeEmaxII);
  missingSample.samples.clear();
  const BankRecord good = OneGroup(kSamplerCodeEmaxII);
  // The third case has a good bank and fails on its source kind alone. A preset number the bank
  // does not hold and a null bank share code 1833.
  struct Case {
    int sourceKind;
    const BankRecord* bank;
    std::int32_t preset;
    std::int32_t code;
  } cases[] = {{-1, &missingVoice, 0, 1309}, {-1, &missingSample, 0, 1310}, {5, &good, 0, 1311},
               {-1, &good, 9, 1833},         {-1, nullptr, 0, 1833}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const Run run = List({.sourceKind = c.sourceKind, .presetNumber = c.preset, .bank = &wavs, .diskBank = c.bank});
    EXPECT_EQ(run.result.code, c.code) << run.result.text;
    EXPECT_EQ(run.result.severity, 'F');
  }
}

} // namespace
} // namespace qorv
