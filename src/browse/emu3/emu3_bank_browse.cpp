#include "browse/emu3/emu3_bank_browse.h"

#include <array>
#include <span>
#include <string>

#include "base/format.h"
#include "browse/emu3/emu3_object_lists.h"
#include "catalogue/code_maps.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "records/bank_record.h"
#include "screen/item_selection.h"
#include "screen/list_screen.h"
#include "screen/result_screen.h"
#include "screen/screen_context.h"
#include "screen/screen_descriptors.h"
#include "screen/screen_header.h"

namespace qorv {
namespace {

constexpr std::array<std::int32_t, 3> kBrowsePresetLists = {133, 232, 343};
constexpr std::array<std::int32_t, 5> kBrowseBankScreens = {18, 19, 26, 229, 340};
constexpr std::array<std::int32_t, 11> kBrowseSampleSources = {18, 19, 26, 229, 340, 133, 135, 232, 234, 343, 345};

struct ObjectListKind {
  std::span<const std::int32_t> wanted;
  int subcode;
  std::array<std::int32_t, 3> listTypes; // Emulator III, IIIX, ESI
  ResultRecord (*build)(CallContext&, EventObject*, int*);
};

bool KindOfLetter(char letter, ObjectListKind* kind) {
  switch (letter) {
  case 'K': *kind = {kBrowsePresetLists, 708, {134, 233, 344}, &BuildEiiiKeyAreaList}; return true;
  case 'P': *kind = {kBrowseBankScreens, 1417, {133, 232, 343}, &BuildEiiiPresetList}; return true;
  case 'S': *kind = {kBrowseSampleSources, 1414, {24, 230, 341}, &BuildEiiiSampleList}; return true;
  case 'V': *kind = {kBrowsePresetLists, 702, {135, 234, 345}, &BuildEiiiVoiceList}; return true;
  default: return false;
  }
}

// The sampler type of the bank behind the found screen: a hard disk's banks
// may be of any family, so there the selected bank tells.
ResultRecord FoundSamplerType(CallContext& ctx, EventObject* found, SamplerType* samplerType) {
  if (found->type == 18 || found->type == 19) {
    const int index = FindFirstSelectedLine(*found);
    const auto* banks = found->source.banks.get();
    const int reason = index < 0 ? 1 : banks == nullptr || static_cast<std::size_t>(index) >= banks->size() ? 2 : 0;
    if (reason != 0)
      return MakeResult(1699, 'F',
                        Format("Inconsistency error. No selected bank found. Reasoncode is %d. QORV can not continue.",
                               reason));
    *samplerType =
        SamplerTypeOfCode(ctx, (*banks)[static_cast<std::size_t>(index)].samplerCode);
    return InitResultRecord();
  }
  return DescribeEventType(ctx, found, found->type, {}, {.samplerType = samplerType});
}

} // namespace

EventObject* ShowBankObjectList(CallContext& ctx, EventObject* current, int* depth, char letter, const char* title,
                                int runNow, FlowOutcome* status) {
  ScreenHeader header;
  InitScreenHeader(ctx, header);
  ObjectListKind kind{};
  if (!KindOfLetter(letter, &kind)) {
    if (status != nullptr) *status = FlowOutcome::Failed;
    return current;
  }
  int count = 0;
  int checked = 1;
  EventObject* found = CheckItemSelection(ctx, current,
                                          {.subcode = kind.subcode,
                                           .wantedTypes = kind.wanted,
                                           .noListMode = kReportFatal,
                                           .noneSelectedMode = kReportFatal,
                                           .tooManyMode = kReportFatal,
                                           .maxSelected = 1,
                                           .showFlag = 1},
                                          &count, &checked, nullptr);
  if (checked != 1 || found == nullptr) {
    current->key = 0;
    if (status != nullptr) *status = FlowOutcome::Failed;
    return current;
  }
  SamplerType samplerType = kSamplerNone;
  ResultRecord r = FoundSamplerType(ctx, found, &samplerType);
  EventObject* list = nullptr;
  if (r.ok()) {
    const int family = samplerType == kSamplerEmulatorIIIX ? 1 : samplerType == kSamplerEsi ? 2 : 0;
    const std::int32_t type = kind.listTypes[static_cast<std::size_t>(family)];
    int listFlag = 0;
    r = DescribeEventType(ctx, current, type, {.form = 1, .samplerCaseMode = 1},
                          {.listFlag = &listFlag, .header = &header});
    if (r.ok() && listFlag != 1)
      r = MakeResult(1449, 'F',
                     Format("Event object type %d not supported by the QORV screen engine. QORV can not continue.",
                            type));
    if (r.ok()) {
      ObjectLists lists;
      lists.banks = found->source.banks;
      lists.bank = found->source.bank;
      lists.contexts = found->source.contexts;
      list = PushEventObject(ctx, current, depth, type, &lists, nullptr,
                             found->buffer.empty() ? nullptr : &found->buffer);
      r = kind.build(ctx, list, depth);
      if (r.ok() && runNow == 1) {
        if (IsGivenText(title)) header.title = title;
        r = RunDefaultListScreen(ctx, list, header);
      }
      if (!r.ok()) {
        PopEventObject(ctx, list, depth);
        list = nullptr;
      }
    }
  }
  EventObject* now = list != nullptr ? list : current;
  if (!r.ok()) now = ShowResultScreen(ctx, r, now, 0, depth);
  if (status != nullptr) *status = r.ok() ? FlowOutcome::Done : FlowOutcome::Failed;
  return now;
}

EventObject* ShowBankPresetsOrSamples(CallContext& ctx, EventObject* current, int* depth, char letter,
                                      FlowOutcome* status) {
  if (letter != 'P' && letter != 'S') return current;
  return ShowBankObjectList(ctx, current, depth, letter, "-", 0, status);
}

} // namespace qorv
