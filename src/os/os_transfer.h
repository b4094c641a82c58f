// Moving operating-system data between a caller's buffer and the place where
// the system lies: the OS area of a floppy or floppy image, the reserved
// banks of a hard disk, a bank-like entry of a disk or volume, or an OS file.
// Addresses are the system's own: byte 0 is the first byte of the system as
// an OS file of its family holds it; ranges are inclusive.
#pragma once

#include <cstdint>
#include <span>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "media/disk_access.h"
#include "records/bank_record.h"
#include "records/os_info.h"

namespace qorv {

enum OsTransferMode { kOsRead = 0, kOsWrite = 1, kOsLocate = 2, kOsWriteForRemoval = 3 };

// What a floppy read takes.
enum OsFloppyReadMode : std::int8_t {
  kOsFloppyIdentification = 0,
  kOsFloppyOsArea = 1,
  kOsFloppyBankArea = 2,
  kOsFloppyWholeDisk = 3
};

struct OsTransferRequest {
  int mode = kOsRead;
  OsInfo os;
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  int configIndex = -1;          // Emulator II physical configuration (mode 1 with a source)
  const OsInfo* sourceOs = nullptr;
  std::span<std::uint8_t> buffer{}; // byte 0 is OS address `start`; may be empty in mode 2
  ProgressPart progress;
  std::int8_t floppyReadMode = kOsFloppyIdentification;
  int describeFlag = 0;
  int describeBank = -1;
  BankReadingContext* context = nullptr; // an open disk, or null for one of its own
};

struct OsTransferOutputs {
  std::uint32_t* count = nullptr; // bytes of the request that lie on the medium
  BankHeader* bank = nullptr;     // the described OS bank, or an empty record
  std::int32_t* found = nullptr;  // 1 when the described bank belongs to the system
};

ResultRecord TransferOsData(CallContext& ctx, const OsTransferRequest& req, const OsTransferOutputs& out = {});

ResultRecord ReadOsData(CallContext& ctx, const OsInfo& os, std::uint32_t start, std::uint32_t end,
                        std::span<std::uint8_t> buffer, const ProgressPart& progress, std::int8_t floppyReadMode,
                        BankReadingContext* context);

// blank 1 overwrites the system's banks with the caller's blank data for
// their removal (mode 3).
struct OsWrite {
  int blank = 0;
  int configIndex = -1;
  const OsInfo* sourceOs = nullptr;
  BankReadingContext* context = nullptr;
};
ResultRecord WriteOsData(CallContext& ctx, const OsInfo& os, std::uint32_t start, std::uint32_t end,
                         std::span<const std::uint8_t> data, const ProgressPart& progress, const OsWrite& how);

// The bytes the system occupies where it lies; 0 without touching a medium
// when the record's size is 0.
ResultRecord MeasureOsData(CallContext& ctx, const OsInfo& os, std::uint32_t* count);

// The bank record through which the caller removes bank `bankNumber` of the
// system; a negative size is taken from the record's model.
ResultRecord RemoveOsData(CallContext& ctx, const OsInfo& os, int bankNumber, std::int32_t size, BankHeader* out);

ResultRecord ReadFloppyOs(CallContext& ctx, const OsInfo& os, std::span<std::uint8_t> buffer,
                          const ProgressPart& progress, std::int8_t floppyReadMode);
// dataSize below 0 stands for the record's size.
ResultRecord WriteFloppyOs(CallContext& ctx, const OsInfo& os, std::int32_t dataSize,
                           std::span<const std::uint8_t> buffer, const ProgressPart& progress);

} // namespace qorv
