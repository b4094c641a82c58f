#include "filesys/location.h"

#include <cctype>

namespace qorv {

namespace {

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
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
  const LocationRecord* loc = GetNthLocation(static_cast<const LocationList&>(list), n, found);
  return const_cast<LocationRecord*>(loc);
}

const LocationRecord* GetNthLocation(const LocationList& list, int n, int* found) {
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

} // namespace qorv
