/*
 * Works out how many bytes a formatted Emulator II disk takes and links its clusters into chains.
 * DeriveFormattedSize supplies the size, which ComputeFormattedSize divides into clusters; it then
 * marks the clusters touched by bad sectors and treats the remaining ones as a stream. The system
 * area and each slot take a stretch of that stream, and SlotOrder decides in which sequence the
 * clusters of a slot follow each other. Chain values and slot starts count clusters from 1, while
 * the arithmetic inside counts from 0.
 */
#include "filesys/emu2/emu2_clusters.h"

#include <algorithm>

#include "base/format.h"
#include "catalogue/family_areas.h"
#include "catalogue/image_types.h"
#include "filesys/emu2/emu2_sectors.h"
#include "media/location_text.h"
#include "prefs/physical_formats.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

// The head is as long as the rest of a block: 65536 - 38400 = 27136.
constexpr std::uint32_t kSlotHeadBytes = 27136;   // a slot's first part, stored as it is
constexpr std::uint32_t kBlockLowBytes = 38400;   // a block's first part of the bank image
constexpr std::uint32_t kBlockBytes = 65536;

std::uint32_t FormatSectorSize(const EiiFileSystemMeta& m) {
  return m.Format.enabled == 1 && m.Format.sectorSize > 0 ? static_cast<std::uint32_t>(m.Format.sectorSize) : 512;
}

// Where the q-th cluster of a bank image lies among a region's clusters: the
// head as it is, then per 64 KB block the image's last part first. The tests
// of the cluster size are made once per region: the chains are built cluster
// by cluster over the whole medium.
class SlotOrder {
public:
  // The cluster size must not be zero. Reordering needs clusters that divide both the head and the
  // low part evenly: 512 bytes do, giving 53, 75 and 128 clusters, while 1024 bytes do not and
  // leave the order plain.
  SlotOrder(std::uint32_t clusterSize, std::uint32_t count, bool ordered)
      : plain_(!ordered || kSlotHeadBytes % clusterSize != 0 || kBlockLowBytes % clusterSize != 0),
        head_(kSlotHeadBytes / clusterSize), low_(kBlockLowBytes / clusterSize), block_(kBlockBytes / clusterSize),
        count_(count) {}
  // Takes the position in the bank image and returns the position in the slot. With 512-byte
  // clusters, q = 53 gives r = 0 and lands at 53 + 53 = 106, while q = 128 gives w = 75 and lands
  // at 53.
  std::uint32_t operator()(std::uint32_t q) const {
    if (plain_ || q < head_) return q;
    const std::uint32_t r = q - head_, b = r / block_, w = r % block_;
    const std::uint32_t d = w < low_ ? head_ + b * block_ + (block_ - low_) + w : head_ + b * block_ + (w - low_);
    // A target beyond the region leaves q where it is, so a q below count never leads outside the
    // region.
    return d < count_ ? d : q;
  }

private:
  bool plain_;
  std::uint32_t head_, low_, block_, count_;
};

} // namespace

// A floppy takes its size from the whole-disk layout and gets verdict 0 or 2 only. A hard disk
// adds the system area, the slots and one sector for each bad sector that the mode counts. Both
// outputs are written at the end, so a failure leaves them untouched.
ResultRecord DeriveFormattedSize(CallContext& ctx, int mode, int errorListFlag, const EiiFileSystemMeta& m,
                                 std::uint64_t mediumSize, std::uint64_t* formattedSize, std::int32_t* verdict) {
  ResultRecord r = InitResultRecord();
  std::uint64_t size = 0;
  std::int32_t fit = 0;
  if (m.Kind != 0) {
    ImageBlockRange disk;
    r = GetEiiImageLayout(ctx, kImageTypeEmuIIFloppyImage, kDataWholeDisk, disk);
    if (!r.ok()) return r;
    size = static_cast<std::uint64_t>(disk.last - disk.first + 1);
    fit = mediumSize < size ? 2 : 0;
  } else {
    EiiFileSystemValues v{};
    r = GetEiiFileSystemInfo(ctx, kImageTypeEmuIIHardDisk, &v);
    if (!r.ok()) return r;
    const std::uint64_t slots = static_cast<std::uint64_t>(std::max(m.SlotCount, 0));
    std::uint64_t badCount = 0;
    if (mode == 0 || mode == 1) {
      EiiBadSectorList l;
      r = GetEiiBadSectorAddresses(ctx, errorListFlag == 0 ? 2 : 3, 2, 1, 0, m, &l);
      if (!r.ok()) return r;
      badCount = static_cast<std::uint64_t>(l.count);
    } else if (mode == 3) {
      badCount = static_cast<std::uint64_t>(
          std::max(errorListFlag == 0 && m.AdditionalCylinder == 1 ? m.BadSectorCount : m.DefectCount, 0));
    }
    // Without an enabled format the sector size would be the assumed 512, so mode 0 refuses to
    // size bad sectors with it.
    if (mode == 0 && badCount != 0 && m.Format.enabled != 1)
      return MakeResult(2443, 'F',
                        Format("Internal error. Data is missing to derive the formatted size. Reasoncode is %d. "
                               "QORV can not continue, ",
                               static_cast<int>(badCount)));
    const std::uint64_t allowance = badCount * FormatSectorSize(m);
    size = v[5] + slots * v[6] + allowance;
    if (mediumSize != 0 && mediumSize < size) {
      // Signed, because the allowance can be larger than the medium and an unsigned difference
      // would wrap around.
      const std::int64_t a = mode == 2 ? 0 : static_cast<std::int64_t>(allowance);
      const std::int64_t highestFit = (static_cast<std::int64_t>(mediumSize) - a) / static_cast<std::int64_t>(v[6]) - 1;
      std::int64_t highestUsed = -1;
      // Searches the bank numbers from the top down and stops at the first one with an entry in a
      // slot. Entries with slot -1 do not count, and with no bank in use the result stays -1.
      for (int i = m.SlotCount - 1; i >= 0 && highestUsed == -1; --i)
        for (const EiiBankEntry& e : m.BankEntries)
          if (e.bankNumber == i && e.slot != -1) {
            highestUsed = i;
            break;
          }
      fit = highestUsed > highestFit ? 2 : 1;
    }
  }
  if (formattedSize != nullptr) *formattedSize = size;
  if (verdict != nullptr) *verdict = fit;
  return r;
}

ResultRecord ComputeFormattedSize(CallContext& ctx, const LocationRecord& location, const DiskIndexData& indexData,
                                  const EiiFileSystemMeta& meta, ClusterChain& chain,
                                  std::vector<std::uint32_t>* slotStarts) {
  const EiiFileSystemMeta& m = meta;
  const int method = Prefs().FormattedSizeModeB >= 0 && Prefs().FormattedSizeModeB <= 2 ? Prefs().FormattedSizeModeB : 0;
  // Both outputs are reset before the first check that can fail, so an early error leaves a chain
  // of one end node and slot starts of 0, meaning no cluster.
  chain.assign(1, ClusterChainNode{kChainEnd});
  const std::size_t slots = static_cast<std::size_t>(std::max(m.SlotCount, 0));
  if (slotStarts != nullptr) slotStarts->assign(slots + 1, 0);
  const ImageType t = location.imageType;
  DetailTextRecord words;
  InitDetailTextRecord(ctx, &words);
  DescribeLocation(ctx, location, &words);
  if (t != kImageTypeEmuIIHardDisk && t != kImageTypeEmuIIHardDiskImage)
    return MakeResult(2386, 'F',
                      Format("Internal error. Cluster information can not be obtained for %s %s. Reasoncode is %d. "
                             "QORV can not continue.",
                             words.noun.c_str(), words.taggedName.c_str(), t.value()));
  const int classFlag = GetEiiImageClassFlag(ctx, t);
  std::uint64_t size = 0;
  // With class flag 1 the size includes the bad sectors, which gives the stream spare clusters to
  // replace those left out. Otherwise mode 2 counts none, and no bad list is read further down
  // either.
  ResultRecord r = DeriveFormattedSize(ctx, classFlag == 1 ? 0 : 2, 0, m, indexData.mediumSize, &size, nullptr);
  if (!r.ok()) return r;
  EiiFileSystemValues v{};
  r = GetEiiFileSystemInfo(ctx, t, &v);
  if (!r.ok()) return r;
  const std::uint32_t cs = indexData.clusterSize != 0 ? indexData.clusterSize : v[11];
  // Cluster numbers and offsets are narrowed to 32 bits from here on, so a size of 4 GiB or more
  // has to stop first.
  if (size >= (std::uint64_t{1} << 32))
    return MakeResult(2383, 'E',
                      Format("The formatted size of %s %s is too large. Reasoncode is %d/%u/%u", words.noun.c_str(),
                             words.taggedName.c_str(), static_cast<int>(size >> 32),
                             static_cast<unsigned>(size & 0xFFFFFFFFu), cs));
  const std::uint32_t n = static_cast<std::uint32_t>(size / cs);
  const int mediumClass = t == kImageTypeEmuIIHardDisk ? 0 : m.AdditionalCylinder == 1 ? 2 : 1;
  EiiFileSystemValues physical{};
  r = DerivePhysicalFileSystemValues(ctx, 0, t, &location, m, &physical);
  if (!r.ok()) return r;

  // Which of the medium's clusters hold a bad sector.
  std::vector<std::uint64_t> bad;
  if (classFlag == 1) {
    EiiBadSectorList l;
    r = GetEiiBadSectorAddresses(ctx, 0, mediumClass, 1, 1, m, &l);
    if (!r.ok()) return r;
    bad.assign(l.addresses.begin(), l.addresses.begin() + l.count);
  }
  std::vector<std::uint8_t> isBad(bad.empty() ? 0 : n, 0); // bytes: cleared at once, not bit by bit
  {
    const std::uint64_t sector = FormatSectorSize(m);
    std::size_t next = 0;
    // Past the last bad sector no cluster is bad.
    for (std::uint32_t i = 0; i < n && next < bad.size(); ++i) {
      const std::uint64_t a = std::uint64_t{i} * cs;
      while (next < bad.size() && bad[next] + sector - 1 < a) ++next;
      if (next < bad.size() && bad[next] < a + cs) isBad[i] = 1;
    }
  }
  // The stream of good clusters. Method 0 lays the slot order over the good
  // clusters (a bad one moves the rest of its slot on); method 1 lays it over
  // the medium and then leaves the bad clusters out; method 2 has no slot order.
  // Without bad clusters and the medium's own order the stream is the medium
  // itself, and is not listed: the chains of every read index are built so.
  const std::uint32_t systemClusters = v[5] / cs;
  const std::uint32_t slotClusters = v[6] / cs;
  const bool wholeMedium = bad.empty() && method != 1;
  std::vector<std::uint32_t> good;
  if (!wholeMedium) {
    good.reserve(n);
    const SlotOrder slotOrder(cs, slotClusters, true);
    for (std::uint32_t p = 0; p < n; ++p) {
      std::uint32_t medium = p;
      if (method == 1 && p >= systemClusters && slotClusters != 0) {
        // The base is the first cluster of the slot that holds p. With 100 system clusters, slots
        // of 949 and 512-byte clusters, p = 153 has base 100 and offset 53, which the slot order
        // turns into 106, so medium cluster 206 comes next.
        const std::uint32_t base = p - (p - systemClusters) % slotClusters;
        const std::uint32_t d = base + slotOrder(p - base);
        if (d < n) medium = d;
      }
      if (isBad.empty() || isBad[medium] == 0) good.push_back(medium);
    }
  }
  const std::uint64_t streamLength = wholeMedium ? n : good.size();

  chain.assign(n == 0 ? 1 : n, ClusterChainNode{kChainEnd});
  // Links one region: its clusters in stream order, each to the next one.
  const auto linkRegion = [&](std::uint32_t logicalStart, std::uint32_t count, bool ordered) -> std::int64_t {
    const SlotOrder order(cs, count, ordered);
    const auto link = [&](auto mediumOf) -> std::int64_t {
      if (count == 0 || std::uint64_t{logicalStart} + order(0) >= streamLength) return -1;
      const std::uint32_t first = mediumOf(std::uint64_t{logicalStart} + order(0));
      std::uint32_t previous = first;
      for (std::uint32_t q = 1; q < count; ++q) {
        const std::uint64_t logical = std::uint64_t{logicalStart} + order(q);
        // The cluster linked last keeps the end mark that the chain was filled with.
        if (logical >= streamLength) break;
        const std::uint32_t medium = mediumOf(logical);
        // The index counts from 0 and the value from 1: when cluster 5 is followed by cluster 9,
        // chain[5] holds 10.
        chain[previous].value = static_cast<std::int32_t>(medium) + 1;
        previous = medium;
      }
      return first;
    };
    if (wholeMedium) return link([](std::uint64_t logical) { return static_cast<std::uint32_t>(logical); });
    return link([&](std::uint64_t logical) { return good[static_cast<std::size_t>(logical)]; });
  };
  const std::uint32_t systemFirst = v[2] / cs;
  const std::int64_t systemStart = linkRegion(systemFirst, v[5] / cs - systemFirst, false);
  if (slotStarts != nullptr && systemStart != -1) (*slotStarts)[0] = static_cast<std::uint32_t>(systemStart) + 1;
  for (std::size_t b = 0; b < slots; ++b) {
    // Both ends are rounded down from byte offsets, so neighbouring slots share a border and
    // rounding does not add up. With v[5] = v[6] = 1000 and 512-byte clusters, slot 0 takes
    // positions 1 and 2, and slot 1 takes 3 and 4.
    const std::uint32_t from = static_cast<std::uint32_t>((b * v[6] + v[5]) / cs);
    const std::uint32_t to = static_cast<std::uint32_t>(((b + 1) * v[6] + v[5]) / cs);
    // Only method 0 orders here. Method 1 has already ordered the good list, and a second pass
    // would shuffle it again.
    const std::int64_t start = linkRegion(from, to - from, method == 0);
    if (slotStarts != nullptr && start != -1) (*slotStarts)[b + 1] = static_cast<std::uint32_t>(start) + 1;
  }
  return r;
}

} // namespace qorv
