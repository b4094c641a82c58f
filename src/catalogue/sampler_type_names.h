// The sampler types, one name per value, apart from the records about them
// (catalogue/sampler_types.h), so that the catalogue's own tables below those
// records can name the types too.
#pragma once

#include "catalogue/type_kinds.h"

namespace qorv {

inline constexpr SamplerType kSamplerNone{-2};
inline constexpr SamplerType kSamplerWav{-1};
// Where a sampler type filters or selects, -1 takes every type (the WAV value).
inline constexpr SamplerType kSamplerAny{-1};
// A type not given (or not chosen yet); unlike kSamplerNone, which says the
// thing has no sampler type.
inline constexpr SamplerType kSamplerNotChosen{-1};
inline constexpr SamplerType kSamplerEmaxI{0};
inline constexpr SamplerType kSamplerEmaxII{1};
inline constexpr SamplerType kSamplerEmulatorII{2};
inline constexpr SamplerType kSamplerEmulatorIII{3};
inline constexpr SamplerType kSamplerEmulatorIIIX{4};
inline constexpr SamplerType kSamplerSoundFont{5};
inline constexpr SamplerType kSamplerEmulatorI{6};
inline constexpr SamplerType kSamplerAkai{7};
inline constexpr SamplerType kSamplerMirage{8};
inline constexpr SamplerType kSamplerSp12{9};
inline constexpr SamplerType kSamplerEsi{10};
// The sampler type of a bank under construction in a process's plans.
inline constexpr SamplerType kSamplerConstruction{999};

// The ids of the sampler families: neither WAV nor none, nor construction.
constexpr bool IsSamplerFamilyId(SamplerType t) { return t >= kSamplerEmaxI && t < kSamplerConstruction; }

} // namespace qorv
