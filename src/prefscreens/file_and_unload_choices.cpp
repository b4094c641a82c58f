#include "prefscreens/file_and_unload_choices.h"

#include <cstddef>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/result_record.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "prefs/preference_tables.h"
#include "prefscreens/preference_screen.h"
#include "screen/result_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

struct ChoiceOfValue {
  int* value;
  int usePassed;
  FlowOutcome* proceed;
};

EventObject* RunValueChoice(CallContext& ctx, EventObject* parent, int* depth, const std::string& title,
                            const std::vector<std::string>& options, int& stored, const ChoiceOfValue& c) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = c.proceed != nullptr ? *c.proceed : own;
  st = FlowOutcome::Done;
  const int count = static_cast<int>(options.size());
  const int current = c.usePassed == 1 && c.value != nullptr ? *c.value : stored;
  int chosen = 0;
  EventObject* after = RunPlainPreferenceList(ctx, parent, depth, kSimplePreferenceScreenType, title, options,
                                              LineOfValue(current, count), &chosen, &st,
                                              {.failureLevels = 1, .layout = 2});
  if (st == FlowOutcome::Done && chosen > 0) {
    if (c.value != nullptr) *c.value = chosen - 1;
    stored = chosen - 1;
  }
  return after;
}

} // namespace

EventObject* ChooseUnavailableDriveWarnings(CallContext& ctx, EventObject* parent, int* depth, int* value,
                                            int usePassed, FlowOutcome* proceed) {
  return RunValueChoice(ctx, parent, depth,
                        "DEFINE IF WARNING SCREENS SHOULD BE DISPLAYED WHEN UNAVAILABLE\nDRIVES OR DISKS ARE DETECTED",
                        {"Never show warnings when unavailable disks/drives are detected",
                         "Always show warnings when unavailable disks/drives are detected"},
                        Prefs().WarnUnavailableDrives, {value, usePassed, proceed});
}

EventObject* ChooseTargetFileOverview(CallContext& ctx, EventObject* parent, int* depth, int* value, int usePassed,
                                      FlowOutcome* proceed) {
  return RunValueChoice(ctx, parent, depth,
                        "DEFINE IF QORV SHOULD SHOW AN OVERVIEW OF EXISTING FILES IF THE USER\n"
                        "IS REQUESTED TO SPECIFY A TARGET FILE NAME OR TARGET FILE PREFIX",
                        {"Don't show a File Overview  (this improves performance)",
                         "Always show a File Overview (to select/replace existing files)"},
                        Prefs().ShowExistingFilesOverview, {value, usePassed, proceed});
}

EventObject* ChooseFolderInTitleBar(CallContext& ctx, EventObject* parent, int* depth, int* value, int usePassed,
                                    FlowOutcome* proceed) {
  return RunValueChoice(ctx, parent, depth,
                        "DEFINE IF THE CURRENT FOLDER SHOULD BE DISPLAYED IN THE TITLE BAR\n"
                        "OF FOLDER OVERVIEW SCREENS ONLY OR IN FILE OVERVIEW SCREENS AS WELL",
                        {"Show Current Folder in Title Bar of Folder Overviews only",
                         "Show Current Folder in Title Bar of File and Folder Overviews"},
                        Prefs().FolderInTitleBar, {value, usePassed, proceed});
}

EventObject* ChooseUnavailableFolderWarnings(CallContext& ctx, EventObject* parent, int* depth, int* value,
                                             int usePassed, FlowOutcome* proceed) {
  return RunValueChoice(ctx, parent, depth,
                        "DEFINE IF WARNING SCREENS SHOULD BE DISPLAYED WHEN UNAVAILABLE\n"
                        " FOLDERS ARE DETECTED (E.G. HIDDEN, SYSTEM EXCLUSIVE, ...)",
                        {"Never show warnings when unavailable folders are detected",
                         "Always show warnings when unavailable folders are detected"},
                        Prefs().WarnUnavailableFolders, {value, usePassed, proceed});
}

EventObject* ChooseInvalidFileWarnings(CallContext& ctx, EventObject* parent, int* depth, int* value, int usePassed,
                                       FlowOutcome* proceed) {
  return RunValueChoice(ctx, parent, depth, "DEFINE IF WARNING SCREENS SHOULD BE DISPLAYED WHEN INVALID FILES ARE FOUND",
                        {"Never show warnings when invalid files are detected",
                         "Always show warnings when invalid files are detected",
                         "Show invalid file warnings in main file overview screens only"},
                        Prefs().InvalidFileWarnings, {value, usePassed, proceed});
}

EventObject* ChooseTruncatedSampleUnload(CallContext& ctx, EventObject* parent, int* depth, int* value,
                                         int usePassed, SamplerType samplerType, int variant, FlowOutcome* proceed) {
  std::string family;
  ResultRecord r = InitResultRecord();
  auto& table = PrefTables().UnloadTruncatedSamples;
  if (samplerType < 0 || static_cast<std::size_t>(samplerType) >= table.size()) {
    r.code = 1217;
    r.severity = 'F';
    r.text = Format("Sampler subtype %d of samplertype %d not supported", -1, samplerType.value());
  } else {
    r = GetSamplerTypeName(ctx, samplerType,
                           {.wording = {.form = kLongName, .caseMode = kAllCapitals,
                                        .keepPunctuation = kKeepPunctuation, .familyVariant = variant}},
                           nullptr, &family, nullptr);
  }
  if (!r.ok()) {
    if (proceed != nullptr) *proceed = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, parent, 0, depth);
  }
  const char* f = family.c_str();
  int stored = table[static_cast<std::size_t>(samplerType)];
  EventObject* after =
      RunValueChoice(ctx, parent, depth, Format("DEFINE HOW TO UNLOAD %s SAMPLES (MIDI/RS422) IF THEY ARE TRUNCATED", f),
                     {Format("Unload original samples even if %s samples are truncated", f),
                      Format("Unload truncated samples if %s samples are truncated", f)},
                     stored, {value, usePassed, proceed});
  table[static_cast<std::size_t>(samplerType)] = stored;
  return after;
}

EventObject* ChooseLocationPreferenceUpdate(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* proceed) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = proceed != nullptr ? *proceed : own;
  st = FlowOutcome::Done;
  int& stored = Prefs().UpdateLocationPrefs;
  int chosen = 0;
  EventObject* after = RunPlainPreferenceList(
      ctx, parent, depth, kSimplePreferenceScreenType,
      "DEFINE WHETHER THE FILE/DRIVE LOCATION PREFERENCES SHOULD BE UPDATED\n"
      "WHENEVER A SOURCE OR TARGET FOLDER/DRIVE HAS BEEN CHANGED BY THE USER",
      {"When selecting another folder/drive, do not update the preferences",
       "When selecting another folder/drive, update the preferences as well"},
      stored == 0 ? 1 : 2, &chosen, &st, {.failureLevels = 1, .withFields = true, .layout = 2, .fieldWidth = 67});
  if (st == FlowOutcome::Done) stored = chosen == 1 ? 0 : 1;
  return after;
}

} // namespace qorv
