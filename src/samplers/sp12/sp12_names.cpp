#include "samplers/sp12/sp12_names.h"

#include <array>

#include "base/format.h"

namespace qorv {
namespace {

constexpr std::array<const char*, kSp12SoundCount> kSoundNames = {
    "Bass 1",   "Bass 2",   "Snare 1",  "Snare 2",  "El Snare 1", "El Snare 2", "Rim",     "Cowbell",
    "Tom 1",    "Tom 2",    "Tom 3",    "Tom 4",    "El Tom 1",   "El Tom 2",   "El Tom 3", "El Tom 4",
    "Hihat 1",  "Hihat 2",  "Hihat 3",  "Claps 1",  "Claps 2",    "Ride 1",     "Ride 2",  "Crash",
    "User 1",   "User 2",   "User 3",   "User 4",   "User 5",     "User 6",     "User 7",  "User 8"};

} // namespace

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

void DecodeSp12MixSetting(CallContext&, int mode, int rawByte, int* packed, int* decayed, int* volume,
                          int* channel) {
  int d = 0, v = 0, c = 0;
  if (mode == 0) {
    d = (rawByte >> 7) & 1;
    v = 15 - ((rawByte >> 3) & 15);
    c = rawByte & 7;
    if (packed != nullptr) *packed = d * 1000 + c * 100 + v;
  } else {
    const int value = packed != nullptr ? *packed : 0;
    d = value / 1000;
    c = value % 1000 / 100;
    v = value % 100;
  }
  if (decayed != nullptr) *decayed = d;
  if (volume != nullptr) *volume = v;
  if (channel != nullptr) *channel = c;
}

} // namespace qorv
