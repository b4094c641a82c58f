// What every detail page of a selected item shares: finding the selected line
// of its list screen, the notice for a corrupt item, the title with a location
// fitted into it, the page pushed above the list screen and shown as a
// scrolling read-only list, and the end that reports a failure.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "base/result_record.h"
#include "screen/event_types.h"
#include "screen/screen_lines.h"

namespace qorv {

struct EventObject;

inline constexpr std::int32_t kDetailPageType = kScreenPage;

// The outcomes of a detail screen.
inline constexpr FlowOutcome kDetailShown = FlowOutcome::Done;     // shown, or refused with a notice
inline constexpr FlowOutcome kDetailNothing = FlowOutcome::Failed; // nothing could be shown

// The index of the first selected line of the screen, or -1.
int FindSelectedLineIndex(const EventObject& screen);

// The title "<head><location> <tail>" in upper case, the location shortened
// in its middle (by the file-name display settings) to 77 minus the length
// of the rest (head, blank and tail): 77 in all. An empty location leaves
// just head and tail.
std::string ComposeDetailTitle(CallContext& ctx, std::string_view head, std::string_view location,
                               std::string_view tail);

// The notice for a corrupt item: the two lines, then "Press any key to
// continue...", on a temporary screen above `current`, popped again.
void ShowCorruptItemNotice(CallContext& ctx, EventObject* current, int* depth, const std::string& first,
                           const std::string& second);
// The same with the usual lines "The selected %s is corrupt." and "It is not
// possible to show details of this %s.".
void ShowCorruptItemNotice(CallContext& ctx, EventObject* current, int* depth, const std::string& noun);

// Adds the lines of a page in order from line 1.
class DetailLines {
public:
  explicit DetailLines(EventObject& page) : page_(&page) {}
  // One line of up to six columns; a column of width 0 gives nothing.
  void Add(const std::array<ColumnField, 6>& columns);
  // The same for a line of up to four columns (width, text).
  void Add(int w0, const std::string& t0, int w1 = 0, const std::string& t1 = "", int w2 = 0,
           const std::string& t2 = "", int w3 = 0, const std::string& t3 = "");
  void Text(const std::string& text);
  void Blank();                              // a line of one blank
  void Heading(const std::string& text);     // the text filled with dots to 79
  int next() const { return next_; }
  EventObject& page() { return *page_; }

private:
  EventObject* page_;
  int next_ = 1;
};

// Pushes the page (event type 113) above the list screen, lets `fill` add
// its lines, shows it under the title until a key other than the scrolling
// keys, and pops it: the list screen is current again, as it was. Returns
// the list screen.
EventObject* ShowDetailPage(CallContext& ctx, EventObject* listScreen, int* depth, const std::string& title,
                            const std::function<void(DetailLines&)>& fill);

// Shows a page that is already filled under the title (upper-cased), until a
// key other than the scrolling keys.
void ShowPageLines(CallContext& ctx, EventObject* page, const std::string& title);

// The end of a detail screen: with a failure in hand, shows it on `current`
// and takes the screen current after; on any failure clears the key of the
// screen current in the end. Writes the outcome (when given) and returns
// the current screen.
EventObject* FinishDetailScreen(CallContext& ctx, EventObject* current, int* depth, const ResultRecord& result,
                                FlowOutcome status, FlowOutcome* outStatus);

} // namespace qorv
