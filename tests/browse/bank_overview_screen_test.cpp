/*
 * Checks RunBankOverviewScreen, which takes the selected source of a list screen, finds its banks
 * and pushes a screen that lists them. For disks in a drive it first runs a drive check, reached
 * through the service registry; the fixture puts two recording functions there, which answer from
 * the shared Script and note what they were asked. Images skip that check. Source pushes the
 * starting screen on the root, Run makes the call, and the tests then look at the new screen, the
 * outcome, the stack depth and the console text.
 */
#include "browse/bank_overview_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "samplers/emax/bank_parameters.h"
#include "catalogue/emax/emax_floppy_layout.h"
#include "records/bank_record.h"
#include "base/service_registry.h"
#include "browse/drive_check_calls.h"
#include "browse/bank_details.h"
#include "browse/disk_details.h"
#include "browse/drive_check.h"
#include "browse/drive_list.h"
#include "browse/drive_open.h"
#include "browse/item_details.h"
#include "browse/preset_details.h"
#include "browse/voice_details.h"
#include "filesys/drive_info.h"
#include "filesys/filesys_fixture.h"
#include "filesys/hard_disk_image.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "screen/event_object.h"
#include "screen/progress.h"
#include "samplers/emu3/emu3_bank_builder.h"
#include "catalogue/sampler_type_names.h"

namespace qorv {
namespace {

// What the drive check double answers, and what it was asked.
struct DriveCheckScript {
  int status = 1;
  int accepted = 1;
  int changed = 0;
  int calls = 0;
  // This value and the two after it mean that no check has been asked for yet.
  int updateMode = -1;
  char letter = 0;
  ImageType imageType = kImageTypeLeftUnset;
  std::vector<std::string> recordings; // "level enable kind"
};
// The doubles are plain function pointers and cannot reach a fixture, so they share this one
// static object. It outlives a single test, which is why SetUp resets it.
DriveCheckScript& Script() {
  static DriveCheckScript s;
  return s;
}

// Notes the mode, letter and image type, then fills in the scripted answers. It returns the
// current screen unchanged, so the stack stays as it was whatever the status.
EventObject* CheckDrive(CallContext&, EventObject* current, int*, EventObject*, int updateMode, DriveState* state,
                        const ProgressPart&, ResultRecord*, int*, int* status) {
  DriveCheckScript& s = Script();
  ++s.calls;
  s.updateMode = updateMode;
  s.letter = state->driveLetter;
  s.imageType = state->imageType;
  state->driveAccepted = s.accepted;
  state->driveChanged = s.changed;
  *status = s.status;
  return current;
}

// Keeps each call as one string, so that a test can compare the order and the arguments of all
// calls at once.
int RecordOutcome(CallContext&, EventObject*, int level, int enable, int kind) {
  Script().recordings.push_back(std::to_string(level) + " " + std::to_string(enable) + " " + std::to_string(kind));
  return 1;
}

class BankOverviewScreenTest : public testing::FilesysTest {
protected:
  void SetUp() override {
    FilesysTest::SetUp();
    plat::testing::ThrowOnExit(true);
    Script() = DriveCheckScript{};
    // The overview reaches the recording drive check through the context.
    DriveCheckCalls checks = RealDriveCheckCalls();
    // Only these two entries are replaced; the remaining calls stay the real ones.
    checks.OpenDriveDevice = &CheckDrive;
    checks.UpdateOverviewReturnRequest = &RecordOutcome;
    services.Put(checks);
    ctx.services = &services;
    // The root brings the depth to 1, so a source screen stands at 2 and a bank list at 3.
    root = PushEventObject(ctx, nullptr, &depth, kMainMenuType);
  }
  // Frees the root together with the screens below it, so a test may leave its source and list in
  // place.
  void TearDown() override {
    FreeEventObjectChain(ctx, root);
    FilesysTest::TearDown();
  }
  // Builds the data of a bank without content for the sampler given: 1 is an Emax II, 0 an Emax I.
  // The block is 28 * 1024 bytes, the size the image entries state too.
  std::vector<std::uint8_t> EmptyBank(int samplerCode) {
    std::vector<std::uint8_t> block(28672, 0);
    (void)BuildEmptyBankData(ctx, samplerCode, block);
    return block;
  }
  // An Emax II hard-disk image with two banks.
  LocationRecord HardDiskImage() {
    testing::HardDiskImageBuilder b;
    // The software entry takes cluster 1 and is not a bank, so this image of three entries must
    // give two lines.
    b.AddEntry(120, "EMAX2 Software", {1}, 1000);
    b.AddEntry(3, "Strings", {2}, 28672);
    b.AddEntry(5, "Piano", {3}, 28672);
    std::vector<std::uint8_t> image = b.Build();
    for (const int cluster : {2, 3}) {
      const std::vector<std::uint8_t> bank = EmptyBank(1);
      // Clusters count from 1: cluster 2 begins one cluster size after the start of the data,
      // hence cluster - 1.
      std::copy(bank.begin(), bank.end(), image.begin() + b.DataStart() + (cluster - 1) * b.ClusterSize());
    }
    WriteBytes("hd.img", image);
    return FileLocation("hd.img", kImageTypeEmaxIIHardDiskImage);
  }
  // A list screen of the type with one line per location, the first
  // `selected` selected.
  EventObject* Source(int type, const LocationList& locations, int selected = 1) {
    // Pushes on the root each time, so an earlier source has to be popped before the next one is
    // made.
    EventObject* s = PushEventObject(ctx, root, &depth, type);
    s->lines.clear();
    for (std::size_t i = 0; i < locations.size(); ++i) {
      ScreenLine line = NewScreenLine();
      line.number = line.lineNumber = static_cast<int>(i) + 1;
      line.selected = static_cast<int>(i) < selected ? 1 : 0;
      s->lines.push_back(line);
    }
    // The two counters are kept beside the lines and have to agree with them.
    s->lineCount = static_cast<int>(locations.size());
    s->selectedCount = selected;
    s->source.locations.Set(locations);
    return s;
  }
  bool Shows(const std::string& text) const {
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  // With showNow at 0 the list is built and returned without waiting for keys; with 1 it is also
  // shown and run until the user leaves it.
  EventObject* Run(EventObject* current, SamplerType samplerType = kSamplerNone, int showNow = 0) {
    return RunBankOverviewScreen(ctx, current, &depth, {.samplerType = samplerType, .showNow = showNow}, &status,
                                 &recorded);
  }

  ServiceRegistry services;
  plat::testing::VirtualConsole console{80, 25};
  plat::testing::ScriptedKeys keys;
  EventObject* root = nullptr;
  int depth = 0;
  // Starts at -1, which no test expects, so a call that leaves the outcome unset is noticed.
  FlowOutcome status = FlowOutcomeOf(-1);
  int recorded = -1;
};

TEST_F(BankOverviewScreenTest, AHardDiskImageIsListedWithoutADriveCheck) {
  EventObject* source = Source(219, {HardDiskImage()});
  EventObject* list = Run(source);
  EXPECT_EQ(status, FlowOutcome::Done);
  ASSERT_NE(list, source);
  EXPECT_EQ(list->parent, source);
  EXPECT_EQ(list->type, 223);
  EXPECT_EQ(Script().calls, 0);
  EXPECT_TRUE(Script().recordings.empty());
  ASSERT_EQ(list->lineCount, 2);
  // With several banks none is selected in advance; a single bank, as on the floppy below, is.
  EXPECT_EQ(list->selectedCount, 0);
  EXPECT_EQ(list->lines[0].selected, 0);
  ASSERT_TRUE(list->source.banks);
  EXPECT_EQ(list->source.banks->size(), 2u);
  ASSERT_TRUE(list->source.locations);
  // The list takes over the location of its source, so later steps can still find the image.
  EXPECT_EQ((*list->source.locations)[0].fullPath, (*source->source.locations)[0].fullPath);
  // The bank data goes into the screen buffer for the floppy disk but not for this image.
  EXPECT_TRUE(list->buffer.empty());
  EXPECT_EQ(depth, 3);
}

TEST_F(BankOverviewScreenTest, TheBanksOfAnEmaxFloppyChooseItsList) {
  // Both rounds use the same floppy image type. What differs is the sampler code in the bank data,
  // and that alone decides between list 221 for an Emax II and 75 for an Emax I.
  for (const int code : {1, 0}) {
    Script() = DriveCheckScript{};
    // An Emax floppy disk in drive A: with its bank at the parameter area.
    std::vector<std::uint8_t> disk(819200, 0);
    const std::vector<std::uint8_t> bank = EmptyBank(code);
    // The layout's start of the parameter area is used as a byte offset into the raw disk.
    std::copy(bank.begin(), bank.end(), disk.begin() + kEmaxFloppyLayout.bankParameters.first);
    // The drive list's device record need not say floppy: the image type does.
    const LocationRecord floppy = MapRawDisk('A', disk, 512, kImageTypeEmaxFloppyDisk);
    EventObject* source = Source(70, {floppy});
    EventObject* list = Run(source);
    ASSERT_EQ(status, FlowOutcome::Done) << code;
    EXPECT_EQ(list->type, code == 1 ? 221 : 75);
    ASSERT_EQ(list->lineCount, 1);
    EXPECT_EQ(list->lines[0].ownerType, list->type);
    EXPECT_EQ(list->lines[0].selected, 1);
    EXPECT_EQ(list->selectedCount, 1);
    // The buffer has a fixed size of its own, so only its first 28672 bytes are compared with the
    // bank.
    ASSERT_EQ(list->buffer.size(), kScreenBufferSize);
    EXPECT_TRUE(std::equal(bank.begin(), bank.end(), list->buffer.begin())); // read from the drive
    EXPECT_EQ(Script().calls, 1);
    EXPECT_EQ(Script().updateMode, 5);
    EXPECT_EQ(Script().letter, 'A');
    EXPECT_EQ(Script().imageType, kImageTypeEmaxFloppyDisk);
    // The first number is the status the check returned, here 1 for success; the next test gets 0
    // and 2 in the same place.
    EXPECT_EQ(Script().recordings, std::vector<std::string>{"1 0 2"});
    // The list is a child of the source, so it is popped first. This brings the depth back to 1
    // for the second round.
    PopEventObject(ctx, list, &depth);
    PopEventObject(ctx, source, &depth);
  }
}

TEST_F(BankOverviewScreenTest, ADriveCheckWithoutSuccessEndsTheOverview) {
  // Both values differ from the success value 1, and each has to come back unchanged as the
  // outcome.
  for (const int checked : {0, 2}) {
    Script() = DriveCheckScript{};
    Script().status = checked;
    LocationRecord disk = FileLocation("D", kImageTypeEmaxIIHardDisk);
    disk.device.path = "\\\\.\\D:";
    disk.device.driveClass = 2;
    EventObject* source = Source(217, {disk});
    // A key is set beforehand so that the check for 0 shows it was cleared and not merely empty
    // from the start.
    source->key = 'C';
    EXPECT_EQ(Run(source), source);
    EXPECT_EQ(status, FlowOutcomeOf(checked));
    EXPECT_EQ(source->key, 0);
    EXPECT_EQ(source->child, nullptr);
    // The result is recorded even when the check did not succeed.
    EXPECT_EQ(Script().recordings, std::vector<std::string>{std::to_string(checked) + " 0 2"});
    PopEventObject(ctx, source, &depth);
  }
}

TEST_F(BankOverviewScreenTest, TwoSelectedSourcesAreRefused) {
  const LocationRecord image = HardDiskImage();
  // The same valid image is used twice, so nothing but the number of selected lines can cause the
  // refusal.
  EventObject* source = Source(219, {image, image}, 2);
  source->key = 'V';
  keys.Type("x");
  EXPECT_EQ(Run(source), source);
  EXPECT_EQ(status, FlowOutcome::Failed);
  EXPECT_EQ(source->key, 0);
  EXPECT_EQ(source->child, nullptr);
  EXPECT_TRUE(Shows("More than 1")) << console.Dump();
}

TEST_F(BankOverviewScreenTest, RunAtOnceAndLeftWithEscape) {
  EventObject* source = Source(219, {HardDiskImage()});
  // This is the Escape character. It is queued first, as the list reads keys as soon as it is
  // shown.
  keys.Type("\x1b");
  EXPECT_EQ(Run(source, kSamplerNone, 1), source);
  EXPECT_EQ(status, FlowOutcome::Cancelled);
  EXPECT_EQ(source->child, nullptr);
  // Back at the depth of the source: the list was pushed, shown and popped again within the call.
  // Its title is still on the console, which proves that it was shown.
  EXPECT_EQ(depth, 2);
  EXPECT_TRUE(Shows("HARD DISK IMAGE BANK")) << console.Dump();
}

TEST_F(BankOverviewScreenTest, FailuresThatEndTheProgram) {
  struct Case {
    ImageType imageType;
    // Empties the locations while the line stays selected, so that the line has no location to go
    // with it.
    bool outOfStep;
    const char* text;
  };
  const Case cases[] = {
      {kImageTypeEmaxIBank, false, "Image type 1 not supported for bank overviews."},
      {kImageTypeEmaxIIHardDiskImage, true, "Inconsistency error. No location found for the selected line."},
  };
  for (const Case& c : cases) {
    // No x.img is written: both cases are expected to stop before the content of an image matters.
    EventObject* source = Source(73, {FileLocation("x.img", c.imageType)});
    if (c.outOfStep) source->source.locations->clear();
    keys.Type("x");
    EXPECT_THROW(Run(source), plat::ProcessExit) << c.imageType;
    EXPECT_TRUE(Shows(c.text)) << console.Dump();
    FreeEventObjectChain(ctx, source);
    // The exception left the call without the usual unwinding. The source chain is freed by hand,
    // so the root must forget it, or TearDown would free it a second time. The depth is set back
    // to 1 because FreeEventObjectChain is not given it.
    root->child = nullptr;
    depth = 1;
  }
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

TEST_F(BankOverviewScreenTest, BanksOfAnEmulatorIiiImageAreListedWithTheirCheckStates) {
  testing::HardDiskImageBuilder b;
  b.signature = "EMU3";
  b.AddEntry(3, "Strings", {5}, 20000);
  b.AddEntry(4, "Brass", {6}, 30000);
  std::vector<std::uint8_t> image = b.Build();
  const std::vector<std::uint8_t> bank = testing::EiiiBankBuilder{}.Build();
  // An offset of five cluster sizes is cluster 6, so the valid bank belongs to Brass. Cluster 5,
  // where Strings points, holds no bank data, and that entry must be listed as invalid.
  std::copy(bank.begin(), bank.end(), image.begin() + b.DataStart() + 5 * b.ClusterSize());
  WriteBytes("e3.img", image);
  EventObject* source = Source(27, {FileLocation("e3.img", kImageTypeEmuIIIHardDiskImage)});
  source->key = 'V';
  EventObject* list = Run(source, kSamplerEmulatorIII);
  EXPECT_EQ(status, FlowOutcome::Done);
  ASSERT_NE(list, source);
  ASSERT_EQ(list->lineCount, 2);
  EXPECT_NE(list->lines[0].text.find("invalid bank"), std::string::npos) << list->lines[0].text;
  EXPECT_NE(list->lines[1].text.find("Brass"), std::string::npos) << list->lines[1].text;
  ASSERT_TRUE(list->source.banks);
  // The invalid bank keeps its record, so lines and banks stay matched by index.
  EXPECT_EQ((*list->source.banks)[0].status, 1) << "no family text";
  EXPECT_EQ((*list->source.banks)[1].status, kStatusValid);
  EXPECT_EQ((*list->source.banks)[1].samplerCode, 3);
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

// A disk type that several samplers share is named for their family while its
// banks are looked for (the disk may be any member's); a type of one sampler
// by that sampler.
TEST_F(BankOverviewScreenTest, TheSearchNamesTheFamilyOfASharedDiskType) {
  std::vector<std::uint8_t> disk(819200, 0);
  const std::vector<std::uint8_t> bank = EmptyBank(1);
  std::copy(bank.begin(), bank.end(), disk.begin() + kEmaxFloppyLayout.bankParameters.first);
  testing::HardDiskImageBuilder b;
  b.signature = "EMU3";
  b.AddEntry(3, "Strings", {5}, 20000);
  std::vector<std::uint8_t> image = b.Build();
  const std::vector<std::uint8_t> e3 = testing::EiiiBankBuilder{}.Build();
  std::copy(e3.begin(), e3.end(), image.begin() + b.DataStart() + 5 * b.ClusterSize());
  WriteBytes("e3.img", image);
  // The first two rows are types shared by several samplers, the Emax floppy and the Emulator III
  // family's hard disk; the last belongs to the Emax II alone and is named for it.
  struct Case {
    LocationRecord location;
    int sourceType;
    SamplerType samplerType;
    const char* line;
  };
  const Case cases[] = {
      {MapRawDisk('A', disk, 512, kImageTypeEmaxFloppyDisk), 70, kSamplerNone,
       "QORV is looking for banks on the EMAX floppy disk"},
      {FileLocation("e3.img", kImageTypeEmuIIIHardDiskImage), 27, kSamplerEmulatorIII,
       "QORV is looking for banks on the EMULATOR-III/X/ESI hard disk image"},
      {HardDiskImage(), 219, kSamplerNone, "QORV is looking for banks on the EMAX-II hard disk image"},
  };
  for (const Case& c : cases) {
    EventObject* source = Source(c.sourceType, {c.location});
    EventObject* list = Run(source, c.samplerType);
    ASSERT_EQ(status, FlowOutcome::Done) << c.line;
    // The progress text stays readable after the search has ended. The size is asserted first
    // because the next lines index into it.
    ASSERT_GE(GetProgressLevel(0).text.size(), 2u);
    EXPECT_EQ(GetProgressLevel(0).text[0], c.line);
    EXPECT_EQ(GetProgressLevel(0).text[1], "This can take a while");
    PopEventObject(ctx, list, &depth);
    PopEventObject(ctx, source, &depth);
  }
}

} // namespace
} // namespace qorv
