// The SP-12's packed MIDI blocks and the head of a SAVE's first message: any
// bytes unpack within the output they are given, pack back to themselves
// once unpacked, and the share estimate either declines or stays within
// what the caller's share allows.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "samplers/sp12/sp12_midi_blocks.h"

QORV_FUZZ_TARGET(sp12_midi_blocks) {
  using namespace qorv;
  CallContext ctx;
  const std::vector<std::uint8_t> bytes(data, data + size);
  std::vector<std::uint8_t> unpacked(size + kSp12BlockSize, 0);
  int written = 0;
  QORV_FUZZ_CHECK(ConvertSp12MidiBlocks(ctx, 1, bytes, unpacked, &written).ok());
  QORV_FUZZ_CHECK(written >= 0 && static_cast<std::size_t>(written) <= unpacked.size());

  // Eight-bit data survives a round trip through the wire form.
  std::vector<std::uint8_t> packed(size * 2 + kSp12PackedBlockSize, 0);
  int packedLength = 0;
  QORV_FUZZ_CHECK(ConvertSp12MidiBlocks(ctx, 0, bytes, packed, &packedLength).ok());
  for (int i = 0; i < packedLength; ++i) QORV_FUZZ_CHECK(packed[static_cast<std::size_t>(i)] < 0x80);
  packed.resize(static_cast<std::size_t>(packedLength));
  std::vector<std::uint8_t> back(size + kSp12BlockSize, 0);
  int backLength = 0;
  QORV_FUZZ_CHECK(ConvertSp12MidiBlocks(ctx, 1, packed, back, &backLength).ok());
  QORV_FUZZ_CHECK(static_cast<std::size_t>(backLength) >= size);
  for (std::size_t i = 0; i < size; ++i) QORV_FUZZ_CHECK(back[i] == bytes[i]);

  for (const int kind : {1, 2}) {
    const int share = EstimateSp12SaveShare(ctx, kind, 50, bytes.data(), static_cast<int>(size));
    QORV_FUZZ_CHECK(share >= -2);
    QORV_FUZZ_CHECK(share <= 1000);
  }
}
