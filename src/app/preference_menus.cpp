#include "app/preference_menus.h"

#include <cstdint>
#include <string>

#include "app/preference_screen_records.h"
#include "base/result_record.h"
#include "base/stand_in_answers.h"

namespace qorv {

namespace {

void ShowFunctionNotAvailable(ApplicationState& app, const char* name) {
  ResultRecord r;
  NotAvailableYet(r, name);
  app.ShowNotAvailable(r);
}

} // namespace

const PreferenceMenuRow* FindPreferenceMenuRow(int menu, char option) {
  for (const PreferenceMenuRow& r : PreferenceMenuRows(menu))
    if (r.line.key == option) return &r;
  return nullptr;
}

bool IsPreferenceMenu(int eventType) { return !PreferenceMenuRows(eventType).empty(); }

void HandlePreferenceMenu(ApplicationState& app, const EventObject& turn) {
  const PreferenceMenuRow* row = FindPreferenceMenuRow(turn.type, static_cast<char>(turn.key));
  if (turn.key == 0 || row == nullptr) return;
  if (row->push != 0) {
    app.PushScreen(row->push);
    return;
  }
  if (row->open == nullptr) {
    ShowFunctionNotAvailable(app, "This function");
    return;
  }
  const std::string name = row->screen != nullptr ? row->screen : "This function";
  EventObject* const menu = app.current;
  const std::uint64_t mark = StandInMark();
  app.current = row->open(app);
  bool shown = false;
  if (StandInAnsweredSince(mark, name, &shown) && !shown) {
    // A stand-in that showed nothing: the option must not end as if its
    // screen had run.
    ShowFunctionNotAvailable(app, name.c_str());
  } else if (app.current == menu && menu->key == turn.key) {
    // A screen that pushed nothing left the key: draw the menu again.
    app.ClearKey();
  }
}

} // namespace qorv
