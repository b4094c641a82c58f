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

// The presets (SP-12: songs, or with definedSongs the defined songs) of the
// selected bank. Every out may be null.
ResultRecord CollectSelectedPresets(CallContext& ctx, EventObject* screen, int waitMode, const BankRecord* bank,
                                    int definedSongs, std::vector<BankPreset>* presets, int* copied,
                                    BankRecord* outBank, int* count, int* samplerType);

// The voices (SP-12: sounds, segments or mixes by kind 0, 1, 2) that a voice
// list shows: of the whole bank, of the selected preset or of its selected
// key area (*level). Every out may be null.
ResultRecord BuildSubItemList(CallContext& ctx, EventObject* screen, int waitMode, const BankRecord* bank,
                              int inUse, int kind, std::vector<BankVoice>* voices, int* sp12, int* level,
                              BankRecord* outBank, BankPreset* presetCopy, BankVoiceGroup* areaCopy, int* count,
                              int* samplerType);

// CollectSelectedSamples is declared in browse/sample_collection.h.

} // namespace qorv
