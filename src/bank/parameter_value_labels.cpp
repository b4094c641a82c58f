/*
 * Turns a parameter row and a value into the text shown for it, in two steps: the row's slot holds
 * a name index, and the index selects the text. InitParameterValueLabels builds both tables from
 * the constant lists and has to run before the lookups, which return an empty string until then.
 * Lookups hand out references into the shared tables, so running the initialisation again
 * invalidates references obtained earlier. There is no locking around the tables.
 */
#include "bank/parameter_value_labels.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace qorv {

namespace {

// By name index. The detail screens show these texts as they stand.
constexpr const char* kNames[kParameterValueNameCount] = {
    "Off", "On", "Primary", "Secondary", "Off", "Velocity fade", "Velocity switch", "Positional",
    "Realtime fade", "Realtime switch", "Linear", "Heavy handed 1", "Heavy handed 2", "Heavy handed 3",
    "Clipped", "Concaved exp. 1", "Concaved exp. 2", "Concaved exp. 3", "Concaved exp. 4", "Concaved exp. 5",
    "S-Shape 1", "S-Shape 2", "S-Shape 3", "Trigger", "Left wheel", "Right wheel", "Pressure(ext.key)",
    "Pedal A/D", "Midi Control A", "Midi Control B", "Footswitch 1", "Footswitch 2", "Off", "Pitch",
    "Filter Cutoff Fc", "Level", "LFO to Pitch", "LFO to Filter Fc", "LFO to Level", "VCA&VCF Atk Rate",
    "Panning", "Crossfade", "Off", "Arpeg. Control", "Seq. Control", "Sustain", "Release", "XfadeVoiceSwitch",
    "Advance Preset", "m2: Minor second", "M2: Major second", "m3: Minor third", "M3: Major third",
    "P4: Perfect fourth", "m5: Minor fifth", "P5: Perfect fifth", "m6: Minor sixth", "M6: Major sixth",
    "m7: Minor seventh", "Oct: Octave", "m9: Minor ninth", "M9: Major ninth", "m10: Minor tenth",
    "M10: Major tenth", "1/2 note", "1/4 note", "1/4 triplet", "1/8 note", "1/8 triplet", "1/16 note",
    "1/16 triplet", "1/32 note", "1/32 triplet", "1/96 note", "Up", "Down", "Up/Down", "Forward Assign",
    "Backward Assign", "Random", "Auto", "Extend", "Memory", "Thru", "Out", "Poly", "Omni", "A", "B", "C",
    "Main", "0.00", "0.12", "0.25", "0.37", "0.50", "0.62", "0.75", "0.87", "1.00", "1.12", "1.25", "1.37",
    "1.50", "1.62", "1.75", "1.87", "Enabled", "Disabled", "Sampled", "Spectrum Synthesized", "Left wheel",
    "Right wheel", "Midi Control C", "Pedal A/D", "Midi Control A", "Midi Control B", "Footswitch 1",
    "Footswitch 2", "Up", "Down", "Up/Down", "Progr", "Backward Assign", "Random", "Enabled", "Disabled", "Off",
    "Seq. Control", "Sustain", "Release", "Sustenuto", "Advance Preset", "Off", "Arp. Start/Stop", "Arp. Latch",
    "Seq. Start/Stop", "Seq. Cont/Stop", "Seq. Punch I/O", "Sustain", "n/a", "Advance Preset", "Backw.Adv.Pres",
    "XfadeVoiceSwitch", "n/a", "1/64t note", "Internal", "MIDI", "Clock 24", "Clock 48", "Clock 96",
    "Logarithmic", "Linear", "Main", "Sub1", "Sub2", "Sub3", "Gate", "Trigger", "Triangle", "Sine", "Sawtooth",
    "Square", "Off", "Pitch", "Pan", "LFO Rate", "LFO to Pitch", "LFO to VCA", "LFO to Cutoff", "LFO to Pan",
    "M7: Major seventh", "VCF NoteOn Q", "Off/Master effects", "Room 1", "Room 2", "Room 3", "Hall 1", "Hall 2",
    "Plate", "Delay", "Panning Delay", "Multitap 1", "Multitap Pan", "3 Tap", "3 Tap Pan", "Soft Room",
    "Warm Room", "Perfect Room", "Tiled Room", "Hard Plate", "Warm Hall", "Spacious Hall", "Bright Hall",
    "Bright Hall Pan", "Bright Plate", "BBall Court", "Gymnasium", "Cavern", "Concert 9", "Concert 10 Pan",
    "Reverse Gate", "Gate 2", "Gate Pan", "Concert 11", "Medium Concert", "Large Concert", "Large Concert Pan",
    "Canyon", "DelayVerb 1", "DelayVerb 2", "DelayVerb 3", "DelayVerb 4 Pan", "DelayVerb 5 Pan", "DelayVerb 6",
    "DelayVerb 7", "DelayVerb 8", "DelayVerb 9", "Chorus 1", "Chorus 2", "Chorus 3", "Chorus 4", "Chorus 5",
    "Doubling", "Slapback", "Flange 1", "Flange 2", "Flange 3", "Flange 4", "Flange 5", "Flange 6", "Flange 7",
    "Big Chorus", "Symphonic", "Ensemble", "Delay", "Delay Stereo", "Delay Stereo 2", "Panning Delay",
    "Delay Chorus", "Pan Delay Chorus 1", "Pan Delay Chorus 2", "Delay Tap 1/3", "Delay Tap 1/4", "Vibrato",
    "Distortion 1", "Distortion 2", "Distorted Flange", "Distorted Chorus", "Distorted Double",
    "Velocity ranges", "Poly All", "Poly 16 A", "Poly 16 B", "Poly 8 A", "Poly 8 B", "Poly 8 C", "Poly 8 D",
    "Poly 4 A", "Poly 4 B", "Poly 4 C", "Poly 4 D", "Poly 2 A", "Poly 2 B", "Poly 2 C", "Poly 2 D", "Mono A",
    "Mono B", "Mono C", "Mono D", "Mono E", "Mono F", "Mono G", "Mono H", "Mono I", "2-pole Lowpass",
    "4-pole Lowpass", "6-pole Lowpass", "2nd Order Lowpass", "4th Order Lowpass", "2nd Order Bandpass",
    "4th Order Bandpass", "Contrary Bandpass", "Swept EQ 1 Octave", "Swept EQ 2>1 Octave",
    "Swept EQ 3>1 Octave", "Phaser 1", "Phaser 2", "Bat-Phaser", "Flanger Lite", "Vocal Ah-Ey-Ee",
    "Vocal Oo-Ah", "Bottom Feeder", "ESI/E3X Lowpass",
};

// Consecutive slots of one row, from its first slot on, by name index.
struct RowFill {
  // Used unchecked as an index into gRows, so it must stay below kParameterValueRowCount.
  int row;
  // Above 0 where the leading values have no text of their own in the list; the slots before it
  // keep what they already held.
  int firstSlot;
  // Refers to a backing array rather than owning a copy. The entries written in place in kRowFills
  // keep theirs alive for the whole program, but a RowFill assigned from a temporary would be left
  // dangling.
  std::initializer_list<std::int16_t> names;
};

// The numbers are positions in kNames, so inserting a text in the middle there shifts every later
// index used here. A text added at the end can still be shown mid-row: row 36 places 171, the
// major seventh, between 58 and 59, which puts the octave at value 12. Equal texts have separate
// entries, so rewording one "Off" leaves rows using another unchanged.
const RowFill kRowFills[] = {
    {0, 0, {24, 25, 26, 27, 28, 29, 30, 31, 111, 112, 113, 114, 115, 116, 117, 118}},
    {1, 0, {32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 172}},
    {2, 0, {
        42, 43, 44, 45, 46, 47, 48, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141,
        142, 143, 144}},
    {11, 0, {83, 84}},
    {16, 0, {85, 86}},
    {28, 0, {64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 145}},
    {29, 1, {80, 81, 82}},
    {30, 0, {74, 75, 76, 77, 78, 79, 119, 120, 121, 122, 123, 124}},
    {36, 1, {49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 171, 59, 60, 61, 62, 63}},
    {40, 0, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}},
    {44, 0, {146, 147, 148, 149, 150}},
    {52, 0, {151, 152}},
    {79, 0, {
        173, 174, 175, 176, 177, 178, 179, 180, 181, 182, 183, 184, 185, 186, 187, 188, 189, 190, 191, 192, 193,
        194, 195, 196, 197, 198, 199, 200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 214,
        215, 216, 217}},
    {87, 0, {
        173, 218, 219, 220, 221, 222, 223, 224, 225, 226, 227, 228, 229, 230, 231, 232, 233, 234, 235, 236, 237,
        238, 239, 240, 241, 242, 243, 244, 245, 246, 247, 248, 249}},
    {118, 0, {159, 160, 161, 162}},
    {130, 0, {275, 276, 277, 278, 279, 280, 281, 282, 283, 284, 285, 286, 287, 288, 289, 290, 291, 292, 293}},
    {132, 0, {163, 164, 165, 166, 167, 168, 169, 170}},
    {139, 0, {107, 108}},
    {140, 0, {91, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106}},
    {146, 4, {87, 88, 89, 90}},
    {153, 0, {157, 158}},
    {159, 0, {153, 154, 155, 156}},
    {162, 0, {
        251, 252, 253, 254, 255, 256, 257, 258, 259, 260, 261, 262, 263, 264, 265, 266, 267, 268, 269, 270, 271,
        272, 273, 274}},
    {203, 0, {2, 3}},
    {204, 0, {4, 5, 6, 7, 8, 9, 250}},
    {207, 0, {125, 126}},
    {211, 0, {109, 110}},
};

// Rows of switches: value 0 "Off", value 1 "On".
constexpr int kOnOffRows[] = {9,   12,  13,  14,  15,  24,  25,  26,  125, 129, 134, 138, 144, 145, 146,
                              147, 148, 149, 150, 151, 152, 155, 156, 157, 160, 161, 163, 202, 210};

// Empty until the initialisation has run; its size is the bound GetParameterValueName checks.
std::vector<std::string> gNames;
// Each cell is an index into gNames, not a text. A cell that no list fills stays 0 and therefore
// reads "Off".
std::vector<std::array<std::int16_t, kParameterValueSlotCount>> gRows;

// Gives failed lookups a string with static lifetime, so they can return a reference like
// successful ones.
const std::string& Empty() {
  static const std::string empty;
  return empty;
}

} // namespace

void InitParameterValueLabels() {
  // Reads exactly kParameterValueNameCount pointers. The constant must match the number of texts,
  // because a larger one would leave null pointers at the end, from which no string may be built.
  gNames.assign(kNames, kNames + kParameterValueNameCount);
  // Replaces all rows with zeros, so a repeated call starts afresh.
  gRows.assign(kParameterValueRowCount, {});
  // Only slot 1 is written, because the zero already in slot 0 selects "Off".
  for (const int row : kOnOffRows) gRows[static_cast<std::size_t>(row)][1] = 1;
  // Runs after the switch rows and overwrites only the slots it lists. Row 146 is in both lists:
  // it keeps "On" at value 1 and gains "A", "B", "C" and "Main" at values 4 to 7.
  for (const RowFill& fill : kRowFills) {
    std::size_t slot = static_cast<std::size_t>(fill.firstSlot);
    // The slot is not checked against the row's width, so firstSlot plus the list length must not
    // exceed kParameterValueSlotCount. Row 79 is the longest, with 45 names.
    for (const std::int16_t name : fill.names) gRows[static_cast<std::size_t>(fill.row)][slot++] = name;
  }
}

const std::string& GetParameterValueName(int index) {
  // The sign is tested before the cast, which would turn a negative index into a huge one.
  if (index < 0 || static_cast<std::size_t>(index) >= gNames.size()) return Empty();
  return gNames[static_cast<std::size_t>(index)];
}

const std::string& GetParameterValueLabel(int row, int value) {
  // Only a row or value outside the table gives the empty string; an unfilled slot inside it gives
  // "Off".
  if (row < 0 || static_cast<std::size_t>(row) >= gRows.size() || value < 0 || value >= kParameterValueSlotCount)
    return Empty();
  // Row 29 with value 2 reads name index 81, "Extend"; value 0 lies before that row's first slot
  // and reads index 0, "Off".
  return GetParameterValueName(gRows[static_cast<std::size_t>(row)][static_cast<std::size_t>(value)]);
}

} // namespace qorv
