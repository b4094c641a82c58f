/*
 * Checks reading and writing of Emulator II bank parameters, from single addresses up to whole
 * banks. Images come from EiiTestBank, often with a few bytes changed. Check runs the header
 * tests, and Load goes on to samples, voices and presets, whose faults are kept as a status in the
 * record while the load itself succeeds. The encoder tests turn records back into bytes with
 * EncodeEiiPreset or TranslateBankToEii and compare them with the source bytes, or read them again
 * and compare the records.
 */
#include "catalogue/image_types.h"
#include "samplers/emu2/emu2_bank.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "bank/parameter_encodings.h"
#include "base/format.h"
#include "samplers/eii_bank_builder.h"

namespace qorv {
namespace {

using testing::EiiTestBank;
using testing::EiiTestRun;
using testing::EiiTestVoice;

// The header checks and sample count of given bank bytes, as a bank file.
ResultRecord Check(const std::vector<std::uint8_t>& bytes, BankRecord* bank) {
  // The record is initialised on every call, so tests can reuse one BankRecord without results of
  // an earlier image showing through.
  CallContext ctx;
  LocationRecord location;
  location.imageType = kImageTypeEmuIIBank;
  InitBankRecord(ctx, bank);
  return CheckEiiBank(ctx, location, 1, 2, 0, bytes, bank, nullptr, nullptr);
}

// The whole reading: checks, then samples, voices and presets.
ResultRecord Load(const std::vector<std::uint8_t>& bytes, BankRecord* bank) {
  ResultRecord r = Check(bytes, bank);
  if (!r.ok()) return r;
  CallContext ctx;
  // The parameter readers get only the bytes before the sample parameter address, so sample data
  // cannot be taken for a voice or preset. The same record is header input and output of the call
  // below.
  const std::span<const std::uint8_t> memory(bytes.data(), static_cast<std::size_t>(bank->sampleParameterAddress));
  return ReadEiiBankParameters(ctx, memory, *bank, bank);
}

// Stores an offset in the two-byte form: 38400 is added and the low byte comes first. Offset 1280
// becomes 39680, the bytes 00 9B. Offsets above 27135 need a third byte and do not fit.
void Put2(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t offset) {
  const std::int32_t v = offset + 38400;
  b[at] = static_cast<std::uint8_t>(v), b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Each address form at the edges of bank memory, written and read back.
TEST(EiiBankAddresses, FormsAtTheEdgesOfMemory) {
  struct Three {
    std::int32_t offset;
    std::array<std::uint8_t, 3> bytes;
  };
  // The stored value is the offset plus 38400. Offset 27135 gives 65535, and 27136 gives 65536 and
  // carries into the third byte. The last two rows are the last byte of memory, 485887, and the
  // position just after it, which must be expressible as an end.
  for (const Three& c : {Three{0, {0x00, 0x96, 0x00}}, Three{27135, {0xFF, 0xFF, 0x00}},
                         Three{27136, {0x00, 0x00, 0x01}}, Three{485887, {0xFF, 0xFF, 0x07}},
                         Three{485888, {0x00, 0x00, 0x08}}}) {
    std::array<std::uint8_t, 3> out{};
    EncodeThreeByteAddress(c.offset, &out);
    EXPECT_EQ(out, c.bytes) << c.offset;
    std::vector<std::uint8_t> b(c.bytes.begin(), c.bytes.end());
    ByteReader r(b);
    EXPECT_EQ(DecodeEiiThreeByteAddress(r, 0), c.offset);
  }
  struct Two {
    std::int32_t offset;
    std::array<std::uint8_t, 2> bytes;
  };
  // Sequence addresses keep only the low 16 bits of offset plus 38400 and are read as lying at the
  // top of memory. Offset 485887 gives 524287, whose low half is FF FF.
  for (const Two& c : {Two{485887, {0xFF, 0xFF}}, Two{485632, {0x00, 0xFF}}, Two{485631, {0xFF, 0xFE}}}) {
    std::array<std::uint8_t, 2> out{};
    EncodeEiiSequenceAddress(c.offset, &out);
    EXPECT_EQ(out, c.bytes) << c.offset;
    std::vector<std::uint8_t> b(c.bytes.begin(), c.bytes.end());
    ByteReader r(b);
    EXPECT_EQ(DecodeEiiSequenceAddress(r, 0), c.offset);
  }
  // Zero bytes are no entry, not an offset below the memory.
  const std::vector<std::uint8_t> none(2, 0);
  ByteReader r(none);
  EXPECT_EQ(DecodeEiiTwoByteAddress(r, 0), -1);
  EXPECT_EQ(DecodeEiiSequenceAddress(r, 0), -1);
  EXPECT_EQ(DecodeEiiPageByte(0), -1);
  // A page byte is the high byte of an address: 155 less the 150 of the base 38400 leaves page 5,
  // offset 1280.
  EXPECT_EQ(DecodeEiiPageByte(155), 5 * 256);
  const std::vector<std::uint8_t> first{0x00, 0x96};
  ByteReader f(first);
  // The bytes 00 96 are a real entry for offset 0, which must stay distinct from the zero bytes
  // meaning no entry.
  EXPECT_EQ(DecodeEiiTwoByteAddress(f, 0), 0);
}

TEST(EiiBankChecks, CurrentPresetBlock) {
  const std::vector<std::uint8_t> good = EiiTestBank{}.Build();
  BankRecord bank;
  ASSERT_TRUE(Check(good, &bank).ok());
  EXPECT_EQ(bank.status, kStatusValid);
  EXPECT_EQ(bank.presetName, "PRESET      ");
  EXPECT_EQ(bank.name, "PRESET      ");
  EXPECT_EQ(bank.indexState, 0x80);
  EXPECT_EQ(bank.startupPreset, 1);
  // Each row changes one byte of a good bank and names the test that refuses it. Byte 400 is one
  // of the 61 key bytes from 378 on: 0x78 has a nibble above 7 and fails test 8, while 0xFF is
  // accepted.
  const struct {
    std::size_t at;
    std::uint8_t value;
    int test;
  } cases[] = {{8, 'X', 1}, {12, 100, 2}, {73, 154, 3}, {134, 61, 4}, {400, 0xFF, 0}, {400, 0x78, 8},
               {561, 16, 9}, {718, 100, 10}, {704, 16, 12}, {717, 8, 19}};
  for (const auto& c : cases) {
    std::vector<std::uint8_t> bytes = good;
    bytes[c.at] = c.value;
    EXPECT_EQ(CheckEiiCurrentPresetBlock(bytes), c.test) << c.at;
    const ResultRecord r = Check(bytes, &bank);
    // A row with test 0 is a change the check must tolerate, so it expects success and skips the
    // error text.
    if (c.test == 0) {
      EXPECT_TRUE(r.ok()) << c.at;
      continue;
    }
    EXPECT_EQ(r.code, 567);
    EXPECT_EQ(r.text, "Bank contains invalid current preset parameters. Errorcode is " + std::to_string(c.test) + ".");
    EXPECT_EQ(bank.status, 1);
  }
}

TEST(EiiBankChecks, AddressTables) {
  const std::vector<std::uint8_t> good = EiiTestBank{}.Build();
  BankRecord bank;
  std::vector<std::uint8_t> bytes = good;
  // Entries are two bytes each, so this is the second preset. The bytes 00 9A mean offset 1024,
  // which is refused; 00 9B below means 1280 and is accepted.
  bytes[818 + 2] = 0x00, bytes[818 + 3] = 0x9A;
  EXPECT_EQ(Check(bytes, &bank).code, 568);
  // The status tells which part of the header failed: 1 for the current preset, 2 for the preset
  // table, 3 for the voice table and 5 for the main addresses.
  EXPECT_EQ(bank.status, 2);
  bytes[818 + 3] = 0x9B;
  ASSERT_TRUE(Check(bytes, &bank).ok());
  EXPECT_EQ(bank.presetAddress[1], 1280);
  EXPECT_EQ(bank.presetCount, 2);
  EXPECT_EQ(bank.presetAddress[99], -1);

  bytes = good;
  // Two sequence entries at the top of memory, offsets 485887 and 485632. The third is left
  // without an address and must read as -1.
  bytes[1016] = 0xFF, bytes[1017] = 0xFF;
  bytes[1018] = 0x00, bytes[1019] = 0xFF;
  ASSERT_TRUE(Check(bytes, &bank).ok());
  EXPECT_EQ(bank.sequenceAddress[0], 485887);
  EXPECT_EQ(bank.sequenceAddress[1], 485632);
  EXPECT_EQ(bank.sequenceAddress[2], -1);
  EXPECT_EQ(bank.sequenceCount, 2);

  // A voice entry whose record does not lie below the end of the voices.
  bytes = good;
  // Page 156 is offset 1536, one page after the bank's only voice at 1280. Page 154 below is
  // offset 1024, in front of it. Both sides are refused with the same code.
  bytes[720] = 156;
  EXPECT_EQ(Check(bytes, &bank).code, 569);
  EXPECT_EQ(bank.status, 3);
  bytes[720] = 154;
  EXPECT_EQ(Check(bytes, &bank).code, 569);
}

TEST(EiiBankChecks, MainAddresses) {
  const std::vector<std::uint8_t> good = EiiTestBank{}.Build();
  BankRecord bank;
  ASSERT_TRUE(Check(good, &bank).ok());
  EiiTestBank model;
  EXPECT_EQ(bank.sampleParameterAddress, model.ParameterEnd());
  EXPECT_EQ(bank.sampleDataEnd, model.SampleEnd());
  EXPECT_EQ(bank.totalSampleBytes, 1000);
  EXPECT_EQ(bank.sequenceDataSize, 0);
  EXPECT_EQ(bank.voiceCount, 1);
  EXPECT_EQ(bank.sampleCount, 1);
  // 26880 is the highest value accepted at this address, and one more fails. Both fit the two-byte
  // form, so the refusal comes from the limit and not from the encoding.
  for (std::int32_t v : {26880, 26881}) {
    std::vector<std::uint8_t> bytes = good;
    Put2(bytes, 1214, v);
    const ResultRecord r = Check(bytes, &bank);
    if (v == 26880) {
      EXPECT_TRUE(r.ok());
    } else {
      EXPECT_EQ(r.code, 571);
      EXPECT_EQ(r.text, "Emulator II Bank contains invalid main addresses.");
      EXPECT_EQ(bank.status, 5);
    }
  }
}

TEST(EiiBankChecks, SharedAndBrokenSamples) {
  EiiTestBank model;
  model.samples = {{1000}, {2000}};
  // Voice 1 uses the second sample of the model and voice 2 the first, so the bank's sample order
  // is the reverse of the model's. Voice 3 shares the sample of voice 1 and must not add a third.
  model.voices = {EiiTestVoice{1, 1}, EiiTestVoice{2, 0}, EiiTestVoice{3, 1}};
  std::vector<std::uint8_t> bytes = model.Build();
  BankRecord bank;
  ASSERT_TRUE(Load(bytes, &bank).ok());
  ASSERT_EQ(bank.samples.size(), 2u);
  // Numbered by the first voice that names each start.
  EXPECT_EQ(bank.samples[0].start, model.SampleStart(1));
  EXPECT_EQ(bank.samples[1].start, model.SampleStart(0));
  ASSERT_EQ(bank.voices.size(), 3u);
  EXPECT_EQ(bank.voices[0].params[45], 1);
  EXPECT_EQ(bank.voices[1].params[45], 2);
  EXPECT_EQ(bank.voices[2].params[45], 1);

  CallContext ctx;
  BankSample s;
  // The bank holds two samples, so number 3 does not exist. That is reported with its own code,
  // apart from the 573 given for a sample that exists but is invalid.
  const ResultRecord missing = ValidateEiiSamples(ctx, bytes, 3, &s, bank);
  EXPECT_EQ(missing.code, 574);
  EXPECT_EQ(missing.severity, 'F');

  // A sample running past the memory is kept as invalid; the others are read.
  bytes[1280 + 202] = 0xFF, bytes[1280 + 203] = 0xFF, bytes[1280 + 204] = 0x07;
  ASSERT_TRUE(Load(bytes, &bank).ok());
  ASSERT_EQ(bank.samples.size(), 2u);
  EXPECT_EQ(bank.samples[0].status, 1);
  EXPECT_EQ(bank.samples[1].status, kStatusValid);
  EXPECT_EQ(ValidateEiiSamples(ctx, bytes, 1, &s, bank).code, 573);
  EXPECT_EQ(bank.voices[0].status, 35);
  EXPECT_EQ(bank.voices[1].status, kStatusValid);
}

// One byte of the first voice record and the state it leaves.
TEST(EiiVoiceDecoding, ErrorCodes) {
  const std::vector<std::uint8_t> good = EiiTestBank{}.Build();
  // Offsets count from the start of the voice record, which lies at 1280. Each row starts again
  // from the good bank, so the code expected belongs to that one byte.
  const struct {
    std::size_t at;
    std::uint8_t value;
    int error;
  } cases[] = {{0, 5, 1}, {8, 0x7F, 1}, {26, 0x20, 2}, {29, 14, 4}, {30, 1, 5}, {33, 0, 7}, {39, 0, 22},
               {37, 208, 8}, {46, 32, 12}, {48, 0xF3, 14}, {80, 9, 17}, {144, 2, 19}, {149, 0, 21},
               {186, 200, 33}, {198, 0x40, 34}, {230, 1, 41}};
  for (const auto& c : cases) {
    std::vector<std::uint8_t> bytes = good;
    bytes[1280 + c.at] = c.value;
    BankRecord bank;
    ASSERT_TRUE(Load(bytes, &bank).ok()) << c.at;
    ASSERT_EQ(bank.voices.size(), 1u);
    EXPECT_EQ(bank.voices[0].status, c.error) << c.at;
    CallContext ctx;
    // Decoding the voice directly returns the fault as a result. Load only stores the same number
    // in the voice's status and goes on.
    const ResultRecord r = DecodeEiiVoice(ctx, bytes, 1, 1280, nullptr, bank.samples, bank);
    EXPECT_EQ(r.code, 593);
    EXPECT_EQ(r.text, "Voice 1 contains invalid parameters. Errorcode is " + std::to_string(c.error) + ".");
  }
}

TEST(EiiVoiceDecoding, ValuesAndSample) {
  EiiTestBank model;
  BankRecord bank;
  std::vector<std::uint8_t> bytes = model.Build();
  ASSERT_TRUE(Load(bytes, &bank).ok());
  const BankVoice& v = bank.voices[0];
  EXPECT_EQ(v.status, kStatusValid);
  EXPECT_EQ(v.params[8], 0); // byte 46 = 99
  EXPECT_EQ(v.params[35], 120);
  EXPECT_EQ(v.params[36], 60);
  EXPECT_EQ(v.params[10], 1);
  EXPECT_EQ(v.params[3], 1);
  EXPECT_EQ(v.name, "VOICE       ");
  EXPECT_EQ(v.sample.loopStart, 100);
  EXPECT_EQ(v.sample.loopLength, 500);
  EXPECT_EQ(v.sample.sustainLoop, 1);
  EXPECT_EQ(v.sample.truncated, 0);

  // No range of its own: the whole bank sample, whatever bytes 211..216 say.
  std::vector<std::uint8_t> whole = bytes;
  // Setting bit 2 of byte 198 says that the voice has no range of its own, so the 10 put into byte
  // 214 must have no effect on start and end.
  whole[1280 + 198] |= 2;
  whole[1280 + 214] = 10;
  ASSERT_TRUE(Load(whole, &bank).ok());
  EXPECT_EQ(bank.voices[0].sample.start, model.SampleStart(0));
  EXPECT_EQ(bank.voices[0].sample.end, model.SampleEnd());
  EXPECT_EQ(bank.voices[0].sample.truncated, 0);

  // A loop outside the sample: with the loop off it falls back, on it fails.
  model.voices[0].loopStart = 5000;
  model.voices[0].loopOn = false;
  ASSERT_TRUE(Load(model.Build(), &bank).ok());
  EXPECT_EQ(bank.voices[0].status, kStatusValid);
  EXPECT_EQ(bank.voices[0].sample.loopStart, 4);
  EXPECT_EQ(bank.voices[0].sample.loopLength, 500);
  model.voices[0].loopLength = 5000;
  ASSERT_TRUE(Load(model.Build(), &bank).ok());
  // A length that does not fit falls back to the sample's length less 8, here 992.
  EXPECT_EQ(bank.voices[0].sample.loopLength, 1000 - 8);
  // The looped voice of the plain bank with its loop start moved outside.
  bytes[1280 + 205] = 0xFF, bytes[1280 + 206] = 0xFF, bytes[1280 + 207] = 0x06;
  ASSERT_TRUE(Load(bytes, &bank).ok());
  EXPECT_EQ(bank.voices[0].status, 39);
}

TEST(EiiPresetDecoding, RunsAndGroups) {
  EiiTestBank model;
  model.voices = {EiiTestVoice{1, 0}, EiiTestVoice{2, 0}};
  // Run lengths add up to 61, the keys 15 to 75. The first two name the same voices and join into
  // one group of 41 keys, 15 to 55, which leaves 56 to 75 for the second.
  model.presets[0].runs = {EiiTestRun{20, 1, 0}, EiiTestRun{21, 1, 0}, EiiTestRun{20, 2, 1}};
  BankRecord bank;
  ASSERT_TRUE(Load(model.Build(), &bank).ok());
  const BankPreset& p = bank.presets[0];
  EXPECT_EQ(p.status, kStatusValid);
  ASSERT_EQ(p.voiceGroups.size(), 2u); // equal neighbours merge
  EXPECT_EQ(p.voiceGroups[0].values[0], 15);
  EXPECT_EQ(p.voiceGroups[0].values[1], 55);
  EXPECT_EQ(p.voiceGroups[0].values[8], 30);
  EXPECT_EQ(p.voiceGroups[1].values[5], 2);
  EXPECT_EQ(p.voiceGroups[1].values[6], 1);
  EXPECT_EQ(p.params[41], 2);
  EXPECT_EQ(p.params[42], 2);
  // The key map holds the index of the group that plays a key, or 255 for a silent one. It covers
  // 88 keys, more than the 61 of the runs, so it is silent on both sides.
  EXPECT_EQ(p.keyMap[14], 255);
  EXPECT_EQ(p.keyMap[15], 0);
  EXPECT_EQ(p.keyMap[56], 1);
  EXPECT_EQ(p.keyMap[76], 255);
  EXPECT_EQ(p.voices.size(), 2u);
  EXPECT_EQ(p.name, "PRESET      ");

  // A run of length 0 at byte 37: no voice group, no key played.
  std::vector<std::uint8_t> bytes = EiiTestBank{}.Build();
  const std::size_t at = static_cast<std::size_t>(EiiTestBank{}.PresetOffset(0));
  // The low six bits of a run's first byte are its key count, so 0xC0 keeps both layer bits and
  // sets the count to 0.
  bytes[at + 37] = 0xC0;
  ASSERT_TRUE(Load(bytes, &bank).ok());
  EXPECT_TRUE(bank.presets[0].voiceGroups.empty());
  for (int k = 0; k < 88; ++k) EXPECT_EQ(bank.presets[0].keyMap[static_cast<std::size_t>(k)], 255);

  // A record said to run past the parameter memory is kept as invalid.
  bytes = EiiTestBank{}.Build();
  // Byte 1 is the high byte of the record's size, so this adds 4096 to it.
  bytes[at + 1] = 0x10;
  ASSERT_TRUE(Load(bytes, &bank).ok());
  EXPECT_EQ(bank.presets[0].status, 12);

  // A voice the bank lacks.
  model.presets.push_back({2, "LOST", {EiiTestRun{61, 7, 0}}});
  ASSERT_TRUE(Load(model.Build(), &bank).ok());
  EXPECT_EQ(bank.presets[1].status, 11);
  EXPECT_EQ(bank.presets[1].voiceGroups[0].status, 1);
  // A layer naming voice 255 reads as a layer without a voice, the value a
  // voice group holds for none: the preset is valid and counts one voice.
  model.presets.push_back({3, "FAR", {EiiTestRun{61, 1, 255}}});
  ASSERT_TRUE(Load(model.Build(), &bank).ok());
  EXPECT_EQ(bank.presets[1].status, 11);
  EXPECT_EQ(bank.presets[2].status, kStatusValid);
  ASSERT_EQ(bank.presets[2].voiceGroups.size(), 1u);
  EXPECT_EQ(bank.presets[2].voiceGroups[0].status, kStatusValid);
  EXPECT_EQ(bank.presets[2].voiceGroups[0].values[6], 255);
  EXPECT_EQ(bank.presets[2].params[42], 1);
}

// A run of keys that counts past the keyboard's last key plays up to that
// key: the voice group read ends at key 75, and the preset written back
// reads as it was read.
TEST(EiiPresetDecoding, ARunPastTheLastKeyEndsThere) {
  CallContext ctx;
  EiiTestBank model;
  model.voices = {EiiTestVoice{1, 0}, EiiTestVoice{2, 0}};
  // The current preset is checked on its own; the run lies in the second.
  model.presets.push_back({2, "LONG", {EiiTestRun{20, 1, 0}, EiiTestRun{48, 2, 0, 40}}});
  BankRecord bank;
  const ResultRecord loaded = Load(model.Build(), &bank);
  ASSERT_TRUE(loaded.ok()) << loaded.code << " " << loaded.text;
  ASSERT_EQ(bank.presets.size(), 2u);
  const BankPreset& p = bank.presets[1];
  EXPECT_EQ(p.status, kStatusValid);
  ASSERT_EQ(p.voiceGroups.size(), 2u);
  EXPECT_EQ(p.voiceGroups[1].values[0], 35);
  EXPECT_EQ(p.voiceGroups[1].values[1], 75);
  EXPECT_EQ(p.keyMap[75], 1);
  EXPECT_EQ(p.keyMap[76], 255);
  std::vector<std::uint8_t> out;
  ASSERT_TRUE(EncodeEiiPreset(ctx, p, &out).ok());
  BankPreset back;
  const ResultRecord read = DecodeEiiPreset(ctx, out, 1, 0, &back, bank.voices);
  ASSERT_TRUE(read.ok()) << read.text;
  ASSERT_EQ(back.voiceGroups.size(), p.voiceGroups.size());
  // Compares the key range and chosen layer values by index, so that a failure names the group and
  // the value that changed.
  for (std::size_t i = 0; i < p.voiceGroups.size(); ++i)
    for (std::size_t v : {0, 1, 5, 7, 8, 9, 10})
      EXPECT_EQ(back.voiceGroups[i].values[v], p.voiceGroups[i].values[v]) << "group " << i << ", value " << v;
  EXPECT_EQ(back.keyMap, p.keyMap);
  std::vector<std::uint8_t> again;
  ASSERT_TRUE(EncodeEiiPreset(ctx, back, &again).ok());
  // The second writing must equal the first byte for byte, which shows that the shortened run is
  // stable once written.
  EXPECT_EQ(again, out);
}

TEST(EiiCurrentPreset, KeyRecords) {
  CallContext ctx;
  std::vector<std::uint8_t> bytes = EiiTestBank{}.Build();
  std::vector<EiiKeyRecord> keys;
  ASSERT_TRUE(DecodeEiiCurrentPreset(ctx, bytes, &keys).ok());
  ASSERT_EQ(keys.size(), 61u);
  // Record 0 stands for key 15, and root keys are stored relative to it too: 15 + 15 is key 30. An
  // unused layer shows voice 255 and root key -1.
  EXPECT_EQ(keys[20].voice[0], 1);
  EXPECT_EQ(keys[20].voice[1], 255);
  EXPECT_EQ(keys[20].voiceAddress[0], 1280);
  EXPECT_EQ(keys[20].rootKey[0], 15); // key 30
  EXPECT_EQ(keys[20].highNibble[0], 7);
  EXPECT_EQ(keys[20].rootKey[1], -1);
  // The same byte value that fails test 8 of the block check is passed on here as the reason code.
  bytes[400] = 0x78;
  const ResultRecord r = DecodeEiiCurrentPreset(ctx, bytes, &keys);
  EXPECT_EQ(r.code, 1111);
  EXPECT_EQ(r.text, "The current preset is not valid. Reasoncode is 8.");
}

TEST(EiiEncoder, MemoryLimits) {
  BankRecord bank;
  ASSERT_TRUE(Check(EiiTestBank{}.Build(), &bank).ok());
  CallContext ctx;
  std::vector<std::uint8_t> out;
  ASSERT_TRUE(CheckEiiMemoryLimits(ctx, bank, &out).ok());
  // The output covers bank bytes 719 to 1279, which is 561 bytes, so a bank position is looked up
  // by subtracting 719. Bytes 1221 to 1223 hold offset 485888, the end of memory.
  ASSERT_EQ(out.size(), 561u);
  EXPECT_EQ(out[1221 - 719], 0x00);
  EXPECT_EQ(out[1222 - 719], 0x00);
  EXPECT_EQ(out[1223 - 719], 0x08);
  // Pairs of neighbouring values fix most limits. The parameter end may be 27136, which with 38400
  // added is 65536, but not 27137. Preset addresses go up to 27089, and sequence addresses start
  // at 458751.
  const struct {
    int field;
    std::int32_t value;
    std::int32_t code;
    int error;
  } cases[] = {{0, 27136, 0, 0}, {0, 27137, 582, 1}, {1, 26880, 582, 2}, {2, 27089, 0, 0},
               {2, 27090, 582, 3}, {3, 458750, 583, 4}, {3, 458751, 0, 0}};
  for (const auto& c : cases) {
    // Works on a fresh copy, so a value refused in one row cannot cause the error of the next.
    BankRecord b = bank;
    if (c.field == 0) b.sampleParameterAddress = c.value;
    if (c.field == 1) b.voiceAddress[5] = c.value;
    if (c.field == 2) b.presetAddress[5] = c.value;
    if (c.field == 3) b.sequenceAddress[5] = c.value;
    const ResultRecord r = CheckEiiMemoryLimits(ctx, b, &out);
    EXPECT_EQ(r.code, c.code) << c.field << " " << c.value;
    if (c.code != 0) {
      EXPECT_NE(r.text.find("Errorcode = " + std::to_string(c.error) + "."), std::string::npos);
    }
  }
}

TEST(EiiEncoder, PresetRuns) {
  CallContext ctx;
  BankPreset p;
  p.params[28] = 1;
  p.params[8] = 1;
  BankVoiceGroup g;
  // One group over keys 15 to 75 with voice 1 in the first layer and 255, no voice, in the second.
  g.values = {15, 75, 0, 0, 0, 1, 255, 0, 30, 7, 0, 1, 15, 7, 0};
  p.voiceGroups = {g};
  std::vector<std::uint8_t> out;
  ASSERT_TRUE(EncodeEiiPreset(ctx, p, &out).ok());
  ASSERT_EQ(out.size(), 2u + 35 + 8 + 4);
  // The first run follows the two size bytes and 35 bytes of preset values. Both layer bits are
  // set although the second layer has no voice, and the low bits hold the 61 keys.
  EXPECT_EQ(out[37], 0xC0 + 61);
  EXPECT_EQ(out[45], 0x00);
  EXPECT_EQ(out[46], 0x3D);
  EXPECT_EQ(out[0], out.size());

  // Keys 30..40 free: a run with no voices for those 11 keys.
  BankVoiceGroup a = g, b = g;
  // The groups now end at key 29 and begin again at 41. The writer has to fill the hole, because
  // runs hold only a length and take their place from the runs before them.
  a.values[1] = 29;
  b.values[0] = 41;
  p.voiceGroups = {a, b};
  ASSERT_TRUE(EncodeEiiPreset(ctx, p, &out).ok());
  EXPECT_EQ(out[37], 0xC0 + 15);
  EXPECT_EQ(out[45] & 0x3F, 11);
  EXPECT_EQ(out[45] & 0xC0, 0x80); // layer 1 loses its voice
  EXPECT_EQ(out[47], 0);
  std::int32_t size = 0;
  ASSERT_TRUE(GetEiiPresetSize(ctx, p, &size).ok());
  // The size must be known to match the encoded record, the silent run included.
  EXPECT_EQ(size, static_cast<std::int32_t>(out.size()));
}

// A preset in key-range mode reads back with the range it was read with,
// also where the range reaches keys after its last voice group.
TEST(EiiEncoder, KeyRangeReadsBackAsItWasRead) {
  CallContext ctx;
  BankVoice voice;
  voice.number = 1;
  const std::vector<BankVoice> voices{voice};
  BankVoiceGroup g;
  // The only group plays keys 15 to 34. The ranges below lie inside it, match it, reach past its
  // end or start after it.
  g.values = {15, 34, 0, 0, 0, 1, 255, 0, 30, 7, 0, 1, 15, 7, 0};
  const struct {
    int low, high;
  } cases[] = {{15, 75}, {20, 50}, {40, 60}, {15, 34}, {20, 30}, {70, 75}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.low << ".." << c.high);
    BankPreset p;
    p.params[28] = 1;
    p.params[8] = 1;
    p.params[23] = 4000;
    p.params[24] = 1;
    p.params[30] = 0;
    // The lower end is parameter 35 and the upper end parameter 34, in the reverse of the order
    // one would expect.
    p.params[35] = c.low;
    p.params[34] = c.high;
    p.voiceGroups = {g};
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(EncodeEiiPreset(ctx, p, &out).ok());
    BankPreset back;
    const ResultRecord read = DecodeEiiPreset(ctx, out, 1, 0, &back, voices);
    ASSERT_TRUE(read.ok()) << read.text;
    EXPECT_EQ(back.params[24], 1);
    EXPECT_EQ(back.params[35], c.low);
    EXPECT_EQ(back.params[34], c.high);
    // The range may make the writer add runs for silent keys. These must not come back as extra
    // voice groups.
    ASSERT_EQ(back.voiceGroups.size(), 1u);
    EXPECT_EQ(back.voiceGroups[0].values[0], 15);
    EXPECT_EQ(back.voiceGroups[0].values[1], 34);
    std::vector<std::uint8_t> again;
    ASSERT_TRUE(EncodeEiiPreset(ctx, back, &again).ok());
    EXPECT_EQ(again, out);
  }
}

// The key range of a preset reads back as it was read also where it begins
// or ends on keys that play nothing: before the first voice group, between
// two, or in a preset without any.
TEST(EiiEncoder, KeyRangeOnSilentKeysReadsBackAsItWasRead) {
  CallContext ctx;
  BankVoice voice;
  voice.number = 1;
  const std::vector<BankVoice> voices{voice};
  // The root key is placed five keys above the low end, so groups differ in it and a swap or shift
  // would show.
  const auto group = [](int low, int high) {
    BankVoiceGroup g;
    g.values = {low, high, 0, 0, 0, 1, 255, 0, low + 5, 7, 0, 1, low, 7, 0};
    return g;
  };
  const struct {
    const char* name;
    std::vector<BankVoiceGroup> groups;
    // Each range has at least one end on a silent key. In the second row from the end, for
    // example, 40 to 45 lies wholly in the hole between keys 34 and 50.
    int low, high;
  } cases[] = {{"no voice group", {}, 15, 16},
               {"no voice group, inside", {}, 40, 50},
               {"before the first group", {group(30, 60)}, 20, 40},
               {"between two groups", {group(15, 34), group(50, 75)}, 40, 45},
               {"from a gap into a group", {group(15, 34), group(50, 75)}, 40, 60}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BankPreset p;
    p.params[28] = 1;
    p.params[8] = 1;
    p.params[23] = 4000;
    p.params[24] = 1;
    p.params[30] = 0;
    p.params[35] = c.low;
    p.params[34] = c.high;
    p.voiceGroups = c.groups;
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(EncodeEiiPreset(ctx, p, &out).ok());
    BankPreset back;
    const ResultRecord read = DecodeEiiPreset(ctx, out, 1, 0, &back, voices);
    ASSERT_TRUE(read.ok()) << read.text;
    EXPECT_EQ(back.params[35], c.low);
    EXPECT_EQ(back.params[34], c.high);
    // Marking the range must neither split a group nor make one out of silent keys, even in the
    // rows without any group.
    ASSERT_EQ(back.voiceGroups.size(), c.groups.size());
    for (std::size_t i = 0; i < c.groups.size(); ++i) {
      EXPECT_EQ(back.voiceGroups[i].values[0], c.groups[i].values[0]);
      EXPECT_EQ(back.voiceGroups[i].values[1], c.groups[i].values[1]);
      EXPECT_EQ(back.voiceGroups[i].values[8], c.groups[i].values[8]);
    }
    std::vector<std::uint8_t> again;
    ASSERT_TRUE(EncodeEiiPreset(ctx, back, &again).ok());
    EXPECT_EQ(again, out);
  }
}

TEST(EiiEncoder, CrossfadeSteps) {
  const struct {
    int length;
    // Steps run from 0 to 15. Over 16 keys they equal the key's position, over 15 they start at 1,
    // and over 8 they rise by about two a key. Seven keys are too few with this setting, and the
    // step is 15 throughout.
    std::vector<int> steps; // from the first key; a shorter list checks the first keys
  } cases[] = {{16, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
               {8, {1, 3, 5, 7, 8, 10, 12, 14}},
               {15, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
               {7, {15, 15, 15, 15, 15, 15, 15}}};
  for (const auto& c : cases)
    for (std::size_t p = 0; p < c.steps.size(); ++p)
      EXPECT_EQ(ComputeEiiCrossfadeStep(c.length, 1, static_cast<int>(p)), c.steps[p]) << c.length << " " << p;
  // A fade longer than 16 keys holds its ends: of 30 keys, the first two stay at 0 and the last
  // three at 15.
  EXPECT_EQ(ComputeEiiCrossfadeStep(30, 1, 0), 0);
  EXPECT_EQ(ComputeEiiCrossfadeStep(30, 1, 1), 0);
  for (int p = 27; p < 30; ++p) EXPECT_EQ(ComputeEiiCrossfadeStep(30, 1, p), 15);
  // With the second argument 0, even five keys start at step 0 and reach 15 by the fourth.
  EXPECT_EQ(ComputeEiiCrossfadeStep(5, 0, 0), 0);
  EXPECT_EQ(ComputeEiiCrossfadeStep(5, 0, 3), 15);
}

TEST(EiiEncoder, TuningCodes) {
  EXPECT_EQ(EncodeEiiTuningCode(4), 2);
  EXPECT_EQ(EncodeEiiTuningCode(-1), 0);
  // Every value of the tuning table encodes to its own code.
  for (int byte = 0; byte < 256; ++byte) {
    int value = 0;
    // Codes the decoder refuses have no value and are skipped. For the rest, two codes with the
    // same value would fail here, since the encoder can return only one of them.
    if (!DecodeEiiTuningCode(static_cast<std::uint8_t>(byte), &value)) continue;
    EXPECT_EQ(EncodeEiiTuningCode(value), byte) << value;
  }
}

TEST(EiiEncoder, RoundTrip) {
  std::vector<EiiTestBank> banks(4);
  banks[1].samples = {{1000}, {3000}};
  // Voice numbers 1 and 3 and preset numbers 1 and 4 leave gaps, so the writer has to keep the
  // numbers and not count through. The first bank in the list stays as the builder makes it.
  banks[1].voices = {EiiTestVoice{1, 1, "STRINGS"}, EiiTestVoice{3, 0, "BASS", false, 10, 20}};
  banks[1].presets = {{1, "ONE", {EiiTestRun{61, 1, 3, 30, 20}}}, {4, "TWO", {EiiTestRun{61, 3, 0, 25}}}};
  banks[1].current = 1;
  banks[2].voices[0].loopStart = 0; // a loop from the range start
  // The second run has a voice in its second layer only.
  banks[3].presets[0].runs = {EiiTestRun{30, 1, 0}, EiiTestRun{31, 0, 1}};
  for (std::size_t i = 0; i < banks.size(); ++i) {
    SCOPED_TRACE(i);
    const std::vector<std::uint8_t> bytes = banks[i].Build();
    BankRecord bank;
    ASSERT_TRUE(Load(bytes, &bank).ok());
    for (const BankVoice& v : bank.voices) EXPECT_EQ(v.status, kStatusValid);
    for (const BankPreset& p : bank.presets) EXPECT_EQ(p.status, kStatusValid);
    CallContext ctx;
    // Only the bytes before the sample parameters are written and compared. The 0xEE fill would
    // show up as a difference wherever the writer left a byte out.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(bank.sampleParameterAddress), 0xEE);
    std::int32_t length = 0;
    ASSERT_TRUE(TranslateBankToEii(ctx, &bank, out, &length).ok());
    EXPECT_EQ(length, bank.sampleParameterAddress);
    for (std::size_t j = 0; j < out.size(); ++j) ASSERT_EQ(out[j], bytes[j]) << "byte " << j;
  }
}

// Voice groups as they sound: a layer without a voice has no root key.
std::vector<BankVoiceGroup> Sounding(std::vector<BankVoiceGroup> groups) {
  for (BankVoiceGroup& g : groups)
    for (std::size_t l = 0; l < 2; ++l)
      if (g.values[5 + l] == 255) g.values[8 + 4 * l] = 0;
  return groups;
}

// A bank read, written and read again is the bank of the first reading,
// also where a layer names voice 255, which the writer gives back as a
// layer without a voice.
TEST(EiiEncoder, AReadingWrittenAndReadAgainIsTheFirst) {
  const struct {
    const char* what;
    std::vector<EiiTestRun> runs;
  } cases[] = {
      {"second layer 255", {EiiTestRun{61, 1, 255}}},
      {"first layer 255 beside a voice", {EiiTestRun{30, 255, 2}, EiiTestRun{31, 1, 2}}},
      {"both layers 255", {EiiTestRun{20, 255, 255}, EiiTestRun{41, 1, 0}}},
      {"255 between equal runs", {EiiTestRun{20, 1, 0}, EiiTestRun{20, 1, 255}, EiiTestRun{21, 1, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EiiTestBank model;
    model.voices = {EiiTestVoice{1, 0}, EiiTestVoice{2, 0}};
    // The preset is not the current one, whose block names voices of its own.
    model.presets.push_back({2, "LAYERS", c.runs});
    BankRecord first;
    const ResultRecord loaded = Load(model.Build(), &first);
    ASSERT_TRUE(loaded.ok()) << loaded.code << " " << loaded.text;
    CallContext ctx;
    std::vector<std::uint8_t> once(static_cast<std::size_t>(first.sampleParameterAddress), 0);
    std::int32_t length = 0;
    ASSERT_TRUE(TranslateBankToEii(ctx, &first, once, &length).ok());
    std::vector<std::uint8_t> image = model.Build();
    // Puts the written parameters over a fresh image, so that the second reading still finds the
    // sample data behind them.
    std::copy(once.begin(), once.end(), image.begin());
    BankRecord second;
    ASSERT_TRUE(Load(image, &second).ok());
    ASSERT_EQ(second.presets.size(), first.presets.size());
    for (std::size_t i = 0; i < first.presets.size(); ++i) {
      EXPECT_EQ(second.presets[i].status, first.presets[i].status) << i;
      EXPECT_EQ(second.presets[i].params, first.presets[i].params) << i;
      EXPECT_EQ(Sounding(second.presets[i].voiceGroups), Sounding(first.presets[i].voiceGroups)) << i;
      EXPECT_EQ(second.presets[i].keyMap, first.presets[i].keyMap) << i;
      EXPECT_EQ(second.presets[i].voices, first.presets[i].voices) << i;
    }
    for (const BankPreset& p : first.presets) EXPECT_EQ(p.status, kStatusValid);
    std::vector<std::uint8_t> twice(once.size(), 0);
    ASSERT_TRUE(TranslateBankToEii(ctx, &second, twice, &length).ok());
    // Writing the second reading must give the same bytes again, so nothing drifts from one cycle
    // to the next.
    EXPECT_TRUE(once == twice);
  }
}

// A preset record may carry key-area nibbles above 7, which the check of the
// current-preset block refuses there: written as the current preset, the bank
// loads back and the record keeps them.
TEST(EiiEncoder, WideNibblesOfTheCurrentPreset) {
  EiiTestBank model;
  model.presets[0].runs = {EiiTestRun{61, 1, 0, 30, 30, 15, 14}};
  std::vector<std::uint8_t> bytes = model.Build();
  // The 61 key bytes of the block are set to 0x77, the highest nibbles its check accepts, because
  // the image must pass that check before the preset can be read.
  std::fill_n(bytes.begin() + 378, 61, std::uint8_t{0x77});
  BankRecord bank;
  ASSERT_TRUE(Load(bytes, &bank).ok());
  ASSERT_EQ(bank.presets[0].status, kStatusValid);
  CallContext ctx;
  std::int32_t length = 0;
  // Writes over the parameters in place and leaves the sample data behind them, so the same buffer
  // can be loaded again.
  ASSERT_TRUE(TranslateBankToEii(ctx, &bank, std::span<std::uint8_t>(bytes).first(bank.sampleParameterAddress),
                                 &length)
                  .ok());
  // The block gets 7 in both nibbles where the preset has 15 and 14. The full values remain only
  // in the preset's own record.
  EXPECT_EQ(bytes[378], 0x77);
  BankRecord again;
  const ResultRecord r = Load(bytes, &again);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(again.presets[0].status, kStatusValid);
  EXPECT_EQ(again.presets[0].voiceGroups[0].values[9], 15);
  EXPECT_EQ(again.presets[0].voiceGroups[0].values[10], 14);
}

TEST(EiiEncoder, EnvelopeSteps) {
  const struct {
    // The index expected is the rate plus step * variation / 15, rounded and held at 32. Variation
    // 7, rate 1 and step 4 give 1 + 28 / 15 = 2.87, so 3; rate 30 with a full step of 15 gives 45
    // and ends at 32.
    int variation, rate, step, index;
  } cases[] = {{15, 1, 5, 6}, {15, 30, 15, 32}, {7, 1, 4, 3}, {7, 1, 1, 1}, {0, 9, 15, 9}};
  for (const auto& c : cases) {
    std::array<std::uint8_t, 2> pair{}, want{};
    ASSERT_TRUE(EncodeEiiEnvelopeStep(c.variation, c.rate, c.step, &pair).ok());
    GetRatioPair(c.index, &want);
    EXPECT_EQ(pair, want) << c.variation << " " << c.step;
  }
}

// Voice values away from the builder's defaults encode and decode to themselves.
TEST(EiiEncoder, VoiceValuesRoundTrip) {
  BankRecord bank;
  ASSERT_TRUE(Load(EiiTestBank{}.Build(), &bank).ok());
  BankVoice& v = bank.voices[0];
  // Pairs of parameter index and value. Values are set together and checked together, so two
  // parameters that disturb each other's bits are found too.
  const std::vector<std::pair<std::size_t, std::int32_t>> values{
      {0, 3},   {2, 31},  {3, 20},  {4, 32},  {5, 7},   {7, 12},  {8, 12},  {9, 2},   {10, 99}, {11, 99},
      {12, 15}, {13, 7},  {14, 15}, {15, 1},  {17, -27}, {19, 5}, {20, 15}, {21, 3},  {22, 2},  {24, -4},
      {26, 1},  {30, 1},  {32, 1},  {35, 60}, {36, 40}, {37, -10}, {38, 1}, {40, 9},  {43, -20}};
  for (const auto& [param, value] : values) v.params[param] = value;
  CallContext ctx;
  std::vector<std::uint8_t> bytes = EiiTestBank{}.Build();
  std::int32_t length = 0;
  // The target is the start of a complete image, because Load needs the sample data that the
  // writer does not produce.
  ASSERT_TRUE(TranslateBankToEii(ctx, &bank, std::span<std::uint8_t>(bytes).first(bank.sampleParameterAddress),
                                 &length)
                  .ok());
  BankRecord again;
  ASSERT_TRUE(Load(bytes, &again).ok());
  ASSERT_EQ(again.voices[0].status, kStatusValid);
  for (const auto& [param, value] : values) EXPECT_EQ(again.voices[0].params[param], value) << param;
}

TEST(EiiEncoder, LengthAgainstTheRecord) {
  EiiTestBank model;
  // Leaves 40 unused bytes before the sample parameter address. The writer reports the length it
  // needed, not the space available, and fills the remainder with zeros.
  model.spare = 40;
  BankRecord bank;
  ASSERT_TRUE(Load(model.Build(), &bank).ok());
  CallContext ctx;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(bank.sampleParameterAddress), 0xEE);
  std::int32_t length = 0;
  ASSERT_TRUE(TranslateBankToEii(ctx, &bank, out, &length).ok());
  EXPECT_EQ(length, bank.sampleParameterAddress - 40);
  for (std::size_t j = static_cast<std::size_t>(length); j < out.size(); ++j) EXPECT_EQ(out[j], 0);
  // Longer than the record says: nothing is copied.
  bank.sampleParameterAddress -= 41;
  std::fill(out.begin(), out.end(), 0xEE);
  const ResultRecord r = TranslateBankToEii(ctx, &bank, out, &length);
  EXPECT_EQ(r.code, kEiiCodeEncodedTooLong);
  EXPECT_EQ(r.severity, 'E');
  // On failure the length is reset to 0 and the buffer keeps its fill, so a caller never sees a
  // partly written bank.
  EXPECT_EQ(length, 0);
  for (std::uint8_t b : out) ASSERT_EQ(b, 0xEE);
}

// A voice whose loop does not lie within its own range has no counts the
// reader takes: the bank is not written, rather than written with a voice
// that would not read back.
TEST(EiiEncoder, LoopOutsideTheVoiceRange) {
  const struct {
    const char* what;
    bool backward;
    std::int32_t rangeLength; // from the sample's start; the loop is 100 + 500
  } cases[] = {{"loop starts after the range", false, 64}, {"backward loop ends after the range", true, 300}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::uint8_t> bytes = EiiTestBank{}.Build();
    BankRecord bank;
    ASSERT_TRUE(Load(bytes, &bank).ok());
    BankSample& own = bank.voices[0].sample;
    own.end = own.start + c.rangeLength;
    // Marks the voice as having a range of its own, so that the shortened end counts for it.
    own.truncated = 1;
    own.backward = c.backward ? 1 : 0;
    CallContext ctx;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(bank.sampleParameterAddress), 0xEE);
    std::int32_t length = 0;
    const ResultRecord r = TranslateBankToEii(ctx, &bank, out, &length);
    EXPECT_EQ(r.code, kEiiCodeVoice);
    EXPECT_EQ(r.text, Format("Voice %d contains invalid parameters. Errorcode is 1.", bank.voices[0].number));
    // One bad voice stops the whole bank, and the output must still hold nothing but its fill.
    for (std::uint8_t b : out) ASSERT_EQ(b, 0xEE);
  }
}

} // namespace
} // namespace qorv
