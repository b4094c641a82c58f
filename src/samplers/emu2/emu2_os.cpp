/*
 * Recognises an Emulator II operating system from its first block and turns a revision text into a
 * comparable number. The reader looks up the areas of the image type, fills a zeroed block from
 * memory, from a hard disk's clusters or from another medium, and passes it to the name decoder.
 * It works on a copy of the caller's record that is written back at the end, so an error return
 * leaves the record unchanged. The revision parser stands apart and doesn't use the table of known
 * systems. Nothing is kept between calls.
 */
#include "samplers/emu2/emu2_os.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "base/byte_access.h"
#include "base/format.h"
#include "catalogue/family_areas.h"
#include "catalogue/image_types.h"
#include "catalogue/os_parts.h"
#include "catalogue/text_utils.h"
#include "filesys/bank_clusters.h"
#include "media/location_text.h"
#include "media/medium.h"
#include "platform/files.h"
#include "prefs/store_utils.h"

namespace qorv {

namespace {

// One known system: the name expected at kEiiOsNameOffset, and two signatures. `first` is compared
// at 2560 and `second` at 3068, which makes its last byte, 3071, the last of the block.
struct OsRow {
  const char* name;
  const char* version;
  int hardDisk;
  std::array<std::uint8_t, 4> first;
  std::array<std::uint8_t, 4> second;
};

// The first row whose name matches decides. Revisions 3.0 and 3.1 have equal signatures, so the
// name alone tells them apart, and two rows share version 03.01 but differ in the hard disk flag.
constexpr std::array<OsRow, 7> kRows{{
    {"Software Rev 2.1", "02.01", 0, {0x32, 0xD0, 0x32, 0xD0}, {0x5A, 0x3A, 0xFE, 0x39}},
    {"Software Rev 2.2", "02.02", 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"Software Rev 2.3", "02.03", 0, {0x32, 0xD4, 0x32, 0xD4}, {0x48, 0x3A, 0xCB, 0x46}},
    {"Software Rev.3.0", "03.00", 0, {0x32, 0xD8, 0x32, 0xD8}, {0x23, 0x7E, 0x32, 0x38}},
    {"Software Rev.3.1", "03.01", 0, {0x32, 0xD8, 0x32, 0xD8}, {0x23, 0x7E, 0x32, 0x38}},
    {"HD MiniS 20 R2.6", "02.06", 1, {0x32, 0x87, 0x32, 0x8E}, {0x35, 0x24, 0x17, 0x4F}},
    {"HardDisk 20 R3.1", "03.01", 1, {0x32, 0x87, 0x32, 0x8E}, {0x04, 0xFE, 0x05, 0x38}},
}};
// Rows are searched only after one of these beginnings was found, so a new row whose name starts
// otherwise needs its prefix here too.
constexpr std::array<const char*, 3> kPrefixes{"Software", "HD MiniS", "HardDisk"};

// The closing zero isn't compared, so this is a test for a beginning: text that goes on after the
// wanted words still matches.
bool TextAt(ByteReader& r, std::size_t at, const char* text) {
  for (std::size_t i = 0; text[i] != 0; ++i)
    if (r.GetU8(at + i) != static_cast<std::uint8_t>(text[i])) return false;
  return true;
}

bool BytesAt(ByteReader& r, std::size_t at, const std::array<std::uint8_t, 4>& bytes) {
  for (std::size_t i = 0; i < 4; ++i)
    if (r.GetU8(at + i) != bytes[i]) return false;
  return true;
}

} // namespace

ResultRecord DecodeEiiOsName(CallContext&, std::span<const std::uint8_t> system, std::string* version,
                             std::string* name, int* hardDisk, int* state) {
  ByteReader r(system);
  std::string v = "--.--", n = "(invalid OS)";
  int flag = 0, s = kEiiOsNone;
  for (const char* prefix : kPrefixes)
    if (TextAt(r, kEiiOsNameOffset, prefix)) {
      s = kEiiOsUnverified, v = "??.??", n = prefix, flag = 0;
      break;
    }
  if (s == kEiiOsUnverified)
    for (const OsRow& row : kRows)
      if (TextAt(r, kEiiOsNameOffset, row.name)) {
        s = kEiiOsKnown, v = row.version, n = row.name, flag = row.hardDisk;
        // A wrong signature lowers the state but keeps the row's name and version, so a changed
        // 2.1 system still shows as 02.01, unverified.
        if (!BytesAt(r, 2560, row.first) || !BytesAt(r, 3068, row.second)) s = kEiiOsUnverified;
        break;
      }
  if (version != nullptr) *version = v;
  if (name != nullptr) *name = n;
  if (hardDisk != nullptr) *hardDisk = flag;
  if (state != nullptr) *state = s;
  return InitResultRecord();
}

ResultRecord ReadEiiOperatingSystem(CallContext& ctx, OsInfo* info, int fromMemory,
                                    std::span<const std::uint8_t> data) {
  if (info == nullptr)
    return MakeResult(2391, 'F', "Internal error. Meta data for OS image is missing. QORV can not continue");
  // All changes go into this copy, which is what keeps the caller's record whole when a later step
  // returns an error.
  OsInfo copy = *info;
  copy.name = "EMU-II OS";
  copy.modelIndex = 4;
  copy.osType = 8;
  copy.version.clear();
  copy.status = 0;
  copy.size = 0;
  const ImageType t = copy.location.imageType;
  ImageTypeInfo typeInfo;
  int present = 0;
  ResultRecord r = GetImageTypeOsInfo(ctx, t, typeInfo, present);
  if (!r.ok()) return r;
  if (present == 0 || typeInfo.HoldsOs == 0)
    return MakeResult(1328, 'F',
                      Format("The current type of image can not contain an OS. Reasoncode is %d.", t.value()));
  ImageBlockRange osPart, startPart;
  r = GetEiiImageLayout(ctx, t, kDataOs, osPart);
  if (!r.ok()) return r;
  // The area is given by its first and last byte, so 1 is added: 0 to 3071 would be 3072 bytes.
  // This size describes the whole system area, while the block read below has the size of the
  // start area.
  copy.size = osPart.last - osPart.first + 1;
  int kind = 0;
  r = GetImageTypeObjectKind(ctx, t, kind);
  if (!r.ok()) return r;
  r = GetEiiImageLayout(ctx, t, kDataStartArea, startPart);
  if (!r.ok()) return r;
  const std::size_t blockSize =
      static_cast<std::size_t>(std::max<std::int32_t>(0, startPart.last - startPart.first + 1));
  FixedImageLayout sizes;
  r = GetImageTypeSizes(ctx, t, 0, sizes);
  if (!r.ok()) return r;
  const int fixedSize = sizes.total;
  if (fromMemory == 1 && data.empty())
    return MakeResult(1961, 'F',
                      Format("Internal error. No operating system data found in memory. Reasoncode is %d. QORV can "
                             "not continue.",
                             t.value()));
  DetailTextRecord words;
  DescribeLocation(ctx, copy.location, &words);
  const char* noun = words.noun.c_str();
  const char* where = words.taggedName.c_str();
  const bool hd = kind == kKindHardDisk || kind == kKindHardDiskImage;
  if (hd) {
    OsPartSlots codes{}, kinds{}, sizes{}, required{};
    int count = 0, found = 0;
    r = GetOsImageParts(ctx, t, &codes, &kinds, &sizes, &count, &found, &required);
    // Exactly one system part is accepted, because its code becomes the record's number and the
    // cluster reader uses that number to find the system.
    if (!r.ok() || count != 1) {
      const std::uint32_t error = plat::GetLastError();
      return MakeResult(2390, 'F',
                        Format("Internal error. Number of allowed OS on %s %s is invalid. Reasoncode is %d/%d. Error "
                               "is %u.%s",
                               noun, where, r.code, count, static_cast<unsigned>(SplitAppErrorValue(error)), ""));
    }
    copy.number = codes[0];
  }
  std::vector<std::uint8_t> block(blockSize, 0);
  bool read = false;
  if (fromMemory == 1) {
    // Copies the shorter of the two lengths: excess data is cut off, and a short input leaves
    // zeros at the end of the block.
    std::copy_n(data.begin(), std::min(data.size(), block.size()), block.begin());
    read = true;
  } else if (hd) {
    BankReadingContext reading = NewBankReadingContext(ctx);
    r = ReadBankClusters(
        ctx, copy.number, copy.location,
        {.last = static_cast<std::uint32_t>(blockSize) - 1, .buffer = block, .progress = {.progressShare = 1000}},
        &reading);
    // Freed before the result is examined, so the failing path releases the context as well.
    FreeBankReadingContext(ctx, &reading);
    if (!r.ok()) return r;
    read = true;
  } else {
    MediumHandle medium;
    InitMediumHandle(ctx, &medium);
    medium.imageType = t;
    medium.addressScheme = copy.location.addressScheme;
    const plat::HANDLE os = OpenMedium(ctx, copy.location.fullPath, plat::GENERIC_READ, plat::FILE_SHARE_READ,
                                       nullptr, plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, 0, &medium);
    // The words of every medium failure: "<lead> <noun> <name><tail> Error is %u.%s".
    const auto failure = [&](std::int32_t code, const char* lead, const char* tail) {
      // Fetched before the text is formatted, since later calls may change the last error.
      const std::uint32_t error = plat::GetLastError();
      return MakeResult(code, 'E',
                        Format("%s%s %s%s Error is %u.%s", lead, noun, where, tail,
                               static_cast<unsigned>(SplitAppErrorValue(error)), medium.lastResult.text.c_str()));
    };
    if (os == plat::INVALID_HANDLE_VALUE)
      return plat::GetLastError() == plat::ERROR_SHARING_VIOLATION
                 ? failure(1331, "", " is probably in use by another program.")
                 : failure(1331, "Problem opening ", ".");
    std::int64_t size = 0;
    if (GetMediumSize(ctx, os, &size, &medium) == plat::FALSE) {
      // A medium of another size than the image type prescribes is not read. That is no error: the
      // record then keeps the general name and status 0.
      r = failure(1329, "Problem reading size of ", ".");
    } else if (size == fixedSize) {
      plat::DWORD got = 0;
      if (SeekMedium(ctx, os, 0, nullptr, plat::FILE_BEGIN, &medium) == plat::FALSE ||
          ReadMedium(ctx, os, block.data(), static_cast<plat::DWORD>(block.size()), &got, nullptr, &medium) ==
              plat::FALSE ||
          got != block.size())
        r = failure(1330, "Problem reading OS data from ", ".");
      else
        read = true;
    }
    // The medium is closed after a failed read too. A closing error becomes the result if all went
    // well before; otherwise it is added to the earlier text, and its severity counts only when it
    // is 'F'.
    if (CloseMedium(ctx, os, &medium) == plat::FALSE) {
      const ResultRecord closing = failure(2007, "Problem closing ", ".");
      if (r.ok())
        r = closing;
      else {
        r.text = Format("%s, %s (additional errorcode %d)", r.text.c_str(), closing.text.c_str(), closing.code);
        if (closing.severity == 'F') r.severity = 'F';
      }
    }
    if (!r.ok()) return r;
  }
  if (read) {
    std::string version, name;
    int hardDisk = 0, state = kEiiOsNone;
    (void)DecodeEiiOsName(ctx, block, &version, &name, &hardDisk, &state);
    copy.name = name;
    copy.version = version;
    copy.osType = static_cast<std::int8_t>(hardDisk == 1 ? 9 : 8);
    // The decoder's states 0, 1 and 2 become 1, 2 and 0 in the record, where 0 stands for no
    // system.
    copy.status = state == kEiiOsKnown ? 1 : state == kEiiOsUnverified ? 2 : 0;
  }
  *info = copy;
  return InitResultRecord();
}

// Version 2.x becomes x and 3.x becomes 1000 + x, so codes rise with the version: 2.3 gives 3 and
// 3.1 gives 1001. Negative codes are -1 for unreadable, -2 for below 2 and -3 for above 3.1.
// `found` turns 0 only when the text lacks the word SOFTWARE.
ResultRecord ParseEiiSoftwareRevision(CallContext& ctx, std::span<const std::uint8_t> text, std::int32_t* code,
                                      std::string* display, int* found) {
  std::int32_t c = -1;
  std::string shown = "N/A";
  int f = 1;
  std::string upper;
  // Takes at most 16 characters, the length of the full names compared below, and stops early at a
  // zero byte.
  for (std::size_t i = 0; i < 16 && i < text.size() && text[i] != 0; ++i)
    upper.push_back(static_cast<char>(std::toupper(text[i])));
  if (upper == "SOFTWARE REV 2.1") c = 1, shown = "2.1";
  else if (upper == "SOFTWARE REV 2.3") c = 3, shown = "2.3";
  else if (upper == "SOFTWARE REV.3.0") c = 1000, shown = "3.0";
  else if (upper == "SOFTWARE REV.3.1") c = 1001, shown = "3.1";
  else if (FindText(ctx, upper, "SOFTWARE", 1) == -1) f = 0;
  else {
    DecimalNumber number;
    ParseDecimalText(ctx, upper, 1, number);
    const int major = number.integer, minor = number.fraction;
    if (number.ok != 0) {
      const std::string t = Format("%d.%d", major, minor);
      // The shown text is limited to five characters; a longer one becomes "N/A" while the code is
      // still worked out.
      shown = t.size() <= 5 ? t : "N/A";
      if (major < 2) c = -2;
      else if (major >= 4 || (major == 3 && minor > 1)) c = -3;
      else c = minor > 999 ? -1 : major == 2 ? minor : 1000 + minor;
    }
  }
  if (code != nullptr) *code = c;
  if (display != nullptr) *display = shown;
  if (found != nullptr) *found = f;
  return InitResultRecord();
}

} // namespace qorv
