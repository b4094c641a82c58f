// ESC pressed while a conversion to Akai files runs: the item that comes
// next is cancelled before anything of it is written.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "process/akai/akai_conversion_fixture.h"

namespace qorv::testing {
namespace {

class AkaiEscapeTest : public akai_run::AkaiConversionFixture {
protected:
  // True once a file of the folder below QORV starts with the text.
  std::function<bool()> Written(const std::string& folder, const std::string& start) {
    return [this, folder, start] {
      for (const std::string& n : Names(folder))
        if (n.rfind(start, 0) == 0) return true;
      return false;
    };
  }
};

// ESC typed once the first bank's files are written: the second bank is
// cancelled before its files are written, the question names it, and yes
// stops the run; the report counts the cancel as the user's.
TEST_F(AkaiEscapeTest, EscWhileABankIsConvertedCancelsTheNextBank) {
  BankList({Bank("ONE"), Bank("TWO"), Bank("THREE")});
  Prefs().EscapeWithPendingRequests = 1;
  keys.LetNextKeyThroughWhen(Written("Out", "ONE"));
  EXPECT_EQ(Run(false, "\x1by"), 0) << console.Dump();
  EXPECT_EQ(keys.Remaining(), 0u);
  for (const std::string& n : Names("Out")) EXPECT_EQ(n.rfind("ONE", 0), 0u) << n;
  EXPECT_FALSE(Names("Out").empty());
  ASSERT_EQ(seen.flows.size(), 2u);
  EXPECT_EQ(seen.flows[0].runState.index, 1);
  EXPECT_EQ(seen.flows[1].runState.index, 0);
  EXPECT_EQ(seen.flows[1].runState.counter, 1);
  EXPECT_TRUE(seen.flows[1].steps.empty());
}

// The same for WAV files: ESC typed once the first file's sample is
// written cancels the second file before it is written.
TEST_F(AkaiEscapeTest, EscWhileAWavFileIsConvertedCancelsTheNextFile) {
  PutPcm("First.wav", 1, 44100, std::vector<std::int16_t>(100, 3));
  PutPcm("Second.wav", 1, 44100, std::vector<std::int16_t>(100, 5));
  PutPcm("Third.wav", 1, 44100, std::vector<std::int16_t>(100, 7));
  WavList({"First.wav", "Second.wav", "Third.wav"});
  Prefs().EscapeWithPendingRequests = 1;
  keys.LetNextKeyThroughWhen(Written("Out", "First"));
  EXPECT_EQ(Run(true, "\x1by"), 0) << console.Dump();
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(Names("Out"), (std::vector<std::string>{"First.S"}));
  ASSERT_EQ(seen.flows.size(), 2u);
  EXPECT_EQ(seen.flows[1].runState.index, 0);
  EXPECT_EQ(seen.flows[1].runState.counter, 1);
}

} // namespace
} // namespace qorv::testing
