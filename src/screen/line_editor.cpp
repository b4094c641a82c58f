#include "screen/line_editor.h"

#include <algorithm>
#include <cctype>

#include "bank/parameter_names.h"
#include "core/text_utils.h"

namespace qorv {

namespace {

int g_defaultEditLength = 256 - 15;

std::string CutTo(const std::string& text, int max) {
  const auto n = static_cast<std::size_t>(std::max(max, 0));
  return text.size() > n ? text.substr(0, n) : text;
}

} // namespace

// ---- Input history ---------------------------------------------------------

void InitInputHistory(int capacity, int width, InputHistory& history) {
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

void AddHistoryEntry(int moveFlag, InputHistory& history, const std::string& text) {
  if (text.empty() || history.entries.empty()) return;
  if (history.entriesStored >= history.capacity) {
    std::rotate(history.entries.begin(), history.entries.begin() + 1, history.entries.end());
    history.entriesStored = history.capacity;
  } else {
    ++history.entriesStored;
  }
  history.entries[static_cast<std::size_t>(history.entriesStored - 1)] = CutTo(text, history.entryWidth);
  history.highestIndex = history.entriesStored - 1;
  if (moveFlag == 1) history.recallPosition = history.highestIndex;
}

bool IsInputHistoryEmpty(const InputHistory& history) {
  return history.entries.empty() || history.entriesStored <= 0 || history.entries[0].empty();
}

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
  if (at < 0 || at >= static_cast<int>(history.entries.size())) return;
  text = history.entries[static_cast<std::size_t>(at)];
  found = 1;
}

// ---- Character classes -------------------------------------------------------

int IsCharAllowedInClass(CallContext& ctx, int charClass, int position, unsigned char c) {
  switch (charClass) {
  case 0:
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
    // The sampler's character set: blank, digits, upper-case letters and the
    // few signs it shows.
    return c == ' ' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                   c == '#' || c == '+' || c == '-' || c == '.'
               ? 1
               : 0;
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
    : ctx_(ctx), proposal_(CutTo(proposal, kLineEditorTextMax)),
      max_(std::clamp(maxLength, 0, kLineEditorTextMax)), width_(std::max(fieldWidth, 1)),
      class_(charClass), insert_(insertMode) {
  if (prefill) text_ = CutTo(proposal_, max_);
  cursor_ = static_cast<int>(text_.size());
  int capacity = historyCapacity;
  int entryWidth = charClass == 10 ? max_ + 1 : max_;
  if (given != nullptr && !given->entries.empty()) {
    capacity = given->capacity;
    entryWidth = given->entryWidth;
  }
  InitInputHistory(capacity, entryWidth, history_);
  if (given != nullptr) CopyInputHistory(*given, history_);
  if (history_.resumeFlag == 1) {
    state_ = State::Resumed;
    history_.resumeFlag = 0;
  }
}

void LineEditor::SetText(std::string text) { text_ = CutTo(text, kLineEditorTextMax); }

int LineEditor::shown() const { return std::min(width_, static_cast<int>(text_.size())); }

std::string LineEditor::ShownText() const {
  return text_.substr(static_cast<std::size_t>(std::min(offset_, static_cast<int>(text_.size()))),
                      static_cast<std::size_t>(shown()));
}

bool LineEditor::HiddenRight() const { return offset_ + shown() < static_cast<int>(text_.size()); }

bool LineEditor::AllowsAt(int position, unsigned char c) const {
  return IsCharAllowedInClass(ctx_, class_, position, c) == 1;
}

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
      const int room = insert_ ? max_ - length : max_ - cursor_;
      std::string take;
      for (std::size_t i = 0; i < clipboard.size() && static_cast<int>(take.size()) < room; ++i) {
        const auto c = static_cast<unsigned char>(clipboard[i]);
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
      text_ = text_.empty() ? CutTo(proposal_, max_) : std::string();
      state_ = State::Fresh;
      break;
    case Action::Enter:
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
    AddHistoryEntry(1, history_, previous);
  }
}

void LineEditor::Layout() {
  const int length = static_cast<int>(text_.size());
  const int s = shown();
  if (state_ != State::Editing) {
    column_ = s;
    offset_ = length - s;
    cursor_ = length;
    return;
  }
  if (column_ < 0) {
    column_ = 0;
    if (offset_ > 0) --offset_;
  } else if (column_ > s) {
    column_ = s;
    if (offset_ + s < length) ++offset_;
  }
  offset_ = std::clamp(offset_, 0, std::max(length, 0));
  if (offset_ > 0 && length - offset_ < width_) {
    const int back = std::min(width_ - (length - offset_), offset_);
    offset_ -= back;
    column_ += back;
  }
  column_ = std::clamp(column_, 0, std::min(width_, length - offset_));
  cursor_ = std::clamp(offset_ + column_, 0, length);
}

void SetDefaultEditLength(int programFolderValue) { g_defaultEditLength = std::max(256 - programFolderValue, 0); }
int GetDefaultEditLength() { return g_defaultEditLength; }

} // namespace qorv
