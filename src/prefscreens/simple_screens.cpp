/*
 * Shows four preference screens with one question each and writes the confirmed choice straight
 * into the shared preferences. The stored value is turned into a line number counted from 1, the
 * plain list runs with that line marked, and the chosen line is turned back into a value. A
 * preference changes only if the status is Done and a line was chosen. The status is read after
 * the list returns, so the pointer must not be null.
 */
#include "prefscreens/simple_screens.h"

#include "prefscreens/preference_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

// Option n stands for value n - 1.
EventObject* ValuePlusOne(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* status,
                          const std::string& title, const std::vector<std::string>& options, int& preference) {
  int chosen = 0;
  EventObject* current = RunPlainPreferenceList(ctx, parent, depth, kSimplePreferenceScreenType, title, options,
                                                preference + 1, &chosen, status);
  if (*status == FlowOutcome::Done && chosen > 0) preference = chosen - 1;
  return current;
}

} // namespace

EventObject* DefineScreenUpdateMode(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* status) {
  return ValuePlusOne(ctx, parent, depth, status, "DEFINE HOW QORV SCREENS SHOULD BE UPDATED AND REFRESHED",
                      {"Always update and refresh the full screen (basic console mode)",
                       "Perform a positional update and refresh only (less flickering)"},
                      Prefs().PositionalScreenUpdate);
}

// Value 0 shows middle C as C4 and value 1 as C3. The order of the options defines these values,
// so swapping the lines would change what a stored preference means.
EventObject* DefineOctaveNotation(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* status) {
  return ValuePlusOne(ctx, parent, depth, status,
                      "SELECT THE CONVENTION FOR DISPLAYING NOTE OCTAVE NUMBERS\n"
                      "SHOULD THE MIDDLE C KEY BE DISPLAYED AS C3 OR AS C4 ?",
                      {"Display Notes using the Scientific Pitch Notation (Middle C = C4)",
                       "Display Notes using the Yamaha/EMU Pitch Notation (Middle C = C3)"},
                      Prefs().NoteOctaveConvention);
}

EventObject* DefinePrefillResponse(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* status) {
  // A yes/no screen: line = 2 - value.
  int& preference = Prefs().PrefillResponse;
  int chosen = 0;
  EventObject* current = RunPlainPreferenceList(
      ctx, parent, depth, kSimplePreferenceScreenType,
      "SHOULD QORV PRE-FILL THE SUGGESTED RESPONSE ON THE BOTTOM LINE OF THE SCREEN\n"
      "WHENEVER THE USER IS REQUESTED TO PROVIDE A VALUE OR NAME ?",
      {"Yes, always pre-fill the suggested value/name in the response area",
       "No,  always leave the response area on the bottom line empty"},
      2 - preference, &chosen, status);
  if (*status == FlowOutcome::Done && chosen > 0) preference = 2 - chosen;
  return current;
}

EventObject* DefineEscapePreference(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* status) {
  int& preference = Prefs().EscapeWithPendingRequests;
  const int marked = preference == 0 ? 1 : preference == 1 ? 2 : 3;
  int chosen = 0;
  EventObject* current = RunPlainPreferenceList(
      ctx, parent, depth, kSimplePreferenceScreenType,
      "IF ESCAPE IS PRESSED WHILE SOME REQUESTS ARE STILL WAITING TO BE PROCESSED",
      {"Don't ask for any confirmation, cancel all remaining requests",
       "Always ask for confirmation to cancel remaining requests",
       "Don't ask for any confirmation, process the next request"},
      marked, &chosen, status, {.failureLevels = 1, .withFields = true, .numbering = 1});
  if (*status == FlowOutcome::Done && chosen > 0) preference = chosen == 1 ? 0 : chosen == 2 ? 1 : 2;
  return current;
}

} // namespace qorv
