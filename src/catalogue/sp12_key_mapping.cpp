#include "catalogue/sp12_key_mapping.h"

#include "base/result_record.h"

namespace qorv {

int IsSp12KeyMappingUsed(CallContext&, int, int samplerType) {
  if (samplerType != 9) return 0;
  // A tagged no-op: the naming rules are still offered, with the sounds not mapped.
  ResultRecord dropped;
  NotAvailableYet(dropped, "IsSp12KeyMappingUsed");
  return 0;
}

} // namespace qorv
