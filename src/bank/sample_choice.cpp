/*
 * Judges whether two samples carry the same settings and, from that, which entry of a list stands
 * for the rest. PickVoiceSpecificSample copies the list, runs a chain of stable sorts chosen by
 * the preference and hands out the first entry. Because each sort keeps the order of its equals,
 * the last sort decides and the earlier ones break its ties. SortByCommonSettings is one link of
 * that chain and borrows the status word as its counter while it works.
 */
#include "bank/sample_choice.h"

#include <algorithm>

#include "base/format.h"
#include "prefs/working_folders.h"
#include "settings/preferences.h"

namespace qorv {

namespace {


// A loop that is switched off counts as length 0, whatever loop length is stored. The product is
// formed in 64 bits so that it does not overflow.
std::int64_t LoopKey(const SampleInfo& s) { return static_cast<std::int64_t>(s.loopLength) * s.loopOn; }

void ByLengthDescending(std::vector<SampleInfo>& v) {
  std::stable_sort(v.begin(), v.end(), [](const SampleInfo& a, const SampleInfo& b) { return a.length > b.length; });
}
void ByLengthAscending(std::vector<SampleInfo>& v) {
  std::stable_sort(v.begin(), v.end(), [](const SampleInfo& a, const SampleInfo& b) { return a.length < b.length; });
}
void ByLoopDescending(std::vector<SampleInfo>& v) {
  std::stable_sort(v.begin(), v.end(), [](const SampleInfo& a, const SampleInfo& b) { return LoopKey(a) > LoopKey(b); });
}

} // namespace

ResultRecord CompareSampleSettings(CallContext& ctx, const SampleInfo& a, const SampleInfo& b, int* verdict) {
  // The path comparison stands last, so it runs only when the numbers already agree.
  const bool data = a.channels == b.channels && a.start == b.start && a.length == b.length &&
                    a.loopStart == b.loopStart && a.loopLength == b.loopLength &&
                    a.releaseLoopStart == b.releaseLoopStart && a.releaseLoopLength == b.releaseLoopLength &&
                    a.sampleRate == b.sampleRate && CompareNamesNoCase(ctx, a.wavPath, b.wavPath) == 0;
  const bool loopKind = a.releaseLoopOn == b.releaseLoopOn && a.forwardBackwardLoop == b.forwardBackwardLoop &&
                        a.backwardPlay == b.backwardPlay;
  const bool loopOnAndChannels = a.loopOn == b.loopOn && a.leftInUse == b.leftInUse && a.rightInUse == b.rightInUse;
  const bool identity = a.number == b.number && a.sourceNumber == b.sourceNumber && a.name == b.name;
  // With equal data and identity, a differing loop kind hides a differing loop switch or channel.
  // When the identity differs too, a loop or channel difference gives kSettingsDiffer.
  int v = kSettingsDiffer;
  if (data && loopKind && loopOnAndChannels)
    v = identity ? kSettingsSame : kSettingsSameButIdentity;
  else if (data && identity)
    v = !loopKind ? kSettingsLoopKindDiffers : kSettingsLoopOnOrChannelDiffers;
  if (verdict != nullptr) *verdict = v;
  return InitResultRecord();
}

// Gives each set of matching entries the number of partners one member has: settings A, B, A, C, A
// count 2, 0, 2, 0, 2 and come out as A, A, A, B, C. The sorting is done on a copy, so a failed
// comparison leaves the entries as they were.
ResultRecord SortByCommonSettings(CallContext& ctx, std::vector<SampleInfo>& entries, std::size_t count) {
  count = std::min(count, entries.size());
  if (count == 0) return InitResultRecord();
  std::vector<SampleInfo> work(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(count));
  // -1 marks an entry not yet counted; a counted entry without partners holds 0, so the two stay
  // distinct.
  for (SampleInfo& s : work) s.status = -1;
  const auto same = [&](std::size_t i, std::size_t j, bool* result) {
    int verdict = 0;
    ResultRecord r = CompareSampleSettings(ctx, work[i], work[j], &verdict);
    *result = verdict == kSettingsSame || verdict == kSettingsSameButIdentity;
    return r;
  };
  for (std::size_t i = 0; i < count; ++i) {
    if (work[i].status != -1) continue;
    std::vector<std::size_t> alike;
    for (std::size_t j = i + 1; j < count; ++j) {
      if (work[j].status != -1) continue;
      bool equal = false;
      ResultRecord r = same(i, j, &equal);
      if (!r.ok()) return r;
      if (equal) alike.push_back(j);
    }
    const std::int32_t n = static_cast<std::int32_t>(alike.size());
    work[i].status = n;
    for (const std::size_t j : alike) work[j].status = n;
  }
  std::stable_sort(work.begin(), work.end(), [](const SampleInfo& a, const SampleInfo& b) { return a.status > b.status; });
  for (std::size_t i = 0; i < count; ++i) {
    entries[i] = work[i];
    entries[i].status = kItemValid;
  }
  return InitResultRecord();
}

void SortSamplesByLength(CallContext&, std::vector<SampleInfo>& entries, std::size_t count) {
  count = std::min(count, entries.size());
  std::stable_sort(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(count),
                   [](const SampleInfo& a, const SampleInfo& b) {
                     return a.length != b.length ? a.length < b.length : a.number < b.number;
                   });
}

ResultRecord PickVoiceSpecificSample(CallContext& ctx, const std::vector<InternalSample>* list, SampleInfo* out) {
  SampleInfo empty;
  empty.number = -1;
  // Stored before the checks, so a failing call leaves the caller with number -1.
  if (out != nullptr) *out = empty;
  if (list == nullptr || list->empty())
    return MakeResult(1735, 'F',
                      "Voice specific samples can not be sorted due to missing sample list. QORV can not continue.");
  const int pref = Prefs().SampleSettingsSource;
  if (pref < 1 || pref > 4)
    return MakeResult(1737, 'F',
                      Format("Request for searching voice specific sample settings can not be done if this preference "
                             "has not been enabled. Reasoncode is %d. QORV can not continue.",
                             pref));
  std::vector<SampleInfo> v(list->begin(), list->end());
  ResultRecord r = InitResultRecord();
  switch (pref) {
  case 1:
    // The number of sharers decides here, then the longer active loop, then the longer sample.
    ByLengthDescending(v);
    ByLoopDescending(v);
    r = SortByCommonSettings(ctx, v, v.size());
    break;
  case 2:
    // The longer active loop decides, then the number of sharers, then the longer sample.
    ByLengthDescending(v);
    r = SortByCommonSettings(ctx, v, v.size());
    if (r.ok()) ByLoopDescending(v);
    break;
  case 3:
    // The longer sample decides, then the number of sharers, then the longer active loop.
    ByLoopDescending(v);
    r = SortByCommonSettings(ctx, v, v.size());
    if (r.ok()) ByLengthDescending(v);
    break;
  default:
    // As in case 3, but the shortest sample comes first.
    ByLoopDescending(v);
    r = SortByCommonSettings(ctx, v, v.size());
    if (r.ok()) ByLengthAscending(v);
    break;
  }
  if (!r.ok()) return r;
  if (out != nullptr) *out = v.front();
  return r;
}

} // namespace qorv
