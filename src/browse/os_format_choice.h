// The operating system put on a disk or image that is formatted or created:
// chosen from the OS files of the target's sampler, or left blank; and the
// guard that hard disks of the Emax-I and the Emulator II take only the
// systems made for hard disks.
#pragma once

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"
#include "records/os_info.h"

namespace qorv {

struct EventObject;
struct OverviewRequest;
struct PortSettings;

// *accepted (may be null) 1 when the system may go onto the target image
// type; a refusal is explained on a warning screen. *status 1 done, 2 failed
// (shown).
EventObject* CheckOsForTarget(CallContext& ctx, EventObject* current, int* depth, OsInfo os, ImageType targetImageType,
                              int* accepted, ResultRecord* result, int* status);

// What ChooseOsForFormat chooses a system for: the image type formatted or
// created, its sampler and the variant of the sampler's name.
struct OsFormatTarget {
  ImageType targetImageType = kImageTypeNone;
  SamplerType samplerType = kSamplerNone;
  int nameVariant = 0;
};

// *chosen 1 with *os the accepted system; 0 with an empty record (kind -1)
// when the OS part stays blank or nothing was chosen. *status 1 done (also
// blank), 0 ESC, 2 failed (shown). A refused choice offers the list again.
EventObject* ChooseOsForFormat(CallContext& ctx, EventObject* current, int* depth, const OsFormatTarget& target,
                               const ProgressPart& progress, int* chosen, OsInfo* os, ResultRecord* result,
                               int* status);

} // namespace qorv
