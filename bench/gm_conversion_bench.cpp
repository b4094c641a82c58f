// Whole conversions of a General MIDI bank (FluidR3_GM, where it is
// installed) as a user meets them: QORV started in a program folder on the
// host's disk, the bank in its Images folder, and driven through the screens
// from the main menu to the report of the conversion to Emax II, Emulator
// III, ESI and Emulator II bank files, and of the copy to another SoundFont
// file (the screens' way to a SoundFont of a SoundFont). Each run is a
// process of qorv_screens_run, which links what the program links (not the
// bench's reference libraries, whose loading alone takes ten times the
// program's start). A run is timed from
// the start of its process to its end right after the report showed, every
// file synced; against `cp` of the bank into the same folder and a sync of
// the copy, run for run. A 490 MB SoundFont made by bench/make_large_soundfont.py
// converts to ESI bank files the same way.
//
// Each row's note gives the median user and system time of the runs and
// their peak resident memory (VmHWM), against the goals: at most 3 times the
// copy (the General MIDI rows), and at most 64 MB above the largest bank file
// the run made. A row that misses a goal says so; the bench then ends with
// status 1 after its last row.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <chrono>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/format.h"
#include "bench/bench.h"
#include "platform/testing/temp_drive.h"

extern char** environ;

namespace gm_conversion {
namespace {

using qorv::Format;
using qorv::bench::BenchCase;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr const char* kGmBank = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
constexpr double kRatioGoal = 3.0;
constexpr double kMemoryAllowance = 64.0 * 1024 * 1024;

[[noreturn]] void Stop(const std::string& why) {
  std::fprintf(stderr, "whole-run bench: %s\n", why.c_str());
  std::abort();
}

struct ProcessFigures {
  double wall = 0, user = 0, system = 0;
};

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// Runs a program to its end: its wall, user and system time.
ProcessFigures Run(std::vector<std::string> args, const std::string& output = "/dev/null") {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  const Clock::time_point t0 = Clock::now();
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) Stop("can not start " + args[0]);
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) Stop("lost " + args[0]);
  ProcessFigures f;
  f.wall = std::chrono::duration<double>(Clock::now() - t0).count();
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::ifstream said(output);
    Stop(args[0] + " failed: " + std::string(std::istreambuf_iterator<char>(said), {}));
  }
  f.user = Seconds(usage.ru_utime);
  f.system = Seconds(usage.ru_stime);
  return f;
}

// The median of the timed runs: the first, the warm-up, is left out.
double Median(std::vector<double> v) {
  if (v.size() > 1) v.erase(v.begin());
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A program folder with one SoundFont in its Images folder.
struct ProgramFolder {
  std::string root, images, bank, copy;
  std::size_t bankBytes = 0;
  ProcessFigures lastCopy;

  explicit ProgramFolder(const std::string& source, const std::string& name) {
    std::string pattern = qorv::plat::testing::TempDriveBase() + "/qorv-whole-run-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) Stop("no program folder");
    root = pattern;
    images = root + "/Images";
    fs::create_directories(images);
    bank = images + "/" + name;
    copy = images + "/COPY.SF2";
    if (!source.empty()) Run({"cp", source, bank});
    bankBytes = fs::exists(bank) ? static_cast<std::size_t>(fs::file_size(bank)) : 0;
  }
  ~ProgramFolder() { qorv::plat::testing::RemoveHostTree(root); }

  // `cp` of the bank into its folder, and the copy flushed to the disk; the
  // copy goes again outside the time.
  void CopyBank() {
    const Clock::time_point t0 = Clock::now();
    const ProcessFigures cp = Run({"cp", bank, copy});
    const int fd = ::open(copy.c_str(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0) Stop("no copy to sync");
    ::close(fd);
    lastCopy = cp;
    lastCopy.wall = std::chrono::duration<double>(Clock::now() - t0).count();
    fs::remove(copy);
  }

  // What a run made goes, so that every run makes the same: the banks, the
  // reports, and the list of pending files a process ended from outside leaves.
  std::size_t ClearOutput() {
    std::size_t largest = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(images))
      if (e.path() != bank) {
        largest = std::max(largest, static_cast<std::size_t>(e.file_size()));
        fs::remove_all(e.path());
      }
    for (const char* folder : {"Logs", "Temp"})
      if (fs::exists(root + "/" + folder))
        for (const fs::directory_entry& e : fs::directory_iterator(root + "/" + folder))
          if (e.path().filename() != "log2qorv.txt") fs::remove_all(e.path());
    for (const fs::directory_entry& e : fs::directory_iterator(root))
      if (e.path().filename().string().rfind("pending_", 0) == 0) fs::remove(e.path());
    return largest;
  }
};

// One target's run through the screens.
struct WholeRun {
  std::string name;
  std::vector<std::string> steps; // pairs: the text awaited, the keys then typed
  ProgramFolder* folder = nullptr;
  std::vector<double> users, systems, peaks, walls;
  std::size_t largest = 0; // the largest file the last run made

  void Once() {
    std::vector<std::string> args = {std::string(qorv::bench::ScreensRunProgram()), "--screens-run", folder->root,
                                      folder->root + "/figures"};
    args.insert(args.end(), steps.begin(), steps.end());
    const ProcessFigures f = Run(args, folder->root + "/screens.txt");
    std::ifstream figures(folder->root + "/figures");
    double peak = 0;
    if (!(figures >> peak)) Stop(name + ": the run left no figures");
    walls.push_back(f.wall);
    users.push_back(f.user);
    systems.push_back(f.system);
    peaks.push_back(peak);
    largest = folder->ClearOutput();
    if (largest == 0) Stop(name + ": the run made nothing");
  }
};

std::vector<std::string> ConversionSteps(const std::string& format) {
  return {"6.  Preferences", "4", "#Samp:", "2", "[C]Convert", "c", "SELECT TARGET SAMPLER FORMAT", format,
          "Bank in Bank File(s)", "1", "(BATCH)", "01", "(BATCH)", "\r", "SELECT TARGET FOLDER", "u",
          "REPORT: COPY", "\x1b"};
}

std::vector<std::string> CopySteps() {
  return {"6.  Preferences", "4", "#Samp:", "2", "[C]Convert", "\r", "SOUNDFONT2 FILE MENU", "1", "(BATCH)", "01",
          "(BATCH)", "\r", "SELECT TARGET FOLDER", "u", "REPORT: COPY", "\x1b"};
}

// The runs' figures against the goals.
struct Verdict {
  bool within = true;
  std::string text;
};

Verdict Judge(const WholeRun& run, double ratio, bool ratioGoal) {
  const double peak = Median(run.peaks);
  const double bound = static_cast<double>(run.largest) + kMemoryAllowance;
  Verdict v;
  v.within = peak <= bound && (!ratioGoal || ratio <= kRatioGoal);
  v.text = Format("    wall %.3f s, user %.3f s, system %.3f s, peak RSS %.1f MB (goal %.1f MB: the largest bank file %.1f MB "
                  "+ 64 MB)%s: %s",
                  Median(run.walls), Median(run.users), Median(run.systems), peak / 1048576.0, bound / 1048576.0,
                  static_cast<double>(run.largest) / 1048576.0,
                  Format(", ratio %.2f%s", ratio, ratioGoal ? Format(" (goal %.1f)", kRatioGoal).c_str() : "").c_str(),
                  v.within ? "within its goals" : "OVER ITS GOAL");
  return v;
}

struct Inputs {
  std::unique_ptr<ProgramFolder> gm, large;
  std::vector<std::unique_ptr<WholeRun>> runs;
};

Inputs& Shared() {
  static Inputs in;
  return in;
}

// A ratio of the paired timing is handed back through the check; the note
// of each row is printed there too, after the bench's own line.
void AddRow(std::vector<BenchCase>& cases, WholeRun* run, const std::string& copyName, bool ratioGoal) {
  BenchCase c{run->name, run->folder->bankBytes, [run] { run->Once(); }, [] { return true; }, copyName};
  c.partSeconds = [run] { return run->walls.back(); };
  c.verdict = [run, ratioGoal](double ratio) {
    const Verdict v = Judge(*run, ratio, ratioGoal);
    return qorv::bench::CaseVerdict{v.within, v.text};
  };
  cases.push_back(c);
}

void AddWholeRunCases(std::vector<BenchCase>& cases) {
  Inputs& in = Shared();
  if (!fs::exists(kGmBank)) {
    std::printf("General MIDI conversion cases skipped: %s is not installed (package fluid-soundfont-gm)\n", kGmBank);
  } else {
    in.gm = std::make_unique<ProgramFolder>(kGmBank, "GM.SF2");
    constexpr const char* kCopy = "FluidR3_GM, cp and sync in its folder";
    ProgramFolder* gm = in.gm.get();
    BenchCase copy{kCopy, gm->bankBytes, [gm] { gm->CopyBank(); }, [] { return true; }, ""};
    copy.partSeconds = [gm] { return gm->lastCopy.wall; };
    cases.push_back(copy);
    struct Target {
      const char* name;
      const char* format; // the key of the target sampler format menu
    };
    static const Target kTargets[] = {
        {"Emax II", "2"}, {"Emulator III", "5"}, {"ESI", "7"}, {"Emulator II", "4"}};
    for (const Target& t : kTargets) {
      auto run = std::make_unique<WholeRun>();
      run->name = Format("FluidR3_GM to %s banks, whole run", t.name);
      run->steps = ConversionSteps(t.format);
      run->folder = gm;
      AddRow(cases, run.get(), kCopy, true);
      in.runs.push_back(std::move(run));
    }
    auto run = std::make_unique<WholeRun>();
    run->name = "FluidR3_GM to a SoundFont 2 file, whole run";
    run->steps = CopySteps();
    run->folder = gm;
    AddRow(cases, run.get(), kCopy, true);
    in.runs.push_back(std::move(run));
  }

  // The large SoundFont is made when its row first runs, not for a bench of other rows.
  constexpr const char* kLargeCopy = "490 MB SoundFont, cp and sync in its folder";
  in.large = std::make_unique<ProgramFolder>("", "LARGE.SF2");
  ProgramFolder* large = in.large.get();
  const auto made = [large] {
    if (large->bankBytes != 0) return;
    // The script lies beside this file.
    Run({"python3", (fs::path(__FILE__).parent_path() / "make_large_soundfont.py").string(), large->bank});
    large->bankBytes = static_cast<std::size_t>(fs::file_size(large->bank));
  };
  BenchCase copy{kLargeCopy, 490u << 20, [large, made] { made(), large->CopyBank(); }, [] { return true; }, ""};
  copy.partSeconds = [large] { return large->lastCopy.wall; };
  cases.push_back(copy);
  auto run = std::make_unique<WholeRun>();
  run->name = "490 MB SoundFont to ESI banks, whole run";
  run->steps = ConversionSteps("7");
  run->folder = large;
  AddRow(cases, run.get(), kLargeCopy, false);
  in.runs.push_back(std::move(run));
}

const qorv::bench::Registrar kWholeRuns(AddWholeRunCases);

} // namespace
} // namespace gm_conversion
