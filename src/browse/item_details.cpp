/*
 * Shows a detail page for the one selected key area or sample of the current lists. Both entry
 * points follow the same path: find the list with its single selection, turn the selected line
 * into an index, copy the record, refuse a corrupt one with a notice, compose a title and let
 * ShowDetailPage call a page builder. Cases that end before a record is found go through
 * FinishDetailScreen with kDetailNothing. Key areas need two selections, a preset and an area
 * within it, while samples need one.
 */
#include "browse/item_details.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/sampler_types.h"
#include "records/bank_record.h"
#include "browse/sub_items.h"
#include "base/format.h"
#include "browse/detail_frame.h"
#include "browse/key_area_detail_page.h"
#include "browse/sample_detail_page.h"
#include "catalogue/code_maps.h"
#include "catalogue/labels.h"
#include "catalogue/text_utils.h"
#include "media/location_text.h"
#include "screen/event_object.h"
#include "screen/item_selection.h"
#include "screen/screen_descriptors.h"

namespace qorv {
namespace {

// Event types accepted as the list for each kind of selection. CheckDetailSelection passes them on
// as wantedTypes, so a new list screen has to be entered here before its lines can show details.
constexpr std::array<std::int32_t, 3> kDetailPresetLists{80, 128, 224};
constexpr std::array<std::int32_t, 3> kDetailKeyAreaLists{71, 129, 225};
constexpr std::array<std::int32_t, 5> kDetailSampleLists{83, 32, 227, 260, 261};

// The check of a detail screen: one list of the types with one selected line;
// a missing list or selection is fatal, more than one an error, and the check
// shows its own report.
EventObject* CheckDetailSelection(CallContext& ctx, EventObject* current, int subcode,
                                  std::span<const std::int32_t> types) {
  // Gives null unless the check ends with status 1. As it has reported the problem itself, the
  // callers then finish with an empty result record instead of an error of their own.
  int count = 0, status = 0;
  EventObject* found = CheckItemSelection(ctx, current,
                                          {.subcode = subcode,
                                           .wantedTypes = types,
                                           .noListMode = kReportFatal,
                                           .noneSelectedMode = kReportFatal,
                                           .tooManyMode = kReportError,
                                           .maxSelected = 1,
                                           .showFlag = 1},
                                          &count, &status, nullptr);
  return status == 1 ? found : nullptr;
}

std::string ShortSamplerName(CallContext& ctx, SamplerType samplerType) {
  std::string name;
  int ok = 0;
  GetSamplerTypeShortNameUpper(ctx, samplerType, 0, &name, &ok);
  return name;
}

} // namespace

EventObject* ShowKeyAreaDetails(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status) {
  // Set first as the normal outcome, and kept on the path that shows a corrupt item notice. The
  // caller may pass null.
  if (status != nullptr) *status = kDetailShown;
  EventObject* presets = CheckDetailSelection(ctx, current, 255, kDetailPresetLists);
  if (presets == nullptr) return FinishDetailScreen(ctx, current, depth, InitResultRecord(), kDetailNothing, status);
  SamplerType samplerType = kSamplerNone;
  ResultRecord r = DescribeEventType(ctx, presets, presets->type, {}, {.samplerType = &samplerType});
  if (!r.ok()) return FinishDetailScreen(ctx, current, depth, r, kDetailNothing, status);
  const BankRecord* bank = presets->source.bank.get();
  // The line index is used directly as an index into the bank's presets, so the list must show
  // them in the bank's order, one to a line. A negative or too large index ends in an error
  // result.
  const int presetAt = FindSelectedLineIndex(*presets);
  if (bank == nullptr || presetAt < 0 || static_cast<std::size_t>(presetAt) >= bank->presets.size())
    return FinishDetailScreen(ctx, current, depth,
                              MakeResult(kPresetOfLineNotFound, Format(kPresetOfLineNotFoundText, presetAt)),
                              kDetailNothing, status);
  const BankPreset preset = bank->presets[static_cast<std::size_t>(presetAt)];
  // The area list belongs to the preset selected above: its line index is looked up in that
  // preset's voice groups, so the two lists have to match.
  EventObject* areas = CheckDetailSelection(ctx, current, 258, kDetailKeyAreaLists);
  if (areas == nullptr) return FinishDetailScreen(ctx, current, depth, InitResultRecord(), kDetailNothing, status);
  const int areaAt = FindSelectedLineIndex(*areas);
  // The message counts from 1, unlike the index: index 3 is reported as key area 4.
  if (areaAt < 0 || static_cast<std::size_t>(areaAt) >= preset.voiceGroups.size())
    return FinishDetailScreen(ctx, current, depth,
                              MakeResult(348, 'E', Format("Inconsistency error. Key area %d not found.", areaAt + 1)),
                              kDetailNothing, status);
  const BankVoiceGroup area = preset.voiceGroups[static_cast<std::size_t>(areaAt)];
  // Tested before the title and the page are built, because both read the fields of the area.
  if (area.status != kStatusValid) {
    ShowCorruptItemNotice(ctx, current, depth, "The selected key area is corrupt.",
                          "It is not possible to show details on this key area.");
    return current;
  }
  // The area number is stored from 0 and shown from 1, so a stored 4 appears as 5; the preset
  // number is printed as it is stored.
  const std::string title = UpperCaseCopy(Format(
      "%s KEY AREA DETAILS %s - P%s %s : AREA %s", ShortSamplerName(ctx, samplerType).c_str(), bank->name.c_str(),
      FormatZeroPaddedNumber(ctx, preset.number, 2).c_str(), preset.name.c_str(),
      FormatZeroPaddedNumber(ctx, area.number + 1, 3).c_str()));
  const int code = bank->samplerCode;
  current = ShowDetailPage(ctx, current, depth, title,
                           [&](DetailLines& lines) { BuildKeyAreaDetailPage(ctx, lines.page(), area, code); });
  return current;
}

EventObject* ShowSampleDetails(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status) {
  if (status != nullptr) *status = kDetailShown;
  EventObject* list = CheckDetailSelection(ctx, current, 1882, kDetailSampleLists);
  if (list == nullptr) return FinishDetailScreen(ctx, current, depth, InitResultRecord(), kDetailNothing, status);
  std::vector<BankSample> samples;
  BankRecord bank;
  SamplerType samplerType = kSamplerNone;
  // The list keeps the bank it was built from: it is not loaded again.
  ResultRecord r = CollectSelectedSamples(ctx, list, kWaitNone, 1, list->source.bank.get(), list->type == 261 ? 1 : 0,
                                          {.samples = &samples, .bank = &bank, .samplerType = &samplerType});
  if (!r.ok()) return FinishDetailScreen(ctx, current, depth, r, kDetailNothing, status);
  // The index of the line also selects the sample, so this relies on CollectSelectedSamples
  // delivering the samples in the order of the lines.
  const int at = FindSelectedLineIndex(*list);
  if (at < 0 || static_cast<std::size_t>(at) >= samples.size())
    return FinishDetailScreen(ctx, current, depth,
                              MakeResult(349, 'E', Format("Inconsistency error. Sample %d not found.", at + 1)),
                              kDetailNothing, status);
  const BankSample sample = samples[static_cast<std::size_t>(at)];
  // An unusable sample gets a notice instead of a page, and the status set at the start remains.
  if (!IsUsableSample(sample)) {
    ShowCorruptItemNotice(ctx, current, depth, "sample");
    return current;
  }
  const std::string family = ShortSamplerName(ctx, samplerType);
  std::string title;
  // For sampler code 8 the title is built around the location of the bank, and the sample's name
  // is added. Without a location that part stays empty. Other codes use the bank's name and pad
  // the sample number to 3 digits instead of 2.
  if (bank.samplerCode == 8) {
    const std::string number = FormatZeroPaddedNumber(ctx, sample.number, 2);
    const std::string tail = Format(": sample %s %s", number.c_str(), sample.name.c_str());
    std::string location;
    if (!bank.locations.empty()) {
      DetailTextRecord text;
      DescribeLocationWithArticle(ctx, 1, 0, bank.locations.front(), &text);
      location = text.taggedName;
    }
    title = ComposeDetailTitle(ctx, family + " sample details ", location, tail);
  } else {
    title = UpperCaseCopy(Format("%s SAMPLE DETAILS %s: SAMPLE %s", family.c_str(), bank.name.c_str(),
                                 FormatZeroPaddedNumber(ctx, sample.number, 3).c_str()));
  }
  // The page builder receives the sample and this code by reference through the lambda, so both
  // must outlive the ShowDetailPage call, as these locals do.
  const int code = bank.samplerCode;
  return ShowDetailPage(ctx, current, depth, title,
                        [&](DetailLines& lines) { BuildSampleDetailPage(ctx, lines.page(), sample, code); });
}

} // namespace qorv
