/*
 * Turns a bank sample into an Akai sample file in three stages: a record is filled from the sample
 * and the voices that play it, the record is laid out as header bytes, and header, words and
 * padding go to disk. The stages share no state; the caller passes the record and the header on.
 * The file stage pulls words from one callback until an empty piece comes and has failed steps
 * worded by another. The target is replaced by the final commit.
 */
#include "samplers/akai/akai_sample_write.h"

#include <algorithm>
#include <array>
#include <vector>

#include "bank/sample_location.h"
#include "base/byte_access.h"
#include "catalogue/akai/akai_chars.h"
#include "catalogue/image_types.h"
#include "catalogue/text_utils.h"
#include "files/file_ops.h"
#include "platform/files.h"
#include "platform/safe_replace.h"
#include "samplers/akai/akai_program.h"
#include "wav/wav_frames.h"

namespace qorv {
namespace {

constexpr int kVoiceSampleParam = 45;
constexpr int kVoiceOriginalNote = 44;
constexpr std::uint64_t kAkaiSampleBlock = 1024; // a sample file fills whole blocks

// The note most voices play the sample on, passing over notes more than 50
// keys from either end of the played range while another count is left.
std::int32_t ChooseRootKey(const BankRecord& bank, std::int32_t n) {
  // One count per note from 0 to 99, raised for each voice that plays sample n. Voices with a note
  // outside that range are left out, and a sample without a counted voice gets key 60.
  std::array<std::int32_t, 100> count{};
  bool any = false;
  for (const BankPreset& p : bank.presets)
    for (const BankVoice& v : p.voices) {
      if (v.params[kVoiceSampleParam] != n) continue;
      const std::int32_t note = v.params[kVoiceOriginalNote];
      if (note < 0 || note > 99) continue;
      ++count[static_cast<std::size_t>(note)];
      any = true;
    }
  if (!any) return 60;
  std::int32_t lo = -1, hi = -1, best = -1;
  for (std::int32_t k = 0; k < 100; ++k) {
    const std::int32_t c = count[static_cast<std::size_t>(k)];
    if (c <= 0) continue;
    if (lo < 0) lo = k;
    hi = k;
    // The strict comparison keeps the lowest note among equal counts; best is also the answer when
    // no note lies near enough to both ends.
    if (best < 0 || c > count[static_cast<std::size_t>(best)]) best = k;
  }
  // Walks the counts downwards. Each round takes the highest count below limit, so notes that tie
  // with a refused one are passed over with it. With five voices on note 10, four on 80 and three
  // on 40, notes 10 and 80 are refused for being 70 apart, and 40 is chosen.
  std::int32_t limit = 99999, chosen = best;
  for (;;) {
    std::int32_t candidate = -1;
    for (std::int32_t k = 0; k < 100; ++k) {
      const std::int32_t c = count[static_cast<std::size_t>(k)];
      if (c <= 0 || c >= limit) continue;
      if (candidate < 0 || c > count[static_cast<std::size_t>(candidate)]) candidate = k;
    }
    if (candidate < 0) break;
    if (candidate - lo <= 50 && hi - candidate <= 50) {
      chosen = candidate;
      break;
    }
    limit = count[static_cast<std::size_t>(candidate)];
  }
  // Note 39 gives key 60. Keys below 24 go up an octave: note 1 becomes 22, then 34.
  std::int32_t root = chosen + 21;
  if (root < 24) root += 12;
  return root;
}

} // namespace

ResultRecord MakeAkaiSampleFromBankSample(CallContext& ctx, BankSample fitted, BankSample unfitted,
                                          const BankRecord& bank, const std::string& prefix, std::int32_t n,
                                          AkaiSample* out) {
  AkaiSample& s = *out;
  s.number = n;
  MakeNumberedAkaiName(ctx, n, prefix.c_str(), &s.name);
  s.rate = fitted.rate;
  // 33075 is the midpoint of the two nominal rates and goes to the upper one. The tune offset is
  // then taken between the nominal and the real rate.
  s.nominalRate = s.rate < 33075 ? 22050 : 44100;
  s.rootKey = ChooseRootKey(bank, n);
  const AkaiTuneOffset tune = ComputeRateTuneOffset(ctx, s.nominalRate, s.rate);
  s.tuneSign = tune.sign;
  s.semitones = tune.semitones;
  s.cents = tune.cents;
  s.secondTuneOffset = 0;
  // Mode 2 goes with no loop, 0 with one and 1 with two. A release loop with the same start and
  // length as the sustain loop takes no second slot.
  if (fitted.sustainLoop == 0) {
    s.playMode = 2;
    s.loopCount = 0;
  } else if (fitted.releaseLoop == 0 ||
             (fitted.loopStart == fitted.loop2Start && fitted.loopLength == fitted.loop2Length)) {
    s.playMode = 0;
    s.loopCount = 1;
  } else {
    s.playMode = 1;
    s.loopCount = 2;
  }
  int lead = 0, tail = 0;
  ResultRecord r = LocateSampleData(ctx, bank, unfitted, &lead, &tail);
  if (!r.ok()) return r;
  // What lies outside the sound at either end is dropped: start 100, end 1100, lead 4 and tail 6
  // leave 990. The max keeps the length from going negative.
  const std::int32_t length = std::max(fitted.end - fitted.start - lead - tail, 0);
  s.length = static_cast<std::uint32_t>(length);
  s.playStart = 0;
  s.playEnd = static_cast<std::uint32_t>(length - 1);
  for (int k = 0; k < kAkaiLoopSlots; ++k) {
    AkaiLoop& l = s.loops[static_cast<std::size_t>(k)];
    if (k < s.loopCount) {
      const std::int32_t start = k == 0 ? fitted.loopStart : fitted.loop2Start;
      const std::int32_t len = k == 0 ? fitted.loopLength : fitted.loop2Length;
      // On the sound's own frames, as in the sample's WAV file: an Akai loop is
      // its end and length, which must not reach before the sound or past it.
      const SoundLoop on = PlaceLoopOnSound(start, len, -lead, length);
      l = AkaiLoop{static_cast<std::uint32_t>(on.end), 0, static_cast<std::uint32_t>(on.end - on.start), 9999};
    } else {
      l = AkaiLoop{static_cast<std::uint32_t>(length - 1), 0, 1, 0};
    }
  }
  return InitResultRecord();
}

ResultRecord BuildAkaiSampleHeader(CallContext& ctx, AkaiSample s, std::span<std::uint8_t> header) {
  // Bytes not written below, such as 17, 18 and 22, keep this zero.
  std::fill(header.begin(), header.end(), std::uint8_t{0});
  ByteWriter w(header);
  w.PutU8(0, 3);
  w.PutU8(1, s.nominalRate == 22050 ? 0 : 1);
  w.PutU8(2, static_cast<std::uint32_t>(s.rootKey) & 0xFF);
  const std::string name = FitTextToWidth(ctx, s.name, 12, 0, 1);
  for (std::size_t i = 0; i < 12; ++i) w.PutU8(3 + i, AsciiToAkaiChar(i < name.size() ? name[i] : ' '));
  w.PutU8(15, 0x80);
  w.PutU8(16, static_cast<std::uint32_t>(s.loopCount) & 0xFF);
  w.PutU8(19, static_cast<std::uint32_t>(s.playMode) & 0xFF);
  std::uint8_t whole = 0, fraction = 0;
  (void)EncodeAkaiSignedValue(ctx, s.tuneSign == -1 ? '-' : '+', s.semitones, s.cents, &whole, &fraction);
  w.PutU8(20, fraction);
  w.PutU8(21, whole);
  w.PutU8(23, 8);
  w.PutU8(24, 2);
  w.PutLe32(26, s.length);
  w.PutLe32(30, s.playStart);
  w.PutLe32(34, s.playEnd);
  for (std::size_t k = 0; k < kAkaiLoopSlots; ++k) {
    const AkaiLoop& l = s.loops[k];
    // Loop records lie 12 bytes apart: slot 0 at 38, slot 1 at 50. The end is at 0 within the
    // record, its fine part at 4, the length at 6 and the hold time at 10.
    const std::size_t at = 38 + 12 * k;
    w.PutLe32(at, l.endPosition);
    w.PutLe16(at + 4, l.finePosition & 0xFFFF);
    w.PutLe32(at + 6, l.length);
    w.PutLe16(at + 10, l.holdTime & 0xFFFF);
  }
  w.PutU8(136, 0xFF);
  w.PutU8(137, 0xFF);
  // The field holds 16 bits: the Akai's top rate of 65540 Hz does not fit.
  w.PutLe16(138, static_cast<std::uint32_t>(std::clamp(s.rate, 0, 65535)));
  const std::int32_t offset = s.secondTuneOffset;
  (void)EncodeAkaiSignedValue(ctx, offset < 0 ? '-' : '+', offset < 0 ? -offset : offset, 0, &whole, &fraction);
  w.PutU8(140, whole);
  return InitResultRecord();
}

ResultRecord WriteAkaiSampleWords(CallContext&, std::span<const std::uint8_t> header,
                                  const AkaiSampleWordSource& words, const std::string& fullPath,
                                  const AkaiSampleFileFailure& failure) {
  plat::FileReplacement out;
  if (out.Open(fullPath) == plat::FALSE) return failure(AkaiSampleFileStep::Open, plat::GetLastError());
  ResultRecord r = InitResultRecord();
  std::array<std::uint8_t, kAkaiSampleHeaderSize> head{};
  // A shorter header is filled up with zeros and a longer one cut, so the words start at a fixed
  // offset.
  std::copy_n(header.begin(), std::min(header.size(), kAkaiSampleHeaderSize), head.begin());
  if (out.Write(head.data(), head.size()) == plat::FALSE) r = failure(AkaiSampleFileStep::Header, plat::GetLastError());
  // The header counts towards the blocks. With 150 header bytes and 2000 bytes of words, 2150 %
  // 1024 is 102, so 922 zeros bring the file to 3072.
  std::uint64_t written = head.size();
  std::vector<std::uint8_t> piece;
  while (r.ok()) {
    // Clearing first lets a source signal its end by leaving the piece untouched, as the one in
    // WriteAkaiSampleFile does on its second call.
    piece.clear();
    r = words(piece);
    if (!r.ok() || piece.empty()) break;
    if (out.Write(piece.data(), piece.size()) == plat::FALSE) {
      r = failure(AkaiSampleFileStep::Words, plat::GetLastError());
      break;
    }
    written += piece.size();
  }
  if (r.ok() && written % kAkaiSampleBlock != 0) {
    const std::vector<std::uint8_t> pad(kAkaiSampleBlock - written % kAkaiSampleBlock, 0);
    if (out.Write(pad.data(), pad.size()) == plat::FALSE) r = failure(AkaiSampleFileStep::Words, plat::GetLastError());
  }
  if (r.ok()) {
    plat::ReplaceStep failed = plat::ReplaceStep::Rename;
    if (out.Commit(&failed) == plat::FALSE) {
      const plat::DWORD error = plat::GetLastError();
      r = failure(failed == plat::ReplaceStep::Flush   ? AkaiSampleFileStep::Flush
                  : failed == plat::ReplaceStep::Close ? AkaiSampleFileStep::Close
                                                       : AkaiSampleFileStep::Rename,
                  error);
    }
  } else if (out.Abandon() == plat::FALSE) {
    AppendSecondaryFailure(r, failure(AkaiSampleFileStep::Close, plat::GetLastError()));
  }
  return r;
}

ResultRecord WriteAkaiSampleFile(CallContext& ctx, std::span<const std::uint8_t> header, WavFileRecord wav,
                                 AkaiSample sample, const std::string& fullPath) {
  const NewFileReport file = DescribeNewFile(ctx, kImageTypeAkaiSample, fullPath);
  ResultRecord r = CheckNewFileTarget(ctx, file);
  if (!r.ok()) {
    r.code = 463;
    return r;
  }
  // The words come in one piece, read as they lie in the WAV file.
  const std::size_t data = 2 * static_cast<std::size_t>(sample.length);
  // A sample without words counts as already given, so the WAV file is not read and data - 1 is
  // not formed from zero.
  bool given = data == 0, readFailed = false;
  const AkaiSampleWordSource source = [&](std::vector<std::uint8_t>& words) {
    if (given) return InitResultRecord();
    given = true;
    words.assign(data, 0);
    const ResultRecord read =
        ReadWavFrames(ctx, nullptr, nullptr, wav, 1, 0, static_cast<std::int32_t>(data - 1), -1, words);
    // Read and write failures come back from WriteAkaiSampleWords in the same result; this flag
    // tells them apart when the code is set.
    readFailed = !read.ok();
    return read;
  };
  const AkaiSampleFileFailure failure = [&](AkaiSampleFileStep step, plat::DWORD error) {
    // Indexed by AkaiSampleFileStep, so the order must follow that enum; header and words both map
    // to Write.
    static constexpr plat::ReplaceStep kSteps[] = {plat::ReplaceStep::Open,  plat::ReplaceStep::Write,
                                                   plat::ReplaceStep::Write, plat::ReplaceStep::Flush,
                                                   plat::ReplaceStep::Close, plat::ReplaceStep::Rename};
    return DescribeNewFileFailure(file, kSteps[static_cast<std::size_t>(step)], error, {});
  };
  r = WriteAkaiSampleWords(ctx, header, source, file.fullPath, failure);
  if (!r.ok()) r.code = readFailed ? 464 : 463;
  return r;
}

} // namespace qorv
