/*
 * Deletes files by full and by relative path and checks the refusals, which share code 617 and
 * differ in their text.
 */
#include "filesys/file_ops.h"

#include <string>

#include <gtest/gtest.h>

#include "core/program_drive_fixture.h"
#include "platform/files.h"

namespace qorv {
namespace {

using FileOpsTest = testing::ProgramDriveTest;

TEST_F(FileOpsTest, DeleteFileChecked) {
  Touch("Images/A.EB1");
  EXPECT_TRUE(DeleteFileChecked(ctx, Win("Images\\A.EB1")).ok());
  EXPECT_TRUE(Names("Images").empty());
  Touch("Images/B.EB1");
  EXPECT_TRUE(DeleteFileChecked(ctx, "Images\\B.EB1").ok()) << "relative to the program folder";
  EXPECT_TRUE(Names("Images").empty());

  // A path ending in a backslash names a folder but no file, so it gets the empty-name text.
  for (const char* empty : {"", "P:\\QORV\\Images\\"}) {
    ResultRecord r = DeleteFileChecked(ctx, empty);
    EXPECT_EQ(r.code, 617);
    EXPECT_EQ(r.severity, 'E');
    EXPECT_EQ(r.text, "File could not be deleted because the file name is empty");
  }
  ResultRecord r = DeleteFileChecked(ctx, Win("Images\\GONE.EB1"));
  EXPECT_EQ(r.code, 617);
  // Errorcode 2 is the Windows error for a file that was not found.
  EXPECT_EQ(r.text, "File P:\\QORV\\Images\\GONE.EB1 could not be deleted. Errorcode 2");
}

} // namespace
} // namespace qorv
