/*
 * Pauses the caller through the platform's sleep, skipping zero waits.
 */
#include "media/waits.h"

#include "platform/time.h"

namespace qorv {

void WaitMilliseconds(std::uint32_t milliseconds) {
  if (milliseconds == 0) return;
  plat::Sleep(milliseconds);
}

} // namespace qorv
