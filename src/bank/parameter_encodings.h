// Small conversions of bank parameter values: note and controller names, and
// the byte forms of levels, ratios, offsets and addresses that the Emulator II
// format uses.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "catalogue/natural_keys.h"

namespace qorv {

// Key 0 is the A of the lowest octave; the octave follows the middle-C
// preference (middle C, key 39, is C3 by default, C4 in scientific notation).
void FormatNoteName(CallContext& ctx, int key, std::string* out);
// The same as a value, for texts composed around it.
std::string NoteName(CallContext& ctx, int key);
// -1 "Off", 32 "Pwh (Pitch Bend)", 33 "Chp (Aftertouch)", 0..31 the number;
// other values leave the text as it is.
void FormatControllerName(CallContext& ctx, int controller, std::string* out);

std::uint8_t EncodeLevel49(int value);
int DecodeLevel49(std::uint8_t byte);

// Ratios 1..32 (1 "none" is 0/0).
void GetRatioPair(int index, std::array<std::uint8_t, 2>* out);
int FindRatioPair(const std::array<std::uint8_t, 2>& bytes); // 33 when none matches
void GetRatioTriple(int index, std::array<std::uint8_t, 3>* out);
int FindRatioTriple(const std::array<std::uint8_t, 3>& bytes);

std::uint8_t EncodeOffsetByte(int value);
void EncodeOffsetPair(int value, std::array<std::uint8_t, 2>* out);
void EncodeLowByteWithFF(int value, std::array<std::uint8_t, 2>* out);
void EncodeQuarterPair(int value, std::array<std::uint8_t, 2>* out);
int DecodeQuarterPair(const std::array<std::uint8_t, 2>& bytes);
std::uint8_t EncodeEighthStep(int value);
int DecodeEighthStep(std::uint8_t byte);
// Bytes low, m, high of high x 65536 + (m - 150) x 256 + low.
void EncodeThreeByteAddress(int value, std::array<std::uint8_t, 3>* out);
// An Emulator II sequence address, counted down from offset 485887: low byte
// 255 - d mod 256, high byte 255 - d / 256 with d = 485887 - offset.
void EncodeEiiSequenceAddress(int offset, std::array<std::uint8_t, 2>* out);

} // namespace qorv
