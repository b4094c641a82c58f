#include "process/target_location.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base.h"
#include "platform/testing/scripted_keys.h"
#include "process/target_os.h"
#include "screen/flow_test_support.h"

namespace qorv {
namespace {

class TargetLocationTest : public flowtest::FlowTest {
protected:
  int depth = 0;
  EventObject* screen = nullptr;
  void SetUp() override {
    FlowTest::SetUp();
    screen = PushEventObject(ctx, nullptr, &depth, 273);
  }
  void TearDown() override {
    FreeEventObjectChain(ctx, screen);
    FlowTest::TearDown();
  }
  bool EndsWith(const std::string& code, const std::function<void()>& call) {
    keys.Clear();
    keys.Type("x");
    bool ended = false;
    try {
      call();
    } catch (const plat::ProcessExit& e) {
      ended = e.status == 99;
    }
    if (screen->child != nullptr) FreeEventObjectChain(ctx, screen->child);
    screen->child = nullptr;
    return ended && console.Dump().find("Errorcode " + code) != std::string::npos;
  }
};

TEST_F(TargetLocationTest, TheTitlePrefixOfAnItemName) {
  EXPECT_EQ(MakeTargetTitlePrefix(ctx, "-"), "");
  EXPECT_EQ(MakeTargetTitlePrefix(ctx, ""), "");
  EXPECT_EQ(MakeTargetTitlePrefix(ctx, "piano"), "PIANO - ");
  const std::string cut = MakeTargetTitlePrefix(ctx, std::string(90, 'a'));
  EXPECT_EQ(cut, std::string(76, 'A') + " - ");
  EXPECT_EQ(JoinTargetTitle("AB - ", "TITLE"), "AB - TITLE");
  EXPECT_EQ(JoinTargetTitle(cut, "SELECT TARGET FOLDER"), cut + "\nSELECT TARGET FOLDER");
}

// The folder screen puts the item's name before its title once.
TEST_F(TargetLocationTest, TheFolderScreenNamesTheItemOnce) {
  keys.Clear();
  std::string shown;
  try {
    int seen = 0, direction = 0;
    SelectTargetLocation(ctx, screen, &depth, 0, 23, 5, 0, 1, "piano", 0, nullptr, nullptr, &seen, &direction);
  } catch (const plat::testing::ScriptExhausted& e) {
    shown = e.screen();
  }
  if (screen->child != nullptr) FreeEventObjectChain(ctx, screen->child);
  screen->child = nullptr;
  ASSERT_NE(shown.find("SELECT TARGET FOLDER FOR"), std::string::npos) << shown;
  const std::size_t first = shown.find("PIANO - ");
  EXPECT_NE(first, std::string::npos) << shown;
  EXPECT_EQ(shown.find("PIANO - ", first + 1), std::string::npos) << shown;
  EXPECT_NE(shown.find("PIANO - SELECT TARGET FOLDER FOR"), std::string::npos) << shown;
}

TEST_F(TargetLocationTest, InternalProcessingRefusesDiskTargets) {
  int shown = 0, direction = 0;
  EXPECT_TRUE(EndsWith("1887", [&] {
    SelectTargetLocation(ctx, screen, &depth, 1, 2, 0, 0, 0, "-", 0, nullptr, nullptr, &shown, &direction);
  }));
}

TEST_F(TargetLocationTest, AnAutomaticFolderFallsBackToAUsableOne) {
  LocationRecord location;
  InitLocation(ctx, &location);
  location.fullPath = "Z:\\NO\\SUCH\\FOLDER\\";
  int shown = -1, direction = -1;
  ResultRecord result;
  SelectTargetLocation(ctx, screen, &depth, 0, 23, 5, 0, 0, "-", 0, &location, &result, &shown, &direction);
  EXPECT_EQ(direction, 1);
  EXPECT_EQ(shown, 0) << "nothing is asked";
  EXPECT_NE(location.fullPath, "Z:\\NO\\SUCH\\FOLDER\\");
  EXPECT_EQ(location.status, 1);
}

TEST_F(TargetLocationTest, SamplersWithoutOperatingSystemHaveNoOsToStore) {
  for (const int type : {5, 9}) {
    TargetOsChoiceRequest q;
    q.targetImageType = type == 5 ? 23 : 42;
    q.targetSamplerType = type;
    int status = 0;
    EXPECT_TRUE(EndsWith("1529", [&] { SelectTargetOs(ctx, screen, &depth, q, nullptr, nullptr, &status); })) << type;
  }
}

} // namespace
} // namespace qorv
