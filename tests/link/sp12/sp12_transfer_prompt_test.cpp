/*
 * Runs the prompt that waits for the drum machine before a transfer, with virtual console,
 * scripted keys and simulated link. Some tests look only at the composed lines, others run the
 * whole prompt and check its end state, the screen and the link being closed. Keys are mostly
 * typed from the hook that follows each receive, which fixes their order against the polling
 * without real time passing.
 */
#include "link/sp12/sp12_transfer_prompt.h"

#include <gtest/gtest.h>

#include "link/sp12_drum_machine.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "screen/flow_test_support.h"

namespace qorv {
namespace {

using namespace sp12sim;

class Sp12Prompt : public flowtest::FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    console.Install();
    keys.Install();
    sim = std::make_unique<DrumMachine>(ctx);
  }
  void TearDown() override {
    sim.reset();
    FlowTest::TearDown();
  }
  // Wraps the prompt in one event object of its own. The prompt must hand back that same object at
  // depth 1, which proves that it removed what it pushed itself. The state starts at -1, so an end
  // that sets none is noticed.
  int Run(const Sp12TransferPromptRequest& q) {
    int depth = 0;
    EventObject* base = PushEventObject(ctx, nullptr, &depth, 252);
    int state = -1;
    EventObject* after = RunSp12TransferPrompt(ctx, base, &depth, PortSettings{}, q, &state);
    EXPECT_EQ(after, base);
    EXPECT_EQ(depth, 1);
    PopEventObject(ctx, base, &depth);
    return state;
  }
  // Rows are joined with line breaks, so a text can be found only if it stands within one row.
  std::string Screen() const {
    std::string all;
    for (const std::string& row : console.Lines()) all += row + "\n";
    return all;
  }
  std::unique_ptr<DrumMachine> sim;
};

TEST_F(Sp12Prompt, EachKindNamesItsFunctionAndKeys) {
  struct Case {
    int kind;
    const char* ready;
    const char* keys;
    const char* leave;
  };
  for (const Case& c : std::vector<Case>{
           {0, "Ready to unload sound bank to file", "press 3, 2 and Enter to start unloading the sound bank.",
            "Press ESCAPE to leave the Unload Sounds function."},
           {3, "Ready to upload sequences from file", "(It's not possible to load individual segments !)",
            "Press ESCAPE to leave the Upload Sequences function."},
           {4, "Ready to upload sound Kick (Bass 1) from file", "press 3, 6 and hit the Bass 1 pad.",
            "Press ESCAPE to leave the Upload Sound function."},
           {5, "Ready to upload segment Kick (Bass 1) from file", "press 3, 4 and enter Bass 1's number.",
            "Press ESCAPE to leave the Upload Segment function."},
           {7, "Ready to upload all sequences or one of the segments from file", "press 3, 4 and select a segment number",
            "Press ESCAPE to leave the Upload Sequences/Upload Segment function."},
       }) {
    // The names are set for all kinds, also for those whose lines don't show them. Where they are
    // shown, the user's name comes first and the item follows in brackets, as in Kick (Bass 1).
    Sp12TransferPromptRequest q;
    q.kind = c.kind;
    q.fileText = "C:\\SP12\\DRUMS.SP1";
    q.itemName = "Bass 1";
    q.userName = "Kick";
    q.hasUserName = 1;
    const std::vector<std::string> lines = ComposeSp12TransferLines(ctx, q, nullptr, nullptr);
    for (const char* want : {c.ready, c.keys, c.leave})
      EXPECT_NE(std::find(lines.begin(), lines.end(), want), lines.end()) << c.kind << ": " << want;
  }
}

TEST_F(Sp12Prompt, ALongWavNameTakesALineOfItsOwn) {
  Sp12TransferPromptRequest q;
  q.kind = 8;
  // 74 characters, too long to share the line with the title. The expected second line has the 70
  // letters without the extension.
  q.itemName = std::string(70, 'w') + ".wav";
  const std::vector<std::string> lines = ComposeSp12TransferLines(ctx, q, nullptr, nullptr);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Ready to upload WAV file");
  EXPECT_EQ(lines[1], std::string(70, 'w'));
}

TEST_F(Sp12Prompt, TheReadyMessageGoesOnAndClosesTheLink) {
  sim->Silence().Then(Ready());
  Sp12TransferPromptRequest q;
  q.kind = 4;
  q.itemName = "Bass 1";
  EXPECT_EQ(Run(q), 1);
  EXPECT_EQ(sim->closes, 1);
  // One silent poll, then a pause of 50 ms on the virtual clock before the poll that finds the
  // ready message.
  EXPECT_EQ(sim->clock, 50u);
  EXPECT_NE(Screen().find("PLEASE ACTIVATE THE \"LOAD SOUND#\" FUNCTION ON THE SP-12"), std::string::npos) << Screen();
}

TEST_F(Sp12Prompt, EscAfterTheLinkWasUsedClosesIt) {
  sim->Silence();
  // ESC arrives only after a receive, when the link is already open. Typed before the run, it
  // could end the prompt without the link ever being used.
  sim->afterExchange = [&] { keys.Type("\x1b"); };
  Sp12TransferPromptRequest q;
  q.kind = 0;
  EXPECT_EQ(Run(q), 0);
  EXPECT_EQ(sim->closes, 1);
}

TEST_F(Sp12Prompt, AnotherMessageIsAWarningThatNamesIt) {
  sim->Then({0xF0, 0x05});
  // The key is waiting by the time the warning appears and lets the prompt go on to its end state
  // 3.
  sim->afterExchange = [&] { keys.Type(" "); };
  Sp12TransferPromptRequest q;
  q.kind = 1;
  EXPECT_EQ(Run(q), 3);
  EXPECT_NE(Screen().find("but it received an F0 05 message."), std::string::npos) << Screen();
}

TEST_F(Sp12Prompt, ScrollingStopsAtBothEndsOfTheOverview) {
  std::vector<ScreenLine> list(40);
  for (int i = 0; i < 40; ++i) list[static_cast<std::size_t>(i)].text = "Sound " + std::to_string(i + 1);
  Sp12TransferPromptRequest q;
  q.kind = 6;
  q.itemList = &list;
  // Page Up as the console delivers an extended key, E0 and then a second code. The list is at its
  // start already, so Sound 1 must still be in view afterwards.
  keys.Type("\xE0I");
  // Each poll uses up one reply, and an exhausted script would give a time-out instead of silence,
  // so a silent reply is needed for each round.
  sim->Silence();
  sim->afterExchange = [&] {
    EXPECT_NE(Screen().find("01.  Sound 1"), std::string::npos) << Screen();
    std::string down;
    // E0 P is the Down key. 60 presses are more than the 40 entries, so scrolling has to stop by
    // itself, with entry 40 still shown and entry 39 gone from view.
    for (int i = 0; i < 60; ++i) down += "\xE0P";
    keys.Type(down);
    sim->afterExchange = [&] {
      const std::string shown = Screen();
      EXPECT_NE(shown.find("40.  Sound 40"), std::string::npos) << shown;
      EXPECT_EQ(shown.find("39.  Sound 39"), std::string::npos) << shown;
      keys.Type("\x1b");
      sim->afterExchange = nullptr;
    };
    sim->Silence();
  };
  EXPECT_EQ(Run(q), 0);
}

} // namespace
} // namespace qorv
