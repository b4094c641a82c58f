/*
 * Runs one action on the preset marked in the preset list, and stores the marked keys of the key
 * selection screen in the construction record. ManageConstructionPreset finds the marked line,
 * writes the selection into the record and then hands creation, copying or removal to a helper.
 * Both helpers work on a snapshot of the record, commit it only when the edits before it
 * succeeded, and drop it before returning. Outcome travels on separate channels: the ResultRecord
 * carries an error, the status says how the action ended, showFailure says whether the error is
 * still to be shown, and the mark decides what becomes of the screen's pending key.
 */
#include "construct/construction_presets.h"

#include <memory>
#include <string>

#include "base/format.h"
#include "catalogue/text_utils.h"
#include "construct/construction_dialogs.h"
#include "construct/construction_editor.h"
#include "construct/construction_holder.h"
#include "construct/construction_preset_settings.h"
#include "construct/construction_target_model.h"
#include "construct/construction_undo.h"
#include "internal/construction_settings.h"
#include "internal/item_lookup.h"
#include "internal/preset_copy.h"
#include "internal/preset_operations.h"
#include "internal/target_validation.h"
#include "screen/item_selection.h"
#include "screen/list_view.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"

namespace qorv {
namespace {

// Unset means no change to the bank was attempted, NotDone that one was started or refused, Done
// that the commit returned without an error. ManageConstructionPreset reads this at its end to
// choose between restoring and clearing the pending key.
enum class ChangeMark { Unset, NotDone, Done };

void ShowPresetNotice(CallContext& ctx, EventObject* current, int* depth, const std::vector<std::string>& lines,
                      bool warning) {
  EventObject* note = PushEventObject(ctx, current, depth, kPromptScreenType);
  for (std::size_t i = 0; i < lines.size(); ++i) SetScreenLine(*note, static_cast<int>(i) + 1, lines[i]);
  if (warning) ShowWarningPrompt(ctx, note);
  else ShowProcessCompleted(ctx, note);
  PopEventObject(ctx, note, depth);
}

// What one preset action works with.
struct PresetActionScope {
  // The preset list screen, not the screen the action was started from. The commit receives it
  // next to the current one.
  EventObject* list = nullptr;
  ConstructionRecord* record = nullptr;
  // Passed to FormatPresetTag when a notice names a preset. ManageConstructionPreset fills it from
  // the target's MaxPresets before any helper runs.
  int maxPresets = 1;
  std::string constructionName;
  std::string wavName;
};

// A new empty preset at the end of the list.
ResultRecord CreateConstructionPreset(CallContext& ctx, EventObject* current, int* depth,
                                      const PresetActionScope& scope, const ConstructionAction& action,
                                      FlowOutcome* status, int* showFailure, ChangeMark* mark) {
  // Edits go to the snapshot, so an error before the commit leaves the record's presets as they
  // were.
  std::unique_ptr<ConstructionRecord> snapshot =
      TakeConstructionSnapshot(ctx, current->type, action.key, action.item, action.variant, scope.record);
  if (!snapshot->bank) snapshot->bank = NewInternalBank(ctx);
  InternalBank& bank = *snapshot->bank;
  std::int32_t number = 0, reference = 0;
  ResultRecord r = GetFreePresetNumbers(ctx, bank, &number, &reference);
  std::string name;
  if (r.ok()) {
    PresetNode node = NewPresetNode(ctx);
    node.preset = NewInternalPreset(ctx);
    // Every key of a preset under construction plays a voicegroup: at first
    // one without voices.
    r = InitPreset(ctx, 1, number, &*node.preset);
    // The preset carries two numbers: the number shown to the user and the source number. The
    // record's selectedPreset holds the source number, so both must be set from the same reference
    // for the new preset to be the selected one.
    node.preset->sourceNumber = reference;
    name = node.preset->name;
    bank.presets.push_back(std::move(node));
    snapshot->selectedPreset = reference;
    // presetCount is kept by hand beside the vector and has to grow with each push.
    ++bank.presetCount;
  }
  // Models with two-sound presets need one more change, the lower areas parameter, before the
  // preset is committed. It is applied to the snapshot, so the preset and this setting arrive as
  // one step.
  if (r.ok() && ConstructionTargetModelOf(snapshot->header.targetSamplerType).twoSoundPresets) {
    int variant = -1;
    r = GetConstructionTarget(ctx, *snapshot, nullptr, &variant, nullptr);
    if (r.ok()) {
      PresetParameterChange change;
      change.targetSamplerType = kSamplerEmulatorI;
      change.modelVariant = variant;
      change.origin = 0;
      change.ask = 0;
      change.presetNumber = number;
      change.code = kPresetParameterLowerAreas;
      int changed = 0;
      ChangePresetParameter(ctx, current, depth, change, snapshot.get(), &changed, status);
      // ChangePresetParameter reports through status while r stays a success. Clearing showFailure
      // keeps the caller from opening a result screen for a result without an error.
      if (*status == FlowOutcome::Failed) *showFailure = 0;
    }
  }
  // Requires both channels to be good: a failed or cancelled parameter change skips sorting and
  // commit, and the snapshot is then dropped with the new preset in it.
  if (r.ok() && *status == FlowOutcome::Done) {
    r = SortBankItems(ctx, bank);
    int accepted = 1;
    if (r.ok()) r = CommitConstructionSnapshot(ctx, current, depth, scope.list, snapshot.get(), &accepted, {1, 0});
    if (r.ok()) {
      *mark = ChangeMark::Done;
      // A commit can return without an error and still not be accepted. The mark is Done by then,
      // but the action counts as failed and no result screen follows.
      if (accepted != 1) {
        *status = FlowOutcome::Failed;
        *showFailure = 0;
      }
    }
  }
  if (r.ok() && *status == FlowOutcome::Done) {
    ShowPresetNotice(ctx, current, depth,
                     {Format("A new empty preset %s named %s has",
                             FormatPresetTag(ctx, number, scope.maxPresets, 1).c_str(), name.c_str()),
                      Format("successfully been added to the current %s bank.", scope.constructionName.c_str()),
                      Format("You can add key areas and assign %s files to them now.", scope.wavName.c_str()),
                      "Press any key..."},
                     false);
  }
  // Reached on success and on failure alike, as the function has no earlier return. Keep it that
  // way when adding steps.
  DropConstructionSnapshot(ctx, snapshot);
  return r;
}

// Removes or copies the preset at the position.
ResultRecord ChangeConstructionPresets(CallContext& ctx, EventObject* current, int* depth, int mode, int position,
                                       const PresetActionScope& scope, const ConstructionAction& action,
                                       FlowOutcome* status, int* showFailure, ChangeMark* mark) {
  std::unique_ptr<ConstructionRecord> snapshot =
      TakeConstructionSnapshot(ctx, current->type, action.key, action.item, action.variant, scope.record);
  // The bank is dereferenced without a test here. The caller has to rule out a record without one,
  // which ManageConstructionPreset does before it gets this far.
  InternalBank& bank = *snapshot->bank;
  // Number and name are read before the change, because the closing notice still needs them when
  // the preset has been removed.
  std::int32_t number = -1;
  std::string name;
  int at = 0;
  for (const PresetNode& node : bank.presets) {
    // Position counts from 1. With position 3 the first two nodes raise the counter to 1 and 2 and
    // are skipped, and the third is taken. A node without a preset leaves the number at -1.
    if (++at != position) continue;
    if (node.preset) {
      number = node.preset->number;
      name = node.preset->name;
    }
    break;
  }
  const ConstructionFileHeader& h = snapshot->header;
  const int part = GetConstructionModePart(ctx, 0, h.settings[5]);
  const int sameWav = IsStatusValid(ctx, h);
  ResultRecord r = InitResultRecord();
  PresetCopyOutcome copy;
  if (mode == kPresetActionRemove) {
    PresetRemoval how;
    how.renumberMode = 1;
    how.passed1 = h.settings[1];
    how.passed2 = part;
    std::int32_t voices = 0, samples = 0;
    r = RemoveConstructionPreset(ctx, &bank, number, how, &voices, &samples);
  } else {
    PresetCopyRequest request;
    request.pathChoice = 0;
    request.renumberMode = 1;
    request.reason1 = h.settings[1];
    request.reason2 = part;
    request.skipSamples = sameWav;
    r = CopyPreset(ctx, &bank, number, request, &copy);
  }
  // Removal and copying share everything from here on: sorting, the commit and the frame of the
  // notice.
  if (r.ok()) r = SortBankItems(ctx, bank);
  // After the last preset has gone, the item tail of the header is cleared and settings 3 and 4,
  // the pair displayed as Lower and Upper, return to 0.
  if (r.ok() && bank.presetCount == 0) {
    r = ClearConstructionItemTail(ctx, snapshot->header.targetSamplerType, &snapshot->header);
    snapshot->header.settings[3] = 0;
    snapshot->header.settings[4] = 0;
  }
  if (r.ok()) {
    int accepted = 1;
    r = CommitConstructionSnapshot(ctx, current, depth, scope.list, snapshot.get(), &accepted, {1, 0});
    if (r.ok()) {
      *mark = ChangeMark::Done;
      if (accepted != 1) {
        *status = FlowOutcome::Failed;
        *showFailure = 0;
      }
    }
  }
  if (r.ok() && *status == FlowOutcome::Done) {
    const std::string tag = FormatPresetTag(ctx, number, scope.maxPresets, 1);
    std::vector<std::string> lines{Format("Preset %s named %s has successfully", tag.c_str(), name.c_str())};
    if (mode == kPresetActionRemove) {
      lines.push_back(Format("been removed from the current %s bank.", scope.constructionName.c_str()));
    } else {
      // The copy's number and name come from the outcome filled by CopyPreset, while the first
      // notice line names the source preset.
      const std::string lead = Format("been copied to new preset %s named ",
                                      FormatPresetTag(ctx, copy.newNumber, scope.maxPresets, 1).c_str());
      lines.push_back(Format("%s%s", lead.c_str(), StripCharacter(ctx, copy.name, ' ', 1).c_str()));
      lines.push_back(Format("in the current %s bank.", scope.constructionName.c_str()));
    }
    lines.push_back("Press any key...");
    ShowPresetNotice(ctx, current, depth, lines, false);
  }
  DropConstructionSnapshot(ctx, snapshot);
  return r;
}

} // namespace

EventObject* ManageConstructionPreset(CallContext& ctx, EventObject* current, int* depth, int mode,
                                      const PresetActionTag& tag, FlowOutcome* status) {
  // Progress is kept in a local so that the steps can test it even when the caller passes no
  // status pointer.
  FlowOutcome state = FlowOutcome::Done;
  int showFailure = 1;
  ChangeMark mark = ChangeMark::Unset;
  PresetActionScope scope;
  ResultRecord r = GetConstructionTypeNames(ctx, &scope.constructionName, &scope.wavName);
  if (!r.ok()) state = FlowOutcome::Failed;
  // Key, item and view are saved before any dialogue or notice runs, as they serve twice: as the
  // action's own tag when none was given, and as the values put back at the end.
  const char savedKey = current->key;
  const int savedItem = current->item;
  const int savedView = GetListViewMode(ctx, current);
  int position = 0;
  if (state == FlowOutcome::Done) {
    static constexpr std::int32_t kWanted[] = {kPresetListScreen};
    ItemSelectionCheck check;
    check.subcode = 1213;
    check.wantedTypes = kWanted;
    check.noListMode = kReportFatal;
    check.noneSelectedMode = kReportFatal;
    check.tooManyMode = kReportFatal;
    check.maxSelected = 1;
    check.showFlag = 1;
    int marked = 0, checked = 0;
    scope.list = CheckItemSelection(ctx, current, check, &marked, &checked, nullptr);
    // No error is held in r at this point, so the failure ends the action without a result screen.
    if (scope.list == nullptr || checked != 1) {
      state = FlowOutcome::Failed;
      showFailure = 0;
    }
  }
  if (state == FlowOutcome::Done) {
    // Leaves position at the 1-based line number of the first marked line. The rest of the
    // function relies on line n of the list standing for the nth preset node of the bank.
    for (const ScreenLine& line : scope.list->lines) {
      ++position;
      if (line.selected == 1) break;
    }
    int reason = 0;
    scope.record = GetScreenConstruction(scope.list, &reason);
    if (scope.record == nullptr || !scope.record->bank) {
      state = FlowOutcome::Failed;
      // A record that exists but has no bank is reported with reason 4; otherwise the reason is
      // the one GetScreenConstruction gave.
      r = MakeResult(kNoConstructionFile,
                     Format(kNoConstructionFileText, scope.constructionName.c_str(),
                            scope.record != nullptr ? 4 : reason));
    }
  }
  SamplerTypeInfo info;
  if (state == FlowOutcome::Done) {
    // The last line of the list is the new-preset line. With three presets lineCount is 4:
    // position 4 means a new preset, positions 1 to 3 existing ones.
    const bool newLine = position == scope.list->lineCount;
    std::int32_t reference = -1;
    if (!newLine) {
      int at = 0;
      for (const PresetNode& node : scope.record->bank->presets) {
        if (++at != position) continue;
        if (node.preset) reference = node.preset->sourceNumber;
        break;
      }
    }
    // Written to the record itself before a helper takes its snapshot. For mode select on an
    // existing preset this is the whole action, and for the new-preset line the value is -1 until
    // a preset has been created.
    scope.record->selectedPreset = reference;
    r = GetConstructionTarget(ctx, *scope.record, nullptr, nullptr, &info);
    if (!r.ok()) state = FlowOutcome::Failed;
    scope.maxPresets = info.MaxPresets;
    // A given tag names the key, item and view of the action that asked for the preset, so the
    // change is filed under that action instead of this screen's own input.
    const ConstructionAction action =
        tag.tagGiven == 1 ? ConstructionAction{current->type, tag.key, tag.item, tag.view}
                          : ConstructionAction{current->type, savedKey, savedItem, savedView};
    if (state == FlowOutcome::Done && newLine && mode == kPresetActionSelect) {
      // Set before the call, so that every early failure in the helper counts as not done. Only a
      // commit without an error raises it to Done.
      mark = ChangeMark::NotDone;
      r = CreateConstructionPreset(ctx, current, depth, scope, action, &state, &showFailure, &mark);
      if (!r.ok()) state = FlowOutcome::Failed;
    } else if (state == FlowOutcome::Done && newLine) {
      mark = ChangeMark::NotDone;
      // Removing or copying the new-preset line is refused with a warning and counts as cancelled,
      // not as failed.
      state = FlowOutcome::Cancelled;
      ShowPresetNotice(ctx, current, depth,
                       {"You have selected a preset which does not exist yet.",
                        mode == kPresetActionRemove ? "Unexisting presets can not be removed."
                                                    : "Unexisting presets can not be copied.",
                        "Press any key..."},
                       true);
    } else if (state == FlowOutcome::Done && mode != kPresetActionSelect) {
      mark = ChangeMark::NotDone;
      r = ChangeConstructionPresets(ctx, current, depth, mode, position, scope, action, &state, &showFailure, &mark);
      if (!r.ok()) state = FlowOutcome::Failed;
    }
  }
  if (status != nullptr) *status = state;
  // With a tag the key goes back unless a change was refused or failed. Selecting an existing
  // preset leaves the mark Unset, so the following action still finds its key.
  if (tag.tagGiven == 1 && mark != ChangeMark::NotDone) {
    // The action started next tags its own change with the list's key.
    current->key = savedKey;
    current->item = savedItem;
    SetListViewMode(ctx, current, 0, savedView);
  } else {
    current->key = 0;
    current->item = 0;
    SetListViewMode(ctx, current, 1, 0);
  }
  if (state == FlowOutcome::Failed && showFailure == 1) return ShowResultScreen(ctx, r, current, 0, depth);
  // Overrides the restored key after a failure that has no result screen, so the pending action
  // does not go on.
  if (state == FlowOutcome::Failed) current->key = 0;
  return current;
}

// Turns the marked lines of the key selection screen into flags in the record, one per key. The
// old flags stay in place until the list, the record and the target have all been obtained.
EventObject* StoreKeySelection(CallContext& ctx, EventObject* current, int* depth) {
  static constexpr std::int32_t kWanted[] = {kKeySelectionScreen};
  ItemSelectionCheck check;
  check.subcode = 1233;
  check.wantedTypes = kWanted;
  check.noListMode = kReportFatal;
  check.noneSelectedMode = kReportNone;
  check.tooManyMode = kReportNone;
  check.showFlag = 1;
  int marked = 0, checked = 0;
  EventObject* keys = CheckItemSelection(ctx, current, check, &marked, &checked, nullptr);
  if (keys == nullptr || checked != 1) {
    // Without a usable selection the pending key is dropped and the record keeps its previous key
    // flags.
    current->key = 0;
    return current;
  }
  int reason = 0;
  ConstructionRecord* record = GetScreenConstruction(keys, &reason);
  if (record == nullptr) {
    std::string typeName;
    (void)GetConstructionTypeNames(ctx, &typeName, nullptr);
    return ShowResultScreen(
        ctx, MakeResult(kNoConstructionFile, Format(kNoConstructionFileText, typeName.c_str(), reason)), current, 0,
        depth);
  }
  SamplerTypeInfo info;
  ResultRecord r = GetConstructionTarget(ctx, *record, nullptr, nullptr, &info);
  if (!r.ok()) return ShowResultScreen(ctx, r, current, 0, depth);
  // Clears the earlier selection first, since the loop below only sets flags and never takes one
  // away.
  record->selectedKeys.fill(0);
  // The first line stands for the target's lowest key. If LowestKey is 36, a mark on the third
  // line sets entry 38.
  int key = info.LowestKey;
  for (const ScreenLine& line : keys->lines) {
    // Lines past the last key set no flag.
    if (key >= 0 && key < kConstructionKeyCount && line.selected == 1)
      record->selectedKeys[static_cast<std::size_t>(key)] = 1;
    // Advances for unmarked lines too, which keeps lines and keys in step.
    ++key;
  }
  return current;
}

} // namespace qorv
