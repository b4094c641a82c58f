/*
 * Runs WAV files through the import step that changes sample rate and channel count, and compares
 * the resulting samples, headers, loops and leftover files with values worked out here. A test
 * typically writes a source with PutPcm, reads it into a record with Read, describes the wanted
 * format with Target and hands both to the preparing function. That call completes the target
 * record and writes the file it names, which Data then decodes for the comparison. The in-memory
 * variants are held against such a file byte for byte.
 */
#include "internal/wav_resample.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "platform/testing/faults.h"
#include "wav/wav_test_support.h"

namespace qorv {
namespace {

using namespace testing;

class WavResampleTest : public WavTest {
protected:
  // Decodes the data area into samples, channels still interleaved. dataEnd is the index of the
  // last data byte, not one past it: 14 samples starting at byte 44 end at byte 71, so the last
  // pair read is 70 and 71. An odd byte at the end is dropped.
  std::vector<std::int16_t> Data(const std::string& name) {
    const Bytes f = Get(name);
    const WavFileRecord r = Read(name, 1);
    std::vector<std::int16_t> v;
    for (std::size_t i = r.dataStart; i + 1 <= r.dataEnd; i += 2) v.push_back(static_cast<std::int16_t>(f[i] | (f[i + 1] << 8)));
    return v;
  }
  // Gives the call under test just the name, path and wanted format. Data bounds and loops are
  // left for that call to fill in, so the tests can check them afterwards.
  WavFileRecord Target(const std::string& name, int channels, int rate) {
    WavFileRecord t = Record(name, -1);
    t.channels = channels;
    t.sampleRate = rate;
    return t;
  }
};

TEST_F(WavResampleTest, DoublingInterpolatesAndHoldsTheLastFrame) {
  // The step is 11025/22050 = 0.5, so 7 frames become 14. Position 1.5 lies midway between 101 and
  // -100, and its 0.5 is cut to 0; position 2.5 gives -100.5, cut towards zero to -100. Flooring
  // would give -101 there, and rounding to nearest would turn the 100.5 at position 0.5 into 101.
  PutPcm("D.WAV", 1, 11025, {100, 101, -100, -101, 5, 5, 5});
  const WavFileRecord source = Read("D.WAV");
  WavFileRecord target = Target("X.WAV", 1, 22050);
  ASSERT_TRUE(PrepareWavForImport(ctx, source, target).ok());
  const std::vector<std::int16_t> d = Data("X.WAV");
  ASSERT_EQ(d.size(), 14u);
  EXPECT_EQ(std::vector<std::int16_t>(d.begin(), d.begin() + 7),
            (std::vector<std::int16_t>{100, 100, 101, 0, -100, -100, -101}));
  // Output frame 13 sits at position 6.5, between source frame 6, the last one, and a frame 7 that
  // does not exist.
  EXPECT_EQ(d[13], 5) << "past the last frame the last frame stands in";
}

TEST_F(WavResampleTest, LongFilesFollowTheAccumulatedPositionAcrossBlocks) {
  struct Case {
    int channels;
    int from, to;
    int frames;
  };
  // Up and down, by small and by large steps; every source spans blocks.
  for (const Case c : {Case{2, 44100, 48000, 150001}, Case{1, 48000, 44100, 300007}, Case{2, 22050, 44100, 140000},
                       Case{1, 44100, 7000, 290000}, Case{2, 44100, 31250, 200003},
                       Case{1, 44100, 41667, 700001}, Case{1, 44100, 32999, 1200007},
                       Case{2, 48000, 44099, 400009}}) {
    std::vector<std::int16_t> s(static_cast<std::size_t>(c.frames) * c.channels);
    // Neighbouring samples jump widely and repeatably, so a position that is off by one frame, or
    // a pair taken wrongly at a block boundary, shows up as a different value.
    for (std::size_t i = 0; i < s.size(); ++i)
      s[i] = static_cast<std::int16_t>((i * 2654435761u) >> 16 ^ (i % 3 == 0 ? 0x8000 : 0));
    PutPcm("LONG.WAV", c.channels, c.from, s);
    WavFileRecord target = Target("X.WAV", c.channels, c.to);
    ASSERT_TRUE(PrepareWavForImport(ctx, Read("LONG.WAV"), target).ok()) << c.to;
    const std::vector<std::int16_t> d = Data("X.WAV");
    // Linear between the frames around p, p += the rates' ratio from 0, the
    // last frame past the end.
    const auto S = static_cast<std::uint32_t>(c.frames);
    // The frame count is taken from the file itself; this test checks the values of the frames,
    // not how many there should be.
    const auto T = static_cast<std::uint32_t>(d.size() / c.channels);
    ASSERT_GT(T, 0u);
    const double step = static_cast<double>(c.from) / static_cast<double>(c.to);
    // The position is summed step by step and not computed as j * step. The two differ in their
    // last bits, and since results are truncated, such a difference can change a sample by one.
    double p = 0.0;
    // k is the frame after the position, kept so that k - 1 <= p < k. It only moves forward: for
    // 44100 to 31250 the step is 1.4112, so output frame 1 has k = 2 and lies 0.4112 of the way
    // from frame 1 to frame 2.
    std::uint32_t k = 1;
    std::size_t wrong = 0;
    for (std::uint32_t j = 0; j < T; ++j, p += step) {
      while (!(static_cast<double>(k) - 1 <= p && p < static_cast<double>(k))) ++k;
      // Both indices are clamped to the last frame; once they coincide, v - a is 0 and the last
      // frame is repeated.
      const std::size_t prev = std::min(k - 1, S - 1), next = std::min(k, S - 1);
      for (int ch = 0; ch < c.channels; ++ch) {
        const double a = s[prev * c.channels + ch];
        const double v = s[next * c.channels + ch];
        const auto want = static_cast<std::int16_t>(std::trunc(a + (p - (static_cast<double>(k) - 1)) * (v - a)));
        // Mismatches are counted and reported once per case, as a check per sample could print
        // hundreds of thousands of failures.
        if (d[static_cast<std::size_t>(j) * c.channels + ch] != want) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0u) << c.channels << " channel(s) " << c.from << " to " << c.to;
  }
}

// A sine resampled keeps its pitch, however few points it holds: the
// frames cut to whole ones at the new rate take nothing of the step, so the
// rising zero crossings of the target lie the rates' ratio apart.
TEST_F(WavResampleTest, ShortSoundsKeepTheirPitch) {
  struct Case {
    int frames;
    int from, to;
    double period; // of the source's sine, in its frames
  };
  // 43 frames from 24000 to 22050 Hz make 39.5, cut to 39. A step derived from those counts,
  // 43/39, would be about 22 cents away from the true ratio, far outside the tolerance below.
  // Short sounds make this error large.
  for (const Case c : {Case{43, 24000, 22050, 6}, Case{16, 48000, 44100, 4}, Case{41, 32000, 31250, 7},
                       Case{25, 44100, 41667, 5}, Case{52, 20000, 15625, 8}, Case{45, 10000, 27778, 9},
                       Case{2001, 44100, 22050, 20},
                       // As many frames at the new rate, cut to whole ones, yet another rate.
                       Case{12, 26944, 27778, 4}, Case{16, 22050, 22500, 4}}) {
    std::vector<std::int16_t> s;
    for (int i = 0; i < c.frames; ++i)
      s.push_back(static_cast<std::int16_t>(std::lround(12000 * std::sin(2 * 3.14159265358979 * i / c.period))));
    PutPcm("SINE.WAV", 1, c.from, s);
    WavFileRecord target = Target("X.WAV", 1, c.to);
    ASSERT_TRUE(PrepareWavForImport(ctx, Read("SINE.WAV"), target).ok());
    const std::vector<std::int16_t> d = Data("X.WAV");
    // The first and the last rising crossing the target's points hold.
    double first = -1, last = -1;
    int crossings = 0;
    for (std::size_t i = 1; i < d.size(); ++i) {
      // A crossing goes from below zero to zero or above, so a sample that is exactly 0 counts
      // once, as the end of the rise.
      if (d[i - 1] >= 0 || d[i] < 0) continue;
      // Places the crossing between the two points by a straight line: from -300 to 100 it lies
      // 300/400 = 0.75 of a frame after the first.
      const double at = static_cast<double>(i - 1) + static_cast<double>(-d[i - 1]) / (d[i] - d[i - 1]);
      // Crossing positions are never negative, so -1 can mark that none has been found yet.
      if (first < 0) first = at;
      last = at, ++crossings;
    }
    // With a single crossing, first and last would be equal and the division below would be by
    // zero.
    ASSERT_GE(crossings, 2) << c.frames << " frames at " << c.from;
    // n crossings enclose n - 1 whole periods. The first case expects 24000 / 6 = 4000 Hz.
    const double hz = (crossings - 1) * c.to / (last - first), want = c.from / c.period;
    // The deviation is measured in cents, 1200 to the octave; 3 cents are about 0.17 percent, or 7
    // Hz at 4000 Hz.
    EXPECT_NEAR(1200 * std::log2(hz / want), 0, 3) << c.frames << " frames, " << c.from << " to " << c.to << " Hz";
  }
}

TEST_F(WavResampleTest, SameRateCopiesTheData) {
  std::vector<std::int16_t> s;
  for (int i = 0; i < 40; ++i) s.push_back(static_cast<std::int16_t>(i * 7 - 100));
  PutPcm("S.WAV", 2, 22050, s);
  WavFileRecord target = Target("X.WAV", 2, 22050);
  ASSERT_TRUE(PrepareWavForImport(ctx, Read("S.WAV"), target).ok());
  EXPECT_EQ(Data("X.WAV"), s);
  EXPECT_EQ(Read("X.WAV").status, kWavValid);
}

TEST_F(WavResampleTest, StereoToMonoHalfRate) {
  std::vector<std::int16_t> s;
  // The channels differ by 2, so their mean, 10 * f + 1, is a whole number and the rounding of the
  // mix plays no part.
  for (int f = 0; f < 20; ++f) s.insert(s.end(), {static_cast<std::int16_t>(10 * f), static_cast<std::int16_t>(10 * f + 2)});
  PutPcm("PIANO.WAV", 2, 44100, s);
  // Put writes relative to the Wav folder, so the leading ".." leads to its sibling, the temporary
  // folder.
  Put("../Temp/PIANOM.WAV", Bytes{1}); // taken: the mono file gets another name
  WavFileRecord target = Target("X.WAV", 1, 22050);
  ASSERT_TRUE(PrepareWavForImport(ctx, Read("PIANO.WAV"), target).ok());
  std::vector<std::int16_t> want;
  // The step is exactly 2, so output frames fall on source frames and nothing is interpolated; the
  // second value is the mean of 20 and 22, which is 21.
  for (int f = 0; f < 20; f += 2) want.push_back(static_cast<std::int16_t>(10 * f + 1));
  EXPECT_EQ(Data("X.WAV"), want) << "the mixed frames 0, 2, 4 ...";
  EXPECT_EQ(Names("Temp"), (std::vector<std::string>{"PIANOM.WAV"})) << "the mono file is gone";
}

TEST_F(WavResampleTest, DataInMemoryAreTheBytesOfTheFile) {
  struct Case {
    int channels, targetChannels;
    int from, to;
    int frames;
  };
  // Same rate, up, down across blocks, and a stereo source mixed to mono.
  for (const Case c : {Case{1, 1, 27778, 27778, 1000}, Case{1, 1, 22050, 27778, 90001}, Case{1, 1, 44100, 27778, 300007},
                       Case{2, 2, 44100, 31250, 200003}, Case{2, 1, 44100, 27778, 150001}}) {
    std::vector<std::int16_t> s(static_cast<std::size_t>(c.frames) * c.channels);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::int16_t>((i * 2654435761u) >> 16);
    PutPcm("SRC.WAV", c.channels, c.from, s);
    WavFileRecord file = Target("X.WAV", c.targetChannels, c.to);
    ASSERT_TRUE(PrepareWavForImport(ctx, Read("SRC.WAV"), file).ok());
    WavFileRecord made = Target("Y.WAV", c.targetChannels, c.to);
    std::vector<std::uint8_t> data{1, 2, 3}; // what was there goes
    ASSERT_TRUE(PrepareWavDataForImport(ctx, Read("SRC.WAV"), made, data).ok());
    const Bytes bytes = Get("X.WAV");
    const WavFileRecord written = Read("X.WAV");
    // The slice ends at dataEnd + 1 because dataEnd is inclusive while an end iterator is not.
    EXPECT_EQ(Bytes(data.begin(), data.end()),
              Bytes(bytes.begin() + written.dataStart, bytes.begin() + written.dataEnd + 1))
        << c.channels << " to " << c.targetChannels << ", " << c.from << " to " << c.to;
    EXPECT_EQ(made.dataStart, written.dataStart);
    EXPECT_EQ(made.dataEnd, written.dataEnd);
    EXPECT_EQ(made.channels, written.channels);
    // The same made straight into a room of their size, the bytes around it kept;
    // a room of another size takes nothing.
    std::vector<std::uint8_t> room(data.size() + 4, 0xEE);
    WavFileRecord placed = Target("Z.WAV", c.targetChannels, c.to);
    ASSERT_TRUE(PrepareWavDataForImport(ctx, Read("SRC.WAV"), placed, std::span(room).subspan(2, data.size())).ok());
    EXPECT_EQ(std::vector<std::uint8_t>(room.begin() + 2, room.end() - 2), data);
    EXPECT_EQ(room.front(), 0xEE);
    EXPECT_EQ(room.back(), 0xEE);
    EXPECT_EQ(placed.dataEnd, written.dataEnd);
    // One 16-bit sample too short. The refusal has to come before anything is stored, since the
    // buffer must still hold its fill value throughout.
    std::vector<std::uint8_t> misfit(data.size() - 2, 0xEE);
    WavFileRecord refused = Target("Z.WAV", c.targetChannels, c.to);
    EXPECT_EQ(PrepareWavDataForImport(ctx, Read("SRC.WAV"), refused, std::span(misfit)).code, kWavDataRoomMisfit);
    EXPECT_TRUE(std::all_of(misfit.begin(), misfit.end(), [](std::uint8_t b) { return b == 0xEE; }));
    EXPECT_EQ(Names("Wav"), (std::vector<std::string>{"SRC.WAV", "X.WAV"})) << "no file is made";
    EXPECT_EQ(Names("Temp"), std::vector<std::string>{}) << "nor a mixed one left";
  }
}

TEST_F(WavResampleTest, NoFreeNameForTheMonoFile) {
  PutPcm("PIANO.WAV", 2, 44100, std::vector<std::int16_t>(40, 1));
  // Every name the numbering gives: PIANOM, PIANOM_, PIANOM_0 .. PIANOM_1000.
  Put("../Temp/PIANOM.WAV", Bytes{1});
  Put("../Temp/PIANOM_.WAV", Bytes{1});
  for (int n = 0; n <= 1000; ++n) Put("../Temp/PIANOM_" + std::to_string(n) + ".WAV", Bytes{1});
  WavFileRecord target = Target("X.WAV", 1, 22050);
  const ResultRecord r = PrepareWavForImport(ctx, Read("PIANO.WAV"), target);
  EXPECT_EQ(r.code, 1890);
  EXPECT_EQ(r.text, "Internal error. It's not possible to determine a unique file names during WAV conversion. You "
                    "may have to clean up the temporary folder.");
  EXPECT_EQ(Names("Wav"), (std::vector<std::string>{"PIANO.WAV"})) << "nothing written";
  // The names taken are 1 + 1 + 1001 = 1003, so the failed attempt has neither added nor removed a
  // file.
  EXPECT_EQ(Names("Temp").size(), 1003u);
}

TEST_F(WavResampleTest, LoopsFollowTheRateAndStayInside) {
  // The loop is stored with an inclusive end, 1999, but the record holds the end as one past it,
  // 2000. Halving gives 500 and 1000.
  PutPcm("L.WAV", 1, 44100, std::vector<std::int16_t>(3000, 0), {{0, 1000, 1999}});
  WavFileRecord target = Target("X.WAV", 1, 22050);
  ASSERT_TRUE(PlanResampledWavRecord(ctx, Read("L.WAV"), target).ok());
  EXPECT_EQ(target.loops[kLoopForward][0].start, 500u);
  EXPECT_EQ(target.loops[kLoopForward][0].end, 1000u);

  // 1001 frames with a loop to the end, halved: 500 frames, the loop cut to them.
  PutPcm("E.WAV", 1, 44100, std::vector<std::int16_t>(1001, 0), {{0, 0, 1000}});
  WavFileRecord half = Target("H.WAV", 1, 22050);
  ASSERT_TRUE(PrepareWavForImport(ctx, Read("E.WAV"), half).ok());
  const WavFileRecord back = Read("H.WAV");
  EXPECT_EQ(back.status, kWavValid);
  EXPECT_EQ(GetWavFrameCount(back), 500u);
  EXPECT_EQ(back.loops[kLoopForward][0].end, 500u);
}

TEST_F(WavResampleTest, Refusals) {
  PutPcm("M.WAV", 1, 22050, std::vector<std::int16_t>(20, 0));
  const WavFileRecord mono = Read("M.WAV");
  WavFileRecord stereo = Target("X.WAV", 2, 22050);
  EXPECT_EQ(PrepareWavForImport(ctx, mono, stereo).code, 4924) << "mono to stereo";
  WavFileRecord zero = Target("X.WAV", 1, 0);
  EXPECT_EQ(PrepareWavForImport(ctx, mono, zero).code, 4924) << "rate 0";
  EXPECT_TRUE(Names("Wav") == std::vector<std::string>{"M.WAV"});

  PutPcm("Z.WAV", 1, 22050, std::vector<std::int16_t>(20, 0));
  // 20 frames at 22050 Hz are 0.9 of a frame at 1000 Hz, cut to none. That counts as success and
  // leaves the 12 bytes of RIFF header, 24 of format chunk and 8 of data chunk header.
  WavFileRecord none = Target("N.WAV", 1, 1000);
  ASSERT_TRUE(PrepareWavForImport(ctx, Read("Z.WAV"), none).ok());
  EXPECT_EQ(Get("N.WAV").size(), 44u) << "no frames: a header only";
}

TEST_F(WavResampleTest, RangeForImport) {
  PutPcm("x.wav", 1, 22050, std::vector<std::int16_t>(20, 0));
  const WavFileRecord source = Read("x.wav");
  WavFileRecord target = Target("OUT.WAV", 1, 22050);
  // Both ends of a range are inclusive, so 5 to 4 is the smallest reversed range; 5 to 14 below
  // yields 10 frames.
  ResultRecord r = CopyWavRangeForImport(ctx, source, target, 5, 4);
  EXPECT_EQ(r.code, 2240);
  EXPECT_EQ(r.text, "Internal error. Invalid data range to be read from " + Path("x.wav") +
                        ". Reasoncode is 5/4. QORV can not continue");
  // 0_x.wav is taken: the range goes through 1_x.wav, which is gone afterwards.
  Put("../Temp/0_x.wav", Bytes{1});
  std::vector<std::int16_t> s(20);
  for (int i = 0; i < 20; ++i) s[i] = static_cast<std::int16_t>(i);
  // Replaces the silent file with a ramp in which a sample's value is its frame number, so the
  // first copied sample must be 5.
  PutPcm("x.wav", 1, 22050, s);
  r = CopyWavRangeForImport(ctx, Read("x.wav"), target, 5, 14);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(Names("Temp"), (std::vector<std::string>{"0_x.wav"}));
  EXPECT_EQ(Get("../Temp/0_x.wav"), Bytes{1}) << "the taken name is left alone";
  const WavFileRecord back = Read("OUT.WAV");
  EXPECT_EQ(GetWavFrameCount(back), 10u);
  const Bytes f = Get("OUT.WAV");
  EXPECT_EQ(SampleAt(Bytes(f.begin() + back.dataStart, f.end()), 0), 5);
}

} // namespace
} // namespace qorv
