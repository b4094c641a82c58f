// Detection of the Emulator II file system on arbitrary areas of 7168 bytes
// (a floppy image, read as it lies) and of 71680 bytes with arbitrary
// additional-cylinder blocks (a hard-disk image with its bad sectors): it
// never fails, and a found record is a valid one.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/program_wiring.h"
#include "catalogue/image_types.h"
#include "filesys/emu2/emu2_detection.h"
#include "fuzz/fuzz_target.h"
#include "records/location.h"

// As for the translation targets, a low threshold keeps libFuzzer's list of
// rare features short: more runs in the same time at the same coverage.
QORV_FUZZ_TARGET_WITH_FLAG(eii_detection, "-entropic_feature_frequency_threshold=8") {
  using namespace qorv;
  CallContext ctx;
  ctx.services = &ProgramServices(); // the bank code that the file systems call
  LocationRecord location;
  InitLocation(ctx, &location);
  location.name = "fuzz.img";
  // The buffers are kept between inputs, each of its one size, and filled
  // anew: fresh ones of tens of kilobytes for every input cost a good share
  // of a small input's time.
  static std::vector<std::uint8_t> floppyArea(7168), diskArea(71680), blocks(kEiiCandidatePlaces * kEiiCylinderBlockSize),
      out(7168);
  const auto run = [&](ImageType type, std::size_t length, bool cylinder) {
    std::vector<std::uint8_t>& area = length == floppyArea.size() ? floppyArea : diskArea;
    std::fill(std::copy_n(data, std::min(size, length), area.begin()), area.end(), std::uint8_t{0});
    std::array<std::int32_t, kEiiCandidatePlaces> flags{};
    std::fill(blocks.begin(), blocks.end(), std::uint8_t{0xFF});
    if (cylinder && size > length) {
      const std::size_t extra = std::min(size - length, blocks.size());
      std::copy_n(data + length, extra, blocks.begin());
      for (int p = 0; p < kEiiCandidatePlaces; ++p) flags[static_cast<std::size_t>(p)] = data[p % size] & 1;
    }
    std::fill(out.begin(), out.end(), std::uint8_t{0});
    EiiFileSystemMeta meta;
    std::int32_t found = -1, status = -1;
    location.imageType = type;
    const ResultRecord r = DetectEiiFileSystem(
        ctx, location,
        {.imageType = type, .data = area.data(), .length = area.size(),
         .cylinderFlags = cylinder ? flags.data() : nullptr, .cylinderBlocks = cylinder ? blocks.data() : nullptr},
        {.metaArea = out.data(), .meta = &meta, .found = &found, .status = &status});
    // A block that the detection was told is valid but is not stops it.
    if (!r.ok()) {
      QORV_FUZZ_CHECK(cylinder && r.code == 2491);
      return;
    }
    QORV_FUZZ_CHECK(found == 0 || found == 1);
    if (found == 1) {
      QORV_FUZZ_CHECK(status == 1);
      QORV_FUZZ_CHECK(meta.SlotCount == 23 || meta.SlotCount == 46);
    }
  };
  if (size == 0) return;
  run(kImageTypeEmuIIFloppyImage, 7168, false);
  run(kImageTypeEmuIIHardDiskImage, 71680, true);
}
