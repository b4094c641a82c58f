// Physical formats (drive geometries) and physical configurations (disk
// models with their defect lists) of Emulator II hard disks, the six slots
// of each that the preferences keep, their validation with field codes and
// texts, the byte address of a defect, and the fixed hard-disk values.
// Slots 4 and 5 of the formats and 0 and 1 of the configurations are built in.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "prefs/pref_records.h"
#include "prefs/preference_catalogue.h"

namespace qorv {

// The format or configuration of a slot as it is initialised (s = -1: none).
void InitPhysicalConfiguration(CallContext& ctx, int slot, PhysicalConfiguration* config);
// The default format slot of a configuration slot: 5 for slot 1, else 4.
int ResetConfigurationFormatIndex(int configurationSlot);

// Copies of the slots; out (may be null) is initialised first. An index
// outside 0..5 fails with 2422 (format) or 2427 (configuration), 'F'.
ResultRecord GetPhysicalFormat(CallContext& ctx, int index, PhysicalFormat* out);
ResultRecord GetPhysicalConfig(CallContext& ctx, int index, PhysicalConfiguration* out);

// Validates and stores a configuration (2428 slot out of range, 2430 invalid;
// the slot is kept on failure).
ResultRecord SetPhysicalConfig(CallContext& ctx, int slot, const PhysicalConfiguration& config);
// Validates and stores a format and refreshes the configurations that follow
// it, except the one whose identifier is exemptConfig (-1 none). A disabled
// format disables the enabled configurations with Error Log entries that
// follow it, and the default configurations that named them fall back to the
// built-in ones. 2423 slot out of range, 2424 invalid.
ResultRecord SetPhysicalFormat(CallContext& ctx, int slot, const PhysicalFormat& format, int exemptConfig);

// Field checks. mode 1: a format of the format table; 0: the geometry of a
// configuration. The defaults name format slots (-1 none); hdosCopyFormat is
// not used by the checks. Returns 1 valid, 0 invalid; *fieldCode is 0 for a
// valid format. Outs may be null.
int ValidatePhysicalFormat(CallContext& ctx, int mode, const PhysicalFormat& format, int hdosCopyFormat,
                           int format23Banks, int format46Banks, int exemptConfig, int* fieldCode,
                           std::string* fieldText, std::string* reasonText);
// The same for a configuration, with the default configurations (-1 none).
int ValidatePhysicalConfiguration(CallContext& ctx, const PhysicalConfiguration& config, int hdosCopyConfig,
                                  int config23Banks, int config46Banks, int* fieldCode,
                                  std::string* fieldText, std::string* reasonText);

// Limits of the editable format fields 0..8 (cylinders, tracks, sectors,
// sector size, track size, raw track size, raw track header size, raw sector
// size, interleave); the minimum is 0. An index outside 0..8 leaves limits as
// the caller set it.
void GetPhysicalFormatFieldLimits(CallContext& ctx, int index, PreferenceValueLimits& limits);

int ValidateErrorLogEntry(CallContext& ctx, const ErrorLogEntry& entry);
int ValidateErrorSector(CallContext& ctx, std::uint32_t address);

// A configuration (initialised with -1) holding the format, enabled, that
// follows the format's slot, or owns the geometry when the format has no
// identifier or type.
void MakeConfigurationFromFormat(CallContext& ctx, const PhysicalFormat& format, PhysicalConfiguration* out);

// Byte address of the sector of Error Log entry `index` on a medium of class
// 0 hard disk, 1 hard-disk image, 2 hard-disk image with additional cylinder.
// A free entry gives 0. Fails with 2516 for an index outside the log and 2385
// for an unusable geometry.
ResultRecord ComputeDefectAddress(CallContext& ctx, int mediumClass, const PhysicalFormat& format,
                                  const ErrorLog& errorLog, int errorCount, int index, std::int64_t* address);

// 1 when the entries in use of the two lists agree: mode 1 position by
// position, any other mode in any order.
int CompareErrorLists(CallContext& ctx, int mode, int countA, const ErrorLog& listA, int countB,
                      const ErrorLog& listB);
int ErrorEntriesEqual(const ErrorLogEntry& a, const ErrorLogEntry& b);
// Ascending by the signed 64-bit address in words 2 (low) and 3 (high).
int CompareDefectAddresses(const ErrorLogEntry& a, const ErrorLogEntry& b);
int CompareU32(std::uint32_t a, std::uint32_t b);

// The bad-sector location rule of a medium class (any other class reads
// class 2): 0 physical, 1 logical sector number.
int GetBadSectorLocationRule(CallContext& ctx, int mediumClass);
// 1 when bad-sector headers are estimated (150 bytes), else 0.
int GetBadSectorEstimationMode(CallContext& ctx);
// The fixed hard-disk values: small and large bank-slot counts, most empty
// slots below slot 23 and from slot 23 on, and a fifth value.
struct HardDiskPreferences {
  int smallSlots = 0;
  int largeSlots = 0;
  int emptyBelow23 = 0;
  int emptyFrom23 = 0;
  int fifth = 0;
};

HardDiskPreferences GetHardDiskPreferences(CallContext& ctx);
// 0 for image type 55 (the hard disk), 1 for every other type.
int GetEiiImageClassIndex(ImageType imageType);
// 1 when bad-sector data is included for the class of the image type.
int GetEiiImageClassFlag(CallContext& ctx, ImageType imageType);

// The number of banks (at most 46) that fit the configuration's geometry
// after the reserve of bad sectors (-1: its Error Log count); the count
// itself, also below 23, so that the validators judge it. A geometry that is
// not usable fails with 2455 and leaves *banks 0.
ResultRecord GetConfigurationBankCount(CallContext& ctx, const PhysicalConfiguration& config, int* banks,
                                       int reserveSectors = -1);

// The default configuration and format slots of the hard-disk processes, as
// kept in the preferences: for copying the hard-disk operating system, for
// formatting with 23 banks and with 46 banks.
int& DefaultHdosCopyConfig();
int& DefaultConfig23Banks();
int& DefaultConfig46Banks();
int& DefaultHdosCopyFormat();
int& DefaultFormat23Banks();
int& DefaultFormat46Banks();
// The factory formats for hard disks with 23 and 46 banks: fixed values that
// no screen changes, read as slots 5 and 4 when they name no factory slot.
int FactoryFormat23Banks();
int FactoryFormat46Banks();

} // namespace qorv
