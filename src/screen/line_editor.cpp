/*
 * Lets the user edit one line of text on the console, with scrolling, insert and overwrite modes,
 * clipboard and a recallable history. EditTextField runs the loop: a key read in one round becomes
 * a pending action, and the next round passes it to LineEditor::Turn, which changes the text,
 * calls Layout to bring offset, column and cursor into line, and stores snapshots in the history.
 * The editor works on its own copy of the caller's InputHistory, which is copied back at the end.
 * The overwrite mode and the default length outlive a single edit.
 */
#include "screen/line_editor.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "prefs/name_chars.h"
#include "base/format.h"
#include "catalogue/name_patterns.h"
#include "catalogue/text_utils.h"
#include "prefs/working_folders.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "prefs/preference_catalogue.h"
#include "settings/preferences.h"
#include "prefs/run_environment.h"
#include "screen/console_writer.h"
#include "screen/event_object.h"
#include "screen/screen_header.h"
#include "screen/screen_print.h"
#include "screen/temporary_screen.h"

namespace qorv {

namespace {

// -1 until set: then the program folder decides at first use.
int g_defaultEditLength = -1;

} // namespace

// ---- Input history ---------------------------------------------------------

void InitInputHistory(int capacity, int width, InputHistory& history) {
  // The list gets its full size at once, filled with empty strings, so entries.size() equals
  // capacity and entriesStored alone tells how many are in use. A capacity of 0 or less leaves the
  // list empty, which the other history functions take as no history.
  history = InputHistory{};
  history.capacity = std::max(capacity, 0);
  history.entryWidth = std::max(width, 0);
  history.entries.assign(static_cast<std::size_t>(history.capacity), std::string());
}

InputHistory NewInputHistory(int capacity, int width) {
  InputHistory h;
  InitInputHistory(capacity, width, h);
  return h;
}

void FreeInputHistory(InputHistory& history) { history = InputHistory{}; }

// The texts are copied only when both sides have storage of the same capacity and width; otherwise
// the destination silently keeps its own. The extra keys, their pressed marks and the resume flag
// are copied in any case, so a caller whose history has no storage still learns which key ended
// the edit.
void CopyInputHistory(const InputHistory& source, InputHistory& destination) {
  if (!source.entries.empty() && !destination.entries.empty() && source.capacity == destination.capacity &&
      source.entryWidth == destination.entryWidth) {
    destination.entries = source.entries;
    destination.capacity = source.capacity;
    destination.entryWidth = source.entryWidth;
    destination.entriesStored = source.entriesStored;
    destination.recallPosition = source.recallPosition;
    destination.lowestIndex = source.lowestIndex;
    destination.highestIndex = source.highestIndex;
  }
  destination.extraKey1Kind = source.extraKey1Kind;
  destination.extraKey1Code = source.extraKey1Code;
  destination.extraKey2Kind = source.extraKey2Kind;
  destination.extraKey2Code = source.extraKey2Code;
  destination.extraKey1Pressed = source.extraKey1Pressed;
  destination.extraKey2Pressed = source.extraKey2Pressed;
  destination.resumeFlag = source.resumeFlag;
}

// Appends behind the newest entry without looking for duplicates. With moveFlag 1 the recall
// position jumps to the new entry, otherwise it stays. Empty texts are refused, which
// IsInputHistoryEmpty relies on when it tests the first entry.
void AddHistoryEntry(int moveFlag, InputHistory& history, const std::string& text) {
  if (text.empty() || history.entries.empty()) return;
  if (history.entriesStored >= history.capacity) {
    // A full history drops its oldest entry: with capacity 3 and a, b, c, adding d rotates to b,
    // c, a, and the last slot is then overwritten, giving b, c, d.
    std::rotate(history.entries.begin(), history.entries.begin() + 1, history.entries.end());
    history.entriesStored = history.capacity;
  } else {
    ++history.entriesStored;
  }
  history.entries[static_cast<std::size_t>(history.entriesStored - 1)] =
      CutText(text, static_cast<std::size_t>(history.entryWidth));
  history.highestIndex = history.entriesStored - 1;
  if (moveFlag == 1) history.recallPosition = history.highestIndex;
}

bool IsInputHistoryEmpty(const InputHistory& history) {
  return history.entries.empty() || history.entriesStored <= 0 || history.entries[0].empty();
}

// Direction 0 steps to the older entry, 1 to the newer, 3 reads the given index without moving the
// position, and any other value reads the current entry. When nothing is found, text and position
// stay as they were. With entries 0 to 2 and the position at 2, direction 0 yields entry 1 and not
// the newest one.
void RecallHistoryEntry(int direction, int index, InputHistory& history, std::string& text, int& found) {
  found = 0;
  if (IsInputHistoryEmpty(history)) return;
  int at = history.recallPosition;
  switch (direction) {
  case 0:
    if (history.recallPosition <= history.lowestIndex) return;
    at = --history.recallPosition;
    break;
  case 1:
    if (history.recallPosition >= history.highestIndex) return;
    at = ++history.recallPosition;
    break;
  case 3:
    if (index < history.lowestIndex || index > history.highestIndex) return;
    at = index;
    break;
  default:
    if (at < history.lowestIndex || at > history.highestIndex) return;
    break;
  }
  // The indexes are plain fields that come in with the history, so the result is checked against
  // the real list size before it is used.
  if (at < 0 || at >= static_cast<int>(history.entries.size())) return;
  text = history.entries[static_cast<std::size_t>(at)];
  found = 1;
}

// ---- Character classes -------------------------------------------------------

int IsCharAllowedInClass(CallContext& ctx, int charClass, int position, unsigned char c) {
  switch (charClass) {
  case 0:
    // std::isalnum follows the current locale, so the limit of 128 keeps accented letters out;
    // class 2 does the same for hexadecimal digits.
    return (std::isalnum(c) != 0 && c < 128) || c == '_' || c == ' ' || c == '-' || c == '.' ? 1 : 0;
  case 1:
    return c >= '0' && c <= '9' ? 1 : 0;
  case 2:
    return std::isxdigit(c) != 0 && c < 128 ? 1 : 0;
  case 3:
    return IsValidFileNameChar(ctx, c);
  case 4:
    return IsValidPathChar(ctx, c);
  case 5:
    return IsPrintableChar(ctx, 0, c);
  case 6:
    return IsPrintableChar(ctx, 1, c);
  case 7:
    return IsBankNameChar(c);
  case 8:
    return IsPrintableAscii(c);
  case 9:
    return IsAkaiNameCharacter(static_cast<char>(c));
  case 10:
    if (c >= '0' && c <= '9') return 1;
    return position == 0 && (c == '+' || c == '-') ? 1 : 0;
  default:
    return 0;
  }
}

// ---- Editing state -------------------------------------------------------------

LineEditor::LineEditor(CallContext& ctx, std::string proposal, int maxLength, int fieldWidth, int charClass,
                       bool prefill, bool insertMode, const InputHistory* given, int historyCapacity)
    : ctx_(ctx), proposal_(CutText(proposal, kLineEditorTextMax)),
      max_(std::clamp(maxLength, 0, kLineEditorTextMax)), width_(std::max(fieldWidth, 1)),
      class_(charClass), insert_(insertMode) {
  if (prefill) text_ = CutText(proposal_, static_cast<std::size_t>(std::max(max_, 0)));
  cursor_ = static_cast<int>(text_.size());
  int capacity = historyCapacity;
  int entryWidth = charClass == 10 ? max_ + 1 : max_;
  // Capacity and width must be those of the given history, because CopyInputHistory skips the
  // texts when the sizes differ, both here and on the way back to the caller.
  if (given != nullptr && !given->entries.empty()) {
    capacity = given->capacity;
    entryWidth = given->entryWidth;
  }
  InitInputHistory(capacity, entryWidth, history_);
  if (given != nullptr) CopyInputHistory(*given, history_);
  // The flag is used up here, so the copy handed back at the end does not resume a second time.
  if (history_.resumeFlag == 1) {
    state_ = State::Resumed;
    history_.resumeFlag = 0;
  }
}

// Leaves cursor, column and offset alone; they fit the new text again only after the next Layout.
void LineEditor::SetText(std::string text) { text_ = CutText(text, kLineEditorTextMax); }

int LineEditor::shown() const { return std::min(width_, static_cast<int>(text_.size())); }

std::string LineEditor::ShownText() const {
  // substr throws when its start lies past the end, so the offset is limited to the text length
  // for the case that the text has just become shorter.
  return text_.substr(static_cast<std::size_t>(std::min(offset_, static_cast<int>(text_.size()))),
                      static_cast<std::size_t>(shown()));
}

bool LineEditor::HiddenRight() const { return offset_ + shown() < static_cast<int>(text_.size()); }

bool LineEditor::AllowsAt(int position, unsigned char c) const {
  return IsCharAllowedInClass(ctx_, class_, position, c) == 1;
}

// A full field refuses the character in insert mode, while overwrite mode can still replace one
// before the end. A refused character returns before kind_ is set, so it does not cause a
// snapshot.
void LineEditor::TypeChar(unsigned char c) {
  const int length = static_cast<int>(text_.size());
  if (cursor_ >= max_) return;
  if (insert_) {
    if (length >= max_) return;
    text_.insert(static_cast<std::size_t>(cursor_), 1, static_cast<char>(c));
  } else if (cursor_ < length) {
    text_[static_cast<std::size_t>(cursor_)] = static_cast<char>(c);
  } else {
    text_.push_back(static_cast<char>(c));
  }
  ++cursor_;
  ++column_;
  kind_ = EditKind::Typing;
}

// Unsaved text is appended first, without moving the recall position, so that it is not lost and
// the step to the older entry starts from the old place.
void LineEditor::RecallOlder() {
  std::string current;
  int found = 0;
  RecallHistoryEntry(2, 0, history_, current, found);
  std::string fallback;
  bool haveFallback = false;
  if (found == 1 && current != text_) {
    if (!text_.empty()) {
      AddHistoryEntry(0, history_, text_);
    } else {
      // From an empty line the current entry is kept as a fallback. With a single stored entry
      // there is nothing older to step to, so that entry itself comes back.
      fallback = current;
      haveFallback = true;
    }
  }
  std::string entry;
  RecallHistoryEntry(0, 0, history_, entry, found);
  if (found != 1) {
    if (!haveFallback) return;
    entry = fallback;
  }
  if (!entry.empty()) {
    text_ = entry;
    state_ = State::Recalled;
  }
}

void LineEditor::RecallNewer() {
  std::string entry;
  int found = 0;
  RecallHistoryEntry(1, 0, history_, entry, found);
  if (found == 1 && !entry.empty()) {
    text_ = entry;
    state_ = State::Recalled;
  }
}

// Applies one action, then Layout, then the snapshot rules. The text and edit kind from before the
// action are saved first, because the snapshots compare against them. Outside State::Editing the
// action is skipped and only the layout is renewed.
void LineEditor::Turn(Action action, unsigned char typed, const std::string& clipboard) {
  const std::string previous = text_;
  lastKind_ = kind_;
  bool pasted = false;
  copied_.clear();
  if (state_ == State::Editing) {
    switch (action) {
    case Action::None:
      break;
    case Action::Type:
      TypeChar(typed);
      break;
    case Action::Copy:
      if (!text_.empty()) copied_ = text_;
      break;
    case Action::Paste: {
      const int length = static_cast<int>(text_.size());
      // With max_ 10, eight characters and the cursor at 3, insert mode has room for 2 characters
      // and overwrite mode for 7.
      const int room = insert_ ? max_ - length : max_ - cursor_;
      std::string take;
      for (std::size_t i = 0; i < clipboard.size() && static_cast<int>(take.size()) < room; ++i) {
        const auto c = static_cast<unsigned char>(clipboard[i]);
        // Pasting stops at the first character that is not allowed; it does not skip it and go on.
        if (!AllowsAt(cursor_ + static_cast<int>(i), c)) break;
        take.push_back(static_cast<char>(c));
      }
      AddHistoryEntry(1, history_, previous);
      pasted = true;
      for (char c : take) TypeChar(static_cast<unsigned char>(c));
      break;
    }
    case Action::RecallOlder:
      RecallOlder();
      break;
    case Action::RecallNewer:
      RecallNewer();
      break;
    case Action::Backspace:
      if (cursor_ > 0) {
        text_.erase(static_cast<std::size_t>(cursor_ - 1), 1);
        --cursor_;
        --column_;
      }
      kind_ = EditKind::Backspace;
      break;
    case Action::Delete:
      if (cursor_ < static_cast<int>(text_.size())) text_.erase(static_cast<std::size_t>(cursor_), 1);
      kind_ = EditKind::Delete;
      break;
    case Action::Clear:
      // Clearing twice brings the proposal back: the first time empties the line, the second finds
      // it empty and fills in the proposal.
      text_ = text_.empty() ? CutText(proposal_, static_cast<std::size_t>(std::max(max_, 0))) : std::string();
      state_ = State::Fresh;
      break;
    case Action::Enter:
      // Changing the kind to Finishing makes the test below store the final text if there was an
      // edit before.
      kind_ = EditKind::Finishing;
      break;
    case Action::ToggleInsert:
      insert_ = !insert_;
      break;
    case Action::Left:
      --column_;
      break;
    case Action::Right:
      ++column_;
      break;
    case Action::Home:
      column_ = 0;
      offset_ = 0;
      break;
    case Action::End: {
      const int length = static_cast<int>(text_.size());
      column_ = shown();
      offset_ = std::max(length - shown(), 0);
      break;
    }
    }
  }
  Layout();
  // Snapshots: what the user had before a paste, a clear or a change between
  // typing, deleting and finishing can be recalled later.
  if (pasted) {
    // stored above, before the characters went in
  } else if (state_ == State::Fresh && !previous.empty()) {
    AddHistoryEntry(1, history_, previous);
  } else if (kind_ != lastKind_ && lastKind_ != EditKind::None) {
    // Typing "abc" and then pressing Backspace changes the kind, so "abc" is stored before the
    // deletion; further Backspaces store nothing.
    AddHistoryEntry(1, history_, previous);
  }
}

// The cursor is derived from offset_ plus column_, so the actions may push column_ out of the
// window and leave the scrolling to this function.
void LineEditor::Layout() {
  const int length = static_cast<int>(text_.size());
  const int s = shown();
  if (state_ != State::Editing) {
    column_ = s;
    offset_ = length - s;
    cursor_ = length;
    return;
  }
  // At the left edge a step left arrives as column -1: the column returns to 0 and the window
  // moves one character instead. The branch below mirrors this on the right.
  if (column_ < 0) {
    column_ = 0;
    if (offset_ > 0) --offset_;
  } else if (column_ > s) {
    column_ = s;
    if (offset_ + s < length) ++offset_;
  }
  offset_ = std::clamp(offset_, 0, std::max(length, 0));
  // Pulls the window back when it would show a gap on the right. With width 10, offset 1 and a
  // text cut from 11 to 10 characters, column 9 becomes 10 and the offset 0, so the cursor stays
  // at 10.
  if (offset_ > 0 && length - offset_ < width_) {
    const int back = std::min(width_ - (length - offset_), offset_);
    offset_ -= back;
    column_ += back;
  }
  column_ = std::clamp(column_, 0, std::min(width_, length - offset_));
  cursor_ = std::clamp(offset_ + column_, 0, length);
}

// ---- The entry screen ----------------------------------------------------------

namespace {

// What the clipboard holds, as far as a line can take it; empty on a failure.
std::string PasteFromClipboard(CallContext& ctx) {
  std::array<char, kLineEditorTextMax + 1> buffer{};
  const int n = PasteTextFromClipboard(ctx, buffer.data(), kLineEditorTextMax);
  return std::string(buffer.data(), static_cast<std::size_t>(n));
}

// The mark is set in the editor's own history and reaches the caller through the final copy. The
// kind is compared too, because an extended code and a control code can be the same number.
bool IsExtraKey(InputHistory& h, int kind, int code) {
  if (h.extraKey1Kind == kind && h.extraKey1Code == code) {
    h.extraKey1Pressed = 1;
    return true;
  }
  if (h.extraKey2Kind == kind && h.extraKey2Code == code) {
    h.extraKey2Pressed = 1;
    return true;
  }
  return false;
}

int ConsoleCursorRow() {
  plat::ConsoleScreenBufferInfo info;
  if (plat::GetConsoleScreenBufferInfo(plat::GetStdHandle(plat::STD_OUTPUT_HANDLE), &info) == plat::FALSE) return -1;
  return info.dwCursorPosition.Y;
}

} // namespace

std::string EditTextField(CallContext& ctx, EventObject* object, int wideMargin, const std::string& title,
                          const std::string& proposal, const std::string& noun, int maxLength, int charClass,
                          int acceptProposal, InputHistory* history) {
  // The fixed parts of the legend take 61 characters and the noun appears twice. What is left of
  // 79 is split over three gaps: "name" gives (18 - 8) / 3 = 3, and longer nouns go down to 0.
  const int gap = std::max((79 - 61 - 2 * static_cast<int>(noun.size())) / 3, 0);
  // The field holds at most 260 characters whatever the caller asks for.
  const int m = std::clamp(maxLength != 0 ? maxLength : GetDefaultEditLength(ctx), 0, kLineEditorTextMax);
  const std::string label = "Please enter a " + noun;
  const int margin = wideMargin == 0 ? 3 : 8;
  // For "name" the label has 19 characters, so with margin 3 the field gets 54 and starts at
  // column 24, ending at 78.
  const int fieldWidth = std::max(78 - margin - static_cast<int>(label.size()) - 2, 1);
  const bool prefill = Prefs().PrefillResponse == 1;
  LineEditor editor(ctx, proposal, m, fieldWidth, charClass, prefill, GetOverwriteMode(ctx) == 0, history,
                    GetEditHistorySize(ctx));
  std::string upperNoun = noun;
  if (!upperNoun.empty()) upperNoun[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(upperNoun[0])));
  const std::string gaps(static_cast<std::size_t>(gap), ' ');
  const std::string legend = Format("[%s+RET]:%s%s[blank+RET]:Accept proposal%s[CTRL-BKSP]:Clear%s[ESC]:Back",
                                    noun.c_str(), upperNoun.c_str(), gaps.c_str(), gaps.c_str(), gaps.c_str());
  const int labelLength = margin + static_cast<int>(label.size()) + 2;

  LineEditor::Action pending = LineEditor::Action::None;
  unsigned char typed = 0;
  std::string clipboard;
  bool ending = false;
  bool escaped = false;
  // Enter (or an extra key): one more turn stores the final text, then the
  // edit ends.
  auto finish = [&]() {
    if (object != nullptr) object->key = 'D';
    // With prefill the user saw the proposal and emptied the line, so an empty answer stands;
    // without it, empty means accepting the proposal.
    if (editor.text().empty() && acceptProposal == 1 && !prefill)
      editor.SetText(editor.proposal().substr(0, static_cast<std::size_t>(m)));
    pending = LineEditor::Action::Enter;
    ending = true;
  };
  while (!escaped) {
    int depth = 1;
    TemporaryScreen screen(ctx, &depth);
    EventObject* tmp = screen.get();
    PrintTitledLines(title.c_str(), object, 'C', 1, 0, tmp);

    editor.Turn(pending, typed, clipboard);
    CopyTextToClipboard(ctx, editor.copied().c_str(), static_cast<int>(editor.copied().size()));
    pending = LineEditor::Action::None;
    // Comes after Turn so that the finishing action still reaches the history, and before any
    // drawing.
    if (ending) break;

    std::string lower(kRulerWidth, '-');
    if (editor.HiddenLeft() && labelLength + 5 <= static_cast<int>(kRulerWidth))
      lower.replace(static_cast<std::size_t>(labelLength), 5, "[<<<]");
    // replace throws if the start lies past the end, so the ruler must reach at least column 73.
    // The marker ends at 78, like the field.
    if (editor.HiddenRight()) lower.replace(73, 5, "[>>>]");
    PrintRuledTextWithFooter(legend.c_str(), editor.insertMode() ? "[INSERT]" : "[OVERWRITE]", lower.c_str(), tmp);
    // Must be read before the prompt line is printed; outside positional mode the console is asked
    // afterwards.
    const int promptRow = IsPositionalMode(tmp) == 1 ? NextScreenLineNumber(tmp) - 1 : -1;
    const std::string shown = editor.ShownText();
    PrintLabelledLine(label, shown.c_str(), margin, 1, tmp, nullptr, nullptr);
    const int row = promptRow >= 0 ? promptRow : ConsoleCursorRow();
    WriteScreenToConsole(ctx, 0, 0, 0, row, labelLength + editor.column(), 1, tmp);

    // Keys that change nothing are read over without drawing again.
    for (bool processed = false; !processed;) {
      const int k = plat::ReadKeyByte();
      processed = true;
      // 0x00 or 0xE0 announces an extended key whose code is the next byte. The extra keys are
      // tested before the editing keys and so take precedence over them.
      if (k == 0x00 || k == 0xE0) {
        const int code = plat::ReadKeyByte();
        if (IsExtraKey(editor.history(), kExtraKeyExtended, code)) {
          finish();
          continue;
        }
        switch (code) {
        case 0x52: pending = LineEditor::Action::ToggleInsert; break;
        case 0x53: pending = LineEditor::Action::Delete; break;
        case 0x4B: pending = LineEditor::Action::Left; break;
        case 0x4D: pending = LineEditor::Action::Right; break;
        case 0x47: pending = LineEditor::Action::Home; break;
        case 0x4F: pending = LineEditor::Action::End; break;
        case 0x48: pending = LineEditor::Action::RecallOlder; break;
        case 0x50: pending = LineEditor::Action::RecallNewer; break;
        default: processed = false; break;
        }
      } else if (k < 32 || k == 127) {
        if (IsExtraKey(editor.history(), kExtraKeyControl, k)) {
          finish();
          continue;
        }
        switch (k) {
        case 27:
          if (object != nullptr) object->key = 'Z';
          editor.SetText(editor.proposal());
          // Ends the loop without another Turn, so the abandoned text is not stored in the
          // history.
          escaped = true;
          break;
        case 13:
          finish();
          break;
        case 8: pending = LineEditor::Action::Backspace; break;
        case 127: pending = LineEditor::Action::Clear; break;
        case 3: pending = LineEditor::Action::Copy; break;
        case 22:
          pending = LineEditor::Action::Paste;
          clipboard = PasteFromClipboard(ctx);
          break;
        default: processed = false; break;
        }
      } else if (editor.AllowsAt(editor.cursor(), static_cast<unsigned char>(k))) {
        pending = LineEditor::Action::Type;
        typed = static_cast<unsigned char>(k);
      } else {
        processed = false;
      }
    }
    editor.KeyRead();
  }

  // Also done after Escape: a switch of mode stays in force for the next edit.
  SetOverwriteMode(ctx, editor.insertMode() ? 0 : 1);
  if (history != nullptr) CopyInputHistory(editor.history(), *history);
  return editor.text();
}

std::string EnterText(CallContext& ctx, EventObject* object, const std::string& title, const std::string& proposal,
                      const std::string& noun, int maxLength, int charClass, int acceptProposal) {
  return EditTextField(ctx, object, 0, title, proposal, noun, maxLength, charClass, acceptProposal, nullptr);
}

void ResetDefaultEditLengthForTest() { g_defaultEditLength = -1; }
// A value of 56 gives 200; from 256 on the result is 0, which counts as set and is not worked out
// again.
void SetDefaultEditLength(int programFolderValue) { g_defaultEditLength = std::max(256 - programFolderValue, 0); }
int GetDefaultEditLength(CallContext& ctx) {
  if (g_defaultEditLength < 0) {
    std::string folder;
    SetDefaultEditLength(GetProgramFolder(ctx, folder));
  }
  return g_defaultEditLength;
}

} // namespace qorv
