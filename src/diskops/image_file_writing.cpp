/*
 * Writes selected areas of a fixed-size image from a caller's bytes, and builds the empty state of
 * such images in memory before storing it. A write settles its mode, plans the areas and checks
 * the source against them, makes the target ready, opens it, writes chunk by chunk and then
 * closes. A plain file goes through a staged copy, while a floppy drive, a raw or partitioned
 * target and a medium the caller has open are written in place. The steps share the plan, the file
 * position and the medium's state, so each relies on those before it. The empty-state builder also
 * serves the write, when the target has no file worth keeping.
 */
#include "diskops/image_file_writing.h"

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/sampler_types.h"
#include "samplers/emax/bank_parameters.h"
#include "base/format.h"
#include "catalogue/code_maps.h"
#include "catalogue/family_areas.h"
#include "catalogue/image_types.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/text_utils.h"
#include "files/file_ops.h"
#include "diskops/bank_file_traits.h"
#include "diskops/file_check.h"
#include "filesys/fs_generation.h"
#include "filesys/emu2/emu2_fs_transfer.h"
#include "filesys/image_areas.h"
#include "filesys/emu2/emu2_bank_services.h"
#include "filesys/emu2/emu2_config_fs.h"
#include "media/hfe_geometry.h"
#include "media/location_text.h"
#include "media/medium.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/safe_replace.h"
#include "files/host_files.h"
#include "prefs/fast_load_prefs.h"
#include "base/progress_sink.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

// Size of the zeroed buffer that BuildEmptyBankData receives; all of it goes into the image, so it
// counts in the check that the block fits.
constexpr int kEmptyBankBlock = 28672;

// A type listed here that matches none of the branches in InitImageFile is written as zeros alone,
// at the full size of its layout.
bool IsInitialisableImageType(ImageType t) {
  static constexpr ImageType kTypes[] = {kImageTypeEmaxIEmx, kImageTypeEmaxOs, kImageTypeEmuIIBank,
                                         kImageTypeEmaxISounddesigner, kImageTypeEmuIBank,
                                         kImageTypeEmuIHalfBank, kImageTypeEmuIFloppyImage, kImageTypeEmuIOs,
                                         kImageTypeEmuIIFloppyImage, kImageTypeEmuIIOs, kImageTypeEmaxIIEmx,
                                         kImageTypeEmaxIFloppyImage, kImageTypeEmaxIIFloppyImage,
                                         kImageTypeEmuIHxcImage, kImageTypeEmuIIHxcImage,
                                         kImageTypeEmaxIHxcImage, kImageTypeEmaxIIHxcImage,
                                         kImageTypeEmuIIIOsFloppyImage, kImageTypeEmuIIIOsHxcImage};
  return std::find(std::begin(kTypes), std::end(kTypes), t) != std::end(kTypes);
}

// Reads the platform's last error, so it has to run before another platform call replaces that
// value.
unsigned ImageWriteReason() { return static_cast<unsigned>(SplitAppErrorValue(plat::GetLastError())); }

// Size of an existing plain file, or -1 when there is none.
std::int64_t ExistingImageFileSize(const std::string& path) {
  plat::Win32FileAttributeData data;
  if (plat::GetFileAttributesExA(path, plat::GetFileExInfoStandard, &data) == plat::FALSE) return -1;
  // The high half is widened before the shift, because shifting a 32-bit value by 32 is undefined.
  // High 1 and low 5 give 4294967301.
  return (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

} // namespace

// The target comes by value: the write at the end gets a pointer to this copy's address scheme, so
// the caller's record stays as it was.
ResultRecord InitImageFile(CallContext& ctx, LocationRecord target, std::vector<std::uint8_t>* room) {
  const ImageType t = target.imageType;
  FixedImageLayout layout;
  ResultRecord r = GetImageTypeLayout(ctx, t, 1, layout);
  if (!r.ok()) return r;
  const int total = layout.total;
  SamplerType samplerType = kSamplerNone;
  std::string samplerName;
  r = GetImageTypeSamplerType(ctx, t, kMediumName, kAsWritten, kBlankPunctuation, kFirstFamilyVariant, samplerType,
                              &samplerName);
  if (!r.ok()) return r;
  if (!IsInitialisableImageType(t))
    return MakeResult(kInitializeWrongFileType,
                      Format(kInitializeWrongFileTypeText,
                             GetIndefiniteArticle(ctx, samplerName, 0).c_str(), samplerName.c_str()));

  // The whole empty state is built first and written in one piece, so that
  // a failure leaves no half-initialised file.
  std::vector<std::uint8_t> own;
  std::vector<std::uint8_t>& image = room != nullptr ? *room : own;
  // assign also clears what a reused `room` still holds from the file before, and keeps its
  // capacity. The branches below fill in just the parts that are not zero.
  image.assign(static_cast<std::size_t>(std::max(total, 0)), 0);
  if (IsEmuIIFloppyType(t)) {
    // Modes above 1 count as 1: a mode of 2 still marks the whole bank as used.
    const int fastLoad = std::min(GetFastLoadMode(ctx), 1);
    constexpr std::size_t kOsBytes = 72704, kFileSystemBytes = 8192;
    // The image must hold at least 72704 + 8192 = 80896 bytes. This also keeps image.size() -
    // kOsBytes below from wrapping round.
    if (image.size() < kOsBytes + kFileSystemBytes)
      return MakeResult(kInitializeWrongFileType, Format(kInitializeWrongFileTypeText,
                                          GetIndefiniteArticle(ctx, samplerName, 0).c_str(), samplerName.c_str()));
    // The directory and the NULL PRESET bank behind it; a disk that loads in
    // full marks the whole bank as used.
    std::vector<std::uint8_t> area;
    r = CreateDefaultEiiFileSystem(ctx, 0, fastLoad == 1 ? 1 : 0, 0, 0, &area, nullptr);
    if (!r.ok()) return r;
    // The first 72704 bytes stay zero, and an area longer than the rest of the image is cut at its
    // end.
    std::copy_n(area.begin(), std::min(area.size(), image.size() - kOsBytes), image.begin() + kOsBytes);
  } else if (t == kImageTypeEmuIIBank) {
    // An empty bank is the NULL PRESET bank, which the bank check takes;
    // zeros alone are no bank.
    std::vector<std::uint8_t> bank;
    r = CallBuildNullPresetBankImage(ctx, &bank, nullptr);
    if (!r.ok()) return r;
    std::copy_n(bank.begin(), std::min(bank.size(), image.size()), image.begin());
  } else if (IsEmaxEmxType(t) || t == kImageTypeEmaxISounddesigner || IsEmaxFloppyImageType(t)) {
    ImageDataAreas areas;
    r = GetImageBufferLayout(ctx, t, 1, &areas);
    if (!r.ok()) return r;
    std::size_t at = areas.count > 0 ? static_cast<std::size_t>(areas.starts[0]) : 0;
    std::vector<std::uint8_t> block;
    if (IsEmaxEmxType(t)) {
      // The text stands directly before the first data area, so the block starts earlier by its
      // length; the - 1 leaves out the closing zero of the literal. With the area at 100 and a
      // text of 10 characters, the block starts at 90 and the bank still lands at 100.
      at -= sizeof(kEmaxutilText) - 1;
      block.assign(kEmaxutilText, kEmaxutilText + sizeof(kEmaxutilText) - 1);
    }
    std::vector<std::uint8_t> empty(kEmptyBankBlock, 0);
    r = BuildEmptyBankData(ctx, TranslateSamplerCode(ctx, samplerType, 1), empty);
    if (!r.ok()) return r;
    block.insert(block.end(), empty.begin(), empty.end());
    if (at + block.size() <= image.size()) std::copy(block.begin(), block.end(), image.begin() + static_cast<long>(at));
  }
  // The range is given by its first and last byte, both included, hence size - 1.
  return WriteBufferToFile(ctx, t, target.fullPath, &target.addressScheme, 0, image.size() - 1, 0, image);
}

namespace {

// An area of the image to write, cut to the limit.
struct ImageWriteArea {
  // first and last are image offsets, both included. firstChunk is the length of the area's first
  // write, which may differ from the chunk size used for the rest.
  std::int64_t first, last, firstChunk;
};

// One write of data into an image: the mode's areas, the target made ready
// (a plain file in a copy beside it), the areas written chunk by chunk, then
// the copy put in place, each a step.
class ImageFileWriting {
public:
  // The request is copied because the steps change it. staging_ starts equal to the target, and
  // its path changes just for a plain file, so later steps can use it in either case.
  ImageFileWriting(CallContext& ctx, const ImageFileWriteRequest& request, MediumHandle* medium)
      : ctx_(ctx), req_(request), medium_(medium), t_(request.target.imageType), staging_(request.target) {}
  // A copy would hand its own medium state back through the same pointer when it is destroyed, so
  // copying is ruled out.
  ImageFileWriting(const ImageFileWriting&) = delete;
  ImageFileWriting& operator=(const ImageFileWriting&) = delete;
  // Whatever happens, a caller's medium gets the state after the writes.
  ~ImageFileWriting() {
    if (handBack_ && medium_ != nullptr) *medium_ = working_;
  }

  // The steps on a plain file work on its copy beside it; what they report
  // names the user's file.
  ResultRecord Run() {
    ResultRecord r = Steps();
    if (plainFile_) plat::NameTargetInsteadOfTemporary(r, staging_.fullPath, req_.target.fullPath);
    return r;
  }

private:
  ResultRecord Steps() {
    // The target's wording is built before any step that can fail, since the open, write and close
    // failures name the target by what_.
    DescribeLocation(ctx_, req_.target, &words_);
    what_ = Format("%s %s", words_.mediumNoun.c_str(), words_.taggedName.c_str());
    InitMediumHandle(ctx_, &working_);
    working_.imageType = t_;
    working_.addressScheme = req_.target.addressScheme;
    if (req_.useOpenMedium == 1) {
      if (medium_ == nullptr)
        return MakeResult(2058, 'F', "Internal error. Input file meta data is missing. QORV can not continue.");
      working_ = *medium_;
      os_ = req_.openHandle;
    }
    // Set after working_ has taken over the caller's medium. Set earlier, the destructor could
    // overwrite *medium_ with a handle record that was merely initialised.
    handBack_ = req_.useOpenMedium == 1;
    ResultRecord r = SettleMode();
    if (!r.ok()) return r;
    r = PlanAreas();
    if (!r.ok()) return r;
    // The target is made ready before the open below, which uses OPEN_EXISTING and so cannot
    // create a missing file.
    r = PrepareTarget();
    if (!r.ok()) return r;
    if (req_.useOpenMedium != 1) {
      os_ = floppyDrive_ ? OpenMedium(ctx_, req_.target.device.path, plat::GENERIC_READ | plat::GENERIC_WRITE,
                                      plat::FILE_SHARE_READ, nullptr, plat::OPEN_EXISTING,
                                      plat::FILE_FLAG_WRITE_THROUGH, 0, &working_)
                         : OpenMedium(ctx_, staging_.fullPath, plat::GENERIC_READ | plat::GENERIC_WRITE,
                                      plat::FILE_SHARE_READ, nullptr, plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL,
                                      0, &working_);
      if (os_ == plat::INVALID_HANDLE_VALUE) return OpenFailure();
      // Finish closes the handle just when this is set, so a handle that came from the caller
      // stays open.
      opened_ = true;
    }
    return Finish(WriteAreas());
  }

  ResultRecord OpenFailure() const {
    return MakeResult(1973, 'E', Format("Problem opening %s. Reasoncode is %u.%s", what_.c_str(), ImageWriteReason(),
                                        working_.lastResult.text.c_str()));
  }

  ResultRecord ModeNotSupported() const {
    return MakeResult(2349, 'F',
                      Format("Internal error. The requested write mode is not supported. Reasoncode is %d/%d. QORV "
                             "can not continue",
                             t_.value(), samplerType_.value()));
  }

  // The mode for the sampler, its areas, and the limit and fixed size of
  // the image.
  ResultRecord SettleMode() {
    ResultRecord r = GetImageTypeSamplerType(ctx_, t_, samplerType_);
    if (!r.ok()) return r;
    const BankFileTraits& traits = BankFileTraitsOf(samplerType_);
    // This override comes before the mode check and the switch, so both see the settled mode: a
    // request for the bank alone becomes a whole write for such a sampler.
    if (traits.imagesWrittenWhole) req_.writeMode = kWriteImageWhole;
    if (req_.writeMode == kWriteImageParameters && !traits.parameterImages)
      return ModeNotSupported();
    int dataKind = 0;
    switch (req_.writeMode) {
    case kWriteImageOs:
      dataKind = 4;
      break;
    case kWriteImageBank:
      dataKind = 1;
      break;
    case kWriteImageWhole:
      dataKind = 0;
      break;
    case kWriteImageParameters:
      dataKind = 7;
      break;
    default:
      return ModeNotSupported();
    }
    // Any density other than 0 is passed as 1, here and for the fixed size below, so that the
    // areas and the size belong to the same layout.
    r = AreasBySampler(ctx_, samplerType_, t_, dataKind, req_.akaiDensity == 0 ? 0 : 1, areas_);
    if (!r.ok()) return r;
    r = GetImageTypeObjectKind(ctx_, t_, objectKind_);
    if (!r.ok()) return r;
    if (req_.writeMode == kWriteImageOs && req_.dataLimit != 0) {
      FixedImageLayout layout;
      // A layout that cannot be read counts as not osOnly and does not stop the write; the limit
      // then depends on applyLimit alone.
      if (!GetImageTypeLayout(ctx_, t_, 0, layout).ok()) layout.osOnly = 0;
      if (layout.osOnly == 1 || req_.applyLimit == 1) limit_ = req_.dataLimit;
    }
    // PrepareTarget compares an existing file with this size to decide whether a partial write may
    // keep it.
    return GetFixedImageSize(ctx_, t_, req_.akaiDensity == 0 ? 0 : 1, 1, &fixedSize_, nullptr);
  }

  // The areas to write, cut to the limit, and what they need of the source.
  ResultRecord PlanAreas() {
    std::int64_t needed = 0;
    largestChunk_ = std::max(areas_.chunkSize, 1);
    for (int i = 0; i < areas_.count; ++i) {
      const std::size_t s = static_cast<std::size_t>(i);
      ImageWriteArea a{areas_.starts[s], areas_.ends[s], std::max(areas_.firstChunks[s], 1)};
      // An area past the limit is dropped and one that crosses it is shortened. With limit 1000,
      // an area 0 to 1499 becomes 0 to 999, and one from 1500 is left out.
      if (limit_ >= 0 && a.first >= limit_) continue;
      if (limit_ >= 0 && a.last >= limit_) a.last = limit_ - 1;
      if (a.last < a.first) continue;
      plan_.push_back(a);
      const std::int64_t length = a.last - a.first + 1;
      // A source laid out like the image must reach the highest end, while a packed one must hold
      // the sum of the lengths. Areas 0 to 99 and 200 to 299 need 300 bytes in the first case and
      // 200 in the second.
      needed = req_.imageLaidSource == 1 ? std::max(needed, a.last + 1) : needed + length;
      // Counts the writes that WriteArea will make, with the rest rounded up to whole chunks. For
      // length 1000, first chunk 200 and chunk size 300 that is 1 + (800 + 299) / 300 = 4.
      chunks_ += 1;
      if (length > a.firstChunk)
        chunks_ += (length - a.firstChunk + areas_.chunkSize - 1) / std::max(areas_.chunkSize, 1);
      largestChunk_ = std::max(largestChunk_, a.firstChunk);
    }
    // Checked before the target is touched, so a source that is too short leaves the file as it
    // was. The copies in WriteArea rely on this check for their range.
    if (static_cast<std::int64_t>(req_.source.size()) < needed)
      return MakeResult(kImageBufferMissing,
                        Format(kImageBufferMissingText, t_.value()));
    if (req_.progressOn != 0) {
      // The total is at least 1, even when the limit left no area to write.
      BeginProgressStep(ctx_, req_.progressLevel, req_.progressStep + 1,
                        static_cast<double>(std::max<std::int64_t>(chunks_, 1)), req_.progressShare);
      progressing_ = true;
    }
    return InitResultRecord();
  }

  // A plain image file is written in a copy beside it, which takes its place
  // only when every write went through: a failure leaves the file as it was.
  ResultRecord PrepareTarget() {
    floppyDrive_ = req_.target.device.driveClass == 1;
    // Replacing needs a target that is a whole file of its own. An open medium, a drive, a raw
    // drive path or a partition inside a larger image is therefore written directly.
    plainFile_ = req_.useOpenMedium != 1 && !floppyDrive_ && plat::RawDriveLetter(req_.target.fullPath) == 0 &&
                 req_.target.addressScheme.partitioned != kMarkerYes;
    if (plainFile_) {
      if (staged_.Open(req_.target.fullPath) == plat::FALSE) return OpenFailure();
      staging_.fullPath = staged_.temporary();
    }
    // These two are neither validated nor initialised: the writes go to the medium as it is.
    if (req_.useOpenMedium == 1 || floppyDrive_) return InitResultRecord();
    // A missing file is made first. A whole-image write also replaces a file
    // that is not valid; a partial write keeps an existing file of the right
    // size, so that the areas it does not write stay as they were.
    std::int32_t notUsable = 0;
    // The user's file is checked here, not the staged copy, because its state decides what the
    // copy is to start from.
    ResultRecord r = ValidateFileOfType(ctx_, 0, 2, req_.target, &notUsable, nullptr);
    if (!r.ok()) return r;
    bool initialise = notUsable != 0;
    if (initialise && req_.writeMode != kWriteImageWhole) {
      const std::int64_t size = ExistingImageFileSize(req_.target.fullPath);
      // In a partial write, a file that failed validation is made anew if it is missing or has
      // another size. With fixedSize_ 1000, a file of 900 bytes is replaced and one of 1000 kept.
      // HFE images are exempt from the size comparison, so an existing one is kept.
      initialise = size < 0 || (IsHfeImageType(ctx_, t_) == 0 && size != fixedSize_);
    }
    if (initialise) {
      if (plainFile_ && staged_.Keep() == plat::FALSE) return CloseFailure();
      // Samplers whose images are written whole start from a generated file system, the others
      // from the empty state. Both are created under the staging path, so the user's file is not
      // touched yet.
      if (BankFileTraitsOf(samplerType_).imagesWrittenWhole)
        return GenerateFileSystem(ctx_, {.mode = kGenerateCreateImage, .diskImageType = t_, .location = staging_,
                                         .sizeCode = req_.akaiDensity});
      return InitImageFile(ctx_, staging_, req_.initRoom);
    }
    if (plainFile_) {
      // The areas that are not written keep the old file's bytes.
      const std::int64_t size = ExistingImageFileSize(req_.target.fullPath);
      // A missing file reports -1, which becomes an empty buffer.
      std::vector<std::uint8_t> old(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)));
      // The guard also keeps old.size() - 1 from wrapping round when there is nothing to copy.
      if (!old.empty()) {
        r = ReadFileRange(ctx_, kImageTypeNone, req_.target.fullPath, nullptr, 0, old.size() - 1, old);
        if (!r.ok()) return r;
        if (staged_.Write(old.data(), old.size()) == plat::FALSE)
          return MakeResult(kImageFileWriteFailed, Format(kImageFileWriteFailedText, what_.c_str(), 0,
                                             static_cast<int>(old.size()), ImageWriteReason(), ""));
      }
      if (staged_.Keep() == plat::FALSE) return CloseFailure();
    }
    return r;
  }

  ResultRecord CloseFailure() const {
    return MakeResult(2059, 'E', Format("Problem closing %s. Reasoncode is %u.%s", what_.c_str(), ImageWriteReason(),
                                        working_.lastResult.text.c_str()));
  }

  ResultRecord WriteAreas() {
    plat::LONG high = 0;
    // 0xFFFFFFFF can also be the low half of a valid position, so the last error decides whether
    // the move failed. This move to the start matches position_, which begins at 0; later moves
    // are relative to it.
    if (SetMediumPointer(ctx_, os_, 0, &high, plat::FILE_BEGIN, &working_) == 0xFFFFFFFFu &&
        plat::GetLastError() != 0)
      return MakeResult(285, 'E', Format("Problem writing %s. Error is %u.%s", what_.c_str(), ImageWriteReason(),
                                         working_.lastResult.text.c_str()));
    // Sized for the longest chunk of the plan, so one buffer serves all areas.
    chunkBuffer_.assign(static_cast<std::size_t>(largestChunk_), 0);
    for (const ImageWriteArea& a : plan_) {
      ResultRecord r = WriteArea(a);
      if (!r.ok()) return r;
    }
    return WriteEiiFileSystem();
  }

  ResultRecord WriteArea(const ImageWriteArea& a) {
    if (position_ != a.first) {
      // The move is relative and may go backwards. From 5000 to 2000 it is -3000, split into high
      // -1 and low 0xFFFFF448. Areas that follow each other directly need no move.
      const std::int64_t move = a.first - position_;
      plat::LONG high = static_cast<plat::LONG>(move >> 32);
      if (SetMediumPointer(ctx_, os_, static_cast<plat::LONG>(move & 0xFFFFFFFF), &high, plat::FILE_CURRENT,
                           &working_) == 0xFFFFFFFFu &&
          plat::GetLastError() != 0)
        return MakeResult(286, 'E', Format("Problem writing %s. Error is %u.%s", what_.c_str(), ImageWriteReason(),
                                           working_.lastResult.text.c_str()));
      position_ = a.first;
    }
    // A source laid out like the image is read at the area's own offset. A packed one is read on
    // from where the area before it ended, so sourceAt_ is left alone.
    if (req_.imageLaidSource == 1) sourceAt_ = a.first;
    bool firstChunk = true;
    for (std::int64_t at = a.first; at <= a.last;) {
      const std::int64_t chunk = firstChunk ? a.firstChunk : std::max(areas_.chunkSize, 1);
      const std::int64_t n = std::min(chunk, a.last - at + 1);
      // Clears the bytes of the chunk before, so that a short last chunk is padded with zeros and
      // not with old data.
      std::fill(chunkBuffer_.begin(), chunkBuffer_.end(), std::uint8_t{0});
      std::copy_n(req_.source.begin() + sourceAt_, n, chunkBuffer_.begin());
      // A floppy drive gets the whole chunk, padding included, while other targets get just the
      // data. With a chunk of 512 and 100 bytes left, the drive receives 512 bytes, 412 of them
      // zero, and a file receives 100.
      const plat::DWORD count = static_cast<plat::DWORD>(floppyDrive_ ? chunk : n);
      if (chunkBuffer_.size() < count) chunkBuffer_.resize(count, 0);
      plat::DWORD written = 0;
      if (WriteMedium(ctx_, os_, chunkBuffer_.data(), count, &written, nullptr, &working_) == plat::FALSE)
        return MakeResult(kImageFileWriteFailed, Format(kImageFileWriteFailedText, what_.c_str(),
                                           static_cast<int>(sourceAt_), static_cast<int>(n), ImageWriteReason(),
                                           working_.lastResult.text.c_str()));
      // Measured against the data, not the padded count, so on a drive a shortfall within the
      // padding is no failure.
      if (static_cast<std::int64_t>(written) < n)
        return MakeResult(1966, 'E', Format("Problem writing %s. Reasoncode is %d/%d/%d/%u.%s", what_.c_str(),
                                            static_cast<int>(sourceAt_), static_cast<int>(written),
                                            static_cast<int>(n), ImageWriteReason(),
                                            working_.lastResult.text.c_str()));
      // position_ follows the bytes really written, padding included, while `at` and sourceAt_
      // advance by the data alone. The next area's relative move would miss its place if the
      // padding were not counted.
      position_ += written;
      at += n;
      sourceAt_ += n;
      firstChunk = false;
      ++done_;
      // The redraw flag goes with the first chunk of the whole write, not of each area, since
      // done_ runs on across the areas.
      if (progressing_)
        AdvanceProgress(ctx_, done_ == 1 && req_.progressRedraw != 0 ? 1 : 0, req_.progressLevel,
                        req_.progressStep + 1, static_cast<double>(done_));
    }
    return InitResultRecord();
  }

  // An Emulator II floppy image's file system follows the banks written.
  ResultRecord WriteEiiFileSystem() {
    if (!((objectKind_ == kKindFloppyImage || objectKind_ == kKindHxcImage) &&
          BankFileTraitsOf(samplerType_).floppyFileSystem &&
          (req_.writeMode == kWriteImageBank || req_.writeMode == kWriteImageWhole)))
      return InitResultRecord();
    // A whole write keeps the file system that came with the source, unless the request forces a
    // new one or the copy rule is 1.
    if (req_.writeMode == kWriteImageWhole && req_.forceEiiFileSystem != 1 && GetFastLoadCopyRule(ctx_) != 1)
      return InitResultRecord();
    // Finds the bank within the source. A packed bank write starts with it, so the offset is 0;
    // otherwise it lies at its place in the image, so a bank.first of 3000 skips 3000 bytes.
    std::size_t bankAt = 0;
    if (req_.imageLaidSource == 1 || req_.writeMode == kWriteImageWhole) {
      ImageBlockRange bank;
      (void)GetEiiImageLayout(ctx_, t_, 1, bank); // never fails
      bankAt = static_cast<std::size_t>(std::max(bank.first, 0));
    }
    // subspan past the end is undefined, so a source that ends before the bank is passed on as an
    // empty span.
    return WriteEiiFileSystemToImage(ctx_, 1, 0, req_.target, os_, &working_,
                                     bankAt <= req_.source.size() ? req_.source.subspan(bankAt)
                                                                  : std::span<const std::uint8_t>());
  }

  // Runs after failed writes too, so that the progress step is completed and the medium closed in
  // either case.
  ResultRecord Finish(ResultRecord r) {
    if (progressing_)
      AdvanceProgress(ctx_, 0, req_.progressLevel, req_.progressStep + 1,
                      static_cast<double>(std::max<std::int64_t>(chunks_, 1)));
    // Closing comes before Commit: the copy is opened without delete sharing and could not be
    // moved into place while the handle is open. A failure to close is added to the write's result
    // and does not replace it.
    if (opened_ && CloseMedium(ctx_, os_, &working_) == plat::FALSE) AppendSecondaryFailure(r, CloseFailure());
    if (plainFile_) {
      if (!r.ok()) {
        (void)staged_.Abandon(); // the write's failure is what is reported
      } else if (staged_.Commit(nullptr) == plat::FALSE) {
        // The data was written, but the user's file was not replaced, so the whole write counts as
        // failed.
        r = CloseFailure();
      }
    }
    return r;
  }

  CallContext& ctx_;
  // The checks settle the request's modes.
  ImageFileWriteRequest req_;
  // May be null unless useOpenMedium is 1; written to just in the destructor.
  MediumHandle* medium_;
  const ImageType t_;
  DetailTextRecord words_;
  std::string what_;
  // The state that the medium calls work on. Its lastResult text ends the messages of the open,
  // write and close failures.
  MediumHandle working_;
  bool handBack_ = false;
  // Either the caller's handle or one opened here; opened_ tells which, and so who closes it.
  plat::HANDLE os_ = 0;
  bool opened_ = false;

  SamplerType samplerType_ = kSamplerNone;
  ImageDataAreas areas_;
  int objectKind_ = 0;
  // -1 stands for no limit. A dataLimit of 0 leaves it so.
  std::int64_t limit_ = -1;
  std::int32_t fixedSize_ = 0;
  std::vector<ImageWriteArea> plan_;
  // chunks_ is the progress total, largestChunk_ the size of the chunk buffer; both come from
  // PlanAreas.
  std::int64_t chunks_ = 0, largestChunk_ = 1;
  bool progressing_ = false;

  bool floppyDrive_ = false;
  bool plainFile_ = false;
  plat::FileReplacement staged_;
  // The target with the temporary path in place of its own when the file is plain, otherwise the
  // same as the target.
  LocationRecord staging_;

  std::vector<std::uint8_t> chunkBuffer_;
  // position_ is the offset in the medium, sourceAt_ the offset in the source, and done_ the
  // number of chunks written; all three carry over from one area to the next.
  std::int64_t position_ = 0, sourceAt_ = 0, done_ = 0;
};

} // namespace

// The writer is a temporary destroyed at the end of this statement, so *medium holds the final
// state by the time the caller gets the result.
ResultRecord WriteImageFile(CallContext& ctx, const ImageFileWriteRequest& request, MediumHandle* medium) {
  return ImageFileWriting(ctx, request, medium).Run();
}

} // namespace qorv
