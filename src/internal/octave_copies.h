// Voices that play whole octaves away from their sample: a SoundFont root
// above the keyboard or a coarse tune of octaves leaves a voice tuned
// further than a family's voices hold and than its original keys can take.
// Such a voice plays a copy of its sample that sounds those octaves away
// (its points declared at 2^octaves their rate where the family takes that
// rate, else the points resampled back to their own rate) and keeps the
// rest of its tuning.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/sampler_types.h"
#include "catalogue/tuning_ranges.h"
#include "files/name_availability.h"
#include "records/internal_bank.h"
#include "wav/wav_records.h"

namespace qorv {

// The pitch a loop cut to whole points at a bank's rate may lose: a key the
// reports take as in tune.
inline constexpr double kLoopCutCents = 20.0;

// What a family's fine tuning may add to a loop's cut, at most: the Emulator
// III's steps of 1/64 semitone, whose ladder sits a cent below what a
// negative code plays (a cut of 18.7 cents played 20.3 sharp). A cut kept
// as in tune stays this much within kLoopCutCents.
inline constexpr double kTuningStepCents = 2.0;

// How far a loop of `loop` points declared at `rate` plays from its pitch
// once cut to whole points at `storedRate`, in cents.
double LoopCutCents(CallContext& ctx, std::int32_t loop, std::int32_t rate, std::int32_t storedRate);

// The whole octaves a voice's tuning lies beyond the range whose rest (at
// most half an octave) a copy of its sample those octaves away leaves; 0
// when the tuning lies within kHeldTuningCents of the range.
int HeldTuningOctaves(const InternalVoice& voice, const FamilyTuningRange& range);

// The sample's settings as a copy octaves away holds them: at 2^octaves its
// rate, or with `resample` its points resampled from there to its own rate
// (to `written` Hz where that is given).
InternalSample PlannedOctaveCopy(CallContext& ctx, const InternalSample& sample, int octaves, bool resample,
                                 std::int32_t written = 0);

// The paths taken and the next id of a WAV list, kept as copies are added.
struct WavCopyNames {
  WavCopyNames(CallContext& ctx, const WavRecordList& wavList);
  TakenPathSet taken;
  std::int32_t nextId = 0;
};

// A copy of the sample's WAV file whose points are taken as recorded at
// `declared` Hz, written at `written` Hz (resampled when the two differ) in
// the temporary folder under a name made of `base`, and added to wavList;
// its path.
ResultRecord WriteSampleWavAtRate(CallContext& ctx, const InternalSample& sample, const std::string& base,
                                  std::int32_t declared, std::int32_t written, WavCopyNames& names,
                                  WavRecordList& wavList, std::string* path);

// A voice moved onto a copy: what it played before.
struct OctaveCopy {
  std::int32_t voice = -1;  // the voice's place in the bank's list
  std::int32_t sample = -1; // its sample number before
  std::int32_t tuning = 0;  // its tuning before
  SampleInfo ownSample;     // its own sample settings before
  double tuningLeft = 0;    // the cents its tuning left out before
};

// Every first voice of its number that the family's tuning does not hold
// by whole octaves plays a copy of its sample those octaves away (one copy
// per sample and octaves, its WAV file added to wavList). made lists the
// voices moved. `storedCutCents`: what the family's bank may still cut a
// copy's loop by where it stores the copy at a rate of its own, once more
// (a cut kept as in tune stays that much further within kLoopCutCents).
ResultRecord PlayHeldOctavesOnCopies(CallContext& ctx, InternalBank& bank, WavRecordList& wavList,
                                     SamplerType samplerType, std::vector<OctaveCopy>* made, double storedCutCents = 0);

// Moves the listed voices whose place `undo` holds back to what they played.
void UndoOctaveCopies(InternalBank& bank, const std::vector<OctaveCopy>& made, const std::vector<bool>& undo);

// The presets (by place in the bank's list) that the bank's passes refuse
// (status 500 or more) after the copies but did not before: `before` is
// the bank as it was, both already passed through the family's limit
// passes. The voices of such presets are marked in undo, by their place
// in `made`.
std::vector<bool> OctaveCopiesToUndo(const InternalBank& before, const InternalBank& after,
                                     const std::vector<OctaveCopy>& made);

} // namespace qorv
