// A SoundFont converted through the screens onto Emax II floppies, three
// banks over five disks, by a user who puts in a blank disk whenever one is
// asked for: no disk the run wrote is offered for replacement, one put in
// again is refused, and the report names every disk written, as a whole run
// writes it, also when ESC stops the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "app/main_loop.h"
#include "app/program_entry.h"
#include "app/sf2/sf2_target_walker.h"
#include "base/format.h"
#include "platform/config.h"
#include "platform/raw_device.h"
#include "support/host_file_bytes.h"

namespace qorv {
namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string kFloppySets = std::string(QORV_SOURCE_DIR) + "/tests/fixtures/sf2/disk_sets.sf2";

// The disks a report names: its lines "disk ... in drive B".
int NamedDisks(const std::string& report) {
  int named = 0;
  for (std::size_t at = report.find("disk "); at != std::string::npos; at = report.find("disk ", at + 1)) {
    const std::size_t end = report.find('\n', at);
    if (report.substr(at, end - at).find("in drive B") != std::string::npos) ++named;
  }
  return named;
}

class Sf2FloppySeriesTest : public apptest::AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    plat::InstallRawDeviceHooks();
    plat::DriveMapping m;
    std::vector<std::string> unused;
    ASSERT_TRUE(plat::ParseDriveValue('B', "floppy:" + drive.Host("b.img") + ",driver", "/", m, unused));
    plat::testing::MapDrive(m);
    const std::string font = ReadHostFileBytes(kFloppySets);
    ASSERT_FALSE(font.empty()) << kFloppySets << " is missing";
    ASSERT_TRUE(drive.WriteHostFile("Images/SOURCE.SF2", font));
  }
  // One session onto floppies: the report file, and in *disks the disks
  // that hold something, as they came out of the drive, the last one in it.
  std::string Session(apptest::Sf2TargetWalker& walk, std::vector<Bytes>* disks) {
    walk.PutBlankDisk();
    ApplicationState session;
    EXPECT_EQ(StartApplication(session), StartOutcome::kReady);
    for (const std::string& f : apptest::FilesUnder(drive.hostRoot()))
      if (f.rfind("Logs/QORVCOPY2", 0) == 0) std::remove(drive.Host(f).c_str());
    try {
      RunMainLoop(session);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
    EXPECT_TRUE(walk.done) << console.Dump();
    session.log.reset();
    session.ctx.logFile = nullptr;
    *disks = walk.disks;
    const std::string last = drive.ReadHostFile("b.img");
    if (last.find_first_not_of('\0') != std::string::npos) disks->emplace_back(last.begin(), last.end());
    return apptest::ReportFileText(drive);
  }
};

// A user who answers yes to every question, as the README teaches, and once
// puts the disk just written in again: no disk of the run is offered for
// replacement, each of the five disks keeps its part and the report names
// all five.
TEST_F(Sf2FloppySeriesTest, NoDiskOfTheRunIsOfferedForReplacement) {
  for (const int putBack : {0, 1, 2, 3}) {
    SCOPED_TRACE(Format("disk put in again at request %d", putBack));
    apptest::Sf2TargetWalker walk(console, "EMAX-II", "on Floppy Disk(s)", drive);
    walk.replaceAnswer = 'y';
    walk.putBackAt = putBack;
    std::vector<Bytes> disks;
    const std::string report = Session(walk, &disks);
    EXPECT_EQ(walk.replaceQuestions, 0) << report;
    EXPECT_EQ(report.find("errorcode"), std::string::npos) << report;
    ASSERT_EQ(disks.size(), 5u) << report;
    for (std::size_t i = 0; i < disks.size(); ++i)
      for (std::size_t k = i + 1; k < disks.size(); ++k) EXPECT_NE(disks[i], disks[k]) << i << " " << k;
    EXPECT_EQ(NamedDisks(report), 5) << report;
  }
}

// ESC at every look for a key of the run: the report names as many disks as
// hold what the run wrote, each as a whole run writes it.
TEST_F(Sf2FloppySeriesTest, EscAtAnyMomentNamesTheDisksWritten) {
  apptest::Sf2TargetWalker first(console, "EMAX-II", "on Floppy Disk(s)", drive);
  std::vector<Bytes> whole;
  const std::string all = Session(first, &whole);
  ASSERT_EQ(whole.size(), 5u) << all;
  const int looks = first.looks;
  ASSERT_GT(looks, 0);
  for (int at = 1; at <= looks; ++at) {
    SCOPED_TRACE(Format("ESC at look %d of %d", at, looks));
    apptest::Sf2TargetWalker walk(console, "EMAX-II", "on Floppy Disk(s)", drive);
    walk.escAt = at;
    std::vector<Bytes> disks;
    const std::string report = Session(walk, &disks);
    ASSERT_LE(disks.size(), whole.size()) << report;
    for (std::size_t i = 0; i < disks.size(); ++i) EXPECT_TRUE(disks[i] == whole[i]) << "disk " << i + 1;
    EXPECT_EQ(NamedDisks(report), static_cast<int>(disks.size())) << report;
  }
}

} // namespace
} // namespace qorv
