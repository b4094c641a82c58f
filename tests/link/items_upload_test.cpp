/*
 * Drives UploadItemsToSampler through its screens: a fixture pushes an overview list with chosen
 * lines selected, queues the keystrokes, and then Run starts the flow on that list. When the flow
 * asks for a key that was not queued, ScriptExhausted ends it, and Run hands back the text of the
 * screen that was waiting; an empty string means the flow came to its own end. The fixtures share
 * a depth counter between pushing and popping, so a list has to be popped before the next one is
 * pushed at the same level. Three settings are used: listed paths with nothing on the port, real
 * files sent to a simulated Emax, and real files served to an SP-12 double that works off a script
 * of replies.
 */
#include "link/items_upload.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "bank/bank_fixtures.h"
#include "base/format.h"
#include "catalogue/emax/emax_floppy_layout.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"
#include "filesys/filesys_fixture.h"
#include "link/bank_unload.h"
#include "link/sample_dumps.h"
#include "link/sampler_sim.h"
#include "link/sp12_drum_machine.h"
#include "platform/time.h"
#include "ports/midi_port.h"
#include "prefs/working_folders.h"
#include "samplers/emax/bank_parameters.h"
#include "samplers/sp12/sp12_image_builder.h"
#include "samplers/sp12/sp12_load.h"
#include "screen/progress.h"
#include "platform/base.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "prefs/port_settings.h"
#include "records/bank_record.h"
#include "records/location.h"
#include "screen/screen_header.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

// Lists items by path alone and attaches nothing to the port, so a confirmed item ends in a failed
// transfer. That is enough for tests about confirmations, cancelling and the notices that follow.
class ItemsUploadTest : public ::testing::Test {
protected:
  void SetUp() override {
    plat::testing::ThrowOnExit(true);
    ResetPreferencesForTest();
    ResetScreenTables(ctx_);
    ResetPortDefaults(ctx_, 0, port_);
  }
  void TearDown() override {
    // A test that pops the list itself must set list_ to null afterwards, or this would pop the
    // same object a second time.
    if (list_ != nullptr) PopEventObject(ctx_, list_, &depth_);
    plat::testing::ThrowOnExit(false);
  }
  // An overview of `count` items of the type with the given lines selected.
  void PushOverview(int type, int count, std::vector<int> selected, int bankNumber = 0) {
    ObjectLists source;
    std::vector<LocationRecord> locations;
    std::vector<BankListNode> banks;
    for (int i = 0; i < count; ++i) {
      LocationRecord l = NewLocation(ctx_);
      l.fullPath = Format("Z:\\banks\\ITEM%d.EMX", i + 1);
      l.name = Format("ITEM%d.EMX", i + 1);
      locations.push_back(l);
      BankListNode b;
      b.bankNumber = bankNumber;
      b.name = "PIANO   ";
      banks.push_back(b);
    }
    source.locations.Set(locations);
    source.banks.Set(banks);
    list_ = PushEventObject(ctx_, nullptr, &depth_, type, &source);
    for (int i = 0; i < count; ++i) {
      ScreenLine line = NewScreenLine();
      line.number = i + 1;
      line.lineNumber = i + 1;
      line.ownerType = type;
      line.selected = 0;
      list_->lines.push_back(line);
    }
    // The selection holds indexes from 0 while the lines are numbered from 1: {0, 2} selects the
    // lines numbered 1 and 3, which show ITEM1 and ITEM3.
    for (int i : selected) list_->lines[static_cast<std::size_t>(i)].selected = 1;
    list_->lineCount = count;
    list_->selectedCount = static_cast<std::int32_t>(selected.size());
  }
  // Returns the empty string when the flow returned by itself, otherwise the screen that was
  // waiting when the keys ran out. The flow must give back the same list it was started on.
  std::string Run(FlowOutcome* outcome) {
    try {
      EXPECT_EQ(UploadItemsToSampler(ctx_, list_, &depth_, {.port = &port_, .previousItem = "", .currentItem = ""},
                                     outcome),
                list_);
    } catch (const plat::testing::ScriptExhausted& e) {
      // The exception skipped the flow's own pops, so the objects it left under the list are
      // removed here, the deepest first. Afterwards list_ has no child and depth_ fits again,
      // which lets a test call Run twice on one list.
      while (list_->child != nullptr) {
        EventObject* top = list_;
        while (top->child != nullptr) top = top->child;
        PopEventObject(ctx_, top, &depth_);
      }
      return e.screen();
    }
    return {};
  }
  CallContext ctx_;
  int depth_ = 0;
  plat::testing::VirtualConsole console_;
  plat::testing::ScriptedKeys keys_;
  PortSettings port_;
  EventObject* list_ = nullptr;
};

TEST_F(ItemsUploadTest, EscOnTheOnlyConfirmationSendsNothingAndAsksNothing) {
  PushOverview(137, 1, {0});
  keys_.Type("\x1b");
  FlowOutcome outcome = FlowOutcomeOf(-1);
  EXPECT_EQ(Run(&outcome), "");
  EXPECT_EQ(outcome, FlowOutcome::Cancelled);
  // Depth 1 is the overview itself, so the flow has removed whatever it pushed.
  EXPECT_EQ(depth_, 1);
}

TEST_F(ItemsUploadTest, ACancelledItemOfThreeAsksWithTheCountAndTheThirdFollows) {
  // With this value a cancelled item leads to a question while other items are pending, unlike the
  // values 0 and 2 tested below.
  Prefs().EscapeWithPendingRequests = 1;
  PushOverview(137, 3, {0, 1, 2});
  // The first is confirmed (its transfer fails and is shown), the second cancelled.
  keys_.Type(" " " " "\x1b");
  // The three keys are used up by the second item's Escape, so the screen returned here is the
  // question about the pending items. This run checks no more than that something still waited.
  std::string screen = Run(nullptr);
  ASSERT_NE(screen, "");
  // The same three keys again, now with "n" as the answer to the question. The flow then goes on,
  // and the confirmation of the third item is what waits when the keys run out.
  keys_.Type(" " " " "\x1b" "n");
  screen = Run(nullptr);
  EXPECT_NE(screen.find("Ready to upload bank PIANO"), std::string::npos) << screen;
  EXPECT_NE(screen.find("ITEM3.EMX"), std::string::npos) << screen;
}

TEST_F(ItemsUploadTest, PreferenceZeroStopsAtOnceAndTwoGoesOnSilently) {
  struct Case {
    int pref;
    bool third;
  };
  // With 0 a single Escape ends the whole run, so Run returns an empty string and the outcome is
  // Cancelled. With 2 the first two items are cancelled without a question, and the third
  // confirmation is left waiting.
  for (const Case c : {Case{0, false}, Case{2, true}}) {
    Prefs().EscapeWithPendingRequests = c.pref;
    PushOverview(137, 3, {0, 1, 2});
    // Adjacent literals are joined before the conditional is evaluated, so preference 0 gets one
    // Escape and preference 2 gets two.
    keys_.Type(c.pref == 0 ? "\x1b" : "\x1b" "\x1b");
    FlowOutcome outcome = FlowOutcomeOf(-1);
    const std::string screen = Run(&outcome);
    EXPECT_EQ(!screen.empty(), c.third) << c.pref << screen;
    if (c.third) EXPECT_NE(screen.find("ITEM3.EMX"), std::string::npos) << screen;
    else EXPECT_EQ(outcome, FlowOutcome::Cancelled);
    // The list is popped inside the loop because the next case pushes its own; the null keeps
    // TearDown from popping the last one again.
    PopEventObject(ctx_, list_, &depth_);
    list_ = nullptr;
  }
}

// Both texts carry their own leading blank, so they can be appended to a sentence and vanish
// without a trace when empty. Bank 7 becomes " B07" with two digits for the kinds 2 and 4, while
// kind 1 gets no number.
TEST(UploadBankTexts, AHardDiskBankNamesItsNumberAndTrimmedNameABankFileItsNameAnSp12FileNeither) {
  struct Case {
    SamplerType samplerType;
    int objectKind;
    const char* number;
    const char* name;
  };
  CallContext ctx;
  for (const Case c : {Case{kSamplerEmaxI, 2, " B07", " PIANO"}, Case{kSamplerEmaxI, 4, " B07", " PIANO"},
                       Case{kSamplerEmulatorII, 2, " B07", " PIANO"}, Case{kSamplerEmaxI, 1, "", " PIANO"},
                       Case{kSamplerSp12, 1, "", ""}}) {
    SamplerTypeInfo info;
    ASSERT_TRUE(GetSamplerTypeInfo(ctx, c.samplerType, -1, &info).ok());
    BankHeader bank;
    bank.bankNumber = 7;
    bank.name = "PIANO   ";
    // Both start as "x", so an expected empty text shows that the function really cleared its
    // output and did not just leave it alone.
    std::string number = "x", name = "x";
    ComposeUploadBankTexts(ctx, c.samplerType, c.objectKind, info, bank, &number, &name);
    EXPECT_EQ(number, c.number) << c.samplerType << " " << c.objectKind;
    EXPECT_EQ(name, c.name) << c.samplerType << " " << c.objectKind;
  }
}

TEST_F(ItemsUploadTest, AFailedTransferIsShownAndTheClosingNoticeSaysNothingWasUploaded) {
  PushOverview(137, 1, {0});
  // The first key confirms the item and the second leaves the failure screen. The closing notice
  // finds no key, which is how its text gets back from Run.
  keys_.Type(" " " ");
  const std::string screen = Run(nullptr);
  EXPECT_NE(screen.find("The EMAX-I bank has not been uploaded."), std::string::npos) << screen;
  // "has not been uploaded" does not contain "has been uploaded", so this check does not clash
  // with the sentence found above.
  EXPECT_EQ(screen.find("has been uploaded"), std::string::npos) << screen;
  EXPECT_NE(screen.find("But an error has occurred during the upload."), std::string::npos) << screen;
}

// The expected result is a reason code: 1 for a flow whose state is 0, 2 for a flow without steps,
// 3 when the step does not hold exactly one file, and 0 when the file was found and copied out.
TEST(GeneratedUploadFile, TheFlowMustLeaveExactlyOneFileInItsFirstStep) {
  struct Case {
    int state;
    int steps;
    int count;
    int locations;
    int reason;
  };
  for (const Case c : {Case{0, 1, 1, 1, 1}, Case{1, 0, 0, 0, 2}, Case{1, 1, 2, 2, 3}, Case{1, 1, 1, 0, 3},
                       Case{1, 1, 1, 1, 0}}) {
    ProcessFlow flow;
    flow.runState.state = c.state;
    for (int i = 0; i < c.steps; ++i) {
      ProcessStep step;
      // The count is set apart from the records that are really added. The case {1, 1, 1, 0}
      // claims one location and holds none; it must give reason 3 and not reach into an empty
      // vector.
      step.locationCount = c.count;
      for (int k = 0; k < c.locations; ++k) {
        LocationRecord l;
        l.fullPath = Format("T:\\Temp\\B%d.EB1", k);
        step.locations.push_back(l);
      }
      flow.steps.push_back(step);
    }
    LocationRecord file;
    EXPECT_EQ(GetGeneratedUploadFile(flow, &file), c.reason) << c.state << c.steps << c.count << c.locations;
    if (c.reason == 0) {
      EXPECT_EQ(file.fullPath, "T:\\Temp\\B0.EB1");
    }
  }
}

// An Emax-I bank of one preset playing one sample, as the bank file's bytes.
std::vector<std::uint8_t> OnePresetEmaxIBank() {
  CallContext ctx;
  BankRecord bank;
  EXPECT_TRUE(ResetToEmptyBank(ctx, kSamplerCodeEmaxI, &bank).ok());
  bank.name = "PIANO BANK";
  // The preset is copied before clear() destroys the original. It serves as a template, so fields
  // not set below keep the values of the empty bank.
  BankPreset p = bank.presets.front();
  bank.presets.clear();
  p.number = 0;
  p.name = "GRAND";
  p.params[41] = 1;
  p.voiceGroups = {testing::MakeGroup(0, 0, 0, 87, 0, 255, 0)};
  p.voices = {testing::MakeVoice(0, 1, "VOICE ")};
  bank.presets.push_back(p);
  bank.presetCount = 1;
  // The fill has to come first, as it would overwrite the two addresses set on the next line.
  bank.presetAddress.fill(-1);
  bank.presetAddress[0] = 428, bank.presetAddress[100] = 429;
  constexpr int kWords = 4000;
  BankSample sample;
  // The end is the last word itself, not the one after it: 4000 words from 0 end at 3999.
  sample.number = 1, sample.start = 0, sample.end = kWords - 1, sample.rate = 27778;
  bank.samples = {sample};
  bank.sampleCount = 1;
  bank.sampleParameterAddress = 28672 - 32;
  bank.totalSampleBytes = kWords;
  // Unlike the sample's end this one lies just past the data: 28672 + 4000 = 32672, which is also
  // the size of the returned vector.
  bank.sampleDataEnd = 28672 + kWords;
  // The parameters are encoded in place into the first 28672 bytes, so the buffer needs its full
  // size before the call. The sample bytes are appended behind it afterwards.
  std::vector<std::uint8_t> bytes(28672, 0);
  EXPECT_TRUE(EncodeBankParameters(ctx, bank, bytes).ok());
  // A square wave with one byte per word: 20 bytes of 128 - 100 = 28, then 20 bytes of 128 + 100 =
  // 228, and so on with a period of 40.
  for (int i = 0; i < kWords; ++i) bytes.push_back(static_cast<std::uint8_t>(128 + 100 * ((i / 20) % 2 ? 1 : -1)));
  return bytes;
}

// Items that live in files of a temporary drive, sent to the simulated Emax
// on COM 3 or to the SP-12 double.
class ItemsUploadFileTest : public testing::FilesysTest {
protected:
  void SetUp() override {
    // The base comes first because it provides drive_, on which the Temp folder is made below.
    FilesysTest::SetUp();
    plat::testing::ThrowOnExit(true);
    ResetPreferencesForTest();
    ResetScreenTables(ctx);
    ResetProgressForTest();
    console.Install();
    keys.Install();
    plat::SetClock(&clock);
    ASSERT_TRUE(drive_->MakeHostFolder("Temp"));
    // Points the temporary image type at the folder that TempFiles counts; with another folder the
    // checks for leftover files would prove nothing.
    SetTypeFolder(ctx, kImageTypeTemporary, 0, drive_->Win("Temp\\").c_str());
    ResetPortDefaults(ctx, 0, port);
    port.portNumber = 3;
    // COM3 is the stored port, so the port selection shows nothing.
    SetPortSetting(port, 12, GetNameCode(ctx, "COM3"));
    sim = std::make_shared<testing::SamplerSim>();
    sim->latencyMs = 1;
  }
  void TearDown() override {
    while (list != nullptr) list = PopEventObject(ctx, list, &depth);
    // The peer, the clock and the progress sink are set through free functions and so outlast the
    // fixture. They are detached here, before the members they may point to are destroyed.
    plat::testing::SetComPeer(3, nullptr);
    plat::SetClock(nullptr);
    SetProcessProgressSink(nullptr);
    plat::testing::ThrowOnExit(false);
    FilesysTest::TearDown();
  }
  // SetUp leaves COM 3 without a peer. A test that does not call this has no sampler on the port
  // and sees the transfer fail.
  void ConnectSampler() { plat::testing::SetComPeer(3, std::make_shared<testing::SimComPeer>(sim)); }
  // An Emax-I floppy image holding the bank.
  LocationRecord FloppyImage(const std::string& name) {
    const std::vector<std::uint8_t> bank = OnePresetEmaxIBank();
    // An empty disk of 800 KB (819200 bytes) into which the two parts of the bank are copied.
    std::vector<std::uint8_t> disk(819200, 0);
    const auto& layout = kEmaxFloppyLayout;
    // In the bank file the samples follow the parameters directly at byte 28672, while on the disk
    // both parts have their own start from the layout. They are therefore copied separately.
    std::copy(bank.begin(), bank.begin() + 28672, disk.begin() + layout.bankParameters.first);
    std::copy(bank.begin() + 28672, bank.end(), disk.begin() + layout.bankSamples.first);
    WriteBytes(name, disk);
    return FileLocation(name, kImageTypeEmaxIFloppyImage);
  }
  // An overview of the type listing the files, the given lines selected.
  void Overview(int type, const std::vector<LocationRecord>& files, const std::vector<int>& selected,
                int samplerCode = kSamplerCodeEmaxI) {
    ObjectLists source;
    std::vector<BankListNode> banks;
    for (const LocationRecord& f : files) {
      BankListNode b;
      b.name = "PIANO BANK";
      b.samplerCode = static_cast<std::int8_t>(samplerCode);
      b.locations = {f};
      banks.push_back(b);
    }
    source.locations.Set(files);
    source.banks.Set(banks);
    list = PushEventObject(ctx, nullptr, &depth, type, &source);
    for (std::size_t i = 0; i < files.size(); ++i) {
      // Comes before the direct accesses to lines[i], which rely on that line being there. The
      // screen line number is i + 1, the index in the vector is i.
      SetScreenLine(*list, static_cast<int>(i) + 1, files[i].name);
      list->lines[i].number = static_cast<int>(i) + 1;
      list->lines[i].lineNumber = static_cast<int>(i) + 1;
      list->lines[i].ownerType = type;
    }
    for (int i : selected) list->lines[static_cast<std::size_t>(i)].selected = 1;
    list->selectedCount = static_cast<int>(selected.size());
  }
  // Runs the upload; the screen that waited for a key when the keys ran out.
  std::string Run(int portIndex, int individual, int medium, FlowOutcome* outcome = nullptr) {
    // Works like the Run of the first fixture, but lets the test choose the port index, whole bank
    // or individual items, and the medium. The Emax tests pass 0, 0, 0; the SP-12 tests use port
    // index 5 and medium 1.
    try {
      EXPECT_EQ(UploadItemsToSampler(ctx, list, &depth,
                                     {.port = &port,
                                      .portIndex = portIndex,
                                      .individualItems = individual,
                                      .medium = medium,
                                      .previousItem = "",
                                      .currentItem = ""},
                                     outcome),
                list);
    } catch (const plat::testing::ScriptExhausted& e) {
      // Clears away what the interrupted flow left under the list, deepest object first, so that
      // the depth is back at 1 and the list can be popped normally.
      while (list->child != nullptr) {
        EventObject* top = list;
        while (top->child != nullptr) top = top->child;
        PopEventObject(ctx, top, &depth);
      }
      return e.screen();
    }
    return {};
  }
  // Counts the regular files directly in Temp; subfolders and their contents do not add to the
  // number.
  int TempFiles() const {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(drive_->Host("Temp"))) n += e.is_regular_file() ? 1 : 0;
    return n;
  }
  plat::testing::VirtualConsole console{80, 25};
  plat::testing::ScriptedKeys keys;
  plat::testing::FakeClock clock;
  std::shared_ptr<testing::SamplerSim> sim;
  PortSettings port;
  EventObject* list = nullptr;
  int depth = 0;
};

TEST_F(ItemsUploadFileTest, AFloppyImageBankGoesThroughATemporaryFileThatIsDeletedAfterwards) {
  ConnectSampler();
  // The bank is embedded in a disk image and cannot be sent as the file stands, so the flow has to
  // extract it first. That makes this the path on which a temporary file arises.
  Overview(273, {FloppyImage("PIANO.IMG")}, {0});
  keys.Type(" ");  // the confirmation
  keys.Type(" ");  // the closing notice
  FlowOutcome outcome = FlowOutcomeOf(-1);
  const std::string left = Run(0, 0, 0, &outcome);
  EXPECT_EQ(left, "") << left;
  EXPECT_EQ(outcome, FlowOutcome::Done);
  ASSERT_EQ(sim->receivedBank.size(), static_cast<std::size_t>(kEmaxBankDumpBytes));
  // The preset name was written by OnePresetEmaxIBank, so finding it among the received bytes ties
  // the dump to the bank in the image and not just to the right size.
  const std::string preset = "GRAND";
  EXPECT_NE(std::search(sim->receivedBank.begin(), sim->receivedBank.end(), preset.begin(), preset.end()),
            sim->receivedBank.end());
  EXPECT_EQ(TempFiles(), 0);
  EXPECT_EQ(depth, 1);
}

TEST_F(ItemsUploadFileTest, TheTemporaryFileIsDeletedAlsoAfterAFailedTransfer) {
  Overview(273, {FloppyImage("PIANO.IMG")}, {0}); // no sampler on the port
  keys.Type(" " " " " "); // the confirmation, the failure, the closing notice
  FlowOutcome outcome = FlowOutcomeOf(-1);
  EXPECT_EQ(Run(0, 0, 0, &outcome), "");
  // Three keys carry the flow to its end and Run returns nothing, so the closing notice is read
  // from what still stands on the console.
  std::string shown;
  for (const std::string& row : console.Lines()) shown += row + "\n";
  EXPECT_NE(shown.find("But an error has occurred during the upload."), std::string::npos) << shown;
  EXPECT_NE(shown.find("has not been uploaded."), std::string::npos) << shown;
  // Done means that the flow ran through to its closing notice, not that the transfer succeeded.
  // Cancelled is kept for the user's own breaking off.
  EXPECT_EQ(outcome, FlowOutcome::Done);
  EXPECT_EQ(TempFiles(), 0);
}

TEST_F(ItemsUploadFileTest, TheItemNumberCountsTheSelectedLinesOnly) {
  LocationRecord missing = FileLocation("GONE.IMG", kImageTypeEmaxIFloppyImage);
  Overview(273, {FloppyImage("A.IMG"), FloppyImage("B.IMG"), missing}, {0, 2});
  keys.Type("\x1b"); // the first is cancelled; the preference goes on with the second
  // Type only queues the key, so it is early enough to set the preference here, before Run reads
  // it.
  Prefs().EscapeWithPendingRequests = 2;
  const std::string left = Run(0, 0, 0);
  EXPECT_NE(GetProgressLevel(0).heading.find("PROCESSING ITEM 2/2 - PREPARING EMAX-I BANK FOR BEING UPLOADED"),
            std::string::npos)
      << GetProgressLevel(0).heading << left;
  EXPECT_EQ(TempFiles(), 0);
}

TEST_F(ItemsUploadFileTest, ASounddesignerFileIsSentAsItIs) {
  ConnectSampler();
  // The file gets exactly the size of a bank dump, since it is to be sent without any conversion.
  std::vector<std::uint8_t> file(kEmaxBankDumpBytes);
  // As 7 is odd, i * 7 taken modulo 256 runs through all 256 byte values before it repeats. A
  // lost, added or shifted byte therefore breaks the comparison below.
  for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(i * 7);
  WriteBytes("SD.EMX", file);
  Overview(137, {FileLocation("SD.EMX", kImageTypeEmaxISounddesigner)}, {0});
  keys.Type(" " " ");
  EXPECT_EQ(Run(0, 0, 0), "");
  EXPECT_EQ(sim->receivedBank, file);
  EXPECT_EQ(TempFiles(), 0);
}

TEST_F(ItemsUploadFileTest, IndividualItemsOfTwoSp12FilesAreRefused) {
  Overview(246, {FileLocation("A.SP1", kImageTypeSp12SoundBank), FileLocation("B.SP1", kImageTypeSp12SoundBank)},
           {0, 1}, 8);
  // No key has been queued, so the text returned is the first screen that waits, and this has to
  // be the refusal already.
  const std::string left = Run(5, 1, 1);
  EXPECT_NE(left.find("Errorcode 1792"), std::string::npos) << left;
}

// The bank the simulated Emax holds, received into an EMX file of the
// Images folder; the file's bytes.
std::vector<std::uint8_t> ReceiveEmx(CallContext& ctx, int* depth, PortSettings* port,
                                     plat::testing::ScriptedKeys& keys, plat::testing::TempDrive& drive) {
  // The unload flow gets a list object of its own, pushed and popped here. The caller pops its
  // upload list beforehand, so that both start from the same depth.
  EventObject* menu = PushEventObject(ctx, nullptr, depth, -153);
  for (ImageType type : {kImageTypeEmaxIEmx, kImageTypeEmaxIBank, kImageTypeEmaxISounddesigner})
    SetTypeFolder(ctx, type, 1, drive.Win("Images\\").c_str());
  keys.Type("1\r\r" "n"); // a new file with the proposed name, no other bank
  EXPECT_EQ(UnloadBankToFile(ctx, menu, depth, port, 0, kImageTypeEmaxIEmx, 0), menu);
  PopEventObject(ctx, menu, depth);
  // Stays empty when no file was written; callers check the size before they use an offset into
  // it.
  std::vector<std::uint8_t> bytes;
  for (const auto& e : std::filesystem::directory_iterator(drive.Host("Images"))) {
    const std::string text = drive.ReadHostFile("Images/" + e.path().filename().string());
    bytes.assign(text.begin(), text.end());
    // The file is removed once read, so the next call finds the folder empty and reads its own
    // file, not the one from the earlier round.
    std::filesystem::remove(e.path());
  }
  return bytes;
}

TEST_F(ItemsUploadFileTest, AnEmxFileSentAndReceivedBackHoldsTheSameBankFromByte39On) {
  ConnectSampler();
  sim->osName = "SOFTWARE REV.3.2";
  // SetUp makes only the Temp folder, and ReceiveEmx needs this one to exist.
  ASSERT_TRUE(drive_->MakeHostFolder("Images"));
  // An EMX file made by the program itself: a floppy image's bank, sent and received.
  Overview(273, {FloppyImage("PIANO.IMG")}, {0});
  keys.Type(" " " ");
  ASSERT_EQ(Run(0, 0, 0), "");
  list = PopEventObject(ctx, list, &depth);
  // Closes the loop: the bank the sampler has just received is the one it will send back.
  sim->bankToSend = sim->receivedBank;
  const std::vector<std::uint8_t> emx = ReceiveEmx(ctx, &depth, &port, keys, *drive_);
  // The comparison at the end starts at offset 39, so there must be more bytes than that. The
  // bytes before it are left out of the comparison.
  ASSERT_GT(emx.size(), 39u);

  WriteBytes("PIANO.EMX", emx);
  Overview(69, {FileLocation("PIANO.EMX", kImageTypeEmaxIEmx)}, {0});
  // Without clearing it, the dump of the first upload would still be here and would satisfy the
  // size check even if the second one sent nothing.
  sim->receivedBank.clear();
  keys.Type(" " " ");
  ASSERT_EQ(Run(0, 0, 0), "");
  ASSERT_EQ(sim->receivedBank.size(), static_cast<std::size_t>(kEmaxBankDumpBytes));
  list = PopEventObject(ctx, list, &depth);
  sim->bankToSend = sim->receivedBank;
  const std::vector<std::uint8_t> back = ReceiveEmx(ctx, &depth, &port, keys, *drive_);
  // This form of std::equal takes no end for its second range, so equal sizes have to be assured
  // before it runs.
  ASSERT_EQ(back.size(), emx.size());
  EXPECT_TRUE(std::equal(emx.begin() + 39, emx.end(), back.begin() + 39));
  EXPECT_EQ(TempFiles(), 0);
}

// SP-12 files sent over MIDI to the drum machine double.
class ItemsUploadSp12Test : public ItemsUploadFileTest {
protected:
  void SetUp() override {
    // The base sets up ctx and an Emax port first; the port is then reset to the defaults of index
    // 5.
    ItemsUploadFileTest::SetUp();
    drum = std::make_unique<sp12sim::DrumMachine>(ctx);
    ResetPortDefaults(ctx, 5, port);
    // Overrides single settings as pairs of number and value. This has to follow
    // ResetPortDefaults, which would replace them again.
    for (auto [n, v] : std::vector<std::pair<int, int>>{
             {14, 3000}, {26, 7037}, {27, 298}, {28, 8}, {29, 3}, {30, 5}, {33, 256}, {34, 250}})
      SetPortSetting(port, n, v);
  }
  void TearDown() override {
    drum.reset();
    ItemsUploadFileTest::TearDown();
  }
  // A sound bank file with RAM sounds 0 and 1 (the second named), listed alone.
  void SoundFile(const std::string& secondName = "") {
    sp12test::SoundImage image;
    image.Words(2000, 0).RamSound(0, 0, 1000).RamSound(1, 1000, 1000);
    // Keeps the bytes without the sound names that the file gets as well. The tests take the
    // number of 256-byte blocks from it and compare the sent blocks with it.
    data = image.bytes;
    WriteBytes("UP.SP1", sp12test::File(image.bytes, sp12test::SoundNames({{"", ""}, {secondName, ""}})));
    Overview(246, {FileLocation("UP.SP1", kImageTypeSp12SoundBank)}, {0}, 8);
  }
  std::string Shown() const {
    std::string all;
    for (const std::string& row : console.Lines()) all += row + "\n";
    return all;
  }
  std::unique_ptr<sp12sim::DrumMachine> drum;
  std::vector<std::uint8_t> data;
};

TEST_F(ItemsUploadSp12Test, AWholeSoundBankIsServedAndNoticed) {
  SoundFile();
  const int blocks = static_cast<int>(data.size() / 256);
  drum->Then(sp12sim::Ready());
  // The arguments of Load are the first block and the number of blocks. The drum machine asks for
  // the directory, blocks 0 to 3, and then for everything from block 4 to the end.
  drum->Load(0, 4).Load(4, blocks - 4).Then(sp12sim::EndMessage());
  // The prompt reads the keyboard while it waits: the notice's key comes last.
  drum->afterExchange = [&] {
    if (drum->replies.empty()) keys.Type(" ");
  };
  FlowOutcome outcome = FlowOutcomeOf(-1);
  EXPECT_EQ(Run(5, 0, 1, &outcome), "");
  EXPECT_EQ(outcome, FlowOutcome::Done);
  EXPECT_NE(Shown().find("The SP-12 bank has been uploaded."), std::string::npos) << Shown();
  const std::vector<sp12sim::Bytes> sent = drum->Blocks();
  // Has to be an assertion: with more blocks than expected the loop below would read past the end
  // of data.
  ASSERT_EQ(sent.size(), static_cast<std::size_t>(blocks));
  for (std::size_t b = 0; b < sent.size(); ++b)
    EXPECT_TRUE(std::equal(sent[b].begin(), sent[b].end(), data.begin() + static_cast<std::ptrdiff_t>(b * 256)));
}

TEST_F(ItemsUploadSp12Test, ALoadOfOtherDataAsksToRetryYesWaitsAgainWithTheSameDataAnyOtherKeyEnds) {
  for (const bool yes : {true, false}) {
    SoundFile();
    const int blocks = static_cast<int>(data.size() / 256);
    // One drum machine serves both cases, so what it received in the case before must not count in
    // this one.
    drum->sent.clear();
    // The drum machine ends after the directory: it was asked for one sound.
    drum->Then(sp12sim::Ready()).Load(0, 4).Then(sp12sim::EndMessage());
    // The replies queued so far belong to the first attempt. Their number is subtracted below from
    // the total for both attempts.
    const std::size_t second = drum->replies.size();
    drum->Then(sp12sim::Ready()).Load(0, 4).Load(4, blocks - 4).Then(sp12sim::EndMessage());
    // The number of replies queued for the second attempt. When exactly that many remain, the
    // first attempt has been used up and its failure screen is about to appear.
    const std::size_t firstRound = drum->replies.size() - second;
    // The keys are typed only at these two points, because a waiting transfer reads the keyboard
    // too and would take a key queued earlier.
    drum->afterExchange = [&, firstRound, yes] {
      if (drum->replies.size() == firstRound) {
        keys.Type(" ");             // the failure
        keys.Type(yes ? "y" : "n"); // the retry question
      } else if (drum->replies.empty()) {
        keys.Type(" "); // the closing notice
      }
    };
    FlowOutcome outcome = FlowOutcomeOf(-1);
    const std::string left = Run(5, 0, 1, &outcome);
    if (yes) {
      EXPECT_EQ(left, "");
      EXPECT_EQ(outcome, FlowOutcome::Done);
      // Four directory blocks from the first attempt plus the complete bank from the second, which
      // starts again at block 0.
      EXPECT_EQ(drum->Blocks().size(), static_cast<std::size_t>(4 + blocks));
    } else {
      EXPECT_EQ(outcome, FlowOutcome::Cancelled);
      EXPECT_EQ(drum->Blocks().size(), 4u);
    }
    drum->afterExchange = nullptr;
    // After the answer "n" the replies for the second attempt were never fetched, so they are
    // thrown away here.
    drum->replies.clear();
    list = PopEventObject(ctx, list, &depth);
  }
}

TEST_F(ItemsUploadSp12Test, TheRetryQuestionNamesTheBankWithItsArticle) {
  SoundFile();
  drum->Then(sp12sim::Ready()).Load(0, 4).Then(sp12sim::EndMessage());
  // One key dismisses the failure. The retry question then finds none, so its text is what Run
  // returns.
  drum->afterExchange = [&] {
    if (drum->replies.empty()) keys.Type(" ");
  };
  const std::string question = Run(5, 0, 1);
  EXPECT_NE(question.find("Do you want to retry uploading a SP-12 bank via MIDI from"), std::string::npos)
      << question;
  EXPECT_NE(question.find("UP.SP1 ?"), std::string::npos) << question;
  EXPECT_NE(question.find("Press [Y]es to retry or any other key to cancel."), std::string::npos) << question;
}

TEST_F(ItemsUploadSp12Test, ASingleSoundPickedOnTheDrumMachineAsksForMoreNamingIt) {
  struct Case {
    std::string stored;
    std::string line;
  };
  // The sound with index 1 appears as "Bass 2", counted from 1. A name stored in the file follows
  // in parentheses; without one the parentheses are dropped as well.
  for (const Case& c : {Case{"", "QORV has uploaded sound Bass 2 to the SP-12."},
                        Case{"KICK", "QORV has uploaded sound Bass 2 (KICK) to the SP-12."}}) {
    SoundFile(c.stored);
    // Sound 1 lies at pages 9..15 of the data.
    drum->Then(sp12sim::Ready()).Load(0, 4).Load(9, 7).Then(sp12sim::EndMessage());
    const std::string question = Run(5, 1, 1);
    EXPECT_NE(question.find(c.line), std::string::npos) << question;
    EXPECT_NE(question.find("Do you want to upload more SP-12 sounds via MIDI from file"), std::string::npos)
        << question;
    EXPECT_NE(question.find("Press [Y]es to load more sounds or any other key to cancel."), std::string::npos)
        << question;
    EXPECT_EQ(depth, 1); // the item list's screens are gone
    list = PopEventObject(ctx, list, &depth);
  }
}

} // namespace
} // namespace qorv
