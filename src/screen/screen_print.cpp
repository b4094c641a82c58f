/*
 * Prints titles, ruled texts, centred blocks and prompts, and asks a three-way question built from
 * them. Output goes through a line sink, which either stores lines in a screen object or writes
 * straight to the console, so one layout serves both modes. A titled display prints the title
 * first and uses its height to size and place the text block below. The question repeats until a
 * valid key arrives and leaves the answer in the screen's key field.
 */
#include "screen/screen_print.h"

#include <algorithm>
#include <cctype>

#include "base/format.h"
#include "catalogue/text_utils.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "settings/preferences.h"
#include "screen/console_writer.h"
#include "screen/event_object.h"
#include "screen/screen_header.h"
#include "screen/temporary_screen.h"

namespace qorv {
namespace {

// Where a printing function puts its lines: the screen's next lines in
// positional mode, the console otherwise.
class LineSink {
public:
  // Mode and next line number are read once, here; the sink then counts on by itself. Two sinks
  // writing to one screen by turns would therefore hand out the same numbers.
  explicit LineSink(EventObject* screen)
      : screen_(screen), positional_(IsPositionalMode(screen) == 1), next_(NextScreenLineNumber(screen)) {}

  void Blank() {
    if (positional_)
      SetScreenLine(*screen_, next_++, " ");
    else
      plat::ConsolePrintf("\n");
  }
  // lineEnd false leaves the cursor behind a printed line.
  void Line(const std::string& text, bool lineEnd = true) {
    if (positional_)
      SetScreenLine(*screen_, next_++, text);
    else if (lineEnd)
      plat::ConsolePrintf("%s\n", text.c_str());
    else
      plat::ConsolePrintf("%s", text.c_str());
  }

private:
  EventObject* screen_;
  bool positional_;
  int next_;
};

std::string Blanks(int n) { return std::string(static_cast<std::size_t>(std::max(n, 0)), ' '); }

// The pieces of a text between its line feeds, an empty last piece included.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> pieces(1);
  for (char c : text) {
    if (c == '\n')
      pieces.emplace_back();
    else
      pieces.back().push_back(c);
  }
  return pieces;
}

std::string MakeRuler(const char* title) {
  if (title == nullptr || *title == '\0') return FillRuler();
  // The cut to 73 keeps 76 - size from wrapping and leaves at least three dashes on each side: a
  // 4-character title gets 72 before it and 3 after.
  const std::string cut = CutText(title, 73);
  std::string ruler = std::string(76 - cut.size(), '-') + cut;
  ruler.resize(kRulerWidth, '-');
  return ruler;
}

constexpr char kBlockCell = static_cast<char>(219);

} // namespace

int NextScreenLineNumber(const EventObject* screen) {
  if (screen == nullptr) return 1;
  const auto& lines = screen->lines;
  if (lines.empty()) return 1;
  // A single unnumbered, empty line counts as a screen without lines, so writing starts at 1.
  if (lines.size() == 1 && lines.front().number == 0 && lines.front().text.empty()) return 1;
  return screen->lineCount + 1;
}

void PrintBlankLines(int from, int to, EventObject* screen) {
  LineSink sink(screen);
  for (int i = from; i < to; ++i) sink.Blank();
}

void PrintTextRows(const TextBlock& rows, int count, EventObject* screen) {
  LineSink sink(screen);
  const int n = std::min(count, static_cast<int>(rows.size()));
  for (int i = 0; i < n; ++i) sink.Line(rows[static_cast<std::size_t>(i)]);
}

void PrintTextBlock(const TextBlock& rows, int count, int align, int compact, int verticalCentre,
                    int usedLines, int topGap, EventObject* screen) {
  // The first empty row ends the text, even if filled rows follow.
  int n = 0;
  while (n < count && n < static_cast<int>(rows.size()) && !rows[static_cast<std::size_t>(n)].empty()) ++n;
  // Rows are spread over every other line while that fits: with count 20, ten rows fill 20 lines,
  // but eleven are printed close together.
  const bool spaced = !(n > count / 2 || compact == 1);
  const int mayUse = spaced ? count : count - 1;
  const int textLines = spaced ? 2 * n : n;
  const int gap = textLines < mayUse && topGap != 0 ? 1 : 0;
  int run = 0;
  if (verticalCentre != 0) {
    // The centring counts a 25-line screen whatever the preferred height.
    run = std::max((25 - usedLines - 3 - 1 - textLines - gap) / 2, 0);
    // Mode 1 allows at most three blank lines above the text, the gap included. Three spaced rows
    // with 2 used lines and a gap give (25 - 2 - 3 - 1 - 6 - 1) / 2 = 6, which becomes 2.
    if (verticalCentre == 1 && run + gap >= 3) run = 3 - gap;
  }
  const int indent = (kScreenTextWidth - CountTextBlockWidth(rows, count)) / 2;

  int taken = 0;
  {
    LineSink sink(screen);
    for (int i = 0; i < run + gap; ++i, ++taken) sink.Blank();
    for (int i = 0; i < n; ++i) {
      const std::string& row = rows[static_cast<std::size_t>(i)];
      sink.Line(align == 'C' ? CenterText(row) : Blanks(indent) + row);
      ++taken;
      if (spaced) {
        sink.Blank();
        ++taken;
      }
    }
  }
  // Fills up to count lines, so that what is printed next starts at the same height however short
  // the text is.
  PrintBlankLines(taken, count, screen);
}

// The align argument is 'C', 'L' or else a number of blanks, so 67 and 76 act as the letters. With
// 'L' a 4-character text gives a label of 8 + 4 + 2 = 14 characters, and the value is cut to the
// rest of the line.
std::string PrintLabelledLine(const std::string& text, const char* value, int align, int print,
                              EventObject* screen, int* labelLength, int* lineLength) {
  std::string aligned;
  if (align == 'C')
    aligned = CenterText(text);
  else if (align == 'L')
    aligned = Blanks(8) + text;
  else
    aligned = Blanks(align) + text;
  std::string label = aligned + ": ";
  const std::string line =
      label + CutText(value != nullptr ? value : "",
                      static_cast<std::size_t>(std::max(kScreenTextWidth - static_cast<int>(label.size()), 0)));
  if (labelLength != nullptr) *labelLength = static_cast<int>(label.size());
  if (lineLength != nullptr) *lineLength = static_cast<int>(line.size());
  // No line end, so that on the console the cursor stays right behind the prompt.
  if (print == 1) LineSink(screen).Line(line, false);
  return line;
}

void PrintPromptLine(const std::string& text, int align, EventObject* screen) {
  PrintLabelledLine(text, nullptr, align, 1, screen, nullptr, nullptr);
}

void PrintRuledTextWithFooter(const char* text, const char* title, const char* footer, EventObject* screen) {
  LineSink sink(screen);
  sink.Line(MakeRuler(title));
  if (text != nullptr) {
    for (const std::string& piece : SplitLines(text)) sink.Line(CenterText(piece));
  } else {
    sink.Blank();
  }
  sink.Line(footer != nullptr ? CutText(footer, kScreenTextWidth) : FillRuler());
}

void PrintRuledText(const char* text, const char* title, EventObject* screen) {
  PrintRuledTextWithFooter(text, title, nullptr, screen);
}

int PrintCenteredText(const char* text, EventObject* screen) {
  LineSink sink(screen);
  int lines = 0;
  if (text != nullptr) {
    for (const std::string& piece : SplitLines(text)) {
      sink.Line(CenterText(piece));
      ++lines;
    }
  } else {
    sink.Blank();
    ++lines;
  }
  sink.Line(FillRuler());
  // The ruler counts too: a text of two pieces returns 3, which PrintTitledLines uses as the
  // title's height.
  return lines + 1;
}

void PrintBarLine(EventObject* screen) { LineSink(screen).Line("           |||||", false); }

std::string FormatLevelBar(CallContext&, int full, int width, int mode) {
  if (width < 1) return "";
  const int n = width - 1;
  std::string bar;
  if (full != 0) {
    bar.assign(static_cast<std::size_t>(n), kBlockCell);
  } else {
    // For width 10 there are 9 cells and k is 6, so a bar that is not full shows 3 blocks; mode 1
    // puts them at the right, next to the closing '|'.
    const int k = (2 * n) / 3;
    if (mode == 1)
      bar = std::string(static_cast<std::size_t>(k), ' ') + std::string(static_cast<std::size_t>(n - k), kBlockCell);
    else
      bar = std::string(static_cast<std::size_t>(n - k), kBlockCell) + std::string(static_cast<std::size_t>(k), ' ');
  }
  return bar + '|';
}

int PrintTitledLines(const char* title, const EventObject* object, int align, int compact, int verticalCentre,
                     EventObject* screen) {
  TextBlock block;
  ClearTextBlock(block, Prefs().ScreenLineCount);
  ClearConsole(0);
  const int used = PrintCenteredText(title, screen);
  if (object != nullptr)
    for (std::size_t i = 0; i < object->lines.size() && i < block.size(); ++i)
      block[i] = object->lines[i].text.substr(0, kTextBlockWidth);
  PrintTextBlock(block, CountFreeScreenLines(used), align, compact, verticalCentre, used, 1, screen);
  return used;
}

void AskEnterYesEscape(CallContext& ctx, EventObject& screen, const std::string& question,
                       const char* enterLabel, const char* yLabel, const char* escLabel) {
  const std::string legend = Format("[ENTER]: %s          [Y]: %s           [ESC]: %s ",
                                    enterLabel != nullptr ? enterLabel : "Continue",
                                    yLabel != nullptr ? yLabel : "Confirm", escLabel != nullptr ? escLabel : "Cancel");
  for (;;) {
    // A new temporary screen for each pass, so a key that is no answer brings the whole question
    // up again.
    int depth = 1;
    TemporaryScreen temporary(ctx, &depth);
    EventObject* prompt = temporary.get();
    PrintTitledLines(question.c_str(), &screen, 'C', 1, 1, prompt);
    PrintRuledText(legend.c_str(), nullptr, prompt);
    PrintPromptLine("Choose [ENTER], [Y]es or [ESC]ape", 'C', prompt);
    FlushScreen(ctx, 0, prompt);

    int key = plat::ReadKeyByte();
    // An extended key is one answer of two bytes: its code is no letter.
    if (key == plat::kKeyPrefixFunction || key == plat::kKeyPrefixExtended) {
      // The second byte must be read now; left waiting, a code of 89 would pass for 'Y' in the
      // next round.
      plat::ReadKeyByte();
      key = -1;
    }
    char answer = 0;
    // The stored letters are not the keys pressed: ENTER gives 'D', ESC gives 'Z' and Y gives 'N'.
    if (key == 13)
      answer = 'D';
    else if (key == 27)
      answer = 'Z';
    else if (key >= 0 && std::toupper(key) == 'Y')
      answer = 'N';
    if (answer != 0) screen.key = answer;
    if (answer != 0) return;
  }
}

} // namespace qorv
