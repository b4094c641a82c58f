/*
 * Both services clear the caller's result (the issue code or the sample count) when its pointer is
 * given, then answer NotAvailableYet's record under their own names, leaving the bank and the
 * texts as they came.
 */
#include "internal/translation_stand_ins.h"

namespace qorv {

ResultRecord CheckVoicegroupLimits(CallContext&, int, int, std::int32_t, const InternalBank&, const InternalPreset&, int,
                                   int* issue, std::string*, std::string*, std::string*, std::string*) {
  if (issue != nullptr) *issue = 0;
  ResultRecord r;
  NotAvailableYet(r, "CheckVoicegroupLimits");
  return r;
}

ResultRecord ApplySampleSharing(CallContext&, int, int, int, InternalBank&, std::int32_t, std::int32_t,
                                std::int32_t* count) {
  if (count != nullptr) *count = 0;
  ResultRecord r;
  NotAvailableYet(r, "ApplySampleSharing");
  return r;
}

} // namespace qorv
