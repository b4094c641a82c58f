/*
 * Writes banks to a file image, reads them back and compares the two, so that the writer and the
 * reader check each other. BankBuilder collects samples, instruments, presets and their zones, and
 * Finish completes the bank before it is written. A test that changes a finished bank and still
 * wants it written calls LayOutSf2Header again, since BuildSf2FileImage refuses a header that
 * disagrees with the lists. The later tests start from a bank that was itself read from an image
 * and write it a second time, taking the sound from the first file.
 */
#include <gtest/gtest.h>

#include "base/byte_access.h"
#include "samplers/sf2/sf2_lookups.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

using sf2test::BankBuilder;
using sf2test::Gen;
using sf2test::Mod;

// Every operator an instrument zone may carry, at an edge of its range.
std::vector<Gen> EdgeGenerators(CallContext& ctx, int sample) {
  // Key range comes first and velocity range second, because SF2 allows nothing else ahead of them
  // in a zone.
  std::vector<Gen> gens{{kSf2OpKeyRange, 36, 96}, {kSf2OpVelRange, 0, 127}};
  for (int op = 0; op < kSf2OperatorCount; ++op) {
    // The two ranges are already in the list, the sample id has to close the zone, and an
    // instrument generator belongs in preset zones only.
    if (op == kSf2OpKeyRange || op == kSf2OpVelRange || op == kSf2OpSampleId || op == kSf2OpInstrument) continue;
    Sf2Generator g;
    // Only the operator is set here. The amount comes from the rules applied next, which are asked
    // for the minimum of even operators and the maximum of odd ones.
    g.op = op;
    (void)ApplySf2GeneratorRules(ctx, g, nullptr, op % 2 == 0 ? RuleMinimum : RuleMaximum, 1);
    if (g.status == 1) continue; // unused operators
    // Pan is operator 17 and so was given its maximum; -500 moves it to the left edge instead.
    if (op == kSf2OpPan) g.amount = -500;
    // Operator 54 is even and would stay at its minimum; 1 makes the zone play the sample's loop.
    if (op == kSf2OpSampleModes) g.amount = 1;
    gens.push_back({op, g.amount});
  }
  // The sample id goes last because SF2 ignores any generator that follows it in the zone.
  gens.push_back({kSf2OpSampleId, sample});
  return gens;
}

struct RoundTrip : ::testing::Test {
  CallContext ctx;
  BankBuilder b;
  void SetUp() override {
    // Twenty letters fill the whole name field of a sample header and leave no room for a closing
    // zero.
    const int alto = b.Sample("ABCDEFGHIJKLMNOPQRST", 1000, 10, 990);
    // Links are sample indexes counted from 0 in the order of these calls: Left is sample 1 and
    // links to 2, Right is sample 2 and links back to 1.
    const int left = b.Sample("Left", 500, 20, 480, 3, 2);
    const int right = b.Sample("Right", 500, 20, 480, 2, 1);
    // Link 77 points to no sample. That does no harm to a sample of type 1, whose link is expected
    // back as 0.
    const int rom = b.Sample("Rom", 200, 16, 180, 1, 77, 1);
    // A sample without points has status 98 instead of 99, and zones may still refer to it.
    const int empty = b.Sample("Empty", 0, 0, 0, 1, 0, 0, 98);
    // 300000 points are more than 16 bits can count, so a position cut to 16 bits anywhere on the
    // way would show.
    const int big = b.Sample("Big", 300000, 100, 299000);
    // The loop from 4 to 96 in 100 points leaves 4 points on each side, which is short enough to
    // be padded when the bank is finished.
    const int shortLoop = b.Sample("Short", 100, 4, 96);
    b.bank.samples[static_cast<std::size_t>(empty)].status = 98;
    b.Instrument("Strings");
    // Without a sample id this is the instrument's global zone, so it has to come first. Its
    // second modulator uses both link forms: source 0x007F and destination 0x8000, which is
    // modulator 0 of the zone.
    b.InstrumentZone({{kSf2OpPan, 250}, {kSf2OpCoarseTune, 12}},
                     {{0x0081, kSf2OpInitialAttenuation, 100, 0x0002, 2}, {0x007F, 0x8000, 50}});
    b.InstrumentZone(EdgeGenerators(ctx, alto));
    b.InstrumentZone({{kSf2OpPan, -500}, {kSf2OpSampleId, left}});
    b.InstrumentZone({{kSf2OpPan, 500}, {kSf2OpSampleId, right}});
    b.Instrument("Other");
    b.InstrumentZone({{kSf2OpSampleId, rom}});
    b.InstrumentZone({{kSf2OpSampleId, empty}});
    b.InstrumentZone({{kSf2OpSampleId, big}});
    b.InstrumentZone({{kSf2OpStartOffset, 0}, {kSf2OpEndOffset, 0}, {kSf2OpStartCoarseOffset, 0},
                      {kSf2OpEndCoarseOffset, 0}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, shortLoop}});
    b.Preset("Ensemble", 5, 1);
    b.PresetZone({{kSf2OpInitialAttenuation, 20}});
    b.PresetZone({{kSf2OpKeyRange, 36, 59}, {kSf2OpInitialFilterFc, -2400}, {kSf2OpInstrument, 0}},
                 {{0x0502, kSf2OpInitialAttenuation, 200}});
    // The instrument is given ahead of the key range, although SF2 wants the range first and the
    // instrument last. The comparison below uses the finished lists, not the order written here.
    b.PresetZone({{kSf2OpInstrument, 0}, {kSf2OpKeyRange, 60, 96}});
    b.Preset("Second", 0, 0);
    b.PresetZone({{kSf2OpInstrument, 1}});
    b.Finish(ctx, true);
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a half-built
    // bank.
    ASSERT_TRUE(b.finishResult.ok()) << b.finishResult.text;
  }
};

TEST_F(RoundTrip, EveryFieldAndPointComesBack) {
  const Sf2Bank& w = b.bank;
  // The short loop was padded: 4 points before and after the sound.
  const Sf2Sample& padded = w.samples.back();
  // 100 points and 4 of padding on each side make 108, and the loop start moves from 4 to 4 + 4 =
  // 8.
  EXPECT_EQ(padded.end - padded.start, 108u);
  EXPECT_EQ(padded.loopStart, 8);
  EXPECT_EQ(padded.leadingZeros, 4);
  EXPECT_EQ(padded.trailingZeros, 4);
  const std::vector<std::uint8_t> image = sf2test::Image(ctx, w);
  // Here riffSize is the length of the whole file, while the size field stored in a RIFF file is 8
  // less.
  ASSERT_EQ(image.size(), w.header.riffSize);
  Sf2Bank r;
  ResultRecord result = sf2test::ReadBack(ctx, image, r);
  ASSERT_TRUE(result.ok()) << result.text;
  EXPECT_EQ(r.outcomes[kSf2OutBank], 99);
  EXPECT_EQ(r.header.name, "Test bank");
  EXPECT_EQ(r.header.versionMinor, 1);
  EXPECT_EQ(r.header.creationDate, "May 1, 2024");

  ASSERT_EQ(r.presets.size(), w.presets.size());
  for (std::size_t i = 0; i < w.presets.size(); ++i) {
    EXPECT_EQ(r.presets[i].name, w.presets[i].name);
    EXPECT_EQ(r.presets[i].presetNumber, w.presets[i].presetNumber);
    EXPECT_EQ(r.presets[i].bankNumber, w.presets[i].bankNumber);
    EXPECT_EQ(r.presets[i].firstZone, w.presets[i].firstZone);
    EXPECT_EQ(r.presets[i].zoneCount, w.presets[i].zoneCount);
    EXPECT_EQ(r.presets[i].hasGlobalZone, w.presets[i].hasGlobalZone);
  }
  ASSERT_EQ(r.instruments.size(), w.instruments.size());
  for (std::size_t i = 0; i < w.instruments.size(); ++i) {
    EXPECT_EQ(r.instruments[i].name, w.instruments[i].name);
    EXPECT_EQ(r.instruments[i].zoneCount, w.instruments[i].zoneCount);
  }
  // These helpers return void so that ASSERT_EQ may be used in them. When sizes differ it leaves
  // only the helper, before any index could run past the shorter list, and the test goes on.
  auto sameZones = [](const Sf2ZoneList& a, const Sf2ZoneList& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      // The status is checked on the side that was read, since it is the parser's verdict on what
      // was written.
      EXPECT_EQ(a[i].status, 99);
      EXPECT_EQ(a[i].firstGenerator, b[i].firstGenerator) << i;
      EXPECT_EQ(a[i].firstModulator, b[i].firstModulator) << i;
      EXPECT_EQ(a[i].generatorCount, b[i].generatorCount) << i;
      EXPECT_EQ(a[i].modulatorCount, b[i].modulatorCount) << i;
      EXPECT_EQ(a[i].isGlobal, b[i].isGlobal) << i;
    }
  };
  sameZones(r.presetZones, w.presetZones);
  sameZones(r.instrumentZones, w.instrumentZones);
  auto sameGens = [](const Sf2GeneratorList& a, const Sf2GeneratorList& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].op, b[i].op) << i;
      EXPECT_EQ(a[i].amount, b[i].amount) << "operator " << b[i].op;
      EXPECT_EQ(a[i].amount2, b[i].amount2) << "operator " << b[i].op;
      EXPECT_EQ(a[i].status, 99) << "operator " << b[i].op;
    }
  };
  sameGens(r.presetGenerators, w.presetGenerators);
  sameGens(r.instrumentGenerators, w.instrumentGenerators);
  auto sameMods = [](const Sf2ModulatorList& a, const Sf2ModulatorList& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].status, 99) << i;
      EXPECT_EQ(a[i].source.rawLow, b[i].source.rawLow);
      EXPECT_EQ(a[i].source.rawHigh, b[i].source.rawHigh);
      EXPECT_EQ(a[i].destination, b[i].destination);
      EXPECT_EQ(a[i].amount, b[i].amount);
      EXPECT_EQ(a[i].amountSource.rawLow, b[i].amountSource.rawLow);
      EXPECT_EQ(a[i].transform.rawLow, b[i].transform.rawLow);
    }
  };
  sameMods(r.presetModulators, w.presetModulators);
  sameMods(r.instrumentModulators, w.instrumentModulators);

  ASSERT_EQ(r.samples.size(), w.samples.size());
  ByteReader data(image);
  for (std::size_t i = 0; i < w.samples.size(); ++i) {
    const Sf2Sample& a = r.samples[i];
    const Sf2Sample& e = w.samples[i];
    EXPECT_EQ(a.name, e.name);
    EXPECT_EQ(a.start, e.start);
    EXPECT_EQ(a.end, e.end);
    EXPECT_EQ(a.loopStart, e.loopStart);
    EXPECT_EQ(a.loopEnd, e.loopEnd);
    EXPECT_EQ(a.rate, e.rate);
    EXPECT_EQ(a.sampleType, e.sampleType);
    EXPECT_EQ(a.romFlag, e.romFlag);
    EXPECT_EQ(a.link, e.sampleType == 1 ? 0 : e.link) << e.name;
    // Equal start and end mark the sample without points, which must come back as 98 and not as an
    // error.
    EXPECT_EQ(a.status, e.end == e.start ? 98 : 99) << e.name;
    const int lead = e.leadingZeros;
    const int tail = e.trailingZeros;
    // Positions are counted in 16-bit points from the start of the smpl data, hence the factor 2
    // to get a byte offset.
    const std::size_t base = r.header.sampleDataOffset + 2 * static_cast<std::size_t>(e.start);
    // The length without the padding: for the short loop 108 - (4 + 4) = 100 points, which are
    // compared from their own point 0.
    const std::uint32_t sound = e.end - e.start - static_cast<std::uint32_t>(lead + tail);
    for (int k = 0; k < lead; ++k) EXPECT_EQ(data.GetLeI16(base + 2 * static_cast<std::size_t>(k)), 0);
    // The loop stops at the first wrong point, so a damaged sample gives one failure and not up to
    // 300000.
    bool same = true;
    for (std::uint32_t k = 0; k < sound && same; ++k)
      same = data.GetLeI16(base + 2 * (lead + static_cast<std::size_t>(k))) == sf2test::TestPoint(e.number, k);
    EXPECT_TRUE(same) << e.name;
    // Behind the sound come the trailing padding and then the 46 zero points that SF2 asks for
    // after each sample. For the sample without points these 46 are all there is to check.
    bool zeros = true;
    for (int k = 0; k < tail + 46; ++k)
      zeros = zeros && data.GetLeI16(base + 2 * (lead + static_cast<std::size_t>(sound) + k)) == 0;
    EXPECT_TRUE(zeros) << e.name;
  }
}

TEST_F(RoundTrip, TextsOf256CharactersAreCutTo255) {
  b.bank.header.name = std::string(256, 'N');
  // A longer name makes the INFO list longer and moves everything behind it, so sizes and offsets
  // must be worked out again or the image would be refused.
  LayOutSf2Header(ctx, b.bank);
  const std::vector<std::uint8_t> image = sf2test::Image(ctx, b.bank);
  ASSERT_FALSE(image.empty());
  Sf2Bank r;
  ResultRecord result = sf2test::ReadBack(ctx, image, r);
  ASSERT_TRUE(result.ok()) << result.text;
  // SF2 gives such a text at most 256 bytes including its closing zero, which leaves 255 for
  // letters.
  EXPECT_EQ(r.header.name, std::string(255, 'N'));
}

TEST_F(RoundTrip, AnInvalidBankIsRefusedWithItsReasons) {
  b.bank.header.status = 100;
  b.bank.outcomes[kSf2OutBank] = 0;
  b.bank.outcomes[kSf2OutHeader] = 0;
  std::vector<std::uint8_t> image;
  ResultRecord r = BuildSf2FileImage(ctx, b.bank, sf2test::TestSound(), image);
  EXPECT_EQ(r.code, 948);
  // The header status stands between asterisks and the outcomes follow it. The two zeros are the
  // outcomes set above; the others are still 99.
  EXPECT_EQ(r.text,
            "The SOUNDFONT2 bank is invalid. The SOUNDFONT2 file can not be created. Reason codes "
            "[*100*-0-99-0-99-99-99-99-99-99-99-99-99].. Too many samples in SOUNDFONT2 file.");
}

TEST_F(RoundTrip, AHeaderThatDisagreesWithTheListsIsRefused) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*spoil)(Sf2Bank&);
  };
  // Each case breaks one agreement. For example, sample 1 is Left, and link 500 names no sample;
  // the last preset generator is the instrument of the last zone, and 9 is beyond the two
  // instruments; moving the start of sample 2 by one point takes it off the place that follows
  // sample 1.
  const Case cases[] = {
      {"count", [](Sf2Bank& k) { k.header.presetGeneratorCount -= 1; }},
      {"layout", [](Sf2Bank& k) { k.header.pdtaOffset += 2; }},
      {"numbering", [](Sf2Bank& k) { k.instrumentGenerators[3].number = 40; }},
      {"zone link", [](Sf2Bank& k) { k.presetZones[1].firstGenerator = 999; }},
      {"sample link", [](Sf2Bank& k) { k.samples[1].link = 500; }},
      {"instrument link", [](Sf2Bank& k) { k.presetGenerators.back().amount = 9; }},
      {"gap", [](Sf2Bank& k) { k.samples[2].start += 1; }},
  };
  for (const Case& c : cases) {
    // Every case spoils a new copy, so the faults do not add up and the fixture's bank stays as it
    // was.
    Sf2Bank bank = b.bank;
    c.spoil(bank);
    std::vector<std::uint8_t> image;
    ResultRecord r = BuildSf2FileImage(ctx, bank, sf2test::TestSound(), image);
    EXPECT_EQ(r.code, 3950) << c.what;
    EXPECT_EQ(r.severity, 'F') << c.what;
  }
}

TEST_F(RoundTrip, ASkippedSampleKeepsThePattern) {
  // A last sample that no zone plays and that is not valid: no record, and
  // its region keeps the pattern.
  Sf2Sample skipped = b.bank.samples.back();
  skipped.number += 1;
  // The 46 zero points of the previous sample lie in between, so the next sample can start no
  // earlier than this.
  skipped.start = skipped.end + 46;
  skipped.end = skipped.start + 50;
  skipped.status = 1;
  b.bank.samples.push_back(skipped);
  // The extra sample lengthens the sound data and moves the pdta list behind it, so the header is
  // laid out again before building.
  LayOutSf2Header(ctx, b.bank);
  const std::vector<std::uint8_t> image = sf2test::Image(ctx, b.bank);
  ASSERT_FALSE(image.empty());
  const Sf2Sample& s = b.bank.samples.back();
  const std::size_t base = b.bank.header.sampleDataOffset + 2 * static_cast<std::size_t>(s.start);
  // Counts bytes: 2 * 50 for the sample and 92 for the 46 points after it, 192 in all, checked as
  // pairs of 0xFF and 0x00.
  for (std::size_t k = 0; k < 2 * static_cast<std::size_t>(s.end - s.start) + 92; k += 2) {
    ASSERT_EQ(image[base + k], 0xFF);
    ASSERT_EQ(image[base + k + 1], 0x00);
  }
  Sf2Bank r;
  ASSERT_TRUE(sf2test::ReadBack(ctx, image, r).ok());
  // The skipped sample took up space in the sound data but got no shdr record, hence one sample
  // less.
  EXPECT_EQ(r.samples.size(), b.bank.samples.size() - 1);
}

// The sound of a bank read from an image: its own points in the smpl chunk.
Sf2SoundSource ImageSound(const std::vector<std::uint8_t>& image, const Sf2InfoHeader& header) {
  // The image and the header are captured by reference, so both must outlive the returned source.
  return [&image, &header](const Sf2Sample& s, std::uint64_t first, std::span<std::uint8_t> out) {
    // The start is in points and is doubled, while first is already a byte offset: start 100 and
    // first 10 give 210 bytes into the sound data. The start comes from the bank being written, so
    // this finds the right points only while that bank keeps the positions of the one read.
    const std::size_t at = header.sampleDataOffset + 2 * static_cast<std::size_t>(s.start) + first;
    for (std::size_t k = 0; k < out.size(); ++k) out[k] = at + k < image.size() ? image[at + k] : 0;
    return InitResultRecord();
  };
}

// The first point at which two samples' data differ, -1 when none does.
long FirstDifference(const std::vector<std::uint8_t>& one, const Sf2InfoHeader& oneHeader, const Sf2Sample& a,
                     const std::vector<std::uint8_t>& two, const Sf2InfoHeader& twoHeader, const Sf2Sample& b) {
  ByteReader x(one);
  ByteReader y(two);
  const std::size_t xAt = oneHeader.sampleDataOffset + 2 * static_cast<std::size_t>(a.start);
  const std::size_t yAt = twoHeader.sampleDataOffset + 2 * static_cast<std::size_t>(b.start);
  // The longer of the two lengths is used, so points that only one sample has are compared as
  // well.
  const std::uint32_t points = std::max(a.end - a.start, b.end - b.start);
  for (std::uint32_t k = 0; k < points; ++k)
    if (x.GetLeI16(xAt + 2 * std::size_t{k}) != y.GetLeI16(yAt + 2 * std::size_t{k})) return k;
  return -1;
}

TEST(RoundTripOfAReadBank, LoopsNearTheEndsKeepEveryPoint) {
  struct Case {
    const char* what;
    int loopStart;
    int loopEnd;
  };
  // One loop leaves 3 points before it, the other 200 - 198 = 2 points after it. Both sides are
  // short, yet a bank that was read must be written again without added points.
  const Case cases[] = {{"loop 3 points after the start", 3, 150}, {"loop 2 points before the end", 20, 198}};
  for (const Case& c : cases) {
    CallContext ctx;
    BankBuilder b;
    const int near = b.Sample("Near", 200, c.loopStart, c.loopEnd);
    // The second sample lies behind the first, so any point added to Near would also move the
    // start of After.
    const int after = b.Sample("After", 120, 10, 100);
    b.Instrument("I");
    b.InstrumentZone({{kSf2OpSampleModes, 1}, {kSf2OpSampleId, near}});
    b.InstrumentZone({{kSf2OpSampleModes, 1}, {kSf2OpSampleId, after}});
    b.Preset("P", 0);
    b.PresetZone({{kSf2OpInstrument, 0}});
    const std::vector<std::uint8_t> file = sf2test::Image(ctx, b.Finish(ctx));
    ASSERT_FALSE(file.empty()) << c.what;
    Sf2Bank read;
    ASSERT_TRUE(sf2test::ReadBack(ctx, file, read).ok()) << c.what;
    ASSERT_EQ(read.outcomes[kSf2OutBank], 99) << c.what;
    // A precondition of the case: without a zone that plays the loop, the short side would not be
    // looked at.
    ASSERT_EQ(read.samples[0].zoneLoopPlayed, 1) << c.what << ": the shortfall is measured";

    // The copy is changed and written while read stays as it was, to be compared with the result
    // and to serve as the source of the sound.
    Sf2Bank again = read;
    LayOutSf2Header(ctx, again);
    std::vector<std::uint8_t> written;
    ResultRecord r = BuildSf2FileImage(ctx, again, ImageSound(file, read.header), written);
    ASSERT_TRUE(r.ok()) << c.what << ": " << r.text;
    Sf2Bank back;
    ASSERT_TRUE(sf2test::ReadBack(ctx, written, back).ok()) << c.what;
    ASSERT_EQ(back.samples.size(), read.samples.size()) << c.what;
    for (std::size_t i = 0; i < read.samples.size(); ++i) {
      const Sf2Sample& e = read.samples[i];
      const Sf2Sample& a = back.samples[i];
      EXPECT_EQ(a.start, e.start) << c.what << ", " << e.name;
      EXPECT_EQ(a.end, e.end) << c.what << ", " << e.name;
      EXPECT_EQ(a.loopStart, e.loopStart) << c.what << ", " << e.name;
      EXPECT_EQ(a.loopEnd, e.loopEnd) << c.what << ", " << e.name;
      EXPECT_EQ(a.zoneShortfall, e.zoneShortfall) << c.what << ", " << e.name;
      // The positions agree by now, so this finds sound taken from the wrong place; -1 means no
      // point differs.
      EXPECT_EQ(FirstDifference(written, back.header, a, file, read.header, e), -1) << c.what << ", " << e.name;
    }
  }
}

// Zones without generators and modulators (first, middle and last of their
// owners, at both levels) read as empty; the bank as read, made ready for
// writing as the translation makes its banks, is written byte for byte as
// it was and reads back with the same zones.
TEST(RoundTripOfAReadBank, EmptyZonesAreWrittenAsRead) {
  CallContext ctx;
  BankBuilder b;
  const int one = b.Sample("One", 200, 10, 190);
  const int two = b.Sample("Two", 120, 10, 100);
  b.Instrument("I");
  b.InstrumentZone({});
  b.InstrumentZone({{kSf2OpSampleModes, 1}, {kSf2OpSampleId, one}});
  b.InstrumentZone({});
  b.InstrumentZone({{kSf2OpSampleId, two}});
  b.Instrument("J");
  b.InstrumentZone({{kSf2OpSampleId, two}});
  b.InstrumentZone({});
  b.Preset("P", 0);
  b.PresetZone({});
  b.PresetZone({{kSf2OpInstrument, 0}});
  b.Preset("Q", 1);
  b.PresetZone({{kSf2OpInstrument, 1}});
  b.PresetZone({});
  const std::vector<std::uint8_t> file = sf2test::Image(ctx, b.Finish(ctx));
  ASSERT_FALSE(file.empty());
  Sf2Bank read;
  ASSERT_TRUE(sf2test::ReadBack(ctx, file, read).ok());
  auto empties = [](const Sf2ZoneList& zones) {
    std::vector<int> n;
    for (const Sf2Zone& z : zones)
      if (z.status == 4) n.push_back(z.number);
    return n;
  };
  ASSERT_EQ(empties(read.instrumentZones), (std::vector<int>{0, 2, 5}));
  ASSERT_EQ(empties(read.presetZones), (std::vector<int>{0, 3}));

  Sf2Bank again = read;
  ASSERT_TRUE(FitSf2SampleMinimums(ctx, again, 1).ok());
  ASSERT_TRUE(ArrangeSf2ZoneGenerators(ctx, again).ok());
  // The layout comes last because the header has to agree with the samples and lists as the two
  // steps before it leave them.
  LayOutSf2Header(ctx, again);
  // Empty zones beside valid ones read as an outcome of 1, not 99, so the outcomes are set to
  // valid before the image is built.
  again.outcomes.fill(99);
  std::vector<std::uint8_t> written;
  const ResultRecord r = BuildSf2FileImage(ctx, again, ImageSound(file, read.header), written);
  ASSERT_TRUE(r.ok()) << r.text;
  // Comparing inside EXPECT_TRUE keeps the file's bytes out of the failure message.
  EXPECT_TRUE(written == file) << "the file as it was";
  Sf2Bank back;
  ASSERT_TRUE(sf2test::ReadBack(ctx, written, back).ok());
  EXPECT_EQ(empties(back.instrumentZones), empties(read.instrumentZones));
  EXPECT_EQ(empties(back.presetZones), empties(read.presetZones));
  ASSERT_EQ(back.presets.size(), read.presets.size());
  // An empty zone at the front still counts as its owner's first zone. If it were dropped, Q would
  // start at 1 instead of 2.
  for (std::size_t i = 0; i < read.presets.size(); ++i) EXPECT_EQ(back.presets[i].firstZone, read.presets[i].firstZone);
  ASSERT_EQ(back.instruments.size(), read.instruments.size());
  for (std::size_t i = 0; i < read.instruments.size(); ++i)
    EXPECT_EQ(back.instruments[i].firstZone, read.instruments[i].firstZone);
}

} // namespace
} // namespace qorv
