/*
 * Chooses the SoundFont 2 samples to extract and measures them. CollectSf2SamplesForExtraction
 * gathers them from a whole file or from the selected lines of a screen, together with the zone
 * usage and sample references of the bank. PrepareSf2ExtractionList then reduces a chosen list so
 * that a stereo pair is extracted once, and the length functions count the points to read. Sample
 * status carries the decisions between the steps: 99 is usable, 98 has no sound, and 4 is accepted
 * only on request.
 */
#include "browse/sf2/sf2_extraction.h"

#include <algorithm>

#include "base/format.h"
#include "catalogue/sampler_types.h"
#include "browse/sf2/sf2_owners.h"
#include "samplers/sf2/sf2_zone_settings.h"
#include "samplers/sf2/sf2_lookups.h"
#include "samplers/sf2/sf2_parser.h"
#include "screen/event_object.h"
#include "screen/screen_context.h"
#include "screen/screen_descriptors.h"
#include "settings/preferences.h"

namespace qorv {

ResultRecord CollectSf2SamplesForExtraction(CallContext& ctx, const Sf2ExtractionRequest& request,
                                            const Sf2InfoHeader& header, EventObject* screen,
                                            Sf2SampleZoneUsageList* usage, Sf2SampleRefList& refs, int* refCount,
                                            Sf2SampleList& samples, Sf2ExtractionCounts* counts) {
  const int acceptStatus4 = request.acceptStatus4;
  const int zoneSettings = request.zoneSettings;
  const int acceptEmpty = request.acceptEmpty;
  const int expected = request.expected;
  // Counts are cleared before anything can fail, while usage, refs and samples are written only at
  // the end. An early return therefore leaves those three as the caller passed them.
  if (counts != nullptr) *counts = Sf2ExtractionCounts{};
  if (refCount != nullptr) *refCount = 0;
  std::string name;
  ResultRecord r = GetSamplerTypeName(ctx, kSamplerSoundFont,
                                      {.wording = {.form = kLongName, .keepPunctuation = kKeepPunctuation}}, nullptr,
                                      &name, nullptr);
  if (!r.ok()) return r;
  Sf2Bank own;
  // Points to the local bank unless the screen holds a parsed one. Later steps read through this
  // pointer, so own has to live as long as the function.
  const Sf2Bank* bank = &own;
  Sf2SampleList listed;
  if (screen == nullptr) {
    if (!(r = ParseSf2Pdta(ctx, header, own)).ok()) return r;
    if (header.sampleCount > 0) listed = own.samples;
  } else {
    std::string noun;
    if (!(r = DescribeEventType(ctx, screen, screen->type, {.form = 1}, {.noun = &noun})).ok()) return r;
    Sf2SampleList shown;
    Sf2SampleListOwner owner{.level = 0};
    if (!(r = CollectSf2SelectedSamples(ctx, screen, shown, owner)).ok()) return r;
    // The selected flags are matched to samples by position below, which is valid only when both
    // counts agree.
    if (owner.count != screen->lineCount)
      return MakeResult(1611, 'F', Format("Inconsistency error. Number of items differs from actual number of %s %s items.",
                                          name.c_str(), noun.c_str()));
    const Sf2FileContext* held = screen->source.contexts ? screen->source.contexts->sf2File.get() : nullptr;
    // A bank already held by the screen saves parsing the file again; an empty one is treated as
    // not loaded.
    if (held != nullptr && !held->bank.samples.empty()) {
      bank = &held->bank;
    } else if (!(r = ParseSf2Pdta(ctx, header, own)).ok()) {
      return r;
    }
    for (std::size_t i = 0; i < shown.size() && i < screen->lines.size(); ++i)
      if (screen->lines[i].selected == 1) listed.push_back(shown[i]);
  }
  Sf2SampleZoneUsageList zoneUsage;
  // The expected count is enforced only for callers that take the usage table.
  if (bank->header.sampleCount == expected || usage == nullptr) {
    if (!(r = CollectSf2SampleZoneUsage(ctx, bank, 0, -1, &zoneUsage)).ok()) return r;
  } else {
    return MakeResult(2106, 'F',
                      Format("Inconsistency error. Total number of samples in %s bank is inconsistent with expected "
                             "number of samples. Reasoncode is %d/%d. QORV can not continue",
                             name.c_str(), bank->header.sampleCount, expected));
  }
  Sf2SampleRefList gathered(1);
  int gatheredCount = 0;
  if (!(r = GetSortedSf2SampleRefs(ctx, bank, 0, gathered, nullptr, &gatheredCount)).ok()) return r;
  Sf2SampleRefList sorted;
  // Call with mode 0 gathers the references, mode 1 sorts a copy. The sorted copy serves the zone
  // lookups here; the caller receives the gathered order.
  if (gatheredCount > 0) (void)GetSortedSf2SampleRefs(ctx, nullptr, 1, gathered, &sorted, nullptr); // sorting only
  if (zoneSettings == 1 && Prefs().SampleSettingsSource != 0) {
    for (Sf2Sample& s : listed) {
      // Skips samples that would not be usable anyway and those already tied to a zone, whose
      // settings need no choosing.
      if (!(s.status == 99 || (acceptStatus4 == 1 && s.status == 4)) || s.zoneRefs[0] != -1) continue;
      const Sf2ZoneLookups lookups{.usage = &zoneUsage,
                                   .usageCount = static_cast<int>(zoneUsage.size()),
                                   .sortedRefs = &sorted,
                                   .sortedCount = static_cast<int>(sorted.size())};
      Sf2ZoneSettingsChoice choice;
      if (!(r = SelectSf2SampleZoneSettings(ctx, 2, bank, s, lookups, choice)).ok()) return r;
      // With the chosen zone's settings the sample has no sound.
      const SampleInfo& settings = choice.settings;
      // A usable sample whose chosen zone leaves a length of 0 becomes 98, and then counts as
      // usable only with acceptEmpty.
      if (choice.found == 1 && (settings.length <= 0 || settings.status != kItemValid)) s.status = 98;
    }
  }
  Sf2ExtractionCounts c;
  c.total = static_cast<int>(listed.size());
  for (const Sf2Sample& s : listed) {
    // With acceptEmpty 1 and acceptStatus4 0, samples of status 99, 98 and 4 give two usable and
    // one unusable.
    const bool usable = s.status == 99 || (acceptStatus4 == 1 && s.status == 4) || (acceptEmpty == 1 && s.status == 98);
    (usable ? c.usable : c.unusable) += 1;
  }
  // With nothing listed the caller's list keeps its old content, so the count must be checked
  // first.
  if (c.total > 0) samples = listed;
  if (counts != nullptr) *counts = c;
  if (usage != nullptr) *usage = zoneUsage;
  refs = gathered;
  if (refCount != nullptr) *refCount = gatheredCount;
  return r;
}

// Works on a copy and marks dropped samples with a negative status, in two ranges that tell the
// reason. If right sample 5 and left sample 6 are a proper pair, both 99, sample 5 stays and 6
// becomes -100; when the loop reaches 6 it is skipped, so the pair does not cancel itself.
ResultRecord PrepareSf2ExtractionListFromBank(CallContext& ctx, const Sf2Bank& bank, const Sf2SampleList& chosen,
                                              Sf2SampleList& out, Sf2ExtractionListCounts* counts) {
  Sf2SampleList copy = chosen;
  auto usable = [](int status) { return status == 99 || status == 98; };
  for (Sf2Sample& s : copy) {
    if (!(s.status == 99 || s.status == 4 || s.status == 98) || (s.sampleType != 2 && s.sampleType != 3)) continue;
    const Sf2Sample* partner = FindSf2RecordByNumber(bank.samples, s.link);
    int pair = 0;
    if (partner != nullptr && usable(partner->status)) {
      (void)CheckSf2StereoPair(ctx, s, *partner, &pair);
    } else {
      pair = partner != nullptr ? 3 : 4;
      // Dropped for its partner: 99 becomes -100000 and 4 becomes -5000, below -999 in each case.
      s.status = -1000 * (s.status + 1);
    }
    // Value 4 means no partner, so the pointer is valid beyond this line.
    if (pair != 2 && pair != 3) continue;
    const int partnerNumber = partner->number;
    for (Sf2Sample& o : copy) {
      if (&o == &s || o.status < 0) continue;
      // Further copies of the same sample go too, not just the other side.
      if (o.number != partnerNumber && o.number != s.number) continue;
      if (pair == 2 && !usable(o.status)) continue;
      // Adding 1 keeps a status of 0 from staying 0 and so counting as listed.
      o.status = -(o.status + 1);
    }
  }
  Sf2ExtractionListCounts c;
  out.clear();
  for (const Sf2Sample& s : copy) {
    if (s.status >= 0) {
      out.push_back(s);
      ++c.listed;
      (usable(s.status) ? c.listedUsable : c.listedOther) += 1;
    } else {
      ++c.dropped;
      (s.status < -999 ? c.droppedForPartners : c.droppedAsPartners) += 1;
    }
  }
  if (counts != nullptr) *counts = c;
  return InitResultRecord();
}

ResultRecord PrepareSf2ExtractionList(CallContext& ctx, Sf2InfoHeader header, const Sf2SampleList& chosen,
                                      Sf2SampleList& out, Sf2ExtractionListCounts* counts) {
  // Cleared first, so a failed parse reports zeros; out is then left unchanged.
  if (counts != nullptr) *counts = Sf2ExtractionListCounts{};
  Sf2Bank bank;
  ResultRecord r = ParseSf2Pdta(ctx, header, bank);
  if (!r.ok()) return r;
  return PrepareSf2ExtractionListFromBank(ctx, bank, chosen, out, counts);
}

// Mode 1 measures stereo extraction. It gives 0 for status 4, which the other modes still measure.
std::int64_t GetSf2ExtractLength(int mode, const Sf2SampleList& bankSamples, const Sf2Sample& s) {
  if (!(s.status == 99 || s.status == 98 || (mode != 1 && s.status == 4))) return 0;
  // Widened before subtracting, so adding sides and samples has 64 bits of room. Two sides of
  // 44100 points give 88200 in mode 1.
  std::int64_t points = static_cast<std::int64_t>(s.end) - s.start;
  if (mode == 1 && (s.sampleType == 2 || s.sampleType == 3)) {
    const Sf2Sample* partner = FindSf2RecordByNumber(bankSamples, s.link);
    if (partner != nullptr) points += static_cast<std::int64_t>(partner->end) - partner->start;
  }
  return points;
}

// In mode 1 the list should already be reduced to one side of each pair; with both sides present,
// each would be counted twice.
std::int64_t TotalSf2ExtractLength(int mode, const Sf2SampleList& bankSamples, const Sf2SampleList& list) {
  std::int64_t total = 0;
  for (const Sf2Sample& s : list) total += GetSf2ExtractLength(mode, bankSamples, s);
  return total;
}

} // namespace qorv
