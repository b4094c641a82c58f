/*
 * Lets the user choose between keeping and resetting one preference group, asks for a
 * confirmation, resets the group and reports it. The sentences are put together from a small set
 * of words per group, so that singular and plural groups share the same formats. Declining the
 * confirmation leads back to the list; keeping the values, ESC, a failure or a finished reset ends
 * the loop.
 */
#include "prefscreens/reset_preferences.h"

#include <string>

#include "base/format.h"
#include "catalogue/text_utils.h"
#include "prefs/reset_groups.h"
#include "prefscreens/preference_screen.h"
#include "screen/event_object.h"
#include "screen/prompts.h"

namespace qorv {

namespace {

// Pieces that are joined as article, noun, exception, plural. The plural is also added to "value"
// and "default", and an empty one marks a group holding a single preference.
struct ResetGroupWords {
  const char* noun;
  const char* exception;
  const char* plural;
  const char* article;
};

// Nouns are mostly given without their "s", as the plural follows the exception. Group 0 gives
// "all preference" + "s"; group 9 gives "all preferences" + " except file/drive location" + "s",
// where the "s" belongs to "location". Numbers without a case of their own, such as 10, get the
// audio words.
ResetGroupWords WordsOfResetGroup(int group) {
  switch (group) {
  case 0: return {"all preference", "", "s", ""};
  case 1: return {"file and drive location preference", "", "s", ""};
  case 2: return {"other file and drive related preference", "", "s", ""};
  case 3: return {"automation/workflow preference", "", "s", ""};
  case 4: return {"copy/conversion preference", "", "s", ""};
  case 5: return {"look and feel preference", "", "s", ""};
  case 6: return {"communication preference", "", "s", ""};
  case 7: return {"logging and reporting preference", "", "s", ""};
  case 8: return {"construction Undo buffersize preference", "", "", "the "};
  case 9: return {"all preferences", " except file/drive location", "s", ""};
  default: return {"audio preference", "", "s", ""};
  }
}

void ShowResetDone(CallContext& ctx, EventObject* parent, int* depth, const ResetGroupWords& w) {
  // An empty plural selects the singular verb. Group 8 reads "The value of the construction Undo
  // buffersize preference" and then "has successfully been reset", where other groups get "The
  // values of" and "have".
  const bool plural = *w.plural != '\0';
  EventObject* done = PushEventObject(ctx, parent, depth, kPromptScreenType);
  SetScreenLine(*done, 1, Format("The value%s of %s%s%s%s", w.plural, w.article, w.noun, w.exception, w.plural));
  SetScreenLine(*done, 2,
                plural ? "have successfully been reset to the factory default values."
                       : "has successfully been reset to the factory default value.");
  SetScreenLine(*done, 3, " ");
  SetScreenLine(*done, 4, "Press any key to continue...");
  ShowProcessCompleted(ctx, done);
  PopEventObject(ctx, done, depth);
}

} // namespace

EventObject* ResetPreferencesScreen(CallContext& ctx, EventObject* parent, int* depth, int group,
                                    PortSettingsTable* ports, FlowOutcome* status) {
  // Stands in when the caller passes no status, so the code below can write to st without a null
  // check.
  FlowOutcome own = FlowOutcome::Cancelled;
  FlowOutcome& st = status != nullptr ? *status : own;
  // Cancelled is set first because keeping the values and ESC both return without touching the
  // status again.
  st = FlowOutcome::Cancelled;
  const ResetGroupWords w = WordsOfResetGroup(group);
  const std::string title = UpperCaseCopy(
      Format("RESET %s%s%s TO FACTORY DEFAULT%s", w.noun, w.exception, w.plural, w.plural));
  const std::vector<std::string> options = {
      Format("Keep current value%s of %s%s%s", w.plural, w.noun, w.exception, w.plural),
      Format("Reset value%s of %s%s%s", w.plural, w.noun, w.exception, w.plural)};
  // The first showing marks the keep line, so confirming the list without moving changes nothing.
  int marked = 1;
  for (;;) {
    int chosen = 0;
    FlowOutcome listStatus = FlowOutcome::Done;
    EventObject* current = RunPlainPreferenceList(ctx, parent, depth, kPreferenceScreenType, title, options,
                                                  marked, &chosen, &listStatus, {.failureLevels = 1, .layout = 2});
    if (listStatus == FlowOutcome::Failed) {
      st = FlowOutcome::Failed;
      return current;
    }
    if (chosen != 2) return current; // ESC or keep
    const char answer = AskOnTemporaryScreen(
        ctx, current, depth,
        {Format("Are you sure you want to re-initialize the value%s", w.plural),
         Format("of %s%s%s%s to %sfactory default%s ?", w.article, w.noun, w.exception, w.plural, w.article,
                w.plural),
         " ", Format("Press [Y]es to reset the preference value%s", w.plural),
         Format("or any other key to keep the current preference value%s.", w.plural)},
        "", true);
    // Just 'D' runs the reset; with another answer the loop shows the list again.
    if (answer == 'D') {
      // ResetPreferences takes a reference, so a null ports gets a zeroed local table. What is
      // written into it is lost on return, which is why the groups that reset ports need the real
      // table.
      PortSettingsTable unused{};
      ResetPreferences(ctx, group, ports != nullptr ? *ports : unused);
      ShowResetDone(ctx, current, depth, w);
      st = FlowOutcome::Done;
      return current;
    }
    // After a declined confirmation the reset line stays marked, as it was the user's last choice.
    marked = 2;
  }
}

} // namespace qorv
