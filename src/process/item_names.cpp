/*
 * Resets, copies and clears the value nodes that hold selected items' numbers and names; a null
 * node is left alone.
 */
#include "process/item_names.h"

namespace qorv {

ItemNameNode NewItemNameNode(CallContext&) {
  ItemNameNode node;
  InitItemNameNode(&node);
  return node;
}

void InitItemNameNode(ItemNameNode* node) {
  if (node != nullptr) *node = ItemNameNode{};
}

void FreeItemNameList(CallContext&, ItemNameList& list) { list.clear(); }

ItemNameList CopyItemNameList(CallContext&, const ItemNameList& list) { return list; }

} // namespace qorv
