// A walk through the screens as a user meets them: every menu of the main
// menu tree by its number keys and ESC, and what each item opens. Every
// screen drawn is checked for words left out of its texts, for texts known
// to have been wrong, and for characters an earlier screen left behind.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/main_loop.h"
#include "app/program_entry.h"
#include "app/program_wiring.h"
#include "app_test_support.h"
#include "emax_floppy_fixture.h"
#include "ramp_bank_fixture.h"
#include "screen_walker.h"
#include "catalogue/conversion_catalogue.h"
#include "catalogue/extensions.h"
#include "catalogue/memory_options.h"
#include "internal/bank_builder.h"
#include "process/generate_convert.h"
#include "samplers/akai/akai_sample.h"
#include "samplers/emax/bank_header.h"
#include "samplers/emax/bank_parameters.h"
#include "samplers/sf2/sf2_file_list.h"
#include "samplers/sf2/sf2_parser.h"
#include "bank/bank_fixtures.h"
#include "base/format.h"
#include "samplers/emu3/emu3_bank_builder.h"
#include "samplers/sf2/sf2_test_bank.h"
#include "filesys/check/check_images.h"
#include "platform/config.h"
#include "platform/raw_device.h"
#include "platform/keyboard.h"
#include "screen/event_object.h"

namespace qorv {
namespace {

using apptest::ConversionWalker;
using apptest::Extension;
using apptest::FilesUnder;
using apptest::IsMenuScreen;
using apptest::kUnwritten;
using apptest::ScreenChecks;

// Answers every key read: it looks at the screen the program waits on,
// checks it, and picks the next key of the walk: the next option of the
// menu it stands on, or ESC back to that menu.
class MenuWalker : public ScreenChecks {
public:
  MenuWalker(plat::testing::VirtualConsole& console, EventObject* root) : ScreenChecks(console), root_(root) {}

  int ReadKeyByte() override {
    polls_ = 0;
    if (++reads_ > 4000) {
      std::string seen;
      for (const std::string& row : last_) seen += row + "\n";
      throw std::runtime_error("the walk does not end at " + where_ + ":\n" + seen);
    }
    const EventObject* top = Top();
    Check(where_);
    const int key = Next(top);
    Paint();
    return key;
  }
  bool IsKeyWaiting() override { return ++polls_ > 200; }

  int menus = 0;

private:
  struct Frame {
    int depth;
    int type;
    std::string path;
    std::vector<char> options;
    std::size_t next = 0;
  };

  const EventObject* Top() const {
    const EventObject* s = root_;
    while (s != nullptr && s->child != nullptr) s = s->child;
    return s;
  }

  int Next(const EventObject* top) {
    if (!pendingDigits_.empty()) {
      const char c = pendingDigits_.front();
      pendingDigits_.erase(pendingDigits_.begin());
      return c;
    }
    if (pending_ != 0) return std::exchange(pending_, 0);
    if (finished_) return leaveKeys_++ == 0 ? 'y' : 0x1b;
    if (stack_.empty()) {
      stack_.push_back(MakeFrame(top, ""));
      return Choose();
    }
    const int depth = Depth(top);
    // ESC goes back one screen: a walk that lands below the menu it left
    // from went back too far.
    while (!stack_.empty() && depth < stack_.back().depth) {
      problems.push_back(where_ + ": ESC went back past the menu " + stack_.back().path + ":\n" + console_.Dump());
      stack_.pop_back();
      leaving_ = false;
    }
    if (stack_.empty()) {
      finished_ = true;
      return 0x1b;
    }
    Frame& frame = stack_.back();
    if (depth == frame.depth && top->type == frame.type) {
      escapes_ = 0;
      return Choose();
    }
    if (!leaving_ && IsMenuScreen(top) && visited_.insert(top->type).second) {
      stack_.push_back(MakeFrame(top, where_));
      return Choose();
    }
    // A file overview listing a file of the walk: its line and Enter open
    // the file's menu, once per overview.
    if (!leaving_ && !IsMenuScreen(top) && files_.insert(top->type).second) {
      const std::string number = WalkFileLine();
      if (!number.empty()) {
        pending_ = '\r';
        for (std::size_t i = 1; i < number.size(); ++i) pendingDigits_.push_back(number[i]);
        return number[0];
      }
    }
    // A drive list the menus open: Enter takes the marked drive into its
    // menu, once per list.
    if (!leaving_ && !IsMenuScreen(top) && ShowsDriveList() && drives_.insert(top->type).second) {
      pending_ = '\r';
      return '1';
    }
    leaving_ = true;
    // Going back through a flow that asks whether to cancel it: yes.
    if (Asks("Do you want to cancel") || Asks("Are you sure you want to cancel")) return 'y';
    if (++escapes_ > 6) {
      problems.push_back(where_ + ": ESC does not lead back to the menu " + frame.path + ":\n" + console_.Dump());
      escapes_ = 0;
    }
    return 0x1b;
  }

  static int Depth(const EventObject* s) {
    int n = 0;
    for (; s != nullptr; s = s->parent) ++n;
    return n;
  }

  bool Asks(const char* question) const {
    for (const std::string& row : last_)
      if (row.find(question) != std::string::npos) return true;
    return false;
  }

  // The number of the line that names a file of the walk, or "".
  std::string WalkFileLine() const {
    for (const std::string& row : last_) {
      if (row.find("WALK") == std::string::npos) continue;
      const std::size_t dot = row.find(". ");
      if (dot == std::string::npos) continue;
      std::size_t from = dot;
      while (from > 0 && std::isdigit(static_cast<unsigned char>(row[from - 1]))) --from;
      if (from < dot) return row.substr(from, dot - from);
    }
    return "";
  }

  bool ShowsDriveList() const {
    for (const std::string& row : last_)
      if (row.find("PLEASE SELECT") != std::string::npos && row.find("DRIVE") != std::string::npos) return true;
    return false;
  }

  Frame MakeFrame(const EventObject* menu, const std::string& path) {
    ++menus;
    Frame f{Depth(menu), menu->type, path, {}, 0};
    for (const std::string& row : last_) {
      const std::size_t at = row.find_first_not_of(' ');
      if (at == std::string::npos || at + 3 >= row.size()) continue;
      if (std::isdigit(static_cast<unsigned char>(row[at])) && row[at + 1] == '.' && row[at + 2] == ' ' &&
          row[at + 3] == ' ')
        f.options.push_back(row[at]);
    }
    visited_.insert(menu->type);
    return f;
  }

  // The next option of the menu on top of the walk, or ESC up to the menu
  // below it; the main menu is left at the end.
  int Choose() {
    leaving_ = false;
    Frame& frame = stack_.back();
    if (frame.next < frame.options.size()) {
      const char option = frame.options[frame.next++];
      where_ = frame.path + option;
      return option;
    }
    stack_.pop_back();
    where_ = frame.path + "<";
    if (stack_.empty()) finished_ = true;
    else leaving_ = true;
    return 0x1b;
  }

  const EventObject* root_;
  std::vector<Frame> stack_;
  std::set<int> visited_, drives_, files_;
  std::string pendingDigits_;
  std::string where_ = "start";
  bool leaving_ = false, finished_ = false;
  int pending_ = 0;
  int escapes_ = 0, leaveKeys_ = 0, reads_ = 0, polls_ = 0;
};


class ScreenWalkTest : public apptest::AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_EQ(StartApplication(app), StartOutcome::kReady);
    // An Emax floppy with a bank in drive B: the drive lists and the
    // drive's menus have a disk to show.
    plat::InstallRawDeviceHooks();
    const std::vector<std::uint8_t> floppy = testing::EmaxFloppy{}.Build();
    ASSERT_TRUE(drive.WriteHostFile("b.img", std::string(floppy.begin(), floppy.end())));
    plat::DriveMapping m;
    std::vector<std::string> unused;
    ASSERT_TRUE(plat::ParseDriveValue('B', "floppy:" + drive.Host("b.img") + ",driver", "/", m, unused));
    plat::testing::MapDrive(m);
    PutWalkFiles();
  }

  void Put(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    ASSERT_FALSE(bytes.empty()) << name;
    ASSERT_TRUE(drive.WriteHostFile("Images/" + name, std::string(bytes.begin(), bytes.end()))) << name;
  }
  // A bank file of several families in the images folder.
  void PutWalkFiles() {
    CallContext ctx{.services = &ProgramServices()};
    for (const int family : {0, 1}) {
      std::vector<std::uint8_t> bank(28672, 0);
      ASSERT_TRUE(BuildEmptyBankData(ctx, family, bank).ok());
      Put(family == 0 ? "WALK.EB1" : "WALK.EB2", bank);
    }
    sf2test::BankBuilder sf2;
    sf2.bank.header.name = "Walk bank";
    sf2.Sample("Piano", 4410, 100, 4000);
    sf2.Instrument("Keys");
    sf2.InstrumentZone({{43, 36, 96}, {53, 0}});
    sf2.Preset("Grand", 0);
    sf2.PresetZone({{41, 0}});
    Put("WALK.SF2", sf2test::Image(ctx, sf2.Finish(ctx)));
    testing::EiiiBankBuilder eiii;
    eiii.code = 3;
    eiii.presets[0] = testing::EiiiPresetData(testing::EiiiPresetBlock(3, "VELVET"), {testing::EiiiVoicegroupEntry(0)},
                                              {testing::EiiiVoiceBlock()});
    eiii.samples.push_back({1, testing::EiiiSampleBytes({})});
    const testing::EiiiBytes bytes = eiii.Build();
    Put("WALK.EB3", std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  }
  void TearDown() override {
    app.log.reset();
    app.ctx.logFile = nullptr;
    AppTest::TearDown();
  }
  ApplicationState app;
};

TEST_F(ScreenWalkTest, EveryMenuAndWhatItOpens) {
  MenuWalker walk(console, app.current);
  RunMainLoop(app);
  std::string all;
  for (const std::string& p : walk.problems) all += p + "\n";
  EXPECT_TRUE(walk.problems.empty()) << walk.screens << " screens, " << walk.menus << " menus\n" << all;
  EXPECT_GT(walk.menus, 10);
}

using apptest::kRampPoints;
using apptest::kRampRate;

class ConversionWalkTest : public ScreenWalkTest {
protected:
  // A bank of the family holding one ramp, made by converting a bank under
  // construction into the family's working folder as `base`.
  void MakeSource(SamplerType family, const std::string& base) { apptest::MakeRampBank(app.ctx, drive, family, base); }
  struct Sound {
    std::string name;
    std::int64_t points = 0;
    int rate = 0;
    bool named = true; // an Emax bank keeps no sample names
  };
  static bool ScreenHas(const std::vector<std::string>& rows, const std::string& text) {
    for (const std::string& row : rows)
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  // The full paths of the files that a report says were made.
  static std::vector<std::string> MadeFiles(const std::vector<std::string>& rows) {
    std::vector<std::string> names, paths;
    bool made = false;
    for (const std::string& row : rows) {
      std::string text = row.substr(std::min(row.find_first_not_of(' '), row.size()));
      text.erase(text.find_last_not_of(' ') + 1);
      if (text.find("HAS BEEN CONVERTED TO") != std::string::npos) made = true;
      else if (!made || text.empty()) continue;
      else if (text.rfind("in ", 0) == 0) {
        for (const std::string& name : names) paths.push_back(text.substr(3) + name);
        break;
      } else if (text.back() != ':') {
        if (text[0] == '#') text = text.substr(text.find(": ") + 2);
        names.push_back(text);
      }
    }
    return paths;
  }
  // The samples of the files: SoundFont, Emax II bank and Akai sample files.
  std::vector<Sound> Sounds(const std::vector<std::string>& paths) {
    CallContext& ctx = app.ctx;
    std::vector<Sound> sounds;
    for (const std::string& path : paths) {
      LocationRecord l;
      InitLocation(ctx, &l);
      l.fullPath = path;
      l.name = path.substr(path.rfind('\\') + 1);
      l.status = 1;
      const std::string extension = l.name.substr(l.name.rfind('.') + 1);
      if (extension == "SF2") {
        l.imageType = kImageTypeSoundFontBank;
        Sf2InfoHeader header;
        Sf2Bank bank;
        EXPECT_TRUE(LoadSf2File(ctx, l, header).ok()) << path;
        EXPECT_TRUE(ParseSf2Pdta(ctx, header, bank).ok()) << path;
        for (const Sf2Sample& s : bank.samples)
          sounds.push_back({s.name, static_cast<std::int64_t>(s.end) - s.start, static_cast<int>(s.rate)});
      } else if (extension == "EB2") {
        l.imageType = GetSamplerBankImageType(ctx, kSamplerEmaxII);
        BankHeader header;
        BankRecord bank;
        EXPECT_TRUE(ValidateBankHeader(ctx, 0, l, &header, 0, {}, 0, nullptr).ok()) << path;
        EXPECT_TRUE(ValidateBankParameters(ctx, l, header, &bank, 0, {}).ok()) << path;
        for (const BankSample& s : bank.samples) sounds.push_back({s.name, s.end - s.start, s.rate, false});
      } else if (extension == "S") {
        std::string relative = path.substr(3);
        for (char& ch : relative)
          if (ch == '\\') ch = '/';
        const std::string bytes = drive.ReadHostFile(relative);
        EXPECT_GE(bytes.size(), kAkaiSampleHeaderSize) << path;
        if (bytes.size() < kAkaiSampleHeaderSize) continue;
        AkaiSample sample = NewAkaiSample(ctx);
        int usable = 0;
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        EXPECT_TRUE(ParseAkaiSampleHeader(ctx, 0, 1, std::span<const std::uint8_t>(data, kAkaiSampleHeaderSize), &sample,
                                          &usable)
                        .ok());
        EXPECT_EQ(usable, 1) << path;
        sounds.push_back({sample.name, sample.length, sample.rate});
      }
    }
    return sounds;
  }
};

TEST_F(ConversionWalkTest, OneConversionOfEachFamilyFromItsBankFileMenu) {
  struct Case {
    SamplerType family;
    std::string base;
    std::vector<std::string> menus; // from the main menu to the bank file overview
    std::string target;             // the line of the target sampler format
    std::string targetType = "";    // the line of the target file type, where asked
  };
  const std::string emu = "Manage EMU Files";
  const std::vector<Case> cases{
      {kSamplerEmulatorI, "FAMONE", {emu, "EMULATOR-I Files", "Manage EMULATOR-I Bank Files"}, "SOUNDFONT2"},
      {kSamplerEmulatorII, "FAMTWO", {emu, "EMULATOR-II Files", "Manage EMULATOR-II Bank Files"}, "SOUNDFONT2"},
      {kSamplerEmulatorIII, "FAMTHREE", {emu, "EMULATOR-III/X/ESI", "Manage EMULATOR-III Bank"}, "SOUNDFONT2"},
      {kSamplerEmaxII, "FAMEMAX", {emu, "EMAX-II Files", "Manage EMAX-II Bank Files"}, "SOUNDFONT2"},
      {kSamplerEsi, "FAMESI", {emu, "EMULATOR-III/X/ESI", "Manage ESI"}, "SOUNDFONT2"},
      {kSamplerSp12, "FAMSP", {emu, "SP-12 Files", "Manage SP-12 Sound Bank Files"}, "SOUNDFONT2"},
      {kSamplerEmaxI, "FAMAKAI", {emu, "EMAX-I Files", "Manage EMAX-I Bank Files"}, "AKAI S1000"},
      {kSamplerSoundFont, "FAMSF", {"Manage SOUNDFONT2 Files"}, "EMAX-II", "EMAX-II Bank in Bank File(s)"},
  };
  for (const Case& c : cases) MakeSource(c.family, c.base);
  std::vector<ConversionWalker::Step> steps;
  for (const Case& c : cases) {
    for (const std::string& menu : c.menus) steps.push_back({menu, menu, ""});
    steps.push_back({c.base, c.base, "\r"});
    steps.push_back({"Convert to Other Sampler Format", "Convert to Other Sampler Format", ""});
    steps.push_back({"SELECT TARGET SAMPLER FORMAT", c.target, ""});
    if (!c.targetType.empty()) steps.push_back({c.targetType, c.targetType, ""});
    steps.push_back({"(BATCH)", "", "01\r"});
    steps.push_back({"SELECT TARGET FOLDER", "", "u"});
    steps.push_back({"REPORT: ", "", "\x1b"});
    steps.push_back({"6.  Preferences", "", "", true});
  }
  ConversionWalker walk(console, "conversions", steps);
  RunMainLoop(app);
  std::string all;
  for (const std::string& p : walk.problems) all += p + "\n";
  EXPECT_TRUE(walk.problems.empty()) << walk.screens << " screens\n" << all;
  ASSERT_TRUE(walk.Done());
  // Each report names the files made, which no later conversion replaced;
  // each holds the ramp: as long in time.
  std::set<std::string> madeAll;
  std::size_t at = 0;
  for (const Case& c : cases) {
    while (at < walk.seen.size() && !ScreenHas(walk.seen[at], "REPORT: ")) ++at;
    ASSERT_LT(at, walk.seen.size()) << c.base;
    std::string screen;
    for (const std::string& row : walk.seen[at]) screen += row + "\n";
    const std::vector<std::string> made = MadeFiles(walk.seen[at++]);
    ASSERT_FALSE(made.empty()) << c.base << "\n" << screen;
    for (const std::string& path : made) EXPECT_TRUE(madeAll.insert(path).second) << path << " made twice\n" << screen;
    const std::vector<Sound> sounds = Sounds(made);
    ASSERT_FALSE(sounds.empty()) << c.base << "\n" << screen;
    for (const Sound& sound : sounds) {
      // The Emulator I plays the ramp on its keys ten semitones up.
      const double seconds = static_cast<double>(kRampPoints) / kRampRate /
                             (c.family == kSamplerEmulatorI ? std::pow(2.0, 10.0 / 12.0) : 1.0);
      EXPECT_TRUE(!sound.named || !sound.name.empty()) << c.base << "\n" << screen;
      EXPECT_NEAR(static_cast<double>(sound.points) / sound.rate, seconds, 0.002)
          << c.base << ": " << sound.name << " " << sound.points << " points at " << sound.rate << " Hz\n" << screen;
    }
  }
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

// bank in drive B: each reads the disk once, makes one output per item and
// one report, and waits at the next-disk screen, where ESC ends the run.
class FloppyMenuJobsTest : public ConversionWalkTest {
protected:
  void SetUp() override {
    ConversionWalkTest::SetUp();
    const std::vector<std::uint8_t> floppy = apptest::EmaxIFloppyWithBank();
    ASSERT_TRUE(drive.WriteHostFile("b.img", std::string(floppy.begin(), floppy.end())));
  }
  // The files a walk made, by extension.
  std::map<std::string, int> Run(const std::string& name, const std::vector<ConversionWalker::Step>& steps) {
    const std::set<std::string> before = FilesUnder(drive.hostRoot());
    ConversionWalker walk(console, name, steps);
    try {
      RunMainLoop(app);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
    std::string all;
    for (const std::string& p : walk.problems) all += p + "\n";
    EXPECT_TRUE(walk.problems.empty()) << name << ": " << walk.screens << " screens\n" << all;
    EXPECT_TRUE(walk.Done()) << name;
    std::map<std::string, int> made;
    for (const std::string& f : FilesUnder(drive.hostRoot()))
      if (!before.count(f)) ++made[Extension(f)], madeNames.push_back(f);
    return made;
  }
  std::vector<std::string> madeNames;
};

struct FloppyJob {
  std::string entry;                        // the floppy menu's line
  std::vector<ConversionWalker::Step> keys; // after the entry, to the next-disk screen
  std::map<std::string, int> made;          // the outputs by extension
  bool batch = true;
};

std::string FloppyJobName(const ::testing::TestParamInfo<FloppyJob>& info) {
  std::string name;
  for (const char c : info.param.entry)
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  return name + (info.param.batch ? "Batch" : "Manual");
}

class FloppyMenuJobTest : public FloppyMenuJobsTest, public ::testing::WithParamInterface<FloppyJob> {};

TEST_P(FloppyMenuJobTest, ReadsTheDiskOnceAndEndsAtTheNextDiskScreen) {
  const FloppyJob& job = GetParam();
  std::vector<ConversionWalker::Step> steps{{"Manage EMU Files", "Manage EMU Files", ""},
                                            {"EMAX-II Files and Disks", "EMAX-II Files and Disks", ""},
                                            {"Floppy Disks", "Floppy Disks", ""},
                                            {"CURRENT DRIVE", "", "1\r"},
                                            {job.entry, job.entry, ""}};
  for (const ConversionWalker::Step& k : job.keys) steps.push_back(k);
  // A copy or conversion names the family whose floppies the drive takes,
  // not its first member; an extraction names the kind alone.
  const bool extraction = job.entry.rfind("Extract", 0) == 0;
  steps.push_back({extraction ? "PLEASE INSERT THE NEXT FLOPPY DISK OR PRESS ESCAPE"
                              : "PLEASE INSERT THE NEXT EMAX FLOPPY DISK OR PRESS ESCAPE",
                   "", "\x1b"});
  steps.push_back({"REPORT: ", "", "\x1b"});
  // ESC on the report leads back to the floppy menu, not to another run.
  steps.push_back({"6.  Convert Banks of Floppy", "", ""});
  const std::map<std::string, int> made = Run(job.entry, steps);
  std::string names;
  for (const std::string& n : madeNames) names += n + "\n";
  for (const auto& [ext, count] : job.made)
    EXPECT_EQ(made.count(ext) ? made.at(ext) : 0, count) << ext << " files made:\n" << names;
  int runLogs = 0;
  for (const std::string& n : madeNames) runLogs += n.rfind("Logs/QORV", 0) == 0 ? 1 : 0;
  EXPECT_EQ(runLogs, 1) << names;
}

const ConversionWalker::Step kBatch{"(BATCH)", "", "01\r"};
const ConversionWalker::Step kManual{"(BATCH)", "", "02\r"};
// Every question of a manual run answered with its proposal.
const ConversionWalker::Step kToNextDisk{"PLEASE INSERT THE NEXT", "", "", false, true};

INSTANTIATE_TEST_SUITE_P(
    EmaxFloppyMenu, FloppyMenuJobTest,
    ::testing::Values(
        FloppyJob{"Convert Banks of Floppy",
                  {{"SELECT TARGET SAMPLER FORMAT", "SOUNDFONT2", ""}, kBatch, {"SELECT TARGET FOLDER", "", "u"}},
                  {{"SF2", 1}}},
        FloppyJob{"Convert Banks of Floppy",
                  {{"SELECT TARGET SAMPLER FORMAT", "SOUNDFONT2", ""}, kManual, kToNextDisk},
                  {{"SF2", 1}}, false},
        FloppyJob{"Copy Banks of Floppy", {{"FILE/DISK TYPE", "", "01\r"}, kBatch, kToNextDisk}, {{"EB1", 1}}},
        FloppyJob{"Copy Banks of Floppy", {{"FILE/DISK TYPE", "", "01\r"}, kManual, kToNextDisk}, {{"EB1", 1}}, false},
        FloppyJob{"Extract all Samples from Floppy", {kBatch, {"SELECT TARGET FOLDER", "", "u"}}, {{"WAV", 1}}},
        FloppyJob{"Extract all Samples from Floppy", {kManual, kToNextDisk}, {{"WAV", 1}}, false}),
    FloppyJobName);

// ESC pressed once a disk's bank was written: the run asks whether the
// remaining disks go on, and yes ends it with its report.
TEST_F(FloppyMenuJobsTest, EscDuringAJobAsksWhetherTheRunGoesOn) {
  const std::set<std::string> before = FilesUnder(drive.hostRoot());
  const auto written = [&] {
    for (const std::string& f : FilesUnder(drive.hostRoot()))
      if (Extension(f) == "SF2" && f.rfind("Temp/", 0) != 0 && !before.count(f)) return true;
    return false;
  };
  const std::map<std::string, int> made =
      Run("esc", {{"Manage EMU Files", "Manage EMU Files", ""},
                  {"EMAX-II Files and Disks", "EMAX-II Files and Disks", ""},
                  {"Floppy Disks", "Floppy Disks", ""},
                  {"CURRENT DRIVE", "", "1\r"},
                  {"Convert Banks of Floppy", "Convert Banks of Floppy", ""},
                  {"SELECT TARGET SAMPLER FORMAT", "SOUNDFONT2", ""},
                  kBatch,
                  {"SELECT TARGET FOLDER", "", "u"},
                  {"", "", "\x1b", false, false, nullptr, written},
                  {"You have pressed ESC while converting", "", "y"},
                  {"REPORT: ", "", "\x1b"},
                  {"6.  Convert Banks of Floppy", "", ""}});
  EXPECT_EQ(made.count("SF2") ? made.at("SF2") : 0, 1);
}

// Two disks of a series: Enter at the next-disk screen reads the disk now in
// the drive as the next one; ESC there ends the run, whose report counts both.
TEST_F(FloppyMenuJobsTest, TheNextDiskOfASeriesIsReadOnceEnterIsPressed) {
  const std::vector<std::uint8_t> second = apptest::EmaxIFloppyWithBank(2);
  const std::map<std::string, int> made =
      Run("series", {{"Manage EMU Files", "Manage EMU Files", ""},
                     {"EMAX-II Files and Disks", "EMAX-II Files and Disks", ""},
                     {"Floppy Disks", "Floppy Disks", ""},
                     {"CURRENT DRIVE", "", "1\r"},
                     {"Extract all Samples from Floppy", "Extract all Samples from Floppy", ""},
                     kBatch,
                     {"SELECT TARGET FOLDER", "", "u"},
                     {"PLEASE INSERT THE NEXT", "", "\r", false, false,
                      [&] { ASSERT_TRUE(drive.WriteHostFile("b.img", std::string(second.begin(), second.end()))); }},
                     {"PLEASE INSERT THE NEXT", "", "\x1b"},
                     {"REPORT: ", "", "\x1b"},
                     {"6.  Convert Banks of Floppy", "", ""}});
  // Each disk was read once: one translation report per disk, one for the run.
  std::string names;
  int itemReports = 0;
  for (const std::string& n : madeNames) {
    names += n + "\n";
    itemReports += n.rfind("Logs/EMAXI2WAV_", 0) == 0 ? 1 : 0;
  }
  EXPECT_EQ(itemReports, 2) << names;
  EXPECT_GE(made.count("WAV") ? made.at("WAV") : 0, 2) << names;
}

// The files below the folder whose extension is the given one, with their bytes.
std::map<std::string, std::string> FilesWithExtension(const std::string& root, const std::string& extension) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::string ext = entry.path().extension().string();
    for (char& ch : ext) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (ext != "." + extension) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().string()].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

// A SoundFont of more presets and samples than an Emulator III bank holds
// becomes a set of bank files. Converted twice into one folder, with a file
// of the user's own under a name of the set, it replaces no file: each run
// makes a set of its own.
TEST_F(ConversionWalkTest, ASetOfEmulatorIIIBankFilesReplacesNoFileOfTheFolder) {
  CallContext& ctx = app.ctx;
  sf2test::BankBuilder sf2;
  sf2.bank.header.name = "MANY";
  for (int k = 0; k < 120; ++k) {
    const int sample = sf2.Sample(Format("S%d", k), 400, 100, 300);
    const int instrument = sf2.Instrument(Format("I%d", k));
    sf2.InstrumentZone({{43, 36, 96}, {53, sample}});
    sf2.Preset(Format("P%d", k), k);
    sf2.PresetZone({{41, instrument}});
  }
  Put("MANY.SF2", sf2test::Image(ctx, sf2.Finish(ctx)));
  std::string extension;
  ASSERT_TRUE(
      GetFileExtensionsOfVariant(ctx, GetSamplerBankImageType(ctx, kSamplerEmulatorIII), 0, 0, extension).ok());
  const std::string own = "a bank file of the user's own";
  ASSERT_TRUE(drive.WriteHostFile("Images/MANY_2." + extension, own));
  const std::map<std::string, std::string> before = FilesWithExtension(drive.hostRoot(), extension);

  std::vector<ConversionWalker::Step> steps;
  for (int run = 0; run < 2; ++run) {
    steps.push_back({"Manage SOUNDFONT2 Files", "Manage SOUNDFONT2 Files", ""});
    steps.push_back({"MANY", "MANY", "\r"});
    steps.push_back({"Convert to Other Sampler Format", "Convert to Other Sampler Format", ""});
    steps.push_back({"SELECT TARGET SAMPLER FORMAT", "Convert to EMULATOR-III Sampler Format", ""});
    steps.push_back({"FILE/DISK TYPE", "", "1"});
    steps.push_back({"(BATCH)", "", "01\r"});
    steps.push_back({"SELECT TARGET FOLDER", "", "u"});
    steps.push_back({"REPORT: ", "", "\x1b"});
    steps.push_back({"6.  Preferences", "", "", true});
  }
  ConversionWalker walk(console, "bank file sets", steps);
  RunMainLoop(app);
  ASSERT_TRUE(walk.Done());

  const std::map<std::string, std::string> after = FilesWithExtension(drive.hostRoot(), extension);
  // Every file that was there is there with its bytes.
  for (const auto& [path, bytes] : before) {
    ASSERT_EQ(after.count(path), 1u) << path;
    EXPECT_EQ(after.at(path), bytes) << path << " was replaced";
  }
  // Each report names the files of its run; the two runs name none alike
  // and none of the files that were there before.
  std::vector<std::string> reports;
  for (const std::vector<std::string>& screen : walk.seen)
    if (ScreenHas(screen, "REPORT: ")) {
      std::string text;
      for (const std::string& row : screen) text += row + "\n";
      reports.push_back(text);
    }
  ASSERT_EQ(reports.size(), 2u);
  std::set<std::string> named;
  for (const std::string& report : reports) {
    std::size_t files = 0;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
      const std::size_t start = line.find_first_not_of(' ');
      const std::string name = start == std::string::npos ? "" : line.substr(start);
      if (name.size() <= extension.size() + 1 || name.compare(name.size() - extension.size() - 1,
                                                              extension.size() + 1, "." + extension) != 0)
        continue;
      ++files;
      const std::string path = (std::filesystem::path(drive.hostRoot()) / "Images" / name).string();
      EXPECT_TRUE(named.insert(name).second) << name << " is named by both runs\n" << report;
      EXPECT_EQ(before.count(path), 0u) << name << " was there before";
      EXPECT_EQ(after.count(path), 1u) << name << " was not made";
    }
    // A set of banks, not one bank.
    EXPECT_GE(files, 2u) << report;
  }
  std::size_t made = 0;
  for (const auto& [path, bytes] : after)
    if (before.count(path) == 0) ++made;
  // Each run made the files its report names, and no other.
  EXPECT_EQ(made, named.size()) << reports[0] << reports[1];
  EXPECT_EQ(drive.ReadHostFile("Images/MANY_2." + extension), own);
}

} // namespace
} // namespace qorv
