// One line of up to six fixed-width columns: list lines, legend rows and
// report lines are composed with it.
#pragma once

#include <array>
#include <string>

#include "screen/screen_lines.h"

namespace qorv {

// Every column of width > 0 takes exactly its width (text cut, or padded with
// blanks); width 0 leaves the column out. With underscoreFill 1 each text is
// first filled with '_' to one less than its width (the last used column to
// its full width), so underscored columns stay one blank apart.
// The line and its length go to the outputs; either may be null.
void ComposeColumnLine(const std::array<ColumnField, 6>& columns, int underscoreFill, int* outLength,
                       std::string* outLine);

// The same line as a value.
std::string ComposeColumns(const std::array<ColumnField, 6>& columns, int underscoreFill);

} // namespace qorv
