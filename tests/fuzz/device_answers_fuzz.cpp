// The answers of a drive's device queries: the storage property descriptor,
// the device number, the volume device information, the media type listing
// an interface detail, and whether a floppy's first bytes are those of a
// low-density Akai volume, each decoded from the fuzzed bytes alone.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "fuzz/fuzz_target.h"
#include "media/device_answers.h"
#include "platform/raw_device.h"

QORV_FUZZ_TARGET(device_answers) {
  using namespace qorv;
  const std::span<const std::uint8_t> answer(data, size);

  const StorageDescriptor d = DecodeStorageDescriptor(answer);
  for (const auto& [text, state] : {std::pair{&d.vendorId, d.vendorState}, std::pair{&d.productId, d.productState}}) {
    QORV_FUZZ_CHECK(state == 1 || state == 2);
    QORV_FUZZ_CHECK((state == 1) == !text->empty());
    // A text lies within the answer and holds no terminator.
    QORV_FUZZ_CHECK(text->size() < size || text->empty());
    QORV_FUZZ_CHECK(text->size() <= kDeviceIdTextMax);
    QORV_FUZZ_CHECK(text->find('\0') == std::string::npos);
  }
  QORV_FUZZ_CHECK(d.removableMedia == 0 || d.removableMedia == 1);

  StorageDeviceNumber n;
  QORV_FUZZ_CHECK(DecodeDeviceNumber(answer, &n) == (size >= 12));
  std::uint32_t type = 0, characteristics = 0;
  QORV_FUZZ_CHECK(DecodeVolumeDeviceInfo(answer, &type, &characteristics) == (size >= 8));

  const SamplerFormatsListed listed = DecodeMediaTypeListing(answer);
  QORV_FUZZ_CHECK(listed.records == size / plat::kDiskGeometrySize);
  if (listed.records == 0) QORV_FUZZ_CHECK(!listed.emax && !listed.akaiHighDensity && !listed.akaiDoubleDensity);

  // The low-density Akai header: its directory's name ends and the map's
  // header blocks, never read past the bytes given.
  const bool akai = plat::HoldsAkaiDoubleDensityHeader(answer);
  if (size < plat::kAkaiDdHeaderProbeSize) QORV_FUZZ_CHECK(!akai);
  if (akai) QORV_FUZZ_CHECK(data[12] == 0x20 && data[0x600] == 0x00 && data[0x601] == 0x40);

  const std::size_t offset = size == 0 ? 0 : data[0] % (size + 1);
  const std::string path = DecodeInterfacePath(answer, offset);
  QORV_FUZZ_CHECK(path.size() + offset <= size || path.empty());
  QORV_FUZZ_CHECK(path.find('\0') == std::string::npos);
}
