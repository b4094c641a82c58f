/*
 * Tests small lookup and comparison helpers: naming capabilities, sampler kinds, bank codes,
 * lower-casing, pair order and fixed image sizes. Their inputs are passed as arguments, so no
 * fixture or process reset is needed. Several helpers return a plain answer and take an optional
 * pointer for more detail, and the tests cover both ways of calling.
 */
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "prefs/store_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace qorv {
namespace {

TEST(StoreUtilsTest, NamingCapabilities) {
  const struct { SamplerType type; int caps[3]; } cases[] = {
      {kSamplerWav, {1, 0, 0}}, {kSamplerConstruction, {1, 0, 0}}, {kSamplerEmaxI, {1, 1, 1}},
      {kSamplerEmulatorI, {1, 1, 1}}, {kSamplerEsi, {1, 1, 1}}, {kSamplerAkai, {1, 1, 0}},
      {kSamplerMirage, {0, 0, 0}}, {SamplerType{11}, {0, 0, 0}}, {SamplerType{29}, {0, 0, 0}},
      {SamplerType{30}, {0, 0, 0}}, {kSamplerNone, {0, 0, 0}},
  };
  for (const auto& c : cases)
    for (int cap = 0; cap < 3; ++cap) EXPECT_EQ(HasNamingCapability(cap, c.type), c.caps[cap]) << c.type;
  // Capabilities run from 0 to 2; a number on either side answers 0 even for a type that has all
  // three.
  EXPECT_EQ(HasNamingCapability(3, kSamplerEmaxI), 0);
  EXPECT_EQ(HasNamingCapability(-1, kSamplerEmaxI), 0);
  std::vector<int> list;
  EXPECT_EQ(ListNamingCapableTypes(2, &list), 9);
  EXPECT_EQ(list, (std::vector<int>{kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII,
                                    kSamplerEmulatorIIIX, kSamplerSoundFont, kSamplerEmulatorI, kSamplerSp12,
                                    kSamplerEsi}));
  // Emptied first, so front() belongs to this call whether the function appends or replaces.
  list.clear();
  EXPECT_EQ(ListNamingCapableTypes(0, &list), 12);
  EXPECT_EQ(list.front(), kSamplerWav);
  EXPECT_EQ(list[1], kSamplerConstruction);
  // Without a list the function just counts. The 10 are the nine types above plus kSamplerAkai.
  EXPECT_EQ(ListNamingCapableTypes(1, nullptr), 10);
  EXPECT_EQ(ListNamingCapableTypes(3, nullptr), 0);
}

TEST(StoreUtilsTest, SamplerKindsAndBankCodes) {
  // Equal kinds are not enough: 5 with 5 is compatible, but 9 with 9 and -1 with -1 are not.
  const struct { int a, b, compatible; } kinds[] = {
      {6, 8, 1}, {8, 5, 1}, {5, 5, 1}, {7, 7, 1}, {0, 0, 1}, {0, 1, 0}, {9, 9, 0}, {4, 5, 0}, {-1, -1, 0}};
  for (const auto& k : kinds) EXPECT_EQ(AreSamplerKindsCompatible(k.a, k.b), k.compatible) << k.a << " " << k.b;
  // Codes 0 and 1 both map to 0, so 0 is a real result; -1 together with a found flag of 0 marks
  // an unmapped code.
  const int codes[][2] = {{0, 0}, {1, 0}, {2, -1}, {3, 5}, {4, 6}, {5, 7}, {6, -1}, {7, -1},
                          {8, -1}, {9, 8}, {10, -1}, {-1, -1}};
  for (const auto& c : codes) {
    int found = -1;
    EXPECT_EQ(MapBankSamplerCode(c[0], &found), c[1]) << c[0];
    EXPECT_EQ(found, c[1] != -1 ? 1 : 0) << c[0];
  }
  EXPECT_EQ(MapBankSamplerCode(9, nullptr), 8);
}

TEST(StoreUtilsTest, TextsPairsAndSizes) {
  // Just the letters A to Z change; the byte 0xC4 stays as it is.
  EXPECT_EQ(LowerCaseCopy("AbC-Z_\xC4"), "abc-z_\xC4");
  EXPECT_EQ(LowerCaseCopy(""), "");
  // The third number takes no part in the order and identifies the record. The two {1, 5} records
  // compare equal, so the stable sort keeps 8 before 6, followed by {2, 0, 9} and {2, 1, 7}.
  std::vector<std::array<std::int32_t, 3>> records = {{2, 1, 7}, {1, 5, 8}, {2, 0, 9}, {1, 5, 6}};
  std::stable_sort(records.begin(), records.end(),
                   [](const auto& a, const auto& b) { return ComparePairs(a.data(), b.data()) < 0; });
  EXPECT_EQ(records[0][2], 8);
  EXPECT_EQ(records[1][2], 6);
  EXPECT_EQ(records[2][2], 9);
  EXPECT_EQ(records[3][2], 7);
  EXPECT_EQ(ComparePairs(records[0].data(), records[1].data()), 0);
  CallContext ctx;
  FixedImageLayout sizes;
  EXPECT_TRUE(GetImageTypeSizes(ctx, kImageTypeEmuIIFloppyImage, 1, sizes).ok());
  EXPECT_EQ(sizes.total, 573440);
  EXPECT_EQ(sizes.bankArea, 485887);
  EXPECT_EQ(sizes.osArea, 72704);
  const ResultRecord r = GetImageTypeSizes(ctx, kImageTypeWav, 1, sizes);
  EXPECT_EQ(r.code, 1955);
  EXPECT_EQ(r.text, "The image type has no fixed size. Reasoncode is 7.");
}

} // namespace
} // namespace qorv
