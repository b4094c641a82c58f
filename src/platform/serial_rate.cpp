/*
 * Reads the tty's settings, marks both rate fields BOTHER so that c_ispeed and c_ospeed count as
 * plain numbers, and writes them back.
 */
#include "platform/serial_rate.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace qorv::plat {

bool SetTtyRateExact(int fd, unsigned baud) {
  struct termios2 t {};
  if (::ioctl(fd, TCGETS2, &t) != 0) return false;
  t.c_cflag &= ~CBAUD;
  t.c_cflag |= BOTHER;
  t.c_cflag &= ~(CBAUD << IBSHIFT);
  t.c_cflag |= BOTHER << IBSHIFT;
  t.c_ispeed = baud;
  t.c_ospeed = baud;
  return ::ioctl(fd, TCSETS2, &t) == 0;
}

} // namespace qorv::plat
