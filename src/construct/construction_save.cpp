/*
 * Writes a construction record to a file, either as the editor's own save or as a copy in the Temp
 * folder. SaveConstructedBank first settles which record is meant, then the target file, then
 * writes, and reports the result last. Mode 0 takes the record from the current screen, may ask
 * for a file name and updates the record's name and save times. Modes 1 and 2 derive a name
 * without asking, lend the header their own values for the write and put them back afterwards.
 */
#include "construct/construction_save.h"

#include "base/format.h"
#include "catalogue/display_names.h"
#include "catalogue/extensions.h"
#include "catalogue/image_types.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "browse/file_name_screen.h"
#include "construct/construction_holder.h"
#include "files/host_files.h"
#include "files/unique_names.h"
#include "internal/construction_file.h"
#include "media/location_text.h"
#include "platform/time.h"
#include "prefs/preference_tables.h"
#include "prefs/folder_prefs.h"
#include "prefs/working_folders.h"
#include "records/file_name_request.h"
#include "screen/event_types.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"

namespace qorv {
namespace {

constexpr ImageType kTempFolderId = kImageTypeTemporary;
constexpr int kSaveNoticeScreen = kScreenPage;

// Cuts at the last dot only, so A.B.QORV becomes A.B. A name without a dot comes back whole.
std::string WithoutExtension(const std::string& name) {
  const std::size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// Keeps the closing backslash, so a file name can be appended directly. A path without a backslash
// gives an empty string.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// For display only. The shortened text must not be used to open a file; the target location keeps
// the full path.
std::string ShortLocationText(CallContext& ctx, const LocationRecord& location) {
  DetailTextRecord text;
  DescribeLocation(ctx, location, &text);
  return ShortenWithDisplayMode(ctx, PrefTables().FileNameDisplay, text.name, 75);
}

// The two target spellings serve different ends: the one without punctuation goes into proposed
// file names, the punctuated one into sentences shown to the user.
struct SaveTexts {
  std::string typeName;    // QORV CONSTRUCTION
  std::string extension;   // QORV
  std::string target;      // EMAXII
  std::string targetShown; // EMAX-II
};

ResultRecord GetSaveTexts(CallContext& ctx, SamplerType targetType, SaveTexts* t) {
  ResultRecord r = GetSamplerTypeName(ctx, kSamplerConstruction,
                                      {.wording = kLongCapitalsWording},
                                      nullptr, &t->typeName, nullptr);
  if (r.ok()) r = GetFileExtensionsOfVariant(ctx, kImageTypeConstruction, 0, -1, t->extension);
  // A type below -1 ends here with a success and leaves both target texts as they were.
  if (!r.ok() || targetType < -1) return r;
  r = GetSamplerTypeName(ctx, targetType, {.wording = {.caseMode = kAllCapitals}}, nullptr, &t->target, nullptr);
  if (r.ok())
    r = GetSamplerTypeName(ctx, targetType,
                           {.wording = {.caseMode = kAllCapitals, .keepPunctuation = kKeepPunctuation}}, nullptr,
                           &t->targetShown, nullptr);
  return r;
}

// The file of a generation copy: the Temp folder, a base name, the extension.
ResultRecord NameGenerationCopy(CallContext& ctx, int mode, const ConstructionRecord& record, const SaveTexts& t,
                                LocationRecord* target) {
  FileNameRecord file;
  // Starts from the caller's location so its other fields carry over. Only the name and the full
  // path are handed back.
  file.location = *target;
  file.folder = GetTypeFolder(ctx, kTempFolderId);
  file.extension = t.extension;
  std::string base;
  // Mode 1 names the copy after the construction file, mode 2 after the first usable WAV. For
  // target EMAXII the fallbacks are QORV2EMAXII and WAV2EMAXII.
  if (mode == 1) {
    base = WithoutExtension(record.header.fileName);
    if (base.empty()) base = Format("QORV2%s", t.target.c_str());
  } else if (GetFirstSampleWavName(ctx, record.bank.get(), &base) != 1 || base.empty()) {
    base = Format("WAV2%s", t.target.c_str());
  }
  int fits = 1;
  ResultRecord r = SetFileNamePart(ctx, MakeSafeFileName(ctx, 0, base), kNamePartBase, &file, &fits);
  if (!r.ok()) return r;
  // Has to follow the setting of folder, extension and base, because the name and full path read
  // next are composed from them.
  ComposeFileRecordNames(ctx, &file);
  target->name = file.location.name;
  target->fullPath = file.location.fullPath;
  return r;
}

} // namespace

// Samples that are not valid, or whose path yields an empty base name, are passed over in favour
// of the next one. The name is cleared first, so a return of 0 comes with an empty string, and a
// null name pointer merely asks whether there is one.
int GetFirstSampleWavName(CallContext& ctx, const InternalBank* bank, std::string* name) {
  if (name != nullptr) name->clear();
  if (bank == nullptr || bank->samples.empty() || bank->sampleCount < 1) return 0;
  for (const InternalSample& sample : bank->samples) {
    if (sample.status != kItemValid) continue;
    const std::string part = WithoutExtension(GetFileNamePart(ctx, sample.wavPath, nullptr));
    if (part.empty()) continue;
    if (name != nullptr) *name = part;
    return 1;
  }
  return 0;
}

EventObject* SaveConstructedBank(CallContext& ctx, EventObject* current, int* depth, int saveAs, int mode,
                                 ConstructionRecord* record, LocationRecord* location, int* saved) {
  // Both outputs are reset before anything can fail, so each early return leaves saved at 0 and an
  // initialised location.
  if (saved != nullptr) *saved = 0;
  if (location != nullptr) InitLocation(ctx, location);
  SaveTexts t;
  // The texts are fetched twice. This first call supplies the type name for the message about a
  // missing record, when no target type is known yet; the second one adds the target's names.
  ResultRecord r = GetSaveTexts(ctx, kSamplerNone, &t);
  if (!r.ok()) return ShowResultScreen(ctx, r, current, 0, depth);
  int reason = 0;
  // Mode 0 replaces whatever record was passed in. The other modes need the caller's record, and a
  // null one is reported with reason 4.
  if (mode == 0) record = GetScreenConstruction(current, &reason);
  else if (record == nullptr) reason = 4;
  if (record == nullptr)
    return ShowResultScreen(ctx, MakeResult(1318, 'F', Format("No %s file in memory. Reason code %d.",
                                                             t.typeName.c_str(), reason)),
                            current, 0, depth);
  r = GetSaveTexts(ctx, record->header.targetSamplerType, &t);
  if (!r.ok()) return ShowResultScreen(ctx, r, current, 0, depth);
  // Kept so that a failed write can put the old save times back.
  const plat::SystemTime firstSave = record->header.times[0];
  const plat::SystemTime lastSave = record->header.times[1];

  LocationRecord target;
  InitLocationForImageType(ctx, kImageTypeConstruction, &target);
  target.status = 1;
  bool renamed = false;
  if (mode == 1 || mode == 2) {
    r = NameGenerationCopy(ctx, mode, *record, t, &target);
    if (!r.ok()) return ShowResultScreen(ctx, r, current, 0, depth);
  } else if (saveAs == 1 || record->header.fileName.empty()) {
    FileNameRequest request;
    InitFileNameRequest(ctx, &request);
    request.composeName = 1;
    // A first save for target EMAXII proposes EMAXIICONSTRUCTION. A later Save As proposes the
    // present name without its extension.
    const std::string proposal = record->header.fileName.empty() ? Format("%sCONSTRUCTION", t.target.c_str())
                                                                 : WithoutExtension(record->header.fileName);
    request.baseNameText = MakeSafeFileName(ctx, 0, proposal);
    request.imageType = kImageTypeConstruction;
    request.folderImageType = kImageTypeConstruction;
    request.samplerType = kSamplerConstruction;
    request.titleKind = 2;
    request.title = UpperCaseCopy(Format("PLEASE SPECIFY A FILE NAME FOR THE %s FILE", t.typeName.c_str()));
    request.kindText = t.typeName;
    request.nounText = "file name";
    request.introLine1 =
        Format("The constructed %s bank will be saved to an %s file.", t.targetShown.c_str(), t.typeName.c_str());
    int named = 0;
    ResultRecord outcome = InitResultRecord();
    current = RunFileNameScreen(ctx, current, depth, &request, nullptr, {}, &outcome, &named);
    // Leaves before the header is touched, with saved still 0.
    if (named != 1) return current;
    const std::string chosenName = request.result.location.name;
    // Both folders pass through the same completion, so the comparison sees them in the same form.
    const std::string chosenFolder = CompleteHostPath(ctx, FolderOf(request.result.location.fullPath));
    const std::string oldFolder = CompleteHostPath(ctx, FolderOf(record->header.filePath));
    // Letter case is ignored. Choosing the same file in other capitals keeps the stored spelling
    // and does not count as a rename.
    if (CompareNamesNoCase(ctx, chosenName, record->header.fileName) != 0 ||
        CompareNamesNoCase(ctx, chosenFolder, oldFolder) != 0) {
      record->header.fileName = chosenName;
      record->header.filePath = request.result.location.fullPath;
      renamed = true;
    }
    // Read back from the header, not from the request, so the target shows the name that the
    // record really holds.
    target.name = record->header.fileName;
    target.fullPath = record->header.filePath;
  } else {
    target.name = record->header.fileName;
    target.fullPath = record->header.filePath;
    if (current != nullptr) current->key = 0;
  }

  const std::string where = ShortLocationText(ctx, target);
  if (mode == 0) {
    BeginProgressLevel(ctx, Format("SAVING %s %s FILE", t.target.c_str(), t.typeName.c_str()),
                       Format("QORV is saving the constructed %s bank to %s file", t.targetShown.c_str(),
                              t.typeName.c_str()),
                       where, 0, 0);
    ShowProgressLevel(ctx, 0);
    plat::SystemTime now{};
    plat::GetSystemTime(&now);
    // Year 1800 marks a time that was never set. The first-save time is taken on the first write
    // and again after a rename, since that starts a new file; a repeated save to the same file
    // moves only times[1].
    if (renamed || record->header.times[0].wYear == 1800) record->header.times[0] = now;
    record->header.times[1] = now;
    record->header.writerVersion = kConstructionFileVersion;
    r = WriteConstructionFile(ctx, 0, record);
    if (!r.ok()) {
      // The stamps had to be set before the write to get into the file. When it fails they are
      // undone, or the record would claim a save that did not happen.
      record->header.times[0] = firstSave;
      record->header.times[1] = lastSave;
      return ShowResultScreen(ctx, r, current, 0, depth);
    }
  } else {
    // The file gets its own name, path, mode and version, but the record belongs to the caller.
    // These fields are put back before the result is tested, so a failed write restores them too.
    // Any further field changed for the copy must be added to the restoring lines.
    const ConstructionFileHeader kept = record->header;
    record->header.fileName = target.name;
    record->header.filePath = target.fullPath;
    record->header.settings[9] = mode;
    record->header.writerVersion = kConstructionFileVersion;
    r = WriteConstructionFile(ctx, mode, record);
    record->header.fileName = kept.fileName;
    record->header.filePath = kept.filePath;
    record->header.settings[9] = kept.settings[9];
    record->header.writerVersion = kept.writerVersion;
    if (!r.ok()) return ShowResultScreen(ctx, r, current, 0, depth);
  }
  if (saved != nullptr) *saved = 1;
  // Only the editor's save confirms with a notice; the generation copies end silently.
  if (mode == 0) {
    EventObject* note = PushEventObject(ctx, current, depth, kSaveNoticeScreen);
    SetScreenLine(*note, 1,
                  Format("The constructed %s bank has been saved to %s file", t.targetShown.c_str(),
                         t.typeName.c_str()));
    SetScreenLine(*note, 2, where);
    SetScreenLine(*note, 3, " ");
    SetScreenLine(*note, 4, "Press any key to continue.");
    ShowProcessCompleted(ctx, note);
    current = PopEventObject(ctx, note, depth);
  }
  // Filled only after a successful write. On the failure paths it keeps its initial state.
  if (location != nullptr) *location = target;
  return current;
}

} // namespace qorv
