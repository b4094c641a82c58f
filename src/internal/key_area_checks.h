// The checks of a key area (voicegroup) against a target family's rules:
// where its original keys may lie, how far its voices may be tuned, and
// whether a stereo area's layers match; with repair, and as the first issue
// of a preset for the validation messages.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/tuning_ranges.h"
#include "records/internal_bank.h"

namespace qorv {

// Issue codes of one key area (0 none). stereo: 1 a layer has no voice, 2
// the layers' original keys, fitted rates or lengths differ. slot (0 PRI, 1
// SEC): 1 original key out of range, 2 tuning out of range, 3 the two
// together not allowed.
struct KeyAreaIssues {
  std::int32_t stereo = 0;
  std::array<std::int32_t, 2> slot{0, 0};
};

// The family's original key for an area by mode (0 preferred, 1 lowest, 2
// highest) with its tuning range (cents); `limit` is set whole
// on success only.
ResultRecord GetOriginalKeyLimit(CallContext& ctx, SamplerType samplerType, int dataSelector, int lowKey, int highKey,
                                 int mode, FamilyOriginalKey& limit);

// Whether a key area fits its target, what does not, and whether a repair
// changed it.
struct KeyAreaFit {
  int valid = 1;
  KeyAreaIssues issues;
  int changed = 0;
};

// Checks (repair 0) or repairs one key area of the bank; repair 1 also
// gives layers without a voice the preferred original key. Data selector -1:
// each layer's own sample rate as fitted to the target. After a failure
// `fit` is as it was first set.
ResultRecord FitKeyAreaToTarget(CallContext& ctx, SamplerType samplerType, int dataSelector, int repairMode,
                                InternalBank& bank, int lowKey, int highKey, InternalVoicegroup& voicegroup,
                                KeyAreaFit& fit);

// The target a preset's key areas are checked for: the data selector as
// for FitKeyAreaToTarget, the SP-12 key offset naming the sounds on keys.
struct VoicegroupLimitCheck {
  SamplerType samplerType{};
  int subtype = 0;
  std::int32_t dataSelector = -1;
  int sp12KeyOffset = 0;
};

// The first problem of a preset's key areas on the target as an issue code
// (0 none) with its four texts.
ResultRecord CheckVoicegroupLimits(CallContext& ctx, const VoicegroupLimitCheck& check, const InternalBank& bank,
                                   const InternalPreset& preset, int* issue, std::string* t1, std::string* t2,
                                   std::string* t3, std::string* t4);

} // namespace qorv
