/*
 * Asks for display, editor and report preferences and stores the answers in Prefs(). The two
 * choice screens build a question list from the current values, run it, and store the marked
 * options only when the run ends with Done. The two typed ones repeat until an entry is accepted
 * or the user leaves; only an accepted entry is stored and then confirmed through
 * ConfirmStoredValue. Each of these functions returns the screen object that its last screen call
 * gave back, so a caller goes on with that one.
 */
#include "prefscreens/display_format_screens.h"

#include <string>
#include <vector>

#include "base/format.h"
#include "base/result_record.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "prefs/preference_catalogue.h"
#include "prefscreens/number_entry_screen.h"
#include "prefscreens/preference_screen.h"
#include "screen/event_object.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/value_entry.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

// Shared by both question lists below, so a change here alters the date format screen and the
// overview screen alike.
const QuestionListOptions kDisplayFormatOptions{.layout = 0, .numbering = 0, .selectionMode = 1};

// The callers read the status after the run, so they need one even when they were given null. own
// must outlive the returned pointer, which may refer to it.
FlowOutcome* OrOwn(FlowOutcome* given, FlowOutcome& own) { return given != nullptr ? given : &own; }

// A notice that waits for a key.
EventObject* ConfirmStoredValue(CallContext& ctx, EventObject* parent, int* depth,
                                const std::vector<std::string>& lines) {
  // This push and the pop at the end are a pair on the same depth; a return between them would
  // leave the notice on the stack.
  EventObject* done = PushEventObject(ctx, parent, depth, kPreferenceScreenType);
  int n = 0;
  for (const std::string& line : lines) SetScreenLine(*done, ++n, line);
  ShowProcessCompleted(ctx, done);
  return PopEventObject(ctx, done, depth);
}

} // namespace

EventObject* ChooseDateFormat(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* proceed) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome* st = OrOwn(proceed, own);
  QuestionList list;
  // The order of the four texts gives the stored number its meaning: the option marked here is
  // saved as DateFormat and handed back as the current value next time. A new format belongs at
  // the end, with the count given to MarkedOption raised to match.
  const int first = list.AddQuestion({"DD/MM/YYYY     (e.g. 11 March 2015 = 11/03/2015)",
                                      "MM/DD/YYYY     (e.g. 11 March 2015 = 03/11/2015)",
                                      "YYYY-MM-DD     (e.g. 11 March 2015 = 2015-03-11)",
                                      "YYYY-DD-MM     (e.g. 11 March 2015 = 2015-11-03)"},
                                     Prefs().DateFormat, 0);
  std::vector<int> marked;
  EventObject* after = RunQuestionList(ctx, parent, depth, "PLEASE SPECIFY THE FORMAT IN WHICH DATES SHOULD BE DISPLAYED",
                                       list, kDisplayFormatOptions, &marked, st);
  // After ESC or a failure the stored format stays as it was. A negative option number is not
  // stored either.
  if (*st == FlowOutcome::Done)
    if (const int v = MarkedOption(marked, first, 4); v >= 0) Prefs().DateFormat = v;
  return after;
}

EventObject* ChooseOverviewRanges(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* proceed) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome* st = OrOwn(proceed, own);
  QuestionList list;
  list.AddText("WHICH ITEMS SHOULD BE SELECTABLE IN AN OVERVIEW SCREEN ?");
  // The number returned for each question is kept because marked covers both questions, and
  // MarkedOption needs it to find the options of the right one.
  const int items = list.AddQuestion({"All items, including the items on previous and next screens",
                                      "Only items displayed on the current screen"},
                                     Prefs().SelectAcrossScreens);
  list.AddText("WHICH SHORTCUT KEYS SHOULD BE ENABLED IN AN OVERVIEW SCREEN ?");
  const int keys = list.AddQuestion({"All shortcut keys, incl. keys that appear only after pressing [+]More",
                                     "Only shortcut keys displayed on the current screen"},
                                    Prefs().ShortcutsAcrossScreens);
  std::vector<int> marked;
  EventObject* after = RunQuestionList(
      ctx, parent, depth,
      "PLEASE SPECIFY WHICH ITEM SELECTION RANGE AND\nWHICH SHORTCUT KEY RANGE ARE APPLICABLE IN OVERVIEW SCREENS",
      list, kDisplayFormatOptions, &marked, st);
  // Leaving here keeps both ranges unchanged, so a cancelled screen never stores one answer
  // without the other.
  if (*st != FlowOutcome::Done) return after;
  if (const int v = MarkedOption(marked, items, 2); v >= 0) Prefs().SelectAcrossScreens = v;
  if (const int v = MarkedOption(marked, keys, 2); v >= 0) Prefs().ShortcutsAcrossScreens = v;
  return after;
}

EventObject* EnterUndoBufferSize(CallContext& ctx, EventObject* parent, int* depth) {
  std::string wav;
  const ResultRecord r = GetSamplerTypeName(ctx, kSamplerWav,
                                            {.wording = kLongCapitalsWording},
                                            nullptr, &wav, nullptr);
  // The title and the prompt lines need the name, so a failed lookup is shown and the stored size
  // is left alone.
  if (!r.ok()) return ShowResultScreen(ctx, r, parent, 0, depth);
  const PreferenceValueLimits limits = GetUndoBufferSizeLimits(ctx);
  const int minimum = limits.minimum, maximum = limits.maximum, defaultValue = limits.defaultValue;
  NumberEntryPass pass;
  pass.title = Format("CHANGE %s-TO-BANK CONSTRUCTION UNDO/REDO BUFFER SIZE", wav.c_str());
  // The field is as wide as the largest value allowed: a maximum of 5000 would give 4 digits.
  pass.digits = static_cast<int>(Format("%d", maximum).size());
  pass.minimum = minimum;
  pass.maximum = maximum;
  EventObject* current = parent;
  // 3 means that the entry was rejected; starting with it makes the loop run at least once.
  int status = 3;
  int entry = 0;
  while (status == 3) {
    int& stored = Prefs().UndoBufferSize;
    pass.proposal = stored;
    pass.lines = {"Please provide a new value for the size of the undo/redo buffer",
                  Format("that will be used by QORV during advanced %s-to-Bank construction.", wav.c_str()),
                  Format("Value should be in the range %d - %d.", minimum, maximum),
                  Format("Current value for this parameter is [%d], default is [%d]", stored, defaultValue)};
    current = RunNumberEntryPass(ctx, parent, depth, pass, &entry, &status);
    // Set after the pass, so that the next one knows it follows a rejected entry.
    pass.rejected = status == 3;
  }
  // Only status 1 comes with an entry to store; otherwise the preference keeps its value and no
  // notice appears.
  if (status != 1) return current;
  Prefs().UndoBufferSize = entry;
  return ConfirmStoredValue(ctx, current, depth,
                            {Format("The undo/redo buffer size has been changed into [%d]", entry),
                             Format("It will be used by QORV during advanced %s-to-Bank construction.", wav.c_str())});
}

EventObject* EnterCsvDelimiter(CallContext& ctx, EventObject* parent, int* depth) {
  bool rejected = false;
  // A reference to the preference itself: assigning to it changes the setting at once, so that
  // must wait until the character has passed the check.
  char& stored = Prefs().CsvDelimiter;
  for (;;) {
    EventObject* obj = PushEventObject(ctx, parent, depth, kPreferenceScreenType);
    int n = 0;
    SetScreenLine(*obj, ++n, "Please provide a new value for the delimiter character");
    SetScreenLine(*obj, ++n, "that will be used by QORV for generating CSV reports.");
    SetScreenLine(*obj, ++n, Format("Value should be in the range ASCII-32(%c) - ASCII-126(%c).", ' ', '~'));
    SetScreenLine(*obj, ++n, Format("Current value for this parameter is [%c]", stored));
    if (rejected) {
      SetScreenLine(*obj, ++n, " ");
      SetScreenLine(*obj, ++n, "Wrong value ! Value should be within specified range.");
    }
    const char typed = EnterCharacter(ctx, obj, "CHANGE DELIMITER SETTING", stored);
    // The key is read before the pop, since obj is not to be used after it. 'Z' is the key of a
    // screen left with ESC.
    const bool escaped = obj->key == 'Z';
    EventObject* current = PopEventObject(ctx, obj, depth);
    if (escaped) return current;
    // Without the cast a character above 127 would turn negative where char is signed: 233 would
    // arrive as -23.
    if (IsPrintableChar(ctx, 0, static_cast<unsigned char>(typed)) == 0) {
      rejected = true;
      continue;
    }
    stored = typed;
    return ConfirmStoredValue(ctx, current, depth,
                              {Format("The delimiter character has been changed into [%c]", typed),
                               "It will be used by QORV when generating CSV reports."});
  }
}

} // namespace qorv
