/*
 * Checks how a command finds the list it works on and whether the right number of lines is
 * selected there. CheckItemSelection starts at the given screen and walks down through its parents
 * to the first one of a wanted type, then counts the selected lines of that screen. The outcome
 * comes back in four ways that are tested together: the returned screen, the count, the status (1
 * for success or a silent failure, 2 for a reported one) and the result record. The fixture builds
 * the stack and sends one mode to all three failure cases.
 */
#include "screen/item_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/process_state.h"
#include "catalogue/sampler_types.h"
#include "platform/base.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "settings/preferences.h"
#include "screen/event_object.h"
#include "screen/list_view.h"
#include "screen/screen_lines.h"

namespace qorv {
namespace {

class ItemSelectionTest : public ::testing::Test {
protected:
  void SetUp() override { ResetProcessStateForTest(); }
  // Popping returns the parent, so the loop empties the whole stack, however many screens a test
  // pushed, before the process state is reset.
  void TearDown() override {
    while (top != nullptr) top = PopEventObject(ctx, top, &depth);
    ResetProcessStateForTest();
  }

  // Pushes a screen with `lines` lines of which the first `selected` are
  // selected.
  EventObject* Push(std::int32_t type, int lines, int selected) {
    top = PushEventObject(ctx, top, &depth, type);
    for (int i = 1; i <= lines; ++i) {
      SetScreenLine(*top, i, "item " + std::to_string(i));
      top->lines.back().selected = i <= selected ? 1 : 0;
    }
    return top;
  }

  EventObject* Check(const std::vector<std::int32_t>& wanted, const char* noun, SamplerType samplerType, int mode, int max) {
    // The record is renewed for each check so that a message from an earlier call can't satisfy a
    // later expectation; count and status keep their old values until the call writes them.
    result = InitResultRecord();
    return CheckItemSelection(ctx, top,
                              {.subcode = 77,
                               .wantedTypes = wanted,
                               .noun = noun,
                               .samplerType = samplerType,
                               .noListMode = mode,
                               .noneSelectedMode = mode,
                               .tooManyMode = mode,
                               .maxSelected = max},
                              &count, &status, &result);
  }

  CallContext ctx;
  EventObject* top = nullptr;
  int depth = 0;
  // Starting at -1 lets a test tell a written 0 from a value that was not touched.
  int count = -1;
  int status = -1;
  ResultRecord result;
};

TEST_F(ItemSelectionTest, FindsTheNearestWantedScreenUpTheStack) {
  EventObject* list = Push(31, 4, 2);
  Push(-5, 3, 3);  // a menu above the list
  // The menu on top has three selected lines and the list two, so a count of 2 proves that the
  // lines of the found screen are counted, not those of the starting one. A maximum of -1 sets no
  // limit.
  EXPECT_EQ(Check({31, 32}, "Bank file", kSamplerNone, 2, -1), list);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(result.ok());
  // The starting screen itself counts its own lines.
  EXPECT_EQ(Check({-5}, "menu", kSamplerNone, 2, -1), top);
  EXPECT_EQ(count, 3);
}

TEST_F(ItemSelectionTest, FailureMessages) {
  Push(31, 5, 2);
  // Two selected lines exceed the maximum of 1. The list is still returned, so a caller must look
  // at status and not just at the pointer.
  EXPECT_NE(Check({31}, "Bank file", kSamplerNone, 2, 1), nullptr);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(result.code, 1402);
  EXPECT_EQ(result.severity, 'E');
  EXPECT_EQ(result.text, "More than 1 Bank file item have been selected. Subcode 77.");

  top->lines[2].selected = 1;
  top->lines[3].selected = 1;
  top->lines[4].selected = 1;
  // Three more flags make five selected against a maximum of 3. Mode 1 raises the severity from
  // 'E' to 'F' and appends the closing sentence; the noun turns plural because the limit is above
  // 1.
  EXPECT_NE(Check({31}, "Bank file", kSamplerNone, 1, 3), nullptr);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(result.severity, 'F');
  EXPECT_EQ(result.text, "More than 3 Bank file items have been selected. Subcode 77. QORV can not continue.");

  for (ScreenLine& l : top->lines) l.selected = 0;
  EXPECT_NE(Check({31}, "Bank file", kSamplerNone, 2, -1), nullptr);
  EXPECT_EQ(result.code, 1401);
  EXPECT_EQ(result.text, "No selected Bank file item found. Subcode 77.");

  EXPECT_EQ(Check({40}, "WAV file", kSamplerNone, 1, -1), nullptr);
  EXPECT_EQ(result.code, 1400);
  EXPECT_EQ(result.severity, 'F');
  EXPECT_EQ(result.text, "No list of WAV file objects found. Subcode 77. QORV can not continue.");
}

TEST_F(ItemSelectionTest, SilentModesReportNothing) {
  Push(31, 3, 0);
  // In mode 0 a missing list leaves status 1 and a clean result, so the null return is the
  // caller's sole sign of it.
  EXPECT_EQ(Check({40}, "Bank file", kSamplerNone, 0, -1), nullptr);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(result.ok());
  EXPECT_EQ(Check({31}, "Bank file", kSamplerNone, 0, -1), top);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(result.ok());
}

TEST_F(ItemSelectionTest, SamplerNameGoesBeforeAGivenNoun) {
  Push(31, 1, 0);
  std::string name;
  ASSERT_TRUE(GetSamplerTypeName(ctx, kSamplerEmulatorII,
                                 {.wording = {.form = kLongName, .keepPunctuation = kKeepPunctuation}}, nullptr, &name,
                                 nullptr)
                  .ok());
  Check({31}, "Bank file", kSamplerEmulatorII, 2, -1);
  EXPECT_EQ(result.text, "No selected " + name + " Bank file item found. Subcode 77.");
}

TEST_F(ItemSelectionTest, NounsJoinedOnceEach) {
  EXPECT_EQ(JoinSelectionNouns({}), "");
  EXPECT_EQ(JoinSelectionNouns({"Bank file"}), "Bank file");
  EXPECT_EQ(JoinSelectionNouns({"Bank file", "Disk"}), "Bank file or Disk");
  EXPECT_EQ(JoinSelectionNouns({"A", "B", "C"}), "A, B or C");
  EXPECT_EQ(JoinSelectionNouns({"A", "B", "C", "D"}), "A, B, C or D");
}

TEST_F(ItemSelectionTest, AWantedTypeWithoutDescriptorFailsWithItsResult) {
  Push(31, 1, 1);
  // With no noun given, the text has to come from the wanted types. Type 13 fails that step, and
  // the call returns null although a matching type 31 screen with a selection is there.
  EXPECT_EQ(Check({31, 13}, nullptr, kSamplerNone, 2, -1), nullptr);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(result.code, 2574);
}

TEST_F(ItemSelectionTest, ShownErrorsRemoveOnlyTheResultScreen) {
  plat::testing::VirtualConsole console(80, 25);
  plat::testing::ScriptedKeys keys;
  // The shown error waits for a key; without this space the script would have nothing to dismiss
  // it with. The zero remaining keys below confirm that it was read.
  keys.Type(" ");
  EventObject* list = Push(31, 2, 2);
  CheckItemSelection(ctx, list,
                     {.subcode = 5,
                      .wantedTypes = std::vector<std::int32_t>{31},
                      .noun = "Bank file",
                      .noListMode = kReportError,
                      .noneSelectedMode = kReportError,
                      .tooManyMode = kReportError,
                      .maxSelected = 1,
                      .showFlag = 1},
                     &count, &status, nullptr);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(list->child, nullptr);
  EXPECT_EQ(depth, 1);
  bool shown = false;
  for (const std::string& line : console.Lines())
    shown = shown || line.find("More than 1 Bank file item have been selected. Subcode 5.") != std::string::npos;
  EXPECT_TRUE(shown) << console.Dump();
}

TEST_F(ItemSelectionTest, BankScreenContextNeedsExactlyOneSelectedBank) {
  Push(109, 3, 1); // the main menu
  EXPECT_EQ(IsBankScreenContext(ctx, top), 0);
  EventObject* banks = Push(73, 4, 1);
  Push(-20, 2, 0);
  // The screen on top has no selection, but the bank list below it has exactly one, which is
  // enough. A second selected bank turns the answer back to 0.
  EXPECT_EQ(IsBankScreenContext(ctx, top), 1);
  banks->lines[1].selected = 1;
  EXPECT_EQ(IsBankScreenContext(ctx, top), 0);
  EXPECT_EQ(IsBankScreenContext(ctx, nullptr), 0);
}

} // namespace
} // namespace qorv
