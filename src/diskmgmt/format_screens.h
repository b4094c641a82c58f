// The questions of the format process besides the operating system: the
// format kind (standard or a partition profile), the sampler, the Akai volume
// name and the size. None of them writes a medium. Each reports *status 1
// answered (or nothing to ask), 0 ESC, 2 a failure (shown).
#pragma once

#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "media/location_text.h"
#include "records/location.h"

namespace qorv {

struct EventObject;

// profileStep 1: a multi-partition choice also asks for the profile. verbMode
// 0 "format"/"generate" wording, else "select". imageType -1: the generic
// hard disk (genericDisk 1) or hard-disk image. preselectType: the partition
// type marked first, -1 the standard medium.
struct FormatKindRequest {
  int profileStep = 0;
  int verbMode = 0;
  int genericDisk = 0;
  ImageType imageType = kImageTypeNotChosen;
  int preselectType = -1;
};

// Outputs may be null.
EventObject* ChooseFormatKind(CallContext& ctx, EventObject* current, int* depth, const FormatKindRequest& req,
                              int* partitionType, int* profileIndex, int* status);

struct FormatSamplerAnswer {
  int samplerIndex = 0;
  SamplerType samplerType = kSamplerNone;
  int esiLimit = 0;
  int shown = 0;
  ResultRecord result;
};
// preselect outside the image type's sampler types: the remembered choice.
EventObject* ChooseFormatSampler(CallContext& ctx, EventObject* current, int* depth, ImageType imageType, int preselect,
                                 FormatSamplerAnswer* answer, int* status);

// The 12-character Akai form of a name: through the Akai character set and
// back, cut or padded to 12 ("NOT NAMED" for an empty one).
std::string NormaliseAkaiVolumeName(CallContext& ctx, const std::string& name);
// locationLine 1 names the target; wording 0 "Suggested", else "Current".
// name (may be null) in: the proposal; out with status 1: 12 characters.
EventObject* EnterVolumeName(CallContext& ctx, EventObject* current, int* depth, int locationLine, int wording,
                             LocationRecord target, std::string* name, ResultRecord* result, int* status);

// One line of the size list.
struct FormatSizeCandidate {
  std::int32_t megabytes = 0;
  std::int32_t fit = 0;
  std::int32_t sizeCode = 0;
  std::int32_t labelKind = -2;
  std::int32_t labelNumber = 0;
  std::int64_t formattedSize = 0;
  std::int64_t mediumSize = 0;
  std::string sizeLabel;
  std::int32_t samplerIndex = 0;
  std::int32_t position = 0;
  std::int32_t bankSlots = 0;
};

// The generation image type of an image type being formatted; -1 none.
ImageType GetGenerationImageType(ImageType imageType);

ResultRecord DescribeFormatSize(CallContext& ctx, ImageType imageType, ImageType generationType, int sizeCode,
                                std::int64_t physicalSize, std::int64_t requestedSize, FormatSizeCandidate* out);

// Sizes in bytes; *size written only with status 1.
EventObject* EnterFormatSize(CallContext& ctx, EventObject* current, int* depth, const DetailTextRecord& target,
                             std::int64_t defaultSize, std::int64_t suggestedSize, std::int64_t minimum,
                             std::int64_t maximum, std::int64_t* size, int* status);

struct FormatSizeRequest {
  int automatic = 0;
  int samplerIndex = 0;
  ImageType imageType{};
  int esiLimit = 0;
  LocationRecord target{};
  std::int64_t physicalSize = 0; // 0 or less: not known
};
struct FormatSizeAnswer {
  int sizeCode = -1;
  std::int64_t size = 0;
  int bankSlots = 0;
  int reserved = 0;
  std::string sizeLabel;
  SamplerType samplerType = kSamplerNone;
  int shown = 0;
  ResultRecord result;
};
EventObject* ChooseFormatSize(CallContext& ctx, EventObject* current, int* depth, const FormatSizeRequest& request,
                              FormatSizeAnswer* answer, int* status);

} // namespace qorv
