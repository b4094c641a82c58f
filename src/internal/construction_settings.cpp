/*
 * Holds the settings of a construction header to what the target sampler type allows, and tidies
 * the bank and key selection that go with them. The run over the slots calls the single-slot
 * check, which looks up the type's limits, judges the value in place and then, depending on the
 * mode, writes a replacement into the header. Slots 1 and 7 are written as a pair, and so are 3
 * and 4, so checking one slot can change its partner. The purge works on the bank alone, and the
 * key scan cuts the selected keys into runs for the key-range check.
 */
#include "internal/construction_settings.h"

#include <algorithm>
#include <cstddef>

#include "catalogue/memory_options.h"
#include "catalogue/sampler_types.h"
#include "internal/key_area_rules.h"
#include "internal/item_edit.h"
#include "internal/item_lookup.h"
#include "internal/level_scale.h"
#include "internal/target_type_rules.h"
#include "prefs/preference_tables.h"
#include "samplers/emu1/emu1_key_areas.h"

namespace qorv {
namespace {

std::int32_t& Slot(ConstructionFileHeader* header, int slot) {
  return header->settings[static_cast<std::size_t>(slot)];
}

// One of the type's memory sizes, or any value when the type has none.
// A type whose options give no size (SoundFont 2) has no memory sizes.
bool IsMemorySizeOf(CallContext& ctx, SamplerType type, std::int32_t value) {
  // Index -1 asks for the number of options, which are then numbered from 1.
  const int n = GetSamplerMemorySize(ctx, type, -1);
  bool sized = false;
  for (int i = 1; i <= n; ++i) {
    const int size = GetSamplerMemorySize(ctx, type, i);
    if (size == value) return true;
    if (size > 0) sized = true;
  }
  return !sized;
}

bool IsRateOf(CallContext& ctx, SamplerType type, std::int32_t value) {
  const int n = GetSamplerRateOfIndex(ctx, type, -1);
  // A negative count accepts any rate, while a count of 0 skips the loop and refuses every one.
  if (n < 0) return true;
  for (int i = 1; i <= n; ++i)
    if (GetSamplerRateOfIndex(ctx, type, i) == value) return true;
  return false;
}

std::int32_t DefaultMemorySize(CallContext& ctx, SamplerType type, int preferences) {
  const int n = GetSamplerMemorySize(ctx, type, -1);
  if (n <= 0) return 0;
  if (preferences == 1) {
    // The preference holds the option number as it stands; an option without a positive size falls
    // through to the largest one.
    const int size = GetSamplerMemorySize(ctx, type, PrefTables().SamplerMemoryOption[SamplerTableIndex(type)]);
    if (size > 0) return size;
  }
  int largest = 0;
  for (int i = 1; i <= n; ++i) largest = std::max(largest, GetSamplerMemorySize(ctx, type, i));
  return largest;
}

void SetDefaultRates(CallContext& ctx, SamplerType type, int preferences, const SamplerTypeInfo& info,
                     ConstructionFileHeader* header) {
  const int n = GetSamplerRateOfIndex(ctx, type, -1);
  if (preferences == 1 && n > 0) {
    const std::size_t at = SamplerTableIndex(type);
    // The stored rate indexes count from 0 and the catalogue's from 1, so a stored 0 asks for rate
    // 1.
    Slot(header, 1) = GetSamplerRateOfIndex(ctx, type, PrefTables().MinSampleRateIndex[at] + 1);
    Slot(header, 7) = GetSamplerRateOfIndex(ctx, type, PrefTables().MaxSampleRateIndex[at] + 1);
    return;
  }
  Slot(header, 1) = info.MinSampleRate;
  std::int32_t highest = info.MaxSampleRate;
  for (int i = 1; i <= n; ++i) highest = std::max(highest, GetSamplerRateOfIndex(ctx, type, i));
  Slot(header, 7) = highest;
}

bool IsStereoHandlingOf(int code, std::int32_t value) {
  // Code 1 allows 0, 1 and 3, code 2 allows 0, 2 and 4; codes not listed allow 0 to 4.
  switch (code) {
  case 0: return value == 0;
  case 1: return value >= 0 && value <= 4 && value != 2 && value != 4;
  case 2: return value >= 0 && value <= 4 && value != 1 && value != 3;
  case 3: return value == 2;
  default: return value >= 0 && value <= 4;
  }
}

std::int32_t DefaultStereoHandling(int code) {
  switch (code) {
  case 1: return 3;
  case 2: return 4;
  case 3: return 2;
  default: return 0;
  }
}

// An invalid value moved to the nearest one the code allows.
std::int32_t MapStereoHandling(int code, std::int32_t value) {
  // Meant for invalid values only, since a valid 0 under code 1 or 2 would turn into the default
  // as well. Under code 2 a 3 becomes 4, and a value out of range such as -5 takes the default,
  // also 4.
  switch (code) {
  case 1: return value == 2 ? 1 : value == 4 ? 3 : DefaultStereoHandling(code);
  case 2: return value == 1 ? 2 : value == 3 ? 4 : DefaultStereoHandling(code);
  case 3: return 2;
  default: return 0;
  }
}

// The Emulator I key-area counts of the bank's first valid preset; valid 0
// when there is none.
ResultRecord GetEmuIAreaCounts(CallContext& ctx, const InternalBank* bank, EmuIKeyAreaCounts& counts) {
  counts = EmuIKeyAreaCounts{};
  if (bank == nullptr) return InitResultRecord();
  for (const PresetNode& node : bank->presets) {
    if (!node.preset || node.preset->status != kItemValid) continue;
    return CheckEmulatorIKeyAreas(ctx, *bank, node.preset->number, 0, counts);
  }
  return InitResultRecord();
}

} // namespace

ResultRecord CheckConstructionSetting(CallContext& ctx, int mode, int preferences, SamplerType targetSamplerType, int slot,
                                      ConstructionFileHeader* header, const InternalBank* bank, int* valid) {
  if (valid != nullptr) *valid = 0;
  if (header == nullptr || slot < 0 || slot >= kConstructionSettingCount) return InitResultRecord();
  const SamplerType type = targetSamplerType;
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, type, -1, &info);
  if (!r.ok()) return r;
  // A reference into the header, so the assignments below change the setting itself; ok is settled
  // before them and keeps the verdict on the old value.
  std::int32_t& value = Slot(header, slot);
  bool ok = true;
  switch (slot) {
  case 0:
    ok = IsMemorySizeOf(ctx, type, value);
    if (mode == 2 || (mode == 1 && !ok)) value = DefaultMemorySize(ctx, type, preferences);
    break;
  case 1:
  case 7:
    ok = IsRateOf(ctx, type, value);
    // One invalid rate resets both, so a bad slot 7 also replaces a good slot 1. In a run over all
    // slots, slot 7 is judged after slot 1 may have rewritten it.
    if (mode == 2 || (mode == 1 && !ok)) SetDefaultRates(ctx, type, preferences, info, header);
    break;
  case 2:
  case 6:
    ok = value == 0;
    if (mode == 2 || (mode == 1 && !ok)) value = 0;
    break;
  case 3:
  case 4: {
    // Without area layout rules the slot passes in every mode and keeps its value.
    if (!TargetTypeRulesOf(type).layoutAreas) break;
    EmuIKeyAreaCounts counts;
    r = GetEmuIAreaCounts(ctx, bank, counts);
    if (!r.ok()) return r;
    ok = counts.valid == 1 && value == (slot == 3 ? counts.lowerCount : counts.upperCount);
    // Without counts neither slot can be valid: modes 1 and 2 set both to 0, and the check still
    // answers 0.
    if (counts.valid != 1) {
      if (mode == 1 || mode == 2) r = ClearConstructionItemTail(ctx, type, header);
    } else if (mode == 2 || (mode == 1 && !ok)) {
      Slot(header, 3) = counts.lowerCount;
      Slot(header, 4) = counts.upperCount;
    }
    break;
  }
  case 5:
    ok = IsStereoHandlingOf(info.StereoMode, value);
    // The two modes differ here: under code 1 a value of 2 becomes 3 in mode 2 but 1 in mode 1.
    if (mode == 2) value = DefaultStereoHandling(info.StereoMode);
    else if (mode == 1 && !ok) value = MapStereoHandling(info.StereoMode, value);
    break;
  case 8:
    ok = value == 0 || value == 1;
    // The condition groups as (preferences == 1 || flag != 1), so the default is 0 only when the
    // preferences are not used and the type's flag is 1.
    if (mode == 2 || (mode == 1 && !ok)) value = preferences == 1 || info.OriginalKeyRangeByRate != 1 ? 1 : 0;
    break;
  case 9:
    ok = value == 0 || value == -1;
    if (mode == 2 || (mode == 1 && !ok)) value = 0;
    break;
  case 10:
    ok = TargetTypeRulesOf(type).readsCountSetting || value == 0 || value == -1;
    if (mode == 2 || (mode == 1 && !ok)) value = 0;
    break;
  case 11:
    ok = value >= 0 && value <= 2 && (info.SharedSamples == 0 ? value == 2 : value != 2);
    if (mode == 2 || (mode == 1 && !ok)) value = info.SharedSamples == 1 ? 1 : 2;
    break;
  default:
    ok = value == -1;
    if (mode == 2 || (mode == 1 && !ok)) value = -1;
    break;
  }
  if (valid != nullptr) *valid = ok ? 1 : 0;
  return r;
}

ResultRecord CheckConstructionSettings(CallContext& ctx, int mode, int preferences, SamplerType targetSamplerType,
                                       ConstructionFileHeader* header, const InternalBank* bank, int* allValid) {
  if (allValid != nullptr) *allValid = 0;
  ResultRecord r = InitResultRecord();
  bool all = true;
  for (int slot = 0; slot < kConstructionSettingCount; ++slot) {
    int valid = 0;
    // A failure ends the run with *allValid 0, but replacements made in earlier slots stay in the
    // header.
    r = CheckConstructionSetting(ctx, mode, preferences, targetSamplerType, slot, header, bank, &valid);
    if (!r.ok()) return r;
    if (valid != 1) all = false;
  }
  if (allValid != nullptr) *allValid = all ? 1 : 0;
  return r;
}

ResultRecord PurgeConstructionBank(CallContext& ctx, InternalBank* bank, std::int32_t lowestRate,
                                   std::int32_t stereoPart) {
  if (bank == nullptr) return InitResultRecord();
  // The decisions read the statuses from before the marking.
  std::unique_ptr<InternalBank> before = CloneInternalBank(ctx, bank);
  ResultRecord r = MarkInvalidVoicesAndPresets(ctx, *bank);
  if (!r.ok()) return r;
  // Walking the copy lets the removals change the bank's own list without upsetting the loop. A
  // voice that the bank no longer holds is skipped.
  for (const InternalVoice& voice : before->voices) {
    if (FindVoice(ctx, *bank, voice.number, -1, -1) == nullptr) continue;
    int usage = 0;
    r = GetVoiceUsage(ctx, *bank, voice.number, -1, -1, &usage);
    if (!r.ok()) return r;
    if (usage != 2 && voice.status == kItemValid) continue;
    std::int32_t voices = 0, samples = 0;
    // No renumbering here: the numbers in the copy must go on finding the same items in the bank
    // until both loops are done.
    r = RemoveVoice(ctx, bank, voice.number, kRenumberNone, lowestRate, stereoPart, &voices, &samples);
    if (!r.ok()) return r;
  }
  // Samples come after the voices, so that a sample used only by removed voices now counts as
  // unused (usage 2).
  for (const InternalSample& sample : before->samples) {
    // A voice removal may have taken the sample with it.
    if (FindSample(ctx, *bank, sample.number) == nullptr) continue;
    int usage = 0;
    r = GetSampleUsage(ctx, *bank, sample.number, -1, &usage);
    if (!r.ok()) return r;
    if (usage != 2 && sample.status == kItemValid) continue;
    std::int32_t removed = 0;
    r = RemoveSample(ctx, bank, sample.number, kRenumberNone, 0, lowestRate, stereoPart, &removed);
    if (!r.ok()) return r;
  }
  return RenumberBank(ctx, *bank, kRenumberKeepPresets);
}

ResultRecord ClearConstructionItemTail(CallContext&, SamplerType, ConstructionFileHeader* header) {
  header->settings[3] = 0;
  header->settings[4] = 0;
  return InitResultRecord();
}

int IsStatusValid(CallContext&, const ConstructionFileHeader& settings) { return settings.settings[11] == 1 ? 1 : 0; }

void ResetConstructionKeys(CallContext&, int eventType, ConstructionRecord* record) {
  if (record == nullptr) return;
  // The sign does not matter: -181 clears the keys but keeps the preset, 180 clears both and 182
  // clears nothing.
  const int deepest = eventType < 0 ? -eventType : eventType;
  if (deepest < 182) record->selectedKeys.fill(0);
  if (deepest < 181) record->selectedPreset = -1;
}

ResultRecord ScanPresetKeyMap(CallContext& ctx, const ConstructionRecord& record, int passed, PresetKeyMapScan& scan) {
  scan = PresetKeyMapScan{};
  bool open = false;
  for (int key = 0; key < kConstructionKeyCount; ++key) {
    const bool selected = record.selectedKeys[static_cast<std::size_t>(key)] == 1;
    if (selected) {
      if (!open) scan.lowestKey = key;
      open = true;
      scan.highestKey = key;
    }
    // A run closes at the first unselected key after it: with 60 to 64 selected, key 65 closes the
    // run 60 to 64. A run that reaches the last key has no such key, so the second test closes it.
    const bool complete = open && (!selected || key == kConstructionKeyCount - 1);
    if (!complete) continue;
    open = false;
    KeyRangeFit range{.lowKey = scan.lowestKey, .highKey = scan.highestKey, .fits = 0};
    ResultRecord r = FitKeyRangeToTarget(ctx, record.header, passed, range);
    if (!r.ok()) return r;
    if (range.fits != 1) {
      // The keys come from range, which the check may have altered, and not from the run as it was
      // found.
      scan = {.lowestKey = range.lowKey, .highestKey = range.highKey, .fits = 0};
      return r;
    }
  }
  return InitResultRecord();
}

} // namespace qorv
