/*
 * Decodes the 32 sounds of an SP-12, works out which of them share sample data, and builds the
 * preset and the factory sounds. DecodeSp12Sounds runs its passes in a fixed order over two
 * parallel arrays, voices and Work: entries are decoded and judged, factory sounds are grouped,
 * RAM groups are numbered after them, and samples are then numbered, linked and listed. The sample
 * status steers these passes: 2 to 7 put the sample's place in doubt, while 8, 9 and 11 concern
 * only its loop.
 */
#include "samplers/sp12/sp12_sounds.h"

#include <algorithm>
#include <cstdlib>

#include "base/byte_access.h"
#include "base/format.h"
#include "catalogue/memory_options.h"
#include "catalogue/sampler_types.h"
#include "samplers/sp12/sp12_names.h"
#include "samplers/sp12/sp12_records.h"

namespace qorv {
namespace {

// Words in one bank. Full addresses are the bank offset plus a 16-bit address, and a sample has to
// end within the bank it starts in.
constexpr std::int32_t kBankWords = 0x10000;
constexpr int kUngrouped = -1;

struct FactorySample {
  int id;
  std::int32_t start;
  std::int32_t length;
};

// Starts are full addresses, so 65536 and above lie in the second bank. Id -1 is the empty slot,
// with the start 0 and length 2 that DecodeSp12SoundEntry tests for.
constexpr FactorySample kFactorySamples[] = {
    {-2, 32768, 3918},  {-3, 90374, 7004},  {-4, 0, 10757},     {-5, 10757, 3333},
    {-6, 14090, 3333},  {-7, 17423, 15343}, {-8, 36686, 10495}, {-9, 47188, 13736},
    {-10, 60924, 4092}, {-11, 65536, 24838}, {-12, 98304, 32257}, {-1, 0, 2}};

int FactoryIdOfSound(int sound) {
  static constexpr int kIds[kSp12SoundCount] = {-2, -2, -3, -3, -4, -4, -5,  -6,  -7,  -7,  -7,
                                                -7, -8, -8, -8, -8, -9, -9,  -9,  -10, -10, -11,
                                                -11, -12, -1, -1, -1, -1, -1, -1, -1,  -1};
  // 0 is not a factory id, so for a sound out of range the later search finds nothing.
  return sound >= 0 && sound < kSp12SoundCount ? kIds[sound] : 0;
}

const FactorySample* FindFactorySample(int id) {
  for (const FactorySample& f : kFactorySamples)
    if (f.id == id) return &f;
  return nullptr;
}

std::int32_t MinPoints(CallContext& ctx) {
  const int points = GetMinSamplePoints(ctx, kSamplerSp12, 3);
  // A setting of zero or less falls back to 3 points.
  return points > 0 ? points : 3;
}

// One per sound, at the same index as its BankVoice. The group stays kUngrouped for a sound that
// gets no sample number.
struct Work {
  BankSample sample;
  int group = kUngrouped;
  bool rom = false;
};

// The sound's name and category, from the name section when there is one.
ResultRecord ReadSp12SoundName(CallContext& ctx, std::span<const std::uint8_t> names, Sp12SectionNames& section,
                               int i, BankVoice& v) {
  ResultRecord r = InitResultRecord();
  // The default name goes in first, so it remains when there is no name section or the stored name
  // is empty.
  r = GetSp12ItemName(ctx, 2, i, 0, &v.name);
  if (!r.ok()) return r;
  if (names.empty()) return r;
  std::string stored;
  r = section.Get(ctx, 2, i, &stored);
  if (!r.ok()) return r;
  if (!stored.empty()) {
    v.name = stored;
    v.params[kSp12SlotUserNamed] = 1;
  }
  r = section.Get(ctx, 3, i, &stored);
  if (!r.ok()) return r;
  // Unlike the name, the category is taken over even when the stored text is empty.
  v.category = stored;
  return r;
}

// The verdict on a sound's sample and loop once its place is known.
int CheckSp12SoundSample(const Work& w, BankSample& s, int status, std::int32_t offset, std::int32_t length,
                         std::int32_t loopValue, std::int32_t loopLength) {
  // Only RAM samples are held against their table region, and only when that region has a length.
  // The bank test covers both kinds: a start of 65000 leaves 536 words, so a length of 1000 gives
  // status 5.
  if (status == kStatusValid) {
    const std::int32_t regionEnd = RegionStart(s) + RegionLength(s);
    if (length < 2)
      status = 4;
    else if (length > kBankWords - s.start % kBankWords)
      status = 5;
    else if (!w.rom && RegionLength(s) != 0 && (s.start < RegionStart(s) || s.start > regionEnd))
      status = 6;
    else if (!w.rom && RegionLength(s) != 0 && s.start + length > regionEnd)
      status = 7;
  }
  if (status != kStatusValid) return status;
  s.loopLength = loopLength;
  // Loop address 0 with length 2 is the stored form of no loop, so it has to be caught before the
  // address is compared with the sample's start.
  if (loopValue == 0 && loopLength == 2) {
    s.loopStart = 0;
    LoopOn(s) = 0;
    return status;
  }
  LoopOn(s) = 1;
  if (loopLength <= length) {
    if (loopValue < s.start % kBankWords) {
      status = 11;
    } else if (!w.rom) {
      // loopValue is an address within the bank; the offset makes it a full address, and
      // subtracting the region start makes it relative. With region start 900, sample start 1000,
      // length 500 and loop length 100, loop address 1400 gives 500 and ends with the sample,
      // while 1300 gives 400 and sets the mismatch flag.
      s.loopStart = loopValue + offset - RegionStart(s);
      if (s.loopStart != s.start + length - RegionStart(s) - loopLength) LoopMismatch(s) = 1;
    } else {
      // ROM loops count from the sample's own start, as the region of a factory sound is only
      // settled later by GroupSp12FactorySounds.
      s.loopStart = loopValue + offset - s.start;
    }
  }
  if (status == kStatusValid && loopLength < 2)
    status = 8;
  else if (status == kStatusValid && loopLength > length)
    status = 9;
  return status;
}

// Sound i's directory entry: its sample's place and verdict, and its mix.
void DecodeSp12SoundEntry(CallContext& ctx, ByteReader& in, int i, int globalDecay, BankVoice& v, Work& w) {
  // Entries take ten bytes each from byte 143; the table of sample regions has four bytes per
  // sound from byte 1.
  const std::size_t at = 143 + 10 * static_cast<std::size_t>(i);
  const int mix = in.GetU8(at);
  const int second = in.GetU8(at + 1);
  const std::int32_t recordStart = in.GetLe16(at + 2);
  // Lengths are stored as their complement to 0xFFFF, so a stored 0xFFFD means 2.
  const std::int32_t length = 0xFFFF - in.GetLe16(at + 4);
  const std::int32_t loopValue = in.GetLe16(at + 6);
  const std::int32_t loopLength = 0xFFFF - in.GetLe16(at + 8);
  const std::int32_t tableStart = in.GetLe16(1 + 4 * static_cast<std::size_t>(i));
  const std::int32_t tableLength = in.GetLe16(3 + 4 * static_cast<std::size_t>(i));

  BankSample& s = w.sample;
  (void)InitSampleRecord(ctx, -1, &s); // never fails
  s.rate = kSp12SampleRate;
  int status = kStatusValid;
  // The low three bits choose the memory: 0 and 1 are the ROM banks, 7 and 6 the first and second
  // RAM bank, and 2 to 5 give status 2. The upper five bits are the amount used further down.
  const int code = second & 7;
  std::int32_t offset = 0;
  if (code == 0 || code == 1) {
    offset = code * kBankWords;
    w.rom = !(recordStart == 0 && length == 2 && code == 0); // the empty slot counts as RAM
  } else if (code == 6 || code == 7) {
    offset = (7 - code) * kBankWords;
  } else {
    status = 2;
  }
  Rom(s) = w.rom ? 1 : 0;
  s.start = recordStart + offset;
  Length(s) = length;
  if (status == kStatusValid) {
    RegionStart(s) = tableStart + offset;
    RegionLength(s) = tableLength;
    // The region too has to end inside its bank.
    if (tableLength > kBankWords - RegionStart(s) % kBankWords) status = 3;
  }

  const Sp12MixSetting setting = DecodeSp12MixSetting(ctx, 0, mix, nullptr);
  const int decayed = setting.decayed, volume = setting.volume, channel = setting.channel;
  // One amount serves two purposes: it is the decay of a decayed sound and the tuning of any
  // other. A RAM sound that isn't decayed takes the global decay instead, and a ROM one 0.
  const int amount = second >> 3;
  v.params[kSp12SlotDecayed] = decayed;
  v.params[kSp12SlotVolume] = volume;
  v.params[kSp12SlotOutputChannel] = channel;
  v.params[kSp12SlotOutputChannelCopy] = channel;
  if (decayed == 1) {
    v.params[kSp12SlotDecay] = amount;
  } else {
    v.params[kSp12SlotTuning] = amount;
    v.params[kSp12SlotDecay] = w.rom ? 0 : globalDecay;
  }
  s.status = static_cast<std::uint8_t>(CheckSp12SoundSample(w, s, status, offset, length, loopValue, loopLength));
}

// Factory groups: overlapping valid ranges share one sample. Returns their count.
int GroupSp12FactorySounds(std::vector<Work>& work) {
  // Every ROM sound starts as a group of its own, and overlaps then join groups through parent
  // links, so sounds that overlap only by way of a third still end up together.
  int groups = 0;
  std::vector<int> parent;
  for (int i = 0; i < kSp12SoundCount; ++i) {
    Work& w = work[static_cast<std::size_t>(i)];
    if (!w.rom) continue;
    w.group = groups++;
    parent.push_back(w.group);
  }
  auto root = [&parent](int g) {
    while (parent[static_cast<std::size_t>(g)] != g) g = parent[static_cast<std::size_t>(g)];
    return g;
  };
  for (int i = 0; i < kSp12SoundCount; ++i) {
    const Work& a = work[static_cast<std::size_t>(i)];
    // A sample whose place is in doubt could join unrelated groups, so it stays alone.
    if (!a.rom || a.sample.status <= 7) continue;
    for (int j = 0; j < i; ++j) {
      const Work& b = work[static_cast<std::size_t>(j)];
      if (!b.rom || b.sample.status <= 7) continue;
      // The ends are exclusive: a range of 0 to 10757 and one starting at 10757 touch but do not
      // merge.
      const bool overlap = a.sample.start < b.sample.start + Length(b.sample) &&
                           b.sample.start < a.sample.start + Length(a.sample);
      if (!overlap) continue;
      const int ra = root(a.group), rb = root(b.group);
      // The larger root always points to the smaller, so the walk in root() moves to lower numbers
      // and comes to an end.
      if (ra != rb) parent[static_cast<std::size_t>(std::max(ra, rb))] = std::min(ra, rb);
    }
  }
  // Renumber the merged factory groups in list order.
  std::vector<int> renumber(parent.size(), -1);
  int factoryGroups = 0;
  for (Work& w : work) {
    if (!w.rom) continue;
    const int g = root(w.group);
    // Merging leaves gaps in the numbers. They are closed here because the RAM groups are numbered
    // on from the count returned.
    if (renumber[static_cast<std::size_t>(g)] < 0) renumber[static_cast<std::size_t>(g)] = factoryGroups++;
    w.group = renumber[static_cast<std::size_t>(g)];
  }
  // The table region read earlier gives way to the span from the lowest start to the highest end
  // in the group, so that each factory sample covers all its sounds. A sound left alone for its
  // status keeps its own range.
  for (int g = 0; g < factoryGroups; ++g) {
    std::int32_t low = 0, high = 0;
    bool any = false;
    for (const Work& w : work) {
      if (!w.rom || w.group != g || w.sample.status <= 7) continue;
      const std::int32_t end = w.sample.start + Length(w.sample);
      low = any ? std::min(low, w.sample.start) : w.sample.start;
      high = any ? std::max(high, end) : end;
      any = true;
    }
    for (Work& w : work) {
      if (!w.rom || w.group != g) continue;
      BankSample& s = w.sample;
      if (s.status > 7) {
        RegionStart(s) = low;
        RegionLength(s) = high - low;
      } else {
        RegionStart(s) = s.start;
        RegionLength(s) = Length(s);
      }
    }
  }
  return factoryGroups;
}

// RAM groups, numbered after the factory ones: the sounds of one
// sample-table region share one sample. Returns their count.
int GroupSp12RamSounds(std::vector<Work>& work, int factoryGroups) {
  int ramGroups = 0;
  for (int i = 0; i < kSp12SoundCount; ++i) {
    Work& w = work[static_cast<std::size_t>(i)];
    if (w.rom || w.group != kUngrouped) continue;
    // No region means no sample: the group stays unset, and with it the sample number of -1.
    if (w.sample.status >= 4 && RegionLength(w.sample) == 0) continue;
    w.group = factoryGroups + ramGroups++;
    // Status 2 means the bank was unknown and no region was set, so there is nothing to compare;
    // the sound keeps a group to itself.
    if (w.sample.status <= 2) continue;
    for (int j = i + 1; j < kSp12SoundCount; ++j) {
      Work& o = work[static_cast<std::size_t>(j)];
      if (o.rom || o.group != kUngrouped || o.sample.status <= 2) continue;
      // Both start and length have to agree; regions that merely overlap remain separate samples.
      if (RegionStart(o.sample) == RegionStart(w.sample) && RegionLength(o.sample) == RegionLength(w.sample))
        o.group = w.group;
    }
  }
  return ramGroups;
}

// Sample numbers: RAM groups first, then the factory groups. Returns the
// number of samples.
int NumberSp12SampleGroups(CallContext& ctx, std::vector<Work>& work, int factoryGroups, int ramGroups) {
  std::vector<int> numberOfGroup(static_cast<std::size_t>(factoryGroups + ramGroups), -1);
  int next = 0;
  // With three factory groups and two RAM groups, groups 3 and 4 become samples 0 and 1, and
  // groups 0 to 2 become samples 2 to 4.
  for (int g = factoryGroups; g < factoryGroups + ramGroups; ++g) numberOfGroup[static_cast<std::size_t>(g)] = next++;
  for (int g = 0; g < factoryGroups; ++g) numberOfGroup[static_cast<std::size_t>(g)] = next++;
  const std::int32_t minPoints = MinPoints(ctx);
  for (Work& w : work) {
    if (w.group == kUngrouped) continue;
    BankSample& s = w.sample;
    s.number = numberOfGroup[static_cast<std::size_t>(w.group)];
    GroupNumber(s) = w.group;
    const bool whole = s.start == RegionStart(s) && Length(s) == RegionLength(s);
    // A RAM sound exactly 10 words shorter than its region still counts as whole;
    // CompareSp12Samples allows the same 10 words.
    const bool trimmed = !w.rom && s.start == RegionStart(s) && Length(s) == RegionLength(s) - 10;
    Partial(s) = (s.status < 8 || whole || trimmed) ? 0 : 1;
    // Short replaces only a valid status, so a loop verdict is not lost.
    if (s.status == kStatusValid && Length(s) < minPoints) s.status = kStatusShort;
  }
  return next;
}

// Each sound gets its sample; counts the sounds with one and those in RAM.
void LinkSp12SoundSamples(std::vector<BankVoice>& voices, const std::vector<Work>& work, int& withSample, int& ram) {
  for (int i = 0; i < kSp12SoundCount; ++i) {
    BankVoice& v = voices[static_cast<std::size_t>(i)];
    const Work& w = work[static_cast<std::size_t>(i)];
    v.sample = w.sample;
    OwnRegion(v.sample) = 1;
    // The sound is valid even when its sample is not; the trouble stays in v.sample.status, and
    // only a short sample is passed up.
    v.status = kStatusValid;
    v.params[kSp12SlotSampleNumber] = w.sample.number;
    // A sound without a sample keeps the number -1, gets no sample name and is left out of both
    // counts.
    if (w.sample.number < 0) continue;
    v.sample.name = v.name;
    UserNamed(v.sample) = v.params[kSp12SlotUserNamed];
    if (w.sample.status == kStatusShort) v.status = kStatusShort;
    ++withSample;
    if (!w.rom) ++ram;
  }
}

// The distinct samples in number order, each named after its first sound
// and covering its whole region.
ResultRecord ListSp12DistinctSamples(const std::vector<BankVoice>& voices, const std::vector<Work>& work, int count,
                                     std::vector<BankSample>& list) {
  for (int n = 0; n < count; ++n) {
    const Work* first = nullptr;
    int users = 0;
    for (const Work& w : work)
      if (w.sample.number == n) {
        if (first == nullptr) first = &w;
        ++users;
      }
    // Numbers were given out without gaps and each to a group with members, so this only fires if
    // the numbering and the work list disagree.
    if (first == nullptr)
      return MakeResult(1763, 'F',
                        Format("Inconsistency error. Sample %d not found in memory. QORV can not continue.", n));
    BankSample s = first->sample;
    // work is one contiguous array in sound order, so the distance from its start is the index
    // into voices.
    const BankVoice& namer = voices[static_cast<std::size_t>(first - work.data())];
    s.name = namer.name;
    UserNamed(s) = namer.params[kSp12SlotUserNamed];
    if (users >= 2) {
      // Makes room for the plus sign of a shared sample: a 30-character name is cut to 29 and ends
      // up at 30 again.
      if (s.name.size() >= 30) s.name.resize(29);
      s.name += "+";
    }
    // The region has to be copied into start and length before it is cleared. Loop data goes as
    // well, since it belongs to single sounds and not to the shared sample.
    s.start = RegionStart(s);
    Length(s) = RegionLength(s);
    RegionStart(s) = 0;
    RegionLength(s) = 0;
    s.loopStart = 0;
    s.loopLength = 0;
    LoopOn(s) = 0;
    LoopMismatch(s) = 0;
    Partial(s) = 0;
    OwnRegion(s) = 0;
    list.push_back(std::move(s));
  }
  return InitResultRecord();
}

} // namespace

// Both index-based arrays have to stay in sound order through all passes. out is written only at
// the end, so a failure leaves it unchanged.
ResultRecord DecodeSp12Sounds(CallContext& ctx, std::span<const std::uint8_t> head,
                              std::span<const std::uint8_t> names, Sp12DecodedSounds& out) {
  ResultRecord r = InitResultRecord();
  ByteReader in(head);
  const int globalDecay = in.GetU8(142) & 31;
  std::vector<BankVoice> voices(kSp12SoundCount);
  std::vector<Work> work(kSp12SoundCount);
  Sp12SectionNames section(names);
  for (int i = 0; i < kSp12SoundCount; ++i) {
    BankVoice& v = voices[static_cast<std::size_t>(i)];
    r = InitVoiceRecord(ctx, i, &v);
    if (!r.ok()) return r;
    // Has to come before the name is read, because that sets the user-named slot.
    v.params.fill(0);
    r = ReadSp12SoundName(ctx, names, section, i, v);
    if (!r.ok()) return r;
    v.params[kSp12SlotKind] = kSp12KindSound;
    DecodeSp12SoundEntry(ctx, in, i, globalDecay, v, work[static_cast<std::size_t>(i)]);
  }
  const int factoryGroups = GroupSp12FactorySounds(work);
  const int ramGroups = GroupSp12RamSounds(work, factoryGroups);
  const int next = NumberSp12SampleGroups(ctx, work, factoryGroups, ramGroups);
  int withSample = 0, ram = 0;
  LinkSp12SoundSamples(voices, work, withSample, ram);
  std::vector<BankSample> list;
  const ResultRecord listed = ListSp12DistinctSamples(voices, work, next, list);
  if (!listed.ok()) return listed;
  out.sounds = std::move(voices);
  out.samples = std::move(list);
  out.sampleCount = next;
  out.soundsWithSample = withSample;
  out.ramSounds = ram;
  return r;
}

// Lays the 32 sounds out on keys 15 to 46, one key each: sound 0 on key 15, sound 31 on key 46.
// The key map holds the index of the voice group, which is the key minus 15.
ResultRecord BuildSp12Preset(CallContext& ctx, std::span<const std::uint8_t> head,
                             const std::vector<BankVoice>& sounds, BankPreset* out) {
  ResultRecord r = InitResultRecord();
  if (sounds.size() != static_cast<std::size_t>(kSp12SoundCount))
    return MakeResult(1767, 'F',
                      Format("Inconsistency error. Only %d %s sounds are detected, while 32 sounds are expected. "
                             "QORV can not continue.",
                             static_cast<int>(sounds.size()), "SP-12"));
  BankPreset p;
  ResetPresetRecord(ctx, 0, &p);
  p.params[kSp12SlotPresetDecay] = ByteReader(head).GetU8(142) & 31;
  p.params[41] = p.params[42] = p.params[43] = kSp12SoundCount;
  for (std::size_t i = 0; i < sounds.size(); ++i) {
    BankVoiceGroup g;
    r = InitVoiceGroup(ctx, static_cast<int>(i), static_cast<int>(i), &g);
    if (!r.ok()) return r;
    g.values[0] = g.values[1] = 15 + static_cast<std::int32_t>(i);
    g.values[5] = sounds[i].number;
    p.voiceGroups.push_back(g);
  }
  p.keyMap.fill(kNoKeyArea);
  for (int k = 15; k <= 46; ++k) p.keyMap[static_cast<std::size_t>(k)] = k - 15;
  p.voices = sounds;
  p.status = kStatusValid;
  if (out != nullptr) *out = std::move(p);
  return r;
}

// value is a sound index when bySound is 1 and a factory id otherwise. With ownSample 1 the sample
// is made for one sound, with region and loop filled in; otherwise it stands for the shared
// sample.
ResultRecord MakeSp12FactorySample(CallContext& ctx, int value, int bySound, int ownSample, BankSample* out) {
  int id = value;
  // Gives 24, the first sound of the empty slot; from there on no name is made.
  int namer = kSp12SoundCount - 8; // none
  if (bySound == 1) {
    id = FactoryIdOfSound(value);
    if (ownSample == 1 && value >= 0 && value < kSp12SoundCount) namer = value;
  }
  const FactorySample* f = FindFactorySample(id);
  if (f == nullptr)
    return MakeResult(1860, 'F',
                      Format("Internal error. Unexisting factory sample index. Reasoncode is %d. QORV can not "
                             "continue.",
                             id));
  int users = 0;
  int firstUser = -1;
  for (int s = 0; s < kSp12SoundCount; ++s)
    if (FactoryIdOfSound(s) == id) {
      ++users;
      if (firstUser < 0) firstUser = s;
    }
  // A shared sample is named after its first user. Sound 5 has id -4, also used by sound 4, so it
  // yields the name of sound 4 plus a plus sign, or its own name and the sign with ownSample 1.
  if (!(bySound == 1 && ownSample == 1) && firstUser >= 0) namer = firstUser;
  BankSample s;
  ResultRecord r = InitSampleRecord(ctx, id, &s);
  if (!r.ok()) return r;
  s.name.clear();
  if (namer < 24) {
    std::string name;
    r = GetSp12ItemName(ctx, 2, namer, 0, &name);
    if (!r.ok()) return r;
    s.name = Format("%s%s", name.c_str(), users >= 2 ? "+" : "");
  }
  s.rate = kSp12SampleRate;
  if (ownSample == 1) OwnRegion(s) = 1;
  s.start = f->start;
  Length(s) = f->length;
  // The empty slot counts as RAM, just as in DecodeSp12SoundEntry.
  Rom(s) = id == -1 ? 0 : 1;
  if (ownSample == 1) {
    // Start 0 and length 2 are also what a decoded sound without a loop holds, so the two can
    // compare as equal.
    s.loopStart = 0;
    s.loopLength = 2;
    RegionStart(s) = id == -1 ? 0 : f->start;
    RegionLength(s) = id == -1 ? 0 : f->length;
  }
  if (out != nullptr) *out = std::move(s);
  return r;
}

// Builds the sounds from a fixed settings table in the slots that DecodeSp12SoundEntry fills, so
// both can be compared slot by slot. The sample number here is the negative factory id, not a
// position in a list.
ResultRecord BuildSp12FactorySounds(CallContext& ctx, std::array<BankVoice, 32>* out) {
  struct Settings {
    int decayed, decay, tuning, volume, channel;
  };
  static constexpr Settings kSettings[kSp12SoundCount] = {
      {0, 0, 16, 12, 2}, {0, 0, 14, 12, 2}, {0, 0, 16, 14, 3}, {0, 0, 15, 14, 3}, {0, 0, 23, 12, 3},
      {0, 0, 16, 12, 3}, {0, 0, 16, 12, 3}, {0, 0, 16, 11, 5}, {0, 0, 28, 15, 0}, {0, 0, 25, 15, 1},
      {0, 0, 21, 15, 0}, {0, 0, 18, 15, 1}, {0, 0, 23, 11, 0}, {0, 0, 20, 11, 1}, {0, 0, 17, 11, 0},
      {0, 0, 12, 11, 1}, {1, 0, 0, 10, 6},  {1, 7, 0, 10, 6},  {1, 16, 0, 10, 6}, {0, 0, 14, 13, 4},
      {0, 0, 13, 13, 4}, {1, 22, 0, 11, 7}, {1, 22, 0, 13, 7}, {1, 22, 0, 13, 7}, {0, 0, 16, 12, 6},
      {0, 0, 16, 12, 7}, {0, 0, 16, 12, 6}, {0, 0, 16, 12, 7}, {0, 0, 16, 12, 6}, {0, 0, 16, 12, 7},
      {0, 0, 16, 12, 6}, {0, 0, 16, 12, 7}};
  for (int i = 0; i < kSp12SoundCount; ++i) {
    BankVoice v;
    ResultRecord r = InitVoiceRecord(ctx, i, &v);
    if (!r.ok()) return r;
    v.params.fill(0);
    const Settings& s = kSettings[i];
    v.params[kSp12SlotDecayed] = s.decayed;
    v.params[kSp12SlotDecay] = s.decay;
    v.params[kSp12SlotTuning] = s.tuning;
    v.params[kSp12SlotVolume] = s.volume;
    v.params[kSp12SlotOutputChannel] = v.params[kSp12SlotOutputChannelCopy] = s.channel;
    v.params[kSp12SlotSampleNumber] = FactoryIdOfSound(i);
    v.params[kSp12SlotKind] = kSp12KindSound;
    r = GetSp12ItemName(ctx, 2, i, 0, &v.name);
    if (!r.ok()) return r;
    r = GetSp12ItemName(ctx, 3, i, 0, &v.category);
    if (!r.ok()) return r;
    r = MakeSp12FactorySample(ctx, i, 1, 1, &v.sample);
    if (!r.ok()) return r;
    if (out != nullptr) (*out)[static_cast<std::size_t>(i)] = std::move(v);
  }
  return InitResultRecord();
}

// Lengths may differ by up to 10 words: 1000 and 1010 match, 1000 and 1011 do not. A partial
// sample matches nothing, not even itself. Names and status are not compared, only whether the
// name came from the user.
ResultRecord CompareSp12Samples(CallContext&, BankSample a, BankSample b, int* differs) {
  const bool same = a.start == b.start && std::abs(Length(a) - Length(b)) <= 10 && Partial(a) == 0 &&
                    Partial(b) == 0 && a.loopStart == b.loopStart && a.loopLength == b.loopLength &&
                    RegionStart(a) == RegionStart(b) && RegionLength(a) == RegionLength(b) && a.rate == b.rate &&
                    LoopOn(a) == LoopOn(b) && a.releaseLoop == b.releaseLoop && LoopMismatch(a) == LoopMismatch(b) &&
                    UserNamed(a) == UserNamed(b);
  if (differs != nullptr) *differs = same ? 0 : 1;
  return InitResultRecord();
}

// An unusable sample counts as 0 words, so sums can run over a list without sorting such samples
// out first.
std::int32_t GetSp12SampleLength(CallContext&, const BankSample& sample) {
  return IsUsableSample(sample) ? Length(sample) : 0;
}

// Adds up each entry, so a sample listed twice counts twice.
std::int32_t SumSp12SampleLengths(CallContext& ctx, const std::vector<BankSample>& samples) {
  std::int32_t sum = 0;
  for (const BankSample& s : samples) sum += GetSp12SampleLength(ctx, s);
  return sum;
}

} // namespace qorv
