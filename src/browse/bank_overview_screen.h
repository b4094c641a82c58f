// The bank overview of the disk, partition or image selected on a drive,
// hard-disk or hard-disk image list: finds the selected location, checks its
// drive, reads its banks into a new bank list screen and pushes it,
// optionally running it at once.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "catalogue/sampler_type_names.h"
#include "records/location.h"
#include "screen/event_object.h"

namespace qorv {

// The screens the overview starts from.
inline constexpr std::int32_t kBankOverviewSourceTypes[] = {73, 219, 90, 217, 27, 17, 70, 330, 331};

// Code of a selected line whose location is missing (lists out of step).
inline constexpr int kSelectedLocationMissing = 1403;

// The bank list screen of an image type (75 for Emax floppy disks until
// their banks decide), with whether its first line starts selected; 0 for an
// image type that has none.
int GetBankOverviewScreenType(ImageType imageType, bool* firstLineSelected);

// What RunBankOverviewScreen builds. samplerType filters the bank lines
// (kSamplerNone all, 3, 4, 10 one member of the Emulator III family).
// driveFlag and driveText go to the drive check (driveText null or "-" for
// none); title null or "-" keeps the screen's own; listKind -1 stands for 2.
// showNow 1 runs the screen at once.
struct BankOverviewScreenRequest {
  SamplerType samplerType = kSamplerNone;
  int showNow = 0;
  int driveFlag = 0;
  const char* title = "-";
  const char* driveText = "-";
  int listKind = -1;
};

// *status: Done built (and with showNow left with a key other than ESC), Cancelled left
// with ESC or the drive check ended without success, Failed. *recorded
// receives what the recording of the drive outcome answered. Returns the
// screen current afterwards.
EventObject* RunBankOverviewScreen(CallContext& ctx, EventObject* current, int* depth,
                                   const BankOverviewScreenRequest& request, FlowOutcome* status, int* recorded);

// The location of the first selected line of a list screen, walking its
// lines and locations in step; null when nothing is selected or the lists
// are out of step.
const LocationRecord* FindFirstSelectedLocation(const EventObject& screen);

} // namespace qorv
