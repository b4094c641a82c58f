#include "process/copy_function_phases.h"

#include <gtest/gtest.h>

#include <string>

namespace qorv {
namespace {

// Every copy function's words, with the three variants of the floppy medium
// copy: what the source check runs and what it keeps for the copy.
TEST(CopyFunctionPhases, TableOfEveryFunction) {
  struct Case {
    int function, variant;
    CopyFunctionPhases words;
  } cases[] = {
      {0, 0, {1, 1, 2, 1, 0, 0, 0, 0, 0, 0}},  {1, 0, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {2, 0, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  {3, 0, {1, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
      {4, 0, {1, 0, 1, 0, 0, 0, 0, 0, 0, 0}},  {5, 0, {1, 2, 2, 1, 0, 0, 0, 0, 0, 0}},
      {6, 0, {1, 0, 0, 1, 0, 0, 0, 0, 0, 0}},  {7, 0, {1, 2, 2, 1, 0, 0, 0, 0, 0, 0}},
      {8, 0, {1, 0, 2, 0, 2, 1, 0, 0, 0, 0}},  {9, 0, {1, 0, 0, 0, 0, 0, 2, 1, 0, 0}},
      {10, 0, {1, 0, 0, 0, 0, 0, 0, 0, 0, 1}}, {11, 0, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {12, 0, {1, 0, 0, 1, 0, 0, 0, 0, 0, 0}}, {13, 0, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {13, 1, {1, 1, 2, 1, 0, 0, 0, 0, 0, 0}}, {13, 2, {1, 1, 1, 0, 0, 0, 0, 0, 0, 0}},
      // The variant means nothing to the other functions.
      {5, 2, {1, 2, 2, 1, 0, 0, 0, 0, 0, 0}},
  };
  CallContext ctx;
  for (const Case& c : cases) {
    CopyFunctionPhases words;
    words.fill(7);
    ASSERT_TRUE(GetCopyFunctionPhases(ctx, CopyFunction{c.function}, 0, c.variant, &words).ok()) << c.function;
    EXPECT_EQ(words, c.words) << "function " << c.function << " variant " << c.variant;
  }
}

TEST(CopyFunctionPhases, UnknownDirectionOrFunctionIsFatalWithAllZeros) {
  struct Case {
    int function, direction, reason;
  } cases[] = {{0, 1, 0}, {13, 1, 0}, {14, 0, 2}, {-1, 0, 2}};
  CallContext ctx;
  for (const Case& c : cases) {
    CopyFunctionPhases words;
    words.fill(7);
    const ResultRecord r = GetCopyFunctionPhases(ctx, CopyFunction{c.function}, c.direction, 0, &words);
    EXPECT_EQ(r.code, 1487);
    EXPECT_EQ(r.severity, 'F');
    EXPECT_EQ(r.text, "Copy/conversion function " + std::to_string(c.function) + " with direction " +
                          std::to_string(c.direction) + " is not supported. Reasoncode is " +
                          std::to_string(c.reason) + ". QORV can not continue.");
    EXPECT_EQ(words, CopyFunctionPhases{});
  }
}

} // namespace
} // namespace qorv
