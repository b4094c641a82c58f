#include "media/address_scheme.h"

#include <algorithm>
#include <vector>

#include "base/format.h"
#include "base/helpers.h"
#include "catalogue/image_types.h"
#include "prefs/working_folders.h"
#include "records/location.h"
#include "prefs/preference_tables.h"

namespace qorv {

namespace {

ResultRecord EntryOutOfRange(std::int32_t code, const PartitionTypeInfo& info, int value) {
  return MakeResult(code, 'F',
                    Format("Internal error. Requested %s %s is out of range. Reasoncode is %d. "
                           "QORV can not continue",
                           info.title.c_str(), info.entryNoun.c_str(), value));
}

} // namespace

ResultRecord ValidatePartitionData(CallContext& ctx, int active, int checkLevel, int lookUpSaved, int fatal,
                                   AddressScheme* scheme, const PartitionSchemeValues& wanted, int adoptIndex) {
  const int partitioned = wanted.partitioned, type = wanted.type, profileId = wanted.profileId, number = wanted.number;
  if (active == 0) return InitResultRecord();
  AddressScheme work;
  if (scheme != nullptr) {
    work = *scheme;
  } else {
    InitAddressScheme(ctx, &work);
    lookUpSaved = 1;
  }
  if (partitioned == kMarkerYes || partitioned == 0) work.partitioned = partitioned;
  if (type >= 0 && type < kPartitionTypeCount) work.profile.partitionType = type;
  const int usedType = work.profile.partitionType;
  PartitionTypeInfo info;
  const bool missing = !GetPartitionTypeInfo(ctx, usedType, info).ok();
  if (profileId != -2) {
    if (missing || lookUpSaved == 0)
      work.profile.id = profileId;
    else if (profileId >= info.minProfileId && profileId <= info.maxProfileId &&
             work.profile.freeId == 0)
      work.profile.id = profileId;
  }
  if (number != -2) {
    if (missing || (number >= info.minEntryNumber && number <= info.maxEntryNumber))
      work.partitionNumber = number;
  }

  int reason = 0;
  if (checkLevel >= 1) {
    if (missing) {
      reason = 1;
    } else if (work.profile.id < info.minProfileId &&
               (lookUpSaved == 1 || work.profile.freeId == 0)) {
      reason = 2;
    } else if (lookUpSaved == 1) {
      reason = 3;
      for (int slot = 0; slot < info.profileCount; ++slot) {
        PartitionProfile saved;
        if (!GetPartitionProfile(ctx, usedType, slot, &saved).ok()) {
          reason = 6;
          break;
        }
        if (saved.id == work.profile.id && saved.validMarker == kMarkerYes) {
          work.profile = saved;
          reason = 0;
          break;
        }
      }
    } else {
      PartitionProfile probe = work.profile;
      std::int32_t status = 0;
      const ResultRecord pr =
          ValidatePartitionProfile(ctx, {}, usedType, -1, &probe, nullptr, nullptr, nullptr, nullptr, &status);
      if (!pr.ok())
        reason = 7;
      else if (status != 1)
        reason = 100 + status;
    }
  }
  if (reason == 0 && checkLevel >= 1 && work.partitionNumber >= 0) {
    if (work.partitionNumber < info.minEntryNumber) {
      reason = 4;
    } else {
      int found = -1;
      for (int i = 0; i < info.entryCount && i < kProfileEntrySlots; ++i) {
        const PartitionEntry& e = work.profile.entries[At(i)];
        if (e.number == work.partitionNumber && TakesPart(e)) {
          found = i;
          break;
        }
      }
      if (found < 0)
        reason = 5;
      else if (adoptIndex == 1)
        work.partitionIndex = static_cast<std::uint32_t>(found);
      else if (work.partitionIndex != static_cast<std::uint32_t>(found))
        reason = 8;
    }
  }

  ResultRecord r = InitResultRecord();
  if (reason != 0) {
    const std::string numbers = Format("%d/%d.%d.%d.%u", reason, usedType, work.profile.id,
                                       work.partitionNumber, work.partitionIndex);
    if (fatal == 1)
      SetResult(r, kPartitionDataWrongFatal,
                Format(kPartitionDataWrongFatalText,
                       numbers.c_str()));
    else
      SetResult(r, kPartitionDataWrong,
                Format(kPartitionDataWrongText, numbers.c_str()));
  }
  if (scheme != nullptr) *scheme = work;
  return r;
}

// ---- Saved profiles -----------------------------------------------------------

// ---- Entries of a profile ---------------------------------------------------------

ResultRecord GetPartitionEntryAt(CallContext& ctx, const PartitionProfile& profile, int index,
                                 PartitionEntry* entry) {
  if (entry == nullptr) return InitResultRecord();
  PartitionTypeInfo info;
  ResultRecord r = GetPartitionTypeInfo(ctx, profile.partitionType, info);
  if (!r.ok()) return r;
  if (index < 0 || index >= info.entryCount || index >= kProfileEntrySlots)
    return EntryOutOfRange(2212, info, index);
  *entry = profile.entries[At(index)];
  return r;
}

ResultRecord GetPartitionEntryByNumber(CallContext& ctx, const PartitionProfile& profile,
                                       int number, PartitionEntry* entry, std::uint32_t* index) {
  PartitionTypeInfo info;
  ResultRecord r = GetPartitionTypeInfo(ctx, profile.partitionType, info);
  if (!r.ok()) return r;
  if (number < info.minEntryNumber || number > info.maxEntryNumber)
    return EntryOutOfRange(2211, info, number);
  std::uint32_t foundIndex = 0;
  for (int i = 0; i < info.entryCount; ++i) {
    PartitionEntry e;
    r = GetPartitionEntryAt(ctx, profile, i, &e);
    if (!r.ok()) return r;
    if (e.number == number) {
      if (entry != nullptr) *entry = e;
      foundIndex = static_cast<std::uint32_t>(i);
      break;
    }
  }
  if (index != nullptr) *index = foundIndex;
  return r;
}

ResultRecord UpdatePartitionEntryField(CallContext& ctx, int index, int field, std::int32_t value,
                                       std::uint32_t value2, PartitionProfile* profile) {
  if (profile == nullptr) return InitResultRecord();
  PartitionTypeInfo info;
  ResultRecord r = GetPartitionTypeInfo(ctx, profile->partitionType, info);
  if (!r.ok()) return r;
  if (index < 0 || index >= info.entryCount || index >= kProfileEntrySlots)
    return EntryOutOfRange(2225, info, index);
  PartitionEntry& e = profile->entries[At(index)];
  switch (field) {
  case 0: e.validMarker = value; break;
  case 1: e.enabled = value; break;
  case 2: e.sectorCount = value2; break;
  default:
    return MakeResult(kPartitionUpdateUnsupported,
                      Format(kPartitionUpdateUnsupportedText,
                             info.title.c_str(), info.entryNoun.c_str(), field));
  }
  return r;
}

ResultRecord GetPartitionSpan(CallContext& ctx, const PartitionProfile& profile, int number,
                              std::int64_t* span) {
  ResultRecord r = InitResultRecord();
  std::uint64_t value = 0;
  if (number < 0) {
    const int n = ClampProfileEntryCount(profile.entryCount);
    for (int i = 0; i < n; ++i) {
      const PartitionEntry& e = profile.entries[At(i)];
      if (TakesPart(e)) value = std::max(value, e.endAddress);
    }
  } else {
    PartitionEntry e;
    e.sizeBytes = 0;
    e.number = -1;
    r = GetPartitionEntryByNumber(ctx, profile, number, &e, nullptr);
    if (!r.ok()) return r;
    if (e.number == number) value = e.sizeBytes;
  }
  if (span != nullptr) *span = static_cast<std::int64_t>(value);
  return r;
}

void GetPartitionSizeOnMedium(CallContext&, const PartitionEntry& entry, std::int64_t mediumSize,
                              std::int64_t* size, std::int32_t* complete) {
  std::int64_t s = 0;
  std::int32_t c = 0;
  const auto medium = static_cast<std::uint64_t>(mediumSize);
  if (medium >= entry.startAddress) {
    const std::uint64_t d = medium - entry.startAddress;
    if (d < entry.sizeBytes) {
      s = static_cast<std::int64_t>(d);
    } else {
      s = static_cast<std::int64_t>(entry.sizeBytes);
      c = 1;
    }
  }
  if (size != nullptr) *size = s;
  if (complete != nullptr) *complete = c;
}

void SortPartitionEntries(CallContext&, int enabledFirst, int sortKey,
                          const PartitionProfile& profile, PartitionProfile* out) {
  if (out == nullptr) return;
  PartitionProfile work = profile;
  const int n = ClampProfileEntryCount(work.entryCount);
  auto begin = work.entries.begin();
  auto end = begin + n;
  auto sortEnd = end;
  if (enabledFirst == 1) sortEnd = std::stable_partition(begin, end, TakesPart);
  if (sortKey == 1) {
    std::stable_sort(begin, sortEnd, [](const PartitionEntry& a, const PartitionEntry& b) {
      return a.number < b.number;
    });
  } else if (sortKey == 2) {
    std::stable_sort(begin, sortEnd, [](const PartitionEntry& a, const PartitionEntry& b) {
      return a.scsiId < b.scsiId;
    });
  } else {
    const auto count = static_cast<std::size_t>(sortEnd - begin);
    for (std::size_t i = 0; i < count; ++i)
      for (std::size_t j = i + 1; j < count; ++j)
        if (work.entries[j].startAddress < work.entries[i].startAddress)
          std::swap(work.entries[i], work.entries[j]);
  }
  *out = work;
}

// ---- Locations -----------------------------------------------------------------

ResultRecord GetLocationObjectKind(CallContext& ctx, const LocationRecord& location, int* kind) {
  int k = 999;
  if (location.imageType != kImageTypeNone) {
    ResultRecord r = GetImageTypeObjectKind(ctx, location.imageType, k);
    if (!r.ok()) return r;
  } else {
    switch (location.device.driveClass) {
    case 1: k = kKindFloppyDisk; break;
    case 2: k = kKindHardDisk; break;
    case 0: {
      int found = 0;
      GetPathDriveLetter(ctx, 0, location.fullPath, &found);
      k = found == 0 ? kKindHardDisk : 999;
      break;
    }
    default: k = 999; break;
    }
  }
  if (kind != nullptr) *kind = k;
  return InitResultRecord();
}

// ---- Arithmetic and size texts -----------------------------------------------------

std::int64_t Calc64(char signA, char signB, char op, std::uint32_t a, std::int32_t aSigned,
                    std::uint32_t b, std::int32_t bSigned, ResultRecord* error) {
  auto widen = [](char sign, std::uint32_t u, std::int32_t s) -> std::int64_t {
    return sign == 'D' || sign == 'd' ? static_cast<std::int64_t>(u) : static_cast<std::int64_t>(s);
  };
  const std::uint64_t x = static_cast<std::uint64_t>(widen(signA, a, aSigned));
  const std::int64_t y = widen(signB, b, bSigned);
  const std::uint64_t yu = static_cast<std::uint64_t>(y);
  if (error != nullptr) *error = InitResultRecord();
  switch (op) {
  case '+': return static_cast<std::int64_t>(x + yu);
  case '-': return static_cast<std::int64_t>(x - yu);
  case '*': return static_cast<std::int64_t>(x * yu);
  case '/':
  case '%': {
    if (y == 0) {
      // A zero divisor is the caller's internal error, never a crash.
      if (error != nullptr)
        *error = MakeResult(2282, 'F',
                            Format("Internal error. Division by zero. Reasoncode is %c. QORV can "
                                   "not continue",
                                   op));
      return 0;
    }
    // Both operands fit 33 bits, so the division cannot overflow.
    const auto sx = static_cast<std::int64_t>(x);
    return op == '/' ? sx / y : sx % y;
  }
  default: return 0;
  }
}

void FormatByteSize(int width, const std::uint64_t* value64, const std::uint32_t* value32,
                    std::int32_t* number, std::string* numberText, std::string* unitText) {
  std::uint64_t value = 0;
  if (width == 0 && value32 != nullptr) value = *value32;
  if (width == 1 && value64 != nullptr) value = *value64;
  static const char* const kUnits[] = {" B", "KB", "MB", "GB", "TB", "PB"};
  int unit = 0;
  std::uint64_t d = 1;
  std::uint64_t q = 0, f = 0;
  bool forceKb = false;
  for (;;) {
    q = value / d;
    const std::uint64_t r = value % d;
    if (q >= 1000 || (q == 999 && !(r < d / 2 || d == 1))) {
      ++unit;
      // Past the last unit the divisor would overflow: the text is "?B" anyway.
      if (unit > 6 || d > (~0ull) / 1024) {
        q = value / d / 1024;
        break;
      }
      d *= 1024;
      continue;
    }
    if (q < 10) {
      const std::uint64_t t = 10 * r;
      f = t / d;
      if ((f + 1) * d - t <= t - f * d) ++f;
      if (f == 10) {
        ++q;
        f = 0;
      }
    } else if (r >= d / 2 && d % 2 == 0) {
      ++q;
    }
    break;
  }
  std::string text;
  if (q < 10) {
    if (q == 0 && f == 0) {
      text = "  0";
      forceKb = true;
    } else {
      text = Format("%d.%d", static_cast<int>(q), static_cast<int>(f));
    }
  } else if (q < 100) {
    text = Format(" %d", static_cast<int>(q));
  } else {
    text = Format("%d", static_cast<int>(q));
  }
  std::string unitName = unit > 5 ? "?B" : kUnits[unit];
  if (forceKb) unitName = "KB";
  if (number != nullptr) *number = static_cast<std::int32_t>(q);
  if (numberText != nullptr) *numberText = text;
  if (unitText != nullptr) *unitText = unitName;
}

} // namespace qorv
