/*
 * Checks the tables of screen records against each other and against the lookups by screen type.
 * AllTables gathers the tables, and most tests walk them record by record, so a rule broken in one
 * family's table fails with that record's type in the message. The other tests pick single types
 * and compare what FindScreenRecord, FindFlowHandler and NeedsFolderCheck give for them. No test
 * depends on another having run first.
 */
#include "app/screen_records.h"

#include <gtest/gtest.h>

#include <map>
#include <span>
#include <string_view>
#include <vector>

#include "app/akai/akai_screen_records.h"
#include "app/emax/emax_screen_records.h"
#include "app/emu1/emu1_screen_records.h"
#include "app/emu2/emu2_screen_records.h"
#include "app/emu3/emu3_screen_records.h"
#include "app/preference_screen_records.h"
#include "app/sf2/sf2_screen_records.h"
#include "app/shared_screen_records.h"
#include "app/sp12/sp12_screen_records.h"
#include "screen/event_object.h"
#include "screen/event_types.h"

namespace qorv {
namespace {

// The spans view the tables' own records and copy none, so a record's address seen here can be
// compared with the one a lookup returns. A table left out of this list escapes the walks below.
std::vector<std::span<const ScreenRecord>> AllTables() {
  return {SharedScreenRecords(), PreferenceScreenRecords(), EmaxScreenRecords(), EmulatorIScreenRecords(),
          EmulatorIIScreenRecords(), EmulatorIIIScreenRecords(), AkaiScreenRecords(), Sp12ScreenRecords(),
          SoundFontScreenRecords()};
}

TEST(ScreenRecords, EachScreenIsStatedOnceAndFoundByItsType) {
  std::map<int, int> times;
  std::size_t count = 0;
  for (const std::span<const ScreenRecord> table : AllTables())
    for (const ScreenRecord& record : table) {
      ++times[record.type];
      ++count;
      // Compares addresses, not contents: a type stated in two tables fails here for at least one
      // of them, as the lookup can return only one record.
      EXPECT_EQ(FindScreenRecord(record.type), &record) << record.type;
    }
  for (const auto& [type, n] : times) EXPECT_EQ(n, 1) << type;
  // Keeps the test from passing on empty tables, where the loops above would check nothing.
  EXPECT_GT(count, 300u);
}

TEST(ScreenRecords, TypesWithoutARecordHaveNoHandler) {
  EXPECT_EQ(FindScreenRecord(kScreenPage), nullptr);
  EXPECT_EQ(FindFlowHandler(kScreenPage), nullptr);
  // Negative and zero types must give null like any other type without a record.
  EXPECT_EQ(FindFlowHandler(-355), nullptr);
  EXPECT_EQ(FindFlowHandler(0), nullptr);
}

TEST(ScreenRecords, HandlersFollowTheRecords) {
  for (const int type : {kScreenUnloadSampleKeyMapMenu, kScreenEmaxIIHardDiskOverview, kScreenSoundFontFileOverview,
                         kScreenAkaiFloppyDiskOverview, kScreenEmulatorIIIHardDiskOverview}) {
    const ScreenRecord* record = FindScreenRecord(type);
    ASSERT_NE(record, nullptr) << type;
    EXPECT_NE(record->handler, nullptr) << type;
    EXPECT_EQ(FindFlowHandler(type), record->handler) << type;
  }
}

// A menu's keys act through its lines; only the unload key-map menu keeps a
// handler beside its lines, as it finds its sampler link on every turn.
TEST(ScreenRecords, OnlyTheUnloadKeyMapMenuNamesAHandlerBesideItsLines) {
  std::vector<int> withHandler;
  for (const std::span<const ScreenRecord> table : AllTables())
    for (const ScreenRecord& record : table)
      if (!record.lines.empty() && record.handler != nullptr) withHandler.push_back(record.type);
  EXPECT_EQ(withHandler, std::vector<int>{kScreenUnloadSampleKeyMapMenu});
}

int CountPlaces(std::string_view text) {
  int places = 0;
  // The search resumes after the two characters just found, so "%s to %s" counts 2.
  for (std::size_t at = text.find("%s"); at != std::string_view::npos; at = text.find("%s", at + 2)) ++places;
  return places;
}

TEST(ScreenRecords, MenuLinesAreWellFormed) {
  int menus = 0;
  for (const std::span<const ScreenRecord> table : AllTables())
    for (const ScreenRecord& record : table) {
      if (record.lines.empty()) {
        EXPECT_EQ(record.menuNumber, 0) << record.type;
        continue;
      }
      ++menus;
      EXPECT_NE(record.menuNumber, 0) << record.type;
      // A menu's keys act through its handler or through its lines' actions, never both.
      int actions = 0;
      for (const MenuLine& line : record.lines) actions += line.action != nullptr ? 1 : 0;
      if (actions > 0) {
        EXPECT_EQ(record.handler, nullptr) << record.type;
        // All lines or none: a menu of five lines with four actions fails.
        EXPECT_EQ(actions, static_cast<int>(record.lines.size())) << record.type;
        // The record's own handler is null here, so the lookup has to supply one that runs the
        // lines' actions.
        EXPECT_NE(FindFlowHandler(record.type), nullptr) << record.type;
      }
      // A turn step only runs beside the lines' actions.
      if (record.turnStep != nullptr) {
        EXPECT_GT(actions, 0) << record.type;
      }
      // Starting at '1' bounds the first key from below. Later keys may repeat but not fall: 1, 2,
      // 2, 5 passes, 1, 3, 2 fails.
      char last = '1';
      for (const MenuLine& line : record.lines) {
        EXPECT_GE(line.key, last) << record.type << " " << line.text;
        EXPECT_LE(line.key, '9') << record.type;
        last = line.key;
        int names = 0;
        for (const MenuName name : line.names) {
          // The names fill the array from the front; one placed after a null is not counted.
          if (name == nullptr) break;
          ++names;
          if (name == &MenuNames::own) {
            EXPECT_NE(record.own, nullptr) << record.type << " " << line.text;
          }
          if (name == &MenuNames::other) {
            EXPECT_NE(record.other, nullptr) << record.type << " " << line.text;
          }
        }
        EXPECT_EQ(CountPlaces(line.text), names) << record.type << " " << line.text;
        // Catches a percent sign that CountPlaces passes over: "50% level" without names has 0
        // places and 0 names, yet fails here.
        EXPECT_EQ(line.text.find('%', 0) == std::string_view::npos, names == 0) << line.text;
      }
    }
  EXPECT_GT(menus, 200);
}

TEST(ScreenRecords, AMenuKeyNeedsTheFolderCheckWhereItsLineSaysSo) {
  CallContext ctx;
  const ScreenRecord* record = FindScreenRecord(kScreenEmaxIHardDiskBankMenu);
  ASSERT_NE(record, nullptr);
  std::string checked;
  for (const MenuLine& line : record->lines) {
    EventObject menu;
    menu.type = record->type;
    menu.key = line.key;
    EXPECT_EQ(NeedsFolderCheck(ctx, menu), line.folderCheck ? 1 : 0) << line.key;
    if (line.folderCheck) checked += line.key;
  }
  // The loop only shows that lookup and lines agree; this fixes which keys are flagged, in line
  // order. Moving the flag from 4 to 5 would give "123578".
  EXPECT_EQ(checked, "123478");
}

} // namespace
} // namespace qorv
