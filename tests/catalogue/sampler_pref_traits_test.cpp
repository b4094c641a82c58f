/*
 * Checks three yes-or-no preference defaults against the exact set of sampler types that should
 * have them. ExpectTypes walks the ids one by one, so a type that gains or loses a default fails
 * under its own number.
 */
#include "catalogue/sampler_pref_traits.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace qorv {
namespace {

void ExpectTypes(const std::function<bool(SamplerType)>& has, const std::set<SamplerType>& types, const char* what) {
  for (int n = kSamplerNone - 1; n <= kSamplerEsi + 1; ++n)
    EXPECT_EQ(has(SamplerType{n}), types.count(SamplerType{n}) == 1) << what << ", sampler type " << n;
  // Construction files lie outside the walk and must have none of these defaults, whatever the set
  // holds.
  EXPECT_FALSE(has(kSamplerConstruction)) << what;
}

TEST(SamplerPrefTraits, TheDefaultsOfTheUnloadAndExtractionTablesAndTheBankListViewsGoByType) {
  ExpectTypes([](SamplerType t) { return SamplerPrefTraitsOf(t).unloadsTruncatedSamples; }, {kSamplerEmulatorII},
              "truncated samples unloaded");
  ExpectTypes([](SamplerType t) { return SamplerPrefTraitsOf(t).extractsLinkedAsStereo; }, {kSamplerSoundFont},
              "linked samples extracted as stereo");
  ExpectTypes([](SamplerType t) { return SamplerPrefTraitsOf(t).bankListWithSequences; },
              {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII}, "bank list with sequences");
}

} // namespace
} // namespace qorv
