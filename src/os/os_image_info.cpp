/*
 * Reads the operating systems of one image and decides whether a missing one counts as a failure.
 * GetImageOsInfo first rejects lists with mixed locations and image types that hold no system,
 * then lets ReadOsDetails fill the list. It rewrites the not-found results as kOsMissing and
 * applies the caller's missing mode to them. ReadImageOsInfo runs the same path for a single
 * record.
 */
#include "os/os_image_info.h"

#include "base/format.h"
#include "base/helpers.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/image_os_traits.h"
#include "catalogue/image_type_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "records/location.h"

namespace qorv {

namespace {

bool HoldsOsImageType(ImageType t) { return OsFamilyOf(t) != OsFamily::kNone; }

// The codes by which the reading reports a missing system, as opposed to a real failure.
bool IsNotFoundCode(std::int32_t code) { return (code >= 185 && code <= 188) || code == 199; }

} // namespace

ResultRecord GetImageOsInfo(CallContext& ctx, OsList& list, const OsDetailsRequest& req, int* validCount,
                            std::vector<ResultRecord>* results) {
  int valid = 0;
  std::vector<ResultRecord> own;
  ResultRecord r = InitResultRecord();
  // Every exit passes through here, so both outputs are written on failure too. Until the
  // locations have been checked, the result list is empty.
  auto finish = [&]() {
    if (results != nullptr) *results = own;
    if (validCount != nullptr) *validCount = valid;
    return r;
  };
  if (list.empty()) {
    SetResult(r, kOsImageInfoMissing);
    return finish();
  }
  for (const OsInfo& os : list)
    if (CompareLocations(ctx, list.front().location, os.location, 0, 0, 0) != 1) {
      SetResult(r, 2300, 'F',
                "Internal error. Image information is inconsistent, no operating system details can be read. QORV "
                "can not continue");
      return finish();
    }
  own.assign(list.size(), InitResultRecord());
  const ImageType type = list.front().location.imageType;
  int kind = 0;
  r = GetImageTypeObjectKind(ctx, type, kind);
  if (!r.ok()) return finish();
  std::string label;
  r = GetImageTypeLabel(ctx, type, kLongName, kAsWritten, kAsWritten, kKeepPunctuation, kWithFamily,
                        kFirstFamilyVariant, label);
  if (!r.ok()) return finish();
  const std::string text = kind == kKindFloppyDisk || kind == kKindHardDisk ? label : label + " file";
  if (IsEmaxEmxType(type) || IsEmaxBankFileType(type)) {
    SetResult(r, kOsListTypeHoldsNoOs, Format(kOsListTypeHoldsNoOsText, text.c_str()));
    return finish();
  }
  if (VolumeFileOf(type) == VolumeFileKind::kProgram || VolumeFileOf(type) == VolumeFileKind::kSample) {
    SetResult(r, kOsFileTypeHoldsNoOs, Format(kOsFileTypeHoldsNoOsText, text.c_str(), 1));
    return finish();
  }
  // This type succeeds without any reading: the records stay as they are, each result is 0 and the
  // valid count is 0.
  if (type == kImageTypeAkaiHardDisk) return finish();
  if (!HoldsOsImageType(type)) {
    SetResult(r, kOsFileTypeHoldsNoOs, Format(kOsFileTypeHoldsNoOsText, text.c_str(), 2));
    return finish();
  }
  // The missing systems are judged here, after the reading.
  OsDetailsRequest reading = req;
  // Mode 2 keeps the reading from failing on a missing system; the caller's own mode is applied
  // further down.
  reading.missingMode = 2;
  r = ReadOsDetails(ctx, list, reading, &valid, &own);
  // The loops below and the caller index results by record, so the list must have one entry for
  // each.
  own.resize(list.size(), InitResultRecord());
  // For a single system a not-found code of the whole run is dropped here and judged again from
  // the entries. Any other failure is returned unchanged.
  if (r.code == 0 || (req.several == 0 && IsNotFoundCode(r.code))) {
    r = InitResultRecord();
    int missing = -1;
    for (std::size_t i = 0; i < own.size(); ++i) {
      ResultRecord& entry = own[i];
      if (IsNotFoundCode(entry.code)) {
        const int reason = entry.code == 199 ? 3 : 1;
        entry = MakeResult(kOsMissing, Format(kOsMissingText, entry.text.c_str(), entry.code, reason));
        if (missing < 0) missing = static_cast<int>(i);
      } else if (entry.code != 0) {
        // A real failure outranks missing systems and ends the loop; later entries keep their
        // original codes.
        r = entry;
        break;
      }
    }
    if (missing >= 0 && r.ok()) {
      int missingCount = 0;
      for (const ResultRecord& entry : own) missingCount += entry.code == 198 ? 1 : 0;
      // With one of two systems missing, mode 0 returns that entry, while mode 1 succeeds because
      // 1 is not 2.
      if (req.missingMode == 0 || (req.missingMode == 1 && missingCount == static_cast<int>(own.size())))
        r = own[static_cast<std::size_t>(missing)];
    }
  }
  return finish();
}

ResultRecord ReadImageOsInfo(CallContext& ctx, OsInfo* os, const OsDetailsRequest& req,
                             std::vector<ResultRecord>* results) {
  OsList one;
  // A null record leaves the list empty, which ends in kOsImageInfoMissing.
  if (os != nullptr) one.push_back(*os);
  OsDetailsRequest single = req;
  single.several = 0;
  single.missingMode = 0;
  ResultRecord r = GetImageOsInfo(ctx, one, single, nullptr, results);
  // On 198 the record is still updated, although the call reports a missing system; after other
  // failures it stays untouched.
  if (os != nullptr && (r.code == 0 || r.code == 198)) *os = one.front();
  return r;
}

} // namespace qorv
