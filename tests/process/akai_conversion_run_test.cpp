#include "catalogue/image_types.h"
#include "process/akai_conversion_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/stand_in_answers.h"
#include "catalogue/akai/akai_chars.h"
#include "catalogue/sampler_type_names.h"
#include "platform/testing/faults.h"
#include "platform/testing/platform_state.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "process/emax_bank_files.h"
#include "process/process_records.h"
#include "records/file_name_request.h"
#include "settings/preferences.h"

namespace qorv::testing {
namespace {

// What the recording doubles saw.
struct Seen {
  std::vector<std::string> screens; // in the order asked
  std::vector<ProcessFlow> flows;   // the report's items
  int reportCalls = 0;
  int writeToFile = -1;
  std::string reportBase;
};

class AkaiConversionRunTest : public EmaxBankFilesTest {
protected:
  void SetUp() override {
    EmaxBankFilesTest::SetUp();
    plat::testing::ThrowOnExit(true);
    // Every set-up screen off unless a test turns it on.
    Prefs().AskAutomationLevel = 0;
    Prefs().ShowUsePreferencesScreen = 0;
    Prefs().ReviewOs = 0;
    Prefs().ReviewCopyConversion = 0;
    Prefs().AutomaticProcessingFlags = 1;
    calls.SelectTargetLocation = [this](CallContext&, EventObject* current, int*, int, int imageType, int, int, int,
                                        const std::string&, int, LocationRecord* location, ResultRecord*,
                                        int* shown, int* state) {
      seen.screens.push_back(Format("target %d", imageType));
      const int answer = targetAnswers.empty() ? 1 : targetAnswers.front();
      if (!targetAnswers.empty()) targetAnswers.erase(targetAnswers.begin());
      if (answer == 1) location->fullPath = "P:\\QORV\\Out\\";
      *shown = 1;
      *state = answer;
      return current;
    };
    calls.WriteProcessReport = [this](CallContext&, int, const RequestList& requests, const ProcessReportCounts&,
                                      int writeToFile, FileNameRecord name, EventObject*) {
      ++seen.reportCalls;
      seen.writeToFile = writeToFile;
      seen.reportBase = name.baseName;
      for (const ProcessRequest& q : requests) seen.flows.push_back(*CopyProcessFlow(ctx, q.flow.get()));
      return InitResultRecord();
    };
    calls.RunFileNameScreen = [this](CallContext&, EventObject* current, int*, FileNameRequest* request,
                                     PortSettings*, int, ResultRecord*, int* status) {
      seen.screens.push_back("file name " + request->proposal.baseName);
      request->result = request->proposal;
      if (!typedPrefix.empty()) {
        request->result.baseName = typedPrefix;
        ComposeFileRecordNames(ctx, &request->result);
      }
      *status = 1;
      return current;
    };
  }
  void TearDown() override {
    if (list != nullptr) FreeEventObjectChain(ctx, list);
    list = nullptr;
    EmaxBankFilesTest::TearDown();
  }
  // A bank list whose lines are the banks, all selected.
  void BankList(const std::vector<BankHeader>& banks) {
    list = PushEventObject(ctx, nullptr, &depth, 218);
    qorv::BankList nodes;
    LocationList locations;
    for (std::size_t i = 0; i < banks.size(); ++i) {
      SetScreenLine(*list, static_cast<int>(i) + 1, "bank");
      list->lines.back().number = static_cast<int>(i) + 1;
      list->lines.back().selected = 1;
      BankListNode node;
      static_cast<BankHeader&>(node) = banks[i];
      nodes.push_back(node);
      locations.push_back(banks[i].locations.front());
    }
    list->selectedCount = static_cast<int>(banks.size());
    list->source.banks.Set(nodes);
    list->source.locations.Set(locations);
  }
  // A WAV list of files read from Wav, all selected.
  void WavList(const std::vector<std::string>& names) {
    list = PushEventObject(ctx, nullptr, &depth, 87);
    WavRecordList records;
    for (std::size_t i = 0; i < names.size(); ++i) {
      SetScreenLine(*list, static_cast<int>(i) + 1, names[i]);
      list->lines.back().number = static_cast<int>(i) + 1;
      list->lines.back().selected = 1;
      records.push_back(Read(names[i]));
    }
    list->selectedCount = static_cast<int>(names.size());
    list->source.wavRecords.Set(records);
  }
  // A bank file of the name, listed under its name.
  BankHeader Bank(const std::string& name, int samples = 1, std::vector<std::string> presets = {"PIANO"}) {
    return Listed(PutBank(MakeBank(kSamplerCodeEmaxII, presets, samples, name), name + ".EB2"), name);
  }
  static BankHeader Listed(BankHeader header, const std::string& name) {
    header.name = name;
    return header;
  }
  // A bank whose only sample is corrupt.
  BankHeader CorruptBank(const std::string& name) {
    BankRecord corrupt = MakeBank(kSamplerCodeEmaxII, {"PIANO"}, 1, name);
    corrupt.samples[0].end = -5;
    return Listed(PutBank(corrupt, name + ".EB2"), name);
  }
  // The final status, or 99 when the program ended with a fatal result.
  // ESC leaves the report unless it cannot be shown.
  int Run(bool wav, const std::string& typed = "", bool reportShown = true) {
    keys.Clear();
    keys.Type(reportShown ? typed + "\x1b" : typed);
    int status = -1;
    try {
      EventObject* after = wav ? RunWavToAkaiConversionWith(ctx, list, &depth, &status, calls)
                               : RunEmaxToAkaiConversionWith(ctx, list, &depth, &status, calls);
      EXPECT_EQ(after, list);
      EXPECT_EQ(list->child, nullptr) << "a screen was left pushed";
    } catch (const plat::ProcessExit& e) {
      EXPECT_EQ(e.status, 99);
      return 99;
    }
    return status;
  }
  bool Shows(const std::string& text) const {
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  // The Akai name in a sample file's header.
  std::string SampleNameOf(const std::string& relative) const {
    const std::string file = drive_->ReadHostFile("QORV/" + relative);
    std::string name;
    for (std::size_t i = 3; i < 15 && i < file.size(); ++i) name += AkaiCharToAscii(static_cast<unsigned char>(file[i]));
    return name;
  }

  plat::testing::VirtualConsole console{80, 25};
  plat::testing::ScriptedKeys keys;
  AkaiConversionCalls calls;
  Seen seen;
  std::vector<int> targetAnswers;
  std::string typedPrefix;
  int depth = 0;
  EventObject* list = nullptr;
};

// ---- Set-up ----------------------------------------------------------------

// ESC on the first screen shown ends the call with 0 before anything is
// converted or reported.
TEST_F(AkaiConversionRunTest, EscOnTheFirstScreenConvertsNothing) {
  BankList({Bank("BANK1")});
  Prefs().AskAutomationLevel = 1;
  Prefs().AutomationDefined = 1;
  calls.SelectAutomationLevel = [this](CallContext&, EventObject* current, int*, int kind, int*, int*, int*, int*,
                                       int* state) {
    seen.screens.push_back(Format("level %d", kind));
    *state = 0;
    return current;
  };
  EXPECT_EQ(Run(false), 0);
  EXPECT_EQ(seen.screens, std::vector<std::string>{"level 1"});
  EXPECT_EQ(seen.reportCalls, 0);
  EXPECT_TRUE(Names("Out").empty());
}

// With every screen off the set-up goes straight to the target location;
// ESC there walks back through the passed steps, and a step that answers 1
// without a screen while coming back is passed backwards.
TEST_F(AkaiConversionRunTest, SetUpWalksBackThroughStepsWithoutAScreen) {
  BankList({Bank("BANK1")});
  targetAnswers = {0};
  EXPECT_EQ(Run(false), 0);
  EXPECT_EQ(seen.screens, std::vector<std::string>{"target 18"});
  EXPECT_EQ(seen.reportCalls, 0);

  seen = {};
  Prefs().ReviewCopyConversion = 1;
  calls.AskConversionSettings = [this](CallContext&, EventObject* current, int*,
                                       const ConversionSettingsRequest& request, ConversionSettingValues*,
                                       int* shown, int* state) {
    seen.screens.push_back(Format("settings %d", request.samplerType));
    *shown = 0;
    *state = 1;
    return current;
  };
  targetAnswers = {0};
  EXPECT_EQ(Run(false), 0);
  EXPECT_EQ(seen.screens, (std::vector<std::string>{"settings 7", "target 18", "settings 7"}));
}

// The automation step stores the names and errors bits and keeps bit 1.
TEST_F(AkaiConversionRunTest, AutomationStepStoresBitsZeroAndTwo) {
  BankList({Bank("BANK1")});
  Prefs().AutomaticProcessingFlags = 2;
  Prefs().ReviewOs = 1;
  int asked = 0;
  calls.DefineAutomationPreferences = [&](CallContext&, EventObject* current, int*, int, int code, int, int, int,
                                          int, int* names, int*, int* errors, int*, int* state) {
    EXPECT_EQ(code, -5);
    *names = 1;
    *errors = 1;
    *state = asked++ == 0 ? 1 : 0;
    return current;
  };
  targetAnswers = {0};
  EXPECT_EQ(Run(false), 0);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(Prefs().AutomaticProcessingFlags, 7);
}

// ---- Item loop and report -----------------------------------------------------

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

// After a failed item the escape preference stops (status 2), asks, or
// goes on; with skip errors nothing is shown or asked, yet the item is
// reported failed. No question follows the last item.
TEST_F(AkaiConversionRunTest, FailuresFollowTheEscapePreference) {
  struct Case {
    int escape;
    int skipErrors;
    std::string keys;
    int status;
    std::size_t reported;
  };
  const Case cases[] = {
      {0, 0, "x", 2, 1},
      {2, 0, "xx", 1, 3},
      {1, 0, "xy", 0, 1},
      {1, 0, "xnx", 1, 3},
      {0, 1, "", 1, 3},
  };
  for (const Case& c : cases) {
    BankList({CorruptBank("BAD"), Bank("GOOD"), CorruptBank("BAD2")});
    seen = {};
    Prefs().EscapeWithPendingRequests = c.escape;
    Prefs().AutomaticProcessingFlags = 1 + 4 * c.skipErrors;
    EXPECT_EQ(Run(false, c.keys), c.status) << c.escape << console.Dump();
    EXPECT_EQ(seen.flows.size(), c.reported) << c.escape;
    EXPECT_EQ(seen.flows.front().runState.index, 2);
    EXPECT_EQ(seen.flows.front().runState.result.code, 463);
    EXPECT_EQ(seen.flows.front().runState.counter, c.skipErrors == 0 ? 1 : 0);
    EXPECT_EQ(keys.Remaining(), 0u) << c.escape; // every error screen and question had its key
    FreeEventObjectChain(ctx, list);
    list = nullptr;
    for (const std::string& n : Names("Out")) std::filesystem::remove(drive_->Host("QORV/Out/" + n));
  }
}

// A cancel with the escape preference 0 stops the run with 0; the items
// converted before stay in the report; a later bank proposes its prefix in
// the folder the earlier one was named in; with both logging switches off
// no report file is asked for.
TEST_F(AkaiConversionRunTest, CancelStopsAndEarlierItemsStayReported) {
  BankList({Bank("ONE"), Bank("TWO"), Bank("THREE")});
  Prefs().AutomaticProcessingFlags = 0;
  Prefs().EscapeWithPendingRequests = 0;
  Prefs().FullCopyReport = 0;
  Prefs().PerConversionReport = 0;
  std::vector<std::string> folders;
  calls.RunFileNameScreen = [&](CallContext&, EventObject* current, int*, FileNameRequest* request, PortSettings*,
                                int, ResultRecord*, int* status) {
    folders.push_back(request->proposal.folder);
    request->result = request->proposal;
    request->result.folder = "P:\\QORV\\AkaiS1000\\";
    ComposeFileRecordNames(ctx, &request->result);
    *status = folders.size() == 2 ? 0 : 1;
    return current;
  };
  EXPECT_EQ(Run(false, "\r"), 0);
  EXPECT_EQ(folders, (std::vector<std::string>{"P:\\QORV\\Out\\", "P:\\QORV\\AkaiS1000\\"}));
  EXPECT_EQ(Names("AkaiS1000"), (std::vector<std::string>{"ONE_1.S", "ONE_P1_PIANO.P"}));
  ASSERT_EQ(seen.flows.size(), 2u);
  EXPECT_EQ(seen.flows[0].runState.index, 1);
  EXPECT_EQ(seen.flows[1].runState.index, 0);
  EXPECT_EQ(seen.flows[1].runState.counter, 1);
  EXPECT_EQ(seen.writeToFile, 0);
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

// A report that cannot be written: 1645 (1647 for WAV files), status 2.
TEST_F(AkaiConversionRunTest, ReportFailureIsShown) {
  BankList({Bank("BANK1")});
  calls.WriteProcessReport = [](CallContext&, int, const RequestList&, const ProcessReportCounts&, int,
                                FileNameRecord, EventObject*) { return MakeResult(77, 'E', "no report"); };
  EXPECT_EQ(Run(false, "x", false), 2);
  EXPECT_TRUE(Shows("Errorcode 1645")) << console.Dump();
  EXPECT_TRUE(Shows("Reasoncode = 1.77")) << console.Dump();

  FreeEventObjectChain(ctx, list);
  PutPcm("M.wav", 1, 44100, std::vector<std::int16_t>(100, 5));
  WavList({"M.wav"});
  EXPECT_EQ(Run(true, "x", false), 2);
  EXPECT_TRUE(Shows("Errorcode 1647")) << console.Dump();
}

// Lines of the screen past the end of its bank list are an inconsistency
// of the item, never a read past the list.
TEST_F(AkaiConversionRunTest, ListShorterThanTheLinesFailsTheItem) {
  BankList({Bank("BANK1")});
  SetScreenLine(*list, 2, "bank");
  list->lines.back().number = 2;
  list->lines.back().selected = 1;
  list->selectedCount = 2;
  Prefs().AutomaticProcessingFlags = 1 + 4;
  EXPECT_EQ(Run(false), 1);
  ASSERT_EQ(seen.flows.size(), 2u);
  EXPECT_EQ(seen.flows[1].runState.result.code, 1677);
  EXPECT_EQ(seen.flows[1].runState.result.severity, 'F');

  FreeEventObjectChain(ctx, list);
  seen = {};
  PutPcm("M.wav", 1, 44100, std::vector<std::int16_t>(100, 5));
  WavList({"M.wav"});
  SetScreenLine(*list, 2, "M2.wav");
  list->lines.back().number = 2;
  list->lines.back().selected = 1;
  list->selectedCount = 2;
  EXPECT_EQ(Run(true), 1);
  ASSERT_EQ(seen.flows.size(), 2u);
  EXPECT_EQ(seen.flows[0].runState.index, 1);
  EXPECT_EQ(seen.flows[1].runState.result.code, 1681);
  EXPECT_EQ(seen.flows[1].runState.result.severity, 'F');
}

// ---- Emax names ------------------------------------------------------------------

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
