// The screens an image type opens, for every type and the numbers around
// them: the rows of the type table must give exactly these.
#include "catalogue/image_types.h"
#include "browse/bank_overview_screen.h"
#include "browse/os_overview_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

namespace qorv {
namespace {

bool Among(int t, std::initializer_list<int> list) { return std::find(list.begin(), list.end(), t) != list.end(); }

template <typename Check> void ForEveryType(Check check) {
  for (int t = -3; t <= 1002; t = t == 70 ? 999 : t + 1) check(t);
}

TEST(ScreenTypesByImageType, OsOverview) {
  ForEveryType([](int t) {
    int want = 0;
    if (Among(t, {kImageTypeEmaxFloppyDisk, kImageTypeEmaxIHardDisk, kImageTypeEmaxIHardDiskImage,
                  kImageTypeEmaxIFloppyImage, kImageTypeEmaxIHxcImage}))
      want = 68;
    if (Among(t, {kImageTypeEmaxIIHardDisk, kImageTypeEmaxIIHardDiskImage, kImageTypeEmaxIIFloppyImage,
                  kImageTypeEmaxIIHxcImage}))
      want = 237;
    if (Among(t, {kImageTypeAkaiFloppyImage, kImageTypeAkaiFloppyDisk, kImageTypeAkaiHxcImage})) want = 12;
    if (Among(t, {kImageTypeEmuIIIHardDisk, kImageTypeEmuIIIHardDiskImage, kImageTypeEmuIIIOsFloppyDisk,
                  kImageTypeEmuIIIOsFloppyImage, kImageTypeEmuIIIOsHxcImage}))
      want = 314;
    if (Among(t, {kImageTypeEmuIFloppyImage, kImageTypeEmuIHxcImage})) want = 175;
    if (Among(t, {kImageTypeEmuIIFloppyImage, kImageTypeEmuIIHxcImage, kImageTypeEmuIIHardDisk,
                  kImageTypeEmuIIHardDiskImage}))
      want = 192;
    EXPECT_EQ(OsOverviewScreenType(t), want) << t;
  });
}

TEST(ScreenTypesByImageType, BankOverview) {
  ForEveryType([](int t) {
    int want = 0;
    if (t == kImageTypeEmaxFloppyDisk) want = 75;
    if (t == kImageTypeEmaxIIHardDisk) want = 222;
    if (t == kImageTypeEmaxIIHardDiskImage) want = 223;
    if (t == kImageTypeEmaxIHardDisk) want = 65;
    if (t == kImageTypeEmaxIHardDiskImage) want = 67;
    if (t == kImageTypeEmuIIIHardDisk) want = 18;
    if (t == kImageTypeEmuIIIHardDiskImage) want = 19;
    if (t == kImageTypeEmuIIHardDisk) want = 332;
    if (t == kImageTypeEmuIIHardDiskImage) want = 333;
    bool first = !(t == kImageTypeEmaxFloppyDisk);
    EXPECT_EQ(GetBankOverviewScreenType(t, &first), want) << t;
    EXPECT_EQ(first, t == kImageTypeEmaxFloppyDisk) << t;
  });
}

} // namespace
} // namespace qorv
