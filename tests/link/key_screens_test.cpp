/*
 * Checks the key details screen and the unload report by the text they produce. The details tests
 * build a key list with a sampler status, open the screen with Escape already queued, and then
 * search the console rows. The report tests pass requests and counts to WriteUnloadReport and read
 * the lines of its display object or, when a file is asked for, the bytes on a temporary drive.
 * Its result code is 0 even when the file cannot be written, so the failure has to be looked for
 * in the displayed text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bank/parameter_encodings.h"
#include "bank/parameter_value_labels.h"
#include "catalogue/sampler_types.h"
#include "link/key_details_screen.h"
#include "link/preset_retrieval.h"
#include "link/unload_report.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/faults.h"
#include "platform/testing/temp_drive.h"
#include "platform/testing/virtual_console.h"
#include "records/sampler_link.h"
#include "screen/screen_context.h"

namespace qorv {
namespace {

class KeyScreensTest : public ::testing::Test {
protected:
  // The label tables have to be filled before a details screen is built, since names such as
  // "Positional" are looked up from values.
  void SetUp() override { InitParameterValueLabels(); }
  // Looks at one row at a time, so a text that is wrapped onto a second row is not found.
  bool Shows(const std::string& text) const {
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  // A key list of 24 keys in two key areas of 12, key 14 selected.
  EventObject* KeyList(const SamplerStatus& status, const SamplerKeyRecord& selected) {
    SamplerLinkContext context;
    context.status = status;
    for (int i = 0; i < 24; ++i) {
      // Key 14 gets the record under test and the others an empty one. Its number and area are
      // overwritten below for every key, so a test need not set them.
      SamplerKeyRecord k = i == 14 ? selected : SamplerKeyRecord{};
      k.keyNumber = i;
      // Integer division makes two areas: keys 0 to 11 give 0, keys 12 to 23 give 1. Key 14
      // therefore falls into the second.
      k.keyAreaNumber = i / 12;
      context.keys.push_back(k);
    }
    ObjectLists source;
    source.contexts.Set(ScreenContextSet{}).link.Set(context);
    EventObject* list = PushEventObject(ctx, nullptr, &depth, kUnloadKeyListType, &source);
    (void)BuildSamplerKeyLines(ctx, list, &depth);
    // The index is valid only because the lines have been built just before.
    list->lines[14].selected = 1;
    list->selectedCount = 1;
    return list;
  }
  CallContext ctx;
  plat::testing::VirtualConsole console{80, 60};
  plat::testing::ScriptedKeys keys;
  int depth = 0;
};

TEST_F(KeyScreensTest, DetailsShowTheStatusAndTheKey) {
  SamplerStatus st;
  st.samplerType = kSamplerEmulatorII;
  st.osName = "EMU II";
  st.freeSampleMemory = 2097150;
  st.currentPreset = 3;
  st.presetName = "STRINGS     ";
  st.midiChannel = 15;
  SamplerKeyRecord key;
  key.voices[0].voiceNumber = 4;
  key.samples[0].truncated = 1;
  key.samples[0].sustainLoopOn = 0;
  // One more than the free memory set above, so a match for "2097150" can only come from the
  // status and not from this length.
  key.samples[0].sampleLength = 2097151;
  EventObject* list = KeyList(st, key);
  keys.Type("\x1b");
  // Starts with the opposite of what is expected, so Done must have been written by the call.
  // Leaving the screen with Escape counts as Done here.
  FlowOutcome outcome = FlowOutcome::Cancelled;
  EXPECT_EQ(ShowSamplerKeyDetails(ctx, list, &depth, &outcome), list);
  EXPECT_EQ(outcome, FlowOutcome::Done);
  EXPECT_TRUE(Shows("2097150")) << console.Dump();
  // The stored channel counts from 0 and the display from 1, so 15 appears as CH16.
  EXPECT_TRUE(Shows("CH16"));
  EXPECT_TRUE(Shows("DETAILS KEY"));
  EXPECT_TRUE(Shows("OF PRESET P03 STRINGS")) << console.Dump();
  // The name is stored padded with blanks and has to be trimmed before it goes into the heading.
  EXPECT_FALSE(Shows("STRINGS     "));
}

TEST_F(KeyScreensTest, DetailsNameTheKeyAreaTheOutputsAndTheMissingVoice) {
  struct Case {
    SamplerType samplerType;
    int outputTo, crossfade, voiceOnTop;
    const char* output;
    const char* crossfadeName;
    const char* onTop;
  };
  for (const Case& c :
       {Case{kSamplerEmaxII, 4, 6, 1, "A", "Velocity ranges", "Secondary Voice on top of Primary Voice"},
        Case{kSamplerEmaxII, 7, 3, 0, "Main", "Positional", "Primary Voice on top of Secondary Voice"},
        Case{kSamplerEmaxI, 1, 9, 0, "1 -> 2", "Off", "Primary Voice on top of Secondary Voice"}}) {
    SCOPED_TRACE(c.output);
    SamplerStatus st;
    st.samplerType = c.samplerType;
    SamplerKeyRecord key;
    key.voices[0].voiceNumber = 4;
    key.voices[0].outputChannelFrom = 0;
    key.voices[0].outputChannelTo = c.outputTo;
    // The number 255 marks a voice that is not there; the second page must say so and not list its
    // parameters.
    key.voices[1].voiceNumber = 255;
    key.crossfadeMode = c.crossfade;
    key.voiceOnTop = c.voiceOnTop;
    key.stereoVoice = 2;
    EventObject* list = KeyList(st, key);
    FlowOutcome outcome = FlowOutcome::Cancelled;
    keys.Type("\x1b");
    EXPECT_EQ(ShowSamplerKeyDetails(ctx, list, &depth, &outcome), list);
    EXPECT_EQ(outcome, FlowOutcome::Done);
    // Key 14 lies in the key area of keys 12 to 23.
    std::string low, high;
    FormatNoteName(ctx, 12, &low);
    FormatNoteName(ctx, 23, &high);
    EXPECT_TRUE(Shows("(part of key area " + low + " -> " + high + ")")) << console.Dump();
    EXPECT_TRUE(Shows("Stereo Voice:    Assumed"));
    EXPECT_TRUE(Shows(std::string("Crossfade:       ") + c.crossfadeName)) << console.Dump();
    EXPECT_TRUE(Shows(c.onTop)) << console.Dump();
    // The voices are on the next page.
    keys.Type("\xE0\x51\x1b");
    EXPECT_EQ(ShowSamplerKeyDetails(ctx, list, &depth, &outcome), list);
    EXPECT_TRUE(Shows(std::string("Output Channel:  ") + c.output)) << console.Dump();
    EXPECT_TRUE(Shows("..SECONDARY VOICE DETAILS"));
    EXPECT_TRUE(Shows("No voice defined"));
    PopEventObject(ctx, list, &depth);
  }
}

TEST_F(KeyScreensTest, AnEmptyReportHasTheCountsAndTheFooter) {
  EventObject* display = PushEventObject(ctx, nullptr, &depth, 89);
  FileNameRecord file;
  // The 0 before the file argument means that no report file is wanted, so the text ends with the
  // line of dashes and names no file.
  ASSERT_EQ(WriteUnloadReport(ctx, {}, {0, 0, 0, 0}, 0, file, display).code, 0);
  ASSERT_EQ(display->lineCount, 4);
  // Each line is indented by two columns, which substr(2) skips. Comparing the position with 0
  // demands that the text starts right there.
  EXPECT_EQ(display->lines[0].text.substr(2).find("0 samples on 0 key areas were selected for unload"), 0u);
  EXPECT_EQ(display->lines[1].text.substr(2).find(" 0 samples on 0 key areas were processed"), 0u);
  EXPECT_EQ(display->lines[3].text.substr(2, 77), std::string(77, '-'));
}

// A report file whose writing fails at any of its steps is not named as
// written: the screen says it could not be written and why, and no file is left.
TEST_F(KeyScreensTest, AFailedReportWriteIsShownWithItsReason) {
  using plat::testing::FaultCall;
  for (const FaultCall call : {FaultCall::WriteFile, FaultCall::FlushFileBuffers, FaultCall::CloseHandle,
                               FaultCall::MoveFileExA}) {
    SCOPED_TRACE(static_cast<int>(call));
    // A new drive for every failing call, so a file left behind by one case cannot affect the
    // check for an empty folder in the next.
    plat::testing::TempDrive drive;
    int shown = 0;
    EventObject* display = PushEventObject(ctx, nullptr, &shown, 89);
    FileNameRecord file;
    file.location.name = "UNLOAD.TXT";
    file.location.fullPath = drive.Win("UNLOAD.TXT");
    file.folder = drive.Win("");
    // Lets the first matching call on a path with UNLOAD in it fail with a full disk. The step
    // differs from case to case, but the screen has to read the same.
    plat::testing::FailNthCall(call, "*UNLOAD*", 1, plat::ERROR_DISK_FULL);
    ASSERT_EQ(WriteUnloadReport(ctx, {}, {0, 0, 0, 0}, 1, file, display).code, 0);
    // No fault may be left over; otherwise the call was never made and the case would have tested
    // nothing.
    EXPECT_EQ(plat::testing::PendingFaults(), 0u);
    plat::testing::ResetFaults();
    std::vector<std::string> texts;
    // Cuts off the padding. For a line of blanks find_last_not_of returns npos, and adding 1 wraps
    // to 0, which gives an empty string.
    for (const ScreenLine& l : display->lines) texts.push_back(l.text.substr(0, l.text.find_last_not_of(' ') + 1));
    ASSERT_EQ(texts.size(), 10u);
    EXPECT_EQ(texts[4], "  The report could not be written to file:");
    EXPECT_EQ(texts[5], "   UNLOAD.TXT");
    // 112 is the Windows code for a full disk, the one injected above, so the true cause has
    // reached the screen.
    EXPECT_NE(texts[8].find("the file " + drive.Win("UNLOAD.TXT") + ". Reasoncode is 112."), std::string::npos)
        << texts[8];
    EXPECT_TRUE(std::filesystem::is_empty(drive.Host(""))) << "no file, no temporary file";
    (void)PopEventObject(ctx, display, &shown);
  }
}

TEST_F(KeyScreensTest, TheReportFileHoldsEveryLineWholeWithCrLf) {
  plat::testing::TempDrive drive;
  EventObject* display = PushEventObject(ctx, nullptr, &depth, 89);
  FileNameRecord file;
  file.location.name = "UNLOAD.TXT";
  file.location.fullPath = drive.Win("UNLOAD.TXT");
  file.folder = drive.Win("");
  ASSERT_EQ(WriteUnloadReport(ctx, {}, {0, 0, 0, 0}, 1, file, display).code, 0);
  const std::string dashes(77, '-');
  std::string expected;
  for (const std::string& text : {std::string("0 samples on 0 key areas were selected for unload"),
                                  std::string(" 0 samples on 0 key areas were processed"), std::string(), dashes,
                                  std::string("The report has been written to file:"), std::string(" UNLOAD.TXT"),
                                  std::string("which can be found in:"), " " + drive.Win(""), dashes}) {
    // Two blanks of indentation, then padding to 393 characters and a line end of two bytes. With
    // nine lines the file has 9 * 395 = 3555 bytes.
    std::string line = "  " + text;
    line.resize(393, ' ');
    expected += line + "\r\n";
  }
  EXPECT_EQ(drive.ReadHostFile("UNLOAD.TXT"), expected);
}

TEST_F(KeyScreensTest, AReportNamesTheFilesTheirLoopsAndFailures) {
  RequestList items;
  for (int i = 0; i < 2; ++i) {
    ProcessRequest request = NewProcessRequest(ctx);
    request.flow = NewProcessFlow(ctx);
    ProcessStep main = NewProcessStep(ctx);
    main.samplerType = kSamplerEmaxII;
    main.number = i == 0 ? 1 : 2;
    main.name = i == 0 ? "PRI and SEC samples on key C1:P03 STRINGS" : "PRI sample on key D1:P03 STRINGS";
    request.flow->step = main;
    // The first request is a finished one: an extra step numbered 997 lists its files, and state
    // and index are both 1. The second has no such step and state 0, which the report describes as
    // cancelled.
    if (i == 0) {
      ProcessStep files = NewProcessStep(ctx);
      files.number = 997;
      for (int slot = 0; slot < 2; ++slot) {
        LocationRecord loc;
        // The slot decides the label in the report: 0 becomes "PRI:" and 1 becomes "SEC:".
        loc.slot = slot;
        loc.name = slot == 0 ? "A_PRI.WAV" : "A_SEC.WAV";
        loc.fullPath = std::string("C:\\WAV\\") + loc.name;
        files.locations.push_back(loc);
      }
      files.locationCount = 2;
      request.flow->steps.push_back(files);
      request.flow->runState.state = 1;
      request.flow->runState.index = 1;
    } else {
      request.flow->runState.state = 0;
      request.flow->runState.index = 0;
      request.flow->runState.counter = 0;
    }
    items.push_back(std::move(request));
  }
  EventObject* display = PushEventObject(ctx, nullptr, &depth, 89);
  FileNameRecord file;
  ASSERT_EQ(WriteUnloadReport(ctx, items, {2, 2, 3, 3}, 0, file, display).code, 0);
  std::string all;
  for (const ScreenLine& line : display->lines) all += line.text + "\n";
  EXPECT_NE(all.find("but not all unloads were processed succesfully, due to user cancellations"), std::string::npos) << all;
  const std::size_t pri = all.find("PRI: A_PRI.WAV");
  ASSERT_NE(pri, std::string::npos) << all;
  // Cuts out the text from the PRI entry to the end of its line, because the mark "(*)" does occur
  // elsewhere in the report.
  EXPECT_EQ(all.substr(pri, all.find('\n', pri) - pri).find("(*)"), std::string::npos);
  EXPECT_NE(all.find("SEC: A_SEC.WAV (*)"), std::string::npos) << all;
  EXPECT_NE(all.find("This unload process has been cancelled by QORV"), std::string::npos) << all;
  EXPECT_NE(all.find("All WAV files have been saved in the following folder:"), std::string::npos) << all;
  EXPECT_NE(all.find("(*) "), std::string::npos);
}

// A preset's name as the sampler sends it may hold control bytes: the
// report file holds none but its line ends, each shown as '_'.
TEST_F(KeyScreensTest, APresetNameWithControlBytesKeepsItsLineInTheFile) {
  plat::testing::TempDrive drive;
  RequestList items;
  ProcessRequest request = NewProcessRequest(ctx);
  request.flow = NewProcessFlow(ctx);
  ProcessStep main = NewProcessStep(ctx);
  main.samplerType = kSamplerEmaxII;
  main.number = 1;
  // The name holds a line feed and an Escape. Each is replaced by a single '_', while the
  // printable "[2J" after the Escape stays, so the result reads "STR_INGS_[2J".
  main.name = "PRI sample on key C1:P03 STR\nINGS\x1b[2J";
  request.flow->step = main;
  request.flow->runState.state = 1;
  request.flow->runState.index = 1;
  items.push_back(std::move(request));
  EventObject* display = PushEventObject(ctx, nullptr, &depth, 89);
  FileNameRecord file;
  file.location.name = "UNLOAD.TXT";
  file.location.fullPath = drive.Win("UNLOAD.TXT");
  file.folder = drive.Win("");
  ASSERT_EQ(WriteUnloadReport(ctx, items, {1, 1, 1, 1}, 1, file, display).code, 0);
  const std::string text = drive.ReadHostFile("UNLOAD.TXT");
  EXPECT_NE(text.find("PRESET P03 STR_INGS_[2J:"), std::string::npos) << text;
  std::string rest = text;
  // Takes out the proper line ends in pairs, so a carriage return or line feed standing alone is
  // left over and caught by the next loop.
  for (std::size_t at; (at = rest.find("\r\n")) != std::string::npos;) rest.erase(at, 2);
  // The cast matters where char is signed: a byte from 128 up would be negative there and wrongly
  // count as less than 32.
  for (const char c : rest) EXPECT_FALSE(static_cast<unsigned char>(c) < 32 || c == 127) << int(c);
}

} // namespace
} // namespace qorv
