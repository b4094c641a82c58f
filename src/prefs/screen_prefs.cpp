#include "prefs/screen_prefs.h"

#include "base/helpers.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

// The table has room for 500 screen types; the screens that exist reach 354,
// and only those are read back.
bool ValidType(int type) { return type >= 0 && type < kScreenTableSize; }
bool ReadableType(int type) { return type >= 0 && type <= 354; }

} // namespace
} // namespace qorv

namespace qorv {

void SetScreenSortState(int type, int value, int flag) {
  if (!ValidType(type) || value < -1 || value > 6 || flag < 0 || flag > 1) return;
  ScreenPrefs().ScreenSortState[type] = ScreenSortPair{value, flag};
}

void SetScreenViewState(int type, int value) {
  if (!ValidType(type) || value < 0 || value > 6) return;
  ScreenPrefs().ScreenViewState[type] = value;
}

void SetScreenModeState(int type, int value) {
  if (!ValidType(type) || value < 0 || value > 2) return;
  ScreenPrefs().ScreenModeState[type] = value;
}

void SetScreenListOptions(int type, int legendSet, int value) {
  if (!ValidType(type) || legendSet < 0 || legendSet > 1 || value < 0 || value > 4) return;
  ScreenPrefs().ScreenListOptions[type][legendSet] = value;
}

int GetScreenSortState(int type, int* flag) {
  if (!ReadableType(type)) {
    SetOut(flag, 0);
    return -1;
  }
  SetOut(flag, ScreenPrefs().ScreenSortState[type].flag);
  return ScreenPrefs().ScreenSortState[type].value;
}

int GetScreenViewState(int type) { return ReadableType(type) ? ScreenPrefs().ScreenViewState[type] : 0; }

int GetScreenModeState(int type) { return ReadableType(type) ? ScreenPrefs().ScreenModeState[type] : 0; }

int GetScreenListOptions(int type, int legendSet) {
  if (!ReadableType(type) || legendSet < 0 || legendSet > 1) return 0;
  return ScreenPrefs().ScreenListOptions[type][legendSet];
}

void ValidateScreenSortState(CallContext&) {
  for (ScreenSortPair& e : ScreenPrefs().ScreenSortState)
    if (e.value < -1 || e.value > 6 || e.flag < 0 || e.flag > 1) e = ScreenSortPair{};
}

void ValidateScreenViewState(CallContext&) {
  for (int& v : ScreenPrefs().ScreenViewState)
    if (v < 0 || v > 6) v = 0;
}

void ValidateScreenModeState(CallContext&) {
  for (int& v : ScreenPrefs().ScreenModeState)
    if (v < 0 || v > 2) v = 0;
}

void ValidateScreenListOptions(CallContext&) {
  for (auto& pair : ScreenPrefs().ScreenListOptions)
    if (pair[0] < 0 || pair[0] > 4 || pair[1] < 0 || pair[1] > 4) pair = {0, 0};
}

void ResetScreenSortState(CallContext&) { ScreenPrefs().ScreenSortState.fill(ScreenSortPair{}); }

void ResetScreenViewState(CallContext&) { ScreenPrefs().ScreenViewState.fill(0); }

void ResetScreenModeState(CallContext&) { ScreenPrefs().ScreenModeState.fill(0); }

void ResetScreenListOptions(CallContext&) { ScreenPrefs().ScreenListOptions.fill({0, 0}); }

void ValidateScreenTables(CallContext& ctx) {
  ValidateScreenListOptions(ctx);
  ValidateScreenModeState(ctx);
  ValidateScreenViewState(ctx);
  ValidateScreenSortState(ctx);
}

void ResetScreenTables(CallContext& ctx) {
  ResetScreenListOptions(ctx);
  ResetScreenModeState(ctx);
  ResetScreenViewState(ctx);
  ResetScreenSortState(ctx);
}

} // namespace qorv
