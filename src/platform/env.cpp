/*
 * Answers module, export and clipboard calls from in-process state. A module name is lowered and
 * mapped to the address of a static tag, and that address together with the export's name is the
 * key under which registered functions are found. The clipboard is one global record whose open
 * flag gates emptying, setting and reading, so a caller opens, works and closes in that order.
 */
#include "platform/env.h"

#include <cctype>
#include <cstring>
#include <map>

#include "platform/config.h"

namespace qorv::plat {

namespace {

// Module handles are the addresses of these tags.
char kProgramModule = 'P';
char kNtdllModule = 'N';
char kKernel32Module = 'K';

// The cast to unsigned char matters: tolower is undefined for negative values other than EOF,
// which a plain char above 0x7F may give.
std::string LowerName(const char* s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

HMODULE ModuleByName(const std::string& lower) {
  if (lower == "ntdll.dll" || lower == "ntdll") return &kNtdllModule;
  if (lower == "kernel32.dll" || lower == "kernel32") return &kKernel32Module;
  return nullptr;
}

std::map<std::pair<HMODULE, std::string>, FARPROC>& Exports() {
  static std::map<std::pair<HMODULE, std::string>, FARPROC> exports;
  return exports;
}

const char* WineGetVersion() { return GetConfiguration().wineVersion.c_str(); }

struct Clipboard {
  bool open = false;
  bool hasText = false;
  bool failOpen = false;
  std::string text;
};
Clipboard g_clipboard;

} // namespace

HMODULE GetModuleHandleA(const char* moduleName) {
  if (moduleName == nullptr) return &kProgramModule;
  HMODULE m = ModuleByName(LowerName(moduleName));
  if (m == nullptr) SetLastError(ERROR_MOD_NOT_FOUND);
  return m;
}

FARPROC GetProcAddress(HMODULE module, const char* procName) {
  if (module == nullptr || procName == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // An empty version falls through to the registered exports, so the name can still be found
  // there.
  if (module == &kNtdllModule && std::strcmp(procName, "wine_get_version") == 0 &&
      !GetConfiguration().wineVersion.empty()) {
    return reinterpret_cast<FARPROC>(&WineGetVersion);
  }
  auto it = Exports().find({module, procName});
  if (it != Exports().end()) return it->second;
  SetLastError(ERROR_PROC_NOT_FOUND);
  return nullptr;
}

void RegisterModuleExport(const char* moduleName, const char* procName, FARPROC proc) {
  HMODULE m = ModuleByName(LowerName(moduleName));
  // An unknown module or a null procName is ignored without an error; a second registration under
  // the same key replaces the first.
  if (m != nullptr && procName != nullptr) Exports()[{m, procName}] = proc;
}

BOOL OpenClipboard(HWND) {
  if (g_clipboard.failOpen || g_clipboard.open) return FailWith(ERROR_ACCESS_DENIED);
  g_clipboard.open = true;
  return TRUE;
}

BOOL EmptyClipboard() {
  if (!g_clipboard.open) return FailWith(ERROR_CLIPBOARD_NOT_OPEN);
  g_clipboard.hasText = false;
  g_clipboard.text.clear();
  return TRUE;
}

BOOL SetClipboardText(const std::string& text) {
  if (!g_clipboard.open) return FailWith(ERROR_CLIPBOARD_NOT_OPEN);
  // Without a NUL, find gives npos and substr takes the whole text.
  g_clipboard.text = text.substr(0, text.find('\0'));
  g_clipboard.hasText = true;
  return TRUE;
}

BOOL GetClipboardText(std::string& out) {
  if (!g_clipboard.open) return FailWith(ERROR_CLIPBOARD_NOT_OPEN);
  // Holding no text sets no last error, unlike the case above.
  if (!g_clipboard.hasText) return FALSE;
  out = g_clipboard.text;
  return TRUE;
}

BOOL CloseClipboard() {
  if (!g_clipboard.open) return FailWith(ERROR_CLIPBOARD_NOT_OPEN);
  // The text outlives the close and is there at the next open.
  g_clipboard.open = false;
  return TRUE;
}

namespace testing {

void ResetClipboard() { g_clipboard = Clipboard{}; }

void FailClipboardOpen(bool fail) { g_clipboard.failOpen = fail; }

void ResetModuleExports() { Exports().clear(); }

} // namespace testing

} // namespace qorv::plat
