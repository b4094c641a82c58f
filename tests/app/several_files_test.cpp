// Runs that write several files: every name such a run takes is settled
// before it writes, so no file of the user's is replaced, and its report
// names the files it wrote.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/program_entry.h"
#include "app/program_wiring.h"
#include "app_test_support.h"
#include "base/format.h"
#include "samplers/sf2/sf2_test_bank.h"
#include "ramp_bank_fixture.h"
#include "screen_walker.h"

namespace qorv {
namespace {

using apptest::ConversionWalker;
using apptest::FilesUnder;

class SeveralFilesTest : public apptest::AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_EQ(StartApplication(app), StartOutcome::kReady);
  }
  void TearDown() override {
    app.log.reset();
    app.ctx.logFile = nullptr;
    AppTest::TearDown();
  }
  // A SoundFont of the given number of presets, each of its own sample of
  // the given length.
  void PutSoundFont(const std::string& name, int presets, int points) {
    CallContext& ctx = app.ctx;
    sf2test::BankBuilder sf2;
    sf2.bank.header.name = name;
    for (int k = 0; k < presets; ++k) {
      const int sample = sf2.Sample(Format("S%d", k), points, 100, points - 100);
      const int instrument = sf2.Instrument(Format("I%d", k));
      sf2.InstrumentZone({{43, 36, 96}, {53, sample}});
      sf2.Preset(Format("P%d", k), k);
      sf2.PresetZone({{41, instrument}});
    }
    const std::vector<std::uint8_t> bytes = sf2test::Image(ctx, sf2.Finish(ctx));
    ASSERT_TRUE(drive.WriteHostFile("Images/" + name + ".SF2", std::string(bytes.begin(), bytes.end())));
  }
  // The files below the drive with their bytes, the run's own folders left out.
  std::map<std::string, std::string> Files() {
    std::map<std::string, std::string> files;
    for (const std::string& f : FilesUnder(drive.hostRoot()))
      if (f.rfind("Logs/", 0) != 0 && f.rfind("Temp/", 0) != 0 && f.find('/') != std::string::npos)
        files[f] = drive.ReadHostFile(f);
    return files;
  }
  // The steps of a conversion of the SoundFont through the main menu's
  // file overview in BATCH; `act` is done as it starts.
  static std::vector<ConversionWalker::Step> Conversion(const std::string& source, const std::string& target,
                                                        const std::string& type, bool image,
                                                        std::function<void()> act) {
    std::vector<ConversionWalker::Step> steps{
        {"Manage SOUNDFONT2 Files", "Manage SOUNDFONT2 Files", "", false, false, std::move(act)},
        {source, source, "\r"},
        {"Convert to Other Sampler Format", "Convert to Other Sampler Format", ""},
        {"SELECT TARGET SAMPLER FORMAT", target, ""},
        {"FILE/DISK TYPE", type, ""},
        {"(BATCH)", "", "01\r"}};
    if (image) steps.push_back({"SELECT OS TO BE STORED", "", "\r"});
    steps.push_back({"SELECT TARGET FOLDER", "", "u"});
    steps.push_back({"REPORT: ", "", "\x1b"});
    steps.push_back({"6.  Preferences", "", "", true});
    return steps;
  }
  // The files made or changed since `before`.
  std::map<std::string, std::string> Changed(const std::map<std::string, std::string>& before) {
    std::map<std::string, std::string> made;
    for (const auto& [path, bytes] : Files())
      if (!before.count(path) || before.at(path) != bytes) made[path] = bytes;
    return made;
  }
  // The names of the files on the report's first screen with the extension.
  static std::vector<std::string> Named(const std::vector<std::string>& report, const std::string& extension) {
    std::vector<std::string> names;
    for (const std::string& row : report) {
      const std::size_t start = row.find_first_not_of(' ');
      if (start == std::string::npos) continue;
      // "NAME.EXT", "#2: NAME.EXT" or "NAME.EXT (1)".
      std::string name = row.substr(start);
      if (name[0] == '#' && name.find(": ") != std::string::npos) name = name.substr(name.find(": ") + 2);
      name = name.substr(0, name.find(' '));
      if (name.size() > extension.size() + 1 &&
          name.compare(name.size() - extension.size() - 1, extension.size() + 1, "." + extension) == 0)
        names.push_back(name);
    }
    return names;
  }
  static std::string Show(const std::vector<std::string>& rows) {
    std::string text;
    for (const std::string& row : rows) text += row + "\n";
    return text;
  }
  ApplicationState app;
};

struct SeveralBanks {
  std::string target;    // the line of the target sampler format
  std::string type;      // the line of the target file type
  std::string extension; // of the files the run writes
  int presets;           // of the SoundFont: enough for several banks
  bool image = false;    // floppy image files, which ask for a system
  int points = 400;      // of each sample
};

class SeveralBankFilesTest : public SeveralFilesTest, public ::testing::WithParamInterface<SeveralBanks> {};

// A run that makes several banks into a folder holding a file of the user's
// under every name a first run took but the first: no file of the user's is
// replaced, and the report names the files written.
TEST_P(SeveralBankFilesTest, ReplacesNoFileOfTheUsersAndNamesWhatItWrote) {
  const SeveralBanks& c = GetParam();
  const std::string source = Format("MANY%d", c.presets);
  PutSoundFont(source, c.presets, c.points);
  const std::map<std::string, std::string> start = Files();
  // The user's files under the names of the first run, the first name free.
  std::map<std::string, std::string> first, own, before;
  const auto putOwn = [&] {
    first = Changed(start);
    for (const auto& [path, bytes] : first) {
      if (path == first.begin()->first) {
        EXPECT_TRUE(std::filesystem::remove(drive.Host(path)));
        continue;
      }
      own[path] = "the user's own " + path;
      EXPECT_TRUE(drive.WriteHostFile(path, own[path]));
    }
    before = Files();
  };
  std::vector<ConversionWalker::Step> steps = Conversion(source, c.target, c.type, c.image, nullptr);
  for (ConversionWalker::Step& step : Conversion(source, c.target, c.type, c.image, putOwn)) steps.push_back(step);
  ConversionWalker walk(console, c.target + c.type, steps);
  try {
    RunMainLoop(app);
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
  }
  ASSERT_TRUE(walk.Done()) << console.Dump();
  ASSERT_GE(first.size(), 2u) << Show(walk.seen[steps.size() / 2 - 2]);
  const std::vector<std::string>& report = walk.seen[walk.seen.size() - 2];
  for (const auto& [path, bytes] : own) EXPECT_EQ(drive.ReadHostFile(path), bytes) << path << " was replaced";
  const std::map<std::string, std::string> second = Changed(before);
  const std::vector<std::string> named = Named(report, c.extension);
  ASSERT_FALSE(named.empty()) << Show(report);
  for (const std::string& name : named)
    EXPECT_EQ(second.count("Images/" + name), 1u) << name << " was not written\n" << Show(report);
  EXPECT_EQ(second.size(), first.size()) << Show(report);
}

INSTANTIATE_TEST_SUITE_P(
    EveryFamily, SeveralBankFilesTest,
    ::testing::Values(SeveralBanks{"EMAX-I ", "EMAX-I Bank in Bank File", "EB1", 101},
                      SeveralBanks{"EMAX-II", "EMAX-II Bank in Bank File", "EB2", 101},
                      SeveralBanks{"EMULATOR-I ", "Sound(s) in Bank File", "E1B", 3},
                      SeveralBanks{"EMULATOR-II ", "Bank in Bank File", "EII", 30},
                      SeveralBanks{"EMULATOR-III ", "Bank in Bank File", "EB3", 101},
                      SeveralBanks{"SP-12", "Sound Bank File", "SP12", 3},
                      SeveralBanks{"EMAX-I ", "on Floppy Disk Image", "EM1FD", 101, true},
                      SeveralBanks{"EMAX-II", "on Floppy Disk Image", "EM2FD", 101, true},
                      SeveralBanks{"EMAX-II", "in HxC Floppy Image", "HFE", 101, true},
                      SeveralBanks{"EMULATOR-I ", "on Floppy Disk Image", "EMUFD", 3, true},
                      SeveralBanks{"EMULATOR-II ", "on Floppy Disk Image", "EMUIIFD", 30, true},
                      SeveralBanks{"EMAX-I ", "in EMX File", "EM1", 101},
                      SeveralBanks{"EMAX-I ", "in Sounddesigner File", "EMS", 101},
                      SeveralBanks{"EMAX-II", "in EMX File", "EM2", 101},
                      SeveralBanks{"EMULATOR-I ", "in Lower/upper File", "E1H", 3},
                      SeveralBanks{"ESI", "Bank in Bank File", "ESI", 300},
                      SeveralBanks{"EMAX-I ", "in HxC Floppy Image", "HFE", 101, true},
                      SeveralBanks{"EMULATOR-I ", "in HxC Floppy Image", "HFE", 3, true},
                      SeveralBanks{"EMULATOR-II ", "in HxC Floppy Image", "HFE", 30, true},
                      // One bank over several floppy images.
                      SeveralBanks{"EMAX-II", "on Floppy Disk Image", "EM2FD", 4, true, 150000}),
    [](const ::testing::TestParamInfo<SeveralBanks>& info) {
      std::string name;
      for (const char ch : info.param.target + info.param.extension)
        if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
      return name + (info.param.points > 400 ? "OneBank" : "");
    });

// An Emax bank converted to Akai program and sample files, twice into one
// folder with a file of the user's under the first run's names but the
// first: the second run replaces none of them.
TEST_F(SeveralFilesTest, AkaiProgramAndSampleFilesReplaceNoFileOfTheUsers) {
  apptest::MakeRampBank(app.ctx, drive, kSamplerEmaxI, "FAMAKAI");
  const std::map<std::string, std::string> start = Files();
  std::map<std::string, std::string> first, own, before;
  const auto putOwn = [&] {
    first = Changed(start);
    bool kept = false;
    for (const auto& [path, bytes] : first) {
      if (!kept) {
        kept = true;
        EXPECT_TRUE(std::filesystem::remove(drive.Host(path)));
        continue;
      }
      own[path] = "the user's own " + path;
      EXPECT_TRUE(drive.WriteHostFile(path, own[path]));
    }
    before = Files();
  };
  std::vector<ConversionWalker::Step> steps;
  for (int run = 0; run < 2; ++run) {
    steps.push_back({"Manage EMU Files", "Manage EMU Files", "", false, false, run == 1 ? std::function<void()>(putOwn) : nullptr});
    steps.push_back({"EMAX-I Files", "EMAX-I Files", ""});
    steps.push_back({"Manage EMAX-I Bank Files", "Manage EMAX-I Bank Files", ""});
    steps.push_back({"FAMAKAI", "FAMAKAI", "\r"});
    steps.push_back({"Convert to Other Sampler Format", "Convert to Other Sampler Format", ""});
    steps.push_back({"SELECT TARGET SAMPLER FORMAT", "AKAI S1000", ""});
    steps.push_back({"(BATCH)", "", "01\r"});
    steps.push_back({"SELECT TARGET FOLDER", "", "u"});
    steps.push_back({"REPORT: ", "", "\x1b"});
    steps.push_back({"6.  Preferences", "", "", true});
  }
  ConversionWalker walk(console, "akai", steps);
  try {
    RunMainLoop(app);
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
  }
  ASSERT_TRUE(walk.Done()) << console.Dump();
  ASSERT_GE(first.size(), 2u) << Show(walk.seen[8]);
  for (const auto& [path, bytes] : own) EXPECT_EQ(drive.ReadHostFile(path), bytes) << path << " was replaced";
  EXPECT_EQ(Changed(before).size(), first.size()) << Show(walk.seen.back());
}

// The samples of a SoundFont extracted to WAV files, twice into one folder
// with a file of the user's under the first run's names but the first.
TEST_F(SeveralFilesTest, ExtractedSamplesReplaceNoFileOfTheUsers) {
  PutSoundFont("THREE", 3, 400);
  const std::map<std::string, std::string> start = Files();
  std::map<std::string, std::string> first, own, before;
  const auto putOwn = [&] {
    for (const auto& [path, bytes] : Changed(start))
      if (path.rfind("Wav/", 0) == 0) first[path] = bytes;
    bool kept = false;
    for (const auto& [path, bytes] : first) {
      if (!kept) {
        kept = true;
        EXPECT_TRUE(std::filesystem::remove(drive.Host(path)));
        continue;
      }
      own[path] = "the user's own " + path;
      EXPECT_TRUE(drive.WriteHostFile(path, own[path]));
    }
    before = Files();
  };
  std::vector<ConversionWalker::Step> steps;
  for (int run = 0; run < 2; ++run) {
    steps.push_back(
        {"Manage SOUNDFONT2 Files", "Manage SOUNDFONT2 Files", "", false, false, run == 1 ? std::function<void()>(putOwn) : nullptr});
    steps.push_back({"THREE", "THREE", "\r"});
    steps.push_back({"Extract all Samples to WAV Files", "Extract all Samples to WAV Files", ""});
    steps.push_back({"(BATCH)", "", "01\r"});
    steps.push_back({"SELECT TARGET FOLDER", "", "u"});
    steps.push_back({"REPORT: ", "", "\x1b"});
    steps.push_back({"6.  Preferences", "", "", true});
  }
  ConversionWalker walk(console, "extract", steps);
  try {
    RunMainLoop(app);
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
  }
  ASSERT_TRUE(walk.Done()) << console.Dump();
  ASSERT_EQ(first.size(), 3u);
  for (const auto& [path, bytes] : own) EXPECT_EQ(drive.ReadHostFile(path), bytes) << path << " was replaced";
  std::size_t wavs = 0;
  for (const auto& [path, bytes] : Changed(before)) wavs += path.rfind("Wav/", 0) == 0 ? 1 : 0;
  EXPECT_EQ(wavs, 3u) << Show(walk.seen.back());
}

} // namespace
} // namespace qorv
