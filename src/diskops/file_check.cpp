#include "diskops/file_check.h"

#include <vector>

#include "catalogue/image_detail_traits.h"
#include "catalogue/image_types.h"
#include "files/host_files.h"
#include "diskops/emu3/emu3_file_check.h"
#include "diskops/file_check_ops.h"
#include "diskops/image_details.h"
#include "diskops/sf2/sf2_file_check.h"
#include "filesys/medium_reading.h"
#include "filesys/os_services.h"
#include "filesys/construction_file_services.h"
#include "filesys/neighbour_services.h"
#include "records/bank_record.h"
#include "records/disk_index.h"
#include "records/os_info.h"
#include "wav/wav_folder_scan.h"
#include "platform/files.h"

namespace qorv {

namespace {

int JudgeWav(std::int32_t s) { return s == 1 || (s >= 5 && s <= 9) ? 1 : s == 17 || s >= 100 ? 0 : -1; }
int JudgeConstruction(std::int32_t s) {
  return s == 1 || (s >= 5 && s <= 9) ? 1 : s == 900 || s == 901 || (s >= 100 && s <= 349) ? 0 : -1;
}

ResultRecord ReadWavStatus(CallContext& ctx, const LocationRecord& location, std::int32_t* status, std::int32_t*) {
  WavRecordList list{MakeWavRecordFromLocation(ctx, location)};
  const ResultRecord r = LoadWavListDetails(ctx, list, {.progressShare = 1000});
  if (r.ok()) *status = list.front().status;
  return r;
}

// An operating system is usable when its list details say so; a reader still
// to come checks nothing.
ResultRecord CheckOsFile(CallContext& ctx, const LocationRecord& location, std::int32_t*, std::int32_t* notUsable) {
  std::vector<OsInfo> list(1);
  ResultRecord r = CallMakeOsFileEntry(ctx, location, &list.front());
  if (r.ok()) r = CallReadOsListDetails(ctx, list, nullptr, {.progressShare = 1000});
  if (r.ok() && list.front().status == 0) *notUsable = 1;
  return r.code == 4991 ? InitResultRecord() : r;
}

ResultRecord ReadConstructionStatus(CallContext& ctx, const LocationRecord& location, std::int32_t* status,
                                    std::int32_t*) {
  std::vector<std::int32_t> statuses;
  const ResultRecord r = ReadConstructionFileDetails(ctx, LocationList{location}, &statuses, {.progressShare = 1000});
  if (r.ok()) *status = statuses.empty() ? 0 : statuses.front();
  return r;
}

ResultRecord ReadImageDetailsStatus(CallContext& ctx, const LocationRecord& location, std::int32_t* status,
                                    std::int32_t*) {
  ImageDetailsList list(1);
  list.front().location = location;
  ResultRecord r = ReadImageDetails(ctx, 0, list, {.progressShare = 1000});
  if (r.ok()) *status = list.front().location.status;
  // The one image's own failure is the check's.
  if (r.ok() && !list.front().failure.ok()) r = list.front().failure;
  return r;
}

constexpr FileCheckOps kWavFileCheck{.check = ImageFileCheck::kWav, .read = ReadWavStatus, .judge = JudgeWav};
constexpr FileCheckOps kOsFileCheck{.check = ImageFileCheck::kOsFile, .read = CheckOsFile};
constexpr FileCheckOps kConstructionFileCheck{
    .check = ImageFileCheck::kConstruction, .read = ReadConstructionStatus, .judge = JudgeConstruction};
constexpr FileCheckOps kImageDetailsFileCheck{
    .check = ImageFileCheck::kImageDetails, .read = ReadImageDetailsStatus, .judge = JudgeImageStatus};

constexpr const FileCheckOps* kFileChecks[] = {&kImageDetailsFileCheck, &kWavFileCheck,       &kOsFileCheck,
                                               &kSf2FileCheck,          &kConstructionFileCheck, &kEiiiBanksFileCheck};

// The type's check; nullptr for a type that is not checked.
const FileCheckOps* FileCheckOf(ImageType imageType) {
  const ImageFileCheck check = ImageDetailTraitsOf(imageType).fileCheck;
  for (const FileCheckOps* ops : kFileChecks)
    if (ops->check == check) return ops;
  return nullptr;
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

  const FileCheckOps* check = FileCheckOf(location.imageType);
  if (check == nullptr) return InitResultRecord();
  std::int32_t status = 0;
  r = check->read(ctx, location, &status, notUsable);
  if (check->judge == nullptr) return r;
  // A reader that answers 4991 (not available yet), or a type without one (217), checks nothing.
  if (r.code == 4991 || r.code == 217) return InitResultRecord();
  if (!r.ok()) return r;
  const int verdict = check->judge(status);
  *notUsable = verdict == 0 || (verdict < 0 && level == 2) ? 1 : 0;
  return r;
}

} // namespace qorv
