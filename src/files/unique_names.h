// Names for the files the system creates: free of existing files and of the
// files planned earlier in the run, and short enough that the full path stays
// within 260 characters. A name is numbered NAME, NAME_, NAME_1, NAME_2 ...
// (separator style 0) until it is free; whole file sets get one prefix whose
// every member name is free.
//
// The FileNameRecord parts read here: folder, relativeFolder, extension,
// baseName, suffix, workingName, numberPending (1 = the name is the prefix
// of a file set, its working name the base name alone) and numberLength (the
// numbering room a prefix keeps).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "records/location.h"

namespace qorv {
class TakenPathSet; // files/name_availability.h
}

namespace qorv {

// Request and result of GenerateUniqueFileName. Defaults equal
// InitUniqueNameRequest.
struct UniqueNameRequest {
  std::int32_t kind = 0;      // 1 compose from the parts below; else make sourceRecord unique
  FileNameRecord sourceRecord;
  ImageType folderImageType{};   // working folder used without a folder text
  std::int32_t useFolderText = 0;
  std::string folderText;           // "-" counts as none
  ImageType extensionImageType{};   // 9999 extension not yet known (8 characters kept)
  std::int32_t extensionCode = 0;
  std::int32_t extensionVariant = -1;  // -1 the preferred variant
  std::string baseName;                // must not be empty for kind 1
  std::int32_t numberingReserve = 0;   // numbers to keep room for, 4 characters each
  std::int32_t useSuffixPart = 0;      // not 0: the extra text is also the composed suffix
  std::int32_t nameMode = 1;           // 1 whole file names, 0 the prefix of a file set
  std::int32_t checkWhere = 0;         // 0 folder, 1 location list, 2 list then folder
  const LocationList* locationList = nullptr; // files already planned; needed for checkWhere 1
  const TakenPathSet* takenPaths = nullptr;   // whole names: the planned files as a set, instead of the list
  std::int32_t numberPlacement = 0; // 0 number as suffix, 1 in the base name, 2 both
  std::int32_t useExtraText = 0;    // 1: extraText follows the base name before the number
  std::string extraText;
  std::int32_t setLayout = 0;       // prefix mode: 0 any name, 1 numbered members, 2 with sub-members
  std::int32_t separatorStyle = 0;  // 0..3
  std::int32_t memberCount = 0;
  const std::vector<std::int32_t>* subMemberCounts = nullptr; // one per member; needed for layout 2
  std::int32_t relatedExtensions = 0; // 1: related extensions take a name too
  std::int32_t keepError = 0;         // 1: a composition failure is returned
  std::int32_t includePlain = 0;      // 1: layouts 1 and 2 also check the bare prefix
  FileNameRecord resultRecord;        // the unique name
  FileNameRecord composedRecord;      // the name as composed, before numbering
  std::int32_t found = 0;
  std::int32_t failureKind = 0; // 0 none, 1 composing failed, 2 no free name
};

inline constexpr std::int32_t kUniqueNameComposeFailed = 1;
inline constexpr std::int32_t kUniqueNameNoneFree = 2;

void InitUniqueNameRequest(CallContext& ctx, UniqueNameRequest* request);

// Fills resultRecord, composedRecord, found and failureKind. An invalid
// request is the fatal 1578; running out of candidates is no failure
// (found 0, failure kind 2).
ResultRecord GenerateUniqueFileName(CallContext& ctx, UniqueNameRequest* request);

// How MakeUniqueFileName numbers a name and where it checks that the name is free.
struct UniqueFileNameRequest {
  int nameMode = 0;
  int checkWhere = 0;
  int numberPlacement = 0;
  int includePlain = 0;
  int setLayout = 0;
  int separatorStyle = 0;
  int memberCount = 0;
  const std::vector<std::int32_t>* subMemberCounts = nullptr;
  int useExtraText = 0;
  std::string_view extraText{};
  const LocationList* list = nullptr;
  const TakenPathSet* takenSet = nullptr; // whole names: checked instead of the list
  int related = 0;
};

// Numbers the record's base name until the name (nameMode 1) or the prefix
// (nameMode 0, with the set layout) is free; the last candidate with a
// one-character separator is NAME_1000.
ResultRecord MakeUniqueFileName(CallContext& ctx, const FileNameRecord& record, const UniqueFileNameRequest& req,
                                FileNameRecord* out, int* found);

// Where the numbered names of a file set are checked (the list for
// checkWhere 1 and 2), and how the number is separated and placed.
struct FileSetNumbering {
  int checkWhere = 0;
  int numberPlacement = 0;
  const LocationList* list = nullptr;
  int separatorStyle = 0;
  int related = 0;
};

// Numbers a prefix until every member name (prefix + member suffix) is free.
ResultRecord MakeUniqueFileSetName(CallContext& ctx, const FileNameRecord& record, const FileSetNumbering& numbering,
                                   int memberCount, const std::vector<std::string>& memberSuffixes,
                                   FileNameRecord* out, int* found);

// The base name cut from its end so that number, extra text and the room of
// a file set's members fit; unchanged when it is not longer than the excess.
std::string FitBaseNameToReserve(CallContext& ctx, int nameMode, const FileNameRecord& record,
                                 std::string_view numberText, std::string_view extraText,
                                 int setLayout, int separatorStyle, int memberCount,
                                 const std::vector<std::int32_t>* subMemberCounts);

// Characters the full path has left below 260 (negative when over).
int GetFreeNameLength(CallContext& ctx, const FileNameRecord& record);

// Parts of SetFileNamePart.
inline constexpr int kNamePartBase = 0;
inline constexpr int kNamePartSuffix = 1;
inline constexpr int kNamePartExtension = 2;
inline constexpr int kNamePartFolder = 3;         // an absolute folder
inline constexpr int kNamePartRelativeFolder = 4; // relative to the program folder

// Replaces one part and keeps the path within 260 characters by cutting the
// base name (fits 0 then). 1491 'F' for the suffix of a prefix record; 1490
// 'E' when even the whole base name is not room enough; the record is then
// unchanged.
ResultRecord SetFileNamePart(CallContext& ctx, std::string_view text, int part,
                             FileNameRecord* record, int* fits);

} // namespace qorv
