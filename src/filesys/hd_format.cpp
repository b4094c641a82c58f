/*
 * Puts a new sampler file system onto a disk or partition. FormatHardDisk drives the work: one
 * generator call measures the header area, a second fills a buffer of that size, InitializeDisk
 * prepares the disk, and WriteFileSystemToDisk copies the buffer onto it. For the Emulator II the
 * preset banks follow, and then a header generated anew is written over the first one. The order
 * matters because the disk is changed in place: measuring and building are finished before the
 * first write.
 */
#include "filesys/hd_format.h"

#include <algorithm>
#include <vector>

#include "base/format.h"
#include "catalogue/image_disk_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/type_checks.h"
#include "filesys/block_retry.h"
#include "filesys/fs_generation.h"
#include "filesys/emu2/emu2_config_fs.h"
#include "filesys/emu2/emu2_preset_banks.h"
#include "filesys/emu2/emu2_fs_transfer.h"
#include "filesys/neighbour_services.h"
#include "records/bank_record.h"
#include "records/disk_index.h"
#include "records/os_info.h"
#include "media/location_text.h"
#include "media/medium.h"
#include "media/raw_disk.h"
#include "platform/files.h"
#include "platform/pending_files.h"
#include "prefs/folder_prefs.h"
#include "base/progress_sink.h"

namespace qorv {

namespace {

// The usual length of one write, and the yardstick from which other chunk lengths are worked out.
constexpr std::uint32_t kChunk = 16384;
// Error numbers from here on are the program's own; the ones below come from the system.
constexpr std::uint32_t kOwnErrorBase = 40000;

// The hint in front of a reason code: only a system error can come from
// another program holding the disk.
std::string InUseHint(const DetailTextRecord& words) {
  // Depends on the last error, so it has to run before any other call can change that value.
  if (plat::GetLastError() >= kOwnErrorBase) return "";
  return Format("Make sure the %s is not in use by any other software. ", words.mediumNoun.c_str());
}

} // namespace

// Both refusals, a disk that is too small and missing meta data, come before the disk is opened
// and leave it unchanged. After that the Emulator II goes through TransferEiiFileSystem, while the
// other types are written here front to back.
ResultRecord WriteFileSystemToDisk(CallContext& ctx, std::span<const std::uint8_t> buffer, std::uint32_t unit,
                                   LocationRecord location, const std::uint64_t* diskSize,
                                   const EiiFileSystemMeta* meta, const ProgressPart& progress) {
  (void)progress.progressStart; // the step's amounts are chunks
  const int progressShare = progress.progressShare;
  const int progressOn = progress.progressOn;
  const int progressLevel = progress.progressLevel;
  const int progressStep = progress.progressStep;
  ResultRecord r = InitResultRecord();
  MediumHandle medium;
  medium.imageType = location.imageType;
  medium.addressScheme = location.addressScheme;
  DetailTextRecord words;
  InitDetailTextRecord(ctx, &words);
  DescribeLocation(ctx, location, &words);
  // 0 stands for an unknown disk size and switches off the test for a disk that is too small.
  const std::uint64_t M = diskSize != nullptr ? *diskSize : 0;
  // 0x6C is the character code of the letter 'l' itself.
  const std::uint8_t fill = GetImageTypeLetterTag(ctx, location.imageType) == 'l' ? 0x6C : 0;
  const std::uint64_t size = buffer.size();
  const std::uint64_t s = location.device.sectorSize;
  // Bytes missing to the next sector boundary: 1000 bytes on 512-byte sectors leave a remainder of
  // 488, so pad is 24 and W is 1024. An unknown sector size of 0 gives no padding.
  const std::uint64_t pad = s > 0 && size % s != 0 ? s - size % s : 0;
  const std::uint64_t W = size + pad;
  std::uint64_t C = kChunk;
  // Keeps the chunk a divisor of the unit where it can. A unit of 4096 is used as it is; 40960
  // holds 16384 twice and gives 40960 / 2 = 20480. A unit of 0 or a multiple of 16384 leaves the
  // usual length.
  if (unit % kChunk != 0) C = unit < kChunk ? unit : unit / (unit / kChunk);
  if (C == 0) C = kChunk;
  // Rounds up to whole sectors: a unit of 50000 gives 50000 / 3 = 16666, which on 512-byte sectors
  // becomes 33 * 512 = 16896.
  if (s > 0 && C % s != 0) C = (C / s + 1) * s;
  const std::uint64_t chunks = W / C;
  // With a known sector size W and C are both whole sectors, so the rest is too. 40960 bytes in
  // chunks of 16384 make 2 chunks and a rest of 8192.
  const std::uint64_t rest = W % C;
  // Compares the padded length, since the padding reaches the disk as well.
  if (M > 0 && M < W)
    return MakeResult(2469, 'E',
                      Format("It's not possible to write a file system to %s %s, because the %s is too small",
                             words.noun.c_str(), words.taggedName.c_str(), words.mediumNoun.c_str()));
  const int step = progressStep + 1;
  if (progressOn != 0) BeginProgressStep(ctx, progressLevel, step, static_cast<double>(chunks), progressShare);
  const bool eii = IsBankHardDiskCheckedAs(location.imageType, HardDiskLayoutCheck::kEmuIIFileSystem);
  if (eii && meta == nullptr)
    return MakeResult(2510, 'F',
                      Format("Internal error. File system meta data for %s %s is missing. QORV can not continue",
                             words.noun.c_str(), words.taggedName.c_str()));
  const plat::HANDLE h = OpenMedium(ctx, location.device.path, plat::GENERIC_READ | plat::GENERIC_WRITE, 1, nullptr,
                                    plat::OPEN_EXISTING, plat::FILE_FLAG_WRITE_THROUGH, 0, &medium);
  if (h == plat::INVALID_HANDLE_VALUE) {
    const std::string hint = InUseHint(words);
    return MakeResult(1697, 'E',
                      Format("Problem opening %s %s. %sReasoncode is %u.%s", words.noun.c_str(),
                             words.taggedName.c_str(), hint.c_str(), plat::LastErrorReason(),
                             medium.lastResult.text.c_str()));
  }
  // Written where it lies: a run killed part way leaves the disk half old
  // and half new, and the next start says so.
  const int noted =
      plat::NotePendingDiskWrite("format", Format("%s %s", words.nounRef.c_str(), words.taggedName.c_str()));
  if (eii) {
    // The transfer works on a vector of its own, so the caller's buffer stays as it was.
    std::vector<std::uint8_t> copy(buffer.begin(), buffer.end());
    std::uint64_t planned = 0, moved = 0;
    r = TransferEiiFileSystem(
        ctx, {.direction = 1, .part = 2, .badSectorSource = 1, .bytesPlanned = &planned, .bytesMoved = &moved},
        location, h, &medium, *meta, copy);
    // As below: what reached the disk stays. A transfer refused before its
    // first write changed nothing.
    if (planned > 0) AddPartWrittenNote(r, words.mediumNoun, moved, planned);
  } else {
    // One buffer serves all the pieces; the rest is shorter than C and fits as well.
    std::vector<std::uint8_t> chunk(static_cast<std::size_t>(C));
    std::uint64_t torn = 0; // bytes of the failed write that moved
    // Writes one piece at the current disk position and returns false once r holds the failure.
    // `at` only selects the source bytes, so the pieces have to be written in order and without
    // gaps. With 1000 bytes of data padded to 1024, the piece at 0 copies 1000 bytes and the loop
    // sets bytes 1000 to 1023 to the fill byte.
    auto writePiece = [&](std::uint64_t at, std::uint64_t length, int code) {
      std::fill(chunk.begin(), chunk.end(), 0);
      // Keeps the unsigned size - at from wrapping when a piece starts behind the data.
      if (at < size)
        std::copy_n(buffer.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::size_t>(std::min(length, size - at)),
                    chunk.begin());
      // The bytes behind the data up to the sector's end carry the fill byte.
      for (std::uint64_t i = std::max(at, size); i < at + length; ++i) chunk[static_cast<std::size_t>(i - at)] = fill;
      plat::DWORD written = 0;
      // A write that reports success but moved fewer bytes counts as failed too.
      if (WriteMedium(ctx, h, chunk.data(), static_cast<plat::DWORD>(length), &written, nullptr, &medium) ==
              plat::FALSE ||
          written != length) {
        torn = written;
        const std::string hint = InUseHint(words);
        r = MakeResult(code, 'E',
                       Format("Problem writing %s %s. %sReasoncode is %u.%s", words.noun.c_str(),
                              words.taggedName.c_str(), hint.c_str(), plat::LastErrorReason(),
                              medium.lastResult.text.c_str()));
        return false;
      }
      return true;
    };
    std::uint64_t done = 0;
    for (std::uint64_t i = 0; i < chunks; ++i) {
      // Stops at the first failure, because a later piece would land at the wrong position. The
      // code tells a failed full chunk (1695) from a failed rest (1696).
      if (!writePiece(i * C, C, 1695)) break;
      done += C;
      if (progressOn != 0) AdvanceProgress(ctx, 0, progressLevel, step, static_cast<double>(i + 1));
    }
    if (r.ok() && rest > 0) (void)writePiece(chunks * C, rest, 1696); // a failure is in r
    // The disk is written where it lies: what reached it stays, the part a
    // torn or short write moved too.
    AddPartWrittenNote(r, words.mediumNoun, std::min<std::uint64_t>(done + torn, W), W);
  }
  // Dropped after a failed write as well, since r now reports it; the note is left behind only
  // when the run ends before this line.
  plat::ForgetPendingDiskWrite(noted);
  if (CloseMedium(ctx, h, &medium) == plat::FALSE)
    AppendSecondaryFailure(r, MakeResult(2082, 'E',
                                         Format("Problem closing %s %s. Reasoncode is %u.%s", words.noun.c_str(),
                                                words.taggedName.c_str(), plat::LastErrorReason(),
                                                medium.lastResult.text.c_str())));
  // Brings the step to its full amount even when the writing stopped early.
  if (progressOn != 0) AdvanceProgress(ctx, 0, progressLevel, step, static_cast<double>(chunks));
  return r;
}

// An ok result does not mean that the disk was changed: disks this step does not apply to are
// passed over with the same answer, and FormatHardDisk then goes on to write.
ResultRecord InitializeDisk(CallContext& ctx, LocationRecord location, int initializeFlag, int partitionIndex,
                            plat::HANDLE handle, MediumHandle* medium, const plat::DiskGeometry* geometry) {
  DetailTextRecord words;
  InitDetailTextRecord(ctx, &words);
  DescribeLocation(ctx, location, &words);
  int kind = -1;
  ResultRecord r = GetImageTypeObjectKind(ctx, location.imageType, kind);
  if (!r.ok()) return r;
  if (kind != kKindHardDisk || location.device.driveClass != 2) return r;
  // On a numbered partition the work is done only with initializeFlag 1 and index 0. A run over
  // partitions 0, 1 and 2 thus prepares the disk once, at 0, and does not disturb partition 0 when
  // it reaches the others.
  if (IsNumberedPartition(location.addressScheme) && !(initializeFlag == 1 && partitionIndex == 0)) return r;
  const char letter = plat::RawDriveLetter(location.device.path, '?');
  // A handle counts as given only together with its medium. Otherwise, as when FormatHardDisk
  // passes 0 and nullptr, the drive is opened here and closed again at the end.
  const bool given = handle != 0 && handle != plat::INVALID_HANDLE_VALUE && medium != nullptr;
  MediumHandle own;
  own.imageType = location.imageType;
  own.addressScheme = location.addressScheme;
  MediumHandle* m = given ? medium : &own;
  plat::HANDLE h = handle;
  if (!given) {
    h = OpenMedium(ctx, location.device.path, plat::GENERIC_READ | plat::GENERIC_WRITE, 0, nullptr,
                   plat::OPEN_EXISTING, plat::FILE_FLAG_NO_BUFFERING | plat::FILE_ATTRIBUTE_SYSTEM, 0, &own);
    if (h == plat::INVALID_HANDLE_VALUE)
      return MakeResult(2279, 'E',
                        Format("The disk is drive %c is probably in use and can not be formatted. Make sure no other "
                               "program is currently accessing the disk (even Windows Explorer should be closed). "
                               "Reasoncode is %u.%s",
                               letter, plat::LastErrorReason(), own.lastResult.text.c_str()));
  }
  plat::DiskGeometry g;
  std::uint32_t bytesPerSector = 0;
  bool readable = false;
  // With a given geometry bytesPerSector stays 0, and the 0xFF sector below is not written.
  if (geometry != nullptr) {
    g = *geometry;
    readable = true;
  } else {
    std::int32_t state = kGeometryNone;
    // A drive that cannot tell its geometry is left as it is.
    readable =
        AccessRawDisk(ctx, h, m, letter, 0, 0, {.bytesPerSector = &bytesPerSector, .geometry = &g, .state = &state})
            .ok() &&
        state != kGeometryNone;
  }
  // Only a removable medium carries the computer's table in the way; a disk
  // of unknown kind is not touched.
  if (readable && g.MediaType == plat::MEDIA_TYPE_REMOVABLE) {
    plat::DWORD returned = 0;
    if (plat::DeviceIoControl(h, plat::IOCTL_DISK_DELETE_DRIVE_LAYOUT, nullptr, 0, nullptr, 0, &returned, nullptr) ==
        plat::FALSE) {
      r = MakeResult(2284, 'E',
                     Format("The disk in drive %c could not be initialized. Reasoncode is %u.1", letter,
                            plat::LastErrorReason()));
    } else if (geometry == nullptr && bytesPerSector > 0) {
      // 0xFFFFFFFF can also be the low half of a valid position, so only a last error that is no
      // longer 0 proves a failure. Without the reset an old error could be taken for a new one.
      plat::SetLastError(0);
      if (SetMediumPointer(ctx, h, 0, nullptr, plat::FILE_BEGIN, m) == 0xFFFFFFFFu && plat::GetLastError() != 0) {
        const std::string hint = InUseHint(words);
        r = MakeResult(2352, 'E',
                       Format("The disk in drive %c could not be initialized. %sReasoncode is %u.2.%s", letter,
                              hint.c_str(), plat::LastErrorReason(), m->lastResult.text.c_str()));
      } else {
        // As long as the sector the drive reported: a handle opened without buffering, as the one
        // above, takes only whole sectors.
        const std::vector<std::uint8_t> sector(bytesPerSector, 0xFF);
        plat::DWORD written = 0;
        if (WriteMedium(ctx, h, sector.data(), bytesPerSector, &written, nullptr, m) == plat::FALSE) {
          const std::string hint = InUseHint(words);
          r = MakeResult(2353, 'E',
                         Format("The disk in drive %c could not be initialized. %sReasoncode is %u.3.%s", letter,
                                hint.c_str(), plat::LastErrorReason(), m->lastResult.text.c_str()));
        }
      }
    }
  }
  // A handle that came from the caller is not closed, whatever happened before.
  if (!given && CloseMedium(ctx, h, &own) == plat::FALSE)
    AppendSecondaryFailure(r, MakeResult(2283, 'E',
                                         Format("Problem closing drive %c. Reasoncode is %u.%s", letter,
                                                plat::LastErrorReason(),
                                                own.lastResult.text.c_str())));
  return r;
}

ResultRecord FormatHardDisk(CallContext& ctx, LocationRecord location, int sizeCode, std::uint64_t requestedSize,
                            const std::uint64_t* diskSize, const PhysicalConfiguration* physicalConfiguration,
                            int initializeFlag, int partitionIndex, std::int32_t* reserved,
                            const ProgressPart& progress) {
  const int progressShare = progress.progressShare;
  const int progressStart = progress.progressStart;
  const int progressOn = progress.progressOn;
  const int progressLevel = progress.progressLevel;
  const int progressStep = progress.progressStep;
  (void)reserved;
  const ImageDiskTraits& disk = ImageDiskTraitsOf(location.imageType);
  if (!disk.bankHardDisk)
    return MakeResult(1698, 'F',
                      Format("Internal error. Formatting hard disks of type %d is not supported. QORV can not "
                             "continue.",
                             location.imageType.value()));
  // The generator is given the matching image type and a location made for it, while the disk's
  // own type goes along in diskImageType. Preparing and writing use the real location.
  const ImageType mapped = disk.bankHardDiskImage;
  const bool eii = ImageDiskTraitsOf(mapped).layoutCheck == HardDiskLayoutCheck::kEmuIIFileSystem;
  // The Emulator II header gets a tenth of the progress and the preset banks the remainder: a
  // share of 100 gives 10 to the header and 90 to the banks, which start 10 further on. The other
  // types spend the whole share on the header.
  const int n = eii ? progressShare / 10 : progressShare;
  LocationRecord made;
  InitLocationForImageType(ctx, mapped, &made);
  std::int32_t unit = 0;
  std::int32_t bufferSize = 0;
  FileSystemGenerationRequest req;
  req.mode = kGenerateMeasure;
  req.eiiOption = 1;
  req.diskImageType = location.imageType;
  req.location = made;
  req.sizeCode = sizeCode;
  req.requestedSize = requestedSize;
  req.physicalConfiguration = physicalConfiguration;
  req.mediumSize = diskSize;
  // Only measures: no buffer is attached yet, and the size returned decides how large it is made.
  ResultRecord r = GenerateFileSystem(ctx, req, {.unit = &unit, .headerBufferSize = &bufferSize});
  if (!r.ok()) return r;
  // A negative size is taken as 0, which also switches off the second Emulator II pass below.
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::max(bufferSize, 0)), 0);
  std::int32_t bankSlots = 0;
  PhysicalConfiguration used;
  EiiFileSystemMeta meta;
  req.mode = kGenerateBuildHeader;
  req.variantFlag = eii ? 1 : 0;
  // The generator fills `buffer` through the request, and the same request serves the second pass,
  // so the vector must keep its size from here on.
  req.buffer = buffer;
  r = GenerateFileSystem(ctx, req,
                         {.unit = &unit,
                          .headerBufferSize = &bufferSize,
                          .bankSlots = &bankSlots,
                          .physicalConfiguration = &used,
                          .fileSystemMeta = &meta});
  const int stepArgument = progressStep + 1;
  if (r.ok()) {
    // A disk that cannot be prepared (held by another program, for one) is
    // not written at all.
    r = InitializeDisk(ctx, location, initializeFlag, partitionIndex, 0, nullptr, nullptr);
    // Has to leave the function here: the second Emulator II pass below does not look at r and
    // would still write to the disk.
    if (!r.ok()) return r;
    // A negative unit becomes 0, for which the writer takes its usual chunk length.
    r = WriteFileSystemToDisk(ctx, buffer, static_cast<std::uint32_t>(std::max(unit, 0)), location, diskSize, &meta,
                              {.progressOn = progressOn, .progressLevel = progressLevel, .progressStep = stepArgument,
                               .progressShare = n, .progressStart = progressStart});
  }
  // Needs the slot count and the configuration from the build call, and a header that has reached
  // the disk.
  if (eii && r.ok())
    r = AddInitPresetBanks(ctx, location, bankSlots, used, diskSize,
                           {.reinitOnly = 1, .progressTotal = progressShare - n, .progressStart = progressStart + n,
                            .progressFlag = progressOn, .progressLevel = progressLevel, .progressStep = stepArgument},
                           nullptr, nullptr);
  // Builds the header again into the same buffer, now with variantFlag 0, and writes it over the
  // one from the first pass. A failure of the preset banks does not prevent this.
  if (eii && !buffer.empty()) {
    req.variantFlag = 0;
    ResultRecord second =
        GenerateFileSystem(ctx, req, {.unit = &unit, .headerBufferSize = &bufferSize, .fileSystemMeta = &meta});
    if (second.ok())
      second = WriteFileSystemToDisk(ctx, buffer, static_cast<std::uint32_t>(std::max(unit, 0)), location, diskSize,
                                     &meta,
                                     {.progressOn = progressOn, .progressLevel = progressLevel,
                                      .progressStep = stepArgument, .progressShare = n,
                                      .progressStart = progressStart});
    // The earlier failure stays the main result and the later one is added to it; with no earlier
    // failure the second pass supplies the result.
    if (!second.ok()) {
      if (r.ok())
        r = second;
      else
        AppendSecondaryFailure(r, second);
    }
  }
  return r;
}

} // namespace qorv
