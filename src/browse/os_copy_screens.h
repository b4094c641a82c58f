// The screens that the operating-system copy below the screen layer uses,
// which the program hands down in its services.
#pragma once

#include "os/os_copy.h"

namespace qorv {

OsCopyScreenCalls MakeOsCopyScreenCalls();

} // namespace qorv
