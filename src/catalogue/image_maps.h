// Small lookups on image types: sibling types of other sampler models, disks
// and their images, the order of the preference screens, the overview
// screens that list a type and the other way round, related overview
// screens, list kinds, the operating-system file type of a sampler, image
// sub types and work-buffer sizes. None keeps state.
#pragma once

#include <array>
#include <string_view>

#include "base/call_context.h"
#include "catalogue/image_types.h"
#include "base/result_record.h"

namespace qorv {

// The type of the same data for another sampler model. Mode 0: `key` is a
// sampler type (-2: the first other member of the group). Mode 1: `key` is an
// index, 0..otherCount-1 the other members in group order, otherCount the
// type itself, -2 the first other member. Anything else answers -2, found 0.
ImageType GetAffiliatedImageType(CallContext& ctx, int mode, ImageType imageType, int key, int* otherCount = nullptr,
                           int* found = nullptr);

// What GetCounterpartImageType answers for a type that has no counterpart.
inline constexpr ImageType kNoCounterpartImageType{-1};

// The disk of an image or the image of a disk; samplerVariant 1 picks the
// Emax II, hxcFlag 1 the HxC image. kNoCounterpartImageType when there is none.
ImageType GetCounterpartImageType(CallContext& ctx, ImageType imageType, int samplerVariant, int hxcFlag);

using ImageTypeSlots = std::array<int, kImageTypeCount>;

// The order of the image types on the per-image-type preference screens (-2
// in unused slots); with kinds also given, their object kinds and, with
// groups, their groups (-1 for the unused slots).
ResultRecord GetImageTypeOrder(CallContext& ctx, ImageTypeSlots* order, ImageTypeSlots* groups,
                               ImageTypeSlots* kinds);

// The overview screen (event type) that lists the type in a view 0..5, or -2.
int GetImageTypeScreen(CallContext& ctx, ImageType imageType, int view);
// The image type that an overview screen lists, or -2.
ImageType GetScreenImageType(CallContext& ctx, int eventType);

// The index-th screen related to an overview screen (-1 counts as 0; 999999
// the flagged one); *screen -2 and count 0 when there is none. Returns the
// count of related screens.
int GetRelatedOverviewScreen(CallContext& ctx, int index, SamplerType samplerType, int* screen, int* flag, int eventType);

// The screen of the same kind of item in the other place (a volume's list and
// the computer's): 3/23, 6/9, 7/10, 11/12, 21/22 both ways with flag 0; 4 to
// 2 and 17 to 27 with flag 1. Returns the count (0 with *screen -2 when there
// is none). Only index -1 or 0 answers.
int GetCounterpartEventType(CallContext& ctx, int index, SamplerType samplerType, int* screen, int* flag, int eventType);

// The index-th image type a list kind stands for; index -1 answers the count.
ImageType GetListKindImageType(CallContext& ctx, int listKind, int index);

// The operating-system file type of a sampler type; -2 with found 0.
ImageType GetSamplerOsImageType(CallContext& ctx, SamplerType samplerType, int* found);

// Maps an image sub type (only the Emulator I's are remapped). Fails with
// 1499 and mapped -1.
ResultRecord MapImageSubType(CallContext& ctx, int emu1Flag, SamplerType samplerType, int subType, int& mapped);

// 32768 when the screen or sampler needs a work buffer, else 0.
int GetExtraBufferSize(CallContext& ctx, int bySampler, int mode, SamplerType samplerType, ImageType imageType, int eventType);

// 1 for the generic partitioned types 49 and 50.
int IsImageType49Or50(CallContext& ctx, ImageType imageType, int ignored);

} // namespace qorv
