// Single Akai files: byte 0 picks program, sample or drum settings, the rest
// is the file; the single-file check runs on it and the sample header parse
// on its first 150 bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unistd.h>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "platform/testing/temp_drive.h"
#include "records/location.h"
#include "samplers/akai/akai_reading.h"
#include "samplers/akai/akai_sample.h"

namespace {

using namespace qorv;

constexpr int kAkaiFileTypes[3] = {13, 14, 17};

} // namespace

QORV_FUZZ_TARGET(akai_file) {
  if (size < 1) return;
  CallContext ctx;
  std::vector<std::uint8_t> header(150, 0);
  std::copy(data + 1, data + 1 + std::min<std::size_t>(size - 1, 150), header.begin());
  AkaiSample sample = NewAkaiSample(ctx);
  int usable = 0;
  QORV_FUZZ_CHECK(ParseAkaiSampleHeader(ctx, data[0] & 1, -1, header, &sample, &usable).ok());
  QORV_FUZZ_CHECK(usable == 0 || sample.status == 1 || sample.status == 98);
  QORV_FUZZ_CHECK(sample.semitones >= 0 && sample.semitones <= 99 && sample.cents >= 0 && sample.cents <= 99);

  plat::testing::TempDrive drive('Q');
  const std::string name = "akai" + std::to_string(getpid()) + ".bin";
  if (!drive.WriteHostFile(name, std::string(data + 1, data + size))) return;
  LocationRecord location;
  InitLocation(ctx, &location);
  location.imageType = kAkaiFileTypes[data[0] % 3];
  location.name = name;
  location.fullPath = drive.Win(name);
  DiskIndexEntry entry;
  const ResultRecord r = CheckAkaiFileCharacteristics(ctx, location, &entry);
  QORV_FUZZ_CHECK(r.ok() || r.code != 0);
  if (r.ok()) QORV_FUZZ_CHECK(entry.clusterCount == 1 && entry.state == 0x80);
}
