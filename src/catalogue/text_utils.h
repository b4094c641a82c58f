// Text, number and date helpers: fitting texts into columns, safe file and
// sampler names, number and size formatting, dates. They hold no state; the
// only preference read is the date format.
//
// Texts are byte strings in the system's single-byte character set; "upper
// case" is the C library's toupper of single bytes. Every helper that fits a
// text to a width returns at most that many characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/call_context.h"
#include "base/endian.h"
#include "base/result_record.h"
#include "platform/time.h"

namespace qorv {

// ---- Width fitting and shortening ----------------------------------------

// Cuts a text longer than `width` to its first width - 3 characters and "..."
// (ellipsis 1) or to its first `width` characters (ellipsis 0); a shorter text
// is copied (pad mode 0), padded on the right (1) or on the left (other) with
// blanks up to the width. The result never exceeds the width: below 3 the
// ellipsis itself is cut. A negative width counts as 0.
// A text argument is given unless it is missing, empty or "-" (the
// placeholder callers pass for "keep the default").
bool IsGivenText(std::string_view text);
bool IsGivenText(const char* text);

std::string FitTextToWidth(CallContext& ctx, std::string_view text, int width, int ellipsis,
                           int padMode);
std::string FitTextToWidthWithPad(CallContext& ctx, std::string_view text, int width, int ellipsis,
                                  int padMode, char pad);
// FitTextToWidth for the screen: widths in cells (base/text_cells.h), so a
// host name's UTF-8 character counts once and is never cut in two.
std::string FitTextToColumns(CallContext& ctx, std::string_view text, int width, int ellipsis, int padMode);
// The text fitted to `width` with blanks on its right (pad mode 1) or on its
// left (pad mode 2).
std::string LeftAligned(CallContext& ctx, std::string_view text, int width);
std::string RightAligned(CallContext& ctx, std::string_view text, int width);

// Cuts the middle out of a text longer than `width`: the head (width -
// fillerCount characters in mode 0, `headLength` otherwise), `fillerCount`
// fillers ('_' for kind 1, '.' otherwise) and the end of the text, exactly
// `width` characters in all. A shorter text is copied. It serves the screen:
// characters are cells (base/text_cells.h).
std::string ShortenTextMiddle(CallContext& ctx, int mode, std::string_view text, int width,
                              int headLength, int fillerCount, int fillerKind);

// Line `lineNumber` (from 1) of the text wrapped at blanks into lines of at
// most `width` characters; a continuation line starts with the blank it was
// broken at, a word longer than the width is cut. Past the last line `out`
// keeps the last line; for an empty text `out` is not touched. *lineCount
// (may be null) receives the number of lines of the whole text.
void GetWordWrappedLine(CallContext& ctx, int lineNumber, int width, std::string_view text,
                        std::string& out, int* lineCount = nullptr);

// Removes `c`: mode 0 the leading run, 1 the trailing run, 2 both, 3 every
// occurrence; any other mode copies.
std::string StripCharacter(CallContext& ctx, std::string_view text, char c, int mode);

// ---- Searching and comparing --------------------------------------------

// First position of the pattern in the text, or -1; upper-cased unless
// caseSensitive is 1. An empty pattern is found at 0.
int FindText(CallContext& ctx, std::string_view text, std::string_view pattern, int caseSensitive);
// 0 when the text ends with the suffix (case-blind), else 1 (also for an empty
// suffix or one longer than the text).
int CompareTextEnd(std::string_view text, std::string_view suffix);
// 0 for a null text; otherwise the number of line feeds plus one.
int CountTextLines(CallContext& ctx, const char* text);
// 1 when the path is empty or has no ':', else 0.
int IsRelativePath(std::string_view path);
// The folder with a trailing backslash; an empty text stays empty.
std::string FolderWithBackslash(std::string folder);
// Recognises the left and right channel names of one sound ("Piano_L" and
// "Piano_R"). Paired: *paired 1 and both bases the common rest; otherwise
// *paired 0 and the bases are the names unchanged.
void MatchStereoPairNames(CallContext& ctx, std::string_view nameA, std::string_view nameB,
                          std::string& baseA, std::string& baseB, int* paired);
// "a" or "an" (upper 1: "A" or "AN") for a word, reading short abbreviations
// as letters ("an HD").
std::string GetIndefiniteArticle(CallContext& ctx, std::string_view word, int upper);

// ---- File names and characters -------------------------------------------

// Length of the extension from the last '.' on, dot included; 0 without a dot.
int GetExtensionLength(std::string_view name);
// The extension with its dot; *length (may be null) its length.
std::string CopyFileExtension(CallContext& ctx, std::string_view name, int* length);
// The name without its extension; *extensionLength (may be null) the length
// of the extension cut off.
std::string CopyNameWithoutExtension(CallContext& ctx, std::string_view name, int* extensionLength);
std::string UpperCaseCopy(std::string_view text);
// The length of a text as the int that widths are counted in.
int TextLength(std::string_view text);
// The first `width` characters of the text (all of a shorter one).
std::string CutText(std::string_view text, std::size_t width);
// One character in upper case (a-z only; every other byte stays).
char UpperCaseChar(char c);
// The text with its first character in upper case.
std::string UpperCaseFirst(std::string text);
// The text with its first character and every one after a blank in upper case.
std::string UpperCaseWords(std::string text);

int IsPrintableAscii(unsigned char c);                             // 32..126
int IsPrintableChar(CallContext& ctx, int allowHigh, unsigned char c); // and 128..254 with allowHigh
int IsValidPathChar(CallContext& ctx, unsigned char c);
int IsValidFileNameChar(CallContext& ctx, unsigned char c);
int IsValidPathText(CallContext& ctx, std::string_view text);
// A path of names the host gave: as IsValidPathText, but bytes from 128 up
// are allowed (they are the host's own name bytes, which no one types).
int IsValidHostPathText(CallContext& ctx, std::string_view text);

// Every character outside 32..126 becomes '_'; then trailing '_' go.
std::string ReplaceNonPrintable(std::string_view text);
std::string MakePrintableText(CallContext& ctx, int allowHigh, int upper, std::string_view text);

// A file name made of the text: blanks trimmed by trim mode (0..3 as
// StripCharacter, 4 none, others 2), refused characters as '_', reserved
// device names ("CON", "COM1", ...) end in '_'.
std::string MakeSafeFileNameEx(CallContext& ctx, int upper, int trimMode, std::string_view text);
std::string MakeSafeFileName(CallContext& ctx, int upper, std::string_view text);        // trim 4
std::string MakeSafeFileNameTrimmed(CallContext& ctx, int upper, std::string_view text); // trim 2

// ---- Numbers and sizes ----------------------------------------------------

// "%d" of the value, '0'-padded in front up to the width.
std::string FormatZeroPaddedNumber(CallContext& ctx, int value, int width);
// A byte count in the largest fitting unit, rounded up ("2 KB", "1023 Bytes").
// With use64 1 the size is high:low, else `size32` (negative counts as 0).
std::string FormatSizeText(CallContext& ctx, int forceKb, int use64, std::uint32_t high,
                           std::uint32_t low, std::int32_t size32);
// Exactly four characters: "9999", "   5", "9 KB", "99KB", "0 MB".
std::string FormatSizeShort(std::uint32_t value);
// A decimal number read from a text: ok 1 when one was found.
struct DecimalNumber {
  int ok = 0;
  int integer = 0;
  int fraction = 0;
};

// Reads "1.05" as integer 1 and fraction 5. Strict mode needs a point that is
// not the last collected character. Values saturate at INT32_MAX. Without a
// result ok is 0 and the numbers are left as given.
void ParseDecimalText(CallContext& ctx, std::string_view text, int strict, DecimalNumber& number);
// Hexadecimal digits only (case-blind); fails with 1155 and leaves *value.
ResultRecord ParseHexText(CallContext& ctx, std::string_view text, std::uint32_t* value);
// Truncates, moving one away from zero only beyond .5 (2.5 -> 2, -2.7 -> -3).
int RoundToNearest(double value);
// Half away from zero at `decimals` places (2.5, 0 -> 3).
double RoundToDecimals(double value, int decimals);
double LogBase(double x, double base);
int PercentToDecibels(CallContext& ctx, int percent); // 0..40
int DecibelsToPercent(CallContext& ctx, int decibels); // 100..1

// ---- Dates ----------------------------------------------------------------

// 1900-01-01 00:00:00.000; the day of the week is kept.
void InitDateTime(CallContext& ctx, plat::SystemTime* time);

// Writes every text of the list to the log unchanged (no line ends added);
// with freeFlag 1 the list is emptied afterwards.
void WriteStringListToLog(CallContext& ctx, StringList& list, int freeFlag);
void FreeStringList(CallContext& ctx, StringList& list);

} // namespace qorv
