// The three leading arguments of nearly every operation, as one struct.
#pragma once

namespace qorv {

namespace plat {
class TextFile;
}

class ProgressSink;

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
};

} // namespace qorv
