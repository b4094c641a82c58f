#include "process/os_bank_floppy_copy.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/progress_sink.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/image_os_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/name_flags.h"
#include "diskops/file_check.h"
#include "diskops/image_file_writing.h"
#include "filesys/emu2/emu2_os_area.h"
#include "filesys/emu2/emu2_physical_config.h"
#include "filesys/image_areas.h"
#include "media/floppy_access.h"
#include "media/location_text.h"
#include "media/medium.h"
#include "media/open_location.h"
#include "os/os_files.h"
#include "platform/files.h"
#include "prefs/store_utils.h"
#include "process/os_steps.h"
#include "process/target_naming.h"
#include "screen/temporary_screen.h"

namespace qorv {

namespace {

// The largest area list a floppy read may fill (a high-density Akai volume).
constexpr std::size_t kOsCopyReadWork = 1638400;

bool IsFloppyKindForOsCopy(int kind) {
  return kind == kKindFloppyImage || kind == kKindFloppyDisk || kind == kKindHxcImage;
}

// A file of the copy that may be read-only, missing or not usable.
ResultRecord ReadyOsCopyTarget(CallContext& ctx, const LocationRecord& file, std::vector<std::string>* created) {
  std::int32_t notUsable = 0, readOnly = 0;
  ResultRecord r = ValidateFileOfType(ctx, 1, 1, file, &notUsable, &readOnly);
  if (!r.ok()) return r;
  const plat::DWORD attributes = plat::GetFileAttributesA(file.fullPath);
  const bool missing = attributes == plat::INVALID_FILE_ATTRIBUTES && plat::GetLastError() != 5;
  if (!missing && readOnly == 1) {
    DetailTextRecord words;
    InitDetailTextRecord(ctx, &words);
    DescribeLocation(ctx, file, &words);
    return MakeResult(kCopyTargetReadOnly,
                      Format(kCopyTargetReadOnlyText, words.capMediumNoun.c_str(),
                             words.taggedShortName.c_str()));
  }
  if (!missing && notUsable == 0) return r;
  r = InitImageFile(ctx, file);
  if (r.ok() && missing) created->push_back(file.fullPath);
  return r;
}

// Reads the areas of a read mode into buffer (its size bounds what is
// kept), through the open medium when h is given.
ResultRecord ReadOsCopyAreas(CallContext& ctx, ImageAreaRead read, MediumHandle* medium,
                             std::vector<std::uint8_t>& buffer) {
  std::vector<std::uint8_t> work(std::max(kOsCopyReadWork, buffer.size()), 0);
  ResultRecord r = ReadImageToBuffers(ctx, read, medium, work.data(), nullptr);
  if (r.ok()) std::copy_n(work.begin(), buffer.size(), buffer.begin());
  return r;
}

ResultRecord MediumFailure(std::int32_t code, const char* verb, const std::string& disk, const MediumHandle& medium) {
  return MakeResult(code, 'E',
                    Format("Problem %s %s. Reasoncode is %u.%s", verb, disk.c_str(),
                           static_cast<unsigned>(SplitAppErrorValue(plat::GetLastError())),
                           medium.lastResult.text.c_str()));
}

// One run of CopyOperatingSystem: the steps share the result so far, which
// a failure to close the medium is added to.
class OsMediumCopy {
public:
  OsMediumCopy(CallContext& ctx, const CopyFunctionRequest& task, OsTransferContext* sourceOs,
               TargetOsContext* targetOs, const ProgressPart& progress)
      : ctx_(ctx), sourceOs_(sourceOs), targetOs_(targetOs), progress_(progress),
        source_(task.sourceName->location), target_(task.targetName->location) {}

  ResultRecord Run();

private:
  void FindSampler();
  void DescribeDisk();
  ResultRecord SamplerOsType(std::int32_t code);
  void DecideOs();
  void CheckWhatIsCopied();
  ResultRecord FixedSize(ImageType t);
  void PrepareBuffers();
  void PrepareDevice();
  plat::HANDLE OpenDisk(bool write);
  void CloseDisk(plat::HANDLE h, std::int32_t code);
  void ReadDisk();
  void ReadFiles();
  ResultRecord EiiAddresses(std::vector<std::uint8_t>& data);
  void LayOutBuffers();
  void ReadyTargets();
  void WriteFiles();
  void WriteDisk();

  CallContext& ctx_;
  OsTransferContext* sourceOs_;
  TargetOsContext* targetOs_;
  const ProgressPart& progress_;
  const LocationRecord& source_;
  const LocationRecord& target_;
  int depth_ = 0;
  std::optional<TemporaryScreen> prompt_;
  int redraw_ = 0;
  ResultRecord r_ = InitResultRecord();
  SamplerType sourceSampler_ = kSamplerNone;
  std::string samplerName_;
  bool bankFlag_ = false;
  int direction_ = 0;
  const LocationRecord* disk_ = nullptr;
  const LocationRecord* other_ = nullptr;
  MediumHandle medium_;
  std::string diskText_;
  int osState_ = 0;
  ImageType osImageType_ = kImageTypeNone;
  LocationRecord osFile_;
  std::uint32_t dataLimit_ = 0;
  int diskKind_ = 0;
  std::vector<std::uint8_t> diskBuffer_, bankBuffer_, osBuffer_;
  DeviceRecord device_;
  bool drive_ = false;
  ImageAreaRead read_;
  bool osFound_ = false;
  std::vector<std::string> created_;
};

ResultRecord OsMediumCopy::Run() {
  if (progress_.progressOn == 1)
    BeginProgressStep(ctx_, progress_.progressLevel, progress_.progressStep + 1, 1, progress_.progressShare);
  prompt_.emplace(ctx_, &depth_);
  FindSampler();
  if (!r_.ok()) return r_;
  DescribeDisk();
  if (!r_.ok()) return r_;
  DecideOs();
  if (!r_.ok()) return r_;
  CheckWhatIsCopied();
  if (!r_.ok()) return r_;
  PrepareBuffers();
  if (!r_.ok()) return r_;
  PrepareDevice();
  if (!r_.ok()) return r_;
  if (direction_ == 0) ReadDisk();
  else ReadFiles();
  if (!r_.ok()) return r_;
  LayOutBuffers();
  if (!r_.ok()) return r_;

  ReadyTargets();
  if (r_.ok() && direction_ == 0) WriteFiles();
  else if (r_.ok()) WriteDisk();

  // A file this copy made and could not fill is taken away again.
  if (!r_.ok())
    for (const std::string& path : created_) (void)DeleteProcessFile(ctx_, path); // the failure above is what counts

  if (r_.ok() && progress_.progressOn == 1)
    AdvanceProgress(ctx_, redraw_, progress_.progressLevel, progress_.progressStep + 1, 1);
  return r_;
}

// The source's sampler, and whether both sides hold bank data.
void OsMediumCopy::FindSampler() {
  r_ = GetImageTypeSamplerType(ctx_, source_.imageType, kLongName, kAsWritten, kKeepPunctuation, kFirstFamilyVariant,
                               sourceSampler_, &samplerName_);
  if (!r_.ok()) return;
  ImageTypeInfo a, b;
  int pa = 0, pb = 0;
  const bool known =
      GetImageTypeInfo(ctx_, source_.imageType, a, pa).ok() && GetImageTypeInfo(ctx_, target_.imageType, b, pb).ok();
  bankFlag_ = known && pa == 1 && pb == 1 && a.HoldsBanks == 1 && b.HoldsBanks == 1;
}

// Which side is the floppy, and how it is named.
void OsMediumCopy::DescribeDisk() {
  int sourceKind = 0;
  r_ = GetImageTypeObjectKind(ctx_, source_.imageType, sourceKind);
  if (!r_.ok()) return;
  direction_ = IsFloppyKindForOsCopy(sourceKind) ? 0 : 1;
  disk_ = direction_ == 0 ? &source_ : &target_;
  other_ = direction_ == 0 ? &target_ : &source_;
  InitMediumHandle(ctx_, &medium_);
  medium_.imageType = disk_->imageType;
  medium_.addressScheme = disk_->addressScheme;
  DetailTextRecord words;
  InitDetailTextRecord(ctx_, &words);
  DescribeLocation(ctx_, *disk_, &words);
  diskText_ = Format("%s %s", words.mediumNoun.c_str(), words.name.c_str());
}

ResultRecord OsMediumCopy::SamplerOsType(std::int32_t code) {
  int found = 0;
  osImageType_ = GetSamplerOsImageType(ctx_, sourceSampler_, &found);
  if (found == 1) return InitResultRecord();
  return MakeResult(code, 'F',
                    Format("Inconsistency error. No operating system image type found for %s. QORV can not "
                           "continue.",
                           samplerName_.c_str()));
}

// Whether an operating system goes along, and which.
void OsMediumCopy::DecideOs() {
  std::optional<CopyFunction> copyFunction;
  if (sourceOs_ != nullptr) {
    OsTransferInConversion transfer;
    r_ = DecideOsTransferInConversion(ctx_, *sourceOs_, transfer);
    copyFunction = transfer.copyFunction;
    if (!r_.ok()) return;
    if (copyFunction == CopyFunction::kFloppyMediumCopy && transfer.usable == 1) {
      osState_ = 1;
      r_ = SamplerOsType(1952);
      if (!r_.ok()) return;
    }
  }
  if (copyFunction != CopyFunction::kFloppyMediumCopy && targetOs_ != nullptr) {
    TargetOsInConversion found;
    r_ = DecideTargetOsInConversion(ctx_, 1, *targetOs_, found);
    if (!r_.ok()) return;
    if (found.copyFunction == CopyFunction::kFloppyMediumCopy && found.state != 0) {
      osState_ = 1;
      if (targetOs_->transferUsed == 1 && targetOs_->transferOs != nullptr) {
        osFile_ = targetOs_->transferOs->location;
        osImageType_ = osFile_.imageType;
        dataLimit_ = static_cast<std::uint32_t>(std::max<std::int32_t>(targetOs_->transferOs->size, 0));
      } else {
        r_ = SamplerOsType(2195);
      }
    }
  }
}

// What is copied, and whether the sides fit together.
void OsMediumCopy::CheckWhatIsCopied() {
  const bool chosenOs = targetOs_ != nullptr && targetOs_->transferUsed == 1 && targetOs_->transferOs != nullptr;
  if (osState_ == 1 && direction_ == 1 && !chosenOs) osState_ = 2;
  const ImageType reasonOs = osState_ == 0 ? kImageTypeNone : osImageType_;
  if (osState_ == 0 && !bankFlag_)
    r_ = MakeResult(2326, 'F',
                    Format("There is no data to be copied. Reasoncode is %d/%d/%d/%d. QORV can not continue.",
                           direction_, disk_->imageType.value(), other_->imageType.value(), reasonOs.value()));
  else if (osState_ != 2 && IsAllowedFloppyOsCopy(disk_->imageType, other_->imageType, reasonOs) != 1)
    r_ = MakeResult(1953, 'F',
                    Format("The combination of the source data type and target data type is not allowed in the "
                           "copy process. Reasoncode is %d/%d/%d/%d. QORV can not continue.",
                           direction_, disk_->imageType.value(), other_->imageType.value(), reasonOs.value()));
}

ResultRecord OsMediumCopy::FixedSize(ImageType t) {
  FixedImageLayout sizes;
  ResultRecord s = GetImageTypeSizes(ctx_, t, 1, sizes);
  if (s.ok() && sizes.noFixedSize != 0) s = MakeResult(kImageTypeSizeNotFixed, Format(kImageTypeSizeNotFixedText, t.value()));
  return s;
}

// Sizes and buffers.
void OsMediumCopy::PrepareBuffers() {
  r_ = GetImageTypeObjectKind(ctx_, disk_->imageType, diskKind_);
  if (!r_.ok()) return;
  FixedImageLayout sizes;
  r_ = GetImageTypeSizes(ctx_, disk_->imageType, 1, sizes);
  if (!r_.ok()) return;
  const int total = sizes.total, bankArea = sizes.bankArea, osArea = sizes.osArea;
  if (sizes.noFixedSize != 0) r_ = FixedSize(disk_->imageType);
  if (r_.ok() && bankFlag_) r_ = FixedSize(other_->imageType);
  if (r_.ok() && osState_ == 1 && osImageType_ >= 0) r_ = FixedSize(osImageType_);
  if (!r_.ok()) return;
  diskBuffer_.assign(static_cast<std::size_t>(std::max(total, 0)), 0);
  bankBuffer_.assign(bankFlag_ ? static_cast<std::size_t>(std::max(bankArea, 0)) : 0, 0);
  osBuffer_.assign(osState_ != 0 ? static_cast<std::size_t>(std::max(osArea, 0)) : 0, 0);
}

// A floppy in a drive is reached through its device.
void OsMediumCopy::PrepareDevice() {
  device_ = disk_->device;
  drive_ = diskKind_ == kKindFloppyDisk && device_.driveClass == 1;
  if (drive_ && NeedsSamplerFloppyAccess(ctx_, device_) == 1) {
    r_ = PrepareSamplerFloppyAccess(ctx_, &device_);
    if (!r_.ok()) return;
  }
  read_.useOpenHandle = 1;
  read_.location = *disk_;
  read_.location.device = device_;
}

plat::HANDLE OsMediumCopy::OpenDisk(bool write) {
  const plat::DWORD access = write ? plat::GENERIC_READ | plat::GENERIC_WRITE : plat::GENERIC_READ;
  return drive_ ? OpenMedium(ctx_, device_.path, access, write ? kDeviceWriteShareMode : kDeviceReadShareMode, nullptr,
                             plat::OPEN_EXISTING, plat::FILE_FLAG_WRITE_THROUGH, 0, &medium_)
                : OpenMedium(ctx_, disk_->fullPath, access, write ? kDeviceWriteShareMode : kReadFileShareMode,
                             nullptr, plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, 0, &medium_);
}

void OsMediumCopy::CloseDisk(plat::HANDLE h, std::int32_t code) {
  if (CloseMedium(ctx_, h, &medium_) == plat::FALSE)
    AppendSecondaryFailure(r_, MediumFailure(code, "closing", diskText_, medium_));
}

// From the floppy: its system is identified, then the medium read once.
void OsMediumCopy::ReadDisk() {
  const plat::HANDLE h = OpenDisk(false);
  if (h == plat::INVALID_HANDLE_VALUE) {
    r_ = MediumFailure(1954, "opening", diskText_, medium_);
    return;
  }
  read_.osHandle = h;
  if (osState_ == 1) {
    std::vector<std::uint8_t> identification(diskBuffer_.size(), 0);
    read_.selector = 0;
    r_ = ReadOsCopyAreas(ctx_, read_, &medium_, identification);
    if (r_.ok()) {
      int outcome = 1;
      ResultRecord found = InitResultRecord();
      (void)RunOsTransferStep(ctx_, prompt_->get(), &depth_, *sourceOs_, 1, &identification, {},
                              {.redraw = &redraw_, .result = &found, .outcome = &outcome});
      if (outcome != 1) r_ = found;
      // Only a system found on this disk goes into its file: the one chosen
      // for the targets is never overwritten with the disk's bytes.
      osFound_ = r_.ok() && sourceOs_->used == 1 && sourceOs_->usedOs.has_value() && sourceOs_->fromSpec == 0;
      if (osFound_) dataLimit_ = static_cast<std::uint32_t>(std::max<std::int32_t>(sourceOs_->usedOs->size, 0));
    }
  }
  if (r_.ok() && (osFound_ || bankFlag_)) {
    read_.selector = osFound_ && bankFlag_ ? 3 : osFound_ ? 1 : 2;
    read_.placement = 1;
    read_.lengthLimit = dataLimit_;
    read_.progressShare = progress_.progressShare;
    read_.progressFlag = drive_ ? progress_.progressOn : 0;
    read_.progressLevel = progress_.progressLevel;
    read_.progressStep = progress_.progressStep + 1;
    read_.redraw = redraw_;
    r_ = ReadOsCopyAreas(ctx_, read_, &medium_, diskBuffer_);
    if (!r_.ok() && osFound_) {
      sourceOs_->used = 0;
      sourceOs_->usedOs.reset();
      dataLimit_ = 0;
      osFound_ = false;
    }
  }
  if (r_.ok() && osState_ == 1) {
    if (osFound_) {
      osFile_ = sourceOs_->usedOs->location;
      osImageType_ = osFile_.imageType;
    } else {
      osState_ = 0;
    }
  }
  CloseDisk(h, 2056);
}

// To the floppy: the system and the bank are read from their files.
void OsMediumCopy::ReadFiles() {
  ImageAreaRead file;
  file.placement = 0;
  if (osState_ == 1) {
    file.selector = 1;
    file.location = osFile_;
    file.lengthLimit = dataLimit_;
    r_ = ReadOsCopyAreas(ctx_, file, nullptr, osBuffer_);
  }
  if (r_.ok() && bankFlag_) {
    file.selector = 2;
    file.location = *other_;
    file.lengthLimit = 0;
    r_ = ReadOsCopyAreas(ctx_, file, nullptr, bankBuffer_);
  }
}

// The Emulator II configuration an operating system is written for.
ResultRecord OsMediumCopy::EiiAddresses(std::vector<std::uint8_t>& data) {
  OsInfo os;
  if (targetOs_ != nullptr && targetOs_->transferOs != nullptr) os = *targetOs_->transferOs;
  std::int32_t index = targetOs_ != nullptr ? targetOs_->physicalConfig : -1;
  ResultRecord e = DeterminePhysicalConfigIndex(
      ctx_,
      {.callerIndex = 1,
       .sourceType = direction_ == 0 ? disk_->imageType : osImageType_,
       .targetType = direction_ == 0 ? osImageType_ : disk_->imageType},
      os, &index, nullptr);
  int mismatch = 0, patched = 0;
  if (e.ok()) e = GetEiiOsAddresses(ctx_, os, index, data, {}, &mismatch, &patched);
  return e;
}

void OsMediumCopy::LayOutBuffers() {
  if (osState_ != 0 && direction_ == 0) r_ = EiiAddresses(osBuffer_);
  if (r_.ok())
    r_ = PrepareFloppyImageBuffers(ctx_, direction_, disk_->imageType, diskBuffer_.data(),
                                   osBuffer_.empty() ? nullptr : osBuffer_.data(),
                                   bankBuffer_.empty() ? nullptr : bankBuffer_.data());
  if (r_.ok() && osState_ != 0 && direction_ == 1) r_ = EiiAddresses(diskBuffer_);
}

// The files to be written exist, in their empty state when new.
void OsMediumCopy::ReadyTargets() {
  if (direction_ == 1 && (diskKind_ == kKindFloppyImage || diskKind_ == kKindHxcImage))
    r_ = ReadyOsCopyTarget(ctx_, *disk_, &created_);
  if (r_.ok() && direction_ == 0 && bankFlag_) r_ = ReadyOsCopyTarget(ctx_, *other_, &created_);
  if (r_.ok() && direction_ == 0 && osState_ == 1) r_ = ReadyOsCopyTarget(ctx_, osFile_, &created_);
}

void OsMediumCopy::WriteFiles() {
  ImageFileWriteRequest write;
  write.imageLaidSource = 0;
  write.dataLimit = dataLimit_;
  write.applyLimit = 0; // no adjusted length is reported
  if (osState_ == 1 && osFound_) {
    write.writeMode = kWriteImageOs;
    write.target = osFile_;
    write.source = osBuffer_;
    r_ = WriteImageFile(ctx_, write, nullptr);
  }
  if (r_.ok() && bankFlag_) {
    write.writeMode = kWriteImageBank;
    write.target = *other_;
    write.source = bankBuffer_;
    write.dataLimit = 0;
    r_ = WriteImageFile(ctx_, write, nullptr);
  }
}

// The floppy's system is checked against the target's answer, then the
// image is written in one pass: a disk in a drive in place, an image file in
// a copy beside it that replaces the file only when every write went
// through.
void OsMediumCopy::WriteDisk() {
  const plat::HANDLE h = OpenDisk(true);
  if (h == plat::INVALID_HANDLE_VALUE) {
    r_ = MediumFailure(1970, "opening", diskText_, medium_);
    return;
  }
  read_.osHandle = h;
  bool writeOs = false;
  if (osState_ != 0) {
    std::vector<std::uint8_t> identification(diskBuffer_.size(), 0);
    read_.selector = 0;
    read_.placement = 0;
    r_ = ReadOsCopyAreas(ctx_, read_, &medium_, identification);
    if (r_.ok()) {
      int outcome = 1;
      ResultRecord checked = InitResultRecord();
      (void)CheckTargetOs(ctx_, prompt_->get(), &depth_, *targetOs_, 1, &identification, {},
                          {.redraw = &redraw_, .result = &checked, .outcome = &outcome});
      if (outcome != 1) r_ = checked;
      writeOs = r_.ok() && targetOs_->osSaved == 1;
    }
  }
  const bool imageFile = diskKind_ == kKindFloppyImage || diskKind_ == kKindHxcImage;
  bool open = true;
  if (r_.ok() && (writeOs || bankFlag_)) {
    ImageFileWriteRequest write;
    write.writeMode = writeOs && bankFlag_ ? kWriteImageWhole : writeOs ? kWriteImageOs : kWriteImageBank;
    write.imageLaidSource = 1;
    write.forceEiiFileSystem = 1;
    write.target = *disk_;
    write.target.device = device_;
    write.dataLimit = dataLimit_;
    write.applyLimit = 0; // no adjusted length is reported
    if (!imageFile) {
      write.useOpenMedium = 1;
      write.openHandle = h;
    } else {
      // The file is let go before its copy is put in its place.
      CloseDisk(h, 2057);
      open = false;
    }
    write.source = diskBuffer_;
    write.progressShare = progress_.progressShare;
    write.progressOn = drive_ ? progress_.progressOn : 0;
    write.progressLevel = progress_.progressLevel;
    write.progressStep = progress_.progressStep + 1;
    write.progressRedraw = redraw_;
    if (r_.ok()) r_ = WriteImageFile(ctx_, write, imageFile ? nullptr : &medium_);
    if (!r_.ok() && writeOs) {
      targetOs_->osSaved = 0;
      targetOs_->osNames.clear();
    }
  }
  if (open) CloseDisk(h, 2057);
}

} // namespace

int IsAllowedFloppyOsCopy(ImageType diskType, ImageType otherType, ImageType osType) {
  const ImageOsTraits& floppy = ImageOsTraitsOf(diskType);
  if (floppy.floppyOsType == kNoTraitImageType) return 0;
  const bool bank = floppy.floppyHoldsAnyBank || IsImageTypeIn(otherType, floppy.floppyBankTypes);
  return bank && (osType == kImageTypeNone || osType == floppy.floppyOsType) ? 1 : 0;
}

ResultRecord CopyOperatingSystem(CallContext& ctx, const CopyFunctionRequest* task, OsTransferContext* sourceOs,
                                 TargetOsContext* targetOs, const ProgressPart& progress) {
  if (task == nullptr || task->sourceName == nullptr || task->targetName == nullptr)
    return MakeResult(kOsStepInfoMissing);
  OsMediumCopy copy(ctx, *task, sourceOs, targetOs, progress);
  return copy.Run();
}

} // namespace qorv
