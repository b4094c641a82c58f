// What the run has found out about its host, the switches that depend on
// it, and plain-text exchange with the clipboard.
#pragma once

#include <string>

#include "base/call_context.h"
#include "settings/preferences.h"

namespace qorv {

// Looks for Wine: 1 when the system library offers its version export, else
// 0; sets RunningUnderWine. text (may be nullptr) receives the Wine version,
// or "not found".
int DetectWine(CallContext& ctx, std::string* text);

// The three-way preferences ConsoleResizeRetry and PosixBaudRates: 0 no,
// 1 yes, anything else yes only under Wine.
int IsConsoleResizeRetryOn(CallContext& ctx);
int UsePosixBaudRates(CallContext& ctx);

// The most attempts at fitting the console window for a choice 0..9 (1, 2,
// 3, 4, 5, 7, 10, 15, 20, 25); -1 takes the stored choice; any other 7.
int GetConsoleResizeAttempts(CallContext& ctx, int choice);

// Puts length characters of text on the clipboard as plain text: 1 on
// success, 0 for no text, a length of 0 or a clipboard that cannot be used.
int CopyTextToClipboard(CallContext& ctx, const char* text, int length);
// Copies at most capacity characters of the clipboard's text into buffer
// (which holds capacity + 1), NUL-filled behind the text and NUL at
// capacity: the length placed, 0 when there is none (the buffer unchanged).
int PasteTextFromClipboard(CallContext& ctx, char* buffer, int capacity);

} // namespace qorv
