/*
 * Builds an internal bank from an SP-12 bank: samples with their temporary WAV files, then voices,
 * then presets. GenerateSp12Bank drives the steps, and their order matters, because voices look up
 * their sample in the samples made before them and presets look up voices by sound number.
 * InitInternalBankFromSp12 sets the counts first from the key assignment plan, and these counts
 * bound the later loops. The preset builder computes the same plan again from the same source and
 * target, so both agree on the grouping. An invalid item does not stop the work but passes its
 * status up to the bank.
 */
#include "internal/sp12/sp12_to_internal.h"

#include <algorithm>
#include <array>

#include "bank/layout_key_areas.h"
#include "bank/sample_location.h"
#include "base/format.h"
#include "base/progress_sink.h"
#include "catalogue/code_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/natural_keys.h"
#include "catalogue/sampler_types.h"
#include "catalogue/sp12/sp12_key_mapping.h"
#include "catalogue/text_utils.h"
#include "diskops/bank_samples_wav.h"
#include "internal/bank_fields.h"
#include "internal/item_lookup.h"
#include "internal/preset_controls.h"
#include "internal/stereo_passes.h"
#include "internal/sp12/sp12_voice_settings.h"
#include "internal/target_names.h"
#include "platform/paths.h"
#include "prefs/extension_prefs.h"
#include "samplers/sp12/sp12_names.h"
#include "samplers/sp12/sp12_plan.h"
#include "samplers/sp12/sp12_records.h"
#include "samplers/sp12/sp12_sounds.h"
#include "settings/preferences.h"
#include "wav/wav_temporary_files.h"

namespace qorv {

namespace {

// The counting in InitInternalBankFromSp12 and the sample loop of GenerateSp12Bank both use this
// test; if they differed, sampleCount would no longer match the samples made.
bool IsCodedRamSample(const BankSample& s) { return Rom(s) != 1 && s.status > 2; }

bool HasRamSample(const BankVoice& sound) {
  return sound.params[kSp12SlotSampleNumber] != -1 && Rom(sound.sample) == 0;
}

// One text serves several failures, so the code is what tells them apart.
ResultRecord SoundNotFound(int code, std::int32_t value) {
  return MakeResult(code, 'F',
                    Format("Inconsistency error. Sound could not be found. Reasoncode is %d. QORV can not continue.",
                           value));
}

// The voice made from a sound carries the sound's number as its second source id.
const InternalVoice* FindVoiceOfSound(const InternalBank& bank, std::int32_t sound) {
  // The first match wins. Voices made from bare samples carry the sample number plus 100, which
  // keeps them clear of sound numbers 0 to 31.
  for (const InternalVoice& v : bank.voices)
    if (v.sourceVoiceNumber == sound) return &v;
  return nullptr;
}

std::int32_t Sp12BankDefaultDecay(const BankRecord& source) {
  // A bank without presets gets 31, the same fallback ChooseSp12DefaultDecay uses.
  return source.presets.empty() ? 31 : source.presets.front().params[kSp12SlotPresetDecay];
}

} // namespace

ResultRecord InitInternalBankFromSp12(CallContext& ctx, int targetType, const BankRecord& source,
                                      const LocationRecord& location, std::int32_t bankNumber, InternalBank& bank,
                                      int* samplesMode, int* planned) {
  ResultRecord r = InitBankHeader(ctx, bankNumber, &bank);
  if (!r.ok()) return r;
  bank.name.clear();
  bank.sourceName = StripCharacter(ctx, source.name, ' ', 1);
  std::string fileName;
  r = MakeTargetFileName(ctx, 0, 1, 0, SamplerTypeOfCode(ctx, source.samplerCode), location, {},
                         &source.name, nullptr, &fileName);
  if (!r.ok()) return r;
  bank.name = fileName;
  bank.sampleCount = 0;
  TotalSampleWords(bank) = 0;
  bank.presetCount = bank.voiceCount = 0;
  for (const BankSample& s : source.samples) {
    if (!IsCodedRamSample(s)) continue;
    int lead = 0, tail = 0;
    r = LocateSampleData(ctx, source, s, &lead, &tail);
    if (!r.ok()) return r;
    ++bank.sampleCount;
    // Only the part between the lead and the tail counts: a length of 1000 with 10 before and 30
    // after adds 960.
    TotalSampleWords(bank) += Length(s) - lead - tail;
  }
  Sp12KeyAssignmentPlan plan;
  r = PlanSp12KeyAssignment(ctx, &source, targetType, &plan);
  if (!r.ok()) return r;
  // These are planned numbers, set before any voice or preset exists. GenerateSp12Bank stops at
  // them, and the preset builder derives the size of the last preset from them.
  bank.presetCount = plan.presetCount;
  bank.voiceCount = plan.itemCount;
  if (samplesMode != nullptr) *samplesMode = plan.samplesMode;
  if (planned != nullptr) *planned = plan.planned;

  bank.currentPreset = bank.currentVoice = 0;
  CurrentSample(bank) = 0;
  // The bank's familyValue is read as the number of its selected sound. If that sound is not found
  // or has no RAM sample, the selections stay at the zeros set above.
  const BankVoice* selected = FindVoiceByNumber(source.voices, source.familyValue);
  if (selected != nullptr && HasRamSample(*selected)) {
    const std::int32_t sampleNumber = selected->params[kSp12SlotSampleNumber];
    bank.currentVoice = plan.overflow == 1 ? 0 : selected->number;
    CurrentSample(bank) = sampleNumber;
    // Samples mode lays out samples, otherwise sounds, so the number divided must be of the same
    // kind. Sound 20 with 8 items to a preset gives 20 / 8 = preset 2. An overflowing plan falls
    // back to preset 0, and the test for itemsPerPreset also prevents a division by zero.
    const std::int32_t item = plan.samplesMode == 1 ? sampleNumber : selected->number;
    bank.currentPreset = plan.overflow == 1 || plan.itemsPerPreset <= 0 ? 0 : item / plan.itemsPerPreset;
  }
  bank.backupFlag = LayoutFlag(source) == 0x80 ? 1 : 0;
  return InitResultRecord();
}

ResultRecord BuildInternalVoiceFromSp12Sound(CallContext& ctx, int targetType, const BankRecord& source,
                                             const BankVoice& sound, std::int32_t voiceNumber,
                                             std::int32_t defaultDecay, const std::vector<InternalSample>& samples,
                                             InternalVoice* out) {
  InternalVoice& v = *out;
  ResultRecord r = InitVoice(ctx, voiceNumber, &v);
  if (!r.ok()) return r;
  v.sourceVoiceNumber = sound.number;
  v.sourcePresetNumber = -1;
  v.name = StripCharacter(ctx, sound.name, ' ', 1);
  // An invalid sound still gives a voice with its name and source number, but marked empty and
  // without settings. The result is no failure, yet the caller marks the bank invalid.
  if (sound.status != kStatusValid) {
    v.status = kItemEmpty;
    return r;
  }
  const std::int32_t bankSampleNumber = sound.params[kSp12SlotSampleNumber];
  const BankSample* bankSample = FindSampleByNumber(source.samples, bankSampleNumber);
  // A missing or invalid sample makes the voice invalid but does not end the work, so envelopes,
  // volume and filter are still filled in.
  if (bankSample == nullptr || bankSample->status != kStatusValid) v.status = kItemInvalid;
  const InternalSample* internal = nullptr;
  // The internal sample is found through its source number, so the samples must already be
  // complete. Without a bank sample no internal one is looked for, which is what makes the use of
  // bankSample further down valid.
  if (bankSample != nullptr)
    for (const InternalSample& s : samples)
      if (s.sourceNumber == bankSample->number) {
        internal = &s;
        break;
      }
  const int decayed = sound.params[kSp12SlotDecayed];
  const int channel = sound.params[kSp12SlotOutputChannel];
  r = SetVoiceEnvelopesFromSp12(ctx, targetType, decayed, sound.params[kSp12SlotDecay], defaultDecay, channel, &v);
  if (!r.ok()) return r;
  auto& p = v.parameters;
  // For an SP-12 target the tuning field carries a flag instead of cents, 1 for tuned and 0 for
  // decayed; ChooseDecayed relies on it.
  if (targetType == kSamplerSp12) VoiceTuning(v) = decayed == 1 ? 0 : 1;
  r = SetVoiceVolumeFromSp12(ctx, sound.params[kSp12SlotVolume], &v);
  if (!r.ok()) return r;
  p[kVoiceSampleNumber] = internal != nullptr ? internal->number : -1;
  p[55] = p[56] = p[57] = 1;
  p[58] = 0;
  p[kVoiceOwnSampleUsed] = 0;
  if (internal != nullptr) {
    int differs = 0;
    r = CompareSp12Samples(ctx, sound.sample, *bankSample, &differs);
    if (!r.ok()) return r;
    // Own sample settings are switched on only where the sound's sample data differ from the bank
    // sample; otherwise the voice plays the shared sample as it is.
    p[kVoiceOwnSampleUsed] = differs;
    if (differs == 1) {
      // The voice plays a window of the sample's WAV file.
      r = DescribeSampleForSp12(ctx, source, targetType == kSamplerSp12 ? 1 : 0, sound.sample, internal->number,
                                bankSample->start, Length(*bankSample), internal->wavPath, &v.ownSample);
      if (!r.ok()) return r;
    }
  }
  SamplerTypeInfo info;
  r = GetSamplerTypeInfo(ctx, SamplerTypeOfCode(ctx, source.samplerCode), -1, &info);
  if (!r.ok()) return r;
  v.ownSample.number = info.TranslationParamA;
  v.ownSample.sourceNumber = info.TranslationParamB;
  // Channels 6 and 7 play unfiltered. An SP-12 target also gets the open filter, since its output
  // channel is carried over in the voicegroup's range and not rebuilt from a cutoff.
  if (Prefs().EmulateOutputFilters == 0 || channel == 6 || channel == 7 || targetType == kSamplerSp12) {
    p[19] = 20000, p[20] = 0;
  } else if (channel == 0 || channel == 1) {
    // The lowest pair is the only one that also sets p[20]. The three cutoffs here and below lie
    // inside the bands by which ConvertVoiceToSp12Sound picks channels.
    p[19] = 250, p[20] = 10;
  } else if (channel == 2 || channel == 3) {
    p[19] = 3500, p[20] = 0;
  } else {
    p[19] = 8000, p[20] = 0;
  }
  if (Prefs().VelocityToVolume == 1 && targetType != kSamplerSp12) p[36] = 45;
  return r;
}

// Without a sound, as in samples mode, the group only places the voice at its original pitch and
// leaves the range as InitVoicegroup set it.
ResultRecord BuildSp12Voicegroup(CallContext& ctx, std::int32_t number, const BankVoice* sound,
                                 const InternalVoice& voice, int key, InternalVoicegroup* out) {
  InternalVoicegroup& g = *out;
  ResultRecord r = InitVoicegroup(ctx, number, &g);
  if (!r.ok()) return r;
  g.name = FitTextToWidth(ctx, voice.name, 16, 0, 0);
  g.priVoice = voice.number;
  // Both slots start without transposition; BuildInternalPresetFromSp12 switches it on in the
  // primary slot for targets other than the SP-12 and the Emulator I.
  g.priSlot[kVoiceSlotTransposition] = 1;
  g.secSlot[kVoiceSlotTransposition] = 1;
  SamplerTypeInfo info;
  r = GetSamplerTypeInfo(ctx, kSamplerSp12, -1, &info);
  if (!r.ok()) return r;
  if (sound != nullptr) {
    if (sound->status == kStatusValid) {
      const int decayed = sound->params[kSp12SlotDecayed];
      // A tuned sound plays its sample tuning - 16 semitones up on its key,
      // as the conversion back reads it (tuning = key - original key + 16).
      const int shift = decayed == 1 ? 0 : sound->params[kSp12SlotTuning] - 16;
      // Tuning 19 on key 40 is a shift of 3, so the original key becomes 37. The clamp keeps
      // extreme shifts at the ends of the keyboard within 0 to 127.
      g.priSlot[kVoiceSlotOriginalKey] = std::clamp(key - shift, 0, 127);
      std::int32_t low = 1, high = 128;
      // The SP-12 numbers its channels from 0 and the range conversion from 1, hence the added 1.
      ConvertRangeScale(ctx, 0, 0, 0, sound->params[kSp12SlotOutputChannelCopy] + 1,
                        sound->params[kSp12SlotOutputChannel] + 1, &low, &high);
      g.priSlot[2] = low;
      g.priSlot[3] = high;
    } else {
      g.status = kItemInvalid;
    }
  } else {
    g.priSlot[kVoiceSlotOriginalKey] = key;
  }
  // An invalid voice makes its group invalid, the group its preset, and the preset the bank.
  if (voice.status != kItemValid) g.status = kItemInvalid;
  return r;
}

ResultRecord BuildInternalPresetFromSp12(CallContext& ctx, const BankRecord& source, const InternalBank& bank,
                                         int targetType, std::int32_t presetIndex, InternalPreset* out) {
  Sp12KeyAssignmentPlan plan;
  // Must use the same source and target type as InitInternalBankFromSp12, or the grouping would
  // not fit the counts stored in the bank.
  ResultRecord r = PlanSp12KeyAssignment(ctx, &source, targetType, &plan);
  if (!r.ok()) return r;
  InternalPreset& p = *out;
  r = InitPreset(ctx, 1, presetIndex, &p);
  if (!r.ok()) return r;
  SamplerTypeInfo emuI;
  r = GetSamplerTypeInfo(ctx, kSamplerEmulatorI, -1, &emuI);
  if (!r.ok()) return r;
  p.parameters[kPresetRangeScale] = emuI.TargetPolyphony;

  // Voice and sound both -1 mean an unused place past the end; a sound without a voice is a gap
  // that still takes up a key.
  struct Entry {
    std::int32_t voice = -1;
    std::int32_t sound = -1;
  };
  std::array<Entry, kSp12SoundCount> items{};
  std::size_t filled = 0;
  if (plan.midiSpec == 0 && plan.samplesMode == 1) {
    for (const InternalVoice& v : bank.voices) {
      if (filled >= items.size()) break;
      items[filled++].voice = v.number;
    }
  } else if (plan.midiSpec == 0) {
    // Starting at the User sounds rotates the order: 24 to 31 come first, then 0 to 23.
    // BuildSp12SoundsFromPreset counts in the same order when it starts at 24.
    for (int n = 0; n < kSp12SoundCount; ++n) {
      const int sound = plan.startAtUser == 1 ? (n + 24) % kSp12SoundCount : n;
      const InternalVoice* v = FindVoiceOfSound(bank, sound);
      // Sounds without a voice close up unless their relative positions are to be kept.
      if (v != nullptr) items[filled++] = {v->number, sound};
      else if (plan.keepRelative == 1) items[filled++] = {-1, sound};
    }
  } else {
    std::array<std::int32_t, kSp12KeyCount> order{};
    GetSp12KeyOrder(ctx, kSp12MidiSpecOrder, &order);
    // In the MIDI order a missing voice always leaves a gap, because the position itself decides
    // which sound a key plays.
    for (int n = 0; n < kSp12SoundCount; ++n) {
      const InternalVoice* v = FindVoiceOfSound(bank, order[static_cast<std::size_t>(n)]);
      items[filled++] = {v != nullptr ? v->number : -1, order[static_cast<std::size_t>(n)]};
    }
  }

  std::size_t first = 0;
  std::int32_t count = bank.voiceCount;
  if (bank.presetCount > 1) {
    // Preset 2 with 8 items to a preset starts at item 16. The lower limit of 0 keeps a negative
    // product from turning into a huge unsigned index.
    first = static_cast<std::size_t>(std::max(presetIndex * plan.itemsPerPreset, 0));
    if (first >= items.size() || (items[first].voice == -1 && items[first].sound == -1))
      return SoundNotFound(1829, static_cast<std::int32_t>(first));
    // The last preset takes what is left: with 20 voices and 8 to a preset, the third gets 20 - 16
    // = 4.
    count = std::min<std::int32_t>(bank.voiceCount - static_cast<std::int32_t>(first), plan.itemsPerPreset);
  }
  p.sourceNumber = -1;
  if (bank.presetCount <= 1) {
    p.name = FitTextToWidth(ctx, bank.name, 20, 0, 0);
  } else {
    // One of several presets is named after its first voice, so the group has to begin with a
    // voice that can be found.
    const InternalVoice* v = FindVoice(ctx, bank, items[first].voice, -1, -1);
    if (v == nullptr) return SoundNotFound(1830, items[first].voice);
    p.name = FitTextToWidth(ctx, v->name, 20, 0, 0);
  }
  p.sp12DefaultDecay = targetType == kSamplerSp12 ? Sp12BankDefaultDecay(source) : -1;

  const bool ownKeys = targetType == kSamplerEmulatorI || targetType == kSamplerSp12;
  // Holds the last key used, so 14 makes key 15 the first one.
  int previous = ownKeys ? 14 : Prefs().KeyAssignmentFirstKey - 1;
  std::int32_t made = 0;
  // The count covers voices made, while the index also passes over gaps. Running out of keys at 87
  // ends the preset early without an error.
  for (std::size_t index = first; made < count && previous < 87 && index < items.size(); ++index) {
    int low = 0, high = 0, original = 0;
    if (targetType == kSamplerEmulatorI) {
      const int h = plan.itemsPerPreset / 2;
      int m = made + 1, offset = 0, extra = 0;
      if (m > h) {
        m -= h;
        offset = 24;
        if (m == h) extra = 1;
      }
      low = GetEmuIKeyArea(ctx, h, m, kEmuIFieldLowKey) + offset;
      high = GetEmuIKeyArea(ctx, h, m, kEmuIFieldHighKey) + offset + extra;
      original = GetEmuIKeyArea(ctx, h, m, kEmuIFieldOriginalKey) + offset;
    } else {
      int key = previous + 1;
      if (plan.whiteKeysOnly == 1) {
        int natural = 0;
        // Moves on to the next white key. If none is left up to 87, the remaining items are
        // dropped.
        for (; key <= 87; ++key) {
          IsNaturalKey(ctx, key, &natural);
          if (natural == 1) break;
        }
        if (key > 87) break;
      }
      low = high = original = key;
    }
    low = std::clamp(low, 0, kPresetKeyCount - 1);
    // Low is limited first and then serves as the lower bound for high, so the area has at least
    // one key and stays inside the key map.
    high = std::clamp(high, low, kPresetKeyCount - 1);
    const Entry& e = items[index];
    if (e.voice != -1) {
      const InternalVoice* v = FindVoice(ctx, bank, e.voice, -1, -1);
      if (v == nullptr) return SoundNotFound(1832, e.voice);
      // The sound stays null in samples mode, which tells BuildSp12Voicegroup to use the key
      // itself as original key.
      const BankVoice* sound = nullptr;
      if (e.sound != -1) {
        sound = FindVoiceByNumber(source.voices, e.sound);
        if (sound == nullptr) return SoundNotFound(1831, e.sound);
      }
      // The group is appended first and filled in place. Its number, made + 1, must equal the
      // value written to the key map below, since that value is how the group is found again.
      p.voicegroups.push_back(NewInternalVoicegroup(ctx));
      r = BuildSp12Voicegroup(ctx, made + 1, sound, *v, original, &p.voicegroups.back());
      if (!r.ok()) return r;
      // On the one key it lies on, a tuned sound is played by the original
      // key it moves: a voice that does not transpose would play its sample
      // untuned there. The SP-12 and the Emulator I read the tuning from
      // the original key themselves.
      if (!ownKeys) p.voicegroups.back().priSlot[kVoiceSlotTransposition] = 0;
      if (p.voicegroups.back().status != kItemValid) p.status = kItemInvalid;
      for (int k = low; k <= high; ++k) p.keyMap[static_cast<std::size_t>(k)] = made + 1;
      ++made;
    }
    // Gaps advance the key too, so a kept gap leaves its key without a group.
    previous = high;
  }
  return r;
}

ResultRecord GenerateSp12Bank(CallContext& ctx, int targetType, const BankRecord& source,
                              const LocationRecord& location, std::int32_t bankNumber, InternalBank& bank,
                              WavRecordList& wavs, std::int32_t* wavCount, const ProgressPart& progress) {
  const int progressShare = progress.progressShare, progressFlag = progress.progressOn;
  const int progressLevel = progress.progressLevel, progressStep = progress.progressStep;
  if (wavCount != nullptr) *wavCount = 0;
  std::string extension;
  ResultRecord r = GetFileExtensions(ctx, kWavImageType, 0, -1, extension);
  if (!r.ok()) return r;
  int samplesMode = 0, planned = 0;
  r = InitInternalBankFromSp12(ctx, targetType, source, location, bankNumber, bank, &samplesMode, &planned);
  if (!r.ok()) return r;
  bank.samples.clear();
  bank.voices.clear();
  bank.presets.clear();

  // The caller's list is kept so that a failure can give it back unchanged, while the new files
  // are gathered apart so that only they are deleted.
  const WavRecordList given = wavs;
  WavRecordList written;
  // The files are made one after another in the temporary folder.
  const plat::NewFilesTogether together;
  // Used for failures from here on; the earlier ones return directly because no file exists yet.
  // It restores the WAV list and the count but not the bank, which keeps what was built so far.
  auto failed = [&](const ResultRecord& failure) {
    // Nothing of this generation stays in the temporary folder.
    DropTemporaryFiles(ctx, written);
    wavs = given;
    if (wavCount != nullptr) *wavCount = 0;
    return failure;
  };

  std::int32_t coded = 0;
  for (const BankSample& s : source.samples) coded += IsCodedRamSample(s) ? 1 : 0;
  if (progressFlag != 0) BeginProgressStep(ctx, progressLevel, progressStep + 1, coded, progressShare);
  // Unique names: a second bank of the same name, or a file left in the
  // temporary folder, is never overwritten.
  const std::string base = MakeSafeFileNameTrimmed(ctx, 0, bank.name);
  const int targetIsSp12 = targetType == kSamplerSp12 ? 1 : 0;
  std::int32_t index = 0;
  for (const BankSample& s : source.samples) {
    if (!IsCodedRamSample(s)) continue;
    std::string name, path;
    int found = 0;
    r = MakeTemporaryWavName(ctx, Format("%s_%d", base.c_str(), index), &written, &name, &path, &found);
    if (!r.ok()) return failed(r);
    // The entry is appended before it is filled, and the reference to it holds only until the next
    // append.
    bank.samples.push_back(NewInternalSample(ctx));
    SampleInfo& current = bank.samples.back();
    r = DescribeSampleForSp12(ctx, source, targetIsSp12, s, index, s.start, Length(s), path, &current);
    if (!r.ok()) return failed(r);
    if (current.status != kItemValid) bank.status = kItemInvalid;
    // An empty sample gets no file but keeps its entry and its index, so sample numbers match
    // positions in the bank. The number of files can therefore be lower than the number of
    // samples.
    if (current.status != kItemEmpty) {
      WavFileRecord record = NewWavRecord(ctx);
      record.id = index;
      record.name = name;
      record.path = path;
      record.status = kWavValid;
      record.channels = 1;
      record.bitsPerSample = 16;
      record.sampleRate = s.rate;
      r = WriteBankSamplesAsWav(ctx, &source, s, 0, 0, record, nullptr, nullptr);
      if (!r.ok()) {
        (void)DeleteTemporaryFile(ctx, path);
        return failed(r);
      }
      written.push_back(record);
    }
    ++index;
    if (progressFlag != 0) AdvanceProgress(ctx, 0, progressLevel, progressStep + 1, index);
  }
  // The new files replace the caller's list; if none was written, the list stays as it came in.
  if (!written.empty()) wavs = written;
  const std::int32_t files = static_cast<std::int32_t>(written.size());

  const std::int32_t defaultDecay = Sp12BankDefaultDecay(source);
  if (samplesMode == 1) {
    // Samples mode makes one voice per sample, and both voices and samples are numbered from 0 in
    // the same order. The loop stops at the planned voice count or at the last sample, whichever
    // comes first.
    for (std::size_t i = 0; static_cast<std::int32_t>(i) < bank.voiceCount && i < bank.samples.size(); ++i) {
      const InternalSample& s = bank.samples[i];
      InternalVoice v = NewInternalVoice(ctx);
      r = InitVoice(ctx, static_cast<std::int32_t>(i), &v);
      if (!r.ok()) return failed(r);
      v.sourceVoiceNumber = s.sourceNumber + 100;
      v.name = s.name;
      v.parameters[kVoiceSampleNumber] = s.number;
      v.parameters[kVoiceOwnSampleUsed] = 0;
      bank.voices.push_back(std::move(v));
    }
  } else {
    std::int32_t i = 0;
    for (const BankVoice& sound : source.voices) {
      if (i >= bank.voiceCount) break;
      // Skipped sounds take no voice number: sounds 0, 3 and 5 become voices 0, 1 and 2. The sound
      // number survives as the voice's second source number, by which the presets find it.
      if (!HasRamSample(sound)) continue;
      InternalVoice v = NewInternalVoice(ctx);
      r = BuildInternalVoiceFromSp12Sound(ctx, targetType, source, sound, i, defaultDecay, bank.samples, &v);
      if (!r.ok()) return failed(r);
      if (v.status != kItemValid) bank.status = kItemInvalid;
      bank.voices.push_back(std::move(v));
      ++i;
    }
  }

  for (std::int32_t n = 0; n < bank.presetCount; ++n) {
    PresetNode node = NewPresetNode(ctx);
    node.preset = NewInternalPreset(ctx);
    r = BuildInternalPresetFromSp12(ctx, source, bank, targetType, n, &*node.preset);
    // The status has to be read before the node is moved into the bank. The preset is appended
    // even when building it failed, and the failure is returned afterwards.
    const bool valid = node.preset->status == kItemValid;
    bank.presets.push_back(std::move(node));
    if (!r.ok()) return failed(r);
    if (!valid) bank.status = kItemInvalid;
  }
  if (wavCount != nullptr) *wavCount = files;
  return InitResultRecord();
}

} // namespace qorv
