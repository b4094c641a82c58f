// The items of a selection: the bank selected on the nearest bank screen
// loaded behind a wait screen, and the presets (songs), voices (sounds,
// segments, mixes) and samples that a list opened from it shows. Every list
// handed out is a copy; a bank record handed out is the caller's.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "records/bank_record.h"
#include "base/call_context.h"
#include "base/result_record.h"
#include "browse/sample_collection.h"

namespace qorv {

struct EventObject;

// How long loading shows a wait: 0 the full wait screen, 1 none, 2 a short
// line where the console is updated in place.
inline constexpr int kWaitFull = 0;
inline constexpr int kWaitNone = 1;
inline constexpr int kWaitShort = 2;

// What a voice or sample list belongs to.
inline constexpr int kItemsOfBank = 0;
inline constexpr int kItemsOfPreset = 1;  // samples: of one voice
inline constexpr int kItemsOfKeyArea = 2;

// Loads the bank selected on the nearest bank screen from `screen` into
// *bank; memoryImage (may be empty) is a bank received into memory.
ResultRecord LoadSelectedBank(CallContext& ctx, EventObject* screen, int waitMode,
                              std::span<const std::uint8_t> memoryImage, BankRecord* bank);

// Where CollectSelectedPresets puts what it found; each may be null.
// *copied 1 when the presets are the defined songs copied out of the bank.
struct SelectedPresetOutputs {
  std::vector<BankPreset>* presets = nullptr;
  int* copied = nullptr;
  BankRecord* bank = nullptr;
  int* count = nullptr;
  SamplerType* samplerType = nullptr;
};

// The presets (SP-12: songs, or with definedSongs the defined songs) of the
// selected bank.
ResultRecord CollectSelectedPresets(CallContext& ctx, EventObject* screen, int waitMode, const BankRecord* bank,
                                    int definedSongs, const SelectedPresetOutputs& outputs);

// Where BuildSubItemList puts what it found; each may be null. *level tells
// what the voices belong to, *sp12 1 for an SP-12 bank; the preset and key
// area are copied when the voices are theirs.
struct SubItemListOutputs {
  std::vector<BankVoice>* voices = nullptr;
  int* sp12 = nullptr;
  int* level = nullptr;
  BankRecord* bank = nullptr;
  BankPreset* preset = nullptr;
  BankVoiceGroup* area = nullptr;
  int* count = nullptr;
  SamplerType* samplerType = nullptr;
};

// The voices (SP-12: sounds, segments or mixes by kind 0, 1, 2) that a voice
// list shows: of the whole bank, of the selected preset or of its selected
// key area.
ResultRecord BuildSubItemList(CallContext& ctx, EventObject* screen, int waitMode, const BankRecord* bank,
                              int inUse, int kind, const SubItemListOutputs& outputs);

// CollectSelectedSamples is declared in browse/sample_collection.h.

} // namespace qorv
