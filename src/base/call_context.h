// The three leading arguments of nearly every operation, as one struct.
#pragma once

namespace qorv {

namespace plat {
class TextFile;
}

class ProgressSink;
class ServiceRegistry;
class Sf2GeneratorMemo;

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
  // The SoundFont generator tables of the bank a pass works on
  // (samplers/sf2/sf2_generator_memo.h), set while its memo lives; nullptr:
  // none. A worker of a pass works on a copy of its caller's context and
  // keeps its own memo there.
  Sf2GeneratorMemo* sf2Memo = nullptr;
};

} // namespace qorv
