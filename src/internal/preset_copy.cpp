/*
 * Duplicates a preset within a bank together with the voices it plays, and splits or merges the
 * samples that refer to the same WAV path. CopyPreset changes the given bank step by step: preset,
 * voices, voicegroup references, then, unless skipped, the sample split and a renumbering. An
 * error late in that chain therefore leaves the appended preset and voices in the bank.
 * ApplySampleSharing instead works on a clone and assigns it back only on success. References run
 * by number, not by list position, so new items get unused numbers before anything is pointed at
 * them.
 */
#include "internal/preset_copy.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "base/format.h"
#include "catalogue/sampler_types.h"
#include "internal/bank_fields.h"
#include "internal/bank_snapshot.h"
#include "internal/item_edit.h"
#include "internal/item_lookup.h"
#include "internal/preset_operations.h"
#include "prefs/working_folders.h"

namespace qorv {

namespace {

// Added to a sample's status during a split so that it no longer equals kItemValid, which makes
// the sample loop and FindSamplesByWavPath pass over it. It is taken off again wherever a status
// is 1000 or more, so ordinary statuses must stay below that.
constexpr std::int32_t kSharingMark = 1000;

// "PRESET " followed by digits only (blanks at both ends aside).
bool IsDefaultPresetName(const std::string& name) {
  if (name.compare(0, 7, "PRESET ") != 0) return false;
  std::string rest = name.substr(7);
  const auto blank = [](char c) { return c == ' '; };
  while (!rest.empty() && blank(rest.front())) rest.erase(rest.begin());
  while (!rest.empty() && blank(rest.back())) rest.pop_back();
  // The cast matters because isdigit is undefined for negative char values, which letters outside
  // ASCII can have.
  return std::all_of(rest.begin(), rest.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

std::string WavTypeName(CallContext& ctx) {
  std::string name;
  if (!GetSamplerTypeName(ctx, kSamplerWav, {.wording = {.form = kLongName, .keepPunctuation = kKeepPunctuation}},
                          nullptr, &name, nullptr).ok() || name.empty())
    return "WAV";
  return name;
}

// Any choice other than 1 means the second path.
const std::string& ChosenPath(const SampleInfo& s, int pathChoice) { return pathChoice == 1 ? s.wavPath : s.secondPath; }

void PointVoiceAt(InternalVoice& voice, std::int32_t sample) {
  VoiceSample(voice) = sample;
  // A voice with its own sample settings carries the sample number there too, and both must agree.
  if (HasOwnSample(voice)) voice.ownSample.number = sample;
}

} // namespace

ResultRecord FindSamplesByWavPath(CallContext& ctx, int pathChoice, const std::string& path, const InternalBank* bank,
                                  std::vector<SampleInfo>* found, int* count) {
  if (found != nullptr) found->clear();
  int n = 0;
  // An empty path matches nothing, so samples without a path are not taken as sharing a file.
  if (bank != nullptr && !path.empty() && bank->sampleCount >= 1) {
    for (const InternalSample& s : bank->samples) {
      if (s.status != kItemValid || CompareNamesNoCase(ctx, ChosenPath(s, pathChoice), path) != 0) continue;
      if (found != nullptr) found->push_back(s);
      ++n;
    }
  }
  if (count != nullptr) *count = n;
  return InitResultRecord();
}

ResultRecord AppendVoiceCopies(CallContext& ctx, InternalBank* bank, const std::vector<InternalVoice>& voices,
                               int count, int statusIncrement, std::vector<std::int32_t>* numbers) {
  if (numbers != nullptr) numbers->clear();
  if (bank == nullptr || count <= 0) return InitResultRecord();
  // Numbering continues after the highest number in use and fills no gaps: with voices 0 and 4
  // present, the copies become 5, 6 and so on. An empty bank starts at 0.
  std::int32_t next = 0;
  for (const InternalVoice& v : bank->voices) next = std::max(next, v.number + 1);
  const int n = std::min<int>(count, static_cast<int>(voices.size()));
  for (int i = 0; i < n; ++i) {
    InternalVoice copy = voices[static_cast<std::size_t>(i)];
    copy.number = next++;
    copy.sourcePresetNumber = -1;
    copy.sourceVoiceNumber = -1;
    copy.status += statusIncrement;
    bank->voices.push_back(NewInternalVoice(ctx));
    bank->voices.back() = copy;
    // Numbers are listed in the order of the input voices, which lets CopyPreset match old and new
    // by position.
    if (numbers != nullptr) numbers->push_back(copy.number);
  }
  bank->voiceCount += n;
  return InitResultRecord();
}

ResultRecord AppendSampleCopy(CallContext& ctx, InternalBank* bank, SampleInfo settings, int statusIncrement,
                              std::int32_t, std::int32_t reason2, std::int32_t* number) {
  // Stays -1 on every failure, so a number of 0 or more means the sample was appended.
  if (number != nullptr) *number = -1;
  if (bank == nullptr) return InitResultRecord();
  std::int32_t free = 0;
  ResultRecord r = FindFreeSampleNumber(ctx, *bank, &free);
  if (!r.ok()) return r;
  // Sized in 64 bits so that a huge sample cannot wrap into a small one;
  // refused before anything is appended.
  const std::int64_t size =
      (static_cast<std::int64_t>(settings.start) + settings.length) * static_cast<std::int64_t>(settings.channels);
  if (size < 0 || size >= 2147483647)
    return MakeResult(2562, 'F',
                      Format("Internal problem. Sample size is too large. Reasoncode is %d/%d/%d/%d/%d. QORV can not "
                             "continue",
                             free, settings.start, settings.length, settings.channels, reason2));
  bank->samples.push_back(NewInternalSample(ctx));
  // The bank's running total grows by the same size that was checked: start 100, length 44100 and
  // 2 channels add 88400.
  TotalSampleWords(*bank) += static_cast<std::int32_t>(size);
  ++bank->sampleCount;
  InternalSample& s = bank->samples.back();
  s = settings;
  s.number = free;
  s.status += statusIncrement;
  if (number != nullptr) *number = free;
  return r;
}

ResultRecord CopyPreset(CallContext& ctx, InternalBank* bank, std::int32_t presetNumber,
                        const PresetCopyRequest& request, PresetCopyOutcome* outcome) {
  PresetCopyOutcome out;
  // Runs on each exit once the preset has been appended. The error exits before that leave
  // *outcome untouched.
  auto deliver = [&] {
    if (outcome != nullptr) *outcome = out;
  };
  if (bank == nullptr) return MakeResult(2565, 'F', Format("Preset %d can not be copied - no bank", presetNumber));
  const PresetNode* node = FindPreset(ctx, *bank, presetNumber, -1);
  if (node == nullptr || !node->preset || bank->presets.empty())
    return MakeResult(2566, 'F', Format("Preset %d not found - preset can not be copied", presetNumber));
  std::int32_t freeNumber = 0, alternate = 0;
  ResultRecord r = GetFreePresetNumbers(ctx, *bank, &freeNumber, &alternate);
  if (!r.ok()) return r;
  BankIndex index = NewBankIndex(ctx);
  r = BuildBankIndex(ctx, bank, &index);
  if (!r.ok()) {
    FreeBankIndex(ctx, &index);
    return r;
  }
  // Taken by value because node points into the bank's preset list, and the append below may move
  // that list's elements.
  InternalPreset copy = *node->preset;
  // A default name such as "PRESET 3" only repeats the preset's number, so the copy's name is
  // rebuilt from its new number. Other names are kept, and the two presets then share one.
  const bool defaultName = IsDefaultPresetName(copy.name);
  copy.number = freeNumber;
  copy.sourceNumber = alternate;
  if (defaultName) copy.name = Format("PRESET %d", freeNumber);
  out.name = Format("%s", copy.name.c_str());
  out.newNumber = freeNumber;
  // The voices the copy plays, in order of first meeting.
  std::vector<std::int32_t> met;
  // Runs parallel to met: records[i] is the voice whose old number is met[i]. Skipping a voice
  // must skip it in both lists.
  std::vector<InternalVoice> records;
  for (const InternalVoicegroup& g : copy.voicegroups) {
    if (g.status != kItemValid) continue;
    for (std::int32_t v : {g.priVoice, g.secVoice}) {
      if (v == -1 || std::find(met.begin(), met.end(), v) != met.end()) continue;
      // A reference to a voice the index does not know is not copied, and the new preset's
      // voicegroup keeps that number as it stands.
      if (v < 0 || v >= index.voiceMapSize || index.voiceSlotByNumber[static_cast<std::size_t>(v)] < 0) continue;
      met.push_back(v);
      records.push_back(index.voices[static_cast<std::size_t>(index.voiceSlotByNumber[static_cast<std::size_t>(v)])]);
    }
  }
  // The index describes the bank before the copy. The needed voices are already held in records,
  // so it is released before the bank grows.
  FreeBankIndex(ctx, &index);
  PresetNode appended = NewPresetNode(ctx);
  appended.preset = copy;
  bank->presets.push_back(std::move(appended));
  ++bank->presetCount;
  std::vector<std::int32_t> numbers;
  r = AppendVoiceCopies(ctx, bank, records, static_cast<int>(records.size()), 0, &numbers);
  if (!r.ok()) {
    deliver();
    return r;
  }
  out.voicesCopied = static_cast<std::int32_t>(numbers.size());
  // The preset is reached through the bank again, since appended was moved from and copy is no
  // longer the one stored.
  InternalPreset& placed = *bank->presets.back().preset;
  for (InternalVoicegroup& g : placed.voicegroups) {
    if (g.status != kItemValid) continue;
    for (std::int32_t* v : {&g.priVoice, &g.secVoice}) {
      const auto it = std::find(met.begin(), met.end(), *v);
      // Voices 5 and 7 copied as 20 and 21 turn a voicegroup 5/7 into 20/21. A voice used in
      // several voicegroups was copied once, so they all get the same new number.
      if (*v != -1 && it != met.end()) *v = numbers[static_cast<std::size_t>(it - met.begin())];
    }
  }
  if (request.skipSamples == 0) {
    std::int32_t added = 0;
    // The new voices still play the samples of the originals, so the split gives them their own.
    // It covers the whole bank: samples shared before the copy are split too.
    r = ApplySampleSharing(ctx, kSharingSplit, request.pathChoice, 0, *bank, request.reason1, request.reason2, &added);
    if (!r.ok()) {
      deliver();
      return r;
    }
  }
  // Renumbering comes last, when voicegroups and voices already hold their final references.
  if (request.renumberMode != kRenumberNone) r = RenumberBank(ctx, *bank, request.renumberMode);
  deliver();
  return r;
}

ResultRecord ApplySampleSharing(CallContext& ctx, int mode, int pathChoice, int renumber, InternalBank& bank,
                                std::int32_t reason1, std::int32_t reason2, std::int32_t* count) {
  if (count != nullptr) *count = 0;
  // Every change below goes to this clone, so an error at any step leaves the caller's bank as it
  // was.
  std::unique_ptr<InternalBank> copy = CloneInternalBank(ctx, &bank);
  BankIndex index = NewBankIndex(ctx);
  ResultRecord r = BuildBankIndex(ctx, copy.get(), &index);
  const std::string wavName = WavTypeName(ctx);
  // Per voice slot of the index: the sample it is to play, and whether that changed.
  std::vector<std::int32_t> noted(static_cast<std::size_t>(index.voiceCount), -1);
  std::vector<char> marked(static_cast<std::size_t>(index.voiceCount), 0);
  // Each voice starts with the sample it plays now; only the slots marked later are written back.
  for (std::size_t v = 0; v < noted.size(); ++v) noted[v] = VoiceSample(index.voices[v]);
  // The index is built once and not updated as samples are appended, so this gives the users from
  // before the run, or null for a number unknown then.
  auto usersOf = [&](std::int32_t sampleNumber) -> const SlotList* {
    if (sampleNumber < 0 || sampleNumber >= index.sampleMapSize) return nullptr;
    const std::int32_t slot = index.sampleSlotByNumber[static_cast<std::size_t>(sampleNumber)];
    return slot < 0 ? nullptr : &index.sampleUsers[static_cast<std::size_t>(slot)];
  };
  std::int32_t total = 0;
  std::vector<std::int32_t> mergedList;
  std::vector<std::int32_t> mergedInto;
  for (std::size_t i = 0; r.ok() && i < copy->samples.size(); ++i) {
    // Copied by value because AppendSampleCopy extends this same list while s is still needed.
    const InternalSample s = copy->samples[i];
    if (s.status != kItemValid) continue;
    // Merged samples stay valid in the list until the loop is over, so without this check one of
    // them would become a target in turn.
    if (mode != kSharingSplit && std::find(mergedList.begin(), mergedList.end(), s.number) != mergedList.end())
      continue;
    std::vector<SampleInfo> found;
    int n = 0;
    r = FindSamplesByWavPath(ctx, pathChoice, ChosenPath(s, pathChoice), copy.get(), &found, &n);
    if (!r.ok()) break;
    // The search normally finds at least s itself. An empty path or a bank sampleCount below 1
    // finds nothing, and one such valid sample fails the whole run.
    if (n == 0) {
      r = MakeResult(mode == kSharingSplit ? 2560 : 2563, 'F',
                     Format("Inconsistency error. At least one sample should refer to %s file %s. Reasoncode is %d. "
                            "QORV can not continue",
                            wavName.c_str(), ChosenPath(s, pathChoice).c_str(), s.number));
      break;
    }
    if (mode == kSharingSplit) {
      for (const SampleInfo& t : found) {
        const SlotList* users = usersOf(t.number);
        if (users == nullptr || users->size() <= 1) continue;
        // Every sample keeps its first user; the others get copies.
        for (std::size_t u = 1; u < users->size() && r.ok(); ++u) {
          std::int32_t fresh = -1;
          r = AppendSampleCopy(ctx, copy.get(), t, kSharingMark, reason1, reason2, &fresh);
          if (!r.ok()) break;
          const auto slot = static_cast<std::size_t>((*users)[u]);
          noted[slot] = fresh;
          marked[slot] = 1;
          ++total;
        }
      }
      // The samples with the same path were all split in this turn. Marking those further down
      // keeps their own turn from copying for the same users a second time.
      for (const SampleInfo& t : found) {
        if (!r.ok() || t.number == s.number) continue;
        auto later = std::find_if(copy->samples.begin() + static_cast<std::ptrdiff_t>(i) + 1, copy->samples.end(),
                                  [&](const InternalSample& x) { return x.number == t.number; });
        if (later == copy->samples.end()) {
          r = MakeResult(2561, 'F',
                         Format("Inconsistency error. Sample not found. Reasoncode is %d. QORV can not continue",
                                t.number));
          break;
        }
        later->status += kSharingMark;
      }
    } else if (n > 1) {
      // The first valid sample in list order is kept: if 3, 8 and 11 share a path, the users of 8
      // and 11 move to 3, and both are noted for removal.
      for (const SampleInfo& t : found) {
        if (t.number == s.number) continue;
        if (const SlotList* users = usersOf(t.number)) {
          for (std::int32_t slot : *users) {
            noted[static_cast<std::size_t>(slot)] = s.number;
            marked[static_cast<std::size_t>(slot)] = 1;
          }
        }
        mergedList.push_back(t.number);
        mergedInto.push_back(s.number);
      }
    }
  }
  if (r.ok()) {
    for (std::size_t slot = 0; slot < marked.size(); ++slot) {
      if (marked[slot] == 0) continue;
      // The voice is looked up by number in the clone, so the change lands in the bank that is
      // assigned back.
      if (InternalVoice* v = FindVoice(ctx, *copy, index.voices[slot].number, -1, -1)) PointVoiceAt(*v, noted[slot]);
    }
    for (InternalSample& s : copy->samples)
      if (s.status >= kSharingMark) s.status -= kSharingMark;
    // Removal waits until the voices have been pointed at the kept sample, so none of the index's
    // users still refers to one that goes. Each removal lowers total by 1.
    for (std::size_t m = 0; m < mergedList.size() && r.ok(); ++m) {
      std::int32_t removed = 0;
      r = RemoveSample(ctx, copy.get(), mergedList[m], kRenumberNone, 0, 0, 0, &removed);
      if (r.ok() && removed == 0)
        r = MakeResult(2564, 'F',
                       Format("Inconsistency error. Sample could not be removed because it doesn't exist. Reasoncode "
                              "is %d/%d. QORV can not continue",
                              mergedList[m], mergedInto[m]));
      --total;
    }
  }
  // A run that added and removed nothing leaves the numbers alone, even when renumbering was asked
  // for.
  if (r.ok() && total != 0 && renumber == 1) r = RenumberBank(ctx, *copy, 1);
  // Positive for copies added, negative for samples merged away. It is written on failure too,
  // when the bank itself has not changed.
  if (count != nullptr) *count = total;
  if (r.ok()) bank = *copy;
  FreeBankIndex(ctx, &index);
  return r;
}

} // namespace qorv
