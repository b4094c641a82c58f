/*
 * Answers a query about the items of a bank in memory in one pass. The bank is checked first, then
 * the span tables are built or copied from the caller, and invalid items are set aside. The mode
 * then averages, lists or sorts the working tables and picks one item from each. Sequences have
 * two tables, segments and songs, whose picks are compared at the end, while sounds use the first
 * table alone. Every exit goes through one closure that hands over the answer.
 */
#include "samplers/sp12/sp12_page_locate.h"

#include <algorithm>

#include "base/format.h"
#include "samplers/sp12/sp12_spans.h"

namespace qorv {

namespace {

// Moves the blank from the end of the location text to its front. An empty text goes back as it
// is, since pop_back needs at least one character.
std::string PageLocateTrailing(CallContext& ctx, const BankRecord& bank) {
  std::string text = Sp12LocationWithBlank(ctx, bank);
  if (text.empty()) return text;
  text.pop_back();
  return " " + text;
}

// Returns the first match, so the table must already be sorted with the preferred item in front. A
// page count is a lower bound in modes 2 and 3 and an upper bound in 5 and 6. The pointer leads
// into the table and holds only while that is left unchanged.
const Sp12ItemSpan* FirstAtPage(const std::vector<Sp12ItemSpan>& table, int mode, int page, int pageCount) {
  for (const Sp12ItemSpan& s : table) {
    if (s.startPage != page) continue;
    if (pageCount != -1) {
      if ((mode == 2 || mode == 3) && s.pageCount < pageCount) continue;
      if ((mode == 5 || mode == 6) && s.pageCount > pageCount) continue;
    }
    return &s;
  }
  return nullptr;
}

// The average length (rounded down) and page count (rounded up) of a table; 0 and 0 when empty.
void AverageSpan(const std::vector<Sp12ItemSpan>& t, std::int64_t* length, std::int64_t* pages) {
  *length = *pages = 0;
  // An empty table would otherwise divide by zero below.
  if (t.empty()) return;
  std::int64_t l = 0, p = 0;
  for (const Sp12ItemSpan& s : t) {
    l += s.length;
    p += s.pageCount;
  }
  const std::int64_t n = static_cast<std::int64_t>(t.size());
  *length = l / n;
  *pages = (p + n - 1) / n;
}

// Mode 1: the average item of the two tables, at page 2; a table whose
// average length is 0 does not count.
void AnswerAverageSpan(const std::vector<Sp12ItemSpan>& w1, const std::vector<Sp12ItemSpan>& w2, Sp12PageAnswer& a) {
  std::int64_t l1 = 0, p1 = 0, l2 = 0, p2 = 0;
  AverageSpan(w1, &l1, &p1);
  AverageSpan(w2, &l2, &p2);
  // With one average at 0 the other passes undivided: 1000 and 0 give 1000, not 500. Two page
  // averages of 3 and 4 give (3 + 4 + 1) / 2 = 4.
  const std::int64_t divisor = ((l1 == 0) != (l2 == 0)) ? 1 : 2;
  a.page = 2;
  a.pageCount = static_cast<std::int32_t>((p1 + p2 + divisor - 1) / divisor);
  a.length = static_cast<std::int32_t>((l1 + l2) / divisor);
}

} // namespace

ResultRecord LocateSp12ItemByPage(CallContext& ctx, const Sp12PageQuery& q, Sp12PageAnswer* answer) {
  Sp12PageAnswer a;
  ResultRecord r = InitResultRecord();
  // Moves the answer out, so it may be called only as the last step of a return. A failure that
  // carries no code gets 1783.
  auto finish = [&](ResultRecord result) {
    if (!result.ok() && result.code == 0) result.code = 1783;
    if (answer != nullptr) *answer = std::move(a);
    return result;
  };
  // This case echoes the page and count asked for, before the bank is looked at, so it succeeds
  // even with no bank; start and length stay 0.
  if (q.mode == 2 && q.pageCount != -1 && q.pageCount < 24) {
    a.page = q.page;
    a.pageCount = q.pageCount;
    return finish(r);
  }
  const bool sounds = q.fileKind == 0;
  const char* noun = sounds ? "sound bank" : "sequences";
  if (q.bank == nullptr) {
    a.code = 5;
    return finish(MakeResult(kSp12PageNothingInMemory, Format(kSp12PageNothingInMemoryText, "SP-12", noun)));
  }
  const BankRecord& bank = *q.bank;
  const std::string loc = Sp12LocationWithBlank(ctx, bank);
  if (bank.status != kStatusValid || (sounds && bank.voices.empty())) {
    a.code = 1;
    a.value = bank.status;
    return finish(MakeResult(kSp12PageFileInvalid,
                             Format(kSp12PageFileInvalidText, "SP-12", loc.c_str(), noun,
                                    static_cast<int>(bank.status))));
  }
  if (!sounds && DefinedSegmentCount(bank) <= 0 && DefinedSongCount(bank) <= 0) {
    a.code = 2;
    return finish(
        MakeResult(kSp12NoSegmentsOrSongs, Format(kSp12NoSegmentsOrSongsText, "SP-12", loc.c_str())));
  }
  if (sounds && RamSoundCount(bank) <= 0) {
    a.code = 2;
    return finish(MakeResult(kSp12NoRamSamples, Format(kSp12NoRamSamplesText, "SP-12", loc.c_str())));
  }
  const int firstCount = sounds ? RamSoundCount(bank) : DefinedSegmentCount(bank);
  const int secondCount = sounds ? 0 : DefinedSongCount(bank);
  std::vector<Sp12ItemSpan> full1, full2;
  // Given tables are used only if each one with a positive item count is there; otherwise both are
  // built afresh from the bank.
  const bool build = q.useGivenTables == 0 || (firstCount > 0 && q.first == nullptr) ||
                     (secondCount > 0 && q.second == nullptr);
  if (build) {
    r = sounds ? BuildSp12SoundSpans(ctx, 1, 0, 0, 0, &bank, &full1) : BuildSp12SequenceSpans(ctx, bank, &full1, &full2);
    if (!r.ok()) {
      a.code = 3;
      return finish(r);
    }
  } else {
    // Given tables are cut to the bank's own count: a table of 40 entries for 32 sounds gives 32.
    // A negative count is raised to 0 before it becomes an unsigned size.
    if (q.first != nullptr)
      full1.assign(q.first->begin(), q.first->begin() + std::min<std::size_t>(q.first->size(), std::max(0, firstCount)));
    if (q.second != nullptr && !sounds)
      full2.assign(q.second->begin(),
                   q.second->begin() + std::min<std::size_t>(q.second->size(), std::max(0, secondCount)));
  }
  if (sounds) full2.clear();
  // A look-up by number runs on the unfiltered tables, so it also finds items that are not valid.
  // An unknown number is no failure: the answer keeps its zeros and code 0.
  if (q.mode == 4) {
    const std::vector<Sp12ItemSpan>& table = q.tableSelector == 1 ? full2 : full1;
    for (const Sp12ItemSpan& s : table)
      if (s.number == q.itemNumber) {
        a.start = s.start;
        a.length = s.length;
        a.page = s.startPage;
        a.pageCount = s.pageCount;
        break;
      }
    return finish(r);
  }
  std::vector<Sp12ItemSpan> w1, w2;
  // From here on only valid items take part. invalidItems is a flag, not a count, and songs left
  // out by segmentsOnly do not set it.
  for (const Sp12ItemSpan& s : full1) {
    if (s.status == kStatusValid) w1.push_back(s);
    else a.invalidItems = 1;
  }
  if (q.segmentsOnly != 1)
    for (const Sp12ItemSpan& s : full2) {
      if (s.status == kStatusValid) w2.push_back(s);
      else a.invalidItems = 1;
    }

  if (q.mode == 1) {
    AnswerAverageSpan(w1, w2, a);
    return finish(r);
  }
  // Here a page count must match exactly, and an empty list is still a success.
  if (q.mode == 7) {
    for (const std::vector<Sp12ItemSpan>* t : {&w1, &w2})
      for (const Sp12ItemSpan& s : *t)
        if (s.startPage == q.page && (q.pageCount == -1 || s.pageCount == q.pageCount)) a.items.push_back(s);
    return finish(r);
  }
  if (q.mode != 0 && q.mode != 2 && q.mode != 3 && q.mode != 5 && q.mode != 6) return finish(r);

  const bool descending = q.mode == 0 || q.mode == 2 || q.mode == 3;
  const Sp12ItemSpan* pick[2] = {nullptr, nullptr};
  std::vector<Sp12ItemSpan>* tables[2] = {&w1, &w2};
  for (int t = 0; t < 2; ++t) {
    std::vector<Sp12ItemSpan>& table = *tables[t];
    if (table.empty()) continue;
    // The order of the two stable sorts matters: the later one, by pages, rules, and the earlier
    // one by length decides among equal page counts. Descending, 2 pages/900, 3/700 and 3/800
    // become 3/800, 3/700, 2/900.
    std::stable_sort(table.begin(), table.end(), descending ? CompareSpanByLengthDesc : CompareSpanByLength);
    std::stable_sort(table.begin(), table.end(), descending ? CompareSpanByPagesDesc : CompareSpanByPages);
    // Mode 0 takes the front item whatever its page. The picks point into w1 and w2, which must
    // not be changed after this.
    pick[t] = q.mode == 0 ? &table.front() : FirstAtPage(table, q.mode, q.page, q.pageCount);
  }
  if (pick[0] == nullptr && pick[1] == nullptr) {
    a.code = 4;
    a.value = q.page;
    const std::string trail = PageLocateTrailing(ctx, bank);
    const char* what = sounds ? "sound" : (q.segmentsOnly == 1 ? "segment" : "segment or song");
    return finish(MakeResult(kSp12NothingAtLocation,
                             Format(kSp12NothingAtLocationText,
                                    what, "SP-12", trail.c_str(), q.page)));
  }
  const Sp12ItemSpan* chosen = nullptr;
  if (sounds) {
    chosen = pick[0];
  } else {
    // An empty span stands in for a missing pick, so that both references can be bound.
    const Sp12ItemSpan none;
    const Sp12ItemSpan& f = pick[0] != nullptr ? *pick[0] : none;
    const Sp12ItemSpan& s = pick[1] != nullptr ? *pick[1] : none;
    const std::int32_t sp = pick[1] != nullptr ? s.pageCount : 0, sl = pick[1] != nullptr ? s.length : 0;
    if (descending) {
      // A tie in pages and length goes to the first table, the segment; 3 pages/700 against a song
      // of 3/800 yields the song.
      if (pick[0] != nullptr && (f.pageCount > sp || (f.pageCount == sp && f.length >= sl))) chosen = pick[0];
      else chosen = pick[1] != nullptr ? pick[1] : pick[0];
    } else {
      // The missing song is tested first, because its 0 pages would otherwise count as the
      // smallest.
      if (pick[0] != nullptr && (pick[1] == nullptr || f.pageCount < sp || (f.pageCount == sp && f.length <= sl)))
        chosen = pick[0];
      else chosen = pick[1] != nullptr ? pick[1] : pick[0];
    }
  }
  if (chosen != nullptr) {
    a.page = chosen->startPage;
    a.pageCount = chosen->pageCount;
    // Modes 2 and 5 report page and page count only; start and length stay 0.
    if (q.mode != 2 && q.mode != 5) {
      a.start = chosen->start;
      a.length = chosen->length;
    }
  }
  return finish(r);
}

} // namespace qorv
