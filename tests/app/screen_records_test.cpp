#include "app/screen_records.h"

#include <gtest/gtest.h>

#include <map>
#include <span>

#include "app/akai/akai_screen_records.h"
#include "app/emax/emax_screen_records.h"
#include "app/emu1/emu1_screen_records.h"
#include "app/emu2/emu2_screen_records.h"
#include "app/emu3/emu3_screen_records.h"
#include "app/preference_screen_records.h"
#include "app/sf2/sf2_screen_records.h"
#include "app/shared_screen_records.h"
#include "app/sp12/sp12_screen_records.h"
#include "screen/event_types.h"

namespace qorv {
namespace {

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
      EXPECT_EQ(FindScreenRecord(record.type), &record) << record.type;
    }
  for (const auto& [type, n] : times) EXPECT_EQ(n, 1) << type;
  EXPECT_GT(count, 300u);
}

TEST(ScreenRecords, TypesWithoutARecordHaveNoHandler) {
  EXPECT_EQ(FindScreenRecord(kScreenPage), nullptr);
  EXPECT_EQ(FindFlowHandler(kScreenPage), nullptr);
  EXPECT_EQ(FindFlowHandler(-355), nullptr);
  EXPECT_EQ(FindFlowHandler(0), nullptr);
}

TEST(ScreenRecords, HandlersFollowTheRecords) {
  for (const int type : {kMainMenuType, kScreenEmaxIHardDiskBankMenu, kScreenSoundFontFileOverview,
                         kScreenAkaiFloppyDiskMenu, kScreenEmulatorIIIHardDiskOverview}) {
    const ScreenRecord* record = FindScreenRecord(type);
    ASSERT_NE(record, nullptr) << type;
    EXPECT_NE(record->handler, nullptr) << type;
    EXPECT_EQ(FindFlowHandler(type), record->handler) << type;
  }
}

} // namespace
} // namespace qorv
