/*
 * Turns an overview request into a list screen and the user's choice on it. One OverviewRun object
 * carries the state of a run: Resolve settles image type, screen type and builder once, then Scan,
 * KeyLoop and AfterPass repeat until the user accepts, cancels or an error ends it. A re-sort
 * refills the same screen, while a full rescan pops it and scans onto a new one. End writes the
 * answer into the caller's request and reports status 1 for accepted, 0 for cancelled, 2 for
 * failed. Extra lines for a new file or another folder sit above the items, so line numbers and
 * list indexes shift together.
 */
#include "browse/overview_screen.h"
#include "browse/play_entry.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "catalogue/sampler_types.h"
#include "records/bank_record.h"
#include "base/format.h"
#include "base/service_registry.h"
#include "browse/bank_item_traits.h"
#include "browse/akai/akai_catalogue.h"
#include "browse/bank_details.h"
#include "browse/construction_file_overview.h"
#include "browse/detail_frame.h"
#include "browse/drive_check.h"
#include "browse/drive_check_calls.h"
#include "browse/emu2/emu2_os_details_page.h"
#include "browse/emu1/emu1_file_overview.h"
#include "browse/file_overview.h"
#include "browse/folder_checks.h"
#include "browse/folder_selection.h"
#include "browse/disk_details.h"
#include "browse/drive_list.h"
#include "browse/drive_open.h"
#include "browse/item_details.h"
#include "browse/preset_details.h"
#include "browse/voice_details.h"
#include "filesys/drive_info.h"
#include "browse/os_overview_list.h"
#include "browse/overview_builder_args.h"
#include "browse/partition_profile_entry.h"
#include "browse/emu1/emu1_detail_pages.h"
#include "browse/wav_overview.h"
#include "browse/sf2/sf2_detail_pages.h"
#include "browse/sf2/sf2_file_overview.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_overview_traits.h"
#include "catalogue/image_medium_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_attributes.h"
#include "catalogue/text_utils.h"
#include "filesys/bank_index.h"
#include "media/disk_access.h"
#include "media/location_compare.h"
#include "media/partition.h"
#include "os/os_list.h"
#include "platform/paths.h"
#include "prefs/partition_prefs.h"
#include "prefs/preference_tables.h"
#include "prefs/screen_prefs.h"
#include "prefs/working_folders.h"
#include "records/location.h"
#include "records/disk_index.h"
#include "records/os_info.h"
#include "screen/descriptor_table.h"
#include "screen/event_object.h"
#include "screen/screen_context.h"
#include "screen/item_selection.h"
#include "screen/list_screen.h"
#include "screen/list_view.h"
#include "screen/overview_request.h"
#include "screen/overview_return.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/screen_descriptors.h"
#include "screen/screen_header.h"
#include "settings/preferences.h"
#include "wav/wav_records.h"

namespace qorv {

// Works on a copy of the table row, so the variant below changes the answer and not the shared
// table. The variant replaces the event type alone; the builder and the list flags stay those of
// the image type.
OverviewTableEntry GetOverviewTableEntry(ImageType imageType, SamplerType samplerType) {
  const ImageOverviewTraits& row = ImageOverviewTraitsOf(imageType);
  OverviewTableEntry e = row.entry;
  if (row.variantEventType != 0 && samplerType == row.variantSampler) e.eventType = row.variantEventType;
  return e;
}

// Gives each special line a group of its own and puts all items together in the group after them.
// With 2 special lines and 5 lines in all, column 0 reads 1, 2, 3, 3, 3 and the markers are 4, 4,
// 1, 0, 2.
std::vector<ScreenLine> BuildOverviewGroupList(int specialLines, int lineCount) {
  std::vector<ScreenLine> groups;
  const int items = lineCount - specialLines;
  for (int i = 0; i < lineCount; ++i) {
    ScreenLine g;
    const bool isSpecial = i < specialLines;
    g.columns[0] = Format("%d", isSpecial ? i + 1 : specialLines + 1);
    g.columns[1] = "0";
    g.columns[2] = isSpecial ? "0" : "1";
    const int k = i - specialLines;
    // The marker tells a line's place in its group: 4 stands alone, 1 is first, 2 is last, 0 is in
    // between. A single item gets 4 as well, because it is first and last at once.
    g.selected = static_cast<char>(isSpecial || items == 1 ? 4 : k == 0 ? 1 : k == items - 1 ? 2 : 0);
    groups.push_back(g);
  }
  return groups;
}

namespace {

constexpr const char* kChangeFolderLine = "-- CHANGE FOLDER --";
constexpr const char* kNewFileLineDefault = "-- NEW FILE -------";


// Builder results that only say that the folder holds no usable file.
bool IsEmptyFolderResult(int code) {
  // CallBuilder weighs these codes against the request's emptyPolicy and may carry on with an
  // empty list. A code that is not listed here ends the run as a failure, so a builder's new
  // "nothing found" code has to be added.
  switch (code) {
  case 126: case 152: case 204: case 206: case 207: case 218: case 690: case 799: case 1319: case 1320:
    return true;
  default:
    return false;
  }
}

// Maps a screen type to the branch that Details() takes. A type that is not listed gives 0, for
// which Details() does nothing and the list stays up.
int DetailsKindOf(int eventType) {
  switch (eventType) {
  case 26: case 31: case 66: case 69: case 137: case 189: case 218: case 220: case 229: case 246: case 247:
  case 273: case 274: case 281: case 282: case 283: case 340:
    return 1;  // bank details
  case 27: case 73: case 219: case 308: case 331: return 2;  // disk details
  case 167: case 168: case 169: case 280: return 3;
  case 87: return 4;
  case 132: return 5;
  case 170: return 6;
  case 190: return 7;
  default: return 0;
  }
}

// A slot position of an added key in one header.
struct SlotPosition {
  // Zero means the key was not placed, which happens when AddKey finds no free legend slot.
  char letter = 0;
  int row = -1;
  // The test for letter 0 keeps an unplaced key from matching a screen whose key is 0.
  bool Is(char l, int r) const { return letter != 0 && letter == l && row == r; }
};

// What a key or a pass leads to. Stay keeps KeyLoop going, Resort refills the screen in place, and
// FullRescan pops it and scans again. The last three end the run and become status 1, 0 and 2 in
// End.
enum class Outcome { Stay, FullRescan, Resort, Accepted, Cancelled, Failed };

// The line that Preselect marks after a rescan, ahead of the request's own rule. It is set before
// the rescan because the old screen and its marks are gone by then, and Preselect sets it back to
// None.
enum class Reselect { None, ChangeFolder, NewFile, File };

// State of one run; make a new object for each, since flags such as firstPass_ and started_ are
// not set back. It holds the caller's pointers without owning them, and owns just the request copy
// of an in-place refresh.
class OverviewRun {
public:
  OverviewRun(CallContext& ctx, EventObject* current, int* depth, OverviewRequest* request, PortSettings* link,
              int progressGiven, int progressShown, int progressLevel, int progressStart, int progressSpan)
      : ctx_(ctx), callCurrent_(current), current_(current), depth_(depth), caller_(request), link_(link),
        progressGiven_(progressGiven), progressShown_(progressShown), progressLevel_(progressLevel),
        progressStart_(progressStart), progressSpan_(progressSpan) {}

  // Returns the event object that is current after the run. It can differ from the one passed in,
  // so the caller has to go on with the returned pointer.
  EventObject* Run(ResultRecord* result, int* status);

private:
  // False means the run is over before a screen was built. The reason is in failure_, or
  // cancelledAtOpen_ is set when the user backed out of the drive check.
  bool Resolve();
  bool OpenAkaiFloppyDrive();
  void ResolvePartitionState();
  bool BuildHeaders();
  void AddKey(ScreenHeader& header, char key, const char* label, bool forSelection, SlotPosition& at);
  // One scan (full or re-sort); false when the run ends.
  bool Scan(bool resort);
  // True also covers an empty folder that the request tolerates; `kept` then holds the builder's
  // code so that Scan can still report it.
  bool CallBuilder(bool resort, ResultRecord& kept);
  void InsertSpecialLines();
  void Preselect();
  void ComposeScanTag();
  Outcome KeyLoop();
  Outcome LegendKey();
  Outcome EnterKey();
  Outcome EscKey();
  Outcome PartitionKey(bool first, int selected);
  Outcome ChangeFolder();
  Outcome Details();
  void Warn(const std::vector<std::string>& lines);
  void AfterPass(Outcome outcome);
  void RemoveSpecialLines();
  void End(Outcome outcome, ResultRecord* result, int* status);

  // The class of the first selected line: 1 new-file line, 2 change-folder
  // line, 3 a real item, 0 none.
  int FirstSelectedClass(int* lineNumber) const;
  // False just for a request that both accepts quietly and hides the list. Folder prompts,
  // empty-folder notes and the cancel question depend on it.
  bool Interactive() const { return !(req().quietAccept == 1 && req().showList == 0); }
  // Reads through req_, which is null until Resolve has set it. It is either the caller's request
  // or the retargeted copy, so answers meant for the caller go through caller_ instead.
  const OverviewRequest& req() const { return *req_; }
  OverviewRequest& req() { return *req_; }
  // Records why the run ends. With `shown` true the user has already seen the message and End does
  // not repeat it, except for severity 'F'.
  void Fail(const ResultRecord& r, bool shown) {
    failure_ = r;
    failureShown_ = shown;
  }

  CallContext& ctx_;
  // The event object as the caller passed it, while current_ moves with each push and pop.
  EventObject* callCurrent_;
  EventObject* current_;
  int* depth_;
  OverviewRequest* caller_;
  std::unique_ptr<OverviewRequest> copy_;  // the retargeted copy of an in-place refresh
  OverviewRequest* req_ = nullptr;
  PortSettings* link_;
  int progressGiven_, progressShown_, progressLevel_, progressStart_, progressSpan_;

  ResultRecord failure_ = InitResultRecord();
  bool failureShown_ = false;

  ImageType imageType_{};
  SamplerType samplerType_ = kSamplerNone;
  // True when the sampler family keeps an item catalogue, which Scan or AfterPass then builds with
  // BuildAkaiItemList.
  bool itemCatalogue_ = false;
  OverviewTableEntry entry_;
  std::int32_t eventType_ = 0;
  // True while the run refills the screen it was called from. AfterPass clears it once that screen
  // is popped, and from then on new screens are pushed.
  bool inPlace_ = false;
  // Stays true until one Scan has succeeded. Together with inPlace_ it limits the reuse of the
  // caller's screen to the first pass.
  bool firstPass_ = true;
  bool pushedThisRun_ = false;
  // The list screen of the current pass. It is null before the first Scan gets that far and again
  // after AfterPass has popped it, so code that runs between passes must test it.
  EventObject* screen_ = nullptr;
  // The folder being listed. It starts as the request's folder and is replaced by a fallback or by
  // the user's choice; the request's own folder field is left alone.
  std::string folder_;
  bool userChangedFolder_ = false;
  // Set when EnsureFolderAvailable had to fall back to another folder. End treats this case apart
  // from a change by the user, because it counts on cancel too.
  bool programChangedFolder_ = false;
  bool folderChangedSincePreselect_ = false;
  // The column index: -1 sorts by name, 0 by time, 1 by size, as LegendKey derives it from the
  // three sort keys.
  int sortKey_ = -1;
  int direction_ = 0;
  int view_ = 0;
  // Takes the view state of a screen that is about to be popped over to the next one pushed.
  ViewState viewBytes_{};
  DeviceRecord device_;

  // Partition scan.
  int partitionType_ = 0;
  bool partitionAllowed_ = false;
  int scanOn_ = 0;
  // Id of the partition profile, -1 when none is chosen.
  int profile_ = -1;
  int askProfile_ = 0;
  int profileMode_ = 0;
  int partitionNumber_ = 0;
  std::string partitionName_;
  std::string partitionKey1_, partitionKey2_;
  // The file that a partition scan is limited to; empty means the whole folder. PartitionKey sets
  // it for the next builder call, and ComposeScanTag derives it again from the marked line.
  std::optional<LocationRecord> singleFile_;

  Reselect reselect_ = Reselect::None;
  std::optional<LocationRecord> reselectFile_;
  bool reselectFromPartitionKey_ = false;

  bool newFileLine_ = false;
  bool changeFolderLine_ = false;
  // Between 0 and 2. The first real item is on line specialLines_ + 1, which is index
  // specialLines_ in each list that runs beside the lines.
  int specialLines_ = 0;
  std::vector<ScreenLine> groups_;
  bool preselectionFound_ = false;

  std::string noun_;
  std::string qualifier_;
  std::string purposePrefix_;
  std::string title_;
  ScreenHeader main_;
  ScreenHeader none_;
  // True when the legend for "nothing selected" is offered. LegendKey needs it to know which of
  // the two legends a key came from.
  bool noneInUse_ = false;
  SlotPosition refreshAt_;
  SlotPosition partition1Main_, partition2Main_, partition1None_, partition2None_;
  SlotPosition sortMain_[3], sortNone_[3];

  // Acceptance.
  bool newFileChosen_ = false;
  // One-based line on the screen, special lines included; End subtracts them for the caller.
  int chosenLine_ = 0;
  // Filled by EnterKey alone. It stays empty for the new-file line and for a run accepted through
  // a legend key, and End then reports no chosen item.
  std::optional<LocationRecord> chosenLocation_;
  std::optional<OsInfo> chosenOs_;
  std::optional<WavFileRecord> chosenWav_;
  int chosenCount_ = 0;

  bool started_ = false;
  bool viewKnown_ = false;  // a view value was read from or set on an overview screen
  // Makes a Scan that returned false count as cancelled rather than failed.
  bool cancelledByEmpty_ = false;
  LocationRecord akaiDrive_; // the opened Akai floppy drive
  bool cancelledAtOpen_ = false;
  // Set when the item catalogue could not be built after the choice was made. End then turns an
  // accepted run into status 2.
  bool acceptFailed_ = false;
};

// ---- Resolving the request ------------------------------------------------------

bool OverviewRun::Resolve() {
  // The caller's request is the default; it gives way to a copy only if the current screen turns
  // out to be a list that can be refilled.
  req_ = caller_;
  if (caller_->refreshInPlace == 1 && current_ != nullptr) {
    int nounClass = -1, listFlag = 0, menuFlag = 1;
    // A screen can be refreshed in place if it is a list of files or volumes and not a menu. If
    // the call fails or any of these tests does, the run goes on as a normal one with a screen of
    // its own.
    ResultRecord r = DescribeEventType(ctx_, nullptr, current_->type, {},
                                       {.nounClass = &nounClass, .listFlag = &listFlag, .menuFlag = &menuFlag});
    if (r.ok() && menuFlag == 0 && (nounClass == kNounClassFile || nounClass == kNounClassVolume) &&
        listFlag == 1) {
      ImageType type = GetScreenImageType(ctx_, current_->type);
      // For these two screen types the first listed location decides the image type, and the type
      // found for the screen serves when the list is empty.
      if ((current_->type == 73 || current_->type == 219) && current_->source.locations &&
          !current_->source.locations->empty())
        type = current_->source.locations->front().imageType;
      if (type != kImageTypeNone) {
        inPlace_ = true;
        // Retargeting changes the request's image type and what depends on it, so it is done on a
        // copy and the caller's own request keeps its type.
        copy_ = CopyOverviewRequest(ctx_, caller_);
        RetargetOverviewRequest(ctx_, type, copy_.get());
        req_ = copy_.get();
      }
    }
  }
  // The alias is folded into the plain WAV type here, so the later table lookups and comparisons
  // deal with one value.
  imageType_ = req().imageType == kImageTypeWavAlias ? kImageTypeWav : req().imageType;
  samplerType_ = req().samplerType;
  // An overview asked for without a family still builds the catalogue by
  // its image type's family.
  itemCatalogue_ = BankItemTraitsOf(samplerType_).itemCatalogue;
  if (samplerType_ == kSamplerNone) {
    SamplerType family = kSamplerNone;
    itemCatalogue_ = GetImageTypeSamplerType(ctx_, imageType_, family).ok() && BankItemTraitsOf(family).itemCatalogue;
  }
  folder_ = req().folder;
  // The trailing blank lets the qualifier be put straight before a noun, as in "No %s%ss could be
  // found". When it is not given the string is empty and no stray blank appears.
  qualifier_ = IsGivenText(req().qualifierText) ? req().qualifierText.substr(0, 19) + " " : std::string();
  purposePrefix_ = IsGivenText(req().purposeText) ? UpperCaseCopy(req().purposeText.substr(0, 52)) + " - " : std::string();

  std::string prefix;
  if (samplerType_ != kSamplerNone) {
    int ok = 0;
    std::string name;
    GetSamplerTypeNameUpper(ctx_, samplerType_, 0, &name, &ok);
    // A sampler name in front means the label below is asked for without its family, otherwise the
    // family would be named twice.
    if (ok == 1) prefix = name + " ";
  }
  // A type that several samplers share is named for their family.
  std::string label;
  ResultRecord r = GetImageTypeLabel(ctx_, imageType_, kLongName, kAsWritten, kAllCapitals, kKeepPunctuation,
                                     prefix.empty() ? kWithFamily : kWithoutFamily,
                                     GetImageTypeLastFlag(ctx_, imageType_), label);
  if (!r.ok()) {
    Fail(r, false);
    return false;
  }
  int kind = 0;
  r = GetImageTypeObjectKind(ctx_, imageType_, kind);
  if (!r.ok()) {
    Fail(r, false);
    return false;
  }
  noun_ = prefix + label;
  // The noun stays singular, since the messages add the "s" themselves. Kinds 3 and 4 take the
  // bare label.
  if (kind != 3 && kind != 4) noun_ += " file";

  entry_ = GetOverviewTableEntry(imageType_, samplerType_);
  // A screen type given in the request wins over the table's. It is settled before the fallbacks
  // below, which may replace entry_ but leave eventType_ as it is.
  eventType_ = req().screenType != kNoScreenType ? req().screenType : entry_.eventType;
  if (eventType_ == 0) {
    Fail(MakeResult(1393, 'F',
                    Format("Image type %d not supported for image overviews. QORV can not continue.", imageType_.value())),
         false);
    return false;
  }
  // Without a builder for the image type, the row of the screen's own image type is tried. If that
  // has none either, the next line takes the plain file builder.
  if (entry_.builder == kBuilderNone) entry_ = GetOverviewTableEntry(GetScreenImageType(ctx_, eventType_), samplerType_);
  // The comma puts both assignments under the one condition. The file builder needs the locations
  // flag, because Scan creates the location list only when it is set.
  if (entry_.builder == kBuilderNone) entry_.builder = kBuilderFiles, entry_.keepsLocations = true;
  // The type is used as an index here, so program folder ids, negative values and values past the
  // table are kept out. In those cases device_ stays as it was constructed.
  if (!IsProgramFolderId(imageType_) && imageType_ >= 0 && static_cast<std::size_t>(imageType_) < FolderPrefs().defaultDevices.size())
    device_ = FolderPrefs().defaultDevices[static_cast<std::size_t>(imageType_)];
  // A new file makes sense only when a target is being chosen (mode 1) and the list shows files
  // rather than the volume in a drive.
  newFileLine_ = req().offerNewFile == 1 && req().mode == 1 && !ListsDriveVolume(imageType_);
  changeFolderLine_ = req().offerChangeFolder == 1 && !ListsDriveVolume(imageType_);
  specialLines_ = (newFileLine_ ? 1 : 0) + (changeFolderLine_ ? 1 : 0);
  // Has to come before BuildHeaders, which reads partitionAllowed_ and uses the partition names as
  // key labels.
  ResolvePartitionState();
  if (!BuildHeaders()) return false;
  // The Akai floppy in the drive selected on the drive list; an in-place
  // refresh keeps the location of its own screen.
  if (ListsDriveVolume(imageType_) && !inPlace_ && !OpenAkaiFloppyDrive()) return false;
  return true;
}

// Takes the single drive selected on the drive list, runs the drive and disk checks on it, and
// keeps the opened location for Scan. It returns false after filling failure_, with
// cancelledAtOpen_ telling a user's retreat from an error.
bool OverviewRun::OpenAkaiFloppyDrive() {
  const std::array<std::int32_t, 1> drives{4};
  int count = 0, status = 1;
  ResultRecord r = InitResultRecord();
  EventObject* list = CheckItemSelection(ctx_, current_,
                                         {.subcode = 1390,
                                          .wantedTypes = drives,
                                          .noListMode = kReportError,
                                          .noneSelectedMode = kReportError,
                                          .tooManyMode = kReportError,
                                          .maxSelected = 1,
                                          .showFlag = 1},
                                         &count, &status, &r);
  if (status != 1 || list == nullptr) {
    Fail(r, true);
    return false;
  }
  // The found index counts from 0 with a negative value for none, while GetNthLocation counts from
  // 1, hence the + 1.
  const int index = FindSelectedLineIndex(*list);
  const LocationRecord* selected =
      index >= 0 && list->source.locations ? GetNthLocation(*list->source.locations, index + 1) : nullptr;
  if (selected == nullptr) {
    const ResultRecord missing =
        MakeResult(kSelectedItemMissing);
    Fail(missing, false);
    return false;
  }
  DriveState check;
  InitDriveState(ctx_, &check);
  check.driveLetter = plat::RawDriveLetter(selected->device.path);
  check.addressScheme = selected->addressScheme;
  check.imageType = imageType_;
  check.samplerType = samplerType_;
  check.promptTitle = IsGivenText(req().driveTitle) ? req().driveTitle : "-";
  check.driveFirst = req().askDiskFirst == 1 ? 1 : 0;
  check.name = req().purposeText;  // heads the check's titles
  check.nounPrefix = req().qualifierText;
  check.diskCheck = 1;
  check.diskRequired = 1;
  check.expectedContent = 2;
  check.diskInfoOption = req().driveOption;
  check.escAllowed = 1;
  DriveCatalogueLink catalogue;
  // The check holds a pointer to this local, so it is good for the calls in this function and no
  // longer.
  if (req().readItemCatalogue == 1) check.openCatalogue = &catalogue;
  int opened = 0;
  ResultRecord openResult = InitResultRecord();
  current_ =
      DriveChecks(ctx_).OpenDriveDevice(ctx_, current_, depth_, list, 5, &check, {}, &openResult, nullptr, &opened);
  (void)DriveChecks(ctx_).UpdateOverviewReturnRequest(ctx_, current_, opened, check.changeRequested, 1);
  if (opened != 1) {
    // 0 the user went back; 2 the check failed and said so.
    if (opened == 0) cancelledAtOpen_ = true;
    // Going back is recorded as an empty result and a failed check with its own result. Both are
    // marked as shown.
    Fail(opened == 0 ? InitResultRecord() : openResult, true);
    return false;
  }
  akaiDrive_ = check.driveInfo.location;
  // From here on the opened drive replaces the type's default device, and Scan puts it on the
  // screen it pushes.
  device_ = akaiDrive_.device;
  return true;
}

// Decides whether partitions may be scanned for this type, whether the scan is on, and with which
// profile. Besides the members it writes to the shared preference tables, so a scan that a request
// switches on stays on for later runs of the same type.
void OverviewRun::ResolvePartitionState() {
  const bool tracking = req().selectionKind == 1 || req().selectionKind == 3 ||
                        (req().selectionKind == 2 && ListsDriveVolume(imageType_));
  partitionType_ = req().partitionType == -1 ? 0 : req().partitionType;
  const LocationRecord* preselected = req().preselectLocation.get();
  // A preselected file that lies in a partition can be found again only by a partition scan. This
  // holds if the request does not ask for the scan itself, the list keeps locations and the rule
  // is to match the given item.
  const bool preselectedInPartition =
      req().partitionScanOn == 0 && tracking && entry_.keepsLocations && preselected != nullptr &&
      req().preselect == 0 && preselected->addressScheme.partitioned == kMarkerYes;
  if (preselectedInPartition) partitionType_ = preselected->addressScheme.profile.partitionType;
  partitionAllowed_ = IsPartitionTypeAllowed(ctx_, partitionType_, imageType_, 0, 0) == 1;
  // With partitions ruled out, scanOn_ keeps its starting value 0 and the tables below are not
  // indexed or changed.
  if (!partitionAllowed_) {
    partitionNumber_ = 0;
    return;
  }
  auto& tables = PrefTables();
  const auto image = static_cast<std::size_t>(imageType_);
  const auto part = static_cast<std::size_t>(partitionType_);
  askProfile_ = req().askProfile == 1 ? 1 : 0;
  profile_ = req().partitionProfile;
  if (req().partitionScanOn == 1) {
    tables.PartitionScanFlagB[image][part] = 1;
  } else if (preselectedInPartition) {
    tables.PartitionScanFlagB[image][part] = 1;
    profile_ = preselected->addressScheme.profile.id;
  }
  // -1 leaves the stored mode alone; any other value replaces it for this image and partition
  // type.
  if (req().partitionMode != -1) tables.PartitionScanEnabled[image][part] = req().partitionMode;
  scanOn_ = tables.PartitionScanFlagB[image][part] == 1 ? 1 : 0;
  profileMode_ = tables.PartitionScanEnabled[image][part];
  // Must follow the block above, as the profile of a preselected item is passed in here. When the
  // user is to be asked, the profile is left at -1 instead.
  if (profileMode_ != 0)
    profile_ = askProfile_ == 1 ? -1 : GetDefaultPartitionProfile(ctx_, partitionType_, profile_, imageType_, 1);
  partitionNumber_ = req().partitionNumber;
  PartitionTypeInfo info;
  if (GetPartitionTypeInfo(ctx_, partitionType_, info).ok()) {
    partitionName_ = info.name;
    partitionKey1_ = info.name;
    partitionKey2_ = info.configName;
  }
  // A scan that needs a profile, has none and may not ask for one is turned off for this run. The
  // stored flag is not touched.
  if (scanOn_ == 1 && profileMode_ != 0 && profile_ == -1 && askProfile_ == 0) scanOn_ = 0;
}

// Puts a key in the first place FindFreeLegendSlot offers and notes that place in `at`, by which
// LegendKey recognises it later.
void OverviewRun::AddKey(ScreenHeader& header, char key, const char* label, bool forSelection, SlotPosition& at) {
  const FreeLegendPlace place = FindFreeLegendSlot(header);
  // A full legend drops the key without an error; `at` keeps letter 0 and matches nothing.
  if (place.found != 1) return;
  LegendSlot& slot = header.legend[static_cast<std::size_t>(place.row)][static_cast<std::size_t>(place.position)];
  slot.key = key;
  slot.keyKind = kSlotKeyTyped;
  slot.label = std::string(label).substr(0, kLegendLabelMax);
  // A key for a selection needs at least one marked line. The others have a maximum of 0, so they
  // apply only while nothing is marked.
  slot.minSelected = forSelection ? 1 : 0;
  slot.maxSelected = forSelection ? kAnySelected : 0;
  header.legendRowCount = std::max(header.legendRowCount, place.newRowCount);
  // This is the letter of the slot, not the typed key. LegendKey compares it with screen_->key, so
  // a typed 'Z' for SortSize is not mixed up with the 'Z' that KeyLoop treats as Esc.
  at.letter = place.letter;
  at.row = place.row;
}

// Prepares two headers: main_ for a list with a selection and none_ for one without. Keys that
// work in both states are added to each, and the place is noted separately because the free slots
// can differ.
bool OverviewRun::BuildHeaders() {
  InitScreenHeader(ctx_, main_);
  ResultRecord r = DescribeEventType(ctx_, callCurrent_, eventType_,
                                     {.form = 1, .samplerCaseMode = 1, .defaultLegend = req().mode == 1 ? 1 : 0},
                                     {.header = &main_});
  if (!r.ok()) {
    Fail(r, false);
    return false;
  }
  // DescribeEventType can succeed for a type that has no screen title. Such a type cannot be
  // shown, so the run stops before anything is pushed.
  if (main_.hasTitle == 0) {
    Fail(MakeResult(1443, 'F',
                    Format("Event object type %d not supported by the QORV screen engine. QORV can not continue.",
                           eventType_)),
         false);
    return false;
  }
  InitScreenHeaderWith(ctx_, none_, 1, 0, 0);
  none_.hasTitle = 1;
  none_.descriptorType = eventType_;
  if (req().listFiles == 1 || inPlace_) {
    // Refresh goes in before the other keys of this header. LegendKey accepts it only in slot X of
    // row 0; from any other slot the key would end the run as accepted.
    AddKey(none_, 'R', "Refresh", false, refreshAt_);
    noneInUse_ = true;
  }
  if (partitionAllowed_) {
    // partitionKeys 0 offers both keys, 1 leaves out the scan switch and keeps the profile key,
    // and other values offer neither.
    if (req().partitionKeys == 0) {
      AddKey(main_, 'C', partitionKey1_.c_str(), true, partition1Main_);
      AddKey(none_, 'C', partitionKey1_.c_str(), false, partition1None_);
    }
    if (req().partitionKeys == 0 || req().partitionKeys == 1) {
      AddKey(main_, 'G', partitionKey2_.c_str(), true, partition2Main_);
      AddKey(none_, 'G', partitionKey2_.c_str(), false, partition2None_);
    }
  }
  // A drive volume gets no sort keys, so the sort positions stay unset and LegendKey cannot return
  // Resort for it.
  if (!ListsDriveVolume(imageType_)) {
    const char keys[3] = {'N', 'T', 'Z'};
    const char* labels[3] = {"SortName", "SortTime", "SortSize"};
    for (int i = 0; i < 3; ++i) {
      AddKey(main_, keys[i], labels[i], true, sortMain_[i]);
      AddKey(none_, keys[i], labels[i], false, sortNone_[i]);
    }
  }
  return true;
}

// ---- The scan -------------------------------------------------------------------

bool OverviewRun::CallBuilder(bool resort, ResultRecord& kept) {
  // Fills screen_ through the builder chosen in Resolve. The file builder and the others take
  // different argument records, but get the same folder, sort, special line and progress values.
  ResultRecord r = InitResultRecord();
  const std::string qualifier = qualifier_;
  if (entry_.builder == kBuilderFiles) {
    FileOverviewRequest f;
    f.mode = req().mode;
    f.imageType = imageType_;
    f.samplerType = samplerType_;
    f.readDetails = req().readContents & 0xFF;
    // The request carries plain pointers into strings of this function and this object, so those
    // must stay unchanged until the builder returns. A null pointer stands for "not given".
    f.itemPrefix = qualifier_.empty() ? nullptr : qualifier.c_str();
    f.titlePrefix = purposePrefix_.empty() ? nullptr : purposePrefix_.c_str();
    f.invalidWarnings = req().invalidFileWarnings;
    f.folder = folder_.c_str();
    f.sizeWarnings = req().inconsistentSizeWarnings;
    f.partitioned = scanOn_;
    f.useProfile = profileMode_;
    f.partitionType = partitionType_;
    f.profileIndex = profile_;
    f.keepPartitions = scanOn_ == 1 ? partitionNumber_ : 0;
    // Only image files that hold partitions have a member type. The request's choice counts first,
    // then the default of the medium.
    f.partitionImageType = IsPartitionedImageFile(imageType_)
                               ? (req().memberImageType == kImageTypeNotChosen
                                      ? ImageMediumTraitsOf(imageType_).defaultPartitionMember
                                      : req().memberImageType)
                               : kImageTypeNotChosen;
    // Limits a partition scan to the file that was marked when the partition key was pressed.
    f.location = scanOn_ == 1 && singleFile_ ? &*singleFile_ : nullptr;
    f.resortOnly = resort ? 1 : 0;
    f.sortColumn = sortKey_;
    f.sortOrder = direction_;
    // On a re-sort the special lines are already on top of the list and the builder is told how
    // many. On a full scan they are inserted after the builder has run, so the number is 0.
    f.fixedLines = resort ? specialLines_ : 0;
    f.progressTotal = progressSpan_;
    f.progressOn = progressShown_;
    f.progressLevel = progressLevel_;
    f.progressStep = progressStart_;
    r = BuildFileOverviewList(ctx_, screen_, depth_, f);
  } else {
    OverviewBuilderArgs a;
    a.mode = req().mode;
    a.imageType = imageType_;
    a.samplerType = samplerType_;
    a.qualifier = qualifier_;
    a.purposePrefix = purposePrefix_;
    a.invalidFileWarnings = req().invalidFileWarnings;
    a.folder = folder_;
    a.resortOnly = resort ? 1 : 0;
    a.sortKey = sortKey_;
    a.direction = direction_;
    a.specialLines = resort ? specialLines_ : 0;
    a.progressSpan = progressSpan_;
    a.progressShown = progressShown_;
    a.progressLevel = progressLevel_;
    a.progressStart = progressStart_;
    switch (entry_.builder) {
    case kBuilderWav: r = BuildWavOverviewList(ctx_, screen_, depth_, a); break;
    case kBuilderOs: {
      // The OS files of the type's folder, as the file overview lists them.
      OsOverviewListRequest os;
      InitLocation(ctx_, &os.location);
      os.location.imageType = a.imageType;
      os.samplerType = a.samplerType;
      os.targetFlag = a.mode == 1 ? 1 : 0;
      os.prefix = a.qualifier;
      os.titlePrefix = a.purposePrefix;
      os.warnings = a.invalidFileWarnings;
      os.folder = a.folder;
      os.refresh = a.resortOnly;
      os.sortKey = a.sortKey;
      os.descending = a.direction;
      os.firstLine = a.specialLines;
      os.progressSpan = a.progressSpan;
      os.progressShown = a.progressShown;
      os.progressLevel = a.progressLevel;
      os.progressStep = a.progressStart;
      r = BuildOsOverviewList(ctx_, screen_, depth_, os);
      break;
    }
    case kBuilderEmuIHalf: r = BuildEmuISoundFileOverviewList(ctx_, screen_, depth_, a); break;
    case kBuilderSf2: r = ShowSf2FileOverview(ctx_, screen_, depth_, a); break;
    // Any builder value without a case of its own lands on the construction file overview.
    default: r = ShowConstructionFileOverview(ctx_, screen_, depth_, a); break;
    }
  }
  if (r.ok()) return true;
  // Policies 1 and 2 accept an empty folder in any case. Policy 3 does so only if special lines
  // give the user something to pick.
  const bool tolerated = req().emptyPolicy == 1 || req().emptyPolicy == 2 ||
                         (req().emptyPolicy == 3 && specialLines_ > 0);
  if (IsEmptyFolderResult(r.code) && tolerated) {
    kept = r;
    return true;
  }
  // A builder that is still to come leaves the list empty with its warning.
  if (r.code == 4991 && r.severity == 'W') {
    // The message is shown here and marked as shown, and severity 'W' keeps End from showing it a
    // second time. The run still ends with status 2.
    current_ = ShowResultScreen(ctx_, r, current_, 0, depth_);
    Fail(r, true);
    return false;
  }
  Fail(r, false);
  return false;
}

void OverviewRun::InsertSpecialLines() {
  std::vector<ScreenLine> special;
  auto line = [&](const std::string& text) {
    ScreenLine l;
    l.text = text;
    special.push_back(l);
  };
  // The new-file line comes before the folder line. FirstSelectedClass and Preselect rely on this
  // order.
  if (newFileLine_) line(IsGivenText(req().newFileText) ? req().newFileText.substr(0, 19) : kNewFileLineDefault);
  if (changeFolderLine_) line(kChangeFolderLine);
  EventObject& s = *screen_;
  s.lines.insert(s.lines.begin(), special.begin(), special.end());
  // The builder numbered its lines from 1, so after the insertion all of them are numbered again.
  for (std::size_t i = 0; i < s.lines.size(); ++i) {
    s.lines[i].number = static_cast<int>(i) + 1;
    s.lines[i].lineNumber = static_cast<int>(i) + 1;
    s.lines[i].ownerType = eventType_;
  }
  s.lineCount = static_cast<int>(s.lines.size());
  // Placeholder nodes keep every list in step with the lines.
  if (entry_.keepsLocations) {
    // The location list is created if the builder left none, so the placeholders have somewhere to
    // go. The other lists are extended only if they exist.
    if (!s.source.locations) s.source.locations.Set(LocationList{});
    LocationRecord placeholder;
    InitLocation(ctx_, &placeholder);
    placeholder.name = "PC HD";
    placeholder.fullPath = "PC HD";
    placeholder.status = 1;
    placeholder.imageType = imageType_;
    placeholder.device = device_;
    s.source.locations->insert(s.source.locations->begin(), static_cast<std::size_t>(specialLines_), placeholder);
  }
  if (entry_.keepsBanks && s.source.banks)
    s.source.banks->insert(s.source.banks->begin(), static_cast<std::size_t>(specialLines_), BankListNode{});
  if (entry_.keepsWav && s.source.wavRecords)
    s.source.wavRecords->insert(s.source.wavRecords->begin(), static_cast<std::size_t>(specialLines_),
                                WavFileRecord{});
  if (entry_.keepsOs && s.source.osList)
    s.source.osList->insert(s.source.osList->begin(), static_cast<std::size_t>(specialLines_), OsInfo{});

  groups_ = BuildOverviewGroupList(specialLines_, s.lineCount);
  const int items = s.lineCount - specialLines_;
  if (items == 0) s.columnCount = 4;
}

// Marks the line on which the list opens. A pending reselect_ goes first; otherwise the request's
// rule applies: 0 finds the given item, 2 takes the new-file line, 3 keeps the builder's marks, 4
// takes the folder line, and other values take the first item.
void OverviewRun::Preselect() {
  EventObject& s = *screen_;
  auto select = [&](int line) {
    for (ScreenLine& l : s.lines) l.selected = 0;
    // A line number outside the list clears all marks and sets none, which the call with 0 below
    // makes use of.
    if (line >= 1 && line <= s.lineCount) s.lines[static_cast<std::size_t>(line - 1)].selected = 1;
  };
  auto count = [&]() {
    s.selectedCount = static_cast<int>(
        std::count_if(s.lines.begin(), s.lines.end(), [](const ScreenLine& l) { return l.selected == 1; }));
  };
  const int changeLine = newFileLine_ ? 2 : 1;
  // The user left the folder choice without a new folder, so the mark goes back to the folder line
  // whatever the request's rule says.
  if (reselect_ == Reselect::ChangeFolder) {
    select(changeFolderLine_ ? changeLine : 0);
    count();
    reselect_ = Reselect::None;
    return;
  }
  const bool tracking = req().selectionKind == 1 || req().selectionKind == 3 ||
                        (req().selectionKind == 2 && ListsDriveVolume(imageType_));
  // Without tracking, the builder's marks stay as they are, unless a partition key asked for a
  // certain line.
  if (!tracking && reselect_ == Reselect::None) return;
  const bool fromPartition = reselect_ != Reselect::None;
  int rule = req().preselect;
  // After a partition key the rule follows the line that was marked then: a file is searched for,
  // a new-file line is marked again.
  if (reselect_ == Reselect::File) rule = 0;
  else if (reselect_ == Reselect::NewFile) rule = 2;
  bool marked = false;
  // -1 means the marks are left alone. Rule 3 ends there if the builder marked something; if not,
  // it moves on to the new-file line when there is one.
  if (rule == 3) {
    const bool has = std::any_of(s.lines.begin(), s.lines.end(), [](const ScreenLine& l) { return l.selected == 1; });
    if (has) {
      marked = true;
      rule = -1;
    } else if (req().mode == 1 && newFileLine_) {
      rule = 2;
    } else {
      rule = -1;
    }
  }
  if (rule != -1) {
    // Clears the builder's marks first, so at most one line is marked afterwards, and none if the
    // search below finds nothing.
    for (ScreenLine& l : s.lines) l.selected = 0;
    const int first = specialLines_ + 1;
    if (rule == 0 && s.lineCount >= first) {
      const std::size_t locations = s.source.locations ? s.source.locations->size() : 0;
      auto mark = [&](int n) {
        s.lines[static_cast<std::size_t>(n - 1)].selected = 1;
        marked = true;
      };
      if (reselect_ == Reselect::File && reselectFile_) {
        // The file itself first; failing that, the same place by its path.
        for (int n = first; n <= s.lineCount && !marked; ++n)
          if (static_cast<std::size_t>(n) <= locations &&
              CompareLocations(ctx_, (*s.source.locations)[static_cast<std::size_t>(n - 1)], *reselectFile_, 0, 0,
                               1) == 1)
            mark(n);
        for (int n = first; n <= s.lineCount && !marked; ++n) {
          int same = 0;
          // The location list may be shorter than the lines, so each access is checked against its
          // size.
          if (static_cast<std::size_t>(n) <= locations)
            (void)IsSameLocation(ctx_, (*s.source.locations)[static_cast<std::size_t>(n - 1)], *reselectFile_,
                                 &same);  // an unknown type is no match
          if (same == 1) mark(n);
        }
      } else {
        const std::array<std::int32_t, 4>& m = req().matchOptions;
        // Stops at the first match, so of several equal entries the uppermost is marked. What is
        // compared depends on the request: a location first, then an OS, then a WAV record.
        for (int n = first; n <= s.lineCount && !marked; ++n) {
          const std::size_t i = static_cast<std::size_t>(n - 1);
          bool equal = false;
          if (req().preselectLocation && i < locations)
            equal = CompareLocations(ctx_, (*s.source.locations)[i], *req().preselectLocation, m[1], m[3], m[0]) == 1;
          else if (req().preselectOs && s.source.osList && i < s.source.osList->size())
            equal = IsSameOs(ctx_, (*s.source.osList)[i], *req().preselectOs, m[1], m[2], m[3], m[0], 0) == 1;
          else if (req().preselectWav && s.source.wavRecords && i < s.source.wavRecords->size())
            equal = IsSameWavFile(ctx_, (*s.source.wavRecords)[i], *req().preselectWav, m[1], m[0]) == 1;
          if (equal) mark(n);
        }
      }
    } else if (rule == 2) {
      if (req().mode == 1 && newFileLine_) {
        select(1);
        marked = true;
      }
    } else if (rule == 4) {
      if (changeFolderLine_) {
        select(changeLine);
        marked = true;
      }
    } else if (rule != 0 && s.lineCount >= first) {
      // Rule 0 does not end up here, even with no items to search: a missing item leaves the list
      // without a mark instead of marking a wrong one.
      select(first);
      marked = true;
    }
  }
  count();
  // The caller is told whether its own preselection was found. A rescan that marks by reselect_
  // must not overwrite that answer.
  if (!fromPartition) preselectionFound_ = marked;
  reselect_ = Reselect::None;
  reselectFile_.reset();
}

// Builds the text that shows a running partition scan. It has to follow Preselect, because a
// marked file decides whether " SINGLE FILE" is added.
void OverviewRun::ComposeScanTag() {
  main_.rulerTitle.clear();
  main_.rulerTitleMode = 0;
  if (!partitionAllowed_ || scanOn_ != 1) return;
  singleFile_.reset();
  int line = 0;
  if (entry_.keepsLocations && FirstSelectedClass(&line) == 3 && screen_->source.locations &&
      static_cast<std::size_t>(line) <= screen_->source.locations->size())
    singleFile_ = (*screen_->source.locations)[static_cast<std::size_t>(line - 1)];
  const char* suffix = singleFile_ ? " SINGLE FILE" : "";
  std::string tag;
  // Without a profile in use the tag has the partition name alone. With one, a name "Abc", id 3
  // and profile "Main" give "[ABC #3-MAIN SCAN ON]" after the change to capitals, or "[ABC #3 SCAN
  // ON]" if the profile has no name.
  if (profileMode_ == 0 || askProfile_ == 1) {
    tag = Format("[%s SCAN ON%s]", partitionName_.c_str(), suffix);
  } else {
    PartitionProfile profile;
    int slot = 0;
    (void)GetPartitionProfileForType(ctx_, partitionType_, profile_, &profile, &slot);  // an unknown id has no name
    tag = profile.name.empty()
              ? Format("[%s #%d SCAN ON%s]", partitionName_.c_str(), profile_, suffix)
              : Format("[%s #%d-%s SCAN ON%s]", partitionName_.c_str(), profile_, profile.name.c_str(), suffix);
  }
  main_.rulerTitle = UpperCaseCopy(tag);
  main_.rulerTitleMode = 99;
}

// A full scan checks the folder, gets a screen, fills it and marks a line. A re-sort skips all of
// that except the builder call and the title. On false, failure_ or cancelledByEmpty_ says why,
// and a screen may already be pushed, which AfterPass removes.
bool OverviewRun::Scan(bool resort) {
  if (!ListsDriveVolume(imageType_) && !resort) {
    int changed = 0, status = 1;
    std::string fallback;
    ResultRecord r = InitResultRecord();
    current_ = EnsureFolderAvailable(ctx_, current_, depth_,
                                     {.showFlag = Interactive() ? 1 : 0,
                                      .name = req().purposeText.c_str(),
                                      .imageType = imageType_,
                                      .samplerType = samplerType_,
                                      .folder = folder_},
                                     {.changed = &changed, .folder = &fallback, .result = &r, .status = &status});
    if (status != 1) {
      Fail(r, true);
      return false;
    }
    // The fallback folder is used from here on, and the change is noted for End and for the
    // preselection below.
    if (changed == 1) {
      programChangedFolder_ = true;
      folderChangedSincePreselect_ = true;
      folder_ = fallback;
    }
  }
  const std::string progressTitle = Format("%sFINDING %sFILES", purposePrefix_.c_str(), UpperCaseCopy(qualifier_).c_str());
  // The run opens a progress level of its own only if the caller gave none. Re-sorts and the first
  // pass of an in-place refresh go without.
  if (progressGiven_ == 0 && !(firstPass_ && inPlace_) && !resort) {
    BeginProgressLevel(ctx_, progressTitle, Format("QORV is looking for %s%ss", qualifier_.c_str(), noun_.c_str()),
                       "This can take a while... Remove files from folder to increase speed...", 0,
                       progressLevel_ + 1);
    ShowProgressLevel(ctx_, progressLevel_ + 1);
  }
  // Rule 3 leaves the marking to the builder. After a change of folder the default selection
  // settings for this image type replace it. They are written into the request in use and so hold
  // for later passes too.
  if (folderChangedSincePreselect_ && req().preselect == 3 && reselect_ == Reselect::None) {
    OverviewRequest scratch;
    if (req().mode == 1) SetupFileChoiceRequest(ctx_, imageType_, &scratch);
    else SetupFileOverviewRequest(ctx_, imageType_, &scratch);
    req().selectionKind = scratch.selectionKind;
    req().preselect = scratch.preselect;
  }
  folderChangedSincePreselect_ = false;

  if (firstPass_ && inPlace_) {
    // The caller's screen is reused. Its view and sort are read first, then its lines and lists
    // are emptied so the builder starts from nothing.
    screen_ = current_;
    const OverviewViewState state = GetOverviewViewState(ctx_, screen_);
    view_ = state.view;
    sortKey_ = state.sortKey;
    direction_ = state.direction;
    screen_->lines.clear();
    screen_->lineCount = 0;
    screen_->selectedCount = 0;
    screen_->source.locations.reset();
    screen_->source.banks.reset();
    screen_->source.wavRecords.reset();
    screen_->source.osList.reset();
  } else if (!resort) {
    // Must be read before viewKnown_ is set below. On later pushes view_ already holds what the
    // user last saw, and neither the override nor the stored state replaces it.
    const bool firstPush = !viewKnown_;
    screen_ = PushEventObject(ctx_, current_, depth_, eventType_, nullptr, nullptr, nullptr, &viewBytes_);
    current_ = screen_;
    pushedThisRun_ = true;
    screen_->source.device.Set(device_);
    if (firstPush) view_ = req().viewOverride != -2 ? req().viewOverride : GetScreenViewState(eventType_);
    int flag = 0;
    const int sort = GetScreenSortState(eventType_, &flag);
    // -2 means no override. Unlike the view, the sort is looked up again for each pushed screen,
    // so a sort picked by key survives a full rescan through the state that KeyLoop stores.
    sortKey_ = req().sortKeyOverride != -2 ? req().sortKeyOverride : sort;
    direction_ = req().sortDirectionOverride != -2 ? req().sortDirectionOverride : flag;
    SetOverviewViewState(ctx_, screen_, 0, view_, sortKey_, direction_);
  }
  viewKnown_ = true;
  if (!resort && req().listFiles == 1) {
    if (partitionAllowed_)
      SetScreenPartitionChoice(ctx_, screen_, 0, 3, partitionType_, scanOn_, profile_, askProfile_, profileMode_, 0);
    // Each list the table entry calls for is there, though empty, before the builder runs.
    if (entry_.keepsLocations) screen_->source.locations.Set(LocationList{});
    if (entry_.keepsBanks) screen_->source.banks.Set(std::vector<BankListNode>{});
    if (entry_.keepsWav) screen_->source.wavRecords.Set(std::vector<WavFileRecord>{});
    if (entry_.keepsOs) screen_->source.osList.Set(std::vector<OsInfo>{});
    // The disk's index goes with the screen: its file lists are built from it.
    if (ListsDriveVolume(imageType_) && req().readItemCatalogue == 1 && !inPlace_) {
      ScreenContextSet& set = screen_->source.contexts.Set(ScreenContextSet{});
      DiskIndexRecord& index = set.akaiIndex.Set(DiskIndexRecord{});
      BankReadingContext reading = NewBankReadingContext(ctx_);
      // The index parts are handed to the screen before the reading context is freed, and the
      // context is freed on failure as well. That is why the error is handled after the free call.
      const ResultRecord r = ReadDiskIndex(ctx_, akaiDrive_, 1, 0, &reading);
      if (r.ok()) {
        index.indexData = reading.indexData;
        index.entries = reading.entries;
        index.clusters = reading.clusters;
      }
      FreeBankReadingContext(ctx_, &reading);
      if (!r.ok()) {
        screen_->source.contexts.reset();
        Fail(r, false);
        return false;
      }
    }
  }

  ResultRecord kept = InitResultRecord();
  if (req().listFiles == 1 && !CallBuilder(resort, kept)) return false;
  // For lists other than floppies the catalogue is built before the special lines go in, while the
  // lines and the lists hold items alone.
  if (!resort && itemCatalogue_ && (req().selectionKind == 1 || req().selectionKind == 3 || req().showList == 1) &&
      req().readItemCatalogue == 1 && !IsAkaiFloppyType(imageType_)) {
    ResultRecord r = BuildAkaiItemList(ctx_, screen_, depth_);
    if (!r.ok()) {
      Fail(r, false);
      return false;
    }
  }

  // Measured before the special lines are inserted, so it tells whether there are real items.
  const bool empty = screen_->lineCount == 0 && !resort;
  // With special lines the user can still pick another folder, so an empty list is shown as it is.
  // Policy 3 puts a note before it.
  if (empty && (specialLines_ == 0 || req().emptyPolicy == 3)) {
    if ((req().emptyPolicy == 2 || req().emptyPolicy == 3) && Interactive()) {
      EventObject* note = PushEventObject(ctx_, current_, depth_, kPromptScreenType);
      int n = 1;
      SetScreenLine(*note, n++, " ");
      SetScreenLine(*note, n++, Format("No %s%ss could be found", qualifier_.c_str(), noun_.c_str()));
      SetScreenLine(*note, n++, "in the current folder.");
      SetScreenLine(*note, n++, " ");
      if (!req().notFoundAdvice.empty()) {
        SetScreenLine(*note, n++, req().notFoundAdvice);
      } else {
        SetScreenLine(*note, n++, "Please select another folder, or");
        SetScreenLine(*note, n++, Format("make sure there are valid %ss", noun_.c_str()));
        SetScreenLine(*note, n++, "with a correct file extension in the current folder.");
      }
      SetScreenLine(*note, n++, " ");
      SetScreenLine(*note, n, "Press any key to continue...");
      if (purposePrefix_.empty()) ShowWarningPrompt(ctx_, note);
      else ShowSkippablePrompt(ctx_, note, purposePrefix_ + "WARNING");
      current_ = PopEventObject(ctx_, note, depth_);
      // Policy 2 ends the run as cancelled after the note. Policy 3 carries on and shows the list
      // with its special lines.
      if (req().emptyPolicy == 2) {
        Fail(InitResultRecord(), true);
        cancelledByEmpty_ = true;
        return false;
      }
    } else {
      // Without a note, the builder's own code decides: a kept code makes the run fail with it, no
      // code makes it cancelled.
      Fail(kept.ok() ? InitResultRecord() : kept, false);
      if (kept.ok()) cancelledByEmpty_ = true;
      return false;
    }
  }
  if (!resort) {
    // The order counts: the marks need the final line numbers, and the scan tag needs the marks. A
    // re-sort keeps the special lines and skips all three.
    if (specialLines_ > 0) InsertSpecialLines();
    Preselect();
    ComposeScanTag();
  }
  title_ = IsGivenText(req().title) ? req().title : main_.title;
  // The folder goes on a second title line if the preference asks for it and the request lets the
  // folder be changed.
  if (req().offerChangeFolder == 1 && Prefs().FolderInTitleBar == 1 && !ListsDriveVolume(imageType_))
    title_ = Format("%s\n%s", title_.c_str(), FormatCurrentFolderLine(ctx_, 0, folder_.c_str()).c_str());
  firstPass_ = false;
  return true;
}

// ---- The key loop ---------------------------------------------------------------

int OverviewRun::FirstSelectedClass(int* lineNumber) const {
  const EventObject& s = *screen_;
  // Lines count from 1 and 0 means none, both here and in what the caller gets through lineNumber.
  // Further marked lines are ignored.
  int first = 0;
  for (int i = 0; i < s.lineCount && first == 0; ++i)
    if (s.lines[static_cast<std::size_t>(i)].selected == 1) first = i + 1;
  if (lineNumber != nullptr) *lineNumber = first;
  if (first == 0) return 0;
  if (newFileLine_ && first == 1) return 1;
  if (changeFolderLine_ && first == (newFileLine_ ? 2 : 1)) return 2;
  return 3;
}

// Shows the lines on a pushed prompt and pops it again, so current_ is back at the list when this
// returns.
void OverviewRun::Warn(const std::vector<std::string>& lines) {
  EventObject* note = PushEventObject(ctx_, current_, depth_, kPromptScreenType);
  int n = 1;
  for (const std::string& l : lines) SetScreenLine(*note, n++, l);
  SetScreenLine(*note, n, "Press any key to continue...");
  if (purposePrefix_.empty()) ShowWarningPrompt(ctx_, note);
  else ShowSkippablePrompt(ctx_, note, purposePrefix_ + "WARNING");
  current_ = PopEventObject(ctx_, note, depth_);
}

// Runs until a key leads somewhere other than Stay. Key 0 means "draw the list"; a key that has
// been dealt with is set back to 0, which draws it again.
Outcome OverviewRun::KeyLoop() {
  if (!started_) {
    started_ = true;
    // A refreshed screen may still carry the key that led away from it.
    screen_->key = req().showList == 0 ? 'D' : 0;
  }
  for (;;) {
    Outcome o = Outcome::Stay;
    switch (screen_->key) {
    case 0: {
      // A copy, as the title and the prompt are set for this showing and main_ is also used for
      // looking up legend slots.
      ScreenHeader header = main_;
      header.title = title_;
      header.prompt = "-";
      const bool grouped = specialLines_ > 0;
      ResultRecord r = RunListScreen(ctx_, screen_, header, noneInUse_ ? &none_ : nullptr, {.layout = 5,
                                     .selectionMode = grouped ? kSelectOneGroup : kSelectAny,
                                     .altLegendA = noneInUse_ ? 1 : 0, .altLegendB = noneInUse_ ? 1 : 0},
                                     grouped ? &groups_ : nullptr);
      if (!r.ok()) {
        Fail(r, false);
        return Outcome::Failed;
      }
      view_ = GetOverviewViewState(ctx_, screen_).view;
      // Stored after each showing, so the next pushed screen finds the view and sort the user last
      // had.
      if (req().rememberView == 1) {
        SetScreenViewState(eventType_, view_);
        SetScreenSortState(eventType_, sortKey_, direction_);
      }
      // Goes round without clearing the key, since it is the one the user just pressed and the
      // cases below have yet to handle it.
      continue;
    }
    case 'D': o = EnterKey(); break;
    case 'Z': o = EscKey(); break;
    default: o = LegendKey(); break;
    }
    if (o != Outcome::Stay) return o;
    screen_->key = 0;
  }
}

// Works out what a legend key means from the legend that was visible, the kind of line marked and
// the mode. Sorting is tested first, then keys of the main legend, then those for no selection;
// what remains is a partition key.
Outcome OverviewRun::LegendKey() {
  const char letter = screen_->key;
  const int row = screen_->item;
  const int n = screen_->selectedCount;
  const int klass = FirstSelectedClass(nullptr);
  const bool special = klass == 1 || klass == 2;
  const bool mainPartition1 = partition1Main_.Is(letter, row), mainPartition2 = partition2Main_.Is(letter, row);
  const bool nonePartition1 = partition1None_.Is(letter, row), nonePartition2 = partition2None_.Is(letter, row);
  // The same slot can hold different keys in the two legends, so a position has to be compared
  // with the legend that was on screen.
  const bool useNone = noneInUse_ && n == 0;
  const bool partition1 = useNone ? nonePartition1 : mainPartition1;
  const bool partition2 = useNone ? nonePartition2 : mainPartition2;
  const bool partition = partition1 || partition2;
  // A special line counts as "nothing selected" for the partition keys. They then act on the whole
  // folder instead of bringing up the warning below.
  const bool noSelectionBranch = noneInUse_ && (n == 0 || (special && (mainPartition1 || mainPartition2)));

  const SlotPosition* sorts = useNone ? sortNone_ : sortMain_;
  for (int i = 0; i < 3; ++i) {
    if (!sorts[i].Is(letter, row)) continue;
    // The sort keys are held in the order name, time, size, so the second one, i = 1, gives index
    // 0.
    const int index = i - 1;
    // Pressing the current sort key again reverses the order; another key starts with direction 0.
    if (index == sortKey_) {
      direction_ = direction_ == 0 ? 1 : 0;
    } else {
      sortKey_ = index;
      direction_ = 0;
    }
    SetOverviewViewState(ctx_, screen_, 0, view_, sortKey_, direction_);
    return Outcome::Resort;
  }

  LegendSlot slot;
  int position = 0;
  char l = letter;
  const bool mainHasSlot = GetLegendSlot(1, main_, row, &position, &l, slot) == 1;
  if (!noSelectionBranch) {
    // When a target is chosen, legend keys do not end the run: slot X of row 0 opens the details,
    // other keys but the partition ones are ignored, and on a special line a warning explains why
    // nothing happens.
    if ((req().mode == 1 || special) && mainHasSlot) {
      if (!special && klass == 3) {
        if (letter == 'X' && row == 0 && !partition) {
          const Outcome o = Details();
          if (o != Outcome::Stay) return o;
        } else if (!partition) {
          return Outcome::Stay;
        }
      } else if (special) {
        if (partition)
          Warn({"This action is only available when selecting a file", "or when not selecting any item at all."});
        else
          Warn({"This action is only available when selecting a file."});
        return Outcome::Stay;
      }
      // In an overview (mode 0) a key pressed on an item ends the run as accepted. The key stays
      // on the screen, so the caller can act on it.
      if (!partition) return Outcome::Stay;
    } else if (req().mode == 0 && klass == 3 && !partition) {
      return Outcome::Accepted;
    }
  } else if (!partition) {
    if (letter == 'X' && row == 0 && refreshAt_.Is(letter, row)) return Outcome::FullRescan;
    // Other keys without a selection go to the caller in the same way.
    return Outcome::Accepted;
  }
  if (!partition) return Outcome::Stay;
  return PartitionKey(partition1, n);
}

// The first key switches the partition scan on or off, the second picks another profile. Unless
// the profile list is left without a choice or fails, a full rescan follows, with the marked line
// remembered for it.
Outcome OverviewRun::PartitionKey(bool first, int selected) {
  int line = 0;
  const int klass = FirstSelectedClass(&line);
  singleFile_.reset();
  if (entry_.keepsLocations && selected > 0 && klass == 3 && screen_->source.locations &&
      static_cast<std::size_t>(line) <= screen_->source.locations->size())
    singleFile_ = (*screen_->source.locations)[static_cast<std::size_t>(line - 1)];
  auto& tables = PrefTables();
  const auto image = static_cast<std::size_t>(imageType_);
  const auto part = static_cast<std::size_t>(partitionType_);
  if (first) {
    scanOn_ = scanOn_ == 1 ? 0 : 1;
    // Written to the shared table, so the setting outlives this run; it is taken back below if no
    // profile gets chosen.
    tables.PartitionScanFlagB[image][part] = scanOn_;
  }
  bool listRan = false;
  int listStatus = 1;
  if (scanOn_ == 1 || !first) {
    if (profileMode_ != 0)
      profile_ = GetDefaultPartitionProfile(ctx_, partitionType_, askProfile_ == 1 ? -1 : profile_, imageType_, 1);
    // The list opens for the first key only if there is no profile or the stored flag demands one.
    // For the second key it opens in any case.
    const bool needed = profile_ == -1 || tables.PartitionScanFlagC[image][part] == 1;
    if (needed || !first) {
      int chosen = -1, word = 0;
      listRan = true;
      current_ = OpenPartitionProfileList(ctx_, current_, depth_,
                                          {.mode = first ? 1 : 4,
                                           .partitionType = partitionType_,
                                           .imageType = imageType_,
                                           .currentProfileId = profile_},
                                          nullptr, &chosen, &word, &listStatus);
      if (listStatus == 2) {
        Fail(InitResultRecord(), true);
        return Outcome::Failed;
      }
      if (listStatus == 1) {
        profile_ = chosen;
        // The user has now answered, so this profile is used for the rest of the run without
        // asking again.
        askProfile_ = 0;
      } else if (first) {
        // Leaving the list undoes the switch that opened it, in the member and in the table.
        scanOn_ = 0;
        tables.PartitionScanFlagB[image][part] = 0;
      }
    }
  }
  // Nothing has changed, so the screen stays as it is and the folder is not read again.
  if (listRan && listStatus == 0) return Outcome::Stay;
  // The rescan destroys this screen and its marks. What was marked is kept here for Preselect.
  if (singleFile_) {
    reselect_ = Reselect::File;
    reselectFile_ = singleFile_;
  } else if (klass == 1) {
    reselect_ = Reselect::NewFile;
  } else if (klass == 2) {
    reselect_ = Reselect::ChangeFolder;
  }
  return Outcome::FullRescan;
}

// Stay means the user came back to the list. Cancelled and Failed from a details page end the
// whole run, not just the page.
Outcome OverviewRun::Details() {
  FlowOutcome status = FlowOutcome::Done;
  switch (DetailsKindOf(eventType_)) {
  case 1: current_ = ShowBankDetails(ctx_, current_, depth_, &status); break;
  case 2: current_ = ShowDiskDetails(ctx_, current_, depth_, {.progressLevel = progressLevel_}, 1, &status); break;
  case 3: current_ = ShowEmuIBankDetails(ctx_, current_, depth_, &status); break;
  case 4:
    // Playing is looked up as a service that may not be registered. Without it a notice is shown
    // in its place.
    if (const auto* service = FindService<PlaySelectedItemsService>(ctx_); service != nullptr && service->play) {
      current_ = service->play(ctx_, current_, depth_, link_, &status);
    } else {
      ResultRecord absent;
      NotAvailableYet(absent, "PlaySelectedItems", 'W');
      OutcomeAsNumber shown(&status);
      current_ = ShowStandInAnswer(ctx_, absent, current_, depth_, shown.get());
    }
    // Breaking off the playing leads back to the list and does not cancel the selection.
    if (status == FlowOutcome::Cancelled) status = FlowOutcome::Done;
    break;
  case 5: current_ = ShowSf2BankDetails(ctx_, current_, depth_, &status); break;
  case 6: current_ = ShowEmuIOsDetails(ctx_, current_, depth_, &status); break;
  case 7: current_ = ShowOsDetails(ctx_, current_, depth_, &status); break;
  default: return Outcome::Stay;
  }
  // Whatever the details page returned, the list is the current object again before a key or a pop
  // refers to it.
  current_ = screen_;
  if (status == FlowOutcome::Done) return Outcome::Stay;
  if (status == FlowOutcome::Cancelled) return Outcome::Cancelled;
  Fail(InitResultRecord(), true);
  return Outcome::Failed;
}

// Lets the user pick a folder and asks for a full rescan in either case, since a choice that was
// broken off also goes back through a fresh list. Status 1 is a new folder, 2 a failure, anything
// else a retreat.
Outcome OverviewRun::ChangeFolder() {
  const std::unique_ptr<FolderSelection> owned = NewFolderSelection(ctx_);
  FolderSelection* selection = owned.get();
  InitFolderSelection(ctx_, imageType_, selection);
  selection->originalFolder = folder_;
  selection->remember = req().updateFolderPrefs;
  selection->name = IsGivenText(req().purposeText) ? req().purposeText : "-";
  selection->nounPrefix = IsGivenText(req().qualifierText) ? req().qualifierText : "-";
  selection->samplerType = samplerType_;
  selection->confirmCancel = req().confirmCancel;
  selection->warnUnavailable = req().unavailableFolderWarnings;
  selection->checkUsable = req().checkFolderOnAccept;
  int status = 1;
  ResultRecord r = InitResultRecord();
  current_ = SelectFolder(ctx_, current_, depth_, selection, {.progressLevel = progressLevel_}, &r, &status);
  const std::string chosen = selection->chosenFolder;
  if (status == 2) {
    Fail(r, true);
    return Outcome::Failed;
  }
  if (status == 1) {
    folder_ = chosen;
    // Tells End that the folder is the user's choice. On its own it is stored only if the run is
    // accepted.
    userChangedFolder_ = true;
  } else {
    reselect_ = Reselect::ChangeFolder;
  }
  folderChangedSincePreselect_ = true;
  return Outcome::FullRescan;
}

// Handles Enter by the kind of the marked line. A real item must pass the excluded, folder and
// file checks in turn; any check that turns it down returns Stay, and the list remains open for
// another choice.
Outcome OverviewRun::EnterKey() {
  int line = 0;
  const int klass = FirstSelectedClass(&line);
  // Nothing selected (a list accepted at once that preselected nothing):
  // nothing to take, the run ends as cancelled.
  if (klass == 0) return Outcome::Cancelled;
  if (klass == 1) {
    newFileChosen_ = true;
    return Outcome::Accepted;
  }
  if (klass == 2) return ChangeFolder();

  // The lists run in step with the lines, placeholders included, so line - 1 fits all of them
  // without taking off the special lines.
  const std::size_t i = static_cast<std::size_t>(line - 1);
  EventObject& s = *screen_;
  std::optional<LocationRecord> location;
  if (s.source.locations && i < s.source.locations->size()) location = (*s.source.locations)[i];
  if (entry_.keepsOs && s.source.osList && i < s.source.osList->size()) {
    chosenOs_ = (*s.source.osList)[i];
    // An OS record lends its location only if the list has none of its own, while a WAV record
    // below replaces the location.
    if (!location) location = chosenOs_->location;
  }
  if (entry_.keepsWav && s.source.wavRecords && i < s.source.wavRecords->size()) {
    chosenWav_ = (*s.source.wavRecords)[i];
    location = MakeLocationFromWavRecord(ctx_, *chosenWav_);
  }
  // The checks below need a record, so an initialised one stands in when no list had an entry.
  if (!location) {
    LocationRecord none;
    InitLocation(ctx_, &none);
    location = none;
  }

  if (req().allowExcluded == 0) {
    LocationRecord a = *location, b = req().excludedLocation;
    // If just one of the two has a partition number, comparing the numbers would make the same
    // file look different. Both schemes are then reset: -1 against 3 is compared as if neither had
    // a partition.
    if ((a.addressScheme.partitionNumber == -1) != (b.addressScheme.partitionNumber == -1)) {
      InitAddressScheme(ctx_, &a.addressScheme);
      InitAddressScheme(ctx_, &b.addressScheme);
    }
    if (CompareLocations(ctx_, a, b, 0, 0, 0) == 1) {
      std::vector<std::string> lines{" "};
      for (const std::string* w : {&req().excludedWarning1, &req().excludedWarning2, &req().excludedWarning3})
        if (!w->empty()) lines.push_back(*w);
      lines.push_back(" ");
      Warn(lines);
      return Outcome::Stay;
    }
  }
  if (req().checkFolderOnAccept == 1 && !ListsDriveVolume(imageType_)) {
    const std::string& path = location->fullPath;
    const std::size_t slash = path.find_last_of('\\');
    // Keeps the trailing backslash: "C:\Sounds\kick.wav" gives "C:\Sounds\". A path without a
    // backslash gives an empty string.
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    int unusable = 0, status = 1;
    current_ = CheckFolderUsable(ctx_, current_, depth_, imageType_, Interactive() ? 1 : 0, folder,
                                 req().purposeText.c_str(), req().qualifierText.c_str(), &unusable, &status);
    if (status != 1 || unusable == 1) return Outcome::Stay;
  }
  if (req().checkFileOnAccept == 1 && !ListsDriveVolume(imageType_)) {
    int unusable = 0;
    current_ = CheckFileUsable(ctx_, current_, depth_, Interactive() ? 1 : 0, location->fullPath,
                               req().purposeText.c_str(), req().qualifierText.c_str(), &unusable);
    if (unusable == 1) return Outcome::Stay;
  }
  // Recorded after all checks have passed, so an item that was turned down leaves no count, line
  // or location behind.
  chosenCount_ = s.selectedCount;
  chosenLine_ = line;
  chosenLocation_ = location;
  return Outcome::Accepted;
}

// Asks before cancelling if the request wants it and the run may show prompts. Any key but yes
// returns to the list.
Outcome OverviewRun::EscKey() {
  if (req().confirmCancel == 1 && Interactive()) {
    EventObject* note = PushEventObject(ctx_, current_, depth_, kPromptScreenType);
    SetScreenLine(*note, 1, IsGivenText(req().cancelQuestion) ? req().cancelQuestion
                                                       : "Are you sure you want to cancel the selection process ?");
    SetScreenLine(*note, 2, "Press [Y]es to cancel or any other key to continue.");
    if (purposePrefix_.empty()) ConfirmYesNo(ctx_, note);
    else AskYesNo(ctx_, note, purposePrefix_ + "PLEASE CONFIRM");
    // The answer has to be read before the pop, which takes the note away.
    const bool yes = note->key == 'D';
    current_ = PopEventObject(ctx_, note, depth_);
    return yes ? Outcome::Cancelled : Outcome::Stay;
  }
  return Outcome::Cancelled;
}

// ---- After a pass and the end ---------------------------------------------------

void OverviewRun::RemoveSpecialLines() {
  // The reverse of InsertSpecialLines, run once the choice is accepted so that the caller gets a
  // list of real items. Lines and lists are cut by the same number to stay in step.
  if (specialLines_ == 0 || screen_ == nullptr) return;
  EventObject& s = *screen_;
  const auto n = static_cast<std::ptrdiff_t>(std::min<std::size_t>(static_cast<std::size_t>(specialLines_), s.lines.size()));
  s.lines.erase(s.lines.begin(), s.lines.begin() + n);
  for (std::size_t i = 0; i < s.lines.size(); ++i) {
    s.lines[i].number = static_cast<int>(i) + 1;
    s.lines[i].lineNumber = static_cast<int>(i) + 1;
  }
  s.lineCount = static_cast<int>(s.lines.size());
  s.selectedCount = static_cast<int>(
      std::count_if(s.lines.begin(), s.lines.end(), [](const ScreenLine& l) { return l.selected == 1; }));
  auto drop = [&](auto& slot) {
    // A list shorter than the number of special lines is left alone, because erasing past its end
    // would be undefined behaviour.
    if (slot && slot->size() >= static_cast<std::size_t>(specialLines_))
      slot->erase(slot->begin(), slot->begin() + specialLines_);
  };
  if (entry_.keepsLocations) drop(s.source.locations);
  if (entry_.keepsBanks) drop(s.source.banks);
  if (entry_.keepsWav) drop(s.source.wavRecords);
  if (entry_.keepsOs) drop(s.source.osList);
}

// Clears up after each pass according to its outcome. An accepted screen stays for the caller, a
// re-sorted one stays for the next pass, and the others are popped.
void OverviewRun::AfterPass(Outcome outcome) {
  // A re-sort does not insert the special lines again, so it still needs the groups.
  if (outcome != Outcome::Resort) groups_.clear();
  const bool ended = outcome == Outcome::Cancelled || outcome == Outcome::Failed;
  if (ended && req().listFiles == 1 && scanOn_ == 1 && screen_ != nullptr) {
    scanOn_ = 0;
    SetScreenPartitionChoice(ctx_, screen_, 1, 3, 0, 0, 0, 0, 0, 0);
  }
  // On a rescan the screen goes in any case. At the end it goes if this run pushed it or took it
  // over for an in-place refresh. It is null if the scan stopped before getting one.
  if (screen_ != nullptr && (outcome == Outcome::FullRescan || (ended && (pushedThisRun_ || inPlace_)))) {
    // Has to come before the pop, as the screen must not be read after it.
    viewBytes_ = screen_->viewState;
    current_ = PopEventObject(ctx_, screen_, depth_);
    screen_ = nullptr;
    inPlace_ = false;  // later passes push a screen of their own
  }
  if (outcome == Outcome::Accepted && screen_ != nullptr) {
    // The catalogue below is built from the list, so the placeholders must be gone first.
    RemoveSpecialLines();
    if (itemCatalogue_ && (req().selectionKind == 1 || req().selectionKind == 3 || req().showList == 1) &&
        req().readItemCatalogue == 1 && !ListsDriveVolume(imageType_)) {
      ResultRecord r = BuildAkaiItemList(ctx_, screen_, depth_);
      if (!r.ok()) {
        Fail(r, false);
        acceptFailed_ = true;
      }
    }
  }
}

// Turns the outcome into a status, shows an error that has not been shown, and fills the answer
// fields. It writes to the caller's own request, because req() may be the copy made for an
// in-place refresh.
void OverviewRun::End(Outcome outcome, ResultRecord* result, int* status) {
  int s = outcome == Outcome::Accepted ? 1 : outcome == Outcome::Cancelled ? 0 : 2;
  if (acceptFailed_) s = 2;
  if (result != nullptr) *result = failure_;
  // A fatal result, severity 'F', is shown even if a screen already reported it. An empty result
  // is not shown at all.
  if (s == 2 && (!failureShown_ || failure_.severity == 'F') && !failure_.ok())
    current_ = ShowResultScreen(ctx_, failure_, current_, 0, depth_);
  OverviewRequest& out = *caller_;
  const bool changed = userChangedFolder_ || programChangedFolder_;
  // A cancelled run still stores a folder if the program had to move to a fallback. A change made
  // by the user alone is dropped on cancel.
  if (s == 0 && programChangedFolder_) {
    out.folderChanged = 1;
    if (req().updateFolderPrefs == 1 && !ListsDriveVolume(imageType_)) {
      SetTypeFolder(ctx_, imageType_, 1, folder_.c_str());
      if (IsPartitionedImageFile(imageType_) && req().memberImageType != kImageTypeNotChosen)
        SetTypeFolder(ctx_, req().memberImageType, 1, folder_.c_str());
    }
  }
  if (s == 1) {
    out.folderChanged = changed ? 1 : 0;
    out.preselectionFound = preselectionFound_ ? 1 : 0;
    out.newFileChosen = newFileChosen_ ? 1 : 0;
    out.resultFolder = folder_;
    // Partitioned image files store the folder even if it did not change. The member type's folder
    // follows only on a change.
    if (req().updateFolderPrefs == 1 &&
        ((changed && !ListsDriveVolume(imageType_)) || IsPartitionedImageFile(imageType_))) {
      SetTypeFolder(ctx_, imageType_, 1, folder_.c_str());
      if (IsPartitionedImageFile(imageType_) && req().memberImageType != kImageTypeNotChosen && changed)
        SetTypeFolder(ctx_, req().memberImageType, 1, folder_.c_str());
    }
    out.selectedCount = chosenLocation_ ? chosenCount_ : 0;
    out.chosenKind = chosenWav_ ? 2 : chosenOs_ ? 1 : 0;
    out.chosenIndex = chosenLocation_ ? chosenLine_ - specialLines_ : -1;
    if (out.selectedCount > 0 && out.chosenIndex != -1 && chosenLocation_) {
      FileNameRecord record;
      BuildFileNameRecord(ctx_, *chosenLocation_, &record);
      out.chosenFile.Set(record);
      if (chosenOs_) out.chosenOs.Set(*chosenOs_);
      if (chosenWav_) out.chosenWav.Set(*chosenWav_);
    }
  }
  // On an accepted run the key stays, since a caller may need the legend key that ended it.
  // Otherwise it is cleared so that it is not taken for a new key press.
  if (s != 1 && current_ != nullptr) current_->key = 0;
  if (status != nullptr) *status = s;
}

// AfterPass must follow each Scan, failed ones included, as a failing scan may leave a pushed
// screen behind. End runs once on every path, also when Resolve fails.
EventObject* OverviewRun::Run(ResultRecord* result, int* status) {
  Outcome outcome = Outcome::Failed;
  if (!Resolve()) {
    if (cancelledAtOpen_) outcome = Outcome::Cancelled;
  } else {
    bool resort = false;
    for (;;) {
      if (!Scan(resort)) {
        outcome = cancelledByEmpty_ ? Outcome::Cancelled : Outcome::Failed;
        AfterPass(outcome);
        break;
      }
      outcome = KeyLoop();
      AfterPass(outcome);
      if (outcome == Outcome::FullRescan) {
        resort = false;
        continue;
      }
      if (outcome == Outcome::Resort) {
        resort = true;
        // Clears the sort key; otherwise KeyLoop would handle it again and reverse the order
        // without end.
        screen_->key = 0;
        continue;
      }
      break;
    }
  }
  End(outcome, result, status);
  return current_;
}

} // namespace

// Entry point: sets the result and the status to success, then hands over to a run object that
// lives for this call. The caller goes on with the returned event object.
EventObject* RunOverviewScreen(CallContext& ctx, EventObject* current, int* depth, OverviewRequest* request,
                               PortSettings* link, int progressGiven, const ProgressPart& progress,
                               ResultRecord* result, int* status) {
  if (result != nullptr) *result = InitResultRecord();
  if (status != nullptr) *status = 1;
  // Without a request nothing is pushed or changed, and status 2 comes with the result still
  // empty.
  if (request == nullptr) {
    if (status != nullptr) *status = 2;
    return current;
  }
  OverviewRun run(ctx, current, depth, request, link, progressGiven, progress.progressOn, progress.progressLevel,
                  progress.progressStart, progress.progressShare);
  return run.Run(result, status);
}

} // namespace qorv
