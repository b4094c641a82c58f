#include "files/unique_names.h"

#include <algorithm>

#include "prefs/default_folders.h"
#include "base/format.h"
#include "files/name_availability.h"
#include "catalogue/text_utils.h"

namespace qorv {

namespace {

// "", the separator, then the separator and 0, 1, 2 ...
std::string NumberText(const std::string& separator, int n) {
  if (n == 0) return "";
  if (n == 1) return separator;
  return Format("%s%d", separator.c_str(), n - 1);
}

// After a taken candidate: the numbering ends once the number text would
// grow beyond four characters.
bool NumberingExhausted(const std::string& separator, int n) {
  return TextLength(Format("%s%d", separator.c_str(), n - 1)) > 4;
}

const char* FolderOrNone(const FileNameRecord& record) {
  return record.folder.empty() ? nullptr : record.folder.c_str();
}

void PlaceNumber(CallContext& ctx, const std::string& stem, const std::string& number,
                 int placement, int prefixFlag, FileNameRecord* out) {
  out->baseName = placement == 0 ? stem : stem + number;
  out->suffix = placement == 1 ? "" : number;
  out->numberPending = prefixFlag;
  ComposeFileRecordNames(ctx, out);
}

ResultRecord InvalidRequest(int reason) {
  return MakeResult(1578, 'F',
                    Format("Inconsistency error. No or wrong input parameters provided for internal "
                           "function (reason code %d). QORV can not continue.",
                           reason));
}

} // namespace

void InitUniqueNameRequest(CallContext& ctx, UniqueNameRequest* request) {
  if (request == nullptr) return;
  *request = UniqueNameRequest{};
  InitFileNameRecord(ctx, &request->sourceRecord);
  InitFileNameRecord(ctx, &request->resultRecord);
  InitFileNameRecord(ctx, &request->composedRecord);
}

int GetFreeNameLength(CallContext& ctx, const FileNameRecord& record) {
  const int folder = record.relativeFolder != 0
                         ? TextLength(MakeProgramFolderPath(ctx, record.folder))
                         : TextLength(record.folder);
  int free = static_cast<int>(kPathMax) - folder - TextLength(record.workingName);
  if (!record.extension.empty()) free -= 1 + TextLength(record.extension);
  if (record.numberPending != 0) free -= record.numberLength;
  return free;
}

std::string FitBaseNameToReserve(CallContext& ctx, int nameMode, const FileNameRecord& record,
                                 std::string_view numberText, std::string_view extraText,
                                 int setLayout, int separatorStyle, int memberCount,
                                 const std::vector<std::int32_t>* subMemberCounts) {
  int room = 0;
  if (nameMode == 0) {
    const NameSeparators sep = GetNameSeparators(ctx, 0, separatorStyle);
    if (setLayout == 1) {
      room = TextLength(Format("%s%d", sep.member.c_str(), memberCount));
    } else if (setLayout == 2) {
      for (int i = 1; i <= memberCount; ++i) {
        std::string suffix = Format("%s%d", sep.member.c_str(), i);
        const std::size_t index = static_cast<std::size_t>(i) - 1;
        if (subMemberCounts != nullptr && index < subMemberCounts->size() &&
            (*subMemberCounts)[index] >= 2)
          suffix += Format("_%d", (*subMemberCounts)[index]);
        room = std::max(room, TextLength(suffix));
      }
    } else {
      room = 4;
    }
  }
  const int excess =
      TextLength(numberText) + TextLength(extraText) + room - GetFreeNameLength(ctx, record);
  if (excess > 0 && TextLength(record.baseName) > excess)
    return FitTextToWidth(ctx, record.baseName, TextLength(record.baseName) - excess, 0, 0);
  return record.baseName;
}

ResultRecord MakeUniqueFileName(CallContext& ctx, const FileNameRecord& record, const UniqueFileNameRequest& req,
                                FileNameRecord* out, int* found) {
  if (found != nullptr) *found = 0;
  const bool whole = req.nameMode != 0;
  const std::string separator = GetNameSeparators(ctx, whole ? 1 : 0, req.separatorStyle).number;
  FileNameRecord result = record;
  const std::string extra = req.useExtraText == 1 ? std::string(req.extraText) : std::string();
  const int plain = req.includePlain == 1 ? 1 : 0;
  const char* folder = FolderOrNone(record);
  const bool inList = req.checkWhere == 1 || req.checkWhere == 2;
  const bool inFolder = req.checkWhere == 0 || req.checkWhere == 2;

  for (int n = 0;; ++n) {
    const std::string number = NumberText(separator, n);
    const std::string stem = FitBaseNameToReserve(ctx, whole ? 1 : 0, record, number, extra, req.setLayout,
                                                  req.separatorStyle, req.memberCount, req.subMemberCounts) +
                             extra;
    const std::string candidate = stem + number;
    int isFree = 1;
    ResultRecord r = InitResultRecord();
    if (whole) {
      if (inList && req.takenSet != nullptr)
        r = IsFileNameFreeInSet(ctx, *req.takenSet, folder, candidate, record.extension, req.related, &isFree);
      else if (inList)
        r = IsFileNameFreeInList(ctx, 0, req.list, folder, candidate, record.extension, nullptr, req.related, &isFree);
      if (r.ok() && isFree == 1 && inFolder)
        r = IsFileNameFree(ctx, 0, folder, candidate, record.extension, req.related, &isFree);
    } else {
      // The same prefix check, in the list (1) and then in the folder (0).
      FilePrefixCheck check{.setLayout = req.setLayout,
                            .separatorStyle = req.separatorStyle,
                            .memberCount = req.memberCount,
                            .subMemberCounts = req.subMemberCounts,
                            .includePlain = plain,
                            .list = req.list,
                            .folder = folder,
                            .prefix = candidate,
                            .extension = record.extension,
                            .related = req.related};
      if (inList) {
        check.checkWhere = 1;
        r = IsFilePrefixFree(ctx, check, &isFree);
      }
      if (r.ok() && isFree == 1 && inFolder) {
        check.checkWhere = 0;
        r = IsFilePrefixFree(ctx, check, &isFree);
      }
    }
    if (!r.ok()) return r;
    if (isFree == 1) {
      PlaceNumber(ctx, stem, number, req.numberPlacement, whole ? 0 : 1, &result);
      if (out != nullptr) *out = result;
      if (found != nullptr) *found = 1;
      return r;
    }
    if (NumberingExhausted(separator, n)) return r;
  }
}

ResultRecord MakeUniqueFileSetName(CallContext& ctx, const FileNameRecord& record, const FileSetNumbering& numbering,
                                   int memberCount, const std::vector<std::string>& memberSuffixes,
                                   FileNameRecord* out, int* found) {
  const int separatorStyle = numbering.separatorStyle;
  if (found != nullptr) *found = 0;
  const std::string separator = GetNameSeparators(ctx, 0, separatorStyle).number;
  FileNameRecord result = record;
  const std::size_t count =
      std::min(memberSuffixes.size(), static_cast<std::size_t>(std::max(memberCount, 0)));
  std::string longest;
  for (std::size_t i = 0; i < count; ++i)
    if (memberSuffixes[i].size() > longest.size()) longest = memberSuffixes[i];

  for (int n = 0;; ++n) {
    const std::string number = NumberText(separator, n);
    const std::string prefix =
        FitBaseNameToReserve(ctx, 1, record, number, longest, 0, separatorStyle, 0, nullptr);
    int isFree = 1;
    ResultRecord r = AreFileSetNamesFree(ctx,
                                         {.checkWhere = numbering.checkWhere, .memberCount = memberCount,
                                          .memberSuffixes = &memberSuffixes, .prefix = prefix + number,
                                          .folder = FolderOrNone(record), .extension = record.extension,
                                          .list = numbering.list, .related = numbering.related},
                                         &isFree);
    if (!r.ok()) return r;
    if (isFree == 1) {
      PlaceNumber(ctx, prefix, number, numbering.numberPlacement, 1, &result);
      if (out != nullptr) *out = result;
      if (found != nullptr) *found = 1;
      return r;
    }
    if (NumberingExhausted(separator, n)) return r;
  }
}

ResultRecord GenerateUniqueFileName(CallContext& ctx, UniqueNameRequest* request) {
  if (request == nullptr) return InvalidRequest(2);
  UniqueNameRequest& q = *request;
  q.found = 0;
  q.failureKind = 0;
  int reason = 0;
  if (q.checkWhere == 1 && q.locationList == nullptr && q.takenPaths == nullptr) reason = 3;
  else if (q.takenPaths != nullptr && q.nameMode == 0) reason = 3; // a set answers for whole names only
  else if (q.setLayout == 2 && q.subMemberCounts == nullptr) reason = 4;
  else if (q.kind == 1 && q.baseName.empty()) reason = 5;
  if (reason != 0) return InvalidRequest(reason);

  FileNameRecord composed = q.sourceRecord;
  if (q.kind == 1) {
    FileNameSpec nameParts;
    InitFileNameSpec(ctx, &nameParts);
    nameParts.Mode = q.nameMode == 0 ? 1 : 0;
    nameParts.NumberingReserve = std::max(q.numberingReserve, q.setLayout);
    nameParts.FolderImageType = q.folderImageType;
    nameParts.UseFolderText = q.useFolderText;
    nameParts.FolderText = q.folderText;
    nameParts.ExtensionImageType = q.extensionImageType;
    nameParts.ExtensionCode = q.extensionCode;
    nameParts.ExtensionVariant = q.extensionVariant;
    nameParts.BaseName = q.baseName;
    nameParts.SuffixText = q.useSuffixPart != 0 ? q.extraText : std::string();
    ResultRecord r = ComposeFileNameSpec(ctx, &nameParts);
    // A name that leaves no room at all is no name to number: it fails like
    // a composition, in the system's words for a path that is too long.
    if (r.ok() && nameParts.Fits == 0)
      r = MakeResult(kPathTooLong,
                     Format(kPathTooLongText,
                            "base file name", q.baseName.c_str()));
    if (!r.ok()) {
      q.failureKind = kUniqueNameComposeFailed;
      InitFileNameRecord(ctx, &q.resultRecord);
      return q.keepError == 1 ? r : InitResultRecord();
    }
    composed = nameParts.Result;
  }

  FileNameRecord unique;
  int found = 0;
  ResultRecord r = MakeUniqueFileName(ctx, composed,
                                      {.nameMode = q.nameMode,
                                       .checkWhere = q.checkWhere,
                                       .numberPlacement = q.numberPlacement,
                                       .includePlain = q.includePlain,
                                       .setLayout = q.setLayout,
                                       .separatorStyle = q.separatorStyle,
                                       .memberCount = q.memberCount,
                                       .subMemberCounts = q.subMemberCounts,
                                       .useExtraText = q.useExtraText,
                                       .extraText = q.extraText,
                                       .list = q.locationList,
                                       .takenSet = q.takenPaths,
                                       .related = q.relatedExtensions},
                                      &unique, &found);
  if (r.ok() && found == 1) {
    q.resultRecord = unique;
    q.composedRecord = composed;
    q.found = 1;
    q.failureKind = 0;
    return r;
  }
  InitFileNameRecord(ctx, &q.resultRecord);
  q.found = 0;
  q.failureKind = kUniqueNameNoneFree;
  return r;
}

ResultRecord SetFileNamePart(CallContext& ctx, std::string_view text, int part,
                             FileNameRecord* record, int* fits) {
  if (fits != nullptr) *fits = 1;
  if (record == nullptr) return InitResultRecord();
  if (part == kNamePartSuffix && record->numberPending != 0)
    return MakeResult(1491, 'F',
                      "Internal error. It's not possible to update the file name suffix if a file "
                      "name prefix is being defined. QORV can not continue.");
  FileNameRecord changed = *record;
  const char* label = "base file name";
  switch (part) {
  case kNamePartBase: changed.baseName = std::string(text); break;
  case kNamePartSuffix:
    changed.suffix = std::string(text);
    label = "file name suffix";
    break;
  case kNamePartExtension:
    changed.extension = std::string(text);
    label = "extension";
    break;
  case kNamePartFolder:
  case kNamePartRelativeFolder:
    changed.folder = std::string(text);
    changed.relativeFolder = part == kNamePartRelativeFolder ? 1 : 0;
    label = "path name";
    break;
  default: return InitResultRecord();
  }
  ComposeFileRecordNames(ctx, &changed);
  // What the new part takes beyond the room left comes off the base name.
  const int free = GetFreeNameLength(ctx, changed);
  if (free < 0) {
    if (fits != nullptr) *fits = 0;
    const int cut = -free;
    if (cut >= TextLength(changed.baseName))
      return MakeResult(kPathTooLong,
                        Format(kPathTooLongText,
                               label, std::string(text).c_str()));
    changed.baseName = FitTextToWidth(ctx, changed.baseName, TextLength(changed.baseName) - cut, 0, 0);
    ComposeFileRecordNames(ctx, &changed);
  }
  *record = changed;
  return InitResultRecord();
}

} // namespace qorv
