/*
 * Checks how detection candidates are ranked and rated, how a stored bad sector block is parsed,
 * and when sector lists and physical formats count as equal. Block lays out a 512-byte sector and
 * Read parses it against the disk that Geometry describes. The rating test passes a meta record
 * and a table of formats, then looks at the fields filled in the candidate. Process state is reset
 * before and after each test.
 */
#include "filesys/emu2/emu2_detection_rating.h"

#include <algorithm>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "app/process_state.h"
#include "prefs/physical_formats.h"

namespace qorv {
namespace {

class EiiRatingTest : public ::testing::Test {
protected:
  void SetUp() override { ResetProcessStateForTest(); }
  void TearDown() override { ResetProcessStateForTest(); }

  // Numbers go in as 32-bit little-endian and the rest stays zero. At most 128 fit (128 * 4 =
  // 512); more would write past the buffer.
  static std::vector<std::uint8_t> Block(const std::vector<std::uint32_t>& values) {
    std::vector<std::uint8_t> b(512, 0);
    for (std::size_t i = 0; i < values.size(); ++i)
      for (int k = 0; k < 4; ++k) b[i * 4 + k] = static_cast<std::uint8_t>(values[i] >> (8 * k));
    return b;
  }
  BadSectorBlockList Read(const std::vector<std::uint8_t>& block, int mode = 0) {
    BadSectorBlockList l;
    EXPECT_TRUE(ParseBadSectorBlock(ctx, mode, Geometry(), block.data(), &l).ok());
    return l;
  }
  static PhysicalFormat Geometry() { return {612, 4, 18, 512, 10416, 10, 566, 2, "Miniscribe 20MB", 1, 4, 1}; }

  CallContext ctx;
};

TEST_F(EiiRatingTest, RankingOrder) {
  DetectionCandidate base;
  base.fits = 1;
  base.source = 0;
  base.type = 1;
  base.capacity = 1000;
  // Asks in both directions, so a comparison that calls both candidates smaller fails.
  const auto before = [](const DetectionCandidate& a, const DetectionCandidate& b) {
    return CompareDetectionCandidates(a, b) < 0 && CompareDetectionCandidates(b, a) > 0;
  };
  const std::vector<std::function<void(DetectionCandidate&)>> better = {
      [](auto& c) { c.source = 1; },      [](auto& c) { c.defaultFlag = 1; }, [](auto& c) { c.builtInFlag = 1; },
      [](auto& c) { c.type = 0; },        [](auto& c) { c.capacity = 10; },   [](auto& c) { c.strayCount = -1; },
  };
  for (std::size_t i = 0; i < better.size(); ++i) {
    DetectionCandidate c = base;
    better[i](c);
    EXPECT_TRUE(before(c, base)) << i;
  }
  // best leads base in source and default flag yet still loses, so fitting outweighs them.
  DetectionCandidate unfit = base, best = base;
  unfit.fits = 0;
  best.fits = 0;
  best.source = 1;
  best.defaultFlag = 1;
  EXPECT_TRUE(before(base, best)) << "fitting before not fitting";
  DetectionCandidate marked = unfit;
  marked.mark = 1;
  EXPECT_TRUE(before(marked, base)) << "marked before unmarked";
  EXPECT_EQ(CompareDetectionCandidates(base, base), 0);
}

TEST_F(EiiRatingTest, BadSectorBlocks) {
  // 44064 sectors, so valid numbers run from 0 to 44063 and total itself is the first one refused.
  const std::uint32_t total = 612 * 4 * 18;
  BadSectorBlockList l = Read(Block({0xFFFFFF}));
  EXPECT_EQ(l.valid, 1);
  EXPECT_EQ(l.count, 0);
  // Mode 0 sorts and drops duplicates: 5, 3, 5 becomes 3 and 5, stored as byte addresses 1536 and
  // 2560, with -1 in the next place.
  l = Read(Block({5, 3, 5, 0xFFFFFF}));
  EXPECT_EQ(l.count, 2);
  EXPECT_EQ(l.addresses[0], 3 * 512);
  EXPECT_EQ(l.addresses[1], 5 * 512);
  EXPECT_EQ(l.addresses[2], -1);
  // Mode 2 keeps order and duplicates.
  l = Read(Block({5, 3, 5, 0xFFFFFF}), 2);
  EXPECT_EQ(l.count, 3);
  EXPECT_EQ(l.addresses[0], 5 * 512);

  std::vector<std::uint32_t> many(128, 7);
  l = Read(Block(many));
  EXPECT_EQ(l.valid, 1) << "no end mark";
  EXPECT_EQ(l.count, 0);
  EXPECT_EQ(Read(Block({total})).valid, 0);
  EXPECT_EQ(Read(Block({1, 0xFFFFFF, total})).valid, 0) << "also after the end mark";
  EXPECT_EQ(Read(Block({1, 0xFFFFFF, 0, 0})).valid, 1);
  // 127 numbers do not fit the 126 places: never cut.
  std::vector<std::uint32_t> long127(127, 9);
  long127.push_back(0xFFFFFF);
  EXPECT_EQ(Read(Block(long127)).valid, 0);

  PhysicalFormat none;
  const std::vector<std::uint8_t> b = Block({1});
  EXPECT_EQ(ParseBadSectorBlock(ctx, 0, none, b.data(), nullptr).code, 2442);
}

TEST_F(EiiRatingTest, SectorListsAndFormats) {
  // Both values of c occur in a, so a membership check in one direction would wrongly call them
  // equal.
  const std::int64_t a[] = {5, 7}, b[] = {7, 5}, c[] = {5, 5};
  EXPECT_EQ(ErrorSectorListsEqual(2, a, 2, b), 1);
  EXPECT_EQ(ErrorSectorListsEqual(2, c, 2, a), 0);
  EXPECT_EQ(ErrorSectorListsEqual(1, a, 2, a), 0);

  // Mode 0 passes over the interleave and mode 1 compares it; mode 1 passes over name and enabled
  // state, which mode 2 does not.
  PhysicalFormat f = Geometry(), g = Geometry();
  g.interleave = 1;
  EXPECT_EQ(PhysicalFormatsEqual(0, f, g), 1);
  EXPECT_EQ(PhysicalFormatsEqual(1, f, g), 0);
  g = f;
  g.enabled = 0;
  g.name = "other";
  EXPECT_EQ(PhysicalFormatsEqual(1, f, g), 1);
  EXPECT_EQ(PhysicalFormatsEqual(2, f, g), 0);
}

TEST_F(EiiRatingTest, RatingNeedsARecordAndJudgesTheFit) {
  DetectionCandidate c;
  EXPECT_EQ(RateDetectionCandidate(ctx, {.place = 4}, &c).code, 2494);

  std::array<PhysicalFormat, kEiiCandidatePlaces> formats{};
  formats[4] = Geometry();
  formats[5] = Geometry();
  // 10 * 4 * 18 * 512 is 368640 bytes, less than a single bank of 485888.
  formats[5].cylinders = 10; // too small for 46 banks
  EiiFileSystemMeta m;
  InitFileSystemInfo(ctx, &m);
  m.Kind = 0;
  m.SlotCount = 46;
  m.Format = Geometry();
  ASSERT_TRUE(RateDetectionCandidate(ctx, {.place = 4, .formats = &formats, .meta = &m, .validity = 1}, &c).ok());
  EXPECT_EQ(c.fits, 1);
  EXPECT_EQ(c.areaState, 1);
  EXPECT_EQ(c.builtInFlag, 1);
  EXPECT_EQ(c.defaultFlag, 1);
  EXPECT_EQ(c.capacity, 612ull * 4 * 18 * 512);
  // Same record and validity as before; the format at the chosen place alone turns the verdict.
  ASSERT_TRUE(RateDetectionCandidate(ctx, {.place = 5, .formats = &formats, .meta = &m, .validity = 1}, &c).ok());
  EXPECT_EQ(c.fits, 0);
  EXPECT_EQ(c.areaState, -1);
}

} // namespace
} // namespace qorv
