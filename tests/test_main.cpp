// The main of every test program. All cases of a program share one process,
// so each one starts from the process state of a fresh start and leaves none
// behind: before its fixture is made and after it is gone.
#include <gtest/gtest.h>

#include "app/process_state.h"

namespace {

class ProcessStateReset : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { qorv::ResetProcessStateForTest(); }
  void OnTestEnd(const ::testing::TestInfo&) override { qorv::ResetProcessStateForTest(); }
};

} // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The listener list owns what it is given.
  ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateReset);
  return RUN_ALL_TESTS();
}
