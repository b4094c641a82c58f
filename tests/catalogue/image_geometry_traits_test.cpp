/*
 * Checks the table that says how the file system geometry of each image type is found: which kind
 * it is, which hard disk models belong to which sampler, and which extra flags apply. Two of the
 * tests walk all ids from kImageTypeNone up to the last one, so types that are not listed, and
 * numbers without a type, must answer the neutral values too.
 */
#include "catalogue/image_geometry_traits.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace qorv {
namespace {

constexpr ImageType kLastGeometryWalkId = kImageTypeLog;

TEST(ImageGeometryTraits, EveryTypeHasItsKindOfGeometry) {
  const std::map<ImageType, FileSystemGeometryKind> kinds = {
      {kImageTypeEmaxIIHardDiskImage, FileSystemGeometryKind::kModels},
      {kImageTypeEmuIIIHardDiskImage, FileSystemGeometryKind::kModels},
      {kImageTypeEmaxIHardDiskImage, FileSystemGeometryKind::kEmaxIMap},
      {kImageTypeEmuIIHardDiskImage, FileSystemGeometryKind::kEmuIIConfig},
      {kImageTypeAkaiFloppyImage, FileSystemGeometryKind::kAkaiFloppy},
      {kImageTypeAkaiHxcImage, FileSystemGeometryKind::kAkaiFloppy},
  };
  for (ImageType t = kImageTypeNone; t <= kLastGeometryWalkId; t = ImageType{t + 1}) {
    const auto it = kinds.find(t);
    EXPECT_EQ(ImageGeometryTraitsOf(t).kind, it != kinds.end() ? it->second : FileSystemGeometryKind::kNone)
        << "image type " << t;
    // Having a geometry is not enough to generate a hard disk file system: the two Akai floppy
    // types have a kind but must answer false.
    const bool generated = it != kinds.end() && it->second != FileSystemGeometryKind::kAkaiFloppy;
    EXPECT_EQ(GeneratesHardDiskFileSystem(t), generated) << "image type " << t;
  }
}

TEST(ImageGeometryTraits, SizeCodeGroupsCoverTheModelsOfEachSampler) {
  struct Want {
    ImageType type;
    std::vector<int> starts, counts, compatibleCounts;
    std::vector<SamplerType> samplers;
  };
  // Each group starts where the one before it ends: 0 + 6 = 6 and 6 + 7 = 13 for the Emulator III
  // image. The compatible count is smaller than the count only for the ESI group, 7 of 11.
  const Want table[] = {
      {kImageTypeEmaxIIHardDiskImage, {0}, {5}, {5}, {kSamplerEmaxII}},
      {kImageTypeEmuIIIHardDiskImage,
       {0, 6, 13},
       {6, 7, 11},
       {6, 7, 7},
       {kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi}},
      {kImageTypeEmuIIHardDiskImage, {0}, {2}, {2}, {kSamplerEmulatorII}},
      {kImageTypeEmaxIHardDiskImage, {}, {}, {}, {}},
  };
  for (const Want& w : table) {
    const auto groups = ImageGeometryTraitsOf(w.type).sizeGroups;
    // The sizes must agree before the loop, which uses the same index in both lists. The EMAX-I
    // image has a geometry but no groups.
    ASSERT_EQ(groups.size(), w.starts.size()) << "image type " << w.type;
    for (std::size_t i = 0; i < groups.size(); ++i) {
      EXPECT_EQ(groups[i].start, w.starts[i]) << "image type " << w.type << " group " << i;
      EXPECT_EQ(groups[i].count, w.counts[i]) << "image type " << w.type << " group " << i;
      EXPECT_EQ(groups[i].compatibleCount, w.compatibleCounts[i]) << "image type " << w.type << " group " << i;
      EXPECT_EQ(groups[i].samplerType, w.samplers[i]) << "image type " << w.type << " group " << i;
    }
  }
}

TEST(ImageGeometryTraits, HeadersModelsAndVariantsAsBefore) {
  EXPECT_EQ(std::string(ImageGeometryTraitsOf(kImageTypeEmaxIIHardDiskImage).signature), "EMX2");
  EXPECT_EQ(std::string(ImageGeometryTraitsOf(kImageTypeEmuIIIHardDiskImage).signature), "EMU3");
  EXPECT_EQ(ImageGeometryTraitsOf(kImageTypeEmaxIIHardDiskImage).models, HardDiskModels::kEmaxII);
  EXPECT_EQ(ImageGeometryTraitsOf(kImageTypeEmuIIIHardDiskImage).models, HardDiskModels::kEmulatorIII);
  // Two types keep the variant flag, but only the Emulator III image has a compatible variant and
  // only the Emulator II image an additional cylinder.
  const std::set<ImageType> keepers = {kImageTypeEmuIIIHardDiskImage, kImageTypeEmuIIHardDiskImage};
  for (ImageType t = kImageTypeNone; t <= kLastGeometryWalkId; t = ImageType{t + 1}) {
    const ImageGeometryTraits& traits = ImageGeometryTraitsOf(t);
    EXPECT_EQ(traits.keepsVariantFlag, keepers.count(t) == 1) << "image type " << t;
    EXPECT_EQ(traits.compatibleVariant, t == kImageTypeEmuIIIHardDiskImage) << "image type " << t;
    EXPECT_EQ(traits.additionalCylinder, t == kImageTypeEmuIIHardDiskImage) << "image type " << t;
  }
}

} // namespace
} // namespace qorv
