/*
 * Builds a physical configuration from the file system found on a disk, in an image or in an
 * operating-system file. A ConfigImport lives for one call: NameSource turns the import mode into
 * an image type, then each RunPass picks a source, checks its operating system and file system and
 * derives the configuration. A refused source leads to another pass, or ends the import when a
 * fixed medium is being assigned. The result is built in work_ and reaches the caller's
 * configuration only after a completed import.
 */
#include <memory>
#include <string>
#include <vector>

#include "base/format.h"
#include "browse/drive_selection.h"
#include "browse/overview_screen.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "filesys/emu2/emu2_fs_reading.h"
#include "filesys/emu2/emu2_os_area.h"
#include "filesys/emu2/emu2_physical_config.h"
#include "media/location_text.h"
#include "os/os_copy.h"
#include "prefs/preference_tables.h"
#include "prefscreens/emu2/emu2_config_screens.h"
#include "screen/event_object.h"
#include "screen/overview_request.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/temporary_screen.h"

namespace qorv {

namespace {

// A width of zero or less means that the heading or noun already fills the line; the name is then
// dropped.
std::string CiShorten(CallContext& ctx, const std::string& name, int width) {
  if (width <= 0) return std::string();
  const NameDisplaySettings& shown = PrefTables().FileNameDisplay;
  return ShortenWithDisplayMode(ctx, shown, name, width);
}

// The key has to be read before q goes out of scope; 'D' is the value that stands for yes.
bool CiAsk(CallContext& ctx, int* depth, const std::vector<std::string>& lines) {
  TemporaryScreen q(ctx, depth, kPromptScreenType);
  for (std::size_t i = 0; i < lines.size(); ++i) SetScreenLine(*q, static_cast<int>(i) + 1, lines[i]);
  ConfirmYesNo(ctx, q.get());
  return q->key == 'D';
}

void CiWarn(CallContext& ctx, int* depth, const std::vector<std::string>& lines) {
  TemporaryScreen q(ctx, depth, kPromptScreenType);
  for (std::size_t i = 0; i < lines.size(); ++i) SetScreenLine(*q, static_cast<int>(i) + 1, lines[i]);
  ShowWarningPrompt(ctx, q.get());
}

// The file name without its extension.
std::string CiBaseName(const std::string& path) {
  // The name starts after the last backslash, slash or colon, or at 0 when there is none.
  // C:\bank\work.one.img gives work.one, since only the last extension is cut.
  std::string name = path.substr(path.find_last_of("\\/:") == std::string::npos ? 0 : path.find_last_of("\\/:") + 1);
  const std::size_t dot = name.find_last_of('.');
  // A dot at position 0 does not start an extension, so .img stays whole.
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

// What a step of one pass tells the pass: go on, leave the loop, or ask for
// another source.
enum class ImportStep { GoOn, Leave, Again };

// How far the import is: going on, left by the user, the configuration
// taken, or failed; the caller gets the value as its status.
enum class ImportState { kGoingOn = -1, kLeft = 0, kImported = 1, kFailed = 2 };

// The import of a physical configuration from a disk, an image or an
// operating-system file: the passes share the chosen source and the
// configuration being built, so each step is a member.
class ConfigImport {
public:
  // Copies *config into work_, so config must not be null; ImportPhysicalConfiguration checks that
  // first.
  ConfigImport(CallContext& ctx, EventObject* current, int* depth, int importMode, int assign,
               const LocationRecord* medium, PhysicalConfiguration* config)
      : ctx_(ctx), current_(current), depth_(depth), importMode_(importMode), assign_(assign), medium_(medium),
        config_(config), work_(*config) {}

  EventObject* Run(int* shownOut, FlowOutcome* statusOut);

private:
  void NameSource();
  bool RunPass();
  bool ChooseSource(OsInfo& os, bool& osGiven);
  bool ChooseSourceDrive();
  bool ChooseSourceFile(OsInfo& os, bool& osGiven);
  ImportStep CheckOs(OsInfo& os, bool& osGiven, bool needsOs, const std::string& name);
  ImportStep CheckFileSystem(const DetailTextRecord& texts, const std::string& name, std::int32_t usable,
                             std::int32_t missing);
  ImportStep TakeDerived(const EiiFileSystemMeta& meta, const DetailTextRecord& texts, const std::string& derivedName);
  // A refused source can be replaced by another one, except when assigning: there the medium is
  // fixed, a further pass would meet it again, and the import ends as left.
  ImportStep Refused() {
    if (assign_ != 1) return ImportStep::Again;
    state_ = ImportState::kLeft;
    return ImportStep::Leave;
  }

  CallContext& ctx_;
  EventObject* current_;
  int* depth_;
  const int importMode_;
  const int assign_;
  const LocationRecord* medium_;
  PhysicalConfiguration* config_;
  bool shown_ = false;
  // Set when the drive or file choice itself reports a failure. No record is stored in failure_
  // for it, so Run must not put up a result screen.
  bool failureShown_ = false;
  ImportState state_ = ImportState::kGoingOn;
  ResultRecord failure_ = InitResultRecord();
  PhysicalConfiguration work_;
  int n_ = 0;
  std::string suffix_;
  ImageType imageType_{};
  // Comes with imageType_ from the import mode and is handed on to DeriveConfigFromFileSystem.
  int derive_ = 0;
  std::string sampler_, label_, noun_, title_;
  int kind_ = 0;
  bool disk_ = false;
  LocationRecord chosen_;
  // Lets a further pass preselect the source picked before; until it is set, chosen_ holds no
  // choice.
  bool chosenBefore_ = false;
  OsInfo chosenOs_;
};

EventObject* ConfigImport::Run(int* shownOut, FlowOutcome* statusOut) {
  n_ = work_.identifier + 1;
  suffix_ = work_.name.empty() ? std::string() : Format(" (%s)", work_.name.c_str());
  NameSource();
  // NameSource may already have set kFailed, and then no pass runs. A pass that returns true
  // without changing state_ asks for another source.
  while (state_ == ImportState::kGoingOn)
    if (!RunPass()) break;
  if (state_ == ImportState::kFailed && !failureShown_) {
    current_ = ShowResultScreen(ctx_, failure_, current_, 0, depth_);
    shown_ = true;
  }
  if (state_ == ImportState::kImported) *config_ = work_;
  // Relies on the enum values 0, 1 and 2. The value -1 does not get here, as each path that leaves
  // the loop sets state_ first.
  if (statusOut != nullptr) *statusOut = FlowOutcomeOf(static_cast<int>(state_));
  if (shownOut != nullptr) *shownOut = shown_ ? 1 : 0;
  return current_;
}

// The image type of the import mode, its words and the title of the choice.
void ConfigImport::NameSource() {
  // The steps form a chain in which the first failure stops the rest. The missing medium has to be
  // caught here, because ChooseSource copies *medium_ without a check of its own.
  if (assign_ == 1 && medium_ == nullptr)
    failure_ = MakeResult(2436, 'F', "Internal error. Image is missing, assignment to physical configuration is not possible. QORV can not continue");
  else if (!GetConfigImportSource(importMode_, &imageType_, &derive_))
    failure_ = MakeResult(2432, 'F',
                          Format("Internal error. Configuration importmode is invalid. Reasoncode is %d. QORV can not continue",
                                 importMode_));
  if (failure_.ok())
    failure_ = GetSamplerTypeName(ctx_, kSamplerEmulatorII,
                                  {.wording = {.form = kLongName, .keepPunctuation = kKeepPunctuation}}, nullptr,
                                  &sampler_, nullptr);
  if (failure_.ok())
    failure_ = GetImageTypeLabel(ctx_, imageType_, kLongName, kAsWritten, kAsWritten, kKeepPunctuation, kWithoutFamily,
                                 kFirstFamilyVariant, label_);
  if (failure_.ok()) failure_ = GetImageTypeObjectKind(ctx_, imageType_, kind_);
  // Decides between the drive and the file choice, and whether the medium's short name or the file
  // name leads to the new configuration name.
  disk_ = kind_ == kKindFloppyDisk || kind_ == kKindHardDisk;
  if (failure_.ok()) {
    noun_ = disk_ ? Format("%s %s", sampler_.c_str(), label_.c_str())
                  : Format("%s %s File", sampler_.c_str(), label_.c_str());
    // Only the inner text is put in upper case; the configuration's name in the suffix keeps its
    // spelling.
    title_ = Format("%s\nPHYSICAL CONFIGURATION %d%s SHOULD BE IMPORTED",
                    UpperCaseCopy(Format("PLEASE SELECT THE %s FROM WHICH", noun_.c_str())).c_str(), n_, suffix_.c_str());
  } else {
    state_ = ImportState::kFailed;
  }
}

// One pass: a source chosen, its operating system and file system checked,
// and the configuration derived from it; false leaves the loop.
bool ConfigImport::RunPass() {
  // Both belong to one pass, so an operating system found on a refused source can't be taken for
  // that of the next one.
  OsInfo os;
  bool osGiven = false;
  if (!ChooseSource(os, osGiven)) return false;
  chosenBefore_ = true;

  DetailTextRecord texts;
  DescribeLocation(ctx_, chosen_, &texts);
  const std::string name = disk_ ? texts.shortName : CiBaseName(chosen_.fullPath);
  // This may become the configuration's name, so it is fitted to kPhysicalNameMax here, before it
  // is offered or compared with the old name.
  const std::string derivedName =
      FitTextToWidth(ctx_, disk_ ? Format("%s %s", texts.capMediumNoun.c_str(), name.c_str()) : name,
                     static_cast<int>(kPhysicalNameMax), 0, 0);
  if (disk_) {
    const std::string heading = UpperCaseCopy(Format("VALIDATING CONFIGURATION %s %s ", texts.preposition.c_str(),
                                                     texts.noun.c_str()));
    BeginProgressLevel(ctx_, heading + CiShorten(ctx_, name, 79 - static_cast<int>(heading.size())),
                       Format("QORV is validating the configuration %s %s", texts.preposition.c_str(),
                              texts.nounRef.c_str()),
                       "This can take a few seconds...", 0, 0);
    ShowProgressLevel(ctx_, 0);
  }

  // For these three types the file system is read with the help of an operating-system record.
  // CheckOs makes sure that os is filled before its address is passed on; for other types null is
  // passed.
  const bool needsOs = imageType_ == kImageTypeEmuIIFloppyImage || imageType_ == kImageTypeEmuIIHxcImage ||
                       imageType_ == kImageTypeEmuIIOs;
  ImportStep step = CheckOs(os, osGiven, needsOs, name);
  // Again returns true with state_ still going on, which starts the next pass; Leave returns
  // false.
  if (step != ImportStep::GoOn) return step == ImportStep::Again;
  EiiFileSystemMeta meta;
  std::int32_t usable = 1, missing = 0;
  const ResultRecord r = ReadSamplerFileSystem(ctx_, chosen_,
                                               {.openMode = 0, .sizeSource = 1, .osMode = 1,
                                                .os = needsOs ? &os : nullptr},
                                               {.meta = &meta, .status = &usable, .generationKind = &missing});
  if (!r.ok()) {
    failure_ = r;
    state_ = ImportState::kFailed;
    return false;
  }
  step = CheckFileSystem(texts, name, usable, missing);
  if (step != ImportStep::GoOn) return step == ImportStep::Again;
  step = TakeDerived(meta, texts, derivedName);
  // GoOn returns true as well, but state_ is then kImported and the loop in Run ends by its
  // condition.
  return step != ImportStep::Leave;
}

// The source: the medium being assigned, a drive, or a file from the
// overview; false leaves the loop.
bool ConfigImport::ChooseSource(OsInfo& os, bool& osGiven) {
  if (assign_ == 1) {
    chosen_ = *medium_;
    return true;
  }
  return disk_ ? ChooseSourceDrive() : ChooseSourceFile(os, osGiven);
}

bool ConfigImport::ChooseSourceDrive() {
  auto selection = NewDriveSelection(ctx_);
  InitDriveSelection(ctx_, imageType_, selection.get());
  selection->samplerType = kSamplerEmulatorII;
  selection->title = title_;
  if (chosenBefore_) {
    selection->devicePath = chosen_.device.path;
    selection->addressScheme = chosen_.addressScheme;
  }
  ResultRecord r;
  int st = 0;
  current_ = SelectDrive(ctx_, current_, depth_, selection.get(), {}, &r, &st);
  shown_ = true;
  // Status 2 is a failure and 1 a choice; other values count as left by the user. The file choice
  // follows the same rule.
  if (st == 2) {
    state_ = ImportState::kFailed;
    failureShown_ = true;
    return false;
  }
  if (st != 1) {
    state_ = ImportState::kLeft;
    return false;
  }
  // The chosen drive's own location, with its device record and scheme.
  chosen_ = selection->chosenDrive.location;
  // The type is that of the import mode, whatever the drive's location carried; the later steps
  // depend on it.
  chosen_.imageType = imageType_;
  return true;
}

bool ConfigImport::ChooseSourceFile(OsInfo& os, bool& osGiven) {
  std::unique_ptr<OverviewRequest> request = NewOverviewRequest(ctx_);
  SetupFileChoiceRequest(ctx_, imageType_, request.get());
  request->offerNewFile = 0;
  request->title = title_;
  if (chosenBefore_) {
    request->preselect = 0;
    request->preselectLocation.Set(chosen_);
    if (imageType_ == kImageTypeEmuIIOs) request->preselectOs.Set(chosenOs_);
  }
  ResultRecord r;
  int st = 0;
  EventObject* before = current_;
  current_ = RunOverviewScreen(ctx_, current_, depth_, request.get(), nullptr, 0, {}, &r, &st);
  // If the overview returns another event object than the one it was given, that one is popped
  // here, so that it does not stay behind when the next pass starts.
  if (current_ != nullptr && current_ != before) current_ = PopEventObject(ctx_, current_, depth_);
  shown_ = true;
  if (st == 2) {
    state_ = ImportState::kFailed;
    failureShown_ = true;
    return false;
  }
  if (st != 1) {
    state_ = ImportState::kLeft;
    return false;
  }
  // A reported choice without a file contradicts itself. Unlike status 2 it gets its own record,
  // which Run shows.
  if (!request->chosenFile) {
    failure_ = MakeResult(2433, 'F',
                          Format("Inconsistency error. No %s has been selected. QORV can not continue.", noun_.c_str()));
    state_ = ImportState::kFailed;
    return false;
  }
  chosen_ = request->chosenFile->location;
  // os serves this pass, chosenOs_ the preselection in a later one.
  if (imageType_ == kImageTypeEmuIIOs && request->chosenOs) {
    os = *request->chosenOs;
    osGiven = true;
    chosenOs_ = os;
  }
  return true;
}

// The hard-disk operating system that floppy images and operating-system
// files must hold.
ImportStep ConfigImport::CheckOs(OsInfo& os, bool& osGiven, bool needsOs, const std::string& name) {
  // Floppy images have to be searched for their operating system. An operating-system file
  // normally comes with its record from the overview, so it is searched only when assigning, where
  // no overview was shown.
  if (imageType_ == kImageTypeEmuIIFloppyImage || imageType_ == kImageTypeEmuIIHxcImage ||
      (assign_ == 1 && imageType_ == kImageTypeEmuIIOs)) {
    std::vector<OsInfo> found;
    int count = 0;
    const ResultRecord r = GetOsDataForCopy(ctx_, chosen_, 0, 0, nullptr, &found, &count, 0);
    if (!r.ok()) {
      failure_ = r;
      state_ = ImportState::kFailed;
      return ImportStep::Leave;
    }
    if (count > 0 && !found.empty()) {
      os = found.front();
      osGiven = true;
    }
  }
  // osGiven is tested first, because os holds no found record without it. Types that need no
  // operating system pass here.
  if (!needsOs || (osGiven && IsEiiHardDiskOsRecord(ctx_, os) == 1)) return ImportStep::GoOn;
  shown_ = true;
  CiWarn(ctx_, depth_,
         {noun_ + " " + CiShorten(ctx_, name, 78 - static_cast<int>(noun_.size())),
          Format("does not contain a (known) %s Hard Disk Operating System.", sampler_.c_str()), " ",
          "It's only possible to derive a physical configuration from", Format("%ss which contain", noun_.c_str()),
          "a valid Hard Disk Operating System.", " ", Format("Please select another %s. Press any key...", noun_.c_str())});
  // A rejected medium leaves nothing imported: the assignment is abandoned.
  return Refused();
}

// A file system that is not valid is refused; a missing file system or
// error list may be generated instead.
ImportStep ConfigImport::CheckFileSystem(const DetailTextRecord& texts, const std::string& name, std::int32_t usable,
                                         std::int32_t missing) {
  const std::string what = texts.noun + " " + CiShorten(ctx_, name, 78 - static_cast<int>(texts.noun.size()));
  if (usable != 1) {
    shown_ = true;
    std::vector<std::string> lines;
    if (texts.noun.size() + name.size() < 78) {
      lines.push_back("The filesystem derived from " + what);
    } else {
      lines.push_back("The filesystem derived from");
      lines.push_back(what);
    }
    lines.push_back("is not valid or missing. It can't be assigned to a physical configuration.");
    lines.push_back(" ");
    lines.push_back(Format("Please select another %s. Press any key...", noun_.c_str()));
    CiWarn(ctx_, depth_, lines);
    return Refused();
  }
  // 0 means that nothing has to be generated, 1 that both parts are lacking, 2 the error list;
  // other values are treated as a lacking file system.
  if (missing == 0) return ImportStep::GoOn;
  shown_ = true;
  std::vector<std::string> lines{texts.capNoun + " " + CiShorten(ctx_, name, 78 - static_cast<int>(texts.capNoun.size()))};
  if (missing == 1) {
    lines.push_back("does not contain a valid filesystem nor a valid error list.");
    lines.push_back("QORV can generate a default filesystem and error list instead.");
  } else if (missing == 2) {
    lines.push_back("contains a valid filesystem but not a valid error list.");
    lines.push_back("QORV can generate a default error list instead.");
  } else {
    lines.push_back("contains a valid error list but not a valid file system.");
    lines.push_back("QORV can generate a default file system instead.");
  }
  lines.push_back(" ");
  lines.push_back("Press [Y]es to use default generation, or any other key");
  lines.push_back(Format("to select another %s", noun_.c_str()));
  // A yes generates nothing at this point: the pass goes on with the data already read into meta.
  // A no counts as a refused source.
  if (!CiAsk(ctx_, depth_, lines)) return Refused();
  return ImportStep::GoOn;
}

// The configuration derived from the file system replaces the current one
// when the user agrees, with the name derived from the source or kept.
ImportStep ConfigImport::TakeDerived(const EiiFileSystemMeta& meta, const DetailTextRecord& texts,
                                     const std::string& derivedName) {
  // The derivation writes to a copy, so a failure or a no below leaves work_ as it was.
  PhysicalConfiguration derived = work_;
  const ResultRecord d = DeriveConfigFromFileSystem(ctx_, derive_, meta, &derived);
  if (!d.ok()) {
    failure_ = d;
    state_ = ImportState::kFailed;
    return ImportStep::Leave;
  }
  // A disabled configuration is replaced without asking. A no ends the import as left and does not
  // lead to another source.
  if (work_.enabled == 1) {
    shown_ = true;
    if (!CiAsk(ctx_, depth_,
               {"Are you sure you want to replace the contents of",
                work_.name.empty() ? Format("the current physical configuration %d ?", n_)
                                   : Format("the current physical configuration %d %s ?", n_, work_.name.c_str()),
                " ", "Press [Y]es to replace the current configuration's data,", "or any other key to continue..."})) {
      state_ = ImportState::kLeft;
      return ImportStep::Leave;
    }
  }
  // Saved first, because the next assignment overwrites the name that the question below needs.
  const std::string oldName = work_.name;
  work_ = derived;
  work_.enabled = 1;
  // The question comes up only for an old name that differs from the new one. An unnamed
  // configuration takes the derived name silently.
  if (!oldName.empty() && oldName != derivedName) {
    shown_ = true;
    work_.name = CiAsk(ctx_, depth_,
                       {Format("Should the current configuration name [%s]", oldName.c_str()),
                        Format("be replaced by [%s] ?", derivedName.c_str()),
                        Format("QORV has derived this name from the selected %s.", texts.mediumNoun.c_str()), " ",
                        "Press [Y]es to replace the configuration name,", "or any other key to continue..."})
                     ? derivedName
                     : oldName;
  } else {
    work_.name = derivedName;
  }
  state_ = ImportState::kImported;
  return ImportStep::GoOn;
}

} // namespace

EventObject* ImportPhysicalConfiguration(CallContext& ctx, EventObject* current, int* depth, int importMode,
                                         int assign, const LocationRecord* medium, PhysicalConfiguration* config,
                                         int* shownOut, FlowOutcome* statusOut) {
  // Without a target nothing is shown and the outcome is Cancelled, not Failed.
  if (config == nullptr) {
    if (statusOut != nullptr) *statusOut = FlowOutcome::Cancelled;
    if (shownOut != nullptr) *shownOut = 0;
    return current;
  }
  ConfigImport import(ctx, current, depth, importMode, assign, medium, config);
  return import.Run(shownOut, statusOut);
}

} // namespace qorv
