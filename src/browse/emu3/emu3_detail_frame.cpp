/*
 * Takes a detail page from the selected line of a list screen to the record behind it.
 * FindEiiiPageList locates the list screen, DescribeEiiiPageBank reads the bank and the title
 * texts from it, and the Selected functions turn the selected line into a pointer inside that
 * bank. These pointers are borrowed from the bank the list screen holds, so they last only while
 * that bank stays in place. An item that cannot be found comes back as null, for the page to
 * handle.
 */
#include "browse/emu3/emu3_detail_frame.h"

#include <algorithm>

#include "browse/detail_frame.h"
#include "browse/emu3/emu3_object_lists.h"
#include "browse/emu3/emu3_sample_selection.h"
#include "catalogue/labels.h"
#include "catalogue/text_utils.h"
#include "records/bank_record.h"
#include "screen/event_object.h"
#include "screen/item_selection.h"
#include "screen/screen_descriptors.h"

namespace qorv {
namespace {

// A negative index, as for a list without a selected line, and an index past the end both give
// null. With three items, 2 gives the last one and 3 gives null.
template <class T> const T* EiiiNthItem(const std::vector<T>& list, int at) {
  if (at < 0 || static_cast<std::size_t>(at) >= list.size()) return nullptr;
  return &list[static_cast<std::size_t>(at)];
}

} // namespace

ResultRecord FindEiiiPageList(CallContext& ctx, EventObject* from, std::span<const std::int32_t> types,
                              int subcode, bool mayBeMissing, EventObject** found) {
  int count = 0;
  int status = 1;
  ResultRecord r = InitResultRecord();
  *found = CheckItemSelection(ctx, from,
                              {.subcode = subcode,
                               .wantedTypes = types,
                               .noListMode = mayBeMissing ? kReportNone : kReportFatal,
                               .noneSelectedMode = kReportFatal,
                               .tooManyMode = kReportError,
                               .maxSelected = 1},
                              &count, &status, &r);
  // With mayBeMissing an absent list can leave r ok, so such a caller has to test *found as well
  // as the record.
  if (status != 1) {
    *found = nullptr;
    return r;
  }
  return InitResultRecord();
}

ResultRecord DescribeEiiiPageBank(CallContext& ctx, EventObject* list, EiiiPageBank& info) {
  info.list = list;
  ResultRecord r = DescribeEventType(ctx, list, list->type, {}, {.samplerType = &info.samplerType});
  if (!r.ok()) return r;
  // A list without a bank is no error here: the code falls back to kEiiiCodeEiii, the name stays
  // empty, and the Selected functions that take the bank give null for it.
  info.bank = GetScreenEiiiBank(list);
  const BankRecord* header = info.bank != nullptr && info.bank->header ? &*info.bank->header : nullptr;
  info.samplerCode = header != nullptr ? header->samplerCode : kEiiiCodeEiii;
  // Names read from a disk keep their padding; the titles end with the name.
  info.bankUpper = header != nullptr ? UpperCaseCopy(StripCharacter(ctx, header->name, ' ', 1)) : std::string();
  int ok = 0;
  GetSamplerTypeShortNameUpper(ctx, info.samplerType, 0, &info.familyUpper, &ok);
  return r;
}

const EiiiPreset* SelectedEiiiPreset(const EventObject& list, const EiiiBank* bank) {
  return bank == nullptr ? nullptr : EiiiNthItem(bank->presets, FindSelectedLineIndex(list));
}

const EiiiKeyRange* SelectedEiiiKeyRange(const EventObject& list, const EiiiPreset& preset) {
  return EiiiNthItem(preset.keyRanges, FindSelectedLineIndex(list));
}

const EiiiSample* SelectedEiiiSample(const EventObject& list, const EiiiBank* bank) {
  return bank == nullptr ? nullptr : EiiiNthItem(bank->samples, FindSelectedLineIndex(list));
}

const EiiiVoice* SelectedEiiiVoice(const EventObject& voiceList, const EiiiPreset& preset,
                                   const EiiiKeyRange* range) {
  const int line = FindSelectedLineIndex(voiceList);
  if (line < 0) return nullptr;
  if (range == nullptr) return EiiiNthItem(preset.voices, line);
  // Below a key area list the lines are not positions in preset.voices, so the 1-based line is
  // first turned into a voice number and that number is then searched for; -1 stands for no voice.
  const std::int32_t number = ChooseKeyRangeVoice(*range, line + 1);
  if (number == -1) return nullptr;
  const auto it = std::find_if(preset.voices.begin(), preset.voices.end(),
                               [&](const EiiiVoice& v) { return v.number == number; });
  return it == preset.voices.end() ? nullptr : &*it;
}

// Compares stored numbers, which need not match positions in the vector; the first sample with the
// number wins.
const EiiiSample* FindEiiiSampleByNumber(const EiiiBank& bank, std::int32_t number) {
  const auto it = std::find_if(bank.samples.begin(), bank.samples.end(),
                               [&](const EiiiSample& s) { return s.number == number; });
  return it == bank.samples.end() ? nullptr : &*it;
}

// 'P' and 7 give "P007".
std::string EiiiNumberText(CallContext& ctx, char letter, std::int32_t number) {
  return std::string(1, letter) + FormatZeroPaddedNumber(ctx, number, 3);
}

} // namespace qorv
