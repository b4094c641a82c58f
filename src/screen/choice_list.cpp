/*
 * Both dialogs draw on a caller's EventObject and end with a key. The text viewer is a loop that
 * rebuilds the visible page from the line numbers, draws it, reads one key and turns it into a new
 * first line for the next pass. The message dialog draws nothing itself: it prepares a private
 * copy of a header and hands it to RunListScreen, whose result it returns.
 */
#include "screen/choice_list.h"

#include <algorithm>

#include "screen/console_writer.h"
#include "screen/event_object.h"
#include "screen/list_keys.h"
#include "screen/list_screen.h"
#include "screen/screen_header.h"
#include "screen/screen_lines.h"
#include "screen/screen_print.h"
#include "screen/temporary_screen.h"

namespace qorv {
namespace {

// Searches by the number stored in the line, not by its place in the vector, so the lines may be
// in any order and have gaps. The first match wins; null tells the caller to leave that row blank.
const ScreenLine* FindLineByNumber(const EventObject& object, int number) {
  for (const ScreenLine& line : object.lines)
    if (line.number == number) return &line;
  return nullptr;
}

// Resets the slot before anything else, so a key of '-' or 0 leaves it in its reset state and
// nothing from a given header shows through. A null label becomes one blank.
void PutActionKey(CallContext& ctx, LegendSlot& slot, int position, char key, const char* label) {
  ResetLegendSlot(ctx, slot, position);
  if (key == '-' || key == 0) return;
  slot.key = key;
  slot.label = label != nullptr ? std::string(label).substr(0, kLegendLabelMax) : std::string(" ");
}

} // namespace

void ChooseFromList(CallContext& ctx, EventObject* object, const std::string& title) {
  if (object == nullptr) return;
  const std::string kPrompt = "Please enter your choice";
  int first = 1;
  int scroll = 0;
  std::string prompt = kPrompt;
  ListKeySwitches switches;
  switches.up = switches.down = switches.pageUp = switches.pageDown = true;
  switches.home = switches.end = switches.esc = true;
  ScreenHeader noKeys;
  InitScreenHeader(ctx, noKeys);
  for (bool finished = false; !finished;) {
    int depth = 0;
    TemporaryScreen screen(ctx, &depth);
    EventObject* temporary = screen.get();
    ClearConsole(0);
    const int used = PrintCenteredText(title.c_str(), temporary);
    // At least one row, even when the title leaves no room; pages is divided by this value.
    const int page = std::max(CountFreeScreenLines(used), 1);
    const int lines = std::max(object->lineCount, 0);
    const int pages = (lines + page - 1) / page;
    // The scroll is applied here, before the clamp, so the key handling below need not check any
    // bounds. With 45 lines and a page of 20 there are 3 pages and first stays within 1 to 41:
    // PgDn from 41 gives 61 and comes back to 41. With no lines pages is 0 and first becomes 1.
    first += scroll;
    scroll = 0;
    first = std::clamp(first, 1, std::max((pages - 1) * page + 1, 1));

    TextBlock block;
    ClearTextBlock(block, page);
    for (int i = 0; i < page; ++i) {
      const ScreenLine* line = FindLineByNumber(*object, first + i);
      // An empty line of the text would end the block: it is kept as a blank.
      if (line != nullptr)
        block[static_cast<std::size_t>(i)] = line->text.empty() ? " " : line->text.substr(0, kTextBlockWidth);
    }
    PrintTextBlock(block, page, 'L', 1, 0, used, first == 1 ? 1 : 0, temporary);
    PrintRuledText("[UP/DOWN]          [PGUP/PGDN]          [HOME/END]          [ESC]", nullptr, temporary);
    PrintPromptLine(prompt, 'C', temporary);
    FlushScreen(ctx, 0, temporary);
    // Back to the normal prompt once the screen is out, so a wrong-choice text lasts for one
    // screen.
    prompt = kPrompt;

    const ListKeyResult key = ReadListKey(ctx, 0, -1, 0, 1, noKeys, 0, 0, switches, 0);
    if (key.status != 0) {
      prompt = "Wrong choice. Please enter your choice again";
    } else if (key.kind == 0 && key.key == 'Z') {
      object->key = 'Z';
      finished = true;
    } else if (key.kind == 2) {
      switch (key.key) {
      case kListActionDown: scroll = 1; break;
      case kListActionUp: scroll = -1; break;
      case kListActionPageDown: scroll = page; break;
      case kListActionPageUp: scroll = -page; break;
      case kListActionHome: first = 1; break;
      // The last line's number, not the last page's start: the clamp of the next pass turns 45
      // into 41 in the example above.
      case kListActionEnd: first = lines; break;
      default: prompt = "Wrong choice. Please enter your choice again"; break;
      }
    } else {
      prompt = "Wrong choice. Please enter your choice again";
    }
  }
}

ResultRecord ShowMessageScreen(CallContext& ctx, EventObject* object, const char* title, char key1,
                               const char* label1, char key2, const char* label2, const ScreenHeader* header,
                               int singleChoice, const char* prompt) {
  ScreenHeader h;
  if (header != nullptr)
    h = *header;
  else
    InitScreenHeader(ctx, h);
  PutActionKey(ctx, h.legend[0][0], 0, key1, label1);
  PutActionKey(ctx, h.legend[0][1], 1, key2, label2);
  // Counted after both keys are placed, since they can fill or empty the first row.
  h.legendRowCount = CountFilledLegendRows(h);
  if (title != nullptr) h.title = std::string(title).substr(0, kHeaderTitleMax);
  h.selectionStyle = singleChoice;
  h.prompt = prompt != nullptr ? std::string(prompt).substr(0, kHeaderPromptMax) : std::string("-");
  return RunListScreen(ctx, object, h, nullptr, {}, nullptr);
}

} // namespace qorv
