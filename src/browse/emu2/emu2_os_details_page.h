// The details page of the Emulator II operating system selected on an
// Emulator II OS overview: where it lies, its name, version, kind, validity
// and size, and for a hard-disk system the geometry and error log of the
// disks formatted with it.
#pragma once

#include <cstdint>
#include <functional>

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "base/result_record.h"
#include "filesys/emu2/emu2_meta.h"
#include "records/location.h"
#include "records/os_info.h"

namespace qorv {

struct EventObject;

// What the page learns of the medium, as the Emulator II code answers.
struct EiiOsDetailsReaders {
  std::function<ResultRecord(CallContext&, OsInfo*)> readOs;
  std::function<int(CallContext&, const OsInfo&)> isHardDiskOs;
  // *fsState 0 no valid file system found, else found; *errorLogState 0 or
  // 2 the error log was read, else assumed; 0 or 3 the geometry is the one
  // found, else assumed.
  std::function<ResultRecord(CallContext&, const OsInfo&, EiiFileSystemMeta*, int* fsState, int* errorLogState)>
      readFileSystem;
};
// The readers of the Emulator II code.
EiiOsDetailsReaders RealEiiOsDetailsReaders();

// *status (may be null) Done shown and left, Failed and shown.
EventObject* ShowOsDetails(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status);
EventObject* ShowOsDetails(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status,
                           const EiiOsDetailsReaders& readers);

} // namespace qorv
