/*
 * Works out where the parts of an Akai volume lie and judges whether an image is one. The layout
 * functions are plain arithmetic on the volume size. CheckAkaiVolumeHeader tests bytes in memory
 * and returns a numeric code, while ValidateAkaiVolumeImage brings it the bytes, from the caller's
 * copy or from the opened file, and turns the code into a worded result. CheckAkaiHxcImageWhole
 * asks a separate question, whether an HxC file still holds its tracks, and does not look at the
 * volume header.
 */
#include "samplers/akai/akai_volume.h"

#include <algorithm>
#include <vector>

#include "base/byte_access.h"
#include "base/format.h"
#include "media/hfe_geometry.h"
#include "media/hfe_plan.h"
#include "media/location_text.h"
#include "media/medium.h"
#include "platform/files.h"

namespace qorv {
namespace {

// Zero is accepted too: it is the type BuildAkaiVolumeHeader leaves in a slot without a file.
bool IsAkaiTypeByte(std::uint8_t t) { return t == 'p' || t == 's' || t == 'd' || t == 'c' || t == 0; }

const char* AkaiCheckText(std::int32_t code) {
  switch (code) {
  case 1003: return "Invalid filesize.";
  case 1004: return "Invalid file index - wrong filename in entry.";
  case 1005: return "Invalid file index - wrong filler in entry.";
  case 1006: return "Invalid file index - wrong filetype in entry.";
  case 1007: return "Invalid file index - wrong filelength in entry.";
  case 1008: return "Invalid file index - wrong address in entry.";
  case 1009: return "Invalid file index - wrong volumename.";
  default: return "Invalid file index - wrong address in map.";
  }
}

// Reads the last system error while building the text, so it must follow the failed call before
// anything else can change that error.
ResultRecord VolumeProblem(std::int32_t code, const char* what, const DetailTextRecord& words,
                           const MediumHandle& medium) {
  return MakeResult(code, 'E',
                    Format("Problem %s %s %s. Error is %u.%s", what, words.noun.c_str(), words.taggedName.c_str(),
                           static_cast<unsigned>(SplitAppErrorValue(plat::GetLastError())),
                           medium.lastResult.text.c_str()));
}

// The bytes the check reads: the header up to the end of the volume name.
std::uint64_t AkaiCheckedBytes(std::uint64_t volumeSize) { return AkaiVolumeNameOffset(volumeSize) + 12; }

} // namespace

std::uint64_t ComputeAkaiVolumeLayout(CallContext&, std::uint64_t volumeSize, std::uint64_t* mapBytes,
                                      std::uint64_t* headerBlocks, std::uint64_t* headerBytes) {
  // Two map bytes per block. A volume of 819200 bytes has 800 blocks, a map of 1600 bytes and
  // (1600 + 1600 + 1023) / 1024 = 4 header blocks, which leaves 815104 bytes of data.
  const std::uint64_t map = 2 * (volumeSize / kAkaiBlockSize);
  const std::uint64_t blocks = (map + 1600 + kAkaiBlockSize - 1) / kAkaiBlockSize;
  const std::uint64_t bytes = blocks * kAkaiBlockSize;
  if (mapBytes != nullptr) *mapBytes = map;
  if (headerBlocks != nullptr) *headerBlocks = blocks;
  if (headerBytes != nullptr) *headerBytes = bytes;
  // A volume no larger than its header has no data area; the test keeps the unsigned subtraction
  // from wrapping.
  return volumeSize > bytes ? volumeSize - bytes : 0;
}

std::uint64_t AkaiVolumeNameOffset(std::uint64_t volumeSize) { return kAkaiMapOffset + volumeSize / 512; }

// The first failing check gives the code. Size and byte count come first because the reads below
// rely on them: with a whole number of blocks the map ends just where the name starts, so bytes up
// to the name's end cover everything read.
std::int32_t CheckAkaiVolumeHeader(std::span<const std::uint8_t> header, std::uint64_t volumeSize) {
  if (volumeSize < kAkaiMinVolumeSize || volumeSize % kAkaiBlockSize != 0) return 1003;
  if (header.size() < AkaiCheckedBytes(volumeSize)) return 1002;
  ByteReader b(header);
  const std::uint64_t blocks = volumeSize / kAkaiBlockSize;
  const std::uint64_t maxLength = volumeSize - (volumeSize / 512 + 2560);
  for (std::uint32_t e = 0; e < kAkaiDirectoryEntries; ++e) {
    const std::size_t at = e * kAkaiEntrySize;
    // Name bytes are Akai codes from 0 to 40, not ASCII. A slot filled with 0x20 passes as well,
    // since that is 32.
    for (std::size_t i = 0; i < 12; ++i)
      if (b.GetU8(at + i) > 40) return 1004;
    for (std::size_t i = 12; i < 16; ++i)
      if (b.GetU8(at + i) != 0x20) return 1005;
    if (!IsAkaiTypeByte(b.GetU8(at + 16))) return 1006;
    const std::uint32_t length = b.GetU8(at + 17) | (b.GetU8(at + 18) << 8) | (b.GetU8(at + 19) << 16);
    if (length > maxLength) return 1007;
    // Block numbers count from the volume's start, so 799 is the last one of 800 blocks. Zero
    // passes, as an empty slot has it.
    if (b.GetLe16(at + 20) > blocks - 1) return 1008;
  }
  const std::uint64_t name = AkaiVolumeNameOffset(volumeSize);
  for (std::size_t i = 0; i < 12; ++i)
    if (b.GetU8(name + i) > 40) return 1009;
  for (std::uint64_t k = 0; k < blocks; ++k) {
    const std::uint16_t v = b.GetLe16(kAkaiMapOffset + 2 * k);
    if (v > blocks - 1 && v != kAkaiMapHeader && v != kAkaiMapLast) return 1010;
  }
  return 0;
}

namespace {

// An HxC image file cut short (its data measure a partial last track as
// whole) lacks part of the volume its header describes.
bool HoldsItsTracks(CallContext& ctx, plat::HANDLE os, const MediumHandle& medium) {
  if (IsHfeImageType(ctx, medium.imageType) != 1 || medium.hfeState == nullptr) return true;
  plat::LargeInteger fileSize;
  // HoldsEveryHfeTrack takes a 32-bit size, so a file of 4 GiB or more is refused before the cast
  // could shorten it. A size that cannot be read is refused as well.
  if (!plat::GetFileSizeEx(os, &fileSize) || fileSize.QuadPart >= (std::int64_t{1} << 32)) return false;
  return HoldsEveryHfeTrack(ctx, medium.hfeState.get(), static_cast<std::uint32_t>(fileSize.QuadPart));
}

} // namespace

ResultRecord CheckAkaiHxcImageWhole(CallContext& ctx, const LocationRecord& location) {
  if (IsHfeImageType(ctx, location.imageType) != 1) return InitResultRecord();
  DetailTextRecord words;
  DescribeLocation(ctx, location, &words);
  MediumHandle medium;
  medium.imageType = location.imageType;
  medium.addressScheme = location.addressScheme;
  const plat::HANDLE os = OpenMedium(ctx, location.fullPath, plat::GENERIC_READ, 7, nullptr, plat::OPEN_EXISTING,
                                     plat::FILE_ATTRIBUTE_NORMAL, 0, &medium);
  if (os == plat::INVALID_HANDLE_VALUE) return VolumeProblem(1000, "opening", words, medium);
  ResultRecord r = InitResultRecord();
  std::int64_t size = 0;
  // Here the call just has to succeed; the test of the length is left to HoldsItsTracks, which
  // measures the underlying file.
  if (GetMediumSize(ctx, os, &size, &medium) == plat::FALSE)
    r = MakeResult(kAkaiVolumeSizeUnreadable,
                   Format(kAkaiVolumeSizeUnreadableText, words.noun.c_str(), words.taggedName.c_str(),
                          static_cast<unsigned>(SplitAppErrorValue(plat::GetLastError())),
                          medium.lastResult.text.c_str()));
  else if (!HoldsItsTracks(ctx, os, medium))
    r = MakeResult(kAkaiVolumeSizeInvalid,
                   Format(kNotAkaiVolumeImageText, words.capNoun.c_str(), words.taggedName.c_str(),
                          AkaiCheckText(kAkaiVolumeSizeInvalid.code)));
  if (CloseMedium(ctx, os, &medium) == plat::FALSE)
    AppendSecondaryFailure(r, VolumeProblem(2028, "closing", words, medium));
  return r;
}

ResultRecord ValidateAkaiVolumeImage(CallContext& ctx, const LocationRecord& location, const std::uint8_t* copy,
                                     std::size_t copyLength, std::uint64_t imageSize) {
  DetailTextRecord words;
  DescribeLocation(ctx, location, &words);
  // With a copy, no medium is opened and the close at the end is skipped.
  const bool own = copy == nullptr || copyLength == 0;
  MediumHandle medium;
  medium.imageType = location.imageType;
  medium.addressScheme = location.addressScheme;
  plat::HANDLE os = plat::INVALID_HANDLE_VALUE;
  std::vector<std::uint8_t> bytes;
  std::uint64_t size = imageSize;
  ResultRecord r = InitResultRecord();
  if (own) {
    os = OpenMedium(ctx, location.fullPath, plat::GENERIC_READ, 7, nullptr, plat::OPEN_EXISTING,
                    plat::FILE_ATTRIBUTE_NORMAL, 0, &medium);
    if (os == plat::INVALID_HANDLE_VALUE) return VolumeProblem(1000, "opening", words, medium);
    std::int64_t got = 0;
    if (GetMediumSize(ctx, os, &got, &medium) == plat::FALSE) {
      r = MakeResult(kAkaiVolumeSizeUnreadable,
                     Format(kAkaiVolumeSizeUnreadableText, words.noun.c_str(),
                            words.taggedName.c_str(),
                            static_cast<unsigned>(SplitAppErrorValue(plat::GetLastError())),
                            medium.lastResult.text.c_str()));
    }
    size = static_cast<std::uint32_t>(got); // a 32-bit size, as the volumes have
  }
  std::int32_t code = 0;
  if (r.ok()) {
    if (size < kAkaiMinVolumeSize || size % kAkaiBlockSize != 0) {
      code = kAkaiVolumeSizeInvalid.code;
    } else if (own) {
      // For 819200 bytes this asks for 4160, more than the 3148 the check looks at. A shorter read
      // is accepted as long as it reaches those.
      bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size, size / 512 + 2560)));
      plat::DWORD done = 0;
      if (SeekMedium(ctx, os, 0, nullptr, plat::FILE_BEGIN, &medium) == plat::FALSE ||
          ReadMedium(ctx, os, bytes.data(), static_cast<plat::DWORD>(bytes.size()), &done, nullptr, &medium) ==
              plat::FALSE ||
          done < AkaiCheckedBytes(size))
        r = VolumeProblem(1002, "reading", words, medium);
      else
        code = CheckAkaiVolumeHeader(bytes, size);
    } else {
      code = CheckAkaiVolumeHeader(std::span<const std::uint8_t>(copy, copyLength), size);
      // A copy too short to check is a reading problem, not a bad volume. Its error number is 0
      // because no system call failed, and setting r here skips the general wording below.
      if (code == 1002) r = MakeResult(1002, 'E', Format("Problem reading %s %s. Error is 0.", words.noun.c_str(),
                                                         words.taggedName.c_str()));
    }
    if (r.ok() && code != 0)
      r = MakeResult(code, 'E', Format(kNotAkaiVolumeImageText, words.capNoun.c_str(), words.taggedName.c_str(),
                                       AkaiCheckText(code)));
  }
  // Also reached when measuring or reading failed, so the medium is closed on those paths too.
  if (own && CloseMedium(ctx, os, &medium) == plat::FALSE)
    AppendSecondaryFailure(r, VolumeProblem(2028, "closing", words, medium));
  return r;
}

} // namespace qorv
