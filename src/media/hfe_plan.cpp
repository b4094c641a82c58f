#include "media/hfe_plan.h"

#include <algorithm>

#include "base/format.h"
#include "base/helpers.h"
#include "platform/files.h"

namespace qorv {

namespace {

// The end of the last track's block in the file.
std::uint32_t EndOfLastBlock(const HfeMeta& meta) {
  if (meta.trackList.empty()) return 0;
  const HfeTrackEntry& last = meta.trackList.back();
  return static_cast<std::uint32_t>(RoundUp(static_cast<std::int64_t>(last.blockOffset) * 512 + last.length, 512));
}

// Data of `n` tracks counted from `from` (kind 1).
ResultRecord DataOfTracks(CallContext& ctx, const HfeImageState* state, std::int32_t from, std::int32_t n,
                          std::uint32_t& data) {
  std::int32_t tracks = n;
  std::uint32_t file = 0;
  data = 0;
  return ConvertHfeTrackRange(ctx, state, kHfeFromTracks,
                              {.useTrackList = kHfeTrackList, .report = kHfeReportBadInput, .bothSides = kHfeBothSides},
                              from, &tracks, &file, &data, nullptr);
}

// The track that holds data position p: kind 2 with roundUp, less one unless exact.
ResultRecord TrackOfPosition(CallContext& ctx, const HfeImageState* state, std::uint32_t p, std::uint32_t& track) {
  std::int32_t tracks = 0;
  std::uint32_t file = 0;
  std::uint32_t data = p;
  std::int32_t status = kHfeRangeMissing;
  const ResultRecord r = ConvertHfeTrackRange(ctx, state, kHfeFromDataBytes,
                                              {.useTrackList = kHfeTrackList,
                                               .report = kHfeReportBadInput,
                                               .bothSides = kHfeBothSides,
                                               .roundUp = kHfePartialTrackCounts},
                                              0, &tracks, &file, &data, &status);
  if (!r.ok()) return r;
  track = static_cast<std::uint32_t>(status == kHfeRangeExact ? tracks : tracks - 1);
  return r;
}

} // namespace

ResultRecord ConvertHfeTrackRange(CallContext&, const HfeImageState* state, int kind, const HfeRangeCounting& counting,
                                  std::int32_t startTrack, std::int32_t* tracks, std::uint32_t* fileBytes,
                                  std::uint32_t* dataBytes, std::int32_t* status) {
  const int useTrackList = counting.useTrackList, report = counting.report, headerLevel = counting.headerLevel,
            roundUp = counting.roundUp;
  int bothSides = counting.bothSides;
  const HfeMeta* meta = state != nullptr ? state->meta.get() : nullptr;
  std::int64_t offset = 0;
  if (headerLevel >= kHfeWithHeaderArea && state != nullptr) {
    offset = state->params.headerSize;
    if (headerLevel >= kHfeWithHeaderOffset) offset += state->params.headerOffset;
    bothSides = kHfeBothSides;
  }
  bool missing = meta == nullptr || (useTrackList == kHfeTrackList && meta->trackList.empty());
  if (kind == kHfeFromFileBytes && (fileBytes == nullptr || *fileBytes < offset)) missing = true;
  if (kind == kHfeFromTracks && (tracks == nullptr || *tracks < 0)) missing = true;
  if (kind == kHfeFromDataBytes && dataBytes == nullptr) missing = true;
  if (kind < kHfeFromFileBytes || kind > kHfeFromDataBytes) missing = true;

  std::int32_t s = kHfeRangeInexact;
  std::int64_t outTracks = 0;
  std::int64_t outFile = 0;
  std::int64_t outData = 0;
  if (missing) {
    s = kHfeRangeMissing;
  } else {
    if (startTrack < 0 || startTrack >= meta->trackCount) s = kHfeRangeBadStart;
    const std::int64_t available = static_cast<std::int64_t>(meta->trackCount) - startTrack;
    const HfeTypeParams& p = state->params;
    auto exact = [&](bool e) {
      if (s != kHfeRangeBadStart && e) s = kHfeRangeExact;
    };
    if (useTrackList == kHfeTypeParams || p.uniformTracks == 1) {
      const std::int64_t d = bothSides == kHfeBothSides ? 2 : meta->sideCount;
      const std::int64_t block = RoundUp(static_cast<std::int64_t>(p.cellBytesPerSide) * d, 256 * d);
      const std::int64_t data = static_cast<std::int64_t>(p.dataBytesPerSide) * meta->sideCount;
      if (block > 0 && data > 0) {
        switch (kind) {
        case kHfeFromFileBytes: {
          const std::int64_t fb = *fileBytes - offset;
          outTracks = fb / block + (roundUp == kHfePartialTrackCounts && fb % block != 0 ? 1 : 0);
          outData = outTracks * data;
          outFile = fb;
          exact(fb % block == 0 && outData <= available * data);
          break;
        }
        case kHfeFromTracks:
          outTracks = *tracks;
          outData = outTracks * data;
          outFile = outTracks * block;
          exact(outTracks <= available);
          break;
        default: {
          const std::int64_t db = *dataBytes;
          outTracks = db / data + (roundUp == kHfePartialTrackCounts && db % data != 0 ? 1 : 0);
          outFile = outTracks * block;
          outData = db;
          exact(db % data == 0 && db <= available * data);
          break;
        }
        }
      }
    } else {
      const std::int64_t d = bothSides == kHfeBothSides ? 1 : 2 / std::max(1, meta->sideCount);
      auto blockOf = [&](const HfeTrackEntry& e) { return RoundUp(e.length / d, 512 / d); };
      std::int64_t t = startTrack < 0 ? 0 : startTrack;
      const std::int64_t count = meta->trackCount;
      switch (kind) {
      case kHfeFromFileBytes: {
        std::int64_t left = *fileBytes - offset;
        outFile = left;
        while (left > 0 && t < count) {
          const HfeTrackEntry& e = meta->trackList[static_cast<std::size_t>(t)];
          const std::int64_t b = blockOf(e);
          if (b > left && roundUp != kHfePartialTrackCounts) break;
          outData += e.dataBytes;
          ++outTracks;
          left -= b;
          ++t;
        }
        exact(left == 0);
        break;
      }
      case kHfeFromTracks: {
        std::int64_t n = 0;
        while (n < *tracks && t < count) {
          const HfeTrackEntry& e = meta->trackList[static_cast<std::size_t>(t)];
          outFile += blockOf(e);
          outData += e.dataBytes;
          ++n;
          ++t;
        }
        outTracks = n;
        exact(n == *tracks);
        break;
      }
      default: {
        std::int64_t left = *dataBytes;
        outData = left;
        while (left > 0 && t < count) {
          const HfeTrackEntry& e = meta->trackList[static_cast<std::size_t>(t)];
          if (e.dataBytes > left && roundUp != kHfePartialTrackCounts) break;
          outFile += blockOf(e);
          ++outTracks;
          left -= e.dataBytes;
          ++t;
        }
        exact(left == 0);
        break;
      }
      }
    }
  }

  if (status != nullptr) *status = s;
  if (s != kHfeRangeMissing) {
    if (dataBytes != nullptr) *dataBytes = static_cast<std::uint32_t>(outData);
    if (fileBytes != nullptr) *fileBytes = static_cast<std::uint32_t>(outFile + offset);
    if (tracks != nullptr) *tracks = static_cast<std::int32_t>(outTracks);
  }
  const bool tell = report == kHfeReportAll         ? s != kHfeRangeExact
                    : report == kHfeReportBadInput ? (s == kHfeRangeBadStart || s == kHfeRangeMissing)
                                                   : false;
  if (!tell) return InitResultRecord();
  if (s == kHfeRangeMissing)
    return MakeResult(2162, 'F',
                      Format(" Internal error. Missing input parameters. Reasoncode is %d/%d.", kind, useTrackList));
  const int type = state->imageType;
  const int encoding = meta->trackEncoding;
  const auto n = static_cast<int>(outTracks);
  const auto db = static_cast<int>(outData);
  const auto fb = static_cast<int>(outFile);
  if (s == kHfeRangeBadStart)
    return MakeResult(2161, 'E',
                      Format(" The input track is out of the HxC track range. Reasoncode is %d/%d/%d/%d/%d/%d",
                             type, encoding, startTrack, n, db, fb));
  return MakeResult(kHfeDataSizeMismatch,
                    Format(kHfeDataSizeMismatchText,
                           type, encoding, startTrack, n, db, fb));
}

void InitHfeTransferPlan(CallContext&, HfeTransferPlan* plan) {
  if (plan != nullptr) *plan = HfeTransferPlan{};
}

std::uint32_t GetHfeImageDataBytes(CallContext&, const HfeImageState* state) {
  if (state == nullptr || state->meta == nullptr || state->meta->trackList.empty()) return 0;
  std::int64_t total = 0;
  for (const HfeTrackEntry& e : state->meta->trackList) total += e.dataBytes;
  return static_cast<std::uint32_t>(total);
}

ResultRecord PlanHfeTransfer(CallContext& ctx, const HfeImageState* state, HfeTransferPlan* plan) {
  if (plan == nullptr || state == nullptr || state->meta == nullptr)
    return MakeResult(2117, 'F', " Internal error. No input address scheme available");
  HfeTransferPlan& p = *plan;
  const bool seek = p.operation == kHfePlanSeek;
  if (p.base == kHfePlanRelative && !seek && p.amount < 0)
    return MakeResult(2118, 'F', " Internal error. No backward file reading or writing supported");
  const HfeMeta& meta = *state->meta;
  const std::int64_t adj = seek ? 0 : 1;
  const std::int64_t limit = state->params.fileSize;
  const std::int64_t count = meta.trackCount;
  bool nothing = seek;

  std::int64_t start = 0;
  std::int64_t end = 0;
  if (p.base == kHfePlanRelative) {
    start = p.position;
    const std::int64_t amount = p.amount;
    if (p.moveMethod == static_cast<std::int32_t>(plat::FILE_BEGIN)) {
      end = amount < 0 ? 0 : amount - adj;
    } else if (p.moveMethod == static_cast<std::int32_t>(plat::FILE_END)) {
      // Measured from the end of the data, as for every other medium.
      const std::int64_t dataEnd = GetHfeImageDataBytes(ctx, state);
      end = amount > 0 ? dataEnd - adj : dataEnd + amount - adj;
      if (end < 0) end = 0;
    } else {
      end = amount < 0 && -amount > start ? 0 : start + amount - adj;
    }
    if (seek) start = end;
  } else {
    start = p.absoluteStart;
    end = seek ? start : p.absoluteEnd;
  }
  if (start > limit) {
    start = limit;
    nothing = true;
  }
  // The end of a transfer is inclusive: its last position lies below the limit.
  if (end > limit - adj) end = limit - adj;
  if (!seek && end < start) {
    end = start;
    nothing = true;
  }
  p.start = static_cast<std::uint32_t>(start);
  p.end = static_cast<std::uint32_t>(end);

  std::uint32_t t1 = 0;
  std::uint32_t t2 = 0;
  ResultRecord r = TrackOfPosition(ctx, state, p.start, t1);
  if (!r.ok()) return r;
  r = TrackOfPosition(ctx, state, p.end, t2);
  if (!r.ok()) return r;
  if (t1 >= count) nothing = true;

  p.firstTrackDataStart = p.firstTrackDataEnd = p.lastTrackDataStart = p.lastTrackDataEnd = 0;
  auto bounds = [&](std::uint32_t t, std::uint32_t& first, std::uint32_t& last) -> ResultRecord {
    first = last = 0;
    if (t > count) return InitResultRecord();
    const auto tt = static_cast<std::int32_t>(t == count ? count - 1 : t);
    std::uint32_t a = 0, b = 0;
    ResultRecord rr = DataOfTracks(ctx, state, 0, tt, a);
    if (!rr.ok()) return rr;
    rr = DataOfTracks(ctx, state, 0, tt + 1, b);
    if (!rr.ok()) return rr;
    first = a;
    last = b - 1;
    return rr;
  };
  if (t2 >= t1) {
    r = bounds(t1, p.firstTrackDataStart, p.firstTrackDataEnd);
    if (!r.ok()) return r;
    r = bounds(t2, p.lastTrackDataStart, p.lastTrackDataEnd);
    if (!r.ok()) return r;
  }

  p.firstTrackBytes = 0;
  p.lastTrackBytes = 0;
  if (!nothing) {
    if (t1 == t2) {
      p.firstTrackBytes = static_cast<std::uint32_t>(end - start + adj);
    } else {
      std::uint32_t d = 0;
      r = DataOfTracks(ctx, state, static_cast<std::int32_t>(t1), 1, d);
      if (!r.ok()) return r;
      p.firstTrackBytes = d - (p.start - p.firstTrackDataStart);
    }
    if (t2 != t1 && t2 < count) {
      p.lastTrackBytes = static_cast<std::uint32_t>(end + adj - p.lastTrackDataStart);
    } else if (t2 >= count && t1 + 1 < count) {
      // A range that runs past the data ends with the whole last track.
      std::uint32_t d = 0;
      r = DataOfTracks(ctx, state, static_cast<std::int32_t>(count - 1), 1, d);
      if (!r.ok()) return r;
      p.lastTrackBytes = d;
    }
  }

  const auto blockStart = [&](std::uint32_t t) {
    return static_cast<std::uint32_t>(meta.trackList[t].blockOffset) * 512u;
  };
  if (t1 < count) {
    p.firstTrack = t1;
    p.fileStart = blockStart(t1);
  } else {
    p.firstTrack = static_cast<std::uint32_t>(count);
    p.fileStart = EndOfLastBlock(meta);
  }
  if (seek) {
    p.lastTrack = p.firstTrack;
    p.fileEnd = p.fileStart;
  } else if (t2 < count) {
    p.lastTrack = t2;
    p.fileEnd = blockStart(t2) + static_cast<std::uint32_t>(RoundUp(static_cast<std::int64_t>(meta.trackList[t2].length), 512)) - 1;
  } else {
    // A transfer that runs past the data ends with the last track's block; the
    // end is inclusive here as everywhere.
    p.lastTrack = static_cast<std::uint32_t>(count);
    p.fileEnd = EndOfLastBlock(meta) - (nothing ? 0 : 1);
  }
  p.fileMove = static_cast<std::int32_t>(static_cast<std::int64_t>(p.fileStart) - p.filePosition);
  p.dataMove = static_cast<std::int32_t>(start - static_cast<std::int64_t>(p.position));
  p.fileBytes = nothing ? 0 : p.fileEnd - p.fileStart + 1;

  std::uint32_t d0 = 0;
  r = DataOfTracks(ctx, state, 0, static_cast<std::int32_t>(p.firstTrack), d0);
  if (!r.ok()) return r;
  p.offsetInFirstTrack = p.start > d0 ? p.start - d0 : 0;
  p.endOffset = p.end - d0;
  p.newPosition = p.end + (nothing ? 0 : 1);
  p.newFilePosition = p.fileEnd + (nothing ? 0 : 1);
  return InitResultRecord();
}

void GetHfeDataSize(CallContext& ctx, const HfeImageState* state, const std::uint32_t* fileSize,
                    std::uint64_t* dataSize) {
  if (dataSize == nullptr) return;
  *dataSize = 0;
  if (state == nullptr || state->meta == nullptr || fileSize == nullptr) return;
  // Bytes beyond the last track of the header's list hold no data.
  const std::uint64_t most = GetHfeImageDataBytes(ctx, state);
  std::int32_t tracks = 0;
  std::uint32_t file = *fileSize;
  std::uint32_t data = 0;
  std::int32_t status = kHfeRangeMissing;
  // A failure leaves the status missing and the size as it was.
  (void)ConvertHfeTrackRange(ctx, state, kHfeFromFileBytes,
                             {.useTrackList = kHfeTrackList,
                              .report = kHfeReportBadInput,
                              .headerLevel = kHfeWithHeaderArea,
                              .bothSides = kHfeBothSides,
                              .roundUp = kHfePartialTrackCounts},
                             0, &tracks, &file, &data, &status);
  if (status != kHfeRangeMissing) *dataSize = std::min<std::uint64_t>(data, most);
}

bool HoldsEveryHfeTrack(CallContext& ctx, const HfeImageState* state, std::uint32_t fileSize) {
  if (state == nullptr || state->meta == nullptr) return false;
  std::int32_t tracks = 0;
  std::uint32_t file = fileSize;
  std::uint32_t data = 0;
  std::int32_t status = kHfeRangeMissing;
  (void)ConvertHfeTrackRange(ctx, state, kHfeFromFileBytes,
                             {.useTrackList = kHfeTrackList,
                              .report = kHfeReportBadInput,
                              .headerLevel = kHfeWithHeaderArea,
                              .bothSides = kHfeBothSides,
                              .roundUp = kHfeWholeTracks},
                             0, &tracks, &file, &data, &status);
  return status != kHfeRangeMissing && data >= GetHfeImageDataBytes(ctx, state);
}

} // namespace qorv
