// The HFE path of the medium handle: the image looks like its plain
// counterpart. Reads decode whole tracks; the first write through a handle
// rewrites the whole file, later writes re-encode only the tracks they touch.
// Nothing is cached but the header state, and nothing is deferred to close.
#include "media/hfe_path.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "base/format.h"
#include "media/hfe_codec.h"
#include "media/hfe_geometry.h"
#include "media/hfe_medium.h"
#include "media/hfe_plan.h"
#include "platform/files.h"

namespace qorv {

using plat::BOOL;
using plat::DWORD;
using plat::HANDLE;

namespace {

// The code here works on position and filePosition; this copies them to the 64-bit pair, so that
// both pairs name the same place when a call returns.
void Sync64(MediumHandle& h) {
  h.position64 = h.position;
  h.filePosition64 = h.filePosition;
}

BOOL Fail(MediumHandle& h, const ResultRecord& r) {
  SetMediumFailure(h, r.code, r.severity, r.text);
  Sync64(h);
  return plat::FALSE;
}

BOOL Fail(MediumHandle& h, std::int32_t code, char severity, std::string text) {
  SetMediumFailure(h, code, severity, std::move(text));
  Sync64(h);
  return plat::FALSE;
}

// Moves the system's pointer by `move` through a plain handle: true when it
// arrives at `target`. `systemError` tells a failing call from a wrong place.
bool MovePointer(CallContext& ctx, HANDLE os, std::int32_t move, std::uint32_t target, std::uint32_t& at,
                 bool& systemError) {
  MediumHandle plain = PlainMediumHandle(ctx);
  systemError = false;
  const DWORD low = SetPlainMediumPointer(ctx, os, move, nullptr, plat::FILE_CURRENT, &plain);
  // at stays unset on a system error. On a wrong arrival it holds the real place, which the
  // callers store in the handle.
  if (low == plat::INVALID_SET_FILE_POINTER && plat::GetLastError() != 0) {
    systemError = true;
    return false;
  }
  at = low;
  return low == target;
}

// A plan of `amount` bytes from the handle's position (a transfer: FILE_CURRENT).
ResultRecord PlanFromPosition(CallContext& ctx, const HfeImageState* s, const MediumHandle& h, std::int32_t operation,
                              DWORD moveMethod, std::int32_t amount, HfeTransferPlan& plan) {
  InitHfeTransferPlan(ctx, &plan);
  plan.base = kHfePlanRelative;
  plan.operation = operation;
  plan.moveMethod = static_cast<std::int32_t>(moveMethod);
  plan.amount = amount;
  // Both positions go in because they can name different places: after a partial transfer the file
  // pointer stands behind a whole track while position is inside it.
  plan.position = h.position;
  plan.filePosition = h.filePosition;
  return PlanHfeTransfer(ctx, s, &plan);
}

// A transfer plan of the data positions first..last.
ResultRecord PlanOfRange(CallContext& ctx, const HfeImageState* s, const MediumHandle& h, std::uint32_t first,
                         std::uint32_t last, HfeTransferPlan& plan) {
  InitHfeTransferPlan(ctx, &plan);
  plan.base = kHfePlanAbsolute;
  plan.operation = kHfePlanTransfer;
  plan.absoluteStart = first;
  plan.absoluteEnd = last;
  plan.position = h.position;
  plan.filePosition = h.filePosition;
  return PlanHfeTransfer(ctx, s, &plan);
}

std::int32_t TransferAmount(std::uint32_t count) {
  // The plan's amount is signed, so a larger count is cut and not wrapped to a negative one:
  // 3000000000 becomes 2147483647.
  return static_cast<std::int32_t>(std::min<std::uint32_t>(count, std::numeric_limits<std::int32_t>::max()));
}

// Tracks that `bytes` file bytes from `firstTrack` hold; status tells whether
// they are whole track blocks.
ResultRecord TracksOfFileBytes(CallContext& ctx, const HfeImageState* s, std::uint32_t bytes, std::uint32_t firstTrack,
                               int report, std::int32_t& tracks, std::uint32_t& data, std::int32_t& status) {
  std::uint32_t file = bytes;
  data = 0;
  tracks = 0;
  return ConvertHfeTrackRange(ctx, s, kHfeFromFileBytes,
                              {.useTrackList = kHfeTrackList, .report = report, .bothSides = kHfeBothSides},
                              static_cast<std::int32_t>(firstTrack), &tracks, &file, &data, &status);
}

std::uint32_t TrackBlockSize(const HfeImageState& s) {
  // Both sides share a track's blocks, rounded up to 512 bytes: 12500 cell bytes per side give
  // 25000, which takes 49 blocks or 25088 bytes.
  return static_cast<std::uint32_t>((s.params.cellBytesPerSide * 2 + 511) / 512 * 512);
}

// Refuses a write that reaches beyond the image's data before anything is
// written: the encoder has no tracks there.
bool RefuseBeyondEnd(CallContext& ctx, MediumHandle& h, const HfeImageState& s, std::uint64_t dataSize,
                     DWORD count) {
  // Added in 64 bits, since position plus count can pass 32 bits. A write that ends exactly at
  // dataSize is allowed, and so is an empty one at any position.
  const std::uint64_t end = static_cast<std::uint64_t>(h.position) + count;
  if (count == 0 || end <= dataSize) return false;
  std::int32_t tracks = 0;
  std::uint32_t file = 0;
  std::uint32_t data = static_cast<std::uint32_t>(std::min<std::uint64_t>(end, 0xFFFFFFFFu));
  const ResultRecord r = ConvertHfeTrackRange(
      ctx, &s, kHfeFromDataBytes,
      {.useTrackList = kHfeTrackList, .bothSides = kHfeBothSides, .roundUp = kHfePartialTrackCounts}, 0, &tracks, &file,
      &data, nullptr);
  if (r.ok())
    Fail(h, kHfeDataSizeMismatchPlain.code, kHfeDataSizeMismatchPlain.severity, kHfeDataSizeMismatchPlainText);
  else
    Fail(h, r);
  return true;
}

// The input of one WriteRange call and, in reported, its answer. Nothing is owned: source and
// image must live until the call returns. With image null, the old bytes of a partly written track
// are read back from the file; otherwise they come from image.
struct WritePass {
  int pass = 1;                              // 0 whole image, 1 the caller's data
  const std::uint8_t* source = nullptr;
  std::uint32_t count = 0;
  const std::vector<std::uint8_t>* image = nullptr; // the image's data in a whole rewrite
  std::uint32_t imageSize = 0;
  std::uint32_t callerPosition = 0;
  std::uint32_t reported = 0;
};

// Writes one range of data through the handle's state (one pass).
BOOL WriteRange(CallContext& ctx, HANDLE os, MediumHandle& h, WritePass& w) {
  const HfeImageState* s = h.hfeState.get();
  HfeTransferPlan plan;
  ResultRecord r = PlanFromPosition(ctx, s, h, kHfePlanTransfer, plat::FILE_CURRENT, TransferAmount(w.count), plan);
  if (!r.ok()) return Fail(h, r);
  if (plan.fileBytes == 0) return plat::TRUE;

  const std::uint32_t firstSize = plan.firstTrackDataEnd - plan.firstTrackDataStart + 1;
  const std::uint32_t lastSize = plan.lastTrackDataEnd - plan.lastTrackDataStart + 1;
  // A byte count of 0 means that the plan has nothing for that track, so it needs no merge. In a
  // track of 10240 bytes a write of 512 is partial and one of 10240 is not.
  const bool firstPartial = plan.firstTrackBytes != 0 && plan.firstTrackBytes != firstSize;
  const bool lastPartial = plan.lastTrackBytes != 0 && plan.lastTrackBytes != lastSize;
  std::vector<std::uint8_t> merge;
  const std::uint8_t* bytes = w.source;
  std::uint32_t length = w.count;
  if (firstPartial || lastPartial) {
    length = plan.lastTrackDataEnd - plan.firstTrackDataStart + 1;
    merge.assign(length, 0);
    for (int edge = 0; edge < 2; ++edge) {
      if ((edge == 0 && !firstPartial) || (edge == 1 && !lastPartial)) continue;
      const std::uint32_t trackStart = edge == 0 ? plan.firstTrackDataStart : plan.lastTrackDataStart;
      const std::uint32_t trackEnd = edge == 0 ? plan.firstTrackDataEnd : plan.lastTrackDataEnd;
      const std::uint32_t size = trackEnd - trackStart + 1;
      std::uint8_t* at = merge.data() + (trackStart - plan.firstTrackDataStart);
      if (w.image != nullptr) {
        if (static_cast<std::uint64_t>(trackEnd) >= w.imageSize)
          return Fail(h, 2150, 'F',
                      Format(" Internal error. Track data address is out of range. Reasoncode is %d/%d/%d/%d. QORV "
                             "can not continue",
                             edge, trackStart, trackEnd, w.imageSize));
        std::memcpy(at, w.image->data() + trackStart, size);
        continue;
      }
      // Read the track's present data back through the handle.
      HfeTransferPlan where;
      // Planned afresh for each edge, because reading the first track back has moved the handle.
      r = PlanOfRange(ctx, s, h, trackStart, trackEnd, where);
      if (!r.ok()) return Fail(h, r);
      if (where.dataMove != 0) {
        std::int64_t moved = 0;
        if (!SeekHfeMedium(ctx, os, where.dataMove, &moved, plat::FILE_CURRENT, h)) {
          const std::string text = h.lastResult.text;
          return Fail(h, 2151, 'E',
                      Format(" Moving file pointer failed. Reasoncode is %u.%s", SplitAppErrorValue(plat::GetLastError()),
                             text.c_str()));
        }
      }
      DWORD got = 0;
      if (!ReadHfeMedium(ctx, os, at, size, &got, h)) {
        const std::string text = h.lastResult.text;
        return Fail(h, kHfeTrackReadFailed.code, kHfeTrackReadFailed.severity,
                    Format(kHfeTrackReadFailedText, edge,
                           SplitAppErrorValue(plat::GetLastError()), text.c_str()));
      }
      // A short read would leave zeros of merge in the track and write them over the old data.
      if (got != size)
        return Fail(h, kHfeTrackReadShort.code, kHfeTrackReadShort.severity,
                    Format(kHfeTrackReadShortText, edge, got, size));
    }
    // Laid over last, or the old data would overwrite the caller's. For 512 bytes at offset 1024
    // of a 10240-byte track, bytes 0 to 1023 and 1536 to 10239 keep the old content.
    std::memcpy(merge.data() + plan.offsetInFirstTrack, w.source, w.count);
    bytes = merge.data();
  }

  HfeTransferPlan blocks;
  // The first plan no longer fits: reading back may have moved the pointer, and the range now
  // covers whole tracks. This one gives the move to the first block and the size of the encoded
  // data.
  r = PlanOfRange(ctx, s, h, plan.firstTrackDataStart, plan.lastTrackDataEnd, blocks);
  if (!r.ok()) return Fail(h, r);
  if (blocks.fileMove != 0) {
    std::uint32_t at = 0;
    bool systemError = false;
    if (!MovePointer(ctx, os, blocks.fileMove, blocks.fileStart, at, systemError)) {
      if (systemError) {
        SetResult(h.lastResult, kHfeTrackSeekFailed);
        Sync64(h);
        return plat::FALSE;
      }
      h.filePosition = at;
      return Fail(h, kHfeTrackSeekFailed.code, kHfeTrackSeekFailed.severity, kHfeTrackSeekFailedText);
    }
    h.filePosition = at;
  }
  // The pointer now stands at the first track's blocks, so position must name that track's first
  // byte too, even if encoding or writing fails.
  h.position = plan.firstTrackDataStart;

  std::vector<std::uint8_t> encoded(blocks.fileBytes);
  std::uint32_t produced = 0;
  std::uint32_t consumed = 0;
  std::int32_t reason = 0;
  r = EncodeHfeTrackRange(ctx, s, bytes, length, blocks.firstTrack, encoded.data(),
                          static_cast<std::uint32_t>(encoded.size()), &produced, &consumed, &reason);
  if (!r.ok()) return Fail(h, r);
  // In the whole rewrite the encoder must take the full image; bytes left over would be lost
  // without notice.
  if (w.pass == 0 && consumed != w.count)
    return Fail(h, kHfeInitFailed.code, kHfeInitFailed.severity, Format(kHfeInitFailedText, produced, w.count));
  DWORD written = 0;
  if (produced > 0) {
    const BOOL ok = plat::WriteFile(os, encoded.data(), produced, &written, nullptr);
    // The pointer moved by what was written, even when the call failed.
    h.filePosition += written;
    if (!ok) {
      Sync64(h);
      return plat::FALSE;
    }
  }
  std::int32_t tracks = 0;
  std::uint32_t dataWritten = 0;
  std::int32_t status = kHfeRangeMissing;
  r = TracksOfFileBytes(ctx, s, written, blocks.firstTrack, kHfeReportBadInput, tracks, dataWritten, status);
  if (!r.ok()) return Fail(h, r);
  // A write that stopped inside a track gives no exact position in the data, so it is a failure
  // even though WriteFile reported success.
  if (status != kHfeRangeExact)
    return Fail(h, 2159, 'E',
                Format(" The size of the data written to the HxC file is incompatible with the HxC track size. "
                       "Reasoncode is %d/%d/%d",
                       written, dataWritten, blocks.firstTrack));
  // The whole rewrite must reach every track: an image cut short at a track
  // boundary would otherwise pass for a complete one.
  if (w.pass == 0 && dataWritten != w.count)
    return Fail(h, kHfeInitFailed.code, kHfeInitFailed.severity, Format(kHfeInitFailedText, written, w.count));
  h.position = plan.firstTrackDataStart + dataWritten;
  w.reported = std::min(dataWritten, w.count);
  // Widening makes dataWritten larger than the caller's count. With 512 bytes written at position
  // 1024 of a 10240-byte track, dataWritten is 10240, but 512 is reported and position becomes
  // 1536. filePosition stays behind the track.
  if (w.pass == 1 && dataWritten > w.count) {
    w.reported = w.count;
    h.position = w.callerPosition + w.count;
  }
  Sync64(h);
  return plat::TRUE;
}

} // namespace

BOOL SeekHfeMedium(CallContext& ctx, HANDLE osHandle, std::int64_t distance, std::int64_t* newPosition,
                   DWORD moveMethod, MediumHandle& h) {
  const MediumHandle before = h;
  const std::int32_t loaded = LoadHfeImageHeader(ctx, osHandle, &h);
  if (loaded == kHfeFileEmpty && distance == 0 && moveMethod == plat::FILE_BEGIN) {
    // A new, empty image may be put at its start before it is written.
    h = before;
    if (newPosition != nullptr) *newPosition = 0;
    plat::SetLastError(0);
    return plat::TRUE;
  }
  if (loaded != kHfeLoaded) return plat::FALSE;
  // Distances past what an image can hold are held at its edges.
  const auto amount = static_cast<std::int32_t>(std::clamp<std::int64_t>(
      distance, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
  HfeTransferPlan plan;
  // The plan turns a distance in data bytes into a relative move in file bytes, which is why the
  // call below uses FILE_CURRENT whatever moveMethod was given.
  const ResultRecord r = PlanFromPosition(ctx, h.hfeState.get(), h, kHfePlanSeek, moveMethod, amount, plan);
  if (!r.ok()) return Fail(h, r);
  plat::LargeInteger delta, moved;
  delta.QuadPart = plan.fileMove;
  if (!plat::SetFilePointerEx(osHandle, delta, &moved, plat::FILE_CURRENT)) return plat::FALSE;
  // Stored before the check, so the handle knows the real place even when it is the wrong one;
  // position changes after the check.
  h.filePosition = static_cast<std::uint32_t>(moved.QuadPart);
  if (static_cast<std::uint64_t>(moved.QuadPart) != plan.fileStart) return Fail(h, 2213, 'E', " Moving file pointer failed");
  h.position = plan.newPosition;
  Sync64(h);
  if (newPosition != nullptr) *newPosition = h.position;
  return plat::TRUE;
}

// Reads the whole track blocks that the range touches, decodes them and copies out the caller's
// part. position moves by the bytes copied, while filePosition moves by the file bytes read.
BOOL ReadHfeMedium(CallContext& ctx, HANDLE osHandle, void* buffer, DWORD count, DWORD* bytesRead, MediumHandle& h) {
  if (bytesRead != nullptr) *bytesRead = 0;
  if (buffer == nullptr && count > 0) return plat::FailWith(plat::ERROR_INVALID_PARAMETER);
  if (LoadHfeImageHeader(ctx, osHandle, &h) != kHfeLoaded) return plat::FALSE;
  HfeImageState* s = h.hfeState.get();
  ClearHfeDecodeStatus(ctx, s);
  HfeTransferPlan plan;
  ResultRecord r = PlanFromPosition(ctx, s, h, kHfePlanTransfer, plat::FILE_CURRENT, TransferAmount(count), plan);
  if (!r.ok()) return Fail(h, r);
  if (plan.fileBytes == 0) return plat::TRUE;
  if (plan.fileMove != 0) {
    std::uint32_t at = 0;
    bool systemError = false;
    if (!MovePointer(ctx, osHandle, plan.fileMove, plan.fileStart, at, systemError)) {
      if (systemError) {
        SetResult(h.lastResult, kHfeSeekFailed);
        return plat::FALSE;
      }
      h.filePosition = at;
      return Fail(h, kHfeSeekFailed.code, kHfeSeekFailed.severity, kHfeSeekFailedText);
    }
    h.filePosition = at;
  }
  // Only the bytes read are decoded: the room is not cleared first.
  HfeImageState::DecodeBuffers& room = s->buffers;
  // The room is kept in the state for later reads and replaced when a read needs more.
  if (room.blockRoom < plan.fileBytes) {
    room.blocks = std::make_unique_for_overwrite<std::uint8_t[]>(plan.fileBytes);
    room.blockRoom = plan.fileBytes;
  }
  std::uint8_t* const tracks = room.blocks.get();
  DWORD got = 0;
  const BOOL ok = plat::ReadFile(osHandle, tracks, plan.fileBytes, &got, nullptr);
  h.filePosition += got; // the pointer moved by what was read, even on failure
  if (!ok) {
    Sync64(h);
    return plat::FALSE;
  }
  std::int32_t planned = 0, readTracks = 0, status = kHfeRangeMissing;
  std::uint32_t data = 0;
  // A range that does not end on a track block runs past the image's data.
  r = TracksOfFileBytes(ctx, s, plan.fileBytes, plan.firstTrack, kHfeReportAll, planned, data, status);
  if (!r.ok()) return Fail(h, r);
  // Converted a second time from the bytes that came in: comparing readTracks with planned shows
  // whether the file ended early.
  r = TracksOfFileBytes(ctx, s, got, plan.firstTrack, kHfeReportBadInput, readTracks, data, status);
  if (!r.ok()) return Fail(h, r);
  if (status != kHfeRangeExact)
    return Fail(h, 2121, 'E', Format(" HxC track size problem. Reasoncode is %d/%d", got, TrackBlockSize(*s)));
  if (readTracks == 0) {
    Sync64(h);
    return plat::TRUE; // the file ends before the range: nothing to deliver
  }
  // The bytes the tracks read hold for the caller: a file cut short at a
  // track boundary still delivers every whole track it has.
  std::uint32_t available = plan.firstTrackBytes;
  // Reading 30000 bytes at offset 1024 of 10240-byte tracks plans 4 tracks: 9216 bytes from the
  // first, 304 from the last and twice 10240 from the middle.
  if (readTracks == planned) {
    available += plan.lastTrackBytes;
    if (readTracks > 2) {
      std::int32_t middle = readTracks - 2;
      std::uint32_t file = 0, mid = 0;
      r = ConvertHfeTrackRange(
          ctx, s, kHfeFromTracks,
          {.useTrackList = kHfeTrackList, .report = kHfeReportBadInput, .bothSides = kHfeBothSides},
          static_cast<std::int32_t>(plan.firstTrack) + 1, &middle, &file, &mid, nullptr);
      if (!r.ok()) return Fail(h, r);
      available += mid;
    }
  } else if (readTracks > 1) {
    // The file ended early, so the tracks behind the first count as whole ones. If 3 of those 4
    // tracks were read, 9216 plus 20480 gives 29696 bytes.
    std::int32_t after = readTracks - 1;
    std::uint32_t file = 0, more = 0;
    r = ConvertHfeTrackRange(ctx, s, kHfeFromTracks,
                             {.useTrackList = kHfeTrackList, .report = kHfeReportBadInput, .bothSides = kHfeBothSides},
                             static_cast<std::int32_t>(plan.firstTrack) + 1, &after, &file, &more, nullptr);
    if (!r.ok()) return Fail(h, r);
    available += more;
  }
  available = std::min<std::uint32_t>(available, count);
  const std::uint32_t oldPosition = h.position;
  // Clears the caller's full count, so bytes that are not delivered read as 0. Returns before this
  // point leave the buffer untouched.
  std::memset(buffer, 0, count);
  std::uint32_t copied = 0;
  std::int32_t reason = 0;
  r = DecodeHfeTrack(ctx, s, tracks, got, plan.firstTrack, plan.offsetInFirstTrack, available,
                     static_cast<std::uint8_t*>(buffer), &copied, &reason);
  if (!r.ok()) return Fail(h, r);
  h.position = oldPosition + copied;
  if (bytesRead != nullptr) *bytesRead = copied;
  Sync64(h);
  return plat::TRUE;
}

BOOL GetHfeMediumSize(CallContext& ctx, HANDLE osHandle, std::int64_t* size, MediumHandle& h) {
  if (size != nullptr) *size = 0;
  if (LoadHfeImageHeader(ctx, osHandle, &h) != kHfeLoaded) return plat::FALSE;
  plat::LargeInteger fileSize;
  if (!plat::GetFileSizeEx(osHandle, &fileSize)) return plat::FALSE;
  // The size goes on as a 32-bit number, so 4294967296 bytes and more are refused and not cut.
  if (fileSize.QuadPart >= (std::int64_t{1} << 32))
    return Fail(h, 2116, 'E', Format(" Image is too large. Reasoncode is %d", 1));
  const auto bytes = static_cast<std::uint32_t>(fileSize.QuadPart);
  std::uint64_t data = 0;
  GetHfeDataSize(ctx, h.hfeState.get(), &bytes, &data);
  if (size != nullptr) *size = static_cast<std::int64_t>(data);
  return plat::TRUE;
}

// With a state attached, the tracks touched are re-encoded in place. Without one, an existing
// image is read and checked, then the header and the full image are written (pass 0), and the
// caller's data goes over it (pass 1). Type, variant and size are checked before the first byte is
// written, so a write refused by them leaves the file as it was.
BOOL WriteHfeMedium(CallContext& ctx, HANDLE osHandle, const void* buffer, DWORD count, DWORD* bytesWritten,
                    MediumHandle& h) {
  if (bytesWritten != nullptr) *bytesWritten = 0;
  if (buffer == nullptr && count > 0) return plat::FailWith(plat::ERROR_INVALID_PARAMETER);
  ClearHfeDecodeStatus(ctx, h.hfeState.get());
  const std::int32_t callerVariant = h.hfeVariant;
  // GetFixedImageSize takes an Akai variant other than 0 as high density, so -1 has to become a
  // real variant first.
  if (h.hfeVariant == -1) h.hfeVariant = GetHfeVariant(ctx, h.imageType, -1, nullptr);
  // Taken before the header load and the rewrite move the handle; pass 1 returns to these
  // positions.
  const MediumHandle snapshot = h;
  WritePass pass1;
  pass1.source = static_cast<const std::uint8_t*>(buffer);
  pass1.count = count;
  pass1.callerPosition = h.position;

  // The state decides, not an earlier write: a read, seek or size call on this handle may have
  // loaded it.
  if (h.hfeState != nullptr) {
    if (RefuseBeyondEnd(ctx, h, *h.hfeState, GetHfeImageDataBytes(ctx, h.hfeState.get()), count)) return plat::FALSE;
    if (!WriteRange(ctx, osHandle, h, pass1)) return plat::FALSE;
    if (bytesWritten != nullptr) *bytesWritten = pass1.reported;
    return plat::TRUE;
  }

  // The first write rewrites the whole image. An existing image is kept,
  // whether the file was opened for update or with open-always.
  bool update = h.updateMode == 1;
  // Without updateMode a file that has bytes still counts as existing. If its size can't be read,
  // it counts as new.
  if (!update) {
    plat::LargeInteger present;
    update = plat::GetFileSizeEx(osHandle, &present) && present.QuadPart > 0;
  }
  if (update) {
    if (LoadHfeImageHeader(ctx, osHandle, &h) != kHfeLoaded) return plat::FALSE;
    // A handle that does not know its variant takes the existing image's.
    if (callerVariant != -1) h.hfeVariant = callerVariant;
  }
  std::unique_ptr<HfeImageState> fresh = NewHfeImageState(ctx, kHfeWithMeta, h.imageType, h.hfeVariant, -1);
  if (update) {
    const std::int32_t same = CompareHfeImageStates(ctx, h.hfeState.get(), fresh.get());
    // 4 is the wanted answer: same type and variant, with revision 0 in the loaded image and 1 in
    // the new state. The other codes, a missing state included, stop the write.
    if (same != 4)
      return Fail(h, 2134, 'E',
                  Format(" Type of existing file is not compatible with the file type to be written. Reasoncode is %d",
                         same));
  }
  std::int32_t fixed = 0, noFixed = 0;
  ResultRecord r = GetFixedImageSize(ctx, h.imageType, h.hfeVariant, 1, &fixed, &noFixed);
  if (!r.ok()) return Fail(h, r);
  if (RefuseBeyondEnd(ctx, h, *fresh, static_cast<std::uint64_t>(fixed), count)) return plat::FALSE;
  // Data for the whole image is encoded and written once, as it comes.
  const bool whole = snapshot.position == 0 && count == static_cast<DWORD>(fixed);
  // Zeros stand for the bytes of a new image that the caller has not written. An update needs the
  // room even for a full write, because the old image must be read completely to be accepted.
  std::vector<std::uint8_t> image(whole && !update ? 0 : static_cast<std::size_t>(fixed), 0);
  if (update) {
    DWORD got = 0;
    if (!ReadHfeMedium(ctx, osHandle, image.data(), static_cast<DWORD>(fixed), &got, h)) return plat::FALSE;
    if (got != static_cast<DWORD>(fixed))
      return Fail(h, 2135, 'E',
                  Format(" Size of existing file is not compatible with the file type to be written. Reasoncode is "
                         "%d/%d",
                         got, fixed));
  }
  // What decoding the existing image met stays with the image.
  const std::int32_t decodeStatus = PeekHfeDecodeStatus(ctx, h.hfeState.get());
  // Replaced after the old image has been read and before InitializeHfeFile, which takes the
  // header from the handle's state.
  h.hfeState = CopyHfeImageState(ctx, fresh.get());
  h.hfeState->decodeStatus = decodeStatus;
  if (InitializeHfeFile(ctx, osHandle, &h) != kHfeLoaded) return plat::FALSE;
  WritePass pass0;
  pass0.pass = 0;
  pass0.source = whole ? pass1.source : image.data();
  pass0.count = static_cast<std::uint32_t>(fixed);
  if (!WriteRange(ctx, osHandle, h, pass0)) return plat::FALSE;
  if (whole) {
    // Where the caller's pass would have left the handle: after the image.
    if (bytesWritten != nullptr) *bytesWritten = pass0.reported;
    return plat::TRUE;
  }
  {
    // Pass 0 left the pointer behind the last track. It goes back to the caller's place in file
    // bytes, so that it matches the restored filePosition from which pass 1 plans its moves.
    MediumHandle plain = PlainMediumHandle(ctx);
    const DWORD low =
        SetPlainMediumPointer(ctx, osHandle, static_cast<plat::LONG>(snapshot.filePosition), nullptr, plat::FILE_BEGIN, &plain);
    if (low == plat::INVALID_SET_FILE_POINTER && plat::GetLastError() != 0) {
      SetResult(h.lastResult, kHfeWriteSeekFailed);
      return plat::FALSE;
    }
    if (low != snapshot.filePosition) return Fail(h, kHfeWriteSeekFailed.code, kHfeWriteSeekFailed.severity, kHfeWriteSeekFailedText);
  }
  h.position = snapshot.position;
  h.filePosition = snapshot.filePosition;
  Sync64(h);
  // Partly written tracks of pass 1 are filled from the image in memory, without reading back what
  // pass 0 wrote. Writing 512 bytes at position 0 of a new 819200-byte image encodes 819200 zeros
  // first, then the first track again with the 512 bytes, and reports 512.
  pass1.image = &image;
  pass1.imageSize = static_cast<std::uint32_t>(fixed);
  if (!WriteRange(ctx, osHandle, h, pass1)) return plat::FALSE;
  if (bytesWritten != nullptr) *bytesWritten = pass1.reported;
  return plat::TRUE;
}

// Without a state the next read, seek or size call loads the header again, and a next write takes
// the path of the whole rewrite.
void FreeHfeImageState(CallContext&, MediumHandle& handle) { handle.hfeState.reset(); }

} // namespace qorv
