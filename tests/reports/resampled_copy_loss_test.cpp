#include "reports/resampled_copy_loss.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "internal/bank_fields.h"
#include "records/internal_bank.h"
#include "wav/wav_test_support.h"

namespace qorv {
namespace {

using namespace testing;

class WavLoudestPowerTest : public WavTest {};

// A held loop plays on, so its loudest 50 ms may lie across its end and
// its next pass: a 125 ms loop loud in its first and last 25 ms is as loud
// as the same loop turned to be loud in its first 50 ms, and one loud in
// 25 ms only sounds 3 dB quieter.
TEST_F(WavLoudestPowerTest, ALoopsLoudestFiftyMillisecondsMayLieAcrossItsEnd) {
  constexpr std::int32_t kRate = 32000, kFrames = 4000; // 50 ms: 1,600 frames
  const auto loop = [&](const std::string& name, std::int32_t loudFrom, std::int32_t loudTo, std::int32_t loudFrom2,
                        std::int32_t loudTo2) {
    std::vector<std::int16_t> points;
    for (std::int32_t i = 0; i < kFrames; ++i) {
      const bool loud = (i >= loudFrom && i < loudTo) || (i >= loudFrom2 && i < loudTo2);
      points.push_back(static_cast<std::int16_t>(loud ? (i % 2 == 0 ? 20000 : -20000) : 0));
    }
    PutPcm(name, 1, kRate, points);
    SampleInfo s;
    s.start = 0, s.length = kFrames, s.sampleRate = kRate;
    s.loopOn = 1, s.loopStart = 0, s.loopLength = kFrames;
    double power = 0;
    EXPECT_TRUE(WavLoudestPower(ctx, Path(name), s, &power)) << name;
    return 10 * std::log10(power / (20000.0 * 20000.0));
  };
  EXPECT_NEAR(loop("FIRST.WAV", 0, 1600, 0, 0), 0, 0.1);
  EXPECT_NEAR(loop("ENDS.WAV", 0, 800, 3200, kFrames), 0, 0.1);
  EXPECT_NEAR(loop("ONE.WAV", 0, 800, 0, 0), -3.01, 0.1);
}

class ResampledCopyReasonTest : public WavTest {};

// A copy octaves away is named where the key plays it at another level
// than its sample, as heard: few points resampled hold another mean (a loop
// of 137 points made 34, louder with it though quieter about its mean), and
// a short sound's copy holds its points cut to whole ones (11 points two
// octaves up make 2, not 2.75: 2.46 octaves by their count).
TEST_F(ResampledCopyReasonTest, ACopyIsNamedByTheLevelItPlaysAt) {
  constexpr std::int32_t kRate = 44100;
  const auto wave = [](std::int32_t n, double mean, double swing) {
    std::vector<std::int16_t> points;
    // A period over the points; too few for one: their swing each way.
    for (std::int32_t i = 0; i < n; ++i)
      points.push_back(static_cast<std::int16_t>(
          std::lround(mean + swing * (n < 4 ? (i % 2 == 0 ? 1 : -1) : std::sin(6.283185307179586 * i / n)))));
    return points;
  };
  struct Case {
    const char* what;
    std::int32_t points, copyPoints;
    bool looped;
    double mean, swing, copyMean, copySwing;
    bool named;
  } cases[] = {
      {"a loop whose copy holds another mean", 137, 34, true, 1000, 8000, 6000, 7000, true},
      {"a loop whose copy keeps its level", 137, 34, true, 1000, 8000, 1000, 8000, false},
      {"a loop whose copy is quieter", 137, 34, true, 0, 8000, 0, 5000, true},
      {"a short sound's copy of whole points", 11, 2, false, 0, 20000, 0, 5000, true},
      // Two points played at a quarter of the pace: 8 of the sample's
      // points long, as loud with a quarter of its 11 points' power.
      {"a short sound's copy as loud", 11, 2, false, 0, 20000, 0, 16583, false},
  };
  for (const Case& c : cases) {
    PutPcm("SAMPLE.WAV", 1, kRate, wave(c.points, c.mean, c.swing));
    PutPcm("COPY.WAV", 1, kRate, wave(c.copyPoints, c.copyMean, c.copySwing));
    InternalBank bank;
    for (const auto& [number, points, file] : {std::tuple{1, c.points, "SAMPLE.WAV"}, std::tuple{2, c.copyPoints, "COPY.WAV"}}) {
      SampleInfo s;
      s.number = number, s.sourceNumber = 7, s.channels = 1, s.length = points, s.sampleRate = kRate;
      s.loopOn = c.looped ? 1 : 0, s.loopLength = c.looped ? points : 0;
      s.status = kItemValid, s.wavPath = Path(file);
      // The copy two octaves up of sample 1.
      if (number == 2) s.copyOctaves = 2, s.copyOf = 1;
      bank.samples.push_back(s);
    }
    InternalVoice v;
    VoiceSample(v) = 2;
    const std::vector<std::string> why = ResampledCopyReason(ctx, bank)(v);
    EXPECT_EQ(why, c.named ? std::vector<std::string>{"resampled copy"} : std::vector<std::string>{}) << c.what;
  }
}

// A key far below the root hears less of the points in its 50 ms: a copy
// is weighed at the pace of the lowest key that plays it, not at the one
// that plays it as long as its sample, which no key need play. Here the
// copy's burst is quieter than the sample's and twice as long: at that
// pace the copy reads 0.2 dB louder, yet the lowest key, two octaves
// below, hears the burst alone, 2.5 dB quieter.
TEST_F(ResampledCopyReasonTest, ACopyIsWeighedAtThePaceOfItsLowestKey) {
  constexpr std::int32_t kRate = 44100;
  const auto burst = [](std::int32_t n, std::int32_t loud, double burstSwing, double tailSwing) {
    std::vector<std::int16_t> points;
    for (std::int32_t i = 0; i < n; ++i)
      points.push_back(static_cast<std::int16_t>(std::lround((i < loud ? burstSwing : tailSwing) * (i % 2 == 0 ? 1 : -1))));
    return points;
  };
  // 200 ms, its first 12.5 ms loud; the copy two octaves up a quarter as long.
  PutPcm("SAMPLE.WAV", 1, kRate, burst(8820, 551, 20000, 5000));
  PutPcm("COPY.WAV", 1, kRate, burst(2205, 276, 15000, 5000));
  struct Case {
    const char* what;
    int lowestKey; // the copy's voice plays its points at their rate on key 84
    double decibels;
  } cases[] = {
      {"lowest key four octaves below the copy's root", 36, 20 * std::log10(20000.0 / 15000)},
      // Its lowest key playing the copy as long as the sample.
      {"lowest key two octaves below the copy's root", 60, -0.23},
  };
  for (const Case& c : cases) {
    InternalBank bank;
    for (const auto& [number, points, file] : {std::tuple{1, 8820, "SAMPLE.WAV"}, std::tuple{2, 2205, "COPY.WAV"}}) {
      SampleInfo s;
      s.number = number, s.sourceNumber = 7, s.channels = 1, s.length = points, s.sampleRate = kRate;
      s.status = kItemValid, s.wavPath = Path(file);
      if (number == 2) s.copyOctaves = 2, s.copyOf = 1;
      bank.samples.push_back(s);
    }
    InternalVoice v;
    v.number = 5;
    VoiceSample(v) = 2;
    bank.voices.push_back(v);
    InternalVoicegroup g;
    g.number = 0, g.priVoice = 5;
    g.priSlot[kVoiceSlotOriginalKey] = 84;
    InternalPreset p;
    p.voicegroups.push_back(g);
    for (int key = c.lowestKey; key <= 72; ++key) p.keyMap[static_cast<std::size_t>(key)] = 0;
    bank.presets.push_back(PresetNode{p});
    const std::map<std::int32_t, double> decibels = ResampledCopyDecibels(ctx, bank);
    ASSERT_TRUE(decibels.contains(5)) << c.what;
    EXPECT_NEAR(decibels.at(5), c.decibels, 0.1) << c.what;
    const bool named = std::abs(c.decibels) > 1.5;
    EXPECT_EQ(ResampledCopyReason(ctx, bank)(v), named ? std::vector<std::string>{"resampled copy"} : std::vector<std::string>{})
        << c.what;
    // With a step of 0.1 dB the same way, as its level takes on the target.
    EXPECT_EQ(ResampledCopyReason(ctx, bank, nullptr, {{5, 0.1}})(v),
              named ? std::vector<std::string>{"resampled copy"} : std::vector<std::string>{})
        << c.what;
  }
}

// Only a copy the conversion made is one. A sample of the source's own
// points, its working sample numbered after the copy made of it two
// octaves down (four times its points), lies whole octaves from that copy
// by its length; taken for a copy of the copy, its voice was named for
// the copy's level and took it as a step besides (0.6 dB louder, which
// left a key 1.52 dB off unnamed). The copy itself is still weighed
// against the sample it was made of, whatever their numbers.
TEST_F(ResampledCopyReasonTest, ASampleOfTheSourcesPointsIsNoCopyOfACopyOfIt) {
  constexpr std::int32_t kRate = 44100;
  const auto sine = [](std::int32_t n, double swing) {
    std::vector<std::int16_t> points;
    for (std::int32_t i = 0; i < n; ++i) points.push_back(static_cast<std::int16_t>(std::lround(swing * std::sin(6.283185307179586 * i / 34))));
    return points;
  };
  PutPcm("SAMPLE.WAV", 1, kRate, sine(136, 8000));
  // Two octaves down: the points four times as many, and quieter.
  PutPcm("COPY.WAV", 1, kRate, sine(544, 5000));
  InternalBank bank;
  // The sample as the source gave it (left out once the working samples
  // were made), its copy, and the working samples of both, numbered anew.
  for (const auto& [number, points, file, octaves, of, status] :
       {std::tuple{1, 136, "SAMPLE.WAV", 0, -1, kItemEmpty}, std::tuple{2, 544, "COPY.WAV", -2, 1, kItemEmpty},
        std::tuple{3, 544, "COPY.WAV", -2, 1, kItemValid}, std::tuple{4, 136, "SAMPLE.WAV", 0, -1, kItemValid}}) {
    SampleInfo s;
    s.number = number, s.sourceNumber = 7, s.channels = 1, s.length = points, s.sampleRate = kRate;
    s.loopOn = 1, s.loopLength = points;
    s.status = status, s.wavPath = Path(file);
    s.copyOctaves = octaves, s.copyOf = of;
    bank.samples.push_back(s);
  }
  std::vector<InternalVoice> voices(2);
  voices[0].number = 10, VoiceSample(voices[0]) = 4;
  voices[1].number = 11, VoiceSample(voices[1]) = 3;
  bank.voices = voices;
  const VoiceLevelReason reason = ResampledCopyReason(ctx, bank);
  EXPECT_EQ(reason(voices[0]), std::vector<std::string>{});
  EXPECT_EQ(reason(voices[1]), std::vector<std::string>{"resampled copy"});
  const std::map<std::int32_t, double> decibels = ResampledCopyDecibels(ctx, bank);
  EXPECT_FALSE(decibels.contains(10));
  ASSERT_TRUE(decibels.contains(11));
  EXPECT_NEAR(decibels.at(11), 20 * std::log10(8000.0 / 5000.0), 0.2);
}

// A voice may turn its sample's loop off (the Emulator III's loops are the
// samples'): it plays the copy and its sample once, and they are weighed
// so. Here a strike's loop plays on as loud in both, yet the copy's points
// before it, an octave up, hold more power: played once the copy reads
// 2.5 dB louder, about their mean within 0.4 dB, and looping alike (a
// kit key 1.62 dB quieter went unnamed where its loop, turned off, was
// heard playing on).
TEST_F(ResampledCopyReasonTest, ACopyPlayedOnceIsWeighedPlayedOnce) {
  constexpr std::int32_t kRate = 44100;
  std::vector<std::int16_t> sample, copy;
  for (int i = 0; i < 16; ++i) sample.push_back(static_cast<std::int16_t>(i % 2 == 0 ? 10000 : -10000));
  for (int i = 0; i < 6; ++i) copy.push_back(static_cast<std::int16_t>(i % 2 == 0 ? 20000 : 2000));
  copy.push_back(10000), copy.push_back(-10000);
  PutPcm("SAMPLE.WAV", 1, kRate, sample);
  PutPcm("COPY.WAV", 1, kRate, copy);
  for (const bool once : {false, true}) {
    InternalBank bank;
    // Each looped over its last swings; the copy an octave up of sample 1.
    for (const auto& [number, points, file] : {std::tuple{1, 16, "SAMPLE.WAV"}, std::tuple{2, 8, "COPY.WAV"}}) {
      SampleInfo s;
      s.number = number, s.sourceNumber = 7, s.channels = 1, s.length = points, s.sampleRate = kRate;
      s.loopOn = 1, s.loopStart = points - points / 4, s.loopLength = points / 4;
      s.status = kItemValid, s.wavPath = Path(file);
      if (number == 2) s.copyOctaves = 1, s.copyOf = 1;
      bank.samples.push_back(s);
    }
    InternalVoice v;
    v.number = 5;
    VoiceSample(v) = 2;
    constexpr std::size_t kVoiceLoopEnabled = 55;
    v.parameters[kVoiceLoopEnabled] = once ? 0 : 1;
    bank.voices.push_back(v);
    EXPECT_EQ(ResampledCopyReason(ctx, bank)(v), once ? std::vector<std::string>{"resampled copy"} : std::vector<std::string>{})
        << (once ? "played once" : "looping");
    const std::map<std::int32_t, double> decibels = ResampledCopyDecibels(ctx, bank);
    ASSERT_TRUE(decibels.contains(5));
    EXPECT_NEAR(decibels.at(5), once ? -2.47 : 0, 0.1) << (once ? "played once" : "looping");
  }
}

} // namespace
} // namespace qorv
