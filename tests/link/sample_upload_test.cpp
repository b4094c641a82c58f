/*
 * Tests sending samples to a key of the simulated sampler and unloading them into WAV files,
 * together with the checks and messages around both. Most tests first call ReadPreset, which fills
 * keys_ and status_ with what the program knows of the sampler. They then change the simulator or
 * a record, run one operation and look at its code and at the messages logged in sim_. The order
 * matters: a change made before ReadPreset is known to the program, while one made after it counts
 * as a changed sampler. RoundTrip joins both directions over MIDI and RS422.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "app/program_wiring.h"
#include "catalogue/sampler_types.h"
#include "link/key_unload.h"
#include "link/preset_exchange.h"
#include "link/sample_sending.h"
#include "link/sample_upload_messages.h"
#include "link/sampler_check.h"
#include "link_fixture.h"
#include "platform/files.h"
#include "platform/testing/temp_drive.h"
#include "records/location.h"
#include "wav/wav_file.h"

namespace qorv {
namespace {

class SampleUploadTest : public testing::SimLinkTest {
protected:
  // The status and key 40 as the preset dialogue reads them.
  void ReadPreset() {
    PresetExchangeLink link;
    link.linkFamily = kLinkFamilyEmax;
    link.medium = settings_.portNumber == 3 && com_ ? kPortMediumRs422 : kPortMediumMidi;
    PortRecord record;
    ASSERT_EQ(ExchangePresetData(ctx_, link, settings_, keys_, status_, 1, record).code, 0);
    // The messages of the preset read are dropped, so that a test counts only those of the
    // operation it checks.
    sim_->requests.clear();
  }
  int Medium() const { return com_ ? kPortMediumRs422 : kPortMediumMidi; }
  std::vector<SamplerKeyRecord> keys_;
  SamplerStatus status_;
};

TEST_F(SampleUploadTest, TheCheckSeesWhatChangedForTheLayersAsked) {
  ReadPreset();
  PortRecord record;
  SamplerCheck check;
  check.medium = Medium();
  int change = -1;
  // The result code only tells whether the check could run. What it found comes back in change: 0
  // for nothing, 1 for the status, 2 for the key.
  ASSERT_EQ(CheckSamplerUnchanged(ctx_, settings_, record, check, status_, keys_[40], &change).code, 0);
  EXPECT_EQ(change, 0);
  sim_->voices[2].name = "OTHERS"; // the secondary voice
  ASSERT_EQ(CheckSamplerUnchanged(ctx_, settings_, record, check, status_, keys_[40], &change).code, 0);
  EXPECT_EQ(change, 0);
  // With selection 2 both layers are compared, so the renamed secondary voice that the first layer
  // selection passed over now counts.
  check.layerSelection = 2;
  ASSERT_EQ(CheckSamplerUnchanged(ctx_, settings_, record, check, status_, keys_[40], &change).code, 0);
  EXPECT_EQ(change, 2);
  // One point of free memory is enough to make the status differ. The status is compared first, so
  // the answer is 1 although the key still differs too.
  sim_->freeSample += 1;
  sim_->requests.clear();
  ASSERT_EQ(CheckSamplerUnchanged(ctx_, settings_, record, check, status_, keys_[40], &change).code, 0);
  EXPECT_EQ(change, 1);
  EXPECT_EQ(Requests(0x18, 0x04), 0); // no key read after a status change
}

TEST_F(SampleUploadTest, KeyRecordsCompareByTheirSelectedLayers) {
  SamplerKeyRecord a, b;
  int equal = -1;
  // The stereo truncation takes no part in the comparison, even with both layers selected.
  b.stereoTruncation = 1;
  CompareKeyRecords(ctx_, a, b, 2, &equal);
  EXPECT_EQ(equal, 1);
  // The crossfade mode belongs to the key and not to a layer, so it counts even when only the
  // primary layer is selected.
  b.crossfadeMode = 3;
  CompareKeyRecords(ctx_, a, b, 0, &equal);
  EXPECT_EQ(equal, 0);
  b = a;
  // A difference in the secondary sample is invisible to selection 0 and seen by selection 1.
  b.samples[1].releaseLoop[1] = 77;
  CompareKeyRecords(ctx_, a, b, 0, &equal);
  EXPECT_EQ(equal, 1);
  CompareKeyRecords(ctx_, a, b, 1, &equal);
  EXPECT_EQ(equal, 0);
}

TEST_F(SampleUploadTest, MemoryChangesAndParametersGoAsTheirMessages) {
  UploadMessageLink link{kSamplerEmaxII, kPortMediumMidi, 0};
  PortRecord record;
  // A change of zero points succeeds without a message.
  ASSERT_EQ(ChangeSampleMemory(ctx_, link, settings_, record, {40, 0, 0}).code, 0);
  EXPECT_TRUE(sim_->requests.empty());
  ASSERT_EQ(ChangeSampleMemory(ctx_, link, settings_, record, {40, 1, -1000}).code, 0);
  ASSERT_EQ(Sent(0x18, 0x1F).size(), 1u);
  // The count goes out in bytes and without its sign: 1000 points are 2000 bytes on an Emax II,
  // sent as 0x50 + 0x0F * 128. The direction lies in the command, 0x1F taking memory away.
  EXPECT_EQ(Sent(0x18, 0x1F)[0], (std::vector<std::uint8_t>{0xF0, 0x18, 0x02, 0x1F, 40, 1, 0x50, 0x0F, 0x00, 0xF7}));
  SamplerKeyRecord key;
  key.keyNumber = 40;
  key.samples[0].sampleRate = 44100;
  key.samples[0].sustainLoopOn = key.samples[0].releaseLoopOn = 1;
  key.samples[0].backwardPlay = 0;
  key.samples[0].sustainLoop = {10, 200};
  key.samples[0].releaseLoop = {20, 300};
  ASSERT_EQ(SendSampleParameters(ctx_, link, settings_, record, 0, key).code, 0);
  ASSERT_EQ(Sent(0x18, 0x1C).size(), 1u);
  EXPECT_EQ(Sent(0x18, 0x1C)[0][6], 7);
  // The sustain loop sets bit 0 and the release loop bit 1, which gives 3. Backward play is off
  // and adds nothing.
  EXPECT_EQ(Sent(0x18, 0x1C)[0][19], 0x03);
  EXPECT_EQ(GetLinkPortState(ctx_, kPortMediumMidi, record), 0);
}

TEST_F(SampleUploadTest, AStereoKeyOfTwoNewLayersIsPlacedOnItself) {
  ReadPreset();
  UploadMessageLink link{status_.samplerType, kPortMediumMidi, 0};
  PortRecord record;
  // The last two arguments mark the primary and the secondary layer as new. With both set there is
  // one placement message for either layer, with key 40 in all three of its key bytes.
  ASSERT_EQ(CompleteStereoKeyUpload(ctx_, link, settings_, record, status_, keys_, keys_[40], 1, 1).code, 0);
  const auto placements = Sent(0x18, 0x12);
  ASSERT_EQ(placements.size(), 2u);
  for (const auto& m : placements) {
    EXPECT_EQ(m[6], 40);
    EXPECT_EQ(m[7], 40);
    EXPECT_EQ(m[8], 40);
    EXPECT_EQ(m[9], 0);
    EXPECT_EQ(m[10], 7);
  }
  EXPECT_EQ(Requests(0x18, 0x04), 1);
  EXPECT_EQ(Requests(0x18, 0x1A), 2);
  // An Emax II key that is stereo already gets no pan writes.
  sim_->requests.clear();
  // The simulator returns this byte in its key area answer, where 0x10 marks the key as stereo.
  // Before, it was 0 and two pan writes followed.
  sim_->keyAreaByte[40] = 0x10;
  ASSERT_EQ(CompleteStereoKeyUpload(ctx_, link, settings_, record, status_, keys_, keys_[40], 1, 1).code, 0);
  EXPECT_EQ(Requests(0x18, 0x1A), 0);
}

// A replaced layer is read with its key area, voice and sample before its
// parameters go to the other layer.
TEST_F(SampleUploadTest, TheSourceLayerIsReadWithItsKeyArea) {
  ReadPreset();
  UploadMessageLink link{status_.samplerType, kPortMediumMidi, 0};
  PortRecord record;
  ASSERT_EQ(CompleteStereoKeyUpload(ctx_, link, settings_, record, status_, keys_, keys_[40], 0, 1).code, 0);
  // The read's key area request, then the stereo check of the Emax II.
  EXPECT_EQ(Requests(0x18, 0x04), status_.samplerType == kSamplerEmaxII ? 2 : 1);
  // Only one layer is new here, so one parameter message goes out.
  EXPECT_EQ(Requests(0x18, 0x1C), 1);
}

TEST_F(SampleUploadTest, AValueOutsideItsFieldIsRefusedBeforeAnythingIsSent) {
  ReadPreset();
  // The change is made in a copy, so keys_ still describes the sampler as it was read.
  SamplerKeyRecord key = keys_[40];
  key.voices[0].originalKey = -1;
  UploadMessageLink link{status_.samplerType, kPortMediumMidi, 0};
  PortRecord record;
  const ResultRecord r = CompleteStereoKeyUpload(ctx_, link, settings_, record, status_, keys_, key, 0, 1);
  EXPECT_EQ(r.code, 1105);
  EXPECT_EQ(r.severity, 'E');
  EXPECT_NE(r.text.find("original key"), std::string::npos);
  // Not even a read request may go out, so the range check has to come before the source layer is
  // fetched.
  EXPECT_TRUE(sim_->requests.empty());
}

TEST_F(SampleUploadTest, MemoryChangeSharesFallWithTheSample) {
  struct Case {
    SamplerType type;
    int medium, length, share;
  };
  // The share starts at 1000 for an empty sample and has halved at a length of 80 * 131 * 10 =
  // 104800. The function returns the share as well as storing it, and both must agree.
  for (const Case c : {Case{kSamplerEmaxI, 0, 0, 1000}, Case{kSamplerEmaxI, 0, 80 * 131 * 10, 500},
                       Case{kSamplerEmaxII, 1, 100000, 49}}) {
    int out = 0;
    EXPECT_EQ(GetMemoryChangeShare(ctx_, c.type, c.medium, c.length, &out), c.share);
    EXPECT_EQ(out, c.share);
  }
}

TEST_F(SampleUploadTest, SendingRefusesWhatCanNotBeSent) {
  ReadPreset();
  // This record is never filled in, so the three refusals below have to come before the file's
  // contents are needed.
  WavFileRecord wav;
  SampleSend q;
  q.medium = kPortMediumMidi;
  ResultRecord r = SendSamplesToSampler(ctx_, settings_, status_, keys_, keys_[40], wav, q);
  EXPECT_EQ(r.code, 1057);
  q.samplerType = kSamplerEmulatorII;
  q.primaryMode = 0;
  r = SendSamplesToSampler(ctx_, settings_, status_, keys_, keys_[40], wav, q);
  EXPECT_EQ(r.code, 1106);
  EXPECT_EQ(r.severity, 'E');
  EXPECT_TRUE(sim_->requests.empty());
  // A changed sampler: nothing is sent.
  q.samplerType = kSamplerEmaxII;
  // ReadPreset saw preset 7, so the comparison before sending fails. Status requests do go out for
  // it, which is why only dump headers and parameter messages are counted below.
  sim_->currentPreset = 9;
  r = SendSamplesToSampler(ctx_, settings_, status_, keys_, keys_[40], wav, q);
  EXPECT_EQ(r.code, 1066);
  EXPECT_EQ(Requests(0x7E, 0x01), 0);
  EXPECT_EQ(Requests(0x18, 0x1C), 0);
}

// A WAV file sent to a key of the simulated Emax II and unloaded again
// gives back its samples.
void RoundTrip(SampleUploadTest& t, CallContext& ctx, const PortSettings& settings, std::vector<SamplerKeyRecord>& keys,
               SamplerStatus& status, testing::SamplerSim& sim, int medium) {
  plat::testing::TempDrive drive;
  std::vector<std::int16_t> frames(500);
  // A ramp from -10000 in steps of 97 that wraps below 10000: frame 206 is 9982 and frame 207 is
  // -9921. It covers both signs and shows a lost or shifted frame.
  for (std::size_t i = 0; i < frames.size(); ++i) frames[i] = static_cast<std::int16_t>((static_cast<int>(i) * 97) % 20000 - 10000);
  std::vector<std::uint8_t> bytes(frames.size() * 2);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    // WAV data holds the low byte of a 16-bit sample first.
    bytes[2 * i] = static_cast<std::uint8_t>(frames[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<std::uint8_t>((frames[i] >> 8) & 0xFF);
  }
  WavFileRecord wav;
  wav.name = "IN.WAV";
  wav.path = drive.Win("IN.WAV");
  wav.channels = 1;
  wav.bitsPerSample = 16;
  wav.sampleRate = 44100;
  ASSERT_EQ(WriteWavFile(ctx, wav, bytes, {}, static_cast<std::uint32_t>(frames.size())).code, 0);
  SampleSend q;
  q.samplerType = kSamplerEmaxII;
  q.medium = medium;
  q.primaryMode = 0;
  q.leadingSilence = 2;
  q.trailingSilence = 40;
  // The sampler has to hold 2 + 500 + 40 = 542 points, and the change is the difference to what
  // the key has now. A key of 1000 points gives -458, so memory is released.
  q.primaryChange = 542 - keys[40].samples[0].sampleLength;
  ResultRecord r = SendSamplesToSampler(ctx, settings, status, keys, keys[40], wav, q);
  ASSERT_EQ(r.code, 0) << r.text;
  ASSERT_EQ(sim.samples[40][0].size(), 542u);
  PresetExchangeLink link;
  link.medium = medium;
  PortRecord record;
  // The upload changed the key's length on the sampler. Without reading the preset again, the
  // unload would compare against the old record and refuse the sampler as changed.
  ASSERT_EQ(ExchangePresetData(ctx, link, settings, keys, status, 1, record).code, 0);
  KeySampleUnload u;
  u.linkSamplerType = kSamplerEmaxII;
  u.medium = medium;
  LocationRecord out;
  out.name = "OUT.WAV";
  out.fullPath = drive.Win("OUT.WAV");
  BuildFileNameRecord(ctx, out, &u.file);
  r = DownloadKeySampleToWav(ctx, settings, status, keys[40], u);
  ASSERT_EQ(r.code, 0) << r.text;
  WavFileRecord back;
  back.path = out.fullPath;
  ASSERT_EQ(ReadWavFile(ctx, 1, back).code, 0);
  EXPECT_EQ(back.sampleRate, 44100);
  // dataEnd is the offset of the last data byte, not the one after it, hence the + 1.
  const std::string data = drive.ReadHostFile("OUT.WAV").substr(back.dataStart, back.dataEnd - back.dataStart + 1);
  std::vector<std::int16_t> got(data.size() / 2);
  for (std::size_t i = 0; i < got.size(); ++i)
    got[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(data[2 * i]) | static_cast<std::uint8_t>(data[2 * i + 1]) << 8);
  // The 42 silent points added for the sampler must be gone again, leaving the 500 frames that
  // were sent.
  EXPECT_EQ(got, frames);
  (void)t;
}

TEST_F(SampleUploadTest, AWavSentOverMidiComesBack) {
  ReadPreset();
  RoundTrip(*this, ctx_, settings_, keys_, status_, *sim_, kPortMediumMidi);
}

TEST_F(SampleUploadTest, AWavSentOverRs422ComesBack) {
  UsePort(3);
  ReadPreset();
  RoundTrip(*this, ctx_, settings_, keys_, status_, *sim_, kPortMediumRs422);
}

class KeyUnloadTest : public SampleUploadTest {
protected:
  // Key 40 plays voice 1 and voice 2 of 542 points each, two different patterns
  // between the silent guard words the sampler keeps.
  void SetUp() override {
    // The base class has to run first, because the loop below already writes into sim_.
    SampleUploadTest::SetUp();
    for (int layer = 0; layer < 2; ++layer) {
      auto& points = sim_->samples[40][static_cast<std::size_t>(layer)];
      points.resize(542);
      // The first two and the last forty points are zero, which leaves 500 that sound. They rise
      // by 97 on the primary layer and fall by 53 on the secondary, so mixed-up layers are
      // noticed.
      for (std::size_t i = 0; i < points.size(); ++i)
        points[i] = i < 2 || i >= points.size() - 40 ? 0 : static_cast<std::int16_t>((static_cast<int>(i) * (layer == 0 ? 97 : -53)) % 20000);
      // The voice must report as many points as the dump delivers, since the length the program
      // reads comes from here.
      sim_->voices[static_cast<std::size_t>(layer + 1)].length = 542;
    }
  }
  ResultRecord Unload(int layerSelection, int writeLoops = 0, int* loops = nullptr) {
    KeySampleUnload u;
    u.layerSelection = layerSelection;
    u.linkSamplerType = kSamplerEmaxII;
    u.medium = Medium();
    u.writeLoops = writeLoops;
    u.loopsWritten = loops;
    LocationRecord out;
    out.name = "OUT.WAV";
    out.fullPath = drive_.Win("OUT.WAV");
    BuildFileNameRecord(ctx_, out, &u.file);
    return DownloadKeySampleToWav(ctx_, settings_, status_, keys_[40], u);
  }
  // The frames of the file, channel by channel.
  std::vector<std::vector<std::int16_t>> Written(WavFileRecord* record = nullptr) {
    WavFileRecord back;
    back.path = drive_.Win("OUT.WAV");
    EXPECT_EQ(ReadWavFile(ctx_, 1, back).code, 0);
    const std::string data = drive_.ReadHostFile("OUT.WAV").substr(back.dataStart, back.dataEnd - back.dataStart + 1);
    // At least one channel is assumed, so that a header that could not be read does not lead to a
    // modulo by zero below.
    std::vector<std::vector<std::int16_t>> channels(static_cast<std::size_t>(std::max(back.channels, 1)));
    for (std::size_t i = 0; 2 * i + 1 < data.size(); ++i)
      channels[i % channels.size()].push_back(static_cast<std::int16_t>(static_cast<std::uint8_t>(data[2 * i]) |
                                                                        static_cast<std::uint8_t>(data[2 * i + 1]) << 8));
    if (record != nullptr) *record = back;
    return channels;
  }
  // The points of a layer without its guard words, two before and forty after.
  std::vector<std::int16_t> Played(int layer) const {
    const auto& points = sim_->samples[40][static_cast<std::size_t>(layer)];
    return std::vector<std::int16_t>(points.begin() + 2, points.end() - 40);
  }
  plat::testing::TempDrive drive_;
};

TEST_F(KeyUnloadTest, EachLayerAloneOrBothAsLeftAndRight) {
  ReadPreset();
  ASSERT_EQ(Unload(1).code, 0);
  auto channels = Written();
  ASSERT_EQ(channels.size(), 1u);
  EXPECT_EQ(channels[0], Played(1));
  ASSERT_EQ(Unload(2).code, 0);
  channels = Written();
  ASSERT_EQ(channels.size(), 2u);
  // Samples alternate between the channels in the file, so channel 0 is the primary layer on the
  // left and channel 1 the secondary on the right.
  EXPECT_EQ(channels[0], Played(0));
  EXPECT_EQ(channels[1], Played(1));
}

TEST_F(KeyUnloadTest, AChangedSamplerEndsTheUnloadBeforeAnySampleIsAsked) {
  ReadPreset();
  sim_->currentPreset = 9;
  const ResultRecord r = Unload(0);
  EXPECT_EQ(r.code, 1056);
  EXPECT_EQ(r.text, "Some changes have been applied on the EMAX. The bank information known by QORV does not correspond to the "
                    "actual bank on the EMAX anymore.");
  // The dump request is counted apart from the others, since the comparison itself needs requests
  // to the sampler.
  EXPECT_EQ(Requests(0x7E, 0x03), 0);
  EXPECT_TRUE(drive_.ReadHostFile("OUT.WAV").empty());
}

TEST_F(KeyUnloadTest, AFailedDumpWritesNoFileAndReportsNoLoops) {
  // The loop is set before the preset is read, so it is part of the known key and the comparison
  // with the sampler still passes.
  sim_->voices[1].flags = 1; // sustain loop on
  sim_->voices[1].loops = {100, 400, 0, 0};
  ReadPreset();
  sim_->badChecksumPacket = 1;
  int loops = -1;
  EXPECT_EQ(Unload(0, 1, &loops).code, 1083);
  // The flag starts at -1, so the 0 proves that it is written even when the dump fails.
  EXPECT_EQ(loops, 0);
  EXPECT_TRUE(drive_.ReadHostFile("OUT.WAV").empty());
}

TEST_F(KeyUnloadTest, TheLoopsFlagTellsWhetherTheFileGotTheSustainLoop) {
  sim_->voices[1].flags = 1;
  sim_->voices[1].loops = {100, 400, 0, 0};
  ReadPreset();
  int loops = -1;
  ASSERT_EQ(Unload(0, 0, &loops).code, 0);
  EXPECT_EQ(loops, 0);
  ASSERT_EQ(Unload(0, 1, &loops).code, 0);
  EXPECT_EQ(loops, 1);
  WavFileRecord back;
  // Writing the loop must leave the sample data itself unchanged.
  EXPECT_EQ(Written(&back)[0], Played(0));
  EXPECT_EQ(back.loopsInFile, 1);
}

TEST_F(KeyUnloadTest, WithLongSampleSupportASamplerThatStopsAtTheLengthGivesThatLength) {
  // With this setting the program also asks for points beyond the reported length. The simulator
  // has none, and that must count as the end of the sample, not as an error.
  SetPortSetting(settings_, 20, 1);
  ReadPreset();
  ASSERT_EQ(Unload(0).code, 0);
  EXPECT_EQ(Written()[0], Played(0));
}

// A last group of two bytes holds one sample: the low eight bits and four
// more, shifted to the top of the word.
TEST(EmaxPacked12, TheLastGroupOfTwoBytesIsOneSample) {
  CallContext ctx{.services = &ProgramServices()};
  const std::vector<std::uint8_t> packed = {0x12, 0x34, 0x56, 0xAB, 0xFD};
  std::vector<std::uint8_t> out(6, 0xEE);
  ASSERT_TRUE(UnpackEmaxPacked12(ctx, packed, out).ok());
  // The first three bytes give 0x412 and 0x563, the last two 0xDAB, where the upper half of 0xFD
  // is ignored. Shifted left by four and stored low byte first they become 20 41, 30 56 and B0 DA.
  EXPECT_EQ(out, (std::vector<std::uint8_t>{0x20, 0x41, 0x30, 0x56, 0xB0, 0xDA}));
  std::vector<std::uint8_t> tooShort(5, 0xEE);
  ASSERT_TRUE(UnpackEmaxPacked12(ctx, packed, tooShort).ok());
  // Five bytes have room for two whole samples only, so the third is left out and the fill byte
  // stays. The call still succeeds.
  EXPECT_EQ(tooShort[4], 0xEE);
}

} // namespace
} // namespace qorv
