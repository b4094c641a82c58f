// Where one copied medium goes: a free file name generated in the target
// folder, a target disk inserted and checked against the source's density,
// or a file named by the user on the file-name screen from a proposal.
#pragma once

#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "diskmgmt/copy_item_identification.h"
#include "records/location.h"

namespace qorv {

struct EventObject;

// What the copy knows of the item and its run when it looks for a target.
struct CopyTargetRequest {
  int automationLevel = 0;
  std::string targetFolder;
  std::string numberText;
  int itemCount = 1;
  int sourceKind = 0;
  int targetKind = 0;
  ImageType targetImageType{};
  std::string sourceNoun;
  std::string sourceFullName;
  std::string sourceWorkingName;
  std::string sourceSamplerName;
  std::string diskNoun;
  SamplerType sourceSamplerType{};
  int sourceVariant = 0;
  int density = 0;
  std::string densityText;
};

// Outcomes of the three ways.
inline constexpr int kCopyTargetFound = 1;     // write the target
inline constexpr int kCopyTargetFailed = 3;    // the item fails, the copy goes on
inline constexpr int kCopyTargetCancelled = 0; // the item is cancelled
inline constexpr int kCopyTargetStop = 2;      // the copy stops

// Automatic naming in the target folder from the source file's name.
ResultRecord NameCopyTargetAutomatically(CallContext& ctx, const CopyTargetRequest& request,
                                         const CopyItemIdentity& item, LocationRecord* target, int* outcome);

// The target disk. *drive is the target drive (in and out); *driveChosen 0
// before a floppy-to-floppy copy has asked for it, then 1. With outcome
// kCopyTargetStop the failure was shown.
EventObject* SelectCopyTargetDisk(CallContext& ctx, EventObject* current, int* depth, const CopyTargetRequest& request,
                                  const CopyItemIdentity& item, LocationRecord* drive, int* driveChosen,
                                  LocationRecord* target, ResultRecord* result, int* outcome);

// The file-name screen.
EventObject* AskCopyTargetFile(CallContext& ctx, EventObject* current, int* depth, const CopyTargetRequest& request,
                               const CopyItemIdentity& item, LocationRecord* target, ResultRecord* result,
                               int* outcome);

// The name proposed for the target file.
std::string ProposeCopyTargetName(CallContext& ctx, const CopyTargetRequest& request, const CopyItemIdentity& item);

} // namespace qorv
