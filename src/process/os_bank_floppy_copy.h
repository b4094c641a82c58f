// The floppy medium copy (CopyFunction::kFloppyMediumCopy): moving the
// operating system and the bank between a sampler floppy (a disk in a drive,
// a floppy or HxC image) and the files of the same sampler. From the disk,
// the medium is read once and split into an operating-system file and the
// bank or EMX file; to the disk, both are assembled into an image of the
// medium and written in one pass. Whether an operating system goes along is
// decided by the process's operating-system records, which this copy reads
// and updates; their questions appear on a temporary prompt screen.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "process/copy_function_requests.h"
#include "process/progress_plan.h"

namespace qorv {

// The source and the target of task->sourceName and task->targetName; one of
// them is the floppy. sourceOs and targetOs may be null (no operating system
// then); the source's findings and the target's answer are recorded in them.
// A target file that is read-only ends the copy with an 'E' naming it, before
// anything is written. With progressOn 1, step progressStep + 1 of
// progressLevel gets progressShare.
ResultRecord CopyOperatingSystem(CallContext& ctx, const CopyFunctionRequest* task, OsTransferContext* sourceOs,
                                 TargetOsContext* targetOs, const ProgressPart& progress);

// 1 when the floppy image type, the image type of the other side (bank, EMX
// or the Emulator III family's any) and the operating-system image type (-2:
// none copied) may be copied between.
int IsAllowedFloppyOsCopy(ImageType diskType, ImageType otherType, ImageType osType);

} // namespace qorv
