#include "catalogue/image_types.h"
#include "prefscreens/emu2/emu2_config_check.h"

#include <string>

#include "prefs/physical_formats.h"
#include "prefscreens/preference_screen_test_support.h"
#include "prefscreens/screen_at_end_of_keys.h"

namespace qorv {
namespace {

class EiiConfigCheckTest : public preftest::PreferenceScreenTest {
protected:
  PhysicalConfiguration Slot(int s, int errors) {
    PhysicalConfiguration c;
    InitPhysicalConfiguration(ctx, s, &c);
    c.errorCount = errors;
    return c;
  }
  // A hard disk in drive E of the 20 MB geometry: the 10 MB configuration does not match it.
  ConfigTargetQuestion MismatchQuestion(int restore) {
    drive.diskSizeKind = 1;
    drive.diskSize = size;
    drive.rawAccessOk = 1;
    drive.geometry.Cylinders = 612;
    drive.geometry.TracksPerCylinder = 4;
    drive.geometry.SectorsPerTrack = 18;
    drive.geometry.BytesPerSector = 512;
    ConfigTargetQuestion q;
    q.restoreFlag = restore;
    q.check.target.imageType = kImageTypeEmuIIHardDisk;
    q.check.target.fullPath = "\\\\.\\E:";
    q.check.drive = &drive;
    q.check.size = &size;
    q.sourceImageType = kImageTypeEmuIIHardDiskImage;
    return q;
  }
  int Check(const std::string& typed, const ConfigTargetQuestion& q, const PhysicalConfiguration& c, int* shown,
            FlowOutcome* status) {
    keys.Clear();
    keys.Type(typed);
    int accepted = -1;
    ExpectBack(CheckConfigurationAgainstTarget(ctx, menu, &depth, q, c, &accepted, shown, status));
    return accepted;
  }
  DriveInfo drive;
  std::int64_t size = 612LL * 4 * 18 * 512;
};

TEST_F(EiiConfigCheckTest, OnlyYesAcceptsAFormatMismatch) {
  for (const auto& [typed, accepted] : {std::pair{"y", 1}, std::pair{"n", 0}}) {
    int shown = 0;
    FlowOutcome status = FlowOutcome::Cancelled;
    EXPECT_EQ(Check(typed, MismatchQuestion(0), Slot(1, 1), &shown, &status), accepted);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(status, FlowOutcome::Done);
    EXPECT_TRUE(Shows("the selected configuration 2 Miniscribe 10MB.")) << console.Dump();
    EXPECT_TRUE(Shows("you can continue the format process and ignore this warning.")) << console.Dump();
  }
}

TEST_F(EiiConfigCheckTest, ASourceConfigurationIsNamedByItsLabel) {
  PhysicalConfiguration source = Slot(1, 1);
  source.identifier = -1;
  int shown = 0;
  FlowOutcome status = FlowOutcome::Cancelled;
  EXPECT_EQ(Check("n", MismatchQuestion(1), source, &shown, &status), 0);
  EXPECT_TRUE(Shows("the configuration of the source ")) << console.Dump();
  EXPECT_FALSE(Shows("configuration 0")) << console.Dump();
  EXPECT_TRUE(Shows("you can continue the restore process and ignore this warning.")) << console.Dump();
}

TEST_F(EiiConfigCheckTest, AFittingConfigurationShowsNothing) {
  int shown = -1;
  FlowOutcome status = FlowOutcome::Cancelled;
  EXPECT_EQ(Check("", MismatchQuestion(0), Slot(1, 0), &shown, &status), 1);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(status, FlowOutcome::Done);
}

TEST_F(EiiConfigCheckTest, InternalErrors) {
  PhysicalConfiguration source = Slot(0, 0);
  source.identifier = -1;
  ConfigTargetQuestion wrongType = MismatchQuestion(0), noSource = MismatchQuestion(0);
  wrongType.check.target.imageType = kImageTypeAkaiSample;
  noSource.sourceImageType = kImageTypeNone;
  const struct {
    ConfigTargetQuestion q;
    PhysicalConfiguration c;
    const char* text;
  } cases[] = {
      {wrongType, Slot(0, 0), "Errorcode 2462"},
      {noSource, source, "Errorcode 2463"},
  };
  for (const auto& c : cases) {
    keys.Clear();
    int accepted = -1;
    FlowOutcome status = FlowOutcome::Cancelled;
    const std::string screen = preftest::ScreenWhenKeysRunOut(ctx, menu, &depth, [&] {
      CheckConfigurationAgainstTarget(ctx, menu, &depth, c.q, c.c, &accepted, nullptr, &status);
    });
    EXPECT_NE(screen.find(c.text), std::string::npos) << screen;
    EXPECT_EQ(accepted, -1); // the result screen waits for its key
  }
}

} // namespace
} // namespace qorv
