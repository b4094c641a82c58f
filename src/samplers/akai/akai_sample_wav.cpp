/*
 * Builds the WAV description of an Akai sample and writes the sample out as a WAV file.
 * ExtractAkaiSampleAudio reads and checks the header, has the settings and the WAV record made
 * from it, writes the WAV header and then copies the sample words in pieces.
 * FillWavRecordFromAkaiSample also serves MakeSampleInfoFromAkaiSample, so the loops of the
 * settings and of the file follow the same rules. The output is committed only if every step
 * before went well, and the caller's WAV record changes only after that.
 */
#include "samplers/akai/akai_sample_wav.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/format.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/text_utils.h"
#include "media/medium.h"
#include "platform/files.h"
#include "platform/safe_replace.h"
#include "settings/preferences.h"
#include "wav/wav_file.h"
#include "wav/wav_loops.h"
#include "wav/wav_output.h"

namespace qorv {
namespace {

// Bytes held in memory at a time while copying; an even number, so a full piece ends on a whole
// sample word.
constexpr std::uint32_t kAkaiExtractPiece = 524288;

std::string ExtractFileNoun(CallContext& ctx, ImageType imageType) {
  std::string label;
  if (!GetImageTypeLabel(ctx, imageType, 0, 0, 0, 1, 1, 0, label).ok()) label = "medium";
  return Format("%s file", label.c_str());
}

// Reads the last error while building the text, so it must be called right after the failed call,
// before another one can change that value. `m` adds the medium's own text and is null where no
// medium took part.
ResultRecord ExtractProblem(std::int32_t code, const char* what, const std::string& noun, const std::string& path,
                            const MediumHandle* m) {
  return MakeResult(code, 'E',
                    Format("Problem %s %s %s. Error is %u.%s", what, noun.c_str(), path.c_str(),
                           static_cast<unsigned>(SplitAppErrorValue(plat::GetLastError())),
                           m != nullptr ? m->lastResult.text.c_str() : ""));
}

} // namespace

// Sets the format, loops and positions only; name, path and id stay as the caller put them. `wav`
// must not be null. An empty sample is refused before anything is written to the record, as its
// dataEnd would lie before dataStart.
ResultRecord FillWavRecordFromAkaiSample(CallContext& ctx, AkaiSample s, int loopsWanted, WavFileRecord* wav) {
  if (s.length == 0)
    return MakeResult(1935, 'E',
                      Format("No audio can be processed because the selected sample %s is empty.", s.name.c_str()));
  WavFileRecord& w = *wav;
  w.status = kWavValid;
  w.channels = 1;
  w.bitsPerSample = 16;
  w.sampleRate = s.rate;
  ClearWavLoops(ctx, &w);
  std::int32_t taken = 0;
  if (loopsWanted == 1 && (s.playMode == 0 || s.playMode == 1 || s.playMode == 3)) {
    // The clamp keeps the index inside the slots even for a record that did not come from the
    // parse.
    const std::int32_t slots = std::clamp(s.loopCount, 0, kAkaiLoopSlots);
    for (std::int32_t k = 0; k < slots; ++k) {
      const AkaiLoop& l = s.loops[static_cast<std::size_t>(k)];
      // A loop without length, or one whose play count would need a rate
      // the header does not give, cannot be played: skipped.
      if (l.length == 0 || l.holdTime == 0 || l.length > l.endPosition || l.endPosition > s.length) continue;
      if (l.holdTime != 9999 && s.rate <= 0) continue;
      // `taken` moves on only for a kept loop, so there are no gaps: if slots 0 and 2 are usable,
      // they become loops 0 and 1.
      WavLoop& out = w.loops[kLoopForward][static_cast<std::size_t>(taken)];
      out.used = 1;
      // Cannot go below 0, as loops longer than their end position were skipped above. End 5000
      // and length 1200 give start 3800.
      out.start = l.endPosition - l.length;
      out.end = l.endPosition;
      // The fine position is counted the other way round and scaled from 16 to 32 bits: 16384, a
      // quarter, becomes 49152 * 65536 = 0xC0000000, three quarters.
      out.fraction = l.finePosition == 0 ? 0 : (65536u - (l.finePosition & 0xFFFF)) * 65536u;
      if (l.holdTime == 9999) {
        out.playCount = 0;
      } else {
        // The hold time is turned into a number of passes: 4410 words at 44100 last 100 ms, so a
        // hold time of 260 ms gives 2.6, rounded to 3.
        const double loopMs = static_cast<double>(l.length) / s.rate * 1000.0;
        out.playCount = static_cast<std::uint32_t>(std::round(l.holdTime / loopMs));
      }
      ++taken;
    }
  }
  // Each kept loop carries the total, which is known only after the last slot.
  for (std::int32_t k = 0; k < taken; ++k) w.loops[kLoopForward][static_cast<std::size_t>(k)].kindCount = taken;
  w.loopsInFile = w.loopsKept = taken;
  // Only the length of this header is used here. The call has to follow the loops, since they are
  // part of its input.
  std::uint32_t headerLength = 0;
  (void)BuildWavHeader(ctx, 1, {}, 1, 2 * s.length, w.sampleRate, 1, 16, &w.loops, &headerLength); // never fails
  w.dataStart = headerLength;
  // The position of the last data byte, not the one after it: a 44-byte header and 1000 words give
  // 2043, and a file size of 2044.
  w.dataEnd = headerLength + 2 * s.length - 1;
  w.fileSize = w.dataEnd + 1;
  return InitResultRecord();
}

ResultRecord MakeSampleInfoFromAkaiSample(CallContext& ctx, AkaiSample s, std::int32_t sampleNumber,
                                          const std::string& wavPath, SampleInfo* info) {
  SampleInfo out;
  (void)InitSampleInfo(ctx, sampleNumber, &out); // always succeeds
  out.sourceNumber = s.number;
  // -1 stands for a value not given. A sample whose status is not 1 goes out with these values and
  // still returns success.
  out.channels = out.start = out.length = out.loopStart = out.loopLength = -1;
  out.releaseLoopStart = out.releaseLoopLength = out.sampleRate = out.loopOn = out.releaseLoopOn = -1;
  out.forwardBackwardLoop = out.backwardPlay = out.leftInUse = out.rightInUse = -1;
  out.status = kItemEmpty;
  if (s.status == 1) {
    // The loops take the way through a WAV record instead of being read from the slots directly.
    // They are always asked for here, whatever the caller chose for the file itself.
    WavFileRecord form;
    InitWavRecord(ctx, &form);
    form.path = wavPath;
    ResultRecord r = FillWavRecordFromAkaiSample(ctx, s, 1, &form);
    if (!r.ok()) return r;
    SampleInfo loops;
    loops.number = sampleNumber;
    r = MakeSampleInfoFromWav(ctx, 1, 0, 0, 1, form, &loops);
    if (!r.ok()) return r;
    out.status = kItemValid;
    out.name = StripCharacter(ctx, s.name, ' ', 1);
    out.channels = 1;
    out.start = 0;
    out.length = static_cast<std::int32_t>(s.length);
    out.forwardBackwardLoop = 0;
    out.backwardPlay = 0;
    out.leftInUse = 1;
    out.rightInUse = 0;
    out.loopStart = loops.loopStart;
    out.loopLength = loops.loopLength;
    out.releaseLoopStart = loops.releaseLoopStart;
    out.releaseLoopLength = loops.releaseLoopLength;
    out.loopOn = loops.loopOn;
    out.releaseLoopOn = loops.releaseLoopOn;
    out.sampleRate = s.rate;
    out.wavPath = wavPath;
  }
  // Reached only without a failure, so *info is untouched when one of the steps above returns
  // early.
  if (info != nullptr) *info = out;
  return InitResultRecord();
}

// Everything that can reject the sample comes before the target is opened. After that, failures
// are collected in `r` instead of returned, because the source must still be closed and the output
// committed or abandoned.
ResultRecord ExtractAkaiSampleAudio(CallContext& ctx, int mode, LocationRecord target, LocationRecord source,
                                    int loops, WavFileRecord& wav, SampleInfo* info, std::int32_t* flag) {
  if (flag != nullptr) *flag = 0;
  SampleInfo settings;
  (void)InitSampleInfo(ctx, 0, &settings); // always succeeds
  // Gives the caller initial settings at once; the real ones follow only after the commit, so a
  // failed extraction leaves these.
  if (info != nullptr) *info = settings;
  const std::string sourceNoun = ExtractFileNoun(ctx, source.imageType);
  const std::string targetNoun = ExtractFileNoun(ctx, kWavImageType);

  AkaiSample sample = NewAkaiSample(ctx);
  int usable = 0;
  ResultRecord r = GetAkaiSampleDetails(ctx, mode, source, 0, &sample, &usable);
  if (!r.ok()) return r;
  // Whether status 98 counts as usable depends on the mode. In mode 1 such a sample goes on, and
  // one of length 0 is then stopped by FillWavRecordFromAkaiSample.
  if (usable != 1) {
    if (sample.status == kAkaiSampleLaterModel)
      return MakeResult(kAkaiLaterModelFile, Format(kAkaiLaterModelFileText, source.name.c_str(), "sample"));
    if (sample.status == 98)
      return MakeResult(kAkaiSampleEmpty,
                        Format(kAkaiSampleEmptyText,
                               sourceNoun.c_str(), source.name.c_str()));
    return MakeResult(kAkaiSampleInvalid,
                      Format(kAkaiSampleInvalidText,
                             sourceNoun.c_str(), source.name.c_str(), sample.status));
  }
  if (info != nullptr) {
    r = MakeSampleInfoFromAkaiSample(ctx, sample, sample.number, target.fullPath, &settings);
    if (!r.ok()) return r;
  }
  WavFileRecord form;
  InitWavRecord(ctx, &form);
  form.name = target.name;
  form.path = target.fullPath;
  // Carried over because the whole record replaces `wav` at the end.
  form.id = wav.id;
  const int wanted = loops == 1 || Prefs().ConvertLoopsFrom == 1 ? 1 : 0;
  r = FillWavRecordFromAkaiSample(ctx, sample, wanted, &form);
  if (!r.ok()) return r;

  // The WAV file replaces one of its name only once it is complete.
  plat::FileReplacement out;
  if (out.Open(target.fullPath) == plat::FALSE) return ExtractProblem(445, "opening", targetNoun, target.fullPath, nullptr);
  const std::vector<std::uint8_t> header = MakeWavHeader(ctx, 2 * sample.length, form);
  if (out.Write(header.data(), header.size()) == plat::FALSE)
    r = ExtractProblem(446, "writing data to", targetNoun, target.fullPath, nullptr);

  MediumHandle medium;
  InitMediumHandle(ctx, &medium);
  // Stays invalid if the source is never opened, which tells the closing step below that there is
  // nothing to close.
  plat::HANDLE in = plat::INVALID_HANDLE_VALUE;
  if (r.ok()) {
    in = OpenMedium(ctx, source.fullPath, plat::GENERIC_READ, 7, nullptr, plat::OPEN_EXISTING,
                    plat::FILE_ATTRIBUTE_NORMAL, 0, &medium);
    if (in == plat::INVALID_HANDLE_VALUE) r = ExtractProblem(444, "opening", sourceNoun, source.fullPath, &medium);
  }
  // Skips the header so that the first read starts at the first sample word.
  if (r.ok() && SeekMedium(ctx, in, static_cast<std::int64_t>(kAkaiSampleHeaderSize), nullptr, plat::FILE_BEGIN,
                           &medium) == plat::FALSE)
    r = MakeResult(447, 'E',
                   Format("Problem initializing %s %s. Error is %u.", sourceNoun.c_str(), source.fullPath.c_str(),
                          static_cast<unsigned>(SplitAppErrorValue(plat::GetLastError()))));
  // Counted in bytes: 300000 words are 600000 bytes, copied as pieces of 524288 and 75712.
  std::uint64_t left = 2 * static_cast<std::uint64_t>(sample.length);
  std::vector<std::uint8_t> piece;
  while (r.ok() && left > 0) {
    const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(left, kAkaiExtractPiece));
    piece.assign(count, 0);
    plat::DWORD got = 0;
    // A short read is a failure too, so a source that ends early does not become a WAV file with
    // missing audio.
    if (ReadMedium(ctx, in, piece.data(), count, &got, nullptr, &medium) == plat::FALSE || got != count) {
      r = ExtractProblem(448, "reading", sourceNoun, source.fullPath, &medium);
      break;
    }
    if (out.Write(piece.data(), count) == plat::FALSE) {
      r = ExtractProblem(449, "writing", targetNoun, target.fullPath, nullptr);
      break;
    }
    left -= count;
  }
  // The source is closed before the commit, so a failed close also keeps the target from being
  // replaced. If an earlier failure exists it stays the main result and this one is appended.
  if (in != plat::INVALID_HANDLE_VALUE && CloseMedium(ctx, in, &medium) == plat::FALSE) {
    const ResultRecord c = ExtractProblem(2019, "closing", sourceNoun, source.fullPath, &medium);
    if (r.ok()) r = c;
    else AppendSecondaryFailure(r, c);
  }
  // The only place where the new file takes the target's name; after any failure it is abandoned
  // instead.
  if (r.ok()) {
    if (out.Commit(nullptr) == plat::FALSE) r = ExtractProblem(2020, "closing", targetNoun, target.fullPath, nullptr);
  } else if (out.Abandon() == plat::FALSE) {
    AppendSecondaryFailure(r, ExtractProblem(2020, "closing", targetNoun, target.fullPath, nullptr));
  }
  if (!r.ok()) return r;
  wav = form;
  if (info != nullptr) *info = settings;
  return r;
}

} // namespace qorv
