// Whether an internal bank fits an Emulator I bank unchanged: one preset
// whose key map is made of Emulator I key areas with primary voices only,
// original keys and tunings the areas can reach, and each sound's samples
// within its 57,088 points.
#pragma once

#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "internal/target_limits.h"
#include "records/internal_bank.h"
#include "records/sampler_family.h"
#include "internal/target_validation.h"

namespace qorv {

inline constexpr int kIssueKeyAreaNotAllowed = 50006;
inline constexpr int kIssueSecondaryLayer = 50008;
inline constexpr int kIssueOriginalKey = 50009;
inline constexpr int kIssueTuning = 50010;
inline constexpr int kIssueOriginalKeyAndTuning = 50011;
inline constexpr int kIssueSoundSampleSize = 50012;

// tense 1 the present bank, 0 a change under consideration; skipSilent 1
// lets voiceless runs that are no key area pass.
ResultRecord ValidateEmuILimits(CallContext& ctx, int tense, int skipSilent, const InternalBank& bank, int* ok,
                                ValidationIssue* issue);
ResultRecord CheckEmuIPresetKeyAreas(CallContext& ctx, int skipSilent, const InternalBank& bank,
                                     const InternalPreset& preset, std::int32_t* issue, std::string* t1,
                                     std::string* t2, std::string* t3, std::string* t4);
// fit.kind 0 none, 1 original key, 2 tuning, 3 both together. With fix 1
// what is found is repaired (original key to the area's, no transposition,
// tuning 0).
ResultRecord CheckEmuIAreaTuning(CallContext& ctx, int fix, int upper, int area, int count, InternalBank& bank,
                                 InternalVoicegroup& voicegroup, LayoutAreaFit& fit);

} // namespace qorv
