/*
 * Runs ShowDiskDetails on disk images placed on a temporary drive and checks the text it leaves on
 * an emulated console. Each test builds or blanks an image, wraps it in a list object with one
 * selected line, queues the key that ends the display or the message, and then checks the outcome.
 * The menu, the list and the details share one depth counter, so objects have to be popped in the
 * reverse order of their pushes.
 */
#include "app/program_wiring.h"
#include "browse/disk_details.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "support/drive_images.h"
#include "base/call_context.h"
#include "base/format.h"
#include "filesys/emu2/emu2_bank_services.h"
#include "filesys/eii_hard_disk_image.h"
#include "filesys/emu2/emu2_sectors.h"
#include "filesys/hard_disk_image.h"
#include "prefs/physical_formats.h"
#include "media/partition.h"
#include "records/partition_records.h"
#include "platform/base.h"
#include "platform/raw_device.h"
#include "platform/testing/faults.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/temp_drive.h"
#include "platform/testing/virtual_console.h"
#include "prefs/partition_prefs.h"
#include "prefs/preference_tables.h"
#include "records/location.h"
#include "screen/event_object.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

class DiskDetailsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetPreferencesForTest();
    ResetPreferenceTablesForTest();
    // The details read the disks as the program's root context hands down its services.
    ctx.services = &ProgramServices();
    Prefs().ScreenLineCount = 60;
    // Turns a process exit into a plat::ProcessExit exception, so that a test of a fatal path can
    // catch it with EXPECT_THROW instead of ending the whole run.
    plat::testing::ThrowOnExit(true);
    plat::InstallRawDeviceHooks();
    menu = PushEventObject(ctx, nullptr, &depth, kMainMenuType);
  }
  void TearDown() override {
    PopEventObject(ctx, menu, &depth);
    plat::testing::ResetFaults();
    plat::testing::ThrowOnExit(false);
  }
  // A list of hard-disk images (event type 73) whose one line is selected.
  EventObject* ImageList(const std::string& name, std::uint64_t size, ImageType imageType = kImageTypeEmaxIHardDiskImage,
                         const AddressScheme* scheme = nullptr) {
    // The file starts empty and is stretched to size, so it reads as zeros until a test overwrites
    // it. Tests with real content call ImageList first with bytes.size() and then write the bytes,
    // which keeps the recorded size equal to the file's.
    EXPECT_TRUE(drive.WriteHostFile(name, ""));
    std::filesystem::resize_file(drive.Host(name), size);
    LocationRecord l;
    l.name = name;
    l.fullPath = drive.Win(name);
    l.imageType = imageType;
    l.status = 1;
    l.slot = 0;
    l.sizeLow = static_cast<std::uint32_t>(size);
    if (scheme != nullptr) l.addressScheme = *scheme;
    EventObject* list = PushEventObject(ctx, menu, &depth,
                                        imageType == kImageTypeEmaxIIHardDiskImage  ? 219
                                        : imageType == kImageTypeEmuIIHardDiskImage ? 331
                                                                                    : 73);
    list->source.locations.Set(LocationList{l});
    SetScreenLine(*list, 1, name);
    list->lines[0].selected = 1;
    list->lines[0].lineNumber = 1;
    list->selectedCount = 1;
    return list;
  }
  // Queues the Escape that closes the details, then checks that the same list comes back and that
  // depth is 2 again, one for the menu and one for the list. Status starts as -1 so that an
  // outcome left unset cannot pass for Done.
  FlowOutcome Show(EventObject* list) {
    keys.Press(plat::Key::Escape);
    FlowOutcome status = FlowOutcomeOf(-1);
    EventObject* after = ShowDiskDetails(ctx, list, &depth, {}, 1, &status);
    EXPECT_EQ(after, list);
    EXPECT_EQ(depth, 2);
    return status;
  }
  // Looks for the text inside one row at a time, so a phrase that wraps onto the next row is not
  // found.
  bool ScreenShows(const std::string& text) const {
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }

  CallContext ctx;
  plat::testing::TempDrive drive{'T'};
  plat::testing::VirtualConsole console{80, 60};
  plat::testing::ScriptedKeys keys;
  EventObject* menu = nullptr;
  int depth = 0;
};

// A partitioned scheme with partition number -1 stands for the card as a whole, and the details
// then go through its three partitions. The file size fits the profile: 3 parts of 2048 blocks of
// 512 bytes are 3,145,728 bytes, which is 3u << 20.
TEST_F(DiskDetailsTest, AWholeCardShowsOneBlockPerPartition) {
  PartitionProfile p = testing::MakeCardProfile(ctx, 2, testing::EqualCardParts(3, 2048));
  p.name = "My card";
  ASSERT_TRUE(SetPartitionProfile(ctx, 0, 0, p).ok());
  AddressScheme whole;
  whole.partitioned = kMarkerYes;
  whole.profile = p;
  whole.partitionNumber = -1;
  EventObject* list = ImageList("card.img", 3u << 20, kImageTypeEmaxIIHardDiskImage, &whole);
  EXPECT_EQ(Show(list), FlowOutcome::Done) << console.Dump();
  for (const char* separator : {"...SCSI2SD Device 1/3....", "...SCSI2SD Device 2/3....", "...SCSI2SD Device 3/3...."})
    EXPECT_TRUE(ScreenShows(separator)) << separator << console.Dump();
  EXPECT_TRUE(ScreenShows(std::string(75, '.'))) << console.Dump();
  // The card file holds nothing but zeros, so no file system is recognised: the device size can
  // still be told, a formatted size cannot.
  EXPECT_TRUE(ScreenShows("NOT IDENTIFIED"));
  EXPECT_TRUE(ScreenShows("SCSI2SD Device Size:"));
  EXPECT_FALSE(ScreenShows("Formatted Size:"));
  PopEventObject(ctx, list, &depth);
}

TEST_F(DiskDetailsTest, AValidHardDiskImageShowsItsSpaceAndBanks) {
  // Two banks and the system on an Emax II disk of 100 bank locations.
  testing::HardDiskImageBuilder b = testing::HardDiskImageBuilder::Example();
  // The signature area read from the name table must end before the data.
  b.dataSector = 8;
  b.totalSectors = 8 + 16 * 128;
  const std::vector<std::uint8_t> bytes = b.Build();
  EventObject* list = ImageList("hd.img", bytes.size(), kImageTypeEmaxIIHardDiskImage);
  ASSERT_TRUE(drive.WriteHostFile("hd.img", std::string(bytes.begin(), bytes.end())));
  EXPECT_EQ(Show(list), FlowOutcome::Done) << console.Dump();
  EXPECT_TRUE(ScreenShows("EMAX-II HARD DISK IMAGE DETAILS OF T:\\HD.IMG")) << console.Dump();
  for (const char* row : {"Image Size:", "Formatted Size:", "Used Space:", "Available Space:"})
    EXPECT_TRUE(ScreenShows(row)) << row << console.Dump();
  EXPECT_TRUE(ScreenShows("Number of Banks in Use:     2")) << console.Dump();
  EXPECT_TRUE(ScreenShows("No of Available Banks:      98")) << console.Dump();
  EXPECT_TRUE(ScreenShows("Image Size:                 2 MB")) << console.Dump();
  EXPECT_FALSE(ScreenShows("disabled"));
  EXPECT_FALSE(ScreenShows("NOT IDENTIFIED"));
  EXPECT_FALSE(ScreenShows("Invalid File System !"));
  PopEventObject(ctx, list, &depth);
}

// Slots that hold the null preset count as available in the details although the file system lists
// them as used: 23 used slots less 21 null presets give 2 banks in use.
TEST_F(DiskDetailsTest, AnEmulatorIiImageShowsItsGeometryAndErrors) {
  // A 10 MB disk with three logged errors, whose bad sectors are listed on
  // the additional cylinder.
  EiiFileSystemMeta m;
  InitFileSystemInfo(ctx, &m);
  m.Kind = 0;
  m.SlotCount = 23;
  m.UsedBankCount = 23;
  m.FreeSlotCount = 0;
  for (int i = 0; i < 23; ++i) {
    EiiBankEntry& e = m.BankEntries[static_cast<std::size_t>(i)];
    e.bankNumber = i;
    e.slot = i;
    e.status = 0;
    e.name = i < 2 ? "MY BANK " + std::to_string(i) + "   " : "Null Preset ";
  }
  ASSERT_TRUE(GetPhysicalFormat(ctx, 5, &m.Format).ok());
  const std::vector<EiiDefectEntry> defects{{1, 1, 1, 5204}, {1, 40, 0, 300}, {1, 300, 1, 2000}};
  m.DefectCount = 3;
  for (std::size_t i = 0; i < defects.size(); ++i) m.Defects[i] = defects[i];
  EiiBadSectorList bad;
  // Works from the format and the defects already stored in m, so both must be set before this
  // call. The expected count of 3 is one address per defect.
  ASSERT_TRUE(ComputeEiiBadSectorAddresses(ctx, 1, 2, 1, m, &bad).ok());
  ASSERT_EQ(bad.count, 3);
  m.AdditionalCylinder = 1;
  m.BadSectorCount = bad.count;
  for (int i = 0; i < bad.count; ++i)
    m.BadSectors[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(bad.addresses[static_cast<std::size_t>(i)]);
  // Two banks of their own; the other slots hold the NULL PRESET bank.
  std::vector<std::uint8_t> null;
  ASSERT_TRUE(CallBuildNullPresetBankImage(ctx, &null, nullptr).ok());
  std::map<int, std::vector<std::uint8_t>> given;
  for (int i = 2; i < 23; ++i) given[i] = null;
  const std::vector<std::uint8_t> bytes = testing::BuildEiiTestDisk(ctx, m, true, given).bytes;
  EventObject* list = ImageList("e2.img", bytes.size(), kImageTypeEmuIIHardDiskImage);
  ASSERT_TRUE(drive.WriteHostFile("e2.img", std::string(bytes.begin(), bytes.end())));
  EXPECT_EQ(Show(list), FlowOutcome::Done) << console.Dump();
  // The first error is expected twice, once from the error log by cylinder, head and byte, and
  // once from the additional cylinder as a computed address. That address is taken from
  // m.BadSectors[0] instead of being written out, so it follows the format.
  for (const std::string& row :
       {std::string("Original Disk Geometry:     ") + m.Format.name, std::string(" - No of Cylinders:         612"),
        std::string(" - No of Tracks/Cylinder:   2"), std::string(" - No of Sectors/Track:     18"),
        std::string(" - No of Bytes/Sector:      512"),
        std::string(" - Sector Interleave:     2:1"), std::string("Number of Banks in Use:     2"),
        std::string("No of Available Banks:      21"),
        std::string("No of Original HD Errors:   3 (error log),     3 (additional cylinder list)"),
        std::string(" Error #1:                  CYL:001 HEAD:1 BYTE:05204             (error log)"),
        std::string(" Error #3:                  CYL:300 HEAD:1 BYTE:02000             (error log)"),
        Format(" Error #1:                  %-28s(additional cylinder)", Format("BYTE:%u", m.BadSectors[0]).c_str())})
    EXPECT_TRUE(ScreenShows(row)) << row << console.Dump();
  PopEventObject(ctx, list, &depth);
}

TEST_F(DiskDetailsTest, AnImageWithoutAFileSystemOfItsTypeIsRefused) {
  EventObject* list = ImageList("blank.img", 1048576);
  keys.Type("x");
  FlowOutcome status = FlowOutcomeOf(-1);
  ShowDiskDetails(ctx, list, &depth, {}, 1, &status);
  EXPECT_EQ(status, FlowOutcome::Failed);
  EXPECT_TRUE(ScreenShows("No EMAX-I hard disk image found. No details can be displayed.")) << console.Dump();
  EXPECT_EQ(list->key, 0);
  PopEventObject(ctx, list, &depth);
}

// The selection is cleared in both places, the line's flag and the list's count, so that the two
// agree. The call is left by the exception, and the list is still there to be popped.
TEST_F(DiskDetailsTest, NoSelectedLineIsFatal) {
  EventObject* list = ImageList("blank.img", 1048576);
  list->lines[0].selected = 0;
  list->selectedCount = 0;
  keys.Type("x");
  FlowOutcome status = FlowOutcomeOf(-1);
  EXPECT_THROW(ShowDiskDetails(ctx, list, &depth, {}, 1, &status), plat::ProcessExit);
  PopEventObject(ctx, list, &depth);
}

} // namespace
} // namespace qorv


namespace qorv {
namespace {

// The hard-disk image of the Emulator III family serves every member: its
// details name the family in the title and as the sampler type.
TEST_F(DiskDetailsTest, AnImageOfASharedTypeIsNamedForTheFamily) {
  // The signature marks the file system as one of the Emulator III family, in line with the image
  // type given to ImageList, whose event type falls to the default of 73.
  testing::HardDiskImageBuilder b;
  b.signature = "EMU3";
  b.dataSector = 8;
  b.totalSectors = 8 + 16 * 128;
  const std::vector<std::uint8_t> bytes = b.Build();
  EventObject* list = ImageList("e3.img", bytes.size(), kImageTypeEmuIIIHardDiskImage);
  ASSERT_TRUE(drive.WriteHostFile("e3.img", std::string(bytes.begin(), bytes.end())));
  EXPECT_EQ(Show(list), FlowOutcome::Done) << console.Dump();
  EXPECT_TRUE(ScreenShows("EMULATOR-III/X/ESI HARD DISK IMAGE DETAILS OF T:\\E3.IMG")) << console.Dump();
  EXPECT_TRUE(ScreenShows("Sampler Type:               EMULATOR-III/X/ESI")) << console.Dump();
  PopEventObject(ctx, list, &depth);
}

} // namespace
} // namespace qorv
