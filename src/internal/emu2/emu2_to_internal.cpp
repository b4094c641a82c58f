/*
 * Turns an Emulator II bank record into an internal bank: the header first, then samples, voices
 * and presets, in that order because voices look up the converted samples and presets the
 * converted voices. Each source sample with truncated 0 becomes an internal sample; a voice that
 * plays it differently gets a cut of its own, made with the same WAV path. Voices are renumbered
 * from 0, and voice groups find them again by the source number they keep. A failed result stops
 * the conversion, whereas an item that does not come out valid stays in its list and marks the
 * bank kItemInvalid.
 */
#include "internal/emu2/emu2_to_internal.h"

#include <algorithm>
#include <cstdlib>

#include "bank/sample_limits.h"
#include "base/format.h"
#include "base/progress_sink.h"
#include "catalogue/code_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "diskops/bank_samples_wav.h"
#include "internal/emu2/emu2_value_tables.h"
#include "internal/preset_controls.h"
#include "internal/sample_wav_lists.h"
#include "internal/target_names.h"
#include "prefs/extension_prefs.h"
#include "prefs/working_folders.h"
#include "samplers/emu2/emu2_sample_cut.h"
#include "wav/wav_temporary_files.h"

namespace qorv {

namespace {

// In a voice group's two voice fields, this value means that no voice is assigned.
constexpr std::int32_t kNone = 255;

// The header's sample count, the voice's sample lookup and the sample loop all rely on this one
// test; if they differed, voices could point at the wrong internal sample.
bool IsMainSample(const BankSample& s) { return s.truncated == 0; }

// An index outside the table, negative ones included, gives the fallback instead of reading past
// the array, so callers can pass record values without checking them.
template <std::size_t N> std::int32_t At(const std::array<std::int32_t, N>& table, std::int32_t index,
                                         std::int32_t fallback) {
  return index >= 0 && static_cast<std::size_t>(index) < N ? table[static_cast<std::size_t>(index)] : fallback;
}

// The envelope times with the 33rd step, -1 (no end).
std::int32_t EnvelopeTime(const std::array<std::int32_t, 32>& table, std::int32_t index) {
  return index == 32 ? -1 : At(table, index, -1);
}

std::int32_t ControlAssignment(std::int32_t value) {
  // The position is the record's value and the entry the internal one, so 3 becomes 11; a value
  // outside 0 to 5 becomes -1.
  static constexpr std::array<std::int32_t, 6> kMap{0, 3, 6, 11, 7, 8};
  return value >= 0 && value < 6 ? kMap[static_cast<std::size_t>(value)] : -1;
}

} // namespace

ResultRecord ConvertEiiEnvelopeToInternal(CallContext&, const BankVoice& voice, int envelope, InternalVoice* out) {
  const auto v = [&](int n) { return voice.params[static_cast<std::size_t>(n)]; };
  auto& q = out->parameters;
  // Nothing in the voice record feeds the third envelope, so its five parameters are marked -1.
  if (envelope == 2) {
    for (std::size_t i = 10; i <= 14; ++i) q[i] = -1;
    q[58] = 0;
    return InitResultRecord();
  }
  const auto& table = envelope == 0 ? kEnvelopeTimeTableA : kEnvelopeTimeTableB;
  // An envelope's values sit at the same places in both parameter lists, 0 to 4 for envelope 0 and
  // 5 to 9 for envelope 1, so one base serves for reading and writing.
  const int b = envelope == 0 ? 0 : 5;
  // This stage counts from 1: a value of 1 reads entry 0, 33 is the step without an end, and 0
  // also gives -1. The stages at b + 2 and b + 4 count from 0 and are looked up as they are.
  q[static_cast<std::size_t>(b)] = EnvelopeTime(table, v(b) - 1);
  q[static_cast<std::size_t>(b + 1)] = 0;
  q[static_cast<std::size_t>(b + 2)] = EnvelopeTime(table, v(b + 2));
  // Sustain step 0 (read from a byte 99) has no entry: silence.
  q[static_cast<std::size_t>(b + 3)] = v(b + 3) <= 0 ? 0 : At(kSustainLevelTable, v(b + 3) - 1, 0);
  q[static_cast<std::size_t>(b + 4)] = EnvelopeTime(table, v(b + 4));
  return InitResultRecord();
}

ResultRecord ConvertEiiLfoToInternal(CallContext&, const BankVoice& voice, InternalVoice* out) {
  auto& q = out->parameters;
  // The rate counts from 1, so 1 reads entry 0; 0 and values past the table fall back to that
  // first entry.
  q[15] = At(kLfoRateTable, voice.params[10] - 1, kLfoRateTable[0]);
  q[16] = voice.params[11] * 20;
  // Whole-number division drops the fraction: 7 gives 70 / 15 = 4, and 15 gives 10. Multiplying
  // first keeps small values from all becoming 0.
  q[17] = voice.params[12] * 10 / 15;
  q[18] = 3;
  return InitResultRecord();
}

ResultRecord ConvertEiiFilterCutoffToInternal(CallContext&, const BankVoice& voice, InternalVoice* out) {
  // A cutoff outside the table, a negative one too, takes the last entry.
  out->parameters[19] = At(kCutoffTable, voice.params[35], kCutoffTable.back());
  out->parameters[20] = voice.params[36];
  return InitResultRecord();
}

ResultRecord ConvertEiiSmallValuesToInternal(CallContext&, const BankVoice& voice, InternalVoice* out) {
  auto& q = out->parameters;
  q[21] = At(kSmallValueTable, voice.params[13], 0);
  q[22] = At(kSmallValueTable, voice.params[14], 0);
  q[23] = At(kSmallValueTable, voice.params[15], 0);
  q[24] = 0;
  return InitResultRecord();
}

ResultRecord ConvertEiiTuningAndLevelToInternal(CallContext&, const BankVoice& voice, InternalVoice* out) {
  auto& q = out->parameters;
  // The level is looked up by its negated value, so -3 reads entry 3. A positive level makes the
  // index negative and gets the last entry, as does one beyond the table's end.
  q[25] = At(kLevelCurveTable, -voice.params[43], kLevelCurveTable.back());
  q[26] = voice.params[17];
  q[27] = 0;
  return InitResultRecord();
}

ResultRecord ConvertEiiSignedAmountToInternal(CallContext&, const BankVoice& voice, InternalVoice* out) {
  const std::int32_t v = voice.params[37];
  // -51 (a byte 37 of 204) lies past the table: the full amount.
  const std::int32_t amount = At(kSignedAmountTable, std::abs(v), 100);
  // The table is read by magnitude and the sign put back afterwards, so -5 gives the negative of
  // entry 5.
  out->parameters[31] = v < 0 ? -amount : amount;
  return InitResultRecord();
}

ResultRecord ConvertEiiKeyTrackingToInternal(CallContext&, const BankVoice& voice, InternalVoice* out) {
  const std::int32_t v = voice.params[40];
  // A value outside 0 to 15 leaves parameter 34 as it was before the call.
  if (v >= 0 && v <= 15) out->parameters[34] = kKeyTrackingTable[static_cast<std::size_t>(v)];
  return InitResultRecord();
}

ResultRecord ConvertEiiPercentagesToInternal(CallContext&, const BankVoice& voice, InternalVoice* out) {
  const auto v = [&](int n) { return voice.params[static_cast<std::size_t>(n)]; };
  auto& q = out->parameters;
  q[35] = 0;
  // Steps up to 15 become percentages, rounded down: 15 gives 100 and 7 gives 700 / 15 = 46. The
  // source indices do not run in the order of the internal ones, so these lines cannot become a
  // plain loop.
  q[36] = v(21) * 100 / 15;
  q[37] = v(19) * 100 / 15;
  q[38] = v(23) * 100 / 15;
  q[39] = 0;
  q[40] = v(22) * 100 / 15;
  q[41] = v(24) * 100 / 15;
  q[42] = v(20) * 100 / 15;
  q[43] = 0;
  return InitResultRecord();
}

ResultRecord TranslateEiiBankHeader(CallContext& ctx, const BankRecord& bank, LocationRecord location,
                                    std::int32_t bankNumber, InternalBank* internal) {
  internal->number = bankNumber;
  internal->status = kItemValid;
  internal->sourceName = StripCharacter(ctx, bank.name, ' ', 1);
  std::int32_t mainCount = 0, total = 0;
  for (const BankSample& s : bank.samples) {
    if (!IsMainSample(s)) continue;
    ++mainCount;
    // Each main sample adds two less than the distance from start to end: 100 to 1100 adds 998.
    total += s.end - s.start - 2;
  }
  internal->carriedHeaderWord1 = bank.sequenceDataSize;
  internal->totalSampleLength = total;
  internal->currentPreset = bank.startupPreset;
  internal->carriedHeaderWord2 = 1; // the bank record's second flag word, 1 for every Emulator II bank
  internal->carriedHeaderWord3 = 0;
  internal->currentVoice = 0;
  // Matches the length of the sample list built later, because invalid main samples are kept there
  // too.
  internal->sampleCount = mainCount;
  internal->presetCount = bank.presetCount;
  internal->voiceCount = static_cast<std::int32_t>(bank.voices.size());
  internal->reservedWord = 0;
  internal->backupFlag = bank.indexState == 0x80 ? 1 : 0;
  const SamplerType samplerType{TranslateSamplerCode(ctx, bank.samplerCode, 0)};
  std::string fileName;
  // The source name is an input here, so it has to be set before this call. The resulting name,
  // cut to kBankNameMax, is the one the WAV files are begun with.
  ResultRecord r = MakeTargetFileName(ctx, 0, 1, 0, samplerType, location, {}, &internal->sourceName, nullptr,
                                      &fileName);
  if (!r.ok()) return r;
  if (fileName.size() > kBankNameMax) fileName.resize(kBankNameMax);
  internal->name = fileName;
  return InitResultRecord();
}

ResultRecord TranslateEiiVoice(CallContext& ctx, const BankVoice& voice, const BankRecord& bank, InternalVoice* out,
                               const std::vector<BankSample>& samples, const std::vector<InternalSample>& internal) {
  // The caller must have set out->number, since it is passed to InitVoice here.
  ResultRecord r = InitVoice(ctx, out->number, out);
  if (!r.ok()) return r;
  // Holds the number of the source voice, whatever the field's name says; TranslateEiiVoiceGroup
  // searches by it. It is set before the empty voice returns, so that a group naming such a voice
  // becomes invalid instead of failing the whole bank.
  out->sourcePresetNumber = voice.number;
  out->sourceVoiceNumber = -1;
  out->name.clear();
  // A voice whose own range is shorter than the sampler's minimum still
  // plays on the Emulator II.
  if (voice.status != kStatusValid && voice.status != kStatusShort) {
    out->status = kItemEmpty;
    return InitResultRecord();
  }
  out->status = kItemValid;
  const BankSample* main = nullptr;
  std::int32_t sampleNumber = -1, mainsSeen = 0;
  // mainsSeen ends as the count of main samples ahead of the match, which is the number the sample
  // loop gives the next main one. With a main, a truncated and a main sample, a voice on the third
  // gets 1.
  for (const BankSample& s : samples) {
    if (s.number == voice.params[45]) {
      main = &s;
      break;
    }
    if (IsMainSample(s)) ++mainsSeen;
  }
  if (main == nullptr) {
    // A voice naming no sample of the bank has nothing to play.
    out->status = kItemInvalid;
  } else if (main->status != kStatusValid) {
    // sampleNumber stays -1 in this case, so the voice refers to no internal sample.
    out->status = kItemInvalid;
  } else {
    sampleNumber = mainsSeen;
    // A converted sample that carries the same source number takes precedence over the counted
    // position.
    for (const InternalSample& s : internal)
      if (s.sourceNumber == main->number) {
        sampleNumber = s.number;
        break;
      }
  }
  out->name = voice.name;
  for (int e = 0; e < 3 && r.ok(); ++e) r = ConvertEiiEnvelopeToInternal(ctx, voice, e, out);
  if (r.ok()) r = ConvertEiiLfoToInternal(ctx, voice, out);
  if (r.ok()) r = ConvertEiiFilterCutoffToInternal(ctx, voice, out);
  if (r.ok()) r = ConvertEiiSmallValuesToInternal(ctx, voice, out);
  if (r.ok()) r = ConvertEiiTuningAndLevelToInternal(ctx, voice, out);
  if (!r.ok()) return r;
  auto& q = out->parameters;
  q[28] = q[29] = q[30] = 0;
  r = ConvertEiiSignedAmountToInternal(ctx, voice, out);
  if (!r.ok()) return r;
  q[32] = q[33] = 0;
  r = ConvertEiiKeyTrackingToInternal(ctx, voice, out);
  if (r.ok()) r = ConvertEiiPercentagesToInternal(ctx, voice, out);
  if (!r.ok()) return r;
  q[44] = 0;
  for (int i = 0; i < 7; ++i) q[static_cast<std::size_t>(45 + i)] = voice.params[static_cast<std::size_t>(26 + i)];
  q[52] = voice.params[38];
  q[53] = 0;
  q[kVoiceSampleNumber] = sampleNumber;
  q[55] = q[56] = q[57] = 1;
  q[58] = 0;
  q[kVoiceOwnSampleUsed] = 0;
  // An invalid voice skips the comparison and keeps 0, so no cut is made for it.
  if (out->status == kItemValid && main != nullptr) {
    // A main sample's loop pairs are placeholders (the whole sample): they
    // tell a voice apart only when the voice plays a loop.
    BankSample compared = voice.sample;
    if (compared.sustainLoop == 0 && compared.releaseLoop == 0) {
      // Only the copy takes over the main sample's loops; the cut further down starts again from
      // the voice's own values.
      compared.loopStart = main->loopStart, compared.loopLength = main->loopLength;
      compared.loop2Start = main->loop2Start, compared.loop2Length = main->loop2Length;
    }
    int differ = 0;
    r = EiiSamplesDiffer(ctx, compared, *main, &differ);
    if (!r.ok()) return r;
    q[kVoiceOwnSampleUsed] = differ;
    if (differ == 1) {
      std::string path;
      for (const InternalSample& s : internal)
        if (s.number == sampleNumber) path = s.wavPath;
      // A range shorter than the sampler's minimum is cut like any other:
      // the voice plays it.
      BankSample cut = voice.sample;
      if (cut.status == kStatusShort) cut.status = kStatusValid;
      // The main sample's bounds and WAV path go along, because the voice's range is a part of
      // that sample and not a recording of its own.
      r = GetEiiVoiceSampleCut(ctx, bank, cut, sampleNumber, main->start, main->end, path, &out->ownSample);
      if (!r.ok()) return r;
    }
  }
  SamplerTypeInfo info;
  r = GetSamplerTypeInfo(ctx, SamplerTypeOfCode(ctx, bank.samplerCode), -1, &info);
  if (!r.ok()) return r;
  // Set after the cut, which is given ownSample to fill, so these two numbers hold for voices with
  // and without a cut.
  out->ownSample.number = info.TranslationParamA;
  out->ownSample.sourceNumber = info.TranslationParamB;
  return InitResultRecord();
}

ResultRecord TranslateEiiVoiceGroup(CallContext& ctx, const BankVoiceGroup& group, InternalVoicegroup* out,
                                    std::int32_t number, const std::vector<InternalVoice>& voices) {
  out->number = number;
  out->name.clear();
  out->voiceMode = out->crossfadeDirection = out->crossfadeType = out->priVoice = out->secVoice = -1;
  out->priSlot.fill(-1);
  out->secSlot.fill(-1);
  out->priSubmix = out->secSubmix = -1;
  const int state = group.status;
  // An empty group keeps the -1 values set above and has no name; TranslateEiiPreset then marks
  // its preset kItemInvalid.
  if (state == 3 || state == 4 || state == 103 || state == 104) {
    out->status = kItemEmpty;
    return InitResultRecord();
  }
  out->name = Format("VOICEGROUP %d", number);
  out->status = kItemValid;
  out->voiceMode = 0;
  out->crossfadeDirection = group.values[3];
  out->crossfadeType = group.values[4];
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, kSamplerEmulatorII, -1, &info);
  if (!r.ok()) return r;
  const std::int32_t steps = info.TargetPolyphony;
  const auto find = [&](std::int32_t source) -> const InternalVoice* {
    for (const InternalVoice& v : voices)
      if (v.sourcePresetNumber == source) return &v;
    return nullptr;
  };
  for (std::size_t l = 0; l < 2; ++l) {
    const std::int32_t source = group.values[5 + l];
    std::int32_t& voiceNumber = l == 0 ? out->priVoice : out->secVoice;
    auto& slot = l == 0 ? out->priSlot : out->secSlot;
    const InternalVoice* voice = source == kNone ? nullptr : find(source);
    // A voice number that nothing in the list carries ends the translation, while a voice that is
    // found but not valid only makes the group invalid, with its first four slot values left at
    // -1.
    if (source != kNone && voice == nullptr)
      return MakeResult(664, 'F',
                        Format("Inconsistency error. Voice %d not found during translation of EmuII bank.", source));
    voiceNumber = voice == nullptr ? -1 : voice->number;
    // Each voice has four values of its own: 7 to 10 for the primary one, 11 to 14 for the
    // secondary.
    const std::size_t base = 7 + 4 * l;
    if (voice == nullptr) {
      slot[0] = 0;
      slot[1] = group.values[0];
      ConvertRangeScale(ctx, 0, steps, steps, 1, 8, &slot[2], &slot[3]);
    } else if (voice->status == kItemValid) {
      slot[0] = group.values[base];
      slot[1] = group.values[base + 1];
      // The stored steps count from 0, hence the + 1, and the lower one comes second. Stored
      // values of 7 and 0 therefore give 1 to 8, the same full range that an absent voice gets
      // above.
      ConvertRangeScale(ctx, 0, steps, steps, group.values[base + 3] + 1, group.values[base + 2] + 1, &slot[2],
                        &slot[3]);
    } else {
      out->status = kItemInvalid;
    }
    slot[4] = state < 100 ? 0 : 1;
  }
  return InitResultRecord();
}

ResultRecord TranslateEiiPreset(CallContext& ctx, const BankPreset& preset, std::int32_t number, InternalPreset* out,
                                const std::vector<BankSample>&, const std::vector<InternalVoice>& voices) {
  out->number = number;
  out->sourceNumber = preset.number;
  out->name.clear();
  // Cleared before the status check, so an empty preset is returned with -1 for every parameter
  // and key and without voice groups.
  out->parameters.fill(-1);
  out->keyMap.fill(-1);
  out->voicegroups.clear();
  if (preset.status != kStatusValid) {
    out->status = kItemEmpty;
    return InitResultRecord();
  }
  out->name = StripCharacter(ctx, preset.name, ' ', 1);
  if (out->name.size() > kPresetNameMax) out->name.resize(kPresetNameMax);
  out->status = kItemValid;
  const auto w = [&](int n) { return preset.params[static_cast<std::size_t>(n)]; };
  auto& q = out->parameters;
  for (int i = 0; i < 6; ++i) q[static_cast<std::size_t>(i)] = w(i);
  // Must follow the loop, which has just copied w(2) here; that value belongs in parameter 6.
  q[2] = 0;
  q[6] = w(2);
  q[7] = ControlAssignment(w(6));
  q[8] = ControlAssignment(w(7));
  q[9] = w(8);
  q[10] = w(9);
  q[11] = w(14);
  q[12] = q[13] = q[14] = q[15] = 0;
  q[16] = w(13);
  q[17] = 0;
  q[18] = 1;
  // Rotates the three choices: 0 becomes 1, 1 becomes 2 and 2 becomes 0.
  q[19] = w(16) == 2 ? 0 : w(16) + 1;
  q[20] = 1;
  for (int i = 0; i < 6; ++i) q[static_cast<std::size_t>(21 + i)] = w(17 + i);
  // Overwrites the w(19) that the loop put here, so this line has to stay after it.
  q[23] = -1;
  q[27] = w(10);
  q[28] = q[29] = -1;
  q[30] = w(23);
  q[31] = w(24);
  q[32] = q[33] = q[34] = q[35] = 0;
  q[36] = w(28);
  q[37] = 0;
  q[38] = w(30);
  q[39] = w(31) - 1;
  q[40] = w(32);
  q[41] = 0;
  q[42] = q[43] = q[44] = -1;
  q[45] = 4;
  q[46] = 5;
  q[47] = 64;
  q[48] = 0;
  for (std::size_t i = 49; i <= 52; ++i) q[i] = -1;
  // Parameters 53 to 61 are set nowhere in this function and keep the -1 of the initial fill.
  for (std::size_t i = 62; i <= 70; ++i) q[i] = 0;
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, kSamplerEmulatorII, -1, &info);
  if (!r.ok()) return r;
  q[71] = info.TargetPolyphony;

  // A working copy, since BuildVoiceGroups gets the map by pointer and the preset is read-only.
  std::array<std::int32_t, kKeyCount> keys = preset.keyMap;
  std::vector<BankVoiceGroup> groups;
  r = BuildVoiceGroups(ctx, preset.voiceGroups, &groups, &keys, w(35), w(34), 1);
  if (!r.ok()) return r;
  std::int32_t c = 0;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    bool repeated = false;
    // Only the first group of a key area is converted, and c counts just those, so a group's
    // number equals its place in the list. Areas 4, 4 and 9 make groups 0 and 1.
    for (std::size_t j = 0; j < i && !repeated; ++j) repeated = groups[j].keyArea == groups[i].keyArea;
    if (repeated) continue;
    InternalVoicegroup g = NewInternalVoicegroup(ctx);
    r = TranslateEiiVoiceGroup(ctx, groups[i], &g, c, voices);
    if (!r.ok()) {
      // No partly filled group list is left behind when a group fails.
      out->voicegroups.clear();
      return r;
    }
    if (g.status != kItemValid) out->status = kItemInvalid;
    // The built map: keys of split parts and gaps follow their own groups.
    for (int k = 0; k < kKeyCount; ++k)
      if (keys[static_cast<std::size_t>(k)] == groups[i].keyArea) out->keyMap[static_cast<std::size_t>(k)] = c;
    out->voicegroups.push_back(std::move(g));
    ++c;
  }
  // Keys beyond the Emulator II keyboard play nothing, through a voice group
  // of their own: every key of a preset has one.
  const auto unset = std::find(out->keyMap.begin(), out->keyMap.end(), -1);
  if (unset != out->keyMap.end()) {
    BankVoiceGroup silent;
    silent.values.fill(0);
    // Status 2 is not among the states taken as empty, so this group comes out valid, and the two
    // kNone entries leave it without voices. Its key value is the first unassigned key: 61 when
    // keys 0 to 60 are all mapped.
    silent.status = 2;
    silent.values[0] = silent.values[1] = static_cast<std::int32_t>(unset - out->keyMap.begin());
    silent.values[5] = silent.values[6] = kNone;
    InternalVoicegroup g = NewInternalVoicegroup(ctx);
    r = TranslateEiiVoiceGroup(ctx, silent, &g, c, voices);
    if (!r.ok()) {
      out->voicegroups.clear();
      return r;
    }
    // Takes in every key still at -1, gaps between mapped keys included.
    for (std::int32_t& k : out->keyMap)
      if (k == -1) k = c;
    out->voicegroups.push_back(std::move(g));
  }
  return InitResultRecord();
}

ResultRecord TranslateEmuIIToInternal(CallContext& ctx, const BankRecord& bank, LocationRecord location,
                                      std::int32_t bankNumber, InternalBank* internal, WavRecordList& wavList,
                                      std::int32_t* count, const ProgressPart& progress) {
  const int progressFlag = progress.progressOn, progressLevel = progress.progressLevel;
  const int progressStep = progress.progressStep;
  if (count != nullptr) *count = 0;
  ResultRecord r = TranslateEiiBankHeader(ctx, bank, location, bankNumber, internal);
  if (!r.ok()) return r;
  internal->samples.clear();
  internal->voices.clear();
  internal->presets.clear();
  if (progressFlag != 0)
    BeginProgressStep(ctx, progressLevel, progressStep + 1, static_cast<double>(bank.samples.size()), 1000);
  BankSampleWavFiles wavs(ctx, wavList, count);
  // Needs the bank name that TranslateEiiBankHeader stored, so the header has to be translated
  // first.
  r = wavs.Begin(internal->name);
  if (!r.ok()) return r;

  std::int32_t i = 0;
  double done = 0;
  for (const BankSample& s : bank.samples) {
    // Skipped samples advance the progress too, because the step's total is the size of the whole
    // list.
    if (progressFlag != 0) AdvanceProgress(ctx, 0, progressLevel, progressStep + 1, ++done);
    if (!IsMainSample(s)) continue;
    InternalSample sample = NewInternalSample(ctx);
    // A main sample is its own frame, so its own start and end are passed as the bounds.
    r = GetEiiVoiceSampleCut(ctx, bank, s, i, s.start, s.end, wavs.Path(i), &sample);
    if (!r.ok()) return wavs.Fail(r);
    // An invalid sample gets no WAV written but still enters the list and uses up a number, which
    // keeps later numbers in line with the count made in TranslateEiiVoice.
    if (sample.status != kItemValid) {
      internal->status = kItemInvalid;
    } else {
      r = wavs.Write(bank, s, i, s.rate);
      if (!r.ok()) return wavs.Fail(r);
    }
    internal->samples.push_back(std::move(sample));
    ++i;
  }
  wavs.HandOver();

  std::int32_t v = 0;
  for (const BankVoice& voice : bank.voices) {
    InternalVoice out = NewInternalVoice(ctx);
    // Counts every voice, empty ones included, so a voice's number is also its index in the list.
    out.number = v++;
    r = TranslateEiiVoice(ctx, voice, bank, &out, bank.samples, internal->samples);
    if (!r.ok()) return wavs.Fail(r);
    if (out.status != kItemValid) internal->status = kItemInvalid;
    internal->voices.push_back(std::move(out));
  }
  std::int32_t p = 0;
  for (const BankPreset& preset : bank.presets) {
    PresetNode node = NewPresetNode(ctx);
    node.preset = NewInternalPreset(ctx);
    r = TranslateEiiPreset(ctx, preset, p++, &*node.preset, bank.samples, internal->voices);
    // Read before the move, after which node no longer holds the preset.
    const bool valid = node.preset->status == kItemValid;
    internal->presets.push_back(std::move(node));
    if (!r.ok()) return wavs.Fail(r);
    if (!valid) internal->status = kItemInvalid;
  }
  return InitResultRecord();
}

} // namespace qorv
