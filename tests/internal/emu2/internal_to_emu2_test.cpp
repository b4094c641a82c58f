#include "catalogue/image_types.h"
#include "internal/emu2/internal_to_emu2.h"

#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "bank/sample_codec_tables.h"
#include "base/format.h"
#include "diskops/emu2/emu2_bank_writing.h"
#include "internal/bank_builder.h"
#include "internal/emu2/emu2_preset_out.h"
#include "internal/emu2/emu2_to_internal.h"
#include "platform/testing/faults.h"
#include "samplers/emu2/emu2_bank.h"
#include "samplers/emu2/emu2_bank_image.h"
#include "internal/item_lookup.h"
#include "wav/wav_file.h"
#include "wav/wav_temporary_files.h"
#include "wav/wav_test_support.h"

namespace qorv {
namespace {

using namespace testing;

class InternalToEmuIITest : public WavTest {
protected:
  void SetUp() override {
    WavTest::SetUp();
    BuildDeltaTables(); // as the program does at its start
    BuildDeltaTable51();
  }
  // Two presets share a looped 44100 Hz sample; the second voice plays its
  // own cut of it; the first preset layers both voices by velocity.
  InternalBank Source() {
    std::vector<std::int16_t> frames(4410);
    for (std::size_t i = 0; i < frames.size(); ++i)
      frames[i] = static_cast<std::int16_t>(8000 * std::sin(static_cast<double>(i) * 0.05));
    PutPcm("LOOP.WAV", 1, 44100, frames);
    BankBuilder b(ctx);
    b.bank.name = "SOURCE";
    InternalSample& s = b.Sample(0, 1, 4410, 44100, Path("LOOP.WAV"));
    s.loopOn = 1;
    s.loopStart = 1000;
    s.loopLength = 2000;
    s.releaseLoopStart = 1000;
    s.releaseLoopLength = 2000;
    b.Voice(0, 0).name = "WHOLE";
    InternalVoice& cut = b.Voice(1, 0);
    cut.name = "CUT";
    cut.parameters[kVoiceOwnSampleUsed] = 1;
    cut.ownSample = s;
    cut.ownSample.start = 441;
    cut.ownSample.length = 2205;
    cut.ownSample.loopStart = 441;
    cut.ownSample.releaseLoopStart = 441;
    cut.ownSample.loopLength = cut.ownSample.releaseLoopLength = 882;
    InternalPreset& layered = b.Preset(0, {{0, 1}});
    layered.name = "LAYERS";
    layered.parameters[71] = 8;
    layered.voicegroups[0].priSlot = {0, 40, 1, 4, 0};
    layered.voicegroups[0].secSlot = {0, 40, 5, 8, 0};
    for (int k = 30; k <= 50; ++k) layered.keyMap[static_cast<std::size_t>(k)] = 0;
    InternalPreset& wide = b.Preset(1, {{0, -1}});
    wide.name = "WIDE";
    wide.parameters[71] = 8;
    wide.voicegroups[0].priSlot[1] = 45;
    for (int k = 15; k <= 75; ++k) wide.keyMap[static_cast<std::size_t>(k)] = 0;
    return b.bank;
  }
  ResultRecord Translate(InternalBank& bank, BankPointerList* banks) {
    EiiTranslationRequest req;
    req.naming.baseName = "OUT";
    req.naming.folder = Win("Images\\");
    req.naming.extension = "EII";
    return TranslateInternalToEmuII(ctx, bank, req, banks, wavs_, clusterWavs_, &outcome_);
  }
  BankRecord ReadBack(const std::string& name) {
    LocationRecord l;
    InitLocation(ctx, &l);
    l.imageType = kImageTypeEmuIIBank;
    l.name = name;
    l.fullPath = Win("Images\\" + name);
    l.status = 1;
    BankRecord bank;
    InitBankRecord(ctx, &bank);
    const ResultRecord r = CheckEiiBank(ctx, l, 0, 2, 0, {}, &bank, nullptr, nullptr);
    EXPECT_TRUE(r.ok()) << r.text;
    const std::string file = drive_->ReadHostFile("QORV/Images/" + name);
    const std::vector<std::uint8_t> bytes(file.begin(), file.end());
    EXPECT_EQ(bytes.size(), 485887u);
    const std::span<const std::uint8_t> memory(bytes.data(), static_cast<std::size_t>(bank.sampleParameterAddress));
    const ResultRecord p = ReadEiiBankParameters(ctx, memory, bank, &bank);
    EXPECT_TRUE(p.ok()) << p.text;
    return bank;
  }
  void TearDown() override {
    for (WavFileRecord& w : wavs_) w.id = -1;
    for (WavFileRecord& w : clusterWavs_) w.id = -1;
    (void)DeleteTemporaryWavFiles(ctx, wavs_);
    (void)DeleteTemporaryWavFiles(ctx, clusterWavs_);
    plat::testing::ResetFaults();
    WavTest::TearDown();
  }
  WavRecordList wavs_, clusterWavs_;
  EiiTranslationOutcome outcome_;
};

TEST_F(InternalToEmuIITest, MainRoad) {
  InternalBank source = Source();
  BankPointerList banks;
  ResultRecord r = Translate(source, &banks);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(banks.size(), 1u);
  EXPECT_EQ(outcome_.bankCount, 1);
  EXPECT_EQ(outcome_.tuningsKept, 1);
  const BankRecord& made = banks[0];
  EXPECT_EQ(made.locations[0].fullPath, Win("Images\\OUT.EII"));
  EXPECT_EQ(made.voiceAddress[0], 1280);
  EXPECT_EQ(made.voiceAddress[1], 1536);
  // The wide preset's keys beyond 12 of its root play copies of the sample
  // transposed by one and two octaves either way: four more voices.
  EXPECT_EQ(made.presetAddress[0], 1280 + 6 * 256);
  ASSERT_EQ(made.samples.size(), 5u);
  EXPECT_EQ(made.samples[0].start, made.sampleParameterAddress);
  r = WriteEiiBanks(ctx, banks, clusterWavs_, kImageTypeEmuIIBank, "", {});
  ASSERT_TRUE(r.ok()) << r.text;

  const BankRecord back = ReadBack("OUT.EII");
  ASSERT_EQ(back.presets.size(), 2u);
  ASSERT_EQ(back.voices.size(), 6u);
  ASSERT_EQ(back.samples.size(), 5u);
  InternalBank internal;
  (void)InitBankHeader(ctx, 0, &internal);
  WavRecordList list{NewWavRecord(ctx)};
  std::int32_t count = 0;
  r = TranslateEmuIIToInternal(ctx, back, back.locations[0], 0, &internal, list, &count, {});
  for (WavFileRecord& w : list) wavs_.push_back(w);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(internal.samples.size(), 5u);
  const InternalSample& s = internal.samples[0];
  EXPECT_EQ(s.sampleRate, 27778);
  EXPECT_NEAR(s.length, 4410 * 27778 / 44100, 1);
  // The sound came through: the read-back sample swings as the source does.
  const std::string file = drive_->ReadHostFile("QORV/Temp/" + list[0].name);
  const std::size_t data = file.find("data");
  ASSERT_NE(data, std::string::npos);
  int peak = 0;
  for (std::size_t at = data + 8; at + 1 < file.size(); at += 2)
    peak = std::max(peak, std::abs(static_cast<int>(static_cast<std::int16_t>(
                              static_cast<std::uint8_t>(file[at]) | static_cast<std::uint8_t>(file[at + 1]) << 8))));
  EXPECT_GT(peak, 6000);
  EXPECT_LT(peak, 10000);
  const InternalVoice& whole = internal.voices[0];
  const SampleInfo& loop = whole.parameters[kVoiceOwnSampleUsed] == 1 ? whole.ownSample : s;
  EXPECT_NEAR(loop.loopStart, 1000 * 27778 / 44100, 1);
  EXPECT_NEAR(loop.loopLength, 2000 * 27778 / 44100, 1);
  const InternalVoice& cut = internal.voices[1];
  EXPECT_EQ(cut.parameters[kVoiceOwnSampleUsed], 1);
  EXPECT_NEAR(cut.ownSample.length, 2205 * 27778 / 44100, 1);

  // The layered preset keeps its keys and both velocity halves; the keys
  // around them play nothing.
  const InternalPreset& layered = *internal.presets[0].preset;
  const auto groupAt = [](const InternalPreset& p, int key) {
    const std::int32_t number = p.keyMap[static_cast<std::size_t>(key)];
    const auto found = std::find_if(p.voicegroups.begin(), p.voicegroups.end(),
                                    [&](const InternalVoicegroup& v) { return v.number == number; });
    return found == p.voicegroups.end() ? nullptr : &*found;
  };
  for (const int key : {15, 29, 51, 75}) {
    const InternalVoicegroup* silent = groupAt(layered, key);
    EXPECT_TRUE(silent == nullptr || (silent->priVoice == -1 && silent->secVoice == -1)) << key;
  }
  const InternalVoicegroup* g = groupAt(layered, 30);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(groupAt(layered, 50), g);
  EXPECT_EQ(g->priVoice, 0);
  EXPECT_EQ(g->secVoice, 1);
  EXPECT_EQ(g->priSlot[1], 40);
  EXPECT_EQ(g->priSlot[2], 1);
  EXPECT_EQ(g->priSlot[3], 4);
  EXPECT_EQ(g->secSlot[2], 5);
  EXPECT_EQ(g->secSlot[3], 8);
  // The wide preset plays every key within 12 keys of its root, and at the
  // pitch it had from root 45: a root moved by octaves plays a sample as
  // many octaves lower or higher, that many times as long or short.
  const InternalPreset& wide = *internal.presets[1].preset;
  for (int k = 15; k <= 75; ++k) {
    const InternalVoicegroup* found = groupAt(wide, k);
    ASSERT_NE(found, nullptr) << k;
    EXPECT_LE(std::abs(k - found->priSlot[1]), 12) << k;
    const auto voice = std::find_if(internal.voices.begin(), internal.voices.end(),
                                    [&](const InternalVoice& v) { return v.number == found->priVoice; });
    ASSERT_NE(voice, internal.voices.end()) << k;
    const auto played = std::find_if(internal.samples.begin(), internal.samples.end(),
                                     [&](const InternalSample& x) { return x.number == VoiceSample(*voice); });
    ASSERT_NE(played, internal.samples.end()) << k;
    EXPECT_NEAR(found->priSlot[1] + 12 * std::log2(static_cast<double>(played->length) / s.length), 45, 0.05) << k;
  }
}

TEST_F(InternalToEmuIITest, AFailedWriteLeavesNoTarget) {
  InternalBank source = Source();
  BankPointerList banks;
  ASSERT_TRUE(Translate(source, &banks).ok());
  const std::vector<std::string> temp = Names("Temp");
  for (const plat::testing::FaultCall call :
       {plat::testing::FaultCall::WriteFile, plat::testing::FaultCall::ReadFile,
        plat::testing::FaultCall::FlushFileBuffers, plat::testing::FaultCall::MoveFileExA}) {
    plat::testing::FailNthCall(call, "P:", 1, plat::ERROR_GEN_FAILURE);
    const ResultRecord r = WriteEiiBanks(ctx, banks, clusterWavs_, kImageTypeEmuIIBank, "", {});
    plat::testing::ResetFaults();
    EXPECT_FALSE(r.ok()) << static_cast<int>(call);
    EXPECT_TRUE(drive_->ReadHostFile("QORV/Images/OUT.EII").empty()) << static_cast<int>(call);
    EXPECT_EQ(Names("Temp"), temp) << static_cast<int>(call);
    EXPECT_EQ(Names("Images"), std::vector<std::string>{}) << static_cast<int>(call);
  }
}

// A copy too large for the bank (two octaves down, 400,000 points beside
// the sample's 100,000 and the 200,000 of the copy one octave down) leaves
// its keys to the copy one octave down, nearer their pitch than the sample
// itself; the octave fitting makes up the octave left.
TEST_F(InternalToEmuIITest, KeysWhoseCopyDoesNotFitPlayTheNearestCopy) {
  PutPcm("LONG.WAV", 1, 27778, std::vector<std::int16_t>(100000, 1000));
  BankBuilder b(ctx);
  b.Sample(0, 1, 100000, 27778, Path("LONG.WAV"));
  b.Voice(0, 0);
  InternalPreset& p = b.Preset(0, {{0, -1}, {-1, -1}});
  MapKeys(p, 0, 87, 1);
  MapKeys(p, 15, 63, 0);
  p.voicegroups[0].priSlot[kVoiceSlotOriginalKey] = 51;
  InternalBank bank = b.bank;
  std::int32_t copies = 0;
  ASSERT_TRUE(TransposeEiiDistantKeys(ctx, bank, wavs_, &copies).ok());
  EXPECT_EQ(copies, 1);
  const InternalPreset& made = *bank.presets[0].preset;
  for (int k = 15; k <= 63; ++k) {
    const InternalVoicegroup* g = FindVoicegroup(ctx, made, made.keyMap[static_cast<std::size_t>(k)]);
    ASSERT_NE(g, nullptr) << k;
    const InternalVoice* v = FindVoice(ctx, bank, g->priVoice, -1, -1);
    ASSERT_NE(v, nullptr) << k;
    const InternalSample* s = FindSample(ctx, bank, VoiceSample(*v));
    ASSERT_NE(s, nullptr) << k;
    EXPECT_EQ(s->sampleRate, k <= 38 ? 13889 : 27778) << k;
    EXPECT_EQ(g->priSlot[kVoiceSlotOriginalKey], k <= 38 ? 39 : 51) << k;
  }
}

// A key area over keys 15..63 with its root on key 51: the keys beyond 12
// of the root get key areas of their own, with roots whole octaves nearer
// and copies of the sample transposed by those octaves: its points declared
// at a quarter and half its rate, which the bank's resampling to its own
// rate makes four and two times as many.
TEST_F(InternalToEmuIITest, DistantKeysPlayTransposedCopies) {
  std::vector<std::int16_t> frames(1000);
  for (std::size_t i = 0; i < frames.size(); ++i) frames[i] = static_cast<std::int16_t>(8000 * std::sin(static_cast<double>(i) * 0.1));
  PutPcm("SINE.WAV", 1, 27778, frames);
  const auto source = [&] {
    BankBuilder b(ctx);
    InternalSample& s = b.Sample(0, 1, 1000, 27778, Path("SINE.WAV"));
    s.loopOn = 1;
    s.loopStart = 100;
    s.loopLength = 800;
    b.Voice(0, 0);
    InternalPreset& p = b.Preset(0, {{0, -1}, {-1, -1}});
    MapKeys(p, 0, 87, 1);
    MapKeys(p, 15, 63, 0);
    p.voicegroups[0].priSlot[kVoiceSlotOriginalKey] = 51;
    return b.bank;
  };
  InternalBank bank = source();
  std::int32_t copies = 0;
  ASSERT_TRUE(TransposeEiiDistantKeys(ctx, bank, wavs_, &copies).ok());
  EXPECT_EQ(copies, 2);
  ASSERT_EQ(bank.samples.size(), 3u);
  ASSERT_EQ(bank.voices.size(), 3u);
  ASSERT_EQ(wavs_.size(), 2u);
  const InternalPreset& p = *bank.presets[0].preset;
  struct Area {
    int low, high, root;
    std::int32_t rate;
  };
  for (const Area& a : {Area{15, 26, 27, 6945}, Area{27, 38, 39, 13889}, Area{39, 63, 51, 27778}})
    for (int k = a.low; k <= a.high; ++k) {
      const InternalVoicegroup* g = FindVoicegroup(ctx, p, p.keyMap[static_cast<std::size_t>(k)]);
      ASSERT_NE(g, nullptr) << k;
      EXPECT_EQ(g->priSlot[kVoiceSlotOriginalKey], a.root) << k;
      const InternalVoice* v = FindVoice(ctx, bank, g->priVoice, -1, -1);
      ASSERT_NE(v, nullptr) << k;
      const InternalSample* s = FindSample(ctx, bank, VoiceSample(*v));
      ASSERT_NE(s, nullptr) << k;
      EXPECT_EQ(s->sampleRate, a.rate) << k;
      EXPECT_EQ(s->length, 1000) << k;
      EXPECT_EQ(s->loopStart, 100) << k;
      EXPECT_EQ(s->loopLength, 800) << k;
    }
  // The copies' files hold the sample's points at their rates.
  for (const WavFileRecord& w : wavs_) {
    WavFileRecord read = NewWavRecord(ctx);
    read.path = w.path;
    ASSERT_TRUE(ReadWavFile(ctx, 0, read).ok()) << w.path;
    EXPECT_TRUE(read.sampleRate == 6945 || read.sampleRate == 13889) << read.sampleRate;
    EXPECT_EQ(GetWavFrameCount(read), 1000u);
  }

  // A failing read, write, flush, close or rename at any of the pass's
  // calls fails the pass; the files made so far are in the list for their
  // owner to delete, and nothing else is left.
  int fired = 0;
  for (const plat::testing::FaultCall call :
       {plat::testing::FaultCall::ReadFile, plat::testing::FaultCall::WriteFile,
        plat::testing::FaultCall::FlushFileBuffers, plat::testing::FaultCall::CloseHandle,
        plat::testing::FaultCall::MoveFileExA})
    for (int nth = 1; nth <= 4; ++nth) {
      SCOPED_TRACE(Format("call %d, %d", static_cast<int>(call), nth));
      const std::vector<std::string> before = Names("Temp");
      WavRecordList made;
      InternalBank again = source();
      plat::testing::FailNthCall(call, "P:", nth, plat::ERROR_GEN_FAILURE);
      const ResultRecord r = TransposeEiiDistantKeys(ctx, again, made, nullptr);
      const bool failed = plat::testing::PendingFaults() == 0;
      plat::testing::ResetFaults();
      if (failed) {
        ++fired;
        EXPECT_FALSE(r.ok());
      }
      for (WavFileRecord& w : made) w.id = -1;
      (void)DeleteTemporaryWavFiles(ctx, made);
      EXPECT_EQ(Names("Temp"), before);
    }
  EXPECT_GE(fired, 8);
}

// Copies octaves down of a sample at 11,111 Hz tuned three octaves down,
// over keys 15..63 with its root on 51: their rates stated in whole Hz
// (1,389, 694 and 347 Hz for 1,388.9, 694.4 and 347.2) move their points
// by up to 1.1 cents, which their voices take back: every key plays at
// the sample's pitch to within a hundredth of a cent, whole-cent tuning
// and the fraction left together.
TEST_F(InternalToEmuIITest, TransposedCopiesKeepThePitchTheirWholeHzRatesMove) {
  PutPcm("SHORT.WAV", 1, 11111, std::vector<std::int16_t>(100, 1000));
  BankBuilder b(ctx);
  b.Sample(0, 1, 100, 11111, Path("SHORT.WAV"));
  VoiceTuning(b.Voice(0, 0)) = -3600;
  InternalPreset& p = b.Preset(0, {{0, -1}, {-1, -1}});
  MapKeys(p, 0, 87, 1);
  MapKeys(p, 15, 63, 0);
  p.voicegroups[0].priSlot[kVoiceSlotOriginalKey] = 51;
  InternalBank bank = b.bank;
  std::int32_t copies = 0;
  ASSERT_TRUE(TransposeEiiDistantKeys(ctx, bank, wavs_, &copies).ok());
  EXPECT_EQ(copies, 3);
  const InternalPreset& made = *bank.presets[0].preset;
  std::set<std::int32_t> rates;
  for (int k = 15; k <= 63; ++k) {
    const InternalVoicegroup* g = FindVoicegroup(ctx, made, made.keyMap[static_cast<std::size_t>(k)]);
    ASSERT_NE(g, nullptr) << k;
    const InternalVoice* v = FindVoice(ctx, bank, g->priVoice, -1, -1);
    ASSERT_NE(v, nullptr) << k;
    const InternalSample* s = FindSample(ctx, bank, VoiceSample(*v));
    ASSERT_NE(s, nullptr) << k;
    rates.insert(s->sampleRate);
    // The cents the key plays from the sample's pitch at its root.
    const double played = 100 * (k - g->priSlot[kVoiceSlotOriginalKey]) + VoiceTuning(*v) + v->tuningCentsLeft +
                          1200 * std::log2(s->sampleRate / 11111.0);
    EXPECT_NEAR(played, 100 * (k - 51) - 3600, 0.01) << k << ": " << s->sampleRate << " Hz";
  }
  EXPECT_EQ(rates, (std::set<std::int32_t>{347, 694, 1389}));
}

TEST_F(InternalToEmuIITest, MarkingPasses) {
  // 100 voices on 100 keys of one preset: 503 for it and what only it uses;
  // a second preset sharing voice 0 keeps it valid.
  BankBuilder b(ctx);
  b.Sample(0, 1, 100, 27778);
  InternalPreset& many = b.Preset(0);
  for (int v = 0; v < 100; ++v) {
    b.Voice(v, 0);
    InternalVoicegroup g;
    (void)InitVoicegroup(ctx, v, &g);
    g.priVoice = v;
    many.voicegroups.push_back(g);
  }
  for (int k = 0; k < 61; ++k) many.keyMap[static_cast<std::size_t>(15 + k)] = k;
  InternalPreset& few = b.Preset(1, {{0, -1}});
  for (int k = 15; k <= 20; ++k) few.keyMap[static_cast<std::size_t>(k)] = 0;
  ASSERT_TRUE(MarkEiiPresetsWithTooManyVoices(ctx, b.bank).ok());
  EXPECT_EQ(b.PresetAt(0).status, 503);
  EXPECT_EQ(b.PresetAt(1).status, kItemValid);
  EXPECT_EQ(b.bank.voices[0].status, kItemValid);
  EXPECT_EQ(b.bank.voices[1].status, 503);
  EXPECT_EQ(b.bank.samples[0].status, kItemValid);
  EXPECT_EQ(b.PresetAt(0).voicegroups[5].status, 503);

  // Sample data: 484599 points pass, one more is 502.
  for (const std::int32_t extra : {0, 1}) {
    BankBuilder d(ctx);
    d.Sample(0, 1, 484599 - 4 + extra, 27778); // with its 4 pad points
    d.Voice(0, 0);
    InternalPreset& p = d.Preset(0, {{0, -1}});
    for (int k = 15; k <= 20; ++k) p.keyMap[static_cast<std::size_t>(k)] = 0;
    ASSERT_TRUE(MarkEiiPresetsWithTooMuchSampleData(ctx, d.bank, 27778).ok());
    EXPECT_EQ(d.PresetAt(0).status, extra == 0 ? kItemValid : 502);
    EXPECT_EQ(d.bank.samples[0].status, extra == 0 ? kItemValid : 502);
  }
}

TEST_F(InternalToEmuIITest, NothingLeftGivesNoRecords) {
  BankBuilder b(ctx);
  b.bank.name = "EMPTY";
  BankPointerList banks;
  const ResultRecord r = Translate(b.bank, &banks);
  EXPECT_EQ(r.code, 634) << r.text;
  EXPECT_TRUE(banks.empty());
  EXPECT_EQ(outcome_.chorusComplete, 1); // no chorus asked for: left as given
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

TEST_F(InternalToEmuIITest, FloppyImageTarget) {
  InternalBank source = Source();
  BankPointerList banks;
  ASSERT_TRUE(Translate(source, &banks).ok());
  Touch("Images/OUT.EMUIIFD", "old contents");
  // A failure on the way leaves the old image as it was.
  plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, "P:", 2, plat::ERROR_GEN_FAILURE);
  ResultRecord r = WriteEiiBanks(ctx, banks, clusterWavs_, kImageTypeEmuIIFloppyImage, "", {});
  plat::testing::ResetFaults();
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(drive_->ReadHostFile("QORV/Images/OUT.EMUIIFD"), "old contents");
  const std::vector<std::string> temp = Names("Temp");
  r = WriteEiiBanks(ctx, banks, clusterWavs_, kImageTypeEmuIIFloppyImage, "", {});
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(Names("Temp"), temp);
  const std::string image = drive_->ReadHostFile("QORV/Images/OUT.EMUIIFD");
  ASSERT_GE(image.size(), 78848u + 485887u);
  // The bank lies 78848 bytes in, as in the bank file.
  ASSERT_TRUE(WriteEiiBanks(ctx, banks, clusterWavs_, kImageTypeEmuIIBank, "", {}).ok());
  const std::string file = drive_->ReadHostFile("QORV/Images/OUT.EII");
  ASSERT_EQ(file.size(), 485887u);
  EXPECT_EQ(image.substr(78848, 1280), file.substr(0, 1280));
  EXPECT_EQ(image.substr(78848 + 60000, 4000), file.substr(60000, 4000));
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

TEST_F(InternalToEmuIITest, EachBankTakesItsOwnWavFiles) {
  // Two presets whose samples fit one bank each, not both together.
  BankBuilder b(ctx);
  b.bank.name = "TWO";
  for (int i = 0; i < 2; ++i) {
    const std::string name = "S" + std::to_string(i) + ".WAV";
    PutPcm(name, 1, 27778, std::vector<std::int16_t>(300000 - 1000 * i, static_cast<std::int16_t>(i == 0 ? 3000 : -3000)));
    b.Sample(i, 1, 300000 - 1000 * i, 27778, Path(name));
    b.Voice(i, i);
    InternalPreset& p = b.Preset(i, {{i, -1}});
    p.voicegroups[0].priSlot[1] = 40;
    for (int k = 35; k <= 45; ++k) p.keyMap[static_cast<std::size_t>(k)] = 0;
  }
  BankPointerList banks;
  ResultRecord r = Translate(b.bank, &banks);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(banks.size(), 2u);
  ASSERT_EQ(clusterWavs_.size(), 2u);
  r = WriteEiiBanks(ctx, banks, clusterWavs_, kImageTypeEmuIIBank, "", {});
  ASSERT_TRUE(r.ok()) << r.text;
  for (int i = 0; i < 2; ++i) {
    const BankRecord back = ReadBack("OUT_" + std::to_string(i + 1) + ".EII");
    ASSERT_EQ(back.samples.size(), 1u);
    EXPECT_EQ(back.samples[0].end - back.samples[0].start, 300000 - 1000 * i + 4) << i;
  }
}

// Banks are written in groups whose codes are made together: across a
// group's end each bank file holds the image its bank builds alone, and a
// bank that cannot be built ends the list with the banks before it, those
// of its own group too, written and none after it.
TEST_F(InternalToEmuIITest, BanksWrittenTogetherHoldTheImagesEachBuildsAlone) {
  constexpr int kBanks = 11;
  BankBuilder b(ctx);
  b.bank.name = "MANY";
  for (int i = 0; i < kBanks; ++i) {
    const std::string name = "M" + std::to_string(i) + ".WAV";
    // Samples of unlike lengths and sounds, each too long to share a bank.
    std::vector<std::int16_t> points(static_cast<std::size_t>(300000 - 997 * i));
    for (std::size_t k = 0; k < points.size(); ++k)
      points[k] = static_cast<std::int16_t>((1000 + 2000 * i) * std::sin(static_cast<double>(k) * (0.01 + 0.03 * i)));
    PutPcm(name, 1, 27778, points);
    b.Sample(i, 1, static_cast<std::int32_t>(points.size()), 27778, Path(name));
    b.Voice(i, i);
    InternalPreset& p = b.Preset(i, {{i, -1}});
    p.voicegroups[0].priSlot[1] = 40;
    for (int k = 35; k <= 45; ++k) p.keyMap[static_cast<std::size_t>(k)] = 0;
  }
  BankPointerList banks;
  ResultRecord r = Translate(b.bank, &banks);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(banks.size(), static_cast<std::size_t>(kBanks));
  ASSERT_EQ(clusterWavs_.size(), static_cast<std::size_t>(kBanks));
  std::vector<std::vector<std::uint8_t>> alone(kBanks);
  for (std::size_t i = 0; i < banks.size(); ++i)
    ASSERT_TRUE(BuildEiiBankImage(ctx, banks[i], WavRecordList{clusterWavs_[i]}, &alone[i]).ok()) << i;
  const auto file = [&](int i) { return drive_->ReadHostFile("QORV/Images/OUT_" + std::to_string(i + 1) + ".EII"); };
  const auto image = [&](int i) { return std::string(alone[static_cast<std::size_t>(i)].begin(), alone[static_cast<std::size_t>(i)].end()); };
  // The tenth bank's file is gone: nine banks are written, the tenth and eleventh not.
  WavRecordList wavs = clusterWavs_;
  wavs[9].path = Win("Temp\\GONE.WAV");
  r = WriteEiiBanks(ctx, banks, wavs, kImageTypeEmuIIBank, "", {});
  EXPECT_EQ(r.code, 589) << r.text;
  for (int i = 0; i < 9; ++i) EXPECT_EQ(file(i), image(i)) << i;
  EXPECT_TRUE(file(9).empty());
  EXPECT_TRUE(file(10).empty());

  r = WriteEiiBanks(ctx, banks, clusterWavs_, kImageTypeEmuIIBank, "", {});
  ASSERT_TRUE(r.ok()) << r.text;
  for (int i = 0; i < kBanks; ++i) EXPECT_EQ(file(i), image(i)) << i;
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

// A preset whose keys 15.. play voices 0..n-1, one key each.
InternalPreset& ManyVoices(CallContext& ctx, BankBuilder& b, int n) {
  InternalPreset& p = b.Preset(0);
  for (int v = 0; v < n; ++v) {
    b.Voice(v, 0);
    InternalVoicegroup g;
    (void)InitVoicegroup(ctx, v, &g);
    g.priVoice = v;
    g.priSlot[1] = 15 + v % 61;
    p.voicegroups.push_back(g);
  }
  for (int k = 0; k < 61 && k < n; ++k) p.keyMap[static_cast<std::size_t>(15 + k)] = k;
  return p;
}

TEST_F(InternalToEmuIITest, ParameterAndTotalEstimates) {
  // 61 voices on their keys and more that no key plays but the voicegroups
  // name: the estimate counts 255 bytes a voice and the preset's record.
  bool passed = false, refused = false;
  for (int n = 90; n <= 99; ++n) {
    BankBuilder b(ctx);
    b.Sample(0, 1, 100, 27778);
    ManyVoices(ctx, b, n);
    std::int32_t size = 0;
    ASSERT_TRUE(ComputeEiiPresetParameterSize(ctx, 1, nullptr, 0, b.bank, &size).ok());
    const std::int64_t estimate = 1280 + 255 * n + size;
    ASSERT_TRUE(MarkEiiOversizedPresets(ctx, b.bank, 27778).ok());
    EXPECT_EQ(b.PresetAt(0).status, estimate > 25856 ? 504 : kItemValid) << n << ": " << estimate;
    EXPECT_EQ(b.bank.voices[1].status, estimate > 25856 ? 505 : kItemValid) << n;
    passed = passed || estimate <= 25856;
    refused = refused || estimate > 25856;
  }
  EXPECT_TRUE(passed && refused);

  // Parameters and samples together above 485887: 505, for the preset and
  // its voicegroups, voice and sample.
  for (const std::int32_t length : {400000, 484500}) {
    BankBuilder b(ctx);
    b.Sample(0, 1, length, 27778);
    InternalPreset& p = ManyVoices(ctx, b, 1);
    (void)p;
    ASSERT_TRUE(MarkEiiOversizedPresets(ctx, b.bank, 27778).ok());
    const std::int32_t expected = length == 400000 ? kItemValid : 505;
    EXPECT_EQ(b.PresetAt(0).status, expected) << length;
    EXPECT_EQ(b.PresetAt(0).voicegroups[0].status, expected) << length;
    EXPECT_EQ(b.bank.voices[0].status, expected) << length;
    EXPECT_EQ(b.bank.samples[0].status, expected) << length;
  }
}

} // namespace
} // namespace qorv
