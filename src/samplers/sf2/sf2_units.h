// SoundFont units (absolute cents, timecents) to and from the display units
// (hertz, millihertz, milliseconds; a ratio at the preset level), and the
// building of modulator records.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/sf2/sf2_records.h"

namespace qorv {

// Level 'I' converts absolute amounts; any other level relative ones, whose
// display form is a ratio kept in the value. Never fail.
ResultRecord ConvertSf2GeneratorToUnits(CallContext& ctx, Sf2Generator& entry, char level);
// The amount level 'I' gives, without changing the entry: for the readers of
// a few entries of every voice.
std::int32_t Sf2InstrumentAmountInUnits(const Sf2Generator& entry);
// The same for an entry of operator `op` with `amount`.
std::int32_t Sf2InstrumentUnitsOf(std::int32_t op, std::int32_t amount);
// Back again; at the preset level from the value. An amount (or value) of 0
// or less has no logarithm and gives the operator's minimum.
ResultRecord ConvertSf2GeneratorFromUnits(CallContext& ctx, Sf2Generator& entry, char level);

ResultRecord EncodeSf2ModulatorSource(CallContext& ctx, const Sf2ModSource& source, std::uint8_t* low,
                                      std::uint8_t* high);
ResultRecord BuildSf2Modulator(CallContext& ctx, Sf2Modulator& out, int number, int destination, int amount,
                               int index, int curve, int polarity, int direction, int midiCc);

} // namespace qorv
