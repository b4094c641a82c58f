// A MANUAL run asks where its files go: the jobs of the floppy menu show
// the target folder screen, and the files land in the folder chosen there,
// not in the one the type used last.
#include <gtest/gtest.h>

#include <exception>
#include <map>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "emax_floppy_walk.h"
#include "screen_walker.h"
#include "step_keys.h"

namespace qorv::manual_target_folder {
namespace {

using apptest::ConversionWalker;
using apptest::FilesWithExtension;

struct ManualJob {
  std::string name;
  std::string entry;                        // the job's line of the floppy menu
  std::vector<ConversionWalker::Step> lead; // from the job's first screen to the automation level
  std::string folder;                       // the type's working folder
  std::string extension;                    // of the files the job writes
};

void PrintTo(const ManualJob& job, std::ostream* os) { *os << job.name; }

class ManualTargetFolderAt : public apptest::EmaxFloppyWalkTest, public ::testing::WithParamInterface<ManualJob> {};

TEST_P(ManualTargetFolderAt, TheRunAsksForItsFolderAndWritesThere) {
  const ManualJob& job = GetParam();
  const std::string root = drive.hostRoot();
  ASSERT_TRUE(drive.WriteHostFile(job.folder + "/CHOSEN/.keep", ""));
  std::vector<ConversionWalker::Step> steps{{"Manage EMU Files", "Manage EMU Files", ""},
                                            {"EMAX-II Files and Disks", "EMAX-II Files and Disks", ""},
                                            {"Floppy Disks", "Floppy Disks", ""},
                                            {"CURRENT DRIVE", "", "1\r"},
                                            {job.entry, job.entry, ""}};
  steps.insert(steps.end(), job.lead.begin(), job.lead.end());
  steps.push_back({"(BATCH)", "", "02\r"});
  // Every question answered with its proposal until the folder is asked for.
  steps.push_back({"SELECT TARGET FOLDER", "CHOSEN", "\r", false, true});
  steps.push_back({"CHOSEN", "", "u"});
  steps.push_back({"PLEASE INSERT THE NEXT", "", "\x1b", false, true});
  steps.push_back({"REPORT: ", "", "\x1b"});
  steps.push_back({"6.  Convert Banks of Floppy", "", ""});
  {
    ConversionWalker walk(console, job.name, steps);
    try {
      RunMainLoop(app);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
    ASSERT_TRUE(walk.Done()) << console.Dump();
    for (const std::string& problem : walk.problems) ADD_FAILURE() << problem;
  }
  const std::map<std::string, std::string> written = FilesWithExtension(root, job.extension);
  std::string names;
  for (const auto& [name, bytes] : written) names += name + "\n";
  EXPECT_FALSE(written.empty()) << names;
  for (const auto& [name, bytes] : written)
    EXPECT_EQ(name.rfind(job.folder + "/CHOSEN/", 0), 0u) << names;
}

INSTANTIATE_TEST_SUITE_P(
    EmaxFloppyMenu, ManualTargetFolderAt,
    ::testing::Values(
        ManualJob{"Convert", "Convert Banks of Floppy", {{"SELECT TARGET SAMPLER FORMAT", "SOUNDFONT2", ""}}, "Images",
                  "SF2"},
        ManualJob{"CopyBanks", "Copy Banks of Floppy", {{"FILE/DISK TYPE", "", "01\r"}}, "Images", "EB1"},
        ManualJob{"Extract", "Extract all Samples from Floppy", {}, "Wav", "WAV"}),
    [](const ::testing::TestParamInfo<ManualJob>& info) { return info.param.name; });

} // namespace
} // namespace qorv::manual_target_folder
