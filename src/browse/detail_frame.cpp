/*
 * Carries a detail page from the list screen to its end and back. A caller finds the selected
 * line, composes a title and hands over a function that fills the page. The page is pushed above
 * the list, filled through DetailLines, shown as a list and popped again. Each push is matched by
 * a pop with the same depth counter, and FinishDetailScreen settles key and outcome last.
 */
#include "browse/detail_frame.h"

#include <algorithm>

#include "base/format.h"
#include "catalogue/display_names.h"
#include "catalogue/text_utils.h"
#include "prefs/preference_tables.h"
#include "screen/choice_list.h"
#include "screen/event_object.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"

namespace qorv {

int FindSelectedLineIndex(const EventObject& screen) {
  for (std::size_t i = 0; i < screen.lines.size(); ++i)
    if (screen.lines[i].selected == 1) return static_cast<int>(i);
  return -1;
}

std::string ComposeDetailTitle(CallContext& ctx, std::string_view head, std::string_view location,
                               std::string_view tail) {
  std::string title(head);
  if (!location.empty()) {
    // The rest of the title is measured with the blank that follows the location.
    const int width = std::max(77 - static_cast<int>(head.size() + 1 + tail.size()), 0);
    title += ShortenForDisplay(ctx, PrefTables().FileNameDisplay, location, width);
    title += ' ';
  }
  title += tail;
  return UpperCaseCopy(title);
}

void ShowCorruptItemNotice(CallContext& ctx, EventObject* current, int* depth, const std::string& first,
                           const std::string& second) {
  EventObject* note = PushEventObject(ctx, current, depth, kPromptScreenType);
  SetScreenLine(*note, 1, first);
  SetScreenLine(*note, 2, second);
  SetScreenLine(*note, 3, "Press any key to continue...");
  ShowWarningPrompt(ctx, note);
  PopEventObject(ctx, note, depth);
}

void ShowCorruptItemNotice(CallContext& ctx, EventObject* current, int* depth, const std::string& noun) {
  ShowCorruptItemNotice(ctx, current, depth, Format("The selected %s is corrupt.", noun.c_str()),
                        Format("It is not possible to show details of this %s.", noun.c_str()));
}

void DetailLines::Add(const std::array<ColumnField, 6>& columns) { SetScreenLineFields(*page_, next_++, columns); }

void DetailLines::Add(int w0, const std::string& t0, int w1, const std::string& t1, int w2, const std::string& t2,
                      int w3, const std::string& t3) {
  Add({ColumnField{w0, t0}, ColumnField{w1, t1}, ColumnField{w2, t2}, ColumnField{w3, t3}, ColumnField{},
       ColumnField{}});
}

void DetailLines::Text(const std::string& text) { SetScreenLine(*page_, next_++, text); }

void DetailLines::Blank() { Add(1, " "); }

void DetailLines::Heading(const std::string& text) {
  std::string line = text.substr(0, 79);
  // Pads with dots: a text of 10 characters gets 69 of them, and one of 79 or more gets none.
  line.resize(79, '.');
  Add(79, line);
}

EventObject* ShowDetailPage(CallContext& ctx, EventObject* listScreen, int* depth, const std::string& title,
                            const std::function<void(DetailLines&)>& fill) {
  EventObject* page = PushEventObject(ctx, listScreen, depth, kDetailPageType);
  DetailLines lines(*page);
  // An empty function is allowed and gives a page without lines.
  if (fill) fill(lines);
  ShowPageLines(ctx, page, title);
  return PopEventObject(ctx, page, depth);
}

void ShowPageLines(CallContext& ctx, EventObject* page, const std::string& title) {
  ChooseFromList(ctx, page, UpperCaseCopy(title));
}

EventObject* FinishDetailScreen(CallContext& ctx, EventObject* current, int* depth, const ResultRecord& result,
                                FlowOutcome status, FlowOutcome* outStatus) {
  if (!result.ok()) current = ShowResultScreen(ctx, result, current, 0, depth);
  // Tests the screen that is current after the result screen, which may be null. An outcome other
  // than shown clears the key even when the result is ok.
  if ((!result.ok() || status != kDetailShown) && current != nullptr) current->key = 0;
  if (outStatus != nullptr) *outStatus = status;
  return current;
}

} // namespace qorv
