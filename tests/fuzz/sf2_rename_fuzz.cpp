// The bank rename of a SoundFont 2 image: byte 0 is the new name's length,
// then the name, then the image.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "samplers/sf2/sf2_reader.h"
#include "samplers/sf2/sf2_rename.h"

// The rename runs twice: mode 0 without a buffer yields the new size, then mode 1 fills a buffer
// of exactly that size and must report it again.
QORV_FUZZ_TARGET(sf2_rename) {
  using namespace qorv;
  if (size < 1) return;
  // The name length is held to the bytes present: with size 10 and a first byte of 200, n is 9,
  // which leaves no image and ends the run.
  const std::size_t n = std::min<std::size_t>(data[0], size - 1);
  const std::string name(reinterpret_cast<const char*>(data + 1), n);
  const std::uint8_t* image = data + 1 + n;
  const auto length = static_cast<std::uint32_t>(size - 1 - n);
  if (length == 0) return;
  CallContext ctx;
  Sf2InfoHeader before;
  const bool readable = ReadSf2File(ctx, nullptr, image, length, &before, nullptr).ok();
  std::uint32_t renamed = 0;
  if (!RenameSf2Bank(ctx, 0, name.c_str(), image, length, nullptr, &renamed).ok()) {
    // A refusal is accepted only for an image that the reader refuses too.
    QORV_FUZZ_CHECK(!readable);
    return;
  }
  std::vector<std::uint8_t> out(renamed);
  QORV_FUZZ_CHECK(RenameSf2Bank(ctx, 1, name.c_str(), image, length, out.data(), &renamed).ok());
  QORV_FUZZ_CHECK(renamed == out.size());
  Sf2InfoHeader after;
  QORV_FUZZ_CHECK(ReadSf2File(ctx, nullptr, out.data(), renamed, &after, nullptr).ok());
  QORV_FUZZ_CHECK(after.sampleCount == before.sampleCount);
  QORV_FUZZ_CHECK(after.pdtaSize == before.pdtaSize);
}
