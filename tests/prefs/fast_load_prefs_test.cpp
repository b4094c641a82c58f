/*
 * Checks that fast-load preferences holding an unknown number read as their defaults, and that
 * storing such a number writes the default.
 */
#include "prefs/fast_load_prefs.h"

#include <gtest/gtest.h>

#include "settings/preferences.h"

namespace qorv {
namespace {

class FastLoadPrefsTest : public ::testing::Test {
protected:
  void TearDown() override { ResetPreferencesForTest(); }
  CallContext ctx;
};

TEST_F(FastLoadPrefsTest, ValuesOutOfRangeReadAndStoreAsTheDefaults) {
  // The ranges differ: a mode may be 0 to 2, a copy rule only 0 or 1. A stored 2 therefore stays
  // mode 2 but becomes rule 0.
  const struct {
    int stored;
    int mode;
    int rule;
  } cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 0}, {3, 1, 0}, {-1, 1, 0}};
  for (const auto& c : cases) {
    Prefs().FastLoadMode = c.stored;
    Prefs().FastLoadCopyRule = c.stored;
    EXPECT_EQ(GetFastLoadMode(ctx), c.mode) << c.stored;
    EXPECT_EQ(GetFastLoadCopyRule(ctx), c.rule) << c.stored;
    SetFastLoadMode(ctx, c.stored);
    SetFastLoadCopyRule(ctx, c.stored);
    EXPECT_EQ(Prefs().FastLoadMode, c.mode) << c.stored;
    EXPECT_EQ(Prefs().FastLoadCopyRule, c.rule) << c.stored;
  }
}

} // namespace
} // namespace qorv
