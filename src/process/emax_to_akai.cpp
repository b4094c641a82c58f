/*
 * Turns one Emax bank into Akai sample and program files in a host folder. The bank is checked
 * first, and an Emax-I bank is replaced by a converted Emax II copy. The sample audio then passes
 * through temporary WAV files, refitted where the rate has to change, into Akai sample files, and
 * the presets follow as program files built on the resulting sample list. One guard object owns
 * the temporary files, and one counter numbers the files written.
 */
#include "process/emax_to_akai.h"

#include <vector>

#include "base/format.h"
#include "catalogue/akai_chars.h"
#include "catalogue/code_maps.h"
#include "catalogue/display_names.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "diskops/bank_samples_wav.h"
#include "files/file_ops.h"
#include "files/host_files.h"
#include "files/unique_names.h"
#include "internal/wav_resample.h"
#include "prefs/extension_prefs.h"
#include "prefs/folder_prefs.h"
#include "prefs/working_folders.h"
#include "samplers/akai/akai_program.h"
#include "samplers/akai/akai_program_build.h"
#include "samplers/akai/akai_sample.h"
#include "samplers/akai/akai_sample_write.h"
#include "samplers/emax/bank_parameters.h"
#include "samplers/emax/emax_bank_copy.h"
#include "samplers/emax/emax_conversion.h"
#include "screen/display_name_lists.h"
#include "wav/rate_fitting.h"
#include "wav/wav_records.h"
#include "wav/wav_temporary_files.h"

namespace qorv {
namespace {

constexpr int kTemporaryFolderId = 1001;

// The folder set for this id is used only if it exists; otherwise the default folder for the same
// id stands in, so that no file is aimed at a missing directory.
std::string EmaxAkaiFolder(CallContext& ctx, int id) {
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
  // The call can succeed without having found a name, so the flag and the path are checked as
  // well. The record is filled only when all three are in order.
  if (r.ok() && (q.found != 1 || q.resultRecord.location.fullPath.empty()))
    r = MakeResult(1478, 'E',
                   "QORV does not succeed in generating internal file names, due to file name length restrictions.");
  if (r.ok()) {
    w->name = q.resultRecord.location.name;
    w->path = q.resultRecord.location.fullPath;
  }
  return r;
}

// The first written file takes the caller's node, every later one a new node.
void EmaxAkaiNoteWritten(CallContext& ctx, LocationList& written, std::int32_t& counter, int imageType,
                         const std::string& name, const std::string& path, bool sample) {
  LocationRecord l = NewLocation(ctx);
  InitLocationForImageType(ctx, imageType, &l);
  l.name = name;
  l.fullPath = path;
  // Raised before it is stored, so slots start at 1 and run on across both kinds of file: after
  // three samples the first program gets slot 4.
  ++counter;
  l.slot = counter;
  if (sample) l.status = 1;
  // With an empty list there is no node to take over, and the first file is appended like the
  // later ones.
  if (counter == 1 && !written.empty()) written.front() = l;
  else written.push_back(l);
}

// What the conversion made in the temporary folder, deleted on every path.
struct EmaxAkaiTemporaries {
  explicit EmaxAkaiTemporaries(CallContext& c) : ctx(c) {}
  // Copying is barred because the destructor of each copy would delete the same files.
  EmaxAkaiTemporaries(const EmaxAkaiTemporaries&) = delete;
  EmaxAkaiTemporaries& operator=(const EmaxAkaiTemporaries&) = delete;
  CallContext& ctx;
  WavRecordList wavs;
  WavRecordList fitted;
  bool bankFileMade = false;
  LocationRecord bankFile;

  ResultRecord DeleteWavs() {
    (void)DeleteTemporaryWavFiles(ctx, wavs);   // a leftover WAV file is no failure of the conversion
    (void)DeleteTemporaryWavFiles(ctx, fitted); // as above
    // Emptied lists let the destructor call this again after the regular call without deleting
    // anything twice.
    wavs.clear();
    fitted.clear();
    return InitResultRecord();
  }
  ResultRecord DeleteBankFile() {
    if (!bankFileMade) return InitResultRecord();
    // Taken back before the deletion, so that a deletion that fails is reported once and not tried
    // again by the destructor.
    bankFileMade = false;
    return DeleteLocationFile(ctx, bankFile);
  }
  ~EmaxAkaiTemporaries() {
    (void)DeleteWavs();       // always succeeds
    (void)DeleteBankFile();   // only after an earlier failure, which is the outcome
  }
};

} // namespace

// Stops at the first failing step and returns its result; only a program build that ends with code
// 474 is passed over. Akai files written before a failure stay in the folder, and the list and
// count still name them. An empty targetFolder selects the folder of id 18, and count may be null.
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
    // Held by reference, so that the destructor stores the value reached at the return and not the
    // zero it began with. The counter is declared earlier and therefore outlives this object.
    std::int32_t& value;
  } countOut(count, counter);

  const int nameLength = GetAkaiNameLength(ctx, 0);
  std::string programExt, sampleExt;
  ResultRecord r = GetFileExtensions(ctx, kImageTypeAkaiProgram, 0, -1, programExt);
  if (r.ok()) r = GetFileExtensions(ctx, kImageTypeAkaiSample, 0, -1, sampleExt);
  if (!r.ok()) return r;
  const std::string temporary = EmaxAkaiFolder(ctx, kTemporaryFolderId);
  // File names are joined to this text by plain concatenation, so a given folder without a closing
  // backslash gets one here.
  std::string folder = targetFolder;
  if (folder.empty()) folder = EmaxAkaiFolder(ctx, 18);
  else if (folder.back() != '\\') folder += '\\';

  BankRecord working = NewBankRecord(ctx);
  // A bank without locations is checked against an empty location, since front() must not be
  // called on an empty list.
  const LocationRecord from = bank.locations.empty() ? LocationRecord{} : bank.locations.front();
  r = ValidateBankParameters(ctx, from, bank, &working, 0, {});
  if (!r.ok()) return r;

  // Both names serve only the error message below; fixed texts step in where the lookup finds
  // none.
  std::string sourceName, targetName;
  int named = 0;
  GetSamplerTypeNameUpper(ctx, TranslateSamplerCode(ctx, working.samplerCode, 0), 0, &sourceName, &named);
  if (named == 0) sourceName = "EMAX";
  GetSamplerTypeNameUpper(ctx, kSamplerAkai, 0, &targetName, &named);
  if (named == 0) targetName = "AKAI S1000";

  // Holds the first kind of damage met: 1 a preset, 2 a voice group, 3 a voice, 4 a sample. A bad
  // preset with a bad voice inside it gives 1, because the later checks act only while this is 0.
  // Samples are looked at only when the presets passed, and the number ends up in the message.
  int finding = 0;
  for (const BankPreset& p : working.presets) {
    if (p.status != kStatusValid) finding = 1;
    for (const BankVoiceGroup& g : p.voiceGroups)
      if (finding == 0 && g.status != kStatusValid) finding = 2;
    for (const BankVoice& v : p.voices)
      if (finding == 0 && v.status != kStatusValid) finding = 3;
    if (finding != 0) break;
  }
  if (finding == 0)
    for (const BankSample& s : working.samples)
      if (s.status != kStatusValid) {
        finding = 4;
        break;
      }
  if (finding != 0)
    return MakeResult(463, 'E',
                      Format("The %s bank contains corrupt presets or samples. Conversion to %s is not possible "
                             "(Errorcode %d).",
                             sourceName.c_str(), targetName.c_str(), finding));

  EmaxAkaiTemporaries made(ctx);
  const bool emaxI = working.samplerCode == kSamplerCodeEmaxI;
  if (emaxI) {
    // The Emax-I layout is converted through an Emax II copy in the
    // temporary folder, from which the sample audio is then read.
    BankRecord copy = working;
    int resampled = 0;
    r = ConvertEmaxFamily(ctx, &copy, &resampled, 1);
    if (!r.ok()) return r;
    if (copy.locations.empty()) copy.locations.push_back(working.locations.front());
    // The copy takes a free name of its own: the source bank may itself lie
    // in the temporary folder, and the copy is deleted at the end.
    const std::string stem = MakeSafeFileNameTrimmed(ctx, 0, copy.locations.front().name);
    std::string copyPath;
    // For the stem BASS this tries BASS_t1_.tmp up to BASS_t99_.tmp and keeps the first whose
    // state is 2, taken here to mean that no such file exists. If all 99 are in use the conversion
    // ends with an error and nothing is overwritten.
    for (int n = 1; n < 100 && copyPath.empty(); ++n) {
      const std::string candidate = Format("%s%s_t%d_.tmp", temporary.c_str(), stem.c_str(), n);
      if (GetFileReadOnlyState(ctx, CompleteHostPath(ctx, candidate)) == 2) copyPath = candidate;
    }
    if (copyPath.empty())
      return MakeResult(1644, 'E',
                        "It's not possible to determine a prefix that will result in unique file names. You may "
                        "have to clean up the destination folder, or change the default folder in the Preferences "
                        "menu.");
    copy.locations.front().fullPath = copyPath;
    std::int32_t source = 1, target = 1, more = 0, state = 0, exists = 0;
    LocationRecord extra;
    // The guard is told of the file before the copying starts, so that a copy broken off halfway
    // is deleted too.
    made.bankFile = copy.locations.front();
    made.bankFileMade = true;
    r = CopyConvertBanks(ctx, working, copy, {.partNumber = 1, .partCount = 1},
                         {.sourceImageNumber = &source,
                          .targetImageNumber = &target,
                          .morePending = &more,
                          .state = &state,
                          .temporaryLocation = &extra,
                          .temporaryExists = &exists});
    if (exists == 1) (void)DeleteFileChecked(ctx, extra.fullPath); // the copy's own scratch file
    if (!r.ok()) return r;
    // The copy replaces the source from here on. Its file has to stay until the samples below have
    // been exported.
    working = copy;
  }

  const std::size_t n = working.samples.size();
  for (std::size_t i = 0; i < n && r.ok(); ++i) {
    const BankSample& s = working.samples[i];
    WavFileRecord w = NewWavRecord(ctx);
    if (s.romFlag == 0) {
      w.id = -1;
      r = FreeTemporaryWavName(ctx, temporary, Format("%s_%d", baseName.c_str(), static_cast<int>(i + 1)), &w);
      if (!r.ok()) break;
      w.status = kWavValid;
      w.bitsPerSample = 16;
      w.channels = 1;
      w.sampleRate = s.rate;
      // Listed before the file is written, so that a partly written file is also deleted after a
      // failure.
      made.wavs.push_back(w);
      r = WriteBankSamplesAsWav(ctx, &working, s, 0, 0, made.wavs.back(), nullptr, nullptr, 0, 0, 0, 0, 0);
    } else {
      // A ROM sample gets an unused record, which keeps position i of this list on sample i of the
      // bank.
      made.wavs.push_back(w);
    }
  }
  for (std::size_t i = 0; i < n && r.ok(); ++i) {
    // Nothing is added to this list inside the loop, so the reference stays valid throughout the
    // pass.
    const WavFileRecord& first = made.wavs[i];
    WavFileRecord second = first;
    second.id = 0; // names the first one's file until a conversion makes its own
    if (working.samples[i].romFlag == 0) {
      std::uint32_t rate = static_cast<std::uint32_t>(first.sampleRate);
      (void)FitSampleRate(ctx, &rate, static_cast<std::uint32_t>(first.sampleRate), 2, 1, 1); // always succeeds
      // Only a changed rate calls for a second file, requested under the first one's base name
      // with an x added: PIANO_3x beside PIANO_3. Otherwise the sample goes on using its first WAV
      // file.
      if (static_cast<std::int32_t>(rate) != first.sampleRate) {
        second.id = -1;
        r = FreeTemporaryWavName(ctx, temporary, Format("%s_%dx", baseName.c_str(), static_cast<int>(i + 1)),
                                 &second);
        if (!r.ok()) break;
        second.channels = first.channels;
        second.sampleRate = static_cast<std::int32_t>(rate);
        made.fitted.push_back(second);
        r = PrepareWavForImport(ctx, first, made.fitted.back());
        second = made.fitted.back();
      }
    }
    if (second.id != -1) made.fitted.push_back(second);
  }
  if (!r.ok()) return r;
  // The extension below works on the bank itself, while each Akai sample is made from the sample
  // both before and after it, so the earlier state is kept here.
  const std::vector<BankSample> unfitted = working.samples;
  int changed = 0;
  r = ExtendBankSamples(ctx, &working, &changed, 1);
  if (!r.ok()) return r;

  AkaiSampleList akaiSamples;
  const std::string safeBase = MakeSafeFileNameTrimmed(ctx, 0, baseName);
  for (std::size_t i = 0; i < working.samples.size() && i < unfitted.size(); ++i) {
    // ROM samples get a node as well, though no file, so that the list given to the program
    // builder keeps the bank's sample order.
    akaiSamples.push_back(NewAkaiSample(ctx));
    const BankSample& s = working.samples[i];
    if (s.romFlag != 0) continue;
    AkaiSample& node = akaiSamples.back();
    // Follows the position in the bank and not the number of files: if sample 2 is a ROM sample,
    // the files end in _1 and _3, while their slots in the written list are 1 and 2.
    const auto number = static_cast<std::int32_t>(i + 1);
    r = MakeAkaiSampleFromBankSample(ctx, s, unfitted[i], working, prefix, number, &node);
    if (!r.ok()) return r;
    std::vector<std::uint8_t> header(kAkaiSampleHeaderSize, 0);
    (void)BuildAkaiSampleHeader(ctx, node, header); // always succeeds
    const std::string name = Format("%s_%d.%s", safeBase.c_str(), number, sampleExt.c_str());
    const std::string path = folder + name;
    r = WriteAkaiSampleFile(ctx, header, made.fitted[i], node, path);
    if (!r.ok()) return r;
    EmaxAkaiNoteWritten(ctx, written, counter, kImageTypeAkaiSample, name, path, true);
  }
  (void)made.DeleteWavs(); // always succeeds

  // A name joins this list only after its program has been written, so a preset that is passed
  // over does not use up its name.
  DisplayNameList names;
  std::vector<std::uint8_t> buffer(kAkaiProgramBufferSize, 0);
  std::int32_t p = 0;
  for (const BankPreset& preset : working.presets) {
    // Counted before the preset can be passed over, so p remains its position: without preset 2
    // the files carry P1 and P3.
    ++p;
    std::string unique;
    r = MakeUniqueListName(ctx, FitTextToWidth(ctx, preset.name, nameLength, 0, 0), names, nameLength, 0, 0, 0,
                           &unique);
    if (!r.ok()) break;
    const std::string name12 = FitTextToWidth(ctx, unique, 12, 0, 1);
    AkaiProgram program;
    r = BuildAkaiProgram(ctx, preset, prefix, p, akaiSamples, &program, name12, chorusFlag);
    // Drops this preset alone. The result must be reset, since after the last preset it would
    // otherwise be returned as the failure of the whole conversion.
    if (r.code == 474) {
      r = InitResultRecord();
      continue;
    }
    if (!r.ok()) break;
    // One buffer serves all the programs; without the clearing, bytes of a longer earlier program
    // could end up in this one's file.
    std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
    r = EncodeAkaiProgramHeader(ctx, program, buffer);
    if (!r.ok()) break;
    const std::string shown = MakeSafeFileNameTrimmed(ctx, 0, StripCharacter(ctx, name12, ' ', 1));
    const std::string name = Format("%s_P%d_%s.%s", safeBase.c_str(), p, shown.c_str(), programExt.c_str());
    const std::string path = folder + name;
    r = WriteAkaiProgramFile(ctx, buffer, program, path);
    if (!r.ok()) break;
    EmaxAkaiNoteWritten(ctx, written, counter, kImageTypeAkaiProgram, name, path, false);
    r = AddNameToNameList(ctx, name12, names);
    if (!r.ok()) break;
  }
  // The loop above leaves by break so that failures also come through here. An earlier failure
  // takes precedence over one from this deletion, which is returned only if everything else
  // succeeded.
  const ResultRecord deleted = made.DeleteBankFile();
  if (!r.ok()) return r;
  return deleted;
}

} // namespace qorv
