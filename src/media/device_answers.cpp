#include "media/device_answers.h"

#include <algorithm>

#include "base/byte_access.h"
#include "platform/raw_device.h"

namespace qorv {

namespace {

constexpr std::size_t kDeviceNumberSize = 12;
constexpr std::size_t kVolumeDeviceInfoSize = 8;
constexpr std::size_t kPathMaxText = 4095;

struct FormatShape {
  std::uint32_t mediaType, cylinders, heads, sectors, bytes;
};
constexpr FormatShape kEmaxFormat{plat::MEDIA_TYPE_DRIVER_EMAX, 80, 2, 10, 512};
constexpr FormatShape kAkaiHdFormat{plat::MEDIA_TYPE_DRIVER_AKAI_HD, 80, 2, 10, 1024};
constexpr FormatShape kAkaiDdFormat{plat::MEDIA_TYPE_DRIVER_AKAI_DD, 80, 2, 5, 1024};

// The low 32 bits of the cylinder count are compared.
bool Matches(ByteReader& in, std::size_t at, const FormatShape& f) {
  return in.GetLe32(at + 8) == f.mediaType && in.GetLe32(at) == f.cylinders && in.GetLe32(at + 12) == f.heads &&
         in.GetLe32(at + 16) == f.sectors && in.GetLe32(at + 20) == f.bytes;
}

void ReadText(ByteReader& in, std::size_t size, std::uint32_t offset, std::string& text, std::int32_t& state) {
  text.clear();
  state = 2;
  if (offset == 0 || offset >= size) return;
  text = in.GetTextZ(offset, std::min(size - offset, kDeviceIdTextMax));
  if (!text.empty()) state = 1;
}

} // namespace

StorageDescriptor DecodeStorageDescriptor(std::span<const std::uint8_t> answer) {
  StorageDescriptor d;
  ByteReader in(answer);
  d.busType = in.GetLe32(28);
  d.removableMedia = in.GetU8(10) != 0 ? 1 : 0;
  ReadText(in, answer.size(), in.GetLe32(12), d.vendorId, d.vendorState);
  ReadText(in, answer.size(), in.GetLe32(16), d.productId, d.productState);
  return d;
}

bool DecodeDeviceNumber(std::span<const std::uint8_t> answer, StorageDeviceNumber* out) {
  if (answer.size() < kDeviceNumberSize) return false;
  ByteReader in(answer);
  if (out != nullptr) {
    out->deviceType = in.GetLe32(0);
    out->deviceNumber = in.GetLe32(4);
    out->partitionNumber = in.GetLe32(8);
  }
  return true;
}

bool DecodeVolumeDeviceInfo(std::span<const std::uint8_t> answer, std::uint32_t* deviceType,
                            std::uint32_t* characteristics) {
  if (answer.size() < kVolumeDeviceInfoSize) return false;
  ByteReader in(answer);
  if (deviceType != nullptr) *deviceType = in.GetLe32(0);
  if (characteristics != nullptr) *characteristics = in.GetLe32(4);
  return true;
}

SamplerFormatsListed DecodeMediaTypeListing(std::span<const std::uint8_t> answer) {
  SamplerFormatsListed s;
  ByteReader in(answer);
  s.records = answer.size() / plat::kDiskGeometrySize;
  for (std::size_t i = 0; i < s.records; ++i) {
    const std::size_t at = i * plat::kDiskGeometrySize;
    s.emax = s.emax || Matches(in, at, kEmaxFormat);
    s.akaiHighDensity = s.akaiHighDensity || Matches(in, at, kAkaiHdFormat);
    s.akaiDoubleDensity = s.akaiDoubleDensity || Matches(in, at, kAkaiDdFormat);
  }
  return s;
}

std::string DecodeInterfacePath(std::span<const std::uint8_t> answer, std::size_t offset) {
  if (offset >= answer.size()) return {};
  ByteReader in(answer);
  return in.GetTextZ(offset, std::min(answer.size() - offset, kPathMaxText));
}

} // namespace qorv
