/*
 * Reads the file system of E-mu hard disks in stages that share one DiskIndexData. The header
 * stage checks sector 0 and turns its sector numbers into byte offsets; the cluster map and bank
 * index stages then size their reads and bound their walks by those offsets, so the summary must
 * be filled first. Both later stages open the medium themselves and close it again, also after a
 * failed read. The model found in the header decides whether the index is decoded as a bank map or
 * as index records.
 */
#include "filesys/stored_map_layout.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "base/byte_access.h"
#include "base/format.h"
#include "catalogue/family_areas.h"
#include "catalogue/medium_models.h"
#include "filesys/index_entries.h"
#include "filesys/medium_reading.h"

namespace qorv {

namespace {

// Own code of the checks of sector 0 of a hard disk.
constexpr std::int32_t kBadLayoutCode = 4701;
constexpr std::int32_t kIndexOverrunCode = 4702;
constexpr int kEmaxISlots = 35;
constexpr std::uint32_t kEmaxIBankSize = 552960;
constexpr std::size_t kRecordSize = 32;
constexpr std::size_t kRecordsPerSector = 16;
constexpr std::uint16_t kMapChainEnd = 0x7FFF;

// Sector 0 of an Emax II or Emulator III hard disk. Every value that later
// sizes a buffer or bounds a walk is checked here, once.
ResultRecord DecodeHardDiskHeader(IndexSummaryCall& in, DiskIndexData& d) {
  // Whole sectors are read, so a medium of 2048-byte sectors gets a 2048-byte buffer; the minimum
  // of 512 keeps every header field inside it.
  std::vector<std::uint8_t> sector(std::max<std::uint32_t>(in.sectorSize, 512));
  if (ReadMediumAt(in.ctx, in.os, &in.medium, 0, sector) != ReadAt::Done)
    return IndexMediumFailure(18, MediumStep::ReadType, in.words, in.medium);
  ByteReader b(sector);
  const std::string signature = b.GetText(0, 4);
  // Any other signature counts as Emax I, which later selects the bank map decoder.
  d.mediumModel = signature == "EMX2" ? kModelEmaxII : signature == "EMU3" ? kModelEmuIII : kModelEmaxI;
  const std::uint64_t total = b.GetLe32(4);
  const std::uint64_t nameTable = b.GetLe32(8);
  const std::uint64_t bankIndex = b.GetLe32(16);
  const std::uint64_t clusterMap = b.GetLe32(24);
  const std::uint64_t dataSector = b.GetLe32(32);
  const std::uint32_t clusters = b.GetLe32(36);
  const std::uint8_t sizeCode = b.GetU8(40);
  // The products are formed in 64 bits, so a large sector number can not wrap past this test. Byte
  // offsets are kept in 32 bits: sector 8388608 would begin at 4294967296, one more than fits.
  if (dataSector * 512 > 0xFFFFFFFFull)
    return MakeResult(kLogicalSizeTooLarge,
                      Format(kLogicalSizeTooLargeText,
                             in.words.noun.c_str(), in.words.taggedName.c_str()));
  if (sizeCode > 8) return FileSystemLayoutFailure(in.words, 1);
  if (clusters == 0 || clusters > kMaxMapClusters) return FileSystemLayoutFailure(in.words, 2);
  // The areas must follow each other as header, cluster map, name table, bank index, data. The
  // unsigned subtraction in the next check relies on this order.
  if (clusterMap < 1 || clusterMap >= nameTable || nameTable >= bankIndex || bankIndex >= dataSector)
    return FileSystemLayoutFailure(in.words, 3);
  // The map takes two bytes per cluster and one leading word. With the map at sector 2 and the
  // name table at sector 4 there are 1024 bytes, enough for 511 clusters but not for 512.
  if (2ull * clusters + 2 > (nameTable - clusterMap) * 512) return FileSystemLayoutFailure(in.words, 4);
  if (total < dataSector) return FileSystemLayoutFailure(in.words, 5);
  if (dataSector * 512 > d.mediumSize) return FileSystemLayoutFailure(in.words, 6);
  // The name table names bank-index sectors in 16 bits: an index, and so the
  // data area behind it, can begin no later than sector 65536.
  if (dataSector > kMaxIndexSectors) return FileSystemLayoutFailure(in.words, 7);

  // Can not wrap, because a total below the data sector was refused as reason 5.
  const std::uint64_t dataSize = (total - dataSector) * 512;
  d.dataSizeLow = static_cast<std::uint32_t>(dataSize);
  d.dataSizeHigh = static_cast<std::uint32_t>(dataSize >> 32);
  d.nameTableStart = static_cast<std::uint32_t>(nameTable * 512);
  d.bankIndexStart = static_cast<std::uint32_t>(bankIndex * 512);
  d.clusterMapStart = static_cast<std::uint32_t>(clusterMap * 512);
  d.dataStart = static_cast<std::uint32_t>(dataSector * 512);
  // Codes 0 and 1 both give 65536 bytes and each further code doubles it: 2 gives 131072, and 8,
  // the highest accepted, gives 8388608.
  d.clusterSize = 65536u << (sizeCode > 1 ? sizeCode - 1 : 0);
  d.clusterCount = clusters;
  d.osAreaSize = d.mediumModel == kModelEmuIII ? 2 * d.clusterSize : d.clusterSize;
  d.bankSlots = 100;
  return InitResultRecord();
}

ResultRecord ReadStoredMap(IndexChainsCall& in, ClusterChain& clusters) {
  const DiskIndexData& s = in.summary;
  // The summary comes from the caller, so the count is checked here again before it sizes the
  // buffer.
  const DetailTextRecord& words = in.words;
  // The count sizes the read: only a count the map can hold is taken.
  if (s.clusterCount == 0 || s.clusterCount > kMaxMapClusters) return FileSystemLayoutFailure(words, 2);
  MediumHandle medium;
  plat::HANDLE os = plat::INVALID_HANDLE_VALUE;
  ResultRecord r = OpenMediumForReading(in.ctx, in.location, in.objectKind, words, 53, &medium, &os);
  if (!r.ok()) return r;
  const std::uint64_t sector = LocationSectorSize(s.location);
  // Reads begin and end on sector boundaries. With 2048-byte sectors and a map at byte 1024, the
  // read starts at 0 with a skip of 1024; 1000 clusters then need 3026 bytes, rounded up to 4096.
  const std::uint64_t start = s.clusterMapStart / sector * sector;
  const std::uint64_t skip = s.clusterMapStart - start;
  const std::uint64_t wanted = skip + 2ull * s.clusterCount + 2;
  std::vector<std::uint8_t> bytes((wanted + sector - 1) / sector * sector);
  std::int64_t reached = -1;
  if (SeekMedium(in.ctx, os, static_cast<std::int64_t>(start), &reached, plat::FILE_BEGIN, &medium) ==
          plat::FALSE ||
      reached != static_cast<std::int64_t>(start)) {
    const unsigned error = SplitAppErrorValue(plat::GetLastError());
    r = MakeResult(kLayoutNotInitialized,
                   Format(kLayoutNotInitializedText, words.noun.c_str(),
                          words.taggedName.c_str(), static_cast<int>(reached), error,
                          medium.lastResult.text.c_str()));
  } else {
    plat::DWORD got = 0;
    if (ReadMedium(in.ctx, os, bytes.data(), static_cast<plat::DWORD>(bytes.size()), &got, nullptr, &medium) ==
        plat::FALSE) {
      r = IndexMediumFailure(55, MediumStep::ReadClusters, words, medium);
    } else {
      // The buffer was sized for the whole map: a map cut short leaves no
      // entries at all.
      ByteReader b(bytes);
      // The leading word of the map is passed over, so clusters[0] takes the second word of the
      // map.
      ByteReader map = b.SubReader(static_cast<std::size_t>(skip) + 2, 2ull * s.clusterCount);
      clusters.assign(s.clusterCount, ClusterChainNode{});
      for (std::size_t k = 0; k < map.size() / 2; ++k) {
        const std::uint16_t v = map.GetLe16(2 * k);
        // The end mark of the disk is translated into the program's own chain end; other values
        // are kept as stored.
        clusters[k].value = v == kMapChainEnd ? kChainEnd : v;
      }
    }
  }
  // Reached after a failed seek or read as well, since the medium is open by then; only a failed
  // open returns earlier.
  CloseMediumForReading(in.ctx, os, &medium, words, 2078, r);
  return r;
}

// The first two slots have fixed places and the banks from slot 2 on lie one bank length apart:
// slot 2 starts at cluster 201, slot 3 at 201 + kEmaxIBankClusters.
std::uint32_t EmaxIFirstCluster(int slot) {
  if (slot == 0) return 1;
  if (slot == 1) return 47;
  return 201 + kEmaxIBankClusters * static_cast<std::uint32_t>(slot - 2);
}

// The bank map and names of an Emax-I disk (and of hard disks read as one).
void DecodeBankMap(ByteReader& b, const DiskIndexData& s, DiskIndexEntryList& entries) {
  // One mark byte per slot, 0 for an empty one. Slot 0 is the operating system, slots 1 to 35 are
  // banks.
  for (int k = 0; k <= kEmaxISlots; ++k) {
    const std::uint8_t mark = b.GetU8(s.nameTableStart + static_cast<std::size_t>(k));
    if (mark == 0) continue;
    DiskIndexEntry e;
    if (k == 0) {
      e.number = kEntryEmaxOs;
      e.name = "EMAX1 Software";
    } else {
      e.number = k;
      // Names lie 13 bytes apart and 12 are read. Slot 35 ends at byte 467 of the bank index,
      // which is why its first sector is enough for this decoder.
      e.name = b.GetTextZ(s.bankIndexStart + 13 * static_cast<std::size_t>(k), 12);
      e.name.resize(12, ' ');
    }
    e.firstCluster = EmaxIFirstCluster(k);
    e.clusterCount = k == 0 ? kEmaxIOsClusters : kEmaxIBankClusters;
    e.lastClusterBytes = 4096;
    e.size = k == 0 ? kEmaxOsArea : kEmaxIBankSize;
    // Mark 1 means backed up; any other mark that is not zero means the slot still needs a backup.
    e.state = mark == 1 ? kSlotBackedUp : kSlotNeedsBackup;
    e.typeCode = 0;
    entries.push_back(e);
  }
}

// No length exceeds 16, so a name read from byte 0 of an index record stays clear of the number in
// byte 17.
std::size_t NameLengthOfModel(std::uint8_t model) {
  if (model == kModelEmaxI || model == kModelEmuII) return 12;
  if (model == kModelEmaxII || model == kModelAkai) return 14;
  return 16;
}

// The records of the bank-index sectors that the name table lists.
void DecodeIndexRecords(ByteReader& b, const DiskIndexData& s, DiskIndexEntryList& entries) {
  const std::size_t nameLength = NameLengthOfModel(s.mediumModel);
  for (std::size_t at = s.nameTableStart + 18; at + 2 <= s.bankIndexStart; at += 2) {
    const std::uint64_t sectorStart = 512ull * b.GetLe16(at);
    // Entries pointing outside the bank index are passed over without an error. A zero entry falls
    // out here too, as it lies in front of the index.
    if (sectorStart < s.bankIndexStart || sectorStart >= s.dataStart) continue;
    for (std::size_t i = 0; i < kRecordsPerSector; ++i) {
      // Sub marks an overrun on the whole read when the record is not there.
      ByteReader rec(b.Sub(static_cast<std::size_t>(sectorStart) + i * kRecordSize, kRecordSize));
      if (rec.size() == 0) return;
      const std::uint8_t state = rec.GetU8(26);
      if (state != kSlotFree && state != kSlotBackedUp && state != kSlotNeedsBackup) continue;
      const auto bytes = rec.bytes();
      // A record of 32 zero bytes gives no entry, even if its state byte passes the test above.
      if (std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t v) { return v == 0; })) continue;
      DiskIndexEntry e;
      e.number = rec.GetU8(17);
      e.name = rec.GetTextZ(0, nameLength);
      e.firstCluster = rec.GetLe16(18);
      e.clusterCount = rec.GetLe16(20);
      // The sector count includes the last, partly filled sector, so 512 is taken off again. 10
      // sectors and 100 bytes give 5220, thus 4708 bytes in the last cluster; with 3 clusters of
      // 65536 the size is 131072 + 4708 = 135780.
      const std::uint32_t used = 512u * rec.GetLe16(22) + rec.GetLe16(24);
      e.lastClusterBytes = used < 512 ? 0 : used - 512;
      // A slot of no clusters holds nothing (rather than a wrapped size).
      const std::uint64_t size =
          e.clusterCount == 0 ? 0
                              : static_cast<std::uint64_t>(e.clusterCount - 1) * s.clusterSize + e.lastClusterBytes;
      // 65535 clusters of the larger sizes exceed 32 bits, so the size is capped rather than cut
      // to its low half.
      e.size = static_cast<std::uint32_t>(std::min<std::uint64_t>(size, 0xFFFFFFFFu));
      if (e.number == kEntryE3MainCode && e.size > 65536) e.size = 65536;
      e.state = state;
      e.typeCode = s.mediumModel == kModelEmuIII ? (e.number == kEntryE3xMainCode ? 6 : 5) : 0;
      entries.push_back(e);
    }
  }
}

ResultRecord ReadEmuHardDiskIndex(CallContext& ctx, const DiskIndexData& s, const DetailTextRecord& words,
                                  int kind, DiskIndexEntryList& entries) {
  MediumHandle medium;
  plat::HANDLE os = plat::INVALID_HANDLE_VALUE;
  ResultRecord r = OpenMediumForReading(ctx, s.location, kind, words, 24, &medium, &os);
  if (!r.ok()) return r;
  const std::uint64_t sector = LocationSectorSize(s.location);
  // Rounds a byte count up to whole sectors: 5000 becomes 6144 with 2048-byte sectors.
  const auto whole = [&](std::uint64_t n) { return (n + sector - 1) / sector * sector; };
  // Only what the decoders look at is read: the areas in front of the bank
  // index, then the bank index up to its last sector that the name table
  // lists (the Emax-I rules: its first sector, which holds the names).
  std::vector<std::uint8_t> bytes(std::min<std::uint64_t>(whole(s.bankIndexStart), whole(s.dataStart)));
  bool read = ReadMediumAt(ctx, os, &medium, 0, bytes) == ReadAt::Done;
  if (read) {
    std::uint64_t end = std::min<std::uint64_t>(s.bankIndexStart + 512ull, s.dataStart);
    if (s.mediumModel != kModelEmaxI) {
      // The name table is already in the buffer from the first read, so it can tell how far the
      // second has to go. If it lists no valid sector, the end stays at the start of the bank
      // index.
      end = s.bankIndexStart;
      ByteReader table(bytes);
      for (std::size_t at = s.nameTableStart + 18; at + 2 <= s.bankIndexStart; at += 2) {
        const std::uint64_t listed = 512ull * table.GetLe16(at);
        if (listed >= s.bankIndexStart && listed < s.dataStart) end = std::max(end, listed + 512);
      }
      end = std::min<std::uint64_t>(end, s.dataStart);
    }
    const std::size_t front = bytes.size();
    // Rounding may have brought the needed index sectors in with the first read. With 2048-byte
    // sectors and an index at 2560, the first read covers 4096 bytes, and an end of 3584 needs no
    // second one.
    if (whole(end) > front) {
      bytes.resize(whole(end), 0);
      read = ReadMediumAt(ctx, os, &medium, front, std::span<std::uint8_t>(bytes).subspan(front)) == ReadAt::Done;
    }
  }
  if (!read) {
    r = IndexMediumFailure(292, MediumStep::ReadIndex, words, medium);
  } else {
    ByteReader b(bytes);
    if (s.mediumModel == kModelEmaxI)
      DecodeBankMap(b, s, entries);
    else
      DecodeIndexRecords(b, s, entries);
    // The reader remembers an access beyond the buffer, so one test after decoding covers all of
    // them. Entries decoded before the overrun stay in the list, but the result is a failure.
    if (b.overrun())
      r = MakeResult(kIndexOverrunCode, 'E',
                     Format("The bank index of %s %s is invalid. Reasoncode is %d", words.noun.c_str(),
                            words.taggedName.c_str(), 1));
  }
  CloseMediumForReading(ctx, os, &medium, words, 2077, r);
  return r;
}

// True whatever the traits and number, because the values of this layout are read from the
// medium's own sector 0.
bool HeaderOnMedium(const IndexLayoutTraits&, int) { return true; }

} // namespace

// Reasons 1 to 7 are the checks of the header in sector 0; the map reader reuses 2 for a bad
// cluster count.
ResultRecord FileSystemLayoutFailure(const DetailTextRecord& words, int reason) {
  return MakeResult(kBadLayoutCode, 'E',
                    Format("The file system of %s %s is invalid. Reasoncode is %d", words.noun.c_str(),
                           words.taggedName.c_str(), reason));
}

ResultRecord ReadEmuHardDiskEntries(IndexEntriesCall& in, DiskIndexEntryList& entries) {
  const ResultRecord r = ReadEmuHardDiskIndex(in.ctx, in.summary, in.words, in.objectKind, entries);
  if (!r.ok()) return r;
  // Set before sorting, so the count is given even when the sort fails; a failed read leaves it
  // untouched.
  if (in.found != nullptr) *in.found = static_cast<int>(entries.size());
  return SortDiskIndexEntries(in.ctx, entries, 0, in.summary.mediumModel);
}

// Designated initialisers must keep the order in which IndexLayoutOps declares its members.
const IndexLayoutOps kStoredMapLayoutOps{
    .layout = IndexLayout::kStoredMap,
    .readsKnownMedium = HeaderOnMedium,
    .fillSummary = DecodeHardDiskHeader,
    .readChains = ReadStoredMap,
    .readEntries = ReadEmuHardDiskEntries,
};

} // namespace qorv
