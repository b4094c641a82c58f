// The step ladders of Emax voice parameters, read by step when an Emax voice
// enters the internal bank and searched for the nearest step when one is
// written back.
#pragma once

#include <array>
#include <cstdint>

namespace qorv {

// Envelope steps 1..32 (index 0 is step 1).
inline constexpr std::array<std::int32_t, 32> kEmaxAttackLadder{
    0,    10,   20,   35,   45,   59,   72,   85,   96,   105,  135,  180,  250,  330,  410,  510,
    650,  800,  980,  1200, 1500, 1850, 2300, 2750, 3200, 3650, 4150, 4700, 5850, 7200, 8550, 10500};
inline constexpr std::array<std::int32_t, 32> kEmaxHoldLadder{
    0,    80,   150,  220,  280,  340,  400,  470,  540,  600,  660,  730,  800,  870,  930,  990,
    1050, 1120, 1180, 1250, 1310, 1370, 1440, 1500, 1560, 1630, 1690, 1750, 1810, 1870, 1930, 2000};
// Decay and release; the last step is infinite (-1).
inline constexpr std::array<std::int32_t, 32> kEmaxDecayLadder{
    0,     150,   190,   230,   340,   490,   790,   1170,  1560,  2060,   2440,   2890, 3230, 3620, 4040, 4520,
    5050,  5640,  6670,  7490,  8350,  9340,  10450, 11700, 13200, 15700,  21000,  32000, 55000, 110000, 270000, -1};
inline constexpr std::array<std::int32_t, 32> kEmaxSustainLadder{
    0,     248,   495,   743,   990,   1238,  1485,  2228,  2970,  3960,  4455,  5446,  6931,  8168,  9158,  10644,
    11386, 14109, 15347, 19554, 24505, 28218, 31436, 40594, 45545, 55446, 62871, 67822, 80198, 85149, 90099, 100000};

// Filter cutoff in Hz, steps 0..120 (step 13 lies below step 12).
inline constexpr std::array<std::int32_t, 121> kEmaxCutoffLadder{
    16,    17,    18,    19,    21,    23,    25,    27,    29,    31,    33,    36,    39,    37,    40,    43,
    46,    49,    52,    56,    60,    64,    68,    73,    78,    79,    84,    89,    95,    101,   108,   115,
    121,   127,   133,   139,   145,   151,   156,   161,   167,   173,   179,   185,   191,   200,   210,   220,
    230,   240,   250,   260,   270,   280,   290,   300,   310,   320,   330,   340,   350,   380,   410,   440,
    470,   500,   530,   560,   590,   640,   700,   760,   820,   880,   940,   1000,  1060,  1120,  1180,  1240,
    1300,  1500,  1700,  2000,  2500,  3300,  4300,  5000,  6300,  8000,  9500,  10500, 11800, 12900, 14000, 15000,
    16000, 17000, 18200, 18700, 19000, 19200, 19300, 19400, 19480, 19560, 19610, 19660, 19700, 19740, 19770, 19800,
    19830, 19850, 19870, 19890, 19910, 19930, 19960, 19980, 20000};

// Filter keyboard tracking in hundredths of an octave per octave, steps 0..15.
inline constexpr std::array<std::int32_t, 16> kEmaxTrackingLadder{0,   12,  25,  37,  50,  62,  75,  87,
                                                                  100, 112, 125, 137, 150, 162, 175, 187};

// LFO period in ms of the rates 1..120 (index 0 is rate 1).
inline constexpr std::array<std::int32_t, 120> kEmaxLfoPeriodLadder{
    7500, 6800, 6500, 6100, 5800, 5500, 5200, 5000, 4800, 4600, 4400, 4250, 4100, 3950, 3780, 3600, 3480, 3320,
    3200, 3100, 3000, 2900, 2800, 2700, 2600, 2500, 2400, 2300, 2200, 2120, 2030, 1950, 1860, 1780, 1700, 1640,
    1580, 1510, 1450, 1400, 1320, 1250, 1200, 1150, 1100, 1060, 1020, 980,  940,  900,  860,  830,  800,  770,
    740,  710,  675,  640,  605,  570,  550,  510,  480,  460,  435,  410,  390,  373,  360,  350,  340,  330,
    317,  305,  295,  287,  280,  272,  266,  260,  230,  210,  200,  190,  180,  170,  160,  152,  146,  140,
    135,  130,  126,  123,  120,  118,  116,  114,  112,  110,  105,  100,  96,   93,   90,   88,   86,   84,
    82,   80,   75,   70,   66,   63,   60,   58,   56,   54,   52,   50};

// Voice delay in ms, steps 0..63: fixed every third step, thirds between.
inline constexpr std::array<std::int32_t, 64> BuildEmaxDelayLadder() {
  constexpr std::array<std::int32_t, 22> fixed{0,   20,  45,  70,   100,  130,  165,  200,  250,  330,  450,
                                               580, 780, 950, 1270, 1680, 2050, 2800, 3580, 4620, 6120, 7670};
  std::array<std::int32_t, 64> t{};
  for (std::size_t i = 0; i < fixed.size(); ++i) t[i * 3] = fixed[i];
  for (std::size_t k = 0; k + 3 < 64; k += 3) {
    t[k + 1] = t[k] + (t[k + 3] - t[k]) / 3;
    t[k + 2] = t[k] + 2 * (t[k + 3] - t[k]) / 3;
  }
  return t;
}
inline constexpr std::array<std::int32_t, 64> kEmaxDelayLadder = BuildEmaxDelayLadder();

} // namespace qorv
