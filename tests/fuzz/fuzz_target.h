// One body per reader of outside bytes, written once and registered by name
// in two programs: the test program's corpus replay runs every body over its
// seed files, and the clang fuzz build's one libFuzzer program
// (tests/tools/fuzzer/fuzzer_main.cpp) fuzzes the body of the target it is started for.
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
  const char* flag; // a libFuzzer flag of the target's own, "" for none
};

// The targets of the program, in no particular order.
inline std::vector<FuzzTarget>& FuzzTargets() {
  static std::vector<FuzzTarget> targets;
  return targets;
}

struct FuzzRegistration {
  FuzzRegistration(const char* name, FuzzBody body, const char* flag) {
    FuzzTargets().push_back({name, body, flag});
  }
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

#define QORV_FUZZ_HOOK(name, flag)                                                 \
  static const ::qorv::fuzz::FuzzRegistration kQorvFuzzRegistration_##name(#name, \
                                                                           &QorvFuzzBody_##name, flag);

// A target whose fuzz runs start with one libFuzzer flag of its own (the same
// flag given on the command line still decides); the replay takes no flags.
#define QORV_FUZZ_TARGET_WITH_FLAG(name, flag)                                     \
  static void QorvFuzzBody_##name(const std::uint8_t* data, std::size_t size);     \
  QORV_FUZZ_HOOK(name, flag)                                                       \
  static void QorvFuzzBody_##name([[maybe_unused]] const std::uint8_t* data,      \
                                  [[maybe_unused]] std::size_t size)

#define QORV_FUZZ_TARGET(name) QORV_FUZZ_TARGET_WITH_FLAG(name, "")
