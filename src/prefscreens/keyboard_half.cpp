#include "prefscreens/keyboard_half.h"

#include <string>
#include <vector>

#include "base/format.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "prefscreens/preference_screen.h"
#include "screen/result_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

ResultRecord LongCapitalName(CallContext& ctx, SamplerType samplerType, int value, std::string& out) {
  return GetSamplerTypeName(ctx, samplerType,
                            {.value = value,
                             .wording = {.form = kLongName, .caseMode = kAllCapitals,
                                         .keepPunctuation = kKeepPunctuation}},
                            nullptr, &out, nullptr);
}

} // namespace

// With usePassed 1 and a non-null value, the caller's value decides which option is marked at
// first; otherwise the stored preference does. This affects only the starting mark: an answer is
// written to both places in either case.
EventObject* ChooseKeyboardHalf(CallContext& ctx, EventObject* parent, int* depth, int usePassed, int kind,
                                int nameTarget, int targetType, int targetValue, int* value, FlowOutcome* proceed) {
  FlowOutcome ownProceed = FlowOutcome::Done;
  FlowOutcome& st = proceed != nullptr ? *proceed : ownProceed;
  st = FlowOutcome::Done;
  const bool files = kind == kKeyboardHalfFiles;
  // Stands in the title as a general word unless nameTarget is 1, when the target's own name
  // replaces it.
  std::string target = "SAMPLER";
  std::string emulatorI;
  std::string halfUpper;
  std::string halfLower;
  ResultRecord r = InitResultRecord();
  if (nameTarget == 1) r = LongCapitalName(ctx, SamplerType{targetType}, targetValue, target);
  // From here on each name is fetched only if the ones before succeeded, so the first failure is
  // the one shown.
  if (r.ok()) r = LongCapitalName(ctx, kSamplerEmulatorI, kNoOption, emulatorI);
  if (r.ok())
    r = GetImageTypeLabel(ctx, kImageTypeEmuIHalfBank, kLongName, kAllCapitals, kAllCapitals, kKeepPunctuation,
                          kWithoutFamily, kFirstFamilyVariant, halfUpper);
  // The same label a second time, now as written, because the option texts use mixed case while
  // the title is in capitals.
  if (r.ok())
    r = GetImageTypeLabel(ctx, kImageTypeEmuIHalfBank, kLongName, kAsWritten, kAsWritten, kKeepPunctuation,
                          kWithoutFamily, kFirstFamilyVariant, halfLower);
  if (!r.ok()) {
    st = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, parent, 0, depth);
  }

  // The order of the options is the stored meaning: the first is value 0, the second 1 and so on.
  // New options belong at the end, or stored preferences change their sense.
  std::vector<std::string> options;
  std::string title;
  if (files) {
    options = {Format("Save %s files in target's LOWER keyboard half", halfLower.c_str()),
               Format("Save %s files in target's UPPER keyboard half", halfLower.c_str())};
    title = Format("WHERE MUST %s %s FILES BE SAVED IN THE TARGET %s PRESET ?", emulatorI.c_str(),
                   halfUpper.c_str(), target.c_str());
  } else {
    options = {Format("Save selected %s sounds in target's LOWER keyboard half", emulatorI.c_str()),
               Format("Save selected %s sounds in target's UPPER keyboard half", emulatorI.c_str()),
               "Save LOWER sounds in LOWER half and UPPER sounds in UPPER half",
               "Save LOWER sounds in UPPER half and UPPER sounds in LOWER half"};
    title = Format("WHERE MUST %s %s SOUNDS BE SAVED IN THE TARGET %s PRESET ?", emulatorI.c_str(),
                   halfUpper.c_str(), target.c_str());
  }
  int& preference = files ? Prefs().KeyboardHalfChoiceFiles : Prefs().KeyboardHalfChoice;
  const int current = usePassed == 1 && value != nullptr ? *value : preference;
  const int count = static_cast<int>(options.size());
  int chosen = 0;
  EventObject* after = RunPlainPreferenceList(ctx, parent, depth, kSimplePreferenceScreenType, title, options,
                                              LineOfValue(current, count), &chosen, &st,
                                              {.failureLevels = 1, .withFields = true});
  if (st == FlowOutcome::Done && chosen > 0) {
    if (value != nullptr) *value = chosen - 1;
    preference = chosen - 1;
  }
  return after;
}

} // namespace qorv
