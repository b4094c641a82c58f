/*
 * Sends an Emax bank to the internal form and back again, and checks what returns. The first
 * translation writes one WAV file per sample, and the second reads those and adds files of its
 * own, so two lists have to be cleaned up, also after a failure. The result is encoded and read
 * back before it is compared, which puts the stored form to the test too. Further tests make the
 * writes fail one by one and cover the pairing of stereo samples.
 */
#include <gtest/gtest.h>

#include "bank/bank_header.h"
#include "bank/bank_parameters.h"
#include "bank/sample_limits.h"
#include "bank/sample_location.h"
#include "internal/emax_fixture.h"
#include "internal/emax_to_internal.h"
#include "internal/internal_to_emax.h"
#include "platform/testing/faults.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

using namespace testing;

class EmaxRoundTripTest : public EmaxBankTest {
protected:
  void SetUp() override {
    EmaxBankTest::SetUp();
    Prefs() = Preferences{};
  }
  // Two presets share sample 1; sample 2 loops, sample 1 does not.
  BankRecord Source(std::int8_t code) {
    BankRecord bank = Bank(code);
    // The two samples have different rates because the rate is how they are told apart after the
    // way back, when their order may have changed.
    AddSample(bank, 1, 100, 1100, 44100);
    BankSample& looped = AddSample(bank, 2, 1200, 2200, 22050);
    looped.sustainLoop = 1;
    looped.loopStart = 300;
    looped.loopLength = 400;
    looped.releaseLoop = 1;
    looped.loop2Start = 500;
    looped.loop2Length = 200;
    BankPreset& a = AddPreset(bank, 0, "PIANO");
    BankVoice& plain = AddVoice(a, 0, 1);
    plain.params[33] = 5;
    BankVoice& busy = AddVoice(a, 1, 2);
    // Pairs of a parameter index and its value, many of them at the end of a range, where a wrong
    // bound or ladder would show.
    const std::pair<int, int> values[] = {{0, 10}, {1, 20}, {2, 31}, {3, 7},  {4, 32}, {5, 2},  {9, 30},  {10, 64},
                                          {11, 98}, {12, 15}, {13, 12}, {17, 9}, {19, 7}, {21, 15}, {24, -16},
                                          {33, 20}, {35, 12}, {36, 99}, {37, -50}, {40, 15}, {41, 8},  {42, 63},
                                          {43, 46}, {44, 39}, {25, 1},  {32, 1}};
    for (const auto& [i, v] : values) busy.params[static_cast<std::size_t>(i)] = v;
    AddGroup(a, 0, 0, 39, 0);
    AddGroup(a, 1, 40, 87, 1, 0);
    BankPreset& b = AddPreset(bank, 1, "ORGAN");
    AddVoice(b, 0, 1).params[33] = 5;
    AddGroup(b, 0, 20, 60, 0);
    // The last preset asks for a stack with nothing after it, so this comes back as 0.
    b.params[39] = 1;
    b.params[10] = 1;
    return bank;
  }
  struct Outcome {
    // Kept together so that a test can clean up both file lists however far the run got.
    ResultRecord result;
    InternalBank internal;
    WavRecordList wavs;
    WavRecordList clusterWavs;
    BankPointerList banks;
    EmaxTranslationOutcome out;
  };
  Outcome Run(const BankRecord& source, int memoryOption, int stereoMode = 0) {
    Outcome o;
    (void)InitBankHeader(ctx, 0, &o.internal);
    o.wavs = {NewWavRecord(ctx)};
    std::int32_t count = 0;
    o.result = TranslateEmaxToInternal(ctx, source, source.locations[0], 0, &o.internal, o.wavs, &count, 0, 0, 0);
    // The second translation has no sound internal bank to work on after a failure. The outcome
    // still carries the WAV list for the clean-up.
    if (!o.result.ok()) return o;
    // With no files the list still holds one blank record, which the second translation must not
    // take for a sample's file.
    if (count == 0) o.wavs.clear();
    EmaxTargetNaming naming;
    naming.baseName = "OUT";
    naming.folder = "P:\\QORV\\Images\\";
    naming.extension = memoryOption == 0 ? "EB1" : "EII";
    o.result = TranslateInternalToEmax(ctx, o.internal, 10000, 44100, memoryOption, 1, stereoMode, 0, 0, naming,
                                       &o.banks, o.clusterWavs, o.wavs, &o.out, 0, 1000, 0, 0, 0);
    return o;
  }
  // The caller's clean-up: every file of both lists goes.
  void CleanUp(Outcome& o) {
    for (WavFileRecord& w : o.wavs) w.id = -1;
    for (WavFileRecord& w : o.clusterWavs) w.id = -1;
    (void)DeleteTemporaryWavFiles(ctx, o.wavs);
    (void)DeleteTemporaryWavFiles(ctx, o.clusterWavs);
  }
  // The bank record as the reader gets it back from its encoded block.
  BankRecord ReadBack(const BankRecord& bank) {
    // The comparison runs on encoded bytes, not on the record in memory. The header is validated
    // first because reading the parameters needs it.
    std::vector<std::uint8_t> data(28672 + static_cast<std::size_t>(bank.totalSampleBytes), 0);
    EXPECT_TRUE(EncodeBankParameters(ctx, bank, data).ok());
    LocationRecord loc = bank.locations[0];
    BankHeader header;
    ResultRecord r = ValidateBankHeader(ctx, 0, loc, &header, 1, data, bank.samplerCode, nullptr);
    EXPECT_TRUE(r.ok()) << r.text;
    BankRecord back;
    r = ValidateBankParameters(ctx, loc, header, &back, 1, data);
    EXPECT_TRUE(r.ok()) << r.text;
    return back;
  }
};

TEST_F(EmaxRoundTripTest, AnEmaxBankComesBackWithOnlyTheExpectedChanges) {
  for (const std::int8_t code : {kSamplerCodeEmaxI, kSamplerCodeEmaxII}) {
    SCOPED_TRACE(code);
    const BankRecord source = Source(code);
    Outcome o = Run(source, code == kSamplerCodeEmaxI ? 0 : 1);
    ASSERT_TRUE(o.result.ok()) << o.result.text;
    EXPECT_EQ(o.out.clusterCount, 1);
    EXPECT_EQ(o.out.singleBank, 1);
    EXPECT_EQ(o.out.status, 0);
    EXPECT_EQ(o.out.stereoResult, 3);
    ASSERT_EQ(o.banks.size(), 1u);
    const BankRecord back = ReadBack(o.banks[0]);
    ASSERT_EQ(back.samples.size(), 2u);
    ASSERT_EQ(back.presets.size(), 2u);

    // Samples: longest first, the same sound, rate and loops.
    for (const BankSample& s : back.samples) {
      const BankSample& from = s.rate == 44100 ? source.samples[0] : source.samples[1];
      int lead = 0, tail = 0;
      ASSERT_TRUE(LocateSampleData(ctx, source, from, &lead, &tail).ok());
      // The guard words differ between the source and the result, so the bare sound is compared.
      // Its length is 1000 less the lead and tail found here, and the new sample is 42 words
      // longer than that.
      const std::int32_t sound = from.end - from.start - lead - tail;
      constexpr std::int32_t kA = 2, kB = 40; // the guard words of both kinds in this mode
      EXPECT_EQ(s.end - s.start, sound + kA + kB);
      EXPECT_EQ(s.sustainLoop, from.sustainLoop);
      EXPECT_EQ(s.releaseLoop, from.releaseLoop);
      if (from.sustainLoop == 1) {
        // Both loops keep their place in the sound, not in the sample: with 2 lead words the new
        // start is 302 - lead for a source loop at 300.
        EXPECT_EQ(s.loopStart - kA, from.loopStart - lead);
        EXPECT_EQ(s.loopLength, from.loopLength);
        EXPECT_EQ(s.loop2Start - kA, from.loop2Start - lead) << "the release loop is kept";
        EXPECT_EQ(s.loop2Length, from.loop2Length);
      }
    }
    // The first sample begins directly after the words reserved for this kind of bank.
    EXPECT_EQ(back.samples[0].start, GetReservedSampleWords(ctx, code));

    const BankPreset& a = back.presets[0];
    const BankPreset& b = back.presets[1];
    EXPECT_EQ(a.name, "PIANO");
    EXPECT_EQ(b.name, "ORGAN");
    EXPECT_EQ(b.params[39], 0);
    EXPECT_EQ(b.params[10], 0);
    EXPECT_EQ(a.params[40], 6);
    EXPECT_EQ(a.params[34], 87);
    EXPECT_EQ(a.params[35], 0);
    // The one key area from 20 to 60 comes back with an area for keys 0 to 19 below it and one for
    // 61 to 87 above.
    EXPECT_EQ(b.voiceGroups.size(), 3u) << "unplayed keys make key areas of their own";
    EXPECT_EQ(b.params[41], 3);
    EXPECT_EQ(a.keyMap[10], a.keyMap[39]);
    EXPECT_NE(a.keyMap[39], a.keyMap[40]);
    ASSERT_EQ(a.voices.size(), 2u);
    EXPECT_EQ(a.voices[0].name, "VOICE ") << "an Emax voice keeps six characters";

    // Voices: everything stays but what the two ladders and ranges change.
    std::array<std::int32_t, 48> plain = source.presets[0].voices[0].params;
    // The step 77 is what the internal default period of 280 converts to. The sample number is
    // copied from the result because samples are numbered anew.
    plain[10] = 77;
    plain[45] = a.voices[0].params[45];
    if (code == kSamplerCodeEmaxI) plain[33] = 6;
    EXPECT_EQ(a.voices[0].params, plain);
    std::array<std::int32_t, 48> busy = source.presets[0].voices[1].params;
    // Steps 64, 12 and 12 land on neighbouring steps, as the ladders of the two directions do not
    // match one to one. The 8 in parameter 41 is held to 7, the top of its range. The tuning of 9
    // is a multiple of 3 and returns unchanged.
    busy[10] = 62;
    busy[13] = 10;
    busy[35] = 14;
    busy[41] = 7;
    busy[45] = a.voices[1].params[45];
    if (code == kSamplerCodeEmaxI) busy[33] = 6;
    EXPECT_EQ(a.voices[1].params, busy);
    EXPECT_EQ(a.voices[0].params[45], b.voices[0].params[45]) << "the shared sample is stored once";
    CleanUp(o);
    EXPECT_TRUE(Names("Temp").empty());
  }
}

TEST_F(EmaxRoundTripTest, AFailedWriteAtAnyStepLeavesTheTemporaryFolderAsItWas) {
  Touch("Temp/KEEP.WAV");
  const BankRecord source = Source(kSamplerCodeEmaxII);
  int failures = 0;
  // Each round lets the fault strike one write later, until a run finishes before it is due. That
  // run must succeed and ends the loop; 40 is a stop in case this does not happen.
  for (int nth = 1; nth <= 40; ++nth) {
    plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, "P:\\QORV\\Temp\\*", nth, 112);
    Outcome o = Run(source, 1);
    // Has to be read before the reset, which clears pending faults and would make each run look as
    // if its fault had fired.
    const bool fired = plat::testing::PendingFaults() == 0;
    plat::testing::ResetFaults();
    if (!fired) {
      ASSERT_TRUE(o.result.ok()) << o.result.text;
      CleanUp(o);
      EXPECT_EQ(Names("Temp"), (std::vector<std::string>{"KEEP.WAV"}));
      break;
    }
    ++failures;
    EXPECT_FALSE(o.result.ok()) << nth;
    // Files of the first translation can still be there when the second one fails. They belong to
    // the caller, so the folder is compared after the clean-up.
    CleanUp(o);
    EXPECT_EQ(Names("Temp"), (std::vector<std::string>{"KEEP.WAV"})) << "write " << nth;
  }
  EXPECT_GE(failures, 6) << "the samples, their working copies and the bank's files were each tried";
}

TEST_F(EmaxRoundTripTest, StereoModeOnePairsStereoSamples) {
  for (const bool layered : {false, true}) {
    SCOPED_TRACE(layered);
    // The 2000 values are 1000 frames of two channels, which matches the sample length set below.
    PutPcm("WIDE.WAV", 2, 44100, std::vector<std::int16_t>(2000, 100));
    InternalBank bank;
    (void)InitBankHeader(ctx, 0, &bank);
    bank.name = "STEREO";
    SampleInfo s;
    (void)InitSampleInfo(ctx, 0, &s);
    s.channels = 2;
    s.length = 1000;
    s.sampleRate = 44100;
    s.leftInUse = s.rightInUse = 1;
    s.status = kItemValid;
    s.name = "WIDE";
    s.wavPath = Path("WIDE.WAV");
    bank.samples = {s};
    InternalVoice v;
    (void)InitVoice(ctx, 0, &v);
    VoiceSample(v) = 0;
    bank.voices = {v};
    PresetNode node;
    // The preset has to exist before InitPreset is given a pointer into it.
    node.preset = InternalPreset{};
    (void)InitPreset(ctx, 1, 0, &*node.preset);
    node.preset->voicegroups[0].priVoice = 0;
    if (layered) {
      // A key area that already plays two voices takes the mono mix.
      bank.voices.push_back(v);
      bank.voices.back().number = 1;
      // An Emax key area has two voice slots. A stereo sample split into left and right needs
      // both, so the second voice leaves no room for the split.
      node.preset->voicegroups[0].secVoice = 1;
    }
    bank.presets = {node};
    WavRecordList wavs{Read("WIDE.WAV")};
    WavRecordList clusterWavs;
    BankPointerList banks;
    EmaxTranslationOutcome out;
    EmaxTargetNaming naming;
    naming.baseName = "S";
    const ResultRecord r = TranslateInternalToEmax(ctx, bank, 10000, 44100, 1, 1, 1, 0, 0, naming, &banks, clusterWavs,
                                                   wavs, &out, 0, 1000, 0, 0, 0);
    ASSERT_TRUE(r.ok()) << r.text;
    ASSERT_EQ(banks.size(), 1u);
    const BankVoiceGroup& g = banks[0].presets[0].voiceGroups[0];
    // Both slots are in use in either case: by the two layered voices, or by the left and right
    // halves of one.
    EXPECT_NE(g.values[5], kNoKeyArea);
    EXPECT_NE(g.values[6], kNoKeyArea);
    if (layered) {
      EXPECT_EQ(out.stereoResult, 0);
      EXPECT_EQ(banks[0].samples.size(), 1u) << "the mono mix";
      EXPECT_EQ(banks[0].presets[0].voices[0].params[41], 0);
    } else {
      EXPECT_EQ(out.stereoResult, 1);
      EXPECT_EQ(banks[0].samples.size(), 2u) << "left and right";
      EXPECT_EQ(g.values[2], 1) << "a stereo pair";
      // The left half goes to -7 and the right to 7, the far ends used for panning, while the mono
      // mix stays in the middle at 0.
      EXPECT_EQ(banks[0].presets[0].voices[0].params[41], -7);
      EXPECT_EQ(banks[0].presets[0].voices[1].params[41], 7);
    }
    for (WavFileRecord& w : wavs) w.id = -1;
    for (WavFileRecord& w : clusterWavs) w.id = -1;
    (void)DeleteTemporaryWavFiles(ctx, wavs);
    (void)DeleteTemporaryWavFiles(ctx, clusterWavs);
    EXPECT_TRUE(Names("Temp").empty());
  }
}

} // namespace
} // namespace qorv
