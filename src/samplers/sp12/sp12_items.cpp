/*
 * Filters a loaded bank's sounds, segments and songs, tests where they lie in memory, and rewrites
 * a file's name section. The collecting functions compare what they gather with the bank's own
 * count and fail on a difference. MarkSp12SysexAddresses builds the span tables, flags the usable
 * defined items by their start page, then hands the same tables to CheckSp12SysexLayout for the
 * bank-wide flag. WriteSp12ItemNames stands apart: it joins a new name section to the header and
 * data read from the file.
 */
#include "samplers/sp12/sp12_items.h"

#include <algorithm>

#include "base/format.h"
#include "catalogue/image_types.h"
#include "files/file_ops.h"
#include "samplers/sp12/sp12_file.h"
#include "samplers/sp12/sp12_names.h"
#include "samplers/sp12/sp12_spans.h"

namespace qorv {

// Selection 1 keeps samples with romFlag 1, 2 those with 0, and any other value keeps them all.
// valid and invalid split the kept samples only, so they add up to count, while count and skipped
// add up to the input size.
std::vector<BankSample> CopySampleListByFlag(CallContext&, int selection, const std::vector<BankSample>& samples,
                                             int* count, ResultRecord* result, int* skipped, int* valid,
                                             int* invalid) {
  std::vector<BankSample> out;
  int skip = 0, good = 0, bad = 0;
  for (const BankSample& s : samples) {
    const bool take = selection == 1 ? s.romFlag == 1 : selection == 2 ? s.romFlag == 0 : true;
    if (!take) {
      ++skip;
      continue;
    }
    out.push_back(s);
    ++(IsUsableSample(s) ? good : bad);
  }
  if (count != nullptr) *count = static_cast<int>(out.size());
  if (result != nullptr) *result = InitResultRecord();
  if (skipped != nullptr) *skipped = skip;
  if (valid != nullptr) *valid = good;
  if (invalid != nullptr) *invalid = bad;
  return out;
}

std::vector<BankVoice> FilterSp12Items(CallContext&, int selector, int romRam, int nonEmpty,
                                       const std::vector<BankVoice>& voices, int* count, ResultRecord* result) {
  std::vector<BankVoice> out;
  const int kind = selector == 1 ? kSp12KindSound : selector == 2 ? kSp12KindSegment : kSp12KindMix;
  // Another nonEmpty value gives an empty list, not an error. The romRam choice is applied to
  // sounds only.
  if (nonEmpty == 0 || nonEmpty == 1)
    for (const BankVoice& v : voices) {
      if (v.params[kSp12SlotKind] != kind) continue;
      if (selector == 1 && romRam == 1 && v.sample.romFlag != 1) continue;
      if (selector == 1 && romRam == 2 && v.sample.romFlag != 0) continue;
      // An item with -1 in this slot counts as empty and is dropped only when nonEmpty is 1.
      if (nonEmpty == 1 && v.params[45] == -1) continue;
      out.push_back(v);
    }
  if (count != nullptr) *count = static_cast<int>(out.size());
  if (result != nullptr) *result = InitResultRecord();
  return out;
}


ResultRecord CollectDefinedSp12Items(CallContext& ctx, int selector, const BankRecord* bank,
                                     std::vector<BankVoice>* items, int* count) {
  if (count != nullptr) *count = 0;
  const char* noun = selector == 1 ? "RAM sound" : selector == 2 ? "defined segment" : "mix";
  if (bank == nullptr)
    return MakeResult(1795, 'F',
                      Format("Impossible to determine %ss, no %s %s found in memory. QORV can not continue.", noun,
                             "SP-12", selector == 1 ? "sound bank" : "sequences"));
  const int expected = selector == 1 ? RamSoundCount(*bank) : selector == 2 ? DefinedSegmentCount(*bank)
                                                                            : MixCount(*bank);
  // With nothing expected the caller's list is left as it was, not emptied; only count tells that
  // there are no items.
  if (expected <= 0 || items == nullptr) return InitResultRecord();
  int n = 0;
  ResultRecord r;
  // Sounds are narrowed to romFlag 0 to match what RamSoundCount is compared with. The numbers
  // must agree exactly: 5 found against 6 counted is a failure.
  std::vector<BankVoice> list = FilterSp12Items(ctx, selector, selector == 1 ? 2 : 0, 1, bank->voices, &n, &r);
  if (n != expected)
    return MakeResult(1794, 'F',
                      Format("Inconsistency error. Number of %s %ss is invalid. Reasoncode is %d-%d. QORV can not "
                             "continue.",
                             "SP-12", noun, n, expected));
  *items = std::move(list);
  if (count != nullptr) *count = n;
  return InitResultRecord();
}

ResultRecord CollectDefinedSongs(CallContext&, const BankRecord* bank, std::vector<BankPreset>* songs, int* count) {
  if (count != nullptr) *count = 0;
  if (bank == nullptr)
    return MakeResult(1804, 'F',
                      Format("Impossible to determine %ss, no %s %s found in memory. QORV can not continue.", "song",
                             "SP-12", "sequences"));
  const int expected = DefinedSongCount(*bank);
  if (songs == nullptr) return InitResultRecord();
  std::vector<BankPreset> list;
  if (expected > 0)
    for (const BankPreset& p : bank->presets)
      if (p.params[kSp12SlotStepCount] != -1) list.push_back(p);
  // A negative count is taken as 0, so a bank without defined songs passes and the caller's list
  // is replaced by an empty one, unlike in CollectDefinedSp12Items.
  if (static_cast<int>(list.size()) != std::max(expected, 0))
    return MakeResult(1805, 'F',
                      Format("Inconsistency error. Number of %s %ss is invalid. Reasoncode is %d-%d. QORV can not "
                             "continue.",
                             "SP-12", "song", static_cast<int>(list.size()), expected));
  if (count != nullptr) *count = static_cast<int>(list.size());
  *songs = std::move(list);
  return InitResultRecord();
}

// Tests the spans first; the gaps between them matter only if the spans passed and some item is
// invalid. respects starts at 0 and is set to 1 only after the full test, so an early failure
// reads as not respected.
ResultRecord CheckSp12SysexLayout(CallContext& ctx, int fileKind, int useGivenTables, int songsExempt,
                                  const BankRecord* bank, const std::vector<Sp12ItemSpan>* first,
                                  const std::vector<Sp12ItemSpan>* second, int* respects) {
  if (respects != nullptr) *respects = 0;
  if (bank == nullptr)
    return MakeResult(kSp12ItemsNothingInMemory,
                      Format(kSp12ItemsNothingInMemoryText, "SP-12", fileKind == 0 ? "sound bank" : "sequences"));
  const bool sounds = fileKind == 0;
  // The last byte of the fixed tables: the first item can begin at 1024 for sounds and at 663 for
  // sequences.
  const std::int32_t headEnd = sounds ? 1023 : 662;
  const std::int32_t memoryEnd = sounds ? 1022 + bank->memorySize : bank->memorySize - 1;
  const int secondBank = sounds && AddressTable3(*bank)[1] != 0 ? 1 : 0;
  std::vector<Sp12ItemSpan> a, b;
  ResultRecord r = InitResultRecord();
  // Given tables are used only when complete: sequences need both, sounds just the first.
  // Otherwise they are built here.
  if (useGivenTables == 1 && first != nullptr && (sounds || second != nullptr)) {
    a = *first;
    if (!sounds) b = *second;
  } else if (sounds) {
    r = BuildSp12SoundSpans(ctx, 1, 0, 0, 0, bank, &a);
  } else {
    r = BuildSp12SequenceSpans(ctx, *bank, &a, &b);
  }
  if (!r.ok()) {
    // A failed result without a code gets 1788, so the caller has a number to report.
    if (r.code == 0) r.code = 1788;
    return r;
  }
  int invalid = 0;
  std::vector<Sp12ItemSpan> all;
  for (const Sp12ItemSpan& s : a) {
    // A short sound is not counted as invalid; for segments and songs, everything but valid is.
    if (s.status != kStatusValid && !(sounds && s.status == kStatusShort)) ++invalid;
    all.push_back(s);
  }
  for (const Sp12ItemSpan& s : b) {
    if (s.status != kStatusValid) ++invalid;
    all.push_back(s);
  }
  // The gap walk below steps from one item to the next by address, so the merged segments and
  // songs must be in start order.
  std::stable_sort(all.begin(), all.end(), CompareSpanByStart);
  // Memory is judged in blocks of 128 pages, and an item must not start in an odd block. Page 100
  // gives 100 / 128 = 0, which is even; page 200 gives 1 and breaks the layout; page 300 gives 2,
  // even again.
  bool broke = false;
  for (const Sp12ItemSpan& s : all)
    if ((s.startPage / 128) % 2 == 1 && !(songsExempt == 1 && !sounds && s.kind == 1)) broke = true;
  if (!broke && invalid > 0) {
    std::vector<Sp12ItemSpan> items;
    for (const Sp12ItemSpan& s : all)
      if (s.status == kStatusValid) items.push_back(s);
    // An extra item just past the end of memory lets the loop close the last gap like any other.
    // The gap takes over its kind, so with songs present the end gap counts as a song gap and is
    // exempt along with them.
    Sp12ItemSpan marker;
    marker.start = marker.end = memoryEnd + 1;
    marker.startPage = marker.endPage = marker.start / 256;
    marker.kind = sounds ? 3 : (!b.empty() ? 1 : 0);
    marker.bankIndex = secondBank;
    items.push_back(marker);
    std::vector<Sp12ItemSpan> gaps;
    std::int32_t previousEnd = headEnd;
    std::int32_t previousPage = headEnd / 256;
    std::int32_t previousBank = 0;
    int special = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const Sp12ItemSpan& it = items[i];
      const bool end = i + 1 == items.size();
      if (it.start != previousEnd + 1 && it.start > previousEnd + 1) {
        Sp12ItemSpan g;
        g.start = previousEnd + 1;
        g.end = it.start - 1;
        // Pages are carried on from the neighbours, not taken from the address. Between
        // previousEnd 1023 on page 3 and an item at 2048 on page 8 lies the gap 1024..2047; both
        // edges are page limits, so it runs from page 4 to page 7, 1024 bytes in 4 pages.
        g.startPage = previousPage + (g.start % 256 == 0 ? 1 : 0);
        g.endPage = it.startPage - (it.start % 256 == 0 ? 1 : 0);
        g.length = g.end - g.start + 1;
        g.pageCount = g.endPage - g.startPage + 1;
        g.kind = it.kind;
        g.status = 0;
        // 2 stands for a gap whose neighbours lie in different banks. Such gaps count as special,
        // like the end gap.
        g.bankIndex = previousBank == it.bankIndex ? previousBank : 2;
        g.number = end ? 1 : 0; // marks the end gap
        if (end || g.bankIndex == 2) ++special;
        gaps.push_back(g);
      }
      // The maximum keeps an item that lies inside a longer earlier one from moving the end back,
      // which would make a false gap.
      previousEnd = std::max(previousEnd, it.end);
      previousPage = it.endPage;
      previousBank = it.bankIndex;
    }
    // Special gaps are tested only when the ordinary ones are fewer than the invalid items: with 3
    // gaps, 1 of them special, 2 invalid items leave it out and 3 bring it in.
    const bool skipSpecial = invalid <= static_cast<int>(gaps.size()) - special;
    for (const Sp12ItemSpan& g : gaps) {
      if (skipSpecial && (g.number == 1 || g.bankIndex == 2)) continue;
      if (songsExempt == 1 && !sounds && g.kind == 1) continue;
      // A gap must start in an even block and end in the same one: pages 100..120 pass, pages
      // 120..130 fail because 130 / 128 is 1.
      if ((g.startPage / 128) % 2 == 1 || g.endPage / 128 != g.startPage / 128) broke = true;
    }
  }
  if (respects != nullptr) *respects = broke ? 0 : 1;
  return r;
}

ResultRecord MarkSp12SysexAddresses(CallContext& ctx, int fileKind, BankRecord* bank) {
  if (bank == nullptr) return MakeResult(kSp12ItemsNothingInMemory, Format(kSp12ItemsNothingInMemoryText, "SP-12", "sound bank"));
  // Here 1 means sounds and anything else sequences, while CheckSp12SysexLayout takes 0 for
  // sounds, hence the fileKind - 1 below.
  const bool sounds = fileKind == 1;
  std::vector<Sp12ItemSpan> first, second;
  ResultRecord r = sounds ? BuildSp12SoundSpans(ctx, 1, 0, 0, 0, bank, &first)
                          : BuildSp12SequenceSpans(ctx, *bank, &first, &second);
  if (!r.ok()) return r;
  std::vector<BankVoice> defined;
  int n = 0;
  r = CollectDefinedSp12Items(ctx, sounds ? 1 : 2, bank, &defined, &n);
  if (!r.ok()) return r;
  const char* noun = sounds ? "Sound" : "Segment";
  const int kind = sounds ? kSp12KindSound : kSp12KindSegment;
  for (const BankVoice& d : defined) {
    if (!IsUsableStatus(d.status)) continue;
    // The collected items are copies, so the voice in the bank itself is looked up to receive the
    // flag.
    BankVoice* own = nullptr;
    for (BankVoice& v : bank->voices)
      if (v.number == d.number && v.params[kSp12SlotKind] == kind) own = &v;
    if (own == nullptr)
      return MakeResult(kSp12VoiceNotInMemory,
                        Format(kSp12VoiceNotInMemoryText, noun,
                               "SP-12", d.number));
    const Sp12ItemSpan* span = nullptr;
    for (const Sp12ItemSpan& s : first)
      if (s.number == d.number) span = &s;
    if (span == nullptr)
      return MakeResult(1802, 'F',
                        Format("Inconsistency error. %s can not be found in the %s memory. Reasoncode is %d.", noun,
                               "SP-12", d.number));
    // The flag is the parity of the 128-page block: start page 200 gives 1, page 300 gives 0. An
    // item whose span is neither valid nor short gets 1.
    own->params[kSp12SlotSysexFlag] =
        (span->status == kStatusValid || span->status == kStatusShort) ? (span->startPage / 128) % 2 : 1;
  }
  int respects = 0;
  r = CheckSp12SysexLayout(ctx, fileKind - 1, 1, 1, bank, &first, &second, &respects);
  if (!r.ok()) return r;
  // The sense is inverted: 0 means the layout is respected. If the check fails, this flag keeps
  // its old value although the voice flags above are already changed.
  LayoutFlag(*bank) = respects == 1 ? 0 : 1;
  return r;
}

ResultRecord WriteSp12ItemNames(CallContext& ctx, const LocationRecord& location, const BankRecord& bank,
                                const std::vector<BankVoice>& renamedVoices,
                                const std::vector<BankPreset>& renamedPresets) {
  // The bank's first location decides between sounds and sequences; the target's type is used only
  // when the bank has none.
  const ImageType imageType = bank.locations.empty() ? location.imageType : bank.locations.front().imageType;
  const bool sounds = imageType == kImageTypeSp12SoundBank;
  // Sequence names share one list of 200: songs from index 0, segments from index 100.
  std::vector<std::string> names(sounds ? kSp12SoundCount : 200), categories(kSp12SoundCount);
  auto missing = [](const char* noun, int number) {
    return MakeResult(1814, 'F',
                      Format("Inconsistency error. %s %s not found. Reasoncode is %d. QORV can not continue.", "SP-12",
                             noun, number));
  };
  // An entry in the renamed list wins over the bank's voice only if its auxNumber2 is 1; the other
  // entries there are passed over.
  auto voiceOf = [&](int number, int kind) -> const BankVoice* {
    for (const BankVoice& v : renamedVoices)
      if (v.number == number && v.params[kSp12SlotKind] == kind && v.auxNumber2 == 1) return &v;
    for (const BankVoice& v : bank.voices)
      if (v.number == number && v.params[kSp12SlotKind] == kind) return &v;
    return nullptr;
  };
  if (sounds) {
    for (int i = 0; i < kSp12SoundCount; ++i) {
      const BankVoice* v = voiceOf(i, kSp12KindSound);
      if (v == nullptr) return missing("sound", i);
      // Without the user-named mark the list entry stays empty, while the category is passed on
      // for every sound.
      if (v->params[kSp12SlotUserNamed] == 1) names[static_cast<std::size_t>(i)] = v->name;
      categories[static_cast<std::size_t>(i)] = v->category;
    }
  } else {
    for (int i = 0; i < kSp12SongCount; ++i) {
      const BankPreset* p = nullptr;
      for (const BankPreset& q : renamedPresets)
        if (q.number == i && q.auxNumber == 1) p = &q;
      if (p == nullptr) p = FindPresetByNumber(bank.presets, i);
      if (p == nullptr) return missing("song", i);
      if (p->params[kSp12SlotUserNamed] == 1) names[static_cast<std::size_t>(i)] = p->name;
    }
    for (int i = 0; i < kSp12SegmentCount; ++i) {
      const BankVoice* v = voiceOf(i, kSp12KindSegment);
      if (v == nullptr) return missing("segment", i);
      if (v->params[kSp12SlotUserNamed] == 1) names[static_cast<std::size_t>(100 + i)] = v->name;
    }
  }
  std::vector<std::uint8_t> section;
  ResultRecord r = BuildSp12NameSection(ctx, sounds ? 1 : 2, names, sounds ? &categories : nullptr, &section);
  if (!r.ok()) return r;
  std::vector<std::uint8_t> data, header;
  std::int32_t reason = 0;
  // Report 1 turns a faulty file into a failed result, so the reason needs no test of its own. The
  // whole data section is wanted because the file is put together again in full.
  r = ReadSp12FileSections(ctx, sounds ? kSp12SoundKind : kSp12SequenceKind, 1, 1, location, &data, nullptr, &header,
                           nullptr, &reason);
  if (!r.ok()) return r;
  // The old header stays right: its name-section offset depends on the data length alone, which
  // does not change, however long the new names are.
  std::vector<std::uint8_t> file = header;
  file.insert(file.end(), data.begin(), data.end());
  file.insert(file.end(), section.begin(), section.end());
  return WriteBufferToFile(ctx, kImageTypeNone, location.fullPath, nullptr, 0, file.size() - 1, 0, file);
}

} // namespace qorv
