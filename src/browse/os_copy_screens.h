// The screens that the operating-system copy below the screen layer uses,
// handed to it when the program starts.
#pragma once

#include "os/os_copy.h"

namespace qorv {

OsCopyScreenCalls MakeOsCopyScreenCalls();

} // namespace qorv
