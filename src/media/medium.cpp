/*
 * Gives plain files, single partitions and HFE images the same open, read, write, seek, size and
 * close calls. Reads, writes and seeks look for a partition first, then for an HFE type, and hand
 * the rest to the plain routines. Positions live in the caller's handle, which each of these calls
 * copies at its start and writes back at its end, so the system's file pointer must not be moved
 * without the handle. HoldsOnlyZeroBytes and ReadWholeMedium are loops built on these calls.
 */
#include "media/medium.h"

#include <algorithm>
#include <vector>

#include "base/format.h"
#include "base/result_codes.h"
#include "catalogue/image_medium_traits.h"
#include "media/hfe_geometry.h"
#include "media/hfe_path.h"
#include "platform/files.h"
#include "platform/in_place_change.h"

namespace qorv {

using plat::BOOL;
using plat::DWORD;
using plat::HANDLE;
using plat::LargeInteger;

namespace {

// Every operation works on a copy of the caller's handle and hands it back at
// its end, after a failure as after a success.
class WorkingCopy {
public:
  // A null caller gets a fresh handle, so the operations need no null checks of their own. Because
  // the earlier result is cleared, a caller must read lastResult before its next call with the
  // handle.
  WorkingCopy(CallContext& ctx, MediumHandle* caller) : ctx_(ctx), caller_(caller) {
    if (caller != nullptr)
      copy_ = *caller;
    else
      InitMediumHandle(ctx, &copy_);
    // A result from an earlier call must not reach a later message.
    copy_.lastResult = InitResultRecord();
  }
  // Runs after the return value is worked out, so early exits hand back positions and lastResult
  // too. With a null caller nobody else could free the HFE state, so it is freed here.
  ~WorkingCopy() {
    if (caller_ != nullptr)
      *caller_ = copy_;
    else
      FreeHfeImageState(ctx_, copy_);
  }
  WorkingCopy(const WorkingCopy&) = delete;
  WorkingCopy& operator=(const WorkingCopy&) = delete;
  MediumHandle& operator*() { return copy_; }
  MediumHandle* operator->() { return &copy_; }

private:
  CallContext& ctx_;
  MediumHandle* caller_;
  MediumHandle copy_;
};

// Needs filePos at or above start, since the difference is unsigned: start 1000 and filePos 1512
// give position 512. The 32-bit fields keep only the low half, so a file position of 0x100000200
// leaves filePosition at 0x200.
void SetPartitionPositions(MediumHandle& h, std::uint64_t start, std::uint64_t filePos) {
  h.filePosition64 = filePos;
  h.position64 = filePos - start;
  h.position = static_cast<std::uint32_t>(h.position64);
  h.filePosition = static_cast<std::uint32_t>(h.filePosition64);
}

// A medium that stands for a whole partitioned disk or card.
bool IsWholePartitionedMedium(const AddressScheme& scheme) {
  return scheme.partitioned == kMarkerYes && scheme.profile.validMarker == kMarkerYes &&
         scheme.partitionNumber == -1;
}

// With start 1000, end 5000 and position 512, a move of -600 from the current position aims at
// 912, is held at 1000 and succeeds with position 0; a target outside the partition is not an
// error. Any method but FILE_BEGIN and FILE_END counts as FILE_CURRENT.
BOOL SeekPartition(MediumHandle& h, HANDLE os, const PartitionEntry& entry, std::int64_t distance,
                   std::int64_t* newPosition, DWORD method) {
  const std::uint64_t start = entry.startAddress;
  const std::uint64_t end = entry.endAddress;
  // Targets are held at the partition's edges; computed in a wide signed type
  // so that a far negative distance cannot wrap round.
  __int128 target = 0;
  if (method == plat::FILE_BEGIN)
    target = static_cast<__int128>(start) + distance;
  else if (method == plat::FILE_END)
    target = static_cast<__int128>(end) + distance;
  else
    target = static_cast<__int128>(start) + h.position64 + distance;
  if (target < static_cast<__int128>(start)) target = start;
  if (target > static_cast<__int128>(end)) target = end;
  const auto wanted = static_cast<std::uint64_t>(target);

  LargeInteger delta, moved;
  // Going from 1512 to 1000 wraps in the unsigned subtraction, and the cast turns it back into
  // -512. The distance starts from the handle's filePosition64, so the move is right only while
  // that matches the system's pointer; the comparison below catches a mismatch.
  delta.QuadPart = static_cast<std::int64_t>(wanted - h.filePosition64);
  if (!plat::SetFilePointerEx(os, delta, &moved, plat::FILE_CURRENT)) return plat::FALSE;
  if (static_cast<std::uint64_t>(moved.QuadPart) != wanted) {
    // The system's pointer is wherever the call left it.
    h.filePosition64 = static_cast<std::uint64_t>(moved.QuadPart);
    h.filePosition = static_cast<std::uint32_t>(moved.QuadPart);
    SetMediumFailure(h, 2214, 'E', " Moving file pointer failed");
    return plat::FALSE;
  }
  SetPartitionPositions(h, start, wanted);
  // A caller's own seek sets this too, so the first transfer after it starts where the caller
  // asked and not at the partition's start.
  h.partitionPositioned = 1;
  if (newPosition != nullptr) *newPosition = static_cast<std::int64_t>(h.position64);
  return plat::TRUE;
}

// Places the pointer at the partition's start before the first transfer.
bool EnsurePartitionPositioned(MediumHandle& h, HANDLE os, const PartitionEntry& entry,
                               std::int32_t failCode) {
  if (h.partitionPositioned != 0) return true;
  // SeekPartition may already have recorded 2214; the code passed in, 2215 from a read and 2216
  // from a write, is recorded after it.
  if (SeekPartition(h, os, entry, 0, nullptr, plat::FILE_BEGIN)) return true;
  SetMediumFailure(h, failCode, 'E', " Moving file pointer failed");
  return false;
}

// Bytes left in the partition from the logical position.
std::uint64_t BytesLeftInPartition(const MediumHandle& h, const PartitionEntry& entry) {
  // With size 4000 and position 3900, 100 bytes are left. At or past the end the answer is 0,
  // where a bare subtraction could wrap to a huge count.
  return h.position64 >= entry.sizeBytes ? 0 : entry.sizeBytes - h.position64;
}

// The undo file beside an image that a change did not finish: worked off
// before the image is read, so that nothing reads, plays, copies or backs up
// a half-written image. A change still going is left to it, and the image,
// by whatever name (a link), is not opened while it goes.
ResultRecord WorkOffUnfinishedChange(const std::string& fileName) {
  const char* path = fileName.c_str();
  if (plat::ChangedByAnotherProgram(fileName)) return MakeResult(kInPlaceFileInUse, Format(kInPlaceFileInUseText, path));
  const plat::UndoBeside found = plat::WorkOffUndoFileBeside(fileName);
  const char* undo = found.undoPath.c_str();
  // The cases that break share the message after the switch, which takes the undo path before the
  // image path, the reverse of NotWritten. With no default, a compiler that checks enum switches
  // can report an outcome added later.
  switch (found.outcome) {
  case plat::UndoOutcome::Gone:
  case plat::UndoOutcome::NothingKept:
  case plat::UndoOutcome::InUse:
  case plat::UndoOutcome::Missing: return InitResultRecord(); // the open itself tells a missing file
  case plat::UndoOutcome::PutBack:
    return MakeResult(kInPlaceEarlierChangePutBack, Format(kInPlaceEarlierChangePutBackText, path));
  case plat::UndoOutcome::NotWritten:
    return MakeResult(kInPlaceEarlierChangeStays, Format(kInPlaceEarlierChangeStaysText, path, undo));
  case plat::UndoOutcome::NotPlainFile:
  case plat::UndoOutcome::NotThatFile:
  case plat::UndoOutcome::WrittenSince:
  case plat::UndoOutcome::NotOwn:
  case plat::UndoOutcome::Unreadable: break;
  }
  return MakeResult(kInPlaceUndoFileNotIts, Format(kInPlaceUndoFileNotItsText, undo, path));
}

} // namespace

// Lets through four results about in-place changes and answers any other with an empty record. Ask
// before the next call with the handle, CloseMedium included, since that call clears lastResult.
ResultRecord UnfinishedChangeFinding(const MediumHandle& handle) {
  const std::int32_t code = handle.lastResult.code;
  if (code != kInPlaceEarlierChangePutBack.code && code != kInPlaceEarlierChangeStays.code &&
      code != kInPlaceUndoFileNotIts.code && code != kInPlaceFileInUse.code)
    return InitResultRecord();
  ResultRecord r = handle.lastResult;
  if (!r.text.empty() && r.text.front() == ' ') r.text.erase(r.text.begin());
  return r;
}

HANDLE OpenMedium(CallContext& ctx, const std::string& fileName, DWORD desiredAccess,
                  DWORD shareMode, const void* securityAttributes, DWORD creationDisposition,
                  DWORD flagsAndAttributes, HANDLE templateFile, MediumHandle* handle) {
  WorkingCopy h(ctx, handle);
  const bool writing = (desiredAccess & plat::GENERIC_WRITE) != 0;
  // A partitioned medium is never created or truncated.
  if (writing &&
      GetSchemePartition(ctx, h->imageType, 1, h->addressScheme, nullptr, nullptr) != -1)
    creationDisposition = plat::OPEN_EXISTING;
  // Worked out after the disposition may have changed: a partitioned medium opened for writing
  // with CREATE_ALWAYS counts as an update, a plain file opened that way does not.
  h->updateMode = writing && creationDisposition == plat::OPEN_EXISTING ? 1 : 0;
  // Access is not tested here, so even a read-only open can put an image back from its undo file.
  if (creationDisposition == plat::OPEN_EXISTING && TakesUndoFile(h->imageType)) {
    if (const ResultRecord found = WorkOffUnfinishedChange(fileName); !found.ok()) {
      SetMediumFailure(*h, found.code, found.severity, found.text);
      return plat::INVALID_HANDLE_VALUE;
    }
  }
  return OpenPlainMedium(ctx, fileName, desiredAccess, shareMode, securityAttributes,
                         creationDisposition, flagsAndAttributes, templateFile, &*h);
}

BOOL CloseMedium(CallContext& ctx, HANDLE osHandle, MediumHandle* handle) {
  WorkingCopy h(ctx, handle);
  // The close's answer is kept, and the HFE state is freed even when the close fails.
  const BOOL ok = ClosePlainMedium(ctx, osHandle, &*h);
  FreeHfeImageState(ctx, *h);
  return ok;
}

// True when reads, writes and seeks would go to the plain routines. No WorkingCopy is made, so
// asking leaves lastResult alone.
bool IsPlainMedium(CallContext& ctx, const MediumHandle& handle) {
  return GetSchemePartition(ctx, handle.imageType, 1, handle.addressScheme, nullptr, nullptr) == -1 &&
         IsHfeImageType(ctx, handle.imageType) != 1;
}

BOOL ReadMedium(CallContext& ctx, HANDLE osHandle, void* buffer, DWORD count, DWORD* bytesRead,
                void* overlapped, MediumHandle* handle) {
  WorkingCopy h(ctx, handle);
  PartitionEntry entry;
  if (GetSchemePartition(ctx, h->imageType, 1, h->addressScheme, nullptr, &entry) != -1) {
    if (bytesRead != nullptr) *bytesRead = 0;
    if (!EnsurePartitionPositioned(*h, osHandle, entry, 2215)) return plat::FALSE;
    // A read is cut at the partition's end, as a file read is at the file's end.
    const auto wanted = static_cast<DWORD>(
        std::min<std::uint64_t>(count, BytesLeftInPartition(*h, entry)));
    // With 100 bytes left, a request for 512 reads at most 100; at the partition's end it asks for
    // 0.
    DWORD done = 0;
    const BOOL ok = plat::ReadFile(osHandle, buffer, wanted, &done, overlapped);
    if (bytesRead != nullptr) *bytesRead = done;
    // A failing call still moved the pointer by what it transferred.
    SetPartitionPositions(*h, entry.startAddress, h->filePosition64 + done);
    return ok;
  }
  if (IsHfeImageType(ctx, h->imageType) == 1)
    return ReadHfeMedium(ctx, osHandle, buffer, count, bytesRead, *h);
  return ReadPlainMedium(ctx, osHandle, buffer, count, bytesRead, overlapped, &*h);
}

BOOL WriteMedium(CallContext& ctx, HANDLE osHandle, const void* buffer, DWORD count,
                 DWORD* bytesWritten, void* overlapped, MediumHandle* handle) {
  WorkingCopy h(ctx, handle);
  PartitionEntry entry;
  if (GetSchemePartition(ctx, h->imageType, 1, h->addressScheme, nullptr, &entry) != -1) {
    if (bytesWritten != nullptr) *bytesWritten = 0;
    if (!EnsurePartitionPositioned(*h, osHandle, entry, 2216)) return plat::FALSE;
    // A write must never reach the next partition: refused whole, nothing written.
    if (count > BytesLeftInPartition(*h, entry)) {
      SetMediumFailure(*h, 2281, 'E', " Writing beyond the end of the partition refused");
      return plat::FALSE;
    }
    DWORD done = 0;
    const BOOL ok = plat::WriteFile(osHandle, buffer, count, &done, overlapped);
    if (bytesWritten != nullptr) *bytesWritten = done;
    // A failing call still moved the pointer by what it wrote; the next
    // transfer's bound and seek must start from there.
    SetPartitionPositions(*h, entry.startAddress, h->filePosition64 + done);
    return ok;
  }
  if (IsHfeImageType(ctx, h->imageType) == 1)
    return WriteHfeMedium(ctx, osHandle, buffer, count, bytesWritten, *h);
  return WritePlainMedium(ctx, osHandle, buffer, count, bytesWritten, overlapped, &*h);
}

BOOL SeekMedium(CallContext& ctx, HANDLE osHandle, std::int64_t distance,
                std::int64_t* newPosition, DWORD moveMethod, MediumHandle* handle) {
  WorkingCopy h(ctx, handle);
  PartitionEntry entry;
  if (GetSchemePartition(ctx, h->imageType, 1, h->addressScheme, nullptr, &entry) != -1)
    return SeekPartition(*h, osHandle, entry, distance, newPosition, moveMethod);
  if (IsHfeImageType(ctx, h->imageType) == 1)
    return SeekHfeMedium(ctx, osHandle, distance, newPosition, moveMethod, *h);
  return SeekPlainMedium(ctx, osHandle, distance, newPosition, moveMethod, &*h);
}

DWORD SetMediumPointer(CallContext& ctx, HANDLE osHandle, plat::LONG distanceLow,
                       plat::LONG* distanceHigh, DWORD moveMethod, MediumHandle* handle) {
  // Makes no WorkingCopy of its own: SeekMedium already hands one back, and an outer copy would
  // then write the old positions over the new ones.
  return SetPointerBySeek(
      [&](std::int64_t distance, std::int64_t* moved) {
        return SeekMedium(ctx, osHandle, distance, moved, moveMethod, handle);
      },
      distanceLow, distanceHigh);
}

// Tries a single partition, a whole partitioned medium, an HFE image and a plain file, in that
// order. A whole medium falls through to the last two when it is HFE or its partition type is not
// allowed for the image type.
BOOL GetMediumSize(CallContext& ctx, HANDLE osHandle, std::int64_t* size, MediumHandle* handle) {
  WorkingCopy h(ctx, handle);
  PartitionEntry entry;
  if (GetSchemePartition(ctx, h->imageType, 1, h->addressScheme, nullptr, &entry) != -1) {
    if (size != nullptr) *size = 0;
    LargeInteger medium;
    if (!plat::GetFileSizeEx(osHandle, &medium)) return plat::FALSE;
    std::int64_t partSize = 0;
    GetPartitionSizeOnMedium(ctx, entry, medium.QuadPart, &partSize, nullptr);
    if (size != nullptr) *size = partSize;
    return plat::TRUE;
  }
  const AddressScheme& scheme = h->addressScheme;
  const bool hfe = IsHfeImageType(ctx, h->imageType) == 1;
  if (IsWholePartitionedMedium(scheme)) {
    if (size != nullptr) *size = 0;
    PartitionTypeInfo info;
    const int type = scheme.profile.partitionType;
    const ResultRecord typeCheck = GetPartitionTypeInfo(ctx, type, info);
    if (!typeCheck.ok()) {
      // The first number in the text names the step that failed: 1 the partition type, 2 the
      // partition data, 3 the span. The second is that step's own code.
      SetMediumFailure(*h, kPartitionParametersWrong.code, kPartitionParametersWrong.severity,
                       Format(kPartitionParametersWrongText, 1, typeCheck.code));
      return plat::FALSE;
    }
    if (IsPartitionTypeAllowed(ctx, type, h->imageType, 1, 0) == 1 && !hfe) {
      LargeInteger medium;
      if (!plat::GetFileSizeEx(osHandle, &medium)) return plat::FALSE;
      // Validation takes a pointer it can write through, so it gets a copy; the scheme in the
      // handle, which goes back to the caller, stays as it was.
      AddressScheme checked = scheme;
      const ResultRecord dataCheck = ValidatePartitionData(ctx, 1, 1, 0, 1, &checked, {}, 1);
      if (!dataCheck.ok()) {
        SetMediumFailure(*h, kPartitionParametersWrong.code, kPartitionParametersWrong.severity,
                         Format(kPartitionParametersWrongText, 2, dataCheck.code));
        return plat::FALSE;
      }
      std::int64_t span = 0;
      const ResultRecord spanCheck = GetPartitionSpan(ctx, checked.profile, -1, &span);
      if (!spanCheck.ok()) {
        SetMediumFailure(*h, kPartitionParametersWrong.code, kPartitionParametersWrong.severity,
                         Format(kPartitionParametersWrongText, 3, spanCheck.code));
        return plat::FALSE;
      }
      // A medium of 10000 bytes with a span of 8000 reports 8000; one of only 6000 bytes reports
      // 6000.
      if (size != nullptr) *size = std::min<std::int64_t>(medium.QuadPart, span);
      return plat::TRUE;
    }
  }
  if (hfe) return GetHfeMediumSize(ctx, osHandle, size, *h);
  return GetPlainMediumSize(ctx, osHandle, size, &*h);
}

namespace {
// Media up to this size are read whole to learn whether they are blank.
constexpr std::int64_t kBlankCheckLimit = 4 * 1024 * 1024;
} // namespace

bool HoldsOnlyZeroBytes(CallContext& ctx, const std::string& path) {
  if (path.empty()) return false;
  MediumHandle medium;
  InitMediumHandle(ctx, &medium);
  const plat::HANDLE h = OpenMedium(ctx, path, plat::GENERIC_READ, plat::FILE_SHARE_READ | plat::FILE_SHARE_WRITE,
                                    nullptr, plat::OPEN_EXISTING, 0, 0, &medium);
  if (h == plat::INVALID_HANDLE_VALUE) return false;
  std::int64_t size = 0;
  // An empty medium does not count as blank, nor does one above the limit or one whose size cannot
  // be read.
  bool blank = GetMediumSize(ctx, h, &size, &medium) != plat::FALSE && size > 0 && size <= kBlankCheckLimit;
  std::vector<std::uint8_t> buffer(64 * 1024);
  for (std::int64_t done = 0; blank && done < size;) {
    plat::DWORD got = 0;
    const auto want = static_cast<plat::DWORD>(std::min<std::int64_t>(size - done, static_cast<std::int64_t>(buffer.size())));
    // Reading 0 bytes would leave done unchanged and repeat the loop for ever, so it ends the
    // check with false.
    if (ReadMedium(ctx, h, buffer.data(), want, &got, nullptr, &medium) == plat::FALSE || got == 0) {
      blank = false;
      break;
    }
    for (plat::DWORD i = 0; i < got && blank; ++i) blank = buffer[i] == 0;
    done += got;
  }
  (void)CloseMedium(ctx, h, &medium); // only read: nothing to lose on a failed close
  return blank;
}

// There is no seek here, so the handle must stand at the medium's start; from further on, the data
// runs out early and the call fails with ERROR_HANDLE_EOF. After a failed read, bytes holds what
// had arrived, with zeros behind it.
plat::BOOL ReadWholeMedium(CallContext& ctx, plat::HANDLE file, MediumHandle& plain, std::vector<std::uint8_t>& bytes) {
  std::int64_t size = 0;
  if (GetMediumSize(ctx, file, &size, &plain) == plat::FALSE) return plat::FALSE;
  // Checked before any memory is taken; a negative size would turn into a huge size_t in the cast
  // below.
  if (size < 0 || size >= (std::int64_t{1} << 32)) return plat::FailWith(plat::ERROR_DISK_FULL);
  bytes.assign(static_cast<std::size_t>(size), 0);
  std::size_t done = 0;
  while (done < bytes.size()) {
    plat::DWORD got = 0;
    // Reads at most 1 MiB at a time, so 2.5 MiB takes three reads if each is filled; a short read
    // only advances done by what came.
    const auto want = static_cast<plat::DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
    if (ReadMedium(ctx, file, bytes.data() + done, want, &got, nullptr, &plain) == plat::FALSE) return plat::FALSE;
    if (got == 0) return plat::FailWith(plat::ERROR_HANDLE_EOF);
    done += got;
  }
  return plat::TRUE;
}

} // namespace qorv
