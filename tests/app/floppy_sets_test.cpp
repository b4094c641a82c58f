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

namespace qorv {
namespace floppy_sets {
namespace {

// Keys typed as the screens ask for them: each step waits until the console
// shows its text, does its action (a disk put in) and types its keys. A key
// is waiting only when the next step's text shows, so that keys are never
// typed ahead of the screen that takes them. After the last step the walk
// goes back with ESC and leaves the program.
class StepKeys : public plat::KeySource {
public:
  struct Step {
    std::string awaited;
    std::string choice; // typed as the number of the row that shows it
    std::string keys;   // typed after the choice
    std::function<void()> act = nullptr;
    std::function<bool()> when = nullptr; // besides the text: the moment the keys are typed
  };
  StepKeys(plat::testing::VirtualConsole& console, std::vector<Step> steps)
      : console_(console), steps_(std::move(steps)) {
    plat::SetKeySource(this);
  }
  ~StepKeys() override { plat::SetKeySource(nullptr); }

  int ReadKeyByte() override {
    polls_ = 0;
    if (++reads_ > 400) Stop("the walk does not end");
    if (!pending_.empty()) return Pop();
    if (next_ < steps_.size()) {
      const Step& step = steps_[next_];
      if (!Shows(step.awaited)) Stop("a key is read before \"" + step.awaited + "\" shows");
      seen.push_back(console_.Dump());
      if (step.act) step.act();
      pending_ = step.keys;
      if (!step.choice.empty()) {
        const std::string number = RowNumber(step.choice);
        if (number.empty()) Stop("no line shows \"" + step.choice + "\"");
        pending_ = number + pending_;
      }
      ++next_;
      return pending_.empty() ? ReadKeyByte() : Pop();
    }
    // On the way out: yes to leaving, a key on the farewell.
    if (Shows("Thank you for using")) return 'x';
    if (Shows("Are you sure you want to leave")) return 'y';
    return 0x1b;
  }
  bool IsKeyWaiting() override {
    if (!pending_.empty()) return true;
    if (next_ < steps_.size()) {
      if (++polls_ > 200000) Stop("\"" + steps_[next_].awaited + "\" does not show");
      const Step& step = steps_[next_];
      return (!step.when || step.when()) && Shows(step.awaited);
    }
    return ++polls_ > 200;
  }

  bool Done() const { return next_ == steps_.size(); }
  bool Shows(const std::string& text) const { return console_.Dump().find(text) != std::string::npos; }
  // Whether a screen at one of the steps showed the text.
  bool Saw(const std::string& text) const {
    for (const std::string& screen : seen)
      if (screen.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> seen;

private:
  int Pop() {
    const int key = static_cast<unsigned char>(pending_.front());
    pending_.erase(pending_.begin());
    return key;
  }
  // The number that opens the row showing the text: "12. NAME" or "12.  Option".
  std::string RowNumber(const std::string& text) const {
    for (const std::string& row : console_.Lines()) {
      const std::size_t at = row.find(text);
      if (at == std::string::npos) continue;
      const std::size_t dot = row.find(". ");
      if (dot == std::string::npos || dot > at) continue;
      std::size_t from = dot;
      while (from > 0 && std::isdigit(static_cast<unsigned char>(row[from - 1]))) --from;
      if (from < dot) return row.substr(from, dot - from);
    }
    return "";
  }
  [[noreturn]] void Stop(const std::string& why) {
    throw std::runtime_error(why + " at step " + std::to_string(next_) + ":\n" + console_.Dump());
  }

  plat::testing::VirtualConsole& console_;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  std::string pending_;
  int reads_ = 0, polls_ = 0;
};

// The files below the folder with the extension, by path, with their bytes.
std::map<std::string, std::string> FilesWithExtension(const std::string& root, const std::string& extension) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::string ext = entry.path().extension().string();
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (ext != "." + extension) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[std::filesystem::relative(entry.path(), root).string()].assign(std::istreambuf_iterator<char>(in),
                                                                           std::istreambuf_iterator<char>());
  }
  return files;
}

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
