/*
 * Fills tables that turn one-byte codes into times, percentages, tunings and frequencies, and
 * converts an envelope time between the sampler's scale and the internal one. The tables are
 * copied from constants or computed with simple arithmetic, except the cutoff tables, which can
 * also be bent through a second ladder and depend on a preference. Builders write into the
 * caller's span and keep nothing between calls; the one shared state is a column of internal times
 * built at first use. A short table, an unknown letter or a disallowed code is not reported as an
 * error, so callers must size their tables correctly.
 */
#include "samplers/emu3/emu3_ladders.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/helpers.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

// The entries must keep rising strictly: MapEnvelopeTime divides by the distance between
// neighbours and takes the last entry, 163690, as its upper limit.
constexpr std::array<std::int32_t, 128> kEnvelopeTime{
    0,     10,    20,    30,    40,    50,    60,    70,    80,    90,    100,   110,   120,   130,   140,   150,
    160,   170,   180,   190,   200,   210,   220,   230,   250,   260,   280,   290,   320,   340,   360,   380,
    410,   430,   460,   490,   520,   550,   580,   620,   650,   700,   740,   790,   830,   880,   930,   980,
    1040,  1100,  1170,  1240,  1310,  1390,  1470,  1560,  1650,  1740,  1840,  1950,  2060,  2180,  2310,  2440,
    2590,  2730,  2890,  3060,  3230,  3420,  3620,  3820,  4040,  4280,  4520,  4780,  5050,  5340,  5640,  5970,
    6320,  6670,  7060,  7460,  7900,  8350,  8830,  9340,  9870,  10450, 11060, 11700, 12380, 13110, 13880, 14700,
    15560, 16490, 17480, 18530, 19650, 20850, 22130, 23500, 24970, 26540, 28240, 30060, 32020, 34150, 36440, 38930,
    41640, 44600, 47840, 51410, 55340, 59700, 64560, 70030, 76220, 83280, 91400, 100870, 112090, 125650, 142360,
    163690};

// Equal to the envelope times up to code 23 (230), then finer: code 24 is 240 here but 250 there,
// and the last code gives 21690. The two tables can't stand in for each other.
constexpr std::array<std::int32_t, 128> kHoldTime{
    0,     10,    20,    30,    40,    50,    60,    70,    80,    90,    100,   110,   120,   130,   140,   150,
    160,   170,   180,   190,   200,   210,   220,   230,   240,   250,   260,   280,   300,   320,   340,   360,
    380,   400,   420,   440,   470,   490,   520,   540,   570,   600,   630,   660,   690,   730,   760,   800,
    840,   870,   920,   960,   1000,  1050,  1100,  1150,  1200,  1250,  1310,  1370,  1430,  1490,  1560,  1630,
    1700,  1770,  1840,  1920,  2010,  2090,  2180,  2270,  2370,  2470,  2580,  2690,  2800,  2920,  3040,  3170,
    3300,  3440,  3590,  3730,  3890,  4050,  4220,  4400,  4580,  4770,  4960,  5170,  5380,  5600,  5830,  6070,
    6320,  6580,  6850,  7130,  7420,  7720,  8040,  8370,  8710,  9060,  9430,  9810,  10210, 10630, 11060, 11510,
    11970, 12460, 12960, 13490, 14030, 14600, 15190, 15810, 16440, 17110, 17800, 18520, 19260, 20040, 20850, 21690};

// No entry may be zero, because BuildLfoRateLadder divides by each of them to get the periods.
constexpr std::array<std::int32_t, 128> kLfoFrequency{
    80,    110,   150,   180,   210,   250,   280,   310,   350,   390,   420,   460,   500,   540,   580,   630,
    670,   710,   760,   800,   850,   900,   940,   990,   1040,  1100,  1150,  1200,  1250,  1310,  1370,  1420,
    1480,  1540,  1600,  1670,  1730,  1790,  1860,  1930,  2000,  2070,  2140,  2210,  2290,  2360,  2440,  2520,
    2600,  2680,  2770,  2850,  2940,  3030,  3120,  3210,  3310,  3400,  3500,  3600,  3700,  3810,  3910,  4020,
    4130,  4250,  4360,  4480,  4600,  4720,  4840,  4970,  5100,  5230,  5370,  5510,  5650,  5790,  5940,  6080,
    6240,  6390,  6550,  6710,  6880,  7040,  7210,  7390,  7570,  7750,  7930,  8120,  8320,  8510,  8710,  8920,
    9130,  9340,  9560,  9780,  10000, 10230, 10470, 10710, 10950, 11200, 11460, 11710, 11980, 12250, 12520, 12800,
    13090, 13380, 13680, 13990, 14300, 14610, 14930, 15260, 15600, 15940, 16290, 16650, 17010, 17380, 17760, 18140};

// Each entry is a fifth of the envelope time of the same code, for example 82 against 410 at code
// 32. A change to one table breaks that relation unless the other follows.
constexpr std::array<std::int32_t, 128> kPortamento{
    0,    2,    4,    6,    8,     10,    12,    14,    16,    18,    20,    22,    24,    26,    28,    30,
    32,   34,   36,   38,   40,    42,    44,    46,    50,    52,    56,    58,    64,    68,    72,    76,
    82,   86,   92,   98,   104,   110,   116,   124,   130,   140,   148,   158,   166,   176,   186,   196,
    208,  220,  234,  248,  262,   278,   294,   312,   330,   348,   368,   390,   412,   436,   462,   488,
    518,  546,  578,  612,  646,   684,   724,   764,   808,   856,   904,   956,   1010,  1068,  1128,  1194,
    1264, 1334, 1412, 1492, 1580,  1670,  1766,  1868,  1974,  2090,  2212,  2340,  2476,  2622,  2776,  2940,
    3112, 3298, 3496, 3706, 3930,  4170,  4426,  4700,  4994,  5308,  5648,  6012,  6404,  6830,  7288,  7786,
    8328, 8920, 9568, 10282, 11068, 11940, 12912, 14006, 15244, 16656, 18280, 20174, 22418, 25130, 28472, 32738};

// Codes 0 to 63 only. The list ends at -1, so the centre value 0 falls to code 64, where
// BuildPanLadder starts to compute the other half.
constexpr std::array<std::int32_t, 64> kPanLowerHalf{
    -100, -99, -97, -96, -94, -93, -91, -89, -88, -86, -85, -83, -81, -80, -78, -77, -75, -74, -72, -70, -69, -67,
    -66,  -64, -62, -61, -59, -58, -56, -54, -53, -51, -50, -48, -47, -45, -43, -42, -40, -39, -37, -35, -34, -32,
    -31,  -29, -27, -26, -24, -23, -21, -20, -18, -16, -15, -13, -12, -10, -8,  -7,  -5,  -4,  -2,  -1};

// The values rise strictly, so PlainCode can turn a frequency back into exactly one code. The
// steps widen with the code, from 1 near the bottom to over 2000 at the top, which is why Remap
// interpolates codes and not frequencies.
constexpr std::array<std::int32_t, 256> kPlainCutoff{
    0,     26,    27,    28,    29,    30,    31,    32,    33,    34,    35,    36,    37,    39,    40,    41,
    42,    44,    45,    47,    48,    50,    51,    53,    55,    56,    58,    60,    62,    64,    66,    68,
    70,    72,    75,    77,    80,    82,    85,    87,    90,    93,    96,    99,    102,   106,   109,   112,
    116,   120,   124,   128,   132,   136,   140,   145,   149,   154,   159,   164,   169,   175,   180,   186,
    192,   198,   204,   211,   217,   224,   231,   239,   246,   254,   262,   271,   279,   288,   297,   307,
    316,   327,   337,   348,   359,   370,   382,   394,   407,   419,   433,   447,   461,   475,   491,   506,
    522,   539,   556,   574,   592,   611,   630,   650,   671,   692,   714,   737,   760,   784,   809,   835,
    861,   889,   917,   946,   976,   1007,  1039,  1072,  1106,  1141,  1178,  1215,  1254,  1294,  1335,  1377,
    1421,  1466,  1512,  1560,  1610,  1661,  1714,  1768,  1825,  1882,  1942,  2004,  2068,  2133,  2201,  2271,
    2343,  2417,  2494,  2573,  2655,  2739,  2826,  2916,  3009,  3104,  3203,  3304,  3409,  3518,  3629,  3744,
    3863,  3986,  4112,  4243,  4378,  4517,  4660,  4808,  4960,  5118,  5280,  5448,  5621,  5799,  5983,  6173,
    6368,  6570,  6779,  6994,  7216,  7444,  7680,  7924,  8175,  8434,  8702,  8978,  9262,  9556,  9859,  10171,
    10493, 10826, 11169, 11522, 11887, 12264, 12652, 13053, 13466, 13892, 14332, 14785, 15253, 15736, 16233, 16747,
    17276, 17823, 18386, 18967, 19566, 20185, 20822, 21480, 22158, 22858, 23580, 24324, 25091, 25883, 26699, 27541,
    28409, 29305, 30228, 31181, 32163, 33176, 34220, 35297, 36407, 37553, 38734, 39951, 41207, 42502, 43836, 45213,
    46632, 48095, 49604, 51160, 52763, 54417, 56121, 57879, 59691, 61559, 63484, 65469, 67515, 69625, 71799, 74040};

// These 13 falling codes bound 12 segments that together cover 0 to 255. Neighbours must differ,
// since Remap divides by their distance.
constexpr std::array<int, 13> kCutoffBreakpoints{255, 210, 203, 194, 181, 172, 160, 140, 120, 99, 79, 27, 0};
// This is the plain ladder's entry at code 216, so PlainCode finds it like any other breakpoint.
// No row goes higher, so remapped tables never exceed it.
constexpr std::int32_t kOpen = 22158;

// One filter type's curve, given at the breakpoints.
struct CutoffRow {
  int type;
  // True when the list below rises from left to right, which means the cutoff falls as the code
  // grows. It must agree with the list, because Remap uses it to look up the lower frequency of a
  // segment first.
  bool ascending;
  // Parallel to kCutoffBreakpoints: the first value belongs to code 255, the last to code 0. Each
  // must occur exactly in kPlainCutoff.
  std::array<std::int32_t, 13> frequencies;
};

// Two breakpoints are not given for their types: type 1's fourth and type
// 6's eleventh take the plain-ladder value that lies, in code space, where
// their breakpoint lies between the neighbouring ones (10826 and 835).
constexpr std::array<CutoffRow, 12> kCutoffRows{{
    {0, false, {22158, 20185, 17276, 13892, 10493, 9859, 8978, 4960, 2573, 1560, 650, 87, 0}},
    {1, false, {22158, 18386, 14332, 10826, 7444, 5621, 3744, 2068, 1039, 506, 271, 35, 0}},
    {2, false, {22158, 16747, 12652, 8978, 5280, 4243, 2739, 1421, 671, 394, 271, 48, 0}},
    {5, false, {kOpen, kOpen, kOpen, kOpen, kOpen, kOpen, kOpen, kOpen, 10493, 8434, 2826, 316, 0}},
    {6, false, {kOpen, kOpen, kOpen, kOpen, 18386, 15253, 13892, 7924, 4960, 2004, 835, 87, 0}},
    {7, false, {kOpen, kOpen, kOpen, 18386, 15253, 13892, 9262, 6994, 4378, 1294, 112, 44, 0}},
    {8, true, {13466, 14785, 16233, 17276, 17823, 18967, 21480, kOpen, kOpen, kOpen, kOpen, kOpen, kOpen}},
    {9, true, {12652, 13466, 14332, 15253, 16233, 17823, 18967, 21480, kOpen, kOpen, kOpen, kOpen, kOpen}},
    {10, true, {10493, 12264, 13466, 14332, 15736, 16747, 17823, 18967, 21480, kOpen, kOpen, kOpen, kOpen}},
    {15, false, {809, 760, 611, 556, 522, 506, 491, 461, 433, 288, 224, 154, 99}},
    {16, false, {2739, 2573, 2271, 2068, 1825, 1560, 1294, 760, 574, 382, 239, 154, 99}},
    {17, false, {kOpen, kOpen, kOpen, kOpen, 20185, 18386, 12652, 4517, 3744, 946, 556, 136, 99}},
}};

// Copies no more than the table can hold; entries past the N values keep what they had.
template <std::size_t N> void Fill(std::span<std::int32_t> table, const std::array<std::int32_t, N>& values) {
  std::copy_n(values.begin(), std::min(N, table.size()), table.begin());
}

// Signed value of a code.
int Signed(std::size_t code) { return static_cast<std::int8_t>(static_cast<std::uint8_t>(code)); }

// Finds the code whose plain cutoff equals the frequency, searching upward from the given code.
// Without a match the starting code comes back, so a segment's second lookup would then yield a
// flat segment.
int PlainCode(std::int32_t frequency, int from) {
  for (int c = std::max(from, 0); c < 256; ++c)
    if (kPlainCutoff[static_cast<std::size_t>(c)] == frequency) return c;
  // Every breakpoint is a plain-ladder value; a miss would be a table error.
  return from;
}

// Fills all 256 codes segment by segment. The frequencies at both ends become plain-ladder codes p
// and q, the position within the segment is scaled to a code between them, and that code's plain
// cutoff is stored. The table must therefore hold 256 entries, which the caller checks.
void Remap(const std::array<std::int32_t, 13>& f, bool ascending, std::span<std::int32_t> table) {
  const auto& b = kCutoffBreakpoints;
  auto segment = [&](int k) {
    const int hi = b[static_cast<std::size_t>(k)], lo = b[static_cast<std::size_t>(k + 1)];
    if (!ascending) {
      // For type 0 the lowest segment runs from code 0 to 27, with p = 0 and q = 39 (87 Hz). Code
      // 9 gives 9 * 39 / 27 = 13, whose plain cutoff is 39 Hz.
      const int p = PlainCode(f[static_cast<std::size_t>(k + 1)], 0);
      const int q = PlainCode(f[static_cast<std::size_t>(k)], p);
      for (int j = lo; j <= hi; ++j)
        table[static_cast<std::size_t>(j)] =
            kPlainCutoff[static_cast<std::size_t>(std::clamp(p + RoundHalfAway(static_cast<double>(j - lo) * (q - p) / (hi - lo)), 0, 255))];
    } else {
      // Here the lower frequency sits at the upper code, so the distance is counted down from hi.
      // For type 8 between 210 and 255, p = 200 and q = 203; code 225 gives 200 + 30 * 3 / 45 =
      // 202, which is 14332 Hz.
      const int p = PlainCode(f[static_cast<std::size_t>(k)], 0);
      const int q = PlainCode(f[static_cast<std::size_t>(k + 1)], p);
      for (int j = lo; j <= hi; ++j)
        table[static_cast<std::size_t>(j)] =
            kPlainCutoff[static_cast<std::size_t>(std::clamp(p + RoundHalfAway(static_cast<double>(hi - j) * (q - p) / (hi - lo)), 0, 255))];
    }
  };
  // Neighbouring segments both write the breakpoint they share, with the same value, so the table
  // does not depend on the direction of these loops.
  if (ascending)
    for (int k = 0; k <= 11; ++k) segment(k);
  else
    for (int k = 11; k >= 0; --k) segment(k);
}

// The two columns of the envelope time map: the sampler's and the internal.
const std::array<std::int32_t, 128>& InternalEnvelopeTimes() {
  // Built once, on the first call, and shared by later ones. Like the sampler's column it must
  // rise strictly, start at 0 and end at the same top value, or the reverse mapping would lose its
  // range.
  static const std::array<std::int32_t, 128> times = [] {
    std::array<std::int32_t, 128> t{};
    constexpr std::array<std::int32_t, 33> kMiddle{3200,  3700,  4200,  4700,  5300,  5900,  6500,  7100,  7700,
                                                   8300,  8900,  9500,  10100, 10800, 11500, 12200, 13000, 13800,
                                                   14700, 15500, 16500, 17500, 18700, 20000, 21600, 22900, 24500,
                                                   26500, 28500, 30500, 33500, 37000, 40000};
    for (std::size_t i = 0; i < 80; ++i) t[i] = kEnvelopeTime[i] / 2;
    // The middle part leads from half the sampler's time to the full time: 2985 at code 79, 3200
    // at 80, 40000 at 112, then 44600 at 113, where both columns become equal.
    for (std::size_t i = 80; i <= 112; ++i) t[i] = kMiddle[i - 80];
    for (std::size_t i = 113; i < 128; ++i) t[i] = kEnvelopeTime[i];
    return t;
  }();
  return times;
}

} // namespace

ResultRecord BuildEnvelopeSegmentLadder(CallContext& ctx, char segment, std::span<std::int32_t> table) {
  switch (segment) {
  case 'A': case 'a': case 'D': case 'd': case 'R': case 'r': Fill(table, kEnvelopeTime); break;
  case 'H': case 'h': Fill(table, kHoldTime); break;
  case 'S': case 's': return BuildLevelLadder(ctx, table);
  default: break;
  }
  return InitResultRecord();
}

ResultRecord BuildHoldTimeLadder(CallContext& ctx, std::span<std::int32_t> table) {
  return BuildEnvelopeSegmentLadder(ctx, 'H', table);
}

ResultRecord BuildLevelLadder(CallContext&, std::span<std::int32_t> table) {
  // Adding 49 before the integer division rounds up only when the remainder is 78 or more: code 2
  // gives 249 / 127 = 1, code 127 gives exactly 100.
  for (std::size_t c = 0; c < table.size() && c < 128; ++c) table[c] = static_cast<std::int32_t>((100 * c + 49) / 127);
  return InitResultRecord();
}

ResultRecord BuildSignedPercentLadder(CallContext&, std::span<std::int32_t> table) {
  for (std::size_t c = 0; c < table.size() && c < 256; ++c) {
    const int s = Signed(c);
    // The byte -128 counts as -127; otherwise the formula below would give -101. The sign is put
    // back last, so both directions round alike.
    const int m = s == -128 ? 127 : (s < 0 ? -s : s);
    const int v = (100 * m + 49) / 127;
    table[c] = s < 0 ? -v : v;
  }
  return InitResultRecord();
}

ResultRecord BuildPanLadder(CallContext&, std::span<std::int32_t> table) {
  // The upper half is truncated: code 96 gives 3200 / 63 = 50, and code 127 reaches 100.
  for (std::size_t c = 0; c < table.size() && c < 128; ++c)
    table[c] = c < 64 ? kPanLowerHalf[c] : static_cast<std::int32_t>(100 * (c - 64) / 63);
  return InitResultRecord();
}

ResultRecord BuildVoiceDelayLadder(CallContext&, std::span<std::int32_t> table) {
  for (std::size_t c = 0; c < table.size() && c < 256; ++c) table[c] = static_cast<std::int32_t>(6 * c);
  return InitResultRecord();
}

ResultRecord BuildFineTuneLadder(CallContext&, std::span<std::int32_t> table) {
  for (std::size_t c = 0; c < table.size() && c < 256; ++c) {
    const int s = Signed(c);
    // Codes 65 to 191 lie outside -64..64 and are marked as disallowed. Code 192 is the byte -64
    // and gives -1000.
    if (s > 64 || s < -64) table[c] = kEiiiNoValue;
    else if (s >= 0) table[c] = 1000 * s / 64;
    else if (-s % 16 == 0) table[c] = 1000 * s / 64;
    else table[c] = -(1000 * -s / 64 + 10);
  }
  return InitResultRecord();
}

ResultRecord BuildFilterTrackLadder(CallContext&, std::span<std::int32_t> table) {
  for (std::size_t c = 0; c < table.size() && c < 256; ++c) {
    const int s = Signed(c);
    const int m = s == -128 ? 127 : (s < 0 ? -s : s);
    // Two linear parts meet at 64, which is 100; 127 gives 200. The separate case for 63 keeps it
    // at 99, where the first formula would already reach 100.
    const int v = m <= 62 ? 100 * m / 63 : (m == 63 ? 99 : 100 + 100 * (m - 64) / 63);
    table[c] = s < 0 ? -v : v;
  }
  return InitResultRecord();
}

ResultRecord BuildPortamentoLadder(CallContext&, std::span<std::int32_t> table) {
  Fill(table, kPortamento);
  return InitResultRecord();
}

ResultRecord BuildLfoRateLadder(CallContext&, char kind, std::span<std::int32_t> table) {
  if (kind == 'F' || kind == 'f') {
    Fill(table, kLfoFrequency);
  } else {
    // The frequencies are in thousandths of Hz, so a million divided by one is the period in ms:
    // 80 gives 12500.
    for (std::size_t c = 0; c < table.size() && c < 128; ++c)
      table[c] = static_cast<std::int32_t>(std::lround(1000000.0 / kLfoFrequency[c]));
  }
  return InitResultRecord();
}

ResultRecord BuildFilterCutoffLadder(CallContext&, int filterType, std::span<std::int32_t> table) {
  // Remap writes up to index 255 without looking at the size, so a shorter table is left
  // untouched.
  if (table.size() < 256) return InitResultRecord();
  int way = 2; // 0 open, 1 plain, 2 remap
  if (filterType == -1 || filterType == 18) way = 1;
  else if (filterType >= 0 && filterType <= 2) way = 2;
  else {
    // The preference matters only for types other than -1, 0, 1, 2 and 18. Any mode but 0 and 1
    // selects the remapping.
    const int mode = Prefs().NonLowpassCutoffMode;
    way = mode == 0 ? 0 : (mode == 1 ? 1 : 2);
  }
  if (way == 0) {
    std::fill_n(table.begin(), 256, 22049);
  } else if (way == 1) {
    Fill(table, kPlainCutoff);
  } else {
    const CutoffRow* row = nullptr;
    for (const CutoffRow& r : kCutoffRows)
      if (r.type == filterType) row = &r;
    // Types without a row, such as 3 or 11, get a flat table.
    if (row == nullptr) std::fill_n(table.begin(), 256, kOpen);
    else Remap(row->frequencies, row->ascending, table);
  }
  return InitResultRecord();
}

ResultRecord MapEnvelopeTime(CallContext&, std::int32_t time, std::int32_t* out, int direction) {
  const std::int32_t top = kEnvelopeTime.back();
  // This must come before the clamp, which would turn -1 into 0 instead of the longest time.
  if (time == -1) time = top;
  time = std::clamp(time, 0, top);
  const auto& search = direction == 0 ? kEnvelopeTime : InternalEnvelopeTimes();
  const auto& output = direction == 0 ? InternalEnvelopeTimes() : kEnvelopeTime;
  std::int32_t result = output.back();
  // Both columns run from 0 to the same top, so the clamped time falls into some interval. A time
  // on a shared border gives the same result from either side.
  for (std::size_t i = 0; i + 1 < search.size(); ++i) {
    if (search[i] <= time && time <= search[i + 1]) {
      const double span = search[i + 1] - search[i];
      // Interpolates back from the upper neighbour and drops the fraction. In direction 0, 6250
      // lies between 5970 and 6320, giving 3200 - 70 * 215 / 350 = 3157.
      result = static_cast<std::int32_t>(output[i + 1] - (search[i + 1] - time) * static_cast<double>(output[i + 1] - output[i]) / span);
      break;
    }
  }
  if (out != nullptr) *out = result;
  return InitResultRecord();
}

} // namespace qorv
