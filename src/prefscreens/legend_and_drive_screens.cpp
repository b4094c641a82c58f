#include "prefscreens/legend_and_drive_screens.h"

#include <string>
#include <vector>

#include "base/format.h"
#include "base/result_record.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "prefscreens/preference_screen.h"
#include "screen/result_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr int kFoldersResetAllAbove = 5;

const QuestionListOptions kNotedChoiceOptions{.layout = 3, .numbering = 2, .selectionMode = 1};

ResultRecord DriveFamilyName(CallContext& ctx, SamplerType samplerType, std::string& out) {
  return GetSamplerTypeName(ctx, samplerType, {.wording = kLongCapitalsWording}, nullptr, &out, nullptr);
}

// One section of options (value k on the option k), then a blank-led note
// that cannot be marked, up to 16 lines.
EventObject* RunNotedChoice(CallContext& ctx, EventObject* parent, int* depth, const std::string& title,
                            const std::string& header, const std::vector<std::string>& options,
                            const std::vector<std::string>& note, int& stored, FlowOutcome* proceed) {
  QuestionList list;
  if (!header.empty()) list.AddText(header);
  const int first = list.AddQuestion(options, stored);
  const int blanks = 16 - list.Count() - static_cast<int>(note.size());
  for (int i = 0; i < blanks; ++i) list.AddLine(" ", kNotSelectable, i == 0);
  for (const std::string& line : note) list.AddLine(line, kNotSelectable, false);
  std::vector<int> marked;
  EventObject* after = RunQuestionList(ctx, parent, depth, UpperCaseCopy(title), list, kNotedChoiceOptions,
                                       &marked, proceed);
  if (*proceed == FlowOutcome::Done)
    if (const int v = MarkedOption(marked, first, static_cast<int>(options.size())); v >= 0) stored = v;
  return after;
}

} // namespace

EventObject* ChooseKeyLegendMode(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* proceed) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = proceed != nullptr ? *proceed : own;
  st = FlowOutcome::Done;
  int chosen = 0;
  EventObject* after = RunPlainPreferenceList(
      ctx, parent, depth, kPreferenceScreenType,
      UpperCaseCopy("DEFINE WHAT TYPE OF AVAILABLE KEYS SHOULD BE DISPLAYED\nAT THE BOTTOM OF ITEM LIST SCREENS IN QORV"),
      {"Always show control keys, show shortcut keys as well if available",
       "Only show shortcut keys (unless no shortcut keys are available)"},
      Prefs().LegendKeyMode + 1, &chosen, &st, {.failureLevels = 1, .numbering = 3, .layout = 0});
  if (st == FlowOutcome::Done && chosen > 0) Prefs().LegendKeyMode = chosen - 1;
  return after;
}

EventObject* ChooseFolderResetAtStartup(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* proceed) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = proceed != nullptr ? *proceed : own;
  st = FlowOutcome::Done;
  return RunNotedChoice(
      ctx, parent, depth,
      "DEFINE WHETHER QORV SHOULD RESET THE DEFAULT/PREFERRED FOLDERS\n"
      "TO FACTORY DEFAULTS IF THE FOLDERS ARE NOT FOUND AT START-UP TIME",
      "",
      {"When unavailable at start-up time KEEP the current default folders",
       "When unavailable at start-up time RESET to factory default folders"},
      {"NOTE: when selecting RESET, only the preferred/default folders",
       "      which are not available at start-up time of QORV will",
       "      be reset to the factory default folders.",
       "      The folders which are available will not be reset,",
       Format("      except if more than %d unavailable folders (or drives)", kFoldersResetAllAbove),
       "      are detected.", "      In that case ALL default folders will be reset."},
      Prefs().ResetUnavailableFolders, &st);
}

EventObject* ChooseHdSizeWarnings(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* proceed) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = proceed != nullptr ? *proceed : own;
  st = FlowOutcome::Done;
  std::string emax2, emu3;
  ResultRecord r = DriveFamilyName(ctx, kSamplerEmaxII, emax2);
  if (r.ok()) r = DriveFamilyName(ctx, kSamplerEmulatorIII, emu3);
  if (!r.ok()) {
    st = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, parent, 0, depth);
  }
  return RunNotedChoice(
      ctx, parent, depth,
      "DEFINE IF WARNING SCREENS SHOULD BE DISPLAYED WHEN SAMPLER HARD DISKS\n"
      "OR HARD DISK IMAGES WITH AN INCONSISTENT SIZE ARE DETECTED",
      "",
      {"Never show warnings when inconsistent sizes are detected",
       "Always show warnings when inconsistent sizes are detected",
       "For HD IMAGES show warnings in main file overview screens only"},
      {" NOTE: a sampler hard disk or sampler hard disk image file",
       "      has an inconsistent size if its physical size is",
       "      smaller than the logical size it is formatted for.",
       "      For read-only purposes these hard disks and hard disk",
       "      image files can perfectly be used.",
       "      Saving data to them however can cause problems if the",
       "      unavailable data area will be addressed by QORV or by",
       Format("      the sampler (e.g. %s, %s, ...)", emax2.c_str(), emu3.c_str())},
      Prefs().InconsistentSizeWarnings, &st);
}

EventObject* ChooseUsbFloppyDrives(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* proceed) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = proceed != nullptr ? *proceed : own;
  st = FlowOutcome::Done;
  std::string emax, akai;
  ResultRecord r = DriveFamilyName(ctx, kSamplerEmaxI, emax);
  if (r.ok()) r = DriveFamilyName(ctx, kSamplerAkai, akai);
  if (!r.ok()) {
    st = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, parent, 0, depth);
  }
  return RunNotedChoice(
      ctx, parent, depth,
      Format("DEFINE WHETHER QORV SHOULD ALLOW USB FLOPPY DRIVES WHEN SCANNING\n"
             "FOR FLOPPY DRIVES FOR SAMPLER DISKS (E.G. %s, %s)",
             emax.c_str(), akai.c_str()),
      "SHOULD QORV ALLOW USB FLOPPY DRIVES ?", {"No, don't allow USB floppy drives", "Yes, allow USB floppy drives"},
      {"NOTE: allowing USB floppy drives when QORV is looking for",
       Format("      sampler-specific floppy disks (%s, %s, ...)", emax.c_str(), akai.c_str()),
       "      does not mean that USB floppy drives are supported", "      by QORV and OmniFlop.",
       "      Changing this setting is only useful if you observe",
       "      that for some reason QORV thinks an internal floppy", "      drive is a USB drive."},
      Prefs().AllowUsbFloppyDrives, &st);
}

} // namespace qorv
