/*
 * Fetches samples from a parsed bank record and turns their 8-bit mu-law codes into 16-bit mono
 * WAV data. Extraction looks the sample up by number, asks GetEmuISampleDataOffset where its
 * sound's data begin, then reads, decodes, attenuates and writes in that order. The codes are read
 * from the bank's first location at that moment, so the file must still be readable.
 * MakeInternalSampleFromEmuI fills the matching description for callers that pass an info record.
 * Nothing is kept between calls; the preferences decide the attenuation, and the loop unless
 * loopMode forces it.
 */
#include "samplers/emu1/emu1_samples.h"

#include <algorithm>
#include <vector>

#include "bank/sample_codecs.h"
#include "bank/sample_location.h"
#include "base/format.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "files/host_files.h"
#include "prefs/preference_tables.h"
#include "samplers/emu1/emu1_layout.h"
#include "settings/preferences.h"
#include "wav/wav_file.h"
#include "wav/wav_output.h"
#include "wav/wav_transform.h"

namespace qorv {

namespace {

// Names the sampler in error messages; the fixed text is used when the lookup does not report 1,
// so a message does not depend on the lookup succeeding.
std::string EmuIName(CallContext& ctx) {
  std::string name;
  int ok = 0;
  GetSamplerTypeNameUpper(ctx, kEmuISamplerType, 0, &name, &ok);
  return ok == 1 ? name : "EMULATOR-I";
}

} // namespace

// Counts the items of the chosen level while looking for the wanted one, so one call gives both
// the item and the total. sample, voice and count may each be null. The early error returns leave
// count untouched; errors found while walking a whole sound are returned after it is set.
ResultRecord GetEmuISampleItem(CallContext&, const BankRecord& bank, int sound, int area, int item,
                               BankSample* sample, BankVoice* voice, int* count) {
  int n = 0;
  bool found = false;
  auto give = [&](const BankSample* s, const BankVoice* v) {
    if (s != nullptr && sample != nullptr) *sample = *s;
    if (v != nullptr && voice != nullptr) *voice = *v;
  };
  ResultRecord r;
  if (sound == -1 && area == -1) {
    for (const BankSample& s : bank.samples) {
      if (++n != item) continue;
      give(&s, nullptr);
      for (const BankPreset& p : bank.presets) {
        // The first valid sound with a voice playing this sample supplies the voice. The break
        // leaves only that sound's voices, so found is tested here to keep later sounds from
        // replacing it. A sample that no valid sound's voice uses leaves found false.
        if (p.status != kStatusValid || found) continue;
        for (const BankVoice& v : p.voices)
          if (v.params[kEmuIVoiceSample] == s.number) {
            give(nullptr, &v);
            found = true;
            break;
          }
      }
    }
  } else {
    const BankPreset* p = FindPresetByNumber(bank.presets, sound);
    if (p == nullptr)
      return MakeResult(kEmuISoundNotFound, Format(kEmuISoundNotFoundText, sound));
    if (p->status != kStatusValid)
      return MakeResult(1179, 'E', "It's not possible to retrieve samples from an invalid lower/upper sound");
    if (area != -1) {
      auto g = std::find_if(p->voiceGroups.begin(), p->voiceGroups.end(),
                            [&](const BankVoiceGroup& x) { return x.number == area; });
      if (g == p->voiceGroups.end())
        return MakeResult(1178, 'F', Format("Key area (%d) not found for getting its samples.", area));
      if (g->status != kStatusValid)
        return MakeResult(1180, 'E', "It's not possible to retrieve samples from an invalid key area");
      // A key area refers to one voice at most, so the count is 1, or stays 0 when the area has
      // none.
      const int voiceNumber = g->values[kEmuIAreaVoice];
      if (voiceNumber != kEmuINone) {
        const BankVoice* v = FindVoiceByNumber(p->voices, voiceNumber);
        if (v == nullptr) return MakeResult(1181, 'F', Format("Voice (%d) not found for getting its samples.", voiceNumber));
        n = 1;
        if (item == 1) {
          const BankSample* s = FindSampleByNumber(bank.samples, v->params[kEmuIVoiceSample]);
          if (s == nullptr) return MakeResult(kEmuISampleNotFound, Format(kEmuISampleNotFoundText, v->params[kEmuIVoiceSample]));
          give(s, v);
          found = true;
        }
      }
    } else {
      for (const BankVoice& v : p->voices) {
        if (++n != item) continue;
        const BankSample* s = FindSampleByNumber(bank.samples, v.params[kEmuIVoiceSample]);
        // The error is noted and the walk goes on, so count still covers every voice of the sound
        // when the error is returned.
        if (s == nullptr) {
          r = MakeResult(1183, 'F', Format("Sample %d not found", v.params[kEmuIVoiceSample]));
          continue;
        }
        give(s, &v);
        found = true;
      }
    }
  }
  if (count != nullptr) *count = n;
  if (!r.ok()) return r;
  // n starts at 1, so item -1 matches nothing and a call that only counts arrives here with found
  // false; that is a success.
  if (!found && item != -1)
    return MakeResult(kEmuISampleItemNotFound, Format(kEmuISampleItemNotFoundText, item));
  return InitResultRecord();
}

// The sample's header address tells both facts: below kEmuISoundSize it lies in the first sound,
// else in the second, and less than 20 bytes from that sound's start it marks a single-sample
// sound. An address of kEmuISoundSize + 5 thus means second sound, single sample. A number outside
// the table is treated as address 0 and raises no error.
ResultRecord GetEmuISampleDataOffset(CallContext&, BankHeader header, int sampleNumber, std::int64_t* offset,
                                     int* multiSample) {
  const std::int32_t h =
      sampleNumber >= 0 && sampleNumber < kAddressTableSize ? header.voiceAddress[static_cast<std::size_t>(sampleNumber)] : 0;
  const std::int32_t sound = h < kEmuISoundSize ? 0 : kEmuISoundSize;
  const bool single = h - sound < 20;
  std::int64_t at = sound + (single ? kEmuISingleDataStart : kEmuIMultiDataStart);
  const int type = header.locations.empty() ? ImageType{0} : header.locations.front().imageType;
  // In these two image types the sounds lie kEmuIOsSize bytes further on; without the shift the
  // data would be read from too early a position.
  if (type == kImageTypeEmuIFloppyImage || type == kImageTypeEmuIHxcImage) at += kEmuIOsSize;
  if (offset != nullptr) *offset = at;
  if (multiSample != nullptr) *multiSample = single ? 0 : 1;
  return InitResultRecord();
}

// Describes the sample by the frames that are left once lead and tail are cut off. A sample that
// is not valid gives status kItemEmpty and still returns success, so callers must look at the
// status; its other fields then keep the -1 set first.
ResultRecord MakeInternalSampleFromEmuI(CallContext& ctx, BankHeader bank, BankSample e, int index,
                                        const std::string& wavPath, SampleInfo* info) {
  if (info == nullptr) return InitResultRecord();
  SampleInfo& s = *info;
  s.number = index;
  s.sourceNumber = e.number;
  s.name.clear();
  s.channels = s.start = s.length = s.loopStart = s.loopLength = s.releaseLoopStart = s.releaseLoopLength = -1;
  s.sampleRate = s.loopOn = s.releaseLoopOn = s.forwardBackwardLoop = s.backwardPlay = -1;
  s.leftInUse = s.rightInUse = -1;
  if (e.status != kStatusValid) {
    s.status = kItemEmpty;
    return InitResultRecord();
  }
  s.status = kItemValid;
  s.name = Format("SAMPLE %d", e.number);
  s.channels = 1;
  int lead = 0, tail = 0;
  ResultRecord r = LocateSampleData(ctx, bank, e, &lead, &tail);
  if (!r.ok()) return r;
  s.start = 0;
  // end is exclusive: start 0, end 1000, lead 0 and tail 4 give 996 frames. Loop starts count from
  // the first kept frame, so they lose the lead too.
  s.length = e.end - e.start - lead - tail;
  s.loopStart = e.loopStart - lead;
  s.loopLength = e.loopLength;
  // The sample has one pair of loop points, which serves the sustain and the release loop alike.
  s.releaseLoopStart = e.loopStart - lead;
  s.releaseLoopLength = e.loopLength;
  if (e.sustainLoop != 1) {
    // The no-loop marker's 2 points lie in the tail after the sound: as a
    // loop they would lengthen the sample by 2 when it is written again.
    s.loopLength = 0;
    s.releaseLoopLength = 0;
  }
  s.sampleRate = e.rate;
  s.loopOn = e.sustainLoop;
  s.releaseLoopOn = e.releaseLoop;
  s.forwardBackwardLoop = e.forwardBackward;
  s.backwardPlay = e.backward;
  s.leftInUse = 1;
  s.rightInUse = 0;
  s.wavPath = wavPath;
  return InitResultRecord();
}

// 101 lies outside the 0..99 that ExtractEmuISampleToWav scales by, so it means an unchanged
// level.
int GetEmuIAttenuationLevel(CallContext&) {
  return PrefTables().AttenuationEnabled[kEmuISamplerType] == 1 ? PrefTables().AttenuationLevel[kEmuISamplerType] : 101;
}

ResultRecord ExtractEmuISampleToWav(CallContext& ctx, const BankRecord& bank, int sampleNumber, int loopMode,
                                    WavFileRecord& record, SampleInfo* info, int* word) {
  return ExtractEmuISampleToWav(ctx, bank, sampleNumber, loopMode, record, info, word, GetEmuIAttenuationLevel(ctx));
}

// Checks the sample before any file is read or written. From the first lines on, info holds the
// initial settings, and it receives the full description only after the WAV file is written, so a
// failed call never leaves a finished-looking description.
ResultRecord ExtractEmuISampleToWav(CallContext& ctx, const BankRecord& bank, int sampleNumber, int loopMode,
                                    WavFileRecord& record, SampleInfo* info, int* word, int attenuationLevel) {
  SampleInfo settings;
  (void)InitSampleInfo(ctx, sampleNumber, &settings); // always succeeds
  if (info != nullptr) *info = settings;
  if (word != nullptr) *word = 0;
  const std::string name = EmuIName(ctx);
  const BankSample* s = FindSampleByNumber(bank.samples, sampleNumber);
  if (s == nullptr)
    return MakeResult(1197, 'F', Format("%s sample %d not found - WAV can not be created", name.c_str(), sampleNumber));
  if (s->status == kStatusShort)
    return MakeResult(kEmuISampleEmpty,
                      Format(kEmuISampleEmptyText,
                             name.c_str(), sampleNumber));
  if (s->status != kStatusValid)
    return MakeResult(kEmuISampleInvalid,
                      Format(kEmuISampleInvalidText,
                             name.c_str(), sampleNumber, s->status));
  if (info != nullptr) {
    ResultRecord r = MakeInternalSampleFromEmuI(ctx, bank, *s, sampleNumber, record.path, &settings);
    if (!r.ok()) return r;
  }
  // The last 4 points before the sample's end are not sound and are left out of the file.
  const int lead = 0, tail = 4;
  std::int64_t offset = 0;
  int multi = 0;
  (void)GetEmuISampleDataOffset(ctx, bank, sampleNumber, &offset, &multi); // never fails
  const std::int64_t first = offset + s->start + lead;
  const std::int64_t last = offset + s->end - tail - 1;
  // A sample of 4 points or fewer has nothing before its tail: with start 0 and end 4, last is one
  // below first. The test must come before the frame count, which is unsigned and would wrap.
  if (first > last)
    return MakeResult(1934, 'E',
                      Format("It's not possible to process the audio data from %s sample %d because the sample is empty.",
                             name.c_str(), sampleNumber));
  const auto frames = static_cast<std::uint32_t>(last - first + 1);

  record.status = kWavValid;
  record.channels = 1;
  record.bitsPerSample = 16;
  record.sampleRate = kEmuISampleRate;
  record.loopsInFile = record.loopsKept = 0;
  // The record is the caller's and may carry loops from earlier use; they are cleared before this
  // sample's loop is set.
  ClearWavLoops(ctx, &record);
  const int loops = loopMode == 1 ? 1 : Prefs().ConvertLoopsFrom;
  if (loops == 1 && s->sustainLoop == 1) {
    WavLoop& loop = record.loops[kLoopForward][0];
    // WAV loop points count from the first written frame. The end is held to the frame count: a
    // loop from 100 with length 200 ends at 300, or at 250 in a sample of 250 frames.
    const std::int64_t begin = std::max<std::int64_t>(0, s->loopStart - lead);
    loop.used = 1;
    loop.start = static_cast<std::uint32_t>(begin);
    loop.end = static_cast<std::uint32_t>(std::min<std::int64_t>(begin + s->loopLength, frames));
    loop.kindCount = 1;
    record.loopsInFile = record.loopsKept = 1;
  }
  KeepLoopsInsideFrames(ctx, record, frames);

  const LocationRecord location = bank.locations.empty() ? LocationRecord{} : bank.locations.front();
  std::vector<std::uint8_t> codes(frames);
  // Both ends of the range are inclusive, hence the - 1 in last and the + 1 in frames. One code
  // byte makes one frame.
  ResultRecord r = ReadFileRange(ctx, location.imageType, location.fullPath, &location.addressScheme,
                                 static_cast<std::uint64_t>(first), static_cast<std::uint64_t>(last), codes);
  if (!r.ok()) return r;
  // Each code byte decodes to one 16-bit value, so the buffer is twice as long as the codes.
  std::vector<std::uint8_t> values(2 * static_cast<std::size_t>(frames));
  r = DecodeMuLawSamples(ctx, codes, values);
  if (!r.ok()) return r;
  // Attenuated before they are written: the file is written once.
  if (attenuationLevel >= 0 && attenuationLevel < 100) AmplifySamples16(values, attenuationLevel / 100.0);
  r = WriteWavFile(ctx, record, values, {}, frames);
  if (!r.ok()) return r;
  if (info != nullptr) *info = settings;
  return InitResultRecord();
}

} // namespace qorv
