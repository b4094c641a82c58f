// The flags that the catalogue's name functions take (GetImageTypeLabel,
// GetImageTypeSamplerType, GetSamplerTypeName, GetObjectKindName), by what
// they ask for, so that a call says which name it wants.
#pragma once

namespace qorv {

// The form of a name: the everyday one (a sampler type's short name, an
// object kind's medium name such as "HD image"), the long one, or the
// shortest (a sampler type's tag, a kind's short name such as "hd").
inline constexpr int kMediumName = 0;
inline constexpr int kLongName = 1;
inline constexpr int kShortestName = 2;

// The case of a name.
inline constexpr int kAsWritten = 0;
inline constexpr int kAllCapitals = 1;
inline constexpr int kFirstCapital = 2; // for an image type label only without the family name
inline constexpr int kTitleCase = 3;    // a kind: its acronym letters in capitals

// '-' and '/' kept, or turned into blanks.
inline constexpr int kBlankPunctuation = 0;
inline constexpr int kKeepPunctuation = 1;

// An image type label with or without the sampler family's name before the kind.
inline constexpr int kWithoutFamily = 0;
inline constexpr int kWithFamily = 1;

// The family variant that names a family by its first member.
inline constexpr int kFirstFamilyVariant = 0;

// A sampler type's name without an option or memory size (value -1, taken as
// an option), with or without the name texts.
inline constexpr int kNoOption = -1;
inline constexpr int kValueIsOption = 0;
inline constexpr int kValueIsMemory = 1;
inline constexpr int kWithoutNames = 0;
inline constexpr int kWithNames = 1;

} // namespace qorv
