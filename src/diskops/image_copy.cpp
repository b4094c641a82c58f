#include "diskops/image_copy.h"

#include <algorithm>
#include <vector>

#include "base/format.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "filesys/bank_writing.h"
#include "filesys/image_areas.h"
#include "files/file_ops.h"
#include "files/host_files.h"
#include "media/hfe_geometry.h"
#include "platform/paths.h"
#include "platform/safe_replace.h"
#include "prefs/working_folders.h"
#include "prefs/name_chars.h"
#include "prefs/naming_prefs.h"
#include "samplers/sf2/sf2_rename.h"
#include "base/progress_sink.h"

namespace qorv {

namespace {

// The bank of an Emulator III family file is named in its header; the
// result stays as it was.
void RenameEiiiBankFile(CallContext& ctx, std::vector<std::uint8_t>& data, std::uint32_t, int headerOffset,
                        const std::string& name, ResultRecord&) {
  if (static_cast<std::size_t>(headerOffset) < data.size())
    WriteBankNameFields(ctx, std::span<std::uint8_t>(data).subspan(static_cast<std::size_t>(headerOffset)), name);
}

// A streamed copy of an Emulator III family file starts with its bytes up
// to the end of the header's name fields, renamed there.
void RenameEiiiBankFileStart(CallContext& ctx, const LocationRecord& source, std::uint32_t low, int headerOffset,
                             const std::string& name, std::vector<std::uint8_t>& start, std::uint64_t& rest,
                             ResultRecord& r) {
  const std::uint64_t end = std::min<std::uint64_t>(low, static_cast<std::uint64_t>(headerOffset) + kBankNameFieldsEnd);
  start.assign(static_cast<std::size_t>(end), 0);
  rest = end;
  if (end == 0) return;
  r = ReadFileRange(ctx, source.imageType, source.fullPath, &source.addressScheme, 0, end - 1, start);
  if (r.ok()) RenameEiiiBankFile(ctx, start, low, headerOffset, name, r);
}

// A SoundFont is renamed in place when its length stays, else into a new
// buffer of its new length.
void RenameSf2File(CallContext& ctx, std::vector<std::uint8_t>& data, std::uint32_t low, int, const std::string& name,
                   ResultRecord& r) {
  std::uint32_t length = 0;
  r = RenameSf2Bank(ctx, 0, name.c_str(), data.data(), low, nullptr, &length);
  if (!r.ok()) return;
  if (length == low) {
    r = RenameSf2Bank(ctx, 1, name.c_str(), data.data(), low, data.data(), &length);
  } else {
    std::vector<std::uint8_t> renamed(length, 0);
    r = RenameSf2Bank(ctx, 1, name.c_str(), data.data(), low, renamed.data(), &length);
    data.swap(renamed);
  }
}

// A streamed copy of a SoundFont starts with its INFO list up to the name, renamed.
void RenameSf2FileStart(CallContext& ctx, const LocationRecord& source, std::uint32_t low, int, const std::string& name,
                        std::vector<std::uint8_t>& start, std::uint64_t& rest, ResultRecord& r) {
  std::uint32_t from = 0;
  r = RenameSf2BankStart(ctx, name.c_str(), source, low, start, &from);
  rest = from;
}

// What a basic copy of a family's image does beyond copying its bytes: the
// operating system of its floppy images may be replaced or kept, and its
// bank may be renamed in the copy. A sampler type without a row does
// neither.
struct ImageCopyForm {
  SamplerType samplerType = kSamplerNone;
  bool floppyOs = false;
  void (*rename)(CallContext& ctx, std::vector<std::uint8_t>& data, std::uint32_t low, int headerOffset,
                 const std::string& name, ResultRecord& r) = nullptr;
  // The same rename for a copy that streams: the renamed start, and where
  // the source's bytes that follow it unchanged begin.
  void (*renameStart)(CallContext& ctx, const LocationRecord& source, std::uint32_t low, int headerOffset,
                      const std::string& name, std::vector<std::uint8_t>& start, std::uint64_t& rest,
                      ResultRecord& r) = nullptr;
};

constexpr ImageCopyForm kNoImageCopyForm{};

constexpr ImageCopyForm kImageCopyForms[] = {
    {.samplerType = kSamplerEmaxI, .floppyOs = true},
    {.samplerType = kSamplerEmaxII, .floppyOs = true},
    {.samplerType = kSamplerEmulatorII, .floppyOs = true},
    {.samplerType = kSamplerEmulatorI, .floppyOs = true},
    {.samplerType = kSamplerEmulatorIII, .rename = RenameEiiiBankFile, .renameStart = RenameEiiiBankFileStart},
    {.samplerType = kSamplerEmulatorIIIX, .rename = RenameEiiiBankFile, .renameStart = RenameEiiiBankFileStart},
    {.samplerType = kSamplerEsi, .rename = RenameEiiiBankFile, .renameStart = RenameEiiiBankFileStart},
    {.samplerType = kSamplerSoundFont, .rename = RenameSf2File, .renameStart = RenameSf2FileStart},
};

const ImageCopyForm& ImageCopyFormOf(SamplerType samplerType) {
  for (const ImageCopyForm& form : kImageCopyForms)
    if (form.samplerType == samplerType) return form;
  return kNoImageCopyForm;
}

// The pieces in which a streamed copy moves a file.
constexpr std::uint64_t kCopyPiece = std::uint64_t{1} << 21;

// A file copied into a plain file of its own type, without an operating
// system to place, streams: the target is written piece by piece as the
// source is read, never held whole.
bool CopyStreams(CallContext& ctx, const LocationRecord& source, const LocationRecord& target) {
  const auto plain = [&](const LocationRecord& l) {
    return l.addressScheme.partitioned != kMarkerYes && plat::RawDriveLetter(l.fullPath) == 0 &&
           IsHfeImageType(ctx, l.imageType) != 1;
  };
  return source.imageType == target.imageType && plain(source) && plain(target);
}

// The streamed copy: `start` (the source's renamed start, or nothing), then
// the source's bytes from `rest` to `low`, into a new file that takes the
// target's place when complete, with WriteBufferToFile's messages.
ResultRecord StreamCopy(CallContext& ctx, const LocationRecord& source, const LocationRecord& target,
                        std::span<const std::uint8_t> start, std::uint64_t rest, std::uint64_t low) {
  const NewFileReport file = DescribeNewFile(ctx, target.imageType, target.fullPath);
  ResultRecord r = CheckNewFileTarget(ctx, file);
  if (!r.ok()) return r;
  plat::FileReplacement out;
  // A file of the run's own in its Temp folder that is copied as it is
  // becomes the new file itself, linked beside the target: its bytes are
  // not moved again.
  if (start.empty() && rest == 0 && IsInTemporaryFolder(ctx, source.fullPath) && !IsInTemporaryFolder(ctx, file.fullPath) &&
      out.OpenLinked(file.fullPath, CompleteHostPath(ctx, source.fullPath))) {
    plat::ReplaceStep step = plat::ReplaceStep::Flush;
    if (!out.Commit(&step)) return DescribeNewFileFailure(file, step, plat::GetLastError(), out.temporary());
    return r;
  }
  // A file of the run's own in its Temp folder is written in place, as WriteWholeFile writes it.
  const bool opened = IsInTemporaryFolder(ctx, file.fullPath) ? out.OpenScratch(file.fullPath) : out.Open(file.fullPath);
  if (!opened) return DescribeNewFileFailure(file, plat::ReplaceStep::Open, plat::GetLastError(), "");
  const auto failed = [&](plat::ReplaceStep step) {
    ResultRecord f = DescribeNewFileFailure(file, step, plat::GetLastError(), out.temporary());
    (void)out.Abandon(); // the first failure is the one reported
    return f;
  };
  out.Expect(start.size() + (low - rest));
  if (!start.empty() && !out.Write(start.data(), start.size())) return failed(plat::ReplaceStep::Write);
  std::vector<std::uint8_t> piece(static_cast<std::size_t>(std::min(kCopyPiece, low - std::min(rest, low))));
  for (std::uint64_t at = rest; at < low; at += piece.size()) {
    const std::span<std::uint8_t> bytes = std::span<std::uint8_t>(piece).first(static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), low - at)));
    r = ReadFileRange(ctx, source.imageType, source.fullPath, &source.addressScheme, at, at + bytes.size() - 1, bytes);
    if (!r.ok()) {
      (void)out.Abandon(); // the read's failure is the one reported
      return r;
    }
    if (!out.Write(bytes.data(), bytes.size())) return failed(plat::ReplaceStep::Write);
  }
  plat::ReplaceStep step = plat::ReplaceStep::Flush;
  if (!out.Commit(&step)) return DescribeNewFileFailure(file, step, plat::GetLastError(), out.temporary());
  return r;
}

} // namespace

ResultRecord CopyImageBasic(CallContext& ctx, LocationRecord source, LocationRecord target, int replaceOs,
                            int keepTargetOs, int rename, const char* newName, const ProgressPart& progress) {
  const int progressShare = progress.progressShare, progressShown = progress.progressOn,
            progressLevel = progress.progressLevel, progressStep = progress.progressStep;
  if (source.imageType != target.imageType &&
      GetHfeImageType(ctx, 0, -1, -1, source.imageType, target.imageType) != target.imageType)
    return MakeResult(1585, 'F',
                      Format("Inconsistency error. Basic copy of image is not possible because source and target "
                             "image are of a different type (%d/%d). QORV can not continue.",
                             source.imageType.value(), target.imageType.value()));
  std::uint32_t low = 0, high = 0;
  int fits = 0;
  ResultRecord r = GetFileSizeChecked(ctx, &source, "", nullptr, 0, &low, &high, &fits);
  if (!r.ok()) return r;
  if (high != 0 || fits == 0)
    return MakeResult(1586, 'F',
                      "Inconsistency error. Basic copy of image is not possible because source image is too big. "
                      "QORV can not continue.");
  int kind = -1;
  r = GetImageTypeObjectKind(ctx, source.imageType, kind);
  if (!r.ok()) return r;
  if (kind == kKindFloppyDisk || kind == kKindHardDisk)
    return MakeResult(1587, 'F',
                      Format("Inconsistency error. Basic copy of image is not possible because source image is not a "
                             "file. Reasoncode %d. QORV can not continue.",
                             source.imageType.value()));
  SamplerType samplerType = kSamplerNotChosen;
  r = GetImageTypeSamplerType(ctx, source.imageType, samplerType);
  if (!r.ok()) return r;
  const ImageCopyForm& form = ImageCopyFormOf(samplerType);
  if (!((kind == kKindFloppyImage || kind == kKindHxcImage) && form.floppyOs)) {
    replaceOs = 0;
    keepTargetOs = 0;
  }

  std::string name;
  bool renaming = false;
  if (rename == 1 && newName != nullptr) {
    NamingRuleState naming;
    r = GetNamingRuleState(ctx, samplerType, target.imageType, 0, 1, naming);
    if (!r.ok()) return r;
    if (naming.namingMode == 1) {
      SamplerTypeInfo info;
      r = GetSamplerTypeInfo(ctx, samplerType, -1, &info);
      if (!r.ok()) return r;
      name = std::string(newName).substr(0, 260);
      if (info.BankNameLength > 0) name = FitTextToWidth(ctx, name, info.BankNameLength, 0, 0);
      name = MakeSamplerSafeName(ctx, name, samplerType);
      renaming = true;
    }
  }

  FixedImageLayout layout;
  r = GetImageTypeLayout(ctx, source.imageType, 0, layout);
  if (!r.ok()) return r;
  const int total = layout.total, osArea = layout.osArea, headerOffset = layout.bankHeaderOffset;
  if (headerOffset == -1) renaming = false;
  std::vector<std::uint8_t> os;
  if (replaceOs == 1 || keepTargetOs == 1) {
    if (osArea < 1) {
      replaceOs = 0;
      keepTargetOs = 0;
    } else {
      os.assign(static_cast<std::size_t>(osArea), 0);
    }
  }

  const int step = progressStep + 1;
  if (progressShown != 0) BeginProgressStep(ctx, progressLevel, step, 3, progressShare);

  if (keepTargetOs == 1) {
    std::uint32_t targetLow = 0, targetHigh = 0;
    int targetFits = 0;
    // A target that does not exist yet has no operating system to keep.
    const ResultRecord size = GetFileSizeChecked(ctx, &target, "", nullptr, 0, &targetLow, &targetHigh, &targetFits);
    if (!size.ok() || targetHigh != 0 || targetLow != static_cast<std::uint32_t>(total)) {
      keepTargetOs = 0;
    } else {
      const int share = progressShown != 0 ? CountProgressCells(ctx, progressLevel, step, 1) : 0;
      std::int32_t density = -1;
      // The target's own system is what the user asked to keep: when it cannot be
      // read the copy stops rather than write an empty one over it.
      r = ReadImageToBuffers(ctx,
                             {.selector = 1,
                              .location = target,
                              .progressShare = share,
                              .progressFlag = progressShown,
                              .progressLevel = progressLevel,
                              .progressStep = progressStep + 1},
                             nullptr, os.data(), &density);
      if (!r.ok()) return r;
      if (progressShown != 0) AdvanceProgress(ctx, 0, progressLevel, step, 1);
    }
  }

  if (os.empty() && low > 0 && CopyStreams(ctx, source, target)) {
    std::vector<std::uint8_t> start;
    std::uint64_t rest = 0;
    if (renaming && form.renameStart != nullptr) {
      form.renameStart(ctx, source, low, headerOffset, name, start, rest, r);
      if (!r.ok()) return r;
      // A name that the bank has already leaves the start as it is.
      std::vector<std::uint8_t> own(start.size(), 0);
      if (!start.empty() && rest == start.size() &&
          ReadFileRange(ctx, source.imageType, source.fullPath, &source.addressScheme, 0, rest - 1, own).ok() &&
          own == start) {
        start.clear();
        rest = 0;
      }
    }
    if (progressShown != 0) AdvanceProgress(ctx, 0, progressLevel, step, 2);
    r = StreamCopy(ctx, source, target, start, rest, low);
    if (!r.ok()) return r;
    if (progressShown != 0) AdvanceProgress(ctx, 0, progressLevel, step, 3);
    return r;
  }

  std::vector<std::uint8_t> data(low, 0);
  if (low > 0) {
    r = ReadFileRange(ctx, source.imageType, source.fullPath, &source.addressScheme, 0, low - 1, data);
    if (!r.ok()) return r;
  }
  if (progressShown != 0) AdvanceProgress(ctx, 0, progressLevel, step, 2);

  if (renaming && form.rename != nullptr) {
    form.rename(ctx, data, low, headerOffset, name, r);
    if (!r.ok()) return r;
  }

  if ((replaceOs == 1 || keepTargetOs == 1) && !os.empty()) {
    r = PrepareFloppyImageBuffers(ctx, 1, source.imageType, data.data(), os.data(), nullptr);
    if (!r.ok()) return r;
  }
  if (!data.empty()) {
    r = WriteBufferToFile(ctx, target.imageType, target.fullPath, &target.addressScheme, 0, data.size() - 1, 0, data);
    if (!r.ok()) return r;
  }
  if (progressShown != 0) AdvanceProgress(ctx, 0, progressLevel, step, 3);
  return r;
}

ResultRecord CreateFilledFile(CallContext& ctx, const std::string& path, std::int64_t size, std::uint8_t fill,
                              const ProgressPart& progress, int redraw, plat::FileReplacement* kept) {
  const int progressShare = progress.progressShare, progressShown = progress.progressOn;
  const int progressLevel = progress.progressLevel, progressStep = progress.progressStep;
  if (size <= 0) return InitResultRecord();
  const std::uint64_t bytes = static_cast<std::uint64_t>(size);
  const std::uint64_t pieces = bytes / kFilledFilePiece + (bytes % kFilledFilePiece != 0 ? 1 : 0);
  if (pieces > 0xFFFFFFFFull)
    return MakeResult(2233, 'E',
                      Format("The requested file size for file %s is too large. QORV can not generate the file. "
                             "Reasoncode is %d/%u.",
                             path.c_str(), static_cast<int>(bytes >> 32), static_cast<unsigned>(bytes & 0xFFFFFFFFu)));
  const std::vector<std::uint8_t> piece(kFilledFilePiece, fill);
  const int step = progressStep + 1;
  if (progressShown != 0) BeginProgressStep(ctx, progressLevel, step, static_cast<double>(pieces), progressShare);

  // The new file is written beside the old one and put in its place only
  // when complete: a failure leaves no partial file and the old one intact.
  plat::FileReplacement own;
  plat::FileReplacement& file = kept != nullptr ? *kept : own;
  auto failure = [&](int code, const char* verb) {
    const plat::DWORD error = plat::GetLastError();
    return MakeResult(code, 'E',
                      Format("Problem %s file %s. Reasoncode is %u.%s", verb, path.c_str(),
                             static_cast<unsigned>(SplitAppErrorValue(error)), ""));
  };
  if (file.Open(path) == plat::FALSE) return failure(2234, "opening");
  ResultRecord r = InitResultRecord();
  for (std::uint64_t i = 1; i <= pieces; ++i) {
    const std::uint64_t length = i < pieces ? kFilledFilePiece : bytes - (pieces - 1) * kFilledFilePiece;
    if (file.Write(piece.data(), static_cast<std::size_t>(length)) == plat::FALSE) {
      r = failure(2235, "writing");
      break;
    }
    if (progressShown != 0) AdvanceProgress(ctx, i == 1 ? redraw : 0, progressLevel, step, static_cast<double>(i));
  }
  if (!r.ok()) {
    (void)file.Abandon(); // the temporary file goes; the failure is already recorded
    return r;
  }
  if (kept != nullptr) {
    if (file.Keep() == plat::FALSE) return failure(2236, "closing");
    if (progressShown != 0) AdvanceProgress(ctx, 0, progressLevel, step, static_cast<double>(pieces));
    return r;
  }
  plat::ReplaceStep failed = plat::ReplaceStep::Close;
  if (file.Commit(&failed) == plat::FALSE) return failure(2236, "closing");
  if (progressShown != 0) AdvanceProgress(ctx, 0, progressLevel, step, static_cast<double>(pieces));
  return r;
}

} // namespace qorv
