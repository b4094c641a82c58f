// A quiet square whose resampling to the SP-12's rate loses a little of its
// level (its edges fall between the new points) and whose 12-bit words lose
// a little more (its points round down to the step below them): neither
// loss alone reaches the mark, together they pass it, and the report names
// the keys. A square a step quieter loses less in its words: together under
// the mark, it is not named. Words that play a sound louder add to a
// volume that does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

// Squares of 11 points a period (3 up, 8 down), a second long at 44,100 Hz,
// on key 60 at their root: one of a swing of 24 (some 0.6 dB lost to the
// rate and 1.2 to the words of the points made), one of 17 (0.6 and 0.4).
po::Bytes QuietSquareFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  const int loud = b.Sample("SQ24", 44100, 1000, 44100);
  const int soft = b.Sample("SQ17", 44100, 1000, 44100);
  const std::vector<int> samples{loud, soft};
  for (std::size_t i = 0; i < samples.size(); ++i) {
    b.Instrument(i == 0 ? "SQ24" : "SQ17");
    b.InstrumentZone({{kSf2OpKeyRange, 60, 60}, {kSf2OpSampleModes, 0}, {kSf2OpSampleId, samples[i]}});
    b.Preset(i == 0 ? "SQ24" : "SQ17", static_cast<int>(i));
    b.PresetZone({{kSf2OpInstrument, static_cast<int>(i)}});
  }
  const auto points = sf2test::PointSound([](const Sf2Sample& s, std::uint64_t i) {
    const int swing = s.name == "SQ24" ? 24 : 17;
    return i % 11 < 3 ? swing : -swing;
  });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

// A square of a swing of 57 at the SP-12's own rate, whose words (of 64)
// play it 1.0 dB louder, at an attenuation of 0.8 dB that the SP-12's
// loudest volume plays louder still: 1.8 dB together.
po::Bytes LouderSquareFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  const int square = b.Sample("SQ57", 26040, 1000, 26040);
  b.bank.samples[static_cast<std::size_t>(square)].rate = 26040;
  b.Instrument("SQ57");
  b.InstrumentZone({{kSf2OpKeyRange, 60, 60}, {kSf2OpSampleModes, 0}, {kSf2OpInitialAttenuation, 8}, {kSf2OpSampleId, square}});
  b.Preset("SQ57", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto points = sf2test::PointSound([](const Sf2Sample&, std::uint64_t i) { return i % 11 < 3 ? 57 : -57; });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

// A loud square of whole words at the SP-12's own rate, at an attenuation
// of 24.5 dB, midway between two of its volumes 5 dB apart: named for the
// volume alone.
po::Bytes SteppedVolumeFont(CallContext& ctx) {
  sf2test::BankBuilder b;
  const int square = b.Sample("STEP", 26040, 1000, 26040);
  b.bank.samples[static_cast<std::size_t>(square)].rate = 26040;
  b.Instrument("STEP");
  b.InstrumentZone({{kSf2OpKeyRange, 60, 60}, {kSf2OpSampleModes, 0}, {kSf2OpInitialAttenuation, 245}, {kSf2OpSampleId, square}});
  b.Preset("STEP", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  const auto points = sf2test::PointSound([](const Sf2Sample&, std::uint64_t i) { return i % 11 < 3 ? 16000 : -16000; });
  std::vector<std::uint8_t> image;
  EXPECT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx), points, image).ok());
  return image;
}

const Target& TheSp12() {
  return *std::find_if(Targets().begin(), Targets().end(), [](const Target& x) { return x.type == kSamplerSp12; });
}

// Every target that codes its points weighs what its codes lose with what
// its rate does, on the points its writer makes.
class RateAndCodesLevel : public GmAcceptanceTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(RateAndCodesLevel, TheirLossesTogetherAreNamed) {
  ExpectEveryKeyNamed(QuietSquareFont(app.ctx), Targets()[GetParam()], 2);
}

INSTANTIATE_TEST_SUITE_P(Targets, RateAndCodesLevel, ::testing::Range<std::size_t>(0, Targets().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return Letters(Targets()[info.param].name); });

TEST_F(GmAcceptanceTest, TheSp12NamesAKeyItsWordsAndVolumeTogetherPlayLouder) {
  ExpectEveryKeyNamed(LouderSquareFont(app.ctx), TheSp12(), 1);
}

// The louder square for its words, the quieter one not at all.
TEST_F(GmAcceptanceTest, TheSp12NamesTheWordsOfAKeyOverTheMarkAndNoneUnder) {
  const Converted made = Convert(QuietSquareFont(app.ctx), TheSp12());
  EXPECT_NE(made.reportText.find("P000 SQ24 (C3-->C3): 12-bit points"), std::string::npos) << made.reportText;
  EXPECT_FALSE(made.names.Names(1, 60, kNamedLevel)) << made.reportText;
}

// Its words and rate change nothing: the volume names the key alone.
TEST_F(GmAcceptanceTest, TheSp12NamesAVolumeStepOfWholeWordsForItsVolumeAlone) {
  const Converted made = Convert(SteppedVolumeFont(app.ctx), TheSp12());
  const std::string line = "P000 STEP (C3-->C3): volume";
  const std::size_t at = made.reportText.find(line);
  ASSERT_NE(at, std::string::npos) << made.reportText;
  EXPECT_TRUE(std::isspace(static_cast<unsigned char>(made.reportText[at + line.size()]))) << made.reportText;
}

} // namespace
} // namespace qorv
