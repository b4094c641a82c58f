#include "process/akai_conversion_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "process/akai/akai_conversion_fixture.h"

namespace qorv::testing {
namespace {

class AkaiConversionRunTest : public akai_run::AkaiConversionFixture {};

// ---- Emax banks -----------------------------------------------------

// With automatic names no name screen is asked; the second bank is named
// in the folder of the first; each item's target step lists its files; the
// report goes to a file named after the run and the time.
TEST_F(AkaiConversionRunTest, AutomaticNamesConvertEveryBank) {
  BankList({Bank("BANK1", 2), Bank("BANK2", 1)});
  EXPECT_EQ(Run(false), 1);
  EXPECT_EQ(seen.screens, std::vector<std::string>{"target 18"});
  EXPECT_EQ(Names("Out"), (std::vector<std::string>{"BANK1_1.S", "BANK1_2.S", "BANK1_P1_PIANO.P", "BANK2_1.S",
                                                     "BANK2_P1_PIANO.P"}));
  ASSERT_EQ(seen.flows.size(), 2u);
  const ProcessFlow& first = seen.flows[0];
  EXPECT_EQ(first.runState.index, 1);
  EXPECT_EQ(first.conversionKind, 2);
  ASSERT_TRUE(first.step);
  EXPECT_EQ(first.step->state, 1); // processed: the report lists its files
  EXPECT_EQ(first.step->imageType, kImageTypeEmaxIIBank);
  EXPECT_EQ(first.step->name, "BANK1");
  ASSERT_EQ(first.steps.size(), 1u);
  EXPECT_EQ(first.steps[0].imageType, kImageTypeAkaiAnyFile);
  EXPECT_EQ(first.steps[0].samplerType, kSamplerAkai);
  EXPECT_EQ(first.steps[0].locationCount, 3);
  EXPECT_EQ(first.steps[0].locations.back().name, "BANK1_P1_PIANO.P");
  EXPECT_EQ(seen.writeToFile, 1);
  ASSERT_GT(seen.reportBase.size(), 17u);
  const std::string stamp = seen.reportBase.substr(seen.reportBase.size() - 17);
  EXPECT_EQ(stamp.find_first_not_of("0123456789"), std::string::npos) << seen.reportBase;
  EXPECT_EQ(seen.reportBase.substr(0, seen.reportBase.size() - 17), "QORVCOPY2AKAILOG_");
  EXPECT_TRUE(Names("Temp").empty());
}

// A bank that gives no file is reported failed with 1659 without a screen
// or a question.
TEST_F(AkaiConversionRunTest, EmptyBankIsOnlyReported) {
  BankList({Bank("EMPTY", 0, {}), Bank("BANK2")});
  Prefs().EscapeWithPendingRequests = 1;
  EXPECT_EQ(Run(false), 1);
  ASSERT_EQ(seen.flows.size(), 2u);
  EXPECT_EQ(seen.flows[0].runState.index, 2);
  EXPECT_EQ(seen.flows[0].runState.result.code, 1659);
  EXPECT_EQ(seen.flows[0].runState.result.severity, 'W');
  EXPECT_EQ(seen.flows[0].runState.result.text, "The EMAX-II bank is empty, nothing to convert");
  EXPECT_TRUE(seen.flows[0].steps.empty());
  EXPECT_EQ(seen.flows[1].runState.index, 1);
}

// The question names the item and how many remain.
TEST_F(AkaiConversionRunTest, CancelQuestionNamesTheBank) {
  BankList({CorruptBank("BAD"), Bank("GOOD"), Bank("MORE")});
  Prefs().EscapeWithPendingRequests = 1;
  keys.Type("x"); // the error screen; the script ends at the question
  int status = -1;
  std::string screen;
  try {
    (void)RunEmaxToAkaiConversionWith(ctx, list, &depth, &status, calls);
  } catch (const plat::testing::ScriptExhausted& e) {
    screen = e.screen();
  }
  EXPECT_NE(screen.find("PROCESSING ITEM 1/3 - PLEASE CONFIRM"), std::string::npos) << screen;
  EXPECT_NE(screen.find("An error occurred during the conversion of EMAX-II bank BAD"), std::string::npos) << screen;
  EXPECT_NE(screen.find("to AKAI S1000 sample and program files."), std::string::npos) << screen;
  EXPECT_NE(screen.find("Do you want to cancel all remaining conversions (still 2 to go) ?"), std::string::npos)
      << screen;
}

// The sample prefix proposed after the file-name screen: the bank's name
// when the typed prefix extends it, else the typed prefix, cut to L - 3.
TEST_F(AkaiConversionRunTest, SamplePrefixProposal) {
  struct Case {
    std::string typed;
    int s950;
    std::string proposal;
  };
  for (const Case& c : {Case{"BANK12", 0, "BANK1"}, Case{"STRINGSETX", 0, "STRINGSET"}, Case{"STRINGSETX", 1, "STRINGS"}}) {
    BankList({Bank("BANK1")});
    seen = {};
    Prefs().AutomaticProcessingFlags = 0;
    Prefs().AkaiNameLength = c.s950;
    typedPrefix = c.typed;
    EXPECT_EQ(Run(false, "\r"), 1) << console.Dump();
    EXPECT_EQ(keys.Remaining(), 0u); // Enter took the proposal on the prompt
    EXPECT_EQ(seen.screens, (std::vector<std::string>{"target 18", "file name BANK1"}));
    EXPECT_EQ(SampleNameOf("Out/" + c.typed + "_1.S").substr(0, c.proposal.size()), c.proposal);
    FreeEventObjectChain(ctx, list);
    list = nullptr;
  }
}

// A bank with a chorus voice gives a detuned pair of keygroups only when
// the chorus handling converts chorus settings.
TEST_F(AkaiConversionRunTest, ChorusChoiceDecidesThePairs) {
  for (int choice : {1, 0}) {
    BankRecord bank = MakeBank(kSamplerCodeEmaxII, {"PIANO"}, 1, "CHORUS");
    bank.presets[0].voices[0].params[34] = 1; // chorus on, depth 10
    BankList({Listed(PutBank(bank, "CHORUS.EB2"), "CHORUS")});
    PrefTables().ChorusToDetunedVoices[7] = choice;
    EXPECT_EQ(Run(false), 1);
    const std::string program = drive_->ReadHostFile("QORV/Out/CHORUS_P1_PIANO.P");
    ASSERT_GT(program.size(), 3u);
    const int offset = static_cast<unsigned char>(program[1]) | (static_cast<unsigned char>(program[2]) << 8);
    EXPECT_EQ(offset, choice == 1 ? 150 : 0) << choice; // the last keygroup's place: two or one
    FreeEventObjectChain(ctx, list);
    list = nullptr;
    for (const std::string& n : Names("Out")) std::filesystem::remove(drive_->Host("QORV/Out/" + n));
  }
}

// ---- WAV files ---------------------------------------------------------------------

// A stereo file gives "_L" and "_R" files with names of at most 10
// characters and "-L"/"-R", padded to 12; small letters and '_' become
// capitals and a blank; a mono file's name follows the S950 preference.
TEST_F(AkaiConversionRunTest, WavNamesAndFiles) {
  PutPcm("Pad_sound.wav", 2, 44100, std::vector<std::int16_t>(200, 9));
  PutPcm("Flute_sounding.wav", 1, 44100, std::vector<std::int16_t>(100, 3));
  Prefs().AkaiNameLength = 1;
  WavList({"Pad_sound.wav", "Flute_sounding.wav"});
  EXPECT_EQ(Run(true), 1) << console.Dump();
  EXPECT_EQ(Names("Out"), (std::vector<std::string>{"Flute_sounding.S", "Pad_sound_L.S", "Pad_sound_R.S"}));
  EXPECT_EQ(SampleNameOf("Out/Pad_sound_L.S"), "PAD SOUND-L ");
  EXPECT_EQ(SampleNameOf("Out/Pad_sound_R.S"), "PAD SOUND-R ");
  EXPECT_EQ(SampleNameOf("Out/Flute_sounding.S").substr(0, 10), "FLUTE SOUN");
  ASSERT_EQ(seen.flows.size(), 2u);
  EXPECT_EQ(seen.flows[0].conversionKind, 3);
  ASSERT_EQ(seen.flows[0].steps.size(), 1u);
  EXPECT_EQ(seen.flows[0].steps[0].imageType, kImageTypeAkaiSample);
  EXPECT_EQ(seen.flows[0].steps[0].locationCount, 2);
  EXPECT_EQ(seen.flows[0].steps[0].locations[1].slot, 2);
  EXPECT_EQ(seen.flows[0].steps[0].number, -1);
  EXPECT_EQ(seen.reportBase.substr(0, seen.reportBase.size() - 17), "QORVWAV2AKAILOG_");
}

// The report tells what was written: the two files of a stereo file.
TEST_F(AkaiConversionRunTest, WavReportNamesTheFilesWritten) {
  PutPcm("Pad_sound.wav", 2, 44100, std::vector<std::int16_t>(200, 9));
  WavList({"Pad_sound.wav"});
  std::vector<std::string> report;
  calls.WriteProcessReport = [&](CallContext& c, int extraction, const RequestList& requests,
                                 const ProcessReportCounts& counts, int, FileNameRecord name, EventObject* screen) {
    const ResultRecord r = WriteProcessReport(c, extraction, requests, counts, 0, name, screen);
    for (const ScreenLine& l : screen->lines) report.push_back(l.text);
    return r;
  };
  EXPECT_EQ(Run(true), 1) << console.Dump();
  const auto has = [&](const std::string& text) {
    for (const std::string& l : report)
      if (l.find(text) != std::string::npos) return true;
    return false;
  };
  std::string all;
  for (const std::string& l : report) all += l + "\n";
  EXPECT_FALSE(has("(no target objects have been created)")) << all;
  EXPECT_TRUE(has("...HAS BEEN CONVERTED TO...")) << all;
  EXPECT_TRUE(has("Pad_sound_L.S")) << all;
  EXPECT_TRUE(has("Pad_sound_R.S")) << all;
}

// Two files proposing one name get different names; a clash in the folder
// is numbered.
TEST_F(AkaiConversionRunTest, WavNamesStayApart) {
  PutPcm("A.wav", 1, 44100, std::vector<std::int16_t>(100, 1));
  ASSERT_TRUE(drive_->WriteHostFile("QORV/Out/A.S", "taken"));
  WavList({"A.wav", "A.wav"});
  EXPECT_EQ(Run(true), 1) << console.Dump();
  EXPECT_EQ(drive_->ReadHostFile("QORV/Out/A.S"), "taken");
  ASSERT_EQ(seen.flows.size(), 2u);
  ASSERT_EQ(seen.flows[0].steps.size(), 1u);
  ASSERT_EQ(seen.flows[1].steps.size(), 1u);
  const std::string first = seen.flows[0].steps[0].locations[0].name;
  const std::string second = seen.flows[1].steps[0].locations[0].name;
  EXPECT_NE(first, "A.S");
  EXPECT_NE(first, second);
  EXPECT_NE(SampleNameOf("Out/" + first), SampleNameOf("Out/" + second));
}

// The loop steps: none without a valid looped file; the priority step
// only with several kinds; the preference read as each step is reached.
TEST_F(AkaiConversionRunTest, LoopStepsFollowTheSelection) {
  calls.EditLoopConversionPreferences = [this](CallContext&, EventObject* current, int*, int, int, int, int* state) {
    seen.screens.push_back("loops");
    *state = 1;
    return current;
  };
  calls.ChooseLoopTypePriority = [this](CallContext&, EventObject* current, int*, int, int* state) {
    seen.screens.push_back("priority");
    *state = 1;
    return current;
  };
  calls.ChooseLoopSelection = [this](CallContext&, EventObject* current, int*, int, int, int* state) {
    seen.screens.push_back("selection");
    *state = 1;
    return current;
  };
  calls.ChooseLoopTypeConversion = [this](CallContext&, EventObject* current, int*, int, int* state) {
    seen.screens.push_back("type");
    *state = 1;
    return current;
  };
  Prefs().ReviewCopyConversion = 1;
  targetAnswers = {2};
  PutPcm("Plain.wav", 1, 44100, std::vector<std::int16_t>(100, 1));
  PutPcm("Two.wav", 1, 44100, std::vector<std::int16_t>(1000, 1), {{0, 10, 100, 0}, {0, 200, 300, 0}});
  WavList({"Plain.wav"});
  EXPECT_EQ(Run(true), 2);
  EXPECT_EQ(seen.screens, std::vector<std::string>{"target 14"});

  FreeEventObjectChain(ctx, list);
  seen = {};
  targetAnswers = {2};
  WavList({"Plain.wav", "Two.wav"});
  EXPECT_EQ(Run(true), 2);
  EXPECT_EQ(seen.screens, (std::vector<std::string>{"loops", "selection", "type", "target 14"}));

  FreeEventObjectChain(ctx, list);
  seen = {};
  targetAnswers = {2};
  calls.EditLoopConversionPreferences = [this](CallContext&, EventObject* current, int*, int, int, int, int* state) {
    seen.screens.push_back("loops");
    Prefs().ConvertLoopsTo = 0;
    *state = 1;
    return current;
  };
  WavList({"Two.wav"});
  EXPECT_EQ(Run(true), 2);
  EXPECT_EQ(seen.screens, (std::vector<std::string>{"loops", "target 14"}));
}

// The right half failing: the left file stays, the item fails, and its
// target step lists the left file only. A written loop marks the step.
TEST_F(AkaiConversionRunTest, RightHalfFailingKeepsTheLeftFile) {
  PutPcm("Duo.wav", 2, 44100, std::vector<std::int16_t>(2000, 4), {{0, 10, 500, 0}});
  WavList({"Duo.wav"});
  Prefs().AutomaticProcessingFlags = 1 + 4;
  plat::testing::FailNthCall(plat::testing::FaultCall::MoveFileExA, "*Duo_R.S", 1, 112);
  EXPECT_EQ(Run(true), 1);
  EXPECT_EQ(Names("Out"), std::vector<std::string>{"Duo_L.S"});
  ASSERT_EQ(seen.flows.size(), 1u);
  EXPECT_EQ(seen.flows[0].runState.index, 2);
  ASSERT_EQ(seen.flows[0].steps.size(), 1u);
  EXPECT_EQ(seen.flows[0].steps[0].locationCount, 1);
  EXPECT_EQ(seen.flows[0].steps[0].locations[0].name, "Duo_L.S");
  EXPECT_EQ(seen.flows[0].steps[0].number, 999);
}

} // namespace
} // namespace qorv::testing
