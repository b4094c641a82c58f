/*
 * Checks the meta record in its two byte forms: the area written to a medium and the packed block
 * kept with a disk index. HardDisk prepares a record and Generate turns it into an area, whose
 * bytes are then read at fixed offsets. Packed blocks are encoded and decoded again to see which
 * fields survive. Other tests cover resetting a used record, the error codes for records and
 * requests that do not fit, and the match between a reported geometry and a format.
 */
#include "catalogue/image_types.h"
#include "filesys/emu2/emu2_meta.h"

#include <gtest/gtest.h>

#include <tuple>

#include "app/process_state.h"
#include "base/byte_access.h"
#include "catalogue/family_areas.h"

namespace qorv {
namespace {

class EiiMetaTest : public ::testing::Test {
protected:
  void SetUp() override { ResetProcessStateForTest(); }
  void TearDown() override { ResetProcessStateForTest(); }

  // A hard-disk record of `slots` slots whose banks lie in `used` only.
  EiiFileSystemMeta HardDisk(int slots, std::initializer_list<int> used) {
    EiiFileSystemMeta m;
    InitFileSystemInfo(ctx, &m);
    m.Kind = 0;
    m.SlotCount = slots;
    m.UsedBankCount = static_cast<std::int32_t>(used.size());
    m.FreeSlotCount = slots - m.UsedBankCount;
    // Each slot gets its bank number even when it holds no bank, because encoding refuses a slot
    // whose number is -1. Unused ones keep slot -1.
    for (int i = 0; i < slots; ++i) m.BankEntries[static_cast<std::size_t>(i)].bankNumber = i;
    for (int i : used) {
      m.BankEntries[static_cast<std::size_t>(i)].slot = i;
      m.BankEntries[static_cast<std::size_t>(i)].name = "Bank " + std::to_string(i);
    }
    return m;
  }
  // Takes the record by value, since generation gets a pointer it may write through; the caller's
  // record stays as the test set it.
  std::vector<std::uint8_t> Generate(EiiFileSystemMeta m, ImageType type = kImageTypeEmuIIHardDisk,
                                     int directoryOnly = 0) {
    std::vector<std::uint8_t> area;
    const ResultRecord r =
        GenerateSamplerFileSystem(ctx, {.directoryOnly = directoryOnly, .sourceMode = 0, .imageType = type}, &m,
                                  nullptr, &area);
    EXPECT_TRUE(r.ok()) << r.text;
    return area;
  }

  CallContext ctx;
};

TEST_F(EiiMetaTest, FileSystemValuesOfTheImageTypes) {
  // Values 0, 5 and 6 are the start of the meta area, the start of the first bank and the size of
  // a bank. A bank on a hard disk fills whole sectors (949 * 512 = 485888); in the other two types
  // it is one byte shorter.
  const struct {
    ImageType type;
    std::uint32_t meta, firstBank, bank;
  } cases[] = {{kImageTypeEmuIIHardDisk, 68096, 75264, 485888}, {kImageTypeEmuIIFloppyImage, 75264, 78848, 485887}, {kImageTypeEmuIIBank, 75264, 0, 485887}};
  for (const auto& c : cases) {
    EiiFileSystemValues v{};
    ASSERT_TRUE(GetEiiFileSystemInfo(ctx, c.type, &v).ok()) << c.type;
    EXPECT_EQ(v[0], c.meta) << c.type;
    EXPECT_EQ(v[5], c.firstBank) << c.type;
    EXPECT_EQ(v[6], c.bank) << c.type;
  }
}

TEST_F(EiiMetaTest, HardDiskAreaLeavesTheLabelOutAndIndexesTheBanks) {
  EiiFileSystemMeta m = HardDisk(46, {0, 5});
  // Label and slot flags are filled so that either of them would show up among the 182 bytes that
  // must be zero.
  m.Label = "SOME LABEL  ";
  m.SlotFlags.fill(1);
  const std::vector<std::uint8_t> area = Generate(m);
  ASSERT_EQ(area.size(), 7168u);
  for (int i = 0; i < 182; ++i) ASSERT_EQ(area[static_cast<std::size_t>(i)], 0) << i;
  ByteReader in(area);
  // Bank 0 points at the first entry, 378, and bank 5 at 378 + 5 * 32 = 538. A slot without a bank
  // has index 0.
  for (int i = 0; i < 46; ++i)
    EXPECT_EQ(in.GetLe16(182 + 2 * static_cast<std::size_t>(i)), i == 0 ? 378 : i == 5 ? 538 : 0) << i;
  // The name "Bank 5" has six characters and is filled up with blanks to twelve.
  EXPECT_EQ(in.GetText(538 + 1, 12), "Bank 5      ");
}

TEST_F(EiiMetaTest, BankNamesFromAReadIndexAreFittedToTwelve) {
  EiiFileSystemMeta m = HardDisk(46, {0, 1});
  DiskIndexData d;
  d.location.imageType = kImageTypeEmuIIHardDisk;
  d.bankSlots = 46;
  d.bankSlotsSecond = 2;
  // The index data carries the packed record, so it has to be encoded before a generation in
  // source mode 1 can use it.
  ASSERT_TRUE(EncodeEiiFileSystemMeta(ctx, m, &d.eiiSystemBlock).ok());
  DiskIndexEntryList entries;
  for (int i = 0; i < 46; ++i) {
    DiskIndexEntry e;
    e.number = i;
    // The two named entries and the 44 empty ones get different states; the free count of 44 below
    // has to come out of them.
    e.state = i < 2 ? 0x80 : 130;
    e.name = i == 0 ? "FIFTEEN CHARS.." : i == 1 ? "ABC" : "";
    entries.push_back(e);
  }
  // Number 121 lies beyond the 46 slots. The entry must neither be refused nor change the count of
  // banks.
  DiskIndexEntry os;
  os.number = 121;
  entries.push_back(os);
  EiiFileSystemMeta out;
  std::vector<std::uint8_t> area;
  const ResultRecord r = GenerateSamplerFileSystem(
      ctx, {.sourceMode = 1, .imageType = kImageTypeEmuIIHardDisk, .indexData = &d, .entries = &entries}, &out, nullptr, &area);
  ASSERT_TRUE(r.ok()) << r.text;
  // Fifteen characters are cut after the twelfth, and three are padded with blanks to the same
  // width.
  EXPECT_EQ(out.BankEntries[0].name, "FIFTEEN CHAR");
  EXPECT_EQ(out.BankEntries[1].name, "ABC         ");
  EXPECT_EQ(out.FreeSlotCount, 44);
  ByteReader in(area);
  EXPECT_EQ(in.GetText(378 + 1, 12), "FIFTEEN CHAR");
  // A bank listed twice is refused.
  entries[1].number = 0;
  EXPECT_EQ(GenerateSamplerFileSystem(ctx, {.sourceMode = 1, .imageType = kImageTypeEmuIIHardDisk, .indexData = &d, .entries = &entries},
                                      &out, nullptr, &area)
                .code,
            2405);
}

TEST_F(EiiMetaTest, DefectListLiesBigEndianBehindTheDirectory) {
  EiiFileSystemMeta m = HardDisk(46, {});
  m.DefectCount = 10;
  // Distinct bytes in each field make a swapped byte order visible, and the rising cylinder tells
  // the entries apart.
  for (int i = 0; i < 10; ++i) m.Defects[static_cast<std::size_t>(i)] = {1, 0x010203 + i, 3, 0x0A0B0C0D};
  const std::vector<std::uint8_t> area = Generate(m);
  ByteReader in(area);
  // The length in front is little-endian, 10 * 8 = 80 bytes, while the fields of the entries are
  // big-endian.
  EXPECT_EQ(in.GetLe16(3594), 80);
  EXPECT_EQ(in.GetBe24(3596), 0x010203u);
  EXPECT_EQ(in.GetU8(3599), 3);
  EXPECT_EQ(in.GetBe32(3600), 0x0A0B0C0Du);
  // The tenth entry has cylinder 0x010203 + 9 = 0x01020C. The place after it must be zero.
  EXPECT_EQ(in.GetBe24(3596 + 9 * 8), 0x01020Cu);
  EXPECT_EQ(in.GetBe24(3596 + 10 * 8), 0u);
}

// Readers take a default-built record as a fresh one: the initialisation
// of a used record must give exactly the defaults.
TEST_F(EiiMetaTest, InitialisedRecordEqualsAFreshOne) {
  // Puts other values into fields of each group, so that one the initialisation passes over keeps
  // a trace. A field added to the record needs a value here and a comparison below.
  EiiFileSystemMeta m = HardDisk(46, {0, 3, 45});
  m.Label = "DISK LABEL  ";
  m.labelValue2 = 7;
  m.SlotFlags[5] = 1;
  m.DefectCount = 1;
  m.Defects[0] = {1, 611, 3, 10000};
  m.AdditionalCylinder = m.additionalByte = m.BadSectorCount = 1;
  m.BadSectors[0] = 512;
  m.ConfigTable[7] = 9;
  m.Format = {612, 4, 18, 512, 10416, 10, 566, 2, "Miniscribe 20MB", 1, 3, 0};
  InitFileSystemInfo(ctx, &m);
  const EiiFileSystemMeta fresh;
  EXPECT_EQ(m.Kind, fresh.Kind);
  EXPECT_EQ(m.Label, fresh.Label);
  EXPECT_EQ(std::tie(m.labelValue1, m.labelValue2, m.labelValue3, m.labelValue4),
            std::tie(fresh.labelValue1, fresh.labelValue2, fresh.labelValue3, fresh.labelValue4));
  EXPECT_EQ(m.SlotFlags, fresh.SlotFlags);
  EXPECT_EQ(std::tie(m.SlotCount, m.UsedBankCount, m.FreeSlotCount),
            std::tie(fresh.SlotCount, fresh.UsedBankCount, fresh.FreeSlotCount));
  // Runs over the whole array and not just the 46 slots, since leftovers behind the slot count
  // would be carried along too.
  for (std::size_t i = 0; i < m.BankEntries.size(); ++i) {
    const EiiBankEntry& a = m.BankEntries[i];
    const EiiBankEntry& b = fresh.BankEntries[i];
    EXPECT_EQ(std::tie(a.bankNumber, a.slot, a.status, a.name, a.firstCluster, a.clusterCount, a.unusedBytes),
              std::tie(b.bankNumber, b.slot, b.status, b.name, b.firstCluster, b.clusterCount, b.unusedBytes));
  }
  EXPECT_EQ(m.DefectCount, fresh.DefectCount);
  for (std::size_t i = 0; i < m.Defects.size(); ++i) {
    const EiiDefectEntry& a = m.Defects[i];
    const EiiDefectEntry& b = fresh.Defects[i];
    EXPECT_EQ(std::tie(a.inUse, a.cylinder, a.head, a.bytesFromIndex), std::tie(b.inUse, b.cylinder, b.head, b.bytesFromIndex));
  }
  EXPECT_EQ(std::tie(m.AdditionalCylinder, m.additionalByte, m.BadSectorCount),
            std::tie(fresh.AdditionalCylinder, fresh.additionalByte, fresh.BadSectorCount));
  EXPECT_EQ(m.BadSectors, fresh.BadSectors);
  EXPECT_EQ(m.ConfigTable, fresh.ConfigTable);
  const PhysicalFormat& f = m.Format;
  const PhysicalFormat& g = fresh.Format;
  EXPECT_EQ(std::tie(f.cylinders, f.tracks, f.sectors, f.sectorSize, f.rawTrackSize, f.rawTrackHeaderSize,
                     f.rawSectorSize, f.interleave, f.name, f.enabled, f.identifier, f.type),
            std::tie(g.cylinders, g.tracks, g.sectors, g.sectorSize, g.rawTrackSize, g.rawTrackHeaderSize,
                     g.rawSectorSize, g.interleave, g.name, g.enabled, g.identifier, g.type));
}

TEST_F(EiiMetaTest, PackedRecordRoundTripsAndKeepsLargeAddresses) {
  EiiFileSystemMeta m = HardDisk(46, {0, 3, 45});
  m.Format = {612, 4, 18, 512, 10416, 10, 566, 2, "Miniscribe 20MB", 1, -1, -1};
  m.ConfigTable[7] = 9;
  m.DefectCount = 2;
  m.Defects[0] = {1, 611, 3, 10000};
  m.Defects[1] = {1, 12, 1, 200};
  m.AdditionalCylinder = 1;
  m.BadSectorCount = 2;
  m.BadSectors[0] = 512 * 20;
  // The last sector of the disk, at 22560256. It needs more than 24 bits, so an address packed
  // into three bytes would come back wrong.
  m.BadSectors[1] = 22560768 - 512; // beyond 16 MB
  std::array<std::uint8_t, kEiiSystemBlockSize> packed{};
  ASSERT_TRUE(EncodeEiiFileSystemMeta(ctx, m, &packed).ok());
  EiiFileSystemMeta back;
  InitFileSystemInfo(ctx, &back);
  // Kind and slot count are filled in by the caller ahead of decoding; the checks below concern
  // the other fields.
  back.Kind = 0;
  back.SlotCount = 46;
  ASSERT_TRUE(DecodeEiiFileSystemMeta(ctx, &back, packed).ok());
  EXPECT_EQ(back.Format.cylinders, 612);
  EXPECT_EQ(back.Format.enabled, 1);
  EXPECT_EQ(back.Format.name, "Miniscribe 20MB");
  EXPECT_EQ(back.ConfigTable, m.ConfigTable);
  EXPECT_EQ(back.Defects[0].cylinder, 611);
  EXPECT_EQ(back.Defects[1].bytesFromIndex, 200);
  EXPECT_EQ(back.BadSectors[1], 22560768u - 512u);
  for (int i : {0, 3, 45}) EXPECT_EQ(back.BankEntries[static_cast<std::size_t>(i)].slot, i);
  // Bank 4 is inside the directory but unused and 50 is outside it; both must come back as -1 and
  // not as slot 0.
  EXPECT_EQ(back.BankEntries[4].slot, -1);
  EXPECT_EQ(back.BankEntries[50].slot, -1);
  // A disabled format reads back empty, the fields behind it in place.
  m.Format.enabled = 0;
  ASSERT_TRUE(EncodeEiiFileSystemMeta(ctx, m, &packed).ok());
  // Decodes into the record that still holds the enabled format, so the 612 cylinders and the name
  // have to be cleared actively. The additional cylinder, defects and bad sectors must still be
  // found at their places.
  ASSERT_TRUE(DecodeEiiFileSystemMeta(ctx, &back, packed).ok());
  EXPECT_EQ(back.Format.enabled, 0);
  EXPECT_EQ(back.Format.cylinders, 0);
  EXPECT_EQ(back.Format.name, "");
  EXPECT_EQ(back.AdditionalCylinder, 1);
  EXPECT_EQ(back.DefectCount, 2);
  EXPECT_EQ(back.BadSectors[0], 512u * 20u);
}

TEST_F(EiiMetaTest, PackedCountsAboveTheRecordsRoomAreRefused) {
  std::array<std::uint8_t, kEiiSystemBlockSize> packed{};
  ByteWriter w(packed);
  // The 16-bit count at offset 86 is one above the 126 the record has room for. It must be refused
  // before entries are copied by it.
  w.PutLe16(86, 127);
  EiiFileSystemMeta m;
  EXPECT_EQ(DecodeEiiFileSystemMeta(ctx, &m, packed).code, 2406);
  // Back to zero, so that the next refusal can come from the slot byte alone.
  w.PutLe16(86, 0);
  // Slots are stored one byte a bank from 1369 on, so this is bank 4. The directory has a hundred
  // entries, 0 to 99, which makes 100 the first bad value.
  w.PutU8(1369 + 4, 100); // a slot the directory has no entry for
  EXPECT_EQ(DecodeEiiFileSystemMeta(ctx, &m, packed).code, 2406);
  // A missing record and an empty block share a code of their own, apart from the one for bad
  // contents.
  EXPECT_EQ(DecodeEiiFileSystemMeta(ctx, nullptr, packed).code, 2389);
  EXPECT_EQ(DecodeEiiFileSystemMeta(ctx, &m, {}).code, 2389);
  m = HardDisk(46, {});
  // Encoding keeps the same limit as decoding, so a block that could not be read back is not
  // produced.
  m.BadSectorCount = 127;
  EXPECT_EQ(EncodeEiiFileSystemMeta(ctx, m, &packed).code, 2406);
  // A bank number without an entry.
  m = HardDisk(46, {});
  m.BankEntries[10].bankNumber = -1;
  EXPECT_EQ(EncodeEiiFileSystemMeta(ctx, m, &packed).code, 2406);
}

TEST_F(EiiMetaTest, GenerationRefusesWhatDoesNotFit) {
  const EiiFileSystemMeta hd = HardDisk(46, {0});
  // A copy to work on: generation may write to the record it is given, and hd stays const.
  EiiFileSystemMeta m = hd;
  std::vector<std::uint8_t> area;
  // Code 2404 covers requests that lack an input or use a source mode that does not apply; 2405
  // covers inputs that do not match the image type.
  const struct {
    EiiGenerationRequest request;
    EiiFileSystemMeta* record;
    std::int32_t code;
  } cases[] = {
      {{.sourceMode = 0, .imageType = kImageTypeEmuIIHardDisk}, nullptr, 2404},
      {{.sourceMode = 1, .imageType = kImageTypeEmuIIHardDisk}, &m, 2404},
      {{.sourceMode = 3, .imageType = kImageTypeEmuIIHardDisk}, &m, 2404},
      {{.sourceMode = 0, .imageType = kImageTypeEmuIIFloppyImage}, &m, 2405}, // a hard-disk record on a floppy
      {{.sourceMode = 0, .imageType = kImageTypeEmuIIIHardDisk}, &m, 2405},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GenerateSamplerFileSystem(ctx, c.request, c.record, nullptr, &area).code, c.code) << c.code;
  DiskIndexData other;
  other.location.imageType = kImageTypeEmuIIHardDiskImage; // the index data of another image type
  const DiskIndexEntryList none;
  EXPECT_EQ(GenerateSamplerFileSystem(ctx, {.sourceMode = 1, .imageType = kImageTypeEmuIIHardDisk, .indexData = &other, .entries = &none},
                                      &m, nullptr, &area)
                .code,
            2405);
  // Source mode 1 is turned down for a floppy image with 2404, the code for the request, although
  // the index data would not match the type either.
  EXPECT_EQ(GenerateSamplerFileSystem(ctx, {.sourceMode = 1, .imageType = kImageTypeEmuIIFloppyImage, .indexData = &other, .entries = &none},
                                      &m, nullptr, &area)
                .code,
            2404);
  // One bank in 46 slots leaves 45 free, so a stated count of 3 contradicts the entries and gives
  // 2407.
  m.FreeSlotCount = 3; // the index says otherwise
  EXPECT_EQ(GenerateSamplerFileSystem(ctx, {.sourceMode = 0, .imageType = kImageTypeEmuIIHardDisk}, &m, nullptr, &area).code, 2407);
  std::uint32_t size = 0;
  // Source mode 2 needs neither record nor area and reports just the size: 6144 bytes, twelve
  // sectors.
  ASSERT_TRUE(GenerateSamplerFileSystem(ctx, {.sourceMode = 2, .imageType = kImageTypeEmuIIFloppyImage}, nullptr, &size, nullptr).ok());
  EXPECT_EQ(size, 6144u);
}

TEST_F(EiiMetaTest, ReportedGeometryMatchesAFormat) {
  const PhysicalFormat f{612, 4, 18, 512, 10416, 10, 566, 2, "Miniscribe 20MB", 1, 4, 1};
  plat::DiskGeometry g;
  g.Cylinders = 612;
  g.MediaType = 12; // not compared
  g.TracksPerCylinder = 4;
  g.SectorsPerTrack = 18;
  g.BytesPerSector = 512;
  EXPECT_EQ(IsSameGeometryAsPhysicalFormat(g, f), 1);
  // Cut to 32 bits this would be 612 again, so the cylinders have to be compared at full width.
  g.Cylinders = 612 + (1LL << 32);
  EXPECT_EQ(IsSameGeometryAsPhysicalFormat(g, f), 0);
  // Restored first, so that the differing track count alone decides the last check.
  g.Cylinders = 612;
  g.TracksPerCylinder = 2;
  EXPECT_EQ(IsSameGeometryAsPhysicalFormat(g, f), 0);
}

} // namespace
} // namespace qorv
