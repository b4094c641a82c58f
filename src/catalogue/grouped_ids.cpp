/*
 * Packs a group and an index into one negative number and takes it apart again. Group 2 with index
 * 5 gives -2000006.
 */
#include "catalogue/grouped_ids.h"

namespace qorv {

void MakeGroupedId(CallContext&, std::int32_t group, std::int32_t index, std::int32_t* id) {
  const std::int64_t wide = -(static_cast<std::int64_t>(group) * 1000000 + index + 1);
  if (id != nullptr) *id = static_cast<std::int32_t>(static_cast<std::uint32_t>(wide));
}

// Negates in 64 bits, since the lowest 32-bit value has no positive counterpart. An id of 0 gives
// group 0 and index -1.
void SplitGroupedId(CallContext&, std::int32_t id, std::int32_t* group, std::int32_t* index) {
  const std::int64_t positive = -static_cast<std::int64_t>(id);
  if (group != nullptr) *group = static_cast<std::int32_t>(positive / 1000000);
  if (index != nullptr) *index = static_cast<std::int32_t>(positive % 1000000 - 1);
}

} // namespace qorv
