/*
 * Converts one Emax bank into Akai sample and program files, and plugs that conversion into the
 * frame that runs over a bank list. EmaxAkaiConversion takes its own bank record through a fixed
 * order: check, Emax II copy where needed, temporary WAV files, rate fitting, sample files, then
 * programs that refer to those samples. Its sample lists are matched by index, so ROM samples keep
 * a place in them. EmaxAkaiTemporaries removes the scratch files however the conversion ends.
 * EmaxToAkaiWork settles names and prefixes for each bank, calls ConvertEmaxBankToAkai and leaves
 * the outcome in the item.
 */
#include "process/bank_to_program_files.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/progress_sink.h"
#include "catalogue/akai/akai_chars.h"
#include "catalogue/code_maps.h"
#include "catalogue/display_names.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "diskops/bank_samples_wav.h"
#include "files/file_name_proposal.h"
#include "files/file_ops.h"
#include "files/host_files.h"
#include "files/unique_names.h"
#include "internal/wav_resample.h"
#include "platform/paths.h"
#include "prefs/extension_prefs.h"
#include "prefs/folder_prefs.h"
#include "prefs/naming_prefs.h"
#include "prefs/preference_tables.h"
#include "prefs/working_folders.h"
#include "process/conversion_settings.h"
#include "process/process_records.h"
#include "records/file_name_request.h"
#include "samplers/akai/akai_program.h"
#include "samplers/akai/akai_program_build.h"
#include "samplers/akai/akai_sample.h"
#include "samplers/akai/akai_sample_write.h"
#include "samplers/emax/bank_parameters.h"
#include "samplers/emax/emax_bank_copy.h"
#include "samplers/emax/emax_conversion.h"
#include "screen/console_writer.h"
#include "screen/display_name_lists.h"
#include "screen/line_editor.h"
#include "screen/progress.h"
#include "screen/screen_descriptors.h"
#include "settings/preferences.h"
#include "wav/rate_fitting.h"
#include "wav/wav_records.h"
#include "wav/wav_temporary_files.h"

namespace qorv {
namespace {

// The configured folder counts only while it exists; otherwise the default folder of the image
// type is taken.
std::string EmaxAkaiFolder(CallContext& ctx, ImageType id) {
  const std::string folder = GetTypeFolder(ctx, id);
  return IsExistingFolder(ctx, folder) == 1 ? folder : GetDefaultFolder(ctx, id, nullptr);
}

// A free WAV name in the temporary folder: a file of the plain name there
// may not be this run's.
ResultRecord FreeTemporaryWavName(CallContext& ctx, const std::string& folder, const std::string& base,
                                  WavFileRecord* w) {
  UniqueNameRequest q;
  InitUniqueNameRequest(ctx, &q);
  q.kind = 1;
  q.useFolderText = 1;
  q.folderText = folder;
  q.extensionImageType = kWavImageType;
  q.baseName = base;
  ResultRecord r = GenerateUniqueFileName(ctx, &q);
  // An ok result is not enough: without a found name and a full path there is nothing to write to,
  // so this becomes an error. The record's name and path change only on success.
  if (r.ok() && (q.found != 1 || q.resultRecord.location.fullPath.empty()))
    r = MakeResult(kInternalNamesTooLong);
  if (r.ok()) {
    w->name = q.resultRecord.location.name;
    w->path = q.resultRecord.location.fullPath;
  }
  return r;
}

// The first written file takes the caller's node, every later one a new node.
void EmaxAkaiNoteWritten(CallContext& ctx, LocationList& written, std::int32_t& counter, ImageType imageType,
                         const std::string& name, const std::string& path, bool sample) {
  // Keeps the counter equal to the list size when the caller starts with counter 0 and at most one
  // node. The first file overwrites that blank node at counter 1, the second is appended at
  // counter 2. The slot is the same number, counted from 1 over samples and programs together.
  LocationRecord l = NewLocation(ctx);
  InitLocationForImageType(ctx, imageType, &l);
  l.name = name;
  l.fullPath = path;
  ++counter;
  l.slot = counter;
  if (sample) l.status = 1;
  if (counter == 1 && !written.empty()) written.front() = l;
  else written.push_back(l);
}

// What the conversion made in the temporary folder, deleted on every path.
struct EmaxAkaiTemporaries {
  explicit EmaxAkaiTemporaries(CallContext& c) : ctx(c) {}
  // A copy would delete the same files a second time, or while the other object still needs them.
  EmaxAkaiTemporaries(const EmaxAkaiTemporaries&) = delete;
  EmaxAkaiTemporaries& operator=(const EmaxAkaiTemporaries&) = delete;
  CallContext& ctx;
  // Holds one record per bank sample, with a blank one for each ROM sample, so that an index means
  // the same sample here and in the bank.
  WavRecordList wavs;
  WavRecordList fitted;
  bool bankFileMade = false;
  LocationRecord bankFile;

  ResultRecord DeleteWavs() {
    (void)DeleteTemporaryWavFiles(ctx, wavs);   // a leftover WAV file is no failure of the conversion
    (void)DeleteTemporaryWavFiles(ctx, fitted); // as above
    // Clearing the lists makes a second call harmless, which matters because the destructor calls
    // this again after Run has done so.
    wavs.clear();
    fitted.clear();
    return InitResultRecord();
  }
  ResultRecord DeleteBankFile() {
    if (!bankFileMade) return InitResultRecord();
    // The flag is dropped before the deletion, so a failed attempt is reported once by Run and not
    // repeated by the destructor.
    bankFileMade = false;
    return DeleteLocationFile(ctx, bankFile);
  }
  ~EmaxAkaiTemporaries() {
    (void)DeleteWavs();       // always succeeds
    (void)DeleteBankFile();   // only after an earlier failure, which is the outcome
  }
};

// One conversion of ConvertEmaxBankToAkai; counter_ follows written_.
class EmaxAkaiConversion {
public:
  // The names, the list and the counter are kept as references, so the caller's objects must
  // outlive the conversion.
  EmaxAkaiConversion(CallContext& ctx, const std::string& baseName, const std::string& prefix, int chorusFlag,
                     LocationList& written, std::int32_t& counter)
      : ctx_(ctx), baseName_(baseName), prefix_(prefix), chorusFlag_(chorusFlag), written_(written),
        counter_(counter), working_(NewBankRecord(ctx)) {}

  ResultRecord Run(const BankHeader& bank, const std::string& targetFolder);

private:
  ResultRecord ChooseFolders(const std::string& targetFolder);
  ResultRecord CheckBank(const BankHeader& bank);
  ResultRecord CopyEmaxILayout();
  ResultRecord WriteTemporaryWavs();
  ResultRecord FitSampleRates();
  ResultRecord WriteSamples(const std::vector<BankSample>& unfitted);
  ResultRecord WritePrograms();

  CallContext& ctx_;
  const std::string& baseName_;
  const std::string& prefix_;
  const int chorusFlag_;
  LocationList& written_;
  std::int32_t& counter_;
  int nameLength_ = 0;
  std::string programExt_, sampleExt_, temporary_, folder_, safeBase_;
  BankRecord working_;
  std::optional<EmaxAkaiTemporaries> made_;
  AkaiSampleList akaiSamples_;
};

// Runs the steps in the one order their data allows. Each step returns at its first failure, and
// the early returns need no clean-up of their own because made_ deletes the temporary files when
// the conversion object is destroyed.
ResultRecord EmaxAkaiConversion::Run(const BankHeader& bank, const std::string& targetFolder) {
  ResultRecord r = ChooseFolders(targetFolder);
  if (r.ok()) r = CheckBank(bank);
  if (!r.ok()) return r;
  // Created only after the bank has passed its check, since no temporary file is made before this
  // point.
  made_.emplace(ctx_);
  if (working_.samplerCode == kSamplerCodeEmaxI) {
    r = CopyEmaxILayout();
    if (!r.ok()) return r;
  }
  r = WriteTemporaryWavs();
  if (r.ok()) r = FitSampleRates();
  if (!r.ok()) return r;
  // ExtendBankSamples receives working_ for changing, while MakeAkaiSampleFromBankSample needs
  // each sample both as it was before and as it is afterwards. The copy must therefore be taken
  // before the call.
  const std::vector<BankSample> unfitted = working_.samples;
  int changed = 0;
  r = ExtendBankSamples(ctx_, &working_, &changed, 1);
  if (r.ok()) r = WriteSamples(unfitted);
  if (!r.ok()) return r;
  (void)made_->DeleteWavs(); // always succeeds
  r = WritePrograms();
  // The deletion is tried even when the programs failed, but that failure is the result returned.
  // A failed deletion is reported only when all programs went through.
  const ResultRecord deleted = made_->DeleteBankFile();
  if (!r.ok()) return r;
  return deleted;
}

// The file extensions, the temporary folder and the target folder.
ResultRecord EmaxAkaiConversion::ChooseFolders(const std::string& targetFolder) {
  nameLength_ = GetAkaiNameLength(ctx_, 0);
  ResultRecord r = GetFileExtensions(ctx_, kImageTypeAkaiProgram, 0, -1, programExt_);
  if (r.ok()) r = GetFileExtensions(ctx_, kImageTypeAkaiSample, 0, -1, sampleExt_);
  if (!r.ok()) return r;
  temporary_ = EmaxAkaiFolder(ctx_, kImageTypeTemporary);
  folder_ = targetFolder;
  if (folder_.empty()) folder_ = EmaxAkaiFolder(ctx_, kImageTypeAkaiAnyFile);
  else if (folder_.back() != '\\') folder_ += '\\';
  return r;
}

// The bank is read and must have no corrupt preset, voice group, voice or sample.
ResultRecord EmaxAkaiConversion::CheckBank(const BankHeader& bank) {
  const LocationRecord from = bank.locations.empty() ? LocationRecord{} : bank.locations.front();
  // Fills working_, which the later steps use in place of the caller's header. The record must
  // therefore be complete before any of them runs.
  ResultRecord r = ValidateBankParameters(ctx_, from, bank, &working_, 0, {});
  if (!r.ok()) return r;

  std::string sourceName, targetName;
  int named = 0;
  GetSamplerTypeNameUpper(ctx_, SamplerTypeOfCode(ctx_, working_.samplerCode), 0, &sourceName, &named);
  if (named == 0) sourceName = "EMAX";
  GetSamplerTypeNameUpper(ctx_, kSamplerAkai, 0, &targetName, &named);
  if (named == 0) targetName = "AKAI S1000";

  // The finding becomes the error code in the message: 1 preset, 2 voice group, 3 voice, 4 sample.
  // The first one found stays, because the later checks require 0. A preset that is valid itself
  // but has a corrupt group and a corrupt voice gives 2.
  int finding = 0;
  for (const BankPreset& p : working_.presets) {
    if (p.status != kStatusValid) finding = 1;
    for (const BankVoiceGroup& g : p.voiceGroups)
      if (finding == 0 && g.status != kStatusValid) finding = 2;
    for (const BankVoice& v : p.voices)
      if (finding == 0 && v.status != kStatusValid) finding = 3;
    if (finding != 0) break;
  }
  if (finding == 0)
    for (const BankSample& s : working_.samples)
      if (s.status != kStatusValid) {
        finding = 4;
        break;
      }
  if (finding != 0)
    return MakeResult(463, 'E',
                      Format("The %s bank contains corrupt presets or samples. Conversion to %s is not possible "
                             "(Errorcode %d).",
                             sourceName.c_str(), targetName.c_str(), finding));
  return r;
}

// The Emax-I layout is converted through an Emax II copy in the temporary
// folder, from which the sample audio is then read.
ResultRecord EmaxAkaiConversion::CopyEmaxILayout() {
  BankRecord copy = working_;
  int resampled = 0;
  ResultRecord r = ConvertEmaxFamily(ctx_, &copy, &resampled, 1);
  if (!r.ok()) return r;
  if (copy.locations.empty()) copy.locations.push_back(working_.locations.front());
  // The copy takes a free name of its own: the source bank may itself lie
  // in the temporary folder, and the copy is deleted at the end.
  const std::string stem = MakeSafeFileNameTrimmed(ctx_, 0, copy.locations.front().name);
  std::string copyPath;
  // Tries the endings _t1_.tmp to _t99_.tmp and keeps the first path whose state is 2, which is
  // taken here as no such file. If the first is occupied and the second is not, _t2_.tmp is used.
  // With all 99 occupied the path stays empty and the conversion fails.
  for (int n = 1; n < 100 && copyPath.empty(); ++n) {
    const std::string candidate = plat::FitDerivedName(temporary_, stem, Format("_t%d_.tmp", n));
    if (GetFileReadOnlyState(ctx_, CompleteHostPath(ctx_, candidate)) == 2) copyPath = candidate;
  }
  if (copyPath.empty())
    return MakeResult(kNoUniqueProgramPrefix);
  copy.locations.front().fullPath = copyPath;
  std::int32_t source = 1, target = 1, more = 0, state = 0, exists = 0;
  LocationRecord extra;
  // The copy is registered before it is written, so that a partly written file is deleted as well
  // when CopyConvertBanks fails.
  made_->bankFile = copy.locations.front();
  made_->bankFileMade = true;
  r = CopyConvertBanks(ctx_, working_, copy, {.partNumber = 1, .partCount = 1},
                       {.sourceImageNumber = &source,
                        .targetImageNumber = &target,
                        .morePending = &more,
                        .state = &state,
                        .temporaryLocation = &extra,
                        .temporaryExists = &exists});
  // This stands before the result check because the scratch file can be left behind by a failed
  // copy too.
  if (exists == 1) (void)DeleteFileChecked(ctx_, extra.fullPath); // the copy's own scratch file
  if (!r.ok()) return r;
  // Taken over only after the copy succeeded. From here on, the location in working_ names the
  // temporary file, so that file has to stay until the WAV files are written.
  working_ = copy;
  return r;
}

// Each RAM sample as a temporary WAV file.
ResultRecord EmaxAkaiConversion::WriteTemporaryWavs() {
  ResultRecord r = InitResultRecord();
  const std::size_t n = working_.samples.size();
  for (std::size_t i = 0; i < n && r.ok(); ++i) {
    const BankSample& s = working_.samples[i];
    WavFileRecord w = NewWavRecord(ctx_);
    if (s.romFlag == 0) {
      // The id -1 is given to the records of files this conversion creates itself, here and in
      // FitSampleRates.
      w.id = -1;
      r = FreeTemporaryWavName(ctx_, temporary_, Format("%s_%d", baseName_.c_str(), static_cast<int>(i + 1)), &w);
      if (!r.ok()) break;
      w.status = kWavValid;
      w.bitsPerSample = 16;
      w.channels = 1;
      w.sampleRate = s.rate;
      // The record enters the list before the file is written, so a failure halfway still leaves
      // the name for DeleteWavs.
      made_->wavs.push_back(w);
      r = WriteBankSamplesAsWav(ctx_, &working_, s, 0, 0, made_->wavs.back(), nullptr, nullptr);
    } else {
      // A ROM sample has no audio to write. Its blank record keeps wavs[i] paired with samples[i],
      // which FitSampleRates relies on.
      made_->wavs.push_back(w);
    }
  }
  return r;
}

// A sample at a rate the target does not take is converted to one it does.
ResultRecord EmaxAkaiConversion::FitSampleRates() {
  ResultRecord r = InitResultRecord();
  const std::size_t n = working_.samples.size();
  for (std::size_t i = 0; i < n && r.ok(); ++i) {
    // This reference stays valid through the loop because new records are appended to fitted, not
    // to wavs.
    const WavFileRecord& first = made_->wavs[i];
    WavFileRecord second = first;
    second.id = 0; // names the first one's file until a conversion makes its own
    if (working_.samples[i].romFlag == 0) {
      std::uint32_t rate = static_cast<std::uint32_t>(first.sampleRate);
      (void)FitSampleRate(ctx_, &rate, static_cast<std::uint32_t>(first.sampleRate), 2, 1, 1); // always succeeds
      // A rate that comes back unchanged needs no conversion, and the sample goes on using its
      // first WAV file.
      if (static_cast<std::int32_t>(rate) != first.sampleRate) {
        second.id = -1;
        r = FreeTemporaryWavName(ctx_, temporary_, Format("%s_%dx", baseName_.c_str(), static_cast<int>(i + 1)),
                                 &second);
        if (!r.ok()) break;
        second.channels = first.channels;
        second.sampleRate = static_cast<std::int32_t>(rate);
        made_->fitted.push_back(second);
        r = PrepareWavForImport(ctx_, first, made_->fitted.back());
        second = made_->fitted.back();
      }
    }
    // A record with id -1 was already appended in the branch above, before its conversion. The
    // others, including those of ROM samples, are appended here, since WriteSamples reads fitted
    // by sample index.
    if (second.id != -1) made_->fitted.push_back(second);
  }
  return r;
}

// The Akai sample files, one per RAM sample.
ResultRecord EmaxAkaiConversion::WriteSamples(const std::vector<BankSample>& unfitted) {
  safeBase_ = MakeSafeFileNameTrimmed(ctx_, 0, baseName_);
  for (std::size_t i = 0; i < working_.samples.size() && i < unfitted.size(); ++i) {
    // A node is added for ROM samples too, before they are skipped, so that the list given to
    // BuildAkaiProgram keeps the positions of the bank's samples.
    akaiSamples_.push_back(NewAkaiSample(ctx_));
    const BankSample& s = working_.samples[i];
    if (s.romFlag != 0) continue;
    AkaiSample& node = akaiSamples_.back();
    // The number is the sample's place in the bank, not a count of files. If sample 2 of 3 is a
    // ROM sample, the files end in _1 and _3.
    const auto number = static_cast<std::int32_t>(i + 1);
    ResultRecord r = MakeAkaiSampleFromBankSample(ctx_, s, unfitted[i], working_, prefix_, number, &node);
    if (!r.ok()) return r;
    std::vector<std::uint8_t> header(kAkaiSampleHeaderSize, 0);
    r = BuildAkaiSampleHeader(ctx_, node, header);
    if (!r.ok()) return r;
    const std::string name = Format("%s_%d.%s", safeBase_.c_str(), number, sampleExt_.c_str());
    const std::string path = folder_ + name;
    r = WriteAkaiSampleFile(ctx_, header, made_->fitted[i], node, path);
    if (!r.ok()) return r;
    EmaxAkaiNoteWritten(ctx_, written_, counter_, kImageTypeAkaiSample, name, path, true);
  }
  return InitResultRecord();
}

// The Akai program files, one per preset under a name unique in the bank.
ResultRecord EmaxAkaiConversion::WritePrograms() {
  ResultRecord r = InitResultRecord();
  DisplayNameList names;
  std::vector<std::uint8_t> buffer(kAkaiProgramBufferSize, 0);
  std::int32_t p = 0;
  for (const BankPreset& preset : working_.presets) {
    // Counts every preset, also one that is skipped below, so the number in a file name is the
    // preset's place in the bank. If preset 2 of 3 is skipped, the files carry P1 and P3.
    ++p;
    std::string unique;
    // The name is shortened before it is compared with those already used, because two long names
    // can become equal only through the cut.
    r = MakeUniqueListName(ctx_, FitTextToWidth(ctx_, preset.name, nameLength_, 0, 0), names, nameLength_, 0, 0, 0,
                           &unique);
    if (!r.ok()) break;
    const std::string name12 = FitTextToWidth(ctx_, unique, 12, 0, 1);
    AkaiProgram program;
    r = BuildAkaiProgram(ctx_, preset, prefix_, p, akaiSamples_, &program, name12, chorusFlag_);
    // Code 474 drops this one preset instead of ending the run. The result has to be reset, or a
    // skipped last preset would turn the whole conversion into a failure. Its name is not added to
    // the list and stays available for later presets.
    if (r.code == 474) {
      r = InitResultRecord();
      continue;
    }
    if (!r.ok()) break;
    // The buffer is shared by all programs, so it is zeroed to keep bytes of the previous one out
    // of this header.
    std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
    r = EncodeAkaiProgramHeader(ctx_, program, buffer);
    if (!r.ok()) break;
    const std::string shown = MakeSafeFileNameTrimmed(ctx_, 0, StripCharacter(ctx_, name12, ' ', 1));
    const std::string name = Format("%s_P%d_%s.%s", safeBase_.c_str(), p, shown.c_str(), programExt_.c_str());
    const std::string path = folder_ + name;
    r = WriteAkaiProgramFile(ctx_, buffer, program, path);
    if (!r.ok()) break;
    EmaxAkaiNoteWritten(ctx_, written_, counter_, kImageTypeAkaiProgram, name, path, false);
    // Added only once the file is written, and in the form the program itself carries.
    r = AddNameToNameList(ctx_, name12, names);
    if (!r.ok()) break;
  }
  return r;
}

} // namespace

// Files already written stay in the target folder when a later one fails; written and count then
// tell which they are. The caller may hand in a list with one blank node, which the first file
// replaces.
ResultRecord ConvertEmaxBankToAkai(CallContext& ctx, BankHeader bank, const std::string& baseName,
                                   const std::string& targetFolder, const std::string& prefix, int chorusFlag,
                                   LocationList& written, std::int32_t* count) {
  std::int32_t counter = 0;
  if (count != nullptr) *count = 0;
  // The count follows the list on every path.
  struct CountOut {
    CountOut(std::int32_t* o, std::int32_t& v) : out(o), value(v) {}
    CountOut(const CountOut&) = delete;
    CountOut& operator=(const CountOut&) = delete;
    ~CountOut() {
      if (out != nullptr) *out = value;
    }
    std::int32_t* out;
    // A reference, so the destructor sees the final number. The counter is declared before this
    // object and therefore still exists when it is read.
    std::int32_t& value;
  } countOut(count, counter);
  EmaxAkaiConversion conversion(ctx, baseName, prefix, chorusFlag, written, counter);
  return conversion.Run(bank, targetFolder);
}

namespace {

// The Emax part of the run over a bank list.
class EmaxToAkaiWork : public AkaiConversionWork {
public:
  explicit EmaxToAkaiWork(const AkaiConversionCalls& c) : AkaiConversionWork(c) {
    subcode = 460;
    wantedTypes = {66, 218};
    processKind = 1;
    screenCode = kTargetAkaiFiles;
    conversionKind = 2;
    reportCode = 1645;
    targetImageType = kImageTypeAkaiAnyFile;
    sourceKindFallback = 0;
    targetKindFallback = 999;
    lastStep = 4;
  }

  ResultRecord Prepare(CallContext& ctx, EventObject* screen, AkaiRunShared& run) override {
    SamplerType samplerType = kSamplerNotChosen;
    ResultRecord r = DescribeEventType(ctx, screen, screen->type, {}, {.samplerType = &samplerType});
    std::string extension;
    if (r.ok()) r = GetFileExtensions(ctx, kImageTypeAkaiProgram, kSamplerAkai, -1, extension);
    if (r.ok()) r = AkaiRunFamilyNames(ctx, kSamplerAkai, &run.targetLong, &run.targetTag);
    if (r.ok()) r = AkaiRunFamilyNames(ctx, samplerType, &run.sourceLong, nullptr);
    nameLength = GetAkaiNameLength(ctx, 0);
    // The preference is the starting value. OwnStep may replace it for this run, and Work reads
    // the result for each bank.
    chorusChoice = PrefTables().ChorusToDetunedVoices[kSamplerAkai];
    // FirstTitleLine gets no run argument and reads the names through this pointer. It therefore
    // needs Prepare to have run, and the run data must outlive its calls.
    shared = &run;
    return r;
  }

  EventObject* OwnStep(CallContext& ctx, EventObject* current, int* depth, int, int* status, int* passed,
                       int* shownFlag) override {
    // Without the review preference the step counts as passed, and the chorus choice from Prepare
    // stands.
    if (Prefs().ReviewCopyConversion != 1) {
      *passed = 1;
      return current;
    }
    const int before = *status;
    int shown = 0, s = 1;
    ConversionSettingsRequest request;
    // A status of 0 on entry makes the questions open at their end, for a user walking back
    // through the set-up.
    request.enterAtEnd = before == 0 ? 1 : 0;
    request.sourceKind = 1;
    request.imageTypeMode = 2;
    request.samplerType = kSamplerAkai;
    request.askChorus = 1;
    ConversionSettingValues values;
    values.chorus = chorusChoice;
    current = calls.AskConversionSettings(ctx, current, depth, request, &values, &shown, &s);
    *status = s;
    *shownFlag = shown;
    // The answer is kept only when the step was confirmed and was either shown or entered
    // forwards. With s 1, shown 0 and before 0, the step was merely passed on the way back, and
    // the earlier choice remains.
    if (s == 1 && (shown == 1 || before == 1)) chorusChoice = values.chorus;
    return current;
  }

  std::string FirstTitleLine(int selected) const override {
    return Format(selected == 1 ? "Converting selected %s file to %s programs and samples."
                                : "Converting selected %s files to %s programs and samples.",
                  shared->sourceLong.c_str(), shared->targetLong.c_str());
  }

  // Work and FillSourceStep index both lists without a check of their own, so an item is present
  // only if both lists exist and reach that far.
  bool HasItem(std::size_t index) const override {
    const EventObject& s = *found;
    return s.source.banks && index < s.source.banks->size() && s.source.locations &&
           index < s.source.locations->size();
  }
  ResultRecord MissingItem(int lineNumber) override {
    // Otherwise QuestionLines could name the bank handled before this one.
    bankName.clear();
    return MakeResult(1677, 'F',
                      Format("Inconsistency error. Bank %d not found. QORV can not continue.", lineNumber));
  }

  void FillSourceStep(CallContext& ctx, std::size_t index, ProcessStep& step) override {
    const BankListNode& bank = (*found->source.banks)[index];
    const LocationRecord& location = (*found->source.locations)[index];
    step.imageType = location.imageType;
    step.mediumClass = AkaiRunObjectKind(ctx, location.imageType, sourceKindFallback);
    step.name = StripCharacter(ctx, bank.name, ' ', 1);
    step.locationCount = 1;
    step.locations.assign(1, location);
  }

  // Handles one bank from name to files. The item state steers it: 1 goes on, 0 is a cancel, 2 a
  // failure. Every later block that asks the user or writes files tests for 1, so a cancel or
  // failure falls through to the end and the current screen is still returned.
  EventObject* Work(CallContext& ctx, EventObject* current, int* depth, AkaiRunShared& run, AkaiRunItem& item,
                    ProcessStep& source) override {
    const BankListNode& bank = (*found->source.banks)[item.index];
    const LocationRecord& location = (*found->source.locations)[item.index];
    bankName = StripCharacter(ctx, bank.name, ' ', 1);
    auto fail = [&](ResultRecord why) {
      item.state = 2;
      item.result = std::move(why);
    };

    // The source name is looked up again for each bank, since one list can hold both Emax-I and
    // Emax II banks.
    const SamplerType samplerType{TranslateSamplerCode(ctx, bank.samplerCode, 0)};
    ResultRecord r = AkaiRunFamilyNames(ctx, samplerType, &sourceLong, nullptr);
    if (!r.ok()) fail(r);
    else run.sourceLong = sourceLong;
    source.samplerType = samplerType;

    // The base name: the bank's name without an extension, safe for a file.
    std::string base = bankName;
    // Only the last extension goes: DRUMS.A.B becomes DRUMS.A. A name that merely begins with a
    // dot, such as .EB, is kept, as cutting it would leave nothing.
    const std::size_t dot = base.rfind('.');
    if (dot != std::string::npos && dot > 0) base.resize(dot);
    base = MakeSafeFileNameTrimmed(ctx, 0, base);

    FileNameRecord record;
    UniqueNameRequest prefix;
    if (item.state == 1) {
      InitUniqueNameRequest(ctx, &prefix);
      prefix.kind = 1;
      prefix.folderImageType = targetImageType;
      prefix.extensionImageType = targetImageType;
      prefix.extensionCode = kSamplerAkai;
      prefix.extensionVariant = -1;
      // Once a bank has settled the folder, run.targetFolder is filled and the following banks
      // look for their prefix there.
      prefix.useFolderText = run.targetFolder.empty() ? 0 : 1;
      prefix.folderText = run.targetFolder;
      prefix.baseName = base.empty() ? std::string("BANK") : base;
      prefix.nameMode = 0;
      // The prefix names program and sample files: it is free only where
      // files of neither kind begin with it.
      prefix.relatedExtensions = 1;
      prefix.extraText = "123456789012";
      r = GenerateUniqueFileName(ctx, &prefix);
      if (!r.ok()) {
        fail(r);
      } else if (prefix.found == 1) {
        record = prefix.resultRecord;
        // The number that made the prefix free is part of it: the files are
        // named by the base name alone.
        record.baseName += record.suffix;
        // With base DRUMS and suffix _2 the base is now DRUMS_2. Leaving the suffix in place would
        // keep the number in the record twice when the names are composed.
        record.suffix.clear();
        ComposeFileRecordNames(ctx, &record);
        run.targetFolder = record.folder;
      } else {
        fail(MakeResult(kNoUniqueProgramPrefix));
      }
    }

    if (item.state == 1 && run.automaticNames == 0) {
      FileNameRequest request;
      InitFileNameRequest(ctx, &request);
      request.proposal = record;
      GetNamingFields(ctx, prefix, &request);
      request.singleFile = 0;
      request.newFileText = "-- NEW FILES ------";
      request.updateFolderPrefs = Prefs().UpdateLocationPrefs;
      request.purposeText = "target";
      request.nounText = run.targetLong;
      request.kindText = "prefix";
      request.introLine1 = Format("Ready to create %s files from %s bank %s", run.targetLong.c_str(),
                                  sourceLong.c_str(), bankName.c_str());
      request.introLine2 = Format("in file %s", AkaiRunFitMiddle(ctx, location.name, 65).c_str());
      request.titleKind = 2;
      request.title = AkaiRunTitle(ctx, item.itemText,
                                   Format("SPECIFY A NAME PREFIX FOR THE %s FILES", run.targetLong.c_str()),
                                   Format("CREATED FROM THE %s BANK IN FILE ", sourceLong.c_str()), location.name);
      int s = 1;
      ResultRecord screenResult = InitResultRecord();
      current = calls.RunFileNameScreen(ctx, current, depth, &request, nullptr, {}, &screenResult, &s);
      // The screen answers in the same values as the item state, so 0 cancels this bank and 2
      // marks it as failed. The error details are taken over only for 2.
      item.state = s;
      if (s == 1) {
        record = request.result;
        run.targetFolder = record.folder;
      } else if (s == 2) {
        item.showErrors = 2;
        item.result = screenResult;
      }
    }

    const std::string filePrefix = record.baseName;
    std::string samplePrefix;
    if (item.state == 1) {
      // Decides whether the sample prefix can drop what was added to the base name. With base
      // Drums and file prefix DRUMS_2 the samples keep Drums; with a typed prefix KIT they take
      // KIT. The comparison ignores case.
      const bool extendsBase = filePrefix.size() >= base.size() &&
                               std::equal(base.begin(), base.end(), filePrefix.begin(), [](char a, char b) {
                                 // toupper is undefined for negative values, which a plain char
                                 // can hold for accented letters.
                                 return std::toupper(static_cast<unsigned char>(a)) ==
                                        std::toupper(static_cast<unsigned char>(b));
                               });
      // Three characters of the Akai name are left free behind the prefix: a name length of 12
      // allows a prefix of 9. The prompt below uses the same limit.
      samplePrefix = FitTextToWidth(ctx, extendsBase ? base : filePrefix, nameLength - 3, 0, 0);
    }

    if (item.state == 1 && run.automaticNames == 0) {
      EventObject* prompt = PushEventObject(ctx, current, depth, kAkaiRunNameScreenType);
      SetScreenLine(*prompt, 1, Format("Please specify also a prefix for the %s sample names.", run.targetLong.c_str()));
      SetScreenLine(*prompt, 2,
                    Format("(QORV will only use the first %d characters of the specified prefix)", nameLength - 3));
      SetScreenLine(*prompt, 3,
                    Format("Suggested %s sample prefix is [%s].", run.targetLong.c_str(), samplePrefix.c_str()));
      const std::string typed =
          EnterText(ctx, prompt, Format("%s - CREATE %s FILES", item.itemText.c_str(), run.targetLong.c_str()),
                    samplePrefix, "name", nameLength - 3, GetNameCharsetId(ctx, kSamplerAkai), 1);
      // The key is read before the prompt is popped, and the pop follows for both outcomes. Z
      // cancels this bank and discards the typed text.
      if (prompt->key == 'Z') item.state = 0;
      else samplePrefix = typed;
      current = PopEventObject(ctx, prompt, depth);
    }

    // ESC pressed while the names were settled, or while the bank before
    // was converted, cancels this bank before any of its files is written.
    if (item.state == 1 && TakeEscapeKey()) item.state = 0;
    int chorusFlag = 0;
    // The bank is searched for a chorus voice only when detuned voices are wanted; otherwise the
    // flag stays 0 and the search cannot fail the item.
    if (item.state == 1 && chorusChoice == 1) {
      r = BankHasChorusVoice(ctx, location, bank, &chorusFlag);
      if (!r.ok()) fail(r);
    }

    if (item.state == 1 && run.automaticNames == 0) {
      BeginProgressLevel(ctx, Format("%s - CREATE %s FILES", item.itemText.c_str(), run.targetLong.c_str()),
                         Format("Conversion to %s of %s bank %s is in progress.", run.targetLong.c_str(),
                                sourceLong.c_str(), bank.name.c_str()),
                         "This will take a while", 0, 0);
      ShowProgressLevel(ctx, 0);
    }

    if (item.state == 1) {
      LocationList written(1, NewLocation(ctx));
      std::int32_t count = 0;
      r = ConvertEmaxBankToAkai(ctx, bank, filePrefix, run.targetFolder, samplePrefix, chorusFlag, written, &count);
      // The list started with one blank node, so a count of 0 must shrink it to empty, or the
      // report would show a file that was never written. With five files the size is already 5.
      written.resize(static_cast<std::size_t>(std::max<std::int32_t>(count, 0)));
      // Handed over before the result is checked, so that files written ahead of a failure are
      // still listed with the item.
      item.files = std::move(written);
      if (!r.ok()) {
        fail(r);
      } else if (item.files.empty()) {
        // An empty bank is a warning, not a failure: the state stays 1, and the flag and message
        // carry the outcome.
        item.failedWithoutScreen = true;
        item.result = MakeResult(1659, 'W', Format("The %s bank is empty, nothing to convert", sourceLong.c_str()));
      }
    }
    return current;
  }

  std::vector<std::string> QuestionLines(CallContext&, const AkaiRunShared& run,
                                         const AkaiRunItem& item) const override {
    // The source and bank names come from members that Work sets, because the item does not carry
    // them.
    return {Format(item.state == 0 ? "You cancelled the conversion of %s bank %s"
                                   : "An error occurred during the conversion of %s bank %s",
                   sourceLong.c_str(), bankName.c_str()),
            Format("to %s sample and program files.", run.targetLong.c_str())};
  }

  void FillTargetStep(CallContext& ctx, const AkaiRunItem&, ProcessStep& step) const override {
    step.imageType = targetImageType;
    step.mediumClass = AkaiRunObjectKind(ctx, targetImageType, targetKindFallback);
    step.number = -1;
  }

  std::string ReportBaseName(const AkaiRunShared& run, const std::string& time) const override {
    // With the tag AKAI and the time 1200 the name is QORVCOPY2AKAILOG_1200.
    return Format("QORVCOPY2%sLOG_%s", run.targetTag.c_str(), time.c_str());
  }

private:
  int nameLength = 12;
  int chorusChoice = 0;
  // Name of the current bank's sampler family, kept here as well as in the run because
  // QuestionLines reads it.
  std::string sourceLong;
  std::string bankName;
  const AkaiRunShared* shared = nullptr;
};

} // namespace

EventObject* RunEmaxToAkaiConversionWith(CallContext& ctx, EventObject* current, int* depth, int* state,
                                         const AkaiConversionCalls& calls) {
  // The work object lives for a single run, so the chorus choice and names do not carry over into
  // the next one.
  EmaxToAkaiWork work(calls);
  return RunAkaiConversionFrame(ctx, current, depth, state, work);
}

EventObject* RunEmaxToAkaiConversion(CallContext& ctx, EventObject* current, int* depth, int* state) {
  // The default calls are a temporary that lasts until the call returns, which covers the whole
  // run.
  return RunEmaxToAkaiConversionWith(ctx, current, depth, state, AkaiConversionCalls{});
}

} // namespace qorv
