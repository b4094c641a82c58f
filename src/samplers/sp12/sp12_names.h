// Default names of SP-12 items and the packed form of a mix's per-sound
// setting.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/bank_record.h"

namespace qorv {

inline constexpr int kSp12SoundCount = 32;
inline constexpr int kSp12SegmentCount = 100;
inline constexpr int kSp12SongCount = 100;

// Kind 0 "Segment NN", 1 "Song NN", 2 the sound's factory name, 3 empty;
// removeBlanks 1 takes every blank out. A number outside the family's range
// is 1764 'F'.
ResultRecord GetSp12ItemName(CallContext& ctx, int kind, int number, int removeBlanks, std::string* out);

// The default name of an item numbered by a file, or "Unknown" when the
// number lies outside the family's range: a stored number never ends the
// program.
std::string Sp12ItemNameOrUnknown(CallContext& ctx, int kind, int number);

// The text a key shows in the construction editor: the default name, in
// capitals, of the sound the key order gives it; "(VIRTUAL)" outside the
// SP-12 keys. debugLevel is kept for the callers' tracing.
void GetSp12KeySoundName(CallContext& ctx, int key, int order, int removeBlanks, std::string* out, int debugLevel);

// A sound's mix setting, packed as decayed * 1000 + channel * 100 + volume.
struct Sp12MixSetting {
  int packed = 0;
  int decayed = 0;
  int volume = 0;
  int channel = 0;
};

// Mode 0 packs a raw mix byte (bit 7 decayed, bits 3-6 15 - volume, bits
// 0-2 channel); mode 1 splits the packed value given, or without one the
// byte as mode 0 does.
Sp12MixSetting DecodeSp12MixSetting(CallContext& ctx, int mode, int rawByte, const int* packed);

// Builds a name section: file kind 1 (sounds: 0x00 0x01, then name and
// category per sound) or 2 (200 entries: songs, then segments). Names longer
// than 30 characters are cut to 30.
ResultRecord BuildSp12NameSection(CallContext& ctx, int fileKind, const std::vector<std::string>& names,
                                  const std::vector<std::string>* categories, std::vector<std::uint8_t>* out);

// The name stored for one item (kinds 0 segment, 1 song, 2 sound, 3 sound
// category); empty when none is stored. Faults of the section are 1766 'E'.
ResultRecord GetSp12SectionName(CallContext& ctx, std::span<const std::uint8_t> section, int kind, int number,
                                std::string* out);

// The stored names of one name section, as GetSp12SectionName gives them.
// The section is walked once: a look-up goes on from where the last one
// stopped, so that reading every item's name does not walk from the start
// for each. The section must outlive the object.
class Sp12SectionNames {
public:
  explicit Sp12SectionNames(std::span<const std::uint8_t> section) : section_(section) {}
  ResultRecord Get(CallContext& ctx, int kind, int number, std::string* out);

private:
  struct Walk {
    bool started = false;
    bool ended = false; // at a fault (or the section's end): nothing further is read
    int pos = 0;
    int entry = 0;
    int part = 0;
    int fault = 1;
    std::string text;               // of the entry read last
    std::vector<std::string> texts; // every entry read, in section order
  };
  std::span<const std::uint8_t> section_;
  std::array<Walk, 2> walks_; // sequences, sounds
};

// The name section of a sound file from a loaded sound bank's 32 sounds.
ResultRecord BuildSp12BankNameSection(CallContext& ctx, const BankRecord& bank, std::vector<std::uint8_t>* out);

} // namespace qorv
