// Checks of the folders the program works in.
#pragma once

#include <string>
#include <string_view>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/sampler_types.h"

namespace qorv {

struct EventObject;

// Whether a folder can be used for files of the image type (1000 the
// program folder); with showFlag 1 a problem is shown. *unusable 1 when it
// cannot be used; *status 1 when the check ran, 2 when it failed and the
// failure was shown. Returns the screen current afterwards, its key cleared.
EventObject* CheckFolderUsable(CallContext& ctx, EventObject* current, int* depth, ImageType imageType, int showFlag,
                               const std::string& folder, const char* name, const char* nounPrefix, int* unusable,
                               int* status);

// Whether a file can be written; with showFlag 1 a read-only or missing file
// is shown. *unusable 1 when it cannot be used. Returns the screen current
// afterwards, its key cleared.
EventObject* CheckFileUsable(CallContext& ctx, EventObject* current, int* depth, int showFlag,
                             const std::string& path, const char* name, const char* nounPrefix, int* unusable);

// Where CheckTempFolderConflict tells what it found; each may be null.
struct TempFolderConflictOutputs {
  int* conflict = nullptr;
  int* accepted = nullptr;
  ResultRecord* result = nullptr;
  int* status = nullptr;
};

// Whether the folder for temporary files is the folder of another image type
// (image type 1001: of any image type, with `folder` a proposed new Temp
// folder; any other type: of that type's folder, or of `folder` when given).
// With showFlag 1 a conflict is asked about; *accepted 1 when the user takes
// the risk. *status 1 checked, 2 failed (shown).
EventObject* CheckTempFolderConflict(CallContext& ctx, EventObject* current, int* depth, const char* name,
                                     int showFlag, ImageType imageType, const char* folder,
                                     const TempFolderConflictOutputs& outputs);

// The folder EnsureFolderAvailable checks, what it may fall back to and how
// the user is told. samplerType -2: no sampler name in the messages;
// previousLine (when given) words the fallback to the previous folder.
struct FolderAvailabilityRequest {
  int showFlag = 0;
  int forNow = 0;
  const char* name = nullptr;
  int storeFlag = 0;
  ImageType imageType{};
  SamplerType samplerType = kSamplerNone;
  std::string_view folder{};
  const char* previousFolder = nullptr;
  const char* previousLine = nullptr;
};

// Where EnsureFolderAvailable tells what it did; each may be null.
struct FolderAvailabilityOutputs {
  int* changed = nullptr;
  std::string* folder = nullptr;
  ResultRecord* result = nullptr;
  int* status = nullptr;
};

// A folder to use in place of one that has vanished: the previous folder
// (when given, other and available), the image type's factory default folder
// (when available), else the program folder. With storeFlag 1 the
// replacement becomes the image type's working folder; with showFlag 1 the
// user is told ("For now" wording with forNow 1). *changed 1 when replaced.
// *status 1 done, 2 failed (shown).
EventObject* EnsureFolderAvailable(CallContext& ctx, EventObject* current, int* depth,
                                   const FolderAvailabilityRequest& req,
                                   const FolderAvailabilityOutputs& outputs = {});

// What a folder is for in messages: the image type's label, after the
// sampler type's name when one is given (not -2), with " file" unless the
// type is a floppy or hard disk.
ResultRecord DescribeFolderNoun(CallContext& ctx, ImageType imageType, SamplerType samplerType, std::string& noun);

} // namespace qorv
