/*
 * Changes the file index of an Akai volume and writes it back. Changes are made in memory on a
 * BankReadingContext, whose entries and cluster chains are then laid out as a header and written
 * from the start of the medium. UpdateAkaiFileIndex is the hub: its flag and buffer decide whether
 * it changes the index, writes the header or copies it out. Deleting reads the index afresh,
 * compares it with the one the caller was shown, removes the entries and then writes. There, image
 * files are changed in memory and swapped in last, while drives are written directly.
 */
#include "samplers/akai/akai_writing.h"

#include <algorithm>
#include <set>

#include "base/byte_access.h"
#include "base/format.h"
#include "catalogue/akai/akai_chars.h"
#include "catalogue/family_areas.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "filesys/akai/akai_volume_services.h"
#include "filesys/bank_index.h"
#include "media/disk_access.h"
#include "media/location_text.h"
#include "media/hfe_memory.h"
#include "media/medium.h"
#include "platform/files.h"
#include "platform/safe_replace.h"
#include "prefs/working_folders.h"
#include "records/partition_records.h"
#include "samplers/akai/akai_reading.h"
#include "samplers/akai/akai_volume.h"

namespace qorv {
namespace {

bool IsAkaiVolumeMedium(ImageType t) {
  return t == kImageTypeAkaiFloppyImage || t == kImageTypeAkaiFloppyDisk || t == kImageTypeAkaiHxcImage;
}

unsigned WriterLastError() { return static_cast<unsigned>(SplitAppErrorValue(plat::GetLastError())); }

// Callers word the location beforehand, so that nothing comes between the failed call and the
// reading of its error here.
ResultRecord WriterProblem(std::int32_t code, const char* what, const char* reasonWord, const DetailTextRecord& w,
                     const MediumHandle& m) {
  return MakeResult(code, 'E', Format("Problem %s %s %s. %s is %u.%s", what, w.noun.c_str(), w.taggedName.c_str(),
                                      reasonWord, WriterLastError(), m.lastResult.text.c_str()));
}

// The kind is set to the fallback again after a failure, since the lookup may have touched it.
// Callers pass fallbacks that are no drive kind, so an unknown type is handled as a file.
int KindOf(CallContext& ctx, ImageType t, int fallback) {
  int kind = fallback;
  if (!GetImageTypeObjectKind(ctx, t, kind).ok()) kind = fallback;
  return kind;
}

bool IsDriveKind(int kind) { return kind == 3 || kind == 4; }

// "Akai S1000 floppy disk", or with " file" for an image.
std::string TargetText(CallContext& ctx, ImageType t) {
  std::string label;
  if (!GetImageTypeLabel(ctx, t, 0, 0, 0, 1, 1, 0, label).ok()) label = "medium";
  if (KindOf(ctx, t, -2) != 3) label += " file";
  return label;
}

// Needed to convert between clusters and blocks: cluster c is block c + h - 1. With dataStart 4096
// there are 4 header blocks, and cluster 1 is block 4.
std::uint32_t HeaderBlocks(const DiskIndexData& d) { return d.dataStart / kAkaiBlockSize; }

// Opens the volume for reading and writing, sharing only reading.
plat::HANDLE OpenForWriting(CallContext& ctx, const LocationRecord& location, MediumHandle* medium) {
  const bool drive = IsDriveKind(KindOf(ctx, location.imageType, -2));
  return drive ? OpenMedium(ctx, location.device.path, plat::GENERIC_READ | plat::GENERIC_WRITE, 1, nullptr,
                            plat::OPEN_EXISTING, plat::FILE_FLAG_WRITE_THROUGH, 0, medium)
               : OpenMedium(ctx, location.fullPath, plat::GENERIC_READ | plat::GENERIC_WRITE, 1, nullptr,
                            plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, 0, medium);
}

// A block whose number equals a map marker or does not fit 16 bits.
bool BlockNumberUsable(std::uint64_t block) {
  // True for a number that a map word can hold as a plain link. Block 16384 is 0x4000 and would
  // read back as a header mark, so no file may be placed there.
  return block != kAkaiMapHeader && block != kAkaiMapLast && block < 0x10000;
}

// Frees the chain from `first`; stops at a value outside the data blocks
// or at a cluster met twice.
bool FreeChain(ClusterChain& clusters, std::uint32_t first) {
  std::set<std::uint32_t> seen;
  std::uint32_t c = first;
  while (true) {
    if (c < 1 || c > clusters.size() || !seen.insert(c).second) return false;
    // The value is taken before the cluster is freed, as it is the link to the next one. When the
    // result is false, the clusters passed so far are already freed, so the caller must discard
    // the chains.
    const std::int32_t v = clusters[c - 1].value;
    clusters[c - 1].value = 0;
    // The end mark is tested ahead of the range, so it is not mistaken for a broken link. For 5 ->
    // 6 -> end both values become 0 and the result is true; a chain that runs into a free cluster
    // gives false.
    if (v == kChainEnd) return true;
    if (v < 1) return false;
    c = static_cast<std::uint32_t>(v);
  }
}

// Works on the copy made by UpdateAkaiFileIndex, which is dropped on failure; that is why it may
// return midway with part of the chains freed.
ResultRecord Remove(CallContext&, DiskIndexEntryList& files, BankReadingContext& context) {
  DropChainCursor(context);
  for (const DiskIndexEntry& f : files) {
    auto it = std::find_if(context.entries.begin(), context.entries.end(),
                           [&](const DiskIndexEntry& e) { return e.number == f.number; });
    if (it == context.entries.end()) return MakeResult(423, 'F', "Inconsistency between file indexes.");
    // Entries are marked here and erased together at the end. A number listed twice is therefore
    // found again, and its chain, if it has one, is already zero and leads to 424.
    it->state = 0;
    if (it->firstCluster == 0) continue;
    // A damaged chain: nothing may be written from this index.
    if (!FreeChain(context.clusters, it->firstCluster))
      return MakeResult(424, 'E', "Inconsistency within cluster index.");
  }
  std::erase_if(context.entries, [](const DiskIndexEntry& e) { return e.state == 0; });
  return InitResultRecord();
}

// Space is checked in full before the first entry is added; then the files are placed one after
// another on the free clusters in ascending order. Number, first cluster, count and state go into
// the caller's list as well.
ResultRecord Add(CallContext& ctx, DiskIndexEntryList& files, BankReadingContext& context) {
  DropChainCursor(context);
  const ImageType t = context.indexData.location.imageType;
  std::uint64_t needed = 0;
  for (const DiskIndexEntry& f : files) {
    if (f.size >= kAkaiMaxFileSize)
      return MakeResult(427, 'E',
                        Format("File %s is too large for the target %s.", f.name.c_str(), TargetText(ctx, t).c_str()));
    // Rounded up to whole blocks: 2500 bytes need 3. The sum has 64 bits and is capped to the 32
    // that CheckAkaiFreeSpace takes.
    needed += (f.size + kAkaiBlockSize - 1) / kAkaiBlockSize;
  }
  std::uint32_t freeBlocks = 0, freeEntries = 0;
  ResultRecord r = CheckAkaiFreeSpace(ctx, context.indexData, context.entries, context.clusters,
                                      static_cast<std::uint32_t>(std::min<std::uint64_t>(needed, 0xFFFFFFFFu)),
                                      static_cast<std::uint32_t>(files.size()), &freeBlocks, &freeEntries);
  if (!r.ok()) return r;
  const std::uint32_t h = HeaderBlocks(context.indexData);
  // These runs leave out blocks whose number would clash with a map mark, which CheckAkaiFreeSpace
  // still counts as free. That is why the size of order is compared with needed once more.
  const BlockRunList runs = ListAkaiFreeRuns(context.clusters, h);
  std::vector<std::uint32_t> order; // the free blocks the files take, in order
  for (const BlockRun& run : runs)
    for (std::int32_t k = 0; k < run.clusterCount; ++k) order.push_back(static_cast<std::uint32_t>(run.firstCluster + k));
  if (order.empty())
    return MakeResult(411, 'E', Format("There is no free space on the target %s.", TargetText(ctx, t).c_str()));
  if (order.size() < needed)
    return MakeResult(kAkaiNoFreeBlocks,
                      Format(kAkaiNoFreeBlocksText, TargetText(ctx, t).c_str()));
  std::size_t next = 0;
  for (DiskIndexEntry& f : files) {
    const std::uint32_t blocks = (f.size + kAkaiBlockSize - 1) / kAkaiBlockSize;
    // A file of zero bytes takes no block and gets no entry.
    if (blocks == 0) continue;
    // Finds the lowest free slot number; with 0, 1 and 3 taken it is 2. The set is built anew for
    // each file because the previous one has just been added.
    std::set<std::int32_t> used;
    for (const DiskIndexEntry& e : context.entries) used.insert(e.number);
    std::int32_t number = 0;
    while (used.count(number) != 0) ++number;
    f.number = number;
    f.firstCluster = order[next];
    f.clusterCount = blocks;
    // Bytes used in the last block: for 2500 bytes 1024 - (3072 - 2500) = 452, for 2048 bytes the
    // full 1024.
    f.lastClusterBytes = kAkaiBlockSize - (blocks * kAkaiBlockSize - f.size);
    f.state = kAkaiEntryPresent;
    context.entries.push_back(f);
    (void)SortDiskIndexEntries(ctx, context.entries, 0, kModelAkai);
    // Clusters 7, 8 and 12 become 7 -> 8, 8 -> 12 and 12 -> end, so a file may lie in several
    // runs. order[next + 1] is not read for the file's last cluster, which keeps the index in
    // range.
    for (std::uint32_t k = 0; k < blocks; ++k, ++next)
      context.clusters[order[next] - 1].value = k + 1 == blocks ? kChainEnd : static_cast<std::int32_t>(order[next + 1]);
  }
  return SortDiskIndexEntries(ctx, context.entries, 0, kModelAkai);
}

ResultRecord WriteHeader(CallContext& ctx, BankReadingContext& context, const std::vector<std::uint8_t>& header) {
  DetailTextRecord words;
  DescribeLocation(ctx, context.indexData.location, &words);
  // 0xFFFFFFFF can also be a valid position, so the last error decides whether the move failed.
  if (SetMediumPointer(ctx, context.osHandle, 0, nullptr, plat::FILE_BEGIN, &context.medium) == 0xFFFFFFFFu &&
      plat::GetLastError() != 0)
    return WriterProblem(418, "initializing", "Reasoncode", words, context.medium);
  plat::DWORD written = 0;
  // A write that reports success but comes up short is a failure too, as the header would then be
  // part new and part old.
  if (WriteMedium(ctx, context.osHandle, header.data(), static_cast<plat::DWORD>(header.size()), &written, nullptr,
                  &context.medium) == plat::FALSE ||
      written != header.size())
    return WriterProblem(419, "writing to", "Reasoncode", words, context.medium);
  return InitResultRecord();
}

void CloseMediumOf(CallContext& ctx, BankReadingContext& context, std::int32_t code, const char* reasonWord,
                   ResultRecord& r) {
  if (!IsContextMediumOpen(context)) return;
  DetailTextRecord words;
  DescribeLocation(ctx, context.indexData.location, &words);
  if (CloseMedium(ctx, context.osHandle, &context.medium) == plat::FALSE)
    AppendSecondaryFailure(r, WriterProblem(code, "closing", reasonWord, words, context.medium));
  // Cleared even after a failed close, so that the handle is not closed a second time.
  context.osHandle = 0;
}

// Fits InitAkaiVolume to the service signature. An empty name becomes null, which makes
// InitAkaiVolume fill the name field with zeros instead of Akai spaces.
ResultRecord InitAkaiVolumeService(CallContext& ctx, int mode, LocationRecord location, int density,
                                   const std::string& volumeName, BankReadingContext* context,
                                   std::span<std::uint8_t> buffer) {
  return InitAkaiVolume(ctx, mode, std::move(location), density, volumeName.empty() ? nullptr : &volumeName,
                        context, buffer);
}

std::uint64_t LayoutService(CallContext& ctx, std::uint64_t size, std::uint64_t* map, std::uint64_t* blocks,
                            std::uint64_t* bytes) {
  return ComputeAkaiVolumeLayout(ctx, size, map, blocks, bytes);
}

} // namespace

// A drive is opened directly. An image file is read whole into writing.image and the returned
// handle works on that memory, so the file on disk stays as it is until ReplaceAkaiVolumeImage. As
// the handle refers to writing.image, writing must outlive it.
plat::HANDLE OpenAkaiVolumeForWriting(CallContext& ctx, const LocationRecord& location, MediumHandle* medium,
                                      AkaiVolumeWriting& writing) {
  writing = AkaiVolumeWriting{};
  if (IsDriveKind(KindOf(ctx, location.imageType, -2))) return OpenForWriting(ctx, location, medium);
  MediumHandle plain;
  InitMediumHandle(ctx, &plain);
  // Write access is asked for although the file is just read here, so an image that cannot be
  // written fails at this point, before a header is written.
  const plat::HANDLE file = OpenMedium(ctx, location.fullPath, plat::GENERIC_READ | plat::GENERIC_WRITE, 1, nullptr,
                                       plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, 0, &plain);
  if (file == plat::INVALID_HANDLE_VALUE) return file;
  const bool read = ReadWholeMedium(ctx, file, plain, writing.image) != plat::FALSE;
  // Saved because closing may replace the error; it is put back below for the caller's message.
  const plat::DWORD error = read ? 0 : plat::GetLastError();
  // Only read: how its close went tells nothing about the volume.
  (void)CloseMedium(ctx, file, &plain);
  if (!read) {
    writing.image.clear();
    plat::SetLastError(error);
    return plat::INVALID_HANDLE_VALUE;
  }
  writing.inMemory = true;
  const std::int32_t variant = medium != nullptr ? medium->hfeVariant : -1;
  const plat::HANDLE h = OpenMemoryMedium(ctx, &writing.image, location.imageType, variant, medium);
  if (medium != nullptr) medium->addressScheme = location.addressScheme;
  return h;
}

// To be called once the memory medium has been closed without failure, as the new contents are
// complete by then. A drive has been written already, so there is nothing left to do for it.
ResultRecord ReplaceAkaiVolumeImage(CallContext& ctx, const LocationRecord& location,
                                    const AkaiVolumeWriting& writing, std::int32_t code) {
  if (!writing.inMemory) return InitResultRecord();
  DetailTextRecord words;
  DescribeLocation(ctx, location, &words);
  auto failure = [&](plat::ReplaceStep step, plat::DWORD error, const std::string& temporary) {
    // The cleanup step has its own wording because it concerns the temporary file, whose name goes
    // into it.
    if (step == plat::ReplaceStep::Cleanup) return plat::DescribeReplaceFailure(step, location.fullPath, error, temporary);
    return MakeResult(code, 'E', Format("Problem writing to %s %s. Reasoncode is %u.", words.noun.c_str(),
                                        words.taggedName.c_str(), static_cast<unsigned>(SplitAppErrorValue(error))));
  };
  return plat::SafeReplaceFile(ctx, location.fullPath, writing.image, failure);
}

// A table of function pointers to the Akai volume functions. The layout and init entries go
// through the local adapters, whose signatures must match the table's.
AkaiVolumeServices MakeAkaiVolumeServices() {
  AkaiVolumeServices s;
  s.readIndexMap = &ReadAkaiFileIndexMap;
  s.readIndex = &ReadAkaiFileIndex;
  s.readClusters = &ReadAkaiClusters;
  s.validateImage = &ValidateAkaiVolumeImage;
  s.computeLayout = &LayoutService;
  s.initVolume = &InitAkaiVolumeService;
  return s;
}

BlockRunList ListAkaiFreeRuns(const ClusterChain& clusters, std::uint32_t headerBlocks) {
  BlockRunList runs;
  for (std::size_t i = 0; i < clusters.size(); ++i) {
    // Clusters count from 1, the vector from 0. Free clusters 3, 4, 5 and 9 give the runs {3, 3}
    // and {9, 1}; an unusable block number splits a run just as a used cluster does.
    const std::uint64_t cluster = i + 1;
    const bool free = clusters[i].value == 0 && BlockNumberUsable(cluster + headerBlocks - 1);
    if (!free) continue;
    if (!runs.empty() && runs.back().firstCluster + runs.back().clusterCount == static_cast<std::int32_t>(cluster))
      ++runs.back().clusterCount;
    else
      runs.push_back(BlockRun{static_cast<std::int32_t>(cluster), 1});
  }
  return runs;
}

// Builds the whole header area from the context without changing it: directory, block map, name,
// then the system block's bytes. The clusters must cover the data blocks, since the name's offset
// is derived from their count.
std::vector<std::uint8_t> BuildAkaiVolumeHeader(CallContext& ctx, const BankReadingContext& context) {
  const DiskIndexData& d = context.indexData;
  const std::uint32_t h = HeaderBlocks(d);
  std::vector<std::uint8_t> header(d.dataStart, 0);
  ByteWriter w(header);
  DiskIndexEntryList entries = context.entries;
  (void)SortDiskIndexEntries(ctx, entries, 0, kModelAkai);
  for (std::uint32_t s = 0; s < kAkaiDirectoryEntries; ++s) {
    const std::size_t at = s * kAkaiEntrySize;
    // Slots are matched by entry number and not by position in the list, so the gap a deleted file
    // leaves stays an empty slot.
    auto it = std::find_if(entries.begin(), entries.end(),
                           [&](const DiskIndexEntry& e) { return e.number == static_cast<std::int32_t>(s); });
    // Bytes 12 to 15 keep this 0x20, which CheckAkaiVolumeHeader demands; the first 12 are
    // overwritten with Akai codes when a file has the slot.
    for (std::size_t i = 0; i < 16; ++i) w.PutU8(at + i, 0x20);
    if (it != entries.end()) {
      for (std::size_t i = 0; i < 12; ++i)
        w.PutU8(at + i, i < it->name.size() ? AsciiToAkaiChar(it->name[i]) : kAkaiSpaceCode);
      static constexpr std::uint8_t kLetters[5] = {0, 'p', 's', 'd', 'c'};
      w.PutU8(at + 16, it->typeCode <= 4 ? kLetters[it->typeCode] : 0);
      // Three bytes, lowest first: a size of 2500 is 0x0009C4 and is stored as C4 09 00.
      w.PutU8(at + 17, it->size & 0xFF);
      w.PutU8(at + 18, (it->size >> 8) & 0xFF);
      w.PutU8(at + 19, (it->size >> 16) & 0xFF);
      w.PutLe16(at + 20, it->firstCluster + h - 1);
    }
    // Written for empty slots too, so all 64 entries carry the same two bytes.
    w.PutU8(at + 22, d.eiiSystemBlock[2]);
    w.PutU8(at + 23, d.eiiSystemBlock[3]);
  }
  for (std::uint32_t k = 0; k < h; ++k) w.PutLe16(kAkaiMapOffset + 2 * k, kAkaiMapHeader);
  for (std::size_t i = 0; i < context.clusters.size(); ++i) {
    const std::int32_t v = context.clusters[i].value;
    std::uint32_t m = 0;
    // Marks are translated before links, and 0 stays 0 for a free block. With 4 header blocks a
    // link to cluster 11 becomes block 14, the same shift as for the first block in the directory.
    if (v == kChainEnd) m = kAkaiMapLast;
    else if (v == kAkaiMapHeader) m = kAkaiMapHeader;
    else if (v != 0) m = static_cast<std::uint32_t>(v) + h - 1;
    w.PutLe16(kAkaiMapOffset + 2 * (h + i), m);
  }
  // With 4 header and 796 data blocks this is 1536 + 1600 = 3136, the offset AkaiVolumeNameOffset
  // gives for 819200 bytes.
  const std::size_t name = kAkaiMapOffset + 2 * (h + context.clusters.size());
  for (std::size_t i = 0; i < 12; ++i)
    w.PutU8(name + i, i < d.volumeName.size() ? AsciiToAkaiChar(d.volumeName[i]) : kAkaiSpaceCode);
  for (std::size_t at = name + 12, i = 0; at < header.size() && i < d.eiiSystemBlock.size(); ++at, ++i)
    w.PutU8(at, d.eiiSystemBlock[i]);
  return header;
}

// With writeFlag 0 and no buffer, the entries in files are removed (operation 0) or added (other
// values) in memory. With writeFlag 1 the header of the current index goes to the open medium, and
// with writeFlag 0 and a buffer it is copied there; both ignore operation and files. A change on
// disk therefore takes two calls, first the change and then the write.
ResultRecord UpdateAkaiFileIndex(CallContext& ctx, int operation, int writeFlag, DiskIndexEntryList* files,
                                 BankReadingContext* context, std::span<std::uint8_t> buffer) {
  if (context == nullptr) return MakeResult(kNoFileToWriteMedium);
  const ImageType t = context->indexData.location.imageType;
  if (!IsAkaiVolumeMedium(t))
    return MakeResult(408, 'F', Format("QORV can not add/remove %s files to %ss.", "AKAI S1000", TargetText(ctx, t).c_str()));
  if (files == nullptr && writeFlag == 0 && buffer.empty())
    return MakeResult(410, 'E', Format("There are no %s files to be added or removed.", "AKAI S1000"));
  if (writeFlag == 1 && !IsContextMediumOpen(*context))
    return MakeResult(kNoFileToWrite,
                      Format(kNoFileToWriteText, TargetText(ctx, t).c_str()));
  ResultRecord r = SortDiskIndexEntries(ctx, context->entries, 0, kModelAkai);
  if (!r.ok()) return r;
  if (writeFlag == 0 && buffer.empty()) {
    if (files == nullptr) return r;
    // Work on copies, so that a refused change leaves the index as it was.
    BankReadingContext work;
    work.indexData = context->indexData;
    work.entries = context->entries;
    work.clusters = context->clusters;
    r = operation == 0 ? Remove(ctx, *files, work) : Add(ctx, *files, work);
    if (!r.ok()) return r;
    context->entries = std::move(work.entries);
    context->clusters = std::move(work.clusters);
    // The cursor may refer to the chains that have just been replaced.
    DropChainCursor(*context);
    return r;
  }
  const std::vector<std::uint8_t> header = BuildAkaiVolumeHeader(ctx, *context);
  if (writeFlag == 1) return WriteHeader(ctx, *context, header);
  std::copy_n(header.begin(), std::min(header.size(), buffer.size()), buffer.begin());
  return r;
}

ResultRecord CheckAkaiFreeSpace(CallContext& ctx, DiskIndexData indexData, const DiskIndexEntryList& entries,
                                const ClusterChain& clusters, std::uint32_t blocksNeeded,
                                std::uint32_t entriesNeeded, std::uint32_t* freeBlocks,
                                std::uint32_t* freeEntries) {
  const auto used = static_cast<std::uint32_t>(
      std::count_if(clusters.begin(), clusters.end(), [](const ClusterChainNode& n) { return n.value != 0; }));
  // More used clusters than the volume has would wrap the unsigned difference, so that case counts
  // as none free.
  const std::uint32_t blocks = indexData.clusterCount > used ? indexData.clusterCount - used : 0;
  const std::uint32_t slots =
      entries.size() < kAkaiDirectoryEntries ? kAkaiDirectoryEntries - static_cast<std::uint32_t>(entries.size()) : 0;
  // Both counts are given out before the tests, so the caller has them on failure as well.
  if (freeBlocks != nullptr) *freeBlocks = blocks;
  if (freeEntries != nullptr) *freeEntries = slots;
  // Too few directory entries (412) reads as too few blocks.
  const std::string text = Format(kAkaiNoFreeBlocksText, TargetText(ctx, indexData.location.imageType).c_str());
  // Entries are tested first: 60 present and 5 wanted make 65, over 64, and give 412 even when
  // blocks are short too.
  if (entries.size() + entriesNeeded > kAkaiDirectoryEntries) return MakeResult(412, 'E', text);
  if (blocksNeeded > blocks) return MakeResult(kAkaiNoFreeBlocks, text);
  return InitResultRecord();
}

// Stops at the first difference and puts its number into the message: 7 object kind, 1 layout or
// location, 6 system block, 2 and 3 entries, 4 and 5 clusters. DeleteAkaiVolumeFiles depends on it
// to avoid writing an index over a disk that has been changed or swapped.
ResultRecord CheckAkaiVolumeUnchanged(CallContext& ctx, const BankReadingContext& shown,
                                      const BankReadingContext& now) {
  auto changed = [](int reason) {
    return MakeResult(399, 'E',
                      Format("The image or disk has been replaced or changed. Operation is cancelled (errorcode %d).",
                             reason));
  };
  const DiskIndexData& a = shown.indexData;
  const DiskIndexData& b = now.indexData;
  const int kindA = KindOf(ctx, a.location.imageType, -2);
  // This fallback differs from the one above, so two types of unknown kind count as different and
  // the check fails.
  const int kindB = KindOf(ctx, b.location.imageType, -3);
  if (kindA != kindB) return changed(7);
  bool same = a.mediumModel == b.mediumModel && a.dataSizeLow == b.dataSizeLow &&
              a.nameTableStart == b.nameTableStart && a.bankIndexStart == b.bankIndexStart &&
              a.clusterMapStart == b.clusterMapStart && a.clusterSize == b.clusterSize &&
              a.clusterCount == b.clusterCount && a.dataStart == b.dataStart && a.osAreaSize == b.osAreaSize &&
              a.volumeName == b.volumeName && a.location.imageType == b.location.imageType &&
              a.location.status == b.location.status &&
              IsSameAddressScheme(ctx, a.location.addressScheme, b.location.addressScheme) == 1;
  if (same && !IsDriveKind(kindA))
    same = CompareNamesNoCase(ctx, a.location.name, b.location.name) == 0 &&
           CompareNamesNoCase(ctx, a.location.fullPath, b.location.fullPath) == 0;
  if (same && IsDriveKind(kindA))
    same = a.location.device.kind == b.location.device.kind &&
           a.location.device.driveClass == b.location.device.driveClass &&
           a.location.device.mediaVariant == b.location.device.mediaVariant &&
           CompareNamesNoCase(ctx, a.location.device.path, b.location.device.path) == 0;
  if (!same) return changed(1);
  if (a.eiiSystemBlock != b.eiiSystemBlock) return changed(6);
  if (shown.entries.size() != now.entries.size()) return changed(2);
  // Entries are paired by position, so both lists must be in the same order.
  for (std::size_t i = 0; i < shown.entries.size(); ++i) {
    const DiskIndexEntry& x = shown.entries[i];
    const DiskIndexEntry& y = now.entries[i];
    if (x.number != y.number || x.typeCode != y.typeCode || x.firstCluster != y.firstCluster ||
        x.clusterCount != y.clusterCount || x.lastClusterBytes != y.lastClusterBytes || x.size != y.size ||
        x.state != y.state || x.name != y.name)
      return changed(3);
  }
  if (shown.clusters.size() != now.clusters.size()) return changed(4);
  for (std::size_t i = 0; i < shown.clusters.size(); ++i)
    if (shown.clusters[i].value != now.clusters[i].value) return changed(5);
  return InitResultRecord();
}

// Makes an empty volume: mode 0 writes the header to the location, other modes copy it to buffer
// if one is given. A context passed in is left with the new empty index. Data blocks are not
// written, so old contents stay in them without an entry.
ResultRecord InitAkaiVolume(CallContext& ctx, int mode, LocationRecord location, int density,
                            const std::string* volumeName, BankReadingContext* context,
                            std::span<std::uint8_t> buffer) {
  BankReadingContext own;
  BankReadingContext& c = context != nullptr ? *context : own;
  if (context == nullptr) {
    own = NewBankReadingContext(ctx);
    own.medium.imageType = location.imageType;
    own.medium.addressScheme = location.addressScheme;
  }
  AkaiFloppyParameters floppy;
  GetAkaiFloppyParameters(ctx, location.imageType, density != 0 ? 1 : 0, floppy);
  const std::int32_t volumeSize = floppy.totalSize, headerSize = floppy.volumeHeaderSize,
                     nameOffset = floppy.volumeNameOffset;
  std::vector<std::uint8_t> header(static_cast<std::size_t>(headerSize), 0);
  for (std::size_t i = 0; i < 12; ++i)
    header[nameOffset + i] =
        volumeName == nullptr ? 0 : (i < volumeName->size() ? AsciiToAkaiChar((*volumeName)[i]) : kAkaiSpaceCode);
  std::copy(std::begin(kAkaiVolumeParameters), std::end(kAkaiVolumeParameters), header.begin() + nameOffset + 12);
  // The bare header is read like the copy of an existing volume, so the index data come from the
  // same reader, and BuildAkaiVolumeHeader later builds on them.
  ResultRecord r = ReadAkaiFileIndexMap(ctx, location, &c.indexData, header.data(), header.size(),
                                        static_cast<std::uint64_t>(volumeSize));
  if (!r.ok()) return r;
  c.clusters.assign(c.indexData.clusterCount, ClusterChainNode{0});
  DropChainCursor(c);
  c.entries.clear();
  if (mode == 0) {
    DetailTextRecord words;
    DescribeLocation(ctx, location, &words);
    c.medium.imageType = location.imageType;
    c.medium.addressScheme = location.addressScheme;
    // Opened in place, also for an image file, unlike a deletion, which works on a copy in memory.
    c.osHandle = OpenForWriting(ctx, location, &c.medium);
    if (c.osHandle == plat::INVALID_HANDLE_VALUE) {
      c.osHandle = 0;
      return WriterProblem(451, "opening", "Error", words, c.medium);
    }
    r = UpdateAkaiFileIndex(ctx, 1, 1, nullptr, &c, {});
    // The close has codes of its own, 2011 after a good write and 2012 after a failed one.
    CloseMediumOf(ctx, c, r.ok() ? 2011 : 2012, "Error", r);
  } else if (!buffer.empty()) {
    r = UpdateAkaiFileIndex(ctx, 1, 0, nullptr, &c, buffer);
  }
  return r;
}

ResultRecord DeleteAkaiVolumeFiles(CallContext& ctx, const DiskIndexEntryList& files,
                                   const BankReadingContext* shown) {
  if (shown == nullptr)
    return MakeResult(421, 'F', "Disk or disk image information must be provided for deleting files.");
  const LocationRecord& location = shown->indexData.location;
  if (!IsAkaiVolumeMedium(location.imageType))
    return MakeResult(422, 'F',
                      Format("Deleting files can only be done on floppy disks or floppy disk image files. "
                             "Reasoncode is %d.",
                             location.imageType.value()));
  // The index is read again into a separate context, because the one shown may no longer match the
  // medium.
  BankReadingContext fresh = NewBankReadingContext(ctx);
  fresh.indexData = shown->indexData;
  fresh.medium.imageType = shown->medium.imageType;
  fresh.medium.addressScheme = shown->medium.addressScheme;
  fresh.indexLoaded = 0;
  LocationRecord again = location;
  ResultRecord r = ReadDiskIndex(ctx, again, 1, 0, &fresh);
  if (r.ok()) {
    // CheckAkaiVolumeUnchanged compares the status, so both sides get the same value and a
    // difference in status alone does not stop the deletion. The shown side is copied to seen for
    // this, as shown is const.
    fresh.indexData.location.status = 1;
    fresh.indexData.location.device.unusable = 0;
    BankReadingContext seen;
    seen.indexData = shown->indexData;
    seen.indexData.location.status = 1;
    seen.indexData.location.device.unusable = 0;
    seen.entries = shown->entries;
    seen.clusters = shown->clusters;
    r = CheckAkaiVolumeUnchanged(ctx, seen, fresh);
  }
  // The index before the removal: the header to put back if its write fails.
  BankReadingContext before;
  before.indexData = fresh.indexData;
  before.entries = fresh.entries;
  before.clusters = fresh.clusters;
  DiskIndexEntryList list = files;
  if (r.ok()) r = UpdateAkaiFileIndex(ctx, 0, 0, &list, &fresh, {});
  if (r.ok()) {
    DetailTextRecord words;
    DescribeLocation(ctx, location, &words);
    AkaiVolumeWriting writing;
    fresh.osHandle = OpenAkaiVolumeForWriting(ctx, fresh.indexData.location, &fresh.medium, writing);
    if (fresh.osHandle == plat::INVALID_HANDLE_VALUE) {
      fresh.osHandle = 0;
      r = WriterProblem(425, "opening", "Reasoncode", words, fresh.medium);
    } else {
      r = UpdateAkaiFileIndex(ctx, 0, 1, nullptr, &fresh, {});
      // For an image in memory there is nothing to put back: the file on disk has not been
      // touched, and the failed result keeps it from being replaced.
      if (!r.ok() && !writing.inMemory) {
        // A header write that failed part way on a disk: the old header goes back.
        before.osHandle = fresh.osHandle;
        // Handle and medium are lent to before for one write. The medium then goes back with its
        // latest state, and before drops the handle so that it is closed through fresh.
        before.medium = fresh.medium;
        before.indexLoaded = 1;
        const ResultRecord restored = UpdateAkaiFileIndex(ctx, 1, 1, nullptr, &before, {});
        if (!restored.ok()) AppendSecondaryFailure(r, restored);
        fresh.medium = before.medium;
        before.osHandle = 0;
      }
      // The close comes ahead of the replacement, so a failed close also leaves the image file as
      // it was.
      CloseMediumOf(ctx, fresh, 2023, "Reasoncode", r);
      if (r.ok()) r = ReplaceAkaiVolumeImage(ctx, location, writing, 419);
    }
  }
  FreeBankReadingContext(ctx, &fresh);
  return r;
}

} // namespace qorv
