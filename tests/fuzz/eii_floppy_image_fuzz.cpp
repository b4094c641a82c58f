// The file system of an Emulator II floppy image: a 560 KB image holding the
// null preset bank and the file system the program writes for it, with the
// fuzzed bytes over the meta area, the directory and the bank's first bytes.
// The file-system read never fails on what the image holds, a found record
// is a valid one and an unfound one stays at its defaults, and the image's
// index and its bank read cleanly or fail. The file-system read looks for a
// hard disk's meta area at the hard disk's place (68096, inside the
// operating-system area), not at the floppy's own directory (75264): the
// image as the program writes it is found only with such an area laid over
// it (seed hard_disk_meta_area); written_null_preset is read as not found.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/program_wiring.h"
#include "filesys/bank_clusters.h"
#include "filesys/bank_index.h"
#include "filesys/emu2/emu2_bank_services.h"
#include "filesys/emu2/emu2_fs_transfer.h"
#include "filesys/emu2/emu2_fs_reading.h"
#include "fuzz/fuzz_clock.h"
#include "fuzz/fuzz_media.h"
#include "fuzz/fuzz_target.h"
#include "media/disk_access.h"
#include "platform/testing/temp_drive.h"
#include "records/location.h"

namespace {

using namespace qorv;

constexpr ImageType kType = kImageTypeEmuIIFloppyImage;
constexpr std::size_t kImageLength = 573440;
constexpr std::size_t kBankAt = 78848;
constexpr std::size_t kFuzzedAt = 68096;        // the meta area of the hard-disk layout
constexpr std::size_t kFuzzedLength = 11776;    // up to the bank's first kilobyte

// A blank image with the null preset bank, given its file system by the
// program's own writer.
const std::vector<std::uint8_t>& GoodFloppy() {
  static const std::vector<std::uint8_t> bytes = [] {
    std::vector<std::uint8_t> image(kImageLength, 0);
    CallContext ctx;
    ctx.services = &ProgramServices(); // the bank code that the file systems call
    std::vector<std::uint8_t> bank;
    if (!CallBuildNullPresetBankImage(ctx, &bank, nullptr).ok()) return image;
    bank.resize(std::min(bank.size(), kImageLength - kBankAt));
    std::copy(bank.begin(), bank.end(), image.begin() + static_cast<std::ptrdiff_t>(kBankAt));
    const plat::testing::TempDrive drive('P');
    if (!drive.WriteHostFile("fd.img", std::string(image.begin(), image.end()))) return image;
    LocationRecord location;
    InitLocation(ctx, &location);
    location.imageType = kType;
    location.name = "fd.img";
    location.fullPath = drive.Win("fd.img");
    if (!WriteEiiFileSystemToImage(ctx, 0, 0, location, plat::INVALID_HANDLE_VALUE, nullptr, bank).ok()) return image;
    const std::string written = drive.ReadHostFile("fd.img");
    if (written.size() == kImageLength) image.assign(written.begin(), written.end());
    return image;
  }();
  return bytes;
}

} // namespace

QORV_FUZZ_TARGET(eii_floppy_image) {
  const fuzz::ScopedFuzzClock clock; // the retries of a failed read wait on it
  static fuzz::FuzzImageDrive drive('Q', "e2fd.img", GoodFloppy());
  std::vector<std::uint8_t> area(GoodFloppy().begin() + static_cast<std::ptrdiff_t>(kFuzzedAt),
                                 GoodFloppy().begin() + static_cast<std::ptrdiff_t>(kFuzzedAt + kFuzzedLength));
  std::copy_n(data, std::min(size, kFuzzedLength), area.begin());
  if (!drive.Prepare(kFuzzedAt, area)) return;

  CallContext ctx;
  ctx.services = &ProgramServices(); // the bank code that the file systems call
  LocationRecord location;
  InitLocation(ctx, &location);
  location.imageType = kType;
  location.name = drive.name();
  location.fullPath = drive.Win();

  EiiFileSystemMeta meta;
  std::int32_t status = -1, kind = -1;
  std::uint64_t formatted = 0;
  const ResultRecord r = ReadSamplerFileSystem(ctx, location, {.sizeSource = 2},
                                               {.meta = &meta, .status = &status, .formattedSize = &formatted,
                                                .generationKind = &kind});
  QORV_FUZZ_CHECK(r.ok());
  // Status 1 is a found file system; any other is the detection's reason,
  // with the record left at its defaults.
  if (status == 1) QORV_FUZZ_CHECK(meta.SlotCount == 23 || meta.SlotCount == 46);
  else QORV_FUZZ_CHECK(meta.SlotCount == -1);

  BankReadingContext context = NewBankReadingContext(ctx);
  if (ReadDiskIndex(ctx, location, 1, 0, &context).ok()) {
    std::vector<std::uint8_t> buffer(256);
    int tried = 0;
    for (const DiskIndexEntry& e : context.entries) {
      if (++tried > 2) break;
      const std::uint32_t last = std::min<std::uint32_t>(e.size == 0 ? 0 : e.size - 1, 255);
      const ResultRecord b = ReadBankClusters(ctx, e.number, location, {.last = last, .buffer = buffer}, nullptr);
      QORV_FUZZ_CHECK(b.ok() || b.code != 0);
    }
  }
  FreeBankReadingContext(ctx, &context);
}
