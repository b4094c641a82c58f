// Operating-system files and floppy images: the marker, model and size checks
// and the name identification take any bytes and answer with a record whose
// status tells what was found; an OS file written from the bytes reads back
// the same. Byte 0 picks the image type, the rest is the file.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "os/os_details.h"
#include "os/os_identify.h"
#include "os/os_transfer.h"
#include "platform/testing/temp_drive.h"
#include "records/location.h"

namespace {

using namespace qorv;

// Emax OS file, Emulator III OS file, Akai OS file, Emax II floppy image,
// Emulator III OS floppy image.
constexpr std::array<ImageType, 5> kOsTypes{10, 51, 16, 43, 53};

} // namespace

QORV_FUZZ_TARGET(os_details) {
  if (size < 1) return;
  plat::testing::TempDrive drive('Q');
  const ImageType type = kOsTypes[data[0] % kOsTypes.size()];
  std::vector<std::uint8_t> file(data + 1, data + size);
  const std::string name = "os.bin";
  // From the bytes as characters: a text built from the vector's iterators
  // is copied byte by byte.
  if (!drive.WriteHostFile(name, std::string(reinterpret_cast<const char*>(data + 1), size - 1))) return;
  // The floppy images are whole: zeros past the given bytes, left sparse in
  // the file.
  if (type == 43 || type == 53) {
    std::error_code failed;
    if (file.size() != 819200) std::filesystem::resize_file(drive.Host(name), 819200, failed);
    if (failed) return;
    file.resize(819200, 0);
  }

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
  if (type == 10 && !file.empty()) {
    OsInfo os;
    InitOsInfo(ctx, &os);
    os.location = location;
    const std::uint32_t last = static_cast<std::uint32_t>(file.size() - 1);
    QORV_FUZZ_CHECK(WriteOsData(ctx, os, 0, last, file, {}, {}).ok());
    std::vector<std::uint8_t> back(file.size(), 0);
    QORV_FUZZ_CHECK(ReadOsData(ctx, os, 0, last, back, {}, 0, nullptr).ok());
    QORV_FUZZ_CHECK(back == file);
  }
}
