// Waiting between retries of medium transfers and other operations that try
// again after a pause.
#pragma once

#include <cstdint>

namespace qorv {

// Waits about `milliseconds` (a sleep of the platform); 0 returns at once
// without a system call.
void WaitMilliseconds(std::uint32_t milliseconds);

} // namespace qorv
