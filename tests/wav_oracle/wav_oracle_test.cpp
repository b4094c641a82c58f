// The WAV reader and writer against an independent implementation of the
// format: files written here read there with the same format, samples and
// loops, and its files read here as it wrote them.
#include <sndfile.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "wav/wav_file.h"
#include "wav/wav_frames.h"
#include "wav/wav_test_support.h"

namespace qorv {
namespace {

using namespace testing;

// Both sides work on one file on disk: libsndfile opens it by the path that Host builds, while the
// code under test goes by the bare name. Each test writes with one side and compares what the
// other side decoded, so an error shared by this project's writer and reader still shows up.
class WavOracleTest : public WavTest {
protected:
  std::string Host(const std::string& name) const { return drive_->Host("QORV/Wav/" + name); }
};

struct OracleFile {
  SF_INFO info{};
  std::vector<short> samples;
  SF_INSTRUMENT instrument{};
  bool hasInstrument = false;
};

// Returns a record rather than void, so gtest's ASSERT macros can't be used here; a failed open is
// recorded with EXPECT and an empty record comes back. Callers must check the frame count before
// they index samples.
OracleFile OracleRead(const std::string& host) {
  OracleFile f;
  SNDFILE* s = sf_open(host.c_str(), SFM_READ, &f.info);
  EXPECT_NE(s, nullptr) << sf_strerror(nullptr);
  if (s == nullptr) return f;
  // Samples are interleaved, so the buffer needs frames times channels, whereas sf_readf_short
  // counts in frames.
  f.samples.resize(static_cast<std::size_t>(f.info.frames * f.info.channels));
  EXPECT_EQ(sf_readf_short(s, f.samples.data(), f.info.frames), f.info.frames);
  f.hasInstrument = sf_command(s, SFC_GET_INSTRUMENT, &f.instrument, sizeof(f.instrument)) == SF_TRUE;
  sf_close(s);
  return f;
}

TEST_F(WavOracleTest, QorvFilesReadThereAsWritten) {
  struct Case {
    int channels;
    std::uint32_t frames;
    int loops;
  };
  // The cases cover an empty file, a single frame, odd frame counts, and every loop slot in use:
  // 24 loops are three kinds of eight.
  for (const Case c : {Case{1, 0, 0}, Case{1, 1, 0}, Case{2, 1, 1}, Case{1, 1001, 3}, Case{2, 777, 24}}) {
    WavFileRecord rec = Record("Q.WAV");
    rec.channels = c.channels;
    rec.bitsPerSample = 16;
    rec.sampleRate = 32000;
    Bytes left, right;
    for (std::uint32_t i = 0; i < c.frames; ++i) {
      // The unsigned arithmetic wraps, and the cast keeps the low 16 bits, which are the two's
      // complement sample: i = 0 stores 35536, read back as -30000, and i = 1000 stores 7000.
      AppendLe16(left, static_cast<std::uint16_t>(i * 37 - 30000));
      AppendLe16(right, static_cast<std::uint16_t>(30000 - i * 11));
    }
    // Eight loops per kind at most: forward, backward, alternating in turn.
    for (int n = 0; n < c.loops; ++n) {
      // Loop n goes to kind n % 3, slot n / 3, so n = 23 lands in kind 2, slot 7, with start 23,
      // exclusive end 47 and play count 3.
      WavLoop& l = rec.loops[n % 3][n / 3];
      l.used = 1;
      l.start = static_cast<std::uint32_t>(n) % std::max<std::uint32_t>(c.frames, 1);
      l.end = std::min<std::uint32_t>(l.start + 1 + static_cast<std::uint32_t>(n), c.frames);
      l.playCount = static_cast<std::uint32_t>(n % 4);
    }
    ASSERT_TRUE(WriteWavFile(ctx, rec, left, right, c.frames).ok());
    const OracleFile f = OracleRead(Host("Q.WAV"));
    EXPECT_EQ(f.info.channels, c.channels);
    EXPECT_EQ(f.info.samplerate, 32000);
    EXPECT_EQ(f.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    // Must be an ASSERT, since the loop below indexes the decoded samples by the written frame
    // count.
    ASSERT_EQ(f.info.frames, static_cast<sf_count_t>(c.frames));
    for (std::uint32_t i = 0; i < c.frames; ++i) {
      EXPECT_EQ(f.samples[i * c.channels], SampleAt(left, i));
      if (c.channels == 2) {
        EXPECT_EQ(f.samples[i * 2 + 1], SampleAt(right, i));
      }
    }
    if (c.loops == 0) continue;
    ASSERT_TRUE(f.hasInstrument);
    // The oracle keeps at most 16 loops, in the order of the file.
    int n = 0;
    for (int kind = 0; kind < kLoopKinds; ++kind)
      for (const WavLoop& l : rec.loops[kind]) {
        // n counts only used loops, to stay in step with the oracle's list. With 24 loops the
        // first two kinds fill its 16 entries, so the third kind is compared only in the
        // three-loop case.
        if (l.used != 1 || n >= std::min(f.instrument.loop_count, 16)) continue;
        const int mode = kind == kLoopForward ? SF_LOOP_FORWARD
                                              : (kind == kLoopBackward ? SF_LOOP_BACKWARD : SF_LOOP_ALTERNATING);
        EXPECT_EQ(f.instrument.loops[n].mode, mode) << n;
        EXPECT_EQ(f.instrument.loops[n].start, l.start) << n;
        // Its end is the stored last frame plus one: the exclusive end.
        EXPECT_EQ(f.instrument.loops[n].end, l.end) << n;
        EXPECT_EQ(f.instrument.loops[n].count, l.playCount) << n;
        ++n;
      }
    EXPECT_EQ(f.instrument.loop_count, std::min(c.loops, 16));
  }
}

// ASSERT needs this void return, and a failure leaves only this helper: the calling test carries
// on.
void OracleWrite(const std::string& host, int format, int channels, const std::vector<short>& samples,
                 const SF_INSTRUMENT* instrument) {
  SF_INFO info{};
  info.samplerate = 22050;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | format;
  SNDFILE* s = sf_open(host.c_str(), SFM_WRITE, &info);
  ASSERT_NE(s, nullptr) << sf_strerror(nullptr);
  if (instrument != nullptr) {
    // The instrument has to be set before the samples are written, because its chunk goes into the
    // header ahead of the audio.
    ASSERT_EQ(sf_command(s, SFC_SET_INSTRUMENT, const_cast<SF_INSTRUMENT*>(instrument), sizeof(*instrument)), SF_TRUE);
  }
  sf_writef_short(s, samples.data(), static_cast<sf_count_t>(samples.size() / channels));
  sf_close(s);
}

TEST_F(WavOracleTest, OracleFilesReadHere) {
  std::vector<short> samples;
  for (int i = 0; i < 200; ++i) samples.push_back(static_cast<short>(i * 101 - 10000));
  SF_INSTRUMENT inst{};
  inst.basenote = 60;
  inst.loop_count = 3;
  // Loop ends are exclusive here, and the kinds are deliberately not in slot order: the reader has
  // to sort them, each landing in slot 0 of its own kind.
  inst.loops[0] = {SF_LOOP_FORWARD, 10, 50, 0};
  inst.loops[1] = {SF_LOOP_ALTERNATING, 20, 60, 2};
  inst.loops[2] = {SF_LOOP_BACKWARD, 5, 99, 1};
  OracleWrite(Host("O.WAV"), SF_FORMAT_PCM_16, 2, samples, &inst);
  const WavFileRecord rec = Read("O.WAV", 1);
  ASSERT_EQ(rec.status, kWavValid);
  EXPECT_EQ(rec.channels, 2);
  EXPECT_EQ(rec.sampleRate, 22050);
  EXPECT_EQ(GetWavFrameCount(rec), 100u);
  Bytes frames(400);
  // The range is inclusive and counts bytes of one channel: 100 frames of 2 bytes give 0 to 199,
  // while the buffer takes both channels interleaved, 400 bytes.
  ASSERT_TRUE(ReadWavFrames(ctx, nullptr, nullptr, rec, -1, 0, 199, -1, frames).ok());
  for (int i = 0; i < 200; ++i) EXPECT_EQ(SampleAt(frames, i), samples[i]);
  EXPECT_EQ(rec.loopsKept, 3);
  EXPECT_EQ(rec.loops[kLoopForward][0].start, 10u);
  EXPECT_EQ(rec.loops[kLoopForward][0].end, 50u);
  EXPECT_EQ(rec.loops[kLoopAlternating][0].start, 20u);
  EXPECT_EQ(rec.loops[kLoopAlternating][0].playCount, 2u);
  EXPECT_EQ(rec.loops[kLoopBackward][0].end, 99u);

  struct Case {
    int format;
    std::int8_t status;
  };
  // The float file isn't 16 bits wide either, so its expected status also fixes that the format
  // tag is judged before the width.
  for (const Case c : {Case{SF_FORMAT_FLOAT, kWavNotPcm}, Case{SF_FORMAT_PCM_U8, kWavNot16Bit},
                       Case{SF_FORMAT_PCM_24, kWavNot16Bit}}) {
    OracleWrite(Host("F.WAV"), c.format, 1, samples, nullptr);
    EXPECT_EQ(Read("F.WAV").status, c.status) << c.format;
  }
}

TEST_F(WavOracleTest, OddSizesAndShortFormatsAgreeWithTheOracle) {
  const Bytes fmt = Chunk("fmt ", FmtPayload(1, 1, 22050, 16));
  std::vector<std::int16_t> points;
  for (int i = 0; i < 40; ++i) points.push_back(static_cast<std::int16_t>(i * 77 - 1500));
  const Bytes data = Chunk("data", Samples(points));
  Bytes smpl = SmplPayload({{0, 4, 30}});
  // One extra byte makes the chunk's size odd, so that it would normally call for a pad byte.
  smpl.push_back(9);
  const Bytes fullFmt = FmtPayload(1, 1, 22050, 16);
  struct Case {
    const char* what;
    Bytes file;
    bool valid;
  };
  const Case cases[] = {
      {"odd last chunk without pad byte", RiffWave({fmt, data, Chunk("junk", Bytes{1, 2, 3}, false)}), true},
      {"odd loop chunk without pad byte", RiffWave({fmt, data, Chunk("smpl", smpl, false)}), true},
      {"odd chunk with its pad byte", RiffWave({fmt, Chunk("junk", Bytes{1, 2, 3}), data}), true},
      {"format chunk of 14 bytes", RiffWave({Chunk("fmt ", Bytes(fullFmt.begin(), fullFmt.begin() + 14)), data}),
       false},
  };
  for (const Case& c : cases) {
    Put("E.WAV", c.file);
    SF_INFO info{};
    SNDFILE* there = sf_open(Host("E.WAV").c_str(), SFM_READ, &info);
    if (there != nullptr) sf_close(there);
    EXPECT_EQ(there != nullptr, c.valid) << c.what << ": the oracle";
    const WavFileRecord here = Read("E.WAV");
    EXPECT_EQ(here.status == kWavValid, c.valid) << c.what << ": status " << static_cast<int>(here.status);
    // Rejected files have no samples to compare.
    if (!c.valid || there == nullptr) continue;
    EXPECT_EQ(static_cast<sf_count_t>(GetWavFrameCount(here)), info.frames) << c.what;
    const OracleFile f = OracleRead(Host("E.WAV"));
    Bytes frames(2 * points.size());
    // A failure is added by hand instead of asserted, so the remaining cases still run. For 40
    // mono samples the last byte is 79.
    if (!ReadWavFrames(ctx, nullptr, nullptr, here, -1, 0, static_cast<std::int32_t>(frames.size()) - 1, -1, frames)
             .ok()) {
      ADD_FAILURE() << c.what << ": frames not read";
      continue;
    }
    for (std::size_t i = 0; i < points.size(); ++i) EXPECT_EQ(SampleAt(frames, i), f.samples[i]) << c.what;
  }
}

} // namespace
} // namespace qorv
