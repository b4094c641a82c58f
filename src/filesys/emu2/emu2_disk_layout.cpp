#include "filesys/emu2/emu2_disk_layout.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/format.h"
#include "catalogue/family_areas.h"
#include "catalogue/medium_models.h"
#include "catalogue/sampler_types.h"
#include "filesys/emu2/emu2_bank_services.h"
#include "filesys/emu2/emu2_clusters.h"
#include "filesys/emu2/emu2_fs_reading.h"
#include "filesys/emu2/emu2_meta.h"
#include "filesys/emu2/emu2_sectors.h"
#include "filesys/index_entries.h"
#include "filesys/medium_reading.h"
#include "media/disk_access.h"

namespace qorv {

namespace {

constexpr std::int32_t kEiiIndexOverrunCode = 4702;

ResultRecord FillEiiDisk(IndexSummaryCall& in, DiskIndexData& d) {
  EiiFileSystemMeta* given = in.eiiRecord;
  const int eiiMode = in.eiiMode;
  EiiFileSystemMeta record;
  InitFileSystemInfo(in.ctx, &record);
  std::uint64_t formatted = 0;
  ResultRecord r = InitResultRecord();
  if (eiiMode == 2) {
    record = *given;
    r = DeriveFormattedSize(in.ctx, 0, 0, record, d.mediumSize, &formatted, nullptr);
    if (!r.ok()) return r;
  } else {
    std::int32_t validity = 0;
    r = ReadSamplerFileSystem(in.ctx, in.location, {.openMode = 2, .handle = in.os, .medium = &in.medium},
                              {.meta = &record, .status = &validity, .formattedSize = &formatted});
    if (!r.ok()) return r;
    if (validity != 1)
      return MakeResult(2364, 'E',
                        Format("The file system of %s %s is invalid. Reasoncode is %d",
                               in.words.noun.c_str(), in.words.taggedName.c_str(), validity));
  }
  EiiFileSystemValues values{};
  r = DerivePhysicalFileSystemValues(in.ctx, 0, in.location.imageType, &in.location, record, &values);
  if (!r.ok()) return r;
  r = EncodeEiiFileSystemMeta(in.ctx, record, &d.eiiSystemBlock);
  if (!r.ok()) return r;
  d.mediumModel = kModelEmuII;
  d.dataSizeLow = static_cast<std::uint32_t>(formatted);
  d.dataSizeHigh = static_cast<std::uint32_t>(formatted >> 32);
  // Cluster 1 starts with the operating system; the meta area, the bank
  // index and the bank entries are the three areas.
  d.dataStart = values[2];
  d.osAreaSize = values[4];
  d.clusterMapStart = values[0];
  d.nameTableStart = values[8];
  d.bankIndexStart = values[9];
  d.clusterSize = values[11];
  d.clusterCount = values[11] == 0 ? 0 : static_cast<std::uint32_t>(formatted / values[11]);
  d.bankSlots = record.SlotCount;
  d.bankSlotsSecond = record.UsedBankCount;
  if (eiiMode == 1) *given = record;
  return r;
}

// The chains follow from the file-system record (read again unless given).
ResultRecord ReadEiiDiskChains(IndexChainsCall& in, ClusterChain& clusters) {
  EiiFileSystemMeta record;
  InitFileSystemInfo(in.ctx, &record);
  if (in.eiiMode == 1 && in.eiiRecord != nullptr) {
    record = *in.eiiRecord;
  } else {
    std::int32_t validity = 0;
    std::uint64_t formatted = 0;
    const ResultRecord r = ReadSamplerFileSystem(in.ctx, in.location, {},
                                                 {.meta = &record, .status = &validity, .formattedSize = &formatted});
    if (!r.ok()) return r;
    if (validity != 1)
      return MakeResult(2373, 'E',
                        Format("The file system of %s %s is invalid. Reasoncode is %d", in.words.noun.c_str(),
                               in.words.taggedName.c_str(), validity));
  }
  return ComputeFormattedSize(in.ctx, in.location, in.summary, record, clusters, nullptr);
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
    return close(MakeResult(kEiiIndexOverrunCode, 'E',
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

ResultRecord ReadEiiDiskEntries(IndexEntriesCall& in, DiskIndexEntryList& entries) {
  return ReadEiiHardDiskIndex(in.ctx, in.summary, in.words, in.objectKind, in.force, in.eiiRecord, in.eiiMode, entries,
                              in.found, in.chains);
}

// The size the file system was formatted to must fit the medium.
ResultRecord CheckEiiFileSystemSize(FoundLayoutCheck& c) {
  std::uint64_t derived = 0;
  std::int32_t fit = 0;
  const ResultRecord r = DeriveFormattedSize(c.ctx, 0, 0, c.meta, c.mediumSize, &derived, &fit);
  if (!r.ok()) return r;
  if (fit == 2) c.code = kCheckInconsistent;
  else c.sizeFlag = fit;
  c.declared = c.formatted = derived;
  return InitResultRecord();
}

// The file system is read from the medium unless its record is given.
bool FileSystemOnMedium(const IndexLayoutTraits&, int eiiMode) { return eiiMode != 2; }

} // namespace

const IndexLayoutOps kEiiDiskLayoutOps{
    .layout = IndexLayout::kEmuIIDisk,
    .readsKnownMedium = FileSystemOnMedium,
    .fillSummary = FillEiiDisk,
    .readChains = ReadEiiDiskChains,
    .readEntries = ReadEiiDiskEntries,
};

const FoundLayoutCheckOps kEiiFileSystemSizeCheck{.check = HardDiskLayoutCheck::kEmuIIFileSystem,
                                                  .run = CheckEiiFileSystemSize};

} // namespace qorv
