/*
 * Builds a line by cutting and padding each column in turn and appending it to the result.
 * ComposeColumns is a thin wrapper that drops the length.
 */
#include "screen/column_line.h"

#include <algorithm>
#include <utility>

#include "base/text_cells.h"

namespace qorv {

// With underscoreFill 1, two columns of width 5 holding "ab" and "cd" give "ab__ cd___": the first
// stops at 4 cells and gets a blank, the last fills all 5.
void ComposeColumnLine(const std::array<ColumnField, 6>& columns, int underscoreFill, int* outLength,
                       std::string* outLine) {
  int last = -1;
  for (int n = 0; n < 6; ++n)
    if (columns[static_cast<std::size_t>(n)].width != 0) last = n;
  std::string line;
  for (int n = 0; n < 6; ++n) {
    const ColumnField& column = columns[static_cast<std::size_t>(n)];
    const auto width = static_cast<std::size_t>(std::max(column.width, 0));
    if (width == 0) continue;
    // Widths are cells: a host name's UTF-8 character takes one.
    std::string text(FirstCells(column.text, static_cast<int>(width)));
    // Padding is worked out from cells, not bytes, or a column with multi-byte characters would
    // come out too narrow.
    const auto cells = static_cast<std::size_t>(CountCells(text));
    std::size_t filled = cells;
    if (underscoreFill == 1) {
      const std::size_t wanted = n == last ? width : width - 1;
      if (filled < wanted) {
        text.append(wanted - filled, '_');
        filled = wanted;
      }
    }
    if (filled < width) text.append(width - filled, ' ');
    line += text;
  }
  // A length in bytes, which exceeds the sum of the widths when the text has multi-byte
  // characters.
  if (outLength != nullptr) *outLength = static_cast<int>(line.size());
  if (outLine != nullptr) *outLine = std::move(line);
}

std::string ComposeColumns(const std::array<ColumnField, 6>& columns, int underscoreFill) {
  std::string line;
  ComposeColumnLine(columns, underscoreFill, nullptr, &line);
  return line;
}

} // namespace qorv
