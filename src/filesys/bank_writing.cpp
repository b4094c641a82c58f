/*
 * Registers a bank on a target and writes a byte range of it there. WriteBankClusters is the full
 * path: in mode 0 it calls WriteBankToDisk, which checks the target, makes or updates the index
 * and hands back a filled context and the bank's first cluster; in other modes it finds the bank
 * in the given context. It then turns the byte range into runs on the medium and writes them
 * through the caller's open handle, a file made anew or a medium opened here. Index lists and
 * chains travel in BankReadingContext, and registration must come before the data, because the
 * chains decide where the data goes.
 */
#include "filesys/bank_writing.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/byte_access.h"
#include "base/format.h"
#include "catalogue/code_maps.h"
#include "catalogue/family_areas.h"
#include "catalogue/image_disk_traits.h"
#include "catalogue/image_type_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_attributes.h"
#include "catalogue/os_parts.h"
#include "catalogue/text_utils.h"
#include "catalogue/type_checks.h"
#include "files/file_ops.h"
#include "files/host_files.h"
#include "filesys/bank_index.h"
#include "filesys/cluster_chains.h"
#include "filesys/cluster_runs.h"
#include "filesys/hd_save.h"
#include "filesys/index_summary.h"
#include "filesys/medium_reading.h"
#include "filesys/os_services.h"
#include "media/disk_access.h"
#include "media/location_text.h"
#include "media/medium.h"
#include "platform/files.h"
#include "platform/safe_replace.h"
#include "prefs/store_utils.h"
#include "base/progress_sink.h"

namespace qorv {

namespace {

using namespace cluster_runs;

constexpr std::uint32_t kEmaxBankBytes = 552960;
constexpr std::uint32_t kFloppyBytes = 819200;
// Fills run buffers before anything is read into them, and the rest of the last sector behind a
// bank's end.
constexpr std::uint8_t kBlank = 0x20;

bool IsSingleBankType(ImageType t) { return ImageDiskTraitsOf(t).oneBank; }

bool IsHardDiskType(ImageType t) {
  return IsBankHardDiskType(t);
}

bool IsAkaiIndexType(ImageType t) { return IsAkaiFloppyType(t); }

std::string Trimmed(CallContext& ctx, const std::string& s) { return StripCharacter(ctx, s, ' ', 1); }

// The model a bank's sampler code needs, -1 when not checked.
int ModelOfCode(int code) {
  // Codes 3, 4 and 9 share one model, so banks of these codes are accepted on the same media. The
  // -1 makes CheckTarget skip the comparison altogether.
  switch (code) {
  case 0: return kModelEmaxI;
  case 1: return kModelEmaxII;
  case 2: return kModelAkai;
  case 3: case 4: case 9: return kModelEmuIII;
  case 5: return kModelEmuII;
  default: return -1;
  }
}

// The fixed sizes of a single-bank target of a type; a type without a row
// takes the bank's own size.
struct SingleBankSizes {
  ImageType imageType = kImageTypeNone;
  std::uint32_t dataBytes = 0;   // 0: the bank's size, or with osOnly the operating system's
  std::uint32_t header = 0;      // bytes before the data
  std::uint32_t mediumBytes = 0; // 0: the header and the data
  std::uint32_t osArea = 0;
  // With this set the summary gets no bank slots, and the whole data size counts as the operating
  // system's area.
  bool osOnly = false;           // the medium holds an operating system and no bank slots
};

// The row is found by image type. A floppy row fixes the data at 819200 bytes whatever the bank's
// size, while the emx rows put a header before 552960 bytes of data.
constexpr SingleBankSizes kSingleBankSizes[] = {
    {.imageType = kImageTypeEmaxIEmx, .dataBytes = kEmaxBankBytes, .header = kEmaxutilHeaderLength},
    {.imageType = kImageTypeEmaxIIEmx, .dataBytes = kEmaxBankBytes, .header = kEmaxutilHeaderLength},
    {.imageType = kImageTypeEmaxFloppyDisk, .dataBytes = kFloppyBytes, .osArea = kEmaxOsArea},
    {.imageType = kImageTypeEmaxIFloppyImage, .dataBytes = kFloppyBytes, .osArea = kEmaxOsArea},
    {.imageType = kImageTypeEmaxIIFloppyImage, .dataBytes = kFloppyBytes, .osArea = kEmaxOsArea},
    {.imageType = kImageTypeEmaxIHxcImage, .dataBytes = kFloppyBytes, .osArea = kEmaxOsArea},
    {.imageType = kImageTypeEmaxIIHxcImage, .dataBytes = kFloppyBytes, .osArea = kEmaxOsArea},
    {.imageType = kImageTypeEmaxISounddesigner, .dataBytes = kEmaxBankBytes, .mediumBytes = 553080},
    {.imageType = kImageTypeEmuIIIOs, .osOnly = true},
    {.imageType = kImageTypeEmuIIIOsFloppyDisk, .dataBytes = kFloppyBytes, .osOnly = true},
    {.imageType = kImageTypeEmuIIIOsFloppyImage, .dataBytes = kFloppyBytes, .osOnly = true},
    {.imageType = kImageTypeEmuIIIOsHxcImage, .dataBytes = kFloppyBytes, .osOnly = true},
};

// Both results refer to static storage, so the caller may keep the reference.
const SingleBankSizes& SingleBankSizesOf(ImageType imageType) {
  static constexpr SingleBankSizes kBankSized{};
  for (const SingleBankSizes& row : kSingleBankSizes)
    if (row.imageType == imageType) return row;
  return kBankSized;
}

// The summary of a single-bank target, with its fixed sizes.
DiskIndexData SingleBankSummary(CallContext& ctx, const BankHeader& bank, const LocationRecord& location) {
  // The whole bank is described as one cluster as large as its data, which lets the cluster
  // arithmetic for disks serve single-bank files too: on a floppy image each offset from 0 to
  // 819199 falls in cluster 1.
  DiskIndexData d;
  int found = 0;
  const int type = TranslateSamplerCode(ctx, bank.samplerCode, 0);
  const int model = MapSamplerTypeToOsModel(ctx, type, 1, &found);
  d.mediumModel = static_cast<std::uint8_t>(found == 1 ? model : 0);
  d.location = location;
  d.clusterCount = 1;
  d.bankSlots = d.bankSlotsSecond = 1;
  // A negative size would turn into a huge unsigned one, so it is raised to 0 before the cast.
  const auto bankBytes = static_cast<std::uint32_t>(std::max<std::int32_t>(bank.bankSize, 0));
  const auto osBytes = static_cast<std::uint32_t>(std::max<std::int32_t>(bank.osPartSize, 0));
  const SingleBankSizes& sizes = SingleBankSizesOf(location.imageType);
  // A fixed size wins, then the operating system's size, then the bank's. For kImageTypeEmuIIIOs
  // with an osPartSize of 300000 the data size and the system area both become 300000; for
  // kImageTypeEmuIIIOsFloppyDisk both are 819200.
  d.dataSizeLow = sizes.dataBytes != 0 ? sizes.dataBytes : sizes.osOnly ? osBytes : bankBytes;
  d.dataStart = sizes.header;
  d.mediumSize = sizes.mediumBytes != 0 ? sizes.mediumBytes : sizes.header + d.dataSizeLow;
  d.osAreaSize = sizes.osOnly ? d.dataSizeLow : sizes.osArea;
  if (sizes.osOnly) d.bankSlots = d.bankSlotsSecond = 0;
  d.clusterSize = d.dataSizeLow;
  return d;
}

ResultRecord Refused(const DetailTextRecord& w, ImageType type) {
  return MakeResult(4714, 'F',
                    Format("Internal error. Banks can not be written %s %s %s. Reasoncode is %d. QORV can not "
                           "continue",
                           w.preposition.c_str(), w.noun.c_str(), w.taggedName.c_str(), type.value()));
}

// The emaxutil text alone makes the file anew; the old file stays whole
// until the new one is complete.
ResultRecord WriteEmaxutilText(CallContext& ctx, const LocationRecord& location, const DetailTextRecord& w) {
  const std::span<const std::uint8_t> text(reinterpret_cast<const std::uint8_t*>(kEmaxutilText),
                                           kEmaxutilHeaderLength);
  const std::string path = CompleteHostPath(ctx, location.fullPath);
  MediumHandle medium;
  InitMediumHandle(ctx, &medium);
  medium.imageType = location.imageType;
  // The medium is captured by reference, so the message carries the text of the latest call made
  // through it, not the one it had when the lambda was made.
  const auto failure = [&](std::int32_t code, const char* what, plat::DWORD error) {
    return MakeResult(code, 'E',
                      Format("Problem %s %s %s. Error is %u.%s", what, w.noun.c_str(), w.taggedName.c_str(),
                             static_cast<unsigned>(SplitAppErrorValue(error)), medium.lastResult.text.c_str()));
  };
  if (plat::GetFileAttributesA(path) != plat::INVALID_FILE_ATTRIBUTES) {
    // A read-only file, or one in use, is refused as the direct write would refuse it.
    const plat::HANDLE old = OpenMedium(ctx, path, plat::GENERIC_READ | plat::GENERIC_WRITE, kFileShareModeFirst,
                                        nullptr, plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, 0, &medium);
    if (old == plat::INVALID_HANDLE_VALUE) return failure(71, "opening", plat::GetLastError());
    (void)CloseMedium(ctx, old, &medium); // nothing was written through it
  }
  // The callback turns the step that failed into this module's codes: 71 for opening, 2017 for
  // closing, 73 for writing and 72 when the sector was not found. Only a failed cleanup needs the
  // temporary file's name and is described by the platform layer.
  return WriteWholeFile(ctx, path, text, [&](plat::ReplaceStep step, plat::DWORD error, const std::string& temp) {
    switch (step) {
    case plat::ReplaceStep::Open: return failure(71, "opening", error);
    case plat::ReplaceStep::Close: return failure(2017, "closing", error);
    case plat::ReplaceStep::Cleanup: return plat::DescribeReplaceFailure(step, path, error, temp);
    default:
      if (SplitAppErrorValue(error) == plat::ERROR_SECTOR_NOT_FOUND)
        return MakeResult(72, 'E',
                          Format("Problem writing to %s %s. The file has probably not been formatted for the "
                                 "requested sampler type. Error is %u.%s",
                                 w.noun.c_str(), w.taggedName.c_str(),
                                 static_cast<unsigned>(SplitAppErrorValue(error)), medium.lastResult.text.c_str()));
      return failure(73, "writing to", error);
    }
  });
}

} // namespace

void WriteBankNameFields(CallContext& ctx, std::span<std::uint8_t> data, std::string_view name) {
  // A buffer that ends before the second field is left untouched and no error is raised, so the
  // two copies of the name are never written singly.
  if (data.size() < kBankNameFieldsEnd) return;
  const std::string fitted = FitTextToWidth(ctx, name, 16, 0, 1);
  ByteWriter w(data);
  w.PutText(16, 16, fitted, ' ');
  w.PutText(76, 16, fitted, ' ');
}

namespace {

// One registration of a bank on a target: the target's words, the index
// work for a single-bank file or a hard disk, the checks, the index read
// again after a change and the outputs, each a step.
class BankDiskWriting {
public:
  // The bank and the location are held by reference and must outlive the object. Whether the index
  // was loaded is settled once here, and later steps rely on it not changing. The given context
  // must not be null, since it is read in the initialiser list.
  BankDiskWriting(CallContext& ctx, const BankHeader& bank, const LocationRecord& location, std::uint32_t first,
                  BankReadingContext* given)
      : ctx_(ctx), bank_(bank), location_(location), first_(first), given_(given),
        loaded_(given->indexLoaded == 1), type_(location.imageType) {}

  ResultRecord Run(int updateIndex, const SavingArgs& saving, const BankDiskWriteOutputs& out) {
    ResultRecord r = DescribeTarget();
    if (!r.ok()) return r;
    // An index the caller has loaded is taken as it is unless updateIndex is 1; without a loaded
    // index the registration always runs.
    if (!loaded_ || updateIndex == 1) {
      if (IsSingleBankType(type_)) {
        r = RegisterSingleBank();
      } else if (IsHardDiskType(type_)) {
        // Akai index types pass this chain without a registration; their index is read later, in
        // FindFirstCluster.
        r = RegisterOnHardDisk(saving, out.plan);
      } else if (!IsAkaiIndexType(type_)) {
        r = Refused(words_, type_);
      }
      if (!r.ok()) return r;
    }
    // Hard disks were checked before their registration.
    if (!IsHardDiskType(type_) || first_ > 0) {
      // RegisterOnHardDisk returns for a later part before it reaches its own CheckTarget, so a
      // hard disk with first_ above 0 is checked here.
      r = CheckTarget();
      if (!r.ok()) return r;
    }
    // Only the first part may do this, as the file is replaced by the header text alone and a
    // later part would lose the data already written. It follows CheckTarget so that a refused
    // bank leaves the old file in place.
    if (IsEmaxEmxType(type_) && first_ == 0 && !loaded_) {
      r = WriteEmaxutilText(ctx_, location_, words_);
      if (!r.ok()) return r;
    }
    // Set only when the index on the disk was rewritten. A planned save has written nothing yet,
    // and reading the disk again would replace the planned lists with the old ones.
    if (changed_) {
      r = ReadIndexAgain();
      if (!r.ok()) return r;
    }
    // Stays 1 for targets without an index, whose data is the single cluster numbered 1.
    std::int64_t firstOfBank = 1;
    r = FindFirstCluster(firstOfBank);
    if (!r.ok()) return r;
    // Nothing is handed to the caller's context or outputs before each step has succeeded; only
    // the plan is filled earlier.
    HandBack(firstOfBank, out);
    return InitResultRecord();
  }

private:
  // The target's label, sampler and words, and the working index.
  ResultRecord DescribeTarget() {
    int kind = 0;
    ResultRecord r = GetImageTypeObjectKind(ctx_, location_.imageType, kind);
    if (!r.ok()) return r;
    const bool physical = IsPhysicalDiskKind(kind) == 1;
    // A type that several samplers share is named for their family.
    r = GetImageTypeLabel(ctx_, location_.imageType, kLongName, kAsWritten, kAllCapitals, kKeepPunctuation,
                          kWithFamily, GetImageTypeLastFlag(ctx_, location_.imageType), label_);
    if (!r.ok()) return r;
    if (!physical) label_ += " file";
    SamplerType targetSampler{};
    r = GetImageTypeSamplerType(ctx_, location_.imageType, kMediumName, kAsWritten, kBlankPunctuation,
                                kFirstFamilyVariant, targetSampler, &samplerName_);
    if (!r.ok()) return r;
    shortNoun_ = physical ? "disk" : "file";
    bankName_ = Trimmed(ctx_, bank_.name);

    // The steps work on a copy of a loaded context, so a failure on the way leaves the caller's
    // lists as they were. Without a loaded index a new context is set up, which needs the image
    // type, address scheme and location before anything can be read through it.
    work_ = loaded_ ? *given_ : NewBankReadingContext(ctx_);
    if (!loaded_) {
      InitMediumHandle(ctx_, &work_.medium);
      work_.medium.imageType = location_.imageType;
      work_.medium.addressScheme = location_.addressScheme;
      work_.indexData.location = location_;
    }
    InitDetailTextRecord(ctx_, &words_);
    DescribeLocation(ctx_, loaded_ ? given_->indexData.location : location_, &words_);
    return r;
  }

  // The sector size and the sampler of the working index data.
  ResultRecord CheckTarget() {
    // The model comes from the index data, so the index must be read or built before this check.
    // Akai media only have an upper limit of 1024 bytes per sector; other models go by the table
    // of supported sizes.
    const std::uint8_t model = work_.indexData.mediumModel;
    const std::uint32_t sector = LocationSectorSize(work_.indexData.location);
    if (model == kModelAkai) {
      if (sector > 1024)
        return MakeResult(479, 'E', Format("QORV can not write to %ss having a sectorsize bigger than 1024 Bytes",
                                           label_.c_str()));
    } else if (IsSectorSizeSupported(ctx_, kImageTypeAny, sector) == 0) {
      return MakeResult(478, 'E', Format("QORV can not write to %ss having a sectorsize of %d Bytes", label_.c_str(),
                                         static_cast<int>(sector)));
    }
    // A bank with code 5 needs kModelEmuII and is refused with 51 on a kModelEmuIII medium. The
    // reason codes in the message are both one higher than the values used here.
    const int needed = ModelOfCode(bank_.samplerCode);
    if (needed >= 0 && needed != model)
      return MakeResult(51, 'E',
                        Format("%s is a %s which is incompatible with the input %s bank. Reasoncode is %d/%d.",
                               words_.name.c_str(), shortNoun_.c_str(), samplerName_.c_str(), model + 1,
                               bank_.samplerCode + 1));
    return InitResultRecord();
  }

  ResultRecord RegisterSingleBank() {
    // A later part continues data that must already be there, so the recorded size is looked up
    // before the summary below replaces it.
    if (first_ > 0) {
      DiskIndexData recorded = work_.indexData;
      if (!loaded_) {
        ResultRecord r = ReadDiskIndexData(ctx_, location_, &recorded);
        if (!r.ok()) return r;
      }
      // The size is kept in two 32-bit halves; the high one is widened before the shift, so a high
      // half of 1 and a low half of 0 give 4294967296.
      const std::uint64_t size = (static_cast<std::uint64_t>(recorded.dataSizeHigh) << 32) | recorded.dataSizeLow;
      // Equality passes, since the part may begin directly behind the existing data: with 65536
      // bytes recorded, a part at 65536 is accepted and one at 65537 is refused.
      if (size < first_)
        return MakeResult(50, 'F',
                          Format("Address out of range of existing %s %s.", label_.c_str(), bankName_.c_str()));
    }
    work_.indexData = SingleBankSummary(ctx_, bank_, location_);
    work_.entries.clear();
    // One node that ends at once matches the cluster count of 1 in the summary. The cursor is
    // dropped whenever the chain list is assigned anew, because a position remembered in the old
    // list need not fit the new one.
    work_.clusters = ClusterChain{ClusterChainNode{kChainEnd}};
    DropChainCursor(work_);
    return InitResultRecord();
  }

  // A first part finds room and replaces the slot's bank in one rewrite; a
  // later part must find the bank registered as it is.
  ResultRecord RegisterOnHardDisk(const SavingArgs& saving, HdIndexPlan* plan) {
    ResultRecord r = InitResultRecord();
    if (!loaded_) {
      r = ReadDiskIndex(ctx_, location_, 0, 0, &work_);
      if (!r.ok()) return r;
      made_ = true;
    }
    // An index without entries still gets one to search, numbered as a placeholder.
    if (work_.entries.empty()) {
      DiskIndexEntry placeholder;
      placeholder.number = kEntryPlaceholder;
      work_.entries.push_back(placeholder);
    }
    DiskIndexEntry slot;
    r = FindDiskIndexEntry(ctx_, bank_.bankNumber, work_.entries, &slot);
    const bool inUse = r.ok() && slot.state != kSlotFree;
    // Code 26 is let through and the slot then counts as free; another failure of the search ends
    // the registration.
    if (!r.ok() && r.code != 26) return r;
    // Starts as a copy of the new bank and then takes number, name, size and state from the index
    // entry, so the remaining fields are the new bank's. It is passed on only when the slot is in
    // use.
    BankHeader old = bank_;
    if (inUse) {
      old.bankNumber = slot.number;
      old.name = slot.name;
      old.bankSize = static_cast<std::int32_t>(slot.size);
      old.sampleDataEnd = 0;
      old.indexState = slot.state;
      int ok = 0;
      // A type code without a counterpart leaves the new bank's own sampler code in place.
      const int code = MapBankKindCode(slot.typeCode, bank_.samplerCode == kSamplerCodeEmaxII ? 1 : 0, &ok);
      old.samplerCode = static_cast<std::int8_t>(ok == 1 ? code : bank_.samplerCode);
    }
    if (first_ > 0) return CheckRegisteredBank(slot, inUse);
    // Room and compatibility are both settled before the index is touched, so a bank that is
    // refused here leaves the disk's index unchanged.
    r = CheckRoom(slot, inUse);
    if (!r.ok()) return r;
    r = CheckTarget();
    if (!r.ok()) return r;
    // Planning needs a caller that takes the plan and a save without operating system data. If no
    // plan comes of it, control falls through to the direct replacement below.
    if (plan != nullptr && saving.osInfo == nullptr) {
      r = PlanBankOnHdFileSystem(ctx_, kHdSave, inUse ? &old : nullptr, &bank_, &work_, saving.backedUp, plan);
      if (!r.ok()) return r;
      if (plan->planned) {
        // A bank that fits only on clusters of the bank it replaces would
        // have its data written over that bank's before its registration:
        // a stop between the two would leave neither bank whole. The disk
        // counts as full for it.
        if (inUse && TakesClustersOf(slot, *plan)) {
          *plan = HdIndexPlan{};
          return MakeResult(kBankTargetFull,
                            Format(kBankTargetFullText, words_.capNounThe.c_str(), words_.taggedName.c_str()));
        }
        // Nothing is written yet: the working lists are the planned ones.
        work_.entries = plan->entries;
        // Taken over only after TakesClustersOf has run, as that test needs the old chains to find
        // the clusters of the replaced bank.
        work_.clusters = plan->clusters;
        DropChainCursor(work_);
        made_ = true;
        return r;
      }
    }
    // This path changes the index on the disk at once, which is why changed_ is set and Run reads
    // the chains and entries again before it looks for the first cluster.
    r = ReplaceBankOnHdFileSystem(ctx_, inUse ? &old : nullptr, bank_, &work_, saving.backedUp, saving.osInfo,
                                  saving.osInfoKind, saving.osInfoLength);
    if (!r.ok()) return r;
    changed_ = true;
    return r;
  }

  // Whether the bank the plan saves lies on a cluster of the slot's old bank.
  bool TakesClustersOf(const DiskIndexEntry& slot, const HdIndexPlan& plan) const {
    // The old bank is followed through the present chains and the new one through the plan's. An
    // old bank on clusters 5, 6 and 7 and a planned one on 7 and 8 share cluster 7, so the result
    // is true.
    const std::vector<std::uint32_t> old = ListChainClusters(work_.clusters, slot.firstCluster, slot.clusterCount);
    DiskIndexEntry saved;
    // A plan that does not list the bank cannot be compared and counts as sharing nothing.
    if (!FindDiskIndexEntry(ctx_, bank_.bankNumber, plan.entries, &saved).ok()) return false;
    for (const std::uint32_t c : ListChainClusters(plan.clusters, saved.firstCluster, saved.clusterCount))
      if (std::find(old.begin(), old.end(), c) != old.end()) return true;
    return false;
  }

  ResultRecord CheckRegisteredBank(const DiskIndexEntry& slot, bool inUse) {
    const DetailTextRecord& w = words_;
    if (!inUse)
      return MakeResult(53, 'F', Format("Bank has not been allocated %s %s %s", w.preposition.c_str(),
                                        w.nounThe.c_str(), w.taggedName.c_str()));
    // On these two kinds of hard disk the size in the index is not compared with the bank's; name
    // and state must still agree.
    const bool sizeFree =
        IsEmaxIHardDiskType(type_) || IsEmuIIHardDiskType(type_);
    // Names are compared without their padding blanks. A later part is accepted only if the slot
    // still holds the bank the first part registered, otherwise its data would land in another
    // bank's clusters.
    if (Trimmed(ctx_, slot.name) != bankName_ || (slot.state != kSlotBackedUp && slot.state != kSlotNeedsBackup) ||
        (!sizeFree && static_cast<std::int64_t>(slot.size) != bank_.bankSize))
      return MakeResult(kBankAllocationMismatch,
                        Format(kBankAllocationMismatchText,
                               w.preposition.c_str(), w.nounThe.c_str(), w.taggedName.c_str()));
    return InitResultRecord();
  }

  // Room for the bank: in the system area, in whole clusters, or in bytes.
  ResultRecord CheckRoom(const DiskIndexEntry& slot, bool inUse) {
    const DetailTextRecord& w = words_;
    const std::uint8_t model = work_.indexData.mediumModel;
    ResultRecord full =
        MakeResult(kBankTargetFull, Format(kBankTargetFullText, w.capNounThe.c_str(), w.taggedName.c_str()));
    // An operating system goes into the system area and is measured against that alone; free
    // clusters play no part in it.
    if (MatchOsFileKind(ctx_, bank_.bankNumber, bank_.samplerCode, 1, 0) == 1) {
      int fits = 0;
      std::uint32_t at = 0;
      ResultRecord r =
          CallCheckOsAreaBanks(ctx_, bank_.bankNumber, static_cast<std::uint32_t>(bank_.osPartSize), work_, &fits, &at);
      if (!r.ok()) return r;
      if (fits != 1) return full;
    } else if (model == kModelEmaxII || model == kModelEmuIII) {
      // Room counts in whole clusters, outside the areas of other parts.
      const std::uint64_t C = std::max<std::uint32_t>(work_.indexData.clusterSize, 1);
      // Rounded up to whole clusters, with one as the least: 100000 bytes in clusters of 32768
      // need 4, since 3 hold only 98304.
      const std::uint64_t need = std::max<std::uint64_t>(1, (GetHdBankBytes(ctx_, bank_, model) + C - 1) / C);
      std::uint64_t freeClusters = 0;
      ResultRecord r = CountFreeClusters(ctx_, work_.indexData, work_.clusters, bank_.bankNumber, &freeClusters);
      if (!r.ok()) return r;
      // The replaced bank's clusters count as free here. With 1 free and 3 in the old bank, a need
      // of 4 passes, yet a planned save can still be refused by TakesClustersOf, which does not
      // let the new data overwrite the old bank.
      if (inUse) freeClusters += ListChainClusters(work_.clusters, slot.firstCluster, slot.clusterCount).size();
      if (need > freeClusters) return full;
    } else {
      const std::int64_t freeBytes = ComputeDiskUsage(ctx_, work_.indexData, work_.clusters, work_.entries);
      // Here the replaced bank gives back its size in bytes, not in clusters. The sum is signed,
      // so a negative free count refuses the bank instead of wrapping to a large number.
      if (bank_.bankSize > freeBytes + (inUse ? static_cast<std::int64_t>(slot.size) : 0)) return full;
    }
    return InitResultRecord();
  }

  ResultRecord ReadIndexAgain() {
    // The chains are read before the entries, and the cursor is dropped before the result is
    // tested, because even a failed read may have changed the list.
    ResultRecord r = ReadClusterChains(ctx_, work_.clusters, work_.indexData.location, work_.indexData, nullptr, 0);
    DropChainCursor(work_);
    if (!r.ok()) return r;
    int found = 0;
    r = ReadBankIndex(ctx_, work_.indexData, work_.entries, &found, 0, nullptr, 0);
    if (!r.ok()) return r;
    // Entries from before the change must not pass for the disk's present index; with the list
    // empty, FindFirstCluster reports failure 362.
    if (found == 0) work_.entries.clear();
    made_ = true;
    return r;
  }

  ResultRecord FindFirstCluster(std::int64_t& firstOfBank) {
    // Targets without an index leave with no entries and with the caller's default first cluster.
    if (!IsHardDiskType(type_) && !IsAkaiIndexType(type_)) {
      work_.entries.clear();
      return InitResultRecord();
    }
    // No registration has read the index for these types, so it is read at this point unless the
    // caller's context brought it along.
    if (IsAkaiIndexType(type_) && !loaded_) {
      int found = 0;
      ResultRecord r = ReadBankIndex(ctx_, work_.indexData, work_.entries, &found, 0, nullptr, 0);
      if (!r.ok()) return r;
      made_ = true;
    }
    if (work_.entries.empty()) return MakeResult(362, 'F', "Bank initialisation problem.");
    DiskIndexEntry entry;
    ResultRecord r = FindDiskIndexEntry(ctx_, bank_.bankNumber, work_.entries, &entry);
    if (!r.ok()) return r;
    firstOfBank = entry.firstCluster;
    return r;
  }

  void HandBack(std::int64_t firstOfBank, const BankDiskWriteOutputs& out) {
    if (out.firstCluster != nullptr) *out.firstCluster = firstOfBank;
    if (out.fill != nullptr) {
      // The handle belongs to the caller and is passed on only with a loaded index; 0 stands for
      // none opened yet.
      out.fill->osHandle = loaded_ ? given_->osHandle : 0;
      out.fill->indexLoaded = loaded_ ? 1 : 0;
      out.fill->indexData = work_.indexData;
      out.fill->entries = work_.entries;
      out.fill->clusters = work_.clusters;
      DropChainCursor(*out.fill);
      out.fill->medium = work_.medium;
    }
    if (loaded_) {
      // The given context follows the disk's index and its medium's position.
      given_->medium = work_.medium;
      // Lists that were only planned are not copied into the given context, as the disk does not
      // hold them yet. The caller gets them through the plan and the fill output.
      if (changed_) {
        given_->entries = work_.entries;
        given_->clusters = work_.clusters;
        DropChainCursor(*given_);
      }
    }
    if (out.entriesMade != nullptr) *out.entriesMade = made_ ? 1 : 0;
    if (out.chainMade != nullptr) *out.chainMade = made_ ? 1 : 0;
  }

  CallContext& ctx_;
  const BankHeader& bank_;
  const LocationRecord& location_;
  const std::uint32_t first_;
  // Not owned, and written to in HandBack alone.
  BankReadingContext* given_;
  const bool loaded_;
  const ImageType type_;
  std::string label_;
  std::string samplerName_;
  std::string shortNoun_;
  std::string bankName_;
  // The context all steps read and change: a copy of the given one, or a fresh one when no index
  // was loaded.
  BankReadingContext work_;
  DetailTextRecord words_;
  // The index on the disk was rewritten, so the lists in memory are out of date until
  // ReadIndexAgain has run.
  bool changed_ = false;
  // Entries and chains were read or planned here instead of coming from the given context; it
  // stays false for single-bank files.
  bool made_ = false;
};

} // namespace

ResultRecord WriteBankToDisk(CallContext& ctx, const BankHeader& bank, const LocationRecord& location,
                             std::uint32_t first, BankReadingContext* given, int updateIndex,
                             const SavingArgs& saving, const BankDiskWriteOutputs& out) {
  // Tested before the object is made, since its constructor already reads from the context.
  if (given == nullptr)
    return MakeResult(kImageInfoMissing);
  return BankDiskWriting(ctx, bank, location, first, given).Run(updateIndex, saving, out);
}

namespace {

// The sector size the writer widens to, 0 for types it does not write.
std::uint64_t WriterSectorSize(ImageType t, int kind, const LocationRecord& location, std::uint64_t C) {
  // A physical disk is written in its own sector size; files and images take the one listed for
  // their type.
  if (IsPhysicalDiskKind(kind) == 1) return LocationSectorSize(location);
  std::uint64_t S = ImageDiskTraitsOf(t).writeSectorSize;
  if (S == 0 || C == 0) return S;
  // The listed size is given up when clusters are not whole multiples of it. With 512 listed,
  // clusters of 768 bytes lead to 256, while 1000 is divided by neither 256 nor 512, so the whole
  // cluster becomes the unit.
  if (C % S != 0 && (kind == kKindFloppyImage || kind == kKindHardDiskImage || kind == kKindHxcImage)) {
    for (S = 256; S < C && C % S != 0; S *= 2) {
    }
    if (S > C || C % S != 0) S = C;
  }
  return S;
}

ResultRecord WriteMediumFailure(std::int32_t code, const char* verb, const Words& w, plat::DWORD error,
                                const MediumHandle& medium) {
  const std::string hint = w.Hint(error);
  return MakeResult(code, 'E',
                    Format("Problem %s %s %s. %sError is %u.%s", verb, w.text.noun.c_str(), w.text.taggedName.c_str(),
                           hint.c_str(), static_cast<unsigned>(SplitAppErrorValue(error)),
                           medium.lastResult.text.c_str()));
}

ResultRecord WriteFailed(const Words& w, plat::DWORD error, const MediumHandle& medium) {
  // This error gets its own code, 69, and a text that names a wrongly formatted medium as the
  // probable cause; other errors become 70.
  if (error == plat::ERROR_SECTOR_NOT_FOUND)
    return MakeResult(69, 'E',
                      Format("Problem writing to %s %s. The %s has probably not been formatted for the requested "
                             "sampler type. Error is %u.%s",
                             w.text.noun.c_str(), w.text.taggedName.c_str(), w.text.mediumNoun.c_str(),
                             static_cast<unsigned>(SplitAppErrorValue(error)), medium.lastResult.text.c_str()));
  return WriteMediumFailure(70, "writing", w, error, medium);
}

// Reads the sector at `at` into `out` (what lies beyond the medium's end
// reads as blanks).
ResultRecord ReadBackSector(CallContext& ctx, plat::HANDLE os, MediumHandle& medium, std::uint64_t at,
                            std::span<std::uint8_t> out, const Words& w) {
  // The blanks go in first, so a read that ends early or meets the end of the medium leaves them
  // in the part it did not fill.
  std::fill(out.begin(), out.end(), kBlank);
  if (SeekMedium(ctx, os, static_cast<std::int64_t>(at), nullptr, plat::FILE_BEGIN, &medium) == plat::FALSE)
    return WriteMediumFailure(68, "positioning", w, plat::GetLastError(), medium);
  plat::DWORD got = 0;
  if (ReadMedium(ctx, os, out.data(), static_cast<plat::DWORD>(out.size()), &got, nullptr, &medium) == plat::FALSE &&
      plat::GetLastError() != plat::ERROR_HANDLE_EOF)
    return WriteMediumFailure(70, "writing", w, plat::GetLastError(), medium);
  return InitResultRecord();
}

// How the planned runs are written: the bank's bytes, whether the range
// ends the bank (in lastCluster), the sector size, whether sectors are read
// back around the range, and the progress.
struct RunWriting {
  std::span<const std::uint8_t> data;
  bool endsBank = false;
  // Compared with the last bank cluster of each run, so that of all runs only the one reaching the
  // end of the range is padded as the bank's end.
  std::uint64_t lastCluster = 0;
  std::uint64_t S = 0;
  bool aligned = false;
  bool progress = false;
  int level = 0;
  int step = 0;
};

ResultRecord WriteRuns(CallContext& ctx, plat::HANDLE os, MediumHandle& medium, Plan& plan, const RunWriting& how,
                       const Words& w) {
  const std::span<const std::uint8_t> data = how.data;
  const bool aligned = how.aligned;
  const std::uint64_t S = how.S;
  // Sorting does not mix up the data, because each run carries its own offset into the caller's
  // bytes.
  if (plan.runs.size() > 1)
    std::sort(plan.runs.begin(), plan.runs.end(), [](const LocationRangeRecord& a, const LocationRangeRecord& b) {
      return CompareRangeRecords(a, b) < 0;
    });
  double done = 0;
  std::vector<std::uint8_t> runBuffer;
  for (const LocationRangeRecord& run : plan.runs) {
    const auto& v = run.values;
    // In the run's buffer the bank's bytes lie from head up to wanted. With a length of 1024, a
    // head of 100 and a wanted end of 700, 600 bytes are the bank's; the 100 before and the 324
    // behind only complete the sectors.
    const auto length = static_cast<std::uint64_t>(v[kAlignedLength]);
    const auto head = static_cast<std::uint64_t>(v[kHeadSkip]);
    const auto wanted = static_cast<std::uint64_t>(v[kWantedEnd]);
    const auto alignedStart = static_cast<std::uint64_t>(v[kAlignedStart]);
    runBuffer.assign(length, kBlank);
    // Bytes of the touched sectors outside the range keep what the medium
    // holds; only behind the bank's end are they blanks.
    if (aligned && head > 0) {
      // The write covers whole sectors, so without this read the neighbouring bytes before the
      // range would be replaced by blanks. The run must be at least one sector long.
      ResultRecord r = ReadBackSector(ctx, os, medium, alignedStart, std::span(runBuffer).first(S), w);
      if (!r.ok()) return r;
    }
    const bool bankEnd = how.endsBank && static_cast<std::uint64_t>(v[kLastBankCluster]) == how.lastCluster;
    if (aligned && wanted < length && !bankEnd) {
      // When the run is a single sector, this reads the same sector as the head did, which does no
      // harm because the bank's bytes are not in the buffer yet.
      ResultRecord r = ReadBackSector(ctx, os, medium, alignedStart + length - S, std::span(runBuffer).last(S), w);
      if (!r.ok()) return r;
    }
    // Needed even though the buffer began as blanks: with a length of 512, a head of 100 and a
    // wanted end of 300, reading the head back filled the whole sector, and bytes 300 to 511 would
    // keep old contents.
    if (bankEnd) std::fill(runBuffer.begin() + static_cast<std::ptrdiff_t>(wanted), runBuffer.end(), kBlank);
    const auto from = static_cast<std::size_t>(v[kBufferOffset]);
    // Copied after both sectors have been read back, since those reads would otherwise overwrite
    // the new bytes.
    std::copy(data.begin() + static_cast<std::ptrdiff_t>(from),
              data.begin() + static_cast<std::ptrdiff_t>(from + (wanted - head)),
              runBuffer.begin() + static_cast<std::ptrdiff_t>(head));
    // Reading sectors back moves the position, so it is set anew for each run before the first
    // chunk is written.
    if (SeekMedium(ctx, os, static_cast<std::int64_t>(alignedStart), nullptr, plat::FILE_BEGIN, &medium) == plat::FALSE)
      return WriteMediumFailure(68, "positioning", w, plat::GetLastError(), medium);
    const auto chunkSize = static_cast<std::uint64_t>(v[kChunkSize]);
    const auto chunks = static_cast<std::uint64_t>(v[kChunkCount]);
    for (std::uint64_t chunk = 0; chunk < chunks; ++chunk) {
      const std::uint64_t at = chunk * chunkSize;
      // The last chunk takes what is left: a run of 100000 bytes in 2 chunks of 65536 is written
      // as 65536 and 34464.
      const std::uint64_t size = chunk + 1 == chunks ? length - at : chunkSize;
      plat::DWORD put = 0;
      if (WriteMedium(ctx, os, runBuffer.data() + at, static_cast<plat::DWORD>(size), &put, nullptr, &medium) ==
          plat::FALSE)
        return WriteFailed(w, plat::GetLastError(), medium);
      // A write that stops short ran out of room.
      if (put != size) return WriteFailed(w, plat::ERROR_DISK_FULL, medium);
      if (how.progress) {
        // Each chunk earns its share of the run's units, rounded up: with 10 units, the chunks of
        // 65536 and 34464 out of 100000 bytes add 7 and 4.
        done += std::ceil(static_cast<double>(v[kProgressUnits]) * static_cast<double>(size) /
                          static_cast<double>(length));
        AdvanceProgress(ctx, 0, how.level, how.step, done);
      }
    }
  }
  return InitResultRecord();
}

// The first cluster of a bank the index already lists, found by its slot,
// its sampler kind and its name.
ResultRecord FindListedBankStart(CallContext& ctx, const BankHeader& bank, const BankReadingContext& work,
                                 std::int64_t* F) {
  DetailTextRecord w;
  InitDetailTextRecord(ctx, &w);
  DescribeLocation(ctx, work.indexData.location, &w);
  int found = 0;
  const int bankKind = MapBankSamplerCode(bank.samplerCode, &found);
  if (found == 0)
    return MakeResult(kWrittenBankTypeInvalid,
                      Format(kWrittenBankTypeInvalidText,
                             w.preposition.c_str(), w.noun.c_str(), w.taggedName.c_str(), bank.bankNumber,
                             static_cast<int>(bank.samplerCode)));
  const std::string name = Trimmed(ctx, bank.name);
  const DiskIndexEntry* match = nullptr;
  // Remembers an entry with the right number but another kind or name, so that the error can show
  // what the slot really holds.
  const DiskIndexEntry* sameNumber = nullptr;
  for (const DiskIndexEntry& e : work.entries) {
    if (e.number != bank.bankNumber) continue;
    sameNumber = &e;
    // The number alone is not enough: the slot may meanwhile hold another bank, and writing to its
    // chain would destroy that one.
    if (AreSamplerKindsCompatible(e.typeCode, bankKind) == 1 && Trimmed(ctx, e.name) == name) {
      match = &e;
      break;
    }
  }
  if (match == nullptr)
    return MakeResult(2595, 'E',
                      Format("Inconsistency error. Bank %s in slot %d can't be found %s %s %s. Reasoncode is "
                             "%d.%d.%d\"%s\"",
                             name.c_str(), bank.bankNumber, w.preposition.c_str(), w.noun.c_str(),
                             w.taggedName.c_str(), sameNumber != nullptr ? sameNumber->typeCode : 0, bankKind,
                             static_cast<int>(bank.samplerCode),
                             sameNumber != nullptr ? Trimmed(ctx, sameNumber->name).c_str() : ""));
  *F = match->firstCluster;
  return InitResultRecord();
}

// The sector size the medium is written in, refused where it is not
// supported; 0 with *refusal set then.
std::uint64_t CheckedSectorSize(CallContext& ctx, const LocationRecord& location, int kind,
                                const BankReadingContext& work, std::uint64_t C, const Words& w,
                                ResultRecord* refusal) {
  const ImageType type = location.imageType;
  const std::uint64_t S = WriterSectorSize(type, kind, work.indexData.location, C);
  const ResultRecord refused =
      MakeResult(2513, 'E',
                 Format("Problem writing %s %s. Its sector size is not supported. Reasoncode is %d/%d",
                        w.text.noun.c_str(), w.text.taggedName.c_str(), type.value(), static_cast<int>(S)));
  // Types written in sectors of 1024 bytes insist on exactly that size on a physical disk, even
  // where the general check would allow another.
  const bool sectorsOf1024 = ImageDiskTraitsOf(type).writeSectorSize == 1024;
  // The zero tests stand first because the remainder below divides by S. A physical disk also
  // needs clusters of whole sectors and a supported size, and a numbered partition needs a
  // multiple of 512.
  const bool bad =
      S == 0 || C == 0 ||
      (w.physical && (C % S != 0 || (sectorsOf1024 ? S != 1024 : false) ||
                      IsSectorSizeSupported(ctx, type, static_cast<std::int64_t>(S)) == 0)) ||
      (location.addressScheme.partitioned == kMarkerYes && location.addressScheme.partitionNumber != -1 &&
       S % 512 != 0);
  // An unsuitable size that is not 0 is returned as 0 too, so the caller has one value to test and
  // finds the reason in *refusal.
  if (!bad) return S;
  *refusal = refused;
  return 0;
}

// The bank's last byte: behind it a touched sector is padded with blanks.
bool RangeEndsBank(const BankHeader& bank, const BankReadingContext& work, ImageType type, std::uint32_t last) {
  std::uint64_t bankBytes = static_cast<std::uint64_t>(std::max<std::int32_t>(bank.bankSize, 0));
  // On a hard disk the size in the index takes precedence over the one in the bank's header.
  if (IsHardDiskType(type))
    for (const DiskIndexEntry& e : work.entries)
      if (e.number == bank.bankNumber && e.state != kSlotFree) bankBytes = e.size;
  // The range is inclusive, so a bank of 1000 bytes ends with a last of 999 and not with 998. An
  // unknown size of 0 never counts as the end, and the bytes behind the range are then kept.
  return bankBytes > 0 && static_cast<std::uint64_t>(last) + 1 >= bankBytes;
}

} // namespace

ResultRecord WriteBankClusters(CallContext& ctx, const BankHeader& bank, const LocationRecord& location,
                               const BankClusterWrite& request, BankReadingContext* context, const SavingArgs& saving) {
  // A working copy: the steps below settle some of its values.
  BankClusterWrite req = request;
  if (req.progress.progressShare == 0) req.progress.progressOn = 0;
  const bool progress = req.progress.progressOn != 0;
  const int step = req.progress.progressStep + 1;
  const int total = req.progress.progressShare;
  if (progress) BeginProgressStep(ctx, req.progress.progressLevel, step, total, total);
  if (context == nullptr)
    return MakeResult(kImageInfoMissing);
  // The order is tested first so that the subtraction cannot wrap, and the count is taken in 64
  // bits: a range from 0 to 0xFFFFFFFF is 4294967296 bytes, not 0.
  if (req.last < req.first || req.data.size() < static_cast<std::uint64_t>(req.last) - req.first + 1)
    return MakeResult(kWrongAddressParameters);
  int kind = 0;
  ResultRecord r = GetImageTypeObjectKind(ctx, location.imageType, kind);
  if (!r.ok()) return r;
  const bool loaded = context->indexLoaded == 1;

  BankReadingContext work;
  std::int64_t F = 1;
  // Mode 0 registers the bank and may change the index; updateIndex and saving matter only here.
  // In other modes the bank must already be listed on disks with an index, and F stays 1 for the
  // rest.
  if (req.mode == 0) {
    r = WriteBankToDisk(ctx, bank, location, req.first, context, req.updateIndex, saving,
                        {.fill = &work, .firstCluster = &F});
    if (!r.ok()) return r;
  } else {
    work = *context;
    if (IsHardDiskType(location.imageType) || IsAkaiIndexType(location.imageType)) {
      r = FindListedBankStart(ctx, bank, work, &F);
      if (!r.ok()) return r;
    }
  }

  // Taken from the working context, as the registration may just have created index data that the
  // caller's context does not hold.
  const DiskAccessContext access = MakeDiskAccessContext(ctx, work.indexData);
  Words w;
  InitDetailTextRecord(ctx, &w.text);
  DescribeLocation(ctx, work.indexData.location, &w.text);
  w.physical = IsPhysicalDiskKind(kind) == 1;
  const ImageType type = location.imageType;
  const std::uint64_t C = access.clusterSize;
  const std::uint64_t S = CheckedSectorSize(ctx, location, kind, work, C, w, &r);
  if (S == 0) return r;
  if (IsAkaiIndexType(type) && !loaded) return Refused(w.text, type);

  // Clusters of the bank are counted from 1. With clusters of 32768 bytes, a range from 40000 to
  // 70000 gives k = 2 and m = 3.
  const std::uint64_t k = req.first / C + 1;
  const std::uint64_t m = req.last / C + 1;
  if (m - k + 1 > 0xFFFFFFFFull)
    return MakeResult(2515, 'E',
                      Format("Problem writing %s %s. The number of data clusters to be read is too high. Reasoncode is "
                             "%d",
                             w.text.noun.c_str(), w.text.taggedName.c_str(), static_cast<int>((m - k + 1) >> 32)));
  // The smaller count bounds the part of the chain list used below, so it never reaches past the
  // nodes that exist. A bank cannot have more clusters than that, hence the refusal when m is
  // larger.
  const std::uint64_t N = std::min<std::uint64_t>(access.clusterCount, work.clusters.size());
  if (m > N) return BrokenChain(w, bank.bankNumber, 0, N, m);
  Plan plan;
  r = PlanRuns(ctx, std::span<const ClusterChainNode>(work.clusters).first(N),
               {.firstCluster = static_cast<std::uint64_t>(F),
                .k = k,
                .m = m,
                .first = req.first,
                .last = req.last,
                .C = C,
                .D = access.dataStart,
                .kind = kind,
                .S = S,
                .progressTotal = total,
                .progress = progress,
                .bank = bank.bankNumber},
               w, plan);
  if (!r.ok()) return r;

  const RunWriting how{.data = req.data,
                       .endsBank = RangeEndsBank(bank, work, type, req.last),
                       .lastCluster = m,
                       .S = S,
                       .aligned = IsSectorAligned(kind),
                       .progress = progress,
                       .level = req.progress.progressLevel,
                       .step = step};
  // Only a part that starts the bank may replace the file; a later part has to be added to what
  // the first one wrote. With a loaded index this value is not used, as the write then goes
  // through the open medium.
  const bool anew = req.first == 0 && IsRewrittenWhole(type);
  if (loaded) {
    // The medium's state is copied back even after a failed write, because the seeks and writes
    // have moved the position of the handle, which stays open for the caller.
    MediumHandle medium = context->medium;
    r = WriteRuns(ctx, context->osHandle, medium, plan, how, w);
    context->medium = medium;
    // Both lists must be empty: a context that already has its own entries or chains keeps them.
    if (context->entries.empty() && context->clusters.empty()) {
      context->entries = work.entries;
      context->clusters = work.clusters;
      DropChainCursor(*context);
    }
    return r;
  }
  if (anew) {
    // A bank file made anew is written whole beside the old one and then put
    // in its place.
    r = WriteBufferToFile(ctx, type, location.fullPath, &location.addressScheme, 0, req.last, 0, req.data);
    // This way of writing reports no steps of its own, so the progress goes to the full share in
    // one move.
    if (r.ok() && progress) AdvanceProgress(ctx, 0, req.progress.progressLevel, step, total);
    return r;
  }
  MediumHandle medium;
  InitMediumHandle(ctx, &medium);
  medium.imageType = type;
  medium.addressScheme = location.addressScheme;
  // Both branches open only what exists already. A physical disk is reached through its device
  // path and written through the system's cache, an image through its file path.
  const plat::HANDLE os =
      w.physical ? OpenMedium(ctx, location.device.path, plat::GENERIC_READ | plat::GENERIC_WRITE, 1, nullptr,
                              plat::OPEN_EXISTING, plat::FILE_FLAG_WRITE_THROUGH, 0, &medium)
                 : OpenMedium(ctx, location.fullPath, plat::GENERIC_READ | plat::GENERIC_WRITE, 1, nullptr,
                              plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, 0, &medium);
  if (os == plat::INVALID_HANDLE_VALUE) return WriteMediumFailure(66, "opening", w, plat::GetLastError(), medium);
  r = WriteRuns(ctx, os, medium, plan, how, w);
  // Runs after a failed write as well, so the handle opened here is closed on either path.
  CloseBankMedium(ctx, os, medium, w.text, 2018, r);
  return r;
}

} // namespace qorv
