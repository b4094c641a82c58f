// The numbers and names of the items a run selected, as the run collects
// them and hands them to every item step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/call_context.h"

namespace qorv {

struct ItemNameNode {
  std::int32_t number = -1; // the bank number on a hard disk or its image, else 0
  std::string name;         // at most 263 characters
};

using ItemNameList = std::vector<ItemNameNode>;

ItemNameNode NewItemNameNode(CallContext& ctx);
void InitItemNameNode(ItemNameNode* node);
void FreeItemNameList(CallContext& ctx, ItemNameList& list);
ItemNameList CopyItemNameList(CallContext& ctx, const ItemNameList& list);

} // namespace qorv
