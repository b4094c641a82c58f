/*
 * Compares the source numbers that the bank's items carry with the SoundFont's own lists and adds
 * an unused item for each source item left over. Presets are matched by plain number, samples
 * through their encoded item reference. New items gather in local lists and join the bank only
 * after the last step that can fail, so an error return leaves the bank as it was and both counts
 * at 0.
 */
#include "internal/sf2/sf2_placeholders.h"

#include <algorithm>
#include <vector>

#include "records/item_origin_refs.h"
#include "samplers/sf2/sf2_lookups.h"

namespace qorv {

ResultRecord AppendUntranslatedSf2Items(CallContext& ctx, const Sf2Bank& sf2, InternalBank& bank, int* presets,
                                        int* samples) {
  if (presets != nullptr) *presets = 0;
  if (samples != nullptr) *samples = 0;
  std::vector<PresetNode> newPresets;
  std::vector<InternalSample> newSamples;
  ResultRecord r = InitResultRecord();
  if (sf2.header.presetCount > 0) {
    // The source numbers the bank's presets carry, sorted once for all the source's presets.
    std::vector<std::int32_t> translated;
    translated.reserve(bank.presets.size());
    for (const PresetNode& node : bank.presets)
      if (node.preset) translated.push_back(node.preset->sourceNumber);
    std::sort(translated.begin(), translated.end());
    for (const Sf2Preset& p : sf2.presets) {
      // A source preset that is not valid gets a placeholder even when a bank preset carries its
      // number.
      if (p.status == kSf2Valid && std::binary_search(translated.begin(), translated.end(), p.number)) continue;
      PresetNode node = NewPresetNode(ctx);
      node.preset = NewInternalPreset(ctx);
      node.preset->number = -1;
      node.preset->sourceNumber = p.number;
      node.preset->status = kItemUnused;
      node.preset->name = p.name.substr(0, 16);
      newPresets.push_back(std::move(node));
    }
  }
  if (sf2.header.sampleCount > 0) {
    // The first source sample of each of the bank's samples, and of its
    // stereo ones, decoded and sorted once for all the source's samples.
    std::vector<std::int32_t> firsts, stereoFirsts;
    firsts.reserve(bank.samples.size());
    for (const InternalSample& in : bank.samples) {
      std::int32_t a = -1, b = -1;
      if (!(r = DecodeItemRef(ctx, &a, &b, in.sourceNumber)).ok()) return r;
      firsts.push_back(a);
      // Only the first source sample of a stereo pair is kept here; its partner is recognised by
      // its link in the loop below.
      if (in.channels == 2) stereoFirsts.push_back(a);
    }
    std::sort(firsts.begin(), firsts.end());
    std::sort(stereoFirsts.begin(), stereoFirsts.end());
    const auto holds = [](const std::vector<std::int32_t>& v, std::int32_t n) {
      return std::binary_search(v.begin(), v.end(), n);
    };
    for (const Sf2Sample& s : sf2.samples) {
      const bool stereoPart = s.sampleType == 2 || s.sampleType == 3;
      // With a stereo bank sample whose first source is 6, source sample 6 is found in firsts, and
      // sample 7 of type 2 or 3 with link 6 is found through stereoFirsts, so neither gets a
      // placeholder.
      if (s.status == kSf2Valid && (holds(firsts, s.number) || (stereoPart && holds(stereoFirsts, s.link)))) continue;
      InternalSample placeholder = NewInternalSample(ctx);
      placeholder.number = -1;
      if (!(r = EncodeItemRef(ctx, s.number, -1, &placeholder.sourceNumber)).ok()) return r;
      placeholder.status = kItemUnused;
      placeholder.name = s.name.substr(0, 30);
      newSamples.push_back(std::move(placeholder));
    }
  }
  const int presetCount = static_cast<int>(newPresets.size());
  const int sampleCount = static_cast<int>(newSamples.size());
  // Appended behind the existing items in source order, which keeps the positions of those already
  // there.
  for (PresetNode& node : newPresets) bank.presets.push_back(std::move(node));
  for (InternalSample& s : newSamples) bank.samples.push_back(std::move(s));
  if (presets != nullptr) *presets = presetCount;
  if (samples != nullptr) *samples = sampleCount;
  return r;
}

} // namespace qorv
