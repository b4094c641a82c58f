// Default working folders under the program folder, and three records that
// describe what is to be written: a file name to compose, the target sampler
// format of a conversion and the target of a copy or conversion.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "records/location.h"
#include "records/os_info.h"
#include "prefs/working_folders.h"

namespace qorv {

// ExtensionImageType of a name without extension.
inline constexpr ImageType kNoExtensionImageType{9999};



// 1 when the type's folder preference can follow a program folder that moved
// from oldFolder to newFolder: the folder below the new program folder exists.
// out, when given, is emptied.
int CheckFolderRebase(CallContext& ctx, ImageType imageType, std::string_view oldFolder,
                      std::string_view newFolder, std::string* out);

// A request for one file name whose full path stays within 260 characters.
// Defaults equal InitFileNameSpec.
struct FileNameSpec {
  std::int32_t Mode = 0;             // 1 prefix mode (a suffix follows later), 0 whole name
  std::int32_t NumberingReserve = 0; // whole-name mode: 4 characters per unit kept for numbering
  ImageType FolderImageType{};    // working folder used when no folder text is taken
  ImageType ExtensionImageType{};   // kNoExtensionImageType for no extension
  std::int32_t ExtensionCode = 0;
  std::int32_t ExtensionVariant = -1; // -1 the preferred one
  std::int32_t UseFolderText = 0;
  std::string FolderText; // "-" or empty: the working folder
  std::string BaseName;
  std::string SuffixText;
  std::string ExtraText;
  std::int32_t JoinExtraText = 0; // 1: ExtraText is joined to the base name before fitting
  std::int32_t Fits = 0;          // result: 1 when a name could be composed
  FileNameRecord Result;
};

void InitFileNameSpec(CallContext& ctx, FileNameSpec* request);
// Composes request->Result. A name that cannot fit is no failure but Fits 0;
// only the extension lookup fails.
ResultRecord ComposeFileNameSpec(CallContext& ctx, FileNameSpec* request);

// The target sampler's format settings of a conversion.
struct SamplerFormat {
  SamplerType samplerType{};
  ImageType imageType{};
  std::int32_t objectKind = 0; // Emulator I on image type 28: EmuIHalfGenerationMode
  std::int32_t category = 0;
  std::int32_t minSampleRate = 0; // Hz
  std::int32_t maxSampleRate = 0; // Hz
  std::int32_t memoryOption = 0;  // Emulator III family: sampler type x 10 + option - 1
  std::int32_t chorusToDetunedVoices = 0;
  std::int32_t layerSelection = 0;
  std::int32_t stereoLayerMode = 0; // 1: a stereo pair of layers becomes one mono layer
  std::int32_t stereoSampleHandling = 0;
  std::int32_t cleared = 0;  // always set to 0
  std::int32_t osStored = 0; // left to the caller: an operating system is stored with the targets
  std::int32_t osMode = 0;   // operating-system handling on the target
  std::int32_t reuseSourceOs = 0;
};

// Fills the format of a target sampler type (0..6, 9, 10) from the
// preferences and the preference tables; any other type fails with 1461 'F' and leaves the record.
ResultRecord BuildSamplerFormat(CallContext& ctx, int osFromFolder, SamplerType samplerType, ImageType imageType,
                                SamplerFormat* format);

// The target description of one target sampler type of a copy or
// conversion: its format, the operating system chosen for the targets, the
// target location and the Emulator II hard-disk physical configuration.
// Defaults equal InitTargetImageSpec but for the sampler type.
struct TargetImageSpec {
  SamplerFormat format{{}, kImageTypeNotChosen, -1, 0, -1, -1, 0, 0, 0, 0, 1, 0, 0, 1, 1};
  OsInfo os;
  LocationRecord location;
  std::int32_t physicalConfig = -2; // -2 not set, -1 none
  std::int32_t tailWord = 0;
};

void InitTargetImageSpec(CallContext& ctx, SamplerType samplerType, TargetImageSpec* request);

} // namespace qorv
