/*
 * Compiles the user's "$" patterns and finds the part of a name that they mark for removal or
 * replacement. FindNamePatternRegion has ValidateNamePattern check and compile the text, then
 * FindNthPatternMatch tries the compiled form on ever different tails of the name, each by way of
 * FindPatternMatch and a Matcher. The markers are offsets into the compiled string, so string,
 * markers and occurrence belong together and must come from the same compilation. Rule numbers set
 * while compiling are the indexes of GetNamePatternMessage, and both must change together.
 */
#include "catalogue/name_patterns.h"

#include <array>
#include <cctype>
#include <vector>

#include "base/format.h"
#include "catalogue/text_utils.h"
#include "catalogue/akai/akai_chars.h"

namespace qorv {
namespace {

using Kind = PatternElementKind;

bool IsMarkerKind(Kind k) { return k == Kind::StartMark || k == Kind::EndMark; }

// One element of a pattern with its place, for the readings that walk it.
struct Placed {
  PatternElement element;
  std::size_t offset = 0;
};

// The elements of a pattern no longer than the longest one allowed, held in
// place: the preferences check compiles over a hundred patterns at every
// read, and a list taken from the heap for each cost more than its reading.
class PlacedList {
public:
  // Does not test for room: the caller must ask full() first, as ReadAll does.
  void push_back(const Placed& p) { items_[count_++] = p; }
  std::size_t size() const { return count_; }
  bool full() const { return count_ == items_.size(); }
  const Placed& operator[](std::size_t i) const { return items_[i]; }
  const Placed* begin() const { return items_.data(); }
  const Placed* end() const { return items_.data() + count_; }

private:
  // No element is shorter than one character.
  std::array<Placed, kNamePatternMaxLength> items_{};
  std::size_t count_ = 0;
};

// Called only on patterns of allowed length (and what is left of them).
PlacedList ReadAll(std::string_view pattern) {
  // Cuts the pattern into elements, broken ones included, and leaves judging them to Compile. The
  // loop ends because an element read inside the pattern is at least one character long, so pos
  // moves on each time.
  PlacedList out;
  std::size_t pos = 0;
  while (pos < pattern.size() && !out.full()) {
    const PatternElement e = ReadPatternElement(pattern, pos);
    out.push_back({e, pos});
    pos += static_cast<std::size_t>(e.length);
  }
  return out;
}

// The outcome of the rules: the index of the first rule broken (1 valid) and,
// for a valid pattern, its compiled form.
struct Compilation {
  int index = 1;
  std::string compiled;
  int startMarker = kMarkerNone;
  int endMarker = kMarkerNone;
  int occurrence = 1;
};

// Reads the pattern three times and stops at the first broken rule, so the order of the checks
// decides which message the user sees. The first reading notes the single-use instructions, the
// second looks at what follows a marker, and the third checks the pattern with the noted
// instructions taken out. After that the markers are settled and the stars made greedy.
Compilation Compile(int direction, std::string_view pattern) {
  Compilation c;
  const bool leading = direction == kPatternDirectionLeading;
  // Must precede ReadAll, whose list holds kNamePatternMaxLength elements and would silently leave
  // out the rest of a longer pattern.
  if (pattern.empty() || pattern.size() > static_cast<std::size_t>(kNamePatternMaxLength)) {
    c.index = 21;
    return c;
  }
  // First reading: every element known, each special one at most once.
  const PlacedList elements = ReadAll(pattern);
  // Offsets in the original pattern, -1 for absent. The later loops recognise the noted
  // instructions by comparing places, so these must not be changed to offsets in the stripped
  // text.
  long occAt = -1, startAt = -1, endAt = -1, hashAt = -1;
  int lengthBeforeEnd = 0, previousLength = 0, occurrence = 1;
  bool seenBegin = false, seenFinish = false;
  for (const Placed& p : elements) {
    const long at = static_cast<long>(p.offset);
    switch (p.element.kind) {
    case Kind::Invalid: c.index = 2; return c;
    case Kind::Occurrence:
      if (occAt >= 0) { c.index = 3; return c; }
      occAt = at;
      occurrence = p.element.occurrence;
      break;
    case Kind::StartMark:
      if (startAt >= 0) { c.index = 4; return c; }
      startAt = at;
      break;
    case Kind::EndMark:
      if (endAt >= 0) { c.index = 5; return c; }
      endAt = at;
      // Keeps the length of the element just before "$<", 1 in "ab$<" and 2 in "$N$<", so that the
      // marker can first be set on the start of that element.
      lengthBeforeEnd = previousLength;
      break;
    case Kind::NameEdge:
      if (hashAt >= 0) { c.index = 6; return c; }
      hashAt = at;
      break;
    case Kind::Begin:
      if (seenBegin) { c.index = 18; return c; }
      seenBegin = true;
      break;
    case Kind::Finish:
      if (seenFinish) { c.index = 19; return c; }
      seenFinish = true;
      break;
    default: break;
    }
    previousLength = p.element.length;
  }
  // Combinations.
  if (hashAt >= 0) {
    // For a leading pattern "$#" sets the start marker, for a trailing one the end marker; it
    // therefore clashes with "$>" in the first case and with "$<" in the second, where two
    // instructions would set one marker.
    if (leading && startAt >= 0) { c.index = 15; return c; }
    if (!leading && endAt >= 0) { c.index = 16; return c; }
  } else if (startAt >= 0 && endAt >= 0 && endAt < startAt) {
    c.index = 7;
    return c;
  } else if ((seenBegin || seenFinish) && occAt >= 0) {
    c.index = 20;
    return c;
  }
  // Second reading, without the occurrence and "$#": nothing repeats right
  // after a marker.
  Kind previous = Kind::End;
  for (const Placed& p : elements) {
    const long at = static_cast<long>(p.offset);
    // The skipped elements do not update previous, so "$>$L$*" is refused just like "$>$*".
    if (at == occAt || at == hashAt) continue;
    if (IsMarkerKind(previous) && p.element.kind == Kind::Star) { c.index = 11; return c; }
    if (IsMarkerKind(previous) && p.element.kind == Kind::Not) { c.index = 13; return c; }
    previous = p.element.kind;
  }
  // Strip the four noted instructions, placing the markers.
  std::string stripped;
  int startMarker = kMarkerNone, endMarker = kMarkerNone;
  for (const Placed& p : elements) {
    const long at = static_cast<long>(p.offset);
    if (at == occAt) continue;
    if (at == startAt) {
      // The marker is the place of the element that will be appended next: in "ab$>cd" the
      // stripped text is "ab" at this point, and the marker becomes 2.
      startMarker = static_cast<int>(stripped.size());
      continue;
    }
    if (at == endAt) {
      // In "ab$<c" the stripped text is "ab", so this gives 2 - 1 = 1, the place of "b"; the step
      // after the third reading moves it past that element to 2.
      endMarker = static_cast<int>(stripped.size()) - lengthBeforeEnd;
      continue;
    }
    if (at == hashAt) {
      (leading ? startMarker : endMarker) = kMarkerNameEdge;
      continue;
    }
    stripped.append(pattern.substr(p.offset, static_cast<std::size_t>(p.element.length)));
  }
  // Third reading, on the stripped pattern.
  const PlacedList core = ReadAll(stripped);
  previous = Kind::End;
  PatternElement previousElement;
  for (std::size_t i = 0; i < core.size(); ++i) {
    const PatternElement& e = core[i].element;
    // "$*" and "$!" act on the single element before them, so that one must be an atom. In "a$*$*"
    // the second star follows a star and breaks rule 10.
    const bool afterAtom = previous != Kind::End && IsPatternAtom(previousElement) == 1;
    if (e.kind == Kind::Invalid) { c.index = 14; return c; }
    if (e.kind == Kind::Not && !afterAtom) { c.index = 12; return c; }
    if (e.kind == Kind::Star && !afterAtom) { c.index = 10; return c; }
    // The place is judged in the stripped text, so a marker may stand before "$B", as in "$>$Bab",
    // and an occurrence or marker may stand after "$E" as far as this rule goes.
    if (e.kind == Kind::Begin && i != 0) { c.index = 8; return c; }
    if (e.kind == Kind::Finish && i + 1 != core.size()) { c.index = 9; return c; }
    previous = e.kind;
    previousElement = e;
  }
  // The end marker moves past the element it stands on.
  if (endMarker == -1) {
    endMarker = 0;
  } else if (endMarker >= 0) {
    const PatternElement at = ReadPatternElement(stripped, static_cast<std::size_t>(endMarker));
    endMarker += at.kind == Kind::End ? 0 : at.length;
  }
  // Greedy stars: x$* at the end, or before an atom that has a star of its
  // own, takes every x it can: x$*x$|.
  std::string compiled;
  int startShift = 0, endShift = 0;
  for (std::size_t i = 0; i < core.size(); ++i) {
    const Placed& p = core[i];
    compiled.append(stripped.substr(p.offset, static_cast<std::size_t>(p.element.length)));
    // The third reading already refuses a star at the very front; the test on i keeps core[i - 1]
    // below within the list.
    if (p.element.kind != Kind::Star || i == 0) continue;
    const bool last = i + 1 == core.size();
    const bool beforeStarredAtom =
        i + 2 < core.size() && IsPatternAtom(core[i + 1].element) == 1 && core[i + 2].element.kind == Kind::Star;
    if (!last && !beforeStarredAtom) continue;
    const Placed& atom = core[i - 1];
    // The matcher lets a star take as little as it can, so "a$*" alone would be content with
    // nothing. The added "a$|" demands that no further "a" follows: "a$*" becomes "a$*a$|" and on
    // "aab" takes both letters.
    const std::string inserted =
        std::string(stripped.substr(atom.offset, static_cast<std::size_t>(atom.element.length))) + "$|";
    const int place = static_cast<int>(p.offset) + p.element.length;
    // Markers behind the insertion move by its length. One standing exactly at the insertion stays
    // in front of the added text, which does no harm to the noted position because "$|" takes no
    // character.
    if (startMarker >= 0 && startMarker > place) startShift += static_cast<int>(inserted.size());
    if (endMarker >= 0 && endMarker > place) endShift += static_cast<int>(inserted.size());
    compiled += inserted;
  }
  if (startMarker >= 0) startMarker += startShift;
  if (endMarker >= 0) endMarker += endShift;
  c.compiled = compiled;
  c.startMarker = startMarker;
  c.endMarker = endMarker;
  // A pattern without "$1..9", "$F" or "$L" asks for the first match; 0 stands for the last one.
  c.occurrence = occAt >= 0 ? occurrence : 1;
  return c;
}

// The matcher of one compiled pattern on one name. A place of the pattern
// and a position of the name that failed once fail again, whatever path led
// there: they are remembered, so that stars never search the same ground
// twice.
class Matcher {
public:
  // Keeps views of both texts, so they must outlive the matcher. The failure table has one row and
  // one column more than the lengths, because both the place and the position may stand at the
  // very end. Without markers both stay at kMarkerNone.
  Matcher(std::string_view compiled, std::string_view name, const int* markers)
      : compiled_(compiled), name_(name), failed_((compiled.size() + 1) * (name.size() + 1), 0) {
    if (markers != nullptr) {
      markers_[0] = markers[0];
      markers_[1] = markers[1];
    }
  }

  // Clears the notes of the previous start but keeps the failure table: whether the rest of the
  // pattern fits from a position does not depend on where the match began, so later starts profit
  // from earlier ones.
  bool Run(std::size_t place, std::size_t pos) {
    notes_[0] = notes_[1] = -1;
    if (place > 0) Note(0, pos); // markers before a skipped "$B"
    return Match(place, pos);
  }

  long end() const { return end_; }
  const long* notes() const { return notes_; }

private:
  // One marker per step, the start marker first.
  void Note(std::size_t place, std::size_t pos) {
    if (static_cast<long>(place) == markers_[0]) notes_[0] = static_cast<long>(pos);
    else if (static_cast<long>(place) == markers_[1]) notes_[1] = static_cast<long>(pos);
  }

  bool Succeed(std::size_t pos) {
    end_ = static_cast<long>(pos);
    return true;
  }

  bool Fail(std::size_t place, std::size_t pos) {
    // The table is one flat list, row by place and column by position: with a name of 4
    // characters, place 2 and position 3 give 2 * 5 + 3 = 13.
    failed_[place * (name_.size() + 1) + pos] = 1;
    return false;
  }

  // Matches the pattern from place on against the name from pos on by recursion. A known failure
  // returns before anything is noted, and a marker passed more than once keeps its latest
  // position, so a star that tries longer takes overwrites the notes of its shorter ones.
  bool Match(std::size_t place, std::size_t pos) {
    if (failed_[place * (name_.size() + 1) + pos] != 0) return false;
    Note(place, pos);
    if (place >= compiled_.size()) return Succeed(pos);
    const PatternElement e = ReadPatternElement(compiled_, place);
    const std::size_t afterElement = place + static_cast<std::size_t>(e.length);
    const bool more = pos < name_.size();
    // "$E" takes no character and holds only at the end of the name.
    if (e.kind == Kind::Finish) return more ? Fail(place, pos) : (Match(afterElement, pos) || Fail(place, pos));
    if (IsPatternAtom(e) == 0) return Fail(place, pos);
    // Looks one element ahead, because a star or a negation stands behind the atom it changes; the
    // atom cannot be judged alone.
    const PatternElement next = ReadPatternElement(compiled_, afterElement);
    if (next.kind == Kind::Star) {
      if (static_cast<long>(afterElement) == markers_[0]) notes_[0] = static_cast<long>(pos) + 1;
      else if (static_cast<long>(afterElement) == markers_[1]) notes_[1] = static_cast<long>(pos);
      const std::size_t rest = afterElement + static_cast<std::size_t>(next.length);
      // Tries the rest of the pattern first with no character taken, then with one more each time,
      // as long as the atom matches. For "a$*b" on "aab" the rest "b" is tried at positions 0, 1
      // and 2 and fits at 2.
      for (std::size_t q = pos;; ++q) {
        if (Match(rest, q)) return true;
        if (q >= name_.size() || MatchPatternCharacter(e, name_[q]) == 0) return Fail(place, pos);
      }
    }
    if (next.kind == Kind::Not || next.kind == Kind::NotAhead) {
      if (!more) return next.kind == Kind::NotAhead ? Succeed(pos) : Fail(place, pos);
      if (MatchPatternCharacter(e, name_[pos]) == 1) return Fail(place, pos);
      const std::size_t after = afterElement + static_cast<std::size_t>(next.length);
      // "$!" takes the character that differs from the atom, while "$|" just looks at it and
      // leaves it for what follows.
      return Match(after, next.kind == Kind::Not ? pos + 1 : pos) || Fail(place, pos);
    }
    if (!more || MatchPatternCharacter(e, name_[pos]) == 0) return Fail(place, pos);
    return Match(afterElement, pos + 1) || Fail(place, pos);
  }

  std::string_view compiled_;
  std::string_view name_;
  long markers_[2] = {kMarkerNone, kMarkerNone};
  long notes_[2] = {-1, -1};
  long end_ = -1;
  std::vector<char> failed_;
};

void SetNotFound(NamePatternHit& hit) { hit = NamePatternHit{}; }

// Looking at place 0 is enough, since rule 8 lets "$B" stand nowhere else in a compiled pattern.
bool BeginsWithAnchor(std::string_view compiled) {
  return ReadPatternElement(compiled, 0).kind == Kind::Begin;
}

} // namespace

// An atom stands for exactly one character of the name. The other kinds alter an atom, place a
// marker, bind the match to an edge or choose among matches, and so cannot carry a star or a
// negation.
int IsPatternAtom(const PatternElement& e) {
  switch (e.kind) {
  case Kind::Literal: case Kind::Dollar: case Kind::AnyChar: case Kind::Letter: case Kind::Digit:
  case Kind::Special:
    return 1;
  default:
    return 0;
  }
}

// A position at or past the end gives the element with its default values, so callers may look
// ahead without a test of their own.
PatternElement ParsePatternLiteral(std::string_view pattern, std::size_t pos) {
  PatternElement e;
  if (pos >= pattern.size()) return e;
  e.kind = Kind::Literal;
  e.length = 1;
  e.character = pattern[pos];
  return e;
}

PatternElement ParsePatternInstruction(std::string_view pattern, std::size_t pos) {
  PatternElement e;
  if (pos >= pattern.size()) return e;
  // Invalid is preset, so an unknown letter such as "$Q" or a "$0" keeps it without a case of its
  // own. The length is set as well, which lets a reader step over the broken element.
  e.kind = Kind::Invalid;
  e.length = 1;
  if (pos + 1 >= pattern.size()) return e; // a '$' standing last
  e.length = 2;
  // Instructions may be written in either case, so "$n" equals "$N". The cast to unsigned char is
  // needed because toupper is undefined for negative values, which a plain char above 127 can
  // have.
  const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(pattern[pos + 1])));
  switch (c) {
  case '$': e.kind = Kind::Dollar; e.character = '$'; break;
  case 'C': e.kind = Kind::AnyChar; break;
  case 'A': e.kind = Kind::Letter; break;
  case 'N': e.kind = Kind::Digit; break;
  case 'S': e.kind = Kind::Special; break;
  case '*': e.kind = Kind::Star; break;
  case '!': e.kind = Kind::Not; break;
  case '|': e.kind = Kind::NotAhead; break;
  case '>': e.kind = Kind::StartMark; break;
  case '<': e.kind = Kind::EndMark; break;
  case '#': e.kind = Kind::NameEdge; break;
  case 'B': e.kind = Kind::Begin; break;
  case 'E': e.kind = Kind::Finish; break;
  case 'F': e.kind = Kind::Occurrence; e.occurrence = 1; break;
  // Occurrence 0 means the last match, which FindNthPatternMatch can settle only when the search
  // has run dry.
  case 'L': e.kind = Kind::Occurrence; e.occurrence = 0; break;
  default:
    if (c >= '1' && c <= '9') {
      e.kind = Kind::Occurrence;
      e.occurrence = c - '0';
    }
    break;
  }
  return e;
}

PatternElement ReadPatternElement(std::string_view pattern, std::size_t pos) {
  if (pos < pattern.size() && pattern[pos] == '$') return ParsePatternInstruction(pattern, pos);
  return ParsePatternLiteral(pattern, pos);
}

int MatchPatternCharacter(const PatternElement& atom, char c) {
  // Letters and digits are the plain ASCII ranges, independent of the locale. A blank, a
  // punctuation mark and an accented character above 127 therefore all count as special. Literals
  // are compared with their case.
  const unsigned char u = static_cast<unsigned char>(c);
  const bool letter = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
  const bool digit = u >= '0' && u <= '9';
  switch (atom.kind) {
  case Kind::Literal: case Kind::Dollar: return c == atom.character ? 1 : 0;
  case Kind::AnyChar: return 1;
  case Kind::Letter: return letter ? 1 : 0;
  case Kind::Digit: return digit ? 1 : 0;
  case Kind::Special: return !letter && !digit ? 1 : 0;
  default: return 0;
  }
}

std::string GetNamePatternMessage(int direction, int index) {
  const bool leading = direction != kPatternDirectionTrailing;
  switch (index) {
  case 1: return Format("The %s pattern is valid", leading ? "leading" : "trailing");
  case 2: case 14: case 17: return "The pattern contains an invalid parameter or instruction";
  case 3: return "The occurence instruction ($1-->0, $F, $L) can be defined only once";
  case 4: return "The $> start marker can be defined only once";
  case 5: return "The $< end marker can be defined only once";
  case 6:
    return leading ? "The $# (start at start of name) marker can be defined only once"
                   : "The $# (end at end of name) marker can be defined only once";
  case 7: return "The $> start marker must preceed the $< end marker";
  case 8: return "The $B (match start of name) instruction must preceed the other ones";
  case 9: return "The $E (match end of name) instruction must succeed the other ones";
  case 10: case 11: return "The $* parameter must be preceeded by a literal, $$, $C, $N, $A or $S";
  case 12: case 13: return "The $! parameter must be preceeded by a literal, $$, $C, $N, $A or $S";
  case 15: return "The start markers $> and $# can't be combined";
  case 16: return "The end markers $< and $# can't be combined";
  case 18: return "The $B (match start of name) instruction can be defined only once";
  case 19: return "The $E (match end of name) instruction can be defined only once";
  case 20: return "The $B or $E instructions can't be combined with $1..9, $L or $F instructions";
  case 21:
    return Format("The pattern must consist of at least 1 character and at most %d characters",
                  kNamePatternMaxLength);
  default: return "";
  }
}

// Returns 1 for a valid pattern and 0 for a broken one, whose compiled form is then not written. A
// null pattern or unknown direction also returns 1, with message index 0 and no compiled form, so
// a caller that goes on to match must test these two itself, as FindNamePatternRegion does.
int ValidateNamePattern(CallContext&, int direction, const char* pattern, CompiledNamePattern& checked) {
  if (pattern == nullptr || (direction != kPatternDirectionLeading && direction != kPatternDirectionTrailing)) {
    checked.messageIndex = 0;
    checked.messageText.clear();
    return 1;
  }
  const Compilation c = Compile(direction, pattern);
  checked.messageIndex = c.index;
  checked.messageText = GetNamePatternMessage(direction, c.index);
  if (c.index != 1) return 0;
  checked.compiled = c.compiled;
  checked.markers = {c.startMarker, c.endMarker};
  checked.occurrence = c.occurrence;
  return 1;
}

// Gives the match with the leftmost start. The positions returned count from the beginning of the
// name passed in, which may be a tail of the real one, and the end lies one past the last matched
// character.
PatternMatch FindPatternMatch(CallContext&, std::string_view compiled, std::string_view name, const int* markers) {
  Matcher matcher(compiled, name, markers);
  long found = -1;
  if (BeginsWithAnchor(compiled)) {
    // "$B" is two characters long, so matching starts at place 2 and at position 0 alone.
    if (matcher.Run(2, 0)) found = 0;
  } else {
    // The start may equal the length of the name, so a pattern that can match nothing, such as
    // "a$*", also succeeds on an empty name.
    for (std::size_t s = 0; s <= name.size() && found < 0; ++s)
      if (matcher.Run(0, s)) found = static_cast<long>(s);
  }
  if (found < 0) return {};
  return {.found = 1,
          .start = static_cast<int>(found),
          .end = static_cast<int>(matcher.end()),
          .markerPositions = {static_cast<int>(matcher.notes()[0]), static_cast<int>(matcher.notes()[1])}};
}

// Walks the name from the left, or for a trailing pattern from its last character leftwards,
// matching the tail from each search position and counting the distinct regions met. Matches and
// regions in hit are offsets in the whole name with both ends included.
int FindNthPatternMatch(CallContext& ctx, int direction, std::string_view compiled, std::string_view name,
                        const int* markers, int occurrence, NamePatternHit& hit) {
  const bool trailing = direction == kPatternDirectionTrailing;
  const int n = static_cast<int>(name.size());
  const int startMarker = markers != nullptr ? markers[0] : kMarkerNone;
  const int endMarker = markers != nullptr ? markers[1] : kMarkerNone;
  // "$B" holds the match to the start of the whole name, from either side.
  const bool anchored = BeginsWithAnchor(compiled);
  int searchPos = trailing ? n - 1 : 0;
  int counted = 0;
  int lastMatch[2] = {-1, -1}, lastRegion[2] = {-1, -1};
  bool success = false;
  // The second half of the test lets a leading search run once on an empty name; a trailing search
  // starts there at -1 and finds nothing.
  while (searchPos >= 0 && (searchPos < n || (searchPos == 0 && !trailing))) {
    PatternMatch m;
    if (!anchored || searchPos == 0)
      m = FindPatternMatch(ctx, compiled, name.substr(static_cast<std::size_t>(searchPos)), markers);
    const bool found = m.found == 1;
    const int s = m.start, e = m.end;
    const std::array<int, 2>& notes = m.markerPositions;
    if (!found) {
      // For the last occurrence, a failed search after at least one hit is the sign of success:
      // lastMatch and lastRegion still hold the latest one.
      if (occurrence == 0 && counted >= 1) {
        success = true;
        break;
      }
      // A tail that is too short may simply not yet contain the match, so a trailing search goes
      // on leftwards. For a leading search a failure is final, since later tails are parts of this
      // one.
      if (trailing && searchPos > 0) {
        --searchPos;
        continue;
      }
      break;
    }
    // The region, relative to the search position except where it touches
    // the edge of the name; a marker the matcher did not pass gives -1.
    int rs = s, re = e - 1;
    bool rsAbsolute = false, reAbsolute = false, rsMarked = false, reMarked = false;
    bool rsUnset = false, reUnset = false;
    if (startMarker == kMarkerNameEdge) {
      rs = 0;
      rsAbsolute = rsMarked = true;
    } else if (startMarker != kMarkerNone) {
      rs = notes[0];
      rsMarked = true;
      rsUnset = rs < 0;
    }
    if (endMarker == kMarkerNameEdge) {
      re = n - 1;
      reAbsolute = reMarked = true;
    } else if (endMarker != kMarkerNone) {
      reUnset = notes[1] < 0;
      re = reUnset ? -1 : notes[1] - 1;
      reMarked = true;
    }
    // A region whose end lies before its start shrinks to one place. An empty match at 3 has rs =
    // 3 and re = 2 and becomes 3..3; the start gives way only when the end alone was marked. The
    // absolute flag is copied with the value, otherwise the shift below would be applied wrongly.
    if (!rsUnset && !reUnset && re < rs) {
      if (reMarked && !rsMarked) {
        rs = re;
        rsAbsolute = reAbsolute;
      } else {
        re = rs;
        reAbsolute = rsAbsolute;
      }
    }
    const int matchStart = s + searchPos;
    const int matchLast = e - 1 + searchPos;
    if (!rsAbsolute && !rsUnset) rs += searchPos;
    if (!reAbsolute && !reUnset) re += searchPos;
    // Neighbouring search positions can find the same region again, which must count once. With a
    // trailing "ab" on "abxab", positions 3, 2 and 1 all give region 3..4 and count as the first;
    // position 0 gives 0..1 and counts as the second.
    if (counted == 0 || rs != lastRegion[0] || re != lastRegion[1]) ++counted;
    lastMatch[0] = matchStart;
    lastMatch[1] = matchLast;
    lastRegion[0] = rs;
    lastRegion[1] = re;
    if (occurrence >= 1 && counted == occurrence) {
      success = true;
      break;
    }
    // A leading search continues one character after the start of the match, not after its end, so
    // overlapping matches count: "aa" occurs twice in "aaa".
    searchPos = trailing ? searchPos - 1 : matchStart + 1;
    if (searchPos < 0 || searchPos >= n) break;
  }
  // Covers the last occurrence when the walk ended by reaching the edge of the name instead of by
  // a failed search.
  if (!success && occurrence == 0 && counted >= 1) success = true;
  if (!success) {
    SetNotFound(hit);
    return 0;
  }
  hit = {.match = {lastMatch[0], lastMatch[1]}, .region = {lastRegion[0], lastRegion[1]}, .count = counted};
  return 1;
}

// Returns 1 when a region was found, 0 when there is none or the pattern is null, and 2 for an
// unknown direction or a broken pattern. The hit is reset first, so it holds no old values on any
// of these ways out. The pattern is compiled anew at each call.
int FindNamePatternRegion(CallContext& ctx, int direction, const char* pattern, std::string_view name,
                          NamePatternHit& hit) {
  SetNotFound(hit);
  if (pattern == nullptr) return 0;
  if (direction != kPatternDirectionLeading && direction != kPatternDirectionTrailing) return 2;
  CompiledNamePattern checked;
  if (ValidateNamePattern(ctx, direction, pattern, checked) == 0) return 2;
  return FindNthPatternMatch(ctx, direction, checked.compiled, name, checked.markers.data(), checked.occurrence, hit);
}

// Supplies the help table cell by cell. The two counts are filled even for a cell outside the
// table, so a caller can ask for the size first; each pointer may be null. The result numbers the
// cells row by row, row 3 and column 1 giving 7, and is -1 outside the table, where both texts are
// emptied.
int BuildPatternLegend(CallContext&, int direction, int row, int column, std::string* code,
                       std::string* description, int* rowCount, int* entryCount) {
  if (rowCount != nullptr) *rowCount = 8;
  if (entryCount != nullptr) *entryCount = 16;
  const bool leading = direction != kPatternDirectionTrailing;
  const char* order = leading ? "(L->R)" : "(R->L)";
  std::string c, d;
  if (row >= 0 && row <= 7 && (column == 0 || column == 1)) {
    if (column == 0) {
      static constexpr const char* kLeft[8][2] = {{"any", "literal"},
                                                  {"$C", "any character"},
                                                  {"$A", "any alphabet character (aA->zZ)"},
                                                  {"$N", "any numeric character  (0->9)"},
                                                  {"$S", "any special character"},
                                                  {"$*", "<x>$*:0 or more occurences of <x>"},
                                                  {"$!", "<x>$!:any character except <x>"},
                                                  {"$$", "dollar character ($)"}};
      c = kLeft[row][0];
      d = kLeft[row][1];
    } else {
      switch (row) {
      case 0: c = "$>"; d = "start remove/replace here"; break;
      case 1: c = "$<"; d = "end remove/replace here"; break;
      case 2: c = "$#"; d = Format("remove/replace %s of name", leading ? "from start" : "till end"); break;
      case 3: c = "$B"; d = "pattern must match start of name"; break;
      case 4: c = "$E"; d = "pattern must match end of name"; break;
      case 5: c = "$F"; d = Format("use first pattern match  %s", order); break;
      case 6: c = "$L"; d = Format("use last pattern match   %s", order); break;
      default: c = "$1..9"; d = Format("use pattern match #1...9 %s", order); break;
      }
    }
    if (code != nullptr) *code = c;
    if (description != nullptr) *description = d;
    return row * 2 + column;
  }
  if (code != nullptr) code->clear();
  if (description != nullptr) description->clear();
  return -1;
}

// An empty text is valid.
int IsValidNameReplacement(CallContext&, std::string_view text) {
  if (text.size() > static_cast<std::size_t>(kNameReplacementMaxLength)) return 0;
  for (char c : text)
    if (IsPrintableAscii(static_cast<unsigned char>(c)) == 0) return 0;
  return 1;
}

// A character whose code comes out as kAkaiSpaceCode is taken as having no counterpart, so the
// blank itself, which may share that code, has to be accepted by name.
int IsAkaiNameCharacter(char c) { return c == ' ' || AsciiToAkaiChar(c) != kAkaiSpaceCode ? 1 : 0; }

} // namespace qorv
