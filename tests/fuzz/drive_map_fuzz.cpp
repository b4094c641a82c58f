// The drive-map configuration as a file text and as the QORV_DRIVES value.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_target.h"
#include "platform/config.h"

namespace {

using namespace qorv::plat;

void CheckConfiguration(const Configuration& cfg) {
  char previous = 0;
  for (const DriveMapping& d : cfg.drives) {
    // One mapping per letter, in letter order.
    QORV_FUZZ_CHECK(d.letter >= 'A' && d.letter <= 'Z');
    QORV_FUZZ_CHECK(d.letter > previous);
    previous = d.letter;
    QORV_FUZZ_CHECK(d.busType >= -1 && d.busType <= 15);
    if (!d.hostPath.empty()) {
      QORV_FUZZ_CHECK(d.hostPath[0] == '/');
      QORV_FUZZ_CHECK(NormaliseHostPath(d.hostPath) == d.hostPath);
    }
    if (!d.mount.empty()) QORV_FUZZ_CHECK(NormaliseHostPath(d.mount) == d.mount);
    DriveFileRoot(d);
  }
  for (const auto* ports : {&cfg.comPorts, &cfg.midiPorts, &cfg.waveDevices})
    for (const PortMapping& p : *ports) {
      QORV_FUZZ_CHECK(!p.device.empty());
      p.FindOption("name");
    }
  QORV_FUZZ_CHECK(cfg.codepage >= 1 && cfg.codepage <= 65535);
}

} // namespace

// Byte 0 picks the reader (file text or variable) and whether the defaults
// come first; the rest is the text.
QORV_FUZZ_TARGET(drive_map) {
  if (size == 0) return;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  Configuration cfg = (data[0] & 2) != 0 ? DefaultConfiguration() : Configuration{};
  if ((data[0] & 1) == 0)
    ParseConfigurationText(text, "/base/run", "qorv.cfg", cfg);
  else
    ParseDrivesVariable(text, "/base/run", cfg);
  CheckConfiguration(cfg);
  // The folding of host paths is a fixed point.
  const std::string folded = NormaliseHostPath(text);
  QORV_FUZZ_CHECK(NormaliseHostPath(folded) == folded);
}
