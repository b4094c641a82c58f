#include "filesys/index_layout_table.h"

#include "base/format.h"
#include "filesys/akai/akai_layouts.h"
#include "filesys/emax/emax_i_disk_layout.h"
#include "filesys/emu2/emu2_disk_layout.h"
#include "filesys/one_cluster_layout.h"
#include "filesys/stored_map_layout.h"

namespace qorv {

namespace {

// A file without an index (WAV, operating systems, ...): asking for one is
// an internal error.
ResultRecord RefuseNoIndex(const DetailTextRecord& words, ImageType imageType) {
  return MakeResult(2112, 'F',
                    Format("Internal error. Index information can not be obtained for %s %s. "
                           "Reasoncode is %d. QORV can not continue.",
                           words.noun.c_str(), words.taggedName.c_str(), imageType.value()));
}

constexpr IndexLayoutOps kUnlistedLayoutOps{};
constexpr IndexLayoutOps kNoIndexLayoutOps{.layout = IndexLayout::kNoIndex, .refusal = RefuseNoIndex};

constexpr const IndexLayoutOps* kLayoutOps[] = {
    &kNoIndexLayoutOps,    &kOneClusterLayoutOps,  &kStoredMapLayoutOps,    &kEmaxIDiskLayoutOps,
    &kAkaiVolumeLayoutOps, &kAkaiFileLayoutOps,    &kAkaiHardDiskLayoutOps, &kEiiDiskLayoutOps,
};

} // namespace

const IndexLayoutOps& IndexLayoutOpsOf(IndexLayout layout) {
  for (const IndexLayoutOps* ops : kLayoutOps)
    if (ops->layout == layout) return *ops;
  return kUnlistedLayoutOps;
}

} // namespace qorv
