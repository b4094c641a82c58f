#include <gtest/gtest.h>

#include <string>

#include "../link/sampler_sim.h"
#include "app/main_loop.h"
#include "app/program_entry.h"
#include "app/screen_flow.h"
#include "app_test_support.h"
#include "platform/midi.h"
#include "platform/time.h"
#include "ports/link_timing.h"
#include "ports/midi_port.h"
#include "records/sampler_link.h"
#include "screen/event_types.h"
#include "screen/screen_context.h"

namespace qorv {
namespace {

class LinkConsoleTest : public apptest::AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_EQ(StartApplication(app), StartOutcome::kReady);
    plat::SetClock(&clock);
    sim = std::make_shared<testing::SamplerSim>();
    testing::FillSimplePreset(*sim);
    plat::testing::SetMidiDevices({{"SIM", std::make_shared<testing::SimMidiPeer>(sim), -1, -1}});
    // The Emax MIDI link was set up before: the simulator is its stored device.
    PortSettings& midi = app.ports[2];
    SetPortSetting(midi, 10, 0);
    SetPortSetting(midi, 11, 0);
    SetPortSetting(midi, 12, GetNameCode(app.ctx, "SIM"));
    SetPortSetting(midi, 13, GetNameCode(app.ctx, "SIM"));
  }
  void TearDown() override {
    plat::SetClock(nullptr);
    app.log.reset();
    app.ctx.logFile = nullptr;
    AppTest::TearDown();
  }
  std::string RunUntilKeysEnd(int turns) {
    try {
      for (int i = 0; i < turns; ++i) RunTurn(app);
      ADD_FAILURE() << "no screen read a key";
    } catch (const plat::testing::ScriptExhausted& e) {
      // The key list read the key when the script ran out: it is on top,
      // and the turn cut short names it as the current screen.
      EventObject* top = menu;
      while (top->child != nullptr) top = top->child;
      EXPECT_EQ(app.current, top);
      for (EventObject* s = app.current; s != nullptr; s = s->parent) ++depthSeen;
      return e.screen();
    }
    return {};
  }
  int depthSeen = 0;
  EventObject* menu = nullptr;
  ApplicationState app;
  plat::testing::FakeClock clock;
  std::shared_ptr<testing::SamplerSim> sim;
};

TEST_F(LinkConsoleTest, StartUpLeavesTheCalibrationToTheLink) { EXPECT_FALSE(LinkTimerCalibrated()); }

TEST_F(LinkConsoleTest, ReceivingSamplesOverMidiShowsTheKeysOfTheCurrentPreset) {
  app.PushScreen(kScreenEmaxIRs422OrMidiDownloadMenu);
  menu = app.current;
  keys.Type("5");
  const std::string screen = RunUntilKeysEnd(4);
  EXPECT_NE(screen.find("SELECT SOURCE KEY(S) IN P7 - GRAND PIANO"), std::string::npos) << screen;
  EXPECT_NE(screen.find("PRI: V01"), std::string::npos) << screen;
  ASSERT_NE(app.current, nullptr);
  EXPECT_EQ(app.current->type, kScreenUnloadSampleKeyMapOverview);
  EXPECT_EQ(app.current->lineCount, 88);
  EXPECT_EQ(app.current->lines[0].columns[1], "1000  smpl");
  EXPECT_TRUE(LinkTimerCalibrated()) << "the link calibrates before its first exchange";
}

TEST_F(LinkConsoleTest, ARefreshReplacesTheKeyListAndAFailedOneKeepsIt) {
  app.PushScreen(kScreenEmaxIRs422OrMidiDownloadMenu);
  menu = app.current;
  keys.Type("5");
  (void)RunUntilKeysEnd(4);
  ASSERT_EQ(app.current->type, kScreenUnloadSampleKeyMapOverview);
  const int depth = depthSeen;
  // Each list keeps the sampler status it was built from: the list after a
  // refresh is a new one when it holds the new status. Its address tells
  // nothing, since the freed list's storage may be handed out again.
  const int firstPreset = app.current->source.contexts->link->status.currentPreset;
  ASSERT_NE(firstPreset, 9);
  sim->currentPreset = 9;
  depthSeen = 0;
  keys.Type("R");
  const std::string screen = RunUntilKeysEnd(4);
  EXPECT_NE(screen.find("IN P9 -"), std::string::npos) << screen;
  EXPECT_EQ(depthSeen, depth);
  EXPECT_EQ(app.current->source.contexts->link->status.currentPreset, 9);
  // The sampler stops answering: the old list stays.
  sim->dropAnswers = 1000;
  depthSeen = 0;
  keys.Type("R");
  const std::string failed = RunUntilKeysEnd(6);
  EXPECT_NE(failed.find("timeout"), std::string::npos) << failed;
  // The result screen stands on the old list, which is still there.
  ASSERT_NE(app.current->parent, nullptr);
  EXPECT_EQ(app.current->parent->type, kScreenUnloadSampleKeyMapOverview);
  EXPECT_EQ(app.current->parent->source.contexts->link->status.currentPreset, 9);
}

} // namespace
} // namespace qorv
