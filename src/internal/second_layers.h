// A preset that fits no bank of its target with every layer of its keys
// may fit with the first: its second layers are left out and named.
#pragma once

#include <cstdint>

#include "records/internal_bank.h"

namespace qorv {

class ItemsByNumber; // internal/item_lookup.h

// Leaves out the second layer of every valid key area of the preset that
// plays two (of a stereo pair only with `stereo`): the first layer plays
// alone at every velocity, and each key of such an area is noted among the
// preset's left-out layers with the sample it no longer plays. False where
// there was none to leave out. `items` is the bank's index.
bool LeaveOutSecondLayers(const InternalBank& bank, const ItemsByNumber& items, InternalPreset& preset, bool stereo);

} // namespace qorv
