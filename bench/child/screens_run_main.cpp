// The child of the whole-run cases, a program of its own: it links what the
// program links and nothing of the bench's references (FluidSynth and its
// dozens of libraries, libsndfile), so that its start costs what the
// program's start costs. qorv_bench takes the same arguments.
// Usage: qorv_screens_run --screens-run FOLDER FIGURES [AWAITED KEYS]...
#include <cstring>
#include <deque>

#include "bench/bench.h"

int main(int argc, char** argv) {
  if (argc < 4 || std::strcmp(argv[1], "--screens-run") != 0) return 2;
  std::deque<qorv::bench::ScreenStep> steps;
  for (int i = 4; i + 1 < argc; i += 2) steps.push_back({argv[i], argv[i + 1]});
  return qorv::bench::RunScreensChild(argv[2], argv[3], std::move(steps));
}
