/*
 * Lists a medium's cluster chains and works out how many bytes are free on it. The chains come
 * from a reader chosen by the image type's index layout. Free space is counted in clusters for
 * Emax II and Emulator III media, which needs the chain list, and in whole bank slots for the
 * other models, which needs the index entries instead.
 */
#include "filesys/cluster_chains.h"

#include "base/format.h"
#include "catalogue/family_areas.h"
#include "catalogue/image_types.h"
#include "catalogue/index_layouts.h"
#include "catalogue/medium_models.h"
#include "filesys/index_layout_table.h"
#include "media/location_text.h"

namespace qorv {

namespace {

constexpr std::uint32_t kEmaxISlotBytes = 561152; // 137 clusters of 4096 bytes
constexpr std::uint32_t kEiiDefaultBankSize = 485888;

} // namespace

ResultRecord ReadClusterChains(CallContext& ctx, ClusterChain& clusters, const LocationRecord& location,
                               const DiskIndexData& summary, EiiFileSystemMeta* eiiRecord, int eiiMode) {
  // Emptied before any check, so a failure ahead of the layout's reader leaves no chains of an
  // earlier medium behind.
  clusters.clear();
  DetailTextRecord words;
  InitDetailTextRecord(ctx, &words);
  DescribeLocation(ctx, location, &words);
  int kind = 0;
  ResultRecord r = GetImageTypeObjectKind(ctx, location.imageType, kind);
  if (!r.ok()) return r;
  const ImageType t = location.imageType;
  const IndexLayoutTraits& row = IndexLayoutOf(t);
  // A single object has no index to read: one node that ends its chain at once stands for it.
  if (row.singleObject) {
    clusters.push_back(ClusterChainNode{kChainEnd});
    return r;
  }
  const IndexLayoutOps& layout = IndexLayoutOpsOf(row.layout);
  // A partitioned disk as a whole holds no file system of its own: whatever
  // file it is (another sampler's disk among them), that is the user's to
  // hear, not an error of the program.
  if (layout.readChains == nullptr && row.model == kModelGenericDisk)
    return MakeResult(1017, 'E',
                      Format("%s %s can not be read as one sampler disk. QORV reads the partitions of a "
                             "partitioned disk only.",
                             words.capNoun.c_str(), words.taggedName.c_str()));
  // Must come after the generic disk test, since such a disk has no reader either and would
  // otherwise end in this fatal message.
  if (layout.readChains == nullptr)
    return MakeResult(2119, 'F',
                      Format("Internal error. Cluster information can not be obtained for %s %s. "
                             "Reasoncode is %d. QORV can not continue.",
                             words.noun.c_str(), words.taggedName.c_str(), t.value()));
  IndexChainsCall in{ctx, location, summary, words, kind, eiiRecord, eiiMode};
  return layout.readChains(in, clusters);
}

// Returns the free bytes, not the used ones.
std::int64_t ComputeDiskUsage(CallContext& ctx, const DiskIndexData& summary, const ClusterChain& clusters,
                              const DiskIndexEntryList& entries) {
  const std::uint8_t model = summary.mediumModel;
  if (model == kModelEmaxII || model == kModelEmuIII) {
    std::int64_t free = 0;
    // The value 0 marks a free cluster: 10 such nodes with clusters of 4096 bytes give 40960.
    // Chain ends and links hold other values.
    for (const ClusterChainNode& node : clusters)
      if (node.value == 0) ++free;
    // Widened before multiplying, so large disks do not overflow 32 bits.
    return free * static_cast<std::int64_t>(summary.clusterSize);
  }
  // The operating system has its own entry number on each model. Its entry and placeholders take
  // no bank slot and are left out of the count.
  const std::int32_t os = model == kModelEmaxI ? kEntryEmaxOs : kEntryEiiOs;
  std::int64_t used = 0;
  for (const DiskIndexEntry& e : entries)
    if (e.state != 0 && e.number != os && e.number != kEntryPlaceholder) ++used;
  const std::int64_t freeSlots = summary.bankSlots - used;
  // Slots have a fixed size here, whatever the banks in them hold: 10 slots with 3 used give 7 *
  // 561152 = 3928064 bytes.
  if (model == kModelEmaxI) return freeSlots * kEmaxISlotBytes;
  EiiFileSystemValues values;
  std::int64_t bankSize = kEiiDefaultBankSize;
  // Without the image type's values the usual bank size serves.
  if (GetEiiFileSystemInfo(ctx, summary.location.imageType, &values).ok()) bankSize = values[6];
  // With the default size, 7 free slots give 7 * 485888 = 3401216 bytes.
  return freeSlots * bankSize;
}

} // namespace qorv
