/*
 * Runs the WAV to Akai conversion from a selected file list to finished .S files and checks three
 * results: the files in Out, the sample names in their headers and the flows recorded in seen. A
 * test puts its source files with PutPcm, sets preferences and doubles, lists the files with
 * WavList and only then calls Run(true), whose result is the final status. Doubles placed in calls
 * stand for the screens and the report, so a test can count the steps asked or fix their answers.
 * A test that runs more than once frees the list and resets seen in between.
 */
#include "process/akai/wav_to_akai_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "process/akai/akai_conversion_fixture.h"

namespace qorv::testing {
namespace {

class WavToAkaiRunTest : public akai_run::AkaiConversionFixture {};

// A stereo file gives "_L" and "_R" files with names of at most 10
// characters and "-L"/"-R", padded to 12; small letters and '_' become
// capitals and a blank; a mono file's name follows the S950 preference.
TEST_F(WavToAkaiRunTest, WavNamesAndFiles) {
  PutPcm("Pad_sound.wav", 2, 44100, std::vector<std::int16_t>(200, 9));
  PutPcm("Flute_sounding.wav", 1, 44100, std::vector<std::int16_t>(100, 3));
  // With 1 the mono name is cut at 10 characters: "Flute_sounding" has 14 and ends as "FLUTE
  // SOUN", while the file on disk keeps its full name.
  Prefs().AkaiNameLength = 1;
  WavList({"Pad_sound.wav", "Flute_sounding.wav"});
  EXPECT_EQ(Run(true), 1) << console.Dump();
  EXPECT_EQ(Names("Out"), (std::vector<std::string>{"Flute_sounding.S", "Pad_sound_L.S", "Pad_sound_R.S"}));
  // "PAD SOUND" has 9 characters, the side mark makes 11, and one blank fills the name to 12.
  EXPECT_EQ(SampleNameOf("Out/Pad_sound_L.S"), "PAD SOUND-L ");
  EXPECT_EQ(SampleNameOf("Out/Pad_sound_R.S"), "PAD SOUND-R ");
  EXPECT_EQ(SampleNameOf("Out/Flute_sounding.S").substr(0, 10), "FLUTE SOUN");
  ASSERT_EQ(seen.flows.size(), 2u);
  EXPECT_EQ(seen.flows[0].conversionKind, 3);
  ASSERT_EQ(seen.flows[0].steps.size(), 1u);
  EXPECT_EQ(seen.flows[0].steps[0].imageType, kImageTypeAkaiSample);
  EXPECT_EQ(seen.flows[0].steps[0].locationCount, 2);
  EXPECT_EQ(seen.flows[0].steps[0].locations[1].slot, 2);
  // Neither source has a loop, so the step stays at -1; a written loop would give 999.
  EXPECT_EQ(seen.flows[0].steps[0].number, -1);
  // The last 17 characters are the time stamp, which differs on each run, so only the fixed part
  // is compared.
  EXPECT_EQ(seen.reportBase.substr(0, seen.reportBase.size() - 17), "QORVWAV2AKAILOG_");
}

// The report tells what was written: the two files of a stereo file.
TEST_F(WavToAkaiRunTest, WavReportNamesTheFilesWritten) {
  PutPcm("Pad_sound.wav", 2, 44100, std::vector<std::int16_t>(200, 9));
  WavList({"Pad_sound.wav"});
  std::vector<std::string> report;
  calls.WriteProcessReport = [&](CallContext& c, int extraction, const RequestList& requests,
                                 const ProcessReportCounts& counts, int, FileNameRecord name, EventObject* screen) {
    // Calls the real report writer, with 0 in place of the run's own choice so that no report file
    // is asked for; the text is then read from the screen's lines.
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
TEST_F(WavToAkaiRunTest, WavNamesStayApart) {
  PutPcm("A.wav", 1, 44100, std::vector<std::int16_t>(100, 1));
  // Must exist before the run: it takes the name both items would propose, and its unchanged
  // content proves that nothing overwrote it.
  ASSERT_TRUE(drive_->WriteHostFile("QORV/Out/A.S", "taken"));
  WavList({"A.wav", "A.wav"});
  EXPECT_EQ(Run(true), 1) << console.Dump();
  EXPECT_EQ(drive_->ReadHostFile("QORV/Out/A.S"), "taken");
  ASSERT_EQ(seen.flows.size(), 2u);
  ASSERT_EQ(seen.flows[0].steps.size(), 1u);
  ASSERT_EQ(seen.flows[1].steps.size(), 1u);
  // The names are read from the flows, so the test demands that they differ without fixing how
  // they are numbered.
  const std::string first = seen.flows[0].steps[0].locations[0].name;
  const std::string second = seen.flows[1].steps[0].locations[0].name;
  EXPECT_NE(first, "A.S");
  EXPECT_NE(first, second);
  EXPECT_NE(SampleNameOf("Out/" + first), SampleNameOf("Out/" + second));
}

// The loop steps: none without a valid looped file; the priority step
// only with several kinds; the preference read as each step is reached.
TEST_F(WavToAkaiRunTest, LoopStepsFollowTheSelection) {
  calls.EditLoopConversionPreferences = [this](CallContext&, EventObject* current, int*, int, int, int,
                                               FlowOutcome* state) {
    seen.screens.push_back("loops");
    *state = FlowOutcome::Done;
    return current;
  };
  calls.ChooseLoopTypePriority = [this](CallContext&, EventObject* current, int*, int, FlowOutcome* state) {
    seen.screens.push_back("priority");
    *state = FlowOutcome::Done;
    return current;
  };
  calls.ChooseLoopSelection = [this](CallContext&, EventObject* current, int*, int, int, FlowOutcome* state) {
    seen.screens.push_back("selection");
    *state = FlowOutcome::Done;
    return current;
  };
  calls.ChooseLoopTypeConversion = [this](CallContext&, EventObject* current, int*, int, FlowOutcome* state) {
    seen.screens.push_back("type");
    *state = FlowOutcome::Done;
    return current;
  };
  Prefs().ReviewCopyConversion = 1;
  // Answering 2 at the target location ends the run with status 2, so only the set-up steps are
  // seen. The answer is set again before each run.
  targetAnswers = {2};
  PutPcm("Plain.wav", 1, 44100, std::vector<std::int16_t>(100, 1));
  // The two loops differ only in their middle numbers and count as one kind, which is why
  // "priority" is never expected below.
  PutPcm("Two.wav", 1, 44100, std::vector<std::int16_t>(1000, 1), {{0, 10, 100, 0}, {0, 200, 300, 0}});
  WavList({"Plain.wav"});
  EXPECT_EQ(Run(true), 2);
  EXPECT_EQ(seen.screens, std::vector<std::string>{"target 14"});

  // WavList builds a new list, so the old one has to be freed first.
  FreeEventObjectChain(ctx, list);
  seen = {};
  targetAnswers = {2};
  WavList({"Plain.wav", "Two.wav"});
  EXPECT_EQ(Run(true), 2);
  EXPECT_EQ(seen.screens, (std::vector<std::string>{"loops", "selection", "type", "target 14"}));

  FreeEventObjectChain(ctx, list);
  seen = {};
  targetAnswers = {2};
  calls.EditLoopConversionPreferences = [this](CallContext&, EventObject* current, int*, int, int, int,
                                               FlowOutcome* state) {
    seen.screens.push_back("loops");
    // Changed while the step itself runs: "selection" and "type" then drop out for the same looped
    // file, which would not happen if the preference were read once at the start.
    Prefs().ConvertLoopsTo = 0;
    *state = FlowOutcome::Done;
    return current;
  };
  WavList({"Two.wav"});
  EXPECT_EQ(Run(true), 2);
  EXPECT_EQ(seen.screens, (std::vector<std::string>{"loops", "target 14"}));
}

// The right half failing: the left file stays, the item fails, and its
// target step lists the left file only. A written loop marks the step.
TEST_F(WavToAkaiRunTest, RightHalfFailingKeepsTheLeftFile) {
  PutPcm("Duo.wav", 2, 44100, std::vector<std::int16_t>(2000, 4), {{0, 10, 500, 0}});
  WavList({"Duo.wav"});
  // Automatic names (1) and skipped errors (4): the failure brings up no screen that would wait
  // for a key.
  Prefs().AutomaticProcessingFlags = 1 + 4;
  // The pattern fits the right file only, so the move of Duo_L.S succeeds and the first move of
  // Duo_R.S fails with 112.
  plat::testing::FailNthCall(plat::testing::FaultCall::MoveFileExA, "*Duo_R.S", 1, 112);
  // The run still ends with 1; the failure shows only in the item's own state, index 2.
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
