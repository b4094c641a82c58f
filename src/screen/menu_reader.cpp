/*
 * Draws a numbered menu and waits for one valid key, building the whole screen again with a
 * changed prompt after a wrong one. The answer goes back in the event object's key, not in the
 * result record.
 */
#include "screen/menu_reader.h"

#include <algorithm>

#include "base/format.h"
#include "settings/preferences.h"
#include "screen/console_writer.h"
#include "screen/event_object.h"
#include "screen/screen_header.h"
#include "screen/screen_print.h"
#include "screen/temporary_screen.h"

namespace qorv {

ResultRecord ReadMenuOption(CallContext& ctx, EventObject* obj, const std::string& title) {
  // Options are single digits, so at most 9 count; a line count of 3 accepts '1' to '3'. Without
  // an object or lines, only ESC ends the loop.
  const int options = obj != nullptr ? std::clamp(obj->lineCount, 0, 9) : 0;
  std::string prompt = "Please enter a menu option";
  int key = 0;
  for (;;) {
    int depth = 1;
    TemporaryScreen screen(ctx, &depth);
    EventObject* tmp = screen.get();
    PrintTitledLines(title.c_str(), obj, 'L', 0, 0, tmp);
    const std::string legend = Format("[1]...[%d]: menu option                  ESC: Go back", obj != nullptr ? obj->lineCount : 0);
    PrintRuledText(legend.c_str(), nullptr, tmp);
    PrintPromptLine(prompt, 'C', tmp);
    FlushScreen(ctx, 0, tmp);
    key = ReadKeyWithEcho(0);
    if (key == 27 || (key >= '1' && key < '1' + options)) break;
    prompt = "Wrong choice. Please enter correct menu option";
  }
  if (obj != nullptr) obj->key = key == 27 ? 'Z' : static_cast<char>(key);
  return InitResultRecord();
}

} // namespace qorv
