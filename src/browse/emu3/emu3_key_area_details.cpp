/*
 * Shows one key area of a preset as a page of label and value lines. ShowEiiiKeyAreaDetails looks
 * up the preset list and then the key area list from the current screen, resolves the selected
 * line of each to a record, and builds the title. FillEiiiKeyAreaPage then writes the lines from
 * the key area alone. The key area is a position within the selected preset, so the preset has to
 * be resolved first.
 */
#include "browse/emu3/emu3_key_area_details.h"

#include "bank/parameter_encodings.h"
#include "base/format.h"
#include "browse/detail_frame.h"
#include "browse/emu3/emu3_detail_frame.h"
#include "browse/emu3/emu3_value_names.h"
#include "catalogue/text_utils.h"
#include "screen/event_object.h"

namespace qorv {
namespace {

// Voice number -1 means that the area has no voice in this place.
std::string AreaVoiceText(CallContext& ctx, std::int32_t voice) {
  return voice == -1 ? std::string("None") : EiiiNumberText(ctx, 'V', voice);
}

std::string AreaNote(CallContext& ctx, int key) {
  std::string note;
  FormatNoteName(ctx, key, &note);
  return note;
}

} // namespace

void FillEiiiKeyAreaPage(CallContext& ctx, EventObject& page, const EiiiKeyRange& area) {
  DetailLines out(page);
  const auto blank = [&] { out.Add(25, " "); };
  const auto value = [&](const std::string& label, const std::string& text) { out.Add(25, label, 19, text); };
  blank();
  // rangeIndex counts from 0 and is shown from 1, so index 0 reads 001, here and in the title.
  value("Key Area Number:", FormatZeroPaddedNumber(ctx, area.rangeIndex + 1, 3));
  value("Key Area:", AreaNote(ctx, area.firstKey) + " -> " + AreaNote(ctx, area.lastKey));
  blank();
  blank();
  value("Crossfade Type:", EiiiValueName(EiiiNameSet::CrossfadeType, area.crossfadeType, ""));
  // Direction 0 puts the primary voice on top; other values put the secondary one there.
  out.Add(50, area.secondaryDirection == 0 ? "Primary Voice on top of Secondary Voice"
                                           : "Secondary Voice on top of Primary Voice");
  blank();
  value("Primary Voice:", AreaVoiceText(ctx, area.primaryVoice));
  value("Secondary Voice:", AreaVoiceText(ctx, area.secondaryVoice));
  blank();
}

EventObject* ShowEiiiKeyAreaDetails(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status) {
  EventObject* presetList = nullptr;
  ResultRecord r = FindEiiiPageList(ctx, current, kEiiiPagePresetLists, 723, false, &presetList);
  EiiiPageBank info;
  if (r.ok()) r = DescribeEiiiPageBank(ctx, presetList, info);
  EventObject* areaList = nullptr;
  if (r.ok()) r = FindEiiiPageList(ctx, current, kEiiiPageKeyAreaLists, 726, false, &areaList);
  // One check serves all three steps above: each runs only while r is ok, so r still holds the
  // first failure.
  if (!r.ok()) return FinishDetailScreen(ctx, current, depth, r, kDetailNothing, status);
  const EiiiPreset* preset = SelectedEiiiPreset(*presetList, info.bank);
  const EiiiKeyRange* area = preset != nullptr ? SelectedEiiiKeyRange(*areaList, *preset) : nullptr;
  // Null covers a missing bank and a selected line beyond either list. The notice counts as
  // something shown, and r is still ok, so the refusal is not reported as a failure.
  if (area == nullptr || area->voicegroupStatus != kEiiiValid) {
    ShowCorruptItemNotice(ctx, current, depth, "key area");
    return FinishDetailScreen(ctx, current, depth, r, kDetailShown, status);
  }
  const std::string title =
      Format("%s KEY AREA DETAILS %s - %s %s : AREA %s", info.familyUpper.c_str(), info.bankUpper.c_str(),
             EiiiNumberText(ctx, 'P', preset->number).c_str(), UpperCaseCopy(preset->name).c_str(),
             FormatZeroPaddedNumber(ctx, area->rangeIndex + 1, 3).c_str());
  // The callback reads the key area through a pointer into the bank held by presetList, not
  // through a copy.
  current = ShowDetailPage(ctx, current, depth, title,
                           [&](DetailLines& lines) { FillEiiiKeyAreaPage(ctx, lines.page(), *area); });
  return FinishDetailScreen(ctx, current, depth, r, kDetailShown, status);
}

} // namespace qorv
