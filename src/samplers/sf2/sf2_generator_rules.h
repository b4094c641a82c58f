// The one table of SoundFont 2 generator operators: how an amount is read,
// its range, default, relative bound and the level that may carry it.
#pragma once

#include <cstdint>
#include <span>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/sf2/sf2_records.h"

namespace qorv {

enum Sf2GeneratorRuleAction : int {
  RuleParseChecked = 0,  // read the raw bytes, status 2 when out of range
  RuleDefault = 1,       // the operator's default at the level
  RuleParseClamped = 2,  // read and clamp into the range
  RuleClamp = 3,         // clamp the current amount
  RuleMaximum = 4,
  RuleMinimum = 5,
  RuleRelativeClamp = 6, // clamp to the bound of an amount applied relative to it
};

// Generator operators by name.
inline constexpr int kSf2OpStartOffset = 0;
inline constexpr int kSf2OpEndOffset = 1;
inline constexpr int kSf2OpStartLoopOffset = 2;
inline constexpr int kSf2OpEndLoopOffset = 3;
inline constexpr int kSf2OpStartCoarseOffset = 4;
inline constexpr int kSf2OpModLfoToPitch = 5;
inline constexpr int kSf2OpVibLfoToPitch = 6;
inline constexpr int kSf2OpModEnvToPitch = 7;
inline constexpr int kSf2OpInitialFilterFc = 8;
inline constexpr int kSf2OpInitialFilterQ = 9;
inline constexpr int kSf2OpModLfoToFilterFc = 10;
inline constexpr int kSf2OpModEnvToFilterFc = 11;
inline constexpr int kSf2OpEndCoarseOffset = 12;
inline constexpr int kSf2OpModLfoToVolume = 13;
inline constexpr int kSf2OpUnused1 = 14;
inline constexpr int kSf2OpChorusEffectsSend = 15;
inline constexpr int kSf2OpReverbEffectsSend = 16;
inline constexpr int kSf2OpPan = 17;
inline constexpr int kSf2OpUnused2 = 18;
inline constexpr int kSf2OpUnused3 = 19;
inline constexpr int kSf2OpUnused4 = 20;
inline constexpr int kSf2OpDelayModLfo = 21;
inline constexpr int kSf2OpFreqModLfo = 22;
inline constexpr int kSf2OpDelayVibLfo = 23;
inline constexpr int kSf2OpFreqVibLfo = 24;
inline constexpr int kSf2OpDelayModEnv = 25;
inline constexpr int kSf2OpAttackModEnv = 26;
inline constexpr int kSf2OpHoldModEnv = 27;
inline constexpr int kSf2OpDecayModEnv = 28;
inline constexpr int kSf2OpSustainModEnv = 29;
inline constexpr int kSf2OpReleaseModEnv = 30;
inline constexpr int kSf2OpKeynumToModEnvHold = 31;
inline constexpr int kSf2OpKeynumToModEnvDecay = 32;
inline constexpr int kSf2OpDelayVolEnv = 33;
inline constexpr int kSf2OpAttackVolEnv = 34;
inline constexpr int kSf2OpHoldVolEnv = 35;
inline constexpr int kSf2OpDecayVolEnv = 36;
inline constexpr int kSf2OpSustainVolEnv = 37;
inline constexpr int kSf2OpReleaseVolEnv = 38;
inline constexpr int kSf2OpKeynumToVolEnvHold = 39;
inline constexpr int kSf2OpKeynumToVolEnvDecay = 40;
inline constexpr int kSf2OpInstrument = 41;
inline constexpr int kSf2OpReserved1 = 42;
inline constexpr int kSf2OpKeyRange = 43;
inline constexpr int kSf2OpVelRange = 44;
inline constexpr int kSf2OpStartLoopCoarseOffset = 45;
inline constexpr int kSf2OpKeynum = 46;
inline constexpr int kSf2OpVelocity = 47;
inline constexpr int kSf2OpInitialAttenuation = 48;
inline constexpr int kSf2OpReserved2 = 49;
inline constexpr int kSf2OpEndLoopCoarseOffset = 50;
inline constexpr int kSf2OpCoarseTune = 51;
inline constexpr int kSf2OpFineTune = 52;
inline constexpr int kSf2OpSampleId = 53;
inline constexpr int kSf2OpSampleModes = 54;
inline constexpr int kSf2OpReserved3 = 55;
inline constexpr int kSf2OpScaleTuning = 56;
inline constexpr int kSf2OpExclusiveClass = 57;
inline constexpr int kSf2OpOverridingRootKey = 58;
inline constexpr int kSf2OperatorCount = 59;

// Level 0 is the preset level, any other value the instrument level. At the
// preset level amounts are offsets added to the instrument's, so the checks
// and clamps there use the relative bound. `raw` (two bytes) is read only by
// the parse actions. Never fails.
ResultRecord ApplySf2GeneratorRules(CallContext& ctx, Sf2Generator& generator, const std::uint8_t* raw,
                                    int action, int level);
// RuleClamp of ApplySf2GeneratorRules without a result: the merges clamp
// every entry of every table they make.
void ClampSf2Generator(Sf2Generator& generator, int level);
// ClampSf2Generator on every entry of a table.
void ClampSf2Generators(std::span<Sf2Generator> generators, int level);
// What that clamp does to an entry of operator `op` (0 to 58) at level 0 or
// 1: the amount brought into [lo, hi], amount2 to at most hi2, the status
// set; for a clamp of a few entries worked out in place.
struct Sf2ClampBounds {
  int lo = 0;
  int hi = 0;
  int hi2 = 0;
  int status = kSf2Valid;
  // An amount and an amount2 as the clamp leaves them (by value: a
  // reference makes the compiler pick an address per entry).
  constexpr int Amount(int amount) const { return amount < lo ? lo : (hi < amount ? hi : amount); }
  constexpr int Amount2(int amount2) const { return hi2 < amount2 ? hi2 : amount2; }
};
Sf2ClampBounds Sf2ClampBoundsOf(int op, int level);

} // namespace qorv
