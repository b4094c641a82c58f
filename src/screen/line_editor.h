// The one-line text entry: insert and overwrite, horizontal scrolling, recall
// of earlier texts, clipboard copy and paste, and a clear key that also brings
// the proposal back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/call_context.h"

namespace qorv {

struct EventObject;

// The field never holds more characters than this.
inline constexpr int kLineEditorTextMax = 260;

// Extra keys that end an edit like Enter.
inline constexpr int kExtraKeyNone = -1;
inline constexpr int kExtraKeyControl = 1;  // a control byte 0..31 or 127
inline constexpr int kExtraKeyExtended = 2; // the code after a prefix byte

// Recall buffer of the line editor: entries oldest first, the newest at the
// highest index.
struct InputHistory {
  std::int32_t capacity = 0;   // entries it holds
  std::int32_t entryWidth = 0; // characters per entry
  std::int32_t entriesStored = 0;
  std::vector<std::string> entries; // capacity entries; empty: no text block
  std::int32_t recallPosition = 0;
  std::int32_t lowestIndex = 0;
  std::int32_t highestIndex = 0;
  std::int32_t extraKey1Kind = kExtraKeyNone;
  std::int32_t extraKey1Code = 0;
  std::int32_t extraKey2Kind = kExtraKeyNone;
  std::int32_t extraKey2Code = 0;
  std::int32_t extraKey1Pressed = 0;
  std::int32_t extraKey2Pressed = 0;
  std::int32_t resumeFlag = 0; // 1: the next edit starts as after a recall
};

// Negative sizes count as 0.
void InitInputHistory(int capacity, int width, InputHistory& history);
InputHistory NewInputHistory(int capacity, int width);
void FreeInputHistory(InputHistory& history);
// Copies the entries and positions when both have a text block (of the same
// capacity and width); the extra keys, pressed flags and resume flag always.
void CopyInputHistory(const InputHistory& source, InputHistory& destination);
// Appends the text (cut to the entry width) as the newest entry, dropping the
// oldest when full; with moveFlag 1 the recall position moves to it.
void AddHistoryEntry(int moveFlag, InputHistory& history, const std::string& text);
// Direction 0 older, 1 newer, 3 by index, anything else the current entry.
// found receives 1 when an entry was copied into text.
void RecallHistoryEntry(int direction, int index, InputHistory& history, std::string& text, int& found);
// An empty history, or one whose oldest entry is empty.
bool IsInputHistoryEmpty(const InputHistory& history);

// Character classes of the field: 0 name characters, 1 digits, 2 hex digits,
// 3 file-name characters, 4 path characters, 5 printable 32..126, 6 printable
// and high bytes, 7 bank and preset names, 8 printable ASCII, 9 blank or the
// sampler's own name set, 10 digits with a sign first.
int IsCharAllowedInClass(CallContext& ctx, int charClass, int position, unsigned char c);

// The editing state of one field, apart from drawing and key reading.
class LineEditor {
public:
  enum class State { Editing = 0, Fresh = 1, Recalled = 2, Resumed = 3 };
  enum class EditKind { None = 0, Typing = 1, Backspace = 2, Delete = 3, Finishing = 4 };
  enum class Action {
    None, Type, Copy, Paste, RecallOlder, RecallNewer, Backspace, Delete, Clear, Enter,
    ToggleInsert, Left, Right, Home, End,
  };

  // maxLength is the maximum (clamped to 0..260); fieldWidth the columns shown.
  LineEditor(CallContext& ctx, std::string proposal, int maxLength, int fieldWidth, int charClass,
             bool prefill, bool insertMode, const InputHistory* given, int historyCapacity);

  // One turn: applies the pending action (state Editing only), lays the field
  // out and takes the history snapshot. `clipboard` is the pasted text.
  void Turn(Action action, unsigned char typed = 0, const std::string& clipboard = std::string());
  // After a key was read the state becomes Editing.
  void KeyRead() { state_ = State::Editing; }

  const std::string& text() const { return text_; }
  void SetText(std::string text);
  int cursor() const { return cursor_; }
  int offset() const { return offset_; }
  int column() const { return column_; }
  int shown() const;
  std::string ShownText() const;
  bool HiddenLeft() const { return offset_ > 0; }
  bool HiddenRight() const;
  bool insertMode() const { return insert_; }
  State state() const { return state_; }
  int maxLength() const { return max_; }
  const std::string& proposal() const { return proposal_; }
  InputHistory& history() { return history_; }
  // Text for the clipboard after a Copy action, empty when none.
  const std::string& copied() const { return copied_; }
  bool AllowsAt(int position, unsigned char c) const;

private:
  void TypeChar(unsigned char c);
  void Layout();
  void RecallOlder();
  void RecallNewer();

  CallContext& ctx_;
  std::string proposal_;
  std::string text_;
  int max_;
  int width_;
  int class_;
  bool insert_;
  int cursor_ = 0;
  int offset_ = 0;
  int column_ = 0;
  State state_ = State::Fresh;
  EditKind kind_ = EditKind::None;
  EditKind lastKind_ = EditKind::None;
  InputHistory history_;
  std::string copied_;
};

// Shows the object's lines under the title with a one-line entry field and
// returns the text; the object's key receives 'D' (Enter or an extra key) or
// 'Z' (ESC, the text is then the proposal). maxLength 0: the room left by
// the program folder. acceptProposal 1: Enter on an empty field takes the
// proposal when the field was not pre-filled.
std::string EditTextField(CallContext& ctx, EventObject* object, int wideMargin, const std::string& title,
                          const std::string& proposal, const std::string& noun, int maxLength,
                          int charClass, int acceptProposal, InputHistory* history);
// EditTextField with the narrow margin and no history.
std::string EnterText(CallContext& ctx, EventObject* object, const std::string& title,
                      const std::string& proposal, const std::string& noun, int maxLength, int charClass,
                      int acceptProposal);

// The maximum length used for maxLength 0: 256 less what GetProgramFolder
// answered (the folder's length + 15), at least 0. The application sets it
// at start-up; otherwise the first use asks GetProgramFolder.
void SetDefaultEditLength(int programFolderValue);
int GetDefaultEditLength(CallContext& ctx);
// Tests: unset again, so that the next use asks GetProgramFolder.
void ResetDefaultEditLengthForTest();

} // namespace qorv
