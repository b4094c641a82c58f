#include "catalogue/sampler_type_traits.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace qorv {
namespace {

// Every sampler type, the construction files and the ids around them.
std::vector<SamplerType> WalkedTypes() {
  std::vector<SamplerType> types;
  for (SamplerType t = kSamplerNone - 1; t <= kSamplerEsi + 1; ++t) types.push_back(t);
  types.push_back(kSamplerConstruction);
  return types;
}

TEST(SamplerTypeTraits, TheTypesWhoseMediaTakeAnOperatingSystemAreAsBefore) {
  const std::set<SamplerType> takers = {kSamplerEmaxI,       kSamplerEmaxII,       kSamplerEmulatorII,
                                        kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerAkai};
  for (SamplerType t : WalkedTypes())
    EXPECT_EQ(GetSamplerTypeTraits(t).takesOs, takers.count(t) == 1) << "sampler type " << t;
}

TEST(SamplerTypeTraits, TheTypesAConversionMakesBanksOfAreAsBefore) {
  const std::set<SamplerType> made = {kSamplerEmaxI,     kSamplerEmaxII,    kSamplerEmulatorII,
                                      kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerSoundFont,
                                      kSamplerEmulatorI, kSamplerSp12,      kSamplerEsi};
  for (SamplerType t : WalkedTypes())
    EXPECT_EQ(GetSamplerTypeTraits(t).makesTargetBanks, made.count(t) == 1) << "sampler type " << t;
}

TEST(SamplerTypeTraits, TheItemStatusWordsOfEveryTypeAreAsBefore) {
  struct Words {
    std::string presetWithBlank, preset, voice;
  };
  const std::map<SamplerType, Words> pinned = {{kSamplerEmulatorI, {"sound ", "sound", "sample"}},
                                               {kSamplerSp12, {"", "sound bank", "sample"}}};
  for (SamplerType t : WalkedTypes()) {
    const auto it = pinned.find(t);
    const Words want = it != pinned.end() ? it->second : Words{"preset ", "preset", "voice"};
    const SamplerTypeTraits& got = GetSamplerTypeTraits(t);
    EXPECT_EQ(got.presetWordWithBlank, want.presetWithBlank) << "sampler type " << t;
    EXPECT_EQ(got.presetWord, want.preset) << "sampler type " << t;
    EXPECT_EQ(got.voiceWord, want.voice) << "sampler type " << t;
  }
}

} // namespace
} // namespace qorv
