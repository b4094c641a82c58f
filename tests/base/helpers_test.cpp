#include "base/helpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace qorv {
namespace {

TEST(Helpers, RangesSetsAndSigns) {
  EXPECT_TRUE(InRange(3, 3, 5));
  EXPECT_TRUE(InRange(5, 3, 5));
  EXPECT_FALSE(InRange(6, 3, 5));
  EXPECT_FALSE(InRange(2, 3, 5));
  EXPECT_TRUE(IsOneOf(45, {32, 45}));
  EXPECT_FALSE(IsOneOf(44, {32, 45}));
  EXPECT_FALSE(IsOneOf(0, {}));
  EXPECT_EQ(Sign(-7), -1);
  EXPECT_EQ(Sign(0), 0);
  EXPECT_EQ(Sign(1LL << 40), 1);
}

TEST(Helpers, RoundUpKeepsAValueWithoutAUnit) {
  EXPECT_EQ(RoundUp(std::uint64_t{1}, 2048), 2048u);
  EXPECT_EQ(RoundUp(std::uint64_t{2048}, 2048), 2048u);
  EXPECT_EQ(RoundUp(std::uint64_t{2049}, 2048), 4096u);
  EXPECT_EQ(RoundUp(std::uint64_t{77}, 0), 77u);
  EXPECT_EQ(RoundUp(std::int64_t{77}, -512), 77);
  EXPECT_EQ(RoundUp(std::int32_t{0}, 256), 0);
  // Sizes past 4 GiB stay exact.
  EXPECT_EQ(RoundUp(std::int64_t{0x100000001}, 512), 0x100000200);
}

TEST(Helpers, SetOutWritesOnlyAGivenValue) {
  int number = 1;
  SetOut(&number, 5);
  EXPECT_EQ(number, 5);
  SetOut<int>(nullptr, 6); // nothing to write to
  std::string text;
  SetOut(&text, "copied");
  EXPECT_EQ(text, "copied");
  char letter = 'a';
  SetOut(&letter, 'B');
  EXPECT_EQ(letter, 'B');
}

} // namespace
} // namespace qorv
