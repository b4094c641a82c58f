// Partition types, partition entries and partition profiles: the description
// of a medium that is split into several sampler disks (a SCSI2SD card and its
// images). Only type 0 (SCSI2SD) is defined; types 1 to 3 pass range tests but
// have no descriptor.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/type_kinds.h"
#include "records/partition_records.h"
#include "prefs/partition_prefs.h"

namespace qorv {

// 1 when a medium of the image type may be partitioned with the type: type 0
// only, for image type -2 with noneFlag 1, or a hard disk or hard-disk image
// that is not an Emulator II one (unless eiiFlag 1).
int IsPartitionTypeAllowed(CallContext& ctx, int type, ImageType imageType, int noneFlag, int eiiFlag);
// The allowed types in ascending order, -1 in the other slots; their count.
int ListAllowedPartitionTypes(CallContext& ctx, ImageType imageType, int eiiFlag,
                              std::array<std::int32_t, kPartitionTypeCount>* list);

// Places the automatic start sectors of the seven entries (each on the first
// 512-byte boundary at or after the end of the nearest earlier entry taking
// part) and recomputes the derived fields. A start that does not fit the
// 32-bit start sector fails with 2285 and leaves the profile unchanged.
ResultRecord ComputeProfileAddresses(CallContext& ctx, PartitionProfile* profile);

// Minimum (which 0), maximum (1) or default (2) of an entry field: 0 scsiId,
// 1 sectorSize, 2 sectorCount, 3 startSector (value32), 4 size in bytes
// (value64). Nothing is written for a bad which, type or field.
void GetPartitionFieldLimits(CallContext& ctx, int which, int type, int entryNumber, int field,
                             std::uint64_t* value64, std::uint32_t* value32);

// Validates (and with repair 1, or 2 for all but the sizes, repairs) an entry.
// status: 0 internal failure, 1 valid, 2-6 and 9-11 the failing field.
ResultRecord ValidatePartition(CallContext& ctx, int reset, int repair, int updateMarker, int type,
                               int expectedNumber, PartitionEntry* entry, std::string* fieldText,
                               std::int32_t* status);
// How a profile is validated: reset 1 with repair 1 resets what fails,
// repair as for ValidatePartition, updateMarker 1 sets the valid marker.
struct PartitionValidationMode {
  int reset = 0;
  int repair = 0;
  int updateMarker = 0;
};

// The same for a profile: status 2-10 the failing profile field, 11-17 the
// failing entry (10 + its number). overlap 1 for reasons 7 and 8; profileLevel
// 0 when the failure lies in an entry.
ResultRecord ValidatePartitionProfile(CallContext& ctx, const PartitionValidationMode& mode, int type, int expectedId,
                                      PartitionProfile* profile, std::string* fieldText, std::string* messageText,
                                      std::int32_t* profileLevel, std::int32_t* overlap, std::int32_t* status);

// The entry at an ordinal among the entries taking part (and, with sizeCheck,
// fitting a medium of mediumSize bytes); returns the number counted.
int FindPartitionEntry(CallContext& ctx, int sizeCheck, std::int64_t mediumSize, int stopFlag,
                       int ordinal, const PartitionProfile& profile, PartitionEntry* entry,
                       std::int32_t* index, std::int32_t* tooSmall);

} // namespace qorv
