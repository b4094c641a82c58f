/*
 * Converts one-bank Emax images between two file layouts and routes bank copies through a
 * temporary image when either side is an sd4emax file. The converters read a whole fixed-size
 * file, rebuild it in memory and write it out. CopyConvertBanksWithSd4emax uses them around
 * CopyConvertBanks: the source is converted or the target redirected before the copy, and the
 * result is converted to the caller's target after it. CopyBankBetweenLocations loads a bank, aims
 * a copy of its record at the target and takes the same path.
 */
#include "samplers/emax/emax_image_layouts.h"

#include <algorithm>
#include <string>
#include <vector>

#include "samplers/emax/bank_header.h"
#include "samplers/emax/bank_parameters.h"
#include "base/format.h"
#include "catalogue/image_types.h"
#include "catalogue/text_utils.h"
#include "files/file_ops.h"
#include "files/host_files.h"
#include "files/unique_names.h"
#include "media/location_text.h"
#include "samplers/emax/emax_bank_copy.h"
#include "platform/time.h"
#include "prefs/date_format.h"
#include "prefs/extension_prefs.h"
#include "prefs/working_folders.h"

namespace qorv {

namespace {

// Both file sizes are sums of these parts: 39 + 28672 + 524288 is 552999 for emaxutil, and 28672 +
// 8 + 524288 + 112 is 553080 for sd4emax. The slices below rely on that, so the sizes must change
// together.
constexpr std::size_t kTextBytes = 39;
constexpr std::size_t kBlockBytes = 28672;
constexpr std::size_t kMemoryBytes = 524288;

// Serves as the error code in the message, because a short read itself reports success.
constexpr unsigned kEndOfFile = 38;

// The bytes of a fixed-size layout from the file start; a shorter file is a
// read failure.
ResultRecord ReadLayoutBytes(CallContext& ctx, ImageType imageType, const LocationRecord& from, std::vector<std::uint8_t>& in) {
  std::uint64_t got = 0;
  // The size of the buffer sets how much is read, so it must be sized and not empty; the last
  // offset is inclusive.
  ResultRecord r = ReadFileRange(ctx, imageType, from.fullPath, &from.addressScheme, 0, in.size() - 1, in, &got);
  if (r.ok() && got < in.size()) {
    // The message describes the location with the layout that was expected, whatever type it
    // carried.
    LocationRecord named = from;
    named.imageType = imageType;
    DetailTextRecord w;
    DescribeLocation(ctx, named, &w);
    r = MakeResult(kFileRangeReadFailed, Format(kFileRangeReadFailedText, w.noun.c_str(), w.taggedName.c_str(),
                                    kEndOfFile, ""));
  }
  return r;
}

void PointAt(BankHeader* bank, const LocationRecord& target) {
  if (bank == nullptr) return;
  if (bank->locations.empty()) bank->locations.push_back(target);
  // An existing first location keeps its other fields.
  LocationRecord& first = bank->locations[0];
  first.name = target.name;
  first.fullPath = target.fullPath;
  first.addressScheme = target.addressScheme;
  first.imageType = kImageTypeEmaxIEmx;
}

} // namespace

ResultRecord ConvertSd4emaxToEmaxutil(CallContext& ctx, int mode, BankHeader* bank, const LocationRecord* source,
                                      LocationRecord target) {
  // Mode 1 without a source falls back to the bank's first location.
  const bool alone = mode == 1 && source != nullptr;
  if (!alone && (bank == nullptr || bank->locations.empty()))
    return MakeResult(kEmaxImagesTooFew,
                      Format(kEmaxImagesTooFewText,
                             0, 1));
  // This can refer into the bank itself, so PointAt has to wait until the file is read.
  const LocationRecord& from = alone ? *source : bank->locations[0];
  std::vector<std::uint8_t> in(kSd4emaxFileBytes, 0);
  ResultRecord r = ReadLayoutBytes(ctx, kImageTypeEmaxISounddesigner, from, in);
  if (!r.ok()) return r;
  // With its line feed the text is exactly kTextBytes long, the part that the other direction
  // skips.
  const std::string text = Format("emaxutil v1.1 Fri Mar 19 13:31:05 1993%c", 10);
  std::vector<std::uint8_t> out(text.begin(), text.end());
  out.insert(out.end(), in.begin(), in.begin() + kBlockBytes);
  // Sample memory begins at offset 28680, behind the 8 extra bytes; the last 112 bytes of the file
  // are not taken over.
  out.insert(out.end(), in.begin() + kBlockBytes + 8, in.begin() + kBlockBytes + 8 + kMemoryBytes);
  r = WriteBufferToFile(ctx, kImageTypeEmaxIEmx, target.fullPath, &target.addressScheme, 0, out.size() - 1, 0, out);
  // After a failed write the bank still points at its old file.
  if (r.ok() && !alone) PointAt(bank, target);
  return r;
}

ResultRecord ConvertEmaxutilToSd4emax(CallContext& ctx, BankHeader* bank, LocationRecord target, int mode) {
  if (mode == 0) {
    // Nothing is written here. The copy fills the file later, and mode 1 then reads it through
    // this same location.
    PointAt(bank, target);
    return InitResultRecord();
  }
  if (mode != 1) return InitResultRecord();
  if (bank == nullptr || bank->locations.empty())
    return MakeResult(kEmaxImagesTooFew,
                      Format(kEmaxImagesTooFewText,
                             0, 1));
  const LocationRecord& from = bank->locations[0];
  std::vector<std::uint8_t> in(kEmaxutilImageBytes, 0);
  ResultRecord r = ReadLayoutBytes(ctx, kImageTypeEmaxIEmx, from, in);
  if (!r.ok()) return r;
  std::vector<std::uint8_t> out(in.begin() + kTextBytes, in.begin() + kTextBytes + kBlockBytes);
  out.insert(out.end(), 8, 0);
  const auto memory = in.begin() + kTextBytes + kBlockBytes;
  out.insert(out.end(), memory, memory + kMemoryBytes);
  // The tail repeats the first 112 bytes of sample memory. The bank's location does not move to
  // the new file.
  out.insert(out.end(), memory, memory + 112);
  return WriteBufferToFile(ctx, kImageTypeEmaxISounddesigner, target.fullPath, &target.addressScheme, 0, out.size() - 1, 0, out);
}

ResultRecord CopyConvertBanksWithSd4emax(CallContext& ctx, BankRecord sourceBank, BankRecord targetBank,
                                         const BankCopyConversionRequest& req, const BankCopyConversionRun& run) {
  // The records are copies already; the caller's stay as they were.
  const LocationRecord givenTarget = targetBank.locations.empty() ? LocationRecord{} : targetBank.locations[0];
  const ImageType sourceType = sourceBank.locations.empty() ? ImageType{-2} : sourceBank.locations[0].imageType;
  const ImageType targetType = targetBank.locations.empty() ? ImageType{-2} : targetBank.locations[0].imageType;
  const bool sourceSd = sourceType == kImageTypeEmaxISounddesigner;
  const bool targetSd = targetType == kImageTypeEmaxISounddesigner;
  ResultRecord r = InitResultRecord();
  bool sourceConverted = false, targetPointed = false;
  LocationRecord temporary;
  if (sourceSd || targetSd) {
    FileNameRecord name;
    InitFileNameRecord(ctx, &name);
    const std::string folder = GetTypeFolder(ctx, kImageTypeTemporary);
    std::string extension;
    int fits = 1;
    plat::SystemTime now;
    plat::GetSystemTime(&now);
    const std::string base = std::string(sourceSd ? "SD4EMX" : "EMXSD4") + FormatSystemTime(ctx, 0, now);
    // The name record takes relative and absolute folders as different parts.
    r = SetFileNamePart(ctx, folder, IsRelativePath(folder) == 1 ? kNamePartRelativeFolder : kNamePartFolder, &name,
                        &fits);
    if (r.ok()) r = GetFileExtensions(ctx, kImageTypeEmaxIEmx, 0, -1, extension);
    if (r.ok()) r = SetFileNamePart(ctx, extension, kNamePartExtension, &name, &fits);
    if (r.ok()) r = SetFileNamePart(ctx, base, kNamePartBase, &name, &fits);
    temporary = name.location;
    temporary.imageType = kImageTypeEmaxIEmx;
    if (r.ok() && sourceSd) {
      // The image of this call is the one that sourceImageNumber selects.
      const std::size_t k = run.sourceImageNumber != nullptr && *run.sourceImageNumber > 1
                                ? static_cast<std::size_t>(*run.sourceImageNumber - 1)
                                : 0;
      // The number counts from 1: 3 selects index 2 and needs three locations, while null or 1
      // selects the first. The temporary image is not made yet, so this return has nothing to
      // delete.
      if (k >= sourceBank.locations.size())
        return MakeResult(kEmaxImagesTooFew,
                          Format(kEmaxImagesTooFewText,
                                 static_cast<int>(sourceBank.locations.size()), static_cast<int>(k + 1)));
      // The converter reads the first location of its bank, so the selected image goes in as the
      // only one.
      BankHeader selected;
      selected.locations = {sourceBank.locations[k]};
      r = ConvertSd4emaxToEmaxutil(ctx, 0, &selected, nullptr, temporary);
      if (r.ok()) {
        sourceConverted = true;
        // Each sd4emax location changes type, but only image k gets the path of the converted
        // file.
        for (LocationRecord& l : sourceBank.locations)
          if (l.imageType == kImageTypeEmaxISounddesigner) l.imageType = kImageTypeEmaxIEmx;
        sourceBank.locations[k] = selected.locations[0];
        sourceBank.locations[0].imageType = kImageTypeEmaxIEmx;
      }
    }
    if (r.ok() && targetSd) {
      // This replaces the target's first location, so the final name has to come from givenTarget,
      // saved before.
      r = ConvertEmaxutilToSd4emax(ctx, &targetBank, temporary, 0);
      targetPointed = r.ok();
    }
  }
  // With no sd4emax file on either side, this call is all that happens.
  if (r.ok()) r = CopyConvertBanks(ctx, sourceBank, targetBank, req, run);
  if (r.ok() && targetSd) {
    FileNameRecord final;
    // The result takes the caller's target name with the sd4emax extension. Its data comes from
    // the temporary image, which targetBank still points at.
    BuildFileNameRecord(ctx, givenTarget, &final);
    std::string extension;
    int fits = 1;
    r = GetFileExtensions(ctx, kImageTypeEmaxISounddesigner, 0, -1, extension);
    if (r.ok()) r = SetFileNamePart(ctx, extension, kNamePartExtension, &final, &fits);
    final.location.imageType = kImageTypeEmaxISounddesigner;
    if (r.ok()) r = ConvertEmaxutilToSd4emax(ctx, &targetBank, final.location, 1);
  }
  // The temporary image never stays; the outcome of the copy comes first.
  if (sourceConverted || targetPointed) (void)DeleteFileChecked(ctx, temporary.fullPath);
  return r;
}

ResultRecord CopyBankBetweenLocations(CallContext& ctx, LocationRecord source, LocationRecord target) {
  BankHeader header;
  ResultRecord r = ValidateBankHeader(ctx, 0, source, &header, 0, {}, 0, nullptr);
  if (!r.ok()) return r;
  BankRecord bank = NewBankRecord(ctx);
  // Loading the parameters takes the header, so the header has to be validated first.
  r = ValidateBankParameters(ctx, source, header, &bank, 0, {});
  if (!r.ok()) return r;
  BankRecord copy = bank;
  if (copy.locations.empty()) copy.locations.push_back(target);
  else copy.locations[0] = target;
  // The run record below holds pointers to these locals, which must outlive the call. The copy
  // starts as part 1 of 1, from image 1 to image 1.
  std::int32_t sourceNumber = 1, targetNumber = 1, more = 0, state = 0, exists = 0;
  LocationRecord temporary;
  InitLocation(ctx, &temporary);
  r = CopyConvertBanksWithSd4emax(ctx, bank, copy, {.partNumber = 1, .partCount = 1},
                                  {.sourceImageNumber = &sourceNumber,
                                   .targetImageNumber = &targetNumber,
                                   .morePending = &more,
                                   .state = &state,
                                   .temporaryLocation = &temporary,
                                   .temporaryExists = &exists});
  // This also runs after a failed copy, and its own outcome is dropped so that r still tells how
  // the copy went.
  if (exists == 1) (void)DeleteFileChecked(ctx, temporary.fullPath); // what is left is only a temporary copy
  return r;
}

} // namespace qorv
