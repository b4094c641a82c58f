#include "screen/list_screen.h"

#include <algorithm>
#include <array>

#include "base/format.h"
#include "base/text_cells.h"
#include "catalogue/text_utils.h"
#include "settings/preferences.h"
#include "screen/console_writer.h"
#include "screen/event_object.h"
#include "screen/list_footer.h"
#include "screen/list_keys.h"
#include "screen/list_view.h"
#include "screen/prompts.h"
#include "screen/screen_print.h"
#include "screen/temporary_screen.h"

namespace qorv {

namespace {

struct ListLayout {
  std::array<int, 4> widths;
  int count;
  int minText;
};

ListLayout GetLayout(int layout) {
  switch (layout) {
  case 1: return {{2, 23, 23, 0}, 3, 14};
  case 2: return {{25, 0, 0, 0}, 1, 41};
  case 3: return {{0, 0, 0, 0}, 0, 65};
  case 4: return {{32, 0, 0, 0}, 1, 33};
  case 5: return {{10, 10, 10, 0}, 3, 30};
  case 6: return {{43, 0, 0, 0}, 1, 20};
  default: return {{10, 10, 10, 10}, 4, 20};
  }
}

int CountDigits(int value) {
  int digits = 1;
  for (int v = value < 0 ? -value : value; v >= 10; v /= 10) ++digits;
  return digits;
}

bool IsSelectedFlag(char flag) { return flag == 1 || flag == 3; }

class ListScreen {
public:
  ListScreen(CallContext& ctx, EventObject* obj, const ScreenHeader& header, const ScreenHeader* altHeader,
             const ListScreenOptions& options, std::vector<ScreenLine>* kinds)
      : ctx_(ctx), obj_(obj), own_(header), alt_(altHeader), layout_(GetLayout(options.layout)),
        mode_(options.selectionMode), style_(options.lineStyle), acceptEmpty_(options.acceptEmpty == 1),
        keepHome_(options.keepCursorHome == 1), kinds_(kinds) {
    altOn_ = options.altLegendA == 1 && options.altLegendB == 1 && altHeader != nullptr;
    prepared_ = altOn_ ? CopyHeaderLegend(header, *altHeader) : header;
    grouped_ = mode_ == kSelectByKinds || mode_ == kSelectGroups || mode_ == kSelectOneGroup;
    single_ = header.selectionStyle == 1;
  }

  ResultRecord Run();

private:
  // ---- line facts ----
  int n() const { return n_; }
  ScreenLine& Line(int number) { return obj_->lines[static_cast<std::size_t>(number - 1)]; }
  const ScreenLine* Kind(int number) const {
    if (kinds_ == nullptr || number < 1 || static_cast<std::size_t>(number) > kinds_->size()) return nullptr;
    return &(*kinds_)[static_cast<std::size_t>(number - 1)];
  }
  int KindOf(int number) const {
    const ScreenLine* k = Kind(number);
    return k != nullptr ? k->selected : 0;
  }
  bool IsNonItem(int number) const { return grouped_ && KindOf(number) == 3; }
  // A line alone in its group of a list with one choice per group: it is
  // on or off.
  bool IsSwitchLine(int number) const {
    if (mode_ != kSelectByKinds) return false;
    const std::string key = GroupKey(number);
    int items = 0;
    for (int j = 1; j <= n_; ++j)
      if (IsItem(j) && GroupKey(j) == key) ++items;
    return items == 1;
  }
  bool IsItem(int number) const { return !IsNonItem(number); }
  std::string GroupKey(int number) const {
    const ScreenLine* k = Kind(number);
    return k != nullptr ? k->columns[0] : std::string();
  }
  char Column1Mark(int number) const {
    const ScreenLine* k = Kind(number);
    return k != nullptr && !k->columns[1].empty() ? k->columns[1][0] : 0;
  }
  char Column2Mark(int number) const {
    const ScreenLine* k = Kind(number);
    return k != nullptr && !k->columns[2].empty() ? k->columns[2][0] : 0;
  }
  bool IsLeader(int number) const {
    const int k = KindOf(number);
    return k == 1 || k == 4;
  }
  // Lines that select-all and ranges may set.
  bool IsTaking(int number) const {
    if (IsNonItem(number)) return false;
    if (mode_ == kSelectGroups && !IsLeader(number)) return false;
    if (mode_ == kSelectOneGroup && Column2Mark(number) != '1') return false;
    return true;
  }
  int FirstOfGroup(const std::string& key) const {
    for (int i = 1; i <= n_; ++i)
      if (GroupKey(i) == key) return i;
    return 0;
  }

  void Recount() {
    int count = 0;
    for (int i = 1; i <= n_; ++i)
      if (IsSelectedFlag(Line(i).selected)) ++count;
    obj_->selectedCount = count;
    if (single_ && mode_ == kSelectByKinds) {
      satisfied_ = 0;
      for (int i = 1; i <= n_; ++i)
        if (IsSelectedFlag(Line(i).selected) && Column1Mark(i) == '1') ++satisfied_;
    }
  }
  void SetSelected(int number, bool on) {
    char& f = Line(number).selected;
    const bool range = f >= 2;
    f = static_cast<char>((on ? 1 : 0) + (range ? 2 : 0));
  }

  // ---- set-up steps ----
  bool SetUpList();
  void AssignDisplayNumbers();
  bool ComputeWidths();
  void NormaliseGroups();
  int PageSize(int titleLines) const;

  // ---- turn steps ----
  void MoveCursorOffNonItem(int lastKind, char lastKey, int pageSize);
  std::vector<std::string> BuildRows(int pageSize);
  bool EnterAllowed() const;
  bool SelectByNumber(int number, int pageSize);
  void SelectAll();
  void Page(char action, int pageSize, bool repeated);
  void Leave();
  int LineOfDisplayNumber(int number) const;

  struct PageFacts {
    int lo = 0, hi = 0, prev = 0, next = 0;
    bool noItem = true;
  };
  PageFacts FactsOf(int first, int pageSize) const;

  CallContext& ctx_;
  EventObject* obj_;
  ScreenHeader own_;
  const ScreenHeader* alt_;
  ScreenHeader prepared_;
  ListLayout layout_;
  int mode_;
  int style_;
  bool acceptEmpty_;
  bool keepHome_;
  std::vector<ScreenLine>* kinds_;
  bool altOn_ = false;
  bool grouped_ = false;
  bool single_ = false;

  int n_ = 0;
  bool displayDiffers_ = false;
  int firstItem_ = 0, lastItem_ = 0;
  int digits_ = 0;
  int numberWidth_ = 0;
  int blockWidth_ = 0;
  int margin_ = 0;
  int hidden_ = 0;
  bool sideways_ = false;
  int firstVisible_ = 0;
  int required_ = 1;
  int satisfied_ = 0;
  int rowOwn_ = 0, rowAlt_ = 0;
  char leftMark_ = ']', rightMark_ = '[';

  int cursor_ = 1;
  int first_ = 1;
  int rangeState_ = 0;
  std::string prompt_;
};

std::string DefaultPrompt(const ScreenHeader& header) {
  return header.prompt == "-" || header.prompt.empty() ? std::string(kDefaultListPrompt) : header.prompt;
}

void ListScreen::AssignDisplayNumbers() {
  displayDiffers_ = false;
  if (grouped_) {
    int next = 1;
    firstItem_ = 0;
    lastItem_ = 0;
    int lastGiven = 0;
    for (int i = 1; i <= n_; ++i) {
      int number = 0;
      if (KindOf(i) != 3 || style_ == 1) {
        number = next++;
        lastGiven = number;
      }
      Line(i).displayNumber = number;
      if (kinds_ != nullptr && static_cast<std::size_t>(i) <= kinds_->size())
        (*kinds_)[static_cast<std::size_t>(i - 1)].displayNumber = number;
      if (number != i) displayDiffers_ = true;
      if (KindOf(i) != 3) {
        if (firstItem_ == 0) firstItem_ = number;
        lastItem_ = number;
      }
    }
    digits_ = lastGiven > 0 ? CountDigits(lastGiven) : 0;
  } else {
    for (int i = 1; i <= n_; ++i) Line(i).displayNumber = i;
    firstItem_ = n_ > 0 ? 1 : 0;
    lastItem_ = n_;
    digits_ = CountDigits(n_);
  }
  numberWidth_ = digits_ > 0 ? digits_ + 2 : 0;
}

bool ListScreen::ComputeWidths() {
  int columnSpace = 0;
  for (int i = 0; i < layout_.count; ++i)
    if (layout_.widths[static_cast<std::size_t>(i)] != 0 && i < obj_->columnCount)
      columnSpace += layout_.widths[static_cast<std::size_t>(i)] + 1;
  const int available = 72 - columnSpace;
  int longestItem = 0;
  int longestSeparate = 0;
  const bool separateShown = grouped_ && (style_ == 0 || style_ == 3 || style_ == 6);
  for (int i = 1; i <= n_; ++i) {
    const int len = CountCells(Line(i).text); // columns, as the screen shows the text
    if (IsNonItem(i)) {
      if (separateShown) longestSeparate = std::max(longestSeparate, len);
      else longestItem = std::max(longestItem, len);
    } else {
      longestItem = std::max(longestItem, len);
    }
  }
  int textWidth = available - numberWidth_;
  if (longestItem < textWidth) {
    const int want = std::max(longestItem, layout_.minText);
    if (want <= available - numberWidth_) textWidth = want;
  }
  // Item texts keep at least the layout's minimum width: when the columns and
  // the numbers leave less, the list cannot be shown.
  textWidth = std::max(textWidth, layout_.minText);
  int separatorWidth = available;
  if (longestSeparate < available) {
    const int want = std::max(longestSeparate, layout_.minText + numberWidth_);
    if (want <= available) separatorWidth = want;
  }
  blockWidth_ = std::max(separatorWidth, textWidth + numberWidth_);
  const int free = 72 - columnSpace - blockWidth_;
  if (free < 0) return false;
  margin_ = free / 2;
  return true;
}

int ListScreen::PageSize(int titleLines) const {
  const int size = CountListLinesForHeader(prepared_, titleLines, prepared_.legendSwitch);
  return std::max(size, 1);
}

void ListScreen::NormaliseGroups() {
  bool changed = false;
  int i = 1;
  while (i <= n_) {
    if (!IsSelectedFlag(Line(i).selected)) {
      ++i;
      continue;
    }
    const std::string key = GroupKey(i);
    const int leader = FirstOfGroup(key);
    int end = leader;
    while (end + 1 <= n_ && GroupKey(end + 1) == key) ++end;
    for (int j = leader; j <= end; ++j)
      if (!IsSelectedFlag(Line(j).selected)) changed = true;
    SetSelected(leader, true);
    for (int j = leader + 1; j <= end; ++j) SetSelected(j, false);
    i = std::max(end, i) + 1;
  }
  Recount();
  if (changed) {
    int depth = 1;
    TemporaryScreen note(ctx_, &depth);
    SetScreenLine(*note, 1, "QORV has automatically updated the previous selection of items");
    SetScreenLine(*note, 2, "to assure that the selection is allowed and can be processed.");
    SetScreenLine(*note, 3, "Please review this updated selection and adapt where required.");
    SetScreenLine(*note, 4, "Press any key...");
    ShowWarningPrompt(ctx_, note.get());
  }
}

int ListScreen::LineOfDisplayNumber(int number) const {
  // Lines that are no items are never chosen, even when they carry a number.
  if (!displayDiffers_) return number >= 1 && number <= n_ && IsItem(number) ? number : 0;
  for (int i = 1; i <= n_; ++i)
    if (obj_->lines[static_cast<std::size_t>(i - 1)].displayNumber == number && IsItem(i)) return i;
  return 0;
}

ListScreen::PageFacts ListScreen::FactsOf(int first, int pageSize) const {
  PageFacts f;
  const int last = std::min(first + pageSize - 1, n_);
  if (!grouped_) {
    f.lo = first;
    f.hi = last;
    f.noItem = last < first;
    f.prev = cursor_ - 1 >= first && cursor_ - 1 <= last ? cursor_ - 1 : f.lo;
    f.next = cursor_ + 1 >= first && cursor_ + 1 <= last ? cursor_ + 1 : f.hi;
    return f;
  }
  for (int i = first; i <= last; ++i) {
    if (!IsItem(i)) continue;
    if (f.noItem) f.lo = i;
    f.hi = i;
    f.noItem = false;
    if (i < cursor_) f.prev = i;
    if (i > cursor_ && f.next == 0) f.next = i;
  }
  if (f.noItem) {
    f.lo = f.hi = f.prev = f.next = cursor_;
  } else {
    if (f.prev == 0) f.prev = f.lo;
    if (f.next == 0) f.next = f.hi;
  }
  return f;
}

void ListScreen::MoveCursorOffNonItem(int lastKind, char lastKey, int pageSize) {
  if (!grouped_ || n_ <= 0 || !IsNonItem(cursor_)) return;
  const int last = std::min(first_ + pageSize - 1, n_);
  const bool backward = lastKind == 2 && (lastKey == kListActionPageUp || lastKey == kListActionUp);
  auto search = [&](int step) {
    for (int i = cursor_ + step; i >= first_ && i <= last; i += step)
      if (IsItem(i)) return i;
    return 0;
  };
  int found = search(backward ? -1 : 1);
  if (found == 0) found = search(backward ? 1 : -1);
  if (found != 0) cursor_ = found;
}

std::vector<std::string> ListScreen::BuildRows(int pageSize) {
  std::vector<std::string> rows;
  const std::string margin(static_cast<std::size_t>(margin_), ' ');
  for (int r = 0; r < pageSize; ++r) {
    const int i = first_ + r;
    if (i > n_) {
      rows.emplace_back();
      continue;
    }
    const ScreenLine& line = Line(i);
    const std::string numberText =
        digits_ > 0 ? FormatZeroPaddedNumber(ctx_, line.displayNumber, digits_) + ". " : std::string();
    const std::string numberBlanks(static_cast<std::size_t>(numberWidth_), ' ');
    std::string marker;
    std::string number;
    if (IsNonItem(i)) {
      const bool blankText = line.text.empty() || line.text == " ";
      switch (style_) {
      case 0: marker = "   "; break;
      case 1: marker = "   "; number = numberText; break;
      case 2: marker = "   "; number = numberBlanks; break;
      case 3: marker = "---"; break;
      case 4: marker = "---"; number = numberBlanks; break;
      case 5: marker = "..."; number = numberBlanks; break;
      case 6: marker = blankText ? "   " : "---"; break;
      case 7: marker = blankText ? "   " : "---"; number = numberBlanks; break;
      case 8: marker = blankText ? "   " : "..."; number = numberBlanks; break;
      default: marker = "   "; number = numberBlanks; break;
      }
    } else {
      int source = i;
      if (mode_ == kSelectGroups) {
        const std::string key = GroupKey(i);
        int leader = 0;
        for (int j = 1; j <= n_ && leader == 0; ++j)
          if (GroupKey(j) == key && (KindOf(i) == 4 || KindOf(j) == 1)) leader = j;
        if (leader != 0) source = leader;
      }
      const char flag = Line(source).selected;
      const char mark = flag == 1 ? 'X' : (flag == 2 || flag == 3) ? 'M' : ' ';
      if (i == cursor_) marker = std::string{leftMark_, mark, rightMark_};
      else marker = std::string{'[', mark, ']'};
      number = numberText;
    }
    std::string row = margin + marker + "  " + FitTextToColumns(ctx_, number + line.text, blockWidth_, 0, 1) + " ";
    for (int c = 0; c < layout_.count; ++c) {
      const int width = layout_.widths[static_cast<std::size_t>(c)];
      const int column = firstVisible_ + c;
      if (width == 0 || column >= obj_->columnCount) continue;
      const std::string& text = column < kScreenColumnCount ? line.columns[static_cast<std::size_t>(column)] : std::string();
      row += " " + FitTextToColumns(ctx_, text, width, 0, 1);
    }
    rows.push_back(row);
  }
  return rows;
}

bool ListScreen::EnterAllowed() const {
  if (rangeState_ != 0) return false;
  const int count = obj_->selectedCount;
  if (!single_) return count >= 1 || (count == 0 && acceptEmpty_);
  if (mode_ == kSelectByKinds) return satisfied_ == required_ || (acceptEmpty_ && satisfied_ == 0);
  return count >= required_ || (acceptEmpty_ && count == 0);
}

bool ListScreen::SelectByNumber(int number, int pageSize) {
  int target = LineOfDisplayNumber(number);
  if (target == 0) return false;
  cursor_ = target;
  if (target < first_ || target > first_ + pageSize - 1) {
    int f = target;
    const int top = std::max(n_ - pageSize + 1, 1);
    if (f < 1 || n_ <= pageSize) f = 1;
    if (f > top) f = top;
    first_ = f;
  }
  const std::string key = GroupKey(target);
  if (mode_ == kSelectGroups) {
    const int leader = FirstOfGroup(key);
    if (leader != 0) target = leader;
  }
  if (single_ || mode_ == kSelectExclusive || mode_ == kSelectOneGroup) {
    for (int j = 1; j <= n_; ++j) {
      if (j == target || !IsSelectedFlag(Line(j).selected)) continue;
      if (mode_ == kSelectByKinds && GroupKey(j) != key) continue;
      if (mode_ == kSelectOneGroup && !single_ && GroupKey(j) == key) continue;
      SetSelected(j, false);
    }
  }
  ScreenLine& line = Line(target);
  switch (rangeState_) {
  case 0:
    // A single choice is made, not undone: the number of the marked entry
    // keeps it marked, so Enter takes it whatever was remembered. A line
    // that is a group of its own is a switch, and its number turns it.
    SetSelected(target, (single_ && !IsSwitchLine(target)) || !IsSelectedFlag(line.selected));
    break;
  case 1:
    line.selected = static_cast<char>(line.selected + 2);
    prompt_ = "Enter end number of selection area";
    rangeState_ = 2;
    break;
  default: {
    int start = 0;
    for (int j = 1; j <= target && start == 0; ++j)
      if (Line(j).selected >= 2) start = j;
    if (start == 0) {
      for (int j = 1; j <= n_; ++j)
        if (Line(j).selected >= 2) Line(j).selected = static_cast<char>(Line(j).selected - 2);
    } else {
      Line(start).selected = static_cast<char>(Line(start).selected - 2);
      const std::string startKey = GroupKey(start);
      bool anyUnselected = false;
      for (int j = start + 1; j <= target; ++j)
        if (!IsSelectedFlag(Line(j).selected) && !IsNonItem(j)) anyUnselected = true;
      for (int j = start; j <= target; ++j) {
        // A range keeps to the start's group; the select-all mark has no say.
        if (IsNonItem(j) || (mode_ == kSelectGroups && !IsLeader(j))) continue;
        if (mode_ == kSelectOneGroup && GroupKey(j) != startKey) continue;
        SetSelected(j, anyUnselected);
      }
    }
    prompt_ = DefaultPrompt(own_);
    rangeState_ = 0;
    break;
  }
  }
  Recount();
  return true;
}

void ListScreen::SelectAll() {
  int total = 0;
  if (mode_ == kSelectOneGroup) {
    for (int i = 1; i <= n_; ++i) {
      if (Column2Mark(i) == '0') SetSelected(i, false);
      if (Column2Mark(i) == '1' && !IsNonItem(i)) ++total;
    }
    Recount();
  } else {
    for (int i = 1; i <= n_; ++i)
      if (IsTaking(i)) ++total;
  }
  const bool clear = obj_->selectedCount == total;
  for (int i = 1; i <= n_; ++i)
    if (IsTaking(i)) SetSelected(i, !clear);
  Recount();
}

void ListScreen::Page(char action, int pageSize, bool repeated) {
  int d = 0;
  switch (action) {
  case kListActionPageDown: d = pageSize; break;
  case kListActionPageUp: d = -pageSize; break;
  case kListActionHome: d = 1 - first_; break;
  case kListActionEnd: d = n_ - first_; break;
  case kListActionDown: d = 1; break;
  case kListActionUp: d = -1; break;
  default: break;
  }
  const int pages = (n_ + pageSize - 1) / pageSize;
  int f = first_ + d;
  const int top = std::max(n_ - pageSize + 1, 1);
  if (f < 1 || pages <= 1) f = 1;
  if (f > top) f = top;
  const PageFacts oldPage = FactsOf(first_, pageSize);
  const PageFacts newPage = FactsOf(f, pageSize);
  const bool moved = f != first_;
  switch (action) {
  case kListActionHome: cursor_ = newPage.lo; break;
  case kListActionEnd: cursor_ = newPage.hi; break;
  case kListActionPageUp:
    if (!moved && repeated) cursor_ = newPage.lo;
    else cursor_ = newPage.hi > cursor_ ? newPage.prev : newPage.hi;
    break;
  case kListActionPageDown:
    if (!moved && repeated) cursor_ = newPage.hi;
    else cursor_ = newPage.lo < cursor_ ? newPage.next : newPage.lo;
    break;
  case kListActionUp:
    if (cursor_ == oldPage.lo || oldPage.noItem) {
      if (moved) cursor_ = newPage.prev;
    } else {
      f = first_;
      cursor_ = oldPage.prev;
    }
    break;
  case kListActionDown:
    if (cursor_ == oldPage.hi || oldPage.noItem) {
      if (moved) cursor_ = newPage.next;
    } else {
      f = first_;
      cursor_ = oldPage.next;
    }
    break;
  default: break;
  }
  first_ = f;
  cursor_ = std::clamp(cursor_, 1, std::max(n_, 1));
}

void ListScreen::Leave() {
  if (mode_ == kSelectGroups) {
    int i = 1;
    while (i <= n_) {
      if (IsSelectedFlag(Line(i).selected)) {
        const std::string key = GroupKey(i);
        int j = i + 1;
        for (; j <= n_ && GroupKey(j) == key; ++j) SetSelected(j, true);
        i = j;
      } else {
        ++i;
      }
    }
  }
  for (int i = 1; i <= n_; ++i)
    if (Line(i).selected >= 2) Line(i).selected = static_cast<char>(Line(i).selected - 2);
  Recount();
  SetOverviewViewState(ctx_, obj_, 0, firstVisible_, -2, -2);
}

// The marks, the legend rows, the view, the widths, the first cursor place and the counts; false when the list is too wide.
bool ListScreen::SetUpList() {
  n_ = std::min(obj_->lineCount, static_cast<int>(obj_->lines.size()));
  if (n_ < 0) n_ = 0;

  switch (Prefs().CursorStyle) {
  case 1: leftMark_ = '<'; rightMark_ = '>'; break;
  case 2: leftMark_ = '>'; rightMark_ = '<'; break;
  case 3: leftMark_ = '-'; rightMark_ = '-'; break;
  case 4: leftMark_ = '('; rightMark_ = ')'; break;
  default: leftMark_ = ']'; rightMark_ = '['; break;
  }
  rowOwn_ = GetScreenListOptions(own_.descriptorType, 0);
  rowAlt_ = GetScreenListOptions(own_.descriptorType, 1);

  hidden_ = std::max(obj_->columnCount - layout_.count, 0);
  sideways_ = obj_->columnCount > layout_.count;
  firstVisible_ = std::clamp(GetOverviewViewState(ctx_, obj_).view, 0, hidden_);

  AssignDisplayNumbers();
  if (!ComputeWidths()) return false;
  const int pageSize = PageSize(std::max(CountTextLines(ctx_, own_.title.c_str()) + 1, 2));

  cursor_ = 1;
  first_ = 1;
  if (!keepHome_) {
    for (int i = 1; i <= n_; ++i) {
      if (Line(i).selected == 1) {
        const int page = (i - 1) / pageSize + 1;
        first_ = (page - 1) * pageSize + 1;
        cursor_ = i;
        break;
      }
    }
  }

  required_ = 1;
  if (mode_ == kSelectByKinds && single_) {
    required_ = 0;
    for (int i = 1; i <= n_; ++i)
      if (IsLeader(i) && Column1Mark(i) == '1') ++required_;
  }
  Recount();
  if (mode_ == kSelectGroups) NormaliseGroups();
  return true;
}

ResultRecord ListScreen::Run() {
  ResultRecord result = InitResultRecord();
  if (!SetUpList()) {
    SetResult(result, 1222, 'E', "There are too many items. The list can not be shown.");
    return result;
  }
  const bool empty = n_ <= 0;
  const int descriptor = own_.descriptorType;
  prompt_ = DefaultPrompt(own_);
  ListKeyResult last;
  last.status = -1;
  int repeat = 0;

  for (;;) {
    int depth = 1;
    TemporaryScreen screen(ctx_, &depth);
    EventObject* tmp = screen.get();
    ClearConsole(0);
    const int titleLines = PrintCenteredText(own_.title.c_str(), tmp);
    const int pageSize = PageSize(titleLines);
    MoveCursorOffNonItem(last.kind, last.key, pageSize);

    const std::vector<std::string> rows = BuildRows(pageSize);
    PrintTextRows(rows, static_cast<int>(rows.size()), tmp);

    // The numbers that may be typed: those of the page, or of the whole list.
    int pageFirst = 0, pageLast = 0;
    for (int i = first_; i <= std::min(first_ + pageSize - 1, n_); ++i) {
      if (!IsItem(i)) continue;
      if (pageFirst == 0) pageFirst = Line(i).displayNumber;
      pageLast = Line(i).displayNumber;
    }
    // Items of every page may be chosen: their numbers stay open also on a
    // page that shows none of them.
    if (firstItem_ != 0 && OnlyDisplayedItemsSelectable() != 1) {
      pageFirst = firstItem_;
      pageLast = lastItem_;
    }
    const std::string blanks(static_cast<std::size_t>(std::max(digits_, 0)), ' ');
    const std::string firstText = pageFirst != 0 ? PadLeftWithZeros(Format("%d", pageFirst), digits_) : blanks;
    const std::string lastText = pageFirst != 0 ? PadLeftWithZeros(Format("%d", pageLast), digits_) : blanks;

    const bool useAlt = obj_->selectedCount == 0 && altOn_;
    const ScreenHeader legendHeader = useAlt ? CopyHeaderLegend(own_, *alt_) : own_;
    int& legendRow = useAlt ? rowAlt_ : rowOwn_;

    ListKeySwitches sw;
    sw.esc = true;
    sw.pageUp = sw.pageDown = sw.up = sw.down = sw.home = sw.end = sw.space = !empty;
    sw.left = sw.right = sideways_ && !empty;
    sw.all = sw.range = !empty && !single_ && rangeState_ == 0;
    sw.enter = EnterAllowed();
    const int legendsEnabled = rangeState_ == 0 ? 1 : 0;
    int legendCount = obj_->selectedCount;
    if (mode_ == kSelectExclusive && !single_ && legendCount > 0) legendCount = 1;

    std::string footer;
    int footerLines = 0;
    ComposeListFooter(ctx_,
                      {.firstItemText = firstText,
                       .lastItemText = lastText,
                       .header = legendHeader,
                       .enterProceeds = 1,
                       .allKey = sw.all ? 1 : 0,
                       .rangeKey = sw.range ? 1 : 0,
                       .returnKey = sw.enter ? 1 : 0,
                       .legendEnabled = legendsEnabled,
                       .selectedCount = legendCount,
                       .forceLegendLine = altOn_ ? 1 : 0,
                       .keepControlLine = own_.legendSwitch,
                       .legendRow = legendRow,
                       .leftRightScroll = sw.left ? 1 : 0,
                       .spaceSelect = sw.space ? 1 : 0,
                       .upDownScroll = sw.up ? 1 : 0,
                       .escBack = sw.esc ? 1 : 0},
                      &footer, &footerLines);
    const bool rulerTitle = own_.rulerTitleMode == 99 && !own_.rulerTitle.empty();
    PrintRuledText(footer.c_str(), rulerTitle ? own_.rulerTitle.c_str() : nullptr, tmp);
    PrintPromptLine(prompt_, 'C', tmp);
    FlushScreen(ctx_, 0, tmp);

    if (rangeState_ == 0) prompt_ = DefaultPrompt(own_);

    int current = 0;
    if (!empty) {
      if (cursor_ < 1 || cursor_ > n_) {
        SetResult(result, 1707, 'F',
                  "Internal error. Impossible to position cursor on screen. QORV can not continue.");
        return result;
      }
      current = Line(cursor_).displayNumber;
    }

    const ListKeyResult r = ReadListKey(ctx_, pageFirst != 0 ? pageFirst : 1, pageFirst != 0 ? pageLast : 0,
                                        current, digits_, legendHeader, legendsEnabled, legendCount, sw,
                                        legendRow);
    if (r.status == 0 && r.status == last.status && r.kind == last.kind && r.key == last.key &&
        r.legendRow == last.legendRow)
      ++repeat;
    else
      repeat = 1;
    last = r;

    bool done = false;
    const bool accepted = r.status == 0 && (r.kind != 1 || SelectByNumber(r.number, pageSize));
    if (!accepted) {
      prompt_ = rangeState_ == 1   ? "Wrong choice. Please enter start number again"
                : rangeState_ == 2 ? "Wrong choice. Please enter end number again"
                                   : "Wrong choice. Please enter your choice again";
    } else if (r.kind == 1) {
      // selected above
    } else if (r.kind == 0) {
      obj_->key = r.key;
      obj_->item = r.legendRow;
      done = true;
    } else {
      switch (r.key) {
      case kListActionAll:
        SelectAll();
        break;
      case kListActionRange:
        rangeState_ = 1;
        prompt_ = "Enter start number of selection area";
        break;
      case kListActionMore:
        legendRow = NextUsableLegendRow(legendHeader, legendsEnabled, legendCount, legendRow);
        SetScreenListOptions(descriptor, useAlt ? 1 : 0, legendRow);
        break;
      case kListActionLeft:
        firstVisible_ = std::clamp(firstVisible_ - 1, 0, hidden_);
        break;
      case kListActionRight:
        firstVisible_ = std::clamp(firstVisible_ + 1, 0, hidden_);
        break;
      default:
        if (!empty) Page(r.key, pageSize, repeat > 1);
        break;
      }
    }
    if (done) break;
  }
  Leave();
  return result;
}

} // namespace

std::string PadLeftWithZeros(const std::string& text, int width) {
  const int missing = width - static_cast<int>(text.size());
  return missing > 0 ? std::string(static_cast<std::size_t>(missing), '0') + text : text;
}

std::string PadRightWithBlanks(const std::string& text, int width) {
  const int missing = width - static_cast<int>(text.size());
  return missing > 0 ? text + std::string(static_cast<std::size_t>(missing), ' ') : text;
}

ResultRecord RunListScreen(CallContext& ctx, EventObject* obj, ScreenHeader header, const ScreenHeader* altHeader,
                           const ListScreenOptions& options, std::vector<ScreenLine>* itemKinds) {
  (void)options.goWording; // the legend always speaks of "Go"
  if (obj == nullptr) return InitResultRecord();
  ListScreen screen(ctx, obj, header, altHeader, options, itemKinds);
  return screen.Run();
}

ResultRecord RunDefaultListScreen(CallContext& ctx, EventObject* obj, ScreenHeader header) {
  return RunListScreen(ctx, obj, std::move(header), nullptr, {.goWording = 1}, nullptr);
}

ResultRecord RunTitledListScreen(CallContext& ctx, EventObject* obj, const std::string* title, ScreenHeader header,
                                 int singleChoice, const std::string* prompt) {
  if (title != nullptr) header.title = *title;
  header.selectionStyle = singleChoice;
  header.prompt = prompt != nullptr ? *prompt : std::string("-");
  return RunListScreen(ctx, obj, std::move(header), nullptr, {}, nullptr);
}

} // namespace qorv
