// The tables of the sample-data codecs, built once at program start and
// read-only afterwards.
#pragma once

#include <array>
#include <cstdint>

namespace qorv {

// One entry per 8-bit code.
using CodecTable = std::array<std::int32_t, 256>;

// Fill DeltaStepTable128, DeltaStepTable51 and MuLawTable.
void BuildDeltaTables();
void BuildDeltaTable51();
void BuildMuLawTable();

// Steps of the 8-bit delta code whose leak is 1/128 of the previous value.
const CodecTable& DeltaStepTable128();
// Steps of the 8-bit delta code whose leak is 1/51 of the previous value.
const CodecTable& DeltaStepTable51();
// Mu-law magnitudes in 14-bit units: codes 0..127 the non-negative values in
// ascending order, 128..255 their negatives.
const CodecTable& MuLawTable();

} // namespace qorv
