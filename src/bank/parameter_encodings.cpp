/*
 * Converts bank parameter values to display texts and to packed byte forms, and several of those
 * forms back again. Levels and ratios go through lookup tables, while offsets, steps and addresses
 * are computed directly. The functions keep no state between calls; note names also depend on the
 * octave preference, which is read on each call. Functions with an out pointer do nothing when it
 * is null.
 */
#include "bank/parameter_encodings.h"

#include <array>
#include <cstdint>

#include "base/format.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr const char* kNoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// Rounds down where C++ division truncates toward zero: FloorDiv(-1, 12) is -1 and FloorMod(-1,
// 12) is 11, so keys below the first C still index kNoteNames within 0..11.
int FloorDiv(int a, int b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }
int FloorMod(int a, int b) { return a - b * FloorDiv(a, b); }

// Indexed by the negated level and never rising; the walk in Level49Of relies on that order.
constexpr std::uint8_t kLevels[49] = {255, 249, 249, 244, 241, 241, 236, 232, 232, 229, 226, 226, 226,
                                      221, 218, 218, 212, 210, 210, 205, 203, 203, 199, 192, 192, 192,
                                      190, 186, 186, 182, 179, 179, 175, 169, 169, 166, 160, 160, 160,
                                      158, 154, 154, 150, 145, 145, 142, 138, 138, 135};

// Row i holds ratio i + 1, first number then second, so index 24 is 1/1.
constexpr std::uint8_t kRatios[32][2] = {{0, 0},  {1, 255}, {1, 127}, {1, 85}, {1, 63}, {1, 51}, {1, 42}, {1, 31},
                                         {1, 25}, {1, 21},  {1, 17},  {1, 14}, {1, 12}, {1, 9},  {1, 8},  {1, 6},
                                         {1, 5},  {1, 4},   {1, 3},   {2, 5},  {1, 2},  {2, 3},  {3, 4},  {1, 1},
                                         {4, 3},  {3, 2},   {2, 1},   {5, 2},  {3, 1},  {4, 1},  {5, 1},  {6, 1}};

} // namespace

void FormatNoteName(CallContext&, int key, std::string* out) {
  if (out == nullptr) return;
  // Key 39 gives 48, hence C and octave 4, less p: C4 when the preference is 0, otherwise C3.
  const int p = Prefs().NoteOctaveConvention == 0 ? 0 : 1;
  *out = Format("%s%d", kNoteNames[FloorMod(key + 9, 12)], FloorDiv(key + 9, 12) - p);
}

std::string NoteName(CallContext& ctx, int key) {
  std::string text;
  FormatNoteName(ctx, key, &text);
  return text;
}

void FormatControllerName(CallContext&, int controller, std::string* out) {
  if (out == nullptr) return;
  if (controller == -1) *out = "Off";
  else if (controller == 32) *out = "Pwh (Pitch Bend)";
  else if (controller == 33) *out = "Chp (Aftertouch)";
  else if (controller >= 0 && controller <= 31) *out = Format("%d", controller);
}

std::uint8_t EncodeLevel49(int value) {
  const int index = -value;
  if (index < 0) return 255;
  if (index > 48) return 135;
  return kLevels[index];
}

namespace {

// The level of a byte, by a walk of the levels' bounds.
constexpr int Level49Of(std::uint8_t byte) {
  if (byte == 255) return 0;
  for (int i = 0; i <= 48; ++i) {
    // Matches bytes from the next entry up to just below this one, so a repeated entry leaves an
    // empty range and is passed over: 249 stands for levels -1 and -2 and decodes to -1. The last
    // range runs down to 128, and lower bytes fall through to -49 as well.
    const int lower = i + 1 <= 48 ? kLevels[i + 1] : 128;
    if (lower <= byte && byte < kLevels[i]) return -(i + 1);
  }
  return -49;
}

// Every byte's level, walked once: a voice's level is read for every voice
// the conversions and their reports look at.
constexpr std::array<std::int8_t, 256> kLevel49OfByte = [] {
  std::array<std::int8_t, 256> levels{};
  // The counter is an int because a std::uint8_t could never reach 256 and the loop would not end.
  for (int b = 0; b < 256; ++b) levels[static_cast<std::size_t>(b)] = static_cast<std::int8_t>(Level49Of(static_cast<std::uint8_t>(b)));
  return levels;
}();

} // namespace

int DecodeLevel49(std::uint8_t byte) { return kLevel49OfByte[byte]; }

void GetRatioPair(int index, std::array<std::uint8_t, 2>* out) {
  if (out == nullptr || index < 1 || index > 32) return;
  *out = {kRatios[index - 1][0], kRatios[index - 1][1]};
}

int FindRatioPair(const std::array<std::uint8_t, 2>& bytes) {
  for (int i = 1; i <= 32; ++i)
    if (kRatios[i - 1][0] == bytes[0] && kRatios[i - 1][1] == bytes[1]) return i;
  return 33;
}

void GetRatioTriple(int index, std::array<std::uint8_t, 3>* out) {
  if (out == nullptr || index < 1 || index > 32) return;
  // Ratio 1 needs its own bytes, since the general rule would turn 0/0 into 0, 0, 0.
  if (index == 1) {
    *out = {255, 255, 0};
    return;
  }
  // The first number is stored twice and the second as its two's complement: index 26, 3/2,
  // becomes 3, 3, 254.
  const std::uint8_t n = kRatios[index - 1][0];
  *out = {n, n, static_cast<std::uint8_t>(256 - kRatios[index - 1][1])};
}

int FindRatioTriple(const std::array<std::uint8_t, 3>& bytes) {
  for (int i = 1; i <= 32; ++i) {
    std::array<std::uint8_t, 3> t{};
    // Rebuilding each triple keeps the search in step with GetRatioTriple, including its special
    // case for index 1.
    GetRatioTriple(i, &t);
    if (t == bytes) return i;
  }
  return 33;
}

// Counts 256-byte pages from a base of 150 and wraps past 255: 1000 gives page 3 and byte 153.
std::uint8_t EncodeOffsetByte(int value) { return static_cast<std::uint8_t>(((value / 256) + 150) & 0xFF); }

void EncodeOffsetPair(int value, std::array<std::uint8_t, 2>* out) {
  if (out != nullptr) *out = {static_cast<std::uint8_t>(value & 0xFF), EncodeOffsetByte(value)};
}

void EncodeLowByteWithFF(int value, std::array<std::uint8_t, 2>* out) {
  if (out != nullptr) *out = {static_cast<std::uint8_t>(value & 0xFF), 0xFF};
}

void EncodeQuarterPair(int value, std::array<std::uint8_t, 2>* out) {
  if (out != nullptr) *out = {static_cast<std::uint8_t>(value % 4), static_cast<std::uint8_t>(value / 4 + 28)};
}

// 112 is four times the 28 added by EncodeQuarterPair: 10 is stored as 2, 30 and read back as 2 +
// 120 - 112. Values 0 to 911 survive the round trip.
int DecodeQuarterPair(const std::array<std::uint8_t, 2>& bytes) { return bytes[0] + 4 * bytes[1] - 112; }

std::uint8_t EncodeEighthStep(int value) {
  // The high nibble counts eights, the next three bits the remainder, and bit 0 is set: 10 becomes
  // 17, then 2 * 16 + 1 * 2 + 1 = 35. Values -7 to 120 fill the byte exactly.
  return static_cast<std::uint8_t>(((value + 7) / 8) * 16 + ((value + 7) % 8) * 2 + 1);
}

int DecodeEighthStep(std::uint8_t byte) { return (byte >> 4) * 8 + ((byte & 0x0F) >> 1) - 7; }

void EncodeEiiSequenceAddress(int offset, std::array<std::uint8_t, 2>* out) {
  if (out == nullptr) return;
  // Offsets 420352 to 485887 keep d within two bytes; 485000 gives d = 887 and the bytes 136, 252.
  const int d = 485887 - offset;
  *out = {static_cast<std::uint8_t>(255 - d % 256), static_cast<std::uint8_t>(255 - d / 256)};
}

void EncodeThreeByteAddress(int value, std::array<std::uint8_t, 3>* out) {
  if (out == nullptr) return;
  int high = value / 65536;
  const int middle = (value % 65536) / 256;
  // 105 is the largest middle part that still fits a byte once 150 is added.
  if (middle <= 105) {
    *out = {static_cast<std::uint8_t>(value % 256), static_cast<std::uint8_t>(middle + 150),
            static_cast<std::uint8_t>(high)};
    return;
  }
  // Borrows one from the high byte so the middle part turns negative and fits: 30000 gives high 1,
  // rest -35536, m -139 and the bytes 48, 11, 1, which add up to 65536 - 139 * 256 + 48.
  ++high;
  const int rest = value - high * 65536; // negative
  const int m = FloorDiv(rest, 256);
  *out = {static_cast<std::uint8_t>(rest - 256 * m), static_cast<std::uint8_t>(m + 150),
          static_cast<std::uint8_t>(high)};
}

} // namespace qorv
