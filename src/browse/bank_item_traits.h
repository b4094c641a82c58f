// What the lists and pages of a bank's items show and collect differently by
// sampler type: one record per type with a rule of its own, found by one
// lookup, so that the shared lists keep no list of types. Every other type
// shows presets, voices and samples as the Emax does.
#pragma once

#include <algorithm>
#include <iterator>

#include "catalogue/sampler_types.h"

namespace qorv {

// The list screens that a file's details open for its presets, samples,
// voices and key areas.
struct ItemListScreens {
  int presets = 80;
  int samples = 83;
  int voices = 86;
  int keyAreas = 71;
};

struct BankItemTraits {
  SamplerType samplerType = kSamplerNone;
  ItemListScreens listScreens{};
  // The bank's presets are songs and its voices sounds, segments and mixes,
  // with names made unique, samples chosen by their flags and lines of their
  // own.
  bool songsAndSounds = false;
  // A voice holds its own sample, played with the voice's settings and loops;
  // a voice or sample cut short still counts as valid.
  bool voicesHoldSamples = false;
  // A voice has a name of its own and an LFO and attenuation where other
  // types show chorus and original key.
  bool namedVoicesWithLfo = false;
  // Bytes that one point of sample data takes in the bank.
  int bytesPerPoint = 1;
  // The bank list of a medium keeps a view of the medium's catalogue.
  bool catalogueView = false;
  // A bank is a file of its own: shown by the file's name, without a bank
  // number, and read whole from the file for its details.
  bool bankIsFile = false;
  // An overview of the type's files builds the catalogue of the items they
  // hold.
  bool itemCatalogue = false;
};

inline constexpr BankItemTraits kDefaultBankItemTraits{};

inline constexpr BankItemTraits kBankItemTraits[] = {
    {.samplerType = kSamplerEmaxII,
     .listScreens = {.presets = 224, .samples = 227, .voices = 226, .keyAreas = 225},
     .bytesPerPoint = 2},
    {.samplerType = kSamplerEmulatorII,
     .listScreens = {.presets = 128, .samples = 32, .voices = 130, .keyAreas = 129},
     .voicesHoldSamples = true,
     .namedVoicesWithLfo = true},
    {.samplerType = kSamplerEmulatorIII, .catalogueView = true},
    {.samplerType = kSamplerEmulatorIIIX, .catalogueView = true},
    {.samplerType = kSamplerAkai, .itemCatalogue = true},
    {.samplerType = kSamplerSp12,
     .listScreens = {.presets = 253, .samples = 260, .voices = 251, .keyAreas = 71},
     .songsAndSounds = true,
     .voicesHoldSamples = true,
     .bankIsFile = true},
    {.samplerType = kSamplerEsi, .catalogueView = true},
};

constexpr const BankItemTraits& BankItemTraitsOf(SamplerType samplerType) {
  const auto* found = std::find_if(std::begin(kBankItemTraits), std::end(kBankItemTraits),
                                   [samplerType](const BankItemTraits& t) { return t.samplerType == samplerType; });
  return found != std::end(kBankItemTraits) ? *found : kDefaultBankItemTraits;
}

} // namespace qorv
