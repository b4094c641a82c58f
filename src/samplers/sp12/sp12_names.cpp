/*
 * Supplies the names of SP-12 sounds, songs and segments, either the default ones or those stored
 * in a file's name section. The section is a run of entries, each a length byte and its text,
 * which BuildSp12NameSection writes and Sp12SectionNames reads back, so both must agree on order,
 * limits and smallest size. Mix settings and the sound under a key are decoded here too; the key
 * lookup ends in the default names.
 */
#include "samplers/sp12/sp12_names.h"

#include <algorithm>
#include <array>

#include "base/byte_access.h"
#include "base/format.h"
#include "catalogue/sampler_types.h"
#include "catalogue/sp12/sp12_key_mapping.h"
#include "catalogue/text_utils.h"
#include "samplers/sp12/sp12_records.h"

namespace qorv {
namespace {

constexpr std::array<const char*, kSp12SoundCount> kSoundNames = {
    "Bass 1",   "Bass 2",   "Snare 1",  "Snare 2",  "El Snare 1", "El Snare 2", "Rim",     "Cowbell",
    "Tom 1",    "Tom 2",    "Tom 3",    "Tom 4",    "El Tom 1",   "El Tom 2",   "El Tom 3", "El Tom 4",
    "Hihat 1",  "Hihat 2",  "Hihat 3",  "Claps 1",  "Claps 2",    "Ride 1",     "Ride 2",  "Crash",
    "User 1",   "User 2",   "User 3",   "User 4",   "User 5",     "User 6",     "User 7",  "User 8"};

} // namespace

// Numbers count from 0, so sound 0 is "Bass 1" and segment 7 is "Segment 07". On a number out of
// range the out text is left as it was.
ResultRecord GetSp12ItemName(CallContext&, int kind, int number, int removeBlanks, std::string* out) {
  ResultRecord r = InitResultRecord();
  const char* word = kind == 0 ? "segment" : kind == 1 ? "song" : "sound";
  const int limit = kind == 0 ? kSp12SegmentCount : kind == 1 ? kSp12SongCount : kSp12SoundCount;
  if (number < 0 || number >= limit) {
    SetResult(r, 1764, 'F',
              Format("Inconsistency error. The %s contains no more than %d %ss, it's impossible to derive the name "
                     "of %s %d. QORV can not continue.",
                     "SP-12", limit, word, word, number));
    return r;
  }
  std::string text;
  if (kind == 0 || kind == 1)
    text = Format("%s %02d", kind == 0 ? "Segment" : "Song", number);
  else if (kind == 2)
    text = kSoundNames[static_cast<std::size_t>(number)];
  if (removeBlanks == 1) std::erase(text, ' ');
  if (out != nullptr) *out = text;
  return r;
}

std::string Sp12ItemNameOrUnknown(CallContext& ctx, int kind, int number) {
  std::string name;
  if (!GetSp12ItemName(ctx, kind, number, 0, &name).ok()) return "Unknown";
  return name;
}

Sp12MixSetting DecodeSp12MixSetting(CallContext&, int mode, int rawByte, const int* packed) {
  Sp12MixSetting mix;
  // Without a code to split there is only the byte to decode.
  if (mode == 0 || packed == nullptr) {
    // The volume bits count downwards from 15. Byte 0x93 has bit 7 set, 2 in bits 3 to 6 and 3 in
    // the low bits: decayed 1, volume 13, channel 3, packed as 1313. The other branch splits 1313
    // back into the same three values.
    mix.decayed = (rawByte >> 7) & 1;
    mix.volume = 15 - ((rawByte >> 3) & 15);
    mix.channel = rawByte & 7;
    mix.packed = mix.decayed * 1000 + mix.channel * 100 + mix.volume;
  } else {
    mix.packed = *packed;
    mix.decayed = mix.packed / 1000;
    mix.channel = mix.packed % 1000 / 100;
    mix.volume = mix.packed % 100;
  }
  return mix;
}

namespace {

constexpr int kSp12NameMax = 30;

void PutEntry(std::vector<std::uint8_t>& out, const std::string& text) {
  // Longer texts are cut to 30 bytes, since the reader takes a length byte of 31 or more as a
  // fault.
  const std::size_t n = std::min<std::size_t>(text.size(), kSp12NameMax);
  out.push_back(static_cast<std::uint8_t>(n));
  out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
}

bool IsSp12NameChar(std::uint8_t c) { return (c >= 32 && c <= 126) || (c >= 128 && c <= 254); }

} // namespace

ResultRecord BuildSp12NameSection(CallContext&, int fileKind, const std::vector<std::string>& names,
                                  const std::vector<std::string>* categories, std::vector<std::uint8_t>* out) {
  std::vector<std::uint8_t> section;
  const bool sounds = fileKind == 1;
  const std::size_t count = sounds ? kSp12SoundCount : kSp12SongCount + kSp12SegmentCount;
  // Sounds have this two-byte prefix and then name and category in turn. With all texts empty that
  // makes 2 + 2 * 32 = 66 bytes, against 200 for sequences, the minimums the reader demands.
  if (sounds) section = {0x00, 0x01};
  for (std::size_t i = 0; i < count; ++i) {
    // Missing names become empty entries. Entries carry no number, so leaving one out would shift
    // all that follow.
    PutEntry(section, i < names.size() ? names[i] : std::string());
    if (sounds)
      PutEntry(section, categories != nullptr && i < categories->size() ? (*categories)[i] : std::string());
  }
  if (out != nullptr) *out = std::move(section);
  return InitResultRecord();
}

// Reads the section step by step and keeps the texts, so each entry is parsed once however often
// names are asked for. A fault ends the walk for good, but entries before it can still be fetched.
ResultRecord Sp12SectionNames::Get(CallContext&, int kind, int number, std::string* out) {
  ResultRecord r = InitResultRecord();
  if (out != nullptr) out->clear();
  const bool sounds = kind == 2 || kind == 3;
  const char* word = kind == 0 ? "segment" : kind == 1 ? "song" : "sound";
  const int limit = kind == 0 ? kSp12SegmentCount : kind == 1 ? kSp12SongCount : kSp12SoundCount;
  if (number < 0 || number >= limit) {
    SetResult(r, 1765, 'F',
              Format("Inconsistency error. The %s contains no more than %d %ss, it's impossible to derive the name "
                     "of %s %d. QORV can not continue.",
                     "SP-12", limit, word, word, number));
    return r;
  }
  const char* noun = sounds ? "sound" : "sequence";
  const int length = static_cast<int>(section_.size());
  if (length < (sounds ? 66 : 200)) {
    SetResult(r, kSp12NameSectionTooShort,
              Format(kSp12NameSectionTooShortText, "SP-12", noun,
                     length));
    return r;
  }
  const int target = kind == 0 ? number + 100 : number;
  const int half = kind == 3 ? 1 : 0;
  // Entries in the order of the section: a sound has its name and its category.
  const std::size_t step = sounds ? 2 * static_cast<std::size_t>(target) + static_cast<std::size_t>(half)
                                  : static_cast<std::size_t>(target);
  // Sounds and sequences keep separate walks because the same bytes split differently with and
  // without the two-byte prefix.
  Walk& w = walks_[sounds ? 1 : 0];
  if (!w.started) {
    w.started = true;
    w.pos = sounds ? 2 : 0;
  }
  ByteReader in(section_);
  while (!w.ended && w.texts.size() <= step) {
    // Running out of bytes between two entries ends the walk with the fault number untouched,
    // unlike a bad length (2), a text beyond the end (3) or a character not allowed (4).
    if (w.pos >= length) {
      w.ended = true;
      break;
    }
    const int n = in.GetU8(static_cast<std::size_t>(w.pos));
    w.text.clear();
    if (n >= 31) {
      w.fault = 2;
      w.ended = true;
      break;
    }
    if (w.pos + 1 + n > length) {
      w.fault = 3;
      w.ended = true;
      break;
    }
    bool printable = true;
    for (int c = 0; c < n && printable; ++c) {
      const std::uint8_t ch = in.GetU8(static_cast<std::size_t>(w.pos + 1 + c));
      if (!IsSp12NameChar(ch))
        printable = false;
      else
        w.text.push_back(static_cast<char>(ch));
    }
    if (!printable) {
      w.fault = 4;
      w.ended = true;
      break;
    }
    // The position moves on only after a complete entry, so after a fault it still points at the
    // length byte of the bad one, as the message reports.
    w.texts.push_back(w.text);
    w.pos += 1 + n;
    if (!sounds) {
      ++w.entry;
    } else if (++w.part == 2) {
      w.part = 0;
      ++w.entry;
    }
  }
  if (step < w.texts.size()) {
    if (out != nullptr) *out = w.texts[step];
    return r;
  }
  // Where the walk stopped, as a walk for this item alone stops there.
  SetResult(r, kSp12NameSectionEntryInvalid,
            Format(kSp12NameSectionEntryInvalidText,
                   "SP-12", noun, length, w.fault, number, kind, target, w.pos, w.entry,
                   static_cast<int>(w.text.size())));
  return r;
}

// Starts a new walk on each call; to read many names of one section, keep a single
// Sp12SectionNames instead.
ResultRecord GetSp12SectionName(CallContext& ctx, std::span<const std::uint8_t> section, int kind, int number,
                                std::string* out) {
  Sp12SectionNames names(section);
  return names.Get(ctx, kind, number, out);
}

// Entries follow the order of the sound voices in the bank, not their numbers, so the voices must
// already stand in sound order.
ResultRecord BuildSp12BankNameSection(CallContext& ctx, const BankRecord& bank, std::vector<std::uint8_t>* out) {
  std::vector<std::string> names, categories;
  for (const BankVoice& v : bank.voices) {
    if (v.params[kSp12SlotKind] != kSp12KindSound) continue;
    names.push_back(v.params[kSp12SlotUserNamed] == 1 ? v.name : std::string());
    categories.push_back(v.category);
  }
  std::vector<std::uint8_t> section;
  ResultRecord r = BuildSp12NameSection(ctx, 1, names, &categories, &section);
  if (!r.ok()) return r;
  if (out != nullptr && !section.empty()) *out = std::move(section);
  return r;
}

void GetSp12KeySoundName(CallContext& ctx, int key, int order, int removeBlanks, std::string* out, int) {
  if (out == nullptr) return;
  // These limits serve when the sampler's own key range cannot be had; 15 to 46 are 32 keys.
  int lowest = 15, highest = 46;
  SamplerTypeInfo info;
  if (GetSamplerTypeInfo(ctx, kSamplerSp12, -1, &info).ok()) lowest = info.LowestKey, highest = info.HighestKey;
  *out = "(VIRTUAL)";
  // The last test keeps the index inside the table even if the sampler's range is wider. With the
  // lowest key 15, key 20 reads entry 5.
  if (key < lowest || key > highest || key - lowest >= kSp12KeyCount) return;
  std::array<std::int32_t, kSp12KeyCount> table{};
  GetSp12KeyOrder(ctx, order, &table);
  std::string name;
  if (GetSp12ItemName(ctx, 2, table[static_cast<std::size_t>(key - lowest)], removeBlanks, &name).ok())
    *out = UpperCaseCopy(name);
}

} // namespace qorv
