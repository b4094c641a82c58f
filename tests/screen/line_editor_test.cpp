/*
 * Tests text entry at two levels. The first half drives LineEditor and the input history directly,
 * one action at a time, and checks text, cursor, scroll offset and stored entries. The second half
 * runs EditTextField with scripted keys on a virtual console, so key decoding, preferences,
 * clipboard and screen output take part too. In the direct tests KeyRead comes before each Turn
 * that stands for a key, while a first Turn with Action::None lets the editor start up without
 * one.
 */
#include "screen/line_editor.h"

#include <gtest/gtest.h>

namespace qorv {
namespace {

using Action = LineEditor::Action;

LineEditor MakeEditor(CallContext& ctx, const std::string& proposal, int max, int width, bool prefill,
                      bool insert, int charClass = 5, const InputHistory* history = nullptr) {
  return LineEditor(ctx, proposal, max, width, charClass, prefill, insert, history, 20);
}

// Feeds each character as one key press. It does not ask AllowsAt first, so callers must pass
// characters that the editor's class accepts. The cast keeps characters above 0x7F from turning
// negative.
void TypeText(LineEditor& ed, const std::string& text) {
  for (char c : text) {
    ed.KeyRead();
    ed.Turn(Action::Type, static_cast<unsigned char>(c));
  }
}

TEST(InputHistoryTest, AddDropsOldestWhenFull) {
  InputHistory h = NewInputHistory(3, 4);
  AddHistoryEntry(1, h, "");
  EXPECT_EQ(h.entriesStored, 0);
  // The capacity is 3 and the entry length 4: the fourth entry pushes out "A", and "DDDDDD" is cut
  // to "DDDD". The recall position then points at the newest entry, index 2.
  for (const char* t : {"A", "B", "C", "DDDDDD"}) AddHistoryEntry(1, h, t);
  EXPECT_EQ(h.entriesStored, 3);
  EXPECT_EQ(h.entries[0], "B");
  EXPECT_EQ(h.entries[2], "DDDD");
  EXPECT_EQ(h.highestIndex, 2);
  EXPECT_EQ(h.recallPosition, 2);
}

TEST(InputHistoryTest, RecallDirections) {
  InputHistory h = NewInputHistory(5, 10);
  std::string out;
  // Starts at 1 so that the failed recall on an empty history is seen to clear it.
  int found = 1;
  RecallHistoryEntry(2, 0, h, out, found);
  EXPECT_EQ(found, 0);
  for (const char* t : {"A", "B", "C"}) AddHistoryEntry(1, h, t);
  RecallHistoryEntry(1, 0, h, out, found);
  EXPECT_EQ(found, 0); // already newest
  RecallHistoryEntry(0, 0, h, out, found);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(out, "B");
  // Direction 3 fetches by index: index 0 is "A", and the recall position stays at 1 where the
  // step to "B" left it. Index 7 is beyond the three stored entries and finds nothing.
  RecallHistoryEntry(3, 0, h, out, found);
  EXPECT_EQ(out, "A");
  EXPECT_EQ(h.recallPosition, 1);
  RecallHistoryEntry(3, 7, h, out, found);
  EXPECT_EQ(found, 0);
}

TEST(CharClass, Table) {
  CallContext ctx;
  struct Case {
    // The position matters for class 10, which takes a '-' at position 0 but refuses it at
    // position 1.
    int cls, pos;
    char c;
    int want;
  } cases[] = {
      {0, 0, 'a', 1}, {0, 0, '_', 1}, {0, 0, '/', 0}, {1, 0, '7', 1}, {1, 0, 'a', 0},
      {2, 3, 'F', 1}, {2, 0, 'g', 0}, {3, 0, '*', 0}, {3, 0, 'x', 1}, {4, 0, '\\', 1},
      {5, 0, '~', 1}, {5, 0, '\x7f', 0}, {8, 0, ' ', 1}, {10, 0, '-', 1}, {10, 1, '-', 0},
      {10, 1, '+', 0}, {10, 2, '5', 1}, {11, 0, 'a', 0},
  };
  for (const Case& k : cases)
    EXPECT_EQ(IsCharAllowedInClass(ctx, k.cls, k.pos, static_cast<unsigned char>(k.c)), k.want)
        << "class " << k.cls << " char " << k.c;
}

TEST(LineEditorCore, MaximumIsClampedTo260) {
  CallContext ctx;
  LineEditor ed = MakeEditor(ctx, "", 5000, 40, false, true);
  EXPECT_EQ(ed.maxLength(), kLineEditorTextMax);
  TypeText(ed, std::string(300, 'x'));
  EXPECT_EQ(ed.text().size(), static_cast<std::size_t>(kLineEditorTextMax));
}

TEST(LineEditorCore, ClearEmptiesThenRestoresProposal) {
  CallContext ctx;
  LineEditor ed = MakeEditor(ctx, "HELLO", 20, 40, true, true);
  ed.Turn(Action::None);
  EXPECT_EQ(ed.text(), "HELLO");
  ed.KeyRead();
  ed.Turn(Action::Clear);
  EXPECT_EQ(ed.text(), "");
  ed.KeyRead();
  // Clear on an empty field brings the proposal back instead of doing nothing, with the cursor at
  // its end.
  ed.Turn(Action::Clear);
  EXPECT_EQ(ed.text(), "HELLO");
  EXPECT_EQ(ed.cursor(), 5);
}

TEST(LineEditorCore, FullFieldInsertVersusOverwrite) {
  CallContext ctx;
  LineEditor ins = MakeEditor(ctx, "ABCD", 4, 40, true, true);
  ins.Turn(Action::None);
  ins.KeyRead();
  ins.Turn(Action::Home);
  // In insert mode a full field refuses the character, since accepting it would push "D" out.
  // Overwriting does not lengthen the text, so below "xy" replaces "AB".
  TypeText(ins, "x");
  EXPECT_EQ(ins.text(), "ABCD");

  LineEditor ovr = MakeEditor(ctx, "ABCD", 4, 40, true, false);
  ovr.Turn(Action::None);
  ovr.KeyRead();
  ovr.Turn(Action::Home);
  TypeText(ovr, "xy");
  EXPECT_EQ(ovr.text(), "xyCD");
  EXPECT_EQ(ovr.cursor(), 2);
}

TEST(LineEditorCore, LongTextScrollsAndShowsWhatIsHidden) {
  CallContext ctx;
  LineEditor ed = MakeEditor(ctx, "", 40, 10, false, true);
  ed.Turn(Action::None);
  TypeText(ed, "0123456789");
  EXPECT_FALSE(ed.HiddenLeft());
  EXPECT_FALSE(ed.HiddenRight());
  TypeText(ed, "ab");
  // Twelve characters in a field of ten leave the cursor at 12, so the first two scroll out of
  // view: 12 - 10 = 2.
  EXPECT_EQ(ed.offset(), 2);
  EXPECT_TRUE(ed.HiddenLeft());
  EXPECT_EQ(ed.ShownText(), "23456789ab");
  ed.KeyRead();
  ed.Turn(Action::Home);
  EXPECT_EQ(ed.ShownText(), "0123456789");
  EXPECT_TRUE(ed.HiddenRight());
  EXPECT_FALSE(ed.HiddenLeft());
  ed.KeyRead();
  ed.Turn(Action::End);
  EXPECT_EQ(ed.cursor(), 12);
  EXPECT_EQ(ed.ShownText(), "23456789ab");
  // Backspace at the left edge of the field scrolls the text back by one.
  ed.KeyRead();
  ed.Turn(Action::Home);
  for (int i = 0; i < 10; ++i) {
    ed.KeyRead();
    ed.Turn(Action::Right);
  }
  EXPECT_EQ(ed.cursor(), 10);
  ed.KeyRead();
  // The cursor may stand just past the tenth column without scrolling. This eleventh step passes
  // that edge and shifts the text by one.
  ed.Turn(Action::Right);
  EXPECT_EQ(ed.cursor(), 11);
  EXPECT_EQ(ed.offset(), 1);
}

TEST(LineEditorCore, UpUpDownRecallsOlderThenNewer) {
  CallContext ctx;
  InputHistory h = NewInputHistory(20, 40);
  for (const char* t : {"A", "B", "C"}) AddHistoryEntry(1, h, t);
  LineEditor ed = MakeEditor(ctx, "", 40, 40, false, true, 5, &h);
  ed.Turn(Action::None);
  ed.KeyRead();
  // The position starts on the newest entry, "C", so the first step back already gives "B"; "C"
  // itself is passed over.
  ed.Turn(Action::RecallOlder);
  EXPECT_EQ(ed.text(), "B");
  ed.KeyRead();
  ed.Turn(Action::RecallOlder);
  EXPECT_EQ(ed.text(), "A");
  ed.KeyRead();
  ed.Turn(Action::RecallNewer);
  EXPECT_EQ(ed.text(), "B");
}

TEST(LineEditorCore, PasteStopsAtFirstRefusedCharacterAndAtRoom) {
  CallContext ctx;
  LineEditor ed = MakeEditor(ctx, "", 6, 40, false, true, 1);
  ed.Turn(Action::None);
  ed.KeyRead();
  ed.Turn(Action::Paste, 0, "12a34");
  EXPECT_EQ(ed.text(), "12");
  ed.KeyRead();
  // Two of the six places are taken, so four of the seven digits fit. The rest is dropped and the
  // paste is not refused as a whole.
  ed.Turn(Action::Paste, 0, "9999999");
  EXPECT_EQ(ed.text(), "129999");
}

TEST(LineEditorCore, SignOnlyFirst) {
  CallContext ctx;
  LineEditor ed = MakeEditor(ctx, "", 6, 40, false, true, 10);
  ed.Turn(Action::None);
  for (char c : std::string("-3-+4")) {
    ed.KeyRead();
    // The second '-' and the '+' arrive with the cursor at 2 and are refused, so "-3-+4" becomes
    // "-34". The check uses the cursor because the class depends on the position.
    if (ed.AllowsAt(ed.cursor(), static_cast<unsigned char>(c))) ed.Turn(Action::Type, static_cast<unsigned char>(c));
  }
  EXPECT_EQ(ed.text(), "-34");
}

TEST(LineEditorCore, ChangesOfEditKindAreRemembered) {
  CallContext ctx;
  LineEditor ed = MakeEditor(ctx, "", 20, 40, false, true);
  ed.Turn(Action::None);
  TypeText(ed, "abc");
  ed.KeyRead();
  // Going from typing to deleting stores the text as it was before the deletion, "abc"; Enter then
  // stores the final "ab".
  ed.Turn(Action::Backspace);
  ed.KeyRead();
  ed.Turn(Action::Enter);
  const InputHistory& h = ed.history();
  ASSERT_EQ(h.entriesStored, 2);
  EXPECT_EQ(h.entries[0], "abc");
  EXPECT_EQ(h.entries[1], "ab");
}

} // namespace
} // namespace qorv

// ---- The entry screen through the virtual console ----

#include "flow_test_support.h"
#include "platform/env.h"
#include "prefs/preference_catalogue.h"
#include "screen/event_object.h"

namespace qorv {
namespace {

using namespace std::string_literals;

class EditFieldTest : public flowtest::FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    question = PushEventObject(ctx, nullptr, &depth, 40);
    SetScreenLine(*question, 1, "Name of the new bank.");
  }
  void TearDown() override {
    // The question screen has to go before the base class resets the process state.
    PopEventObject(ctx, question, &depth);
    FlowTest::TearDown();
  }
  std::string Edit(const std::string& typed, const std::string& proposal = "PROPOSAL", int max = 20,
                   int cls = 5, InputHistory* history = nullptr, int accept = 1) {
    // Drops keys that an earlier call left unread, which would otherwise be typed into this one.
    keys.Clear();
    keys.Type(typed);
    return EditTextField(ctx, question, 0, "BANK NAME", proposal, "name", max, cls, accept, history);
  }
  bool ScreenShows(const std::string& text) const {
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  int depth = 0;
  EventObject* question = nullptr;
};

TEST_F(EditFieldTest, EnterAndEscape) {
  Prefs().PrefillResponse = 0;
  // Nothing was typed and prefill is off, so Enter accepts the proposal, cut to the maximum of 4.
  // With accept 0 the same key gives an empty string.
  EXPECT_EQ(Edit("\r", "ABCDEFGHIJ", 4), "ABCD");
  EXPECT_EQ(question->key, 'D');
  EXPECT_EQ(Edit("xy\xe0G\r", "ABCDEFGHIJ", 4), "xy"); // cursor moved home, text kept
  EXPECT_EQ(Edit("\r", "ABC", 4, 5, nullptr, 0), "");
  // Escape throws away the typed text and returns the proposal. The caller tells the two endings
  // apart by the key left on the question screen, 'Z' here and 'D' after Enter.
  EXPECT_EQ(Edit("typed\x1b", "ABC"), "ABC");
  EXPECT_EQ(question->key, 'Z');
  Prefs().PrefillResponse = 1;
  EXPECT_EQ(Edit("\r", "ABC"), "ABC");
  EXPECT_EQ(Edit("\b\bX\r", "ABC"), "AX");
}

TEST_F(EditFieldTest, CtrlBackspaceEmptiesThenRestores) {
  // A field emptied on purpose returns an empty string, unlike an untouched empty one, which falls
  // back to the proposal.
  EXPECT_EQ(Edit("\x7f\r", "HELLO"), "");
  EXPECT_EQ(Edit("\x7f\x7f\r", "HELLO"), "HELLO");
}

TEST_F(EditFieldTest, FullFieldInsertAndOverwrite) {
  SetOverwriteMode(ctx, 0);
  EXPECT_EQ(Edit("\xe0Gxy\r", "ABCD", 4), "ABCD");
  SetOverwriteMode(ctx, 1);
  EXPECT_EQ(Edit("\xe0Gxy\r", "ABCD", 4), "xyCD");
  // Insert toggles and is remembered.
  EXPECT_EQ(Edit("\xe0R\r", "ABCD", 4), "ABCD");
  EXPECT_EQ(GetOverwriteMode(ctx), 0);
}

TEST_F(EditFieldTest, ScrollMarkersAndModeInRuler) {
  Prefs().PrefillResponse = 0;
  const std::string longText(70, 'q');
  // Seventy characters are within the maximum of 100 but too wide for the space beside the prompt,
  // so the field has to scroll. Escape ends the call and leaves the last drawing in the console
  // for the checks.
  keys.Type(longText);
  keys.Type("\xe0G"s); // Home: hidden on the right only
  keys.Type("\x1b");
  EditTextField(ctx, question, 0, "BANK NAME", "P", "name", 100, 5, 1, nullptr);
  EXPECT_TRUE(ScreenShows("[>>>]")) << console.Dump();
  EXPECT_FALSE(ScreenShows("[<<<]")) << console.Dump();
  EXPECT_TRUE(ScreenShows("[INSERT]")) << console.Dump();
  EXPECT_TRUE(ScreenShows("Please enter a name: qqq")) << console.Dump();
  EXPECT_TRUE(ScreenShows("[name+RET]:Name")) << console.Dump();
  keys.Type(longText);
  keys.Type("\x1b");
  EditTextField(ctx, question, 0, "BANK NAME", "P", "name", 100, 5, 1, nullptr);
  EXPECT_TRUE(ScreenShows("[<<<]")) << console.Dump();
  EXPECT_FALSE(ScreenShows("[>>>]")) << console.Dump();
}

TEST_F(EditFieldTest, HistoryRecallAndExtraKey) {
  Prefs().PrefillResponse = 0;
  InputHistory h = NewInputHistory(20, 20);
  for (const char* t : {"A", "B", "C"}) AddHistoryEntry(1, h, t);
  EXPECT_EQ(Edit("\xe0H\xe0H\xe0P\r"s, "P", 20, 5, &h), "B");
  h.extraKey1Kind = kExtraKeyExtended;
  // The extended key arrives as 0xE0 followed by this code, and 0x51 is the character 'Q' in the
  // script below. It ends the input with the typed text, as Enter does, and sets the pressed flag.
  h.extraKey1Code = 0x51; // Page Down
  EXPECT_EQ(Edit("zz\xe0Q"s, "P", 20, 5, &h), "zz");
  EXPECT_EQ(question->key, 'D');
  EXPECT_EQ(h.extraKey1Pressed, 1);
  // The edits went into the given history.
  EXPECT_EQ(h.entries[static_cast<std::size_t>(h.highestIndex)], "zz");
}

TEST_F(EditFieldTest, PasteStopsAtRefusedCharacterAndMaximumIsClamped) {
  Prefs().PrefillResponse = 0;
  plat::OpenClipboard(nullptr);
  plat::SetClipboardText("123x45");
  plat::CloseClipboard();
  EXPECT_EQ(Edit("\x16\r", "P", 20, 1), "123");
  // Escape returns the proposal "P", hence the size of 1; the copied "ab" is read from the
  // clipboard afterwards.
  EXPECT_EQ(Edit("ab\x03\x1b", "P").size(), 1u); // copied, then ESC
  plat::OpenClipboard(nullptr);
  std::string clip;
  plat::GetClipboardText(clip);
  plat::CloseClipboard();
  EXPECT_EQ(clip, "ab");
  EXPECT_EQ(Edit(std::string(300, 'w') + "\r", "P", 5000).size(), 260u);
}

TEST_F(EditFieldTest, FunctionKeysInsertNothing) {
  Prefs().PrefillResponse = 0;
  // The s suffix keeps the leading zero byte, which would otherwise end the string at once. The
  // literal is split before "b" because "\x86b" would be read as a single hex escape.
  EXPECT_EQ(Edit("\0;a\xe0\x86"s "b\r", "P"), "ab");
}

} // namespace
} // namespace qorv
