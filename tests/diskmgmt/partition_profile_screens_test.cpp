#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "diskmgmt/default_partition_profile.h"
#include "diskmgmt/partition_entry_editor.h"
#include "diskmgmt/partition_profile_screens.h"
#include "diskmgmt/profile_confirmations.h"
#include "media/partition.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "prefs/partition_prefs.h"
#include "prefs/preference_tables.h"
#include "app/process_state.h"
#include "records/partition_records.h"
#include "screen/event_object.h"

namespace qorv::testing {
namespace {

// Keys that keep the screen seen at every key read.
class ProfileKeys : public plat::testing::ScriptedKeys {
public:
  explicit ProfileKeys(plat::testing::VirtualConsole& console) : console_(console) {}
  int ReadKeyByte() override {
    screens.push_back(console_.Dump());
    return ScriptedKeys::ReadKeyByte();
  }
  std::vector<std::string> screens;

private:
  plat::testing::VirtualConsole& console_;
};

class PartitionProfileScreensTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetProcessStateForTest();
    plat::testing::ThrowOnExit(true);
  }
  void TearDown() override {
    EXPECT_EQ(depth, 0);
    ResetProcessStateForTest();
  }
  bool Seen(const std::string& text) const {
    for (const std::string& s : keys.screens)
      if (s.find(text) != std::string::npos) return true;
    return false;
  }
  // The line of the last screen that holds the text, or "".
  std::string LineWith(const std::string& text) const {
    if (keys.screens.empty()) return "";
    const std::string& s = keys.screens.back();
    std::size_t at = s.find(text);
    if (at == std::string::npos) return "";
    const std::size_t begin = s.rfind('\n', at) == std::string::npos ? 0 : s.rfind('\n', at) + 1;
    return s.substr(begin, s.find('\n', at) - begin);
  }
  PartitionProfile Profile(int id) {
    PartitionProfile p;
    InitPartitionProfile(ctx, id, 0, &p);
    return p;
  }
  static void Enable(PartitionProfile& p, int entry, std::uint32_t start, std::uint32_t sectors,
                     std::uint32_t sectorSize = 512) {
    PartitionEntry& e = p.entries[static_cast<std::size_t>(entry - 1)];
    e.enabled = kMarkerYes;
    e.startSector = start;
    e.sectorCount = sectors;
    e.sectorSize = sectorSize;
    ComputeEntrySize(CallContextForTest(), &e);
  }
  static CallContext& CallContextForTest() {
    static CallContext c;
    return c;
  }
  void Store(const PartitionProfile& p) { ASSERT_TRUE(SetPartitionProfile(ctx, 0, p.id - 1, p).ok()); }

  CallContext ctx;
  int depth = 0;
  int status = -1;
  plat::testing::VirtualConsole console{80, 25};
  ProfileKeys keys{console};
};

// ---- the entry editor ----

TEST_F(PartitionProfileScreensTest, AutomaticStartsFollowTheNearestEarlierEnabledEntry) {
  struct Case {
    const char* what;
    int entry1Enabled;
    int entry2Enabled;
    std::uint32_t entry2Sectors, entry2SectorSize;
    std::uint32_t entry1Sectors;
    std::uint32_t wanted;
  } cases[] = {
      {"after entry 2's 1000 x 512 bytes", 0, 1, 1000, 512, 0, 1000},
      {"3000 bytes end inside sector 6", 0, 1, 3, 1000, 0, 6},
      {"a disabled entry 2 is passed over", 1, 0, 1000, 512, 200, 200},
      {"nothing enabled before it", 0, 0, 1000, 512, 0, 0},
  };
  for (const Case& c : cases) {
    PartitionProfile p = Profile(3);
    if (c.entry1Enabled) Enable(p, 1, 0, c.entry1Sectors);
    if (c.entry2Enabled) Enable(p, 2, 0, c.entry2Sectors, c.entry2SectorSize);
    p.entries[2].startSector = 77; // taken over by the automatic start
    keys.Type("5\r1\r\x1b");       // start address: derive it automatically; leave
    (void)EditPartitionEntry(ctx, nullptr, &depth, 3, &p, &status);
    EXPECT_EQ(status, 1) << c.what;
    EXPECT_EQ(p.entries[2].autoStart, kMarkerYes) << c.what;
    EXPECT_EQ(p.entries[2].startSector, c.wanted) << c.what;
    EXPECT_EQ(p.entries[2].startAddress, 512ull * c.wanted) << c.what;
  }
}

TEST_F(PartitionProfileScreensTest, AnEnabledEntryWithoutSectorsCannotBeLeft) {
  PartitionProfile p = Profile(3);
  // Enable entry 2; ESC warns; 1000 sectors; ESC leaves.
  keys.Type("1\r2\r\x1b 4\r\x7f" "1000\r\x1b");
  (void)EditPartitionEntry(ctx, nullptr, &depth, 2, &p, &status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(Seen("The Device Size parameter value of Device 2 in"));
  EXPECT_TRUE(Seen("SCSI2SD Configuration 3 is invalid or out of range."));
  EXPECT_TRUE(Seen("(NOT DEFINED YET)"));
  EXPECT_EQ(p.entries[1].enabled, kMarkerYes);
  EXPECT_EQ(p.entries[1].sectorCount, 1000u);
  EXPECT_EQ(p.entries[1].sizeBytes, 512000u);
  EXPECT_EQ(p.entries[1].validMarker, kMarkerYes);
}

TEST_F(PartitionProfileScreensTest, TheSectorSizeKeepsToItsLimits) {
  struct Case {
    const char* typed;
    int accepted;
  } cases[] = {{"64", 1}, {"8192", 1}, {"100", 1}, {"63", 0}, {"8193", 0}, {"", 0}};
  for (const Case& c : cases) {
    keys.screens.clear();
    PartitionProfile p = Profile(1);
    keys.Type(std::string("\x7f") + c.typed + "\r");
    if (!c.accepted) keys.Type("\x1b");
    (void)EnterPartitionEntryValue(ctx, nullptr, &depth, 1, 0, &p, &status);
    EXPECT_EQ(status, c.accepted) << c.typed;
    EXPECT_EQ(p.entries[0].sectorSize, c.accepted ? std::stoul(c.typed) : 512u) << c.typed;
    EXPECT_EQ(Seen("Wrong value ! Value should be within specified range."), c.accepted == 0) << c.typed;
  }
}

TEST_F(PartitionProfileScreensTest, EscapeInTheManualStartKeepsTheProfileAsItWas) {
  PartitionProfile p = Profile(2);
  p.entries[1].autoStart = kMarkerYes;
  const PartitionProfile before = p;
  keys.Type("2\r\x1b\x1b"); // manual entry; ESC there, then ESC in the choice
  (void)ChoosePartitionEntryOption(ctx, nullptr, &depth, 2, 1, &p, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(IsSamePartitionProfile(ctx, p, before), 1);
  EXPECT_EQ(p.entries[1].autoStart, kMarkerYes);
  EXPECT_TRUE(Seen("ENTER THE START SECTOR") || Seen("Please provide a new value for the Start Sector of Device 2"));
}

TEST_F(PartitionProfileScreensTest, TheSizeLineShowsTheEntrySize) {
  PartitionProfile p = Profile(1);
  Enable(p, 1, 0, 1048576);
  keys.Type("\x1b");
  (void)EditPartitionEntry(ctx, nullptr, &depth, 1, &p, &status);
  EXPECT_TRUE(Seen("Change Device Size (512MB):")) << keys.screens.back();
  keys.screens.clear();
  p.entries[0].enabled = 0;
  p.entries[0].sectorCount = 0;
  ComputeEntrySize(ctx, &p.entries[0]);
  keys.Type("\x1b");
  (void)EditPartitionEntry(ctx, nullptr, &depth, 1, &p, &status);
  EXPECT_TRUE(Seen("Change Device Size (  0KB):")) << keys.screens.back();
}

TEST_F(PartitionProfileScreensTest, AStartBeyondTheStartSectorRangeIsRefused) {
  // Entry 1 starts at the last start sector; entry 2 follows it automatically.
  PartitionProfile p = Profile(4);
  Enable(p, 1, 4294967295u, 0);
  Enable(p, 2, 0, 10);
  p.entries[1].autoStart = kMarkerYes;
  ASSERT_TRUE(ComputeProfileAddresses(ctx, &p).ok());
  const PartitionProfile before = p;
  keys.Type("\x7f" "16\r\x1b"); // 16 sectors would push entry 2 past 2 TiB
  (void)EnterPartitionEntryValue(ctx, nullptr, &depth, 1, 1, &p, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(IsSamePartitionProfile(ctx, p, before), 1);
  EXPECT_TRUE(Seen("would start beyond 2 TiB")) << keys.screens.back();
  keys.Type("\x7f" "0\r");
  (void)EnterPartitionEntryValue(ctx, nullptr, &depth, 1, 1, &p, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(p.entries[1].startSector, 4294967295u);
}

// ---- the confirmations ----

TEST_F(PartitionProfileScreensTest, ConfirmationsApplyTheChosenAnswer) {
  PartitionProfile named = Profile(6);
  named.name = "Mine";
  named.requiredEnabled = 1;
  Enable(named, 1, 0, 10);
  PartitionProfile snapshot = Profile(6);
  snapshot.name = "Old";
  struct Case {
    int question;
    const char* keys;
    bool withSnapshot;
    int status;
    std::string name;
    int rules[3];
  } cases[] = {
      {1, "\r", true, 1, "Mine", {1, 0, 1}},    // "No." keeps the profile
      {2, "\r", true, 1, "Mine", {1, 0, 1}},
      {3, "\r", true, 1, "Mine", {1, 0, 1}},
      {1, "\x1b", true, 0, "Mine", {1, 0, 1}},
      {1, "2\r", true, 1, "Old", {0, 0, 1}},    // undo: the snapshot
      {2, "2\r", false, 1, "", {0, 0, 1}},      // redo without snapshot: a reset
      {3, "2\r", true, 1, "", {0, 0, 1}},       // reset keeps id and type
      {4, "1\r", true, 1, "Mine", {0, 0, 1}},
      {5, "2\r", true, 1, "Mine", {1, 1, 1}},
      {6, "2\r", true, 1, "Mine", {1, 0, 0}},
      {6, "3\r", true, 1, "Mine", {1, 0, 2}},
  };
  for (const Case& c : cases) {
    PartitionProfile p = named;
    keys.Type(c.keys);
    (void)ConfirmProfileChange(ctx, nullptr, &depth, c.question, c.withSnapshot ? &snapshot : nullptr, &p, &status);
    EXPECT_EQ(status, c.status) << c.question << " " << c.keys;
    EXPECT_EQ(p.name, c.name) << c.question << " " << c.keys;
    EXPECT_EQ(p.id, 6);
    EXPECT_EQ(p.partitionType, 0);
    EXPECT_EQ(p.requiredEnabled, c.rules[0]) << c.question << " " << c.keys;
    EXPECT_EQ(p.minPhysicalSize, c.rules[1]) << c.question << " " << c.keys;
    EXPECT_EQ(p.maxLogicalSize, c.rules[2]) << c.question << " " << c.keys;
  }
}

TEST_F(PartitionProfileScreensTest, RulesOutsideTheirValuesPreselectTheSafeLine) {
  PartitionProfile p = Profile(2);
  p.requiredEnabled = 7;
  p.minPhysicalSize = 3;
  p.maxLogicalSize = 7;
  keys.Type("\r");
  (void)ConfirmProfileChange(ctx, nullptr, &depth, 4, nullptr, &p, &status);
  EXPECT_EQ(p.requiredEnabled, 0);
  keys.Type("\r");
  (void)ConfirmProfileChange(ctx, nullptr, &depth, 5, nullptr, &p, &status);
  EXPECT_EQ(p.minPhysicalSize, 0);
  keys.Type("\r");
  (void)ConfirmProfileChange(ctx, nullptr, &depth, 6, nullptr, &p, &status);
  EXPECT_EQ(p.maxLogicalSize, 2);
  EXPECT_TRUE(Seen("        but only if the Logical File System is an EMU File System"));
}

// ---- the profile editor ----

TEST_F(PartitionProfileScreensTest, LeavingAValidProfileKeepsItAndAnUndefinedOneBecomesValid) {
  PartitionProfile p = Profile(3);
  Enable(p, 1, 0, 100);
  const PartitionProfile before = p;
  keys.Type("\x1b");
  (void)EditPartitionProfile(ctx, nullptr, &depth, 0, -1, &p, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(IsSamePartitionProfile(ctx, p, before), 1);
  p.validMarker = 0;
  keys.screens.clear();
  keys.Type("\x1b");
  (void)EditPartitionProfile(ctx, nullptr, &depth, 0, -1, &p, &status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(Seen("DEFINE SCSI2SD CONFIGURATION 3 (NOT DEFINED YET)"));
  EXPECT_EQ(p.validMarker, kMarkerYes);
}

TEST_F(PartitionProfileScreensTest, OverlappingDevicesKeepTheEditorOpen) {
  PartitionProfile p = Profile(3);
  Enable(p, 1, 0, 100);
  Enable(p, 2, 50, 100);
  p.entries[1].scsiId = 4;
  // ESC: the warning; then entry 2 disabled (line 10, its first line, "Disable"), ESC twice.
  keys.Type("\x1b 10\r1\r1\r\x1b\x1b");
  (void)EditPartitionProfile(ctx, nullptr, &depth, 0, -1, &p, &status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(Seen("The Device Start Sectors of SCSI2SD Configuration 3"));
  EXPECT_TRUE(Seen("are invalid. Reason: Devices are overlapping."));
  EXPECT_EQ(p.entries[1].enabled, 0);
  EXPECT_EQ(p.validMarker, kMarkerYes);
}

TEST_F(PartitionProfileScreensTest, UndoRedoAndResetWorkOnTheWholeProfile) {
  PartitionProfile p = Profile(3);
  // Name it, undo (back to no name), redo (the name again).
  keys.Type("5\r\rNEW\r3\r\r2\r4\r\r2\r\x1b");
  (void)EditPartitionProfile(ctx, nullptr, &depth, 0, -1, &p, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(p.name, "NEW");
  // Reset, then redo: the state before the reset.
  keys.Type("2\r\r2\r4\r\r2\r\x1b");
  (void)EditPartitionProfile(ctx, nullptr, &depth, 0, -1, &p, &status);
  EXPECT_EQ(p.name, "NEW");
  keys.screens.clear();
  keys.Type("2\r\r2\r\x1b");
  (void)EditPartitionProfile(ctx, nullptr, &depth, 0, -1, &p, &status);
  EXPECT_EQ(p.name, "");
}

TEST_F(PartitionProfileScreensTest, AllMarkedLinesAreHandledInOrderInOnePass) {
  PartitionProfile p = Profile(3);
  // Select all (lines 5 to 15), then: the name kept, the three rules as
  // preselected, each of the seven entries left; then the editor.
  keys.Type("A\r" "\r" "\r\r\r" "\x1b\x1b\x1b\x1b\x1b\x1b\x1b" "\x1b");
  (void)EditPartitionProfile(ctx, nullptr, &depth, 0, -1, &p, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(keys.Remaining(), 0u);
  std::vector<std::string> order = {"CHANGE NAME FOR SCSI2SD CONFIGURATION 3", "IF THEY DON'T HAVE ROOM",
                                    "IF THEIR PHYSICAL SIZE", "LOGICAL FORMATTED SIZE LARGER"};
  for (int e = 1; e <= 7; ++e) order.push_back("DEFINE DEVICE " + std::to_string(e) + " OF");
  std::size_t at = 0;
  for (const std::string& title : order) {
    while (at < keys.screens.size() && keys.screens[at].find(title) == std::string::npos) ++at;
    EXPECT_LT(at, keys.screens.size()) << title;
  }
}

TEST_F(PartitionProfileScreensTest, CopyingTakesAnotherProfileButKeepsTheId) {
  PartitionProfile source = Profile(5);
  source.name = "SOURCE";
  source.minPhysicalSize = 1;
  Enable(source, 1, 0, 2048);
  Store(source);
  PartitionProfile p = Profile(3);
  keys.Type("1\r\r5\r\r\x1b"); // copy: the source list, profile 5
  (void)EditPartitionProfile(ctx, nullptr, &depth, 0, -1, &p, &status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(Seen("PLEASE SELECT A SOURCE SCSI2SD CONFIGURATION"));
  EXPECT_EQ(p.id, 3);
  EXPECT_EQ(p.name, "SOURCE");
  EXPECT_EQ(p.minPhysicalSize, 1);
  EXPECT_EQ(p.entries[0].sectorCount, 2048u);
  // The profile itself as the source changes nothing.
  const PartitionProfile before = p;
  keys.Type("1\r\r\r\x1b"); // its own line is preselected
  (void)EditPartitionProfile(ctx, nullptr, &depth, 0, -1, &p, &status);
  EXPECT_EQ(IsSamePartitionProfile(ctx, p, before), 1);
}

TEST_F(PartitionProfileScreensTest, AProfileInUseElsewhereIsNotOpened) {
  PartitionProfile p = Profile(3);
  p.name = "Busy";
  AddProfileUsage(ctx, 0, 3, 1);
  keys.Type(" ");
  (void)EditPartitionProfile(ctx, nullptr, &depth, 0, -1, &p, &status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(Seen("SCSI2SD Configuration 3  Busy is currently in use"));
  EXPECT_TRUE(Seen("It can't be updated at this moment to avoid inconsistencies..."));
  // The calling screen's own profile opens.
  keys.Type("\x1b");
  (void)EditPartitionProfile(ctx, nullptr, &depth, 0, 3, &p, &status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(Seen("DEFINE SCSI2SD CONFIGURATION 3 - BUSY"));
}

TEST_F(PartitionProfileScreensTest, LongNumbersShortenTheEntryLabels) {
  PartitionProfile p = Profile(3);
  Enable(p, 1, 4000000000u, 4000000000u, 4096);
  keys.Type("\x1b");
  (void)EditPartitionProfile(ctx, nullptr, &depth, 0, -1, &p, &status);
  const std::string line = LineWith("Device 1 ");
  EXPECT_EQ(LineWith("Define Device 1"), "");
  EXPECT_NE(line.find("(ON"), std::string::npos) << keys.screens.back();
  keys.screens.clear();
  p = Profile(3);
  keys.Type("\x1b");
  (void)EditPartitionProfile(ctx, nullptr, &depth, 0, -1, &p, &status);
  EXPECT_NE(LineWith("Define Device 7"), "") << keys.screens.back();
}

// ---- the profile list ----

TEST_F(PartitionProfileScreensTest, TheDefineListOpensTheEditorUntilEscape) {
  PrefTables().DefaultPartitionProfile[4][0] = 2;
  keys.Type("3\r\r5\r\rLIST\r\x1b\x1b"); // profile 3: named in the editor
  int selected = 0, changed = 0;
  (void)ShowPartitionProfileList(ctx, nullptr, &depth, {.mode = 0, .imageType = kImageTypeNotChosen}, nullptr,
                                 &selected, &changed, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(changed, 1);
  EXPECT_FALSE(Seen("DEFAULT"));
  EXPECT_TRUE(Seen("DEFINE SCSI2SD CONFIGURATIONS"));
  EXPECT_TRUE(Seen("FOR HARD DISKS OR HARD DISK IMAGE FILES"));
  PartitionProfile stored;
  ASSERT_TRUE(GetPartitionProfile(ctx, 0, 2, &stored).ok());
  EXPECT_EQ(stored.name, "LIST");
  EXPECT_NE(LineWith("No dev1  No dev2  No dev3  No dev4"), "");
}

TEST_F(PartitionProfileScreensTest, TheDefaultStandsFlushRightAndIsPreselected) {
  PartitionProfile p = Profile(4);
  p.name = "TWENTY CHARACTERS!!!";
  Enable(p, 1, 0, 2048);
  Store(p);
  PrefTables().DefaultPartitionProfile[4][0] = 4;
  keys.Type("\r");
  int selected = 0;
  (void)ShowPartitionProfileList(ctx, nullptr, &depth, {.imageType = kImageTypeEmaxIIHardDiskImage}, nullptr,
                                 &selected, nullptr, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(selected, 4);
  const std::string line = LineWith("TWENTY CHARACTERS!!!");
  const std::size_t at = line.find("TWENTY");
  ASSERT_NE(at, std::string::npos) << keys.screens.back();
  EXPECT_EQ(line.substr(at, 28), "TWENTY CHARACTERS!!! DEFAULT") << line;
  EXPECT_NE(line.find("#0:1.0MB"), std::string::npos) << line;
  EXPECT_EQ(PrefTables().PartitionScanFlagC[4][0], 1);
}

TEST_F(PartitionProfileScreensTest, ChoosingAProfileWithoutDevicesWarnsAndClearsTheDefault) {
  PrefTables().DefaultPartitionProfile[4][0] = 2;
  keys.Type("\r \x1b"); // the default's line is preselected
  int selected = 0;
  (void)ShowPartitionProfileList(ctx, nullptr, &depth, {.imageType = kImageTypeEmaxIIHardDiskImage}, nullptr,
                                 &selected, nullptr, &status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(Seen("does not contain any enabled Devices."));
  EXPECT_EQ(PrefTables().DefaultPartitionProfile[4][0], -1);
}

TEST_F(PartitionProfileScreensTest, TheToggleAndTheNoDefaultLine) {
  PartitionProfile p = Profile(1);
  Enable(p, 1, 0, 2048);
  Store(p);
  int selected = 0;
  keys.Type("\x1b");
  (void)ShowPartitionProfileList(ctx, nullptr, &depth, {.imageType = kImageTypeEmaxIIHardDiskImage}, nullptr,
                                 &selected, nullptr, &status);
  EXPECT_EQ(status, 0);
  const std::string toggle = LineWith("Don't show this screen anymore");
  ASSERT_NE(toggle, "") << keys.screens.back();
  const std::size_t dot = toggle.find(". Don't show");
  ASSERT_NE(dot, std::string::npos) << toggle;
  const std::string number = toggle.substr(dot - 2, 2);
  EXPECT_GT(std::stoi(number), 10) << toggle;
  // Mode 1, the toggle marked: never ask; unmarked again: ask.
  keys.Type(number + "\r");
  (void)ShowPartitionProfileList(ctx, nullptr, &depth, {.imageType = kImageTypeEmaxIIHardDiskImage}, nullptr,
                                 &selected, nullptr, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(selected, 1); // line 1 preselected
  EXPECT_EQ(PrefTables().PartitionScanFlagC[4][0], 0);
  keys.Type(number + "\r");
  (void)ShowPartitionProfileList(ctx, nullptr, &depth, {.imageType = kImageTypeEmaxIIHardDiskImage}, nullptr,
                                 &selected, nullptr, &status);
  EXPECT_EQ(PrefTables().PartitionScanFlagC[4][0], 1);
  // Mode 3: "-- No Default --" (line 11) clears the default; the toggle is
  // marked while asking, so it keeps asking.
  PrefTables().DefaultPartitionProfile[4][0] = 1;
  keys.screens.clear();
  keys.Type("11\r");
  (void)ShowPartitionProfileList(ctx, nullptr, &depth,
                                 {.mode = 3, .imageType = kImageTypeEmaxIIHardDiskImage, .currentProfileId = 1},
                                 nullptr, &selected, nullptr, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(selected, -1);
  EXPECT_EQ(PrefTables().DefaultPartitionProfile[4][0], -1);
  EXPECT_EQ(PrefTables().PartitionScanFlagC[4][0], 1);
  EXPECT_TRUE(Seen("-- No Default Configuration --"));
  EXPECT_TRUE(Seen("Always show this screen when selecting"));
  // Mode 4 never touches the always-ask value.
  PrefTables().PartitionScanFlagC[4][0] = 0;
  keys.Type("\r");
  (void)ShowPartitionProfileList(ctx, nullptr, &depth, {.mode = 4, .imageType = kImageTypeEmaxIIHardDiskImage},
                                 nullptr, &selected, nullptr, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(PrefTables().PartitionScanFlagC[4][0], 0);
  EXPECT_EQ(PrefTables().DefaultPartitionProfile[4][0], 1);
}

TEST_F(PartitionProfileScreensTest, AnUndefinedProfileIsEditedThenChosen) {
  PartitionProfile p = Profile(6);
  p.validMarker = 0;
  Enable(p, 1, 0, 64);
  Store(p);
  keys.Type("6\r\r\x1b");
  int selected = 0, changed = 0;
  (void)ShowPartitionProfileList(ctx, nullptr, &depth, {.imageType = kImageTypeEmaxIIHardDiskImage}, nullptr,
                                 &selected, &changed, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(selected, 6);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(PrefTables().DefaultPartitionProfile[4][0], 6);
  ASSERT_TRUE(GetPartitionProfile(ctx, 0, 5, &p).ok());
  EXPECT_EQ(p.validMarker, kMarkerYes);
}

TEST_F(PartitionProfileScreensTest, MissingInputsAreInternalErrors) {
  struct Case {
    int mode;
    ImageType imageType;
    int profileId; // for the editor: the profile's id
    const char* code;
  } cases[] = {{1, kImageTypeNotChosen, 0, "Errorcode 2200"},
               {3, kImageTypeEmuIIDremConfig, 0, "Errorcode 2196"},
               {-1, kImageTypeLeftUnset, 0, "Errorcode 2199"}};
  for (const Case& c : cases) {
    keys.screens.clear();
    keys.Type(" ");
    try {
      if (c.mode >= 0) {
        (void)ShowPartitionProfileList(ctx, nullptr, &depth, {.mode = c.mode, .imageType = c.imageType}, nullptr,
                                       nullptr, nullptr, &status);
      } else {
        PartitionProfile p = Profile(c.profileId);
        (void)EditPartitionProfile(ctx, nullptr, &depth, 0, -1, &p, &status);
      }
    } catch (...) {
      // a fatal result ends the program on its screen
    }
    depth = 0;
    EXPECT_TRUE(Seen(c.code)) << (keys.screens.empty() ? "" : keys.screens.back());
  }
}

// ---- the default profile screen ----

TEST_F(PartitionProfileScreensTest, TheDefaultScreenListsEveryPartitionableType) {
  keys.Type("\x1b");
  (void)ChooseDefaultPartitionProfile(ctx, nullptr, &depth, 0, &status);
  EXPECT_EQ(status, 0);
  ASSERT_FALSE(keys.screens.empty());
  const std::string& s = keys.screens.back();
  int lines = 0;
  for (std::size_t at = s.find("No Default Configuration"); at != std::string::npos;
       at = s.find("No Default Configuration", at + 1))
    ++lines;
  EXPECT_EQ(lines, 8) << s;
  EXPECT_NE(s.find("Always Ask"), std::string::npos) << s;
  EXPECT_NE(s.find("Any "), std::string::npos) << s;
}

TEST_F(PartitionProfileScreensTest, TheDefaultScreenNamesProfilesAndComparesValues) {
  PartitionProfile p = Profile(2);
  Enable(p, 1, 0, 64);
  Store(p);
  PrefTables().DefaultPartitionProfile[5][0] = 2;
  // Lines 1 and 2 marked: ESC in the first list, profile 2 in the second.
  keys.Type("12\r\x1b" "2\r\r\x1b");
  (void)ChooseDefaultPartitionProfile(ctx, nullptr, &depth, 0, &status);
  EXPECT_TRUE(Seen("#2: (No name)"));
  EXPECT_EQ(status, 1);
  EXPECT_EQ(PrefTables().DefaultPartitionProfile[6][0], 2);
  // Set back to what the screen found: no change.
  keys.Type("2\r11\r\x1b");
  (void)ChooseDefaultPartitionProfile(ctx, nullptr, &depth, 0, &status);
  EXPECT_EQ(PrefTables().DefaultPartitionProfile[6][0], -1);
  PrefTables().DefaultPartitionProfile[6][0] = 2;
  keys.Type("2\r11\r2\r2\r\r\x1b");
  (void)ChooseDefaultPartitionProfile(ctx, nullptr, &depth, 0, &status);
  EXPECT_EQ(status, 0);
}

} // namespace
} // namespace qorv::testing
