// The small numbering services of the bank under construction.
#include <gtest/gtest.h>

#include "internal/bank_builder.h"
#include "internal/construction_history.h"
#include "internal/item_lookup.h"
#include "internal/multibank_clusters.h"

namespace qorv {
namespace {

TEST(NumberingServices, ComposedNumbers) {
  CallContext ctx;
  // 3 × 100 + 7 gives 307.
  EXPECT_EQ(ComposeNumber(ctx, 3, 100, 7), 307);
}

TEST(NumberingServices, PresetsPlayingAVoice) {
  CallContext ctx;
  testing::BankBuilder b(ctx);
  // An empty preset is passed over although it plays voice 4, so the first match is 1, not 0.
  b.Preset(0, {{4, -1}}).status = kItemEmpty;
  // Voice 4 sits in the second slot here, so both slots of a key area have to be searched.
  b.Preset(1, {{-1, 4}});
  b.Preset(2, {{4, -1}});
  b.Preset(3, {{4, -1}});
  std::int32_t first = 0;
  int several = 0;
  ASSERT_TRUE(FindVoicePresets(ctx, b.bank.presets, 4, &first, &several).ok());
  EXPECT_EQ(first, 1);
  // Presets 1, 2 and 3 all match, so this is a flag for more than one, not a count.
  EXPECT_EQ(several, 1);
  ASSERT_TRUE(FindVoicePresets(ctx, b.bank.presets, 9, &first, &several).ok());
  EXPECT_EQ(first, -1);
  EXPECT_EQ(several, 0);
}

TEST(NumberingServices, ChangeStampsByMode) {
  CallContext ctx;
  // Mode -1 stamps neither time, 0 only times[2], 1 both.
  for (int mode : {-1, 0, 1}) {
    ConstructionFileHeader header;
    ASSERT_TRUE(StampChangeTimes(ctx, mode, &header).ok());
    EXPECT_EQ(header.times[2].wYear != kUnsetConstructionTime.wYear, mode != -1) << mode;
    EXPECT_EQ(header.times[3].wYear != kUnsetConstructionTime.wYear, mode == 1) << mode;
    EXPECT_EQ(header.times[0].wYear, kUnsetConstructionTime.wYear);
  }
}

} // namespace
} // namespace qorv
