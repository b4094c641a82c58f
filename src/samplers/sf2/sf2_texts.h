// The words of the SoundFont 2 zone page: a generator as label, value and
// unit; a modulator source or transform as name, curve and polarity; and the
// factor that preset-level time and frequency generators carry. Pure
// formatting: nothing here fails.
#pragma once

#include <string>

#include "base/call_context.h"
#include "records/sf2/sf2_records.h"

namespace qorv {

// The three texts of one row.
struct Sf2RowTexts {
  std::string first;
  std::string second;
  std::string third;
};

// level 'P' a preset zone (time and frequency types then show their factor),
// any other an instrument zone. Label, value and unit.
Sf2RowTexts DescribeSf2Generator(CallContext& ctx, Sf2Generator generator, char level);
// kind 2 a transform, any other a source or amount source. Name, curve and
// polarity.
Sf2RowTexts DescribeSf2ModulatorSource(CallContext& ctx, const Sf2ModSource& source, int kind);
// About six significant digits: "0.50000", "12.5000", "1234.57", "100000.0".
std::string FormatSf2Factor(CallContext& ctx, double value);

} // namespace qorv
