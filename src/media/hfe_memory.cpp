/*
 * Lets the medium handle's normal calls run on bytes in memory. MemoryFile is registered with the
 * platform as the object behind a handle, so size, read, write and close calls reach it as they
 * would a file. Decoding opens the bytes read-only, asks the size, reads once and closes; encoding
 * opens an emptied vector, writes once and closes. MemoryFile holds the file position, while the
 * MediumHandle beside it holds the image type, the variant and the last failure.
 */
#include "media/hfe_memory.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "base/format.h"
#include "media/hfe_codec.h"
#include "platform/files.h"

namespace qorv {

using plat::BOOL;
using plat::DWORD;
using plat::LONGLONG;

namespace {

// A file whose bytes are in memory: the platform hands it every read, write,
// seek and size of its handle.
class MemoryFile : public plat::DeviceHandleObject {
public:
  MemoryFile(std::span<const std::uint8_t> fixed, std::vector<std::uint8_t>* growable)
      : fixed_(fixed), growable_(growable) {}

  BOOL Read(void* buffer, DWORD count, DWORD* done) override {
    const std::span<const std::uint8_t> bytes = Bytes();
    // After a seek past the end nothing is left: at position 200 of 100 bytes the read succeeds
    // with 0 bytes, as at a file's end.
    const std::uint64_t left = position_ < bytes.size() ? bytes.size() - position_ : 0;
    const auto n = static_cast<DWORD>(std::min<std::uint64_t>(count, left));
    if (n > 0) std::memcpy(buffer, bytes.data() + position_, n);
    position_ += n;
    if (done != nullptr) *done = n;
    return plat::TRUE;
  }

  BOOL Write(const void* buffer, DWORD count, DWORD* done) override {
    if (done != nullptr) *done = 0;
    if (growable_ == nullptr) return plat::FailWith(plat::ERROR_ACCESS_DENIED);
    // Beyond what a 32-bit file size holds the medium is full.
    if (position_ + count > 0xFFFFFFFFull) return plat::FailWith(plat::ERROR_DISK_FULL);
    // A write past the end fills the gap with zeros: 10 bytes at position 200 of a 100-byte vector
    // make it 210 long, with 100 to 199 zero. A write inside the vector keeps its length.
    if (position_ + count > growable_->size()) growable_->resize(static_cast<std::size_t>(position_ + count), 0);
    if (count > 0) std::memcpy(growable_->data() + position_, buffer, count);
    position_ += count;
    if (done != nullptr) *done = count;
    return plat::TRUE;
  }

  BOOL Seek(LONGLONG distance, DWORD method, LONGLONG* newPosition) override {
    LONGLONG base = 0;
    if (method == plat::FILE_CURRENT)
      base = static_cast<LONGLONG>(position_);
    else if (method == plat::FILE_END)
      base = static_cast<LONGLONG>(Bytes().size());
    else if (method != plat::FILE_BEGIN)
      return plat::FailWith(plat::ERROR_INVALID_PARAMETER);
    // A target before byte 0 is refused and leaves the position as it was. One past the end is
    // accepted, and the vector grows at the next write, not here.
    if ((distance < 0 && -distance > base) || (distance > 0 && distance > INT64_MAX - base))
      return plat::FailWith(plat::ERROR_NEGATIVE_SEEK);
    position_ = static_cast<std::uint64_t>(base + distance);
    if (newPosition != nullptr) *newPosition = static_cast<LONGLONG>(position_);
    return plat::TRUE;
  }

  BOOL GetSize(LONGLONG* size) override {
    if (size != nullptr) *size = static_cast<LONGLONG>(Bytes().size());
    return plat::TRUE;
  }

private:
  // Built anew for each call, because a resize in Write can move the vector's storage and change
  // its size.
  std::span<const std::uint8_t> Bytes() const {
    return growable_ != nullptr ? std::span<const std::uint8_t>(*growable_) : fixed_;
  }

  std::span<const std::uint8_t> fixed_;
  // Not owned; null makes the file read-only.
  std::vector<std::uint8_t>* growable_;
  std::uint64_t position_ = 0;
};

plat::HANDLE Open(CallContext& ctx, std::span<const std::uint8_t> fixed, std::vector<std::uint8_t>* growable,
                  ImageType imageType, std::int32_t variant, MediumHandle* handle) {
  if (handle != nullptr) {
    InitMediumHandle(ctx, handle);
    handle->imageType = imageType;
    handle->hfeVariant = variant;
    // A vector that holds bytes is an existing image, which WriteHfeMedium must read and keep; an
    // empty one is a new file.
    handle->updateMode = growable != nullptr && !growable->empty() ? 1 : 0;
  }
  return plat::RegisterHandle(std::make_unique<MemoryFile>(fixed, growable));
}

// The handle's own record, or the system's failure in the words of the file
// readers and writers.
ResultRecord Failure(const MediumHandle& h, std::int32_t code, const char* words) {
  // A failure of the system alone leaves the handle's record ok, and the words for it are made
  // here.
  if (!h.lastResult.ok()) return h.lastResult;
  return MakeResult(code, 'E', Format("%s file. Reasoncode is %u.", words, plat::LastErrorReason()));
}

} // namespace

plat::HANDLE OpenMemoryMedium(CallContext& ctx, std::span<const std::uint8_t> bytes, ImageType imageType,
                              std::int32_t variant, MediumHandle* handle) {
  return Open(ctx, bytes, nullptr, imageType, variant, handle);
}

plat::HANDLE OpenMemoryMedium(CallContext& ctx, std::vector<std::uint8_t>* bytes, ImageType imageType,
                              std::int32_t variant, MediumHandle* handle) {
  if (bytes == nullptr) return Open(ctx, {}, nullptr, imageType, variant, handle);
  return Open(ctx, {}, bytes, imageType, variant, handle);
}

ResultRecord DecodeHfeImageBytes(CallContext& ctx, ImageType imageType, std::span<const std::uint8_t> file,
                                 std::vector<std::uint8_t>* data, std::int32_t* decodeStatus) {
  if (decodeStatus != nullptr) *decodeStatus = 0;
  if (data != nullptr) data->clear();
  MediumHandle h;
  const plat::HANDLE os = OpenMemoryMedium(ctx, file, imageType, -1, &h);
  ResultRecord result;
  std::int64_t size = 0;
  std::vector<std::uint8_t> bytes;
  if (!GetMediumSize(ctx, os, &size, &h)) {
    result = Failure(h, 2111, " Problem reading size of");
  } else {
    bytes.resize(static_cast<std::size_t>(size));
    DWORD got = 0;
    if (!ReadMedium(ctx, os, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr, &h)) {
      result = Failure(h, 2110, " Problem reading");
      bytes.clear();
    } else {
      // A short read shortens the result, so no zero padding passes for data.
      bytes.resize(got);
    }
    if (decodeStatus != nullptr) *decodeStatus = PeekHfeDecodeStatus(ctx, h.hfeState.get());
  }
  // Closed after a failed size or read call too. The data is handed over below if the result is
  // still ok then, so a failure leaves the caller's vector empty.
  if (!CloseMedium(ctx, os, &h)) AppendSecondaryFailure(result, Failure(h, 2108, " Problem closing"));
  if (data != nullptr && result.ok()) *data = std::move(bytes);
  return result;
}

ResultRecord EncodeHfeImageBytes(CallContext& ctx, ImageType imageType, std::int32_t variant,
                                 std::span<const std::uint8_t> data, std::vector<std::uint8_t>* file) {
  std::vector<std::uint8_t> local;
  std::vector<std::uint8_t>* out = file != nullptr ? file : &local;
  // Must come before the open: bytes left in the vector would set updateMode and make the write an
  // update of them.
  out->clear();
  MediumHandle h;
  const plat::HANDLE os = OpenMemoryMedium(ctx, out, imageType, variant, &h);
  ResultRecord result;
  DWORD done = 0;
  if (!WriteMedium(ctx, os, data.data(), static_cast<DWORD>(data.size()), &done, nullptr, &h))
    result = Failure(h, 2144, "Problem writing");
  if (!CloseMedium(ctx, os, &h)) AppendSecondaryFailure(result, Failure(h, 2145, "Problem closing"));
  return result;
}

} // namespace qorv
