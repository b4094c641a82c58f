// The parameter and result block of one run of the file name definition
// screen. The caller initialises it, sets what its case needs, runs the
// screen and reads the results from the same block. Preselected records are
// owned copies; the list of names chosen earlier stays the caller's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "records/location.h"
#include "records/record_slot.h"

namespace qorv {

struct OsInfo;
struct WavFileRecord;

struct FileNameRequest {
  FileNameRecord proposal;           // the starting name
  std::int32_t partitionType = -1;
  std::int32_t partitionScanOn = 0;
  std::int32_t partitionProfile = -1;
  std::int32_t askProfile = 0;
  std::int32_t partitionMode = -1;
  std::int32_t partitionKeys = 0;
  std::int32_t partitionNumber = 0;
  ImageType memberImageType = kImageTypeNotChosen;
  std::int32_t composeName = 0;      // 1: composed from baseNameText, suffixText, folder and extension
  std::int32_t uniqueName = 0;
  std::int32_t uniqueSet = 0;        // with uniqueName: a unique prefix for memberSuffixes
  ImageType folderImageType{};
  std::int32_t useFolderText = 0;
  std::string folderText;
  ImageType imageType{};
  SamplerType samplerType{};
  std::int32_t extensionChoice = -1;
  std::string baseNameText;
  std::string suffixText;
  std::int32_t suffixPlacement = 0;
  std::int32_t numberingReserve = 0;
  std::int32_t suffixAsExtraText = 0;
  std::int32_t singleFile = 1;       // 0: a set of files sharing the name as prefix
  std::int32_t showOverview = 0;
  std::int32_t reserved = -2;
  std::int32_t offerChangeFolder = 0;
  std::int32_t offerNewFile = 0;
  std::int32_t newFileEndsScreen = 0;
  std::int32_t updateFolderPrefs = 0;
  std::string newFileText;
  std::int32_t selectionKind = 0;
  std::int32_t preselect = 0;
  RecordSlot<LocationRecord> preselectLocation;
  RecordSlot<OsInfo> preselectOs;
  RecordSlot<WavFileRecord> preselectWav;
  std::string title;
  std::string purposeText;
  std::string qualifierText;
  std::int32_t titleKind = 0;        // 0 "CREATE ..."; 1 "DEFINE ... NAME"; 2 title
  std::string kindText;
  std::string nounText;
  std::int32_t confirmCancel = 0;
  std::string cancelQuestion;
  std::string introLine1, introLine2, introLine3, introLine4;
  std::int32_t blankAfterIntro = 0;
  std::int32_t acceptProposalUnchecked = 0;
  std::int32_t setCheckKind = 0;     // file sets: 0 the prefix check, 1 every member name
  std::int32_t skipFirstEntry = 0;
  std::int32_t extensionVariant = 0;
  std::int32_t checkPlan = 0;
  std::int32_t askOverwrite1 = 1;
  std::int32_t askOverwrite2 = 1;
  std::int32_t offerAlways = 0;
  std::int32_t overwriteSilently = 0;
  const LocationList* nameList = nullptr; // names chosen earlier in the run (the caller's)
  std::string takenText1, overwriteText1, takenText2, overwriteText2;
  std::int32_t prefixLayout = 0;
  std::int32_t prefixCount = 0;
  std::vector<std::int32_t> prefixCounts;   // layout 2: at least prefixCount entries
  std::int32_t separatorStyle = 0;
  std::int32_t memberSuffixCount = 0;
  std::vector<std::string> memberSuffixes;  // at least memberSuffixCount entries
  std::int32_t includePlainName = 0;
  std::int32_t invalidFileWarnings = 0;
  std::int32_t unavailableFolderWarnings = 0;
  std::int32_t listExistingFiles = 0;
  std::int32_t inconsistentSizeWarnings = 0;
  std::int32_t checkFileOnAccept = 1;
  std::int32_t checkFolderOnAccept = 1;
  std::int32_t checkListOnAccept = 0;
  std::int32_t takeChosenRecord = 0;
  std::int32_t viewOverride = -2;
  std::int32_t sortKeyOverride = -2;
  std::int32_t sortDirectionOverride = -2;
  std::int32_t rememberView = 1;
  // Results.
  std::int32_t newName = 0;
  FileNameRecord result;
  std::int32_t folderChanged = 0;
  std::int32_t baseNameChanged = 0;
  std::int32_t suffixDropped = 0;
  std::int32_t extensionChanged = 0;
  std::int32_t differsFromProposal = 0;
  std::int32_t alwaysOverwrite = 0;
  std::int32_t screenShown = 0;
  std::int32_t existingFile = 0;
};

// One file, no overview, the folder checked, overwriting after a yes/no
// question; the warning preferences count as on only for their value 1.
void InitFileNameRequest(CallContext& ctx, FileNameRequest* request);

} // namespace qorv
