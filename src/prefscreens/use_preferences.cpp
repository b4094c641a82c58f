/*
 * Asks whether stored preferences are to be used as they are or reviewed, and stores the answers
 * in the preferences. AskUsePreferences picks one of three question builders by mode. Each builder
 * lists its questions and a closing toggle with pointers to the preference fields, and
 * RunUseScreen shows them and writes back through these pointers. Nothing is written unless the
 * screen ends with Done.
 */
#include "prefscreens/use_preferences.h"

#include <string>
#include <vector>

#include "base/format.h"
#include "base/result_record.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "prefscreens/preference_screen.h"
#include "screen/result_screen.h"
#include "screen/screen_header.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr const char* kAutomationCaption = "----USE AUTOMATIC PROCESSING PREFERENCES (IF APPLICABLE)----------------";

// One Yes/No question on its review preference: "Yes" marked at 0.
struct Review {
  int line;          // line of the caption
  std::string caption;
  std::string yes;
  std::string no;
  // Points into the shared preferences, so writing through it changes the setting itself: 0 for
  // the "Yes" option and 1 for "No".
  int* preference;
};

// The last row of the screen. Rows worded as "don't show again" have fromProcess true and rows
// worded "Always show" have it false. The flag goes to both ToggleMarked and ToggleValue, so
// reading and writing treat the preference in the same sense.
struct Toggle {
  std::string text;
  bool fromProcess;
  int* preference;
};

// The title's line count plus one is taken off the screen, so a two-line title leaves one row less
// than a single line.
int ScreenLines(CallContext& ctx, const std::string& title) {
  return CountFreeScreenLines(CountTextLines(ctx, title.c_str()) + 1);
}

// Needs a non-null status, which is read after the screen closes. The reviews must be in ascending
// order of their line, because the list is only ever filled downwards.
EventObject* RunUseScreen(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* status,
                          const std::string& title, const std::vector<Review>& reviews, const Toggle& toggle) {
  const int n = ScreenLines(ctx, title);
  QuestionList list;
  std::vector<int> firsts;
  for (const Review& r : reviews) {
    list.FillTo(r.line - 1);
    list.AddText(r.caption);
    // The option index is also the stored value, so "Yes" must stay first. A preference that is
    // neither 0 nor 1 gives -1, and no option is marked beforehand.
    firsts.push_back(list.AddQuestion({r.yes, r.no}, *r.preference == 0 ? 0 : *r.preference == 1 ? 1 : -1));
  }
  // Pads the list so that the toggle lands on the last free row, whatever the number of questions
  // above it.
  list.FillTo(n - 1);
  const int toggleLine = list.AddToggle(toggle.text, ToggleMarked(toggle.fromProcess, *toggle.preference));
  std::vector<int> marked;
  EventObject* current = RunQuestionList(ctx, parent, depth, title, list, QuestionListOptions{}, &marked, status);
  if (*status == FlowOutcome::Done) {
    for (std::size_t i = 0; i < reviews.size(); ++i) {
      const int answer = MarkedOption(marked, firsts[i], 2);
      // A negative answer means that no option was marked for this question, and its preference
      // then keeps the old value.
      if (answer >= 0) *reviews[i].preference = answer;
    }
    *toggle.preference = ToggleValue(toggle.fromProcess, IsLineMarked(marked, toggleLine));
  }
  return current;
}

} // namespace

// A mode without a screen, such as 4, returns the parent at once with status Done, so the caller
// carries on as if the questions had been answered.
EventObject* AskUsePreferences(CallContext& ctx, int mode, EventObject* parent, int* depth, FlowOutcome* status) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome* st = status != nullptr ? status : &own;
  *st = FlowOutcome::Done;
  switch (mode) {
  case 0: case 1:
    return AskUseCopyConversionPreferences(ctx, mode, parent, depth, st);
  case 2: case 5:
    return AskUseAutomationPreferences(ctx, mode, parent, depth, st);
  case 3: case 6: case 7: case 8: case 9: case 10:
    return AskUseSamplePreferences(ctx, mode, parent, depth, st);
  default:
    return parent;
  }
}

// Form 0 defines lasting behaviour, so its texts say "always" and include unloading. Other forms
// ask just before a run and say "now". Both store into the same preferences. The status must not
// be null.
EventObject* AskUseCopyConversionPreferences(CallContext& ctx, int form, EventObject* parent, int* depth,
                                             FlowOutcome* status) {
  Preferences& p = Prefs();
  const bool menu = form == 0;
  const char* prefix = menu ? "always " : "";
  const char* unload = menu ? "/unload" : "";
  const char* suffix = menu ? "" : " now";
  const std::string title = menu ? "DEFINE HOW TO USE PREFERENCES WHEN COPYING/CONVERTING/UNLOADING ITEMS"
                                 : "SPECIFY IF PREFERENCES SHOULD BE USED OR IF THEY SHOULD BE DEFINED NOW";
  std::vector<Review> reviews{
      {1,
       menu ? "----USE COPY/CONVERSION/UNLOAD PREFERENCES (IF APPLICABLE)--------------"
            : "----USE COPY/CONVERSION PREFERENCES E.G. SAMPLERATE (IF APPLICABLE)-----",
       Format("Yes, %suse the existing copy/conversion%s preferences", prefix, unload),
       Format("No, %sreview or change the copy/conversion%s preferences%s", prefix, unload, suffix),
       &p.ReviewCopyConversion},
      {5, kAutomationCaption, Format("Yes, %suse the existing automatic processing preferences", prefix),
       Format("No, %sreview or change the automatic processing preferences%s", prefix, suffix),
       &p.ReviewAutomation},
      {9, "----USE TARGET OS HANDLING PREFERENCES (IF APPLICABLE)------------------",
       Format("Yes, %suse the existing preferences about copying the OS", prefix),
       Format("No, %sreview or change the preferences about copying the OS%s", prefix, suffix),
       &p.ReviewOs},
  };
  // The text and the flag both follow from menu and must change together, or the mark would mean
  // the opposite of its wording.
  const Toggle toggle{menu ? "Always show this screen when doing a semi-manual copy/conversion" : kDontShowAgain,
                      !menu, &p.ShowUsePreferencesScreen};
  return RunUseScreen(ctx, parent, depth, status, title, reviews, toggle);
}

EventObject* AskUseAutomationPreferences(CallContext& ctx, int form, EventObject* parent, int* depth,
                                         FlowOutcome* status) {
  (void)form; // both forms alike; the form only names the kind of run
  Preferences& p = Prefs();
  std::vector<Review> reviews{
      {1, "---USE AUTOMATIC PROCESSING PREFERENCES (IF APPLICABLE)-----------------",
       "Yes, use the existing automatic processing preferences",
       "No, review or change the automatic processing preferences now", &p.ReviewAutomation},
  };
  return RunUseScreen(ctx, parent, depth, status,
                      "SPECIFY IF PREFERENCES SHOULD BE USED OR IF THEY SHOULD BE DEFINED NOW", reviews,
                      Toggle{kDontShowAgain, true, &p.ShowUsePreferencesScreen});
}

// Reads and writes separate play preferences for forms 8, 9 and 10, while forms 3, 6 and 7 share
// those of copying and converting. The status must not be null.
EventObject* AskUseSamplePreferences(CallContext& ctx, int form, EventObject* parent, int* depth, FlowOutcome* status) {
  std::string wav;
  const ResultRecord r =
      GetSamplerTypeName(ctx, kSamplerWav, {.wording = kLongCapitalsWording}, nullptr, &wav, nullptr);
  if (!r.ok()) {
    *status = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, parent, 0, depth);
  }
  // Points into wav, which therefore must stay unchanged until the last text has been formatted.
  const char* w = wav.c_str();
  Preferences& p = Prefs();
  const bool playing = form == 8 || form == 9 || form == 10;
  const bool always = form == 3 || form == 8 || form == 9 || form == 10;
  const char* prefix = always ? "always " : "";
  const char* suffix = always ? "" : " now";
  std::string title;
  std::string caption;
  bool automation = false;
  switch (form) {
  case 3:
    title = Format("DEFINE HOW TO USE PREFERENCES WHEN CONVERTING SAMPLES TO %s FILES", w);
    caption = Format("----USE SAMPLE-TO-%s CONVERSION PREFERENCES (IF APPLICABLE)", w);
    automation = true;
    break;
  case 6:
    title = "SPECIFY IF THE CURRENT LOOP CONVERSION PREFERENCES SHOULD BE USED\nOR IF THEY SHOULD BE DEFINED NOW";
    caption = Format("----USE LOOP CONVERSION PREFERENCES (IF %s LOOPS ARE AVAILABLE)", w);
    break;
  case 7:
    title = "SPECIFY IF THE CURRENT CONVERSION PREFERENCES SHOULD BE USED\nOR IF THEY SHOULD BE DEFINED NOW";
    caption = Format("----USE %s-TO-SAMPLE & LOOP CONVERSION PREFERENCES", w);
    break;
  case 8:
    title = Format("DEFINE HOW TO USE PREFERENCES WHEN PLAYING SAMPLES OR %s FILES", w);
    caption = Format("----USE SAMPLE-TO-%s CONVERSION PREFERENCES (IF APPLICABLE)", w);
    automation = true;
    break;
  case 9:
    title = Format("DEFINE HOW TO USE PREFERENCES WHEN PLAYING SAMPLES OR %s FILES", w);
    caption = Format("----USE SAMPLE<-->%s CONVERSION PREFERENCES (IF APPLICABLE)", w);
    automation = true;
    break;
  // Coming from AskUsePreferences, this is form 10. It has no automatic processing question, and
  // neither do forms 6 and 7.
  default:
    title = Format("DEFINE HOW TO USE PREFERENCES WHEN PLAYING SAMPLES OR %s FILES", w);
    caption = Format("----USE %s-TO-SAMPLE & LOOP CONVERSION PREFERENCES", w);
    break;
  }
  // The caption's length depends on the inserted name, so dashes fill it up to 73 characters: one
  // of 60 gets 13 more. The test keeps the subtraction from wrapping when the caption is longer.
  if (caption.size() < 73) caption.append(73 - caption.size(), '-');
  std::vector<Review> reviews{
      {1, caption, Format("Yes, %suse the existing conversion preferences", prefix),
       Format("No, %sreview or change the conversion preferences%s", prefix, suffix),
       playing ? &p.ReviewPlayConversion : &p.ReviewCopyConversion},
  };
  if (automation)
    reviews.push_back(Review{5, kAutomationCaption,
                             Format("Yes, %suse the existing automatic processing preferences", prefix),
                             Format("No, %sreview or change the automatic processing preferences%s", prefix, suffix),
                             playing ? &p.ReviewPlayAutomation : &p.ReviewAutomation});
  Toggle toggle{kDontShowAgain, true, playing ? &p.ShowUsePreferencesOnPlay : &p.ShowUsePreferencesScreen};
  // Form 9 replaces the toggle by the opposite wording on the same play preference, with the flag
  // reversed to match.
  if (form == 9)
    toggle = Toggle{Format("Always show this screen when playing samples or %s files", w), false,
                    &p.ShowUsePreferencesOnPlay};
  return RunUseScreen(ctx, parent, depth, status, title, reviews, toggle);
}

} // namespace qorv
