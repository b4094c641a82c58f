// The Akai S1000 character set: names on a volume are 12 codes of a 41-code
// set, not text. Conversion both ways, the name length the system allows,
// stereo halves and numbered names.
#pragma once

#include <string>
#include <string_view>

#include "base/call_context.h"

namespace qorv {

// Akai names always hold this many codes; shorter names are padded with the
// space code.
inline constexpr int kAkaiNameSize = 12;
inline constexpr unsigned char kAkaiSpaceCode = 10;

// File kinds of Akai volume entries.
inline constexpr int kAkaiKindProgram = 1;
inline constexpr int kAkaiKindSample = 2;
inline constexpr int kAkaiKindDrums = 3;
inline constexpr int kAkaiKindOs = 4;

// 0..9 digits, 10 space, 11..36 'A'..'Z', 37 '#', 38 '+', 39 '-', 40 '.';
// every other code reads as a space.
char AkaiCharToAscii(unsigned char code);
// Digits, letters of either case, '#', '+', '-', '.'; anything else 10.
unsigned char AsciiToAkaiChar(char c);

// A name through the character set and back: lower case becomes upper case,
// characters without a code become spaces. The length is kept.
std::string NormaliseAkaiText(std::string_view text);

// 12 with force set; otherwise 10 while the S950-compatible name preference
// (AkaiNameLength 1) is on, else 12.
int GetAkaiNameLength(CallContext& ctx, int force);

// 1 for a left half ("-L" at characters 11 and 12 of the name fitted to 12),
// 2 for a right half ("-R"), compared in capitals; else 0. *suffix (may be
// null) receives the two characters, or an empty text for 0.
int GetAkaiStereoSuffix(CallContext& ctx, std::string_view name, std::string* suffix);

// The name, spaces up to the name length limit - 3 (a longer name stays
// whole), the number as at least three digits, all fitted to 12 characters.
// Nothing happens when name or out is null.
void MakeNumberedAkaiName(CallContext& ctx, int number, const char* name, std::string* out);

} // namespace qorv
