/*
 * Lists the WAV files of a bank's valid samples and makes copies or mono mixes of them in the
 * temporary folder. The stereo conversion works in passes over a table of rows: every row is
 * checked before anything is added, then come the mixed samples, the mono voices that play them,
 * the switched voicegroups, and last the retiring of voices and samples left without a user.
 * Samples and WAV records are tied together by path alone, so a sample's wavPath must change
 * together with its file. The class at the end collects the files it writes apart from the
 * caller's list, which it changes only on hand-over or failure.
 */
#include "internal/sample_wav_lists.h"

#include <algorithm>
#include <vector>

#include "base/format.h"
#include "catalogue/extensions.h"
#include "catalogue/grouped_ids.h"
#include "catalogue/image_types.h"
#include "catalogue/text_utils.h"
#include "diskops/bank_samples_wav.h"
#include "files/unique_names.h"
#include "internal/bank_fields.h"
#include "internal/item_edit.h"
#include "internal/item_lookup.h"
#include "wav/wav_mix_pair.h"
#include "internal/sample_settings.h"
#include "internal/voice_layers.h"
#include "prefs/extension_prefs.h"
#include "prefs/working_folders.h"
#include "base/progress_sink.h"
#include "wav/wav_file.h"
#include "wav/wav_temporary_files.h"
#include "wav/wav_transform.h"

namespace qorv {

namespace {

constexpr std::int32_t kStereoToMono = 514;


// One row stands for one stereo voicegroup, with the primary voice in slot 0 and the secondary in
// slot 1. It holds numbers and indexes instead of pointers, because the passes append to the
// bank's samples and voices and to the list, which can move their elements.
struct StereoRow {
  std::int32_t preset = -1;
  std::int32_t voicegroup = -1;
  std::int32_t voices[2] = {-1, -1};
  std::int32_t monoVoice = -1;
  std::int32_t samples[2] = {-1, -1};
  std::int32_t mixedSample = -1;
  // Both flags stay -1 on an unusable row; on a usable one 1 means this row makes the item and 0
  // that an earlier row with the same pair does.
  int makeVoice = -1;
  int makeSample = -1;
  int usable = 0;
  std::size_t wav[2] = {0, 0}; // the list records of the two samples (the list grows)
};

bool IsStereoVoicegroup(const InternalPreset& preset, const InternalVoicegroup& group) {
  return preset.status == kItemValid && group.status == kItemValid && group.voiceMode == 1 &&
         group.priVoice != -1 && group.secVoice != -1;
}

// Fills one row; a failure of a called operation ends the pass.
ResultRecord CheckStereoRow(CallContext& ctx, InternalBank& bank, WavRecordList& list,
                            const InternalVoicegroup& group, StereoRow& row) {
  const std::int32_t voiceNumbers[2] = {group.priVoice, group.secVoice};
  std::int32_t sampleNumbers[2] = {-1, -1};
  for (int slot = 0; slot < 2; ++slot) {
    const InternalVoice* voice = FindVoice(ctx, bank, voiceNumbers[slot], -1, -1);
    // A missing voice, sample or WAV record is not a failure: the row stays unusable, its
    // voicegroup is left as it is and the pass goes on.
    if (voice == nullptr) return InitResultRecord();
    const InternalSample* sample = FindSample(ctx, bank, VoiceSample(*voice));
    if (sample == nullptr) return InitResultRecord();
    const WavFileRecord* wav = FindWavRecordByPath(ctx, list, sample->wavPath);
    if (wav == nullptr) return InitResultRecord();
    // The header is read into a copy, so the list's own record keeps its values; only the outcome
    // of the read counts here, and an unreadable file ends the conversion.
    WavFileRecord reread = *wav;
    ResultRecord r = ReadWavFile(ctx, 0, reread);
    if (!r.ok()) return r;
    sampleNumbers[slot] = sample->number;
    row.wav[slot] = static_cast<std::size_t>(wav - list.data());
  }
  int stereo = 0;
  ResultRecord r = CheckVoicegroupVoices(ctx, bank, group, &stereo);
  // This return also serves the pair that is no proper stereo: r is then a success and the row
  // simply stays unusable. The mixable check below works the same way.
  if (!r.ok() || stereo != 1) return r;
  int mixable = 0;
  r = AreWavFilesMixable(ctx, list[row.wav[0]], list[row.wav[1]], &mixable);
  if (!r.ok() || mixable != 1) return r;
  row.usable = 1;
  for (int slot = 0; slot < 2; ++slot) {
    row.voices[slot] = voiceNumbers[slot];
    row.samples[slot] = sampleNumbers[slot];
  }
  return InitResultRecord();
}

// The order counts: voices 1 and 2 are another pair than 2 and 1, so each order gets its own mix.
bool SamePair(const std::int32_t (&a)[2], const std::int32_t (&b)[2]) { return a[0] == b[0] && a[1] == b[1]; }

// The mixed sample of one row: its file first, then the sample and the WAV
// record, so that a failed mix leaves neither behind.
ResultRecord MakeMixedSample(CallContext& ctx, InternalBank& bank, WavRecordList& list, std::int32_t* nextId,
                             StereoRow& row, std::int32_t* number) {
  // Neither pointer is tested, because a usable row holds only numbers that CheckStereoRow found.
  // Both point into bank.samples and must not be used after AppendNewSample, which can move the
  // vector; that is why the settings are copied and the grouped id is made first.
  const InternalSample* pri = FindSample(ctx, bank, row.samples[0]);
  const InternalSample* sec = FindSample(ctx, bank, row.samples[1]);
  SampleInfo mixed = *pri;
  std::int32_t groupedId = 0;
  MakeGroupedId(ctx, pri->sourceNumber, sec->sourceNumber, &groupedId);

  int extensionLength = 0;
  // A primary file named Piano.wav gives the base name SPiano.
  const std::string base =
      Format("S%s", CopyNameWithoutExtension(ctx, list[row.wav[0]].name, &extensionLength).c_str());
  std::string name, path;
  int found = 0;
  ResultRecord r = FindTemporaryWavName(ctx, base, &list, &name, &path, &found);
  if (!r.ok()) return r;
  if (found != 1)
    return MakeResult(1726, 'E',
                      "Internal error. It's not possible to determine unique file names while converting stereo "
                      "voices to mono. You may have to clean up the temporary folder.");
  WavFileRecord target = NewWavRecord(ctx);
  target.id = *nextId;
  target.name = name;
  target.path = path;
  r = MixWavPairToMono(ctx, list[row.wav[0]], list[row.wav[1]], target);
  if (!r.ok()) return r;

  r = AppendNewSample(ctx, bank, number);
  if (!r.ok()) return r;
  // Everything not set here, such as length, loops and rate, stays as copied from the primary
  // sample. The whole then replaces the new last element that AppendNewSample made.
  mixed.number = *number;
  mixed.sourceNumber = groupedId;
  mixed.wavPath = path;
  mixed.mixedFrom = {list[row.wav[0]].path, list[row.wav[1]].path};
  bank.samples.back() = mixed;
  list.push_back(target);
  // The id is used up only once the record is in the list, so a failed mix leaves no gap.
  ++*nextId;
  return InitResultRecord();
}

ResultRecord MakeMonoVoice(CallContext& ctx, InternalBank& bank, const StereoRow& row, std::int32_t* number) {
  // The voices and the sample are copied by value, since AppendNewVoice can move the elements that
  // the Find calls point to.
  const InternalVoice pri = *FindVoice(ctx, bank, row.voices[0], -1, -1);
  const InternalVoice sec = *FindVoice(ctx, bank, row.voices[1], -1, -1);
  const InternalSample mixed = *FindSample(ctx, bank, row.mixedSample);
  ResultRecord r = AppendNewVoice(ctx, bank, number);
  if (!r.ok()) return r;
  InternalVoice mono = pri;
  mono.number = *number;
  MakeGroupedId(ctx, pri.sourcePresetNumber, sec.sourcePresetNumber, &mono.sourcePresetNumber);
  // The mixed sample has to be named in two places: the voice's sample number and its own sample
  // settings. The play range and loops in the own settings remain those of the primary voice.
  VoiceSample(mono) = row.mixedSample;
  mono.ownSample.number = mixed.number;
  mono.ownSample.sourceNumber = mixed.sourceNumber;
  mono.ownSample.wavPath = mixed.wavPath;
  mono.ownSample.mixedFrom = mixed.mixedFrom;
  bank.voices.back() = mono;
  return InitResultRecord();
}

} // namespace

ResultRecord BuildSampleWavList(CallContext& ctx, int readFlag, int refreshFlag, InternalBank& bank,
                                WavRecordList& list, std::int32_t* count) {
  if (count != nullptr) *count = 0;
  if (list.empty()) list.push_back(NewWavRecord(ctx));
  // The loops are refreshed in a clone that replaces the bank's samples only after the last file
  // went well, so a failure halfway leaves the bank unchanged.
  std::vector<InternalSample> samples = CloneInternalSampleList(ctx, bank.samples);
  std::int32_t made = 0;
  bool changed = false;
  for (InternalSample& sample : samples) {
    if (sample.status != kItemValid) continue;
    // The first valid sample takes the list's front record and each later one a new record at the
    // back. With no valid sample the list still holds at least one record while the count is 0.
    if (made > 0) list.push_back(NewWavRecord(ctx));
    WavFileRecord& record = made == 0 ? list.front() : list.back();
    ++made;
    // The count goes up before the file is read, so after a failed read it includes the record
    // that failed.
    if (count != nullptr) *count = made;
    record.id = sample.number;
    record.path = sample.wavPath;
    record.name = GetFileNamePart(ctx, sample.wavPath, nullptr);
    if (readFlag != 1) continue;
    ResultRecord r = ReadWavFile(ctx, 0, record);
    if (!r.ok()) return r;
    if (refreshFlag != 1) continue;
    int sampleChanged = 0;
    r = ApplyDefaultSampleLoop(ctx, sample, record, &sampleChanged);
    if (!r.ok()) return r;
    if (sampleChanged == 1) changed = true;
  }
  if (changed) bank.samples = std::move(samples);
  return InitResultRecord();
}

ResultRecord CopyWavFilesForGeneration(CallContext& ctx, InternalBank& bank, WavRecordList& list,
                                       const ProgressPart& progress) {
  const int progressFlag = progress.progressOn, progressLevel = progress.progressLevel;
  const int progressStep = progress.progressStep;
  WavRecordList copies;
  std::vector<bool> moved(bank.samples.size(), false);
  // The samples are kept whole because their paths change file by file; a failure at the third
  // file must also undo the first two.
  const std::vector<InternalSample> before = bank.samples;
  ResultRecord r = InitResultRecord();
  for (const WavFileRecord& record : list) {
    // Without a header there are no frames to copy.
    if (record.bitsPerSample < 8 || record.channels <= 0) {
      r = MakeResult(kGenerationWavNotRead,
                     Format(kGenerationWavNotReadText,
                            record.path.c_str()));
      break;
    }
    int extensionLength = 0;
    std::string name, path;
    int found = 0;
    r = FindTemporaryWavName(ctx, CopyNameWithoutExtension(ctx, record.name, &extensionLength), nullptr, &name, &path,
                         &found);
    if (!r.ok()) break;
    if (found != 1) {
      r = MakeResult(kNoUniqueGenerationNames);
      break;
    }
    WavFileRecord copy = record;
    copy.name = name;
    copy.path = path;
    // The check at the top of the loop makes this at least 1, so the division below cannot be by
    // zero. With 16 bits and 2 channels a frame is 4 bytes, and 4000 bytes of data are 1000
    // frames, copied as 0 to 999.
    const std::int64_t frameSize = static_cast<std::int64_t>(record.bitsPerSample / 8) * record.channels;
    const std::int64_t frames = static_cast<std::int64_t>(GetWavDataLength(record)) / frameSize;
    r = CopyWavFrameRange(ctx, record, copy, 0, static_cast<std::int32_t>(frames - 1));
    if (!r.ok()) break;
    copies.push_back(copy);
    // A sample moves only once, to the first copy of its file.
    for (std::size_t i = 0; i < bank.samples.size(); ++i) {
      InternalSample& sample = bank.samples[i];
      // When two records of the list name the same file, both are copied, but the moved flag keeps
      // the samples on the first copy.
      if (moved[i] || sample.status != kItemValid || CompareNamesNoCase(ctx, sample.wavPath, record.path) != 0)
        continue;
      sample.wavPath = path;
      moved[i] = true;
    }
    if (progressFlag != 0)
      AdvanceProgress(ctx, 0, progressLevel, progressStep + 1, static_cast<double>(copies.size()));
  }
  if (!r.ok()) bank.samples = before;
  list = std::move(copies);
  return r;
}

ResultRecord ConvertStereoVoicesToMono(CallContext& ctx, InternalBank& bank, WavRecordList* list) {
  if (list == nullptr || list->empty()) return InitResultRecord();
  std::int32_t nextId = 0;
  // The mixes get ids above every id in the list: with 3 and 7 present the first mix gets 8.
  for (const WavFileRecord& record : *list) nextId = std::max(nextId, record.id + 1);
  std::vector<StereoRow> rows;
  for (const PresetNode& node : bank.presets) {
    const InternalPreset* preset = PresetOf(node);
    if (preset == nullptr) continue;
    for (const InternalVoicegroup& group : preset->voicegroups) {
      if (!IsStereoVoicegroup(*preset, group)) continue;
      StereoRow row;
      row.preset = preset->number;
      row.voicegroup = group.number;
      // A failure here returns before any sample, voice or voicegroup has been added or changed.
      ResultRecord r = CheckStereoRow(ctx, bank, *list, group, row);
      if (!r.ok()) return r;
      rows.push_back(row);
    }
  }

  // The first usable row of each pair makes the item for all rows sharing it. If rows 0 and 1 both
  // play voices 1 and 2, and row 2 plays voices 3 and 4 on the same two samples, row 0 makes a
  // sample and a voice, row 1 neither, and row 2 only a voice.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].usable != 1) continue;
    rows[i].makeVoice = rows[i].makeSample = 1;
    for (std::size_t j = 0; j < i; ++j) {
      // Unusable rows all hold the pair -1 and -1, so they have to be passed over before pairs are
      // compared.
      if (rows[j].usable != 1) continue;
      if (SamePair(rows[j].voices, rows[i].voices)) rows[i].makeVoice = 0;
      if (SamePair(rows[j].samples, rows[i].samples)) rows[i].makeSample = 0;
    }
  }

  // The samples must be complete before the voices, as MakeMonoVoice looks its sample up by the
  // row's mixedSample. Starting at j = i gives the number to the making row itself and to the
  // later rows of the same pair.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].usable != 1 || rows[i].makeSample != 1) continue;
    std::int32_t number = -1;
    ResultRecord r = MakeMixedSample(ctx, bank, *list, &nextId, rows[i], &number);
    if (!r.ok()) return r;
    for (std::size_t j = i; j < rows.size(); ++j)
      if (rows[j].usable == 1 && rows[j].mixedSample == -1 && SamePair(rows[j].samples, rows[i].samples))
        rows[j].mixedSample = number;
  }

  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].usable != 1 || rows[i].makeVoice != 1) continue;
    std::int32_t number = -1;
    ResultRecord r = MakeMonoVoice(ctx, bank, rows[i], &number);
    if (!r.ok()) return r;
    for (std::size_t j = i; j < rows.size(); ++j)
      if (rows[j].usable == 1 && rows[j].monoVoice == -1 && SamePair(rows[j].voices, rows[i].voices))
        rows[j].monoVoice = number;
  }

  for (PresetNode& node : bank.presets) {
    InternalPreset* preset = PresetOf(node);
    if (preset == nullptr || preset->status != kItemValid) continue;
    for (InternalVoicegroup& group : preset->voicegroups) {
      if (group.status != kItemValid) continue;
      // A voicegroup is found by preset number and voicegroup number together, since the
      // voicegroup number alone does not say which preset it belongs to.
      const auto row = std::find_if(rows.begin(), rows.end(), [&](const StereoRow& r) {
        return r.usable == 1 && r.preset == preset->number && r.voicegroup == group.number;
      });
      if (row == rows.end()) continue;
      // The voicegroup is built anew instead of edited, so only its number and the primary slot,
      // submix and voice are carried over; the second voice and the stereo mode fall back to what
      // InitVoicegroup sets.
      InternalVoicegroup mono;
      ResultRecord r = InitVoicegroup(ctx, group.number, &mono);
      if (!r.ok()) return r;
      mono.priSlot = group.priSlot;
      mono.priSubmix = group.priSubmix;
      mono.priVoice = row->monoVoice;
      group = mono;
    }
  }

  // Usage can be asked only now that the voicegroups play the mono voices. A voice that another
  // voicegroup still plays keeps its status. The voices come before the samples, so that their new
  // status is in place when the samples' usage is counted.
  for (const StereoRow& row : rows) {
    if (row.usable != 1) continue;
    for (const std::int32_t number : row.voices) {
      int usage = 0;
      (void)GetVoiceUsage(ctx, bank, number, -1, -1, &usage); // never fails
      InternalVoice* voice = FindVoice(ctx, bank, number, -1, -1);
      if (usage == kUsageNone && voice != nullptr) voice->status = kStereoToMono;
    }
  }
  for (const StereoRow& row : rows) {
    if (row.usable != 1) continue;
    for (const std::int32_t number : row.samples) {
      int usage = 0;
      (void)GetSampleUsage(ctx, bank, number, -1, &usage); // never fails
      InternalSample* sample = FindSample(ctx, bank, number);
      if (usage == kUsageNone && sample != nullptr) sample->status = kStereoToMono;
    }
  }
  return InitResultRecord();
}

namespace {

ResultRecord FreeTemporaryWavName(CallContext& ctx, const std::string& base, const TakenPathSet* taken,
                                  std::string* name, std::string* path, int* found) {
  UniqueNameRequest request;
  InitUniqueNameRequest(ctx, &request);
  request.kind = 1;
  request.folderImageType = kImageTypeTemporary;
  request.extensionImageType = kWavImageType;
  request.baseName = base;
  if (taken != nullptr) {
    // The list's check compares paths alone.
    request.takenPaths = taken;
    request.checkWhere = 2;
  }
  // A successful call is not enough: the name counts as found only with the request's own found
  // flag and a full path. Otherwise name and path keep what the caller had in them.
  ResultRecord r = GenerateUniqueFileName(ctx, &request);
  *found = r.ok() && request.found == 1 && !request.resultRecord.location.fullPath.empty() ? 1 : 0;
  if (*found == 1) {
    *name = request.resultRecord.location.name;
    *path = request.resultRecord.location.fullPath;
  }
  return r;
}

} // namespace

TakenPathSet TakenWavPaths(CallContext&, const WavRecordList& list) {
  TakenPathSet paths;
  for (const WavFileRecord& w : list) paths.Add(w.path);
  return paths;
}

ResultRecord FindTemporaryWavName(CallContext& ctx, const std::string& base, const WavRecordList* taken,
                                  std::string* name, std::string* path, int* found) {
  if (taken == nullptr) return FreeTemporaryWavName(ctx, base, nullptr, name, path, found);
  // The set of paths is built anew on each call, which costs a walk over the whole list for every
  // name.
  const TakenPathSet paths = TakenWavPaths(ctx, *taken);
  return FreeTemporaryWavName(ctx, base, &paths, name, path, found);
}

ResultRecord FindTemporaryWavName(CallContext& ctx, const std::string& base, const TakenPathSet& taken,
                                  std::string* name, std::string* path, int* found) {
  return FreeTemporaryWavName(ctx, base, &taken, name, path, found);
}

// Has to succeed before the other methods are used: Name and Path read the folder, base name and
// extension set here, and Fail puts back the list kept here.
ResultRecord BankSampleWavFiles::Begin(const std::string& bankName) {
  ResultRecord r = GetFileExtensions(ctx_, kWavImageType, 0, -1, extension_);
  if (!r.ok()) return r;
  folder_ = GetTypeFolder(ctx_, kImageTypeTemporary);
  base_ = MakeSafeFileNameTrimmed(ctx_, 0, bankName);
  given_ = list_;
  return r;
}

std::string BankSampleWavFiles::Name(std::int32_t n) const {
  return Format("%s_%d.%s", base_.c_str(), n, extension_.c_str());
}

// Folder and name are joined without a separator, so the folder must end with one. For base name
// Strings, number 3 and extension wav the file is Strings_3.wav in that folder.
std::string BankSampleWavFiles::Path(std::int32_t n) const { return Format("%s%s", folder_.c_str(), Name(n).c_str()); }

ResultRecord BankSampleWavFiles::Write(const BankRecord& bank, const BankSample& sample, std::int32_t n,
                                       std::int32_t rate) {
  WavFileRecord record = NewWavRecord(ctx_);
  record.id = n;
  record.name = Name(n);
  record.path = Path(n);
  record.sampleRate = rate;
  record.channels = 1;
  record.bitsPerSample = 16;
  record.status = kWavValid;
  ResultRecord r = WriteBankSamplesAsWav(ctx_, &bank, sample, 0, 0, record, nullptr, nullptr);
  if (!r.ok()) return r;
  // Only a file whose writing succeeded is remembered, and these records are what HandOver passes
  // on and Fail deletes.
  written_.push_back(record);
  return r;
}

void BankSampleWavFiles::HandOver() {
  // With nothing written the caller's list stays as it was, though the count still becomes 0.
  if (!written_.empty()) list_ = written_;
  if (count_ != nullptr) *count_ = static_cast<std::int32_t>(written_.size());
}

ResultRecord BankSampleWavFiles::Fail(const ResultRecord& failure) {
  // A file that cannot be deleted is left to the temporary folder's clean-up.
  DropTemporaryFiles(ctx_, written_);
  list_ = given_;
  if (count_ != nullptr) *count_ = 0;
  return failure;
}

} // namespace qorv
