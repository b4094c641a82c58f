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
std::string ComposeColumns(const std::array<ColumnField, 6>& columns, int underscoreFill);

// The same with the widths and texts as separate arguments; outLength and
// outLine may be null.
void ComposeColumnLine(int width0, const std::string& text0, int width1, const std::string& text1, int width2,
                       const std::string& text2, int width3, const std::string& text3, int width4,
                       const std::string& text4, int width5, const std::string& text5, int underscoreFill,
                       int* outLength, std::string* outLine);

} // namespace qorv
