#include "construct/construction_files.h"

#include <memory>
#include <string>

#include "base/format.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "construct/construction_editor.h"
#include "construct/construction_holder.h"
#include "construct/construction_save.h"
#include "construct/construction_undo.h"
#include "internal/construction_file.h"
#include "internal/construction_history.h"
#include "records/location.h"
#include "screen/event_types.h"
#include "screen/item_selection.h"
#include "screen/list_view.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/screen_context.h"
#include "screen/screen_descriptors.h"

namespace qorv {
namespace {

constexpr int kChooserScreen = kScreenConstructionFileOverview;

bool SameTime(const plat::SystemTime& a, const plat::SystemTime& b) {
  return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDayOfWeek == b.wDayOfWeek && a.wDay == b.wDay &&
         a.wHour == b.wHour && a.wMinute == b.wMinute && a.wSecond == b.wSecond &&
         a.wMilliseconds == b.wMilliseconds;
}

ResultRecord GetTargetName(CallContext& ctx, SamplerType type, std::string* name) {
  return GetSamplerTypeName(ctx, type, {.wording = {.form = kLongName, .keepPunctuation = kKeepPunctuation}}, nullptr,
                            name, nullptr);
}

// Makes the record's state the first step of its history and pushes the
// preset list over the screen that holds it.
EventObject* EnterEditor(CallContext& ctx, EventObject* holder, EventObject* current, int* depth,
                         ConstructionRecord* record, int stampMode) {
  std::unique_ptr<ConstructionRecord> snapshot = TakeConstructionSnapshot(
      ctx, current->type, current->key, current->item, GetListViewMode(ctx, current), record);
  int accepted = 0;
  ResultRecord r = CommitConstructionSnapshot(ctx, current, depth, holder, snapshot.get(), &accepted,
                                              SnapshotCommitMode{stampMode, 0});
  DropConstructionSnapshot(ctx, snapshot);
  if (!r.ok() || accepted != 1) {
    holder->source.contexts->construction.reset();
    return r.ok() ? current : ShowResultScreen(ctx, r, current, 0, depth);
  }
  ObjectLists lists;
  lists.contexts = CopyScreenContextSet(ctx, holder->source.contexts);
  EventObject* editor = PushEventObject(ctx, current, depth, kPresetListScreen, &lists);
  SetListViewOption(ctx, editor, 0, 1);
  return editor;
}

} // namespace

EventObject* NewConstruction(CallContext& ctx, EventObject* current, int* depth, SamplerType targetSamplerType) {
  std::string wavName, targetName;
  ResultRecord r = GetTargetName(ctx, kSamplerWav, &wavName);
  if (r.ok()) r = GetTargetName(ctx, targetSamplerType, &targetName);
  if (!r.ok()) return ShowResultScreen(ctx, r, current, 0, depth);
  auto record = std::make_shared<ConstructionRecord>();
  r = InitConstructionFileHeader(ctx, 1, 0, targetSamplerType, &record->header);
  if (r.ok()) {
    record->bank = NewInternalBank(ctx);
    r = InitBankHeader(ctx, 0, record->bank.get());
    record->bank->name.clear();
    record->bank->sourceName.clear();
  }
  if (!r.ok()) return ShowResultScreen(ctx, r, current, 0, depth);
  HoldConstruction(ctx, current, record);
  return EnterEditor(ctx, current, current, depth, record.get(), 2);
}

EventObject* OpenConstructionFile(CallContext& ctx, EventObject* current, int* depth) {
  static constexpr std::int32_t kWanted[] = {kChooserScreen};
  ItemSelectionCheck check;
  check.subcode = 1322;
  check.wantedTypes = kWanted;
  check.noListMode = kReportError;
  check.noneSelectedMode = kReportError;
  check.tooManyMode = kReportNone;
  check.showFlag = 1;
  int marked = 0, status = 0;
  ResultRecord outcome = InitResultRecord();
  EventObject* chooser = CheckItemSelection(ctx, current, check, &marked, &status, &outcome);
  if (chooser == nullptr || status != 1 || marked < 1) {
    if (current != nullptr) current->key = 0;
    return current;
  }
  std::string noun;
  EventTypeDescriptionOptions options;
  options.form = 1;
  EventTypeDescriptionOutputs outputs;
  outputs.noun = &noun;
  ResultRecord r = DescribeEventType(ctx, chooser, kChooserScreen, options, outputs);
  if (!r.ok()) return ShowResultScreen(ctx, r, current, 0, depth);
  std::size_t line = 0;
  while (line < chooser->lines.size() && chooser->lines[line].selected != 1) ++line;
  const LocationList* locations = chooser->source.locations ? chooser->source.locations.get() : nullptr;
  const ConstructionRecordList* records =
      chooser->source.contexts && chooser->source.contexts->internalBank
          ? &chooser->source.contexts->internalBank->records
          : nullptr;
  const ConstructionRecord* listed =
      records != nullptr && line < records->size() ? (*records)[line].get() : nullptr;
  if (listed == nullptr || !listed->bank || locations == nullptr || line >= locations->size())
    return ShowResultScreen(
        ctx, MakeResult(1325, 'E', Format("The selected %s is empty and can not be processed.", noun.c_str())),
        current, 0, depth);
  const ResultRecord invalid =
      MakeResult(1326, 'E', Format("The selected %s is invalid and can not be processed.", noun.c_str()));
  if (listed->header.version != kConstructionFileValid) return ShowResultScreen(ctx, invalid, current, 0, depth);
  auto record = std::make_shared<ConstructionRecord>();
  r = ReadConstructionFile(ctx, (*locations)[line], record.get());
  if (!r.ok()) return ShowResultScreen(ctx, r, current, 0, depth);
  // A file damaged after its header would open as an empty bank that a
  // save writes over the file.
  if (record->header.version != kConstructionFileValid) return ShowResultScreen(ctx, invalid, current, 0, depth);
  record->selectedPreset = -1;
  for (const PresetNode& node : record->bank->presets)
    if (node.preset) {
      record->selectedPreset = node.preset->sourceNumber;
      break;
    }
  HoldConstruction(ctx, chooser, record);
  return EnterEditor(ctx, chooser, current, depth, record.get(), 0);
}

EventObject* LeaveConstructionEditor(CallContext& ctx, EventObject* current, int* depth, int* leaveCode) {
  if (leaveCode != nullptr) *leaveCode = kLeaveStay;
  int reason = 0;
  ConstructionRecord* record = GetScreenConstruction(current, &reason);
  if (record == nullptr)
    return ShowResultScreen(
        ctx, MakeResult(kNoConstructionFileInMemory, Format(kNoConstructionFileInMemoryText, reason)), current, 0,
        depth);
  std::string name;
  ResultRecord r = GetTargetName(ctx, record->header.targetSamplerType, &name);
  if (!r.ok()) return ShowResultScreen(ctx, r, current, 0, depth);
  int code = kLeaveNothingToSave;
  if (!SameTime(record->header.times[2], record->header.times[3])) {
    EventObject* question = PushEventObject(ctx, current, depth, kPromptScreenType);
    SetScreenLine(*question, 1, Format("You are about to leave the %s Construction File editing mode.", name.c_str()));
    SetScreenLine(*question, 2, "Do you want to leave without saving the current Construction File ?");
    SetScreenLine(*question, 3, "Press [Y]es to leave or any other key to save the file");
    ConfirmYesNoAny(ctx, question);
    code = question->key == 'D' ? kLeaveDropChanges : question->key == 'Z' ? kLeaveStay : kLeaveSaved;
    current = PopEventObject(ctx, question, depth);
  }
  if (code == kLeaveSaved) {
    int saved = 0;
    current = SaveConstructedBank(ctx, current, depth, 0, 0, nullptr, nullptr, &saved);
    if (saved != 1) code = kLeaveStay;
  }
  if (leaveCode != nullptr) *leaveCode = code;
  return current;
}

} // namespace qorv
