/*
 * Checks how the key runs of a preset are counted as key areas in the lower half (keys 15 to 38)
 * and the upper half (39 to 63). BankWithRuns turns the runs of a case into a bank with one
 * preset, which CheckEmulatorIKeyAreas then reads in modes 0 and 1. The modes differ only where a
 * half holds a run that does not fit.
 */
#include "samplers/emu1/emu1_key_areas.h"

#include <gtest/gtest.h>

#include <vector>

namespace qorv::testing {
namespace {

struct KeyRun {
  int low, high;
  std::int32_t voicegroup;
};

InternalBank BankWithRuns(CallContext& ctx, const std::vector<KeyRun>& runs) {
  InternalBank bank;
  PresetNode node = NewPresetNode(ctx);
  node.preset = NewInternalPreset(ctx);
  node.preset->number = 4;
  // Both ends are inclusive, and a later run overwrites keys it shares with an earlier one.
  for (const KeyRun& run : runs)
    for (int key = run.low; key <= run.high; ++key) node.preset->keyMap[static_cast<std::size_t>(key)] = run.voicegroup;
  bank.presets.push_back(std::move(node));
  return bank;
}

TEST(Emu1KeyAreas, LayoutsOfEachSound) {
  CallContext ctx;
  struct Case {
    const char* what;
    std::vector<KeyRun> runs;
    int lower0, upper0, lower1, upper1, valid;
  };
  // In the mixed case 15 to 26 is one of two areas but 27 to 30 is one of six, so mode 0 gives 0
  // while mode 1 gives 2.
  const std::vector<Case> cases = {
      {"one lower, two upper", {{15, 38, 1}, {39, 50, 2}, {51, 63, 3}}, 1, 2, 1, 2, 1},
      {"three lower, no upper", {{15, 22, 1}, {23, 30, 2}, {31, 38, 1}}, 3, -1, 3, -1, 1},
      {"six upper, one of them", {{55, 58, 5}}, -1, 6, -1, 6, 1},
      {"lower mixes two and six", {{15, 26, 1}, {27, 30, 2}, {31, 38, 3}, {39, 63, 4}}, 0, 1, 2, 1, 0},
      {"a lower range that is no area", {{16, 20, 1}, {39, 63, 2}}, 0, 1, -1, 1, 0},
      {"the upper last area stops short of 63", {{39, 50, 1}, {51, 62, 2}}, -1, 0, -1, 2, 0},
      {"no key areas", {}, -1, -1, -1, -1, 1},
  };
  for (const Case& c : cases) {
    const InternalBank bank = BankWithRuns(ctx, c.runs);
    for (int mode : {0, 1}) {
      EmuIKeyAreaCounts counts{.lowerCount = 99, .upperCount = 99, .valid = 99};
      ASSERT_TRUE(CheckEmulatorIKeyAreas(ctx, bank, 4, mode, counts).ok()) << c.what;
      EXPECT_EQ(counts.lowerCount, mode == 0 ? c.lower0 : c.lower1) << c.what << " mode " << mode;
      EXPECT_EQ(counts.upperCount, mode == 0 ? c.upper0 : c.upper1) << c.what << " mode " << mode;
      EXPECT_EQ(counts.valid, c.valid) << c.what << " mode " << mode;
    }
  }
  // The bank has no preset 7: the call succeeds but clears valid, whereas preset 4 without keys
  // stays valid.
  EmuIKeyAreaCounts counts{.lowerCount = 0, .upperCount = 0, .valid = 1};
  ASSERT_TRUE(CheckEmulatorIKeyAreas(ctx, BankWithRuns(ctx, {}), 7, 1, counts).ok());
  EXPECT_EQ(counts.lowerCount, -1);
  EXPECT_EQ(counts.upperCount, -1);
  EXPECT_EQ(counts.valid, 0);
}

} // namespace
} // namespace qorv::testing
