/*
 * Cuts a byte string into screen cells and converts between bytes and cells. SequenceAt decides
 * what is a valid multi-byte sequence, and the counting, cutting and splitting functions rest on
 * it, so they agree on where a cell starts. Nothing is rejected: a byte that begins no valid
 * sequence becomes a cell of its own.
 */
#include "base/text_cells.h"

#include <algorithm>

namespace qorv {

namespace {

// Lone bytes map to 0xDC80 to 0xDCFF, for example 0xE9 to 0xDCE9. These are surrogates, which
// SequenceAt refuses, so a decoded character never collides with them.
constexpr char32_t kLoneByteCell = 0xDC00;

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The length and code point of a valid sequence at `at`, or 0.
std::size_t SequenceAt(std::string_view text, std::size_t at, char32_t* codePoint) {
  // Callers make sure that `at` is inside the text.
  const auto b0 = static_cast<unsigned char>(text[at]);
  std::size_t n = 0;
  char32_t cp = 0;
  char32_t least = 0;
  // 0xC0 and 0xC1 could only start overlong forms, and bytes above 0xF4 only code points past
  // 0x10FFFF.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2, cp = b0 & 0x1F, least = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3, cp = b0 & 0x0F, least = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4, cp = b0 & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text counts as lone bytes.
  if (text.size() - at < n) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    const auto b = static_cast<unsigned char>(text[at + i]);
    if (!IsContinuation(b)) return 0;
    cp = cp << 6 | (b & 0x3F);
  }
  // Refuses overlong forms (E0 80 80 decodes to 0, below 0x800) and surrogates (ED A0 80 decodes
  // to 0xD800).
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  if (codePoint != nullptr) *codePoint = cp;
  return n;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

} // namespace

std::size_t CellLength(std::string_view text, std::size_t at) {
  if (at >= text.size()) return 0;
  if (static_cast<unsigned char>(text[at]) < 0x80) return 1;
  const std::size_t n = SequenceAt(text, at, nullptr);
  // Never 0 inside the text, or the loops that step by this length would not end.
  return n != 0 ? n : 1;
}

bool DecodeCell(std::string_view text, std::size_t at, char32_t* codePoint) {
  if (at >= text.size() || static_cast<unsigned char>(text[at]) < 0x80) return false;
  return SequenceAt(text, at, codePoint) != 0;
}

int CountCells(std::string_view text) {
  int cells = 0;
  for (std::size_t at = 0; at < text.size(); at += CellLength(text, at)) ++cells;
  return cells;
}

std::size_t CellsToBytes(std::string_view text, int cells) {
  std::size_t at = 0;
  // A negative or zero count takes no step and gives 0 bytes.
  for (int n = 0; n < cells && at < text.size(); ++n) at += CellLength(text, at);
  return at;
}

std::string_view FirstCells(std::string_view text, int cells) { return text.substr(0, CellsToBytes(text, cells)); }

std::string_view LastCells(std::string_view text, int cells) {
  const int count = CountCells(text);
  // Skips the cells in front: the last 3 of 10 start after 7. Asking for more than there are skips
  // none, and a negative count gives an empty view.
  return text.substr(CellsToBytes(text, std::max(count - std::max(cells, 0), 0)));
}

std::u32string SplitCells(std::string_view text) {
  std::u32string cells;
  cells.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto b = static_cast<unsigned char>(text[at]);
    char32_t cp = 0;
    const std::size_t n = b < 0x80 ? 0 : SequenceAt(text, at, &cp);
    if (n != 0) {
      cells.push_back(cp);
      at += n;
    } else {
      cells.push_back(b < 0x80 ? b : kLoneByteCell + b);
      ++at;
    }
  }
  return cells;
}

std::string JoinCells(std::u32string_view cells) {
  std::string out;
  out.reserve(cells.size());
  for (const char32_t c : cells) {
    // Tested before AppendUtf8, which would write three bytes for such a cell instead of the one
    // it came from.
    if (c >= kLoneByteCell + 0x80 && c <= kLoneByteCell + 0xFF)
      out.push_back(static_cast<char>(c - kLoneByteCell));
    else
      AppendUtf8(out, c);
  }
  return out;
}

} // namespace qorv
