/*
 * Derives values that a preset holds only in packed or indirect form, leaving the preset itself
 * unchanged. The layer ranges serve both modes of the crossfade derivation: one settles a single
 * voicegroup, the other weighs all valid two-layer voicegroups to choose the preset's point. The
 * routing words are first unpacked into two tables, from which the amount for a control source is
 * then picked. The channel range conversion stands apart and takes its rules from Prefs(). No
 * state is kept between calls.
 */
#include "internal/preset_controls.h"

#include <algorithm>
#include <cmath>

#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr int kCrossfadePoint = 47;
constexpr int kFirstLayerRange = 58;
constexpr int kRoutingFirst = 62;
constexpr std::int32_t kDerivedSplit = 6;

std::array<std::int32_t, 4> LayerRanges(const InternalPreset& preset) {
  std::array<std::int32_t, 4> r{};
  bool unset = false;
  for (int i = 0; i < 4; ++i) {
    r[static_cast<std::size_t>(i)] = preset.parameters[static_cast<std::size_t>(kFirstLayerRange + i)];
    unset = unset || r[static_cast<std::size_t>(i)] == -1;
  }
  // One missing bound discards the other three as well: the keyboard is then split in two halves,
  // the first layer on 0 to 63 and the second on 64 to 127.
  if (unset) r = {0, 63, 64, 127};
  return r;
}

std::int32_t ByteOf(std::int32_t word, int which) {
  if (word < 0) return 0;
  return (word >> (8 * which)) & 0xFF;
}

// Nearest integer; an exact half goes toward zero.
std::int32_t RoundHalfTowardZero(double v) {
  const double t = std::trunc(v);
  const double f = v - t;
  if (f > 0.5) return static_cast<std::int32_t>(t + 1);
  if (f < -0.5) return static_cast<std::int32_t>(t - 1);
  return static_cast<std::int32_t>(t);
}

} // namespace

void DeriveCrossfadeMode(CallContext&, int mode, const InternalPreset& preset, const InternalVoicegroup* voicegroup,
                         std::int32_t* crossfadePoint, InternalVoicegroup* outVoicegroup) {
  const std::array<std::int32_t, 4> r = LayerRanges(preset);
  // Both ends must lie lower, so a layer nested in the other, or equal to it, is below in neither
  // direction.
  const bool priBelow = r[0] < r[2] && r[1] < r[3];
  const bool secBelow = r[2] < r[0] && r[3] < r[1];
  if (mode == 1) {
    if (voicegroup == nullptr || outVoicegroup == nullptr) return;
    // The result is built in a local copy, so both pointers may name the same voicegroup. A type
    // other than 6 passes through unchanged.
    InternalVoicegroup copy = *voicegroup;
    if (copy.crossfadeType == kDerivedSplit) {
      if (priBelow) {
        copy.crossfadeDirection = 1;
        // Type 1 stands for overlapping layers, 2 for layers that do not overlap: 0..70 with
        // 60..127 gives 1, 0..63 with 64..127 gives 2. Layers that only touch at one value also
        // give 2.
        copy.crossfadeType = r[1] > r[2] ? 1 : 2;
      } else if (secBelow) {
        copy.crossfadeDirection = 0;
        copy.crossfadeType = r[3] > r[0] ? 1 : 2;
      } else {
        copy.crossfadeDirection = 0;
        copy.crossfadeType = 0;
      }
    }
    *outVoicegroup = copy;
    return;
  }
  if (mode != 0) return;
  std::int32_t point = preset.parameters[kCrossfadePoint];
  int six = 0, derived = 0;
  for (const InternalVoicegroup& g : preset.voicegroups) {
    if (g.status != kItemValid || g.priVoice == -1 || g.secVoice == -1) continue;
    if (g.crossfadeType == kDerivedSplit) ++six;
    if (g.crossfadeType == 1 || g.crossfadeType == 2) ++derived;
  }
  // The stored point gives way only where type 6 clearly prevails among the two-layer voicegroups:
  // 3 of type 6 against 2 of types 1 and 2 is exactly 1.5 and derives, 1 against 1 does not. With
  // none of type 6 the stored point stays.
  const bool derive = (derived == 0 && six > 0) ||
                      (derived > 0 && static_cast<double>(six) / static_cast<double>(derived) >= 1.5);
  // The point is the middle between the lower layer's top and the upper layer's bottom, for a gap
  // or an overlap alike: 0..70 and 60..127 give 70 + (-10) / 2 = 65. If neither layer is below,
  // the stored point stays.
  if (derive) {
    if (priBelow)
      point = r[1] + (r[2] - r[1]) / 2;
    else if (secBelow)
      point = r[3] + (r[0] - r[3]) / 2;
  }
  if (crossfadePoint != nullptr) *crossfadePoint = point;
}

void UnpackPresetControlTable(CallContext&, const InternalPreset& preset, ControlTable* table0,
                              ControlTable* table1) {
  ControlTable* tables[2] = {table0, table1};
  for (int t = 0; t < 2; ++t) {
    if (tables[t] == nullptr) continue;
    ControlTable& table = *tables[t];
    table.fill(0);
    table[0] = ByteOf(preset.parameters[kRoutingFirst], t);
    // Parameter 63 holds the flags, so entries 1 to 7 skip it and come from parameters 64 to 70.
    for (int i = 1; i <= 7; ++i)
      table[static_cast<std::size_t>(i)] =
          ByteOf(preset.parameters[static_cast<std::size_t>(kRoutingFirst + 1 + i)], t);
    const std::int32_t flags = ByteOf(preset.parameters[kRoutingFirst + 1], t);
    // Bits 0 to 2 become entries 8 to 10: flags of 5 route control sources 0 and 2. Entries 11 to
    // 15 stay zero.
    for (int s = 0; s < 3; ++s) table[static_cast<std::size_t>(8 + s)] = (flags >> s) & 1;
  }
}

int GetPresetControlAmount(CallContext& ctx, int controlSource, int secondarySource, int percentage,
                           const InternalPreset& preset, std::int32_t* amount) {
  // Source 0 leads to entry 4, the main amount itself, so a negative source means main amount
  // only. So does one above 3.
  if (secondarySource < 0) secondarySource = 0;
  const bool secondary = secondarySource >= 0 && secondarySource <= 3;
  const std::size_t secondaryEntry = static_cast<std::size_t>(4 + (secondary ? secondarySource : 0));
  ControlTable tables[2];
  UnpackPresetControlTable(ctx, preset, &tables[0], &tables[1]);
  bool counted[2] = {false, false};
  std::int32_t amounts[2] = {0, 0};
  if (controlSource >= 0 && controlSource <= 2) {
    for (int t = 0; t < 2; ++t) {
      const ControlTable& table = tables[t];
      if (table[0] == 0 || table[static_cast<std::size_t>(8 + controlSource)] == 0) continue;
      // A setting that is on and routed still counts for nothing while its three further values
      // are all zero, or while neither the main nor the chosen submix amount is set.
      if (table[1] == 0 && table[2] == 0 && table[3] == 0) continue;
      if (table[4] == 0 && !(secondary && table[secondaryEntry] != 0)) continue;
      counted[t] = true;
      amounts[t] = table[4];
      if (secondary && table[secondaryEntry] != 0 && table[secondaryEntry] > amounts[t])
        amounts[t] = table[secondaryEntry];
    }
  }
  std::int32_t result = 0;
  const bool any = counted[0] || counted[1];
  if (any) {
    if (counted[0] && counted[1])
      result = amounts[0] > amounts[1] ? amounts[0] : amounts[1];
    else
      result = counted[0] ? amounts[0] : amounts[1];
    // With a main amount of 40 and a submix amount of 90, 50 percent gives 45; 127 gives 63.5 and
    // so 63. The return value ignores the scaling: at 0 percent it is still 1.
    if (percentage != 100)
      result = RoundHalfTowardZero(static_cast<double>(result) * (static_cast<double>(percentage) / 100.0));
  }
  if (amount != nullptr) *amount = result;
  return any ? 1 : 0;
}

void ConvertRangeScale(CallContext&, int convert, std::int32_t sourceCount, std::int32_t targetCount,
                       std::int32_t low, std::int32_t high, std::int32_t* outLow, std::int32_t* outHigh) {
  std::int32_t upper = 128;
  if (convert != 0) {
    const std::int32_t f = std::clamp<std::int32_t>(sourceCount, 1, 128);
    const std::int32_t t = std::clamp<std::int32_t>(targetCount, 1, 128);
    upper = t;
    if (low == -1) low = 1;
    if (high == -1) high = f;
    const int rule = Prefs().VoiceChannelRangeMode;
    const bool keep = rule == 2 || (rule == 1 && f > t);
    if (keep) {
      // A kept range that reaches past the target's last channel slides down whole: 40..48 from 64
      // channels to 32 has an excess of 16 and becomes 24..32.
      const std::int32_t excess = high - t;
      if (f > t && excess > 0) {
        low -= excess;
        high -= excess;
      }
    } else if (f >= t) {
      const std::int32_t ratio = f / t;
      // The low end rounds up and the high end down, so only target channels wholly covered
      // remain: at ratio 2, 3..8 becomes 2..4. A single channel 3 gives 2..1, which the last check
      // turns into 2..2.
      low = (low + ratio - 1) / ratio;
      high = high / ratio;
    } else {
      const std::int32_t ratio = t / f;
      const bool single = low == high;
      // Each source channel widens to a block of ratio channels: at ratio 2, 3..5 becomes 5..10. A
      // single channel 3 becomes 5 alone, or 5..6 when MonoChannelExpansion is 1.
      low = low * ratio - (ratio - 1);
      high = single && Prefs().MonoChannelExpansion != 1 ? low : high * ratio;
    }
  }
  low = std::clamp<std::int32_t>(low, 1, upper);
  high = std::clamp<std::int32_t>(high, 1, upper);
  if (high < low) high = low;
  if (outLow != nullptr) *outLow = low;
  if (outHigh != nullptr) *outHigh = high;
}

} // namespace qorv
