// The road from an operating system selected on an OS overview to its copy:
// the target chosen, every check and question, the target file named, the
// Emulator II configuration chosen, and the copy or the generation of a new
// bootable image. Also the choice of the OS file that generated Emulator I
// and Emulator II disk images get.
#pragma once

#include <string>

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "filesys/emu2/emu2_config_choice.h"
#include "records/location.h"

namespace qorv {

struct EventObject;

// mode 0 copies onto a target, 1 generates a new bootable floppy or HxC
// image; 1 on a disk or hard-disk image type counts as 0, other values as 0.
// *outState (may be null) Done, Cancelled stopped, Failed.
EventObject* RunOsCopyFlow(CallContext& ctx, EventObject* current, int* depth, ImageType targetImageType, int mode,
                           FlowOutcome* outState);

// What ChooseTargetOsFile asks with.
struct TargetOsFileRequest {
  std::string title;
  ImageType targetImageType = kImageTypeEmuIOs;
  int warningFlag = 0;
  std::string warningText;
  std::string initialName;
};
// What ChooseTargetOsFile chose, set on every return.
struct ChosenTargetOsFile {
  // The chosen file's location, or the "PC HD" location of the type when
  // the OS stays blank or nothing was chosen.
  LocationRecord location{};
  int soundIndex = -1;
  int newFile = 1; // 1 for a new name or a blank OS, 0 for an existing file
  int shown = 0;   // 1 once the screen was shown
};

// *outState (may be null) 1 chosen, 0 cancelled, 2 failed.
EventObject* ChooseTargetOsFile(CallContext& ctx, EventObject* current, int* depth, const TargetOsFileRequest& req,
                                ChosenTargetOsFile& choice, int* outState);

// The Emulator II configuration choice is a preference screen, which calls
// this folder: the program hands it down in the context's services. Without
// it the copy onto an Emulator II hard disk fails with the stand-in answer.
using PhysicalConfigChoiceEntry = EventObject* (*)(CallContext&, EventObject*, int*, const PhysicalConfigurationChoice&,
                                                   int* configIndex, ResultRecord* unshown, FlowOutcome* status,
                                                   int* asked);
struct PhysicalConfigChoiceService {
  PhysicalConfigChoiceEntry choose = nullptr;
};

} // namespace qorv
