/*
 * Builds the initial values of the physical formats, physical configurations and default devices.
 * A built-in configuration makes the format it follows and copies it in, while the folder state
 * fills its device table from the traits of each image type and leaves its folder names empty.
 */
#include "prefs/pref_records.h"

#include "base/format.h"
#include "catalogue/image_pref_traits.h"
#include "catalogue/image_types.h"

namespace qorv {
namespace {

PhysicalFormat BuiltInFormat(int slot) {
  PhysicalFormat f;
  // With 4 tracks this gives 612 * 4 * 18 * 512 = 22,560,768 bytes of user data, with 2 tracks
  // half of that. The header and sectors of a raw track take 10 + 18 * 566 = 10,198 bytes, which
  // leaves 218 of the 10,416.
  f.cylinders = 612;
  f.tracks = slot == 4 ? 4 : 2;
  f.sectors = 18;
  f.sectorSize = 512;
  f.rawTrackSize = 10416;
  f.rawTrackHeaderSize = 10;
  f.rawSectorSize = 566;
  f.interleave = 2;
  f.name = slot == 4 ? "Miniscribe 20MB" : "Miniscribe 10MB";
  f.enabled = 1;
  f.identifier = slot;
  f.type = 1;
  return f;
}

PhysicalFormat MakeFormat(int slot) {
  if (slot == 4 || slot == 5) return BuiltInFormat(slot);
  PhysicalFormat f;
  f.identifier = slot;
  f.type = slot == -1 ? -1 : 0;
  return f;
}

DeviceRecord MakeInitialDevice(ImageType imageType) {
  const InitialDevice& device = ImagePrefTraitsOf(imageType).device;
  DeviceRecord d;
  d.kind = device.kind;
  d.sectorSize = device.sectorSize;
  d.driveClass = device.driveClass;
  d.mediaVariant = device.mediaVariant;
  // Drive letter A gives \\.\A:, the Windows path of the raw volume.
  d.path = Format("\\\\.\\%c:", device.driveLetter);
  return d;
}

} // namespace


PhysicalConfiguration MakePhysicalConfiguration(int slot, int builtInFormatSlot) {
  PhysicalConfiguration c; // the -1 record: no identifier, own empty geometry
  if (slot == -1) return c;
  c.identifier = slot;
  if (slot == 0 || slot == 1) {
    c.formatSource = 0;
    c.formatNumber = builtInFormatSlot;
    // A copy of the geometry: a later change to the format slot doesn't reach it by itself, and
    // formatNumber keeps the link.
    c.format = MakeFormat(builtInFormatSlot);
    c.name = c.format.name;
    c.enabled = 1;
    c.type = 1;
  } else {
    c.type = 0;
  }
  return c;
}

std::array<PhysicalFormat, kPhysicalSlotCount> MakeInitialPhysicalFormats() {
  std::array<PhysicalFormat, kPhysicalSlotCount> slots;
  for (int i = 0; i < kPhysicalSlotCount; ++i) slots[static_cast<std::size_t>(i)] = MakeFormat(i);
  return slots;
}

std::array<PhysicalConfiguration, kPhysicalSlotCount> MakeInitialPhysicalConfigurations() {
  std::array<PhysicalConfiguration, kPhysicalSlotCount> slots;
  // Slot 0 follows format 4 and slot 1 format 5; the 5 passed for slots 2..5 is ignored.
  for (int i = 0; i < kPhysicalSlotCount; ++i)
    slots[static_cast<std::size_t>(i)] = MakePhysicalConfiguration(i, i == 0 ? 4 : 5);
  return slots;
}

void InitPhysicalFormat(CallContext&, int slot, PhysicalFormat* format) {
  if (format != nullptr) *format = MakeFormat(slot);
}


void InitDeviceRecord(CallContext&, ImageType imageType, DeviceRecord* device) {
  if (device == nullptr) return;
  *device = MakeInitialDevice(imageType);
}

FolderPreferenceState MakeInitialFolderPreferences() {
  CallContext ctx;
  FolderPreferenceState s;
  for (int i = 0; i < kDefaultDeviceCount; ++i)
    InitDeviceRecord(ctx, ImageType{i}, &s.defaultDevices[static_cast<std::size_t>(i)]);
  return s;
}

} // namespace qorv
