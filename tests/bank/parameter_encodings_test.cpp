/*
 * Pins the conversions between parameter values and their display texts or stored bytes. The
 * functions write through pointers the caller supplies, so one string or array serves several
 * calls. The note names also depend on a global preference, which must be set before each call.
 */
#include "bank/parameter_encodings.h"

#include <gtest/gtest.h>

#include "settings/preferences.h"

namespace qorv {
namespace {

TEST(ParameterEncodings, NoteNamesFollowTheMiddleC) {
  CallContext ctx;
  const struct {
    // The octave number turns at C and not at A: key -21 is a C, and key -10, the B eleven keys
    // above it, still has the same number.
    int key;
    const char* c3;
    const char* c4;
  } cases[] = {{0, "A-1", "A0"}, {1, "A#-1", "A#0"}, {39, "C3", "C4"}, {87, "C7", "C8"}, {-10, "B-2", "B-1"},
               {-21, "C-2", "C-1"}};
  for (const auto& c : cases) {
    std::string text;
    Prefs().NoteOctaveConvention = 1;
    FormatNoteName(ctx, c.key, &text);
    EXPECT_EQ(text, c.c3) << c.key;
    Prefs().NoteOctaveConvention = 0;
    FormatNoteName(ctx, c.key, &text);
    EXPECT_EQ(text, c.c4) << c.key;
  }
  int natural = -1;
  IsNaturalKey(ctx, 1, &natural);
  EXPECT_EQ(natural, 0);
  IsNaturalKey(ctx, 39, &natural);
  EXPECT_EQ(natural, 1);
}

TEST(ParameterEncodings, ControllerNames) {
  CallContext ctx;
  // The preset text shows that number 40 leaves the output alone instead of clearing it.
  std::string text = "keep";
  FormatControllerName(ctx, 40, &text);
  EXPECT_EQ(text, "keep");
  FormatControllerName(ctx, -1, &text);
  EXPECT_EQ(text, "Off");
  FormatControllerName(ctx, 33, &text);
  EXPECT_EQ(text, "Chp (Aftertouch)");
  FormatControllerName(ctx, 7, &text);
  EXPECT_EQ(text, "7");
}

TEST(ParameterEncodings, ByteForms) {
  EXPECT_EQ(EncodeLevel49(5), 255);
  // The floor does not round-trip: -60 gives 135, which decodes to -48, while a lower byte such as
  // 130 decodes to -49.
  EXPECT_EQ(EncodeLevel49(-60), 135);
  EXPECT_EQ(EncodeLevel49(-3), 244);
  EXPECT_EQ(DecodeLevel49(249), -1);
  EXPECT_EQ(DecodeLevel49(255), 0);
  EXPECT_EQ(DecodeLevel49(100), -49);
  EXPECT_EQ(DecodeLevel49(135), -48);
  EXPECT_EQ(DecodeLevel49(130), -49);

  std::array<std::uint8_t, 2> pair{};
  GetRatioPair(20, &pair);
  EXPECT_EQ(pair, (std::array<std::uint8_t, 2>{2, 5}));
  EXPECT_EQ(FindRatioPair(pair), 20);
  EXPECT_EQ(FindRatioPair({9, 9}), 33);
  std::array<std::uint8_t, 3> triple{};
  GetRatioTriple(1, &triple);
  EXPECT_EQ(triple, (std::array<std::uint8_t, 3>{255, 255, 0}));
  GetRatioTriple(3, &triple);
  EXPECT_EQ(triple, (std::array<std::uint8_t, 3>{1, 1, 129}));
  EXPECT_EQ(FindRatioTriple(triple), 3);

  EXPECT_EQ(EncodeOffsetByte(-300), 149);
  EncodeOffsetPair(0x1234, &pair);
  EXPECT_EQ(pair, (std::array<std::uint8_t, 2>{0x34, 150 + 0x12}));
  EncodeQuarterPair(37, &pair);
  EXPECT_EQ(DecodeQuarterPair(pair), 37 - 112 + 4 * 28);
  for (int v = 0; v < 120; ++v) EXPECT_EQ(DecodeEighthStep(EncodeEighthStep(v)), v) << v;

  std::array<std::uint8_t, 3> address{};
  EncodeThreeByteAddress(0x1A000, &address);
  // The middle byte is stored plus 150: 0xA0 + 150 is 310, which leaves 54 and carries 1 into the
  // top byte.
  EXPECT_EQ(address, (std::array<std::uint8_t, 3>{0x00, 54, 2}));
  // 0x69FF and 0x6A00 lie on either side of that carry, since 0x69 + 150 is 255 and 0x6A + 150 is
  // 256.
  for (int v : {0, 0x69FF, 0x6A00, 0x12345, 0x7FFFF}) {
    EncodeThreeByteAddress(v, &address);
    EXPECT_EQ(address[2] * 65536 + (address[1] - 150) * 256 + address[0], v) << v;
  }
}

} // namespace
} // namespace qorv
