#include "filesys/bank_index.h"

#include <utility>

#include "catalogue/image_types.h"
#include "catalogue/index_layouts.h"
#include "filesys/cluster_chains.h"
#include "filesys/index_layout_table.h"
#include "filesys/index_summary.h"
#include "media/disk_access.h"
#include "media/location_text.h"

namespace qorv {

ResultRecord ReadBankIndex(CallContext& ctx, const DiskIndexData& summary, DiskIndexEntryList& entries,
                           int* found, int force, EiiFileSystemMeta* eiiRecord, int eiiMode, ClusterChain* chains) {
  entries.clear();
  if (found != nullptr) *found = 0;
  DetailTextRecord words;
  InitDetailTextRecord(ctx, &words);
  DescribeLocation(ctx, summary.location, &words);
  int kind = 0;
  ResultRecord r = GetImageTypeObjectKind(ctx, summary.location.imageType, kind);
  if (!r.ok()) return r;
  const IndexLayoutOps& layout = IndexLayoutOpsOf(IndexLayoutOf(summary.location.imageType).layout);
  if (layout.readEntries == nullptr) return r;
  IndexEntriesCall in{ctx, summary, words, kind, force, eiiRecord, eiiMode, found, chains};
  return layout.readEntries(in, entries);
}

ResultRecord ReadDiskIndex(CallContext& ctx, const LocationRecord& location, int reset, int force,
                           BankReadingContext* context) {
  if (context == nullptr) return InitResultRecord();
  EiiFileSystemMeta record; // fresh: its defaults are the initial values
  DiskIndexData summary;
  ResultRecord r = ReadDiskIndexData(ctx, location, &summary, nullptr, nullptr, &record, 1);
  if (!r.ok()) return r;
  DiskIndexEntryList entries;
  // An Emulator II index is built from the chains: they are taken from it,
  // not built a second time from the same record.
  ClusterChain clusters;
  if (HasBankIndex(location.imageType) == 1) {
    int found = 0;
    r = ReadBankIndex(ctx, summary, entries, &found, force, &record, 1, &clusters);
    if (!r.ok()) return r;
    if (found == 0) entries.clear();
  }
  if (clusters.empty()) {
    r = ReadClusterChains(ctx, clusters, location, summary, &record, 1);
    if (!r.ok()) return r;
  }
  if (reset == 1) {
    // A medium the context held must not be left open behind a reset.
    if (IsContextMediumOpen(*context) == 1)
      (void)CloseMedium(ctx, context->osHandle, &context->medium); // read-only: nothing to lose
    context->osHandle = 0;
    context->indexLoaded = 0;
    InitMediumHandle(ctx, &context->medium);
  }
  context->indexData = summary;
  context->entries = std::move(entries);
  context->clusters = std::move(clusters);
  DropChainCursor(*context);
  return r;
}

} // namespace qorv
