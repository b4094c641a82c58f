/*
 * Checks how a physical disk configuration is filled, sized and chosen. Meta() supplies a file
 * system record and Config() a stored configuration; the tests feed these to the build, derive and
 * size functions and compare the fields that come out. The last test starts from an operating
 * system record instead and depends on the image types and a stored default. Some tests assign to
 * process-wide settings, so the state is reset before and after each test.
 */
#include "catalogue/image_types.h"
#include "filesys/emu2/emu2_physical_config.h"

#include <gtest/gtest.h>

#include "app/process_state.h"
#include "filesys/emu2/emu2_os_area.h"
#include "prefs/physical_formats.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

class EiiPhysicalConfigTest : public ::testing::Test {
protected:
  void SetUp() override { ResetProcessStateForTest(); }
  void TearDown() override { ResetProcessStateForTest(); }

  EiiFileSystemMeta Meta(int slots) {
    EiiFileSystemMeta m;
    InitFileSystemInfo(ctx, &m);
    m.Kind = 0;
    m.SlotCount = slots;
    m.DefectCount = 1;
    // The 7 occurs once in the entry, so finding it in errorLog[0][1] shows that the fields keep
    // their order.
    m.Defects[0] = {1, 7, 1, 200};
    return m;
  }
  PhysicalConfiguration Config(int slot) {
    PhysicalConfiguration c;
    // EXPECT_TRUE is needed here: a gtest ASSERT returns without a value and does not compile in a
    // function that returns a configuration.
    EXPECT_TRUE(GetPhysicalConfig(ctx, slot, &c).ok());
    return c;
  }

  CallContext ctx;
};

TEST_F(EiiPhysicalConfigTest, InternalConfigurationTakesTheBuiltInGeometryByBankCount) {
  const struct {
    int slots;
    const char* name;
  } cases[] = {{46, "Miniscribe 20MB"}, {23, "Miniscribe 10MB"}};
  for (const auto& c : cases) {
    PhysicalConfiguration out;
    ASSERT_TRUE(BuildInternalPhysicalConfig(ctx, 1, Meta(c.slots), &out).ok());
    EXPECT_EQ(out.name, "INTERNAL CONFIG");
    EXPECT_EQ(out.enabled, 1);
    EXPECT_EQ(out.format.name, c.name);
    EXPECT_EQ(out.formatSource, 0);
    EXPECT_EQ(out.errorCount, 1);
    EXPECT_EQ(out.errorLog[0][1], 7);
    EXPECT_EQ(out.identifier, -1);
  }
  PhysicalConfiguration out;
  // With 0 as the second argument the result is disabled, and formatSource is 1 where the enabled
  // one has 0.
  ASSERT_TRUE(BuildInternalPhysicalConfig(ctx, 0, Meta(46), &out).ok());
  EXPECT_EQ(out.enabled, 0);
  EXPECT_EQ(out.formatSource, 1);
  // A null output is accepted and the call still reports success.
  EXPECT_TRUE(BuildInternalPhysicalConfig(ctx, 1, Meta(46), nullptr).ok());
}

TEST_F(EiiPhysicalConfigTest, DerivedConfigurationKeepsItsNameAndTakesTheDisk) {
  PhysicalConfiguration c = Config(3);
  c.name = "MINE";
  EiiFileSystemMeta m = Meta(46);
  // The disk carries format 4, and the derived formatNumber has to be that number.
  ASSERT_TRUE(GetPhysicalFormat(ctx, 4, &m.Format).ok());
  m.AdditionalCylinder = 1;
  m.BadSectorCount = 1;
  m.BadSectors[0] = 4096;
  ASSERT_TRUE(DeriveConfigFromFileSystem(ctx, 1, m, &c).ok());
  EXPECT_EQ(c.name, "MINE");
  EXPECT_EQ(c.enabled, 1);
  EXPECT_EQ(c.additionalCylinder, 1);
  EXPECT_EQ(c.errorSectorCount, 1);
  EXPECT_EQ(c.formatSource, 0);
  EXPECT_EQ(c.formatNumber, 4);
  EXPECT_EQ(c.format.tracks, 4);
}

TEST_F(EiiPhysicalConfigTest, DiskSizes) {
  PhysicalDiskSize s;
  // 612 * 4 * 18 * 512 gives 22560768 bytes. One more cylinder adds 4 * 18 * 512 = 36864, hence
  // the 22597632 expected for the image below.
  ASSERT_TRUE(ComputePhysicalDiskSize(ctx, {.bankSlots = 46, .imageType = kImageTypeEmuIIHardDisk, .additionalCylinder = 1}, Config(0), &s).ok());
  EXPECT_EQ(s.size, 22560768u) << "a hard disk never gets the cylinder";
  ASSERT_TRUE(ComputePhysicalDiskSize(ctx, {.bankSlots = 46, .imageType = kImageTypeEmuIIHardDiskImage, .additionalCylinder = 1}, Config(0), &s).ok());
  EXPECT_EQ(s.size, 22597632u);
  EXPECT_EQ(s.sizeWithoutCylinder, 22560768u);
  // The preference overrules the request: the same arguments now give the size without the
  // cylinder.
  Prefs().AddExtraCylinder = 0;
  ASSERT_TRUE(ComputePhysicalDiskSize(ctx, {.bankSlots = 46, .imageType = kImageTypeEmuIIHardDiskImage, .additionalCylinder = 1}, Config(0), &s).ok());
  EXPECT_EQ(s.size, 22560768u);
  // A disabled configuration is sized by the built-in format of its banks.
  PhysicalConfiguration off = Config(0);
  off.enabled = 0;
  ASSERT_TRUE(ComputePhysicalDiskSize(ctx, {.bankSlots = 23, .imageType = kImageTypeEmuIIHardDiskImage}, off, &s).ok());
  EXPECT_EQ(s.size, 612u * 2 * 18 * 512);
  // The 23 banks need 11280384 bytes, far more than this capacity. That only sets the tooLarge
  // flag; the call itself succeeds.
  const std::uint64_t capacity = 1000;
  ASSERT_TRUE(ComputePhysicalDiskSize(ctx, {.bankSlots = 23, .imageType = kImageTypeEmuIIHardDiskImage, .capacity = &capacity}, off, &s).ok());
  EXPECT_EQ(s.tooLarge, 1);
}

TEST_F(EiiPhysicalConfigTest, ConfigurationIndexOfACopiedOperatingSystem) {
  OsInfo hdos;
  BuildEiiHardDiskOsRecord(ctx, &hdos);
  // Both start at values that the first call must replace, so a call that left them alone would
  // fail the checks.
  std::int32_t index = 3, ask = -1;
  ASSERT_TRUE(DeterminePhysicalConfigIndex(ctx,
                                           {.sourceType = kImageTypeEmuIIFloppyImage,
                                            .targetType = kImageTypeEmuIIHardDiskImage, .askAllowed = 1},
                                           hdos, &index, &ask)
                  .ok());
  EXPECT_EQ(index, -2);
  EXPECT_EQ(ask, 1);
  ASSERT_TRUE(DeterminePhysicalConfigIndex(ctx,
                                           {.sourceType = kImageTypeEmaxIIHardDiskImage,
                                            .targetType = kImageTypeEmuIIFloppyImage, .askAllowed = 1},
                                           hdos, &index, &ask)
                  .ok());
  EXPECT_EQ(index, -1) << "a source of another family";
  EXPECT_EQ(ask, 0);
  ASSERT_TRUE(DeterminePhysicalConfigIndex(ctx,
                                           {.sourceType = kImageTypeEmuIIOs,
                                            .targetType = kImageTypeEmuIIFloppyImage},
                                           hdos, &index, &ask)
                  .ok());
  EXPECT_EQ(index, DefaultHdosCopyConfig());
  // The function returns a reference, so this replaces the stored default. The same call that just
  // succeeded is then refused with 2454: the default is checked when it is used, not when it is
  // set.
  DefaultHdosCopyConfig() = 9;
  const ResultRecord r = DeterminePhysicalConfigIndex(
      ctx, {.sourceType = kImageTypeEmuIIOs, .targetType = kImageTypeEmuIIFloppyImage}, hdos, &index, &ask);
  EXPECT_EQ(r.code, 2454);
  EXPECT_EQ(r.severity, 'F');
}

} // namespace
} // namespace qorv
