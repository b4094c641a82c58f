#include "catalogue/sp12_key_mapping.h"

namespace qorv {

int IsSp12KeyMappingUsed(CallContext&, int, int) { return 0; }

} // namespace qorv
