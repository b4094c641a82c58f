// An Akai S1000 volume: the fuzzed bytes lie over the start of an empty
// floppy volume; the validation and the three readers run on the in-memory
// copy, and a volume that passes has its first file deleted on a copy of the
// image, after which it must still pass and read back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unistd.h>
#include <vector>

#include "filesys/bank_index.h"
#include "fuzz/fuzz_target.h"
#include "media/disk_access.h"
#include "platform/testing/temp_drive.h"
#include "records/location.h"
#include "samplers/akai/akai_reading.h"
#include "samplers/akai/akai_volume.h"
#include "samplers/akai/akai_writing.h"

namespace {

using namespace qorv;

} // namespace

QORV_FUZZ_TARGET(akai_volume) {
  CallContext ctx;
  std::vector<std::uint8_t> image(819200, 0);
  std::vector<std::uint8_t> header(4096, 0);
  if (!InitAkaiVolume(ctx, 1, LocationRecord{}, 0, nullptr, nullptr, header).ok()) return;
  std::copy(header.begin(), header.end(), image.begin());
  std::copy(data, data + std::min<std::size_t>(size, 4096), image.begin());
  LocationRecord location;
  InitLocation(ctx, &location);
  location.imageType = 11;
  if (!ValidateAkaiVolumeImage(ctx, location, image.data(), 4096, image.size()).ok()) return;
  DiskIndexData d;
  QORV_FUZZ_CHECK(ReadAkaiFileIndexMap(ctx, location, &d, image.data(), 4096, image.size()).ok());
  DiskIndexEntryList entries;
  int count = 0;
  QORV_FUZZ_CHECK(ReadAkaiFileIndex(ctx, d, entries, &count, image.data(), 4096).ok());
  ClusterChain chain;
  QORV_FUZZ_CHECK(ReadAkaiClusters(ctx, chain, location, d, image.data(), 4096).ok());
  QORV_FUZZ_CHECK(chain.size() == d.clusterCount);
  if (entries.empty()) return;

  plat::testing::TempDrive drive('Q');
  const std::string name = "akai" + std::to_string(getpid()) + ".img";
  if (!drive.WriteHostFile(name, std::string(image.begin(), image.end()))) return;
  location.name = name;
  location.fullPath = drive.Win(name);
  location.status = 1;
  BankReadingContext shown = NewBankReadingContext(ctx);
  if (ReadDiskIndex(ctx, location, 1, 0, &shown).ok()) {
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
}
