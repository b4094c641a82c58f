/*
 * Moves the header area of an HFE image between the file and a medium handle. Loading attaches an
 * image state to the handle and puts the file pointer at the first track; initializing goes the
 * other way and writes the header from a state already attached. The file is reached through a
 * separate plain handle, whose positions and error text are then copied into the caller's handle.
 * Comparing and copying states serve the write path, which checks an existing image before
 * replacing it.
 */
#include "media/hfe_medium.h"

#include "base/format.h"
#include "platform/files.h"

namespace qorv {

MediumHandle PlainMediumHandle(CallContext& ctx) {
  MediumHandle plain;
  InitMediumHandle(ctx, &plain);
  plain.imageType = kImageTypeNone;
  return plain;
}

std::int32_t LoadHfeImageHeader(CallContext& ctx, plat::HANDLE osHandle, MediumHandle* handle) {
  if (handle == nullptr) return kHfeLoadFailed;
  // An attached state ends the call without touching the file, so the read, seek and size calls
  // can begin with this function each time.
  if (handle->hfeState != nullptr) return kHfeLoaded;
  std::shared_ptr<HfeImageState> state = NewHfeImageState(ctx, kHfeWithoutMeta, handle->imageType, -1, -1);
  handle->hfeState = state;
  MediumHandle plain = PlainMediumHandle(ctx);
  const ResultRecord r =
      ReadHfeImage(ctx, kHfeThroughHandle, kHfeVariantFromHeader, handle->imageType, nullptr, osHandle, &plain,
                   nullptr, 0, state.get());
  if (!r.ok()) {
    SetMediumFailure(*handle, r.code, r.severity, r.text);
    handle->hfeState.reset();
    return kHfeLoadFailed;
  }
  std::int32_t result = kHfeLoaded;
  std::uint32_t firstTrack = 0;
  ResultRecord failure;
  if (state->geometryStatus == 1) {
    handle->hfeVariant = state->variant;
    // A first track in block 2 starts at byte 1024. When the header is not usable, firstTrack
    // stays 0 and the pointer goes back to the file's start.
    if (state->meta != nullptr && !state->meta->trackList.empty())
      firstTrack = static_cast<std::uint32_t>(state->meta->trackList[0].blockOffset) * 512u;
  } else if (state->geometryReason == kHfeReasonEmptyFile) {
    result = kHfeFileEmpty;
    failure = MakeResult(2136, 'E', " File header could not be read because file is empty");
  } else {
    result = kHfeLoadFailed;
    failure = MakeResult(2114, 'E', Format(" Incompatible file header. Reasoncode is %d", state->geometryReason));
  }
  if (plain.filePosition != 0) {
    // INVALID_SET_FILE_POINTER can also be the low half of a real position, so the last error
    // decides whether the call failed.
    if (SetPlainMediumPointer(ctx, osHandle, static_cast<plat::LONG>(firstTrack), nullptr, plat::FILE_BEGIN, &plain) ==
            plat::INVALID_SET_FILE_POINTER &&
        plat::GetLastError() != 0) {
      // The system's own error stands.
      SetResult(handle->lastResult, 2115, 'E',
                Format(" Problem initializing file.%s", plain.lastResult.text.c_str()));
      handle->hfeState.reset();
      return kHfeLoadFailed;
    }
    // position counts decoded data bytes and filePosition counts file bytes, so 0 and 1024 can
    // name the same place.
    handle->position = 0;
    handle->filePosition = plain.filePosition;
    handle->position64 = 0;
    handle->filePosition64 = plain.filePosition;
  }
  if (result != kHfeLoaded) {
    SetMediumFailure(*handle, failure.code, failure.severity, failure.text);
    handle->hfeState.reset();
  }
  return result;
}

std::int32_t InitializeHfeFile(CallContext& ctx, plat::HANDLE osHandle, MediumHandle* handle) {
  if (handle == nullptr || handle->hfeState == nullptr || handle->hfeState->geometryStatus != 1)
    return kHfeNoUsableState;
  const HfeImageState& state = *handle->hfeState;
  MediumHandle plain = PlainMediumHandle(ctx);
  if (state.isHfe == 1) {
    if (SetPlainMediumPointer(ctx, osHandle, 0, nullptr, plat::FILE_BEGIN, &plain) == plat::INVALID_SET_FILE_POINTER &&
        plat::GetLastError() != 0) {
      SetResult(handle->lastResult, 2137, 'E',
                Format(" Problem initializing file.%s", plain.lastResult.text.c_str()));
      return kHfeLoadFailed;
    }
    handle->position = 0;
    handle->filePosition = plain.filePosition;
  }
  const ResultRecord r = WriteHfeImage(ctx, kHfeThroughHandle, /*layoutFlag=*/1, nullptr, osHandle, &plain, &state);
  // Taken right after the write, before other calls can change the system's last error.
  const unsigned osReason = plat::LastErrorReason();
  // The positions are copied before the result is tested, so the handle follows the pointer after
  // a failed write too.
  handle->position = 0;
  handle->filePosition = plain.filePosition;
  handle->position64 = 0;
  handle->filePosition64 = plain.filePosition;
  if (!r.ok()) {
    // The caller's message already says that writing the file failed and
    // carries this code: the handle adds only which part and the system's reason.
    const bool transfer = r.code == 2141 || r.code == 2144 || r.code == 2145;
    SetMediumFailure(*handle, r.code, r.severity,
                     transfer ? Format(" The HxC header could not be written (reasoncode %u).", osReason) : r.text);
    return kHfeLoadFailed;
  }
  return kHfeLoaded;
}

std::int32_t CompareHfeImageStates(CallContext& ctx, const HfeImageState* existing, const HfeImageState* fresh) {
  if (existing == nullptr || fresh == nullptr) return 0;
  if (existing->imageType != fresh->imageType) return 2;
  if (existing->variant != fresh->variant) return 3;
  // The order of the tests carries meaning: 4 tells that type and variant are already equal, and
  // WriteHfeMedium accepts an existing image on that answer alone.
  if (existing->revision != fresh->revision) return 4;
  if (existing->isHfe != fresh->isHfe) return 5;
  return 100 + CompareHfeMeta(ctx, existing->meta.get(), fresh->meta.get());
}

std::unique_ptr<HfeMeta> CopyHfeMeta(CallContext&, const HfeMeta* meta) {
  if (meta == nullptr) return nullptr;
  return std::make_unique<HfeMeta>(*meta);
}

std::unique_ptr<HfeImageState> CopyHfeImageState(CallContext& ctx, const HfeImageState* state) {
  if (state == nullptr) return nullptr;
  // The decode buffers are left out: the copy starts without room, and ReadHfeMedium allocates it
  // when needed.
  auto copy = std::make_unique<HfeImageState>();
  copy->imageType = state->imageType;
  copy->variant = state->variant;
  copy->revision = state->revision;
  copy->isHfe = state->isHfe;
  copy->geometryStatus = state->geometryStatus;
  copy->geometryReason = state->geometryReason;
  copy->params = state->params;
  copy->meta = CopyHfeMeta(ctx, state->meta.get());
  copy->decodeStatus = state->decodeStatus;
  return copy;
}

} // namespace qorv
