/*
 * Makes the table record for the one type kSamplerWav. It holds only pointers to rules defined
 * elsewhere, so a change to those Emax rules also reaches WAV files.
 */
#include "internal/wav_family.h"

#include "bank/sample_limits.h"
#include "internal/shared_family_rules.h"
#include "internal/target_limits.h"

namespace qorv {

SamplerFamily WavFamily() {
  return {.name = "WAV",
          .samplerTypes = {kSamplerWav},
          .validateLimits = &NoFamilyLimits,
          .checkKeyArea = &CheckEmaxKeyArea,
          .limitOriginalKey = &ChooseEmaxZoneRoot,
          .tuningRange = &TuneAsEmax,
          .evaluateSample = &NoSampleGuards,
          .sampleMemorySize = &ComputePlainSampleSize};
}

} // namespace qorv
