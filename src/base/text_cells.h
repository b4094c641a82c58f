// Texts as the screen shows them: a valid UTF-8 sequence of two to four bytes
// (a host name's character) takes one cell, any other byte one cell of its
// own (the console's code-page glyph). Columns are counted in cells; ASCII
// texts have one cell per byte.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qorv {

// The bytes of the cell that starts at `at` (0 at or past the end).
std::size_t CellLength(std::string_view text, std::size_t at);
// The code point of a UTF-8 sequence at `at`, or false for a lone byte (and
// at or past the end).
bool DecodeCell(std::string_view text, std::size_t at, char32_t* codePoint);
// The number of cells of the text.
int CountCells(std::string_view text);
// The bytes of the first `cells` cells (the whole text when it has fewer).
std::size_t CellsToBytes(std::string_view text, int cells);
// The first `cells` cells, and the last.
std::string_view FirstCells(std::string_view text, int cells);
std::string_view LastCells(std::string_view text, int cells);

// One cell per element, and back: a code point for a UTF-8 sequence, the
// byte itself below 0x80, and 0xDC00 plus the byte for a lone byte above it,
// so that the bytes come back unchanged.
std::u32string SplitCells(std::string_view text);
std::string JoinCells(std::u32string_view cells);

} // namespace qorv
