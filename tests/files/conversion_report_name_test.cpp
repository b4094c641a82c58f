/*
 * Checks how report names are built from two sampler families, and how a taken name leads on to
 * one with an underscore and then to numbers up to 1000. The logs folder must be registered before
 * a name is asked for.
 */
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "files/conversion_report_name.h"

#include <gtest/gtest.h>

#include "files/program_drive_fixture.h"

namespace qorv {
namespace {

class ConversionReportName : public testing::ProgramDriveTest {};

TEST_F(ConversionReportName, NamedByTheFamiliesInTheLogsFolder) {
  ASSERT_TRUE(drive_->MakeHostFolder("QORV/Logs"));
  SetTypeFolder(ctx, kImageTypeLog, 0, "Logs\\");
  FileNameRecord name;
  ASSERT_TRUE(MakeConversionReportName(ctx, kSamplerEmaxII, kSamplerSoundFont, "", &name).ok());
  EXPECT_EQ(name.location.fullPath, Win("Logs\\EMAXII2SF2.TXT"));
  Touch("Logs/EMAXII2SF2.TXT");
  ASSERT_TRUE(MakeConversionReportName(ctx, kSamplerEmaxII, kSamplerSoundFont, "", &name).ok());
  EXPECT_EQ(name.location.name, "EMAXII2SF2_.TXT");
  // The blanks around the extra text are dropped, and an underscore joins it to the family part.
  ASSERT_TRUE(MakeConversionReportName(ctx, kSamplerEmulatorIII, kSamplerSp12, " piano ", &name).ok());
  EXPECT_EQ(name.location.name, "EMUIII2SP12_ piano.TXT");
}

TEST_F(ConversionReportName, FailsWhenEveryNumberIsTaken) {
  ASSERT_TRUE(drive_->MakeHostFolder("QORV/Logs"));
  SetTypeFolder(ctx, kImageTypeLog, 0, "Logs\\");
  Touch("Logs/EMAXII2SF2.TXT");
  Touch("Logs/EMAXII2SF2_.TXT");
  // With the plain and the underscore name this takes 1002 names, the whole range searched.
  for (int n = 1; n <= 1000; ++n) Touch("Logs/EMAXII2SF2_" + std::to_string(n) + ".TXT");
  FileNameRecord name;
  // The marker shows that a failure leaves the caller's record alone.
  name.baseName = "untouched";
  const ResultRecord r = MakeConversionReportName(ctx, kSamplerEmaxII, kSamplerSoundFont, "", &name);
  EXPECT_EQ(r.code, 1530);
  EXPECT_EQ(r.severity, 'E');
  EXPECT_EQ(r.text, "QORV could not generate a unique conversion report name.");
  EXPECT_EQ(name.baseName, "untouched");
}

} // namespace
} // namespace qorv
