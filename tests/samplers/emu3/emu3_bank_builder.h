// Lays out the bytes of Emulator III, IIIX and ESI bank files for tests: the
// file header, the address tables, the presets one after the other and the
// sample area with its 92-byte parameter blocks. Blocks are given as bytes
// so that a test can spoil any of them.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qorv::testing {

using EiiiBytes = std::vector<std::uint8_t>;

inline void PutLe16At(EiiiBytes& b, std::size_t off, std::uint32_t v) {
  b[off] = static_cast<std::uint8_t>(v);
  b[off + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void PutLe32At(EiiiBytes& b, std::size_t off, std::uint32_t v) {
  PutLe16At(b, off, v & 0xFFFF);
  PutLe16At(b, off + 2, v >> 16);
}

// A valid preset block of the model (3, 4 or 9): every key plays voicegroup 0.
inline EiiiBytes EiiiPresetBlock(int code, const std::string& name = "PIANO", int voicegroups = 1) {
  EiiiBytes b(142, 0);
  for (std::size_t i = 0; i < 16; ++i) b[i] = i < name.size() ? static_cast<std::uint8_t>(name[i]) : ' ';
  if (code != 9) {
    for (std::size_t i = 30; i < 36; ++i) b[i] = 0xFF;
    b[36] = 120;
    b[43] = 2;
    b[47] = b[48] = 0x7F;
  } else {
    b[44] = 2;
  }
  b[53] = static_cast<std::uint8_t>(voicegroups);
  for (std::size_t k = 0; k < 88; ++k) b[54 + k] = voicegroups > 0 ? 0 : 0xFF;
  return b;
}

inline EiiiBytes EiiiVoicegroupEntry(int primary, int secondary = 0xFF, int type = 0) {
  return {static_cast<std::uint8_t>(type), 0, static_cast<std::uint8_t>(primary), static_cast<std::uint8_t>(secondary)};
}

// A valid voice on sample `sample` (below 256), output 1.
inline EiiiBytes EiiiVoiceBlock(int sample = 1, int key = 39) {
  EiiiBytes b(48, 0);
  b[0] = static_cast<std::uint8_t>(key);
  b[1] = static_cast<std::uint8_t>(sample);
  b[7] = 127; // full sustain
  b[40] = 127;
  b[44] = 64; // centre
  return b;
}

// A preset's data: its block, the voicegroup entries and the voice blocks.
inline EiiiBytes EiiiPresetData(const EiiiBytes& block, const std::vector<EiiiBytes>& groups,
                                const std::vector<EiiiBytes>& voices) {
  EiiiBytes d = block;
  for (const EiiiBytes& g : groups) d.insert(d.end(), g.begin(), g.end());
  for (const EiiiBytes& v : voices) d.insert(d.end(), v.begin(), v.end());
  return d;
}

struct EiiiSampleSpec {
  int number = 1;               // 1-based place in the sample address table
  std::string name = "SAMPLE";
  std::uint32_t rate = 44100;
  std::uint8_t flags = 0x20;    // left channel only
  std::uint32_t points = 100;   // per present channel, guard points included
  std::uint32_t loopStart = 0;  // bytes from the channel's start
  std::uint32_t loopEnd = 0;
};

// A sample's parameter block and data: each present channel's points follow
// the block in turn (left first), each point its index in the channel.
inline EiiiBytes EiiiSampleBytes(const EiiiSampleSpec& s) {
  EiiiBytes b(92, 0);
  for (std::size_t i = 0; i < 16; ++i) b[i] = i < s.name.size() ? static_cast<std::uint8_t>(s.name[i]) : ' ';
  PutLe32At(b, 16, static_cast<std::uint32_t>(s.number));
  std::uint32_t at = 92;
  for (int c = 0; c < 2; ++c) {
    if ((s.flags & (c == 0 ? 0x20 : 0x40)) == 0) continue;
    PutLe32At(b, 20 + 4 * c, at);
    PutLe32At(b, 28 + 4 * c, at + 2 * s.points);
    PutLe32At(b, 36 + 4 * c, at + s.loopStart);
    PutLe32At(b, 44 + 4 * c, at + s.loopEnd);
    at += 2 * s.points + 2;
  }
  PutLe32At(b, 52, s.rate);
  b[58] = s.flags;
  b.resize(at, 0);
  std::uint32_t pos = 92;
  for (int c = 0; c < 2; ++c) {
    if ((s.flags & (c == 0 ? 0x20 : 0x40)) == 0) continue;
    for (std::uint32_t p = 0; p < s.points; ++p) PutLe16At(b, pos + 2 * p, p + 1000 * c);
    pos += 2 * s.points + 2;
  }
  return b;
}

class EiiiBankBuilder {
public:
  int code = 3;
  std::string name = "TEST BANK";
  std::map<int, EiiiBytes> presets;       // by preset number
  std::vector<std::pair<int, EiiiBytes>> samples; // table number and bytes

  std::uint32_t HeaderSize() const { return code == 3 ? 1866 : 11122; }

  EiiiBytes Build() const {
    EiiiBytes b(HeaderSize(), 0);
    const std::string text = code == 3 ? "EMULATOR THREE " : (code == 4 ? "EMULATOR 3X    " : "EMU SI-32 v3   ");
    for (std::size_t i = 0; i < text.size(); ++i) b[i] = static_cast<std::uint8_t>(text[i]);
    for (std::size_t i = 0; i < 16; ++i) {
      const std::uint8_t c = i < name.size() ? static_cast<std::uint8_t>(name[i]) : ' ';
      b[0x10 + i] = c;
      b[0x4C + i] = c;
    }
    PutLe32At(b, 0x28, 1);
    PutLe32At(b, 0x2C, 1);
    PutLe32At(b, 0x60, 1);
    const int last = code == 3 ? 100 : 256;
    const std::size_t table = code == 3 ? 0x6C : 0x17CA;
    const std::uint32_t base = code == 3 ? 0x1A000 + HeaderSize() - 76 : 0;
    std::uint32_t offset = 0;
    for (int i = 0; i <= last; ++i) {
      PutLe32At(b, table + 4 * static_cast<std::size_t>(i), base + offset);
      const auto p = presets.find(i);
      if (p != presets.end() && i < last) offset += static_cast<std::uint32_t>(p->second.size());
    }
    if (code != 3)
      for (int i = 0; i <= 100; ++i) PutLe32At(b, 0x6C + 4 * static_cast<std::size_t>(i), 0x1A6FE);
    for (int i = 0; i < last; ++i) {
      const auto p = presets.find(i);
      if (p != presets.end()) b.insert(b.end(), p->second.begin(), p->second.end());
    }
    const std::uint32_t areaStart = static_cast<std::uint32_t>(b.size()) - 76;
    PutLe32At(b, 0x30, areaStart);
    const std::size_t sampleTable = code == 3 ? 0x204 : 0x1BD2;
    std::uint32_t area = 0;
    for (const auto& [number, bytes] : samples) {
      PutLe32At(b, sampleTable + 4 * static_cast<std::size_t>(number - 1), 0x400000 + area);
      b.insert(b.end(), bytes.begin(), bytes.end());
      area += static_cast<std::uint32_t>(bytes.size());
    }
    PutLe32At(b, 0x34, area);
    return b;
  }
};

} // namespace qorv::testing
