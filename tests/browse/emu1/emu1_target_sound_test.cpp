/*
 * Drives SelectEmuITargetSound with scripted keys and checks the status, the chosen half, the text
 * on the virtual console and the state of the screen stack. Target builds the file record, Run
 * loads the keys and makes the call with caller as the parent screen, and Shows searches what is
 * left on the console. The statuses seen here are 0 after ESC, 1 after a choice and 2 when the
 * list cannot be shown. Preferences and console contents carry over from one Run to the next
 * within a test, so the order of the runs matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank/sample_codec_tables.h"
#include "browse/emu1/emu1_target_sound.h"
#include "catalogue/image_types.h"
#include "filesys/filesys_fixture.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "records/location.h"
#include "samplers/emu1_image.h"
#include "screen/event_object.h"
#include "settings/preferences.h"

namespace qorv::testing {
namespace {

constexpr ImageType kWavSource = kImageTypeWav;
constexpr ImageType kImageSource = kImageTypeEmuIFloppyImage;

class Emu1TargetSoundTest : public FilesysTest {
protected:
  void SetUp() override {
    FilesysTest::SetUp();
    // Turns a process exit into a plat::ProcessExit exception, which the operating system file
    // test expects to catch.
    plat::testing::ThrowOnExit(true);
    BuildMuLawTable();
    Prefs().PrefillResponse = 0;
    caller = PushEventObject(ctx, nullptr, &depth, 1);
  }
  void TearDown() override {
    // Goes down to the deepest child first and pops upwards, because a call that ended in an
    // exception can leave its screens above caller.
    EventObject* top = caller;
    while (top != nullptr && top->child != nullptr) top = top->child;
    while (top != nullptr) top = PopEventObject(ctx, top, &depth);
    FilesysTest::TearDown();
  }
  static Emu1Sound OneArea() {
    Emu1Sound s = Emu1Sound::Multi(1);
    s.SetBlock(0, MakeEmu1Header(0, 200, 300, 500));
    return s;
  }
  // Without bytes no file is written, so the record describes a name with nothing behind it, which
  // is how the tests get a new target.
  FileNameRecord Target(const std::string& name, ImageType imageType, const std::vector<std::uint8_t>* bytes) {
    if (bytes != nullptr) WriteBytes(name, *bytes);
    FileNameRecord record;
    BuildFileNameRecord(ctx, FileLocation(name, imageType), &record);
    return record;
  }
  // The start values differ from the results the tests expect, so an output the call did not write
  // can be recognised: half stays -7 after ESC.
  struct Outcome {
    int status = -1;
    int half = -7;
    ResultRecord result;
    EventObject* back = nullptr;
  };
  Outcome Run(const std::string& typed, ImageType sourceType, int sourceHalf, const FileNameRecord* target,
              int emptyIsNew = 1, ImageType targetType = kImageTypeEmuIFloppyImage, const char* heading = nullptr,
              const char* sourceName = nullptr) {
    // Drops keys left by an earlier run, which would otherwise be read before the new ones and
    // distort Remaining().
    keys.Clear();
    keys.Type(typed);
    Outcome o;
    o.back = SelectEmuITargetSound(ctx, caller, &depth,
                                   {.rememberChoice = 1,
                                    .emptyImageIsNew = emptyIsNew,
                                    .sourceImageType = sourceType,
                                    .sourceHalf = sourceHalf,
                                    .targetImageType = targetType,
                                    .heading = heading,
                                    .sourceName = sourceName,
                                    .target = target},
                                   &o.half, &o.result, &o.status);
    return o;
  }
  // Compares row by row, so a text that wraps onto the next console row is not found.
  bool Shows(const std::string& text) const {
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }

  plat::testing::VirtualConsole console{80, 25};
  plat::testing::ScriptedKeys keys;
  EventObject* caller = nullptr;
  int depth = 0;
};

TEST_F(Emu1TargetSoundTest, ANewTargetListsTwoEmptyHalvesAndTheFilesPreferenceChoosesOne) {
  // The source is a WAV file with no half of its own (-1), so the choice for files applies: 1
  // proposes the upper half and Enter alone takes it.
  Prefs().KeyboardHalfChoiceFiles = 1;
  const FileNameRecord target = Target("NEW.EII", kImageTypeEmuIFloppyImage, nullptr);
  const Outcome o = Run("\r", kWavSource, -1, &target);
  EXPECT_EQ(o.status, 1) << console.Dump();
  EXPECT_EQ(o.half, 1);
  EXPECT_TRUE(Shows("SELECT TARGET LOWER/UPPER SOUND FOR THE SOUND")) << console.Dump();
  // The five blanks before 57344 belong to the match, so a narrower number column fails the test
  // too.
  for (const char* text : {"LOWER", "UPPER", "(empty)", "     57344", " bytes", "available"})
    EXPECT_TRUE(Shows(text)) << text << console.Dump();
  EXPECT_EQ(o.back, caller);
  EXPECT_EQ(depth, 1);
  EXPECT_EQ(caller->child, nullptr);
}

TEST_F(Emu1TargetSoundTest, AnEmptyImageIsNewOnlyWithTheEmptyImageFlag) {
  // Neither sound has a block set, so the image exists as a file while both of its halves are
  // empty.
  const std::vector<std::uint8_t> empty = MakeEmu1Image(MakeEmu1Bank(Emu1Sound::Multi(1), Emu1Sound::Multi(1)),
                                                        MakeEmu1Os(0x0123));
  const FileNameRecord target = Target("EMPTY.EII", kImageTypeEmuIFloppyImage, &empty);
  Outcome o = Run("\x1b", kWavSource, -1, &target, 1);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.half, -7) << "ESC keeps the output";
  EXPECT_TRUE(Shows("available")) << console.Dump();
  EXPECT_FALSE(Shows("-EMPTY-"));

  // Same file and key with the flag off. The console is shared with the first run, so the check
  // for "available" also needs the old list to have been overwritten.
  o = Run("\x1b", kWavSource, -1, &target, 0);
  EXPECT_EQ(o.status, 0);
  EXPECT_TRUE(Shows("-EMPTY-")) << console.Dump();
  EXPECT_FALSE(Shows("available"));
  EXPECT_EQ(depth, 1);
}

TEST_F(Emu1TargetSoundTest, AnEmptyBankFileCannotBeListedWithoutTheFlag) {
  const std::vector<std::uint8_t> bank = MakeEmu1Bank(Emu1Sound::Multi(1), Emu1Sound::Multi(1));
  const FileNameRecord target = Target("EMPTY.EIB", kImageTypeEmuIBank, &bank);
  // Two blanks are typed: the first dismisses the message and the second must stay unread, which a
  // repeated message would consume.
  const Outcome o = Run("  ", kWavSource, -1, &target, 0, kImageTypeEmuIBank);
  EXPECT_EQ(o.status, 2);
  EXPECT_TRUE(Shows("It's not possible to show details of empty EMULATOR-I banks")) << console.Dump();
  EXPECT_EQ(keys.Remaining(), 1u) << "shown once";
  EXPECT_EQ(o.back, caller);
  EXPECT_EQ(depth, 1);
}

TEST_F(Emu1TargetSoundTest, TheChoiceIsRememberedRelativeToTheSourceHalf) {
  const std::vector<std::uint8_t> image = MakeEmu1Image(MakeEmu1Bank(OneArea(), OneArea()), MakeEmu1Os(0x0123));
  const FileNameRecord target = Target("FULL.EII", kImageTypeEmuIFloppyImage, &image);
  // The remembered value is 2 for the same half as the source and 3 for the other half. It is
  // rewritten only when the choice departs from the proposal: in the last case upper is taken for
  // a lower source, yet the preference stays 1 and does not become 3.
  struct Case {
    int preference, sourceHalf;
    const char* typed;
    int half, remembered;
  };
  const Case cases[] = {
      {3, 1, "\r", 0, 3},       // the other half proposed and taken: nothing changes
      {3, 1, "12\r", 1, 2},     // upper chosen for an upper source: the same half
      {0, 0, "12\r", 1, 3},     // upper chosen for a lower source: the other half
      {1, 0, "\r", 1, 1},       // the upper half proposed and taken
  };
  for (const Case& c : cases) {
    // Set again for every case, because the call itself may have changed the preference.
    Prefs().KeyboardHalfChoice = c.preference;
    const Outcome o = Run(c.typed, kImageSource, c.sourceHalf, &target);
    EXPECT_EQ(o.status, 1) << c.typed << console.Dump();
    EXPECT_EQ(o.half, c.half) << c.preference << " " << c.typed;
    EXPECT_EQ(Prefs().KeyboardHalfChoice, c.remembered) << c.preference << " " << c.typed;
    EXPECT_EQ(depth, 1);
  }
}

TEST_F(Emu1TargetSoundTest, DetailsOfANewTargetShowTheNoticeAndTheListStays) {
  std::string notice;
  try {
    // The script ends while the notice waits for a key. The exception carries the screen of that
    // moment, so the notice can be checked before it is wiped; without the exception the text
    // stays empty and the checks below fail.
    Run("d", kWavSource, -1, nullptr);
  } catch (const plat::testing::ScriptExhausted& e) {
    notice = e.screen();
  }
  EXPECT_NE(notice.find("the lower/upper sounds of an empty EMULATOR-I (new) image."), std::string::npos) << notice;
  EXPECT_NE(notice.find("Press any key to continue..."), std::string::npos) << notice;
  // The exception skipped the normal way out, so whatever the call left above caller is popped
  // here to bring depth back before the second run.
  EventObject* top = caller;
  while (top->child != nullptr) top = top->child;
  while (top != caller) top = PopEventObject(ctx, top, &depth);

  // The d opens the notice, the blank closes it and ESC leaves the list. No key remaining shows
  // that the list was reading keys again after the notice.
  const Outcome o = Run("d \x1b", kWavSource, -1, nullptr);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(o.back, caller);
  EXPECT_EQ(caller->child, nullptr);
}

TEST_F(Emu1TargetSoundTest, TitlesWithAndWithoutHeading) {
  // A heading already names the source, so the title drops its "FOR THE" part. In the second run
  // there is no heading, and half 0 with the name PIANO gives "FOR THE LOWER SOUND OF PIANO".
  Run("\x1b", kWavSource, 0, nullptr, 1, kImageTypeEmuIFloppyImage, "PROCESSING ITEM 1/2 - LOWER SOUND OF X");
  EXPECT_TRUE(Shows("PROCESSING ITEM 1/2 - LOWER SOUND OF X")) << console.Dump();
  EXPECT_TRUE(Shows("SELECT TARGET LOWER/UPPER SOUND")) << console.Dump();
  EXPECT_FALSE(Shows(" FOR THE"));
  Run("\x1b", kImageSource, 0, nullptr, 1, kImageTypeEmuIFloppyImage, nullptr, "PIANO");
  EXPECT_TRUE(Shows("SELECT TARGET LOWER/UPPER SOUND FOR THE LOWER SOUND OF PIANO")) << console.Dump();
}

TEST_F(Emu1TargetSoundTest, AnOperatingSystemFileCannotReceiveASound) {
  // The wrong image type ends the process instead of returning a status, so Run never delivers an
  // outcome and only the exception and the console can be checked.
  EXPECT_THROW(Run(" ", kWavSource, -1, nullptr, 1, kImageTypeEmuIOs), plat::ProcessExit);
  EXPECT_TRUE(Shows("Target image type (30) does not support individual sounds.")) << console.Dump();
}

} // namespace
} // namespace qorv::testing
