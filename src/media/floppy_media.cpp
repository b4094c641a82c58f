/*
 * Opens a drive, asks it for its media types and turns the answer into per-format marks, a count,
 * an overall state and an unusable flag. The record is prepared before the open, and a format
 * counts only when the record is prepared and the listing offers it. Failures do not return early:
 * control falls through to the end, where the outputs are written in one place.
 */
#include "media/floppy_media.h"

#include <span>
#include <vector>

#include "base/format.h"
#include "catalogue/image_medium_traits.h"
#include "catalogue/image_types.h"
#include "media/device_answers.h"
#include "media/floppy_access.h"
#include "media/medium.h"
#include "platform/files.h"
#include "platform/raw_device.h"

namespace qorv {

namespace {

// The listing holds at most this many geometry records.
constexpr plat::DWORD kMediaTypeRecords = 20;

} // namespace

ResultRecord GetDriveMediaTypes(CallContext& ctx, DeviceRecord* outDevice, DeviceRecord device, int mode,
                                ImageType imageType, MediaTypeStates* states, std::int32_t* count,
                                std::int32_t* mediaState, std::string* text) {
  ResultRecord r = InitResultRecord();
  const std::uint16_t sectorSize = ImageMediumTraitsOf(imageType).floppySectorSize;
  // Mode 1 asks for both sector sizes whatever the image type; otherwise a type with 512-byte
  // sectors sets check512 alone.
  const bool check512 = mode == 1 || sectorSize == 512;
  const bool check1024 = mode == 1 || sectorSize == 1024;
  MediaTypeStates found{};
  std::int32_t marked = 0;
  // With nothing to check the state is 1 at once. Otherwise it stays 0 until a listing has been
  // read, so a failed open or query reports 0.
  std::int32_t state = check512 || check1024 ? 0 : 1;
  std::string driverText;
  bool unusable = false;
  // Cleared so that a mark from an earlier call cannot pass for this one's; device is a copy, and
  // the caller sees the change only through outDevice.
  device.mediaVariant = 0;
  if (check512 || check1024) {
    r = PrepareSamplerFloppyAccess(ctx, &device);
    const char letter = plat::RawDriveLetter(device.path, '?');
    MediumHandle medium;
    InitMediumHandle(ctx, &medium);
    const plat::HANDLE h = r.ok() ? OpenMedium(ctx, device.path, 0, 0, nullptr, plat::OPEN_EXISTING,
                                               plat::FILE_FLAG_WRITE_THROUGH, 0, &medium)
                                  : plat::INVALID_HANDLE_VALUE;
    if (!r.ok()) {
      unusable = true;
    } else if (h == plat::INVALID_HANDLE_VALUE) {
      // Taken before any other call can replace the last error.
      const plat::DWORD error = plat::GetLastError();
      const unsigned reason = SplitAppErrorValue(error);
      if (error == plat::ERROR_FILE_NOT_FOUND || error == 15)
        SetResult(r, 80, 'E', Format("Drive %c not found. Reasoncode is %u.%s", letter, reason,
                                     medium.lastResult.text.c_str()));
      else
        SetResult(r, 81, 'E', Format("Problem while trying to access drive %c. Reasoncode is %u.%s", letter,
                                     reason, medium.lastResult.text.c_str()));
      unusable = true;
    } else {
      std::vector<std::uint8_t> buffer(kMediaTypeRecords * plat::kDiskGeometrySize, 0);
      plat::DWORD returned = 0;
      if (!plat::DeviceIoControl(h, plat::IOCTL_STORAGE_GET_MEDIA_TYPES, nullptr, 0, buffer.data(),
                                 static_cast<plat::DWORD>(buffer.size()), &returned, nullptr)) {
        SetResult(r, 82, 'E', Format("Problem while trying to access drive %c. Reasoncode is %u.", letter,
                                     static_cast<unsigned>(plat::GetLastError())));
        unusable = true;
      } else {
        // Only the bytes the driver returned are read.
        const std::size_t used = std::min<std::size_t>(returned, buffer.size());
        const SamplerFormatsListed listed =
            DecodeMediaTypeListing(std::span<const std::uint8_t>(buffer.data(), used));
        const bool prepared = device.mediaVariant == 1;
        // Starts at 1 and falls to 0 if any requested format is missing. In mode 1 with only emax
        // listed, found[2] is 1 and the count 1, yet the state is 0 and the drive unusable, while
        // the result stays without a failure.
        state = 1;
        if (check512) {
          if (prepared && listed.emax) {
            found[2] = 1;
            ++marked;
          } else {
            state = 0;
          }
        }
        // Both Akai formats must be offered; one listed twice is not both.
        if (check1024) {
          if (prepared && listed.akaiHighDensity && listed.akaiDoubleDensity) {
            found[12] = 1;
            ++marked;
          } else {
            state = 0;
          }
        }
        if (state == 0) unusable = true;
        // The driver's name; whether it offers the formats is the state.
        driverText = "sampler floppy";
      }
      // Reached only with an open handle, also after a failed listing query. A failed close makes
      // the drive unusable but leaves the marks, count and state as found.
      if (!CloseMedium(ctx, h, &medium)) {
        AppendSecondaryFailure(r, MakeResult(2074, 'E',
                                             Format("Problem closing drive %c. Reasoncode is %u.%s", letter,
                                                    static_cast<unsigned>(SplitAppErrorValue(plat::GetLastError())),
                                                    medium.lastResult.text.c_str())));
        unusable = true;
      }
    }
  }
  device.unusable = unusable ? 1 : 0;
  if (count != nullptr) *count = marked;
  if (states != nullptr) *states = found;
  if (mediaState != nullptr) *mediaState = state;
  if (text != nullptr) *text = driverText;
  if (outDevice != nullptr) *outDevice = device;
  return r;
}

} // namespace qorv
