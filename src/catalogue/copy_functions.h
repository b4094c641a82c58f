// The copy functions: each stage of an item's flow is carried out by one,
// chosen when the flow is planned. One row per function says which of the
// ten source-reading phases the function needs and which results it keeps.
//
// Phases: 0 the internal file name of the source, 1 a raw copy of its data,
// 2 the bank header, 3 the whole bank, 4 the Emulator III bank layout, 5 the
// Emulator III family bank, 6 the SoundFont 2 file data, 7 the SoundFont
// model, 8 (none), 9 a bank under construction as an internal bank.
// Words: 0 not run; 1 run, its result handed on; 2 run as a check only, its
// result released after it; 3 (set by the source check itself) kept like 1.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace qorv {

// The number is the function's own, as the failures name it.
enum class CopyFunction : std::int32_t {
  kEmaxFamilyCopy = 0,        // an Emax-I or Emax II bank
  kEmuICopy = 1,              // an Emulator I item
  kEmuIIBankCopy = 2,         // an Emulator II bank from a bank file, floppy image or HxC image
  kFromHardDisk = 3,          // from an Emulator II or Emulator III family hard disk or its image
  kOntoHardDisk = 4,          // a bank file onto an Emulator II hard disk or its image; an Emulator III family bank file
  kEmaxConversion = 5,        // a conversion from the Emax family
  kEmuIConversion = 6,        // from the Emulator I
  kEmuIIConversion = 7,       // from the Emulator II
  kEmuIIIConversion = 8,      // from the Emulator III family
  kSoundFontConversion = 9,   // from SoundFont 2
  kConstructionGeneration = 10, // the generation from a bank under construction
  kWholeImageCopy = 11,       // a whole image to its own type, or between a floppy image and its HxC image
  kSp12Conversion = 12,       // a conversion from the SP-12
  kFloppyMediumCopy = 13,     // to or from a floppy disk, floppy image or HxC image (all families but the Emulator I)
};

inline constexpr int kCopyFunctionCount = 14;
inline constexpr int kCopyPhaseCount = 10;

using CopyFunctionPhases = std::array<std::int32_t, kCopyPhaseCount>;

// The phase variants the source check asks for: 0 plain, 1 a merged part of
// an Emax II bank over several disks, 2 a floppy disk on the side the check
// examines.
inline constexpr int kCopyPhaseVariants = 3;

struct CopyFunctionRow {
  CopyFunction function = CopyFunction::kEmaxFamilyCopy;
  // The phase words by variant; only the floppy medium copy tells them apart.
  std::array<CopyFunctionPhases, kCopyPhaseVariants> phases{};
};

// One phase's word, as the rows write it.
struct CopyPhaseWord {
  int phase = 0;
  std::int32_t word = 0;
};

// The words of the phases named, the others 0.
constexpr CopyFunctionPhases CopyPhaseWords(std::initializer_list<CopyPhaseWord> words) {
  CopyFunctionPhases phases{};
  for (const CopyPhaseWord& w : words) phases[static_cast<std::size_t>(w.phase)] = w.word;
  return phases;
}

// A row whose words are the same in every variant.
constexpr CopyFunctionRow SameInEveryVariant(CopyFunction function, const CopyFunctionPhases& words) {
  return {function, {words, words, words}};
}

// By the function's number.
inline constexpr std::array<CopyFunctionRow, kCopyFunctionCount> kCopyFunctionRows{
    SameInEveryVariant(CopyFunction::kEmaxFamilyCopy, CopyPhaseWords({{0, 1}, {1, 1}, {2, 2}, {3, 1}})),
    SameInEveryVariant(CopyFunction::kEmuICopy, CopyPhaseWords({{0, 1}})),
    SameInEveryVariant(CopyFunction::kEmuIIBankCopy, CopyPhaseWords({{0, 1}})),
    SameInEveryVariant(CopyFunction::kFromHardDisk, CopyPhaseWords({{0, 1}, {2, 1}})),
    SameInEveryVariant(CopyFunction::kOntoHardDisk, CopyPhaseWords({{0, 1}, {2, 1}})),
    SameInEveryVariant(CopyFunction::kEmaxConversion, CopyPhaseWords({{0, 1}, {1, 2}, {2, 2}, {3, 1}})),
    SameInEveryVariant(CopyFunction::kEmuIConversion, CopyPhaseWords({{0, 1}, {3, 1}})),
    SameInEveryVariant(CopyFunction::kEmuIIConversion, CopyPhaseWords({{0, 1}, {1, 2}, {2, 2}, {3, 1}})),
    SameInEveryVariant(CopyFunction::kEmuIIIConversion, CopyPhaseWords({{0, 1}, {2, 2}, {4, 2}, {5, 1}})),
    SameInEveryVariant(CopyFunction::kSoundFontConversion, CopyPhaseWords({{0, 1}, {6, 2}, {7, 1}})),
    SameInEveryVariant(CopyFunction::kConstructionGeneration, CopyPhaseWords({{0, 1}, {9, 1}})),
    SameInEveryVariant(CopyFunction::kWholeImageCopy, CopyPhaseWords({{0, 1}})),
    SameInEveryVariant(CopyFunction::kSp12Conversion, CopyPhaseWords({{0, 1}, {3, 1}})),
    CopyFunctionRow{CopyFunction::kFloppyMediumCopy,
                    {CopyPhaseWords({{0, 1}}), CopyPhaseWords({{0, 1}, {1, 1}, {2, 2}, {3, 1}}),
                     CopyPhaseWords({{0, 1}, {1, 1}, {2, 1}})}},
};

// The row of a function; nullptr for a number that names none.
constexpr const CopyFunctionRow* CopyFunctionRowOf(CopyFunction function) {
  const auto n = static_cast<std::int32_t>(function);
  if (n < 0 || n >= kCopyFunctionCount) return nullptr;
  return &kCopyFunctionRows[static_cast<std::size_t>(n)];
}

// Each row stands at its function's number.
static_assert([] {
  for (int n = 0; n < kCopyFunctionCount; ++n)
    if (static_cast<int>(kCopyFunctionRows[static_cast<std::size_t>(n)].function) != n) return false;
  return true;
}());

} // namespace qorv
