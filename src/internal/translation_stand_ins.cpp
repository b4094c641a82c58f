#include "internal/translation_stand_ins.h"

namespace qorv {

ResultRecord DescribeValidationIssue(CallContext&, int, int, int, const std::string&, const std::string&,
                                     const std::string&, const std::string&, ValidationIssue*) {
  ResultRecord r;
  NotAvailableYet(r, "DescribeValidationIssue");
  return r;
}

} // namespace qorv
