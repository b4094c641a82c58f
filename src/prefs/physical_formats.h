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

namespace qorv {

inline constexpr int kPhysicalSlotCount = 6;
inline constexpr int kErrorLogSlots = 126;
inline constexpr int kErrorLogMaxCount = 125;
inline constexpr std::size_t kPhysicalNameMax = 20;   // usable characters of a name
inline constexpr std::uint32_t kErrorSectorMax = 16777215;

// Configurations that a default falls back to when the one it names is
// disabled.
inline constexpr int BuiltInHdosCopyConfig = 0;
inline constexpr int BuiltInConfig23Banks = 1;
inline constexpr int BuiltInConfig46Banks = 0;

// One drive geometry. Defaults equal InitPhysicalFormat(-1).
struct PhysicalFormat {
  std::int32_t cylinders = 0;
  std::int32_t tracks = 0;             // heads
  std::int32_t sectors = 0;            // per track
  std::int32_t sectorSize = 0;         // bytes of user data
  std::int32_t rawTrackSize = 0;       // bytes of a raw track of the low-level format
  std::int32_t rawTrackHeaderSize = 0; // bytes before the first raw sector
  std::int32_t rawSectorSize = 0;      // header, data and gaps of one sector
  std::int32_t interleave = 0;
  std::string name;                    // at most 20 characters
  std::int32_t enabled = 0;
  std::int32_t identifier = -1;        // slot 0..5, -1 none
  std::int32_t type = -1;              // 1 built in, 0 user defined, -1 none
};

// One Error Log entry: in use (1) or free (0), cylinder, head, byte position
// in the raw track.
using ErrorLogEntry = std::array<std::int32_t, 4>;
using ErrorLog = std::array<ErrorLogEntry, kErrorLogSlots>;

// One disk model. Defaults equal InitPhysicalConfiguration(-1).
struct PhysicalConfiguration {
  std::string name;                          // at most 20 characters
  std::int32_t enabled = 0;
  std::array<std::uint8_t, 32> configTable{}; // carried by the file system
  std::int32_t formatSource = 1;             // 0 follows format slot formatNumber, 1 own geometry
  std::int32_t formatNumber = 0;
  PhysicalFormat format;                     // the geometry in use
  std::int32_t errorCount = 0;               // entries of the Error Log, 0..125
  ErrorLog errorLog{};
  std::int32_t reserved = 1;                 // kept, read by nothing
  std::int32_t identifier = -1;              // slot 0..5, -1 none
  std::int32_t type = -1;                    // 1 built in (0, 1), 0 user (2..5), -1 none
  std::int32_t additionalCylinder = 0;       // 1: the disk has the additional (DREM) cylinder
  std::int32_t errorSectorCount = 0;         // 0..125
  std::array<std::uint32_t, kErrorLogSlots> errorSectors{}; // byte addresses, 1..16777215
};

// The format or configuration of a slot as it is initialised (s = -1: none).
void InitPhysicalFormat(CallContext& ctx, int slot, PhysicalFormat* format);
void InitPhysicalConfiguration(CallContext& ctx, int slot, PhysicalConfiguration* config);

// The six slots as a reset leaves them (built-in configurations following
// format slots 4 and 5).
std::array<PhysicalFormat, kPhysicalSlotCount> MakeInitialPhysicalFormats();
std::array<PhysicalConfiguration, kPhysicalSlotCount> MakeInitialPhysicalConfigurations();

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
// size, interleave); the minimum is 0. An index outside 0..8 leaves the outs.
void GetPhysicalFormatFieldLimits(CallContext& ctx, int index, int* minimum, int* maximum, int* defaultValue);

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
// slots below slot 23 and from slot 23 on, and a fifth value. Outs may be null.
void GetHardDiskPreferences(CallContext& ctx, int* smallSlots, int* largeSlots, int* emptyBelow23,
                            int* emptyFrom23, int* fifth);
// 0 for image type 55 (the hard disk), 1 for every other type.
int GetEiiImageClassIndex(int imageType);
// 1 when bad-sector data is included for the class of the image type.
int GetEiiImageClassFlag(CallContext& ctx, int imageType);

// The number of banks that a file system built on the configuration holds.
// A failure leaves *banks 0; the validators then skip their bank-count checks.
ResultRecord GetConfigurationBankCount(CallContext& ctx, const PhysicalConfiguration& config, int* banks);

// The default configuration and format slots of the hard-disk processes, as
// kept in the preferences: for copying the hard-disk operating system, for
// formatting with 23 banks and with 46 banks.
int& DefaultHdosCopyConfig();
int& DefaultConfig23Banks();
int& DefaultConfig46Banks();
int& DefaultHdosCopyFormat();
int& DefaultFormat23Banks();
int& DefaultFormat46Banks();

} // namespace qorv
