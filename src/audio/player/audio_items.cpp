/*
 * Keeps the bookkeeping for playing several items: a sorted lookup of source formats, the cleanup
 * of prepared items, movement over the play table and the trimming of temporary WAV files. The
 * play table and the item list are joined by itemNumber: an entry carries state and sizes, while
 * the matching item carries the file paths. Trimming therefore needs the items still filled, so
 * FreeAudioItemList belongs after it. Entry state links the parts, since it decides both where
 * navigation may stop and which files count as cached.
 */
#include "audio/player/audio_items.h"

#include <algorithm>

#include "base/format.h"
#include "platform/files.h"
#include "screen/event_object.h"
#include "settings/preferences.h"
#include "wav/wav_temporary_files.h"

namespace qorv {

namespace {

// Strict order by rate, then channels: (44100, 1) is below (44100, 2), but (48000, 1) is not.
// Lookup and insertion both depend on this same order.
bool KeyBelow(const AudioIndexNode& n, std::int32_t rate, std::int32_t channels) {
  return n.sourceRate < rate || (n.sourceRate == rate && n.sourceChannels < channels);
}

// A cleaned or not yet prepared entry still counts as playable, so trimming the cache does not
// remove an item from navigation.
bool EntryPlayable(const AudioPlayEntry& e) {
  return e.state != kPlayEntrySkipped && e.state != kPlayEntryNothingPlayable;
}

// An entry with nothing playable can still have files on disk, so it counts here although
// navigation passes over it. Cleaned entries drop out through their state alone.
bool EntryHoldsFiles(const AudioPlayEntry& e) {
  return (e.state == kPlayEntryPrepared || e.state == kPlayEntryNothingPlayable) && e.hasTemporaryFiles == 1;
}

// One walk from `from` by the sign of steps; false when no playable entry.
bool WalkPlayEntries(const std::vector<AudioPlayEntry>& entries, int from, int rangeEnd, int steps,
                     PlayEntryChoice& best) {
  // The starting entry is the fallback answer with 0 steps, so a walk that meets no further
  // playable entry stays where it is.
  bool found = false;
  if (EntryPlayable(entries[static_cast<std::size_t>(from)])) {
    best.index = from;
    best.steps = 0;
    found = true;
    if (steps == 0) return true;
  }
  if (steps == 0) return false;
  const int direction = steps > 0 ? 1 : -1;
  const int wanted = steps > 0 ? steps : -steps;
  int counted = 0;
  for (int i = from + direction; i >= 0 && i <= rangeEnd; i += direction) {
    // Unplayable entries are passed without using up a step. From index 2 with steps 3 and
    // rangeEnd 4, where 3 is skipped and 4 is playable, the result is index 4 with steps 1: a
    // shortened move still counts as found.
    if (!EntryPlayable(entries[static_cast<std::size_t>(i)])) continue;
    ++counted;
    best.index = i;
    best.steps = counted * direction;
    found = true;
    if (counted == wanted) break;
  }
  return found;
}

} // namespace

const AudioIndexNode* FindAudioIndexNode(CallContext&, const AudioIndexList& index, std::int32_t rate,
                                         std::int32_t channels) {
  for (const AudioIndexNode& n : index) {
    if (n.sourceRate == rate && n.sourceChannels == channels) return &n;
    // The list is sorted, so the first node that is neither equal nor below the key proves the key
    // absent. The returned pointer refers into the vector and is good only until the list changes.
    if (!KeyBelow(n, rate, channels)) return nullptr;
  }
  return nullptr;
}

const AudioIndexNode& StoreAudioIndexNode(CallContext& ctx, AudioIndexList& index, std::int32_t rate,
                                          std::int32_t channels, std::int32_t rateChanged,
                                          std::int32_t channelsChanged, std::int32_t outputRate,
                                          std::int32_t outputChannels) {
  // Finds the first node not below the key, which is either the equal node or the place to insert.
  // With (44100, 1) and (48000, 2) stored, (44100, 2) goes between them. The returned reference
  // can dangle after the next insertion.
  auto it = std::find_if(index.begin(), index.end(),
                         [&](const AudioIndexNode& n) { return !KeyBelow(n, rate, channels); });
  if (it == index.end() || it->sourceRate != rate || it->sourceChannels != channels) {
    AudioIndexNode node = NewAudioIndexNode(ctx);
    node.sourceRate = rate;
    node.sourceChannels = channels;
    it = index.insert(it, node);
  }
  it->rateChanged = rateChanged;
  it->channelsChanged = channelsChanged;
  it->outputRate = outputRate;
  it->outputChannels = outputChannels;
  return *it;
}

AudioIndexNode NewAudioIndexNode(CallContext&) { return AudioIndexNode{}; }

void ClearAudioIndexNode(CallContext&, AudioIndexNode* node) {
  if (node) *node = AudioIndexNode{};
}

void FreeAudioIndexList(CallContext&, AudioIndexList& index) { index.clear(); }

AudioItem NewAudioItem(CallContext& ctx) {
  AudioItem item;
  InitAudioItem(ctx, &item);
  return item;
}

void InitAudioItem(CallContext&, AudioItem* item) {
  if (item == nullptr) return;
  // The number is carried across the reset. The reset also overwrites the raw preparationReport
  // pointer without freeing it, so an item that owns a report must go through FreeAudioItemBody.
  const std::int32_t number = item->itemNumber;
  *item = AudioItem{};
  item->itemNumber = number;
}

void FreeAudioItemBody(CallContext& ctx, AudioItem* item) {
  if (item == nullptr) return;
  // The report chain has to be freed before InitAudioItem sets the pointer to null, otherwise its
  // last reference is lost.
  if (item->preparationReport != nullptr) FreeEventObjectChain(ctx, item->preparationReport);
  item->preparationReport = nullptr;
  FreeSampleItemList(ctx, item->sampleItems);
  FreeInternalSampleList(ctx, item->internalSamples);
  InitAudioItem(ctx, item);
}

void FreeAudioItemList(CallContext& ctx, AudioItemList& items) {
  // Clearing the vector alone would not release the reports, because AudioItem holds them by raw
  // pointer and has no destructor for them.
  for (AudioItem& item : items) FreeAudioItemBody(ctx, &item);
  items.clear();
}

ResultRecord SelectAudioPlayEntry(CallContext&, const std::vector<AudioPlayEntry>& entries, int entryCount,
                                  std::int32_t currentItem, int rangeEnd, int steps, PlayEntryChoice* choice) {
  ResultRecord r = InitResultRecord();
  // Bounds the caller's count by the real table size, so a negative or too large entryCount cannot
  // lead to an index outside the vector.
  const int count = std::clamp(entryCount, 0, static_cast<int>(entries.size()));
  int current = -1;
  for (int i = 0; i < count; ++i)
    if (entries[static_cast<std::size_t>(i)].itemNumber == currentItem) {
      current = i;
      break;
    }
  PlayEntryChoice out;
  out.itemNumber = currentItem;
  out.index = current < 0 ? 0 : current;
  out.steps = steps;
  out.outcome = 2;
  if (current < 0) {
    SetResult(r, 1891, 'F',
              Format("Inconsistency error. Current selected item not found in index. Reasoncode is %d-%d. QORV can "
                     "not continue.",
                     currentItem, entryCount));
    if (choice) *choice = out;
    return r;
  }
  // The current item was found, so count is at least 1 and the clamp bounds are in order.
  const int end = std::clamp(rangeEnd, 0, count - 1);
  PlayEntryChoice best;
  if (WalkPlayEntries(entries, current, end, steps, best)) {
    // The second walk runs only when the first finds nothing, which requires the current entry
    // itself to be unplayable. If index 1 is current and skipped, rangeEnd is 1 and steps is 1,
    // the walk back by one gives index 0, steps -1 and outcome 1. A request of 0 steps also turns
    // backwards.
    best.outcome = 0;
  } else if (WalkPlayEntries(entries, current, end, steps >= 0 ? -1 : 1, best)) {
    best.outcome = 1;
  } else {
    best = out;
  }
  if (best.outcome != 2) best.itemNumber = entries[static_cast<std::size_t>(best.index)].itemNumber;
  if (choice) *choice = best;
  return r;
}

ResultRecord CleanAudioPlayEntry(CallContext& ctx, AudioPlayEntry& entry, const AudioItemList& items, int* cleaned) {
  ResultRecord r = InitResultRecord();
  if (cleaned) *cleaned = 0;
  // Nothing to delete is a success with cleaned left at 0, so callers must read cleaned and not
  // just the result code.
  if (entry.state == kPlayEntryNotPrepared || entry.state == kPlayEntrySkipped || entry.hasTemporaryFiles == 0)
    return r;
  auto it = std::find_if(items.begin(), items.end(),
                         [&](const AudioItem& item) { return item.itemNumber == entry.itemNumber; });
  if (it == items.end()) {
    SetResult(r, 1895, 'F',
              Format("Inconsistency error. No audio metadata found for item during cleaning process of cache. "
                     "Reasoncode is %d. QORV can not continue.",
                     entry.itemNumber));
    return r;
  }
  const plat::DeletionsTogether together;
  for (const SampleItem& s : it->sampleItems) {
    if ((s.status == kSampleItemConverted || s.status == kSampleItemFailed) && !s.wav.path.empty())
      (void)DeleteTemporaryFile(ctx, s.wav.path); // a file left behind is not reported
  }
  // The state changes even if a deletion failed. wavBytes and hasTemporaryFiles keep their values;
  // the new state is what takes the entry out of later cache sums.
  entry.state = kPlayEntryCleaned;
  if (cleaned) *cleaned = 1;
  return r;
}

ResultRecord TrimAudioDiskCache(CallContext& ctx, int mode, std::vector<AudioPlayEntry>& entries, int entryCount,
                                const AudioItemList& items, int* cleanedCount, std::int64_t* cleanedBytes) {
  ResultRecord r = InitResultRecord();
  int count = 0;
  std::int64_t bytes = 0;
  const auto n = static_cast<std::ptrdiff_t>(std::clamp(entryCount, 0, static_cast<int>(entries.size())));
  // Stores each result in r and returns false on an error; both loops then stop, so the first
  // error is the one returned. The totals still cover the entries cleaned before it.
  auto clean = [&](AudioPlayEntry& e) {
    int done = 0;
    r = CleanAudioPlayEntry(ctx, e, items, &done);
    if (done == 1) {
      ++count;
      bytes += std::max(e.wavBytes, 0);
    }
    return r.code == 0;
  };
  if (mode == 1) {
    std::int64_t sum = 0;
    for (std::ptrdiff_t i = 0; i < n; ++i)
      if (EntryHoldsFiles(entries[static_cast<std::size_t>(i)])) sum += std::max(entries[static_cast<std::size_t>(i)].wavBytes, 0);
    const std::int64_t cacheMb = Prefs().AudioCacheSize;
    // Rounds up to whole megabytes, and reaching the limit already counts as full. With a limit of
    // 100, 99 MB plus one byte gives 100 and triggers trimming, while exactly 99 MB does not.
    auto usedMb = [&] { return (sum + 1048575) / 1048576; };
    if (usedMb() >= cacheMb && sum > 0) {
      // Lowest playRound comes first and is cleaned first; the stable sort leaves entries of the
      // same round in their previous order. Only the first n entries are moved.
      std::stable_sort(entries.begin(), entries.begin() + n, [](const AudioPlayEntry& a, const AudioPlayEntry& b) {
        return CompareEntriesByPlayRound(a, b) < 0;
      });
      // The sum > 0 test ends the loop when no counted bytes remain, which matters for a limit of
      // 0, where the size test would stay true.
      for (std::ptrdiff_t i = 0; i < n && usedMb() >= cacheMb && sum > 0; ++i) {
        AudioPlayEntry& e = entries[static_cast<std::size_t>(i)];
        if (!EntryHoldsFiles(e)) continue;
        const std::int64_t held = std::max(e.wavBytes, 0);
        if (!clean(e)) break;
        sum -= held;
      }
      // Runs after an error as well, so the caller gets the table back in item order. Indexes or
      // references taken before the call may still point to a different entry if the table was not
      // in that order.
      std::stable_sort(entries.begin(), entries.begin() + n, [](const AudioPlayEntry& a, const AudioPlayEntry& b) {
        return CompareEntriesByItem(a, b) < 0;
      });
    }
  } else {
    for (std::ptrdiff_t i = 0; i < n; ++i) {
      AudioPlayEntry& e = entries[static_cast<std::size_t>(i)];
      if (EntryHoldsFiles(e) && !clean(e)) break;
    }
  }
  if (cleanedCount) *cleanedCount = count;
  if (cleanedBytes) *cleanedBytes = bytes;
  return r;
}

// The sorts use only the sign of the difference: negative places a before b.
int CompareEntriesByItem(const AudioPlayEntry& a, const AudioPlayEntry& b) { return a.itemNumber - b.itemNumber; }
int CompareEntriesByPlayRound(const AudioPlayEntry& a, const AudioPlayEntry& b) { return a.playRound - b.playRound; }

} // namespace qorv
