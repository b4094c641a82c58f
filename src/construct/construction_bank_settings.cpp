/*
 * Shows the settings of a construction file as a list, edits the marked ones in turn and gathers
 * the changes in copies of the record. A snapshot holds what earlier passes settled, a working
 * copy is made from it for each pass, and a temporary copy of the working one serves each single
 * setting. A changed temporary is validated and copied into the working record, which is stamped
 * and copied back into the snapshot at the end of a pass that is kept. Between the functions goOn
 * is 1 to continue, 0 after an escape and 2 after a failure.
 */
#include "construct/construction_bank_settings.h"

#include <array>
#include <memory>
#include <vector>

#include "bank/parameter_encodings.h"
#include "base/format.h"
#include "browse/file_name_screen.h"
#include "catalogue/extensions.h"
#include "catalogue/image_types.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "construct/construction_dialogs.h"
#include "construct/construction_holder.h"
#include "construct/construction_preset_settings.h"
#include "construct/construction_target_model.h"
#include "construct/construction_undo.h"
#include "diskops/file_check.h"
#include "files/host_files.h"
#include "internal/bank_snapshot.h"
#include "internal/bank_validation.h"
#include "internal/construction_file.h"
#include "internal/construction_history.h"
#include "internal/construction_settings.h"
#include "internal/target_limits.h"
#include "internal/target_validation.h"
#include "platform/time.h"
#include "prefs/folder_prefs.h"
#include "prefs/preference_tables.h"
#include "prefs/working_folders.h"
#include "prefscreens/target_settings_screens.h"
#include "records/file_name_request.h"
#include "samplers/sp12/sp12_names.h"
#include "screen/choice_menu.h"
#include "screen/event_types.h"
#include "screen/line_editor.h"
#include "screen/list_screen.h"
#include "screen/list_view.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"

namespace qorv {
namespace {

constexpr int kSettingsScreen = kScreenConstructionFileDetails;
constexpr int kChoiceScreen = 84;
constexpr int kNoticeScreen = kScreenPage;
constexpr int kValueWidth = 25;
// The list layout of one column of kValueWidth characters.
constexpr int kValueColumnLayout = 2;

// The id selects both the value text and the editor of a line. A null label marks a line whose
// text contains a family or type name and is composed when the list is filled.
struct SettingLine {
  int id;
  const char* label;
};

// The lines of the settings list in their order.
constexpr std::array<SettingLine, 19> kSettingLines{{
    {kSettingTargetType, "Target Sampler Type"},
    {kSettingFileName, "Construction File Name"},
    {kSettingBankName, "Bank Name"},
    {0, "Sampler Memory Size"},
    {1, "Lowest allowed Sample Rate"},
    {7, "Highest allowed Sample Rate"},
    {5, "Stereo Sample Handling"},
    {8, "Original Key Range determined by"},
    {10, "Keyboard Layout"},
    {11, nullptr},
    {kSettingBlank, " "},
    {kSettingTotalSize, nullptr},
    {kSettingTotalCount, nullptr},
    {kSettingMinimumSize, "Sample size at min smpl rate & min #channels"},
    {kSettingMinimumCount, "Number of generated samples at min #channels"},
    {kSettingFileVersion, "File Version"},
    {kSettingFirstSaved, "Initially saved on"},
    {kSettingLastSaved, "Last saved on"},
    {kSettingModified, "Modified in memory on"},
}};
// Counts the leading entries of kSettingLines that can be chosen, target type through id 11. A new
// editable setting must go before the blank line and raise this number, or it is shown as plain
// information.
constexpr int kEditableLines = 10;

// Cuts at the last dot only: "KIT.OLD.X" gives "KIT.OLD", a name without a dot stays whole and
// ".X" gives an empty text. It expects a bare name, since a dot in a folder name would count too.
std::string WithoutFileExtension(const std::string& name) {
  const std::size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// Keeps the closing backslash, so "C:\BANKS\KIT.X" gives "C:\BANKS\". A path without a backslash
// has no folder part and gives an empty text.
std::string FolderPart(const std::string& path) {
  const std::size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A choice screen of its own: one line per value, the current one marked
// (the first when none is). *goOn 0 after ESC.
ResultRecord RunSettingChoice(CallContext& ctx, EventObject* current, int* depth, const std::string& title,
                              const std::vector<std::pair<int, std::string>>& options, int* value, int* goOn) {
  *goOn = 1;
  // The options must hold at least one entry, because a line is marked below even when no value
  // matches.
  EventObject* screen = PushEventObject(ctx, current, depth, kChoiceScreen);
  int marked = 0;
  for (std::size_t i = 0; i < options.size(); ++i) {
    SetScreenLine(*screen, static_cast<int>(i) + 1, options[i].second);
    // Testing marked as well lets the first match win if a value occurs twice. Line numbers start
    // at 1, so 0 can stand for "none found".
    if (options[i].first == *value && marked == 0) marked = static_cast<int>(i) + 1;
  }
  if (marked == 0) marked = 1;
  screen->lines[static_cast<std::size_t>(marked - 1)].selected = 1;
  screen->selectedCount = 1;
  ResultRecord r = ShowChoiceMenu(ctx, screen, {.title = &title, .singleChoice = 1}, nullptr);
  if (r.ok()) {
    // 'Z' is the key left by an escape. The value then stays as the caller passed it, as it also
    // does when the menu fails.
    if (screen->key == 'Z') {
      *goOn = 0;
    } else {
      // Maps the selected line back to its option by position, so the lines must keep the order in
      // which the options were given. If no line is selected, the value is unchanged.
      for (std::size_t i = 0; i < options.size() && i < screen->lines.size(); ++i) {
        if (screen->lines[i].selected != 1) continue;
        *value = options[i].first;
        break;
      }
    }
  }
  // Reached on success, escape and failure alike, so the pushed screen never outlives this call.
  PopEventObject(ctx, screen, depth);
  return r;
}

// Fetches the family name first and the type info only if the caller passes a place for it. The
// first failure is returned and the later lookup is skipped.
ResultRecord GetFamilyInfo(CallContext& ctx, SamplerType samplerType, std::string* name, SamplerTypeInfo* info) {
  ResultRecord r = GetSamplerTypeName(ctx, samplerType, {.wording = kLongCapitalsWording}, nullptr, name, nullptr);
  if (r.ok() && info != nullptr) r = GetSamplerTypeInfo(ctx, samplerType, -1, info);
  return r;
}

// The file name setting through the file-name screen.
EventObject* EditConstructionFileName(CallContext& ctx, EventObject* current, int* depth, ConstructionRecord* record,
                                      const std::string& family, int* changed, int* goOn, ResultRecord* failure) {
  std::string typeName, extension, target;
  ResultRecord r = GetConstructionTypeNames(ctx, &typeName, nullptr);
  if (r.ok()) r = GetFileExtensionsOfVariant(ctx, kImageTypeConstruction, 0, -1, extension);
  if (r.ok())
    r = GetSamplerTypeName(ctx, record->header.targetSamplerType, {.wording = {.caseMode = kAllCapitals}}, nullptr,
                           &target, nullptr);
  // Only these early lookups report through failure. The caller shows that result itself, so the
  // current screen is returned without another one on top.
  if (!r.ok()) {
    *failure = r;
    *goOn = 2;
    return current;
  }
  std::string proposal = WithoutFileExtension(record->header.fileName);
  bool existing = false;
  // Without a stored name there is no file to look for: a name built from the target family is
  // proposed and existing stays false.
  if (proposal.empty()) {
    proposal = Format("%sCONSTRUCTION", target.c_str());
  } else {
    LocationRecord file;
    InitLocationForImageType(ctx, kImageTypeConstruction, &file);
    file.status = 1;
    file.name = record->header.fileName;
    file.fullPath = record->header.filePath;
    std::int32_t notUsable = 1, readOnly = 0;
    // notUsable starts at 1, so the file counts as existing only when the check succeeds and also
    // clears that flag.
    existing = ValidateFileOfType(ctx, 0, 0, file, &notUsable, &readOnly).ok() && notUsable == 0;
  }
  FileNameRequest request;
  InitFileNameRequest(ctx, &request);
  request.composeName = 1;
  // The proposal may come from a stored name or from a family name, so it is made fit for a file
  // name before the screen offers it.
  request.baseNameText = MakeSafeFileName(ctx, 0, proposal);
  request.imageType = kImageTypeConstruction;
  request.folderImageType = kImageTypeConstruction;
  if (existing) {
    // An existing file is renamed in its own folder.
    request.useFolderText = 1;
    request.folderText = FolderPart(record->header.filePath);
  }
  request.samplerType = kSamplerConstruction;
  request.titleKind = 2;
  request.title = UpperCaseCopy(Format("PLEASE SPECIFY A FILE NAME FOR THE %s FILE", typeName.c_str()));
  request.kindText = typeName;
  request.nounText = "file name";
  request.introLine1 = Format("The %s %s file can be saved to an .%s file.", family.c_str(), typeName.c_str(),
                              extension.c_str());
  request.introLine2 = "The file name defined here will be used when choosing the SAVE option.";
  int named = 0;
  ResultRecord outcome = InitResultRecord();
  current = RunFileNameScreen(ctx, current, depth, &request, nullptr, {}, &outcome, &named);
  // Here failure stays untouched: the caller sees goOn 2 with a good result and returns without
  // showing a result screen of its own. Anything but 1 or 2 counts as an escape.
  if (named == 2) {
    *goOn = 2;
    return current;
  }
  if (named != 1) {
    *goOn = 0;
    return current;
  }
  const std::string chosenName = request.result.location.name;
  // Both folders are completed the same way before they are compared, so that two spellings of one
  // folder are less likely to look like a change.
  const std::string chosenFolder = CompleteHostPath(ctx, FolderPart(request.result.location.fullPath));
  const std::string oldFolder = CompleteHostPath(ctx, FolderPart(record->header.filePath));
  // Letter case does not count: entering "Kit.x" over "KIT.X" in the same folder leaves the record
  // as it was. A new name or a new folder is enough to replace both fields, which keeps name and
  // path in step.
  if (CompareNamesNoCase(ctx, chosenName, record->header.fileName) != 0 ||
      CompareNamesNoCase(ctx, chosenFolder, oldFolder) != 0) {
    record->header.fileName = chosenName;
    record->header.filePath = request.result.location.fullPath;
    *changed = 1;
  }
  return current;
}

// The bank name setting through a text entry.
EventObject* EditConstructionBankName(CallContext& ctx, EventObject* current, int* depth, ConstructionRecord* record,
                                      const std::string& family, int* changed, int* goOn) {
  std::string typeName;
  (void)GetConstructionTypeNames(ctx, &typeName, nullptr);
  // Without a bank there is nowhere to store the name. goOn and changed are left alone, so the
  // caller treats this as a setting passed without a change, and a pass over several settings
  // carries on.
  if (!record->bank) {
    EventObject* warning = PushEventObject(ctx, current, depth, kPromptScreenType);
    SetScreenLine(*warning, 1, Format("The current %s file does not contain a sound bank yet.", typeName.c_str()));
    SetScreenLine(*warning, 2, "It's not possible to assign a bank name.");
    SetScreenLine(*warning, 3, "Press any key to continue...");
    ShowWarningPrompt(ctx, warning);
    return PopEventObject(ctx, warning, depth);
  }
  InternalBank& bank = *record->bank;
  // The proposal takes the first text that is not empty: the bank's own name, the file name
  // without its extension and cut to kBankNameMax, the first preset's name, and last the family
  // name with "_BANK".
  std::string proposal = bank.name;
  if (proposal.empty()) proposal = WithoutFileExtension(record->header.fileName).substr(0, kBankNameMax);
  if (proposal.empty() && !bank.presets.empty() && bank.presets.front().preset)
    proposal = bank.presets.front().preset->name;
  if (proposal.empty()) proposal = Format("%s_BANK", family.c_str());
  EventObject* entry = PushEventObject(ctx, current, depth, kNoticeScreen);
  SetScreenLine(*entry, 1, Format("A bank name can be assigned independent from the %s file name.", typeName.c_str()));
  SetScreenLine(*entry, 2,
                Format("Please specify a bank name for the current %s %s file.", family.c_str(), typeName.c_str()));
  SetScreenLine(*entry, 3, Format("Suggested bank name is [%s]", proposal.c_str()));
  // The text is made printable before the comparison below, so what is compared is exactly what
  // would be stored.
  const std::string entered = MakePrintableText(
      ctx, 0, 0, EnterText(ctx, entry, "DEFINE BANK NAME", proposal, "name", static_cast<int>(kBankNameMax), 5, 1));
  if (entry->key == 'Z') {
    *goOn = 0;
  } else if (entered != bank.name) {
    // Both names are set together, so the source name follows a renamed bank.
    bank.name = entered;
    bank.sourceName = entered;
    *changed = 1;
  }
  return PopEventObject(ctx, entry, depth);
}

// One line per setting with its value; only the first lines can be chosen.
ResultRecord FillConstructionSettingsLines(CallContext& ctx, EventObject& list, const ConstructionRecord& working,
                                           const std::string& wavName, const std::string& family,
                                           std::vector<ScreenLine>& attributes) {
  // The list must come in empty. Lines are added in the order of kSettingLines, and the caller
  // later finds the setting of a selected line by that same index.
  for (std::size_t i = 0; i < kSettingLines.size(); ++i) {
    const SettingLine& line = kSettingLines[i];
    std::string label = line.label != nullptr ? line.label : "";
    if (line.id == 11) label = Format("Same %s File is treated as same Sample", wavName.c_str());
    if (line.id == kSettingTotalSize) label = Format("Total %s sample size (#sample points)", family.c_str());
    if (line.id == kSettingTotalCount) label = Format("Total number of generated %s samples", family.c_str());
    std::string value;
    const ResultRecord r = DescribeConstructionSetting(ctx, working, line.id, &value);
    // A failure leaves the list and the attributes partly filled; the caller drops the list screen
    // instead of showing it.
    if (!r.ok()) return r;
    const int n = static_cast<int>(i) + 1;
    SetScreenLine(list, n, label);
    // The line just set is the last one, because the numbers run upward from 1 without a gap.
    ScreenLine& shown = list.lines.back();
    shown.number = n;
    shown.lineNumber = n;
    shown.ownerType = kSettingsScreen;
    if (line.id == kSettingFileName) {
      const NameDisplaySettings& look = PrefTables().FileNameDisplay;
      // The uniqueness choice keeps the name's end, which tells files apart.
      shown.columns[0] = ShortenWithDisplayMode(ctx, look, value, kValueWidth);
    } else {
      shown.columns[0] = FitTextToWidth(ctx, value, kValueWidth, 1, 0);
    }
    ScreenLine attribute = NewScreenLine();
    attribute.number = n;
    attribute.lineNumber = n;
    attribute.ownerType = kSettingsScreen;
    if (n <= kEditableLines) {
      attribute.columns[0] = "1";
      attribute.columns[1] = "1";
      attribute.selected = static_cast<char>(n == 1 ? 1 : n == kEditableLines ? 2 : 0);
    } else {
      attribute.columns[0] = "2";
      attribute.columns[1] = "0";
      attribute.selected = 3;
    }
    attributes.push_back(attribute);
  }
  list.lineCount = static_cast<std::int32_t>(list.lines.size());
  list.columnCount = 1;
  list.selectedCount = 0;
  return InitResultRecord();
}

// The change of the first preset's key areas that follows a layout change
// of the bank.
PresetParameterChange FirstPresetLayoutChange(const ConstructionRecord& record, int variant, int layoutMode) {
  // The bank must have a first preset with data, as nothing is tested here; the caller checks this
  // before the call. The layout mode travels on as the origin of the change.
  PresetParameterChange change;
  change.targetSamplerType = record.header.targetSamplerType;
  change.modelVariant = variant;
  change.origin = layoutMode;
  change.ask = 1;
  change.presetNumber = record.bank->presets.front().preset->number;
  change.code = kPresetParameterLowerAreas;
  return change;
}

} // namespace

ResultRecord ChooseSameWavSampleMode(CallContext& ctx, EventObject* current, int* depth, SamplerType targetSamplerType,
                                     int* value, int* goOn) {
  std::string family, wav;
  SamplerTypeInfo info;
  ResultRecord r = GetFamilyInfo(ctx, targetSamplerType, &family, &info);
  if (r.ok()) r = GetConstructionTypeNames(ctx, nullptr, &wav);
  if (!r.ok()) return r;
  const char* w = wav.c_str();
  std::vector<std::pair<int, std::string>> options;
  if (info.SharedSamples == 1) {
    options.emplace_back(0, Format("No, each %s file assignment results in a different sample", w));
    options.emplace_back(1, Format("Yes, assigning the same %s file results in the same sample", w));
  } else {
    options.emplace_back(2, Format("No, each %s file assignment results in a different sample", w));
  }
  // An unset value gets its default before the menu opens, so that the matching line is marked: 1
  // where sharing is possible, else 2. This stays in value even after an escape, so the caller
  // must not store it then.
  if (*value == -1) *value = info.SharedSamples == 1 ? 1 : 2;
  const std::string title = UpperCaseCopy(Format(
      "If the same %s file has been assigned to different key areas or presets\nshould this result in a single "
      "shared sample or not ?",
      w));
  return RunSettingChoice(ctx, current, depth, title, options, value, goOn);
}

ResultRecord ChooseKeyboardLayout(CallContext& ctx, EventObject* current, int* depth, SamplerType targetSamplerType,
                                  int* value, int* goOn) {
  std::string family;
  SamplerTypeInfo info;
  ResultRecord r = GetFamilyInfo(ctx, targetSamplerType, &family, &info);
  if (!r.ok()) return r;
  std::vector<std::pair<int, std::string>> options;
  // Where keys name sounds, each layout is illustrated by the names of the two lowest keys and
  // their sounds, so the user can tell the maps apart. Other targets get a single line, and
  // confirming it turns a stored 1 into 0.
  if (ConstructionTargetModelOf(targetSamplerType).keysNameSounds) {
    for (int layout = 0; layout <= 1; ++layout) {
      std::string n1, n2, s1, s2;
      FormatNoteName(ctx, info.LowestKey, &n1);
      FormatNoteName(ctx, info.LowestKey + 1, &n2);
      GetSp12KeySoundName(ctx, info.LowestKey, layout, 1, &s1, 0);
      GetSp12KeySoundName(ctx, info.LowestKey + 1, layout, 1, &s2, 0);
      const std::string first = Format("%s = %s", n1.c_str(), s1.c_str());
      options.emplace_back(layout, layout == 0 ? Format("Standard keyboard map:  %s, %s = %s, ...", first.c_str(),
                                                        n2.c_str(), s2.c_str())
                                               : Format("%s MIDI keyboard map: %s, %s = %s, ...", family.c_str(),
                                                        first.c_str(), n2.c_str(), s2.c_str()));
    }
  } else {
    options.emplace_back(0, "Standard keyboard");
  }
  return RunSettingChoice(ctx, current, depth, "KEYBOARD LAYOUT SELECTION", options, value, goOn);
}

ResultRecord ChooseOriginalKeyRangeMode(CallContext& ctx, EventObject* current, int* depth, SamplerType targetSamplerType,
                                        int* value, int* goOn) {
  std::string family;
  SamplerTypeInfo info;
  ResultRecord r = GetFamilyInfo(ctx, targetSamplerType, &family, &info);
  if (!r.ok()) return r;
  std::vector<std::pair<int, std::string>> options;
  // When the rate plays no part, 1 is the only value on offer. A stored 0 then matches no line,
  // the first is marked, and confirming it yields 1.
  if (info.OriginalKeyRangeByRate == 1) {
    options.emplace_back(0, "Lowest allowed Sample Rate determines Original Key Range");
    options.emplace_back(1, "Highest allowed Sample Rate determines Original Key Range");
  } else {
    options.emplace_back(1, "Original Key Range does not depend on Sample Rate");
  }
  return RunSettingChoice(ctx, current, depth, "ORIGINAL KEY RANGE DETERMINATION", options, value, goOn);
}

// Edits one setting in the record passed in. The target type, file name and bank name are written
// directly by their branches, while the numbered settings go into a local value first and reach
// the header only after an outcome of 1. Callers that want to be able to drop an edit therefore
// pass a copy.
EventObject* EditConstructionSetting(CallContext& ctx, EventObject* current, int* depth, SamplerType targetSamplerType,
                                     int, ConstructionRecord* record, int settingId, int* changed, int* goOn) {
  *goOn = 1;
  *changed = 0;
  std::string family;
  SamplerTypeInfo info;
  ResultRecord r = GetConstructionTarget(ctx, *record, &family, nullptr, &info);
  if (!r.ok()) {
    *goOn = 2;
    return ShowResultScreen(ctx, r, current, 0, depth);
  }
  ConstructionFileHeader& h = record->header;
  bool defaulted = false;
  // -1 marks a setting without a value. The range test comes first because ids outside it must not
  // index the settings array.
  if (settingId >= 0 && settingId < kConstructionSettingCount &&
      h.settings[static_cast<std::size_t>(settingId)] == -1) {
    int valid = 1;
    r = CheckConstructionSetting(ctx, 1, 1, targetSamplerType, settingId, &h, record->bank.get(), &valid);
    if (!r.ok()) {
      *goOn = 2;
      return ShowResultScreen(ctx, r, current, 0, depth);
    }
    // Remembered so that confirming the offered value still counts as a change, even though it
    // equals the one read below.
    defaulted = valid == 0;
  }
  // Read after the check, so that a value the check puts into the header is the one offered and
  // compared. Ids outside the array use 0, which is never written back.
  const std::int32_t before =
      settingId >= 0 && settingId < kConstructionSettingCount ? h.settings[static_cast<std::size_t>(settingId)] : 0;
  int value = before;
  int proceed = 1;
  bool handled = true;
  switch (settingId) {
  case kSettingTargetType: {
    // The chooser works on a plain int, so the header keeps its typed value until a different type
    // has been confirmed.
    int type = h.targetSamplerType;
    r = ChooseSupportedSampler(ctx, current, depth, &type, NumberAsOutcome(&proceed).get());
    if (r.ok() && proceed == 1 && type != h.targetSamplerType) {
      *changed = 1;
      h.targetSamplerType = SamplerType{type};
      int allValid = 1;
      // The other settings were chosen for the old target, so they are all checked against the new
      // one at once. A failure of this check is handled after the switch, like that of any other
      // branch.
      r = CheckConstructionSettings(ctx, 2, 0, h.targetSamplerType, &h, record->bank.get(), &allValid);
    }
    break;
  }
  case kSettingFileName:
    current = EditConstructionFileName(ctx, current, depth, record, family, changed, &proceed, &r);
    break;
  case kSettingBankName: current = EditConstructionBankName(ctx, current, depth, record, family, changed, &proceed); break;
  case 0:
    r = ChooseConstructionMemory(ctx, current, depth, targetSamplerType, &value, 1, NumberAsOutcome(&proceed).get());
    break;
  case 1:
  case 7: {
    RateLimitRequest request;
    request.maximum = settingId == 7 ? 1 : 0;
    request.filter = 1;
    request.samplerType = targetSamplerType;
    request.usePassed = 1;
    // Each limit is chosen with the other one in view: editing setting 7, the highest rate, passes
    // setting 1, and editing setting 1 passes setting 7.
    request.otherLimit = h.settings[settingId == 7 ? 1 : 7];
    r = ChooseSampleRateLimits(ctx, current, depth, request, &value, NumberAsOutcome(&proceed).get());
    break;
  }
  case 5:
    r = ChooseConstructionStereoMode(ctx, current, depth, targetSamplerType, &value, NumberAsOutcome(&proceed).get());
    break;
  case 8: r = ChooseOriginalKeyRangeMode(ctx, current, depth, targetSamplerType, &value, &proceed); break;
  case 10: r = ChooseKeyboardLayout(ctx, current, depth, targetSamplerType, &value, &proceed); break;
  case 11: r = ChooseSameWavSampleMode(ctx, current, depth, targetSamplerType, &value, &proceed); break;
  // Lines without an editor, such as the sizes and dates, end here and change nothing.
  default: handled = false; break;
  }
  // The order matters: a failed result is shown first, whatever proceed says. A 2 with a good
  // result returns without a result screen, and a 0 returns before the value is stored.
  if (!r.ok()) {
    *goOn = 2;
    return ShowResultScreen(ctx, r, current, 0, depth);
  }
  if (proceed == 2) {
    *goOn = 2;
    return current;
  }
  if (proceed == 0) {
    *goOn = 0;
    return current;
  }
  // Stores a numbered setting only when it differs. With a stored 0 and a chosen 1 the header gets
  // 1 and changed is set; choosing 0 again sets changed only if the value had been missing before.
  if (handled && settingId >= 0 && settingId < kConstructionSettingCount) {
    if (value != before) {
      h.settings[static_cast<std::size_t>(settingId)] = value;
      *changed = 1;
    }
    if (defaulted) *changed = 1;
  }
  return current;
}

// Runs the settings list until it is left, one pass per confirmation. The edits stay in the
// snapshot, and the closing call receives it with the number of changes.
EventObject* EditConstructionSettings(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status) {
  *status = FlowOutcome::Done;
  std::string typeName, wavName;
  ResultRecord r = GetConstructionTypeNames(ctx, &typeName, &wavName);
  if (!r.ok()) {
    *status = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, current, 0, depth);
  }
  int reason = 0;
  ConstructionRecord* record = GetScreenConstruction(current, &reason);
  if (record == nullptr) {
    *status = FlowOutcome::Failed;
    return ShowResultScreen(
        ctx, MakeResult(kNoConstructionFile, Format(kNoConstructionFileText, typeName.c_str(), reason)), current, 0,
        depth);
  }
  std::unique_ptr<ConstructionRecord> snapshot =
      TakeConstructionSnapshot(ctx, current->type, current->key, current->item, GetListViewMode(ctx, current), record);
  int allChanges = 0;
  bool looping = true;
  // Frees only the snapshot, so a caller deletes its working and temporary records first. The
  // levels argument is 1 while the list is still pushed and 0 before that.
  const auto fail = [&](const ResultRecord& failure, EventObject* on, int levels) {
    *status = FlowOutcome::Failed;
    DropConstructionSnapshot(ctx, snapshot);
    return ShowResultScreen(ctx, failure, on, levels, depth);
  };
  while (looping) {
    // Made anew for each pass, so whatever a dropped pass left behind is gone and the list shows
    // the settled values again.
    std::unique_ptr<ConstructionRecord> working = DuplicateConstructionRecord(ctx, snapshot.get());
    std::string family;
    r = GetConstructionTarget(ctx, *working, &family, nullptr, nullptr);
    if (!r.ok()) return fail(r, current, 0);

    EventObject* list = PushEventObject(ctx, current, depth, kSettingsScreen, &current->source, &current->target);
    std::vector<ScreenLine> attributes;
    r = FillConstructionSettingsLines(ctx, *list, *working, wavName, family, attributes);
    if (!r.ok()) {
      DeleteConstructionRecord(ctx, working);
      return fail(r, list, 1);
    }
    const std::string title = "CONSTRUCTION FILE SETTINGS";
    // One column as wide as the values are fitted to, so none is cut again.
    r = ShowChoiceMenu(ctx, list,
                       {.title = &title, .singleChoice = 0, .layout = kValueColumnLayout, .selectionMode = kSelectByKinds},
                       &attributes);
    if (!r.ok()) {
      DeleteConstructionRecord(ctx, working);
      return fail(r, list, 1);
    }
    // 'D' confirms the marked lines and 'Z' leaves the list. After any other key the list is built
    // and shown again.
    if (list->key == 'D') {
      const int marked = list->selectedCount;
      int processed = 0, passChanges = 0, goOn = 1;
      for (std::size_t i = 0; i < list->lines.size() && i < kSettingLines.size(); ++i) {
        if (list->lines[i].selected != 1) continue;
        const int id = kSettingLines[i].id;
        // Copied from the working record, not from the snapshot, so a later setting sees what
        // earlier ones of the same pass changed. With target type and memory size both marked, the
        // memory choice already uses the new target.
        std::unique_ptr<ConstructionRecord> temporary = DuplicateConstructionRecord(ctx, working.get());
        int variant = -1;
        r = GetConstructionTarget(ctx, *temporary, nullptr, &variant, nullptr);
        if (!r.ok()) {
          DeleteConstructionRecord(ctx, temporary);
          DeleteConstructionRecord(ctx, working);
          return fail(r, list, 1);
        }
        ++processed;
        int changed = 0;
        EventObject* after = EditConstructionSetting(ctx, list, depth, temporary->header.targetSamplerType, variant,
                                                     temporary.get(), id, &changed, &goOn);
        (void)after;
        // With several settings marked, an escape from one need not end the pass, so a further
        // decision is asked for. With a single one there is nothing left to go on to and 0 stands.
        if (goOn == 0 && marked > 1) goOn = DecideEscapedParameter(ctx, list, depth, processed, marked);
        if (goOn == 2) {
          *status = FlowOutcome::Failed;
          DeleteConstructionRecord(ctx, temporary);
          DeleteConstructionRecord(ctx, working);
          DropConstructionSnapshot(ctx, snapshot);
          return PopEventObject(ctx, list, depth);
        }
        if (goOn == 0) {
          // Drops the whole pass: if the first of three settings was changed and the second ends
          // it, the count falls back to 0 and the first change never reaches the snapshot.
          passChanges = 0;
          DeleteConstructionRecord(ctx, temporary);
          break;
        }
        if (changed == 1) {
          int layoutMode = 0;
          // Only targets with two-sound presets whose settings 3 and 4 are both 0 need their key
          // areas adapted. Mode 2 tells a change of target type from mode 1, a change of any other
          // setting.
          if (ConstructionTargetModelOf(temporary->header.targetSamplerType).twoSoundPresets && temporary->header.settings[3] == 0 &&
              temporary->header.settings[4] == 0)
            layoutMode = id == kSettingTargetType ? 2 : 1;
          int valid = 1;
          ValidationIssue issue;
          // Validation runs on the temporary copy, before anything is copied to the working
          // record, so a refused change leaves the earlier ones of the pass intact.
          r = ValidateConstructionChange(ctx, layoutMode, 1, 2, 1, *temporary, &valid, &issue);
          if (!r.ok()) {
            DeleteConstructionRecord(ctx, temporary);
            DeleteConstructionRecord(ctx, working);
            return fail(r, list, 1);
          }
          if (valid != 1) {
            // A refusal of the last marked setting drops the whole pass;
            // the next setting, if any, sets the status anew.
            ShowValidationResult(ctx, MakeResult(issue.code, issue.severity, issue.text), list, 0, 0, depth);
            goOn = 0;
            DeleteConstructionRecord(ctx, temporary);
            continue;
          }
          if (layoutMode != 0) {
            // The layout change below reads the first preset without testing it, so a missing
            // bank, an empty one or an empty first entry ends the edit here.
            if (!temporary->bank || temporary->bank->presets.empty() || !temporary->bank->presets.front().preset) {
              DeleteConstructionRecord(ctx, temporary);
              DeleteConstructionRecord(ctx, working);
              return fail(MakeResult(1368, 'F',
                                     Format("No preset found in %s bank, it's impossible to show key areas. QORV can "
                                            "not continue.",
                                            typeName.c_str())),
                          list, 1);
            }
            const PresetParameterChange change = FirstPresetLayoutChange(*temporary, variant, layoutMode);
            int layoutChanged = 0;
            FlowOutcome layoutStatus = FlowOutcome::Done;
            // Works on the same temporary record, so the setting and the key areas that follow
            // from it are taken over together or not at all.
            ChangePresetParameter(ctx, list, depth, change, temporary.get(), &layoutChanged, &layoutStatus);
            if (layoutChanged == 1) ++passChanges;
            if (layoutStatus == FlowOutcome::Failed) {
              *status = FlowOutcome::Failed;
              DeleteConstructionRecord(ctx, temporary);
              DeleteConstructionRecord(ctx, working);
              DropConstructionSnapshot(ctx, snapshot);
              return PopEventObject(ctx, list, depth);
            }
            goOn = layoutStatus == FlowOutcome::Done ? 1 : 0;
            // Without a finished layout change the setting is given up as well, and the loop moves
            // on to the next marked line.
            if (goOn == 0) {
              DeleteConstructionRecord(ctx, temporary);
              continue;
            }
          }
          // The count serves to tell whether anything changed. A setting with a layout change adds
          // 2, one without adds 1.
          ++passChanges;
          CopyConstructionRecord(ctx, temporary.get(), working.get());
        }
        DeleteConstructionRecord(ctx, temporary);
      }
      // Both conditions are needed: goOn 0 means the pass ended in an escape or refusal, and a
      // count of 0 leaves nothing to stamp. The times are set before the copy so that the snapshot
      // carries them.
      if (goOn != 0 && passChanges > 0) {
        allChanges += passChanges;
        r = StampChangeTimes(ctx, 0, &working->header);
        if (!r.ok()) {
          DeleteConstructionRecord(ctx, working);
          return fail(r, list, 1);
        }
        CopyConstructionRecord(ctx, working.get(), snapshot.get());
      }
    } else if (list->key == 'Z') {
      looping = false;
    }
    // Each turn ends by freeing the working copy and popping the list, so the next turn starts
    // from the calling screen and the depth does not grow.
    DeleteConstructionRecord(ctx, working);
    current = PopEventObject(ctx, list, depth);
  }
  // Called also when nothing was changed; allChanges is then 0.
  return FinishConstructionEdits(ctx, current, depth, current, snapshot, allChanges, {1, 0}, status);
}

} // namespace qorv
