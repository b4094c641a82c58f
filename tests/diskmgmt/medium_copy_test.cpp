/*
 * Runs the disk copy and the operating-system copy from end to end against host folders that serve
 * as a drive, with a virtual console and typed-ahead keys, and checks the bytes written, the
 * screens shown and the log files left. A test fills a folder with images, pushes a list screen
 * with selected lines, scripts keys, faults or replaced service calls, and only then starts the
 * run, since nothing can be fed in while it is under way. Service calls are swapped through a
 * registry the call context points to; the doubles are plain functions, so their state sits in
 * globals that a test or its SetUp sets first. The report tests leave the copying out and hand
 * made-up results straight to the report lists. A few table-driven tests check the pure decisions
 * on image types and names.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "base/format.h"
#include "catalogue/emax/emax_floppy_layout.h"
#include "base/service_registry.h"
#include "browse/drive_check.h"
#include "browse/drive_check_calls.h"
#include "catalogue/image_types.h"
#include "diskmgmt/copy_image_write.h"
#include "diskmgmt/copy_item_identification.h"
#include "diskmgmt/copy_process.h"
#include "diskmgmt/copy_report.h"
#include "diskmgmt/copy_report_lists.h"
#include "app/medium_copy_wiring.h"
#include "app/program_wiring.h"
#include "diskmgmt/copy_services.h"
#include "diskmgmt/os_copy_process.h"
#include "diskmgmt/os_copy_report.h"
#include "diskops/file_check.h"
#include "diskops/image_file_writing.h"
#include "filesys/emu2/emu2_fs_reading.h"
#include "filesys/emu2/emu2_os_area.h"
#include "filesys/filesys_fixture.h"
#include "platform/base.h"
#include "platform/config.h"
#include "platform/testing/faults.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "prefs/extension_prefs.h"
#include "prefs/working_folders.h"
#include "samplers/emax/bank_parameters.h"
#include "screen/event_object.h"
#include "settings/preferences.h"
#include "catalogue/sampler_type_names.h"

namespace qorv::testing {
namespace {

// Keeps one dump of the console per key asked for, in order. A screen that is drawn and replaced
// without a key being read leaves no dump, so tests can only look for texts that stood while a key
// was awaited.
class CopyKeys : public plat::testing::ScriptedKeys {
public:
  explicit CopyKeys(plat::testing::VirtualConsole& console) : console_(console) {}
  int ReadKeyByte() override {
    // The dump is taken before the key is handed out, so it shows the screen the key answers and
    // not what the key leads to.
    screens.push_back(console_.Dump());
    return ScriptedKeys::ReadKeyByte();
  }
  std::vector<std::string> screens;

private:
  plat::testing::VirtualConsole& console_;
};

// Turns file content read as a string into bytes that compare with the image vectors. The whole
// range is taken, so zero bytes do not cut it short.
std::vector<std::uint8_t> Bytes(const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); }

// Fixture of the copy runs: a context with real copy services, a folder for each kind of image,
// and one list screen that the test's run starts from.
class MediumCopyTest : public FilesysTest {
protected:
  void SetUp() override {
    FilesysTest::SetUp();
    // Ending the program then arrives as plat::ProcessExit, which the refusal tests catch to read
    // the status; a real exit would take the test run with it.
    plat::testing::ThrowOnExit(true);
    // The copies reach the copy-and-convert engine, or their doubles, through the context.
    services_.Put(RealMediumCopyServices());
    // The context holds the address, so a later Put, or an assignment to services_ as a whole,
    // takes effect without setting this again.
    ctx.services = &services_;
    for (const char* f : {"A", "B", "C", "Logs", "Os"}) ASSERT_TRUE(drive_->MakeHostFolder(f));
    // Both Emax models share one folder per kind of image. A copy whose model is decided by the
    // bank found on the disk therefore still lands where the test looks for it.
    for (ImageType t : {kImageTypeEmaxIFloppyImage, kImageTypeEmaxIIFloppyImage}) SetTypeFolder(ctx, t, 0, drive_->Win("A\\").c_str());
    for (ImageType t : {kImageTypeEmaxIHxcImage, kImageTypeEmaxIIHxcImage}) SetTypeFolder(ctx, t, 0, drive_->Win("B\\").c_str());
    SetTypeFolder(ctx, kImageTypeTemporary, 0, drive_->Win("").c_str());
    SetTypeFolder(ctx, kImageTypeLog, 0, drive_->Win("Logs\\").c_str());
  }
  void TearDown() override {
    // Faults go first, so that one still pending cannot hit the clean-up. Then the deepest child
    // of the list is looked up and the screens are popped from there outwards; the base comes last
    // because popping still needs the context.
    plat::testing::ResetFaults();
    while (list_ != nullptr && list_->child != nullptr) list_ = list_->child;
    while (list_ != nullptr) list_ = PopEventObject(ctx, list_, &depth_);
    FilesysTest::TearDown();
  }
  // A file of the drive by its host name ("A/PIANO.EM1").
  LocationRecord Loc(const std::string& file, ImageType imageType) {
    // The name is what follows the last slash: "A/PIANO.EM1" gives "PIANO.EM1". Without a slash
    // rfind returns npos, npos + 1 wraps to 0, and the whole text is the name.
    LocationRecord l = FileLocation(file, imageType);
    l.name = file.substr(file.rfind('/') + 1);
    return l;
  }
  // Asks the program for the extension, so the file names in the tests follow its table of types
  // and need no change when that table does.
  std::string Extension(ImageType imageType) {
    std::string e;
    EXPECT_TRUE(GetFileExtensions(ctx, imageType, 0, -1, e).ok());
    return e;
  }
  // An 819200-byte Emax floppy image: an empty bank of the sampler code, every
  // other byte numbered by `seed`.
  std::vector<std::uint8_t> EmaxImage(int samplerCode, int seed) {
    std::vector<std::uint8_t> disk(819200);
    // The value moves on by one for each block of 4096 bytes, so a block written to the wrong
    // place shows. With seed 3, byte 0 is 3, byte 1 is 10 and byte 4096 is 4, since 4096 * 7 is a
    // multiple of 256. There are 200 blocks, few enough that no two of them are alike.
    for (std::size_t i = 0; i < disk.size(); ++i) disk[i] = static_cast<std::uint8_t>(i * 7 + i / 4096 + seed);
    std::vector<std::uint8_t> bank(28672, 0);
    EXPECT_TRUE(BuildEmptyBankData(ctx, samplerCode, bank).ok());
    // The bank is laid over the numbered bytes last, so the 28672 bytes from this offset on hold
    // the empty bank and no pattern. The tests use sampler code 0 for an Emax-I bank and 1 for an
    // Emax-II bank.
    std::copy(bank.begin(), bank.end(), disk.begin() + kEmaxFloppyLayout.bankParameters.first);
    return disk;
  }
  // A list screen of the event type over the files, all selected.
  EventObject* List(int eventType, ImageType imageType, const std::vector<std::string>& files) {
    ObjectLists lists;
    LocationList locations;
    for (const std::string& f : files) locations.push_back(Loc(f, imageType));
    lists.locations.Set(locations);
    // Kept in list_ so that TearDown can pop it. A test that calls List again has to pop the
    // earlier list itself, because the pointer is overwritten here.
    list_ = PushEventObject(ctx, nullptr, &depth_, eventType, &lists);
    // Whatever lines the push made are dropped; the run sees just the ones built below.
    list_->lines.clear();
    for (std::size_t i = 0; i < files.size(); ++i) {
      ScreenLine line = NewScreenLine();
      line.number = static_cast<int>(i) + 1;
      line.lineNumber = line.number;
      // Tests of mixed selections change this on one line afterwards, which is enough to make that
      // line count as another image type.
      line.ownerType = eventType;
      line.selected = 1;
      line.text = files[i];
      list_->lines.push_back(line);
    }
    // The counts are separate fields and do not follow the vector, so they are set to match the
    // lines by hand.
    list_->lineCount = static_cast<int>(files.size());
    list_->selectedCount = static_cast<int>(files.size());
    return list_;
  }
  // Searches all dumps taken so far in the test, not just the last. The dumps are not cleared
  // between runs, so a negative answer covers the whole test up to this point.
  bool Seen(const std::string& text) const {
    for (const std::string& s : keys_.screens)
      if (s.find(text) != std::string::npos) return true;
    return false;
  }
  // Serves mostly as the text of a failed check. It is empty when no key has been asked for yet.
  std::string LastScreen() const { return keys_.screens.empty() ? std::string() : keys_.screens.back(); }
  // The order is that of the directory iterator, which is unspecified, so callers look at the
  // count or at a single entry.
  std::vector<std::string> LogFiles() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(drive_->Host("Logs")))
      names.push_back(e.path().filename().string());
    return names;
  }

  // Puts the drive check `open` and its outcome's recording `update` in the context.
  void UseDriveChecks(decltype(DriveCheckCalls::OpenDriveDevice) open,
                      decltype(DriveCheckCalls::UpdateOverviewReturnRequest) update) {
    // Starts from the real calls and replaces two, so the rest of the drive check keeps its normal
    // behaviour. The parameter types are taken from the struct's own members: a changed signature
    // there stops the doubles from compiling.
    DriveCheckCalls checks = RealDriveCheckCalls();
    checks.OpenDriveDevice = open;
    checks.UpdateOverviewReturnRequest = update;
    services_.Put(checks);
  }

  ServiceRegistry services_;
  // Must stand before keys_, which binds a reference to it: members are built in this order and
  // destroyed in reverse.
  plat::testing::VirtualConsole console_{80, 25};
  CopyKeys keys_{console_};
  EventObject* list_ = nullptr;
  // One counter shared by List, the runs and the pops. After a run that has cleaned up behind
  // itself it is back at 1, for the list alone.
  int depth_ = 0;
};

// Copies an Emax-I floppy image to HxC and back, and compares the result with the first image byte
// for byte, so a loss in either direction shows.
TEST_F(MediumCopyTest, AnEmaxIImageGoesToHxcAndBackByteForByte) {
  const std::vector<std::uint8_t> image = EmaxImage(0, 3);
  const std::string name = "A/PIANO." + Extension(kImageTypeEmaxIFloppyImage);
  WriteBytes(name, image);
  // To an HxC image: a free proposal is taken without a screen; ESC leaves the report.
  keys_.Type("\x1b");
  // A start value the tests do not expect, so that Done or Cancelled afterwards must have been
  // written by the run. The other tests do the same.
  FlowOutcome status = FlowOutcomeOf(-1);
  EventObject* after =
      RunCopyProcess(ctx, List(273, kImageTypeEmaxIFloppyImage, {name}), &depth_, kImageTypeEmaxIHxcImage, &status);
  EXPECT_EQ(status, FlowOutcome::Done) << LastScreen();
  // The run has popped its own screens and hands back the list it was started from.
  EXPECT_EQ(after, list_);
  const std::string hfe = "B/PIANO." + Extension(kImageTypeEmaxIHxcImage);
  ASSERT_TRUE(std::filesystem::exists(drive_->Host(hfe))) << LastScreen();
  EXPECT_TRUE(Seen("SUCCESS:")) << LastScreen();
  EXPECT_TRUE(Seen("REPORT: COPY")) << LastScreen();
  // The report file in Logs, its lines ending in CR LF.
  const std::vector<std::string> logs = LogFiles();
  ASSERT_EQ(logs.size(), 1u);
  // Seventeen digits is the length of a time stamp such as 20240101120000000, which the name test
  // further down passes in.
  EXPECT_TRUE(std::regex_match(logs[0], std::regex("QORV[A-Z]+IMAGE2IMAGELOG_[0-9]{17}\\.TXT"))) << logs[0];
  const std::string report = drive_->ReadHostFile("Logs/" + logs[0]);
  EXPECT_EQ(report.substr(0, 4), "  1 ") << report.substr(0, 200);
  EXPECT_NE(report.find("\r\n"), std::string::npos);
  // The notice that names the log file belongs to the screen report only; the file does not speak
  // of itself.
  EXPECT_EQ(report.find("This report has been written to file:"), std::string::npos);

  // Back to a floppy image in another folder.
  for (ImageType t : {kImageTypeEmaxIFloppyImage, kImageTypeEmaxIIFloppyImage}) SetTypeFolder(ctx, t, 0, drive_->Win("C\\").c_str());
  while (list_ != nullptr) list_ = PopEventObject(ctx, list_, &depth_);
  // The first ESC was used up by the first report, so this run needs its own. The target folder
  // was moved to C before it because A already holds PIANO, and the copy would have been given
  // another name there.
  keys_.Type("\x1b");
  (void)RunCopyProcess(ctx, List(282, kImageTypeEmaxIHxcImage, {hfe}), &depth_, kImageTypeEmaxIFloppyImage, &status);
  EXPECT_EQ(status, FlowOutcome::Done) << LastScreen();
  const std::string back = drive_->ReadHostFile("C/PIANO." + Extension(kImageTypeEmaxIFloppyImage));
  // The size is asserted first, so a short or overlong file is told apart from one with wrong
  // bytes.
  ASSERT_EQ(back.size(), 819200u);
  EXPECT_TRUE(Bytes(back) == image) << "the round trip changed the image";
}

// Calls the writing step directly, without a run, once with failing writes and once without.
TEST_F(MediumCopyTest, AFailedWriteLeavesAnExistingTargetAsItWas) {
  const std::string hfe = "B/PIANO." + Extension(kImageTypeEmaxIHxcImage);
  // 1234 bytes of one value make an old target that is easy to tell from an image: a partial
  // overwrite changes the bytes, and a finished replacement changes the size.
  WriteBytes(hfe, std::vector<std::uint8_t>(1234, 0x5A));
  const std::vector<std::uint8_t> image = EmaxImage(0, 1);
  // A count this high keeps the fault in force for the whole call, so a repeated attempt would
  // fail as well. The pattern limits it to the working copy, and the test's own file writes go
  // through.
  plat::testing::FailNextCalls(plat::testing::FaultCall::WriteFile, "*.tmp", 1000, plat::ERROR_DISK_FULL);
  ImageFileWriteRequest w;
  w.writeMode = kWriteImageWhole;
  w.imageLaidSource = 1;
  w.target = Loc(hfe, kImageTypeEmaxIHxcImage);
  w.source = image;
  EXPECT_FALSE(WriteCopyTarget(ctx, w).ok());
  plat::testing::ResetFaults();
  EXPECT_EQ(drive_->ReadHostFile(hfe), std::string(1234, '\x5A'));
  // Without the fault the same write replaces it.
  ASSERT_TRUE(WriteCopyTarget(ctx, w).ok());
  EXPECT_NE(drive_->ReadHostFile(hfe).size(), 1234u);
  // The temporary folder was set to the drive's root in SetUp, so a working copy left over from
  // the failed or the good write would be found here. The iterator does not go into subfolders.
  for (const auto& e : std::filesystem::directory_iterator(drive_->Host("")))
    EXPECT_NE(e.path().extension().string(), ".tmp") << e.path();
}

// The copy is made in a working copy first: whichever of its steps fails,
// the existing target keeps its bytes and the message names the target,
// never the working copy.
TEST_F(MediumCopyTest, AFailedStepOfTheWorkingCopyNamesTheTarget) {
  using plat::testing::FaultCall;
  // One step to break: the nth matching call on a .tmp file, counted from 1. {"second rename",
  // MoveFileExA, 2} lets the first move through and fails the next.
  struct Case {
    const char* what;
    FaultCall call;
    int nth;
  };
  const std::vector<Case> cases = {
      {"first write", FaultCall::WriteFile, 1},   {"a later write", FaultCall::WriteFile, 2},
      {"flush", FaultCall::FlushFileBuffers, 1},  {"close", FaultCall::CloseHandle, 1},
      {"rename", FaultCall::MoveFileExA, 1},      {"second rename", FaultCall::MoveFileExA, 2},
  };
  const std::string hfe = "B/PIANO." + Extension(kImageTypeEmaxIHxcImage);
  const std::vector<std::uint8_t> image = EmaxImage(0, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Written anew for each case. When a fault does not come up, the write succeeds and replaces
    // the target, and the next case would otherwise start from that.
    WriteBytes(hfe, std::vector<std::uint8_t>(1234, 0x5A));
    plat::testing::FailNthCall(c.call, "*.tmp", c.nth, plat::ERROR_DISK_FULL);
    ImageFileWriteRequest w;
    w.writeMode = kWriteImageWhole;
    w.imageLaidSource = 1;
    w.target = Loc(hfe, kImageTypeEmaxIHxcImage);
    w.source = image;
    const ResultRecord r = WriteCopyTarget(ctx, w);
    // Has to be read before the reset, which drops the faults and would make every case look as if
    // its fault had fired.
    const bool fired = plat::testing::PendingFaults() == 0;
    plat::testing::ResetFaults();
    if (!fired) continue; // the step is not on this write's way
    EXPECT_FALSE(r.ok());
    // Both halves are needed: the message has to hold the name the user knows and must not hold
    // that of the working copy.
    EXPECT_NE(r.text.find("PIANO." + Extension(kImageTypeEmaxIHxcImage)), std::string::npos) << r.text;
    EXPECT_EQ(r.text.find(".tmp"), std::string::npos) << r.text;
    EXPECT_EQ(drive_->ReadHostFile(hfe), std::string(1234, '\x5A'));
  }
}

// The same fault as above, but met inside a full run, to see how it reaches the result screen and
// the report.
TEST_F(MediumCopyTest, AFailedWriteIsReportedWithItsError) {
  const std::string name = "A/PIANO." + Extension(kImageTypeEmaxIFloppyImage);
  WriteBytes(name, EmaxImage(0, 1));
  plat::testing::FailNextCalls(plat::testing::FaultCall::WriteFile, "*.tmp", 1000, plat::ERROR_DISK_FULL);
  keys_.Type(" \x1b"); // the result screen, then the report
  FlowOutcome status = FlowOutcomeOf(-1);
  (void)RunCopyProcess(ctx, List(273, kImageTypeEmaxIFloppyImage, {name}), &depth_, kImageTypeEmaxIHxcImage, &status);
  plat::testing::ResetFaults();
  // A failed item does not change the outcome of the run. It went through its selection, and the
  // failure is told in the report.
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_TRUE(Seen("FAILED: ")) << LastScreen();
  EXPECT_TRUE(Seen("[Error ")) << LastScreen();
  EXPECT_TRUE(Seen("1 copy attempt has failed")) << LastScreen();
  EXPECT_FALSE(std::filesystem::exists(drive_->Host("B/PIANO." + Extension(kImageTypeEmaxIHxcImage))));
}

// An Emax-I image cannot become an Emax-II HxC image, and asking for it ends the program instead
// of failing one item.
TEST_F(MediumCopyTest, AnIncompatiblePairEndsTheProgram) {
  const std::string name = "A/PIANO." + Extension(kImageTypeEmaxIFloppyImage);
  WriteBytes(name, EmaxImage(0, 1));
  // The message screen waits for a key. Reading it is also what makes CopyKeys keep the screen
  // that is checked at the end.
  keys_.Type(" ");
  FlowOutcome status = FlowOutcomeOf(-1);
  try {
    (void)RunCopyProcess(ctx, List(273, kImageTypeEmaxIFloppyImage, {name}), &depth_, kImageTypeEmaxIIHxcImage,
                         &status);
    // Reached only when the run returns normally. Without it the test would pass although nothing
    // was refused.
    ADD_FAILURE() << "the program went on";
  } catch (const plat::ProcessExit& e) {
    EXPECT_EQ(e.status, 99);
  }
  // The two numbers are the source and target type: 42 is the Emax-I floppy image and 47 the
  // Emax-II HxC image, the same values the item test below expects for them.
  EXPECT_TRUE(Seen("Reasoncode is 42/47")) << LastScreen();
}

TEST_F(MediumCopyTest, SelectedLinesOfTwoImageTypesAreRefused) {
  const std::string a = "A/ONE." + Extension(kImageTypeEmaxIFloppyImage);
  const std::string b = "A/TWO." + Extension(kImageTypeEmaxIFloppyImage);
  WriteBytes(a, EmaxImage(0, 1));
  WriteBytes(b, EmaxImage(0, 2));
  EventObject* list = List(273, kImageTypeEmaxIFloppyImage, {a, b});
  // Both files really are Emax-I images; just the owner type of the second line differs. The
  // refusal thus comes from the lines of the list and not from the files.
  list->lines[1].ownerType = 274;
  keys_.Type(" ");
  FlowOutcome status = FlowOutcomeOf(-1);
  try {
    (void)RunCopyProcess(ctx, list, &depth_, kImageTypeEmaxIHxcImage, &status);
    ADD_FAILURE() << "the program went on";
  } catch (const plat::ProcessExit& e) {
    EXPECT_EQ(e.status, 99);
  }
  EXPECT_TRUE(Seen("QORV does not allow copying a mix of different image types.")) << LastScreen();
}

// Checks for one disk at a time what the bank found on it decides: the type of the file written,
// the sampler, and the wording of the report line.
TEST_F(MediumCopyTest, ItemsAreNamedByWhatTheFloppyHolds) {
  struct Case {
    int samplerCode;
    ImageType target;
    int written;
  };
  // Each case gives the sampler code of the bank, the chosen target and the type expected. {1,
  // Emax-I floppy image, 43} is an Emax-II bank sent to an Emax-I image: the copy becomes an
  // Emax-II image, number 43. With a floppy disk as target there is nothing to switch, and the
  // type stays 2.
  for (const Case c : {Case{1, kImageTypeEmaxIFloppyImage, 43}, Case{0, kImageTypeEmaxIFloppyImage, 42}, Case{1, kImageTypeEmaxIHxcImage, 47}, Case{0, kImageTypeEmaxFloppyDisk, 2}}) {
    CopyItemRequest q;
    q.sourceImageType = kImageTypeEmaxFloppyDisk;
    // Set to Emax-I in all cases, also where the bank is Emax-II, so the model reported afterwards
    // can only come from the image.
    q.sourceSamplerType = kSamplerEmaxI;
    q.targetImageType = c.target;
    q.source = FileLocation("X", kImageTypeEmaxFloppyDisk);
    const std::vector<std::uint8_t> image = EmaxImage(c.samplerCode, 0);
    q.image = image;
    q.sourceNoun = "EMAX floppy disk";
    q.sourceMediumWord = "disk";
    q.sourceSamplerName = "EMAX";
    q.targetLabelPlain = "floppy disk image";
    // The source kind is part of the request and has to be filled before the item is identified.
    ASSERT_TRUE(GetCopySourceKind(ctx, kImageTypeEmaxFloppyDisk, q.kind).ok());
    CopyItemIdentity id;
    // Fresh for each case, so nothing remembered from one disk reaches the next.
    CopySamplerTracking tracking;
    int st = 0;
    const ResultRecord r = IdentifyCopyItem(ctx, q, id, tracking, &st);
    ASSERT_TRUE(r.ok()) << r.text;
    EXPECT_EQ(st, 1);
    EXPECT_EQ(id.contentState, 1) << c.samplerCode;
    EXPECT_EQ(id.itemTargetImageType, c.written) << c.samplerCode << " " << c.target;
    EXPECT_EQ(id.itemSamplerType, c.samplerCode);
    if (c.samplerCode == 1) {
      // rfind with position 0 matches at the start only, so this asks whether the suffix begins
      // with "_". An Emax-II bank is told as one disk of a bank, an Emax-I bank as the whole
      // content of its disk.
      EXPECT_EQ(id.nameSuffix.rfind("_", 0), 0u) << id.nameSuffix;
      EXPECT_EQ(id.contentLine, Format("(this is disk %s of bank %s)", id.nameSuffix.c_str(), id.itemName.c_str()));
    } else {
      EXPECT_EQ(id.contentLine, Format("(this disk contains bank %s)", id.itemName.c_str()));
    }
  }
  // Content that is no bank is copied all the same and told as such.
  CopyItemRequest q;
  q.sourceImageType = kImageTypeEmaxFloppyDisk;
  q.sourceSamplerType = kSamplerEmaxI;
  q.targetImageType = kImageTypeEmaxIFloppyImage;
  q.source = FileLocation("X", kImageTypeEmaxFloppyDisk);
  // 0xFF throughout leaves no bank to be found. The call still succeeds, because copying such a
  // disk is allowed; only the content state and the line in the report tell the difference.
  const std::vector<std::uint8_t> noise(819200, 0xFF);
  q.image = noise;
  q.sourceMediumWord = "disk";
  q.sourceSamplerName = "EMAX";
  ASSERT_TRUE(GetCopySourceKind(ctx, kImageTypeEmaxFloppyDisk, q.kind).ok());
  CopyItemIdentity id;
  CopySamplerTracking tracking;
  int st = 0;
  ASSERT_TRUE(IdentifyCopyItem(ctx, q, id, tracking, &st).ok());
  EXPECT_EQ(id.contentState, 0);
  EXPECT_EQ(id.contentLine, "(note however that this disk does not contain a valid EMAX bank)");
}

TEST(MediumCopyPairs, FollowTheTableOfCopies) {
  struct Case {
    ImageType source;
    ImageType target;
    int allowed;
  };
  // A floppy disk may hold a bank of either Emax model, so it pairs with the Emax-II image, while
  // an Emax-I image does not pair with an Emax-II one. A type may also be copied to itself, as the
  // last entry shows.
  const Case cases[] = {{kImageTypeEmaxIFloppyImage, kImageTypeEmaxIHxcImage, 1}, {kImageTypeEmaxIFloppyImage, kImageTypeEmaxIIHxcImage, 0}, {kImageTypeEmaxFloppyDisk, kImageTypeEmaxIIFloppyImage, 1}, {kImageTypeEmaxIIFloppyImage, kImageTypeEmaxIHxcImage, 0}, {kImageTypeAkaiFloppyDisk, kImageTypeAkaiHxcImage, 1}, {kImageTypeAkaiFloppyImage, kImageTypeEmuIHxcImage, 0},
                        {kImageTypeEmuIIIOsFloppyDisk, kImageTypeEmuIIIOsHxcImage, 1}, {kImageTypeEmuIIIOsHxcImage, kImageTypeEmuIIIOsFloppyDisk, 1}, {kImageTypeEmuIFloppyImage, kImageTypeEmuIHxcImage, 1}, {kImageTypeEmuIIFloppyImage, kImageTypeEmuIFloppyImage, 0}, {kImageTypeEmuIIHxcImage, kImageTypeEmuIIHxcImage, 1}};
  for (const Case& c : cases) EXPECT_EQ(IsAllowedMediumCopyPair(c.source, c.target), c.allowed) << c.source << "/" << c.target;
}

// Fixture of the report tests: opens the screen and file lists, adds the header and leaves the
// entries and totals to each test, so no image is needed.
class CopyReportTest : public FilesysTest {
protected:
  void SetUp() override {
    FilesysTest::SetUp();
    ASSERT_TRUE(drive_->MakeHostFolder("Logs"));
    SetTypeFolder(ctx, kImageTypeLog, 0, drive_->Win("Logs\\").c_str());
    texts.sourceNoun = "Emax-I floppy disk image file";
    texts.sourceLabel = "Emax-I floppy disk image";
    texts.sourceSamplerName = "EMAX-I";
    texts.sourceSamplerFilePart = "EMAXI";
    texts.targetKindName = "HxC floppy image";
    texts.targetLabelPlain = "HxC floppy image";
    texts.sourceKind = 1;
    texts.targetKind = 19;
    // One digit, which is why the entries below read "File #1"; runs over ten files show "#01".
    texts.numberWidth = 1;
    OpenCopyReportLists(ctx, lists, 0);
    // The header puts six lines into each list, so the first entry of a test stands at index 6.
    AddCopyReportHeader(lists);
  }
  void TearDown() override {
    // Comes before the base's TearDown because closing the lists still uses the context.
    CloseCopyReportLists(ctx, lists);
    FilesysTest::TearDown();
  }
  // Copies the texts as they are now. A list that grows later needs a new call.
  std::vector<std::string> Texts(EventObject* list) {
    std::vector<std::string> out;
    for (const ScreenLine& l : list->lines) out.push_back(l.text);
    return out;
  }
  CopyReportLists lists;
  CopyReportTexts texts;
};

TEST_F(CopyReportTest, SummaryCountsFailuresAndItemsNotProcessed) {
  CopyReportSummary s;
  s.failures = 2;
  s.expected = 3;
  // Completing the report writes the totals over the lines at the top that the header put there,
  // which is why they are looked for at index 0 and 1. Of 3 expected items 2 failed and none
  // succeeded, so 3 - 2 = 1 was not processed.
  CompleteCopyReport(ctx, lists, texts, s);
  const std::vector<std::string> screen = Texts(lists.screen);
  // The sampler form is too long for the line: the label form stands there.
  EXPECT_EQ(screen[0].rfind("  No Emax-I floppy disk image has been copied to a", 0), 0u) << screen[0];
  // One less than a row of 80 columns. The line of dashes has the same width: 2 blanks and 77
  // dashes.
  EXPECT_LE(screen[0].size(), 79u);
  EXPECT_EQ(screen[1], "  2 copy attempts have failed, 1 item was not processed");
  // The screen report ends with the dashes and a blank.
  EXPECT_EQ(screen.back(), "   ");
  EXPECT_EQ(screen[screen.size() - 2], "  " + std::string(77, '-'));
  EXPECT_EQ(Texts(lists.file)[1], screen[1]);
}

// The same entry goes into both lists at once, folded for the screen and unfolded for the file.
TEST_F(CopyReportTest, ALongErrorIsWrappedOnScreenAndWholeInTheFile) {
  CopyReportEntry e;
  e.status = 3;
  e.sourceFullName = "T:\\A\\PIANO.EM1";
  // 138 characters, so that with "[Error 1997: " (13) and "]" (1) the text is 152 long. Folded at
  // 70 that makes 70 + 70 + 12: three lines on screen, the last one short.
  e.failure = MakeResult(1997, 'E', std::string(150 - 12, 'x'));
  AddCopyReportEntry(ctx, lists, texts, e);
  const std::vector<std::string> screen = Texts(lists.screen), file = Texts(lists.file);
  // Six header lines, then one for the failed file and three for the folded error.
  ASSERT_EQ(screen.size(), 6u + 4u);
  EXPECT_EQ(screen[6], "    FAILED:  File #1: T:\\A\\PIANO.EM1");
  EXPECT_EQ(screen[7].find("      [Error 1997: "), 0u) << screen[7];
  EXPECT_GE(screen[8].size(), 2u + 4u + 70u);
  EXPECT_EQ(screen[9].back(), ']');
  // Two blanks, four more of indent and the 12 characters left over. A fold at the blanks of the
  // message would leave more than that here.
  EXPECT_LE(screen[9].size(), 2u + 4u + 12u);
  ASSERT_EQ(file.size(), 6u + 2u);
  EXPECT_EQ(file[7], "      [Error 1997: " + std::string(138, 'x') + "]");
}

// Writes a finished report out and compares the file with the list it was made from, line by line.
TEST_F(CopyReportTest, TheFileHoldsTheFileReportWithCrLf) {
  Prefs().FullCopyReport = 1;
  CopyReportSummary s;
  s.successes = 1;
  CompleteCopyReport(ctx, lists, texts, s);
  ASSERT_EQ(WriteCopyReportFile(ctx, lists, texts), 1);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(drive_->Host("Logs")))
    names.push_back(e.path().filename().string());
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(std::regex_match(names[0], std::regex("QORVEMAXIIMAGE2IMAGELOG_[0-9]{17}\\.TXT"))) << names[0];
  const std::string text = drive_->ReadHostFile("Logs/" + names[0]);
  EXPECT_EQ(text.substr(0, 2), "  ");
  EXPECT_EQ(text.substr(0, 4), "  1 ");
  EXPECT_NE(text.find("OVERVIEW OF COPY RESULTS:\r\n"), std::string::npos);
  // Every line of the file report as it stands, blanks included.
  std::string expected;
  // Built after the write from the list itself, so the file must hold those lines, in that order,
  // with nothing before, between or after them.
  for (const std::string& t : Texts(lists.file)) expected += t + "\r\n";
  EXPECT_EQ(text, expected);
  EXPECT_NE(text.find("\r\n   \r\n"), std::string::npos) << text.substr(0, 600);
  // The notice is added to the screen list once the file is written, ahead of the closing lines,
  // which puts it fourth from the end.
  EXPECT_EQ(Texts(lists.screen)[Texts(lists.screen).size() - 4], "  This report has been written to file:");
  // Preference off: no file and no lines naming one.
  Prefs().FullCopyReport = 0;
  // 0 stands for no file written; a failed write further down gives the same answer.
  EXPECT_EQ(WriteCopyReportFile(ctx, lists, texts), 0);
}

// A file name on a medium may hold control bytes: the file report holds
// none but its line ends, each shown as '_' where it stood.
TEST_F(CopyReportTest, NamesWithControlBytesKeepTheirLineInTheFile) {
  Prefs().FullCopyReport = 1;
  CopyReportEntry e;
  e.status = 3;
  // A line feed and an escape byte inside a file name. Left as they are, the first would split the
  // report line in two.
  e.sourceFullName = "T:\\A\\PI\nANO\x1b[2J.EM1";
  e.failure = MakeResult(1997, 'E', "Problem with PI\nANO\a");
  AddCopyReportEntry(ctx, lists, texts, e);
  CopyReportSummary s;
  s.failures = 1;
  CompleteCopyReport(ctx, lists, texts, s);
  ASSERT_EQ(WriteCopyReportFile(ctx, lists, texts), 1);
  std::string text;
  for (const auto& f : std::filesystem::directory_iterator(drive_->Host("Logs")))
    text = drive_->ReadHostFile("Logs/" + f.path().filename().string());
  ASSERT_FALSE(text.empty());
  // The replacement is one for one: the line feed and the escape byte each become "_", and the
  // printable "[2J" after the escape stays.
  EXPECT_NE(text.find("File #1: T:\\A\\PI_ANO_[2J.EM1\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Problem with PI_ANO_]"), std::string::npos) << text;
  std::string rest = text;
  // Takes out the CR LF pairs that end the lines, so that a control byte still found afterwards
  // came from a name or a message.
  for (std::size_t at; (at = rest.find("\r\n")) != std::string::npos;) rest.erase(at, 2);
  // The cast matters where char is signed: a byte of 128 or more would be negative there and would
  // wrongly count as below 32.
  for (const char c : rest) EXPECT_FALSE(static_cast<unsigned char>(c) < 32 || c == 127) << int(c);
}

TEST_F(CopyReportTest, AFailedReportWriteLeavesNoFile) {
  Prefs().FullCopyReport = 1;
  plat::testing::FailNextCalls(plat::testing::FaultCall::WriteFile, drive_->Win("Logs\\*"), 10, plat::ERROR_DISK_FULL);
  // Counted before the call to show that a failed write adds no line that names a file which is
  // not there.
  const std::size_t before = lists.screen->lines.size();
  EXPECT_EQ(WriteCopyReportFile(ctx, lists, texts), 0);
  plat::testing::ResetFaults();
  EXPECT_EQ(lists.screen->lines.size(), before);
  EXPECT_TRUE(std::filesystem::is_empty(drive_->Host("Logs")));
}

// The stamp is passed in and not taken from the clock, so the whole name can be checked.
TEST(OsCopyReportNames, TheOperatingSystemNameIsTrimmedSafeAndUpperCase) {
  CallContext ctx;
  OsCopyReportTexts t;
  t.osName = " my/os ";
  t.targetKind = 1;
  const std::string base = ComposeOsCopyReportBaseName(ctx, t, "20240101120000000");
  // The result becomes a file name, so the blanks around " my/os " and the slash inside it must
  // not survive.
  EXPECT_EQ(base.rfind("QORVOSCOPY2IMAGELOG_MY", 0), 0u) << base;
  EXPECT_EQ(base.find(' '), std::string::npos) << base;
  EXPECT_EQ(base.find('/'), std::string::npos) << base;
  t.targetKind = 3;
  t.osName = "";
  // With no system name the part between the log word and the stamp falls away entirely, and no
  // second underscore is left. Target kind 3 gives DISK where 1 gave IMAGE.
  EXPECT_EQ(ComposeOsCopyReportBaseName(ctx, t, "20240101120000000"), "QORVOSCOPY2DISKLOG_20240101120000000");
}

TEST_F(CopyReportTest, OsReportSummaryAndPaddedFileLines) {
  CopyReportLists os;
  // A second pair of lists beside the fixture's, opened for an operating-system report. The
  // fixture closes only its own, so this test closes these at its end.
  OpenCopyReportLists(ctx, os, 1);
  OsCopyReportTexts t;
  t.osName = "EMAX2";
  t.osFileName = "EMAX2.EOS";
  t.osFullPath = "T:\\Os\\EMAX2.EOS";
  t.noun = "Emax II floppy disk image file";
  t.targetKind = 1;
  AddOsCopyReportHeader(ctx, os, t);
  for (int k = 1; k <= 3; ++k) AddOsCopyReportEntry(ctx, os, t, 1, k, Format("T:\\A\\D%d.EM2", k), ResultRecord{});
  OsCopyReportCounts c;
  // Three of three succeeded, which gives the plural "files" in the summary and no remark on
  // failed or unprocessed items.
  c.succeeded = 3;
  c.expected = 3;
  c.targetReached = 1;
  c.lastTargetPath = "T:\\A\\D3.EM2";
  CompleteOsCopyReport(ctx, os, t, c);
  const std::vector<std::string> file = Texts(os.file);
  EXPECT_EQ(file[5], "  has been copied to 3 Emax II floppy disk image files");
  EXPECT_EQ(file[6], "   ");
  // Lines of this report are padded to 393 characters when they are added. The summary lines,
  // written over them later, keep just their own length.
  EXPECT_EQ(file[0].size(), 393u);
  // The file holds the lines whole: 393 characters, the summary lines as overwritten.
  Prefs().FullCopyReport = 1;
  ASSERT_EQ(WriteOsCopyReportFile(ctx, os, t), 1);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(drive_->Host("Logs")))
    names.push_back(e.path().filename().string());
  ASSERT_EQ(names.size(), 1u);
  std::string expected;
  for (const std::string& line : file) expected += line + "\r\n";
  EXPECT_EQ(drive_->ReadHostFile("Logs/" + names[0]), expected);
  CloseCopyReportLists(ctx, os);
}

} // namespace
} // namespace qorv::testing

namespace qorv::testing {
namespace {

LocationRecord g_osFile;
// Answer of the double below: 1 picks the system, 0 leaves the choice with ESC. SetUp puts it back
// to 1, so a test that wants 0 sets it after SetUp and does not affect the next one.
int g_osAnswer = 1;

// Takes the place of the screen on which the user chooses a system. On 1 it describes the file in
// g_osFile; otherwise it leaves the record untouched. No screen is pushed, so the current one is
// returned.
EventObject* PickOsFile(CallContext&, EventObject* current, int*, ImageType, SamplerType, int, int, OsInfo* os, int* status) {
  if (g_osAnswer == 1) {
    os->name = "EMAX2 OS";
    os->number = 1;
    os->size = 266240;
    os->location = g_osFile;
  }
  *status = g_osAnswer;
  return current;
}

// Adds to the copy fixture an operating-system file on the drive and a choice that picks it
// without a key.
class OsCopyMediumTest : public MediumCopyTest {
protected:
  void SetUp() override {
    MediumCopyTest::SetUp();
    osBytes.resize(266240);
    // Another step and block length than in EmaxImage, so bytes of the system can be told from
    // those of the disk. Byte 0 is 9 and byte 1000 is 34.
    for (std::size_t i = 0; i < osBytes.size(); ++i) osBytes[i] = static_cast<std::uint8_t>(i * 31 + i / 1000 + 9);
    WriteBytes("Os/EMAX2.EOS", osBytes);
    g_osFile = Loc("Os/EMAX2.EOS", kImageTypeEmaxOs);
    g_osAnswer = 1;
    MediumCopyServices calls = RealMediumCopyServices();
    // Only the choice is replaced. Putting the table again takes the place of the one the base
    // SetUp stored.
    calls.SelectTargetOs = &PickOsFile;
    services_.Put(calls);
  }
  std::vector<std::uint8_t> osBytes;
};

// Checks the whole image after the copy: the system lies in its three areas and the other bytes
// are those from before.
TEST_F(OsCopyMediumTest, TheOperatingSystemFillsItsAreasAndNothingElse) {
  const std::string name = "A/SET." + Extension(kImageTypeEmaxIIFloppyImage);
  const std::vector<std::uint8_t> before = EmaxImage(1, 5);
  WriteBytes(name, before);
  // "y" confirms the question before writing, and ESC leaves the report.
  keys_.Type("y\x1b");
  FlowOutcome status = FlowOutcomeOf(-1);
  EventObject* list = List(274, kImageTypeEmaxIIFloppyImage, {name});
  (void)RunOsCopyProcess(ctx, list, &depth_, &status);
  EXPECT_EQ(status, FlowOutcome::Done) << LastScreen();
  EXPECT_TRUE(Seen("to 1 selected EMAX-II floppy disk image file")) << keys_.screens.front();
  EXPECT_TRUE(Seen("REPORT: COPY OS TO")) << LastScreen();
  const std::vector<std::uint8_t> after = Bytes(drive_->ReadHostFile(name));
  ASSERT_EQ(after.size(), 819200u);
  std::vector<std::uint8_t> expected = before;
  // The system is not laid down in one piece. Its first 188416 bytes go to offset 0, the next 8192
  // to 217088 and the last 69632 to 749568, which ends exactly at 819200, the end of the image.
  std::copy(osBytes.begin(), osBytes.begin() + 188416, expected.begin());
  std::copy(osBytes.begin() + 188416, osBytes.begin() + 196608, expected.begin() + 217088);
  std::copy(osBytes.begin() + 196608, osBytes.end(), expected.begin() + 749568);
  // Looks for the first byte that differs, so a failure names an offset, which tells the area that
  // went wrong. Equal images give the full length.
  std::size_t differs = 0;
  while (differs < after.size() && after[differs] == expected[differs]) ++differs;
  EXPECT_EQ(differs, after.size()) << "first difference at " << differs;
  // A finished run leaves 'Z' as the key of the list; the cancelled run below leaves 0.
  EXPECT_EQ(list->key, 'Z');
}

// One bad item in the middle must neither stop the run nor shift the numbers of those after it.
TEST_F(OsCopyMediumTest, AMissingImageFailsAloneAndTheOthersAreWritten) {
  std::vector<std::string> names;
  for (int k = 1; k <= 10; ++k) {
    names.push_back(Format("A/D%02d.%s", k, Extension(kImageTypeEmaxIIFloppyImage).c_str()));
    // The third image is listed but not made. Ten items also make the numbers in the report two
    // digits wide.
    if (k != 3) WriteBytes(names.back(), EmaxImage(1, k));
  }
  keys_.Type("y\x1b");
  FlowOutcome status = FlowOutcomeOf(-1);
  (void)RunOsCopyProcess(ctx, List(274, kImageTypeEmaxIIFloppyImage, names), &depth_, &status);
  EXPECT_EQ(status, FlowOutcome::Done) << LastScreen();
  const std::string report = LastScreen();
  EXPECT_TRUE(Seen("SUCCESS: File #01: D01.")) << report;
  EXPECT_TRUE(Seen("FAILED:  File #03: D03.")) << report;
  EXPECT_TRUE(Seen("[Error 1985: File D03.")) << report;
  EXPECT_TRUE(Seen("has been copied to 9 EMAX-II floppy disk image files")) << report;
  EXPECT_TRUE(Seen("1 copy attempt has failed")) << report;
  for (int k = 1; k <= 10; ++k) {
    if (k == 3) continue;
    const std::vector<std::uint8_t> got = Bytes(drive_->ReadHostFile(names[static_cast<std::size_t>(k - 1)]));
    ASSERT_EQ(got.size(), 819200u) << k;
    // The start of the first area is enough to show that the system reached this image; the exact
    // layout is checked in the test above.
    EXPECT_TRUE(std::equal(osBytes.begin(), osBytes.begin() + 1000, got.begin())) << k;
  }
}

TEST_F(OsCopyMediumTest, EscapeAtTheChoiceEndsWithoutAReport) {
  const std::string name = "A/SET." + Extension(kImageTypeEmaxIIFloppyImage);
  WriteBytes(name, EmaxImage(1, 5));
  // No key is typed: the run must end at the choice, before it confirms or reports anything.
  g_osAnswer = 0;
  FlowOutcome status = FlowOutcomeOf(-1);
  EventObject* list = List(274, kImageTypeEmaxIIFloppyImage, {name});
  EXPECT_EQ(RunOsCopyProcess(ctx, list, &depth_, &status), list);
  EXPECT_EQ(status, FlowOutcome::Cancelled);
  EXPECT_EQ(list->key, 0);
  EXPECT_FALSE(Seen("REPORT:"));
  EXPECT_TRUE(std::filesystem::is_empty(drive_->Host("Logs")));
}

TEST_F(OsCopyMediumTest, TwoImageTypesAreRefusedBeforeAnyQuestion) {
  const std::string a = "A/ONE." + Extension(kImageTypeEmaxIIFloppyImage);
  const std::string b = "A/TWO." + Extension(kImageTypeEmaxIIFloppyImage);
  WriteBytes(a, EmaxImage(1, 1));
  WriteBytes(b, EmaxImage(1, 2));
  EventObject* list = List(274, kImageTypeEmaxIIFloppyImage, {a, b});
  list->lines[1].ownerType = 273;
  // A single key, for the error screen. The check at the end that no confirmation was seen shows
  // that the refusal comes before the question.
  keys_.Type(" ");
  FlowOutcome status = FlowOutcomeOf(-1);
  try {
    (void)RunOsCopyProcess(ctx, list, &depth_, &status);
    ADD_FAILURE() << "the program went on";
  } catch (const plat::ProcessExit& e) {
    EXPECT_EQ(e.status, 99);
  }
  EXPECT_TRUE(Seen("Errorcode 1981")) << LastScreen();
  EXPECT_FALSE(Seen("You are about to copy"));
}

} // namespace
} // namespace qorv::testing

namespace qorv::testing {
namespace {

LocationRecord g_insertedDisk;
// Survives from test to test, so it is set back to 0 before each use; the double behaves
// differently on its first call.
int g_insertCalls = 0;

// The first insert prompt finds the disk in the drive; the second is left with ESC.
EventObject* InsertOnce(CallContext&, EventObject* current, int*, EventObject*, int, DriveState* state,
                        const ProgressPart&, ResultRecord*, int*, int* status) {
  ++g_insertCalls;
  if (g_insertCalls == 1) {
    state->driveInfo.location = g_insertedDisk;
    *status = 1;
  } else {
    *status = 0;
  }
  return current;
}
// Stands for the step that records the outcome of a drive check, and reports 0 without touching
// anything.
int RecordNoReturn(CallContext&, EventObject*, int, int, int) { return 0; }

// The user asks for an Emax-I image, but the disk in the drive holds an Emax-II bank, so the file
// written must be an Emax-II image.
TEST_F(MediumCopyTest, AnEmaxIIBankOnAFloppyIsWrittenAsAnEmaxIIImage) {
  const std::vector<std::uint8_t> disk = EmaxImage(1, 4);
  WriteBytes("b.img", disk);
  // Maps drive B to the image file, so that reading the device returns its bytes. The letter has
  // to agree with the device path set in the location below.
  plat::DriveMapping m;
  std::vector<std::string> problems;
  ASSERT_TRUE(plat::ParseDriveValue('B', "floppy:" + drive_->Host("b.img") + ",driver", "/", m, problems));
  plat::testing::MapDrive(m);
  LocationRecord floppy;
  InitLocation(ctx, &floppy);
  floppy.imageType = kImageTypeEmaxFloppyDisk;
  floppy.name = "FLOPPY DISK";
  floppy.fullPath = "FLOPPY DISK";
  floppy.device.path = "\\\\.\\B:";
  floppy.device.kind = 1;
  floppy.device.driveClass = 1;
  floppy.device.mediaVariant = 1;
  floppy.status = 1;
  g_insertedDisk = floppy;
  g_insertCalls = 0;
  UseDriveChecks(&InsertOnce, &RecordNoReturn);
  ObjectLists lists;
  lists.locations.Set(LocationList{floppy});
  // The drive's list is built by hand because List makes its locations from files.
  list_ = PushEventObject(ctx, nullptr, &depth_, 70, &lists);
  list_->lines.clear();
  ScreenLine line = NewScreenLine();
  line.number = line.lineNumber = 1;
  line.selected = 1;
  line.ownerType = 70;
  list_->lines.push_back(line);
  list_->lineCount = list_->selectedCount = 1;
  keys_.Type("\x1b"); // the report
  FlowOutcome status = FlowOutcomeOf(-1);
  (void)RunCopyProcess(ctx, list_, &depth_, kImageTypeEmaxIFloppyImage, &status);
  // A run from a drive has no fixed number of disks and goes on until ESC, so Cancelled is its
  // normal end, even with one disk copied.
  EXPECT_EQ(status, FlowOutcome::Cancelled) << LastScreen(); // ESC at the next insert prompt
  EXPECT_EQ(g_insertCalls, 2);
  std::vector<std::string> written;
  for (const auto& e : std::filesystem::directory_iterator(drive_->Host("A"))) written.push_back(e.path().filename().string());
  ASSERT_EQ(written.size(), 1u) << LastScreen();
  // The extension is checked and not the whole name, because the name is made from the bank. Both
  // Emax image types share folder A, so the file is found whichever type was used.
  EXPECT_EQ(written[0].substr(written[0].rfind('.') + 1), Extension(kImageTypeEmaxIIFloppyImage)) << written[0];
  EXPECT_TRUE(Bytes(drive_->ReadHostFile("A/" + written[0])) == disk);
  EXPECT_TRUE(Seen("SUCCESS: Disk #01 in drive B (bank ")) << LastScreen();
  EXPECT_TRUE(Seen("1 EMAX floppy disk has been copied to")) << LastScreen();
}

} // namespace
} // namespace qorv::testing

namespace qorv::testing {
namespace {

TEST_F(MediumCopyTest, EscapeOnTheAutomationScreenEndsWithoutAReport) {
  const std::string a = "A/ONE." + Extension(kImageTypeEmaxIFloppyImage);
  const std::string b = "A/TWO." + Extension(kImageTypeEmaxIFloppyImage);
  WriteBytes(a, EmaxImage(0, 1));
  WriteBytes(b, EmaxImage(0, 2));
  Prefs().AutomaticProcessingFlags = 6;
  // The log file is switched on, so the empty Logs folder at the end is due to the ESC and not to
  // the preference.
  Prefs().FullCopyReport = 1;
  keys_.Type("\x1b");
  FlowOutcome status = FlowOutcomeOf(-1);
  EventObject* list = List(273, kImageTypeEmaxIFloppyImage, {a, b});
  EXPECT_EQ(RunCopyProcess(ctx, list, &depth_, kImageTypeEmaxIHxcImage, &status), list);
  EXPECT_EQ(status, FlowOutcome::Cancelled);
  EXPECT_TRUE(Seen("SPECIFY TO WHAT EXTENT QORV CAN AUTOMATICALLY PROCESS SELECTED ITEMS")) << LastScreen();
  EXPECT_FALSE(Seen("REPORT:"));
  // Leaving the screen with ESC keeps the stored flags as they were.
  EXPECT_EQ(Prefs().AutomaticProcessingFlags, 6);
  EXPECT_TRUE(LogFiles().empty());
  // The automation screen is off the stack again and only the list remains.
  EXPECT_EQ(depth_, 1);
}

TEST_F(MediumCopyTest, AutomaticNamesAreNumberedUntilFree) {
  const std::string a = "A/ONE." + Extension(kImageTypeEmaxIFloppyImage);
  const std::string b = "A/TWO." + Extension(kImageTypeEmaxIFloppyImage);
  WriteBytes(a, EmaxImage(0, 1));
  WriteBytes(b, EmaxImage(0, 2));
  WriteBytes("B/ONE." + Extension(kImageTypeEmaxIHxcImage), std::vector<std::uint8_t>(10, 1));
  Prefs().AutomaticProcessingFlags = 1; // offered: QORV names the targets
  // Return accepts the automation screen as offered, and ESC leaves the report.
  keys_.Type("\r\x1b");
  FlowOutcome status = FlowOutcomeOf(-1);
  (void)RunCopyProcess(ctx, List(273, kImageTypeEmaxIFloppyImage, {a, b}), &depth_, kImageTypeEmaxIHxcImage, &status);
  EXPECT_EQ(status, FlowOutcome::Done) << LastScreen();
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(drive_->Host("B"))) names.push_back(e.path().filename().string());
  // The iterator's order is unspecified. Once sorted, "ONE." comes before a longer name such as
  // "ONE1." because the dot sorts ahead of digits and letters, so the file that was there already
  // is at index 0 and the new copy at index 1.
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 3u) << LastScreen();
  EXPECT_EQ(names[2], "TWO." + Extension(kImageTypeEmaxIHxcImage));
  EXPECT_EQ(names[0], "ONE." + Extension(kImageTypeEmaxIHxcImage));
  EXPECT_EQ(names[1].rfind("ONE", 0), 0u) << names[1];
  EXPECT_EQ(drive_->ReadHostFile("B/ONE." + Extension(kImageTypeEmaxIHxcImage)).size(), 10u); // the file there is kept
  EXPECT_EQ(Prefs().AutomaticProcessingFlags & 1, 1);
}

// A copy to a file proposes a name no file of the target folder has: the
// image there under the source's name stays as it is.
TEST_F(MediumCopyTest, ACopyKeepsAnImageOfTheSourcesNameInTheTargetFolder) {
  const std::vector<std::uint8_t> image = EmaxImage(0, 5);
  WriteBytes("A/PIANO." + Extension(kImageTypeEmaxIFloppyImage), image);
  const std::string taken = "PIANO." + Extension(kImageTypeEmaxIHxcImage);
  WriteBytes("B/" + taken, std::vector<std::uint8_t>(1234, 0x5A));
  keys_.Type("\x1b"); // the report
  FlowOutcome status = FlowOutcomeOf(-1);
  (void)RunCopyProcess(ctx, List(273, kImageTypeEmaxIFloppyImage, {"A/PIANO." + Extension(kImageTypeEmaxIFloppyImage)}),
                       &depth_, kImageTypeEmaxIHxcImage, &status);
  EXPECT_EQ(status, FlowOutcome::Done) << LastScreen();
  EXPECT_EQ(drive_->ReadHostFile("B/" + taken), std::string(1234, '\x5A'));
  std::vector<std::string> made;
  // Leaves out the image that was there before, so what remains was made by the run.
  for (const auto& e : std::filesystem::directory_iterator(drive_->Host("B")))
    if (e.path().filename() != taken) made.push_back(e.path().filename().string());
  ASSERT_EQ(made.size(), 1u) << LastScreen();
  EXPECT_EQ(made[0].rfind("PIANO", 0), 0u) << made[0];
  EXPECT_TRUE(Seen("SUCCESS:")) << LastScreen();
}

} // namespace
} // namespace qorv::testing

namespace qorv::testing {
namespace {

std::vector<std::string> g_promptTitles;

// Notes the title before handing on to InsertOnce, so the prompt that is left with ESC is recorded
// too.
EventObject* InsertOnceRecording(CallContext& ctx, EventObject* current, int* depth, EventObject* screen, int mode,
                                 DriveState* state, const ProgressPart& progress, ResultRecord* result, int* shown,
                                 int* status) {
  g_promptTitles.push_back(state->promptTitle);
  return InsertOnce(ctx, current, depth, screen, mode, state, progress, result, shown, status);
}

// Writes the system to the disk in the drive, then again to the disk found at the next prompt, and
// stops at the one after that.
TEST_F(OsCopyMediumTest, DiskByDiskUntilEscape) {
  const std::vector<std::uint8_t> disk = EmaxImage(1, 4);
  WriteBytes("b.img", disk);
  plat::DriveMapping m;
  std::vector<std::string> problems;
  ASSERT_TRUE(plat::ParseDriveValue('B', "floppy:" + drive_->Host("b.img") + ",driver", "/", m, problems));
  plat::testing::MapDrive(m);
  LocationRecord floppy;
  InitLocation(ctx, &floppy);
  floppy.imageType = kImageTypeEmaxFloppyDisk;
  floppy.name = "FLOPPY DISK";
  floppy.fullPath = "FLOPPY DISK";
  floppy.device.path = "\\\\.\\B:";
  floppy.device.kind = 1;
  floppy.device.driveClass = 1;
  floppy.device.mediaVariant = 1;
  floppy.status = 1;
  g_insertedDisk = floppy;
  g_insertCalls = 0;
  g_promptTitles.clear();
  UseDriveChecks(&InsertOnceRecording, &RecordNoReturn);
  ObjectLists lists;
  lists.locations.Set(LocationList{floppy});
  list_ = PushEventObject(ctx, nullptr, &depth_, 70, &lists);
  list_->lines.clear();
  ScreenLine line = NewScreenLine();
  line.number = line.lineNumber = 1;
  line.selected = 1;
  line.ownerType = 70;
  list_->lines.push_back(line);
  list_->lineCount = list_->selectedCount = 1;
  keys_.Type("y\x1b");
  FlowOutcome status = FlowOutcomeOf(-1);
  (void)RunOsCopyProcess(ctx, list_, &depth_, &status);
  EXPECT_EQ(status, FlowOutcome::Cancelled) << LastScreen();
  // Two prompts for two disks written: the first disk needs none, the first prompt leads to disk 2
  // and the second is left with ESC. That is why even the first title already says NEXT.
  ASSERT_EQ(g_promptTitles.size(), 2u);
  EXPECT_EQ(g_promptTitles[0], "PLEASE INSERT THE NEXT EMAX FLOPPY DISK OR PRESS ESCAPE");
  EXPECT_TRUE(Seen("SUCCESS: Disk #01 in drive B")) << LastScreen();
  EXPECT_TRUE(Seen("SUCCESS: Disk #02 in drive B")) << LastScreen();
  // With no fixed number of disks, ESC leaves nothing over that could count as not processed.
  EXPECT_FALSE(Seen("not processed")) << LastScreen();
  const std::vector<std::uint8_t> after = Bytes(drive_->ReadHostFile("b.img"));
  ASSERT_EQ(after.size(), 819200u);
  EXPECT_TRUE(std::equal(osBytes.begin(), osBytes.begin() + 188416, after.begin()));
  // The 28672 bytes between the first area of the system, which ends at 188416, and the second,
  // which starts at 217088, still belong to the disk.
  EXPECT_TRUE(std::equal(disk.begin() + 188416, disk.begin() + 217088, after.begin() + 188416));
}

// A selection on a floppy drive screen is copied disk by disk: the first disk is asked for before anything is
// read, and ESC at that prompt ends the run.
TEST_F(MediumCopyTest, ADriveSelectionAsksForTheFirstDiskAndEscapeEndsTheRun) {
  // Static because a lambda that captures cannot be turned into the plain function pointer the
  // call table holds. It keeps its content between runs of the test and is therefore cleared.
  static std::vector<std::string> titles;
  titles.clear();
  MediumCopyServices calls = RealMediumCopyServices();
  // Declares the selection to be Emax floppy disks, so no drive has to be read to find that out
  // before the first prompt.
  calls.GetCommonSelectionImageType = [](CallContext&, const EventObject&, int* same, ImageType* type, std::string*) {
    *same = 1;
    *type = kImageTypeEmaxFloppyDisk;
    return InitResultRecord();
  };
  services_.Put(calls);
  UseDriveChecks(
      [](CallContext&, EventObject* current, int*, EventObject*, int, DriveState* state, const ProgressPart&,
         ResultRecord*, int*, int* status) {
        titles.push_back(state->promptTitle);
        *status = 0;
        return current;
      },
      [](CallContext&, EventObject*, int, int, int) { return 0; });
  keys_.Type("\x1b"); // the report
  FlowOutcome status = FlowOutcomeOf(-1);
  (void)RunCopyProcess(ctx, List(70, kImageTypeEmaxFloppyDisk, {"A:"}), &depth_, kImageTypeEmaxIFloppyImage, &status);
  EXPECT_EQ(status, FlowOutcome::Cancelled);
  ASSERT_EQ(titles.size(), 1u);
  // The wording for a first disk, without NEXT: nothing has been copied yet.
  EXPECT_EQ(titles[0], "PLEASE INSERT AN EMAX FLOPPY DISK OR PRESS ESCAPE");
  EXPECT_FALSE(Seen("QORV is reading")) << LastScreen();
  // Even a run without a single copy ends in a report, which is what the typed ESC leaves.
  EXPECT_TRUE(Seen("No EMAX floppy disk has been copied to an EMAX floppy disk image")) << LastScreen();
}

} // namespace
} // namespace qorv::testing

namespace qorv::testing {
namespace {

LocationRecord g_eiiOsFile;

EventObject* PickEiiHardDiskOs(CallContext& ctx, EventObject* current, int*, ImageType, SamplerType, int, int, OsInfo* os,
                               int* status) {
  // Fills the record for a hard-disk system first; the name, size and place set after it replace
  // what it put there.
  BuildEiiHardDiskOsRecord(ctx, os);
  os->name = "EII HD OS";
  os->size = 72704;
  os->location = g_eiiOsFile;
  *status = 1;
  return current;
}

// Runs with the complete set of program services, since making Emulator II images needs more than
// the copy services of the base.
class EiiOsCopyMediumTest : public MediumCopyTest {
protected:
  void SetUp() override {
    MediumCopyTest::SetUp();
    std::vector<std::uint8_t> os(72704, 0);
    // The values run from 1 to 251 and are never 0, so the 4608 zero bytes after 68096 stand out
    // from the system's own content.
    for (std::size_t i = 0; i < 68096; ++i) os[i] = static_cast<std::uint8_t>(i % 251 + 1);
    WriteBytes("Os/EIIHD.EOS", os);
    g_eiiOsFile = Loc("Os/EIIHD.EOS", kImageTypeEmuIIOs);
    // The Emulator II bank services make the images' empty banks.
    services_ = ProgramServices();
    // Must follow the assignment above, which replaces the whole registry and with it what the
    // base SetUp had put in. The context needs no change, as it points to services_ itself.
    MediumCopyServices calls = RealMediumCopyServices();
    calls.SelectTargetOs = &PickEiiHardDiskOs;
    services_.Put(calls);
  }
};

// A hard-disk system copied onto Emulator II floppy and HxC images carries
// the file system of the configuration chosen for it, which QORV finds on
// each image again; the images stay usable.
TEST_F(EiiOsCopyMediumTest, AHardDiskSystemOnFloppyImagesCarriesItsFileSystem) {
  for (const ImageType type : {kImageTypeEmuIIFloppyImage, kImageTypeEmuIIHxcImage}) {
    SCOPED_TRACE(type);
    // The type number is part of the name, so the two rounds work on different files.
    const std::string name = "A/SET" + std::to_string(type) + "." + Extension(type);
    const LocationRecord image = Loc(name, type);
    // Gives the copy a properly set up, empty image to write to, in place of patterned bytes.
    const ResultRecord made = InitImageFile(ctx, image);
    ASSERT_TRUE(made.ok()) << made.text;
    // The configuration offered (the 46-bank disk), yes, and leave the report.
    keys_.Type("\r").Type("y").Type("\x1b");
    FlowOutcome status = FlowOutcomeOf(-1);
    (void)RunOsCopyProcess(ctx, List(type == kImageTypeEmuIIFloppyImage ? 189 : 281, type, {name}), &depth_,
                           &status);
    EXPECT_EQ(status, FlowOutcome::Done) << LastScreen();
    EXPECT_TRUE(Seen("SUCCESS: File #1: SET")) << LastScreen();
    EiiFileSystemMeta meta;
    // Starts at a value that means neither result, so the 1 checked below must come from the
    // reading. The flag for usability further down is set up in the same way.
    std::int32_t found = -1;
    const ResultRecord r = ReadSamplerFileSystem(ctx, image, {}, {.meta = &meta, .status = &found});
    ASSERT_TRUE(r.ok()) << r.text;
    EXPECT_EQ(found, 1);
    // 46 banks is the configuration accepted with Return, so the file system read back is the one
    // that was chosen.
    EXPECT_EQ(meta.SlotCount, 46);
    std::int32_t notUsable = -1;
    ASSERT_TRUE(ValidateFileOfType(ctx, 0, 2, image, &notUsable, nullptr).ok());
    EXPECT_EQ(notUsable, 0);
    while (list_ != nullptr && list_->child != nullptr) list_ = list_->child;
    while (list_ != nullptr) list_ = PopEventObject(ctx, list_, &depth_);
  }
}

// A bank copied from an Emax floppy disk goes to the floppy image of its own
// model, plain or HxC as chosen; from any other source, or to any other
// target, the chosen type stays.
TEST(MediumCopy, CopyItemTargetFollowsTheModelOfAnEmaxFloppysBank) {
  // The bank's model and the chosen target go in, and want is the type the file must get.
  struct Case {
    ImageType source;
    SamplerType sampler;
    ImageType target, want;
  };
  // An Emax-II bank turns an Emax-I target into its Emax-II counterpart and the other way round,
  // plain to plain and HxC to HxC. The EMX and floppy disk targets stay as chosen. The last three
  // rows have other sources, and there even a bank of the other model changes nothing.
  const Case cases[] = {
      {kImageTypeEmaxFloppyDisk, kSamplerEmaxII, kImageTypeEmaxIFloppyImage, kImageTypeEmaxIIFloppyImage},
      {kImageTypeEmaxFloppyDisk, kSamplerEmaxI, kImageTypeEmaxIIFloppyImage, kImageTypeEmaxIFloppyImage},
      {kImageTypeEmaxFloppyDisk, kSamplerEmaxI, kImageTypeEmaxIFloppyImage, kImageTypeEmaxIFloppyImage},
      {kImageTypeEmaxFloppyDisk, kSamplerEmaxII, kImageTypeEmaxIHxcImage, kImageTypeEmaxIIHxcImage},
      {kImageTypeEmaxFloppyDisk, kSamplerEmaxI, kImageTypeEmaxIIHxcImage, kImageTypeEmaxIHxcImage},
      {kImageTypeEmaxFloppyDisk, kSamplerEmaxII, kImageTypeEmaxIIEmx, kImageTypeEmaxIIEmx},
      {kImageTypeEmaxFloppyDisk, kSamplerEmaxII, kImageTypeEmaxFloppyDisk, kImageTypeEmaxFloppyDisk},
      {kImageTypeEmaxIFloppyImage, kSamplerEmaxII, kImageTypeEmaxIFloppyImage, kImageTypeEmaxIFloppyImage},
      {kImageTypeEmaxIIHxcImage, kSamplerEmaxI, kImageTypeEmaxIIHxcImage, kImageTypeEmaxIIHxcImage},
      {kImageTypeAkaiFloppyDisk, kSamplerEmaxII, kImageTypeEmaxIFloppyImage, kImageTypeEmaxIFloppyImage},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetCopyItemTargetType(c.source, c.sampler, c.target), c.want)
        << c.source << " " << c.sampler.value() << " " << c.target;
}

} // namespace
} // namespace qorv::testing
