// What a file-system layout of an index does: how it fills the summary of a
// medium, gives its cluster chains and reads its bank index. Each layout
// states its record beside its own code (the shared layouts here in filesys/,
// a family's in filesys/<family>/); filesys/index_layout_table lists them by
// layout, and the summary, the chains and the bank index ask it.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/index_layouts.h"
#include "filesys/emu2/emu2_meta.h"
#include "media/location_text.h"
#include "media/medium.h"
#include "records/disk_index.h"
#include "records/location.h"

namespace qorv {

// The summary of an open medium (or of one whose size is known and that
// needs no reading: then the handle is not open).
struct IndexSummaryCall {
  CallContext& ctx;
  const LocationRecord& location;
  const DetailTextRecord& words;
  plat::HANDLE os;
  MediumHandle& medium;
  const IndexLayoutTraits& row;
  std::uint32_t sectorSize; // raw disks are read in whole sectors of the size they report
  EiiFileSystemMeta* eiiRecord;
  int eiiMode;
};

// The cluster chains of a medium whose summary was read.
struct IndexChainsCall {
  CallContext& ctx;
  const LocationRecord& location;
  const DiskIndexData& summary;
  const DetailTextRecord& words;
  int objectKind;
  EiiFileSystemMeta* eiiRecord;
  int eiiMode;
};

// The bank index of a medium whose summary was read.
struct IndexEntriesCall {
  CallContext& ctx;
  const DiskIndexData& summary;
  const DetailTextRecord& words;
  int objectKind;
  int force;
  EiiFileSystemMeta* eiiRecord;
  int eiiMode;
  int* found;          // the count of entries read, when asked
  ClusterChain* chains; // the chains met on the way, when the layout builds them
};

struct IndexLayoutOps {
  IndexLayout layout = IndexLayout::kUnlisted;
  // The refusal of a medium whose index is not read at all, before it is
  // opened; nullptr when it is read.
  ResultRecord (*refusal)(const DetailTextRecord& words, ImageType imageType) = nullptr;
  // The layout's own reader opens the medium: the summary opens none.
  bool readerOpensMedium = false;
  // Whether the summary reads the medium when its size is already known.
  bool (*readsKnownMedium)(const IndexLayoutTraits& row, int eiiMode) = nullptr;
  // The summary values; nullptr: the summary keeps its values.
  ResultRecord (*fillSummary)(IndexSummaryCall& in, DiskIndexData& d) = nullptr;
  // The chains of a medium that is not one object; nullptr: none can be
  // obtained (an internal error).
  ResultRecord (*readChains)(IndexChainsCall& in, ClusterChain& clusters) = nullptr;
  // The entries, sorted; nullptr: the layout holds no bank index.
  ResultRecord (*readEntries)(IndexEntriesCall& in, DiskIndexEntryList& entries) = nullptr;
};

} // namespace qorv
