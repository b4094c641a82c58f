// What an Emulator III, IIIX or ESI bank file plays, read from its bytes
// alone (no QORV reader): its presets with their key maps, voicegroups and
// voices, and its samples' lengths and loops; and which voices a key plays
// at a velocity, as the family's crossfade types and the ESI's velocity
// ranges let them sound.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qorv::testing {

// One 48-byte voice record; its index in the preset's voices is the number the groups refer to.
struct EiiiBytesVoice {
  int originalKey = 0;
  int sample = 0;
  bool fixedPitch = false;
  double tuningCents = 0; // the fine tuning, 1/64 semitone steps
};

struct EiiiBytesGroup {
  int crossfadeType = 0;
  int secondaryDirection = 0;
  int primary = 0xFF, secondary = 0xFF; // voice numbers, 0xFF none
};

struct EiiiBytesPreset {
  // The slot in the preset table, counted from 0, while sample numbers start at 1.
  int number = 0;
  std::string name;
  int switchLevel = 64;
  std::array<int, 4> velocityRanges{0, 127, 0, 127}; // ESI: primary low, high, secondary low, high
  std::array<int, 88> keyMap{};                      // voicegroup per key, 0xFF none
  std::vector<EiiiBytesGroup> groups;
  std::vector<EiiiBytesVoice> voices;
};

struct EiiiBytesSample {
  std::string name;
  int rate = 0;
  int points = 0;
  bool looped = false;
  bool stereo = false;
};

struct EiiiBytesBank {
  // Stays false for a file that is too short or of an unknown family; check it before using the
  // rest.
  bool ok = false;
  bool esi = false;
  std::vector<EiiiBytesPreset> presets;
  std::map<int, EiiiBytesSample> samples; // by number
};

inline EiiiBytesBank ReadEiiiBankBytes(const std::vector<std::uint8_t>& file) {
  EiiiBytesBank bank;
  // This also covers the 14 family characters below, which are taken without the bounds check of
  // byte().
  if (file.size() < 1866) return bank;
  // Reads past the end give 0, so a bad offset in the file can't read outside the vector.
  const auto byte = [&](std::size_t at) -> std::uint32_t { return at < file.size() ? file[at] : 0; };
  // Little-endian: the bytes 34 12 (hex) give 0x1234.
  const auto le = [&](std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v * 256 + byte(at + static_cast<std::size_t>(i));
    return v;
  };
  const std::string family(file.begin(), file.begin() + 14);
  const bool three = family == "EMULATOR THREE";
  bank.esi = family.rfind("EMU SI-32", 0) == 0;
  if (!three && !bank.esi && family.rfind("EMULATOR 3X", 0) != 0) return bank;
  const std::size_t sampleArea = 76 + le(0x30, 4), sampleBytes = le(0x34, 4);
  const std::size_t sampleTable = three ? 0x204 : 0x1BD2, sampleEntries = three ? 100 : 999;
  for (std::size_t i = 0; i < sampleEntries; ++i) {
    const std::uint32_t v = le(sampleTable + 4 * i, 4);
    // The subtraction is unsigned, so a value below 0x400000 wraps to a huge one and this single
    // comparison rejects both ends.
    if (v == 0 || v - 0x400000u >= sampleBytes) continue;
    const std::size_t block = sampleArea + (v - 0x400000u);
    EiiiBytesSample s;
    for (std::size_t c = 0; c < 16 && byte(block + c) != 0; ++c) s.name += static_cast<char>(byte(block + c));
    const std::uint32_t start = le(block + 20, 4), end = le(block + 28, 4);
    // Two bytes a point, less two points: start 100 and end 2104 give 2004 / 2 - 2 = 1000. The
    // comparison keeps end - start from wrapping and the result from going negative.
    s.points = end > start + 4 ? static_cast<int>((end - start) / 2 - 2) : 0;
    s.rate = static_cast<int>(le(block + 52, 4) & 0xFFFF);
    s.looped = (byte(block + 58) & 1) != 0;
    // Both bits must be set; one alone doesn't count as stereo.
    s.stereo = (byte(block + 58) & 0x60) == 0x60;
    bank.samples[static_cast<int>(i + 1)] = s;
  }
  const std::size_t table = three ? 0x6C : 0x17CA, entries = three ? 100 : 256;
  for (std::size_t i = 0; i < entries; ++i) {
    // A slot whose offset equals the next one is empty. The last slot therefore reads one entry
    // past the count.
    const std::uint32_t at = le(table + 4 * i, 4), next = le(table + 4 * i + 4, 4);
    if (at == next) continue;
    const std::size_t p = three ? at - 0x1A000 + 76 : 11122 + at;
    EiiiBytesPreset preset;
    preset.number = static_cast<int>(i);
    for (std::size_t c = 0; c < 16; ++c) preset.name += static_cast<char>(byte(p + c));
    while (!preset.name.empty() && preset.name.back() == ' ') preset.name.pop_back();
    const std::uint32_t level = byte(p + 50);
    // 0 to 0x3F become 64 to 127, and 0xC0 to 0xFF become 0 to 63.
    preset.switchLevel = level <= 0x3F ? static_cast<int>(level) + 64 : static_cast<int>(level) - 0xC0;
    if (bank.esi)
      for (std::size_t r = 0; r < 4; ++r) preset.velocityRanges[r] = static_cast<int>(byte(p + 45 + r));
    for (std::size_t k = 0; k < 88; ++k) preset.keyMap[k] = static_cast<int>(byte(p + 54 + k));
    const std::size_t groups = byte(p + 53);
    // The voice count is derived from the highest number a group names: groups naming 0 and 3 give
    // four voices, 1 and 2 included.
    int voices = 0;
    for (std::size_t g = 0; g < groups; ++g) {
      const std::size_t e = p + 142 + 4 * g;
      // The low three bits are the type and bit 3 the direction: 0x0A is type 2, direction 1.
      EiiiBytesGroup group{static_cast<int>(byte(e) & 7), static_cast<int>((byte(e) >> 3) & 1),
                           static_cast<int>(byte(e + 2)), static_cast<int>(byte(e + 3))};
      for (const int v : {group.primary, group.secondary})
        if (v != 0xFF) voices = std::max(voices, v + 1);
      preset.groups.push_back(group);
    }
    for (int v = 0; v < voices; ++v) {
      // Voices follow the group entries directly: with two groups, voice 1 starts at p + 142 + 8 +
      // 48.
      const std::size_t b = p + 142 + 4 * groups + 48 * static_cast<std::size_t>(v);
      // The top two bits extend the sample number past 255: low byte 5 with high 1 is sample 261.
      const int high = static_cast<int>((bank.esi ? byte(b + 2) : byte(b + 45)) >> 6);
      // The tuning byte is signed: 32 gives 50 cents, 0xFF about -1.6.
      preset.voices.push_back({static_cast<int>(byte(b)), static_cast<int>(byte(b + 1)) + 256 * high,
                               (byte(b + 47) & 4) != 0, static_cast<std::int8_t>(byte(b + 41)) * 100.0 / 64});
    }
    bank.presets.push_back(preset);
  }
  bank.ok = true;
  return bank;
}

// The voices (by number in the preset) that key k (0..87) plays at the velocity.
inline std::vector<int> EiiiKeyVoices(const EiiiBytesBank& bank, const EiiiBytesPreset& p, int key, int velocity) {
  std::vector<int> out;
  const int g = p.keyMap[static_cast<std::size_t>(key)];
  if (g == 0xFF || g >= static_cast<int>(p.groups.size())) return out;
  const EiiiBytesGroup& group = p.groups[static_cast<std::size_t>(g)];
  for (int slot = 0; slot < 2; ++slot) {
    const int v = slot == 0 ? group.primary : group.secondary;
    // A missing voice drops only its own slot; the other can still sound.
    if (v == 0xFF || v >= static_cast<int>(p.voices.size())) continue;
    // Types not handled below, and type 6 outside an ESI bank, sound both voices at any velocity.
    bool sounds = true;
    if (group.crossfadeType == 2) {
      // A velocity switch: direction 1 puts the secondary above the level.
      const bool above = velocity >= p.switchLevel;
      const bool secondaryAbove = group.secondaryDirection == 1;
      // Exactly one slot passes: at level 64 with direction 1, velocity 64 plays the secondary and
      // 63 the primary.
      sounds = slot == 1 ? above == secondaryAbove : above != secondaryAbove;
    } else if (group.crossfadeType == 6 && bank.esi) {
      const int low = p.velocityRanges[static_cast<std::size_t>(2 * slot)];
      const int high = p.velocityRanges[static_cast<std::size_t>(2 * slot + 1)];
      // Both ends are included, and each slot is tested alone, so overlapping ranges sound both
      // voices and a gap sounds none.
      sounds = low <= velocity && velocity <= high;
    }
    if (sounds) out.push_back(v);
  }
  return out;
}

} // namespace qorv::testing
