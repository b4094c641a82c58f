#include "internal/sf2/sf2_to_internal_samples.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "base/format.h"
#include "base/progress_sink.h"
#include "catalogue/extensions.h"
#include "internal/sf2/sf2_number_table.h"
#include "internal/sf2/sf2_to_internal_presets.h"
#include "platform/paths.h"
#include "records/item_origin_refs.h"
#include "samplers/sf2/sf2_lookups.h"
#include "samplers/sf2/sf2_sample_settings.h"
#include "samplers/sf2/sf2_sample_wav.h"
#include "wav/wav_temporary_files.h"

namespace qorv {

namespace {

struct Use {
  bool used = false;
  bool alone = false;
  bool paired = false;
  std::int32_t firstState = -1; // the state of the first voice that plays it
};

// The sample numbers held in a list: up to the bank's highest where its
// numbers are close together from 0 (as they are), else none.
std::size_t DenseSampleNumbers(const Sf2Bank& bank) {
  std::int64_t highest = -1;
  for (const Sf2Sample& s : bank.samples) highest = std::max<std::int64_t>(highest, s.number);
  if (highest >= 0 && highest < 4 * static_cast<std::int64_t>(bank.samples.size()) + 16)
    return static_cast<std::size_t>(highest) + 1;
  return 0;
}

// How the voices use each sample, in one walk of the voice list.
using UseTable = Sf2NumberTable<Use>;

UseTable VoiceUses(const Sf2Bank& bank, const std::vector<InternalVoice>& voices) {
  UseTable table(DenseSampleNumbers(bank));
  for (const InternalVoice& v : voices) {
    Use& u = table.Slot(v.parameters[kVoiceSampleNumber]);
    if (!u.used) u.firstState = v.status;
    u.used = true;
    (v.status == kSf2VoiceAlone ? u.alone : u.paired) = true;
  }
  return table;
}

Use UseOf(const UseTable& table, std::int32_t sample) {
  const Use* found = table.Find(sample);
  return found == nullptr ? Use{} : *found;
}

// Mode 0 for a proper pair and for a single sample, 2 when this side makes
// the stereo sample because its partner's voices do not.
ResultRecord PairedMode(CallContext& ctx, const Sf2Bank& bank, const UseTable& uses,
                        const Sf2Sample& s, int* mode) {
  *mode = 0;
  ResultRecord r = InitResultRecord();
  const Sf2Sample* partner = Sf2SampleNumbered(ctx, bank.samples, s.link, r);
  if (partner == nullptr) return r;
  const Sf2Sample& t = *partner;
  int answer = 0;
  if (!(r = CheckSf2StereoPair(ctx, s, t, &answer)).ok()) return r;
  if (answer != 2 || t.status != kSf2Valid || t.romFlag == 1) return r;
  const Use partnerUse = UseOf(uses, t.number);
  if (!partnerUse.used || partnerUse.firstState != kSf2Valid) *mode = 2;
  return r;
}

} // namespace

ResultRecord BuildSf2InternalSamples(CallContext& ctx, const Sf2Bank& bank, const Sf2SampleZoneUsageList* usage,
                                     int usageCount, const std::vector<InternalVoice>& voices,
                                     std::vector<InternalSample>& samples, int* count) {
  samples.clear();
  if (count != nullptr) *count = 0;
  ResultRecord r = InitResultRecord();
  const UseTable uses = VoiceUses(bank, voices);
  samples.reserve(bank.samples.size());
  // Each sample's entry of the usage table (the first with its number), by
  // number: a search of the table for every sample grew with the square of
  // the samples. Without a table each sample counts its own usage.
  const std::size_t tableSize =
      usage != nullptr ? std::min(static_cast<std::size_t>(std::max(usageCount, 0)), usage->size()) : 0;
  Sf2NumberTable<const Sf2SampleZoneUsage*> usageOf(DenseSampleNumbers(bank));
  for (std::size_t i = 0; i < tableSize; ++i)
    if (const Sf2SampleZoneUsage*& first = usageOf.Slot((*usage)[i].sample); first == nullptr) first = &(*usage)[i];
  std::unordered_set<std::int32_t> stereoMade; // source numbers of the stereo samples made
  // The WAV path's folder, bank name and extension, made at the first sample
  // made (as each sample would make them) and shared by the others.
  Sf2WavPathParts pathParts;
  bool pathPartsMade = false;
  // Samples are appended as they are made, so the list always holds exactly
  // what was made, whatever the voices of a pair disagree about.
  const auto make = [&](const Sf2Sample& s, int mode) {
    SampleInfo info;
    int made = 0;
    const auto number = static_cast<std::int32_t>(samples.size());
    ResultRecord m = InitResultRecord();
    if (tableSize == 0) {
      m = BuildInternalSampleFromSf2(ctx, 0, bank, s, number, mode, usage, usageCount, &info, &made);
    } else {
      if (!pathPartsMade) {
        if (!(m = MakeSf2WavPathParts(ctx, bank, pathParts)).ok()) return m;
        pathPartsMade = true;
      }
      const Sf2SampleZoneUsage* const* found = usageOf.Find(s.number);
      m = BuildInternalSampleFromSf2(ctx, 0, bank, s, number, mode, found == nullptr ? nullptr : *found, &info, &made,
                                     &pathParts);
    }
    if (!m.ok() || made != 1) return m;
    // Both sides of a pair can reach the stereo sample when their voices
    // disagree; it is made once.
    if (info.channels == 2 && !stereoMade.insert(info.sourceNumber).second) return m;
    samples.push_back(std::move(info));
    return m;
  };
  for (const Sf2Sample& s : bank.samples) {
    // A sample of no rate is made as an invalid one: the presets it sounds
    // in are named, not the whole bank refused over a WAV file of 0 Hz.
    if (s.status == kSf2Valid && s.romFlag != 1 && s.rate == 0) {
      Sf2Sample rateless = s;
      rateless.status = kSf2SampleWithoutRate;
      if (!(r = make(rateless, 0)).ok()) return r;
      continue;
    }
    if (s.status != kSf2Valid || s.romFlag == 1) {
      if (!(r = make(s, 0)).ok()) return r;
      continue;
    }
    const Use use = UseOf(uses, s.number);
    if (!use.used) continue;
    if (s.sampleType != 2 && s.sampleType != 3) {
      if (!(r = make(s, 0)).ok()) return r; // mono or linked: one sample however it is used
      continue;
    }
    if (use.alone && !(r = make(s, 1)).ok()) return r;
    if (use.paired) {
      int mode = 0;
      if (!(r = PairedMode(ctx, bank, uses, s, &mode)).ok()) return r;
      if (!(r = make(s, mode)).ok()) return r;
    }
  }
  if (count != nullptr) *count = static_cast<int>(samples.size());
  return r;
}

ResultRecord ExtractSf2BankSamplesToWav(CallContext& ctx, const Sf2Bank& bank, const Sf2SampleZoneUsageList* usage,
                                        int usageCount, const Sf2SampleRefList* sortedRefs, int sortedCount,
                                        const std::vector<InternalSample>& samples, WavRecordList& wavs, int* fileCount,
                                        const ProgressPart& progress) {
  const int progressAmount = progress.progressShare, progressFlag = progress.progressOn;
  const int progressLevel = progress.progressLevel, progressStep = progress.progressStep;
  if (fileCount != nullptr) *fileCount = 0;
  const int total = static_cast<int>(
      std::count_if(samples.begin(), samples.end(), [](const InternalSample& s) { return s.status == kItemValid; }));
  if (progressFlag == 1) BeginProgressStep(ctx, progressLevel, progressStep + 1, total, progressAmount);
  WavRecordList written;
  // The files are made one after another in the temporary folder.
  const plat::NewFilesTogether together;
  const auto failed = [&](const ResultRecord& failure) {
    DropTemporaryFiles(ctx, written);
    if (fileCount != nullptr) *fileCount = 0;
    return failure;
  };
  int used = 0;
  ResultRecord r = InitResultRecord();
  const Sf2BankSource bankSource(ctx, bank);
  for (const InternalSample& s : samples) {
    if (s.status != kItemValid) continue;
    const int left = total - static_cast<int>(written.size());
    int share = left == 1 ? progressAmount - used : (progressAmount - used) / std::max(left, 1);
    share = std::max(share, 0);
    std::int32_t a = -1, b = -1;
    if (!(r = DecodeItemRef(ctx, &a, &b, s.sourceNumber)).ok()) return failed(r);
    const Sf2Sample* source = FindSf2RecordByNumber(bank.samples, a);
    if (source == nullptr)
      return failed(MakeResult(896, 'E', Format("Inconsistency error. Sample %d not found in SF2 sample list.", a)));
    WavFileRecord record = NewWavRecord(ctx);
    record.id = static_cast<std::int32_t>(written.size());
    record.name = GetFileNamePart(ctx, s.wavPath, nullptr);
    record.path = s.wavPath;
    record.status = kWavValid;
    record.channels = s.channels;
    record.bitsPerSample = 16;
    record.sampleRate = s.sampleRate;
    int outcome = kSf2Mono;
    // The file is registered before the write, so that a half-written one is removed too.
    written.push_back(record);
    r = ExtractSf2SampleToWav(ctx, bank, *source,
                              {.usage = usage,
                               .usageCount = usageCount,
                               .sortedRefs = sortedRefs,
                               .sortedCount = sortedCount,
                               .stereoFlag = s.channels == 2 ? 1 : 0,
                               .progressShare = share,
                               .progressFlag = progressFlag,
                               .progressLevel = progressLevel,
                               .progressStep = progressStep + 1,
                               .bankSource = bankSource.file()},
                              written.back(), nullptr, nullptr, &outcome);
    if (!r.ok()) return failed(r);
    used += share;
    if (progressFlag == 1) AdvanceProgress(ctx, 0, progressLevel, progressStep + 1, static_cast<double>(written.size()));
  }
  if (!written.empty()) wavs = written;
  if (fileCount != nullptr) *fileCount = static_cast<int>(written.size());
  return r;
}

} // namespace qorv
