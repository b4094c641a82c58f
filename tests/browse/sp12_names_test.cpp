/*
 * Checks the names the SP-12 code gives to numbered items and how it takes a mix setting apart.
 * The name tests call GetSp12ItemName with numbers inside and outside a kind's range, then the
 * wrapper that turns the fatal result into a plain text. The mix test gives DecodeSp12MixSetting a
 * raw byte, a decimal code or both, and compares the parts with the packed number.
 */
#include "samplers/sp12/sp12_names.h"

#include <gtest/gtest.h>

namespace qorv {
namespace {

TEST(Sp12NamesTest, DefaultNamesByKind) {
  CallContext ctx;
  struct Case { int kind, number, removeBlanks; const char* name; };
  const Case cases[] = {{1, 7, 0, "Song 07"}, {0, 0, 0, "Segment 00"}, {0, 99, 1, "Segment99"},
                        {2, 0, 0, "Bass 1"},  {2, 23, 0, "Crash"},     {2, 31, 0, "User 8"},
                        {2, 4, 1, "ElSnare1"}, {3, 5, 0, ""}};
  for (const Case& c : cases) {
    // Starts non-empty, so kind 3 shows that the output is cleared even when there is no name and
    // the code is still 0.
    std::string out = "x";
    ResultRecord r = GetSp12ItemName(ctx, c.kind, c.number, c.removeBlanks, &out);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(out, c.name) << c.kind << "/" << c.number;
  }
}

TEST(Sp12NamesTest, NumberOutsideTheRangeIsFatal) {
  CallContext ctx;
  for (auto [kind, number] : {std::pair{2, 32}, {2, -1}, {1, 100}, {0, 100}}) {
    std::string out = "kept";
    ResultRecord r = GetSp12ItemName(ctx, kind, number, 0, &out);
    EXPECT_EQ(r.code, 1764);
    EXPECT_EQ(r.severity, 'F');
    EXPECT_EQ(out, "kept");
    // Where a file gives the number it is shown as unknown instead.
    EXPECT_EQ(Sp12ItemNameOrUnknown(ctx, kind, number), "Unknown");
  }
  EXPECT_EQ(Sp12ItemNameOrUnknown(ctx, 2, 23), "Crash");
}

TEST(Sp12NamesTest, MixSettingPacksAndSplits) {
  CallContext ctx;
  const int packed = 715;
  // Decayed, volume field 5 (volume 10), channel 3; mode 0 reads the byte
  // even where a code is given.
  Sp12MixSetting mix = DecodeSp12MixSetting(ctx, 0, 0x80 | (5 << 3) | 3, &packed);
  // The byte 0xAB holds decayed in bit 7, 5 in bits 3 to 6 and channel 3 in bits 0 to 2. Volume
  // runs backwards, 15 - 5 = 10, and packed is 1000 + 3 * 100 + 10 = 1310.
  EXPECT_EQ(mix.packed, 1310);
  EXPECT_EQ(mix.decayed, 1);
  EXPECT_EQ(mix.volume, 10);
  EXPECT_EQ(mix.channel, 3);
  mix = DecodeSp12MixSetting(ctx, 1, 0, &packed);
  EXPECT_EQ(mix.packed, 715);
  EXPECT_EQ(mix.decayed, 0);
  EXPECT_EQ(mix.channel, 7);
  EXPECT_EQ(mix.volume, 15);
  struct Case {
    int mode, byte, code; // code -1: no code given
    int decayed, volume, channel, packed;
  };
  const Case cases[] = {
      {0, 0x00, -1, 0, 15, 0, 15},   {0, 0xFF, -1, 1, 0, 7, 1700}, {1, 0x00, 1715, 1, 15, 7, 1715},
      {1, 0xFF, -1, 1, 0, 7, -1},    {1, 0x2B, -1, 0, 10, 3, -1},
  };
  for (const Case& c : cases) {
    const int code = c.code;
    // Mode 0 gets a pointer even to the code -1 and must ignore it; mode 1 without a code gets
    // null and falls back to the byte.
    const Sp12MixSetting mix =
        DecodeSp12MixSetting(ctx, c.mode, c.byte, c.code == -1 && c.mode == 1 ? nullptr : &code);
    EXPECT_EQ(mix.decayed, c.decayed) << c.mode << " " << c.byte;
    EXPECT_EQ(mix.volume, c.volume) << c.mode << " " << c.byte;
    EXPECT_EQ(mix.channel, c.channel) << c.mode << " " << c.byte;
    if (c.packed >= 0) {
      EXPECT_EQ(mix.packed, c.packed) << c.mode << " " << c.byte;
    }
  }
}

} // namespace
} // namespace qorv
