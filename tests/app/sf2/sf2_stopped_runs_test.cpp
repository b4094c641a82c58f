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
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "app/main_loop.h"
#include "app/program_entry.h"
#include "app/sf2/sf2_target_walker.h"
#include "base/format.h"
#include "catalogue/image_types.h"
#include "platform/testing/faults.h"
#include "samplers/sf2/sf2_test_bank.h"
#include "prefs/working_folders.h"

namespace qorv {
namespace {

const std::string kSets = std::string(QORV_SOURCE_DIR) + "/tests/fixtures/sf2/disk_sets.sf2";

// The files a report names: its lines that end in the extension, without
// the number one of several has before it or the mark of its system after.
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
    // One of several: "#2: NAME"; with a note on its system: "NAME (1)".
    if (line[0] == '#' && line.find(": ") != std::string::npos) line = line.substr(line.find(": ") + 2);
    if (line.size() > 4 && line.back() == ')' && line[line.size() - 4] == ' ' && line[line.size() - 3] == '(')
      line = line.substr(0, line.size() - 4);
    if (line.size() > extension.size() && line.compare(line.size() - extension.size(), extension.size(), extension) == 0)
      named.insert(line);
  }
  return named;
}

// Three presets of a sample each: what a family of two sounds a bank, or of
// drum sounds, makes several banks of quickly.
std::string ThreePresets(CallContext& ctx) {
  sf2test::BankBuilder sf2;
  sf2.bank.header.name = "Three";
  for (int k = 0; k < 3; ++k) {
    const int sample = sf2.Sample(Format("Wave%d", k), 6000 + 1000 * static_cast<std::uint32_t>(k), 100, 5000);
    sf2.Instrument(Format("Keys%d", k));
    sf2.InstrumentZone({{43, 36, 96}, {54, 1}, {53, sample}});
    sf2.Preset(Format("Keys %d", k), k);
    sf2.PresetZone({{41, k}});
  }
  const std::vector<std::uint8_t> bytes = sf2test::Image(ctx, sf2.Finish(ctx));
  return std::string(bytes.begin(), bytes.end());
}

// A file or image target of the conversion menus and the folder it takes.
struct FileTarget {
  const char* name;
  const char* target; // the line of the target sampler format
  const char* type;   // the line of the target file type
  ImageType folderType;
  bool small = false; // three presets: a family whose banks take few of them
};

void PrintTo(const FileTarget& t, std::ostream* os) { *os << t.name; }

class Sf2StoppedRunTest : public apptest::AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(target.MakeHostFolder("Banks"));
  }
  // The SoundFont the run converts: the disk sets of the fixtures or three presets.
  void PutSource(bool small) {
    std::string font;
    if (small) {
      CallContext ctx;
      font = ThreePresets(ctx);
    } else {
      std::ifstream in(kSets, std::ios::binary);
      font.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_FALSE(font.empty()) << kSets << " is missing";
    ASSERT_TRUE(drive.WriteHostFile("Images/SOURCE.SF2", font));
  }
  void TearDown() override {
    plat::testing::ResetFaults();
    ::chmod(target.Host("Banks").c_str(), 0755);
    AppTest::TearDown();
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
  // One session of the program that converts into R:\Banks, ESC typed at
  // the look for a key `escAt` (0 never): the report's text; *looks gets
  // the looks the run made.
  std::string Session(const FileTarget& t, int escAt = 0, int* looks = nullptr) {
    ApplicationState session;
    EXPECT_EQ(StartApplication(session), StartOutcome::kReady);
    SetTypeFolder(session.ctx, t.folderType, 0, "R:\\Banks\\");
    apptest::Sf2TargetWalker walk(console, t.target, t.type, drive);
    walk.escAt = escAt;
    try {
      RunMainLoop(session);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
    EXPECT_TRUE(walk.done) << console.Dump();
    if (looks != nullptr) *looks = walk.looks;
    session.log.reset();
    session.ctx.logFile = nullptr;
    return apptest::ReportFileText(drive);
  }
  // The target drive and the report of the run emptied for the next.
  void Clear() {
    for (const std::string& f : apptest::FilesUnder(target.hostRoot())) std::filesystem::remove(target.Host(f));
    if (!ReportName().empty()) std::filesystem::remove(drive.Host("Logs/" + ReportName()));
  }
  // Every file the report names is on the target drive, with the bytes of
  // the whole run's file of its name, and every file there is named.
  void ExpectNamesWhatIsThere(const std::string& report, const std::map<std::string, std::string>& whole,
                              const std::string& extension) {
    const std::set<std::string> named = NamedFiles(report, extension);
    std::set<std::string> held;
    for (const auto& [name, bytes] : Banks()) {
      const std::string file = name.substr(name.rfind('/') + 1);
      held.insert(file);
      EXPECT_TRUE(named.count(file) == 1) << name << " was written but is not named:\n" << report;
      const auto it = whole.find(name);
      if (it == whole.end()) ADD_FAILURE() << name << " is no file of the run";
      else EXPECT_TRUE(bytes == it->second) << name << " is not the file a whole run writes";
    }
    for (const std::string& file : named)
      EXPECT_TRUE(held.count(file) == 1) << file << " is named but not there:\n" << report;
  }
  plat::testing::TempDrive target{'R'};
};

class Sf2StoppedRunAt : public Sf2StoppedRunTest, public ::testing::WithParamInterface<FileTarget> {};

// A run stopped by its target folder names the files the folder holds, each
// as a whole run writes it, and no other; nothing else is left there: for a
// folder that takes no file, and for a disk that fills up before the run's
// first file is whole, before its second and so on.
TEST_P(Sf2StoppedRunAt, NamesTheFilesTheFolderHolds) {
  const FileTarget& t = GetParam();
  PutSource(t.small);
  // The whole run first: the files as they are.
  const std::string whole = Session(t);
  const std::map<std::string, std::string> files = Banks();
  ASSERT_FALSE(files.empty()) << whole;
  std::string extension = files.begin()->first;
  extension = extension.substr(extension.rfind('.'));
  ASSERT_EQ(NamedFiles(whole, extension).size(), files.size()) << whole;
  // -1 a read-only folder; k the disk fills up in the (k+1)-th file.
  for (int stop = -1; stop < static_cast<int>(files.size()); ++stop) {
    SCOPED_TRACE(stop < 0 ? std::string("read-only folder") : Format("full in file %d", stop + 1));
    Clear();
    if (stop < 0) {
      ASSERT_EQ(::chmod(target.Host("Banks").c_str(), 0555), 0);
    } else {
      std::uint64_t room = 0;
      int k = 0;
      for (const auto& [name, bytes] : files) {
        if (k < stop) room += bytes.size();
        else if (k == stop) room += bytes.size() / 2;
        ++k;
      }
      plat::testing::LimitDriveRoom('R', target.hostRoot(), room);
    }
    const std::string report = Session(t);
    plat::testing::ResetFaults();
    ::chmod(target.Host("Banks").c_str(), 0755);
    EXPECT_NE(report.find("** This conversion process gave an error"), std::string::npos) << report;
    ExpectNamesWhatIsThere(report, files, extension);
  }
}

INSTANTIATE_TEST_SUITE_P(
    FileTargets, Sf2StoppedRunAt,
    ::testing::Values(FileTarget{"EmuIIIBank", "EMULATOR-III ", "in Bank File", kImageTypeEmuIIIBank},
                      FileTarget{"EsiBank", "ESI-V3", "in Bank File", kImageTypeEsiBank},
                      FileTarget{"EmaxIBank", "EMAX-I ", "in Bank File", kImageTypeEmaxIBank},
                      FileTarget{"EmaxIEmx", "EMAX-I ", "in EMX File", kImageTypeEmaxIEmx},
                      FileTarget{"EmaxISounddesigner", "EMAX-I ", "in Sounddesigner File",
                                 kImageTypeEmaxISounddesigner},
                      FileTarget{"EmaxIFloppyImage", "EMAX-I ", "on Floppy Disk Image", kImageTypeEmaxIFloppyImage},
                      FileTarget{"EmaxIIBank", "EMAX-II", "in Bank File", kImageTypeEmaxIIBank},
                      FileTarget{"EmaxIIEmx", "EMAX-II", "in EMX File", kImageTypeEmaxIIEmx},
                      FileTarget{"EmaxIIFloppyImage", "EMAX-II", "on Floppy Disk Image", kImageTypeEmaxIIFloppyImage},
                      FileTarget{"EmaxIIHxcImage", "EMAX-II", "in HxC Floppy Image", kImageTypeEmaxIIHxcImage},
                      FileTarget{"EmuIBank", "EMULATOR-I ", "in Bank File", kImageTypeEmuIBank, true},
                      FileTarget{"EmuIFloppyImage", "EMULATOR-I ", "on Floppy Disk Image", kImageTypeEmuIFloppyImage, true},
                      FileTarget{"EmuIHalfBank", "EMULATOR-I ", "in Lower/upper File", kImageTypeEmuIHalfBank, true},
                      FileTarget{"EmuIHxcImage", "EMULATOR-I ", "in HxC Floppy Image", kImageTypeEmuIHxcImage, true},
                      FileTarget{"EmuIIBank", "EMULATOR-II ", "in Bank File", kImageTypeEmuIIBank},
                      FileTarget{"EmuIIHxcImage", "EMULATOR-II ", "in HxC Floppy Image", kImageTypeEmuIIHxcImage},
                      FileTarget{"EmuIIFloppyImage", "EMULATOR-II ", "on Floppy Disk Image",
                                 kImageTypeEmuIIFloppyImage},
                      FileTarget{"Sp12SoundBank", "SP-12", "in Sound Bank File", kImageTypeSp12SoundBank, true}),
    [](const ::testing::TestParamInfo<FileTarget>& info) { return std::string(info.param.name); });

// A run whose translation stops while it writes its banks, at the second
// bank's file: no file of it is left in the Temp folder, and the report names
// no bank.
TEST_P(Sf2StoppedRunAt, AFailedTranslationLeavesNoBankBehind) {
  const FileTarget& t = GetParam();
  PutSource(t.small);
  const std::string whole = Session(t);
  const std::map<std::string, std::string> files = Banks();
  ASSERT_FALSE(files.empty()) << whole;
  std::string extension = files.begin()->first;
  extension = extension.substr(extension.rfind('.'));
  Clear();
  std::set<std::string> before;
  for (const std::string& f : apptest::FilesUnder(drive.hostRoot()))
    if (f.rfind("Temp/", 0) == 0) before.insert(f);
  plat::testing::FailNextCalls(plat::testing::FaultCall::WriteFile, "T:\\Temp\\*_2*", 100000, plat::ERROR_DISK_FULL);
  const std::string report = Session(t);
  const bool fired = plat::testing::PendingFaults() < 100000;
  plat::testing::ResetFaults();
  EXPECT_EQ(report.find("errorcode") != std::string::npos, fired) << report;
  for (const std::string& f : apptest::FilesUnder(drive.hostRoot()))
    if (f.rfind("Temp/", 0) == 0) {
      EXPECT_TRUE(before.count(f) == 1) << f << " was left behind:\n" << report;
    }
  ExpectNamesWhatIsThere(report, files, extension);
}

// ESC typed at any moment of a run into floppy images of several banks, some
// of two images: the report names the images the folder holds, each as a
// whole run writes it, and no image of a bank left unfinished.
TEST_F(Sf2StoppedRunTest, EscAtAnyMomentNamesOnlyTheImagesWritten) {
  PutSource(false);
  const FileTarget t{"EmaxIIFloppyImage", "EMAX-II", "on Floppy Disk Image", kImageTypeEmaxIIFloppyImage};
  int looks = 0;
  const std::string whole = Session(t, 0, &looks);
  const std::map<std::string, std::string> files = Banks();
  ASSERT_EQ(files.size(), 5u) << whole;
  ASSERT_GT(looks, 0);
  std::set<std::size_t> counts;
  for (int at = 1; at <= looks; ++at) {
    SCOPED_TRACE(Format("ESC at look %d of %d", at, looks));
    Clear();
    const std::string report = Session(t, at);
    ExpectNamesWhatIsThere(report, files, ".EM2FD");
    counts.insert(Banks().size());
  }
  // The moments fell between every two banks.
  EXPECT_GE(counts.size(), 3u);
}

} // namespace
} // namespace qorv
