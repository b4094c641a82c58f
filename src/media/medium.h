// The medium handle: one way to open, read, write, position, size and close
// files, raw disks, partitions of partitioned media and HFE floppy images.
// The operations take the arguments of the Windows file calls they stand for,
// plus the handle; without a handle (or for a plain medium) they are exactly
// those calls.
//
// A failure the handle detects itself lands in `lastResult` (a text that
// begins with a blank) and in the last error as the application error value
// of 40000 + its code. A failing operating-system call keeps its own last
// error and leaves `lastResult` empty.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/call_context.h"
#include "catalogue/image_types.h"
#include "base/result_record.h"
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

plat::HANDLE OpenMedium(CallContext& ctx, const std::string& fileName, plat::DWORD desiredAccess,
                        plat::DWORD shareMode, const void* securityAttributes,
                        plat::DWORD creationDisposition, plat::DWORD flagsAndAttributes,
                        plat::HANDLE templateFile, MediumHandle* handle);
plat::BOOL CloseMedium(CallContext& ctx, plat::HANDLE osHandle, MediumHandle* handle);
plat::BOOL ReadMedium(CallContext& ctx, plat::HANDLE osHandle, void* buffer, plat::DWORD count,
                      plat::DWORD* bytesRead, void* overlapped, MediumHandle* handle);
plat::BOOL WriteMedium(CallContext& ctx, plat::HANDLE osHandle, const void* buffer,
                       plat::DWORD count, plat::DWORD* bytesWritten, void* overlapped,
                       MediumHandle* handle);
// Moves the logical position; *newPosition (may be null) receives it.
plat::BOOL SeekMedium(CallContext& ctx, plat::HANDLE osHandle, std::int64_t distance,
                      std::int64_t* newPosition, plat::DWORD moveMethod, MediumHandle* handle);
// SetFilePointer form: the low half of the new position, or 0xFFFFFFFF with
// *distanceHigh unchanged on failure (tell it from a position by GetLastError).
plat::DWORD SetMediumPointer(CallContext& ctx, plat::HANDLE osHandle, plat::LONG distanceLow,
                             plat::LONG* distanceHigh, plat::DWORD moveMethod,
                             MediumHandle* handle);
plat::BOOL GetMediumSize(CallContext& ctx, plat::HANDLE osHandle, std::int64_t* size,
                         MediumHandle* handle);

// The partition type (0..3) of the partition the scheme designates for a
// medium of the image type, or -1; the profile and entry found (or fresh ones)
// go to the outputs that are given. Callers pass purpose 1.
std::int32_t GetSchemePartition(CallContext& ctx, ImageType imageType, int purpose,
                                const AddressScheme& scheme, PartitionProfile* profile,
                                PartitionEntry* entry);

// Records a failure the handle found: lastResult and the last error 40000 + code.
void SetMediumFailure(MediumHandle& handle, std::int32_t code, char severity, std::string text);

} // namespace qorv
