// The main of the thread sanitizer's program. As in the test program, every
// case starts from the process state of a fresh start and leaves none behind.
// The program links only the units its cases reach, and of the state that the
// test program puts back, theirs is that of the layers up to the preference
// store.
#include <gtest/gtest.h>

#include "prefs/lower_layer_state.h"

namespace {

class ProcessStateReset : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { qorv::ResetLowerLayerStateForTest(); }
  void OnTestEnd(const ::testing::TestInfo&) override { qorv::ResetLowerLayerStateForTest(); }
};

} // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The listener list owns what it is given.
  ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateReset);
  return RUN_ALL_TESTS();
}
