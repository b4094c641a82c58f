#include "catalogue/image_types.h"
#include "catalogue/os_parts.h"
#include "catalogue/sampler_types.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorv {
namespace {

TEST(OsParts, PartsOfEveryImageType) {
  CallContext ctx;
  struct Case {
    std::vector<ImageType> types;
    std::vector<std::vector<int>> parts; // code, sampler type, size, required
  } cases[] = {
      {{kImageTypeEmaxFloppyDisk, kImageTypeEmaxOs, kImageTypeEmaxIFloppyImage, kImageTypeEmaxIHxcImage},
       {{120, kSamplerEmaxI, 266240, 1}, {120, kSamplerEmaxII, 266240, 1}}},
      {{kImageTypeEmaxIIHardDisk, kImageTypeEmaxIIHardDiskImage, kImageTypeEmaxIIFloppyImage,
        kImageTypeEmaxIIHxcImage},
       {{120, kSamplerEmaxII, 258048, 1}}},
      {{kImageTypeEmaxIHardDisk, kImageTypeEmaxIHardDiskImage}, {{120, kSamplerEmaxI, 266240, 1}}},
      {{kImageTypeEmuIIIHardDisk, kImageTypeEmuIIIHardDiskImage},
       {{109, kSamplerEmulatorIII, 819200, 1},
        {108, kSamplerEmulatorIII, 819200, 0},
        {107, kSamplerEmulatorIIIX, 819200, 1}}},
      {{kImageTypeEmuIFloppyImage, kImageTypeEmuIOs, kImageTypeEmuIHxcImage}, {{128, kSamplerEmulatorI, 7168, 1}}},
      {{kImageTypeEmuIIFloppyImage, kImageTypeEmuIIOs, kImageTypeEmuIIHxcImage, kImageTypeEmuIIHardDisk,
        kImageTypeEmuIIHardDiskImage},
       {{121, kSamplerEmulatorII, 72704, 1}}},
      {{kImageTypeEmuIIIOs, kImageTypeEmuIIIOsFloppyDisk, kImageTypeEmuIIIOsFloppyImage, kImageTypeEmuIIIOsHxcImage},
       {{109, kSamplerEmulatorIII, 819200, 1}, {107, kSamplerEmulatorIIIX, 819200, 1}}},
      {{kImageTypeEmaxIEmx, kImageTypeEmaxIBank, kImageTypeWav, kImageTypeAkaiFloppyImage, kImageTypeAkaiOs,
        kImageTypeEmuIIBank, kImageTypeAkaiHxcImage, kImageTypeEsiBank, kImageTypeSoftware, kImageTypeNone},
       {}},
  };
  for (const Case& c : cases) {
    for (ImageType type : c.types) {
      SCOPED_TRACE(type);
      OsPartSlots codes{}, kinds{}, sizes{}, required{};
      int count = -1, found = -1;
      ASSERT_TRUE(GetOsImageParts(ctx, type, &codes, &kinds, &sizes, &count, &found, &required).ok());
      ASSERT_EQ(count, static_cast<int>(c.parts.size()));
      EXPECT_EQ(found, count > 0 ? 1 : 0);
      for (std::size_t i = 0; i < 3; ++i) {
        const bool used = i < c.parts.size();
        EXPECT_EQ(codes[i], used ? c.parts[i][0] : -1);
        EXPECT_EQ(kinds[i], used ? SamplerType{c.parts[i][1]} : kSamplerNone);
        EXPECT_EQ(sizes[i], used ? c.parts[i][2] : 0);
        EXPECT_EQ(required[i], used ? c.parts[i][3] : 0);
      }
    }
  }
}

TEST(OsFileKinds, ValuesOfEveryCode) {
  CallContext ctx;
  struct Case {
    int code;
    SamplerType samplerType;
    std::uint32_t size;
    int fullSize;
    const char* name;
    int type, fixed, first, used, reserved, maximum, mainCode, required, relatedCount, menuIndex;
  } cases[] = {
      {107, kSamplerAny, 0, 1, "E3X Main Code", kSamplerEmulatorIIIX, 0, 2, 131072, 131072, 819200, 0, 1, 2, 6},
      {108, kSamplerEmulatorIII, 819200, 1, "Overlay Bank", kSamplerEmulatorIII, 0, -1, 753664, 0, 753664, 0, 0, 2, 5},
      {108, kSamplerAny, 0xFFFFFFFFu, 1, "Overlay Bank", kSamplerEmulatorIII, 0, -1, -1, 0, 753664, 0, 0, 2, 5},
      {109, kSamplerEmulatorIII, 0, 0, "E3 Main Code", kSamplerEmulatorIII, 1, 1, 65536, 65536, 65536, 1, 1, 2, 5},
      {120, kSamplerEmaxII, 0, 1, "EMAX2 Software", kSamplerEmaxII, 1, 1, 258048, 258048, 266240, 0, 1, 0, 1},
      {120, kSamplerAny, 0, 1, "EMAX2 Software", kSamplerEmaxII, 1, 1, 258048, 258048, 266240, 0, 1, 0, 1},
      {120, kSamplerEmaxI, 0, 1, "EMAX1 Software", kSamplerEmaxI, 1, 1, 188416, 266240, 266240, 0, 1, 0, 0},
      {121, kSamplerEmulatorII, 0, 1, "EII Software", kSamplerEmulatorII, 1, 1, 72704, 72704, 72704, 0, 1, 0, 4},
      {121, kSamplerAny, 0, 0, "EII Software", kSamplerEmulatorII, 1, 1, 512, 72704, 72704, 0, 1, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + "/" + std::to_string(c.samplerType));
    OsFileKindInfo info;
    ASSERT_TRUE(GetOsFileKindName(ctx, 1, c.code, c.samplerType, c.size, c.fullSize, &info).ok());
    EXPECT_EQ(info.Name, c.name);
    EXPECT_EQ(info.SamplerType, c.type);
    EXPECT_EQ(info.FixedPlace, c.fixed);
    EXPECT_EQ(info.FirstCluster, c.first);
    EXPECT_EQ(info.SizeGiven, 1);
    EXPECT_EQ(info.UsedSize, c.used);
    EXPECT_EQ(info.ReservedSize, c.reserved);
    EXPECT_EQ(info.MaximumSize, c.maximum);
    EXPECT_EQ(info.MainCodeFlag, c.mainCode);
    EXPECT_EQ(info.Required, c.required);
    EXPECT_EQ(info.RelatedCount, c.relatedCount);
    EXPECT_EQ(info.OtherKey, c.menuIndex);
  }
  OsFileKindInfo info;
  ASSERT_TRUE(GetOsFileKindName(ctx, 1, 107, kSamplerEmulatorIIIX, 0, 1, &info).ok());
  EXPECT_EQ(info.RelatedCodes, (std::array<int, 2>{108, 109}));
  EXPECT_EQ(info.RelatedKinds, (std::array<int, 2>{3, 3}));
  EXPECT_EQ(info.RelatedRequired, (std::array<int, 2>{0, 1}));
  EXPECT_EQ(info.RelatedNames, (std::array<std::string, 2>{"Overlay Bank", "E3 Main Code"}));
  ASSERT_TRUE(GetOsFileKindName(ctx, 1, 108, kSamplerEmulatorIII, 0, 1, &info).ok());
  EXPECT_EQ(info.RelatedCodes, (std::array<int, 2>{109, 107}));
  EXPECT_EQ(info.RelatedKinds, (std::array<int, 2>{3, 4}));
}

TEST(OsFileKinds, FromMenuIndexAndFailures) {
  CallContext ctx;
  const std::pair<int, int> menus[] = {{0, 120}, {1, 120}, {4, 121}, {5, 109}, {6, 107}};
  for (const auto& m : menus) {
    OsFileKindInfo info;
    ASSERT_TRUE(GetOsFileKindName(ctx, 0, m.first, kSamplerAny, 0, 1, &info).ok()) << m.first;
    EXPECT_EQ(info.OtherKey, m.second);
  }
  OsFileKindInfo info;
  ASSERT_TRUE(GetOsFileKindName(ctx, 0, 0, kSamplerAny, 0, 1, &info).ok());
  EXPECT_EQ(info.Name, "EMAX1 Software");
  ASSERT_TRUE(GetOsFileKindName(ctx, 0, 1, kSamplerAny, 0, 1, &info).ok());
  EXPECT_EQ(info.Name, "EMAX2 Software");

  struct Case {
    int direction, key;
    SamplerType samplerType;
    const char* reason;
  } failures[] = {
      {0, 2, kSamplerAny, "1/0/2/-1"}, {0, 3, kSamplerAny, "1/0/3/-1"}, {0, 7, kSamplerEmulatorIIIX, "1/0/7/4"},
      {1, 128, kSamplerAny, "3/1/128/-1"}, {1, 107, kSamplerEmulatorIII, "5/1/107/3"},
      {1, 120, kSamplerSoundFont, "5/1/120/5"},
  };
  for (const Case& c : failures) {
    info.Name = "untouched";
    const ResultRecord r = GetOsFileKindName(ctx, c.direction, c.key, c.samplerType, 0, 1, &info);
    EXPECT_EQ(r.code, 2310);
    EXPECT_EQ(r.severity, 'F');
    EXPECT_EQ(r.text, std::string("Internal error. Input data is not related to known operating system. "
                                  "Reasoncode is ") +
                          c.reason + ". QORV can not continue");
    EXPECT_EQ(info.Name, "untouched");
  }
}

TEST(OsFileKinds, Matching) {
  CallContext ctx;
  struct Case {
    int code, value, mode, requirement, answer;
  } cases[] = {
      {107, kSamplerEmulatorIIIX, 0, 1, 0},
      {107, kSamplerEmulatorIIIX, 0, 2, 1},
      {107, kSamplerEmulatorIIIX, 0, 0, 1},
      {107, kSamplerEmulatorIII, 0, 0, 0},
      {109, kSamplerEmulatorIII, 0, 1, 1},
      {120, kSamplerEmaxI, 0, 1, 1},
      {120, kSamplerEmulatorI, 0, 0, 0},
      {128, kSamplerEmulatorI, 0, 0, 0},
      // bank sampler codes: 5 is the Emulator II, 4 the IIIX
      {121, 5, 1, 0, 1},
      {107, 4, 1, 0, 1},
      {121, 2, 1, 0, 0},
      // OS models: 4 is the Emulator II, 3 the Emulator III; an unknown model matches nothing
      {121, 4, 2, 0, 1},
      {109, 3, 2, 1, 1},
      {107, 99, 2, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchOsFileKind(ctx, c.code, c.value, c.mode, c.requirement), c.answer)
        << c.code << "/" << c.value << "/" << c.mode << "/" << c.requirement;
}

TEST(OsAreaLayout, FixedPartsOnTheDisk) {
  CallContext ctx;
  struct Case {
    ImageType type;
    int fullSize;
    std::uint32_t clusterSize;
    OsPartSlots first, last, code;
    int count;
  } cases[] = {
      {kImageTypeEmuIIIHardDisk, 1, 32768, {1, 1, 1}, {2, 2, 2}, {109, 109, 109}, 1},
      {kImageTypeEmuIIIHardDiskImage, 1, 65536, {1, 1, 1}, {1, 1, 1}, {109, 109, 109}, 1},
      {kImageTypeEmaxFloppyDisk, 1, 16384, {1, 1, 1}, {12, 16, 16}, {120, 120, 120}, 2},
      {kImageTypeEmuIIHardDisk, 1, 1024, {1, 1, 1}, {71, 71, 71}, {121, 121, 121}, 1},
      {kImageTypeEmuIIHardDisk, 0, 1024, {1, 1, 1}, {1, 1, 1}, {121, 121, 121}, 1},
      {kImageTypeEmuIIIHardDisk, 1, 0, {1, 1, 1}, {1, 1, 1}, {109, 109, 109}, 1},
      {kImageTypeEmuIIBank, 1, 32768, {0, 0, 0}, {0, 0, 0}, {-1, -1, -1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.clusterSize));
    OsAreaLayout layout;
    ASSERT_TRUE(GetOsAreaLayout(ctx, c.fullSize, c.type, c.clusterSize, &layout).ok());
    EXPECT_EQ(layout.FirstCluster, c.first);
    EXPECT_EQ(layout.LastCluster, c.last);
    EXPECT_EQ(layout.Code, c.code);
    EXPECT_EQ(layout.Count, c.count);
  }
  // The Emulator I's part has no entry.
  EXPECT_EQ(GetOsAreaLayout(ctx, 1, kImageTypeEmuIFloppyImage, 512, nullptr).code, 2310);
}

TEST(OsMaps, TypeIndexesAndModels) {
  CallContext ctx;
  const int osTypes[] = {kSamplerEmaxI,      kSamplerEmaxII,      kSamplerEmulatorII,  kSamplerEmulatorI,
                         kSamplerSoundFont,  kSamplerEmulatorIII, kSamplerEmulatorIIIX};
  for (int i = 0; i < 7; ++i) {
    int found = 0;
    EXPECT_EQ(MapOsTypeToSamplerType(ctx, i, 0, &found), osTypes[i]);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(MapOsTypeToSamplerType(ctx, osTypes[i], 1, &found), i);
  }
  int found = 1;
  EXPECT_EQ(MapOsTypeToSamplerType(ctx, 7, 0, &found), -1);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(MapOsTypeToSamplerType(ctx, kSamplerEsi, 1, &found), -1);

  const int models[] = {kSamplerEmaxI,      kSamplerEmaxII,    kSamplerAkai,      kSamplerEmulatorIII,
                        kSamplerEmulatorII, kSamplerSoundFont, kSamplerEmulatorI, kSamplerSp12};
  for (int m = 0; m < 8; ++m) {
    EXPECT_EQ(MapSamplerTypeToOsModel(ctx, m, 0, &found), models[m]);
    EXPECT_EQ(MapSamplerTypeToOsModel(ctx, models[m], 1, &found), m);
  }
  EXPECT_EQ(MapSamplerTypeToOsModel(ctx, kSamplerEsi, 1, &found), 3);
  EXPECT_EQ(MapSamplerTypeToOsModel(ctx, kSamplerEmulatorIIIX, 5, &found), 3);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(MapSamplerTypeToOsModel(ctx, kSamplerMirage, 1, &found), -1);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(MapSamplerTypeToOsModel(ctx, 8, 0, nullptr), -1);
}

} // namespace
} // namespace qorv
