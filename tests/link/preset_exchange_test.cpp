/*
 * Checks the reading of a preset from a simulated Emax over MIDI, from the whole exchange down to
 * the single reads it is made of. A test changes the simulator's fields, calls one function with
 * the fixture's link, port settings and port record, and looks at the filled records, the returned
 * code and, in some cases, the requests the simulator logged. A code of 0 is success. The last two
 * tests need no simulator: one checks a rate function, the other reads from bank data in memory.
 */
#include "catalogue/sampler_types.h"
#include "link/preset_exchange.h"

#include <gtest/gtest.h>

#include "base/progress_sink.h"
#include "link/key_parameters.h"
#include "platform/time.h"
#include "prefs/port_settings.h"
#include "sampler_sim.h"

namespace qorv {
namespace {

// Keeps the share announced for each step, in order, and ignores the advances in between.
class RecordingSink : public ProgressSink {
public:
  void BeginStep(CallContext&, int, int, double, int share) override { shares.push_back(share); }
  void Advance(CallContext&, int, int, int, double) override {}
  int CountCells(CallContext&, int, int, double) override { return 0; }
  std::vector<int> shares;
};

class PresetExchangeTest : public ::testing::Test {
protected:
  void SetUp() override {
    plat::SetClock(&clock_);
    sim_ = std::make_shared<testing::SamplerSim>();
    testing::FillSimplePreset(*sim_);
    plat::testing::SetMidiDevices({{"SIM", std::make_shared<testing::SimMidiPeer>(sim_), -1, -1}});
    ResetPortDefaults(ctx_, 2, settings_);
    link_.linkFamily = kLinkFamilyEmax;
    link_.medium = kPortMediumMidi;
  }
  // The clock is a member of the fixture and the sink a local of one test, so neither pointer may
  // stay registered. Clearing them here also covers a test that a failed ASSERT ended early.
  void TearDown() override {
    plat::SetClock(nullptr);
    SetProcessProgressSink(nullptr);
  }
  // Counts by the command byte at index 3, whoever the manufacturer is; the size check keeps
  // shorter messages from being read past their end.
  int Requests(int command) const {
    int n = 0;
    for (const auto& r : sim_->requests)
      if (r.size() > 3 && r[3] == command) ++n;
    return n;
  }
  CallContext ctx_;
  plat::testing::FakeClock clock_;
  std::shared_ptr<testing::SamplerSim> sim_;
  PortSettings settings_;
  PresetExchangeLink link_;
  PortRecord record_;
};

TEST_F(PresetExchangeTest, AnEmaxIIPresetComesOverMidi) {
  std::vector<SamplerKeyRecord> keys;
  SamplerStatus status;
  ASSERT_EQ(ExchangePresetData(ctx_, link_, settings_, keys, status, 1, record_).code, 0);
  EXPECT_EQ(status.samplerType, kSamplerEmaxII);
  EXPECT_EQ(status.osRevision, 5);
  EXPECT_EQ(status.osName, "EMAX II REV 2.14");
  EXPECT_EQ(status.currentPreset, 7);
  EXPECT_EQ(status.presetName, "GRAND PIANO ");
  EXPECT_EQ(status.midiChannel, 2);
  EXPECT_EQ(status.freeSampleMemory, 123456);
  // 88 keys with two layers would be 176 voice readings if each key were asked for. The counts
  // below show that keys of one area share a reading: two for the layers, one for the area.
  ASSERT_EQ(keys.size(), 88u);
  EXPECT_EQ(keys.front().keyNumber, 0);
  EXPECT_EQ(keys.back().keyNumber, 87);
  EXPECT_EQ(keys.back().keyAreaNumber, 0);
  EXPECT_EQ(keys[40].voices[0].voiceName, "PIANOL");
  EXPECT_EQ(keys[40].voices[1].voiceName, "PIANOR");
  EXPECT_EQ(keys[40].samples[0].sampleLength, 1000);
  EXPECT_EQ(keys[40].samples[0].sampleRate, 44100);
  // One key area, one voice per layer: one reading each.
  EXPECT_EQ(Requests(0x04), 1);
  EXPECT_EQ(Requests(0x03), 2);
  EXPECT_EQ(GetLinkPortState(ctx_, kPortMediumMidi, record_), 0);
}

TEST_F(PresetExchangeTest, AnUnknownSystemIsAnEmaxWith19BitAddresses) {
  sim_->osName = "MYSTERY OS";
  // 2^20 + 5 is 1048581. An address of 19 bits reaches up to 524287, so bit 20 is cut off and 5 is
  // left.
  sim_->freeSample = (1 << 20) + 5;
  SamplerStatus status;
  ASSERT_EQ(ReadSamplerStatus(ctx_, link_, settings_, record_, 1, status).code, 0);
  EXPECT_EQ(status.samplerType, kSamplerEmaxI);
  EXPECT_EQ(status.freeSampleMemory, 5);
}

TEST_F(PresetExchangeTest, KeyAreasFollowTheVoiceMap) {
  sim_->voiceMap[1].fill(0x7F);
  // One differing key makes three areas: keys 0 to 29 are area 0, key 30 is area 1, and the keys
  // from 31 are area 2. The number rises at each change of voice, so key 31 does not return to
  // area 0 although its voice is that of key 29.
  sim_->voiceMap[0][30] = 3;
  std::vector<SamplerKeyRecord> keys;
  // The map has to be read first, because the reading of details works on the key records it
  // filled.
  ASSERT_EQ(ReadPresetKeyMap(ctx_, link_, settings_, record_, 1, keys).code, 0);
  EXPECT_EQ(keys[29].keyAreaNumber, 0);
  EXPECT_EQ(keys[30].keyAreaNumber, 1);
  EXPECT_EQ(keys[31].keyAreaNumber, 2);
  EXPECT_EQ(keys[0].voices[1].voiceNumber, 255);
  // A layer without a voice is never asked for.
  ASSERT_EQ(ReadPresetKeyDetails(ctx_, link_, settings_, record_, 0, kSamplerEmaxII, 5, keys).code, 0);
  // In the requests 0x00 and 0x03 the layer is the byte at index 5, hence the longer size check.
  for (const auto& r : sim_->requests) {
    if (r.size() > 5 && (r[3] == 0x00 || r[3] == 0x03)) {
      EXPECT_EQ(r[5], 0) << "layer 1 asked";
    }
  }
  EXPECT_EQ(keys[31].voices[0].voiceName, "PIANOL"); // another area: read again
  EXPECT_EQ(keys[10].voices[1].voiceName, "(empty)");
}

TEST_F(PresetExchangeTest, PansDecideTheStereoPair) {
  const struct {
    int left, right, expected;
  } cases[] = {{1, 15, 2}, {15, 1, 2}, {1, 14, 3}};
  // Voices 1 and 2 are the two layers of the preset's keys. The pans 1 and 15 give 2 in either
  // order; one step less on one side, 1 and 14, already gives 3. Fresh records in each round keep
  // an earlier result from passing for a new one.
  for (const auto& c : cases) {
    sim_->voices[1].pan = c.left;
    sim_->voices[2].pan = c.right;
    std::vector<SamplerKeyRecord> keys;
    SamplerStatus status;
    ASSERT_EQ(ExchangePresetData(ctx_, link_, settings_, keys, status, 1, record_).code, 0);
    EXPECT_EQ(keys[50].stereoVoice, c.expected) << c.left << "/" << c.right;
  }
}

TEST_F(PresetExchangeTest, TheStatusTakesATenthOfTheProgress) {
  RecordingSink sink;
  SetProcessProgressSink(&sink);
  link_.progressOn = 1;
  // Of 1000, the status step announces 100 and the next step the remaining 900.
  link_.progressShare = 1000;
  std::vector<SamplerKeyRecord> keys;
  SamplerStatus status;
  ASSERT_EQ(ExchangePresetData(ctx_, link_, settings_, keys, status, 1, record_).code, 0);
  ASSERT_GE(sink.shares.size(), 2u);
  EXPECT_EQ(sink.shares.front(), 100);
  EXPECT_EQ(sink.shares[1], 900);
}

TEST_F(PresetExchangeTest, AWrongAnswerFailsWith1048) {
  sim_->corruptAnswers = 1;
  SamplerStatus status;
  EXPECT_EQ(ReadSamplerStatus(ctx_, link_, settings_, record_, 1, status).code, 1048);
  // The port state must read 0 after a failure just as after a complete exchange.
  EXPECT_EQ(GetLinkPortState(ctx_, kPortMediumMidi, record_), 0);
}

TEST_F(PresetExchangeTest, AShortKeyAreaAnswerIsComplete) {
  sim_->shortKeyArea = 1;
  // 0x1D is 16 + 8 + 5, in line with the two ones and the crossfade mode 5 expected below.
  sim_->keyAreaByte[5] = 0x1D;
  SamplerKeyRecord key;
  (void)InitSamplerKeyRecord(ctx_, key, 5);
  // The key is read without a map or status before it, so the query has to carry the sampler type,
  // revision, area and key itself.
  KeyParameterRead q;
  q.medium = kPortMediumMidi;
  q.samplerType = kSamplerEmaxII;
  q.osRevision = 5;
  q.keyArea = 1;
  q.keyNumber = 5;
  ASSERT_EQ(ReadKeyParameters(ctx_, settings_, record_, q, key).code, 0);
  EXPECT_EQ(key.stereoVoice, 1);
  EXPECT_EQ(key.voiceOnTop, 1);
  EXPECT_EQ(key.crossfadeMode, 5);
}

TEST(EmaxLinkRates, CodesAndTheirRates) {
  EXPECT_EQ(EmaxLinkSampleRate(8), 39063);
  EXPECT_EQ(EmaxLinkSampleRate(4), 27778);
  // 12 gives the rate of 4, yet the code cannot be cut to its low three bits: 8 would then become
  // 0 and give 10000 instead of 39063.
  EXPECT_EQ(EmaxLinkSampleRate(12), 27778);
  EXPECT_EQ(EmaxLinkSampleRate(0), 10000);
}

TEST(EiiKeyParameters, TooLittleBankDataIsRefusedForEveryKind) {
  CallContext ctx;
  PortSettings s;
  PortRecord record;
  std::vector<std::uint8_t> data(719, 0);
  SamplerKeyRecord key;
  KeyParameterRead q;
  q.linkFamily = kLinkFamilyEmuII;
  q.keyArea = 1;
  q.keyNumber = 15;
  // The query points at the bytes and does not own them, so data has to outlive the call.
  q.bankData = &data;
  EXPECT_EQ(ReadKeyParameters(ctx, s, record, q, key).code, 1114);
  EXPECT_EQ(record.comState, 0);
}

} // namespace
} // namespace qorv
