/*
 * Checks the traits a conversion looks up for its source: the record its banks are read into, a
 * generation weight and two yes-or-no properties. Each test runs over the same list of types and
 * compares against a small map or a single type, so a type not named there must have the neutral
 * value: kNone, 0 or false.
 */
#include "catalogue/conversion_source_traits.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace qorv {
namespace {

// Every sampler type, the construction files and the ids around them.
std::vector<SamplerType> ConversionSourceTypes() {
  std::vector<SamplerType> types;
  // Starting below kSamplerNone and ending above the ESI includes ids without a sampler, which
  // must get neutral traits too.
  for (int t = kSamplerNone - 1; t <= kSamplerEsi + 1; ++t) types.push_back(SamplerType{t});
  types.push_back(kSamplerConstruction);
  return types;
}

TEST(ConversionSourceTraits, EveryTypeComesInTheRecordItsBanksAreReadInto) {
  // The Emulator III, the IIIX and the ESI share one record. The Akai and the Mirage are absent,
  // so kNone is required for them.
  const std::map<SamplerType, SourceBankRecord> pinned = {
      {kSamplerEmaxI, SourceBankRecord::kBankRecord},      {kSamplerEmaxII, SourceBankRecord::kBankRecord},
      {kSamplerEmulatorII, SourceBankRecord::kBankRecord}, {kSamplerEmulatorIII, SourceBankRecord::kEiiiBank},
      {kSamplerEmulatorIIIX, SourceBankRecord::kEiiiBank}, {kSamplerSoundFont, SourceBankRecord::kSf2Bank},
      {kSamplerEmulatorI, SourceBankRecord::kBankRecord},  {kSamplerSp12, SourceBankRecord::kBankRecord},
      {kSamplerEsi, SourceBankRecord::kEiiiBank},          {kSamplerConstruction, SourceBankRecord::kInternalBank}};
  for (SamplerType t : ConversionSourceTypes()) {
    const auto it = pinned.find(t);
    EXPECT_EQ(ConversionSourceTraitsOf(t).record, it != pinned.end() ? it->second : SourceBankRecord::kNone)
        << "sampler type " << t;
  }
}

TEST(ConversionSourceTraits, TheFixedGenerationWeightsAreAsBefore) {
  // The Emax II, the Emulator III family and the SoundFont are left out on purpose of the
  // comparison: their weight must be 0, not 400.
  const std::map<SamplerType, int> pinned = {{kSamplerEmaxI, 400},     {kSamplerEmulatorII, 400},
                                             {kSamplerEmulatorI, 400}, {kSamplerSp12, 400},
                                             {kSamplerConstruction, 100}};
  for (SamplerType t : ConversionSourceTypes()) {
    const auto it = pinned.find(t);
    EXPECT_EQ(ConversionSourceTraitsOf(t).generationWeight, it != pinned.end() ? it->second : 0)
        << "sampler type " << t;
  }
}

TEST(ConversionSourceTraits, OnlyTheSp12CountsItsSampleWordsInBytes) {
  for (SamplerType t : ConversionSourceTypes())
    EXPECT_EQ(ConversionSourceTraitsOf(t).sampleBytesAreWords, t == kSamplerSp12) << "sampler type " << t;
}

TEST(ConversionSourceTraits, OnlyAnEmulatorIBankMakesOnePresetWhateverItHolds) {
  for (SamplerType t : ConversionSourceTypes())
    EXPECT_EQ(ConversionSourceTraitsOf(t).bankIsOnePreset, t == kSamplerEmulatorI) << "sampler type " << t;
}

} // namespace
} // namespace qorv
