// An Emulator II bank converted to the other families: what each target's
// translation makes of its voices, key areas, samples and loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "bank/sample_codec_tables.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"
#include "internal/emax/internal_to_emax.h"
#include "internal/emu2/emu2_to_internal.h"
#include "internal/emu2/internal_to_emu2.h"
#include "internal/emu3/emu3_translation.h"
#include "internal/sf2/internal_to_sf2.h"
#include "samplers/eii_bank_builder.h"
#include "samplers/emu2/emu2_bank.h"
#include "wav/wav_temporary_files.h"
#include "wav/wav_test_support.h"

namespace qorv {
namespace {

using namespace testing;

// The source: voice 1 loops points 1000..1499 of a 3000-point sample on
// keys 15-34, keys 35-44 play nothing, voice 2 plays a 2000-point sample
// without a loop on keys 45-75.
class EiiSourceConversionTest : public WavTest {
protected:
  static constexpr int kLoopStart = 998; // counted from the sound, after its 2 leading points
  static constexpr int kLoopLength = 500;

  // Each test starts from the result of this chain: the model bank is written as a file, checked,
  // its parameters read, and then translated into internal_ and two WAV files. An ASSERT that
  // fails here keeps the test body from running.
  void SetUp() override {
    WavTest::SetUp();
    BuildDeltaTables(); // as the program does at its start
    BuildDeltaTable51();
    EiiTestBank model;
    model.samples = {{3000, 0x90}, {2000, 0x70}};
    model.voices = {EiiTestVoice{1, 0, "LOOPED", true, 1000, 500}, EiiTestVoice{2, 1, "PLAIN", false}};
    // A run gives a number of keys and then a voice number, 0 for none. Counting from key 15, 20
    // keys reach 34, 10 more reach 44 and 31 more reach 75.
    model.presets = {{1, "KEYS", {EiiTestRun{20, 1}, EiiTestRun{10, 0}, EiiTestRun{31, 2, 0, 60}}}};
    std::vector<std::uint8_t> bytes = model.Build();
    bytes.pop_back(); // a bank file holds 485887 bytes
    ASSERT_TRUE(drive_->WriteHostFile("QORV/Images/SOUNDS.EII", std::string(bytes.begin(), bytes.end())));
    LocationRecord l;
    InitLocation(ctx, &l);
    l.imageType = kImageTypeEmuIIBank;
    l.name = "SOUNDS.EII";
    l.fullPath = Win("Images\\SOUNDS.EII");
    l.status = 1;
    BankRecord bank;
    InitBankRecord(ctx, &bank);
    ASSERT_TRUE(CheckEiiBank(ctx, l, 0, 2, 0, {}, &bank, nullptr, nullptr).ok());
    // The parameters end where the sample parameter address lies, so the span stops there. That
    // address is taken from the bank record, which is why CheckEiiBank has to run on the record
    // first.
    const std::span<const std::uint8_t> memory(bytes.data(), static_cast<std::size_t>(bank.sampleParameterAddress));
    ASSERT_TRUE(ReadEiiBankParameters(ctx, memory, bank, &bank).ok());
    (void)InitBankHeader(ctx, 0, &internal_);
    wavs_ = {NewWavRecord(ctx)};
    std::int32_t count = 0;
    const ResultRecord r = TranslateEmuIIToInternal(ctx, bank, bank.locations[0], 0, &internal_, wavs_, &count, {});
    ASSERT_TRUE(r.ok()) << r.text;
    ASSERT_EQ(count, 2);
  }
  // GoogleTest calls this after a fatal failure in SetUp or in the test too, so either list may be
  // empty or partly filled here. The WAV files go before the base class tears down what it set up.
  void TearDown() override {
    for (WavFileRecord& w : wavs_) w.id = -1;
    for (WavFileRecord& w : out_) w.id = -1;
    (void)DeleteTemporaryWavFiles(ctx, wavs_);
    (void)DeleteTemporaryWavFiles(ctx, out_);
    WavTest::TearDown();
  }
  // The key runs of a disk bank preset: first and last key and the two voices.
  static std::vector<std::array<std::int32_t, 4>> Runs(const BankPreset& p) {
    std::vector<std::array<std::int32_t, 4>> runs;
    for (const BankVoiceGroup& g : p.voiceGroups) runs.push_back({g.values[0], g.values[1], g.values[5], g.values[6]});
    return runs;
  }
  InternalBank internal_;
  // wavs_ holds the records of SetUp's translation; out_ starts empty and is handed to those
  // target translations that take a second list.
  WavRecordList wavs_, out_;
};

TEST_F(EiiSourceConversionTest, EmaxTargetsGetEveryKeyAndKeepTheLoop) {
  for (const int memory : {0, 1}) {
    SCOPED_TRACE(memory);
    // Each pass translates its own copy, so nothing done to the bank in the first pass can reach
    // the second. The two WAV lists, on the other hand, are shared by both passes.
    InternalBank internal = internal_;
    TargetNamingRecord naming{.targetImageType = kImageTypeEmaxIIBank};
    naming.baseName = "OUT";
    naming.folder = Win("Images\\");
    naming.extension = memory == 0 ? "EB1" : "EII";
    BankPointerList banks;
    EmaxTranslationOutcome outcome;
    const ResultRecord r = TranslateInternalToEmax(ctx, internal,
                                                   {.minRate = 10000,
                                                    .maxRate = 44100,
                                                    .memoryOption = memory,
                                                    .materialiseSetting = 1,
                                                    .naming = naming,
                                                    .progress = {.progressShare = 1000}},
                                                   &banks, out_, wavs_, &outcome);
    ASSERT_TRUE(r.ok()) << r.text;
    ASSERT_EQ(banks.size(), 1u);
    const BankRecord& made = banks[0];
    ASSERT_EQ(made.presets.size(), 1u);
    const BankPreset& p = made.presets[0];
    ASSERT_EQ(p.voices.size(), 2u);
    EXPECT_EQ(p.voices[0].name.substr(0, 6), "LOOPED");
    EXPECT_EQ(p.voices[1].name.substr(0, 5), "PLAIN");
    // Voice numbers after renumbering: 0 and 1; 255 plays nothing.
    EXPECT_EQ(Runs(p), (std::vector<std::array<std::int32_t, 4>>{
                           {0, 14, 255, 255}, {15, 34, 0, 255}, {35, 44, 255, 255}, {45, 75, 1, 255}, {76, 87, 255, 255}}));
    ASSERT_EQ(made.samples.size(), 2u);
    const BankSample* looped = nullptr;
    const BankSample* plain = nullptr;
    // Samples are told apart by the number the first voice names in parameter 45, not by their
    // position. With two samples, a number that matches both or neither leaves one pointer null,
    // and the assertions below catch it.
    for (const BankSample& s : made.samples) (s.number == p.voices[0].params[45] ? looped : plain) = &s;
    ASSERT_NE(looped, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(looped->sustainLoop, 1);
    EXPECT_EQ(plain->sustainLoop, 0);
    // The target sample may have another rate than the source's 27778, and its point counts change
    // in proportion. At 13889 the scale would be 0.5, the loop 250 points and the sound 1499. The
    // small tolerances leave room for rounding.
    const double scale = static_cast<double>(looped->rate) / 27778;
    EXPECT_NEAR(looped->loopLength, kLoopLength * scale, 1);
    // Only the sound is compared, so the target's own lead and tail points are taken off. The 2998
    // is the source's 3000 points less its 2 leading ones.
    EXPECT_NEAR(looped->end - looped->start - looped->leadPoints - looped->tailPoints, 2998 * scale, 2);
    // The scale comes from the looped sample's rate, so this line also relies on both samples
    // having been given the same rate.
    EXPECT_NEAR(plain->end - plain->start - plain->leadPoints - plain->tailPoints, 1998 * scale, 2);
  }
}

TEST_F(EiiSourceConversionTest, AnEmulatorIITargetKeepsVoicesKeysAndTheLoop) {
  EiiTranslationRequest req;
  req.naming.baseName = "OUT";
  req.naming.folder = Win("Images\\");
  req.naming.extension = "EII";
  BankPointerList banks;
  EiiTranslationOutcome outcome;
  const ResultRecord r = TranslateInternalToEmuII(ctx, internal_, req, &banks, wavs_, out_, &outcome);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(banks.size(), 1u);
  const BankRecord& made = banks[0];
  // Keys beyond 12 of a voice's root (15-17 of LOOPED's 30, 45-47 and 73-75
  // of PLAIN's 60) are played by copies of the voice from roots an octave
  // nearer, with samples an octave lower or higher.
  ASSERT_EQ(made.voices.size(), 5u);
  // Two voices and three copies make five: one copy of LOOPED for keys 15-17, and two of PLAIN,
  // for 45-47 and for 73-75. A copy needs a sample of its own length, so there are as many samples
  // as voices.
  ASSERT_EQ(made.samples.size(), 5u);
  // The two source voices keep the first places in the list, LOOPED at 0 and PLAIN at 1, and the
  // copies come after them. The checks by index below depend on that order.
  const BankVoice& looped = made.voices[0];
  EXPECT_EQ(looped.name.substr(0, 6), "LOOPED");
  EXPECT_EQ(looped.sample.sustainLoop, 1);
  // The loop keeps its exact 500 points, with no scale as in the Emax test: this voice's sample is
  // neither stretched nor shortened.
  EXPECT_EQ(looped.sample.loopLength, kLoopLength);
  // The loop lies where its points lie in the bank sample: after that
  // sample's lead points.
  const auto main = std::find_if(made.samples.begin(), made.samples.end(),
                                 [&](const BankSample& x) { return x.number == looped.params[45]; });
  ASSERT_NE(main, made.samples.end());
  EXPECT_EQ(looped.sample.loopStart, kLoopStart + main->leadPoints) << "after the sample's " << main->leadPoints << " lead points";
  // The voice's cut covers the whole bank sample, from the same start to the same end.
  EXPECT_EQ(looped.sample.start, main->start);
  EXPECT_EQ(looped.sample.end, main->end);
  EXPECT_EQ(made.voices[1].name.substr(0, 5), "PLAIN");
  EXPECT_EQ(made.voices[1].sample.sustainLoop, 0);
  // Every voice, copies included, must name exactly one sample of the bank. A count of 0 would be
  // a dangling number, and 2 an ambiguous one.
  for (const BankVoice& v : made.voices) {
    EXPECT_EQ(v.params[45], v.sample.number) << v.number << ": the cut names the sample it lies in";
    EXPECT_EQ(std::count_if(made.samples.begin(), made.samples.end(),
                            [&](const BankSample& x) { return x.number == v.params[45]; }),
              1)
        << v.number;
  }
  ASSERT_EQ(made.presets.size(), 1u);
  const BankPreset& p = made.presets[0];
  // The voice each key plays (none on 35-44) and the pitch it plays there:
  // its root moved by the octaves its sample is shorter or longer than the
  // source's (2998 and 1998 points) is the source's root.
  for (int k = 15; k <= 75; ++k) {
    const auto g = std::find_if(p.voiceGroups.begin(), p.voiceGroups.end(),
                                [&](const BankVoiceGroup& x) { return x.values[0] <= k && k <= x.values[1]; });
    ASSERT_NE(g, p.voiceGroups.end()) << k;
    EXPECT_EQ(g->values[6], 255) << k;
    // A silent key has no voice to look up, so its check ends here; the search below would find
    // nothing for number 255.
    if (k >= 35 && k <= 44) {
      EXPECT_EQ(g->values[5], 255) << k;
      continue;
    }
    const auto v = std::find_if(made.voices.begin(), made.voices.end(),
                                [&](const BankVoice& x) { return x.number == g->values[5]; });
    ASSERT_NE(v, made.voices.end()) << k;
    // Five characters are compared because that is the whole of PLAIN, so LOOPED appears as LOOPE.
    EXPECT_EQ(v->name.substr(0, 5), k <= 34 ? "LOOPE" : "PLAIN") << k;
    const BankSample& s = v->sample;
    const double length = s.end - s.start - s.leadPoints - s.tailPoints;
    // values[8] is the group's root key. From root 30 a voice reaches down to key 18 and from root
    // 60 it covers 48 to 72; keys outside need the copies.
    EXPECT_LE(std::abs(k - g->values[8]), 12) << k;
    // Doubling a sample's length lowers it an octave, which a root 12 keys lower makes up for. On
    // key 15 the root is 18 and the length about 5996, so 18 + 12 * log2(5996 / 2998) = 30. On key
    // 75 it is 72 with about 999 points, and 72 - 12 = 60. One point in 999 shifts the result by
    // about 0.017, well inside the tolerance.
    EXPECT_NEAR(g->values[8] + 12 * std::log2(length / (k <= 34 ? 2998 : 1998)), k <= 34 ? 30 : 60, 0.05) << k;
  }
}

TEST_F(EiiSourceConversionTest, AnEmulatorIIITargetKeepsTheLoop) {
  EiiiTranslationRequest req;
  req.naming.baseName = "OUT";
  req.naming.folder = Win("Images\\");
  req.naming.extension = "E3B";
  std::vector<EiiiBank> banks;
  EiiiTranslationOutcome outcome;
  const ResultRecord r = TranslateInternalToEmuIII(ctx, internal_, req, &banks, wavs_, out_, &outcome);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(banks.size(), 1u);
  ASSERT_EQ(banks[0].presets.size(), 1u);
  const EiiiPreset& p = banks[0].presets[0];
  ASSERT_EQ(p.voices.size(), 2u);
  ASSERT_EQ(banks[0].samples.size(), 2u);
  // A voice refers to its sample by number, so the list is searched and not indexed. The result is
  // null when no sample has the number, and points into banks[0].samples, which must not change
  // while it is in use.
  const auto sampleOf = [&](const EiiiVoice& v) -> const EiiiSample* {
    for (const EiiiSample& s : banks[0].samples)
      if (s.number == v.sampleNumber) return &s;
    return nullptr;
  };
  const EiiiSample* looped = sampleOf(p.voices[0]);
  const EiiiSample* plain = sampleOf(p.voices[1]);
  ASSERT_NE(looped, nullptr);
  ASSERT_NE(plain, nullptr);
  // The loop has to be switched on in two places, in the sample and in the voice that plays it.
  EXPECT_EQ(looped->forwardLoop, 1);
  EXPECT_EQ(p.voices[0].loopEnabled, 1);
  // Bytes from the channel's start, after 2 guard points.
  EXPECT_EQ(looped->loopStart[0], 2 * (kLoopStart + 2));
  // A point takes two bytes, so the loop starts at 2 * (998 + 2) = 2000 and ends at 3000, a full
  // loop length further on and not one point short of it.
  EXPECT_EQ(looped->loopEnd[0] - looped->loopStart[0], 2 * kLoopLength);
  EXPECT_EQ(plain->forwardLoop, 0);
}

TEST_F(EiiSourceConversionTest, ASoundFontTargetGetsAZoneForEachKeyAreaWithAVoice) {
  TargetNamingRecord naming{.extension = "SF2", .targetImageType = kImageTypeSoundFontBank};
  naming.baseName = "OUT";
  naming.folder = Win("Images\\");
  Sf2Bank sf2;
  const ResultRecord r = TranslateEmuBankToSf2(ctx, kSamplerEmulatorII, internal_, naming, sf2, wavs_,
                                               {.progressShare = 1000});
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(sf2.samples.size(), 2u);
  // Key range (MIDI keys), sample and whether the zone loops.
  std::vector<std::array<std::int32_t, 4>> zones;
  for (const Sf2Zone& z : sf2.instrumentZones) {
    // A global zone only carries defaults for the other zones of its instrument and has no sample,
    // so it is no key area.
    if (z.isGlobal == 1) continue;
    // The -1 values show up in the comparison if a zone lacks its key range or sample. The loop
    // flag starts at 0 because a SoundFont zone without generator 54 does not loop.
    std::array<std::int32_t, 4> zone{-1, -1, -1, 0};
    for (int i = 0; i < z.generatorCount; ++i) {
      // The generators of all zones lie in one list; a zone only holds the index of its first one
      // and their count.
      const Sf2Generator& g = sf2.instrumentGenerators[static_cast<std::size_t>(z.firstGenerator + i)];
      if (g.op == 43) zone[0] = g.amount, zone[1] = g.amount2;
      if (g.op == 53) zone[2] = g.amount;
      if (g.op == 54) zone[3] = g.amount != 0 ? 1 : 0;
    }
    zones.push_back(zone);
  }
  // MIDI numbers are 21 above the bank's key numbers: 15-34 become 36-55 and 45-75 become 66-96.
  // The silent keys 35-44 yield no zone at all, unlike in the Emax bank, where they form a run of
  // their own.
  EXPECT_EQ(zones, (std::vector<std::array<std::int32_t, 4>>{{36, 55, 0, 1}, {66, 96, 1, 0}}));
}

} // namespace
} // namespace qorv
