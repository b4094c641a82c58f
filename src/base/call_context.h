// The three leading arguments of nearly every operation, as one struct.
#pragma once

namespace qorv {

namespace plat {
class TextFile;
}

struct CallContext {
  // The open log file; nullptr until the log is open.
  plat::TextFile* logFile = nullptr;
  // 0 in normal runs; at 3 or more some operations print diagnostics.
  int debugLevel = 0;
  // Compressed-sample compatibility: 0 original, 1 optimized, 2 both.
  int compressedMode = 2;
};

} // namespace qorv
