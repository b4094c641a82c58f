// Sample-rate ladders of the sampler families: the rate of a stored rate code
// and the code of a rate. Codes are 0-based; a code or rate that a ladder does
// not know gives the ladder's default.
#pragma once

#include "base/call_context.h"

namespace qorv {

// Emax-I and Emax II: 0 10000, 1 15625, 2 20000, 3 22050, 4 27778, 5 31250,
// 6 41667, 7 44100, 8 39063; unknown codes 27778. 39000 also has code 8;
// unknown rates code 4.
int GetEmaxRate(CallContext& ctx, int code);
int GetEmaxRateCode(CallContext& ctx, int rate);

// Emulator III, IIIX and ESI: 0 7000 .. 13 50000; unknown codes 44100,
// unknown rates code 11.
int GetEiiiRate(CallContext& ctx, int code);
int GetEiiiRateCode(CallContext& ctx, int rate);

// Akai S1000: 0 8000 .. 17 65540; unknown codes 44100, unknown rates code 11.
int GetAkaiRate(CallContext& ctx, int code);
int GetAkaiRateCode(CallContext& ctx, int rate);

// Emulator II and Emulator I play at one rate: 27778 Hz, code 0.
int GetEiiRate(CallContext& ctx, int code);
int GetEiiRateCode(CallContext& ctx, int rate);
int GetEiRate(CallContext& ctx, int code);
int GetEiRateCode(CallContext& ctx, int rate);

// SoundFont 2 stores rates as they are: -1 for every code and every rate.
int GetSf2Rate(CallContext& ctx, int code);
int GetSf2RateCode(CallContext& ctx, int rate);

// SP-12: one rate, 26040 Hz with code 0.
int GetSp12RateOfCode(CallContext& ctx, int code);
int GetSp12CodeOfRate(CallContext& ctx, int rate);

} // namespace qorv
