#include "samplers/emu1/emu1_os.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/byte_access.h"
#include "base/format.h"
#include "catalogue/image_types.h"
#include "files/file_ops.h"
#include "files/host_files.h"
#include "filesys/medium_write_session.h"
#include "media/location_text.h"
#include "media/medium.h"
#include "platform/files.h"
#include "samplers/emu1/emu1_layout.h"

namespace qorv {

namespace {

// ReadEmuIOs and UpdateEmuIBootRom refuse other image types before they touch a file.
bool HasOsArea(ImageType imageType) {
  return imageType == kImageTypeEmuIFloppyImage || imageType == kImageTypeEmuIOs ||
         imageType == kImageTypeEmuIHxcImage;
}

bool ContainsText(std::span<const std::uint8_t> area, std::string_view text) {
  return std::search(area.begin(), area.end(), text.begin(), text.end(),
                     [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }) != area.end();
}

// Takes the platform's last error at the time of the call, so it has to run right after the step
// that failed, before another platform call replaces that error.
ResultRecord OsMediumFailure(std::int32_t code, const char* what, const DetailTextRecord& words,
                             const MediumHandle& medium) {
  return MakeResult(code, 'E',
                    Format("%s %s %s. Error is %u.%s", what, words.noun.c_str(), words.taggedName.c_str(),
                           static_cast<unsigned>(SplitAppErrorValue(plat::GetLastError())),
                           medium.lastResult.text.c_str()));
}

// The area's bytes from the file; `read` is false for a file of another size.
ResultRecord ReadOsArea(CallContext& ctx, const LocationRecord& location, std::vector<std::uint8_t>* area,
                        bool* read) {
  *read = false;
  DetailTextRecord words;
  DescribeLocation(ctx, location, &words);
  MediumHandle medium;
  InitMediumHandle(ctx, &medium);
  medium.imageType = location.imageType;
  medium.addressScheme = location.addressScheme;
  const plat::HANDLE os = OpenMedium(ctx, location.fullPath, plat::GENERIC_READ, kFileShareModeFirst, nullptr,
                                     plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, 0, &medium);
  if (os == plat::INVALID_HANDLE_VALUE) {
    if (plat::GetLastError() == plat::ERROR_SHARING_VIOLATION)
      return MakeResult(1143, 'E',
                        Format("%s %s is probably in use by another program. Error is %u.%s", words.noun.c_str(),
                               words.taggedName.c_str(),
                               static_cast<unsigned>(SplitAppErrorValue(plat::GetLastError())),
                               medium.lastResult.text.c_str()));
    return OsMediumFailure(1143, "Problem opening", words, medium);
  }
  ResultRecord r;
  std::int64_t size = 0;
  if (GetMediumSize(ctx, os, &size, &medium) == plat::FALSE) {
    r = OsMediumFailure(1142, "Problem reading size of", words, medium);
  } else {
    // An operating-system file holds nothing but the area; the other types are checked against the
    // size of a whole image, though the same first bytes are read. A different size is no failure,
    // it just leaves read false.
    const std::int64_t wanted = location.imageType == kImageTypeEmuIOs ? kEmuIOsSize : kEmuIImageSize;
    if (size == wanted) {
      area->assign(kEmuIOsSize, 0);
      plat::DWORD got = 0;
      // The buffer was filled with zeros, so a short read has to fail here or the zeros would be
      // judged as data.
      if (ReadMedium(ctx, os, area->data(), kEmuIOsSize, &got, nullptr, &medium) == plat::FALSE ||
          got != static_cast<plat::DWORD>(kEmuIOsSize))
        r = OsMediumFailure(1144, "Problem reading OS data from", words, medium);
      else
        *read = true;
    }
  }
  // The medium is closed on success and failure alike. A close error becomes the result if nothing
  // failed earlier, else it is attached to the first error, which stays the main one.
  if (CloseMedium(ctx, os, &medium) == plat::FALSE) {
    ResultRecord c = OsMediumFailure(2006, "Problem closing", words, medium);
    if (r.ok()) r = c;
    else AppendSecondaryFailure(r, c);
  }
  if (!r.ok()) *read = false;
  return r;
}

} // namespace

ResultRecord CheckEmuIBootRomNumber(CallContext&, std::int32_t number, EmuIBootRomCheck& check) {
  check = {.inRange = number >= 0 && number <= 767 ? 1 : 0, .highest = 767, .lowest = 0};
  return InitResultRecord();
}

ResultRecord DetectEmuIOsVersion(CallContext& ctx, std::span<const std::uint8_t> area, std::string* version,
                                 std::int32_t* bootRom, std::int32_t* status) {
  int missing = 0;
  for (std::string_view text : {"COPYRIGHT", "E-MU SYSTEMS", "ALL RIGHTS RESERVED"})
    if (!ContainsText(area.first(std::min<std::size_t>(area.size(), kEmuIOsSize)), text)) {
      missing = 1;
      break;
    }
  ByteReader in(area);
  if (missing == 1) {
    // Blankness is tested on the first 512 bytes, and just when a text is missing.
    bool blank = true;
    for (std::size_t i = 0; i < 512 && blank; ++i) blank = in.GetU8(i) == 0;
    if (blank) missing = 2;
  }
  const std::int32_t number = in.GetLe16(3);
  std::int32_t s = missing;
  EmuIBootRomCheck check;
  ResultRecord r = CheckEmuIBootRomNumber(ctx, number, check);
  if (!r.ok()) return r;
  // With a number of 900, complete texts give 2 and a missing text gives 3; a blank area stays at
  // 2.
  if (s < 2 && check.inRange == 0) s += 2;
  // Bytes 3 and 4 are left out, since they hold the boot ROM number and UpdateEmuIBootRom may
  // change them without changing the version.
  const std::array<std::uint8_t, 5> seen{in.GetU8(0), in.GetU8(1), in.GetU8(2), in.GetU8(6), in.GetU8(9)};
  const std::string v = seen == std::array<std::uint8_t, 5>{0xC3, 0x62, 0x06, 0xC3, 0xC3}   ? "03.11"
                        : seen == std::array<std::uint8_t, 5>{0xC3, 0x5C, 0x06, 0xC3, 0x18} ? "03.07"
                                                                                             : "??.??";
  if (version != nullptr) *version = v;
  if (bootRom != nullptr) *bootRom = number;
  if (status != nullptr) *status = s;
  return InitResultRecord();
}

ResultRecord ReadEmuIOs(CallContext& ctx, OsInfo* info, int fromMemory, std::span<const std::uint8_t> memory) {
  OsInfo& o = *info;
  // Set before the first check, so that a refused or unreadable area leaves status 0 and an empty
  // version.
  o.number = 0;
  o.name = "EMULATOR-I OS";
  o.modelIndex = kEmuIOsModelIndex;
  o.osType = kEmuIOsType;
  o.version.clear();
  o.size = kEmuIOsSize;
  o.status = 0;
  const ImageType type = o.location.imageType;
  if (!HasOsArea(type))
    return MakeResult(1141, 'F',
                      Format("The current type of image can not contain an OS. Reasoncode is %d.", type.value()));
  std::vector<std::uint8_t> area;
  if (fromMemory == 1) {
    // A buffer too short to hold the area counts as none.
    if (memory.data() == nullptr || memory.size() < static_cast<std::size_t>(kEmuIOsSize))
      return MakeResult(1960, 'F',
                        Format("Internal error. No operating system data found in memory. Reasoncode is %d. QORV "
                               "can not continue.",
                               type.value()));
    area.assign(memory.begin(), memory.begin() + kEmuIOsSize);
  } else {
    bool read = false;
    ResultRecord r = ReadOsArea(ctx, o.location, &area, &read);
    // A file of another size ends here with a good result, status 0 and an empty version.
    if (!r.ok() || !read) return r;
  }
  std::int32_t status = 0;
  ResultRecord r = DetectEmuIOsVersion(ctx, area, &o.version, &o.number, &status);
  if (!r.ok()) return r;
  // The record counts differently: 1 is valid, 2 lacks a text, and 0 covers a blank area or a
  // number out of range.
  o.status = status == 0 ? 1 : status == 1 ? 2 : 0;
  return InitResultRecord();
}

ResultRecord UpdateEmuIBootRom(CallContext& ctx, LocationRecord location, std::int32_t number) {
  if (!HasOsArea(location.imageType))
    return MakeResult(1156, 'F', Format("Boot Rom number can not be updated. Reasoncode is %d", location.imageType.value()));
  std::array<std::uint8_t, 2> bytes{};
  // 300 is 0x012C and is stored as 2C 01.
  ByteWriter(bytes).PutLe16(0, static_cast<std::uint16_t>(number));
  // Written in place, an HxC image would change track by track: a working
  // copy takes the new number and then the image's place.
  MediumWriteSession session;
  // Begin gets this method's own copy of the location, so a change it makes there reaches the
  // write below but not the caller. End runs after a failure too and takes the result so far.
  ResultRecord r = session.Begin(ctx, location);
  if (r.ok()) r = WriteBufferToFile(ctx, location.imageType, location.fullPath, &location.addressScheme, 3, 4, 1, bytes);
  return session.End(ctx, r);
}

std::string FormatWordHex(const std::uint8_t bytes[2]) { return Format("%02X%02X", bytes[1], bytes[0]); }

} // namespace qorv
