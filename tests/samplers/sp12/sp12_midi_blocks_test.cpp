/*
 * Checks the conversion between 8-bit blocks and the 7-bit bytes that MIDI data allows, and the
 * estimate of how much of a SAVE arrives in its first message. One helper allocates the output and
 * runs the conversion; a second uses it to wrap a packed block in a system exclusive frame, which
 * the share tests hand to the estimator. Shares are in thousandths, so 1000 is the whole transfer.
 */
#include "samplers/sp12/sp12_midi_blocks.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/call_context.h"
#include "sp12_image_builder.h"

namespace qorv {
namespace {

std::vector<std::uint8_t> Converted(CallContext& ctx, int direction, const std::vector<std::uint8_t>& in,
                                    std::size_t capacity, int* written = nullptr) {
  // The filler 0xEE has its top bit set, so a packed byte that the converter missed would fail the
  // check for values below 0x80.
  std::vector<std::uint8_t> out(capacity, 0xEE);
  EXPECT_TRUE(ConvertSp12MidiBlocks(ctx, direction, in, out, written).ok());
  return out;
}

// The first data message of a SAVE carrying the head of the data section.
std::vector<std::uint8_t> FirstMessage(CallContext& ctx, std::vector<std::uint8_t> head) {
  // Cuts or pads the head to one block, because the message carries a single packed block.
  head.resize(kSp12BlockSize, 0);
  std::vector<std::uint8_t> message = {0xF0, 0x18, 0x01, 0x06};
  const std::vector<std::uint8_t> packed = Converted(ctx, 0, head, kSp12PackedBlockSize);
  message.insert(message.end(), packed.begin(), packed.end());
  message.push_back(0xF7);
  return message;
}

TEST(Sp12MidiBlocks, APackedBlockIsSevenBitWithItsMarkAndUnpacksToItself) {
  CallContext ctx;
  std::vector<std::uint8_t> data(512);
  // 37 is odd, so a run of 256 bytes holds each byte value exactly once and the round trip covers
  // them all.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 37 + 11);
  int written = 0;
  const std::vector<std::uint8_t> packed = Converted(ctx, 0, data, 2 * kSp12PackedBlockSize, &written);
  EXPECT_EQ(written, 2 * kSp12PackedBlockSize);
  for (const std::uint8_t b : packed) EXPECT_LT(b, 0x80);
  // A block has 2048 bits. 292 bytes of 7 bits take 2044 of them, so the last byte holds the
  // remaining 4 above its 3 mark bits.
  EXPECT_EQ(packed[kSp12PackedBlockSize - 1] & 0x07, 0x02);
  EXPECT_EQ(packed[2 * kSp12PackedBlockSize - 1] & 0x07, 0x02);
  EXPECT_EQ(Converted(ctx, 1, packed, 512, &written), data);
  EXPECT_EQ(written, 512);

  // A short last block gives only the bytes it needs: 8 of 7, 7 of 8.
  EXPECT_EQ(Converted(ctx, 0, std::vector<std::uint8_t>(7, 0xFF), 8, &written)[0], 0x7F);
  EXPECT_EQ(written, 8);
  (void)Converted(ctx, 1, std::vector<std::uint8_t>(8, 0x7F), 7, &written);
  EXPECT_EQ(written, 7);
}

TEST(Sp12MidiBlocks, AnOutputOneByteShortFailsAndStaysZero) {
  CallContext ctx;
  std::vector<std::uint8_t> out(kSp12PackedBlockSize - 1, 0xEE);
  const ResultRecord r = ConvertSp12MidiBlocks(ctx, 0, std::vector<std::uint8_t>(kSp12BlockSize, 0x55), out);
  EXPECT_EQ(r.code, 1760);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_NE(r.text.find("Reasoncode is 0-256-292-293"), std::string::npos) << r.text;
  // The buffer came in filled with 0xEE, so zeros show that a failed call clears it instead of
  // leaving old data behind.
  for (const std::uint8_t b : out) EXPECT_EQ(b, 0);
}

TEST(Sp12MidiBlocks, TheShareOfTheFirstMessageFollowsTheAnnouncedSize) {
  CallContext ctx;
  EXPECT_EQ(GetSp12FirstMessageShare(ctx, 1), 50);
  EXPECT_EQ(GetSp12FirstMessageShare(ctx, 2), 500);

  // A full sound memory: 196608 bytes, 772 blocks, 4 of them in the first message.
  sp12test::SoundImage sounds;
  sounds.Words(65535, 65535);
  const std::vector<std::uint8_t> bank = FirstMessage(ctx, sounds.bytes);
  const int provisional = GetSp12FirstMessageShare(ctx, 1) * 1000 / 1000;
  // The estimate replaces the provisional 50 with the real share: 4 * 1000 / 772 is 5 in whole
  // thousandths.
  EXPECT_EQ(EstimateSp12SaveShare(ctx, 1, provisional, bank.data(), static_cast<int>(bank.size())), 5);

  // 4096 bytes of sequences: 16 blocks, all in the first message.
  std::vector<std::uint8_t> sequences(256, 0);
  sequences[0] = 0x17;
  sp12test::Le16(sequences, 3, 0x7194 + 3433);
  sp12test::Le16(sequences, 5, 0xFFFF);
  const std::vector<std::uint8_t> seq = FirstMessage(ctx, sequences);
  EXPECT_EQ(EstimateSp12SaveShare(ctx, 2, 500, seq.data(), static_cast<int>(seq.size())), 1000);

  struct Case {
    int kind;
    int count;
    int want;
  };
  // The count is passed apart from the data, so a shorter message needs no buffer of its own. The
  // answer -2 for the first two counts is distinct from the -1 that a wrong command or head gives
  // below.
  for (const Case& c : {Case{1, 166, -2}, Case{2, 240, -2}, Case{0, 299, -1}}) {
    EXPECT_EQ(EstimateSp12SaveShare(ctx, c.kind, 50, bank.data(), c.count), c.want) << c.kind << " " << c.count;
  }
  // Another command, or a sequence head read as a sound bank.
  std::vector<std::uint8_t> other = bank;
  other[3] = 0x03;
  EXPECT_EQ(EstimateSp12SaveShare(ctx, 1, 50, other.data(), static_cast<int>(other.size())), -1);
  EXPECT_EQ(EstimateSp12SaveShare(ctx, 1, 50, seq.data(), static_cast<int>(seq.size())), -1);
}

} // namespace
} // namespace qorv
