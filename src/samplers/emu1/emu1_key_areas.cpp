#include "samplers/emu1/emu1_key_areas.h"

#include <array>

#include "samplers/emu1/emu1_layout.h"

namespace qorv {

ResultRecord CheckEmulatorIKeyAreas(CallContext& ctx, const InternalBank& bank, std::int32_t presetNumber, int mode,
                                    EmuIKeyAreaCounts& counts) {
  const InternalPreset* preset = nullptr;
  for (const PresetNode& node : bank.presets)
    if (node.preset && node.preset->number == presetNumber) {
      preset = &*node.preset;
      break;
    }
  if (preset == nullptr) {
    counts = EmuIKeyAreaCounts{};
    return InitResultRecord();
  }
  // Per sound (0 lower, 1 upper): the count of its first key area, and
  // whether every key area of the sound belongs to that layout.
  std::array<int, 2> first{-1, -1};
  std::array<bool, 2> mixed{false, false};
  int start = 0;
  for (int key = 1; key <= kPresetKeyCount; ++key) {
    const std::int32_t number = preset->keyMap[static_cast<std::size_t>(start)];
    if (key < kPresetKeyCount && preset->keyMap[static_cast<std::size_t>(key)] == number) continue;
    const int low = start, high = key - 1;
    start = key;
    if (number == -1) continue; // unmapped keys are no key area
    EmuIKeyAreaSplit split;
    ResultRecord r = FindEmuIKeyAreaSplit(ctx, low, high, split);
    if (!r.ok()) return r;
    // The upper sound's last area reaches key 63.
    if (split.found == 1 && split.upper == 1 && split.area == split.count && high != 63) split.found = 0;
    const int sound = split.found == 1 ? split.upper : (low >= 39 ? 1 : 0);
    if (split.found == 0) {
      mixed[static_cast<std::size_t>(sound)] = true;
      continue;
    }
    int& seen = first[static_cast<std::size_t>(sound)];
    if (seen == -1)
      seen = split.count;
    else if (seen != split.count)
      mixed[static_cast<std::size_t>(sound)] = true;
  }
  auto countOf = [&](std::size_t sound) {
    if (!mixed[sound]) return first[sound];
    return mode == 1 ? first[sound] : 0;
  };
  counts = {.lowerCount = countOf(0), .upperCount = countOf(1), .valid = mixed[0] || mixed[1] ? 0 : 1};
  return InitResultRecord();
}

} // namespace qorv
