// ESC pressed between the steps of a conversion, through the screens.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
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

namespace qorv::conversion_escape {
namespace {

using apptest::FilesWithExtension;
using apptest::StepKeys;

class ConversionEscapeTest : public apptest::EmaxFloppyWalkTest {};

// Whether a file with the extension lies in the folder below the drive's root.
bool HasFile(const std::string& root, const std::string& folder, const std::string& extension) {
  for (const auto& [name, bytes] : FilesWithExtension(root, extension))
    if (name.rfind(folder + "/", 0) == 0) return true;
  return false;
}

// A job of the Emax II floppy menu on an Emax-I bank in drive B, and the
// moment ESC is typed while it runs. A conversion to a SoundFont copies the
// disk to a file, takes the bank from it, translates it (its samples
// written as WAV files), writes the SoundFont to the Temp folder and copies
// it to its place; a copy of the bank copies the disk to a file and the
// bank from it to its place.
struct EscMoment {
  std::string name;
  std::string entry;                // the job's line of the floppy menu
  std::vector<StepKeys::Step> keys; // from the job's first screen to the target folder
  std::string folderKeys;           // typed at the target folder
  std::string folder, extension;    // ESC once such a file is there, or with the folder's keys
  std::string target;               // the target's file
  std::string doing, process;       // the question's verb, the report's word
  bool translationReported = false; // the translation's report was written before ESC
};

void PrintTo(const EscMoment& at, std::ostream* os) { *os << at.name; }

class ConversionEscapeAt : public ConversionEscapeTest, public ::testing::WithParamInterface<EscMoment> {};

// ESC between the steps of the job cancels the item there: the user's own
// file of the target's name stays as it was, no other target is written, no
// temporary file stays, and the report names the user.
TEST_P(ConversionEscapeAt, CancelsTheItemBeforeItsTargetIsWritten) {
  const EscMoment& at = GetParam();
  const std::string own = "a bank of the user's own";
  ASSERT_TRUE(drive.WriteHostFile(at.target, own));
  const std::string root = drive.hostRoot();
  std::vector<StepKeys::Step> steps{{"Manage EMU Files", "Manage EMU Files", ""},
                                    {"EMAX-II Files and Disks", "EMAX-II Files and Disks", ""},
                                    {"Floppy Disks", "Floppy Disks", ""},
                                    {"CURRENT DRIVE", "", "1\r"},
                                    {at.entry, at.entry, ""}};
  steps.insert(steps.end(), at.keys.begin(), at.keys.end());
  steps.push_back({"SELECT TARGET FOLDER", "", at.folderKeys});
  if (!at.folder.empty())
    steps.push_back({"", "", "\x1b", nullptr, [&] { return HasFile(root, at.folder, at.extension); }});
  steps.push_back({"You have pressed ESC while " + at.doing, "", "y"});
  steps.push_back({"REPORT: ", "", "\x1b"});
  steps.push_back({"6.  Convert Banks of Floppy", "", ""});
  ASSERT_TRUE(Walk(steps));
  const std::string extension = at.target.substr(at.target.rfind('.') + 1);
  const std::map<std::string, std::string> targets = FilesWithExtension(root, extension);
  ASSERT_EQ(targets.size(), 1u);
  EXPECT_EQ(targets.begin()->first, at.target);
  EXPECT_EQ(targets.begin()->second, own);
  for (const auto& [name, bytes] : FilesWithExtension(root, "")) EXPECT_NE(name.rfind("Temp/", 0), 0u) << name;
  EXPECT_EQ(FilesWithExtension(root, "TXT").count("Logs/EMAXI2SF2_GRAND.TXT") == 1, at.translationReported);
  std::string report;
  for (const std::string& screen : seen)
    if (screen.find("REPORT: ") != std::string::npos) report = screen;
  EXPECT_NE(report.find("** This " + at.process + " process has been cancelled by the user **"), std::string::npos)
      << report;
}

const std::vector<StepKeys::Step> kToSoundFont{{"SELECT TARGET SAMPLER FORMAT", "SOUNDFONT2", ""},
                                               {"(BATCH)", "", "01\r"}};
const std::vector<StepKeys::Step> kToBankFile{{"FILE/DISK TYPE", "", "01\r"},
                                              {"(BATCH)", "", "01\r"},
                                              {"SELECT TARGET FOLDER", "", "u"}};

INSTANTIATE_TEST_SUITE_P(
    EmaxFloppyMenu, ConversionEscapeAt,
    ::testing::Values(
        EscMoment{"ConvertAsTheItemStarts", "Convert Banks of Floppy", kToSoundFont, "u\x1b", "", "",
                  "Images/GRAND.SF2", "converting", "conversion"},
        EscMoment{"ConvertOnceTheDiskIsCopied", "Convert Banks of Floppy", kToSoundFont, "u", "Temp", "EM1",
                  "Images/GRAND.SF2", "converting", "conversion"},
        EscMoment{"ConvertWhileTheBankIsTranslated", "Convert Banks of Floppy", kToSoundFont, "u", "Temp", "WAV",
                  "Images/GRAND.SF2", "converting", "conversion"},
        EscMoment{"ConvertOnceTheSoundFontIsInTemp", "Convert Banks of Floppy", kToSoundFont, "u", "Temp", "SF2",
                  "Images/GRAND.SF2", "converting", "conversion", true},
        EscMoment{"CopyOnceTheDiskIsCopied", "Copy Banks of Floppy", kToBankFile, "u", "Temp", "EM1",
                  "Images/GRAND.EB1", "copying", "copy"}),
    [](const ::testing::TestParamInfo<EscMoment>& info) { return info.param.name; });

// ESC pressed while the disk of an extraction is copied to a temporary file
// cancels the item there: no sample is written and no temporary file stays.
TEST_F(ConversionEscapeTest, EscWhileTheDiskOfAnExtractionIsCopiedStopsTheItem) {
  const std::string root = drive.hostRoot();
  std::vector<StepKeys::Step> steps{{"Manage EMU Files", "Manage EMU Files", ""},
                                    {"EMAX-II Files and Disks", "EMAX-II Files and Disks", ""},
                                    {"Floppy Disks", "Floppy Disks", ""},
                                    {"CURRENT DRIVE", "", "1\r"},
                                    {"Extract all Samples from Floppy", "Extract all Samples from Floppy", ""},
                                    {"(BATCH)", "", "01\r"},
                                    {"SELECT TARGET FOLDER", "", "u"},
                                    {"", "", "\x1b", nullptr, [&] { return HasFile(root, "Temp", "EM1"); }},
                                    {"You have pressed ESC while QORV was creating", "", "y"},
                                    {"REPORT: ", "", "\x1b"},
                                    {"6.  Convert Banks of Floppy", "", ""}};
  ASSERT_TRUE(Walk(steps));
  EXPECT_TRUE(FilesWithExtension(root, "WAV").empty());
  for (const auto& [name, bytes] : FilesWithExtension(root, "")) EXPECT_NE(name.rfind("Temp/", 0), 0u) << name;
  std::string report;
  for (const std::string& screen : seen)
    if (screen.find("REPORT: ") != std::string::npos) report = screen;
  EXPECT_NE(report.find("0 of the 2 selected samples were processed"), std::string::npos) << report;
  EXPECT_NE(report.find("** This copy process has been cancelled by the user **"), std::string::npos) << report;
}

} // namespace
} // namespace qorv::conversion_escape
