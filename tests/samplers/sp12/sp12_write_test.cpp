/*
 * Checks the writing of a sound bank: WAV frames become 12-bit words in the sample memory, and the
 * first five words of a sound are moved to a separate saved area. The memory image is built first,
 * because the directory takes the saved words as input; directory and memory joined make a file
 * that loads again. The fixture loads built images, attaches WAV files to samples and reads packed
 * words back. Two tests call the packing step directly to reach odd starts and the end of the
 * buffer.
 */
#include "catalogue/image_types.h"
#include "samplers/sp12/sp12_write.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank/sample_codecs.h"
#include "base/format.h"
#include "samplers/sp12/sp12_image_builder.h"
#include "samplers/sp12/sp12_load.h"
#include "samplers/sp12/sp12_records.h"
#include "wav/wav_test_support.h"

namespace qorv {
namespace {

using namespace sp12test;
using namespace testing;

class Sp12WriteTest : public WavTest {
protected:
  BankRecord Load(const std::vector<std::uint8_t>& image) {
    BankRecord bank;
    std::int32_t reason = -1;
    const ResultRecord r = LoadSp12Image(ctx, 0, 1, kImageTypeSp12SoundBank, nullptr, image, {}, &bank, 1, &reason);
    EXPECT_TRUE(r.ok()) << r.text;
    return bank;
  }
  // The 12-bit word at a word address of the sample memory.
  static int WordAt(const std::vector<std::uint8_t>& memory, int address) {
    // Two words share three bytes: the first two hold the high eight bits of each word, and the
    // third holds both low nibbles. Word 0 uses byte 0 and the low half of byte 2; word 1 uses
    // byte 1 and the high half of byte 2.
    const std::size_t o = static_cast<std::size_t>(address) * 3 / 2;
    const int low = address % 2 == 0 ? memory[o + 2] & 0x0F : memory[o + 1] >> 4;
    return memory[o] << 4 | low;
  }
  // Gives the bank's RAM sample a WAV file of the frames, with lead and tail.
  void GiveWav(BankRecord& bank, const std::vector<std::int16_t>& frames, int lead, int tail,
               std::uint32_t rate = 26040) {
    PutPcm("S0.WAV", 1, rate, frames);
    // The bank needs at least one sample here. Lead, frames and tail together have to equal the
    // sample's length, or the build refuses the file.
    BankSample& s = bank.samples.front();
    s.sourceText = Path("S0.WAV");
    s.leadPoints = lead;
    s.tailPoints = tail;
  }
};

TEST_F(Sp12WriteTest, WithoutRamSamplesTheSavedWordsHoldTheTestPatternTenTimes) {
  SoundImage image;
  const BankRecord bank = Load(image.bytes);
  std::vector<std::uint8_t> saved, memory;
  ASSERT_TRUE(BuildSp12MemoryImage(ctx, bank, &saved, &memory).ok());
  // 32 sounds with 10 bytes each. The pattern text is 32 characters long, so it fits exactly ten
  // times.
  ASSERT_EQ(saved.size(), 320u);
  EXPECT_TRUE(memory.empty());
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(std::string(saved.begin() + 32 * i, saved.begin() + 32 * (i + 1)), "NVNV Ram Test Pattern...Testing ");
  std::vector<std::uint8_t> dir;
  ASSERT_TRUE(BuildSp12SoundDirectory(ctx, bank, saved, &dir).ok());
  // Empty user slots keep the two unfiltered outputs.
  EXPECT_EQ(dir[143 + 10 * 30] & 7, 6);
  EXPECT_EQ(dir[143 + 10 * 31] & 7, 7);
  // Apart from the saved words the directory is the one that was loaded.
  std::vector<std::uint8_t> expected = image.bytes;
  // The 32 directory entries of 10 bytes start at 143 and end at 463, where the saved words
  // follow.
  std::copy(saved.begin(), saved.end(), expected.begin() + 463);
  EXPECT_EQ(dir, expected);
}

TEST_F(Sp12WriteTest, SharedSampleIsPackedOnceAndLoadsBackWordForWord) {
  SoundImage image;
  image.Words(20, 0).RamSound(25, 0, 20).RamSound(30, 0, 20);
  BankRecord bank = Load(image.bytes);
  ASSERT_EQ(bank.samples.size(), 1u);
  std::vector<std::int16_t> frames;
  for (int i = 0; i < 15; ++i) frames.push_back(static_cast<std::int16_t>(i * 1000 - 7000));
  // 2 lead points, 15 frames and 3 tail points fill the 20 words of the sample.
  GiveWav(bank, frames, 2, 3);
  std::vector<std::uint8_t> saved, memory, dir;
  ASSERT_TRUE(BuildSp12MemoryImage(ctx, bank, &saved, &memory).ok());
  ASSERT_TRUE(BuildSp12SoundDirectory(ctx, bank, saved, &dir).ok());
  // Sounds 25 and 30 have their saved words at 10 * 25 and 10 * 30. They start at the same word,
  // so both entries hold the same ten bytes.
  EXPECT_TRUE(std::equal(saved.begin() + 250, saved.begin() + 260, saved.begin() + 300));
  // Lead silence, the file's frames, the last frame repeated; the first five taken out.
  std::vector<std::int16_t> buffer{0, 0};
  buffer.insert(buffer.end(), frames.begin(), frames.end());
  for (int i = 0; i < 3; ++i) buffer.push_back(frames.back());
  // Splits the frame into low and high byte, the order ToSp12Word takes. Going through the
  // unsigned type keeps the bit pattern of negative frames.
  const auto word = [](std::int16_t f) {
    const auto u = static_cast<std::uint16_t>(f);
    return ToSp12Word(static_cast<std::uint8_t>(u & 0xFF), static_cast<std::uint8_t>(u >> 8));
  };
  // The five words taken out are replaced by 2048, the middle of the 12-bit range and so silence.
  // Word 5 onwards stays in its place; nothing moves up.
  for (int a = 0; a < 20; ++a) EXPECT_EQ(WordAt(memory, a), a < 5 ? 2048 : word(buffer[static_cast<std::size_t>(a)])) << a;
  for (int k = 0; k < 5; ++k) {
    const int w = word(buffer[static_cast<std::size_t>(k)]);
    // A saved word takes two bytes, the low nibble first and then the high eight bits, so five
    // words fill the ten bytes of an entry.
    EXPECT_EQ(saved[250 + 2 * k], w & 0x0F) << k;
    EXPECT_EQ(saved[250 + 2 * k + 1], w >> 4) << k;
  }
  // A file is the directory followed directly by the sample memory.
  std::vector<std::uint8_t> file = dir;
  file.insert(file.end(), memory.begin(), memory.end());
  const BankRecord again = Load(file);
  EXPECT_EQ(again.status, kStatusValid);
  EXPECT_EQ(again.samples.size(), 1u);
}

TEST_F(Sp12WriteTest, OddStartUsesTheOddPairing) {
  BankSample sample;
  sample.number = 0;
  sample.start = 1;
  Length(sample) = 64;
  sample.leadPoints = sample.tailPoints = 0;
  std::vector<std::int16_t> frames(64, 0x4560);
  // The first frame differs from the rest, so a word written one place off would show.
  frames[0] = 0x1230;
  PutPcm("S0.WAV", 1, 26040, frames);
  sample.sourceText = Path("S0.WAV");
  BankSample own = sample;
  // The sample covers words 1 to 64. If its own start stayed at 1, the first five words would be
  // moved to the entry and the checks on memory would meet silence.
  own.start = 100; // no saved words inside the sample
  std::vector<std::uint8_t> memory(200, 0), entry(10, 0);
  const ResultRecord packed = PackSp12SampleData(ctx, sample, own, 1, 97, memory, entry);
  ASSERT_TRUE(packed.ok()) << packed.text;
  const int first = ToSp12Word(0x30, 0x12);
  // Word 1 has its high bits in byte 1 and its low nibble in the upper half of byte 2. The pairing
  // for an even start would use byte 2's lower half.
  EXPECT_EQ(memory[1], first >> 4);
  EXPECT_EQ(memory[2] >> 4, first & 0x0F);
}

TEST_F(Sp12WriteTest, WordsAreNeverWrittenPastTheSampleMemory) {
  BankSample sample;
  sample.number = 0;
  sample.start = 0;
  Length(sample) = 65;
  sample.leadPoints = sample.tailPoints = 0;
  PutPcm("S0.WAV", 1, 26040, std::vector<std::int16_t>(65, 300));
  sample.sourceText = Path("S0.WAV");
  BankSample own = sample;
  own.start = 100;
  std::vector<std::uint8_t> entry(10, 0);
  // 65 words from word 0 end at byte 97.
  std::vector<std::uint8_t> enough(99, 0);
  const ResultRecord fits = PackSp12SampleData(ctx, sample, own, 0, 97, enough, entry);
  EXPECT_TRUE(fits.ok()) << fits.text;
  // The last word's low nibble lies one byte past the span's end byte.
  std::vector<std::uint8_t> tight(98, 0);
  const ResultRecord r = PackSp12SampleData(ctx, sample, own, 0, 97, tight, entry);
  EXPECT_EQ(r.code, 1866);
}

TEST_F(Sp12WriteTest, WavFilesThatDoNotMatchTheSampleAreRefused) {
  SoundImage image;
  image.Words(20, 0).RamSound(25, 0, 20);
  // The sample needs 20 words. 2 + 14 + 3 gives 19 and fault 2; 15 frames fit, but the wrong rate
  // gives fault 1.
  const struct { std::size_t frames; std::uint32_t rate; int fault; } cases[] = {{14, 26040, 2}, {15, 44100, 1}};
  for (const auto& c : cases) {
    BankRecord bank = Load(image.bytes);
    GiveWav(bank, std::vector<std::int16_t>(c.frames, 5), 2, 3, c.rate);
    std::vector<std::uint8_t> saved, memory;
    const ResultRecord r = BuildSp12MemoryImage(ctx, bank, &saved, &memory);
    EXPECT_EQ(r.code, 1867);
    EXPECT_NE(r.text.find(Format("Reasoncode is 0-%d-", c.fault)), std::string::npos) << r.text;
  }
}

TEST_F(Sp12WriteTest, FewerThanFiveWordsLeftFillTheRestWithSilence) {
  SoundImage image;
  // The second definition of sound 25 starts it at word 17 with a length of 3, close to the end of
  // the 20 words.
  image.Words(20, 0).RamSound(25, 0, 20).Sound(25, 0x18, 16 << 3 | 7, 17, 3, 0, 2);
  BankRecord bank = Load(image.bytes);
  ASSERT_FALSE(bank.samples.empty());
  GiveWav(bank, std::vector<std::int16_t>(Length(bank.samples.front()) - 5, 8000), 2, 3);
  std::vector<std::uint8_t> saved, memory;
  ASSERT_TRUE(BuildSp12MemoryImage(ctx, bank, &saved, &memory).ok());
  // Counts the words from the sound's start to the end of the sample. With 20 words from word 0
  // and a start at 17, 3 are left, so saved words 3 and 4 must be silence.
  const int taken = Length(bank.samples.front()) - (bank.voices[25].sample.start - bank.samples.front().start);
  // Without this check the loop below could run zero times and the test would pass without testing
  // anything.
  ASSERT_LT(taken, 5);
  for (int k = taken; k < 5; ++k) {
    // The bytes 0 and 0x80 are the word 2048 in saved form: low nibble 0, then 2048 >> 4 = 0x80.
    EXPECT_EQ(saved[250 + 2 * k], 0) << k;
    EXPECT_EQ(saved[250 + 2 * k + 1], 0x80) << k;
  }
}

} // namespace
} // namespace qorv
