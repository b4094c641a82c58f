#include "samplers/emu1/emu1_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <span>
#include <vector>

#include "bank/sample_codecs.h"
#include "base/byte_access.h"
#include "base/format.h"
#include "base/progress_sink.h"
#include "catalogue/extensions.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/text_utils.h"
#include "files/file_ops.h"
#include "files/host_files.h"
#include "prefs/preference_tables.h"
#include "samplers/emu1/emu1_layout.h"
#include "samplers/emu1/emu1_parser.h"
#include "samplers/emu1/emu1_tuning.h"
#include "wav/wav_file.h"
#include "wav/wav_frames.h"
#include "wav/wav_transform.h"

namespace qorv {

namespace {

std::string WriterName(CallContext& ctx) {
  std::string name;
  int ok = 0;
  GetSamplerTypeNameUpper(ctx, kEmuISamplerType, 0, &name, &ok);
  return ok == 1 && !name.empty() ? name : "EMULATOR-I";
}

ResultRecord SizeInconsistency(const std::string& name, int sampleNumber) {
  return MakeResult(kEmuISampleSizeMismatch,
                    Format(kEmuISampleSizeMismatchText, name.c_str(), sampleNumber));
}

// One area's sample as the writer lays it.
struct LaidSample {
  // Zero-based key area, which places its 16-byte header. The pointers are null for an area
  // without voice or sample, and otherwise point into the sound and the bank.
  int block = 0;
  const BankVoice* voice = nullptr;
  const BankSample* sample = nullptr;
};

// A sample lies inside the sound's data area with a header the words can
// hold: at least one point before a loop of at least 2 and one after it.
bool FitsSound(const BankSample& s) {
  // end is one past the last point and loopStart counts from start. The header stores these counts
  // less one, so the minimums keep the words from wrapping below 0. With start 0, loopStart 1000
  // and loopLength 500, an end of 1501 gives 0 in the last loop test and passes; 1500 gives -1 and
  // fails.
  return s.start >= 0 && s.loopStart >= 1 && s.loopLength >= 2 && s.leadPoints >= 0 && s.tailPoints >= 0 &&
         s.end <= kEmuIMultiMaxPoints && s.end - (s.start + s.loopStart + s.loopLength) - 1 >= 0 &&
         s.leadPoints + s.tailPoints <= s.end - s.start;
}

} // namespace

ResultRecord EncodeEmuISamplePoints(CallContext& ctx, const BankSample& s, std::span<std::uint8_t> out) {
  WavFileRecord wav;
  InitWavRecord(ctx, &wav);
  wav.path = s.sourceText;
  wav.name = GetFileNamePart(ctx, wav.path, nullptr);
  ResultRecord r = ReadWavFile(ctx, 1, wav);
  if (!r.ok()) return r;
  const std::int64_t frames = s.end - s.start - s.leadPoints - s.tailPoints;
  // dataEnd is the last byte itself, hence the 1 added.
  const std::int64_t dataBytes = wav.dataEnd >= wav.dataStart ? std::int64_t{wav.dataEnd} - wav.dataStart + 1 : 0;
  // A mono 16-bit frame is two bytes and becomes one code, so 1000 frames need 2000 data bytes and
  // 1000 bytes of `out`. A negative frame count fails here too, since dataBytes is at least 0.
  if (wav.channels != 1 || wav.bitsPerSample != 16 || dataBytes / 2 != frames || static_cast<std::int64_t>(out.size()) != frames)
    return SizeInconsistency(WriterName(ctx), s.number);
  // A sample of lead and tail points alone has nothing to read, and the last byte asked for below
  // would be -1.
  if (frames == 0) return InitResultRecord();
  std::vector<std::uint8_t> values(static_cast<std::size_t>(2 * frames));
  r = ReadWavFrames(ctx, nullptr, nullptr, wav, -1, 0, static_cast<std::int32_t>(2 * frames - 1), -1, values);
  if (!r.ok()) return r;
  return EncodeMuLawSamples(ctx, values, out);
}

// `laid` gets one entry for each key area in rising order, silent ones included, because the
// tuning table is filled for those as well.
ResultRecord WriteEmuISound(CallContext& ctx, const BankRecord& bank, const BankPreset& sound,
                            std::span<std::uint8_t> out) {
  const std::string name = WriterName(ctx);
  const int n = sound.params[kEmuISoundAreaCount];
  std::vector<LaidSample> laid;
  // Everything is found and checked before a byte is laid.
  for (int a = 1; a <= n; ++a) {
    // The area is matched by its lowest key, so voiceGroups may stand in any order; the first
    // match is taken. A low key of 0 means there is no such area.
    const int low = GetEmuIKeyArea(ctx, n, a, kEmuIFieldLowKey);
    auto area = std::find_if(sound.voiceGroups.begin(), sound.voiceGroups.end(),
                             [&](const BankVoiceGroup& g) { return g.values[kEmuIAreaLowKey] == low; });
    if (low == 0 || area == sound.voiceGroups.end())
      return MakeResult(kEmuIKeyAreaMissing, Format(kEmuIKeyAreaMissingText, low, name.c_str(), sound.number));
    LaidSample l;
    l.block = a - 1;
    const int voiceNumber = area->values[kEmuIAreaVoice];
    if (voiceNumber != kEmuINone) {
      l.voice = FindVoiceByNumber(sound.voices, voiceNumber);
      if (l.voice == nullptr)
        return MakeResult(1304, 'F',
                          Format("Voice %d not found in %s preset P%d", voiceNumber, name.c_str(), sound.number));
      const int sampleNumber = l.voice->params[kEmuIVoiceSample];
      if (sampleNumber != kEmuINone) {
        l.sample = FindSampleByNumber(bank.samples, sampleNumber);
        if (l.sample == nullptr)
          return MakeResult(1305, 'F', Format("Sample %d not found in %s bank", sampleNumber, name.c_str()));
        if (!FitsSound(*l.sample)) return SizeInconsistency(name, sampleNumber);
      }
    }
    laid.push_back(l);
  }
  if (n < 1 || !IsEmuIAreaCount(n))
    return MakeResult(kEmuIKeyAreaMissing, Format(kEmuIKeyAreaMissingText, 0, name.c_str(), sound.number));
  // Ranges are half open: samples at 0 to 1000 and 1000 to 2000 may touch. Areas sharing one
  // sample point to the same record and do not count as overlapping.
  for (const LaidSample& x : laid)
    for (const LaidSample& y : laid)
      if (&x != &y && x.sample != nullptr && y.sample != nullptr && x.sample != y.sample &&
          x.sample->start < y.sample->end && y.sample->start < x.sample->end)
        return SizeInconsistency(name, x.sample->number);

  if (out.size() < static_cast<std::size_t>(kEmuISoundSize))
    return MakeResult(kEmuISoundSizeWrong, Format(kEmuISoundSizeWrongText,
                                        static_cast<std::size_t>(kEmuISoundSize)));
  // Laid straight into the image: a sound of its own, copied there after,
  // took and zeroed 56 KB more for every sound written.
  const std::span<std::uint8_t> bytes = out.first(static_cast<std::size_t>(kEmuISoundSize));
  // Lead and tail points, unused space and the sample fields of silent areas are not written
  // later, so their zeros come from here.
  std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
  // The sample data, from each sample's WAV file.
  for (const LaidSample& l : laid) {
    if (l.sample == nullptr) continue;
    const BankSample& s = *l.sample;
    // With start 100, 10 lead points, 5 tail points and end 600, 485 codes go in from point 110.
    // subspan does not check its range, so FitsSound has to pass first.
    const std::size_t at = static_cast<std::size_t>(kEmuIMultiDataStart + s.start + s.leadPoints);
    ResultRecord r = EncodeEmuISamplePoints(ctx, s, bytes.subspan(at, static_cast<std::size_t>(s.end - s.start - s.leadPoints - s.tailPoints)));
    if (!r.ok()) return r;
  }

  ByteWriter w(bytes);
  // The mode takes bits 0 and 1, natural release bit 2, and 16 is added for every sound: mode 2
  // with natural release gives 22.
  w.PutU8(0, static_cast<std::uint8_t>((sound.params[kEmuISoundMode] & 3) + 4 * (sound.params[kEmuISoundNaturalRelease] & 1) + 16));
  w.PutU8(16, static_cast<std::uint8_t>(n));
  int tuningBytes = 0;
  int first = -1;
  for (const LaidSample& l : laid) {
    const std::size_t b = static_cast<std::size_t>(16 + 16 * l.block);
    w.PutLe16(b + 2, static_cast<std::uint16_t>(kEmuITuningTableAddress));
    int cents = 0;
    if (l.sample != nullptr) {
      const BankSample& s = *l.sample;
      // The cutoff is stored inverted in the top three bits: 7 gives 0, 5 gives 64, 0 gives 224.
      w.PutU8(b + 1, static_cast<std::uint8_t>(((7 - l.voice->params[kEmuIVoiceCutoff]) * 32) & 0xFF));
      const int w0 = s.start + kEmuIAddressBase + kEmuIMultiDataStart;
      const int w2 = w0 + s.loopStart;
      w.PutLe16(b + 4, static_cast<std::uint16_t>(w0));
      // Lengths go in less one. From start 0, loopStart 1000, loopLength 500 and end 1600 store
      // 999, 499 and 99, the last for the 100 points after the loop.
      w.PutLe16(b + 6, static_cast<std::uint16_t>(s.loopStart - 1));
      w.PutLe16(b + 8, static_cast<std::uint16_t>(w2));
      w.PutLe16(b + 10, static_cast<std::uint16_t>(s.loopLength - 1));
      w.PutLe16(b + 12, static_cast<std::uint16_t>(w2 + s.loopLength));
      w.PutLe16(b + 14, static_cast<std::uint16_t>(s.end - (s.start + s.loopStart + s.loopLength) - 1));
      cents = l.voice->params[kEmuIVoiceTuning];
      if (first < 0) first = l.block;
    }
    int written = 0;
    // Each area's entries go behind those of the areas before it, so the order of `laid` matters
    // and the space left shrinks by what was written. A silent area is tuned with 0 cents.
    ResultRecord r = WriteEmuIKeyTuning(ctx, n, l.block + 1, cents,
                                        bytes.subspan(static_cast<std::size_t>(192 + tuningBytes),
                                                      static_cast<std::size_t>(kEmuITuningTableBytes - tuningBytes)),
                                        &written);
    if (!r.ok()) return r;
    tuningBytes += written;
    // b + 16 is the first byte of the next header, which that area's own pass leaves alone. Block
    // 0 puts the keys per area there; byte 16 keeps the area count.
    w.PutU8(b + 16, static_cast<std::uint8_t>(l.block == 0 ? GetEmuIKeysPerArea(n) : 0));
  }
  // The first sampled area again, in the single-sample layout.
  const std::size_t copied = static_cast<std::size_t>(16 + 16 * std::max(first, 0));
  bytes[1] = bytes[copied + 1];
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(copied + 4), 12, bytes.begin() + 4);
  return InitResultRecord();
}

ResultRecord WriteEmuIImageFile(CallContext& ctx, const BankRecord& bank, ImageType imageType, const std::string& osPath) {
  const std::int32_t size = imageType == kImageTypeEmuIOs ? 0 : GetEmuIFileSize(imageType);
  const std::size_t sounds = imageType == kImageTypeEmuIHalfBank ? 1 : 2;
  const std::string name = WriterName(ctx);
  if (size == 0 || bank.locations.empty())
    return MakeResult(kEmuIKeyAreaMissing, Format(kEmuIKeyAreaMissingText, 0, name.c_str(), 0));
  // A list of more sounds than the file holds is not cut silently.
  if (bank.presets.size() > sounds)
    return MakeResult(kEmuIKeyAreaMissing,
                      Format(kEmuIKeyAreaMissingText, 0, name.c_str(),
                             static_cast<int>(sounds)));
  // One image buffer kept for the thread's later writes: a fresh one of this
  // size is new memory to fault in and zero for every image written. It is
  // zeroed whole each time, so no byte of an earlier image is left in it.
  static thread_local std::vector<std::uint8_t> buffer;
  buffer.assign(static_cast<std::size_t>(size), 0);
  std::size_t p = 0;
  if (imageType == kImageTypeEmuIFloppyImage || imageType == kImageTypeEmuIHxcImage) {
    // Without a path this area stays zero, but the sounds still start behind it.
    if (!osPath.empty()) {
      ResultRecord r = ReadFileRange(ctx, kImageTypeEmuIOs, osPath, nullptr, 0, kEmuIOsSize - 1,
                                     std::span<std::uint8_t>(buffer).first(kEmuIOsSize));
      if (!r.ok()) return r;
    }
    p = kEmuIOsSize;
  }
  for (const BankPreset& sound : bank.presets) {
    ResultRecord r = WriteEmuISound(ctx, bank, sound, std::span<std::uint8_t>(buffer).subspan(p, kEmuISoundSize));
    if (!r.ok()) return r;
    p += kEmuISoundSize;
  }
  if (imageType != kImageTypeEmuIHalfBank) {
    // Placed from the end of the file, so a bank with fewer sounds than fit does not move it.
    p = static_cast<std::size_t>(size - kEmuISequenceSize);
    ByteWriter w(std::span<std::uint8_t>(buffer).subspan(p));
    w.PutLe16(0, 1032);
    w.PutLe16(2, 2);
    w.PutLe16(4, 1034);
    w.PutLe16(6, 2);
    w.PutU8(8, 0x00);
    w.PutU8(9, 0xFE);
    w.PutU8(10, 0x00);
    w.PutU8(11, 0xFE);
    // Runs of 32 are counted from the area's start, not from byte 12: bytes 12 to 31 are 0xFF, 32
    // to 63 are 0x00, 64 to 95 are 0xFF.
    for (std::size_t i = 12; i < static_cast<std::size_t>(kEmuISequenceSize); ++i)
      w.PutU8(i, (i / 32) % 2 == 0 ? 0xFF : 0x00);
  }
  const LocationRecord& target = bank.locations.front();
  // The target is first touched here, after every sound was laid, so a sound that fails does not
  // leave a half-written image.
  return WriteBufferToFile(ctx, imageType, target.fullPath, &target.addressScheme, 0,
                           static_cast<std::uint64_t>(size) - 1, 0, buffer);
}

ResultRecord ConvertBankToEmuI(CallContext& ctx, const BankPointerList& banks, ImageType imageType,
                               const std::string& osPath, const ProgressPart& progress) {
  const int progressShare = progress.progressShare, progressFlag = progress.progressOn;
  const int progressLevel = progress.progressLevel, progressStep = progress.progressStep;
  if (progressFlag != 0)
    BeginProgressStep(ctx, progressLevel, progressStep + 1, static_cast<double>(banks.size()) + 0.1, progressShare);
  double done = 0;
  for (const BankRecord& bank : banks) {
    ResultRecord r = WriteEmuIImageFile(ctx, bank, imageType, osPath);
    if (!r.ok()) return r;
    if (progressFlag != 0) AdvanceProgress(ctx, 0, progressLevel, progressStep + 1, ++done);
  }
  return InitResultRecord();
}

double EmuIVoiceKept(CallContext& ctx, const BankVoice& voice) {
  const int db = voice.params[kEmuIVoiceAttenuation], cb = voice.params[kEmuIVoiceAttenuationCb];
  // Tenths of a decibel are used when they lie within 1 dB of the whole decibels: 6 and 63 give
  // 10^-0.315, about 0.484. With 20 and 0 the whole decibels decide. Zero in both gives exactly 1.
  return std::abs(cb - 10 * db) <= 10 ? std::pow(10.0, -cb / 200.0) : DecibelsToPercent(ctx, db) / 100.0;
}

double EmuIVoicePointsFactor(CallContext& ctx, const BankVoice& voice) {
  // Gain is in thousandths added to the whole: kept 0.5 and gain 500 give 0.75. This must stay the
  // same formula as the factor in AdjustEmuISampleLevels, which also sets the gain.
  return EmuIVoiceKept(ctx, voice) * (1.0 + voice.params[kEmuIVoiceGain] / 1000.0);
}

// All peaks of a bank are read before its first file is scaled; otherwise a group would be
// measured partly on changed files. The attenuation stays set in the voices, so a second run would
// apply it again.
ResultRecord AdjustEmuISampleLevels(CallContext& ctx, std::span<BankRecord> banks) {
  const auto& tables = PrefTables();
  for (BankRecord& bank : banks) {
    // A slot's sample, its gain in thousandths and the share of its level
    // its attenuation keeps, exact: thousandths of it stood 5 dB apart at
    // 60 dB.
    struct Slot {
      int sample = -1;
      int gain = 0;
      double kept = 1;
    };
    std::array<std::array<Slot, 6>, 2> slots{};
    for (std::size_t s = 0; s < 2 && s < bank.presets.size(); ++s) {
      std::size_t v = 0;
      for (const BankVoice& voice : bank.presets[s].voices) {
        if (v >= 6) break;
        Slot& slot = slots[s][v++];
        slot.sample = voice.params[kEmuIVoiceSample] == kEmuINone ? -1 : voice.params[kEmuIVoiceSample];
        slot.kept = EmuIVoiceKept(ctx, voice);
      }
    }
    const int level = tables.AmplificationLevel[kEmuISamplerType];
    const int scope = tables.AmplificationScope[kEmuISamplerType];
    // Level 101 has the same effect as the preference being off: gains stay 0 and only the
    // attenuation is applied.
    if (tables.AmplificationEnabled[kEmuISamplerType] == 1 && level != 101) {
      auto peakOf = [&](std::size_t s, std::size_t v, std::int32_t* peak) -> ResultRecord {
        const Slot& slot = slots[s][v];
        if (slot.sample < 0) return InitResultRecord();
        const BankSample* sample = FindSampleByNumber(bank.samples, slot.sample);
        if (sample == nullptr) return MakeResult(1299, 'F', Format("Sample %d not found in Emu-I bank.", slot.sample));
        std::int32_t p = 0;
        ResultRecord r = GetWavPeakLevel(ctx, sample->sourceText, &p);
        if (r.ok()) *peak = std::max(*peak, p);
        return r;
      };
      std::int32_t peak = 0;
      for (std::size_t s = 0; s < 2; ++s)
        for (std::size_t v = 0; v < 6; ++v) {
          // Scope 1 takes one peak for the whole bank, scope 2 one for each preset, and other
          // values one for each slot. The peak is found at a group's first slot and reused for the
          // rest.
          const bool groupStart = scope == 1 ? s == 0 && v == 0 : scope == 2 ? v == 0 : true;
          if (groupStart) {
            peak = 0;
            for (std::size_t gs = 0; gs < 2; ++gs)
              for (std::size_t gv = 0; gv < 6; ++gv) {
                const bool inGroup = scope == 1 ? true : scope == 2 ? gs == s : gs == s && gv == v;
                if (!inGroup) continue;
                ResultRecord r = peakOf(gs, gv, &peak);
                if (!r.ok()) return r;
              }
          }
          Slot& slot = slots[s][v];
          if (slot.sample < 0) continue;
          // Holding the peak to at least 1 avoids a division by zero for silence. At level 90 the
          // target is 29490, so a peak of 14745 gives gain 1000, a doubling. A peak above the
          // target gives 0, as levels are not lowered here.
          const std::int32_t held = std::clamp(peak, 1, 32767);
          slot.gain = std::max(0, level * 32767 / 100 - held) * 1000 / held;
        }
    }
    for (std::size_t s = 0; s < 2; ++s)
      for (std::size_t v = 0; v < 6; ++v) {
        const Slot& slot = slots[s][v];
        if (s < bank.presets.size() && v < bank.presets[s].voices.size())
          bank.presets[s].voices[v].params[kEmuIVoiceGain] = slot.gain;
        // A factor of exactly 1 would change nothing, so the file is not rewritten.
        if (slot.sample < 0 || (slot.kept == 1 && slot.gain == 0)) continue;
        const BankSample* sample = FindSampleByNumber(bank.samples, slot.sample);
        if (sample == nullptr) return MakeResult(1300, 'F', Format("Sample %d not found in Emu-I bank.", slot.sample));
        const double factor = slot.kept * (1.0 + slot.gain / 1000.0);
        ResultRecord r = AmplifyWavFile(ctx, sample->sourceText, factor);
        if (!r.ok()) return r;
      }
  }
  return InitResultRecord();
}

} // namespace qorv
