#include "construct/construction_loop_notes.h"

#include <gtest/gtest.h>

#include "samplers/sp12/sp12_records.h"

namespace qorv {
namespace {

// An SP-12 sound: its loop from the WAV file on or off, its loop ending
// before the sound (so that the sound plays through once first), a ROM
// sample, the sample number (-1 none).
BankVoice Sound(int loop, int throughFirst, int rom = 0, std::int32_t sample = 0) {
  BankVoice v;
  v.params[kSp12SlotSampleNumber] = sample;
  LoopOn(v.sample) = loop;
  LoopMismatch(v.sample) = throughFirst;
  Rom(v.sample) = rom;
  return v;
}

TEST(ConstructionLoopNotes, ASampleNotesItsConvertedLoop) {
  struct Case {
    int loop, through, status;
    int converted, playsThrough;
  } cases[] = {
      {1, 0, kStatusValid, 1, 0}, {1, 1, kStatusShort, 1, 1}, {0, 1, kStatusValid, 0, 0},
      {1, 1, 4, 0, 0},            {0, 0, kStatusValid, 0, 0},
  };
  CallContext ctx;
  for (const Case& c : cases) {
    BankSample s = Sound(c.loop, c.through).sample;
    s.status = static_cast<std::uint8_t>(c.status);
    int converted = -1, through = -1;
    ASSERT_TRUE(GetSampleLoopNotes(ctx, s, &converted, &through).ok());
    EXPECT_EQ(converted, c.converted) << c.loop << c.through << c.status;
    EXPECT_EQ(through, c.playsThrough) << c.loop << c.through << c.status;
  }
}

TEST(ConstructionLoopNotes, TheBankScanLooksAtUsableSoundsWithARamSample) {
  CallContext ctx;
  BankVoice unusable = Sound(1, 1);
  unusable.status = 4;
  struct Case {
    std::vector<BankVoice> voices;
    int any, through, plain;
  } cases[] = {
      {{}, 0, 0, 0},
      {{Sound(0, 0)}, 0, 0, 0},
      {{Sound(1, 0)}, 1, 0, 1},
      {{Sound(1, 1)}, 1, 1, 0},
      {{Sound(1, 0), Sound(1, 1)}, 1, 1, 1},
      // ROM sounds, sounds without a sample and unusable sounds are passed.
      {{Sound(1, 1, 1), Sound(1, 0, 0, -1), unusable}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    BankLoopNotes notes{.any = -1, .playThrough = -1, .plain = -1};
    ASSERT_TRUE(ScanBankLoopNotes(ctx, c.voices, notes).ok());
    EXPECT_EQ(notes.any, c.any);
    EXPECT_EQ(notes.playThrough, c.through);
    EXPECT_EQ(notes.plain, c.plain);
  }
}

} // namespace
} // namespace qorv
