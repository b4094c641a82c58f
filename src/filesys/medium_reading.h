// Opening and closing a sampler medium for reading, with the messages the
// index readers give: a physical disk through its raw device, anything else
// through its path, and a file that another program holds said so.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "media/location_text.h"
#include "media/medium.h"
#include "records/location.h"

namespace qorv {

// 1 for the object kinds of physical disks (floppy disk, hard disk).
int IsPhysicalDiskKind(int objectKind);

// The sector size of a location's device; 0 counts as 512.
std::uint32_t LocationSectorSize(const LocationRecord& location);

// Opens the location's medium for reading only (the medium handle takes the
// location's image type and address scheme first). A failure gives `code`
// 'E' with "Problem opening %s %s. ..." and *os is INVALID_HANDLE_VALUE; an
// image that a change did not finish gives what the open found of it
// (UnfinishedChangeFinding).
ResultRecord OpenMediumForReading(CallContext& ctx, const LocationRecord& location, int objectKind,
                                  const DetailTextRecord& words, std::int32_t code,
                                  MediumHandle* medium, plat::HANDLE* os);

// Closes a medium opened here: a failure gives `code` 'E' "Problem closing %s
// %s. ...", merged into `result` (the result itself when that was a success).
void CloseMediumForReading(CallContext& ctx, plat::HANDLE os, MediumHandle* medium,
                           const DetailTextRecord& words, std::int32_t code, ResultRecord& result);

// Closes the medium of a bank transfer: a failure gives `code` 'E' "Problem
// closing %s %s. Error is %u.%s", merged into `result` as a later failure.
void CloseBankMedium(CallContext& ctx, plat::HANDLE os, MediumHandle& medium, const DetailTextRecord& words,
                     std::int32_t code, ResultRecord& result);

// Seeks to `position` from the start and reads buffer.size() bytes; the
// buffer is zeroed first, so that what a short read leaves is defined.
// The outcome: the bytes read, or which of the two calls failed.
enum class ReadAt { Done, SeekFailed, ReadFailed };
ReadAt ReadMediumAt(CallContext& ctx, plat::HANDLE os, MediumHandle* medium, std::uint64_t position,
                    std::span<std::uint8_t> buffer, std::uint64_t* got = nullptr);

// The texts of the index readers' medium failures; each names the location,
// the reason of the last error and the medium handle's own text.
enum class MediumStep {
  Open,       // "Problem opening %s %s. Reasoncode is %u.%s"
  OpenShared, // the same, saying that another program holds the file
  Initialize, // "Problem initializing %s %s. ..."
  ReadType,   // "Problem reading type of %s %s. ..."
  ReadIndex,  // "Problem reading bank index from %s %s. ..."
  ReadClusters, // "Problem reading clusters from %s %s. ..."
  Close       // "Problem closing %s %s. ..."
};
ResultRecord IndexMediumFailure(std::int32_t code, MediumStep step, const DetailTextRecord& words,
                               const MediumHandle& medium);

} // namespace qorv
