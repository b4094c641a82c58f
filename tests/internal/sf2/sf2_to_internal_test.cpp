#include <gtest/gtest.h>

#include "internal/item_lookup.h"
#include "internal/sf2/sf2_placeholders.h"
#include "internal/sf2/sf2_to_internal_samples.h"
#include "files/program_drive_fixture.h"
#include "platform/host_fs.h"
#include "samplers/sf2/sf2_file_list.h"
#include "samplers/sf2/sf2_generator_rules.h"
#include "records/item_origin_refs.h"
#include "samplers/sf2/sf2_test_bank.h"
#include "wav/wav_temporary_files.h"

namespace qorv {
namespace {

using sf2test::BankBuilder;

InternalVoice VoiceOf(int sample, std::int32_t status) {
  InternalVoice v;
  v.parameters[kVoiceSampleNumber] = sample;
  v.status = status;
  return v;
}

struct Sf2ToInternal : ::testing::Test {
  CallContext ctx;
  BankBuilder b;
  int right = 0, left = 0, mono = 0, broken = 0;
  void SetUp() override {
    right = b.Sample("Str R", 800, 0, 700, 2, 1);
    left = b.Sample("Str L", 800, 0, 700, 3, 0);
    broken = b.Sample("Bad", 800, 0, 700, 1, 0, 0, 12);
    mono = b.Sample("Mono", 800, 0, 700);
    b.Finish(ctx);
  }
  std::vector<InternalSample> Build(const std::vector<InternalVoice>& voices) {
    std::vector<InternalSample> samples;
    int count = -1;
    EXPECT_TRUE(BuildSf2InternalSamples(ctx, b.bank, nullptr, 0, voices, samples, &count).ok());
    EXPECT_EQ(count, static_cast<int>(samples.size()));
    return samples;
  }
};

TEST_F(Sf2ToInternal, APairPlayedTogetherBecomesOneStereoSample) {
  const auto samples = Build({VoiceOf(right, 99), VoiceOf(left, 99)});
  ASSERT_EQ(samples.size(), 2u); // the invalid sample keeps its place
  EXPECT_EQ(samples[0].channels, 2);
  EXPECT_EQ(samples[0].sourceNumber, (left + 1) * 100000 + right + 1);
  EXPECT_NE(samples[0].wavPath.find("_0S."), std::string::npos);
  EXPECT_EQ(samples[1].status, kItemEmpty);
  EXPECT_EQ(samples[1].number, 1);
  EXPECT_EQ(samples[1].sourceNumber, broken + 1);
}

TEST_F(Sf2ToInternal, OutcomesOfPairsPlayedAloneOrOnOneSide) {
  struct Case {
    std::vector<InternalVoice> voices;
    std::vector<int> channels; // of the made samples, the invalid one (0) included
  };
  const std::vector<Case> cases = {
      // The left side plays alone: stereo from the right, mono from the left.
      {{VoiceOf(right, 99), VoiceOf(left, 98)}, {2, 1, 0}},
      // Only the right side is played, paired: it makes the stereo sample.
      {{VoiceOf(right, 99)}, {2, 0}},
      // Used alone and paired: a mono and a stereo sample.
      {{VoiceOf(right, 98), VoiceOf(right, 99), VoiceOf(left, 99)}, {1, 2, 0}},
      // A mono sample used both ways is made once.
      {{VoiceOf(mono, 98), VoiceOf(mono, 99)}, {0, 1}},
      // Nothing used: only the invalid sample.
      {{}, {0}},
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const auto samples = Build(cases[k].voices);
    ASSERT_EQ(samples.size(), cases[k].channels.size()) << k;
    for (std::size_t i = 0; i < samples.size(); ++i) {
      EXPECT_EQ(samples[i].channels, cases[k].channels[i]) << k << "/" << i;
      EXPECT_EQ(samples[i].number, static_cast<std::int32_t>(i)) << k;
    }
  }
}

// Sample numbers far apart are looked up another way than numbers close
// together from 0: the same voices and usage make the same samples.
TEST_F(Sf2ToInternal, SamplesNumberedFarApartAreMadeAsCloseOnes) {
  const auto far = [](std::int32_t n) { return n * 1000 + 5; };
  Sf2Bank spread = b.bank;
  for (Sf2Sample& s : spread.samples) {
    s.number = far(s.number);
    s.link = far(s.link);
  }
  const auto usageOf = [](const Sf2Bank& bank) {
    Sf2SampleZoneUsageList usage;
    for (const Sf2Sample& s : bank.samples) usage.push_back({s.number, 2, 1, 3});
    return usage;
  };
  const std::vector<std::vector<std::pair<int, std::int32_t>>> cases = {
      {{right, 99}, {left, 98}}, {{right, 99}}, {{right, 98}, {right, 99}, {left, 99}}, {{mono, 98}, {mono, 99}}, {}};
  for (std::size_t k = 0; k < cases.size(); ++k) {
    std::vector<InternalVoice> close, apart;
    for (const auto& [sample, status] : cases[k]) {
      close.push_back(VoiceOf(sample, status));
      apart.push_back(VoiceOf(far(sample), status));
    }
    for (const bool withUsage : {false, true}) {
      const Sf2SampleZoneUsageList closeUsage = usageOf(b.bank), apartUsage = usageOf(spread);
      std::vector<InternalSample> one, other;
      int count = -1;
      ASSERT_TRUE(BuildSf2InternalSamples(ctx, b.bank, withUsage ? &closeUsage : nullptr,
                                          withUsage ? static_cast<int>(closeUsage.size()) : 0, close, one, &count)
                      .ok());
      ASSERT_TRUE(BuildSf2InternalSamples(ctx, spread, withUsage ? &apartUsage : nullptr,
                                          withUsage ? static_cast<int>(apartUsage.size()) : 0, apart, other, &count)
                      .ok());
      ASSERT_EQ(one.size(), other.size()) << k;
      ASSERT_FALSE(one.empty()) << k; // the invalid sample at least
      for (std::size_t i = 0; i < one.size(); ++i) {
        std::int32_t a = -1, c = -1, expected = -1;
        ASSERT_TRUE(DecodeItemRef(ctx, &a, &c, one[i].sourceNumber).ok());
        ASSERT_TRUE(EncodeItemRef(ctx, far(a), c == -1 ? -1 : far(c), &expected).ok());
        InternalSample same = other[i];
        EXPECT_EQ(same.sourceNumber, expected) << k << "/" << i;
        same.sourceNumber = one[i].sourceNumber;
        EXPECT_EQ(same, one[i]) << k << "/" << i << " usage " << withUsage;
      }
      if (withUsage) {
        EXPECT_EQ(one.front().loopOn, one.front().status == kItemValid ? 1 : 0) << k;
      }
    }
  }
}

TEST_F(Sf2ToInternal, APairThatDiffersGivesTwoMonoSamples) {
  b.bank.samples[static_cast<std::size_t>(left)].rate = 22050;
  const auto samples = Build({VoiceOf(right, 99), VoiceOf(left, 99)});
  ASSERT_EQ(samples.size(), 3u);
  EXPECT_EQ(samples[0].channels, 1);
  EXPECT_EQ(samples[1].channels, 1);
  EXPECT_EQ(samples[1].sourceNumber, left + 1);
}

TEST_F(Sf2ToInternal, NoValidSampleWritesNoFile) {
  WavRecordList wavs(1);
  int files = -1;
  std::vector<InternalSample> samples = Build({});
  ASSERT_TRUE(ExtractSf2BankSamplesToWav(ctx, b.bank, nullptr, 0, nullptr, 0, samples, wavs, &files).ok());
  EXPECT_EQ(files, 0);
  EXPECT_EQ(wavs.size(), 1u);
  // A sample whose source is not in the bank is an inconsistency.
  samples.push_back(samples.front());
  samples.back().status = kItemValid;
  samples.back().sourceNumber = 77;
  EXPECT_EQ(ExtractSf2BankSamplesToWav(ctx, b.bank, nullptr, 0, nullptr, 0, samples, wavs, &files).code, 896);
  EXPECT_EQ(files, 0);
}

// The samples of a bank written one after another into the temporary
// folder look at the folder once for all of them, not once a file: the host
// is asked as often for three files as for one, bar each file's own.
struct Sf2SamplesToTemp : ProgramDriveTest {
  BankBuilder b;
  void SetUp() override {
    ProgramDriveTest::SetUp();
    ASSERT_TRUE(drive_->MakeHostFolder("QORV/Temp"));
  }
};

TEST_F(Sf2SamplesToTemp, SamplesWrittenTogetherLookAtTheirFolderOnce) {
  const int kSamples = 3;
  for (int n = 0; n < kSamples; ++n) b.Sample("Mono" + std::to_string(n), 800, 0, 700);
  const std::vector<std::uint8_t> image = sf2test::Image(ctx, b.Finish(ctx));
  ASSERT_TRUE(drive_->WriteHostFile("QORV/Images/B.SF2", std::string(image.begin(), image.end())));
  LocationRecord file = NewLocation(ctx);
  file.imageType = kImageTypeSoundFontBank;
  file.name = "B.SF2";
  file.fullPath = Win("Images\\B.SF2");
  file.status = 1;
  ASSERT_TRUE(LoadSf2File(ctx, file, b.bank.header).ok());
  std::vector<InternalVoice> voices;
  for (int n = 0; n < kSamples; ++n) voices.push_back(VoiceOf(n, 99));
  std::vector<InternalSample> samples;
  int count = -1;
  ASSERT_TRUE(BuildSf2InternalSamples(ctx, b.bank, nullptr, 0, voices, samples, &count).ok());
  ASSERT_EQ(count, kSamples);
  std::vector<std::size_t> lookups;
  for (const int files : {1, kSamples}) {
    const std::vector<InternalSample> some(samples.begin(), samples.begin() + files);
    WavRecordList wavs;
    int made = -1;
    const std::size_t before = plat::testing::CountHostStatusLookups();
    const ResultRecord r = ExtractSf2BankSamplesToWav(ctx, b.bank, nullptr, 0, nullptr, 0, some, wavs, &made);
    lookups.push_back(plat::testing::CountHostStatusLookups() - before);
    ASSERT_TRUE(r.ok()) << r.text;
    ASSERT_EQ(made, files);
    ASSERT_TRUE(DeleteTemporaryWavFiles(ctx, wavs).ok());
  }
  // Each file after the first asks the host one call less: its folder.
  EXPECT_LE(lookups[1], lookups[0] + (kSamples - 1) * (lookups[0] - 1));
}

TEST_F(Sf2ToInternal, PlaceholdersForWhatWasNotTranslated) {
  b.Preset("Kept", 0);
  b.Preset("Dropped", 1);
  b.Preset("Invalid", 2);
  b.bank.presets[2].status = 7;
  b.Finish(ctx);
  InternalBank bank;
  PresetNode kept = NewPresetNode(ctx);
  kept.preset = NewInternalPreset(ctx);
  kept.preset->sourceNumber = 0;
  bank.presets.push_back(std::move(kept));
  PresetNode invalidKept = NewPresetNode(ctx);
  invalidKept.preset = NewInternalPreset(ctx);
  invalidKept.preset->sourceNumber = 2;
  bank.presets.push_back(std::move(invalidKept));
  bank.samples = Build({VoiceOf(right, 99), VoiceOf(left, 99)});
  int presets = -1, samples = -1;
  ASSERT_TRUE(AppendUntranslatedSf2Items(ctx, b.bank, bank, &presets, &samples).ok());
  EXPECT_EQ(presets, 2);
  ASSERT_EQ(bank.presets.size(), 4u);
  EXPECT_EQ(bank.presets[2].preset->name, "Dropped");
  EXPECT_EQ(bank.presets[2].preset->status, kItemUnused);
  EXPECT_EQ(bank.presets[2].preset->number, -1);
  EXPECT_EQ(bank.presets[3].preset->sourceNumber, 2);
  // Both sides of the stereo sample have their counterpart; the invalid and
  // the unused one get placeholders.
  EXPECT_EQ(samples, 2);
  ASSERT_EQ(bank.samples.size(), 4u);
  EXPECT_EQ(bank.samples[2].sourceNumber, broken + 1);
  EXPECT_EQ(bank.samples[3].sourceNumber, mono + 1);
  EXPECT_EQ(bank.samples[3].status, kItemUnused);
  // A header without samples or presets adds none.
  b.bank.header.sampleCount = 0;
  b.bank.header.presetCount = 0;
  ASSERT_TRUE(AppendUntranslatedSf2Items(ctx, b.bank, bank, &presets, &samples).ok());
  EXPECT_EQ(presets + samples, 0);
}

TEST(FindVoicePresets, FirstPresetAndWhetherAnotherPlaysTheVoice) {
  CallContext ctx;
  std::vector<PresetNode> presets;
  const auto add = [&](std::int32_t number, std::int32_t status, std::int32_t pri, std::int32_t sec,
                       std::int32_t groupStatus) {
    PresetNode node = NewPresetNode(ctx);
    node.preset = NewInternalPreset(ctx);
    node.preset->number = number;
    node.preset->status = status;
    InternalVoicegroup g = NewInternalVoicegroup(ctx);
    g.priVoice = pri;
    g.secVoice = sec;
    g.status = groupStatus;
    node.preset->voicegroups.push_back(g);
    presets.push_back(std::move(node));
  };
  add(0, 0, 5, -1, 1); // a preset of status 0 does not count
  add(1, 1, 5, -1, 0); // nor a voicegroup of status 0
  add(2, 1, -1, 5, 1);
  add(3, 1, 6, -1, 1);
  std::int32_t first = 0;
  int several = -1;
  ASSERT_TRUE(FindVoicePresets(ctx, presets, 5, &first, &several).ok());
  EXPECT_EQ(first, 2);
  EXPECT_EQ(several, 0);
  add(4, 1, 5, 5, 1);
  ASSERT_TRUE(FindVoicePresets(ctx, presets, 5, &first, &several).ok());
  EXPECT_EQ(first, 2);
  EXPECT_EQ(several, 1);
  ASSERT_TRUE(FindVoicePresets(ctx, presets, 9, &first, &several).ok());
  EXPECT_EQ(first, -1);
  EXPECT_EQ(several, 0);
}

// A side of a pair whose partner is not in the bank stops the samples,
// naming the missing number; no sample is counted.
TEST_F(Sf2ToInternal, APairWithoutItsPartnerFails) {
  b.bank.samples[static_cast<std::size_t>(right)].link = 42;
  std::vector<InternalSample> samples;
  int count = -1;
  const ResultRecord r = BuildSf2InternalSamples(ctx, b.bank, nullptr, 0, {VoiceOf(right, 99)}, samples, &count);
  EXPECT_EQ(r.code, 894);
  EXPECT_EQ(r.severity, 'E');
  EXPECT_EQ(r.text, "Sample 42 not found in sample list.");
  EXPECT_EQ(count, 0);
}

} // namespace
} // namespace qorv
