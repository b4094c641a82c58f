#include "screen/display_name_lists.h"

#include <algorithm>

#include "base/format.h"
#include "base/text_cells.h"
#include "catalogue/text_utils.h"
#include "platform/paths.h"
#include "prefs/working_folders.h"
#include "screen/progress.h"

namespace qorv {

namespace {

bool IsFlag(int v) { return v == 0 || v == 1; }

// The extension's length (from its last '.') of a name in cells.
int ExtensionCells(const std::u32string& name) {
  const std::size_t dot = name.rfind(U'.');
  return dot == std::u32string::npos ? 0 : static_cast<int>(name.size() - dot);
}

// The state of one run of MakeUniqueDisplayNames. Names are laid out in
// cells (base/text_cells.h): a host name's UTF-8 character is one column.
class DisplayNameMaker {
public:
  DisplayNameMaker(CallContext& ctx, const NameDisplaySettings& s)
      : ctx_(ctx), s_(s), placeholderAtEnd_(s.UniqueNames == 1 ? 1 : s.PlaceholderAtEnd),
        placeholder_(s.PlaceholderCharacter == 1 ? '_' : '.'),
        placeholderLength_(std::max(s.PlaceholderLength, 0)),
        lead_(s.MaxSize * std::clamp(s.LeadPercent, 0, 100) / 100) {}

  std::string Prepare(std::string_view name) const {
    std::string p = s_.IgnoreExtension == 1 ? CopyNameWithoutExtension(ctx_, name, nullptr) : std::string(name);
    return s_.CaseSensitive == 0 ? UpperCaseCopy(p) : p;
  }

  // The fit test of a prepared name with an extension of `e` characters.
  bool Fits(const std::string& prepared, int e) const { return Fits(CountCells(prepared), e); }
  bool Fits(int preparedCells, int e) const {
    const int room = s_.MaxSize - (s_.ShowExtension == 1 && s_.IgnoreExtension == 1 ? e : 0);
    return preparedCells <= room;
  }

  void SetTable(const std::vector<std::string>& table) {
    table_.clear();
    for (const std::string& entry : table) table_.push_back(SplitCells(entry));
  }

  // Fills the display fields of `node` from its name; fails with 1725.
  ResultRecord Give(DisplayNameNode& node, const std::string& preparedText) {
    const std::u32string name = SplitCells(node.name);
    const std::u32string prepared = SplitCells(preparedText);
    const int e = ExtensionCells(name);
    const int shownExt = s_.ShowExtension == 1 ? e : 0;
    if (shownExt > 0) placeholderAtEnd_ = 1;
    if (shownExt + 2 * placeholderAtEnd_ + 4 > s_.MaxSize)
      return MakeResult(1725, 'F', "Internal error. Impossible to create displayable string. QORV can not continue.");

    Shown shown;
    if (Fits(static_cast<int>(prepared.size()), e)) {
      shown.text = s_.ShowExtension == 1 ? name : name.substr(0, name.size() - static_cast<std::size_t>(e));
      shown.changed = shown.text.size() != name.size() ? 1 : 0;
    } else {
      shown = s_.UniqueNames == 1 ? DistinguishingCut(name, prepared, e, shownExt)
                                  : PlainCut(name, e, shownExt, placeholderLength_ * placeholderAtEnd_);
      shown.changed = 1;
      // Whatever the settings, a cut name never passes the column.
      if (static_cast<int>(shown.text.size()) > s_.MaxSize) shown.text.resize(static_cast<std::size_t>(s_.MaxSize));
    }
    std::string text = JoinCells(shown.text);
    if (s_.UpperCase == 1) {
      const std::string upper = UpperCaseCopy(text);
      if (upper != text) shown.changed = 1;
      text = upper;
    }
    if (s_.Alignment != 0) {
      const std::size_t before = text.size();
      text = FitTextToColumns(ctx_, text, s_.MaxSize, 0, s_.Alignment == 1 ? 1 : 2);
      if (text.size() != before) shown.changed = 1;
    }
    node.displayName = CutDisplayNameToField(text);
    node.changed = shown.changed;
    node.leadKept = shown.leadKept;
    node.innerCount = shown.innerCount;
    node.placeholderCount = shown.placeholderCount;
    return InitResultRecord();
  }

private:
  struct Shown {
    std::u32string text;
    int changed = 0;
    int leadKept = -1;
    int innerCount = 0;
    int placeholderCount = 0;
  };

  std::u32string Fill(int count) const {
    return std::u32string(static_cast<std::size_t>(std::max(count, 0)), static_cast<char32_t>(placeholder_));
  }

  // Position of the first character that no other name shares with this one
  // at the same place; -1 when every prefix is shared.
  int FindDistinguishingPosition(const std::u32string& prepared, bool* otherLength) const {
    *otherLength = false;
    std::size_t from = 0;
    for (std::size_t k = 1; k <= prepared.size(); ++k) {
      bool matched = false;
      for (std::size_t i = from; i < table_.size(); ++i) {
        const std::u32string& entry = table_[i];
        if (entry.size() >= k && entry != prepared && entry.compare(0, k, prepared, 0, k) == 0) {
          matched = true;
          from = i;
          if (entry.size() != prepared.size()) *otherLength = true;
          break;
        }
      }
      if (!matched) return static_cast<int>(k) - 1;
    }
    return -1;
  }

  // Lowers the lead and the placeholders in turn until lead, placeholders,
  // extension and `extra` characters fit the column.
  void ShrinkBudget(int d, int extra, bool middleRule, int& lead, int& pm, int& pe, int shownExt) const {
    int turn = 0;
    int idle = 0;
    while (lead + pm + pe + shownExt + extra > s_.MaxSize && idle < 3) {
      bool shrunk = false;
      switch (turn) {
      case 0:
        if (lead > 1) {
          --lead;
          shrunk = true;
          if (middleRule && d - lead >= 1 && pm == 0) pm = pe != 0 ? pe : placeholderLength_;
        }
        break;
      case 1:
        if (pe > 2) {
          --pe;
          shrunk = true;
        }
        break;
      default:
        if (pm > 2) {
          --pm;
          shrunk = true;
        }
        break;
      }
      idle = shrunk ? 0 : idle + 1;
      turn = (turn + 1) % 3;
    }
  }

  Shown PlainCut(std::u32string_view name, int e, int shownExt, int pe) const {
    const int b = static_cast<int>(name.size()) - e;
    const int copied = std::clamp(s_.MaxSize - pe - shownExt, 0, b);
    Shown shown;
    shown.text = std::u32string(name.substr(0, static_cast<std::size_t>(copied))) + Fill(pe);
    if (shownExt > 0) shown.text.append(name.substr(name.size() - static_cast<std::size_t>(e)));
    shown.leadKept = copied;
    shown.innerCount = static_cast<int>(name.size()) - copied - shownExt;
    shown.placeholderCount = std::max(pe, 0);
    return shown;
  }

  Shown FallBack(std::u32string_view name, int e, int shownExt, int d) const {
    int lead = lead_, pm = 0, pe = placeholderLength_ * placeholderAtEnd_;
    ShrinkBudget(d, 0, false, lead, pm, pe, shownExt);
    return PlainCut(name, e, shownExt, pe);
  }

  Shown DistinguishingCut(std::u32string_view name, const std::u32string& prepared, int e, int shownExt) const {
    const int b = static_cast<int>(name.size()) - e;
    const int p = placeholderLength_;
    bool otherLength = false;
    int d = FindDistinguishingPosition(prepared, &otherLength);
    const bool unsetOrPastBase = d < 0 || d >= b;
    if (s_.IgnoreExtension == 0 && e > 0 && unsetOrPastBase && !otherLength) return FallBack(name, e, shownExt, d);
    if (unsetOrPastBase) d = b - 1;
    int lead = lead_;
    if (d < lead) return FallBack(name, e, shownExt, d);

    int pm = d - lead > 0 ? p : 0;
    int pe = (b - d <= 2 || placeholderAtEnd_ != 1) ? 0 : p;
    ShrinkBudget(d, 1, true, lead, pm, pe, shownExt);

    const int room = s_.MaxSize - lead - 1 - shownExt;
    int mid = d - lead;
    int tail = b - d - 1;
    bool midCut = false, tailCut = false;
    for (int step = 1; mid + tail > room; ++step) {
      if (step % 3 != 0) {
        if (mid > 0) {
          --mid;
          midCut = true;
        }
      } else if (tail > 0) {
        --tail;
        tailCut = true;
      }
      if (mid == 0 && tail == 0) break;
    }
    if (midCut) {
      pm = p;
      mid -= p;
      if (mid < 0) {
        tail += mid;
        mid = 0;
        // A middle too short for its placeholders takes them from the tail;
        // what the tail cannot give is left out of the placeholders.
        if (tail < 0) {
          pm += tail;
          tail = 0;
        }
      }
    } else {
      pm = 0;
    }
    if (tailCut && placeholderAtEnd_ == 1) {
      pe = std::min(tail, p);
      tail -= pe;
    } else {
      pe = 0;
    }

    const std::size_t midStart = static_cast<std::size_t>(lead);
    const std::size_t midLength = static_cast<std::size_t>(d - lead);
    const int headMid = mid / 4;
    Shown shown;
    shown.text.assign(name.substr(0, midStart));
    shown.text.append(name.substr(midStart, static_cast<std::size_t>(headMid)));
    shown.text += Fill(pm);
    shown.text.append(name.substr(midStart + midLength - static_cast<std::size_t>(mid - headMid),
                                  static_cast<std::size_t>(mid - headMid)));
    shown.text.push_back(name[static_cast<std::size_t>(d)]);
    shown.text.append(name.substr(static_cast<std::size_t>(d) + 1, static_cast<std::size_t>(tail)));
    shown.text += Fill(pe);
    if (shownExt > 0) shown.text.append(name.substr(name.size() - static_cast<std::size_t>(e)));
    shown.leadKept = lead + headMid;
    shown.innerCount = mid;
    shown.placeholderCount = pm + pe;
    return shown;
  }

  CallContext& ctx_;
  const NameDisplaySettings& s_;
  int placeholderAtEnd_;
  char placeholder_;
  int placeholderLength_;
  int lead_;
  std::vector<std::u32string> table_;
};

} // namespace

ResultRecord MakeUniqueDisplayNames(CallContext& ctx, int mode, NameDisplaySettings settings,
                                    DisplayNameList* list, DisplayNameNode* single,
                                    const ProgressPart& progress) {
  const int progressShare = progress.progressShare, progressFlag = progress.progressOn;
  const int progressLevel = progress.progressLevel, progressStep = progress.progressStep;
  const NameDisplaySettings& s = settings;
  const int lead = s.MaxSize * std::clamp(s.LeadPercent, 0, 100) / 100;
  if (mode != 0 && mode != 1) return DisplayNameSettingsFailure();
  if (s.UniqueNames == 1 && s.MaxSize - lead - s.PlaceholderLength - 1 <= 0) return DisplayNameSettingsFailure();
  if (!IsFlag(s.PlaceholderAtEnd) || s.Alignment < 0 || s.Alignment > 2 || !IsFlag(s.IgnoreExtension) ||
      !IsFlag(s.ShowExtension) || !IsFlag(s.CaseSensitive) || !IsFlag(s.UpperCase))
    return DisplayNameSettingsFailure();
  if (mode == 0 && single == nullptr) return DisplayNameSettingsFailure();

  const int total = list != nullptr ? static_cast<int>(list->size()) : 1;
  if (progressFlag != 0) BeginProgressStep(ctx, progressLevel, progressStep + 1, total, progressShare);

  DisplayNameMaker maker(ctx, s);
  std::string singlePrepared;
  bool needTable = true;
  if (mode == 0) {
    singlePrepared = maker.Prepare(single->name);
    needTable = !maker.Fits(singlePrepared, GetExtensionLength(single->name));
  }
  std::vector<std::string> prepared; // in list order
  if (needTable && list != nullptr) {
    prepared.reserve(list->size());
    for (const DisplayNameNode& node : *list) prepared.push_back(maker.Prepare(node.name));
    std::vector<DisplayNameNode> table(prepared.size());
    for (std::size_t i = 0; i < prepared.size(); ++i) table[i].name = prepared[i];
    std::stable_sort(table.begin(), table.end(), [&](const DisplayNameNode& a, const DisplayNameNode& b) {
      return CompareDisplayNameNodes(ctx, a, b) < 0;
    });
    std::vector<std::string> sorted;
    sorted.reserve(table.size());
    for (DisplayNameNode& n : table) sorted.push_back(std::move(n.name));
    maker.SetTable(sorted);
  }

  if (mode == 0) {
    ResultRecord r = maker.Give(*single, singlePrepared);
    if (!r.ok()) return r;
    if (progressFlag != 0) AdvanceProgress(ctx, 0, progressLevel, progressStep + 1, 1);
  } else if (list != nullptr) {
    for (std::size_t i = 0; i < list->size(); ++i) {
      ResultRecord r = maker.Give((*list)[i], prepared[i]);
      if (!r.ok()) return r;
      if (progressFlag != 0) AdvanceProgress(ctx, 0, progressLevel, progressStep + 1, static_cast<double>(i + 1));
    }
  }
  if (progressFlag != 0) AdvanceProgress(ctx, 0, progressLevel, progressStep + 1, total);
  return InitResultRecord();
}

void TakeHostNamesForDisplay(DisplayNameList& names) {
  for (DisplayNameNode& node : names) node.name = plat::NameToConsoleText(node.name);
}

int CompareDisplayNameNodes(CallContext& ctx, const DisplayNameNode& a, const DisplayNameNode& b) {
  return CompareNamesNoCase(ctx, a.name, b.name);
}

ResultRecord MakeUniqueListName(CallContext& ctx, std::string_view name, DisplayNameList& list,
                                int width, int separatorKind, int compareMode, int addFlag,
                                std::string* out) {
  if (width < 0) width = 0;
  std::vector<std::string> taken;
  for (const DisplayNameNode& node : list)
    if (!node.name.empty()) taken.push_back(FitTextToWidth(ctx, node.name, width, 0, 0));
  auto isFree = [&](const std::string& candidate) {
    for (const std::string& t : taken)
      if (CompareNames(ctx, candidate.c_str(), t.c_str(), compareMode, 0, 0, nullptr) == 0) return false;
    return true;
  };
  const char* separator = separatorKind == 0 ? "" : separatorKind == 1 ? "_" : "-";
  std::string candidate = FitTextToWidth(ctx, name, width, 0, 0);
  for (long n = 0; !isFree(candidate); ++n) {
    const std::string suffix = Format("%s%ld", separator, n);
    // The numbered variants must stay within the width; once the number alone
    // cannot, no variant is left.
    if (static_cast<int>(suffix.size()) > width) return DisplayNameSettingsFailure();
    candidate = FitTextToWidth(ctx, name, width - static_cast<int>(suffix.size()), 0, 0) + suffix;
  }
  if (out != nullptr) *out = candidate;
  if (addFlag == 1) return AddNameToNameList(ctx, candidate, list);
  return InitResultRecord();
}

} // namespace qorv
