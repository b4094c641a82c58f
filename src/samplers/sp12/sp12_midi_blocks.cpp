/*
 * Converts SP-12 data between 8-bit bytes and the 7-bit values MIDI allows, and estimates how much
 * of a SAVE its first message makes up. Conversion goes block by block through zero-filled
 * buffers, so a short last block needs no code of its own. The estimate unpacks the start of the
 * message with the same conversion and lets FillSp12BankRecord work out the memory size from it.
 */
#include "samplers/sp12/sp12_midi_blocks.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/format.h"
#include "catalogue/image_types.h"
#include "ports/sysex.h"
#include "records/bank_record.h"
#include "samplers/sp12/sp12_load.h"
#include "samplers/sp12/sp12_records.h"

namespace qorv {

namespace {

constexpr std::size_t kSp12GroupBytes = 7;
constexpr std::size_t kSp12GroupPacked = 8;
constexpr std::size_t kSp12Groups = 36;
constexpr std::size_t kSp12TailBytes = 4; // 256 = 36 x 7 + 4
constexpr std::size_t kSp12TailPacked = 5;

// The bytes the head of a first SAVE message needs, and what they unpack to.
constexpr int kSp12SoundHeadBytes = 167;
// Less the 4 head bytes, 237 packed values hold 207 complete bytes, exactly up to the end of the
// segment table at offsets 7 to 206.
constexpr int kSp12SequenceHeadBytes = 241;
constexpr int kSp12MessageHead = 4; // F0 18 01 06

// A partial block is rounded up to whole 7-bit values: 300 bytes are one full block and 44 bytes,
// so 293 + (352 + 6) / 7 = 344.
std::size_t PackedLength(std::size_t bytes) {
  const std::size_t full = bytes / kSp12BlockSize, rest = bytes % kSp12BlockSize;
  return full * kSp12PackedBlockSize + (rest * 8 + 6) / 7;
}

std::size_t UnpackedLength(std::size_t bytes) {
  const std::size_t full = bytes / kSp12PackedBlockSize, rest = bytes % kSp12PackedBlockSize;
  return full * kSp12BlockSize + (rest * 7 + 7) / 8;
}

// Cuts `count` bytes into 7-bit values from the most significant bit down.
void PackRun(const std::uint8_t* b, std::size_t count, std::uint8_t* o) {
  // Each value takes the bits its predecessor left over, then fills up from the next byte. FF 00
  // starts with 7F, and the second value is 40: the last bit of FF on top, six bits of 00 below.
  o[0] = static_cast<std::uint8_t>(b[0] >> 1);
  for (std::size_t j = 1; j < count; ++j)
    o[j] = static_cast<std::uint8_t>(((b[j - 1] << (7 - j)) & 0x7F) | (b[j] >> (j + 1)));
  o[count] = static_cast<std::uint8_t>((b[count - 1] << (7 - count)) & 0x7F);
}

void PackBlock(const std::uint8_t* block, std::uint8_t* out) {
  for (std::size_t g = 0; g < kSp12Groups; ++g)
    PackRun(block + g * kSp12GroupBytes, kSp12GroupBytes, out + g * kSp12GroupPacked);
  const std::size_t at = kSp12Groups * kSp12GroupPacked;
  PackRun(block + kSp12Groups * kSp12GroupBytes, kSp12TailBytes, out + at);
  // The three lowest bits of every packed block's last byte read 010.
  out[at + kSp12TailPacked - 1] = static_cast<std::uint8_t>(out[at + kSp12TailPacked - 1] | 0x02);
}

void UnpackRun(const std::uint8_t* u, std::size_t count, std::uint8_t* b) {
  // Reads count + 1 values. In the 4-byte tail the last value is shifted right by 3, which drops
  // its three lowest bits, so the fixed 010 pattern never reaches the data.
  for (std::size_t j = 0; j < count; ++j)
    b[j] = static_cast<std::uint8_t>(((u[j] << (j + 1)) | (u[j + 1] >> (6 - j))) & 0xFF);
}

void UnpackBlock(const std::uint8_t* packed, std::uint8_t* out) {
  for (std::size_t g = 0; g < kSp12Groups; ++g)
    UnpackRun(packed + g * kSp12GroupPacked, kSp12GroupBytes, out + g * kSp12GroupBytes);
  UnpackRun(packed + kSp12Groups * kSp12GroupPacked, kSp12TailBytes, out + kSp12Groups * kSp12GroupBytes);
}

} // namespace

ResultRecord ConvertSp12MidiBlocks(CallContext&, int direction, std::span<const std::uint8_t> input,
                                   std::span<std::uint8_t> output, int* written) {
  std::fill(output.begin(), output.end(), std::uint8_t{0});
  if (written != nullptr) *written = 0;
  const bool pack = direction == 0;
  const std::size_t needed = pack ? PackedLength(input.size()) : UnpackedLength(input.size());
  // Checked before the loop, whose writes add up to exactly this length.
  if (needed > output.size())
    return MakeResult(1760, 'F',
                      Format("Inconsistency error. Not enough memory to process the MIDI buffers. Reasoncode is "
                             "%d-%d-%d-%d. QORV can not continue.",
                             direction, static_cast<int>(input.size()), static_cast<int>(output.size()),
                             static_cast<int>(needed)));
  const std::size_t inBlock = pack ? kSp12BlockSize : kSp12PackedBlockSize;
  const std::size_t outBlock = pack ? kSp12PackedBlockSize : kSp12BlockSize;
  std::array<std::uint8_t, kSp12PackedBlockSize> source{};
  std::array<std::uint8_t, kSp12PackedBlockSize> result{};
  std::size_t done = 0;
  for (std::size_t at = 0; at < input.size(); at += inBlock) {
    const std::size_t take = std::min(inBlock, input.size() - at);
    source.fill(0);
    std::copy_n(input.begin() + static_cast<std::ptrdiff_t>(at), take, source.begin());
    result.fill(0);
    if (pack) PackBlock(source.data(), result.data());
    else UnpackBlock(source.data(), result.data());
    // Only the values a short block really fills are passed on. Even 255 bytes give 292 values, so
    // the last value with its fixed bits goes out with full blocks only.
    const std::size_t give = take == inBlock ? outBlock : (pack ? (take * 8 + 6) / 7 : (take * 7 + 7) / 8);
    std::copy_n(result.begin(), give, output.begin() + static_cast<std::ptrdiff_t>(done));
    done += give;
  }
  if (written != nullptr) *written = static_cast<int>(done);
  return InitResultRecord();
}

// These numbers differ from the kinds of the share functions below, where 1 is a sound bank and 2
// sequences.
int GetSp12DataKind(CallContext&, std::span<const std::uint8_t> data) {
  if (data.empty()) return 2;
  if (data[0] == kSp12SoundMarker) return 0;
  if (data[0] == kSp12SequenceMarker) return 1;
  return 2;
}

int GetSp12FirstMessageShare(CallContext&, int kind) { return kind == 1 ? 50 : 500; }

int EstimateSp12SaveShare(CallContext& ctx, int kind, int shareInUse, const std::uint8_t* data, int count) {
  if (kind != 1 && kind != 2) return -1;
  const bool sounds = kind == 1;
  const int needed = sounds ? kSp12SoundHeadBytes : kSp12SequenceHeadBytes;
  if (data == nullptr || count < needed) return -2;
  int start = 0;
  if (!CheckSysexResponse(ctx, data, needed, 0x18, 0x01, 0x06, 0, &start).ok() || start != 1) return -1;
  std::vector<std::uint8_t> head(kSp12BlockSize, 0);
  // For sounds 163 values are left, which hold 142 complete bytes, just enough for the selected
  // sound at offset 141. The rest of the 256-byte head stays zero.
  const std::span<const std::uint8_t> packed(data + kSp12MessageHead, static_cast<std::size_t>(needed - kSp12MessageHead));
  if (!ConvertSp12MidiBlocks(ctx, 1, packed, head).ok()) return -1;
  BankRecord scratch;
  // The song table lies beyond the bytes at hand; the size does not need it.
  if (!FillSp12BankRecord(ctx, sounds ? kImageTypeSp12SoundBank : kImageTypeSp12Sequences, sounds ? 0 : 1, nullptr,
                          head, nullptr, nullptr, nullptr, 0, &scratch)
           .ok() ||
      scratch.status != kStatusValid)
    return -1;
  const std::int64_t blocks = ((sounds ? 1024 : 0) + static_cast<std::int64_t>(scratch.memorySize)) / kSp12BlockSize;
  if (blocks <= 0) return -1;
  // The first message counts as 4 blocks for sounds and at most 24 for sequences. A sound bank
  // with 7680 bytes of memory has (1024 + 7680) / 256 = 34 blocks; with the provisional share of
  // 50 in use the result is 4000 / 34 = 117.
  const std::int64_t first = sounds ? 4 : std::min<std::int64_t>(blocks, 24);
  const double scaled =
      1000.0 * (static_cast<double>(shareInUse) / GetSp12FirstMessageShare(ctx, kind)) * static_cast<double>(first);
  return static_cast<int>(static_cast<std::int64_t>(scaled) / blocks);
}

} // namespace qorv
