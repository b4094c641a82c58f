#include "catalogue/image_types.h"
#include "diskmgmt/format_or_create.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "browse/overview_fixture.h"
#include "diskmgmt/format_run.h"
#include "diskops/file_check.h"
#include "os/os_fixture.h"
#include "platform/config.h"
#include "filesys/bank_index.h"
#include "media/disk_access.h"
#include "platform/raw_device.h"
#include "platform/testing/faults.h"
#include "prefs/working_folders.h"
#include "screen/event_object.h"

namespace qorv::testing {
namespace {

class WatchingFormatKeys : public plat::testing::ScriptedKeys {
public:
  explicit WatchingFormatKeys(plat::testing::VirtualConsole& console) : console_(console) {}
  int ReadKeyByte() override {
    screens.push_back(console_.Dump());
    if (onScreen) onScreen(screens.back());
    return ScriptedKeys::ReadKeyByte();
  }
  std::vector<std::string> screens;
  // Called with each screen the keys answer, before the key is read.
  std::function<void(const std::string&)> onScreen;

private:
  plat::testing::VirtualConsole& console_;
};

class FormatOrCreateTest : public OverviewFlowTest {
protected:
  void SetUp() override {
    OverviewFlowTest::SetUp();
    keys.Uninstall();
    watching.Install();
    ASSERT_TRUE(drive_->MakeHostFolder("QORV/Os"));
    for (const ImageType type : {kImageTypeEmaxIIHardDiskImage, kImageTypeEmaxIHardDiskImage, kImageTypeEmuIIIHardDiskImage,
                           kImageTypeEmuIIHardDiskImage})
      SetTypeFolder(ctx, type, 0, "P:\\QORV\\Images\\");
    SetTypeFolder(ctx, kImageTypeEmaxOs, 0, "P:\\QORV\\Os\\");
  }
  std::string Seen() const {
    std::string all;
    for (const std::string& s : watching.screens) all += s;
    return all;
  }
  bool Saw(const std::string& text) const { return Seen().find(text) != std::string::npos; }
  std::size_t Times(const std::string& text) const {
    std::size_t n = 0;
    for (const std::string& s : watching.screens)
      if (s.find(text) != std::string::npos) ++n;
    return n;
  }
  std::string Bytes(const std::string& relative) const {
    std::ifstream in(drive_->Host("QORV/" + relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  LocationRecord Image(const std::string& name, ImageType imageType) {
    LocationRecord l;
    InitLocation(ctx, &l);
    l.imageType = imageType;
    l.name = name;
    l.fullPath = Win("Images\\" + name);
    l.status = 1;
    return l;
  }
  FlowOutcome Run(ImageType imageType, const LocationRecord* target, int confirmed, int completion, int progress = 0) {
    FlowOutcome status = FlowOutcomeOf(-9);
    EventObject* after =
        RunFormatOrCreate(ctx, menu, &depth,
                          {.imageType = imageType,
                           .target = target,
                           .targetConfirmed = confirmed,
                           .progress = {.progressOn = progress},
                           .completion = completion},
                          &status);
    EXPECT_EQ(after, menu);
    EXPECT_EQ(depth, 1);
    return status;
  }
  WatchingFormatKeys watching{console};
};

TEST_F(FormatOrCreateTest, ANewEmaxIIImageIsCreatedAndReported) {
  // Standard kind, the 96 MB size, no OS; the new name needs no confirmation.
  watching.Type("\r").Type("1\r").Type("\r").Type("n");
  EXPECT_EQ(Run(kImageTypeEmaxIIHardDiskImage, nullptr, 0, 1, 1), FlowOutcome::Done) << Seen();
  EXPECT_TRUE(Saw("A new EMAX-II hard disk image has been created.")) << Seen();
  EXPECT_TRUE(Saw("Filename is ")) << Seen();
  EXPECT_TRUE(Saw("You can add and remove data to/from it now."));
  EXPECT_TRUE(Saw("Do you want to create another EMAX-II hard disk image ?"));
  EXPECT_TRUE(Saw("Press [Y]es to continue creating or any other key to leave"));
  EXPECT_TRUE(Saw("Filename is P:\\QORV\\Images\\EMAXII_IMAGE.EZ2")) << Seen();
  EXPECT_GE(std::filesystem::file_size(drive_->Host("QORV/Images/EMAXII_IMAGE.EZ2")), 95ull * 1048576);
}

TEST_F(FormatOrCreateTest, EscapeAtTheFirstQuestionLeavesWithoutAResult) {
  watching.Type("\x1b");
  EXPECT_EQ(Run(kImageTypeEmaxIIHardDiskImage, nullptr, 0, 1), FlowOutcome::Cancelled);
  EXPECT_EQ(watching.screens.size(), 1u) << Seen();
  EXPECT_TRUE(Saw("SELECT THE TYPE OF EMAX-II HARD DISK IMAGE TO BE GENERATED")) << Seen();
}

TEST_F(FormatOrCreateTest, AFailedFormatKeepsTheUsersImage) {
  const std::string before(300000, 'k');
  Touch("Images/mine.img", before);
  const LocationRecord target = Image("mine.img", kImageTypeEmaxIIHardDiskImage);
  plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, "*mine*", 1, plat::ERROR_DISK_FULL);
  // Standard kind, 96 MB, no OS; the failure is shown and acknowledged.
  watching.Type("\r").Type("1\r").Type("\r").Type(" ");
  EXPECT_EQ(Run(kImageTypeEmaxIIHardDiskImage, &target, 1, 0), FlowOutcome::Failed) << Seen();
  EXPECT_EQ(Bytes("Images/mine.img"), before);
}

// An image file that is to take a system replaces the user's file only once
// it holds the system.
TEST_F(FormatOrCreateTest, AnImageReplacesTheUsersFileOnlyWithItsSystem) {
  const std::vector<std::uint8_t> os = EmaxIIOsData("EMAX II REV 2.14", 266240);
  const std::string system(os.begin(), os.end());
  const std::string before(300000, 'k');
  const LocationRecord target = Image("mine.img", kImageTypeEmaxIIHardDiskImage);
  for (const bool systemGoes : {true, false}) {
    Touch("Os/sys.emx", system);
    Touch("Images/mine.img", before);
    watching.screens.clear();
    // The system file goes, when it does, once it has been chosen: the
    // format succeeds and the system can not be added.
    watching.onScreen = [&](const std::string& screen) {
      if (systemGoes && screen.find("will destroy all data on that target file.") != std::string::npos)
        std::filesystem::remove(drive_->Host("QORV/Os/sys.emx"));
    };
    // Standard kind, 96 MB, the system file, the confirmation; a failure is
    // acknowledged.
    watching.Type("\r").Type("1\r").Type("3\r").Type("y");
    if (systemGoes) watching.Type(" ");
    EXPECT_EQ(Run(kImageTypeEmaxIIHardDiskImage, &target, 0, 0), systemGoes ? FlowOutcome::Failed : FlowOutcome::Done)
        << Seen();
    const std::string after = Bytes("Images/mine.img");
    if (systemGoes) {
      EXPECT_TRUE(Saw("Problem opening file P:\\QORV\\Os\\sys.emx.")) << Seen();
      EXPECT_TRUE(after == before);
    } else {
      EXPECT_GE(after.size(), 95u * 1048576);
      EXPECT_NE(after.find("EMAX2 Software"), std::string::npos);
    }
    for (const auto& entry : std::filesystem::directory_iterator(drive_->Host("QORV/Images")))
      EXPECT_EQ(entry.path().filename().string(), "mine.img");
  }
}

// The image and its system are built under a temporary name beside the
// user's file; a failure there names the user's file.
TEST_F(FormatOrCreateTest, AFailureWhileBuildingAnImageNamesTheUsersFile) {
  const std::vector<std::uint8_t> os = EmaxIIOsData("EMAX II REV 2.14", 266240);
  Touch("Os/sys.emx", std::string(os.begin(), os.end()));
  const std::string before(300000, 'k');
  Touch("Images/mine.img", before);
  const LocationRecord target = Image("mine.img", kImageTypeEmaxIIHardDiskImage);
  plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, "*mine_t0_.tmp", 1, plat::ERROR_DISK_FULL);
  // Standard kind, 96 MB, the system file, the confirmation; the failure is
  // acknowledged.
  watching.Type("\r").Type("1\r").Type("3\r").Type("y").Type(" ");
  EXPECT_EQ(Run(kImageTypeEmaxIIHardDiskImage, &target, 0, 0), FlowOutcome::Failed);
  EXPECT_EQ(plat::testing::PendingFaults(), 0u);
  ASSERT_FALSE(watching.screens.empty());
  const std::string& shown = watching.screens.back();
  EXPECT_NE(shown.find("file P:\\QORV\\Images\\mine.img."), std::string::npos) << shown;
  EXPECT_EQ(shown.find(".tmp"), std::string::npos) << shown;
  EXPECT_TRUE(Bytes("Images/mine.img") == before);
}

TEST_F(FormatOrCreateTest, DecliningTheConfirmationAsksAgainFromTheKind) {
  Touch("Images/old.img", std::string(4096, 'o'));
  const LocationRecord target = Image("old.img", kImageTypeEmaxIIHardDiskImage);
  watching.Type("\r").Type("1\r").Type("\r").Type("n").Type("\x1b");
  EXPECT_EQ(Run(kImageTypeEmaxIIHardDiskImage, &target, 0, 0), FlowOutcome::Cancelled) << Seen();
  EXPECT_EQ(Times("SELECT THE TYPE OF EMAX-II HARD DISK IMAGE TO BE GENERATED"), 2u) << Seen();
  EXPECT_EQ(Bytes("Images/old.img"), std::string(4096, 'o'));
}

TEST_F(FormatOrCreateTest, AnEmaxFloppyFormattedFromItsListTakesTheChosenEmaxIIOs) {
  const std::vector<std::uint8_t> os = EmaxIIOsData("EMAX II REV 2.14", 266240);
  Touch("Os/sys.emx", std::string(os.begin(), os.end()));
  Touch("a.img", std::string(819200, '\x11'));
  plat::DriveMapping m;
  std::vector<std::string> problems;
  ASSERT_TRUE(plat::ParseDriveValue('A', "floppy:" + drive_->Host("QORV/a.img") + ", driver", "/", m, problems));
  plat::testing::MapDrive(m);
  plat::InstallRawDeviceHooks();
  plat::testing::StartDriveRecorder('A');
  LocationRecord floppy;
  InitLocation(ctx, &floppy);
  floppy.imageType = kImageTypeEmaxFloppyDisk;
  floppy.name = "FLOPPY DISK";
  floppy.fullPath = floppy.name;
  floppy.device.path = "\\\\.\\A:";
  floppy.device.kind = 1;
  floppy.device.driveClass = 1;
  floppy.device.mediaVariant = 1;
  floppy.device.unusable = 0;
  floppy.status = 1;
  ObjectLists lists;
  lists.locations.Set(std::vector<LocationRecord>{floppy});
  EventObject* overview = PushEventObject(ctx, menu, &depth, 70, &lists);
  SetScreenLine(*overview, 1, "A:");
  overview->lines.front().selected = 1;
  overview->selectedCount = 1;

  // The disk is ready, the OS file (under the blank line and the folder
  // change), the confirmation, Y for a second disk, which takes the same OS
  // without asking, then N.
  watching.Type("\r").Type("3\r").Type("y").Type("y").Type("\r").Type("y").Type("n");
  FlowOutcome status = FlowOutcomeOf(-9);
  EventObject* after = RunFormatOrCreate(
      ctx, overview, &depth, {.imageType = kImageTypeEmaxFloppyDisk, .refresh = 1, .completion = 1}, &status);
  EXPECT_EQ(after, overview);
  EXPECT_EQ(status, FlowOutcome::Done) << Seen();
  EXPECT_EQ(depth, 2);
  EXPECT_TRUE(Saw("has been formatted in drive A")) << Seen();
  EXPECT_TRUE(Saw("Do you want to format another EMAX floppy disk ?")) << Seen();
  bool reported = false, askedAgain = false;
  for (const std::string& screen : watching.screens) {
    reported = reported || screen.find("has been formatted in drive A") != std::string::npos;
    askedAgain = askedAgain || (reported && screen.find("SELECT THE OPERATING SYSTEM") != std::string::npos);
  }
  EXPECT_FALSE(askedAgain);
  EXPECT_EQ(Times("A new EMAX floppy disk has been formatted in drive A"), 2u);

  bool formatted = false;
  for (const plat::testing::DriveCall& c : plat::testing::RecordedDriveCalls('A'))
    formatted = formatted || c.kind == plat::testing::DriveCall::Kind::Control;
  EXPECT_TRUE(formatted);
  const std::string disk = Bytes("a.img");
  ASSERT_EQ(disk.size(), 819200u);
  const std::string area = disk.substr(0, 188416) + disk.substr(217088, 8192) + disk.substr(749568, 69632);
  EXPECT_TRUE(area == std::string(os.begin(), os.end()));
  BankReadingContext index = NewBankReadingContext(ctx);
  ASSERT_TRUE(ReadDiskIndex(ctx, floppy, 1, 0, &index).ok());
  int banks = 0;
  for (const DiskIndexEntry& e : index.entries)
    if (e.number < 100 && e.state != 0) ++banks;
  EXPECT_EQ(banks, 0);
  FreeBankReadingContext(ctx, &index);
}

TEST_F(FormatOrCreateTest, AnAkaiImageTakesItsVolumeNameAndProposesItAgain) {
  SetTypeFolder(ctx, kImageTypeAkaiFloppyImage, 0, "P:\\QORV\\Images\\");
  ASSERT_TRUE(drive_->MakeHostFolder("QORV/AkaiOs"));
  SetTypeFolder(ctx, kImageTypeAkaiOs, 0, "P:\\QORV\\AkaiOs\\");
  // The high-density size, no OS, the name, Y; then the size and the name
  // proposed from the first image, N.
  const std::string clear(9, '\x08');
  watching.Type("\r").Type("\r").Type(clear + "drums\r").Type("y");
  // The second image gets a file name of its own: the first image is not
  // offered for replacement.
  watching.Type("\r").Type("\r").Type("n");
  EXPECT_EQ(Run(kImageTypeAkaiFloppyImage, nullptr, 0, 1), FlowOutcome::Done) << Seen();
  EXPECT_TRUE(Saw(" 800KB (= DSDD)")) << Seen();
  EXPECT_TRUE(Saw("1600KB (= DSHD)"));
  EXPECT_FALSE(Saw("Specify another size"));
  EXPECT_TRUE(Saw("Suggested name is [NOT NAMED]"));
  EXPECT_TRUE(Saw("Suggested name is [DRUMS]")) << Seen();
  EXPECT_EQ(Bytes("Images/AKAIS1000_IMAGE.AKI").size(), 1638400u);
  std::vector<std::string> made;
  for (const auto& e : std::filesystem::directory_iterator(drive_->Host("QORV/Images")))
    made.push_back(e.path().filename().string());
  std::sort(made.begin(), made.end());
  ASSERT_EQ(made.size(), 2u) << Seen();
  EXPECT_EQ(made[0], "AKAIS1000_IMAGE.AKI");
  EXPECT_EQ(made[1].rfind("AKAIS1000_IMAGE", 0), 0u) << made[1];
  EXPECT_EQ(Bytes("Images/" + made[1]).size(), 1638400u);
}

// Each image file the create screens offer is made through them and then
// opens in QORV: the file check finds it usable and its index is read.
TEST_F(FormatOrCreateTest, EveryImageTheCreateScreensMakeOpens) {
  ASSERT_TRUE(drive_->MakeHostFolder("QORV/AkaiOs"));
  SetTypeFolder(ctx, kImageTypeAkaiOs, 0, "P:\\QORV\\AkaiOs\\");
  std::filesystem::create_directories(drive_->Host("QORV/Images"));
  const struct {
    ImageType type;
    const char* keys[5];
    const char* file;
    const char* also = nullptr; // a second file the screens make, of `alsoType`
    ImageType alsoType = kImageTypeLeftUnset;
  } cases[] = {
      // The size offered first, no OS, the proposed volume name; then N.
      {kImageTypeAkaiFloppyImage, {"\r", "\r", "\r", "n", nullptr}, "AKAIS1000_IMAGE.AKI"},
      {kImageTypeAkaiHxcImage, {"\r", "\r", "\r", "n", nullptr}, nullptr},
      // The standard kind, the first size, no OS; then N.
      {kImageTypeEmaxIIHardDiskImage, {"\r", "1\r", "\r", "n", nullptr}, "EMAXII_IMAGE.EZ2"},
      // The standard kind, the Emulator III, the first size, no OS; then N.
      {kImageTypeEmuIIIHardDiskImage, {"\r", "\r", "1\r", "\r", "n"}, nullptr},
      // The standard kind, no OS; then N.
      {kImageTypeEmaxIHardDiskImage, {"\r", "\r", "n", nullptr, nullptr}, nullptr},
      // The size offered first, no OS, the default configuration with its
      // DREM file; then N.
      {kImageTypeEmuIIHardDiskImage, {"\r", "\r", "\r", "n", nullptr}, "EMULATORII_IMAGE.DSK",
       "EMULATORII_IMAGE.CFG", kImageTypeEmuIIDremConfig},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    SetTypeFolder(ctx, c.type, 0, "P:\\QORV\\Images\\");
    watching.screens.clear();
    for (const char* k : c.keys)
      if (k != nullptr) watching.Type(k);
    EXPECT_EQ(Run(c.type, nullptr, 0, 1), FlowOutcome::Done) << Seen();
    std::vector<std::string> made;
    for (const auto& entry : std::filesystem::directory_iterator(drive_->Host("QORV/Images")))
      made.push_back(entry.path().filename().string());
    std::sort(made.begin(), made.end());
    ASSERT_EQ(made.size(), c.also != nullptr ? 2u : 1u) << Seen();
    std::string name = made.front();
    if (c.file != nullptr) {
      EXPECT_NE(std::find(made.begin(), made.end(), c.file), made.end()) << made.front();
      name = c.file;
    }
    const LocationRecord image = Image(name, c.type);
    std::int32_t notUsable = -1;
    ASSERT_TRUE(ValidateFileOfType(ctx, 0, 2, image, &notUsable, nullptr).ok());
    EXPECT_EQ(notUsable, 0) << name;
    BankReadingContext index = NewBankReadingContext(ctx);
    const ResultRecord r = ReadDiskIndex(ctx, image, 1, 0, &index);
    EXPECT_TRUE(r.ok()) << r.text;
    FreeBankReadingContext(ctx, &index);
    if (c.also != nullptr) {
      EXPECT_NE(std::find(made.begin(), made.end(), c.also), made.end()) << made.back();
      notUsable = -1;
      ASSERT_TRUE(ValidateFileOfType(ctx, 0, 2, Image(c.also, c.alsoType), &notUsable, nullptr).ok());
      EXPECT_EQ(notUsable, 0) << c.also;
    }
    for (const std::string& file : made) std::filesystem::remove(drive_->Host("QORV/Images/" + file));
  }
}

// A new image is proposed a name no file of the folder has: an earlier
// image of the proposed name stays as it is.
TEST_F(FormatOrCreateTest, ANewImageKeepsAnEarlierImageOfTheProposedName) {
  std::filesystem::create_directories(drive_->Host("QORV/Images"));
  std::ofstream(drive_->Host("QORV/Images/EMAXII_IMAGE.EZ2"), std::ios::binary) << "an earlier image";
  watching.Type("\r").Type("1\r").Type("\r").Type("n");
  EXPECT_EQ(Run(kImageTypeEmaxIIHardDiskImage, nullptr, 0, 1), FlowOutcome::Done) << Seen();
  EXPECT_EQ(Bytes("Images/EMAXII_IMAGE.EZ2"), "an earlier image");
  std::vector<std::string> made;
  for (const auto& e : std::filesystem::directory_iterator(drive_->Host("QORV/Images")))
    if (e.path().filename() != "EMAXII_IMAGE.EZ2") made.push_back(e.path().filename().string());
  ASSERT_EQ(made.size(), 1u) << Seen();
  EXPECT_EQ(made[0].rfind("EMAXII_IMAGE", 0), 0u) << made[0];
  EXPECT_GE(std::filesystem::file_size(drive_->Host("QORV/Images/" + made[0])), 95ull * 1048576);
}

} // namespace
} // namespace qorv::testing
