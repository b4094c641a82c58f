// Placeholders for the SoundFont 2 presets and samples that did not become
// internal items, so that a conversion's report can list them as unused.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/internal_bank.h"
#include "records/sf2/sf2_records.h"

namespace qorv {

// Appends one preset (number -1, status 500) per SoundFont preset without an
// internal one of its number as alternate number or not valid, and one
// sample (number -1, status 500) per SoundFont sample without a counterpart.
ResultRecord AppendUntranslatedSf2Items(CallContext& ctx, const Sf2Bank& sf2, InternalBank& bank, int* presets,
                                        int* samples);

} // namespace qorv
