/*
 * Tests the conversion between the 28672-byte parameter block of an Emax bank and a BankRecord, in
 * both directions. Blocks come from BuildEmptyBankData, the synthetic fixture or a stored seed,
 * are loaded with LoadBankFromBytes, written with EncodeBankParameters and loaded again. The first
 * reading normalises some values, so the synthetic round trip compares the first written copy with
 * the second and not with its source. Further tests call the preset, sample and voice decoders
 * directly on altered bytes, and check which records the writer refuses.
 */
#include "app/program_wiring.h"
#include "catalogue/image_types.h"
#include "samplers/emax/bank_parameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "samplers/emax/bank_header.h"
#include "bank/bank_fixtures.h"

namespace qorv {
namespace {

using testing::LoadBankFromBytes;
using testing::MakeSyntheticEmaxIIBlock;

// Goes on after a mismatch, so one run shows each differing byte with its offset. The caller must
// make sure that block reaches at + want.size(), as the index is not checked.
void ExpectBytes(const std::vector<std::uint8_t>& block, std::size_t at, std::vector<std::uint8_t> want) {
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(block[at + i], want[i]) << "byte " << at + i;
}

TEST(BankParameters, EmptyBankBytes) {
  CallContext ctx{.services = &ProgramServices()};
  for (int code : {0, 1}) {
    SCOPED_TRACE(code);
    // The 0xEE fill proves that the builder writes the zeros too and does not rely on a cleared
    // buffer.
    std::vector<std::uint8_t> block(28672, 0xEE);
    ASSERT_TRUE(BuildEmptyBankData(ctx, code, block).ok());
    // Little-endian words with 0x8000 added: 0x81AC is 428, 0x81AD is 428 plus disk 1, and 0x8228
    // is 552, where the one preset ends. Its 124 bytes are 12 of name, 24 of parameters and 88 of
    // key map.
    ExpectBytes(block, 0, {static_cast<std::uint8_t>(code == 0 ? 0xAC : 0xAD), 0x81, 0x28, 0x82});
    ExpectBytes(block, 200, {0x8B, 0x82, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // 51 equal sequence addresses leave no sequence any length; the shared base is 0x80000 for
    // code 0 and 0x40000 for code 1.
    for (std::size_t i = 0; i < 51; ++i)
      ExpectBytes(block, 212 + 4 * i, {0, 0, static_cast<std::uint8_t>(code == 0 ? 8 : 4), 0});
    // 0xF000 is 0x8000 + 28672, the end of the block, so no room is left for a sample entry and
    // the bank has none.
    ExpectBytes(block, 416, {0x00, 0xF0, 0, 0, 0xE0, 0xEF, 0, 0, 0, 0, 0, 0});
    ExpectBytes(block, 428, {'U', 'n', 't', 'i', 't', 'l', 'e', 'd', 0, 0, 0, 0});
    ExpectBytes(block, 440, {0x41, 0x00, 0x00, 0x63, 0x00, 0x6F, 0x21, 0x02, 0x22, 0x00, 0x00, 0x00,
                             0xE0, 0x2E, 0x05, 0x00, 0x0B, 0x7F, 0x57, 0x00, 0x04, 0x06, 0x00, 0x00});
    for (std::size_t i = 464; i < 552; ++i) ASSERT_EQ(block[i], 0xFF) << i;
    for (std::size_t i = 552; i < block.size(); ++i) ASSERT_EQ(block[i], 0) << i;

    BankRecord bank;
    ASSERT_TRUE(LoadBankFromBytes(block, kImageTypeEmaxIIBank, &bank).ok());
    ASSERT_EQ(bank.presets.size(), 1u);
    EXPECT_EQ(bank.presets[0].name, "Untitled");
    EXPECT_EQ(bank.presets[0].status, kStatusValid);
    EXPECT_TRUE(bank.presets[0].voiceGroups.empty());
    EXPECT_TRUE(bank.samples.empty());
  }
  EXPECT_TRUE(BuildEmptyBankData(ctx, 1, {}).ok());
}

// Compares the header part of two banks with EXPECTs, so one run lists the fields that differ.
// bankNumber, indexState, presetNameStatus and locations are left out, and a difference there goes
// unnoticed.
void ExpectSameHeader(const BankHeader& a, const BankHeader& b) {
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.presetName, b.presetName);
  EXPECT_EQ(a.samplerCode, b.samplerCode);
  EXPECT_EQ(a.status, b.status);
  EXPECT_EQ(a.presetAddress, b.presetAddress);
  EXPECT_EQ(a.sequenceAddress, b.sequenceAddress);
  EXPECT_EQ(a.sampleParameterAddress, b.sampleParameterAddress);
  EXPECT_EQ(a.sampleDataEnd, b.sampleDataEnd);
  EXPECT_EQ(a.sequenceDataSize, b.sequenceDataSize);
  EXPECT_EQ(a.totalSampleBytes, b.totalSampleBytes);
  EXPECT_EQ(a.bankSize, b.bankSize);
  EXPECT_EQ(a.diskNumber, b.diskNumber);
  EXPECT_EQ(a.requiredDisks, b.requiredDisks);
  EXPECT_EQ(a.sampleCount, b.sampleCount);
  EXPECT_EQ(a.presetCount, b.presetCount);
  EXPECT_EQ(a.sequenceCount, b.sequenceCount);
  EXPECT_EQ(a.startupPreset, b.startupPreset);
  EXPECT_EQ(a.startupSequence, b.startupSequence);
}

TEST(BankParameters, SyntheticBankRoundTrip) {
  CallContext ctx{.services = &ProgramServices()};
  const std::vector<std::uint8_t> source = MakeSyntheticEmaxIIBlock();
  BankRecord first;
  ASSERT_TRUE(LoadBankFromBytes(source, kImageTypeEmaxIIBank, &first).ok());
  EXPECT_EQ(first.diskNumber, 2);
  EXPECT_EQ(first.requiredDisks, 3);
  EXPECT_EQ(first.sequenceCount, 2);
  ASSERT_EQ(first.presets.size(), 2u);
  ASSERT_EQ(first.samples.size(), 4u);

  std::vector<std::uint8_t> once(28672, 0);
  ASSERT_TRUE(EncodeBankParameters(ctx, first, once).ok());
  ExpectBytes(once, 0, {0xAE, 0x81}); // 428 + disk 2
  BankRecord second;
  ASSERT_TRUE(LoadBankFromBytes(once, kImageTypeEmaxIIBank, &second).ok());
  ExpectSameHeader(first, second);
  EXPECT_EQ(first.presets, second.presets);
  EXPECT_EQ(first.samples, second.samples);
  std::vector<std::uint8_t> twice(28672, 0);
  ASSERT_TRUE(EncodeBankParameters(ctx, second, twice).ok());
  // Decoding rebuilds some fields, such as the loop of the second sample, so source and once may
  // differ. From the first written copy on, the bytes must stay fixed.
  EXPECT_EQ(once, twice);

  // What the decoding made of it.
  const BankPreset& piano = first.presets[0];
  EXPECT_EQ(piano.name, "PIANO");
  ASSERT_EQ(piano.voiceGroups.size(), 3u);
  ASSERT_EQ(piano.keyAreas.size(), 3u);
  EXPECT_EQ(piano.keyAreas[2].values[6], 3); // kept although no key plays it
  EXPECT_EQ(piano.params[42], 2);
  ASSERT_EQ(piano.voices.size(), 2u);
  EXPECT_EQ(piano.voices[0].name, "BASS1 ");
  EXPECT_EQ(piano.voices[0].params[43], 1);
  EXPECT_EQ(piano.voices[0].params[17], -48);
  EXPECT_EQ(piano.voices[0].params[37], -50);
  EXPECT_EQ(piano.voices[0].params[41], -7);
  EXPECT_EQ(piano.voices[1].number, 3);
  EXPECT_EQ(piano.voices[1].params[43], 46);
  EXPECT_EQ(piano.voices[1].params[24], -16);
  const BankVoice& corrupt = first.presets[1].voices[0];
  // The status of a refused voice is the index of the parameter out of range, as it is for a
  // preset.
  EXPECT_EQ(corrupt.status, 33);
  EXPECT_EQ(corrupt.name, "");
  EXPECT_EQ(first.samples[0].rate, 39063);
  EXPECT_EQ(first.samples[1].loopStart, 2); // off and out of place: rebuilt
  // Of 2000 in length, 2 stay free before the loop and 40 after it, which gives 1958.
  EXPECT_EQ(first.samples[1].loopLength, 2000 - 2 - 40);
  EXPECT_EQ(first.samples[2].status, 4);
  EXPECT_EQ(first.samples[3].romFlag, 1);
  EXPECT_EQ(once[28672 - 4 * 32], 0); // an SE area is written without its number
}

// A lenient reading keeps a header whose sample data ends past 32 bits; the
// writer gives it the most that fits. A sample that starts where the memory
// then ends is refused alike in the bank read and in the bank written back.
TEST(BankParameters, ASampleAtTheEndOfAHeldSampleMemoryReadsAlikeWrittenBack) {
  CallContext ctx{.services = &ProgramServices()};
  std::vector<std::uint8_t> block(28672, 0);
  ASSERT_TRUE(BuildEmptyBankData(ctx, 1, block).ok());
  ByteWriter w(block);
  // Sample entries run from this address to the end of the block at 28672, so 28640 makes room for
  // exactly one of 32 bytes.
  w.PutLe32(416, 28640 + 0x8000); // one sample entry
  w.PutLe32(424, 0x82F582F4);     // points past 32 bits of bytes
  // Starts count words of two bytes: 0x3FFFC800 is 0x7FFF9000 bytes, and 0x80000000 with the
  // 0x7000 parameter bytes ahead. Starts up to there still lie within the held memory and are
  // refused because their end, 0x32000000, comes before them (status 4); 0x40000000 lies beyond
  // the memory (status 3).
  for (const std::uint32_t start : {0x3FFFC7FFu, 0x3FFFC800u, 0x40000000u}) {
    SCOPED_TRACE(start);
    w.PutLe32(28640 + 4, start);
    w.PutLe32(28640 + 8, 0x32000000);
    BankRecord first;
    ASSERT_TRUE(LoadBankFromBytes(block, kImageTypeEmaxIIBank, &first, 1).ok());
    ASSERT_EQ(first.samples.size(), 1u);
    EXPECT_EQ(first.samples[0].status, start <= 0x3FFFC800u ? 4 : 3);
    std::vector<std::uint8_t> once(28672, 0);
    ASSERT_TRUE(EncodeBankParameters(ctx, first, once).ok());
    BankRecord second;
    ASSERT_TRUE(LoadBankFromBytes(once, kImageTypeEmaxIIBank, &second, 1).ok());
    ASSERT_EQ(second.samples.size(), 1u);
    EXPECT_EQ(second.samples[0].status, first.samples[0].status);
    // A refused sample carries its raw entry in sourceBytes, so equality here shows that the
    // writer gave those bytes back unchanged.
    EXPECT_EQ(second.samples[0].sourceBytes, first.samples[0].sourceBytes);
  }
}

TEST(BankParameters, CorruptPresetIsWrittenBackUnchanged) {
  CallContext ctx{.services = &ProgramServices()};
  std::vector<std::uint8_t> source = MakeSyntheticEmaxIIBlock();
  source[428 + 29] = 200; // parameter 33 of the first preset beyond 127
  BankRecord bank;
  ASSERT_TRUE(LoadBankFromBytes(source, kImageTypeEmaxIIBank, &bank).ok());
  ASSERT_EQ(bank.presets[0].status, 33);
  std::vector<std::uint8_t> out(28672, 0);
  ASSERT_TRUE(EncodeBankParameters(ctx, bank, out).ok());
  // The next preset's address ends the room of the first one. The whole room is compared, because
  // a corrupt preset has no decoded fields from which its bytes could be rebuilt.
  const int end = bank.presetAddress[1];
  EXPECT_TRUE(std::equal(source.begin() + 428, source.begin() + end, out.begin() + 428));
  BankRecord again;
  ASSERT_TRUE(LoadBankFromBytes(out, kImageTypeEmaxIIBank, &again).ok());
  EXPECT_EQ(again.presets, bank.presets);
}

// A table whose entries fall makes presets of nothing (the entry before the
// fall, and one inside the header); the writer keeps every one of them.
TEST(BankParameters, PresetsOfAFallingTableSurviveTheWriter) {
  CallContext ctx{.services = &ProgramServices()};
  for (const int code : {0, 1}) {
    SCOPED_TRACE(code);
    std::vector<std::uint8_t> block(28672, 0);
    ASSERT_TRUE(BuildEmptyBankData(ctx, code, block).ok());
    // Entry 50 now holds address 0 while entry 49 still holds 600. A strict reading refuses the
    // fall with 211; a lenient one yields presets 0, 49 and 50.
    ByteWriter(block).PutLe16(2 * 50, 0x8000);
    BankRecord bank;
    ASSERT_EQ(LoadBankFromBytes(block, kImageTypeEmaxIIBank, &bank).code, 211);
    ASSERT_TRUE(LoadBankFromBytes(block, kImageTypeEmaxIIBank, &bank, 1).ok());
    ASSERT_EQ(bank.presets.size(), 3u);
    std::vector<std::uint8_t> out(28672, 0);
    ASSERT_TRUE(EncodeBankParameters(ctx, bank, out).ok());
    BankRecord back;
    ASSERT_TRUE(LoadBankFromBytes(out, kImageTypeEmaxIIBank, &back).ok()) << "the written table rises";
    ASSERT_EQ(back.presets.size(), bank.presets.size());
    for (std::size_t i = 0; i < bank.presets.size(); ++i) {
      EXPECT_EQ(back.presets[i].number, bank.presets[i].number);
      // Validity is compared and not the status itself, so a corrupt preset may come back with
      // another reason.
      EXPECT_EQ(back.presets[i].status == kStatusValid, bank.presets[i].status == kStatusValid);
    }
    std::vector<std::uint8_t> again(28672, 0);
    ASSERT_TRUE(EncodeBankParameters(ctx, back, again).ok());
    EXPECT_EQ(again, out);
  }
}

// A corrupt preset whose slot runs past the sample parameters could not be
// written back: the bank is a corrupt file, never a fatal end.
// A table that falls in a lenient reading leaves a corrupt preset without
// bytes of its own before other presets; once written, its room must not read
// on into theirs as a whole preset. The bank is a seed of the emax_bank fuzz
// target (its first byte picks a lenient bank file).
TEST(BankParameters, APresetWithoutBytesReadsBackCorrupt) {
  CallContext ctx{.services = &ProgramServices()};
  std::ifstream file(std::string(QORV_SOURCE_DIR) + "/tests/fuzz/corpus/emax_bank/lenient_preset_of_no_bytes_before_others",
                     std::ios::binary);
  ASSERT_TRUE(file) << "the seed is missing";
  const std::vector<std::uint8_t> seed((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_GT(seed.size(), 428u);
  const std::vector<std::uint8_t> source(seed.begin() + 1, seed.end());
  BankRecord bank;
  ASSERT_TRUE(LoadBankFromBytes(source, kImageTypeEmaxIIBank, &bank, 1).ok());
  const auto without = std::find_if(bank.presets.begin(), bank.presets.end(),
                                    [](const BankPreset& p) { return p.number == 60; });
  // Has to be an ASSERT, as the iterator is dereferenced next.
  ASSERT_NE(without, bank.presets.end());
  EXPECT_NE(without->status, kStatusValid);
  EXPECT_TRUE(without->sourceBytes.empty());

  std::vector<std::uint8_t> once(28672, 0);
  ASSERT_TRUE(EncodeBankParameters(ctx, bank, once).ok());
  BankRecord back;
  const ResultRecord r = LoadBankFromBytes(once, kImageTypeEmaxIIBank, &back, 1);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(back.presets.size(), bank.presets.size());
  for (std::size_t i = 0; i < bank.presets.size(); ++i) {
    EXPECT_EQ(back.presets[i].number, bank.presets[i].number);
    EXPECT_EQ(back.presets[i].status == kStatusValid, bank.presets[i].status == kStatusValid) << bank.presets[i].number;
  }
  std::vector<std::uint8_t> twice(28672, 0);
  ASSERT_TRUE(EncodeBankParameters(ctx, back, twice).ok());
  EXPECT_EQ(twice, once);
}

TEST(BankParameters, APresetTableRunningPastTheParametersIsACorruptBank) {
  CallContext ctx{.services = &ProgramServices()};
  for (const int lenient : {0, 1}) {
    SCOPED_TRACE(lenient);
    std::vector<std::uint8_t> block(28672, 0);
    ASSERT_TRUE(BuildEmptyBankData(ctx, 1, block).ok());
    block[428 + 29] = 200; // parameter 33 of the only preset beyond 127
    // Addresses 29901 to 30000 rise one by one, so the table does not fall and presets 1 to 99
    // have a single byte each. The first preset then reaches from 428 to 29901, past the 28672
    // bytes of the block, and being corrupt it could be kept only as raw bytes. Strict and lenient
    // readings both refuse the bank with code 28.
    for (std::size_t i = 1; i <= 100; ++i) ByteWriter(block).PutLe16(2 * i, static_cast<std::uint32_t>(0x8000 | (29900 + i)));
    BankRecord bank;
    const ResultRecord r = LoadBankFromBytes(block, kImageTypeEmaxIIBank, &bank, lenient);
    EXPECT_EQ(r.code, 28) << r.text;
    EXPECT_EQ(r.severity, 'E');
    EXPECT_NE(r.text.find("SYNTH.EII is corrupt."), std::string::npos) << r.text;
  }
}

// Given bytes that end inside a preset read as the block with zeros after
// them, as from the medium: the preset is the one a written copy gives back,
// never corrupt here and whole (and larger than its room) once written.
TEST(BankParameters, GivenBytesEndingInsideAPresetReadAsZeros) {
  CallContext ctx{.services = &ProgramServices()};
  const std::vector<std::uint8_t> whole = MakeSyntheticEmaxIIBlock();
  BankRecord full;
  ASSERT_TRUE(LoadBankFromBytes(whole, kImageTypeEmaxIIBank, &full).ok());
  // Cutting one byte before the second preset takes away the last byte of the first one's room;
  // padded has a zero in its place and zeros up to the full length.
  std::vector<std::uint8_t> padded(whole.begin(), whole.begin() + full.presetAddress[1] - 1);
  const std::vector<std::uint8_t> cut = padded;
  padded.resize(whole.size(), 0);
  BankRecord fromCut, fromPadded;
  ASSERT_TRUE(LoadBankFromBytes(cut, kImageTypeEmaxIIBank, &fromCut).ok());
  ASSERT_TRUE(LoadBankFromBytes(padded, kImageTypeEmaxIIBank, &fromPadded).ok());
  EXPECT_EQ(fromCut.presets, fromPadded.presets);
  std::vector<std::uint8_t> out(28672, 0);
  ASSERT_TRUE(EncodeBankParameters(ctx, fromCut, out).ok());
  BankRecord back;
  ASSERT_TRUE(LoadBankFromBytes(out, kImageTypeEmaxIIBank, &back).ok());
  EXPECT_EQ(back.presets, fromCut.presets);
}

TEST(BankParameters, PresetDecoding) {
  CallContext ctx{.services = &ProgramServices()};
  BankRecord bank = testing::MakeSyntheticEmaxIIBank();
  std::vector<std::uint8_t> block(28672, 0);
  ASSERT_TRUE(EncodeBankParameters(ctx, bank, block).ok());
  ByteReader in(block);
  const int address = 428;

  // Decodes the preset at 428 from the given bytes. The default areaEnd of 28544 is where the four
  // sample entries begin, 28672 - 4 * 32, and a preset may not reach past it.
  auto decode = [&](const std::vector<std::uint8_t>& bytes, int areaEnd = 28544) {
    ByteReader r(bytes);
    BankPreset p;
    ResultRecord result = DecodeEmaxPreset(ctx, r, 0, address, bank.samples, &p, areaEnd);
    return std::make_pair(result, p);
  };
  {
    auto [r, p] = decode(block);
    ASSERT_TRUE(r.ok()) << r.text;
    ASSERT_EQ(p.voiceGroups.size(), 3u);
    // First key, last key and key area of each group. Area 1 appears twice because key 4
    // interrupts it, so keys 2 to 3 and key 5 make separate groups.
    const int want[3][3] = {{0, 1, 0}, {2, 3, 1}, {5, 5, 1}};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(p.voiceGroups[static_cast<std::size_t>(i)].values[0], want[i][0]);
      EXPECT_EQ(p.voiceGroups[static_cast<std::size_t>(i)].values[1], want[i][1]);
      EXPECT_EQ(p.voiceGroups[static_cast<std::size_t>(i)].keyArea, want[i][2]);
    }
    EXPECT_EQ(p.params[43], 3);
  }
  {
    std::vector<std::uint8_t> b = block;
    // With 255 on the whole key map no key area is played. The counts follow: params[42], the
    // number of voices, and params[43], the number of voice groups, fall to 0.
    for (int k = 0; k < 88; ++k) b[static_cast<std::size_t>(address + 36 + k)] = 255;
    auto [r, p] = decode(b);
    EXPECT_TRUE(r.ok());
    EXPECT_TRUE(p.voiceGroups.empty());
    EXPECT_EQ(p.params[42], 0);
    EXPECT_EQ(p.params[43], 0);
  }
  {
    // Primary voice 3 alone: only the fourth slot is read.
    std::vector<std::uint8_t> b = block;
    // Keys 0 to 3 play key area 1, whose primary voice is 3. Voices are taken from played areas,
    // so the 77 put into area 0 below has no effect on the result.
    for (int k = 0; k < 88; ++k) b[static_cast<std::size_t>(address + 36 + k)] = k < 4 ? 1 : 255;
    b[static_cast<std::size_t>(address + 124 + 2)] = 77; // key area 0 is not played
    auto [r, p] = decode(b);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(p.params[42], 1);
    ASSERT_EQ(p.voices.size(), 1u);
    EXPECT_EQ(p.voices[0].number, 3);
    EXPECT_EQ(p.voices[0].name, "LEAD  ");
  }
  {
    std::vector<std::uint8_t> b = block;
    // The status takes the parameter's index, 33, and the preset is left without groups and with
    // key 0 unassigned, so no half-decoded key layout remains.
    b[static_cast<std::size_t>(address + 29)] = 200; // parameter 33 beyond 127
    auto [r, p] = decode(b);
    EXPECT_EQ(r.code, 318);
    EXPECT_EQ(p.status, 33);
    EXPECT_EQ(p.keyMap[0], 255);
    EXPECT_TRUE(p.voiceGroups.empty());
  }
  {
    std::vector<std::uint8_t> b = block;
    // A bad value inside a key area marks that area and its group with status 4, yet the preset
    // itself still decodes.
    b[static_cast<std::size_t>(address + 124 + 4)] = 6; // crossfade 6 in key area 1
    auto [r, p] = decode(b);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(p.keyAreas[1].status, 4);
    EXPECT_EQ(p.voiceGroups[1].status, 4);
    EXPECT_EQ(p.voices.size(), 1u); // voice 3 is played by no valid key area
  }
  {
    std::vector<std::uint8_t> b = block;
    // The preset has three key areas, so a reference to index 7 makes the whole preset corrupt,
    // unlike a bad value inside an area.
    b[static_cast<std::size_t>(address + 36 + 10)] = 7; // a key area that does not exist
    auto [r, p] = decode(b);
    EXPECT_EQ(r.code, 317);
    EXPECT_EQ(p.status, 44);
  }
  {
    // Voices beyond the preset area, or beyond the data, make the preset corrupt.
    std::vector<std::uint8_t> b = block;
    // Voices take 32 bytes each, so voice 254 starts 8128 bytes after voice 0, past an area end of
    // 8000.
    b[static_cast<std::size_t>(address + 124 + 2)] = 254;
    auto [r, p] = decode(b, 8000);
    EXPECT_EQ(r.code, 317);
    EXPECT_EQ(p.status, 44);
    // Key areas begin at 428 + 124 = 552, so 600 bytes end before voice 3, whose slot starts at
    // least 96 bytes further on.
    std::vector<std::uint8_t> shortData(block.begin(), block.begin() + 600);
    auto [r2, p2] = decode(shortData);
    EXPECT_EQ(p2.status, 44);
    b = block;
    // Between the end of the key map at 552 and an area end of 700 lie 148 bytes, too few for 89
    // key areas.
    b[static_cast<std::size_t>(address + 35)] = 89; // 89 key areas
    auto [r3, p3] = decode(b, 700);
    EXPECT_EQ(p3.status, 44);
  }
}

TEST(BankParameters, SampleDecoding) {
  BankHeader header;
  header.samplerCode = 1;
  header.totalSampleBytes = 200000;
  // The values from start to rate go into the raw entry, compressedMode and code set the
  // surroundings, and the rest is the expected outcome. A loop that is off and out of place is
  // rebuilt: 1000 - 2 - 40 = 958 for code 1, but 1000 - 2 - 2 = 996 for code 0 in compressed mode
  // 0. Statuses 98 and 99 come without an error; the others are refusals.
  struct Case {
    std::uint32_t start, end, loopStart, loopEnd;
    std::uint8_t flags, rate;
    int compressedMode;
    std::int8_t code;
    std::uint8_t status;
    std::int32_t wantLoopStart, wantLoopLength;
  } cases[] = {
      {0, 1000, 100, 600, 1, 5, 2, 1, 99, 100, 500},       // loop on and inside
      {0, 1000, 900, 1200, 0, 5, 2, 1, 99, 2, 958},        // off, rebuilt 2/40
      {0, 1000, 900, 1200, 0, 5, 0, 0, 99, 2, 996},        // Emax-I mode 0: 2/2
      {0, 1000, 900, 1200, 0, 5, 2, 0, 99, 2, 958},        // Emax-I mode 2: 2/40
      {0, 1000, 900, 1200, 1, 5, 2, 1, 6, 0, 0},           // on and outside: corrupt
      {0, 10, 0, 0, 0, 5, 2, 1, 98, 0, 0},                 // shorter than the minimum
      {0, 1000, 0, 0, 0, 9, 2, 1, 5, 0, 0},                // rate code 9
      {500, 400, 500, 500, 0, 5, 2, 1, 4, 0, 0},           // end before start
      {200000, 200001, 0, 0, 0, 5, 2, 1, 3, 0, 0},         // beyond the sample memory
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.start << "-" << c.end << " rate " << int(c.rate));
    CallContext ctx{.services = &ProgramServices()};
    ctx.compressedMode = c.compressedMode;
    header.samplerCode = c.code;
    std::vector<std::uint8_t> entry(32, 0);
    ByteWriter w(entry);
    w.PutLe32(4, c.start), w.PutLe32(8, c.end), w.PutLe32(12, c.loopStart), w.PutLe32(16, c.loopEnd);
    w.PutU8(28, c.flags), w.PutU8(29, c.rate);
    ByteReader in(entry);
    BankSample s;
    ResultRecord r = DecodeEmaxSample(ctx, in, 7, 0, &s, header);
    EXPECT_EQ(s.status, c.status);
    EXPECT_EQ(r.code, c.status == 99 || c.status == 98 ? 0 : 321);
    EXPECT_EQ(s.loopStart, c.wantLoopStart);
    EXPECT_EQ(s.loopLength, c.wantLoopLength);
    if (c.status != 99 && c.status != 98) {
      EXPECT_EQ(s.end, 0);
      EXPECT_EQ(s.rate, 0);
      // The refused sample keeps its raw 32 bytes while the decoded fields are cleared, so the
      // entry is not lost.
      EXPECT_EQ(s.sourceBytes, entry);
    }
  }
}

TEST(BankParameters, VoiceRangesGiveTheirIndex) {
  CallContext ctx{.services = &ProgramServices()};
  // Parameter 45 is checked against this list: with one sample, 0 fits and 2 does not. The value
  // -1, no sample, passes here although EncodeBankParameters refuses to store it.
  const std::vector<BankSample> samples(1);
  struct Case {
    int index;
    std::int32_t value;
    bool ok;
  } cases[] = {{17, -48, true}, {17, -51, false}, {33, 0, false}, {37, -50, true}, {41, -8, false},
               {45, -1, true},  {45, 0, true},    {45, 2, false},  {43, 47, false}, {24, -16, true}};
  for (const Case& c : cases) {
    ResultRecord r = ReportVoiceParameter(ctx, 1, 2, samples, c.index, c.value);
    EXPECT_EQ(r.ok(), c.ok) << c.index << "=" << c.value;
    if (!c.ok) {
      EXPECT_EQ(r.code, 320);
      EXPECT_EQ(r.text, "Voice parameters are corrupt. Presetnumber 1, Voicenumber 2. Reason: " + std::to_string(c.index));
    }
  }
  EXPECT_EQ(ReportPresetParameter(ctx, 3, 23, 3999).text, "Preset parameters are corrupt. Presetnumber 3. Reason: 23");
}

TEST(BankParameters, WriterRefusesWhatItCannotStore) {
  CallContext ctx{.services = &ProgramServices()};
  std::vector<std::uint8_t> block(28672, 0);
  BankRecord bank = testing::MakeSyntheticEmaxIIBank();
  bank.presets[0].voices[0].params[45] = -1; // no sample: no byte for it
  EXPECT_EQ(EncodeBankParameters(ctx, bank, block).code, 602);
  // The bank is made anew before each case, so one defect at a time reaches the writer and the
  // result code belongs to it.
  bank = testing::MakeSyntheticEmaxIIBank();
  bank.presets[0].voiceGroups.clear();
  bank.presets[0].keyAreas.clear();
  EXPECT_EQ(EncodeBankParameters(ctx, bank, block).code, 600);
  bank = testing::MakeSyntheticEmaxIIBank();
  bank.samples.pop_back();
  EXPECT_EQ(EncodeBankParameters(ctx, bank, block).code, 603);
  bank = testing::MakeSyntheticEmaxIIBank();
  // 880 entries of 32 bytes take 28160 bytes, so the first would start at 28672 - 28160 = 512,
  // inside the first preset, which begins at 428.
  bank.sampleCount = 880; // the sample entries reach into the presets
  EXPECT_EQ(EncodeBankParameters(ctx, bank, block).code, 609);

  // Voice names: small letters become capitals, others outside 32..95 blanks.
  BankVoice v = testing::MakeVoice(0, 1, "ab{~C1");
  std::vector<std::uint8_t> bytes(32, 0);
  EncodeEmaxVoice(v, bytes);
  ByteReader in(bytes);
  BankVoice back;
  std::vector<BankSample> one(1);
  one[0].number = 1;
  ASSERT_TRUE(DecodeEmaxVoice(ctx, in, 0, 0, &back, one, 0).ok());
  EXPECT_EQ(back.name, "AB  C1");
}

} // namespace
} // namespace qorv
