#include "os/os_details.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/byte_access.h"
#include "base/format.h"
#include "base/helpers.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/image_os_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_type_traits.h"
#include "catalogue/sampler_types.h"
#include "filesys/bank_index.h"
#include "media/location_text.h"
#include "media/medium.h"
#include "os/os_identify.h"
#include "os/os_transfer.h"
#include "platform/files.h"
#include "prefs/store_utils.h"
#include "records/location.h"
#include "samplers/emu1/emu1_os.h"
#include "samplers/emu2/emu2_os.h"

namespace qorv {

namespace {

constexpr int kDetailsRecordStatus = 3;

bool IsIndexedOsMedium(ImageType t) {
  return IsEmaxHardDiskType(t) || IsAkaiFloppyType(t) || IsEmuIIIHardDiskType(t) || IsEmuIIHardDiskType(t);
}

bool IsFixedOsSizeType(ImageType t) { return ImageOsTraitsOf(t).osFixedSize; }

bool IsInMemoryOsType(ImageType t) { return ImageOsTraitsOf(t).osReadInMemory; }

bool IsEmaxFamilyOsType(ImageType t) { return OsFamilyOf(t) == OsFamily::kEmax; }
bool IsEiiiFamilyOsType(ImageType t) { return OsFamilyOf(t) == OsFamily::kEmuIII; }
bool IsEiiOsType(ImageType t) { return OsFamilyOf(t) == OsFamily::kEmuII; }
bool IsEiOsType(ImageType t) { return OsFamilyOf(t) == OsFamily::kEmuI; }
bool IsEmaxFloppyOsType(ImageType t) { return IsEmaxFloppyLayoutType(t); }

// The model index an index entry of the kind stands for on the image type; -1 none.
int ModelOfOsEntry(ImageType t, const DiskIndexEntry& e) {
  if (e.typeCode == 0 && e.number == 120 && IsEmaxHardDiskType(t))
    return IsEmaxIHardDiskType(t) ? 0 : 1;
  if (e.typeCode == 5 && e.number == 109 && IsEmuIIIHardDiskType(t)) return 5;
  if (e.typeCode == 6 && e.number == 107 && IsEmuIIIHardDiskType(t)) return 6;
  if (e.typeCode == 7 && e.number == 121 && IsEmuIIHardDiskType(t)) return 4;
  if (e.typeCode == 4 && IsAkaiFloppyType(t)) return 2;
  return -1;
}

std::string OsNameText(const std::uint8_t* bytes, std::size_t n) {
  return ByteReader(bytes, n).GetTextZ(0, n);
}

struct DetailsWords {
  std::string preposition, noun, name;
};

ResultRecord DetectedFailure(int code, const DetailsWords& w, const char* tail) {
  return MakeResult(code, 'E',
                    Format("The operating system detected %s %s %s does not match a known operating system or may be "
                           "invalid%s",
                           w.preposition.c_str(), w.noun.c_str(), w.name.c_str(), tail));
}

ResultRecord InconsistentData(const DetailsWords& w, const char* reason) {
  return MakeResult(188, 'E',
                    Format("Inconsistency or invalid data found in operating system %s %s %s. Reasoncode is %s.",
                           w.preposition.c_str(), w.noun.c_str(), w.name.c_str(), reason));
}

ResultRecord NotFound(const DetailsWords& w) {
  return MakeResult(kRequestedOsNotFound,
                    Format(kRequestedOsNotFoundText, w.preposition.c_str(),
                           w.noun.c_str(), w.name.c_str()));
}

// What one record's identification comes to: its own failure, or a failure
// that ends the run.
struct IdentifyOutcome {
  ResultRecord record = InitResultRecord();
  ResultRecord run = InitResultRecord();
};

// The name area of an Emax OS at 0x1F000, read into the start of `work`.
IdentifyOutcome ReadEmaxNameArea(CallContext& ctx, const OsInfo& os, BankReadingContext* context,
                                 std::vector<std::uint8_t>& work, const DetailsWords& w) {
  IdentifyOutcome o;
  if (IsEmaxFloppyOsType(os.location.imageType)) {
    std::copy(work.begin() + 512, work.begin() + 1024, work.begin());
    return o;
  }
  ResultRecord r = ReadOsData(ctx, os, 0x1F000, 0x1F1FF, std::span<std::uint8_t>(work).first(512), {}, 0, context);
  if (r.code == 26)
    o.record = NotFound(w);
  else if (!r.ok())
    o.run = r;
  return o;
}

IdentifyOutcome IdentifyEmaxOs(CallContext& ctx, OsInfo& os, SamplerType samplerType, const OsDetailsRequest& req,
                               BankReadingContext* context, std::vector<std::uint8_t>& work, const DetailsWords& w) {
  IdentifyOutcome o;
  ByteReader b(work);
  const bool marker = b.GetU8(0) == 0x00 && b.GetU8(1) == 0xF0 && b.GetU8(2) == 0x00 && b.GetU8(3) == 0x00 &&
                      b.GetU8(10) == 0x00 && b.GetU8(11) == 0x00 && b.GetU8(12) == 0x01 && b.GetU8(13) == 0x00;
  if (!marker) {
    o.record = DetectedFailure(185, w, "");
    return o;
  }
  static constexpr std::uint8_t kEmaxModel[6] = {0x00, 0x23, 0x01, 0x00, 0x00, 0x8E};
  static constexpr std::uint8_t kEmaxIIModel[6] = {0x00, 0x00, 0x00, 0x00, 0x01, 0x00};
  if (std::memcmp(work.data() + 4, kEmaxModel, 6) == 0)
    os.modelIndex = 0;
  else if (std::memcmp(work.data() + 4, kEmaxIIModel, 6) == 0)
    os.modelIndex = 1;
  else {
    o.record = DetectedFailure(186, w, "");
    return o;
  }
  if (req.skipIdentification == 1) {
    os.version = "??.??";
    os.name = "Unknown";
    os.osType = -1;
    os.status = 2;
    return o;
  }
  o = ReadEmaxNameArea(ctx, os, context, work, w);
  if (!o.record.ok() || !o.run.ok()) return o;
  const std::string name = OsNameText(work.data(), 16);
  OsRevision rev;
  (void)IdentifyOsRevision(ctx, samplerType, name, work, &rev); // always succeeds
  if (rev.recognised != 1 || (rev.revision < 0 && req.knownRevisionsOnly != 0)) {
    o.record = DetectedFailure(187, w, ". Reasoncode is 1");
    return o;
  }
  os.osType = static_cast<std::int8_t>(MapOsRevisionToOsType(ctx, samplerType, rev.revision));
  const bool known = rev.revision >= 0;
  os.version = known ? rev.version : "??.??";
  os.name = known ? rev.modelName : "Unknown";
  if ((os.osType == 5 && os.modelIndex == 0) || (os.osType >= 0 && os.osType <= 4 && os.modelIndex == 1)) {
    o.record = InconsistentData(w, "01");
    return o;
  }
  os.status = known ? 1 : 2;
  return o;
}

IdentifyOutcome IdentifyEiiiOs(CallContext& ctx, OsInfo& os, SamplerType samplerType, const OsDetailsRequest& req,
                               const std::vector<std::uint8_t>& work, const DetailsWords& w) {
  IdentifyOutcome o;
  static constexpr std::uint8_t kMarker[13] = {0x78, 0x56, 0x34, 0x12, 'S', 'o', 'f', 't', 'w', 'a', 'r', 'e', ':'};
  if (work.size() < 19 || std::memcmp(work.data(), kMarker, 13) != 0) {
    o.record = DetectedFailure(185, w, "");
    return o;
  }
  const std::string model = ByteReader(work).GetText(13, 6);
  if (model == "EIIIX ")
    os.modelIndex = 6;
  else if (model == "EIII  " || model == "      ")
    os.modelIndex = 5;
  else {
    o.record = DetectedFailure(186, w, "");
    return o;
  }
  ByteReader b(work);
  const std::uint64_t expected =
      os.modelIndex == 5 ? static_cast<std::uint64_t>(b.GetLe32(36)) * 512u * b.GetLe32(40) + 65536u
                         : static_cast<std::uint64_t>(b.GetLe32(56)) * 512u + 1u;
  if (expected > static_cast<std::uint64_t>(std::max<std::int32_t>(os.size, 0)) || expected < 65536) {
    o.record = InconsistentData(w, "02");
    return o;
  }
  os.size = static_cast<std::int32_t>(expected);
  const std::string name = OsNameText(work.data() + 13, 11);
  bool known = false;
  if (req.skipIdentification == 1) {
    os.version = "??.??";
    os.name = "Unknown";
    os.osType = os.modelIndex == 5 ? 10 : 11;
  } else {
    OsRevision rev;
    (void)IdentifyOsRevision(ctx, samplerType, name, work, &rev); // always succeeds
    if (rev.recognised != 1 || (rev.revision < 0 && req.knownRevisionsOnly != 0)) {
      o.record = DetectedFailure(187, w, ". Reasoncode is 4");
      return o;
    }
    os.osType = static_cast<std::int8_t>(MapOsRevisionToOsType(ctx, samplerType, rev.revision));
    known = rev.revision >= 0;
    os.version = known ? rev.version : "??.??";
    os.name = known ? rev.modelName : "Unknown";
  }
  if ((os.osType == 10 && os.modelIndex == 6) || (os.osType == 11 && os.modelIndex == 5)) {
    o.record = InconsistentData(w, "03");
    return o;
  }
  os.status = known ? 1 : 2;
  return o;
}

void IdentifyAkaiOs(OsInfo& os, const std::vector<std::uint8_t>& work) {
  ByteReader b(work);
  os.modelIndex = 2;
  os.osType = 6;
  for (std::size_t at = 3; at <= 63; at += 4)
    if (at != 31 && b.GetU8(at) != 0x0F) {
      os.status = 2;
      break;
    }
  const std::uint8_t b28 = b.GetU8(28), b29 = b.GetU8(29);
  if (!(b29 == b.GetU8(30) && b29 <= 20 && b28 <= 99 && b.GetU8(32) == 0x7D && b.GetU8(33) == 0x16 &&
        b.GetU8(64) == 0x2E && b.GetU8(65) == 0xC6))
    os.status = 2;
  os.version = b28 > 99 || b29 > 99 ? std::string("??.??") : Format("%d.%d", b29, b28);
  // An Akai operating system in a file of its own is named by its version.
  const ImageOsTraits& place = ImageOsTraitsOf(os.location.imageType);
  if (place.osFile && place.osFamily == OsFamily::kAkai) os.name = Format("AKAIOS %s", os.version.c_str());
  if (os.status == 0) os.status = 1;
}

// The index entries that stand for systems, given to the records.
ResultRecord LocateIndexedOs(CallContext& ctx, OsList& work, int holdsSeveral, BankReadingContext*& context,
                             BankReadingContext& own, bool& ownUsed) {
  const LocationRecord& loc = work.front().location;
  if (context == nullptr) {
    own = NewBankReadingContext(ctx);
    own.medium.imageType = loc.imageType;
    own.medium.addressScheme = loc.addressScheme;
    ownUsed = true;
    ResultRecord r = ReadDiskIndex(ctx, loc, 1, 1, &own);
    if (!r.ok()) return r;
    context = &own;
  }
  const DiskIndexEntryList entries = context->entries;
  for (const DiskIndexEntry& e : entries) {
    if (e.state == 0) continue;
    const int model = ModelOfOsEntry(loc.imageType, e);
    if (model < 0) continue;
    OsInfo* target = nullptr;
    if (holdsSeveral == 0) {
      target = &work.front();
    } else {
      for (OsInfo& os : work)
        if (os.modelIndex == model && os.status != kDetailsRecordStatus) {
          target = &os;
          break;
        }
    }
    if (target == nullptr) continue;
    target->status = kDetailsRecordStatus;
    std::uint64_t size = e.size;
    if (e.number == 109)
      for (const DiskIndexEntry& overlay : entries)
        if (overlay.number == 108 && overlay.typeCode == 5 && overlay.state != 0) size += overlay.size;
    target->size = static_cast<std::int32_t>(std::min<std::uint64_t>(size, 0x7FFFFFFF));
    target->number = e.number;
    if (e.typeCode == 4) target->name = e.name;
    if (holdsSeveral == 0) break;
  }
  return InitResultRecord();
}

ResultRecord LocateOsFile(CallContext& ctx, OsList& work, const DetailsWords& w) {
  const LocationRecord& loc = work.front().location;
  MediumHandle medium;
  InitMediumHandle(ctx, &medium);
  medium.imageType = loc.imageType;
  medium.addressScheme = loc.addressScheme;
  const plat::HANDLE h = OpenMedium(ctx, loc.fullPath, plat::GENERIC_READ,
                                    plat::FILE_SHARE_READ | plat::FILE_SHARE_WRITE | plat::FILE_SHARE_DELETE, nullptr,
                                    plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, 0, &medium);
  auto problem = [&](int code, const char* what) {
    return MakeResult(code, 'E',
                      Format("Problem %s %s %s. Error is %u.%s", what, w.noun.c_str(), w.name.c_str(),
                             SplitAppErrorValue(plat::GetLastError()), medium.lastResult.text.c_str()));
  };
  if (h == plat::INVALID_HANDLE_VALUE) return problem(453, "opening");
  ResultRecord r = InitResultRecord();
  std::int64_t size = 0;
  if (GetMediumSize(ctx, h, &size, &medium) == plat::FALSE) {
    r = problem(454, "reading size of");
  } else {
    FixedImageLayout sizes;
    const ImageType t = loc.imageType;
    const bool osImage = IsEmuIIIOsFloppyImageType(t);
    if (osImage) r = GetImageTypeSizes(ctx, t, 1, sizes);
    const int total = sizes.total;
    for (OsInfo& os : work) {
      os.size = static_cast<std::int32_t>(std::min<std::int64_t>(size, 0x7FFFFFFF));
      os.status = osImage && size != total ? 0 : kDetailsRecordStatus;
    }
  }
  if (CloseMedium(ctx, h, &medium) == plat::FALSE)
    AppendSecondaryFailure(r, problem(2034, "closing"));
  return r;
}

// One reading of the details of a list's systems: the request checked
// against the image, the systems located, then each identified, each a step
// that returns false when it ends the reading.
class OsDetailsReading {
public:
  OsDetailsReading(CallContext& ctx, OsList& list, const OsDetailsRequest& request)
      : ctx_(ctx), list_(list), req_(request), context_(request.context) {}

  ResultRecord Run(int* validCount, std::vector<ResultRecord>* results) {
    if (CheckRequest()) {
      (void)(Locate() && OpenForIdentification() && Identify());
      Finish();
    }
    if (results != nullptr) *results = perRecord_;
    if (validCount != nullptr) *validCount = valid_;
    return r_;
  }

private:
  bool Fail(ResultRecord failure) {
    r_ = failure;
    return false;
  }

  ResultRecord NoMemoryData() const {
    return MakeResult(1959, 'F',
                      Format("Internal error. No operating system data found in memory. Reasoncode is %d. QORV can "
                             "not continue.",
                             type_.value()));
  }

  // The list, the image type and the modes checked; the records made ready.
  bool CheckRequest() {
    if (list_.empty())
      return Fail(MakeResult(2301, 'F',
                             "Internal error. Image information is missing, no operating system details can be read. "
                             "QORV can not continue"));
    for (const OsInfo& os : list_)
      if (CompareLocations(ctx_, list_.front().location, os.location, 0, 0, 0) != 1)
        return Fail(MakeResult(2302, 'F',
                               "Internal error. Image information is inconsistent, no operating system details can "
                               "be read. QORV can not continue"));
    loc_ = list_.front().location;
    type_ = loc_.imageType;
    ImageTypeInfo info;
    int present = 0;
    r_ = GetImageTypeOsInfo(ctx_, type_, info, present);
    if (!r_.ok() || present != 1 || info.OsCount == 0)
      return Fail(MakeResult(2303, 'F',
                             Format("Internal error. The image can not contain an operating system, no operating "
                                    "system details can be read. Reasoncode is %d. QORV can not continue",
                                    type_.value())));
    holdsSeveral_ = info.OsCount > 1 ? 1 : 0;
    DetailTextRecord text;
    InitDetailTextRecord(ctx_, &text);
    DescribeLocation(ctx_, loc_, &text);
    w_ = DetailsWords{text.preposition, text.noun, text.taggedName};
    r_ = GetImageTypeObjectKind(ctx_, type_, kind_);
    if (!r_.ok()) return false;
    if (!SettleModes(text)) return false;
    perRecord_.assign(list_.size(), InitResultRecord());
    ResetRecords();
    if (req_.inMemory == 1) {
      if (!IsInMemoryOsType(type_))
        return Fail(MakeResult(1958, 'F',
                               Format("Internal error. The image type is not compatible with the internal buffer "
                                      "mode. Reasoncode is %d. QORV can not continue.",
                                      type_.value())));
      if (req_.memory.empty()) return Fail(NoMemoryData());
    }
    r_ = GetImageTypeSamplerType(ctx_, type_, samplerType_);
    return r_.ok();
  }

  bool SettleModes(const DetailTextRecord& text) {
    if (req_.several == 1 && holdsSeveral_ == 0) {
      if (list_.size() != 1)
        return Fail(MakeResult(2304, 'F',
                               Format("Internal error. %s %s can not hold multiple operating systems at once, "
                                      "reading multiple operating systems is not possible. Reasoncode is %d. QORV "
                                      "can not continue",
                                      text.capNoun.c_str(), text.taggedName.c_str(), type_.value())));
      req_.several = 0;
    }
    if (req_.several == 0 && list_.size() > 1)
      return Fail(MakeResult(2305, 'F',
                             Format("Inconsistency error. Number of expected operating systems is wrong. Reasoncode "
                                    "is %d/%d. QORV can not continue",
                                    type_.value(), static_cast<int>(list_.size()))));
    if (req_.several == 0) req_.missingMode = 0;
    if (req_.several == 1 && list_.size() > 1) req_.inMemory = 0;
    return true;
  }

  void ResetRecords() {
    work_ = list_;
    const ImageOsTraits& family = ImageOsTraitsOf(type_);
    for (OsInfo& os : work_) {
      os.name = "none";
      os.status = 0;
      os.version = "00.00";
      os.size = 0;
      if (holdsSeveral_ == 0) os.modelIndex = family.osModelIndex;
      os.osType = family.osType;
    }
  }

  // Where each system lies; a record not found is told as missing.
  bool Locate() {
    if (IsIndexedOsMedium(type_)) {
      r_ = LocateIndexedOs(ctx_, work_, holdsSeveral_, context_, own_, ownUsed_);
    } else if (IsFixedOsSizeType(type_)) {
      FixedImageLayout sizes;
      r_ = GetImageTypeSizes(ctx_, type_, 1, sizes);
      if (r_.ok())
        for (OsInfo& os : work_) {
          os.size = sizes.osArea;
          os.status = kDetailsRecordStatus;
        }
    } else if (ImageOsTraitsOf(type_).osLocatedInFile) {
      r_ = LocateOsFile(ctx_, work_, w_);
    }
    if (!r_.ok()) return false;
    for (std::size_t i = 0; i < work_.size(); ++i)
      if (work_[i].status == 0) {
        perRecord_[i] = NotFound(w_);
        if (firstMissing_.ok()) firstMissing_ = perRecord_[i];
      }
    return true;
  }

  // The medium opened for the identification unless the context has it
  // open already.
  bool OpenForIdentification() {
    const SamplerTypeTraits& traits = GetSamplerTypeTraits(samplerType_);
    length_ = req_.skipIdentification == 1 ? traits.identificationBytesSkipped : traits.identificationBytes;
    if (req_.inMemory == 1 && req_.memory.size() < length_) return Fail(NoMemoryData());
    if (context_ == nullptr || (context_->indexLoaded != 0 && IsContextMediumOpen(*context_) != 0)) return true;
    saved_ = *context_;
    MediumHandle medium;
    InitMediumHandle(ctx_, &medium);
    medium.imageType = type_;
    medium.addressScheme = loc_.addressScheme;
    // Identifying only reads: a read-only image is identified as well.
    const bool device = kind_ == kKindFloppyDisk || kind_ == kKindHardDisk;
    const plat::HANDLE h = OpenMedium(ctx_, device ? loc_.device.path : loc_.fullPath, plat::GENERIC_READ,
                                      plat::FILE_SHARE_READ | (device ? 0u : plat::FILE_SHARE_WRITE), nullptr,
                                      plat::OPEN_EXISTING,
                                      device ? plat::FILE_FLAG_WRITE_THROUGH : plat::FILE_ATTRIBUTE_NORMAL, 0, &medium);
    if (h == plat::INVALID_HANDLE_VALUE)
      return Fail(MakeResult(2499, 'E',
                             Format("Problem opening %s %s. Reasoncode is %u.%s", w_.noun.c_str(), w_.name.c_str(),
                                    SplitAppErrorValue(plat::GetLastError()), medium.lastResult.text.c_str())));
    context_->osHandle = h;
    context_->medium = medium;
    context_->indexLoaded = 1;
    opened_ = true;
    return true;
  }

  bool Identify() {
    for (std::size_t i = 0; i < work_.size(); ++i) {
      OsInfo& os = work_[i];
      if (os.status != kDetailsRecordStatus) continue;
      os.status = 0;
      std::vector<std::uint8_t> data(length_, 0);
      if (req_.inMemory == 1) {
        std::copy_n(req_.memory.begin(), length_, data.begin());
      } else {
        ResultRecord read = ReadOsData(ctx_, os, 0, static_cast<std::uint32_t>(length_ - 1), data, {}, 0, context_);
        if (read.code == 26) {
          perRecord_[i] = NotFound(w_);
          if (firstFailure_.ok()) firstFailure_ = perRecord_[i];
          continue;
        }
        if (!read.ok()) return Fail(read);
      }
      const IdentifyOutcome o = IdentifyOne(os, data);
      if (!o.run.ok()) return Fail(o.run);
      if (!o.record.ok()) {
        os.status = 0;
        perRecord_[i] = o.record;
        if (firstFailure_.ok()) firstFailure_ = o.record;
      }
    }
    return true;
  }

  IdentifyOutcome IdentifyOne(OsInfo& os, std::vector<std::uint8_t>& data) {
    IdentifyOutcome o;
    if (IsEmaxFamilyOsType(type_)) {
      o = IdentifyEmaxOs(ctx_, os, samplerType_, req_, context_, data, w_);
    } else if (IsEiiiFamilyOsType(type_)) {
      o = IdentifyEiiiOs(ctx_, os, samplerType_, req_, data, w_);
    } else if (IsEiiOsType(type_) || IsEiOsType(type_)) {
      OsInfo copy = os;
      ResultRecord read =
          IsEiiOsType(type_) ? ReadEiiOperatingSystem(ctx_, &copy, 1, data) : ReadEmuIOs(ctx_, &copy, 1, data);
      if (!read.ok())
        o.run = read;
      else if (copy.status == 0)
        o.record = DetectedFailure(187, w_, IsEiiOsType(type_) ? ". Reasoncode is 2" : ". Reasoncode is 3");
      else
        os = copy;
    } else {
      IdentifyAkaiOs(os, data);
    }
    return o;
  }

  // The records' states settled, the medium closed and the context given
  // back, the list taken and a missing or failed record told.
  void Finish() {
    for (OsInfo& os : work_)
      if (os.status == kDetailsRecordStatus) os.status = 0;
    valid_ = 0;
    for (const OsInfo& os : work_) valid_ += os.status == 1 || os.status == 2 ? 1 : 0;
    if (opened_) {
      if (CloseMedium(ctx_, context_->osHandle, &context_->medium) == plat::FALSE)
        AppendSecondaryFailure(r_, MakeResult(2500, 'E',
                                              Format("Problem closing %s %s. Error is %u.%s", w_.noun.c_str(),
                                                     w_.name.c_str(), SplitAppErrorValue(plat::GetLastError()),
                                                     context_->medium.lastResult.text.c_str())));
      context_->osHandle = saved_.osHandle;
      context_->indexLoaded = saved_.indexLoaded;
      context_->medium = saved_.medium;
    }
    if (r_.ok()) {
      list_ = work_;
      const bool someFailed = !firstFailure_.ok() || !firstMissing_.ok();
      if (someFailed && (req_.missingMode == 0 || (req_.missingMode == 1 && valid_ == 0)))
        r_ = !firstFailure_.ok() ? firstFailure_ : firstMissing_;
    }
    if (ownUsed_) FreeBankReadingContext(ctx_, &own_);
  }

  CallContext& ctx_;
  OsList& list_;
  OsDetailsRequest req_;
  ResultRecord r_ = InitResultRecord();
  std::vector<ResultRecord> perRecord_;
  int valid_ = 0;

  LocationRecord loc_;
  ImageType type_ = kImageTypeNone;
  int holdsSeveral_ = 0;
  DetailsWords w_;
  int kind_ = 0;
  SamplerType samplerType_{};
  OsList work_;

  BankReadingContext own_;
  bool ownUsed_ = false;
  BankReadingContext* context_;
  ResultRecord firstMissing_ = InitResultRecord();
  ResultRecord firstFailure_ = InitResultRecord();
  BankReadingContext saved_;
  bool opened_ = false;
  std::size_t length_ = 0;
};

} // namespace

ResultRecord ReadOsDetails(CallContext& ctx, OsList& list, const OsDetailsRequest& request, int* validCount,
                           std::vector<ResultRecord>* results) {
  return OsDetailsReading(ctx, list, request).Run(validCount, results);
}

ResultRecord ReadSingleOsDetails(CallContext& ctx, OsInfo* os, BankReadingContext* context, int inMemory,
                                 std::span<const std::uint8_t> memory, int skipIdentification,
                                 int knownRevisionsOnly) {
  OsList one;
  if (os != nullptr) one.push_back(*os);
  OsDetailsRequest req;
  req.context = context;
  req.inMemory = inMemory;
  req.memory = memory;
  req.skipIdentification = skipIdentification;
  req.knownRevisionsOnly = knownRevisionsOnly;
  int valid = 0;
  ResultRecord r = ReadOsDetails(ctx, one, req, &valid, nullptr);
  const bool take = r.code == 0 || (r.code >= 185 && r.code <= 188) || r.code == 199;
  if (os != nullptr && take && !one.empty()) *os = one.front();
  return r;
}

} // namespace qorv
