/*
 * Checks which phase words GetCopyFunctionPhases gives for a copy function, a direction and a
 * variant. Both tests walk a local table of cases, each with a fresh output array that is filled
 * with a marker before the call. One test expects success and an exact row of words for direction
 * 0, the other a fatal record and cleared words where the direction or the function number is
 * refused.
 */
#include "process/copy_function_phases.h"

#include <gtest/gtest.h>

#include <string>

namespace qorv {
namespace {

// Every copy function's words, with the three variants of the floppy medium
// copy: what the source check runs and what it keeps for the copy.
TEST(CopyFunctionPhases, TableOfEveryFunction) {
  using F = CopyFunction;
  struct Case {
    CopyFunction function;
    int variant;
    CopyFunctionPhases words;
  } cases[] = {
      {F::kEmaxFamilyCopy, 0, {1, 1, 2, 1, 0, 0, 0, 0, 0, 0}},
      {F::kEmuICopy, 0, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {F::kEmuIIBankCopy, 0, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {F::kFromHardDisk, 0, {1, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
      {F::kOntoHardDisk, 0, {1, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
      {F::kEmaxConversion, 0, {1, 2, 2, 1, 0, 0, 0, 0, 0, 0}},
      {F::kEmuIConversion, 0, {1, 0, 0, 1, 0, 0, 0, 0, 0, 0}},
      {F::kEmuIIConversion, 0, {1, 2, 2, 1, 0, 0, 0, 0, 0, 0}},
      {F::kEmuIIIConversion, 0, {1, 0, 2, 0, 2, 1, 0, 0, 0, 0}},
      {F::kSoundFontConversion, 0, {1, 0, 0, 0, 0, 0, 2, 1, 0, 0}},
      {F::kConstructionGeneration, 0, {1, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
      {F::kWholeImageCopy, 0, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {F::kSp12Conversion, 0, {1, 0, 0, 1, 0, 0, 0, 0, 0, 0}},
      {F::kFloppyMediumCopy, 0, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {F::kFloppyMediumCopy, 1, {1, 1, 2, 1, 0, 0, 0, 0, 0, 0}},
      {F::kFloppyMediumCopy, 2, {1, 1, 1, 0, 0, 0, 0, 0, 0, 0}},
      // The variant means nothing to the other functions.
      {F::kEmaxConversion, 2, {1, 2, 2, 1, 0, 0, 0, 0, 0, 0}},
  };
  CallContext ctx;
  for (const Case& c : cases) {
    CopyFunctionPhases words;
    // No expected row holds a 7, so a word that the call leaves unwritten shows up as a mismatch
    // instead of passing as a zero.
    words.fill(7);
    const int number = static_cast<int>(c.function);
    // A refused function ends the test here, since its words would say nothing; a wrong row below
    // lets the remaining rows run.
    ASSERT_TRUE(GetCopyFunctionPhases(ctx, c.function, 0, c.variant, &words).ok()) << number;
    EXPECT_EQ(words, c.words) << "function " << number << " variant " << c.variant;
  }
}

TEST(CopyFunctionPhases, UnknownDirectionOrFunctionIsFatalWithAllZeros) {
  // Numbers that name no function: one past the last and below the first.
  const CopyFunction pastLast = static_cast<CopyFunction>(kCopyFunctionCount);
  const CopyFunction belowFirst = static_cast<CopyFunction>(-1);
  struct Case {
    CopyFunction function;
    // Reason 0 goes with a known function in a direction it lacks, reason 2 with a number that is
    // no function.
    int direction, reason;
  } cases[] = {{CopyFunction::kEmaxFamilyCopy, 1, 0},
               {CopyFunction::kFloppyMediumCopy, 1, 0},
               {pastLast, 0, 2},
               {belowFirst, 0, 2}};
  CallContext ctx;
  for (const Case& c : cases) {
    CopyFunctionPhases words;
    words.fill(7);
    const ResultRecord r = GetCopyFunctionPhases(ctx, c.function, c.direction, 0, &words);
    EXPECT_EQ(r.code, 1487);
    EXPECT_EQ(r.severity, 'F');
    // The message carries the raw numbers, so belowFirst must read "function -1 with direction 0"
    // and "Reasoncode is 2".
    EXPECT_EQ(r.text, "Copy/conversion function " + std::to_string(static_cast<int>(c.function)) + " with direction " +
                          std::to_string(c.direction) + " is not supported. Reasoncode is " +
                          std::to_string(c.reason) + ". QORV can not continue.");
    // Failure has to clear the array too: the 7s must be gone.
    EXPECT_EQ(words, CopyFunctionPhases{});
  }
}

} // namespace
} // namespace qorv
