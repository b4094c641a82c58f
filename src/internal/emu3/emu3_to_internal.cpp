/*
 * Turns a loaded Emulator III, IIIX or ESI bank into the internal model in one pass: header, then
 * samples, then each preset's voices followed by the preset itself. The header step must run
 * first, because it sets the name the temporary files are built from and the valid status that
 * later steps only ever lower. Samples come before voices, since each valid voice finds its sample
 * by source number in the finished list. Voices are numbered through the whole bank and presets
 * refer to them by an offset. The bank's sampler code decides how several source fields are read,
 * ESI banks using them differently.
 */
#include "internal/emu3/emu3_to_internal.h"

#include <algorithm>
#include <array>

#include "base/format.h"
#include "base/progress_sink.h"
#include "catalogue/code_maps.h"
#include "catalogue/effect_types.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "internal/emu3/emu3_size_rules.h"
#include "internal/emu3/esi_output_channels.h"
#include "internal/preset_controls.h"
#include "internal/target_names.h"
#include "platform/paths.h"
#include "prefs/extension_prefs.h"
#include "prefs/working_folders.h"
#include "records/bank_record.h"
#include "samplers/emu3/emu3_ladders.h"
#include "samplers/emu3/emu3_sample_info.h"
#include "samplers/emu3/emu3_sample_wav.h"
#include "wav/wav_temporary_files.h"

namespace qorv {

namespace {

constexpr std::int8_t kCodeEmuIII = 3;
constexpr std::int8_t kCodeEsi = 9;
// An ESI bank holds no velocity curve: its presets take the one a new
// preset has ("Concaved exp. 2"), which plays the velocity as a SoundFont's
// default does.
constexpr std::int32_t kCurveOfAnEsiPreset = 6;

// A bank without a header record counts as code 3, so voices and presets then take the path that
// is not ESI.
int SamplerCodeOf(const EiiiBank& bank) { return bank.header.get() != nullptr ? bank.header.get()->samplerCode : 3; }

// The cut at the first NUL has to come before the blanks are stripped: "PAD  " followed by a NUL
// and leftover bytes becomes "PAD", while the other order would leave its two blanks. A name of
// blanks alone becomes empty.
std::string WithoutTrailingBlanks(std::string text) {
  const std::size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Codes 1 to 3 move down to 0 to 2; 0 and every code outside that range share waveform 3.
std::int32_t LfoWaveform(std::int32_t code) {
  switch (code) {
  case 1: return 0;
  case 2: return 1;
  case 3: return 2;
  default: return 3;
  }
}

} // namespace

ResultRecord TranslateEiiiHeaderToInternal(CallContext& ctx, const EiiiBank& bank, LocationRecord location,
                                           std::int32_t bankNumber, InternalBank* internal) {
  const BankRecord* head = bank.header.get();
  BankHeader empty;
  // Refers to the bank's own header or to the local default one, so `empty` must live as long as
  // `header` is read.
  const BankHeader& header = head != nullptr ? static_cast<const BankHeader&>(*head) : empty;
  internal->number = bankNumber;
  internal->status = kItemValid;
  internal->name.clear();
  internal->sourceName = WithoutTrailingBlanks(header.name);
  const SamplerType samplerType{TranslateSamplerCode(ctx, header.samplerCode, 0)};
  std::string fileName;
  ResultRecord r =
      MakeTargetFileName(ctx, 0, 1, 0, samplerType, location, {}, &header.name, nullptr, &fileName);
  if (!r.ok()) return r;
  // The cut follows the making of the name, so the limit holds for whatever length comes back. The
  // uncut name stays in sourceName.
  if (fileName.size() > kBankNameMax) fileName.resize(kBankNameMax);
  internal->name = fileName;
  internal->carriedHeaderWord1 = header.sequenceDataSize;
  // The three information values of the bank file, at 0x5C, 0x64 and 0x60.
  internal->currentPreset = header.startupPreset;
  internal->carriedHeaderWord2 = header.familyValue;
  internal->carriedHeaderWord3 = header.startupSequence;
  internal->currentVoice = 0;
  // Frames are summed per channel present, so a sample with 1000 frames on both sides adds 2000.
  // The sum is kept in 64 bits and held to 0x7FFFFFFF only when stored; a channel with a negative
  // length adds 0 instead of taking from the others.
  std::int64_t total = 0;
  for (const EiiiSample& s : bank.samples) {
    if (s.status != kEiiiSampleValid) continue;
    std::int32_t before = 0, after = 0;
    r = GetEiiiChannelGuards(ctx, bank, s, &before, &after);
    if (!r.ok()) return r;
    for (int c = 0; c < 2; ++c)
      if (s.channelPresent[static_cast<std::size_t>(c)] == 1)
        total += std::max<std::int64_t>(0, EiiiChannelFrames(s, c, before, after));
  }
  internal->totalSampleLength = static_cast<std::int32_t>(std::min<std::int64_t>(total, 0x7FFFFFFF));
  // The counts are the lengths of the source lists, unusable items included, because those get
  // internal records too.
  internal->sampleCount = static_cast<std::int32_t>(bank.samples.size());
  internal->presetCount = static_cast<std::int32_t>(bank.presets.size());
  std::int32_t voices = 0;
  for (const EiiiPreset& p : bank.presets) voices += static_cast<std::int32_t>(p.voices.size());
  internal->voiceCount = voices;
  internal->reservedWord = 0;
  internal->backupFlag = header.indexState == 0x80 ? 1 : 0;
  return InitResultRecord();
}

ResultRecord TranslateEiiiVoiceToInternal(CallContext& ctx, const EiiiBank& bank, EiiiVoice voice,
                                          std::int32_t number, std::int32_t presetNumber,
                                          const std::vector<InternalSample>& samples, InternalVoice* out) {
  ResultRecord r = InitVoice(ctx, number, out);
  if (!r.ok()) return r;
  out->sourcePresetNumber = presetNumber;
  out->sourceVoiceNumber = voice.number;
  // A voice that is not valid leaves here as a numbered, empty record. It has to exist all the
  // same: presets reach voices by an offset from their first one, and a gap would shift all that
  // follow.
  out->status = kItemEmpty;
  out->name.clear();
  if (voice.status != kEiiiValid) return InitResultRecord();
  out->status = kItemValid;
  out->name = Format("VOICE %d", voice.number);
  const bool esi = SamplerCodeOf(bank) == kCodeEsi;
  auto& q = out->parameters;
  const std::array<const std::array<std::int32_t, 5>*, 3> envelopes{&voice.vcaEnvelope, &voice.vcfEnvelope,
                                                                    &voice.auxEnvelope};
  // Each envelope fills five parameters from 5 * e on. Segments 0, 2 and 4 go through the time
  // map, segment 1 is copied and segment 3 is multiplied by 1000. For the second envelope (base
  // 5), segment 2 lands in q[7] and segment 3 in q[8].
  for (std::size_t e = 0; e < 3; ++e) {
    const auto& env = *envelopes[e];
    const std::size_t base = 5 * e;
    for (const std::size_t segment : {std::size_t{0}, std::size_t{2}, std::size_t{4}}) {
      r = MapEnvelopeTime(ctx, env[segment], &q[base + segment], 0);
      if (!r.ok()) return r;
    }
    q[base + 1] = env[1];
    q[base + 3] = env[3] * 1000;
  }
  q[15] = voice.lfoRateCode;
  q[16] = voice.lfoDelay;
  q[17] = voice.lfoVariation;
  q[18] = LfoWaveform(voice.lfoWaveform);

  std::int32_t cutoff = voice.vcfCutoff;
  if (esi) {
    q[60] = voice.filterType;
    // An ESI cutoff is turned into a ladder position and read again from the ladder of the voice's
    // own filter type. The first ladder, built with -1, serves only to find the position; q[61]
    // keeps the stored value.
    std::array<std::int32_t, 256> ladder{};
    r = BuildFilterCutoffLadder(ctx, -1, ladder);
    if (!r.ok()) return r;
    q[61] = voice.vcfCutoff;
    int code = -1;
    // Searched from the top, so where a ladder repeats a value the highest position wins. Only an
    // exact match counts: a cutoff between two steps ends in the error below, which stops the
    // translation of the whole bank.
    for (int j = 255; j >= 0 && code < 0; --j)
      if (ladder[static_cast<std::size_t>(j)] == voice.vcfCutoff) code = j;
    if (code < 0)
      return MakeResult(2548, 'F',
                        Format("Internal error. Filter cutoff frequency is invalid. Reasoncode is %d. QORV can not "
                               "continue",
                               voice.vcfCutoff));
    r = BuildFilterCutoffLadder(ctx, voice.filterType, ladder);
    if (!r.ok()) return r;
    cutoff = ladder[static_cast<std::size_t>(code)];
  }
  // Above 10040 the scale is compressed 6.4 times, without a jump at the joint: 10040 stays as it
  // is, and 16540 gives 10040 + 1015 = 11055, the fraction of 1015.625 being dropped.
  if (cutoff > 10040) cutoff = 10040 + static_cast<std::int32_t>((cutoff - 10040) / 6.4);
  q[19] = cutoff;
  q[20] = voice.vcfResonance;
  // The cast drops the fraction towards zero, the same for both signs: 100 becomes 76 and -100
  // becomes -76.
  for (std::size_t i = 0; i < 4; ++i) q[21 + i] = static_cast<std::int32_t>(voice.lfoAmount[i] / 1.3);
  q[25] = EiiiLevelToAttenuation(ctx, voice.vcaLevel);
  // Halves round away from zero on both sides, so that every stored code comes back.
  q[26] = voice.voiceTuning >= 0 ? (voice.voiceTuning + 5) / 10 : (voice.voiceTuning - 5) / 10;
  q[27] = voice.voiceDelay;
  q[28] = voice.vcaPan;
  q[29] = voice.chorus;
  q[30] = 20;
  q[31] = voice.vcfEnvelopeAmount;
  q[32] = voice.auxEnvelopeRouting;
  q[33] = voice.auxEnvelopeAmount;
  q[34] = voice.vcfKeyboardTracking;
  for (std::size_t i = 0; i < 9; ++i) {
    // Amounts 1, 4 and 8 keep their scale; the other six are divided by 1.2 and cut towards zero,
    // so 100 becomes 83.
    const bool copied = i == 1 || i == 4 || i == 8;
    q[35 + i] = copied ? voice.velocityAmount[i] : static_cast<std::int32_t>(voice.velocityAmount[i] / 1.2);
  }
  for (std::size_t i = 0; i < 8; ++i) q[44 + i] = voice.controllerEnable[i];
  q[52] = voice.keyboardSolo;
  q[53] = voice.keyboardMode;
  q[58] = 1;
  if (esi) q[62] = voice.outputLast;

  const auto sample = std::find_if(samples.begin(), samples.end(),
                                   [&](const InternalSample& s) { return s.sourceNumber == voice.sampleNumber; });
  // Every sample of the bank has an internal record: a voice without one
  // would play nothing known.
  if (sample == samples.end())
    return MakeResult(kSampleIdNotFound, Format(kSampleIdNotFoundText, voice.sampleNumber));
  // A sample that is empty or invalid makes the voice invalid, yet the voice is still filled in,
  // with its reference to the sample.
  if (sample->status != kItemValid) out->status = kItemInvalid;
  q[kVoiceSampleNumber] = sample->number;
  // The loop and channel switches belong to the voice in the source but to the sample in the
  // internal model. A voice that differs from its sample in one of them therefore carries a sample
  // record of its own.
  const bool own = voice.loopEnabled != sample->loopOn || voice.leftEnabled != sample->leftInUse ||
                   voice.rightEnabled != sample->rightInUse;
  q[kVoiceOwnSampleUsed] = own ? 1 : 0;
  if (own) {
    out->ownSample = *sample;
    // The copy's switches are only ever turned off here. Where the voice has the loop on and the
    // sample has none, the copy is still made but its loopOn stays 0; q[55] to q[57] keep the
    // voice's own settings.
    if (voice.loopEnabled == 0 && sample->loopOn == 1) out->ownSample.loopOn = 0;
    if (voice.leftEnabled == 0 && sample->leftInUse == 1) out->ownSample.leftInUse = 0;
    if (voice.rightEnabled == 0 && sample->rightInUse == 1) out->ownSample.rightInUse = 0;
  }
  q[55] = voice.loopEnabled;
  q[56] = voice.leftEnabled;
  q[57] = voice.rightEnabled;
  SamplerTypeInfo info;
  r = GetSamplerTypeInfo(ctx, SamplerTypeOfCode(ctx, SamplerCodeOf(bank)), -1, &info);
  if (!r.ok()) return r;
  // Set last, since the copy of the sample above would overwrite both numbers, and set whether or
  // not a copy was made.
  out->ownSample.number = info.TranslationParamA;
  out->ownSample.sourceNumber = info.TranslationParamB;
  return InitResultRecord();
}

ResultRecord TranslateEiiiPresetToInternal(CallContext& ctx, const EiiiBank& bank, std::int32_t channelCount,
                                           const EiiiPreset& preset, std::int32_t position, std::int32_t firstVoice,
                                           InternalPreset* out) {
  // The internal number is the place in the bank's list, not the stored number. Links between
  // presets below rely on this.
  out->number = position;
  out->sourceNumber = preset.number;
  out->status = kItemEmpty;
  out->name.clear();
  // Starts with no key assigned, which is how a preset that is not valid is left: it keeps its
  // name and numbers but plays nothing.
  out->keyMap.fill(-1);
  out->voicegroups.clear();
  out->name = WithoutTrailingBlanks(preset.name);
  if (out->name.size() > kPresetNameMax) out->name.resize(kPresetNameMax);
  if (preset.status != kEiiiValid) return InitResultRecord();
  out->status = kItemValid;
  const int code = SamplerCodeOf(bank);
  const bool esi = code == kCodeEsi;
  auto& q = out->parameters;
  for (std::size_t i = 0; i < 6; ++i) q[i] = preset.realtimeTarget[i];
  q[6] = 0;
  q[7] = preset.footswitchFunction[0];
  q[8] = preset.footswitchFunction[1];
  // Only banks that are not ESI fill q[9] to q[44] from these fields. For an ESI bank many of the
  // same fields are packed into q[58] to q[70] further down, so a change to one branch does not
  // carry over to the other.
  if (!esi) {
    q[9] = preset.midiBasicChannel;
    q[10] = preset.sendPresetChange;
    q[11] = preset.receivePresetChange;
    q[12] = preset.sendClockOnly;
    q[13] = preset.receiveClockOnly;
    q[14] = preset.sendSeqOnOff;
    q[15] = preset.receiveSeqOnOff;
    q[16] = 1;
    q[17] = preset.overflow;
    q[18] = 1;
    q[19] = preset.midiMode + 1;
    q[20] = 1;
    for (std::size_t i = 0; i < 6; ++i) q[21 + i] = preset.controllerNumber[i];
    q[27] = -1;
    q[28] = preset.footswitchController[0];
    q[29] = preset.footswitchController[1];
    // The order is the layout: entry i goes to q[30 + i], so the 15 values fill q[30] to q[44] and
    // none can be moved or inserted alone.
    const std::array<std::int32_t, 15> arp{preset.arpTempo,       preset.arpOn,         preset.arpCruise,
                                           preset.arpGlissando,   preset.arpEchoCount,  preset.arpEchoAmount,
                                           preset.arpResolution,  preset.arpLatch,      preset.arpMode,
                                           preset.arpInterval,    preset.arpExtensions, preset.arpVelocity,
                                           preset.arpHarmony[0],  preset.arpHarmony[1], preset.arpClock};
    for (std::size_t i = 0; i < arp.size(); ++i) q[30 + i] = arp[i];
  }
  q[45] = preset.pitchWheelRange;
  q[46] = esi ? kCurveOfAnEsiPreset : preset.velocityCurve;
  q[47] = preset.veloSwitchLevel;
  // A link is stored as the place of the linked preset, which is its internal number: with presets
  // 3, 7 and 12 in the list, a link to 12 gives q[49] = 2. A link to a number the bank lacks stays
  // off, with q[48] at 0.
  q[48] = 0;
  if (preset.linkedPreset != -1)
    for (std::size_t i = 0; i < bank.presets.size(); ++i)
      if (bank.presets[i].number == preset.linkedPreset) {
        q[48] = 1;
        q[49] = static_cast<std::int32_t>(i);
        break;
      }
  q[53] = preset.portamento[0];
  q[54] = preset.attackTrajectory[0];
  q[55] = preset.portamento[1];
  q[56] = preset.attackTrajectory[1];
  if (esi) {
    q[58] = preset.controllerNumber[4];
    q[59] = preset.controllerNumber[5];
    q[60] = preset.secondaryVelocityLow;
    q[61] = preset.footswitchController[0];
    // Two values share one parameter, the first in the low byte: 3 and 5 give 3 + 5 * 256 = 1283.
    // The masks keep a negative value within its byte, so -1 and 2 give 767 and not -1.
    auto pair = [](std::int32_t a, std::int32_t b) { return (a & 0xFF) | ((b & 0xFF) << 8); };
    q[62] = pair(preset.midiBasicChannel, preset.overflow);
    // Holds the flags of the two values just packed into q[62], in the same byte order.
    q[63] = pair(GetEffectTypeFlags(ctx, 0, preset.midiBasicChannel), GetEffectTypeFlags(ctx, 1, preset.overflow));
    q[64] = pair(preset.sendPresetChange, preset.fxBFeedback);
    q[65] = pair(preset.receivePresetChange, preset.midiMode);
    q[66] = pair(preset.sendClockOnly, preset.fxBDelayTime);
    const std::array<std::int32_t, 4> sendsA{preset.receiveClockOnly, preset.sendSeqOnOff, preset.receiveSeqOnOff,
                                             preset.localControl};
    for (std::size_t i = 0; i < 4; ++i) q[67 + i] = pair(sendsA[i], preset.controllerNumber[i]);
  }
  for (std::size_t k = 0; k < kPresetKeyCount; ++k) out->keyMap[k] = preset.keyMap[k];
  q[71] = channelCount;

  // Follows the numbers of all voicegroups, unusable ones too, so that a voicegroup added at the
  // end gets a number none of them has. With no voicegroup at all that number is 0.
  std::int32_t highest = -1;
  for (const EiiiVoicegroup& g : preset.voicegroups) {
    highest = std::max(highest, g.number);
    InternalVoicegroup v = NewInternalVoicegroup(ctx);
    v.number = g.number;
    v.name = Format("VOICEGROUP %d", g.number);
    // Everything starts at -1, so a voicegroup or slot that is skipped below shows no voice and no
    // settings.
    v.voiceMode = v.crossfadeDirection = v.crossfadeType = v.priVoice = v.secVoice = -1;
    v.priSlot.fill(-1);
    v.secSlot.fill(-1);
    v.priSubmix = v.secSubmix = -1;
    // An unusable voicegroup makes the whole preset invalid, but is still listed, so that key map
    // entries with its number find a record.
    if (g.status != kEiiiValid) {
      v.status = kItemEmpty;
      out->status = kItemInvalid;
      out->voicegroups.push_back(v);
      continue;
    }
    v.status = kItemValid;
    v.voiceMode = 0;
    v.crossfadeDirection = g.secondaryDirection;
    v.crossfadeType = g.crossfadeType;
    for (int slot = 0; slot < 2; ++slot) {
      // Source voice numbers count within the preset, internal ones through the bank: with
      // firstVoice 12, voice 3 becomes 15. This needs the preset's voices to be numbered from 0 in
      // list order, since the caller numbers them by place.
      const std::int32_t eiii = slot == 0 ? g.primaryVoice : g.secondaryVoice;
      (slot == 0 ? v.priVoice : v.secVoice) = eiii == -1 ? -1 : firstVoice + eiii;
      if (eiii == -1) continue;
      const auto voice = std::find_if(preset.voices.begin(), preset.voices.end(),
                                      [&](const EiiiVoice& e) { return e.number == eiii; });
      // A reference to a voice the preset does not have is graver than a failed voice: it empties
      // the voicegroup and makes the preset invalid. The other slot is still worked out.
      if (voice == preset.voices.end()) {
        v.status = kItemEmpty;
        out->status = kItemInvalid;
        continue;
      }
      // A voice that failed its checks is left out of its layer, and named
      // as invalid; the preset plays on with its other voices.
      if (voice->status != kEiiiValid) {
        (slot == 0 ? v.priVoice : v.secVoice) = -1;
        continue;
      }
      std::int32_t first = voice->outputFirst, last = voice->outputLast;
      // Other models store the first and last output as such. On an ESI the pair is derived from
      // the voice's output code, which depends on the channel count and the preset's other voices.
      if (code == kCodeEsi) {
        EsiOutputChannels channels{.code = voice->outputFirst, .first = first, .last = last};
        ResultRecord r = DeriveOutputChannels(ctx, 0, &preset.voices, nullptr, channelCount, channels);
        if (!r.ok()) return r;
        first = channels.first;
        last = channels.last;
      }
      auto& words = slot == 0 ? v.priSlot : v.secSlot;
      words[0] = voice->keyboardNontranspose;
      words[1] = voice->originalKey;
      ConvertRangeScale(ctx, 0, 0, 0, first, last, &words[2], &words[3]);
      words[4] = voice->arpeggiator;
      (slot == 0 ? v.priSubmix : v.secSubmix) = voice->submix;
    }
    // A voicegroup that named voices and lost them all becomes empty, without changing the
    // preset's status. One that named none from the start stays valid and silent.
    if (v.status == kItemValid && v.priVoice == -1 && v.secVoice == -1 &&
        (g.primaryVoice != -1 || g.secondaryVoice != -1))
      v.status = kItemEmpty;
    out->voicegroups.push_back(v);
  }
  // Keys marked as having no voicegroup are pointed at one added voicegroup without voices. With
  // voicegroups 0 to 4 it gets number 5, and each marked key then holds 5. It is added only when
  // such a key exists.
  if (std::find(out->keyMap.begin(), out->keyMap.end(), kEiiiNoVoicegroup) != out->keyMap.end()) {
    InternalVoicegroup extra = NewInternalVoicegroup(ctx);
    extra.number = highest + 1;
    extra.name = Format("VOICEGROUP %d", extra.number);
    extra.status = kItemValid;
    extra.voiceMode = extra.crossfadeDirection = extra.crossfadeType = 0;
    extra.priVoice = extra.secVoice = -1;
    extra.priSlot.fill(0);
    extra.secSlot.fill(0);
    extra.priSubmix = extra.secSubmix = 0;
    for (std::int32_t& key : out->keyMap)
      if (key == kEiiiNoVoicegroup) key = extra.number;
    out->voicegroups.push_back(extra);
  }
  return InitResultRecord();
}

ResultRecord TranslateEmuIIIToInternal(CallContext& ctx, const EiiiBank& bank, LocationRecord location,
                                       std::int32_t bankNumber, InternalBank* internal, WavRecordList& wavList,
                                       std::int32_t* count, const ProgressPart& progress) {
  const int progressAmount = progress.progressShare, progressFlag = progress.progressOn;
  const int progressLevel = progress.progressLevel, progressStep = progress.progressStep;
  if (count != nullptr) *count = 0;
  const double total = static_cast<double>(bank.samples.size());
  const int step = progressStep + 1;
  if (progressFlag != 0) BeginProgressStep(ctx, progressLevel, step, total, progressAmount);
  std::string extension;
  ResultRecord r = GetFileExtensions(ctx, kWavImageType, 0, -1, extension);
  if (!r.ok()) return r;
  const int code = SamplerCodeOf(bank);
  SamplerTypeInfo info;
  r = GetSamplerTypeInfo(ctx, SamplerTypeOfCode(ctx, code), -1, &info);
  if (!r.ok()) return r;
  // The channel count starts from the sampler type's record and may be raised to 32 once the
  // samples are done.
  std::int32_t channels = info.SourcePolyphony;
  r = TranslateEiiiHeaderToInternal(ctx, bank, location, bankNumber, internal);
  if (!r.ok()) return r;
  internal->samples.clear();
  internal->voices.clear();
  internal->presets.clear();
  // Grown one by one, a list of large records is copied again at every step.
  internal->samples.reserve(bank.samples.size());
  internal->presets.reserve(bank.presets.size());
  std::size_t voiceTotal = 0;
  for (const EiiiPreset& p : bank.presets) voiceTotal += p.voices.size();
  internal->voices.reserve(voiceTotal);

  const std::string folder = GetTypeFolder(ctx, kImageTypeTemporary);
  const std::string base = MakeSafeFileNameTrimmed(ctx, 0, internal->name);
  // The caller's list is kept for the failure path, while new records gather in `written`. Voices
  // and presets are translated after wavList has been replaced, so a late failure still needs the
  // old list.
  const WavRecordList given = wavList;
  WavRecordList written;
  // The files are made one after another in the temporary folder.
  const plat::NewFilesTogether together;
  // One opening of the bank's medium serves every sample.
  BankReadingContext reading = NewBankReadingContext(ctx);
  bool readingTried = false;
  // Every failure from here on has to leave through this, or the temporary files and the reading
  // context would be left behind.
  auto failed = [&](const ResultRecord& failure) {
    FreeBankReadingContext(ctx, &reading);
    DropTemporaryFiles(ctx, written);
    wavList = given;
    if (count != nullptr) *count = 0;
    return failure;
  };
  // The bank's own list decides which samples there are.
  for (std::size_t i = 0; i < bank.samples.size(); ++i) {
    const EiiiSample& source = bank.samples[i];
    const auto index = static_cast<std::int32_t>(i);
    // The place in the list makes each file name distinct even where samples share a name: base
    // STRINGS, place 4 and extension wav give STRINGS_4.wav.
    const std::string name = Format("%s_%d.%s", base.c_str(), index, extension.c_str());
    const std::string path = Format("%s%s", folder.c_str(), name.c_str());
    InternalSample sample = NewInternalSample(ctx);
    r = TranslateEiiiSampleToInternal(ctx, bank, source, index, path, &sample);
    if (!r.ok()) return failed(r);
    if (sample.status != kItemValid) internal->status = kItemInvalid;
    // An invalid sample still gets its file; only an empty one has none. Either lowers the status
    // of the whole bank.
    if (sample.status != kItemEmpty) {
      WavFileRecord record = NewWavRecord(ctx);
      record.id = index;
      record.name = name;
      record.path = path;
      record.status = kWavValid;
      record.bitsPerSample = 16;
      record.sampleRate = sample.sampleRate;
      // Opened at the first sample that needs data, so a bank of empty samples never opens its
      // medium. The flag is set before the attempt and the result is ignored, so a failed opening
      // is not repeated for each sample.
      if (!readingTried) {
        readingTried = true;
        (void)OpenEiiiSampleReading(ctx, bank, &reading);
      }
      r = WriteEmuIIISampleToWav(ctx, bank, source, 0, record, nullptr, nullptr, {}, &reading);
      if (!r.ok()) {
        internal->samples.push_back(std::move(sample));
        return failed(r);
      }
      written.push_back(record);
    }
    internal->samples.push_back(std::move(sample));
    if (progressFlag != 0) AdvanceProgress(ctx, 0, progressLevel, step, static_cast<double>(i + 1));
  }
  FreeBankReadingContext(ctx, &reading);
  if (!written.empty()) wavList = written;
  if (count != nullptr) *count = static_cast<std::int32_t>(written.size());

  // On code 3 one usable voice with an output above 16 raises the count to 32 for all presets.
  // This must be settled before the first preset is translated, as each one stores the count in
  // q[71].
  if (code == kCodeEmuIII)
    for (const EiiiPreset& p : bank.presets) {
      if (p.status != kEiiiValid) continue;
      for (const EiiiVoice& v : p.voices)
        if (v.status == kEiiiValid && (v.outputFirst > 16 || v.outputLast > 16)) channels = 32;
    }

  // `v` runs on across presets: if the first has 3 voices, the second starts at firstVoice 3. It
  // advances for unusable voices as well, which keeps it equal to the voice's place in
  // internal->voices.
  std::int32_t v = 0, position = 0;
  for (const EiiiPreset& preset : bank.presets) {
    const std::int32_t firstVoice = v;
    for (const EiiiVoice& voice : preset.voices) {
      InternalVoice out = NewInternalVoice(ctx);
      r = TranslateEiiiVoiceToInternal(ctx, bank, voice, v, preset.number, internal->samples, &out);
      if (!r.ok()) return failed(r);
      if (out.status != kItemValid) internal->status = kItemInvalid;
      internal->voices.push_back(std::move(out));
      ++v;
    }
    PresetNode node = NewPresetNode(ctx);
    node.preset = NewInternalPreset(ctx);
    // Runs after the preset's voices and takes the `firstVoice` noted before them, since `v`
    // already points past them.
    r = TranslateEiiiPresetToInternal(ctx, bank, channels, preset, position, firstVoice, &*node.preset);
    if (!r.ok()) return failed(r);
    if (node.preset->status != kItemValid) internal->status = kItemInvalid;
    internal->presets.push_back(std::move(node));
    ++position;
  }
  return InitResultRecord();
}

} // namespace qorv
