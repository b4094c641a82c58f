// What the detail pages of a loaded Emulator III family bank share: finding
// the preset, key area, voice and sample selected on the list screens up the
// stack, and the names of the bank's family that their titles carry.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/type_kinds.h"
#include "records/emu3/emu3_records.h"

namespace qorv {

struct EventObject;

inline constexpr std::array<std::int32_t, 3> kEiiiPagePresetLists = {133, 232, 343};
inline constexpr std::array<std::int32_t, 3> kEiiiPageKeyAreaLists = {134, 233, 344};
inline constexpr std::array<std::int32_t, 3> kEiiiPageVoiceLists = {135, 234, 345};
inline constexpr std::array<std::int32_t, 6> kEiiiPageSampleLists = {24, 25, 230, 231, 341, 342};

inline constexpr std::int32_t kEiiiCodeEiii = 3;
inline constexpr std::int32_t kEiiiCodeEiiix = 4;
inline constexpr std::int32_t kEiiiCodeEsi = 9;

// The bank behind a page: the list screen it was found on, its family as the
// screen's descriptor tells it, and the bank's own sampler code and name.
struct EiiiPageBank {
  EventObject* list = nullptr;
  const EiiiBank* bank = nullptr;
  SamplerType samplerType{};
  int samplerCode = kEiiiCodeEiii;
  std::string familyUpper; // short name in capitals
  std::string bankUpper;
};

// The list screen of the wanted types with at most one selected line; more
// is an error ('E'); no selected line is fatal, and so is no such screen
// unless `mayBeMissing`, when *found stays null. Nothing is shown.
ResultRecord FindEiiiPageList(CallContext& ctx, EventObject* from, std::span<const std::int32_t> types,
                              int subcode, bool mayBeMissing, EventObject** found);

// Fills `info` from the list screen: its descriptor's sampler type and the
// bank its context set holds.
ResultRecord DescribeEiiiPageBank(CallContext& ctx, EventObject* list, EiiiPageBank& info);

// The object at the first selected line of a list screen; null when the
// line names nothing in the list.
const EiiiPreset* SelectedEiiiPreset(const EventObject& list, const EiiiBank* bank);
const EiiiKeyRange* SelectedEiiiKeyRange(const EventObject& list, const EiiiPreset& preset);
const EiiiSample* SelectedEiiiSample(const EventObject& list, const EiiiBank* bank);
// The voice of a voice list: by position among the preset's voices, or, below
// a key area list, the one of the area's two voices that the line stands for.
const EiiiVoice* SelectedEiiiVoice(const EventObject& voiceList, const EiiiPreset& preset,
                                   const EiiiKeyRange* range);
// The sample of the bank whose number is given; null when none has it.
const EiiiSample* FindEiiiSampleByNumber(const EiiiBank& bank, std::int32_t number);

// "P%s", "V%s", ... with the number in three digits.
std::string EiiiNumberText(CallContext& ctx, char letter, std::int32_t number);

} // namespace qorv
