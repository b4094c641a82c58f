// Internal banks built in tests: samples, voices and presets with the fields
// the bank services read, added by number.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/call_context.h"
#include "internal/bank_fields.h"
#include "records/internal_bank.h"

namespace qorv::testing {

// Each add raises the bank's count along with its list, since the two are separate fields that
// must agree. Numbers are stored as given and not checked, so a test can build gaps and
// duplicates.
class BankBuilder {
public:
  explicit BankBuilder(CallContext& ctx) : ctx_(ctx) { (void)InitBankHeader(ctx_, 0, &bank); }

  // A valid sample with data in its left channel.
  InternalSample& Sample(std::int32_t number, std::int32_t channels = 1, std::int32_t length = 1000,
                         std::int32_t rate = 44100, const std::string& wavPath = "") {
    InternalSample s;
    (void)InitSampleInfo(ctx_, number, &s);
    s.sourceNumber = number;
    s.name = "S" + std::to_string(number);
    s.channels = channels;
    s.length = length;
    s.sampleRate = rate;
    s.leftInUse = 1;
    s.rightInUse = channels == 2 ? 1 : 0;
    s.status = kItemValid;
    s.wavPath = wavPath;
    bank.samples.push_back(s);
    ++bank.sampleCount;
    // Refers to the element in the bank, not to s. Adding another sample may move the elements, so
    // use it before that.
    return bank.samples.back();
  }

  InternalVoice& Voice(std::int32_t number, std::int32_t sample) {
    InternalVoice v;
    (void)InitVoice(ctx_, number, &v);
    // The sample number is not looked up, so a voice may name a sample that the bank lacks.
    VoiceSample(v) = sample;
    bank.voices.push_back(v);
    ++bank.voiceCount;
    return bank.voices.back();
  }

  // A preset with one voicegroup per (PRI, SEC) pair, numbered 0, 1, ...
  InternalPreset& Preset(std::int32_t number, const std::vector<std::pair<std::int32_t, std::int32_t>>& groups = {}) {
    InternalPreset p;
    (void)InitPreset(ctx_, 0, number, &p);
    // A voicegroup's number is its place in the list: {{5, 6}, {7, 8}} gives group 0 with voices 5
    // and 6, and group 1 with 7 and 8.
    for (std::size_t i = 0; i < groups.size(); ++i) {
      InternalVoicegroup g;
      (void)InitVoicegroup(ctx_, static_cast<std::int32_t>(i), &g);
      g.priVoice = groups[i].first;
      g.secVoice = groups[i].second;
      p.voicegroups.push_back(g);
    }
    PresetNode node;
    node.preset = p;
    bank.presets.push_back(node);
    ++bank.presetCount;
    // Later edits must go through this reference, since p was copied into the node.
    return *bank.presets.back().preset;
  }

  // Takes a place in the list, not a preset number, and does not check it.
  InternalPreset& PresetAt(std::size_t i) { return *bank.presets[i].preset; }

  std::vector<std::int32_t> SampleNumbers() const {
    std::vector<std::int32_t> v;
    for (const InternalSample& s : bank.samples) v.push_back(s.number);
    return v;
  }
  std::vector<std::int32_t> VoiceNumbers() const {
    std::vector<std::int32_t> v;
    for (const InternalVoice& x : bank.voices) v.push_back(x.number);
    return v;
  }
  std::vector<std::int32_t> PresetNumbers() const {
    std::vector<std::int32_t> v;
    for (const PresetNode& n : bank.presets) v.push_back(n.preset->number);
    return v;
  }

  InternalBank bank;

private:
  // Held by reference, so the context must outlive the builder.
  CallContext& ctx_;
};

// Keys low..high of the preset play the voicegroup.
inline void MapKeys(InternalPreset& preset, int low, int high, std::int32_t voicegroup) {
  // Both ends are included, and low above high maps nothing. Keys must lie within keyMap, as a
  // negative one would turn into a huge index.
  for (int k = low; k <= high; ++k) preset.keyMap[static_cast<std::size_t>(k)] = voicegroup;
}

} // namespace qorv::testing
