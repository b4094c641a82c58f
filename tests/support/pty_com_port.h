// A pseudo-terminal mapped as COM9: a real tty behind the serial port, for
// tests whose peer must be a byte stream.
#pragma once

#include <pty.h>
#include <unistd.h>

#include "platform/config.h"

namespace qorv::testing {

class PtyComPort {
public:
  static constexpr int kNumber = 9;

  PtyComPort() {
    char name[128] = {};
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) return;
    plat::Configuration cfg = plat::GetConfiguration();
    plat::PortMapping com;
    com.key = "COM9";
    com.number = kNumber;
    com.device = name;
    cfg.comPorts.push_back(com);
    plat::testing::SetConfiguration(cfg);
  }
  ~PtyComPort() { Close(); }
  PtyComPort(const PtyComPort&) = delete;
  PtyComPort& operator=(const PtyComPort&) = delete;

  bool ok() const { return master_ >= 0 && slave_ >= 0; }
  int master() const { return master_; }
  int slave() const { return slave_; }
  // Both ends closed: the port's own end then reads as hung up.
  void Close() {
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
    master_ = slave_ = -1;
  }

private:
  int master_ = -1;
  int slave_ = -1;
};

} // namespace qorv::testing
