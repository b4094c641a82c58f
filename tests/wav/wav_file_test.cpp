/*
 * Checks the WAV writer and reader against files taken apart byte by byte. The writer tests fix
 * the header layout, the interleaving of the channels and what stays on the disk when a system
 * call fails. The reader tests build files chunk by chunk, many of them damaged, and compare the
 * status, the data range and the loops found. Some tests write and read back, which holds the two
 * sides to the same rules for loop ends and types. Injected faults and preferences are shared
 * state, so a fault has to be reset before the next call that should succeed.
 */
#include "wav/wav_file.h"

#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "base/byte_access.h"
#include "platform/files.h"
#include "platform/testing/faults.h"
#include "prefs/preference_tables.h"
#include "wav/wav_test_support.h"

namespace qorv {
namespace {

using namespace testing;
using plat::testing::FailNthCall;
using plat::testing::FaultCall;

// end is one past the loop's last frame, while the file stores the last frame itself: Loop(1, 3)
// is written as 1 and 2.
WavLoop Loop(std::uint32_t start, std::uint32_t end, std::uint32_t playCount = 0) {
  WavLoop l;
  l.used = 1;
  l.start = start;
  l.end = end;
  l.playCount = playCount;
  l.kindCount = 1;
  return l;
}

class WavWriterTest : public WavTest {};

// The offsets below follow from the chunk sizes. The RIFF header takes 12 bytes and the fmt chunk
// 24, so smpl starts at 36; its 8 + 36 + 24 bytes put the data chunk at 104 and the first sample
// at 112.
TEST_F(WavWriterTest, MonoFileWithOneLoopHasTheExactLayout) {
  WavFileRecord rec = Record("ONE.WAV");
  rec.channels = 1;
  rec.bitsPerSample = 16;
  rec.sampleRate = 22050;
  rec.loops[kLoopForward][0] = Loop(1, 3);
  rec.loopsKept = 1;
  const Bytes left = Samples({1, 32767, -32768, -1});
  ASSERT_TRUE(WriteWavFile(ctx, rec, left, {}, 4).ok());
  const Bytes f = Get("ONE.WAV");
  ASSERT_EQ(f.size(), 120u);
  EXPECT_EQ(std::string(f.begin(), f.begin() + 4), "RIFF");
  // The RIFF size leaves out its own id and size field: 120 - 8 = 112.
  EXPECT_EQ(Le32At(f, 4), 112u);
  EXPECT_EQ(Le32At(f, 28), 44100u) << "byte rate";
  EXPECT_EQ(std::string(f.begin() + 36, f.begin() + 40), "smpl");
  // 36 fixed bytes and 24 for the one loop.
  EXPECT_EQ(Le32At(f, 40), 60u);
  // The duration of one sample in nanoseconds, cut to a whole number: 1000000000 / 22050 =
  // 45351.47.
  EXPECT_EQ(Le32At(f, 52), 45351u) << "sample period";
  EXPECT_EQ(Le32At(f, 56), 60u) << "unity note";
  EXPECT_EQ(Le32At(f, 72), 1u);
  // The six fields of a loop record: id, type, start, last frame, fraction and play count, where 0
  // repeats without end.
  const std::vector<std::uint32_t> loop{Le32At(f, 80), Le32At(f, 84), Le32At(f, 88),
                                        Le32At(f, 92), Le32At(f, 96), Le32At(f, 100)};
  EXPECT_EQ(loop, (std::vector<std::uint32_t>{0, 0, 1, 2, 0, 0}));
  EXPECT_EQ(std::string(f.begin() + 104, f.begin() + 108), "data");
  EXPECT_EQ(Le32At(f, 108), 8u);
  EXPECT_EQ(Bytes(f.begin() + 112, f.end()), left);
  EXPECT_EQ(rec.dataStart, 112u);
  // dataEnd is the position of the last data byte and not one past it: 112 + 8 - 1 = 119.
  EXPECT_EQ(rec.dataEnd, 119u);
  EXPECT_EQ(rec.fileSize, 120u);

  WavFileRecord back = Read("ONE.WAV", 1);
  // The reader fills in format, data range and loop even though it refuses the file, so filled
  // fields do not mean a usable file; the status has to be looked at first.
  EXPECT_EQ(back.status, kWavTooShort) << "8 data bytes are below the reader's 14";
  EXPECT_EQ(back.channels, 1);
  EXPECT_EQ(back.sampleRate, 22050);
  EXPECT_EQ(back.dataStart, 112u);
  EXPECT_EQ(back.dataEnd, 119u);
  EXPECT_EQ(IsSameWavLoop(ctx, back.loops[kLoopForward][0], rec.loops[kLoopForward][0]), 1);
  EXPECT_EQ(Names("Wav"), (std::vector<std::string>{"ONE.WAV"})) << "no temporary file left";
}

TEST_F(WavWriterTest, HeaderLengthsAndPeriods) {
  WavLoopTable loops{};
  loops[kLoopForward][0] = Loop(0, 2);
  loops[kLoopAlternating][0] = Loop(0, 2);
  std::uint32_t h = 0;
  // With 1 as the second argument the call only reports the length and needs no buffer; the next
  // call, with 0, fills a buffer of just that length. 12 + 24 + 8 + 36 + 2 * 24 + 8 = 136.
  ASSERT_TRUE(BuildWavHeader(ctx, 1, {}, 0, 10, 44100, 2, 16, &loops, &h).ok());
  EXPECT_EQ(h, 136u);
  Bytes header(h);
  ASSERT_TRUE(BuildWavHeader(ctx, 0, header, 0, 10, 44100, 2, 16, &loops, nullptr).ok());
  EXPECT_EQ(Le32At(header, 40), 84u);
  EXPECT_EQ(Le32At(header, 52), 22675u);
  EXPECT_EQ(Le32At(header, 4), 40u + 136u - 8u) << "10 stereo frames of 4 bytes";
  // The loop records start at 80 and take 24 bytes each, with the type 4 bytes in, so this is the
  // type of the second record.
  EXPECT_EQ(Le32At(header, 80 + 24 + 4), 1u) << "an alternating loop is written with type 1";
  ASSERT_TRUE(BuildWavHeader(ctx, 1, {}, 1, 0, 44100, 1, 16, nullptr, &h).ok());
  // Without loops there is no smpl chunk at all: 12 + 24 + 8 = 44.
  EXPECT_EQ(h, 44u);
}

TEST_F(WavWriterTest, StereoAndEmptyFilesReadBack) {
  WavFileRecord rec = Record("ST.WAV");
  rec.channels = 2;
  rec.bitsPerSample = 16;
  rec.sampleRate = 44100;
  const Bytes left = Samples({1, 2, 3, 4, 5, 6, 7});
  const Bytes right = Samples({-1, -2, -3, -4, -5, -6, -7});
  rec.loops[kLoopBackward][0] = Loop(2, 9); // past the end: cut to 7
  rec.loops[kLoopBackward][1] = Loop(7, 8); // starts past the last frame: dropped
  rec.loopsKept = 2;
  // The writer checks the loops against the frame count it is given, so the caller need not trim
  // them; only one of the two reaches the file.
  ASSERT_TRUE(WriteWavFile(ctx, rec, left, right, 7).ok());
  const Bytes f = Get("ST.WAV");
  EXPECT_EQ(SampleAt(Bytes(f.begin() + rec.dataStart, f.end()), 1), -1) << "left first";
  WavFileRecord back = Read("ST.WAV", 1);
  EXPECT_EQ(back.status, kWavValid);
  EXPECT_EQ(GetWavFrameCount(back), 7u);
  EXPECT_EQ(back.loopsKept, 1);
  EXPECT_EQ(back.loops[kLoopBackward][0].start, 2u);
  EXPECT_EQ(back.loops[kLoopBackward][0].end, 7u);
  EXPECT_EQ(Le32At(f, 80 + 4), 2u) << "a backward loop is written with type 2";

  WavFileRecord empty = Record("EMPTY.WAV");
  empty.channels = 1;
  empty.bitsPerSample = 16;
  empty.sampleRate = 8000;
  empty.loops[kLoopForward][0] = Loop(0, 1);
  ASSERT_TRUE(WriteWavFile(ctx, empty, {}, {}, 0).ok());
  EXPECT_EQ(empty.fileSize, 44u) << "header only; no loop fits no frames";
  // With an inclusive end, an empty data part ends one byte before it starts: 43 and 44.
  EXPECT_EQ(empty.dataEnd + 1, empty.dataStart);
  EXPECT_EQ(Get("EMPTY.WAV").size(), 44u);
}

TEST_F(WavWriterTest, StereoDataIsTheChannelsSideBySideAcrossBlocks) {
  // Sample sizes the writer takes; the frame counts span several blocks.
  for (const int bits : {8, 16, 24}) {
    const std::size_t size = static_cast<std::size_t>(bits / 8);
    const std::uint32_t frames = 270001; // over a block of 8-bit frames
    Bytes left(frames * size), right(frames * size), expected;
    for (std::size_t i = 0; i < left.size(); ++i) {
      // Without i / 251 the pattern would repeat every 256 bytes, and a block taken 256 bytes off
      // would still look right. The right channel uses another factor, so swapped channels differ
      // as well.
      left[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
      right[i] = static_cast<std::uint8_t>(i * 13 + 5);
    }
    for (std::size_t f = 0; f < frames; ++f) {
      expected.insert(expected.end(), left.begin() + f * size, left.begin() + (f + 1) * size);
      expected.insert(expected.end(), right.begin() + f * size, right.begin() + (f + 1) * size);
    }
    WavFileRecord rec = Record("SIDE.WAV");
    rec.channels = 2;
    rec.bitsPerSample = bits;
    rec.sampleRate = 44100;
    ASSERT_TRUE(WriteWavFile(ctx, rec, left, right, frames).ok()) << bits;
    const Bytes f = Get("SIDE.WAV");
    // No loops were set, so the data starts right after the 44 bytes of the plain header.
    ASSERT_EQ(f.size(), 44 + expected.size()) << bits;
    EXPECT_TRUE(Bytes(f.begin() + 44, f.end()) == expected) << bits << " bits";
  }
}

// A new file in the folder for temporary files is one of the run's own: it
// is written in place, without the flush and the rename that keep a user's
// file safe; a failure still leaves nothing. A user's file keeps them.
TEST_F(WavWriterTest, ANewTemporaryFileIsWrittenInPlaceAndAUsersFileIsReplacedSafely) {
  struct Case {
    const char* folder;
    FaultCall call;
    int nth;
    std::int32_t code;
  };
  // Code 0 marks the calls that writing a new temporary file does not make. The header is the
  // first WriteFile call and the samples are the second, hence the 2.
  for (const Case c : {Case{"Temp", FaultCall::FlushFileBuffers, 1, 0}, Case{"Temp", FaultCall::MoveFileExA, 1, 0},
                       Case{"Temp", FaultCall::WriteFile, 2, 1061}, Case{"Temp", FaultCall::CloseHandle, 1, 2045},
                       Case{"Wav", FaultCall::FlushFileBuffers, 1, 2045}, Case{"Wav", FaultCall::MoveFileExA, 1, 2045}}) {
    SCOPED_TRACE(std::string(c.folder) + " " + std::to_string(static_cast<int>(c.call)));
    WavFileRecord rec;
    rec.name = "NEW_0.WAV";
    rec.path = Win(std::string(c.folder) + "\\NEW_0.WAV");
    rec.channels = 1;
    rec.bitsPerSample = 16;
    rec.sampleRate = 22050;
    FailNthCall(c.call, "P:", c.nth, 29);
    const ResultRecord r = WriteWavFile(ctx, rec, Samples({1, 2, 3}), {}, 3);
    // This has to be read before the reset clears it. A fault still pending means that the call
    // never came, which proves the missing flush or rename; in the failing cases the fault has
    // been used up.
    const std::size_t pending = plat::testing::PendingFaults();
    plat::testing::ResetFaults();
    EXPECT_EQ(r.code, c.code) << r.text;
    EXPECT_EQ(pending, c.code == 0 ? 1u : 0u);
    if (c.code == 0) {
      const std::string file = drive_->ReadHostFile("QORV/" + std::string(c.folder) + "/NEW_0.WAV");
      EXPECT_EQ(file.size(), 44u + 6u);
      EXPECT_EQ(Names(c.folder), (std::vector<std::string>{"NEW_0.WAV"}));
      // The next case again needs a name that is not taken, since the shortcut is for a new file
      // only.
      ASSERT_TRUE(plat::DeleteFileA(rec.path));
    }
    EXPECT_TRUE(Names(c.folder).empty());
  }
}

TEST_F(WavWriterTest, FailuresKeepTheOldFileAndLeaveNoTemporary) {
  const Bytes old = {'o', 'l', 'd'};
  struct Case {
    FaultCall call;
    int nth;
    std::int32_t code;
  };
  // A failed header write gives 1060 and a failed sample write 1061, while flush, close and rename
  // share 2045.
  for (const Case c : {Case{FaultCall::WriteFile, 1, 1060}, Case{FaultCall::WriteFile, 2, 1061},
                       Case{FaultCall::FlushFileBuffers, 1, 2045}, Case{FaultCall::CloseHandle, 1, 2045},
                       Case{FaultCall::MoveFileExA, 1, 2045}}) {
    // Written anew for each case, so that one case cannot spoil the starting point of the next.
    Put("OLD.WAV", old);
    WavFileRecord rec = Record("OLD.WAV");
    rec.channels = 1;
    rec.bitsPerSample = 16;
    rec.sampleRate = 22050;
    FailNthCall(c.call, "P:", c.nth, 29);
    const ResultRecord r = WriteWavFile(ctx, rec, Samples({1, 2, 3}), {}, 3);
    plat::testing::ResetFaults();
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.severity, 'E');
    EXPECT_EQ(Get("OLD.WAV"), old) << c.code;
    EXPECT_EQ(Names("Wav"), (std::vector<std::string>{"OLD.WAV"})) << c.code;
  }
  // A data write and the close after it both fail.
  WavFileRecord rec = Record("OLD.WAV");
  rec.channels = 1;
  rec.bitsPerSample = 16;
  rec.sampleRate = 22050;
  FailNthCall(FaultCall::WriteFile, "P:", 2, 112);
  // The close is still made after a failed write, or its fault would not show up in the text. The
  // write stays the main error with code 1061, and the close is added behind it with its own code.
  FailNthCall(FaultCall::CloseHandle, "P:", 1, 29);
  ResultRecord r = WriteWavFile(ctx, rec, Samples({1, 2, 3}), {}, 3);
  plat::testing::ResetFaults();
  EXPECT_EQ(r.code, 1061);
  const std::string name = Path("OLD.WAV");
  EXPECT_EQ(r.text, "Problem writing WAV file " + name + ". Reasoncode is 112., Problem closing WAV file " + name +
                        ". Reasoncode is 29. (additional errorcode 2045)");
  EXPECT_EQ(Get("OLD.WAV"), old);
  EXPECT_EQ(Names("Wav"), (std::vector<std::string>{"OLD.WAV"}));

  // A folder that does not exist cannot take the file.
  WavFileRecord lost = rec;
  // Windows reports a missing folder as error 3, path not found, and the message passes that
  // number on.
  lost.path = Win("Gone\\X.WAV");
  r = WriteWavFile(ctx, lost, Samples({1, 2, 3}), {}, 3);
  EXPECT_EQ(r.code, 1059);
  EXPECT_EQ(r.text, "Problem opening WAV file " + lost.path + ". Reasoncode is 3.");
}

TEST_F(WavWriterTest, FilesTheReaderWouldRefuseAreNotWritten) {
  WavFileRecord rec = Record("BIG.WAV");
  rec.channels = 2;
  rec.bitsPerSample = 16;
  rec.sampleRate = 44100;
  // 536870911 * 4 + 44 = 2147483688, which is over the limit. Both buffers are empty, so getting
  // 4921 and not 4922 shows that the size is judged before the buffers; the test needs no
  // gigabytes of samples.
  const ResultRecord r = WriteWavFile(ctx, rec, {}, {}, 536870911); // 2147483644 data bytes and a header
  EXPECT_EQ(r.code, 4921);
  EXPECT_EQ(r.text, "WAV file " + Path("BIG.WAV") + " can not be written because it would be larger than 2147483646 bytes.");
  EXPECT_TRUE(Names("Wav").empty());
}

TEST_F(WavWriterTest, TooShortBuffersAreRefused) {
  WavFileRecord rec = Record("X.WAV");
  rec.channels = 2;
  rec.bitsPerSample = 16;
  rec.sampleRate = 22050;
  // Three frames are announced but the right buffer holds one. The call is refused before any file
  // is made, because copying three frames would read past that buffer.
  const ResultRecord r = WriteWavFile(ctx, rec, Samples({1, 2, 3}), Samples({1}), 3);
  EXPECT_EQ(r.code, 4922);
  EXPECT_TRUE(Names("Wav").empty());
}

class WavReaderTest : public WavTest {};

TEST_F(WavReaderTest, StatusesOfFilesTheReaderRefuses) {
  // The seven points used below are 14 bytes, the least the reader takes, so a case with this data
  // chunk cannot fail for being too short.
  const Bytes fmt = Chunk("fmt ", FmtPayload(1, 1, 22050, 16));
  const Bytes data = Chunk("data", Samples({1, 2, 3, 4, 5, 6, 7}));
  struct Case {
    const char* what;
    Bytes bytes;
    std::int8_t status;
  };
  // The short RIFF size is 48 where 4 + 24 + 22 = 50 would be right. The loop past the data ends
  // on frame 7, while seven frames are numbered 0 to 6. In the last case the chunk counts two
  // loops but has room for one.
  const std::vector<Case> cases{
      {"empty", {}, kWavNotRecognised},
      {"valid, lower-case ids", RiffWave({Chunk("FMT ", FmtPayload(1, 1, 22050, 16)), Chunk("Data", Samples({1, 2, 3, 4, 5, 6, 7}))}, -1, "wave"), kWavValid},
      {"not WAVE", RiffWave({fmt, data}, -1, "AVI "), kWavNotWaveForm},
      {"riff size short", RiffWave({fmt, data}, 4 + 24 + 22 - 2), kWavRiffSizeWrong},
      {"tag 3", RiffWave({Chunk("fmt ", FmtPayload(3, 1, 22050, 16)), data}), kWavNotPcm},
      {"no channels", RiffWave({Chunk("fmt ", FmtPayload(1, 0, 22050, 16)), data}), kWavNotMonoOrStereo},
      {"three channels", RiffWave({Chunk("fmt ", FmtPayload(1, 3, 22050, 16)), data}), kWavNotMonoOrStereo},
      {"8 bits", RiffWave({Chunk("fmt ", FmtPayload(1, 1, 22050, 8)), data}), kWavNot16Bit},
      {"12 data bytes", RiffWave({fmt, Chunk("data", Samples({1, 2, 3, 4, 5, 6}))}), kWavTooShort},
      {"no data", RiffWave({fmt}), kWavNotRecognised},
      {"no format", RiffWave({data}), kWavNotRecognised},
      {"RIFF and three data chunks", RiffWave({data, data, data}), kWavNotRecognised},
      {"no RIFF at the start", Bytes(fmt.begin(), fmt.end()), kWavNotRecognised},
      {"loop past the data", RiffWave({fmt, Chunk("smpl", SmplPayload({{0, 2, 7}})), data}), kWavLoopOutside},
      {"loop count past the chunk", RiffWave({fmt, Chunk("smpl", SmplPayload({{0, 1, 2}}, 2)), data}), kWavLoopOutside},
  };
  for (const Case& c : cases) {
    Put("T.WAV", c.bytes);
    EXPECT_EQ(Read("T.WAV").status, c.status) << c.what;
  }
  // 14 bytes of mono data are enough.
  Put("T.WAV", RiffWave({fmt, data}));
  const WavFileRecord ok = Read("T.WAV");
  EXPECT_EQ(ok.status, kWavValid);
  EXPECT_EQ(ok.dataStart, 44u);
  EXPECT_EQ(ok.dataEnd, 57u);
  EXPECT_EQ(ok.fileSize, 58u);

  // A smpl chunk whose size reaches past the end of the file.
  Bytes cut = RiffWave({fmt, data, Chunk("smpl", SmplPayload({{0, 1, 2}}))});
  cut.resize(cut.size() - 8);
  // The RIFF size is matched to the shortened file, so that the smpl chunk is the only thing wrong
  // with it.
  ByteWriter(cut).PutLe32(4, static_cast<std::uint32_t>(cut.size() - 8));
  Put("T.WAV", cut);
  EXPECT_EQ(Read("T.WAV").status, kWavLoopOutside);
}

TEST_F(WavReaderTest, RiffSizeRoundsUpAndOddChunksArePadded) {
  // 1000 bytes: the fmt chunk, an odd chunk of 5 bytes, then data to the end.
  Bytes odd = Chunk("junk", Bytes{1, 2, 3, 4, 5});
  EXPECT_EQ(odd.size(), 14u) << "the next chunk lies at p + 8 + 6";
  // 12 + 24 + 14 + 8 = 58. A reader that forgot the pad byte would look for the data chunk one
  // byte too early.
  const std::size_t used = 12 + 24 + odd.size() + 8;
  Bytes body = RiffWave({Chunk("fmt ", FmtPayload(1, 1, 22050, 16)), odd,
                         Chunk("data", Bytes(1000 - used, 0))});
  ASSERT_EQ(body.size(), 1000u);
  ByteWriter w(body);
  // The exact size is 1000 - 8 = 992. An odd 991 is rounded up to 992 and accepted, while 990 is
  // even, stays as it is and misses.
  w.PutLe32(4, 991);
  Put("T.WAV", body);
  WavFileRecord r = Read("T.WAV");
  EXPECT_EQ(r.status, kWavValid);
  EXPECT_EQ(r.dataStart, used);
  w.PutLe32(4, 990);
  Put("T.WAV", body);
  EXPECT_EQ(Read("T.WAV").status, kWavRiffSizeWrong);
}

TEST_F(WavReaderTest, AnOddRiffSizeIsComparedAsStored) {
  // Files whose last chunk has an odd size and, at the file's end, no pad
  // byte: the RIFF size counts exactly the bytes there are.
  const Bytes fmt = Chunk("fmt ", FmtPayload(1, 1, 22050, 16));
  const Bytes data = Chunk("data", Samples({1, 2, 3, 4, 5, 6, 7}));
  Bytes smpl = SmplPayload({{0, 1, 5}});
  // This makes the payload 61 bytes long; the loop in front of the extra byte must still be found.
  smpl.push_back(9); // a byte of sampler data
  struct Case {
    const char* what;
    Bytes last;
    std::int32_t loopsKept;
  };
  const Case cases[] = {{"an odd chunk after the data", Chunk("junk", Bytes{1, 2, 3, 4, 5}, false), 0},
                        {"an odd loop chunk after the data", Chunk("smpl", smpl, false), 1}};
  for (const Case& c : cases) {
    // The junk chunk takes 8 + 5 bytes without a pad, so the first file has 58 + 13 = 71 bytes and
    // a RIFF size of 63. Rounding alone would turn that into 64 and refuse the file, so the stored
    // value has to count as a match too.
    const Bytes file = RiffWave({fmt, data, c.last});
    ASSERT_EQ(file.size() % 2, 1u) << c.what;
    Put("T.WAV", file);
    const WavFileRecord r = Read("T.WAV");
    EXPECT_EQ(r.status, kWavValid) << c.what;
    EXPECT_EQ(r.dataStart, 44u) << c.what;
    EXPECT_EQ(r.dataEnd, 57u) << c.what;
    EXPECT_EQ(r.loopsKept, c.loopsKept) << c.what;
  }
}

TEST_F(WavReaderTest, AFormatChunkShorterThan16BytesIsRefused) {
  const Bytes full = FmtPayload(1, 1, 22050, 16);
  // With 2 bytes the format tag is complete and says PCM; with 15 only the high byte of the sample
  // size is missing. The status is the same for each, so the full 16 bytes are required before any
  // field is used.
  for (const std::size_t size : {0u, 2u, 14u, 15u}) {
    // The chunk's own bytes end early; the data chunk follows at once.
    const Bytes file = RiffWave({Chunk("fmt ", Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size))),
                                 Chunk("data", Samples({16, 16, 16, 16, 16, 16, 16, 16}))});
    Put("T.WAV", file);
    const WavFileRecord r = Read("T.WAV");
    EXPECT_EQ(r.status, kWavNotPcm) << size << " bytes";
    EXPECT_EQ(r.channels, 0) << size << " bytes: nothing read beyond the chunk";
    EXPECT_EQ(r.sampleRate, 0) << size << " bytes";
    EXPECT_EQ(r.bitsPerSample, 0) << size << " bytes";
  }
}

TEST_F(WavReaderTest, DataEndIsCutToTheFile) {
  Bytes b = RiffWave({Chunk("fmt ", FmtPayload(1, 1, 22050, 16)), Chunk("data", Bytes(100, 0))});
  // Offset 40 is the size field of the data chunk: 12 + 24 + 4. Data that claims too much is cut
  // to the file and stays valid, whereas a smpl chunk reaching past the end makes the file
  // refused.
  ByteWriter(b).PutLe32(40, 0x7FFFFFF0); // the data chunk claims far more than the file has
  ByteWriter(b).PutLe32(4, static_cast<std::uint32_t>(b.size() - 8));
  Put("T.WAV", b);
  const WavFileRecord r = Read("T.WAV");
  EXPECT_EQ(r.status, kWavValid);
  EXPECT_EQ(r.dataEnd, b.size() - 1);
}

TEST_F(WavReaderTest, SizeLimits) {
  // Sparse files: the size alone decides.
  for (const auto& [size, status] : std::vector<std::pair<long long, std::int8_t>>{
           {2147483647LL, kWavTooLarge}, {2147483646LL, kWavNotWaveForm}}) {
    // truncate fills up with zeros, so nothing but the id is in place. One byte below the limit
    // the file is opened up and fails on its form, which is reported although the RIFF size of 0
    // is wrong too.
    Put("BIG.WAV", Bytes{'R', 'I', 'F', 'F'});
    ASSERT_EQ(truncate(drive_->Host("QORV/Wav/BIG.WAV").c_str(), size), 0);
    EXPECT_EQ(Read("BIG.WAV").status, status) << size << " (a walked file fails on its form)";
  }
}

TEST_F(WavReaderTest, LoopKindsAndEnds) {
  PutPcm("L.WAV", 1, 22050, std::vector<std::int16_t>(100, 0),
         {{0, 10, 20}, {1, 30, 40}, {2, 50, 60}, {7, 1, 2}});
  const WavFileRecord r = Read("L.WAV", 1);
  EXPECT_EQ(r.status, kWavValid);
  // This count includes the loop of type 7, so it can be larger than loopsKept.
  EXPECT_EQ(r.loopsInFile, 4);
  EXPECT_EQ(r.loopsKept, 3) << "a loop of another type is read as absent";
  EXPECT_EQ(r.loops[kLoopForward][0].start, 10u);
  EXPECT_EQ(r.loops[kLoopForward][0].end, 21u) << "end 20 is held as 21";
  EXPECT_EQ(r.loops[kLoopAlternating][0].start, 30u) << "type 1 is alternating";
  EXPECT_EQ(r.loops[kLoopBackward][0].start, 50u) << "type 2 is backward";

  // Written back: type 1 again, end 20 again.
  WavFileRecord out = r;
  out.path = Path("L2.WAV");
  out.name = "L2.WAV";
  ASSERT_TRUE(WriteWavFile(ctx, out, Samples(std::vector<std::int16_t>(100, 0)), {}, 100).ok());
  const Bytes f = Get("L2.WAV");
  // Loop records start at 80, with the start 8 bytes in and the last frame 12 bytes in. The held
  // end 21 goes out as 20, so reading and writing again does not make the loop grow.
  EXPECT_EQ(Le32At(f, 80 + 8), 10u);
  EXPECT_EQ(Le32At(f, 80 + 12), 20u);
  // Records are written forward, backward, alternating, which makes this the third one: 80 + 2 *
  // 24 + 4.
  EXPECT_EQ(Le32At(f, 80 + 24 + 24 + 4), 1u) << "the alternating loop comes last, as type 1";
}

// The note a file's "smpl" chunk names for its pitch is kept, with or
// without loops; a value past the MIDI notes names none.
TEST_F(WavReaderTest, TheSmplChunkNamesTheFilesPitch) {
  // 0 is a real note, so a missing pitch needs a marker of its own. The value 0xFFFFFFFF would be
  // -1 as a signed number and would slip past a check that only looks for more than 127.
  const struct {
    bool smpl;
    std::uint32_t note;
    std::vector<SmplLoopSpec> loops;
    std::int32_t read;
  } cases[] = {
      {false, 0, {}, kNoUnityNote}, {true, 48, {}, 48},   {true, 72, {{0, 10, 20}}, 72},
      {true, 0, {}, 0},             {true, 127, {}, 127}, {true, 128, {}, kNoUnityNote},
      {true, 0xFFFFFFFF, {{0, 10, 20}}, kNoUnityNote},
  };
  for (const auto& c : cases) {
    std::vector<Bytes> chunks{Chunk("fmt ", FmtPayload(1, 1, 22050, 16))};
    if (c.smpl) {
      Bytes smpl = SmplPayload(c.loops);
      // The note is the little-endian 32-bit field 12 bytes into the payload. All four bytes are
      // set, so that values far beyond a note number reach the reader whole.
      for (int i = 0; i < 4; ++i) smpl[12 + i] = static_cast<std::uint8_t>(c.note >> (8 * i));
      chunks.push_back(Chunk("smpl", smpl));
    }
    chunks.push_back(Chunk("data", Samples(std::vector<std::int16_t>(100, 0))));
    Put("N.WAV", RiffWave(chunks));
    const WavFileRecord r = Read("N.WAV");
    EXPECT_EQ(r.status, kWavValid) << c.note;
    EXPECT_EQ(r.unityNote, c.read) << c.smpl << " " << c.note;
  }
}

TEST_F(WavReaderTest, LoopSelection) {
  // Ten forward loops; loop i starts at 10 i, repeats i times; loops 3 and 7 are endless.
  std::vector<SmplLoopSpec> ten;
  for (std::uint32_t i = 1; i <= 10; ++i) ten.push_back({0, 10 * i, 10 * i + 5, i == 3 || i == 7 ? 0 : i});
  PutPcm("TEN.WAV", 1, 22050, std::vector<std::int16_t>(200, 0), ten);
  WavFileRecord r = Read("TEN.WAV"); // the default selection 255
  // At most eight loops of a kind are held. Those left have 0, 0, 10, 9, 8, 6, 5 and 4
  // repetitions, so loops 1 and 2 drop out.
  ASSERT_EQ(r.loopsKept, 8);
  EXPECT_EQ(r.loops[kLoopForward][0].playCount, 0u) << "endless loops first";
  EXPECT_EQ(r.loops[kLoopForward][1].playCount, 0u);
  EXPECT_EQ(r.loops[kLoopForward][2].playCount, 10u);
  // kindCount tells how many loops of the kind the file has, 10, and not how many were kept.
  EXPECT_EQ(r.loops[kLoopForward][0].kindCount, 10);
  for (const WavLoop& l : r.loops[kLoopForward]) EXPECT_NE(l.playCount, 1u) << "the fewest repetitions go";
  for (const WavLoop& l : r.loops[kLoopForward]) EXPECT_NE(l.playCount, 2u);

  std::vector<SmplLoopSpec> five;
  for (std::uint32_t i = 5; i >= 1; --i) five.push_back({0, 10 * i, 10 * i + 5, 1}); // stored out of order
  PutPcm("FIVE.WAV", 1, 22050, std::vector<std::int16_t>(200, 0), five);
  // The selection applies at reading time, so the same file gives other loops after each change of
  // the value.
  PrefTables().LoopSelection[kLoopForward] = 3;
  r = Read("FIVE.WAV");
  ASSERT_EQ(r.loopsKept, 3);
  // The value 3 means from the third loop on, counted by start position; the file itself stores
  // them from 50 down to 10.
  EXPECT_EQ(r.loops[kLoopForward][0].start, 30u) << "loops 3, 4 and 5 in start order";
  EXPECT_EQ(r.loops[kLoopForward][2].start, 50u);
  PutPcm("TWO.WAV", 1, 22050, std::vector<std::int16_t>(200, 0), {{0, 10, 20}, {0, 30, 40}});
  EXPECT_EQ(Read("TWO.WAV").loopsKept, 2) << "fewer loops than the value: from the first";
  PrefTables().LoopSelection[kLoopForward] = 0;
  // Last goes by start position here too, because the last one stored in the file starts at 10.
  EXPECT_EQ(Read("FIVE.WAV").loops[kLoopForward][0].start, 50u) << "0: the last loops, last first";
  PrefTables().LoopSelection[kLoopForward] = 254;
  // The loops span 10, 60 and 10 frames, so the middle one must lead although another comes before
  // it in the file.
  PutPcm("LEN.WAV", 1, 22050, std::vector<std::int16_t>(200, 0), {{0, 10, 20}, {0, 30, 90}, {0, 100, 110}});
  EXPECT_EQ(Read("LEN.WAV").loops[kLoopForward][0].start, 30u) << "254: the longest first";
}

TEST_F(WavReaderTest, FailuresLeaveTheStatusOpen) {
  PutPcm("F.WAV", 1, 22050, std::vector<std::int16_t>(100, 1));
  struct Case {
    FaultCall call;
    std::int32_t code;
    const char* verb;
  };
  for (const Case c : {Case{FaultCall::GetFileSize, 151, "Problem reading size of"},
                       Case{FaultCall::ReadFile, 150, "Problem reading"}}) {
    FailNthCall(c.call, "P:", 1, 29);
    WavFileRecord r = Record("F.WAV");
    // The status begins with another value, so the check below sees that a failed read resets it
    // and leaves no earlier verdict standing.
    r.status = kWavFound;
    const ResultRecord res = ReadWavFile(ctx, 0, r);
    plat::testing::ResetFaults();
    EXPECT_EQ(res.code, c.code);
    EXPECT_EQ(res.text, std::string(c.verb) + " WAV file " + Path("F.WAV") + ". Reasoncode is 29.");
    EXPECT_EQ(r.status, kWavStatusNotSet);
  }
  WavFileRecord missing = Record("NONE.WAV");
  EXPECT_EQ(ReadWavFile(ctx, 0, missing).code, 148);
  EXPECT_EQ(missing.status, kWavStatusNotSet);

  // A chunk beyond the first block needs positioning.
  Bytes big = RiffWave({Chunk("fmt ", FmtPayload(1, 1, 22050, 16)), Chunk("junk", Bytes(2000, 0)),
                        Chunk("data", Samples(std::vector<std::int16_t>(10, 1)))});
  Put("S.WAV", big);
  // The 2000 bytes of junk push the data chunk out of the first block, so the reader has to move
  // the file pointer, and that move is what fails.
  FailNthCall(FaultCall::SetFilePointer, "P:", 1, 29);
  WavFileRecord s = Record("S.WAV");
  EXPECT_EQ(ReadWavFile(ctx, 0, s).code, 149);
  // The reset comes before the second read, which shows that the file itself is in order and only
  // the fault stopped the first.
  plat::testing::ResetFaults();
  EXPECT_EQ(s.status, kWavStatusNotSet);
  EXPECT_EQ(Read("S.WAV").status, kWavValid);

  // A failing close keeps the verdict.
  FailNthCall(FaultCall::CloseHandle, "P:", 1, 29);
  WavFileRecord c = Record("F.WAV");
  // The file has been judged by the time it is closed, so the caller gets an error code together
  // with a valid status.
  EXPECT_EQ(ReadWavFile(ctx, 0, c).code, 2051);
  plat::testing::ResetFaults();
  EXPECT_EQ(c.status, kWavValid);
}

// Files as other tools lay them out: a longer format chunk, odd LIST and
// bext chunks with their pad bytes, a cue chunk, a smpl chunk with sampler
// data behind its loops and loops of each kind, and chunks after the data.
TEST_F(WavReaderTest, FilesOfOtherToolsAreWalkedToTheirParts) {
  Bytes fmt18 = FmtPayload(1, 2, 44100, 16);
  AppendLe16(fmt18, 0); // the extra-size field of the longer format chunk
  Bytes list = {'I', 'N', 'F', 'O', 'I', 'N', 'A', 'M', 3, 0, 0, 0, 'a', 'b', 0};
  ASSERT_EQ(list.size() % 2, 1u);
  Bytes cue;
  AppendLe32(cue, 1);
  // One cue point of six 32-bit fields. With the count in front the payload is 4 + 24 = 28 bytes,
  // the number used in dataAt.
  for (std::uint32_t v : {1u, 0u, 0x61746164u, 0u, 0u, 5u}) AppendLe32(cue, v);
  Bytes smpl = SmplPayload({{0, 2, 9, 0}, {32, 0, 3, 0}, {1, 1, 5, 4}, {2, 3, 8, 1}});
  // Offset 32 is the field that announces the bytes behind the loops. The payload is 36 + 4 * 24 +
  // 6 = 138 bytes, and the walk must go by that size; going by the loop count would land it 6
  // bytes short of the next chunk.
  ByteWriter(smpl).PutLe32(32, 6); // six bytes of sampler data follow the loops
  smpl.insert(smpl.end(), 6, 0xEE);
  Bytes frames;
  for (int f = 0; f < 12; ++f) {
    AppendLe16(frames, static_cast<std::uint32_t>(f));
    // The mask keeps the low 16 bits of the negative number, so -1 is stored as 0xFFFF.
    AppendLe16(frames, static_cast<std::uint32_t>(-f) & 0xFFFF);
  }
  const Bytes bext(603, 0x20);
  const Bytes file = RiffWave({Chunk("fmt ", fmt18), Chunk("LIST", list), Chunk("bext", bext), Chunk("cue ", cue),
                               Chunk("smpl", smpl), Chunk("data", frames), Chunk("LIST", list)});
  Put("T.WAV", file);
  const WavFileRecord r = Read("T.WAV", 1);
  ASSERT_EQ(r.status, kWavValid);
  EXPECT_EQ(r.channels, 2);
  EXPECT_EQ(r.sampleRate, 44100);
  EXPECT_EQ(r.bitsPerSample, 16);
  // Odd chunks count with their pad byte, LIST as 16 for 15 and bext as 604 for 603. The sum is
  // 864.
  const std::size_t dataAt = 12 + (8 + 18) + (8 + 16) + (8 + 604) + (8 + 28) + (8 + smpl.size()) + 8;
  EXPECT_EQ(r.dataStart, dataAt);
  EXPECT_EQ(r.dataEnd, dataAt + frames.size() - 1);
  EXPECT_EQ(GetWavFrameCount(r), 12u);
  EXPECT_EQ(r.loopsInFile, 4);
  EXPECT_EQ(r.loopsKept, 3) << "the loop of type 32 is not one of the three kinds";
  EXPECT_EQ(r.loops[kLoopForward][0].start, 2u);
  // Last frame 9 in the file is held as 10; the other two loops shift from 5 to 6 and from 8 to 9
  // in the same way.
  EXPECT_EQ(r.loops[kLoopForward][0].end, 10u);
  EXPECT_EQ(r.loops[kLoopAlternating][0].start, 1u);
  EXPECT_EQ(r.loops[kLoopAlternating][0].end, 6u);
  EXPECT_EQ(r.loops[kLoopAlternating][0].playCount, 4u);
  EXPECT_EQ(r.loops[kLoopBackward][0].start, 3u);
  EXPECT_EQ(r.loops[kLoopBackward][0].end, 9u);

  // The extensible format and sample sizes other than 16 bits are refused with their statuses.
  struct Case {
    const char* what;
    Bytes fmt;
    std::int8_t status;
  };
  // The format tag alone decides. The sub-format added below starts with 1, the number of plain
  // PCM, and the samples have 16 bits, yet the file is refused as not PCM.
  Bytes extensible = FmtPayload(0xFFFE, 2, 44100, 16);
  AppendLe16(extensible, 22);
  AppendLe16(extensible, 16);
  AppendLe32(extensible, 3);
  AppendLe16(extensible, 1);
  extensible.insert(extensible.end(), 14, 0);
  const std::vector<Case> refused{
      {"extensible", extensible, kWavNotPcm},
      {"8 bits", FmtPayload(1, 2, 44100, 8), kWavNot16Bit},
      {"24 bits", FmtPayload(1, 2, 44100, 24), kWavNot16Bit},
      {"32 bits", FmtPayload(1, 2, 44100, 32), kWavNot16Bit},
  };
  for (const Case& c : refused) {
    Put("T.WAV", RiffWave({Chunk("fmt ", c.fmt), Chunk("LIST", list), Chunk("data", frames)}));
    EXPECT_EQ(Read("T.WAV").status, c.status) << c.what;
  }
}

} // namespace
} // namespace qorv
