// The drive and disk check: before a disk in a drive is read or written, the
// drive must exist and suit the request and the right disk must be in it.
// Problems are verdicts told on prompts that ask for another disk, another
// drive, or leave; the verdicts themselves are functions of the drive
// information and the request alone.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "filesys/drive_info.h"
#include "records/location.h"
#include "records/partition_records.h"

namespace qorv {

struct EventObject;

// A disk catalogue of the caller that must not be open while the disk
// changes; an Akai floppy check copies the checked location into it.
struct DriveCatalogueLink {
  int open = 0;
  LocationRecord location;
};

// One check: the request first, then its results. Texts "-" or empty are not given.
struct DriveState {
  char driveLetter = 0;
  AddressScheme addressScheme;
  ImageType companionImageType = kImageTypeNotChosen;
  ImageType imageType = kImageTypeNone;          // -1 stands for 7
  int nameByImageType = 0;
  SamplerType samplerType = kSamplerNone;        // -2: the image type's
  int diskCheck = 0;           // 0 not, 1 checked, 2 only on a fixed drive
  int diskRequired = 0;        // 1 an unsuitable disk asks for another, 0 a notice
  int driveFirst = 0;          // 1 the first attempt checks the drive, then asks for the disk
  int driveChange = 0;         // 0 none, 1 another drive may be chosen, 2 also after success on a fixed drive
  int role = 0;                // 1 a target disk
  std::string promptTitle;
  std::string name;
  std::string nounPrefix;
  int writeAccess = 0;
  int inUseCheck = 0;          // 1 in use refused, 2 also possibly in use
  int expectedContent = 0;     // 2 a file system (floppy types), 3 formatted, 4 banks or an OS
  int floppyDensity = -2;      // 0 DSDD, 1 DSHD, 2 either
  int rememberDrive = 1;
  int acceptCurrent = 1;
  int escAllowed = 0;
  int tolerateDiskError = 1;
  char excludedDriveLetter = 0;
  AddressScheme excludedScheme;
  int noExclusion = 1;
  std::array<std::string, 3> exclusionLines;
  int allowRelatedType = 1;
  int diskInfoOption = 0;
  DriveCatalogueLink* openCatalogue = nullptr;
  // Results.
  int driveAccepted = 0;
  int driveCheckState = 0;     // 1 passed, 2 floppy driver missing
  int diskState = 0;           // 1 passed, 0 later, 2 refused on a fixed drive, -2 not checked
  ImageType detectedImageType = kImageTypeNone;
  int diskConfirmed = 0;
  int driveChanged = 0;
  int changeRequested = 0;
  int writable = -2;
  DriveInfo driveInfo;
};

// The flows keep their checks by value (InitDriveState); New and Free serve
// callers that hand a check on by pointer and free it by name.
DriveState* NewDriveState(CallContext& ctx);
void InitDriveState(CallContext& ctx, DriveState* state);
std::unique_ptr<DriveState> CopyDriveState(CallContext& ctx, const DriveState* state);
void FreeDriveState(CallContext& ctx, DriveState* state);

// What the verdicts read of the request besides the drive information.
struct DriveCheckRequest {
  ImageType imageType{};
  int objectKind = 0;          // of the image type
  int writeAccess = 0;
  int inUseCheck = 0;
  int expectedContent = 0;
  int allowRelatedType = 0;
  std::vector<int> relatedTypes; // the image type first
};

// The first drive verdict that applies (0 none): 2 not available, 3 not
// supported (*reason the unknown facts), 4 not a floppy drive, 5 a floppy
// drive for a hard disk, 6 read only, 7 no floppy access, 8 no floppy driver.
// driveOnly 1 when only the drive was probed.
int DecideDriveVerdict(CallContext& ctx, const DriveCheckRequest& request, const DriveInfo& drive, int driveOnly,
                       int* reason);
// The first disk verdict that applies (0 the disk passes); *related 1 when a
// floppy of an interchangeable type was found (verdict 24).
int DecideDiskVerdict(CallContext& ctx, const DriveCheckRequest& request, const DriveInfo& drive, int* reason);

// The names a verdict is told with.
struct VerdictWords {
  std::string driveName;     // the drive's description ("A", "E[#3]")
  std::string label;         // the object label, " file" added for files
  std::string labelArticle;  // "a" or "an" of the label
  std::string samplerName;
  std::string nounPrefix;    // "" or the word before "disk" with its blank
  std::string objectNoun;    // "bank" or "operating system"
  std::string partitionMarker, partitionArticle, partitionName, partitionWord;
  std::string geometry1, geometry2; // the lines about a disk that only raw access reads
};
// The lines that tell a verdict (none for 0), from the drive information
// and the names.
std::vector<std::string> DescribeVerdict(int verdict, int reason, const DriveInfo& drive, const VerdictWords& words);

// Checks the drive and the disk in it. *status 1 ended without failure (the
// results say whether the drive was accepted), 0 the user left or asked for
// another drive, 2 a failure (shown). *shown 1 when a prompt or result screen
// was shown. Outputs may be null. Returns the screen current afterwards.
EventObject* CheckDriveAndDisk(CallContext& ctx, EventObject* current, int* depth, DriveState* state,
                               const ProgressPart& progress, ResultRecord* result, int* shown, int* status);

} // namespace qorv
