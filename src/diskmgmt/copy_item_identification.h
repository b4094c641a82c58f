// What a copied medium holds, told from its image in memory: the buffer
// sizes of each source image type, the data areas that hold the content,
// the check whether that content is a valid bank, Akai volume or operating
// system, the item's name and sampler type, and the image type actually
// written for it. Nothing here changes a medium: a content that fails its
// check is copied all the same and reported as invalid.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/sampler_types.h"
#include "records/location.h"
#include "screen/event_object.h"

namespace qorv {

// Fixed for the whole copy: the full medium size of the source image type,
// the length of its content area, the item noun and its article.
struct CopySourceKind {
  int fullSize = 0;
  int contentLength = 0;
  std::string itemNoun;
  std::string article;
};

// Failures of the size lookup stop the copy.
ResultRecord GetCopySourceKind(CallContext& ctx, ImageType sourceImageType, CopySourceKind& kind);

// One item read into memory, with the texts of the copy that name it.
struct CopyItemRequest {
  ImageType sourceImageType{};
  SamplerType sourceSamplerType{};
  ImageType targetImageType{};
  LocationRecord source;
  std::span<const std::uint8_t> image{};
  int density = 0; // 0 DSDD, 1 DSHD, 2 SSDD
  std::string sourceNoun;
  std::string sourceMediumWord;  // "disk" or "file"
  std::string sourceSamplerName;
  std::string targetLabelPlain;  // the target label without the sampler
  CopySourceKind kind;
  // Where content held in several areas of the image is gathered; a copy of
  // many items passes one buffer for all of them (null: the call's own).
  std::vector<std::uint8_t>* contentWork = nullptr;
};

// What identification gives for one item.
struct CopyItemIdentity {
  int contentState = 2; // 2 not read, 1 valid, 0 invalid
  std::string itemName;
  std::string nameSuffix;
  SamplerType itemSamplerType{};
  int itemVariant = 0;
  int osItem = 0;
  ImageType itemTargetImageType{};
  std::string targetShortName;
  std::string targetLabel;
  std::string targetNoun;
  std::string itemSamplerName;
  std::string contentLine;
  std::string itemNoun;
  std::string article;
};

// Across the items: the first identified sampler type and whether later
// ones differ (-1 none yet, 0 all alike, 1 mixed).
struct CopySamplerTracking {
  SamplerType firstSamplerType = kSamplerNone;
  int mixed = -1;
};

// The identity starts afresh for the item. *status 1 go on, 2 stop, 4 the
// item's description is missing; the result holds the failure.
ResultRecord IdentifyCopyItem(CallContext& ctx, const CopyItemRequest& request, CopyItemIdentity& identity,
                              CopySamplerTracking& tracking, int* status);

// The image type written for an item of the sampler type from the source
// image type, for the target image type passed.
ImageType GetCopyItemTargetType(ImageType sourceImageType, SamplerType itemSamplerType, ImageType targetImageType);

// The one image type of the screen's selected lines (-3 when none is
// selected): a line without an image type fails with unsupportedCode, a
// second image type with mixCode and mixText (both fatal).
ResultRecord GetSelectedLinesImageType(CallContext& ctx, const EventObject& screen, int unsupportedCode,
                                       int mixCode, const char* mixText, ImageType* imageType);

} // namespace qorv
