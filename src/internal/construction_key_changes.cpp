#include "internal/construction_key_changes.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "base/format.h"
#include "catalogue/sampler_types.h"
#include "internal/bank_fields.h"
#include "internal/construction_settings.h"
#include "internal/item_lookup.h"
#include "internal/key_area_rules.h"
#include "internal/key_area_runs.h"
#include "internal/target_type_rules.h"
#include "internal/target_validation.h"
#include "samplers/emu1/emu1_layout.h"

namespace qorv {

namespace {

// The numbers of areas a half may be divided into; a range has to equal one area of one of these
// layouts.
constexpr std::array<int, 5> kKeyChangeLayouts{1, 2, 3, 4, 6};
// Added to the keys of a lower-half area to get its upper-half counterpart.
constexpr int kKeyChangeUpperOffset = 24;

using KeyNumbers = std::array<std::int32_t, kPresetKeyCount>;

// Tells whether the slot that was not asked for has no voice (-1). It is meant for the single-slot
// modes; with both slots asked nothing is kept, and the caller does not come here.
bool KeptSlotEmpty(const InternalVoicegroup& g, int slotMode) {
  return slotMode == kKeySlotPri ? g.secVoice == -1 : g.priVoice == -1;
}

// The kept or asked slot's part of a key area: its voice, submix and slot
// words, with the words the slots share and the status.
void TakeSlot(const InternalVoicegroup& from, int slot, InternalVoicegroup* to) {
  // An empty source always sets the status. Any other source sets it only while the target is
  // still valid, so a poorer status from the first slot is not covered up by a valid second one.
  if (from.status == kItemEmpty || to->status == kItemValid) to->status = from.status;
  // These words exist once per key area, so the last call wins: the rebuild takes slot 0 and then
  // slot 1, and the secondary slot's source decides them.
  to->voiceMode = from.voiceMode;
  to->crossfadeDirection = from.crossfadeDirection;
  to->crossfadeType = from.crossfadeType;
  SlotVoice(*to, slot) = SlotVoice(from, slot);
  (slot == 0 ? to->priSubmix : to->secSubmix) = slot == 0 ? from.priSubmix : from.secSubmix;
  SlotWords(*to, slot) = SlotWords(from, slot);
}

std::int32_t DataSelectorOf(const ConstructionFileHeader& h, const SamplerTypeInfo& info) {
  const auto& s = h.settings;
  // The alternative selector applies when the type has no key range by rate, or when the switch
  // setting asks for it.
  return info.OriginalKeyRangeByRate == 0 || s[kConstructionAltSwitchSetting] == 1
             ? s[kConstructionAltSelectorSetting]
             : s[kConstructionDataSelectorSetting];
}

// The rebuild of the preset's key areas on the duplicate.
ResultRecord RebuildKeyAreas(CallContext& ctx, ConstructionRecord& work, InternalPreset& preset,
                             const ConstructionKeyChange& change, const std::vector<char>& mergeable,
                             std::int32_t dataSelector, std::int32_t* firstNumber) {
  const int low = change.lowKey, high = change.highKey, mode = change.slotMode;
  // This refers to the live key map, so it can be read as the old state only until the new map is
  // installed further down.
  const KeyNumbers& old = preset.keyMap;
  KeyNumbers fresh{};
  std::int32_t next = -1;
  // New numbers run from 0 without gaps in key order. Take old area 5 on keys 0 to 11, area 7 from
  // key 12 up, and the range 6 to 17: keys 0 to 5 become area 0 and the range starts area 1. If
  // the boundary at 12 merges, area 1 covers the whole range and key 18 starts area 2; otherwise
  // keys 12 to 17 are area 2 and key 18 starts area 3.
  for (int k = 0; k < low; ++k) {
    if (k == 0 || old[static_cast<std::size_t>(k)] != old[static_cast<std::size_t>(k - 1)]) ++next;
    fresh[static_cast<std::size_t>(k)] = next;
  }
  *firstNumber = ++next;
  fresh[static_cast<std::size_t>(low)] = next;
  for (int k = low + 1; k <= high; ++k) {
    if (old[static_cast<std::size_t>(k)] != old[static_cast<std::size_t>(k - 1)] &&
        mergeable[static_cast<std::size_t>(k)] == 0) {
      if (FindVoicegroup(ctx, preset, old[static_cast<std::size_t>(k)]) == nullptr ||
          FindVoicegroup(ctx, preset, old[static_cast<std::size_t>(k - 1)]) == nullptr)
        return MakeResult(1254, 'F', "Inconsistency in internal construction bank");
      ++next;
    }
    fresh[static_cast<std::size_t>(k)] = next;
  }
  // The first key above the range gets a new number even if it shared its old area with the high
  // key; this is what cuts the area there.
  for (int k = high + 1; k < kPresetKeyCount; ++k) {
    if (k == high + 1 || old[static_cast<std::size_t>(k)] != old[static_cast<std::size_t>(k - 1)]) ++next;
    fresh[static_cast<std::size_t>(k)] = next;
  }
  // Each group sits at the index equal to its number, which the lookups below rely on.
  std::vector<InternalVoicegroup> groups;
  for (std::int32_t n = 0; n <= next; ++n) {
    InternalVoicegroup g = NewInternalVoicegroup(ctx);
    (void)InitVoicegroup(ctx, n, &g); // cannot fail
    groups.push_back(g);
  }
  // For the asked slots: the old key area with a voice there that covers
  // most keys of the range (the first met on a tie; else the low key's).
  std::array<std::int32_t, 2> source{old[static_cast<std::size_t>(low)], old[static_cast<std::size_t>(low)]};
  for (int slot = 0; slot < 2; ++slot) {
    int best = 0;
    std::vector<std::int32_t> met;
    for (int k = low; k <= high; ++k) {
      const std::int32_t n = old[static_cast<std::size_t>(k)];
      if (std::find(met.begin(), met.end(), n) != met.end()) continue;
      met.push_back(n);
      const InternalVoicegroup* g = FindVoicegroup(ctx, preset, n);
      // An area without a voice in this slot does not compete. With 4 keys of area 5 and 6 keys of
      // area 7 in the range, 7 is chosen if it has a voice here, but 5 if only 5 has one.
      if (g == nullptr || SlotVoice(*g, slot) == -1) continue;
      const int cover = static_cast<int>(std::count(old.begin() + low, old.begin() + high + 1, n));
      if (cover > best) {
        best = cover;
        source[static_cast<std::size_t>(slot)] = n;
      }
    }
  }
  // The comparison with the slot index works because the primary and secondary modes have the
  // values 0 and 1.
  auto asked = [&](int slot) { return mode == kKeySlotBoth || mode == slot; };
  // Goes through the new map run by run; the first key of a run tells which old area it came from.
  // For a merged run this loses no kept voice, since areas merge only when their kept slots are
  // empty or both slots are asked for.
  for (int k = 0; k < kPresetKeyCount;) {
    const std::int32_t n = fresh[static_cast<std::size_t>(k)];
    int end = k;
    while (end + 1 < kPresetKeyCount && fresh[static_cast<std::size_t>(end + 1)] == n) ++end;
    InternalVoicegroup* target = n >= 0 && n <= next ? &groups[static_cast<std::size_t>(n)] : nullptr;
    if (target == nullptr) return MakeResult(1243, 'F', Format("Voicegroup %d not found in temporary preset", n));
    const std::int32_t oldNumber = old[static_cast<std::size_t>(k)];
    const InternalVoicegroup* from = FindVoicegroup(ctx, preset, oldNumber);
    if (from == nullptr) return MakeResult(1242, 'F', Format("Voicegroup %d not found in current preset", oldNumber));
    // Areas outside the range keep their whole content and change only number and name.
    if (k < low || k > high) {
      const std::string name = target->name;
      *target = *from;
      target->number = n;
      target->name = name;
    } else {
      for (int slot = 0; slot < 2; ++slot) {
        if (!asked(slot)) {
          TakeSlot(*from, slot, target);
          continue;
        }
        const std::int32_t chosen = source[static_cast<std::size_t>(slot)];
        const InternalVoicegroup* best = FindVoicegroup(ctx, preset, chosen);
        if (best == nullptr)
          return MakeResult(1244, 'F', Format("Voicegroup %d not found in current preset", chosen));
        if (FindVoicegroup(ctx, preset, chosen) == nullptr)
          return MakeResult(1245, 'F', Format("Voicegroup %d not found in current preset", chosen));
        TakeSlot(*best, slot, target);
      }
    }
    k = end + 1;
  }
  // An asked slot whose voice another key area still plays gets a copy.
  InternalBank& bank = *work.bank;
  // Without the copy, later edits to the range's voice would also be heard in the other area.
  // Copies made earlier in the loop already count: if two areas of the range share a voice, the
  // first gets the copy and the second keeps the original, unless an area outside the range or a
  // kept slot elsewhere still plays it.
  for (std::int32_t n = *firstNumber; n <= fresh[static_cast<std::size_t>(high)]; ++n) {
    if (n < 0 || n > next) return MakeResult(1369, 'F', Format("Voicegroup %d not found in temporary preset", n));
    for (int slot = 0; slot < 2; ++slot) {
      InternalVoicegroup& g = groups[static_cast<std::size_t>(n)];
      const std::int32_t v = SlotVoice(g, slot);
      if (!asked(slot) || v == -1) continue;
      const bool shared = std::any_of(groups.begin(), groups.end(), [&](const InternalVoicegroup& o) {
        return o.number != n && (o.priVoice == v || o.secVoice == v);
      });
      if (!shared) continue;
      VoiceDuplicate copy;
      ResultRecord r = DuplicateVoice(ctx, 0, work.header, bank, v, copy);
      if (!r.ok()) return r;
      SlotVoice(groups[static_cast<std::size_t>(n)], slot) = copy.newVoice;
    }
  }
  // The preset is looked up by number again here and after the split, instead of holding a pointer
  // across calls that work on the whole bank.
  InternalPreset* installed = PresetOf(*FindPreset(ctx, bank, change.presetNumber, -1));
  installed->keyMap = fresh;
  installed->voicegroups = std::move(groups);
  int changed = 0;
  ResultRecord r = SplitDiscontiguousVoices(ctx, 0, work.header, bank, 0, &changed);
  if (!r.ok()) return r;
  installed = PresetOf(*FindPreset(ctx, bank, change.presetNumber, -1));
  KeyAreaRulesOutcome rules;
  r = ApplyKeyAreaRules(ctx, bank, *installed, change.targetSamplerType, dataSelector, 1, rules);
  if (!r.ok()) return r;
  // The purge comes last, when the voices that the asked slots gave up are no longer referred to
  // by this preset. A rate setting of 0 is passed on as -1.
  const std::int32_t rate = work.header.settings[kConstructionDataSelectorSetting];
  return PurgeConstructionBank(ctx, &bank, rate == 0 ? -1 : rate,
                               GetConstructionModePart(ctx, 0, work.header.settings[kConstructionStereoSetting]));
}

} // namespace

// A refused change is no failure: the result stays good and the verdict and reason tell why. The
// verdict counts only if the result is good, because some failures return with the outcome's
// starting values. The checks run in a fixed order, and a later one may overwrite the verdict of
// an earlier one.
ResultRecord ApplyConstructionKeyChange(CallContext& ctx, ConstructionRecord& record,
                                        const ConstructionKeyChange& change, KeyChangeOutcome* outcome) {
  KeyChangeOutcome out;
  auto deliver = [&] {
    if (outcome != nullptr) *outcome = out;
  };
  // Delivered once up front, so that the early error returns also leave the caller with a defined
  // outcome.
  deliver();
  std::unique_ptr<ConstructionRecord> work = DuplicateConstructionRecord(ctx, &record);
  PresetNode* node = work->bank ? FindPreset(ctx, *work->bank, change.presetNumber, -1) : nullptr;
  InternalPreset* preset = node != nullptr ? PresetOf(*node) : nullptr;
  if (preset == nullptr)
    return MakeResult(1248, 'F', Format("Preset %d not found in construction bank", change.presetNumber));
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, change.targetSamplerType, -1, &info);
  if (!r.ok()) return r;
  const std::int32_t dataSelector = DataSelectorOf(work->header, info);
  const int low = change.lowKey, high = change.highKey, mode = change.slotMode;
  // The span counts both ends, so 36 to 47 is 12 keys. The last two tests keep the range inside
  // the key map whatever limits the type has.
  if (low < info.LowestKey || high > info.HighestKey || low > high || high - low + 1 > info.MaxKeySpan ||
      low < 0 || high >= kPresetKeyCount) {
    out.verdict = 0;
    out.reason = 1;
    deliver();
    return r;
  }
  // The first key of the upper half: a keyboard from 36 to 84 gives 60.
  const int middle = (info.HighestKey - info.LowestKey) / 2 + info.LowestKey;
  if (TargetTypeRulesOf(change.targetSamplerType).layoutAreas) {
    const int upper = low >= middle ? 1 : 0;
    const int offset = upper == 1 ? kKeyChangeUpperOffset : 0;
    bool match = false;
    for (int count : kKeyChangeLayouts) {
      for (int j = 1; j <= count && !match; ++j) {
        // The last area of the upper half reaches one key higher than its lower counterpart. If a
        // layout's last area were 0 to 23, the range 24 to 48 would match it: 48 less the offset
        // is 24, which equals 23 + 1.
        const int top = GetEmuIKeyArea(ctx, count, j, kEmuIFieldHighKey) + (upper == 1 && j == count ? 1 : 0);
        match = GetEmuIKeyArea(ctx, count, j, kEmuIFieldLowKey) == low - offset && top == high - offset;
      }
      if (match) break;
    }
    if (!match) {
      out.verdict = 0;
      out.reason = 2;
      deliver();
      return r;
    }
  }
  const KeyNumbers& map = preset->keyMap;
  auto at = [&](int k) { return map[static_cast<std::size_t>(k)]; };
  // One voice that would be replaced settles the matter, so the loop ends as soon as the verdict
  // leaves 2.
  for (int k = low; k <= high && out.verdict == 2; ++k) {
    const InternalVoicegroup* g = FindVoicegroup(ctx, *preset, at(k));
    if (g == nullptr) continue;
    if (((mode == kKeySlotPri || mode == kKeySlotBoth) && g->priVoice != -1) ||
        ((mode == kKeySlotSec || mode == kKeySlotBoth) && g->secVoice != -1)) {
      out.verdict = 1;
      out.reason = 3;
    }
  }
  // 1 when the edge of the range cuts through an old area, so that the part outside must become an
  // area of its own.
  const int lowSplit = low > 0 && at(low - 1) == at(low) ? 1 : 0;
  const int highSplit = high < kPresetKeyCount - 1 && at(high + 1) == at(high) ? 1 : 0;
  int boundaries = 0, mergeableCount = 0, lowerMergeable = 0, upperMergeable = 0;
  // Entry k stands for the boundary between keys k - 1 and k; the rebuild reads it the same way.
  std::vector<char> mergeable(kPresetKeyCount, 0);
  for (int k = low + 1; k <= high; ++k) {
    if (at(k) == at(k - 1)) continue;
    ++boundaries;
    // With both slots asked the whole content of the range is replaced, so every inner boundary
    // can go. With one slot asked, a boundary may go only if neither neighbour has a voice in the
    // kept slot.
    bool merges = mode == kKeySlotBoth;
    if (!merges) {
      const InternalVoicegroup* a = FindVoicegroup(ctx, *preset, at(k - 1));
      const InternalVoicegroup* b = FindVoicegroup(ctx, *preset, at(k));
      if (a == nullptr || b == nullptr) return MakeResult(1253, 'F', "Inconsistency in internal construction bank");
      merges = KeptSlotEmpty(*a, mode) && KeptSlotEmpty(*b, mode);
    }
    if (!merges) continue;
    mergeable[static_cast<std::size_t>(k)] = 1;
    ++mergeableCount;
    // A boundary exactly at the middle counts for neither half: after merging, the area reaches
    // into both, and each half still holds one.
    if (k < middle) ++lowerMergeable;
    else if (k > middle) ++upperMergeable;
  }
  // No edge cuts an area and nothing would merge. For a single slot this includes ranges of
  // several areas whose kept voices hold them apart.
  const bool aligned =
      lowSplit == 0 && highSplit == 0 && (boundaries == 0 || (mergeableCount == 0 && mode != kKeySlotBoth));
  out.aligned = aligned ? 1 : 0;
  if (aligned) out.voicegroup = at(low);
  // Each cut adds an area and each merged boundary removes one: a range in the middle of a single
  // area gives +2. A cut at the end of the target's keyboard is not counted, as no playable key
  // lies beyond it.
  out.change = (lowSplit == 1 && low > info.LowestKey ? 1 : 0) + (highSplit == 1 && high < info.HighestKey ? 1 : 0) -
               mergeableCount;
  // As with merging, a cut that falls exactly on the middle adds nothing to either half, since the
  // divided area was already counted in both.
  const int lowerChange = (lowSplit == 1 && low < middle && low > info.LowestKey ? 1 : 0) +
                          (highSplit == 1 && high < middle - 1 ? 1 : 0) - lowerMergeable;
  const int upperChange = (lowSplit == 1 && low > middle ? 1 : 0) +
                          (highSplit == 1 && high >= middle && high < info.HighestKey ? 1 : 0) - upperMergeable;
  // Three old areas with one mergeable boundary leave 2 + 1 - 1 = 2.
  out.rangeCount = mode == kKeySlotBoth ? 1 : boundaries + 1 - mergeableCount;
  // The key areas each half and the whole keyboard would hold.
  std::vector<std::int32_t> lowerAreas, upperAreas, allAreas;
  auto note = [](std::vector<std::int32_t>& list, std::int32_t n) {
    if (std::find(list.begin(), list.end(), n) == list.end()) list.push_back(n);
  };
  // Only keys that the target can play count. An area across the middle is noted in both halves
  // but once in the total.
  for (int k = std::max(info.LowestKey, 0); k <= std::min(info.HighestKey, kPresetKeyCount - 1); ++k) {
    if (FindVoicegroup(ctx, *preset, at(k)) == nullptr) continue;
    note(allAreas, at(k));
    note(k < middle ? lowerAreas : upperAreas, at(k));
  }
  // This can turn a verdict of 1 into 0, so the limits outrank the question of replaced voices.
  if (static_cast<int>(lowerAreas.size()) + lowerChange > info.MaxKeyAreasPerSound ||
      static_cast<int>(upperAreas.size()) + upperChange > info.MaxKeyAreasPerSound ||
      static_cast<int>(allAreas.size()) + out.change > info.MaxKeyAreasPerPreset) {
    out.verdict = 0;
    out.reason = 4;
  }
  const bool apply = out.verdict != 0 && ((change.applyMode == 1 && out.verdict == 2) || change.applyMode == 2);
  if (!apply) {
    deliver();
    return r;
  }
  // The areas already fit, so the change counts as applied without the record being written.
  if (aligned) {
    out.applied = 1;
    deliver();
    return r;
  }
  std::int32_t first = -1;
  r = RebuildKeyAreas(ctx, *work, *preset, change, mergeable, dataSelector, &first);
  // The caller's record is still untouched here, and the outcome goes out with applied at 0.
  if (!r.ok()) {
    deliver();
    return r;
  }
  CopyConstructionRecord(ctx, work.get(), &record);
  out.voicegroup = first;
  out.applied = 1;
  deliver();
  return r;
}

// Either both halves reach the caller's record or neither does.
ResultRecord ApplyEmuIKeyLayout(CallContext& ctx, ConstructionRecord* record, std::int32_t presetNumber,
                                int lowerCount, int upperCount, int applyFlag, EmuILayoutOutcome* outcome) {
  EmuILayoutOutcome out;
  out.allApplied = applyFlag;
  auto deliver = [&] {
    if (outcome != nullptr) *outcome = out;
  };
  deliver();
  if (record == nullptr || record->bank == nullptr)
    return MakeResult(1247, 'F', "Construction file or bank is not defined. Preset can not be processed.");
  // Each key change copies its result into this duplicate, so every area is judged against the
  // preset as the areas before it left it.
  std::unique_ptr<ConstructionRecord> work = DuplicateConstructionRecord(ctx, record);
  ResultRecord r = InitResultRecord();
  for (int upper = 0; upper < 2; ++upper) {
    const int count = upper == 0 ? lowerCount : upperCount;
    const int offset = upper == 1 ? kKeyChangeUpperOffset : 0;
    bool allHalfApplied = true, halfUnchanged = true, halfRefused = false;
    // A count of 0 skips the loop and leaves that half as it is.
    for (int j = 1; j <= count; ++j) {
      ConstructionKeyChange c;
      c.presetNumber = presetNumber;
      c.targetSamplerType = kSamplerEmulatorI;
      c.lowKey = GetEmuIKeyArea(ctx, count, j, kEmuIFieldLowKey) + offset;
      c.highKey = GetEmuIKeyArea(ctx, count, j, kEmuIFieldHighKey) + offset + (upper == 1 && j == count ? 1 : 0);
      // Applied even when applyFlag is 0, because the later areas need the earlier ones in place;
      // only the duplicate changes.
      c.applyMode = 2;
      c.slotMode = kKeySlotPri;
      KeyChangeOutcome one;
      r = ApplyConstructionKeyChange(ctx, *work, c, &one);
      if (!r.ok()) {
        deliver();
        return r;
      }
      if (one.verdict == 0) {
        out.verdict = 0;
        halfRefused = true;
        allHalfApplied = false; // a refused area is not applied
        break;
      }
      // Cannot hide a refusal, as a verdict of 0 ends both loops.
      if (one.verdict == 1) out.verdict = 1;
      if (one.applied == 0) allHalfApplied = false;
      // One area that had to be rebuilt is enough to mark the half as changed.
      if (one.aligned == 0) halfUnchanged = false;
    }
    if (applyFlag == 1) {
      if (!allHalfApplied) out.allApplied = 0;
      else if (!halfUnchanged) (upper == 0 ? out.lowerChanged : out.upperChanged) = 1;
    }
    if (halfRefused) break;
  }
  if (applyFlag == 1 && out.verdict != 0) CopyConstructionRecord(ctx, work.get(), record);
  deliver();
  return r;
}

} // namespace qorv
