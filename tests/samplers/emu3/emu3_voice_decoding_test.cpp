/*
 * Checks how a stored voice block is decoded, by changing single bytes of a valid block and
 * reading the result. A status of 99 marks a valid voice; another status is the reason for
 * refusal, returned with error 693 and fields left unset. The sampler code, 3 or 9 (ESI), decides
 * what several bytes mean, so the same byte may pass on one model and fail on the other. The last
 * test also encodes the voice again to see that unread bits survive.
 */
#include "samplers/emu3/emu3_voice_decoding.h"

#include <vector>

#include <gtest/gtest.h>

#include "samplers/emu3/emu3_bank_builder.h"
#include "samplers/emu3/emu3_bank_generation.h"

namespace qorv {
namespace {

using testing::EiiiBytes;
using testing::EiiiVoiceBlock;

// Both parts are kept because a refused voice still carries its status.
struct Decoded {
  ResultRecord result;
  EiiiVoice voice;
};

// Samples 5 and 773 share the low byte 5 (773 is 3 x 256 + 5), so losing the high bits would find
// the wrong sample instead of failing.
Decoded Decode(int code, const EiiiBytes& block, const std::vector<int>& sampleNumbers = {1, 5, 773}) {
  CallContext ctx;
  BankHeader header;
  header.samplerCode = static_cast<std::int8_t>(code);
  std::vector<EiiiSample> samples;
  for (const int n : sampleNumbers) {
    EiiiSample s;
    s.number = n;
    samples.push_back(s);
  }
  Decoded d;
  d.result = DecodeEiiiVoice(ctx, 2, header, samples, block, &d.voice);
  return d;
}

// Works on a copy, so calls can be nested to change several bytes.
EiiiBytes With(EiiiBytes b, std::size_t at, std::uint8_t v) {
  b[at] = v;
  return b;
}

TEST(EiiiVoiceDecodingTest, StatusesOfStoredCodes) {
  struct Case {
    int code;
    std::size_t at;
    std::uint8_t value;
    std::int32_t status;
  };
  // On code 9, byte 45 holds the filter type in its upper five bits: 0xC1 gives 24 and 0x9B gives
  // 19, both refused, as 18 is the last. On code 3 the top two bits of 0xC1 add 768 to the sample
  // number, which then matches no sample.
  const std::vector<Case> cases{
      {3, 0, 88, 1},     {3, 1, 9, 2},       {3, 2, 0x20, 3},   {9, 3, 0x1F, 99},  {9, 2, 24, 3},
      {3, 4, 128, 5},    {3, 20, 128, 19},   {3, 24, 200, 33},  {3, 26, 8, 23},    {3, 36, 128, 24},
      {3, 41, 100, 29},  {3, 44, 128, 30},   {3, 45, 0x04, 31}, {9, 45, 0xC1, 34}, {9, 45, 0x9B, 34},
      {3, 47, 0xC0, 32}, {3, 45, 0xC1, 2},   {9, 13, 0x85, 99}, {3, 41, 64, 99},   {3, 41, 192, 99},
  };
  for (const Case& c : cases) {
    const Decoded d = Decode(c.code, With(EiiiVoiceBlock(), c.at, c.value));
    EXPECT_EQ(d.voice.status, c.status) << "byte " << c.at << " = " << int(c.value) << " code " << c.code;
    EXPECT_EQ(d.result.code, c.status == 99 ? 0 : 693) << c.at;
  }
  const Decoded bad = Decode(3, With(EiiiVoiceBlock(), 0, 88));
  EXPECT_EQ(bad.result.text, "Voice 2 is invalid. Reason 1.");
  EXPECT_EQ(bad.voice.originalKey, -1);
  EXPECT_EQ(bad.voice.sampleNumber, -1);
  EXPECT_EQ(bad.voice.vcaEnvelope[0], -1);
  EXPECT_EQ(bad.voice.rightEnabled, -1) << "every field stays unset";
}

TEST(EiiiVoiceDecodingTest, ModelDependentFields) {
  EiiiBytes b = With(With(EiiiVoiceBlock(5), 45, 0xC1), 1, 5);
  Decoded d = Decode(3, b);
  EXPECT_EQ(d.voice.status, 99);
  EXPECT_EQ(d.voice.sampleNumber, 773) << "3 x 256 + 5";
  EXPECT_EQ(d.voice.lfoWaveform, 1);
  EXPECT_EQ(d.voice.filterType, -1);

  // 0x93 is 18 x 8 + 3: filter type 18 above waveform 3.
  d = Decode(9, With(EiiiVoiceBlock(), 45, 0x93));
  EXPECT_EQ(d.voice.lfoWaveform, 3);
  EXPECT_EQ(d.voice.filterType, 18);
  // Without its top bit 0x85 is 5, which reads as a resonance of 4 percent.
  d = Decode(9, With(EiiiVoiceBlock(), 13, 0x85));
  EXPECT_EQ(d.voice.vcfResonance, 4);
  EXPECT_EQ(d.voice.outputLast, 1);
  // The low bits of byte 2 hold 3, and outputs count from 1, hence 4.
  d = Decode(9, With(With(EiiiVoiceBlock(5), 2, 0xC0 | 3), 1, 5));
  EXPECT_EQ(d.voice.sampleNumber, 773) << "the ESI's high bits lie in byte 2";
  EXPECT_EQ(d.voice.outputFirst, 4);

  d = Decode(3, With(With(EiiiVoiceBlock(), 2, 3), 3, 2));
  EXPECT_EQ(d.voice.status, 4) << "first output above the last";

  // The bit switches the loop off when set; a clear bit means enabled.
  d = Decode(3, With(EiiiVoiceBlock(), 47, 0x20));
  EXPECT_EQ(d.voice.loopEnabled, 0);
  EXPECT_EQ(d.voice.leftEnabled, 1);
  EXPECT_EQ(d.voice.rightEnabled, 1);
  d = Decode(3, With(With(EiiiVoiceBlock(), 41, 64), 36, 127));
  EXPECT_EQ(d.voice.voiceTuning, 1000);
  EXPECT_EQ(d.voice.lfoAmount[2], 100) << "byte 36 drives the pitch";
  EXPECT_EQ(d.voice.lfoAmount[0], 0);
  EXPECT_EQ(Decode(3, With(EiiiVoiceBlock(), 41, 192)).voice.voiceTuning, -1000);
}

TEST(EiiiVoiceDecodingTest, AShortBlockReadsAsZeros) {
  // The missing sample number reads as 0, so the list must contain a sample 0.
  const Decoded d = Decode(3, EiiiBytes(3, 0), {0});
  EXPECT_EQ(d.voice.status, 99);
  EXPECT_EQ(d.voice.sampleNumber, 0);
}

// The ESI reads only the submix from byte 3 and nothing from bit 0 of byte
// 47; whatever lies there (other tools store an Emulator III last output
// channel and arpeggiator switch) is no reason to refuse the voice and is
// written back as it was. The Emulator III still checks byte 3.
TEST(EiiiVoiceDecodingTest, AnEsiVoiceKeepsTheBitsItDoesNotRead) {
  for (const std::uint8_t b3 : {std::uint8_t{0x1F}, std::uint8_t{0x3F}, std::uint8_t{0x5F}, std::uint8_t{0xC1}}) {
    // All four values are odd, so bit 0 of byte 47 is set each time, yet the arpeggiator must read
    // 0.
    const std::uint8_t b47 = b3 & 1;
    const Decoded d = Decode(9, With(With(EiiiVoiceBlock(), 3, b3), 47, b47));
    EXPECT_EQ(d.voice.status, 99) << int(b3);
    EXPECT_EQ(d.voice.submix, b3 >> 6) << int(b3);
    EXPECT_EQ(d.voice.outputFirst, 1) << int(b3);
    EXPECT_EQ(d.voice.arpeggiator, 0) << int(b3);
    CallContext ctx;
    std::array<std::uint8_t, 48> block{};
    // The encoder gets only the decoded voice and a zeroed block, so the unread bits have to
    // travel inside the voice.
    ASSERT_TRUE(EncodeEiiiVoiceBlock(ctx, 9, d.voice, block).ok());
    EXPECT_EQ(block[3], b3) << "written back as loaded";
    EXPECT_EQ(block[47], b47) << "written back as loaded";
  }
  // On code 3 the whole byte counts: 0x3F is out of range, while 0x1F is 31 and gives output 32.
  EXPECT_EQ(Decode(3, With(EiiiVoiceBlock(), 3, 0x3F)).voice.status, 3);
  EXPECT_EQ(Decode(3, With(EiiiVoiceBlock(), 3, 0x1F)).voice.outputLast, 32);
}

} // namespace
} // namespace qorv
