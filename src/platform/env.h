// Run-time environment: module handles and exports (the Wine detection
// seam), the clipboard and environment variables.
#pragma once

#include <string>

#include "platform/base.h"

namespace qorv::plat {

// A loaded module; only the program itself and a few system libraries exist.
using HMODULE = const void*;
// An exported function; cast to its real type before calling.
using FARPROC = void (*)();
// The type of ntdll's "wine_get_version".
using WineGetVersionProc = const char* (*)();
using HWND = const void*;

inline constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
inline constexpr DWORD ERROR_CLIPBOARD_NOT_OPEN = 1418;
inline constexpr unsigned CF_TEXT = 1;

// nullptr gives the program's own module; "ntdll.dll" and "kernel32.dll"
// (any case) are always loaded; any other name gives nullptr with 126.
HMODULE GetModuleHandleA(const char* moduleName);
// The export of a module, or nullptr with 127. ntdll's "wine_get_version"
// exists only while the configuration names a Wine version.
FARPROC GetProcAddress(HMODULE module, const char* procName);
// Adds an export to a module (for code that stands in for a system library).
void RegisterModuleExport(const char* moduleName, const char* procName, FARPROC proc);

// Clipboard: one in-process CF_TEXT buffer.
BOOL OpenClipboard(HWND owner);              // FALSE with 5 when already open
BOOL EmptyClipboard();                       // FALSE with 1418 when not open
BOOL SetClipboardText(const std::string& text); // stores text up to its first NUL; needs an open clipboard
BOOL GetClipboardText(std::string& out);     // FALSE when no text is held (or not open, 1418)
BOOL CloseClipboard();                       // FALSE with 1418 when not open

namespace testing {
// Empty, closed clipboard; no failure injection.
void ResetClipboard();
// Makes OpenClipboard fail (as when another program holds the clipboard).
void FailClipboardOpen(bool fail);
// Forgets exports added with RegisterModuleExport.
void ResetModuleExports();
} // namespace testing

} // namespace qorv::plat
