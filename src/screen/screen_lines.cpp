/*
 * Resets and copies screen lines and lays out plain text for a fixed-width screen. Resetting a
 * line or copying onto one preserves the display number already there, and the indenting and
 * centring helpers cut their result to the block width.
 */
#include "screen/screen_lines.h"

#include <algorithm>

#include "catalogue/text_utils.h"

namespace qorv {

ScreenLine NewScreenLine() { return ScreenLine{}; }

void InitScreenLine(ScreenLine& line) {
  const std::int32_t display = line.displayNumber;
  line = ScreenLine{};
  line.displayNumber = display;
}

void CopyScreenLine(const ScreenLine& source, ScreenLine& destination) {
  // Saved first, because the whole-record assignment below overwrites it.
  const std::int32_t display = destination.displayNumber;
  destination = source;
  destination.displayNumber = display;
}

void FreeScreenLines(CallContext& ctx, std::vector<ScreenLine>& lines) {
  (void)ctx;
  lines.clear();
}

std::vector<ScreenLine> CopyScreenLines(CallContext& ctx, const std::vector<ScreenLine>& lines) {
  (void)ctx;
  return lines;
}

std::string IndentText(int indent, const std::string& text) {
  // Clamped before the cast, where a negative indent would turn into a huge count.
  const auto blanks = static_cast<std::size_t>(std::clamp(indent, 0, static_cast<int>(kTextBlockWidth)));
  return CutText(std::string(blanks, ' ') + text, kTextBlockWidth);
}

int CountTextBlockWidth(const TextBlock& block, int count) {
  std::size_t widest = 0;
  const std::size_t n = std::min(block.size(), static_cast<std::size_t>(std::max(count, 0)));
  for (std::size_t i = 0; i < n; ++i) widest = std::max(widest, block[i].size());
  return static_cast<int>(widest);
}

void ClearTextBlock(TextBlock& block, int count) {
  const auto n = static_cast<std::size_t>(std::max(count, 0));
  // Only grows the block; lines after the first count keep their text.
  if (block.size() < n) block.resize(n);
  for (std::size_t i = 0; i < n; ++i) block[i].clear();
}

std::string CenterText(const std::string& text) {
  // The length test comes first because the unsigned subtraction would wrap. A 20-character text
  // gets (79 - 20) / 2 = 29 blanks.
  const std::size_t blanks = text.size() >= kRulerWidth ? 0 : (kRulerWidth - text.size()) / 2;
  return CutText(std::string(blanks, ' ') + text, kTextBlockWidth);
}

std::string FillRuler() { return std::string(kRulerWidth, '-'); }

} // namespace qorv
