/*
 * Lets the user edit one preset through three levels of record copies, so that a refused or
 * abandoned change never reaches the level above it. A snapshot spans the whole session, a working
 * copy one pass over the settings list, and a temporary copy one marked parameter. An accepted
 * change moves from temporary to working, and at the end of the pass from working to snapshot,
 * which is handed on for committing once the user leaves the list. ChangePresetParameter writes
 * straight into the record it is given, so the caller must pass a copy if it wants to be able to
 * back out.
 */
#include "construct/construction_preset_settings.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "base/format.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "construct/construction_dialogs.h"
#include "construct/construction_editor.h"
#include "construct/construction_holder.h"
#include "construct/construction_setting_texts.h"
#include "construct/construction_target_model.h"
#include "construct/construction_undo.h"
#include "internal/bank_validation.h"
#include "internal/construction_history.h"
#include "internal/construction_key_changes.h"
#include "internal/item_lookup.h"
#include "internal/target_validation.h"
#include "prefs/name_chars.h"
#include "samplers/emu1/emu1_key_areas.h"
#include "screen/choice_list.h"
#include "screen/choice_menu.h"
#include "screen/event_types.h"
#include "screen/item_selection.h"
#include "screen/line_editor.h"
#include "screen/list_screen.h"
#include "screen/list_view.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/screen_context.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

constexpr int kPresetSettingsScreen = kScreenConstructionFileDetails;
constexpr int kPresetNoticeScreen = kScreenPage;
constexpr int kPresetValueWidth = 25;

struct PresetParameterLine {
  int code;
  const char* label;
};

// The order matters: a marked screen line is matched to its parameter by index. Targets with
// two-sound presets get one line for both layouts, because the list behind the lower-areas code
// sets the lower and the upper count together.
std::vector<PresetParameterLine> PresetParameterLines(SamplerType targetSamplerType) {
  if (ConstructionTargetModelOf(targetSamplerType).twoSoundPresets)
    return {{kPresetParameterName, "Preset Name"},
            {kPresetParameterLowerAreas, "Number of Key Areas in Lower/Upper Sound"}};
  return {{kPresetParameterName, "Preset Name"}, {kPresetParameterPosition, "Preset Position in Bank"}};
}

// Passes -1 as the preset number, so the lookup goes by reference alone. The pointer leads into
// this record's bank and must not be used with another copy or after the record is deleted; null
// means no bank or no such preset.
InternalPreset* FindPresetByReference(CallContext& ctx, ConstructionRecord& record, std::int32_t reference) {
  if (!record.bank) return nullptr;
  PresetNode* node = FindPreset(ctx, *record.bank, -1, reference);
  return node != nullptr && node->preset ? &*node->preset : nullptr;
}

ResultRecord MissingPresetReference(int code, std::int32_t reference, const std::string& typeName) {
  return MakeResult(code, 'F',
                    Format("Preset with internal reference %d not found in temporary %s bank", reference,
                           typeName.c_str()));
}

// The new position on a list of the record's presets.
EventObject* ChoosePresetPosition(CallContext& ctx, EventObject* current, int* depth, ConstructionRecord* record,
                                  InternalPreset& preset, const std::string& title, int* changed, FlowOutcome* status) {
  EventObject* screen = PushEventObject(ctx, current, depth, kPresetNoticeScreen);
  // The list is built from the record being changed; the holder does not own it.
  HoldConstruction(ctx, screen, std::shared_ptr<ConstructionRecord>(record, [](ConstructionRecord*) {}));
  ResultRecord r = BuildConstructionPresetLines(ctx, screen, depth, 1);
  if (r.ok()) r = ShowMessageScreen(ctx, screen, title.c_str(), '-', nullptr, '-', nullptr, nullptr, 1, nullptr);
  if (!r.ok()) {
    *status = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, screen, 1, depth);
  }
  if (screen->key == 'Z') {
    *status = FlowOutcome::Cancelled;
    return PopEventObject(ctx, screen, depth);
  }
  // Lines and preset nodes are walked in step, so the third line stands for the third node. A
  // marked node without a preset leaves -1, which counts as no choice.
  std::int32_t chosen = -1;
  std::size_t index = 0;
  for (const PresetNode& node : record->bank->presets) {
    if (index >= screen->lines.size()) break;
    if (screen->lines[index++].selected == 1) {
      if (node.preset) chosen = node.preset->number;
      break;
    }
  }
  // Marking the preset's own place is no move: `changed` stays 0 and the caller has nothing to
  // validate or copy.
  if (chosen != -1 && chosen != preset.number) {
    r = MovePreset(ctx, record->bank->presets, preset.number, chosen);
    if (!r.ok()) {
      *status = FlowOutcome::Failed;
      return ShowResultScreen(ctx, r, screen, 1, depth);
    }
    *changed = 1;
  }
  return PopEventObject(ctx, screen, depth);
}

// Asks whether a layout change that touches the preset's key areas goes on.
bool ConfirmLayoutImpact(CallContext& ctx, EventObject* current, int* depth, int origin, const std::string& family,
                         const std::string& tag, const std::string& name) {
  EventObject* question = PushEventObject(ctx, current, depth, kPromptScreenType);
  int n = 1;
  if (origin == 2) {
    SetScreenLine(*question, n++, Format("Switching to the %s sampler format and using the selected", family.c_str()));
    SetScreenLine(*question, n++, "number of key areas is possible but can have impact on the existing");
    SetScreenLine(*question, n++, "preset settings and/or key assignments.");
    SetScreenLine(*question, n++,
                  Format("Do you want to continue with switching to the %s sampler format ?", family.c_str()));
  } else {
    SetScreenLine(*question, n++,
                  Format("Changing the number of key areas in preset %s %s", tag.c_str(), name.c_str()));
    SetScreenLine(*question, n++, "is possible but will have impact on the existing preset settings");
    SetScreenLine(*question, n++, "and/or key assignments.");
    SetScreenLine(*question, n++, "Do you want to continue with changing the number of key areas ?");
  }
  if (Prefs().UndoBufferSize != 0) SetScreenLine(*question, n++, "(changes can always be undone later with the Undo option)");
  SetScreenLine(*question, n++, "Press [Y]es to continue or any other key to go back.");
  ConfirmYesNo(ctx, question);
  // Only the key 'D' counts as yes; every other key declines the change.
  const bool yes = question->key == 'D';
  PopEventObject(ctx, question, depth);
  return yes;
}

// Each pass shows the list, tries the chosen counts, and applies them if the verdict allows it.
// The loop ends when the user escapes, when the counts equal the stored ones, or after an apply; a
// refusal or a declined question shows the list again. Settings 3 and 4 of the header hold the
// lower and upper count.
EventObject* ChooseKeyAreaLayouts(CallContext& ctx, EventObject* current, int* depth,
                                  const PresetParameterChange& change, ConstructionRecord* record,
                                  InternalPreset& preset, const std::string& family, const std::string& tag,
                                  int* changed, FlowOutcome* status) {
  const std::string title =
      Format("SELECT NO OF KEY AREAS FOR %s PRESET %s %s", family.c_str(), tag.c_str(), preset.name.c_str());
  int lower = record->header.settings[3];
  int upper = record->header.settings[4];
  if ((change.origin == 1 || change.origin == 2) && ConstructionTargetModelOf(change.targetSamplerType).twoSoundPresets) {
    EmuIKeyAreaCounts found;
    ResultRecord r = CheckEmulatorIKeyAreas(ctx, *record->bank, preset.number, 1, found);
    if (!r.ok()) {
      *status = FlowOutcome::Failed;
      return ShowResultScreen(ctx, r, current, 0, depth);
    }
    // A stored 0 means that no count is set yet, so the count found in the existing key areas is
    // offered instead. If that is -1 as well, the 0 stays and the list marks the line for 6.
    if (lower == 0 && found.lowerCount != -1) lower = found.lowerCount;
    if (upper == 0 && found.upperCount != -1) upper = found.upperCount;
  }
  // Copied so that the later calls and prompts keep the same number and name, whatever applying a
  // layout does to the record that `preset` refers into.
  const std::int32_t number = preset.number;
  const std::string name = preset.name;
  bool looping = true;
  while (looping) {
    std::vector<ScreenLine> attributes(1, NewScreenLine());
    EventObject* screen = PushEventObject(ctx, current, depth, kPresetNoticeScreen);
    SetScreenLine(*screen, 1, " ");
    ResultRecord r = BuildKeyAreaLayoutLines(ctx, screen, depth, lower, upper, &attributes);
    if (r.ok())
      r = ShowChoiceMenu(ctx, screen, {.title = &title, .singleChoice = 1, .selectionMode = kSelectByKinds},
                         &attributes);
    if (!r.ok()) {
      *status = FlowOutcome::Failed;
      return ShowResultScreen(ctx, r, screen, 1, depth);
    }
    if (screen->key == 'Z') {
      *status = FlowOutcome::Cancelled;
      PopEventObject(ctx, screen, depth);
      break;
    }
    // A sound without a marked line keeps its previous count.
    int newLower = lower, newUpper = upper;
    for (std::size_t i = 0; i < screen->lines.size(); ++i) {
      if (screen->lines[i].selected != 1) continue;
      const int line = static_cast<int>(i) + 1;
      if (line >= 2 && line <= 6) newLower = line - 1 == 5 ? 6 : line - 1;
      if (line >= 8 && line <= 12) newUpper = line - 7 == 5 ? 6 : line - 7;
    }
    // Kept across passes, so that after a refusal the list opens with the user's last choice
    // marked and not with the stored counts.
    lower = newLower;
    upper = newUpper;
    // Compared with the stored counts, not with the ones offered. With 0 stored and 6 marked,
    // confirming the list unchanged still goes on to apply 6. Equal counts leave the status at
    // Done and `changed` at 0.
    if (lower == record->header.settings[3] && upper == record->header.settings[4]) {
      PopEventObject(ctx, screen, depth);
      break;
    }
    EmuILayoutOutcome outcome;
    // This call, with 0 as its sixth argument, is used for its verdict alone: 0 is refused with a
    // warning, 1 needs consent, and 2 goes ahead at once. The second call below passes 1, and its
    // result decides what is stored.
    r = ApplyEmuIKeyLayout(ctx, record, number, lower, upper, 0, &outcome);
    if (!r.ok()) {
      *status = FlowOutcome::Failed;
      return ShowResultScreen(ctx, r, screen, 1, depth);
    }
    bool apply = outcome.verdict == 2;
    if (outcome.verdict == 0) {
      EventObject* warning = PushEventObject(ctx, screen, depth, kPromptScreenType);
      SetScreenLine(*warning, 1, "It's not possible to apply these changes of");
      SetScreenLine(*warning, 2, Format("the number of key areas in preset %s %s", tag.c_str(), name.c_str()));
      SetScreenLine(*warning, 3, Format("due to limitations of the %s sampler.", family.c_str()));
      SetScreenLine(*warning, 4, "Press any key...");
      ShowWarningPrompt(ctx, warning);
      PopEventObject(ctx, warning, depth);
    } else if (outcome.verdict == 1) {
      // With `ask` at 0 a verdict of 1 is accepted without a question.
      apply = change.ask == 0 || ConfirmLayoutImpact(ctx, screen, depth, change.origin, family, tag, name);
    }
    if (apply) {
      r = ApplyEmuIKeyLayout(ctx, record, number, lower, upper, 1, &outcome);
      if (!r.ok()) {
        *status = FlowOutcome::Failed;
        return ShowResultScreen(ctx, r, screen, 1, depth);
      }
      // The counts are stored only when everything was applied and at least one sound changed.
      // Otherwise `changed` stays 0, and EditConstructionPreset discards the copy it passed in.
      if (outcome.allApplied == 1 && (outcome.lowerChanged == 1 || outcome.upperChanged == 1)) {
        record->header.settings[3] = lower;
        record->header.settings[4] = upper;
        *changed = 1;
      }
      looping = false;
    }
    PopEventObject(ctx, screen, depth);
  }
  return current;
}

// The 1-based line of the marked preset; past the last line when none is.
int SelectedPresetPosition(const EventObject& list) {
  int position = 0;
  for (const ScreenLine& line : list.lines) {
    ++position;
    if (line.selected == 1) break;
  }
  return position;
}

// The source reference of the preset at a 1-based position (-1: none there).
std::int32_t PresetSourceReferenceAt(const ConstructionRecord& record, int position) {
  // Nodes without a preset are counted too, which keeps positions level with the lines of the
  // list.
  int at = 0;
  for (const PresetNode& node : record.bank->presets) {
    if (++at != position) continue;
    return node.preset ? node.preset->sourceNumber : -1;
  }
  return -1;
}

// One line per parameter, its current value in the column.
ResultRecord FillPresetSettingsLines(CallContext& ctx, EventObject& screen, const InternalPreset& preset,
                                     const ConstructionRecord& working,
                                     const std::vector<PresetParameterLine>& parameters) {
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    std::string value;
    const int code = parameters[i].code;
    // Codes from 10000 on are read from the record and not from the preset: 10003 asks for
    // construction setting 3, the lower count. That is why both the preset and the record it
    // belongs to are passed in.
    const ResultRecord r = code < 10000 ? FormatPresetParameter(ctx, preset, code, &value)
                                        : DescribeConstructionSetting(ctx, working, code - 10000, &value);
    if (!r.ok()) return r;
    const int n = static_cast<int>(i) + 1;
    SetScreenLine(screen, n, parameters[i].label);
    // Taking the last line relies on a fresh screen filled in ascending order, where line n has
    // just been added at the end.
    ScreenLine& line = screen.lines.back();
    line.number = n;
    line.lineNumber = n;
    line.ownerType = kPresetSettingsScreen;
    line.columns[0] = FitTextToWidth(ctx, value, kPresetValueWidth, 1, 0);
  }
  screen.columnCount = 1;
  screen.selectedCount = 0;
  return InitResultRecord();
}

} // namespace

ResultRecord FormatPresetParameter(CallContext& ctx, const InternalPreset& preset, int code, std::string* text) {
  // Preset number 7 reads "P007". A code that is neither name nor position gives an empty text and
  // still succeeds.
  if (code == kPresetParameterName) *text = preset.name;
  else if (code == kPresetParameterPosition) *text = "P" + FormatZeroPaddedNumber(ctx, preset.number, 3);
  else text->clear();
  return InitResultRecord();
}

// Builds screen lines and attributes in parallel, one attribute per line at the same index,
// replacing whatever both held before. The line numbers are a contract with ChooseKeyAreaLayouts,
// which turns a marked line back into a count, so the two must change together. The counts passed
// in should lie between 0 and 6.
ResultRecord BuildKeyAreaLayoutLines(CallContext&, EventObject* screen, int*, int lower, int upper,
                                     std::vector<ScreenLine>* attributes) {
  static constexpr int kAreas[5] = {1, 2, 3, 4, 6};
  if (lower == 0) lower = 6;
  if (upper == 0) upper = 6;
  int lowerLine = lower + 1, upperLine = upper + 7;
  if (lowerLine == 7) lowerLine = 6;
  if (upperLine == 13) upperLine = 12;
  screen->lines.clear();
  attributes->clear();
  screen->selectedCount = 0;
  for (int n = 1; n <= 12; ++n) {
    ScreenLine line = NewScreenLine();
    line.number = n;
    line.lineNumber = n;
    line.ownerType = screen->type;
    ScreenLine attribute = line;
    // The headings form groups 1 and 3 and the choices groups 2 and 4, which keeps the lower and
    // upper choices apart.
    const int group = n == 1 ? 1 : n <= 6 ? 2 : n == 7 ? 3 : 4;
    attribute.columns[0] = Format("%d", group);
    if (n == 1 || n == 7) {
      line.text = n == 1 ? "----LOWER SOUND----------------" : "----UPPER SOUND----------------";
      attribute.columns[1] = "0";
      // In the attributes `selected` holds a line kind and not a mark: 3 for a heading, 1 for the
      // first choice of a group, 2 for the last and 0 for those between.
      attribute.selected = 3;
    } else {
      const int areas = kAreas[n <= 6 ? n - 2 : n - 8];
      const int keys = 24 / areas;
      line.text = keys < 10 ? Format("%d key areas of  %d keys each", areas, keys)
                            : Format("%d key areas of %d keys each", areas, keys);
      attribute.columns[1] = "1";
      attribute.selected = static_cast<char>(n == 2 || n == 8 ? 1 : n == 6 || n == 12 ? 2 : 0);
      if (n == lowerLine || n == upperLine) {
        line.selected = 1;
        ++screen->selectedCount;
      }
    }
    screen->lines.push_back(line);
    attributes->push_back(attribute);
  }
  screen->lineCount = 12;
  screen->columnCount = 0;
  return InitResultRecord();
}

// Finds the preset by its current number and sends the code to its dialogue, which changes
// `record` directly. Nothing is validated or rolled back here; that is left to the caller.
// `*status` and `*changed` are set first, so each early return leaves both defined.
EventObject* ChangePresetParameter(CallContext& ctx, EventObject* current, int* depth,
                                   const PresetParameterChange& change, ConstructionRecord* record, int* changed,
                                   FlowOutcome* status) {
  *status = FlowOutcome::Done;
  *changed = 0;
  std::string typeName;
  ResultRecord r = GetConstructionTypeNames(ctx, &typeName, nullptr);
  if (!r.ok()) {
    *status = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, current, 0, depth);
  }
  PresetNode* node = record->bank ? FindPreset(ctx, *record->bank, change.presetNumber, -1) : nullptr;
  if (node == nullptr || !node->preset) {
    *status = FlowOutcome::Failed;
    return ShowResultScreen(ctx,
                            MakeResult(1252, 'F', Format("Preset %d not found in internal %s bank", change.presetNumber,
                                                         typeName.c_str())),
                            current, 0, depth);
  }
  InternalPreset& preset = *node->preset;
  std::string family;
  SamplerTypeInfo info;
  r = GetSamplerTypeName(ctx, change.targetSamplerType, {.wording = kLongCapitalsWording}, nullptr, &family, nullptr);
  if (r.ok()) r = GetSamplerTypeInfo(ctx, change.targetSamplerType, change.modelVariant, &info);
  if (!r.ok()) {
    *status = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, current, 0, depth);
  }
  const std::string tag = FormatPresetTag(ctx, preset.number, info.MaxPresets, 2);
  switch (change.code) {
  case kPresetParameterName: {
    const std::string title = Format("CHANGE %s PRESET NAME", family.c_str());
    EventObject* entry = PushEventObject(ctx, current, depth, kPresetNoticeScreen);
    SetScreenLine(*entry, 1, Format("Please provide a new name for %s preset %s.", family.c_str(), tag.c_str()));
    SetScreenLine(*entry, 2, Format("The current preset name is [%s]", preset.name.c_str()));
    // The name entry never offers more than the preset's name field holds.
    const int longest = std::min<int>(info.MaxNameLength, static_cast<int>(kPresetNameMax));
    const std::string entered = EnterText(ctx, entry, title, preset.name, "name", longest, 5, 1);
    if (entry->key == 'Z') {
      *status = FlowOutcome::Cancelled;
    } else {
      // The entry is cut again after the conversion, so the stored name fits its field whatever
      // length the conversion returns.
      const std::string safe = MakeSamplerSafeName(ctx, entered, change.targetSamplerType).substr(0, kPresetNameMax);
      // The converted name is compared, so an entry that converts back to the present name is not
      // a change.
      if (safe != preset.name) {
        preset.name = safe;
        *changed = 1;
      }
    }
    return PopEventObject(ctx, entry, depth);
  }
  case kPresetParameterPosition: {
    const std::string title =
        Format("SELECT NEW POSITION FOR %s PRESET %s %s", family.c_str(), tag.c_str(), preset.name.c_str());
    return ChoosePresetPosition(ctx, current, depth, record, preset, title, changed, status);
  }
  // Either code opens the same list, which covers both sounds.
  case kPresetParameterLowerAreas:
  case kPresetParameterUpperAreas:
    return ChooseKeyAreaLayouts(ctx, current, depth, change, record, preset, family, tag, changed, status);
  // An unknown code does nothing and reports Done with `changed` at 0.
  default: return current;
  }
}

EventObject* EditConstructionPreset(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status) {
  *status = FlowOutcome::Done;
  std::string typeName;
  ResultRecord r = GetConstructionTypeNames(ctx, &typeName, nullptr);
  if (!r.ok()) {
    *status = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, current, 0, depth);
  }
  static constexpr std::int32_t kWanted[] = {kPresetListScreen};
  ItemSelectionCheck check;
  check.subcode = 1228;
  check.wantedTypes = kWanted;
  check.noListMode = kReportFatal;
  check.noneSelectedMode = kReportFatal;
  check.tooManyMode = kReportFatal;
  check.maxSelected = 1;
  check.showFlag = 1;
  int marked = 0, checked = 0;
  EventObject* list = CheckItemSelection(ctx, current, check, &marked, &checked, nullptr);
  // Unless exactly one item passed the check, nothing is edited: key and item are zeroed and the
  // status stays Done.
  if (list == nullptr || checked != 1) {
    current->key = 0;
    current->item = 0;
    return current;
  }
  int reason = 0;
  ConstructionRecord* record = GetScreenConstruction(list, &reason);
  if (record == nullptr || !record->bank) {
    *status = FlowOutcome::Failed;
    return ShowResultScreen(
        ctx, MakeResult(kNoConstructionFile, Format(kNoConstructionFileText, typeName.c_str(), record ? 4 : reason)),
        current, 0, depth);
  }
  std::unique_ptr<ConstructionRecord> snapshot =
      TakeConstructionSnapshot(ctx, current->type, current->key, current->item, GetListViewMode(ctx, current), record);
  // Drops the snapshot only. Working and temporary copies are unknown to it and must be deleted
  // before it is called. `levels` is 0 while no settings screen is open and 1 once it has been
  // pushed.
  const auto fail = [&](const ResultRecord& failure, EventObject* on, int levels) {
    *status = FlowOutcome::Failed;
    DropConstructionSnapshot(ctx, snapshot);
    return ShowResultScreen(ctx, failure, on, levels, depth);
  };
  const SamplerType target = snapshot->header.targetSamplerType;
  std::string family;
  int variant = -1;
  r = GetConstructionTarget(ctx, *snapshot, &family, &variant, nullptr);
  if (!r.ok()) return fail(r, current, 0);
  const int position = SelectedPresetPosition(*list);
  // The last line of the list stands for no existing preset: with five lines, positions 1 to 4 can
  // be edited and 5 is refused.
  if (position >= list->lineCount) {
    return fail(MakeResult(1230, 'W', "It's not possible to change the settings of a preset which does not exist (yet)"),
                current, 0);
  }
  // Taken once, before any change, and used to find the preset again in every later copy. The
  // number would not do, since a position change alters it; this relies on a move leaving the
  // source reference as it is.
  const std::int32_t reference = PresetSourceReferenceAt(*snapshot, position);
  const std::vector<PresetParameterLine> parameters = PresetParameterLines(target);
  const std::string title = Format("%s %s PRESET SETTINGS", family.c_str(), typeName.c_str());
  int allChanges = 0;
  bool looping = true;
  while (looping) {
    // Each pass starts from the snapshot, so it sees the changes of finished passes and can be
    // thrown away without touching them.
    std::unique_ptr<ConstructionRecord> working = DuplicateConstructionRecord(ctx, snapshot.get());
    InternalPreset* preset = FindPresetByReference(ctx, *working, reference);
    if (preset == nullptr) {
      DeleteConstructionRecord(ctx, working);
      return fail(MissingPresetReference(1231, reference, typeName), current, 0);
    }
    EventObject* screen = PushEventObject(ctx, current, depth, kPresetSettingsScreen, &current->source,
                                          &current->target);
    r = FillPresetSettingsLines(ctx, *screen, *preset, *working, parameters);
    if (!r.ok()) {
      DeleteConstructionRecord(ctx, working);
      return fail(r, screen, 1);
    }
    r = ShowChoiceMenu(ctx, screen, {.title = &title, .singleChoice = 0}, nullptr);
    if (!r.ok()) {
      DeleteConstructionRecord(ctx, working);
      return fail(r, screen, 1);
    }
    if (screen->key == 'D') {
      const int markedCount = screen->selectedCount;
      int processed = 0, passChanges = 0;
      FlowOutcome parameterStatus = FlowOutcome::Done;
      for (std::size_t i = 0; i < screen->lines.size() && i < parameters.size(); ++i) {
        if (screen->lines[i].selected != 1) continue;
        // Copied from the working record and not from the snapshot, so a parameter sees what
        // earlier ones in the same pass changed.
        std::unique_ptr<ConstructionRecord> temporary = DuplicateConstructionRecord(ctx, working.get());
        InternalPreset* own = FindPresetByReference(ctx, *temporary, reference);
        if (own == nullptr) {
          DeleteConstructionRecord(ctx, temporary);
          DeleteConstructionRecord(ctx, working);
          return fail(MissingPresetReference(1265, reference, typeName), screen, 1);
        }
        ++processed;
        int changed = 0;
        PresetParameterChange change;
        change.targetSamplerType = target;
        change.modelVariant = variant;
        // Read from the fresh copy, because a position change earlier in the pass may have given
        // the preset another number.
        change.presetNumber = own->number;
        change.code = parameters[i].code;
        ChangePresetParameter(ctx, screen, depth, change, temporary.get(), &changed, &parameterStatus);
        // Escaping one of several marked parameters asks whether to go on. An answer of 1 turns
        // the status back to Done with `changed` still 0, so only this parameter is skipped. With
        // a single mark there is nothing to go on with and no question is asked.
        if (parameterStatus == FlowOutcome::Cancelled && markedCount > 1)
          parameterStatus = DecideEscapedParameter(ctx, screen, depth, processed, markedCount) == 1
                                ? FlowOutcome::Done
                                : FlowOutcome::Cancelled;
        // The dialogue has already shown its failure, so this path does not use `fail`, which
        // would show a second one, and releases all three copies itself.
        if (parameterStatus == FlowOutcome::Failed) {
          *status = FlowOutcome::Failed;
          DeleteConstructionRecord(ctx, temporary);
          DeleteConstructionRecord(ctx, working);
          DropConstructionSnapshot(ctx, snapshot);
          return PopEventObject(ctx, screen, depth);
        }
        // Leaving the loop as Cancelled also gives up the changes accepted earlier in this pass:
        // if the name was changed and the position then escaped, both are dropped. Changes of
        // earlier passes are already in the snapshot and stay.
        if (parameterStatus == FlowOutcome::Cancelled) {
          DeleteConstructionRecord(ctx, temporary);
          break;
        }
        // An unchanged copy is neither validated nor copied back.
        if (changed == 1) {
          int valid = 1;
          ValidationIssue issue;
          r = ValidateConstructionChange(ctx, 0, 1, 2, 0, *temporary, &valid, &issue);
          if (!r.ok()) {
            DeleteConstructionRecord(ctx, temporary);
            DeleteConstructionRecord(ctx, working);
            return fail(r, screen, 1);
          }
          if (valid != 1) {
            // A refusal of the last marked parameter drops the whole pass;
            // the next parameter, if any, sets the status anew.
            ShowValidationResult(ctx, MakeResult(issue.code, issue.severity, issue.text), screen, 0, 0, depth);
            parameterStatus = FlowOutcome::Cancelled;
          } else {
            ++passChanges;
            CopyConstructionRecord(ctx, temporary.get(), working.get());
          }
        }
        DeleteConstructionRecord(ctx, temporary);
      }
      if (parameterStatus != FlowOutcome::Cancelled && passChanges > 0) {
        allChanges += passChanges;
        // Stamped before the copy below, so that the snapshot takes over the new times together
        // with the changes.
        r = StampChangeTimes(ctx, 0, &working->header);
        if (!r.ok()) {
          DeleteConstructionRecord(ctx, working);
          return fail(r, screen, 1);
        }
        CopyConstructionRecord(ctx, working.get(), snapshot.get());
      }
    } else if (screen->key == 'Z') {
      looping = false;
    }
    DeleteConstructionRecord(ctx, working);
    current = PopEventObject(ctx, screen, depth);
  }
  // The snapshot now holds the result of all finished passes, and `allChanges` says how many
  // changes that is, 0 included. It is not dropped here, because it is handed over with the call.
  return FinishConstructionEdits(ctx, current, depth, list, snapshot, allChanges, {1, 0}, status);
}

} // namespace qorv
