#include "browse/file_details.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "records/bank_record.h"
#include "browse/bank_item_traits.h"
#include "browse/sub_items.h"
#include "base/format.h"
#include "browse/key_area_list.h"
#include "browse/bank_details.h"
#include "browse/disk_details.h"
#include "browse/drive_check.h"
#include "browse/drive_list.h"
#include "browse/drive_open.h"
#include "browse/item_details.h"
#include "browse/preset_details.h"
#include "browse/voice_details.h"
#include "filesys/drive_info.h"
#include "browse/os_overview_screen.h"
#include "browse/sub_item_lines.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "screen/event_object.h"
#include "screen/item_selection.h"
#include "screen/list_screen.h"
#include "screen/result_screen.h"
#include "screen/screen_descriptors.h"
#include "screen/screen_header.h"

namespace qorv {
namespace {

constexpr std::array<std::int32_t, 20> kDetailBankScreens{65,  222, 67, 223, 66,  218, 69,  220, 75,  221,
                                                    31,  137, 189, 273, 274, 282, 283, 281, 332, 333};

std::vector<std::int32_t> With(std::initializer_list<std::int32_t> extra, bool banks) {
  std::vector<std::int32_t> v;
  if (banks) v.assign(kDetailBankScreens.begin(), kDetailBankScreens.end());
  v.insert(v.end(), extra);
  return v;
}

// The list screen of the key for the family.
int ListTypeFor(char key, SamplerType samplerType) {
  const ItemListScreens& lists = BankItemTraitsOf(samplerType).listScreens;
  switch (key) {
  case 'P': return lists.presets;
  case 'N': return 259;
  case 'S': return lists.samples;
  case 'A': return 261;
  case 'V': return lists.voices;
  case 'R': return 252;
  case 'T': return 257;
  case 'G': return 255;
  case 'H': return 258;
  case 'Q': return 254;
  case 'M': return 256;
  case 'K': return lists.keyAreas;
  default: return 0;
  }
}

bool IsListKey(char key) {
  return std::string("ASPNVKGHQMRT").find(key) != std::string::npos && key != 0;
}

EventObject* Fail(CallContext& ctx, EventObject* current, int* depth, const ResultRecord& r, int levels,
                  FlowOutcome* status) {
  *status = FlowOutcome::Failed;
  if (!r.ok()) current = ShowResultScreen(ctx, r, current, levels, depth);
  if (current != nullptr) current->key = 0;
  return current;
}

} // namespace

EventObject* RunFileDetailsScreen(CallContext& ctx, EventObject* current, int* depth, char key, const char* title,
                                  int runNow, int waitMode, FlowOutcome* status) {
  *status = FlowOutcome::Done;
  if (!IsListKey(key)) return current;
  ScreenHeader header;
  InitScreenHeader(ctx, header);
  int count = 0, checked = 0;
  ResultRecord r = InitResultRecord();
  if (waitMode == 0) {
    const std::vector<std::int32_t> files = With({246, 247}, true);
    EventObject* bank =
        CheckItemSelection(ctx, current, {.subcode = 1998, .wantedTypes = files}, &count, &checked, nullptr);
    if (checked != 1) return Fail(ctx, current, depth, InitResultRecord(), 0, status);
    if (bank != nullptr && count == 1) {
      int kind = 0;
      if (GetImageTypeObjectKind(ctx, GetScreenImageType(ctx, bank->type), kind).ok())
        waitMode = kind == 3 || kind == 4 ? 0 : 2;
    }
  }
  std::vector<std::int32_t> wanted;
  int subcode = 0;
  switch (key) {
  case 'A':
  case 'S': wanted = With({246, 80, 224, 128, 86, 226, 130, 251, 252}, true), subcode = 1408; break;
  case 'N':
  case 'P': wanted = With({247}, true), subcode = 1407; break;
  case 'K': wanted = {80, 224, 128}, subcode = 251; break;
  default: wanted = {80, 224, 128, 253, 259}, subcode = 248; break;
  }
  const bool voiceKey = std::string("GHMQRTV").find(key) != std::string::npos;
  EventObject* found = CheckItemSelection(ctx, current,
                                          {.subcode = subcode,
                                           .wantedTypes = wanted,
                                           .noListMode = voiceKey ? kReportNone : kReportFatal,
                                           .noneSelectedMode = kReportFatal,
                                           .tooManyMode = kReportFatal,
                                           .maxSelected = 1,
                                           .showFlag = 1},
                                          &count, &checked, nullptr);
  if (checked == 1 && found == nullptr && voiceKey) {
    constexpr std::int32_t kVoiceBanks[] = {31, 189, 246, 247, 281, 332, 333};
    found = CheckItemSelection(ctx, current,
                               {.subcode = 594,
                                .wantedTypes = kVoiceBanks,
                                .noListMode = kReportFatal,
                                .noneSelectedMode = kReportFatal,
                                .tooManyMode = kReportFatal,
                                .maxSelected = 1,
                                .showFlag = 1},
                               &count, &checked, nullptr);
  }
  if (checked != 1 || found == nullptr) return Fail(ctx, current, depth, InitResultRecord(), 0, status);
  SamplerType samplerType = kSamplerNone;
  r = DescribeEventType(ctx, found, found->type, {}, {.samplerType = &samplerType});
  if (!r.ok()) return Fail(ctx, current, depth, r, 0, status);
  const int listType = ListTypeFor(key, samplerType);
  std::string family;
  r = GetSamplerTypeName(ctx, samplerType, {.wording = kLongCapitalsWording}, nullptr, &family, nullptr);
  if (!r.ok()) return Fail(ctx, current, depth, r, 0, status);
  r = DescribeEventType(ctx, current, listType, {.form = 1}, {.header = &header});
  if (!r.ok()) {
    if (r.code == 2574)
      r = MakeResult(1445, 'F',
                     Format("Event object type %d not supported by the QORV screen engine. QORV can not continue.",
                            listType));
    return Fail(ctx, current, depth, r, 0, status);
  }
  ObjectLists lists;
  lists.banks = found->source.banks;
  lists.bank = found->source.bank;
  EventObject* list = PushEventObject(ctx, current, depth, listType, &lists, nullptr, &found->buffer);
  switch (key) {
  case 'A':
  case 'S': r = BuildSampleListLines(ctx, list, depth, key == 'A' ? 1 : 0, waitMode); break;
  case 'P':
  case 'N': r = BuildPresetListLines(ctx, list, depth, key == 'N' ? 1 : 0, waitMode); break;
  case 'K': r = BuildKeyAreaList(ctx, list, depth, waitMode); break;
  default: {
    const int inUse = key == 'R' || key == 'T' || key == 'G' || key == 'H' ? 1 : 0;
    const int kind = key == 'G' || key == 'H' || key == 'Q' ? 1 : key == 'M' ? 2 : 0;
    r = BuildVoiceListLines(ctx, list, depth, inUse, waitMode, kind);
    break;
  }
  }
  if (!r.ok()) return Fail(ctx, list, depth, r, 1, status);
  if (runNow != 1) return list;
  if (title != nullptr && std::string(title) != "-") header.title = title;
  r = RunListScreen(ctx, list, header, nullptr, {.layout = listType == 256 ? 6 : 0, .lineStyle = 0}, nullptr);
  if (!r.ok()) return Fail(ctx, list, depth, r, 1, status);
  return list;
}

EventObject* DispatchFileDetailsKey(CallContext& ctx, EventObject* current, int* depth, char key, int runNow,
                                    int waitMode, FlowOutcome* status) {
  if (key == 'O') {
    // The overview reports its own failures.
    ResultRecord r = InitResultRecord();
    return RunOsOverviewScreen(ctx, current, depth, kImageTypeNone, 0, runNow, waitMode, "-", &r, status);
  }
  // The key areas of a preset are opened by the item flows, not from here.
  if (!IsListKey(key) || key == 'K') return current;
  return RunFileDetailsScreen(ctx, current, depth, key, "-", runNow, waitMode, status);
}

} // namespace qorv
