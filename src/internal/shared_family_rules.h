// The rules of the family table that several families share: a family
// without limits or guard points of its own takes these, and the families
// whose key areas follow the Emax's rules (the Akai's, the WAV files') take
// its tuning in the shape of the table's slot beside its key-area checks
// (CheckEmaxKeyArea, ChooseEmaxZoneRoot).
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/sampler_types.h"
#include "catalogue/tuning_ranges.h"
#include "records/internal_bank.h"
#include "records/sampler_family.h"
#include "records/validation_issue.h"

namespace qorv {

// A family that sets an internal bank no limits of its own: valid and the
// issue stay as they are.
ResultRecord NoFamilyLimits(CallContext& ctx, const FamilyLimitQuery& query, InternalBank& bank, int* valid,
                            ValidationIssue* issue);

// A family that keeps no guard points around its samples: both stay as they are.
ResultRecord NoSampleGuards(CallContext& ctx, SamplerType samplerType, int loopAdjust, const SampleInfo& info,
                            int* before, int* after);

// The Emax's tuning range for any key area, which the families without one
// of their own share.
ResultRecord TuneAsEmax(CallContext& ctx, SamplerType samplerType, int dataSelector, int lowKey, int highKey,
                        int originalKey, int narrow, FamilyTuningRange& range);

} // namespace qorv
