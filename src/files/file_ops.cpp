#include "files/file_ops.h"

#include <algorithm>
#include <climits>
#include <string>

#include "prefs/folder_prefs.h"
#include "catalogue/extensions.h"
#include "base/format.h"
#include "catalogue/text_utils.h"
#include "media/hfe_geometry.h"
#include "media/location_text.h"
#include "media/medium.h"
#include "media/partition.h"
#include "media/raw_disk.h"
#include "platform/files.h"
#include "platform/safe_replace.h"

namespace qorv {

namespace {

enum class WriteStep { Open, Seek, Write, Close };

ResultRecord WriteFailure(WriteStep step, const std::string& noun, const std::string& name,
                          plat::DWORD error, const MediumHandle& medium, const std::string& more = "") {
  const char* n = noun.c_str();
  const char* m = name.c_str();
  const auto reason = static_cast<unsigned>(SplitAppErrorValue(error));
  const std::string extra = medium.lastResult.text + more;
  const char* x = extra.c_str();
  switch (step) {
  case WriteStep::Open:
    return MakeResult(614, 'E', Format("Problem opening %s %s. Reasoncode is %u.%s", n, m, reason, x));
  case WriteStep::Seek:
    return MakeResult(615, 'E',
                      Format("Problem initializing %s %s. Reasoncode is %u.%s", n, m, reason, x));
  case WriteStep::Write:
    return MakeResult(616, 'E', Format("Problem writing %s %s. Reasoncode is %u.%s", n, m, reason, x));
  default:
    return MakeResult(2104, 'E', Format("Problem closing %s %s. Reasoncode is %u.%s", n, m, reason, x));
  }
}

// Where a write into a raw drive stopped, so that the user knows which part
// of the disk holds the new data: the sector after the last one written.
std::string StoppedAtSector(CallContext& ctx, plat::HANDLE os, const MediumHandle& medium, char letter,
                            plat::DWORD written) {
  MediumHandle asked = medium;
  std::uint32_t sectorSize = 0;
  // Only the sector size is wanted; a failed query falls back to the common size.
  (void)AccessRawDisk(ctx, os, &asked, letter, 0, 0, nullptr, nullptr, &sectorSize, nullptr, nullptr,
                      nullptr, nullptr);
  if (sectorSize == 0) sectorSize = 512;
  const std::uint64_t stoppedAt = medium.filePosition64 + written;
  return Format(" The write stopped at sector %llu", static_cast<unsigned long long>(stoppedAt / sectorSize));
}

// Positions, writes the whole range and closes; a close failure after a
// success becomes the result, after a failure it is appended. `rawLetter`
// names the raw drive written, 0 for anything else.
ResultRecord WriteAndClose(CallContext& ctx, plat::HANDLE os, MediumHandle& medium,
                           std::uint64_t first, std::span<const std::uint8_t> bytes, char rawLetter,
                           const std::string& noun, const std::string& name) {
  ResultRecord r = InitResultRecord();
  if (first > static_cast<std::uint64_t>(INT64_MAX) ||
      SeekMedium(ctx, os, static_cast<std::int64_t>(first), nullptr, plat::FILE_BEGIN, &medium) ==
          plat::FALSE) {
    r = WriteFailure(WriteStep::Seek, noun, name, plat::GetLastError(), medium);
  } else {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const auto chunk = static_cast<plat::DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
      plat::DWORD written = 0;
      const MediumHandle before = medium;
      const plat::BOOL ok =
          WriteMedium(ctx, os, bytes.data() + done, chunk, &written, nullptr, &medium);
      if (ok == plat::FALSE || written != chunk) {
        // A write that stops short without a reason ran out of room.
        const plat::DWORD error = ok == plat::FALSE ? plat::GetLastError() : plat::ERROR_DISK_FULL;
        const std::string where = rawLetter != 0 ? StoppedAtSector(ctx, os, before, rawLetter, written) : "";
        r = WriteFailure(WriteStep::Write, noun, name, error, medium, where);
        break;
      }
      done += written;
    }
  }
  if (CloseMedium(ctx, os, &medium) == plat::FALSE)
    AppendSecondaryFailure(r, WriteFailure(WriteStep::Close, noun, name, plat::GetLastError(), medium));
  return r;
}

// Writes a whole plain file in place of the old one, which stays as it was
// on any failure. The old file is first opened for writing as the direct
// write would open it, so that a read-only file or one in use is refused the
// same way.
ResultRecord ReplaceWholeFile(CallContext& ctx, const std::string& target, MediumHandle medium,
                              std::span<const std::uint8_t> bytes, const std::string& noun,
                              const std::string& name) {
  if (plat::GetFileAttributesA(target) != plat::INVALID_FILE_ATTRIBUTES) {
    MediumHandle probe = medium;
    const plat::HANDLE old =
        OpenMedium(ctx, target, plat::GENERIC_READ | plat::GENERIC_WRITE, kFileShareModeFirst, nullptr,
                   plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, 0, &probe);
    if (old == plat::INVALID_HANDLE_VALUE)
      return WriteFailure(WriteStep::Open, noun, name, plat::GetLastError(), probe);
    // Nothing was written through the probe: how its close went tells nothing.
    (void)CloseMedium(ctx, old, &probe);
  }
  // A plain file's medium calls are the file calls themselves, so the steps
  // keep the medium's messages.
  auto failure = [&](plat::ReplaceStep step, plat::DWORD error, const std::string& temporary) {
    switch (step) {
    case plat::ReplaceStep::Open: return WriteFailure(WriteStep::Open, noun, name, error, medium);
    case plat::ReplaceStep::Close: return WriteFailure(WriteStep::Close, noun, name, error, medium);
    case plat::ReplaceStep::Cleanup: return plat::DescribeReplaceFailure(step, target, error, temporary);
    default: return WriteFailure(WriteStep::Write, noun, name, error, medium);
    }
  };
  return plat::SafeReplaceFile(ctx, target, bytes, failure);
}

} // namespace

ResultRecord DeleteFileChecked(CallContext& ctx, std::string_view path) {
  if (path.empty() || GetFileNamePart(ctx, path, nullptr).empty())
    return MakeResult(617, 'E', "File could not be deleted because the file name is empty");
  const std::string full = CompleteHostPath(ctx, path);
  if (plat::DeleteFileA(full) == plat::FALSE)
    return MakeResult(617, 'E',
                      Format("File %s could not be deleted. Errorcode %d", full.c_str(),
                             static_cast<int>(plat::GetLastError())));
  return InitResultRecord();
}

ResultRecord WriteBufferToFile(CallContext& ctx, int imageType, std::string_view path,
                               const AddressScheme* scheme, std::uint64_t first, std::uint64_t last,
                               int keep, std::span<const std::uint8_t> buffer) {
  return WriteBufferToFileOrContext(ctx, imageType, path, scheme, nullptr, first, last, keep, buffer);
}

ResultRecord WriteBufferToFileOrContext(CallContext& ctx, int imageType, std::string_view path,
                                        const AddressScheme* scheme, BankReadingContext* context,
                                        std::uint64_t first, std::uint64_t last, int keep,
                                        std::span<const std::uint8_t> buffer) {
  if (context != nullptr)
    return MakeResult(614, 'F',
                      "Internal error. An open bank-reading context can not be used here. QORV can "
                      "not continue.");
  if (last < first || last - first >= buffer.size())
    return MakeResult(616, 'F',
                      Format("Internal error. Bytes %llu to %llu are not in a buffer of %zu bytes. "
                             "QORV can not continue.",
                             static_cast<unsigned long long>(first),
                             static_cast<unsigned long long>(last), buffer.size()));
  const std::span<const std::uint8_t> bytes = buffer.first(static_cast<std::size_t>(last - first + 1));

  const bool rawDrive = plat::RawDriveLetter(std::string(path)) != 0;
  LocationRecord location;
  InitLocationForImageType(ctx, imageType, &location);
  location.fullPath = rawDrive ? std::string(path) : CompleteHostPath(ctx, path);
  // The messages name the drive written, not the image type's usual one.
  if (rawDrive) location.device.path = std::string(path);
  location.name = GetFileNamePart(ctx, location.fullPath, nullptr);
  if (scheme != nullptr) location.addressScheme = *scheme;
  MediumHandle medium;
  InitMediumHandle(ctx, &medium);
  medium.imageType = imageType;
  medium.addressScheme = location.addressScheme;
  DetailTextRecord words;
  DescribeLocation(ctx, location, &words);

  const bool anew = first == 0 && keep == 0;
  const bool plainFile = !rawDrive && location.addressScheme.partitioned != kMarkerYes &&
                         IsHfeImageType(ctx, imageType) == 0;
  if (anew && plainFile)
    return ReplaceWholeFile(ctx, location.fullPath, medium, bytes, words.noun, words.taggedName);

  const plat::HANDLE os = OpenMedium(ctx, location.fullPath, plat::GENERIC_READ | plat::GENERIC_WRITE,
                                     kFileShareModeFirst, nullptr,
                                     anew ? plat::CREATE_ALWAYS : plat::OPEN_EXISTING,
                                     plat::FILE_ATTRIBUTE_NORMAL, 0, &medium);
  if (os == plat::INVALID_HANDLE_VALUE)
    return WriteFailure(WriteStep::Open, words.noun, words.taggedName, plat::GetLastError(), medium);
  return WriteAndClose(ctx, os, medium, first, bytes, rawDrive ? plat::RawDriveLetter(location.fullPath) : 0,
                       words.noun, words.taggedName);
}

} // namespace qorv
