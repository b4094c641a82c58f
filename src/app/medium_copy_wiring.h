// The copy engine's services as the medium copies of disk management reach
// them.
#pragma once

#include "diskmgmt/copy_services.h"

namespace qorv {

MediumCopyServices RealMediumCopyServices();

} // namespace qorv
