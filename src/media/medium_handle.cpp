#include "media/medium_handle.h"

#include "platform/files.h"

namespace qorv {

using plat::BOOL;
using plat::DWORD;
using plat::HANDLE;
using plat::LargeInteger;

namespace {

void SetPlainPositions(MediumHandle& h, std::uint64_t pos) {
  h.position64 = pos;
  h.filePosition64 = pos;
  h.position = static_cast<std::uint32_t>(pos);
  h.filePosition = static_cast<std::uint32_t>(pos);
}

} // namespace

void ResetMediumPositions(MediumHandle& h) {
  h.position = 0;
  h.filePosition = 0;
  h.position64 = 0;
  h.filePosition64 = 0;
  h.partitionPositioned = 0;
}

void SetMediumFailure(MediumHandle& handle, std::int32_t code, char severity, std::string text) {
  // Callers put the handle's text straight behind their own sentence: it
  // begins with a blank, also when it is a whole message of another layer.
  if (!text.empty() && text.front() != ' ') text.insert(text.begin(), ' ');
  SetResult(handle.lastResult, code, severity, std::move(text));
  plat::SetLastError(MakeAppErrorValue(static_cast<std::uint16_t>(40000 + code), 3, 1));
}

void InitMediumHandle(CallContext&, MediumHandle* handle) {
  if (handle == nullptr) return;
  *handle = MediumHandle{}; // its address scheme is a fresh one
}

std::int32_t GetSchemePartition(CallContext& ctx, ImageType imageType, int purpose,
                                const AddressScheme& scheme, PartitionProfile* profile,
                                PartitionEntry* entry) {
  std::int32_t result = -1;
  // Asked on every transfer: the profile is copied only for a caller that wants it.
  const PartitionProfile* found = nullptr;
  PartitionEntry foundEntry;
  InitPartitionEntry(ctx, -1, &foundEntry);
  PartitionTypeInfo info;
  const int type = scheme.profile.partitionType;
  if (scheme.partitioned == kMarkerYes && GetPartitionTypeInfo(ctx, type, info).ok() &&
      IsPartitionTypeAllowed(ctx, type, imageType, purpose, 0) == 1) {
    found = &scheme.profile;
    if (found->validMarker == kMarkerYes) {
      PartitionEntry candidate;
      std::uint32_t index = 0;
      const ResultRecord r = GetPartitionEntryByNumber(ctx, *found, scheme.partitionNumber,
                                                       &candidate, &index);
      if (r.ok()) {
        // The addresses are derived again from the sector fields: a record
        // whose stored addresses disagree must not move transfers elsewhere.
        ComputeEntrySize(ctx, &candidate);
        foundEntry = candidate;
        if (TakesPart(candidate) && candidate.number == scheme.partitionNumber) result = type;
      }
    }
  }
  if (profile != nullptr) *profile = found != nullptr ? *found : PartitionProfile{};
  if (entry != nullptr) *entry = foundEntry;
  return result;
}

HANDLE OpenPlainMedium(CallContext&, const std::string& fileName, DWORD desiredAccess, DWORD shareMode,
                       const void* securityAttributes, DWORD creationDisposition, DWORD flagsAndAttributes,
                       HANDLE templateFile, MediumHandle* handle) {
  const HANDLE os = plat::CreateFileA(fileName, desiredAccess, shareMode, securityAttributes,
                                      creationDisposition, flagsAndAttributes, templateFile);
  if (os != plat::INVALID_HANDLE_VALUE && handle != nullptr) ResetMediumPositions(*handle);
  return os;
}

BOOL ClosePlainMedium(CallContext&, HANDLE osHandle, MediumHandle* handle) {
  const BOOL ok = plat::CloseHandle(osHandle);
  if (ok && handle != nullptr) ResetMediumPositions(*handle);
  return ok;
}

BOOL ReadPlainMedium(CallContext&, HANDLE osHandle, void* buffer, DWORD count, DWORD* bytesRead,
                     void* overlapped, MediumHandle* handle) {
  DWORD done = 0;
  const BOOL ok = plat::ReadFile(osHandle, buffer, count, &done, overlapped);
  if (bytesRead != nullptr) *bytesRead = done;
  // The positions follow the pointer, which moved by what was
  // transferred even when the call failed.
  if (handle != nullptr) SetPlainPositions(*handle, handle->position64 + done);
  return ok;
}

BOOL WritePlainMedium(CallContext&, HANDLE osHandle, const void* buffer, DWORD count,
                      DWORD* bytesWritten, void* overlapped, MediumHandle* handle) {
  DWORD done = 0;
  const BOOL ok = plat::WriteFile(osHandle, buffer, count, &done, overlapped);
  if (bytesWritten != nullptr) *bytesWritten = done;
  // The positions follow the pointer, which moved by what was
  // transferred even when the call failed.
  if (handle != nullptr) SetPlainPositions(*handle, handle->position64 + done);
  return ok;
}

BOOL SeekPlainMedium(CallContext&, HANDLE osHandle, std::int64_t distance, std::int64_t* newPosition,
                     DWORD moveMethod, MediumHandle* handle) {
  LargeInteger delta, moved;
  delta.QuadPart = distance;
  if (!plat::SetFilePointerEx(osHandle, delta, &moved, moveMethod)) return plat::FALSE;
  if (handle != nullptr) SetPlainPositions(*handle, static_cast<std::uint64_t>(moved.QuadPart));
  if (newPosition != nullptr) *newPosition = moved.QuadPart;
  return plat::TRUE;
}

DWORD SetPlainMediumPointer(CallContext& ctx, HANDLE osHandle, plat::LONG distanceLow,
                            plat::LONG* distanceHigh, DWORD moveMethod, MediumHandle* handle) {
  return SetPointerBySeek(
      [&](std::int64_t distance, std::int64_t* moved) {
        return SeekPlainMedium(ctx, osHandle, distance, moved, moveMethod, handle);
      },
      distanceLow, distanceHigh);
}

BOOL GetPlainMediumSize(CallContext&, HANDLE osHandle, std::int64_t* size, MediumHandle*) {
  LargeInteger medium;
  const BOOL ok = plat::GetFileSizeEx(osHandle, &medium);
  if (size != nullptr) *size = ok ? medium.QuadPart : 0;
  return ok;
}

DWORD SetPointerBySeek(const MediumSeek& seek, plat::LONG distanceLow, plat::LONG* distanceHigh) {
  std::int64_t distance = 0;
  if (distanceHigh != nullptr)
    distance = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(*distanceHigh)) << 32) |
        static_cast<std::uint32_t>(distanceLow));
  else
    distance = distanceLow;
  std::int64_t moved = 0;
  if (!seek(distance, &moved)) return plat::INVALID_SET_FILE_POINTER;
  if (distanceHigh != nullptr)
    *distanceHigh = static_cast<plat::LONG>(static_cast<std::uint64_t>(moved) >> 32);
  // As SetFilePointer: a success clears the last error, so a position whose
  // low half is 0xFFFFFFFF is not taken for a failure.
  plat::SetLastError(0);
  return static_cast<DWORD>(static_cast<std::uint64_t>(moved));
}

} // namespace qorv
