#include "filesys/akai/akai_layouts.h"

#include "base/format.h"
#include "catalogue/medium_models.h"
#include "filesys/akai/akai_volume_services.h"
#include "filesys/index_entries.h"

namespace qorv {

namespace {

ResultRecord ReadAkaiSummary(IndexSummaryCall& in, DiskIndexData& d) {
  return CallReadAkaiFileIndexMap(in.ctx, in.location, &d);
}

ResultRecord ReadAkaiVolumeClusters(IndexChainsCall& in, ClusterChain& clusters) {
  return CallReadAkaiClusters(in.ctx, clusters, in.location, in.summary);
}

// The files of a volume are listed by name.
ResultRecord ReadAkaiEntries(IndexEntriesCall& in, DiskIndexEntryList& entries) {
  int count = 0;
  const ResultRecord r = CallReadAkaiFileIndex(in.ctx, in.summary, entries, &count);
  if (!r.ok()) return r;
  if (in.found != nullptr) *in.found = count;
  return SortDiskIndexEntries(in.ctx, entries, 1, kModelAkai);
}

ResultRecord RefuseAkaiHardDisk(const DetailTextRecord& words, ImageType) { return AkaiHardDiskRefusal(words); }

ResultRecord RefuseAkaiHardDiskChains(IndexChainsCall& in, ClusterChain&) { return AkaiHardDiskRefusal(in.words); }

} // namespace

ResultRecord AkaiHardDiskRefusal(const DetailTextRecord& words) {
  return MakeResult(kAkaiVolumesUnreadable,
                    Format(kAkaiVolumesUnreadableText,
                           words.noun.c_str(), words.taggedName.c_str()));
}

// Akai volumes are opened by their own reader.
const IndexLayoutOps kAkaiVolumeLayoutOps{
    .layout = IndexLayout::kAkaiVolume,
    .readerOpensMedium = true,
    .fillSummary = ReadAkaiSummary,
    .readChains = ReadAkaiVolumeClusters,
    .readEntries = ReadAkaiEntries,
};

const IndexLayoutOps kAkaiFileLayoutOps{
    .layout = IndexLayout::kAkaiFile,
    .readerOpensMedium = true,
    .fillSummary = ReadAkaiSummary,
    .readEntries = ReadAkaiEntries,
};

const IndexLayoutOps kAkaiHardDiskLayoutOps{
    .layout = IndexLayout::kAkaiHardDisk,
    .refusal = RefuseAkaiHardDisk,
    .readerOpensMedium = true,
    .readChains = RefuseAkaiHardDiskChains,
};

} // namespace qorv
