#include "browse/overview_stand_ins.h"

#include "screen/result_screen.h"

namespace qorv {

} // namespace qorv
