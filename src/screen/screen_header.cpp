/*
 * Keeps and searches the key legend of a screen and works out how many lines its frame leaves for
 * content. A slot is empty when its key is '-'. Lookups by letter, position or key consider only
 * the rows that legendRowCount declares in use, while the search for a free slot and the count of
 * filled rows cover all five. Whether a slot is usable also depends on the enabled switch and the
 * number of selected items.
 */
#include "screen/screen_header.h"

#include <algorithm>
#include <cctype>

#include "base/helpers.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

// Default most-selected of an empty slot: the first two positions act on one
// item, the others on any number.
int DefaultMaxSelected(int position) { return position >= 2 && position < kLegendSlotsPerRow ? kAnySelected : 1; }

void EmptySlot(LegendSlot& slot, int position) {
  slot = LegendSlot{};
  slot.maxSelected = DefaultMaxSelected(position);
}

// Clamped because legendRowCount is a plain field: a count of 7 would otherwise send the loops
// past the five rows.
int RowsInUse(const ScreenHeader& header) { return std::clamp(header.legendRowCount, 0, kLegendRows); }

bool SameKeyNoCase(char a, char b) {
  return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
}

constexpr char kSlotLetters[kLegendSlotsPerRow] = {'X', 'Y', 'W', 'V', 'B', 'C'};

char SlotLetter(int position) {
  return position >= 0 && position < kLegendSlotsPerRow ? kSlotLetters[position] : ' ';
}


} // namespace

Legend DefaultLegend() {
  Legend legend;
  // The slot's own default of at most one selected item suits positions 0 and 1 only, so positions
  // 2 to 5 are raised to any number here.
  for (LegendRow& row : legend)
    for (int p = 0; p < kLegendSlotsPerRow; ++p) EmptySlot(row[p], p);
  return legend;
}

void InitLegendSlot(CallContext&, LegendSlot& slot, int position, int useGiven, int min, int max) {
  EmptySlot(slot, position);
  // Both bounds are taken or neither: min 0 with max 3 keeps the defaults, and so does the pair
  // -1, -1 that the plain resets pass.
  if (useGiven != 0 && min >= 0 && min <= 2 && max >= 0 && max <= 2) {
    slot.minSelected = min;
    slot.maxSelected = max;
  }
}

void ResetLegendSlot(CallContext& ctx, LegendSlot& slot, int position) {
  InitLegendSlot(ctx, slot, position, 0, -1, -1);
}

void ResetLegendRow(CallContext& ctx, LegendRow& row, int useGiven, int min, int max) {
  for (int p = 0; p < kLegendSlotsPerRow; ++p) InitLegendSlot(ctx, row[p], p, useGiven, min, max);
}

void ResetLegend(CallContext& ctx, ScreenHeader& header, int useGiven, int min, int max) {
  for (LegendRow& row : header.legend) ResetLegendRow(ctx, row, useGiven, min, max);
  header.legendRowCount = 0;
}

void InitScreenHeaderWith(CallContext& ctx, ScreenHeader& header, int useGiven, int min, int max) {
  header = ScreenHeader{};
  ResetLegend(ctx, header, useGiven, min, max);
}

void InitScreenHeader(CallContext& ctx, ScreenHeader& header) { InitScreenHeaderWith(ctx, header, 0, -1, -1); }

ScreenHeader CopyHeaderLegend(const ScreenHeader& a, const ScreenHeader& b) {
  ScreenHeader out = a;
  out.legend = b.legend;
  out.legendRowCount = b.legendRowCount;
  return out;
}

void ConvertSlotLetter(int direction, char* letter, int* position) {
  if (letter == nullptr || position == nullptr) return;
  if (direction == 0) {
    *letter = SlotLetter(*position);
    return;
  }
  *position = -1;
  for (int p = 0; p < kLegendSlotsPerRow; ++p)
    if (kSlotLetters[p] == *letter) *position = p;
}

int GetLegendSlot(int direction, const ScreenHeader& header, int row, int* position, char* letter,
                  LegendSlot& outSlot) {
  if (position == nullptr || letter == nullptr) {
    EmptySlot(outSlot, 0);
    return 0;
  }
  // Fills in the missing form first, so letter 'W' gives position 2; an unknown letter gives -1
  // and fails the range test below.
  ConvertSlotLetter(direction == 0 ? 0 : 1, letter, position);
  const int p = *position;
  const bool inUse = row >= 0 && row < RowsInUse(header) && p >= 0 && p < kLegendSlotsPerRow;
  if (inUse && header.legend[row][p].key != '-') {
    outSlot = header.legend[row][p];
    return 1;
  }
  EmptySlot(outSlot, p);
  return 0;
}

// Compares the key character whatever the slot's kind, so unlike MatchLegendKey it also finds the
// picture of an extended key, and it ignores whether the slot is usable.
int FindLegendKey(const ScreenHeader& header, char key, int* row, int* position, char* letter) {
  for (int r = 0; r < RowsInUse(header); ++r)
    for (int p = 0; p < kLegendSlotsPerRow; ++p)
      if (SameKeyNoCase(header.legend[r][p].key, key)) {
        SetOut(row, r);
        SetOut(position, p);
        SetOut(letter, SlotLetter(p));
        return 1;
      }
  SetOut(row, 0);
  SetOut(position, 0);
  SetOut(letter, 'X');
  return 0;
}

// Only proposes a place. With two full rows in use and the third empty it returns row 2 and
// newRowCount 3; the caller has to store that count, or the lookups will not reach a key put
// there.
FreeLegendPlace FindFreeLegendSlot(const ScreenHeader& header) {
  for (int r = 0; r < kLegendRows; ++r)
    for (int p = 0; p < kLegendSlotsPerRow; ++p)
      if (header.legend[r][p].key == '-')
        return {.found = 1,
                .row = r,
                .position = p,
                .letter = SlotLetter(p),
                .newRowCount = std::max(header.legendRowCount, r + 1)};
  return {.newRowCount = header.legendRowCount};
}

int IsLegendSlotUsable(const LegendSlot& slot, int enabled, int selectedCount) {
  // With bounds 1 and 2, no selected item fails and five pass, since an upper bound of 2 sets no
  // limit; with 1 and 1 exactly one must be selected.
  return slot.key != '-' && enabled == 1 && selectedCount >= slot.minSelected &&
                 (selectedCount <= slot.maxSelected || slot.maxSelected == kAnySelected)
             ? 1
             : 0;
}

int IsLegendRowUsable(const ScreenHeader& header, int enabled, int selectedCount, int row) {
  if (row < 0 || row >= kLegendRows) return 0;
  for (const LegendSlot& slot : header.legend[row])
    if (IsLegendSlotUsable(slot, enabled, selectedCount)) return 1;
  return 0;
}

int NextUsableLegendRow(const ScreenHeader& header, int enabled, int selectedCount, int row) {
  const int rows = RowsInUse(header);
  // From row 1 of 3 the order is 2, 0, 1: the current row comes last, so it is kept when no other
  // qualifies. A result of 0 can also mean that no row is usable.
  for (int r = std::max(row + 1, 0); r < rows; ++r)
    if (IsLegendRowUsable(header, enabled, selectedCount, r)) return r;
  for (int r = 0; r <= row && r < rows; ++r)
    if (IsLegendRowUsable(header, enabled, selectedCount, r)) return r;
  return 0;
}

int CountUsableLegendRows(const ScreenHeader& header, int enabled, int selectedCount) {
  int n = 0;
  for (int r = 0; r < RowsInUse(header); ++r) n += IsLegendRowUsable(header, enabled, selectedCount, r);
  return n;
}

int CountFilledLegendRows(const ScreenHeader& header) {
  int n = 0;
  for (const LegendRow& row : header.legend)
    if (std::any_of(row.begin(), row.end(), [](const LegendSlot& s) { return s.key != '-'; })) ++n;
  return n;
}

int CountLegendKeys(const ScreenHeader& header) {
  int n = 0;
  for (int r = 0; r < RowsInUse(header); ++r)
    for (const LegendSlot& slot : header.legend[r]) n += slot.key != '-' ? 1 : 0;
  return n;
}

int NextLegendPage(const ScreenHeader& header, int page) {
  const int next = page + 1;
  // Pages count from 0 and at most three are used: with a page count of 3 the order is 0, 1, 2, 0.
  return next >= std::min(header.legendPageCount, 3) ? 0 : next;
}

int OnlyDisplayedShortcuts() { return Prefs().ShortcutsAcrossScreens == 1 ? 1 : 0; }

int OnlyDisplayedItemsSelectable() { return Prefs().SelectAcrossScreens == 1 ? 1 : 0; }

int MatchLegendKey(const ScreenHeader& header, int enabled, int selectedCount, int currentRow,
                   char key, int keyKind, LegendSlot& outSlot, int* row, int* position, char* letter) {
  // Outputs get their no-match values first, so that each return of 0 below leaves them defined.
  EmptySlot(outSlot, 0);
  SetOut(row, 0);
  SetOut(position, 0);
  SetOut(letter, 'X');
  int first = 0;
  int last = RowsInUse(header) - 1;
  if (OnlyDisplayedShortcuts() == 1) {
    // With no rows in use last is -1, so this return is taken whatever the current row.
    if (currentRow < 0 || currentRow > last) return 0;
    first = last = currentRow;
  }
  for (int r = first; r <= last; ++r) {
    if (IsLegendRowUsable(header, enabled, selectedCount, r) == 0) continue;
    for (int p = 0; p < kLegendSlotsPerRow; ++p) {
      const LegendSlot& slot = header.legend[r][p];
      if (IsLegendSlotUsable(slot, enabled, selectedCount) == 0) continue;
      bool match = false;
      // The key of an extended-key slot is only its picture in the legend.
      if (keyKind == kKeyOrdinary)
        match = (slot.keyKind == kSlotKeyTyped || slot.keyKind == kSlotKeyTypedAlso) && SameKeyNoCase(slot.key, key);
      else if (keyKind == kKeyExtended)
        match = slot.keyKind == kSlotKeyExtended && slot.altKey == key;
      if (match) {
        outSlot = slot;
        SetOut(row, r);
        SetOut(position, p);
        SetOut(letter, SlotLetter(p));
        return 1;
      }
    }
  }
  return 0;
}

int HeaderFrameLines() { return 3; }

int FooterFrameLines() { return 1; }

int CountFreeScreenLines(int used) {
  return Prefs().ScreenLineCount - HeaderFrameLines() - FooterFrameLines() - used;
}

int CountHeaderLines(const ScreenHeader& header, int forceTwoLegendLines) {
  int legendLines = 1;
  // Without keys the header takes 1 + 3 - 1 = 3 lines; with keys it takes 4, unless the preference
  // asks for the one-line legend and the caller does not force two.
  if (CountLegendKeys(header) > 0)
    legendLines = Prefs().LegendKeyMode == 1 && forceTwoLegendLines == 0 ? 1 : 2;
  return legendLines + HeaderFrameLines() - 1;
}

int CountListLinesForHeader(const ScreenHeader& header, int extra, int forceTwoLegendLines) {
  // On a 25-line screen with a two-line legend and no extra lines this leaves 25 - 4 - 1 = 20.
  return Prefs().ScreenLineCount - CountHeaderLines(header, forceTwoLegendLines) - FooterFrameLines() - extra;
}

} // namespace qorv
