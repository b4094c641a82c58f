#include "filesys/bank_removal.h"

#include <string>
#include <vector>

#include "base/format.h"
#include "catalogue/code_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/os_parts.h"
#include "filesys/bank_index.h"
#include "filesys/hd_save.h"
#include "filesys/medium_reading.h"
#include "filesys/eii_bank_services.h"
#include "filesys/write_stand_ins.h"
#include "media/location_text.h"
#include "media/medium.h"
#include "platform/files.h"
#include "base/progress_sink.h"

namespace qorv {

namespace {

bool IsRemovableType(ImageType t) {
  return IsBankHardDiskType(t);
}

ResultRecord Wrapped(const BankHeader& bank, bool os, const ResultRecord& cause) {
  if (os)
    return MakeResult(116, 'E',
                      Format("The operating system (%s) could not be removed. Reasoncode is %d/%d (%s)",
                             bank.name.c_str(), bank.bankNumber, cause.code, cause.text.c_str()));
  return MakeResult(116, 'E',
                    Format("Bank %s (number %d) could not be removed. Reasoncode is %d (%s)", bank.name.c_str(),
                           bank.bankNumber, cause.code, cause.text.c_str()));
}

// The removal itself; its failure is the cause that the caller wraps.
ResultRecord RemoveOne(CallContext& ctx, int reinitOnly, int force, const BankHeader& bank, BankReadingContext& context,
                       bool* os) {
  const LocationRecord* disk = bank.locations.empty() ? nullptr : &bank.locations.front();
  const ImageType type = disk != nullptr ? disk->imageType : -1;
  if (!IsRemovableType(type))
    return MakeResult(115, 'F',
                      Format("Banks can only be deleted from sampler hard disk images or hard disks. Reasoncode is "
                             "%d. QORV can not continue",
                             type));
  const int samplerType = TranslateSamplerCode(ctx, bank.samplerCode, 0);
  if (MatchOsFileKind(ctx, bank.bankNumber, samplerType, 0, 0) == 1) {
    OsFileKindInfo info;
    ResultRecord r = GetOsFileKindName(ctx, 1, bank.bankNumber, samplerType, 0xFFFFFFFFu, 1, &info);
    if (!r.ok()) return r;
    if (info.Required == 0) return MakeResult(2313, 'F', "Overlay banks can not be deleted. QORV can not continue");
    *os = true;
  }
  if (context.entries.empty() && context.indexLoaded != 1) {
    ResultRecord r = ReadDiskIndex(ctx, *disk, 1, force, &context);
    if (!r.ok()) return r;
  }
  if (context.entries.empty()) return MakeResult(2316, 'E', "No banks found");
  if (*os) {
    // The system's area is cleared by the operating-system services.
    OsInfo info;
    InitOsInfo(ctx, &info);
    info.number = bank.bankNumber;
    info.size = bank.osPartSize;
    info.location = *disk;
    std::uint32_t size = 0;
    ResultRecord r = GetOsDataSize(ctx, info, &size);
    if (r.ok()) r = GetOsInitialSize(ctx, info, &size);
    return r;
  }
  if (samplerType == 2) {
    std::vector<std::uint8_t> data;
    ResultRecord r = CallBuildNullPresetBankImage(ctx, &data, nullptr);
    if (!r.ok()) return r;
  }
  if (reinitOnly == 1) return InitResultRecord();
  DiskIndexEntry entry;
  ResultRecord r = FindDiskIndexEntry(ctx, bank.bankNumber, context.entries, &entry);
  if (!r.ok()) return r;
  return SaveBankToHdFileSystem(ctx, kHdRemove, bank, &context, 0, nullptr, 0, 0);
}

} // namespace

ResultRecord RemoveBankFromHdImage(CallContext& ctx, int reinitOnly, int force, const BankHeader& bank,
                                   BankReadingContext* context, int progressTotal, int, int progressFlag,
                                   int progressLevel, int progressStep) {
  BankReadingContext own = NewBankReadingContext(ctx);
  BankReadingContext& work = context != nullptr ? *context : own;
  bool os = false;
  if (progressTotal == 0) progressFlag = 0;
  if (progressFlag != 0) BeginProgressStep(ctx, progressLevel, progressStep + 1, 1, progressTotal);
  ResultRecord r = RemoveOne(ctx, reinitOnly, force, bank, work, &os);
  if (progressFlag != 0) AdvanceProgress(ctx, 0, progressLevel, progressStep + 1, 1);
  if (context == nullptr) FreeBankReadingContext(ctx, &own);
  if (!r.ok()) return Wrapped(bank, os, r);
  return r;
}

ResultRecord RemoveBanks(CallContext& ctx, int reinitOnly, const LocationRecord& location, int count,
                         const BankHeader* banks, int* removed, int progressTotal, int progressStart,
                         int progressFlag, int progressLevel, int progressStep) {
  if (removed != nullptr) *removed = 0;
  if (count > 0 && banks == nullptr)
    return MakeResult(2412, 'F',
                      "Internal error. Removing data is impossible because input data is missing. QORV can not "
                      "continue");
  if (count <= 0 || banks == nullptr) return InitResultRecord();
  int kind = 0;
  ResultRecord r = GetImageTypeObjectKind(ctx, location.imageType, kind);
  if (!r.ok()) return r;
  if (kind != kKindHardDiskImage && kind != kKindHardDisk)
    return MakeResult(2414, 'F',
                      Format("Banks can only be deleted from sampler hard disk images or hard disks. Reasoncode is "
                             "%d. QORV can not continue",
                             location.imageType));
  DetailTextRecord words;
  InitDetailTextRecord(ctx, &words);
  DescribeLocation(ctx, location, &words);
  if (progressTotal == 0) progressFlag = 0;
  const int step = progressStep + 1;
  if (progressFlag != 0) BeginProgressStep(ctx, progressLevel, step, count, progressTotal);
  BankReadingContext context = NewBankReadingContext(ctx);
  r = ReadDiskIndex(ctx, location, 1, 0, &context);
  if (!r.ok()) return r;
  if (context.entries.empty()) return MakeResult(2415, 'E', "No banks found");

  context.medium.imageType = location.imageType;
  context.medium.addressScheme = location.addressScheme;
  const bool disk = kind == kKindHardDisk;
  context.osHandle = disk ? OpenMedium(ctx, location.device.path, plat::GENERIC_READ | plat::GENERIC_WRITE, 1, nullptr,
                                       plat::OPEN_EXISTING, plat::FILE_FLAG_WRITE_THROUGH, 0, &context.medium)
                          : OpenMedium(ctx, context.indexData.location.fullPath, plat::GENERIC_READ | plat::GENERIC_WRITE,
                                       1, nullptr, plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, 0, &context.medium);
  if (context.osHandle == plat::INVALID_HANDLE_VALUE)
    return MakeResult(2410, 'E',
                      Format("Problem opening %s %s. Reasoncode is %u.%s", words.noun.c_str(), words.taggedName.c_str(),
                             static_cast<unsigned>(SplitAppErrorValue(plat::GetLastError())),
                             context.medium.lastResult.text.c_str()));
  context.indexLoaded = 1;
  double left = progressTotal, given = progressStart;
  int done = 0;
  for (int i = 0; i < count && r.ok(); ++i) {
    const double share = left / (count - i);
    r = RemoveBankFromHdImage(ctx, reinitOnly, 0, banks[i], &context, progressFlag != 0 ? static_cast<int>(share) : 0,
                              progressFlag != 0 ? static_cast<int>(given) : 0, progressFlag, progressLevel,
                              progressStep);
    if (!r.ok()) break;
    ++done;
    if (progressFlag != 0) {
      given += share;
      left -= share;
      AdvanceProgress(ctx, 0, progressLevel, step, done);
    }
  }
  if (progressFlag != 0) AdvanceProgress(ctx, 0, progressLevel, step, count);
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
