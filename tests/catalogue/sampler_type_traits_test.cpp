/*
 * Pins the per-type traits table field by field. Each test walks the ids from WalkedTypes and
 * looks each one up in a set or map of exceptions; an id that is not listed must have the default
 * stated in that test. Changing a trait therefore means changing the matching set or map, and a
 * new type needs entries wherever it departs from the defaults.
 */
#include "catalogue/sampler_type_traits.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace qorv {
namespace {

// Every sampler type, the construction files and the ids around them.
std::vector<SamplerType> WalkedTypes() {
  std::vector<SamplerType> types;
  for (int t = kSamplerNone - 1; t <= kSamplerEsi + 1; ++t) types.push_back(SamplerType{t});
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
  // The Akai is left out: its media take an operating system, but no conversion makes banks for
  // it.
  const std::set<SamplerType> made = {kSamplerEmaxI,     kSamplerEmaxII,    kSamplerEmulatorII,
                                      kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerSoundFont,
                                      kSamplerEmulatorI, kSamplerSp12,      kSamplerEsi};
  for (SamplerType t : WalkedTypes())
    EXPECT_EQ(GetSamplerTypeTraits(t).makesTargetBanks, made.count(t) == 1) << "sampler type " << t;
}

TEST(SamplerTypeTraits, TheItemStatusWordsOfEveryTypeAreAsBefore) {
  struct Words {
    // The blank is part of the data, as in "sound " beside "sound", and the comparison is exact,
    // so trimming the word would fail.
    std::string presetWithBlank, preset, voice;
  };
  const std::map<SamplerType, Words> pinned = {{kSamplerEmulatorI, {"sound ", "sound", "sample"}},
                                               {kSamplerSp12, {"", "sound bank", "sample"}}};
  for (SamplerType t : WalkedTypes()) {
    const auto it = pinned.find(t);
    // Types without an entry speak of presets and voices.
    const Words want = it != pinned.end() ? it->second : Words{"preset ", "preset", "voice"};
    const SamplerTypeTraits& got = GetSamplerTypeTraits(t);
    EXPECT_EQ(got.presetWordWithBlank, want.presetWithBlank) << "sampler type " << t;
    EXPECT_EQ(got.presetWord, want.preset) << "sampler type " << t;
    EXPECT_EQ(got.voiceWord, want.voice) << "sampler type " << t;
  }
}

TEST(SamplerTypeTraits, TheIdentificationAreasOfEveryTypeAreAsLongAsBefore) {
  struct Bytes {
    // The two lengths are pinned apart because their relation varies: both are 3072 for the
    // Emulator II, but 32768 and 512 for the Emulator III.
    std::size_t whole, skipped;
  };
  const std::map<SamplerType, Bytes> pinned = {
      {kSamplerEmaxI, {1024, 512}},         {kSamplerEmaxII, {1024, 512}},        {kSamplerEmulatorII, {3072, 3072}},
      {kSamplerEmulatorIII, {32768, 512}},  {kSamplerEmulatorIIIX, {32768, 512}}, {kSamplerEsi, {32768, 512}},
      {kSamplerEmulatorI, {7168, 7168}}};
  for (SamplerType t : WalkedTypes()) {
    const auto it = pinned.find(t);
    // Unlisted types, the Akai and SoundFont among them, get 1024 for both lengths.
    const Bytes want = it != pinned.end() ? it->second : Bytes{1024, 1024};
    EXPECT_EQ(GetSamplerTypeTraits(t).identificationBytes, want.whole) << "sampler type " << t;
    EXPECT_EQ(GetSamplerTypeTraits(t).identificationBytesSkipped, want.skipped) << "sampler type " << t;
  }
}

TEST(SamplerTypeTraits, ThePortClassOfEveryTypeIsAsBefore) {
  struct Classes {
    // Only the Emulator II differs between the two, with class 0 plain and class 4 in variant 1.
    // Since 0 is a real class, -1 has to stand for none.
    int plain, variant1;
  };
  const std::map<SamplerType, Classes> pinned = {
      {kSamplerEmaxI, {1, 1}}, {kSamplerEmaxII, {2, 2}}, {kSamplerEmulatorII, {0, 4}}, {kSamplerSp12, {3, 3}}};
  for (SamplerType t : WalkedTypes()) {
    const auto it = pinned.find(t);
    const Classes want = it != pinned.end() ? it->second : Classes{-1, -1};
    EXPECT_EQ(GetSamplerTypeTraits(t).portClass, want.plain) << "sampler type " << t;
    EXPECT_EQ(GetSamplerTypeTraits(t).portClassVariant1, want.variant1) << "sampler type " << t;
  }
}

// A copy function by its number, -1 for none.
int NumberOf(std::optional<CopyFunction> function) { return function ? static_cast<int>(*function) : -1; }

TEST(SamplerTypeTraits, TheConversionCopyFunctionOfEveryTypeIsAsBefore) {
  // The numbers are the enum values of CopyFunction, so reordering that enum breaks this table
  // even if the traits stay the same.
  const std::map<SamplerType, int> pinned = {
      {kSamplerConstruction, 10}, {kSamplerEmaxI, 5},       {kSamplerEmaxII, 5}, {kSamplerEmulatorII, 7},
      {kSamplerEmulatorIII, 8},   {kSamplerEmulatorIIIX, 8}, {kSamplerEsi, 8},    {kSamplerSoundFont, 9},
      {kSamplerEmulatorI, 6},     {kSamplerSp12, 12}};
  for (SamplerType t : WalkedTypes()) {
    const auto it = pinned.find(t);
    EXPECT_EQ(NumberOf(GetSamplerTypeTraits(t).conversionCopyFunction), it != pinned.end() ? it->second : -1)
        << "sampler type " << t;
  }
}

TEST(SamplerTypeTraits, TheFamilyCopyFunctionsOfEveryTypeAreAsBefore) {
  // The image type of the source, the copy function and the one onto an
  // Emulator II hard disk.
  using Copies = std::set<std::tuple<ImageType, int, int>>;
  // The last number differs from the middle one only for the Emulator II bank, which is copied by
  // function 2 in general but by function 4 onto an Emulator II hard disk.
  const Copies emuII = {{kImageTypeEmuIIBank, 2, 4},
                        {kImageTypeEmuIIFloppyImage, 2, 2},
                        {kImageTypeEmuIIHxcImage, 2, 2},
                        {kImageTypeEmuIIHardDisk, 3, 3},
                        {kImageTypeEmuIIHardDiskImage, 3, 3}};
  const Copies emuIII = {{kImageTypeEmuIIIHardDisk, 3, 3},
                         {kImageTypeEmuIIIHardDiskImage, 3, 3},
                         {kImageTypeEmuIIIBank, 4, 4},
                         {kImageTypeEmuIIIXBank, 4, 4},
                         {kImageTypeEsiBank, 4, 4}};
  // A type has either one function for the whole family or a list by image type, never both in
  // these tables. Function 0 is a real one for the Emax types, so an absent function must read as
  // -1.
  const std::map<SamplerType, int> byType = {{kSamplerEmaxI, 0}, {kSamplerEmaxII, 0}, {kSamplerEmulatorI, 1}};
  // The Emulator III, IIIX and ESI share one list, so an image type added for one of them is
  // expected for all three.
  const std::map<SamplerType, Copies> byImage = {{kSamplerEmulatorII, emuII},
                                                 {kSamplerEmulatorIII, emuIII},
                                                 {kSamplerEmulatorIIIX, emuIII},
                                                 {kSamplerEsi, emuIII}};
  for (SamplerType t : WalkedTypes()) {
    const SamplerTypeTraits& got = GetSamplerTypeTraits(t);
    const auto function = byType.find(t);
    EXPECT_EQ(NumberOf(got.familyCopyFunction), function != byType.end() ? function->second : -1)
        << "sampler type " << t;
    // Collected into a set, so the order of the rows in the traits does not matter and equal rows
    // count once.
    Copies copies;
    for (const ImageCopyFunction& c : got.familyImageCopies)
      copies.insert({c.imageType, NumberOf(c.function), NumberOf(c.functionOntoEmuIIHardDisk)});
    const auto want = byImage.find(t);
    EXPECT_EQ(copies, want != byImage.end() ? want->second : Copies{}) << "sampler type " << t;
  }
}

TEST(SamplerTypeTraits, TheTypesWhoseSystemsAreReadAsImagesAreAsBefore) {
  // Not the same set as the types that take an operating system: the Emulator II takes one but is
  // not read as an image, and for the ESI it is the reverse. One flag cannot replace the other.
  const std::set<SamplerType> readers = {kSamplerEmaxI,        kSamplerEmaxII, kSamplerEmulatorIII,
                                         kSamplerEmulatorIIIX, kSamplerAkai,   kSamplerEsi};
  for (SamplerType t : WalkedTypes())
    EXPECT_EQ(GetSamplerTypeTraits(t).readsOsAsImage, readers.count(t) == 1) << "sampler type " << t;
}

} // namespace
} // namespace qorv
