// The bound of the Emax bank targets on the samples a bank declares. Their
// count follows from the sample parameter address of the header (the entries
// run down from the end of the parameter area), so nearly any value of that
// word declares hundreds of samples, each decoded, checked and written on
// every pass, and the writer looks each up in the list. A declared count
// above kMaxEmaxSamples is lowered to it by raising the address. An address
// below the header is left alone in a strict reading, for the check that
// refuses it; a lenient one takes it, so it is raised there too.
#pragma once

#include <cstdint>
#include <vector>

#include "records/bank_record.h"
#include "samplers/emax/bank_header_fields.h"
#include "samplers/emax/bank_parameters.h"

namespace qorv::fuzz {

// Four times the samples of the largest seed.
inline constexpr int kMaxEmaxSamples = 16;

inline void BoundEmaxSampleCount(std::vector<std::uint8_t>& bank, int lenient) {
  const std::size_t at = kHeaderSampleParameterAddress;
  if (bank.size() < at + 2) return;
  const int word = bank[at] | bank[at + 1] << 8;
  const int address = word & 0x7FFF;
  const int lowest = kParameterAreaSize - kSampleEntrySize * kMaxEmaxSamples;
  if ((address < kBankHeaderSize && lenient == 0) || address >= lowest) return;
  const int bounded = lowest + address % kSampleEntrySize;
  bank[at] = static_cast<std::uint8_t>(bounded & 0xFF);
  bank[at + 1] = static_cast<std::uint8_t>((word & 0x8000) >> 8 | bounded >> 8);
}

} // namespace qorv::fuzz
