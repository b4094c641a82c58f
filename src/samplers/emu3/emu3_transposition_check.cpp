/*
 * Finds where transposing voices cannot reach the keys of their ranges, in two ways.
 * CheckEiiiTransposition compares whole ranges with the transposition range for the sample's rate,
 * ignoring the voice's tuning, and stops at the first range that fails. FindEiiiKeysOutOfReach
 * judges key by key with the tuning and gathers keys from all valid ranges. Both go from key range
 * to voice to sample by number, skip voices that do not transpose, and write their output only on
 * success.
 */
#include "samplers/emu3/emu3_transposition_check.h"

#include <algorithm>

#include "base/format.h"
#include "catalogue/emu3/emu3_key_zones.h"
#include "catalogue/sampler_types.h"

namespace qorv {

ResultRecord CheckEiiiTransposition(CallContext& ctx, const EiiiPreset& preset, const std::vector<EiiiSample>& samples,
                                    EiiiTranspositionProblem& problem) {
  int hit = 0, first = 0, last = 0;
  ResultRecord r;
  for (const EiiiKeyRange& range : preset.keyRanges) {
    if (hit == 1 || !r.ok()) break;
    if (range.voicegroupStatus != kEiiiValid) continue;
    for (const std::int32_t number : {range.primaryVoice, range.secondaryVoice}) {
      // -1 means the range names no voice here, so it is passed over instead of being reported as
      // missing.
      if (number == -1) continue;
      const auto v = std::find_if(preset.voices.begin(), preset.voices.end(),
                                  [&](const EiiiVoice& x) { return x.number == number; });
      if (v == preset.voices.end()) {
        r = MakeResult(778, 'F', Format("Inconsistency error. Voice %d not found during EmuIII transposition check.", number));
        break;
      }
      if (v->keyboardNontranspose != 0) continue;
      const auto s = std::find_if(samples.begin(), samples.end(),
                                  [&](const EiiiSample& x) { return x.number == v->sampleNumber; });
      if (s == samples.end()) {
        r = MakeResult(779, 'F',
                       Format("Inconsistency error. Sample %d not found during EmuIII transposition check.", v->sampleNumber));
        break;
      }
      // Cents needed below and above the original key: key 60 in a range 48..72 needs 1200 each
      // way. With the original key outside the range one of the two is negative, which a reach of
      // 0 or more covers.
      const int below = (v->originalKey - range.firstKey) * 100;
      const int above = (range.lastKey - v->originalKey) * 100;
      int down = 0, up = 0;
      r = GetEiiiTranspositionRange(ctx, kSamplerEmulatorIII, 1, s->sampleRate, &down, &up);
      if (!r.ok()) break;
      if (up < above || down < below) {
        hit = 1;
        first = range.firstKey;
        last = range.lastKey;
        // This leaves only the voice loop; hit ends the range loop at its next turn.
        break;
      }
    }
  }
  if (!r.ok()) return r;
  problem = {.found = hit, .firstKey = first, .lastKey = last};
  return r;
}

ResultRecord FindEiiiKeysOutOfReach(CallContext&, const EiiiPreset& preset, const std::vector<EiiiSample>& samples,
                                    int beyondCents, std::vector<int>* keys) {
  // One flag per key, so a key that both voices miss is listed once and the result comes out
  // ascending.
  std::vector<bool> out(128, false);
  for (const EiiiKeyRange& range : preset.keyRanges) {
    if (range.voicegroupStatus != kEiiiValid) continue;
    for (const std::int32_t number : {range.primaryVoice, range.secondaryVoice}) {
      if (number == -1) continue;
      const auto v = std::find_if(preset.voices.begin(), preset.voices.end(),
                                  [&](const EiiiVoice& x) { return x.number == number; });
      if (v == preset.voices.end())
        return MakeResult(778, 'F', Format("Inconsistency error. Voice %d not found during EmuIII transposition check.", number));
      if (v->keyboardNontranspose != 0) continue;
      const auto s = std::find_if(samples.begin(), samples.end(),
                                  [&](const EiiiSample& x) { return x.number == v->sampleNumber; });
      if (s == samples.end())
        return MakeResult(779, 'F',
                          Format("Inconsistency error. Sample %d not found during EmuIII transposition check.", v->sampleNumber));
      // Judged against what the playback rates reach, not the table's
      // whole cents, which lie up to half a cent beyond it and hold their
      // ends outside 7000-50000 Hz.
      const EiiiPlaybackReach reach = GetEiiiPlaybackReach(s->sampleRate == -1 ? 22050 : s->sampleRate);
      const double down = reach.down, up = reach.up;
      // The voice's tuning is held in tenths of a cent; a key beyond the
      // reach plays at its end, which is judged against the pitch the
      // source asks.
      const double tuning = v->voiceTuning / 10.0, asked = (v->voiceTuning + v->tuningBeyond) / 10.0;
      // Held to 0..127, the size of out. A key past the end of keyMap is judged without asking the
      // map.
      for (int key = std::max(0, range.firstKey); key <= std::min(127, range.lastKey); ++key) {
        // A key another range's voicegroup plays is that range's.
        if (static_cast<std::size_t>(key) < preset.keyMap.size() && preset.keyMap[static_cast<std::size_t>(key)] != range.voicegroupNumber)
          continue;
        // cents uses the tuning the voice holds, wanted the one the source asked for. Original key
        // 60, key 72, voiceTuning 500 and tuningBeyond 100 give 1250 and 1260; with an upward
        // reach of 1200 the key is 60 over, so it is listed for beyondCents 50 but not for 60.
        const double cents = (key - v->originalKey) * 100.0 + tuning, wanted = cents - tuning + asked;
        if ((cents > up && wanted - up > beyondCents) || (-cents > down && -wanted - down > beyondCents))
          out[static_cast<std::size_t>(key)] = true;
      }
    }
  }
  // Cleared only now, so a missing voice or sample leaves the caller's list as it was.
  keys->clear();
  for (int key = 0; key < 128; ++key)
    if (out[static_cast<std::size_t>(key)]) keys->push_back(key);
  return InitResultRecord();
}

} // namespace qorv
