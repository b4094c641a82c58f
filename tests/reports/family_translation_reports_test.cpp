// The Emulator III family, Emulator II, Emulator I and SP-12 reports: their
// own lines on the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "base/format.h"
#include "catalogue/grouped_ids.h"
#include "catalogue/sampler_type_names.h"
#include "reports/emax/emax_translation_report.h"
#include "reports/emu2/emu2_translation_report.h"
#include "reports/emu3/emu3_translation_report.h"
#include "reports/emu1/emu1_translation_report.h"
#include "internal/emu1/emu1_fitting.h"
#include "reports/report_test_support.h"
#include "reports/sp12/sp12_translation_report.h"
#include "samplers/emu1/emu1_layout.h"
#include "samplers/emu2/emu2_transposition_mark.h"
#include "samplers/sp12/sp12_records.h"
#include "settings/preferences.h"
#include "wav/wav_test_support.h"

namespace qorv {
namespace {

using namespace testing;

class FamilyTranslationReportsTest : public ReportTest {
protected:
  void SetUp() override { Prefs() = Preferences{}; }
  template <typename Call> std::vector<std::string> Lines(Call call, ResultRecord* result = nullptr) {
    int depth = 0;
    TemporaryScreen lines(ctx, &depth, kLineContainerType);
    const ResultRecord r = call(*lines);
    if (result != nullptr) *result = r;
    EXPECT_TRUE(result != nullptr || r.ok()) << r.text;
    return ReportTexts(*lines);
  }
  static EiiiBank Eiii(std::int8_t code) {
    EiiiBank bank;
    BankRecord header = Target(1, "BANK", code);
    bank.header.Set(header);
    EiiiPreset p;
    p.number = 7;
    p.name = "STRINGS";
    p.sourceNumber = 3;
    bank.presets.push_back(p);
    EiiiSample s;
    s.number = 7;
    s.sourceNumber = 12;
    bank.samples.push_back(s);
    return bank;
  }
};

TEST_F(FamilyTranslationReportsTest, EmulatorIIIFamilyVerdictNumbersAndSp12Voices) {
  InternalBank bank = Internal("SRC");
  AddVoice(bank, -1, 100, "HIT", 2);
  AddVoice(bank, -1, 12, "SNARE", 2);
  const std::vector<EiiiBank> targets{Eiii(4)};
  struct Case {
    int handling, verdict;
    const char* line; // nullptr: none
  } cases[] = {{2, 2, "  Not all stereo voices could be preserved."},
               {1, 0, "  None of the stereo voices could be preserved."},
               {0, 2, nullptr}};
  for (const Case& c : cases) {
    const auto texts = Lines([&](EventObject& l) {
      return WriteEiiiTranslationReport(ctx, l, bank, targets,
                                        {.targetType = kSamplerEmulatorIIIX, .sourceCode = 1,
                                         .stereoHandling = c.handling, .stereoVerdict = c.verdict});
    });
    if (c.line != nullptr) {
      EXPECT_TRUE(HasLine(texts, c.line));
      EXPECT_EQ(LineAfter(texts, c.line), "");
    } else {
      EXPECT_FALSE(HasLine(texts, "  Not all stereo voices could be preserved."));
    }
    EXPECT_TRUE(HasLine(texts, "      P007 STRINGS (original: P003)"));
    EXPECT_TRUE(HasLine(texts, "      S007 SAMPLE 007    (original: S012)"));
  }
  // SP-12 untranslated voices: samples from source voice 100 up.
  const auto sp12 = Lines([&](EventObject& l) {
    return WriteEiiiTranslationReport(ctx, l, bank, {}, {.targetType = kSamplerEsi, .sourceCode = 8});
  });
  EXPECT_EQ(LineAfter(sp12, "  Sounds that have NOT been translated:").rfind("    (sample) HIT", 0), 0u);
  EXPECT_TRUE(std::any_of(sp12.begin(), sp12.end(), [](const std::string& t) { return t.rfind("    SNARE", 0) == 0; }));
}

TEST_F(FamilyTranslationReportsTest, EmulatorIIIOnlyChecksTransposition) {
  const InternalBank bank = Internal("SRC");
  for (std::int8_t code : {std::int8_t{3}, std::int8_t{4}, std::int8_t{9}}) {
    std::vector<EiiiBank> targets{Eiii(code)};
    // A key range whose voice is missing from the preset: only the Emulator
    // III's check looks, and finds the bank inconsistent.
    EiiiKeyRange range;
    range.voicegroupStatus = 99;
    range.primaryVoice = 4;
    range.firstKey = 0;
    range.lastKey = 87;
    targets[0].presets[0].keyRanges.push_back(range);
    ResultRecord r;
    (void)Lines([&](EventObject& l) {
      return WriteEiiiTranslationReport(ctx, l, bank, targets, {.targetType = kSamplerEmulatorIII, .sourceCode = 1});
    }, &r);
    EXPECT_EQ(r.ok(), code != 3) << static_cast<int>(code) << r.text;
  }
}

// The Emulator III family's tuning note stands under a bank that holds a
// key range whose voice's tuning is held so far that it plays out of tune,
// not under the conversion's other banks.
TEST_F(FamilyTranslationReportsTest, TheEmulatorIIIFamilyTuningNoteStandsUnderTheBanksThatPlayOutOfTune) {
  std::vector<EiiiBank> targets{Eiii(4), Eiii(4)};
  BankRecord second = Target(2, "OTHER", 4);
  targets[1].header.Set(second);
  EiiiKeyRange held;
  held.voicegroupStatus = 99; // not played: only its mark counts
  held.firstKey = 3, held.lastKey = 5;
  held.tuningHeld = 1;
  targets[0].presets[0].keyRanges.push_back(held);
  const char* note = "    Some voice tunings were incompatible. Voices may sound out of tune.";
  for (const int compatible : {0, 1}) {
    const auto texts = Lines([&](EventObject& l) {
      return WriteEiiiTranslationReport(ctx, l, Internal("SRC"), targets,
                                        {.targetType = kSamplerEmulatorIIIX, .tuningsCompatible = compatible, .sourceCode = 1});
    });
    EXPECT_EQ(LineAfter(texts, "  Bank 1: BANK") == note, compatible == 0) << compatible;
    EXPECT_EQ(LineAfter(texts, "  Bank 2: OTHER"), "    Presets:") << compatible;
  }
}

// A key range held within half a cent of the line (marked 2) may play a
// fraction beyond it: its keys are named, its bank takes no tuning note.
TEST_F(FamilyTranslationReportsTest, TheEmulatorIIIFamilyNamesARangeHeldNearTheLineWithoutTheTuningNote) {
  std::vector<EiiiBank> targets{Eiii(4)};
  EiiiKeyRange held;
  held.voicegroupStatus = 99;
  held.firstKey = 3, held.lastKey = 5;
  held.tuningHeld = 2;
  targets[0].presets[0].keyRanges.push_back(held);
  const auto texts = Lines([&](EventObject& l) {
    return WriteEiiiTranslationReport(ctx, l, Internal("SRC"), targets,
                                      {.targetType = kSamplerEmulatorIIIX, .tuningsCompatible = 0, .sourceCode = 1});
  });
  EXPECT_EQ(LineAfter(texts, "  Bank 1: BANK"), "    Presets:");
  EXPECT_NE(LineAfter(texts, "    Presets:").find("Transpos. problem in "), std::string::npos)
      << LineAfter(texts, "    Presets:");
}

// A voice whose attenuation no level of the Emulator III family plays
// within 1.5 dB of (the levels of 10-20 % lie 3 or 4 dB apart) is named in
// the level note with the keys that play it; one that a level holds is not.
TEST_F(FamilyTranslationReportsTest, TheEmulatorIIIFamilyNamesTheAttenuationsNoLevelHolds) {
  const std::string level = "    These keys play at another level than in the source, by 1.5 dB or more,";
  const struct {
    std::int32_t decibels, centibels; // parameter 25; -1: none
    bool named;
  } cases[] = {{54, 547, true},  // 53 dB, 1.7 away
               {55, 555, true},  // 57 dB, 1.5 away: "by 1.5 dB or more"
               {55, -1, true},   // 53 or 57 dB, 2 away
               {56, 560, false}, {20, 205, false}, {90, 900, false}};
  for (const auto target : {kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi})
    for (const auto& c : cases) {
      SCOPED_TRACE(Format("%d dB, %d cB, target %d", c.decibels, c.centibels, static_cast<int>(target)));
      InternalBank bank = Internal("SF");
      AddPreset(bank, 7, "STRINGS", kItemValid);
      InternalPreset& p = *bank.presets.back().preset;
      InternalVoicegroup g;
      g.number = 2;
      g.priVoice = 0;
      p.voicegroups.push_back(g);
      for (std::size_t key = 30; key <= 45; ++key) p.keyMap[key] = 2;
      AddVoice(bank, 7, 0, "V", kItemValid);
      bank.voices.back().parameters[25] = c.decibels;
      bank.voices.back().attenuationCentibels = c.centibels;
      const std::vector<EiiiBank> targets{Eiii(4)};
      const auto texts = Lines([&](EventObject& l) {
        return WriteEiiiTranslationReport(ctx, l, bank, targets, {.targetType = target, .sourceCode = 7});
      });
      EXPECT_EQ(HasLine(texts, level), c.named);
      EXPECT_EQ(HasLine(texts, "      P007 STRINGS (D#2-->F#3): attenuation"), c.named);
    }
}

// A voice whose attenuation no SP-12 volume plays within 1.5 dB of (the
// low volumes lie 6 to 8 dB apart) is named in the level note with the
// keys that play it; one that a volume holds is not.
TEST_F(FamilyTranslationReportsTest, TheSp12NamesTheAttenuationsNoVolumeHolds) {
  const std::string level = "    These keys play at another level than in the source, by 1.5 dB or more,";
  const struct {
    std::int32_t decibels, centibels; // parameter 25; -1: none
    bool named;
  } cases[] = {{0, 0, false},   {2, 20, false},  // 3 dB, 1 away
               {39, 391, true},                   // 42 dB, 2.9 away
               {24, 245, true},                   // 22 or 27 dB, 2.5 away
               {25, -1, true},                    // the first volume not above it: 22 dB
               {46, 465, true},                   // 48 dB, 1.5 away: at the mark ("1.5 dB or more")
               {47, 470, false},                  // 48 dB, 1 away
               {60, 600, true},                   // 48 dB at most
               {17, 175, false}, {13, -1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Format("%d dB, %d cB", c.decibels, c.centibels));
    InternalBank bank = Internal("SF");
    AddPreset(bank, 7, "STRINGS", kItemValid);
    InternalPreset& p = *bank.presets.back().preset;
    InternalVoicegroup g;
    g.number = 2;
    g.priVoice = 0;
    p.voicegroups.push_back(g);
    for (std::size_t key = 30; key <= 45; ++key) p.keyMap[key] = 2;
    AddVoice(bank, 7, 0, "V", kItemValid);
    bank.voices.back().parameters[25] = c.decibels;
    bank.voices.back().attenuationCentibels = c.centibels;
    BankPointerList targets{Target(0, "T", 9)};
    const auto texts = Lines([&](EventObject& l) { return ShowSp12TranslationReport(ctx, l, bank, targets, {.sourceCode = 7}, {}); });
    EXPECT_EQ(HasLine(texts, level), c.named);
    EXPECT_EQ(HasLine(texts, "      P007 STRINGS (D#2-->F#3): volume"), c.named);
  }
}

TEST_F(FamilyTranslationReportsTest, EmulatorIIChorusTranspositionAndVoiceOrigins) {
  InternalBank bank = Internal("SRC");
  AddVoice(bank, -1, 120, "LOOP", 1);
  AddVoice(bank, -1, 12, "SNARE", 1);
  BankPointerList targets{Target(1, "ONE", 5), Target(2, "TWO", 5)};
  BankPreset& p = TargetPreset(targets[0], 3, 9, "BRASS");
  BankVoiceGroup marked;
  marked.values[2] = 999;
  marked.values[0] = 15;
  marked.values[1] = 20;
  p.voiceGroups.push_back(marked);
  // A second marked key area adds its keys, not those between the two.
  marked.values[0] = 30;
  marked.values[1] = 34;
  p.voiceGroups.push_back(marked);
  for (std::int32_t source : {120, 12, 55}) {
    BankVoice v;
    v.number = static_cast<std::int32_t>(targets[0].voices.size());
    v.name = "V";
    v.auxNumber2 = source;
    targets[0].voices.push_back(v);
  }
  const auto texts = Lines([&](EventObject& l) {
    return WriteEiiTranslationReport(ctx, l, bank, targets, {.tuningsCompatible = 0, .sourceCode = 1},
                                     {.chorusTranslated = 0, .sourceSf2 = nullptr});
  });
  for (const char* heading : {"  Bank 1: ONE", "  Bank 2: TWO"}) {
    EXPECT_EQ(LineAfter(texts, heading), "    Not all chorus settings could be translated.");
  }
  EXPECT_EQ(LineAfter(texts, "    Not all chorus settings could be translated."),
            "    Some voice tunings were incompatible. Voices may sound out of tune.");
  // The second bank holds no key area that plays off: no tuning note.
  const auto two = std::find(texts.begin(), texts.end(), std::string("  Bank 2: TWO"));
  ASSERT_TRUE(two != texts.end() && two + 2 < texts.end());
  EXPECT_EQ(*(two + 2), "    Presets:");
  EXPECT_TRUE(HasLine(texts, "      P03 BRASS (original: P009)   Transposition problem in C1-->F1, D#2-->G2 !"));
  EXPECT_TRUE(HasLine(texts, "      V02 V (original: 055)"));
  const auto sp12 = Lines([&](EventObject& l) {
    return WriteEiiTranslationReport(ctx, l, bank, {targets[1]}, {.sourceCode = 8}, {});
  });
  (void)sp12;
  BankPointerList voicesOnly{targets[0]};
  voicesOnly[0].presets.clear();
  const auto fromSp12 = Lines([&](EventObject& l) {
    return WriteEiiTranslationReport(ctx, l, bank, voicesOnly, {.sourceCode = 8}, {});
  });
  EXPECT_TRUE(HasLine(fromSp12, "      V00 V (original sample: LOOP)"));
  EXPECT_TRUE(HasLine(fromSp12, "      V01 V (original sound: SNARE)"));
  EXPECT_TRUE(HasLine(fromSp12, "      V02 V (original: 055)"));
}

// An Emulator II key area whose voice is reckoned just within the 20-cent
// line is named for its keys, but brings its bank no tuning note; one beyond
// the line does.
TEST_F(FamilyTranslationReportsTest, EmulatorIITuningNoteStandsOnlyWhereAKeyPlaysBeyondTheLine) {
  const InternalBank bank = Internal("SRC");
  for (const bool beyond : {false, true}) {
    BankPointerList targets{Target(1, "ONE", 5)};
    BankPreset& p = TargetPreset(targets[0], 3, 9, "BRASS");
    BankVoiceGroup nearly;
    nearly.values[2] = kEiiNearlyOffMark;
    nearly.values[0] = 15;
    nearly.values[1] = 20;
    p.voiceGroups.push_back(nearly);
    if (beyond) {
      BankVoiceGroup off = nearly;
      off.values[2] = kEiiTransposedMark;
      off.values[0] = 30;
      off.values[1] = 34;
      p.voiceGroups.push_back(off);
    }
    const auto texts = Lines([&](EventObject& l) {
      return WriteEiiTranslationReport(ctx, l, bank, targets, {.tuningsCompatible = 0, .sourceCode = 1},
                                       {.chorusTranslated = 1, .sourceSf2 = nullptr});
    });
    EXPECT_EQ(LineAfter(texts, "  Bank 1: ONE"),
              beyond ? "    Some voice tunings were incompatible. Voices may sound out of tune." : "    Presets:");
    EXPECT_TRUE(HasLine(texts, beyond ? "      P03 BRASS (original: P009)   Transposition problem in C1-->F1, D#2-->G2 !"
                                      : "      P03 BRASS (original: P009)   Transposition problem in C1-->F1 !"));
  }
}

TEST_F(FamilyTranslationReportsTest, EmulatorICountsEveryItemAndWordsItsSounds) {
  InternalBank bank = Internal("SRC");
  AddSample(bank, 1, "MERGED", 514);
  AddSample(bank, 2, "REPLACED", 611);
  AddSample(bank, 3, "KEPT", 605);
  AddSample(bank, 4, "A", 2);
  AddSample(bank, 4, "B", 2);
  BankPointerList targets{Target(0, "EI", 6)};
  struct Sound {
    std::int32_t number;
    std::uint8_t state;
    const char* note;
  } sounds[] = {{0, 'a', "   Transposition problem - out of tune !"},
                {1, 'b', "   Key assignment problem !"},
                {2, '`', "   Transposition and key assignment problems !"},
                {3, 'c', ""}};
  for (const Sound& s : sounds) TargetPreset(targets[0], s.number, -(5 * 1000000 + 1 + 1), "S").status = s.state;
  TargetSample(targets[0], 1, -(7 * 1000000 + 3 + 1));
  const auto texts = Lines([&](EventObject& l) {
    return WriteBankTranslationReport(ctx, l, bank, targets, {.sourceCode = 1, .halvesSwapped = 1});
  });
  EXPECT_TRUE(HasLine(texts, "  - 3 samples have NOT been translated (see end of report)."));
  EXPECT_TRUE(std::none_of(texts.begin(), texts.end(), [](const std::string& t) {
    return t.find("MERGED") != std::string::npos || t.find("REPLACED") != std::string::npos;
  }));
  EXPECT_TRUE(HasLine(texts, "    S003  KEPT               (Refers to an invalid object)"));
  // Halves swapped: sound 0 is the upper one; the part of the origin too.
  EXPECT_TRUE(HasLine(texts, "      UPPER (original: P005-Lowr)   Transposition problem - out of tune !"));
  EXPECT_TRUE(HasLine(texts, "      LOWER (original: P005-Lowr)   Key assignment problem !"));
  EXPECT_TRUE(HasLine(texts, "      UPPER AND LOWER (original: P005-Lowr)   Transposition and key assignment"));
  EXPECT_TRUE(HasLine(texts, "      UPPER AND LOWER (original: P005-Lowr)"));
  EXPECT_TRUE(HasLine(texts, "      S01 SAMPLE 01    (original: S003 & S007)"));
  // A SoundFont 2 reference with no first sample.
  BankPointerList sf{Target(0, "EI", 6)};
  TargetSample(sf[0], 0, 0);
  const auto fromSf2 = Lines([&](EventObject& l) {
    return WriteBankTranslationReport(ctx, l, Internal("SF"), sf, {.sourceCode = 7});
  });
  EXPECT_TRUE(HasLine(fromSf2, "      S00 SAMPLE 00    (original: unknown)"));
}

// The Emulator I's tuning note stands under a bank whose sounds play out of
// tune (a transposition problem), not under the conversion's other banks.
TEST_F(FamilyTranslationReportsTest, TheEmulatorITuningNoteStandsUnderTheBanksThatPlayOutOfTune) {
  BankPointerList targets{Target(1, "OFF", 6), Target(2, "KEYS", 6), Target(3, "PLAIN", 6)};
  TargetPreset(targets[0], 0, -(5 * 1000000 + 1 + 1), "S").status = '`';
  TargetPreset(targets[1], 0, -(5 * 1000000 + 1 + 1), "S").status = 'b';
  TargetPreset(targets[2], 0, -(5 * 1000000 + 1 + 1), "S").status = 'c';
  const char* note = "    Some voice tunings were incompatible. Samples may sound out of tune.";
  for (const int compatible : {0, 1}) {
    const auto texts = Lines([&](EventObject& l) {
      return WriteBankTranslationReport(ctx, l, Internal("SRC"), targets, {.tuningsCompatible = compatible, .sourceCode = 1});
    });
    EXPECT_EQ(LineAfter(texts, "  Bank 1: OFF") == note, compatible == 0) << compatible;
    EXPECT_EQ(LineAfter(texts, "  Bank 2: KEYS"), "    Sounds:") << compatible;
    EXPECT_EQ(LineAfter(texts, "  Bank 3: PLAIN"), "    Sounds:") << compatible;
  }
}

// A sound of a SoundFont preset names the keys of its key areas that play
// off, the upper half's counted from its first key and its last area with
// the keyboard's top key.
TEST_F(FamilyTranslationReportsTest, EmulatorISoundsNameTheKeysOfTheirAreasThatPlayOff) {
  BankPointerList targets{Target(0, "EI", 6)};
  const auto sound = [&](std::int32_t number, std::int32_t part, std::uint8_t state,
                         std::vector<std::tuple<int, int, std::uint8_t>> areas) {
    std::int32_t id = 0;
    MakeGroupedId(ctx, 7, part, &id);
    BankPreset& p = TargetPreset(targets[0], number, id, "S");
    p.status = state;
    for (const auto& [low, high, status] : areas) {
      BankVoiceGroup g;
      g.values.fill(0);
      g.values[kEmuIAreaLowKey] = low;
      g.values[kEmuIAreaHighKey] = high;
      g.status = status;
      p.voiceGroups.push_back(g);
    }
  };
  sound(0, 0, 'a', {{15, 22, 'a'}, {23, 30, kStatusValid}, {31, 38, kStatusValid}});
  sound(1, 1, 'b', {{15, 26, kStatusValid}, {27, 38, 'b'}});
  sound(2, 1, '`', {{15, 38, '`'}});
  const auto texts = Lines([&](EventObject& l) { return WriteBankTranslationReport(ctx, l, Internal("SF"), targets, {.sourceCode = 7}); });
  // The report's lines are cut at its width; the keys stay.
  const auto starts = [&](const std::string& text) {
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.rfind(text, 0) == 0; });
  };
  EXPECT_TRUE(starts("      LOWER (original: P007-Lowr)   C1-->G1 Transposition problem - out of tu"));
  EXPECT_TRUE(starts("      UPPER (original: P007-Uppr)   C4-->C5 Key assignment problem !"));
  EXPECT_TRUE(starts("      LOWER AND UPPER (original: P007-Uppr)   C3-->C5 Transposition and key"));
}

// An area over keys of other voicegroups that the conversion judged names
// only those of its keys that play another sample or pitch, and says so
// where they play out of tune; one whose keys all play as in the source
// gets no note.
TEST_F(FamilyTranslationReportsTest, EmulatorISoundsNameOnlyTheKeysOfOtherVoicegroupsThatPlayOff) {
  BankPointerList targets{Target(0, "EI", 6)};
  const auto sound = [&](std::int32_t number, std::uint8_t state, std::int32_t off, std::int32_t pitch) {
    std::int32_t id = 0;
    MakeGroupedId(ctx, 7, 0, &id);
    BankPreset& p = TargetPreset(targets[0], number, id, "S");
    p.status = state;
    for (const auto& [low, high] : {std::pair{15, 26}, std::pair{27, 38}}) {
      BankVoiceGroup g;
      g.values.fill(0);
      g.values[kEmuIAreaLowKey] = low;
      g.values[kEmuIAreaHighKey] = high;
      g.status = low == 27 ? state : kStatusValid;
      g.values[kEmuIAreaOffKeys] = off;
      g.values[kEmuIAreaOffPitchKeys] = pitch;
      g.values[kEmuIAreaOffJudged] = 1;
      p.voiceGroups.push_back(g);
    }
  };
  sound(0, 'b', 0b111, 0b111);
  sound(1, 'b', 0b101, 0);
  sound(2, 'b', 0, 0);
  const auto texts = Lines([&](EventObject& l) { return WriteBankTranslationReport(ctx, l, Internal("SF"), targets, {.sourceCode = 7}); });
  const auto starts = [&](const std::string& text) {
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.rfind(text, 0) == 0; });
  };
  EXPECT_TRUE(starts("      LOWER (original: P007-Lowr)   C2-->D2 Transposition and key assignment"));
  EXPECT_TRUE(starts("      UPPER (original: P007-Lowr)   C2-->C2, D2-->D2 Key assignment problem !"));
  EXPECT_TRUE(HasLine(texts, "      LOWER AND UPPER (original: P007-Lowr)"));
}

// A sound that plays off the source's pitch is marked, beside the loop
// mark where it has both, and the bank's note says why.
TEST_F(FamilyTranslationReportsTest, Sp12SoundsOffTheSourcesPitchAreMarked) {
  InternalBank bank = Internal("SRC");
  BankPointerList targets{Target(0, "DRUMS", 8)};
  TargetPreset(targets[0], 0, 4, "DRUMS");
  auto sound = [&](std::int32_t slot, const std::string& name, int key, bool loopMark) {
    BankVoice v;
    v.number = slot;
    v.name = name;
    v.params[kSp12SlotSampleNumber] = 0;
    v.params[kSp12SlotPitchOff] = 1;
    v.auxNumber1 = 2;
    v.auxNumber2 = 5;
    v.sourceLowKey = v.sourceHighKey = key;
    v.sample.sustainLoop = v.sample.backward = loopMark ? 1 : 0;
    targets[0].voices.push_back(v);
  };
  sound(0, "LOW", 40, false);
  sound(1, "HIGH", 41, true);
  TargetSample(targets[0], 0, 9).name = "KICK";
  const auto texts = Lines([&](EventObject& l) { return ShowSp12TranslationReport(ctx, l, bank, targets, {.sourceCode = 1}, {}); });
  const std::string low = LineAfter(texts, "    Sounds:");
  EXPECT_EQ(low.rfind("      LOW  (orig: C#3  P002-V005)", 0), 0u) << low;
  EXPECT_EQ(low.size(), 79u);
  EXPECT_EQ(low.substr(75), " (~)");
  const std::string high = LineAfter(texts, low);
  EXPECT_EQ(high.rfind("      HIGH (orig: D3   P002-V005)", 0), 0u) << high;
  EXPECT_EQ(high.size(), 79u);
  EXPECT_EQ(high.substr(71), " (~) (*)");
  EXPECT_TRUE(HasLine(texts, "    (~) Tuning problem: sound plays at another pitch than in the source !"));
}

// The SP-12's tuning note stands under a bank with a sound that plays off
// the source's pitch, not under the conversion's other banks.
TEST_F(FamilyTranslationReportsTest, TheSp12TuningNoteStandsUnderTheBanksThatPlayOutOfTune) {
  BankPointerList targets{Target(1, "OFF", 8), Target(2, "PLAIN", 8)};
  for (int b = 0; b < 2; ++b) {
    TargetPreset(targets[b], 0, 4, "DRUMS");
    BankVoice v;
    v.name = "KICK";
    v.params[kSp12SlotSampleNumber] = 0;
    v.params[kSp12SlotPitchOff] = b == 0 ? 1 : 0;
    v.auxNumber1 = 2, v.auxNumber2 = 5;
    v.sourceLowKey = v.sourceHighKey = 40;
    targets[b].voices.push_back(v);
    TargetSample(targets[b], 0, 9).name = "KICK";
  }
  const char* note = "    Some sound tunings were incompatible. Sounds may be out of tune.";
  for (const int compatible : {0, 1}) {
    const auto texts = Lines([&](EventObject& l) {
      return ShowSp12TranslationReport(ctx, l, Internal("SRC"), targets, {.tuningsCompatible = compatible, .sourceCode = 1}, {});
    });
    const auto under = [&](const char* prefix) {
      const auto heading = std::find_if(texts.begin(), texts.end(), [&](const std::string& t) { return t.rfind(prefix, 0) == 0; });
      return heading == texts.end() || heading + 1 == texts.end() ? std::string("<none>") : *(heading + 1);
    };
    EXPECT_EQ(under("  Bank 1: ") == note, compatible == 0) << compatible;
    EXPECT_EQ(under("  Bank 2: "), "    Sounds:") << compatible;
  }
}

// The Emulator I and the SP-12 play every note at one level: a preset whose
// voice's level follows the velocity is named with the keys that play it
// and the velocities at which they play 1.5 dB or more further from their
// level at the top velocity than in the source, and in the level note where
// the top velocity takes the amount (a negative one); one whose level does
// not follow the velocity is not.
TEST_F(FamilyTranslationReportsTest, EmulatorIAndSp12NameThePresetsWhoseLevelFollowsTheVelocity) {
  const std::string level = "    These keys play at another level than in the source, by 1.5 dB or more,";
  const std::string heading = "    These keys follow the velocity otherwise than in the source: at the";
  const struct {
    std::int32_t velocity;
    const char* line;
    bool top; // named in the level note: the top velocity takes the amount
  } cases[] = {{0, nullptr, false},
               {60, "      P007 STRINGS          at velocity 1 to 94: D#2-->F#3", false}, // 28 dB, concave
               // 7 dB on the loudest notes, nearer to them on softer ones.
               {-20, "      P007 STRINGS          at velocity 1 to 125: D#2-->F#3", true}};
  for (const bool sp12 : {false, true})
  for (const auto& c : cases) {
    const char* target = sp12 ? "SP-12" : "EMU-I";
    SCOPED_TRACE(c.velocity);
    SCOPED_TRACE(target);
    InternalBank bank = Internal("SF");
    AddPreset(bank, 7, "STRINGS", kItemValid);
    InternalPreset& p = *bank.presets.back().preset;
    p.parameters[kPresetVelocityCurve] = 6;
    InternalVoicegroup g;
    g.number = 2;
    g.priVoice = 0;
    p.voicegroups.push_back(g);
    for (std::size_t key = 30; key <= 45; ++key) p.keyMap[key] = 2;
    AddVoice(bank, 7, 0, "V", kItemValid);
    bank.voices.back().parameters[kVoiceVelocityToLevel] = c.velocity;
    BankPointerList targets{Target(0, "T", sp12 ? 9 : 6)};
    const auto texts = Lines([&](EventObject& l) {
      return sp12 ? ShowSp12TranslationReport(ctx, l, bank, targets, {.sourceCode = 7}, {})
                  : WriteBankTranslationReport(ctx, l, bank, targets, {.sourceCode = 7});
    });
    EXPECT_EQ(HasLine(texts, level), c.top);
    if (c.top) {
      const std::string where = Format("    where the %s holds no setting nearer to theirs:", target);
      EXPECT_EQ(LineAfter(texts, level), where);
      EXPECT_EQ(LineAfter(texts, where), "      P007 STRINGS (D#2-->F#3): velocity to level");
    }
    EXPECT_EQ(HasLine(texts, heading), c.line != nullptr);
    if (c.line != nullptr) {
      const std::string where = Format("    the top velocity, where the %s holds no velocity to level", target);
      EXPECT_EQ(LineAfter(texts, heading), "    velocities named they play 1.5 dB or more further from their level at");
      EXPECT_EQ(LineAfter(texts, "    velocities named they play 1.5 dB or more further from their level at"), where);
      EXPECT_EQ(LineAfter(texts, where), "    nearer to theirs:");
      EXPECT_EQ(LineAfter(texts, "    nearer to theirs:"), c.line);
    }
  }
}

// A key area the Emulator I's fitting left out (two zones meeting inside
// one of its fixed areas) still sounds its keys through the area beside it,
// at the one level the Emulator I plays: the velocity note names them with
// the fitted area's keys. An area left out for lying off the keyboard is not.
TEST_F(FamilyTranslationReportsTest, EmulatorINamesTheVelocityOfKeysItsFittingLeftOut) {
  InternalBank bank = Internal("SF");
  AddPreset(bank, 7, "TOM", kItemValid);
  InternalPreset& p = *bank.presets.back().preset;
  p.parameters[kPresetVelocityCurve] = 6;
  const struct {
    std::int32_t status;
    std::size_t low, high;
  } groups[] = {{kItemValid, 15, 34}, {kItemNotChosenByFitting, 35, 39}, {kItemValid, 40, 50}, {kItemInvalid, 51, 60}};
  for (std::int32_t i = 0; i < 4; ++i) {
    const auto& x = groups[static_cast<std::size_t>(i)];
    InternalVoicegroup g;
    g.number = i;
    g.priVoice = i;
    g.status = x.status;
    p.voicegroups.push_back(g);
    for (std::size_t key = x.low; key <= x.high; ++key) p.keyMap[key] = i;
    AddVoice(bank, 7, i, "V", x.status);
    bank.voices.back().parameters[kVoiceVelocityToLevel] = 60;
  }
  BankPointerList targets{Target(0, "T", 6)};
  const auto texts = Lines([&](EventObject& l) { return WriteBankTranslationReport(ctx, l, bank, targets, {.sourceCode = 7}); });
  EXPECT_TRUE(HasLine(texts, "      P007 TOM              at velocity 1 to 94: C1-->B3")) << ::testing::PrintToString(texts);
}

// The Emulator II holds no chorus: the detuned copy of a chorus voice on a
// key area's other layer plays beside it and doubles its power. A preset
// that plays such a copy is named with its keys; one without, is not.
TEST_F(FamilyTranslationReportsTest, EmulatorIINamesThePresetsThatPlayAChorusCopy) {
  const std::string where = "    where the EMU-II holds no setting nearer to theirs:";
  for (const bool chorus : {false, true}) {
    SCOPED_TRACE(chorus);
    InternalBank bank = Internal("SF");
    AddPreset(bank, 7, "STRINGS", kItemValid);
    InternalPreset& p = *bank.presets.back().preset;
    InternalVoicegroup g;
    g.number = 2;
    g.priVoice = 0;
    g.secVoice = 1;
    p.voicegroups.push_back(g);
    for (std::size_t key = 30; key <= 45; ++key) p.keyMap[key] = 2;
    AddVoice(bank, 7, 0, "V", kItemValid);
    AddVoice(bank, 7, 0, chorus ? "C-V" : "W", kItemValid);
    for (InternalVoice& v : bank.voices) v.parameters[kVoiceVelocityToLevel] = 0;
    if (chorus) bank.voices.back().parameters[29] = -2, bank.voices.back().parameters[30] = 20;
    BankPointerList targets{Target(0, "T", 5)};
    const auto texts = Lines([&](EventObject& l) { return WriteEiiTranslationReport(ctx, l, bank, targets, {.sourceCode = 7}, {}); });
    EXPECT_EQ(HasLine(texts, where), chorus);
    if (chorus) {
      EXPECT_EQ(LineAfter(texts, where), "      P007 STRINGS (D#2-->F#3): chorus layer");
    }
  }
}

// The Emulator II, Emulator I and SP-12 play every sample at one lower rate: a
// preset whose sample loses more than 1.5 dB resampled to it (its high
// frequencies) is named with its keys; one of low frequencies is not. The
// Emulator II holds its points as 8-bit delta codes, which cannot step as far
// as loud high frequencies do: a preset whose points lose their level only
// so is named there alone.
class RateLossReportTest : public WavTest {};
// The SP-12 holds its points as 12-bit words, steps of 16: a quiet sample's
// points round to a few of them and play louder or quieter than they are. A
// preset whose sample's level moves so by more than 1.5 dB is named with its
// keys; a loud one, and a quiet one of whole steps, are not.
TEST_F(RateLossReportTest, TheSp12NamesThePresetsWhoseSamplesItsWordsPlayAtAnotherLevel) {
  Prefs() = Preferences{};
  const struct {
    const char* file;
    double amplitude;
    bool steps; // every point a whole step of 16
    bool named;
  } cases[] = {{"QUIET.WAV", 9, false, true}, {"LOUD.WAV", 20000, false, false}, {"STEPS.WAV", 48, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<std::int16_t> points;
    for (int i = 0; i < 2604; ++i) {
      const double v = c.amplitude * std::sin(2 * M_PI * 500.0 * i / 26040);
      points.push_back(static_cast<std::int16_t>(c.steps ? 16 * std::lround(v / 16) : std::lround(v)));
    }
    PutPcm(c.file, 1, 26040, points);
    InternalBank bank = ReportTest::Internal("SF");
    ReportTest::AddPreset(bank, 7, "FLUTE", kItemValid);
    InternalPreset& p = *bank.presets.back().preset;
    InternalVoicegroup g;
    g.number = 7;
    g.priVoice = 0;
    p.voicegroups.push_back(g);
    for (std::size_t key = 30; key <= 45; ++key) p.keyMap[key] = 7;
    ReportTest::AddVoice(bank, 7, 0, "V", kItemValid);
    ReportTest::AddSample(bank, 7, "FLUTE", kItemValid);
    InternalSample& s = bank.samples.back();
    s.wavPath = Path(c.file), s.sampleRate = 26040, s.length = 2604, s.channels = 1;
    bank.voices.back().parameters[kVoiceSampleNumber] = s.number;
    bank.voices.back().parameters[kVoiceVelocityToLevel] = 0;
    BankPointerList targets{ReportTest::Target(0, "T", 9)};
    int depth = 0;
    TemporaryScreen lines(ctx, &depth, kLineContainerType);
    const ResultRecord r = ShowSp12TranslationReport(ctx, *lines, bank, targets, {.sourceCode = 7}, {});
    ASSERT_TRUE(r.ok()) << r.text;
    const std::vector<std::string> texts = ReportTexts(*lines);
    EXPECT_EQ(HasLine(texts, "      P007 FLUTE (D#2-->F#3): 12-bit points"), c.named);
    if (!c.named) {
      EXPECT_TRUE(std::none_of(texts.begin(), texts.end(), [](const std::string& t) { return t.find("FLUTE (") != std::string::npos; }));
    }
  }
}

TEST_F(RateLossReportTest, TargetsOfOneRateNameThePresetsWhoseSamplesLoseTheirLevelToIt) {
  Prefs() = Preferences{};
  for (const auto& [file, hz, rate] : {std::tuple{"HIGH.WAV", 12000.0, 44100}, std::tuple{"LOW.WAV", 1000.0, 44100},
                                       std::tuple{"SHRILL.WAV", 6000.0, 27778}}) {
    std::vector<std::int16_t> points;
    for (int i = 0; i < 4410; ++i) points.push_back(static_cast<std::int16_t>(std::lround(20000 * std::sin(2 * M_PI * hz * i / rate))));
    PutPcm(file, 1, rate, points);
  }
  InternalBank bank = ReportTest::Internal("SF");
  const auto preset = [&](std::int32_t source, const char* name, const char* file, std::size_t low, std::size_t high) {
    ReportTest::AddPreset(bank, source, name, kItemValid);
    InternalPreset& p = *bank.presets.back().preset;
    InternalVoicegroup g;
    g.number = source;
    g.priVoice = static_cast<std::int32_t>(bank.voices.size());
    p.voicegroups.push_back(g);
    for (std::size_t key = low; key <= high; ++key) p.keyMap[key] = source;
    ReportTest::AddVoice(bank, source, 0, "V", kItemValid);
    ReportTest::AddSample(bank, source, name, kItemValid);
    InternalSample& s = bank.samples.back();
    s.wavPath = Path(file), s.sampleRate = 44100, s.length = 4410, s.channels = 1;
    bank.voices.back().parameters[kVoiceSampleNumber] = s.number;
    bank.voices.back().parameters[kVoiceVelocityToLevel] = 0;
  };
  preset(7, "BIRD", "HIGH.WAV", 30, 45);
  preset(8, "FLUTE", "LOW.WAV", 46, 60);
  // Points the conversion took to a lower rate already: measured from before.
  preset(9, "WHISTLE", "LOW.WAV", 61, 70);
  bank.samples.back().sampleRate = 27778;
  bank.samples.back().resampledFrom = Path("HIGH.WAV"), bank.samples.back().resampledFromRate = 44100;
  preset(10, "PICCOLO", "SHRILL.WAV", 71, 75);
  bank.samples.back().sampleRate = 27778;
  for (const std::int8_t code : {std::int8_t{5}, std::int8_t{6}, std::int8_t{9}}) {
    SCOPED_TRACE(code);
    BankPointerList targets{ReportTest::Target(0, "T", code)};
    int depth = 0;
    TemporaryScreen lines(ctx, &depth, kLineContainerType);
    const ResultRecord r = code == 5   ? WriteEiiTranslationReport(ctx, *lines, bank, targets, {.sourceCode = 7}, {})
                           : code == 9 ? ShowSp12TranslationReport(ctx, *lines, bank, targets, {.sourceCode = 7}, {})
                                       : WriteBankTranslationReport(ctx, *lines, bank, targets, {.sourceCode = 7});
    ASSERT_TRUE(r.ok()) << r.text;
    const std::vector<std::string> texts = ReportTexts(*lines);
    EXPECT_TRUE(HasLine(texts, "      P007 BIRD (D#2-->F#3): sample rate"));
    EXPECT_TRUE(HasLine(texts, "      P009 WHISTLE (A#4-->G5): sample rate"));
    EXPECT_TRUE(std::none_of(texts.begin(), texts.end(), [](const std::string& t) { return t.find("FLUTE (") != std::string::npos; }));
    EXPECT_EQ(HasLine(texts, "      P010 PICCOLO (G#5-->C6): 8-bit points"), code == 5);
    if (code != 5) {
      EXPECT_TRUE(std::none_of(texts.begin(), texts.end(), [](const std::string& t) { return t.find("PICCOLO (") != std::string::npos; }));
    }
  }
}

// A copy of a sample an octave up that the Emax then takes to its bank's
// rate loses in both: 1 dB in the copy and 0.7 dB at 31,250 Hz play 1.7 dB
// quieter, though neither alone reaches 1.5 dB.
TEST_F(RateLossReportTest, TheEmaxNamesACopyWhoseLevelItsRateLosesFurther) {
  Prefs() = Preferences{};
  const struct {
    double hz, copyDb;
    bool named;
  } cases[] = {{7000, 1.0, true}, {7000, 0.0, false}, {3000, 1.0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Format("%.0f Hz, copy %.1f dB", c.hz, c.copyDb));
    const auto tone = [&](const char* file, std::int32_t frames, double hz, double amplitude) {
      std::vector<std::int16_t> points;
      for (std::int32_t i = 0; i < frames; ++i)
        points.push_back(static_cast<std::int16_t>(std::lround(amplitude * std::sin(2 * M_PI * hz * i / 44100))));
      PutPcm(file, 1, 44100, points);
    };
    tone("SAMPLE.WAV", 8820, c.hz / 2, 20000);
    tone("COPY.WAV", 4410, c.hz, 20000 * std::pow(10.0, -c.copyDb / 20));
    InternalBank bank = ReportTest::Internal("SF");
    ReportTest::AddPreset(bank, 7, "STRINGS", kItemValid);
    InternalPreset& p = *bank.presets.back().preset;
    InternalVoicegroup g;
    g.number = 2;
    g.priVoice = 0;
    p.voicegroups.push_back(g);
    for (std::size_t key = 30; key <= 45; ++key) p.keyMap[key] = 2;
    ReportTest::AddVoice(bank, 7, 0, "V", kItemValid);
    bank.voices.back().parameters[kVoiceVelocityToLevel] = 0;
    for (const auto& [file, frames] : {std::pair{"SAMPLE.WAV", 8820}, std::pair{"COPY.WAV", 4410}}) {
      ReportTest::AddSample(bank, 1, "S", kItemValid);
      InternalSample& s = bank.samples.back();
      s.wavPath = Path(file), s.sampleRate = 44100, s.length = frames, s.channels = 1;
    }
    // The copy an octave up of the first.
    bank.samples.back().copyOctaves = 1, bank.samples.back().copyOf = bank.samples.front().number;
    bank.voices.back().parameters[kVoiceSampleNumber] = bank.samples.back().number;
    BankPointerList targets{ReportTest::Target(0, "OUT", kSamplerCodeEmaxII)};
    BankPreset& out = ReportTest::TargetPreset(targets[0], 4, 7, "STRINGS");
    BankVoice v;
    v.params[45] = 0; // its sample
    v.auxNumber1 = 7, v.auxNumber2 = 0;
    out.voices.push_back(v);
    ReportTest::TargetSample(targets[0], 0, 1).rate = 31250;
    targets[0].samples[0].status = kStatusValid;
    int depth = 0;
    TemporaryScreen lines(ctx, &depth, kLineContainerType);
    const ResultRecord r = WriteEmaxTranslationReport(ctx, *lines, bank, targets, {.targetType = kSamplerEmaxII, .sourceCode = 1});
    ASSERT_TRUE(r.ok()) << r.text;
    EXPECT_EQ(HasLine(ReportTexts(*lines), "      P007 STRINGS (D#2-->F#3): sample rate"), c.named);
  }
}

TEST_F(FamilyTranslationReportsTest, Sp12BanksSoundsAndMarks) {
  InternalBank bank = Internal("SRC");
  AddSample(bank, 1, "MERGED", 514);
  AddSample(bank, 2, "OTHER", 513);
  BankPointerList targets{Target(0, std::string(60, 'K'), 8), Target(1, "PLAIN", 8)};
  TargetPreset(targets[0], 0, 4, "DRUMS");
  auto sound = [](BankRecord& b, std::int32_t slot, const std::string& name, std::int32_t sample) -> BankVoice& {
    BankVoice v;
    v.number = slot;
    v.name = name;
    v.params[45] = sample;
    v.auxNumber1 = 2;
    v.auxNumber2 = 5;
    b.voices.push_back(v);
    return b.voices.back();
  };
  BankVoice& kick = sound(targets[0], 0, "KICK", 0);
  kick.slotNamed = 1;
  kick.sourceLowKey = 40;
  kick.sourceHighKey = 40;
  kick.sample.sustainLoop = 1;
  kick.sample.backward = 1;
  sound(targets[0], 1, "EMPTY", -1);
  sound(targets[0], 2, "ROMSND", 3).sample.romFlag = 1;
  sound(targets[1], 0, "PLAIN", 0).sourceLowKey = -1;
  TargetSample(targets[0], 0, 9).name = "KICK";
  TargetSample(targets[0], 3, 1).romFlag = 1;
  const auto texts = Lines([&](EventObject& l) {
    return ShowSp12TranslationReport(ctx, l, bank, targets, {.sourceCode = 1}, {});
  });
  EXPECT_TRUE(HasLine(texts, "    has been translated to 2 SP-12 sound banks."));
  EXPECT_TRUE(HasLine(texts, "  - 1 samples have NOT been translated (see end of report)."));
  // The name is cut to 52 before the origin; the line to its 77 columns.
  EXPECT_TRUE(HasLine(texts, "  Bank 0: " + std::string(49, 'K') + "... derived from P00"));
  // One key and a blank; the mark ends in the last column.
  const std::string kickLine = LineAfter(texts, "    Sounds:");
  EXPECT_EQ(kickLine.rfind("      KICK (Bass 1) (orig: C#3  P002-V005)   ", 0), 0u) << kickLine;
  EXPECT_EQ(kickLine.size(), 79u);
  EXPECT_EQ(kickLine.substr(75), " (*)");
  EXPECT_TRUE(HasLine(texts, "      EMPTY         (empty)"));
  EXPECT_TRUE(HasLine(texts, "      ROMSND        (ROM)"));
  EXPECT_EQ(LineAfter(texts, "    Samples:"), "      S00 KICK    (orig: S009)");
  EXPECT_EQ(std::count(texts.begin(), texts.end(),
                       "    (*) Loop problem: sample will play till the end once before loop starts !"),
            1);
  EXPECT_TRUE(HasLine(texts, "  Bank 1: PLAIN"));
  EXPECT_TRUE(HasLine(texts, "      PLAIN (orig: P002-V005)"));
  EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const std::string& t) { return t.find("(~)") != std::string::npos; }), 0);
  // Sample mode: the sample number the source voice number keeps.
  BankPointerList sampled{Target(0, "S", 8)};
  sound(sampled[0], 0, "HIT", 0).auxNumber2 = -100 - 12;
  const auto fromSamples = Lines([&](EventObject& l) {
    return ShowSp12TranslationReport(ctx, l, bank, sampled, {.sourceCode = 1}, {.sampleMode = 1, .sourceSf2 = nullptr});
  });
  EXPECT_TRUE(HasLine(fromSamples, "      HIT (orig: sample S012)"));
}

} // namespace
} // namespace qorv
