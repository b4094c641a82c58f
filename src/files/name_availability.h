// Whether a file name, a name prefix or the names of a numbered file set are
// still free: in a folder on disk and among the files the run has already
// planned (a location list of files that may not exist yet). Names are
// compared without regard to case and, on request, together with related
// extensions (an Akai program and its sample, a text report and its
// comma-separated twin).
//
// Folders may be absent (nullptr or empty): the working folder of the image
// type of the extension is used then. A relative folder is completed with
// the program folder. Every check sets *free to 1 (free) or 0 (taken).
//
// The read-only indicator (optional) is filled only in mode 1: 0 none, 1 a
// read-only file was met in the folder, 2 one was met through the list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "prefs/extension_prefs.h"
#include "records/location.h"
#include "media/address_scheme.h"

namespace qorv {

// The separators put around the numbers of generated names, by separator
// style 0..3 (another style counts as 0), as GetNameSuffixSeparators gives them.
struct NameSeparators {
  std::string member;    // between a set's prefix and its member number: "_", "#", " ", ""
  std::string subMember; // between a member number and its sub-member number: "_"
  std::string number;    // before a uniqueness number: "_"; styles 1-3 in prefix mode " "
};
// wholeNameMode 1 for whole file names, 0 for the prefix of a file set.
NameSeparators GetNameSeparators(CallContext& ctx, int wholeNameMode, int style);

// The folder a check looks in: the given one upper-cased with its trailing
// backslash, or the working folder of the extension's image type.
ResultRecord ResolveCheckFolder(CallContext& ctx, const char* folder, std::string_view extension,
                                std::string& out);

// The extensions a name is looked for under, upper-cased: the pair of Akai
// program and sample extensions, or TXT and CSV, when related is 1 and the
// extension is one of them; otherwise the extension alone.
ResultRecord GetRelatedExtensionList(CallContext& ctx, std::string_view extension, int related,
                                     std::vector<std::string>& out);

// Whether "folder name.extension" exists: a readable entry, or one whose
// attributes are refused (access denied), takes the name.
ResultRecord IsFileNameFree(CallContext& ctx, int mode, const char* folder, std::string_view name,
                            std::string_view extension, int related, int* free,
                            int* readOnly = nullptr);

// Whether a listed location has that full path. With a scheme given, a
// location on another partition (another address scheme) does not take it.
// No list: free.
ResultRecord IsFileNameFreeInList(CallContext& ctx, int mode, const LocationList* list,
                                  const char* folder, std::string_view name,
                                  std::string_view extension, const AddressScheme* scheme,
                                  int related, int* free, int* readOnly = nullptr);

// The paths of files a run has planned, for whole-name checks against
// thousands of them: a list would compare each name with every path.
// Full paths are kept by their upper case, relative ones as given.
class TakenPathSet {
public:
  void Add(std::string_view path);
  // Whether a kept path is the upper-cased full path, as the list check compares.
  bool Holds(CallContext& ctx, const std::string& upperPath) const;

private:
  std::unordered_set<std::string> full_;
  std::vector<std::string> relative_;
};

// IsFileNameFreeInList (mode 0, no scheme) with the taken paths of a set.
ResultRecord IsFileNameFreeInSet(CallContext& ctx, const TakenPathSet& taken, const char* folder,
                                 std::string_view name, std::string_view extension, int related, int* free);

// Whether no file of the folder with the extension begins with the prefix
// (subfolders do not count). 462 'F' when the folder cannot be listed.
ResultRecord IsPrefixFreeInFolder(CallContext& ctx, int mode, const char* folder,
                                  std::string_view prefix, std::string_view extension, int related,
                                  int* free, int* readOnly = nullptr);

// Whether no listed file of the folder with the extension begins with the prefix.
ResultRecord IsPrefixFreeInList(CallContext& ctx, int mode, const LocationList* list,
                                const char* folder, std::string_view prefix,
                                std::string_view extension, int related, int* free,
                                int* readOnly = nullptr);

// The prefix, the file set it stands for and where IsFilePrefixFree looks.
struct FilePrefixCheck {
  int checkWhere = 0;
  int folderMode = 0;
  int listMode = 0;
  int setLayout = 0;
  int separatorStyle = 0;
  int memberCount = 0;
  const std::vector<std::int32_t>* subMemberCounts = nullptr;
  int includePlain = 0;
  const LocationList* list = nullptr;
  const char* folder = nullptr;
  std::string_view prefix{};
  std::string_view extension{};
  int related = 0;
};

// The prefix of a file set by layout: 0 no file may begin with it; 1 the
// members prefix<sep>1 .. prefix<sep>count; 2 as 1, members with a
// sub-member count of 2 or more as prefix<sep>i_1 .. prefix<sep>i_n. With
// includePlain 1 layouts 1 and 2 also check the bare prefix. checkWhere 1
// checks the list, any other value the folder. Layouts 1 and 2 without
// their counts fail with 1488 'F'.
ResultRecord IsFilePrefixFree(CallContext& ctx, const FilePrefixCheck& check, int* free, int* readOnly = nullptr);

// The members of a file set and where AreFileSetNamesFree looks: checkWhere
// 0 the folder, 1 the list, 2 the list and then the folder.
struct FileSetNamesCheck {
  int checkWhere = 0;
  int folderMode = 0;
  int listMode = 0;
  int memberCount = 0;
  const std::vector<std::string>* memberSuffixes = nullptr; // null: no members
  std::string_view prefix{};
  const char* folder = nullptr;
  std::string_view extension{};
  const LocationList* list = nullptr;
  int related = 0;
};

// Whether prefix + suffix is free for each of the first memberCount member
// suffixes.
ResultRecord AreFileSetNamesFree(CallContext& ctx, const FileSetNamesCheck& check, int* free,
                                 int* readOnly = nullptr);

} // namespace qorv
