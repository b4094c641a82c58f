// The one libFuzzer program of every target of tests/fuzz: started under a
// target's name (the link <name>_fuzz beside it) or with --target=<name>, it
// fuzzes that target's body alone. One program instead of one per target
// links once and keeps one copy of the instrumented library on the disk.
//
// The other targets' code lies in the program but never runs: libFuzzer
// counts only the coverage counters an input reaches (they are cleared
// before each one), so a run's cov: and ft: are its own target's.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/program_wiring.h"
#include "fuzz/fuzz_target.h"
#include "platform/testing/temp_drive.h"

namespace qorv::fuzz {
namespace {

const FuzzTarget* g_target = nullptr; // chosen once, before the first input

// The name given by --target=<name> (libFuzzer ignores flags that start with
// "--", and passes them on to the processes of -fork and -jobs), else the
// name the program was started under, without its "_fuzz".
std::string ChosenName(int argc, char** argv) {
  const char kFlag[] = "--target=";
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], kFlag, sizeof kFlag - 1) == 0) return argv[i] + sizeof kFlag - 1;
  std::string name = argv[0];
  name.erase(0, name.find_last_of('/') + 1);
  const std::string suffix = "_fuzz";
  if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
    name.resize(name.size() - suffix.size());
  return name;
}

[[noreturn]] void NoSuchTarget(const std::string& name) {
  std::fprintf(stderr, "no fuzz target \"%s\": start the program as <target>_fuzz or with --target=<target>; "
                       "the targets:", name.c_str());
  for (const FuzzTarget& t : FuzzTargets()) std::fprintf(stderr, " %s", t.name);
  std::fprintf(stderr, "\n");
  std::exit(2);
}

// Puts the target's own libFuzzer flag ("" for none) right after the
// program's name, so that the same flag given on the command line, which
// comes later, still decides.
void PutTargetFlag(int* argc, char*** argv, const char* flag) {
  if (*flag == '\0') return;
  static std::vector<char*> args;
  args.assign(*argv, *argv + *argc);
  args.insert(args.begin() + 1, const_cast<char*>(flag));
  args.push_back(nullptr);
  *argv = args.data();
  *argc = static_cast<int>(args.size()) - 1;
}

// The files of a target are made and removed for every input: on
// memory-backed storage, where there is one, that costs no disk writes.
// QORV_FUZZ_DRIVES names a folder of the run's own instead: a run ended
// between two inputs leaves its drives behind, and the one who started it
// removes that folder, which in /dev/shm would hold memory until a restart.
void UseMemoryBackedTempFolder() {
  const char* own = std::getenv("QORV_FUZZ_DRIVES");
  if (own != nullptr && *own != '\0' && ::access(own, W_OK | X_OK) == 0) plat::testing::SetTempDriveBase(own);
  else if (::access("/dev/shm", W_OK | X_OK) == 0) plat::testing::SetTempDriveBase("/dev/shm");
}

} // namespace
} // namespace qorv::fuzz

// The address sanitizer keeps 256 MB of freed memory poisoned by default, so
// that nearly every allocation of a run lands on pages never touched before
// and faults them in. With 64 MB a use after free goes unseen only when more
// than 64 MB was freed in between, far more than an input of these targets
// frees. ASAN_OPTIONS on the command line still decides.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=64"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  using namespace qorv::fuzz;
  if (*argc < 1) NoSuchTarget("");
  const std::string name = ChosenName(*argc, *argv);
  for (const FuzzTarget& t : FuzzTargets())
    if (name == t.name) g_target = &t;
  if (g_target == nullptr) NoSuchTarget(name);
  PutTargetFlag(argc, argv, g_target->flag);
  UseMemoryBackedTempFolder();
  qorv::WireProgramServices();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qorv::fuzz::g_target->body(data, size);
  return 0;
}
