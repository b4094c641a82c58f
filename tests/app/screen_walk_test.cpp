// A walk through the screens as a user meets them: every menu of the main
// menu tree by its number keys and ESC, and what each item opens. Every
// screen drawn is checked for words left out of its texts, for texts known
// to have been wrong, and for characters an earlier screen left behind.
#include <gtest/gtest.h>

#include <cctype>
#include <stdexcept>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/main_loop.h"
#include "app/program_entry.h"
#include "app/program_wiring.h"
#include "app_test_support.h"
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

// A cell no screen writes: what is left of it after a screen was drawn over
// it is a cell that screen did not draw.
constexpr char kUnwritten = '\x7f';

bool IsMenuScreen(const EventObject* s) { return s != nullptr && (s->type < 0 || (s->type >= 'a' && s->type <= 'z')); }

// Texts that once reached the screens with a word left out or cut short.
const char* const kWrongTexts[] = {
    "Please specify a  for",  "Suggested  is:", " in  File(s)", "(1 presets)", "(1 samples)", "(1 instruments)",
    "emax-II BANK CONSTRUCTION", "-- LEAVE OS BLANK -", "(not saved ", "Not Applic ", "Invalid disknumber",
};

// "a  for the  file": a small word of a sentence followed by two blanks and
// a word, where a placeholder came out empty.
bool HasEmptyPlaceholder(const std::string& row) {
  static const char* const kWords[] = {"a", "an", "the", "for", "of", "to", "in", "on"};
  for (const char* w : kWords) {
    const std::string word = w;
    for (std::size_t at = row.find(" " + word + "  "); at != std::string::npos;
         at = row.find(" " + word + "  ", at + 1)) {
      const std::size_t next = at + word.size() + 3;
      if (next < row.size() && std::isalpha(static_cast<unsigned char>(row[next]))) return true;
    }
  }
  return false;
}

// Answers every key read: it looks at the screen the program waits on,
// checks it, and picks the next key of the walk: the next option of the
// menu it stands on, or ESC back to that menu.
class MenuWalker : public plat::KeySource {
public:
  MenuWalker(plat::testing::VirtualConsole& console, EventObject* root) : console_(console), root_(root) {
    Paint();
    plat::SetKeySource(this);
  }
  ~MenuWalker() override { plat::SetKeySource(nullptr); }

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

  std::vector<std::string> problems;
  int screens = 0;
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

  void Paint() {
    plat::ConsoleModel& m = console_.Model();
    for (int y = 0; y < m.Height(); ++y)
      for (int x = 0; x < m.Width(); ++x) m.SetCell(x, y, static_cast<plat::BYTE>(kUnwritten));
  }

  void Check(const std::string& where) {
    last_ = console_.Lines();
    bool stale = false;
    for (std::size_t y = 0; y < last_.size(); ++y) {
      const std::string& row = last_[y];
      const std::string at = Format("%s: row %d", where.c_str(), static_cast<int>(y));
      if (row.find(kUnwritten) != std::string::npos &&
          row.find_first_not_of(std::string(" ") + kUnwritten) != std::string::npos)
        stale = true;
      if (HasEmptyPlaceholder(row)) problems.push_back(at + " lacks a word: " + row);
      // The floppy drive list the Emax II menu opens is the family's.
      if (where == "128" && row.find("EMAX-I FLOPPY DISK DRIVE") != std::string::npos)
        problems.push_back(at + " names the Emax-I from the Emax II menu: " + row);
      for (const char* wrong : kWrongTexts)
        if (row.find(wrong) != std::string::npos) problems.push_back(at + " shows \"" + wrong + "\": " + row);
    }
    if (stale) problems.push_back(where + ": characters of an earlier screen stay:\n" + console_.Dump());
    ++screens;
  }

  plat::testing::VirtualConsole& console_;
  const EventObject* root_;
  std::vector<Frame> stack_;
  std::set<int> visited_, drives_, files_;
  std::string pendingDigits_;
  std::vector<std::string> last_;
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

} // namespace
} // namespace qorv
