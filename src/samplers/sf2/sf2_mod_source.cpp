/*
 * Splits the two bytes of a modulator source into fields and judges them. A transform is taken as
 * one 16-bit number instead, with 0 and 2 accepted.
 */
#include "samplers/sf2/sf2_mod_source.h"

namespace qorv {
namespace {

bool ValidController(int index) {
  return !(index == 0 || index == 6 || (index >= 32 && index <= 63) || (index >= 98 && index <= 101) ||
           index >= 120);
}

bool ValidGeneralSource(int index, int kind) {
  switch (index) {
    case 0: case 2: case 3: case 10: case 13: case 14: case 16: return true;
    case 127: return kind != 1; // a link feeds a primary source only
    default: return false;
  }
}

} // namespace

void ParseSf2ModSource(CallContext&, Sf2ModSource& s, std::uint8_t low, std::uint8_t high, int kind) {
  s = Sf2ModSource{};
  s.rawLow = low;
  s.rawHigh = high;
  s.status = kSf2Valid;
  if (kind == 2) {
    s.index = low | high << 8;
    s.curve = 0;
    if (s.index != 0 && s.index != 2) s.status = kSf2SourceBadController;
    return;
  }
  // Low 0x82 with high 0x06 gives index 2, midiCc 1, direction 0, polarity 1 and curve 1.
  s.index = low & 0x7F;
  s.midiCc = low >> 7 & 1;
  s.direction = high & 1;
  s.polarity = high >> 1 & 1;
  s.curve = high >> 2;
  if (s.curve > 3) s.status = kSf2SourceBadCurve;
  // Tested last, so a bad controller replaces a bad curve in the status.
  if (s.midiCc == 1 ? !ValidController(s.index) : !ValidGeneralSource(s.index, kind))
    s.status = kSf2SourceBadController;
}

} // namespace qorv
