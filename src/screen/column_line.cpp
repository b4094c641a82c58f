#include "screen/column_line.h"

#include <algorithm>
#include <utility>

namespace qorv {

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
    std::string text = column.text;
    if (underscoreFill == 1) {
      const std::size_t filled = n == last ? width : width - 1;
      if (text.size() < filled) text.resize(filled, '_');
    }
    text.resize(width, ' ');
    line += text;
  }
  if (outLength != nullptr) *outLength = static_cast<int>(line.size());
  if (outLine != nullptr) *outLine = std::move(line);
}

std::string ComposeColumns(const std::array<ColumnField, 6>& columns, int underscoreFill) {
  std::string line;
  ComposeColumnLine(columns, underscoreFill, nullptr, &line);
  return line;
}

} // namespace qorv
