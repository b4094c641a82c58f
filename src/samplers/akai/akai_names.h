// Names of files on Akai S1000 volumes: whether a name is taken among the
// entries of one or two volume indexes, and a free name made from a wanted
// one by numbering it.
#pragma once

#include <string>
#include <string_view>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/disk_index.h"

namespace qorv {

// listMode 0 searches list A, 1 list B, 2 both (A first with order 0, B
// first otherwise). *state: 0 free, 1 taken in A, 2 taken in B. Entries of
// another kind never clash; the two halves of one stereo pair do not either.
ResultRecord FindAkaiNameClash(CallContext& ctx, int listMode, int order, const DiskIndexEntryList* listA,
                               const DiskIndexEntryList* listB, std::string_view candidate, int kind,
                               int stereoCode, int* state);

// The wanted name, or the first numbered form of it ('#', '#1', '#2', ...
// ending at the name length limit) that is free. *ok 0 and an empty name when
// none was found.
ResultRecord MakeUniqueAkaiName(CallContext& ctx, int listMode, int order, const DiskIndexEntryList* listA,
                                const DiskIndexEntryList* listB, std::string_view wanted, int kind,
                                std::string* out, int* ok);

} // namespace qorv
