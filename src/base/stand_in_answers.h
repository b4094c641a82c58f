// What the stand-ins answered. A caller that cannot tell from a returned
// screen whether the function it called exists asks here: every answer of
// NotAvailableYet is noted under its function's name, and the result screen
// notes every such answer it showed.
#pragma once

#include <cstdint>
#include <string>

namespace qorv {

// A point in the run's answers; later answers count after it.
std::uint64_t StandInMark();

// Notes that the stand-in of `function` answered. NotAvailableYet calls it;
// a stand-in that answers without a result (a tagged no-op: nothing asked,
// nothing shown) calls it itself.
void NoteStandInAnswer(const char* function);

// Notes that an answer "<function> is not available yet." was shown.
void NoteStandInAnswerShown(const std::string& text);

// Whether the stand-in of `function` answered after the mark; *shown (may be
// null) tells whether its answer was shown after the mark as well.
bool StandInAnsweredSince(std::uint64_t mark, const std::string& function, bool* shown);

// Forgets every answer, as at the start of the process.
void ResetStandInAnswersForTest();

} // namespace qorv
