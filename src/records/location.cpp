/*
 * Initialises, looks up and compares locations, and takes file names apart and puts them together
 * again. BuildFileNameRecord splits a location into folder, base name and extension; once these
 * have been edited, ComposeFileRecordNames cleans the base name and suffix and writes the joined
 * name and path back into the record's location. Comparisons answer 1 or 0.
 */
#include "records/location.h"

#include <cctype>

#include "catalogue/code_maps.h"
#include "catalogue/extensions.h"
#include "base/format.h"
#include "catalogue/image_types.h"
#include "catalogue/text_utils.h"

namespace qorv {

namespace {

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  // The casts are needed because toupper is undefined for negative char values other than EOF, and
  // char may be signed.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

} // namespace

void ClearDeviceRecord(CallContext&, DeviceRecord* device) {
  if (device != nullptr) *device = DeviceRecord{};
}

int IsSameDevice(CallContext&, const DeviceRecord& a, const DeviceRecord& b) {
  return a.kind == b.kind && a.sectorSize == b.sectorSize && a.driveClass == b.driveClass &&
                 a.mediaVariant == b.mediaVariant && EqualNoCase(a.path, b.path)
             ? 1
             : 0;
}

void InitLocation(CallContext& ctx, LocationRecord* location) {
  if (location == nullptr) return;
  *location = LocationRecord{};
  // Has to follow the reset, which would overwrite the scheme.
  InitAddressScheme(ctx, &location->addressScheme);
}

LocationRecord NewLocation(CallContext& ctx) {
  LocationRecord location;
  InitLocation(ctx, &location);
  return location;
}

void FreeLocationList(CallContext&, LocationList& list) { list.clear(); }

LocationList CopyLocationList(CallContext&, const LocationList& list) { return list; }

LocationRecord* GetNthLocation(LocationList& list, int n, int* found) {
  // The cast to const selects the other overload; without it this function would call itself.
  // Const may be removed again below because the list came in as non-const.
  const LocationRecord* loc = GetNthLocation(static_cast<const LocationList&>(list), n, found);
  return const_cast<LocationRecord*>(loc);
}

const LocationRecord* GetNthLocation(const LocationList& list, int n, int* found) {
  // n counts from 1, and anything lower also means the first entry. In a list of three, 0 and 1
  // give index 0, 3 gives index 2, and 4 gives null with found 0. An empty list gives null for
  // every n.
  const std::size_t index = n <= 1 ? 0 : static_cast<std::size_t>(n) - 1;
  const bool ok = index < list.size();
  if (found != nullptr) *found = ok ? 1 : 0;
  return ok ? &list[index] : nullptr;
}

void InitFileNameRecord(CallContext& ctx, FileNameRecord* record) {
  if (record == nullptr) return;
  *record = FileNameRecord{};
  InitLocation(ctx, &record->location);
}

int CompareLocations(CallContext& ctx, const LocationRecord& a, const LocationRecord& b,
                     int matchSlot, int matchTag, int mediumOnly) {
  // Two failed lookups must never match: they count as different kinds.
  int kindA = -2;
  int kindB = -3;
  if (!GetImageTypeObjectKind(ctx, a.imageType, kindA).ok()) kindA = -2;
  if (!GetImageTypeObjectKind(ctx, b.imageType, kindB).ok()) kindB = -3;
  // Looking at a alone is enough, since physical only matters below while the answer is still 1,
  // which means both kinds are equal.
  const bool physical = kindA == kKindFloppyDisk || kindA == kKindHardDisk;

  int answer = kindA == kindB ? 1 : 0;
  if (answer == 1 && !(EqualNoCase(a.name, b.name) && EqualNoCase(a.fullPath, b.fullPath)) &&
      !physical)
    answer = 0; // the names of a physical disk do not matter
  if (answer == 1) answer = IsSameAddressScheme(ctx, a.addressScheme, b.addressScheme);
  // Any nonzero mediumOnly ends here, with status, image type, device, tag and slot left out,
  // whereas matchTag and matchSlot take effect only at exactly 1.
  if (mediumOnly != 0) return answer;
  if (answer == 1 && (a.status != b.status || a.imageType != b.imageType)) answer = 0;
  // A file may be reached through different device records; a disk may not.
  if (answer == 1 && IsSameDevice(ctx, a.device, b.device) == 0 && physical) answer = 0;
  if (answer == 1 && matchTag == 1 &&
      IsSameWordPair(ctx, static_cast<std::int32_t>(a.matchTag[0]), static_cast<std::int32_t>(a.matchTag[1]),
                     static_cast<std::int32_t>(b.matchTag[0]), static_cast<std::int32_t>(b.matchTag[1])) == 0)
    answer = 0;
  if (answer == 1 && matchSlot == 1 && a.slot != b.slot) answer = 0;
  return answer;
}

void BuildFileNameRecord(CallContext& ctx, const LocationRecord& location, FileNameRecord* out) {
  if (out == nullptr) return;
  // Clears out before location is read, so location must not be the one inside out.
  InitFileNameRecord(ctx, out);
  const auto start = static_cast<std::size_t>(GetFileNameStart(location.fullPath));
  // The folder keeps everything before the name, because ComposeFileRecordNames joins folder and
  // name without adding a separator.
  out->folder = location.fullPath.substr(0, start);
  out->relativeFolder = IsRelativePath(out->folder);
  int extensionLength = 0;
  out->baseName = CopyNameWithoutExtension(ctx, location.name, &extensionLength);
  out->workingName = out->baseName;
  // The + 1 skips the dot: "DISK.IMG" with the base name "DISK" is cut from index 5, giving "IMG".
  if (extensionLength > 0) out->extension = location.name.substr(out->baseName.size() + 1);
  out->location = location;
}

void ComposeFileRecordNames(CallContext& ctx, FileNameRecord* record) {
  if (record == nullptr) return;
  // Both parts are cleaned before they are joined, so the names below are built from the cleaned
  // text; folder and extension are used as they are.
  record->suffix = MakeSafeFileName(ctx, 0, record->suffix);
  record->baseName = MakeSafeFileName(ctx, 0, record->baseName);
  // While a number is pending the suffix is held back: "DISK" with suffix "A" gives "DISK" then,
  // and "DISKA" otherwise.
  record->workingName =
      record->numberPending != 0 ? record->baseName : record->baseName + record->suffix;
  record->location.name =
      record->extension.empty()
          ? record->workingName
          : Format("%s.%s", record->workingName.c_str(), record->extension.c_str());
  record->location.fullPath = record->folder + record->location.name;
}

} // namespace qorv
