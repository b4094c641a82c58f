/*
 * Reads Akai S1000 volumes and single program, sample or drum files into the index records shared
 * with the other samplers. A volume is read in three steps: ReadAkaiFileIndexMap gives its sizes
 * and layout, and ReadAkaiFileIndex and ReadAkaiClusters use that summary to decode the directory
 * and the block map. Each step works from a medium it opens and closes itself, or from a copy of
 * the bytes in memory. Single files pass CheckAkaiFileCharacteristics and appear as an index with
 * one entry and one cluster. ReadAkaiImageIndex builds the bank header on top of these results.
 */
#include "samplers/akai/akai_reading.h"

#include <algorithm>
#include <vector>

#include "base/byte_access.h"
#include "base/format.h"
#include "base/result_codes.h"
#include "catalogue/akai/akai_chars.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "files/host_files.h"
#include "filesys/bank_index.h"
#include "filesys/index_summary.h"
#include "media/disk_access.h"
#include "media/location_text.h"
#include "media/medium.h"
#include "platform/files.h"
#include "records/bank_record.h"
#include "samplers/akai/akai_sample.h"
#include "samplers/akai/akai_volume.h"

namespace qorv {
namespace {

constexpr std::uint32_t kFloppyDd = 819200;
constexpr std::uint32_t kFloppyHd = 1638400;
constexpr std::uint32_t kDirectoryBytes = kAkaiDirectoryEntries * kAkaiEntrySize;

bool IsVolumeType(ImageType t) {
  return t == kImageTypeAkaiFloppyImage || t == kImageTypeAkaiHxcImage || t == kImageTypeAkaiFloppyDisk ||
         t == kImageTypeNone;
}
// These types are read through the device path; the other types are opened as files through their
// full path.
bool IsDriveType(ImageType t) { return t == kImageTypeAkaiFloppyDisk || t == kImageTypeNone; }
bool IsSingleFileType(ImageType t) {
  return t == kImageTypeAkaiProgram || t == kImageTypeAkaiSample || t == kImageTypeAkaiDrums;
}

unsigned ReaderLastError() { return static_cast<unsigned>(SplitAppErrorValue(plat::GetLastError())); }

// Reads the platform's last error while building the text, so it must be called right after the
// failed call, before another platform call can replace that value.
ResultRecord ReaderProblem(std::int32_t code, const char* what, const DetailTextRecord& w, const MediumHandle& m) {
  return MakeResult(code, 'E', Format("Problem %s %s %s. Error is %u.%s", what, w.noun.c_str(), w.taggedName.c_str(),
                                      ReaderLastError(), m.lastResult.text.c_str()));
}

// With sharingText set, a sharing violation gets its own wording; other errors fall back to the
// general text under the same code.
ResultRecord OpenProblem(std::int32_t code, bool sharingText, const DetailTextRecord& w, const MediumHandle& m) {
  if (sharingText && plat::GetLastError() == plat::ERROR_SHARING_VIOLATION)
    return MakeResult(code, 'E',
                      Format("Problem opening %s %s. The file is probably in use by another program. Error is %u.%s",
                             w.noun.c_str(), w.taggedName.c_str(), ReaderLastError(), m.lastResult.text.c_str()));
  return ReaderProblem(code, "opening", w, m);
}

// A medium opened for one reader; closed by Close on every path.
struct OpenedMedium {
  MediumHandle medium;
  plat::HANDLE os = plat::INVALID_HANDLE_VALUE;
  // Noun and name for error texts. Open fills them before it tries the medium, so they can be used
  // even when opening fails.
  DetailTextRecord words;

  // The drive through its device path (sharing reading), a file through its
  // path (sharing reading, writing and deleting).
  bool Open(CallContext& ctx, const LocationRecord& location, bool drive) {
    DescribeLocation(ctx, location, &words);
    // The medium handle must know the image type and address scheme before OpenMedium gets it.
    medium.imageType = location.imageType;
    medium.addressScheme = location.addressScheme;
    os = drive ? OpenMedium(ctx, location.device.path, plat::GENERIC_READ, 1, nullptr, plat::OPEN_EXISTING,
                            plat::FILE_FLAG_WRITE_THROUGH, 0, &medium)
               : OpenMedium(ctx, location.fullPath, plat::GENERIC_READ, 7, nullptr, plat::OPEN_EXISTING,
                            plat::FILE_ATTRIBUTE_NORMAL, 0, &medium);
    return os != plat::INVALID_HANDLE_VALUE;
  }
  bool ReadAt(CallContext& ctx, std::uint64_t position, std::span<std::uint8_t> buffer) {
    // Cleared first, so that bytes a short read does not deliver are zero and not left from
    // earlier use.
    std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
    plat::DWORD done = 0;
    return SeekMedium(ctx, os, static_cast<std::int64_t>(position), nullptr, plat::FILE_BEGIN, &medium) !=
               plat::FALSE &&
           ReadMedium(ctx, os, buffer.data(), static_cast<plat::DWORD>(buffer.size()), &done, nullptr, &medium) !=
               plat::FALSE;
  }
  // Does nothing if the medium was never opened or is closed already, so paths that work from a
  // copy can call it too. A failed close is added to r as a secondary failure, which keeps an
  // earlier error in front.
  void Close(CallContext& ctx, std::int32_t code, ResultRecord& r) {
    if (os == plat::INVALID_HANDLE_VALUE) return;
    if (CloseMedium(ctx, os, &medium) == plat::FALSE) AppendSecondaryFailure(r, ReaderProblem(code, "closing", words, medium));
    os = plat::INVALID_HANDLE_VALUE;
  }
};

// Names are 12 bytes in the Akai's own character codes and are translated one by one; trailing
// blanks are not cut.
std::string NameOfCodes(std::span<const std::uint8_t> bytes, std::size_t at) {
  ByteReader b(bytes);
  std::string name;
  for (std::size_t i = 0; i < 12; ++i) name += AkaiCharToAscii(b.GetU8(at + i));
  return name;
}

// Derives the summary from the volume's size and its header bytes. The place of the name depends
// on the size as well, so a wrong size gives a wrong name and not only wrong counts.
void FillVolumeData(CallContext& ctx, const LocationRecord& location, std::uint64_t size,
                    std::span<const std::uint8_t> header, DiskIndexData& d) {
  std::uint64_t headerBlocks = 0, headerBytes = 0;
  const std::uint64_t usable = ComputeAkaiVolumeLayout(ctx, size, nullptr, &headerBlocks, &headerBytes);
  const std::uint64_t name = AkaiVolumeNameOffset(size);
  d.mediumModel = kModelAkai;
  d.location = location;
  d.volumeName = NameOfCodes(header, name);
  d.dataSizeLow = static_cast<std::uint32_t>(usable);
  d.dataSizeHigh = static_cast<std::uint32_t>(usable >> 32);
  d.nameTableStart = 0;
  d.bankIndexStart = 0;
  d.clusterMapStart = kAkaiMapOffset;
  d.clusterSize = kAkaiBlockSize;
  // Counts data blocks only. The header blocks are left out and must be added where the block map
  // is read, as the map covers both.
  d.clusterCount = static_cast<std::uint32_t>(usable / kAkaiBlockSize);
  // HeaderBlocksOf later divides this by the block size to get the header's block count back.
  d.dataStart = static_cast<std::uint32_t>(headerBytes);
  d.osAreaSize = 0;
  d.mediumSize = size;
  d.bankSlots = static_cast<std::int32_t>(kAkaiDirectoryEntries);
  d.bankSlotsSecond = static_cast<std::int32_t>(kAkaiDirectoryEntries);
  d.eiiSystemBlock.fill(0);
  ByteReader b(header);
  // Keeps the header bytes that follow the name, up to the end of the header or of the field,
  // whichever comes first; what remains of the field stays zero.
  for (std::uint64_t at = name + 12, i = 0; at < headerBytes && i < d.eiiSystemBlock.size(); ++at, ++i)
    d.eiiSystemBlock[i] = b.GetU8(at);
}

// Describes a lone file as a volume with one slot and one cluster as long as the file, so that
// code made for volumes can handle it.
void FillSingleFileData(const LocationRecord& location, std::uint64_t size, DiskIndexData& d) {
  d.mediumModel = kModelAkai;
  d.location = location;
  d.volumeName = location.name;
  d.dataSizeLow = static_cast<std::uint32_t>(size);
  d.dataSizeHigh = static_cast<std::uint32_t>(size >> 32);
  d.nameTableStart = 0;
  d.bankIndexStart = 0;
  d.clusterMapStart = 0;
  d.clusterSize = static_cast<std::uint32_t>(size);
  d.clusterCount = 1;
  d.dataStart = 0;
  d.osAreaSize = 0;
  d.mediumSize = size;
  d.bankSlots = 1;
  d.bankSlotsSecond = 1;
}

// Gives 0 for a single file, whose data starts at 0, and for a summary with cluster size 0.
std::uint32_t HeaderBlocksOf(const DiskIndexData& summary) {
  return summary.clusterSize == 0 ? 0 : summary.dataStart / kAkaiBlockSize;
}

// The later models keep the first 150 bytes of these headers as they are but
// make the header and each keygroup 192 bytes long, and nothing in those
// bytes tells the two apart: a file of exactly the later size is taken for
// one of theirs, unless it is a whole number of blocks, as every file copied
// off a volume is (the sample files' rule: IsAkaiLaterModelSampleSize).
constexpr std::uint64_t kLaterModelKeygroupBytes = 192;

// The parts are the header plus the keygroups: with three keygroups the later layout has 4 * 192 =
// 768 bytes where the S1000 layout has 600.
bool IsLaterModelSize(std::uint64_t fileSize, std::uint64_t parts, std::uint64_t partBytes) {
  return fileSize == parts * partBytes && fileSize % kAkaiBlockSize != 0;
}

// The reason a single file fails its check, 0 when it passes.
// A sample's rate must lie within the family's range: [minRate, maxRate].
int SingleFileReason(ImageType type, ByteReader& b, std::uint64_t fileSize, std::int32_t minRate,
                     std::int32_t maxRate) {
  // The 12 name codes lie at offsets 3 to 14 in all three file types, and a code above 40 makes
  // the name invalid.
  auto nameOk = [&b] {
    for (std::size_t i = 3; i <= 14; ++i)
      if (b.GetU8(i) > 40) return false;
    return true;
  };
  if (type == kImageTypeAkaiProgram) {
    if (b.GetU8(0) != 1) return 1;
    if (b.GetLe16(1) % 150 != 0) return 2;
    if (!nameOk()) return 4;
    if (b.GetU8(15) >= 128) return 5;
    // Values 0 to 15 pass, and 0xFF as well; offset 22 is tested in the same way with 0 to 7.
    if (b.GetU8(16) >= 16 && b.GetU8(16) != 0xFF) return 6;
    for (std::size_t at : {19u, 20u})
      if (b.GetU8(at) < 24 || b.GetU8(at) > 127) return 7;
    if (b.GetU8(22) >= 8 && b.GetU8(22) != 0xFF) return 8;
    // Offset 42 holds the number of keygroups, each 150 bytes like the header: two keygroups need
    // at least 450 bytes. A longer file passes.
    if (fileSize < 150 + 150ull * b.GetU8(42)) return 9;
    // Tested last, so reason 10 means that the file is valid apart from its size.
    // CheckAkaiFileCharacteristics looks for this number, and for 11 with samples, so the two must
    // not be renumbered on one side only.
    if (IsLaterModelSize(fileSize, 1 + b.GetU8(42), kLaterModelKeygroupBytes)) return 10;
    return 0;
  }
  if (type == kImageTypeAkaiSample) {
    if (b.GetU8(0) != 3) return 1;
    if (b.GetU8(1) > 1) return 2;
    if (b.GetU8(2) < 24 || b.GetU8(2) > 127) return 3;
    if (!nameOk()) return 4;
    if (b.GetU8(16) >= 9) return 6;
    if (b.GetU8(17) != 0 || b.GetU8(18) != 0) return 7;
    if (b.GetU8(19) >= 4) return 8;
    // Two bytes per sample point after a 150-byte header: 1000 points need 2150 bytes. The ull
    // suffix makes the product 64 bits wide, so a huge point count cannot wrap round and pass.
    if (fileSize < 150 + 2ull * b.GetLe32(26)) return 9;
    const std::uint16_t rate = b.GetLe16(138);
    if (rate < minRate || rate > maxRate) return 10;
    if (IsAkaiLaterModelSampleSize(fileSize, b.GetLe32(26))) return 11;
    return 0;
  }
  // What is left is a drum file. It has two sections laid out alike, the second 87 bytes after the
  // first, so each test runs on both offsets.
  for (std::size_t at : {0u, 87u})
    if (b.GetU8(at) > 1) return 1;
  for (std::size_t at : {1u, 88u})
    if (b.GetU8(at) >= 16) return 2;
  for (std::size_t at : {2u, 89u})
    if (b.GetU8(at) > 1) return 3;
  if (!nameOk()) return 4;
  return 0;
}

// Despite the name, this covers the whole content: all keygroups of a program and all points of a
// sample. Drum files have a fixed 162 bytes.
std::uint32_t SingleFileHeaderSize(ImageType type, ByteReader& b) {
  if (type == kImageTypeAkaiProgram) return 150 + 150u * b.GetU8(42);
  if (type == kImageTypeAkaiSample) return 150 + 2u * b.GetLe32(26);
  return 162;
}


} // namespace

// Decodes one directory entry; bytes must point to at least kAkaiEntrySize bytes. The name takes
// offsets 0 to 11, the kind letter is at 16, the size at 17 to 19 and the first block at 20.
DiskIndexEntry DecodeAkaiDirectoryEntry(const std::uint8_t* bytes, std::uint32_t slot, std::uint32_t headerBlocks) {
  ByteReader b(bytes, kAkaiEntrySize);
  DiskIndexEntry e;
  e.number = static_cast<std::int32_t>(slot);
  e.name = NameOfCodes(b.bytes(), 0);
  switch (b.GetU8(16)) {
  case 'p': e.typeCode = kAkaiKindProgram; break;
  case 's': e.typeCode = kAkaiKindSample; break;
  case 'd': e.typeCode = kAkaiKindDrums; break;
  case 'c': e.typeCode = kAkaiKindOs; break;
  // ReadAkaiFileIndex filters out such kinds beforehand, so type code 0 arises only for other
  // callers.
  default: e.typeCode = 0; break;
  }
  // The size is 24 bits, lowest byte first: 0x10, 0x27, 0x00 give 10000.
  e.size = b.GetU8(17) | (b.GetU8(18) << 8) | (static_cast<std::uint32_t>(b.GetU8(19)) << 16);
  const std::uint32_t first = b.GetLe16(20);
  // The volume counts blocks from its very start, the index counts data clusters from 1. With 5
  // header blocks, block 5 becomes cluster 1 and block 7 cluster 3. A first block inside the
  // header gives 0.
  e.firstCluster = (headerBlocks == 0 || first < headerBlocks) ? 0 : first - (headerBlocks - 1);
  e.clusterCount = (e.size + kAkaiBlockSize - 1) / kAkaiBlockSize;
  // The bytes used in the last cluster. A size that fills its clusters exactly gives a full block,
  // and so does size 0, whose cluster count is 0.
  e.lastClusterBytes = kAkaiBlockSize - (e.clusterCount * kAkaiBlockSize - e.size);
  e.state = kAkaiEntryPresent;
  return e;
}

// Fills out with the layout of a volume or single file. Other image types and a null out return
// success with nothing done. With a copy no medium is opened, and imageSize must then be the size
// of the whole volume, because the layout is computed from it and not from copyLength.
ResultRecord ReadAkaiFileIndexMap(CallContext& ctx, const LocationRecord& location, DiskIndexData* out,
                                  const std::uint8_t* copy, std::size_t copyLength, std::uint64_t imageSize) {
  const ImageType t = location.imageType;
  const bool single = IsSingleFileType(t);
  if ((!IsVolumeType(t) && !single) || out == nullptr) return InitResultRecord();
  const bool withCopy = copy != nullptr && copyLength > 0;
  const bool drive = IsDriveType(t);
  // A volume image that is no S1000 volume (a later model's hard-disk
  // partition, say), or an HxC image cut short, is refused rather than read
  // as an empty or a whole one.
  if (t == kImageTypeAkaiFloppyImage && !withCopy) {
    const ResultRecord valid = ValidateAkaiVolumeImage(ctx, location, nullptr, 0, 0);
    if (!valid.ok()) return valid;
  }
  if (t == kImageTypeAkaiHxcImage && !withCopy) {
    const ResultRecord whole = CheckAkaiHxcImageWhole(ctx, location);
    if (!whole.ok()) return whole;
  }
  ResultRecord r = InitResultRecord();
  OpenedMedium m;
  // Replaced below unless a copy is used.
  std::uint64_t size = imageSize;
  if (!withCopy) {
    if (!m.Open(ctx, location, drive)) {
      // Each kind of source has its own code: 388 for a drive, 401 for a single file, 1012 for a
      // volume image.
      if (drive) return ReaderProblem(388, "opening", m.words, m.medium);
      return OpenProblem(single ? 401 : 1012, true, m.words, m.medium);
    }
    if (drive) {
      // A drive is not asked for its size; the device kind chooses between the two floppy sizes.
      size = location.device.kind == 1 ? kFloppyDd : kFloppyHd;
    } else {
      std::int64_t got = 0;
      if (GetMediumSize(ctx, m.os, &got, &m.medium) == plat::FALSE) {
        r = MakeResult(single ? 400 : 1011, 'E',
                       Format("Problem reading size of %s %s. Error is %u.%s", m.words.noun.c_str(),
                              m.words.taggedName.c_str(), ReaderLastError(), m.medium.lastResult.text.c_str()));
        m.Close(ctx, 2027, r);
        return r;
      }
      size = static_cast<std::uint64_t>(got);
    }
  }
  // A single file needs only its size here. Its content is checked later, when ReadAkaiFileIndex
  // runs.
  if (single) {
    FillSingleFileData(location, size, *out);
    m.Close(ctx, 2027, r);
    return r;
  }
  std::uint64_t headerBytes = 0;
  // The header's length follows from the volume's size, so it has to be computed before the header
  // can be read.
  ComputeAkaiVolumeLayout(ctx, size, nullptr, nullptr, &headerBytes);
  std::vector<std::uint8_t> header;
  if (withCopy) {
    // Takes no more than the header, and less if the copy is shorter.
    header.assign(copy, copy + std::min<std::uint64_t>(copyLength, headerBytes));
  } else {
    header.resize(static_cast<std::size_t>(headerBytes));
    if (!m.ReadAt(ctx, 0, header)) {
      r = ReaderProblem(drive ? 387 : 1013, "reading file index map from", m.words, m.medium);
      m.Close(ctx, 2027, r);
      return r;
    }
  }
  FillVolumeData(ctx, location, size, header, *out);
  m.Close(ctx, 2027, r);
  return r;
}

// Replaces entries with the files found; count may be null. A single file is checked first and
// then gives one entry, and if the check fails, entries and count stay as they were.
ResultRecord ReadAkaiFileIndex(CallContext& ctx, const DiskIndexData& summary, DiskIndexEntryList& entries,
                               int* count, const std::uint8_t* copy, std::size_t copyLength) {
  const LocationRecord& location = summary.location;
  const ImageType t = location.imageType;
  if (IsSingleFileType(t)) {
    DiskIndexEntry e;
    ResultRecord r = CheckAkaiFileCharacteristics(ctx, location, &e);
    if (!r.ok()) return r;
    entries.clear();
    entries.push_back(e);
    if (count != nullptr) *count = 1;
    return r;
  }
  // Starts as zeros, so slots that a short copy does not reach have kind 0 and are passed over as
  // empty.
  std::vector<std::uint8_t> bytes(2048, 0);
  ResultRecord r = InitResultRecord();
  if (copy != nullptr && copyLength > 0) {
    std::copy(copy, copy + std::min<std::size_t>(copyLength, kDirectoryBytes), bytes.begin());
  } else {
    OpenedMedium m;
    const bool file = t == kImageTypeAkaiFloppyImage || t == kImageTypeAkaiHxcImage;
    if (!m.Open(ctx, location, !file)) return OpenProblem(1014, file, m.words, m.medium);
    if (!m.ReadAt(ctx, 0, bytes)) r = ReaderProblem(1015, "reading file index from", m.words, m.medium);
    // Closed before the result is looked at, so that a failed read does not leave the medium open.
    m.Close(ctx, 2026, r);
    if (!r.ok()) return r;
  }
  const std::uint32_t h = HeaderBlocksOf(summary);
  DiskIndexEntryList found;
  // Unused slots are skipped, but each entry keeps its slot number, so the numbers in the list can
  // have gaps.
  for (std::uint32_t slot = 0; slot < kAkaiDirectoryEntries; ++slot) {
    const std::uint8_t kind = bytes[slot * kAkaiEntrySize + 16];
    if (kind != 'p' && kind != 's' && kind != 'd' && kind != 'c') continue;
    found.push_back(DecodeAkaiDirectoryEntry(bytes.data() + slot * kAkaiEntrySize, slot, h));
  }
  if (count != nullptr) *count = static_cast<int>(found.size());
  // An empty directory sets count to 0 but leaves the caller's list as it was, so count is what
  // tells that nothing was found.
  if (!found.empty()) entries = std::move(found);
  return r;
}

// Reads the block map, two bytes per block, and turns it into a chain with one node per data
// cluster. The summary must come from ReadAkaiFileIndexMap for the same volume, since the position
// and length of the map are taken from it. The caller's chain is replaced only on success.
ResultRecord ReadAkaiClusters(CallContext& ctx, ClusterChain& clusters, const LocationRecord& location,
                              const DiskIndexData& summary, const std::uint8_t* copy, std::size_t copyLength) {
  const std::uint64_t h = HeaderBlocksOf(summary);
  const std::uint64_t dataBlocks = summary.clusterCount;
  const std::uint64_t blocks = h + dataBlocks;
  // Reading is done in whole blocks, so the start is rounded down and the length up. With
  // 1024-byte blocks, a map at 1536 for 800 blocks ends at 3136: reading starts at 1024 and takes
  // 3 blocks, and the map begins 512 bytes into the buffer.
  const std::uint64_t start = summary.clusterMapStart / kAkaiBlockSize * kAkaiBlockSize;
  const std::uint64_t end = summary.clusterMapStart + 2 * blocks;
  const std::uint64_t span = (end - start + kAkaiBlockSize - 1) / kAkaiBlockSize * kAkaiBlockSize;
  std::vector<std::uint8_t> map(static_cast<std::size_t>(span), 0);
  ResultRecord r = InitResultRecord();
  if (copy != nullptr && copyLength > 0) {
    // A copy that ends before the map leaves the buffer zero, and each value is then 0.
    if (copyLength > start)
      std::copy(copy + start, copy + std::min<std::uint64_t>(copyLength, start + span), map.begin());
  } else {
    OpenedMedium m;
    const ImageType t = location.imageType;
    if (!m.Open(ctx, location, IsDriveType(t))) return ReaderProblem(374, "opening", m.words, m.medium);
    // 0xFFFFFFFF can also be a valid low half of a position, so the move counts as failed only if
    // the last error is set as well.
    if (SetMediumPointer(ctx, m.os, static_cast<plat::LONG>(start), nullptr, plat::FILE_BEGIN, &m.medium) ==
            0xFFFFFFFFu &&
        plat::GetLastError() != 0) {
      r = ReaderProblem(375, "initializing", m.words, m.medium);
    } else {
      // One block per read; the first failure ends the loop through r.ok().
      for (std::uint64_t at = 0; at < span && r.ok(); at += kAkaiBlockSize) {
        plat::DWORD done = 0;
        if (ReadMedium(ctx, m.os, map.data() + at, kAkaiBlockSize, &done, nullptr, &m.medium) == plat::FALSE)
          r = ReaderProblem(376, "reading clusters from", m.words, m.medium);
      }
    }
    m.Close(ctx, 2025, r);
    if (!r.ok()) return r;
  }
  ByteReader b(map);
  const std::uint64_t first = summary.clusterMapStart - start;
  ClusterChain chain;
  chain.reserve(static_cast<std::size_t>(dataBlocks));
  // Begins after the header blocks, so the first node belongs to data cluster 1.
  for (std::uint64_t k = h; k < blocks; ++k) {
    const std::uint16_t v = b.GetLe16(static_cast<std::size_t>(first + 2 * k));
    // Zero and the header mark are kept and the last-block mark becomes kChainEnd. Other values
    // name the next block and are shifted just as the directory's first block is: with 5 header
    // blocks, 7 becomes 3. Both shifts must stay alike, or files would be followed into the wrong
    // clusters.
    std::int32_t value = 0;
    if (v == 0) value = 0;
    else if (v == kAkaiMapHeader) value = kAkaiMapHeader;
    else if (v == kAkaiMapLast) value = kChainEnd;
    else value = static_cast<std::int32_t>(v) - static_cast<std::int32_t>(h - 1);
    chain.push_back(ClusterChainNode{value});
  }
  clusters = std::move(chain);
  return r;
}

// Opens a single file, tests its header and, if out is given, describes it as an index entry. With
// a null out it is a plain check.
ResultRecord CheckAkaiFileCharacteristics(CallContext& ctx, const LocationRecord& location, DiskIndexEntry* out) {
  const ImageType t = location.imageType;
  if (!IsSingleFileType(t))
    return MakeResult(402, 'E', "QORV can not check AKAI S1000 file characteristics of non-AKAI S1000 files.");
  OpenedMedium m;
  if (!m.Open(ctx, location, false)) return ReaderProblem(403, "opening", m.words, m.medium);
  ResultRecord r = InitResultRecord();
  std::int64_t size = 0;
  // Long enough for the highest offset tested: 139 for a sample's rate, 42 for a program, and the
  // second section of a drum file.
  std::vector<std::uint8_t> header(t == kImageTypeAkaiDrums ? 162 : 150, 0);
  if (GetMediumSize(ctx, m.os, &size, &m.medium) == plat::FALSE) {
    r = MakeResult(404, 'E', Format("Problem reading size of %s %s. Error is %u.%s", m.words.noun.c_str(),
                                    m.words.taggedName.c_str(), ReaderLastError(), m.medium.lastResult.text.c_str()));
  } else if (!m.ReadAt(ctx, 0, header)) {
    const std::int32_t code = t == kImageTypeAkaiProgram ? 406 : t == kImageTypeAkaiSample ? 405 : 485;
    r = ReaderProblem(code, "checking", m.words, m.medium);
  }
  m.Close(ctx, 2024, r);
  if (!r.ok()) return r;
  SamplerTypeInfo akai;
  // Supplies the lowest and highest sample rate that SingleFileReason accepts.
  r = GetSamplerTypeInfo(ctx, kSamplerAkai, -1, &akai);
  if (!r.ok()) return r;
  ByteReader b(header);
  const int reason =
      SingleFileReason(t, b, static_cast<std::uint64_t>(size), akai.MinSampleRate, akai.MaxSampleRate);
  // A later model's file, by its size or by its name, is never read as an
  // S1000 file: its header is longer and its points would come late.
  const bool laterSize = (t == kImageTypeAkaiSample && reason == 11) || (t == kImageTypeAkaiProgram && reason == 10);
  const bool laterName = t == kImageTypeAkaiProgram ? CompareTextEnd(location.name, ".A3P") == 0
                         : t == kImageTypeAkaiSample ? IsAkaiLaterModelSampleName(location.name)
                                                     : false;
  // Comes before the general refusal, so that a later model's file that also fails another test is
  // reported as what it is and not as invalid with 407.
  if (laterSize || laterName)
    return MakeResult(kAkaiLaterModelFile, Format(kAkaiLaterModelFileText, location.name.c_str(),
                                                  t == kImageTypeAkaiProgram ? "program" : "sample"));
  if (reason != 0)
    return MakeResult(407, 'E', Format("File %s is not a valid %s file. Errorcode = %d.", location.name.c_str(),
                                       "AKAI S1000", reason));
  if (out != nullptr) {
    DiskIndexEntry e;
    e.number = 0;
    e.name = NameOfCodes(header, 3);
    e.typeCode = t == kImageTypeAkaiProgram ? kAkaiKindProgram : t == kImageTypeAkaiSample ? kAkaiKindSample
                                                                                            : kAkaiKindDrums;
    // Matches FillSingleFileData, where the whole file is cluster 1 of 1.
    e.firstCluster = 1;
    e.clusterCount = 1;
    e.state = kAkaiEntrySingleFile;
    // Taken from the counts in the header and not from the file's length, so bytes after the
    // content are left out: a program with two keygroups has size 450 even if the file is longer.
    e.size = e.lastClusterBytes = SingleFileHeaderSize(t, b);
    *out = e;
  }
  return r;
}

// Reads the index of the image in details and sums it up in the bank header. Nothing is done
// unless the location's status is 1. Some outcomes are reported through that status and not only
// through the result.
ResultRecord ReadAkaiImageIndex(CallContext& ctx, ImageDetails* details) {
  if (details == nullptr || details->location.status != 1) return InitResultRecord();
  LocationRecord& location = details->location;
  const ImageType t = location.imageType;
  ResultRecord r = InitResultRecord();
  // A real floppy disk has no file path to probe.
  if (t != kImageTypeAkaiFloppyDisk) {
    int attempt = 0;
    r = ProbeFileReadable(ctx, location.fullPath, &attempt);
    if (!r.ok()) return r;
    if (attempt == 2) {
      location.status = 9;
      return InitResultRecord();
    }
  }
  if (t == kImageTypeAkaiFloppyImage || t == kImageTypeAkaiHxcImage) {
    r = ValidateAkaiVolumeImage(ctx, location, nullptr, 0, 0);
    if (!r.ok()) return r;
  }
  // For a floppy disk nothing is read here: the index data and entries already in details are used
  // as they are.
  if (t != kImageTypeAkaiFloppyDisk) {
    r = ReadDiskIndexData(ctx, location, &details->indexData);
    if (r.ok()) {
      int found = 0;
      details->indexEntries.clear();
      r = ReadBankIndex(ctx, details->indexData, details->indexEntries, &found, 0, nullptr, 0);
    }
    if (!r.ok()) {
      // 407 is the refusal of an invalid single file; the status keeps that outcome with the
      // location.
      if (r.code == 407) location.status = 58;
      return r;
    }
  }
  const DiskIndexEntryList& entries = details->indexEntries;
  BankHeader& bank = details->bank;
  InitBankRecord(ctx, &bank);
  const bool volume = IsVolumeType(t);
  bank.name = volume ? details->indexData.volumeName : (entries.empty() ? std::string() : entries.front().name);
  bank.samplerCode = 2;
  std::size_t programs = 0, samples = 0;
  std::uint64_t sampleBytes = 0, allBytes = 0, blocks = 0;
  for (const DiskIndexEntry& e : entries) {
    if (e.typeCode == kAkaiKindProgram) {
      // Addresses are stored only while the bank's table has room, but the counter goes on, so
      // presetCount can be larger than the number of stored addresses. Samples are handled in the
      // same way.
      if (programs < bank.presetAddress.size())
        bank.presetAddress[programs] = static_cast<std::int32_t>(e.firstCluster);
      ++programs;
    } else if (e.typeCode == kAkaiKindSample) {
      if (samples < bank.voiceAddress.size()) bank.voiceAddress[samples] = static_cast<std::int32_t>(e.firstCluster);
      ++samples;
      sampleBytes += e.size;
    }
    allBytes += e.size;
    blocks += e.clusterCount;
  }
  bank.totalSampleBytes = static_cast<std::int32_t>(sampleBytes);
  bank.bankSize = static_cast<std::int32_t>(allBytes);
  bank.presetCount = static_cast<std::int32_t>(programs);
  bank.sampleCount = static_cast<std::int32_t>(samples);
  // Rounds up to whole disks of 1633280 bytes: 1595 blocks of 1024 bytes fill one exactly, and
  // 1596 need two.
  bank.requiredDisks = blocks == 0 ? 0 : static_cast<std::int32_t>((blocks * 1024 + 1633279) / 1633280);
  bank.indexState = kAkaiEntryPresent;
  bank.locations = LocationList{location};
  bank.locationCount = 1;
  const std::uint32_t dataBlocks = details->indexData.clusterCount;
  // With all directory entries taken no further file can be added, so the volume counts as full
  // whatever space is left. Otherwise the share of data blocks decides: 400 of 1595 give 25
  // percent.
  if (entries.size() >= kAkaiDirectoryEntries) details->usedPercent = 100;
  else details->usedPercent = dataBlocks == 0 ? 0 : static_cast<std::int32_t>(blocks * 100 / dataBlocks);
  return InitResultRecord();
}

// Collects layout, entries and cluster chain of a volume image in one record through
// ReadDiskIndex. If reading fails, out stays unchanged.
ResultRecord GetAkaiVolumeMetaData(CallContext& ctx, const LocationRecord& location, DiskIndexRecord* out) {
  if (out == nullptr) return InitResultRecord();
  if (location.imageType != kImageTypeAkaiFloppyImage && location.imageType != kImageTypeAkaiHxcImage)
    return MakeResult(2189, 'F',
                      Format("Internal error. Meta data can not be retrieved. Reasoncode is %d. QORV can not "
                             "continue",
                             location.imageType.value()));
  BankReadingContext context = NewBankReadingContext(ctx);
  ResultRecord r = ReadDiskIndex(ctx, location, 1, 0, &context);
  if (r.ok()) {
    // Copied out before the reading context is freed, which happens after success and failure
    // alike.
    out->indexData = context.indexData;
    out->entries = context.entries;
    out->clusters = context.clusters;
  }
  FreeBankReadingContext(ctx, &context);
  return r;
}

// Maps kinds 1 to 4 to image types by their place in the table, so the order of the table matters.
// Another kind gives 1421 and, if imageType is not null, sets it to kImageTypeNotChosen so that no
// old value is taken for an answer.
ResultRecord GetAkaiFileImageType(CallContext&, int kind, ImageType* imageType) {
  static constexpr ImageType kTypes[4] = {kImageTypeAkaiProgram, kImageTypeAkaiSample, kImageTypeAkaiDrums,
                                          kImageTypeAkaiOs};
  if (kind < 1 || kind > 4) {
    if (imageType != nullptr) *imageType = kImageTypeNotChosen;
    return MakeResult(1421, 'F', Format("Bank index type %d not known. QORV can not continue.", kind));
  }
  if (imageType != nullptr) *imageType = kTypes[kind - 1];
  return InitResultRecord();
}

} // namespace qorv
