// A conversion that asks for its target: the one file it writes is named as
// a single file, by the name the user typed.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/program_entry.h"
#include "app_test_support.h"
#include "emax_floppy_walk.h"
#include "emax_floppy_fixture.h"
#include "platform/config.h"
#include "platform/raw_device.h"
#include "step_keys.h"

namespace qorv::manual_target_name {
namespace {

using apptest::FilesWithExtension;
using apptest::StepKeys;

class ManualTargetNameTest : public apptest::EmaxFloppyWalkTest {};

// The steps from the main menu to the target's file-name screen of a
// conversion of the floppy's bank to a SoundFont that asks for everything,
// its folder taken as proposed.
std::vector<StepKeys::Step> ToTheFileNameScreen() {
  return {{"Manage EMU Files", "Manage EMU Files", ""},
          {"EMAX-II Files and Disks", "EMAX-II Files and Disks", ""},
          {"Floppy Disks", "Floppy Disks", ""},
          {"CURRENT DRIVE", "", "1\r"},
          {"Convert Banks of Floppy", "Convert Banks of Floppy", ""},
          {"SELECT TARGET SAMPLER FORMAT", "SOUNDFONT2", ""},
          {"(BATCH)", "", "02\r"},
          {"SPECIFY TO WHAT EXTENT", "", "\r"},
          {"EXCLUSIVE CLASS", "", "\r"},
          {"WHEN CONVERTING TO SOUNDFONT2", "", "\r"},
          {"FX settings", "", "\r"},
          {"SELECT TARGET FOLDER", "", "u"}};
}

// The one SoundFont of the bank is asked for as a single file and written
// under exactly the name typed; with a file of that name already there the
// question is the single file's, and a yes replaces it.
class ManualTargetNameAt : public ManualTargetNameTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ManualTargetNameAt, TheOneFileIsAskedForAsASingleFileAndTakesTheTypedName) {
  const bool taken = GetParam();
  {
    const std::string root = drive.hostRoot();
    for (const auto& [name, bytes] : FilesWithExtension(root, "SF2")) {
      ASSERT_TRUE(std::filesystem::remove(drive.Host(name)));
    }
    const std::string own = "a SoundFont of the user's own";
    if (taken) {
      ASSERT_TRUE(drive.WriteHostFile("Images/TESTMAN6.SF2", own));
    }
    std::vector<StepKeys::Step> steps = ToTheFileNameScreen();
    steps.push_back({"CREATE FILENAME FILE", "", "\x7f\x7f\x7f\x7f\x7fTESTMAN6\r"});
    if (taken) steps.push_back({"Do you want QORV to overwrite the existing file ?", "", "y"});
    steps.push_back({"PLEASE PROVIDE A NAME OF THE BANK", "", "\r"});
    steps.push_back({"PLEASE INSERT THE NEXT", "", "\x1b"});
    steps.push_back({"REPORT: ", "", "\x1b"});
    steps.push_back({"6.  Convert Banks of Floppy", "", ""});
    const bool done = Walk(steps);
    ASSERT_TRUE(done) << console.Dump();
    const std::string& entry = seen[steps.size() - (taken ? 6 : 5)];
    EXPECT_NE(entry.find("Please specify a SF2 bank for the filename file."), std::string::npos) << entry;
    EXPECT_EQ(entry.find("prefix"), std::string::npos) << entry;
    if (taken) {
      const std::string& question = seen[steps.size() - 5];
      EXPECT_NE(question.find("There is already a filename file with SF2 bank"), std::string::npos) << question;
      EXPECT_EQ(question.find("file(s)"), std::string::npos) << question;
      EXPECT_EQ(question.find("source files"), std::string::npos) << question;
    }
    const std::map<std::string, std::string> written = FilesWithExtension(root, "SF2");
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written.begin()->first, "Images/TESTMAN6.SF2");
    EXPECT_EQ(written.begin()->second.substr(0, 4), "RIFF");
  }
}

// The name typed stands as typed when the proposal was a free name made up
// beside a user's file, and again in a second run that finds the first
// run's file under it: the second replaces it after the question, and no
// numbered name appears.
TEST_F(ManualTargetNameTest, ATypedNameStaysAsTypedBesideAMadeUpProposalAndInASecondRun) {
  const std::string root = drive.hostRoot();
  for (const auto& [name, bytes] : FilesWithExtension(root, "SF2")) {
    ASSERT_TRUE(std::filesystem::remove(drive.Host(name)));
  }
  const std::string own = "a SoundFont of the user's own";
  ASSERT_TRUE(drive.WriteHostFile("Images/GRAND.SF2", own));
  std::vector<StepKeys::Step> steps;
  for (int run = 1; run <= 2; ++run) {
    std::vector<StepKeys::Step> to = ToTheFileNameScreen();
    steps.insert(steps.end(), run == 1 ? to.begin() : to.begin() + 4, to.end());
    steps.push_back({"CREATE FILENAME FILE", "", "\x7fTESTMAN6\r"});
    if (run == 2) steps.push_back({"Do you want QORV to overwrite the existing file ?", "", "y"});
    steps.push_back({"PLEASE PROVIDE A NAME OF THE BANK", "", "\r"});
    steps.push_back({"PLEASE INSERT THE NEXT", "", "\x1b"});
    steps.push_back({"REPORT: ", "", "\x1b"});
  }
  steps.push_back({"6.  Convert Banks of Floppy", "", ""});
  ASSERT_TRUE(Walk(steps)) << console.Dump();
  for (const std::string& screen : seen) {
    if (screen.find("CREATE FILENAME FILE") != std::string::npos) {
      EXPECT_NE(screen.find("[GRAND_]"), std::string::npos) << screen;
    }
    if (screen.find("REPORT: ") != std::string::npos) {
      EXPECT_NE(screen.find("TESTMAN6.SF2"), std::string::npos) << screen;
    }
  }
  const std::map<std::string, std::string> written = FilesWithExtension(root, "SF2");
  std::string names;
  for (const auto& [name, bytes] : written) names += name + " ";
  ASSERT_EQ(written.size(), 2u) << names;
  EXPECT_EQ(written.at("Images/GRAND.SF2"), own) << names;
  ASSERT_EQ(written.count("Images/TESTMAN6.SF2"), 1u) << names;
  EXPECT_EQ(written.at("Images/TESTMAN6.SF2").substr(0, 4), "RIFF");
}

INSTANTIATE_TEST_SUITE_P(NameFreeOrTaken, ManualTargetNameAt, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "NameTaken" : "NameFree";
                         });

} // namespace
} // namespace qorv::manual_target_name
