// An Akai S1000 volume: the fuzzed bytes lie over the start of an empty
// floppy volume; the validation and the three readers run on the in-memory
// copy, and a volume that passes has its first file deleted on a copy of the
// image, after which it must still pass and read back. A file copied into
// the volume and out again comes back as it went in, under its new name; a
// copy that fails leaves the image as it was.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "app/program_wiring.h"
#include "catalogue/akai/akai_chars.h"
#include "catalogue/image_types.h"
#include "filesys/bank_index.h"
#include "fuzz/fuzz_buffer.h"
#include "fuzz/fuzz_target.h"
#include "media/disk_access.h"
#include "platform/testing/temp_drive.h"
#include "records/location.h"
#include "samplers/akai/akai_copy.h"
#include "samplers/akai/akai_reading.h"
#include "samplers/akai/akai_volume.h"
#include "samplers/akai/akai_writing.h"

namespace {

using namespace qorv;

constexpr std::uint64_t kVolumeSize = 819200;

LocationRecord FileOf(CallContext& ctx, const plat::testing::TempDrive& drive, const std::string& name, ImageType type) {
  LocationRecord l;
  InitLocation(ctx, &l);
  l.imageType = type;
  l.name = name;
  l.fullPath = drive.Win(name);
  l.status = 1;
  return l;
}

// A sample file copied into the volume, then out of it again.
void CopyRoundTrip(CallContext& ctx, const plat::testing::TempDrive& drive, const LocationRecord& volume) {
  const std::string tag = std::to_string(getpid());
  std::string sample(1500, '\0');
  for (std::size_t i = 0; i < sample.size(); ++i) sample[i] = static_cast<char>(i * 13 + 1);
  if (!drive.WriteHostFile("in" + tag + ".s", sample)) return;
  // The image before and after the copy, in strings kept for the process: a
  // fresh string of the volume's size each time was a third of an input's
  // time.
  static std::string before, copied;
  (void)drive.ReadHostFileInto(volume.name, before); // left empty when unreadable
  BankReadingContext shown = NewBankReadingContext(ctx);
  if (ReadDiskIndex(ctx, volume, 1, 0, &shown).ok()) {
    DiskIndexEntry from;
    from.typeCode = 2;
    from.clusterCount = 1;
    from.size = 1500;
    DiskIndexEntry to;
    to.name = "FUZZ";
    to.typeCode = 2;
    to.size = 1500;
    to.clusterCount = 2;
    to.lastClusterBytes = 476;
    to.state = kAkaiEntryPresent;
    DiskIndexEntryList targets{to};
    const std::vector<LocationRecord> in{FileOf(ctx, drive, "in" + tag + ".s", kImageTypeAkaiSample)};
    BankReadingContext now = NewBankReadingContext(ctx);
    const ResultRecord r = CopyFilesToAkaiVolume(ctx, in[0], {from}, in, volume, &targets, {},
                                                 {.targetShown = &shown, .outTarget = &now});
    if (!r.ok()) {
      (void)drive.ReadHostFileInto(volume.name, copied);
      QORV_FUZZ_CHECK(copied == before);
    } else {
      QORV_FUZZ_CHECK(ValidateAkaiVolumeImage(ctx, volume, nullptr, 0, 0).ok());
      const std::vector<LocationRecord> out{FileOf(ctx, drive, "out" + tag + ".s", kImageTypeAkaiSample)};
      const ResultRecord back =
          CopyFilesToAkaiVolume(ctx, volume, targets, {}, out[0], nullptr, out, {.sourceShown = &now});
      QORV_FUZZ_CHECK(back.ok());
      std::string want = sample + std::string(548, '\0');
      for (std::size_t i = 0; i < 12; ++i)
        want[3 + i] = static_cast<char>(i < 4 ? AsciiToAkaiChar("FUZZ"[i]) : kAkaiSpaceCode);
      QORV_FUZZ_CHECK(drive.ReadHostFile("out" + tag + ".s") == want);
    }
    FreeBankReadingContext(ctx, &now);
  }
  FreeBankReadingContext(ctx, &shown);
}

// The empty volume is the base the bytes lie over: it must build. Built
// once, it is the same for every input.
const std::vector<std::uint8_t>& EmptyVolumeHeader() {
  static const std::vector<std::uint8_t> header = [] {
    CallContext ctx;
    std::vector<std::uint8_t> bytes(4096, 0);
    LocationRecord location;
    InitLocation(ctx, &location);
    location.imageType = kImageTypeAkaiFloppyImage;
    QORV_FUZZ_CHECK(InitAkaiVolume(ctx, 1, location, 0, nullptr, nullptr, bytes).ok());
    return bytes;
  }();
  return header;
}

} // namespace

QORV_FUZZ_TARGET(akai_volume) {
  CallContext ctx;
  ctx.services = &ProgramServices(); // the volume readers that the file systems call
  std::vector<std::uint8_t> header = EmptyVolumeHeader();
  LocationRecord location;
  InitLocation(ctx, &location);
  location.imageType = kImageTypeAkaiFloppyImage;
  std::copy(data, data + std::min<std::size_t>(size, 4096), header.begin());
  // The readers of the in-memory copy see only its header; the rest of the
  // volume is zero.
  if (!ValidateAkaiVolumeImage(ctx, location, header.data(), 4096, kVolumeSize).ok()) return;
  DiskIndexData d;
  QORV_FUZZ_CHECK(ReadAkaiFileIndexMap(ctx, location, &d, header.data(), 4096, kVolumeSize).ok());
  DiskIndexEntryList entries;
  int count = 0;
  QORV_FUZZ_CHECK(ReadAkaiFileIndex(ctx, d, entries, &count, header.data(), 4096).ok());
  ClusterChain chain;
  QORV_FUZZ_CHECK(ReadAkaiClusters(ctx, chain, location, d, header.data(), 4096).ok());
  QORV_FUZZ_CHECK(chain.size() == d.clusterCount);

  plat::testing::TempDrive drive('Q');
  const std::string name = "akai" + std::to_string(getpid()) + ".img";
  // The header, then zeros to the volume's size without writing them.
  if (!drive.WriteHostFile(name, fuzz::AsText(header))) return;
  std::error_code failed;
  std::filesystem::resize_file(drive.Host(name), kVolumeSize, failed);
  if (failed) return;
  location.name = name;
  location.fullPath = drive.Win(name);
  location.status = 1;
  BankReadingContext shown = NewBankReadingContext(ctx);
  if (!entries.empty() && ReadDiskIndex(ctx, location, 1, 0, &shown).ok()) {
    const ResultRecord r = DeleteAkaiVolumeFiles(ctx, {shown.entries.front()}, &shown);
    if (r.ok()) {
      // What was written must read back as a valid volume without the file.
      QORV_FUZZ_CHECK(ValidateAkaiVolumeImage(ctx, location, nullptr, 0, 0).ok());
      BankReadingContext after = NewBankReadingContext(ctx);
      QORV_FUZZ_CHECK(ReadDiskIndex(ctx, location, 1, 0, &after).ok());
      QORV_FUZZ_CHECK(after.entries.size() + 1 == shown.entries.size());
      FreeBankReadingContext(ctx, &after);
    }
  }
  FreeBankReadingContext(ctx, &shown);
  CopyRoundTrip(ctx, drive, location);
}
