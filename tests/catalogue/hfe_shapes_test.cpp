#include "catalogue/hfe_shapes.h"

#include <gtest/gtest.h>

namespace qorv {
namespace {

// Only the Emulator II's HFE images carry the four FM bits after each ID
// field; every other id answers no.
TEST(HfeShapes, IdFieldTailOfEveryType) {
  for (ImageType t{-3}; t <= 1002; t = ImageType{t == 70 ? 999 : t + 1})
    EXPECT_EQ(HfeIdFieldTail(t), t == kImageTypeEmuIIHxcImage) << t;
}

} // namespace
} // namespace qorv
