// A conversion of a SoundFont into several banks that stops part way, by a
// target folder that takes no files, a disk that fills up, or the user: its
// report names every file the run left in the target folder, each with the
// bytes a whole run writes, and nothing else.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>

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
#include "app/program_wiring.h"
#include "catalogue/image_types.h"
#include "filesys/bank_clusters.h"
#include "filesys/bank_index.h"
#include "filesys/fs_generation.h"
#include "media/disk_access.h"
#include "base/service_registry.h"
#include "platform/base.h"
#include "platform/testing/faults.h"
#include "process/conversion_step.h"
#include "process/flow_execution.h"
#include "process/generate_convert.h"
#include "process/target_conversion.h"
#include "samplers/sf2/sf2_test_bank.h"
#include "prefs/working_folders.h"
#include "screen/result_screen.h"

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

// The files a report names by the number of the item whose lines name
// them (from 1): an item's lines begin with a line that names its source.
std::map<std::string, int> ItemsOfFiles(const std::string& report, const std::string& extension) {
  std::map<std::string, int> items;
  int item = 0;
  std::size_t from = 0;
  while (from < report.size()) {
    std::size_t end = report.find('\n', from);
    if (end == std::string::npos) end = report.size();
    const std::string line = report.substr(from, end - from);
    from = end + 1;
    if (line.find(".SF2") != std::string::npos || line.find(".sf2") != std::string::npos) ++item;
    for (const std::string& file : NamedFiles(line, extension)) items[file] = item;
  }
  return items;
}

// Three presets of a sample each: what a family of two sounds a bank, or of
// drum sounds, makes several banks of quickly.
std::string ThreePresets(CallContext& ctx, const char* name = "Three") {
  sf2test::BankBuilder sf2;
  sf2.bank.header.name = name;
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

// The copy or conversion step of an image as the program's, but the `at`-th
// call (from 1) fails with the severity: before it does anything, or after
// the program's step did its work.
struct StepFailure {
  int at = 0;
  int calls = 0;
  char severity = 'F';
  bool afterWork = false;
};

StepFailure& Failure() {
  static StepFailure failure;
  return failure;
}

EventObject* FailingConversionStep(CallContext& ctx, EventObject* current, int* depth, CopyFunctionRequest& job,
                                   OsTransferContext* transfer, TargetOsContext* targetOs,
                                   const ProgressPart& progress, const SubStepOutputs& outputs) {
  StepFailure& f = Failure();
  if (++f.calls != f.at || f.afterWork) {
    current = RunConversionStep(ctx, current, depth, job, transfer, targetOs, progress, outputs);
    if (f.calls != f.at || *outputs.outcome != 1) return current;
  }
  const ResultRecord r =
      f.severity == 'F'
          ? MakeResult(1306, 'F', "Inconsistency in EMULATOR-I sample size of S0. QORV can not continue.")
          : MakeResult(2063, 'E', "Problem reading file. Reasoncode is 5.");
  // The step shows a fatal result itself, as the program's does.
  if (r.severity == 'F') {
    current = ShowResultScreen(ctx, r, current, 0, depth);
    *outputs.shown = 1;
  }
  *outputs.result = r;
  *outputs.outcome = 2;
  return current;
}

const FlowSubSteps kFailingSteps{.RunConversionStep = &FailingConversionStep};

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
    ServiceRegistry services = session.ctx.services != nullptr ? *session.ctx.services : ServiceRegistry{};
    if (steps != nullptr) {
      services.Put(*steps);
      session.ctx.services = &services;
    }
    if (phases != nullptr) {
      services.Put(*phases);
      session.ctx.services = &services;
    }
    if (generation != nullptr) {
      services.Put(*generation);
      session.ctx.services = &services;
    }
    apptest::Sf2TargetWalker walk(console, t.target, t.type, drive);
    walk.escAt = escAt;
    walk.markAll = markAll;
    walk.hardDiskImage = hardDiskImage;
    exitStatus = -1;
    try {
      RunMainLoop(session);
    } catch (const plat::ProcessExit& e) {
      exitStatus = e.status;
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
    while (!ReportName().empty()) std::filesystem::remove(drive.Host("Logs/" + ReportName()));
  }
  // Every file the report names is on the target drive, with the bytes of
  // the whole run's file of its name, and every file there is named.
  void ExpectNamesWhatIsThere(const std::string& report, const std::map<std::string, std::string>& whole,
                              const std::string& extension) {
    ExpectNamesTheseFiles(report, Banks(), whole, extension);
  }
  // As ExpectNamesWhatIsThere, for the files given.
  void ExpectNamesTheseFiles(const std::string& report, const std::map<std::string, std::string>& files,
                             const std::map<std::string, std::string>& whole, const std::string& extension) {
    const std::set<std::string> named = NamedFiles(report, extension);
    std::set<std::string> held;
    for (const auto& [name, bytes] : files) {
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
  const FlowSubSteps* steps = nullptr; // the sub-steps of the sessions, where not the program's
  const TargetConversionCalls* phases = nullptr; // the target conversion's phases, where not the program's
  const GenerateConvertCalls* generation = nullptr; // the generation of the internal bank, where not the program's
  bool markAll = false;                // every SoundFont of the folder converted, not SOURCE alone
  std::string hardDiskImage;           // the name of the image a target on one is chosen by
  int exitStatus = -1;                 // how the last session ended the program, -1 it did not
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

// The user's own file in the target folder, which no run touches.
constexpr const char* kUserFile = "Banks/MINE.TXT";
const std::string kUserBytes = "the user's own notes\n";

class Sf2FailedStepTest : public Sf2StoppedRunTest {
protected:
  void TearDown() override {
    Failure() = StepFailure{};
    Sf2StoppedRunTest::TearDown();
  }
  // The files of the run on the target drive, the user's left out.
  std::map<std::string, std::string> RunFiles() const {
    std::map<std::string, std::string> files = Banks();
    files.erase(kUserFile);
    return files;
  }
  // As ExpectNamesWhatIsThere, with the user's file beside the run's untouched.
  void ExpectTruth(const std::string& report, const std::map<std::string, std::string>& whole,
                   const std::string& extension) {
    EXPECT_EQ(target.ReadHostFile(kUserFile), kUserBytes) << "the user's file was changed";
    ExpectNamesTheseFiles(report, RunFiles(), whole, extension);
  }
};

class Sf2FailedStepAt : public Sf2FailedStepTest, public ::testing::WithParamInterface<FileTarget> {};

// A copy or conversion step that fails once banks of the run were placed,
// fatally or not, before its work or after it: the run's report is written,
// it names exactly the files the folder holds, each as a whole run writes
// it, and the user's file beside them is untouched; a fatal result ends the
// program only after the report.
TEST_P(Sf2FailedStepAt, NamesExactlyTheBanksPlaced) {
  const FileTarget& t = GetParam();
  PutSource(t.small);
  ASSERT_TRUE(target.WriteHostFile(kUserFile, kUserBytes));
  steps = &kFailingSteps;
  const std::string whole = Session(t);
  const int calls = Failure().calls;
  const std::map<std::string, std::string> files = RunFiles();
  ASSERT_GT(files.size(), 1u) << whole;
  std::string extension = files.begin()->first;
  extension = extension.substr(extension.rfind('.'));
  ASSERT_EQ(NamedFiles(whole, extension).size(), files.size()) << whole;
  for (const char severity : {'F', 'E'})
    for (const bool afterWork : {false, true})
      for (int at = 1; at <= calls; ++at) {
        SCOPED_TRACE(Format("%c at step %d of %d%s", severity, at, calls, afterWork ? " after its work" : ""));
        Clear();
        ASSERT_TRUE(target.WriteHostFile(kUserFile, kUserBytes));
        Failure() = StepFailure{.at = at, .severity = severity, .afterWork = afterWork};
        const std::string report = Session(t);
        EXPECT_EQ(exitStatus, severity == 'F' ? kFatalExitStatus : -1);
        EXPECT_NE(report.find("** This conversion process gave an error"), std::string::npos) << report;
        ExpectTruth(report, files, extension);
      }
}

INSTANTIATE_TEST_SUITE_P(
    FileTargets, Sf2FailedStepAt,
    ::testing::Values(FileTarget{"EmaxIIBank", "EMAX-II", "in Bank File", kImageTypeEmaxIIBank},
                      FileTarget{"EmaxIIFloppyImage", "EMAX-II", "on Floppy Disk Image", kImageTypeEmaxIIFloppyImage},
                      FileTarget{"EmuIIIBank", "EMULATOR-III ", "in Bank File", kImageTypeEmuIIIBank},
                      FileTarget{"EmuIBank", "EMULATOR-I ", "in Bank File", kImageTypeEmuIBank, true}),
    [](const ::testing::TestParamInfo<FileTarget>& info) { return std::string(info.param.name); });

// Two SoundFonts converted in one run, which fails midway: at each step of
// either, fatally or not, and with a disk that fills up in each file. The
// report names, for each SoundFont, only the files of it that the folder
// holds, each as a whole run writes it.
TEST_F(Sf2FailedStepTest, SeveralSoundFontsNameEachWhatIsThere) {
  PutSource(false);
  {
    CallContext ctx;
    ASSERT_TRUE(drive.WriteHostFile("Images/SECOND.SF2", ThreePresets(ctx)));
  }
  ASSERT_TRUE(target.WriteHostFile(kUserFile, kUserBytes));
  markAll = true;
  steps = &kFailingSteps;
  const FileTarget t{"EmaxIIBank", "EMAX-II", "in Bank File", kImageTypeEmaxIIBank};
  const std::string whole = Session(t);
  const int calls = Failure().calls;
  const std::map<std::string, std::string> files = RunFiles();
  const std::map<std::string, int> items = ItemsOfFiles(whole, ".EB2");
  ASSERT_EQ(items.size(), files.size()) << whole;
  std::set<int> itemsSeen;
  for (const auto& [file, item] : items) itemsSeen.insert(item);
  ASSERT_EQ(itemsSeen.size(), 2u) << whole;
  const auto expectEachItem = [&](const std::string& report) {
    ExpectTruth(report, files, ".EB2");
    for (const auto& [file, item] : ItemsOfFiles(report, ".EB2"))
      EXPECT_EQ(item, items.count(file) ? items.at(file) : -1) << file << " is named under another SoundFont:\n" << report;
  };
  for (const char severity : {'F', 'E'})
    for (int at = 1; at <= calls; ++at) {
      SCOPED_TRACE(Format("%c at step %d of %d", severity, at, calls));
      Clear();
      ASSERT_TRUE(target.WriteHostFile(kUserFile, kUserBytes));
      Failure() = StepFailure{.at = at, .severity = severity};
      const std::string report = Session(t);
      EXPECT_EQ(exitStatus, severity == 'F' ? kFatalExitStatus : -1);
      expectEachItem(report);
    }
  steps = nullptr;
  for (std::size_t stop = 0; stop < files.size(); ++stop) {
    SCOPED_TRACE(Format("full in file %zu", stop + 1));
    Clear();
    ASSERT_TRUE(target.WriteHostFile(kUserFile, kUserBytes));
    std::uint64_t room = kUserBytes.size();
    std::size_t k = 0;
    for (const auto& [name, bytes] : files) {
      if (k < stop) room += bytes.size();
      else if (k == stop) room += bytes.size() / 2;
      ++k;
    }
    plat::testing::LimitDriveRoom('R', target.hostRoot(), room);
    const std::string report = Session(t);
    plat::testing::ResetFaults();
    expectEachItem(report);
  }
}

// A family writer's last check of a bank (a size or count that the
// translation's fit keeps within the family's limits) that refuses it
// anyway, for a bank's content the fit misjudges: the run's first
// translation is the program's, its first bank then broken the way such a
// check finds it.
int& TranslationsMade() {
  static int made = 0;
  return made;
}

void BreakFirstBank(TargetConversionWork& w) {
  const SamplerType type = w.job->settings.targetSamplerType;
  if (type == kSamplerSp12) {
    if (!w.banks.empty()) w.banks.front().memorySize += 2; // the sound memory the file lays out
    return;
  }
  if (type == kSamplerEmulatorIII || type == kSamplerEmulatorIIIX || type == kSamplerEsi) {
    if (!w.eiiiBanks.empty() && !w.eiiiBanks.front().samples.empty()) {
      EiiiSample& s = w.eiiiBanks.front().samples.front();
      s.channelPresent[1] = s.channelPresent[1] == 1 ? 0 : 1; // its channels against its WAV file's
    }
    return;
  }
  // Emulator I, Emax: a sample one point longer than its WAV file's frames.
  if (w.banks.empty()) return;
  for (BankSample& s : w.banks.front().samples)
    if (!s.sourceText.empty() && s.romFlag != 1) {
      s.end += 1;
      return;
    }
}

ResultRecord BreakingTranslation(CallContext& ctx, TargetConversionWork& w) {
  const ResultRecord r = TranslateToTargetFamily(ctx, w);
  if (r.ok() && ++TranslationsMade() == 1) BreakFirstBank(w);
  return r;
}

const TargetConversionCalls kBreakingPhases{.Translate = &BreakingTranslation};

class Sf2RefusedBankAt : public Sf2FailedStepTest, public ::testing::WithParamInterface<FileTarget> {
protected:
  void TearDown() override {
    TranslationsMade() = 0;
    Sf2FailedStepTest::TearDown();
  }
};

// Two SoundFonts in one run, the first one's bank refused by its writer's
// last check: the program goes on (no fatal end), the refusal names the
// bank, nothing of the first SoundFont's conversion is left, the second's
// banks are written whole and named, and the user's file stays as it was.
TEST_P(Sf2RefusedBankAt, AWritersLastCheckRefusesTheBankNotTheRun) {
  const FileTarget& t = GetParam();
  PutSource(t.small);
  {
    CallContext ctx;
    ASSERT_TRUE(drive.WriteHostFile("Images/SECOND.SF2", ThreePresets(ctx, "Other")));
  }
  ASSERT_TRUE(target.WriteHostFile(kUserFile, kUserBytes));
  markAll = true;
  const std::string whole = Session(t);
  const std::map<std::string, std::string> files = RunFiles();
  ASSERT_FALSE(files.empty()) << whole;
  std::string extension = files.begin()->first;
  extension = extension.substr(extension.rfind('.'));
  const std::map<std::string, int> items = ItemsOfFiles(whole, extension);
  ASSERT_EQ(items.size(), files.size()) << whole;

  Clear();
  ASSERT_TRUE(target.WriteHostFile(kUserFile, kUserBytes));
  phases = &kBreakingPhases;
  const std::string report = Session(t);
  phases = nullptr;
  ASSERT_GE(TranslationsMade(), 1);
  EXPECT_EQ(exitStatus, -1) << "the refused bank ended the program:\n" << report;
  EXPECT_NE(report.find("is refused"), std::string::npos) << report;
  EXPECT_EQ(report.find("can not continue"), std::string::npos) << report;
  ExpectTruth(report, files, extension);
  // The first SoundFont's files are gone with its refused bank, the second's all there.
  std::set<int> itemsThere;
  for (const auto& [name, bytes] : RunFiles()) {
    const auto item = items.find(name.substr(name.rfind('/') + 1));
    itemsThere.insert(item != items.end() ? item->second : -1);
  }
  ASSERT_EQ(itemsThere.size(), 1u) << report;
  std::size_t itsFiles = 0;
  for (const auto& [file, item] : items) itsFiles += item == *itemsThere.begin() ? 1 : 0;
  EXPECT_EQ(RunFiles().size(), itsFiles) << report;
  EXPECT_LT(itsFiles, files.size()) << report;
}

INSTANTIATE_TEST_SUITE_P(
    FileTargets, Sf2RefusedBankAt,
    ::testing::Values(FileTarget{"EmuIBank", "EMULATOR-I ", "in Bank File", kImageTypeEmuIBank, true},
                      FileTarget{"Sp12SoundBank", "SP-12", "in Sound Bank File", kImageTypeSp12SoundBank, true},
                      FileTarget{"EmaxIBank", "EMAX-I ", "in Bank File", kImageTypeEmaxIBank, true},
                      FileTarget{"EmaxIIBank", "EMAX-II", "in Bank File", kImageTypeEmaxIIBank, true},
                      FileTarget{"EmuIIIBank", "EMULATOR-III ", "in Bank File", kImageTypeEmuIIIBank, true},
                      FileTarget{"EsiBank", "ESI-V3", "in Bank File", kImageTypeEsiBank, true}),
    [](const ::testing::TestParamInfo<FileTarget>& info) { return std::string(info.param.name); });

// A translation's own check of what it is given (a voice, sample or
// generator that a record names and that is not there) failing for a
// bank's content: the SoundFont's translation into the internal bank, or
// the family's translation of that bank, is the program's, and for the
// SoundFont SOURCE.SF2 it then ends as such a check ends it.
enum class BrokenAt { kSoundFont, kInternalBank };

BrokenAt& BrokenStage() {
  static BrokenAt at = BrokenAt::kInternalBank;
  return at;
}

bool IsTheBrokenSource(const LocationRecord* item) {
  if (item == nullptr || item->name != "SOURCE.SF2") return false;
  ++TranslationsMade();
  return true;
}

ResultRecord ACheckOfWhatIsNotThere(int code) {
  return MakeResult(code, 'F', "Voicegroup 3 not found in preset P000. QORV can not continue.");
}

ResultRecord TranslationOfABrokenBank(CallContext& ctx, TargetConversionWork& w) {
  const ResultRecord r = TranslateToTargetFamily(ctx, w);
  if (!r.ok() || BrokenStage() != BrokenAt::kInternalBank || !IsTheBrokenSource(w.job->itemLocation)) return r;
  return ACheckOfWhatIsNotThere(1291);
}

ResultRecord GenerationOfABrokenSoundFont(CallContext& ctx, GenerationRequest& request, const ProgressPart& progress) {
  const ResultRecord r = GenerateTargetBank(ctx, request, progress);
  if (!r.ok() || BrokenStage() != BrokenAt::kSoundFont || !IsTheBrokenSource(request.itemLocation)) return r;
  return ACheckOfWhatIsNotThere(942);
}

const TargetConversionCalls kBrokenBankPhases{.Translate = &TranslationOfABrokenBank};
const GenerateConvertCalls kBrokenSoundFontGeneration{.Generate = &GenerationOfABrokenSoundFont};

class Sf2RefusedTranslationAt : public Sf2RefusedBankAt {};

// Two SoundFonts in one run, the first one's translation failing its own
// check at either stage: the program goes on, the refusal names the
// SoundFont, nothing of the first one's conversion is left, the second's
// banks are written whole and named, and the user's file stays as it was.
TEST_P(Sf2RefusedTranslationAt, ATranslationsCheckRefusesTheBankNotTheRun) {
  const FileTarget& t = GetParam();
  PutSource(t.small);
  {
    CallContext ctx;
    ASSERT_TRUE(drive.WriteHostFile("Images/SECOND.SF2", ThreePresets(ctx, "Other")));
  }
  markAll = true;
  const std::string whole = Session(t);
  const std::map<std::string, std::string> files = RunFiles();
  ASSERT_FALSE(files.empty()) << whole;
  std::string extension = files.begin()->first;
  extension = extension.substr(extension.rfind('.'));
  const std::map<std::string, int> items = ItemsOfFiles(whole, extension);
  ASSERT_EQ(items.size(), files.size()) << whole;
  for (const BrokenAt stage : {BrokenAt::kSoundFont, BrokenAt::kInternalBank}) {
    SCOPED_TRACE(stage == BrokenAt::kSoundFont ? "the SoundFont's translation" : "the family's translation");
    Clear();
    ASSERT_TRUE(target.WriteHostFile(kUserFile, kUserBytes));
    TranslationsMade() = 0;
    BrokenStage() = stage;
    phases = &kBrokenBankPhases;
    generation = &kBrokenSoundFontGeneration;
    const std::string report = Session(t);
    phases = nullptr;
    generation = nullptr;
    ASSERT_GE(TranslationsMade(), 1);
    EXPECT_EQ(exitStatus, -1) << "the refused bank ended the program:\n" << report;
    EXPECT_NE(report.find("SOURCE.SF2 is refused"), std::string::npos) << report;
    EXPECT_EQ(report.find("can not continue"), std::string::npos) << report;
    ExpectTruth(report, files, extension);
    // Only the second SoundFont's files are there, all of them.
    std::set<int> itemsThere;
    for (const auto& [name, bytes] : RunFiles()) {
      const auto item = items.find(name.substr(name.rfind('/') + 1));
      itemsThere.insert(item != items.end() ? item->second : -1);
    }
    ASSERT_EQ(itemsThere.size(), 1u) << report;
    std::size_t itsFiles = 0;
    for (const auto& [file, item] : items) itsFiles += item == *itemsThere.begin() ? 1 : 0;
    EXPECT_EQ(RunFiles().size(), itsFiles) << report;
    EXPECT_LT(itsFiles, files.size()) << report;
  }
}

INSTANTIATE_TEST_SUITE_P(
    FileTargets, Sf2RefusedTranslationAt,
    ::testing::Values(FileTarget{"EmuIBank", "EMULATOR-I ", "in Bank File", kImageTypeEmuIBank, true},
                      FileTarget{"Sp12SoundBank", "SP-12", "in Sound Bank File", kImageTypeSp12SoundBank, true},
                      FileTarget{"EmaxIBank", "EMAX-I ", "in Bank File", kImageTypeEmaxIBank, true},
                      FileTarget{"EmaxIIBank", "EMAX-II", "in Bank File", kImageTypeEmaxIIBank, true},
                      FileTarget{"EmuIIBank", "EMULATOR-II ", "in Bank File", kImageTypeEmuIIBank, true},
                      FileTarget{"EmuIIIBank", "EMULATOR-III ", "in Bank File", kImageTypeEmuIIIBank, true},
                      FileTarget{"EsiBank", "ESI-V3", "in Bank File", kImageTypeEsiBank, true}),
    [](const ::testing::TestParamInfo<FileTarget>& info) { return std::string(info.param.name); });

// A target on a hard disk image and the image's name.
struct HardDiskTarget {
  const char* name;
  const char* target;
  ImageType imageType;
  const char* imageName;
  bool sized = true; // an image of a size of its own can be made
};

void PrintTo(const HardDiskTarget& t, std::ostream* os) { *os << t.name; }

class Sf2HardDiskImageRunAt : public Sf2FailedStepTest, public ::testing::WithParamInterface<HardDiskTarget> {
protected:
  FileTarget Target() const {
    const HardDiskTarget& t = GetParam();
    return FileTarget{t.name, t.target, "on Hard Disk Image", t.imageType};
  }
  LocationRecord Image() const {
    LocationRecord l;
    InitLocation(ctx_, &l);
    l.imageType = GetParam().imageType;
    l.name = imageName_;
    l.fullPath = target.Win("Banks\\" + imageName_);
    l.device.path = "\\\\.\\R:";
    l.status = 1;
    return l;
  }
  // An empty image of `bytes` (0: the size the program proposes) in place of any before.
  bool PutImage(std::uint64_t bytes) {
    if (!imageName_.empty()) std::filesystem::remove(target.Host("Banks/" + imageName_));
    // Each image made has a name of its own: a report names which one.
    const std::string given = GetParam().imageName;
    imageName_ = Format("I%d%s", ++images_, given.substr(given.find('.')).c_str());
    FileSystemGenerationRequest made;
    made.diskImageType = GetParam().imageType;
    made.location = Image();
    made.sizeCode = bytes != 0 ? 1000 : 0; // a size of its own
    made.requestedSize = bytes;
    const ResultRecord r = GenerateFileSystem(ctx_, made);
    if (!r.ok()) {
      EXPECT_NE(bytes, 0u) << r.text;
      return false;
    }
    hardDiskImage = imageName_.substr(0, imageName_.find('.')); // as the list shows it
    return true;
  }
  // The banks the image lists, "number:name", with their bytes.
  std::map<std::string, std::vector<std::uint8_t>> ImageBanks() {
    const LocationRecord l = Image();
    BankReadingContext c = NewBankReadingContext(ctx_);
    std::map<std::string, std::vector<std::uint8_t>> banks;
    const ResultRecord index = ReadDiskIndex(ctx_, l, 1, 0, &c);
    EXPECT_TRUE(index.ok()) << index.text;
    for (const DiskIndexEntry& e : c.entries) {
      if (e.state == kSlotFree || e.size == 0) continue;
      // The bank's own bytes: an Emax-I slot has two clusters more than its bank's chain.
      std::vector<std::uint8_t> bytes(e.size, 0);
      const ResultRecord r = ReadBankClusters(
          ctx_, e.number, l, {.first = 0, .last = static_cast<std::uint32_t>(bytes.size()) - 1, .buffer = bytes}, nullptr);
      EXPECT_TRUE(r.ok()) << r.text;
      banks[std::to_string(e.number) + ":" + e.name.substr(0, e.name.find_last_not_of(' ') + 1)] = bytes;
    }
    FreeBankReadingContext(ctx_, &c);
    return banks;
  }
  // The banks a report names on the image, "number:name".
  static std::set<std::string> NamedBanks(const std::string& report) {
    std::set<std::string> named;
    for (const std::string& line : ReportLines(report)) {
      std::string number, name;
      if (ParseImageBankLine(line, &number, &name)) named.insert(number + ":" + name);
    }
    return named;
  }
  static std::vector<std::string> ReportLines(const std::string& report) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < report.size()) {
      std::size_t end = report.find('\n', from);
      if (end == std::string::npos) end = report.size();
      lines.push_back(report.substr(from, end - from));
      from = end + 1;
    }
    return lines;
  }
  static bool ParseImageBankLine(const std::string& line, std::string* number, std::string* name);
  // Every bank the report names is on the image with the bytes the bank of
  // its name had in the whole run, and every bank the run added is named;
  // the banks the image held before stay as they were.
  // Banks in other slots than in the whole run may differ in the bytes that
  // hold their slot: they are judged by their size (sameSlots false).
  void ExpectImageTruth(const std::string& report, const std::map<std::string, std::vector<std::uint8_t>>& before,
                        const std::map<std::string, std::vector<std::uint8_t>>& whole, bool sameSlots = true) {
    EXPECT_EQ(target.ReadHostFile(kUserFile), kUserBytes) << "the user's file was changed";
    const std::set<std::string> named = NamedBanks(report);
    const std::map<std::string, std::vector<std::uint8_t>> now = ImageBanks();
    for (const auto& [bank, bytes] : before) {
      if (system.count(bank) != 0) continue; // the image's own, which a run may write again
      const auto it = now.find(bank);
      EXPECT_TRUE(it != now.end() && it->second == bytes) << "bank " << bank << " of before was changed";
    }
    for (const auto& [bank, bytes] : now) {
      if (before.count(bank) != 0 || system.count(bank) != 0) continue;
      EXPECT_TRUE(named.count(bank) == 1) << "bank " << bank << " was written but is not named:\n" << report;
      const std::string name = bank.substr(bank.find(':') + 1);
      bool whole_ = false;
      for (const auto& [w, wbytes] : whole)
        if (w.substr(w.find(':') + 1) == name && (sameSlots ? wbytes == bytes : wbytes.size() == bytes.size()))
          whole_ = true;
      EXPECT_TRUE(whole_) << "bank " << bank << " is not the bank a whole run writes";
    }
    for (const std::string& bank : named)
      EXPECT_TRUE(now.count(bank) == 1 && before.count(bank) == 0) << bank << " is named but not written:\n" << report;
  }
  std::map<std::string, std::vector<std::uint8_t>> system; // the banks of an image as it is made
  std::string imageName_;
  int images_ = 0;
  mutable CallContext ctx_ = [] {
    CallContext c;
    c.services = &ProgramServices();
    return c;
  }();
};

// "Bank B003 NAME in ... hard disk image file:" as the report names a bank
// on an image: its number and name; false for any other line.
bool Sf2HardDiskImageRunAt::ParseImageBankLine(const std::string& text, std::string* number, std::string* name) {
  const std::string line = text.substr(0, text.find_last_not_of(" \r") + 1);
  const std::size_t first = line.find_first_not_of(' ');
  const std::string ending = "hard disk image file:";
  if (first == std::string::npos || line.compare(first, 6, "Bank B") != 0 || line.size() < ending.size() ||
      line.compare(line.size() - ending.size(), ending.size(), ending) != 0)
    return false;
  const std::size_t digits = first + 6;
  std::size_t end = digits;
  while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
  const std::size_t in = line.rfind(" in ");
  if (end == digits || in == std::string::npos || in <= end) return false;
  *number = std::to_string(std::stoi(line.substr(digits, end - digits)));
  *name = line.substr(end + 1, in - end - 1);
  return true;
}

// A run into a hard disk image stopped by an image that takes no bank (it is
// read-only), by one that fills up at each bank, by a failing step, fatally
// or not, at each of its steps, and by ESC at each look for a key: every bank
// the report names is on the image with the bytes a whole run writes, every
// bank the run added is named, the image's banks of before stay, and the
// user's file beside the image is untouched.
TEST_P(Sf2HardDiskImageRunAt, NamesTheBanksTheImageHolds) {
  PutSource(false);
  ASSERT_TRUE(target.WriteHostFile(kUserFile, kUserBytes));
  const FileTarget t = Target();
  ASSERT_TRUE(PutImage(0));
  const std::map<std::string, std::vector<std::uint8_t>> empty = ImageBanks();
  system = empty;
  steps = &kFailingSteps;
  int looks = 0;
  const std::string wholeReport = Session(t, 0, &looks);
  const int calls = Failure().calls;
  const std::map<std::string, std::vector<std::uint8_t>> whole = ImageBanks();
  ASSERT_GT(whole.size(), empty.size() + 1) << wholeReport;
  ASSERT_EQ(NamedBanks(wholeReport).size(), whole.size() - empty.size()) << wholeReport;
  // What is read back is an Emax-I bank, by its marker, and the whole of it.
  if (GetParam().imageType == kImageTypeEmaxIHardDiskImage) {
    for (const auto& [bank, bytes] : whole) {
      if (empty.count(bank) != 0) continue;
      EXPECT_TRUE(bytes.size() == 552960 && bytes[0] == 0xAC && bytes[1] == 0x81) << "bank " << bank;
    }
  }
  const auto fresh = [&] {
    Clear();
    EXPECT_TRUE(target.WriteHostFile(kUserFile, kUserBytes));
    EXPECT_TRUE(PutImage(0));
  };
  {
    SCOPED_TRACE("read-only image");
    fresh();
    ASSERT_EQ(::chmod(target.Host("Banks/" + imageName_).c_str(), 0444), 0);
    const std::map<std::string, std::vector<std::uint8_t>> before = ImageBanks();
    const std::string report = Session(t);
    ::chmod(target.Host("Banks/" + imageName_).c_str(), 0644);
    ExpectImageTruth(report, before, whole);
  }
  // A second run beside the banks of the first.
  {
    SCOPED_TRACE("a second run into the image");
    const std::map<std::string, std::vector<std::uint8_t>> before = ImageBanks();
    Clear();
    EXPECT_TRUE(target.WriteHostFile(kUserFile, kUserBytes));
    // The image as the whole run left it.
    fresh();
    (void)Session(t);
    const std::map<std::string, std::vector<std::uint8_t>> first = ImageBanks();
    const std::string report = Session(t);
    ExpectImageTruth(report, first, whole, false);
    (void)before;
  }
  // Images too small for the run: it fills them at one bank or another.
  int filled = 0;
  for (const std::uint64_t megabytes : {1, 2, 3, 4, 6}) {
    if (!GetParam().sized) break;
    SCOPED_TRACE(Format("an image of %d MB", static_cast<int>(megabytes)));
    Clear();
    EXPECT_TRUE(target.WriteHostFile(kUserFile, kUserBytes));
    if (!PutImage(megabytes << 20)) continue;
    system = ImageBanks();
    const std::map<std::string, std::vector<std::uint8_t>> before = system;
    const std::string report = Session(t);
    ExpectImageTruth(report, before, whole, false);
    if (report.find("** This conversion process gave an error") != std::string::npos) ++filled;
  }
  system = empty;
  EXPECT_TRUE(filled > 0 || !GetParam().sized) << "no image filled up";
  for (const char severity : {'F', 'E'})
    for (int at = 1; at <= calls; ++at) {
      SCOPED_TRACE(Format("%c at step %d of %d", severity, at, calls));
      fresh();
      const std::map<std::string, std::vector<std::uint8_t>> before = ImageBanks();
      Failure() = StepFailure{.at = at, .severity = severity};
      const std::string report = Session(t);
      EXPECT_EQ(exitStatus, severity == 'F' ? kFatalExitStatus : -1);
      ExpectImageTruth(report, before, whole);
    }
  Failure() = StepFailure{};
  for (int at = 1; at <= looks; ++at) {
    SCOPED_TRACE(Format("ESC at look %d of %d", at, looks));
    fresh();
    const std::map<std::string, std::vector<std::uint8_t>> before = ImageBanks();
    const std::string report = Session(t, at);
    ExpectImageTruth(report, before, whole);
  }
}

INSTANTIATE_TEST_SUITE_P(
    HardDiskImages, Sf2HardDiskImageRunAt,
    ::testing::Values(HardDiskTarget{"EmaxI", "EMAX-I ", kImageTypeEmaxIHardDiskImage, "EMPTY.EZ1", false},
                      HardDiskTarget{"EmaxII", "EMAX-II", kImageTypeEmaxIIHardDiskImage, "EMPTY.EZ2"},
                      HardDiskTarget{"EmuIII", "EMULATOR-III ", kImageTypeEmuIIIHardDiskImage, "EMPTY.EZ3"},
                      HardDiskTarget{"EmuII", "EMULATOR-II ", kImageTypeEmuIIHardDiskImage, "EMPTY.EMUIIHD", false}),
    [](const ::testing::TestParamInfo<HardDiskTarget>& info) { return std::string(info.param.name); });

} // namespace
} // namespace qorv
