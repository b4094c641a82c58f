/*
 * Converts between ESI output channel codes and channel ranges in two separate directions. Going
 * from codes, it packs the groups of the codes in use side by side, narrowest first, and reads off
 * the asked code's place. Going to codes, it gathers the distinct ranges of all the voicegroup
 * slots, sorts them by width class and deals out codes class by class, so a range's code depends
 * on the other ranges of the preset. That table is kept per thread between calls and remade only
 * when the ranges change.
 */
#include "internal/emu3/esi_output_channels.h"

#include <algorithm>
#include <array>
#include <map>

#include "base/format.h"
#include "catalogue/sampler_types.h"
#include "internal/preset_controls.h"

namespace qorv {

namespace {


// Codes by group width: the number of codes and the first code.
struct WidthRow {
  std::int32_t width;
  std::int32_t codes;
  std::int32_t firstCode;
};

// Must agree with the width rows in CodedRanges: codes 2 and 3 are 16 wide, 4 to 7 are 8 wide, and
// so on down to the single channels from 16 up. Code 1 and below take the full width n.
std::int32_t CodeWidth(std::int32_t code, std::int32_t n) {
  if (code <= 1) return n;
  if (code <= 3) return 16;
  if (code <= 7) return 8;
  if (code <= 11) return 4;
  if (code <= 15) return 2;
  return 1;
}

// Rounds a span up to the next width that codes exist for: 3 channels count as 4, 9 as 16, and 17
// or more as the full width n.
std::int32_t WidthClass(std::int32_t span, std::int32_t n) {
  if (span >= 17) return n;
  if (span >= 9) return 16;
  if (span >= 5) return 8;
  if (span >= 3) return 4;
  if (span == 2) return 2;
  return 1;
}

int Three(std::int32_t a, std::int32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

ResultRecord Missing(int mode) {
  return MakeResult(2549, 'F',
                    Format("Internal error. Input data for deriving output channels is missing. Reasoncode is %d. "
                           "QORV can not continue",
                           mode));
}

} // namespace

int CompareChannelRanges(const ChannelRangeEntry& a, const ChannelRangeEntry& b) {
  const int c = Three(a.widthClass, b.widthClass);
  return c != 0 ? c : Three(a.first, b.first);
}

int CompareChannelRangesGrouped(const ChannelRangeEntry& a, const ChannelRangeEntry& b) {
  int c = Three(a.widthClass, b.widthClass);
  if (c == 0) c = Three(a.overlapRank, b.overlapRank);
  return c != 0 ? c : Three(a.first, b.first);
}

namespace {

// The channel ranges of mode 1's key areas, each valid slot's in order:
// what their codes are made of.
void SlotRanges(CallContext& ctx, const std::vector<InternalVoicegroup>& voicegroups, std::int32_t channelCount,
                std::int32_t n, std::vector<std::int32_t>& out) {
  // The width n goes in front of the low and high pairs, so comparing two such lists also tells
  // apart tables made for different widths.
  out.assign({n});
  for (const InternalVoicegroup& g : voicegroups) {
    if (g.status != kItemValid) continue;
    for (int slot = 0; slot < 2; ++slot) {
      if ((slot == 0 ? g.priVoice : g.secVoice) == -1) continue;
      const auto& words = slot == 0 ? g.priSlot : g.secSlot;
      std::int32_t low = 0, high = 0;
      ConvertRangeScale(ctx, 1, channelCount, n, words[2], words[3], &low, &high);
      out.insert(out.end(), {low, high});
    }
  }
}

// The distinct ranges of SlotRanges, each with its code.
ResultRecord CodedRanges(const std::vector<std::int32_t>& ranges, std::vector<ChannelRangeEntry>& entries) {
  const std::int32_t n = ranges.front();
  // Starts at 1 to step over n, then takes two values at a time.
  for (std::size_t i = 1; i + 1 < ranges.size(); i += 2) {
    const std::int32_t low = ranges[i], high = ranges[i + 1];
    const auto same = std::find_if(entries.begin(), entries.end(),
                                   [&](const ChannelRangeEntry& e) { return e.first == low && e.last == high; });
    if (same != entries.end()) {
      ++same->uses;
      continue;
    }
    ChannelRangeEntry e;
    e.first = low;
    e.last = high;
    e.span = high - low + 1;
    e.uses = 1;
    e.widthClass = WidthClass(e.span, n);
    entries.push_back(e);
  }
  if (entries.empty())
    return MakeResult(2550, 'F',
                      "Inconsistency error. Output channel conversion is not possible due to missing key areas. QORV "
                      "can not continue");
  std::stable_sort(entries.begin(), entries.end(),
                   [](const ChannelRangeEntry& a, const ChannelRangeEntry& b) { return CompareChannelRanges(a, b) < 0; });
  // Within the 16 and 8 wide classes a range that begins inside its predecessor gets a rank and
  // sorts behind the unranked ones. With 1-8, 5-12 and 17-24 the second is ranked 1, so the order
  // becomes 1-8, 17-24, 5-12 and the codes are 4, 5, 6.
  std::int32_t counter = 1;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0 && entries[i].widthClass != entries[i - 1].widthClass) counter = 1;
    const ChannelRangeEntry& e = entries[i];
    if ((e.widthClass == 16 || e.widthClass == 8) && i + 1 < entries.size() &&
        entries[i + 1].widthClass == e.widthClass && entries[i + 1].first < e.first + e.widthClass) {
      entries[i + 1].overlapRank = counter;
      ++counter;
    }
  }
  std::stable_sort(entries.begin(), entries.end(), [](const ChannelRangeEntry& a, const ChannelRangeEntry& b) {
    return CompareChannelRangesGrouped(a, b) < 0;
  });
  const std::array<WidthRow, 5> rows{{{1, 9, 16}, {2, 4, 12}, {4, 4, 8}, {8, 4, 4}, {16, 2, 2}}};
  // Counts the codes dealt per class. When a class runs out, its codes start again: three
  // different 16 wide ranges get 2, 3 and 2, so two ranges can share a code.
  std::map<std::int32_t, std::int32_t> turns;
  for (ChannelRangeEntry& e : entries) {
    if (e.widthClass == n) {
      e.code = 1;
      continue;
    }
    for (const WidthRow& row : rows)
      if (row.width == e.widthClass) e.code = row.firstCode + (turns[row.width]++ % row.codes);
  }
  return InitResultRecord();
}

} // namespace

ResultRecord DeriveOutputChannels(CallContext& ctx, int mode, const std::vector<EiiiVoice>* voices,
                                  const std::vector<InternalVoicegroup>* voicegroups, std::int32_t channelCount,
                                  EsiOutputChannels& channels) {
  if (mode == 0 ? voices == nullptr : voicegroups == nullptr) return Missing(mode);
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, kSamplerEsi, -1, &info);
  if (!r.ok()) return r;
  const std::int32_t n = mode == 0 ? info.SourcePolyphony : info.TargetPolyphony;

  if (mode == 0) {
    // Indexed by the code itself, so slot 0 stays empty; codes outside 1 to 24 are ignored.
    std::array<bool, 25> used{};
    for (const EiiiVoice& v : *voices)
      if (v.status == kEiiiValid && v.outputFirst >= 1 && v.outputFirst <= 24)
        used[static_cast<std::size_t>(v.outputFirst)] = true;
    std::int32_t total = 0;
    for (std::int32_t c = 2; c <= 24; ++c)
      if (used[static_cast<std::size_t>(c)]) total += CodeWidth(c, n);
    std::array<std::int32_t, 25> start{};
    std::int32_t next = 1;
    // Narrowest groups come first. With codes 16, 12 and 4 in use, the starts are 1, 2 and 4,
    // giving the ranges 1-1, 2-3 and 4-11. The last condition lets only code 1 take the full
    // width.
    for (const std::int32_t width : {1, 2, 4, 8, 16, n})
      for (std::int32_t c = 1; c <= 24; ++c)
        if (used[static_cast<std::size_t>(c)] && CodeWidth(c, n) == width && (width != n || c == 1)) {
          start[static_cast<std::size_t>(c)] = next;
          next += width;
        }
    // Groups past the last channel move to the top, narrowest last.
    std::int32_t excess = total - n;
    for (const std::int32_t width : {16, 8, 4, 2, 1}) {
      if (excess <= 0) break;
      std::int32_t j = 1;
      for (std::int32_t c = 24; c >= 2 && excess > 0; --c) {
        if (!used[static_cast<std::size_t>(c)] || CodeWidth(c, n) != width) continue;
        const std::int32_t take = width <= excess ? width : width - excess;
        start[static_cast<std::size_t>(c)] = n - take + 1 - j;
        ++j;
        excess -= take;
      }
    }
    const std::int32_t asked = channels.code;
    // A start of 0 marks a code that no valid voice uses; asking for one gives the range 0 to 0
    // and still succeeds.
    std::int32_t f = 0, l = 0;
    if (asked >= 0 && asked <= 24 && start[static_cast<std::size_t>(asked)] != 0) {
      f = start[static_cast<std::size_t>(asked)];
      l = f + CodeWidth(asked, n) - 1;
    }
    channels.first = f;
    channels.last = l;
    return InitResultRecord();
  }

  // A preset's voices each ask the codes of the same key areas: they are
  // made once for them all, the last made kept with the ranges they were
  // made of.
  thread_local std::vector<std::int32_t> madeOf, ranges;
  thread_local std::vector<ChannelRangeEntry> made;
  SlotRanges(ctx, *voicegroups, channelCount, n, ranges);
  // After a failure both lists are left empty, so the next call builds the table again instead of
  // finding a half-made one.
  if (made.empty() || ranges != madeOf) {
    made.clear();
    madeOf.clear();
    r = CodedRanges(ranges, made);
    if (!r.ok()) return r;
    madeOf = ranges;
  }
  const std::vector<ChannelRangeEntry>& entries = made;
  // The match is exact: the caller must have scaled its range just as SlotRanges does, or it ends
  // in result 2551.
  for (const ChannelRangeEntry& e : entries)
    if (e.first == channels.first && e.last == channels.last) {
      channels.code = e.code;
      return InitResultRecord();
    }
  return MakeResult(2551, 'F',
                    Format("Inconsistency error. Output channel conversion is not possible. Reasoncode is %d/%d. QORV "
                           "can not continue",
                           channels.first, channels.last));
}

} // namespace qorv
