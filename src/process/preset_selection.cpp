#include "process/preset_selection.h"

#include <array>
#include <cstdint>

#include "records/bank_record.h"
#include "records/location.h"
#include "samplers/emu1/emu1_parser.h"
#include "screen/event_types.h"
#include "screen/result_screen.h"

namespace qorv {

namespace {

constexpr std::int32_t kPresetSoundList = kScreenEmulatorILowerUpperSoundOverview;
// Emulator I bank file, floppy image, HxC image.
constexpr std::array<std::int32_t, 3> kPresetFileScreens{167, 169, 280};

} // namespace

EventObject* ResolvePresetSelection(CallContext& ctx, EventObject* current, int* depth, EventObject* soundScreen,
                                    const PresetSelectionRequest& request, int* replaced, int* count,
                                    std::vector<int>* numbers, int* status, ResultRecord* result) {
  ResultRecord r = InitResultRecord();
  if (result != nullptr) *result = r;
  int localStatus = 1;
  if (status == nullptr) status = &localStatus;
  *status = 1;
  if (replaced != nullptr) *replaced = 0;
  if (soundScreen != nullptr && count != nullptr) *count = soundScreen->lineCount;
  if (current == nullptr || soundScreen == nullptr || soundScreen->type != kPresetSoundList) return soundScreen;

  int selected = 0;
  EventObject* files =
      request.calls.CheckItemSelection(ctx, current,
                                       {.subcode = request.subcode,
                                        .wantedTypes = kPresetFileScreens,
                                        .showFlag = request.showFailures},
                                       &selected, status, result);
  if (files == nullptr || *status != 1 || selected == 0) return soundScreen;

  const auto fail = [&](const ResultRecord& failure) {
    *status = 2;
    if (result != nullptr) *result = failure;
    if (request.showFailures == 1) ShowResultScreen(ctx, failure, current, 0, depth);
    return soundScreen;
  };

  const ScreenLine* fileLine = nullptr;
  for (const ScreenLine& line : files->lines)
    if (line.selected == 1) {
      fileLine = &line;
      break;
    }
  if (fileLine == nullptr) return fail(MakeResult(kNoFileWithSelectedPreset));
  const LocationRecord* location =
      files->source.locations ? GetNthLocation(*files->source.locations, fileLine->lineNumber) : nullptr;
  if (location == nullptr)
    return fail(MakeResult(1503, 'F',
                           "No selected file found containing the selected preset. QORV can not continue."));
  const BankListNode* bank = files->source.banks ? GetNthBank(*files->source.banks, fileLine->lineNumber) : nullptr;
  if (bank == nullptr)
    return fail(MakeResult(1504, 'F',
                           "No selected bank found containing the selected preset. QORV can not continue."));

  BankRecord sounds = NewBankRecord(ctx);
  if (ResultRecord parsed = ParseEmuIImage(ctx, *location, 0, {}, &sounds); !parsed.ok()) return fail(parsed);

  // Lines and sounds go side by side; a selected line past the image's last
  // sound has no sound to copy, and nothing is built for it.
  std::vector<ScreenLine> lines;
  std::vector<int> found;
  for (std::size_t i = 0; i < soundScreen->lines.size(); ++i) {
    const ScreenLine& line = soundScreen->lines[i];
    if (line.selected != 1) continue;
    if (i >= sounds.presets.size()) return fail(MakeResult(kNoFileWithSelectedPreset));
    ScreenLine copy = NewScreenLine();
    CopyScreenLine(line, copy);
    const int k = static_cast<int>(lines.size()) + 1;
    copy.number = k;
    copy.lineNumber = k;
    copy.ownerType = files->type;
    lines.push_back(copy);
    found.push_back(sounds.presets[i].number);
  }

  // Every line carries its own copy of the file and its bank.
  ObjectLists lists;
  lists.locations.Set(LocationList(lines.size(), *location));
  lists.banks.Set(BankList(lines.size(), *bank));
  int ownDepth = 0;
  EventObject* items = PushEventObject(ctx, nullptr, &ownDepth, files->type, &lists);
  items->lines = std::move(lines);
  items->lineCount = static_cast<std::int32_t>(items->lines.size());
  items->selectedCount = items->lineCount;
  items->item = soundScreen->item;
  items->key = 0;

  if (count != nullptr) *count = items->lineCount;
  if (replaced != nullptr) *replaced = 1;
  if (numbers != nullptr) *numbers = std::move(found);
  return items;
}

} // namespace qorv
