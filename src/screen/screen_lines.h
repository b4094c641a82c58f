// Text lines of a screen (menu items, list entries, detail and message lines)
// and the small helpers on text blocks that the prompts and printers use.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/call_context.h"

namespace qorv {

struct EventObject;

inline constexpr std::size_t kScreenLineTextMax = 520;
inline constexpr std::size_t kScreenColumnTextMax = 80;
inline constexpr int kScreenColumnCount = 7;
// Width of a block line and of a ruler.
inline constexpr std::size_t kTextBlockWidth = 80;
inline constexpr std::size_t kRulerWidth = 79;

struct ScreenLine {
  std::int32_t number = 0;        // 1 for the first line of its screen
  std::int32_t displayNumber = 0; // number the list screen shows; written by it
  std::int32_t workWord = 0;      // scratch of the line sorting; 0 otherwise
  std::string text;               // at most kScreenLineTextMax characters
  std::array<std::string, kScreenColumnCount> columns; // at most kScreenColumnTextMax each
  char selected = 0;              // 0 no, 1 yes (2 and 3 during a range selection)
  std::int32_t ownerType = -1;    // event type of the owning screen; -1 not set
  std::int32_t lineNumber = 0;    // position in its screen
  // A report line whose item name is written later: marker 1, the tag that
  // names its item, and the width of the text kept in front of the name.
  std::int32_t nameMarker = 0;
  std::int32_t tag = 0;
  std::int32_t nameWidth = 0;
};

// A text block: lines of at most kTextBlockWidth characters.
using TextBlock = std::vector<std::string>;

// An initialised line.
ScreenLine NewScreenLine();
// Resets a line; displayNumber is kept.
void InitScreenLine(ScreenLine& line);
// Initialises the destination and copies the source into it; the destination
// keeps its own displayNumber.
void CopyScreenLine(const ScreenLine& source, ScreenLine& destination);
// Frees every line of a list.
void FreeScreenLines(CallContext& ctx, std::vector<ScreenLine>& lines);
// A line-for-line copy of every field.
std::vector<ScreenLine> CopyScreenLines(CallContext& ctx, const std::vector<ScreenLine>& lines);

// One fixed-width column of a composed line.
struct ColumnField {
  int width = 0;
  std::string text;
};


// `indent` blanks and the text, cut to kTextBlockWidth.
std::string IndentText(int indent, const std::string& text);
// Length of the longest of the block's first `count` lines.
int CountTextBlockWidth(const TextBlock& block, int count);
// Empties the first `count` lines of the block (grown to `count` lines).
void ClearTextBlock(TextBlock& block, int count);
// (79 - length) / 2 blanks and the text; no blanks for 79 characters or more.
std::string CenterText(const std::string& text);
// 79 '-' characters.
std::string FillRuler();

} // namespace qorv
