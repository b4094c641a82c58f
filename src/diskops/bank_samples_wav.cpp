#include "diskops/bank_samples_wav.h"

#include <algorithm>

#include "bank/sample_codecs.h"
#include "bank/sample_location.h"
#include "base/byte_access.h"
#include "base/format.h"
#include "catalogue/code_maps.h"
#include "catalogue/sampler_types.h"
#include "filesys/bank_clusters.h"
#include "media/disk_access.h"
#include "base/progress_sink.h"
#include "settings/preferences.h"
#include "wav/wav_file.h"
#include "wav/wav_loops.h"
#include "wav/wav_output.h"
#include "samplers/emax/emax_sample_info.h"
#include "bank/emax_sample_guards.h"
#include "diskops/voice_sample_lists.h"
#include "samplers/emu2/emu2_sample_cut.h"
#include "samplers/sp12/sp12_file.h"
#include "samplers/sp12/sp12_spans.h"
#include "samplers/sp12/sp12_plan.h"

namespace qorv {

namespace {

const WavWriteSteps kDecodedSteps{238, kProblemOpening, 238, kProblemWriting, 239, kProblemWriting, 2048,
                                  kProblemClosing};
const WavWriteSteps kSp12Steps{238, kProblemOpening, 238, kProblemWriting, 1827, kProblemWriting, 2048,
                               kProblemClosing};

// The byte of frame f in packed data whose first byte is that of frame s.
std::int64_t PackedOffset(std::int64_t frame, std::int64_t sampleStart) {
  return frame * 12 / 8 - sampleStart * 12 / 8;
}

void PutPacked(std::span<std::uint8_t> packed, std::int64_t frame, std::int64_t sampleStart, std::uint32_t value) {
  const std::int64_t o = PackedOffset(frame, sampleStart);
  const std::int64_t lowAt = frame % 2 == 0 ? o + 2 : o + 1; // the byte with the low four bits
  if (o < 0 || lowAt >= static_cast<std::int64_t>(packed.size())) return; // past the sample's data
  const auto at = static_cast<std::size_t>(o);
  packed[at] = static_cast<std::uint8_t>(value >> 4);
  if (frame % 2 == 0) packed[at + 2] = static_cast<std::uint8_t>((packed[at + 2] & 0xF0) | (value & 0x0F));
  else packed[at + 1] = static_cast<std::uint8_t>((packed[at + 1] & 0x0F) | ((value & 0x0F) << 4));
}

} // namespace

void OverwriteSp12VoiceStarts(CallContext&, const BankRecord& bank, const BankSample& sample,
                              std::span<const std::uint8_t> table, std::span<std::uint8_t> packed) {
  for (const BankVoice& voice : bank.voices) {
    const BankSample& own = voice.sample;
    if (voice.status != kStatusValid || own.number != sample.number || own.status != kStatusValid ||
        own.start <= sample.start || voice.number < 0 || voice.number >= 32)
      continue;
    const std::size_t entry = static_cast<std::size_t>(voice.number) * 10;
    if (entry + 10 > table.size()) continue;
    for (int i = 0; i < 5; ++i) {
      const std::uint32_t value = (static_cast<std::uint32_t>(table[entry + 2 * i + 1]) << 4) |
                                  (table[entry + 2 * i] & 0x0Fu);
      PutPacked(packed, static_cast<std::int64_t>(own.start) + i, sample.start, value);
    }
  }
}

std::vector<std::uint8_t> UnpackSp12Frames(CallContext&, std::span<const std::uint8_t> packed,
                                           std::int64_t sampleStart, std::int64_t first, std::int64_t count) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)) * 2, 0);
  ByteWriter w(out);
  for (std::int64_t i = 0; i < count; ++i) {
    const std::int64_t frame = first + i;
    const std::int64_t o = PackedOffset(frame, sampleStart);
    const std::int64_t lowAt = frame % 2 == 0 ? o + 2 : o + 1;
    std::uint8_t high = 0, low = 0;
    if (o >= 0 && lowAt < static_cast<std::int64_t>(packed.size())) {
      high = packed[static_cast<std::size_t>(o)];
      low = frame % 2 == 0 ? packed[static_cast<std::size_t>(lowAt)] & 0x0F : packed[static_cast<std::size_t>(lowAt)] >> 4;
    }
    w.PutLe16(static_cast<std::size_t>(2 * i), FromSp12Word(high, low));
  }
  return out;
}

ResultRecord WriteBankSamplesAsWav(CallContext& ctx, const BankRecord* bank, BankSample sample, int voiceSettings,
                                   int loops, WavFileRecord& record, SampleInfo* info, int* kind, int progressShare,
                                   int progressPosition, int progressFlag, int progressLevel, int progressStep) {
  int reportedKind = sample.voiceSample;
  SampleInfo settings;
  (void)InitSampleInfo(ctx, sample.number, &settings); // always succeeds
  auto finish = [&](ResultRecord r) {
    if (info != nullptr) *info = settings;
    if (kind != nullptr) *kind = reportedKind;
    return r;
  };
  std::string noun;
  ResultRecord r = GetWavFileNoun(ctx, &noun);
  if (!r.ok()) return finish(r);
  if (bank == nullptr)
    return finish(MakeResult(1732, 'F',
                             "Bank information is missing. Samples can not be processed. QORV can not continue."));
  const int type = TranslateSamplerCode(ctx, bank->samplerCode, 0);
  const int bytesPerFrame = type == kSamplerEmaxII ? 2 : 1;

  std::int32_t voiceNumber = -1;
  if (voiceSettings == 1 && (type == kSamplerEmulatorII || type == kSamplerSp12) && sample.voiceSample == 0 &&
      Prefs().SampleSettingsSource != 0) {
    BankSample voiceSample;
    int found = 0;
    r = BuildVoiceSampleList(ctx, 0, *bank, sample, &voiceSample, &found, &voiceNumber);
    if (!r.ok()) return finish(r);
    if (found == 1) {
      sample = voiceSample;
      reportedKind = 2;
    } else {
      voiceNumber = -1;
    }
  }
  if (sample.status != kStatusValid)
    return finish(MakeResult(1929, 'E',
                             Format("No audio can be processed because the selected sample %d is invalid or empty. "
                                    "Reasoncode is %d.",
                                    sample.number, voiceNumber)));
  const std::int64_t start = sample.start;
  const std::int64_t end = type == kSamplerSp12 ? start + sample.end : sample.end;
  int lead = 0, trail = 0;
  r = LocateSampleData(ctx, *bank, sample, &lead, &trail);
  if (!r.ok()) return finish(r);

  const bool cut = (type == kSamplerEmulatorII && sample.voiceSample == 1) ||
                   (type == kSamplerSp12 && sample.voiceSample != 0);
  std::int64_t referenceStart = 0, referenceEnd = 0;
  SampleEdgeShifts margins;
  if (cut) {
    const BankSample* main = FindSampleByNumber(bank->samples, sample.number);
    if (main == nullptr)
      return finish(MakeResult(
          1733, 'F',
          type == kSamplerSp12
              ? Format("Main sample of voice specific sample %d (%s) in sound bank can not be found. QORV can not "
                       "continue.",
                       sample.number, sample.name.c_str())
              : Format("Main sample of voice specific sample %d in bank %s can not be found. QORV can not continue.",
                       sample.number, bank->name.c_str())));
    referenceStart = main->start;
    referenceEnd = type == kSamplerSp12 ? main->start + main->end : main->end;
    r = GetSampleEdgeShifts(ctx, 0, type, bank, lead, trail, sample, static_cast<std::uint32_t>(referenceStart),
                            static_cast<std::uint32_t>(referenceEnd), &margins);
    if (!r.ok()) return finish(r);
  }
  if (info != nullptr) {
    if (type == kSamplerEmulatorII)
      r = GetEiiVoiceSampleCut(ctx, *bank, sample, sample.number, static_cast<std::int32_t>(referenceStart),
                               static_cast<std::int32_t>(referenceEnd), record.path, &settings);
    else if (type == kSamplerSp12)
      r = DescribeSampleForSp12(ctx, *bank, 0, sample, sample.number, static_cast<std::int32_t>(referenceStart),
                                static_cast<std::int32_t>(referenceEnd - referenceStart), record.path, &settings);
    else
      r = TranslateEmaxSample(ctx, *bank, sample, static_cast<std::int32_t>(start), static_cast<std::int32_t>(end),
                              sample.number, type, record.path, &settings);
    if (!r.ok()) return finish(r);
  }

  record.channels = 1;
  record.bitsPerSample = 16;
  record.sampleRate = sample.rate;
  const int writeLoops = loops == 1 ? 1 : (Prefs().ConvertLoopsFrom == 1 ? 1 : 0);
  int firstWritten = 0, secondWritten = 0;
  const auto m = [](std::uint32_t v) { return static_cast<std::int32_t>(v); };
  r = SetWavLoopsFromBankSample(ctx,
                                {.writeLoops = writeLoops,
                                 .samplerType = type,
                                 .cut = cut ? 1 : 0,
                                 .referenceStart = static_cast<std::int32_t>(referenceStart),
                                 .lead = lead,
                                 .trail = trail,
                                 .startMargin = m(margins.start),
                                 .endMargin = m(margins.end),
                                 .firstLoopStartMargin = m(margins.loopStart),
                                 .secondLoopStartMargin = m(margins.loop2Start),
                                 .firstLoopEndMargin = m(margins.loopEnd),
                                 .secondLoopEndMargin = m(margins.loop2End)},
                                sample, &firstWritten, &secondWritten, record);
  if (!r.ok()) return finish(r);
  std::int64_t first = start + lead;
  std::int64_t upper = end - trail;
  if (cut) {
    std::int32_t startKeep = 0, endKeep = 0;
    GetCutSampleKeeps(firstWritten, secondWritten, m(margins.loopStart), m(margins.loop2Start), m(margins.loopEnd),
                      m(margins.loop2End), &startKeep, &endKeep);
    first = start + (m(margins.start) - startKeep);
    upper = end - (m(margins.end) - endKeep);
  }
  const std::int64_t frames = upper - first;
  if (frames <= 0)
    return finish(MakeResult(1932, 'E',
                             Format("No audio can be processed because the selected sample %d is empty. Reasoncode "
                                    "is %d.",
                                    sample.number, voiceNumber)));
  KeepLoopsInsideFrames(ctx, record, static_cast<std::uint32_t>(frames));
  const std::uint64_t dataLength = static_cast<std::uint64_t>(frames) * 2;
  const std::vector<std::uint8_t> header = MakeWavHeader(ctx, static_cast<std::uint32_t>(dataLength), record);
  const std::string name = GetWavNameText(ctx, record);
  r = CheckWavFileSize(ctx, noun, name, header.size() + dataLength);
  if (!r.ok()) return finish(r);
  record.dataStart = static_cast<std::uint32_t>(header.size());
  record.dataEnd = static_cast<std::uint32_t>(header.size() + dataLength - 1);
  record.fileSize = record.dataEnd + 1;

  // The bank's own medium, read under its image type.
  const LocationRecord location = bank->locations.empty() ? LocationRecord{} : bank->locations.front();
  BankReadingContext context = NewBankReadingContext(ctx);
  context.medium.imageType = location.imageType;
  context.indexData.location = location;

  WavOutputFile out(type == kSamplerSp12 ? kSp12Steps : kDecodedSteps, noun, name);
  r = out.Create(record.path);
  if (r.ok()) r = out.WriteHeader(header.data(), header.size());
  if (r.ok() && type == kSamplerSp12) {
    std::uint32_t firstByte = 0, lastByte = 0;
    r = GetSp12SampleByteRange(ctx, *bank, sample, &firstByte, &lastByte);
    std::vector<std::uint8_t> packed;
    if (r.ok() && lastByte >= firstByte) {
      packed.resize(static_cast<std::size_t>(lastByte - firstByte) + 1);
      r = ReadSp12FileBytes(ctx, 1, location, firstByte, lastByte, packed);
    }
    if (r.ok() && sample.voiceSample == 0) {
      std::vector<std::uint8_t> table(kSp12SoundStartTableSize);
      r = ReadSp12FileBytes(ctx, 1, location, kSp12SoundStartTableOffset,
                            kSp12SoundStartTableOffset + kSp12SoundStartTableSize - 1, table);
      if (r.ok()) OverwriteSp12VoiceStarts(ctx, *bank, sample, table, packed);
    }
    if (r.ok()) {
      const std::vector<std::uint8_t> data = UnpackSp12Frames(ctx, packed, start, first, frames);
      r = out.WriteData(data.data(), data.size());
    }
  } else if (r.ok()) {
    const std::uint64_t firstByte = static_cast<std::uint64_t>(first) * bytesPerFrame;
    const std::uint64_t totalBytes = static_cast<std::uint64_t>(frames) * bytesPerFrame;
    std::vector<std::uint8_t> stored;
    std::vector<std::uint8_t> decoded;
    std::int32_t previous = 0; // once per sample, carried across blocks
    double position = progressPosition;
    for (std::uint64_t done = 0; r.ok() && done < totalBytes;) {
      const std::uint64_t n = std::min<std::uint64_t>(totalBytes - done, kWavBlockSize);
      stored.assign((n + 511) / 512 * 512, 0);
      r = ReadBankDataByImageType(ctx, *bank, location,
                                  {.first = static_cast<std::uint32_t>(firstByte + done),
                                   .last = static_cast<std::uint32_t>(firstByte + done + n - 1),
                                   .buffer = stored,
                                   .progressLevel = progressLevel,
                                   .progressStep = progressStep},
                                  &context);
      if (!r.ok()) break;
      if (type == kSamplerEmaxII) {
        decoded.assign(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(n));
      } else {
        decoded.resize(static_cast<std::size_t>(n) * 2);
        ByteWriter w(decoded);
        for (std::size_t i = 0; i < n; ++i) {
          previous = type == kSamplerEmulatorII ? DecodeDeltaByte51(ctx.debugLevel, previous, stored[i])
                                             : DecodeDeltaByte128(ctx.debugLevel, previous, stored[i]);
          w.PutLe16(2 * i, static_cast<std::uint16_t>(static_cast<std::int16_t>(previous)));
        }
      }
      r = out.WriteData(decoded.data(), decoded.size());
      done += n;
      if (progressFlag != 0 && totalBytes > 0) {
        position += static_cast<double>(n) * progressShare / static_cast<double>(totalBytes);
        AdvanceProgress(ctx, 0, progressLevel, progressStep, position);
      }
    }
  }
  FreeBankReadingContext(ctx, &context);
  if (r.ok()) r = out.Finish();
  else out.Abandon(r);
  return finish(r);
}

} // namespace qorv
