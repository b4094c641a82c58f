/*
 * Converts one channel of a 16-bit WAV file into an Akai sample file. A rate outside the header's
 * range is first converted into a temporary WAV file, which then serves as the source for
 * everything that follows. The header is built complete, with tune and loops, before any sample
 * data is read; the data then reaches the sample writer piece by piece through a callback that
 * shares the open handle and its position. The input is closed before the temporary file is
 * deleted, and failures on the way do not skip this clean-up once the input open has been tried.
 */
#include "internal/akai/wav_to_akai.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "base/format.h"
#include "catalogue/akai/akai_chars.h"
#include "catalogue/labels.h"
#include "catalogue/memory_options.h"
#include "catalogue/text_utils.h"
#include "internal/stereo_passes.h"
#include "internal/wav_resample.h"
#include "media/medium.h"
#include "platform/files.h"
#include "prefs/working_folders.h"
#include "samplers/akai/akai_sample.h"
#include "samplers/akai/akai_sample_write.h"
#include "settings/preferences.h"
#include "wav/wav_file.h"
#include "wav/wav_temporary_files.h"

namespace qorv {
namespace {

// A multiple of both 2 and 4, so a full piece never splits a mono or stereo frame.
constexpr std::uint32_t kWavToAkaiPiece = 524288;

std::string WavToAkaiNoun(CallContext& ctx, ImageType imageType) {
  std::string label;
  if (!GetImageTypeLabel(ctx, imageType, 0, 0, 0, 1, 1, 0, label).ok()) label = "medium";
  return Format("%s file", label.c_str());
}

// Reads the last system error itself, so it has to be called directly after the step that failed,
// before another system call can replace the value.
ResultRecord WavToAkaiProblem(std::int32_t code, const char* what, const std::string& noun, const std::string& path,
                              const MediumHandle* m) {
  return MakeResult(code, 'E',
                    Format("Problem %s %s %s. Error is %u.%s", what, noun.c_str(), path.c_str(),
                           static_cast<unsigned>(SplitAppErrorValue(plat::GetLastError())),
                           m != nullptr ? m->lastResult.text.c_str() : ""));
}

// The WAV file's loops in the order of the loop-type priority, at most one
// per slot of the sample.
void TakeWavLoops(CallContext& ctx, const WavFileRecord& w, AkaiSample& s) {
  // The array starts with a valid order, which the preference may then replace. Kinds out of range
  // are skipped below, since they index the loop lists.
  std::array<int, kLoopKinds> order{kLoopForward, kLoopBackward, kLoopAlternating};
  GetLoopTypePriority(ctx, order.data());
  int taken = 0;
  for (int kind : order) {
    if (kind < 0 || kind >= kLoopKinds) continue;
    for (const WavLoop& loop : w.loops[static_cast<std::size_t>(kind)]) {
      // Leaves only the inner loop; the remaining kinds then stop here at their first loop, so no
      // slot past the last is touched.
      if (taken == kAkaiLoopSlots) break;
      if (loop.used != 1) continue;
      AkaiLoop& slot = s.loops[static_cast<std::size_t>(taken)];
      slot.endPosition = loop.end;
      slot.length = loop.end - loop.start;
      // The WAV fraction counts in units of 1/2^32 of a sample and is reduced to 16 bits, then
      // taken from 65536: 0x40000000 gives 16384, thus 49152. Zero is kept as 0 instead of
      // becoming 65536.
      slot.finePosition = loop.fraction == 0 ? 0 : 65536 - loop.fraction / 65536;
      // A play count of 0 means an endless loop in a WAV file, stored as the highest hold time
      // used here, 9999.
      if (loop.playCount == 0) {
        slot.holdTime = 9999;
      } else {
        // Hold time is the duration of all passes in milliseconds: 22050 frames at 44100 Hz played
        // 3 times give 1500. Longer times are capped at 9999, before the cast to an integer.
        const double ms = static_cast<double>(slot.length) / w.sampleRate * 1000.0 * loop.playCount;
        slot.holdTime = ms >= 9999.0 ? 9999 : static_cast<std::uint32_t>(ms);
      }
      ++taken;
    }
  }
  // Without a usable loop the play mode and loop count stay as the caller preset them.
  if (taken == 0) return;
  s.playMode = Prefs().LoopTypeTarget == 1 ? 0 : 1;
  s.loopCount = taken;
}

// The sample file from the header and one channel of the open WAV file,
// read from its first data byte in pieces of WAV data.
ResultRecord WriteChannelAsAkaiSample(CallContext& ctx, std::span<const std::uint8_t> header, plat::HANDLE in,
                                      MediumHandle& medium, const WavFileRecord& working, std::uint32_t frames,
                                      int channel, const LocationRecord& target, const std::string& targetNoun) {
  const std::int32_t channels = std::max(working.channels, 1);
  const std::uint32_t frameSize = 2u * static_cast<std::uint32_t>(channels);
  // Samples are two bytes and interleaved, so the second channel starts 2 bytes into a frame.
  // Asking for channel 2 of a mono file yields its only channel.
  const std::size_t channelOffset = channel == 2 && channels == 2 ? 2 : 0;
  const std::string wavNoun = WavToAkaiNoun(ctx, kWavImageType);
  const std::uint64_t wanted = std::uint64_t{frames} * frameSize;
  std::uint64_t done = 0;
  bool positioned = false;
  std::vector<std::uint8_t> piece;
  // Each call appends the next piece, and a call after the last one succeeds without adding words.
  // 200000 stereo frames are 800000 bytes, delivered as pieces of 524288 and 275712 bytes, or
  // 131072 and 68928 words for the channel.
  const AkaiSampleWordSource source = [&](std::vector<std::uint8_t>& words) {
    // The seek happens once, on the first call; later pieces rely on the file position the
    // previous read left behind.
    if (!positioned) {
      if (SeekMedium(ctx, in, static_cast<std::int64_t>(working.dataStart), nullptr, plat::FILE_BEGIN, &medium) ==
          plat::FALSE)
        return WavToAkaiProblem(430, "initializing", wavNoun, working.path, &medium);
      positioned = true;
    }
    if (done >= wanted) return InitResultRecord();
    const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(wanted - done, kWavToAkaiPiece));
    piece.assign(count, 0);
    plat::DWORD got = 0;
    // A short read is a failure too, otherwise the zeros the piece was filled with would pass for
    // sample data.
    if (ReadMedium(ctx, in, piece.data(), count, &got, nullptr, &medium) == plat::FALSE || got != count)
      return WavToAkaiProblem(432, "reading", wavNoun, working.path, &medium);
    for (std::size_t f = 0; f + frameSize <= count; f += frameSize) {
      words.push_back(piece[f + channelOffset]);
      words.push_back(piece[f + channelOffset + 1]);
    }
    done += count;
    return InitResultRecord();
  };
  // The replacement's steps keep this conversion's own codes: every step of
  // putting the file in place is its closing.
  const AkaiSampleFileFailure failure = [&](AkaiSampleFileStep step, plat::DWORD) {
    switch (step) {
    case AkaiSampleFileStep::Open: return WavToAkaiProblem(429, "opening", targetNoun, target.fullPath, nullptr);
    case AkaiSampleFileStep::Header: return WavToAkaiProblem(431, "writing", targetNoun, target.fullPath, nullptr);
    case AkaiSampleFileStep::Words: return WavToAkaiProblem(433, "writing", targetNoun, target.fullPath, nullptr);
    default: return WavToAkaiProblem(2021, "closing", targetNoun, target.fullPath, nullptr);
    }
  };
  return WriteAkaiSampleWords(ctx, header, source, target.fullPath, failure);
}

} // namespace

ResultRecord WriteAkaiSampleFiles(CallContext& ctx, WavFileRecord wav, LocationRecord target,
                                  const std::string& sampleName, int channel, std::int32_t* loopsFlag) {
  if (loopsFlag != nullptr) *loopsFlag = 0;
  const std::string targetNoun = WavToAkaiNoun(ctx, target.imageType);
  const std::string wavNoun = WavToAkaiNoun(ctx, kWavImageType);
  WavFileRecord working = wav;
  ResultRecord r = InitResultRecord();
  // The file is read again only when loops are to be converted, and before any rate conversion, so
  // the copy made below starts from this record.
  if (Prefs().ConvertLoopsTo == 1) {
    r = ReadWavFile(ctx, 1, working);
    if (!r.ok()) return r;
  }
  // A rate the sample header cannot hold is converted first, through a
  // temporary file that never takes the place of the source.
  bool converted = false;
  if (working.sampleRate < kAkaiWavMinRate || working.sampleRate > kAkaiWavMaxRate) {
    WavFileRecord fitted = working;
    fitted.id = -1;
    // The nearest limit is taken: 4000 Hz becomes 8000, 96000 Hz becomes 65535.
    fitted.sampleRate = working.sampleRate < kAkaiWavMinRate ? kAkaiWavMinRate : kAkaiWavMaxRate;
    // A free name in Temp: neither the source nor a file of its name there
    // is overwritten or deleted afterwards.
    int extensionLength = 0, found = 0;
    r = MakeTemporaryWavName(ctx, CopyNameWithoutExtension(ctx, working.name, &extensionLength), nullptr,
                             &fitted.name, &fitted.path, &found);
    if (!r.ok()) return r;
    r = PrepareWavForImport(ctx, working, fitted);
    if (!r.ok()) {
      (void)DeleteTemporaryFile(ctx, fitted.path); // whatever the conversion left; its failure is the outcome
      return r;
    }
    working = fitted;
    converted = true;
  }
  // 33075 is the midpoint of the two nominal rates: 32000 goes with 22050, 33075 and above with
  // 44100. The real rate is kept beside it, and the tune offset below is computed from the two.
  const std::int32_t akaiRate = working.sampleRate < 33075 ? 22050 : 44100;
  const std::int32_t channels = std::max(working.channels, 1);
  // dataEnd is the last data byte, not the one after it: 44 to 4043 are 4000 bytes, or 1000 stereo
  // frames.
  const std::uint32_t dataBytes = working.dataEnd >= working.dataStart ? working.dataEnd - working.dataStart + 1 : 0;
  const std::uint32_t frames = dataBytes / (2u * static_cast<std::uint32_t>(channels));

  MediumHandle medium;
  InitMediumHandle(ctx, &medium);
  const plat::HANDLE in = OpenMedium(ctx, working.path, plat::GENERIC_READ, 7, nullptr, plat::OPEN_EXISTING,
                                     plat::FILE_ATTRIBUTE_NORMAL, 0, &medium);
  // No return here, as a converted temporary file still has to be removed at the end.
  if (in == plat::INVALID_HANDLE_VALUE) r = WavToAkaiProblem(428, "opening", wavNoun, working.path, &medium);

  std::int32_t took = 0;
  if (r.ok()) {
    AkaiSample s = NewAkaiSample(ctx);
    s.number = 0;
    s.status = 1;
    s.name = FitTextToWidth(ctx, sampleName, GetAkaiNameLength(ctx, channels == 2 ? 1 : 0), 0, 1);
    s.nominalRate = akaiRate;
    s.rate = working.sampleRate;
    s.rootKey = 60;
    const AkaiTuneOffset tune = ComputeRateTuneOffset(ctx, s.nominalRate, s.rate);
    s.tuneSign = tune.sign;
    s.semitones = tune.semitones;
    s.cents = tune.cents;
    s.secondTuneOffset = 0;
    s.length = frames;
    s.playStart = 0;
    s.playEnd = frames - 1;
    // Every slot is preset before the WAV loops are taken, so slots that receive none keep these
    // values.
    for (AkaiLoop& l : s.loops) l = AkaiLoop{frames - 1, 0, 1, 0};
    s.loopCount = 0;
    s.playMode = 2;
    if (Prefs().ConvertLoopsTo == 1) TakeWavLoops(ctx, working, s);
    took = s.loopCount;
    std::vector<std::uint8_t> header(kAkaiSampleHeaderSize, 0);
    r = BuildAkaiSampleHeader(ctx, s, header);
    if (r.ok()) r = WriteChannelAsAkaiSample(ctx, header, in, medium, working, frames, channel, target, targetNoun);
  }
  // A failed close becomes the result only if all went well before; otherwise it is added to the
  // first failure, which stays the main one.
  if (in != plat::INVALID_HANDLE_VALUE && CloseMedium(ctx, in, &medium) == plat::FALSE) {
    const ResultRecord c = WavToAkaiProblem(2022, "closing", wavNoun, working.path, &medium);
    if (r.ok()) r = c;
    else AppendSecondaryFailure(r, c);
  }
  if (converted) (void)DeleteTemporaryFile(ctx, working.path); // a leftover is not the caller's concern
  // Only a finished sample file reports its loops; after a failure the flag keeps the 0 set at the
  // start.
  if (r.ok() && took > 0 && loopsFlag != nullptr) *loopsFlag = 1;
  return r;
}

} // namespace qorv
