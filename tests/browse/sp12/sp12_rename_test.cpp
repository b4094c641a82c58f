/*
 * Drives the renaming of sounds with scripted keys and compares the bytes on the disk and the
 * screen stack afterwards. SoundList writes a file and stacks the screens 109, 246 and 251 over
 * it, and Run then works on the top one. Keys have to be queued before Run, which handles the
 * names, the save menu and any rebuilding in a single call. Run stores the returned screen in top,
 * which the checks and TearDown go on from.
 */
#include "browse/sp12/sp12_rename.h"

#include <gtest/gtest.h>

#include "catalogue/image_types.h"
#include "filesys/filesys_fixture.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "samplers/sp12/sp12_image_builder.h"
#include "samplers/sp12/sp12_load.h"
#include "samplers/sp12/sp12_names.h"
#include "screen/screen_lines.h"
#include "settings/preferences.h"

namespace qorv::testing {
namespace {

using namespace sp12test;

class Sp12Rename : public FilesysTest {
protected:
  void SetUp() override {
    FilesysTest::SetUp();
    plat::testing::ThrowOnExit(true);
    console.Install();
    keys.Install();
  }
  void TearDown() override {
    while (top != nullptr) top = PopEventObject(ctx, top, &depth);
    FilesysTest::TearDown();
  }
  // A sound file and its list of all 32 sounds with the lines selected.
  void SoundList(const std::vector<int>& selected) {
    SoundImage image;
    image.Words(1000, 0).RamSound(0, 0, 1000);
    std::vector<std::pair<std::string, std::string>> named(32);
    // Only index 2 gets a name of its own; the other 31 pairs stay empty. Tests pick index 2 when
    // they need a sound that already has a user-defined name.
    named[2] = {"Clap Mine", ""};
    // Kept as the reference for tests which expect that nothing was written.
    original = File(image.bytes, SoundNames(named));
    WriteBytes("names.sp12", original);
    const LocationRecord file = FileLocation("names.sp12", kImageTypeSp12SoundBank);
    ObjectLists lists;
    lists.locations.Set(std::vector<LocationRecord>{file});
    BankRecord read;
    std::int32_t reason = -1;
    EXPECT_TRUE(ReadSp12FileItems(ctx, file, 0, &read, &reason).ok());
    BankListNode node;
    // Copies just the BankHeader part of the record that was read; the node's other fields keep
    // their defaults.
    static_cast<BankHeader&>(node) = read;
    lists.banks.Set(std::vector<BankListNode>{node});
    top = PushEventObject(ctx, nullptr, &depth, 109);
    // The lists are handed to the file screen alone. The sound screen pushed on it below gets
    // none, so the location and bank are found through its parent.
    top = PushEventObject(ctx, top, &depth, 246, &lists);
    SetScreenLine(*top, 1, "names.sp12");
    top->lines[0].selected = 1;
    top->selectedCount = 1;
    top = PushEventObject(ctx, top, &depth, 251);
    for (int i = 0; i < 32; ++i) SetScreenLine(*top, i + 1, "sound");
    // Selected holds indexes from 0, while SetScreenLine counts from 1: {2} marks the third sound,
    // "Clap Mine".
    for (int i : selected) top->lines[static_cast<std::size_t>(i)].selected = 1;
    top->selectedCount = static_cast<int>(selected.size());
  }
  std::vector<std::uint8_t> ReadAll(const std::string& name) {
    const std::string s = drive_->ReadHostFile(name);
    return std::vector<std::uint8_t>(s.begin(), s.end());
  }
  FlowOutcome Run() {
    FlowOutcome state = FlowOutcomeOf(-1);
    top = RenameSp12Items(ctx, top, &depth, &state);
    return state;
  }
  CallContext ctx;
  plat::testing::VirtualConsole console{80, 25};
  plat::testing::ScriptedKeys keys;
  EventObject* top = nullptr;
  int depth = 0;
  std::vector<std::uint8_t> original;
};

TEST_F(Sp12Rename, AKeptProposalIsNoRenameAndNothingIsAsked) {
  SoundList({2});
  keys.Type("\r");
  EXPECT_EQ(Run(), FlowOutcome::Done);
  // Shows that the single Return was enough and was really read; a key left over would mean that
  // the name was never asked for.
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(ReadAll("names.sp12"), original);
}

TEST_F(Sp12Rename, DontSaveWritesNothingAndKeepsTheScreens) {
  SoundList({0, 1});
  EventObject* list = top;
  // Kick renames sound 0, the bare Return keeps the name of sound 1, and 3 declines to save. One
  // changed name is enough to bring up the save menu.
  keys.Type("Kick\r").Type("\r").Type("3");
  EXPECT_EQ(Run(), FlowOutcome::Cancelled);
  EXPECT_EQ(top, list);
  EXPECT_EQ(ReadAll("names.sp12"), original);
}

TEST_F(Sp12Rename, EscWithMoreToGoAsksAndYesTwiceLeadsToTheSaveMenu) {
  Prefs().EscapeWithPendingRequests = 1;
  SoundList({0, 1, 3, 4});
  // Two of the four names are answered before Esc, so two are still pending when the question
  // comes. Both Y keys are needed to reach the menu, where 3 discards the changes.
  keys.Type("Kick\r").Type("Snare\r").Type("\x1b").Type("Y").Type("Y").Type("3");
  EXPECT_EQ(Run(), FlowOutcome::Cancelled);
  EXPECT_EQ(keys.Remaining(), 0u);
  bool sawMenu = false;
  for (const std::string& row : console.Lines())
    if (row.find("3.  Don't save, undo changes") != std::string::npos) sawMenu = true;
  EXPECT_TRUE(sawMenu);
}

// A new name and the default name typed over a user-defined one are saved
// to the current file, and the screens show the file again with the same
// lines selected.
// Saving to another file asks for the target by the kind of its file.
TEST_F(Sp12Rename, AnotherTargetFileIsAskedForByItsKind) {
  SoundList({0});
  // Dumps the console before each key is handed out. A prompt is thus recorded while it is waiting
  // for input, even if a later screen overwrites it before Run returns.
  struct Watch : plat::testing::ScriptedKeys {
    explicit Watch(plat::testing::VirtualConsole& c) : console(c) {}
    int ReadKeyByte() override {
      seen += console.Dump();
      return ScriptedKeys::ReadKeyByte();
    }
    plat::testing::VirtualConsole& console;
    std::string seen;
  } watch(console);
  // The fixture's own keys are taken out first, so that input comes from watch and passes through
  // its dump.
  keys.Uninstall();
  watch.Install();
  watch.Type("Kick\r").Type("2").Type("1\r").Type("\x1b\x1b\x1b\x1b").Type("3");
  (void)Run();
  EXPECT_NE(watch.seen.find("Please specify a filename for the target SP-12 sound bank file."), std::string::npos)
      << watch.seen;
  // Seen covers the whole run, so these two checks rule the texts out on each screen that waited
  // for a key, not just on the last one.
  EXPECT_EQ(watch.seen.find("  file"), std::string::npos) << watch.seen;
  EXPECT_EQ(watch.seen.find("TARGET - "), std::string::npos) << watch.seen;
}

TEST_F(Sp12Rename, SavedNamesReachTheFileAndTheListIsRebuilt) {
  SoundList({0, 2});
  const LocationRecord file = FileLocation("names.sp12", kImageTypeSp12SoundBank);
  BankRecord before;
  std::int32_t reason = -1;
  ASSERT_TRUE(LoadSp12Image(ctx, 1, 0, kImageTypeSp12SoundBank, &file, {}, {}, &before, 1, &reason).ok());
  ASSERT_GE(before.voices.size(), 3u);
  ASSERT_EQ(before.voices[2].name, "Clap Mine");
  std::string third;
  // Fetches the default name of the third sound before the rename, by the number stored in its
  // voice, so the test needs no fixed text for it.
  ASSERT_TRUE(GetSp12ItemName(ctx, 2, before.voices[2].number, 0, &third).ok());
  // The nine backspaces delete the proposed "Clap Mine", which is 4 + 1 + 4 characters long; the
  // default name is then typed into the empty field. With fewer, the rest of the old name would
  // stay in front.
  keys.Type("Kick\r").Type(std::string(9, '\b') + third + "\r").Type("1");
  EXPECT_EQ(Run(), FlowOutcome::Done) << console.Dump();
  BankRecord read;
  // Loads the file again into a fresh record, so the names checked below come from the disk and
  // not from what was held during the rename.
  ASSERT_TRUE(LoadSp12Image(ctx, 1, 0, kImageTypeSp12SoundBank, &file, {}, {}, &read, 1, &reason).ok());
  ASSERT_GE(read.voices.size(), 3u);
  EXPECT_EQ(read.voices[0].name, "Kick");
  EXPECT_EQ(read.voices[0].params[33], 1);
  EXPECT_EQ(read.voices[2].name, third);
  // Typing the default name clears the mark of a user-defined name: entry 33 is 0 here, but 1 for
  // Kick above.
  EXPECT_EQ(read.voices[2].params[33], 0);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->type, 251);
  ASSERT_EQ(top->lines.size(), 32u);
  for (std::size_t i = 0; i < top->lines.size(); ++i) EXPECT_EQ(top->lines[i].selected, i == 0 || i == 2 ? 1 : 0) << i;
  ASSERT_NE(top->parent, nullptr);
  EXPECT_EQ(top->parent->type, 246);
}

// The screens above the file screen are rebuilt from the written file, with
// the same lines selected.
TEST_F(Sp12Rename, TheScreensAboveTheFileScreenAreRebuiltFromTheWrittenFile) {
  SoundList({1});
  FileNameRecord written;
  BuildFileNameRecord(ctx, FileLocation("names.sp12", kImageTypeSp12SoundBank), &written);
  // Starts at a value other than the expected 1, so the check fails if the rebuild never sets it.
  int state = -1;
  // Called directly, without Run or queued keys: the file is still the one SoundList wrote, and
  // just the rebuilding of the stack is tested.
  top = RebuildSp12ScreenStack(ctx, top, &depth, written, {}, 900, &state);
  EXPECT_EQ(state, 1) << console.Dump();
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->type, 251);
  ASSERT_EQ(top->lines.size(), 32u);
  for (std::size_t i = 0; i < top->lines.size(); ++i) EXPECT_EQ(top->lines[i].selected, i == 1 ? 1 : 0) << i;
  ASSERT_NE(top->parent, nullptr);
  EXPECT_EQ(top->parent->type, 246);
}

} // namespace
} // namespace qorv::testing
