#include <gtest/gtest.h>

#include <string>

#include "app/process_state.h"
#include "catalogue/image_types.h"
#include "media/medium.h"
#include "platform/files.h"
#include "platform/testing/platform_state.h"
#include "platform/testing/temp_drive.h"

namespace qorv {
namespace {

using namespace plat;

class MediumPlain : public ::testing::Test {
protected:
  void SetUp() override { ResetProcessStateForTest(); }
  void TearDown() override { ResetProcessStateForTest(); }
  CallContext ctx;
};

TEST_F(MediumPlain, ReadSeekSizeThroughHandle) {
  testing::TempDrive drive('T');
  ASSERT_TRUE(drive.WriteHostFile("a.img", "0123456789"));
  MediumHandle h;
  InitMediumHandle(ctx, &h);
  h.imageType = kImageTypeEmaxIFloppyImage;
  const HANDLE os = OpenMedium(ctx, drive.Win("a.img"), GENERIC_READ, 7, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, 0, &h);
  ASSERT_NE(os, INVALID_HANDLE_VALUE);
  char buf[4] = {};
  DWORD got = 0;
  ASSERT_TRUE(ReadMedium(ctx, os, buf, 4, &got, nullptr, &h));
  EXPECT_EQ(got, 4u);
  EXPECT_EQ(std::string(buf, 4), "0123");
  EXPECT_EQ(h.position, 4u);
  EXPECT_EQ(h.filePosition64, 4u);
  std::int64_t pos = 0;
  ASSERT_TRUE(SeekMedium(ctx, os, -2, &pos, FILE_END, &h));
  EXPECT_EQ(pos, 8);
  EXPECT_EQ(h.position64, 8u);
  std::int64_t size = 0;
  ASSERT_TRUE(GetMediumSize(ctx, os, &size, &h));
  EXPECT_EQ(size, 10);
  // Without distanceHigh a negative low distance moves backwards.
  EXPECT_EQ(SetMediumPointer(ctx, os, -3, nullptr, FILE_CURRENT, &h), 5u);
  ASSERT_TRUE(CloseMedium(ctx, os, &h));
  EXPECT_EQ(h.position64, 0u);
  EXPECT_EQ(CountOpenHandles(), 0u);
}

TEST_F(MediumPlain, NullHandleIsThePlainCall) {
  testing::TempDrive drive('T');
  const HANDLE os = OpenMedium(ctx, drive.Win("new.bin"), GENERIC_WRITE, 1, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, 0, nullptr);
  ASSERT_NE(os, INVALID_HANDLE_VALUE);
  DWORD done = 0;
  ASSERT_TRUE(WriteMedium(ctx, os, "abc", 3, &done, nullptr, nullptr));
  EXPECT_EQ(done, 3u);
  ASSERT_TRUE(CloseMedium(ctx, os, nullptr));
  EXPECT_EQ(drive.ReadHostFile("new.bin"), "abc");
}

TEST_F(MediumPlain, SystemFailureKeepsItsErrorAndClearsAStaleResult) {
  MediumHandle h;
  InitMediumHandle(ctx, &h);
  h.lastResult = MakeResult(2214, 'E', " stale");
  const HANDLE os = OpenMedium(ctx, "Z:\\no\\such\\file.img", GENERIC_READ, 7, nullptr,
                               OPEN_EXISTING, 0, 0, &h);
  EXPECT_EQ(os, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), 3u);
  EXPECT_EQ(h.lastResult.code, 0);
  EXPECT_EQ(h.lastResult.text, "");
}

TEST_F(MediumPlain, UpdateModeOnlyForWritingAnExistingFile) {
  testing::TempDrive drive('T');
  ASSERT_TRUE(drive.WriteHostFile("a.img", "xx"));
  MediumHandle h;
  InitMediumHandle(ctx, &h);
  HANDLE os = OpenMedium(ctx, drive.Win("a.img"), GENERIC_READ | GENERIC_WRITE, 1, nullptr,
                         OPEN_EXISTING, 0, 0, &h);
  ASSERT_NE(os, INVALID_HANDLE_VALUE);
  EXPECT_EQ(h.updateMode, 1u);
  CloseMedium(ctx, os, &h);
  os = OpenMedium(ctx, drive.Win("a.img"), GENERIC_READ, 7, nullptr, OPEN_EXISTING, 0, 0, &h);
  EXPECT_EQ(h.updateMode, 0u);
  CloseMedium(ctx, os, &h);
}

} // namespace
} // namespace qorv
