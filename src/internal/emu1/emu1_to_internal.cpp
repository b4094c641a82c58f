/*
 * Turns a parsed bank of up to two sounds into an internal bank with one preset, writing the
 * samples to temporary WAV files on the way. GenerateEmulatorIBank runs the steps in a fixed
 * order: header, samples, voices, preset. Voices look up their sample by source number in the
 * finished sample list, and key areas look up their voice in the finished voice list, so no step
 * can move forward. An item that is not valid passes its state up to the voicegroup, preset and
 * bank without stopping the conversion, while a missing reference ends it with an error.
 */
#include "internal/emu1/emu1_to_internal.h"

#include <algorithm>

#include "base/format.h"
#include "base/progress_sink.h"
#include "catalogue/code_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "internal/bank_fields.h"
#include "internal/emu1/emu1_assembly.h"
#include "internal/emu1/emu1_voice_words.h"
#include "internal/item_lookup.h"
#include "internal/target_names.h"
#include "platform/paths.h"
#include "prefs/extension_prefs.h"
#include "prefs/working_folders.h"
#include "samplers/emu1/emu1_layout.h"
#include "samplers/emu1/emu1_samples.h"
#include "samplers/emu1/emu1_tuning.h"
#include "settings/preferences.h"
#include "wav/wav_temporary_files.h"

namespace qorv {

namespace {

// A bank without locations gives image type 0 instead of reading the front of an empty list.
ImageType SourceImageType(const BankRecord& bank) { return bank.locations.empty() ? ImageType{0} : bank.locations.front().imageType; }

ResultRecord VoiceNotFound(std::int32_t voice, std::int32_t sound, std::int32_t area) {
  return MakeResult(1209, 'F',
                    Format("Voice %d in preset %d not found. Conversion of key area %d not possible.", voice, sound, area));
}

} // namespace

ResultRecord InitInternalBankFromEmuI(CallContext& ctx, const BankRecord& bank, LocationRecord source,
                                      std::int32_t bankNumber, InternalBank* internal) {
  ResultRecord r = InitBankHeader(ctx, bankNumber, internal);
  if (!r.ok()) return r;
  internal->sampleCount = bank.sampleCount;
  internal->totalSampleLength = bank.totalSampleBytes;
  // Both sounds share one preset, so two sounds still count as 1. A bank without sounds gives 0,
  // and GenerateEmulatorIBank then builds no preset.
  internal->presetCount = std::min<std::int32_t>(static_cast<std::int32_t>(bank.presets.size()), 1);
  std::int32_t voices = 0;
  // Sounds that are not valid are left out here, as they are when the voices are made.
  for (const BankPreset& sound : bank.presets)
    if (sound.status == kStatusValid) voices += sound.params[kEmuISoundVoiceCount];
  internal->voiceCount = voices;
  internal->backupFlag = bank.indexState == 0x80 ? 1 : 0;
  internal->sourceName = StripCharacter(ctx, bank.name, ' ', 1);
  std::string fileName;
  r = MakeTargetFileName(ctx, 0, 1, 0, SamplerTypeOfCode(ctx, bank.samplerCode), source, {},
                         &bank.name, nullptr, &fileName);
  if (!r.ok()) return r;
  internal->name = fileName;
  return r;
}

ResultRecord MakeInternalVoiceFromEmuI(CallContext& ctx, const BankRecord& bank, const BankVoice& e,
                                       std::int32_t index, int swapFlag, InternalVoice* out, const BankPreset& sound,
                                       const std::vector<InternalSample>& samples) {
  InternalVoice& v = *out;
  ResultRecord r = InitVoice(ctx, index, &v);
  if (!r.ok()) return r;
  v.sourcePresetNumber = sound.number;
  v.sourceVoiceNumber = e.number;
  v.name.clear();
  // An empty voice keeps its place in the list, so a key area that names it still finds it and
  // does not fail. It returns before the sample lookup because its sample number need not exist.
  if (e.status != kStatusValid) {
    v.status = kItemEmpty;
    return r;
  }
  const std::int32_t sampleNumber = e.params[kEmuIVoiceSample];
  // The bank's sample number is matched with sourceNumber, not with the internal number, which is
  // the sample's position in the list. The two may differ, so the voice later stores
  // sample->number.
  auto sample = std::find_if(samples.begin(), samples.end(),
                             [&](const InternalSample& s) { return s.sourceNumber == sampleNumber; });
  if (sample == samples.end())
    return MakeResult(1208, 'F', Format("Sample %d not found - impossible to convert voice %d", sampleNumber, e.number));
  // A sample that is empty or invalid makes the voice invalid, but its remaining parameters are
  // still filled in. Only a sample that is absent from the list is an error.
  if (sample->status != kItemValid) v.status = kItemInvalid;
  // Voices of sounds 0 and 1 get the sound's name in front, since both sounds end up in one preset
  // and their voice names could otherwise not be told apart. A half bank holds a single sound and
  // needs no prefix.
  if (SourceImageType(bank) == kImageTypeEmuIHalfBank || (sound.number != 0 && sound.number != 1)) {
    v.name = e.name;
  } else {
    std::string soundName;
    FormatEmuISoundName(ctx, sound.number, 1, swapFlag, &soundName);
    v.name = Format("%s %s", soundName.c_str(), e.name.c_str());
  }
  auto& p = v.parameters;
  // Carried for an Emulator I target, whatever the preference says.
  v.naturalRelease = sound.params[kEmuISoundNaturalRelease] == 1 ? 1 : 0;
  // Natural release lets the sample ring to its end, so the release time is the sample's whole
  // length in milliseconds: 13889 frames at 27778 Hz give 500. The check on the rate prevents a
  // division by zero.
  if (Prefs().NaturalReleaseConversion == 1 && sound.params[kEmuISoundNaturalRelease] == 1 &&
      sample->status == kItemValid && sample->sampleRate > 0)
    p[kVoiceAmpRelease] = static_cast<std::int32_t>(sample->length * 1000.0 / sample->sampleRate);
  EmuIFilterToCutoff(ctx, e.params[kEmuIVoiceCutoff], &p[kVoiceFilterCutoff]);
  p[kVoiceResonance] = 0;
  p[kVoiceLfoPeriod] = 280;
  int remainder = 0, shift = 0;
  // The tuning is split into whole semitones and leftover cents. Only the cents stay in the voice;
  // MakeVoicegroupFromEmuIKeyArea splits the same tuning again and adds the semitones to the
  // original key. The two places must change together, or the pitch is shifted twice or not at
  // all.
  r = SplitCentsToSemitones(ctx, e.params[kEmuIVoiceTuning], &remainder, &shift);
  if (!r.ok()) return r;
  // A sound that does not transpose plays one pitch an area: no key can take
  // the semitones, so the voice keeps its whole tuning.
  p[kVoiceTuning] = sound.params[kEmuISoundMode] == 2 ? e.params[kEmuIVoiceTuning] : remainder;
  p[kVoiceKeyboardSolo] = sound.params[kEmuISoundMode] == 1 ? 1 : 0;
  VoiceSample(v) = sample->number;
  p[kVoiceLoopEnable] = p[kVoiceLeftEnable] = p[kVoiceRightEnable] = 1;
  SamplerTypeInfo info;
  r = GetSamplerTypeInfo(ctx, SamplerTypeOfCode(ctx, bank.samplerCode), 0, &info);
  if (!r.ok()) return r;
  v.ownSample.number = info.VoiceEffectA;
  v.ownSample.sourceNumber = info.VoiceEffectB;
  return r;
}

ResultRecord MakeVoicegroupFromEmuIKeyArea(CallContext& ctx, const BankPreset* sound, const BankVoiceGroup* area,
                                           std::int32_t number, int keyOffset, const std::vector<InternalVoice>& voices,
                                           InternalVoicegroup* out) {
  InternalVoicegroup& g = *out;
  ResultRecord r = InitVoicegroup(ctx, number, &g);
  if (!r.ok()) return r;
  g.status = kItemValid;
  // The preset uses this form for its first and last voicegroup, to which the keys outside the
  // sounds point.
  if (sound == nullptr || area == nullptr) return r;
  if (area->status != kStatusValid) {
    g.status = kItemEmpty;
    return r;
  }
  const std::int32_t voiceNumber = area->values[kEmuIAreaVoice];
  // An area without a voice stays valid and silent, unlike an area that is itself not valid, which
  // becomes empty above and makes the preset invalid.
  if (voiceNumber == kEmuINone) return r;
  // The sound's number is part of the match because voices of both sounds lie in one list and may
  // carry the same voice number.
  auto voice = std::find_if(voices.begin(), voices.end(), [&](const InternalVoice& v) {
    return v.sourcePresetNumber == sound->number && v.sourceVoiceNumber == voiceNumber;
  });
  if (voice == voices.end()) return VoiceNotFound(voiceNumber, sound->number, area->number);
  g.priVoice = voice->number;
  if (voice->status != kItemValid) g.status = kItemInvalid;
  g.priSlot[kSlotNonTranspose] = sound->params[kEmuISoundMode] == 2 ? 1 : 0;
  // The area's own original key is only a starting value. It stays when the voice is empty;
  // otherwise the area's lowest key or the voice's original key replaces it below.
  g.priSlot[kSlotOriginalKey] = area->values[kEmuIAreaOriginalKey] + keyOffset;
  if (voice->status == kItemEmpty) return r;
  const BankVoice* e = FindVoiceByNumber(sound->voices, voice->sourceVoiceNumber);
  if (e == nullptr) return VoiceNotFound(voice->sourceVoiceNumber, sound->number, area->number);
  if (e->status == kStatusValid) {
    int remainder = 0, shift = 0;
    r = SplitCentsToSemitones(ctx, e->params[kEmuIVoiceTuning], &remainder, &shift);
    if (!r.ok()) return r;
    // A sound of the non-transpose mode plays on every key of an area what
    // its original key plays, the voice's whole tuning (the voice holds it).
    // A slot that does not transpose is read by some targets as playing its
    // sample's own pitch, by others as playing what its run's first key
    // plays: the area's lowest key is both.
    if (g.priSlot[kSlotNonTranspose] == 1) {
      g.priSlot[kSlotOriginalKey] = area->values[kEmuIAreaLowKey] + keyOffset;
      return r;
    }
    // The key offset moves the upper sound's keys to their place on the full keyboard, and shift
    // adds the semitones taken out of the voice's tuning. With an offset of 24 and a shift of 2,
    // original key 20 becomes 46.
    g.priSlot[kSlotOriginalKey] = e->params[kEmuIVoiceOriginalKey] + keyOffset + shift;
  }
  return r;
}

ResultRecord MakeInternalPresetFromEmuI(CallContext& ctx, const BankRecord& bank, const std::string* name,
                                        InternalPreset* preset, const std::vector<InternalVoice>& voices) {
  InternalPreset& p = *preset;
  ResultRecord r = InitPreset(ctx, 1, 0, &p);
  if (!r.ok()) return r;
  p.number = 0;
  p.name.clear();
  const bool lowerValid = !bank.presets.empty() && bank.presets.front().status == kStatusValid;
  // Starting at begin() + 1 on an empty list would step past its end, hence the choice of 0 there.
  const bool upperValid = std::any_of(bank.presets.begin() + (bank.presets.empty() ? 0 : 1), bank.presets.end(),
                                      [](const BankPreset& s) { return s.status == kStatusValid; });
  const bool soundFile = SourceImageType(bank) == kImageTypeEmuIHalfBank;
  // The source number tells which sounds the preset came from: 0 the lower, 1 the upper, 2 both. A
  // half bank gives 0 whatever its position. The 2 also comes out when neither sound is valid, but
  // then the preset is marked empty just below.
  p.sourceNumber = soundFile ? 0 : lowerValid == upperValid ? 2 : upperValid ? 1 : 0;
  if (!lowerValid && !upperValid) {
    p.status = kItemEmpty;
    return r;
  }
  p.status = kItemValid;
  const std::string source = name != nullptr ? *name : bank.locations.empty() ? std::string() : bank.locations.front().name;
  int extensionLength = 0;
  p.name = StripCharacter(ctx, FitTextToWidth(ctx, CopyNameWithoutExtension(ctx, source, &extensionLength), 16, 0, 0),
                          ' ', 0);
  p.parameters[46] = 0;
  p.parameters[71] = 128;
  // Entry 0 points to the silent voicegroup added next, so keys below the lower sound play
  // nothing. The same holds for the lower sound's keys when only the upper sound is valid.
  p.keyMap.fill(0);
  p.voicegroups.clear();
  p.voicegroups.push_back(NewInternalVoicegroup(ctx));
  r = MakeVoicegroupFromEmuIKeyArea(ctx, nullptr, nullptr, 0, 0, voices, &p.voicegroups.back());
  if (!r.ok()) return r;
  // Areas are numbered anew in each sound, so base moves the second sound's numbers behind those
  // of the first. If the lower sound has three areas, entry 1 of the upper key map becomes 4, and
  // area 1 becomes voicegroup 4. Key map and voicegroups must use the same base.
  std::int32_t base = 0;
  int highKey = 38;
  for (std::size_t i = 0; i < bank.presets.size(); ++i) {
    const BankPreset& sound = bank.presets[i];
    if (sound.status != kStatusValid) continue;
    const int offset = i == 0 ? 0 : kEmuIUpperShift;
    for (int j = kEmuILowestKey; j <= 38; ++j)
      p.keyMap[static_cast<std::size_t>(j + offset)] = sound.keyMap[static_cast<std::size_t>(j)] + base;
    // The sound's key map is copied up to key 38, which lands on 62 for the upper sound. The
    // keyboard's top key 63 has no entry of its own and repeats the one below.
    if (i != 0) p.keyMap[63] = p.keyMap[62];
    highKey = i == 0 ? 38 : 63;
    for (const BankVoiceGroup& area : sound.voiceGroups) {
      p.voicegroups.push_back(NewInternalVoicegroup(ctx));
      r = MakeVoicegroupFromEmuIKeyArea(ctx, &sound, &area, area.number + base, offset, voices, &p.voicegroups.back());
      if (!r.ok()) return r;
      if (p.voicegroups.back().status != kItemValid) p.status = kItemInvalid;
    }
    base += sound.params[kEmuISoundAreaCount];
  }
  // Keys above the last sound point to a closing silent voicegroup numbered after all areas. With
  // only the lower sound valid this begins at key 39, otherwise at 64.
  for (int k = highKey + 1; k < kPresetKeyCount; ++k) p.keyMap[static_cast<std::size_t>(k)] = base + 1;
  p.voicegroups.push_back(NewInternalVoicegroup(ctx));
  return MakeVoicegroupFromEmuIKeyArea(ctx, nullptr, nullptr, base + 1, 0, voices, &p.voicegroups.back());
}

ResultRecord GenerateEmulatorIBank(CallContext& ctx, const BankRecord& bank, LocationRecord source,
                                   std::int32_t bankNumber, int swapFlag, InternalBank* internal,
                                   WavRecordList& wavs, std::int32_t* count, const ProgressPart& progress) {
  const int progressShare = progress.progressShare, progressFlag = progress.progressOn;
  const int progressLevel = progress.progressLevel, progressStep = progress.progressStep;
  if (count != nullptr) *count = 0;
  ResultRecord r = InitInternalBankFromEmuI(ctx, bank, source, bankNumber, internal);
  if (!r.ok()) return r;
  internal->samples.clear();
  internal->voices.clear();
  internal->presets.clear();
  std::int32_t convertible = 0;
  for (const BankSample& s : bank.samples) convertible += s.status == kStatusValid ? 1 : 0;
  if (progressFlag != 0)
    BeginProgressStep(ctx, progressLevel, progressStep + 1, static_cast<double>(convertible), progressShare);
  std::string extension;
  r = GetFileExtensions(ctx, kWavImageType, 0, -1, extension);
  if (!r.ok()) return r;
  const std::string folder = GetTypeFolder(ctx, kImageTypeTemporary);
  const std::string base = MakeSafeFileNameTrimmed(ctx, 0, internal->name);

  // The caller's list is kept because wavs is replaced before the voices and the preset are made,
  // and a failure there must still hand back the list as it was given.
  const WavRecordList given = wavs;
  WavRecordList written;
  // The files are made one after another in the temporary folder.
  const plat::NewFilesTogether together;
  // Each failure from here on must leave through this function, or the temporary files already
  // written would stay behind.
  auto failed = [&](const ResultRecord& failure) {
    DropTemporaryFiles(ctx, written);
    wavs = given;
    if (count != nullptr) *count = 0;
    return failure;
  };
  // Counts all samples, the empty ones too, so that a sample's number, its WAV record's id and the
  // number in its file name agree. After an empty second sample the third file still ends in _2.
  std::int32_t i = 0;
  for (const BankSample& e : bank.samples) {
    const std::string name = Format("%s_%d.%s", base.c_str(), i, extension.c_str());
    const std::string path = Format("%s%s", folder.c_str(), name.c_str());
    internal->samples.push_back(NewInternalSample(ctx));
    SampleInfo& current = internal->samples.back();
    r = MakeInternalSampleFromEmuI(ctx, bank, e, i, path, &current);
    if (!r.ok()) return failed(r);
    if (current.status != kItemValid) internal->status = kItemInvalid;
    // An invalid sample still gets its file; only an empty one has nothing to write.
    if (current.status != kItemEmpty) {
      WavFileRecord record = NewWavRecord(ctx);
      record.id = i;
      record.name = name;
      record.path = path;
      r = ExtractEmuISampleToWav(ctx, bank, e.number, 0, record, nullptr, nullptr);
      // The file that failed is not yet in the written list, so the general cleanup would miss it
      // and it is deleted here.
      if (!r.ok()) {
        (void)DeleteTemporaryFile(ctx, path);
        return failed(r);
      }
      written.push_back(record);
      if (progressFlag != 0)
        AdvanceProgress(ctx, 0, progressLevel, progressStep + 1, static_cast<double>(written.size()));
    }
    ++i;
  }
  if (!written.empty()) wavs = written;
  const std::int32_t wavCount = static_cast<std::int32_t>(written.size());

  // Runs on across both sounds, which gives each voice a number unique in the internal bank.
  std::int32_t index = 0;
  for (const BankPreset& sound : bank.presets) {
    if (sound.status != kStatusValid) continue;
    for (const BankVoice& e : sound.voices) {
      internal->voices.push_back(NewInternalVoice(ctx));
      r = MakeInternalVoiceFromEmuI(ctx, bank, e, index++, swapFlag, &internal->voices.back(), sound,
                                    internal->samples);
      if (!r.ok()) return failed(r);
      if (internal->voices.back().status != kItemValid) internal->status = kItemInvalid;
    }
  }
  if (internal->presetCount > 0) {
    PresetNode node = NewPresetNode(ctx);
    node.preset = NewInternalPreset(ctx);
    r = MakeInternalPresetFromEmuI(ctx, bank, &internal->name, &*node.preset, internal->voices);
    // The status is read before the node is moved into the bank, since the moved node no longer
    // holds a usable preset.
    const bool valid = node.preset->status == kItemValid;
    internal->presets.push_back(std::move(node));
    if (!r.ok()) return failed(r);
    if (!valid) internal->status = kItemInvalid;
  }
  if (count != nullptr) *count = wavCount;
  return InitResultRecord();
}

} // namespace qorv
