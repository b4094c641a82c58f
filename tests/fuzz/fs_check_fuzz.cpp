// The file-system check of a hard-disk image: the fuzzed bytes lie over the
// start of a consistent Emax II image; byte 0 picks the image type and the
// whole-image validation and details run over it.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/program_wiring.h"
#include "catalogue/image_types.h"
#include "filesys/check/check_images.h"
#include "filesys/fs_details.h"
#include "filesys/fs_validation.h"
#include "fuzz/fuzz_clock.h"
#include "fuzz/fuzz_media.h"
#include "fuzz/fuzz_target.h"
#include "records/location.h"

namespace {

using namespace qorv;

constexpr std::array<ImageType, 4> kCheckedTypes{kImageTypeEmaxIIHardDiskImage, kImageTypeEmuIIIHardDiskImage,
                                                 kImageTypeEmaxIHardDiskImage, kImageTypeEmuIIHardDiskImage};

// A consistent Emax II image of 4 banks.
const std::vector<std::uint8_t>& GoodEmaxIIImage() {
  static const std::vector<std::uint8_t> bytes = [] {
    qorv::testing::SignatureImage good;
    good.t = 32 + 4 * 128;
    good.n = 4;
    good.size = static_cast<std::uint64_t>(good.t) * 512;
    return good.Build();
  }();
  return bytes;
}

constexpr std::size_t kFsCheckFuzzedSpan = 6144;

} // namespace

QORV_FUZZ_TARGET(fs_check) {
  if (size < 1) return;
  const fuzz::ScopedFuzzClock clock; // the retries of a failed read wait on it
  static fuzz::FuzzImageDrive drive('Q', "hd.img", GoodEmaxIIImage());
  const std::vector<std::uint8_t>& image = GoodEmaxIIImage();
  std::vector<std::uint8_t> start(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(kFsCheckFuzzedSpan));
  std::copy(data + 1, data + 1 + std::min<std::size_t>(size - 1, kFsCheckFuzzedSpan), start.begin());
  if (!drive.Prepare(0, start)) return;
  const ImageType type = kCheckedTypes[data[0] % kCheckedTypes.size()];
  const std::string& name = drive.name();

  CallContext ctx;
  ctx.services = &ProgramServices(); // the bank code that the file systems call
  LocationRecord location;
  InitLocation(ctx, &location);
  location.imageType = type;
  location.name = name;
  location.fullPath = drive.Win();
  std::int64_t measured = -1;
  const ResultRecord r = ValidateFileSystem(ctx, (data[0] >> 2) & 1, &location, &measured, nullptr);
  QORV_FUZZ_CHECK(measured == static_cast<std::int64_t>(image.size()));
  QORV_FUZZ_CHECK(r.ok() || r.code == 482 || (r.code >= 228 && r.code <= 234) || (r.code >= 2378 && r.code <= 2382));

  ImageDetails details;
  details.location = location;
  details.location.imageType = type;
  const ResultRecord d = GetFileSystemDetails(ctx, 1, &details);
  QORV_FUZZ_CHECK(details.usedPercent >= 0 && details.usedPercent <= 100);
  QORV_FUZZ_CHECK(d.ok() || d.code != 0);
}
