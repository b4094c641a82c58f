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
#include <string>
#include <vector>

#include "base/call_context.h"
#include "media/medium_handle.h"
#include "platform/base.h"

namespace qorv {

// An existing file of a type changed in place with an undo file beside it
// (catalogue/image_medium_traits.h) is opened only after the undo file of a
// change that did not finish is worked off: when the file was put back, or
// could not be, the open fails with what it found in `lastResult`
// (UnfinishedChangeFinding).
plat::HANDLE OpenMedium(CallContext& ctx, const std::string& fileName, plat::DWORD desiredAccess,
                        plat::DWORD shareMode, const void* securityAttributes,
                        plat::DWORD creationDisposition, plat::DWORD flagsAndAttributes,
                        plat::HANDLE templateFile, MediumHandle* handle);
// What an open found of a change that did not finish, as its result names
// it (5189 put back, 5190 could not be put back, 5129 an undo file that is
// not the file's); a success when the open's failure was not that.
ResultRecord UnfinishedChangeFinding(const MediumHandle& handle);
plat::BOOL CloseMedium(CallContext& ctx, plat::HANDLE osHandle, MediumHandle* handle);
// Whether the medium's bytes are those of its host handle at the same
// positions: no partition and no HFE image between them.
bool IsPlainMedium(CallContext& ctx, const MediumHandle& handle);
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

// Reads a whole medium through a handle opened at its start:
// FALSE with the error in the last error (38 when it ends early).
plat::BOOL ReadWholeMedium(CallContext& ctx, plat::HANDLE osHandle, MediumHandle& handle,
                           std::vector<std::uint8_t>& bytes);

// True when the medium at `path` holds bytes and every one of them is zero:
// it has no format, whatever its size suggests. Media larger than 4 MB, and
// media that can not be read, count as not blank.
bool HoldsOnlyZeroBytes(CallContext& ctx, const std::string& path);

} // namespace qorv
