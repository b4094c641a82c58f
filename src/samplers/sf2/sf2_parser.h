// The pdta chunk of a SoundFont 2 file parsed into the nine lists of an
// Sf2Bank, every record and every chunk rated.
#pragma once

#include <cstdint>
#include <span>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/sf2/sf2_records.h"

namespace qorv {

// Reads the pdta chunk through the header's location and parses it.
ResultRecord ParseSf2Pdta(CallContext& ctx, Sf2InfoHeader header, Sf2Bank& bank);
// The same on pdta bytes in memory, from the "pdta" type on.
ResultRecord ParseSf2PdtaBytes(CallContext& ctx, const Sf2InfoHeader& header, std::span<const std::uint8_t> pdta,
                               Sf2Bank& bank);

// Record parsers: `records` holds count + 1 records (the terminal one is
// never parsed); outcome 99 all valid, 1 some invalid, 0 unusable.
ResultRecord ParseSf2Generators(CallContext& ctx, std::span<const std::uint8_t> records, int count,
                                Sf2GeneratorList& out, int level, int* outcome);
ResultRecord ParseSf2Modulators(CallContext& ctx, std::span<const std::uint8_t> records, int count,
                                Sf2ModulatorList& out, int level, int form, int* outcome);
ResultRecord ParseSf2Bags(CallContext& ctx, std::span<const std::uint8_t> records, int count, Sf2ZoneList& out,
                          const Sf2GeneratorList& generators, const Sf2ModulatorList& modulators, int level,
                          int* outcome);
ResultRecord ParseSf2PresetHeaders(CallContext& ctx, std::span<const std::uint8_t> records, int count,
                                   Sf2PresetList& out, Sf2ZoneList& zones, int* outcome);
ResultRecord ParseSf2Instruments(CallContext& ctx, std::span<const std::uint8_t> records, int count,
                                 Sf2InstrumentList& out, Sf2ZoneList& zones, int* outcome);
ResultRecord ParseSf2SampleHeaders(CallContext& ctx, std::span<const std::uint8_t> records, int count,
                                   Sf2SampleList& out, std::uint32_t sampleDataSize, int* outcome);
ResultRecord CheckSf2InstrumentLinks(CallContext& ctx, Sf2Bank& bank, int* outcome);
ResultRecord CheckSf2SampleLinks(CallContext& ctx, Sf2Bank& bank, int* outcome);

// A zone status of this parser beside those of the records: a global zone
// (no terminal generator) that is not its owner's first zone.
inline constexpr int kSf2ZoneMisplacedGlobal = 6;

} // namespace qorv
