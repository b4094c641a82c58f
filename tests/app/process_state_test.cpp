/*
 * Dirties state that belongs to the whole process, calls ResetProcessStateForTest and compares the
 * result with a fresh start. The first case covers preferences, tables, flags, the clock and the
 * drive map; the second covers keyboards, consoles, signals and noted answers. Start values come
 * either from default-built objects or from readings taken before the changes, so those lines must
 * stay ahead of the first write.
 */
#include "app/process_state.h"

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/program_entry.h"
#include "base/call_context.h"
#include "media/partition.h"
#include "base/stand_in_answers.h"
#include "platform/base.h"
#include "platform/config.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "platform/time.h"
#include "prefs/config_image.h"
#include "prefs/folder_prefs.h"
#include "prefs/preference_tables.h"
#include "settings/preferences.h"
#include "prefs/run_environment.h"
#include "screen/console_writer.h"
#include "screen/line_editor.h"
#include "screen/progress.h"

namespace qorv {
namespace {

// Every global moved away from its start value comes back with one call.
TEST(ProcessState, ResetBringsBackTheStartOfTheProcess) {
  CallContext ctx;
  const Preferences freshPrefs;
  const PreferenceTables freshTables;
  PartitionTypeInfo info;
  ASSERT_TRUE(GetPartitionTypeInfo(ctx, 0, info).ok());
  const int profile = info.minProfileId;
  // The count is read before AddProfileUsage adds to it, because the check after the reset
  // compares with this reading and not with zero.
  const int freshUse = IsProfileInUse(ctx, 0, -1, profile);

  // One more than the default differs from it whatever the default is, so the later comparison
  // can't pass by chance.
  Prefs().LegendKeyMode = freshPrefs.LegendKeyMode + 1;
  Prefs().ScreenLineCount = 50;
  RunningUnderWine = 1;
  PrefTables().Folders.typeFolders[0] = "Z:\\ELSEWHERE\\";
  ScreenPrefs().ScreenViewState[3] = 5;
  ConfigImage()[0] = 0x12;
  BeginProgressLevel(ctx, "HEADING", "one", "two", 1, 1);
  AddProfileUsage(ctx, 0, profile, 1);
  SetDefaultEditLength(7);
  CompatibilityMode = 0;
  NoSizingFlag = 1;
  ScreenRefreshFlag = 1;
  FolderLengthAllowance = 3;
  ScreenRefreshMode = kRefreshForced;
  ConsoleSizingDisabled = 1;
  plat::testing::MapFolderDrive('Q', "/tmp");
  plat::testing::FakeClock clock;
  // The clock is a local object. If the reset kept the pointer, later code would read a clock that
  // died with this case.
  plat::SetClock(&clock);
  plat::SetLastError(5);

  ResetProcessStateForTest();

  EXPECT_EQ(Prefs().LegendKeyMode, freshPrefs.LegendKeyMode);
  EXPECT_EQ(Prefs().ScreenLineCount, freshPrefs.ScreenLineCount);
  EXPECT_EQ(RunningUnderWine, 0);
  EXPECT_EQ(FolderPrefs().typeFolders[0], freshTables.Folders.typeFolders[0]);
  EXPECT_EQ(ScreenPrefs().ScreenViewState[3], 0);
  EXPECT_EQ(ConfigImage()[0], 0xFF);
  EXPECT_EQ(GetProgressLevel(1).heading, "");
  EXPECT_EQ(IsProfileInUse(ctx, 0, -1, profile), freshUse);
  EXPECT_NE(GetDefaultEditLength(ctx), 249) << "asks the program folder again";
  EXPECT_EQ(CompatibilityMode, 2);
  EXPECT_EQ(NoSizingFlag, 0);
  EXPECT_EQ(ScreenRefreshFlag, 0);
  EXPECT_EQ(FolderLengthAllowance, 128);
  EXPECT_EQ(ScreenRefreshMode, kRefreshNormal);
  EXPECT_EQ(ConsoleSizingDisabled, 0);
  EXPECT_EQ(plat::FindDriveMapping('Q'), nullptr);
  EXPECT_NE(&plat::Clock(), static_cast<plat::IClock*>(&clock));
  EXPECT_EQ(plat::GetLastError(), 0u);
}

// A case that leaves the terminal's keyboard or console, or a noted signal,
// must not hand it to the next: jobs poll the keyboard while an item runs,
// and a keyboard at the end of its input ends the process.
TEST(ProcessState, ResetForgetsKeyboardsConsolesAndSignals) {
  plat::testing::ScriptedKeys keys;
  plat::testing::VirtualConsole console(80, 25);
  // Two pairs are needed: the installed keyboard and console outlast the reset, while the pair set
  // as default and base is dropped.
  plat::testing::ScriptedKeys terminalKeys;
  plat::testing::VirtualConsole terminal(80, 25);
  keys.Install();
  console.Install();
  plat::SetDefaultKeySource(&terminalKeys);
  plat::SetBaseConsoleDevice(&terminal);
  plat::UnreadKeyByte('x');
  plat::testing::NoteInterruptSignal(2);
  NoteStandInAnswer("LeftBehind");
  // Taken after the note, so the mark counts LeftBehind and has to be lower once the reset has
  // forgotten it.
  const std::uint64_t before = StandInMark();

  ResetProcessStateForTest();

  EXPECT_EQ(plat::DefaultKeySource(), nullptr);
  EXPECT_EQ(plat::BaseConsoleDevice(), nullptr);
  // A fixture resets after making its own keyboard and console: they stay
  // until they go.
  EXPECT_EQ(plat::CurrentKeySource(), &keys);
  EXPECT_EQ(plat::CurrentConsoleDevice(), &console);
  keys.Uninstall();
  // With keys uninstalled and no default source left, the 'x' put back before the reset is what
  // could still show up as waiting.
  EXPECT_FALSE(plat::IsKeyWaiting()) << "the unread key is forgotten";
  EXPECT_NO_THROW(plat::ThrowIfInterrupted());
  EXPECT_LT(StandInMark(), before);
  EXPECT_FALSE(StandInAnsweredSince(0, "LeftBehind", nullptr));
}

} // namespace
} // namespace qorv
