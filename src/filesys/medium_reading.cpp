#include "filesys/medium_reading.h"

#include <algorithm>

#include "base/format.h"
#include <string>
#include "catalogue/image_types.h"
#include "platform/files.h"

namespace qorv {

int IsPhysicalDiskKind(int objectKind) {
  return objectKind == kKindFloppyDisk || objectKind == kKindHardDisk ? 1 : 0;
}

std::uint32_t LocationSectorSize(const LocationRecord& location) {
  return location.device.sectorSize == 0 ? 512u : location.device.sectorSize;
}

ResultRecord IndexMediumFailure(std::int32_t code, MediumStep step, const DetailTextRecord& words,
                               const MediumHandle& medium) {
  const unsigned r = SplitAppErrorValue(plat::GetLastError());
  const char* n = words.noun.c_str();
  const char* m = words.taggedName.c_str();
  const char* x = medium.lastResult.text.c_str();
  std::string text;
  switch (step) {
  case MediumStep::Open: text = Format("Problem opening %s %s. Reasoncode is %u.%s", n, m, r, x); break;
  case MediumStep::OpenShared:
    text = Format("Problem opening %s %s. The file is probably in use by another program. "
                  "Reasoncode is %u.%s",
                  n, m, r, x);
    break;
  case MediumStep::Initialize:
    text = Format("Problem initializing %s %s. Reasoncode is %u.%s", n, m, r, x);
    break;
  case MediumStep::ReadType:
    text = Format("Problem reading type of %s %s. Reasoncode is %u.%s", n, m, r, x);
    break;
  case MediumStep::ReadIndex:
    text = Format("Problem reading bank index from %s %s. Reasoncode is %u.%s", n, m, r, x);
    break;
  case MediumStep::ReadClusters:
    text = Format("Problem reading clusters from %s %s. Reasoncode is %u.%s", n, m, r, x);
    break;
  case MediumStep::Close: text = Format("Problem closing %s %s. Reasoncode is %u.%s", n, m, r, x); break;
  }
  return MakeResult(code, 'E', text);
}

ResultRecord OpenMediumForReading(CallContext& ctx, const LocationRecord& location, int objectKind,
                                  const DetailTextRecord& words, std::int32_t code,
                                  MediumHandle* medium, plat::HANDLE* os) {
  InitMediumHandle(ctx, medium);
  medium->imageType = location.imageType;
  medium->addressScheme = location.addressScheme;
  const bool disk = IsPhysicalDiskKind(objectKind) == 1;
  *os = disk ? OpenMedium(ctx, location.device.path, plat::GENERIC_READ, 1, nullptr,
                          plat::OPEN_EXISTING, plat::FILE_FLAG_WRITE_THROUGH, 0, medium)
             : OpenMedium(ctx, location.fullPath, plat::GENERIC_READ, 7, nullptr,
                          plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, 0, medium);
  if (*os != plat::INVALID_HANDLE_VALUE) return InitResultRecord();
  if (ResultRecord found = UnfinishedChangeFinding(*medium); !found.ok()) return found;
  if (!disk && plat::GetLastError() == plat::ERROR_SHARING_VIOLATION)
    return IndexMediumFailure(code, MediumStep::OpenShared, words, *medium);
  return IndexMediumFailure(code, MediumStep::Open, words, *medium);
}

void CloseMediumForReading(CallContext& ctx, plat::HANDLE os, MediumHandle* medium,
                           const DetailTextRecord& words, std::int32_t code, ResultRecord& result) {
  if (CloseMedium(ctx, os, medium) != plat::FALSE) return;
  AppendSecondaryFailure(
      result, IndexMediumFailure(code, MediumStep::Close, words, *medium));
}

ReadAt ReadMediumAt(CallContext& ctx, plat::HANDLE os, MediumHandle* medium, std::uint64_t position,
                    std::span<std::uint8_t> buffer, std::uint64_t* got) {
  std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
  if (got != nullptr) *got = 0;
  if (SeekMedium(ctx, os, static_cast<std::int64_t>(position), nullptr, plat::FILE_BEGIN, medium) ==
      plat::FALSE)
    return ReadAt::SeekFailed;
  plat::DWORD done = 0;
  if (ReadMedium(ctx, os, buffer.data(), static_cast<plat::DWORD>(buffer.size()), &done, nullptr,
                 medium) == plat::FALSE)
    return ReadAt::ReadFailed;
  if (got != nullptr) *got = done;
  return ReadAt::Done;
}

void CloseBankMedium(CallContext& ctx, plat::HANDLE os, MediumHandle& medium, const DetailTextRecord& words,
                     std::int32_t code, ResultRecord& result) {
  if (CloseMedium(ctx, os, &medium) != plat::FALSE) return;
  const plat::DWORD error = plat::GetLastError();
  AppendSecondaryFailure(result, MakeResult(code, 'E',
                                            Format("Problem closing %s %s. Error is %u.%s", words.noun.c_str(),
                                                   words.taggedName.c_str(),
                                                   static_cast<unsigned>(SplitAppErrorValue(error)),
                                                   medium.lastResult.text.c_str())));
}

} // namespace qorv
