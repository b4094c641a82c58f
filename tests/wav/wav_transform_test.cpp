/*
 * Checks the operations that turn one WAV file into another: mixing to mono, taking one channel,
 * copying a range of frames and amplifying. Sources are written through the fixture, and the
 * results are compared both as returned records and as files read back. The in-memory frame loops
 * are checked against a function that handles one sample at a time. Injected system errors and
 * refused inputs show that a failed operation leaves an existing target as it was.
 */
#include "wav/wav_transform.h"

#include <vector>

#include <gtest/gtest.h>

#include "platform/testing/faults.h"
#include "wav/wav_frames.h"
#include "wav/wav_test_support.h"

namespace qorv {
namespace {

using namespace testing;
using plat::testing::FailNthCall;
using plat::testing::FaultCall;

class WavTransformTest : public WavTest {
protected:
  // The samples of a written file's data.
  std::vector<std::int16_t> Data(const std::string& name) {
    const Bytes f = Get(name);
    const WavFileRecord r = Read(name);
    std::vector<std::int16_t> v;
    for (std::size_t i = r.dataStart; i + 1 <= r.dataEnd; i += 2) v.push_back(static_cast<std::int16_t>(f[i] | (f[i + 1] << 8)));
    return v;
  }
};

TEST_F(WavTransformTest, MixAndSplit) {
  PutPcm("S.WAV", 2, 22050, {32767, 32767, -3, 0, 100, -100, 7, 9, 1, 2, 3, 4, 5, 6}, {{0, 1, 3}});
  const WavFileRecord source = Read("S.WAV");
  WavFileRecord mono = Record("M.WAV");
  ASSERT_TRUE(MixStereoWavToMono(ctx, source, mono).ok());
  // The mean is cut towards zero: -3 and 0 give -1.5 and so -1, 1 and 2 give 1. Two samples of
  // 32767 stay 32767, so the sum must be formed in more than 16 bits.
  EXPECT_EQ(Data("M.WAV"), (std::vector<std::int16_t>{32767, -1, 0, 8, 1, 3, 5}));
  EXPECT_EQ(mono.status, 0);
  EXPECT_EQ(mono.channels, 1);
  // The stored end 3 is inclusive, the record's end is one past it. Mixing keeps the number of
  // frames, so loop positions need no conversion.
  EXPECT_EQ(mono.loops[kLoopForward][0].end, 4u) << "the loops stay";
  const WavFileRecord back = Read("M.WAV");
  EXPECT_EQ(back.status, kWavValid);
  EXPECT_EQ(back.dataEnd, mono.dataEnd);

  // The last argument numbers the channels from 1: 1 is left, 2 is right.
  WavFileRecord right = Record("R.WAV");
  ASSERT_TRUE(SplitStereoWav(ctx, source, right, 2).ok());
  EXPECT_EQ(Data("R.WAV"), (std::vector<std::int16_t>{32767, 0, -100, 9, 2, 4, 6}));
  WavFileRecord left = Record("L.WAV");
  ASSERT_TRUE(SplitStereoWav(ctx, source, left, 1).ok());
  EXPECT_EQ(Data("L.WAV"), (std::vector<std::int16_t>{32767, -3, 100, 7, 1, 3, 5}));
  EXPECT_EQ(IsSameWavLoop(ctx, left.loops[0][0], source.loops[0][0]), 1);
}

TEST_F(WavTransformTest, FrameLoopsAgreeWithOneSampleAtATime) {
  // Every pairing of the extremes and the values around zero, in both
  // channels, and half a frame at the end that is left out.
  const std::vector<std::int16_t> edges{-32768, -32767, -3, -2, -1, 0, 1, 2, 3, 32766, 32767};
  std::vector<std::int16_t> interleaved;
  for (const std::int16_t l : edges)
    for (const std::int16_t r : edges) interleaved.insert(interleaved.end(), {l, r});
  const std::size_t frames = interleaved.size() / 2;
  // The 121 pairs take 484 bytes; this lone sample makes 486, and its 2 bytes must produce no
  // output.
  interleaved.push_back(-32768);
  const Bytes in = Samples(interleaved);

  // The buffers are 8 bytes longer than the 242 expected, so that a write past the end hits a fill
  // byte.
  Bytes mixed(2 * frames + 8, 0xEE), left(mixed), right(mixed);
  EXPECT_EQ(MixStereoFrames16(in.data(), in.size(), mixed.data()), 2 * frames);
  // Here the channel is given as its byte offset within a frame, 0 or 2, unlike the 1 and 2 of
  // SplitStereoWav. The return value is the number of bytes written.
  EXPECT_EQ(TakeStereoChannel16(in.data(), in.size(), 0, left.data()), 2 * frames);
  EXPECT_EQ(TakeStereoChannel16(in.data(), in.size(), 2, right.data()), 2 * frames);
  for (std::size_t f = 0; f < frames; ++f) {
    Bytes one(2);
    // Serves as the reference: the fast loop has to round exactly as this function does for the
    // same pair.
    AverageSample16(ctx, &in[4 * f], &in[4 * f + 2], one.data());
    EXPECT_EQ(SampleAt(mixed, f), SampleAt(one, 0)) << interleaved[2 * f] << " " << interleaved[2 * f + 1];
    EXPECT_EQ(SampleAt(left, f), interleaved[2 * f]);
    EXPECT_EQ(SampleAt(right, f), interleaved[2 * f + 1]);
  }
  EXPECT_EQ(mixed[2 * frames], 0xEE) << "nothing past the whole frames";
  EXPECT_EQ(left[2 * frames], 0xEE);
}

TEST_F(WavTransformTest, PartialFramesAndRefusals) {
  // A stereo data area of 30 bytes: seven whole frames and half of one.
  Bytes data = Samples(std::vector<std::int16_t>(15, 5));
  Put("P.WAV", RiffWave({Chunk("fmt ", FmtPayload(1, 2, 22050, 16)), Chunk("data", data)}));
  const WavFileRecord source = Read("P.WAV");
  ASSERT_EQ(source.status, kWavValid);
  WavFileRecord mono = Record("M.WAV");
  ASSERT_TRUE(MixStereoWavToMono(ctx, source, mono).ok());
  EXPECT_EQ(GetWavDataLength(mono), 14u) << "whole frames only";
  EXPECT_EQ(Get("M.WAV").size(), mono.fileSize);

  PutPcm("MONO.WAV", 1, 22050, std::vector<std::int16_t>(10, 1));
  // Puts recognisable content in the target's place, so any write to it by the refused calls would
  // show.
  Put("M.WAV", Bytes{'o', 'l', 'd'});
  ResultRecord r = SplitStereoWav(ctx, Read("MONO.WAV"), mono, 1);
  EXPECT_EQ(r.code, 729);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(r.text, "WAV file " + Path("MONO.WAV") +
                        " can not be converted to left/right channels. It's not a stereo 16 bit sound file.");
  EXPECT_EQ(MixStereoWavToMono(ctx, Read("MONO.WAV"), mono).code, 639);
  EXPECT_EQ(Get("M.WAV"), (Bytes{'o', 'l', 'd'})) << "a refused source leaves the target alone";

  // The source ends before its data: a short read fails and no target is left.
  WavFileRecord longer = source;
  // The record now claims 400 bytes more than the file holds, so the read itself succeeds but
  // returns too little.
  longer.dataEnd += 400;
  r = MixStereoWavToMono(ctx, longer, mono);
  EXPECT_EQ(r.code, 643);
  EXPECT_EQ(Get("M.WAV"), (Bytes{'o', 'l', 'd'}));
}

TEST_F(WavTransformTest, CopyRanges) {
  std::vector<std::int16_t> s(300);
  for (int i = 0; i < 300; ++i) s[i] = static_cast<std::int16_t>(i);
  PutPcm("C.WAV", 1, 22050, s, {{0, 100, 199}, {0, 40, 119}});
  const WavFileRecord source = Read("C.WAV", 1);
  WavFileRecord target = Record("T.WAV");
  // Frames 50 to 299 inclusive are 250. The loop from 100 to 200 moves down by 50; the one from 40
  // to 120 begins before the range and cannot be kept.
  ASSERT_TRUE(CopyWavFrameRange(ctx, source, target, 50, 299).ok());
  EXPECT_EQ(target.loopsKept, 1);
  const WavFileRecord back = Read("T.WAV", 1);
  EXPECT_EQ(back.status, kWavValid);
  EXPECT_EQ(back.channels, 1);
  EXPECT_EQ(back.sampleRate, 22050);
  EXPECT_EQ(back.loopsKept, 1) << "the loop 40..120 is dropped";
  EXPECT_EQ(back.loops[kLoopForward][0].start, 50u);
  EXPECT_EQ(back.loops[kLoopForward][0].end, 150u);
  EXPECT_EQ(Data("T.WAV").front(), 50);
  EXPECT_EQ(Data("T.WAV").size(), 250u);

  ASSERT_TRUE(CopyWavFrameRange(ctx, source, target, 0, 299).ok());
  EXPECT_EQ(Data("T.WAV"), s);
  // Equal bounds are a valid range of one frame.
  ASSERT_TRUE(CopyWavFrameRange(ctx, source, target, 7, 7).ok());
  EXPECT_EQ(Data("T.WAV"), (std::vector<std::int16_t>{7}));
  EXPECT_EQ(target.channels, 1) << "the record takes the format written";

  // Reversed or negative bounds are refused with a different code than bounds beyond the file,
  // tested next: with 300 frames the highest valid number is 299.
  for (const auto& [first, last] : std::vector<std::pair<int, int>>{{5, 4}, {-1, 3}}) {
    const ResultRecord r = CopyWavFrameRange(ctx, source, target, first, last);
    EXPECT_EQ(r.code, 2239);
    EXPECT_EQ(r.severity, 'F');
  }
  for (const auto& [first, last] : std::vector<std::pair<int, int>>{{0, 300}, {250, 300}}) {
    const ResultRecord r = CopyWavFrameRange(ctx, source, target, first, last);
    EXPECT_EQ(r.code, 677);
    EXPECT_EQ(r.text, "WAV file " + Path("C.WAV") + " is smaller than requested area to read.");
  }
}

TEST_F(WavTransformTest, BlocksOfTheCopy) {
  // One-byte frames make 524288 and 524289 byte ranges possible.
  Put("B.WAV", Bytes(44 + 524289, 1));
  // The record is filled in by hand because the file has no WAV header that Read could interpret.
  WavFileRecord source = Record("B.WAV");
  source.channels = 1;
  source.bitsPerSample = 8;
  source.sampleRate = 8000;
  source.dataStart = 44;
  source.dataEnd = 44 + 524289 - 1;
  WavFileRecord target = Record("T.WAV");
  // Arms error 29 for the second read of this file. That the fault is still pending after the
  // first copy shows that 524288 bytes were read in one call.
  FailNthCall(FaultCall::ReadFile, "*B.WAV", 2, 29);
  EXPECT_TRUE(CopyWavFrameRange(ctx, source, target, 0, 524287).ok()) << "one block";
  EXPECT_EQ(plat::testing::PendingFaults(), 1u);
  const ResultRecord r = CopyWavFrameRange(ctx, source, target, 0, 524288);
  plat::testing::ResetFaults();
  EXPECT_EQ(r.code, 682) << "a second block of one byte";
  EXPECT_EQ(r.text, "Problem reading WAV file " + Path("B.WAV") + ". Errorcode is 29.");
  EXPECT_EQ(Names("Wav"), (std::vector<std::string>{"B.WAV", "T.WAV"})) << "the earlier copy stays";
}

TEST_F(WavTransformTest, FailuresDropTheNewFile) {
  PutPcm("S.WAV", 2, 22050, std::vector<std::int16_t>(40, 3));
  const WavFileRecord source = Read("S.WAV");
  struct Case {
    FaultCall call;
    const char* where;
    int nth;
    std::int32_t code;
  };
  // The faults hit writing, seeking, reading, closing the source and the final move. The new file
  // is built under a temporary name and moved into place last, which is why the old target
  // survives them.
  for (const Case c : {Case{FaultCall::WriteFile, "*.tmp", 1, 638}, Case{FaultCall::WriteFile, "*.tmp", 2, 644},
                       Case{FaultCall::SetFilePointer, "*S.WAV", 1, 641}, Case{FaultCall::ReadFile, "*S.WAV", 1, 643},
                       Case{FaultCall::CloseHandle, "*S.WAV", 1, 2041}, Case{FaultCall::MoveFileExA, "P:", 1, 2040}}) {
    Put("M.WAV", Bytes{'o', 'l', 'd'});
    WavFileRecord mono = Record("M.WAV");
    FailNthCall(c.call, c.where, c.nth, 29);
    const ResultRecord r = MixStereoWavToMono(ctx, source, mono);
    // Disarms the fault before the checks, so that one which never fired cannot spill over into
    // the next case.
    plat::testing::ResetFaults();
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(Get("M.WAV"), (Bytes{'o', 'l', 'd'})) << c.code;
    // The listing also proves that no temporary file is left beside the target.
    EXPECT_EQ(Names("Wav"), (std::vector<std::string>{"M.WAV", "S.WAV"})) << c.code;
  }
}

TEST_F(WavTransformTest, Amplify) {
  PutPcm("A.WAV", 1, 22050, {-3, 20000, -20000, -32768, 3, 5, 7});
  ASSERT_TRUE(AmplifyWavFile(ctx, Path("A.WAV"), 0.5).ok());
  // Products are cut towards zero: -1.5 becomes -1 and 3.5 becomes 3.
  EXPECT_EQ(Data("A.WAV"), (std::vector<std::int16_t>{-1, 10000, -10000, -16384, 1, 2, 3}));
  ASSERT_TRUE(AmplifyWavFile(ctx, Path("A.WAV"), 4.0).ok());
  // The second call works on the output of the first. 10000 * 4 is limited to 32767 and negative
  // values to -32767, so the limits are symmetric.
  EXPECT_EQ(Data("A.WAV"), (std::vector<std::int16_t>{-4, 32767, -32767, -32767, 4, 8, 12}));
  PutPcm("B.WAV", 1, 22050, {-32768, 1, 1, 1, 1, 1, 1});
  ASSERT_TRUE(AmplifyWavFile(ctx, Path("B.WAV"), 1.0).ok());
  // Even a factor of 1.0 is not a plain copy: -32768 is below the lower limit and is raised by
  // one.
  EXPECT_EQ(Data("B.WAV")[0], -32767);
  // The file is replaced under its own name, with nothing else left in the folder.
  EXPECT_EQ(Names("Wav"), (std::vector<std::string>{"A.WAV", "B.WAV"}));

  Put("E.WAV", RiffWave({Chunk("fmt ", FmtPayload(1, 1, 22050, 8)), Chunk("data", Bytes(20, 1))}));
  const ResultRecord r = AmplifyWavFile(ctx, Path("E.WAV"), 2.0);
  EXPECT_EQ(r.code, 1302);
  EXPECT_EQ(r.text, "WAV file " + Path("E.WAV") + " is not 16-bit. QORV can not process this WAV file.");
  Bytes avg(2);
  AverageSample16(ctx, Samples({-3}).data(), Samples({0}).data(), avg.data());
  EXPECT_EQ(SampleAt(avg, 0), -1);
}

} // namespace
} // namespace qorv
