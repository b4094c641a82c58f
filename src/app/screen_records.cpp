#include "app/screen_records.h"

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
#include "screen/event_object.h"

namespace qorv {
namespace {

using RecordIndex = std::map<int, const ScreenRecord*>;

RecordIndex IndexAllRecords() {
  RecordIndex index;
  for (const std::span<const ScreenRecord> table :
       {SharedScreenRecords(), PreferenceScreenRecords(), EmaxScreenRecords(), EmulatorIScreenRecords(),
        EmulatorIIScreenRecords(), EmulatorIIIScreenRecords(), AkaiScreenRecords(), Sp12ScreenRecords(),
        SoundFontScreenRecords()})
    for (const ScreenRecord& record : table) index.emplace(record.type, &record);
  return index;
}

bool HasLineActions(const ScreenRecord& record) {
  for (const MenuLine& line : record.lines)
    if (line.action != nullptr) return true;
  return false;
}

// The handler of a menu whose lines state their actions.
void RunMenuLineAction(ApplicationState& app, const EventObject& turn) {
  const ScreenRecord* record = FindScreenRecord(turn.type);
  if (record == nullptr) return;
  if (record->turnStep != nullptr) record->turnStep(app, turn);
  for (const MenuLine& line : record->lines) {
    if (line.key != turn.key || line.action == nullptr) continue;
    line.action(app);
    return;
  }
}

} // namespace

const ScreenRecord* FindScreenRecord(int eventType) {
  static const RecordIndex index = IndexAllRecords();
  const auto found = index.find(eventType);
  return found != index.end() ? found->second : nullptr;
}

FlowHandler FindFlowHandler(int eventType) {
  const ScreenRecord* record = FindScreenRecord(eventType);
  if (record == nullptr) return nullptr;
  if (record->handler == nullptr && HasLineActions(*record)) return RunMenuLineAction;
  return record->handler;
}

} // namespace qorv
