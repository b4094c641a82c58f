/*
 * Builds, measures, searches and cleans short texts, mostly by returning new strings. The fitting
 * functions come in two kinds: FitTextToWidthWithPad, its wrappers and the word wrap count bytes,
 * while FitTextToColumns and ShortenTextMiddle count cells through base/text_cells.h. Case-blind
 * work rests on UpperCaseChar, which changes a byte in place of itself, so positions and lengths
 * in an upper-cased copy hold for the original too. The file name functions trim first, then
 * replace refused characters, then drop the underscores this left at the end.
 */
#include "catalogue/text_utils.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>

#include "base/format.h"
#include "base/text_cells.h"
#include "platform/text_file.h"

namespace qorv {

namespace {

// A negative count gives an empty string; cast to size_t unchecked, it would ask for an enormous
// one.
std::string Repeat(char c, int count) { return std::string(static_cast<std::size_t>(std::max(count, 0)), c); }

// Removes trailing '_' characters that lie at or before `lastReplaced`, so a
// name's own trailing '_' stays while those made of refused characters go.
void DropReplacedTrailingUnderscores(std::string& s, long lastReplaced) {
  while (!s.empty() && s.back() == '_' && static_cast<long>(s.size()) - 1 <= lastReplaced) s.pop_back();
}

// Converting a double outside the range of int is undefined in C++, so NaN and both ends are
// settled before the cast. Infinities end at INT_MAX or INT_MIN.
int ClampToInt(double v) {
  if (!(v == v)) return 0; // NaN
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

} // namespace

// ---- Width fitting and shortening ----------------------------------------

std::string FitTextToWidthWithPad(CallContext&, std::string_view text, int width, int ellipsis,
                                  int padMode, char pad) {
  if (width < 0) width = 0;
  const std::size_t w = static_cast<std::size_t>(width);
  if (text.size() > w) {
    const std::string_view tail = ellipsis == 1 ? std::string_view("...") : std::string_view();
    // Room for the dots is taken from the text: "Grand Piano" at width 8 keeps 5 characters and
    // gives "Grand...". At width 2 the head is 0, since the unsigned subtraction would wrap.
    const std::size_t head = w > tail.size() ? w - tail.size() : 0;
    std::string out(text.substr(0, head));
    out.append(tail);
    // Below three columns the ellipsis itself is cut at the field's end.
    if (out.size() > w) out.resize(w);
    return out;
  }
  // From here the text is no longer than the width, so the fill is 0 or more. Pad mode 0 returns
  // before any fill is added, so its result may be shorter than the width.
  const int fill = width - static_cast<int>(text.size());
  if (padMode == 0) return std::string(text);
  if (padMode == 1) return std::string(text) + Repeat(pad, fill);
  return Repeat(pad, fill) + std::string(text);
}

std::string FitTextToWidth(CallContext& ctx, std::string_view text, int width, int ellipsis,
                           int padMode) {
  return FitTextToWidthWithPad(ctx, text, width, ellipsis, padMode, ' ');
}

// Byte length and cell count differ for UTF-8, so cutting and filling both go by CountCells and
// FirstCells; text.size() would leave columns out of line.
std::string FitTextToColumns(CallContext&, std::string_view text, int width, int ellipsis, int padMode) {
  if (width < 0) width = 0;
  const int cells = CountCells(text);
  if (cells > width) {
    const int tail = ellipsis == 1 ? 3 : 0;
    std::string out(FirstCells(text, std::max(width - tail, 0)));
    // Below width 3 no text cell is kept and only as many dots as fit are written: width 2 gives
    // "..".
    if (ellipsis == 1) out.append(std::string(static_cast<std::size_t>(std::min(width, 3)), '.'));
    return out;
  }
  const int fill = width - cells;
  if (padMode == 0) return std::string(text);
  if (padMode == 1) return std::string(text) + Repeat(' ', fill);
  return Repeat(' ', fill) + std::string(text);
}

std::string LeftAligned(CallContext& ctx, std::string_view text, int width) {
  return FitTextToWidth(ctx, text, width, 0, 1);
}

std::string RightAligned(CallContext& ctx, std::string_view text, int width) {
  return FitTextToWidth(ctx, text, width, 0, 2);
}

// Fillers get their room first, then the head, and the tail takes what is left, so the three add
// up to the width for any arguments. "ABCDEFGHIJ" at width 7 with 2 fillers gives "ABC..IJ" for
// mode 1 and head length 3. In mode 0 the head takes all the room beside the fillers, the tail is
// 0 and the result is "ABCDE..".
std::string ShortenTextMiddle(CallContext&, int mode, std::string_view text, int width,
                              int headLength, int fillerCount, int fillerKind) {
  if (width < 0) width = 0;
  if (CountCells(text) <= width) return std::string(text);
  // Head and fillers are kept within the width so the result is exactly it.
  const int fillers = std::clamp(fillerCount, 0, width);
  const int head = std::clamp(mode == 0 ? width - fillers : headLength, 0, width - fillers);
  const int tail = width - head - fillers;
  std::string out(FirstCells(text, head));
  out += Repeat(fillerKind == 1 ? '_' : '.', fillers);
  out.append(LastCells(text, tail));
  return out;
}

// Walks the text from its start on each call, so fetching all lines one by one repeats the earlier
// cuts. Without lineCount it stops at the wanted line; with it the whole text is walked to get the
// count.
void GetWordWrappedLine(CallContext&, int lineNumber, int width, std::string_view text,
                        std::string& out, int* lineCount) {
  // A width below 1 could never consume the text.
  const std::size_t w = static_cast<std::size_t>(std::max(width, 1));
  std::string_view rest = text;
  int produced = 0;
  std::string line;
  bool haveLine = false;
  while (!rest.empty()) {
    std::size_t cut;
    if (rest.size() <= w) {
      cut = rest.size();
    } else {
      // One character more than the width is searched, because a line may fill the width when the
      // blank comes right after it. "one two three" at width 7 finds the blank at 7 and gives "one
      // two", then " three". A blank at 0 is the one the last line was broken at; cutting there
      // would consume nothing and loop forever.
      const std::size_t blank = rest.substr(0, w + 1).rfind(' ');
      // No usable blank: the word is cut at the width, never beyond it.
      cut = (blank == std::string_view::npos || blank == 0) ? w : blank;
    }
    ++produced;
    // Each line up to the wanted one overwrites the last, which is how a line number past the end
    // yields the last line. A line number below 1 stores nothing.
    if (produced <= lineNumber) {
      line.assign(rest.substr(0, cut));
      haveLine = true;
    }
    rest.remove_prefix(cut);
    if (produced >= lineNumber && lineCount == nullptr) break;
  }
  // The result is stored only after the walk, so `text` may be a view into `out` itself.
  if (haveLine) out = line;
  if (lineCount != nullptr) *lineCount = produced;
}

std::string StripCharacter(CallContext&, std::string_view text, char c, int mode) {
  if (mode == 3) {
    std::string out;
    for (char ch : text)
      if (ch != c) out.push_back(ch);
    return out;
  }
  if (mode < 0 || mode > 2) return std::string(text);
  std::size_t first = 0, last = text.size();
  // Both loops stop where first and last meet, so a text made of `c` alone gives an empty string.
  if (mode == 0 || mode == 2)
    while (first < last && text[first] == c) ++first;
  if (mode == 1 || mode == 2)
    while (last > first && text[last - 1] == c) --last;
  return std::string(text.substr(first, last - first));
}

// ---- Searching and comparing --------------------------------------------

int FindText(CallContext&, std::string_view text, std::string_view pattern, int caseSensitive) {
  if (pattern.size() > text.size()) return -1;
  if (caseSensitive == 1) {
    const std::size_t pos = text.find(pattern);
    return pos == std::string_view::npos ? -1 : static_cast<int>(pos);
  }
  // Upper-casing keeps the length, so a position found in the copy is also the position in the
  // caller's text.
  const std::string t = UpperCaseCopy(text), p = UpperCaseCopy(pattern);
  const std::size_t pos = t.find(p);
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

// Like a C comparison, 0 means a match, so the result must not be read as a truth value. The size
// test comes first because the subtraction below would wrap for a longer suffix.
int CompareTextEnd(std::string_view text, std::string_view suffix) {
  if (suffix.empty() || suffix.size() > text.size()) return 1;
  return UpperCaseCopy(text.substr(text.size() - suffix.size())) == UpperCaseCopy(suffix) ? 0 : 1;
}

// The last line counts even when nothing follows its line feed: "" gives 1 and "a\n" gives 2.
int CountTextLines(CallContext&, const char* text) {
  if (text == nullptr) return 0;
  int lines = 1;
  for (const char* p = text; *p != '\0'; ++p)
    if (*p == '\n') ++lines;
  return lines;
}

std::string FolderWithBackslash(std::string folder) {
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  return folder;
}

// Only a ':' is looked for, so a path that starts with a backslash but names no drive also yields
// 1.
int IsRelativePath(std::string_view path) {
  return path.find(':') == std::string_view::npos ? 1 : 0;
}

void MatchStereoPairNames(CallContext& ctx, std::string_view nameA, std::string_view nameB,
                          std::string& baseA, std::string& baseB, int* paired) {
  // Trailing blanks are dropped from copies only; names that do not pair are returned with their
  // blanks.
  const std::string a = StripCharacter(ctx, nameA, ' ', 1);
  const std::string b = StripCharacter(ctx, nameB, ' ', 1);
  struct Tokens {
    const char* left;
    const char* right;
    bool suffix;
  };
  // The first match wins, so longer tokens must stay ahead of those they contain: "Piano_(L)" has
  // to meet "_(l)" before "(l)", or the base would be "Piano_". Both tokens of a pair must have
  // the same length, as `n` is taken from the left one and used for both.
  static constexpr Tokens kTokens[] = {{"_(l)", "_(r)", true}, {"(l)", "(r)", true},
                                       {"_l", "_r", true},     {" l", " r", true},
                                       {"l_", "r_", false},    {"l ", "r ", false}};
  // Tokens of a pair are equally long, so names of different length can't share the same rest.
  // Equal sizes also let the positions computed from x be used on y.
  if (a.size() == b.size()) {
    const std::string ua = UpperCaseCopy(a), ub = UpperCaseCopy(b);
    for (const Tokens& t : kTokens) {
      for (int upper = 0; upper < 2; ++upper) {
        const std::string& x = upper ? ua : a;
        const std::string& y = upper ? ub : b;
        const std::string left = upper ? UpperCaseCopy(t.left) : t.left;
        const std::string right = upper ? UpperCaseCopy(t.right) : t.right;
        const std::size_t n = left.size();
        // At least one character must remain beside the token, so "_L" and "_R" alone do not pair.
        // It also keeps x.size() - n from wrapping.
        if (n >= x.size()) continue;
        // The second round swaps the tokens, so the right channel may come as nameA.
        for (int order = 0; order < 2; ++order) {
          const std::string& tx = order == 0 ? left : right;
          const std::string& ty = order == 0 ? right : left;
          const std::size_t at = t.suffix ? x.size() - n : 0;
          if (x.compare(at, n, tx) != 0 || y.compare(at, n, ty) != 0) continue;
          // The rest starts at 0 when the token is at the end and behind the token when it is in
          // front: "L_Kick" and "R_Kick" match "L_" and "R_" and leave "Kick".
          const std::size_t from = t.suffix ? 0 : n;
          if (x.compare(from, x.size() - n, y, from, y.size() - n) != 0) continue;
          // Each base is cut from its own name, not from the upper-cased copy, so the two may
          // differ in case.
          baseA = a.substr(from, a.size() - n);
          baseB = b.substr(from, b.size() - n);
          if (paired != nullptr) *paired = 1;
          return;
        }
      }
    }
  }
  baseA = std::string(nameA);
  baseB = std::string(nameB);
  if (paired != nullptr) *paired = 0;
}

std::string GetIndefiniteArticle(CallContext&, std::string_view word, int upper) {
  auto isVowel = [](char c) { return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U'; };
  bool an = false;
  if (!word.empty()) {
    const char first = UpperCaseChar(word[0]);
    // A one-letter word gets a consonant as its second letter, so "F" alone is read as a letter
    // name and takes "an".
    const char second = word.size() > 1 ? UpperCaseChar(word[1]) : 'X';
    // These consonants have names that begin with a vowel sound. A vowel or Y after them means the
    // word is spoken as a word: "HD" gives "an", "HIT" gives "a".
    const bool letterName = std::string_view("FHLMNRSX").find(first) != std::string_view::npos;
    // Short abbreviations are read as letters: "an HD", "an SP".
    an = isVowel(first) ||
         (letterName && !isVowel(second) && second != 'Y' && word.size() < 4);
  }
  if (upper == 1) return an ? "AN" : "A";
  return an ? "an" : "a";
}

// ---- File names and characters -------------------------------------------

int GetExtensionLength(std::string_view name) {
  // The last dot decides: "a.tar.gz" gives 3 and "name." gives 1. The result never exceeds the
  // name's length, which the two functions below rely on when they subtract it.
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? 0 : static_cast<int>(name.size() - dot);
}

std::string CopyFileExtension(CallContext&, std::string_view name, int* length) {
  const int n = GetExtensionLength(name);
  if (length != nullptr) *length = n;
  return std::string(name.substr(name.size() - static_cast<std::size_t>(n)));
}

// Cuts at the same place as CopyFileExtension, so the two results joined give the name again.
std::string CopyNameWithoutExtension(CallContext&, std::string_view name, int* extensionLength) {
  const int n = GetExtensionLength(name);
  if (extensionLength != nullptr) *extensionLength = n;
  return std::string(name.substr(0, name.size() - static_cast<std::size_t>(n)));
}

int TextLength(std::string_view text) { return static_cast<int>(text.size()); }

std::string CutText(std::string_view text, std::size_t width) { return std::string(text.substr(0, width)); }

// The program never leaves the C locale, whose upper case is a-z alone: no
// call into the locale for every character of every name compared.
char UpperCaseChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperCaseFirst(std::string text) {
  if (!text.empty()) text[0] = UpperCaseChar(text[0]);
  return text;
}

// Only a blank starts a new word: "hi-hat open" becomes "Hi-hat Open".
std::string UpperCaseWords(std::string text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (i == 0 || text[i - 1] == ' ') text[i] = UpperCaseChar(text[i]);
  return text;
}

std::string UpperCaseCopy(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperCaseChar(c);
  return out;
}

int IsPrintableAscii(unsigned char c) { return c >= 32 && c <= 126 ? 1 : 0; }

// Bytes 127 and 255 are refused even with allowHigh 1.
int IsPrintableChar(CallContext&, int allowHigh, unsigned char c) {
  if (c >= 32 && c <= 126) return 1;
  return allowHigh == 1 && c >= 128 && c <= 254 ? 1 : 0;
}

// ':' and '\\' pass here because a path needs them; IsValidFileNameChar refuses them on top of
// this set. An empty text passes both text checks below, as no character fails.
int IsValidPathChar(CallContext&, unsigned char c) {
  if (c < 32 || c >= 127) return 0;
  return std::string_view("><\"/?*|").find(static_cast<char>(c)) == std::string_view::npos ? 1 : 0;
}

int IsValidFileNameChar(CallContext& ctx, unsigned char c) {
  if (c == ':' || c == '\\') return 0;
  return IsValidPathChar(ctx, c);
}

int IsValidPathText(CallContext& ctx, std::string_view text) {
  for (char c : text)
    if (!IsValidPathChar(ctx, static_cast<unsigned char>(c))) return 0;
  return 1;
}

int IsValidHostPathText(CallContext& ctx, std::string_view text) {
  for (char c : text) {
    // Plain char may be signed, so without the cast a byte from 128 up could be negative and pass
    // for one below 128.
    const auto u = static_cast<unsigned char>(c);
    if (u < 128 && !IsValidPathChar(ctx, u)) return 0;
  }
  return 1;
}

// Unlike MakePrintableText, this drops every trailing '_', including those the text had itself:
// "A_" becomes "A".
std::string ReplaceNonPrintable(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (!IsPrintableAscii(static_cast<unsigned char>(c))) c = '_';
  while (!out.empty() && out.back() == '_') out.pop_back();
  return out;
}

std::string MakePrintableText(CallContext& ctx, int allowHigh, int upper, std::string_view text) {
  std::string out(text);
  // With -1 no position lies at or before it, so a text without refused characters keeps its
  // trailing underscores.
  long lastReplaced = -1;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (!IsPrintableChar(ctx, allowHigh, static_cast<unsigned char>(out[i]))) {
      out[i] = '_';
      lastReplaced = static_cast<long>(i);
    } else if (upper == 1) {
      out[i] = UpperCaseChar(out[i]);
    }
  }
  DropReplacedTrailingUnderscores(out, lastReplaced);
  return out;
}

std::string MakeSafeFileNameEx(CallContext& ctx, int upper, int trimMode, std::string_view text) {
  if (trimMode < 0 || trimMode > 4) trimMode = 2;
  std::string out = trimMode == 4 ? std::string(text) : StripCharacter(ctx, text, ' ', trimMode);
  long lastReplaced = -1;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (!IsValidFileNameChar(ctx, static_cast<unsigned char>(out[i]))) {
      out[i] = '_';
      lastReplaced = static_cast<long>(i);
    } else if (upper == 1) {
      out[i] = UpperCaseChar(out[i]);
    }
  }
  DropReplacedTrailingUnderscores(out, lastReplaced);
  if (!out.empty()) {
    // The device name test needs the finished text, since "CON?" turns into "CON" only after the
    // replacing and dropping. Coming last, it also keeps its own '_' from being dropped. "COM1"
    // becomes "COM_"; the length stays the same.
    const std::string u = UpperCaseCopy(out);
    bool reserved = u == "NUL" || u == "CON" || u == "PRN" || u == "AUX";
    if (u.size() == 4 && (u.compare(0, 3, "COM") == 0 || u.compare(0, 3, "LPT") == 0) &&
        u[3] >= '1' && u[3] <= '9')
      reserved = true;
    if (reserved) out.back() = '_';
  }
  return out;
}

std::string MakeSafeFileName(CallContext& ctx, int upper, std::string_view text) {
  return MakeSafeFileNameEx(ctx, upper, 4, text);
}

std::string MakeSafeFileNameTrimmed(CallContext& ctx, int upper, std::string_view text) {
  return MakeSafeFileNameEx(ctx, upper, 2, text);
}

// ---- Numbers and sizes ----------------------------------------------------

std::string FormatZeroPaddedNumber(CallContext&, int value, int width) {
  std::string s = Format("%d", value);
  // The subtraction runs only when the width is the larger, so it can't wrap. A number wider than
  // the field is kept whole: 123 at width 2 stays "123".
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
  return s;
}

std::string FormatSizeText(CallContext&, int forceKb, int use64, std::uint32_t high,
                           std::uint32_t low, std::int32_t size32) {
  // `high` is widened before the shift, as shifting a 32-bit value by 32 is undefined.
  const std::uint64_t size = use64 == 1 ? (static_cast<std::uint64_t>(high) << 32 | low)
                                        : static_cast<std::uint64_t>(std::max<std::int32_t>(size32, 0));
  // Rounds up to whole units: 1025 bytes give "2 KB". The unit is chosen before rounding, so
  // 1048575 bytes give "1024 KB" rather than "1 MB".
  auto up = [size](int shift) {
    const std::uint64_t unit = std::uint64_t{1} << shift;
    return static_cast<int>(size / unit + (size % unit != 0 ? 1 : 0));
  };
  if (size >= (std::uint64_t{1} << 40)) return Format("%d TB", up(40));
  if (size >= (std::uint64_t{1} << 30)) return Format("%d GB", up(30));
  if (size >= (std::uint64_t{1} << 20)) return Format("%d MB", up(20));
  if (size >= 1024 || forceKb == 1) return Format("%d KB", up(10));
  return Format("%d Bytes", static_cast<int>(size));
}

std::string FormatSizeShort(std::uint32_t value) {
  if (value <= 9999) {
    const int v = static_cast<int>(value);
    if (v < 10) return Format("   %d", v);
    if (v < 100) return Format("  %d", v);
    if (v < 1000) return Format(" %d", v);
    return Format("%d", v);
  }
  int divisions = 0;
  // Two digits and a two-letter unit fill the four characters, so the value is divided until it is
  // at most 99. Each division drops the remainder: 10000 gives "9 KB", while 102400 passes 100 and
  // ends as "0 MB". A 32-bit value needs at most three divisions.
  while (value > 99) {
    value /= 1024;
    ++divisions;
  }
  const char* unit = divisions == 1 ? "KB" : divisions == 2 ? "MB" : "GB";
  const int v = static_cast<int>(value);
  return v < 10 ? Format("%d %s", v, unit) : Format("%d%s", v, unit);
}

// Digits are gathered before and after the first point that follows a digit. In strict mode any
// other character before the point discards the digits so far, so "Disk 2 v1.05" gives 1 and 5;
// otherwise they run together and give 21 and 5. The fraction is read as a whole number, so "1.5"
// and "1.05" both give 5.
void ParseDecimalText(CallContext&, std::string_view text, int strict, DecimalNumber& out) {
  std::string digitsBefore, digitsAfter;
  bool point = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      (point ? digitsAfter : digitsBefore).push_back(c);
    } else if (c == '.' && !point && !digitsBefore.empty()) {
      point = true;
    } else if (strict == 1 && !point) {
      digitsBefore.clear();
    }
  }
  const bool collected = !digitsBefore.empty();
  if (!collected || (strict == 1 && (!point || digitsAfter.empty()))) {
    out.ok = 0;
    return;
  }
  // Long digit runs saturate rather than overflow.
  auto number = [](const std::string& digits) {
    long long v = 0;
    for (char d : digits) {
      v = v * 10 + (d - '0');
      // Testing after each digit keeps v small enough that the next multiplication can't overflow
      // long long.
      if (v > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(v);
  };
  out = {.ok = 1, .integer = number(digitsBefore), .fraction = number(digitsAfter)};
}

// *value is written only after the whole text was accepted. "1F" gives 1 * 16 + 15 = 31, and an
// empty text succeeds with 0.
ResultRecord ParseHexText(CallContext&, std::string_view text, std::uint32_t* value) {
  ResultRecord r = InitResultRecord();
  std::uint32_t v = 0;
  for (char c : UpperCaseCopy(text)) {
    std::uint32_t digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<std::uint32_t>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<std::uint32_t>(c - 'A' + 10);
    } else {
      SetResult(r, 1155, 'E', Format("The input value %s is not hexadecimal", std::string(text).c_str()));
      return r;
    }
    v = v * 16 + digit;
  }
  if (value != nullptr) *value = v;
  return r;
}

int RoundToNearest(double value) {
  const double t = std::trunc(value);
  double r = t;
  if (value - t > 0.5) r = t + 1;
  else if (t - value > 0.5) r = t - 1;
  return ClampToInt(r);
}

double RoundToDecimals(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  // Rounding the magnitude and restoring the sign treats both sides alike: -2.5 at 0 decimals
  // gives -3, where floor on the signed value would give -2.
  const double magnitude = std::floor(std::fabs(value) * scale + 0.5) / scale;
  return value < 0 ? -magnitude : magnitude;
}

double LogBase(double x, double base) { return std::log(x) / std::log(base); }

// Gives the attenuation as a positive number, cut to whole decibels: 50 percent is 6.02 and gives
// 6. Percent 0 counts as 1, since the logarithm of 0 is not finite, and gives 40.
int PercentToDecibels(CallContext&, int percent) {
  const int p = std::clamp(percent, 1, 100);
  // log10(p) - 2 equals log10(p / 100) without the rounding of the quotient.
  return static_cast<int>(-20.0 * (std::log10(static_cast<double>(p)) - 2.0));
}

int DecibelsToPercent(CallContext&, int decibels) {
  const int db = std::clamp(decibels, 0, 40);
  // The small addend keeps a product that lands just below a whole number from being cut to one
  // less. Since both directions truncate, a round trip may shift the value: 99 percent gives 0 dB,
  // which gives 100.
  return static_cast<int>(100.0 * std::pow(10.0, -static_cast<double>(db) / 20.0) + 1e-9);
}

// ---- Dates ----------------------------------------------------------------

void InitDateTime(CallContext&, plat::SystemTime* time) {
  if (time == nullptr) return;
  time->wYear = 1900;
  time->wMonth = 1;
  time->wDay = 1;
  time->wHour = 0;
  time->wMinute = 0;
  time->wSecond = 0;
  time->wMilliseconds = 0;
}


void WriteStringListToLog(CallContext& ctx, StringList& list, int freeFlag) {
  if (ctx.logFile != nullptr) {
    for (const std::string& text : list)
      if (!text.empty()) ctx.logFile->Write(text);
  }
  // The list is emptied on request even when there is no log to write to.
  if (freeFlag == 1) FreeStringList(ctx, list);
}

void FreeStringList(CallContext&, StringList& list) { list.clear(); }


bool IsGivenText(std::string_view text) { return !text.empty() && text != "-"; }

// The null test must come first, as a string_view can't be built from a null pointer.
bool IsGivenText(const char* text) { return text != nullptr && IsGivenText(std::string_view(text)); }

} // namespace qorv
