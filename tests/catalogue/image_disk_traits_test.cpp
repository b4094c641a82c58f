// What the image-type disk table answers for every image type and the numbers
// around them.
#include "catalogue/image_disk_traits.h"

#include <gtest/gtest.h>

namespace qorv {
namespace {

TEST(ImageDiskTraits, BankHardDiskOfEveryImage) {
  for (ImageType t{-3}; t <= 1002; t = ImageType{t == 70 ? 999 : t + 1}) {
    ImageType want = t;
    if (t == kImageTypeEmaxIIHardDiskImage) want = kImageTypeEmaxIIHardDisk;
    if (t == kImageTypeEmaxIHardDiskImage) want = kImageTypeEmaxIHardDisk;
    if (t == kImageTypeEmuIIIHardDiskImage) want = kImageTypeEmuIIIHardDisk;
    if (t == kImageTypeEmuIIHardDiskImage) want = kImageTypeEmuIIHardDisk;
    EXPECT_EQ(BankHardDiskOfImage(t), want) << t;
  }
}

// The hard-disk images a check recognises each get the check of their file
// system; every other type none.
TEST(ImageDiskTraits, LayoutCheckOfEveryType) {
  for (ImageType t{-3}; t <= 1002; t = ImageType{t == 70 ? 999 : t + 1}) {
    HardDiskLayoutCheck want = HardDiskLayoutCheck::kNone;
    if (t == kImageTypeEmaxIHardDiskImage) want = HardDiskLayoutCheck::kEmaxIMap;
    if (t == kImageTypeEmaxIIHardDiskImage || t == kImageTypeEmuIIIHardDiskImage)
      want = HardDiskLayoutCheck::kSignatureLayout;
    if (t == kImageTypeEmuIIHardDiskImage) want = HardDiskLayoutCheck::kEmuIIFileSystem;
    EXPECT_EQ(ImageDiskTraitsOf(t).layoutCheck, want) << t;
  }
}

// A bank hard disk answers the check of its image; its image and every other
// type answer no check.
TEST(ImageDiskTraits, BankHardDisksCheckedAsTheirImages) {
  for (ImageType t{-3}; t <= 1002; t = ImageType{t == 70 ? 999 : t + 1}) {
    HardDiskLayoutCheck want = HardDiskLayoutCheck::kNone;
    if (t == kImageTypeEmaxIHardDisk) want = HardDiskLayoutCheck::kEmaxIMap;
    if (t == kImageTypeEmaxIIHardDisk || t == kImageTypeEmuIIIHardDisk) want = HardDiskLayoutCheck::kSignatureLayout;
    if (t == kImageTypeEmuIIHardDisk) want = HardDiskLayoutCheck::kEmuIIFileSystem;
    for (HardDiskLayoutCheck check :
         {HardDiskLayoutCheck::kEmaxIMap, HardDiskLayoutCheck::kSignatureLayout, HardDiskLayoutCheck::kEmuIIFileSystem})
      EXPECT_EQ(IsBankHardDiskCheckedAs(t, check), check == want) << t;
  }
}

} // namespace
} // namespace qorv
