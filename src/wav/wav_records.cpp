#include "wav/wav_records.h"

#include <string_view>

#include "base/format.h"
#include "base/helpers.h"
#include "catalogue/text_utils.h"
#include "prefs/folder_prefs.h"
#include "prefs/working_folders.h"

namespace qorv {

std::uint32_t GetWavDataLength(const WavFileRecord& record) {
  // A record without data (dataEnd = dataStart - 1) has length 0.
  return record.dataEnd + 1 - record.dataStart;
}

std::uint32_t GetWavFrameSize(const WavFileRecord& record) {
  const std::int32_t size = record.channels * (record.bitsPerSample / 8);
  return size > 0 ? static_cast<std::uint32_t>(size) : 0;
}

std::uint32_t GetWavFrameCount(const WavFileRecord& record) {
  const std::uint32_t frame = GetWavFrameSize(record);
  return frame == 0 ? 0 : GetWavDataLength(record) / frame;
}

WavFileRecord NewWavRecord(CallContext& ctx) {
  WavFileRecord record;
  InitWavRecord(ctx, &record);
  return record;
}

void InitWavRecord(CallContext& ctx, WavFileRecord* record) {
  if (record == nullptr) return;
  record->id = 0;
  record->name.clear();
  record->path.clear();
  InitDateTime(ctx, &record->modifiedTime);
  InitDateTime(ctx, &record->createdTime);
  record->sizeHigh = 0;
  record->sizeLow = 0;
  ClearWavDetails(ctx, record);
}

void ClearWavDetails(CallContext& ctx, WavFileRecord* record) {
  if (record == nullptr) return;
  record->status = kWavStatusNotSet;
  record->channels = 0;
  record->bitsPerSample = 0;
  record->fileSize = 0;
  record->sampleRate = 0;
  record->dataStart = 0;
  record->dataEnd = 0;
  record->loopsInFile = 0;
  record->loopsKept = 0;
  record->unityNote = kNoUnityNote;
  ClearWavLoops(ctx, record);
}

void ClearWavLoops(CallContext& ctx, WavFileRecord* record) {
  if (record == nullptr) return;
  for (auto& kind : record->loops)
    for (WavLoop& loop : kind) ClearWavLoop(ctx, &loop);
}

void ClearWavLoop(CallContext&, WavLoop* loop) {
  if (loop != nullptr) *loop = WavLoop{};
}

void FreeWavRecordList(CallContext&, WavRecordList& list) { list.clear(); }

WavRecordList CopyWavRecordList(CallContext&, const WavRecordList& list) { return list; }

WavFileRecord* GetNthWavRecord(CallContext&, WavRecordList& list, int n, int* found) {
  const std::size_t index = n <= 1 ? 0 : static_cast<std::size_t>(n - 1);
  const bool ok = index < list.size();
  if (found != nullptr) *found = ok ? 1 : 0;
  return ok ? &list[index] : nullptr;
}

const WavFileRecord* GetNthWavRecord(CallContext& ctx, const WavRecordList& list, int n, int* found) {
  return GetNthWavRecord(ctx, const_cast<WavRecordList&>(list), n, found);
}

namespace {

// What follows a path's last backslash: the compared form of a path (its
// folder completed) ends with it unchanged.
std::string_view LastPathPart(std::string_view path) {
  const std::size_t cut = path.rfind('\\');
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

bool SameUpperCase(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (UpperCaseChar(text[i]) != upper[i]) return false;
  return true;
}

} // namespace

WavFileRecord* FindWavRecordByPath(CallContext& ctx, WavRecordList& list, const std::string& path) {
  const std::string wanted = UpperCaseCopy(path.substr(0, kPathMax));
  const std::string_view wantedName = LastPathPart(wanted);
  // Lists hold thousands of files: the full comparison, which completes both
  // folders, runs only where the file names agree.
  for (WavFileRecord& record : list)
    if (SameUpperCase(LastPathPart(record.path), wantedName) &&
        CompareNamesNoCase(ctx, UpperCaseCopy(record.path), wanted) == 0)
      return &record;
  return nullptr;
}

WavPathIndex::WavPathIndex(WavRecordList& list) : list_(&list) {
  for (std::size_t i = 0; i < list.size(); ++i) byName_[UpperCaseCopy(LastPathPart(list[i].path))].push_back(i);
}

WavFileRecord* WavPathIndex::Find(CallContext& ctx, const std::string& path) const {
  const std::string wanted = UpperCaseCopy(path.substr(0, kPathMax));
  const auto same = byName_.find(std::string(LastPathPart(wanted)));
  if (same == byName_.end()) return nullptr;
  for (const std::size_t i : same->second)
    if (CompareNamesNoCase(ctx, UpperCaseCopy((*list_)[i].path), wanted) == 0) return &(*list_)[i];
  return nullptr;
}

int IsSameWavLoop(CallContext&, const WavLoop& a, const WavLoop& b) {
  if (a.used != b.used) return 0;
  if (a.used == 0) return 1;
  return a.start == b.start && a.end == b.end && a.fraction == b.fraction && a.playCount == b.playCount &&
                 a.kindCount == b.kindCount
             ? 1
             : 0;
}

int IsSameWavFile(CallContext& ctx, const WavFileRecord& a, const WavFileRecord& b, int compareIds,
                  int locationOnly) {
  // The locations are made of name and path alone.
  LocationRecord la;
  LocationRecord lb;
  InitLocation(ctx, &la);
  InitLocation(ctx, &lb);
  la.imageType = lb.imageType = kWavImageType;
  la.name = a.name;
  la.fullPath = a.path;
  lb.name = b.name;
  lb.fullPath = b.path;
  if (CompareLocations(ctx, la, lb, 0, 0, 1) == 0) return 0;
  if (locationOnly == 0) {
    if (a.status != b.status || a.channels != b.channels || a.bitsPerSample != b.bitsPerSample ||
        a.fileSize != b.fileSize || a.sampleRate != b.sampleRate || a.dataStart != b.dataStart ||
        a.dataEnd != b.dataEnd || a.loopsInFile != b.loopsInFile || a.loopsKept != b.loopsKept)
      return 0;
    if (a.loopsKept > 0)
      for (int kind = 0; kind < kLoopKinds; ++kind)
        for (int slot = 0; slot < kLoopsPerKind; ++slot)
          if (IsSameWavLoop(ctx, a.loops[kind][slot], b.loops[kind][slot]) == 0) return 0;
  }
  if (compareIds == 1 && a.id != b.id) return 0;
  return 1;
}

LocationRecord MakeLocationFromWavRecord(CallContext& ctx, const WavFileRecord& record) {
  LocationRecord location;
  InitLocation(ctx, &location);
  location.slot = record.id;
  location.name = record.name;
  location.fullPath = record.path;
  location.status = record.status == kWavValid ? 1 : record.status + kWavLocationStatusOffset;
  location.imageType = kWavImageType;
  // The size as whole 512-byte sectors and the bytes left over.
  location.matchTag = {record.fileSize / 512, record.fileSize % 512};
  location.device = GetDefaultDeviceRecord(kWavImageType);
  location.modified = record.modifiedTime;
  location.created = record.createdTime;
  location.sizeHigh = record.sizeHigh;
  location.sizeLow = record.sizeLow;
  return location;
}

WavFileRecord MakeWavRecordFromLocation(CallContext& ctx, const LocationRecord& location) {
  WavFileRecord record;
  InitWavRecord(ctx, &record);
  record.id = location.slot;
  if (location.status == 1) record.status = kWavValid;
  else if (location.status >= 80 && location.status <= 99)
    record.status = static_cast<std::int8_t>(location.status - kWavLocationStatusOffset);
  else record.status = kWavNotRecognised;
  record.name = location.name;
  record.path = location.fullPath;
  record.modifiedTime = location.modified;
  record.createdTime = location.created;
  record.sizeHigh = location.sizeHigh;
  record.sizeLow = location.sizeLow;
  return record;
}

EiiWavEntry NewEiiWavEntry(CallContext&) { return EiiWavEntry{}; }

namespace {

long long TimeKey(const plat::SystemTime& t) {
  // Field by field, as a file time orders them.
  return ((((static_cast<long long>(t.wYear) * 13 + t.wMonth) * 32 + t.wDay) * 24 + t.wHour) * 60 +
          t.wMinute) *
             60000 +
         t.wSecond * 1000 + t.wMilliseconds;
}

} // namespace

int CompareWavByTimeAsc(CallContext&, const WavFileRecord& a, const WavFileRecord& b) {
  return Sign(TimeKey(a.modifiedTime) - TimeKey(b.modifiedTime));
}
int CompareWavByTimeDesc(CallContext& ctx, const WavFileRecord& a, const WavFileRecord& b) {
  return CompareWavByTimeAsc(ctx, b, a);
}
int CompareWavBySizeAsc(CallContext&, const WavFileRecord& a, const WavFileRecord& b) {
  const std::uint64_t sa = (static_cast<std::uint64_t>(a.sizeHigh) << 32) | a.sizeLow;
  const std::uint64_t sb = (static_cast<std::uint64_t>(b.sizeHigh) << 32) | b.sizeLow;
  return sa > sb ? 1 : (sa < sb ? -1 : 0);
}
int CompareWavBySizeDesc(CallContext& ctx, const WavFileRecord& a, const WavFileRecord& b) {
  return CompareWavBySizeAsc(ctx, b, a);
}
int CompareWavByNameAsc(CallContext& ctx, const WavFileRecord& a, const WavFileRecord& b) {
  return Sign(CompareNamesNoCase(ctx, a.name, b.name));
}
int CompareWavByNameDesc(CallContext& ctx, const WavFileRecord& a, const WavFileRecord& b) {
  return CompareWavByNameAsc(ctx, b, a);
}
int CompareWavByNameExactAsc(CallContext& ctx, const WavFileRecord& a, const WavFileRecord& b) {
  return Sign(CompareNamesExact(ctx, a.name, b.name));
}
int CompareWavByNameExactDesc(CallContext& ctx, const WavFileRecord& a, const WavFileRecord& b) {
  return CompareWavByNameExactAsc(ctx, b, a);
}

std::string WavUnusableReason(const WavFileRecord& w, const std::string& wavName) {
  const char* n = wavName.c_str();
  switch (w.status) {
  case kWavPathTooLong: return "This file is not available because its full path is too long.";
  case kWavReparsePoint: return "This file is not available because it's a reparse point or symbolic link.";
  case kWavOffline: return "This file is not available because it's currently offline.";
  case kWavSystemFile: return "This file is not available because it's exclusively used by the system.";
  case kWavHiddenFile: return "This file is not available because it's hidden.";
  case kWavLocked: return "This file is not available because it's locked by another process.";
  case kWavNotMonoOrStereo: return Format("This is not a mono or stereo sound file (it has %d channels).", w.channels);
  case kWavRateNotForEmax: return Format("The sample rate is not compatible with EMAX (%d Hz).", w.sampleRate);
  case kWavNotPcm: return "This is not raw PCM sound file (it has been encoded).";
  case kWavNot16Bit: return Format("This is not a 16-bit sound file (resolution is %d bits).", w.bitsPerSample);
  case kWavNotWaveForm: return Format("This is not a %s file.", n);
  case kWavTooShort: {
    const std::uint32_t bytes = w.dataEnd - w.dataStart + 1;
    const std::uint32_t perChannel = w.channels > 0 ? bytes / static_cast<std::uint32_t>(w.channels) : bytes;
    return Format("The size of one channel is smaller than 14 Bytes (it is %u Bytes).", perChannel);
  }
  case kWavRiffSizeWrong: return Format("Inconsistency error in %s file (filesize problem).", n);
  case kWavTooLarge: return Format("The size of the %s files is too big (it is %u KBytes).", n, w.fileSize / 1024);
  case kWavNotRecognised: return Format("The %s file is not recognized by QORV and is probably corrupt.", n);
  case kWavLoopOutside: return Format("A loop defined in the %s file exceeds the total %s size.", n, n);
  default: return Format("The %s file is not recognized by QORV and is probably corrupt.", n);
  }
}

ResultRecord RefuseUnusableWav(const WavFileRecord& record, const std::string& wavName) {
  std::string reason;
  if (record.status >= kWavReparsePoint) {
    reason = WavUnusableReason(record, wavName);
  } else if (record.bitsPerSample != 16) {
    // A record marked usable by hand still holds what its header says.
    WavFileRecord marked = record;
    marked.status = kWavNot16Bit;
    reason = WavUnusableReason(marked, wavName);
  } else {
    return InitResultRecord();
  }
  return MakeResult(4926, 'E', Format("%s file %s can not be processed by QORV. %s", wavName.c_str(),
                                      record.name.c_str(), reason.c_str()));
}

} // namespace qorv
