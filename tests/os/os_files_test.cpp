/*
 * Checks that deleting a process file removes it, and that a failure comes back as code 205 with a
 * text of its own.
 */
#include "os/os_files.h"

#include <gtest/gtest.h>

#include "files/program_drive_fixture.h"

namespace qorv {
namespace {

using OsFilesTest = testing::ProgramDriveTest;

TEST_F(OsFilesTest, AProcessFileIsDeletedOrTheFailureCarriesItsOwnCode) {
  ASSERT_TRUE(drive_->MakeHostFolder("QORV/Temp"));
  Touch("Temp/EMAXOS.EMX");
  EXPECT_TRUE(DeleteProcessFile(ctx, Win("Temp\\EMAXOS.EMX")).ok());
  EXPECT_TRUE(Names("Temp").empty());

  // The file is already gone, so the system's error 2, file not found, ends up in the text.
  ResultRecord r = DeleteProcessFile(ctx, Win("Temp\\EMAXOS.EMX"));
  EXPECT_EQ(r.code, 205);
  EXPECT_EQ(r.severity, 'E');
  EXPECT_EQ(r.text, "File P:\\QORV\\Temp\\EMAXOS.EMX could not be deleted. Errorcode 2");
  r = DeleteProcessFile(ctx, "");
  EXPECT_EQ(r.code, 205);
  EXPECT_EQ(r.text, "File could not be deleted because the file name is empty");
}

} // namespace
} // namespace qorv
