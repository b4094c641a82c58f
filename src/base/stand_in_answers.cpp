#include "base/stand_in_answers.h"

#include <deque>

#include "base/format.h"

namespace qorv {

namespace {

struct StandInNote {
  std::uint64_t number;
  bool shown; // false: an answer of the named function; true: a shown answer's text
  std::string text;
};

// Only the latest answers are asked about: a caller asks right after its
// one call.
constexpr std::size_t kKeptStandInNotes = 64;

struct StandInNotes {
  std::uint64_t last = 0;
  std::deque<StandInNote> kept;
  void Add(bool shown, std::string text) {
    kept.push_back(StandInNote{++last, shown, std::move(text)});
    if (kept.size() > kKeptStandInNotes) kept.pop_front();
  }
};

StandInNotes& TheStandInNotes() {
  static StandInNotes notes;
  return notes;
}

} // namespace

std::uint64_t StandInMark() { return TheStandInNotes().last; }

void NoteStandInAnswer(const char* function) {
  TheStandInNotes().Add(false, function != nullptr ? function : "This function");
}

void NoteStandInAnswerShown(const std::string& text) { TheStandInNotes().Add(true, text); }

bool StandInAnsweredSince(std::uint64_t mark, const std::string& function, bool* shown) {
  const std::string answer = Format("%s is not available yet.", function.c_str());
  bool answered = false;
  bool seen = false;
  for (const StandInNote& n : TheStandInNotes().kept) {
    if (n.number <= mark) continue;
    if (!n.shown && n.text == function) answered = true;
    if (n.shown && n.text == answer) seen = true;
  }
  if (shown != nullptr) *shown = seen;
  return answered;
}

void ResetStandInAnswersForTest() { TheStandInNotes() = StandInNotes{}; }

} // namespace qorv
