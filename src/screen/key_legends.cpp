/*
 * Fills the action-key legend of a ScreenHeader from a descriptor number. FillDescriptorLegend
 * sends a few descriptors to functions that build the legend at run time, because it depends on
 * where the screen was reached from or on the sampler flags of the current screen; the others are
 * looked up in one constant table. FillDefaultLegend empties the legend and then sets at most one
 * row. All paths end in PutSlot, which is called only for positions that have a key, so the full
 * legend keeps whatever the header held in the other positions.
 */
#include "screen/key_legends.h"

#include <algorithm>
#include <initializer_list>

#include "catalogue/sampler_attributes.h"
#include "screen/construction_screen_flags.h"
#include "screen/event_object.h"

namespace qorv {
namespace {

// One slot of a legend row as the tables below give it; key 0 leaves the
// position empty.
struct SlotSpec {
  // An empty slot still takes up its column: in the row R, S, empty, empty, D the Details key
  // lands at position 4, not at 2.
  char key = 0;
  // Each label here is a string literal, which lives for the whole run, so the pointer outlasts
  // the slot lists that are built for a single call. No label in this file is longer than eight
  // characters.
  const char* label = nullptr;
  // A minimum of 0 offers the key with no line selected, as for Refresh; a minimum of 1 needs a
  // selected line, as for Erase.
  int minSelected = 0;
  int maxSelected = 0;
};

using RowSpec = std::initializer_list<SlotSpec>;

// The folder screen answers its Parent and Previous keys with the left and
// right arrow keys.
constexpr char kLeftArrowCode = 75;
// These are the second bytes the console delivers for an arrow key after a 0x00 or 0xE0 prefix,
// the same codes as 0x4B and 0x4D in the line editor. Read alone they would be the letters 'K' and
// 'M', so keyKind has to tell the two apart.
constexpr char kRightArrowCode = 77;

// Sets the key kind and the alternative key in every case, so a position that held an arrow key
// and now gets a letter does not keep the arrow code. A slot with key 0 must be sorted out by the
// caller, since here it would be stored like any other.
void PutSlot(LegendSlot& slot, const SlotSpec& slotText) {
  slot.key = slotText.key;
  slot.label = slotText.label;
  slot.minSelected = slotText.minSelected;
  slot.maxSelected = slotText.maxSelected;
  slot.keyKind = kSlotKeyTyped;
  slot.altKey = '-';
  // '<' is stored as an extended key with code 75 and '>' with code 77; the other keys keep the
  // typed kind and '-'. In this file only the legend of descriptor 211 uses the two.
  if (slotText.key == '<' || slotText.key == '>') {
    slot.keyKind = kSlotKeyExtended;
    slot.altKey = slotText.key == '<' ? kLeftArrowCode : kRightArrowCode;
  }
}

void PutRow(LegendRow& row, RowSpec slots) {
  int position = 0;
  for (const SlotSpec& slotText : slots) {
    // A slot beyond the width of the row is dropped silently, so a surplus key in a list given to
    // SetLegend compiles but never appears.
    if (position >= kLegendSlotsPerRow) break;
    if (slotText.key != 0) PutSlot(row[position], slotText);
    // Counts empty slots too, which is what keeps the keys after a gap in their columns.
    ++position;
  }
}

// The row count is stored as given and not derived from the rows: descriptor 237 passes three rows
// but counts two when its Erase slot is empty. Positions that the lists do not name keep their old
// content, so a caller that needs an empty legend around the new keys has to reset it first.
void SetLegend(ScreenHeader& h, int rowCount, int single, std::initializer_list<RowSpec> rows) {
  h.legendRowCount = rowCount;
  h.selectionStyle = single;
  int r = 0;
  for (const RowSpec& row : rows) {
    if (r >= kLegendRows) break;
    PutRow(h.legend[r], row);
    ++r;
  }
}

// The operating-system screens offer Erase only when they were reached from
// a hard disk or a hard-disk image.
void FillOsLegend(int bankContext, int descriptor, ScreenHeader& h) {
  // Only the exact value 1 offers Erase. With any other value the legends below pass an empty slot
  // in its place, and PutRow then leaves that position alone.
  const bool erase = bankContext == 1;
  const SlotSpec eraseKey{'E', "Erase", 1, 1};
  switch (descriptor) {
  case 68:
    // Erase, when offered, takes the third position of the second row. That row is there anyway
    // for ToHxC and MakeHxC, so the row count is 2 in both cases.
    SetLegend(h, 2, 1,
              {{{'Y', "ToOSFile", 1, 1}, {'H', "ToHD", 1, 1}, {'G', "ToHDImg", 1, 1},
                {'F', "ToFloppy", 1, 1}, {'I', "ToFlpImg", 1, 1}, {'K', "MkFlpImg", 1, 1}},
               {{'X', "ToHxC", 1, 1}, {'J', "MakeHxC", 1, 1}, erase ? eraseKey : SlotSpec{}}});
    return;
  case 192:
    // Differs from 68 in the first row, which starts with Details and has no ToFloppy. Erase again
    // follows MakeHxC and does not change the row count.
    SetLegend(h, 2, 1,
              {{{'D', "Details", 1, 1}, {'Y', "ToOSFile", 1, 1}, {'H', "ToHD", 1, 1},
                {'G', "ToHDImg", 1, 1}, {'I', "ToFlpImg", 1, 1}, {'K', "MkFlpImg", 1, 1}},
               {{'X', "ToHxC", 1, 1}, {'J', "MakeHxC", 1, 1}, erase ? eraseKey : SlotSpec{}}});
    return;
  case 237:
    // Both rows are full here, so Erase has to open a third one: the count is 3 when bankContext
    // is 1 and 2 otherwise. The count must follow the condition, or the legend would claim a row
    // without keys.
    SetLegend(h, erase ? 3 : 2, 1,
              {{{'Y', "ToOSFile", 1, 1}, {'H', "ToHD", 1, 1}, {'G', "ToHDImg", 1, 1},
                {'F', "ToFloppy", 1, 1}, {'I', "ToFlpImg", 1, 1}, {'K', "MkFlpImg", 1, 1}},
               {{'X', "ToHxC", 1, 1}, {'J', "MakeHxC", 1, 1}, {'P', "ToFlpIm1", 1, 1},
                {'Q', "MkFlpIm1", 1, 1}, {'U', "ToHxC1", 1, 1}, {'V', "MakeHxC1", 1, 1}},
               {erase ? eraseKey : SlotSpec{}}});
    return;
  // The six keys fill the first row, so Erase goes to a second: two rows with it, one without. A
  // further descriptor routed to this function without a case of its own would get this legend as
  // well.
  default: // 314 and 315
    SetLegend(h, erase ? 2 : 1, 1,
              {{{'Y', "ToOSFile", 1, 1}, {'H', "ToHD", 1, 1}, {'G', "ToHDImg", 1, 1},
                {'F', "ToFloppy", 1, 1}, {'I', "ToFlpImg", 1, 1}, {'X', "ToHxC", 1, 1}},
               {erase ? eraseKey : SlotSpec{}}});
    return;
  }
}

// Key selection for key-area construction: the secondary-voice keys only
// for families with two voice layers.
void FillKeySelectionLegend(CallContext& ctx, EventObject* current, ScreenHeader& h) {
  // The preset 1 stands if the call does not write through the pointer. The value may be read only
  // after that call, so the order of these lines matters.
  int sharedSamples = 1;
  const int layers = GetEventBankSamplerFlags(ctx, current, &sharedSamples);
  // The sense is inverted: sharedSamples 1 gives selection style 0, any other value gives 1,
  // single selection.
  const int single = sharedSamples == 1 ? 0 : 1;
  // An initializer_list only refers to its array, and that array lives as long as this named list.
  // Both calls below can therefore use it, but it must not be kept beyond the function.
  const RowSpec primary = {{'U', "Undo", 0, 2}, {'R', "Redo", 0, 2}, {'P', "PRI Wav", 1, 2},
                           {'X', "PRI Note", 1, 2}, {'Y', "PRI Tran", 1, 2}, {'Z', "PRI Tune", 1, 2}};
  // With two layers the second row holds Save, Generate and the four SEC keys, which pushes Save
  // As, PresDetl and BankDetl into a third row.
  if (layers == 2) {
    SetLegend(h, 3, single,
              {primary,
               {{'V', "Save", 0, 2}, {'G', "Generate", 0, 2}, {'S', "SEC Wav", 1, 2},
                {'I', "SEC Note", 1, 2}, {'J', "SEC Tran", 1, 2}, {'K', "SEC Tune", 1, 2}},
               {{'W', "Save As", 0, 2}, {'D', "PresDetl", 0, 2}, {'B', "BankDetl", 0, 2}}});
  } else {
    // Without the SEC keys the remaining five fit behind one another in the second row, so the
    // same letters sit at other positions than in the branch above: 'W' is at position 2 of row 1
    // here and at position 0 of row 2 there, counting from 0.
    SetLegend(h, 2, single,
              {primary,
               {{'V', "Save", 0, 2}, {'G', "Generate", 0, 2}, {'W', "Save As", 0, 2},
                {'D', "PresDetl", 0, 2}, {'B', "BankDetl", 0, 2}}});
  }
}

// The legends that are plain data, each with the descriptors that show it.
struct DescriptorLegend {
  // The arrays behind these lists last as long as the table, because it is a namespace-scope
  // constant initialised in place. An entry built inside a function and handed out would refer to
  // numbers that are gone.
  std::initializer_list<int> descriptors;
  // Written by hand and copied as it is, so it has to be raised when an entry gets another row.
  // The entry for 25, 231 and 342 counts one row although it names no key.
  int rowCount = 0;
  int single = 0;
  // The grid has a fixed size, so too many rows or keys fail to compile, unlike the lists for
  // SetLegend, which are cut. Positions an entry does not name have key 0.
  SlotSpec rows[kLegendRows][kLegendSlotsPerRow] = {};
  // Only the entry for descriptor 211 sets this, to 3.
  int pageCount = 0; // 0 leaves the header's
};

// Searched from the top, and the first entry that lists the descriptor wins, so a number belongs
// in one entry only; a second one would never be reached. The same goes for the numbers that
// FillDescriptorLegend handles in its switch. The empty braces inside a row hold columns open: the
// entries for 27 and for 73 and 219 begin with two of them, so that Details stands at position 2.
const DescriptorLegend kDescriptorLegends[] = {
    {{2}, 2, 0,
     {{{'F', "AllFiles", 1, 1}, {'P', "Programs", 1, 1}, {'S', "Samples", 1, 1},
       {'X', "ToHxC", 1, 2}, {'W', "ToWav", 1, 2}, {'L', "Play", 1, 2}},
       {{'D', "Details", 1, 1}, {'O', "OS", 1, 1}, {'U', "Drums", 1, 1},
       {'I', "ToFlpImg", 1, 2}, {'J', "ToFloppy", 1, 2}}}},
    {{3, 6, 12, 21}, 1, 0,
     {{{'Y', "Copy", 1, 2}, {'E', "Erase", 1, 2}}}},
    {{4}, 2, 1,
     {{{'R', "Refresh", 0, 1}, {'S', "ScanType", 0, 1}, {'D', "Data", 1, 1},
       {'W', "ToWav", 1, 1}, {'L', "Play", 1, 1}, {'F', "FormatHD", 1, 1}},
       {{'T', "FormatDD", 1, 1}, {'I', "ToFlpImg", 1, 1}, {'X', "ToHxC", 1, 1},
       {'J', "ToFloppy", 1, 1}}}},
    {{7}, 1, 0,
     {{{'Y', "Copy", 1, 2}, {'W', "ToWav", 1, 2}, {'L', "Play", 1, 2},
       {'E', "Erase", 1, 2}}}},
    {{8}, 2, 1,
     {{{'F', "AllFiles", 1, 1}, {'P', "Programs", 1, 1}, {'S', "Samples", 1, 1},
       {'O', "OS", 1, 1}, {'W', "ToWav", 1, 1}, {'L', "Play", 1, 1}},
       {{'D', "Details", 1, 1}, {'U', "Drums", 1, 1}}}},
    {{9, 11, 22}, 1, 0,
     {{{'F', "ToFloppy", 1, 2}, {'I', "ToFlpImg", 1, 2}, {'X', "ToHxC", 1, 2}}}},
    {{10, 23}, 1, 0,
     {{{'F', "ToFloppy", 1, 2}, {'I', "ToFlpImg", 1, 2}, {'X', "ToHxC", 1, 2},
       {'W', "ToWav", 1, 2}, {'L', "Play", 1, 2}}}},
    {{17}, 3, 1,
     {{{'R', "Refresh", 0, 1}, {'S', "ScanType", 0, 1}, {},
       {}, {'D', "Details", 1, 1}, {'B', "AllBanks", 1, 1}},
       {{'O', "OS", 1, 1}, {'F', "Format", 1, 1}, {'I', "ToHDImg", 1, 1},
       {'H', "ToHD", 1, 1}, {'E', "E3Banks", 1, 1}, {'X', "E3XBanks", 1, 1}},
       {{'J', "ESIBanks", 1, 1}}}},
    {{18, 19, 222, 223}, 2, 0,
     {{{'P', "Presets", 1, 1}, {'S', "Samples", 1, 1}, {'Y', "Copy", 1, 2},
       {'C', "Convert", 1, 2}, {'W', "ToWav", 1, 2}, {'L', "Play", 1, 2}},
       {{'D', "Details", 1, 1}, {'G', "ChngName", 1, 2}, {'R', "Report", 1, 2},
       {'E', "Erase", 1, 2}}}},
    {{24, 32, 83, 139, 174, 227, 230, 260, 261, 341}, 1, 0,
     {{{'D', "Details", 1, 1}, {'W', "ToWav", 1, 2}, {'L', "Play", 1, 2}}}},
    {{25, 231, 342}, 1, 0,
     {}},
    {{26, 229, 340}, 2, 0,
     {{{'P', "Presets", 1, 1}, {'S', "Samples", 1, 1}, {'Y', "Copy", 1, 2},
       {'C', "Convert", 1, 2}, {'W', "ToWav", 1, 2}, {'L', "Play", 1, 2}},
       {{'D', "Details", 1, 1}, {'G', "ChngName", 1, 2}, {'R', "Report", 1, 2}}}},
    {{27}, 2, 1,
     {{{}, {}, {'D', "Details", 1, 1},
       {'B', "Banks", 1, 1}, {'O', "OS", 1, 1}, {'H', "ToHD", 1, 1}},
       {{'I', "ToHDImg", 1, 1}, {'E', "E3Banks", 1, 1}, {'X', "E3XBanks", 1, 1},
       {'J', "ESIBanks", 1, 1}}}},
    {{31}, 2, 0,
     {{{'P', "Presets", 1, 1}, {'S', "Samples", 1, 1}, {'Y', "Copy", 1, 2},
       {'C', "Convert", 1, 2}, {'W', "ToWav", 1, 2}, {'L', "Play", 1, 2}},
       {{'D', "Details", 1, 1}, {'V', "Voices", 1, 1}, {'U', "Upld EII", 1, 2},
       {'J', "Upld DPX", 1, 2}, {'R', "Report", 1, 2}}}},
    {{65, 67}, 2, 0,
     {{{'P', "Presets", 1, 1}, {'S', "Samples", 1, 1}, {'Y', "Copy", 1, 2},
       {'C', "Convert", 1, 2}, {'W', "ToWav", 1, 2}, {'L', "Play", 1, 2}},
       {{'D', "Details", 1, 1}, {'G', "ChngName", 1, 2}, {'U', "UpldEmax", 1, 2},
       {'J', "UpldEmx2", 1, 2}, {'R', "Report", 1, 2}, {'E', "Erase", 1, 2}}}},
    {{66, 69, 137}, 2, 0,
     {{{'P', "Presets", 1, 1}, {'S', "Samples", 1, 1}, {'Y', "Copy", 1, 2},
       {'C', "Convert", 1, 2}, {'W', "ToWav", 1, 2}, {'L', "Play", 1, 2}},
       {{'D', "Details", 1, 1}, {'U', "UpldEmax", 1, 2}, {'J', "UpldEmx2", 1, 2},
       {'R', "Report", 1, 2}}}},
    {{70}, 3, 1,
     {{{'R', "Refresh", 0, 1}, {'S', "ScanType", 0, 1}, {'B', "Banks", 1, 1},
       {'O', "OS", 1, 1}, {'Y', "CopyBank", 1, 1}, {'C', "Convert", 1, 1}},
       {{'W', "ToWav", 1, 1}, {'L', "Play", 1, 1}, {'F', "Format", 1, 1},
       {'I', "ToFlpImg", 1, 1}, {'X', "ToHxC", 1, 1}, {'J', "ToFloppy", 1, 1}},
       {{'K', "UpdateOS", 1, 1}}}},
    {{71, 129, 134, 225, 233, 344}, 1, 1,
     {{{'D', "Details", 1, 1}, {'V', "Voices", 1, 1}}}},
    {{73, 219}, 2, 1,
     {{{}, {}, {'D', "Details", 1, 1},
       {'B', "Banks", 1, 1}, {'O', "OS", 1, 1}, {'H', "ToHD", 1, 1}},
       {{'I', "ToHDImg", 1, 1}}}},
    {{75, 221}, 2, 1,
     {{{'P', "Presets", 1, 1}, {'S', "Samples", 1, 1}, {'Y', "Copy", 1, 1},
       {'C', "Convert", 1, 1}, {'W', "ToWav", 1, 1}, {'L', "Play", 1, 1}},
       {{'D', "Details", 1, 1}, {'R', "Report", 1, 1}}}},
    {{79}, 2, 1,
     {{{'Y', "ToOSFile", 1, 1}, {'H', "ToHD", 1, 1}, {'G', "ToHDImg", 1, 1},
       {'F', "ToFloppy", 1, 1}, {'I', "ToFlpImg", 1, 1}, {'K', "MkFlpImg", 1, 1}},
       {{'X', "ToHxC", 1, 1}, {'J', "MakeHxC", 1, 1}}}},
    {{80, 128, 133, 224, 232, 343}, 1, 1,
     {{{'D', "Details", 1, 1}, {'V', "Voices", 1, 1}, {'K', "KeyAreas", 1, 1}}}},
    {{86, 130, 135, 143, 173, 226, 234, 345}, 1, 1,
     {{{'D', "Details", 1, 1}, {'S', "Samples", 1, 1}}}},
    {{87}, 2, 0,
     {{{'C', "Convert", 1, 2}, {'L', "Play", 1, 2}, {'U', "RS Emax", 1, 2},
       {'W', "MidiEmax", 1, 2}, {'V', "RS Emax2", 1, 2}, {'X', "MidiEmx2", 1, 2}},
       {{'E', "RS EII", 1, 2}, {'S', "MidiSP12", 1, 2}}}},
    {{90, 217}, 2, 1,
     {{{'R', "Refresh", 0, 1}, {'S', "ScanType", 0, 1}, {},
       {}, {'D', "Details", 1, 1}, {'B', "Banks", 1, 1}},
       {{'O', "OS", 1, 1}, {'F', "Format", 1, 1}, {'I', "ToHDImg", 1, 1},
       {'H', "ToHD", 1, 1}}}},
    {{132}, 2, 0,
     {{{'P', "Presets", 1, 1}, {'S', "Samples", 1, 1}, {'Y', "Copy", 1, 2},
       {'C', "Convert", 1, 2}, {'W', "ToWav", 1, 2}, {'L', "Play", 1, 2}},
       {{'D', "Details", 1, 1}, {'I', "Instrmnt", 1, 1}, {'G', "ChngName", 1, 2},
       {'R', "Report", 1, 2}}}},
    {{138}, 1, 1,
     {{{'D', "Details", 1, 1}, {'I', "Instrmnt", 1, 1}, {'Z', "Zones", 1, 1}}}},
    {{140}, 1, 1,
     {{{'D', "Details", 1, 1}, {'S', "Samples", 1, 1}, {'Z', "Zones", 1, 1}}}},
    {{142}, 1, 1,
     {{{'D', "Details", 1, 1}, {'I', "Instrmnt", 1, 1}}}},
    {{158}, 2, 0,
     {{{'D', "Details", 1, 1}, {'L', "Play", 1, 1}, {'U', "Unload", 1, 2},
       {'V', "UnldMono", 1, 2}, {'P', "UnldPRI", 1, 2}, {'S', "UnldSEC", 1, 2}},
       {{'R', "Refresh", 0, 2}}}},
    {{160}, 1, 1,
     {{{'D', "Details", 1, 1}, {'L', "Play", 1, 1}, {'R', "Refresh", 0, 2}}}},
    {{167}, 2, 0,
     {{{'U', "Up/Lower", 1, 1}, {'S', "Samples", 1, 1}, {'Y', "Copy", 1, 2},
       {'C', "Convert", 1, 2}, {'W', "ToWav", 1, 2}, {'L', "Play", 1, 2}},
       {{'D', "Details", 1, 1}}}},
    {{168}, 2, 0,
     {{{'S', "Samples", 1, 1}, {'K', "KeyAreas", 1, 1}, {'Y', "Copy", 1, 2},
       {'C', "Convert", 1, 2}, {'W', "ToWav", 1, 2}, {'L', "Play", 1, 2}},
       {{'D', "Details", 1, 1}, {'B', "BankDetl", 1, 1}}}},
    {{169, 280}, 2, 0,
     {{{'U', "Up/Lower", 1, 1}, {'S', "Samples", 1, 1}, {'Y', "Copy", 1, 2},
       {'C', "Convert", 1, 2}, {'W', "ToWav", 1, 2}, {'L', "Play", 1, 2}},
       {{'D', "Details", 1, 1}, {'O', "OS", 1, 1}, {'I', "ToFlpImg", 1, 2},
       {'X', "ToHxC", 1, 2}, {'K', "UpdateOS", 1, 2}, {'Q', "UpdatROM", 1, 2}}}},
    {{170, 175}, 2, 1,
     {{{'D', "Details", 1, 1}, {'Y', "ToOSFile", 1, 2}, {'I', "ToFlpImg", 1, 2},
       {'K', "MkFlpImg", 1, 2}, {'X', "ToHxC", 1, 2}, {'J', "MakeHxC", 1, 2}},
       {{'Q', "UpdatROM", 1, 2}}}},
    {{171, 172}, 1, 0,
     {{{'D', "Details", 1, 1}, {'S', "Samples", 1, 1}, {'K', "KeyAreas", 1, 1},
       {'Y', "Copy", 1, 2}, {'C', "Convert", 1, 2}}}},
    {{181}, 2, 1,
     {{{'U', "Undo", 0, 1}, {'R', "Redo", 0, 1}, {'D', "Details", 1, 1},
       {'K', "KeyAreas", 1, 1}, {'V', "Save", 0, 1}, {'G', "Generate", 0, 1}},
       {{'B', "BankDetl", 0, 1}, {'W', "Save As", 0, 1}, {'E', "Erase", 1, 1},
       {'C', "Copy", 1, 1}}}},
    {{185}, 1, 0,
     {{{'L', "Play", 1, 2}}}},
    {{188}, 1, 0,
     {{{'P', "Presets", 1, 1}, {'G', "Generate", 1, 2}}}},
    {{189, 281}, 3, 0,
     {{{'P', "Presets", 1, 1}, {'U', "Upld EII", 1, 2}, {'Y', "Copy", 1, 2},
       {'C', "Convert", 1, 2}, {'W', "ToWav", 1, 2}, {'L', "Play", 1, 2}},
       {{'D', "Details", 1, 1}, {'S', "Samples", 1, 1}, {'O', "OS", 1, 1},
       {'J', "Upld DPX", 1, 2}, {'I', "ToFlpImg", 1, 2}, {'X', "ToHxC", 1, 2}},
       {{'V', "Voices", 1, 1}, {'K', "UpdateOS", 1, 2}, {'G', "ToConfig", 1, 1},
       {'R', "Report", 1, 2}}}},
    {{190}, 2, 1,
     {{{'D', "Details", 1, 1}, {'Y', "ToOSFile", 1, 1}, {'H', "ToHD", 1, 1},
       {'G', "ToHDImg", 1, 1}, {'I', "ToFlpImg", 1, 1}, {'K', "MkFlpImg", 1, 1}},
       {{'X', "ToHxC", 1, 1}, {'J', "MakeHxC", 1, 1}, {'C', "ToConfig", 1, 1}}}},
    {{211}, 2, 1,
     {{{'U', "Go&Use", 0, 1}, {'R', "Refresh", 0, 1}, {'D', "Drive", 0, 1},
       {'<', "Parent", 0, 1}, {'T', "Root", 0, 1}, {'F', "Factory", 0, 1}},
       {{'>', "Previous", 0, 1}, {'O', "Original", 0, 1}, {'V', "AltView", 0, 1}}},
     3}, // its three view modes
    {{212}, 1, 1,
     {{{'R', "Refresh", 0, 1}, {'S', "ScanType", 0, 1}}}},
    {{218, 220}, 2, 0,
     {{{'P', "Presets", 1, 1}, {'S', "Samples", 1, 1}, {'Y', "Copy", 1, 2},
       {'C', "Convert", 1, 2}, {'W', "ToWav", 1, 2}, {'L', "Play", 1, 2}},
       {{'D', "Details", 1, 1}, {'R', "Report", 1, 2}}}},
    {{236}, 2, 1,
     {{{'Y', "ToOSFile", 1, 1}, {'H', "ToHD", 1, 1}, {'G', "ToHDImg", 1, 1},
       {'F', "ToFloppy", 1, 1}, {'I', "ToFlpImg", 1, 1}, {'K', "MkFlpImg", 1, 1}},
       {{'X', "ToHxC", 1, 1}, {'J', "MakeHxC", 1, 1}, {'P', "ToFlpIm1", 1, 1},
       {'Q', "MkFlpIm1", 1, 1}, {'U', "ToHxC1", 1, 1}, {'V', "MakeHxC1", 1, 1}}}},
    {{246, 248}, 2, 0,
     {{{'V', "Sounds", 1, 1}, {'U', "UpldFile", 1, 2}, {'Y', "Copy", 1, 2},
       {'C', "Convert", 1, 2}, {'W', "ToWav", 1, 2}, {'L', "Play", 1, 2}},
       {{'D', "Details", 1, 1}, {'J', "UpldSnds", 1, 1}, {'S', "Samples", 1, 1},
       {'K', "RAMSound", 1, 1}, {'Q', "RAMSampl", 1, 1}, {'R', "Report", 1, 2}}}},
    {{247, 249}, 2, 0,
     {{{'Q', "Segments", 1, 1}, {'S', "Songs", 1, 1}, {'X', "Mixes", 1, 1},
       {'D', "Details", 1, 1}, {'U', "UpldFile", 1, 2}, {'J', "UpldSegm", 1, 1}},
       {{'G', "AllSgmnt", 1, 1}, {'K', "AllSongs", 1, 1}, {'R', "Report", 1, 2}}}},
    {{251, 257}, 1, 0,
     {{{'D', "Details", 1, 1}, {'S', "Samples", 1, 1}, {'U', "Upload", 1, 2},
       {'N', "Rename", 1, 2}}}},
    {{252, 255}, 1, 1,
     {{{'D', "Details", 1, 1}, {'U', "Upload", 1, 1}}}},
    {{253, 259}, 1, 0,
     {{{'D', "Details", 1, 1}, {'Q', "Segments", 1, 1}, {'G', "AllSgmnt", 1, 1},
       {'X', "Mixes", 1, 1}, {'N', "Rename", 1, 2}}}},
    {{254, 258}, 1, 0,
     {{{'D', "Details", 1, 1}, {'U', "Upload", 1, 2}, {'N', "Rename", 1, 2}}}},
    {{256, 308}, 1, 1,
     {{{'D', "Details", 1, 1}}}},
    {{273, 282}, 3, 0,
     {{{'P', "Presets", 1, 1}, {'S', "Samples", 1, 1}, {'Y', "Copy", 1, 2},
       {'C', "Convert", 1, 2}, {'W', "ToWav", 1, 2}, {'L', "Play", 1, 2}},
       {{'D', "Details", 1, 1}, {'O', "OS", 1, 1}, {'U', "UpldEmax", 1, 2},
       {'J', "UpldEmx2", 1, 2}, {'I', "ToFlpImg", 1, 2}, {'X', "ToHxC", 1, 2}},
       {{'F', "ToFloppy", 1, 2}, {'K', "UpdateOS", 1, 2}, {'R', "Report", 1, 2}}}},
    {{274, 283}, 3, 0,
     {{{'P', "Presets", 1, 1}, {'S', "Samples", 1, 1}, {'Y', "Copy", 1, 2},
       {'C', "Convert", 1, 2}, {'W', "ToWav", 1, 2}, {'L', "Play", 1, 2}},
       {{'D', "Details", 1, 1}, {'O', "OS", 1, 1}, {'I', "ToFlpImg", 1, 2},
       {'X', "ToHxC", 1, 2}, {'F', "ToFloppy", 1, 2}, {'K', "UpdateOS", 1, 2}},
       {{'R', "Report", 1, 2}}}},
    {{284}, 2, 0,
     {{{'F', "AllFiles", 1, 1}, {'P', "Programs", 1, 1}, {'S', "Samples", 1, 1},
       {'I', "ToFlpImg", 1, 2}, {'W', "ToWav", 1, 2}, {'L', "Play", 1, 2}},
       {{'D', "Details", 1, 1}, {'O', "OS", 1, 1}, {'U', "Drums", 1, 1},
       {'X', "ToHxC", 1, 2}, {'J', "ToFloppy", 1, 2}}}},
    {{312, 313}, 1, 1,
     {{{'Y', "ToOSFile", 1, 1}, {'H', "ToHD", 1, 1}, {'G', "ToHDImg", 1, 1},
       {'F', "ToFloppy", 1, 1}, {'I', "ToFlpImg", 1, 1}, {'X', "ToHxC", 1, 1}}}},
    {{316}, 2, 1,
     {{{'R', "Refresh", 0, 1}, {'S', "ScanType", 0, 1}, {'O', "OS", 1, 1},
       {'F', "Format", 1, 1}, {'I', "ToFlpImg", 1, 1}, {'X', "ToHxC", 1, 1}},
       {{'J', "ToFloppy", 1, 1}}}},
    {{317, 318, 321, 322}, 1, 0,
     {{{'Y', "ToOSFile", 1, 1}, {'H', "ToHD", 1, 1}, {'G', "ToHDImg", 1, 1},
       {'F', "ToFloppy", 1, 2}, {'I', "ToFlpImg", 1, 2}, {'X', "ToHxC", 1, 2}}}},
    {{330}, 2, 1,
     {{{'R', "Refresh", 0, 1}, {'S', "ScanType", 0, 1}, {},
       {}, {'D', "Details", 1, 1}, {'B', "Banks", 1, 1}},
       {{'O', "OS", 1, 1}, {'F', "Format", 1, 1}, {'I', "ToHDImg", 1, 1},
       {'H', "ToHD", 1, 1}, {'J', "ToConfig", 1, 1}}}},
    {{331}, 1, 1,
     {{{'D', "Details", 1, 1}, {'B', "Banks", 1, 1}, {'O', "OS", 1, 1},
       {'H', "ToHD", 1, 1}, {'I', "ToHDImg", 1, 1}, {'C', "ToConfig", 1, 1}}}},
    {{332, 333}, 3, 0,
     {{{'P', "Presets", 1, 1}, {'S', "Samples", 1, 1}, {'Y', "Copy", 1, 2},
       {'C', "Convert", 1, 2}, {'W', "ToWav", 1, 2}, {'L', "Play", 1, 2}},
       {{'D', "Details", 1, 1}, {'V', "Voices", 1, 1}, {'G', "ChngName", 1, 2},
       {'U', "Upld EII", 1, 2}, {'J', "Upld DPX", 1, 2}, {'R', "Report", 1, 2}},
       {{'E', "Erase", 1, 2}}}},
};

} // namespace

// Writes on top of what the header holds and does not clear it: positions without a key stay as
// they were, and so does the page count for every descriptor but 211. A caller that reuses a
// header therefore has to empty its legend before the call.
void FillDescriptorLegend(CallContext& ctx, EventObject* current, int bankContext, int descriptor, ScreenHeader& h) {
  switch (descriptor) {
  case 68: case 192: case 237: case 314: case 315:
    FillOsLegend(bankContext, descriptor, h);
    return;
  // The one descriptor whose legend needs ctx and the current screen; the table and the
  // operating-system legends use neither.
  case 182:
    FillKeySelectionLegend(ctx, current, h);
    return;
  default:
    break;
  }
  for (const DescriptorLegend& e : kDescriptorLegends) {
    // The descriptor lists are short and unsorted, so each is scanned in full. A descriptor found
    // in none lets the loop run out with the header untouched.
    if (std::find(e.descriptors.begin(), e.descriptors.end(), descriptor) == e.descriptors.end()) continue;
    h.legendRowCount = e.rowCount;
    h.selectionStyle = e.single;
    // Goes over the whole grid and not just the counted rows, so a key in a row beyond rowCount
    // would still be written to the header.
    for (int r = 0; r < kLegendRows; ++r) {
      for (int position = 0; position < kLegendSlotsPerRow; ++position)
        if (e.rows[r][position].key != 0) PutSlot(h.legend[r][position], e.rows[r][position]);
    }
    // 0 means that the entry has no opinion, not that there are no pages, hence the test before
    // the header's value is replaced.
    if (e.pageCount != 0) h.legendPageCount = e.pageCount;
    return;
  }
}

void FillDefaultLegend(CallContext& ctx, int descriptor, ScreenHeader& h) {
  // The reset has to come first: SetLegend writes only the positions it is given, so keys of the
  // longer legend would otherwise remain beside the short one.
  ResetLegend(ctx, h, 0, -1, -1);
  // Needed for the descriptors without a case below, which end with this flag and the emptied
  // legend. In the other cases SetLegend sets the same value again.
  h.selectionStyle = 1;
  switch (descriptor) {
  // Both keys have a minimum of 0, so they can be used while no line is selected.
  case 4: case 70: case 316:
    SetLegend(h, 1, 1, {{{'R', "Refresh", 0, 1}, {'S', "ScanType", 0, 1}}});
    return;
  // The two empty slots keep Details at position 4, where the full legends of these three
  // descriptors have it too.
  case 17: case 90: case 217:
    SetLegend(h, 1, 1, {{{'R', "Refresh", 0, 1}, {'S', "ScanType", 0, 1}, {},
                {}, {'D', "Details", 1, 1}}});
    return;
  // Here Details follows directly at position 2, although the full legend of 330 has it at
  // position 4.
  case 330:
    SetLegend(h, 1, 1, {{{'R', "Refresh", 0, 1}, {'S', "ScanType", 0, 1}, {'D', "Details", 1, 1}}});
    return;
  // Details takes the first position wherever the full legend has it: for 26 it opens the second
  // row there, for 308 it is the only key.
  case 26: case 27: case 31: case 66: case 69: case 73: case 132: case 137: case 167: case 168: case 169:
  case 170: case 171: case 189: case 190: case 218: case 219: case 220: case 229: case 246: case 247:
  case 248: case 249: case 273: case 274: case 280: case 281: case 282: case 283: case 308: case 331:
  case 340:
    SetLegend(h, 1, 1, {{{'D', "Details", 1, 1}}});
    return;
  // Play is limited to one selected line here, while the full legend of 87 accepts a maximum of 2.
  case 87:
    SetLegend(h, 1, 1, {{{'L', "Play", 1, 1}}});
    return;
  default:
    return;
  }
}

} // namespace qorv
