#include "filesys/bank_index.h"
#include "filesys/akai/akai_volume_services.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/byte_access.h"
#include "base/format.h"
#include "catalogue/family_areas.h"
#include "catalogue/image_types.h"
#include "catalogue/index_layouts.h"
#include "catalogue/sampler_types.h"
#include "filesys/cluster_chains.h"
#include "filesys/emu2/emu2_bank_services.h"
#include "filesys/emu2/emu2_clusters.h"
#include "filesys/index_summary.h"
#include "filesys/medium_reading.h"
#include "media/disk_access.h"
#include "media/location_text.h"

namespace qorv {

namespace {

constexpr std::int32_t kIndexOverrunCode = 4702;
constexpr int kEmaxISlots = 35;
constexpr std::uint32_t kEmaxIBankSize = 552960;
constexpr std::size_t kRecordSize = 32;
constexpr std::size_t kRecordsPerSector = 16;

std::uint32_t EmaxIFirstCluster(int slot) {
  if (slot == 0) return 1;
  if (slot == 1) return 47;
  return 201 + kEmaxIBankClusters * static_cast<std::uint32_t>(slot - 2);
}

// The bank map and names of an Emax-I disk (and of hard disks read as one).
void DecodeBankMap(ByteReader& b, const DiskIndexData& s, DiskIndexEntryList& entries) {
  for (int k = 0; k <= kEmaxISlots; ++k) {
    const std::uint8_t mark = b.GetU8(s.nameTableStart + static_cast<std::size_t>(k));
    if (mark == 0) continue;
    DiskIndexEntry e;
    if (k == 0) {
      e.number = kEntryEmaxOs;
      e.name = "EMAX1 Software";
    } else {
      e.number = k;
      e.name = b.GetTextZ(s.bankIndexStart + 13 * static_cast<std::size_t>(k), 12);
      e.name.resize(12, ' ');
    }
    e.firstCluster = EmaxIFirstCluster(k);
    e.clusterCount = k == 0 ? kEmaxIOsClusters : kEmaxIBankClusters;
    e.lastClusterBytes = 4096;
    e.size = k == 0 ? kEmaxOsArea : kEmaxIBankSize;
    e.state = mark == 1 ? kSlotBackedUp : kSlotNeedsBackup;
    e.typeCode = 0;
    entries.push_back(e);
  }
}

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
    if (sectorStart < s.bankIndexStart || sectorStart >= s.dataStart) continue;
    for (std::size_t i = 0; i < kRecordsPerSector; ++i) {
      // Sub marks an overrun on the whole read when the record is not there.
      ByteReader rec(b.Sub(static_cast<std::size_t>(sectorStart) + i * kRecordSize, kRecordSize));
      if (rec.size() == 0) return;
      const std::uint8_t state = rec.GetU8(26);
      if (state != kSlotFree && state != kSlotBackedUp && state != kSlotNeedsBackup) continue;
      const auto bytes = rec.bytes();
      if (std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t v) { return v == 0; })) continue;
      DiskIndexEntry e;
      e.number = rec.GetU8(17);
      e.name = rec.GetTextZ(0, nameLength);
      e.firstCluster = rec.GetLe16(18);
      e.clusterCount = rec.GetLe16(20);
      const std::uint32_t used = 512u * rec.GetLe16(22) + rec.GetLe16(24);
      e.lastClusterBytes = used < 512 ? 0 : used - 512;
      // A slot of no clusters holds nothing (rather than a wrapped size).
      const std::uint64_t size =
          e.clusterCount == 0 ? 0
                              : static_cast<std::uint64_t>(e.clusterCount - 1) * s.clusterSize + e.lastClusterBytes;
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
  const auto whole = [&](std::uint64_t n) { return (n + sector - 1) / sector * sector; };
  // Only what the decoders look at is read: the areas in front of the bank
  // index, then the bank index up to its last sector that the name table
  // lists (the Emax-I rules: its first sector, which holds the names).
  std::vector<std::uint8_t> bytes(std::min<std::uint64_t>(whole(s.bankIndexStart), whole(s.dataStart)));
  bool read = ReadMediumAt(ctx, os, &medium, 0, bytes) == ReadAt::Done;
  if (read) {
    std::uint64_t end = std::min<std::uint64_t>(s.bankIndexStart + 512ull, s.dataStart);
    if (s.mediumModel != kModelEmaxI) {
      end = s.bankIndexStart;
      ByteReader table(bytes);
      for (std::size_t at = s.nameTableStart + 18; at + 2 <= s.bankIndexStart; at += 2) {
        const std::uint64_t listed = 512ull * table.GetLe16(at);
        if (listed >= s.bankIndexStart && listed < s.dataStart) end = std::max(end, listed + 512);
      }
      end = std::min<std::uint64_t>(end, s.dataStart);
    }
    const std::size_t front = bytes.size();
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
    if (b.overrun())
      r = MakeResult(kIndexOverrunCode, 'E',
                     Format("The bank index of %s %s is invalid. Reasoncode is %d", words.noun.c_str(),
                            words.taggedName.c_str(), 1));
  }
  CloseMediumForReading(ctx, os, &medium, words, 2077, r);
  return r;
}

const EiiBankEntry* EiiBankOfSlot(const EiiFileSystemMeta& m, int bankNumber) {
  for (const EiiBankEntry& e : m.BankEntries)
    if (e.bankNumber == bankNumber) return &e;
  return nullptr;
}

// The Emulator II bank index comes from the file-system record of its disk:
// every slot has its fixed place, named by the record; a slot without an
// entry is not available, and a slot holding the NULL PRESET bank is free.
ResultRecord ReadEiiHardDiskIndex(CallContext& ctx, const DiskIndexData& s, const DetailTextRecord& words, int kind,
                                  int force, EiiFileSystemMeta* given, int eiiMode, DiskIndexEntryList& entries,
                                  int* found, ClusterChain* chains) {
  int verify = 0;
  (void)CallGetEmptyBankDetectionMode(ctx, force, &verify); // only whether the banks are read
  MediumHandle medium;
  InitMediumHandle(ctx, &medium);
  plat::HANDLE os = plat::INVALID_HANDLE_VALUE;
  ResultRecord r = InitResultRecord();
  if (verify == 1) {
    r = OpenMediumForReading(ctx, s.location, kind, words, 2371, &medium, &os);
    if (!r.ok()) return r;
  }
  auto close = [&](ResultRecord result) {
    if (verify == 1) CloseMediumForReading(ctx, os, &medium, words, 2372, result);
    return result;
  };

  EiiFileSystemMeta record; // fresh: its defaults are the initial values
  if (given != nullptr && eiiMode == 1) {
    record = *given;
  } else {
    std::int32_t validity = 0;
    std::uint64_t formatted = 0;
    SamplerFileSystemRead read;
    if (verify == 1) {
      read.openMode = 2;
      read.handle = os;
      read.medium = &medium;
    }
    r = ReadSamplerFileSystem(ctx, s.location, read, {.meta = &record, .status = &validity, .formattedSize = &formatted});
    if (!r.ok()) return close(r);
    if (validity != 1)
      return close(MakeResult(2365, 'E',
                              Format("The file system of %s %s is invalid. Reasoncode is %d", words.noun.c_str(),
                                     words.taggedName.c_str(), validity)));
  }
  EiiFileSystemValues values{};
  r = GetEiiFileSystemInfo(ctx, s.location.imageType, &values);
  if (!r.ok()) return close(r);
  const std::uint32_t osSize = values[3], bankSize = values[6];
  const int slots = std::clamp(record.SlotCount, 0, kEiiBankEntrySlots);
  ClusterChain chain;
  std::vector<std::uint32_t> starts;
  r = ComputeFormattedSize(ctx, s.location, s, record, chain, &starts);
  if (!r.ok()) return close(r);
  // Without a cluster size no slot has a cluster count.
  if (s.clusterSize == 0 || starts.size() < static_cast<std::size_t>(slots) + 1)
    return close(MakeResult(kIndexOverrunCode, 'E',
                            Format("The bank index of %s %s is invalid. Reasoncode is %d", words.noun.c_str(),
                                   words.taggedName.c_str(), 2)));

  // Slot i (from 1) holds the record's bank i - 1, numbered from the
  // sampler's first bank number as the writers and the bank lists number it.
  SamplerTypeInfo info;
  r = GetSamplerTypeInfo(ctx, kSamplerEmulatorII, 0, &info);
  if (!r.ok()) return close(r);
  DiskIndexEntryList list;
  for (int i = 0; i <= slots; ++i) {
    DiskIndexEntry e;
    if (i == 0) {
      e.number = kEntryEiiOs;
      e.name = "EII Software";
      e.state = kSlotNeedsBackup;
      e.size = osSize;
    } else {
      e.number = i - 1 + info.FirstBankNumber;
      e.size = bankSize;
      const EiiBankEntry* bank = EiiBankOfSlot(record, i - 1);
      if (bank == nullptr || bank->slot == -1) {
        e.name = "UNAVAILABLE!";
        e.state = kSlotUnavailable;
      } else {
        e.name = bank->name;
        e.state = kSlotBackedUp;
      }
    }
    e.typeCode = 7;
    e.firstCluster = starts[static_cast<std::size_t>(i)];
    e.clusterCount = (e.size + s.clusterSize - 1) / s.clusterSize;
    e.lastClusterBytes = e.size % s.clusterSize == 0 ? s.clusterSize : e.size % s.clusterSize;
    list.push_back(e);
  }

  BankReadingContext reading = NewBankReadingContext(ctx);
  reading.indexData = s;
  reading.entries = list;
  reading.clusters = std::move(chain); // the reader needs it no more
  reading.osHandle = os;
  reading.medium = medium;
  reading.indexLoaded = 1;
  for (int i = 1; i <= slots && r.ok(); ++i) {
    DiskIndexEntry& e = list[static_cast<std::size_t>(i)];
    if (e.state == kSlotUnavailable) continue;
    int empty = 0;
    r = CallDetectEmptyEiiBank(ctx, force, i - 1, record, &reading, &empty);
    if (r.ok() && empty != 0) e.state = kSlotFree;
  }
  // The medium goes back to this reader, which closes it.
  medium = reading.medium;
  reading.osHandle = 0;
  reading.indexLoaded = 0;
  if (!r.ok()) return close(r);
  entries = std::move(list);
  if (chains != nullptr) *chains = std::move(reading.clusters);
  if (found != nullptr) *found = static_cast<int>(entries.size());
  r = SortDiskIndexEntries(ctx, entries, 0, s.mediumModel);
  return close(r);
}

bool SortsBefore(const DiskIndexEntry& a, const DiskIndexEntry& b) { return a.name.compare(b.name) < 0; }

} // namespace

ResultRecord ReadBankIndex(CallContext& ctx, const DiskIndexData& summary, DiskIndexEntryList& entries,
                           int* found, int force, EiiFileSystemMeta* eiiRecord, int eiiMode, ClusterChain* chains) {
  entries.clear();
  if (found != nullptr) *found = 0;
  DetailTextRecord words;
  InitDetailTextRecord(ctx, &words);
  DescribeLocation(ctx, summary.location, &words);
  int kind = 0;
  ResultRecord r = GetImageTypeObjectKind(ctx, summary.location.imageType, kind);
  if (!r.ok()) return r;
  const IndexLayout layout = IndexLayoutOf(summary.location.imageType).layout;
  switch (layout) {
  case IndexLayout::kStoredMap:
  case IndexLayout::kEmaxIDisk:
    r = ReadEmuHardDiskIndex(ctx, summary, words, kind, entries);
    if (!r.ok()) return r;
    if (found != nullptr) *found = static_cast<int>(entries.size());
    return SortDiskIndexEntries(ctx, entries, 0, summary.mediumModel);
  case IndexLayout::kAkaiVolume:
  case IndexLayout::kAkaiFile: {
    int count = 0;
    r = CallReadAkaiFileIndex(ctx, summary, entries, &count);
    if (!r.ok()) return r;
    if (found != nullptr) *found = count;
    return SortDiskIndexEntries(ctx, entries, 1, kModelAkai);
  }
  case IndexLayout::kEmuIIDisk:
    return ReadEiiHardDiskIndex(ctx, summary, words, kind, force, eiiRecord, eiiMode, entries, found, chains);
  default: return r;
  }
}

ResultRecord SortDiskIndexEntries(CallContext&, DiskIndexEntryList& entries, int byName, std::uint8_t kind) {
  const std::size_t n = entries.size();
  if (n == 0) return InitResultRecord();
  // Entries of equal keys keep the order they came in (an Akai volume may
  // hold thousands, so the sort must not be quadratic).
  if (byName != 0) {
    std::stable_sort(entries.begin(), entries.end(), SortsBefore);
    return InitResultRecord();
  }
  std::vector<std::int32_t> specials;
  if (kind <= 2)
    specials = {kEntryEmaxOs};
  else if (kind == kModelEmuII)
    specials = {kEntryEiiOs};
  else
    specials = {kEntryE3MainCode, kEntryOverlayBank, kEntryE3xMainCode};
  std::size_t front = 0;
  for (const std::int32_t number : specials) {
    for (std::size_t i = 0; i < n; ++i) {
      if (entries[i].number == number && entries[i].state != 0) {
        std::swap(entries[i], entries[front]);
        ++front;
        break;
      }
    }
  }
  std::stable_sort(entries.begin() + static_cast<std::ptrdiff_t>(front), entries.end(),
                   [](const DiskIndexEntry& a, const DiskIndexEntry& b) { return a.number < b.number; });
  return InitResultRecord();
}

ResultRecord FindDiskIndexEntry(CallContext&, std::int32_t number, const DiskIndexEntryList& entries,
                                DiskIndexEntry* out) {
  const auto find = [&](auto wanted) {
    return std::find_if(entries.begin(), entries.end(),
                        [&](const DiskIndexEntry& e) { return e.number == number && wanted(e.state); });
  };
  auto it = find([](std::uint8_t s) { return s != kSlotFree && s != kSlotUnavailable; });
  if (it == entries.end()) it = find([](std::uint8_t s) { return s != kSlotUnavailable; });
  if (it != entries.end()) {
    if (out != nullptr) *out = *it;
    return InitResultRecord();
  }
  it = find([](std::uint8_t s) { return s == kSlotUnavailable; });
  if (it != entries.end()) {
    if (out != nullptr) *out = *it;
    return MakeResult(2402, 'F', Format("Consistency problem. Banknumber %d is not available.", number));
  }
  return MakeResult(26, 'F', Format("Consistency problem. Banknumber %d could not be found.", number));
}

ResultRecord ReadDiskIndex(CallContext& ctx, const LocationRecord& location, int reset, int force,
                           BankReadingContext* context) {
  if (context == nullptr) return InitResultRecord();
  EiiFileSystemMeta record; // fresh: its defaults are the initial values
  DiskIndexData summary;
  ResultRecord r = ReadDiskIndexData(ctx, location, &summary, nullptr, nullptr, &record, 1);
  if (!r.ok()) return r;
  DiskIndexEntryList entries;
  // An Emulator II index is built from the chains: they are taken from it,
  // not built a second time from the same record.
  ClusterChain clusters;
  if (HasBankIndex(location.imageType) == 1) {
    int found = 0;
    r = ReadBankIndex(ctx, summary, entries, &found, force, &record, 1, &clusters);
    if (!r.ok()) return r;
    if (found == 0) entries.clear();
  }
  if (clusters.empty()) {
    r = ReadClusterChains(ctx, clusters, location, summary, &record, 1);
    if (!r.ok()) return r;
  }
  if (reset == 1) {
    // A medium the context held must not be left open behind a reset.
    if (IsContextMediumOpen(*context) == 1)
      (void)CloseMedium(ctx, context->osHandle, &context->medium); // read-only: nothing to lose
    context->osHandle = 0;
    context->indexLoaded = 0;
    InitMediumHandle(ctx, &context->medium);
  }
  context->indexData = summary;
  context->entries = std::move(entries);
  context->clusters = std::move(clusters);
  DropChainCursor(*context);
  return r;
}

} // namespace qorv
