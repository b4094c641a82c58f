#include "filesys/disk_validation.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/helpers.h"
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
  std::uint32_t areaSize;
  std::uint8_t deviceKind;
};
constexpr FloppyFormat kFloppyFormats[] = {
    {kImageTypeEmaxFloppyDisk, plat::MEDIA_TYPE_DRIVER_EMAX, 80, 2, 10, 512, 819200, 1536, 1},
    {kImageTypeEmuIIIOsFloppyDisk, plat::MEDIA_TYPE_DRIVER_EMAX, 80, 2, 10, 512, 819200, 1536, 1},
    {kImageTypeAkaiFloppyDisk, plat::MEDIA_TYPE_DRIVER_AKAI_DD, 80, 2, 5, 1024, 819200, 4096, 1},
    {kImageTypeAkaiFloppyDisk, plat::MEDIA_TYPE_DRIVER_AKAI_HD, 80, 2, 10, 1024, 1638400, 5120, 4},
    {kImageTypeMirageHardDisk, plat::MEDIA_TYPE_DRIVER_MIRAGE, 80, 1, 11, 512, 450560, 1536, 1},
};

bool FitsClass(ImageType t, int mediumClass) {
  return mediumClass == kFloppyClass ? IsOneOf(t, {kImageTypeEmaxFloppyDisk, kImageTypeAkaiFloppyDisk,
                                                    kImageTypeMirageHardDisk, kImageTypeEmuIIIOsFloppyDisk})
                                      : IsOneOf(t, {kImageTypeEmaxIIHardDisk, kImageTypeEmaxIHardDisk,
                                                    kImageTypeEmuIIIHardDisk, kImageTypeEmuIIHardDisk});
}

bool Listed(const std::vector<ImageType>& list, ImageType t) { return std::find(list.begin(), list.end(), t) != list.end(); }

bool SpansFamilies(const std::vector<ImageType>& list) {
  auto count = [&](std::initializer_list<ImageType> set) {
    return std::count_if(list.begin(), list.end(), [&](ImageType t) { return IsOneOf(t, set); });
  };
  const auto floppies = count({2, 52});
  return floppies > 1 || (floppies == 0 && count({3, 5, 19, 55}) > 1);
}

bool Matches(const FloppyFormat& f, const plat::DiskGeometry& g, bool sizeGiven, std::uint64_t size,
             std::uint32_t sector) {
  if (sizeGiven) return f.size == size && f.bytes == sector;
  return g.MediaType == f.mediaType && g.Cylinders == f.cylinders && g.TracksPerCylinder == f.heads &&
         g.SectorsPerTrack == f.sectors && g.BytesPerSector == f.bytes;
}

std::string CloseMessage(const DetailTextRecord& w, const MediumHandle& m) {
  return Format("Problem closing %s %s. Reasoncode is %u.%s", w.noun.c_str(), w.taggedName.c_str(),
                plat::LastErrorReason(),
                m.lastResult.text.c_str());
}

} // namespace

void SetImageTypeStates(CallContext& ctx, int selector, std::int32_t value, std::int32_t key1, std::int32_t key2,
                        std::int32_t key3, int onlyUndecided, ImageTypeStates* table) {
  if (table == nullptr) return;
  const std::int32_t keys[] = {key1, key2, key3};
  auto keyed = [&](std::int32_t v) { return v != -2 && IsValueInList(ctx, v, keys, 3) == 1; };
  for (int t = 0; t < kImageTypeCount; ++t) {
    bool chosen = selector == 1;
    if (selector == 0) chosen = keyed(t);
    if (selector == 2) {
      int kind = -2;
      chosen = GetImageTypeObjectKind(ctx, t, kind).ok() && keyed(kind);
    }
    std::int32_t& entry = (*table)[static_cast<std::size_t>(t)];
    if (chosen && (onlyUndecided != 1 || entry == kTypeUndecided)) entry = value;
  }
}

ResultRecord ValidateSamplerDisk(CallContext& ctx, LocationRecord& location,
                                 const SamplerDiskValidationRequest& request,
                                 const SamplerDiskValidationOutputs& outputs) {
  // 1. Preparation. The checks narrow the request as they learn the medium.
  SamplerDiskValidationRequest req = request;
  LocationRecord loc = location;
  const ImageType requested = location.imageType == kImageTypeWavAlias ? kImageTypeWav : location.imageType;
  loc.imageType = kImageTypeNone;
  MediumHandle medium;
  InitMediumHandle(ctx, &medium);
  medium.addressScheme = loc.addressScheme;
  plat::HANDLE os = plat::INVALID_HANDLE_VALUE;
  EiiFileSystemMeta meta;
  InitFileSystemInfo(ctx, &meta);
  ImageTypeStates states;
  states.fill(kTypeUndecided);
  std::int32_t diskState = kStateNotDecided, accessMode = -2, valid = 1, sizeKnown = 0, sizesValid = 0;
  std::int32_t rawAccessOk = 0, osFound = 0, sizeFlag = 0;
  std::int64_t declared = 0, formatted = 0;
  std::uint64_t size64 = 0;
  std::uint32_t size32 = 0, sector = 0;
  std::int32_t tooLarge = 0;
  plat::DiskGeometry geometry;
  DetailTextRecord words;
  InitDetailTextRecord(ctx, &words);
  DescribeLocation(ctx, location, &words);
  const int mediumClass = loc.device.driveClass;
  std::vector<int> levels = mediumClass == kFloppyClass ? std::vector<int>{2, 4} : std::vector<int>{1, 2, 4};
  BankReadingContext created = NewBankReadingContext(ctx);
  BankReadingContext* context = req.readingContext != nullptr ? req.readingContext : &created;
  const bool contextOpen = IsContextMediumOpen(*context) == 1;
  if (contextOpen) {
    medium = context->medium;
    os = context->osHandle;
  }
  bool opened = false;
  if (req.givenSectorSize <= 0 || req.givenMediumSize <= 0) req.sizeGiven = 0;
  ResultRecord r = InitResultRecord();
  enum class State { Going, Failed, Stopped } state = State::Going;
  auto fail = [&](ResultRecord failure, std::int32_t diskValue) {
    r = failure;
    if (diskValue != 0) {
      diskState = diskValue;
      SetImageTypeStates(ctx, 2, diskValue, kKindFloppyDisk, kKindHardDisk, -2, 0, &states);
    }
    state = State::Failed;
  };
  bool verdict = false;
  std::vector<ImageType> types;

  auto run = [&]() {
    // 2. Only floppy disks and hard disks are checked.
    if (mediumClass != kFloppyClass && mediumClass != kHardDiskClass) {
      state = State::Stopped;
      return;
    }
    // 3. A partition must have the size of its entry.
    std::uint64_t partitionSize = 0;
    const AddressScheme& scheme = loc.addressScheme;
    if (scheme.partitioned == kMarkerYes && scheme.partitionNumber != -1) {
      PartitionEntry entry;
      std::uint32_t index = 0;
      ResultRecord found = GetPartitionEntryByNumber(ctx, scheme.profile, scheme.partitionNumber, &entry, &index);
      if (!found.ok()) return fail(found, 0);
      if (entry.validMarker == kMarkerYes && entry.enabled == kMarkerYes) partitionSize = entry.sizeBytes;
      else req.partitionSizeCheck = 0;
    } else {
      req.partitionSizeCheck = 0;
    }
    // 4. The requested type must suit the medium.
    if (req.scanMode == 0 || req.withRequestedType == 1) {
      if (!FitsClass(requested, mediumClass)) {
        if (req.scanMode == 0)
          return fail(MakeResult(1673, 'F',
                                 Format("Internal error %d. Impossible to validate requested sampler disk. QORV can "
                                        "not continue.",
                                        requested)),
                      0);
        req.withRequestedType = 0;
        req.withVariants = 0;
      }
    }
    // 5. The types to check.
    if (req.scanMode == 0 || req.withRequestedType == 1) types.push_back(requested);
    if (req.withVariants == 1) {
      int count = 0, related = -1, inRange = 0;
      (void)GetFolderPrefIndex(ctx, requested, -2, &count, &related, &inRange); // always succeeds
      for (int v = 0; v < count; ++v) {
        (void)GetFolderPrefIndex(ctx, requested, v, &count, &related, &inRange);
        if (related >= 0 && !Listed(types, related)) types.push_back(related);
      }
    }
    if (req.scanMode == 1)
      for (ImageType t : mediumClass == kFloppyClass ? std::vector<ImageType>{2, 12, 26, 52}
                                                     : std::vector<ImageType>{3, 5, 19, 55})
        if (!Listed(types, t)) types.push_back(t);
    const bool spans = SpansFamilies(types);
    // 6. The sampler named in messages.
    std::string samplerName = "known sampler";
    if (req.scanMode == 0) {
      ImageTypeInfo info;
      int present = 0;
      if (GetImageTypeInfo(ctx, requested, info, present).ok() && present == 1) {
        int samplerType = 0, variants = 0, related = -1, inRange = 0;
        (void)GetFolderPrefIndex(ctx, requested, -2, &variants, &related, &inRange);
        const int family = info.SamplerTypeCount > 1 || variants > 0 ? info.FamilyVariant : 0;
        std::string name;
        const ResultRecord named = GetImageTypeSamplerType(ctx, requested, kLongName, kAllCapitals, kKeepPunctuation,
                                                           family, samplerType, &name);
        if (named.ok()) samplerName = name;
      }
    }
    // 7, 8. Open the device unless it is open already or not needed.
    const bool needsOpen = !contextOpen && !(req.sizeGiven == 1 && (req.checkLevel == 0 || req.checkLevel == 3));
    if (mediumClass == kFloppyClass && loc.device.mediaVariant == 1 && needsOpen) {
      ResultRecord prepared = PrepareSamplerFloppyAccess(ctx, &loc.device);
      if (!prepared.ok()) return fail(prepared, 0);
    }
    if (!contextOpen) accessMode = 0;
    if (needsOpen) {
      os = OpenMedium(ctx, loc.device.path, plat::GENERIC_READ | plat::GENERIC_WRITE, 1, nullptr, plat::OPEN_EXISTING,
                      plat::FILE_FLAG_RANDOM_ACCESS, 0, &medium);
      if (os == plat::INVALID_HANDLE_VALUE) {
        accessMode = 2;
        os = OpenMedium(ctx, loc.device.path, plat::GENERIC_READ, 1, nullptr, plat::OPEN_EXISTING,
                        plat::FILE_FLAG_RANDOM_ACCESS, 0, &medium);
      }
      if (os == plat::INVALID_HANDLE_VALUE) {
        accessMode = 1;
        return fail(MakeResult(87, 'E',
                               Format("%s %s can not be accessed. Reason code is 1.%u.%s", words.capHolderNoun.c_str(),
                                      words.taggedName.c_str(), plat::LastErrorReason(),
                                      medium.lastResult.text.c_str())),
                    kStateNoAccess);
      }
      opened = true;
    }
    // 9. Raw access: size, sector size and geometry.
    if (req.sizeGiven == 1) size64 = static_cast<std::uint64_t>(req.givenMediumSize);
    const char letter = plat::RawDriveLetter(loc.device.path);
    ResultRecord raw = AccessRawDisk(ctx, os, &medium, letter, mediumClass == kFloppyClass ? 0 : 1, req.sizeGiven,
                                     &size32, &tooLarge, &sector, &geometry, nullptr, nullptr, &size64);
    if (!raw.ok()) {
      if (raw.code == 88 && mediumClass == kFloppyClass && req.checkLevel == 3) {
        r = raw;
        state = State::Stopped;
        return;
      }
      return fail(raw, raw.code == 88 ? kStateNoGeometry : kStateNoAccess);
    }
    rawAccessOk = 1;
    if (req.partitionSizeCheck == 1 && size64 != partitionSize)
      return fail(MakeResult(93, 'E',
                             Format("The capacity of %s %s does not match the size of its partition. Reasoncode is "
                                    "%llu.",
                                    words.nounRef.c_str(), words.taggedName.c_str(),
                                    static_cast<unsigned long long>(size64))),
                  kStateNoAccess);
    if (req.sizeGiven == 1) sector = static_cast<std::uint32_t>(req.givenSectorSize);
    loc.device.sectorSize = sector;
    sizeKnown = 1;
    // 10.
    if (mediumClass == kFloppyClass && req.checkLevel == 3) {
      state = State::Stopped;
      return;
    }
    // 11. Capacity.
    std::vector<ImageType> matched;
    std::uint32_t areaSize = 1536;
    if (mediumClass == kFloppyClass) {
      bool adopted = false, onlyEmax = false;
      for (ImageType t : types) {
        if (onlyEmax && t != kImageTypeEmaxFloppyDisk && t != kImageTypeEmuIIIOsFloppyDisk) continue;
        const FloppyFormat* hit = nullptr;
        for (const FloppyFormat& f : kFloppyFormats)
          if (f.type == t && Matches(f, geometry, req.sizeGiven == 1, size64, sector)) {
            hit = &f;
            break;
          }
        if (hit == nullptr) continue;
        areaSize = hit->areaSize;
        loc.device.kind = hit->deviceKind;
        matched.push_back(t);
        if (t == kImageTypeAkaiFloppyDisk || t == kImageTypeMirageHardDisk) {
          loc.imageType = t;
          if (t == kImageTypeAkaiFloppyDisk) levels.push_back(1);
          break;
        }
        if (!spans || (req.withRequestedType == 1 && !adopted)) {
          loc.imageType = t;
          adopted = true;
          onlyEmax = true;
          continue;
        }
        break;
      }
    } else if (req.sectorSizeCheck != 1 || IsSectorSizeSupported(ctx, -1, sector) == 1) {
      matched = types;
      loc.device.kind = 5;
    }
    if (matched.empty())
      return fail(MakeResult(89, 'E',
                             Format("The capacity of %s %s is not supported.", words.nounRef.c_str(),
                                    words.taggedName.c_str())),
                  kStateNoFormat);
    types = matched;
    // 12.
    if (mediumClass == kHardDiskClass && req.checkLevel == 3) {
      loc.imageType = requested;
      state = State::Stopped;
      return;
    }
    // 13. Size.
    std::vector<std::uint8_t> data(sector < areaSize ? areaSize : 2 * static_cast<std::size_t>(sector), 0);
    std::uint64_t last = 0;
    if (mediumClass == kFloppyClass) {
      const std::uint64_t product = static_cast<std::uint64_t>(std::max<plat::LONGLONG>(geometry.Cylinders, 0)) *
                                    geometry.TracksPerCylinder * geometry.SectorsPerTrack * geometry.BytesPerSector;
      const std::uint64_t whole = req.sizeGiven == 1 ? size64 : product;
      last = whole < sector ? 0 : whole - sector;
    } else {
      last = size64 < sector ? 0 : size64 - sector;
    }
    if (req.sizeGiven != 1) {
      if (os == 0 || os == plat::INVALID_HANDLE_VALUE)
        return fail(MakeResult(91, 'E',
                               Format("%s %s can not be accessed", words.capHolderNoun.c_str(), words.taggedName.c_str())),
                    0);
      if (mediumClass == kHardDiskClass) {
        std::vector<std::uint8_t> one(sector == 0 ? 512 : sector);
        int reason = 0;
        for (int attempt = 0; attempt <= kProbeRetries; ++attempt) {
          if (SeekMedium(ctx, os, static_cast<std::int64_t>(last), nullptr, plat::FILE_BEGIN, &medium) == plat::FALSE) {
            reason = 2;
            break;
          }
          plat::DWORD got = 0;
          if (ReadMedium(ctx, os, one.data(), static_cast<plat::DWORD>(one.size()), &got, nullptr, &medium) != plat::FALSE) {
            reason = 0;
            break;
          }
          if (last < sector) {
            reason = 3;
            break;
          }
          reason = 4;
          if (attempt < kProbeRetries) last -= sector;
        }
        if (reason != 0)
          return fail(MakeResult(92, 'E',
                                 Format("The capacity of %s %s is wrong or can not be validated. Reasoncode is %d. "
                                        "Wrong %s.",
                                        words.nounRef.c_str(), words.taggedName.c_str(), reason,
                                        words.mediumNoun.c_str())),
                      kStateNoCapacity);
      }
    }
    size64 = last + sector;
    if (tooLarge == 0) size32 = static_cast<std::uint32_t>(size64);
    // 14.
    if (req.checkLevel == 0) {
      state = State::Stopped;
      return;
    }
    // 15. Content.
    if (std::find(levels.begin(), levels.end(), req.checkLevel) == levels.end()) return;
    if (os == 0 || os == plat::INVALID_HANDLE_VALUE)
      return fail(MakeResult(97, 'E',
                             Format("%s %s can not be accessed", words.capHolderNoun.c_str(), words.taggedName.c_str())),
                  0);
    DiskContentInput in;
    in.os = os;
    in.medium = &medium;
    in.data = &data;
    in.size32 = size32;
    in.tooLarge = tooLarge;
    in.size64 = static_cast<std::int64_t>(size64);
    in.sectorSize = sector == 0 ? 512 : sector;
    in.geometry = geometry;
    in.checkLevel = req.checkLevel;
    in.lookForOs = req.checkLevel == 2 || req.checkLevel == 4 ? req.lookForOs : 0;
    in.sampleArea = req.sampleArea;
    in.readingContext = context;
    in.location = &loc;
    in.samplerName = samplerName;
    in.spansFamilies = spans;
    in.words = words;
    DiskContentOutcome out;
    std::int32_t mayBeCompatible = 0;
    for (std::size_t i = 0; i < types.size() && out.code != 0 && out.osFound == 0; ++i) {
      if (types[i] == -2) continue;
      const ImageType type = types[i];
      ResultRecord checked = CheckSamplerDiskContent(ctx, in, types, i, out);
      if (!checked.ok()) return fail(checked, 0);
      if (out.code >= 100 && out.code <= 104 && mayBeCompatible == 0) mayBeCompatible = out.code;
      if (out.code != 0)
        SetImageTypeStates(ctx, 0, out.code == -1 ? kStateInconsistent : out.code, type, -2, -2, 1, &states);
    }
    osFound = out.osFound;
    sizeFlag = out.sizeFlag;
    meta = out.fileSystemMeta;
    sizesValid = out.sizesSet;
    declared = out.declaredSize;
    formatted = out.formattedSize;
    // 16. Verdict.
    if (out.code != 0) {
      std::int32_t code = mayBeCompatible != 0 ? mayBeCompatible : out.code;
      verdict = true;
      fail(MakeResult(104, 'E',
                      Format("Content of %s %s is not compatible with %s (subcode %d)", words.noun.c_str(),
                             words.taggedName.c_str(), samplerName.c_str(), code)),
           0);
      diskState = code == -1 ? kStateInconsistent : code;
    }
  };
  run();

  // 17. Close what was opened here.
  if (opened && CloseMedium(ctx, os, &medium) == plat::FALSE) {
    AppendSecondaryFailure(r, MakeResult(2066, 'E', CloseMessage(words, medium)));
    diskState = kStateNotDecided;
    SetImageTypeStates(ctx, 2, kStateNotDecided, kKindFloppyDisk, kKindHardDisk, -2, 0, &states);
    state = State::Failed;
    verdict = false;
  }
  // 18. Ending.
  if (state == State::Failed) {
    SetImageTypeStates(ctx, 2, kStateNotDecided, kKindFloppyDisk, kKindHardDisk, -2, 1, &states);
    valid = 0;
  } else if (valid == 1) {
    diskState = 0;
    loc.status = 1;
    loc.device.unusable = 0; // usable
    if (req.checkLevel == 4 && req.readingContext != nullptr && loc.imageType == kImageTypeAkaiFloppyDisk)
      req.readingContext->indexData.location = loc;
  }
  if (req.readingContext == nullptr) FreeBankReadingContext(ctx, &created);
  // 19. A verdict on the content is told only on request; access failures always.
  if (state == State::Failed && req.reportContent != 1 &&
      (verdict || (diskState != kStateNoAccess && diskState != kStateNotDecided)))
    r = InitResultRecord();
  // 20.
  if (r.ok() && state != State::Failed && sizeFlag == 1 && req.warnPhysicalSize == 1)
    r = MakeResult(480, 'W',
                   Format("The physical size of %s %s is smaller than the formatted size. Reading and especially "
                          "writing this %s can cause problems.",
                          words.nounRef.c_str(), words.taggedName.c_str(), words.mediumNoun.c_str()));
  // 21. Everything back to the caller.
  location = loc;
  if (contextOpen) context->medium = medium;
  if (outputs.valid != nullptr) *outputs.valid = valid;
  if (outputs.accessMode != nullptr) *outputs.accessMode = accessMode;
  if (outputs.typeStates != nullptr) *outputs.typeStates = states;
  if (outputs.diskState != nullptr) *outputs.diskState = diskState;
  if (outputs.mediumSize != nullptr) *outputs.mediumSize = static_cast<std::int64_t>(size64);
  if (outputs.sizeKnown != nullptr) *outputs.sizeKnown = sizeKnown;
  if (outputs.declaredSize != nullptr) *outputs.declaredSize = declared;
  if (outputs.formattedSize != nullptr) *outputs.formattedSize = formatted;
  if (outputs.sizesValid != nullptr) *outputs.sizesValid = sizesValid;
  if (outputs.geometry != nullptr) *outputs.geometry = geometry;
  if (outputs.rawAccessOk != nullptr) *outputs.rawAccessOk = rawAccessOk;
  if (outputs.osFound != nullptr) *outputs.osFound = osFound;
  if (outputs.fileSystemMeta != nullptr) *outputs.fileSystemMeta = meta;
  return r;
}

} // namespace qorv
