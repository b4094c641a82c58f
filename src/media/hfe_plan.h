// Arithmetic between the two coordinate systems of an HFE image: data
// positions in the decoded sector data (track t holds its dataBytes after the
// tracks before it) and file positions (the 1024-byte header area, then each
// track's blocks). No input or output happens here.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "media/hfe_file.h"

namespace qorv {

// Kinds of ConvertHfeTrackRange: what the conversion starts from.
inline constexpr int kHfeFromFileBytes = 0;
inline constexpr int kHfeFromTracks = 1;
inline constexpr int kHfeFromDataBytes = 2;

// The other modes of ConvertHfeTrackRange, by name at the call sites.
// useTrackList:
inline constexpr int kHfeTypeParams = 0; // always the type's uniform tracks
inline constexpr int kHfeTrackList = 1;  // the track list unless the tracks are uniform
// report:
inline constexpr int kHfeReportAll = 0;      // inexact results too
inline constexpr int kHfeReportBadInput = 1; // bad start tracks and missing inputs
inline constexpr int kHfeReportNothing = 2;
// headerLevel:
inline constexpr int kHfeTracksOnly = 0;
inline constexpr int kHfeWithHeaderArea = 1;
inline constexpr int kHfeWithHeaderOffset = 2;
// bothSides:
inline constexpr int kHfeStoredSides = 0;
inline constexpr int kHfeBothSides = 1;
// roundUp:
inline constexpr int kHfeWholeTracks = 0;
inline constexpr int kHfePartialTrackCounts = 1;

// Conversion statuses.
inline constexpr std::int32_t kHfeRangeInexact = 0;
inline constexpr std::int32_t kHfeRangeExact = 1;
inline constexpr std::int32_t kHfeRangeBadStart = 2;
inline constexpr std::int32_t kHfeRangeMissing = 3;

// How ConvertHfeTrackRange counts. useTrackList 1 walks the track list
// unless the type's tracks are uniform; report 0 reports inexact results, bad
// start tracks and missing inputs, 1 only the last two, 2 nothing;
// headerLevel 1 counts the header area in the file bytes (2 also the header
// offset); bothSides 1 counts both sides of a track's blocks; roundUp 1
// counts a partial track whole.
struct HfeRangeCounting {
  int useTrackList = kHfeTypeParams;
  int report = kHfeReportAll;
  int headerLevel = kHfeTracksOnly;
  int bothSides = kHfeStoredSides;
  int roundUp = kHfeWholeTracks;
};

// Turns file bytes (kind 0), tracks (kind 1) or data bytes (kind 2) into the
// other two, counted from `startTrack`.
ResultRecord ConvertHfeTrackRange(CallContext& ctx, const HfeImageState* state, int kind,
                                  const HfeRangeCounting& counting, std::int32_t startTrack, std::int32_t* tracks,
                                  std::uint32_t* fileBytes, std::uint32_t* dataBytes, std::int32_t* status);

// Plan bases and operations.
inline constexpr std::int32_t kHfePlanAbsolute = 0;
inline constexpr std::int32_t kHfePlanRelative = 1;
inline constexpr std::int32_t kHfePlanTransfer = 0;
inline constexpr std::int32_t kHfePlanSeek = 1;

// One read, write or seek of the medium handle. Defaults equal InitHfeTransferPlan.
struct HfeTransferPlan {
  // In.
  std::int32_t base = 0;      // 1: relative to `position`; else absoluteStart..absoluteEnd
  std::int32_t operation = 0; // 0 transfer, 1 seek
  std::uint32_t absoluteStart = 0;
  std::uint32_t absoluteEnd = 0; // inclusive
  std::int32_t moveMethod = 1;   // FILE_BEGIN 0, FILE_CURRENT 1, FILE_END 2
  std::int32_t amount = 0;       // transfer count or seek distance
  std::uint32_t position = 0;    // the handle's data position
  std::uint32_t filePosition = 0;
  // Out.
  std::uint32_t fileStart = 0;  // where the range's first track begins in the file
  std::uint32_t fileEnd = 0;    // last byte of the range's last track block
  std::int32_t fileMove = 0;    // fileStart - filePosition
  std::int32_t dataMove = 0;    // start - position
  std::uint32_t fileBytes = 0;  // 0 when nothing is to be transferred
  std::uint32_t firstTrack = 0;
  std::uint32_t lastTrack = 0;
  std::uint32_t offsetInFirstTrack = 0;
  std::uint32_t endOffset = 0;
  std::uint32_t newPosition = 0;
  std::uint32_t newFilePosition = 0;
  std::uint32_t firstTrackBytes = 0;
  std::uint32_t lastTrackBytes = 0;
  std::uint32_t firstTrackDataStart = 0;
  std::uint32_t firstTrackDataEnd = 0;
  std::uint32_t lastTrackDataStart = 0;
  std::uint32_t lastTrackDataEnd = 0;
  std::uint32_t start = 0;
  std::uint32_t end = 0; // inclusive
};

void InitHfeTransferPlan(CallContext& ctx, HfeTransferPlan* plan);
// Fills the outputs of the plan from its inputs. Positions are held between 0
// and the size of a complete image file of the type; a seek from FILE_END is
// measured from the end of the image's data.
ResultRecord PlanHfeTransfer(CallContext& ctx, const HfeImageState* state, HfeTransferPlan* plan);

// The sector data an HFE file of the given size holds (a partial last track
// counts whole; 0 for a file shorter than the header area), at most that of
// the tracks of the header's list.
void GetHfeDataSize(CallContext& ctx, const HfeImageState* state, const std::uint32_t* fileSize,
                    std::uint64_t* dataSize);

// The decoded data of the whole image as its track list describes it.
std::uint32_t GetHfeImageDataBytes(CallContext& ctx, const HfeImageState* state);

// Whether a file of the given size holds every track of the header's list
// whole: a file cut short, even inside its last track, does not.
bool HoldsEveryHfeTrack(CallContext& ctx, const HfeImageState* state, std::uint32_t fileSize);

} // namespace qorv
