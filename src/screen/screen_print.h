// Printing the texts of prompts, confirmations, result and wait screens:
// centred lines, ruled blocks, text blocks laid out in a fixed number of
// lines, labelled prompt lines and bars. In positional mode every line
// becomes the next line of the screen (written later with FlushScreen);
// otherwise it is printed to the console at once.
#pragma once

#include <string>

#include "base/call_context.h"
#include "screen/screen_lines.h"

namespace qorv {

struct EventObject;

// Usable columns of a screen.
inline constexpr int kScreenTextWidth = 79;

// The number under which the next line is added: 1 without a screen or for
// a fresh screen (no lines, or only an empty placeholder line numbered 0),
// else the line count + 1.
int NextScreenLineNumber(const EventObject* screen);

// Adds to - from blank lines (none when that is not positive).
void PrintBlankLines(int from, int to, EventObject* screen);

// Adds the first `count` rows of the block as they are.
void PrintTextRows(const TextBlock& rows, int count, EventObject* screen);

// Lays the rows before the first empty row out in exactly `count` lines:
// spaced by blank lines when they take at most half of them and `compact` is
// not 1; a top gap of one line when there is room and `topGap` is not 0;
// with verticalCentre the block is centred on a 25-line screen under
// `usedLines` (at most 3 lines in front with verticalCentre 1). `align` 'C'
// centres each row, 'L' indents all rows alike to centre the block.
void PrintTextBlock(const TextBlock& rows, int count, int align, int compact, int verticalCentre,
                    int usedLines, int topGap, EventObject* screen);

// Composes "<aligned text>: <value>": align 'C' centres the text, 'L' puts 8
// blanks in front, any other code that many blanks. The value (null for
// none) is cut to the rest of the 79 columns. With print 1 the line is added
// (printed without a line end). Returns the line; labelLength and lineLength
// (may be null) receive the lengths of the label with ": " and of the line.
std::string PrintLabelledLine(const std::string& text, const char* value, int align, int print,
                              EventObject* screen, int* labelLength, int* lineLength);
void PrintPromptLine(const std::string& text, int align, EventObject* screen);

// A ruler (with the title, when given, ending at column 75), the text's
// lines centred (one blank line without a text), and the footer cut to 79
// columns or a closing ruler. Null for a missing text, title or footer.
void PrintRuledTextWithFooter(const char* text, const char* title, const char* footer, EventObject* screen);
void PrintRuledText(const char* text, const char* title, EventObject* screen);

// Every line of the text centred, then a ruler; without a text one blank
// line and the ruler. Returns the number of lines added.
int PrintCenteredText(const char* text, EventObject* screen);

// The body of a prompt screen: clears the console, adds the centred title and
// lays the lines of the object (may be null), each cut to kTextBlockWidth,
// out below it as PrintTextBlock does with a top gap. Returns the lines the
// title took.
int PrintTitledLines(const char* title, const EventObject* object, int align, int compact, int verticalCentre,
                     EventObject* screen);

// The bar line of the progress drawing (printed without a line end).
void PrintBarLine(EventObject* screen);

// A bar of `width` characters: width - 1 cells, then '|'. Full: all cells
// the block character 219; otherwise a third filled, mode 1 the last third,
// any other mode the first.
std::string FormatLevelBar(CallContext& ctx, int full, int width, int mode);

// Asks the question with the screen's lines under it until Enter ('D'), Y
// ('N') or ESC ('Z') is pressed, and stores that in the screen's key. Null
// labels take "Continue", "Confirm" and "Cancel".
void AskEnterYesEscape(CallContext& ctx, EventObject& screen, const std::string& question,
                       const char* enterLabel, const char* yLabel, const char* escLabel);

} // namespace qorv
