/*
 * Builds complete disk images in memory, stores them as files or as a mapped raw disk, and checks
 * what the file system reader finds in them. Disk makes the meta record, BuildEiiTestDisk turns it
 * into bytes, and ReadFs runs the reader and collects its outputs for comparison with the record.
 * The cases differ in whether the additional cylinder is present, in the defects and in the source
 * of the geometry. Operating system files, floppy images and refused inputs follow, with the
 * default directory that is built when asked for.
 */
#include "catalogue/image_types.h"
#include "filesys/emu2/emu2_fs_reading.h"

#include <vector>

#include <gtest/gtest.h>

#include "filesys/emu2/emu2_detection.h"
#include "filesys/eii_hard_disk_image.h"
#include "filesys/emu2/emu2_os_area.h"
#include "filesys/emu2/emu2_sectors.h"
#include "filesys/filesys_fixture.h"
#include "platform/files.h"
#include "prefs/physical_formats.h"
#include "prefs/preference_tables.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

using testing::BuildEiiTestDisk;
using testing::EiiTestDisk;

class EiiReadingTest : public testing::FilesysTest {
protected:
  // A disk of the built-in geometry with its defects; the bad sectors they
  // give are the stored list of the additional cylinder.
  EiiFileSystemMeta Disk(int slots, int heads, const std::vector<EiiDefectEntry>& defects) {
    EiiFileSystemMeta m;
    InitFileSystemInfo(ctx, &m);
    m.Kind = 0;
    m.SlotCount = slots;
    // Used and free counts have to agree with the entries below, where each bank sits in the slot
    // of its own number.
    m.UsedBankCount = slots;
    m.FreeSlotCount = 0;
    for (int i = 0; i < slots; ++i) {
      EiiBankEntry& e = m.BankEntries[static_cast<std::size_t>(i)];
      e.bankNumber = i;
      e.slot = i;
      e.status = 0;
      // Names are exactly twelve characters: "MY BANK " is eight, then one digit and three blanks.
      // A two-digit number would break that width.
      e.name = i < 2 ? "MY BANK " + std::to_string(i) + "   " : "NULL PRESET ";
    }
    // Format 4 has four heads and format 5 has two; any other head count passed in also ends up
    // with format 5.
    EXPECT_TRUE(GetPhysicalFormat(ctx, heads == 4 ? 4 : 5, &m.Format).ok());
    m.DefectCount = static_cast<std::int32_t>(defects.size());
    for (std::size_t i = 0; i < defects.size(); ++i) m.Defects[i] = defects[i];
    EiiBadSectorList bad;
    // Needs the format and defects already in the record, because the addresses are worked out
    // from them. The additional cylinder is marked and the list copied in afterwards.
    EXPECT_TRUE(ComputeEiiBadSectorAddresses(ctx, 1, 2, 1, m, &bad).ok());
    m.AdditionalCylinder = 1;
    m.BadSectorCount = bad.count;
    for (int i = 0; i < bad.count; ++i)
      m.BadSectors[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(bad.addresses[static_cast<std::size_t>(i)]);
    return m;
  }
  // Status and kind start at -1, a value the successful reads here do not give, so a test can tell
  // an output that was never written.
  struct Read {
    ResultRecord result;
    EiiFileSystemMeta meta;
    std::int32_t status = -1, kind = -1;
    std::uint64_t formatted = 0;
  };
  // Does not check the result itself, so that tests of failing reads can look at the code and at
  // the outputs left behind. The OS record is passed on each call, whatever the mode.
  Read ReadFs(const LocationRecord& l, int osMode = 0) {
    Read out;
    OsInfo os;
    BuildEiiHardDiskOsRecord(ctx, &os);
    out.result = ReadSamplerFileSystem(ctx, l, {.osMode = osMode, .os = &os},
                                       {.meta = &out.meta, .status = &out.status, .formattedSize = &out.formatted,
                                        .generationKind = &out.kind});
    return out;
  }
  // Each entry is in-use flag, cylinder, head and bytes from the index. With four heads and 18
  // sectors, cylinder 1 head 3 is track 7, sectors 126 to 143, and the meta area starts at sector
  // 133 (68096 / 512).
  static std::vector<EiiDefectEntry> ThreeDefects() {
    // One on the meta area's track, two in the bank area.
    return {{1, 1, 3, 5204}, {1, 40, 2, 300}, {1, 300, 1, 2000}};
  }
};

TEST_F(EiiReadingTest, ImageWithAdditionalCylinderIsFoundThroughItsBlock) {
  const EiiFileSystemMeta m = Disk(46, 4, ThreeDefects());
  // Without a bad sector the disk would lie in plain order and the mapping would go untested.
  ASSERT_GT(m.BadSectorCount, 0);
  const EiiTestDisk disk = BuildEiiTestDisk(ctx, m, true);
  WriteBytes("hd.img", disk.bytes);
  const Read r = ReadFs(FileLocation("hd.img", kImageTypeEmuIIHardDiskImage));
  ASSERT_TRUE(r.result.ok()) << r.result.text;
  ASSERT_EQ(r.status, 1);
  EXPECT_EQ(r.meta.SlotCount, 46);
  EXPECT_EQ(r.meta.UsedBankCount, 46);
  EXPECT_EQ(r.meta.BankEntries[1].name, "MY BANK 1   ");
  EXPECT_EQ(r.meta.Format.tracks, 4);
  EXPECT_EQ(r.meta.Format.cylinders, 612);
  EXPECT_EQ(r.meta.DefectCount, 3);
  EXPECT_EQ(r.meta.AdditionalCylinder, 1) << "the cylinder's list maps the disk";
  EXPECT_EQ(r.meta.BadSectorCount, m.BadSectorCount);
  EXPECT_GT(r.formatted, 0u);
  EXPECT_EQ(r.kind, 0);

  // The blocks of every candidate with that geometry are read.
  std::array<std::int32_t, 12> flags{};
  // One 512-byte block for each of the twelve candidate places, in step with the flags.
  std::vector<std::uint8_t> blocks(12 * 512, 0xFF);
  const LocationRecord l = FileLocation("hd.img", kImageTypeEmuIIHardDiskImage);
  MediumHandle medium;
  InitMediumHandle(ctx, &medium);
  const plat::HANDLE h = OpenMedium(ctx, l.fullPath, plat::GENERIC_READ, 7, nullptr, plat::OPEN_EXISTING,
                                    plat::FILE_ATTRIBUTE_NORMAL, 0, &medium);
  ASSERT_NE(h, plat::INVALID_HANDLE_VALUE);
  EXPECT_TRUE(ReadAdditionalCylinderBlocks(ctx, l, disk.bytes.size(), h, &medium, flags.data(), blocks.data()).ok());
  EXPECT_TRUE(CloseMedium(ctx, h, &medium));
  // Places 4 and 6 share the four-head geometry and are both filled from the same image, while 5,
  // the two-head format, stays unset.
  EXPECT_EQ(flags[4], 1);
  EXPECT_EQ(flags[6], 1) << "the configuration that uses the format";
  EXPECT_EQ(flags[5], 0);
  EXPECT_EQ(flags[7], 0);
  EXPECT_EQ(ReadAdditionalCylinderBlocks(ctx, l, 1, plat::INVALID_HANDLE_VALUE, &medium, flags.data(), blocks.data()).code,
            2437);
  // The handle was closed above, so this refusal has to come from the image type and not from a
  // failed read.
  LocationRecord floppy = l;
  floppy.imageType = kImageTypeEmuIIFloppyImage;
  EXPECT_EQ(ReadAdditionalCylinderBlocks(ctx, floppy, 1, h, &medium, flags.data(), blocks.data()).code, 2438);
}

TEST_F(EiiReadingTest, ImageWithoutCylinderOrBadSectorDataIsReadAsItLies) {
  // The location rule for hard disk images becomes 2 with this entry at zero, as the transfer
  // tests show. It has to be changed before the image is read.
  PrefTables().BadSectorDataIncluded[1][0] = 0;
  EiiFileSystemMeta m = Disk(23, 2, {});
  // Disk marks the additional cylinder as present, so the mark is taken back to match the image
  // built without one.
  m.AdditionalCylinder = 0;
  const EiiTestDisk disk = BuildEiiTestDisk(ctx, m, false);
  WriteBytes("ten.img", disk.bytes);
  const Read r = ReadFs(FileLocation("ten.img", kImageTypeEmuIIHardDiskImage));
  ASSERT_TRUE(r.result.ok()) << r.result.text;
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.meta.SlotCount, 23);
  EXPECT_EQ(r.meta.Format.tracks, 2);
}

TEST_F(EiiReadingTest, DiskInADriveIsFoundByTheGeometryItsDriveStates) {
  EiiFileSystemMeta m = Disk(23, 2, {});
  m.AdditionalCylinder = 0;
  m.BadSectorCount = 0;
  const EiiTestDisk disk = BuildEiiTestDisk(ctx, m, false);
  // The drive states 612 * 2 * 18 * 512 = 11280384 bytes, enough for the 75264 bytes before the
  // banks and 23 banks of 485888 (11250688).
  const LocationRecord l = MapRawDisk('H', disk.bytes, 512, kImageTypeEmuIIHardDisk, ", geometry=612x2x18");
  Read out;
  // Called directly because ReadFs does not set the size source. The formatted size and kind are
  // left out, so the reader has to cope with missing outputs.
  out.result = ReadSamplerFileSystem(ctx, l, {.sizeSource = 1}, {.meta = &out.meta, .status = &out.status});
  ASSERT_TRUE(out.result.ok()) << out.result.text;
  EXPECT_EQ(out.status, 1);
  EXPECT_EQ(out.meta.SlotCount, 23);
  EXPECT_EQ(out.meta.Format.cylinders, 612);
  EXPECT_EQ(out.meta.Format.tracks, 2);
}

TEST_F(EiiReadingTest, BadSectorsInTheMetaAreaAreFoundByTheScan) {
  // No additional cylinder: the scan passes over the bad sectors.
  EiiFileSystemMeta m = Disk(46, 4, ThreeDefects());
  // The record still holds its bad sector list, but false keeps the additional cylinder off the
  // disk, so the reader cannot take the list from there.
  const EiiTestDisk disk = BuildEiiTestDisk(ctx, m, false);
  WriteBytes("scan.img", disk.bytes);
  const Read r = ReadFs(FileLocation("scan.img", kImageTypeEmuIIHardDiskImage));
  ASSERT_TRUE(r.result.ok()) << r.result.text;
  ASSERT_EQ(r.status, 1);
  EXPECT_EQ(r.meta.SlotCount, 46);
  EXPECT_EQ(r.meta.DefectCount, 3);
  EXPECT_EQ(r.meta.BankEntries[0].name, "MY BANK 0   ");
}

TEST_F(EiiReadingTest, OperatingSystemFilesAndFloppyImages) {
  // A blank OS file: nothing to detect; a default directory of 46 banks is
  // built over the (empty, valid) defect list.
  WriteBytes("os.bin", std::vector<std::uint8_t>(72704, 0));
  Read r = ReadFs(FileLocation("os.bin", kImageTypeEmuIIOs), 1);
  ASSERT_TRUE(r.result.ok()) << r.result.text;
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.kind, 2);
  EXPECT_EQ(r.meta.SlotCount, 46);
  // The mixed-case name marks a generated entry; the directories made by Disk use capitals.
  EXPECT_EQ(r.meta.BankEntries[45].name, "Null Preset ");
  // In mode 0 no default is built: the read succeeds, but status 0 and a slot count of -1 say that
  // nothing was found.
  r = ReadFs(FileLocation("os.bin", kImageTypeEmuIIOs), 0);
  ASSERT_TRUE(r.result.ok());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.meta.SlotCount, -1);

  WriteBytes("small.bin", std::vector<std::uint8_t>(70000, 0));
  r = ReadFs(FileLocation("small.bin", kImageTypeEmuIIOs), 1);
  EXPECT_EQ(r.result.code, 2451);
  EXPECT_NE(r.result.text.find("is too small. Reasoncode is 70000"), std::string::npos) << r.result.text;
  EXPECT_EQ(r.status, -1) << "nothing handed out after a failure";

  std::vector<std::uint8_t> floppy(573440, 0);
  // The list length becomes 3, no multiple of the eight-byte entries. The defects cannot be kept,
  // hence kind 1 here and kind 2 for the blank OS file, whose empty list is valid.
  floppy[68096 + 3594] = 3; // a defect list no disk has: the whole record is built
  WriteBytes("fd.img", floppy);
  r = ReadFs(FileLocation("fd.img", kImageTypeEmuIIFloppyImage), 1);
  ASSERT_TRUE(r.result.ok()) << r.result.text;
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.kind, 1);

  // Without the record output nothing is opened.
  EXPECT_TRUE(ReadSamplerFileSystem(ctx, FileLocation("missing.img", kImageTypeEmuIIHardDiskImage), {}, {}).ok());
  // The same missing file now fails, because outputs are asked for and it has to be opened.
  const Read missing = ReadFs(FileLocation("missing.img", kImageTypeEmuIIHardDiskImage));
  EXPECT_EQ(missing.result.code, 2359);
}

TEST_F(EiiReadingTest, DetectionRefusesWrongInputs) {
  std::vector<std::uint8_t> data(7168, 0), area(7168, 0);
  LocationRecord l = FileLocation("x.img", kImageTypeEmuIIHardDiskImage);
  std::int32_t found = -1, status = -1;
  // The hard disk image is refused with the same buffer that the floppy image below is accepted
  // with.
  EXPECT_EQ(DetectEiiFileSystem(ctx, l, {.imageType = kImageTypeEmuIIHardDiskImage, .data = data.data(), .length = data.size()},
                                {.metaArea = area.data(), .found = &found, .status = &status})
                .code,
            2490);
  EXPECT_EQ(DetectEiiFileSystem(ctx, l, {.imageType = kImageTypeEmuIIBank, .data = data.data(), .length = data.size()},
                                {.metaArea = area.data()})
                .code,
            2489);
  // A floppy image holds the meta area as it lies; a zero area is invalid.
  ASSERT_TRUE(DetectEiiFileSystem(ctx, l, {.imageType = kImageTypeEmuIIFloppyImage, .data = data.data(), .length = data.size()},
                                  {.metaArea = area.data(), .found = &found, .status = &status})
                  .ok());
  EXPECT_EQ(found, 0);
  EXPECT_EQ(status, 0);
  // A sector full of 0xE5 counts as filler; one full of zeros does not.
  EXPECT_EQ(IsFillerSector(std::vector<std::uint8_t>(512, 0xE5).data(), 512), 1);
  EXPECT_EQ(IsFillerSector(data.data(), 512), 0);
}

} // namespace
} // namespace qorv
