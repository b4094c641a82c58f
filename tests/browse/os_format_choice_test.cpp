/*
 * Drives the check of an operating system against its format target, and the list from which such
 * a system is chosen, with scripted keys on a virtual console. The key source stores the console
 * at each read, so messages that are gone when a call returns can still be searched. Each test
 * types its answers first, runs the call, then compares status, choice, stored screens and depth.
 */
#include "browse/os_format_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browse/overview_fixture.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"
#include "os/os_fixture.h"
#include "records/os_info.h"
#include "screen/event_object.h"

namespace qorv::testing {
namespace {

// Keys that remember the screen at every key read.
class ScreenWatchingKeys : public plat::testing::ScriptedKeys {
public:
  explicit ScreenWatchingKeys(plat::testing::VirtualConsole& console) : console_(console) {}
  int ReadKeyByte() override {
    // The dump comes before the key is handed over, so each entry is what the user would see while
    // answering. A call that reads no key leaves the vector empty, which the accepted cases rely
    // on.
    screens.push_back(console_.Dump());
    return ScriptedKeys::ReadKeyByte();
  }
  std::vector<std::string> screens;

private:
  plat::testing::VirtualConsole& console_;
};

class OsFormatChoiceTest : public OverviewFlowTest {
protected:
  void SetUp() override {
    OverviewFlowTest::SetUp();
    // The base fixture's keys give way to the watching ones before a test types anything.
    keys.Uninstall();
    watching.Install();
    ASSERT_TRUE(drive_->MakeHostFolder("QORV/Os"));
    SetTypeFolder(ctx, kImageTypeEmaxOs, 0, "P:\\QORV\\Os\\");
  }
  OsInfo Os(const std::string& name, int osType) {
    OsInfo os;
    InitOsInfo(ctx, &os);
    os.name = name;
    os.osType = static_cast<std::int8_t>(osType);
    // The model follows from the type: 8 and above give 4, 5 gives 1, the rest 0. Os("E2 HD", 9)
    // therefore gets model 4 and Os("PLUS", 4) model 0.
    os.modelIndex = static_cast<std::int8_t>(osType >= 8 ? 4 : osType == 5 ? 1 : 0);
    os.status = 1;
    return os;
  }
  std::string Seen() const {
    std::string all;
    for (const std::string& s : watching.screens) all += s;
    return all;
  }
  // Holds a reference to the console, which belongs to the base class and so exists before this
  // member.
  ScreenWatchingKeys watching{console};
};

TEST_F(OsFormatChoiceTest, HardDisksOfTheEmaxIAndTheEmulatorIITakeOnlyTheirHardDiskSystems) {
  struct Case {
    ImageType target;
    OsInfo os;
    int accepted;
    std::vector<std::string> lines;
  } cases[] = {
      {kImageTypeEmaxIHardDiskImage, Os("MY SE", 2), 0,
       {"You have selected the MY SE OS which is an EMAX SE OS.",
        "QORV only allows the installation of the EMAX HD, EMAX HD-SE or EMAX PLUS OS"}},
      {kImageTypeEmaxIHardDiskImage, Os("", 2), 0, {"You have selected the EMAX SE OS."}},
      {kImageTypeEmuIIHardDiskImage, Os("E2", 8), 0,
       {"You have selected the E2 OS which is an EMU-II OS.", "QORV only allows the installation of an EMU-II HD OS"}},
      {kImageTypeEmuIIHardDiskImage, Os("E2 HD", 9), 1, {}},
      {kImageTypeEmaxIIFloppyImage, Os("ANY", 2), 1, {}},
      {kImageTypeEmaxIHardDiskImage, Os("PLUS", 4), 1, {}},
  };
  for (const Case& c : cases) {
    watching.Clear();
    watching.screens.clear();
    // A refusal waits for one key. Accepted cases type nothing, so an unexpected message would
    // find the script empty.
    if (c.accepted == 0) watching.Type(" ");
    int accepted = -1, status = -1;
    CheckOsForTarget(ctx, menu, &depth, c.os, c.target, &accepted, nullptr, &status);
    // Status is 1 for refusals too; the verdict itself is in accepted.
    EXPECT_EQ(status, 1) << c.os.name;
    EXPECT_EQ(accepted, c.accepted) << c.os.name;
    EXPECT_EQ(watching.Remaining(), 0u) << c.os.name;
    for (const std::string& line : c.lines) EXPECT_TRUE(Shows(Seen(), line)) << line << "\n" << Seen();
    if (c.accepted == 1) {
      EXPECT_TRUE(watching.screens.empty()) << c.os.name;
    }
    EXPECT_EQ(depth, 1);
  }
}

TEST_F(OsFormatChoiceTest, LeavingTheOsBlankChoosesNothing) {
  watching.Type("\r");
  int chosen = -1, status = -1;
  // The record starts with a name and a type so that the later checks prove it was reset: the name
  // becomes empty and the type -1.
  OsInfo os = Os("X", 1);
  EventObject* after = ChooseOsForFormat(ctx, menu, &depth, {kImageTypeEmaxIHardDiskImage, kSamplerEmaxI}, {}, &chosen,
                                         &os, nullptr, &status);
  EXPECT_EQ(after, menu);
  EXPECT_EQ(status, 1) << Seen();
  EXPECT_EQ(chosen, 0);
  EXPECT_TRUE(os.name.empty());
  EXPECT_EQ(os.osType, -1);
  EXPECT_TRUE(Shows(Seen(), "-- LEAVE OS BLANK--")) << Seen();
  EXPECT_EQ(depth, 1);
}

// The title names the sampler, then the medium it formats: the medium's
// words do not name the sampler a second time.
TEST_F(OsFormatChoiceTest, TheTitleNamesTheSamplerOnce) {
  struct Case {
    OsFormatTarget target;
    const char* first;  // the end of the title's first line
    const char* second; // its second line
  } cases[] = {
      {{kImageTypeEmaxFloppyDisk, kSamplerEmaxI, 1}, "ADDED TO THE EMAX",
       "FLOPPY DISK AFTER FORMATTING (OR LEAVE THE OS PART BLANK)"},
      {{kImageTypeEmaxIIHardDiskImage, kSamplerEmaxII, 0}, "ADDED TO THE EMAX-II",
       "HARD DISK IMAGE FILE AFTER FORMATTING (OR LEAVE THE OS PART BLANK)"},
  };
  for (const Case& c : cases) {
    watching.Clear();
    watching.screens.clear();
    // Escape ends the list at once; the title is then read from the console as the call left it.
    watching.Type("\x1b");
    int chosen = -1, status = -1;
    OsInfo os;
    ChooseOsForFormat(ctx, menu, &depth, c.target, {}, &chosen, &os, nullptr, &status);
    EXPECT_EQ(status, 0) << Seen();
    ASSERT_FALSE(watching.screens.empty());
    const std::vector<std::string> rows = console.Lines();
    ASSERT_GE(rows.size(), 2u);
    // Trailing blanks are cut so that the end of the row can be compared, which leaves the start
    // of the title free. The second row is compared from its first visible character.
    const std::string first = rows[0].substr(0, rows[0].find_last_not_of(' ') + 1);
    EXPECT_EQ(first.substr(first.size() - std::string(c.first).size()), c.first) << Seen();
    EXPECT_EQ(rows[1].substr(rows[1].find_first_not_of(' '), std::string(c.second).size()), c.second) << Seen();
  }
}

TEST_F(OsFormatChoiceTest, EscapeInTheListEndsWithStatusZero) {
  watching.Type("\x1b");
  int chosen = -1, status = -1;
  OsInfo os;
  ChooseOsForFormat(ctx, menu, &depth, {kImageTypeEmaxIHardDiskImage, kSamplerEmaxI}, {}, &chosen, &os, nullptr,
                    &status);
  // Escape and the blank choice both leave chosen at 0; the status tells them apart, 0 for escape
  // and 1 for blank.
  EXPECT_EQ(status, 0) << Seen();
  EXPECT_EQ(chosen, 0);
  EXPECT_EQ(depth, 1);
}

// Started from a file overview, the choice lists the operating-system files
// in their folder and leaves the overview as it was.
TEST_F(OsFormatChoiceTest, TheChoiceFromAFileOverviewListsOperatingSystems) {
  Touch("Images/HD.EHD");
  EventObject* overview = PushEventObject(ctx, menu, &depth, 73);
  ScreenLine line = NewScreenLine();
  line.number = 1;
  line.selected = 1;
  line.text = "HD.EHD";
  // The overview gets a selected line of its own, so the checks at the end would notice if the
  // choice reused or cleared this screen.
  overview->lines.push_back(line);
  overview->lineCount = 1;
  overview->selectedCount = 1;
  watching.Type("\x1b");
  int chosen = -1, status = -1;
  OsInfo os;
  EventObject* after = ChooseOsForFormat(ctx, overview, &depth, {kImageTypeEmaxIHardDiskImage, kSamplerEmaxI}, {},
                                         &chosen, &os, nullptr, &status);
  EXPECT_EQ(status, 0) << Seen();
  EXPECT_EQ(after, overview);
  // Two screens remain, the menu and the overview; the chooser's own list is closed again.
  EXPECT_EQ(depth, 2);
  EXPECT_TRUE(Shows(Seen(), "P:\\QORV\\Os\\")) << Seen();
  EXPECT_TRUE(Shows(Seen(), "-- LEAVE OS BLANK--")) << Seen();
  ASSERT_EQ(overview->lines.size(), 1u);
  EXPECT_EQ(overview->lines[0].text, "HD.EHD");
  EXPECT_EQ(overview->lines[0].selected, 1);
}

} // namespace
} // namespace qorv::testing
