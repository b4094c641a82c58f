#include "base/byte_access.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace qorv {
namespace {

TEST(ByteReaderTest, ReadsBothByteOrdersAtOffsetsAndInSequence) {
  const std::array<std::uint8_t, 8> b{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
  ByteReader r(b);
  EXPECT_EQ(r.GetLe16(0), 0x0201);
  EXPECT_EQ(r.GetBe16(0), 0x0102);
  EXPECT_EQ(r.GetLe32(4), 0x08070605u);
  EXPECT_EQ(r.GetBe24(1), 0x020304u);
  EXPECT_EQ(r.GetLe64(0), 0x0807060504030201ull);
  EXPECT_EQ(r.ReadU8(), 1);
  r.Skip(2);
  EXPECT_EQ(r.ReadLe32(), 0x07060504u);
  EXPECT_EQ(r.remaining(), 1u);
  EXPECT_FALSE(r.overrun());
}

TEST(ByteReaderTest, ReadsPastTheEndYieldZeroAndStayOverrun) {
  const std::array<std::uint8_t, 4> b{0xFF, 0xFF, 0xFF, 0xFF};
  ByteReader r(b);
  EXPECT_EQ(r.GetLe32(1), 0u);         // crosses the end by one byte
  EXPECT_TRUE(r.overrun());
  EXPECT_EQ(r.GetU8(0), 0xFF);         // later reads inside still work ...
  EXPECT_TRUE(r.overrun());            // ... but the state stays set
  ByteReader far(b);
  EXPECT_EQ(far.GetBe16(std::numeric_limits<std::size_t>::max()), 0); // no wrap-around
  EXPECT_TRUE(far.overrun());
  ByteReader seq(b);
  seq.Skip(3);
  EXPECT_EQ(seq.ReadLe16(), 0);
  EXPECT_TRUE(seq.overrun());
}

TEST(ByteReaderTest, TextFieldsAndSubRanges) {
  const std::array<std::uint8_t, 8> b{'E', 'M', 'A', 'X', 0, 'x', 'y', 'z'};
  ByteReader r(b);
  EXPECT_EQ(r.GetText(0, 6), std::string("EMAX\0x", 6));
  EXPECT_EQ(r.GetTextZ(0, 6), "EMAX");
  EXPECT_EQ(r.Sub(5, 3).size(), 3u);
  ByteReader sub = r.SubReader(4, 4);
  EXPECT_EQ(sub.GetU8(1), 'x');
  EXPECT_EQ(sub.GetU8(4), 0);
  EXPECT_TRUE(sub.overrun());
  EXPECT_FALSE(r.overrun());
  EXPECT_TRUE(r.GetText(6, 3).empty());
  EXPECT_TRUE(r.Sub(8, 1).empty());
  EXPECT_TRUE(r.overrun());
}

TEST(ByteWriterTest, WritesInsideAndRefusesPastTheEnd) {
  std::array<std::uint8_t, 6> b{};
  ByteWriter w(b);
  w.PutLe16(0, 0x1234);
  w.PutBe32(2, 0x12340000);
  w.PutText(4, 2, "ABC");
  EXPECT_EQ(b, (std::array<std::uint8_t, 6>{0x34, 0x12, 0x12, 0x34, 'A', 'B'}));
  EXPECT_FALSE(w.overrun());
  w.PutLe32(3, 0xFFFFFFFF); // would cross the end: nothing is written
  EXPECT_TRUE(w.overrun());
  EXPECT_EQ(b[3], 0x34);
  EXPECT_EQ(b[5], 'B');
  std::array<std::uint8_t, 4> c{};
  ByteWriter s(c);
  s.WriteLe16(0x1234);
  s.WriteLe16(0x5678);
  EXPECT_EQ(c, (std::array<std::uint8_t, 4>{0x34, 0x12, 0x78, 0x56}));
  s.WriteLe16(1);
  EXPECT_TRUE(s.overrun());
}

TEST(ByteAccessTest, RunsOfSignedLittleEndianPointsAreCheckedAsAWhole) {
  const std::array<std::uint8_t, 7> b{0x34, 0x12, 0xFF, 0xFF, 0x00, 0x80, 0x55};
  ByteReader r(b);
  std::array<double, 3> points{};
  r.GetLeI16s(0, std::span<double>(points));
  EXPECT_EQ(points, (std::array<double, 3>{4660, -1, -32768}));
  EXPECT_FALSE(r.overrun());
  std::array<std::int16_t, 3> shifted{};
  r.GetLeI16s(1, std::span<std::int16_t>(shifted));
  EXPECT_EQ(shifted, (std::array<std::int16_t, 3>{-238, 255, 0x5580}));
  EXPECT_FALSE(r.overrun()) << "the run ends on the last byte";
  std::array<std::int16_t, 3> past{7, 7, 7};
  r.GetLeI16s(2, std::span<std::int16_t>(past)); // one byte short
  EXPECT_EQ(past, (std::array<std::int16_t, 3>{0, 0, 0}));
  EXPECT_TRUE(r.overrun());

  std::array<std::uint8_t, 6> out{9, 9, 9, 9, 9, 9};
  ByteWriter w(out);
  const std::array<std::int16_t, 2> values{-2, 0x1234};
  w.PutLe16s(1, values);
  EXPECT_EQ(out, (std::array<std::uint8_t, 6>{9, 0xFE, 0xFF, 0x34, 0x12, 9}));
  EXPECT_FALSE(w.overrun());
  w.PutLe16s(3, values); // crosses the end by one byte
  EXPECT_EQ(out, (std::array<std::uint8_t, 6>{9, 0xFE, 0xFF, 0x34, 0x12, 9})) << "nothing written";
  EXPECT_TRUE(w.overrun());
}

} // namespace
} // namespace qorv
