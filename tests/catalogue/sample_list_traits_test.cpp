/*
 * Checks which record list the samples of a sampler type come from and which sample display flags
 * the type has. Both tests walk the ids built by SampleListTypes, so a type that the expectations
 * do not name is still held to the default.
 */
#include "catalogue/sample_list_traits.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace qorv {
namespace {

// Every sampler type, the construction files and the ids around them.
std::vector<SamplerType> SampleListTypes() {
  std::vector<SamplerType> types;
  for (int t = kSamplerNone - 1; t <= kSamplerEsi + 1; ++t) types.push_back(SamplerType{t});
  types.push_back(kSamplerConstruction);
  return types;
}

TEST(SampleListTraits, EveryTypesSamplesComeInTheListTheyCameInBefore) {
  const std::map<SamplerType, SampleListRecord> pinned = {
      {kSamplerEmulatorIII, SampleListRecord::kEiiiSamples}, {kSamplerEmulatorIIIX, SampleListRecord::kEiiiSamples},
      {kSamplerEsi, SampleListRecord::kEiiiSamples},         {kSamplerSoundFont, SampleListRecord::kSf2Samples},
      {kSamplerAkai, SampleListRecord::kAkaiSamples}};
  for (SamplerType t : SampleListTypes()) {
    // A type missing from the map must use kBankSamples, so a type with another list needs its own
    // entry.
    const auto it = pinned.find(t);
    EXPECT_EQ(SampleListTraitsOf(t).list, it != pinned.end() ? it->second : SampleListRecord::kBankSamples)
        << "sampler type " << t;
  }
}

TEST(SampleListTraits, OnlyTheSp12ConvertsItsFlaggedSamplesAndShowsTheirNamesAndRomSamples) {
  for (SamplerType t : SampleListTypes()) {
    const SampleListTraits& got = SampleListTraitsOf(t);
    // Comparing with the equality checks both directions: true for the SP-12, false for the other
    // ids.
    EXPECT_EQ(got.flaggedSamplesOnly, t == kSamplerSp12) << "sampler type " << t;
    EXPECT_EQ(got.showsBankSampleNames, t == kSamplerSp12) << "sampler type " << t;
    EXPECT_EQ(got.marksRomSamples, t == kSamplerSp12) << "sampler type " << t;
  }
}

} // namespace
} // namespace qorv
