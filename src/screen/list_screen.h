// The screen behind every list: numbered items with selection marks under a
// title and above a key legend; paging, cursor, typed numbers, Space,
// select-all, ranges, sideways columns and legend rows; ends with Enter, ESC
// or a legend key.
#pragma once

#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "screen/screen_header.h"
#include "screen/screen_lines.h"

namespace qorv {

struct EventObject;

inline constexpr const char* kDefaultListPrompt = "Please enter your choice";

// Selection modes.
inline constexpr int kSelectAny = 0;         // every line an item, any selection
inline constexpr int kSelectByKinds = 1;     // kind-3 lines are no items; single choice per group
inline constexpr int kSelectGroups = 2;      // a group is selected through its first line
inline constexpr int kSelectExclusive = 3;   // a typed number clears the other selections
inline constexpr int kSelectOneGroup = 4;    // items of one group at a time

// How RunListScreen lays out its lines and what a choice may be (kSelect*).
struct ListScreenOptions {
  int layout = 0;
  int selectionMode = kSelectAny;
  int lineStyle = 1;
  int acceptEmpty = 0;
  int altLegendA = 0;
  int altLegendB = 0;
  int goWording = 0;
  int keepCursorHome = 0;
};

// Runs the list screen on the object's lines. itemKinds describes the lines
// for selection modes 1, 2 and 4 (one line per object line, same order; its
// display numbers are written too). On code 0 the object's key holds 'D',
// 'Z' or a slot letter and its item the legend row of that key.
ResultRecord RunListScreen(CallContext& ctx, EventObject* obj, ScreenHeader header, const ScreenHeader* altHeader,
                           const ListScreenOptions& options, std::vector<ScreenLine>* itemKinds);

// The list screen with the default options (layout 0, mode 0, line style 1).
ResultRecord RunDefaultListScreen(CallContext& ctx, EventObject* obj, ScreenHeader header);

// The title (when given), the single-choice flag and the prompt (nullptr:
// the default prompt) put into the header, then the default list screen.
ResultRecord RunTitledListScreen(CallContext& ctx, EventObject* obj, const std::string* title,
                                 ScreenHeader header, int singleChoice, const std::string* prompt);

// '0' characters in front up to the width; a text as long or longer is kept.
std::string PadLeftWithZeros(const std::string& text, int width);
// Blanks after the text up to the width.
std::string PadRightWithBlanks(const std::string& text, int width);

} // namespace qorv
