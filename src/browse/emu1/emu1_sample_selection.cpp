/*
 * Collects samples either from a freshly parsed image or from the marked lines of an open sample
 * list, and counts the usable and unusable ones. On the screen path the nearest sound list and key
 * area list are read first, because they give the scope in which the line numbers of the sample
 * list have meaning. Problems come back as a result record and are not shown here.
 */
#include "browse/emu1/emu1_sample_selection.h"

#include <array>
#include <span>
#include <string>

#include "base/format.h"
#include "catalogue/labels.h"
#include "samplers/emu1/emu1_layout.h"
#include "samplers/emu1/emu1_parser.h"
#include "samplers/emu1/emu1_samples.h"
#include "screen/event_object.h"
#include "browse/detail_frame.h"
#include "browse/list_lookup.h"
#include "screen/item_selection.h"

namespace qorv {

namespace {

constexpr std::array<std::int32_t, 2> kSoundLists{171, 172};
constexpr std::array<std::int32_t, 1> kSelectionKeyAreaLists{173};
constexpr std::array<std::int32_t, 1> kSelectionSampleLists{174};

} // namespace

ResultRecord CollectEmuISamples(CallContext& ctx, LocationRecord location, EventObject* screen,
                                std::vector<BankSample>* collected, BankSampleCounts& counts) {
  counts = BankSampleCounts{};
  std::string name;
  int named = 0;
  // The outcome of the lookup is read from the flag alone; without a name a fixed one keeps the
  // messages complete.
  GetSamplerTypeNameUpper(ctx, kEmuISamplerType, 0, &name, &named);
  if (named != 1) name = "EMULATOR-I";

  std::vector<BankSample> found;
  std::int32_t bad = 0, good = 0;
  if (screen == nullptr) {
    BankRecord bank = NewBankRecord(ctx);
    ResultRecord r = ParseEmuIImage(ctx, location, 0, {}, &bank);
    if (!r.ok()) return r;
    found = bank.samples;
    // The conditional picks the counter and the increment then applies to it. This path judges the
    // sample alone, while the screen path also asks for a valid voice.
    for (const BankSample& s : found) (IsUsableSample(s) ? good : bad)++;
  } else {
    ResultRecord failure = InitResultRecord();
    // -1 means not limited, as in BuildEmuISampleList. A missing list or an index out of range
    // leaves it at -1.
    int sound = -1, area = -1;
    if (EventObject* sounds = FindNearestList(ctx, screen, 1636, kSoundLists, &failure); sounds != nullptr) {
      const BankRecord* bank = sounds->source.bank.get();
      const int at = FindSelectedLineIndex(*sounds);
      if (bank != nullptr && at >= 0 && static_cast<std::size_t>(at) < bank->presets.size()) {
        const BankPreset& p = bank->presets[static_cast<std::size_t>(at)];
        if (p.status != kStatusValid)
          return MakeResult(1637, 'E',
                            Format("The selected sound from the %s bank is invalid. It's not possible to process "
                                   "samples from this sound.",
                                   name.c_str()));
        sound = p.number;
        if (EventObject* areas = FindNearestList(ctx, screen, 1638, kSelectionKeyAreaLists, &failure); areas != nullptr) {
          const int a = FindSelectedLineIndex(*areas);
          if (a >= 0 && static_cast<std::size_t>(a) < p.voiceGroups.size()) {
            const BankVoiceGroup& g = p.voiceGroups[static_cast<std::size_t>(a)];
            if (g.status != kStatusValid)
              return MakeResult(1639, 'E',
                                Format("The selected key area from the selected %s sound is invalid. It's not "
                                       "possible to process samples from this key area.",
                                       name.c_str()));
            area = g.number;
          }
        }
      }
    }
    // Covers both searches above, since they write to the same record. It must be tested before
    // the sample list is searched with it.
    if (!failure.ok()) return failure;
    EventObject* samples = FindNearestList(ctx, screen, 1640, kSelectionSampleLists, &failure);
    if (!failure.ok()) return failure;
    // Without a sample list or its bank nothing is collected, and the call still succeeds with
    // counts of zero.
    const BankRecord* bank = samples != nullptr ? samples->source.bank.get() : nullptr;
    if (bank != nullptr) {
      for (std::size_t i = 0; i < samples->lines.size(); ++i) {
        if (samples->lines[i].selected != 1) continue;
        BankSample sample;
        BankVoice voice;
        // Line i is item i + 1 within the sound and area found above. With another scope than the
        // one the list was built with, the same number would fetch a different sample.
        ResultRecord r = GetEmuISampleItem(ctx, *bank, sound, area, static_cast<int>(i) + 1, &sample, &voice, nullptr);
        if (!r.ok()) return r;
        (IsUsableSample(sample) && voice.status == kStatusValid ? good : bad)++;
        // Unusable samples are collected too, so the collection matches the full count. Three
        // marked lines with one bad voice give count 3, invalid 1 and valid 2.
        found.push_back(sample);
      }
    }
  }
  if (!found.empty() && collected != nullptr) *collected = std::move(found);
  counts.count = good + bad;
  counts.invalid = bad;
  counts.valid = good;
  return InitResultRecord();
}

} // namespace qorv
