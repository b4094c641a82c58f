// Raw Emulator II bank images for tests, laid out byte by byte from the bank
// layout's tables (not through the encoder): the current-preset block of the
// current preset, the address tables, one 256-byte record per voice, the
// preset records and the sample memory after them. Every value not named
// here is the plain default of its field, so that what the reader decodes
// encodes back to the same bytes.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qorv::testing {

struct EiiTestSample {
  std::int32_t length = 1000;
  std::uint8_t fill = 0x80; // every delta code of the sample
};

struct EiiTestVoice {
  int slot = 1;   // voice number: entry of the voice address table
  int sample = 0; // index into the samples
  std::string name = "VOICE";
  bool loopOn = true;
  std::int32_t loopStart = 100; // from the sample's start
  std::int32_t loopLength = 500;
};

// A preset of key runs; a run's voices are voice numbers, 0 none.
struct EiiTestRun {
  int keys = 61;
  int voice1 = 1;
  int voice2 = 0;
  int root1 = 30; // 88-key numbering; at most the run's first key + 16
  int root2 = 30;
  int high1 = 7, low1 = 0;
};

struct EiiTestPreset {
  int slot = 1;
  std::string name = "PRESET";
  std::vector<EiiTestRun> runs{EiiTestRun{}};
};

struct EiiTestBank {
  std::vector<EiiTestSample> samples{EiiTestSample{}};
  std::vector<EiiTestVoice> voices{EiiTestVoice{}};
  std::vector<EiiTestPreset> presets{EiiTestPreset{}};
  int current = 0; // index into presets
  // Extra bytes after the last preset, inside the parameter memory.
  int spare = 0;

  static constexpr std::int32_t kMemory = 485888;

  static void Address3(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t offset) {
    const std::uint32_t v = static_cast<std::uint32_t>(offset + 38400);
    b[at] = static_cast<std::uint8_t>(v), b[at + 1] = static_cast<std::uint8_t>(v >> 8);
    b[at + 2] = static_cast<std::uint8_t>(v >> 16);
  }
  static void Count3(std::vector<std::uint8_t>& b, std::size_t at, std::int64_t value) {
    const std::uint32_t v = static_cast<std::uint32_t>(value) & 0xFFFFFF;
    b[at] = static_cast<std::uint8_t>(v), b[at + 1] = static_cast<std::uint8_t>(v >> 8);
    b[at + 2] = static_cast<std::uint8_t>(v >> 16);
  }
  static void Address2(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t offset) {
    const std::uint32_t v = static_cast<std::uint32_t>(offset + 38400);
    b[at] = static_cast<std::uint8_t>(v), b[at + 1] = static_cast<std::uint8_t>(v >> 8);
  }
  static std::uint8_t Page(std::int32_t offset) { return static_cast<std::uint8_t>(offset / 256 + 150); }

  std::int32_t VoiceOffset(std::size_t i) const { return 1280 + 256 * static_cast<std::int32_t>(i); }
  std::int32_t VoicesEnd() const { return VoiceOffset(voices.size()); }
  static std::int32_t PresetLength(const EiiTestPreset& p) {
    std::int32_t n = 2 + 35 + 4;
    for (std::size_t i = 0; i < p.runs.size(); ++i) n += 8;
    return n;
  }
  std::int32_t PresetOffset(std::size_t i) const {
    std::int32_t at = VoicesEnd();
    for (std::size_t j = 0; j < i; ++j) at += PresetLength(presets[j]);
    return at;
  }
  std::int32_t ParameterEnd() const { return PresetOffset(presets.size()) + spare; }
  std::int32_t SampleStart(std::size_t i) const {
    std::int32_t at = ParameterEnd();
    for (std::size_t j = 0; j < i; ++j) at += samples[j].length;
    return at;
  }
  std::int32_t SampleEnd() const { return SampleStart(samples.size()); }
  int VoiceIndex(int slot) const {
    for (std::size_t i = 0; i < voices.size(); ++i)
      if (voices[i].slot == slot) return static_cast<int>(i);
    return -1;
  }

  static void Header(std::vector<std::uint8_t>& b, std::size_t h, const EiiTestPreset& p) {
    b[h + 8] = 0x80;
    for (std::size_t i = 0; i < 12; ++i) b[h + 9 + i] = i < p.name.size() ? static_cast<std::uint8_t>(p.name[i]) : 0x20;
    for (std::size_t i = 23; i <= 28; ++i) b[h + i] = 1; // parameters 17, 18, 20..22 and 10 of 0
  }

  void Voice(std::vector<std::uint8_t>& b, std::size_t i) const {
    const EiiTestVoice& v = voices[i];
    const std::size_t at = static_cast<std::size_t>(VoiceOffset(i));
    const std::uint8_t page = Page(VoiceOffset(i));
    const std::int64_t s = SampleStart(static_cast<std::size_t>(v.sample));
    const std::int64_t n = s + samples[static_cast<std::size_t>(v.sample)].length;
    const std::int64_t l = v.loopStart, k = v.loopLength;
    const auto put = [&](std::size_t off, std::initializer_list<std::uint8_t> bytes) {
      for (std::uint8_t x : bytes) b[at + off++] = x;
    };
    put(0, {4, 3});
    b[at + 5] = 2, b[at + 9] = 1, b[at + 17] = 1;
    if (v.loopOn) { // the plain looped form
      Address3(b, at + 2, static_cast<std::int32_t>(s - 1));
      Count3(b, at + 6, 0x500000 - l);
      Address3(b, at + 10, static_cast<std::int32_t>(s + l - 1));
      Count3(b, at + 14, 0x4FFFFF - (k - 1));
      Count3(b, at + 19, 0xFFFFF - (n - (s + l) - 1));
    } else {
      Address3(b, at + 2, static_cast<std::int32_t>(s - 1));
      Count3(b, at + 6, 0x4FFFFF - (n - s - 3));
      Address3(b, at + 10, static_cast<std::int32_t>(n - 3));
      Count3(b, at + 14, 0x4FFFFF);
      Count3(b, at + 19, 0xFFFFF);
    }
    b[at + 28] = 1;  // LFO delay 0
    b[at + 29] = 15; // LFO rate 1
    put(32, {0, 0xFF, 0xA5, page, 0, 4, 0x90, page, 0, 28, 0, 28, 0, 28, 99});
    std::fill_n(b.begin() + static_cast<std::ptrdiff_t>(at + 48), 32, std::uint8_t{255}); // key code 120, level 0
    for (std::size_t off : {144u, 158u, 165u, 179u}) put(off, {1, 1, 1}); // decay rate 1
    put(147, {4, 0, 0x97, page, 0xFF, 0xFF, 0, 0, 0, 0xF3, 0x0F});
    put(161, {0, 0, 0xF3, 0x0F});
    put(168, {0xFF, 7, 0xAC, page, 0xFF, 0xFF, 0, 7, 0, 0xF3, 0x0F});
    put(182, {7, 0, 0xF3, 0x0F});
    for (std::size_t c = 0; c < 12; ++c)
      b[at + 186 + c] = c < v.name.size() ? static_cast<std::uint8_t>(v.name[c]) : 0x20;
    b[at + 198] = v.loopOn ? 4 : 0;
    Address3(b, at + 199, static_cast<std::int32_t>(s));
    Count3(b, at + 202, n - s);
    Address3(b, at + 205, static_cast<std::int32_t>(s + l));
    Count3(b, at + 208, k);
    Address3(b, at + 211, static_cast<std::int32_t>(s));
    Count3(b, at + 214, n - s);
    std::fill_n(b.begin() + static_cast<std::ptrdiff_t>(at + 240), 16, std::uint8_t{135}); // key code 60
  }

  void Preset(std::vector<std::uint8_t>& b, std::size_t i) const {
    const EiiTestPreset& p = presets[i];
    const std::size_t at = static_cast<std::size_t>(PresetOffset(i));
    const std::int32_t length = PresetLength(p);
    b[at] = static_cast<std::uint8_t>(length), b[at + 1] = static_cast<std::uint8_t>(length >> 8);
    Header(b, at + 2, p);
    std::size_t r = at + 37;
    int first = 0;
    for (const EiiTestRun& run : p.runs) {
      b[r++] = static_cast<std::uint8_t>(0xC0 + run.keys);
      b[r++] = 0;
      const std::array<int, 2> voice{run.voice1, run.voice2}, root{run.root1, run.root2};
      for (std::size_t l = 0; l < 2; ++l) {
        b[r++] = static_cast<std::uint8_t>(voice[l]);
        b[r++] = static_cast<std::uint8_t>(voice[l] == 0 ? first : first - (root[l] - 15) + 16);
        b[r++] = l == 0 && voice[l] != 0 ? static_cast<std::uint8_t>(run.high1 << 4 | run.low1) : 0x70;
      }
      first += run.keys;
    }
    for (std::uint8_t t : {0x00, 0x3D, 0x00, 0x00}) b[r++] = t;
  }

  // The current-preset block of one whole-keyboard run per preset run.
  void Block(std::vector<std::uint8_t>& b) const {
    const EiiTestPreset& p = presets[static_cast<std::size_t>(current)];
    std::fill_n(b.begin(), 12, std::uint8_t{0x20});
    int k = 0;
    for (const EiiTestRun& run : p.runs) {
      for (int j = 0; j < run.keys; ++j, ++k) {
        const std::size_t x = static_cast<std::size_t>(k);
        const std::array<int, 2> voice{run.voice1, run.voice2}, root{run.root1, run.root2};
        for (std::size_t l = 0; l < 2; ++l) {
          const std::size_t shift = 183 * l;
          const int index = VoiceIndex(voice[l]);
          b[12 + shift + x] = static_cast<std::uint8_t>(voice[l]);
          b[73 + shift + x] = voice[l] == 0 ? 0 : Page(VoiceOffset(static_cast<std::size_t>(index)));
          b[134 + shift + x] = static_cast<std::uint8_t>(
              voice[l] == 0 ? k : std::clamp(16 + (k + 15) - root[l], 4, 28));
          b[378 + 61 * l + x] = voice[l] == 0 ? 0xFF : l == 0 ? static_cast<std::uint8_t>(run.high1 << 4 | run.low1) : 0x70;
        }
        b[561 + x] = j == 0 ? 0 : 15; // no crossfade: the run's first key 0, the others 15
      }
    }
    Header(b, 683, p);
    b[718] = static_cast<std::uint8_t>(p.slot);
  }

  // The whole memory image (485888 bytes); a bank file holds all but its
  // last byte.
  std::vector<std::uint8_t> Build() const {
    std::vector<std::uint8_t> b(kMemory, 0);
    Block(b);
    for (std::size_t i = 0; i < voices.size(); ++i)
      b[719 + static_cast<std::size_t>(voices[i].slot - 1)] = Page(VoiceOffset(i));
    for (std::size_t i = 0; i < presets.size(); ++i)
      Address2(b, 818 + 2 * static_cast<std::size_t>(presets[i].slot - 1), PresetOffset(i));
    Address2(b, 1214, VoicesEnd());
    Address2(b, 1216, ParameterEnd());
    Address3(b, 1218, SampleEnd());
    Address3(b, 1221, kMemory);
    for (std::size_t i = 0; i < voices.size(); ++i) Voice(b, i);
    for (std::size_t i = 0; i < presets.size(); ++i) Preset(b, i);
    for (std::size_t i = 0; i < samples.size(); ++i)
      std::fill_n(b.begin() + SampleStart(i), samples[i].length, samples[i].fill);
    return b;
  }
};

} // namespace qorv::testing
