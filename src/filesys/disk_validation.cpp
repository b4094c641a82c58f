/*
 * Checks whether the floppy or hard disk at a location is a disk of the requested or a known
 * sampler type, and how large and accessible it is. ValidateSamplerDisk builds one object per
 * call, whose Run chains the check steps with && so that the first step returning false ends them,
 * while closing, the ending and the copy to the outputs run regardless. The steps share their
 * findings through members: the candidate types are chosen first and narrowed by capacity, and the
 * sector size and medium size found by raw access feed the size probe and the content check. The
 * order of the steps is therefore fixed. Fail and Stop record how the checks ended, and Finish
 * turns that into the validity, the disk state and the result the caller sees.
 */
#include "filesys/disk_validation.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/helpers.h"
#include "catalogue/image_medium_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/type_checks.h"
#include "filesys/disk_content.h"
#include "filesys/fs_check.h"
#include "media/address_scheme.h"
#include "media/floppy_access.h"
#include "media/location_text.h"
#include "media/medium.h"
#include "media/raw_disk.h"
#include "platform/files.h"
#include "prefs/working_folders.h"

namespace qorv {

namespace {

// Disk state before any check has decided, and again after a failed close. Finish keeps the
// message of an access failure in this state or in state 998 even when the caller did not ask for
// reports on the content.
constexpr std::int32_t kStateNotDecided = 999;
constexpr std::int32_t kStateNoAccess = 998;
constexpr std::int32_t kStateNoGeometry = 996;
constexpr std::int32_t kStateNoFormat = 15;
constexpr std::int32_t kStateNoCapacity = 16;
constexpr std::int32_t kStateInconsistent = 18;
constexpr int kFloppyClass = 1;
constexpr int kHardDiskClass = 2;
// Retries of the last-sector probe after the first attempt.
constexpr int kProbeRetries = 50;

// A sampler floppy format of the floppy controller driver.
struct FloppyFormat {
  ImageType type;
  std::uint32_t mediaType, cylinders, heads, sectors, bytes;
  std::uint64_t size;
  // Least size in bytes of the read buffer that ProbeSize allocates for this format.
  std::uint32_t areaSize;
  std::uint8_t deviceKind;
};
// The first fitting row of a type wins. Each size is the product of the geometry, such as 80 * 2 *
// 10 * 512 = 819200. The 5-sector Akai row has the same total, 80 * 2 * 5 * 1024, so size alone
// does not tell it from the Emax rows; the sector size does.
constexpr FloppyFormat kFloppyFormats[] = {
    {kImageTypeEmaxFloppyDisk, plat::MEDIA_TYPE_DRIVER_EMAX, 80, 2, 10, 512, 819200, 1536, 1},
    {kImageTypeEmuIIIOsFloppyDisk, plat::MEDIA_TYPE_DRIVER_EMAX, 80, 2, 10, 512, 819200, 1536, 1},
    {kImageTypeAkaiFloppyDisk, plat::MEDIA_TYPE_DRIVER_AKAI_DD, 80, 2, 5, 1024, 819200, 4096, 1},
    {kImageTypeAkaiFloppyDisk, plat::MEDIA_TYPE_DRIVER_AKAI_HD, 80, 2, 10, 1024, 1638400, 5120, 4},
    {kImageTypeMirageHardDisk, plat::MEDIA_TYPE_DRIVER_MIRAGE, 80, 1, 11, 512, 450560, 1536, 1},
};

// Treats every class but floppy as hard disk, which holds because CheckMediumClass has ended the
// checks for other classes before the types are chosen.
bool FitsClass(ImageType t, int mediumClass) {
  const DriveMedium medium = ImageMediumTraitsOf(t).driveMedium;
  return mediumClass == kFloppyClass ? medium == DriveMedium::kFloppy : medium == DriveMedium::kHardDisk;
}

bool Listed(const std::vector<ImageType>& list, ImageType t) { return std::find(list.begin(), list.end(), t) != list.end(); }

// True when the list has more than one type of the first set, or none of it and more than one of
// the second. {2, 52} gives true, but {2, 3, 5} gives false, because a single entry of the first
// set rules out the second test.
bool SpansFamilies(const std::vector<ImageType>& list) {
  auto count = [&](std::initializer_list<int> set) {
    return std::count_if(list.begin(), list.end(), [&](ImageType t) { return IsOneOf(t, set); });
  };
  const auto floppies = count({2, 52});
  return floppies > 1 || (floppies == 0 && count({3, 5, 19, 55}) > 1);
}

// With a given size there is no geometry to rely on, so total and sector size decide: 819200 with
// 1024 fits an Akai row, with 512 an Emax row. Otherwise the media type and all geometry values
// must agree.
bool Matches(const FloppyFormat& f, const plat::DiskGeometry& g, bool sizeGiven, std::uint64_t size,
             std::uint32_t sector) {
  if (sizeGiven) return f.size == size && f.bytes == sector;
  return g.MediaType == f.mediaType && g.Cylinders == f.cylinders && g.TracksPerCylinder == f.heads &&
         g.SectorsPerTrack == f.sectors && g.BytesPerSector == f.bytes;
}

// Reads the platform's last error itself, so it has to be called directly after the failed close,
// before another call can replace that error.
std::string CloseMessage(const DetailTextRecord& w, const MediumHandle& m) {
  return Format("Problem closing %s %s. Reasoncode is %u.%s", w.noun.c_str(), w.taggedName.c_str(),
                plat::LastErrorReason(),
                m.lastResult.text.c_str());
}

} // namespace

// Writes value into the entries the selector picks: 1 takes all types, 0 the types whose number is
// among the keys, 2 those whose object kind is; another selector picks none. A key of -2 is an
// unused slot. With onlyUndecided 1, entries that already have a state keep it.
void SetImageTypeStates(CallContext& ctx, int selector, std::int32_t value, std::int32_t key1, std::int32_t key2,
                        std::int32_t key3, int onlyUndecided, ImageTypeStates* table) {
  if (table == nullptr) return;
  const std::int32_t keys[] = {key1, key2, key3};
  // Without the test for -2, a kind of -2 would match the unused key slots.
  auto keyed = [&](std::int32_t v) { return v != -2 && IsValueInList(ctx, v, keys, 3) == 1; };
  for (int t = 0; t < kImageTypeCount; ++t) {
    bool chosen = selector == 1;
    if (selector == 0) chosen = keyed(t);
    if (selector == 2) {
      int kind = -2;
      chosen = GetImageTypeObjectKind(ctx, ImageType{t}, kind).ok() && keyed(kind);
    }
    std::int32_t& entry = (*table)[static_cast<std::size_t>(t)];
    if (chosen && (onlyUndecided != 1 || entry == kTypeUndecided)) entry = value;
  }
}

namespace {

// One validation of a sampler disk: the request narrowed as the checks learn
// the medium, each check a step that returns false when it ends the checks.
class SamplerDiskValidation {
public:
  // Location and request are copied, so the steps can alter both freely. requested_ keeps the
  // caller's type because Prepare clears the one in loc_, and the wave alias is folded into its
  // real type here so later lookups see one type only.
  SamplerDiskValidation(CallContext& ctx, const LocationRecord& location, const SamplerDiskValidationRequest& request)
      : ctx_(ctx), req_(request), loc_(location),
        requested_(location.imageType == kImageTypeWavAlias ? kImageTypeWav : location.imageType),
        mediumClass_(location.device.driveClass), created_(NewBankReadingContext(ctx)) {}

  ResultRecord Run(LocationRecord& location, const SamplerDiskValidationOutputs& outputs) {
    Prepare(location);
    (void)(CheckMediumClass() && CheckPartition() && ChooseTypes() && OpenDevice() && ReadRawAccess() &&
           MatchCapacity() && ProbeSize() && CheckContent());
    // Closing comes before Finish because a failed close turns a good result into a failure, which
    // Finish must still translate into the outputs.
    CloseDevice();
    Finish();
    // The caller's location is replaced after a failure too; its image type is then none unless a
    // step had already set one.
    location = loc_;
    // The steps worked on a copy of the context's medium handle, so its changed state goes back to
    // the context that still owns the open medium.
    if (contextOpen_) context_->medium = medium_;
    Report(outputs);
    return r_;
  }

private:
  // 1. Preparation.
  void Prepare(const LocationRecord& location) {
    // From here on the type in loc_ means a type that was found, not the one asked for.
    loc_.imageType = kImageTypeNone;
    InitMediumHandle(ctx_, &medium_);
    medium_.addressScheme = loc_.addressScheme;
    InitFileSystemInfo(ctx_, &meta_);
    states_.fill(kTypeUndecided);
    InitDetailTextRecord(ctx_, &words_);
    // Uses the caller's record, which still has its image type, and not the copy cleared above.
    DescribeLocation(ctx_, location, &words_);
    // Check levels at which the content is read. MatchFloppyFormats adds level 1 for a floppy type
    // that lists a drive volume.
    levels_ = mediumClass_ == kFloppyClass ? std::vector<int>{2, 4} : std::vector<int>{1, 2, 4};
    context_ = req_.readingContext != nullptr ? req_.readingContext : &created_;
    // An open context lends its medium and OS handle; nothing is opened then, and CloseDevice
    // leaves the handle alone.
    contextOpen_ = IsContextMediumOpen(*context_) == 1;
    if (contextOpen_) {
      medium_ = context_->medium;
      os_ = context_->osHandle;
    }
    // A given size counts only with both values positive: a medium size of 819200 with sector size
    // 0 is dropped and the device is asked instead.
    if (req_.givenSectorSize <= 0 || req_.givenMediumSize <= 0) req_.sizeGiven = 0;
  }

  // Ends the checks as failed and returns false, so a step can return the call directly. A
  // diskValue other than 0 becomes the disk state and overwrites the entries of all floppy and
  // hard disk types; 0 leaves both as they are.
  bool Fail(ResultRecord failure, std::int32_t diskValue) {
    r_ = failure;
    if (diskValue != 0) {
      diskState_ = diskValue;
      SetImageTypeStates(ctx_, 2, diskValue, kKindFloppyDisk, kKindHardDisk, -2, 0, &states_);
    }
    state_ = State::Failed;
    return false;
  }

  // Ends the checks early without a failure. valid_ stays 1, so Finish treats the disk as usable.
  bool Stop() {
    state_ = State::Stopped;
    return false;
  }

  // Passes 0 as disk value, so the state stays at 999 and Finish does not suppress the message.
  bool NotAccessible(int code) {
    return Fail(MakeResult(code, 'E',
                           Format("%s %s can not be accessed", words_.capHolderNoun.c_str(), words_.taggedName.c_str())),
                0);
  }

  // 2. Only floppy disks and hard disks are checked.
  bool CheckMediumClass() { return mediumClass_ == kFloppyClass || mediumClass_ == kHardDiskClass ? true : Stop(); }

  // 3. A partition must have the size of its entry.
  bool CheckPartition() {
    const AddressScheme& scheme = loc_.addressScheme;
    if (scheme.partitioned == kMarkerYes && scheme.partitionNumber != -1) {
      PartitionEntry entry;
      std::uint32_t index = 0;
      ResultRecord found = GetPartitionEntryByNumber(ctx_, scheme.profile, scheme.partitionNumber, &entry, &index);
      if (!found.ok()) return Fail(found, 0);
      // Only a valid and enabled entry has a size to compare with. For other entries, and for a
      // whole disk, the size check is switched off instead of failing.
      if (entry.validMarker == kMarkerYes && entry.enabled == kMarkerYes) partitionSize_ = entry.sizeBytes;
      else req_.partitionSizeCheck = 0;
    } else {
      req_.partitionSizeCheck = 0;
    }
    return true;
  }

  // 4, 5, 6. The requested type must suit the medium; the types to check and
  // the sampler named in messages.
  bool ChooseTypes() {
    if (req_.scanMode == 0 || req_.withRequestedType == 1) {
      // A type that does not suit the medium is an error when it alone was asked for. In a scan it
      // is only dropped, along with its variants, which are looked up through it.
      if (!FitsClass(requested_, mediumClass_)) {
        if (req_.scanMode == 0)
          return Fail(MakeResult(1673, 'F',
                                 Format("Internal error %d. Impossible to validate requested sampler disk. QORV can "
                                        "not continue.",
                                        requested_.value())),
                      0);
        req_.withRequestedType = 0;
        req_.withVariants = 0;
      }
    }
    if (req_.scanMode == 0 || req_.withRequestedType == 1) types_.push_back(requested_);
    if (req_.withVariants == 1) {
      FolderPrefVariant shared;
      (void)GetFolderPrefIndex(ctx_, requested_, -2, shared); // always succeeds
      // The lookup with index -2 supplied the count; the numbered ones supply the related types.
      // Negative related types and those already listed are skipped, so no type is checked twice.
      for (int v = 0; v < shared.count; ++v) {
        (void)GetFolderPrefIndex(ctx_, requested_, v, shared);
        const ImageType related{shared.relatedType};
        if (related >= 0 && !Listed(types_, related)) types_.push_back(related);
      }
    }
    // Scan types go behind the requested type and its variants. The order matters, since both the
    // format match and the content check walk the list from the front and can stop early.
    if (req_.scanMode == 1)
      for (ImageType t : mediumClass_ == kFloppyClass
                             ? std::vector<ImageType>{kImageTypeEmaxFloppyDisk, kImageTypeAkaiFloppyDisk,
                                                      kImageTypeMirageHardDisk, kImageTypeEmuIIIOsFloppyDisk}
                             : std::vector<ImageType>{kImageTypeEmaxIIHardDisk, kImageTypeEmaxIHardDisk,
                                                      kImageTypeEmuIIIHardDisk, kImageTypeEmuIIHardDisk})
        if (!Listed(types_, t)) types_.push_back(t);
    // Taken from the full list, before the capacity match shortens it.
    spans_ = SpansFamilies(types_);
    if (req_.scanMode == 0) NameRequestedSampler();
    return true;
  }

  // If a lookup fails, samplerName_ keeps its default wording and the checks go on, as the name
  // serves messages only.
  void NameRequestedSampler() {
    ImageTypeInfo info;
    int present = 0;
    if (GetImageTypeInfo(ctx_, requested_, info, present).ok() && present == 1) {
      SamplerType samplerType{};
      int variants = 0;
      FolderPrefVariant shared;
      (void)GetFolderPrefIndex(ctx_, requested_, -2, shared);
      variants = shared.count;
      // The family variant is passed on only for a type that has several sampler types or
      // variants.
      const int family = info.SamplerTypeCount > 1 || variants > 0 ? info.FamilyVariant : 0;
      std::string name;
      const ResultRecord named = GetImageTypeSamplerType(ctx_, requested_, kLongName, kAllCapitals, kKeepPunctuation,
                                                         family, samplerType, &name);
      if (named.ok()) samplerName_ = name;
    }
  }

  // 7, 8. Open the device unless it is open already or not needed.
  bool OpenDevice() {
    // With a given size, levels 0 and 3 end before anything is read from the medium, so they need
    // no handle.
    const bool needsOpen =
        !contextOpen_ && !(req_.sizeGiven == 1 && (req_.checkLevel == 0 || req_.checkLevel == 3));
    // Must precede the open: it receives the device record whose path is opened next.
    if (mediumClass_ == kFloppyClass && loc_.device.mediaVariant == 1 && needsOpen) {
      ResultRecord prepared = PrepareSamplerFloppyAccess(ctx_, &loc_.device);
      if (!prepared.ok()) return Fail(prepared, 0);
    }
    // Access mode 0 is read and write or no open needed, 2 read only, 1 no access. It stays -2
    // when the context was already open.
    if (!contextOpen_) accessMode_ = 0;
    if (!needsOpen) return true;
    os_ = OpenMedium(ctx_, loc_.device.path, plat::GENERIC_READ | plat::GENERIC_WRITE, 1, nullptr, plat::OPEN_EXISTING,
                     plat::FILE_FLAG_RANDOM_ACCESS, 0, &medium_);
    // A medium that refuses writing gets a second attempt for reading alone before the disk counts
    // as inaccessible.
    if (os_ == plat::INVALID_HANDLE_VALUE) {
      accessMode_ = 2;
      os_ = OpenMedium(ctx_, loc_.device.path, plat::GENERIC_READ, 1, nullptr, plat::OPEN_EXISTING,
                       plat::FILE_FLAG_RANDOM_ACCESS, 0, &medium_);
    }
    if (os_ == plat::INVALID_HANDLE_VALUE) {
      accessMode_ = 1;
      return Fail(MakeResult(kMediumNotAccessible,
                             Format(kMediumNotAccessibleText, words_.capHolderNoun.c_str(),
                                    words_.taggedName.c_str(), plat::LastErrorReason(),
                                    medium_.lastResult.text.c_str())),
                  kStateNoAccess);
    }
    // Marks the handle as opened here, which makes CloseDevice responsible for it.
    opened_ = true;
    return true;
  }

  // 9, 10. Raw access: size, sector size and geometry.
  bool ReadRawAccess() {
    if (req_.sizeGiven == 1) size64_ = static_cast<std::uint64_t>(req_.givenMediumSize);
    const char letter = plat::RawDriveLetter(loc_.device.path);
    ResultRecord raw = AccessRawDisk(ctx_, os_, &medium_, letter, mediumClass_ == kFloppyClass ? 0 : 1, req_.sizeGiven,
                                     {.size32 = &size32_,
                                      .tooLarge = &tooLarge_,
                                      .bytesPerSector = &sector_,
                                      .geometry = &geometry_,
                                      .size = &size64_});
    if (!raw.ok()) {
      // At level 3 a floppy without usable geometry is no failure: the caller gets result 88,
      // while the disk stays valid and its size stays unknown.
      if (raw.code == 88 && mediumClass_ == kFloppyClass && req_.checkLevel == 3) {
        r_ = raw;
        return Stop();
      }
      // The state also decides whether the message survives: after 996 it is dropped unless
      // content reports were asked for, after 998 it is kept.
      return Fail(raw, raw.code == 88 ? kStateNoGeometry : kStateNoAccess);
    }
    rawAccessOk_ = 1;
    // The sizes must agree to the byte. The reason code in the message is the size found.
    if (req_.partitionSizeCheck == 1 && size64_ != partitionSize_)
      return Fail(MakeResult(93, 'E',
                             Format("The capacity of %s %s does not match the size of its partition. Reasoncode is "
                                    "%llu.",
                                    words_.nounRef.c_str(), words_.taggedName.c_str(),
                                    static_cast<unsigned long long>(size64_))),
                  kStateNoAccess);
    if (req_.sizeGiven == 1) sector_ = static_cast<std::uint32_t>(req_.givenSectorSize);
    loc_.device.sectorSize = sector_;
    sizeKnown_ = 1;
    // A floppy at level 3 ends here without a type. A hard disk goes on to MatchCapacity, which
    // gives it the requested type.
    if (mediumClass_ == kFloppyClass && req_.checkLevel == 3) return Stop();
    return true;
  }

  // 11, 12. Capacity: the floppy formats the medium has, or any hard disk
  // type with a supported sector size.
  bool MatchCapacity() {
    std::vector<ImageType> matched;
    if (mediumClass_ == kFloppyClass) {
      matched = MatchFloppyFormats();
    } else if (req_.sectorSizeCheck != 1 || IsSectorSizeSupported(ctx_, kImageTypeAny, sector_) == 1) {
      // For a hard disk the capacity rules out no single type, so all candidates go on to the
      // content check.
      matched = types_;
      loc_.device.kind = 5;
    }
    if (matched.empty())
      return Fail(MakeResult(89, 'E',
                             Format("The capacity of %s %s is not supported.", words_.nounRef.c_str(),
                                    words_.taggedName.c_str())),
                  kStateNoFormat);
    types_ = matched;
    if (mediumClass_ == kHardDiskClass && req_.checkLevel == 3) {
      // At this level the requested type is taken over without the content having been read.
      loc_.imageType = requested_;
      return Stop();
    }
    return true;
  }

  // Keeps the candidates whose format fits and may name the type in loc_. For two fitting types A
  // and B of a shared format: without spans_ both are kept and B, the last, is named; with spans_
  // and a requested type both are kept and A is named; with spans_ alone only A is kept and none
  // is named.
  std::vector<ImageType> MatchFloppyFormats() {
    std::vector<ImageType> matched;
    bool adopted = false, onlyEmax = false;
    for (ImageType t : types_) {
      // Once a type of a shared format is adopted, only others that share a format can still be
      // meant.
      if (onlyEmax && !ImageMediumTraitsOf(t).sharedFloppyFormat) continue;
      const FloppyFormat* hit = nullptr;
      for (const FloppyFormat& f : kFloppyFormats)
        if (f.type == t && Matches(f, geometry_, req_.sizeGiven == 1, size64_, sector_)) {
          hit = &f;
          break;
        }
      if (hit == nullptr) continue;
      areaSize_ = hit->areaSize;
      loc_.device.kind = hit->deviceKind;
      matched.push_back(t);
      // A format that is not shared settles the type, so the search ends with it.
      if (!ImageMediumTraitsOf(t).sharedFloppyFormat) {
        loc_.imageType = t;
        if (ListsDriveVolume(t)) levels_.push_back(1);
        break;
      }
      if (!spans_ || (req_.withRequestedType == 1 && !adopted)) {
        loc_.imageType = t;
        adopted = true;
        onlyEmax = true;
        continue;
      }
      break;
    }
    return matched;
  }

  // 13, 14. Size: the last sector that can be read.
  bool ProbeSize() {
    // The buffer holds the format's area, or two sectors when a sector is at least that large: 512
    // with area 1536 gives 1536 bytes, 2048 gives 4096.
    data_.assign(sector_ < areaSize_ ? areaSize_ : 2 * static_cast<std::size_t>(sector_), 0);
    std::uint64_t last = 0;
    if (mediumClass_ == kFloppyClass) {
      // A negative cylinder count is raised to 0 first, as it would turn into a huge value in the
      // unsigned product.
      const std::uint64_t product = static_cast<std::uint64_t>(std::max<plat::LONGLONG>(geometry_.Cylinders, 0)) *
                                    geometry_.TracksPerCylinder * geometry_.SectorsPerTrack * geometry_.BytesPerSector;
      const std::uint64_t whole = req_.sizeGiven == 1 ? size64_ : product;
      // Offset of the last sector: 819200 - 512 = 818688. A size below one sector gives 0 instead
      // of wrapping around.
      last = whole < sector_ ? 0 : whole - sector_;
    } else {
      last = size64_ < sector_ ? 0 : size64_ - sector_;
    }
    if (req_.sizeGiven != 1) {
      if (os_ == 0 || os_ == plat::INVALID_HANDLE_VALUE) return NotAccessible(91);
      // Only a hard disk is probed; a floppy's size follows from its matched format.
      if (mediumClass_ == kHardDiskClass) {
        const int reason = ProbeLastSector(last);
        if (reason != 0)
          return Fail(MakeResult(92, 'E',
                                 Format("The capacity of %s %s is wrong or can not be validated. Reasoncode is %d. "
                                        "Wrong %s.",
                                        words_.nounRef.c_str(), words_.taggedName.c_str(), reason,
                                        words_.mediumNoun.c_str())),
                      kStateNoCapacity);
      }
    }
    // The size ends after the last sector that could be read. For 512000 bytes with 512-byte
    // sectors the probe starts at 511488; if it succeeds one sector earlier, at 510976, the size
    // becomes 511488.
    size64_ = last + sector_;
    if (tooLarge_ == 0) size32_ = static_cast<std::uint32_t>(size64_);
    if (req_.checkLevel == 0) return Stop();
    return true;
  }

  // Steps back from the last sector until one reads; 0, or the reason code.
  int ProbeLastSector(std::uint64_t& last) {
    std::vector<std::uint8_t> one(sector_ == 0 ? 512 : sector_);
    int reason = 0;
    for (int attempt = 0; attempt <= kProbeRetries; ++attempt) {
      if (SeekMedium(ctx_, os_, static_cast<std::int64_t>(last), nullptr, plat::FILE_BEGIN, &medium_) == plat::FALSE)
        return 2;
      plat::DWORD got = 0;
      if (ReadMedium(ctx_, os_, one.data(), static_cast<plat::DWORD>(one.size()), &got, nullptr, &medium_) !=
          plat::FALSE)
        return 0;
      if (last < sector_) return 3;
      reason = 4;
      // No step back after the final attempt, so last stays at a sector that was tried.
      if (attempt < kProbeRetries) last -= sector_;
    }
    return reason;
  }

  // 15, 16. Content, and the verdict on it.
  bool CheckContent() {
    // At other levels the content is not looked at and the disk passes on its size and format.
    if (std::find(levels_.begin(), levels_.end(), req_.checkLevel) == levels_.end()) return true;
    if (os_ == 0 || os_ == plat::INVALID_HANDLE_VALUE) return NotAccessible(97);
    DiskContentInput in;
    in.os = os_;
    // The input points at this object's medium, buffer, context and location, so the content check
    // works on the shared state and not on copies.
    in.medium = &medium_;
    in.data = &data_;
    in.size32 = size32_;
    in.tooLarge = tooLarge_;
    in.size64 = static_cast<std::int64_t>(size64_);
    in.sectorSize = sector_ == 0 ? 512 : sector_;
    in.geometry = geometry_;
    in.checkLevel = req_.checkLevel;
    in.lookForOs = req_.checkLevel == 2 || req_.checkLevel == 4 ? req_.lookForOs : 0;
    in.sampleArea = req_.sampleArea;
    in.readingContext = context_;
    in.location = &loc_;
    in.samplerName = samplerName_;
    in.spansFamilies = spans_;
    in.words = words_;
    DiskContentOutcome out;
    std::int32_t mayBeCompatible = 0;
    // Tries the types in order until one is accepted with code 0 or an operating system is found.
    // The outcome must start with a nonzero code, or no type would be checked.
    for (std::size_t i = 0; i < types_.size() && out.code != 0 && out.osFound == 0; ++i) {
      if (types_[i] == kImageTypeNone) continue;
      const ImageType type = types_[i];
      ResultRecord checked = CheckSamplerDiskContent(ctx_, in, types_, i, out);
      if (!checked.ok()) return Fail(checked, 0);
      // The first code from 100 to 104 is remembered and outranks later ones: codes 101 and then 7
      // are reported as 101.
      if (out.code >= 100 && out.code <= 104 && mayBeCompatible == 0) mayBeCompatible = out.code;
      // Each refused type keeps its own code in the table, with -1 stored as 18.
      if (out.code != 0)
        SetImageTypeStates(ctx_, 0, out.code == -1 ? kStateInconsistent : out.code, type, -2, -2, 1, &states_);
    }
    osFound_ = out.osFound;
    sizeFlag_ = out.sizeFlag;
    meta_ = out.fileSystemMeta;
    sizesValid_ = out.sizesSet;
    declared_ = out.declaredSize;
    formatted_ = out.formattedSize;
    if (out.code == 0) return true;
    const std::int32_t code = mayBeCompatible != 0 ? mayBeCompatible : out.code;
    // Marks the failure as a judgement on the content, so that Finish can hold it back. Fail gets
    // 0 to spare the codes just stored per type, and the disk state is set afterwards.
    verdict_ = true;
    Fail(MakeResult(104, 'E',
                    Format("Content of %s %s is not compatible with %s (subcode %d)", words_.noun.c_str(),
                           words_.taggedName.c_str(), samplerName_.c_str(), code)),
         0);
    diskState_ = code == -1 ? kStateInconsistent : code;
    return false;
  }

  // 17. Close what was opened here.
  void CloseDevice() {
    if (!opened_ || CloseMedium(ctx_, os_, &medium_) != plat::FALSE) return;
    // Appended, not assigned, because r_ may already hold the failure of a check.
    AppendSecondaryFailure(r_, MakeResult(2066, 'E', CloseMessage(words_, medium_)));
    // State 999 together with the cleared verdict_ makes Finish keep the close failure, and the
    // codes stored per type are overwritten because the run no longer counts as decided.
    diskState_ = kStateNotDecided;
    SetImageTypeStates(ctx_, 2, kStateNotDecided, kKindFloppyDisk, kKindHardDisk, -2, 0, &states_);
    state_ = State::Failed;
    verdict_ = false;
  }

  // 18, 19, 20. The ending: the verdict, what is told of it, the size warning.
  void Finish() {
    if (state_ == State::Failed) {
      // Fills only entries still undecided, so codes from the checks remain.
      SetImageTypeStates(ctx_, 2, kStateNotDecided, kKindFloppyDisk, kKindHardDisk, -2, 1, &states_);
      valid_ = 0;
    } else if (valid_ == 1) {
      diskState_ = 0;
      loc_.status = 1;
      loc_.device.unusable = 0; // usable
      // Only a context supplied by the caller outlives this call, so only there is the location
      // stored.
      if (req_.checkLevel == 4 && req_.readingContext != nullptr && ListsDriveVolume(loc_.imageType))
        req_.readingContext->indexData.location = loc_;
    }
    if (req_.readingContext == nullptr) FreeBankReadingContext(ctx_, &created_);
    // A verdict on the content is told only on request; access failures always.
    if (state_ == State::Failed && req_.reportContent != 1 &&
        (verdict_ || (diskState_ != kStateNoAccess && diskState_ != kStateNotDecided)))
      r_ = InitResultRecord();
    // The state is tested besides r_ because a suppressed failure has just left r_ clean, and the
    // warning must not take its place. An earlier result is not replaced either.
    if (r_.ok() && state_ != State::Failed && sizeFlag_ == 1 && req_.warnPhysicalSize == 1)
      r_ = MakeResult(480, 'W',
                      Format("The physical size of %s %s is smaller than the formatted size. Reading and especially "
                             "writing this %s can cause problems.",
                             words_.nounRef.c_str(), words_.taggedName.c_str(), words_.mediumNoun.c_str()));
  }

  // 21. Everything back to the caller.
  void Report(const SamplerDiskValidationOutputs& outputs) const {
    // Every output is optional, and all requested ones are filled after a failure as well, with
    // whatever the steps had found by then.
    if (outputs.valid != nullptr) *outputs.valid = valid_;
    if (outputs.accessMode != nullptr) *outputs.accessMode = accessMode_;
    if (outputs.typeStates != nullptr) *outputs.typeStates = states_;
    if (outputs.diskState != nullptr) *outputs.diskState = diskState_;
    if (outputs.mediumSize != nullptr) *outputs.mediumSize = static_cast<std::int64_t>(size64_);
    if (outputs.sizeKnown != nullptr) *outputs.sizeKnown = sizeKnown_;
    if (outputs.declaredSize != nullptr) *outputs.declaredSize = declared_;
    if (outputs.formattedSize != nullptr) *outputs.formattedSize = formatted_;
    if (outputs.sizesValid != nullptr) *outputs.sizesValid = sizesValid_;
    if (outputs.geometry != nullptr) *outputs.geometry = geometry_;
    if (outputs.rawAccessOk != nullptr) *outputs.rawAccessOk = rawAccessOk_;
    if (outputs.osFound != nullptr) *outputs.osFound = osFound_;
    if (outputs.fileSystemMeta != nullptr) *outputs.fileSystemMeta = meta_;
  }

  CallContext& ctx_;
  // The checks narrow the request as they learn the medium.
  SamplerDiskValidationRequest req_;
  LocationRecord loc_;
  const ImageType requested_;
  const int mediumClass_;
  std::vector<int> levels_;
  MediumHandle medium_;
  plat::HANDLE os_ = plat::INVALID_HANDLE_VALUE;
  BankReadingContext created_;
  BankReadingContext* context_ = nullptr;
  bool contextOpen_ = false;
  bool opened_ = false;
  DetailTextRecord words_;

  // Compared only while partitionSizeCheck is still 1, which CheckPartition ensures by clearing it
  // whenever no size was set.
  std::uint64_t partitionSize_ = 0;
  std::vector<ImageType> types_;
  bool spans_ = false;
  std::string samplerName_ = "known sampler";
  // The default serves hard disks, for which no floppy format sets a value.
  std::uint32_t areaSize_ = 1536;
  std::vector<std::uint8_t> data_;

  EiiFileSystemMeta meta_;
  ImageTypeStates states_;
  // valid_ starts at 1 and is cleared only in Finish, so a run that stops early still counts as
  // valid.
  std::int32_t diskState_ = kStateNotDecided, accessMode_ = -2, valid_ = 1, sizeKnown_ = 0, sizesValid_ = 0;
  std::int32_t rawAccessOk_ = 0, osFound_ = 0, sizeFlag_ = 0;
  std::int64_t declared_ = 0, formatted_ = 0;
  std::uint64_t size64_ = 0;
  std::uint32_t size32_ = 0, sector_ = 0;
  std::int32_t tooLarge_ = 0;
  plat::DiskGeometry geometry_;

  ResultRecord r_ = InitResultRecord();
  // Going at the end means that all steps passed; Finish treats it like Stopped.
  enum class State { Going, Failed, Stopped } state_ = State::Going;
  bool verdict_ = false;
};

} // namespace

// Works on a fresh object, so nothing is carried from one call to the next except through the
// caller's location and reading context.
ResultRecord ValidateSamplerDisk(CallContext& ctx, LocationRecord& location,
                                 const SamplerDiskValidationRequest& request,
                                 const SamplerDiskValidationOutputs& outputs) {
  return SamplerDiskValidation(ctx, location, request).Run(location, outputs);
}

} // namespace qorv
