/*
 * Checks a table of processor and effect type pairs against their expected capability bits. An
 * unlisted processor or a negative type, such as 2/8 or 1/-3, must answer 0.
 */
#include "catalogue/effect_types.h"

#include <gtest/gtest.h>

namespace qorv {
namespace {

TEST(EffectTypesTest, CapabilityBitsOfBothProcessors) {
  CallContext ctx;
  struct Case {
    int processor, type, flags;
  };
  for (const Case c : {Case{0, 0, 0}, Case{0, 1, 2}, Case{0, 8, 6}, Case{0, 40, 6}, Case{0, 44, 2}, Case{1, 1, 1},
                       Case{1, 18, 2}, Case{1, 21, 6}, Case{1, 23, 7}, Case{1, 31, 1}, Case{1, 6, 0}, Case{2, 8, 0},
                       Case{1, -3, 0}}) {
    EXPECT_EQ(GetEffectTypeFlags(ctx, c.processor, c.type), c.flags) << c.processor << "/" << c.type;
  }
}

} // namespace
} // namespace qorv
