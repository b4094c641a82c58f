// The medium handle's record and its plain path: files and raw disks as the
// system reads them, positions kept in the handle. The HFE path is built on
// this one; medium.h dispatches between them and partitions.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "media/address_scheme.h"
#include "media/partition.h"
#include "platform/base.h"

namespace qorv {

// The decoded header, track list and geometry of an open HFE image; defined by
// the HFE code, loaded on the first HFE operation and dropped at close.
struct HfeImageState;

// Defaults equal InitMediumHandle.
struct MediumHandle {
  ImageType imageType = kImageTypeNone; // set by the caller before opening
  std::int32_t hfeVariant = -1;         // -1 while not known
  std::uint32_t position = 0;           // logical position (low 32 bits)
  std::uint32_t filePosition = 0;       // the system's file pointer (low 32 bits)
  ResultRecord lastResult;              // the last failure the handle found itself
  // Shared so that copies of a handle never free the state under each other.
  std::shared_ptr<HfeImageState> hfeState;
  std::uint32_t updateMode = 0;         // 1: opened for writing on an existing file
  AddressScheme addressScheme;          // set by the caller before opening
  std::uint32_t partitionPositioned = 0; // 1 once the pointer was placed inside the partition
  std::uint64_t position64 = 0;
  std::uint64_t filePosition64 = 0;
};

// Fresh handle state (an HFE state is dropped, not freed for others). Null is ignored.
void InitMediumHandle(CallContext& ctx, MediumHandle* handle);

// The partition type (0..3) of the partition the scheme designates for a
// medium of the image type, or -1; the profile and entry found (or fresh ones)
// go to the outputs that are given. Callers pass purpose 1.
std::int32_t GetSchemePartition(CallContext& ctx, ImageType imageType, int purpose,
                                const AddressScheme& scheme, PartitionProfile* profile,
                                PartitionEntry* entry);

// Records a failure the handle found: lastResult and the last error 40000 + code.
void SetMediumFailure(MediumHandle& handle, std::int32_t code, char severity, std::string text);

// Positions back to the start, as after an open.
void ResetMediumPositions(MediumHandle& handle);

// The plain path: the system's calls, the handle (may be null) keeping the
// positions. Same arguments and results as the medium calls of medium.h.
plat::HANDLE OpenPlainMedium(CallContext& ctx, const std::string& fileName, plat::DWORD desiredAccess,
                             plat::DWORD shareMode, const void* securityAttributes,
                             plat::DWORD creationDisposition, plat::DWORD flagsAndAttributes,
                             plat::HANDLE templateFile, MediumHandle* handle);
plat::BOOL ClosePlainMedium(CallContext& ctx, plat::HANDLE osHandle, MediumHandle* handle);
plat::BOOL ReadPlainMedium(CallContext& ctx, plat::HANDLE osHandle, void* buffer, plat::DWORD count,
                           plat::DWORD* bytesRead, void* overlapped, MediumHandle* handle);
plat::BOOL WritePlainMedium(CallContext& ctx, plat::HANDLE osHandle, const void* buffer,
                            plat::DWORD count, plat::DWORD* bytesWritten, void* overlapped,
                            MediumHandle* handle);
plat::BOOL SeekPlainMedium(CallContext& ctx, plat::HANDLE osHandle, std::int64_t distance,
                           std::int64_t* newPosition, plat::DWORD moveMethod, MediumHandle* handle);
plat::DWORD SetPlainMediumPointer(CallContext& ctx, plat::HANDLE osHandle, plat::LONG distanceLow,
                                  plat::LONG* distanceHigh, plat::DWORD moveMethod,
                                  MediumHandle* handle);
plat::BOOL GetPlainMediumSize(CallContext& ctx, plat::HANDLE osHandle, std::int64_t* size,
                              MediumHandle* handle);

// The SetFilePointer form of a seek: the low half of the new position, or
// 0xFFFFFFFF with *distanceHigh unchanged on failure; a success clears the last error.
using MediumSeek = std::function<plat::BOOL(std::int64_t distance, std::int64_t* newPosition)>;
plat::DWORD SetPointerBySeek(const MediumSeek& seek, plat::LONG distanceLow, plat::LONG* distanceHigh);

} // namespace qorv
