/*
 * Checks a selection of WAV files against the Emulator I's limits and spreads the files over the
 * key areas of its Lower and Upper sounds. The assignment first measures each file in points at
 * the Emulator I's rate and runs the limit check, then tries the ways to split the list in two,
 * scores those that fit and delivers the best. With one sound there is no search: the files keep
 * their list order. Separately, a preset's key area runs are matched against the Emulator I's key
 * areas to find how many areas each sound uses.
 */
#include "internal/layout_wav_keys.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "bank/sample_limits.h"
#include "base/format.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_types.h"
#include "internal/key_area_runs.h"
#include "internal/wav_resample.h"
#include "samplers/emu1/emu1_layout.h"
#include "wav/rate_fitting.h"

namespace qorv {

namespace {

// Six files for each of two sounds, which is also the size of an EmuIWavIds; raising it alone
// would let the assignment write past those arrays.
constexpr int kMaxFiles = 12;
constexpr std::int32_t kSoundLimit = 57088;

// An empty string stands for a failed look-up, so callers can drop the label or put their own word
// in its place.
std::string UpperName(CallContext& ctx, SamplerType samplerType) {
  std::string name;
  int ok = 0;
  GetSamplerTypeNameUpper(ctx, samplerType, 0, &name, &ok);
  return ok == 1 ? name : std::string();
}

ResultRecord TooManyFiles(CallContext& ctx, int limit, int oneSound) {
  std::string label = UpperName(ctx, kEmuISamplerType);
  if (!label.empty()) label += " ";
  return MakeResult(576, 'E',
                    Format(oneSound == 1 ? "Total number of samples will exceed %d. %ssound can not be created."
                                         : "Total number of samples will exceed %d. %sbank can not be created.",
                           limit, label.c_str()));
}

ResultRecord NoAssignment(const std::string& text) {
  return MakeResult(1316, 'E',
                    Format("The selected %s files can not be assigned to Emulator-I key areas in a way that they fit in "
                           "the maximum sample size of both the Lower and Upper sounds. Please adapt your selection of "
                           "%s files.",
                           text.c_str(), text.c_str()));
}

// Five files are laid out as six areas; other counts have one area per file.
int AreaCount(int files) { return files == 5 ? 6 : files; }

// All ascending choices of k indices out of 0..n-1, in lexicographic order.
void Choose(int n, int k, std::vector<std::vector<int>>* out) {
  std::vector<int> pick(static_cast<std::size_t>(k));
  for (int i = 0; i < k; ++i) pick[static_cast<std::size_t>(i)] = i;
  while (true) {
    out->push_back(pick);
    // Finds the rightmost index that can still grow, raises it and restarts those after it just
    // above. With n 4 and k 2, {0,3} has its last index at the top, so the first becomes 1 and the
    // next choice is {1,2}.
    int i = k - 1;
    while (i >= 0 && pick[static_cast<std::size_t>(i)] == n - k + i) --i;
    if (i < 0) return;
    ++pick[static_cast<std::size_t>(i)];
    for (int j = i + 1; j < k; ++j) pick[static_cast<std::size_t>(j)] = pick[static_cast<std::size_t>(j - 1)] + 1;
  }
}

} // namespace

ResultRecord CheckEmuIWavLimits(CallContext& ctx, const WavRecordList& list, int, int oneSound, int) {
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, kEmuISamplerType, 0, &info);
  if (!r.ok()) return r;
  const int maxSamples = oneSound == 1 ? info.MaxSamples / 2 : info.MaxSamples;
  const std::int64_t memory = oneSound == 1 ? info.MaxSamplePoints / 2 : info.MaxSamplePoints;
  int before = 0, after = 0;
  r = EvaluateSample(ctx, kEmuISamplerType, 0, &before, &after);
  if (!r.ok()) return r;
  std::string label = UpperName(ctx, kEmuISamplerType);
  if (!label.empty()) label += " ";
  std::string wav = UpperName(ctx, kSamplerWav);
  if (wav.empty()) wav = "WAV";
  const auto selected = std::count_if(list.begin(), list.end(), [](const WavFileRecord& w) { return w.status == kWavSelected; });
  if (selected > maxSamples) return TooManyFiles(ctx, maxSamples, oneSound);
  // The total is kept in bytes, two per point, until it is halved below; the points added before
  // and after a sample count once per selected file.
  std::uint64_t total = static_cast<std::uint64_t>(before + after) * 2 * static_cast<std::uint64_t>(selected);
  for (const WavFileRecord& w : list) {
    if (w.status != kWavSelected) continue;
    std::uint32_t fitted = static_cast<std::uint32_t>(w.sampleRate);
    r = FitSampleRate(ctx, &fitted, static_cast<std::uint32_t>(w.sampleRate), kEmuISamplerCode, 1, 0);
    if (!r.ok()) return r;
    std::uint64_t length = GetWavDataLength(w);
    if (static_cast<std::int32_t>(fitted) != w.sampleRate) {
      // The resampled length is worked out on a copy, so the caller's list keeps its own rates.
      WavFileRecord planned = w;
      planned.sampleRate = static_cast<std::int32_t>(fitted);
      r = PlanResampledWavRecord(ctx, w, planned);
      if (!r.ok()) return r;
      length = GetWavDataLength(planned);
    }
    // Only one channel of a stereo file is counted: 40,000 bytes of stereo data add 20,000 here,
    // which is 10,000 points after the halving below.
    if (w.channels == 2) length /= 2;
    total += length;
  }
  total /= 2;
  if (total > static_cast<std::uint64_t>(memory))
    return MakeResult(153, 'E',
                      Format("The selected %s files require an %smemorysize of %d bytes, which exceeds the maximum "
                             "memorysize of %s(%d bytes). Please remove some %s files from the selectionlist.",
                             wav.c_str(), label.c_str(), static_cast<int>(total), label.c_str(),
                             static_cast<int>(memory), wav.c_str()));
  return r;
}

// The lower score wins, then the more even split, then the one with more files in the Lower sound;
// 5 and 3 files therefore beat 3 and 5 at the same score.
int CompareWavAssignments(const WavAssignmentCandidate& u, const WavAssignmentCandidate& v) {
  if (u.score != v.score) return u.score < v.score ? -1 : 1;
  const int du = std::abs(u.lowerCount - u.upperCount), dv = std::abs(v.lowerCount - v.upperCount);
  if (du != dv) return du < dv ? -1 : 1;
  if (u.lowerCount != v.lowerCount) return u.lowerCount > v.lowerCount ? -1 : 1;
  return 0;
}

ResultRecord AssignWavsToEmulatorIKeys(CallContext& ctx, const WavRecordList& list, int oneSound, int* lowerCount,
                                       int* upperCount, EmuIWavIds* lowerIds, EmuIWavIds* upperIds) {
  int counts[2] = {-1, -1};
  EmuIWavIds ids[2];
  ids[0].fill(-1);
  ids[1].fill(-1);
  auto deliver = [&] {
    if (lowerCount != nullptr) *lowerCount = counts[0];
    if (upperCount != nullptr) *upperCount = counts[1];
    if (lowerIds != nullptr) *lowerIds = ids[0];
    if (upperIds != nullptr) *upperIds = ids[1];
  };
  // The outputs read -1 from here on, so an early failure does not leave a caller's old values in
  // them. Each output pointer may be null.
  deliver();
  int before = 0, after = 0;
  ResultRecord r = EvaluateSample(ctx, kEmuISamplerType, 0, &before, &after);
  if (!r.ok()) return r;
  std::string text = UpperName(ctx, kSamplerWav);
  text = text.empty() ? "WAV" : text + " ";
  const int n = static_cast<int>(list.size());
  if (n == 0) return r;
  // The tables hold 12 files, 6 per sound: a longer list is refused before
  // anything is entered.
  if (oneSound == 1 && n > kMaxFiles / 2) return TooManyFiles(ctx, kMaxFiles / 2, 1);
  if (n > kMaxFiles) {
    counts[0] = counts[1] = 0;
    deliver();
    return NoAssignment(text);
  }
  std::vector<std::int32_t> sizes, fileIds;
  for (const WavFileRecord& w : list) {
    const std::uint32_t frameBytes = static_cast<std::uint32_t>(std::max(w.bitsPerSample / 8, 0) * std::max(w.channels, 0));
    // dataEnd is the last byte itself, hence the 1 added; a record whose end lies before its start
    // counts as empty.
    const std::uint32_t bytes = w.dataEnd >= w.dataStart ? w.dataEnd - w.dataStart + 1 : 0;
    const std::uint32_t frames = frameBytes == 0 ? 0 : bytes / frameBytes;
    sizes.push_back(RescaleBySampleRate(ctx, static_cast<std::int32_t>(frames), w.sampleRate, kEmuISampleRate) + before + after);
    fileIds.push_back(w.id);
  }
  r = CheckEmuIWavLimits(ctx, list, kEmuISamplerCode, oneSound, 0);
  if (!r.ok()) return r;
  if (oneSound == 1) {
    counts[0] = n;
    counts[1] = 0;
    for (int i = 0; i < n; ++i) ids[0][static_cast<std::size_t>(i)] = fileIds[static_cast<std::size_t>(i)];
    deliver();
    return r;
  }
  struct Entry {
    std::vector<int> lists[2];
  };
  std::vector<std::vector<Entry>> splits;
  std::vector<int> splitA;
  // The Lower count runs over what leaves both sounds at most six files: 8 files give 2 to 6, 12
  // files only 6. The largest search, for 11 or 12 files, is 924 divisions.
  for (int a = 0; a <= 6; ++a) {
    const int b = n - a;
    if (b < 0 || b > 6) continue;
    std::vector<std::vector<int>> lowers;
    if (a == 0) lowers.push_back({});
    else Choose(n, a, &lowers);
    std::vector<Entry> entries;
    for (const auto& lower : lowers) {
      Entry e;
      e.lists[0] = lower;
      for (int i = 0; i < n; ++i)
        if (std::find(lower.begin(), lower.end(), i) == lower.end()) e.lists[1].push_back(i);
      entries.push_back(std::move(e));
    }
    // splits and splitA grow together; a candidate's split and entry are positions in them, so
    // neither may be reordered before the best one is read back.
    splits.push_back(std::move(entries));
    splitA.push_back(a);
  }
  std::vector<WavAssignmentCandidate> candidates;
  for (std::size_t si = 0; si < splits.size(); ++si) {
    const int a = splitA[si], b = n - a;
    const int areas = AreaCount(a);
    // With five Lower files the offset is 6 and the shift 1, so the first Upper file is measured
    // against position 6, not 5.
    const int offset = areas != 0 ? areas : (n + 1) / 2;
    const int shift = areas - a;
    for (std::size_t ei = 0; ei < splits[si].size(); ++ei) {
      const Entry& e = splits[si][ei];
      std::int32_t sums[2] = {0, 0};
      int score = 0;
      bool refused = false;
      for (int x = 0; x < 2 && !refused; ++x) {
        const std::vector<int>& l = e.lists[x];
        for (std::size_t j = 0; j < l.size(); ++j) {
          const int c = l[j];
          sums[x] += sizes[static_cast<std::size_t>(c)];
          int p = -1, next = n;
          if (j > 0) p = l[j - 1];
          else if (x == 1 && a != 0) p = shift + e.lists[0].back();
          if (j + 1 < l.size()) next = l[j + 1];
          else if (x == 0 && b != 0) next = shift + e.lists[1].front();
          // The score adds a file's distance from its place in list order to one minus its gap to
          // each neighbour, across the two sounds too. For two files split one and one, keeping
          // the order scores 0 and swapping them 4.
          score += std::abs(x * offset + static_cast<int>(j) - c) + (1 - (c - p)) + (1 - (next - c));
        }
        // A sum equal to the limit still passes; above it in either sound, the whole division is
        // dropped.
        if (sums[x] > kSoundLimit) refused = true;
      }
      if (refused) continue;
      candidates.push_back({static_cast<std::int32_t>(si), static_cast<std::int32_t>(ei), sums[0], sums[1], score, a, b});
    }
  }
  // The sort is stable, so full ties keep the order of generation: fewer Lower files first, then
  // the lexicographic order of the choices.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const WavAssignmentCandidate& u, const WavAssignmentCandidate& v) {
                     return CompareWavAssignments(u, v) < 0;
                   });
  counts[0] = counts[1] = 0;
  if (!candidates.empty()) {
    const WavAssignmentCandidate& best = candidates.front();
    const Entry& e = splits[static_cast<std::size_t>(best.split)][static_cast<std::size_t>(best.entry)];
    counts[0] = best.lowerCount;
    counts[1] = best.upperCount;
    for (int x = 0; x < 2; ++x)
      for (std::size_t j = 0; j < e.lists[x].size(); ++j)
        ids[x][j] = fileIds[static_cast<std::size_t>(e.lists[x][j])];
  }
  deliver();
  // The list is not empty here, so two zero counts can only mean that no division fitted.
  if (counts[0] == 0 && counts[1] == 0) return NoAssignment(text);
  return r;
}

ResultRecord GetEmuIPresetKeyAreaCounts(CallContext& ctx, const InternalBank& bank, std::int32_t presetNumber,
                                        int firstFound, EmuIKeyAreaCounts& counts) {
  int good = 1;
  int firstSeen[2] = {-1, -1};
  counts = {.lowerCount = -1, .upperCount = -1, .valid = 1};
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, kEmuISamplerType, 0, &info);
  if (!r.ok()) return r;
  KeyAreaRunTable runs{};
  std::int32_t count = 0;
  r = GetKeyAreaRuns(ctx, bank, presetNumber, &runs, &count);
  if (!r.ok()) return r;
  struct Seen {
    int areas = -1;
    int upper = -1;
  };
  std::vector<Seen> examined;
  for (std::int32_t i = 0; i < count; ++i) {
    const KeyAreaRun& run = runs[static_cast<std::size_t>(i)];
    // Runs wholly outside the sampler's keys are ignored; one that reaches in only partly is still
    // examined.
    if (run.highKey < info.LowestKey || run.lowKey > info.HighestKey) continue;
    EmuIKeyAreaSplit split;
    r = FindEmuIKeyAreaSplit(ctx, run.lowKey, run.highKey, split);
    if (!r.ok()) return r;
    if (split.found == 0) {
      // The walk goes on after a run that matches no key area, since firstFound may still need the
      // counts of later runs.
      good = 0;
      continue;
    }
    if (firstSeen[split.upper] == -1) firstSeen[split.upper] = split.count;
    examined.push_back({split.count, split.upper});
  }
  int fixed[2] = {-1, -1};
  if (good == 1)
    for (const Seen& s : examined) {
      // The first run of a sound fixes its count and the others must agree. Lower runs of 4, 4 and
      // 6 areas make the preset invalid, and firstFound 1 then reports 4. A sound without runs
      // stays at -1 and does not spoil the result.
      if (fixed[s.upper] == -1) fixed[s.upper] = s.areas;
      else if (fixed[s.upper] != s.areas) {
        good = 0;
        break;
      }
    }
  // Failures return before this line with valid still 1, so callers must look at the result record
  // before they trust it.
  counts.valid = good;
  if (good == 1) {
    counts.lowerCount = fixed[0];
    counts.upperCount = fixed[1];
  } else if (firstFound == 1) {
    counts.lowerCount = firstSeen[0];
    counts.upperCount = firstSeen[1];
  }
  return r;
}

} // namespace qorv
