// QORV_UNCOVERED keeps a small bounded accessor out of the coverage
// instrumentation of a coverage-guided fuzz build, and out of line there
// (inlined, it would be instrumented as part of its caller): a bounds check
// that passes alike for every input tells the fuzzer nothing, yet each of its
// comparisons costs a callback. Empty in every other build.
#pragma once

#if defined(__has_feature)
#if __has_feature(coverage_sanitizer)
#define QORV_UNCOVERED __attribute__((no_sanitize("coverage"), noinline))
#endif
#endif
#ifndef QORV_UNCOVERED
#define QORV_UNCOVERED
#endif
