/*
 * Writes one loaded bank sample to a WAV file: it checks the sample, works out its length without
 * guard points, completes the WAV record and header, reads each channel from the bank's medium
 * into one interleaved buffer, and writes that buffer in blocks. The sample, its loop and the file
 * size are settled first, so failures there return before the file is created. A caller with many
 * samples can call OpenEiiiSampleReading once and pass its context to each write; a write without
 * a loaded one makes and frees its own. Both functions take the medium from the bank header's
 * first location.
 */
#include "samplers/emu3/emu3_sample_wav.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "records/bank_record.h"
#include "base/format.h"
#include "filesys/bank_clusters.h"
#include "filesys/bank_index.h"
#include "filesys/medium_reading.h"
#include "media/location_text.h"
#include "media/disk_access.h"
#include "base/progress_sink.h"
#include "catalogue/image_type_groups.h"
#include "settings/preferences.h"
#include "wav/wav_file.h"
#include "wav/wav_output.h"
#include "samplers/emu3/emu3_sample_info.h"

namespace qorv {

namespace {

const WavWriteSteps kEiiiSteps{504, {"Problem opening", ". Reasoncode is ", "."}, 506, kProblemWriting, 507,
                               kProblemWriting, 2047, kProblemClosing};

// Not reported: a sample that opens the medium itself words its failure.
constexpr std::int32_t kOpeningFailure = 9;

// The location whose medium holds the bank's sample data.
LocationRecord SampleLocation(const EiiiBank& bank) {
  // A bank with no header or no locations gets a default LocationRecord, whose image type then
  // picks the data offset.
  const BankRecord* head = bank.header.get();
  return head != nullptr && !head->locations.empty() ? head->locations.front() : LocationRecord{};
}

} // namespace

// First term of the byte position WriteEmuIIISampleToWav reads from; a wrong choice here shifts
// every sample read.
std::uint32_t GetEiiiDataOffset(ImageType imageType) { return IsEmuIIIPlainBankType(imageType) ? 76 : 512; }

ResultRecord WriteEmuIIISampleToWav(CallContext& ctx, const EiiiBank& bank, EiiiSample sample, int loops,
                                    WavFileRecord& record, SampleInfo* info, int* kind, const ProgressPart& progress,
                                    BankReadingContext* reading) {
  const int progressShare = progress.progressShare, progressPosition = progress.progressStart;
  const int progressFlag = progress.progressOn, progressLevel = progress.progressLevel;
  const int progressStep = progress.progressStep;
  SampleInfo settings;
  (void)InitSampleInfo(ctx, sample.number, &settings); // always succeeds
  // Each return below goes through here, so the caller gets the settings, at least as initialised,
  // and kind 0 on failure too.
  auto finish = [&](ResultRecord r) {
    if (info != nullptr) *info = settings;
    if (kind != nullptr) *kind = 0;
    return r;
  };
  std::string noun;
  ResultRecord r = GetWavFileNoun(ctx, &noun);
  if (!r.ok()) return finish(r);
  if (sample.status != kEiiiSampleValid)
    return finish(MakeResult(1930, 'E',
                             Format("No audio can be processed because the selected sample %d %s is invalid or "
                                    "empty. Reasoncode is %d.",
                                    sample.number, sample.name.c_str(), sample.status)));
  std::int32_t lead = 0, trail = 0;
  // lead and trail count sample points per channel, not bytes, hence the factor of 2 wherever they
  // meet byte positions.
  r = GetEiiiChannelGuards(ctx, bank, sample, &lead, &trail);
  if (!r.ok()) return finish(r);
  const EiiiSampleOffset* offset = nullptr;
  if (bank.layout.has_value())
    for (const EiiiSampleOffset& o : bank.layout->samples)
      if (o.sampleNumber == sample.number) {
        offset = &o;
        break;
      }
  if (offset == nullptr)
    return finish(MakeResult(777, 'F',
                             Format("Inconsistency error. Sample %d not found during conversion to %s.", sample.number,
                                    noun.c_str())));
  // The settings are translated only when asked for, and a failure here ends the call before the
  // file is created.
  if (info != nullptr) {
    r = TranslateEiiiSampleToInternal(ctx, bank, sample, sample.number, record.path, &settings);
    if (!r.ok()) return finish(r);
  }

  // Each present channel loses its guard points; one too short to hold them is empty.
  const std::int64_t guards = 2 * (static_cast<std::int64_t>(lead) + trail);
  std::vector<int> present;
  std::int64_t frames = 0;
  for (int c = 0; c < 2; ++c) {
    if (sample.channelPresent[c] != 1) continue;
    // end is exclusive: start 0, end 1008 and guards of 2 + 2 points (8 bytes) leave 1000 bytes,
    // or 500 frames. A channel holding exactly its guards gives 0 and passes, so that the other
    // channel can still supply the audio.
    const std::int64_t bytes = static_cast<std::int64_t>(sample.end[c]) - sample.start[c] - guards;
    if (bytes < 0)
      return finish(MakeResult(kEmuIIISampleEmpty,
                               Format(kEmuIIISampleEmptyText,
                                      sample.number, sample.name.c_str())));
    present.push_back(c);
    // Channels of unequal length: the shorter one is padded with silence.
    frames = std::max(frames, bytes / 2);
  }
  const auto channels = static_cast<std::int32_t>(present.size());
  const std::uint64_t dataLength = static_cast<std::uint64_t>(frames) * 2 * channels;
  // Reached with no channel present or with nothing left but guard points. From here on present is
  // not empty, which present.front() needs.
  if (dataLength == 0)
    return finish(MakeResult(kEmuIIISampleEmpty,
                             Format(kEmuIIISampleEmptyText,
                                    sample.number, sample.name.c_str())));
  record.bitsPerSample = 16;
  record.channels = channels;
  record.sampleRate = sample.sampleRate;
  record.loopsInFile = record.loopsKept = 0;
  ClearWavLoops(ctx, &record);
  const int writeLoops = loops == 1 ? 1 : (Prefs().ConvertLoopsFrom == 1 ? 1 : 0);
  const bool looped = sample.forwardLoop == 1 || sample.forwardBackwardLoop == 1;
  if (writeLoops == 1 && looped) {
    const int loopChannel = present.front();
    // With both loop flags set, the alternating loop wins.
    WavLoop& loop = record.loops[sample.forwardBackwardLoop == 1 ? kLoopAlternating : kLoopForward][0];
    // Loop positions count bytes from the channel's start with the guard points included, so they
    // are halved and lose the lead: loopStart 204 with lead 2 gives 102 - 2 = 100. The start is
    // held at 0 or above, the end between 0 and the frame count.
    const std::int64_t startHalf = sample.loopStart[loopChannel] / 2;
    const std::int64_t endHalf = sample.loopEnd[loopChannel] / 2;
    loop.used = 1;
    loop.start = static_cast<std::uint32_t>(std::max<std::int64_t>(startHalf - lead, 0));
    loop.end = static_cast<std::uint32_t>(std::min<std::int64_t>(std::max<std::int64_t>(endHalf - lead, 0), frames));
    loop.kindCount = 1;
    record.loopsInFile = record.loopsKept = 1;
  }
  KeepLoopsInsideFrames(ctx, record, static_cast<std::uint32_t>(frames));
  // The header is built from the finished record, and before the size check because its own length
  // counts towards the file size.
  const std::vector<std::uint8_t> header = MakeWavHeader(ctx, static_cast<std::uint32_t>(dataLength), record);
  const std::string name = GetWavNameText(ctx, record);
  r = CheckWavFileSize(ctx, noun, name, header.size() + dataLength);
  if (!r.ok()) return finish(r);
  record.dataStart = static_cast<std::uint32_t>(header.size());
  // dataEnd is the last data byte itself: a 44-byte header with 1000 data bytes gives dataStart
  // 44, dataEnd 1043 and fileSize 1044.
  record.dataEnd = static_cast<std::uint32_t>(header.size() + dataLength - 1);
  record.fileSize = record.dataEnd + 1;

  const LocationRecord location = SampleLocation(bank);
  const BankRecord* head = bank.header.get();
  // The layout can be read without a test: offset was found in it above.
  const std::int32_t bankNumber = head != nullptr ? head->bankNumber : bank.layout->bankNumber;
  const bool held = reading != nullptr && reading->indexLoaded == 1;
  std::optional<BankReadingContext> own;
  // The write's own context starts with just the image type and location set here; it has to
  // outlive the reads below, which use it through a reference.
  if (!held) {
    own.emplace(NewBankReadingContext(ctx));
    own->medium.imageType = location.imageType;
    own->indexData.location = location;
  }
  BankReadingContext& context = held ? *reading : *own;

  WavOutputFile out(kEiiiSteps, noun, name);
  r = out.Create(ctx, record.path);
  if (r.ok()) r = out.WriteHeader(header.data(), header.size());
  // Zero-filled, so the end of a shorter channel stays silent without further work.
  std::vector<std::uint8_t> data(dataLength, 0);
  // Summed in 64 bits, with the stored parts widened as unsigned so that a high bit cannot turn
  // them negative. With data offset 512, area start 1000, sample offset 200, channel start 0 and
  // lead 2, the first byte read is 1716.
  const std::uint64_t base = static_cast<std::uint64_t>(GetEiiiDataOffset(location.imageType)) +
                             static_cast<std::uint32_t>(bank.layout->sampleAreaStart) +
                             static_cast<std::uint32_t>(offset->offset);
  double position = progressPosition;
  for (std::size_t i = 0; r.ok() && i < present.size(); ++i) {
    const int c = present[i];
    const std::uint64_t first = base + static_cast<std::uint32_t>(sample.start[c]) + 2 * static_cast<std::uint64_t>(lead);
    const std::uint64_t bytes = static_cast<std::uint64_t>(sample.end[c] - sample.start[c] - guards);
    // An empty channel would put last before first in the read below.
    if (bytes == 0) continue;
    std::vector<std::uint8_t> channel(bytes);
    r = ReadBankClusters(ctx, bankNumber, location,
                         {.first = static_cast<std::uint32_t>(first),
                          .last = static_cast<std::uint32_t>(first + bytes - 1),
                          .buffer = channel,
                          .progress = {.progressLevel = progressLevel, .progressStep = progressStep}},
                         &context);
    if (!r.ok()) break;
    // Frames as stored; in stereo the left frames go first in each pair.
    const std::size_t step = static_cast<std::size_t>(2 * channels);
    // The channel goes in whole; halving and doubling drops an odd last byte, which frames did not
    // count either.
    if (channels == 1) {
      std::copy_n(channel.begin(), static_cast<std::ptrdiff_t>(bytes / 2 * 2), data.begin());
    } else {
      // i is the place in present, not the channel number: frame 3 of the second channel goes to
      // bytes 14 and 15.
      for (std::size_t f = 0; f < bytes / 2; ++f) {
        data[f * step + 2 * i] = channel[2 * f];
        data[f * step + 2 * i + 1] = channel[2 * f + 1];
      }
    }
    if (progressFlag != 0) {
      // Each channel read adds its part of half the share: a share of 100 in stereo gives 25 per
      // channel.
      position += static_cast<double>(progressShare) / (2.0 * channels);
      AdvanceProgress(ctx, 0, progressLevel, progressStep, position);
    }
  }
  // Rounded up, so a remainder shorter than a block gets a block of its own.
  const std::uint64_t blocks = (dataLength + kWavBlockSize - 1) / kWavBlockSize;
  if (r.ok() && progressFlag != 0)
    BeginProgressStep(ctx, progressLevel, progressStep + 1, static_cast<double>(blocks), progressShare);
  for (std::uint64_t b = 0; r.ok() && b < blocks; ++b) {
    const std::uint64_t at = b * kWavBlockSize;
    r = out.WriteData(data.data() + at, static_cast<std::size_t>(std::min<std::uint64_t>(kWavBlockSize, dataLength - at)));
    if (r.ok() && progressFlag != 0) AdvanceProgress(ctx, 0, progressLevel, progressStep + 1, static_cast<double>(b + 1));
  }
  // Only the context made here is released, after a failed read or write too; one passed in stays
  // open for the caller's next sample.
  if (own.has_value()) FreeBankReadingContext(ctx, &*own);
  // r carries the first failure down here, so Abandon also covers a failed Create.
  if (r.ok()) r = out.Finish();
  else out.Abandon(r);
  return finish(r);
}

// Runs three dependent steps, object kind, index, then medium, each skipped once one has failed.
// The reason for a failure is dropped; the caller learns only that it failed.
bool OpenEiiiSampleReading(CallContext& ctx, const EiiiBank& bank, BankReadingContext* reading) {
  const LocationRecord location = SampleLocation(bank);
  int kind = 0;
  ResultRecord r = GetImageTypeObjectKind(ctx, location.imageType, kind);
  // Read as each sample alone would read it: the index with every slot's bank.
  if (r.ok()) r = ReadDiskIndex(ctx, location, 1, 1, reading);
  DetailTextRecord words;
  DescribeLocation(ctx, location, &words);
  if (r.ok())
    r = OpenMediumForReading(ctx, location, kind, words, kOpeningFailure, &reading->medium, &reading->osHandle);
  if (!r.ok()) {
    // Freed before the reset, which would otherwise overwrite whatever the steps had already
    // opened.
    FreeBankReadingContext(ctx, reading);
    *reading = NewBankReadingContext(ctx);
    return false;
  }
  // Set last: WriteEmuIIISampleToWav uses a passed context only when this is 1 and otherwise makes
  // its own.
  reading->indexLoaded = 1;
  return true;
}

} // namespace qorv
