/*
 * Checks the translation of an internal bank into Emax banks, from single loop points up to disk
 * counts and file names. The Assemble helper first groups the bank into clusters and then turns
 * those into bank records, with option 1 giving an Emax II and option 0 an Emax I. Some tests
 * compare the records with worked numbers. Others encode the record into a parameter block and
 * read it back, header first and parameters second, because the parameter check needs the header
 * that the first step filled in.
 */
#include "app/program_wiring.h"
#include "internal/emax/emax_assembly.h"

#include <gtest/gtest.h>

#include "samplers/emax/bank_header.h"
#include "samplers/emax/bank_parameters.h"
#include "wav/rate_fitting.h"
#include "internal/bank_builder.h"
#include "catalogue/sampler_type_names.h"
#include "catalogue/image_types.h"

namespace qorv {
namespace {

using testing::BankBuilder;

class EmaxAssemblyTest : public ::testing::Test {
protected:
  CallContext ctx{.services = &ProgramServices()};
  BankPointerList Assemble(InternalBank& bank, int option, int numbering = 0, std::int32_t first = -1,
                           ResultRecord* result = nullptr) {
    BankClusterList clusters;
    std::int32_t count = 0;
    // The same option must go to the clustering and to the assembly below, since both work for one
    // target model.
    EXPECT_TRUE(BuildBankClusters(ctx, bank, &clusters, {10000, 44100, option, 0, 0}, &count, {}).ok());
    BankPointerList banks;
    int flag = -1;
    const TargetNamingRecord naming{.baseName = "OUT",
                                    .folder = "P:\\T\\",
                                    .extension = "EII",
                                    .firstNumber = first,
                                    .alwaysNumber = numbering,
                                    .targetImageType = kImageTypeEmaxIIBank};
    // The naming record keeps the EII extension and the Emax II image type for either option. The
    // model of the result follows from option, not from the file name.
    const ResultRecord r = AssembleEmaxBanks(ctx, clusters, bank, nullptr, naming, &banks, option, &flag);
    // A caller that passes result expects to look at the outcome itself, so a failure is handed
    // back; without it any failure ends up as a test failure here.
    if (result != nullptr) *result = r;
    else EXPECT_TRUE(r.ok()) << r.text;
    return banks;
  }
};

// A loop to its sample's end, the sample played from its first frame or a
// later one, taken to the bank's rate: each end cut to whole points, the
// loop keeps its rescaled length within the points played, before the
// guard words after them.
TEST_F(EmaxAssemblyTest, ALoopToTheEndKeepsItsWholePoints) {
  const struct {
    std::int32_t start, loopStart, rate;
  } cases[] = {{0, 0, 44100}, {1, 0, 44100}, {1, 10, 44100}, {1, 0, 48000}, {1, 0, 22050}, {3, 0, 32000}};
  for (const int emaxII : {0, 1})
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << "from " << c.start << ", loop from " << c.loopStart << " at " << c.rate
                                        << (emaxII == 1 ? " (Emax II)" : ""));
      BankBuilder b(ctx);
      InternalSample& s = b.Sample(0, 1, 100, c.rate);
      s.start = c.start;
      s.loopOn = 1;
      s.loopStart = c.loopStart;
      // The length of 100 counts from the play start, so this loop ends exactly on the last point
      // played, where rounding at the new rate could push it past the end.
      s.loopLength = 100 - c.loopStart;
      ClusterSample cs;
      cs.number = 0, cs.channels = 1, cs.rate = 27778, cs.member = 1;
      BankSample e;
      std::int64_t words = 0;
      // The sample is placed at word 1000. start and end include that address but loopStart does
      // not, which is why 1000 is subtracted from them below.
      ASSERT_TRUE(TranslateSampleToEmax(ctx, cs, {}, b.bank, 1000, emaxII, &e, &words).ok());
      EXPECT_EQ(e.loopLength, RescaleLoopLength(ctx, s.loopLength, c.rate, 27778));
      // Played from frame 0, a sample's start lies before its lead points and the loop must begin
      // after them. With a later start the lead points are already behind it, so nothing is added.
      EXPECT_GE(e.loopStart, e.start - 1000 + (c.start == 0 ? e.leadPoints : 0));
      EXPECT_LE(e.loopStart + e.loopLength, e.end - 1000 - e.tailPoints);
    }
}

TEST_F(EmaxAssemblyTest, SizesAddressesAndNamesOfAnEmaxIIBank) {
  BankBuilder b(ctx);
  b.Sample(0, 1, 99914, 44100);
  b.Voice(0, 0);
  InternalPreset& p = b.Preset(0, {{0, -1}});
  p.name = "STRINGS AND MORE";
  p.keyMap.fill(0);
  const BankPointerList banks = Assemble(b.bank, 1);
  ASSERT_EQ(banks.size(), 1u);
  const BankRecord& e = banks[0];
  ASSERT_EQ(e.samples.size(), 1u);
  EXPECT_EQ(e.samples[0].start, 44);
  // 44 words before the sample plus 99914 points make 99958; the remaining 42 are the lead and
  // tail points together. At two bytes a word, an end of 100000 gives the 200000 sample bytes
  // below.
  EXPECT_EQ(e.samples[0].end, 100000);
  EXPECT_EQ(e.samples[0].number, 1);
  EXPECT_EQ(e.totalSampleBytes, 200000);
  // The parameter area of 28672 bytes plus 200000 sample bytes. In blocks of 512 that is 446 whole
  // ones, 228352 bytes, and 320 bytes left over.
  EXPECT_EQ(e.bankSize, 228672);
  EXPECT_EQ(e.bankSize / 512, 446);
  EXPECT_EQ(e.bankSize % 512, 320);
  EXPECT_EQ(e.requiredDisks, 1);
  EXPECT_EQ(e.presetAddress[0], 428);
  EXPECT_EQ(e.presetAddress[1], -1);
  EXPECT_EQ(e.sequenceAddress[50], 524288);
  // Sample entries of 32 bytes sit at the end of the parameter area, so a single one begins 32
  // bytes before it.
  EXPECT_EQ(e.sampleParameterAddress, 28672 - 32);
  EXPECT_EQ(e.samplerCode, kSamplerCodeEmaxII);
  ASSERT_EQ(e.presets.size(), 1u);
  // The preset name is cut to 12 characters and keeps its trailing blank, while the bank name
  // taken from it drops the blank.
  EXPECT_EQ(e.presets[0].name, "STRINGS AND ");
  EXPECT_EQ(e.presets[0].voices[0].params[45], 1) << "samples count from 1";
  EXPECT_EQ(e.presets[0].voiceGroups[0].values[6], kNoKeyArea);
  EXPECT_EQ(e.name, "STRINGS AND");
  ASSERT_EQ(e.locations.size(), 1u);
  EXPECT_EQ(e.locations[0].name, "OUT.EII");
  EXPECT_EQ(e.locations[0].fullPath, "P:\\T\\OUT.EII");
  EXPECT_EQ(e.locations[0].imageType, kImageTypeEmaxIIBank);

  // With numbering forced and 7 as first number, even a lone bank gets a suffix; the default call
  // above left the name plain.
  const BankPointerList numbered = Assemble(b.bank, 1, 1, 7);
  EXPECT_EQ(numbered[0].locations[0].name, "OUT_7.EII");
}

TEST_F(EmaxAssemblyTest, SamplesWithAPlayStartDoNotOverlap) {
  BankBuilder b(ctx);
  b.Sample(0, 1, 2000, 44100).start = 300; // played from frame 300
  b.Sample(1, 1, 1000, 44100);
  b.Voice(0, 0);
  b.Voice(1, 1);
  b.Preset(0, {{0, 1}}).keyMap.fill(0);
  const BankPointerList banks = Assemble(b.bank, 1);
  ASSERT_EQ(banks.size(), 1u);
  const std::vector<BankSample>& s = banks[0].samples;
  ASSERT_EQ(s.size(), 2u);
  // The 300 frames before the play start still take up room in the bank, so the start moves by 300
  // plus the lead points. An end computed without them would let the second sample overlap the
  // first.
  EXPECT_EQ(s[0].start, 44 + s[0].leadPoints + 300);
  EXPECT_EQ(s[0].end, s[0].start + 2000 + s[0].tailPoints);
  EXPECT_EQ(s[1].start, s[0].end) << "the next sample starts past the whole first one";
  // Bytes are counted from word 0, so the 44 words ahead of the first sample are part of the
  // total.
  EXPECT_EQ(banks[0].totalSampleBytes, 2 * s[1].end);
}

TEST_F(EmaxAssemblyTest, ABankOfDefaultItemsReadsBackWithoutACorruptRecord) {
  for (const int option : {0, 1}) {
    SCOPED_TRACE(option);
    BankBuilder b(ctx);
    b.Sample(0, 1, 5000, 44100);
    b.Voice(0, 0);
    b.Preset(0, {{0, -1}}).keyMap.fill(0);
    const BankPointerList banks = Assemble(b.bank, option);
    ASSERT_EQ(banks.size(), 1u);
    const BankRecord& e = banks[0];
    // Room for the parameter area and the sample data behind it, so the addresses in the record
    // fall within the block when it is read back.
    std::vector<std::uint8_t> block(28672 + static_cast<std::size_t>(e.totalSampleBytes), 0);
    ASSERT_TRUE(EncodeBankParameters(ctx, e, block).ok());
    BankHeader header;
    ResultRecord r = ValidateBankHeader(ctx, 0, e.locations[0], &header, 1, block, e.samplerCode, nullptr);
    ASSERT_TRUE(r.ok()) << r.text;
    BankRecord back;
    r = ValidateBankParameters(ctx, e.locations[0], header, &back, 1, block);
    ASSERT_TRUE(r.ok()) << r.text;
    ASSERT_EQ(back.presets.size(), 1u);
    EXPECT_EQ(back.presets[0].status, kStatusValid);
    ASSERT_EQ(back.presets[0].voices.size(), 1u);
    EXPECT_EQ(back.presets[0].voices[0].status, kStatusValid);
    ASSERT_EQ(back.samples.size(), 1u);
    EXPECT_EQ(back.samples[0].status, kStatusValid);
  }
}

// Other families code preset settings more widely than the Emax; the bank
// must still read back with a valid preset, keeping what the Emax holds.
TEST_F(EmaxAssemblyTest, PresetSettingsOfOtherFamiliesReadBackAsAValidPreset) {
  const struct {
    int internal;
    std::int32_t value;
    int emax;
    std::int32_t expected;
  } cases[] = {
      {30, 0, 23, 12000},  // an arpeggiator tempo of 0
      {38, 7, 30, 0},      // an arpeggiator mode the Emax lacks
      {39, 15, 31, 1},     // an interval one past the Emax's
      {19, 4, 16, 1},      // a MIDI mode the Emax lacks
      {22, 64, 18, 1},     // a controller above the Emax's 33
      {21, 7, 17, 7},      // one the Emax has stays
      {41, 100, 33, 100},  // an arpeggiator velocity in range stays
      {46, 13, 40, 13},    // and so does a velocity curve
      {0, -1, 0, 0},       // no realtime destination is none, not the default
  };
  BankBuilder b(ctx);
  b.Sample(0, 1, 5000, 44100);
  b.Voice(0, 0);
  InternalPreset& preset = b.Preset(0, {{0, -1}});
  preset.keyMap.fill(0);
  // All the settings go into one preset, which works because no two rows share an internal or an
  // Emax index.
  for (const auto& c : cases) preset.parameters[static_cast<std::size_t>(c.internal)] = c.value;
  const BankPointerList banks = Assemble(b.bank, 1);
  ASSERT_EQ(banks.size(), 1u);
  const BankRecord& e = banks[0];
  ASSERT_EQ(e.presets.size(), 1u);
  for (const auto& c : cases)
    EXPECT_EQ(e.presets[0].params[static_cast<std::size_t>(c.emax)], c.expected) << "Emax parameter " << c.emax;
  std::vector<std::uint8_t> block(28672 + static_cast<std::size_t>(e.totalSampleBytes), 0);
  ASSERT_TRUE(EncodeBankParameters(ctx, e, block).ok());
  BankHeader header;
  ResultRecord r = ValidateBankHeader(ctx, 0, e.locations[0], &header, 1, block, e.samplerCode, nullptr);
  ASSERT_TRUE(r.ok()) << r.text;
  BankRecord back;
  r = ValidateBankParameters(ctx, e.locations[0], header, &back, 1, block);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(back.presets.size(), 1u);
  EXPECT_EQ(back.presets[0].status, kStatusValid);
  // Comparing the whole list also catches a parameter outside the table that changes on the way
  // through the block.
  EXPECT_EQ(back.presets[0].params, e.presets[0].params);
}

// A translated bank is the first disk of its set: one disk of one, or the
// first of the disks its sample data fills. The marker word and the header
// read back say so.
TEST_F(EmaxAssemblyTest, ATranslatedBankIsTheFirstDiskOfItsSet) {
  struct Case {
    std::int32_t points;
    std::int32_t disks;
  };
  // 5000 points are about 10000 bytes and fit one disk; 300000 points are about 600000 bytes and
  // run on to a second.
  for (const Case c : {Case{5000, 1}, Case{300000, 2}}) {
    SCOPED_TRACE(c.points);
    BankBuilder b(ctx);
    b.Sample(0, 1, c.points, 44100);
    b.Voice(0, 0);
    b.Preset(0, {{0, -1}}).keyMap.fill(0);
    const BankPointerList banks = Assemble(b.bank, 1);
    ASSERT_EQ(banks.size(), 1u);
    const BankRecord& e = banks[0];
    EXPECT_EQ(e.diskNumber, 1);
    EXPECT_EQ(e.requiredDisks, c.disks);
    // Only the parameter area is needed here, since the disk numbers are read from the header and
    // no sample data is looked at.
    std::vector<std::uint8_t> block(28672, 0);
    ASSERT_TRUE(EncodeBankParameters(ctx, e, block).ok());
    // The word is stored low byte first: 0xAD in byte 0 and 0x81 in byte 1.
    EXPECT_EQ(block[0] | block[1] << 8, 0x81AD);
    BankHeader header;
    const ResultRecord r = ValidateBankHeader(ctx, 0, e.locations[0], &header, 1, block, e.samplerCode, nullptr);
    ASSERT_TRUE(r.ok()) << r.text;
    EXPECT_EQ(header.diskNumber, 1);
    EXPECT_EQ(header.requiredDisks, c.disks);
  }
}

TEST_F(EmaxAssemblyTest, KeyMapRunsBecomeVoiceGroups) {
  ctx.compressedMode = 0;
  BankBuilder b(ctx);
  b.Sample(0, 1, 1000, 27778);
  b.Voice(0, 0);
  b.Voice(1, 0);
  InternalPreset& p = b.Preset(0, {{0, -1}, {1, -1}});
  p.voicegroups[0].number = 3;
  p.voicegroups[1].number = 5;
  // Key map entries refer to a voicegroup's number, not its place in the list. Numbers 3 and 5
  // make the two differ, and the translated map must hold the places 0 and 1.
  for (int k = 0; k < 88; ++k) p.keyMap[static_cast<std::size_t>(k)] = k < 30 ? 3 : 5;
  p.parameters[46] = 5;
  p.parameters[1] = p.parameters[0];
  BankPointerList banks = Assemble(b.bank, 0);
  ASSERT_EQ(banks.size(), 1u);
  const BankPreset& e = banks[0].presets[0];
  EXPECT_EQ(banks[0].samples[0].start, 0) << "an Emax-I in the original mode keeps no words";
  ASSERT_EQ(e.voiceGroups.size(), 2u);
  // Keys 0 to 29 form the first run and 30 to 87 the second, so the first group ends at 29 and the
  // next begins at 30 with no key shared.
  EXPECT_EQ(e.voiceGroups[0].values[0], 0);
  EXPECT_EQ(e.voiceGroups[0].values[1], 29);
  EXPECT_EQ(e.voiceGroups[1].values[0], 30);
  EXPECT_EQ(e.params[43], 2);
  EXPECT_EQ(e.params[41], 2);
  EXPECT_EQ(e.params[42], 2);
  // Comes from the internal parameter 46 set to 5 above; for this model the stored value is 6.
  EXPECT_EQ(e.params[40], 6);
  EXPECT_EQ(e.params[1], 0) << "a repeated destination";
  EXPECT_EQ(e.params[34], 87) << "no key plays through the arpeggiator";
  EXPECT_EQ(e.params[35], 0);
  EXPECT_EQ(e.keyMap[0], 0);
  EXPECT_EQ(e.keyMap[87], 1);
  EXPECT_EQ(e.voices[1].number, 1);

  // No voicegroup has the number -1, so one such key in the middle of a run must stop the
  // translation with an error instead of being left silent.
  p.keyMap[40] = -1;
  ResultRecord r;
  banks = Assemble(b.bank, 0, 0, -1, &r);
  EXPECT_EQ(r.code, 686);
  EXPECT_EQ(r.text, "Inconsistency error. Voicegroup -1 not found during translation of preset 0 to Emax.");
}

} // namespace
} // namespace qorv
