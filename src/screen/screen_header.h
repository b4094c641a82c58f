// How a screen presents itself: titles, prompt and up to five legend rows of
// six action keys; the lookups on the legend, the line arithmetic of a screen
// frame and the four values remembered per screen across runs.
#pragma once

#include <array>
#include <string>

#include "base/call_context.h"
#include "prefs/screen_prefs.h"

namespace qorv {

inline constexpr int kLegendRows = 5;
inline constexpr int kLegendSlotsPerRow = 6;

// Field lengths of the header texts (characters, without a terminator).
inline constexpr std::size_t kLegendLabelMax = 10;
inline constexpr std::size_t kHeaderTitleMax = 499;
inline constexpr std::size_t kHeaderPromptMax = 83;

// Key kinds of a slot: 0 (and 2) the typed key character; 1 the extended key
// whose scan code is altKey, key being only its picture in the legend.
inline constexpr int kSlotKeyTyped = 0;
inline constexpr int kSlotKeyExtended = 1;
inline constexpr int kSlotKeyTypedAlso = 2;
// Kinds of a key as the list key reader passes it to MatchLegendKey.
inline constexpr int kKeyExtended = 1;
inline constexpr int kKeyOrdinary = 3;

// maxSelected 2 means any number of selected items.
inline constexpr int kAnySelected = 2;

// One action key of a legend row. The default is the empty slot of
// positions 0 and 1.
struct LegendSlot {
  char key = '-';           // '-' marks an empty slot
  int keyKind = 0;
  std::string label = " ";  // up to kLegendLabelMax characters
  char altKey = '-';        // scan code for keyKind 1, '-' when none
  int minSelected = 1;      // 0 or 1
  int maxSelected = 1;      // 1 one item, 2 any number
};

using LegendRow = std::array<LegendSlot, kLegendSlotsPerRow>;
using Legend = std::array<LegendRow, kLegendRows>;

// The empty legend with the default selection bounds of each position.
Legend DefaultLegend();

struct ScreenHeader {
  int menuFlag = 0;
  std::string title;          // "%s OVERVIEW" and similar
  std::string menuTitle;      // "%s MENU"
  Legend legend = DefaultLegend();
  int legendRowCount = 0;     // rows of legend in use (0..5)
  int selectionStyle = 0;
  std::string prompt = "-";   // "-": the list loop's default prompt
  int hasMenuTitle = 0;
  int hasTitle = 0;
  int legendSwitch = 0;       // keeps the control-keys line of the footer
  std::string rulerTitle;     // shown in the ruler when rulerTitleMode is 99
  int rulerTitleMode = 0;
  int descriptorType = -1;    // event type of the descriptor; key of the remembered values
  int legendPageCount = 1;    // pages '+' cycles through (1..3)
  int extraSwitch = 0;
};

// --- Initialisers ---

// Empties the slot; with useGiven not 0 and min, max both in 0..2 they become
// its bounds, otherwise the defaults of the position.
void InitLegendSlot(CallContext& ctx, LegendSlot& slot, int position, int useGiven, int min, int max);
void ResetLegendSlot(CallContext& ctx, LegendSlot& slot, int position);
void ResetLegendRow(CallContext& ctx, LegendRow& row, int useGiven, int min, int max);
// All five rows, then legendRowCount 0.
void ResetLegend(CallContext& ctx, ScreenHeader& header, int useGiven, int min, int max);
void InitScreenHeaderWith(CallContext& ctx, ScreenHeader& header, int useGiven, int min, int max);
void InitScreenHeader(CallContext& ctx, ScreenHeader& header);
// Header a with the legend rows and legendRowCount of header b.
ScreenHeader CopyHeaderLegend(const ScreenHeader& a, const ScreenHeader& b);

// --- Slot letters and lookups ---

// Direction 0: the letter of *position ('X','Y','W','V','B','C'; ' ' for any
// other position); otherwise the position of *letter (-1 for another
// letter). Nothing happens unless both pointers are given.
void ConvertSlotLetter(int direction, char* letter, int* position);

// Direction 0 looks the slot up by *position, otherwise by *letter, and writes
// the other form back. 1 and the slot when the row is in use, the position in
// 0..5 and the slot not empty; otherwise 0 and an empty slot.
int GetLegendSlot(int direction, const ScreenHeader& header, int row, int* position, char* letter,
                  LegendSlot& outSlot);

// The first slot of the rows in use whose key equals `key` without regard to
// case; without one 0 with row 0, position 0, letter 'X'. Outputs may be null.
int FindLegendKey(const ScreenHeader& header, char key, int* row, int* position, char* letter);

// Where FindFreeLegendSlot found the first empty slot: found 1 with its row,
// position and letter, and newRowCount the larger of legendRowCount and that
// row + 1; found 0 with row 0, position 0, letter 'X' and legendRowCount.
struct FreeLegendPlace {
  int found = 0;
  int row = 0;
  int position = 0;
  char letter = 'X';
  int newRowCount = 0;
};

// The first empty slot of all five rows.
FreeLegendPlace FindFreeLegendSlot(const ScreenHeader& header);

int IsLegendSlotUsable(const LegendSlot& slot, int enabled, int selectedCount);
int IsLegendRowUsable(const ScreenHeader& header, int enabled, int selectedCount, int row);
// The first row after `row` (cyclically, among the rows in use) with a usable
// slot; 0 when none has one.
int NextUsableLegendRow(const ScreenHeader& header, int enabled, int selectedCount, int row);
int CountUsableLegendRows(const ScreenHeader& header, int enabled, int selectedCount);
int CountFilledLegendRows(const ScreenHeader& header);
int CountLegendKeys(const ScreenHeader& header);
int NextLegendPage(const ScreenHeader& header, int page);

// Preferences ShortcutsAcrossScreens and SelectAcrossScreens: 1 when only what
// the current screen shows counts.
int OnlyDisplayedShortcuts();
int OnlyDisplayedItemsSelectable();

// The first usable slot that answers to a key: keyKind 3 an ordinary key
// (compared without regard to case with slots of kind 0 or 2), 1 an extended
// key's scan code (compared exactly with altKey of slots of kind 1).
int MatchLegendKey(const ScreenHeader& header, int enabled, int selectedCount, int currentRow,
                   char key, int keyKind, LegendSlot& outSlot, int* row, int* position, char* letter);

// --- Screen geometry ---

int HeaderFrameLines();
int FooterFrameLines();
// Lines left for list items under `used` title lines.
int CountFreeScreenLines(int used);
int CountHeaderLines(const ScreenHeader& header, int forceTwoLegendLines);
int CountListLinesForHeader(const ScreenHeader& header, int extra, int forceTwoLegendLines);

// --- Values remembered per screen (event types 0..499) ---

} // namespace qorv
