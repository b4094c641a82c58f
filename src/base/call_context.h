// The three leading arguments of nearly every operation, as one struct.
#pragma once

namespace qorv {

namespace plat {
class TextFile;
}

class ProgressSink;
class ServiceRegistry;

struct CallContext {
  // The open log file; nullptr until the log is open.
  plat::TextFile* logFile = nullptr;
  // 0 in normal runs; at 3 or more some operations print diagnostics.
  int debugLevel = 0;
  // Compressed-sample compatibility: 0 original, 1 optimized, 2 both.
  int compressedMode = 2;
  // Where progress is reported; nullptr: the process's sink (the screen's
  // progress engine once it is set up).
  ProgressSink* progress = nullptr;
  // What the upper layers hand down (base/service_registry.h); nullptr: none,
  // and a call that needs one answers 4991.
  const ServiceRegistry* services = nullptr;
};

} // namespace qorv
