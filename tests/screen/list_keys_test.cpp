#include "screen/list_keys.h"

#include <string>

#include "flow_test_support.h"

namespace qorv {
namespace {

using namespace std::string_literals;

class ListKeysTest : public flowtest::FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    InitScreenHeader(ctx, header);
    all.enter = all.pageUp = all.pageDown = all.esc = all.all = all.range = all.up = all.down = all.space =
        all.home = all.end = all.left = all.right = true;
  }
  ListKeyResult Read(const std::string& bytes, int digits = 3, int min = 1, int max = 120) {
    keys.Clear();
    keys.Type(bytes);
    return ReadListKey(ctx, min, max, 7, digits, header, 1, 0, all, 0);
  }
  ScreenHeader header;
  ListKeySwitches all;
};

TEST_F(ListKeysTest, NumbersAndKeysTable) {
  struct Case {
    std::string bytes;
    int digits;
    int status, kind;
    char key;
    int number;
  } cases[] = {
      {"012", 3, 0, 1, ' ', 12},
      {"12\r", 3, 0, 1, ' ', 12},
      {"7\r", 3, 0, 1, ' ', 7},
      {"1x", 3, 1, 0, ' ', 0},
      {"0\r", 3, 1, 1, ' ', 0},     // 0 is below the first item
      {"5", 1, 0, 1, ' ', 5},       // one digit completes at once
      {"\r", 3, 0, 0, 'D', 0},
      {"\x1b", 3, 0, 0, 'Z', 0},
      {"a", 3, 0, 2, 'A', 0},
      {"M", 3, 0, 2, 'M', 0},
      {" ", 3, 0, 1, '=', 7},       // Space gives the current item
      {"\xe0H", 3, 0, 2, '/', 0},   // Up
      {"\xe0P", 3, 0, 2, '*', 0},   // Down
      {"\0I"s, 3, 0, 2, '+', 0},    // Page Up with the other prefix
      {"\xe0Q", 3, 0, 2, '-', 0},
      {"\xe0G", 3, 0, 2, ':', 0},
      {"\xe0O", 3, 0, 2, ';', 0},
      {"\xe0K", 3, 0, 2, '=', 0},
      {"\xe0M", 3, 0, 2, '.', 0},
      {"\0;"s, 3, 1, 2, ' ', 0},    // F1: not a list key
      {"+", 3, 1, 2, ',', 0},       // no active legend row
      {"\x1b", 0, 0, 0, 'Z', 0},    // no digit to type: ESC still read
      {"4", 0, 1, 1, ' ', 0},
  };
  for (const Case& c : cases) {
    ListKeyResult r = Read(c.bytes, c.digits);
    EXPECT_EQ(r.status, c.status) << c.bytes;
    EXPECT_EQ(r.kind, c.kind) << c.bytes;
    EXPECT_EQ(r.key, c.key) << c.bytes;
    if (c.kind == 1 && c.status == 0) {
      EXPECT_EQ(r.number, c.number) << c.bytes;
    }
    EXPECT_EQ(keys.Remaining(), 0u) << c.bytes;
  }
}

TEST_F(ListKeysTest, DisallowedKeys) {
  ListKeySwitches none;
  keys.Type("\r");
  ListKeyResult r = ReadListKey(ctx, 1, 9, 3, 1, header, 1, 0, none, 0);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.kind, 0);
  EXPECT_EQ(r.key, 'D');
  keys.Type(" ");
  r = ReadListKey(ctx, 1, 9, 3, 1, header, 1, 0, none, 0);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.kind, 1);
  EXPECT_EQ(r.number, -1);
}

TEST_F(ListKeysTest, LegendKeysAndArrowAfterDigits) {
  LegendSlot& s = header.legend[1][2];
  s.key = 'a';
  s.label = "Add";
  s.minSelected = 0;
  s.maxSelected = 2;
  LegendSlot& ext = header.legend[0][1];
  ext.key = '<';
  ext.keyKind = kSlotKeyExtended;
  ext.altKey = 0x3B; // F1
  ext.minSelected = 0;
  header.legendRowCount = 2;
  ListKeySwitches none;
  // 'a' while select-all is off reaches the legend.
  keys.Type("a");
  ListKeyResult r = ReadListKey(ctx, 1, 9, 1, 1, header, 1, 0, none, 0);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.kind, 0);
  EXPECT_EQ(r.key, 'W');
  EXPECT_EQ(r.legendRow, 1);
  keys.Type(std::string("\0;", 2));
  r = ReadListKey(ctx, 1, 9, 1, 1, header, 1, 0, none, 0);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.key, 'Y');
  // '+' with an active row is More.
  keys.Type("+");
  r = ReadListKey(ctx, 1, 9, 1, 1, header, 1, 0, none, 0);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.key, ',');
  // An arrow after a digit rejects the entry and leaves nothing behind.
  keys.Type("1\xe0H");
  r = ReadListKey(ctx, 1, 99, 1, 2, header, 1, 0, all, 0);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(keys.Remaining(), 0u);
}

TEST_F(ListKeysTest, DigitsAreEchoed) {
  plat::ConsoleClear();
  Read("12\r");
  EXPECT_EQ(console.Text(0), "12");
}

} // namespace
} // namespace qorv
