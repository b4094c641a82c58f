/*
 * Answers the prompt functions with queued keys and checks the letter they store in the question's
 * key. D stands for going on, N for no, Z for going back and A for always, and the same key can
 * give different letters in different prompts. The fixture pushes one question object that the
 * prompts work on, and a prompt must leave the stack as deep as it found it. Other tests read the
 * console for titles, legends and the full refresh.
 */
#include "screen/prompts.h"

#include <functional>
#include <string>

#include "flow_test_support.h"
#include "screen/event_object.h"

namespace qorv {
namespace {

using namespace std::string_literals;

class PromptsTest : public flowtest::FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    question = PushEventObject(ctx, nullptr, &depth, 40);
    SetScreenLine(*question, 1, "Do you want to go on?");
  }
  void TearDown() override {
    PopEventObject(ctx, question, &depth);
    FlowTest::TearDown();
  }
  bool ScreenShows(const std::string& text) const {
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  int depth = 0;
  EventObject* question = nullptr;
};

TEST_F(PromptsTest, AnswersTable) {
  using Ask = std::function<void(CallContext&, EventObject*)>;
  // These wrappers give prompts with different parameters one signature, so a single table can run
  // them.
  const Ask yesNo = [](CallContext& c, EventObject* q) { AskYesNo(c, q, "TITLE"); };
  const Ask yesNoAny = [](CallContext& c, EventObject* q) { ConfirmYesNoAny(c, q); };
  const Ask always = [](CallContext& c, EventObject* q) { ConfirmWithAlways(c, q); };
  const Ask cont = [](CallContext& c, EventObject* q) { ConfirmContinue(c, q); };
  const Ask completed = [](CallContext& c, EventObject* q) { ShowProcessCompleted(c, q); };
  const Ask warning = [](CallContext& c, EventObject* q) { ShowWarningPrompt(c, q); };
  const Ask cancel = [](CallContext& c, EventObject* q) { AskYesNoCancel(c, q, "TITLE"); };
  // ESC shows how the prompts differ: it gives Z in the yes/no, continue, warning and cancel
  // prompts, N in ConfirmWithAlways and D in ShowProcessCompleted. AskYesNo gives Z for n as well,
  // where ConfirmYesNoAny gives N. AskYesNoCancel consumes the x without accepting it and reads on
  // to n.
  struct Case {
    const char* name;
    Ask ask;
    std::string keys;
    char want;
  } cases[] = {
      {"yes y", yesNo, "y", 'D'},          {"yes Y", yesNo, "Y", 'D'},
      {"yes n", yesNo, "n", 'Z'},          {"yes Enter", yesNo, "\r", 'Z'},
      {"yes ESC", yesNo, "\x1b", 'Z'},     {"any n", yesNoAny, "n", 'N'},
      {"any Enter", yesNoAny, "\r", 'N'},  {"any ESC", yesNoAny, "\x1b", 'Z'},
      {"any y", yesNoAny, "y", 'D'},       {"always a", always, "a", 'A'},
      {"always ESC", always, "\x1b", 'N'}, {"always y", always, "y", 'D'},
      {"continue ESC", cont, "\x1b", 'Z'}, {"continue x", cont, "x", 'D'},
      {"completed ESC", completed, "\x1b", 'D'}, {"warning ESC", warning, "\x1b", 'Z'},
      {"cancel x then n", cancel, "xn", 'N'},    {"cancel ESC", cancel, "\x1b", 'Z'},
  };
  for (const Case& c : cases) {
    keys.Clear();
    keys.Type(c.keys);
    // Cleared so that the letter from the case before cannot pass as this one's answer.
    question->key = 0;
    c.ask(ctx, question);
    EXPECT_EQ(question->key, c.want) << c.name;
    EXPECT_EQ(keys.Remaining(), 0u) << c.name;
    EXPECT_EQ(depth, 1) << c.name;
  }
}

// An arrow answers as any other key and is read whole: its code ('H' for
// Up) does not answer the next prompt.
TEST_F(PromptsTest, ArrowAnswersAsAnyOtherKeyAndIsReadWhole) {
  keys.Type("\xe0H"s);
  ConfirmYesNoAny(ctx, question);
  EXPECT_EQ(question->key, 'N');
  EXPECT_EQ(keys.Remaining(), 0u);
  // Three characters are queued: the two of Home and a y. ShowProcessCompleted must take both
  // parts of Home and leave the y; a leftover G would answer AskYesNo as no, giving Z instead of
  // D.
  keys.Type("\xe0Gy"s); // Home's code is 'G'
  ShowProcessCompleted(ctx, question);
  EXPECT_EQ(keys.Remaining(), 1u);
  AskYesNo(ctx, question, "AGAIN");
  EXPECT_EQ(question->key, 'D');
}

TEST_F(PromptsTest, ScreenShowsTitleQuestionLegendAndPrompt) {
  keys.Type("y");
  AskYesNo(ctx, question, "DELETE BANK");
  EXPECT_TRUE(ScreenShows("DELETE BANK")) << console.Dump();
  EXPECT_TRUE(ScreenShows("Do you want to go on?")) << console.Dump();
  EXPECT_TRUE(ScreenShows("[Y]: Yes                                [Any other key]: No")) << console.Dump();
  EXPECT_TRUE(ScreenShows("Choose [Y]es or [N]o")) << console.Dump();
}

TEST_F(PromptsTest, ActionKeyLegendAndAnswers) {
  keys.Type("d");
  // The action key d answers X, while q answers D and ESC answers Z in the calls below. The label
  // is cut to Change Drive to fit the legend. The legend stays on screen after d, although this
  // call also passes 1.
  PromptActionKey(ctx, question, {'d', "Change Drive plus more", 2}, {}, nullptr, 1, "INSERT DISK");
  EXPECT_EQ(question->key, 'X');
  EXPECT_TRUE(ScreenShows("[D]: Change Drive    [Any other character]: Disk Ready     [ESC]: Go back"))
      << console.Dump();
  // Follow-up state 1 leaves the screen with "PLEASE WAIT" in place of the legend.
  keys.Type("q");
  PromptActionKey(ctx, question, {'d', "Change Drive", 2}, {}, nullptr, 1, "INSERT DISK");
  EXPECT_EQ(question->key, 'D');
  EXPECT_TRUE(ScreenShows("PLEASE WAIT")) << console.Dump();
  keys.Type("\x1b");
  // Null labels are shown as Action 1 and Action 2, and a second action switches to a legend with
  // shorter texts such as [Other].
  PromptActionKey(ctx, question, {'d', nullptr, 2}, {'e', nullptr, 2}, nullptr, 2, "T");
  EXPECT_EQ(question->key, 'Z');
  EXPECT_TRUE(ScreenShows("[D]: Action 1   [E]: Action 2   [Other]: Disk Ready   [ESC]: Go back")) << console.Dump();
}

TEST_F(PromptsTest, FullRefreshClearsThroughTheConsoleAndPrints) {
  // A value of 0 selects the full refresh. The counts are reset before the prompt, so a Clear
  // counted below belongs to this call.
  Prefs().PositionalScreenUpdate = 0;
  console.ResetCounts();
  keys.Type("y");
  AskYesNo(ctx, question, "DELETE BANK");
  EXPECT_EQ(question->key, 'D');
  EXPECT_GE(console.Calls(plat::ConsoleCall::Clear), 1);
  EXPECT_TRUE(ScreenShows("DELETE BANK")) << console.Dump();
  EXPECT_TRUE(ScreenShows("Do you want to go on?")) << console.Dump();
  EXPECT_TRUE(ScreenShows("Choose [Y]es or [N]o")) << console.Dump();
}

TEST_F(PromptsTest, EmptyQuestionShowsOnlyFrame) {
  // An empty question line must not keep the prompt from drawing its title and its key request.
  SetScreenLine(*question, 1, "");
  keys.Type("k");
  ShowProcessCompleted(ctx, question);
  EXPECT_TRUE(ScreenShows("PROCESS COMPLETED"));
  EXPECT_TRUE(ScreenShows("Press a key..."));
}

} // namespace
} // namespace qorv
