// The read-back judge's level of a stereo key: QORV's SoundFont writes the
// two voices of a stereo key area as two mono zones, one all left and one
// all right, which a player plays as it plays a linked pair's two sides.
#include <gtest/gtest.h>

#include <vector>

#include "process/acceptance/gm_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

// The level at velocity 127 that the read-back judge hears at key 60 of a
// font of one instrument playing two samples with the given pans, the
// samples linked as a stereo pair or not.
double KeyLevel(bool linked, int leftPan, int rightPan) {
  CallContext ctx;
  sf2test::BankBuilder b;
  const int right = linked ? b.Sample("S R", 4000, 0, 3000, 2, 1) : b.Sample("S R", 4000, 0, 3000);
  if (linked)
    b.Sample("S L", 4000, 0, 3000, 3, right);
  else
    b.Sample("S L", 4000, 0, 3000);
  b.Instrument("Stereo");
  b.InstrumentZone({{kSf2OpPan, rightPan}, {kSf2OpSampleId, 0}});
  b.InstrumentZone({{kSf2OpPan, leftPan}, {kSf2OpSampleId, 1}});
  b.Preset("P", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  b.Finish(ctx);
  const po::Bytes file = sf2test::Image(ctx, b.bank);
  EXPECT_FALSE(file.empty());
  const po::Sf2Records f = po::ReadSf2Records(file, po::kSound);
  const auto notes = ReadBackNotes(f, 0, file);
  std::vector<Voice> voices;
  for (const Note& n : notes[60]) voices.push_back({n.seconds, n.level, n.pair});
  EXPECT_EQ(voices.size(), 2u);
  return Combine(voices).level[0];
}

TEST(ReadBackLevels, TwoZonesAllLeftAndAllRightSoundAsALinkedPair) {
  const double linked = KeyLevel(true, -500, 500);
  EXPECT_NEAR(KeyLevel(false, -500, 500), linked, 0.01);
  // Two mono zones in the middle are two layers: their powers add.
  EXPECT_NEAR(KeyLevel(false, 0, 0), linked + 3.01, 0.05);
}

} // namespace
} // namespace qorv
