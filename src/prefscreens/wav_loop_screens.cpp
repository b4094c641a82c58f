/*
 * Shows the stored WAV loop preferences as question lists and writes the answers back, so Prefs()
 * and PrefTables().LoopSelection are the state the screens share. A screen first fetches the WAV
 * family name for its texts, then builds its lines with the stored value marked, runs the list and
 * turns the chosen line number back into a stored value. That last step goes by position, with
 * headers and blank lines counted, so lines and decoding must change together. ChooseLoopSelection
 * calls ChooseLoopNumber for a specific number and does the storing itself.
 */
#include "prefscreens/wav_loop_screens.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/result_record.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "prefs/preference_tables.h"
#include "prefscreens/pref_screen_model.h"
#include "prefscreens/preference_screen.h"
#include "screen/result_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

// LoopSelection holds one number per loop kind: 0 for the last loop, 1 to 240 for a loop number,
// and these two values for a choice by cycles or by length. They lie above 240, so they can't be
// taken for a loop number.
constexpr int kLoopCyclesValue = 255;
constexpr int kLoopLengthValue = 254;
constexpr int kLastLoopLine = 241;

ResultRecord WavLoopFamilyName(CallContext& ctx, std::string& out) {
  return GetSamplerTypeName(ctx, kSamplerWav, {.wording = kLongCapitalsWording}, nullptr, &out, nullptr);
}

// The proceed flag of a screen, or a local one when the caller passes none.
struct LoopProceed {
  // Binds st to the caller's flag or to own, so the screens write p.st without testing for null.
  // The flag is Done from the start, which means a screen must set it before it returns on a
  // failure.
  explicit LoopProceed(FlowOutcome* given) : st(given != nullptr ? *given : own) { st = FlowOutcome::Done; }
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st;
};

std::string LoopHeader(int use, bool from, const std::string& wav) {
  const char* w = wav.c_str();
  switch (use) {
  case 0:
    return from ? Format("----WHEN CONVERTING/UPLOADING %s FILES TO ANY SAMPLER ---------------", w)
                : Format("----WHEN CONVERTING/UNLOADING SAMPLES FROM ANY SAMPLER TO %s FILES---", w);
  case 1:
    return from ? Format("----SHOULD LOOPS FROM THE %s FILES BE CONVERTED INTO SAMPLER LOOPS ?-", w)
                : Format("----SHOULD SAMPLE LOOPS BE CONVERTED TO LOOPS IN THE %s FILES ?------", w);
  default:
    return from ? Format("----SHOULD LOOPS FROM THE %s FILES BE UPLOADED TO THE SAMPLER ?------", w)
                : Format("----SHOULD SAMPLE LOOPS BE UNLOADED TO LOOPS IN THE %s FILES ?-------", w);
  }
}

// One yes/no section: its header and its two options, the stored value marked.
void AddLoopSection(QuestionList& list, const std::string& header, bool from, const std::string& wav, int value) {
  // The header takes a line number of its own, so a section is three lines: header, No, Yes.
  // EditLoopConversionPreferences counts on this when it subtracts 2 or 5 from a marked line. A
  // stored value other than 0 or 1 leaves both options unmarked.
  list.AddLine(header, kNotSelectable, true);
  list.AddLine(Format(from ? "No, ignore the loop settings of the %s files" : "No, don't save the sampler loops to the %s files",
                      wav.c_str()),
               kFirstOption, true, value == 0);
  list.AddLine(Format(from ? "Yes, convert the loops of the %s files to sampler loops"
                           : "Yes, save the sampler loops to the %s files",
                      wav.c_str()),
               kLastOption, false, value == 1);
}

} // namespace

// Shows one section for a single direction or two for direction 0, and reads the marks only when
// the list ends with Done, so ESC leaves the preferences as they were.
EventObject* EditLoopConversionPreferences(CallContext& ctx, EventObject* parent, int* depth, int use,
                                           int direction, SamplerType samplerType, FlowOutcome* proceed) {
  LoopProceed p(proceed);
  std::string wav;
  const ResultRecord r = WavLoopFamilyName(ctx, wav);
  if (!r.ok()) {
    p.st = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, parent, 0, depth);
  }
  std::string title = "DEFINE IF LOOP SETTINGS SHOULD BE CONVERTED";
  if (use == 0) {
    const char* word = direction == 1 ? "FROM" : direction == 2 ? "TO" : "TO OR FROM";
    title = Format("DEFINE IF LOOP SETTINGS SHOULD BE CONVERTED\nWHEN CONVERTING/TRANSFERRING SAMPLES %s %s FILES",
                   word, wav.c_str());
  }
  const bool upload = use == 2 && direction == 1;
  const bool toWav = direction == 2;
  int& fromWav = Prefs().ConvertLoopsTo;  // loops of WAV files into samples
  int& intoWav = Prefs().ConvertLoopsFrom; // loops of samples into WAV files
  QuestionList list;
  AddLoopSection(list, LoopHeader(use, !toWav, wav), !toWav, wav, toWav ? intoWav : fromWav);
  if (direction == 0) {
    AddLoopSection(list, LoopHeader(use, false, wav), false, wav, intoWav);
  } else if (upload) {
    list.AddLine("  ", kNotSelectable, true);
    for (int i = 5; i <= 8; ++i) list.AddLine("  ", kNotSelectable, false);
    list.AddLine(Format("NOTE: When selecting YES but the %s file does not contain", wav.c_str()), kNotSelectable,
                 false);
    list.AddLine("      any loop, the sampler's loops will be switched OFF", kNotSelectable, false);
    if (PrefScreenModelOf(samplerType).replacesLoopedSamples) {
      const std::vector<std::string> rest = {
          "      (even when you are replacing an existing sample which",
          "      currently has a loop defined)",
          Format("      If the %s file must be truncated causing its loop to", wav.c_str()),
          "      be out of range, the sampler's loops will be switched",
          "      OFF as well.",
          "      When selecting NO and you are replacing an existing",
          "      sample, the sampler's loops will be retained.",
      };
      for (const std::string& text : rest) list.AddLine(text, kNotSelectable, false);
    }
  }
  QuestionListOptions options;
  options.layout = 0;
  options.selectionMode = 1;
  options.numbering = upload ? 0 : 3;
  std::vector<int> marked;
  EventObject* after = RunQuestionList(ctx, parent, depth, title, list, options, &marked, &p.st);
  if (p.st != FlowOutcome::Done) return after;
  for (int n : marked) {
    if (n == 2 || n == 3) (toWav ? intoWav : fromWav) = n - 2;
    else if (direction == 0 && (n == 5 || n == 6)) intoWav = n - 5;
  }
  return after;
}

EventObject* ChooseLoopTypePriority(CallContext& ctx, EventObject* parent, int* depth, int use, FlowOutcome* proceed) {
  LoopProceed p(proceed);
  std::string wav;
  const ResultRecord r = WavLoopFamilyName(ctx, wav);
  if (!r.ok()) {
    p.st = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, parent, 0, depth);
  }
  const char* w = wav.c_str();
  std::string title;
  if (use == 0)
    title = Format("IF MULTIPLE LOOP TYPES HAVE BEEN DEFINED IN A %s FILE, WHICH OF THE LOOP TYPES\n"
                   "SHOULD BE USED BY QORV FOR CONVERSION TO THE TARGET SAMPLE'S LOOP\n"
                   "OR FOR BEING PLAYED IN THE AUDIO PLAYER ?",
                   w);
  else if (use == 2)
    title = Format("IF MULTIPLE LOOP TYPES HAVE BEEN DEFINED IN A %s FILE, WHICH OF THE LOOP TYPES\n"
                   "SHOULD BE USED AS A LOOP IN THE UPLOADED SAMPLE ?",
                   w);
  else if (use == 3)
    title = Format("IF MULTIPLE LOOP TYPES HAVE BEEN DEFINED IN A %s FILE\n"
                   "WHICH OF THE LOOP TYPES SHOULD BE PLAYED IN THE AUDIO PLAYER ?",
                   w);
  else
    title = Format("IF MULTIPLE LOOP TYPES HAVE BEEN DEFINED IN A %s FILE, WHICH OF THE LOOP TYPES\n"
                   "SHOULD BE USED BY QORV FOR CONVERSION TO THE TARGET SAMPLE'S LOOP ?",
                   w);
  // The position of a line is what gets stored, so reordering or inserting lines would give stored
  // preferences another meaning.
  const std::vector<std::string> orders = {
      "FORWARD; if not defined: ALTERNATING; if not defined: BACKWARD",
      "FORWARD; if not defined: BACKWARD; if not defined: ALTERNATING",
      "ALTERNATING; if not defined: FORWARD; if not defined: BACKWARD",
      "ALTERNATING; if not defined: BACKWARD; if not defined: FORWARD",
      "BACKWARD; if not defined: FORWARD; if not defined: ALTERNATING",
      "BACKWARD; if not defined: ALTERNATING; if not defined: FORWARD",
  };
  int chosen = 0;
  EventObject* after = RunPlainPreferenceList(ctx, parent, depth, kPreferenceScreenType, title,
                                              orders, Prefs().LoopTypePriority + 1, &chosen, &p.st,
                                              {.failureLevels = 1, .numbering = 3, .layout = 0});
  // A chosen of 0 means no line; without the test -1 would be stored.
  if (p.st == FlowOutcome::Done && chosen > 0) Prefs().LoopTypePriority = chosen - 1;
  return after;
}

// Shows the three loop kinds in one list and repeats it as long as a pass asked for a specific
// number, so that the new number appears in the list. use and plural only shape the texts and are
// handed on to ChooseLoopNumber.
EventObject* ChooseLoopSelection(CallContext& ctx, EventObject* parent, int* depth, int use, int plural,
                                 FlowOutcome* proceed) {
  LoopProceed p(proceed);
  std::string wav;
  const ResultRecord r = WavLoopFamilyName(ctx, wav);
  if (!r.ok()) {
    p.st = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, parent, 0, depth);
  }
  const bool many = plural == 1;
  const char* verb = use == 0 ? "CONVERTED" : use == 1 ? "PLAYED" : "CONVERTED OR PLAYED";
  const char* doing = use == 0 ? "CONVERTING" : use == 1 ? "PLAYING" : "CONVERTING OR PLAYING";
  const std::string title =
      Format("DEFINE WHICH %s LOOPS SHOULD BE %s\nIF MULTIPLE LOOPS HAVE BEEN DEFINED IN THE %s FILES", wav.c_str(),
             verb, wav.c_str());
  // The order is that of the entries in LoopSelection and of the kind argument of
  // ChooseLoopNumber, so s serves for all three.
  static constexpr std::array<const char*, 3> kKinds = {"FORWARD", "BACKWARD", "ALTERNATING"};
  auto& stored = PrefTables().LoopSelection;
  EventObject* current = parent;
  bool again = true;
  while (again) {
    again = false;
    QuestionList list;
    for (std::size_t s = 0; s < kKinds.size(); ++s) {
      const int v = stored[s];
      std::string header = Format("----FOR %s %s LOOPS (IF ANY DEFINED)", doing, kKinds[s]);
      if (header.size() < 70) header.resize(70, '-');
      // Text of the third option: 0 gives the last loop, 17 gives loop 17, and everything else
      // gives the first loop. That includes 254 and 255, where the option is offered but not
      // marked.
      std::string choice = many ? "the first loops" : "the first loop";
      if (v == 0) choice = many ? "the last loops" : "the last loop";
      else if (v >= 2 && v <= 240) choice = Format(many ? "loops starting at loop %d" : "loop %d", v);
      list.AddLine(header, kNotSelectable, true);
      list.AddLine(many ? "Use the loops with the highest number of cycles (e.g. indefinite)"
                        : "Use the loop with the highest number of cycles (e.g. indefinite)",
                   kFirstOption, true, v == kLoopCyclesValue);
      list.AddLine(many ? "Use the loops with the longest length (number of sample points)"
                        : "Use the loop with the longest length (number of sample points)",
                   kFurtherOption, false, v == kLoopLengthValue);
      list.AddLine(Format("Use %s", choice.c_str()), kFurtherOption, false,
                   v != kLoopCyclesValue && v != kLoopLengthValue);
      list.AddLine(many ? "Select a specific range of loops" : "Select a specific loop number", kLastOption, false);
    }
    QuestionListOptions options;
    options.layout = 0;
    options.selectionMode = 1;
    options.numbering = 3;
    std::vector<int> marked;
    current = RunQuestionList(ctx, current, depth, title, list, options, &marked, &p.st);
    if (p.st != FlowOutcome::Done) return current;
    for (int n : marked) {
      const auto s = static_cast<std::size_t>((n - 1) / 5);
      const int position = (n - 1) % 5;
      if (s >= stored.size()) continue;
      if (position == 1) stored[s] = kLoopCyclesValue;
      else if (position == 2) stored[s] = kLoopLengthValue;
      else if (position == 3 && (stored[s] == kLoopCyclesValue || stored[s] == kLoopLengthValue)) stored[s] = 1;
      else if (position == 4) {
        int value = 1;
        FlowOutcome sub = FlowOutcome::Done;
        // The outcome goes to a separate flag: leaving the number screen with ESC or a failure
        // keeps the stored value and still brings this list back.
        current = ChooseLoopNumber(ctx, current, depth, use, static_cast<int>(s), plural, &value, &sub);
        if (sub == FlowOutcome::Done) stored[s] = value;
        again = true;
      }
    }
    p.st = FlowOutcome::Done;
  }
  return current;
}

// Line n stands for loop n up to 240, so only the line for the last loop needs translating. The
// marked line comes from LoopSelection, whatever *value held before.
EventObject* ChooseLoopNumber(CallContext& ctx, EventObject* parent, int* depth, int use, int kind, int plural,
                              int* value, FlowOutcome* proceed) {
  LoopProceed p(proceed);
  int ownValue = 1;
  int& out = value != nullptr ? *value : ownValue;
  // Set before anything can fail, so *value is 1 after ESC or a failure. A caller that must keep
  // its old number has to test proceed, as ChooseLoopSelection does.
  out = 1;
  std::string wav;
  const ResultRecord r = WavLoopFamilyName(ctx, wav);
  if (!r.ok()) {
    p.st = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, parent, 0, depth);
  }
  const bool many = plural == 1;
  const char* word = kind == 1 ? "backward" : kind == 2 ? "alternating" : "forward";
  const char* upper = kind == 1 ? "BACKWARD" : kind == 2 ? "ALTERNATING" : "FORWARD";
  const char* verb = use == 1 ? "USED WHEN PLAYING" : "SELECTED FROM";
  std::string title;
  if (use == 2)
    title = Format(many ? "PLEASE DEFINE WHICH %s LOOPS SHOULD BE %s %s FILES\nOR WHICH LOOPS SHOULD BE USED WHEN "
                          "PLAYING %s FILES"
                        : "PLEASE DEFINE WHICH %s LOOP SHOULD BE %s %s FILES\nOR WHICH LOOP SHOULD BE USED WHEN "
                          "PLAYING %s FILES",
                   upper, verb, wav.c_str(), wav.c_str());
  else
    title = Format(many ? "PLEASE DEFINE WHICH %s LOOPS SHOULD BE %s %s FILES"
                        : "PLEASE DEFINE WHICH %s LOOP SHOULD BE %s %s FILES",
                   upper, verb, wav.c_str());
  std::vector<std::string> lines;
  lines.reserve(kLastLoopLine);
  lines.push_back(Format(many ? "Use the first %s loops of the %s file" : "Use the first %s loop of the %s file", word,
                         wav.c_str()));
  for (int k = 2; k < kLastLoopLine; ++k)
    lines.push_back(Format(many ? "Use %s loops starting at loop number %d of the %s file"
                                : "Use %s loop number %d of the %s file",
                           word, k, wav.c_str()));
  lines.push_back(Format(many ? "Use the last %s loops of the %s file" : "Use the last %s loop of the %s file", word,
                         wav.c_str()));
  const std::size_t index = kind == 1 || kind == 2 ? static_cast<std::size_t>(kind) : 0;
  const int v = PrefTables().LoopSelection[index];
  int line = v;
  if (v == 0) line = kLastLoopLine;
  else if (v < 1 || v > 240) line = 1;
  int chosen = 0;
  EventObject* after = RunPlainPreferenceList(ctx, parent, depth, kPreferenceScreenType, title, lines, line, &chosen,
                                              &p.st, {.failureLevels = 1, .numbering = 3, .layout = 0});
  if (p.st == FlowOutcome::Done && chosen > 0) out = chosen == kLastLoopLine ? 0 : chosen;
  return after;
}

// Stores 0 for SUSTAIN and 1 for IN RELEASE, the zero-based position of the two options.
EventObject* ChooseLoopTypeConversion(CallContext& ctx, EventObject* parent, int* depth, int use,
                                      FlowOutcome* proceed) {
  LoopProceed p(proceed);
  std::string wav;
  const ResultRecord r = WavLoopFamilyName(ctx, wav);
  if (!r.ok()) {
    p.st = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, parent, 0, depth);
  }
  int& target = Prefs().LoopTypeTarget;
  QuestionList list;
  list.AddLine(Format("Convert the %s Loop(s) to SUSTAIN Loop(s)", wav.c_str()), kFirstOption, true, target == 0);
  list.AddLine(Format("Convert the %s Loop(s) to IN RELEASE Loop(s)", wav.c_str()), kLastOption, false,
               target == 1);
  if (use == 0) {
    list.AddLine("  ", kNotSelectable, true);
    for (int i = 4; i <= 15; ++i) list.AddLine("  ", kNotSelectable, false);
    list.AddLine("NOTE: IN RELEASE loops will only be created if the target", kNotSelectable, false);
    list.AddLine("      sampler supports IN RELEASE loops.", kNotSelectable, false);
  }
  QuestionListOptions options;
  options.layout = 2;
  options.selectionMode = 1;
  options.numbering = 2;
  std::vector<int> marked;
  EventObject* after = RunQuestionList(
      ctx, parent, depth, Format("DEFINE TO WHICH SAMPLER LOOP TYPE %s LOOPS SHOULD BE CONVERTED", wav.c_str()), list,
      options, &marked, &p.st);
  if (p.st != FlowOutcome::Done) return after;
  // A negative result means that neither option was marked and leaves the preference alone.
  const int chosen = MarkedOption(marked, 1, 2);
  if (chosen >= 0) target = chosen;
  return after;
}

} // namespace qorv
