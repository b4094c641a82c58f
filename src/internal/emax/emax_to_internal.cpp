/*
 * Builds an internal bank from a loaded Emax bank in one pass: header, samples, then each preset
 * followed by its voices. The header comes first because its name is used for the WAV files and
 * its sample count steers the sample loop. Numbers are handed out by running counters: RAM samples
 * are counted without the ROM samples, and voices are counted across the whole bank. Presets and
 * voices refer to samples and voices by these numbers, so the counting must stay the same in each
 * place that does it. An item that is not valid is kept and marks the bank invalid; only a failed
 * call ends the translation.
 */
#include "internal/emax/emax_to_internal.h"

#include <algorithm>
#include <array>

#include "bank/sample_limits.h"
#include "bank/sample_location.h"
#include "base/format.h"
#include "catalogue/code_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "internal/emax/emax_voice_params.h"
#include "internal/preset_controls.h"
#include "internal/sample_wav_lists.h"
#include "internal/target_names.h"
#include "prefs/extension_prefs.h"
#include "prefs/working_folders.h"
#include "base/progress_sink.h"
#include "diskops/bank_samples_wav.h"
#include "samplers/emax/emax_sample_info.h"
#include "wav/wav_temporary_files.h"

namespace qorv {

namespace {

// A key area layer with this voice number plays no voice.
constexpr std::int32_t kNoVoice = 255;

bool IsRomSample(const BankSample& s) { return s.romFlag == 1; }

// The position of the voice of that number in the preset's voice list, -1 none.
int VoicePosition(const BankPreset& preset, std::int32_t number) {
  // The position, not the Emax number, gives the internal voice number, so gaps do no harm: with
  // voices 0, 2 and 5, voice 5 lies at position 2.
  for (std::size_t i = 0; i < preset.voices.size(); ++i)
    if (preset.voices[i].number == number) return static_cast<int>(i);
  return -1;
}

// Turns an Emax control code from 0 to 6 into the internal one, so 4 gives 11. Any other code
// keeps the fallback, which the caller takes from the new preset's own value.
std::int32_t ControlAssignment(std::int32_t emax, std::int32_t fallback) {
  static constexpr std::array<std::int32_t, 7> kMap{0, 1, 3, 6, 11, 10, 8};
  return emax >= 0 && emax < 7 ? kMap[static_cast<std::size_t>(emax)] : fallback;
}

} // namespace

ResultRecord TranslateEmaxBankHeader(CallContext& ctx, const BankRecord& bank, LocationRecord location,
                                     std::int32_t bankNumber, InternalBank* internal) {
  internal->number = bankNumber;
  internal->status = kItemValid;
  internal->name.clear();
  internal->sourceName = StripCharacter(ctx, bank.name, ' ', 1);
  const SamplerType samplerType{TranslateSamplerCode(ctx, bank.samplerCode, 0)};
  std::string fileName;
  ResultRecord r =
      MakeTargetFileName(ctx, 0, 1, 0, samplerType, location, {}, &bank.name, nullptr, &fileName);
  if (!r.ok()) return r;
  // The built name may be longer than a bank name can be, so it is cut here; the WAV files are
  // later named from the cut name.
  if (fileName.size() > kBankNameMax) fileName.resize(kBankNameMax);
  internal->name = fileName;
  internal->carriedHeaderWord1 = bank.sequenceDataSize;
  internal->currentPreset = bank.startupPreset;
  internal->carriedHeaderWord2 = bank.startupSequence;
  internal->carriedHeaderWord3 = 0;
  internal->currentVoice = 0;
  internal->reservedWord = 0;
  internal->presetCount = static_cast<std::int32_t>(bank.presets.size());
  std::int32_t samples = 0, total = 0;
  for (const BankSample& s : bank.samples) {
    if (IsRomSample(s)) continue;
    // Counted before the status is tested: a RAM sample that is not valid still gets an entry, and
    // TranslateEmaxToInternal compares its own counter with this number.
    ++samples;
    if (s.status != kStatusValid) continue;
    int lead = 0, tail = 0;
    r = LocateSampleData(ctx, bank, s, &lead, &tail);
    if (!r.ok()) return r;
    // Only the sample itself counts, without the lead and tail around it: start 100, end 1100,
    // lead 2 and tail 4 add 994. A sample shorter than its lead and tail adds 0 instead of
    // lowering the total.
    total += std::max<std::int32_t>(0, s.end - s.start - lead - tail);
  }
  internal->sampleCount = samples;
  internal->totalSampleLength = total;
  std::int32_t voices = 0;
  for (const BankPreset& p : bank.presets) voices += static_cast<std::int32_t>(p.voices.size());
  internal->voiceCount = voices;
  internal->backupFlag = bank.indexState == 0x80 ? 1 : 0;
  return InitResultRecord();
}

// Emax and internal parameters are numbered differently: e(i) reads the Emax voice, q[i] writes
// the internal one. A voice whose status is not valid keeps its numbers and becomes an empty item,
// so that the voices after it keep their places.
ResultRecord TranslateEmaxVoice(CallContext& ctx, int samplerCode, const BankVoice& emaxVoice, std::int32_t number,
                                std::int32_t emaxPresetNumber, InternalVoice* voice,
                                const std::vector<BankSample>& samples) {
  voice->number = number;
  voice->sourcePresetNumber = emaxPresetNumber;
  voice->sourceVoiceNumber = emaxVoice.number;
  voice->name.clear();
  if (emaxVoice.status != kStatusValid) {
    voice->status = kItemEmpty;
    return InitResultRecord();
  }
  voice->status = kItemValid;
  const auto e = [&](int i) { return emaxVoice.params[static_cast<std::size_t>(i)]; };
  auto& q = voice->parameters;
  // The internal number of the RAM sample the voice plays; none for a voice
  // without a sample or on a ROM sample.
  std::int32_t sampleNumber = -1, ramSeen = -1;
  for (const BankSample& s : samples) {
    // Must count as the sample loop of TranslateEmaxToInternal does. With the samples ROM, RAM 3,
    // ROM, RAM 7, a voice on sample 7 gets the internal number 1.
    if (!IsRomSample(s)) ++ramSeen;
    if (s.number != e(45)) continue;
    if (!IsRomSample(s)) {
      sampleNumber = ramSeen;
      // The voice is still translated in full; only its status tells that the sample cannot be
      // used.
      if (s.status != kStatusValid) voice->status = kItemInvalid;
    }
    break;
  }
  voice->name = Format("VOICE %d", number);
  ResultRecord r = InitResultRecord();
  for (int index = 0; index < 3 && r.ok(); ++index) r = ConvertEmaxEnvelope(ctx, emaxVoice, index, voice);
  if (r.ok()) r = ConvertEmaxLfo(ctx, emaxVoice, voice);
  if (r.ok()) r = ConvertEmaxFilterCutoff(ctx, emaxVoice, voice);
  if (!r.ok()) return r;
  // Ten Emax steps make 100 percent: 7 gives 70, and 10 or more gives 100.
  for (int i = 0; i < 4; ++i) q[static_cast<std::size_t>(21 + i)] = std::min<std::int32_t>(100, e(13 + i) * 100 / 10);
  r = ConvertEmaxLevelTuneDelay(ctx, emaxVoice, voice);
  if (!r.ok()) return r;
  // With parameter 34 set to 1 the value of parameter 41 is dropped. Otherwise 7 steps make 100
  // with the fraction cut off: 3 gives 42, -7 gives -100, and 8 would give 114 and is held at 100.
  q[28] = e(34) == 1 ? 0 : std::clamp<std::int32_t>(e(41) * 100 / 7, -100, 100);
  q[29] = e(34);
  // An Emax-I voice gets the fixed value 16. For the other sampler codes a step is worth 2.5, cut
  // to a whole number, so 7 gives 17.
  q[30] = samplerCode == kSamplerCodeEmaxI ? 16 : static_cast<std::int32_t>(e(33) * 2.5);
  q[31] = e(37) * 100 / 50;
  q[32] = q[33] = 0;
  r = ConvertEmaxFilterTracking(ctx, emaxVoice, voice);
  if (r.ok()) r = ConvertEmaxVelocityRouting(ctx, emaxVoice, voice);
  if (!r.ok()) return r;
  for (int i = 0; i < 8; ++i) q[static_cast<std::size_t>(44 + i)] = e(25 + i);
  q[52] = e(38);
  q[53] = 0;
  q[kVoiceSampleNumber] = sampleNumber;
  q[55] = q[56] = q[57] = 1;
  q[58] = q[59] = 0;
  SamplerTypeInfo info;
  r = GetSamplerTypeInfo(ctx, SamplerTypeOfCode(ctx, samplerCode), -1, &info);
  if (!r.ok()) return r;
  voice->ownSample.number = info.TranslationParamA;
  voice->ownSample.sourceNumber = info.TranslationParamB;
  return InitResultRecord();
}

// Fills the primary layer, then the secondary one, from the voices that the Emax group names.
// firstVoice must be the internal number of the preset's first voice.
ResultRecord TranslateEmaxVoicegroup(CallContext& ctx, const BankVoiceGroup& group, InternalVoicegroup* voicegroup,
                                     std::int32_t number, std::int32_t firstVoice, const BankPreset& emaxPreset,
                                     int samplerCode, const std::vector<BankSample>& samples) {
  voicegroup->number = number;
  voicegroup->name.clear();
  const int kind = group.status;
  // These groups become empty items without voices. TranslateEmaxPreset treats such an item like
  // an invalid one and marks the preset invalid.
  if (kind == 3 || kind == 4 || kind == 103 || kind == 104) {
    voicegroup->status = kItemEmpty;
    return InitResultRecord();
  }
  voicegroup->name = Format("VOICEGROUP %d", number);
  voicegroup->status = kItemValid;
  voicegroup->voiceMode = group.values[2];
  voicegroup->crossfadeDirection = group.values[3];
  voicegroup->crossfadeType = group.values[4];
  voicegroup->priSlot.fill(-1);
  voicegroup->secSlot.fill(-1);
  voicegroup->priSubmix = voicegroup->secSubmix = 0;
  const std::int32_t arpeggiator = kind >= 100 ? 1 : 0;
  for (int layer = 0; layer < 2; ++layer) {
    const std::int32_t emaxNumber = group.values[layer == 0 ? 5 : 6];
    std::int32_t& voiceNumber = layer == 0 ? voicegroup->priVoice : voicegroup->secVoice;
    voiceNumber = -1;
    if (emaxNumber == kNoVoice) continue;
    const int position = VoicePosition(emaxPreset, emaxNumber);
    // A group that names a voice the preset lacks stops the whole translation, since no internal
    // voice number could stand for it.
    if (position < 0)
      return MakeResult(632, 'F', Format("Inconsistency within Emax bank. Voice %d from key area %d not found in preset %s.",
                                         emaxNumber, group.number, emaxPreset.name.c_str()));
    // Matches the numbers TranslateEmaxToInternal gives out: with firstVoice 10, the voice at
    // position 2 is 12.
    voiceNumber = firstVoice + position;
    const BankVoice& voice = emaxPreset.voices[static_cast<std::size_t>(position)];
    // The voice number stays set but this layer's slots stay -1; the other layer is still
    // translated.
    if (voice.status != kStatusValid) {
      voicegroup->status = kItemEmpty;
      continue;
    }
    auto& slot = layer == 0 ? voicegroup->priSlot : voicegroup->secSlot;
    std::int32_t& submix = layer == 0 ? voicegroup->priSubmix : voicegroup->secSubmix;
    slot[0] = voice.params[39];
    slot[1] = voice.params[44];
    std::int32_t first = 1, last = 128;
    // The Emax-I keeps an output range counted from 0, so 0 and 7 become 1 and 8. Otherwise the
    // full range 1 to 128 stands and parameter 46 chooses only the submix.
    if (samplerCode == kSamplerCodeEmaxI) {
      first = voice.params[47] + 1;
      last = voice.params[46] + 1;
    } else {
      // Outputs 4 to 6 are the submixes 1 to 3; anything else plays on the
      // main outputs (no submix), never a negative one.
      submix = voice.params[46] >= 4 && voice.params[46] <= 6 ? voice.params[46] - 3 : 0;
    }
    ConvertRangeScale(ctx, 0, 0, 0, first, last, &slot[2], &slot[3]);
    const BankSample* sample = FindSampleByNumber(samples, voice.params[45]);
    // A sample number that is not found leaves the status alone; only a sample that is found and
    // not valid changes it.
    if (sample != nullptr && sample->status != kStatusValid) voicegroup->status = kItemInvalid;
  }
  // Both layers get the flag, even one without a voice, so it is written after the loop.
  voicegroup->priSlot[4] = voicegroup->secSlot[4] = arpeggiator;
  return InitResultRecord();
}

// Copies the preset's parameters to their internal places, links the stacked presets and builds
// the voicegroups with the key map. emaxPreset must be an element of presets itself, not a copy,
// because its position is found by address.
ResultRecord TranslateEmaxPreset(CallContext& ctx, const BankPreset& emaxPreset,
                                 const std::vector<BankPreset>& presets, std::int32_t number,
                                 std::int32_t firstVoice, InternalPreset* preset, int samplerCode,
                                 const std::vector<BankSample>& samples) {
  preset->number = number;
  preset->sourceNumber = emaxPreset.number;
  preset->name.clear();
  if (emaxPreset.status != kStatusValid) {
    preset->status = kItemEmpty;
    return InitResultRecord();
  }
  preset->name = StripCharacter(ctx, emaxPreset.name, ' ', 1);
  if (preset->name.size() > kPresetNameMax) preset->name.resize(kPresetNameMax);
  preset->status = kItemValid;
  const auto e = [&](int i) { return emaxPreset.params[static_cast<std::size_t>(i)]; };
  auto& q = preset->parameters;
  for (int i = 0; i < 6; ++i) q[static_cast<std::size_t>(i)] = e(i);
  q[6] = 0;
  q[7] = ControlAssignment(e(6), q[7]);
  q[8] = ControlAssignment(e(7), q[8]);
  q[9] = e(8);
  q[10] = e(9);
  q[11] = e(14);
  q[12] = q[13] = 0;
  q[14] = q[15] = e(12);
  q[16] = e(13);
  q[17] = 0;
  q[18] = e(15);
  q[19] = e(16) + 1;
  q[20] = e(11);
  for (int i = 0; i < 6; ++i) q[static_cast<std::size_t>(21 + i)] = e(17 + i);
  q[27] = q[28] = q[29] = -1;
  for (int i = 0; i < 5; ++i) q[static_cast<std::size_t>(30 + i)] = e(23 + i);
  q[35] = 0;
  // The value 9 becomes 11; the others are the same on both sides.
  q[36] = e(28) == 9 ? 11 : e(28);
  q[37] = e(29);
  q[38] = e(30);
  q[39] = e(31) - 1;
  q[40] = e(32);
  // Stored one lower, as are parameters 42 and 43 below, so an Emax 0 becomes -1.
  q[41] = e(33);
  q[42] = e(36) - 1;
  q[43] = e(37) - 1;
  q[44] = -1;
  q[45] = e(38);
  q[46] = e(40);
  q[47] = 64;
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, kSamplerEmaxI, -1, &info);
  if (!r.ok()) return r;
  q[71] = samplerCode == kSamplerCodeEmaxI ? info.TargetPolyphony : 128;

  // Stacked presets: those numbered one, two, ... above this one that follow it.
  for (int i = 49; i <= 52; ++i) q[static_cast<std::size_t>(i)] = -1;
  // Counts the linked presets; their numbers go to q[49] to q[52], which limits them to four.
  q[48] = 0;
  std::size_t self = 0;
  while (self < presets.size() && &presets[self] != &emaxPreset) ++self;
  // A number without a preset is passed over and leaves no gap. For preset 10 with e(39) at 2, and
  // presets 11 and 12 directly after it, an internal number 3 gives q[49] = 4, q[50] = 5 and q[48]
  // = 2.
  for (std::int32_t i = 1; i <= e(39) && q[48] < 4; ++i)
    for (std::size_t j = self; j < presets.size(); ++j)
      if (presets[j].number == emaxPreset.number + i) {
        // Internal preset numbers follow the list position, so the distance in the list is the
        // distance between the numbers.
        q[static_cast<std::size_t>(49 + q[48])] = number + static_cast<std::int32_t>(j - self);
        ++q[48];
        break;
      }

  // A copy, because BuildVoiceGroups gets a pointer to it while the Emax preset must stay
  // unchanged. The key loop below reads this copy.
  std::array<std::int32_t, kKeyCount> keys = emaxPreset.keyMap;
  std::vector<BankVoiceGroup> groups;
  r = BuildVoiceGroups(ctx, emaxPreset.voiceGroups, &groups, &keys, e(35), e(34), 0);
  if (!r.ok()) return r;
  preset->keyMap.fill(-1);
  preset->voicegroups.clear();
  std::int32_t c = 0;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    // Only the first group of a key area is translated. The counter c moves only for kept groups,
    // so it equals the position in preset->voicegroups: areas 2, 5, 2, 7 become voicegroups 0, 1
    // and 2.
    bool repeated = false;
    for (std::size_t j = 0; j < i && !repeated; ++j) repeated = groups[j].keyArea == groups[i].keyArea;
    if (repeated) continue;
    InternalVoicegroup g = NewInternalVoicegroup(ctx);
    r = TranslateEmaxVoicegroup(ctx, groups[i], &g, c, firstVoice, emaxPreset, samplerCode, samples);
    if (!r.ok()) {
      preset->voicegroups.clear();
      return r;
    }
    if (g.status != kItemValid) preset->status = kItemInvalid;
    for (int k = 0; k < kKeyCount; ++k)
      if (keys[static_cast<std::size_t>(k)] == groups[i].keyArea) preset->keyMap[static_cast<std::size_t>(k)] = c;
    preset->voicegroups.push_back(std::move(g));
    ++c;
  }
  return InitResultRecord();
}

ResultRecord TranslateEmaxToInternal(CallContext& ctx, const BankRecord& bank, LocationRecord location,
                                     std::int32_t bankNumber, InternalBank* internal, WavRecordList& wavList,
                                     std::int32_t* count, const ProgressPart& progress) {
  const int progressFlag = progress.progressOn, progressLevel = progress.progressLevel;
  const int progressStep = progress.progressStep;
  if (count != nullptr) *count = 0;
  ResultRecord r = TranslateEmaxBankHeader(ctx, bank, location, bankNumber, internal);
  if (!r.ok()) return r;
  const int samplerCode = bank.samplerCode;
  internal->samples.clear();
  internal->voices.clear();
  internal->presets.clear();
  // The last entry of the list is the one being filled. The first is added here and each further
  // one only while RAM samples remain, so no spare entry follows the last sample.
  if (!bank.samples.empty()) internal->samples.push_back(NewInternalSample(ctx));
  if (progressFlag != 0)
    BeginProgressStep(ctx, progressLevel, progressStep + 1, static_cast<double>(bank.samples.size()), 1000);

  BankSampleWavFiles wavs(ctx, wavList, count);
  r = wavs.Begin(internal->name);
  if (!r.ok()) return r;
  const std::int32_t ramSamples = internal->sampleCount;

  std::int32_t k = 0;
  double done = 0;
  for (const BankSample& emaxSample : bank.samples) {
    if (progressFlag != 0) AdvanceProgress(ctx, 0, progressLevel, progressStep + 1, ++done);
    if (IsRomSample(emaxSample)) continue;
    // This refers into the list, so it must not be used after the push_back at the end of the
    // pass, which may move the entries.
    SampleInfo& current = internal->samples.back();
    r = TranslateEmaxSample(ctx, bank, emaxSample, emaxSample.start, emaxSample.end, k, samplerCode, wavs.Path(k),
                            &current);
    if (!r.ok()) return wavs.Fail(r);
    if (current.status != kItemValid) internal->status = kItemInvalid;
    if (current.status != kItemEmpty) {
      r = wavs.Write(bank, emaxSample, k, current.sampleRate);
      if (!r.ok()) return wavs.Fail(r);
    }
    // Moves on for empty samples too, which have no file written, so that sample numbers and WAV
    // paths keep matching.
    ++k;
    if (k != ramSamples) internal->samples.push_back(NewInternalSample(ctx));
  }
  wavs.HandOver();

  std::int32_t p = 0, v = 0;
  for (const BankPreset& emaxPreset : bank.presets) {
    PresetNode node = NewPresetNode(ctx);
    node.preset = NewInternalPreset(ctx);
    // Here v is the number of this preset's first voice; the voice loop below then raises it once
    // per voice, empty ones included.
    r = TranslateEmaxPreset(ctx, emaxPreset, bank.presets, p, v, &*node.preset, samplerCode, bank.samples);
    // Read before the node is moved into the bank. The preset is stored even after a failure, and
    // the result is checked only then.
    const bool presetValid = node.preset->status == kItemValid;
    internal->presets.push_back(std::move(node));
    if (!r.ok()) return wavs.Fail(r);
    if (!presetValid) internal->status = kItemInvalid;
    for (const BankVoice& emaxVoice : emaxPreset.voices) {
      InternalVoice voice = NewInternalVoice(ctx);
      r = TranslateEmaxVoice(ctx, samplerCode, emaxVoice, v, emaxPreset.number, &voice, bank.samples);
      internal->voices.push_back(std::move(voice));
      if (!r.ok()) return wavs.Fail(r);
      if (internal->voices.back().status != kItemValid) internal->status = kItemInvalid;
      ++v;
    }
    ++p;
  }
  return InitResultRecord();
}

} // namespace qorv
