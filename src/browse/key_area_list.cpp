/*
 * Turns the preset selected on a preset list into a list of its key areas. The selection check
 * finds the list, the position of the selected line gives the preset in the list's bank, and each
 * voice group becomes one line with up to four columns. The refusals return before the screen's
 * lines are cleared, so new lines replace the old ones only once there is something to show.
 */
#include "browse/key_area_list.h"

#include <array>
#include <cstdint>
#include <string>

#include "records/bank_record.h"
#include "bank/parameter_encodings.h"
#include "base/format.h"
#include "catalogue/text_utils.h"
#include "screen/event_object.h"
#include "screen/item_selection.h"
#include "screen/screen_lines.h"

namespace qorv {
namespace {

constexpr std::array<std::int32_t, 3> kPresetListTypes = {80, 128, 224};

// Voice 255 stands for no voice; voice 7 gives "V007".
std::string VoiceText(CallContext& ctx, int voice) {
  return voice == 255 ? std::string("none") : "V" + FormatZeroPaddedNumber(ctx, voice, 3);
}

std::string CrossfadeText(int type) {
  switch (type) {
  case 0: return "XFade OFF";
  case 1: return "Velo XFade";
  case 2: return "VeloSwitch";
  case 3: return "Pos XFade";
  case 4: return "RT XFade";
  case 5: return "RT Switch";
  default: return "";
  }
}

} // namespace

ResultRecord BuildKeyAreaList(CallContext& ctx, EventObject* screen, int*, int) {
  ResultRecord r = InitResultRecord();
  int count = 0;
  int status = 1;
  EventObject* list = CheckItemSelection(ctx, screen,
                                         {.subcode = 252,
                                          .wantedTypes = kPresetListTypes,
                                          .noListMode = kReportFatal,
                                          .noneSelectedMode = kReportFatal,
                                          .tooManyMode = kReportFatal,
                                          .maxSelected = 1},
                                         &count, &status, &r);
  // The record goes back as the check left it, so the caller learns from it why no lines were
  // built.
  if (status != 1 || list == nullptr) return r;

  // Line k of the preset list stands for preset k of its bank; a list with
  // fewer presets than lines is an inconsistency, never a read past the end.
  const BankRecord* bank = list->source.bank.get();
  // Stays null when no line is selected, when the list has no bank or when the index is past the
  // last preset; one test below covers all three.
  const BankPreset* preset = nullptr;
  std::size_t index = 0;
  for (const ScreenLine& line : list->lines) {
    if (line.selected == 1) {
      if (bank != nullptr && index < bank->presets.size()) preset = &bank->presets[index];
      break;
    }
    // Counts the lines passed: with the third line selected it stops at 2, the index of that
    // preset.
    ++index;
  }
  if (preset == nullptr) {
    SetResult(r, kPresetOfLineNotFound, Format(kPresetOfLineNotFoundText, static_cast<int>(index)));
    return r;
  }
  if (preset->status != kStatusValid) {
    SetResult(r, 346, 'E', "The selected preset is corrupt. It is not possible to show the key areas of this preset.");
    return r;
  }
  // The key areas themselves are counted: the stored count may disagree with them.
  const int areas = static_cast<int>(preset->voiceGroups.size());
  if (areas == 0) {
    SetResult(r, 270, 'E', "No key areas found.");
    return r;
  }
  const std::string presetName = preset->name.substr(0, 7);
  screen->lines.clear();
  for (int i = 0; i < areas; ++i) {
    const BankVoiceGroup& group = preset->voiceGroups[static_cast<std::size_t>(i)];
    ScreenLine line;
    InitScreenLine(line);
    line.number = i + 1;
    line.lineNumber = i + 1;
    line.ownerType = screen->type;
    line.text = Format("KEY AREA %s-%s", FormatZeroPaddedNumber(ctx, group.number + 1, 3).c_str(), presetName.c_str());
    // The values of a group that is not valid are not read; its line shows the status instead.
    if (group.status == kStatusValid) {
      std::string low, high;
      FormatNoteName(ctx, group.values[0], &low);
      FormatNoteName(ctx, group.values[1], &high);
      line.columns[0] = Format("%s->%s", low.c_str(), high.c_str());
      line.columns[1] = group.values[5] == 255 ? std::string("PRI: none") : "PRI: " + VoiceText(ctx, group.values[5]);
      // The sign tells which voice lies on top: '>' for value 0, the primary, and '<' for the
      // secondary.
      line.columns[2] = Format("%cSEC: %s", group.values[3] == 0 ? '>' : '<', VoiceText(ctx, group.values[6]).c_str());
      line.columns[3] = CrossfadeText(group.values[4]);
    } else {
      line.columns[0] = "-CORRUPT-";
      // The narrow signed cast shows high status bytes as negative numbers: 254 reads as -2.
      line.columns[1] = Format("Error: %d", static_cast<int>(static_cast<std::int8_t>(group.status)));
    }
    screen->lines.push_back(line);
  }
  screen->lineCount = areas;
  screen->columnCount = 4;
  return r;
}

} // namespace qorv
