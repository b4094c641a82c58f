// The file system of an Emulator III hard-disk image: the header area of a
// new 100 MB image as the generator builds it, over a sparse file of the
// image's size. Byte 0 picks where the rest of the fuzzed bytes go (the
// first sector, the cluster map, the name area or the bank index); the
// index, the cluster map, the first bytes of the banks found and the image
// details are then read.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "filesys/bank_clusters.h"
#include "filesys/bank_index.h"
#include "filesys/fs_details.h"
#include "filesys/fs_generation.h"
#include "media/disk_access.h"
#include "fuzz/fuzz_clock.h"
#include "fuzz/fuzz_bank_reads.h"
#include "fuzz/fuzz_media.h"
#include "fuzz/fuzz_target.h"
#include "records/location.h"

namespace {

using namespace qorv;

constexpr ImageType kDiskType = kImageTypeEmuIIIHardDiskImage;
// Sectors of the smallest model's areas: start, cluster map, names, index.
constexpr std::array<std::size_t, 4> kSpanStarts{0, 6 * 512, 8 * 512, 9 * 512};
constexpr std::size_t kSpanLength = 4096;
constexpr std::size_t kFuzzedArea = 9 * 512 + kSpanLength;

struct GeneratedImage {
  std::vector<std::uint8_t> header;
  std::uint64_t length = 0;
};

const GeneratedImage& Generated() {
  static const GeneratedImage image = [] {
    GeneratedImage g;
    CallContext ctx;
    LocationRecord l;
    InitLocation(ctx, &l);
    l.imageType = kDiskType;
    l.name = "E3.IMG";
    l.fullPath = "Q:\\E3.IMG";
    std::int32_t headerSize = 0;
    (void)GenerateFileSystem(ctx, {.mode = kGenerateMeasure, .diskImageType = kDiskType, .location = l, .sizeCode = 0},
                             {.fileSystemBytes = &g.length, .headerBufferSize = &headerSize});
    std::vector<std::uint8_t> buffer(std::max<std::size_t>(static_cast<std::size_t>(std::max(headerSize, 0)), kFuzzedArea));
    if (GenerateFileSystem(ctx, {.mode = kGenerateBuildHeader, .diskImageType = kDiskType, .location = l, .sizeCode = 0,
                                 .buffer = buffer})
            .ok())
      g.header = std::move(buffer);
    if (g.header.size() < kFuzzedArea) g.header.resize(kFuzzedArea, 0);
    return g;
  }();
  return image;
}

} // namespace

QORV_FUZZ_TARGET(eiii_disk) {
  if (size < 1) return;
  const fuzz::ScopedFuzzClock clock; // the retries of a failed read wait on it
  const GeneratedImage& image = Generated();
  static fuzz::FuzzImageDrive drive('Q', "e3.img", image.header, image.length);
  static std::vector<std::uint8_t> area; // its storage taken once
  area.assign(image.header.begin(), image.header.begin() + static_cast<std::ptrdiff_t>(kFuzzedArea));
  const std::size_t at = kSpanStarts[data[0] % kSpanStarts.size()];
  std::copy(data + 1, data + 1 + std::min<std::size_t>(size - 1, kSpanLength), area.begin() + static_cast<std::ptrdiff_t>(at));
  if (!drive.Prepare(0, area)) return;

  CallContext ctx;
  LocationRecord location;
  InitLocation(ctx, &location);
  location.imageType = kDiskType;
  location.name = drive.name();
  location.fullPath = drive.Win();
  BankReadingContext context = NewBankReadingContext(ctx);
  if (ReadDiskIndex(ctx, location, 1, 0, &context).ok()) {
    QORV_FUZZ_CHECK(!context.clusters.empty());
    QORV_FUZZ_CHECK(context.clusters.size() <= 0x7FFE);
    fuzz::ReadFirstBanks(ctx, location, context);
  }
  FreeBankReadingContext(ctx, &context);

  ImageDetails details;
  details.location = location;
  const ResultRecord d = GetFileSystemDetails(ctx, 1, &details);
  QORV_FUZZ_CHECK(details.usedPercent >= 0 && details.usedPercent <= 100);
  QORV_FUZZ_CHECK(d.ok() || d.code != 0);
}
