#include "screen/screen_lines.h"

#include <algorithm>

#include "screen/column_line.h"
#include "screen/event_object.h"

namespace qorv {

namespace {

std::string CutTo(const std::string& text, std::size_t max) {
  return text.size() > max ? text.substr(0, max) : text;
}

} // namespace

ScreenLine NewScreenLine() { return ScreenLine{}; }

void InitScreenLine(ScreenLine& line) {
  const std::int32_t display = line.displayNumber;
  line = ScreenLine{};
  line.displayNumber = display;
}

void CopyScreenLine(const ScreenLine& source, ScreenLine& destination) {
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

void SetScreenLine(EventObject& object, int n, const std::string& text) {
  if (n < 1) return;
  // Lines after n - 1 go; a missing line n - 1 is left as an empty line so the
  // numbering stays dense.
  const auto keep = static_cast<std::size_t>(n - 1);
  object.lines.resize(keep);
  for (std::size_t i = 0; i < keep; ++i) {
    if (object.lines[i].number == 0) {
      object.lines[i].number = static_cast<std::int32_t>(i + 1);
      object.lines[i].lineNumber = static_cast<std::int32_t>(i + 1);
      object.lines[i].ownerType = object.type;
    }
  }
  ScreenLine line;
  line.number = n;
  line.text = CutTo(text, kScreenLineTextMax);
  line.ownerType = object.type;
  line.lineNumber = n;
  object.lines.push_back(std::move(line));
  object.lineCount = n;
}

void SetScreenLineColumns(EventObject& object, int n, const std::array<ColumnField, 6>& fields,
                          const std::string* column0) {
  SetScreenLine(object, n, ComposeColumns(fields, 0));
  if (column0 != nullptr && n >= 1 && static_cast<std::size_t>(n) == object.lines.size())
    object.lines.back().columns[0] = CutTo(*column0, kScreenColumnTextMax);
}

void SetScreenLineFields(EventObject& object, int n, const std::array<ColumnField, 6>& fields) {
  SetScreenLineColumns(object, n, fields, nullptr);
}

ScreenLine* GetScreenLine(EventObject& object, int n) {
  if (n < 1 || static_cast<std::size_t>(n) > object.lines.size()) return nullptr;
  return &object.lines[static_cast<std::size_t>(n - 1)];
}

const ScreenLine* GetScreenLine(const EventObject& object, int n) {
  if (n < 1 || static_cast<std::size_t>(n) > object.lines.size()) return nullptr;
  return &object.lines[static_cast<std::size_t>(n - 1)];
}

std::string IndentText(int indent, const std::string& text) {
  const auto blanks = static_cast<std::size_t>(std::clamp(indent, 0, static_cast<int>(kTextBlockWidth)));
  return CutTo(std::string(blanks, ' ') + text, kTextBlockWidth);
}

int CountTextBlockWidth(const TextBlock& block, int count) {
  std::size_t widest = 0;
  const std::size_t n = std::min(block.size(), static_cast<std::size_t>(std::max(count, 0)));
  for (std::size_t i = 0; i < n; ++i) widest = std::max(widest, block[i].size());
  return static_cast<int>(widest);
}

void ClearTextBlock(TextBlock& block, int count) {
  const auto n = static_cast<std::size_t>(std::max(count, 0));
  if (block.size() < n) block.resize(n);
  for (std::size_t i = 0; i < n; ++i) block[i].clear();
}

std::string CenterText(const std::string& text) {
  const std::size_t blanks = text.size() >= kRulerWidth ? 0 : (kRulerWidth - text.size()) / 2;
  return CutTo(std::string(blanks, ' ') + text, kTextBlockWidth);
}

std::string FillRuler() { return std::string(kRulerWidth, '-'); }

} // namespace qorv
