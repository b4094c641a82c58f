/*
 * Answers 0 whatever the arguments, so no key mapping counts as used.
 */
#include "samplers/sp12/key_mapping.h"

namespace qorv {

int IsSp12KeyMappingUsed(CallContext&, int, int) { return 0; }

} // namespace qorv
