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

constexpr int kEmptyBankBlock = 28672;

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

unsigned ImageWriteReason() { return static_cast<unsigned>(SplitAppErrorValue(plat::GetLastError())); }

// Size of an existing plain file, or -1 when there is none.
std::int64_t ExistingImageFileSize(const std::string& path) {
  plat::Win32FileAttributeData data;
  if (plat::GetFileAttributesExA(path, plat::GetFileExInfoStandard, &data) == plat::FALSE) return -1;
  return (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

} // namespace

ResultRecord InitImageFile(CallContext& ctx, LocationRecord target, std::vector<std::uint8_t>* room) {
  const ImageType t = target.imageType;
  int total = 0;
  ResultRecord r = GetImageTypeLayout(ctx, t, 1, &total, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (!r.ok()) return r;
  int samplerType = kSamplerNone;
  std::string samplerName;
  r = GetImageTypeSamplerType(ctx, t, kMediumName, kAsWritten, kBlankPunctuation, kFirstFamilyVariant, samplerType,
                              &samplerName);
  if (!r.ok()) return r;
  if (!IsInitialisableImageType(t))
    return MakeResult(1347, 'F',
                      Format("Requested file to initialize is not %s %s file.",
                             GetIndefiniteArticle(ctx, samplerName, 0).c_str(), samplerName.c_str()));

  // The whole empty state is built first and written in one piece, so that
  // a failure leaves no half-initialised file.
  std::vector<std::uint8_t> own;
  std::vector<std::uint8_t>& image = room != nullptr ? *room : own;
  image.assign(static_cast<std::size_t>(std::max(total, 0)), 0);
  if (IsEmuIIFloppyType(t)) {
    const int fastLoad = std::min(GetFastLoadMode(ctx), 1);
    constexpr std::size_t kOsBytes = 72704, kFileSystemBytes = 8192;
    if (image.size() < kOsBytes + kFileSystemBytes)
      return MakeResult(1347, 'F', Format("Requested file to initialize is not %s %s file.",
                                          GetIndefiniteArticle(ctx, samplerName, 0).c_str(), samplerName.c_str()));
    // The directory and the NULL PRESET bank behind it; a disk that loads in
    // full marks the whole bank as used.
    std::vector<std::uint8_t> area;
    r = CreateDefaultEiiFileSystem(ctx, 0, fastLoad == 1 ? 1 : 0, 0, 0, &area, nullptr);
    if (!r.ok()) return r;
    std::copy_n(area.begin(), std::min(area.size(), image.size() - kOsBytes), image.begin() + kOsBytes);
  } else if (IsEmaxEmxType(t) || t == kImageTypeEmaxISounddesigner || IsEmaxFloppyImageType(t)) {
    ImageDataAreas areas;
    r = GetImageBufferLayout(ctx, t, 1, &areas);
    if (!r.ok()) return r;
    std::size_t at = areas.count > 0 ? static_cast<std::size_t>(areas.starts[0]) : 0;
    std::vector<std::uint8_t> block;
    if (IsEmaxEmxType(t)) {
      at -= sizeof(kEmaxutilText) - 1;
      block.assign(kEmaxutilText, kEmaxutilText + sizeof(kEmaxutilText) - 1);
    }
    std::vector<std::uint8_t> empty(kEmptyBankBlock, 0);
    r = BuildEmptyBankData(ctx, TranslateSamplerCode(ctx, samplerType, 1), empty);
    if (!r.ok()) return r;
    block.insert(block.end(), empty.begin(), empty.end());
    if (at + block.size() <= image.size()) std::copy(block.begin(), block.end(), image.begin() + static_cast<long>(at));
  }
  return WriteBufferToFile(ctx, t, target.fullPath, &target.addressScheme, 0, image.size() - 1, 0, image);
}

ResultRecord WriteImageFile(CallContext& ctx, const ImageFileWriteRequest& request, MediumHandle* medium) {
  // The checks below settle the request's modes.
  ImageFileWriteRequest req = request;
  DetailTextRecord words;
  DescribeLocation(ctx, req.target, &words);
  const std::string what = Format("%s %s", words.mediumNoun.c_str(), words.taggedName.c_str());
  const ImageType t = req.target.imageType;

  MediumHandle working;
  InitMediumHandle(ctx, &working);
  working.imageType = t;
  working.addressScheme = req.target.addressScheme;
  plat::HANDLE os = 0;
  if (req.useOpenMedium == 1) {
    if (medium == nullptr)
      return MakeResult(2058, 'F', "Internal error. Input file meta data is missing. QORV can not continue.");
    working = *medium;
    os = req.openHandle;
  }
  // Whatever happens, a caller's medium gets the state after the writes.
  struct HandBack {
    int use;
    MediumHandle* to;
    const MediumHandle& from;
    ~HandBack() {
      if (use == 1 && to != nullptr) *to = from;
    }
  } handBack{req.useOpenMedium, medium, working};

  int samplerType = kSamplerNone;
  ResultRecord r = GetImageTypeSamplerType(ctx, t, samplerType);
  if (!r.ok()) return r;
  if (samplerType == kSamplerAkai) req.writeMode = kWriteImageWhole;
  if (req.writeMode == kWriteImageParameters && samplerType != kSamplerEmaxI && samplerType != kSamplerEmaxII)
    return MakeResult(2349, 'F',
                      Format("Internal error. The requested write mode is not supported. Reasoncode is %d/%d. QORV "
                             "can not continue",
                             t, samplerType));
  int dataKind = 0;
  switch (req.writeMode) {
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
    return MakeResult(2349, 'F',
                      Format("Internal error. The requested write mode is not supported. Reasoncode is %d/%d. QORV "
                             "can not continue",
                             t, samplerType));
  }
  ImageDataAreas areas;
  r = AreasBySampler(ctx, samplerType, t, dataKind, req.akaiDensity == 0 ? 0 : 1, areas);
  if (!r.ok()) return r;
  int objectKind = 0;
  r = GetImageTypeObjectKind(ctx, t, objectKind);
  if (!r.ok()) return r;

  std::int64_t limit = -1;
  if (req.writeMode == kWriteImageOs && req.dataLimit != 0) {
    int osOnly = 0;
    if (!GetImageTypeLayout(ctx, t, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &osOnly).ok()) osOnly = 0;
    if (osOnly == 1 || req.applyLimit == 1) limit = req.dataLimit;
  }
  std::int32_t fixedSize = 0;
  r = GetFixedImageSize(ctx, t, req.akaiDensity == 0 ? 0 : 1, 1, &fixedSize, nullptr);
  if (!r.ok()) return r;

  // The areas to write, cut to the limit, and what they need of the source.
  struct Area {
    std::int64_t first, last, firstChunk;
  };
  std::vector<Area> plan;
  std::int64_t needed = 0, chunks = 0, largestChunk = std::max(areas.chunkSize, 1);
  for (int i = 0; i < areas.count; ++i) {
    const std::size_t s = static_cast<std::size_t>(i);
    Area a{areas.starts[s], areas.ends[s], std::max(areas.firstChunks[s], 1)};
    if (limit >= 0 && a.first >= limit) continue;
    if (limit >= 0 && a.last >= limit) a.last = limit - 1;
    if (a.last < a.first) continue;
    plan.push_back(a);
    const std::int64_t length = a.last - a.first + 1;
    needed = req.imageLaidSource == 1 ? std::max(needed, a.last + 1) : needed + length;
    chunks += 1;
    if (length > a.firstChunk) chunks += (length - a.firstChunk + areas.chunkSize - 1) / std::max(areas.chunkSize, 1);
    largestChunk = std::max(largestChunk, a.firstChunk);
  }
  if (static_cast<std::int64_t>(req.source.size()) < needed)
    return MakeResult(1967, 'F',
                      Format("Internal error. Missing memory buffer for image type %d. QORV can not continue.", t));
  bool progressing = false;
  if (req.progressOn != 0) {
    BeginProgressStep(ctx, req.progressLevel, req.progressStep + 1,
                      static_cast<double>(std::max<std::int64_t>(chunks, 1)), req.progressShare);
    progressing = true;
  }

  const bool floppyDrive = req.target.device.driveClass == 1;
  // A plain image file is written in a copy beside it, which takes its place
  // only when every write went through: a failure leaves the file as it was.
  const bool plainFile = req.useOpenMedium != 1 && !floppyDrive && plat::RawDriveLetter(req.target.fullPath) == 0 &&
                         req.target.addressScheme.partitioned != kMarkerYes;
  plat::FileReplacement staged;
  LocationRecord staging = req.target;
  if (plainFile) {
    if (staged.Open(req.target.fullPath) == plat::FALSE || staged.Keep() == plat::FALSE)
      return MakeResult(1973, 'E', Format("Problem opening %s. Reasoncode is %u.%s", what.c_str(), ImageWriteReason(),
                                          working.lastResult.text.c_str()));
    staging.fullPath = staged.temporary();
  }
  if (req.useOpenMedium != 1 && !floppyDrive) {
    // A missing file is made first. A whole-image write also replaces a file
    // that is not valid; a partial write keeps an existing file of the right
    // size, so that the areas it does not write stay as they were.
    std::int32_t notUsable = 0;
    r = ValidateFileOfType(ctx, 0, 2, req.target, &notUsable, nullptr);
    if (!r.ok()) return r;
    bool initialise = notUsable != 0;
    if (initialise && req.writeMode != kWriteImageWhole) {
      const std::int64_t size = ExistingImageFileSize(req.target.fullPath);
      initialise = size < 0 || (IsHfeImageType(ctx, t) == 0 && size != fixedSize);
    }
    if (initialise) {
      if (samplerType == kSamplerAkai) {
        r = GenerateFileSystem(
            ctx, {.mode = kGenerateCreateImage, .diskImageType = t, .location = staging, .sizeCode = req.akaiDensity});
      } else {
        r = InitImageFile(ctx, staging, req.initRoom);
      }
      if (!r.ok()) return r;
    } else if (plainFile) {
      // The areas that are not written keep the old file's bytes.
      const std::int64_t size = ExistingImageFileSize(req.target.fullPath);
      std::vector<std::uint8_t> old(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)));
      if (!old.empty()) {
        r = ReadFileRange(ctx, -2, req.target.fullPath, nullptr, 0, old.size() - 1, old);
        if (!r.ok()) return r;
        r = WriteBufferToFile(ctx, kImageTypeNone, staging.fullPath, nullptr, 0, old.size() - 1, 1, old);
        if (!r.ok()) return r;
      }
    }
  }

  bool opened = false;
  if (req.useOpenMedium != 1) {
    os = floppyDrive
             ? OpenMedium(ctx, req.target.device.path, plat::GENERIC_READ | plat::GENERIC_WRITE, plat::FILE_SHARE_READ,
                          nullptr, plat::OPEN_EXISTING, plat::FILE_FLAG_WRITE_THROUGH, 0, &working)
             : OpenMedium(ctx, staging.fullPath, plat::GENERIC_READ | plat::GENERIC_WRITE, plat::FILE_SHARE_READ,
                          nullptr, plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, 0, &working);
    if (os == plat::INVALID_HANDLE_VALUE)
      return MakeResult(1973, 'E', Format("Problem opening %s. Reasoncode is %u.%s", what.c_str(), ImageWriteReason(),
                                          working.lastResult.text.c_str()));
    opened = true;
  }

  const auto run = [&]() -> ResultRecord {
    plat::LONG high = 0;
    if (SetMediumPointer(ctx, os, 0, &high, plat::FILE_BEGIN, &working) == 0xFFFFFFFFu && plat::GetLastError() != 0)
      return MakeResult(285, 'E', Format("Problem writing %s. Error is %u.%s", what.c_str(), ImageWriteReason(),
                                         working.lastResult.text.c_str()));
    std::vector<std::uint8_t> chunkBuffer(static_cast<std::size_t>(largestChunk), 0);
    std::int64_t position = 0, sourceAt = 0, done = 0;
    for (const Area& a : plan) {
      if (position != a.first) {
        const std::int64_t move = a.first - position;
        high = static_cast<plat::LONG>(move >> 32);
        if (SetMediumPointer(ctx, os, static_cast<plat::LONG>(move & 0xFFFFFFFF), &high, plat::FILE_CURRENT,
                             &working) == 0xFFFFFFFFu &&
            plat::GetLastError() != 0)
          return MakeResult(286, 'E', Format("Problem writing %s. Error is %u.%s", what.c_str(), ImageWriteReason(),
                                             working.lastResult.text.c_str()));
        position = a.first;
      }
      if (req.imageLaidSource == 1) sourceAt = a.first;
      bool firstChunk = true;
      for (std::int64_t at = a.first; at <= a.last;) {
        const std::int64_t chunk = firstChunk ? a.firstChunk : std::max(areas.chunkSize, 1);
        const std::int64_t n = std::min(chunk, a.last - at + 1);
        std::fill(chunkBuffer.begin(), chunkBuffer.end(), std::uint8_t{0});
        std::copy_n(req.source.begin() + sourceAt, n, chunkBuffer.begin());
        const plat::DWORD count = static_cast<plat::DWORD>(floppyDrive ? chunk : n);
        if (chunkBuffer.size() < count) chunkBuffer.resize(count, 0);
        plat::DWORD written = 0;
        if (WriteMedium(ctx, os, chunkBuffer.data(), count, &written, nullptr, &working) == plat::FALSE)
          return MakeResult(287, 'E', Format("Problem writing %s. Reasoncode is %d/%d/%u.%s", what.c_str(),
                                             static_cast<int>(sourceAt), static_cast<int>(n), ImageWriteReason(),
                                             working.lastResult.text.c_str()));
        if (static_cast<std::int64_t>(written) < n)
          return MakeResult(1966, 'E', Format("Problem writing %s. Reasoncode is %d/%d/%d/%u.%s", what.c_str(),
                                              static_cast<int>(sourceAt), static_cast<int>(written),
                                              static_cast<int>(n), ImageWriteReason(), working.lastResult.text.c_str()));
        position += written;
        at += n;
        sourceAt += n;
        firstChunk = false;
        ++done;
        if (progressing)
          AdvanceProgress(ctx, done == 1 && req.progressRedraw != 0 ? 1 : 0, req.progressLevel, req.progressStep + 1,
                          static_cast<double>(done));
      }
    }
    if ((objectKind == kKindFloppyImage || objectKind == kKindHxcImage) && samplerType == kSamplerEmulatorII &&
        (req.writeMode == kWriteImageBank || req.writeMode == kWriteImageWhole)) {
      if (req.writeMode == kWriteImageWhole && req.forceEiiFileSystem != 1 && GetFastLoadCopyRule(ctx) != 1)
        return InitResultRecord();
      std::size_t bankAt = 0;
      if (req.imageLaidSource == 1 || req.writeMode == kWriteImageWhole) {
        std::int32_t first = 0, last = -1;
        (void)GetEiiImageLayout(ctx, t, 1, &first, &last, nullptr, nullptr); // never fails
        bankAt = static_cast<std::size_t>(std::max(first, 0));
      }
      return WriteEiiFileSystemToImage(ctx, 1, 0, req.target, os, &working,
                                       bankAt <= req.source.size() ? req.source.subspan(bankAt)
                                                                   : std::span<const std::uint8_t>());
    }
    return InitResultRecord();
  };
  r = run();
  if (progressing)
    AdvanceProgress(ctx, 0, req.progressLevel, req.progressStep + 1,
                    static_cast<double>(std::max<std::int64_t>(chunks, 1)));
  const auto closeFailure = [&] {
    return MakeResult(2059, 'E', Format("Problem closing %s. Reasoncode is %u.%s", what.c_str(), ImageWriteReason(),
                                        working.lastResult.text.c_str()));
  };
  if (opened && CloseMedium(ctx, os, &working) == plat::FALSE) AppendSecondaryFailure(r, closeFailure());
  if (plainFile) {
    if (!r.ok()) {
      (void)staged.Abandon(); // the write's failure is what is reported
    } else if (staged.Commit(nullptr) == plat::FALSE) {
      r = closeFailure();
    }
  }
  return r;
}

} // namespace qorv
