#include "prefscreens/modulator_and_suffix.h"

#include <string>
#include <vector>

#include "base/format.h"
#include "base/result_record.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "prefs/preference_catalogue.h"
#include "prefscreens/preference_screen.h"
#include "screen/result_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

// Index of the marked option of a section whose options stand for 0..count-1;
// a value without an option marks the first.
int MarkedIndexOf(int value, int count) { return LineOfValue(value, count) - 1; }

QuestionListOptions UnrequiredSections() {
  QuestionListOptions o;
  o.eventType = kPreferenceScreenType;
  o.layout = 0;
  o.numbering = 0;
  // Shown after the pop, with nothing of this screen left.
  o.showFailure = false;
  return o;
}

} // namespace

EventObject* ChooseModulatorConversion(CallContext& ctx, EventObject* parent, int* depth, int menuForm,
                                       FlowOutcome* proceed) {
  std::string sf2;
  int found = 0;
  GetSamplerTypeNameUpper(ctx, kSamplerSoundFont, 0, &sf2, &found);
  if (found != 1) sf2 = "SOUNDFONT2";
  const std::string title =
      menuForm == 1 ? Format("PLEASE SPECIFY TO WHAT EXTENT %s MODULATORS\nSHOULD BE TAKEN INTO ACCOUNT WHEN "
                             "CONVERTING %s BANKS\nTO OTHER SAMPLER FORMATS",
                             sf2.c_str(), sf2.c_str())
                    : Format("PLEASE SPECIFY TO WHAT EXTENT %s MODULATORS\nSHOULD BE TAKEN INTO ACCOUNT DURING THE "
                             "CONVERSION",
                             sf2.c_str());
  Preferences& p = Prefs();
  QuestionList list;
  list.AddText("TO WHAT EXTENT SHOULD DEFAULT (IMPLICIT) MODULATORS BE CONVERTED ?");
  const int implicitFirst = list.AddQuestion({"None of the default (implicit) modulators should be converted",
                                              "All default (implicit) modulators should be converted",
                                              "All default modulators should be converted, except for MIDI CC"},
                                             MarkedIndexOf(p.DefaultModulatorConversion, 3), 0);
  list.AddText("TO WHAT EXTENT SHOULD EXPLICITLY DEFINED MODULATORS BE CONVERTED ?");
  const int explicitFirst = list.AddQuestion({"All explicitly defined modulators should be converted",
                                              "All defined modulators should be converted, except for MIDI CC"},
                                             MarkedIndexOf(p.ExplicitModulatorConversion, 2), 0);
  ResultRecord failure;
  QuestionListOptions options = UnrequiredSections();
  options.failure = &failure;
  std::vector<int> marked;
  FlowOutcome st = FlowOutcome::Done;
  EventObject* after = RunQuestionList(ctx, parent, depth, title, list, options, &marked, &st);
  if (st == FlowOutcome::Done) {
    const int implicit = MarkedOption(marked, implicitFirst, 3);
    const int explicitly = MarkedOption(marked, explicitFirst, 2);
    if (implicit >= 0) p.DefaultModulatorConversion = implicit;
    if (explicitly >= 0) p.ExplicitModulatorConversion = explicitly;
  } else if (st == FlowOutcome::Failed) {
    after = ShowResultScreen(ctx, failure, after, 0, depth);
  }
  if (proceed != nullptr) *proceed = st;
  return after;
}

EventObject* ChooseXSuffixNamingRule(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* proceed) {
  std::string family;
  std::string eiiix;
  std::string eiii;
  std::string esi;
  ResultRecord r = GetSamplerTypeName(ctx, kSamplerEmulatorIIIX,
                                      {.wording = {.form = kLongName, .caseMode = kAllCapitals,
                                                   .keepPunctuation = kKeepPunctuation, .familyVariant = 1}},
                                      nullptr, &family, nullptr);
  const SamplerType types[3] = {kSamplerEmulatorIIIX, kSamplerEmulatorIII, kSamplerEsi};
  std::string* tags[3] = {&eiiix, &eiii, &esi};
  for (int i = 0; i < 3 && r.ok(); ++i)
    r = GetSamplerTypeName(ctx, types[i],
                           {.wording = {.form = kShortestName, .caseMode = kAllCapitals,
                                        .keepPunctuation = kKeepPunctuation}},
                           nullptr, tags[i], nullptr);
  if (!r.ok()) {
    EventObject* after = ShowResultScreen(ctx, r, parent, 0, depth);
    if (proceed != nullptr) *proceed = FlowOutcome::Failed;
    return after;
  }
  const std::string title = Format("PLEASE SPECIFY HOW BANKS SHOULD BE NAMED WHEN %s BANKS\nTO %s DISKS OR FILES",
                                   "COPYING OR CONVERTING", family.c_str());
  QuestionList list;
  const int first = list.AddQuestion(
      {Format("Add suffix 'X' for %s banks, remove it for %s/%s banks", eiiix.c_str(), eiii.c_str(), esi.c_str()),
       Format("Add suffix 'X' for %s banks, don't remove it for %s/%s banks", eiiix.c_str(), eiii.c_str(),
              esi.c_str()),
       "Keep the bank name of the source bank"},
      MarkedIndexOf(AccessXSuffixNamingRule(ctx, 2, 0), 3), 0);
  ResultRecord failure;
  QuestionListOptions options = UnrequiredSections();
  options.failure = &failure;
  std::vector<int> marked;
  FlowOutcome st = FlowOutcome::Done;
  EventObject* after = RunQuestionList(ctx, parent, depth, title, list, options, &marked, &st);
  if (st == FlowOutcome::Done) {
    const int rule = MarkedOption(marked, first, 3);
    if (rule >= 0) SetXSuffixNamingRule(ctx, rule);
  } else if (st == FlowOutcome::Failed) {
    after = ShowResultScreen(ctx, failure, after, 0, depth);
  }
  if (proceed != nullptr) *proceed = st;
  return after;
}

} // namespace qorv
