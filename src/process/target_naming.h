// Small operations the executor and the item step use while they name
// targets and decide how a medium is copied: the suffixes of target file
// names, the name on a report line of a produced bank, and whether the
// operating-system transfer of an image and the target operating-system
// check happen inside the conversion step (a floppy medium copy) instead of
// as sub-steps of their own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/copy_functions.h"
#include "process/progress_plan.h"
#include "records/location.h"
#include "screen/event_object.h"

namespace qorv {

// What the suffixes of a target's file name are made of.
struct NameSuffixPlan {
  int plain = 0;          // 1: nothing on an unflagged slot
  int firstNumber = 0;    // one less than the number of an unflagged slot
  int secondNumber = 0;   // one less than the number of a flagged slot
  int separatorStyle = 0;
  int slotCount = 0;
  const std::vector<std::int32_t>* slotFlags = nullptr; // may be null or shorter: unflagged
  int multi = 0;
  int partTotal = 0;
};

// Appends to the record's suffix, per slot: a flagged slot the second
// separator and secondNumber + 1 when multi is 1 and partTotal at least 2,
// an unflagged slot the first separator (of the separator style) and
// firstNumber + 1 unless plain is 1. *changed (may be null) says whether
// anything was appended. Without a record only *changed is set; a failure
// of setting the suffix leaves the record as it was.
ResultRecord AppendNameSuffixes(CallContext& ctx, FileNameRecord* record, const NameSuffixPlan& plan, int* changed);

// Completes the first line of the screen that waits for the name of the
// item tagged so: its text cut to the line's name width, then the name or
// "(no name)".
void RenameReportLine(CallContext& ctx, EventObject* screen, int tag, const std::string& name);

// Whether the target check of the image happens inside the conversion: when
// the chosen target is a floppy medium of a family other than the Emulator
// I (the floppy medium copy); CheckTargetOsState then gives the state and the
// can-hold flag. Otherwise inConversion 0 and no copyFunction.
struct TargetOsInConversion {
  int inConversion = 0;
  std::optional<CopyFunction> copyFunction{};
  int state = 0;   // left as given unless the target is a floppy medium
  int canHold = 0; // the same
};

ResultRecord DecideTargetOsInConversion(CallContext& ctx, int mode, const TargetOsContext& context,
                                        TargetOsInConversion& found);

// The same for the operating-system transfer, by the source the check named;
// CheckSourceOsTransfer gives the usable flag.
struct OsTransferInConversion {
  int inConversion = 0;
  std::optional<CopyFunction> copyFunction{};
  int usable = 0; // left as given unless the source is a floppy medium
};

ResultRecord DecideOsTransferInConversion(CallContext& ctx, const OsTransferContext& context,
                                          OsTransferInConversion& found);

// 1 when the operating system of the item's source medium goes to the
// target: its reuse is asked for with an operating-system mode of 0, 2 or 3,
// this is the first image of the first part of the first stage, the source
// is a medium other than a hard disk or its image, and its operating systems
// are of a sampler type that the last stage's target takes. 1521 and 2001
// 'F' for a source image type without its information.
ResultRecord CheckSourceOsTransfer(CallContext& ctx, const OsTransferContext& context, int* usable);

// Whether the target's operating system is to be handled: 1 the operating
// system of the transfer goes onto it, 2 a blank one (no operating system
// delivered), 0 nothing. Nothing for a stage before the last, without a
// target, with operating-system mode 1, a target type that cannot hold an
// operating system in the image, or a later image at a merge point; in mode
// 1 also nothing for a target file that does not exist yet. *canHold says
// whether the target type can hold one. 1957 'F' for a target image type
// without information.
ResultRecord CheckTargetOsState(CallContext& ctx, int mode, const TargetOsContext& context, int* state,
                                int* canHold);

} // namespace qorv
