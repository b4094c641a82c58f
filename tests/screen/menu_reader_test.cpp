/*
 * Feeds typed keys to ReadMenuOption and checks the answer it stores in the menu's key, the keys
 * it consumes and the text it leaves on the console. The fixture pushes one menu with three
 * numbered lines, so the accepted options are 1 to 3. Keys are queued before the call, because the
 * reader takes them while it runs.
 */
#include "screen/menu_reader.h"

#include <string>

#include "flow_test_support.h"
#include "screen/event_object.h"

namespace qorv {
namespace {

class MenuReaderTest : public flowtest::FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    menu = PushEventObject(ctx, nullptr, &depth, -5);
    SetScreenLine(*menu, 1, "1.  Copy");
    SetScreenLine(*menu, 2, "2.  Convert");
    SetScreenLine(*menu, 3, "3.  Delete");
  }
  void TearDown() override {
    PopEventObject(ctx, menu, &depth);
    FlowTest::TearDown();
  }
  bool ScreenShows(const std::string& text) const {
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  int depth = 0;
  EventObject* menu = nullptr;
};

TEST_F(MenuReaderTest, KeysTable) {
  struct Case {
    std::string keys;
    char want;
    bool wrongShown;
  } cases[] = {
      {"1", '1', false}, {"3", '3', false}, {"\x1b", 'Z', false},
      {"0\r4a2", '2', true}, {"9\x1b", 'Z', true},
  };
  // In the fourth case 0, Enter, 4 and a are refused and reading goes on until 2 answers. The
  // cases without the message come first, so its text cannot be left over from an earlier case.
  for (const Case& c : cases) {
    keys.Clear();
    keys.Type(c.keys);
    EXPECT_EQ(ReadMenuOption(ctx, menu, "COPY MENU").code, 0);
    EXPECT_EQ(menu->key, c.want) << c.keys;
    EXPECT_EQ(keys.Remaining(), 0u) << c.keys;
    EXPECT_EQ(ScreenShows("Wrong choice. Please enter correct menu option"), c.wrongShown) << console.Dump();
  }
}

TEST_F(MenuReaderTest, ScreenLayout) {
  keys.Type("2");
  ReadMenuOption(ctx, menu, "COPY MENU");
  EXPECT_TRUE(ScreenShows("COPY MENU"));
  EXPECT_TRUE(ScreenShows("1.  Copy"));
  EXPECT_TRUE(ScreenShows("[1]...[3]: menu option                  ESC: Go back")) << console.Dump();
  EXPECT_TRUE(ScreenShows("Please enter a menu option"));
  EXPECT_FALSE(ScreenShows("2.  Convert2")); // the option is not echoed
}

} // namespace
} // namespace qorv
