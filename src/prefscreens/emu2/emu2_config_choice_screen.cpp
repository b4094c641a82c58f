/*
 * Shows one menu about a physical configuration, with the question picked by mode, and turns the
 * marked lines back into up to three numbers. ShowConfigurationChoice reads the names it needs,
 * takes the current values from the configuration, the preferences or the caller, and builds a
 * list of CcLine. The list is copied to a screen and a parallel layout for ShowChoiceMenu.
 * Afterwards CcReadChoice goes through the same list by index, so its order must not change
 * between building and reading. GetConfigImportSource decodes the number that the import question
 * gives.
 */
#include <array>
#include <string>
#include <vector>

#include "base/format.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "prefs/physical_formats.h"
#include "prefscreens/emu2/emu2_config_screens.h"
#include "screen/choice_menu.h"
#include "screen/event_object.h"
#include "screen/event_types.h"
#include "screen/list_screen.h"
#include "screen/result_screen.h"
#include "screen/screen_header.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr int kCcPageType = kScreenPage;

// One line of the menu. Text and mark go to the screen, kind, group and flag to the layout, and
// value stays here until the marks are read back.
struct CcLine {
  std::string text;
  int kind = 3;   // 1 first, 0 further, 2 last, 4 alone, 3 text
  int group = 1;
  int flag = 1;
  int value = -1; // what choosing it gives
  bool marked = false;
};

// Brings its own leading space, so it can follow a number directly: "Configuration 3" becomes
// "Configuration 3 (Studio)", and an unnamed one gets nothing.
std::string CcSuffix(const std::string& name) { return name.empty() ? std::string() : Format(" (%s)", name.c_str()); }

// "%s %s" (File) of the sampler name and an image type's label; also the bare label.
ResultRecord CcSourceNoun(CallContext& ctx, const std::string& sampler, ImageType imageType, std::string* noun,
                          std::string* bare) {
  // Both outputs are written only after both lookups succeeded; on a failure they keep what they
  // held.
  std::string label;
  int kind = 0;
  ResultRecord r = GetImageTypeLabel(ctx, imageType, kLongName, kAsWritten, kAsWritten, kKeepPunctuation,
                                     kWithoutFamily, kFirstFamilyVariant, label);
  if (r.ok()) r = GetImageTypeObjectKind(ctx, imageType, kind);
  if (!r.ok()) return r;
  *bare = label;
  *noun = kind == kKindFloppyDisk || kind == kKindHardDisk ? Format("%s %s", sampler.c_str(), label.c_str())
                                                            : Format("%s %s File", sampler.c_str(), label.c_str());
  return r;
}

// The three default roles, each a group of its own; the role is kept in the
// value's high digits.
void CcAddDefaultRoleLines(CallContext& ctx, const PhysicalConfiguration& config, const std::array<int, 3>& current3,
                           const std::array<std::string, 3>& heads, std::vector<CcLine>& lines) {
  const int n = config.identifier + 1;
  const std::string s = CcSuffix(config.name);
  const char* ns = s.c_str();
  // Same order as current3 and heads: operating system copy, 23 banks, 46 banks. The three arrays
  // are read with one index, so they must be reordered together.
  const std::array<int, 3> builtIn{BuiltInHdosCopyConfig, BuiltInConfig23Banks, BuiltInConfig46Banks};
  lines.push_back({"WHICH CONFIGURATION SHOULD BE THE DEFAULT CONFIGURATION...", 3, 1, 1});
  lines.push_back({" ", 3, 1, 0});
  int group = 1;
  for (int role = 0; role < 3; ++role) {
    const int d = current3[static_cast<std::size_t>(role)];
    const int b = builtIn[static_cast<std::size_t>(role)];
    // Headings and options get alternating groups: the headings are in 1, 3 and 5, the options in
    // 2, 4 and 6.
    if (role > 0) lines.push_back({" ", 3, ++group, 0});
    lines.push_back({heads[static_cast<std::size_t>(role)], 3, group, 1});
    ++group;
    // The names of D and B: D is looked up among the defaults read above.
    PhysicalConfiguration dc, bc;
    (void)GetPhysicalConfig(ctx, d, &dc); // read above without failure
    (void)GetPhysicalConfig(ctx, b, &bc);
    // The factory line is offered only if it would add a choice, so not when this configuration or
    // the current default is the built-in one already.
    const bool factory = config.identifier != b && d != b;
    lines.push_back({Format("Set Configuration %d%s as Default Configuration", n, ns), 1, group, 1,
                     config.identifier, d == config.identifier});
    // Exactly one of this line and the one before is marked. If this configuration is the default
    // already, both name it and the first carries the mark. Without a factory line this is the
    // last option of its group, hence kind 2.
    lines.push_back({Format("Keep Configuration %d%s as Default", d + 1, CcSuffix(dc.name).c_str()), factory ? 0 : 2,
                     group, 1, d, d != config.identifier});
    if (factory)
      lines.push_back({Format("Set Factory Configuration %d%s as Default Config.", b + 1, CcSuffix(bc.name).c_str()), 2,
                       group, 1, b, false});
    else
      lines.push_back({" ", 3, group, 0});
    lines.back().value = factory ? b : -1;
    // Each role has just added three lines, a blank one standing in for a missing factory line, so
    // the last three are its options. Identifier 4 in the second role becomes 4 + 200 = 204. Text
    // lines keep -1. This works only while identifiers stay below 100.
    for (std::size_t i = lines.size() - 3; i < lines.size(); ++i)
      if (lines[i].kind != 3) lines[i].value += 100 * (role + 1);
  }
}

// The values the chosen lines give.
void CcReadChoice(int mode, const std::vector<CcLine>& lines, const std::vector<bool>& chosen, int& v1, int& v2,
                  int& v3) {
  // The answer packs two things: 0 to 4 is the source with the format derived, 5 to 9 the same
  // source without it. Source 3 gives 3 with the derive line marked and 8 without. If no source
  // line is marked, the one in the incoming value stays.
  if (mode == 4) {
    int source = v1 >= 0 && v1 <= 9 ? v1 % 5 : 0;
    bool derive = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (!chosen[i]) continue;
      if (lines[i].value >= 0 && lines[i].value < 5) source = lines[i].value;
      if (lines[i].value == 10) derive = true;
    }
    v1 = derive ? source : source + 5;
  } else if (mode == 1) {
    // Starts from the incoming values, so a role without a marked option keeps its default.
    std::array<int, 3> roles{v1, v2, v3};
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // Values under 100 carry no role and would give an index below 0 in the next line.
      if (!chosen[i] || lines[i].kind == 3 || lines[i].value < 100) continue;
      // Undoes the packing: 204 gives index 204 / 100 - 1 = 1 and configuration 204 % 100 = 4.
      roles[static_cast<std::size_t>(lines[i].value / 100 - 1)] = lines[i].value % 100;
    }
    v1 = roles[0], v2 = roles[1], v3 = roles[2];
  } else {
    // Notes and blanks are passed over; with no option marked the incoming value stays.
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (chosen[i] && lines[i].kind != 3 && lines[i].value >= 0) v1 = lines[i].value;
  }
}

} // namespace

// The reverse of the packing in CcReadChoice: 7 gives source 7 % 5 = 2 with derive 0, and 2 gives
// the same source with derive 1. Either output may be null, and both are left untouched when the
// answer is false.
bool GetConfigImportSource(int importMode, ImageType* imageType, int* derive) {
  // Must come before the table is read, since a negative number would give a negative remainder as
  // its index.
  if (importMode < 0 || importMode > 9) return false;
  if (imageType != nullptr) *imageType = kEmuIIConfigSourceTypes[static_cast<std::size_t>(importMode % 5)];
  if (derive != nullptr) *derive = importMode < 5 ? 1 : 0;
  return true;
}

EventObject* ShowConfigurationChoice(CallContext& ctx, EventObject* current, int* depth, int mode, int useValues,
                                     const PhysicalConfiguration* config, ConfigChoiceValues* values,
                                     FlowOutcome* status) {
  // With no configuration there is nothing to ask about; this counts as left, and no screen is
  // shown.
  if (config == nullptr) {
    if (status != nullptr) *status = FlowOutcome::Cancelled;
    return current;
  }
  // Holds current by reference, so a failure after the menu is shown on the screen that the pop
  // returned and not on the one passed in.
  auto fail = [&](const ResultRecord& r) {
    if (status != nullptr) *status = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, current, 0, depth);
  };
  // The names of the current and built-in defaults.
  const std::array<int, 6> named{DefaultHdosCopyConfig(), BuiltInHdosCopyConfig, DefaultConfig23Banks(),
                                 DefaultConfig46Banks(),  BuiltInConfig23Banks,  BuiltInConfig46Banks};
  std::array<std::string, 6> names;
  ResultRecord r = InitResultRecord();
  // Runs in every mode: a default that can't be read ends the call with a result screen before any
  // menu is built.
  for (std::size_t i = 0; i < named.size() && r.ok(); ++i) {
    PhysicalConfiguration c;
    r = GetPhysicalConfig(ctx, named[i], &c);
    names[i] = CcSuffix(c.name);
  }
  std::string sampler;
  if (r.ok())
    r = GetSamplerTypeName(ctx, kSamplerEmulatorII,
                           {.wording = {.form = kLongName, .keepPunctuation = kKeepPunctuation}}, nullptr, &sampler,
                           nullptr);
  // Filled in the order of kEmuIIConfigSourceTypes. That order matters twice: the index is the
  // source number of the import question, and the titles pick entries 0, 1 and 3.
  std::array<std::string, 5> nouns, bares;
  for (std::size_t i = 0; i < nouns.size() && r.ok(); ++i)
    r = CcSourceNoun(ctx, sampler, kEmuIIConfigSourceTypes[i], &nouns[i], &bares[i]);
  if (!r.ok()) return fail(r);

  const int n = config->identifier + 1;
  const std::string s = CcSuffix(config->name);
  const char* ns = s.c_str();
  // Current values.
  int v1 = 0, v2 = 0, v3 = 0;
  switch (mode) {
  case 0: v1 = config->enabled; break;
  case 1: v1 = DefaultHdosCopyConfig(), v2 = DefaultConfig23Banks(), v3 = DefaultConfig46Banks(); break;
  case 2: v1 = config->formatSource; break;
  case 4: v1 = Prefs().PhysicalConfigCount; break;
  default: v1 = 0; break;
  }
  // Lets a caller show the menu again with an earlier answer in place of the stored settings.
  if (useValues == 1 && values != nullptr) {
    v1 = values->value1;
    if (mode == 1) v2 = values->value2, v3 = values->value3;
  }

  std::string title;
  std::vector<CcLine> lines;
  const std::string up0 = UpperCaseCopy(bares[0]), up1 = UpperCaseCopy(bares[1]), upSampler = UpperCaseCopy(sampler);
  switch (mode) {
  case 0:
    title = Format("DEFINE WHETHER PHYSICAL CONFIGURATION %d%s\nSHOULD BE ENABLED OR DISABLED", n, ns);
    // The marks test for 1 and not 1, so exactly one line is marked whatever number comes in.
    lines = {{Format("Disable Physical Configuration %d%s", n, ns), 1, 1, 1, 0, v1 != 1},
             {Format("Enable Physical Configuration %d%s", n, ns), 2, 1, 1, 1, v1 == 1}};
    break;
  case 1: {
    title = Format("DEFINE WHETHER PHYSICAL CONFIGURATION %d%s SHOULD BE\nTHE DEFAULT WHEN COPYING AN HD OS TO %sS\nAND/OR WHEN FORMATTING/COPYING %s %sS/%sS",
                   n, ns, UpperCaseCopy(nouns[3]).c_str(), upSampler.c_str(), up0.c_str(), up1.c_str());
    CcAddDefaultRoleLines(ctx, *config, {v1, v2, v3},
                          {Format("...WHEN COPYING AN HD OPERATING SYSTEM TO %sS ?", UpperCaseCopy(bares[3]).c_str()),
                           Format("...WHEN FORMATTING/COPYING 23 BANK %sS/%sS ?", up0.c_str(), up1.c_str()),
                           Format("...WHEN FORMATTING/COPYING 46 BANK %sS/%sS ?", up0.c_str(), up1.c_str())},
                          lines);
    break;
  }
  case 2:
    title = Format("DO YOU WANT TO SELECT A PRE-DEFINED PHYSICAL FORMAT\nOR DO YOU WANT TO DEFINE A PHYSICAL FORMAT WHICH IS SPECIFIC\nFOR PHYSICAL CONFIGURATION %d%s ?",
                   n, ns);
    // The note between the options does no harm to the answer, because that comes from each line's
    // value and not from its position.
    lines = {{Format("Use a Pre-defined Format in Configuration %d%s", n, ns), 1, 1, 1, 0, v1 == 0},
             {Format("Define a Format for Configuration %d%s only", n, ns), 0, 1, 1, 1, v1 == 1},
             {Format("Copy a Pre-defined Format to Configuration %d%s", n, ns), 0, 1, 1, 2, v1 == 2},
             {"(so it won't change anymore if the Pre-defined Format changes)", 3, 1, 1},
             {Format("Initialize Format of Configuration %d%s", n, ns), 2, 1, 1, 3, v1 == 3}};
    break;
  case 3:
  case 6:
    // The suffix adds three characters to a name, so names of up to 6 characters keep the title on
    // one line, and 7 or more break it in two.
    if (mode == 3)
      title = Format("SHOULD ALL PARAMETERS OF CONFIGURATION %d%s BE RESET ?", n, ns);
    else if (s.size() < 10)
      title = Format("SHOULD THE PHYSICAL FORMAT OF CONFIGURATION %d%s BE RESET ?", n, ns);
    else
      title = Format("SHOULD THE PHYSICAL FORMAT OF\nCONFIGURATION %d%s BE RESET ?", n, ns);
    // The No line is marked for any value but 1, so a reset has to be chosen on purpose unless the
    // caller passed 1.
    lines = {{mode == 3 ? Format("No. Keep the Current Configuration %d%s", n, ns)
                        : Format("No. Keep the current Format of Configuration %d%s", n, ns),
              1, 1, 1, 0, v1 != 1},
             {mode == 3 ? Format("Yes. Initialize Configuration %d%s", n, ns)
                        : Format("Yes. Initialize the Format of Configuration %d%s", n, ns),
              2, 1, 1, 1, v1 == 1}};
    break;
  case 4: {
    title = Format("FROM WHICH TYPE OF %s FILE OR DISK SHOULD\nPHYSICAL CONFIGURATION %d%s BE IMPORTED ?",
                   upSampler.c_str(), n, ns);
    // Unpacks the number as CcReadChoice packs it: 8 marks source 3 and leaves the derive line
    // unmarked. A number outside 0 to 9 marks the first source without deriving.
    const int source = v1 >= 0 && v1 <= 9 ? v1 % 5 : 0;
    const bool derive = v1 >= 0 && v1 < 5;
    for (int i = 0; i < 5; ++i)
      lines.push_back({Format("Import from %s", nouns[static_cast<std::size_t>(i)].c_str()), i == 0 ? 1 : i == 4 ? 2 : 0,
                       1, 1, i, i == source});
    const int free = CountFreeScreenLines(CountTextLines(ctx, title.c_str()) + 1);
    int group = 1;
    for (int i = 6; i < free; ++i) lines.push_back({" ", 3, ++group, 0});
    // Value 10 lies outside the source numbers 0 to 4, which is how CcReadChoice tells the two
    // kinds of mark apart.
    lines.push_back({"Automatically derive Physical Format as well", 4, ++group, 0, 10, derive});
    break;
  }
  default:
    if (status != nullptr) *status = FlowOutcome::Cancelled;
    return current;
  }

  EventObject* screen = PushEventObject(ctx, current, depth, kCcPageType);
  std::vector<ScreenLine> layout;
  int marked = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SetScreenLine(*screen, static_cast<int>(i) + 1, lines[i].text);
    // Screen lines are numbered from 1 but stored from 0, so the text set as line i + 1 is entry
    // i.
    screen->lines[i].selected = lines[i].marked ? 1 : 0;
    marked += lines[i].marked ? 1 : 0;
    ScreenLine kind = NewScreenLine();
    // The kind travels as a small number in a char, not as a digit character, while group and flag
    // go as text.
    kind.selected = static_cast<char>(lines[i].kind);
    kind.columns[0] = Format("%d", lines[i].group);
    kind.columns[1] = Format("%d", lines[i].flag);
    layout.push_back(kind);
  }
  // Has to equal the number of marks set in the loop.
  screen->selectedCount = marked;
  r = ShowChoiceMenu(ctx, screen, {.title = &title, .singleChoice = 1, .layout = 3, .selectionMode = kSelectByKinds},
                     &layout);
  // Key and marks are copied out before the pop, after which screen is not to be used.
  const char key = screen->key;
  std::vector<bool> chosen(lines.size(), false);
  for (std::size_t i = 0; i < lines.size() && i < screen->lines.size(); ++i) chosen[i] = screen->lines[i].selected == 1;
  current = PopEventObject(ctx, screen, depth);
  // Checked only after the pop, so that a failure too leaves the stack at the depth it had before
  // the menu.
  if (!r.ok()) return fail(r);
  // Leaving with ESC returns before the marks are read, so the caller's values stay as they were.
  if (key == 'Z') {
    if (status != nullptr) *status = FlowOutcome::Cancelled;
    return current;
  }
  CcReadChoice(mode, lines, chosen, v1, v2, v3);
  if (values != nullptr) {
    values->value1 = v1;
    // The second and third value belong to the three default roles only; in the other modes the
    // caller's entries are not touched.
    if (mode == 1) values->value2 = v2, values->value3 = v3;
  }
  if (status != nullptr) *status = FlowOutcome::Done;
  return current;
}

} // namespace qorv
