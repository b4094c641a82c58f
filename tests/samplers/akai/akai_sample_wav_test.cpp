/*
 * Turns Akai sample files into WAV files and checks that words, rate and loops come through, or
 * that a sample is refused without a file being written. The helpers write a source as a 150-byte
 * header and 16-bit words and describe source and target as locations, which the extraction reads
 * from and writes to. Loop conversion is also tested on records alone. Preferences and faults are
 * set before the extraction they are meant to affect.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "platform/testing/faults.h"
#include "samplers/akai/akai_sample.h"
#include "samplers/akai/akai_sample_wav.h"
#include "samplers/akai/akai_sample_write.h"
#include "settings/preferences.h"
#include "wav/wav_file.h"
#include "wav/wav_test_support.h"

namespace qorv::testing {
namespace {

class AkaiWavTest : public WavTest {
protected:
  // Loop slots start out as unused: one frame long and without hold time. A test then fills as
  // many as its loopCount says. The name is padded to 12 characters, which the extracted info
  // trims.
  static AkaiSample SampleOf(std::uint32_t words, std::int32_t rate) {
    AkaiSample s;
    s.status = 1;
    s.name = "LOOPY       ";
    s.length = words;
    s.playEnd = words > 0 ? words - 1 : 0;
    s.rate = rate;
    s.nominalRate = 44100;
    for (AkaiLoop& l : s.loops) l = AkaiLoop{words - 1, 0, 1, 0};
    return s;
  }
  // The sample as a file of image type 14 in the Wav folder.
  LocationRecord PutSample(const std::string& name, const AkaiSample& s) {
    Bytes file(150, 0);
    EXPECT_TRUE(BuildAkaiSampleHeader(ctx, s, file).ok());
    // The values change from word to word, so data copied from a wrong offset does not match. No
    // padding follows the last word.
    for (std::uint32_t i = 0; i < s.length; ++i) AppendLe16(file, (i * 37 + 5) & 0xFFFF);
    Put(name, file);
    return Location(name, kImageTypeAkaiSample);
  }
  LocationRecord Location(const std::string& name, ImageType type) {
    LocationRecord l;
    InitLocation(ctx, &l);
    l.imageType = type;
    l.name = name;
    l.fullPath = Path(name);
    l.status = 1;
    return l;
  }
  std::vector<WavLoop> Forward(const WavFileRecord& w) {
    std::vector<WavLoop> out;
    for (const WavLoop& l : w.loops[kLoopForward])
      if (l.used == 1) out.push_back(l);
    return out;
  }
};

TEST_F(AkaiWavTest, ExtractionCopiesTheWordsBehindAWavHeader) {
  Prefs().ConvertLoopsFrom = 0;
  AkaiSample s = SampleOf(1000, 32000);
  s.loopCount = 1;
  s.loops[0] = AkaiLoop{900, 0, 100, 9999};
  const LocationRecord from = PutSample("A.S", s);
  WavFileRecord wav;
  // 17 and the 5 in flag are marks: the id has to survive the extraction, while the flag has to be
  // set to 0.
  wav.id = 17;
  SampleInfo info;
  std::int32_t flag = 5;
  const ResultRecord r = ExtractAkaiSampleAudio(ctx, 0, Location("A.WAV", kImageTypeWav), from, 0, wav, &info, &flag);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(wav.id, 17);
  const Bytes out = Get("A.WAV");
  ASSERT_EQ(out.size(), wav.dataStart + 2000u);
  const Bytes source = Get("A.S");
  EXPECT_TRUE(std::equal(source.begin() + 150, source.end(), out.begin() + wav.dataStart));
  const WavFileRecord back = Read("A.WAV");
  EXPECT_EQ(back.status, kWavValid);
  EXPECT_EQ(back.channels, 1);
  EXPECT_EQ(back.bitsPerSample, 16);
  EXPECT_EQ(back.sampleRate, 32000);
  EXPECT_EQ(back.loopsInFile, 0);
  EXPECT_EQ(info.status, kItemValid);
  EXPECT_EQ(info.name, "LOOPY");
  EXPECT_EQ(info.length, 1000);
  EXPECT_EQ(info.wavPath, Path("A.WAV"));
}

TEST_F(AkaiWavTest, LoopSlotsBecomeForwardLoops) {
  // A loop's start is its end minus its length, 900 - 100 = 800. Hold time 9999 means endless and
  // gives play count 0. Other hold times are milliseconds: 100 ms at 44100 Hz is 4410 frames, or 4
  // whole passes of 1000 frames. That sum needs a rate, so at rate 0 the timed slot is skipped and
  // the endless one kept. Mode 2 yields no loops.
  struct Case {
    int playMode;
    std::uint32_t words;
    std::int32_t rate;
    std::vector<AkaiLoop> slots;
    std::vector<std::vector<std::uint32_t>> loops; // start, end, play count
  } cases[] = {
      {0, 1000, 32000, {{900, 0, 100, 9999}}, {{800, 900, 0}}},
      {2, 1000, 32000, {{900, 0, 100, 9999}}, {}},
      {0, 1000, 44100, {{1000, 0, 1000, 100}}, {{0, 1000, 4}}},
      // past the end, no hold time, no length, no rate: skipped; later ones still read
      {1, 1000, 44100, {{1001, 0, 10, 9999}, {500, 0, 10, 0}, {600, 7, 0, 9999}, {700, 0, 50, 9999}}, {{650, 700, 0}}},
      {0, 1000, 0, {{500, 0, 10, 100}, {700, 0, 50, 9999}}, {{650, 700, 0}}},
  };
  for (const Case& c : cases) {
    AkaiSample s = SampleOf(c.words, c.rate);
    s.playMode = c.playMode;
    s.loopCount = static_cast<std::int32_t>(c.slots.size());
    for (std::size_t k = 0; k < c.slots.size(); ++k) s.loops[k] = c.slots[k];
    WavFileRecord w;
    ASSERT_TRUE(FillWavRecordFromAkaiSample(ctx, s, 1, &w).ok());
    const std::vector<WavLoop> got = Forward(w);
    ASSERT_EQ(got.size(), c.loops.size()) << c.slots.size();
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].start, c.loops[k][0]);
      EXPECT_EQ(got[k].end, c.loops[k][1]);
      EXPECT_EQ(got[k].playCount, c.loops[k][2]);
      EXPECT_EQ(got[k].kindCount, static_cast<std::int32_t>(got.size()));
    }
    EXPECT_EQ(w.loopsInFile, static_cast<std::int32_t>(got.size()));
    EXPECT_EQ(w.fileSize, w.dataEnd + 1);
    // dataEnd is the last byte of the data, not the one behind it: 1000 words run from dataStart
    // to dataStart + 1999.
    EXPECT_EQ(w.dataEnd, w.dataStart + 2 * c.words - 1);
  }
  AkaiSample fine = SampleOf(1000, 44100);
  fine.playMode = 0;
  fine.loopCount = 1;
  // 0x4000 is a quarter of 65536, so the loop is 100.25 frames long and begins at 900 - 100.25 =
  // 799.75. The 0.75 is stored in parts of 2^32: 49152 * 65536 = 3221225472.
  fine.loops[0] = AkaiLoop{900, 0x4000, 100, 9999};
  WavFileRecord w;
  ASSERT_TRUE(FillWavRecordFromAkaiSample(ctx, fine, 1, &w).ok());
  EXPECT_EQ(w.loops[kLoopForward][0].fraction, (65536u - 0x4000u) * 65536u);
}

TEST_F(AkaiWavTest, ExtractedLoopsReadBackAsWritten) {
  AkaiSample s = SampleOf(1000, 44100);
  s.playMode = 0;
  s.loopCount = 1;
  s.loops[0] = AkaiLoop{900, 0, 100, 9999};
  WavFileRecord wav;
  // This goes through a file, unlike the record test above, so it also covers how loops are
  // written and read. Info and flag are optional and passed as null.
  ASSERT_TRUE(
      ExtractAkaiSampleAudio(ctx, 0, Location("L.WAV", kImageTypeWav), PutSample("L.S", s), 1, wav, nullptr, nullptr)
          .ok());
  const WavFileRecord back = Read("L.WAV", 1);
  const std::vector<WavLoop> loops = Forward(back);
  ASSERT_EQ(loops.size(), 1u);
  EXPECT_EQ(loops[0].start, 800u);
  EXPECT_EQ(loops[0].end, 900u);
}

TEST_F(AkaiWavTest, EmptyAndInvalidSamplesWriteNothing) {
  const LocationRecord empty = PutSample("E.S", SampleOf(0, 44100));
  WavFileRecord wav;
  ResultRecord r = ExtractAkaiSampleAudio(ctx, 0, Location("E.WAV", kImageTypeWav), empty, 0, wav, nullptr, nullptr);
  EXPECT_EQ(r.code, 1731);
  EXPECT_NE(r.text.find("is empty"), std::string::npos);
  // The second argument decides the code for the same empty sample: 1731 with 0, 1935 with 1.
  r = ExtractAkaiSampleAudio(ctx, 1, Location("E.WAV", kImageTypeWav), empty, 0, wav, nullptr, nullptr);
  EXPECT_EQ(r.code, 1935);
  AkaiSample bad = SampleOf(100, 44100);
  bad.loopCount = 9;
  r = ExtractAkaiSampleAudio(ctx, 0, Location("E.WAV", kImageTypeWav), PutSample("B.S", bad), 0, wav, nullptr, nullptr);
  EXPECT_EQ(r.code, 1731);
  EXPECT_NE(r.text.find("Reasoncode is 2"), std::string::npos);
  EXPECT_TRUE(Get("E.WAV").empty());

  SampleInfo info;
  // Status 2 alone makes the info empty with length -1, though the record still says 100 words.
  bad.status = 2;
  ASSERT_TRUE(MakeSampleInfoFromAkaiSample(ctx, bad, 4, "X", &info).ok());
  EXPECT_EQ(info.status, kItemEmpty);
  EXPECT_EQ(info.number, 4);
  EXPECT_EQ(info.length, -1);
}

// A later model's (S3000) sample file, its header 42 bytes longer than the
// S1000's: by its size or by its .A3S name it is refused naming the file, and
// no WAV file is written from points read 21 words late. A file of that size
// that fills whole blocks (as a file copied off a volume does) and a file of
// the S1000's own size are S1000 samples.
TEST_F(AkaiWavTest, LaterModelSampleFilesAreRefusedNamingTheFile) {
  struct Case {
    std::string name;
    std::uint32_t words;
    std::size_t extra; // bytes behind the S1000 header
    bool later;
  } cases[] = {
      {"LATER.S", 1000, 42, true},   // 192 + 2000 bytes
      {"NAMED.A3S", 1000, 0, true},  // the S1000's size, the later model's name
      {"named.a3s", 1000, 42, true},
      {"BLOCK.S", 416, 42, false},   // 192 + 832 = 1024 bytes: one whole block
      {"PLAIN.S", 1000, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AkaiSample s = SampleOf(c.words, 32000);
    Bytes file(150, 0);
    ASSERT_TRUE(BuildAkaiSampleHeader(ctx, s, file).ok());
    file.insert(file.end(), c.extra, 0);
    for (std::uint32_t i = 0; i < c.words; ++i) AppendLe16(file, (i * 37 + 5) & 0xFFFF);
    Put(c.name, file);
    const LocationRecord from = Location(c.name, kImageTypeAkaiSample);

    AkaiSample read;
    int usable = -1;
    // Reading the details of a later model's file succeeds and reports the model through status
    // and usable; the extraction below is what turns it into an error.
    ASSERT_TRUE(GetAkaiSampleDetails(ctx, 0, from, 0, &read, &usable).ok());
    EXPECT_EQ(read.status, c.later ? kAkaiSampleLaterModel : 1);
    EXPECT_EQ(usable, c.later ? 0 : 1);

    WavFileRecord wav;
    const std::string target = c.name + ".WAV";
    const ResultRecord r = ExtractAkaiSampleAudio(ctx, 0, Location(target, kImageTypeWav), from, 0, wav, nullptr, nullptr);
    if (c.later) {
      EXPECT_EQ(r.code, 5141);
      EXPECT_EQ(r.severity, 'E');
      EXPECT_EQ(r.text, "File " + c.name + " is an AKAI S3000 sample file. QORV reads only AKAI S1000 files.");
      EXPECT_TRUE(Get(target).empty());
    } else {
      // An S1000 sample's points follow its 150 bytes of header.
      ASSERT_TRUE(r.ok()) << r.text;
      const Bytes out = Get(target);
      ASSERT_EQ(out.size(), wav.dataStart + 2 * c.words);
      // For BLOCK.S this range begins with the 42 zero bytes, because the points are taken from
      // straight behind 150 bytes of header. The file's last 42 bytes then lie past the 416 words
      // and are not copied.
      EXPECT_TRUE(std::equal(file.begin() + 150, file.begin() + 150 + 2 * c.words, out.begin() + wav.dataStart));
    }
  }
}

// A failure in any write leaves an existing WAV file as it was and no new one.
TEST_F(AkaiWavTest, FailedWritesLeaveTargetsAlone) {
  // 600000 bytes of words are enough for a second and a third WriteFile, which the loop needs to
  // be able to fail.
  const LocationRecord from = PutSample("F.S", SampleOf(300000, 44100));
  const Bytes old(4000, 0x77);
  for (int nth : {1, 2, 3}) {
    Put("OLD.WAV", old);
    plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, "P:", nth, 112);
    WavFileRecord wav;
    const ResultRecord r =
        ExtractAkaiSampleAudio(ctx, 0, Location("OLD.WAV", kImageTypeWav), from, 0, wav, nullptr, nullptr);
    // The first write has a code of its own, 446; the later ones give 449.
    EXPECT_EQ(r.code, nth == 1 ? 446 : 449) << nth;
    EXPECT_EQ(Get("OLD.WAV"), old) << nth;
    // The first fault is used up, so another is armed for a target that does not exist yet.
    plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, "P:", nth, 112);
    EXPECT_FALSE(
        ExtractAkaiSampleAudio(ctx, 0, Location("NEW.WAV", kImageTypeWav), from, 0, wav, nullptr, nullptr).ok());
    EXPECT_TRUE(Get("NEW.WAV").empty()) << nth;
  }
}

} // namespace
} // namespace qorv::testing
