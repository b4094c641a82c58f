#include "files/file_ops.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "prefs/folder_prefs.h"
#include "prefs/working_folders.h"
#include "catalogue/extensions.h"
#include "catalogue/image_types.h"
#include "base/format.h"
#include "catalogue/text_utils.h"
#include "media/hfe_geometry.h"
#include "media/hfe_memory.h"
#include "media/location_text.h"
#include "media/medium.h"
#include "media/partition.h"
#include "media/raw_disk.h"
#include "platform/files.h"
#include "platform/safe_replace.h"

namespace qorv {

namespace {

// Where a bank's sample data begin, behind its parameter block.
constexpr std::uint64_t kSampleAreaStart = 28672;

enum class WriteStep { Open, Seek, Write, Close };

// The codes of one family of writers, and whether its texts name a
// temporary file by its path alone.
struct WriteCodes {
  std::int32_t open, seek, write, close;
  bool temporary = false;
};
constexpr WriteCodes kBufferCodes{614, 615, 616, 2104};
constexpr WriteCodes kLocationCodes{610, 611, 612, 2099};
constexpr WriteCodes kTemporaryCodes{118, 119, 120, 2102, true};

ResultRecord WriteFailure(const WriteCodes& codes, WriteStep step, const std::string& noun,
                          const std::string& name, plat::DWORD error, const MediumHandle& medium,
                          const std::string& more = "") {
  const auto reason = static_cast<unsigned>(SplitAppErrorValue(error));
  const std::string extra = medium.lastResult.text + more;
  const char* verb = step == WriteStep::Open    ? "opening"
                     : step == WriteStep::Seek  ? "initializing"
                     : step == WriteStep::Write ? "writing"
                                                : "closing";
  const std::int32_t code = step == WriteStep::Open    ? codes.open
                            : step == WriteStep::Seek  ? codes.seek
                            : step == WriteStep::Write ? codes.write
                                                       : codes.close;
  if (codes.temporary)
    return MakeResult(code, 'E', Format("Problem %s temporary file %s. Reasoncode is %u.%s", verb,
                                        name.c_str(), reason, extra.c_str()));
  return MakeResult(code, 'E', Format("Problem %s %s %s. Reasoncode is %u.%s", verb, noun.c_str(),
                                      name.c_str(), reason, extra.c_str()));
}

// Where a write into a raw drive stopped, so that the user knows which part
// of the disk holds the new data: the sector after the last one written.
std::string StoppedAtSector(CallContext& ctx, plat::HANDLE os, const MediumHandle& medium, char letter,
                            plat::DWORD written) {
  MediumHandle asked = medium;
  std::uint32_t sectorSize = 0;
  // Only the sector size is wanted; a failed query falls back to the common size.
  (void)AccessRawDisk(ctx, os, &asked, letter, 0, 0, {.bytesPerSector = &sectorSize});
  if (sectorSize == 0) sectorSize = 512;
  const std::uint64_t stoppedAt = medium.filePosition64 + written;
  return Format(" The write stopped at sector %llu", static_cast<unsigned long long>(stoppedAt / sectorSize));
}

// Positions, writes the whole range and closes; a close failure after a
// success becomes the result, after a failure it is appended. `rawLetter`
// names the raw drive written, 0 for anything else.
// Positions and writes the whole range through an open medium.
ResultRecord WriteAt(CallContext& ctx, const WriteCodes& codes, plat::HANDLE os, MediumHandle& medium,
                     std::uint64_t first, std::span<const std::uint8_t> bytes, char rawLetter,
                     const std::string& noun, const std::string& name) {
  ResultRecord r = InitResultRecord();
  if (first > static_cast<std::uint64_t>(INT64_MAX) ||
      SeekMedium(ctx, os, static_cast<std::int64_t>(first), nullptr, plat::FILE_BEGIN, &medium) ==
          plat::FALSE) {
    r = WriteFailure(codes, WriteStep::Seek, noun, name, plat::GetLastError(), medium);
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
        r = WriteFailure(codes, WriteStep::Write, noun, name, error, medium, where);
        break;
      }
      done += written;
    }
  }
  return r;
}

ResultRecord WriteAndClose(CallContext& ctx, const WriteCodes& codes, plat::HANDLE os, MediumHandle& medium,
                           std::uint64_t first, std::span<const std::uint8_t> bytes, char rawLetter,
                           const std::string& noun, const std::string& name) {
  ResultRecord r = WriteAt(ctx, codes, os, medium, first, bytes, rawLetter, noun, name);
  if (CloseMedium(ctx, os, &medium) == plat::FALSE)
    AppendSecondaryFailure(r, WriteFailure(codes, WriteStep::Close, noun, name, plat::GetLastError(), medium));
  return r;
}

// Writes a whole plain file in place of the old one, which stays as it was
// on any failure. The old file is first opened for writing as the direct
// write would open it, so that a read-only file or one in use is refused the
// same way.
ResultRecord ProbeReplaceTarget(CallContext& ctx, const WriteCodes& codes, const std::string& target,
                                const MediumHandle& medium, const std::string& noun, const std::string& name) {
  if (plat::GetFileAttributesA(target) == plat::INVALID_FILE_ATTRIBUTES) return InitResultRecord();
  MediumHandle probe = medium;
  const plat::HANDLE old = OpenMedium(ctx, target, plat::GENERIC_READ | plat::GENERIC_WRITE, kFileShareModeFirst,
                                      nullptr, plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, 0, &probe);
  if (old == plat::INVALID_HANDLE_VALUE)
    return WriteFailure(codes, WriteStep::Open, noun, name, plat::GetLastError(), probe);
  // Nothing was written through the probe: how its close went tells nothing.
  (void)CloseMedium(ctx, old, &probe);
  return InitResultRecord();
}

// A plain file's medium calls are the file calls themselves, so the steps
// keep the medium's messages.
ResultRecord ReplaceStepFailure(const WriteCodes& codes, const std::string& target, const MediumHandle& medium,
                                const std::string& noun, const std::string& name, plat::ReplaceStep step,
                                plat::DWORD error, const std::string& temporary) {
  switch (step) {
  case plat::ReplaceStep::Open: return WriteFailure(codes, WriteStep::Open, noun, name, error, medium);
  case plat::ReplaceStep::Close: return WriteFailure(codes, WriteStep::Close, noun, name, error, medium);
  case plat::ReplaceStep::Cleanup: return plat::DescribeReplaceFailure(step, target, error, temporary);
  default: return WriteFailure(codes, WriteStep::Write, noun, name, error, medium);
  }
}

ResultRecord ReplaceWholeFile(CallContext& ctx, const WriteCodes& codes, const std::string& target,
                              MediumHandle medium,
                              std::span<const std::uint8_t> bytes, const std::string& noun,
                              const std::string& name) {
  ResultRecord r = ProbeReplaceTarget(ctx, codes, target, medium, noun, name);
  if (!r.ok()) return r;
  auto failure = [&](plat::ReplaceStep step, plat::DWORD error, const std::string& temporary) {
    return ReplaceStepFailure(codes, target, medium, noun, name, step, error, temporary);
  };
  return WriteWholeFile(ctx, target, bytes, failure);
}

} // namespace

ResultRecord WriteWholeFile(CallContext& ctx, const std::string& target, std::span<const std::uint8_t> bytes,
                            const plat::ReplaceFailureText& failureText) {
  if (!IsInTemporaryFolder(ctx, target)) return plat::SafeReplaceFile(ctx, target, bytes, failureText);
  auto failure = [&](plat::ReplaceStep step, plat::DWORD error, const std::string& temporary) {
    return failureText ? failureText(step, error, temporary)
                       : plat::DescribeReplaceFailure(step, target, error, temporary);
  };
  // A new file of the run's own is written in place: there are no old
  // contents to keep safe, and a file that is deleted again needs no flush.
  // Where a file stands, the scratch file is a safe replacement after all.
  plat::FileReplacement file;
  if (!file.OpenScratch(target)) return failure(plat::ReplaceStep::Open, plat::GetLastError(), std::string());
  if (!file.Write(bytes.data(), bytes.size())) {
    ResultRecord r = failure(plat::ReplaceStep::Write, plat::GetLastError(), file.temporary());
    if (!file.Abandon()) AppendSecondaryFailure(r, failure(plat::ReplaceStep::Close, plat::GetLastError(), std::string()));
    return r;
  }
  plat::ReplaceStep failed = plat::ReplaceStep::Flush;
  if (!file.Commit(&failed)) return failure(failed, plat::GetLastError(), std::string());
  return InitResultRecord();
}

ResultRecord DeleteFileChecked(CallContext& ctx, std::string_view path) {
  if (path.empty() || GetFileNamePart(ctx, path, nullptr).empty())
    return MakeResult(kDeleteNameEmpty);
  const std::string full = CompleteHostPath(ctx, path);
  if (plat::DeleteFileA(full) == plat::FALSE)
    return MakeResult(kFileNotDeleted,
                      Format(kFileNotDeletedText, full.c_str(),
                             static_cast<int>(plat::GetLastError())));
  return InitResultRecord();
}

ResultRecord DeleteLocationFile(CallContext& ctx, const LocationRecord& location) {
  int kind = 0;
  ResultRecord r = GetImageTypeObjectKind(ctx, location.imageType, kind);
  if (!r.ok()) return r;
  if (kind == kKindFloppyDisk || kind == kKindHardDisk)
    return MakeResult(113, 'E', "Floppy disks or hard disks can not be deleted");
  if (location.addressScheme.partitioned == kMarkerYes && location.addressScheme.partitionNumber != -1)
    return MakeResult(2238, 'E', "Partitions on hard disks or hard disk images can not be deleted");
  r = DeleteFileChecked(ctx, location.fullPath);
  if (!r.ok()) r.code = 114;
  return r;
}

namespace {

// The bytes first..last of the caller's buffer, or an internal error.
ResultRecord RangeOfBuffer(std::int32_t code, std::uint64_t first, std::uint64_t last,
                           std::span<const std::uint8_t> buffer, std::span<const std::uint8_t>* bytes) {
  if (last < first || last - first >= buffer.size())
    return MakeResult(code, 'F',
                      Format("Internal error. Bytes %llu to %llu are not in a buffer of %zu bytes. "
                             "QORV can not continue.",
                             static_cast<unsigned long long>(first),
                             static_cast<unsigned long long>(last), buffer.size()));
  *bytes = buffer.first(static_cast<std::size_t>(last - first + 1));
  return InitResultRecord();
}

// An HFE image made anew: its tracks are encoded in memory, as the medium
// would write them into a new file, and the file is then replaced whole.
ResultRecord ReplaceWholeHfeImage(CallContext& ctx, const WriteCodes& codes, const std::string& target,
                                  MediumHandle medium, std::span<const std::uint8_t> bytes,
                                  const std::string& noun, const std::string& name) {
  std::vector<std::uint8_t> file;
  const ResultRecord r = EncodeHfeImageBytes(ctx, medium.imageType, medium.hfeVariant, bytes, &file);
  if (!r.ok()) return r;
  return ReplaceWholeFile(ctx, codes, target, medium, file, noun, name);
}

// The write sequence on a location: a file (plain or HFE) made anew is
// replaced whole; anything else is opened, written in place and closed.
ResultRecord WriteToLocation(CallContext& ctx, const WriteCodes& codes, const LocationRecord& location,
                             MediumHandle medium, std::uint64_t first, std::span<const std::uint8_t> bytes,
                             bool anew, const std::string& noun, const std::string& name) {
  const bool rawDrive = plat::RawDriveLetter(location.fullPath) != 0;
  const bool file = !rawDrive && location.addressScheme.partitioned != kMarkerYes;
  if (anew && file) {
    if (IsHfeImageType(ctx, medium.imageType) == 1)
      return ReplaceWholeHfeImage(ctx, codes, location.fullPath, medium, bytes, noun, name);
    return ReplaceWholeFile(ctx, codes, location.fullPath, medium, bytes, noun, name);
  }
  const plat::HANDLE os = OpenMedium(ctx, location.fullPath, plat::GENERIC_READ | plat::GENERIC_WRITE,
                                     kFileShareModeFirst, nullptr,
                                     anew ? plat::CREATE_ALWAYS : plat::OPEN_EXISTING,
                                     plat::FILE_ATTRIBUTE_NORMAL, 0, &medium);
  if (os == plat::INVALID_HANDLE_VALUE)
    return WriteFailure(codes, WriteStep::Open, noun, name, plat::GetLastError(), medium);
  return WriteAndClose(ctx, codes, os, medium, first, bytes, rawDrive ? plat::RawDriveLetter(location.fullPath) : 0,
                       noun, name);
}

// The location WriteBufferToFile writes for a path.
LocationRecord WrittenLocationOfPath(CallContext& ctx, ImageType imageType, std::string_view path,
                              const AddressScheme* scheme) {
  LocationRecord location;
  const bool rawDrive = plat::RawDriveLetter(std::string(path)) != 0;
  InitLocationForImageType(ctx, imageType, &location);
  location.fullPath = rawDrive ? std::string(path) : CompleteHostPath(ctx, path);
  // The messages name the drive written, not the image type's usual one.
  if (rawDrive) location.device.path = std::string(path);
  location.name = GetFileNamePart(ctx, location.fullPath, nullptr);
  if (scheme != nullptr) location.addressScheme = *scheme;
  return location;
}

MediumHandle WrittenMediumOf(CallContext& ctx, const LocationRecord& location) {
  MediumHandle medium;
  InitMediumHandle(ctx, &medium);
  medium.imageType = location.imageType;
  medium.addressScheme = location.addressScheme;
  return medium;
}

} // namespace

NewFileReport DescribeNewFile(CallContext& ctx, ImageType imageType, std::string_view path) {
  const LocationRecord location = WrittenLocationOfPath(ctx, imageType, path, nullptr);
  DetailTextRecord words;
  DescribeLocation(ctx, location, &words);
  return NewFileReport{location.fullPath, words.noun, words.taggedName, WrittenMediumOf(ctx, location)};
}

ResultRecord CheckNewFileTarget(CallContext& ctx, const NewFileReport& file) {
  return ProbeReplaceTarget(ctx, kBufferCodes, file.fullPath, file.medium, file.noun, file.name);
}

ResultRecord DescribeNewFileFailure(const NewFileReport& file, plat::ReplaceStep step, plat::DWORD error,
                                    const std::string& temporary) {
  return ReplaceStepFailure(kBufferCodes, file.fullPath, file.medium, file.noun, file.name, step, error, temporary);
}

ResultRecord WriteBufferToFile(CallContext& ctx, ImageType imageType, std::string_view path,
                               const AddressScheme* scheme, std::uint64_t first, std::uint64_t last,
                               int keep, std::span<const std::uint8_t> buffer) {
  return WriteBufferToFileOrContext(ctx, imageType, path, scheme, nullptr, first, last, keep, buffer);
}

ResultRecord WriteBufferToFileOrContext(CallContext& ctx, ImageType imageType, std::string_view path,
                                        const AddressScheme* scheme, BankReadingContext* context,
                                        std::uint64_t first, std::uint64_t last, int keep,
                                        std::span<const std::uint8_t> buffer) {
  std::span<const std::uint8_t> bytes;
  ResultRecord r = RangeOfBuffer(616, first, last, buffer, &bytes);
  if (!r.ok()) return r;

  LocationRecord location;
  if (context != nullptr) location = context->indexData.location;
  else location = WrittenLocationOfPath(ctx, imageType, path, scheme);
  DetailTextRecord words;
  DescribeLocation(ctx, location, &words);

  if (context != nullptr && context->indexLoaded == 1) {
    // The context's medium stays open; only its position moves on.
    MediumHandle medium = context->medium;
    const char letter = plat::RawDriveLetter(location.device.path);
    r = WriteAt(ctx, kBufferCodes, context->osHandle, medium, first, bytes, letter, words.noun,
                words.taggedName);
    context->medium = medium;
    return r;
  }
  return WriteToLocation(ctx, kBufferCodes, location, WrittenMediumOf(ctx, location), first, bytes,
                         first == 0 && keep == 0, words.noun, words.taggedName);
}

ResultRecord WriteDataToLocation(CallContext& ctx, const LocationRecord& location, std::uint64_t first,
                                 std::uint64_t last, std::span<const std::uint8_t> buffer,
                                 std::string_view area) {
  std::span<const std::uint8_t> bytes;
  ResultRecord r = RangeOfBuffer(612, first, last, buffer, &bytes);
  if (!r.ok()) return r;
  if (area == "S") first += kSampleAreaStart;
  DetailTextRecord words;
  DescribeLocation(ctx, location, &words);
  MediumHandle medium;
  InitMediumHandle(ctx, &medium);
  medium.imageType = location.imageType;
  medium.addressScheme = location.addressScheme;
  int kind = 0;
  r = GetImageTypeObjectKind(ctx, location.imageType, kind);
  if (!r.ok()) return r;
  LocationRecord target = location;
  // A disk is written through its device, a file through its path.
  target.fullPath = kind == kKindFloppyDisk || kind == kKindHardDisk ? location.device.path
                                                                     : CompleteHostPath(ctx, location.fullPath);
  return WriteToLocation(ctx, kLocationCodes, target, medium, first, bytes, first == 0, words.noun,
                         words.taggedName);
}

namespace {

std::string TemporaryBankPath(CallContext& ctx, std::string_view bankName, int number) {
  LocationRecord source;
  InitLocation(ctx, &source);
  source.name = std::string(bankName);
  return GetTemporaryCopyPath(ctx, source, static_cast<std::int8_t>(number));
}

} // namespace

ResultRecord WriteTemporaryBankFile(CallContext& ctx, std::string_view bankName, int number,
                                    std::uint64_t first, std::uint64_t last,
                                    std::span<const std::uint8_t> buffer, LocationRecord* out) {
  std::span<const std::uint8_t> bytes;
  ResultRecord r = RangeOfBuffer(120, first, last, buffer, &bytes);
  if (!r.ok()) return r;
  const std::string path = TemporaryBankPath(ctx, bankName, number);
  if (out != nullptr) {
    InitLocation(ctx, out);
    out->status = 1;
    out->imageType = kImageTypeTemporary;
    out->name = GetFileNamePart(ctx, path, nullptr);
    out->fullPath = path;
  }
  LocationRecord target;
  InitLocation(ctx, &target);
  target.fullPath = CompleteHostPath(ctx, path);
  MediumHandle medium;
  InitMediumHandle(ctx, &medium);
  return WriteToLocation(ctx, kTemporaryCodes, target, medium, first, bytes, first == 0, "", path);
}

ResultRecord DeleteTemporaryBankFile(CallContext& ctx, std::string_view bankName, int number) {
  ResultRecord r = DeleteFileChecked(ctx, TemporaryBankPath(ctx, bankName, number));
  if (!r.ok()) r.code = 124;
  return r;
}

} // namespace qorv
