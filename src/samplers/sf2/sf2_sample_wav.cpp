/*
 * Checks a bank sample, works out its settings and cuts its play range from the bank file into a
 * 16-bit WAV file. ExtractSf2SampleToWav decides pairing, zone settings and loops in that order,
 * then hands them to WriteSampleData, which does the file work; WriteSf2SampleData enters at that
 * second stage with settings already chosen. The header is built before any audio is read, because
 * its size fixes the data offsets and the size check. Errors travel as ResultRecords, and once the
 * output has been created a failure goes through Abandon instead of Finish.
 */
#include "samplers/sf2/sf2_sample_wav.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "base/format.h"
#include "files/host_files.h"
#include "media/location_text.h"
#include "media/medium.h"
#include "platform/files.h"
#include "base/progress_sink.h"
#include "settings/preferences.h"
#include "samplers/sf2/sf2_lookups.h"
#include "wav/wav_file.h"
#include "wav/wav_output.h"
#include "samplers/sf2/sf2_sample_settings.h"
#include "samplers/sf2/sf2_zone_settings.h"

namespace qorv {

namespace {

// The numbers keep failures of the WAV output (867, 868, 871, 2046) apart from failures of the
// bank file, which use 2227 to 2230 below.
const WavWriteSteps kSf2Steps{867, kProblemOpening, 868, kProblemWriting, 871, kProblemWriting, 2046,
                              kProblemClosing};
const WavReadSteps kSf2BankSteps{2227, kProblemOpening, 2228, kProblemInitializing, 2229, kProblemReading, 2230,
                                 kProblemClosing};

// An empty sample counts as usable, so it is not refused with 865; if its settings then have a
// length below 1, the writer answers 1928 instead.
bool UsableStatus(std::int32_t status) { return status == kSf2Valid || status == kSf2SampleEmpty; }

// Rounds up, so a last partial block counts as a whole progress step; 0 bytes give 0 blocks.
std::uint64_t Blocks(std::uint64_t bytes) { return (bytes + kWavBlockSize - 1) / kWavBlockSize; }

// reasons must point to three ints. They are the preset, instrument and zone of the zone choice,
// or 0-0-0 when no such choice was made.
ResultRecord EmptyZone(const Sf2Sample& sample, const int* reasons) {
  return MakeResult(1928, 'E',
                    Format("No audio can be processed because the selected zone specific sample %d [%s] is invalid "
                           "or empty. Reasoncode is %d-%d-%d.",
                           sample.number, sample.name.c_str(), reasons[0], reasons[1], reasons[2]));
}

} // namespace

namespace {

// How a run of extractions writes a sample's file: its progress, and the
// bank file it holds open (may be null).
struct SampleDataRun {
  ProgressPart progress;
  const WavSourceFile* bankSource = nullptr;
};

// WriteSf2SampleData within a run.
ResultRecord WriteSampleData(CallContext& ctx, const Sf2Bank& bank, const Sf2Sample& left, const Sf2Sample* right,
                             const SampleInfo& settings, int writeLoops, const int* reasons, WavFileRecord& record,
                             int* outcome, const SampleDataRun& run) {
  const ProgressPart& progress = run.progress;
  const WavSourceFile* const bankSource = run.bankSource;
  const int progressShare = progress.progressShare, progressFlag = progress.progressOn;
  const int progressLevel = progress.progressLevel, progressStep = progress.progressStep;
  static constexpr int kNoReasons[3] = {0, 0, 0};
  // EmptyZone indexes the array, so a null pointer is replaced before the first call that could
  // reach it.
  if (reasons == nullptr) reasons = kNoReasons;
  std::string label;
  ResultRecord r = GetWavFileNoun(ctx, &label);
  if (!r.ok()) return r;
  if (settings.length < 1 || settings.status != kItemValid) return EmptyZone(left, reasons);
  // A zone's range that leaves a channel's sample is cut to it.
  const std::vector<const Sf2Sample*> parts = right != nullptr ? std::vector<const Sf2Sample*>{&left, right}
                                                               : std::vector<const Sf2Sample*>{&left};
  // A start before the sample moves up to 0 and the length shrinks by the same amount: start -10
  // with length 100 gives offset 0 and 90 points. The loop below then cuts points to what remains
  // in each channel, so a stereo pair is as long as its shorter side allows.
  const std::int64_t offset = std::max<std::int64_t>(settings.start, 0);
  std::int64_t points = settings.length - (offset - settings.start);
  for (const Sf2Sample* part : parts)
    points = std::min<std::int64_t>(points, static_cast<std::int64_t>(part->end) - part->start - offset);
  if (points < 1) return EmptyZone(left, reasons);

  const auto channels = static_cast<std::int32_t>(parts.size());
  record.channels = channels;
  record.sampleRate = static_cast<std::int32_t>(right != nullptr ? right->rate : left.rate);
  record.bitsPerSample = 16;
  const std::uint64_t rangeBytes = static_cast<std::uint64_t>(points) * 2;
  const std::uint64_t dataLength = rangeBytes * static_cast<std::uint64_t>(channels);
  // The caller's record may carry loops from earlier use, so they are cleared even when no loop is
  // written.
  record.loopsInFile = record.loopsKept = 0;
  ClearWavLoops(ctx, &record);
  if (writeLoops == 1 && (settings.releaseLoopOn == 1 || settings.loopOn == 1)) {
    // The release loop wins when both loops are on, since only one loop is written. The end is
    // start plus length, cut to the points in the file: start 100 and length 50 give 150, or 120
    // in a file of 120 points.
    const bool release = settings.releaseLoopOn == 1;
    const std::int64_t start = release ? settings.releaseLoopStart : settings.loopStart;
    const std::int64_t length = release ? settings.releaseLoopLength : settings.loopLength;
    WavLoop& loop = record.loops[kLoopForward][0];
    loop.used = 1;
    loop.start = static_cast<std::uint32_t>(std::max<std::int64_t>(start, 0));
    loop.end = static_cast<std::uint32_t>(std::clamp<std::int64_t>(start + length, 0, points));
    loop.kindCount = 1;
    record.loopsInFile = record.loopsKept = 1;
  }
  KeepLoopsInsideFrames(ctx, record, static_cast<std::uint32_t>(std::min<std::int64_t>(points, 0xFFFFFFFF)));
  // The length is capped only to fit the 32-bit parameter. An oversized range is still caught
  // below, because that check uses the uncapped 64-bit dataLength.
  const std::vector<std::uint8_t> header =
      MakeWavHeader(ctx, static_cast<std::uint32_t>(std::min<std::uint64_t>(dataLength, 0xFFFFFFFFu)), record);
  const std::uint64_t dataStart = header.size();
  // dataEnd is the offset of the last data byte, not one past it: a 44-byte header and 1000 data
  // bytes give dataEnd 1043 and a file size of 1044.
  const std::uint64_t dataEnd = dataStart + dataLength - 1;
  // This check must stay ahead of the narrowing casts to the record's 32-bit fields and of Create,
  // so a file that would be too large is never started. The first reason number is 1 for stereo
  // and 2 for mono.
  if (dataEnd + 1 >= 2147483647u) {
    if (outcome != nullptr && channels == 2) *outcome = kSf2StereoTooLarge;
    return MakeResult(2231, 'E',
                      Format("No %s can be created from sample %d [%s] because the %s would be too large. Reasoncode "
                             "is %d/%u/%u",
                             label.c_str(), left.number, left.name.c_str(), label.c_str(), channels == 2 ? 1 : 2,
                             static_cast<unsigned>(dataStart), static_cast<unsigned>(dataEnd)));
  }
  record.dataStart = static_cast<std::uint32_t>(dataStart);
  record.dataEnd = static_cast<std::uint32_t>(dataEnd);
  record.fileSize = record.dataEnd + 1;

  WavOutputFile out(kSf2Steps, label, GetWavNameText(ctx, record), record.name);
  r = out.Create(ctx, record.path);
  if (r.ok()) r = out.WriteHeader(header.data(), header.size());
  // Reading and writing both count. A stereo range of two and a half blocks per channel takes 3 *
  // 2 reads and 5 writes, 11 steps in all.
  const double total = static_cast<double>(Blocks(rangeBytes) * parts.size() + Blocks(dataLength));
  if (r.ok() && progressFlag != 0) BeginProgressStep(ctx, progressLevel, progressStep + 1, total, progressShare);
  double done = 0;

  const LocationRecord& bankFile = bank.header.location;
  DetailTextRecord words;
  DescribeLocation(ctx, bankFile, &words);
  // Every byte of the data is read before it is written: a mono range is
  // read straight into it, a stereo pair's channels through a block. A mono
  // range lies in the bank file as the WAV file holds it: a file held in
  // memory takes it where it lies instead.
  std::unique_ptr<std::uint8_t[]> data;
  std::vector<std::uint8_t> block(channels == 2 ? std::min<std::uint64_t>(rangeBytes, kWavBlockSize) : 0);
  // Becomes true only for mono, when the output has taken the range directly; the read loop and
  // the write loop are then both skipped.
  bool taken = false;
  for (std::size_t c = 0; r.ok() && c < parts.size(); ++c) {
    // Sample positions are counted in 16-bit points, hence the factor 2: a start of 1000 and an
    // offset of 20 lie 2040 bytes past sampleDataOffset.
    const std::uint64_t from =
        bank.header.sampleDataOffset + (static_cast<std::uint64_t>(parts[c]->start) + offset) * 2;
    // Taken from the bank file the run holds open, where it can.
    if (channels == 1 && bankSource != nullptr && out.TakeData(*bankSource, from, rangeBytes)) {
      taken = true;
      continue;
    }
    WavSourceFile in(ctx, kSf2BankSteps, words.noun, words.name);
    r = in.Open(bankFile.fullPath, from, bankFile.imageType);
    // A mono range gets a second chance to be taken directly, now from the file just opened.
    // Stereo can't use this, because its channels have to be interleaved.
    taken = r.ok() && channels == 1 && out.TakeData(in, from, rangeBytes);
    // Allocated once, so the second channel of a pair finds the buffer there. The bytes start
    // uninitialised; the write loop runs only after every read has succeeded and filled them.
    if (r.ok() && !taken && !data) {
      out.Expect(dataStart + dataLength);
      data.reset(new std::uint8_t[dataLength]);
    }
    for (std::uint64_t at = 0; r.ok() && !taken && at < rangeBytes; at += kWavBlockSize) {
      const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(rangeBytes - at, kWavBlockSize));
      r = in.Read(channels == 2 ? block.data() : data.get() + at, n);
      if (!r.ok()) break;
      if (channels == 2) {
        // Each channel fills every second 16-bit slot. The left one (c = 0) writes at bytes 0, 4,
        // 8 and the right one at 2, 6, 10; at counts bytes of one channel, so it is doubled here.
        std::uint8_t* to = data.get() + at * 2 + 2 * c;
        for (std::uint32_t i = 0; i + 1 < n; i += 2, to += 4) std::memcpy(to, block.data() + i, 2);
      }
      if (progressFlag != 0) AdvanceProgress(ctx, 0, progressLevel, progressStep + 1, ++done);
    }
    in.Close(r);
  }
  for (std::uint64_t at = 0; r.ok() && !taken && at < dataLength; at += kWavBlockSize) {
    r = out.WriteData(data.get() + at, static_cast<std::size_t>(std::min<std::uint64_t>(dataLength - at, kWavBlockSize)));
    if (r.ok() && progressFlag != 0) AdvanceProgress(ctx, 0, progressLevel, progressStep + 1, ++done);
  }
  // Brings the step to its end even when the data was taken directly and no block was counted.
  if (r.ok() && progressFlag != 0) AdvanceProgress(ctx, 0, progressLevel, progressStep + 1, total);
  if (r.ok()) return out.Finish();
  out.Abandon(r);
  return r;
}

} // namespace

ResultRecord WriteSf2SampleData(CallContext& ctx, const Sf2Bank& bank, const Sf2Sample& left,
                                const Sf2Sample* right, const SampleInfo& settings,
                                int writeLoops, const int* reasons, WavFileRecord& record, int* outcome,
                                const ProgressPart& progress) {
  // Without a run there is no open bank file to share, so each channel's range is read through an
  // open of its own.
  return WriteSampleData(ctx, bank, left, right, settings, writeLoops, reasons, record, outcome, {progress, nullptr});
}

ResultRecord ExtractSf2SampleToWav(CallContext& ctx, const Sf2Bank& bank, Sf2Sample sample,
                                   const Sf2SampleExtraction& extraction, WavFileRecord& record, SampleInfo* info,
                                   int* source, int* outcome) {
  SampleInfo settings;
  (void)InitSampleInfo(ctx, sample.number, &settings); // always succeeds
  int from = 0;
  int stereo = kSf2Mono;
  // Every return goes through here, so the optional outputs are filled on errors too, with
  // whatever has been settled by then. The captures are by reference and therefore show the values
  // at the time of the call.
  auto finish = [&](ResultRecord r) {
    if (info != nullptr) *info = settings;
    if (source != nullptr) *source = from;
    if (outcome != nullptr) *outcome = stereo;
    return r;
  };
  std::string label;
  ResultRecord r = GetWavFileNoun(ctx, &label);
  if (!r.ok()) return finish(r);
  // A sample whose partner is invalid is accepted only when stereo was not asked for, and a ROM
  // sample is refused whatever its status.
  const bool accepted =
      (UsableStatus(sample.status) || (sample.status == kSf2SamplePartnerInvalid && extraction.stereoFlag == 0)) &&
      sample.romFlag == 0;
  if (!accepted) {
    stereo = kSf2SampleRefused;
    return finish(MakeResult(865, 'E',
                             Format("No audio can be processed because the selected sample %d [%s] is invalid or "
                                    "has a non-processable type (ROM).",
                                    sample.number, sample.name.c_str())));
  }
  Sf2Sample left = sample;
  Sf2Sample partner;
  bool pair = false;
  if (extraction.stereoFlag != 0 && (sample.sampleType == 2 || sample.sampleType == 3)) {
    r = FindSf2Sample(ctx, bank.samples, sample.link, partner);
    // Stays 0 when the partner is not found or not usable, so no pair is made. Search result 894
    // leads to a mono file; other search errors end the extraction.
    int kind = 0;
    if (r.ok() && UsableStatus(partner.status)) {
      r = CheckSf2StereoPair(ctx, sample, partner, &kind);
      if (!r.ok()) return finish(r);
    } else if (!r.ok() && r.code != 894) {
      return finish(r);
    }
    // Drops the tolerated 894, so that it does not pass for a failure of this extraction.
    r = InitResultRecord();
    pair = kind == 2;
    stereo = pair ? kSf2Stereo : kSf2StereoWantedMonoMade;
    if (pair && sample.sampleType == 2) left = partner; // this sample is the right channel
  }
  int applied = 0;
  // Mode 1 gives the settings of the selected sample alone, even for a pair; its range and loop
  // then serve both channels. The leading 1 lets a sample with an invalid partner through as mono.
  r = BuildInternalSampleFromSf2(ctx, 1, bank, sample, sample.number, 1, extraction.usage, extraction.usageCount,
                                 &settings, &applied);
  if (!r.ok()) return finish(r);
  int reasons[3] = {0, 0, 0};
  const bool hasZone = sample.zoneRefs[0] != -1;
  // A zone named by the sample itself comes first. Without one, the preference decides whether a
  // zone is searched for.
  if (extraction.zoneFlag == 1 && (hasZone || Prefs().SampleSettingsSource != 0)) {
    if (hasZone) {
      SampleInfo zone;
      int value = 0;
      r = GetZoneSampleBounds(ctx, bank, settings, sample.zoneRefs[0], sample.zoneRefs[1], sample.zoneRefs[2], &zone,
                              &value);
      if (!r.ok()) return finish(r);
      settings = zone;
      from = 1;
    } else {
      const Sf2ZoneLookups lookups{.usage = extraction.usage,
                                   .usageCount = extraction.usageCount,
                                   .sortedRefs = extraction.sortedRefs,
                                   .sortedCount = extraction.sortedCount};
      Sf2ZoneSettingsChoice choice;
      r = SelectSf2SampleZoneSettings(ctx, extraction.sortedRefs != nullptr ? 2 : 0, &bank, sample, lookups, choice);
      if (!r.ok()) return finish(r);
      // Copied before found is tested, so a later 1928 message can report them even when no zone
      // was chosen. In that case the sample's own settings stay, loops included, and from remains
      // 0.
      reasons[0] = choice.where.preset;
      reasons[1] = choice.where.instrument;
      reasons[2] = choice.where.zone;
      if (choice.found == 1) {
        settings = choice.settings;
        from = 2;
      }
    }
  } else {
    settings.loopOn = settings.releaseLoopOn = 0; // no loop without a zone's say
  }
  // A loopFlag other than 1 does not switch loops off; it leaves the decision to the preference.
  const int writeLoops = extraction.loopFlag == 1 ? 1 : (Prefs().ConvertLoopsFrom == 1 ? 1 : 0);
  const Sf2Sample right = pair ? (sample.sampleType == 2 ? sample : partner) : Sf2Sample{};
  // The writer runs before the body of finish, so a kSf2StereoTooLarge that it stores in stereo
  // still reaches the caller's outcome.
  return finish(WriteSampleData(ctx, bank, left, pair ? &right : nullptr, settings, writeLoops, reasons, record,
                                &stereo,
                                {{.progressOn = extraction.progressFlag,
                                  .progressLevel = extraction.progressLevel,
                                  .progressStep = extraction.progressStep,
                                  .progressShare = extraction.progressShare},
                                 extraction.bankSource}));
}

Sf2BankSource::Sf2BankSource(CallContext& ctx, const Sf2Bank& bank) {
  const LocationRecord& bankFile = bank.header.location;
  auto file = std::make_unique<WavSourceFile>(ctx, kSf2BankSteps, std::string(), std::string());
  // The file is kept only when it opened and has a plain handle; otherwise file_ stays null and
  // the local object is released. The names passed above are empty because the result of this open
  // is not reported.
  if (file->Open(bankFile.fullPath, 0, bankFile.imageType).ok() && file->PlainHandle() != plat::INVALID_HANDLE_VALUE)
    file_ = std::move(file);
  // Not opened here: each extraction opens the bank file and says why it can not.
}

// Defined here because the header only forward-declares WavSourceFile, and unique_ptr needs the
// complete type to delete it.
Sf2BankSource::~Sf2BankSource() = default;

} // namespace qorv
