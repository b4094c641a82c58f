// Keys typed while a job works: a question that starts a disk read takes
// only the keys pressed after it is shown.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/program_entry.h"
#include "app/program_wiring.h"
#include "app_test_support.h"
#include "emax_floppy_fixture.h"
#include "platform/config.h"
#include "platform/raw_device.h"
#include "screen_walker.h"

namespace qorv {
namespace {

using apptest::ConversionWalker;
using apptest::Extension;
using apptest::FilesUnder;

// The walk's keys, and keys the user types once the job has begun: they
// wait as a keyboard's keys do, until read or dropped.
class TypingWhileTheJobRuns : public ConversionWalker {
public:
  TypingWhileTheJobRuns(plat::testing::VirtualConsole& console, std::vector<Step> steps, std::string typed)
      : ConversionWalker(console, "typed ahead", std::move(steps)), typed_(std::move(typed)) {}
  // Once the job runs (the screen shows its progress), the keys are typed.
  bool IsKeyWaiting() override {
    if (!typed_.empty() && Shows("PROGRESS")) ahead_ = std::exchange(typed_, "");
    return !ahead_.empty() || ConversionWalker::IsKeyWaiting();
  }
  int ReadKeyByte() override {
    if (ahead_.empty()) return ConversionWalker::ReadKeyByte();
    const int key = static_cast<unsigned char>(ahead_.front());
    ahead_.erase(ahead_.begin());
    return key;
  }
  bool DiscardTypedAhead() override {
    ahead_.clear();
    return true;
  }
  bool Typed() const { return typed_.empty(); }

private:
  std::string typed_, ahead_;
};

class TypedAheadTest : public apptest::AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_EQ(StartApplication(app), StartOutcome::kReady);
    // An Emax floppy holding a bank in drive B.
    plat::InstallRawDeviceHooks();
    const std::vector<std::uint8_t> floppy = apptest::EmaxIFloppyWithBank();
    ASSERT_TRUE(drive.WriteHostFile("b.img", std::string(floppy.begin(), floppy.end())));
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
  ApplicationState app;
};

struct TypedAheadCase {
  std::string level;                       // the automation level's keys
  std::vector<ConversionWalker::Step> more; // up to the job
  std::string name;
};

class TypedAheadJobTest : public TypedAheadTest, public ::testing::WithParamInterface<TypedAheadCase> {};

// Three keys typed while Extract all Samples reads the floppy answer no
// "Disk Ready" at the next-disk screen: the disk is read once, one WAV.
TEST_P(TypedAheadJobTest, KeysTypedWhileTheJobRunsAnswerNoDiskPrompt) {
  const TypedAheadCase& c = GetParam();
  std::vector<ConversionWalker::Step> steps{{"Manage EMU Files", "Manage EMU Files", ""},
                                            {"EMAX-II Files and Disks", "EMAX-II Files and Disks", ""},
                                            {"Floppy Disks", "Floppy Disks", ""},
                                            {"CURRENT DRIVE", "", "1\r"},
                                            {"Extract all Samples from Floppy", "Extract all Samples from Floppy", ""},
                                            {"(BATCH)", "", c.level}};
  for (const ConversionWalker::Step& s : c.more) steps.push_back(s);
  steps.push_back({"PLEASE INSERT THE NEXT", "", "\x1b"});
  steps.push_back({"REPORT: ", "", "\x1b"});
  steps.push_back({"6.  Convert Banks of Floppy", "", ""});
  const std::set<std::string> before = FilesUnder(drive.hostRoot());
  TypingWhileTheJobRuns walk(console, steps, "\r\r\r");
  try {
    RunMainLoop(app);
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
  }
  EXPECT_TRUE(walk.Done()) << console.Dump();
  EXPECT_TRUE(walk.Typed());
  std::string names;
  int wavs = 0;
  for (const std::string& f : FilesUnder(drive.hostRoot()))
    if (!before.count(f)) {
      names += f + "\n";
      wavs += Extension(f) == "WAV" ? 1 : 0;
    }
  EXPECT_EQ(wavs, 1) << names;
}

INSTANTIATE_TEST_SUITE_P(
    ExtractAllSamples, TypedAheadJobTest,
    ::testing::Values(TypedAheadCase{"01\r", {{"SELECT TARGET FOLDER", "", "u"}}, "Batch"},
                      TypedAheadCase{"02\r", {{"PLEASE INSERT THE NEXT", "", "", false, true}}, "Manual"}),
    [](const ::testing::TestParamInfo<TypedAheadCase>& info) { return info.param.name; });

// Ctrl-C at the next-disk screen is no "Disk Ready": the screen asks again,
// and ESC then ends the series with the disk read once, one WAV.
TEST_F(TypedAheadTest, CtrlCAtTheNextDiskScreenReadsNoDisk) {
  const std::vector<ConversionWalker::Step> steps{
      {"Manage EMU Files", "Manage EMU Files", ""},
      {"EMAX-II Files and Disks", "EMAX-II Files and Disks", ""},
      {"Floppy Disks", "Floppy Disks", ""},
      {"CURRENT DRIVE", "", "1\r"},
      {"Extract all Samples from Floppy", "Extract all Samples from Floppy", ""},
      {"(BATCH)", "", "01\r"},
      {"SELECT TARGET FOLDER", "", "u"},
      {"PLEASE INSERT THE NEXT", "", "\x03"},
      {"PLEASE INSERT THE NEXT", "", "\x1b"},
      {"REPORT: ", "", "\x1b"},
      {"6.  Convert Banks of Floppy", "", ""}};
  const std::set<std::string> before = FilesUnder(drive.hostRoot());
  ConversionWalker walk(console, "ctrl-c", steps);
  try {
    RunMainLoop(app);
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
  }
  EXPECT_TRUE(walk.Done()) << console.Dump();
  std::string names;
  int wavs = 0;
  for (const std::string& f : FilesUnder(drive.hostRoot()))
    if (!before.count(f)) {
      names += f + "\n";
      wavs += Extension(f) == "WAV" ? 1 : 0;
    }
  EXPECT_EQ(wavs, 1) << names;
}

} // namespace
} // namespace qorv
