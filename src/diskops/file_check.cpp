#include "diskops/file_check.h"

#include "samplers/sf2/sf2_file_list.h"

#include <vector>

#include "catalogue/image_detail_traits.h"
#include "catalogue/image_types.h"
#include "files/host_files.h"
#include "diskops/image_details.h"
#include "filesys/medium_reading.h"
#include "filesys/os_services.h"
#include "filesys/construction_file_services.h"
#include "filesys/neighbour_services.h"
#include "records/bank_record.h"
#include "records/disk_index.h"
#include "records/os_info.h"
#include "wav/wav_folder_scan.h"
#include "platform/files.h"
#include "samplers/emu3/emu3_bank_header.h"

namespace qorv {

namespace {

// How a status reads: 1 usable, 0 unusable, -1 in between.
using Judge = int (*)(std::int32_t);

int JudgeWav(std::int32_t s) { return s == 1 || (s >= 5 && s <= 9) ? 1 : s == 17 || s >= 100 ? 0 : -1; }
int JudgeSf2(std::int32_t s) {
  return s == 1 || (s >= 5 && s <= 9) || s == 25 ? 1 : s == 70 || s == 71 || (s >= 100 && s <= 349) ? 0 : -1;
}
int JudgeConstruction(std::int32_t s) {
  return s == 1 || (s >= 5 && s <= 9) ? 1 : s == 900 || s == 901 || (s >= 100 && s <= 349) ? 0 : -1;
}
int JudgeImage(std::int32_t s) {
  if (s == 1 || (s >= 5 && s <= 9) || s == 25) return 1;
  if ((s >= 17 && s <= 24) || s == 26 || s == 36 || s == 37 || (s >= 40 && s <= 46) || (s >= 50 && s <= 58) ||
      (s >= 66 && s <= 69) || s == 74 || (s >= 100 && s <= 349))
    return 0;
  return -1;
}

} // namespace

ResultRecord ValidateFileOfType(CallContext& ctx, int readOnlyCheck, int level, const LocationRecord& location,
                                std::int32_t* notUsable, std::int32_t* readOnly) {
  if (readOnly != nullptr) *readOnly = 0;
  *notUsable = 0;
  const std::string path = CompleteHostPath(ctx, location.fullPath);
  if (plat::GetFileAttributesA(path) == plat::INVALID_FILE_ATTRIBUTES) {
    if (plat::GetLastError() == plat::ERROR_ACCESS_DENIED) {
      if (readOnlyCheck == 1 && readOnly != nullptr) *readOnly = 1;
    } else {
      *notUsable = 1;
    }
    return InitResultRecord();
  }
  if (readOnlyCheck == 1 && readOnly != nullptr) {
    const int state = GetFileReadOnlyState(ctx, path);
    if (state == 2) *notUsable = 1;
    if (state == 1) *readOnly = 1;
  }
  if (*notUsable == 1 || level == 0 || location.imageType < 0) return InitResultRecord();
  int kind = 0;
  ResultRecord r = GetImageTypeObjectKind(ctx, location.imageType, kind);
  if (!r.ok() || IsPhysicalDiskKind(kind) == 1) return r;

  std::int32_t status = 0;
  Judge judge = JudgeImage;
  switch (ImageDetailTraitsOf(location.imageType).fileCheck) {
  case ImageFileCheck::kWav: {
    WavRecordList list{MakeWavRecordFromLocation(ctx, location)};
    r = LoadWavListDetails(ctx, list, {.progressShare = 1000});
    if (r.ok()) status = list.front().status;
    judge = JudgeWav;
    break;
  }
  case ImageFileCheck::kOsFile: {
    std::vector<OsInfo> list(1);
    r = CallMakeOsFileEntry(ctx, location, &list.front());
    if (r.ok()) r = CallReadOsListDetails(ctx, list, nullptr, {.progressShare = 1000});
    if (r.ok() && list.front().status == 0) *notUsable = 1;
    return r.code == 4991 ? InitResultRecord() : r;
  }
  case ImageFileCheck::kSf2: {
    Sf2FileList list{NewSf2FileListEntry(ctx)};
    list.front().location = location;
    r = GetSf2FileDetails(ctx, list, {.progressShare = 1000});
    if (r.ok()) status = list.front().location.status;
    FreeSf2FileList(ctx, list);
    judge = JudgeSf2;
    break;
  }
  case ImageFileCheck::kConstruction: {
    std::vector<std::int32_t> statuses;
    r = ReadConstructionFileDetails(ctx, LocationList{location}, &statuses, {.progressShare = 1000});
    if (r.ok()) status = statuses.empty() ? 0 : statuses.front();
    judge = JudgeConstruction;
    break;
  }
  case ImageFileCheck::kNone: return InitResultRecord();
  case ImageFileCheck::kEmuIIIBanks: {
    std::vector<ImageDetails> list(1);
    list.front().location = location;
    r = GetEiiiBankDetails(ctx, 0, list, nullptr, {.progressShare = 1000});
    if (r.ok()) status = list.front().location.status;
    // The one image's own failure is the check's.
    if (r.ok() && !list.front().failure.ok()) r = list.front().failure;
    break;
  }
  case ImageFileCheck::kImageDetails: {
    ImageDetailsList list(1);
    list.front().location = location;
    r = ReadImageDetails(ctx, 0, list, {.progressShare = 1000});
    if (r.ok()) status = list.front().location.status;
    // The one image's own failure is the check's.
    if (r.ok() && !list.front().failure.ok()) r = list.front().failure;
    break;
  }
  }
  // A reader that answers 4991 (not available yet), or a type without one (217), checks nothing.
  if (r.code == 4991 || r.code == 217) return InitResultRecord();
  if (!r.ok()) return r;
  const int verdict = judge(status);
  *notUsable = verdict == 0 || (verdict < 0 && level == 2) ? 1 : 0;
  return r;
}

} // namespace qorv
