// The file-name pattern language: a pattern of literals and dollar
// instructions selects a region of a source name that the name generator
// removes or replaces. A leading pattern counts its matches from the start
// of the name, a trailing pattern from its end.
//
// Elements: a literal (any character but '$', case counts), "$$" a literal
// '$', "$C" any character, "$A" a letter, "$N" a digit, "$S" neither,
// atom"$*" zero or more of the atom, atom"$!" one character that is not the
// atom, "$>" / "$<" start and end of the region, "$#" the region runs from
// the start (leading) or to the end (trailing) of the name, "$B" / "$E" the
// match must touch the start / end of the name, "$1".."$9", "$F", "$L" which
// match is used. The letter after '$' may be of either case. The compiled
// form adds atom"$|": the next character is not the atom, or the name ended;
// nothing is consumed.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/call_context.h"

namespace qorv {

inline constexpr int kPatternDirectionLeading = 0;
inline constexpr int kPatternDirectionTrailing = 1;

// Longest pattern a user may write, and the width of its stored field.
inline constexpr int kNamePatternMaxLength = 40;
inline constexpr int kNamePatternFieldSize = 41;
// Longest replacement text, and the width of its stored field.
inline constexpr int kNameReplacementMaxLength = 12;
inline constexpr int kNameReplacementFieldSize = 13;
// Longest compiled pattern.
inline constexpr int kCompiledPatternMaxLength = 81;

// Region markers of a compiled pattern: an offset into it, or one of these.
inline constexpr int kMarkerNone = -2;
inline constexpr int kMarkerNameEdge = -3; // "$#"

// Kinds of pattern elements.
enum class PatternElementKind {
  End,        // no element: the end of the pattern
  Literal,    // a character other than '$'
  Dollar,     // "$$"
  AnyChar,    // "$C"
  Letter,     // "$A"
  Digit,      // "$N"
  Special,    // "$S"
  Star,       // "$*"
  Not,        // "$!"
  NotAhead,   // "$|"
  StartMark,  // "$>"
  EndMark,    // "$<"
  NameEdge,   // "$#"
  Begin,      // "$B"
  Finish,     // "$E"
  Occurrence, // "$1".."$9", "$F", "$L"
  Invalid,    // '$' followed by anything else, or standing last
};

struct PatternElement {
  PatternElementKind kind = PatternElementKind::End;
  int length = 0;     // characters the element takes in the pattern
  char character = 0; // the literal's character
  int occurrence = 0; // 1..9, 1 for "$F", 0 for "$L"
};

// 1 for a literal, "$$", "$C", "$A", "$N" and "$S".
int IsPatternAtom(const PatternElement& element);

// The literal at pos (a character other than '$'); the end element past the
// text.
PatternElement ParsePatternLiteral(std::string_view pattern, std::size_t pos);
// The dollar instruction at pos (pattern[pos] is '$').
PatternElement ParsePatternInstruction(std::string_view pattern, std::size_t pos);
// Whichever of the two stands at pos.
PatternElement ReadPatternElement(std::string_view pattern, std::size_t pos);

// Whether a name character matches an atom.
int MatchPatternCharacter(const PatternElement& atom, char c);

// A name pattern checked and compiled: the compiled form, its markers
// (start, end) and occurrence, and the message index (the first rule
// broken, 1 for a valid pattern) with its text.
struct CompiledNamePattern {
  std::string compiled;
  std::array<int, 2> markers{kMarkerNone, kMarkerNone};
  int occurrence = 1;
  int messageIndex = 0;
  std::string messageText;
};

// Validates and compiles a pattern. direction 0 leading, 1 trailing. The
// message index and its text are set always; compiled, markers and
// occurrence only for a valid pattern. Without a pattern, or for another
// direction, the answer is 1 with message index 0, an empty text and the
// rest left as given.
int ValidateNamePattern(CallContext& ctx, int direction, const char* pattern, CompiledNamePattern& checked);

// The text of a validation message; index 0 and unknown indexes are empty.
std::string GetNamePatternMessage(int direction, int index);

// One match of a compiled pattern: found 1 when there is one, start its
// first position, end the position just after it, markerPositions the name
// positions at which the matcher passed the markers; -1 when not found or
// not passed.
struct PatternMatch {
  int found = 0;
  int start = -1;
  int end = -1;
  std::array<int, 2> markerPositions{-1, -1};
};

// The leftmost match of a compiled pattern in the name.
PatternMatch FindPatternMatch(CallContext& ctx, std::string_view compiled, std::string_view name,
                              const int* markers);

// A match of a name pattern and its region, pairs of inclusive name
// positions (an empty match ends one before it starts), with the number of
// distinct regions counted; all -1 when nothing was found.
struct NamePatternHit {
  std::array<int, 2> match{-1, -1};
  std::array<int, 2> region{-1, -1};
  int count = -1;
};

// The match that the occurrence (0 last, 1..9) asks for, counted from the
// start (leading) or the end (trailing) of the name, and its region. Sets
// the whole hit; returns 1 when found.
int FindNthPatternMatch(CallContext& ctx, int direction, std::string_view compiled, std::string_view name,
                        const int* markers, int occurrence, NamePatternHit& hit);

// Validates, compiles and searches: 1 found, 0 not found, 2 invalid pattern
// (the hit not found). Sets the whole hit.
int FindNamePatternRegion(CallContext& ctx, int direction, const char* pattern, std::string_view name,
                          NamePatternHit& hit);

// The legend of the language, 8 rows of 2 columns. Returns the entry index
// (row * 2 + column) with its code and description, or -1 with empty texts
// for any other place. rowCount 8 and entryCount 16. Any out may be null.
int BuildPatternLegend(CallContext& ctx, int direction, int row, int column, std::string* code,
                       std::string* description, int* rowCount, int* entryCount);

// The four stored name pattern texts per sampler type.
inline constexpr int kNamePatternLeading = 0;
inline constexpr int kNamePatternTrailing = 1;
inline constexpr int kNameReplacementLeading = 2;
inline constexpr int kNameReplacementTrailing = 3;

// 1 when the text has at most 12 characters, each of 32..126.
int IsValidNameReplacement(CallContext& ctx, std::string_view text);

// 1 for a blank or a character of the Akai character set.
int IsAkaiNameCharacter(char c);

} // namespace qorv
