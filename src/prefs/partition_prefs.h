// The partition preferences: the saved profiles and their use by screens,
// the default profile of each image type, the id kinds and the size checks.
#pragma once

#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/type_kinds.h"
#include "records/partition_records.h"

namespace qorv {

// Fills the descriptor of a partition type; an undefined type gives the empty
// descriptor and fails with 2202 'F'.
ResultRecord GetPartitionTypeInfo(CallContext& ctx, int type, PartitionTypeInfo& info);

// "Device#"/"#" (id kind 1) or "SCSIID#"/"ID#" (kind 0). The kind is the
// explicit one when explicitFlag is set, else the PartitionIdKind preference
// table's entry of the type; any kind but 1 counts as 0.
std::string GetPartitionIdLabel(CallContext& ctx, int explicitFlag, int explicitKind, int type,
                                int longForm);

// The entry's number (id kind 1) or SCSI id (kind 0), the kind chosen as above.
std::int32_t PickByIdKind(CallContext& ctx, int explicitFlag, int explicitKind, int type,
                          const PartitionEntry& entry);

// The id of the default saved profile of an image type, or -1.
int GetDefaultPartitionProfile(CallContext& ctx, int type, int preferredId, ImageType imageType,
                               int usePreference);

// Judges the default-profile preference of an image type and type; returns the
// value judged (-1 when none was read).
int IsDefaultProfileValid(CallContext& ctx, ImageType imageType, int type, std::int32_t* valid);

// 1 when a default-profile value names a usable default: -1 (none), or an
// internal id of the type's range whose stored profile is valid (99).
int IsKeptDefaultPartitionProfile(CallContext& ctx, int type, int value);

// Sets to -1 every default profile (image types 0..69, partition types 0..3)
// that is neither kept by the rule above nor -2, the "always ask" of older
// preference files, which is kept as read.
void ValidateDefaultPartitionProfiles(CallContext& ctx);

// 0 free, 1 in use by another screen, 2 not a saved profile of a defined type.
int IsProfileInUse(CallContext& ctx, int type, int currentId, int id);

void ResetProfileUsage(CallContext& ctx);

// Adds a signed amount to the usage count of a saved profile (screens call it).
void AddProfileUsage(CallContext& ctx, int type, int id, int amount);

// Saved profiles, by slot 0..profileCount-1 or by id. Out-of-range requests
// are internal errors: 2205 (reading a slot), 2206 (storing), 2207 (id).
ResultRecord GetPartitionProfile(CallContext& ctx, int type, int slot, PartitionProfile* profile);

// slot receives the slot found, or 0; not finding the id is no failure.
ResultRecord GetPartitionProfileForType(CallContext& ctx, int type, int id,
                                        PartitionProfile* profile, int* slot);

ResultRecord SetPartitionProfile(CallContext& ctx, int type, int slot,
                                 const PartitionProfile& profile);

// The partition acceptance preferences of a partition type (0..3):
// PartitionSizeCheckA, PartitionSizeCheckB and PartitionRoomCheck. With a
// profile (may be null) the type is the profile's, and its own setting
// (maxLogicalSize, minPhysicalSize, requiredEnabled) takes part: size check A
// is the preference when that is 1, the profile's when it is 0, and when it
// is 2 it is 2 unless the profile's is 1; the other two are the profile's
// when the preference is 1, else the preference. A type outside 0..3 counts
// with the preference's default.
int GetPartitionSizeCheckA(CallContext& ctx, int partitionType, const PartitionProfile* profile);

int GetPartitionSizeCheckB(CallContext& ctx, int partitionType, const PartitionProfile* profile);

int GetSizeCheckPref(CallContext& ctx, int partitionType, const PartitionProfile* profile);

} // namespace qorv
