/*
 * Turns generator and modulator values of a SoundFont 2 bank into up to three display texts per
 * row: for a generator its label, value and unit, for a modulator source its name, curve and
 * polarity. DescribeSf2Generator takes default texts from one table and then overrides them for
 * types that need more than a plain number. DescribeSf2ModulatorSource picks between two name
 * tables by the source's midiCc flag. The functions keep no state, and values without a name get a
 * fallback text or an empty row instead of an error.
 */
#include "samplers/sf2/sf2_texts.h"

#include <array>

#include "bank/parameter_encodings.h"
#include "base/format.h"
#include "catalogue/text_utils.h"

namespace qorv {
namespace {

// MIDI keys are counted from the A of the lowest octave by the note names.
std::string Sf2NoteText(CallContext& ctx, int midiKey) {
  std::string text;
  // Key 21 becomes 0 and key 60 becomes 39; keys below 21 give a negative number.
  FormatNoteName(ctx, midiKey - 21, &text);
  return text;
}

// A null label marks a type that gets no row, so test it before using label or unit as text.
struct GeneratorWords {
  const char* label;
  const char* unit;
  // Set for the rows in Hertz, mHz and msec: at preset level these show a multiplying factor
  // instead of an amount in that unit.
  bool factorAtPreset;
};

// Labels and units by type; types without a label show nothing.
GeneratorWords WordsOf(int type) {
  // The gaps in the numbering, such as 14, 18 to 20 and 42, fall to the default and get no row.
  switch (type) {
  case 0: return {"Start Offset:", "Samples", false};
  case 1: return {"End Offset:", "Samples", false};
  case 2: return {"Loop Start Offset:", "Samples", false};
  case 3: return {"Loop End Offset:", "Samples", false};
  case 4: return {"Start Coarse Offset:", "32K Samples", false};
  case 5: return {"MOD LFO to Pitch:", "Cents", false};
  case 6: return {"VIB LFO to Pitch:", "Cents", false};
  case 7: return {"MOD ENV to Pitch:", "Cents", false};
  case 8: return {"Initial Filter Cutoff:", "Hertz", true};
  case 9: return {"Initial Filter Q:", "CentiBells", false};
  case 10: return {"MOD LFO to Filter Fc:", "Cents", false};
  case 11: return {"MOD ENV to Filter Fc:", "Cents", false};
  case 12: return {"End Coarse Offset:", "32K Samples", false};
  case 13: return {"MOD LFO to Volume:", "CentiBells", false};
  case 15: return {"Chorus Effects Send:", "0.1 %", false};
  case 16: return {"Reverb Effects Send:", "0.1 %", false};
  case 17: return {"Panning:", "0.1 %", false};
  case 21: return {"Delay MOD LFO:", "msec", true};
  case 22: return {"Frequency MOD LFO:", "mHz", true};
  case 23: return {"Delay VIB LFO:", "msec", true};
  case 24: return {"Frequency VIB LFO:", "mHz", true};
  case 25: return {"Delay MOD ENV:", "msec", true};
  case 26: return {"Attack MOD ENV:", "msec", true};
  case 27: return {"Hold MOD ENV:", "msec", true};
  case 28: return {"Decay MOD ENV:", "msec", true};
  case 29: return {"Sustain MOD ENV:", "-0.1 %", false};
  case 30: return {"Release MOD ENV:", "msec", true};
  case 31: return {"KeyNo to MOD ENV Hold:", "Cent/Key", false};
  case 32: return {"KeyNo to MOD ENV Decay:", "Cent/Key", false};
  case 33: return {"Delay Volume ENV:", "msec", true};
  case 34: return {"Attack Volume ENV:", "msec", true};
  case 35: return {"Hold Volume ENV:", "msec", true};
  case 36: return {"Decay Volume ENV:", "msec", true};
  case 37: return {"Sustain Volume ENV:", "-CentiBell", false};
  case 38: return {"Release Volume ENV:", "msec", true};
  case 39: return {"KeyNo to Vol ENV Hold:", "Cent/Key", false};
  case 40: return {"KeyNo to Vol ENV Decay:", "Cent/Key", false};
  case 41: return {"Instrument:", "", false};
  case 43: return {"Key Range:", "", false};
  case 44: return {"Velocity Range:", "MIDI Veloc", false};
  case 45: return {"Loop Start Coarse Offset:", "32K Samples", false};
  case 46: return {"Key Number:", "", false};
  case 47: return {"Velocity:", "", false};
  case 48: return {"Initial Attenuation:", "-CentiBell", false};
  case 50: return {"Loop End Coarse Offset:", "32K Samples", false};
  case 51: return {"Coarse Tuning:", "Semitones", false};
  case 52: return {"Fine Tuning:", "Cents", false};
  case 53: return {"Sample:", "", false};
  case 54: return {"Loop Type:", "", false};
  case 56: return {"Scale Tuning:", "Cent/Key", false};
  case 57: return {"Exclusive Class:", "", false};
  case 58: return {"Overriding Root Key:", "", false};
  default: return {nullptr, nullptr, false};
  }
}

// The named MIDI controllers; the general-purpose ones are numbered apart.
const char* MidiControllerName(int index) {
  // nullptr tells MidiSourceName to build a text from the number instead, so a controller left out
  // here still gets a name.
  switch (index) {
  case 0: return "MIDI 0: Bank Select";
  case 1: return "MIDI 1: Modulation Wheel";
  case 2: return "MIDI 2: Breath Controller";
  case 4: return "MIDI 4: Foot Controller";
  case 5: return "MIDI 5: Portamento Time";
  case 6: return "MIDI 6: Data Entry";
  case 7: return "MIDI 7: Main Volume";
  case 8: return "MIDI 8: Balance";
  case 10: return "MIDI 10: Pan";
  case 11: return "MIDI 11: Expression";
  case 12: return "MIDI 12: EffectControl 1";
  case 13: return "MIDI 13: EffectControl 2";
  case 64: return "MIDI 64: Damper/SusPedal";
  case 65: return "MIDI 65: Portamento";
  case 66: return "MIDI 66: Sustenuto";
  case 67: return "MIDI 67: Soft Pedal";
  case 68: return "MIDI 68: Legato Footsw";
  case 69: return "MIDI 69: Hold 2";
  case 70: return "MIDI 70: SoundVar/Exciter";
  case 71: return "MIDI 71: Harmonic/Compres";
  case 72: return "MIDI 72: RelTime/Distort";
  case 73: return "MIDI 73: AtkTime/Equalize";
  case 74: return "MIDI 74: Bright/Expander";
  case 75: return "MIDI 75: Undef/Reverb";
  case 76: return "MIDI 76: Undef/Delay";
  case 77: return "MIDI 77: Undef/PitchTrnsp";
  case 78: return "MIDI 78: Undef/FlangeChor";
  case 79: return "MIDI 79: Undef/SpecialFX";
  case 84: return "MIDI 84: Portamento Cntrl";
  case 91: return "MIDI 91: Effects Depth-1";
  case 92: return "MIDI 92: Tremolo Depth-2";
  case 93: return "MIDI 93: Chorus Depth-3";
  case 94: return "MIDI 94: Celeste Depth-4";
  case 95: return "MIDI 95: Phaser Depth-5";
  case 96: return "MIDI 96: Data Increment";
  case 97: return "MIDI 97: Data Decrement";
  case 98: return "MIDI 98: Non-Reg Par LSB";
  case 99: return "MIDI 99: Non-Reg Par MSB";
  case 100: return "MIDI 100: Reg Par LSB";
  case 101: return "MIDI 101: Reg Par MSB";
  case 120: return "MIDI 120: All Sound Off";
  case 121: return "MIDI 121: Reset Controls";
  case 122: return "MIDI 122: Local Control";
  case 123: return "MIDI 123: All Notes Off";
  case 124: return "MIDI 124: Omni Mode Off";
  case 125: return "MIDI 125: Omni Mode On";
  case 126: return "MIDI 126: Mono Mode On";
  case 127: return "MIDI 127: Poly Mode On";
  default: return nullptr;
  }
}

std::string MidiSourceName(int index) {
  // The general-purpose controllers are numbered 1 to 8 across two ranges: 16 to 19 give 1 to 4,
  // and 80 to 83 give 5 to 8.
  if (index >= 16 && index <= 19) return Format("MIDI %d: General Purp %d", index, index - 15);
  if (index >= 80 && index <= 83) return Format("MIDI %d: General Purp %d", index, index - 75);
  if (const char* name = MidiControllerName(index)) return name;
  // Controller 3, for example, has no entry and reads "MIDI 3: Undefined".
  return Format("MIDI %d: Undefined", index);
}

std::string GeneralSourceName(int index) {
  switch (index) {
  case 0: return "No Controller";
  case 2: return "Note-On Velocity";
  case 3: return "Note-On Key Number";
  case 10: return "Poly Pressure";
  case 13: return "Channel Pressure";
  case 14: return "Pitch Wheel";
  case 16: return "Pitch Wheel Sensitivity";
  case 127: return "Link";
  default: return "Unknown Controller";
  }
}

} // namespace

std::string FormatSf2Factor(CallContext&, double value) {
  // Precision falls as the value grows, which keeps about six digits: 0.5 gives "0.50000",
  // 123.4567 gives "123.457" and 12345.6 gives "12345.6". The tests must run from the largest
  // limit down, or a big value would stop at a smaller one. For finite values the width never
  // pads, because the decimals already make the text longer.
  int width = 1, precision = 5;
  if (value > 99999) {
    width = 6, precision = 1;
  } else if (value > 9999) {
    width = 5, precision = 1;
  } else if (value > 999) {
    width = 4, precision = 2;
  } else if (value > 99) {
    width = 3, precision = 3;
  } else if (value > 9) {
    width = 2, precision = 4;
  }
  return Format("%*.*f", width, precision, value);
}

Sf2RowTexts DescribeSf2Generator(CallContext& ctx, Sf2Generator g, char level) {
  Sf2RowTexts t;
  const GeneratorWords w = WordsOf(g.op);
  // A type without a label returns the row as it was created, before any text is set.
  if (w.label == nullptr) return t;
  t.first = w.label;
  // The plain amount and the table's unit are the defaults; the cases below replace only what
  // differs, so a type without a case shows exactly these.
  t.second = Format("%d", g.amount);
  t.third = w.unit;
  // The factor comes from g.value, not from g.amount. At any other level the same type keeps its
  // amount and unit, so an attack time reads in msec there and in "X times" at 'P'.
  if (w.factorAtPreset && level == 'P') {
    t.second = FormatSf2Factor(ctx, g.value);
    t.third = "X times";
    return t;
  }
  switch (g.op) {
  case 41: t.second = "I" + FormatZeroPaddedNumber(ctx, g.amount, 3); break;
  case 53: t.second = "S" + FormatZeroPaddedNumber(ctx, g.amount, 3); break;
  case 43:
    // amount is the low key and amount2 the high one. The unit column carries the raw numbers, for
    // example "MIDI 36->60", beside the note names.
    t.second = Sf2NoteText(ctx, g.amount) + "->" + Sf2NoteText(ctx, g.amount2);
    t.third = Format("MIDI %d->%d", g.amount, g.amount2);
    break;
  case 44: t.second = Format("%d->%d", g.amount, g.amount2); break;
  case 46:
  case 58:
    // -1 stands for no override. The third text then stays empty, as the table has no unit for
    // these two types.
    if (g.amount == -1) {
      t.second = "None";
    } else {
      t.second = Sf2NoteText(ctx, g.amount);
      t.third = Format("MIDI %d", g.amount);
    }
    break;
  case 47:
    if (g.amount == -1) {
      t.second = "None";
    } else {
      // The table leaves the unit of this type empty so that "None" stands alone; it is added only
      // when there is a velocity, whose number is already in the second text.
      t.third = "MIDI Veloc";
    }
    break;
  // Only 1 and 3 loop; every other amount, 2 included, reads "No loop".
  case 54: t.second = g.amount == 1 ? "Continuous" : g.amount == 3 ? "Sustain" : "No loop"; break;
  case 57:
    if (g.amount == 0) t.second = "None";
    break;
  default: break;
  }
  return t;
}

Sf2RowTexts DescribeSf2ModulatorSource(CallContext&, const Sf2ModSource& s, int kind) {
  Sf2RowTexts t;
  // Tested before kind, so a corrupt source reads the same in any role and none of its other
  // fields are shown.
  if (s.status != kSf2Valid) {
    t.first = "--Corrupt--";
    return t;
  }
  // For kind 2 the index selects a transform rather than a controller, so the second and third
  // texts stay empty.
  if (kind == 2) {
    t.first = s.index == 2 ? "Absolute Value" : "Linear";
    return t;
  }
  const char* sign = s.direction == 0 ? "+" : "-";
  // Both formats take one string, the sign: direction 0 with polarity 0 gives "+Unipolar", and any
  // other values of the two give "-Bipolar".
  t.third = Format(s.polarity == 0 ? "%sUnipolar" : "%sBipolar", sign);
  // Curve 0 and any value above 3 read "Linear".
  t.second = s.curve == 1 ? "Concave" : s.curve == 2 ? "Convex" : s.curve == 3 ? "Switch" : "Linear";
  // The same index means different things in the two tables: 10 is "Poly Pressure" when midiCc is
  // 0 and "MIDI 10: Pan" otherwise.
  t.first = s.midiCc == 0 ? GeneralSourceName(s.index) : MidiSourceName(s.index);
  return t;
}

} // namespace qorv
