/*
 * Supplies default rules for the family table: two succeed without touching their outputs, and the
 * third ignores the key area and asks for the Emax range.
 */
#include "internal/shared_family_rules.h"

#include "bank/sample_limits.h"

namespace qorv {

ResultRecord NoFamilyLimits(CallContext&, const FamilyLimitQuery&, InternalBank&, int*, ValidationIssue*) {
  return InitResultRecord();
}

ResultRecord NoSampleGuards(CallContext&, SamplerType, int, const SampleInfo&, int*, int*) { return InitResultRecord(); }

ResultRecord TuneAsEmax(CallContext& ctx, SamplerType, int, int, int, int, int, FamilyTuningRange& range) {
  return GetEmaxTuningRange(ctx, range);
}

} // namespace qorv
