// The parameter and result block of one run of the file overview: overview
// mode (browse the files of an image type, the list stays for the caller to
// act on the key) or choice mode (pick a file, ask for a new one or change
// the folder). The request owns copies of its preselected and chosen
// records; a copy of the request copies them too.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "base/call_context.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "records/location.h"
#include "records/record_slot.h"

namespace qorv {

struct OsInfo;
struct WavFileRecord;

inline constexpr std::int32_t kNoScreenType = -99999;

struct OverviewRequest {
  std::int32_t mode = 0;           // 0 overview mode, 1 choice mode
  std::int32_t refreshInPlace = 0; // 1: a current file overview is rescanned in place
  std::int32_t partitionType = -1; // -1: partition type 0
  std::int32_t partitionScanOn = 0;
  std::int32_t partitionProfile = -1;
  std::int32_t askProfile = 0;
  std::int32_t partitionMode = -1;   // -1 keep; else stored for the image and partition type
  std::int32_t partitionKeys = 0;    // 0 both partition keys, 1 the profile key only, 2 none
  std::int32_t partitionNumber = 0;  // handed to the builder while the scan is on
  ImageType memberImageType = kImageTypeNotChosen; // image type 49 only; not chosen: the Emax II hard-disk image
  std::string folder;                // the folder to scan
  std::int32_t offerChangeFolder = 0;
  std::int32_t offerNewFile = 0;     // choice mode only
  std::int32_t updateFolderPrefs = 0;
  std::string newFileText;           // "-" or empty: "-- NEW FILE -------"
  std::int32_t selectionKind = 0;    // 0 none, 1 choice, 2 overview, 3 retargeted
  std::int32_t preselect = 0;        // 0 the given object, 1 first item, 2 new-file line, 3 keep, 4 change-folder line
  RecordSlot<LocationRecord> preselectLocation;
  RecordSlot<OsInfo> preselectOs;
  RecordSlot<WavFileRecord> preselectWav;
  std::array<std::int32_t, 4> matchOptions{};
  ImageType imageType{};          // kImageTypeWavAlias means kImageTypeWav
  std::int32_t screenType = kNoScreenType;
  SamplerType samplerType = kSamplerNone;
  std::int32_t showList = 0;         // 0: accept the preselected line at once
  std::int32_t readContents = 0;
  std::int32_t readItemCatalogue = 0;
  std::string title = "-";
  std::string driveTitle = "-";
  std::string purposeText = "-";
  std::string qualifierText = "-";
  std::int32_t emptyPolicy = 0;      // 0 errors; 1 tolerated; 2 warn and cancel; 3 warn and stay
  std::string notFoundAdvice;
  std::int32_t confirmCancel = 0;
  std::string cancelQuestion;
  std::int32_t invalidFileWarnings = 0;
  std::int32_t unavailableFolderWarnings = 0;
  std::int32_t inconsistentSizeWarnings = 0;
  std::int32_t listFiles = 1;
  std::int32_t checkFileOnAccept = 0;
  std::int32_t checkFolderOnAccept = 0;
  std::int32_t quietAccept = 0;
  std::int32_t driveOption = 0;
  std::int32_t askDiskFirst = 0;     // 1: an Akai floppy's disk is asked for before it is read (a series' next disk)
  LocationRecord excludedLocation;
  std::int32_t allowExcluded = 1;
  std::string excludedWarning1, excludedWarning2, excludedWarning3;
  std::int32_t viewOverride = -2;
  std::int32_t sortKeyOverride = -2;       // -1 name, 0 time, 1 size
  std::int32_t sortDirectionOverride = -2;
  std::int32_t rememberView = 1;
  // Results.
  std::int32_t folderChanged = 0;
  std::int32_t preselectionFound = 0;
  std::int32_t newFileChosen = 0;
  std::string resultFolder;
  std::int32_t selectedCount = 0;
  std::int32_t chosenKind = 0;    // 0 file or disk, 1 operating system, 2 WAV file
  std::int32_t chosenIndex = -1;  // counted without the special lines; -1 none
  RecordSlot<FileNameRecord> chosenFile;
  RecordSlot<OsInfo> chosenOs;
  RecordSlot<WavFileRecord> chosenWav;
};

// A fresh record with the neutral values of InitOverviewRequest.
std::unique_ptr<OverviewRequest> NewOverviewRequest(CallContext& ctx);
void InitOverviewRequest(CallContext& ctx, OverviewRequest* request);
// Overview mode for an image type (its working folder, the change-folder
// line, the remembered warnings counted as on for the main overviews).
void SetupFileOverviewRequest(CallContext& ctx, ImageType imageType, OverviewRequest* request);
// Choice mode for an image type (new-file and change-folder lines, checks
// of the chosen file and folder).
void SetupFileChoiceRequest(CallContext& ctx, ImageType imageType, OverviewRequest* request);
// The request pointed at another image type and its working folder.
void RetargetOverviewRequest(CallContext& ctx, ImageType imageType, OverviewRequest* request);
// A copy with its own copies of the six records; null for null.
std::unique_ptr<OverviewRequest> CopyOverviewRequest(CallContext& ctx, const OverviewRequest* request);
// Releases the three result records.
void FreeOverviewRequest(CallContext& ctx, OverviewRequest* request);
// Releases all six records.
void DeleteOverviewRequest(CallContext& ctx, OverviewRequest* request);

} // namespace qorv
