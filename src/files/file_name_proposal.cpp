/*
 * Works out the name to propose for a new file and converts naming fields between the request and
 * the records of the name composer and the unique-name generator. The proposal runs in a fixed
 * order: partition placement, folder, composing, making unique, and last the length limit. Two
 * records are carried along, the working name that may receive a number and the composed name
 * before numbering. The outputs are written only after the last step that can fail.
 */
#include "files/file_name_proposal.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/format.h"
#include "catalogue/image_maps.h"
#include "catalogue/text_utils.h"
#include "files/unique_names.h"
#include "media/partition.h"
#include "prefs/default_folders.h"
#include "prefs/partition_prefs.h"
#include "records/file_name_request.h"

namespace qorv {
namespace {

// The folder text the folder choice names, or null for the request's folder.
const std::string* ChosenFolder(const FileNameRequest& q, int folderChoice, const std::string& folderText) {
  // Choice 1 without useFolderText gives null, just like choice 0, and the request's own folder
  // stays.
  if (folderChoice == 1 && q.useFolderText == 1) return &q.folderText;
  if (folderChoice == 2) return &folderText;
  return nullptr;
}

ResultRecord TooLong(const std::string& name) {
  return MakeResult(kPathTooLong,
                    Format(kPathTooLongText,
                           "base file name", name.c_str()));
}

} // namespace

ResultRecord ProposeFileName(CallContext& ctx, const FileNameRequest& q, int folderChoice,
                             const std::string& folderText, int checkWhere, FileNameRecord* proposal,
                             FileNameRecord* composedOut, int* maxLength) {
  const bool wholeName = q.singleFile == 1;
  FileNameRecord working = q.proposal;
  // A prefix does not keep the address scheme of the request's proposal; the copy below must be
  // taken after this reset.
  if (!wholeName) InitAddressScheme(ctx, &working.location.addressScheme);
  AddressScheme prepared = working.location.addressScheme;

  // The partition is prepared here only if the request has a profile, does not ask for one, and is
  // not partitioned already.
  if (q.partitionScanOn == 1 && prepared.partitioned != kMarkerYes &&
      IsPartitionTypeAllowed(ctx, q.partitionType, q.imageType, 0, 0) == 1 && q.partitionProfile != -1 &&
      q.askProfile == 0 && IsImageType49Or50(ctx, q.imageType, 0) == 1) {
    PartitionProfile profile;
    int slot = 0;
    ResultRecord r = GetPartitionProfileForType(ctx, q.partitionType, q.partitionProfile, &profile, &slot);
    if (!r.ok()) return r;
    prepared.partitioned = kMarkerYes;
    prepared.profile = profile;
    // Number -1 addresses the whole partitioned disk, not one partition on it.
    prepared.partitionNumber = -1;
    prepared.partitionIndex = 0;
    prepared.scanReference = working.location.slot;
  }

  const std::string* folder = ChosenFolder(q, folderChoice, folderText);
  int extra = 0;
  FileNameRecord composed = working;
  if (q.composeName == 1) {
    // A single unique name is not composed here, because the generator below composes it from the
    // same parts. A unique set needs the composed prefix first.
    if (q.uniqueName == 0 || q.uniqueSet == 1) {
      FileNameSpec nameParts;
      InitFileNameSpec(ctx, &nameParts);
      nameParts.Mode = wholeName ? 0 : 1;
      // The larger of the two is reserved: a reserve of 0 with prefix layout 2 gives 2.
      nameParts.NumberingReserve = std::max(q.numberingReserve, q.prefixLayout);
      nameParts.FolderImageType = q.folderImageType;
      nameParts.UseFolderText = folder != nullptr ? 1 : 0;
      nameParts.FolderText = folder != nullptr ? *folder : std::string();
      nameParts.ExtensionImageType = q.imageType;
      nameParts.ExtensionCode = q.samplerType;
      nameParts.ExtensionVariant = q.extensionChoice;
      nameParts.BaseName = q.baseNameText;
      nameParts.SuffixText = q.suffixText;
      // This addition and the one for a single unique name lie on branches that exclude each
      // other, so the suffix is not counted twice.
      if (q.suffixPlacement == 0) extra += TextLength(q.suffixText);
      ResultRecord r = ComposeFileNameSpec(ctx, &nameParts);
      if (!r.ok()) return r;
      if (nameParts.Fits == 0) return TooLong(q.baseNameText);
      composed = nameParts.Result;
      working = composed;
    }
  } else if (folder != nullptr) {
    // A name taken as given is only moved to the chosen folder, entered as a relative or a full
    // folder according to its text.
    ResultRecord r = SetFileNamePart(ctx, *folder, IsRelativePath(*folder) == 1 ? kNamePartRelativeFolder
                                                                                : kNamePartFolder,
                                     &working, nullptr);
    if (!r.ok()) return r;
    composed = working;
  }

  if (q.uniqueName == 1) {
    if (q.uniqueSet == 0) {
      UniqueNameRequest u;
      InitUniqueNameRequest(ctx, &u);
      u.kind = q.composeName;
      u.sourceRecord = composed;
      u.folderImageType = q.folderImageType;
      u.useFolderText = folder != nullptr ? 1 : 0;
      u.folderText = folder != nullptr ? *folder : std::string();
      u.extensionImageType = q.imageType;
      u.extensionCode = q.samplerType;
      // The names cross over here: the request's extensionChoice goes into extensionVariant, while
      // its own extensionVariant goes into relatedExtensions further down.
      u.extensionVariant = q.extensionChoice;
      u.baseName = q.baseNameText;
      u.numberingReserve = q.numberingReserve;
      u.useSuffixPart = q.suffixPlacement != 0 ? 2 : 0;
      u.nameMode = wholeName ? 1 : 0;
      u.checkWhere = checkWhere;
      u.locationList = q.nameList;
      u.numberPlacement = 1;
      u.useExtraText = q.suffixAsExtraText;
      u.extraText = q.suffixText;
      u.setLayout = q.prefixLayout;
      u.separatorStyle = q.separatorStyle;
      u.memberCount = q.prefixCount;
      // The generator gets a pointer into the request, not a copy, and only for layout 2.
      u.subMemberCounts = q.prefixLayout == 2 ? &q.prefixCounts : nullptr;
      u.relatedExtensions = q.extensionVariant;
      u.keepError = 0;
      u.includePlain = q.includePlainName;
      if (q.suffixAsExtraText == 0) extra += TextLength(q.suffixText);
      ResultRecord r = GenerateUniqueFileName(ctx, &u);
      if (!r.ok()) return r;
      if (u.found != 1)
        return MakeResult(wholeName ? kNoUniqueFileName : kNoUniquePrefix,
                          wholeName ? kNoUniqueFileNameText : kNoUniquePrefixText);
      // The numbered name becomes the proposal, and the name before numbering is kept apart for
      // the second output.
      working = u.resultRecord;
      composed = u.composedRecord;
    } else if (wholeName) {
      return MakeResult(1617, 'F',
                        "It's only possible to determine a prefix when checking file name uniquess against a list "
                        "of pre-defined file name suffixes. QORV can not continue.");
    } else {
      // For a set the prefix must be free together with its member suffixes, so the suffixes are
      // handed over with it.
      FileNameRecord unique;
      int found = 0;
      const FileSetNumbering numbering{.checkWhere = checkWhere,
                                       .numberPlacement = 1,
                                       .list = q.nameList,
                                       .separatorStyle = q.separatorStyle,
                                       .related = q.extensionVariant};
      ResultRecord r =
          MakeUniqueFileSetName(ctx, composed, numbering, q.memberSuffixCount, q.memberSuffixes, &unique, &found);
      if (!r.ok()) return r;
      if (found != 1)
        return MakeResult(1618, 'E',
                          "It's not possible to determine a unique file name based on the provided prefix. You may "
                          "have to clean up the destination folder or change the folder in the Preferences menu.");
      working = unique;
      int longest = 0;
      // A negative count is raised to 0 before the conversion to an unsigned type, where it would
      // become huge, and a list shorter than the count sets the limit.
      const auto members = std::min<std::size_t>(q.memberSuffixes.size(),
                                                 static_cast<std::size_t>(std::max(q.memberSuffixCount, 0)));
      // Suffixes of 4 and 6 characters add 6, since the longest member decides how much room is
      // counted.
      for (std::size_t i = 0; i < members; ++i) longest = std::max(longest, TextLength(q.memberSuffixes[i]));
      extra += longest;
    }
  }

  // Composing and numbering replace the whole records, so the prepared partition placement is put
  // in again at the end.
  working.location.addressScheme = prepared;
  composed.location.addressScheme = prepared;
  if (proposal != nullptr) *proposal = working;
  if (composedOut != nullptr) *composedOut = composed;
  // With 100 characters free, a working name of 8 and an extra of 4, the limit is 112.
  if (maxLength != nullptr) *maxLength = GetFreeNameLength(ctx, working) + TextLength(working.workingName) + extra;
  return InitResultRecord();
}

void SetNamingFieldsFromSpec(CallContext&, FileNameSpec parts, FileNameRequest* request) {
  if (request == nullptr) return;
  // Mode 0 gives 1, a whole name, and mode 1 gives 0, a prefix.
  request->singleFile = std::abs(1 - parts.Mode);
  request->numberingReserve = parts.NumberingReserve;
  request->folderImageType = parts.FolderImageType;
  request->imageType = parts.ExtensionImageType;
  request->samplerType = SamplerType{parts.ExtensionCode};
  request->extensionChoice = parts.ExtensionVariant;
  request->useFolderText = parts.UseFolderText;
  request->folderText = parts.FolderText;
  request->baseNameText = parts.BaseName;
  request->suffixText = parts.SuffixText;
  request->suffixPlacement = parts.JoinExtraText;
}

void GetNamingFields(CallContext&, UniqueNameRequest unique, FileNameRequest* request) {
  if (request == nullptr) return;
  request->composeName = unique.kind == 1 ? 1 : 0;
  request->singleFile = unique.nameMode == 1 ? 1 : 0;
  request->folderImageType = unique.folderImageType;
  request->useFolderText = unique.useFolderText;
  request->folderText = unique.folderText;
  request->imageType = unique.extensionImageType;
  request->samplerType = SamplerType{unique.extensionCode};
  request->extensionChoice = unique.extensionVariant;
  request->baseNameText = unique.baseName;
  request->numberingReserve = unique.numberingReserve;
  // ProposeFileName sends 2 for a suffix placement other than 0, and it comes back as 1.
  request->suffixPlacement = unique.useSuffixPart != 0 ? 1 : 0;
  request->suffixAsExtraText = unique.useExtraText;
  request->suffixText = unique.extraText;
  request->prefixLayout = unique.setLayout;
  request->separatorStyle = unique.separatorStyle;
  request->prefixCount = unique.memberCount;
  // The counts are copied, so the request does not depend on the pointer afterwards; a null
  // pointer gives an empty list.
  request->prefixCounts = unique.subMemberCounts != nullptr ? *unique.subMemberCounts : std::vector<std::int32_t>{};
  request->extensionVariant = unique.relatedExtensions;
  request->includePlainName = unique.includePlain;
}

} // namespace qorv
