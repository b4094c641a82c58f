// The answers of a drive's device queries, decoded from the bytes the device
// returned and from nothing beyond them: the storage property descriptor
// (bus, removable flag, vendor and product ids), the device number, the
// volume device information and the media type listing.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace qorv {

// Texts of the descriptor hold at most this many characters.
inline constexpr std::size_t kDeviceIdTextMax = 4095;

// vendorState and productState: 1 a text was found, 2 the device gave none
// (offset 0, an offset outside the answer, or an empty text). A text without
// its terminator ends at the end of the answer.
struct StorageDescriptor {
  std::uint32_t busType = 0;
  int removableMedia = 0;
  std::string vendorId;
  std::int32_t vendorState = 2;
  std::string productId;
  std::int32_t productState = 2;
};
StorageDescriptor DecodeStorageDescriptor(std::span<const std::uint8_t> answer);

struct StorageDeviceNumber {
  std::uint32_t deviceType = 0;
  std::uint32_t deviceNumber = 0;
  std::uint32_t partitionNumber = 0;
};
// false when the answer is shorter than the record.
bool DecodeDeviceNumber(std::span<const std::uint8_t> answer, StorageDeviceNumber* out);

// The device type and characteristics of the volume query; false when short.
bool DecodeVolumeDeviceInfo(std::span<const std::uint8_t> answer, std::uint32_t* deviceType,
                            std::uint32_t* characteristics);

// Which of the floppy controller driver's sampler formats a media type
// listing offers, each with exactly its geometry; records counts the whole
// 24-byte records of the answer.
struct SamplerFormatsListed {
  bool emax = false;
  bool akaiHighDensity = false;
  bool akaiDoubleDensity = false;
  std::size_t records = 0;
};
SamplerFormatsListed DecodeMediaTypeListing(std::span<const std::uint8_t> answer);

// The device path of an interface detail: the zero-terminated text from
// `offset`, within the answer.
std::string DecodeInterfacePath(std::span<const std::uint8_t> answer, std::size_t offset);

} // namespace qorv
