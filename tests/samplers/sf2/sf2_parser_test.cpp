/*
 * Builds the records of an SF2 pdta chunk by hand as little-endian bytes, parses them one chunk
 * type at a time and checks two levels of result: a status on each record and an outcome for the
 * whole chunk. In both, 99 means valid; an outcome of 1 means usable in spite of some bad records,
 * and 0 means unusable. Generators are parsed before bags and bags before preset headers, since
 * the later steps check their indexes against the lists made earlier. The last test sends whole
 * banks through the writer and the reader instead.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "base/endian.h"
#include "samplers/sf2/sf2_parser.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

using Bytes = std::vector<std::uint8_t>;
using sf2test::BankBuilder;

void Add16(Bytes& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xFF));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Add32(Bytes& b, std::uint32_t v) {
  Add16(b, static_cast<std::uint16_t>(v & 0xFFFF));
  Add16(b, static_cast<std::uint16_t>(v >> 16));
}
// Each pair is a generator index and a modulator index, 4 bytes together. The last pair is the
// terminal record, which only closes the zone before it, so three pairs are parsed with a count of
// 2.
Bytes Bags(std::initializer_list<std::pair<int, int>> bags) {
  Bytes b;
  for (auto [g, m] : bags) {
    Add16(b, static_cast<std::uint16_t>(g));
    Add16(b, static_cast<std::uint16_t>(m));
  }
  return b;
}
Bytes Gens(std::initializer_list<std::pair<int, int>> gens) {
  Bytes b;
  for (auto [op, amount] : gens) {
    Add16(b, static_cast<std::uint16_t>(op));
    Add16(b, static_cast<std::uint16_t>(amount));
  }
  // The terminal record of four zero bytes is added here, so the count given to the parser is the
  // number of pairs.
  Add32(b, 0);
  return b;
}
// One 10-byte record without a terminal one; callers append ten zero bytes for that. A negative
// amount wraps to 16 bits: -300 is stored as 0xFED4.
Bytes Mod(std::uint16_t source, std::uint16_t dest, int amount, std::uint16_t amountSource = 0,
          std::uint16_t transform = 0) {
  Bytes b;
  Add16(b, source);
  Add16(b, dest);
  Add16(b, static_cast<std::uint16_t>(amount));
  Add16(b, amountSource);
  Add16(b, transform);
  return b;
}
Bytes Shdr(std::uint32_t start, std::uint32_t end, std::uint32_t loopStart, std::uint32_t loopEnd, int type = 1,
           int link = 0) {
  // The fields add up to the 46 bytes of a shdr record: 20 for the name, 16 for the four
  // positions, 4 for the rate, 2 for key and correction, 4 for link and type.
  Bytes b(20, 'S');
  Add32(b, start);
  Add32(b, end);
  Add32(b, loopStart);
  Add32(b, loopEnd);
  Add32(b, 44100);
  b.push_back(60);
  b.push_back(0);
  Add16(b, static_cast<std::uint16_t>(link));
  Add16(b, static_cast<std::uint16_t>(type));
  return b;
}
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// gtest makes a new fixture for each test, so the lists carry over only between calls within one
// test. The outcome starts at -1, a value that no check expects.
struct Parser : ::testing::Test {
  CallContext ctx;
  Sf2GeneratorList gens;
  Sf2ModulatorList mods;
  int outcome = -1;
};

TEST_F(Parser, Bags) {
  // 0x6024 packs a key range into one amount: the low byte 0x24 is key 36, the high byte 0x60 is
  // key 96. The three records get indexes 0 to 2, which makes 3 the terminal index.
  ASSERT_TRUE(ParseSf2Generators(ctx, Gens({{43, 0x6024}, {41, 0}, {48, 10}}), 3, gens, 0, &outcome).ok());
  Sf2ZoneList zones;
  // A zone whose generator index is the terminal record's has no generators.
  // Being empty too, it is an invalid zone and not global.
  ParseSf2Bags(ctx, Bags({{0, 0}, {3, 0}, {3, 0}}), 2, zones, gens, mods, 0, &outcome);
  EXPECT_EQ(outcome, 1);
  EXPECT_EQ(zones[0].generatorCount, 3);
  EXPECT_EQ(zones[0].isGlobal, 0);
  EXPECT_EQ(zones[0].status, 99);
  EXPECT_EQ(zones[1].firstGenerator, -1);
  EXPECT_EQ(zones[1].isGlobal, 0);
  EXPECT_EQ(zones[1].status, 4);
  // A zone without an instrument generator is global.
  ParseSf2Bags(ctx, Bags({{1, 0}, {2, 0}, {3, 0}}), 2, zones, gens, mods, 0, &outcome);
  EXPECT_EQ(outcome, 99);
  // Zone 0 holds generator 1 alone (operator 41, the instrument) and zone 1 holds generator 2
  // alone (operator 48).
  EXPECT_EQ(zones[0].isGlobal, 0);
  EXPECT_EQ(zones[1].isGlobal, 1);
  EXPECT_EQ(zones[1].status, 99);
  // Every zone empty: the chunk is unusable.
  ParseSf2Bags(ctx, Bags({{3, 0}, {3, 0}}), 1, zones, gens, mods, 0, &outcome);
  EXPECT_EQ(outcome, 0);
  EXPECT_EQ(zones[0].status, 4);

  struct Case {
    const char* what;
    Bytes bags;
    int status0;
    int status1;
  };
  // With three generators and no modulators, generator indexes 5 and 7 and modulator index 4 point
  // past the end. Status 1 marks a bad generator index, 2 a bad modulator index, and 3 is both
  // added together.
  const Case cases[] = {
      {"a missing generator", Bags({{0, 0}, {5, 0}, {3, 0}}), 99, 1},
      {"a missing modulator", Bags({{0, 0}, {1, 4}, {3, 0}}), 99, 2},
      {"both", Bags({{0, 0}, {7, 4}, {3, 0}}), 99, 3},
      {"a generator index going back", Bags({{2, 0}, {1, 0}, {3, 0}}), 99, 1},
  };
  for (const Case& c : cases) {
    ParseSf2Bags(ctx, c.bags, 2, zones, gens, mods, 0, &outcome);
    // One bad index makes the whole chunk unusable although zone 0 is valid, whereas an empty zone
    // beside a valid one gives an outcome of 1.
    EXPECT_EQ(outcome, 0) << c.what;
    EXPECT_EQ(zones[0].status, c.status0) << c.what;
    EXPECT_EQ(zones[1].status, c.status1) << c.what;
  }
}

TEST_F(Parser, PresetHeadersNeedRisingZoneIndexes) {
  ParseSf2Generators(ctx, Gens({{41, 0}, {41, 0}}), 2, gens, 0, &outcome);
  Sf2ZoneList zones;
  ParseSf2Bags(ctx, Bags({{0, 0}, {1, 0}, {2, 0}}), 2, zones, gens, mods, 0, &outcome);
  auto phdr = [](std::initializer_list<int> firsts) {
    Bytes b;
    for (int f : firsts) {
      Bytes r(38, 0);
      // The zone index of a 38-byte phdr record starts at byte 24. Only its low byte is set, so
      // the indexes here must stay below 256.
      r[24] = static_cast<std::uint8_t>(f);
      b.insert(b.end(), r.begin(), r.end());
    }
    return b;
  };
  Sf2PresetList presets;
  ParseSf2PresetHeaders(ctx, phdr({0, 1, 2}), 2, presets, zones, &outcome);
  EXPECT_EQ(outcome, 99);
  // The count is the next header's index minus this one's, 2 - 1 = 1; the terminal header closes
  // the last preset.
  EXPECT_EQ(presets[1].zoneCount, 1);
  ParseSf2PresetHeaders(ctx, phdr({1, 0, 2}), 2, presets, zones, &outcome);
  EXPECT_EQ(outcome, 0);
  EXPECT_EQ(presets[1].status, 1);
  // A preset whose zone index is the terminal pbag record's has no zones: status 1.
  ParseSf2PresetHeaders(ctx, phdr({0, 2, 2}), 2, presets, zones, &outcome);
  EXPECT_EQ(presets[1].status, 1);
  EXPECT_EQ(outcome, 0);
}

TEST_F(Parser, Modulators) {
  struct Case {
    const char* what;
    Bytes record;
    int status;
  };
  // The status names the field at fault: 1 source, 2 amount source, 3 transform, 4 destination, 5
  // amount. Destination 32768 is 0x8000, a link to modulator 0, which exists; 32769 links to
  // modulator 1, which does not. In a source word bit 7 marks a MIDI controller, so 0x0085 is
  // controller 5, and the curve type begins at bit 10: 0x1402 >> 10 is 5.
  const Case cases[] = {
      {"attenuation 2000 beyond its bound", Mod(0x0502, 48, 2000), 5},
      {"attenuation 1440", Mod(0x0502, 48, 1440), 99},
      {"a link to a modulator that is not there", Mod(0x0502, 32769, 10), 4},
      {"a link carries any amount", Mod(0x0502, 32768, 500), 99},
      {"coarse tune", Mod(0x0502, 51, 1), 4},
      {"controller 5", Mod(0x0085, 48, 10), 99},
      {"controller 6", Mod(0x0086, 48, 10), 1},
      {"curve type 5", Mod(0x1402, 48, 10), 1},
      {"a link as amount source", Mod(0x0002, 48, 10, 0x007F), 2},
      {"transform 1", Mod(0x0002, 48, 10, 0, 1), 3},
      {"transform 2", Mod(0x0002, 48, 10, 0, 2), 99},
  };
  for (const Case& c : cases) {
    ParseSf2Modulators(ctx, Cat({c.record, Bytes(10)}), 1, mods, 1, 1, &outcome);
    EXPECT_EQ(mods[0].status, c.status) << c.what;
    EXPECT_EQ(outcome, c.status == 99 ? 99 : 0) << c.what;
  }
  ParseSf2Modulators(ctx, Cat({Mod(0x1402, 48, 10), Bytes(10)}), 1, mods, 1, 1, &outcome);
  EXPECT_EQ(mods[0].source.status, 2); // the source's own status names the curve
  // 6-byte records: the second modulator comes from bytes 6 to 11.
  Bytes six = Cat({Mod(0x0002, 48, 10), Mod(0x0081, 17, -300), Bytes(10)});
  // Cutting the last 4 bytes off each 10-byte record leaves 6. The second cut is at 12 and not 16
  // because the first has already moved the second record down by 4.
  six.erase(six.begin() + 6, six.begin() + 10);
  six.erase(six.begin() + 12, six.begin() + 16);
  ParseSf2Modulators(ctx, six, 2, mods, 1, 0, &outcome);
  EXPECT_EQ(mods[1].destination, 17);
  EXPECT_EQ(mods[1].amount, -300);
  EXPECT_EQ(mods[1].source.midiCc, 1);
  EXPECT_EQ(outcome, 99);
}

TEST_F(Parser, SampleHeaders) {
  Sf2SampleList samples;
  auto parse = [&](const Bytes& records, int count) {
    // The 46 zero bytes are the terminal record, which the count leaves out. The data size of
    // 10000 is in bytes and so holds 5000 points of 16 bits.
    ParseSf2SampleHeaders(ctx, Cat({records, Bytes(46)}), count, samples, 10000, &outcome);
  };
  parse(Cat({Shdr(0, 100, 10, 90), Shdr(200, 300, 204, 290), Shdr(1000, 1100, 1010, 1095)}), 3);
  EXPECT_EQ(outcome, 99);
  // The first sample has 10 points on each side of its loop. The second has only 4 before it (204
  // - 200) and the third 5 after it (1100 - 1095); one short side is enough to make a sample
  // small.
  EXPECT_EQ(samples[0].small, 0);
  EXPECT_EQ(samples[1].small, 1);
  EXPECT_EQ(samples[2].small, 1);
  // Loop points are kept relative to the sample's start: 1010 - 1000 = 10.
  EXPECT_EQ(samples[2].loopStart, 10);

  parse(Cat({Shdr(0, 100, 10, 90), Shdr(100, 200, 110, 190)}), 2);
  EXPECT_EQ(outcome, 0) << "samples touching at one point";

  // A right sample linked to nothing spoils the left one linked to it, in
  // either order.
  parse(Cat({Shdr(0, 100, 10, 90, 2, 9), Shdr(200, 300, 210, 290, 4, 0)}), 2);
  EXPECT_EQ(samples[0].status, 4);
  EXPECT_EQ(samples[1].status, 4);
  EXPECT_EQ(outcome, 0);
  // The left sample now precedes the right one it depends on, so its own record is not enough to
  // settle its status. The valid third sample lifts the outcome from 0 to 1.
  parse(Cat({Shdr(0, 100, 10, 90, 4, 1), Shdr(200, 300, 210, 290, 2, 9), Shdr(400, 500, 410, 490)}), 3);
  EXPECT_EQ(samples[0].status, 4);
  EXPECT_EQ(samples[1].status, 4);
  EXPECT_EQ(outcome, 1);

  // Three separate faults: an end at 6000, beyond the 5000 points; a loop start at 100, before the
  // sample's start at 200; and a type of 3, which is none of the types 1, 2 and 4 used above.
  parse(Cat({Shdr(0, 6000, 10, 90), Shdr(200, 300, 100, 290), Shdr(400, 500, 410, 490, 3)}), 3);
  EXPECT_EQ(samples[0].status, 1);
  EXPECT_EQ(samples[1].status, 3);
  EXPECT_EQ(samples[2].status, 8);
}

TEST_F(Parser, WholeBanks) {
  BankBuilder b;
  const int s = b.Sample("S", 100, 10, 90);
  b.Instrument("I");
  b.InstrumentZone({});                                             // empty: invalid
  b.InstrumentZone({{kSf2OpKeyRange, 0, 63}, {kSf2OpSampleId, s}});
  b.InstrumentZone({{kSf2OpPan, 100}});                            // a global zone out of place
  b.Preset("P", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  b.Finish(ctx);
  Sf2Bank read;
  ASSERT_TRUE(sf2test::ReadBack(ctx, sf2test::Image(ctx, b.bank), read).ok());
  EXPECT_EQ(read.instrumentZones[0].status, 4);
  EXPECT_EQ(read.instrumentZones[0].isGlobal, 0);
  // A global zone is accepted only as the first zone of its owner, and this one is the third.
  EXPECT_EQ(read.instrumentZones[2].status, kSf2ZoneMisplacedGlobal);
  EXPECT_EQ(read.outcomes[kSf2OutIbag], 1);
  EXPECT_EQ(read.outcomes[kSf2OutBank], 1);

  // Without presets the empty zone list is unusable.
  BankBuilder none;
  none.Sample("S", 100, 10, 90);
  none.Finish(ctx);
  // Assigning a new Sf2Bank inside the argument clears what the first bank left in read.
  ASSERT_TRUE(sf2test::ReadBack(ctx, sf2test::Image(ctx, none.bank), read = Sf2Bank{}).ok());
  EXPECT_EQ(read.outcomes[kSf2OutPhdr], 99);
  EXPECT_TRUE(read.presets.empty());
  EXPECT_EQ(read.outcomes[kSf2OutPbag], 0);
  EXPECT_EQ(read.outcomes[kSf2OutBank], 0);

  // A sub-chunk that is not where the counts put it.
  std::vector<std::uint8_t> image = sf2test::Image(ctx, b.bank);
  Sf2InfoHeader h;
  ASSERT_TRUE(ReadSf2File(ctx, nullptr, image.data(), static_cast<std::uint32_t>(image.size()), &h, nullptr).ok());
  // One more preset makes the phdr chunk count as 38 bytes longer than it is, so pbag is looked
  // for at the wrong place.
  h.presetCount += 1;
  ResultRecord r = ParseSf2PdtaBytes(ctx, h, std::span<const std::uint8_t>(image).subspan(h.pdtaOffset), read);
  EXPECT_EQ(r.code, 802);
  // rfind from position 0 tests for a prefix; the text after the parenthesis is not compared.
  EXPECT_EQ(r.text.rfind("Soundfont bank Test bank is invalid due to errors in the pbag file chunk (", 0), 0u);
}

} // namespace
} // namespace qorv
