#include "diskops/emu2/emu2_bank_writing.h"

#include "wav/wav_temporary_files.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "base/format.h"
#include "base/progress_sink.h"
#include "catalogue/family_areas.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "diskops/file_check.h"
#include "diskops/image_file_writing.h"
#include "files/file_ops.h"
#include "files/host_files.h"
#include "filesys/emu2/emu2_fs_transfer.h"
#include "filesys/medium_write_session.h"
#include "platform/safe_replace.h"
#include "prefs/extension_prefs.h"
#include "prefs/fast_load_prefs.h"
#include "samplers/emu2/emu2_bank.h"
#include "samplers/emu2/emu2_bank_image.h"
#include "wav/wav_temporary_files.h"

namespace qorv {

namespace {

// The temporary file an image target is built in; 0 to 3 are taken.
constexpr std::int8_t kEiiImageAssemblyFile = 4;

bool IsEiiImageTarget(int type) { return type == kImageTypeEmuIIFloppyImage || type == kImageTypeEmuIIHxcImage; }

std::string EiiTargetLabel(CallContext& ctx, ImageType imageType) {
  std::string label;
  if (!GetImageTypeLabel(ctx, imageType, kMediumName, kAsWritten, kAsWritten, kBlankPunctuation, kWithFamily,
                         kFirstFamilyVariant, label)
           .ok())
    label.clear();
  return label;
}

std::string WithExtension(const std::string& name, const std::string& extension) {
  const std::size_t dot = name.find_last_of('.');
  const std::size_t slash = name.find_last_of('\\');
  const bool hasDot = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasDot ? name.substr(0, dot) : name) + "." + extension;
}

bool EiiModeFits(int mode, int type) {
  switch (mode) {
  case 0: return IsEiiImageTarget(type);
  case 1: return type == kImageTypeEmuIIBank || IsEiiImageTarget(type);
  case 4: return type == kImageTypeEmuIIOs || IsEiiImageTarget(type);
  default: return false;
  }
}

bool LocationExists(CallContext& ctx, const LocationRecord& location) {
  std::int32_t notUsable = 1;
  const ResultRecord r = ValidateFileOfType(ctx, 0, 0, location, &notUsable, nullptr);
  return r.ok() && notUsable == 0;
}

} // namespace

ResultRecord WriteEiiDataRange(CallContext& ctx, LocationRecord target, int mode, std::uint64_t first,
                               std::uint64_t last, std::span<const std::uint8_t> bytes) {
  const std::string label = EiiTargetLabel(ctx, target.imageType);
  if (last < first || bytes.size() < last - first + 1)
    return MakeResult(kEmuIIFileAddressesInconsistent, Format(kEmuIIFileAddressesInconsistentText, label.c_str(),
                                       target.name.c_str()));
  if (first > 0) {
    std::uint32_t low = 0, high = 0;
    int fits = 0;
    ResultRecord r = GetLocationSize(ctx, &target, target.fullPath, &target.addressScheme, 1, nullptr, &low, &high,
                                     &fits);
    if (!r.ok())
      return MakeResult(kEmuIIBankFileSizeUnreadable, Format(kEmuIIBankFileSizeUnreadableText, label.c_str(),
                                         target.name.c_str(), static_cast<unsigned>(r.code), (" " + r.text).c_str()));
    if (high != 0 || low < first)
      return MakeResult(kEmuIIFileAddressesInconsistent, Format(kEmuIIFileAddressesInconsistentText, label.c_str(),
                                         target.name.c_str()));
  }
  // The data and the file system that lists them are written apart: into a
  // working copy of an image file, which then takes the image's place.
  MediumWriteSession session;
  ResultRecord r = session.Begin(ctx, target);
  if (r.ok())
    r = WriteBufferToFile(ctx, target.imageType, target.fullPath, &target.addressScheme, first, last,
                          first == 0 ? 0 : 1, bytes.first(static_cast<std::size_t>(last - first + 1)));
  if (r.ok() && mode != 0 && IsEiiImageTarget(target.imageType))
    r = WriteEiiFileSystemToImage(ctx, 0, mode == 1 ? 1 : 0, target, 0, nullptr, bytes);
  return session.End(ctx, r);
}

namespace {

ResultRecord CheckEiiCopyModes(const LocationRecord& source, int sourceMode, const LocationRecord& target,
                               int targetMode) {
  if (!EiiModeFits(sourceMode, source.imageType))
    return MakeResult(kEmuIICopySourceInvalid, Format(kEmuIICopySourceInvalidText, sourceMode,
                                        source.imageType.value()));
  if (sourceMode != targetMode)
    return MakeResult(1344, 'F', Format("Input/Output parameter combination for copy process invalid (%d - %d)",
                                        sourceMode, targetMode));
  if (!EiiModeFits(targetMode, target.imageType))
    return MakeResult(kEmuIICopyTargetInvalid, Format(kEmuIICopyTargetInvalidText, targetMode,
                                        target.imageType.value()));
  return InitResultRecord();
}

} // namespace

ResultRecord CopyEiiImageData(CallContext& ctx, LocationRecord source, int sourceMode, LocationRecord target,
                              int targetMode, int initialise) {
  const ResultRecord modes = CheckEiiCopyModes(source, sourceMode, target, targetMode);
  if (!modes.ok()) return modes;
  if (!LocationExists(ctx, source))
    return MakeResult(kEmuIICopySourceMissing, Format(kEmuIICopySourceMissingText, EiiTargetLabel(ctx, source.imageType).c_str(),
                                        source.name.c_str()));
  bool created = false;
  // The image is made, its part and its file system written, in a working
  // copy of an image file, which then takes the image's place.
  MediumWriteSession session;
  ResultRecord r = session.Begin(ctx, target);
  if (!r.ok()) return r;
  if (initialise == 1 || !LocationExists(ctx, target)) {
    r = InitImageFile(ctx, target);
    if (!r.ok()) return r;
    created = true;
  }
  ImageBlockRange sourcePart, targetPart;
  (void)GetEiiImageLayout(ctx, source.imageType, sourceMode, sourcePart); // never fails
  (void)GetEiiImageLayout(ctx, target.imageType, targetMode, targetPart);
  const std::int32_t sf = sourcePart.first, sl = sourcePart.last, tf = targetPart.first, tl = targetPart.last;
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::max(sl - sf + 1, 0)), 0);
  if (buffer.empty() || tl - tf != sl - sf)
    r = MakeResult(kEmuIICopyTargetInvalid, Format(kEmuIICopyTargetInvalidText, targetMode,
                                     target.imageType.value()));
  if (r.ok())
    r = ReadFileRange(ctx, source.imageType, source.fullPath, &source.addressScheme, static_cast<std::uint64_t>(sf),
                      static_cast<std::uint64_t>(sl), buffer);
  if (r.ok())
    r = WriteBufferToFile(ctx, target.imageType, target.fullPath, &target.addressScheme, static_cast<std::uint64_t>(tf),
                          static_cast<std::uint64_t>(tl), 1, buffer);
  if (r.ok() && IsEiiImageTarget(target.imageType) &&
      (targetMode == 1 || (targetMode == 0 && GetFastLoadCopyRule(ctx) == 1))) {
    std::span<const std::uint8_t> bank(buffer);
    if (targetMode == 0) {
      ImageBlockRange bankPart;
      (void)GetEiiImageLayout(ctx, target.imageType, kDataBank, bankPart);
      const std::int32_t bf = bankPart.first, bl = bankPart.last;
      if (bf >= 0 && bl >= bf && static_cast<std::size_t>(bl) < buffer.size())
        bank = bank.subspan(static_cast<std::size_t>(bf), static_cast<std::size_t>(bl - bf + 1));
    }
    r = WriteEiiFileSystemToImage(ctx, 0, targetMode == 1 ? 1 : 0, target, 0, nullptr, bank);
  }
  // While the session is open the file made is its working copy.
  if (!r.ok() && created) (void)DeleteLocationFile(ctx, target);
  return session.End(ctx, r);
}

ResultRecord CopyEiiBankFile(CallContext& ctx, LocationRecord source, int sourceKind, LocationRecord target,
                             int targetKind, int notLast) {
  ResultRecord r = CheckEiiCopyModes(source, sourceKind, target, targetKind);
  if (!r.ok()) return r;
  if (sourceKind != kDataBank)
    return MakeResult(kEmuIICopySourceInvalid, Format(kEmuIICopySourceInvalidText, sourceKind,
                                        source.imageType.value()));
  if (!LocationExists(ctx, source))
    return MakeResult(kEmuIICopySourceMissing, Format(kEmuIICopySourceMissingText, EiiTargetLabel(ctx, source.imageType).c_str(),
                                        source.name.c_str()));
  const std::string targetPath = CompleteHostPath(ctx, target.fullPath);
  if (!IsEiiImageTarget(target.imageType)) {
    // A bank file is the bank alone: read it whole, then replace the target.
    ImageBlockRange sourcePart, targetPart;
    (void)GetEiiImageLayout(ctx, source.imageType, kDataBank, sourcePart); // never fails
    (void)GetEiiImageLayout(ctx, target.imageType, kDataBank, targetPart);
    const std::int32_t sf = sourcePart.first, sl = sourcePart.last, tf = targetPart.first, tl = targetPart.last;
    if (sl < sf || tf != 0 || tl - tf != sl - sf)
      return MakeResult(kEmuIICopyTargetInvalid, Format(kEmuIICopyTargetInvalidText, targetKind,
                                          target.imageType.value()));
    std::vector<std::uint8_t> bank(static_cast<std::size_t>(sl - sf + 1), 0);
    r = ReadFileRange(ctx, source.imageType, source.fullPath, &source.addressScheme, static_cast<std::uint64_t>(sf),
                      static_cast<std::uint64_t>(sl), bank);
    if (!r.ok()) return r;
    return WriteWholeFile(ctx, targetPath, bank);
  }

  // An image is put together in a temporary file, from the old target when
  // it is kept, and takes the target's place only when complete.
  std::int32_t unusable = 1;
  bool keep = false;
  if (notLast != 1 && LocationExists(ctx, target)) {
    r = ValidateFileOfType(ctx, 0, 1, target, &unusable, nullptr);
    if (!r.ok()) return r;
    keep = unusable == 0;
  }
  LocationRecord work = target;
  work.fullPath = CompleteHostPath(ctx, GetTemporaryCopyPath(ctx, target, kEiiImageAssemblyFile));
  std::vector<std::uint8_t> file;
  if (keep) {
    r = ReadAssembledFile(ctx, kImageTypeNone, targetPath, nullptr, file);
    if (r.ok()) r = plat::SafeReplaceFile(ctx, work.fullPath, file);
  }
  if (r.ok()) r = CopyEiiImageData(ctx, source, kDataBank, work, kDataBank, keep ? 0 : 1);
  if (r.ok()) r = ReadAssembledFile(ctx, kImageTypeNone, work.fullPath, nullptr, file);
  if (r.ok()) r = plat::SafeReplaceFile(ctx, targetPath, file);
  (void)DeleteFileChecked(ctx, work.fullPath); // a leftover of this call only; the outcome is in r
  return r;
}

namespace {

// The target of a bank's file: its first location, of the target type.
ResultRecord EiiBankTarget(CallContext& ctx, const BankRecord& bank, ImageType targetImageType, LocationRecord* target) {
  std::string extension;
  ResultRecord r = GetFileExtensions(ctx, targetImageType, 0, -1, extension);
  if (!r.ok()) return r;
  *target = bank.locations.front();
  target->imageType = targetImageType;
  target->name = WithExtension(target->name, extension);
  target->fullPath = WithExtension(target->fullPath, extension);
  return r;
}

// A bank's whole image, put together, written to its target.
ResultRecord WriteEiiBankImage(CallContext& ctx, const LocationRecord& target, ImageType targetImageType,
                               const std::string& osPath, const std::vector<std::uint8_t>& image) {
  ResultRecord r = InitResultRecord();
  if (!IsEiiImageTarget(targetImageType))
    return WriteWholeFile(ctx, CompleteHostPath(ctx, target.fullPath), image);

  // An image is built in a temporary file and takes the target's place
  // only when complete.
  LocationRecord work = target;
  work.fullPath = CompleteHostPath(ctx, GetTemporaryCopyPath(ctx, target, kEiiImageAssemblyFile));
  r = InitImageFile(ctx, work);
  if (r.ok() && !osPath.empty()) {
    LocationRecord os = NewLocation(ctx);
    os.imageType = kImageTypeEmuIIOs;
    os.fullPath = osPath;
    const std::size_t slash = osPath.find_last_of("\\/");
    os.name = slash == std::string::npos ? osPath : osPath.substr(slash + 1);
    r = CopyEiiImageData(ctx, os, kDataOs, work, kDataOs, 0);
  }
  if (r.ok())
    r = WriteEiiDataRange(ctx, work, 2, kEiiFloppyBankStart, kEiiFloppyBankStart + image.size() - 1, image);
  std::vector<std::uint8_t> file;
  if (r.ok()) r = ReadAssembledFile(ctx, kImageTypeNone, work.fullPath, nullptr, file);
  if (r.ok()) r = plat::SafeReplaceFile(ctx, CompleteHostPath(ctx, target.fullPath), file);
  (void)DeleteFileChecked(ctx, work.fullPath);
  return r;
}

// What the codes of each planned file made of a whole file hold, by that
// file: the rate-loss measure takes them for its points held.
void KeepWrittenCodes(const PlannedWavFiles* planned, const std::vector<EiiBankImages::WrittenCodes>& codes,
                      HeldCodesOf* written) {
  if (planned == nullptr || written == nullptr) return;
  for (const EiiBankImages::WrittenCodes& c : codes) {
    const WavFileRecord* source = planned->SourceOf(c.path);
    if (source == nullptr) continue;
    HeldCodes& held = (*written)[HeldCodesKey{source->path, source->sampleRate, c.rate, GetWavFrameCount(*source)}];
    held.points.assign(c.squares.size(), c.frames);
    held.squares = c.squares;
  }
}

// The banks whose images are built together before they are written: their
// sample codes are made side by side.
constexpr std::size_t kEiiBanksEncodedTogether = 8;

} // namespace

ResultRecord WriteEiiBank(CallContext& ctx, const BankRecord* bank, const WavRecordList& wavs, ImageType targetImageType,
                          const std::string& osPath, std::vector<std::vector<std::uint8_t>>* data) {
  if (bank == nullptr || bank->locations.empty()) return InitResultRecord();
  LocationRecord target;
  ResultRecord r = EiiBankTarget(ctx, *bank, targetImageType, &target);
  if (!r.ok()) return r;
  // The whole bank is put together before anything is written.
  std::vector<std::uint8_t> image;
  r = BuildEiiBankImage(ctx, *bank, wavs, &image, data);
  if (!r.ok()) return r;
  return WriteEiiBankImage(ctx, target, targetImageType, osPath, image);
}

ResultRecord WriteEiiBanks(CallContext& ctx, const BankPointerList& banks, const WavRecordList& wavs,
                           ImageType targetImageType, const std::string& osPath, const ProgressPart& progress,
                           const PlannedWavFiles* planned, HeldCodesOf* written) {
  const int progressShare = progress.progressShare, progressFlag = progress.progressOn;
  const int progressLevel = progress.progressLevel, progressStep = progress.progressStep;
  if (progressFlag != 0)
    BeginProgressStep(ctx, progressLevel, progressStep + 1, static_cast<double>(banks.size()) + 0.1, progressShare);
  std::size_t next = 0;
  int done = 0;
  // Up to kEiiBanksEncodedTogether banks are built, then written in their
  // order; a bank that cannot be built ends the list after those before it
  // are written, as when each is written as it is built.
  EiiBankImages images;
  // Each bank built and not yet written: its target, none for a bank
  // without a place (nothing to write).
  std::vector<std::optional<LocationRecord>> built;
  ResultRecord failed = InitResultRecord();
  std::vector<EiiBankImages::WrittenCodes> codes;
  const auto writeBuilt = [&]() {
    images.Encode(written != nullptr && planned != nullptr ? &codes : nullptr);
    KeepWrittenCodes(planned, codes, written);
    codes.clear();
    ResultRecord r = InitResultRecord();
    std::size_t image = 0;
    for (std::size_t i = 0; i < built.size() && r.ok(); ++i) {
      if (built[i]) r = WriteEiiBankImage(ctx, *built[i], targetImageType, osPath, images.Take(image++));
      if (r.ok() && progressFlag != 0) AdvanceProgress(ctx, 0, progressLevel, progressStep + 1, ++done);
    }
    images.Clear(), built.clear();
    return r;
  };
  for (const BankRecord& bank : banks) {
    const std::size_t count = static_cast<std::size_t>(std::max(bank.sampleCount, 0));
    const std::size_t from = std::min(next, wavs.size());
    const std::size_t to = std::min(next + count, wavs.size());
    WavRecordList own(wavs.begin() + static_cast<std::ptrdiff_t>(from), wavs.begin() + static_cast<std::ptrdiff_t>(to));
    next += count;
    // The planned files' data are made in memory and go straight into the
    // bank: no file is written to be read back.
    std::vector<std::vector<std::uint8_t>> data;
    ResultRecord r = planned != nullptr ? planned->MakeData(ctx, own, data) : InitResultRecord();
    std::optional<LocationRecord> target;
    if (r.ok() && !bank.locations.empty()) {
      target.emplace();
      r = EiiBankTarget(ctx, bank, targetImageType, &*target);
      if (r.ok()) r = images.Add(ctx, bank, own, planned != nullptr ? &data : nullptr);
    }
    if (!r.ok()) {
      failed = r;
      break;
    }
    built.push_back(std::move(target));
    if (built.size() == kEiiBanksEncodedTogether) {
      r = writeBuilt();
      if (!r.ok()) return r;
    }
  }
  const ResultRecord r = writeBuilt();
  if (!r.ok()) return r;
  return failed;
}

} // namespace qorv
