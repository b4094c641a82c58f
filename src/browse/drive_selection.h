// The drive selection: the list of the computer's drives for an image type,
// with refresh, disk scan, partition scanning and profiles; the drive the
// user takes is checked with the disk in it and returned in the request.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "browse/drive_check.h"
#include "catalogue/sampler_types.h"
#include "filesys/drive_info.h"
#include "records/partition_records.h"

namespace qorv {

struct EventObject;
struct DiskIndexRecord;

// One request and its results. Texts "-" or empty are not given.
struct DriveSelection {
  std::string devicePath;          // "\\.\X:" of the current drive
  AddressScheme addressScheme;     // how the current drive is addressed
  int partitionType = -1;          // 0..3; -1 from the screen or the current scheme
  int forceScan = 0;               // 1: partition scanning on for the image and partition type
  int profileIndex = -1;           // 0..9; -1 none
  int noProfile = 0;               // 1: partitions scanned without a profile
  int profileUse = -1;             // 1 use a profile, 0 not, -1 the remembered value
  ImageType companionImageType = kImageTypeNotChosen; // image type 50 only; not chosen: the Emax II hard disk
  ImageType imageType{};                 // kImageTypeWavAlias stands for kImageTypeWav
  SamplerType samplerType = kSamplerNone;            // named in texts; -2 none
  int diskRequired = 0;            // 1: the disk in the chosen drive must be present
  int nameByImageType = 0;
  int rememberDrive = 1;           // a changed drive becomes the image type's default device
  int markMode = 0;                // 0 none; 1 or 3 the current drive's line
  int markSource = 0;              // 0 mark path/scheme, 2 device path/scheme, 3 the replaced drive screen
  std::string markPath;
  AddressScheme markScheme;
  int role = 0;                    // 1 a target drive
  std::string title = "-";
  std::string checkTitle = "-";
  std::string name = "-";
  std::string nounPrefix = "-";
  int confirmCancel = 0;
  std::string cancelQuestion;
  int warnUnavailable = 1;
  int writeAccess = 0;
  int inUseCheck = 0;
  int tolerateDiskError = 1;       // 1: a disk smaller than its formatted size passes with a warning
  int expectedContent = -2;
  int pushEntryScreen = 0;
  int floppyDensity = -2;
  std::string excludedDevicePath;
  AddressScheme excludedScheme;
  int noExclusion = 1;
  std::array<std::string, 3> exclusionLines;
  int fromDriveScreen = 0;
  int allowRelatedType = 1;
  int diskInfoOption = 0;
  DriveCatalogueLink* openCatalogue = nullptr;
  // Results.
  int driveChanged = 0;
  int currentFound = 0;
  std::string chosenDevicePath;
  AddressScheme startScheme;
  DriveInfo chosenDrive;
  int writable = -2;
  int driveCheckState = 0;
  int diskState = -2;
  int diskConfirmed = 0;
};

// A record owns nothing but its texts: letting it go frees it.
std::unique_ptr<DriveSelection> NewDriveSelection(CallContext& ctx);
void ClearDriveSelection(CallContext& ctx, DriveSelection* selection);
// The request for a drive of the image type, the current drive marked.
void InitDriveSelection(CallContext& ctx, ImageType imageType, DriveSelection* selection);
// The request for a target drive.
void ResetDriveSelection(CallContext& ctx, ImageType imageType, DriveSelection* selection);
// The request of the main loop's drive screens.
void InitDriveScreenSelection(CallContext& ctx, ImageType imageType, DriveSelection* selection);
// The working copy that replaces a drive screen.
void PrepareDriveScreenSelection(CallContext& ctx, ImageType imageType, DriveSelection* selection);
std::unique_ptr<DriveSelection> CopyDriveSelection(CallContext& ctx, const DriveSelection* selection);

// The details page that a target drive's Details key shows. The disk details
// screen itself checks drives through the selection, so the program hands it
// down in the context's services; without it the key shows nothing.
using TargetDetailsCall = EventObject* (*)(CallContext& ctx, EventObject* current, int* depth,
                                          const ProgressPart& progress, int listKind, FlowOutcome* status);
struct TargetDriveDetailsService {
  TargetDetailsCall show = nullptr;
};

// The drive list of the request. *status 1 a drive was chosen (results in
// the record), 0 the user left, 2 a failure (shown). `result` (may be null)
// receives the failure. Returns the screen current afterwards.
EventObject* SelectDrive(CallContext& ctx, EventObject* current, int* depth, DriveSelection* selection,
                         const ProgressPart& progress, ResultRecord* result, int* status);

} // namespace qorv
