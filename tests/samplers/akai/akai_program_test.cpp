/*
 * Follows bank presets and bank samples on their way to the bytes of Akai program and sample
 * files. Fixture helpers make small presets, sample lists and banks in memory; the build functions
 * turn them into program, keygroup and sample records, the encoders lay those out in 150-byte
 * blocks, and the writers pad the files to whole blocks of 1024 bytes. Tests check single stages
 * by field, byte offset or result code. The failure tests arm a fault first, then look at what is
 * left on disk.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank/sample_location.h"
#include "base/format.h"
#include "catalogue/akai/akai_chars.h"
#include "internal/emax/emax_fixture.h"
#include "samplers/akai/akai_curves.h"
#include "samplers/akai/akai_program.h"
#include "samplers/akai/akai_program_build.h"
#include "samplers/akai/akai_sample_write.h"
#include "platform/testing/faults.h"
#include "settings/preferences.h"

namespace qorv::testing {
namespace {

class AkaiProgramTest : public EmaxBankTest {
protected:
  // EXPECT is used because gtest's ASSERT macros compile only in functions that return void. The
  // buffer starts as zeros, so a byte the encoder skips reads as 0.
  std::vector<std::uint8_t> Encode(const AkaiProgram& p) {
    std::vector<std::uint8_t> b(kAkaiProgramBufferSize, 0);
    EXPECT_TRUE(EncodeAkaiProgramHeader(ctx, p, b).ok());
    return b;
  }
  static AkaiProgram ProgramOf(int keygroups) {
    AkaiProgram p;
    p.name = "PIANO";
    p.keygroupCount = keygroups;
    for (int i = 0; i < keygroups; ++i) {
      AkaiKeygroup g;
      g.number = i + 1;
      p.keygroups.push_back(g);
    }
    return p;
  }
  // One voice on keys lo..hi of sample 1, with the sample list the keygroups look up.
  BankPreset Preset(int voices = 1) {
    BankRecord bank = Bank(kSamplerCodeEmaxII);
    BankPreset& p = AddPreset(bank, 1, "PRESET 1    ");
    for (int v = 0; v < voices; ++v) {
      AddVoice(p, v, 1);
      AddGroup(p, v, 0, 87, v);
    }
    // p refers into the local bank, so the preset has to leave as a copy.
    return p;
  }
  AkaiSampleList SampleList(std::int32_t root = 60) {
    AkaiSample s;
    s.number = 1;
    s.rootKey = root;
    return {s};
  }
};

TEST_F(AkaiProgramTest, SignedValuesEncodeAsTwosComplementOf256ths) {
  struct Case {
    char sign;
    int whole, hundredths;
    std::uint8_t wb, fb;
  } cases[] = {{'-', 3, 0, 0xFD, 0x00}, {'-', 0, 0, 0x00, 0x00}, {'+', 0, 7, 0x00, 18},   {'-', 0, 48, 0xFF, 0x85},
               {'+', 0, 1, 0, 2},        {'+', 0, 25, 0, 64},      {'+', 0, 50, 0, 128},  {'+', 2, 99, 2, 253},
               {'-', 0, 50, 0xFF, 0x80}, {'-', 2, 0, 0xFE, 0x00},  {'-', 0, 98, 0xFF, 0x05}};
  for (const Case& c : cases) {
    std::uint8_t wb = 1, fb = 1;
    ASSERT_TRUE(EncodeAkaiSignedValue(ctx, c.sign, c.whole, c.hundredths, &wb, &fb).ok());
    EXPECT_EQ(wb, c.wb) << c.sign << c.whole << "." << c.hundredths;
    EXPECT_EQ(fb, c.fb) << c.sign << c.whole << "." << c.hundredths;
  }
}

TEST_F(AkaiProgramTest, HeaderAndKeygroupOffsetsAndFileSizes) {
  const auto none = Encode(ProgramOf(0));
  // Byte 0 is 1 for the program header and 2 for a keygroup. Bytes 1 and 2 hold a 16-bit offset,
  // low byte first, which is 150 even without keygroups; byte 42 is the keygroup count.
  EXPECT_EQ(none[0], 1);
  EXPECT_EQ(none[1], 150);
  EXPECT_EQ(none[2], 0);
  EXPECT_EQ(none[42], 0);
  const auto two = Encode(ProgramOf(2));
  EXPECT_EQ(two[1], 150);
  EXPECT_EQ(two[2], 0);
  EXPECT_EQ(two[42], 2);
  EXPECT_EQ(two[43], 1);
  EXPECT_EQ(two[150], 2);
  EXPECT_EQ(two[151], 194); // keygroup 1 of 2: 450
  EXPECT_EQ(two[152], 1);
  EXPECT_EQ(two[3], AsciiToAkaiChar('P'));
  // The first zone starts at byte 34 of its keygroup block, and 22 is the place within the zone.
  EXPECT_EQ(two[150 + 34 + 22], 0xFF); // no zone in use
  // Three keygroups and the header take 150 * 4 = 600 bytes and fit one block of 1024; six take
  // 150 * 7 = 1050 and need a second. The rest must be zero.
  for (int keygroups : {3, 6}) {
    const AkaiProgram p = ProgramOf(keygroups);
    const std::string name = Format("K%d.P", keygroups);
    ASSERT_TRUE(WriteAkaiProgramFile(ctx, Encode(p), p, Path(name)).ok());
    const Bytes file = Get(name);
    EXPECT_EQ(file.size(), keygroups == 3 ? 1024u : 2048u);
    const Bytes encoded = Encode(p);
    EXPECT_TRUE(std::equal(encoded.begin(), encoded.begin() + 150 * (keygroups + 1), file.begin()));
    EXPECT_TRUE(std::all_of(file.begin() + 150 * (keygroups + 1), file.end(), [](std::uint8_t b) { return b == 0; }));
  }
}

// An existing program file keeps its bytes when the write fails.
TEST_F(AkaiProgramTest, FailedProgramWriteKeepsTheOldFile) {
  const Bytes old(2048, 0x5A);
  Put("OLD.P", old);
  const AkaiProgram p = ProgramOf(3);
  // Armed after Put has made the old file, so that the write that fails is the program writer's
  // and not the setup's.
  plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, "P:", 1, 112);
  const ResultRecord r = WriteAkaiProgramFile(ctx, Encode(p), p, Path("OLD.P"));
  EXPECT_EQ(r.code, 475);
  EXPECT_EQ(Get("OLD.P"), old);
}

// Outputs start at -1, a value none of these tables expects, so a field that a conversion leaves
// unset fails the test.
TEST_F(AkaiProgramTest, CurvesAtTheirEdges) {
  struct Lfo {
    // Rates level off at both ends: in mode 0, 0 and 1 give 8, and 71, 120 and 127 give 99. Mode 1
    // needs a higher input for the same result, 90 instead of 65 for 76.
    int mode, rate, want;
  } rates[] = {{0, 0, 8},  {0, 1, 8},  {0, 10, 9},  {0, 45, 31}, {0, 55, 42}, {0, 65, 76}, {0, 70, 96},
               {0, 71, 99}, {0, 120, 99}, {0, 127, 99}, {1, 26, 8}, {1, 27, 9}, {1, 90, 76}};
  for (const Lfo& c : rates) {
    AkaiLfo out{.rate = -1};
    ASSERT_TRUE(ConvertLfoToAkai(ctx, c.rate, 0, 0, out, c.mode).ok());
    EXPECT_EQ(out.rate, c.want) << "rate " << c.rate << " mode " << c.mode;
  }
  // Unlike the rates, delays are not held at 99: 127 gives 103.
  const int delays[][2] = {{0, 0}, {1, 8}, {10, 77}, {11, 77}, {40, 91}, {99, 99}, {127, 103}};
  for (const auto& d : delays) {
    AkaiLfo out{.delay = -1};
    ASSERT_TRUE(ConvertLfoToAkai(ctx, 0, d[0], 0, out, 0).ok());
    EXPECT_EQ(out.delay, d[1]) << "delay " << d[0];
  }
  const int depths[] = {0, 6, 13, 19, 26, 32, 39, 45, 52, 58, 76, 94, 95, 96, 98, 99};
  for (int x = 0; x < 16; ++x) {
    AkaiLfo out{.depth = -1};
    ASSERT_TRUE(ConvertLfoToAkai(ctx, 0, 0, x, out, 1).ok());
    EXPECT_EQ(out.depth, depths[x]) << "depth " << x;
  }
  // The kind picks the curve: for the same input, a decay of 10 becomes 51 with 'A' and 66 with
  // 'F'. Hold goes in but has no field among the four results.
  struct Env {
    char kind;
    int cutoff, a, h, d, s, r;
    int attack, decay, sustain, release;
  } envelopes[] = {{'A', 0, 1, 1, 10, 32, 10, 0, 51, 98, 51},   {'A', 0, 32, 32, 32, 32, 32, 95, 99, 98, 99},
                   {'A', 0, 1, 1, 1, 1, 1, 0, 5, 0, 5},         {'F', 0, 1, 1, 10, 32, 10, 0, 66, 99, 66},
                   {'F', 127, 5, 10, 10, 20, 20, 0, 88, 10, 85}};
  for (const Env& e : envelopes) {
    AkaiEnvelope out{.attack = -1, .decay = -1, .sustain = -1, .release = -1};
    ASSERT_TRUE(ConvertEnvelopeToAkai(ctx, {.attack = e.a, .hold = e.h, .decay = e.d, .sustain = e.s, .release = e.r},
                                      out, e.kind, e.cutoff)
                    .ok());
    EXPECT_EQ(std::vector<int>({out.attack, out.decay, out.sustain, out.release}),
              std::vector<int>({e.attack, e.decay, e.sustain, e.release}))
        << e.kind << " cutoff " << e.cutoff;
  }
  const int cutoffs[][2] = {{65, 62}, {70, 65}, {71, 66}, {120, 99}, {127, 105}};
  for (const auto& c : cutoffs) {
    std::int32_t f = -1;
    ASSERT_TRUE(ConvertCutoffToAkaiFilter(ctx, c[0], &f).ok());
    EXPECT_EQ(f, c[1]) << "cutoff " << c[0];
  }
  std::int32_t follow = -1, filter = -1;
  ASSERT_TRUE(ComputeAkaiFilterKeyFollow(ctx, 24, 108, 60, 60, 1.0, 8, &follow, &filter).ok());
  EXPECT_EQ(follow, 18);
  EXPECT_EQ(filter, 62);
  ASSERT_TRUE(ComputeAkaiFilterKeyFollow(ctx, 24, 48, 60, 120, 15 / 8.0, 15, &follow, &filter).ok());
  EXPECT_EQ(follow, 23);
  EXPECT_EQ(filter, 99);
}

TEST_F(AkaiProgramTest, VoiceCountLimitsAndKeyRanges) {
  AkaiProgram program;
  BankPreset p = Preset(100);
  ASSERT_TRUE(BuildAkaiProgram(ctx, p, "S", 1, SampleList(), &program, "PRESET 1    ", 0).ok());
  EXPECT_EQ(program.keygroupCount, 100);
  // This voice has no key group and would yield no keygroup, yet the build is refused: the limit
  // of 100 counts voices, not the keygroups that come out.
  AddVoice(p, 100, 1);
  EXPECT_EQ(BuildAkaiProgram(ctx, p, "S", 1, SampleList(), &program, "PRESET 1    ", 0).code, 469);
  p.voices.clear();
  EXPECT_EQ(BuildAkaiProgram(ctx, p, "S", 1, SampleList(), &program, "PRESET 1    ", 0).code, 474);

  BankPreset one = Preset(1);
  ASSERT_TRUE(BuildAkaiProgram(ctx, one, "S", 1, SampleList(), &program, "PRESET 1    ", 0).ok());
  ASSERT_EQ(program.keygroups.size(), 1u);
  // Bank key 0 is note 0 + 21 = 21, which is raised to 24; key 87 is 87 + 21 = 108 and stays as it
  // is.
  EXPECT_EQ(program.keygroups[0].lowKey, 24);
  EXPECT_EQ(program.keygroups[0].highKey, 108);

  // Key areas listed high first still give the voice the span of both.
  for (bool highFirst : {false, true}) {
    BankPreset two = Preset(0);
    AddVoice(two, 0, 1);
    AddGroup(two, 0, highFirst ? 30 : 10, highFirst ? 40 : 20, 0);
    AddGroup(two, 1, highFirst ? 10 : 30, highFirst ? 20 : 40, 0);
    AkaiKeygroup g;
    // Keys 10 to 20 and 30 to 40 give one range from 10 + 21 = 31 to 40 + 21 = 61, the gap between
    // them included.
    ASSERT_TRUE(BuildAkaiKeygroup(ctx, two.voices[0], two, 1, "S", SampleList(), &g, 0).ok());
    EXPECT_EQ(g.lowKey, 31) << highFirst;
    EXPECT_EQ(g.highKey, 61) << highFirst;
  }

  BankPreset three = Preset(3);
  // Voice 1 now has no key group. Built alone it is an error, while the program build leaves it
  // out and goes on.
  three.voiceGroups.erase(three.voiceGroups.begin() + 1);
  AkaiKeygroup g;
  const ResultRecord unused = BuildAkaiKeygroup(ctx, three.voices[1], three, 2, "S", SampleList(), &g, 0);
  EXPECT_EQ(unused.code, 472);
  EXPECT_NE(unused.text.find("(subcode: 0)"), std::string::npos);
  ASSERT_TRUE(BuildAkaiProgram(ctx, three, "S", 1, SampleList(), &program, "PRESET 1    ", 0).ok());
  EXPECT_EQ(program.keygroupCount, 2);
  ASSERT_EQ(program.keygroups.size(), 2u);
  // Numbers follow the voice's place in the preset and are not closed up, so voices 0 and 2 keep 1
  // and 3.
  EXPECT_EQ(program.keygroups[0].number, 1);
  EXPECT_EQ(program.keygroups[1].number, 3);
}

// The voices sit on rising, separate key ranges, so the list order of the pans is their order
// along the keyboard. -7 then 7 keeps rising and gives 46; 2, 5, 3 turns back and gives 0, as does
// a single voice, which has no direction.
TEST_F(AkaiProgramTest, KeyToPanFollowsOneDirectionOnly) {
  struct Case {
    std::vector<int> pans;
    int want;
  } cases[] = {{{-7, 7}, 46}, {{2, 5, 3}, 0}, {{5}, 0}};
  for (const Case& c : cases) {
    BankPreset p = Preset(0);
    for (std::size_t i = 0; i < c.pans.size(); ++i) {
      const auto v = static_cast<std::int32_t>(i);
      AddVoice(p, v, 1).params[41] = c.pans[i];
      AddGroup(p, v, v * 20, v * 20 + 10, v);
    }
    AkaiProgram program;
    ASSERT_TRUE(BuildAkaiProgram(ctx, p, "S", 1, SampleList(), &program, "P", 0).ok());
    EXPECT_EQ(program.keyToPan, c.want) << c.pans.size();
  }
}

TEST_F(AkaiProgramTest, ChorusVoicesBecomeDetunedPairs) {
  BankPreset p = Preset(1);
  p.voices[0].params[41] = 3;
  p.voices[0].params[34] = 1;
  p.voices[0].params[33] = 9;
  AkaiProgram program;
  ASSERT_TRUE(BuildAkaiProgram(ctx, p, "S", 1, SampleList(), &program, "P", 1).ok());
  ASSERT_EQ(program.keygroupCount, 2);
  ASSERT_EQ(program.keygroups.size(), 2u);
  // Pan 3 becomes 21 on one keygroup and -21 on its partner, and the detune of 9 goes to the
  // second alone.
  EXPECT_EQ(program.keygroups[0].zones[0].pan, 21);
  EXPECT_EQ(program.keygroups[0].beatDetune, 0);
  EXPECT_EQ(program.keygroups[1].zones[0].pan, -21);
  EXPECT_EQ(program.keygroups[1].beatDetune, 9);
  EXPECT_EQ(program.keygroups[1].number, 2);

  BankPreset many = Preset(60);
  for (int i = 0; i < 50; ++i) many.voices[static_cast<std::size_t>(i)].params[34] = 1,
                                 many.voices[static_cast<std::size_t>(i)].params[33] = 5;
  // Doubling 50 of the 60 voices would need 110 keygroups, over the limit of 100, so the build
  // succeeds with one keygroup a voice and no pairs.
  ASSERT_TRUE(BuildAkaiProgram(ctx, many, "S", 1, SampleList(), &program, "P", 1).ok());
  EXPECT_EQ(program.keygroupCount, 60);
}

TEST_F(AkaiProgramTest, ZoneLevelsTransposeTuneAndChannel) {
  // Loudness falls by 1.5 for each step of attenuation and stops at -50: 10 gives -15, 33 gives
  // -49.5, rounded to -50, and 34 would give -51 but is held.
  struct Case {
    int attenuation, loudness;
  } levels[] = {{0, 0}, {33, -50}, {34, -50}, {10, -15}};
  for (const Case& c : levels) {
    BankPreset p = Preset(1);
    p.voices[0].params[43] = c.attenuation;
    AkaiKeygroup g;
    ASSERT_TRUE(BuildAkaiKeygroup(ctx, p.voices[0], p, 1, "S", SampleList(), &g, 0).ok());
    EXPECT_EQ(g.zones[0].loudness, c.loudness) << c.attenuation;
  }
  BankPreset p = Preset(1);
  p.voices[0].params[39] = 1;
  AkaiKeygroup g;
  // The transpose follows the root key in the sample list: for the same voice, 72 gives 12 and 60
  // gives 0. A transpose of 0 carries sign -1, so the sign alone does not mean a shift down.
  ASSERT_TRUE(BuildAkaiKeygroup(ctx, p.voices[0], p, 1, "S", SampleList(72), &g, 0).ok());
  EXPECT_EQ(g.zones[0].transposeSemitones, 12);
  EXPECT_EQ(g.zones[0].transposeSign, 1);
  EXPECT_EQ(g.zones[0].constantPitch, 1);
  ASSERT_TRUE(BuildAkaiKeygroup(ctx, p.voices[0], p, 1, "S", SampleList(60), &g, 0).ok());
  EXPECT_EQ(g.zones[0].transposeSemitones, 0);
  EXPECT_EQ(g.zones[0].transposeSign, -1);
  EXPECT_EQ(BuildAkaiKeygroup(ctx, p.voices[0], p, 1, "S", {}, &g, 0).code, 473);

  p.voices[0].params[17] = -48;
  ASSERT_TRUE(BuildAkaiKeygroup(ctx, p.voices[0], p, 1, "S", SampleList(), &g, 0).ok());
  EXPECT_EQ(g.tuneSign, -1);
  EXPECT_EQ(g.tuneHundredths, 48);
  std::vector<std::uint8_t> block(150, 0);
  ASSERT_TRUE(EncodeAkaiKeygroup(ctx, g, 1, block).ok());
  // The record keeps sign and size apart; the block holds them as two's complement, fraction byte
  // first. -0.48 is 0xFF85, so 0x85 (133) goes to byte 5 and 0xFF to byte 6.
  EXPECT_EQ(block[6], 0xFF);
  EXPECT_EQ(block[5], 133);
  EXPECT_EQ(block[34 + 22], 0x2C);
  EXPECT_EQ(block[34 + 23], 0x01);

  p.params[16] = 1;
  p.params[8] = 5;
  AkaiProgram program;
  ASSERT_TRUE(BuildAkaiProgram(ctx, p, "S", 1, SampleList(), &program, "P", 0).ok());
  EXPECT_EQ(program.midiChannel, 255);
}

class AkaiSampleMakeTest : public AkaiProgramTest {
protected:
  // A bank whose voices play sample 1 on the given notes.
  BankRecord Played(const std::vector<int>& notes) {
    BankRecord bank = Bank(kSamplerCodeEmaxII);
    AddSample(bank, 1, 100, 5100, 27778);
    BankPreset& p = AddPreset(bank, 1, "P");
    int v = 0;
    for (int note : notes) AddVoice(p, v++, 1).params[44] = note;
    return bank;
  }
  AkaiSample Make(const BankRecord& bank, BankSample s, const std::string& prefix = "S") {
    AkaiSample out;
    const ResultRecord r = MakeAkaiSampleFromBankSample(ctx, s, s, bank, prefix, 1, &out);
    EXPECT_TRUE(r.ok()) << r.text;
    return out;
  }
};

// The note that the most voices use wins, plus 21: 10 is used three times and gives 31. In the tie
// of 20 and 60 the result is 20 + 21 = 41. Note 1 would give 22, below 24, and moves up an octave
// to 34. Without voices the root is 60.
TEST_F(AkaiSampleMakeTest, RootKeyFromTheVoicesThatPlayTheSample) {
  struct Case {
    std::vector<int> notes;
    int root;
  } cases[] = {{{}, 60}, {{10, 10, 10, 70, 70, 75}, 31}, {{20, 60}, 41}, {{0, 1, 1, 2}, 34}};
  for (const Case& c : cases) {
    const BankRecord bank = Played(c.notes);
    EXPECT_EQ(Make(bank, bank.samples[0]).rootKey, c.root) << c.notes.size();
  }
}

TEST_F(AkaiSampleMakeTest, RatesTuneAndHeaderBytes) {
  // Tuning is measured from 22050 or 44100 Hz, and 33075 is halfway between them. 33074 counts
  // from 22050: 12 * log2(33074 / 22050) = 7.02, up 7 semitones and 2 cents. 33075 counts from
  // 44100: 12 * log2(0.75) = -4.98. Byte 1 records the choice, 0 for the lower rate and 1 for the
  // higher.
  struct Case {
    int rate, byte1, sign, semitones, cents;
  } cases[] = {{33074, 0, 1, 7, 2}, {33075, 1, -1, 4, 98}, {27778, 0, 1, 4, 0}, {32000, 0, 1, 6, 45}};
  for (const Case& c : cases) {
    BankRecord bank = Played({});
    bank.samples[0].rate = c.rate;
    const AkaiSample s = Make(bank, bank.samples[0]);
    EXPECT_EQ(std::vector<int>({s.tuneSign, s.semitones, s.cents}), std::vector<int>({c.sign, c.semitones, c.cents}))
        << c.rate;
    std::vector<std::uint8_t> header(150, 0);
    ASSERT_TRUE(BuildAkaiSampleHeader(ctx, s, header).ok());
    EXPECT_EQ(header[1], c.byte1) << c.rate;
    EXPECT_EQ(header[138] | (header[139] << 8), c.rate);
  }
  AkaiSample s;
  s.rate = 41667;
  s.nominalRate = 44100;
  // 12 * log2(41667 / 44100) is -0.98, which the header holds as 0xFF05, low byte first.
  const AkaiTuneOffset tune = ComputeRateTuneOffset(ctx, 44100, 41667);
  s.tuneSign = tune.sign;
  s.semitones = tune.semitones;
  s.cents = tune.cents;
  std::vector<std::uint8_t> header(150, 0);
  ASSERT_TRUE(BuildAkaiSampleHeader(ctx, s, header).ok());
  EXPECT_EQ(header[20], 0x05);
  EXPECT_EQ(header[21], 0xFF);
  // The 16-bit rate field cannot hold the Akai's 65540 Hz.
  s.rate = 65540;
  ASSERT_TRUE(BuildAkaiSampleHeader(ctx, s, header).ok());
  EXPECT_EQ(header[138] | (header[139] << 8), 65535);
}

TEST_F(AkaiSampleMakeTest, PlayModesAndLoops) {
  BankRecord bank = Played({});
  BankSample s = bank.samples[0];
  int lead = 0, tail = 0;
  // The lead and tail words are left out of the Akai sample, so its positions count from the first
  // frame behind the lead: a loop ending at 1500 ends at 1500 - lead.
  ASSERT_TRUE(LocateSampleData(ctx, bank, s, &lead, &tail).ok());
  s.loopStart = 1000;
  s.loopLength = 500;
  // A release loop without a sustain loop gives no Akai loop at all, and the slots keep a length
  // of 1.
  s.sustainLoop = 0;
  s.releaseLoop = 1;
  AkaiSample a = Make(bank, s);
  EXPECT_EQ(a.playMode, 2);
  EXPECT_EQ(a.loopCount, 0);
  for (const AkaiLoop& l : a.loops) EXPECT_EQ(l.length, 1u);
  EXPECT_EQ(a.length, static_cast<std::uint32_t>(5000 - lead - tail));
  EXPECT_EQ(a.playEnd, a.length - 1);
  // With both loops on and at the same place, one slot and mode 0 are enough. Once loop2Start
  // differs, the second loop takes its own slot and the mode becomes 1.
  s.sustainLoop = 1;
  s.loop2Start = 1000;
  s.loop2Length = 500;
  a = Make(bank, s);
  EXPECT_EQ(a.playMode, 0);
  EXPECT_EQ(a.loopCount, 1);
  EXPECT_EQ(a.loops[0].endPosition, static_cast<std::uint32_t>(1500 - lead));
  EXPECT_EQ(a.loops[0].length, 500u);
  EXPECT_EQ(a.loops[0].holdTime, 9999u);
  EXPECT_EQ(a.loops[1].endPosition, a.length - 1);
  EXPECT_EQ(a.loops[1].holdTime, 0u);
  s.loop2Start = 2000;
  a = Make(bank, s);
  EXPECT_EQ(a.playMode, 1);
  EXPECT_EQ(a.loopCount, 2);
  EXPECT_EQ(a.loops[1].endPosition, static_cast<std::uint32_t>(2500 - lead));
}

// A loop keeps to the frames of the sound: one that begins in the lead words
// begins at the sound's first frame and keeps its end there, one that runs
// into the tail words ends at the sound's last, as in the sample's WAV file.
TEST_F(AkaiSampleMakeTest, ALoopStaysOnTheFramesOfTheSound) {
  BankRecord bank = Played({});
  BankSample s = bank.samples[0];
  int lead = 0, tail = 0;
  ASSERT_TRUE(LocateSampleData(ctx, bank, s, &lead, &tail).ok());
  ASSERT_GE(lead, 2);
  const std::int32_t frames = s.end - s.start - lead - tail;
  struct Case {
    std::int32_t loopStart, loopLength;
    std::uint32_t end, length;
  };
  // Ends and lengths count frames of the sound. From lead - 2, 40 frames reach frame 38, and the 2
  // in the lead are lost, which leaves 38. From frames - 10, 30 frames would run 20 past the
  // sound, so 10 are left.
  const Case cases[] = {
      {lead + 100, 50, 150, 50},                                                        // on the sound
      {lead - 2, 40, 38, 38},                                                           // from the lead words
      {lead + frames - 10, 30, static_cast<std::uint32_t>(frames), 10},                 // into the tail words
      {0, static_cast<std::int32_t>(lead), 0, 0},                                       // all in the lead words
  };
  s.sustainLoop = 1;
  s.releaseLoop = 0;
  for (const Case& c : cases) {
    s.loopStart = c.loopStart;
    s.loopLength = c.loopLength;
    const AkaiSample a = Make(bank, s);
    // A loop that lies wholly in the lead words still takes a slot, with length 0.
    ASSERT_EQ(a.loopCount, 1);
    EXPECT_EQ(a.loops[0].endPosition, c.end) << c.loopStart;
    EXPECT_EQ(a.loops[0].length, c.length) << c.loopStart;
  }
}

TEST_F(AkaiSampleMakeTest, NamesInHeaderAndKeygroupAgree) {
  Prefs().AkaiNameLength = 1;
  BankRecord bank = Played({});
  AkaiSample s;
  ASSERT_TRUE(MakeAkaiSampleFromBankSample(ctx, bank.samples[0], bank.samples[0], bank, "BASS", 7, &s).ok());
  EXPECT_EQ(s.name, "BASS   007  ");
  std::vector<std::uint8_t> header(150, 0);
  ASSERT_TRUE(BuildAkaiSampleHeader(ctx, s, header).ok());
  BankPreset p = Preset(1);
  // Parameter 45 is the voice's sample number and has to match the 7 the sample was made with.
  p.voices[0].params[45] = 7;
  AkaiKeygroup g;
  ASSERT_TRUE(BuildAkaiKeygroup(ctx, p.voices[0], p, 1, "BASS", {s}, &g, 0).ok());
  EXPECT_EQ(g.zones[0].sampleName, s.name);
  std::vector<std::uint8_t> block(150, 0);
  ASSERT_TRUE(EncodeAkaiKeygroup(ctx, g, 1, block).ok());
  // A zone refers to its sample by name, so the 12 encoded characters must agree byte for byte:
  // from byte 3 of the sample header, from byte 34 of the keygroup block.
  EXPECT_TRUE(std::equal(header.begin() + 3, header.begin() + 15, block.begin() + 34));
}

TEST_F(AkaiSampleMakeTest, SampleFilesFillWholeBlocks) {
  // 437 words make 150 + 874 = 1024 bytes, exactly one block; one more word makes 1026 and needs a
  // second.
  for (std::uint32_t words : {437u, 438u}) {
    std::vector<std::int16_t> values(words);
    for (std::uint32_t i = 0; i < words; ++i) values[i] = static_cast<std::int16_t>(i * 7 - 1000);
    PutPcm("T.WAV", 1, 22050, values);
    AkaiSample s;
    s.length = words;
    std::vector<std::uint8_t> header(150, 0);
    ASSERT_TRUE(BuildAkaiSampleHeader(ctx, s, header).ok());
    const std::string name = Format("S%u.S", words);
    ASSERT_TRUE(WriteAkaiSampleFile(ctx, header, Read("T.WAV"), s, Path(name)).ok());
    const Bytes file = Get(name);
    EXPECT_EQ(file.size(), words == 437 ? 1024u : 2048u);
    EXPECT_TRUE(std::equal(header.begin(), header.end(), file.begin()));
    const Bytes data = Samples(values);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), file.begin() + 150));
  }
  // A failed read is 464, a failed write 463 that keeps an existing file.
  AkaiSample s;
  // T.WAV still holds the 438 words of the loop's last pass, so 10000 cannot be read.
  s.length = 10000;
  std::vector<std::uint8_t> header(150, 0);
  EXPECT_EQ(WriteAkaiSampleFile(ctx, header, Read("T.WAV"), s, Path("X.S")).code, 464);
  const Bytes old(1024, 0x33);
  Put("OLD.S", old);
  s.length = 100;
  plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, "P:", 1, 112);
  EXPECT_EQ(WriteAkaiSampleFile(ctx, header, Read("T.WAV"), s, Path("OLD.S")).code, 463);
  EXPECT_EQ(Get("OLD.S"), old);
}

// Each write, flush, close and rename of a bank sample's file fails with 463
// and the file writer's own words, and leaves the old file as it was and no
// temporary file behind.
TEST_F(AkaiSampleMakeTest, EachStepOfTheSampleFileFailsWith463AndKeepsTheTarget) {
  using plat::testing::FaultCall;
  std::vector<std::int16_t> values(1000);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<std::int16_t>(i * 3 - 500);
  PutPcm("T.WAV", 1, 22050, values); // 150 + 2000 bytes: a header, the words and a padding
  AkaiSample s;
  s.length = 1000;
  std::vector<std::uint8_t> header(150, 0);
  ASSERT_TRUE(BuildAkaiSampleHeader(ctx, s, header).ok());
  const std::string name = "file " + Path("OLD.S");
  const std::string writing = "Problem writing " + name + ". Reasoncode is 112.";
  const std::string flushing = "Problem writing " + name + ". Reasoncode is 31.";
  const std::string closing = "Problem closing " + name + ". Reasoncode is 31.";
  // nth picks which call of that kind fails, so that the three writes can be failed in turn. A
  // failed rename is reported in the same words as a failed flush.
  struct Case {
    FaultCall call;
    int nth;
    plat::DWORD error;
    std::string text;
  } cases[] = {
      {FaultCall::WriteFile, 1, 112, writing}, // the header
      {FaultCall::WriteFile, 2, 112, writing}, // the words
      {FaultCall::WriteFile, 3, 112, writing}, // the padding
      {FaultCall::FlushFileBuffers, 1, 31, flushing},
      {FaultCall::CloseHandle, 1, 31, closing},
      {FaultCall::MoveFileExA, 1, 31, flushing},
  };
  const Bytes old(1024, 0x33);
  for (const Case& c : cases) {
    Put("OLD.S", old);
    // The pattern limits the fault to temporary files. The new file is built under a .tmp name and
    // takes the target's place only with the rename, so a failure at an earlier step cannot touch
    // the old bytes.
    plat::testing::FailNthCall(c.call, Path("*.tmp"), c.nth, c.error);
    const ResultRecord r = WriteAkaiSampleFile(ctx, header, Read("T.WAV"), s, Path("OLD.S"));
    // A fault still pending would mean that the step never ran and the case had tested nothing.
    EXPECT_EQ(plat::testing::PendingFaults(), 0u) << c.nth;
    plat::testing::ResetFaults();
    EXPECT_EQ(r.code, 463) << c.nth;
    EXPECT_EQ(r.text, c.text) << c.nth;
    EXPECT_EQ(Get("OLD.S"), old) << c.nth;
    EXPECT_EQ(Names("Wav"), (std::vector<std::string>{"OLD.S", "T.WAV"})) << c.nth;
  }
}

} // namespace
} // namespace qorv::testing
