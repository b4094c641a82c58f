#include "prefs/run_environment.h"

#include <algorithm>
#include <cstring>

#include "base/format.h"
#include "platform/env.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

int ThreeWay(int value) {
  if (value == 0 || value == 1) return value;
  return RunningUnderWine == 1 ? 1 : 0;
}

} // namespace

int DetectWine(CallContext&, std::string* text) {
  std::string found = "not found";
  int result = 0;
  // Only a library that is already loaded is asked; none is loaded for this.
  if (plat::HMODULE ntdll = plat::GetModuleHandleA("ntdll.dll"); ntdll != nullptr) {
    if (plat::FARPROC proc = plat::GetProcAddress(ntdll, "wine_get_version"); proc != nullptr) {
      const char* version = reinterpret_cast<plat::WineGetVersionProc>(proc)();
      found = Format("%s", version != nullptr ? version : "");
      result = 1;
    }
  }
  if (text != nullptr) *text = Format("%s", found.c_str());
  RunningUnderWine = result;
  return result;
}

int IsConsoleResizeRetryOn(CallContext&) { return ThreeWay(Prefs().ConsoleResizeRetry); }

int UsePosixBaudRates(CallContext&) { return ThreeWay(Prefs().PosixBaudRates); }

int GetConsoleResizeAttempts(CallContext&, int choice) {
  static constexpr int kLadder[10] = {1, 2, 3, 4, 5, 7, 10, 15, 20, 25};
  if (choice == -1) choice = Prefs().ConsoleResizeAttempts;
  if (choice < 0 || choice > 9) return 7;
  return kLadder[choice];
}

int CopyTextToClipboard(CallContext&, const char* text, int length) {
  if (text == nullptr || length <= 0) return 0;
  if (!plat::OpenClipboard(nullptr)) return 0;
  if (!plat::EmptyClipboard()) {
    plat::CloseClipboard();
    return 0;
  }
  const int ok = plat::SetClipboardText(std::string(text, static_cast<std::size_t>(length))) ? 1 : 0;
  plat::CloseClipboard();
  return ok;
}

int PasteTextFromClipboard(CallContext&, char* buffer, int capacity) {
  if (buffer == nullptr || capacity <= 0) return 0;
  if (!plat::OpenClipboard(nullptr)) return 0;
  std::string text;
  if (!plat::GetClipboardText(text)) {
    plat::CloseClipboard();
    return 0;
  }
  const std::size_t cap = static_cast<std::size_t>(capacity);
  const std::size_t n = std::min(cap, std::strlen(text.c_str()));
  std::memcpy(buffer, text.data(), n);
  std::memset(buffer + n, 0, cap + 1 - n);
  plat::CloseClipboard();
  return static_cast<int>(n);
}

} // namespace qorv
