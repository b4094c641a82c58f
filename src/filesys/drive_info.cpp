/*
 * Resets one drive record in whole or in halves, thins a list of them, judges whether a drive may
 * be used and turns its numeric codes into display texts. The record has a drive part and a disk
 * part; a reset can renew one and leave the other. The texts are derived from letter, kind, bus
 * and id states, so they have to be filled again once those change. The functions taking a bare
 * letter need no record.
 */
#include "filesys/drive_info.h"

#include "base/format.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "media/location_text.h"
#include "platform/paths.h"

#include <cctype>

namespace qorv {

void InitDriveInfo(CallContext& ctx, int part, DriveInfo* record) {
  if (record == nullptr) return;
  const DriveInfo fresh;
  if (part == 0) {
    *record = fresh;
    // The assignment gives the plain defaults; these two nested records then go through their own
    // initialisers, just as in part 2.
    InitLocation(ctx, &record->location);
    InitFileSystemInfo(ctx, &record->fileSystemMeta);
    return;
  }
  if (part == 1) {
    // The disk part is saved, everything is reset and the saved fields are put back. A field added
    // to the disk part has to be listed both here and under part 2, or part 1 would wipe it and
    // part 2 would leave it stale.
    DriveInfo keep = *record;
    *record = fresh;
    // The disk part stays.
    record->diskInfoDone = keep.diskInfoDone;
    record->volumeState = keep.volumeState;
    record->writeProtected = keep.writeProtected;
    record->accessMode = keep.accessMode;
    record->diskStatus = keep.diskStatus;
    record->volumeLabel = keep.volumeLabel;
    record->fileSystemName = keep.fileSystemName;
    record->sizeSource = keep.sizeSource;
    record->freeBytesAvailable = keep.freeBytesAvailable;
    record->totalBytes = keep.totalBytes;
    record->totalFreeBytes = keep.totalFreeBytes;
    record->foundImageType = keep.foundImageType;
    record->foundSamplerType = keep.foundSamplerType;
    record->foundVariant = keep.foundVariant;
    record->typeStates = keep.typeStates;
    record->samplerDiskState = keep.samplerDiskState;
    record->holdsOnlyZeroBytes = keep.holdsOnlyZeroBytes;
    record->diskClass = keep.diskClass;
    record->location = keep.location;
    record->diskSize = keep.diskSize;
    record->diskSizeKind = keep.diskSizeKind;
    record->declaredSize = keep.declaredSize;
    record->formattedSize = keep.formattedSize;
    record->sizesValid = keep.sizesValid;
    record->bytesPerSector = keep.bytesPerSector;
    record->geometry = keep.geometry;
    record->rawAccessOk = keep.rawAccessOk;
    record->fileSystemMeta = keep.fileSystemMeta;
    return;
  }
  if (part == 2) {
    record->diskInfoDone = fresh.diskInfoDone;
    record->volumeState = fresh.volumeState;
    record->writeProtected = fresh.writeProtected;
    record->accessMode = fresh.accessMode;
    record->diskStatus = fresh.diskStatus;
    record->volumeLabel.clear();
    record->fileSystemName.clear();
    record->sizeSource = fresh.sizeSource;
    record->freeBytesAvailable = 0;
    record->totalBytes = 0;
    record->totalFreeBytes = 0;
    record->foundImageType = kImageTypeNone;
    record->foundSamplerType = kSamplerNone;
    record->foundVariant = -2;
    record->typeStates = fresh.typeStates;
    record->samplerDiskState = fresh.samplerDiskState;
    record->holdsOnlyZeroBytes = 0;
    record->diskClass = -2;
    // The location counts as disk part although the probe writes the device path into it, so this
    // reset takes it along while devicePath stays.
    InitLocation(ctx, &record->location);
    record->diskSize = 0;
    record->diskSizeKind = 0;
    record->declaredSize = 0;
    record->formattedSize = 0;
    record->sizesValid = 0;
    record->bytesPerSector = 0;
    record->geometry = plat::DiskGeometry{};
    record->rawAccessOk = 0;
    InitFileSystemInfo(ctx, &record->fileSystemMeta);
  }
}

ResultRecord RemoveMarkedDrives(CallContext&, DriveInfoList& list, int* count) {
  DriveInfoList kept;
  for (const DriveInfo& d : list)
    if (d.probeStatus != -1) kept.push_back(d);
  // With every record marked, count is 0 but the list still holds them, so a caller has to go by
  // count and not by the list size.
  if (count != nullptr) *count = static_cast<int>(kept.size());
  if (!kept.empty()) list = std::move(kept);
  return InitResultRecord();
}

int GetDiskAccessMode(CallContext&, const DriveInfo& record, int withDisk) {
  // Probe results 1 and 3 pass; 0 and 2 mean the drive was not sufficiently identified or cannot
  // be reached.
  if (record.probeStatus != 1 && record.probeStatus != 3) return 0;
  // Only a drive known as not removable needs its disk now; an empty removable drive passes. A
  // mediaPresent of -2, not determined, counts as present here.
  if (withDisk == 1 && record.removable == 0 && !(record.diskStatus == 1 && record.mediaPresent != 0)) return 0;
  // The states of a file system the hard-disk check found possibly compatible.
  if (record.diskInfoDone == 1 && record.samplerDiskState >= 100 && record.samplerDiskState <= 104) return 2;
  return 1;
}

int DescribeDriveKind(CallContext&, int kind, int removable, int form, int lowerCase, std::string* text) {
  if (text == nullptr) return 0;
  struct Texts {
    const char* longText;
    const char* longRemovable;
    const char* shortText;
    const char* lowerText;
    const char* code;
  };
  // Indexed by the drive kind 0 to 9, so the order of the rows is fixed. The short texts have at
  // most six characters and the codes at most three, which keeps form 2 within six even after
  // "Rmv".
  static const Texts kKinds[] = {
      {"Unknown", "Unknown", "Unknwn", "unknown disk", "???"},
      {"Hard Disk", "Hard Disk", "HD", "hard disk", "HD"},
      {"Floppy", "Floppy", "Floppy", "floppy disk", "Flp"},
      {"CDROM", "CDROM", "CDROM", "CDROM", "CD"},
      {"DVD", "DVD", "DVD", "DVD", "DVD"},
      {"CD+DVD", "CD+DVD", "CD+DVD", "CD or DVD", "CD"},
      {"Network Disk", "Netw Disk", "Netwrk", "network disk", "Net"},
      {"RAM Disk", "RAM Disk", "RAMDsk", "RAM disk", "RAM"},
      {"Virtual Disk", "Virt Disk", "Virtl", "virtual disk", "Vrt"},
      {"Disk", "Disk", "Disk", "disk", "Dsk"},
  };
  const bool known = kind >= 0 && kind <= 9;
  const bool lower = form == 1 && lowerCase == 1;
  std::string t;
  if (!known) {
    // A kind outside the table, such as the initial -2, gets no removable prefix.
    t = form == 0 ? "Not detected" : lower ? "undetected disk" : "Unchkd";
  } else {
    const Texts& k = kKinds[kind];
    t = form == 0 ? (removable == 1 ? k.longRemovable : k.longText) : lower ? k.lowerText : k.shortText;
    if (removable == 1) {
      if (form == 2) {
        t = std::string("Rmv") + k.code;
      } else {
        std::string prefix = lower ? "removable " : "Removable ";
        // The long form is held to 16 characters: "Removable Floppy" is exactly 16 and stays,
        // while "Removable Netw Disk" would be 19 and becomes "Remov. Netw Disk" with 16.
        if (form == 0 && prefix.size() + t.size() > 16) prefix = "Remov. ";
        t = prefix + t;
      }
    }
  }
  *text = t;
  // Known means that the kind lies in the table: kind 0 reads "Unknown" and still returns 1.
  return known ? 1 : 0;
}

int DescribeBusType(CallContext&, int busType, std::string* text) {
  static const char* const kBuses[] = {"Unknown", "SCSI",  "ATAPI", "ATA",        "Firewire", "SSA",
                                       "Fibre",   "USB",   "RAID",  "iSCSI",      "SerialSCSI", "SATA",
                                       "SD",      "MMC",   "Virtual", "FB-Virtual"};
  const bool known = busType >= 0 && busType <= 15;
  // -2 is the value before a probe and is told apart from a bus number beyond the table; both
  // return 0.
  if (text != nullptr) *text = known ? kBuses[busType] : busType == -2 ? "Undetected" : "Unknown";
  return known ? 1 : 0;
}

void NormaliseSpaces(CallContext&, const std::string* text, std::string* out) {
  if (text == nullptr || out == nullptr) return;
  std::string t;
  bool blank = false;
  for (char c : *text) {
    if (c == ' ') {
      // A blank is only remembered, and written once another character follows. Leading blanks
      // find t empty and trailing ones never get a follower: "  ab   c " becomes "ab c". Tabs are
      // kept as they are.
      blank = !t.empty();
      continue;
    }
    if (blank) t += ' ';
    blank = false;
    t += c;
  }
  *out = t;
}

void FillDriveTexts(CallContext& ctx, DriveInfo* record) {
  if (record == nullptr) return;
  record->devicePath = Format("\\\\.\\%c:", record->letter);
  record->rootPath = Format("%c:\\", record->letter);
  // State 0 means the device gave no id, so the placeholder replaces the text; with another state
  // it is left alone.
  if (record->vendorState == 0) record->vendorId = "Undetected";
  if (record->productState == 0) record->productId = "Undetected";
  DescribeBusType(ctx, record->busType, &record->busText);
  DescribeDriveKind(ctx, record->driveKind, record->removable, 0, 0, &record->kindText);
  DescribeDriveKind(ctx, record->driveKind, record->removable, 2, 0, &record->kindShortText);
}

void FormatCurrentDriveLine(CallContext& ctx, char letter, const AddressScheme& scheme, std::string* text) {
  if (text == nullptr) return;
  const char up = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
  LocationRecord location;
  InitLocation(ctx, &location);
  location.imageType = kImageTypeNone;
  location.device.path = Format("\\\\.\\%c:", up);
  // Set after InitLocation, which would otherwise overwrite the caller's scheme.
  location.addressScheme = scheme;
  DetailTextRecord detail;
  InitDetailTextRecord(ctx, &detail);
  DescribeLocation(ctx, location, &detail);
  const std::string drive = up >= 'A' && up <= 'Z' ? detail.taggedDrive : "(NONE)";
  *text = Format("%s\nCURRENT DRIVE = %s", std::string(79, '-').c_str(), drive.c_str());
}

int IsSystemDrive(CallContext&, char letter, int* which) {
  if (which != nullptr) *which = 0;
  const char wanted = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  using Query = plat::DWORD (*)(std::string&);
  // The order gives the value of which, and the first match wins: with all three folders on C,
  // letter C reports 1.
  const Query queries[] = {plat::GetWindowsDirectoryA, plat::GetSystemDirectoryA, plat::GetSystemWindowsDirectoryA};
  bool anyAnswered = false;
  for (int k = 0; k < 3; ++k) {
    std::string folder;
    if (queries[k](folder) == 0) continue;
    // Set before the form of the path is checked: a folder without a drive letter still counts as
    // an answer and rules out the assumption of C below.
    anyAnswered = true;
    if (folder.size() < 3 || !std::isalpha(static_cast<unsigned char>(folder[0])) || folder[1] != ':' ||
        folder[2] != '\\')
      continue;
    if (static_cast<char>(std::toupper(static_cast<unsigned char>(folder[0]))) != wanted) continue;
    if (which != nullptr) *which = k + 1;
    return 1;
  }
  // Without any system folder the usual system drive is assumed.
  if (!anyAnswered && wanted == 'C') {
    // 4 marks the assumed drive, as against 1 to 3 for a folder that was found.
    if (which != nullptr) *which = 4;
    return 1;
  }
  return 0;
}

} // namespace qorv
