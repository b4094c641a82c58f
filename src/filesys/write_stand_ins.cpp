#include "filesys/write_stand_ins.h"

namespace qorv {

} // namespace qorv
