#include "prefs/partition_prefs.h"

#include <array>

#include "base/format.h"
#include "base/helpers.h"
#include "prefs/preference_tables.h"

namespace qorv {

namespace {

int PartitionPref(const PartitionTable& table, int partitionType, const PartitionProfile* profile, int fallback) {
  const int type = profile != nullptr ? profile->partitionType : partitionType;
  if (type < 0 || type >= kPartitionTableSize) return fallback;
  return table[static_cast<std::size_t>(type)];
}

ResultRecord OutOfRange(std::int32_t code, const PartitionTypeInfo& info, int value) {
  return MakeResult(code, 'F',
                    Format("Internal error. Requested %s is out of range. Reasoncode is %d. QORV "
                           "can not continue",
                           info.title.c_str(), value));
}

int ChooseIdKind(int explicitFlag, int explicitKind, int type) {
  if (explicitFlag != 0) return explicitKind;
  // A type outside the table has no preference of its own: the default kind.
  if (type < 0 || type >= kPartitionTypeCount) return 0;
  return PrefTables().PartitionIdKind[static_cast<std::size_t>(type)];
}


std::array<std::array<std::int32_t, kPartitionProfileSlots>, kPartitionTypeCount>& UsageCounts() {
  static std::array<std::array<std::int32_t, kPartitionProfileSlots>, kPartitionTypeCount> counts{};
  return counts;
}

// The profile ids of a partition type, from its descriptor, which never
// changes: taken once, since every stored default profile of a preferences
// file is checked against them, and a whole descriptor (or the failure of a
// type without one) is a dozen texts made.
struct ProfileIds {
  bool described = false;
  std::int32_t minId = -1, maxId = -1, count = 0;
};

const ProfileIds& ProfileIdsOf(CallContext& ctx, int type) {
  static const std::array<ProfileIds, kPartitionTypeCount> ids = [&ctx] {
    std::array<ProfileIds, kPartitionTypeCount> all{};
    for (int t = 0; t < kPartitionTypeCount; ++t) {
      PartitionTypeInfo info;
      if (!GetPartitionTypeInfo(ctx, t, info).ok()) continue;
      all[static_cast<std::size_t>(t)] = {true, info.minProfileId, info.maxProfileId, info.profileCount};
    }
    return all;
  }();
  return ids[static_cast<std::size_t>(type)];
}

} // namespace

ResultRecord GetPartitionTypeInfo(CallContext& ctx, int type, PartitionTypeInfo& info) {
  ResultRecord r = DescribePartitionType(type, info);
  if (r.ok()) info.idLabel = GetPartitionIdLabel(ctx, 0, 0, type, 1);
  return r;
}

std::string GetPartitionIdLabel(CallContext&, int explicitFlag, int explicitKind, int type,
                                int longForm) {
  const int kind = ChooseIdKind(explicitFlag, explicitKind, type);
  if (kind == 1) return longForm == 1 ? "Device#" : "#";
  return longForm == 1 ? "SCSIID#" : "ID#";
}

std::int32_t PickByIdKind(CallContext&, int explicitFlag, int explicitKind, int type,
                          const PartitionEntry& entry) {
  return ChooseIdKind(explicitFlag, explicitKind, type) == 1
             ? entry.number
             : static_cast<std::int32_t>(entry.scsiId);
}

int GetDefaultPartitionProfile(CallContext& ctx, int type, int preferredId, ImageType imageType,
                               int usePreference) {
  PartitionTypeInfo info;
  if (!GetPartitionTypeInfo(ctx, type, info).ok()) return -1;
  int passes = 0;
  if (usePreference == 1)
    passes = imageType < 0 || imageType >= kImageTableSize ? 0 : (preferredId != -1 ? 2 : 1);
  else
    passes = usePreference != 0 || preferredId != -1 ? 1 : 0;
  const int preferred = usePreference == 1 && passes >= 1
                            ? PrefTables().DefaultPartitionProfile[At(imageType)][At(type)]
                            : -1;
  for (int pass = 0; pass < passes; ++pass) {
    const int wanted = pass == 0 && preferredId != -1 ? preferredId : preferred;
    if (wanted == -1) continue;
    for (int slot = 0; slot < info.profileCount; ++slot) {
      PartitionProfile p;
      if (!GetPartitionProfile(ctx, type, slot, &p).ok()) return -1;
      if (p.validMarker != kMarkerYes || p.id != wanted) continue;
      for (int i = 0; i < info.entryCount && i < kProfileEntrySlots; ++i)
        if (TakesPart(p.entries[At(i)])) return p.id;
    }
  }
  return -1;
}

int IsDefaultProfileValid(CallContext& ctx, ImageType imageType, int type, std::int32_t* valid) {
  std::int32_t ok = 0;
  int value = -1;
  PartitionTypeInfo info;
  if (type >= 0 && type < kPartitionTypeCount && GetPartitionTypeInfo(ctx, type, info).ok() &&
      imageType >= 0 && imageType < kImageTableSize) {
    value = PrefTables().DefaultPartitionProfile[At(imageType)][At(type)];
    if (value == -1) {
      ok = 1;
    } else if (value >= info.minProfileId && value <= info.maxProfileId) {
      for (int slot = 0; slot < info.profileCount; ++slot) {
        PartitionProfile p;
        if (!GetPartitionProfile(ctx, type, slot, &p).ok()) break;
        if (p.id != value) continue;
        ok = p.validMarker == kMarkerYes ? 1 : 0;
        break;
      }
    }
  }
  if (valid != nullptr) *valid = ok;
  return value;
}

int IsKeptDefaultPartitionProfile(CallContext& ctx, int type, int value) {
  if (value == -1) return 1;
  if (type < 0 || type >= kPartitionTypeCount) return 0;
  const ProfileIds& ids = ProfileIdsOf(ctx, type);
  if (!ids.described || value < ids.minId || value > ids.maxId) return 0;
  for (int slot = 0; slot < ids.count; ++slot) {
    PartitionProfile p;
    if (!GetPartitionProfile(ctx, type, slot, &p).ok()) return 0;
    if (p.id == value) return p.validMarker == kMarkerYes ? 1 : 0;
  }
  return 0;
}

void ValidateDefaultPartitionProfiles(CallContext& ctx) {
  for (int image = 0; image < kImageTableSize; ++image)
    for (int type = 0; type < kPartitionTypeCount; ++type) {
      std::int32_t& value = PrefTables().DefaultPartitionProfile[At(image)][At(type)];
      if (value == -2) continue; // older files: always ask, kept as read
      std::int32_t valid = 0;
      IsDefaultProfileValid(ctx, ImageType{image}, type, &valid);
      if (valid == 0) value = -1;
    }
}

int IsProfileInUse(CallContext& ctx, int type, int currentId, int id) {
  PartitionTypeInfo info;
  if (type < 0 || type >= kPartitionTypeCount || !GetPartitionTypeInfo(ctx, type, info).ok() ||
      id < info.minProfileId || id > info.maxProfileId)
    return 2;
  const int n = UsageCounts()[At(type)][At(id - info.minProfileId)];
  if (n < 1 || (n == 1 && currentId == id)) return 0;
  return 1;
}

void ResetProfileUsage(CallContext&) {
  for (auto& row : UsageCounts()) row.fill(0);
}

void AddProfileUsage(CallContext& ctx, int type, int id, int amount) {
  PartitionTypeInfo info;
  if (type < 0 || type >= kPartitionTypeCount || !GetPartitionTypeInfo(ctx, type, info).ok() ||
      id < info.minProfileId || id > info.maxProfileId)
    return;
  UsageCounts()[At(type)][At(id - info.minProfileId)] += amount;
}

ResultRecord GetPartitionProfile(CallContext& ctx, int type, int slot, PartitionProfile* profile) {
  PartitionTypeInfo info;
  ResultRecord r = GetPartitionTypeInfo(ctx, type, info);
  if (!r.ok() || profile == nullptr) return r;
  if (slot < 0 || slot >= info.profileCount || slot >= kPartitionProfileSlots)
    return OutOfRange(2205, info, slot);
  *profile = PrefTables().PartitionProfiles[At(slot)];
  return r;
}

ResultRecord GetPartitionProfileForType(CallContext& ctx, int type, int id,
                                        PartitionProfile* profile, int* slot) {
  PartitionTypeInfo info;
  ResultRecord r = GetPartitionTypeInfo(ctx, type, info);
  if (!r.ok()) return r;
  if (id < info.minProfileId || id > info.maxProfileId) return OutOfRange(2207, info, id);
  int foundSlot = 0;
  for (int s = 0; s < info.profileCount; ++s) {
    PartitionProfile p;
    r = GetPartitionProfile(ctx, type, s, &p);
    if (!r.ok()) return r;
    if (p.id == id) {
      if (profile != nullptr) *profile = p;
      foundSlot = s;
      break;
    }
  }
  if (slot != nullptr) *slot = foundSlot;
  return r;
}

ResultRecord SetPartitionProfile(CallContext& ctx, int type, int slot,
                                 const PartitionProfile& profile) {
  PartitionTypeInfo info;
  ResultRecord r = GetPartitionTypeInfo(ctx, type, info);
  if (!r.ok()) return r;
  if (slot < 0 || slot >= info.profileCount || slot >= kPartitionProfileSlots)
    return OutOfRange(2206, info, slot);
  PrefTables().PartitionProfiles[At(slot)] = profile;
  return r;
}

int GetPartitionSizeCheckA(CallContext&, int partitionType, const PartitionProfile* profile) {
  const int v = PartitionPref(PrefTables().PartitionSizeCheckA, partitionType, profile, 0);
  if (profile == nullptr) return v;
  if (v == 0) return profile->maxLogicalSize;
  if (v == 2 && profile->maxLogicalSize == 1) return 1;
  return v;
}

int GetPartitionSizeCheckB(CallContext&, int partitionType, const PartitionProfile* profile) {
  const int v = PartitionPref(PrefTables().PartitionSizeCheckB, partitionType, profile, 1);
  return profile != nullptr && v == 1 ? profile->minPhysicalSize : v;
}

int GetSizeCheckPref(CallContext&, int partitionType, const PartitionProfile* profile) {
  const int v = PartitionPref(PrefTables().PartitionRoomCheck, partitionType, profile, 1);
  return profile != nullptr && v == 1 ? profile->requiredEnabled : v;
}

} // namespace qorv
