#include "media/partition.h"

#include "base/format.h"
#include "base/helpers.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "prefs/working_folders.h"
#include "records/location.h"
#include "prefs/preference_tables.h"

namespace qorv {



} // namespace qorv

// ---- Which media may be partitioned ---------------------------------------

namespace qorv {

int IsPartitionTypeAllowed(CallContext& ctx, int type, ImageType imageType, int noneFlag, int eiiFlag) {
  if (type != 0) return 0;
  if (imageType == kImageTypeNone) return noneFlag == 1 ? 1 : 0;
  int kind = 0;
  if (!GetImageTypeObjectKind(ctx, imageType, kind).ok()) return 0;
  if (kind != kKindHardDiskImage && kind != kKindHardDisk) return 0;
  SamplerType samplerType{};
  if (!GetImageTypeSamplerType(ctx, imageType, samplerType).ok()) return 0;
  return samplerType != kSamplerEmulatorII || eiiFlag == 1 ? 1 : 0;
}

int ListAllowedPartitionTypes(CallContext& ctx, ImageType imageType, int eiiFlag,
                              std::array<std::int32_t, kPartitionTypeCount>* list) {
  std::array<std::int32_t, kPartitionTypeCount> found{-1, -1, -1, -1};
  int count = 0;
  for (int type = 0; type < kPartitionTypeCount; ++type)
    if (IsPartitionTypeAllowed(ctx, type, imageType, 0, eiiFlag) == 1)
      found[static_cast<std::size_t>(count++)] = type;
  if (list != nullptr) *list = found;
  return count;
}

// ---- Derived addresses ------------------------------------------------------

namespace {

inline constexpr int kLaidOutEntries = 7;

} // namespace

ResultRecord ComputeProfileAddresses(CallContext& ctx, PartitionProfile* profile) {
  if (profile == nullptr) return InitResultRecord();
  PartitionProfile work = *profile;
  for (int i = 0; i < kLaidOutEntries; ++i) {
    PartitionEntry& entry = work.entries[At(i)];
    // Derived fields are brought up to date in order, so that an automatic
    // start never follows a stale end of an earlier entry.
    if (entry.autoStart != kMarkerYes) {
      ComputeEntrySize(ctx, &entry);
      continue;
    }
    int previous = i - 1;
    while (previous >= 0 && !TakesPart(work.entries[At(previous)])) --previous;
    std::uint64_t start = 0;
    if (previous >= 0) start = (work.entries[At(previous)].endAddress + 511) / 512;
    if (start > 0xFFFFFFFFull) {
      // Kept in 32 bits the start would wrap and the partitions would overlap.
      PartitionTypeInfo info;
      // Without a descriptor the message names the layout in plain words.
      (void)GetPartitionTypeInfo(ctx, work.partitionType, info);
      const std::string title = info.title.empty() ? "partition layout" : info.title;
      const std::string noun = info.entryNoun.empty() ? "Partition" : info.entryNoun;
      return MakeResult(2285, 'E',
                        Format("The %s does not fit: %s %d would start beyond 2 TiB.",
                               title.c_str(), noun.c_str(), entry.number));
    }
    entry.startSector = static_cast<std::uint32_t>(start);
    entry.startAddress = 512ull * entry.startSector;
    ComputeEntrySize(ctx, &entry);
  }
  for (int i = 0; i < kLaidOutEntries; ++i) ComputeEntrySize(ctx, &work.entries[At(i)]);
  *profile = work;
  return InitResultRecord();
}

void GetPartitionFieldLimits(CallContext& ctx, int which, int type, int entryNumber, int field,
                             std::uint64_t* value64, std::uint32_t* value32) {
  PartitionTypeInfo info;
  if (!GetPartitionTypeInfo(ctx, type, info).ok() || which < 0 || which > 2 || type != 0) return;
  if (entryNumber < info.minEntryNumber || entryNumber > info.maxEntryNumber) entryNumber = -1;
  std::uint32_t v32 = 0;
  switch (field) {
  case 0: v32 = which == 0 ? 0 : which == 1 ? 7 : (entryNumber == -1 ? 1u : static_cast<std::uint32_t>(entryNumber)); break;
  case 1: v32 = which == 0 ? 64 : which == 1 ? 8192 : 512; break;
  case 2: v32 = which == 0 ? 0 : which == 1 ? 0xFFFFFFFFu : 1048576; break;
  case 3: v32 = which == 0 ? 0 : which == 1 ? 0xFFFFFFFFu : 0; break;
  case 4:
    if (value64 != nullptr)
      *value64 = which == 0 ? 0 : which == 1 ? 8192ull * 0xFFFFFFFFull : 536870912ull;
    return;
  default: return;
  }
  if (value32 != nullptr) *value32 = v32;
}

// ---- Validation -------------------------------------------------------------

namespace {

// The first reason met, and the status as it stands after repairs.
struct ValidationState {
  std::int32_t status = 1;
  std::int32_t first = 1;
  bool valid() const { return status == 1; }
  void Fail(std::int32_t reason, bool repaired) {
    if (first == 1) first = reason;
    if (!repaired) status = reason;
  }
  // An internal failure: nothing is judged.
  void Abandon() {
    status = 0;
    first = 0;
  }
};

// The descriptor of a type whose arguments passed; without one nothing is
// judged.
ResultRecord DescribeForValidation(CallContext& ctx, int type, PartitionTypeInfo& info, ValidationState& v) {
  ResultRecord r = GetPartitionTypeInfo(ctx, type, info);
  if (!r.ok()) v.Abandon();
  return r;
}

std::string PointerText(const void* p) { return Format("%p", p); }

std::string EntryFieldText(const PartitionTypeInfo& info, std::int32_t status) {
  switch (status) {
  case 2: return "Internal ID";
  case 3: return Format("%s", info.idName.c_str());
  case 4: return "Enabled Flag";
  case 5: return "Start Sector Auto Flag";
  case 6: return "Sector Size";
  case 9: return Format("%s Size", info.entryNoun.c_str());
  case 10: return Format("%s Start Address", info.entryNoun.c_str());
  case 11: return Format("%s End Address", info.entryNoun.c_str());
  default: return "";
  }
}

} // namespace

ResultRecord ValidatePartition(CallContext& ctx, int reset, int repair, int updateMarker, int type,
                               int expectedNumber, PartitionEntry* entry, std::string* fieldText,
                               std::int32_t* status) {
  ResultRecord r = InitResultRecord();
  ValidationState v;
  PartitionTypeInfo info;
  if (entry == nullptr || repair < 0 || repair > 2 || updateMarker < 0 || updateMarker > 1 ||
      type != 0) {
    SetResult(r, 2197, 'F',
              Format("Internal error. Input data for validating partition is invalid. Reasoncode is "
                     "%d/%d/%d/%s. QORV can not continue",
                     type, repair, updateMarker, PointerText(entry).c_str()));
    v.Abandon();
  } else {
    r = DescribeForValidation(ctx, type, info, v);
  }
  if (v.status != 0) {
    const bool fix = repair != 0;
    PartitionEntry& e = *entry;
    if (expectedNumber != -1 && e.number != expectedNumber) {
      v.Fail(2, fix);
      if (fix) e.number = expectedNumber;
    }
    if (v.valid() && (e.number < info.minEntryNumber || e.number > info.maxEntryNumber)) {
      v.Fail(2, fix);
      if (fix) e.number = info.minEntryNumber;
    }
    std::uint32_t idMin = 0, idMax = 0, idDefault = 0;
    GetPartitionFieldLimits(ctx, 0, type, e.number, 0, nullptr, &idMin);
    GetPartitionFieldLimits(ctx, 1, type, e.number, 0, nullptr, &idMax);
    GetPartitionFieldLimits(ctx, 2, type, e.number, 0, nullptr, &idDefault);
    if (v.valid() && (e.scsiId < idMin || e.scsiId > idMax)) {
      v.Fail(3, fix);
      if (fix) e.scsiId = idDefault;
    }
    if (v.valid() && e.enabled != kMarkerYes && e.enabled != 0) {
      v.Fail(4, fix);
      if (fix) e.enabled = 0;
    }
    if (v.valid() && e.autoStart != kMarkerYes && e.autoStart != 0) {
      v.Fail(5, fix);
      if (fix) e.autoStart = 0;
    }
    std::uint32_t sizeMin = 0, sizeMax = 0;
    GetPartitionFieldLimits(ctx, 0, type, e.number, 1, nullptr, &sizeMin);
    GetPartitionFieldLimits(ctx, 1, type, e.number, 1, nullptr, &sizeMax);
    if (v.valid() && (e.sectorSize < sizeMin || e.sectorSize > sizeMax)) {
      v.Fail(6, repair == 1);
      if (repair == 1) e.sectorSize = 512;
    }
    if (v.valid()) {
      PartitionEntry derived = e;
      ComputeEntrySize(ctx, &derived);
      const bool sizeWrong =
          derived.sizeBytes != e.sizeBytes || (e.sizeBytes == 0 && e.enabled == kMarkerYes);
      const bool fixSizes = repair == 1;
      if (sizeWrong) v.Fail(9, fixSizes);
      if (v.valid() && derived.startAddress != e.startAddress) v.Fail(10, fixSizes);
      if (v.valid() && derived.endAddress != e.endAddress) v.Fail(11, fixSizes);
      if (fixSizes) {
        e.sizeBytes = derived.sizeBytes;
        e.startAddress = derived.startAddress;
        e.endAddress = derived.endAddress;
      }
    }
    if (updateMarker == 1) e.validMarker = v.status == 1 ? kMarkerYes : 0;
  }
  if (entry != nullptr && v.first != 1 && reset == 1 && repair == 1) {
    InitPartitionEntry(ctx, expectedNumber, entry);
    v.status = 1;
  }
  if (status != nullptr) *status = v.status;
  if (fieldText != nullptr) *fieldText = EntryFieldText(info, v.status);
  return r;
}

namespace {

// The lowest SCSI id that no other entry taking part carries; the preferred
// id when it is free.
std::uint32_t FreeScsiId(const PartitionProfile& profile, int self, std::uint32_t preferred) {
  auto used = [&](std::uint32_t id) {
    for (int j = 0; j < kLaidOutEntries; ++j)
      if (j != self && TakesPart(profile.entries[At(j)]) && profile.entries[At(j)].scsiId == id)
        return true;
    return false;
  };
  if (preferred <= 7 && !used(preferred)) return preferred;
  for (std::uint32_t id = 0; id <= 7; ++id)
    if (!used(id)) return id;
  return preferred;
}

// Bytes from start to end - 1; an entry that ends at 0 holds no byte.
bool InsideEntry(std::uint64_t x, const PartitionEntry& b) {
  return b.endAddress != 0 && x >= b.startAddress && x <= b.endAddress - 1;
}

bool Overlaps(const PartitionEntry& a, const PartitionEntry& b) {
  const std::uint64_t last = a.endAddress == 0 ? 0 : a.endAddress - 1;
  return InsideEntry(a.startAddress, b) || InsideEntry(last, b);
}

} // namespace

ResultRecord ValidatePartitionProfile(CallContext& ctx, const PartitionValidationMode& mode, int type, int expectedId,
                                      PartitionProfile* profile, std::string* fieldText, std::string* messageText,
                                      std::int32_t* profileLevel, std::int32_t* overlap, std::int32_t* status) {
  const int reset = mode.reset, repair = mode.repair, updateMarker = mode.updateMarker;
  ResultRecord r = InitResultRecord();
  ValidationState v;
  PartitionTypeInfo info;
  std::string entryFieldText;
  int resetType = 0;
  if (profile == nullptr || repair < 0 || repair > 2 || updateMarker < 0 || updateMarker > 1 ||
      type != 0) {
    SetResult(r, 2198, 'F',
              Format("Internal error. Input data for validating partition profile is invalid. "
                     "Reasoncode is %d/%d/%d/%s. QORV can not continue",
                     type, repair, updateMarker, PointerText(profile).c_str()));
    v.Abandon();
    if (type != 0) resetType = -1;
  } else {
    r = DescribeForValidation(ctx, type, info, v);
  }
  if (v.status != 0) {
    const bool fix = repair != 0;
    PartitionProfile& p = *profile;
    if (expectedId != -1 && p.id != expectedId) {
      v.Fail(2, fix);
      if (fix) p.id = expectedId;
    }
    if (v.valid() && p.freeId == 0 && (p.id < info.minProfileId || p.id > info.maxProfileId)) {
      v.Fail(2, fix);
      if (fix) p.id = info.minProfileId;
    }
    if (v.valid() && (p.requiredEnabled < 0 || p.requiredEnabled > 1)) {
      v.Fail(6, fix);
      if (fix) p.requiredEnabled = 0;
    }
    if (v.valid() && (p.minPhysicalSize < 0 || p.minPhysicalSize > 1)) {
      v.Fail(9, fix);
      if (fix) p.minPhysicalSize = 0;
    }
    if (v.valid() && (p.maxLogicalSize < 0 || p.maxLogicalSize > 2)) {
      v.Fail(10, fix);
      if (fix) p.maxLogicalSize = 1;
    }
    if (v.valid() && p.partitionType != type) {
      v.Fail(3, fix);
      if (fix) p.partitionType = type;
    }
    if (v.valid() && p.entryCount != info.entryCount) {
      v.Fail(4, fix);
      if (fix) p.entryCount = info.entryCount;
    }
    if (v.valid()) {
      bool printable = p.name.size() <= kProfileNameMax;
      for (unsigned char c : p.name)
        if (IsPrintableChar(ctx, 0, c) == 0) printable = false;
      if (!printable) {
        v.Fail(5, fix);
        if (fix) p.name.clear();
      }
    }
    for (int i = 0; v.valid() && i < info.entryCount && i < kProfileEntrySlots; ++i) {
      PartitionEntry& e = p.entries[At(i)];
      const int expected = info.minEntryNumber + i;
      const bool idOutOfRange = e.scsiId > 7;
      std::int32_t entryStatus = 0;
      std::string text;
      const ResultRecord er =
          ValidatePartition(ctx, 0, repair, updateMarker, type, expected, &e, &text, &entryStatus);
      if (!er.ok() || entryStatus == 0) {
        if (!er.ok()) r = er;
        v.status = 0;
        break;
      }
      // The entry's number as id would collide with the next entry's id.
      if (idOutOfRange && fix) e.scsiId = FreeScsiId(p, i, e.scsiId);
      if (entryStatus != 1) {
        v.Fail(10 + expected, false);
        entryFieldText = text;
      }
    }
    for (int a = 0; v.valid() && a < kLaidOutEntries; ++a)
      for (int b = 0; v.valid() && b < kLaidOutEntries; ++b) {
        PartitionEntry& ea = p.entries[At(a)];
        const PartitionEntry& eb = p.entries[At(b)];
        if (a == b || !TakesPart(ea) || !TakesPart(eb) || !Overlaps(ea, eb)) continue;
        v.Fail(7, fix);
        if (fix) ea.enabled = 0;
      }
    for (int a = 0; v.valid() && a < kLaidOutEntries; ++a)
      for (int b = 0; v.valid() && b < kLaidOutEntries; ++b) {
        PartitionEntry& ea = p.entries[At(a)];
        const PartitionEntry& eb = p.entries[At(b)];
        if (a == b || !TakesPart(ea) || !TakesPart(eb) || ea.scsiId != eb.scsiId) continue;
        v.Fail(8, fix);
        if (fix) ea.enabled = 0;
      }
    if (updateMarker == 1 && v.status != 0) p.validMarker = v.status == 1 ? kMarkerYes : 0;
  }
  if (profile != nullptr && v.first != 1 && reset == 1 && repair == 1) {
    InitPartitionProfile(ctx, expectedId, resetType, profile);
    v.status = 1;
  }
  std::string field, message;
  switch (v.status) {
  case 2: field = "Internal ID"; break;
  case 3: field = "Partition Type"; break;
  case 4: field = Format("Number of %ss", info.entryNoun.c_str()); break;
  case 5: field = Format("%s Name", info.entryNoun.c_str()); break;
  case 6: field = Format("All Enabled %ss Required parameter", info.entryNoun.c_str()); break;
  case 7:
    field = Format("%s Start Sectors", info.entryNoun.c_str());
    message = Format("%ss are overlapping", info.entryNoun.c_str());
    break;
  case 8:
    field = Format("%s %ss", info.entryNoun.c_str(), info.idName.c_str());
    message = Format("%ss are overlapping", info.idName.c_str());
    break;
  case 9: field = Format("Minimum Required Physical %s Size parameter", info.entryNoun.c_str()); break;
  case 10: field = Format("Maximum Allowed Logical %s Size parameter", info.entryNoun.c_str()); break;
  default:
    if (v.status >= 11 && v.status <= 17) {
      field = Format("%s %d", info.entryNoun.c_str(), v.status - 10);
      if (!entryFieldText.empty()) message = Format("Invalid %s Parameter", entryFieldText.c_str());
    }
    break;
  }
  if (fieldText != nullptr) *fieldText = field;
  if (messageText != nullptr) *messageText = message;
  if (profileLevel != nullptr) *profileLevel = v.status >= 11 && v.status <= 17 ? 0 : 1;
  if (overlap != nullptr) *overlap = v.status == 7 || v.status == 8 ? 1 : 0;
  if (status != nullptr) *status = v.status;
  return r;
}

// ---- Choosing entries and profiles --------------------------------------------

int FindPartitionEntry(CallContext& ctx, int sizeCheck, std::int64_t mediumSize, int stopFlag,
                       int ordinal, const PartitionProfile& profile, PartitionEntry* entry,
                       std::int32_t* index, std::int32_t* tooSmall) {
  PartitionEntry found;
  InitPartitionEntry(ctx, -1, &found);
  std::int32_t foundIndex = 0, small = 0;
  int count = 0;
  const int n = ClampProfileEntryCount(profile.entryCount);
  for (int i = 0; i < n; ++i) {
    const PartitionEntry& e = profile.entries[At(i)];
    if (!TakesPart(e)) continue;
    if (sizeCheck != 0 && static_cast<std::int64_t>(e.endAddress) > mediumSize) {
      small = 1;
      if (stopFlag == 1) {
        count = 0;
        break;
      }
      continue;
    }
    if (count == ordinal) {
      found = e;
      foundIndex = i;
    }
    ++count;
  }
  if (entry != nullptr) *entry = found;
  if (index != nullptr) *index = foundIndex;
  if (tooSmall != nullptr) *tooSmall = small;
  return count;
}


} // namespace qorv
