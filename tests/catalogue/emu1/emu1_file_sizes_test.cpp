// The Emulator I file sizes agree with the fixed layouts of the image types.
#include "catalogue/emu1/emu1_file_sizes.h"

#include <gtest/gtest.h>

#include <set>

#include "base/call_context.h"
#include "catalogue/sampler_type_names.h"

namespace qorv {
namespace {

TEST(EmuIFileSizes, TheWholeOfEachFixedLayout) {
  CallContext ctx;
  std::set<ImageType> listed;
  for (const EmuIFileSize& row : kEmuIFileSizes) {
    EXPECT_TRUE(listed.insert(row.imageType).second) << "type " << row.imageType << " twice";
    FixedImageLayout layout{.total = -1, .noFixedSize = -1};
    ASSERT_TRUE(GetImageTypeLayout(ctx, row.imageType, 1, layout).ok());
    EXPECT_EQ(layout.noFixedSize, 0) << row.imageType;
    EXPECT_EQ(row.size, layout.total) << row.imageType;
    EXPECT_EQ(EmuIFileSizeOf(row.imageType), layout.total) << row.imageType;
  }
  for (ImageType type{-3}; type <= 1002; type = type == kImageTypeCount ? kImageTypeSoftware : ImageType{type + 1}) {
    if (listed.count(type) == 0) {
      EXPECT_EQ(EmuIFileSizeOf(type), 0) << type;
    }
  }
  // Every type of the family has its row.
  for (ImageType t{0}; t < kImageTypeCount; t = ImageType{t + 1}) {
    SamplerType sampler = SamplerType{-9};
    if (IsUnassignedImageType(t) || !GetImageTypeSamplerType(ctx, t, sampler).ok()) continue;
    EXPECT_EQ(listed.count(t), sampler == kSamplerEmulatorI ? 1u : 0u) << t;
  }
}

} // namespace
} // namespace qorv
