// Builds SP-12 memory images and files field by field for the tests and
// the fuzz seeds: the sound directory with its sample table and sound
// records, the sample memory's 12-bit pairing, the saved words, the sequence
// directory with its segments and songs, the name section and the header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qorv::sp12test {

inline void Le16(std::vector<std::uint8_t>& b, std::size_t at, int v) {
  b[at] = static_cast<std::uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

// A sound memory image: the directory (1024 bytes) and the sample memory.
struct SoundImage {
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(1024, 0);

  // Every sound empty: no sample, bank code 0, start 0, length 2.
  SoundImage() {
    bytes[0] = 0x18;
    for (int i = 0; i < 32; ++i) Sound(i, 0x18 | (i % 2 == 0 ? 6 : 7), 16 << 3, 0, 2, 0, 2);
    const std::uint8_t tail[6] = {0xFF, 0xFF, 0x94, 0x71, 0xFF, 0xFF};
    for (int i = 0; i < 6; ++i) bytes[783 + static_cast<std::size_t>(i)] = tail[i];
  }
  // Sample table entry of a sound: start word and length in words.
  SoundImage& Table(int sound, int start, int length) {
    Le16(bytes, 1 + 4 * static_cast<std::size_t>(sound), start);
    Le16(bytes, 3 + 4 * static_cast<std::size_t>(sound), length);
    return *this;
  }
  // The sound record: mix byte, second byte (amount << 3 | bank code), the
  // start word, the length, loop start and loop length in words.
  SoundImage& Sound(int sound, int mix, int second, int start, int length, int loopStart, int loopLength) {
    const std::size_t at = 143 + 10 * static_cast<std::size_t>(sound);
    bytes[at] = static_cast<std::uint8_t>(mix);
    bytes[at + 1] = static_cast<std::uint8_t>(second);
    Le16(bytes, at + 2, start);
    Le16(bytes, at + 4, 0xFFFF - length);
    Le16(bytes, at + 6, loopStart);
    Le16(bytes, at + 8, 0xFFFF - loopLength);
    return *this;
  }
  // A RAM sound of memory bank 0 (code 7) covering its table region.
  SoundImage& RamSound(int sound, int start, int length, int amount = 16) {
    Table(sound, start, length);
    return Sound(sound, 0x18, amount << 3 | 7, start, length, 0, 2);
  }
  // Words used in memory banks 0 and 1; the sample memory grows to match.
  SoundImage& Words(int bank0, int bank1) {
    Le16(bytes, 139, bank0);
    Le16(bytes, 137, bank1);
    const int blocks = (bank0 + 511) / 512 + (bank1 + 511) / 512;
    bytes.resize(1024 + static_cast<std::size_t>(blocks) * 768, 0);
    return *this;
  }
  SoundImage& Selected(int sound) {
    bytes[141] = static_cast<std::uint8_t>(sound);
    return *this;
  }
  SoundImage& GlobalDecay(int decay) {
    bytes[142] = static_cast<std::uint8_t>(decay);
    return *this;
  }
  // Word a of memory bank 0: two words share three bytes.
  SoundImage& Word(int a, int value) {
    const std::size_t at = 1024 + static_cast<std::size_t>(3 * a / 2) - (a % 2 == 1 ? 1 : 0);
    const std::size_t pair = 1024 + static_cast<std::size_t>(a / 2) * 3;
    (void)at;
    if (a % 2 == 0) {
      bytes[pair] = static_cast<std::uint8_t>(value >> 4);
      bytes[pair + 2] = static_cast<std::uint8_t>((bytes[pair + 2] & 0xF0) | (value & 0x0F));
    } else {
      bytes[pair + 1] = static_cast<std::uint8_t>(value >> 4);
      bytes[pair + 2] = static_cast<std::uint8_t>((bytes[pair + 2] & 0x0F) | ((value & 0x0F) << 4));
    }
    return *this;
  }
  // A saved word of the writer's table: low 4 bits, then the high 8 bits.
  SoundImage& SavedWord(int sound, int index, int value) {
    const std::size_t at = 463 + 10 * static_cast<std::size_t>(sound) + 2 * static_cast<std::size_t>(index);
    bytes[at] = static_cast<std::uint8_t>(value & 0x0F);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 4);
    return *this;
  }
};

// A sequence memory image of 40960 bytes.
struct SequenceImage {
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(40960, 0);
  int segmentEnd = 0x7194; // machine address after the last segment
  int songBase = 0xFFFF;   // S: songs occupy S+1..0xFFFF
  int songTop = 0xFFFF;    // next song's highest address

  SequenceImage() {
    bytes[0] = 0x17;
    Le16(bytes, 3, segmentEnd);
    Le16(bytes, 5, songBase);
  }
  // Appends a segment at the next machine address; its bytes land in the
  // item area from offset 663 on.
  SequenceImage& Segment(int number, const std::vector<std::uint8_t>& data) {
    const int offset = 663 + (segmentEnd - 0x7194);
    Le16(bytes, 7 + 2 * static_cast<std::size_t>(number), segmentEnd);
    for (std::size_t i = 0; i < data.size(); ++i) bytes[static_cast<std::size_t>(offset) + i] = data[i];
    segmentEnd += static_cast<int>(data.size());
    Le16(bytes, 3, segmentEnd);
    return *this;
  }
  // Songs in reading order (tempo first); stored backwards below the
  // previous song. Call after the segments.
  SequenceImage& Song(int number, const std::vector<std::uint8_t>& reading) {
    Le16(bytes, 207 + 2 * static_cast<std::size_t>(number), songTop);
    pendingSongs.push_back({songTop, reading});
    songTop -= static_cast<int>(reading.size());
    songBase = songTop;
    Le16(bytes, 5, songBase);
    return *this;
  }
  SequenceImage& Mix(int mix, int sound, int byte) {
    bytes[407 + 32 * static_cast<std::size_t>(mix) + static_cast<std::size_t>(sound)] = static_cast<std::uint8_t>(byte);
    return *this;
  }
  // Places the song bytes behind the segment data as the loader relocates
  // them: song data start right after the segments.
  std::vector<std::uint8_t> Image() const {
    std::vector<std::uint8_t> out = bytes;
    const int songStart = 663 + (segmentEnd - 0x7194); // image offset of address songBase + 1
    for (const auto& [top, reading] : pendingSongs)
      for (std::size_t i = 0; i < reading.size(); ++i) {
        const int address = top - static_cast<int>(i);
        const int offset = songStart + (address - songBase - 1);
        if (offset >= 0 && offset < static_cast<int>(out.size())) out[static_cast<std::size_t>(offset)] = reading[i];
      }
    const int used = songStart + (0xFFFF - songBase);
    out.resize(static_cast<std::size_t>((used + 255) / 256 * 256), 0);
    return out;
  }
  std::vector<std::pair<int, std::vector<std::uint8_t>>> pendingSongs;
};

inline void Entry(std::vector<std::uint8_t>& out, const std::string& text) {
  out.push_back(static_cast<std::uint8_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

// A sound name section: names and categories by sound, empty by default.
inline std::vector<std::uint8_t> SoundNames(const std::vector<std::pair<std::string, std::string>>& named = {}) {
  std::vector<std::uint8_t> out{0x00, 0x01};
  for (std::size_t i = 0; i < 32; ++i) {
    Entry(out, i < named.size() ? named[i].first : "");
    Entry(out, i < named.size() ? named[i].second : "");
  }
  return out;
}

// A sequence name section: entry i song i, 100 + i segment i.
inline std::vector<std::uint8_t> SequenceNames(const std::vector<std::pair<int, std::string>>& named = {}) {
  std::vector<std::string> entries(200);
  for (const auto& [entry, name] : named) entries[static_cast<std::size_t>(entry)] = name;
  std::vector<std::uint8_t> out;
  for (const std::string& e : entries) Entry(out, e);
  return out;
}

// Header, data section padded to a multiple of 256 bytes from the file's
// start, and the name section.
inline std::vector<std::uint8_t> File(const std::vector<std::uint8_t>& data, const std::vector<std::uint8_t>& names,
                                      int offsetOverride = -1) {
  std::vector<std::uint8_t> out(512, 0);
  out[1] = 1;
  out.insert(out.end(), data.begin(), data.end());
  while (out.size() % 256 != 0) out.push_back(0);
  const std::uint32_t offset = offsetOverride >= 0 ? static_cast<std::uint32_t>(offsetOverride)
                                                   : static_cast<std::uint32_t>(out.size());
  out[2] = static_cast<std::uint8_t>(offset >> 24);
  out[3] = static_cast<std::uint8_t>(offset >> 16);
  out[4] = static_cast<std::uint8_t>(offset >> 8);
  out[5] = static_cast<std::uint8_t>(offset);
  out.insert(out.end(), names.begin(), names.end());
  return out;
}

} // namespace qorv::sp12test
