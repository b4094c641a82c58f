/*
 * Turns stereo samples into mono ones and gives the playing voices working samples with WAV files
 * to match. For a split, one pass numbers and names a mono, a left and a right part for each
 * stereo sample and its voices, another orders the splits by length, and a later one writes the
 * audio of the parts that are valid by then. Two further passes stand apart from the split
 * records: one mixes stereo samples to mono in place, the other replaces the bank's samples by one
 * working sample per group of voices with matching settings. The passes are tied together by
 * sample numbers, WAV ids and WAV paths, so each new item gets a number above the highest in its
 * list and each new file a name not yet taken.
 */
#include "internal/stereo_passes.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/format.h"
#include "catalogue/extensions.h"
#include "catalogue/image_types.h"
#include "catalogue/text_utils.h"
#include "files/unique_names.h"
#include "diskops/image_copy.h"
#include "internal/bank_fields.h"
#include "internal/item_lookup.h"
#include "internal/item_status.h"
#include "internal/sample_settings.h"
#include "internal/sample_wav_lists.h"
#include "base/progress_sink.h"
#include "wav/wav_transform.h"
#include "wav/wav_temporary_files.h"

namespace qorv {

namespace {

// The limit includes the prefix: a name of 29 characters with "M-" before it makes 31 and loses
// its last one.
constexpr std::size_t kSplitNameCut = 30;

std::string SplitName(const char* prefix, const std::string& name) {
  return (std::string(prefix) + name).substr(0, kSplitNameCut);
}

// One above the highest id, not the list's size, so gaps do no harm: ids 0 and 4 give 5, and an
// empty list gives 0. The id is not reserved; a caller that adds its records later has to count on
// by itself.
std::int32_t NextWavId(const WavRecordList& list) {
  std::int32_t highest = -1;
  for (const WavFileRecord& w : list) highest = std::max(highest, w.id);
  return highest + 1;
}

ResultRecord WavNotFound(const std::string& path) {
  return MakeResult(676, 'F', Format("Inconsistency error. Wav %s not found during translation.", path.c_str()));
}

// The pointer goes into the list itself and is void once the list grows.
WavFileRecord* FindWavById(WavRecordList& list, std::int32_t id) {
  for (WavFileRecord& w : list)
    if (w.id == id) return &w;
  return nullptr;
}

// The base of a WAV file's name for the names made from it.
std::string WavBase(CallContext& ctx, const WavFileRecord& record) {
  return CopyNameWithoutExtension(ctx, record.name.empty() ? GetFileNamePart(ctx, record.path, nullptr) : record.name,
                                  nullptr);
}

} // namespace

// The split lists are plain values: a copy shares nothing with its source, and clearing one leaves
// the other as it was.
StereoSplitRecord NewStereoSplitRecord(CallContext&) { return StereoSplitRecord{}; }
VoiceSplitRecord NewVoiceSplitRecord(CallContext&) { return VoiceSplitRecord{}; }
void FreeStereoSplitList(CallContext&, StereoSplitList& list) { list.clear(); }
void FreeVoiceSplitList(CallContext&, VoiceSplitList& list) { list.clear(); }
StereoSplitList CopyStereoSplitList(CallContext&, const StereoSplitList& list) { return list; }
VoiceSplitList CopyVoiceSplitList(CallContext&, const VoiceSplitList& list) { return list; }

namespace {

// A search that ran without error but found no free name becomes a failure here, so callers need
// only test the result. An earlier failure is passed on unchanged.
ResultRecord NamesExhausted(ResultRecord r, int found) {
  if (r.ok() && found == 0)
    r = MakeResult(kInternalNamesTooLong);
  return r;
}

} // namespace

// Takes the used names from a WAV list, which suits a caller that adds each record before asking
// for the next name. `found` is read after the search and must not be null.
ResultRecord MakeTemporaryWavName(CallContext& ctx, const std::string& base, const WavRecordList* taken,
                                  std::string* name, std::string* path, int* found) {
  ResultRecord r = FindTemporaryWavName(ctx, base, taken, name, path, found);
  return NamesExhausted(r, *found);
}

// The same for a prepared path set. The set is not updated here: a caller making several names has
// to add each path before asking for the next.
ResultRecord MakeTemporaryWavName(CallContext& ctx, const std::string& base, const TakenPathSet& taken,
                                  std::string* name, std::string* path, int* found) {
  ResultRecord r = FindTemporaryWavName(ctx, base, taken, name, path, found);
  return NamesExhausted(r, *found);
}

// Builds the parts in separate lists and joins them to the bank and the WAV list only at the end,
// so a failure on the way leaves both, and the optional outputs, as they were. The stereo
// originals stay in the bank beside their parts. The audio itself is left to
// WriteStereoSplitWavFiles.
ResultRecord NameSplitStereoSamples(CallContext& ctx, InternalBank& bank, StereoSplitList* splits,
                                    VoiceSplitList* voiceSplits, WavRecordList& wavList, std::int32_t* voiceUses,
                                    std::int32_t* stereoCount, const ProgressPart& progress) {
  const int progressShare = progress.progressShare, progressFlag = progress.progressOn;
  const int progressLevel = progress.progressLevel, progressStep = progress.progressStep;
  std::int32_t nextSample = 0, nextVoice = 0;
  // Unused items count too, so no number is given twice: with samples 0, 1 and 5, the first split
  // gets 6 for mono, 7 for left and 8 for right.
  for (const InternalSample& s : bank.samples) nextSample = std::max(nextSample, s.number + 1);
  for (const InternalVoice& v : bank.voices) nextVoice = std::max(nextVoice, v.number + 1);
  std::int32_t nextWav = NextWavId(wavList);
  const int stereo = CountStereoSamples(ctx, bank);
  std::int32_t uses = 0;
  for (const InternalSample& s : bank.samples) {
    // The comparison relies on the order of the status values: whatever ranks at or above
    // kItemUnused is passed over, here and in the loops below.
    if (s.status >= kItemUnused || s.channels != 2) continue;
    for (const InternalVoice& v : bank.voices)
      if (v.status < kItemUnused && VoiceSample(v) == s.number) ++uses;
  }
  if (progressFlag != 0) BeginProgressStep(ctx, progressLevel, progressStep + 1, stereo, progressShare);

  std::vector<InternalSample> newSamples;
  std::vector<InternalVoice> newVoices;
  WavRecordList newWavs;
  // The list's files and those named here, kept as the names are made.
  TakenPathSet taken = TakenWavPaths(ctx, wavList);
  StereoSplitList madeSplits;
  VoiceSplitList madeVoiceSplits;
  int done = 0;
  for (const InternalSample& s : bank.samples) {
    if (s.status >= kItemUnused || s.channels != 2) continue;
    const WavFileRecord* source = FindWavRecordByPath(ctx, wavList, s.wavPath);
    if (source == nullptr) return WavNotFound(s.wavPath);
    StereoSplitRecord split = NewStereoSplitRecord(ctx);
    split.stereoSample = s.number;
    split.stereoWav = source->id;
    static const char* const kNamePrefix[3] = {"M-", "L-", "R-"};
    static const char* const kFilePrefix[3] = {"M", "L", "R"};
    std::int32_t kindSample[3] = {-1, -1, -1};
    std::string kindPath[3], kindName[3];
    const std::string base = WavBase(ctx, *source);
    for (int kind = 0; kind < 3; ++kind) {
      InternalSample part = s;
      part.number = nextSample++;
      // Parts begin as kItemKept, while the writing pass takes only samples that are kItemValid,
      // so the status decides later which parts get audio.
      part.status = kItemKept;
      part.channels = 1;
      // The mono part carries the same side flags as the left one; it is mixedFrom that marks it
      // as a mix.
      part.leftInUse = kind == 2 ? 0 : 1;
      part.rightInUse = kind == 2 ? 1 : 0;
      part.name = SplitName(kNamePrefix[kind], s.name);
      // The mono mix plays the mean of the sides, under the pair: its level
      // is measured against theirs.
      if (kind == 0) part.mixedFrom = {s.wavPath};
      WavFileRecord record = *source;
      record.id = nextWav++;
      record.channels = 1;
      int found = 0;
      ResultRecord r = MakeTemporaryWavName(ctx, kFilePrefix[kind] + base, taken, &record.name, &record.path, &found);
      if (!r.ok()) return r;
      // The new records are not in wavList yet, so without this a second sample with the same base
      // name could be given the same path.
      taken.Add(record.path);
      part.wavPath = record.path;
      kindSample[kind] = part.number;
      kindPath[kind] = record.path;
      kindName[kind] = part.name;
      (kind == 0 ? split.monoSample : kind == 1 ? split.leftSample : split.rightSample) = part.number;
      (kind == 0 ? split.monoWav : kind == 1 ? split.leftWav : split.rightWav) = record.id;
      newSamples.push_back(part);
      newWavs.push_back(record);
    }
    static constexpr std::int32_t kPanning[3] = {0, -100, 100};
    // Each voice that plays the stereo sample is tripled as well. With nextVoice at 10, its parts
    // are voice 10 panned to 0, voice 11 to -100 and voice 12 to 100, each playing the sample part
    // of its own kind.
    for (const InternalVoice& v : bank.voices) {
      if (v.status >= kItemUnused || VoiceSample(v) != s.number) continue;
      VoiceSplitRecord vs = NewVoiceSplitRecord(ctx);
      vs.voice = v.number;
      for (int kind = 0; kind < 3; ++kind) {
        InternalVoice part = v;
        part.number = nextVoice++;
        part.status = kItemKept;
        part.parameters[28] = kPanning[kind];
        part.name = SplitName(kNamePrefix[kind], v.name);
        VoiceSample(part) = kindSample[kind];
        // A voice with its own sample settings holds a second copy of number, name, sides and
        // path, which has to agree with the new part. The stereo file stays on record as
        // secondPath.
        if (HasOwnSample(v)) {
          part.ownSample.number = kindSample[kind];
          part.ownSample.name = kindName[kind];
          part.ownSample.channels = 1;
          part.ownSample.leftInUse = kind == 2 ? 0 : 1;
          part.ownSample.rightInUse = kind == 2 ? 1 : 0;
          part.ownSample.wavPath = kindPath[kind];
          part.ownSample.secondPath = s.wavPath;
          part.ownSample.mixedFrom = kind == 0 ? std::vector<std::string>{s.wavPath} : std::vector<std::string>{};
        }
        (kind == 0 ? vs.monoVoice : kind == 1 ? vs.leftVoice : vs.rightVoice) = part.number;
        newVoices.push_back(part);
      }
      madeVoiceSplits.push_back(vs);
    }
    madeSplits.push_back(split);
    if (progressFlag != 0) AdvanceProgress(ctx, 0, progressLevel, progressStep + 1, ++done);
  }
  // Joined only now: growing these vectors inside the loops would void the references and the
  // source pointer in use there.
  bank.samples.insert(bank.samples.end(), newSamples.begin(), newSamples.end());
  bank.voices.insert(bank.voices.end(), newVoices.begin(), newVoices.end());
  wavList.insert(wavList.end(), newWavs.begin(), newWavs.end());
  if (splits != nullptr) *splits = CopyStereoSplitList(ctx, madeSplits);
  if (voiceSplits != nullptr) *voiceSplits = CopyVoiceSplitList(ctx, madeVoiceSplits);
  if (voiceUses != nullptr) *voiceUses = uses;
  if (stereoCount != nullptr) *stereoCount = stereo;
  if (progressFlag != 0) AdvanceProgress(ctx, 0, progressLevel, progressStep + 1, stereo);
  return InitResultRecord();
}

// Picks the shortest remaining split again and again. Equal lengths keep their order: lengths 500,
// 200, 200 come out as second, third, first. Splits whose sample is not found follow at the end in
// list order.
ResultRecord SortStereoSplitsBySampleLength(CallContext& ctx, const InternalBank& bank, const StereoSplitList& splits,
                                            StereoSplitList* sorted) {
  StereoSplitList work = splits, out;
  // Each split's stereo sample, found once for the passes of the choice.
  std::vector<const InternalSample*> sampleOf(work.size());
  for (std::size_t i = 0; i < work.size(); ++i) sampleOf[i] = FindSample(ctx, bank, work[i].stereoSample);
  for (std::size_t n = 0; n < splits.size(); ++n) {
    // A length has to be below this bound to be chosen by size; longer samples are taken by the
    // fallback, in list order.
    std::int64_t smallest = 1410065407;
    std::size_t pick = work.size(), firstLeft = work.size();
    for (std::size_t i = 0; i < work.size(); ++i) {
      // -1 marks an entry as used up, so a split that is handed in with -1 does not reach the
      // result.
      if (work[i].stereoSample == -1) continue;
      if (firstLeft == work.size()) firstLeft = i;
      const InternalSample* s = sampleOf[i];
      if (s != nullptr && s->length < smallest) {
        smallest = s->length;
        pick = i;
      }
    }
    // Nothing left has a usable length, so the first remaining entry is taken; if there is none
    // either, the work is done.
    if (pick == work.size()) pick = firstLeft;
    if (pick == work.size()) break;
    out.push_back(work[pick]);
    // Marked after the copy into `out`, which therefore keeps the real sample number.
    work[pick].stereoSample = -1;
  }
  if (sorted != nullptr) *sorted = out;
  return InitResultRecord();
}

// Fills the files named by NameSplitStereoSamples, whose records must already be in wavList and
// whose samples must be in the bank. Mode 1 writes the mono mix alone, other modes all three
// kinds.
ResultRecord WriteStereoSplitWavFiles(CallContext& ctx, const InternalBank& bank, const StereoSplitList& splits,
                                      WavRecordList& wavList, int mode) {
  for (const StereoSplitRecord& split : splits) {
    const WavFileRecord* stereo = FindWavById(wavList, split.stereoWav);
    if (stereo == nullptr) continue; // a split without its files is not written
    const WavFileRecord source = *stereo;
    const std::int32_t samples[3] = {split.monoSample, split.leftSample, split.rightSample};
    const std::int32_t wavs[3] = {split.monoWav, split.leftWav, split.rightWav};
    for (int kind = 0; kind < (mode == 1 ? 1 : 3); ++kind) {
      const InternalSample* s = FindSample(ctx, bank, samples[kind]);
      WavFileRecord* target = FindWavById(wavList, wavs[kind]);
      // Parts that are gone, not valid or without a WAV record are passed over without failure.
      if (s == nullptr || s->status != kItemValid || target == nullptr) continue;
      ResultRecord r = kind == 0 ? MixStereoWavToMono(ctx, source, *target)
                                 : SplitStereoWav(ctx, source, *target, kind);
      if (!r.ok()) return r;
    }
  }
  return InitResultRecord();
}

// Converts in place: a sample keeps its number, so voices that refer to it need no change unless
// they hold their own copy of the settings. Samples converted before a failure stay converted,
// with their files in wavList.
ResultRecord MixStereoSamplesToMono(CallContext& ctx, InternalBank& bank, WavRecordList& wavList) {
  for (InternalSample& s : bank.samples) {
    if (s.status != kItemValid || s.channels != 2) continue;
    const WavFileRecord* found = FindWavRecordByPath(ctx, wavList, s.wavPath);
    if (found == nullptr) return WavNotFound(s.wavPath);
    // A copy, because the push_back below may move the records and the source path is still needed
    // after it.
    const WavFileRecord source = *found;
    WavFileRecord mono = source;
    mono.id = NextWavId(wavList);
    int ok = 0;
    ResultRecord r = MakeTemporaryWavName(ctx, "M" + WavBase(ctx, source), &wavList, &mono.name, &mono.path, &ok);
    if (r.ok()) r = MixStereoWavToMono(ctx, source, mono);
    if (!r.ok()) return r;
    mono.channels = 1;
    // Added at once, since the next round takes both its id and the names in use from this list.
    wavList.push_back(mono);
    s.channels = 1;
    s.rightInUse = 0;
    s.wavPath = mono.path;
    s.mixedFrom = {source.path};
    // Voices with their own settings carry their own path and channel count and would go on
    // pointing at the stereo file.
    for (InternalVoice& v : bank.voices) {
      if (v.status != kItemValid || VoiceSample(v) != s.number || !HasOwnSample(v)) continue;
      v.ownSample.channels = 1;
      v.ownSample.rightInUse = 0;
      v.ownSample.wavPath = mono.path;
      v.ownSample.mixedFrom = s.mixedFrom;
      v.parameters[57] = 0;
    }
  }
  return InitResultRecord();
}

// Works in phases: each playing voice gets its own settings, voices of one sample with matching
// settings form groups, each group gets one working sample, and the files are made last. After a
// failure wavList is as given and the files made are removed, but voices may already carry the
// numbers of working samples that did not reach the bank.
ResultRecord MaterialiseSamplesAsWav(CallContext& ctx, InternalBank& bank, int, int targetFamily,
                                     WavRecordList& wavList) {
  std::int32_t next = 0;
  // Starts above all old numbers, because the old samples stay in the list and a shared number
  // would make a lookup ambiguous.
  for (const InternalSample& s : bank.samples) next = std::max(next, s.number + 1);
  auto missing = [](std::int32_t code, std::int32_t number) {
    return MakeResult(code, 'F', Format("Inconsistency error. Sample %d not found during translation process.", number));
  };
  auto plays = [](const InternalVoice& v) { return v.status == kItemValid && VoiceSample(v) != -1; };
  // The first valid sample of each number: a bank's voices ask for theirs one by one.
  std::unordered_map<std::int32_t, const InternalSample*> validSample;
  // emplace keeps the first entry where a number occurs twice.
  for (const InternalSample& candidate : bank.samples)
    if (candidate.status == kItemValid) validSample.emplace(candidate.number, &candidate);
  // From here on every playing voice has settings in ownSample, which the comparison and the merge
  // below rely on.
  for (InternalVoice& v : bank.voices) {
    if (!plays(v) || HasOwnSample(v)) continue;
    const auto found = validSample.find(VoiceSample(v));
    if (found == validSample.end()) return missing(675, VoiceSample(v));
    v.ownSample = *found->second;
    v.parameters[kVoiceOwnSampleUsed] = 1;
  }
  // The playing voices of each sample, in list order.
  std::unordered_map<std::int32_t, std::vector<std::size_t>> playersOf;
  // Holds indexes in rising order, so the first voice of a group is also its lowest.
  for (std::size_t h = 0; h < bank.voices.size(); ++h)
    if (plays(bank.voices[h])) playersOf[VoiceSample(bank.voices[h])].push_back(h);
  // Groups of voices that play one sample with the same settings.
  std::vector<std::vector<std::size_t>> groups;
  std::vector<bool> grouped(bank.voices.size(), false);
  for (std::size_t h = 0; h < bank.voices.size(); ++h) {
    if (!plays(bank.voices[h]) || grouped[h]) continue;
    grouped[h] = true;
    groups.push_back({h});
    // Candidates are compared with the group's head, not with each other. If voices 0, 2 and 5
    // play sample 7 and only 2 matches 0, the groups are {0, 2} and {5}.
    for (const std::size_t m : playersOf[VoiceSample(bank.voices[h])]) {
      if (m <= h || grouped[m]) continue;
      int verdict = 0;
      ResultRecord r = CompareSampleSettings(ctx, bank.voices[h].ownSample, bank.voices[m].ownSample, &verdict);
      if (!r.ok()) return r;
      // Families 3 and 9 keep own settings with the voice, as set further down, so voices that
      // differ only in this respect can still share one working sample.
      if (verdict == kSettingsSame || (verdict == kSettingsLoopOnOrChannelDiffers && targetFamily == 3) ||
          (verdict == kSettingsLoopKindDiffers && targetFamily == 9)) {
        grouped[m] = true;
        groups.back().push_back(m);
      }
    }
  }
  std::vector<InternalSample> working;
  for (const std::vector<std::size_t>& group : groups) {
    InternalVoice& head = bank.voices[group[0]];
    // The head still has its old number here: a voice belongs to one group, and its number changes
    // only when that group is handled.
    const InternalSample* sample = FindSample(ctx, bank, VoiceSample(head));
    if (sample == nullptr) return missing(1836, VoiceSample(head));
    InternalSample w;
    MergeSampleFlags(ctx, 3, 0, SamplerType{targetFamily}, head.ownSample, *sample, &w);
    // Where own settings end here the working sample alone carries the
    // voice's loops: a loop the bank sample lacks (an SP-12 sound's) stays on,
    // and a voice whose own settings loop keeps its loop even where the source
    // keeps loops with the voices and not with the sample.
    if (targetFamily != 3 && targetFamily != 9) w.loopOn = head.ownSample.loopOn;
    // One looping member is enough to turn the shared loop on. For family 3, a member that does
    // not loop then has parameter 55 cleared in the loop below.
    if (std::any_of(group.begin(), group.end(), [&](std::size_t m) { return bank.voices[m].ownSample.loopOn == 1; }))
      w.loopOn = 1;
    w.number = next++;
    w.status = kItemValid;
    for (const std::size_t m : group) {
      InternalVoice& member = bank.voices[m];
      VoiceSample(member) = w.number;
      // On the Emulator III the loop is the sample's; a voice turns it off.
      if (targetFamily == 3 && w.loopOn == 1 && member.ownSample.loopOn != 1) member.parameters[55] = 0;
      MergeSampleFlags(ctx, 3, 0, SamplerType{targetFamily}, member.ownSample, w, &member.ownSample);
      member.ownSample.number = w.number;
      member.parameters[kVoiceOwnSampleUsed] = targetFamily == 3 || targetFamily == 9 ? 1 : 0;
    }
    working.push_back(w);
  }
  WavRecordList made;
  auto failed = [&](const ResultRecord& failure) {
    // The records of a failed pass are dropped, so their files go here.
    DropTemporaryFiles(ctx, made); // the failure is reported
    return failure;
  };
  // Counted on by hand, since the copies do not enter wavList until the end.
  std::int32_t nextWav = NextWavId(wavList);
  // The list's files and the copies made here, kept as the copies are made.
  TakenPathSet taken = TakenWavPaths(ctx, wavList);
  // The list gains the copies only at the end.
  const WavPathIndex sources(wavList);
  // The valid voices of each working sample, which take its copy's path.
  std::unordered_map<std::int32_t, std::vector<InternalVoice*>> usersOf;
  // Keyed by the new numbers, so it has to come after the regrouping. The pointers hold because no
  // voice is added or removed while they are in use.
  for (InternalVoice& v : bank.voices)
    if (v.status == kItemValid) usersOf[VoiceSample(v)].push_back(&v);
  bool dropped = false;
  for (InternalSample& w : working) {
    const WavFileRecord* found = sources.Find(ctx, w.wavPath);
    if (found == nullptr) return failed(WavNotFound(w.wavPath));
    const WavFileRecord source = *found;
    // A use that keeps no point of its file (a zone's cut of a resampled
    // copy of a few points) has nothing to copy: its sample is missing, and
    // its voices, their voicegroups and presets go with it.
    if (w.length <= 0) {
      w.length = 0;
      w.status = kItemMissingSample;
      dropped = true;
      continue;
    }
    WavFileRecord target = source;
    target.id = nextWav++;
    // A copy of the whole of a file is no copy: the working sample reads the
    // file itself, which spares the run a file and its removal. (The SP-12's
    // working files are whole copies that keep their samples' starts.)
    if (targetFamily != 9 && WavFrameRangeCopyIsFile(ctx, source, w.start, w.start + w.length - 1)) {
      w.wavPath = source.path;
      for (InternalVoice* v : usersOf[w.number])
        if (HasOwnSample(*v)) {
          v->ownSample.wavPath = source.path;
          v->ownSample.start = 0;
        }
      continue;
    }
    int ok = 0;
    // The name carries the new id: id 12 and base "kick" ask for "T12_kick".
    ResultRecord r = MakeTemporaryWavName(ctx, Format("T%d_%s", target.id, WavBase(ctx, source).c_str()), taken,
                                          &target.name, &target.path, &ok);
    if (!r.ok()) return failed(r);
    // Family 9 gets the whole file, so starts remain true. The others get only the range: frames
    // 100 to 149 become 0 to 49, and the start has to go to 0 in the sample and in its voices' own
    // settings.
    if (targetFamily == 9) {
      r = CopyImageBasic(ctx, MakeLocationFromWavRecord(ctx, source), MakeLocationFromWavRecord(ctx, target), 0, 0, 0,
                         nullptr);
    } else {
      r = CopyWavFrameRange(ctx, source, target, w.start, w.start + w.length - 1);
      if (r.ok()) w.start = 0;
    }
    if (!r.ok()) return failed(r);
    // Recorded only after the copy succeeded; this is the list of files that a later failure
    // removes.
    made.push_back(target);
    taken.Add(target.path);
    w.wavPath = target.path;
    for (InternalVoice* v : usersOf[w.number])
      if (HasOwnSample(*v)) {
        v->ownSample.wavPath = target.path;
        if (targetFamily != 9) v->ownSample.start = 0;
      }
  }
  wavList.insert(wavList.end(), made.begin(), made.end());
  // The old samples are emptied rather than erased. With 8 old and 3 working samples the list
  // holds 11 while sampleCount is 3, so a walk over the list has to go by status. The count
  // includes working samples marked as missing.
  for (InternalSample& s : bank.samples) s.status = kItemEmpty;
  bank.samples.insert(bank.samples.end(), working.begin(), working.end());
  bank.sampleCount = static_cast<std::int32_t>(working.size());
  // Needs the working samples in the bank with their final status, so it comes last.
  return dropped ? MarkVoicesWithoutSamples(ctx, bank) : InitResultRecord();
}

} // namespace qorv
