#include "filesys/emu2/emu2_fs_transfer.h"

#include <algorithm>
#include <vector>

#include "base/format.h"
#include "catalogue/family_areas.h"
#include "catalogue/sampler_types.h"
#include "filesys/block_retry.h"
#include "filesys/emu2/emu2_bank_services.h"
#include "filesys/emu2/emu2_config_fs.h"
#include "filesys/emu2/emu2_detection_rating.h"
#include "filesys/emu2/emu2_sectors.h"
#include "filesys/image_areas.h"
#include "media/hfe_geometry.h"
#include "media/location_text.h"
#include "media/open_location.h"
#include "platform/files.h"
#include "prefs/physical_formats.h"

namespace qorv {

namespace {

struct TransferRun {
  std::uint64_t start = 0;
  std::uint64_t length = 0;
};

void AddToRuns(std::vector<TransferRun>& runs, std::uint64_t at, std::uint64_t unit) {
  if (!runs.empty() && runs.back().start + runs.back().length == at) runs.back().length += unit;
  else runs.push_back({at, unit});
}

bool IsHardDiskKindOf(int kind) { return kind == kKindHardDisk || kind == kKindHardDiskImage; }

} // namespace

ResultRecord TransferEiiFileSystem(CallContext& ctx, const EiiTransfer& q, const LocationRecord& location,
                                   plat::HANDLE os, MediumHandle* medium, const EiiFileSystemMeta& meta,
                                   std::span<std::uint8_t> buffer) {
  DetailTextRecord words;
  InitDetailTextRecord(ctx, &words);
  DescribeLocation(ctx, location, &words);
  const bool writing = q.direction == 1;
  const char* verb = writing ? "writing" : "reading";
  const char* prep = writing ? "to" : "from";
  const bool retry = q.retry == 1 && q.retryCount >= 1;
  int kind = 0;
  ResultRecord r = GetImageTypeObjectKind(ctx, location.imageType, kind);
  if (!r.ok()) return r;
  const int mediumClass = kind == kKindHardDisk ? 0 : meta.AdditionalCylinder == 1 ? 2 : 1;
  int sampler = -2;
  r = GetImageTypeSamplerType(ctx, location.imageType, sampler);
  if (!r.ok()) return r;
  if (sampler != kSamplerEmulatorII)
    return MakeResult(2505, 'F',
                      Format("Internal error. %s %s belongs to a wrong sampler type. Reasoncode is %d. QORV can not "
                             "continue",
                             words.capNoun.c_str(), words.taggedName.c_str(), sampler));
  const bool hd = IsHardDiskKindOf(kind);
  const ImageType fsType = meta.Kind == 0 && !hd ? kImageTypeEmuIIHardDisk : location.imageType;
  if (hd && q.clusterMode == 1 && q.clusters == nullptr)
    return MakeResult(2502, 'F',
                      Format("Internal error. Missing meta data for %s the file system %s %s %s. Reasoncode is %d. "
                             "QORV can not continue",
                             verb, prep, words.noun.c_str(), words.taggedName.c_str(), q.clusterMode));
  if (buffer.data() == nullptr)
    return MakeResult(2503, 'F',
                      Format("Internal error. File system data is missing for %s %s. QORV can not continue",
                             words.noun.c_str(), words.taggedName.c_str()));
  if (os == 0 || os == plat::INVALID_HANDLE_VALUE || medium == nullptr)
    return MakeResult(2504, 'F',
                      Format("Internal error. Missing meta data for %s the file system %s %s %s. QORV can not "
                             "continue",
                             verb, prep, words.noun.c_str(), words.taggedName.c_str()));
  EiiFileSystemValues v{};
  r = GetEiiFileSystemInfo(ctx, fsType, &v);
  if (!r.ok()) return r;
  std::uint64_t L = v[1];
  std::int32_t fixed = 0, noFixed = 1;
  if (GetFixedImageSize(ctx, fsType, 0, 0, &fixed, &noFixed).ok() && noFixed == 0 && fixed > 0 &&
      static_cast<std::uint64_t>(fixed) < static_cast<std::uint64_t>(v[0]) + v[1] && static_cast<std::uint64_t>(fixed) > v[0])
    L = static_cast<std::uint64_t>(fixed) - v[0];
  std::uint64_t start = 0, span = 0;
  std::vector<TransferRun> pieces;
  if (q.part == 2) {
    span = v[0] + L;
    if (v[0] == v[4]) pieces.push_back({0, span});
    else pieces = {{0, v[4]}, {v[0], L}};
  } else {
    start = v[0];
    span = meta.Kind == 0 ? std::min<std::uint64_t>(v[13] - v[0], L) : L;
    pieces.push_back({start, span});
  }
  const int classFlag = GetEiiImageClassFlag(ctx, location.imageType);
  std::vector<TransferRun> runs;
  if (hd && classFlag == 1 && q.clusterMode == 0) {
    const auto unit = static_cast<std::uint64_t>(std::max(meta.Format.sectorSize, 0));
    EiiSectorTable table;
    r = BuildEiiSystemSectorTable(ctx, 1, 1, mediumClass, 1, fsType, meta, &table);
    if (!r.ok()) return r;
    if (unit == 0 || table.entries.empty())
      return MakeResult(2509, 'F', "Internal error. Invalid physical format data in file system. QORV can not continue");
    for (std::uint64_t s = start / unit; s <= (start + span - 1) / unit; ++s) {
      // Sectors past the table follow the bank area's start on.
      const std::uint64_t at = s < table.entries.size() ? table.entries[s]
                                                        : table.entries.back() + (s - (table.entries.size() - 1)) * unit;
      AddToRuns(runs, at, unit);
    }
  } else if (hd && classFlag == 1) {
    const std::uint64_t unit = q.clusterSize;
    EiiClusterMap map;
    r = GetEiiClusterMap(ctx, location.imageType, q.badSectorSource, meta.AdditionalCylinder, meta, *q.clusters,
                         q.clusterSize, &map);
    if (!r.ok()) return r;
    if (unit == 0)
      return MakeResult(2509, 'F', "Internal error. Invalid physical format data in file system. QORV can not continue");
    for (std::uint64_t c = start / unit + 1; c <= (start + span - 1) / unit + 1; ++c) {
      // Mapped as the Emulator II maps: cluster numbers skip bad clusters.
      const std::int32_t p = MapIndexThroughTable(
          ctx, 0, 2, static_cast<std::uint32_t>(c), map.logicalToPhysical.data(),
          static_cast<std::int32_t>(map.logicalToPhysical.size()), map.physicalToLogical.data(),
          static_cast<std::int32_t>(map.physicalToLogical.size()),
          static_cast<std::int32_t>(map.physicalToLogical.size()) + 1);
      AddToRuns(runs, static_cast<std::uint64_t>(std::max(p - 1, 0)) * unit, unit);
    }
  } else {
    runs = pieces;
  }
  std::uint64_t total = 0;
  for (const TransferRun& run : runs) total += run.length;
  if (total > buffer.size())
    return MakeResult(2503, 'F',
                      Format("Internal error. File system data is missing for %s %s. QORV can not continue",
                             words.noun.c_str(), words.taggedName.c_str()));

  const auto failure = [&](std::int32_t code, const char* what) {
    return MakeResult(code, 'E',
                      Format("Problem %s%s file system %s %s %s. Reasoncode is %u.%s", what, verb, prep,
                             words.noun.c_str(), words.taggedName.c_str(),
                             static_cast<unsigned>(SplitAppErrorValue(plat::GetLastError())),
                             medium->lastResult.text.c_str()));
  };
  std::uint64_t offset = 0;
  std::int64_t position = -1;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const TransferRun& run = runs[i];
    std::uint8_t* at = buffer.data() + offset;
    const auto length = static_cast<plat::DWORD>(run.length);
    plat::DWORD done = 0;
    if (retry) {
      std::uint32_t moved = 0;
      r = TransferBlockWithRetry(ctx,
                                 {.direction = writing ? 1 : 0,
                                  .seekFirst = 1,
                                  .retryCount = q.retryCount,
                                  .errorCode = 2511,
                                  .position = static_cast<std::int64_t>(run.start)},
                                 location, os, at, length, &moved, medium);
      if (!r.ok()) return r;
      done = moved;
    } else {
      if (position != static_cast<std::int64_t>(run.start)) {
        const bool first = position < 0;
        const std::int64_t distance = first ? static_cast<std::int64_t>(run.start)
                                            : static_cast<std::int64_t>(run.start) - position;
        if (SeekMedium(ctx, os, distance, nullptr, first ? plat::FILE_BEGIN : plat::FILE_CURRENT, medium) == plat::FALSE) {
          // "initializing" reads as the positioning text of the messages.
          return MakeResult(2506, 'E',
                            Format("Problem initializing %s file system %s %s %s. Reasoncode is %u.%s", verb, prep,
                                   words.noun.c_str(), words.taggedName.c_str(),
                                   static_cast<unsigned>(SplitAppErrorValue(plat::GetLastError())),
                                   medium->lastResult.text.c_str()));
        }
      }
      const plat::BOOL ok = writing ? WriteMedium(ctx, os, at, length, &done, nullptr, medium)
                                    : ReadMedium(ctx, os, at, length, &done, nullptr, medium);
      if (ok == plat::FALSE) return failure(2507, "");
    }
    if (done != length)
      return MakeResult(2508, 'E',
                        Format("Problem %s file system %s %s %s. Reasoncode is %u/%u/%u", verb, prep,
                               words.noun.c_str(), words.taggedName.c_str(), static_cast<unsigned>(offset),
                               static_cast<unsigned>(length), static_cast<unsigned>(done)));
    position = static_cast<std::int64_t>(run.start + run.length);
    offset += run.length;
  }
  return r;
}

ResultRecord WriteEiiFileSystemToImage(CallContext& ctx, int openMode, int checkMode, LocationRecord location,
                                       plat::HANDLE osHandle, MediumHandle* medium,
                                       std::span<const std::uint8_t> bankData) {
  DetailTextRecord words;
  InitDetailTextRecord(ctx, &words);
  DescribeLocation(ctx, location, &words);
  if (location.imageType != kImageTypeEmuIIFloppyImage && location.imageType != kImageTypeEmuIIHxcImage)
    return MakeResult(2519, 'F',
                      Format("Internal error. File system can not be written to %s %s. Wrong type of image. "
                             "Reasoncode is %d. QORV can not continue",
                             words.noun.c_str(), words.taggedName.c_str(), location.imageType));
  if (openMode == 1 && (osHandle == 0 || osHandle == plat::INVALID_HANDLE_VALUE || medium == nullptr))
    return MakeResult(2517, 'F',
                      Format("Internal error. Image meta data for %s %s is missing. QORV can not continue",
                             words.noun.c_str(), words.taggedName.c_str()));
  MediumHandle own;
  InitMediumHandle(ctx, &own);
  own.imageType = location.imageType;
  own.addressScheme = location.addressScheme;
  MediumHandle* working = openMode == 1 ? medium : &own;
  std::int32_t lastLow = 0, firstHigh = 0;
  const int answer = CallCheckEiiFastLoadBank(ctx, 0, checkMode, location.imageType, bankData.data(), bankData.size(),
                                              &lastLow, &firstHigh);
  std::vector<std::uint8_t> directory;
  EiiFileSystemMeta meta;
  ResultRecord r = CreateDefaultEiiFileSystem(ctx, 3, answer, lastLow, firstHigh, &directory, &meta);
  if (!r.ok()) return r;
  plat::HANDLE os = osHandle;
  if (openMode != 1) {
    os = OpenMedium(ctx, location.fullPath, plat::GENERIC_READ | plat::GENERIC_WRITE, kReadFileShareMode, nullptr,
                    plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, 0, working);
    if (os == plat::INVALID_HANDLE_VALUE)
      return MakeResult(2518, 'E',
                        Format("Problem opening %s %s. Reasoncode is %u.%s", words.noun.c_str(),
                               words.taggedName.c_str(), static_cast<unsigned>(SplitAppErrorValue(plat::GetLastError())),
                               working->lastResult.text.c_str()));
  }
  r = TransferEiiFileSystem(ctx, {.direction = 1, .part = 3, .badSectorSource = 1, .clusterMode = 0}, location, os,
                            working, meta, directory);
  if (openMode != 1 && CloseMedium(ctx, os, working) == plat::FALSE)
    AppendSecondaryFailure(r, MakeResult(2519, 'E',
                                         Format("Problem closing %s %s. Reasoncode is %u.%s", words.noun.c_str(),
                                                words.taggedName.c_str(),
                                                static_cast<unsigned>(SplitAppErrorValue(plat::GetLastError())),
                                                working->lastResult.text.c_str())));
  return r;
}

int EiiBankEntriesEqual(int kind, const EiiBankEntry& a, const EiiBankEntry& b) {
  if (a.bankNumber != b.bankNumber || a.slot != b.slot || a.status != b.status || a.name != b.name) return 0;
  if (kind >= 1 && (a.firstCluster != b.firstCluster || a.clusterCount != b.clusterCount || a.unusedBytes != b.unusedBytes))
    return 0;
  return 1;
}

int EiiFileSystemMetasEqual(CallContext& ctx, EiiFileSystemMeta a, EiiFileSystemMeta b) {
  if (a.Kind != b.Kind) return 0;
  if (a.Kind != 0 && (a.Label != b.Label || a.labelValue1 != b.labelValue1 || a.labelValue2 != b.labelValue2 ||
                      a.labelValue3 != b.labelValue3 || a.labelValue4 != b.labelValue4 || a.SlotFlags != b.SlotFlags))
    return 0;
  if (a.SlotCount != b.SlotCount || a.UsedBankCount != b.UsedBankCount) return 0;
  for (int i = 0; i < std::clamp(a.SlotCount, 0, kEiiBankEntrySlots); ++i)
    if (EiiBankEntriesEqual(a.Kind, a.BankEntries[static_cast<std::size_t>(i)], b.BankEntries[static_cast<std::size_t>(i)]) == 0)
      return 0;
  if (a.Kind != 0) return 1;
  if (a.FreeSlotCount != b.FreeSlotCount || a.DefectCount != b.DefectCount) return 0;
  const auto toLog = [](const EiiFileSystemMeta& m) {
    ErrorLog log{};
    for (int i = 0; i < std::clamp(m.DefectCount, 0, kEiiDefectSlots); ++i) {
      const EiiDefectEntry& d = m.Defects[static_cast<std::size_t>(i)];
      log[static_cast<std::size_t>(i)] = {d.inUse, d.cylinder, d.head, d.bytesFromIndex};
    }
    return log;
  };
  const int defects = std::clamp(a.DefectCount, 0, kEiiDefectSlots);
  if (CompareErrorLists(ctx, 0, defects, toLog(a), defects, toLog(b)) == 0) return 0;
  if (a.AdditionalCylinder != b.AdditionalCylinder) return 0;
  if (a.ConfigTable != b.ConfigTable) return 0;
  if (a.AdditionalCylinder == 1) {
    if (a.additionalByte != b.additionalByte || a.BadSectorCount != b.BadSectorCount) return 0;
    const int n = std::clamp(a.BadSectorCount, 0, kEiiDefectSlots);
    std::vector<std::int64_t> la(a.BadSectors.begin(), a.BadSectors.begin() + n);
    std::vector<std::int64_t> lb(b.BadSectors.begin(), b.BadSectors.begin() + n);
    if (ErrorSectorListsEqual(n, la.data(), n, lb.data()) == 0) return 0;
  }
  return PhysicalFormatsEqual(2, a.Format, b.Format);
}

int GetMediumBadSectorLocationRule(CallContext& ctx, ImageType imageType, int additionalCylinder) {
  if (GetEiiImageClassFlag(ctx, imageType) == 0) return 2;
  int kind = 0;
  if (!GetImageTypeObjectKind(ctx, imageType, kind).ok()) return 2;
  if (kind == kKindHardDisk) return GetBadSectorLocationRule(ctx, 0);
  return GetBadSectorLocationRule(ctx, additionalCylinder != 1 ? 1 : 2);
}

} // namespace qorv
