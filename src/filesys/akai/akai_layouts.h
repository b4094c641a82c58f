// The layouts of Akai S1000 media: a floppy volume (summary, index and
// clusters by the volume reader), one file (summary and index, no clusters)
// and the hard disks of later models, which are refused. The readers lie
// above the file systems and come through filesys/akai/akai_volume_services.
#pragma once

#include "filesys/index_layout_ops.h"

namespace qorv {

// The volumes of an Akai hard disk (later models) are not read: 1016 'E'.
ResultRecord AkaiHardDiskRefusal(const DetailTextRecord& words);

extern const IndexLayoutOps kAkaiVolumeLayoutOps;
extern const IndexLayoutOps kAkaiFileLayoutOps;
extern const IndexLayoutOps kAkaiHardDiskLayoutOps;

} // namespace qorv
