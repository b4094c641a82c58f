/*
 * Exercises the passes that rewrite a bank's samples as split, mono or working samples backed by
 * WAV files in Temp. A test writes source files, describes them with a BankBuilder and a list of
 * WAV records, runs a pass and then compares three things that have to agree: the bank's samples
 * and voices, the record list and the files on the test drive. Naming the split samples and
 * writing their files are separate steps, in that order. New records go after the source's, so
 * list[0] stays the source until a test erases it.
 */
#include "internal/stereo_passes.h"

#include <gtest/gtest.h>

#include "base/format.h"
#include "catalogue/sampler_type_names.h"
#include "internal/bank_builder.h"
#include "internal/item_lookup.h"
#include "platform/testing/faults.h"
#include "wav/wav_temporary_files.h"
#include "wav/wav_test_support.h"

namespace qorv {
namespace {

using namespace testing;

class StereoPassesTest : public WavTest {
protected:
  // Numbers the interleaved values from 0, so in a mono file of up to 3000 frames a value is its
  // own frame index: frame 1000 holds 1000. That lets a test tell which part of a source a copy
  // holds. In stereo, frame 10 holds 20 and 21.
  std::vector<std::int16_t> Ramp(std::size_t frames, int channels) {
    std::vector<std::int16_t> v(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<std::int16_t>(i % 3000);
    return v;
  }
  // The id is set by hand because new records are numbered on from it: with 4 listed, the mono
  // file of a split gets 5 and the left one 6.
  WavFileRecord Listed(const std::string& name, std::int32_t id) {
    WavFileRecord r = Read(name);
    r.id = id;
    return r;
  }
};

TEST_F(StereoPassesTest, AStereoSampleOfTwoVoicesSplitsIntoThreeSamplesAndSixVoices) {
  PutPcm("PAD.WAV", 2, 44100, Ramp(100, 2));
  BankBuilder b(ctx);
  InternalSample& s = b.Sample(0, 2, 100, 44100, Path("PAD.WAV"));
  // With the prefix "M-" these 29 characters would make 31; the name is cut to 30, so 28 of them
  // remain.
  s.name = std::string(29, 'S');
  b.Voice(0, 0).name = "WIDE";
  InternalVoice& own = b.Voice(1, 0);
  own.ownSample = s;
  own.ownSample.name = "OWN";
  // Voice 1 carries its own copy of the sample settings, so the pass has to redirect that copy as
  // well as the voice's sample number.
  own.parameters[kVoiceOwnSampleUsed] = 1;
  b.Preset(0, {{0, -1}, {1, -1}});
  WavRecordList list{Listed("PAD.WAV", 4)};
  StereoSplitList splits;
  VoiceSplitList voiceSplits;
  std::int32_t uses = 0, stereo = 0;
  ASSERT_TRUE(NameSplitStereoSamples(ctx, b.bank, &splits, &voiceSplits, list, &uses, &stereo, {}).ok());
  EXPECT_EQ(stereo, 1);
  EXPECT_EQ(uses, 2);
  ASSERT_EQ(splits.size(), 1u);
  ASSERT_EQ(voiceSplits.size(), 2u);
  // Stereo sample 0 stays, and its mono, left and right versions follow as 1, 2 and 3. Voice 0
  // yields voices 2 to 4 and voice 1 yields 5 to 7, in the same order of mono, left, right.
  EXPECT_EQ(b.SampleNumbers(), (std::vector<std::int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(b.VoiceNumbers(), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[1].name, "MPAD.WAV");
  EXPECT_EQ(list[2].name, "LPAD.WAV");
  EXPECT_EQ(list[3].name, "RPAD.WAV");
  EXPECT_EQ(list[1].id, 5);
  EXPECT_EQ(splits[0].leftWav, 6);
  EXPECT_EQ(b.bank.samples[1].name, "M-" + std::string(28, 'S'));
  EXPECT_EQ(b.bank.samples[1].name.size(), 30u);
  EXPECT_EQ(b.bank.samples[3].rightInUse, 1);
  EXPECT_EQ(b.bank.samples[3].leftInUse, 0);
  EXPECT_EQ(b.bank.samples[2].status, kItemKept);
  EXPECT_EQ(b.bank.voices[2].name, "M-WIDE");
  // Voice 3 is the left copy and voice 4 the right one, so they get opposite ends of the same
  // parameter.
  EXPECT_EQ(b.bank.voices[3].parameters[28], -100);
  EXPECT_EQ(b.bank.voices[4].parameters[28], 100);
  EXPECT_EQ(VoiceSample(b.bank.voices[4]), 3);
  // The own settings of a voice's split copies name the split sample and its file.
  for (std::size_t kind = 0; kind < 3; ++kind) {
    // kind runs over mono, left and right: voice 5 + kind plays sample 1 + kind, whose file is
    // list[1 + kind]. The right side is in use for kind 2 alone, and secondPath still names the
    // stereo source.
    const InternalVoice& part = b.bank.voices[5 + kind];
    const InternalSample& sample = b.bank.samples[1 + kind];
    EXPECT_EQ(part.ownSample.number, sample.number) << kind;
    EXPECT_EQ(part.ownSample.name, sample.name) << kind;
    EXPECT_EQ(part.ownSample.channels, 1) << kind;
    EXPECT_EQ(part.ownSample.leftInUse, kind == 2 ? 0 : 1) << kind;
    EXPECT_EQ(part.ownSample.rightInUse, kind == 2 ? 1 : 0) << kind;
    EXPECT_EQ(part.ownSample.wavPath, list[1 + kind].path) << kind;
    EXPECT_EQ(part.ownSample.secondPath, Path("PAD.WAV")) << kind;
  }
  EXPECT_TRUE(Names("Temp").empty()) << "naming writes no file";

  // Only the split samples of status 1 get files; mode 1 only the mono mix.
  b.bank.samples[1].status = b.bank.samples[2].status = b.bank.samples[3].status = kItemValid;
  ASSERT_TRUE(WriteStereoSplitWavFiles(ctx, b.bank, splits, list, 1).ok());
  EXPECT_EQ(Names("Temp"), (std::vector<std::string>{"MPAD.WAV"}));
  // MPAD.WAV already exists from the call before, which must not stop this one from writing all
  // three.
  ASSERT_TRUE(WriteStereoSplitWavFiles(ctx, b.bank, splits, list, 0).ok());
  EXPECT_EQ(Names("Temp"), (std::vector<std::string>{"LPAD.WAV", "MPAD.WAV", "RPAD.WAV"}));
}

// Voices 0 and 1 use the sample alike and voice 2 differs in its loop, so three uses need two
// working samples. Sample 0 is left as an empty slot: the vector has three entries while
// sampleCount is 2.
TEST_F(StereoPassesTest, EachDistinctUseGetsAWorkingSampleOfItsFrames) {
  PutPcm("LONG.WAV", 1, 22050, Ramp(2000, 1));
  BankBuilder b(ctx);
  InternalSample& s = b.Sample(0, 1, 500, 22050, Path("LONG.WAV"));
  s.start = 1000;
  b.Voice(0, 0);
  b.Voice(1, 0);
  b.Voice(2, 0).parameters[kVoiceOwnSampleUsed] = 1;
  // s still refers to bank sample 0 here: voices were added since it was taken, but no samples.
  b.bank.voices[2].ownSample = s;
  b.bank.voices[2].ownSample.loopOn = 1; // another setting
  WavRecordList list{Listed("LONG.WAV", 0)};
  ASSERT_TRUE(MaterialiseSamplesAsWav(ctx, b.bank, 0, 0, list).ok());
  ASSERT_EQ(b.bank.samples.size(), 3u);
  EXPECT_EQ(b.bank.samples[0].status, kItemEmpty);
  EXPECT_EQ(b.bank.sampleCount, 2);
  EXPECT_EQ(VoiceSample(b.bank.voices[0]), 1);
  EXPECT_EQ(VoiceSample(b.bank.voices[1]), 1) << "the same settings share one working sample";
  EXPECT_EQ(VoiceSample(b.bank.voices[2]), 2);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1].name, "T1_LONG.WAV");
  EXPECT_EQ(list[2].name, "T2_LONG.WAV");
  const InternalSample& w = b.bank.samples[1];
  EXPECT_EQ(w.start, 0);
  EXPECT_EQ(w.wavPath, list[1].path);
  WavFileRecord t = Record("T1_LONG.WAV");
  t.path = list[1].path;
  ASSERT_TRUE(ReadWavFile(ctx, 0, t).ok());
  EXPECT_EQ(GetWavFrameCount(t), 500u);
  const std::string bytes = drive_->ReadHostFile("QORV/Temp/T1_LONG.WAV");
  const Bytes f(bytes.begin(), bytes.end());
  // Frames 0 to 499 of the copy are frames 1000 to 1499 of the source, which is why the working
  // sample's start has to be 0. Left at 1000, it would point past the end of the new file.
  EXPECT_EQ(SampleAt(Bytes(f.begin() + t.dataStart, f.end()), 0), 1000) << "frames 1000.. of the source";
  EXPECT_EQ(SampleAt(Bytes(f.begin() + t.dataStart, f.end()), 499), 1499);
}

TEST_F(StereoPassesTest, AWorkingSampleOfAWholeFileReadsTheFileItself) {
  PutPcm("PLAIN.WAV", 1, 22050, Ramp(400, 1));
  Put("EXTRA.WAV", RiffWave({Chunk("fmt ", FmtPayload(1, 1, 22050, 16)), Chunk("LIST", Bytes{'I', 'N', 'F', 'O'}),
                             Chunk("data", Samples(Ramp(400, 1)))}));
  struct Case {
    const char* file;
    std::int32_t start;
    std::int32_t length;
    SamplerType target;
    bool copied;
  };
  // A copy is made where it would differ from the file: a part of it, a
  // header the copy would not repeat, or the SP-12's working files.
  const Case cases[] = {{"PLAIN.WAV", 0, 400, kSamplerEmulatorIII, false},
                        {"PLAIN.WAV", 100, 300, kSamplerEmulatorIII, true},
                        {"PLAIN.WAV", 0, 300, kSamplerEmulatorIII, true},
                        {"EXTRA.WAV", 0, 400, kSamplerEmulatorIII, true},
                        {"PLAIN.WAV", 0, 400, kSamplerEmaxI, false},
                        {"PLAIN.WAV", 100, 300, kSamplerEmaxI, true},
                        {"PLAIN.WAV", 0, 400, kSamplerSp12, true}};
  for (const Case& c : cases) {
    const std::string label = Format("%s %d+%d for %d", c.file, c.start, c.length, c.target.value());
    BankBuilder b(ctx);
    InternalSample& s = b.Sample(0, 1, c.length, 22050, Path(c.file));
    s.start = c.start;
    b.Voice(0, 0);
    InternalVoice& own = b.Voice(1, 0);
    own.parameters[kVoiceOwnSampleUsed] = 1;
    own.ownSample = s;
    WavRecordList list{Listed(c.file, 0)};
    ASSERT_TRUE(MaterialiseSamplesAsWav(ctx, b.bank, 0, c.target, list).ok()) << label;
    // The sample is looked up by the number voice 0 holds now, because the pass may have given the
    // voice another sample than the one built above.
    const InternalSample* w = FindSample(ctx, b.bank, VoiceSample(b.bank.voices[0]));
    ASSERT_NE(w, nullptr) << label;
    EXPECT_EQ(w->start, 0) << label;
    EXPECT_EQ(list.size(), c.copied ? 2u : 1u) << label;
    EXPECT_EQ(Names("Temp").size(), c.copied ? 1u : 0u) << label;
    // The last record is the copy where one was made and the source where none was, so one
    // comparison covers both outcomes.
    EXPECT_EQ(w->wavPath, list.back().path) << label;
    if (c.target == kSamplerEmulatorIII) { // the voice keeps its own settings there
      EXPECT_EQ(b.bank.voices[1].ownSample.wavPath, w->wavPath) << label;
      EXPECT_EQ(b.bank.voices[1].ownSample.start, 0) << label;
    }
    if (c.copied) {
      // Copied by value, since the erase below would leave a reference to the last record
      // unusable.
      const WavFileRecord copy = list.back();
      list.erase(list.begin()); // the source stays for the next case
      // Temp has to be empty again before the next case, which counts the files there.
      for (WavFileRecord& t : list) t.id = -1;
      (void)DeleteTemporaryWavFiles(ctx, list);
      EXPECT_EQ(copy.name, Format("T1_%s", c.file)) << label;
    }
  }
  // A file whose header cannot be read for the comparison, or only in part,
  // is copied: the copy reads it again.
  for (const plat::DWORD error : {plat::DWORD{plat::ERROR_GEN_FAILURE}, plat::DWORD{0}}) {
    BankBuilder b(ctx);
    b.Sample(0, 1, 400, 22050, Path("PLAIN.WAV"));
    b.Voice(0, 0);
    WavRecordList list{Listed("PLAIN.WAV", 0)};
    // Armed after Listed has read the file, so that it is the pass that meets the fault. The loop
    // gives one read that fails with an error and one that reports no error but delivers 10 bytes.
    plat::testing::InjectFault({.call = plat::testing::FaultCall::ReadFile, .where = Path("PLAIN.WAV"),
                                .error = error, .transfer = 10});
    const ResultRecord r = MaterialiseSamplesAsWav(ctx, b.bank, 0, kSamplerEmulatorIII, list);
    // Cleared before the assertions, because a failing ASSERT leaves the test at once and would
    // keep the fault armed.
    plat::testing::ResetFaults();
    ASSERT_TRUE(r.ok()) << r.text;
    ASSERT_EQ(list.size(), 2u) << error;
    EXPECT_EQ(Names("Temp"), (std::vector<std::string>{"T1_PLAIN.WAV"})) << error;
    // The sample covers the whole file and the header is the plain one, so the copy must equal the
    // source byte for byte.
    EXPECT_EQ(drive_->ReadHostFile("QORV/Temp/T1_PLAIN.WAV"), drive_->ReadHostFile("QORV/Wav/PLAIN.WAV")) << error;
    list.erase(list.begin());
    for (WavFileRecord& t : list) t.id = -1;
    (void)DeleteTemporaryWavFiles(ctx, list);
  }
}

TEST_F(StereoPassesTest, AVoiceThatLoopsASampleWithoutLoopKeepsItsLoop) {
  // Voice 0 loops the sample by its own settings (as Emulator II voices do),
  // voice 1 plays it as it is.
  PutPcm("RAW.WAV", 1, 27778, Ramp(3000, 1));
  for (const SamplerType target : {kSamplerEmaxI, kSamplerEmulatorIII, kSamplerSp12}) {
    BankBuilder b(ctx);
    b.Sample(0, 1, 3000, 27778, Path("RAW.WAV"));
    InternalVoice& looped = b.Voice(0, 0);
    looped.parameters[kVoiceOwnSampleUsed] = 1;
    looped.ownSample = b.bank.samples[0];
    looped.ownSample.loopOn = 1;
    // Added after the last write through looped, since a new voice could move the existing ones in
    // memory.
    b.Voice(1, 0);
    WavRecordList list{Listed("RAW.WAV", 0)};
    ASSERT_TRUE(MaterialiseSamplesAsWav(ctx, b.bank, 0, target, list).ok()) << target;
    const InternalSample* own = FindSample(ctx, b.bank, VoiceSample(b.bank.voices[0]));
    const InternalSample* plain = FindSample(ctx, b.bank, VoiceSample(b.bank.voices[1]));
    ASSERT_NE(own, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(own->loopOn, 1) << target;
    EXPECT_EQ(b.bank.voices[0].parameters[55], 1) << target;
    // The pointers lead into the bank, so comparing them tells whether both voices share one
    // entry, not whether two entries have equal contents.
    if (target == kSamplerEmulatorIII) {
      // One sample, whose loop the plain voice turns off.
      EXPECT_EQ(own, plain);
      EXPECT_EQ(b.bank.voices[1].parameters[55], 0);
    } else {
      EXPECT_NE(own, plain) << target;
      EXPECT_EQ(plain->loopOn, 0) << target;
      // The parameter can stay on here because the plain voice has a sample of its own, whose
      // loopOn is 0.
      EXPECT_EQ(b.bank.voices[1].parameters[55], 1) << target;
    }
    list.erase(list.begin()); // the source stays for the next target
    for (WavFileRecord& w : list) w.id = -1;
    (void)DeleteTemporaryWavFiles(ctx, list);
  }
}

TEST_F(StereoPassesTest, FailedWritesLeaveNoFileTheListDoesNotName) {
  PutPcm("A.WAV", 1, 22050, Ramp(300, 1));
  PutPcm("ST.WAV", 2, 22050, Ramp(300, 2));
  // With nth 1 the first write to Temp fails. With nth 2 one write has already succeeded, so
  // output that exists has to be removed again and the list has to end up with the source alone.
  for (int nth = 1; nth <= 2; ++nth) {
    BankBuilder b(ctx);
    b.Sample(0, 1, 300, 22050, Path("A.WAV"));
    b.Sample(1, 1, 200, 22050, Path("A.WAV"));
    b.Voice(0, 0);
    b.Voice(1, 1);
    WavRecordList list{Listed("A.WAV", 0)};
    plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, "P:\\QORV\\Temp\\*", nth, 112);
    const ResultRecord r = MaterialiseSamplesAsWav(ctx, b.bank, 0, 0, list);
    plat::testing::ResetFaults();
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(list.size(), 1u);
    EXPECT_TRUE(Names("Temp").empty()) << nth;
  }
  // Mixes made before a failure stay named by the list.
  BankBuilder b(ctx);
  b.Sample(0, 2, 300, 22050, Path("ST.WAV"));
  b.Sample(1, 2, 300, 22050, Path("ST.WAV"));
  WavRecordList list{Listed("ST.WAV", 0)};
  // The fault comes at the second close in Temp, when the first mix is complete. Sample 0 is then
  // mono and keeps its file and record, while sample 1 stays stereo and the file of its failed mix
  // is gone.
  plat::testing::FailNthCall(plat::testing::FaultCall::CloseHandle, "P:\\QORV\\Temp\\*", 2, 112);
  const ResultRecord r = MixStereoSamplesToMono(ctx, b.bank, list);
  plat::testing::ResetFaults();
  EXPECT_FALSE(r.ok());
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(b.bank.samples[0].channels, 1);
  EXPECT_EQ(b.bank.samples[1].channels, 2);
  EXPECT_EQ(Names("Temp"), (std::vector<std::string>{list[1].name}));
}

// Samples 0 to 3 have the lengths 500, 100, 500 and 50, and the splits are given in the order 0,
// 1, 9, 2, 3. Sorted they run 3, 1, then 0 before 2 as they were given, then 9.
TEST_F(StereoPassesTest, SplitsAreOrderedByTheLengthOfTheirStereoSampleShortestFirst) {
  BankBuilder b(ctx);
  b.Sample(0, 2, 500);
  b.Sample(1, 2, 100);
  b.Sample(2, 2, 500);
  b.Sample(3, 2, 50);
  StereoSplitList splits;
  for (const std::int32_t n : {0, 1, 9, 2, 3}) { // 9: a sample the bank lacks
    StereoSplitRecord r;
    r.stereoSample = n;
    // 100 + n marks the record, so its place can be read off after sorting.
    r.monoSample = 100 + n;
    splits.push_back(r);
  }
  StereoSplitList sorted;
  ASSERT_TRUE(SortStereoSplitsBySampleLength(ctx, b.bank, splits, &sorted).ok());
  std::vector<std::int32_t> order;
  for (const StereoSplitRecord& r : sorted) order.push_back(r.monoSample);
  EXPECT_EQ(order, (std::vector<std::int32_t>{103, 101, 100, 102, 109}))
      << "equal lengths keep their order; a split without its sample comes last";
  EXPECT_EQ(splits[0].stereoSample, 0) << "the list given is not changed";
}

} // namespace
} // namespace qorv
