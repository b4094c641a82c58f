/*
 * Puts up two choice screens and writes the answers straight into the stored preferences. Each
 * function first fetches the sampler names for its texts, then pushes an event object, marks the
 * line that matches the stored value, shows the screen, reads the marks back and pops it. A cancel
 * leaves the preferences as they were. The returned event object is the current one from then on,
 * so a caller must go on with it and not with the pointer it passed in. Null status and shown
 * pointers are replaced by locals.
 */
#include "audio/extract/extraction_screens.h"

#include <string>
#include <vector>

#include "audio/extract/extract_texts.h"
#include "audio/extract/extraction_traits.h"
#include "base/format.h"
#include "catalogue/sampler_attributes.h"
#include "catalogue/sampler_types.h"
#include "prefs/preference_tables.h"
#include "screen/choice_menu.h"
#include "screen/event_object.h"
#include "screen/event_types.h"
#include "screen/list_screen.h"
#include "screen/choice_list.h"
#include "screen/result_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr int kStereoLinkScreenType = 84;
constexpr int kNameFormatScreenType = kScreenPage;

// Here selected carries the role of a line in the choice list, not a mark: 0 for a choice, 1 for
// the leading choice of a group, 3 for a heading or blank line. The group text ties the choices
// together.
ScreenLine NameFormatRole(int kind, const char* group) {
  ScreenLine line = NewScreenLine();
  line.selected = static_cast<char>(kind);
  line.columns[0] = group;
  line.columns[1] = "1";
  return line;
}

// The names of a group, joined while they fit 63 characters.
std::string JoinNameFormatTypes(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) {
    const std::string next = text.empty() ? name : ", " + name;
    // The closing dots are not counted in the limit, so a text of 63 characters ends up with 68.
    if (text.size() + next.size() > 63) {
      text += ", ...";
      break;
    }
    text += next;
  }
  return text;
}

} // namespace

// The answer is kept per sampler type, and mode changes only the wording, so play and extraction
// share one stored choice.
EventObject* ChooseStereoLinkHandling(CallContext& ctx, EventObject* current, int* depth, int mode,
                                      SamplerType samplerType, int* answer, int show, int* shown, FlowOutcome* status) {
  FlowOutcome own = FlowOutcome::Done;
  int ownShown = 0;
  FlowOutcome& st = status != nullptr ? *status : own;
  int& put = shown != nullptr ? *shown : ownShown;
  st = FlowOutcome::Done;
  const bool valid = samplerType >= 0 && samplerType < kSamplerTableSize;
  // A type whose traits do not allow joining is never asked, whatever show says. An out-of-range
  // type gets the default traits and so ends here too, with the answer 0 and no access to the
  // table.
  const int effective = ExtractionTraitsOf(samplerType).joinsStereoLinks ? show : 0;
  put = effective;
  auto& table = PrefTables().ExtractLinkedAsStereo;
  if (effective == 0) {
    if (answer != nullptr) *answer = valid ? table[static_cast<std::size_t>(samplerType)] : 0;
    return current;
  }
  std::string type, wav;
  ResultRecord r = GetExtractSamplerName(ctx, samplerType, 1, 0, &type);
  if (r.ok()) r = GetExtractSamplerName(ctx, kSamplerWav, 1, 0, &wav);
  if (!r.ok()) {
    st = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, current, 0, depth);
  }
  // Both pointers look into the strings above, which must stay unchanged until the texts are
  // formatted.
  const char* t = type.c_str();
  const char* w = wav.c_str();
  std::string first, second, title;
  if (mode == 0) {
    first = Format("Copy each selected sample to a MONO %s file", w);
    second = Format("Create a STEREO %s file from the sample and its linked sample", w);
    title = Format("SPECIFY HOW TO EXTRACT %s SAMPLES TO %s FILES IF THEY ARE LINKED\nTO OTHER %s SAMPLES TO FORM A "
                   "STEREO SAMPLE",
                   t, w, t);
  } else if (mode == 1) {
    first = Format("Play each selected sample as a MONO %s file", w);
    second = Format("Play each pair of linked samples as a STEREO %s file", w);
    title = Format("SPECIFY HOW TO PLAY %s SAMPLES IF THEY ARE LINKED\nTO OTHER %s SAMPLES TO FORM A STEREO SAMPLE", t,
                   t);
  } else {
    first = Format("Copy (Play) each selected sample to (as) a MONO %s file", w);
    second = Format("Copy (Play) each pair of linked samples to (as) a STEREO %s file", w);
    title = Format("SPECIFY HOW TO PLAY OR EXTRACT %s SAMPLES TO %s FILES IF THEY ARE\nLINKED TO OTHER %s SAMPLES TO "
                   "FORM A STEREO SAMPLE",
                   t, w, t);
  }
  EventObject* screen = PushEventObject(ctx, current, depth, kStereoLinkScreenType);
  SetScreenLineFields(*screen, 1, {ColumnField{66, first}, {}, {}, {}, {}, {}});
  SetScreenLineFields(*screen, 2, {ColumnField{66, second}, {}, {}, {}, {}, {}});
  // A reference into the preference table: assigning to it below changes the stored choice itself,
  // and the answer at the end reads the same entry, new or unchanged.
  auto& entry = table[static_cast<std::size_t>(samplerType)];
  // A stored 1 marks the second line (stereo); every other value marks the first (mono).
  screen->lines[entry == 1 ? 1 : 0].selected = 1;
  screen->selectedCount = 1;
  r = ShowMessageScreen(ctx, screen, title.c_str(), 0, nullptr, 0, nullptr, nullptr, 1, nullptr);
  if (!r.ok()) {
    st = FlowOutcome::Failed;
    // The pushed screen itself goes to the result screen here, with 1 instead of the 0 used before
    // a push; the pop below belongs to the other branch only.
    current = ShowResultScreen(ctx, r, screen, 1, depth);
  } else {
    // Only the key D stores the choice, and it must be read before the pop. Any other key counts
    // as a cancel.
    if (screen->key == 'D') entry = screen->lines[0].selected == 1 ? 0 : 1;
    else st = FlowOutcome::Cancelled;
    current = PopEventObject(ctx, screen, depth);
  }
  if (answer != nullptr) *answer = entry;
  return current;
}

// Offers up to two groups of formats, one for types with sample names and numbers and one for
// types with names only. Each group has its own preference. The bank-name prefix rule is handed
// back but not asked here.
EventObject* DefineWavFileNameFormat(CallContext& ctx, EventObject* current, int* depth,
                                     const WavNameFormatRequest& request, WavNameFormats* formats, int* shown,
                                     FlowOutcome* status) {
  const int mode = request.mode;
  const int count = request.count;
  const SamplerType* const samplerTypes = request.samplerTypes;
  int noNames = request.noNames;
  FlowOutcome own = FlowOutcome::Done;
  int ownShown = 0;
  FlowOutcome& st = status != nullptr ? *status : own;
  int& put = shown != nullptr ? *shown : ownShown;
  st = FlowOutcome::Done;
  put = 0;
  Preferences& p = Prefs();
  // Reads the preferences at the moment of the call, so it has to run after a new choice is
  // stored; on a cancel or failure it gives the old values.
  const auto handBack = [&]() {
    if (formats != nullptr)
      *formats = {.numbered = p.ExtractNameRuleNumbered,
                  .named = p.ExtractNameRuleNamed,
                  .bankNamePrefix = p.ExtractNameRuleAll};
  };
  std::string wav;
  ResultRecord r = GetExtractSamplerName(ctx, kSamplerWav, 1, 0, &wav);
  if (!r.ok()) {
    st = FlowOutcome::Failed;
    handBack();
    return ShowResultScreen(ctx, r, current, 0, depth);
  }
  const char* w = wav.c_str();
  const char* word = request.generated == 1 ? "generated" : "assignable";
  // The inner formatted text is a temporary that lives until the end of this statement, long
  // enough for the outer call to read it.
  const std::string title = Format("DEFINE FORMAT OF %s FILE NAMES%s", w,
                                   mode == 1 ? Format(" WHEN CONVERTING SAMPLES TO %s FILES", w).c_str() : "");
  if (request.show == 0) {
    handBack();
    return current;
  }
  std::vector<SamplerType> types;
  // The option dialogue names its own types, and a null list counts as empty; the preference menu
  // goes through the whole sampler table.
  if (mode == 0) {
    for (int i = 0; i < count && samplerTypes != nullptr; ++i) types.push_back(samplerTypes[i]);
  } else {
    for (int t = 0; t < kSamplerTableSize; ++t) types.push_back(SamplerType{t});
  }
  std::vector<std::string> groupNames[2];
  for (SamplerType t : types) {
    SamplerTypeInfo info;
    if (!GetSamplerTypeInfo(ctx, t, -1, &info).ok()) continue;
    // The result is 0 for a type that belongs to neither group, else 1 or 2, which the index into
    // groupNames below relies on.
    const int group = GetPairSelection(ctx, info.SampleNames, info.SampleNumbers);
    if (group == 0) {
      // In the preference menu one such type is enough to turn on the lines with type names, so
      // that even a single group tells which samplers it covers.
      if (mode == 1) noNames = 1;
      continue;
    }
    std::string name;
    r = GetExtractSamplerName(ctx, t, 1, 0, &name);
    if (!r.ok()) {
      st = FlowOutcome::Failed;
      handBack();
      return ShowResultScreen(ctx, r, current, 0, depth);
    }
    groupNames[group - 1].push_back(name);
  }
  const bool both = !groupNames[0].empty() && !groupNames[1].empty();
  const bool namesLine = both || noNames == 1;
  std::vector<std::string> texts;
  std::vector<ScreenLine> roles;
  std::vector<std::pair<int, int>> choices; // line index -> (group, value)
  // The first choice of each group leads it: the list counts its leaders
  // as the choices Enter needs, one a group.
  const auto add = [&](const std::string& text, int kind, const char* group, int g, int value) {
    const bool leader = kind == 0 && value == 0;
    texts.push_back(text);
    roles.push_back(NameFormatRole(leader ? 1 : kind, group));
    choices.emplace_back(g, value);
  };
  if (!groupNames[0].empty()) {
    add("FOR SOURCE SAMPLERS SUPPORTING SAMPLE NAMES AND SAMPLE NUMBERS:", 3, "1", 0, -1);
    if (namesLine) add(Format("  (%s)", JoinNameFormatTypes(groupNames[0]).c_str()), 3, "1", 0, -1);
    // The last argument is the number stored in the preference, not a line position. Reordering
    // the lines is harmless as long as each keeps its number, but 0 also makes a line the leader
    // of its group.
    add(Format("%s filename = <%s prefix>_<sample number>", w, word), 0, "1", 1, 0);
    add(Format("%s filename = <%s prefix>_<sample name>", w, word), 0, "1", 1, 1);
    add(Format("%s filename = <%s prefix>_<sample name>_<sample number>", w, word), 0, "1", 1, 2);
    add(Format("%s filename = <%s prefix>_<sample number>_<sample name>", w, word), 0, "1", 1, 3);
    add(Format("%s filename = <sample name>[_<unique making suffix>]", w), 0, "1", 1, 4);
    add(Format("%s filename = <sample name>_<sample no>[_<unique making suffix>]", w), 0, "1", 1, 5);
    add(Format("%s filename = <sample no>_<sample name>[_<unique making suffix>]", w), 0, "1", 1, 6);
  }
  if (both) add("", 3, "0", 0, -1);
  if (!groupNames[1].empty()) {
    add("FOR SOURCE SAMPLERS SUPPORTING SAMPLE NAMES BUT NO SAMPLE NUMBERS:", 3, "2", 0, -1);
    if (namesLine) add(Format("  (%s)", JoinNameFormatTypes(groupNames[1]).c_str()), 3, "2", 0, -1);
    add(Format("%s filename = <%s prefix>[_<sequential number>]", w, word), 0, "2", 2, 0);
    add(Format("%s filename = <%s prefix>_<sample name>", w, word), 0, "2", 2, 1);
    add(Format("%s filename = <sample name>[_<unique making suffix>]", w), 0, "2", 2, 2);
  }
  // Happens when no type fell into a group, for instance with a count of 0. Nothing was pushed, so
  // the result is Done with shown still 0.
  if (texts.empty()) {
    handBack();
    return current;
  }
  EventObject* screen = PushEventObject(ctx, current, depth, kNameFormatScreenType);
  put = 1;
  int selected = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // SetScreenLine counts lines from 1, while lines and choices are indexed from 0.
    SetScreenLine(*screen, static_cast<int>(i) + 1, texts[i]);
    const auto [group, value] = choices[i];
    // Headings carry group 0 and can never match. A stored value outside the offered range marks
    // nothing, and the selected count is then lower than the number of groups.
    if ((group == 1 && value == p.ExtractNameRuleNumbered) || (group == 2 && value == p.ExtractNameRuleNamed)) {
      screen->lines[i].selected = 1;
      ++selected;
    }
  }
  screen->selectedCount = selected;
  r = ShowChoiceMenu(ctx, screen, {.title = &title, .singleChoice = 1, .selectionMode = kSelectByKinds}, &roles);
  if (!r.ok()) {
    st = FlowOutcome::Failed;
    current = ShowResultScreen(ctx, r, screen, 1, depth);
    handBack();
    return current;
  }
  // Only Z cancels here; every other key stores the marked lines.
  if (screen->key == 'Z') {
    st = FlowOutcome::Cancelled;
  } else {
    // A group that is not on the screen, or has no marked line, keeps its stored format. The marks
    // belong to the screen object, so they are read before it is popped.
    for (std::size_t i = 0; i < choices.size(); ++i) {
      if (screen->lines[i].selected != 1) continue;
      if (choices[i].first == 1) p.ExtractNameRuleNumbered = choices[i].second;
      else if (choices[i].first == 2) p.ExtractNameRuleNamed = choices[i].second;
    }
  }
  current = PopEventObject(ctx, screen, depth);
  handBack();
  return current;
}

} // namespace qorv
