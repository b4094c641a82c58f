#include "screen/list_footer.h"

#include <algorithm>
#include <array>

#include "base/format.h"
#include "catalogue/text_utils.h"
#include "settings/preferences.h"
#include "screen/column_line.h"

namespace qorv {
namespace {

std::string FillTo(std::string text, std::size_t width, char fill) {
  text.resize(width, fill);
  return text;
}

std::string ControlKeysLine(const std::string& first, const std::string& last, int enterProceeds, int allKey,
                            int rangeKey, int returnKey, int leftRightScroll, int spaceSelect, int upDownScroll,
                            int escBack) {
  const std::string none(11, '_');
  std::string range = Format("%s-%s", first.c_str(), last.c_str());
  if (range.size() > 7) range = "Item No";
  const char* verb = range.size() < 6 ? "Select" : "Slct";
  std::string scroll = none;
  if (upDownScroll == 1)
    scroll = leftRightScroll == 1 ? "[ARW]Scroll" : "[U/D]Scroll";
  else if (leftRightScroll == 1)
    scroll = "[L/R]Scroll";
  const std::string ret =
      returnKey == 1 ? FillTo(Format("[RET]%s", enterProceeds == 1 ? "Go" : "Menu"), 11, '_') : none;
  return ComposeColumns(
      {ColumnField{20, FillTo(spaceSelect == 1 ? Format("[SPACE|%s]%s", range.c_str(), verb) : "", 19, '_')},
       ColumnField{12, allKey == 1 ? "[A]All_____" : none}, ColumnField{12, rangeKey == 1 ? "[M]Range___" : none},
       ColumnField{12, scroll}, ColumnField{12, escBack == 1 ? "[ESC]Back__" : none}, ColumnField{11, ret}},
      0);
}

std::string LegendLine(CallContext&, const ScreenHeader& header, int enterProceeds, int returnKey, int enabled,
                       int selected, int legendRow, bool controlShown) {
  int row = legendRow;
  if (IsLegendRowUsable(header, enabled, selected, row) == 0) row = NextUsableLegendRow(header, enabled, selected, row);
  const bool paged = CountUsableLegendRows(header, enabled, selected) > 1;
  std::array<int, 6> widths{13, 12, 12, 12, 12, 13};
  if (controlShown || paged) widths = {19, 11, 11, 11, 11, 11};
  std::array<std::string, 6> texts;
  for (std::size_t i = 0; i < 6; ++i) texts[i] = std::string(static_cast<std::size_t>(widths[i]), '_');
  const std::string more = "[+]More ";
  if (paged) texts[0] = more;

  int placed = 0;
  if (row >= 0 && row < kLegendRows) {
    const LegendRow& slots = header.legend[static_cast<std::size_t>(row)];
    const int keys = static_cast<int>(std::count_if(slots.begin(), slots.end(), [](const LegendSlot& s) { return s.key != '-'; }));
    int column = 6 - keys == 1 ? 1 : (6 - keys) / 2;
    if (selected == 0 && enabled == 1) column = std::min(column, 2);
    for (const LegendSlot& slot : slots) {
      if (IsLegendSlotUsable(slot, enabled, selected) == 0 || column > 5) continue;
      const auto c = static_cast<std::size_t>(column);
      if (c == 0 && paged)
        texts[c] = Format("%s[%c]%s", more.c_str(), UpperCaseChar(slot.key),
                          slot.label.substr(0, static_cast<std::size_t>(std::max(widths[c] - 8, 0))).c_str());
      else
        texts[c] = Format("[%c]%s", UpperCaseChar(slot.key),
                          slot.label.substr(0, static_cast<std::size_t>(widths[c])).c_str());
      ++column;
      ++placed;
    }
  }
  if (placed == 0 && !controlShown) {
    if (returnKey == 1) return Format("(press ENTER %s)", enterProceeds == 1 ? "to proceed" : "to go to menu");
    return "(please make a selection)";
  }
  std::array<ColumnField, 6> columns;
  for (std::size_t i = 0; i < 6; ++i) columns[i] = ColumnField{widths[i] + (i < 5 ? 1 : 0), texts[i]};
  return ComposeColumns(columns, 1);
}

} // namespace

void ComposeListFooter(CallContext& ctx, const ListFooterRequest& req, std::string* text, int* lineCount) {
  const bool legendShown = !(CountLegendKeys(req.header) < 1 && req.forceLegendLine != 1);
  const bool controlShown = !legendShown || !(Prefs().LegendKeyMode == 1 && req.keepControlLine == 0);
  std::string control;
  if (controlShown)
    control = ControlKeysLine(req.firstItemText, req.lastItemText, req.enterProceeds, req.allKey, req.rangeKey,
                              req.returnKey, req.leftRightScroll, req.spaceSelect, req.upDownScroll, req.escBack);
  std::string legend;
  if (legendShown)
    legend = LegendLine(ctx, req.header, req.enterProceeds, req.returnKey, req.legendEnabled, req.selectedCount,
                        req.legendRow, controlShown);
  const bool both = controlShown && legendShown;
  if (text != nullptr) *text = both ? Format("%s\n%s", control.c_str(), legend.c_str()) : (controlShown ? control : legend);
  if (lineCount != nullptr) *lineCount = both ? 2 : 1;
}

} // namespace qorv
