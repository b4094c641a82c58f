// The child process of the whole-run cases: QORV started in a program folder
// on the virtual console, driven by a script of keys through the screens, and
// ended at once when the script's last key is read. The run's own figures go
// to a file the parent names: the peak of its resident memory (VmHWM, which
// starts afresh at exec, unlike the rusage maximum a spawned child inherits).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/app_state.h"
#include "app/main_loop.h"
#include "app/program_entry.h"
#include "app/program_wiring.h"
#include "bank/parameter_value_labels.h"
#include "bank/sample_codec_tables.h"
#include "bench/bench.h"
#include "platform/keyboard.h"
#include "platform/paths.h"
#include "platform/testing/virtual_console.h"
#include "prefs/config_image.h"
#include "settings/preferences.h"

namespace qorv::bench {

namespace {

// Keys handed to the program each once the text it waits for shows.
class ScriptKeys : public plat::KeySource {
public:
  ScriptKeys(plat::testing::VirtualConsole& console, std::deque<ScreenStep> steps, bool show)
      : console_(console), steps_(std::move(steps)), show_(show) {
    plat::SetKeySource(this);
  }
  ~ScriptKeys() override { plat::SetKeySource(nullptr); }
  bool Done() const { return steps_.empty() && pending_.empty(); }

  int ReadKeyByte() override {
    if (pending_.empty()) {
      if (steps_.empty()) Stop("a key is read after the script");
      const ScreenStep step = steps_.front();
      if (!Shows(step.awaited)) Stop("a key is read before \"" + step.awaited + "\" shows");
      if (show_) std::fprintf(stderr, "---- %s: %s\n%s\n", step.awaited.c_str(), step.keys.c_str(), console_.Dump().c_str());
      steps_.pop_front();
      pending_ = step.keys;
      if (pending_.empty()) Stop("a step without keys");
    }
    const int key = static_cast<unsigned char>(pending_.front());
    pending_.erase(0, 1);
    return key;
  }
  bool IsKeyWaiting() override { return !pending_.empty() || (!steps_.empty() && Shows(steps_.front().awaited)); }

private:
  bool Shows(const std::string& text) const {
    for (int y = 0; y < 25; ++y)
      if (console_.Row(y).find(text) != std::string::npos) return true;
    return false;
  }
  [[noreturn]] void Stop(const std::string& why) const {
    std::fprintf(stderr, "screens: %s:\n%s\n", why.c_str(), console_.Dump().c_str());
    std::_Exit(2);
  }
  plat::testing::VirtualConsole& console_;
  std::deque<ScreenStep> steps_;
  std::string pending_;
  bool show_;
};

// The resident peak of this process in bytes, from /proc/self/status.
std::size_t ResidentPeak() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return static_cast<std::size_t>(std::atoll(line.c_str() + 6)) * 1024;
  return 0;
}

} // namespace

int RunScreensChild(const std::string& folder, const std::string& figures, std::deque<ScreenStep> steps) {
  if (::chdir(folder.c_str()) != 0) return 2;
  // The tables the program's entry builds.
  BuildDeltaTables();
  BuildDeltaTable51();
  BuildMuLawTable();
  InitParameterValueLabels();
  WireProgramServices();
  CompatibilityMode = 2;
  ResetConfigImageState();
  Prefs().ProgramVersion = kProgramVersion;
  plat::testing::VirtualConsole console(80, 25);
  ScriptKeys keys(console, std::move(steps), std::getenv("QORV_BENCH_SHOW") != nullptr);
  // Left to the process's end, which comes without the program's exit.
  ApplicationState& app = *new ApplicationState;
  if (StartApplication(app) != StartOutcome::kReady) return 2;
  while (!keys.Done())
    if (!RunTurn(app)) return 2;
  std::FILE* out = std::fopen(figures.c_str(), "w");
  if (out == nullptr) return 2;
  std::fprintf(out, "%zu\n", ResidentPeak());
  std::fclose(out);
  std::fflush(nullptr);
  std::_Exit(0);
}

} // namespace qorv::bench
