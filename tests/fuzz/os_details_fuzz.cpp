// Operating-system files and floppy images: the marker, model and size checks
// and the name identification take any bytes and answer with a record whose
// status tells what was found; an OS file written from the bytes reads back
// the same. Byte 0 picks the image type, the rest is the file.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include "catalogue/image_types.h"
#include "fuzz/fuzz_target.h"
#include "os/os_details.h"
#include "os/os_identify.h"
#include "os/os_transfer.h"
#include "platform/config.h"
#include "platform/host_fs.h"
#include "platform/testing/temp_drive.h"
#include "records/location.h"

namespace {

using namespace qorv;

// Emax OS file, Emulator III OS file, Akai OS file, Emax II floppy image,
// Emulator III OS floppy image.
constexpr std::array<ImageType, 5> kOsTypes{kImageTypeEmaxOs, kImageTypeEmuIIIOs, kImageTypeAkaiOs,
                                            kImageTypeEmaxIIFloppyImage, kImageTypeEmuIIIOsFloppyImage};
constexpr std::size_t kFloppyImageSize = 819200;

// Makes the host file hold `bytes`, zeros past them, `length` bytes in all.
// The file as the last input left it is `before` up to its length (zeros
// past `held` bytes of it), so only the blocks that differ are written: a
// whole write of a floppy-sized file for every input cost more than the
// reading of it. False when the host refuses; the next call then writes the
// file whole.
bool PutHostFile(const std::string& host, std::span<const std::uint8_t> before, std::size_t held,
                 std::span<const std::uint8_t> bytes, std::size_t length) {
  static constexpr std::size_t kUnknown = SIZE_MAX;
  static std::size_t fileLength = kUnknown;
  const std::size_t known = fileLength;
  fileLength = kUnknown;
  const int fd = plat::host::Open(host.c_str(), O_WRONLY | O_CREAT, 0666);
  if (fd < 0) return false;
  const std::size_t n = std::min(bytes.size(), length);
  // Bytes of `before` past the old file's end are not in it, and a file of
  // another length is not the one left: write whole.
  struct stat st {};
  const bool whole = known == kUnknown || held > known || plat::host::Fstat(fd, &st) != 0 ||
                     static_cast<std::size_t>(st.st_size) != known;
  bool ok = !whole || plat::host::Ftruncate(fd, 0) == 0;
  constexpr std::size_t kBlock = 4096;
  std::size_t first = whole ? 0 : n, last = whole ? n : 0;
  if (!whole)
    for (std::size_t at = 0; at < n; at += kBlock) {
      const std::size_t count = std::min(kBlock, n - at);
      if (std::memcmp(bytes.data() + at, before.data() + at, count) == 0) continue;
      first = std::min(first, at);
      last = at + count;
    }
  for (std::size_t at = first; ok && at < last;) {
    const ssize_t w = plat::host::Pwrite(fd, bytes.data() + at, last - at, static_cast<off_t>(at));
    ok = w > 0;
    at += ok ? static_cast<std::size_t>(w) : 0;
  }
  // Old bytes past the new ones go; the rest of the length is a hole.
  if (ok && !whole && held > n) ok = plat::host::Ftruncate(fd, static_cast<off_t>(n)) == 0;
  if (ok) ok = plat::host::Ftruncate(fd, static_cast<off_t>(length)) == 0;
  ok = plat::host::Close(fd) == 0 && ok;
  if (ok) fileLength = length;
  return ok;
}

} // namespace

QORV_FUZZ_TARGET(os_details) {
  if (size < 1) return;
  // One drive for the process, in the memory tree, mapped again for every
  // input as the disk targets do: a fresh folder per input was a good share
  // of a small one.
  static const plat::testing::TempDrive drive('Q', plat::testing::TempDriveStore::Memory);
  plat::testing::MapFolderDrive(drive.letter(), drive.hostRoot());
  const ImageType type = kOsTypes[data[0] % kOsTypes.size()];
  const std::size_t given = size - 1;
  const bool whole = type == kImageTypeEmaxIIFloppyImage || type == kImageTypeEmuIIIOsFloppyImage;
  // The file's bytes in room kept between inputs, zeros past them; what an
  // earlier input left behind them is cleared. A fresh floppy-sized buffer
  // for every input cost more than the reading.
  static std::vector<std::uint8_t> room;
  static std::size_t left = 0;
  if (room.size() < std::max(given, kFloppyImageSize)) room.resize(std::max(given, kFloppyImageSize), 0);
  // The floppy images are whole: zeros past the given bytes (left sparse in
  // the file).
  const std::size_t length = whole ? kFloppyImageSize : given;
  const std::string name = "os.bin";
  if (!PutHostFile(drive.Host(name), room, left, {data + 1, given}, length)) return;
  std::copy_n(data + 1, given, room.begin());
  if (left > given) std::fill(room.begin() + static_cast<std::ptrdiff_t>(given), room.begin() + static_cast<std::ptrdiff_t>(left), 0);
  left = given;
  const std::span<const std::uint8_t> file(room.data(), length);

  CallContext ctx;
  LocationRecord location;
  InitLocation(ctx, &location);
  location.imageType = type;
  location.name = name;
  location.fullPath = drive.Win(name);
  for (int skip = 0; skip <= 1; ++skip) {
    OsList list(1);
    InitOsInfo(ctx, &list.front());
    list.front().location = location;
    OsDetailsRequest req;
    req.skipIdentification = skip;
    int valid = -1;
    std::vector<ResultRecord> results;
    const ResultRecord r = ReadOsDetails(ctx, list, req, &valid, &results);
    QORV_FUZZ_CHECK(valid == 0 || valid == 1);
    const OsInfo& os = list.front();
    QORV_FUZZ_CHECK(os.status >= 0 && os.status <= 2);
    QORV_FUZZ_CHECK(os.version.size() <= 17);
    QORV_FUZZ_CHECK(r.ok() || r.code != 0);
    if (r.ok()) QORV_FUZZ_CHECK(os.status == 1 || os.status == 2);
  }

  // The name analysis alone.
  const std::string text(reinterpret_cast<const char*>(data + 1), std::min<std::size_t>(size - 1, 16));
  OsRevision rev;
  QORV_FUZZ_CHECK(IdentifyOsRevision(ctx, data[0] % 5, text, file, &rev).ok());
  QORV_FUZZ_CHECK(rev.revision >= -5 && rev.revision <= 7);
  QORV_FUZZ_CHECK(rev.recognised == 0 || rev.recognised == 1);

  // An OS file written from the bytes reads back the same.
  if (type == kImageTypeEmaxOs && !file.empty()) {
    OsInfo os;
    InitOsInfo(ctx, &os);
    os.location = location;
    const std::uint32_t last = static_cast<std::uint32_t>(file.size() - 1);
    QORV_FUZZ_CHECK(WriteOsData(ctx, os, 0, last, file, {}, {}).ok());
    static std::vector<std::uint8_t> back; // room kept between inputs
    back.assign(file.size(), 0);
    QORV_FUZZ_CHECK(ReadOsData(ctx, os, 0, last, back, {}, 0, nullptr).ok());
    QORV_FUZZ_CHECK(std::equal(back.begin(), back.end(), file.begin(), file.end()));
  }
}
