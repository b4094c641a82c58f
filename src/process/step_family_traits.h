// What the steps of a copy or convert run name, count and ask differently
// by the sampler type of a bank: one row per type with a rule of its own,
// found by one lookup; every other type answers as the empty row.
#pragma once

#include <algorithm>
#include <iterator>

#include "catalogue/sampler_types.h"

namespace qorv {

// The record in which a step keeps a bank it wrote, whose bank number the
// step's texts and results show.
enum class WrittenBankRecord {
  kNone,   // the step keeps no numbered bank of the type
  kBank,   // the whole bank record
  kHeader, // the bank's header alone
};

struct StepFamilyTraits {
  SamplerType samplerType = kSamplerNone;
  // A bank of the type is a lower and an upper sound, which a step names,
  // counts and may take one at a time.
  bool twoSounds = false;
  // A whole bank of the type is shown as its sounds.
  bool shownAsSounds = false;
  WrittenBankRecord writtenBank = WrittenBankRecord::kNone;
  // The type's hard disks hold what users can not afford to lose: a chosen
  // target file of the type is confirmed before it is written over.
  bool holdsUserBackups = false;
  // The parts of a bank merged from several disks are asked for and read
  // one after another.
  bool partsAskedInTurn = false;
  // A bank copied to another type of its family has its sample rates
  // checked against the target first.
  bool ratesCheckedInFamily = false;
  // A bank copied to its own type is copied as it is, never converted.
  bool keptOnSameType = false;
  // Converting a bank of the type asks for the conversion method (and,
  // between two such types, its direction).
  bool asksConversionMethod = false;
  // A conversion to the type asks how exclusive classes and sample names
  // are carried over.
  bool asksClassesAndSampleNames = false;
  // A conversion to the type assigns the converted sounds to its keys and
  // asks how; banks of the type itself are not assigned again.
  bool soundsAssigned = false;
  // Floppies of the type are copied as their banks, never whole with their
  // operating system by the floppy medium copy.
  bool skipsFloppyMediumCopy = false;
  // The type keeps no banks but a volume's program and sample files: a step
  // names and counts them by their kinds, and WAV files become them through
  // a conversion run of their own.
  bool programAndSampleFiles = false;
};

inline constexpr StepFamilyTraits kNoStepFamilyTraits{};

inline constexpr StepFamilyTraits kStepFamilyTraits[] = {
    {.samplerType = kSamplerEmaxI,
     .writtenBank = WrittenBankRecord::kBank,
     .holdsUserBackups = true,
     .asksConversionMethod = true},
    {.samplerType = kSamplerEmaxII,
     .writtenBank = WrittenBankRecord::kBank,
     .holdsUserBackups = true,
     .partsAskedInTurn = true,
     .ratesCheckedInFamily = true,
     .asksConversionMethod = true},
    {.samplerType = kSamplerEmulatorII,
     .writtenBank = WrittenBankRecord::kHeader,
     .holdsUserBackups = true,
     .keptOnSameType = true},
    {.samplerType = kSamplerEmulatorIII, .writtenBank = WrittenBankRecord::kHeader, .holdsUserBackups = true},
    {.samplerType = kSamplerEmulatorIIIX, .writtenBank = WrittenBankRecord::kHeader, .holdsUserBackups = true},
    {.samplerType = kSamplerEsi, .writtenBank = WrittenBankRecord::kHeader, .holdsUserBackups = true},
    {.samplerType = kSamplerEmulatorI,
     .twoSounds = true,
     .shownAsSounds = true,
     .keptOnSameType = true,
     .skipsFloppyMediumCopy = true},
    {.samplerType = kSamplerSp12, .shownAsSounds = true, .soundsAssigned = true},
    {.samplerType = kSamplerSoundFont, .keptOnSameType = true, .asksClassesAndSampleNames = true},
    {.samplerType = kSamplerAkai, .programAndSampleFiles = true},
};

constexpr const StepFamilyTraits& StepFamilyTraitsOf(SamplerType samplerType) {
  const auto* found = std::find_if(std::begin(kStepFamilyTraits), std::end(kStepFamilyTraits),
                                   [samplerType](const StepFamilyTraits& t) { return t.samplerType == samplerType; });
  return found != std::end(kStepFamilyTraits) ? *found : kNoStepFamilyTraits;
}

} // namespace qorv
