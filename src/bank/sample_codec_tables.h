// The tables of the sample-data codecs: constants, ready before program start.
#pragma once

#include <array>
#include <cstdint>

namespace qorv {

// One entry per 8-bit code.
using CodecTable = std::array<std::int32_t, 256>;

// The start-up steps that once filled the tables; they have nothing left to do.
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
