/*
 * Keeps one process-wide function pointer for playing selected items, which reads as null until
 * one is stored.
 */
#include "browse/play_entry.h"

namespace qorv {

namespace {
PlaySelectedItemsCall g_playSelectedItems = nullptr;
} // namespace

void StorePlaySelectedItemsEntry(PlaySelectedItemsCall entry) { g_playSelectedItems = entry; }

PlaySelectedItemsCall PlaySelectedItemsEntry() { return g_playSelectedItems; }

} // namespace qorv
