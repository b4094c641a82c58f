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

namespace qorv {

struct DeviceRecord;

// Many 32-bit fields of these records hold 99 for yes and 0 for no.
inline constexpr std::int32_t kMarkerYes = 99;

inline constexpr int kPartitionTypeCount = 4;
inline constexpr int kProfileEntrySlots = 10;
// A profile name holds at most this many characters.
inline constexpr std::size_t kProfileNameMax = 20;

// The descriptor of a partition type. For an undefined type every text is
// empty, the counts are 0 and the four range fields -1.
struct PartitionTypeInfo {
  std::string name;
  std::string configWord;
  std::string configWordLong;
  std::string shortName;
  std::string configName;
  std::string entryNoun;
  std::string idLabel;
  std::string idName;
  std::string title;
  std::string titleUpper;
  std::string utilityName;
  std::int32_t profileCount = 0;
  std::int32_t entryCount = 0;
  std::int32_t minProfileId = -1;
  std::int32_t maxProfileId = -1;
  std::int32_t minEntryNumber = -1;
  std::int32_t maxEntryNumber = -1;
};

// One partition (one SCSI2SD device). Defaults equal InitPartitionEntry(-1).
struct PartitionEntry {
  std::int32_t number = 0;
  std::int32_t validMarker = kMarkerYes;
  std::int32_t enabled = 0;
  std::uint32_t scsiId = 0;
  std::int32_t autoStart = 0;
  std::uint32_t sectorSize = 512;
  std::uint32_t sectorCount = 0;
  std::uint32_t startSector = 0; // in units of 512 bytes whatever sectorSize is
  // Derived by ComputeEntrySize.
  std::uint64_t startAddress = 0;
  std::uint64_t sizeBytes = 0;
  std::uint64_t endAddress = 0; // first byte after the partition
};

// The ten entries of a fresh profile: numbered 1 to 10, SCSI ids 0 to 9.
constexpr std::array<PartitionEntry, kProfileEntrySlots> MakeNumberedPartitionEntries() {
  std::array<PartitionEntry, kProfileEntrySlots> entries{};
  for (int i = 0; i < kProfileEntrySlots; ++i) {
    entries[static_cast<std::size_t>(i)].number = i + 1;
    entries[static_cast<std::size_t>(i)].scsiId = static_cast<std::uint32_t>(i);
  }
  return entries;
}

// One named layout. Defaults equal InitPartitionProfile(-1, -1): id 0, type -1
// and no entries in use.
struct PartitionProfile {
  std::int32_t id = 0;
  std::int32_t validMarker = kMarkerYes;
  std::string name; // at most kProfileNameMax printable characters
  std::int32_t partitionType = -1;
  std::int32_t entryCount = 0;
  std::int32_t requiredEnabled = 0;
  std::int32_t freeId = 0;
  std::int32_t minPhysicalSize = 0;
  std::int32_t maxLogicalSize = 1;
  std::array<PartitionEntry, kProfileEntrySlots> entries = MakeNumberedPartitionEntries();
};

// An entry takes part when it is both valid and enabled.
inline bool TakesPart(const PartitionEntry& entry) {
  return entry.validMarker == kMarkerYes && entry.enabled == kMarkerYes;
}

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

void InitPartitionEntry(CallContext& ctx, int number, PartitionEntry* entry);
void InitPartitionProfile(CallContext& ctx, int id, int type, PartitionProfile* profile);

// startAddress = 512 x startSector, sizeBytes = sectorSize x sectorCount,
// endAddress = their sum.
void ComputeEntrySize(CallContext& ctx, PartitionEntry* entry);

// 1 when a medium of the image type may be partitioned with the type: type 0
// only, for image type -2 with noneFlag 1, or a hard disk or hard-disk image
// that is not an Emulator II one (unless eiiFlag 1).
int IsPartitionTypeAllowed(CallContext& ctx, int type, int imageType, int noneFlag, int eiiFlag);
// The allowed types in ascending order, -1 in the other slots; their count.
int ListAllowedPartitionTypes(CallContext& ctx, int imageType, int eiiFlag,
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
// The same for a profile: status 2-10 the failing profile field, 11-17 the
// failing entry (10 + its number). overlap 1 for reasons 7 and 8; profileLevel
// 0 when the failure lies in an entry.
ResultRecord ValidatePartitionProfile(CallContext& ctx, int reset, int repair, int updateMarker,
                                      int type, int expectedId, PartitionProfile* profile,
                                      std::string* fieldText, std::string* messageText,
                                      std::int32_t* profileLevel, std::int32_t* overlap,
                                      std::int32_t* status);

// The entry at an ordinal among the entries taking part (and, with sizeCheck,
// fitting a medium of mediumSize bytes); returns the number counted.
int FindPartitionEntry(CallContext& ctx, int sizeCheck, std::int64_t mediumSize, int stopFlag,
                       int ordinal, const PartitionProfile& profile, PartitionEntry* entry,
                       std::int32_t* index, std::int32_t* tooSmall);

// The id of the default saved profile of an image type, or -1.
int GetDefaultPartitionProfile(CallContext& ctx, int type, int preferredId, int imageType,
                               int usePreference);
// Judges the default-profile preference of an image type and type; returns the
// value judged (-1 when none was read).
int IsDefaultProfileValid(CallContext& ctx, int imageType, int type, std::int32_t* valid);

// 0 free, 1 in use by another screen, 2 not a saved profile of a defined type.
int IsProfileInUse(CallContext& ctx, int type, int currentId, int id);
void ResetProfileUsage(CallContext& ctx);
// Adds a signed amount to the usage count of a saved profile (screens call it).
void AddProfileUsage(CallContext& ctx, int type, int id, int amount);

// The partition preferences (saved profiles, default profiles, id kinds) are
// the preference tables' (prefs/preference_tables.h). Tests: those back to
// their defaults (slot i holds id i + 1, no default profiles, id kinds 0)
// and no usage.
void ResetPartitionPreferenceState(CallContext& ctx);

int IsSamePartitionEntry(CallContext& ctx, const PartitionEntry& a, const PartitionEntry& b);
// Compares the header fields and the first entryCount (of a) entries.
int IsSamePartitionProfile(CallContext& ctx, const PartitionProfile& a, const PartitionProfile& b);

// A copy of the default raw device of an image type (0..58; any other value
// gives the entry of image type 0).
DeviceRecord GetDefaultDeviceRecord(int imageType);

} // namespace qorv
