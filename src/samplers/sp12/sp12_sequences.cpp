/*
 * Turns the SP-12 sequence memory into voice records for segments and mixes and preset records for
 * songs. ReadSp12Sequences drives the work: it collects names, locates items through the bank's
 * address tables, decodes segments and mixes into one list, has CheckSp12Mixes compare the mixes,
 * and only then decodes the songs, because they copy the voices they use out of that list. Damaged
 * item data becomes a status number in the item's record, while a failed ResultRecord reports an
 * inconsistency and ends the whole read.
 */
#include "samplers/sp12/sp12_sequences.h"

#include <array>

#include "base/byte_access.h"
#include "base/format.h"
#include "samplers/sp12/sp12_file.h"
#include "samplers/sp12/sp12_names.h"
#include "samplers/sp12/sp12_records.h"
#include "samplers/sp12/sp12_spans.h"

namespace qorv {

// Keeps the user-named and kind slots, which the caller has filled before the call, and clears the
// rest. The result is OK even for damaged data: the verdict is in v.status, and slots filled
// before the trouble was found keep their values.
ResultRecord DecodeSp12Segment(CallContext&, int empty, std::span<const std::uint8_t> bytes, BankVoice* segment) {
  BankVoice& v = *segment;
  for (int i = 0; i < kVoiceParamCount; ++i)
    if (i != kSp12SlotUserNamed && i != kSp12SlotKind) v.params[static_cast<std::size_t>(i)] = 0;
  v.status = kStatusValid;
  // An unused segment gets default timing, and its event count of -1 sets it apart from a used
  // segment without events, which has 0.
  if (empty == 1) {
    v.params[kSp12SlotSwing] = 50;
    v.params[kSp12SlotBeatUnit] = 4;
    v.params[kSp12SlotBeatsPerBar] = 4;
    v.params[kSp12SlotEventCount] = -1;
    return InitResultRecord();
  }
  ByteReader in(bytes);
  const int length = static_cast<int>(bytes.size());
  int status = kStatusValid;
  int events = 0;
  int change = 0;
  bool allZero = true;
  // Bytes 0 to 3 are the head, so only the body behind it is tested. One to three zero bytes there
  // give status 1; without any body the status is 0.
  for (int i = 4; i < length; ++i) allZero = allZero && in.GetU8(static_cast<std::size_t>(i)) == 0;
  if (length < 5)
    status = 0;
  else if (length <= 7 && allZero)
    status = 1;
  if (status == kStatusValid) {
    static constexpr int kSwing[6] = {50, 54, 58, 63, 67, 71};
    const int swing = in.GetU8(0) >> 4;
    const int signature = in.GetU8(0) & 15;
    const int numerator = in.GetU8(1);
    const int ticks = in.GetLe16(2);
    int unit = 4;
    if (swing > 5)
      status = 2;
    else if (signature != 0 && signature != 2 && signature != 4 && signature != 6)
      status = 3;
    if (status == kStatusValid) {
      v.params[kSp12SlotSwing] = kSwing[swing];
      // Codes 0, 2, 4 and 6 give units 4, 8, 16 and 32, so a first byte of 0x32 means swing 63 and
      // a unit of 8.
      unit = 4 << (signature / 2);
      v.params[kSp12SlotBeatUnit] = unit;
      v.params[kSp12SlotBeatsPerBar] = numerator;
      // Units 4, 8, 16 and 32 take 24, 12, 6 and 3 ticks a beat. With unit 8, six beats a bar and
      // 156 ticks there are 13 beats, stored as 2 bars and 1 extra beat.
      const int perBeat = 24 / (unit / 4);
      if (ticks % perBeat != 0) {
        status = 4;
      } else if (numerator == 0) {
        status = 3; // a bar of no beats cannot be counted
      } else {
        const int beats = ticks / perBeat;
        int bars = beats / numerator;
        int extra = beats % numerator;
        // Bars stop at 99 and the rest moves to the extra beats: 150 one-beat bars become 99 bars
        // and 51 beats, while 200 would leave 101 beats and give status 5.
        if (bars > 99) {
          bars = 99;
          extra = beats - 99 * numerator;
          if (extra > 99) status = 5;
        } else if (extra > 99) {
          // Needs a bar of more than 100 beats: 110 beats in bars of 120 make 0 bars and 110 extra
          // beats.
          status = 6;
        }
        v.params[kSp12SlotBars] = bars;
        v.params[kSp12SlotExtraBeats] = extra;
      }
    }
    // Either pattern marks a body without events; the length test keeps the second one from
    // reading past the data.
    const bool noEvents = in.GetU8(4) == 255 ||
                          (length >= 8 && in.GetU8(4) == 0 && in.GetU8(5) == 0 && in.GetU8(6) == 0 && in.GetU8(7) == 1);
    if (status == kStatusValid && !noEvents) {
      // State 0 waits for an event or the end mark, state 1 reads a sound byte, and states 2 and 3
      // skip one change byte before going back to 0 or 1. Bits 7 and 6 of the sound byte choose
      // what follows. The bytes 0x02, 0x05, 0x87, 0x01 make one event that counts sounds 5 and 7
      // once each, then end.
      int state = 0;
      for (int i = 4; i < length; ++i) {
        const int b = in.GetU8(static_cast<std::size_t>(i));
        if (state == 0) {
          if ((b & 3) == 1) break;
          if ((b & 3) == 2) {
            ++events;
            state = 1;
          }
        } else if (state == 1) {
          // The low five bits reach slots 0 to 31 only; the counts rely on the clearing at the
          // top.
          ++v.params[static_cast<std::size_t>(b & 31)];
          const bool b7 = (b & 0x80) != 0, b6 = (b & 0x40) != 0;
          state = b7 && !b6 ? 0 : !b7 && b6 ? 3 : b7 && b6 ? 2 : 1;
        } else {
          change = 1;
          state = state == 2 ? 0 : 1;
        }
        // Data may run out between events but not inside one. The end mark leaves the loop before
        // this test.
        if (i == length - 1 && state != 0) status = 7;
      }
    }
  }
  v.status = static_cast<std::uint8_t>(status);
  v.params[kSp12SlotEventCount] = events;
  v.params[kSp12SlotChangeFlag] = change;
  return InitResultRecord();
}

// Needs one byte per sound. The packed settings land in slots 0 to 31, the ones CheckSp12Mixes
// compares.
ResultRecord DecodeSp12Mix(CallContext& ctx, std::span<const std::uint8_t> bytes, BankVoice* mix) {
  ByteReader in(bytes);
  for (int s = 0; s < kSp12SoundCount; ++s) {
    mix->params[static_cast<std::size_t>(s)] =
        DecodeSp12MixSetting(ctx, 0, in.GetU8(static_cast<std::size_t>(s)), nullptr).packed;
  }
  mix->params[45] = kSp12SoundCount;
  mix->status = kStatusValid;
  return InitResultRecord();
}

namespace {

// The song's subsong entries (kind 2), then its linked songs (kind 1), one
// per song used, in number order; counts each kind.
void ListSp12SongEntries(CallContext& ctx, const std::array<int, 100>& subsongUses,
                         const std::array<int, 100>& linkedUses, std::vector<BankVoiceGroup>& entries,
                         int& subsongs, int& linked) {
  for (int kind = 2; kind >= 1; --kind)
    for (int s = 0; s < 100; ++s) {
      // Only a count of zero is skipped, so a song called five times still gives one entry.
      if ((kind == 2 ? subsongUses : linkedUses)[static_cast<std::size_t>(s)] == 0) continue;
      BankVoiceGroup g;
      (void)InitVoiceGroup(ctx, -1, -1, &g); // never fails
      g.values[kSp12StepEntryKind] = kind;
      g.values[kSp12StepType] = 0;
      g.values[kSp12StepValue] = s;
      g.status = kStatusValid;
      entries.push_back(g);
      ++(kind == 2 ? subsongs : linked);
    }
}

// The segments, then the mixes, that the song uses, copied from the memory's
// items into the song; counts each kind.
ResultRecord AddSp12SongVoices(const std::vector<BankVoice>& voices, const std::array<int, 100>& segmentUses,
                               const std::array<int, kSp12MixCount>& mixUses, BankPreset& p, int& segmentsUsed,
                               int& mixesUsed) {
  for (int which = 0; which < 2; ++which) {
    const int count = which == 0 ? 100 : kSp12MixCount;
    const int kind = which == 0 ? kSp12KindSegment : kSp12KindMix;
    for (int n = 0; n < count; ++n) {
      const int uses = which == 0 ? segmentUses[static_cast<std::size_t>(n)] : mixUses[static_cast<std::size_t>(n)];
      if (uses == 0) continue;
      const BankVoice* found = nullptr;
      // Segments and mixes share the list and both number from 0, so the kind has to match too. Of
      // duplicates the last one wins.
      for (const BankVoice& v : voices)
        if (v.number == n && v.params[kSp12SlotKind] == kind) found = &v;
      if (found == nullptr)
        return MakeResult(1807, 'F',
                          Format("Inconsistency error. %s not found in %s memory. Reasoncode is %d-%d. QORV can not "
                                 "continue.",
                                 which == 0 ? "Segment" : "Mix", "SP-12", which, n));
      // The copy takes the mix comparison slots along, which is why CheckSp12Mixes has to run
      // before the songs are decoded.
      p.voices.push_back(*found);
      ++(which == 0 ? segmentsUsed : mixesUsed);
    }
  }
  return InitResultRecord();
}

} // namespace

// Puts the stored bytes into playing order, reads a seven-byte head and turns the rest into steps.
// As with segments, damage shows in p.status while the result stays OK, and the steps read before
// it are still listed. With null voices the song gets no voices and its segment and mix counts are
// 0.
ResultRecord DecodeSp12Song(CallContext& ctx, int empty, std::span<const std::uint8_t> bytes,
                            const std::vector<BankVoice>* voices, BankPreset* song) {
  BankPreset& p = *song;
  for (int i = 0; i <= 43; ++i)
    if (i != kSp12SlotUserNamed) p.params[static_cast<std::size_t>(i)] = 0;
  p.voiceGroups.clear();
  p.voices.clear();
  p.status = kStatusValid;
  if (empty == 1) {
    p.params[kSp12SlotTempo] = 1200;
    // Relies on the four count slots being numbered one after another; -1 marks them as not
    // applicable to an unused song.
    for (int i = kSp12SlotLinkedSongCount; i <= kSp12SlotMixCount; ++i) p.params[static_cast<std::size_t>(i)] = -1;
    return InitResultRecord();
  }
  std::array<int, 100> segmentUses{}, linkedUses{}, subsongUses{};
  std::array<int, kSp12MixCount> mixUses{};
  const int size = static_cast<int>(bytes.size());
  int endAt = -1;
  // The song is stored backwards, its first byte last, so the walk goes down from the top. The
  // number belonging to a 221 therefore lies one byte below it, and endAt has to include that
  // byte.
  for (int i = size - 1; i >= 0 && endAt < 0; --i) {
    const int b = bytes[static_cast<std::size_t>(i)];
    if (b == 202 || b == 201)
      endAt = i;
    else if (b == 221 && i > 0 && bytes[static_cast<std::size_t>(i - 1)] < 100)
      endAt = i - 1;
  }
  int status = kStatusValid;
  std::vector<std::uint8_t> buffer;
  // Eight bytes are the least that can work: seven of head and one step.
  if (endAt < 0)
    status = 1;
  else if (size - endAt < 8)
    status = 2;
  else
    for (int i = size - 1; i >= endAt; --i) buffer.push_back(bytes[static_cast<std::size_t>(i)]);
  std::vector<BankVoiceGroup> steps;
  int startStep = 0;
  if (status == kStatusValid) {
    ByteReader in(buffer);
    if (buffer[0] < 40 || buffer[0] > 240)
      status = 3;
    else if (buffer[1] > 9)
      status = 4;
    // Tempo is kept in tenths, so bytes 120 and 5 give 1205.
    p.params[kSp12SlotTempo] = buffer[0] * 10 + buffer[1];
    const std::uint32_t start = in.GetLe32(2);
    if (status == kStatusValid && start > static_cast<std::uint32_t>(kSp12SequenceImageMax))
      status = 5;
    else
      startStep = static_cast<int>(start);
    p.params[kSp12SlotStartStep] = startStep;
    int pending = 0, extra = 0;
    for (std::size_t i = 7; i < buffer.size() && status == kStatusValid; ++i) {
      const int b = buffer[i];
      int type = -1, value = 0, stepExtra = 0;
      // Bytes 221, 222 and 223 to 255 are prefixes: they make no step themselves but set pending,
      // which decides how the next byte is read. That byte has to be tested before the ordinary
      // ranges, or a number below 100 would pass for a segment.
      if (pending == 9) {
        if ((b & 0x7F) > 99) {
          status = 6;
          break;
        }
        type = 9;
        // Sign and magnitude, from -99 to 99: byte 226 followed by 0x85 gives extra 3 and value
        // -5.
        value = (b & 0x80) != 0 ? -(b & 0x7F) : (b & 0x7F);
        stepExtra = extra;
      } else if (pending == 3 || pending == 7) {
        if (b >= 100) {
          status = 7;
          break;
        }
        type = pending;
        value = b;
        ++(pending == 3 ? linkedUses : subsongUses)[static_cast<std::size_t>(b)];
      } else if (b < 100) {
        type = 0;
        value = b;
        ++segmentUses[static_cast<std::size_t>(b)];
      } else if (b < 200) {
        type = 5;
        value = b - 100;
      } else if (b == 200) {
        type = 4;
      } else if (b == 201) {
        type = 2;
      } else if (b == 202) {
        type = 1;
      } else if (b <= 212) {
        type = 6;
        value = b - 203;
      } else if (b <= 220) {
        type = 8;
        value = b - 213;
        ++mixUses[static_cast<std::size_t>(value)];
      } else if (b == 221) {
        pending = 3;
      } else if (b == 222) {
        pending = 7;
      } else {
        pending = 9;
        extra = b - 223;
      }
      // A prefix leaves type at -1, so pending survives into the next round; a finished step
      // clears it.
      if (type < 0) continue;
      pending = 0;
      BankVoiceGroup g;
      ResultRecord r = InitVoiceGroup(ctx, -1, static_cast<int>(steps.size()) + 1, &g);
      if (!r.ok()) return r;
      g.values[kSp12StepEntryKind] = 0;
      g.values[kSp12StepType] = type;
      g.values[kSp12StepValue] = value;
      g.values[kSp12StepExtra] = stepExtra;
      g.status = kStatusValid;
      steps.push_back(g);
    }
    // The data ended right after a prefix, with its operand absent.
    if (status == kStatusValid && pending != 0) status = 8;
    const int stepCount = static_cast<int>(steps.size());
    if (status == kStatusValid && startStep > stepCount && stepCount != 0 && startStep != 1) status = 9;
  }
  int subsongs = 0, linked = 0;
  std::vector<BankVoiceGroup> entries;
  ListSp12SongEntries(ctx, subsongUses, linkedUses, entries, subsongs, linked);
  p.params[kSp12SlotStepCount] = static_cast<int>(steps.size());
  p.voiceGroups = steps;
  // Steps come first, so the first kSp12SlotStepCount groups are the playable ones and the subsong
  // and linked-song entries follow.
  p.voiceGroups.insert(p.voiceGroups.end(), entries.begin(), entries.end());
  int segmentsUsed = 0, mixesUsed = 0;
  if (voices != nullptr) {
    const ResultRecord r = AddSp12SongVoices(*voices, segmentUses, mixUses, p, segmentsUsed, mixesUsed);
    if (!r.ok()) return r;
  }
  p.status = static_cast<std::uint8_t>(status);
  p.params[kSp12SlotLinkedSongCount] = linked;
  p.params[kSp12SlotSubsongCount] = subsongs;
  p.params[kSp12SlotSegmentCount] = segmentsUsed;
  p.params[kSp12SlotMixCount] = mixesUsed;
  return InitResultRecord();
}

ResultRecord CheckSp12Mixes(CallContext&, std::vector<BankVoice>& voices) {
  std::vector<BankVoice*> mixes;
  for (BankVoice& v : voices) {
    if (v.params[kSp12SlotKind] != kSp12KindMix) continue;
    // The number is added to kSp12SlotMixEquals below, so it has to stay within the eight flag
    // slots.
    if (v.number < 0 || v.number > 7)
      return MakeResult(1808, 'F',
                        Format("Invalid %s Mix identifier. Reasoncode is %d. QORV can not continue.", "SP-12",
                               v.number));
    mixes.push_back(&v);
    // One mix too many is enough to prove the count wrong, so the search can stop.
    if (mixes.size() > static_cast<std::size_t>(kSp12MixCount)) break;
  }
  if (mixes.size() != static_cast<std::size_t>(kSp12MixCount))
    return MakeResult(1809, 'F',
                      Format("Invalid number of %s Mixes detected. Reasoncode is %d. QORV can not continue.", "SP-12",
                             static_cast<int>(mixes.size())));
  // Each mix is also compared with itself, so equal is at least 1. The class is 0 for a mix unlike
  // the others, 1 when all eight agree and 2 for a partial match.
  for (BankVoice* a : mixes) {
    int equal = 0;
    for (BankVoice* b : mixes) {
      bool same = true;
      for (int s = 0; s < kSp12SoundCount; ++s) same = same && a->params[static_cast<std::size_t>(s)] == b->params[static_cast<std::size_t>(s)];
      a->params[static_cast<std::size_t>(kSp12SlotMixEquals + b->number)] = same ? 1 : 0;
      equal += same ? 1 : 0;
    }
    a->params[kSp12SlotIdentityClass] = equal == 1 ? 0 : equal == kSp12MixCount ? 1 : 2;
  }
  return InitResultRecord();
}

ResultRecord ReadSp12Sequences(CallContext& ctx, std::span<const std::uint8_t> memory,
                               std::span<const std::uint8_t> names, const BankRecord& bank,
                               std::vector<BankPreset>* songs, std::vector<BankVoice>* voices, int* songCount,
                               int* segmentCount) {
  // Songs use entries 0 to 99 and segments 100 to 199. A default name goes in first and gives way
  // to a stored name that isn't empty.
  std::array<std::string, 200> table;
  std::array<int, 200> userNamed{};
  Sp12SectionNames stored(names);
  for (int which = 0; which < 2; ++which)
    for (int n = 0; n < 100; ++n) {
      const int entry = which == 0 ? 100 + n : n;
      ResultRecord r = GetSp12ItemName(ctx, which, n, 0, &table[static_cast<std::size_t>(entry)]);
      if (!r.ok()) return r;
      if (names.empty()) continue;
      std::string name;
      r = stored.Get(ctx, which, n, &name);
      if (!r.ok()) return r;
      if (!name.empty()) {
        table[static_cast<std::size_t>(entry)] = name;
        userNamed[static_cast<std::size_t>(entry)] = 1;
      }
    }
  std::vector<Sp12ItemSpan> segmentSpans, songSpans;
  ResultRecord r = BuildSp12SequenceSpans(ctx, bank, &segmentSpans, &songSpans);
  if (!r.ok()) return r;
  // s.end is the last byte of the item, not the one after it, so it must be less than the size.
  auto inHand = [&memory](const Sp12ItemSpan& s) {
    return s.start >= 0 && s.end >= s.start && static_cast<std::size_t>(s.end) < memory.size();
  };
  std::vector<BankVoice> list;
  int segments = 0;
  for (int n = 0; n < 100; ++n) {
    BankVoice v;
    r = InitVoiceRecord(ctx, n, &v);
    if (!r.ok()) return r;
    v.name = table[static_cast<std::size_t>(100 + n)];
    v.params[kSp12SlotUserNamed] = userNamed[static_cast<std::size_t>(100 + n)];
    v.params[kSp12SlotKind] = kSp12KindSegment;
    // -1 in the address table marks an unused number. Table 3 serves the segments and table 2 the
    // songs.
    if (AddressTable3(bank)[static_cast<std::size_t>(n)] == -1) {
      r = DecodeSp12Segment(ctx, 1, {}, &v);
    } else {
      const Sp12ItemSpan* span = nullptr;
      for (const Sp12ItemSpan& s : segmentSpans)
        if (s.number == n) span = &s;
      if (span == nullptr)
        return MakeResult(1801, 'F', Format("Inconsistency error. Segment not found in memory. Reasoncode is %d.", n));
      if (inHand(*span)) {
        r = DecodeSp12Segment(ctx, 0, memory.subspan(static_cast<std::size_t>(span->start),
                                                     static_cast<std::size_t>(span->length)),
                              &v);
      } else {
        // Decoding no bytes only clears the record; its status is then replaced, so this
        // assignment has to come second. The segment still counts as used.
        r = DecodeSp12Segment(ctx, 0, {}, &v);
        v.status = kSp12SegmentOutside;
      }
      ++segments;
    }
    if (!r.ok()) return r;
    list.push_back(std::move(v));
  }
  for (int m = 0; m < kSp12MixCount; ++m) {
    BankVoice v;
    r = InitVoiceRecord(ctx, m, &v);
    if (!r.ok()) return r;
    v.name = Format("Mix %d", m + 1);
    v.params[kSp12SlotUserNamed] = 0;
    v.params[kSp12SlotKind] = kSp12KindMix;
    std::array<std::uint8_t, 32> bytes{};
    ByteReader in(memory);
    for (std::size_t s = 0; s < bytes.size(); ++s) bytes[s] = in.GetU8(407 + 32 * static_cast<std::size_t>(m) + s);
    r = DecodeSp12Mix(ctx, bytes, &v);
    if (!r.ok()) return r;
    list.push_back(std::move(v));
  }
  r = CheckSp12Mixes(ctx, list);
  if (!r.ok()) return r;
  std::vector<BankPreset> presets;
  int songsDecoded = 0;
  for (int n = 0; n < 100; ++n) {
    BankPreset p;
    ResetPresetRecord(ctx, n, &p);
    p.name = table[static_cast<std::size_t>(n)];
    p.params[kSp12SlotUserNamed] = userNamed[static_cast<std::size_t>(n)];
    if (AddressTable2(bank)[static_cast<std::size_t>(n)] == -1) {
      r = DecodeSp12Song(ctx, 1, {}, &list, &p);
    } else {
      const Sp12ItemSpan* span = nullptr;
      for (const Sp12ItemSpan& s : songSpans)
        if (s.number == n) span = &s;
      if (span == nullptr)
        return MakeResult(1806, 'F', Format("Inconsistency error. Song not found in memory. Reasoncode is %d.", n));
      if (inHand(*span)) {
        r = DecodeSp12Song(ctx, 0, memory.subspan(static_cast<std::size_t>(span->start),
                                                  static_cast<std::size_t>(span->length)),
                           &list, &p);
      } else {
        r = DecodeSp12Song(ctx, 0, {}, &list, &p);
        p.status = kSp12SongOutside;
      }
      ++songsDecoded;
    }
    if (!r.ok()) return r;
    presets.push_back(std::move(p));
  }
  // Results are handed over only after everything has succeeded, so an early return leaves the
  // caller's data alone. The voices are 100 segments followed by the eight mixes.
  if (voices != nullptr) *voices = std::move(list);
  if (songs != nullptr) *songs = std::move(presets);
  if (songCount != nullptr) *songCount = songsDecoded;
  if (segmentCount != nullptr) *segmentCount = segments;
  return InitResultRecord();
}

} // namespace qorv
