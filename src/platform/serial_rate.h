// Line rates of a tty beyond the B-constants (termios2 with BOTHER); kept in
// a file of its own because the kernel's termios header clashes with libc's.
#pragma once

namespace qorv::plat {

// Sets input and output rate of the open tty to `baud`: true on success.
bool SetTtyRateExact(int fd, unsigned baud);

} // namespace qorv::plat
