#include "process/copy_convert_run.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/testing/temp_drive.h"
#include "screen/flow_test_support.h"

namespace qorv {
namespace {

class CopyConvertRunTest : public flowtest::FlowTest {};

TEST_F(CopyConvertRunTest, AReportNameTakenInTheSameSecondGetsANumber) {
  auto drive = std::make_unique<plat::testing::TempDrive>('T');
  const std::string folder = drive->Win("Logs\\");
  ASSERT_TRUE(drive->MakeHostFolder("Logs"));
  EXPECT_EQ(MakeFreeReportBaseName(ctx, folder, "QORVCOPY2SF2LOG_1", "TXT"), "QORVCOPY2SF2LOG_1");
  ASSERT_TRUE(drive->WriteHostFile("Logs/QORVCOPY2SF2LOG_1.TXT", "report"));
  EXPECT_EQ(MakeFreeReportBaseName(ctx, folder, "QORVCOPY2SF2LOG_1", "TXT"), "QORVCOPY2SF2LOG_1_1");
  ASSERT_TRUE(drive->WriteHostFile("Logs/QORVCOPY2SF2LOG_1_1.TXT", "report"));
  EXPECT_EQ(MakeFreeReportBaseName(ctx, folder, "QORVCOPY2SF2LOG_1", "TXT"), "QORVCOPY2SF2LOG_1_2");
}

} // namespace
} // namespace qorv
