// A bank written onto a floppy disk that holds one replaces it only when the
// user says so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/program_entry.h"
#include "app/program_wiring.h"
#include "app_test_support.h"
#include "base/format.h"
#include "emax_floppy_fixture.h"
#include "platform/config.h"
#include "platform/raw_device.h"
#include "samplers/sf2/sf2_test_bank.h"
#include "screen_walker.h"

namespace qorv {
namespace {

using apptest::ConversionWalker;

class FloppyBankReplaceTest : public apptest::AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_EQ(StartApplication(app), StartOutcome::kReady);
    // An Emax floppy holding the bank GRAND in drive B.
    plat::InstallRawDeviceHooks();
    const std::vector<std::uint8_t> floppy = apptest::EmaxIFloppyWithBank();
    disk = std::string(floppy.begin(), floppy.end());
    ASSERT_TRUE(drive.WriteHostFile("b.img", disk));
    plat::DriveMapping m;
    std::vector<std::string> unused;
    ASSERT_TRUE(plat::ParseDriveValue('B', "floppy:" + drive.Host("b.img") + ",driver", "/", m, unused));
    plat::testing::MapDrive(m);
    CallContext& ctx = app.ctx;
    sf2test::BankBuilder sf2;
    sf2.bank.header.name = "NEWBANK";
    const int sample = sf2.Sample("Piano", 4410, 100, 4000);
    sf2.Instrument("Keys");
    sf2.InstrumentZone({{43, 36, 96}, {53, sample}});
    sf2.Preset("Grand", 0);
    sf2.PresetZone({{41, 0}});
    const std::vector<std::uint8_t> bytes = sf2test::Image(ctx, sf2.Finish(ctx));
    ASSERT_TRUE(drive.WriteHostFile("Images/NEWBANK.SF2", std::string(bytes.begin(), bytes.end())));
  }
  void TearDown() override {
    app.log.reset();
    app.ctx.logFile = nullptr;
    AppTest::TearDown();
  }
  // The conversion of the SoundFont onto the floppy in drive B, to the
  // question whether the disk's bank goes.
  std::vector<ConversionWalker::Step> ToTheQuestion() const {
    return {{"Manage SOUNDFONT2 Files", "Manage SOUNDFONT2 Files", ""},
            {"NEWBANK", "NEWBANK", "\r"},
            {"Convert to Other Sampler Format", "Convert to Other Sampler Format", ""},
            {"SELECT TARGET SAMPLER FORMAT", "EMAX-I ", ""},
            {"FILE/DISK TYPE", "on Floppy Disk(s)", ""},
            {"(BATCH)", "", "01\r"},
            {"SELECT OS TO BE USED", "", "\r"},
            {"FLOPPY DISK DRIVE", "", "1\r"},
            {"Disk in drive B holds bank", "", "", false, true}};
  }
  ApplicationState app;
  std::string disk;
};

class FloppyBankReplaceAnswerTest : public FloppyBankReplaceTest, public ::testing::WithParamInterface<bool> {};

// No keeps the disk as it was: another disk is asked for, and ESC there
// cancels the item. Yes writes the new bank over the old.
TEST_P(FloppyBankReplaceAnswerTest, TheDisksBankIsReplacedOnlyAfterYes) {
  const bool yes = GetParam();
  std::vector<ConversionWalker::Step> steps = ToTheQuestion();
  if (yes) {
    steps.push_back({"Disk in drive B holds bank GRAND. Replace it?", "", "y"});
  } else {
    steps.push_back({"Disk in drive B holds bank GRAND. Replace it?", "", "n"});
    steps.push_back({"PLEASE INSERT", "", "\x1b"});
    steps.push_back({"You pressed ESC", "", "n"});
  }
  steps.push_back({"REPORT: ", "", "\x1b"});
  steps.push_back({"6.  Preferences", "", "", true});
  ConversionWalker walk(console, "replace", steps);
  try {
    RunMainLoop(app);
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
  }
  EXPECT_TRUE(walk.Done()) << console.Dump();
  const bool same = drive.ReadHostFile("b.img") == disk;
  EXPECT_EQ(same, !yes) << (yes ? "the new bank was not written" : "the disk's bank was replaced");
}

INSTANTIATE_TEST_SUITE_P(Answers, FloppyBankReplaceAnswerTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Yes" : "No"; });

// A disk put in while the question stood is not written on the answer about
// the disk before: it is asked about in its turn, and No keeps it as it was.
TEST_F(FloppyBankReplaceTest, ADiskSwappedAtTheQuestionIsAskedAboutAgain) {
  const std::vector<std::uint8_t> other = apptest::EmaxIFloppyWithBank(2);
  const std::string swapped(other.begin(), other.end());
  ASSERT_NE(swapped, disk);
  std::vector<ConversionWalker::Step> steps = ToTheQuestion();
  steps.push_back({"Disk in drive B holds bank GRAND. Replace it?", "", "y",
                   false, false, [&] { ASSERT_TRUE(drive.WriteHostFile("b.img", swapped)); }});
  steps.push_back({"Disk in drive B holds bank GRAND. Replace it?", "", "n"});
  steps.push_back({"PLEASE INSERT", "", "\x1b"});
  steps.push_back({"You pressed ESC", "", "n"});
  steps.push_back({"REPORT: ", "", "\x1b"});
  steps.push_back({"6.  Preferences", "", "", true});
  ConversionWalker walk(console, "swapped", steps);
  try {
    RunMainLoop(app);
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
  }
  EXPECT_TRUE(walk.Done()) << console.Dump();
  EXPECT_TRUE(drive.ReadHostFile("b.img") == swapped) << "the disk put in at the question was written";
}

} // namespace
} // namespace qorv
