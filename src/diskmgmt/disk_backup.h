// Backing up, restoring and cloning whole sampler hard disks, single
// partitions of partitioned media and hard-disk image files: one request per
// selected line of a hard-disk or hard-disk-image list, each led through the
// source, the partition choice, the target and the DREM file name, then
// copied through a temporary image under a progress screen.
#pragma once

#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "diskmgmt/backup_target.h"

namespace qorv {

struct EventObject;

// targetIsDisk 0: the target is an image file; 1 a disk. *outStatus (may be
// null): Done, Cancelled, Failed. Returns the screen current
// afterwards, its key 'Z' after an image-to-image copy (the screens above
// the list popped), else cleared.
EventObject* RunDiskBackupRestore(CallContext& ctx, EventObject* current, int* depth, int targetIsDisk,
                                  FlowOutcome* outStatus);

// The lines of one text block of a request: prefix ("QORV is ", "" or "You
// cancelled the process of "), the source line and, when the target is known
// (targetKnown 1), the target line, each split at 77 columns with the name
// shortened in the middle. The caller adds the block's closing lines.
std::vector<std::string> ComposeBackupBlock(CallContext& ctx, const std::string& prefix, const DiskBackupRequest& request,
                                            int targetKnown);

} // namespace qorv
