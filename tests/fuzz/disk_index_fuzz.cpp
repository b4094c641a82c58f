// The index of a sampler hard disk: summary, bank index and cluster map read
// from an image file whose first sectors are the fuzzed bytes, then a short
// range of every bank found. Byte 0 picks the image type; the rest lies over
// the start of a small good disk, so the readers are reached past their
// first checks.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "filesys/bank_clusters.h"
#include "filesys/bank_index.h"
#include "filesys/hard_disk_image.h"
#include "fuzz/fuzz_bank_reads.h"
#include "fuzz/fuzz_media.h"
#include "fuzz/fuzz_target.h"
#include "media/disk_access.h"
#include "records/location.h"

namespace {

using namespace qorv;

constexpr std::array<ImageType, 5> kTypes{kImageTypeEmaxIIHardDiskImage, kImageTypeEmuIIIHardDiskImage,
                                          kImageTypeEmaxIHardDiskImage, kImageTypeEmaxIIHardDisk,
                                          kImageTypeEmaxIFloppyImage};

const std::vector<std::uint8_t>& GoodDisk() {
  static const std::vector<std::uint8_t> bytes = [] {
    qorv::testing::HardDiskImageBuilder b;
    b.clusters = 4;
    b.totalSectors = 6 + 4 * 128;
    b.AddEntry(120, "EMAX2 Software", {1}, 65536);
    b.AddEntry(3, "Bank", {2, 4}, 700);
    return b.Build();
  }();
  return bytes;
}

} // namespace

QORV_FUZZ_TARGET(disk_index) {
  if (size < 1) return;
  const ImageType type = kTypes[data[0] % kTypes.size()];
  // Type 6 wants the whole Emax-I disk: sparse beyond what was given.
  static fuzz::FuzzImageDrive plain('Q', "disk.img", GoodDisk());
  static fuzz::FuzzImageDrive whole('R', "disk.img", GoodDisk(), 19915776);
  fuzz::FuzzImageDrive& drive = type == kImageTypeEmaxIHardDiskImage ? whole : plain;
  const std::size_t over = std::min<std::size_t>(size - 1, 3072);
  std::vector<std::uint8_t> start(GoodDisk().begin(), GoodDisk().begin() + 3072);
  std::copy(data + 1, data + 1 + over, start.begin());
  if (!drive.Prepare(0, start)) return;
  const std::string& name = drive.name();

  CallContext ctx;
  LocationRecord location;
  InitLocation(ctx, &location);
  location.imageType = type;
  location.name = name;
  location.fullPath = drive.Win();
  BankReadingContext context = NewBankReadingContext(ctx);
  if (!ReadDiskIndex(ctx, location, 1, 0, &context).ok()) return;
  QORV_FUZZ_CHECK(!context.clusters.empty());
  QORV_FUZZ_CHECK(context.clusters.size() <= 0x7FFE || type == kImageTypeEmaxIHardDiskImage);
  fuzz::ReadFirstBanks(ctx, location, context);
  FreeBankReadingContext(ctx, &context);
}
