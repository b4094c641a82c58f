/*
 * Builds and shows the details page of one selected disk, disk image or partition. The run takes
 * the item from the drive or from the selected line, expands a whole partitioned medium into its
 * partitions, reads the details of each and turns them into rows. The steps pass their results on
 * through the members of DiskDetailsRun, so their order is fixed. A failing step stores its result
 * in failure_ and returns false, which leads to the result screen instead of the page. The list
 * screen lies beneath the page while it is shown.
 */
#include "browse/disk_details.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "base/format.h"
#include "browse/detail_frame.h"
#include "browse/drive_check.h"
#include "browse/drive_open.h"
#include "browse/drive_selection.h"
#include "browse/emu2/emu2_disk_lines.h"
#include "catalogue/display_names.h"
#include "catalogue/image_types.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_attributes.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "files/folder_scan.h"
#include "diskops/image_details.h"
#include "filesys/neighbour_services.h"
#include "filesys/partition_opening.h"
#include "os/os_image_info.h"
#include "os/os_scan.h"
#include "media/address_scheme.h"
#include "media/location_text.h"
#include "platform/paths.h"
#include "prefs/partition_prefs.h"
#include "prefs/preference_tables.h"
#include "records/location.h"
#include "screen/event_object.h"
#include "screen/item_selection.h"
#include "screen/overview_return.h"
#include "screen/progress.h"
#include "samplers/emu3/emu3_bank_header.h"

namespace qorv {
namespace {

// The value column gets what is left of the page width: 47 of 75, or 50 of 78.
constexpr int kLabelWidth = 28;

// One line of the page as its columns.
using PageLine = std::vector<ColumnField>;

// Screens on which the first location stands for the disk in the drive, so that no selected line
// is looked up for it.
bool IsDriveContentScreen(int type) { return type == 90 || type == 217 || type == 17 || type == 330; }

// "%u MB" below 4 GiB (megabytes taken upward), else the size with one
// decimal and its unit.
std::string SizeText(std::uint64_t bytes) {
  if ((bytes >> 32) == 0) {
    // A started megabyte counts as a whole one: 1048576 bytes give "1 MB", 1048577 give "2 MB",
    // and 0 gives "0 MB".
    const std::uint64_t mb = bytes / 1048576 + (bytes % 1048576 != 0 ? 1 : 0);
    return Format("%u MB", static_cast<unsigned>(mb));
  }
  std::int32_t number = 0;
  std::string numberText, unitText;
  FormatByteSize(1, &bytes, nullptr, &number, &numberText, &unitText);
  return Format("%s %s", numberText.c_str(), unitText.c_str());
}

// The size from the index data comes first; 0 there means unknown and falls back on the size of
// the location. The high half has to be widened to 64 bits before the shift: high 1 and low 0 make
// 4 GiB.
std::uint64_t MediumSize(const ImageDetails& d) {
  if (d.indexData.mediumSize != 0) return d.indexData.mediumSize;
  return (static_cast<std::uint64_t>(d.location.sizeHigh) << 32) | d.location.sizeLow;
}

std::uint64_t FormattedSize(const ImageDetails& d) {
  return (static_cast<std::uint64_t>(d.indexData.dataSizeHigh) << 32) | d.indexData.dataSizeLow;
}

} // namespace

namespace {

// kCheckEnded means that the drive check stopped and checkStatus_ holds the outcome; kFailed means
// that failure_ holds a result to be shown.
enum class ItemTaken { kTaken, kCheckEnded, kFailed };

// One details page: the disk or image of the selected line, the details of
// it (or of each partition of a whole medium) and the page's lines, all
// made before anything is shown.
class DiskDetailsRun {
public:
  // The run's own progress uses the level after the caller's, because the drive check uses the
  // caller's level itself. A list kind of -1 is taken as 4.
  DiskDetailsRun(CallContext& ctx, int* depth, int progressLevelBase, int listKind)
      : ctx_(ctx), depth_(depth), progressLevelBase_(progressLevelBase), level_(progressLevelBase + 1),
        listKind_(listKind == -1 ? 4 : listKind) {}

  EventObject* Run(EventObject* current, FlowOutcome* status) {
    current_ = current;
    static const std::int32_t kWanted[] = {90, 73, 217, 219, 308, 27, 17, 331, 330};
    int selected = 0, check = 0;
    list_ = CheckItemSelection(ctx_, current_,
                               {.subcode = 1404,
                                .wantedTypes = kWanted,
                                .noListMode = kReportFatal,
                                .noneSelectedMode = kReportFatal,
                                .tooManyMode = kReportError,
                                .maxSelected = 1,
                                .showFlag = 1},
                               &selected, &check, nullptr);
    // Without a single usable selection the run ends here as failed, with no further result
    // screen.
    if (check != 1 || list_ == nullptr) return EndWithout(FlowOutcome::Failed, status);
    const ItemTaken taken = TakeItem();
    if (taken == ItemTaken::kCheckEnded) return EndWithout(FlowOutcomeOf(checkStatus_), status);
    // The chain stops at the first step that returns false. Each step uses what the ones before it
    // left in the members, so the order must not be changed.
    if (taken == ItemTaken::kFailed || !NameThePartitionType() || !CollectLocations() || !ComposeTitle() ||
        !ReadDetails() || !ComposePage())
      return FinishDetailScreen(ctx_, current_, depth_, failure_, kDetailNothing, status);
    // The page goes above list_, the screen that the selection check returned, and the screen
    // given back becomes current.
    current_ = ShowDetailPage(ctx_, list_, depth_, title_, [&](DetailLines& lines) {
      for (const PageLine& line : page_) {
        // Six columns are the limit of a line; unused ones keep width 0 and show nothing.
        std::array<ColumnField, 6> c{};
        for (std::size_t i = 0; i < line.size() && i < c.size(); ++i) c[i] = {line[i].width, line[i].text};
        lines.Add(c);
      }
    });
    return FinishDetailScreen(ctx_, current_, depth_, InitResultRecord(), kDetailShown, status);
  }

private:
  // An end without a result screen: it clears the key and reports the outcome. The current screen
  // may be null.
  EventObject* EndWithout(FlowOutcome outcome, FlowOutcome* status) {
    if (current_ != nullptr) current_->key = 0;
    if (status != nullptr) *status = outcome;
    return current_;
  }

  // Returns false so that a step can store its failure and leave in one statement.
  bool Fail(const ResultRecord& failure) {
    failure_ = failure;
    return false;
  }

  // The disk in the drive of a drive screen, checked first, or the location
  // of the selected line.
  ItemTaken TakeItem() {
    const EventObject& list = *list_;
    // A drive screen without locations goes on to the selected line like the other screens.
    if (IsDriveContentScreen(list.type) && list.source.locations && !list.source.locations->empty())
      return CheckTheDrive((*list.source.locations)[0]);
    const int index = FindSelectedLineIndex(list);
    if (index < 0) {
      Fail(MakeResult(kSelectedItemMissing));
      return ItemTaken::kFailed;
    }
    // The location is found by the line's own number, not by its index in the list of lines.
    const int lineNumber = list.lines[static_cast<std::size_t>(index)].lineNumber;
    const LocationRecord* node = list.source.locations ? GetNthLocation(*list.source.locations, lineNumber) : nullptr;
    if (node == nullptr) {
      Fail(MakeResult(1676, 'F', "Inconsistency error. Selected item not found. QORV can not continue."));
      return ItemTaken::kFailed;
    }
    // A copy, because CollectLocations resets the address scheme of item_, and the screen's list
    // must not change with it.
    item_ = *node;
    return ItemTaken::kTaken;
  }

  ItemTaken CheckTheDrive(const LocationRecord& shown) {
    // Set first, since path, address scheme and image type of the shown disk feed the check.
    item_ = shown;
    DriveState check;
    InitDriveState(ctx_, &check);
    check.driveLetter = plat::RawDriveLetter(item_.device.path);
    check.addressScheme = item_.addressScheme;
    check.imageType = item_.imageType;
    check.nameByImageType = 0;
    check.samplerType = kSamplerNone;
    check.diskCheck = 1;
    check.diskRequired = 1;
    check.inUseCheck = 1;
    check.expectedContent = 3;
    check.acceptCurrent = 1;
    check.escAllowed = 1;
    // Starts at 0, so that anything but a 1 written by the check counts as ended.
    checkStatus_ = 0;
    current_ = OpenDriveDevice(ctx_, current_, depth_, list_, 5, &check, {.progressLevel = progressLevelBase_},
                               nullptr, nullptr, &checkStatus_);
    if (checkStatus_ == 1) {
      // What the check found in the drive replaces what the screen showed, as the disk may have
      // been changed.
      item_ = check.driveInfo.location;
      BeginProgressLevel(ctx_, "FINDING DISK INFORMATION", "QORV is looking for disk information",
                         "This can take a while", 1, level_);
      ShowProgressLevel(ctx_, level_);
    }
    // Called for either outcome and before the return below, so a requested change is passed on
    // even when the check has ended without a disk.
    UpdateOverviewReturnRequest(ctx_, current_, checkStatus_, check.changeRequested, listKind_);
    if (checkStatus_ != 1) return ItemTaken::kCheckEnded;
    // Set only after a successful check; it selects the drive wording of the title, the labels and
    // the operating-system row.
    inDrive_ = true;
    return ItemTaken::kTaken;
  }

  // Prepares the texts that the title, the messages and the rows share, so it has to run before
  // them.
  bool NameThePartitionType() {
    DescribeLocation(ctx_, item_, &itemTexts_);
    int objectKind = 0;
    const ResultRecord r = GetImageTypeObjectKind(ctx_, item_.imageType, objectKind);
    if (!r.ok()) return Fail(r);
    // Both are needed: an object of kind 3 or 4, and an item that came out of the drive. Otherwise
    // the item is named by its name and not by its drive.
    inDriveKind_ = (objectKind == 3 || objectKind == 4) && inDrive_;
    partitionKind_ = item_.addressScheme.partitioned == kMarkerYes;
    // Without partitions ptype_ and configName_ stay at their defaults, and the noun below becomes
    // "Device".
    if (partitionKind_) {
      const ResultRecord p = GetPartitionTypeInfo(ctx_, item_.addressScheme.profile.partitionType, ptype_);
      if (!p.ok()) return Fail(p);
      configName_ = Format("%s %s", ptype_.name.c_str(), "Configuration");
    }
    partitionNoun_ = partitionKind_ ? ptype_.entryNoun : std::string("Device");
    return true;
  }

  // The code names the step that came up empty. "1/0/0" means that no partition was found on the
  // medium; "3/4/0" means that 4 were found but none was left after the selection.
  ResultRecord ReasonMessage(int reason, int found, int kept) const {
    return MakeResult(2275, 'E',
                      Format("No %ss found %s %s %s. No details can be displayed. Reasoncode is %d/%d/%d",
                             configName_.c_str(), itemTexts_.preposition.c_str(), itemTexts_.noun.c_str(),
                             itemTexts_.taggedName.c_str(), reason, found, kept));
  }

  // The label is for the message only; if it cannot be found, the message goes out with whatever
  // the label then holds.
  ResultRecord NothingFound(int code) const {
    std::string typeLabel;
    (void)GetImageTypeLabel(ctx_, item_.imageType, kLongName, kAsWritten, kAllCapitals, kKeepPunctuation,
                            kWithFamily, GetImageTypeLastFlag(ctx_, item_.imageType), typeLabel);
    return MakeResult(code, 'E', Format("No %s found. No details can be displayed.", typeLabel.c_str()));
  }

  // The item, or each partition of a whole partitioned medium.
  bool CollectLocations() {
    // Copied before the scheme of item_ is reset below, because the partition type and profile are
    // still needed to open the partitions.
    const AddressScheme scheme = item_.addressScheme;
    // Partition number -1 stands for the whole medium; a single partition or an unpartitioned item
    // stays one location.
    wholeMedium_ = partitionKind_ && scheme.partitionNumber == -1;
    if (!wholeMedium_) {
      locations_.push_back(item_);
      return true;
    }
    InitAddressScheme(ctx_, &item_.addressScheme);
    // The list goes in with the medium as its one entry and is expected to come back with an entry
    // for each partition.
    locations_.push_back(item_);
    int expanded = 0;
    found_ = 0;
    const ResultRecord r = OpenPartitionOfLocation(ctx_,
                                                   {.keepMode = 1,
                                                    .imageType = item_.imageType,
                                                    .partitionImageType = kImageTypeNotChosen,
                                                    .count = 1,
                                                    .partitionedList = 1,
                                                    .partitionType = scheme.profile.partitionType,
                                                    .profileId = scheme.profile.id},
                                                   locations_, &found_, &expanded);
    if (!r.ok()) return Fail(r);
    if (found_ == 0 || locations_.empty()) return Fail(ReasonMessage(1, 0, 0));
    return true;
  }

  bool ComposeTitle() {
    std::string label;
    // A type that several samplers share is named for their family.
    const bool family = !wholeMedium_ && item_.status != 29;
    const ResultRecord r = GetImageTypeLabel(ctx_, item_.imageType, kLongName, kAsWritten, kAllCapitals,
                                             kKeepPunctuation, family ? kWithFamily : kWithoutFamily,
                                             GetImageTypeLastFlag(ctx_, item_.imageType), label);
    if (!r.ok()) return Fail(r);
    title_ = inDriveKind_ ? Format("%s DETAILS - DRIVE %s", label.c_str(), itemTexts_.taggedDrive.c_str())
                          : Format("%s DETAILS OF %s", label.c_str(), itemTexts_.taggedName.c_str());
    // A title over 78 characters is split, with the name on a second line of up to 79. A drive
    // title stays on one line.
    if (title_.size() > 78 && !inDriveKind_)
      title_ = Format("%s DETAILS OF\n%s", label.c_str(), ShortenForDisplay(ctx_, PrefTables().FileNameDisplay, itemTexts_.taggedName, 79).c_str());
    title_ = UpperCaseCopy(title_);
    return true;
  }

  // The details of each location, kept for the item's image type.
  bool ReadDetails() {
    for (const LocationRecord& l : locations_) {
      ImageDetails d;
      d.location = l;
      // One details record for each location, in the same order, with only the location filled in
      // before the reader gets them.
      details_.push_back(d);
    }
    EiiiBankLayoutList layouts;
    // Emulator III hard disks have a reader of their own. The bank layouts it returns are not used
    // for this page and end with this method.
    ResultRecord r = IsEmuIIIHardDiskType(item_.imageType)
                         ? GetEiiiBankDetails(ctx_, 1, details_, &layouts, {})
                         : ReadImageDetails(ctx_, 1, details_, {});
    // The details are those of one disk: the failure of any of its parts is
    // the screen's; a reader still to come is a warning.
    for (std::size_t i = 0; r.ok() && i < details_.size(); ++i) r = details_[i].failure;
    if (r.code == 4991) r.severity = 'W';
    if (!r.ok()) return Fail(r);
    if (details_.empty()) return Fail(NothingFound(2276));
    r = MarkUnlistedImageTypes(ctx_, item_.imageType, wholeMedium_ ? 1 : 0, details_);
    if (!r.ok()) return Fail(r);
    // Status 25 is turned into 1 before the selection, so that such an entry gets the file-system
    // rows, which AddEntry adds for status 1 only.
    for (ImageDetails& d : details_)
      if (d.location.status == 25) d.location.status = 1;
    // Goes in as the full number and comes back as the number kept; an empty result ends the run
    // with a message.
    int count = static_cast<int>(details_.size());
    r = SelectImageDetails(ctx_, 0, item_.imageType, 29, details_, nullptr, nullptr, &count);
    if (!r.ok()) return Fail(r);
    if (count <= 0 || details_.empty()) return Fail(wholeMedium_ ? ReasonMessage(3, found_, 0) : NothingFound(2275));
    // One Emulator II hard disk among the entries is enough to widen the page from 75 to 78, as
    // its rows are made for the wider page.
    width_ = 75;
    for (const ImageDetails& d : details_)
      if (IsEmuIIHardDiskType(d.location.imageType)) width_ = 78;
    return true;
  }

  void Add(PageLine line) { page_.push_back(std::move(line)); }
  void Blank() { Add({{width_, " "}}); }

  bool ComposePage() {
    const int count = static_cast<int>(details_.size());
    for (int e = 0; e < count; ++e) {
      // A failing entry stops the page; the rows collected so far are not shown.
      if (!AddEntry(details_[static_cast<std::size_t>(e)], e, count)) return false;
    }
    return true;
  }

  // One location's lines, between separators when there are several.
  bool AddEntry(const ImageDetails& d, int e, int count) {
    DetailTextRecord texts;
    DescribeLocation(ctx_, d.location, &texts);
    const AddressScheme& es = d.location.addressScheme;
    // The partition index is used only for a real partition. For other items the entry stays
    // unread and AddNameAndSize gets null.
    const bool isPartition = es.partitioned == kMarkerYes && es.partitionNumber >= 0;
    PartitionEntry entry;
    if (isPartition) {
      const ResultRecord r = GetPartitionEntryAt(ctx_, es.profile, static_cast<int>(es.partitionIndex), &entry);
      if (!r.ok()) return Fail(r);
    }
    if (count > 1) {
      // The resize fills the text with dots to the page width, or cuts it there, so separators
      // have the same length whatever the names are. The second of three entries ends in "2/3"
      // before the dots.
      std::string separator = Format("...%s %s %d/%d", ptype_.name.c_str(), partitionNoun_.c_str(), e + 1, count);
      separator.resize(static_cast<std::size_t>(width_), '.');
      Add({{width_, separator}});
      Blank();
    }
    if (!AddNameAndSize(d, texts, isPartition ? &entry : nullptr) || !AddSamplerType(d)) return false;
    // Status 1 marks a valid file system; other entries end after name, size and sampler type.
    if (d.location.status == 1) AddFileSystem(d);
    if (d.location.status == 1 && IsEmuIIHardDiskType(d.location.imageType) && !AddEiiDisk(d)) return false;
    if (count > 1) {
      Blank();
      // The last entry closes with a dotted line, while the others leave a blank before the next
      // separator.
      if (e == count - 1)
        Add({{75, std::string(75, '.')}});
      else
        Blank();
    }
    return true;
  }

  // The name of the disk, image or partition, and its size.
  bool AddNameAndSize(const ImageDetails& d, const DetailTextRecord& texts, const PartitionEntry* entry) {
    std::string kindLabel;
    const ResultRecord r = GetImageTypeLabel(ctx_, d.location.imageType, kLongName, kFirstCapital, kAllCapitals,
                                             kKeepPunctuation, kWithoutFamily, kFirstFamilyVariant, kindLabel);
    if (!r.ok()) return Fail(r);
    // A disk in the drive is named by its drive letter, with a blank when it has none; other items
    // are named by their name, cut to 40.
    if (inDriveKind_)
      Add({{kLabelWidth, kindLabel + " in drive:"},
           {19, std::string(1, texts.driveLetter != 0 ? texts.driveLetter : ' ')}});
    else
      Add({{kLabelWidth, kindLabel + ":"},
           {40, ShortenForDisplay(ctx_, PrefTables().FileNameDisplay, d.location.name, 40)}});
    // The size of the whole medium at first; it is also the input for the partition size below.
    std::uint64_t size = MediumSize(d);
    std::string sizeLabel = inDriveKind_ ? "Disk Size:" : "Image Size:";
    if (entry != nullptr) {
      const AddressScheme& es = d.location.addressScheme;
      std::string pairLabel = Format("%s %s", ptype_.name.c_str(), partitionNoun_.c_str());
      // A label of 24 plus the colon makes 25 and still leaves a gap in the column of 28; a longer
      // one falls back on the noun alone.
      pairLabel = (pairLabel.size() > 24 ? partitionNoun_ : pairLabel) + ":";
      std::string value = Format("%s%s  (%s %d: %s)", texts.partitionIdLong.c_str(), "", "Configuration",
                                 es.profile.id, es.profile.name.c_str());
      // A value wider than the room left, 47 on a page of 75, is reduced to the partition's
      // identification.
      if (static_cast<int>(value.size()) > width_ - kLabelWidth) value = texts.partitionIdLong;
      // The column stays at 40 and takes all the room left only when the value needs more.
      Add({{kLabelWidth, pairLabel}, {static_cast<int>(value.size()) > 40 ? width_ - kLabelWidth : 40, value}});
      if (d.location.status == 29) {
        // A partition that holds no identified file system has its size on the medium.
        std::int64_t entrySize = 0;
        GetPartitionSizeOnMedium(ctx_, *entry, static_cast<std::int64_t>(size), &entrySize, nullptr);
        // A negative size would become a huge number when made unsigned, so it is raised to 0
        // first.
        size = static_cast<std::uint64_t>(std::max<std::int64_t>(entrySize, 0));
      }
      sizeLabel = Format("%s %s Size:", ptype_.name.c_str(), partitionNoun_.c_str());
      if (sizeLabel.size() > 25) sizeLabel = Format("%s Size:", partitionNoun_.c_str());
    }
    Add({{kLabelWidth, sizeLabel}, {19, SizeText(size)}});
    Blank();
    return true;
  }

  bool AddSamplerType(const ImageDetails& d) {
    const int entryStatus = d.location.status;
    std::string samplerName = "NOT IDENTIFIED";
    // Status 29 means that no file system was identified, so the image type is not asked for a
    // sampler.
    if (entryStatus != 29) {
      SamplerType samplerType = kSamplerNone;
      std::string name;
      const ResultRecord r = GetImageTypeSamplerType(ctx_, d.location.imageType, kLongName, kAllCapitals,
                                                     kKeepPunctuation, GetImageTypeLastFlag(ctx_, d.location.imageType),
                                                     samplerType, &name);
      if (!r.ok()) return Fail(r);
      samplerName = name;
    }
    Add({{kLabelWidth, "Sampler Type:"}, {19, samplerName}});
    // Any other status than 1 or 29 keeps the sampler name but gets this extra row, with a blank
    // label to line it up under the value above.
    if (entryStatus != 1 && entryStatus != 29) Add({{kLabelWidth, " "}, {19, "Invalid File System !"}});
    return true;
  }

  // An Emulator II hard disk's geometry and the errors it recorded, from the
  // file-system record its details carry.
  bool AddEiiDisk(const ImageDetails& d) {
    EiiFileSystemMeta meta;
    // The record has to be initialised before the decoder fills it from the system block.
    InitFileSystemInfo(ctx_, &meta);
    const ResultRecord r = DecodeEiiFileSystemMeta(ctx_, &meta, d.indexData.eiiSystemBlock);
    if (!r.ok()) return Fail(r);
    // The geometry rows appear only when the record has them enabled; the error count follows in
    // either case.
    if (meta.Format.enabled == 1) {
      Add({{kLabelWidth, "Original Disk Geometry:"}, {25, meta.Format.name}});
      for (PageLine& row : EiiGeometryRows(meta.Format, kLabelWidth)) Add(std::move(row));
    }
    Add(EiiErrorCountRow(meta, "No of Original HD Errors:", kLabelWidth));
    Blank();
    for (PageLine& row : EiiErrorLogRows(meta, " ", kLabelWidth, "          (error log)")) Add(std::move(row));
    Blank();
    const EiiDiskRows cylinder = EiiCylinderRows(meta, kLabelWidth);
    // The closing blank is also added when the record reports an additional cylinder but no rows
    // came back for it.
    if (!cylinder.empty() || meta.AdditionalCylinder == 1) {
      for (const PageLine& row : cylinder) Add(row);
      Blank();
    }
    return true;
  }

  // A valid file system: its sizes, its banks and its operating systems.
  void AddFileSystem(const ImageDetails& d) {
    // Clamped once, so that used and available add up to 100: a stored 103 shows 100 and 0.
    const int used = std::clamp(d.usedPercent, 0, 100);
    Add({{kLabelWidth, "Formatted Size:"}, {19, SizeText(FormattedSize(d))}});
    Add({{kLabelWidth, "Used Space:"}, {19, Format("%d %%", used)}});
    Add({{kLabelWidth, "Available Space:"}, {19, Format("%d %%", 100 - used)}});
    Blank();
    AddBankCounts(d);
    AddOperatingSystems(d);
  }

  void AddBankCounts(const ImageDetails& d) {
    // Negative counts are taken as 0 before they enter the subtraction.
    const int inUse = std::max(d.bankCount, 0);
    const int slots = std::max(d.indexData.bankSlots, 0);
    int disabled = 0;
    for (const DiskIndexEntry& x : d.indexEntries)
      if (x.state == kSlotUnavailable) ++disabled;
    // Disabled entries cannot outnumber the slots, which keeps the count in the text plausible.
    disabled = std::min(disabled, slots);
    // With 100 slots, 3 disabled and 40 in use, 57 are available; the result does not go below 0.
    const int availableBanks = std::max(slots - disabled - inUse, 0);
    Add({{kLabelWidth, "Number of Banks in Use:"}, {19, Format("%d", inUse)}});
    std::string available = Format("%d", availableBanks);
    if (disabled == 1) available = Format("%d  (%d bank location is disabled)", availableBanks, disabled);
    if (disabled > 1) available = Format("%d  (%d bank locations are disabled)", availableBanks, disabled);
    Add({{kLabelWidth, "No of Available Banks:"}, {41, available}});
    Blank();
  }

  // One row per slot; nothing while they cannot be read.
  void AddOperatingSystems(const ImageDetails& d) {
    std::vector<OsInfo> systems;
    int slotsOs = 0, several = 0, systemsFound = 0;
    // A failure here is not the page's: the operating-system rows are left out and the rest is
    // shown.
    if (!MakeOsOnDiskEntries(ctx_, systems, d.location, &slotsOs, &several).ok() || systems.empty()) return;
    OsDetailsRequest req;
    req.several = several;
    req.missingMode = 2;
    if (!GetImageOsInfo(ctx_, systems, req, &systemsFound, nullptr).ok()) return;
    for (std::size_t k = 0; k < systems.size(); ++k) {
      const OsInfo& os = systems[k];
      std::string value;
      // Status 1 shows the name alone and status 2 adds that it is unverified. The "No (valid) OS"
      // text can only stand in the first row, and only when no system was found at all.
      if (os.status == 1) value = os.name;
      else if (os.status == 2) value = Format("%s, unverified - may be invalid", os.name.c_str());
      else if (k == 0 && systemsFound == 0) value = inDrive_ ? "No (valid) OS on disk" : "No (valid) OS on image";
      // Empty slots give no row but keep their number: with systems in slots 1 and 3 the labels
      // read #1 and #3.
      if (value.empty()) continue;
      Add({{kLabelWidth, systemsFound < 2 ? std::string("Operating System:")
                                          : Format("Operating System #%d:", static_cast<int>(k) + 1)},
           {width_ - kLabelWidth, value}});
    }
    Blank();
  }

  CallContext& ctx_;
  int* depth_;
  const int progressLevelBase_;
  const int level_;
  const int listKind_;
  // The screen on top at the moment, replaced by each call that pushes or pops; it is what Run
  // returns.
  EventObject* current_ = nullptr;
  // The list screen with the selection; its lines and locations are read when the item is taken.
  EventObject* list_ = nullptr;
  // Starts as a good result and is replaced through Fail by the step that stops the run.
  ResultRecord failure_ = InitResultRecord();
  // Written by the drive check; 1 means that the disk can be read.
  int checkStatus_ = 0;

  LocationRecord item_;
  DetailTextRecord itemTexts_;
  bool inDrive_ = false;     // the disk in the drive of a drive screen
  bool inDriveKind_ = false; // ... and of a disk image type
  bool partitionKind_ = false;
  bool wholeMedium_ = false;
  // The number of partitions found, reported in the reason message; it is counted anew for a whole
  // medium.
  int found_ = 1;
  PartitionTypeInfo ptype_;
  std::string configName_;
  std::string partitionNoun_;
  LocationList locations_;
  ImageDetailsList details_;
  std::string title_;
  // Settled in ReadDetails, before the first row is made, because blanks, separators and value
  // columns are measured with it.
  int width_ = 75;
  std::vector<PageLine> page_;
};

} // namespace

// A new run for each call, so nothing is carried over from one page to the next.
EventObject* ShowDiskDetails(CallContext& ctx, EventObject* current, int* depth, const ProgressPart& progress,
                             int listKind, FlowOutcome* status) {
  return DiskDetailsRun(ctx, depth, progress.progressLevel, listKind).Run(current, status);
}

} // namespace qorv
