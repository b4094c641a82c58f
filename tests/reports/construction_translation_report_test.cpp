/*
 * Checks the report that lists which WAV files went into which target banks, first as lines in a
 * screen container and then as a written file. Static builders make the WAV source bank and small
 * Emax II and SP-12 targets, varying mostly in name and loop settings, and the tests compare
 * headings, loop notes and file text. A container must live until its lines have been read, so
 * each one is a local of the code that reads it.
 */
#include "reports/construction_translation_report.h"

#include <gtest/gtest.h>

#include "files/program_drive_fixture.h"
#include "reports/report_test_support.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

using namespace testing;

class ConstructionTranslationReportTest : public ReportTest {
protected:
  // Preferences are shared state, so they are set back to their defaults before each test of this
  // fixture.
  void SetUp() override { Prefs() = Preferences{}; }
  // Returns the texts by value, since the container goes away with this call; the result comes
  // back separately so that the caller can judge it.
  std::vector<std::string> Report(const InternalBank& bank, const ConstructionReportRequest& request,
                                  ResultRecord* result) {
    int depth = 0;
    TemporaryScreen lines(ctx, &depth, kLineContainerType);
    *result = WriteFileTranslationReport(ctx, *lines, bank, request);
    return ReportTexts(*lines);
  }

public:
  // The builders are public and static because the file test below, with a different base fixture,
  // calls them too.
  static InternalBank Wavs() {
    InternalBank bank = Internal("WAVS");
    AddSample(bank, 0, "S", kItemValid);
    // The listing shows the file part of this path, KICK.WAV, not the sample name S.
    bank.samples.back().wavPath = "C:\\W\\KICK.WAV";
    return bank;
  }
  // An Emax II bank whose one preset plays sample 0 everywhere.
  static BankRecord EmaxBank(const std::string& name, int loop) {
    BankRecord bank = Target(0, name, kSamplerCodeEmaxII);
    BankPreset& p = TargetPreset(bank, 0, 0, "P");
    // Every key points to voice group 0, the one appended below.
    p.keyMap.fill(0);
    BankVoiceGroup g;
    // Values 0 and 1 bound the key area, here keys 0 to 87, and value 5 selects voice 0.
    g.values[0] = 0;
    g.values[1] = 87;
    g.values[5] = 0;
    p.voiceGroups.push_back(g);
    BankVoice v;
    // Refers to sample 0, which is added to the bank last.
    v.params[45] = 0;
    p.voices.push_back(v);
    TargetSample(bank, 0, 0).sustainLoop = loop;
    return bank;
  }
  // An SP-12 bank with a sound per given loop kind: 0 none, 1 looped, 2
  // looped and playing through once first.
  static BankRecord Sp12Bank(const std::vector<int>& kinds) {
    BankRecord bank = Target(0, "KIT", 8);
    BankPreset& p = TargetPreset(bank, 0, -1, "KIT");
    p.keyMap.fill(0);
    BankVoiceGroup g;
    g.values[0] = 0;
    g.values[1] = 87;
    g.values[5] = 0;
    p.voiceGroups.push_back(g);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      BankVoice v;
      v.number = static_cast<std::int32_t>(i);
      v.params[45] = 0;
      // The sample is part of the voice here, so each voice carries its own loop flags and the
      // bank needs no separate sample.
      v.sample.auxNumber = 0;
      v.sample.sustainLoop = kinds[i] >= 1 ? 1 : 0;
      // Kind 1 sets the loop flag alone and kind 2 sets both; the report tells the two apart by
      // this flag.
      v.sample.backward = kinds[i] == 2 ? 1 : 0;
      bank.voices.push_back(v);
    }
    return bank;
  }
};

TEST_F(ConstructionTranslationReportTest, BanksHeadingsAndLoopNotes) {
  const InternalBank wavs = Wavs();
  const std::string star = "  (*) Loop from WAV file has been converted as well";
  const std::string plus = "  (+) Loop from WAV file has been converted as well but the sample will";
  // A note appears once per bank however many sounds need it: kinds {2, 2} give a single (+) note.
  // With {1, 2} both notes appear, (*) before (+).
  struct Case {
    BankPointerList banks;
    std::vector<std::string> tail; // the lines after the last listing line
  } cases[] = {
      {{EmaxBank("NOLOOP", 0)}, {}},
      {{EmaxBank("LOOP", 1)}, {"", star}},
      {{Sp12Bank({2, 2})}, {"", plus, "      play till the end once before the loop will start !"}},
      {{Sp12Bank({1, 2})}, {"", star, plus, "      play till the end once before the loop will start !"}},
  };
  for (const Case& c : cases) {
    ResultRecord r;
    const auto texts = Report(wavs, {.diskBanks = &c.banks}, &r);
    ASSERT_TRUE(r.ok()) << r.text;
    // Guards the iterator arithmetic below, which would otherwise start before the first line.
    ASSERT_GE(texts.size(), c.tail.size());
    const std::vector<std::string> tail(texts.end() - static_cast<std::ptrdiff_t>(c.tail.size()), texts.end());
    EXPECT_EQ(tail, c.tail) << texts[0];
  }
  // Two banks: one blank between them, none before the first; a long name
  // is cut to 52 and "...".
  const BankPointerList two{EmaxBank(std::string(56, 'N'), 0), EmaxBank("SECOND", 0)};
  ResultRecord r;
  const auto texts = Report(wavs, {.diskBanks = &two}, &r);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(texts[0], "  EMAXII BANK: " + std::string(52, 'N') + "...");
  const auto second = std::find(texts.begin(), texts.end(), "  EMAXII BANK: SECOND");
  ASSERT_NE(second, texts.end());
  EXPECT_EQ(*(second - 1), "");
  // With an empty line just before the heading and text before that, exactly one blank separates
  // the banks.
  EXPECT_NE(*(second - 2), "");
  // The SP-12 listing has no preset heading of its own.
  const BankPointerList kit{Sp12Bank({0})};
  const auto sp12 = Report(wavs, {.diskBanks = &kit}, &r);
  // One heading and one voice line make up the whole listing.
  ASSERT_EQ(sp12.size(), 2u);
  EXPECT_EQ(sp12[1], "   VOICE 0: KICK.WAV");
}

class ConstructionReportFileTest : public ProgramDriveTest {
protected:
  void SetUp() override {
    ProgramDriveTest::SetUp();
    ASSERT_TRUE(drive_->MakeHostFolder("QORV/Logs"));
  }
};

TEST_F(ConstructionReportFileTest, TheFileHoldsExactlyTheLinesOfSeventyNineCharacters) {
  const InternalBank wavs = ConstructionTranslationReportTest::Wavs();
  const BankPointerList banks{ConstructionTranslationReportTest::EmaxBank("LOOP", 1)};
  // writeFile asks for the file in addition to the lines; the target path has to be set before the
  // call.
  ConstructionReportRequest request{.diskBanks = &banks, .writeFile = 1};
  request.reportFile.location.fullPath = Win("Logs\\WAV2EMAXII.TXT");
  int depth = 0;
  TemporaryScreen lines(ctx, &depth, kLineContainerType);
  ASSERT_TRUE(WriteFileTranslationReport(ctx, *lines, wavs, request).ok());
  std::string expected;
  // The expected text is built from the container's own lines, numbered from 1, so the file must
  // match them byte for byte, including \r\n after the last one.
  for (int n = 1; n <= lines->lineCount; ++n) {
    const std::string& t = GetScreenLine(*lines, n)->text;
    EXPECT_EQ(t.size(), 79u) << n << ": " << t;
    expected += t + "\r\n";
  }
  // Makes sure that the loop above really had lines to compare.
  EXPECT_GT(lines->lineCount, 3);
  EXPECT_EQ(drive_->ReadHostFile("QORV/Logs/WAV2EMAXII.TXT"), expected);
}

} // namespace
} // namespace qorv
