// One body per reader of outside bytes, written once and built two ways: in
// the test program every body is registered and the corpus replay runs it
// over its seed files; with QORV_FUZZ_ENTRY defined (the clang fuzz build,
// one program per target) the body becomes libFuzzer's entry point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace qorv::fuzz {

using FuzzBody = void (*)(const std::uint8_t* data, std::size_t size);

struct FuzzTarget {
  const char* name; // also the name of its folder under tests/fuzz/corpus/
  FuzzBody body;
};

// The targets of the test program, in no particular order.
inline std::vector<FuzzTarget>& FuzzTargets() {
  static std::vector<FuzzTarget> targets;
  return targets;
}

struct FuzzRegistration {
  FuzzRegistration(const char* name, FuzzBody body) { FuzzTargets().push_back({name, body}); }
};

// A broken invariant is a finding like a crash: the fuzzer must stop on it
// and keep the input, and the replay must not get past it.
[[noreturn]] inline void FuzzCheckFailed(const char* file, int line, const char* what) {
  std::fprintf(stderr, "%s:%d: fuzz invariant broken: %s\n", file, line, what);
  std::abort();
}

} // namespace qorv::fuzz

#define QORV_FUZZ_CHECK(cond)                                                      \
  do {                                                                             \
    if (!(cond)) ::qorv::fuzz::FuzzCheckFailed(__FILE__, __LINE__, #cond);         \
  } while (0)

#if defined(QORV_FUZZ_ENTRY)
#include <unistd.h>

#include "app/program_wiring.h"
#include "platform/testing/temp_drive.h"

namespace qorv::fuzz {
// The files of a fuzz program are made and removed for every input: on
// memory-backed storage, where there is one, that costs no disk writes.
inline void UseMemoryBackedTempFolder() {
  if (::access("/dev/shm", W_OK | X_OK) == 0) plat::testing::SetTempDriveBase("/dev/shm");
}

// Puts a libFuzzer flag of the target's own ("" for none) right after the
// program's name, so that the same flag given on the command line, which
// comes later, still decides.
inline void PutTargetFlag(int* argc, char*** argv, const char* flag) {
  if (*flag == '\0' || *argc < 1) return;
  static std::vector<char*> args;
  args.assign(*argv, *argv + *argc);
  args.insert(args.begin() + 1, const_cast<char*>(flag));
  args.push_back(nullptr);
  *argv = args.data();
  *argc = static_cast<int>(args.size()) - 1;
}
} // namespace qorv::fuzz

// The address sanitizer keeps 256 MB of freed memory poisoned by default, so
// that nearly every allocation of a run lands on pages never touched before
// and faults them in. With 64 MB a use after free goes unseen only when more
// than 64 MB was freed in between, far more than an input of these targets
// frees. ASAN_OPTIONS on the command line still decides.
#define QORV_FUZZ_HOOK(name, flag)                                                 \
  extern "C" const char* __asan_default_options() { return "quarantine_size_mb=64"; } \
  extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {                   \
    ::qorv::fuzz::PutTargetFlag(argc, argv, flag);                                 \
    ::qorv::fuzz::UseMemoryBackedTempFolder();                                     \
    ::qorv::WireProgramServices();                                                 \
    return 0;                                                                      \
  }                                                                                \
  extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { \
    QorvFuzzBody_##name(data, size);                                               \
    return 0;                                                                      \
  }
#else
#define QORV_FUZZ_HOOK(name, flag)                                                 \
  static const ::qorv::fuzz::FuzzRegistration kQorvFuzzRegistration_##name(#name, \
                                                                           &QorvFuzzBody_##name);
#endif

// A target whose program starts with one libFuzzer flag of its own (see
// PutTargetFlag); the test program's replay takes no flags.
#define QORV_FUZZ_TARGET_WITH_FLAG(name, flag)                                     \
  static void QorvFuzzBody_##name(const std::uint8_t* data, std::size_t size);     \
  QORV_FUZZ_HOOK(name, flag)                                                       \
  static void QorvFuzzBody_##name([[maybe_unused]] const std::uint8_t* data,      \
                                  [[maybe_unused]] std::size_t size)

#define QORV_FUZZ_TARGET(name) QORV_FUZZ_TARGET_WITH_FLAG(name, "")
