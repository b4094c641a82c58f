// Jobs over several floppies, through the screens: a series of disks read one
// after the other, and ESC pressed while a job runs.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/program_entry.h"
#include "app_test_support.h"
#include "catalogue/emax/emax_floppy_layout.h"
#include "emax_floppy_fixture.h"
#include "platform/config.h"
#include "platform/keyboard.h"
#include "platform/raw_device.h"
#include "step_keys.h"

namespace qorv {
namespace floppy_sets {
namespace {

using apptest::FilesWithExtension;
using apptest::StepKeys;


// The program started, with drive B a floppy drive whose disk is the image
// file b.img.
class FloppySetsTest : public apptest::AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_EQ(StartApplication(app), StartOutcome::kReady);
    plat::InstallRawDeviceHooks();
    PutDisk(apptest::EmaxIFloppyWithBank());
    plat::DriveMapping m;
    std::vector<std::string> unused;
    ASSERT_TRUE(plat::ParseDriveValue('B', "floppy:" + drive.Host("b.img") + ",driver", "/", m, unused));
    plat::testing::MapDrive(m);
  }
  void TearDown() override {
    app.log.reset();
    app.ctx.logFile = nullptr;
    AppTest::TearDown();
  }
  void PutDisk(const std::vector<std::uint8_t>& disk) {
    ASSERT_TRUE(drive.WriteHostFile("b.img", std::string(disk.begin(), disk.end())));
  }
  // Runs the main loop over the steps; false (with the failure added) when
  // the walk did not go as scripted.
  bool Walk(std::vector<StepKeys::Step> steps, StepKeys** keys = nullptr) {
    StepKeys walk(console, std::move(steps));
    if (keys != nullptr) *keys = &walk;
    try {
      RunMainLoop(app);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
      return false;
    }
    seen = walk.seen;
    if (keys != nullptr) *keys = nullptr;
    return walk.Done();
  }
  bool Saw(const std::string& text) const {
    for (const std::string& screen : seen)
      if (screen.find(text) != std::string::npos) return true;
    return false;
  }
  // To the floppy menu of the Emax II, with the disk in drive B chosen.
  static std::vector<StepKeys::Step> ToFloppyMenu() {
    return {{"Manage EMU Files", "Manage EMU Files", ""},
            {"EMAX-II Files and Disks", "EMAX-II Files and Disks", ""},
            {"Floppy Disks", "Floppy Disks", ""},
            {"CURRENT DRIVE", "", "1\r"}};
  }

  ApplicationState app;
  std::vector<std::string> seen;
};

// A bank of the same name as the first disk's, of two samples whose sound
// differs from the first disk's.
std::vector<std::uint8_t> SecondDiskOfTheSameName() {
  std::vector<std::uint8_t> disk = apptest::EmaxIFloppyWithBank(2);
  const std::size_t first = kEmaxFloppyLayout.bankSamples.first;
  for (std::size_t i = 0; i < 8000; ++i) disk[first + i] = static_cast<std::uint8_t>(128 + 40 * ((i / 7) % 2 ? 1 : -1));
  return disk;
}

// Extracting all samples of a series whose disks hold banks of one name
// writes every sample of every disk to a file of its own: the second disk's
// files take free names, none replaces a file of the first disk.
TEST_F(FloppySetsTest, ASeriesOfBanksOfOneNameIsExtractedToFilesOfTheirOwn) {
  std::vector<StepKeys::Step> steps = ToFloppyMenu();
  steps.push_back({"Extract all Samples from Floppy", "Extract all Samples from Floppy", ""});
  steps.push_back({"(BATCH)", "", "01\r"});
  steps.push_back({"SELECT TARGET FOLDER", "", "u"});
  steps.push_back({"PLEASE INSERT THE NEXT", "", "\r", [&] { PutDisk(SecondDiskOfTheSameName()); }});
  steps.push_back({"PLEASE INSERT THE NEXT", "", "\x1b"});
  steps.push_back({"REPORT: ", "", "\x1b"});
  steps.push_back({"6.  Convert Banks of Floppy", "", ""});
  ASSERT_TRUE(Walk(steps));
  const std::map<std::string, std::string> wavs = FilesWithExtension(drive.hostRoot(), "WAV");
  std::string names;
  std::set<std::string> contents;
  for (const auto& [name, bytes] : wavs) names += name + "\n", contents.insert(bytes);
  // One sample of the first disk, two of the second.
  EXPECT_EQ(wavs.size(), 3u) << names;
  EXPECT_EQ(contents.size(), wavs.size()) << names;
}


// ESC pressed while the samples of a disk are written stops the item after
// the sample being written: the sample left is reported as cancelled by the
// user, and the run asks whether further disks follow.
TEST_F(FloppySetsTest, EscWhileSamplesAreWrittenStopsBeforeTheNextSample) {
  PutDisk(apptest::EmaxIFloppyWithBank(2));
  std::vector<StepKeys::Step> steps = ToFloppyMenu();
  steps.push_back({"Extract all Samples from Floppy", "Extract all Samples from Floppy", ""});
  steps.push_back({"(BATCH)", "", "01\r"});
  steps.push_back({"SELECT TARGET FOLDER", "", "u"});
  // Typed once the first sample is written.
  steps.push_back({"", "", "\x1b", nullptr, [&] { return !FilesWithExtension(drive.hostRoot(), "WAV").empty(); }});
  steps.push_back({"You have pressed ESC while QORV was creating", "", "y"});
  steps.push_back({"REPORT: ", "", "\x1b"});
  steps.push_back({"6.  Convert Banks of Floppy", "", ""});
  ASSERT_TRUE(Walk(steps));
  EXPECT_EQ(FilesWithExtension(drive.hostRoot(), "WAV").size(), 1u);
  EXPECT_TRUE(Saw("1 of the 2 selected samples was processed")) << seen.back();
  EXPECT_TRUE(Saw("** This copy process has been cancelled by the user **")) << seen.back();
}

// ESC pressed while a disk's samples are collected stops the item before its
// target names are settled: no file is written.
TEST_F(FloppySetsTest, EscBetweenTheStepsOfAnExtractionStopsTheItem) {
  PutDisk(apptest::EmaxIFloppyWithBank(2));
  std::vector<StepKeys::Step> steps = ToFloppyMenu();
  steps.push_back({"Extract all Samples from Floppy", "Extract all Samples from Floppy", ""});
  steps.push_back({"(BATCH)", "", "01\r"});
  steps.push_back({"SELECT TARGET FOLDER", "", "u\x1b"});
  steps.push_back({"You have pressed ESC while QORV was creating", "", "y"});
  steps.push_back({"REPORT: ", "", "\x1b"});
  steps.push_back({"6.  Convert Banks of Floppy", "", ""});
  ASSERT_TRUE(Walk(steps));
  EXPECT_TRUE(FilesWithExtension(drive.hostRoot(), "WAV").empty());
  EXPECT_TRUE(Saw("0 of the 2 selected samples were processed")) << seen.back();
  EXPECT_TRUE(Saw("** This copy process has been cancelled by the user **")) << seen.back();
}

} // namespace
} // namespace floppy_sets
} // namespace qorv
