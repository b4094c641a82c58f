/*
 * Runs number and character entry on scripted keys and checks the value returned, the key left on
 * the question and, for unsigned entry, the out value. The fixture pushes one question per case
 * and pops it before the base is torn down. Keys are queued before each call, since the entry
 * reads them from there. PrefillResponse decides whether the field opens holding the proposal.
 */
#include "screen/value_entry.h"

#include <string>

#include "flow_test_support.h"
#include "screen/event_object.h"

namespace qorv {
namespace {

class ValueEntryTest : public flowtest::FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    question = PushEventObject(ctx, nullptr, &depth, 40);
    SetScreenLine(*question, 1, "How many?");
  }
  void TearDown() override {
    PopEventObject(ctx, question, &depth);
    FlowTest::TearDown();
  }
  int depth = 0;
  EventObject* question = nullptr;
};

TEST_F(ValueEntryTest, SignedNumbers) {
  struct Case {
    // Literals are split after \x7f where a hex digit follows, or the escape would swallow it.
    std::string keys;
    int sign;
    int want;
    // The key the entry leaves on the question: 'D' after Enter, 'Z' after Escape, which also
    // brings back the proposal 5.
    char key;
  } cases[] = {
      {"\r", 0, 5, 'D'},                // pre-filled proposal
      {"\x7f" "12\r", 0, 12, 'D'},      // cleared, typed over
      {"\x7f" "9\x1b", 0, 5, 'Z'},
      {"\x7f-3\r", 1, -3, 'D'},
      {"\x7f-3\r", 0, 3, 'D'},          // the sign cannot be typed
      {"\x7f" "99999999999\r", 0, 2147483647, 'D'},
      {"\x7f\r", 0, 0, 'D'},            // emptied pre-filled field: an empty entry
  };
  for (const Case& c : cases) {
    keys.Clear();
    keys.Type(c.keys);
    EXPECT_EQ(EnterNumber(ctx, question, "COUNT", 5, 20, c.sign, 0, nullptr, nullptr), c.want) << c.keys;
    EXPECT_EQ(question->key, c.key) << c.keys;
  }
  // Without pre-fill an empty entry takes the proposal.
  Prefs().PrefillResponse = 0;
  keys.Type("\r");
  EXPECT_EQ(EnterNumber(ctx, question, "COUNT", 5, 20, 0, 0, nullptr, nullptr), 5);
}

TEST_F(ValueEntryTest, UnsignedNumbers) {
  const std::uint32_t proposal = 7;
  // Starts at a value no check expects, so a call that writes nothing shows up.
  std::uint32_t out = 99;
  keys.Type("\x7f" "0042\r");
  EXPECT_EQ(EnterNumber(ctx, question, "COUNT", 5, 20, 0, 1, &proposal, &out), 0);
  EXPECT_EQ(out, 42u);
  // Too large for 32 bits: the result stops at the maximum instead of wrapping.
  keys.Type("\x7f" "99999999999\r");
  EnterNumber(ctx, question, "COUNT", 5, 20, 0, 1, &proposal, &out);
  EXPECT_EQ(out, 4294967295u);
  keys.Type("\r");
  EnterNumber(ctx, question, "COUNT", 5, 20, 0, 1, &proposal, &out);
  EXPECT_EQ(out, 7u);
  // One pointer missing: signed mode with the signed proposal; out still written.
  keys.Type("\r");
  EXPECT_EQ(EnterNumber(ctx, question, "COUNT", 5, 20, 0, 1, nullptr, &out), 5);
  EXPECT_EQ(out, 0u);
}

TEST_F(ValueEntryTest, Characters) {
  struct Case {
    int prefill;
    std::string keys;
    // A pre-filled 'A' fills the field, so "yz" is refused until a delete makes room.
    char want;
  } cases[] = {
      {1, "\r", 'A'},         {1, "\bx\r", 'x'},  {1, "yz\r", 'A'},
      {1, "\x7f" "q\r", 'q'}, {1, "\x7f\x7f\r", 'A'}, {0, "\r", 'A'},
      {0, "bc\r", 'b'},       {0, "b\x1b", 'A'},
      // A cursor key types nothing: Up's code is 'H'.
      {0, "\xe0H\r", 'A'},    {1, "\b\xe0Hq\r", 'q'},
  };
  for (const Case& c : cases) {
    Prefs().PrefillResponse = c.prefill;
    keys.Clear();
    keys.Type(c.keys);
    EXPECT_EQ(EnterCharacter(ctx, question, "DRIVE", 'A'), c.want) << c.keys;
    EXPECT_EQ(keys.Remaining(), 0u);
  }
}

} // namespace
} // namespace qorv
