/*
 * Runs GenerateFileSystem for hard disk, floppy and HFE images and checks the numbers it reports
 * and the bytes it writes. The mode passed to Generate sets how far a request goes: 1 lists the
 * models, 2 measures one, 3 builds the header area in a caller's buffer and 0 writes to the
 * location. Header runs 2 before 3, since the buffer size must be known first. Other tests read
 * the result back with the index reader and the file check, or make a run fail and compare the old
 * content byte for byte.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"
#include "diskops/file_check.h"
#include "support/drive_images.h"
#include "support/image_fault_tables.h"
#include "base/byte_access.h"
#include "base/format.h"
#include "filesys/bank_index.h"
#include "filesys/emu2/emu2_fs_reading.h"
#include "filesys/filesys_fixture.h"
#include "filesys/fs_generation.h"
#include "media/disk_access.h"
#include "media/partition.h"
#include "platform/testing/faults.h"
#include "records/partition_records.h"

namespace qorv::testing {
namespace {

// The start values let a test see what the generator did: fsBytes still at 1 means it was not
// written, 0 means a refused call reset it. Changing them can make those checks meaningless.
struct Outputs {
  std::int32_t models = -1, groups = -1, selection = -1, unit = -1, bufferSize = -1, mediumClass = 0, nominal = -1,
               slots = -1;
  SizeModelGroupArray counts{}, starts{}, types{};
  std::uint64_t fsBytes = 1, physBytes = 1;
};

class GenerationTest : public FilesysTest {
protected:
  // Sends one request with the outputs pointing into o. A null mediumSize means that the size of
  // the medium is not given. Size code 1000 takes the wanted size from the size argument; the
  // tests pass 0 there with the other codes.
  ResultRecord Generate(int mode, const LocationRecord& l, int code, std::uint64_t size, Outputs* o,
                        std::span<std::uint8_t> buffer = {}, const std::uint64_t* mediumSize = nullptr) {
    FileSystemGenerationRequest req;
    req.mode = mode;
    req.diskImageType = l.imageType;
    req.location = l;
    req.sizeCode = code;
    req.requestedSize = size;
    req.mediumSize = mediumSize;
    req.buffer = buffer;
    return GenerateFileSystem(ctx, req,
                              {.modelCount = &o->models,
                               .groupCounts = &o->counts,
                               .groupStarts = &o->starts,
                               .groupSamplerTypes = &o->types,
                               .groupCount = &o->groups,
                               .selection = &o->selection,
                               .fileSystemBytes = &o->fsBytes,
                               .unit = &o->unit,
                               .headerBufferSize = &o->bufferSize,
                               .physicalBytes = &o->physBytes,
                               .mediumClass = &o->mediumClass,
                               .nominalSize = &o->nominal,
                               .bankSlots = &o->slots});
  }
  // The header area of a model, built in mode 3.
  std::vector<std::uint8_t> Header(ImageType imageType, int code, std::uint64_t size = 0) {
    const LocationRecord l = FileLocation("NEW.IMG", imageType);
    Outputs o;
    // Mode 2 runs first because it supplies headerBufferSize, which differs by model: 64 KiB for
    // an Emax II, 2 MiB for the large Emulator III model measured below.
    EXPECT_TRUE(Generate(2, l, code, size, &o).ok());
    // Filled with 0xEE, so a byte the generator forgets to write fails the checks for zeros and
    // blanks.
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(o.bufferSize), 0xEE);
    const ResultRecord r = Generate(3, l, code, size, &o, buffer);
    EXPECT_TRUE(r.ok()) << r.text;
    return buffer;
  }
  std::vector<std::uint8_t> ReadAll(const std::string& name) {
    const std::string s = drive_->ReadHostFile(name);
    return std::vector<std::uint8_t>(s.begin(), s.end());
  }
  static std::string Text(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t n) {
    return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
  }
  // The range includes from but not to, so neighbouring checks can share a boundary, as those
  // meeting at 5120 do.
  static bool All(const std::vector<std::uint8_t>& b, std::size_t from, std::size_t to, std::uint8_t v) {
    for (std::size_t i = from; i < to; ++i)
      if (b[i] != v) return false;
    return true;
  }
};

TEST_F(GenerationTest, EmaxIIHeaderArea) {
  const std::vector<std::uint8_t> h = Header(kImageTypeEmaxIIHardDiskImage, 0);
  ASSERT_EQ(h.size(), 65536u);
  ByteReader in(h);
  EXPECT_EQ(Text(h, 0, 4), "EMX2");
  EXPECT_EQ(in.GetLe32(4), 196352u);
  EXPECT_EQ(in.GetLe32(8), 8u);
  // The fields from 8 to 32 are sector numbers and lengths that join up: the cluster map at 2 for
  // 6 sectors, the name table at 8 for 1, the index at 9 for 111, the data at 120. Times 512 that
  // gives 1024, 4096, 4608 and 61440, the offsets checked further down.
  EXPECT_EQ(in.GetLe32(12), 1u);
  EXPECT_EQ(in.GetLe32(16), 9u);
  EXPECT_EQ(in.GetLe32(20), 111u);
  EXPECT_EQ(in.GetLe32(24), 2u);
  EXPECT_EQ(in.GetLe32(28), 6u);
  EXPECT_EQ(in.GetLe32(32), 120u);
  EXPECT_EQ(in.GetLe32(36), 1533u);
  EXPECT_EQ(h[40], 1);
  EXPECT_EQ(h[41], 1);
  EXPECT_EQ(in.GetLe32(42), 0x2FFFFu);
  EXPECT_EQ(in.GetLe16(50), 0x0D02u);
  // The 16-bit little-endian words checked above add up to exactly 0x93A1 modulo 65536. If one of
  // those expected values changes, this one has to be worked out again.
  EXPECT_EQ(in.GetLe16(510), 0x93A1u);
  EXPECT_TRUE(All(h, 52, 510, 0));
  // Sector 1 and the cluster map.
  EXPECT_EQ(in.GetLe32(512), 10u);
  EXPECT_TRUE(All(h, 516, 1024, 0x80));
  // Each 16-bit entry names the next cluster of a chain; 0x7FFF ends the chain and 0 marks a free
  // cluster. Entries 1 to 4 read 2, 3, 4, 0x7FFF, which agrees with the first cluster 1 and the
  // count 4 in the system's record at 4608.
  EXPECT_EQ(in.GetLe16(1024), 0x8000u);
  EXPECT_EQ(in.GetLe16(1024 + 2), 2u);
  EXPECT_EQ(in.GetLe16(1024 + 4), 3u);
  EXPECT_EQ(in.GetLe16(1024 + 6), 4u);
  EXPECT_EQ(in.GetLe16(1024 + 8), 0x7FFFu);
  EXPECT_EQ(in.GetLe16(1024 + 10), 0u);
  // Clusters are numbered from 1, so 1533 is the last and is free. The map's 6 sectors have room
  // for 6 * 256 = 1536 entries; 1534 and 1535 lie past the end and are marked 0x8000, as entry 0
  // is, so that they are not taken for free space.
  EXPECT_EQ(in.GetLe16(1024 + 2 * 1533), 0u);
  EXPECT_EQ(in.GetLe16(1024 + 2 * 1534), 0x8000u);
  EXPECT_EQ(in.GetLe16(1024 + 2 * 1535), 0x8000u);
  // Name table.
  EXPECT_EQ(Text(h, 4096, 16), "Designed by K&T.");
  EXPECT_EQ(h[4096 + 16], 0);
  EXPECT_EQ(h[4096 + 17], 0x40);
  EXPECT_EQ(in.GetLe16(4096 + 18), 9u);
  EXPECT_TRUE(All(h, 4096 + 20, 4608, 0xFF));
  // The operating system's record, then blanks of the index.
  EXPECT_EQ(Text(h, 4608, 14), "EMAX2 Software");
  EXPECT_EQ(h[4608 + 14], 0);
  EXPECT_EQ(h[4608 + 17], 120);
  EXPECT_EQ(in.GetLe16(4608 + 18), 1u);
  EXPECT_EQ(in.GetLe16(4608 + 20), 4u);
  EXPECT_EQ(in.GetLe16(4608 + 22), 120u);
  EXPECT_EQ(in.GetLe16(4608 + 24), 512u);
  EXPECT_EQ(h[4608 + 26], 0x80);
  EXPECT_TRUE(All(h, 4608 + 27, 5120, 0));
  // Only the first index sector is cleared to zero behind its record. The other 110, sectors 10 to
  // 119, hold 0x42, and the zeros begin again where the data area starts at 61440.
  EXPECT_TRUE(All(h, 5120, 61440, 0x42));
  EXPECT_TRUE(All(h, 61440, 65536, 0));
}

TEST_F(GenerationTest, EmulatorIIIFamilyHeaders) {
  std::vector<std::uint8_t> h = Header(kImageTypeEmuIIIHardDiskImage, 0);
  ByteReader e3(h);
  EXPECT_EQ(Text(h, 0, 4), "EMU3");
  EXPECT_EQ(e3.GetLe16(510), 0x949Eu);
  EXPECT_EQ(Text(h, 4608, 16), "E3 Main Code    ");

  // Code 13 is a model without an operating system: the first index sector is blank and map entry
  // 1 is free, where codes 0 and 6 have a system record.
  h = Header(kImageTypeEmuIIIHardDiskImage, 13);
  ByteReader esi(h);
  EXPECT_EQ(esi.GetLe32(42), 0x08000000u);
  EXPECT_EQ(esi.GetLe16(510), 0x9C9Cu);
  EXPECT_EQ(Text(h, 4096, 16), "Default Folder  ");
  EXPECT_EQ(esi.GetLe32(512), 9u);
  EXPECT_EQ(esi.GetLe16(4096 + 18), 8u);
  EXPECT_TRUE(All(h, 4608, 5120, 0));
  EXPECT_EQ(esi.GetLe16(1024 + 2), 0u);

  // Code 6 has two system files, in records 32 bytes apart. The first takes cluster 1 alone, so
  // entry 1 ends its chain at once. The second starts at cluster 2 with a count of 2, so entry 2
  // leads to 3 and entry 3 ends the chain.
  h = Header(kImageTypeEmuIIIHardDiskImage, 6);
  ByteReader x(h);
  EXPECT_EQ(Text(h, 4608, 16), "E3 Main Code    ");
  EXPECT_EQ(x.GetLe16(4608 + 18), 1u);
  EXPECT_EQ(x.GetLe16(4608 + 20), 1u);
  EXPECT_EQ(x.GetLe16(4608 + 22), 128u);
  EXPECT_EQ(x.GetLe16(4608 + 24), 512u);
  EXPECT_EQ(Text(h, 4640, 16), "E3X Main Code   ");
  EXPECT_EQ(x.GetLe16(4640 + 18), 2u);
  EXPECT_EQ(x.GetLe16(4640 + 20), 2u);
  EXPECT_EQ(x.GetLe16(1024 + 2), 0x7FFFu);
  EXPECT_EQ(x.GetLe16(1024 + 4), 3u);
  EXPECT_EQ(x.GetLe16(1024 + 6), 0x7FFFu);
}

TEST_F(GenerationTest, MeasuringReportsSizes) {
  Outputs o;
  ASSERT_TRUE(Generate(2, FileLocation("X.IMG", kImageTypeEmuIIIHardDiskImage), 12, 0, &o).ok());
  EXPECT_EQ(o.models, 24);
  EXPECT_EQ(o.groups, 3);
  EXPECT_EQ(o.selection, 1);
  EXPECT_EQ(o.fsBytes, 3902720ull * 512);
  // 0x3B8DFE is 3902974 sectors, 254 more than the file system covers, so the two sizes cannot
  // stand in for each other.
  EXPECT_EQ(o.physBytes, 0x3B8DFEull * 512);
  // 65536 << 5 is 2097152 bytes. The buffer for mode 3 must follow this value; a fixed 64 KiB
  // would be too short here.
  EXPECT_EQ(o.unit, 65536 << 5);
  EXPECT_EQ(o.bufferSize, 65536 << 5);
  EXPECT_EQ(o.nominal, 2048);
  EXPECT_EQ(o.slots, 100);
  EXPECT_EQ(o.types[2], kSamplerEsi);
  // Listing leaves the size outputs alone; a refused code keeps the initial values.
  Outputs listed;
  ASSERT_TRUE(Generate(1, FileLocation("X.IMG", kImageTypeEmaxIIHardDiskImage), 0, 0, &listed).ok());
  EXPECT_EQ(listed.models, 5);
  EXPECT_EQ(listed.fsBytes, 1u);
  Outputs refused;
  EXPECT_EQ(Generate(2, FileLocation("X.IMG", kImageTypeEmaxIIHardDiskImage), 7, 0, &refused).code, 2542);
  // The initial values meant here are the generator's own and not those of Outputs: fsBytes went
  // from 1 to 0 and mediumClass from 0 to -2. A caller's earlier values do not survive a refused
  // code.
  EXPECT_EQ(refused.fsBytes, 0u);
  EXPECT_EQ(refused.mediumClass, -2);
  EXPECT_EQ(refused.types[0], kSamplerNone);
  // A physical disk type is not generated as such.
  EXPECT_EQ(Generate(2, FileLocation("X.IMG", kImageTypeEmaxIIHardDisk), 0, 0, &refused).code, 2242);
}

TEST_F(GenerationTest, ImageFileOfACustomSizeIsReadable) {
  const LocationRecord l = FileLocation("small.img", kImageTypeEmaxIIHardDiskImage);
  Outputs o;
  // The custom size is an upper limit and is not met exactly: 1000000 bytes are asked for and
  // 864256 are written, which is 1688 whole sectors.
  const ResultRecord r = Generate(0, l, 1000, 1000000, &o);
  ASSERT_TRUE(r.ok()) << r.text;
  const std::vector<std::uint8_t> image = ReadAll("small.img");
  ASSERT_EQ(image.size(), 864256u);
  ByteReader in(image);
  EXPECT_EQ(in.GetLe32(4), 1792u);
  EXPECT_EQ(in.GetLe32(36), 13u);
  EXPECT_EQ(in.GetLe32(32), 21u);
  EXPECT_EQ(in.GetLe16(510), 0x9C7Fu);
  // The field at 32 puts the data at sector 21, byte 10752. From there on the new file must be
  // zero, with nothing left over from a buffer.
  EXPECT_TRUE(All(image, 21 * 512, image.size(), 0));

  BankReadingContext c = NewBankReadingContext(ctx);
  const ResultRecord read = ReadDiskIndex(ctx, l, 1, 0, &c);
  ASSERT_TRUE(read.ok()) << read.text;
  // The reader has to arrive at the same cluster count and data start as the fields at 36 and 32,
  // so writer and reader are held to one layout.
  EXPECT_EQ(c.indexData.clusterCount, 13u);
  EXPECT_EQ(c.indexData.dataStart, 21u * 512);
  FreeBankReadingContext(ctx, &c);
}

TEST_F(GenerationTest, EmaxIImage) {
  Outputs o;
  ASSERT_TRUE(Generate(0, FileLocation("e1.img", kImageTypeEmaxIHardDiskImage), 0, 0, &o).ok());
  const std::vector<std::uint8_t> image = ReadAll("e1.img");
  ASSERT_EQ(image.size(), 19915776u);
  EXPECT_EQ(Text(image, 0, 4), "EMX1");
  EXPECT_TRUE(All(image, 4, 512, 0));
  EXPECT_EQ(image[512], 1);
  EXPECT_TRUE(All(image, 513, 1024, 0));
  EXPECT_EQ(Text(image, 1024, 6), "Floppy");
  // Entries of 13 bytes, 12 characters and a zero, begin at 1024. Floppy is the first and 35 blank
  // ones follow: 1037 + 35 * 13 = 1492, exactly where the zeros of the next check start.
  for (std::size_t i = 0; i < 35; ++i) {
    EXPECT_EQ(Text(image, 1037 + 13 * i, 12), std::string(12, ' ')) << i;
    EXPECT_EQ(image[1037 + 13 * i + 12], 0) << i;
  }
  EXPECT_TRUE(All(image, 1492, image.size(), 0));
  EXPECT_EQ(o.unit, 65536);
  EXPECT_EQ(o.bufferSize, 65536);
}

TEST_F(GenerationTest, KnownMediumSizes) {
  const std::uint64_t small = 1000000;
  Outputs o;
  ASSERT_TRUE(Generate(0, FileLocation("cut.img", kImageTypeEmaxIIHardDiskImage), 0, 0, &o, {}, &small).ok());
  // The medium is smaller than model 0, so the image is cut to fit. The result is 1952 sectors,
  // although 1953 would still fit into 1000000 bytes, so the size is rounded down to something
  // coarser than a sector.
  EXPECT_EQ(std::filesystem::file_size(drive_->Host("cut.img")), 999424u);
  const std::uint64_t tiny = 4096;
  // 4096 bytes cannot even hold the sectors in front of the index, so the request is refused and
  // no file appears.
  EXPECT_EQ(Generate(0, FileLocation("tiny.img", kImageTypeEmaxIIHardDiskImage), 0, 0, &o, {}, &tiny).code, 2468);
  EXPECT_FALSE(std::filesystem::exists(drive_->Host("tiny.img")));
}

// A new image replaces an existing file only once it is complete.
TEST_F(GenerationTest, FailedImageLeavesTheOldFile) {
  const std::vector<std::uint8_t> old(300000, 0x3C);
  WriteBytes("old.img", old);
  // The pattern matches the temporary file beside the target, so the fault hits the new image and
  // not the old one. The second write stops after 1000 bytes.
  plat::testing::ShortenNthWrite(drive_->Win("old_t*_.tmp"), 2, 1000); // the host disk runs full
  Outputs o;
  const ResultRecord r = Generate(0, FileLocation("old.img", kImageTypeEmaxIIHardDiskImage), 1000, 1000000, &o);
  EXPECT_EQ(r.code, 564);
  EXPECT_EQ(ReadAll("old.img"), old);
  // The unfinished temporary file has to be removed too, or it would take up space on a disk that
  // is already full.
  EXPECT_FALSE(std::filesystem::exists(drive_->Host("old_t0_.tmp")));

  ASSERT_TRUE(Generate(0, FileLocation("old.img", kImageTypeEmaxIIHardDiskImage), 1000, 1000000, &o).ok());
  const std::vector<std::uint8_t> image = ReadAll("old.img");
  ASSERT_EQ(image.size(), 864256u);
  EXPECT_EQ(Text(image, 0, 4), "EMX2");
  EXPECT_FALSE(std::filesystem::exists(drive_->Host("old_t0_.tmp")));
}

TEST_F(GenerationTest, EmulatorIiHardDiskImageIsCreatedWithEveryBankSlotFree) {
  Outputs o;
  const ResultRecord r = Generate(0, FileLocation("new.img", kImageTypeEmuIIHardDiskImage), 0, 0, &o);
  ASSERT_TRUE(r.ok()) << r.text;
  BankReadingContext context = NewBankReadingContext(ctx);
  const ResultRecord read = ReadDiskIndex(ctx, FileLocation("new.img", kImageTypeEmuIIHardDiskImage), 1, 0, &context);
  ASSERT_TRUE(read.ok()) << read.text;
  const DiskIndexEntryList& list = context.entries;
  // One entry for the operating system plus 23 or 46 bank slots. Either count is accepted here;
  // the slot count read back further down must then agree with it.
  ASSERT_TRUE(list.size() == 24u || list.size() == 47u) << list.size();
  EXPECT_EQ(list[0].number, kEntryEiiOs);
  for (std::size_t i = 1; i < list.size(); ++i) {
    EXPECT_EQ(list[i].name, "Null Preset ") << i;
    EXPECT_EQ(list[i].state, kSlotFree) << i;
  }
  // Saved before the context is freed, because list is only a reference into it.
  const std::size_t listed = list.size();
  FreeBankReadingContext(ctx, &context);
  // The file system is found again; the image ends with the additional cylinder.
  EiiFileSystemMeta meta;
  std::int32_t status = 0;
  const ResultRecord again = ReadSamplerFileSystem(ctx, FileLocation("new.img", kImageTypeEmuIIHardDiskImage), {},
                                                   {.meta = &meta, .status = &status});
  ASSERT_TRUE(again.ok()) << again.text;
  EXPECT_EQ(status, 1);
  EXPECT_EQ(static_cast<std::size_t>(meta.SlotCount) + 1, listed);
  const PhysicalFormat& f = meta.Format;
  // The first factor is widened so that the whole product is worked out in 64 bits.
  const std::uint64_t cylinder = static_cast<std::uint64_t>(f.tracks) * f.sectors * f.sectorSize;
  ASSERT_GT(cylinder, 0u);
  // The geometry that was read back counts one cylinder fewer than the file holds, hence the + 1.
  EXPECT_EQ(std::filesystem::file_size(drive_->Host("new.img")), cylinder * (f.cylinders + 1));
}

TEST_F(GenerationTest, ShortCallerBufferIsRefused) {
  std::vector<std::uint8_t> buffer(4096, 0xEE);
  Outputs o;
  // This model needs 65536 bytes for its header area. The 4096 offered are refused before anything
  // is stored, as the intact 0xEE fill shows.
  EXPECT_EQ(Generate(3, FileLocation("x.img", kImageTypeEmaxIIHardDiskImage), 0, 0, &o, buffer).code, 1967);
  EXPECT_TRUE(All(buffer, 0, buffer.size(), 0xEE));
}


// On a partition the header area alone is written, inside the partition.
TEST_F(GenerationTest, PartitionIsNotPreFilled) {
  constexpr std::uint64_t kMiB = 1u << 20;
  std::vector<std::uint8_t> card(4 * kMiB, 0x33);
  WriteBytes("card.img", card);
  LocationRecord l = FileLocation("card.img", kImageTypeEmaxIIHardDiskImage);
  AddressScheme& s = l.addressScheme;
  // Picks the second of two partitions; the checks below expect it at 2 MiB on the 4 MiB card.
  ASSERT_TRUE(testing::SetTwoPartitionScheme(ctx, s, 2).ok());
  const std::uint64_t size = kMiB;
  Outputs o;
  const ResultRecord r = Generate(0, l, 1000, kMiB, &o, {}, &size);
  ASSERT_TRUE(r.ok()) << r.text;
  const std::vector<std::uint8_t> after = ReadAll("card.img");
  ASSERT_EQ(after.size(), card.size());
  EXPECT_EQ(Text(after, 2 * kMiB, 4), "EMX2");
  // The length of the header area comes from the new file system itself: the data start at offset
  // 32, in sectors.
  const std::size_t header = ByteReader(std::span(after).subspan(2 * kMiB)).GetLe32(32) * 512;
  EXPECT_TRUE(All(after, 0, 2 * kMiB, 0x33));
  // Unlike in a new image file, the data area is not cleared. Behind the header, the partition
  // keeps the 0x33 it had before.
  EXPECT_TRUE(All(after, 2 * kMiB + header, after.size(), 0x33));
}

// A new Emulator II image over an existing file: a failed write anywhere, in
// the pre-fill, the file system or the preset banks, leaves the old file, and
// the message names that file.
TEST_F(GenerationTest, FailedEmulatorIiImageLeavesTheOldFile) {
  std::vector<std::uint8_t> old(600000);
  // Without i / 509 the pattern would repeat every 256 bytes, and a block put back at the wrong
  // place could go unnoticed.
  for (std::size_t i = 0; i < old.size(); ++i) old[i] = static_cast<std::uint8_t>(i * 7 + i / 509);
  struct Case {
    int nth;
    plat::DWORD kept; // a short write keeps these bytes; 0 fails outright
  };
  // The write numbers are spread from the first to the 47th so that different stages fail, some
  // outright and some after 1000 or 512 bytes.
  for (const Case c : {Case{1, 0}, Case{2, 0}, Case{3, 1000}, Case{40, 0}, Case{47, 512}}) {
    SCOPED_TRACE(std::to_string(c.nth) + "/" + std::to_string(c.kept));
    plat::testing::ResetFaults();
    WriteBytes("old.img", old);
    // Armed only after old.img has been written, so the setup does not use up the count. T:
    // matches writes on the whole drive, whichever file a stage writes to.
    if (c.kept == 0)
      plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, "T:", c.nth, plat::ERROR_DISK_FULL);
    else
      plat::testing::ShortenNthWrite("T:", c.nth, c.kept);
    Outputs o;
    const ResultRecord r = Generate(0, FileLocation("old.img", kImageTypeEmuIIHardDiskImage), 0, 0, &o);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(plat::testing::PendingFaults(), 0u) << "the failure was reached";
    EXPECT_NE(r.text.find("old.img"), std::string::npos) << "names the user's file: " << r.text;
    EXPECT_EQ(r.text.find(".tmp"), std::string::npos) << "never the temporary one: " << r.text;
    EXPECT_EQ(ReadAll("old.img"), old);
    // Only .img files may remain; another extension would be a temporary file left behind by the
    // failed run.
    for (const auto& e : std::filesystem::directory_iterator(drive_->Host("")))
      EXPECT_EQ(e.path().extension(), ".img") << e.path();
  }
  plat::testing::ResetFaults();
  Outputs o;
  const ResultRecord r = Generate(0, FileLocation("old.img", kImageTypeEmuIIHardDiskImage), 0, 0, &o);
  ASSERT_TRUE(r.ok()) << r.text;
  BankReadingContext context = NewBankReadingContext(ctx);
  ASSERT_TRUE(ReadDiskIndex(ctx, FileLocation("old.img", kImageTypeEmuIIHardDiskImage), 1, 0, &context).ok());
  EXPECT_GT(context.entries.size(), 1u);
  FreeBankReadingContext(ctx, &context);
}

// A partition of a card image is formatted where it lies, in several writes
// (the header area; an Emulator II's file system and its preset banks): a
// write, sync, close or rename that fails once or from then on, or a run
// killed before any of them, leaves the card and every other file of the
// drive as before or as after, byte for byte.
TEST_F(GenerationTest, AFormattedPartitionLeavesTheOldCardOrTheNewOne) {
  ASSERT_TRUE(drive_->MakeHostFolder("prog"));
  // This file belongs to no image. If it changes, a write or a recovery went to the wrong place.
  WriteBytes("canary.bin", std::vector<std::uint8_t>(5000, 0xC5));
  struct Case {
    ImageType type;
    int sizeCode;
    std::uint32_t sectors; // of the partition formatted
  };
  // The Emulator II's smallest model, of 23 bank slots.
  for (const Case c : {Case{kImageTypeEmaxIIHardDiskImage, 1000, 2048}, Case{kImageTypeEmuIIIHardDiskImage, 1000, 2048},
                       Case{kImageTypeEmuIIHardDiskImage, 0, 22032}}) {
    SCOPED_TRACE(c.type.value());
    // The 4096 sectors in front of the partition take 2 MiB, and the partition then reaches to the
    // end of the card. Both parts are patterned, so damage outside the partition shows as well.
    std::vector<std::uint8_t> card(4096u * 512 + c.sectors * 512u);
    for (std::size_t i = 0; i < card.size(); ++i) card[i] = static_cast<std::uint8_t>(i * 5 + i / 4099 + 1);
    WriteBytes("card.img", card);
    LocationRecord l = FileLocation("card.img", c.type);
    ASSERT_TRUE(testing::SetTwoPartitionScheme(ctx, l.addressScheme, 2, c.sectors).ok());
    const std::uint64_t size = c.sectors * 512ull;
    // RunWriterTables calls the writer repeatedly and counts its runs in t. The lambda holds
    // references to l, size and c, so the run has to finish within this loop pass.
    WriterTables t{.writer = "a partition of type " + std::to_string(c.type.value()),
                   .write =
                       [&] {
                         Outputs o;
                         return Generate(0, l, c.sizeCode, size, &o, {}, &size);
                       },
                   .journalFolder = drive_->Win("prog\\"),
                   .tempFolder = "",
                   .writeStride = 11,
                   .inPlace = true,
                   .image = l.fullPath};
    RunWriterTables(*drive_, t);
    // Lower limits on the counts: a run that tried hardly any failures or kills would otherwise
    // pass without having tested much.
    EXPECT_GT(t.faulted, 10);
    EXPECT_GT(t.kills, 3);
    std::printf("[ %s ] %d faulted, %d killed\n", t.writer.c_str(), t.faulted, t.kills);
  }
}

// A new image made over an existing one that another program changes in
// place is refused, and neither that image nor any other file is touched.
TEST_F(GenerationTest, ANewImageIsNotMadeOverOneAnotherProgramChanges) {
  for (const ImageType type : {kImageTypeEmaxIIHardDiskImage, kImageTypeEmuIIHardDiskImage}) {
    SCOPED_TRACE(type.value());
    WriteBytes("old.img", std::vector<std::uint8_t>(300000, 0x6B));
    const LocationRecord l = FileLocation("old.img", type);
    const std::uint64_t size = 2048 * 512ull;
    // One lambda for both calls, so that the refused request and the one that later succeeds are
    // the same. The Emulator II uses model 0 without a size, the Emax II a custom 1 MiB.
    const auto make = [&] {
      Outputs o;
      if (type == kImageTypeEmuIIHardDiskImage) return Generate(0, l, 0, 0, &o);
      return Generate(0, l, 1000, size, &o, {}, &size);
    };
    RunWhileAnotherProgramHolds(*drive_, "a new image", l.fullPath, make);
    // Once the other program has let go, the same call must succeed, so the refusal came from the
    // open file and left no lasting block.
    const ResultRecord r = make();
    EXPECT_TRUE(r.ok()) << r.text;
  }
}

// A type the generator does not make is refused, and no file is written.
// Every image the generator makes is one QORV takes as an image of its type
// again: the file check finds it usable and its index is read.
TEST_F(GenerationTest, EveryGeneratedImageIsAUsableImageOfItsType) {
  const struct {
    ImageType type;
    int sizeCode;
    std::uint64_t size;
  } cases[] = {{kImageTypeEmaxIIHardDiskImage, 1000, 1000000}, {kImageTypeEmaxIHardDiskImage, 0, 0},
               {kImageTypeEmuIIIHardDiskImage, 1000, 1000000}, {kImageTypeEmuIIHardDiskImage, 0, 0},
               {kImageTypeAkaiFloppyImage, 0, 0},           {kImageTypeAkaiFloppyImage, 1, 0},
               {kImageTypeAkaiHxcImage, 0, 0},              {kImageTypeAkaiHxcImage, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Format("type %d, size code %d", c.type.value(), c.sizeCode));
    const LocationRecord l = FileLocation("made.img", c.type);
    Outputs o;
    ResultRecord r = Generate(0, l, c.sizeCode, c.size, &o);
    ASSERT_TRUE(r.ok()) << r.text;
    // Starts at -1, so the 0 expected below must have been stored by the check itself.
    std::int32_t notUsable = -1;
    r = ValidateFileOfType(ctx, 0, 2, l, &notUsable, nullptr);
    EXPECT_TRUE(r.ok()) << r.text;
    EXPECT_EQ(notUsable, 0);
    BankReadingContext index = NewBankReadingContext(ctx);
    r = ReadDiskIndex(ctx, l, 1, 0, &index);
    // EXPECT and not ASSERT, so that the context is freed even when the index cannot be read.
    EXPECT_TRUE(r.ok()) << r.text;
    FreeBankReadingContext(ctx, &index);
    // Each case reuses the name, and removing the file lets the next type start without an old one
    // in its place.
    std::filesystem::remove(drive_->Host("made.img"));
  }
}

// A new HFE image replaces an existing file only once it is complete: a
// failure at any write, the flush, the close or the rename leaves the old
// file and no temporary one.
TEST_F(GenerationTest, AFailedHfeImageLeavesTheOldFile) {
  const std::vector<std::uint8_t> old(5000, 0x3C);
  const LocationRecord l = FileLocation("old.hfe", kImageTypeAkaiHxcImage);
  const std::string temporary = drive_->Win("old_t*_.tmp");
  // Shared check after each failure: the old bytes are intact and the temporary file is gone. The
  // trace names the step that broke it.
  const auto leftAlone = [&](const char* step, int nth) {
    SCOPED_TRACE(Format("%s %d", step, nth));
    EXPECT_EQ(ReadAll("old.hfe"), old);
    EXPECT_FALSE(std::filesystem::exists(drive_->Host("old_t0_.tmp")));
  };
  Outputs o;
  int writes = 0;
  // The number of writes is not fixed in the test. Each round fails one write later, until a run
  // ends with its fault still pending, which means all its writes went through.
  for (int nth = 1; nth < 100; ++nth) {
    // Laid down afresh in each round, so that every failure starts from the same old file.
    WriteBytes("old.hfe", old);
    plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, temporary, nth, plat::ERROR_DISK_FULL);
    const ResultRecord r = Generate(0, l, 0, 0, &o);
    if (plat::testing::PendingFaults() != 0) {
      // The unused fault has to be cleared, or it would stay armed for the steps below.
      plat::testing::ResetFaults();
      ASSERT_TRUE(r.ok()) << r.text;
      break;
    }
    ++writes;
    EXPECT_TRUE(r.code == 563 || r.code == 564) << r.code << " " << r.text;
    leftAlone("write", nth);
  }
  // At least two failing writes, so that a break after some data has been written is covered and
  // not only one at the very start.
  EXPECT_GE(writes, 2);
  const struct {
    const char* step;
    plat::testing::FaultCall call;
    // False for the rename, whose fault is matched with * and not with the temporary file's name.
    bool onTemporary;
  } steps[] = {{"flush", plat::testing::FaultCall::FlushFileBuffers, true},
               {"close", plat::testing::FaultCall::CloseHandle, true},
               {"rename", plat::testing::FaultCall::MoveFileExA, false}};
  for (const auto& s : steps) {
    WriteBytes("old.hfe", old);
    plat::testing::FailNthCall(s.call, s.onTemporary ? temporary : "*", 1, plat::ERROR_GEN_FAILURE);
    const ResultRecord r = Generate(0, l, 0, 0, &o);
    EXPECT_EQ(plat::testing::PendingFaults(), 0u) << s.step;
    plat::testing::ResetFaults();
    // Flush, close and rename share one code, while a failed write gives 563 or 564. A close that
    // fails counts as a failed image, since data may not have reached the disk.
    EXPECT_EQ(r.code, 2083) << s.step << " " << r.text;
    leftAlone(s.step, 1);
  }
  // Without a fault the image takes the old file's place.
  ASSERT_TRUE(Generate(0, l, 0, 0, &o).ok());
  std::int32_t notUsable = -1;
  ASSERT_TRUE(ValidateFileOfType(ctx, 0, 2, l, &notUsable, nullptr).ok());
  EXPECT_EQ(notUsable, 0);
}

TEST_F(GenerationTest, ATypeItDoesNotGenerateIsRefused) {
  for (const ImageType type : {kImageTypeEmuIIFloppyImage, kImageTypeEmaxIFloppyImage, kImageTypeEmuIIIBank}) {
    SCOPED_TRACE(type);
    Outputs o;
    const ResultRecord r = Generate(0, FileLocation("x.img", type), 0, 0, &o);
    // The same code as for the physical disk type in the measuring test: an unsupported type is
    // refused as a type, before a size or a path matters.
    EXPECT_EQ(r.code, 2242);
    EXPECT_EQ(r.severity, 'F');
    EXPECT_FALSE(std::filesystem::exists(drive_->Host("x.img")));
  }
}

} // namespace
} // namespace qorv::testing
