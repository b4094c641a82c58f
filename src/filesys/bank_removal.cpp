/*
 * Takes banks and operating systems out of the index of a sampler hard disk or its image, blanking
 * or re-initialising data first where the sampler type calls for it. RemoveBanks reads the index
 * and opens the medium once, then passes one shared context to RemoveBankFromHdImage for each
 * bank. That call wraps the work in a write session and turns a failure into a message naming the
 * bank, while RemoveOne chooses between the operating system, Emulator II and plain index paths.
 * The context must hold an index before an entry is looked up, and its indexLoaded flag tells the
 * lower calls that its open medium may be used.
 */
#include "filesys/bank_removal.h"

#include <array>
#include <string>
#include <vector>

#include "base/format.h"
#include "catalogue/code_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/os_parts.h"
#include "catalogue/sampler_types.h"
#include "filesys/bank_index.h"
#include "filesys/bank_writing.h"
#include "filesys/hd_save.h"
#include "filesys/medium_reading.h"
#include "filesys/os_services.h"
#include "filesys/emu2/emu2_bank_services.h"
#include "filesys/medium_write_session.h"
#include "filesys/neighbour_services.h"
#include "records/bank_record.h"
#include "records/disk_index.h"
#include "records/os_info.h"
#include "media/location_text.h"
#include "media/medium.h"
#include "platform/files.h"
#include "base/progress_sink.h"

namespace qorv {

namespace {

// RemoveOne passes type -1 for a bank without a location and dereferences the location once this
// answers true, so -1 must stay refused here.
bool IsRemovableType(ImageType t) {
  return IsBankHardDiskType(t);
}

// The removal's own progress step: begun only when nothing was written
// before it (a write reports its own progress), with one unit per part.
struct RemovalProgress {
  ProgressPart part;
  // Stays 0 until Begin runs with progress on. End relies on that to stay silent when a write has
  // reported the step instead.
  int parts = 0;
  void Begin(CallContext& ctx, int count) {
    if (part.progressOn == 0) return;
    parts = count;
    BeginProgressStep(ctx, part.progressLevel, part.progressStep + 1, count, part.progressShare);
  }
  void End(CallContext& ctx) const {
    if (parts > 0) AdvanceProgress(ctx, 0, part.progressLevel, part.progressStep + 1, parts);
  }
};

// The cause's code and text are kept inside the new message, because the returned code only tells
// whether a bank or an operating system was left in place.
ResultRecord Wrapped(const BankHeader& bank, bool os, const ResultRecord& cause) {
  if (os)
    return MakeResult(kOsNotRemoved,
                      Format(kOsNotRemovedText,
                             bank.name.c_str(), bank.bankNumber, cause.code, cause.text.c_str()));
  return MakeResult(kBankNotRemoved,
                    Format(kBankNotRemovedText, bank.name.c_str(),
                           bank.bankNumber, cause.code, cause.text.c_str()));
}

// An operating system is blanked in place; when that cannot be done its
// parts are taken out of the index instead, and *reinitFailure says why.
ResultRecord RemoveOsBanks(CallContext& ctx, const BankHeader& bank, const OsFileKindInfo& kindInfo, SamplerType samplerType,
                           const LocationRecord& disk, BankReadingContext& context, ResultRecord* reinitFailure,
                           RemovalProgress& progress) {
  int ok = 0;
  const int menuIndex = ConvertSamplerMenuIndex(ctx, samplerType, 1, &ok);
  OsInfo info;
  InitOsInfo(ctx, &info);
  info.number = bank.bankNumber;
  info.status = 1;
  // -1 stands for a sampler type that could not be converted to a menu index; the removal goes on
  // with it.
  info.modelIndex = static_cast<std::int8_t>(ok == 1 ? menuIndex : -1);
  info.osType = -1;
  // Only a starting value: the measured size replaces it below, before the initial size is asked
  // for.
  info.size = bank.osPartSize;
  info.location = disk;
  std::uint32_t measured = 0;
  ResultRecord r = CallMeasureOsData(ctx, info, &measured);
  if (!r.ok()) return r;
  info.size = static_cast<std::int32_t>(measured);
  std::int32_t initial = 0;
  r = CallGetOsDataSize(ctx, info, &initial);
  if (!r.ok()) return r;
  // Guards the unsigned arithmetic below: a size of 0 would make the last address wrap around. The
  // range is inclusive, so a size of 512 blanks addresses 0 to 511.
  if (initial > 0) {
    const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(initial), 0);
    OsDataWrite blank;
    blank.first = 0;
    blank.last = static_cast<std::uint32_t>(initial - 1);
    blank.data = zeros;
    // The write reports the caller's progress step itself, so progress.Begin is not called before
    // it.
    blank.progress = progress.part;
    blank.blank = 1;
    blank.configIndex = -2;
    *reinitFailure = CallWriteOsData(ctx, info, blank, &context);
    // After a successful blanking the function ends here and takes no entry out of the index.
    if (reinitFailure->ok()) return InitResultRecord();
  } else {
    *reinitFailure = MakeResult(2321, 'E', "Initial size of operating system is wrong.");
  }
  // The bank's own number comes first, and the loop below depends on that. At most two related
  // codes follow, and only those whose kind is this sampler type, so there are one to three parts
  // and as many progress units.
  std::vector<int> parts{bank.bankNumber};
  for (int i = 0; i < kindInfo.RelatedCount && i < 2; ++i)
    if (kindInfo.RelatedKinds[static_cast<std::size_t>(i)] == samplerType)
      parts.push_back(kindInfo.RelatedCodes[static_cast<std::size_t>(i)]);
  progress.Begin(ctx, static_cast<int>(parts.size()));
  const std::array<std::uint8_t, 16> noName{};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    DiskIndexEntry entry;
    r = FindDiskIndexEntry(ctx, parts[i], context.entries, &entry);
    // A related part (i > 0) may be absent from the index, which code 26 reports, and is then
    // skipped. The bank's own entry at i = 0 must exist, so the same code ends the removal there.
    if (!r.ok() && i > 0 && r.code == 26) continue;
    if (!r.ok()) return r;
    BankHeader record;
    // Each part gets a header of its own, filled here, and it is this header rather than the
    // caller's bank that the index removal below receives.
    r = CallRemoveOsData(ctx, info, parts[i], bank.osPartSize, &record);
    if (!r.ok()) return r;
    r = SaveBankToHdFileSystem(ctx, kHdRemove, record, &context, 0, noName.data(), 1, 16);
    if (!r.ok()) return r;
  }
  return InitResultRecord();
}

// The removal itself; its failure is the cause that the caller wraps.
ResultRecord RemoveOne(CallContext& ctx, int reinitOnly, int force, const BankHeader& bank, BankReadingContext& context,
                       bool* os, ResultRecord* reinitFailure, RemovalProgress& progress) {
  // Only the first location of the bank counts. The pointer may be null until the type check below
  // has refused such a bank.
  const LocationRecord* disk = bank.locations.empty() ? nullptr : &bank.locations.front();
  const ImageType type = disk != nullptr ? disk->imageType : ImageType{-1};
  if (!IsRemovableType(type))
    return MakeResult(115, 'F',
                      Format("Banks can only be deleted from sampler hard disk images or hard disks. Reasoncode is "
                             "%d. QORV can not continue",
                             type.value()));
  const SamplerType samplerType{TranslateSamplerCode(ctx, bank.samplerCode, 0)};
  OsFileKindInfo kindInfo;
  // An operating system is recognised by its bank number together with the sampler type. The os
  // flag is set only after the overlay check, so a refused overlay is reported with the message
  // for ordinary banks.
  if (MatchOsFileKind(ctx, bank.bankNumber, samplerType, 0, 0) == 1) {
    ResultRecord r = GetOsFileKindName(ctx, 1, bank.bankNumber, samplerType, 0xFFFFFFFFu, 1, &kindInfo);
    if (!r.ok()) return r;
    if (kindInfo.Required == 0) return MakeResult(2313, 'F', "Overlay banks can not be deleted. QORV can not continue");
    *os = true;
  }
  // The index is read only when the context has neither entries nor a loaded index. Within
  // RemoveBanks every bank therefore works on the index read at the start, and the reset to the
  // medium state that ReadDiskIndex makes here cannot close the medium held open there.
  if (context.entries.empty() && context.indexLoaded != 1) {
    ResultRecord r = ReadDiskIndex(ctx, *disk, 1, force, &context);
    if (!r.ok()) return r;
  }
  if (context.entries.empty()) return MakeResult(2316, 'E', "No banks found");
  // The details are not used afterwards; the lookup serves to stop on an unknown sampler type
  // before anything is written.
  SamplerTypeInfo samplerInfo;
  if (ResultRecord known = GetSamplerTypeInfo(ctx, samplerType, -1, &samplerInfo); !known.ok()) return known;
  if (*os) return RemoveOsBanks(ctx, bank, kindInfo, samplerType, *disk, context, reinitFailure, progress);
  if (samplerType == kSamplerEmulatorII) {
    // The slot keeps its place: it is re-initialised with the NULL PRESET
    // bank, padded with zeros to whole clusters. Not on an image cut short:
    // the bank's slot may lie past its end.
    int kind = 0;
    ResultRecord r = GetImageTypeObjectKind(ctx, type, kind);
    if (!r.ok()) return r;
    // Completeness is checked for image files only; a physical disk goes straight on to the write.
    if (IsPhysicalDiskKind(kind) != 1) {
      r = CheckHdImageComplete(ctx, context.indexData);
      if (!r.ok()) return r;
    }
    std::vector<std::uint8_t> data;
    r = CallBuildNullPresetBankImage(ctx, &data, nullptr);
    if (!r.ok()) return r;
    const std::uint32_t unit = context.indexData.clusterSize;
    // Both values must be nonzero: the cluster size is a divisor below, and empty data would make
    // the last address wrap around.
    if (unit == 0 || data.empty())
      return MakeResult(kRemovalInputMissing);
    // Rounds up to whole clusters so that no old bytes remain in the last cluster written. With
    // clusters of 4096 bytes, 5000 bytes become (5000 + 4095) / 4096 = 2 clusters, or 8192 bytes.
    data.resize((data.size() + unit - 1) / unit * unit, 0);
    SavingArgs saving;
    saving.backedUp = 1;
    r = WriteBankClusters(ctx, bank, *disk,
                          {.first = 0,
                           .last = static_cast<std::uint32_t>(data.size()) - 1,
                           .data = data,
                           .progress = progress.part,
                           .updateIndex = 0,
                           .mode = 0},
                          &context, saving);
    if (!r.ok()) return r;
  } else {
    // Nothing is written to the bank's clusters on this path, so the removal reports a step of its
    // own with a single unit.
    progress.Begin(ctx, 1);
  }
  // Stops before the index is touched, so the bank keeps its entry. Operating systems have
  // returned above and do not depend on reinitOnly.
  if (reinitOnly == 1) return InitResultRecord();
  // The entry itself is not used; the lookup makes a bank missing from the index fail here, before
  // the save is called.
  DiskIndexEntry entry;
  ResultRecord r = FindDiskIndexEntry(ctx, bank.bankNumber, context.entries, &entry);
  if (!r.ok()) return r;
  return SaveBankToHdFileSystem(ctx, kHdRemove, bank, &context, 0, nullptr, 0, 0);
}

// Runs one removal on the caller's context, or on one of its own that is freed before returning.
// The progress step is ended on failure too, so a step that was begun is always filled.
ResultRecord RemoveOneBank(CallContext& ctx, int reinitOnly, int force, const BankHeader& bank,
                           BankReadingContext* context, const ProgressPart& given, bool* os,
                           ResultRecord* reinitFailure) {
  BankReadingContext own = NewBankReadingContext(ctx);
  BankReadingContext& work = context != nullptr ? *context : own;
  RemovalProgress progress{.part = given};
  // A share of 0 leaves no room on the progress display, so reporting is switched off for
  // everything below, including the writes that receive a copy of this part.
  if (given.progressShare == 0) progress.part.progressOn = 0;
  ResultRecord r = RemoveOne(ctx, reinitOnly, force, bank, work, os, reinitFailure, progress);
  progress.End(ctx);
  if (context == nullptr) FreeBankReadingContext(ctx, &own);
  return r;
}

} // namespace

ResultRecord RemoveBankFromHdImage(CallContext& ctx, int reinitOnly, int force, const BankHeader& bank,
                                   BankReadingContext* context, const ProgressPart& given) {
  // The disk of the context, or of the bank where the context has not read one yet.
  const bool read = context != nullptr && !context->indexData.location.fullPath.empty();
  MediumWriteSession session;
  // A refused session returns as it is, without the bank's name, since no removal has been tried.
  // Without a context path or a bank location an empty location is passed.
  if (ResultRecord refused = session.Begin(ctx, read                   ? context->indexData.location
                                                : bank.locations.empty() ? LocationRecord{}
                                                                         : bank.locations.front());
      !refused.ok())
    return refused;
  bool os = false;
  ResultRecord reinitFailure = InitResultRecord();
  // RemoveOneBank is an argument of End, so the whole removal has finished and filled os and
  // reinitFailure before the session closes. End's result is the one tested, so a failure it
  // reports is wrapped like one of the removal.
  const ResultRecord r =
      session.End(ctx, RemoveOneBank(ctx, reinitOnly, force, bank, context, given, &os, &reinitFailure),
                  bank.bankNumber, bank.name);
  if (!r.ok()) return Wrapped(bank, os, r);
  // Removed from the index, though its data could not be blanked first.
  if (os && !reinitFailure.ok())
    return MakeResult(2317, 'E',
                      Format("The operating system (%s) could be removed but the re-initialization for this OS failed. "
                             "Reasoncode is %d/%d (%s)",
                             bank.name.c_str(), bank.bankNumber, reinitFailure.code, reinitFailure.text.c_str()));
  return r;
}

// Removes the banks in the order given and stops at the first failure. A count of 0 or less
// succeeds without touching the medium, while a positive count without banks is an error.
ResultRecord RemoveBanks(CallContext& ctx, int reinitOnly, const LocationRecord& location, int count,
                         const BankHeader* banks, int* removed, const ProgressPart& progress) {
  const int progressTotal = progress.progressShare, progressStart = progress.progressStart,
            progressLevel = progress.progressLevel, progressStep = progress.progressStep;
  int progressFlag = progress.progressOn;
  // Set before the first check so that every early return reports no bank removed.
  if (removed != nullptr) *removed = 0;
  if (count > 0 && banks == nullptr)
    return MakeResult(kRemovalInputMissing);
  if (count <= 0 || banks == nullptr) return InitResultRecord();
  int kind = 0;
  ResultRecord r = GetImageTypeObjectKind(ctx, location.imageType, kind);
  if (!r.ok()) return r;
  if (kind != kKindHardDiskImage && kind != kKindHardDisk)
    return MakeResult(2414, 'F',
                      Format("Banks can only be deleted from sampler hard disk images or hard disks. Reasoncode is "
                             "%d. QORV can not continue",
                             location.imageType.value()));
  DetailTextRecord words;
  InitDetailTextRecord(ctx, &words);
  DescribeLocation(ctx, location, &words);
  if (progressTotal == 0) progressFlag = 0;
  const int step = progressStep + 1;
  if (progressFlag != 0) BeginProgressStep(ctx, progressLevel, step, count, progressTotal);
  // Held from before its index is read: another program's change in between
  // would be written over by this index.
  const MediumWriteHold hold(ctx, location);
  if (ResultRecord refused = hold.Refusal(); !refused.ok()) return refused;
  BankReadingContext context = NewBankReadingContext(ctx);
  r = ReadDiskIndex(ctx, location, 1, 0, &context);
  if (!r.ok()) return r;
  if (context.entries.empty()) return MakeResult(2415, 'E', "No banks found");

  // Must follow ReadDiskIndex, whose reset initialises the medium record again and would drop
  // these two values.
  context.medium.imageType = location.imageType;
  context.medium.addressScheme = location.addressScheme;
  const bool disk = kind == kKindHardDisk;
  // A physical disk is opened through its device path and written through, an image file through
  // the path found with its index. Both are opened for reading and writing, since the same handle
  // serves all the banks.
  context.osHandle = disk ? OpenMedium(ctx, location.device.path, plat::GENERIC_READ | plat::GENERIC_WRITE, 1, nullptr,
                                       plat::OPEN_EXISTING, plat::FILE_FLAG_WRITE_THROUGH, 0, &context.medium)
                          : OpenMedium(ctx, context.indexData.location.fullPath, plat::GENERIC_READ | plat::GENERIC_WRITE,
                                       1, nullptr, plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, 0, &context.medium);
  if (context.osHandle == plat::INVALID_HANDLE_VALUE)
    return MakeResult(2410, 'E',
                      Format("Problem opening %s %s. Reasoncode is %u.%s", words.noun.c_str(), words.taggedName.c_str(),
                             static_cast<unsigned>(SplitAppErrorValue(plat::GetLastError())),
                             context.medium.lastResult.text.c_str()));
  // Set only once the open has succeeded: from here on reads such as ReadBankClusters take the
  // context's handle and index instead of opening the medium themselves.
  context.indexLoaded = 1;
  double left = progressTotal, given = progressStart;
  int done = 0;
  for (int i = 0; i < count && r.ok(); ++i) {
    // Divides what is left among the banks still to come. A total of 100 for three banks gives
    // 33.33 each; cut to whole numbers, the calls receive a share of 33 and starts of 0, 33 and
    // 66.
    const double share = left / (count - i);
    r = RemoveBankFromHdImage(ctx, reinitOnly, 0, banks[i], &context,
                              {.progressOn = progressFlag,
                               .progressLevel = progressLevel,
                               .progressStep = progressStep,
                               .progressShare = progressFlag != 0 ? static_cast<int>(share) : 0,
                               .progressStart = progressFlag != 0 ? static_cast<int>(given) : 0});
    // An operating system that left the index without being blanked also returns a failure (2317),
    // so it ends the loop and is not counted in done.
    if (!r.ok()) break;
    ++done;
    if (progressFlag != 0) {
      given += share;
      left -= share;
      AdvanceProgress(ctx, 0, progressLevel, step, done);
    }
  }
  // Fills the step even when the loop ended early, so the display does not stay part way after a
  // failure.
  if (progressFlag != 0) AdvanceProgress(ctx, 0, progressLevel, step, count);
  // Runs after a failed removal as well. A close failure is appended to the result, so the earlier
  // cause is not lost.
  if (CloseMedium(ctx, context.osHandle, &context.medium) == plat::FALSE)
    AppendSecondaryFailure(r, MakeResult(2411, 'E',
                                         Format("Problem closing %s %s. Reasoncode is %u.%s", words.noun.c_str(),
                                                words.taggedName.c_str(),
                                                static_cast<unsigned>(SplitAppErrorValue(plat::GetLastError())),
                                                context.medium.lastResult.text.c_str())));
  context.osHandle = 0;
  context.indexLoaded = 0;
  if (removed != nullptr) *removed = done;
  return r;
}

} // namespace qorv
