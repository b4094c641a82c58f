/*
 * Checks over a range of sampler types that programAndSampleFiles is set for kSamplerAkai alone.
 */
#include "process/step_family_traits.h"

#include <gtest/gtest.h>

namespace qorv {
namespace {

TEST(StepFamilyTraits, OnlyTheAkaiKeepsProgramAndSampleFilesInsteadOfBanks) {
  // Starts one below kSamplerNone and ends one above kSamplerEsi.
  for (int n = kSamplerNone - 1; n <= kSamplerEsi + 1; ++n)
    EXPECT_EQ(StepFamilyTraitsOf(SamplerType{n}).programAndSampleFiles, SamplerType{n} == kSamplerAkai)
        << "sampler type " << n;
  EXPECT_FALSE(StepFamilyTraitsOf(kSamplerConstruction).programAndSampleFiles);
}

} // namespace
} // namespace qorv
