// A conversion of a SoundFont into several banks that stops part way, by a
// target folder that takes no files, a disk that fills up, or the user: its
// report names every file the run left in the target folder, each with the
// bytes a whole run writes, and nothing else.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "app/main_loop.h"
#include "app/program_entry.h"
#include "app/sf2/sf2_target_walker.h"
#include "catalogue/image_types.h"
#include "platform/testing/faults.h"
#include "prefs/working_folders.h"

namespace qorv {
namespace {

const std::string kSets = std::string(QORV_SOURCE_DIR) + "/tests/fixtures/sf2/disk_sets.sf2";

// The files a report names: its lines that end in the extension.
std::set<std::string> NamedFiles(const std::string& report, const std::string& extension) {
  std::set<std::string> named;
  std::size_t from = 0;
  while (from < report.size()) {
    std::size_t end = report.find('\n', from);
    if (end == std::string::npos) end = report.size();
    std::string line = report.substr(from, end - from);
    from = end + 1;
    const std::size_t first = line.find_first_not_of(' ');
    const std::size_t last = line.find_last_not_of(" \r");
    if (first == std::string::npos) continue;
    line = line.substr(first, last - first + 1);
    if (line.size() > extension.size() && line.compare(line.size() - extension.size(), extension.size(), extension) == 0)
      named.insert(line);
  }
  return named;
}

class Sf2StoppedRunTest : public apptest::AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_EQ(StartApplication(app), StartOutcome::kReady);
    std::ifstream in(kSets, std::ios::binary);
    const std::string font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(font.empty()) << kSets << " is missing";
    ASSERT_TRUE(drive.WriteHostFile("Images/SOURCE.SF2", font));
    ASSERT_TRUE(target.MakeHostFolder("Banks"));
    SetTypeFolder(app.ctx, kImageTypeEmuIIIBank, 0, "R:\\Banks\\");
  }
  void TearDown() override {
    plat::testing::ResetFaults();
    ::chmod(target.Host("Banks").c_str(), 0755);
    app.log.reset();
    app.ctx.logFile = nullptr;
    AppTest::TearDown();
  }
  // The conversion to Emulator III bank files in a session: the report file.
  std::string Convert() { return Convert(app); }
  std::string Convert(ApplicationState& session) {
    apptest::Sf2TargetWalker walk(console, "EMULATOR-III ", "in Bank File", drive);
    try {
      RunMainLoop(session);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
    EXPECT_TRUE(walk.done) << console.Dump();
    return apptest::ReportFileText(drive);
  }
  // The name of the run's report file in Logs.
  std::string ReportName() const {
    for (const std::string& f : apptest::FilesUnder(drive.hostRoot()))
      if (f.rfind("Logs/QORVCOPY2", 0) == 0) return f.substr(5);
    return "";
  }
  // The files of the target drive by their paths there, with their bytes.
  std::map<std::string, std::string> Banks() const {
    std::map<std::string, std::string> files;
    for (const std::string& f : apptest::FilesUnder(target.hostRoot())) files[f] = target.ReadHostFile(f);
    return files;
  }
  ApplicationState app;
  plat::testing::TempDrive target{'R'};
};

// How the target folder takes the banks: not at all, or until its disk is full.
struct StoppedRun {
  const char* name;
  bool readOnly;
  int fullAfter; // the disk fills up after that many banks and half the next; -1 never
};

class Sf2StoppedRunAt : public Sf2StoppedRunTest, public ::testing::WithParamInterface<StoppedRun> {};

// A run stopped by its target folder names the banks the folder holds, each
// as a whole run writes it, and no other; nothing else is left there.
TEST_P(Sf2StoppedRunAt, NamesTheBanksTheFolderHolds) {
  const StoppedRun& c = GetParam();
  // The whole run first, in a session of its own: the banks as they are.
  const std::string whole = Convert();
  const std::map<std::string, std::string> banks = Banks();
  ASSERT_EQ(banks.size(), 3u) << whole;
  for (const auto& [name, bytes] : banks) ASSERT_TRUE(std::filesystem::remove(target.Host(name)));
  ASSERT_TRUE(std::filesystem::remove(drive.Host("Logs/" + ReportName())));
  ApplicationState again;
  ASSERT_EQ(StartApplication(again), StartOutcome::kReady);
  SetTypeFolder(again.ctx, kImageTypeEmuIIIBank, 0, "R:\\Banks\\");
  if (c.readOnly) {
    ASSERT_EQ(::chmod(target.Host("Banks").c_str(), 0555), 0);
  }
  if (c.fullAfter >= 0) {
    std::uint64_t room = 0;
    int k = 0;
    for (const auto& [name, bytes] : banks) {
      if (k < c.fullAfter) room += bytes.size();
      else if (k == c.fullAfter) room += bytes.size() / 2;
      ++k;
    }
    plat::testing::LimitDriveRoom('R', target.hostRoot(), room);
  }
  const std::string report = Convert(again);
  again.log.reset();
  again.ctx.logFile = nullptr;
  plat::testing::ResetFaults();
  ASSERT_NE(report.find("** This conversion process gave an error"), std::string::npos) << report;
  std::set<std::string> named = NamedFiles(report, ".EB3");
  std::set<std::string> held;
  for (const auto& [name, bytes] : Banks()) {
    const std::string file = name.substr(name.rfind('/') + 1);
    held.insert(file);
    EXPECT_TRUE(named.count(file) == 1) << name << " was written but is not named:\n" << report;
    const auto it = banks.find(name);
    if (it == banks.end()) ADD_FAILURE() << name << " is no bank of the run";
    else EXPECT_TRUE(bytes == it->second) << name << " is not the bank a whole run writes";
  }
  for (const std::string& file : named) EXPECT_TRUE(held.count(file) == 1) << file << " is named but not there:\n" << report;
  if (c.fullAfter > 0) {
    EXPECT_EQ(held.size(), static_cast<std::size_t>(c.fullAfter)) << report;
  }
}

INSTANTIATE_TEST_SUITE_P(Folders, Sf2StoppedRunAt,
                         ::testing::Values(StoppedRun{"ReadOnlyFolder", true, -1}, StoppedRun{"FullAtOnce", false, 0},
                                           StoppedRun{"FullAfterOneBank", false, 1},
                                           StoppedRun{"FullAfterTwoBanks", false, 2}),
                         [](const ::testing::TestParamInfo<StoppedRun>& info) { return info.param.name; });

TEST_F(Sf2StoppedRunTest, Explore) {
  const std::string report = Convert();
  std::cerr << report << "\n";
  for (const auto& [name, bytes] : Banks()) std::cerr << name << " " << bytes.size() << "\n";
}

} // namespace
} // namespace qorv
