/*
 * Serves the Windows calls on raw drives (floppy, disk and CD mappings) from a host image file or
 * block device. InstallRawDeviceHooks puts OpenRawDevice in the path of device opens; it checks
 * the request and hands a RawDeviceObject to the handle table. Transfers and seeks then reach that
 * object's methods, control codes come through DeviceIoControl to Control and its helpers. Each
 * object has its own descriptor and position, while the lock, the last format, the driver state
 * and the injected faults are shared by all handles of a letter in DriveState. The medium is
 * opened late: EnsureMedium has to succeed before the size is asked or bytes are moved. The
 * testing functions at the end change the same shared state.
 */
#include "platform/raw_device.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "base/byte_access.h"
#include "base/endian.h"
#include "platform/config.h"
#include "platform/paths.h"
#include "platform/testing/faults.h"
#include "platform/volumes.h"

namespace qorv::plat {

namespace {

class RawDeviceObject;

// What the process knows of each raw drive beside its mapping.
struct DriveState {
  // Set by SetMediumPresent alone. An object that still holds a descriptor closes it when its next
  // EnsureMedium sees this flag.
  bool ejected = false;
  bool writeProtected = false;
  // The key is a byte offset, taken as the start of a sector. An entry stays and fails each
  // transfer that touches its sector until it is removed with error 0 or reset.
  std::map<std::uint64_t, DWORD> readFaults; // sector offset -> error
  std::map<std::uint64_t, DWORD> writeFaults; // sector offset -> error
  // A borrowed pointer to the handle that holds the volume lock. Release clears it, so that it
  // does not point to a destroyed object and keep the drive locked.
  RawDeviceObject* lockHolder = nullptr;
  // Borrowed pointers to the drive's open objects, entered by OpenRawDevice and taken out by
  // Release. FSCTL_LOCK_VOLUME walks them to find other users.
  std::set<RawDeviceObject*> open;
  // Kept apart from the list itself, since a test may set an empty list: the query then fails
  // instead of falling back to the drive's own formats.
  bool mediaTypesSet = false;
  std::vector<DiskGeometry> mediaTypes;
  // Where not 0, it replaces the offset of the vendor text in the device property, whatever the
  // real place of that text.
  std::uint32_t vendorOffset = 0;
  // The floppy controller driver and the last track format; both forgotten
  // when the medium changes.
  testing::DriverState driver;
  // While true, the shape below comes before the drive map's format and before what size and
  // contents tell. It is set once a whole format request has succeeded.
  bool formatted = false;
  DWORD formattedCylinders = 0, formattedHeads = 0, formattedSectors = 0, formattedBytes = 0,
        formattedMedia = 0;
  bool recording = false;
  std::vector<testing::DriveCall> calls;
  // A control call that is to fail once: the entry is erased when it fires. An empty `matches`
  // accepts every input of that code.
  struct ControlFault {
    DWORD code = 0;
    std::function<bool(const std::vector<unsigned char>&)> matches;
    DWORD error = 0;
  };
  std::vector<ControlFault> controlFaults;

  // Faults, write protection, recorder and lock stay, since they belong to the drive or the test
  // and not to the disk in it.
  void MediumChanged() {
    driver = testing::DriverState{};
    formatted = false;
  }
};

// Counted over all drives together, and also when the query fails.
int g_mediaTypeQueries = 0;

// Made on first use. Entries are never erased, and a std::map does not move them when others are
// added, so a DriveState reference held by a method stays valid across calls that look up further
// letters.
std::map<char, DriveState>& States() {
  static std::map<char, DriveState> states;
  return states;
}

// Makes a default state for a letter not seen before. The key is the character as given, so the
// testing functions raise theirs to upper case first.
DriveState& StateOf(char letter) { return States()[letter]; }

// An open may ask for neither read nor write access. Such a handle can still query the geometry,
// and the volume lock does not count it.
bool WantsReadAccess(DWORD access) {
  return (access & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA)) != 0;
}
bool WantsWriteAccess(DWORD access) {
  return (access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA)) != 0;
}

// The drive of the Windows folder: raw writes there are never allowed.
bool IsSystemDriveLetter(char letter) {
  std::string folder;
  if (GetWindowsDirectoryA(folder) == 0 || folder.size() < 2 || folder[1] != ':') return false;
  // Both letters are raised to upper case, so that "c" in a request matches "C" in the folder's
  // path.
  return UpperWindows1252(static_cast<unsigned char>(folder[0])) ==
         UpperWindows1252(static_cast<unsigned char>(letter));
}

// Reads to the end without asking the size first, as files under /proc and /sys do not report a
// useful one. A file that can not be opened gives an empty text, in which the callers' sscanf
// finds no numbers.
std::string ReadSmallFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The device numbers of a block device and of its partitions.
std::set<dev_t> DeviceAndPartitions(dev_t device) {
  // The device itself is in the set from the start, so it is still compared when sysfs has no
  // entry for it.
  std::set<dev_t> devices{device};
  const std::string base = "/sys/dev/block/" + std::to_string(major(device)) + ":" +
                           std::to_string(minor(device));
  char resolved[4096];
  if (realpath(base.c_str(), resolved) == nullptr) return devices;
  const std::string dir = resolved;
  // The numbered entry is a link; its resolved path ends in the kernel's name for the disk. From
  // ".../block/sdb" comes "sdb", whose partitions are looked for as "sdb1" and "sdbp1", and so on.
  const std::string name = dir.substr(dir.find_last_of('/') + 1);
  // Partitions are sub-folders named after the disk with a "dev" file.
  for (int part = 1; part < 128; ++part) {
    // Linux puts a "p" before the number where the disk's name ends in a digit (nvme0n1p1, but
    // sdb1). The spelling that does not exist reads as empty. Numbers may have gaps, so a missing
    // one does not end the loop.
    for (const std::string& child : {name + std::to_string(part), name + "p" + std::to_string(part)}) {
      const std::string text = ReadSmallFile(dir + "/" + child + "/dev");
      unsigned maj = 0, min = 0;
      if (std::sscanf(text.c_str(), "%u:%u", &maj, &min) == 2) devices.insert(makedev(maj, min));
    }
  }
  return devices;
}

// A block device (or one of its partitions) that the host has mounted is in
// use by the host: it is never written raw.
bool IsMountedByHost(dev_t device) {
  // The partitions count too: with sdb1 mounted, a raw write to sdb would change a file system
  // under the host.
  const std::set<dev_t> devices = DeviceAndPartitions(device);
  std::istringstream lines(ReadSmallFile("/proc/self/mountinfo"));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string id, parent, numbers;
    // The third field of a mountinfo line holds the device numbers: "36 25 8:17 / /mnt" gives 8
    // and 17.
    fields >> id >> parent >> numbers;
    unsigned maj = 0, min = 0;
    if (std::sscanf(numbers.c_str(), "%u:%u", &maj, &min) == 2 &&
        devices.count(makedev(maj, min)) != 0)
      return true;
  }
  return false;
}

// One floppy layout, in the order of the initialisers below: cylinders, heads, sectors per track,
// bytes per sector, media type.
struct Shape {
  DWORD cylinders, heads, sectors, bytes, mediaType;
};

// The floppy format recorded by format=, if it names one.
bool ShapeFromFormat(const std::string& format, Shape& s) {
  // The names are compared exactly as the map gives them. For another name, or none, `s` is left
  // alone and the caller turns to the disk's size.
  if (format == "emax" || format == "emu3os") s = {80, 2, 10, 512, MEDIA_TYPE_DRIVER_EMAX};
  else if (format == "akai-dd" || format == "akaidd") s = {80, 2, 5, 1024, MEDIA_TYPE_DRIVER_AKAI_DD};
  else if (format == "akai-hd" || format == "akaihd") s = {80, 2, 10, 1024, MEDIA_TYPE_DRIVER_AKAI_HD};
  else if (format == "mirage") s = {80, 1, 11, 512, MEDIA_TYPE_DRIVER_MIRAGE};
  else if (format == "dd" || format == "720k") s = {80, 2, 9, 512, MEDIA_TYPE_F3_720_512};
  else if (format == "hd" || format == "1440k") s = {80, 2, 18, 512, MEDIA_TYPE_F3_1PT44_512};
  else return false;
  return true;
}

bool ShapeFromFloppySize(std::uint64_t size, Shape& s) {
  // Each size is the product of its shape: 80 * 2 * 18 * 512 = 1474560. 819200 fits two shapes, 10
  // sectors of 512 and 5 of 1024 bytes; the first is answered here, and UnrecordedFloppyShape
  // looks at the contents to tell them apart.
  switch (size) {
  case 737280: s = {80, 2, 9, 512, MEDIA_TYPE_F3_720_512}; return true;
  case 819200: s = {80, 2, 10, 512, MEDIA_TYPE_DRIVER_EMAX}; return true;
  case 1474560: s = {80, 2, 18, 512, MEDIA_TYPE_F3_1PT44_512}; return true;
  case 1638400: s = {80, 2, 10, 1024, MEDIA_TYPE_DRIVER_AKAI_HD}; return true;
  case 450560: s = {80, 1, 11, 512, MEDIA_TYPE_DRIVER_MIRAGE}; return true;
  default: return false;
  }
}

} // namespace

// Tells the layout by two marks: bytes 12 to 15 of each of 64 entries of 24 bytes must be 0x20,
// and the four little-endian words at 0x600, right behind the entries (64 * 24 = 1536), must be
// 0x4000. A blank disk of zeros fails at the first entry. A start shorter than the probe size is
// never taken for a match.
bool HoldsAkaiDoubleDensityHeader(std::span<const std::uint8_t> start) {
  if (start.size() < kAkaiDdHeaderProbeSize) return false;
  ByteReader in(start);
  for (std::size_t entry = 0; entry < 64; ++entry)
    for (std::size_t i = 12; i < 16; ++i)
      if (in.GetU8(entry * 24 + i) != 0x20) return false;
  for (std::size_t block = 0; block < 4; ++block)
    if (in.GetLe16(0x600 + 2 * block) != 0x4000) return false;
  return !in.overrun();
}

namespace {

// Without the controller driver a floppy drive reports only the PC media types.
DWORD PlainFloppyMediaType(DWORD type, std::uint64_t size) {
  // The size decides for the other types: a disk of 819200 bytes is reported as the 720K type, one
  // of 1638400 as the 1.44M type. The caller replaces just the type; the sector counts it reports
  // stay those of the real shape.
  if (type == MEDIA_TYPE_F3_720_512 || type == MEDIA_TYPE_F3_1PT44_512) return type;
  return size > 819200 ? MEDIA_TYPE_F3_1PT44_512 : MEDIA_TYPE_F3_720_512;
}

// One open handle on a raw drive. It owns its descriptor and position and works with its own copy
// of the mapping taken at the open; what other handles must see goes through StateOf(letter).
class RawDeviceObject : public DeviceHandleObject {
public:
  char letter = 0;
  DriveMapping mapping;
  bool canRead = false;
  bool canWrite = false;
  // The claim that AcquireShare gave for this open. Release hands it back and sets it to 0.
  std::uint64_t ticket = 0;

  // Covers the object that goes without a Close, as when OpenRawDevice is refused by the share
  // check. After a Close, Release runs a second time here, with fd_ at -1, the ticket at 0 and the
  // object already out of the open set.
  ~RawDeviceObject() override { Release(); }

  bool Close() override {
    DriveState& st = StateOf(letter);
    // Recorded before the release, and with no access values: a close has none.
    if (st.recording) st.calls.push_back(testing::DriveCall{testing::DriveCall::Kind::Close, 0, 0, 0, 0, {}});
    Release();
    return true;
  }

  BOOL Read(void* buffer, DWORD count, DWORD* done) override {
    // Cleared first, so that each failure below, also one after part of the bytes has come,
    // reports nothing transferred.
    if (done != nullptr) *done = 0;
    if (!canRead) return FailWith(ERROR_ACCESS_DENIED);
    if (!EnsureMedium()) return FALSE;
    // A transfer of 0 bytes succeeds before the alignment and the end of the medium are looked at,
    // so the position does not matter for it.
    if (count == 0) return TRUE;
    std::uint64_t size = 0;
    if (!CheckTransfer(count, size)) return FALSE;
    const DriveState& st = StateOf(letter);
    // One bad sector fails the whole transfer and leaves the position. With 512-byte sectors, a
    // fault at 1024 hits a read of 1024 bytes at 512, as 1536 > 512 and 1024 < 1536; a read of 512
    // bytes at 512 passes. Where several are hit, the lowest offset gives the error.
    for (const auto& [offset, error] : st.readFaults)
      if (offset + SectorSize() > position_ && offset < position_ + count) return FailWith(error);
    auto* p = static_cast<char*>(buffer);
    DWORD got = 0;
    while (got < count) {
      // pread takes the offset itself, so the descriptor's own position is not used. position_
      // moves after the last byte has come, and a failed read can be repeated at the same place.
      const ssize_t n = ::pread(fd_, p + got, count - got, static_cast<off_t>(position_ + got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return FailWithErrno(errno);
      if (n == 0) return FailWith(ERROR_SECTOR_NOT_FOUND); // the medium shrank under us
      got += static_cast<DWORD>(n);
    }
    position_ += count;
    if (done != nullptr) *done = count;
    return TRUE;
  }

  BOOL Write(const void* buffer, DWORD count, DWORD* done) override {
    if (done != nullptr) *done = 0;
    if (!canWrite) return FailWith(ERROR_ACCESS_DENIED);
    if (!EnsureMedium()) return FALSE;
    // Asked before the count, unlike in an unprotected write: an empty write to a protected disk
    // fails too. The controller driver's write switch (DriverControl) gives the same error as a
    // protected disk.
    if (IsWriteProtected() || !StateOf(letter).driver.writeAccess) return FailWith(ERROR_WRITE_PROTECT);
    if (count == 0) return TRUE;
    std::uint64_t size = 0;
    if (!CheckTransfer(count, size)) return FALSE;
    for (const auto& [offset, error] : StateOf(letter).writeFaults)
      if (offset + SectorSize() > position_ && offset < position_ + count) return FailWith(error);
    const auto* p = static_cast<const char*>(buffer);
    DWORD put = 0;
    while (put < count) {
      const ssize_t n = ::pwrite(fd_, p + put, count - put, static_cast<off_t>(position_ + put));
      if (n < 0 && errno == EINTR) continue;
      // Bytes written by earlier rounds stay on the medium, though the call reports 0 and the
      // position does not move.
      if (n < 0) return FailWithErrno(errno);
      put += static_cast<DWORD>(n);
    }
    position_ += count;
    if (done != nullptr) *done = count;
    return TRUE;
  }

  // Neither the alignment nor the end is checked here; a position that does not suit is refused by
  // CheckTransfer at the next transfer. FILE_END needs a medium: on a disk of 1474560 bytes a
  // distance of -512 gives 1474048, its last sector.
  BOOL Seek(LONGLONG distance, DWORD method, LONGLONG* newPosition) override {
    LONGLONG base = 0;
    if (method == FILE_CURRENT) {
      base = static_cast<LONGLONG>(position_);
    } else if (method == FILE_END) {
      std::uint64_t size = 0;
      if (!EnsureMedium() || !MediumSize(size)) return FALSE;
      base = static_cast<LONGLONG>(size);
    } else if (method != FILE_BEGIN) {
      return FailWith(ERROR_INVALID_PARAMETER);
    }
    const LONGLONG target = base + distance;
    // Refused before position_ is set, since the unsigned position would turn a negative target
    // into a huge one.
    if (target < 0) return FailWith(ERROR_NEGATIVE_SEEK);
    position_ = static_cast<std::uint64_t>(target);
    if (newPosition != nullptr) *newPosition = target;
    return TRUE;
  }

  BOOL GetSize(LONGLONG* size) override {
    std::uint64_t n = 0;
    if (!EnsureMedium() || !MediumSize(n)) return FALSE;
    if (size != nullptr) *size = static_cast<LONGLONG>(n);
    return TRUE;
  }

  BOOL Flush() override {
    if (!canWrite) return FailWith(ERROR_ACCESS_DENIED);
    // With no medium opened there is nothing this handle could have written, so the flush succeeds
    // without a call to the host.
    if (fd_ >= 0 && ::fsync(fd_) != 0) return FailWithErrno(errno);
    return TRUE;
  }

  // DeviceIoControl has set *returned to 0 before it comes here, so a handler that fails without
  // touching it reports no bytes.
  BOOL Control(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize,
               DWORD* returned);
  BOOL DriverControl(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize,
                     DWORD* returned);
  BOOL FormatTracks(DWORD code, const void* in, DWORD inSize);
  BOOL GeometryControl(DWORD code, unsigned char* o, DWORD outSize, DWORD* returned);
  BOOL MediaTypesControl(unsigned char* o, DWORD outSize, DWORD* returned);
  BOOL PropertyControl(const void* in, DWORD inSize, unsigned char* o, DWORD outSize, DWORD* returned);

  // Opens the medium when it is there: false with 21 when there is none.
  bool EnsureMedium() {
    // Looked at before the open descriptor: a handle that was open at the eject would otherwise go
    // on reading the old disk. FailWith answers a BOOL, which "!= 0" turns into this method's
    // false.
    if (StateOf(letter).ejected) {
      CloseMedium();
      return FailWith(ERROR_NOT_READY) != 0;
    }
    if (fd_ >= 0) return true;
    struct stat st{};
    if (::stat(mapping.hostPath.c_str(), &st) != 0) return FailWith(ERROR_NOT_READY) != 0;
    blockDevice_ = S_ISBLK(st.st_mode);
    if (!blockDevice_ && !S_ISREG(st.st_mode)) return FailWith(ERROR_NOT_READY) != 0;
    // A real device is written only when the map says rw.
    hostProtected_ = blockDevice_ && !mapping.writable;
    // The write mode is tried just where the handle asked for it and neither the map nor the rule
    // above forbids it; otherwise a drive opened for reading would need write permission on the
    // host.
    const bool tryWrite = canWrite && !hostProtected_ && !mapping.readOnly;
    int fd = tryWrite ? ::open(mapping.hostPath.c_str(), O_RDWR | O_CLOEXEC) : -1;
    // A host that refuses writing makes the medium a protected one instead of a missing one: it is
    // opened for reading below, and a write then fails with ERROR_WRITE_PROTECT.
    if (fd < 0 && tryWrite && (errno == EACCES || errno == EROFS || errno == EPERM))
      hostProtected_ = true;
    if (fd < 0) fd = ::open(mapping.hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      // errno is that of the last open. No medium, no such path and no such device all mean an
      // empty drive to the caller; other errors are passed on as they are.
      if (errno == ENOMEDIUM || errno == ENOENT || errno == ENXIO) return FailWith(ERROR_NOT_READY) != 0;
      return FailWithErrno(errno) != 0;
    }
    fd_ = fd;
    return true;
  }

  bool MediumSize(std::uint64_t& size) const {
    // stat reports no size for a block device, so the kernel is asked. Both ways need an open
    // descriptor, hence EnsureMedium first. The size is asked anew each time, so an image that
    // shrank is noticed.
    if (blockDevice_) {
      std::uint64_t n = 0;
      if (::ioctl(fd_, BLKGETSIZE64, &n) != 0) return FailWithErrno(errno) != 0;
      size = n;
      return true;
    }
    struct stat st{};
    if (::fstat(fd_, &st) != 0) return FailWithErrno(errno) != 0;
    size = static_cast<std::uint64_t>(st.st_size);
    return true;
  }

  // The shape of a disk whose format this session did not write: the one
  // the drive map records, else the one its size and first bytes tell. The
  // bytes are looked at once per opened medium, so that writing them does
  // not change the sectoring under the writer.
  bool UnrecordedFloppyShape(Shape& s) const {
    // The map's word comes before any look at the disk, so it also settles the size that two
    // formats share.
    if (ShapeFromFormat(mapping.format, s)) return true;
    if (fd_ >= 0 && shapeKnown_) {
      s = shape_;
      return true;
    }
    std::uint64_t size = 0;
    if (!MediumSize(size) || !ShapeFromFloppySize(size, s)) return false;
    // This size alone does not tell the format. Where the start can not be read whole, or has no
    // such header, the shape found by the size stays.
    if (size == 819200 && fd_ >= 0) {
      std::vector<std::uint8_t> start(kAkaiDdHeaderProbeSize, 0);
      const ssize_t n = ::pread(fd_, start.data(), start.size(), 0);
      if (n == static_cast<ssize_t>(start.size()) && HoldsAkaiDoubleDensityHeader(start))
        s = {80, 2, 5, 1024, MEDIA_TYPE_DRIVER_AKAI_DD};
    }
    // Kept just for an open descriptor; CloseMedium drops it, so that the next disk is looked at
    // afresh.
    if (fd_ >= 0) {
      shape_ = s;
      shapeKnown_ = true;
    }
    return true;
  }

  // The first source that knows decides: the drive map, the last format, the block device, the
  // floppy's shape, else 512. An image of 819200 bytes with the AKAI header and nothing stated
  // thus has sectors of 1024 bytes, and transfers must be multiples of that.
  DWORD SectorSize() const {
    if (mapping.sectorSize != 0) return mapping.sectorSize;
    if (StateOf(letter).formatted) return StateOf(letter).formattedBytes;
    if (blockDevice_ && fd_ >= 0) {
      int n = 0;
      if (::ioctl(fd_, BLKSSZGET, &n) == 0 && n > 0) return static_cast<DWORD>(n);
    }
    if (mapping.kind == DriveKind::Floppy) {
      Shape s{};
      if (UnrecordedFloppyShape(s)) return s.bytes;
    }
    return 512;
  }

  // hostProtected_ is known after EnsureMedium, so callers open the medium first. For an image
  // file it is learned just by a handle that asked for write access.
  bool IsWriteProtected() const {
    return mapping.readOnly || mapping.kind == DriveKind::Cdrom || hostProtected_ || StateOf(letter).writeProtected;
  }

  DiskGeometry Geometry(std::uint64_t size) const {
    DiskGeometry g;
    const DWORD bytes = SectorSize();
    if (mapping.kind == DriveKind::Floppy) {
      Shape s{};
      const DriveState& st = StateOf(letter);
      if (st.formatted)
        s = {st.formattedCylinders, st.formattedHeads, st.formattedSectors, st.formattedBytes,
             st.formattedMedia};
      else if (!UnrecordedFloppyShape(s))
        s = {static_cast<DWORD>(size / bytes), 1, 1, bytes, MEDIA_TYPE_F3_720_512};
      g.Cylinders = s.cylinders;
      g.TracksPerCylinder = s.heads;
      g.SectorsPerTrack = s.sectors;
      // A sector size stated by the map goes before the shape's, as in SectorSize; otherwise a
      // caller would be told one size and have its transfers checked against another.
      g.BytesPerSector = mapping.sectorSize != 0 ? mapping.sectorSize : s.bytes;
      g.MediaType = mapping.driver ? s.mediaType : PlainFloppyMediaType(s.mediaType, size);
      return g;
    }
    // A disk whose geometry the drive map states answers with it, whatever
    // its size (a sampler's disk may carry an extra cylinder).
    const bool stated = mapping.geometryCylinders != 0 && mapping.geometryHeads != 0 && mapping.geometrySectors != 0;
    // The stated geometry counts when all three of its numbers are set. Otherwise a cylinder is
    // 255 * 63 * 512 = 8225280 bytes, and a disk of 1 GiB (1073741824) has 130. The remainder is
    // not in the product, so the exact size comes from the length queries.
    g.TracksPerCylinder = stated ? mapping.geometryHeads : 255;
    g.SectorsPerTrack = stated ? mapping.geometrySectors : 63;
    g.BytesPerSector = bytes;
    g.Cylinders = stated ? static_cast<LONGLONG>(mapping.geometryCylinders)
                         : static_cast<LONGLONG>(size / (255ull * 63ull * bytes));
    g.MediaType = mapping.removable ? MEDIA_TYPE_REMOVABLE : MEDIA_TYPE_FIXED;
    return g;
  }

private:
  // Owned by the object; -1 while no medium is open.
  int fd_ = -1;
  bool blockDevice_ = false;
  // Changeable in const methods, since the shape is found the first time one of them needs it.
  mutable bool shapeKnown_ = false; // the unrecorded shape of the open medium
  mutable Shape shape_{};
  bool hostProtected_ = false;
  // Belongs to the handle and not to the medium: CloseMedium leaves it as it is.
  std::uint64_t position_ = 0;

  // Whole aligned sectors within the medium.
  bool CheckTransfer(DWORD count, std::uint64_t& size) {
    const DWORD sector = SectorSize();
    if (count % sector != 0 || position_ % sector != 0)
      return FailWith(ERROR_INVALID_PARAMETER) != 0;
    if (!MediumSize(size)) return false;
    // The first test keeps the subtraction from wrapping below zero. There is no short transfer at
    // the end: at 1474048 of 1474560 bytes, 1024 are refused whole, though 512 are left.
    if (position_ >= size || count > size - position_) return FailWith(ERROR_SECTOR_NOT_FOUND) != 0;
    return true;
  }

  // The shape goes with the descriptor it was read from. A format recorded in DriveState stays
  // until MediumChanged.
  void CloseMedium() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    shapeKnown_ = false;
  }

  void Release() {
    CloseMedium();
    ReleaseShare(ticket);
    ticket = 0;
    // find instead of StateOf, so that letting go of a drive does not make a state for it.
    auto it = States().find(letter);
    if (it != States().end()) {
      it->second.open.erase(this);
      // The lock ends with the handle that took it, also without FSCTL_UNLOCK_VOLUME. Another
      // handle's lock is left alone.
      if (it->second.lockHolder == this) it->second.lockHolder = nullptr;
    }
  }
};

// The end of a control call that succeeded: notes the number of bytes given, where the caller
// wants it, and answers TRUE so that it can be returned directly.
BOOL Returned(DWORD* returned, DWORD n) {
  if (returned != nullptr) *returned = n;
  return TRUE;
}

// The geometry, the geometry with the size, or the size alone.
BOOL RawDeviceObject::GeometryControl(DWORD code, unsigned char* o, DWORD outSize, DWORD* returned) {
  // A map entry with `noex` answers as a driver that does not know the extended query; the plain
  // geometry and the length are still given.
  if (code == IOCTL_DISK_GET_DRIVE_GEOMETRY_EX && mapping.noex)
    return FailWith(ERROR_INVALID_FUNCTION);
  // The length needs read access, while the geometry is given to a handle opened with no access at
  // all.
  if (code == IOCTL_DISK_GET_LENGTH_INFO && !canRead) return FailWith(ERROR_ACCESS_DENIED);
  // The extended answer needs 32 bytes: the 24 of the geometry and 8 for the size at offset 24.
  const DWORD need = code == IOCTL_DISK_GET_DRIVE_GEOMETRY ? kDiskGeometrySize
                     : code == IOCTL_DISK_GET_LENGTH_INFO  ? 8
                                                           : 32;
  if (o == nullptr || outSize < need) return FailWith(ERROR_INSUFFICIENT_BUFFER);
  std::uint64_t size = 0;
  if (!EnsureMedium() || !MediumSize(size)) return FALSE;
  if (code == IOCTL_DISK_GET_LENGTH_INFO) {
    PutLe64(o, size);
    return Returned(returned, 8);
  }
  EncodeDiskGeometry(Geometry(size), o);
  if (code == IOCTL_DISK_GET_DRIVE_GEOMETRY) return Returned(returned, kDiskGeometrySize);
  PutLe64(o + 24, size);
  // What the buffer takes beyond the 32 bytes filled is set to zero, up to the full extended size,
  // so that the caller reads no leftovers of its own there.
  const DWORD n = std::min(outSize, kDiskGeometryExSize);
  std::memset(o + 32, 0, n - 32);
  return Returned(returned, n);
}

// The formats the drive offers: a test's list, a floppy's own, or the medium's one geometry.
BOOL RawDeviceObject::MediaTypesControl(unsigned char* o, DWORD outSize, DWORD* returned) {
  DriveState& st = StateOf(letter);
  ++g_mediaTypeQueries;
  std::vector<DiskGeometry> types;
  auto add = [&](DWORD c, DWORD h, DWORD s, DWORD b, DWORD m) {
    DiskGeometry g;
    g.Cylinders = c;
    g.TracksPerCylinder = h;
    g.SectorsPerTrack = s;
    g.BytesPerSector = b;
    g.MediaType = m;
    types.push_back(g);
  };
  // A list set by a test comes before the drive's own formats, even where it is empty.
  if (st.mediaTypesSet) {
    types = st.mediaTypes;
  } else if (mapping.kind == DriveKind::Floppy) {
    add(80, 2, 18, 512, MEDIA_TYPE_F3_1PT44_512);
    add(80, 2, 9, 512, MEDIA_TYPE_F3_720_512);
    if (mapping.driver) {
      add(80, 2, 10, 512, MEDIA_TYPE_DRIVER_EMAX);
      add(80, 2, 10, 1024, MEDIA_TYPE_DRIVER_AKAI_HD);
      add(80, 2, 5, 1024, MEDIA_TYPE_DRIVER_AKAI_DD);
      add(80, 1, 11, 512, MEDIA_TYPE_DRIVER_MIRAGE);
    }
  } else {
    std::uint64_t size = 0;
    // An empty drive is no error of this query: it gets a geometry worked out for size 0, and the
    // last error of the failed open is put back to what it was.
    const DWORD saved = GetLastError();
    if (!EnsureMedium() || !MediumSize(size)) size = 0;
    SetLastError(saved);
    types.push_back(Geometry(size));
  }
  // Whole entries of 24 bytes only. With six formats and a buffer of 50 bytes, two are written, 48
  // bytes are reported and the call fails with ERROR_MORE_DATA, which tells the caller to ask
  // again with more room.
  const DWORD fit = o == nullptr ? 0 : outSize / kDiskGeometrySize;
  const auto n = static_cast<DWORD>(std::min<std::size_t>(fit, types.size()));
  for (DWORD i = 0; i < n; ++i) EncodeDiskGeometry(types[i], o + i * kDiskGeometrySize);
  if (returned != nullptr) *returned = n * kDiskGeometrySize;
  // Reached with a buffer too small for one entry and also with an empty list set by a test.
  if (n == 0) return FailWith(ERROR_INSUFFICIENT_BUFFER);
  if (n < types.size()) return FailWith(ERROR_MORE_DATA);
  return TRUE;
}

// The device property: its header, the bus and the vendor and product texts behind it.
BOOL RawDeviceObject::PropertyControl(const void* in, DWORD inSize, unsigned char* o, DWORD outSize,
                                      DWORD* returned) {
  DriveState& st = StateOf(letter);
  const auto* q = static_cast<const unsigned char*>(in);
  if (q == nullptr || inSize < 8) return FailWith(ERROR_INVALID_PARAMETER);
  if (GetLe32(q) != 0) return FailWith(ERROR_INVALID_FUNCTION); // only the device property
  if (GetLe32(q + 4) == 1) return Returned(returned, 0);       // it exists
  if (GetLe32(q + 4) != 0) return FailWith(ERROR_INVALID_PARAMETER);
  // The fixed part takes 40 bytes; the texts follow, each ended by a zero, and the fixed part
  // holds their offsets. A vendor of three letters stands at 40 and the product then at 44. An
  // offset left at 0 means that there is no such text.
  std::vector<unsigned char> d(40, 0);
  auto addText = [&](const std::string& text, std::size_t at) {
    if (text.empty()) return;
    PutLe32(d.data() + at, static_cast<std::uint32_t>(d.size()));
    d.insert(d.end(), text.begin(), text.end());
    d.push_back(0);
  };
  addText(mapping.vendor, 12);
  addText(mapping.product, 16);
  // After the texts are in place, so that a test's offset wins over the real one.
  if (st.vendorOffset != 0) PutLe32(d.data() + 12, st.vendorOffset);
  PutLe32(d.data(), 40);
  PutLe32(d.data() + 4, static_cast<std::uint32_t>(d.size()));
  d[10] = mapping.kind == DriveKind::Floppy || mapping.kind == DriveKind::Cdrom || mapping.removable ? 1 : 0;
  // A bus number from the map counts when it is 0 or more, as 0 is a value of its own; a negative
  // one leaves the choice to the kind of drive.
  const int bus = mapping.busType >= 0          ? mapping.busType
                  : mapping.kind == DriveKind::Floppy ? 0
                  : mapping.removable          ? 7
                                               : 11;
  PutLe32(d.data() + 28, static_cast<std::uint32_t>(bus));
  if (o == nullptr || outSize < 8) return FailWith(ERROR_INSUFFICIENT_BUFFER);
  // A buffer too small for everything gets the first 8 bytes, whose second half is the full size.
  // With no texts, one of 20 bytes learns that 40 are needed.
  const DWORD n = outSize >= d.size() ? static_cast<DWORD>(d.size()) : 8;
  std::memcpy(o, d.data(), n);
  return Returned(returned, n);
}

BOOL RawDeviceObject::Control(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize,
                              DWORD* returned) {
  auto* o = static_cast<unsigned char*>(out);
  DriveState& st = StateOf(letter);
  // The input is copied first, since the recorder keeps it and the fault's test looks at it.
  if (st.recording || !st.controlFaults.empty()) {
    const auto* p = static_cast<const unsigned char*>(in);
    std::vector<unsigned char> input;
    if (p != nullptr) input.assign(p, p + inSize);
    // Recorded before the faults are tried, so that a call made to fail is in the list as well.
    if (st.recording)
      st.calls.push_back(testing::DriveCall{testing::DriveCall::Kind::Control, 0, 0, 0, code, input});
    for (auto it = st.controlFaults.begin(); it != st.controlFaults.end(); ++it) {
      if (it->code == code && (!it->matches || it->matches(input))) {
        // Taken out before the erase destroys the entry. The first entry in the order of adding
        // that matches is used up; later ones wait for later calls.
        const DWORD error = it->error;
        st.controlFaults.erase(it);
        return FailWith(error);
      }
    }
  }
  switch (code) {
  case IOCTL_DRIVER_SELECT_MEDIA:
  case IOCTL_DRIVER_LOCK_MEDIA:
  case IOCTL_DRIVER_UNLOCK_MEDIA:
  case IOCTL_DRIVER_WRITE_ACCESS: return DriverControl(code, in, inSize, out, outSize, returned);
  case IOCTL_DISK_FORMAT_TRACKS:
  case IOCTL_DISK_FORMAT_TRACKS_EX:
    if (!FormatTracks(code, in, inSize)) return FALSE;
    return Returned(returned, 0);
  case IOCTL_DISK_DELETE_DRIVE_LAYOUT:
    // Makes the checks of a write and then succeeds without changing a byte on the medium.
    if (mapping.kind != DriveKind::Disk) return FailWith(ERROR_INVALID_FUNCTION);
    if (!canWrite) return FailWith(ERROR_ACCESS_DENIED);
    if (!EnsureMedium()) return FALSE;
    if (IsWriteProtected()) return FailWith(ERROR_WRITE_PROTECT);
    return Returned(returned, 0);
  case IOCTL_DISK_GET_DRIVE_GEOMETRY:
  case IOCTL_DISK_GET_DRIVE_GEOMETRY_EX:
  case IOCTL_DISK_GET_LENGTH_INFO: return GeometryControl(code, o, outSize, returned);
  case IOCTL_DISK_IS_WRITABLE:
    if (!EnsureMedium()) return FALSE;
    if (IsWriteProtected()) return FailWith(ERROR_WRITE_PROTECT);
    return Returned(returned, 0);
  case IOCTL_DISK_GET_MEDIA_TYPES:
  case IOCTL_STORAGE_GET_MEDIA_TYPES: return MediaTypesControl(o, outSize, returned);
  case IOCTL_DISK_CHECK_VERIFY:
  case IOCTL_STORAGE_CHECK_VERIFY:
  case IOCTL_STORAGE_CHECK_VERIFY2:
    // EnsureMedium accepts a file or a block device only, so a CD mapped to a host folder would
    // look empty there. The path's existence is asked instead.
    if (mapping.kind == DriveKind::Cdrom) {
      // A disc is in while its host path exists.
      struct stat cd{};
      if (st.ejected || ::stat(mapping.hostPath.c_str(), &cd) != 0) return FailWith(ERROR_NOT_READY);
      return Returned(returned, 0);
    }
    if (!EnsureMedium()) return FALSE;
    return Returned(returned, 0);
  case IOCTL_STORAGE_GET_DEVICE_NUMBER: {
    if (o == nullptr || outSize < 12) return FailWith(ERROR_INSUFFICIENT_BUFFER);
    PutLe32(o, mapping.kind != DriveKind::Cdrom ? FILE_DEVICE_DISK
               : mapping.dvd                    ? FILE_DEVICE_DVD
                                                : FILE_DEVICE_CD_ROM);
    // The number is made from the letter, so each drive has its own: D gives 3. The last field is
    // 0 for disks and CDs, and all ones for a floppy.
    PutLe32(o + 4, static_cast<std::uint32_t>(letter - 'A'));
    PutLe32(o + 8, mapping.kind == DriveKind::Floppy ? 0xFFFFFFFFu : 0u);
    return Returned(returned, 12);
  }
  case IOCTL_STORAGE_QUERY_PROPERTY: return PropertyControl(in, inSize, o, outSize, returned);
  case FSCTL_LOCK_VOLUME:
    // Needs write access and no other handle that can read or write; handles opened for queries
    // alone do not stand in the way. The holder may lock again. While it holds the lock,
    // OpenRawDevice refuses new opens with read or write access.
    if (!canWrite) return FailWith(ERROR_ACCESS_DENIED);
    if (st.lockHolder != nullptr && st.lockHolder != this) return FailWith(ERROR_ACCESS_DENIED);
    for (RawDeviceObject* other : st.open)
      if (other != this && (other->canRead || other->canWrite)) return FailWith(ERROR_ACCESS_DENIED);
    st.lockHolder = this;
    return Returned(returned, 0);
  case FSCTL_DISMOUNT_VOLUME:
    // No volume is kept for a raw drive, so after the access check there is nothing to do.
    if (!canWrite) return FailWith(ERROR_ACCESS_DENIED);
    return Returned(returned, 0);
  case FSCTL_UNLOCK_VOLUME:
    if (st.lockHolder != this) return FailWith(ERROR_NOT_LOCKED);
    st.lockHolder = nullptr;
    return Returned(returned, 0);
  default: return FailWith(ERROR_INVALID_FUNCTION);
  }
}

bool IsDriverMediaCode(DWORD code) {
  return code == MEDIA_TYPE_DRIVER_EMAX || code == MEDIA_TYPE_DRIVER_AKAI_HD ||
         code == MEDIA_TYPE_DRIVER_AKAI_DD || code == MEDIA_TYPE_DRIVER_MIRAGE;
}

BOOL RawDeviceObject::DriverControl(DWORD code, const void* in, DWORD inSize, void* out,
                                    DWORD outSize, DWORD* returned) {
  // These codes exist for a floppy drive whose map entry has the controller driver; elsewhere they
  // answer as unknown codes.
  if (mapping.kind != DriveKind::Floppy || !mapping.driver) return FailWith(ERROR_INVALID_FUNCTION);
  testing::DriverState& d = StateOf(letter).driver;
  const auto* p = static_cast<const unsigned char*>(in);
  switch (code) {
  case IOCTL_DRIVER_SELECT_MEDIA: {
    if (p == nullptr || inSize != 4 || !IsDriverMediaCode(GetLe32(p))) return FailWith(ERROR_INVALID_PARAMETER);
    // Lasts until another is selected or the medium changes. FormatTracks accepts just this type
    // on such a drive, so the selection has to come before the format.
    d.selectedMedia = GetLe32(p);
    return Returned(returned, 0);
  }
  case IOCTL_DRIVER_LOCK_MEDIA:
    // 0 means that nothing was selected since the medium came in; the lock has to follow a
    // selection.
    if (d.selectedMedia == 0) return FailWith(ERROR_INVALID_PARAMETER);
    d.locked = true;
    return Returned(returned, 0);
  case IOCTL_DRIVER_UNLOCK_MEDIA:
    if (!d.locked) return FailWith(ERROR_NOT_LOCKED);
    d.locked = false;
    return Returned(returned, 0);
  // Takes exactly one byte, 0 or 1, and gives the same byte back in a buffer of exactly one. Write
  // fails while the switch is 0.
  default: { // write access
    if (p == nullptr || inSize != 1 || (p[0] != 0 && p[0] != 1) || out == nullptr || outSize != 1)
      return FailWith(ERROR_INVALID_PARAMETER);
    d.writeAccess = p[0] == 1;
    *static_cast<unsigned char*>(out) = p[0];
    return Returned(returned, 1);
  }
  }
}

BOOL RawDeviceObject::FormatTracks(DWORD code, const void* in, DWORD inSize) {
  if (!canWrite) return FailWith(ERROR_ACCESS_DENIED);
  if (!EnsureMedium()) return FALSE;
  if (IsWriteProtected()) return FailWith(ERROR_WRITE_PROTECT);
  const auto* p = static_cast<const unsigned char*>(in);
  const bool extended = code == IOCTL_DISK_FORMAT_TRACKS_EX;
  // The plain request is five 32-bit values: the media type, the first and last cylinder, the
  // first and last head. The extended one goes on and has its sector count at offset 22.
  if (p == nullptr || inSize < (extended ? 26u : 20u)) return FailWith(ERROR_INVALID_PARAMETER);
  if (!extended && inSize != 20) return FailWith(ERROR_INVALID_PARAMETER);
  const DWORD media = GetLe32(p);
  const DWORD c0 = GetLe32(p + 4), c1 = GetLe32(p + 8), h0 = GetLe32(p + 12), h1 = GetLe32(p + 16);
  DriveState& st = StateOf(letter);
  // With the driver, the type must be the one selected before; without it, the drive formats 720K
  // disks alone.
  const bool mediaOk = mapping.driver ? (st.driver.selectedMedia != 0 && media == st.driver.selectedMedia)
                                      : media == MEDIA_TYPE_F3_720_512;
  if (mapping.kind != DriveKind::Floppy || !mediaOk) return FailWith(ERROR_INVALID_PARAMETER);
  Shape shape{};
  switch (media) {
  case MEDIA_TYPE_DRIVER_EMAX: shape = {80, 2, 10, 512, media}; break;
  case MEDIA_TYPE_DRIVER_AKAI_HD: shape = {80, 2, 10, 1024, media}; break;
  case MEDIA_TYPE_DRIVER_AKAI_DD: shape = {80, 2, 5, 1024, media}; break;
  case MEDIA_TYPE_DRIVER_MIRAGE: shape = {80, 1, 11, 512, media}; break;
  // Left for the 720K type, as the check above let no other through on a drive without the driver.
  default: shape = {80, 2, 9, 512, media}; break;
  }
  if (extended) {
    const DWORD sectors = GetLe16(p + 22);
    // The sector list behind the count must be there in full, two bytes for each: nine sectors
    // need 26 + 18 = 44 bytes. Its numbers are not used; the count alone sets the length of a
    // track.
    if (sectors == 0 || inSize < 26 + 2 * sectors) return FailWith(ERROR_INVALID_PARAMETER);
    shape.sectors = sectors;
  }
  // The heads are checked against the shape, the cylinders by the medium's size in the loop below.
  if (c1 < c0 || h1 < h0 || h1 >= shape.heads) return FailWith(ERROR_INVALID_PARAMETER);
  std::uint64_t size = 0;
  if (!MediumSize(size)) return FALSE;
  const std::uint64_t track = static_cast<std::uint64_t>(shape.sectors) * shape.bytes;
  const std::vector<char> fill(static_cast<std::size_t>(track), static_cast<char>(kFormatFillByte));
  for (DWORD c = c0; c <= c1; ++c) {
    for (DWORD h = h0; h <= h1; ++h) {
      // The heads of a cylinder lie one after the other. With 2 heads and 10 sectors of 512 bytes
      // a track has 5120 bytes, and cylinder 1, head 1 begins at (1 * 2 + 1) * 5120 = 15360.
      const std::uint64_t at = (static_cast<std::uint64_t>(c) * shape.heads + h) * track;
      // Tracks before this one are already filled when the medium turns out too small, but no
      // format is recorded.
      if (at + track > size) return FailWith(ERROR_SECTOR_NOT_FOUND);
      if (::pwrite(fd_, fill.data(), fill.size(), static_cast<off_t>(at)) != static_cast<ssize_t>(fill.size()))
        return FailWithErrno(errno);
    }
  }
  // Recorded for the drive and not for this handle: from now on every handle of the letter checks
  // its transfers against the new sector size, even when a single track was formatted.
  st.formatted = true;
  st.formattedCylinders = shape.cylinders;
  st.formattedHeads = shape.heads;
  st.formattedSectors = shape.sectors;
  st.formattedBytes = shape.bytes;
  st.formattedMedia = mapping.driver ? media : MEDIA_TYPE_F3_720_512;
  return TRUE;
}

bool IsRawDriveMapping(const DriveMapping& m) {
  return m.kind == DriveKind::Floppy || m.kind == DriveKind::Disk || m.kind == DriveKind::Cdrom;
}

// Answers without a handle. A folder or other special file holds no raw medium.
bool MediumPresent(const DriveMapping& m) {
  if (StateOf(m.letter).ejected) return false;
  struct stat st{};
  if (::stat(m.hostPath.c_str(), &st) != 0) return false;
  if (S_ISREG(st.st_mode)) return true;
  if (!S_ISBLK(st.st_mode)) return false;
  const int fd = ::open(m.hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  // Just "no medium" counts as empty. A device that could not be opened for another reason, such
  // as missing permission, is taken to hold one.
  if (fd < 0) return errno != ENOMEDIUM;
  ::close(fd);
  return true;
}

} // namespace

// Writes 24 bytes, which the caller must have room for. The media type stands between the
// cylinders and the heads, unlike in the usual order of a geometry; DecodeDiskGeometry reads the
// same places.
void EncodeDiskGeometry(const DiskGeometry& g, void* out24) {
  auto* o = static_cast<unsigned char*>(out24);
  PutLe64(o, static_cast<std::uint64_t>(g.Cylinders));
  PutLe32(o + 8, g.MediaType);
  PutLe32(o + 12, g.TracksPerCylinder);
  PutLe32(o + 16, g.SectorsPerTrack);
  PutLe32(o + 20, g.BytesPerSector);
}

DiskGeometry DecodeDiskGeometry(const void* in24) {
  const auto* p = static_cast<const unsigned char*>(in24);
  DiskGeometry g;
  g.Cylinders = static_cast<LONGLONG>(GetLe64(p));
  g.MediaType = GetLe32(p + 8);
  g.TracksPerCylinder = GetLe32(p + 12);
  g.SectorsPerTrack = GetLe32(p + 16);
  g.BytesPerSector = GetLe32(p + 20);
  return g;
}

BOOL DeviceIoControl(HANDLE device, DWORD ioControlCode, const void* inBuffer, DWORD inBufferSize,
                     void* outBuffer, DWORD outBufferSize, DWORD* bytesReturned, void* overlapped) {
  if (bytesReturned != nullptr) *bytesReturned = 0;
  // Every call is finished before it returns, so a request for an overlapped one is refused.
  if (overlapped != nullptr) return FailWith(ERROR_INVALID_PARAMETER);
  HandleObject* object = LookupHandle(device);
  if (object == nullptr) return FALSE;
  auto* raw = dynamic_cast<RawDeviceObject*>(object);
  if (raw == nullptr) return FailWith(ERROR_INVALID_FUNCTION);
  // Tried before the object gets the call: one that fails here is not recorded and uses up no
  // fault of FailMatchingControl.
  if (const testing::FaultHit hit = testing::CheckHandleCall(testing::FaultCall::DeviceIoControl, device);
      hit.fires)
    return FailWith(hit.error);
  return raw->Control(ioControlCode, inBuffer, inBufferSize, outBuffer, outBufferSize,
                      bytesReturned);
}

HANDLE OpenRawDevice(const DeviceOpenRequest& request) {
  // Other forms of path, and letters mapped to something else than a raw medium, go on to the
  // general answer.
  if (request.path.form != PathForm::RawDrive) return OpenDeviceWithoutDriver(request);
  const DriveMapping* mapping = FindDriveMapping(request.path.drive);
  if (mapping == nullptr || !IsRawDriveMapping(*mapping)) return OpenDeviceWithoutDriver(request);
  auto fail = [](DWORD e) {
    SetLastError(e);
    return INVALID_HANDLE_VALUE;
  };
  // A device is never created or truncated.
  if (request.creationDisposition != OPEN_EXISTING && request.creationDisposition != OPEN_ALWAYS)
    return fail(ERROR_INVALID_PARAMETER);
  const char letter = mapping->letter;
  const bool canRead = WantsReadAccess(request.desiredAccess);
  const bool canWrite = WantsWriteAccess(request.desiredAccess);
  // These two checks concern writing alone: the system drive and a device the host has mounted can
  // still be opened for reading.
  if (canWrite) {
    if (IsSystemDriveLetter(letter)) return fail(ERROR_ACCESS_DENIED);
    struct stat st{};
    if (::stat(mapping->hostPath.c_str(), &st) == 0 && S_ISBLK(st.st_mode) &&
        IsMountedByHost(st.st_rdev))
      return fail(ERROR_ACCESS_DENIED);
  }
  // Opens refused above are not recorded; those refused below, by the lock or by the sharing, are.
  DriveState& state = StateOf(letter);
  if (state.recording)
    state.calls.push_back(testing::DriveCall{testing::DriveCall::Kind::Open, request.desiredAccess,
                                             request.shareMode, request.flagsAndAttributes, 0, {}});
  if (state.lockHolder != nullptr && (canRead || canWrite)) return fail(ERROR_ACCESS_DENIED);
  auto obj = std::make_unique<RawDeviceObject>();
  // Set before the share is asked for, because a refusal destroys the object and its Release looks
  // up the state by this letter.
  obj->letter = letter;
  obj->mapping = *mapping;
  obj->canRead = canRead;
  obj->canWrite = canWrite;
  if (!AcquireShare(DriveShareKey(letter), request.desiredAccess, request.shareMode, obj->ticket))
    return INVALID_HANDLE_VALUE;
  // The medium is opened now when it is there; a drive without one still opens.
  obj->EnsureMedium();
  // Taken before the object moves into the handle table, which owns it from then on. It joins the
  // open set after the last check that can refuse the open.
  RawDeviceObject* raw = obj.get();
  state.open.insert(raw);
  const HANDLE h = RegisterHandle(std::move(obj));
  // The attempt to open the medium may have left an error for an empty drive, though the open
  // itself succeeded.
  SetLastError(ERROR_SUCCESS);
  return h;
}

namespace {
// The host object a Windows path names, by stat.
bool HostObjectOf(const std::string& path, struct stat& st) {
  std::string host;
  // A raw drive stands for its host file or device, any other path for the file it maps to. stat
  // follows links, so two names of one file are found to be the same.
  if (const char letter = RawDriveLetter(path); letter != 0) {
    const DriveMapping* mapping = FindDriveMapping(letter);
    if (mapping == nullptr || !IsRawDriveMapping(*mapping)) return false;
    host = mapping->hostPath;
  } else if (!WindowsPathToHostPath(path, host)) {
    return false;
  }
  return ::stat(host.c_str(), &st) == 0;
}
} // namespace

// Answers 1 for the same object, 0 for different ones and -1 when either path can not be resolved.
// A floppy image and the drive letter it is mapped to give 1. The caller's last error is kept.
int IsSameHostObject(const std::string& pathA, const std::string& pathB) {
  const DWORD saved = GetLastError();
  struct stat a{}, b{};
  const bool known = HostObjectOf(pathA, a) && HostObjectOf(pathB, b);
  SetLastError(saved);
  if (!known) return -1;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino ? 1 : 0;
}

LONG NtQueryVolumeInformationFile(HANDLE file, IoStatusBlock* status, void* information, DWORD length,
                                  int informationClass) {
  constexpr LONG kInvalidHandle = static_cast<LONG>(0xC0000008u);
  constexpr LONG kInvalidClass = static_cast<LONG>(0xC0000003u);
  LONG result = 0;
  // A cast from null gives null, so an unknown handle and one that is no raw drive end in the same
  // status.
  auto* raw = dynamic_cast<RawDeviceObject*>(LookupHandle(file));
  if (raw == nullptr) {
    result = kInvalidHandle;
  } else if (informationClass != 4 || information == nullptr || length < 8) {
    result = kInvalidClass;
  } else {
    const bool floppy = raw->mapping.kind == DriveKind::Floppy;
    const DWORD characteristics = floppy ? FILE_FLOPPY_DISKETTE | FILE_REMOVABLE_MEDIA
                                  : raw->mapping.removable || raw->mapping.usb ? FILE_REMOVABLE_MEDIA
                                                                              : 0;
    auto* o = static_cast<unsigned char*>(information);
    PutLe32(o, FILE_DEVICE_DISK);
    PutLe32(o + 4, characteristics);
  }
  // Filled in on failure too, with 0 bytes; the result goes back as a status and not through the
  // last error.
  if (status != nullptr) {
    status->Status = result;
    status->Information = result == 0 ? 8 : 0;
  }
  return result;
}

void InstallRawDeviceHooks() {
  // For callers that look the function up by module and name.
  RegisterModuleExport("ntdll.dll", "NtQueryVolumeInformationFile",
                       reinterpret_cast<FARPROC>(&NtQueryVolumeInformationFile));
  SetDeviceOpenHook(OpenRawDevice);
  SetDeviceVolumeHook([](const DriveMapping& drive, VolumeInformation&) -> BOOL {
    // A raw medium carries no volume the host can read.
    if (IsRawDriveMapping(drive) && MediumPresent(drive)) return FailWith(ERROR_UNRECOGNIZED_VOLUME);
    return FailWith(ERROR_NOT_READY);
  });
}

namespace testing {

void SetMediumPresent(char letter, bool present) {
  DriveState& st = StateOf(static_cast<char>(UpperWindows1252(static_cast<unsigned char>(letter))));
  // Just a real change drops the format and the driver's state; putting in a disk that is already
  // there leaves them.
  if (st.ejected != !present) st.MediumChanged();
  st.ejected = !present;
}

void SetMediumWriteProtected(char letter, bool writeProtected) {
  StateOf(static_cast<char>(UpperWindows1252(static_cast<unsigned char>(letter)))).writeProtected =
      writeProtected;
}

void InjectReadError(char letter, std::uint64_t offset, DWORD error) {
  auto& faults =
      StateOf(static_cast<char>(UpperWindows1252(static_cast<unsigned char>(letter)))).readFaults;
  // Error 0 takes the fault away. The offset should be the start of a sector, since the sector
  // counted from it is what fails.
  if (error == 0)
    faults.erase(offset);
  else
    faults[offset] = error;
}

void InjectWriteError(char letter, std::uint64_t offset, DWORD error) {
  auto& faults =
      StateOf(static_cast<char>(UpperWindows1252(static_cast<unsigned char>(letter)))).writeFaults;
  if (error == 0)
    faults.erase(offset);
  else
    faults[offset] = error;
}

void InjectCloseError(char letter, DWORD error) {
  const char drive = static_cast<char>(UpperWindows1252(static_cast<unsigned char>(letter)));
  // Kept in the general fault list under the drive's name, for the first close that matches, and
  // not in DriveState; ResetRawDevices does not touch it.
  FailNthCall(FaultCall::CloseHandle, std::string(1, drive) + ":", 1, error);
}

void ResetRawDevices() {
  // The entries are cleared one by one and not erased: the lock holder and the open set belong to
  // handles that may still be open, and they stay.
  for (auto& [letter, state] : States()) {
    state.ejected = false;
    state.writeProtected = false;
    state.readFaults.clear();
    state.mediaTypesSet = false;
    state.mediaTypes.clear();
    state.vendorOffset = 0;
    state.writeFaults.clear();
    state.MediumChanged();
    state.recording = false;
    state.calls.clear();
    state.controlFaults.clear();
  }
  g_mediaTypeQueries = 0;
}

void StartDriveRecorder(char letter) {
  DriveState& st = StateOf(static_cast<char>(UpperWindows1252(static_cast<unsigned char>(letter))));
  // Starting again throws away what was recorded before.
  st.recording = true;
  st.calls.clear();
}

// Refers to the live list: later calls on the drive add to it, and a new start or a reset empties
// it. Copy it to compare two moments.
const std::vector<DriveCall>& RecordedDriveCalls(char letter) {
  return StateOf(static_cast<char>(UpperWindows1252(static_cast<unsigned char>(letter)))).calls;
}

void FailMatchingControl(char letter, DWORD code,
                         std::function<bool(const std::vector<unsigned char>&)> matches, DWORD error) {
  StateOf(static_cast<char>(UpperWindows1252(static_cast<unsigned char>(letter))))
      .controlFaults.push_back({code, std::move(matches), error});
}

DriverState GetDriverState(char letter) {
  return StateOf(static_cast<char>(UpperWindows1252(static_cast<unsigned char>(letter)))).driver;
}

void SetDriveMediaTypes(char letter, const std::vector<DiskGeometry>& types) {
  DriveState& st = StateOf(static_cast<char>(UpperWindows1252(static_cast<unsigned char>(letter))));
  st.mediaTypesSet = true;
  st.mediaTypes = types;
}

// An offset of 0 goes back to the real place of the text.
void SetVendorTextOffset(char letter, std::uint32_t offset) {
  StateOf(static_cast<char>(UpperWindows1252(static_cast<unsigned char>(letter)))).vendorOffset = offset;
}

int CountMediaTypeQueries() { return g_mediaTypeQueries; }

} // namespace testing

} // namespace qorv::plat
