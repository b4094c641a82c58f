/*
 * Tests how a whole bank is loaded from a file or a hard disk image, and how a loaded bank is
 * written back. The path is the same throughout: PutBank stores the bytes, the header check yields
 * a BankHeader and a layout, and LoadEiiiBank uses these two to fill an EiiiBank with presets,
 * voices and samples. Bad data inside a preset, voice or sample does not fail the load; it sets
 * that record's status, where 99 means valid, and the rest is still read. Failures of the medium
 * do end the load. For the way back, AssembleEiiiBankImage rebuilds the header, tables and
 * presets, while the sample area has to be copied from the original bytes.
 */
#include "catalogue/image_types.h"
#include "samplers/emu3/emu3_bank_loading.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/format.h"
#include "filesys/hard_disk_image.h"
#include "platform/testing/faults.h"
#include "samplers/emu3/emu3_bank_generation.h"
#include "samplers/emu3/emu3_bank_header.h"
#include "samplers/emu3/emu3_bank_test_support.h"

namespace qorv {
namespace {

using namespace testing;

// Keeps the bank that Load fills, so that tests can look at its records and WriteBack can assemble
// it again.
class EiiiBankLoadingTest : public EiiiBankFileTest {
protected:
  // Stores the bytes as a file, reads its header and loads the bank. The default type serves banks
  // of the other models too, since the model is told from the bytes. When the header is refused,
  // `bank` keeps what an earlier Load put there, so the result has to be asserted before the
  // records are used.
  ResultRecord Load(const EiiiBytes& bytes, ImageType imageType = kImageTypeEmuIIIBank) {
    const LocationRecord l = PutBank("L.E3B", bytes, imageType);
    BankHeader header;
    EiiiBankLayout layout;
    ResultRecord r = ReadEiiiBankHeader(ctx, l, &header, &layout);
    if (!r.ok()) return r;
    // A new bank for each load, so that records of the previous one cannot mix with those read
    // now.
    bank = NewEiiiBank(ctx);
    return LoadEiiiBank(ctx, l, header, &bank, layout, nullptr);
  }
  // Writes the loaded bank back unchanged (headers and presets assembled,
  // the sample area as it was) and reads the result into `again`.
  ResultRecord WriteBack(const EiiiBytes& original, EiiiBank* again) {
    // Needs a bank that Load has filled, as its layout is used below, and `original` must be the
    // bytes it came from: the image gets the same size and the samples are copied at the same
    // place.
    std::vector<std::uint8_t> image(original.size());
    ResultRecord r = AssembleEiiiBankImage(ctx, bank, image);
    if (!r.ok()) return r;
    // The layout counts from byte 76 of the file. With no presets in an Emulator III bank the
    // samples start at 76 + 1790 = 1866.
    const std::size_t area = 76 + static_cast<std::size_t>(bank.layout->sampleAreaStart);
    std::copy(original.begin() + static_cast<std::ptrdiff_t>(area), original.end(),
              image.begin() + static_cast<std::ptrdiff_t>(area));
    const LocationRecord l = PutBank("W.E3B", image);
    BankHeader header;
    EiiiBankLayout layout;
    r = ReadEiiiBankHeader(ctx, l, &header, &layout);
    if (!r.ok()) return r;
    *again = NewEiiiBank(ctx);
    return LoadEiiiBank(ctx, l, header, again, layout, nullptr);
  }
  EiiiBank bank;
};

// One preset of the model with the given block, groups and voices, on sample 1.
EiiiBankBuilder OnePreset(int code, const EiiiBytes& block, const std::vector<EiiiBytes>& groups,
                          const std::vector<EiiiBytes>& voices) {
  // The preset gets number 0, and sample 1 is present because a voice that names a missing sample
  // would be marked invalid.
  EiiiBankBuilder b;
  b.code = code;
  b.presets[0] = EiiiPresetData(block, groups, voices);
  b.samples.push_back({1, EiiiSampleBytes({})});
  return b;
}

TEST_F(EiiiBankLoadingTest, AWholeBank) {
  // The voicegroup names voice 0 in both of its places, which must count as one voice. Preset 4
  // below names voices 0 and 1 instead and gets two.
  EiiiBankBuilder b = OnePreset(3, EiiiPresetBlock(3, "PIANO   "), {EiiiVoicegroupEntry(0, 0)}, {EiiiVoiceBlock()});
  b.presets[4] = EiiiPresetData(EiiiPresetBlock(3, "ORGAN"), {EiiiVoicegroupEntry(0, 1)},
                                {EiiiVoiceBlock(), EiiiVoiceBlock(3)});
  EiiiSampleSpec s;
  s.number = 3;
  s.name = "NOISE";
  b.samples.push_back({3, EiiiSampleBytes(s)});
  ASSERT_TRUE(Load(b.Build()).ok());
  ASSERT_NE(bank.header.get(), nullptr);
  ASSERT_TRUE(bank.layout.has_value());
  ASSERT_EQ(bank.samples.size(), 2u);
  EXPECT_EQ(bank.samples[1].number, 3);
  EXPECT_EQ(bank.samples[1].status, kEiiiSampleValid);
  ASSERT_EQ(bank.presets.size(), 2u);
  const EiiiPreset& p = bank.presets[0];
  EXPECT_EQ(p.status, 99);
  // Stored as "PIANO   ", read without the padding.
  EXPECT_EQ(p.name, "PIANO");
  EXPECT_EQ(p.voiceCount, 1) << "one voice named twice";
  EXPECT_EQ(p.keyRangeCount, 1);
  EXPECT_EQ(p.veloSwitchLevel, 64);
  // The tempo is kept in hundredths, so 12000 stands for 120.
  EXPECT_EQ(p.arpTempo, 12000);
  EXPECT_EQ(bank.presets[1].number, 4);
  ASSERT_EQ(bank.presets[1].voices.size(), 2u);
  EXPECT_EQ(bank.presets[1].voices[1].sampleNumber, 3);
}

TEST_F(EiiiBankLoadingTest, PresetReasons) {
  struct Case {
    int code;
    std::size_t at;
    std::uint8_t value;
    std::int32_t status;
  };
  // Each row changes one byte of a good preset block and names the status it must give. Byte 42
  // holds two values: 10 (0x0A) is too large in its lower half and gives 8, 0xA0 is too large in
  // its upper half and gives 9. The rows with 99 are values that must still pass.
  const std::vector<Case> cases{
      {3, 25, 10, 2},  {3, 27, 16, 3},  {3, 30, 34, 4},  {3, 37, 100, 5},  {3, 38, 128, 6},   {3, 42, 10, 8},
      {3, 42, 0xA0, 9}, {3, 43, 8, 10}, {3, 44, 14, 11}, {3, 45, 101, 12}, {3, 46, 100, 13}, {3, 47, 16, 14},
      {3, 50, 0x40, 15}, {3, 50, 0xC0, 15}, {9, 28, 45, 20}, {9, 29, 91, 21}, {9, 36, 33, 28}, {9, 44, 13, 10},
      {9, 48, 128, 39}, {3, 50, 0x3F, 99}, {3, 50, 0xC1, 99}, {3, 47, 0xFF, 99}};
  for (const Case& c : cases) {
    EiiiBytes block = EiiiPresetBlock(c.code);
    block[c.at] = c.value;
    // The load succeeds in every row; a bad preset shows up in its status and stays in the list.
    ASSERT_TRUE(Load(OnePreset(c.code, block, {EiiiVoicegroupEntry(0)}, {EiiiVoiceBlock()}).Build()).ok());
    ASSERT_EQ(bank.presets.size(), 1u);
    EXPECT_EQ(bank.presets[0].status, c.status) << "byte " << c.at << " = " << int(c.value);
  }
  EiiiBytes block = EiiiPresetBlock(3);
  // The byte is signed and the level is 64 more: 0x3F is 63 and gives 127, 0xC1 is -63 and gives
  // 1. One step further, 0x40 would give 128 and 0xC0 would give 0, which is why both are refused
  // with 15 above.
  block[50] = 0x3F;
  ASSERT_TRUE(Load(OnePreset(3, block, {EiiiVoicegroupEntry(0)}, {EiiiVoiceBlock()}).Build()).ok());
  EXPECT_EQ(bank.presets[0].veloSwitchLevel, 127);
  block[50] = 0xC1;
  ASSERT_TRUE(Load(OnePreset(3, block, {EiiiVoicegroupEntry(0)}, {EiiiVoiceBlock()}).Build()).ok());
  EXPECT_EQ(bank.presets[0].veloSwitchLevel, 1);
}

// A tempo outside 40..240 (0 in presets of other tools) is kept as stored;
// the preset with its voices stays valid.
TEST_F(EiiiBankLoadingTest, ATempoOutOfRangeIsKeptAsStored) {
  // Code 9 is left out because its byte 36 is not the tempo: there the value 33 is refused with
  // reason 28.
  for (const int code : {3, 4}) {
    // 39 and 241 lie just outside the range at either end, and 0 is the value found in practice.
    for (const std::uint8_t whole : {std::uint8_t{0}, std::uint8_t{39}, std::uint8_t{241}}) {
      EiiiBytes block = EiiiPresetBlock(code);
      block[36] = whole;
      block[37] = 5;
      ASSERT_TRUE(Load(OnePreset(code, block, {EiiiVoicegroupEntry(0)}, {EiiiVoiceBlock()}).Build()).ok());
      ASSERT_EQ(bank.presets.size(), 1u);
      const EiiiPreset& p = bank.presets[0];
      EXPECT_EQ(p.status, 99) << code << " " << int(whole);
      // Byte 36 holds the whole beats and byte 37 the hundredths: 241 and 5 give 24105, 0 and 5
      // give 5.
      EXPECT_EQ(p.arpTempo, whole * 100 + 5);
      EXPECT_EQ(p.pitchWheelRange, 2) << "the fields after it are read";
      EXPECT_EQ(p.voices.size(), 1u);
      EXPECT_EQ(p.keyRangeCount, 1);
    }
  }
}

// What loads is written back unchanged: an invalid voice in a valid preset
// (its sample is not in the bank), an invalid preset, a tempo of 0 and a
// start-up preset of "none" read back the same.
TEST_F(EiiiBankLoadingTest, ALoadedBankWritesBackUnchanged) {
  for (const int code : {3, 4, 9}) {
    SCOPED_TRACE(code);
    EiiiBankBuilder b;
    b.code = code;
    EiiiBytes slow = EiiiPresetBlock(code, "SLOW", 2);
    // Byte 36 of an ESI preset has another meaning, so the tempo of 0 is tried on the other two
    // models.
    if (code != 9) slow[36] = 0;
    b.presets[0] = EiiiPresetData(slow, {EiiiVoicegroupEntry(0, 1), EiiiVoicegroupEntry(1)},
                                  {EiiiVoiceBlock(1, 30), EiiiVoiceBlock(7, 40)});
    EiiiBytes bad = EiiiPresetBlock(code, "BAD");
    // Picks a byte the model is known to refuse: 45 at byte 28 gives reason 20 on the ESI, 16 at
    // byte 27 gives reason 3 on the Emulator III.
    bad[code == 9 ? 28 : 27] = code == 9 ? 45 : 16;
    b.presets[2] = EiiiPresetData(bad, {EiiiVoicegroupEntry(0)}, {EiiiVoiceBlock(3)});
    b.presets[5] = EiiiPresetData(EiiiPresetBlock(code, "PLAIN"), {EiiiVoicegroupEntry(0)}, {EiiiVoiceBlock(3, 50)});
    EiiiSampleSpec stereo;
    stereo.number = 3;
    stereo.flags = 0x60;
    b.samples.push_back({1, EiiiSampleBytes({})});
    b.samples.push_back({3, EiiiSampleBytes(stereo)});
    EiiiBytes bytes = b.Build();
    // Sets the start-up preset to "none", which must be read as -1 and be written again with all
    // bits set.
    PutLe32At(bytes, 0x5C, 0xFFFFFFFF);
    ASSERT_TRUE(Load(bytes).ok());
    ASSERT_EQ(bank.presets.size(), 3u);
    EXPECT_EQ(bank.presets[0].status, 99);
    ASSERT_EQ(bank.presets[0].voices.size(), 2u);
    // The voice is invalid by itself; the preset around it keeps status 99, and both voices stay
    // in the list.
    EXPECT_EQ(bank.presets[0].voices[1].status, 2) << "sample 7 is not in the bank";
    EXPECT_NE(bank.presets[1].status, 99);
    EiiiBank again;
    const ResultRecord r = WriteBack(bytes, &again);
    ASSERT_TRUE(r.ok()) << r.text;
    EXPECT_EQ(again.samples, bank.samples);
    ASSERT_EQ(again.presets.size(), bank.presets.size());
    for (std::size_t i = 0; i < bank.presets.size(); ++i) {
      // Compared ahead of the whole preset, so that a difference in the voices can be told from
      // one in the other fields.
      EXPECT_EQ(again.presets[i].voices, bank.presets[i].voices) << i;
      EXPECT_TRUE(again.presets[i] == bank.presets[i]) << i;
    }
    ASSERT_NE(again.header.get(), nullptr);
    EXPECT_EQ(again.header.get()->startupPreset, -1);
    EXPECT_EQ(again.header.get()->totalSampleBytes, bank.header.get()->totalSampleBytes) << "the sample area's size";
  }
}

// A sample area size so large that the area's end carries past 2^32 is
// written back as it was read, and so are the samples it holds.
TEST_F(EiiiBankLoadingTest, ASampleAreaEndingPast4GWritesBackAsRead) {
  for (const int code : {3, 4}) {
    SCOPED_TRACE(code);
    EiiiBankBuilder b;
    b.code = code;
    b.presets[0] = EiiiPresetData(EiiiPresetBlock(code), {EiiiVoicegroupEntry(0)}, {EiiiVoiceBlock(1)});
    EiiiSampleSpec second;
    second.number = 2;
    b.samples.push_back({1, EiiiSampleBytes({})});
    b.samples.push_back({2, EiiiSampleBytes(second)});
    EiiiBytes bytes = b.Build();
    // The area starts at 0x400000, so its end is 0x400000 + 0xFFFFFFB0 = 0x1003FFFB0, which in 32
    // bits leaves 0x3FFFB0, a value below the start. A check against that wrapped end would reject
    // both samples.
    PutLe32At(bytes, 0x34, 0xFFFFFFB0);
    ASSERT_TRUE(Load(bytes).ok());
    ASSERT_EQ(bank.samples.size(), 2u);
    EXPECT_EQ(bank.samples[1].status, 99);
    EiiiBank again;
    const ResultRecord r = WriteBack(bytes, &again);
    ASSERT_TRUE(r.ok()) << r.text;
    EXPECT_EQ(again.samples, bank.samples);
    ASSERT_NE(again.header.get(), nullptr);
    // Compared as unsigned, since the size has its top bit set and would be negative in a signed
    // 32-bit field.
    EXPECT_EQ(static_cast<std::uint32_t>(again.header.get()->totalSampleBytes), 0xFFFFFFB0u);
  }
}

// The bytes of a bank file of another bank tool (tests/fixtures/emu3-bank).
EiiiBytes ForeignBank(const std::string& name) {
  const std::string path = std::string(QORV_SOURCE_DIR) + "/tests/fixtures/emu3-bank/" + name;
  std::ifstream in(path, std::ios::binary);
  // Does not stop the test: a missing fixture yields an empty vector, and the size check in the
  // calling test ends it.
  EXPECT_TRUE(in.good()) << "fixture missing: " << path;
  return EiiiBytes(std::istreambuf_iterator<char>(in), {});
}

// Reads a little-endian 32-bit value: the bytes 00 00 40 00 give 0x400000. It gives 0 when fewer
// than four bytes are left at the offset. The last byte is widened to unsigned before the shift,
// because a value of 128 or more would otherwise reach the sign bit of an int.
std::uint32_t Le32Of(const EiiiBytes& b, std::size_t at) {
  return at + 4 <= b.size() ? b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24
                            : 0;
}

// ESI banks written by another bank tool load with every preset, voice and
// sample as that tool lists them, and written back from the loaded records
// they are the bank they were: the same preset area, the same address
// tables with the entry that closes the samples, the same records read.
TEST_F(EiiiBankLoadingTest, BanksOfAnotherToolLoadAndWriteBackAsTheyWere) {
  struct Preset {
    std::int32_t number;
    std::string name;
    std::size_t voices;
  };
  struct Case {
    std::string file;
    std::string bankName;
    std::vector<Preset> presets;
    std::vector<std::string> samples; // numbered from 1
  };
  const std::vector<Case> cases{
      {"empty_bank_esi2000", "Untitled Bank", {}, {}},
      {"emu3_test_add_sample_2", "emu3_test_add_sa", {}, {"s1", "s2"}},
      {"emu3_test_add_preset_2", "emu3_test_add_pr", {{0, "Preset 0", 0}, {1, "Preset 1", 0}}, {}},
      {"emu3_test_add_zone_3", "emu3_test_add_zo", {{0, "P0", 1}}, {"s1"}},
      {"emu3_test_add_sfz_1", "emu3_test_add_sf", {{0, "test1", 6}}, {"s1", "s2", "sample 1", "sample 1", "sample 1 A", "sample 1"}},
  };
  // Bank and sample names keep their padding after loading, so it is cut off before the
  // comparison; preset names come without it. On a text of spaces alone the search gives npos, and
  // npos + 1 is 0, so the whole text is erased.
  auto trimmed = [](std::string t) { return t.erase(t.find_last_not_of(' ') + 1); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const EiiiBytes bytes = ForeignBank(c.file);
    // 11122 is 76 + 11046, the length of the header of this model; a fixture must hold more than
    // that to be a bank with data.
    ASSERT_GT(bytes.size(), 11122u);
    const ResultRecord loaded = Load(bytes, kImageTypeEsiBank);
    ASSERT_TRUE(loaded.ok()) << loaded.text;
    ASSERT_NE(bank.header.get(), nullptr);
    EXPECT_EQ(trimmed(bank.header.get()->name), c.bankName);
    ASSERT_EQ(bank.presets.size(), c.presets.size());
    for (std::size_t i = 0; i < c.presets.size(); ++i) {
      const EiiiPreset& p = bank.presets[i];
      EXPECT_EQ(p.number, c.presets[i].number);
      EXPECT_EQ(p.name, c.presets[i].name);
      EXPECT_EQ(p.status, 99) << p.name;
      ASSERT_EQ(p.voices.size(), c.presets[i].voices) << p.name;
      for (const EiiiVoice& v : p.voices) EXPECT_EQ(v.status, 99) << p.name << " voice " << v.number;
    }
    ASSERT_EQ(bank.samples.size(), c.samples.size());
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
      EXPECT_EQ(bank.samples[i].number, static_cast<std::int32_t>(i + 1));
      EXPECT_EQ(trimmed(bank.samples[i].name), c.samples[i]);
      EXPECT_EQ(bank.samples[i].status, kEiiiSampleValid) << c.samples[i];
    }

    // Assembled here once without the sample area, to compare raw bytes; WriteBack below assembles
    // it again and compares the records that are read from it.
    std::vector<std::uint8_t> image(bytes.size());
    const ResultRecord assembled = AssembleEiiiBankImage(ctx, bank, image);
    ASSERT_TRUE(assembled.ok()) << assembled.text;
    // The presets' data, up to the end that the closing entry of the table names.
    const auto presetArea = static_cast<std::ptrdiff_t>(76 + 11046);
    // The last node of the layout is the closing one, so its offset is the length of the preset
    // data.
    const auto presetEnd = presetArea + bank.layout->presets.back().offset;
    for (std::ptrdiff_t at = presetArea; at < presetEnd; ++at)
      EXPECT_EQ(image[static_cast<std::size_t>(at)], bytes[static_cast<std::size_t>(at)]) << "preset data at " << at;
    // Steps over the address tables in words up to the entry of sample 999, at 0x1BD2 + 4 * 998 =
    // 11114. The entry of sample 1000, at 11118, is left to the check below.
    for (std::size_t at = 0x17CA; at < 0x1BCE + 4000; at += 4)
      EXPECT_EQ(Le32Of(image, at), Le32Of(bytes, at)) << "address table entry at " << at;
    // The last entry is compared with a computed value: the base 0x400000 of sample addresses plus
    // the size of the sample area stored at 0x34.
    EXPECT_EQ(Le32Of(image, 0x1BD2 + 4 * 999), 0x400000u + Le32Of(bytes, 0x34)) << "the end of the sample area";
    EXPECT_EQ(Le32Of(image, 0x30), Le32Of(bytes, 0x30));
    EXPECT_EQ(Le32Of(image, 0x34), Le32Of(bytes, 0x34));

    EiiiBank first = bank;
    EiiiBank again;
    const ResultRecord back = WriteBack(bytes, &again);
    ASSERT_TRUE(back.ok()) << back.text;
    EXPECT_EQ(again.samples, first.samples);
    ASSERT_EQ(again.presets.size(), first.presets.size());
    for (std::size_t i = 0; i < first.presets.size(); ++i) EXPECT_TRUE(again.presets[i] == first.presets[i]) << i;
  }
}

// A loaded bank written back closes its sample table with the end of its
// sample area (other tools place a sample they add there): the entry of
// sample 100 for the Emulator III, of sample 1000 (and of 100 in the small
// table) for the others; a stored sample 100 of an Emulator III bank stays.
TEST_F(EiiiBankLoadingTest, AWrittenBackBankClosesItsSampleTable) {
  struct Case {
    int code;
    int lastSample;
    std::vector<std::size_t> closing; // file offsets of the closing entries
  };
  // Sample n has its entry at the table's start plus 4 * (n - 1), so 4 * 99 is sample 100 and 4 *
  // 999 is sample 1000. The second row expects no closing entry, since sample 100 itself takes
  // that place.
  const std::vector<Case> cases{{3, 2, {0x204 + 4 * 99}},
                                {3, 100, {}},
                                {4, 2, {0x204 + 4 * 99, 0x1BD2 + 4 * 999}},
                                {9, 2, {0x204 + 4 * 99, 0x1BD2 + 4 * 999}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Format("code %d, last sample %d", c.code, c.lastSample));
    EiiiBankBuilder b;
    b.code = c.code;
    EiiiSampleSpec last;
    last.number = c.lastSample;
    b.samples.push_back({1, EiiiSampleBytes({})});
    b.samples.push_back({c.lastSample, EiiiSampleBytes(last)});
    const EiiiBytes bytes = b.Build();
    ASSERT_TRUE(Load(bytes).ok());
    ASSERT_EQ(bank.samples.size(), 2u);
    std::vector<std::uint8_t> image(bytes.size());
    ASSERT_TRUE(AssembleEiiiBankImage(ctx, bank, image).ok());
    for (const std::size_t at : c.closing) EXPECT_EQ(Le32Of(image, at), 0x400000u + Le32Of(bytes, 0x34)) << at;
    // The Emulator III has its sample table at 0x204, the other models use the larger one at
    // 0x1BD2.
    const std::size_t table = c.code == 3 ? 0x204 : 0x1BD2;
    // The closing entry must not overwrite a stored sample. In the row with sample 100 this is the
    // very place where the end would go, and it must still hold that sample's own address.
    EXPECT_EQ(Le32Of(image, table + 4 * static_cast<std::size_t>(c.lastSample - 1)),
              Le32Of(bytes, table + 4 * static_cast<std::size_t>(c.lastSample - 1)))
        << "the last stored sample";
  }
}

TEST_F(EiiiBankLoadingTest, EsiRechecksItsEffectBytesAfterAnEarlierFailure) {
  EiiiBytes block = EiiiPresetBlock(9);
  block[28] = 45; // reason 20
  block[37] = 128; // reason 29, checked all the same
  ASSERT_TRUE(Load(OnePreset(9, block, {EiiiVoicegroupEntry(0)}, {EiiiVoiceBlock()}).Build()).ok());
  // The later reason replaces the earlier one: 20 is set first, then byte 37 is checked all the
  // same and leaves 29.
  EXPECT_EQ(bank.presets[0].status, 29);
  block[37] = 0;
  // With byte 37 good again, the status stays at 20, so byte 44 adds no reason of its own.
  block[44] = 0; // read only while nothing failed
  ASSERT_TRUE(Load(OnePreset(9, block, {EiiiVoicegroupEntry(0)}, {EiiiVoiceBlock()}).Build()).ok());
  EXPECT_EQ(bank.presets[0].status, 20);
}

TEST_F(EiiiBankLoadingTest, KeyRangesVoicegroupsAndShortData) {
  EiiiBytes block = EiiiPresetBlock(3, "P", 2);
  const std::vector<std::uint8_t> start{0, 0, 0, 255, 255, 1, 1};
  // The key map has one byte for each of 88 keys, from byte 54 on, holding a voicegroup number or
  // 255 for none. Keys 0 to 2 name group 0, keys 3 and 4 none, keys 5 and 6 group 1, and keys 7 to
  // 87 group 0 again.
  for (std::size_t k = 0; k < 88; ++k) block[54 + k] = k < start.size() ? start[k] : 0;
  ASSERT_TRUE(Load(OnePreset(3, block, {EiiiVoicegroupEntry(0, 0xFF, 7), EiiiVoicegroupEntry(0, 0xFF, 6)},
                             {EiiiVoiceBlock()}).Build()).ok());
  const EiiiPreset& p = bank.presets[0];
  // Runs of equal bytes become ranges, and a run of 255 leaves a gap. Group 0 gets two ranges
  // because it is named on both sides of group 1.
  ASSERT_EQ(p.keyRanges.size(), 3u);
  EXPECT_EQ(p.keyRanges[0].firstKey, 0);
  EXPECT_EQ(p.keyRanges[0].lastKey, 2);
  EXPECT_EQ(p.keyRanges[1].voicegroupNumber, 1);
  EXPECT_EQ(p.keyRanges[1].firstKey, 5);
  EXPECT_EQ(p.keyRanges[1].lastKey, 6);
  EXPECT_EQ(p.keyRanges[2].firstKey, 7);
  EXPECT_EQ(p.keyRanges[2].lastKey, 87);
  EXPECT_EQ(p.voicegroups[0].crossfadeType, 0) << "7 reads as 0";
  EXPECT_EQ(p.voicegroups[1].crossfadeType, 0) << "6 only on the ESI";

  block = EiiiPresetBlock(3, "P", 1);
  // Byte 60 is the entry of key 6. The preset has one voicegroup, number 0, so 3 names one that is
  // not there, and no voices are read.
  block[60] = 3;
  ASSERT_TRUE(Load(OnePreset(3, block, {EiiiVoicegroupEntry(0)}, {EiiiVoiceBlock()}).Build()).ok());
  EXPECT_EQ(bank.presets[0].status, 17) << "the key map names voicegroup 3";
  EXPECT_TRUE(bank.presets[0].voices.empty());

  // The voicegroup names voice 0 but no voice data follows. What was read before that point, the
  // voicegroup and the key range, is kept.
  ASSERT_TRUE(Load(OnePreset(3, EiiiPresetBlock(3), {EiiiVoicegroupEntry(0)}, {}).Build()).ok());
  EXPECT_EQ(bank.presets[0].status, 18);
  EXPECT_EQ(bank.presets[0].voicegroups.size(), 1u);
  EXPECT_EQ(bank.presets[0].keyRanges.size(), 1u);

  // The groups name voices 0, 1, 2, 3 and 5. Five blocks are stored, so the count fits, but they
  // are numbered 0 to 4 and voice 5 does not exist.
  ASSERT_TRUE(Load(OnePreset(3, EiiiPresetBlock(3, "P", 3), {EiiiVoicegroupEntry(0, 1), EiiiVoicegroupEntry(2, 3),
                                                             EiiiVoicegroupEntry(5)},
                             std::vector<EiiiBytes>(5, EiiiVoiceBlock())).Build()).ok());
  EXPECT_EQ(bank.presets[0].status, 19);
  EXPECT_EQ(bank.presets[0].voices.size(), 5u) << "five distinct numbers";

  // The block announces four voicegroups and one follows.
  ASSERT_TRUE(Load(OnePreset(3, EiiiPresetBlock(3, "P", 4), {EiiiVoicegroupEntry(0)}, {}).Build()).ok());
  EXPECT_EQ(bank.presets[0].status, 16) << "too short for its voicegroups";
}

TEST_F(EiiiBankLoadingTest, SampleStatuses) {
  struct Case {
    EiiiSampleSpec shape;
    std::size_t at;
    std::int64_t value; // -1: as built
    std::uint8_t status;
  };
  EiiiSampleSpec plain;
  EiiiSampleSpec stereo;
  stereo.flags = 0x60;
  EiiiSampleSpec one;
  one.points = 0;
  EiiiSampleSpec looped;
  looped.flags = 0x21;
  looped.loopStart = 20;
  looped.loopEnd = 300;
  // Each row overwrites one field of a sample, at its offset within the sample, and names the
  // status. At 52, 6999 is refused and 50000 accepted; the sample without points gives 98, which
  // is neither valid nor one of the numbered errors.
  const std::vector<Case> cases{{plain, 52, 6999, 1},       {plain, 2, 0x1F, 2},       {plain, 28, 10, 3},
                                {plain, 28, 100000, 3},     {stereo, 24, 100, 4},      {looped, 44, 92 + 10, 5},
                                {looped, 44, 92 + 201, 5},  {one, 0, -1, 98},          {plain, 52, 50000, 99}};
  for (const Case& c : cases) {
    EiiiBytes s = EiiiSampleBytes(c.shape);
    if (c.value >= 0) {
      // Offset 2 is a single byte; a 32-bit write there would also change the three bytes after
      // it.
      if (c.at == 2) s[c.at] = static_cast<std::uint8_t>(c.value);
      else PutLe32At(s, c.at, static_cast<std::uint32_t>(c.value));
    }
    EiiiBankBuilder b;
    b.samples.push_back({1, s});
    // A good sample after the bad one shows that reading goes on at the next table entry.
    b.samples.push_back({2, EiiiSampleBytes(plain)});
    ASSERT_TRUE(Load(b.Build()).ok());
    ASSERT_EQ(bank.samples.size(), 2u);
    EXPECT_EQ(bank.samples[0].status, c.status) << "byte " << c.at;
    EXPECT_EQ(bank.samples[1].status, kEiiiSampleValid) << "the next still loads";
  }
  EiiiSampleSpec flagged = looped;
  flagged.flags |= 0x10;
  EiiiBankBuilder b;
  b.samples.push_back({1, EiiiSampleBytes(flagged)});
  ASSERT_TRUE(Load(b.Build()).ok());
  // The flag moves the end alone: 300 becomes 302, and the start stays at 20.
  EXPECT_EQ(bank.samples[0].loopEnd[0], 302) << "the loop-end flag adds 2";
  EXPECT_EQ(bank.samples[0].loopStart[0], 20);
}

TEST_F(EiiiBankLoadingTest, NothingIsReadOutsideTheBank) {
  EiiiBankBuilder b = OnePreset(3, EiiiPresetBlock(3), {EiiiVoicegroupEntry(0)}, {EiiiVoiceBlock()});
  b.presets[1] = EiiiPresetData(EiiiPresetBlock(3), {EiiiVoicegroupEntry(0)}, {EiiiVoiceBlock()});
  EiiiBytes bytes = b.Build();
  // Preset 1's entry above preset 2's: falling addresses.
  PutLe32At(bytes, 0x6C + 4, 0x1A6FE + 100000);
  // Preset 0 now runs far past the bank's end, preset 1 backwards.
  ASSERT_TRUE(Load(bytes).ok());
  // Each preset's length comes from the next entry. Preset 0 now spans 100000 bytes, far past the
  // file, and preset 1 ends before it starts; both get 16 instead of being read, and the load
  // succeeds.
  ASSERT_EQ(bank.presets.size(), 2u);
  EXPECT_EQ(bank.presets[0].status, 16);
  EXPECT_EQ(bank.presets[1].status, 16);

  EiiiBankBuilder big;
  big.samples.push_back({1, EiiiSampleBytes({})});
  bytes = big.Build();
  PutLe32At(bytes, 0x34, 10000000); // the area claims far more than the file holds
  // 5000000 is below the claimed area of 10000000, so the entry counts as a sample, but the file
  // ends long before it. The limit for reading has to come from the bytes present and not from the
  // stored size.
  PutLe32At(bytes, 0x204 + 4, 0x400000 + 5000000);
  ASSERT_TRUE(Load(bytes).ok());
  ASSERT_EQ(bank.samples.size(), 2u);
  EXPECT_EQ(bank.samples[0].status, 99);
  EXPECT_EQ(bank.samples[1].status, 3) << "its block lies past the bank's end";
}

// A bank file cut inside the last word of its last sample, mono or stereo:
// that sample lies partly outside the bank and is not read; the one before
// it, and the same sample in the whole file, load as valid.
TEST_F(EiiiBankLoadingTest, ASampleWhoseLastWordIsCutLiesOutsideTheBank) {
  // 0x20 is a mono sample and 0x60 a stereo one; both must notice that a single byte is missing at
  // the end.
  for (const std::uint8_t flags : {std::uint8_t{0x20}, std::uint8_t{0x60}}) {
    SCOPED_TRACE(flags);
    EiiiSampleSpec last;
    last.number = 2;
    last.flags = flags;
    EiiiBankBuilder b;
    b.samples.push_back({1, EiiiSampleBytes({})});
    b.samples.push_back({2, EiiiSampleBytes(last)});
    EiiiBytes bytes = b.Build();
    ASSERT_TRUE(Load(bytes).ok());
    ASSERT_EQ(bank.samples.size(), 2u);
    EXPECT_EQ(bank.samples[1].status, kEiiiSampleValid) << "the whole file";
    bytes.pop_back();
    ASSERT_TRUE(Load(bytes).ok());
    ASSERT_EQ(bank.samples.size(), 2u);
    EXPECT_EQ(bank.samples[0].status, kEiiiSampleValid);
    EXPECT_EQ(bank.samples[1].status, 3) << "its last word is not whole";
  }
}

TEST_F(EiiiBankLoadingTest, MediumFailuresEndTheLoad) {
  using plat::testing::FaultCall;
  const EiiiBankBuilder b = OnePreset(3, EiiiPresetBlock(3), {EiiiVoicegroupEntry(0)}, {EiiiVoiceBlock()});
  const LocationRecord l = PutBank("F.E3B", b.Build());
  BankHeader header;
  EiiiBankLayout layout;
  // This read of the file comes before the faults are set, so it does not count towards the
  // numbers below.
  ASSERT_TRUE(ReadEiiiBankHeader(ctx, l, &header, &layout).ok());
  // The first read and close are the index's, the second ones the load's.
  plat::testing::FailNthCall(FaultCall::ReadFile, "*\\F.E3B", 2, plat::ERROR_IO_DEVICE);
  ResultRecord r = LoadEiiiBank(ctx, l, header, &bank, layout, nullptr);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(bank.header.get(), nullptr) << "no header on failure";
  // Kept for the second round, which adds a failing close to the same failing read.
  const ResultRecord alone = r;
  // Clears the first fault before the next round sets both of its own.
  plat::testing::ResetFaults();
  bank = NewEiiiBank(ctx);
  plat::testing::FailNthCall(FaultCall::ReadFile, "*\\F.E3B", 2, plat::ERROR_IO_DEVICE);
  plat::testing::FailNthCall(FaultCall::CloseHandle, "*\\F.E3B", 2, plat::ERROR_IO_DEVICE);
  r = LoadEiiiBank(ctx, l, header, &bank, layout, nullptr);
  // The read failure stays the main result. The failing close must not replace its code; it is
  // added to the text, behind the first message.
  EXPECT_EQ(r.code, alone.code);
  EXPECT_NE(r.text.find(alone.text), std::string::npos) << r.text;
  EXPECT_NE(r.text.find("(additional errorcode 497)"), std::string::npos) << r.text;
  plat::testing::ResetFaults();
}

TEST_F(EiiiBankLoadingTest, ABankOfAHardDiskImage) {
  EiiiBankBuilder b = OnePreset(3, EiiiPresetBlock(3, "DISK"), {EiiiVoicegroupEntry(0)}, {EiiiVoiceBlock()});
  const EiiiBytes bytes = b.Build();
  HardDiskImageBuilder disk;
  disk.signature = "EMU3";
  // The entry lists cluster 6 alone, so the bank has to fit into one cluster.
  disk.AddEntry(4, "Brass", {6}, static_cast<std::uint32_t>(bytes.size()));
  std::vector<std::uint8_t> image = disk.Build();
  // Clusters are counted from 1, so cluster 6 starts five clusters after the start of the data.
  std::copy(bytes.begin(), bytes.end(), image.begin() + disk.DataStart() + 5 * disk.ClusterSize());
  const LocationRecord l = PutBank("HD.IMG", image, kImageTypeEmuIIIHardDiskImage);
  DiskIndexEntry entry;
  entry.number = 4;
  entry.name = "Brass";
  entry.size = static_cast<std::uint32_t>(bytes.size());
  BankHeader header;
  EiiiBankLayout layout;
  // With 0 and no bytes the header is read from the disk image itself, through the entry; the
  // header tests pass 1 and the bytes instead.
  ASSERT_TRUE(CheckEiiiBankHeader(ctx, l, &header, &layout, 0, {}, entry).ok());
  EXPECT_EQ(header.bankNumber, 4);
  bank = NewEiiiBank(ctx);
  ASSERT_TRUE(LoadEiiiBank(ctx, l, header, &bank, layout, nullptr).ok());
  ASSERT_EQ(bank.presets.size(), 1u);
  EXPECT_EQ(bank.presets[0].name, "DISK");
  EXPECT_EQ(bank.presets[0].status, 99);
  ASSERT_EQ(bank.samples.size(), 1u);
  EXPECT_EQ(bank.samples[0].status, kEiiiSampleValid);
}

TEST_F(EiiiBankLoadingTest, InMemoryDataIsRefused) {
  const LocationRecord l = PutBank("M.E3B", EiiiBankBuilder{}.Build());
  BankHeader header;
  // A known model, so that the refusal is owed to the data pointer and not to the code.
  header.samplerCode = 3;
  const int data = 0;
  // The last argument is null in the other loads; any other pointer asks for a load from memory,
  // which is refused with severity 'F'.
  const ResultRecord r = LoadEiiiBank(ctx, l, header, &bank, EiiiBankLayout{}, &data);
  EXPECT_EQ(r.code, 491);
  EXPECT_EQ(r.severity, 'F');
}

} // namespace
} // namespace qorv
