#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bank/sample_codec_tables.h"
#include "base/byte_access.h"
#include "catalogue/image_types.h"
#include "diskops/emu1/emu1_part_copy.h"
#include "filesys/filesys_fixture.h"
#include "files/file_ops.h"
#include "platform/testing/faults.h"
#include "prefs/working_folders.h"
#include "support/image_fault_tables.h"
#include "prefs/preference_tables.h"
#include "samplers/emu1/emu1_layout.h"
#include "samplers/emu1/emu1_os.h"
#include "samplers/emu1/emu1_parser.h"
#include "samplers/emu1/emu1_samples.h"
#include "samplers/emu1/emu1_writer.h"
#include "samplers/emu1_image.h"
#include "wav/wav_file.h"
#include "wav/wav_frames.h"

namespace qorv::testing {
namespace {

class Emu1Files : public FilesysTest {
protected:
  void SetUp() override {
    FilesysTest::SetUp();
    // Built after the base set-up and before a test body runs, so that parsing, writing and
    // extraction find the mu-law table ready.
    BuildMuLawTable();
  }
  std::vector<std::uint8_t> ReadAll(const std::string& name) {
    const std::string s = drive_->ReadHostFile(name);
    return std::vector<std::uint8_t>(s.begin(), s.end());
  }
  // The argument 1 has the parser take `bytes` as the image, so no file of that name need exist.
  // The name still matters: the bank's own name is made from it, PIANO for PIANO.EIB.
  BankRecord Parse(const std::vector<std::uint8_t>& bytes, ImageType type, const std::string& name = "PIANO.EIB") {
    LocationRecord l = FileLocation(name, type);
    BankRecord bank = NewBankRecord(ctx);
    ResultRecord r = ParseEmuIImage(ctx, l, 1, bytes, &bank);
    // An ASSERT cannot be used in a function that returns a value, so after a failed parse the
    // test runs on with the bank as it stands.
    EXPECT_TRUE(r.ok()) << r.text;
    return bank;
  }
  // A 16-bit mono WAV file of `frames` frames of a ramp.
  std::string PutWav(const std::string& name, int frames) {
    // Writes a ramp that climbs from -12800 to 12400 in steps of 400 and starts over after 64
    // frames. The path returned is what the tests use as a sample's source text.
    WavFileRecord w;
    InitWavRecord(ctx, &w);
    w.path = drive_->Win(name);
    w.name = name;
    w.channels = 1;
    w.bitsPerSample = 16;
    w.sampleRate = 27778;
    std::vector<std::uint8_t> data(2 * static_cast<std::size_t>(frames));
    ByteWriter out(data);
    // The cast keeps the two's complement bits: -12800 is stored as 0xCE00, low byte first.
    for (int i = 0; i < frames; ++i) out.PutLe16(2 * static_cast<std::size_t>(i), static_cast<std::uint16_t>((i % 64) * 400 - 12800));
    EXPECT_TRUE(WriteWavFile(ctx, w, data, {}, static_cast<std::uint32_t>(frames)).ok());
    return w.path;
  }
  CallContext ctx;
};

TEST_F(Emu1Files, AllZeroBankFile) {
  BankRecord bank = Parse(std::vector<std::uint8_t>(118272, 0), kImageTypeEmuIBank);
  // Zeros are no parse error. Both sounds still get a preset record, and status 10 marks them as
  // having no sampled area.
  ASSERT_EQ(bank.presets.size(), 2u);
  EXPECT_EQ(bank.presets[0].status, 10);
  EXPECT_EQ(bank.presets[1].status, 10);
  EXPECT_EQ(bank.status, 2);
  EXPECT_EQ(bank.sequenceCount, 0);
  EXPECT_EQ(bank.totalSampleBytes, 0);
  EXPECT_EQ(bank.name, "PIANO");
  EXPECT_EQ(bank.samplerCode, 6);
  EXPECT_EQ(bank.diskNumber, 99);
  EXPECT_EQ(bank.bankSize, 118272);
  EXPECT_EQ(bank.presets[1].name, "UPPER");
}

TEST_F(Emu1Files, SoundStatuses) {
  // Describes one spoiled sound and the status that the parser must give it. Area blocks are 16
  // bytes long and start at byte 16, so bytes 32 and 48 in the cases are byte 0 of the second and
  // third block.
  struct Case { const char* what; int status; } ;
  std::vector<std::pair<Emu1Sound, Case>> cases;
  { Emu1Sound s = Emu1Sound::Multi(1); s.bytes()[0] = 0x13; cases.push_back({s, {"mode 3", 1}}); }
  { Emu1Sound s = Emu1Sound::Multi(1); s.bytes()[0] = 0x18; cases.push_back({s, {"bit 3", 2}}); }
  { Emu1Sound s = Emu1Sound::Multi(5); cases.push_back({s, {"five areas", 3}}); }
  { Emu1Sound s = Emu1Sound::Multi(2); s.bytes()[32] = 25; cases.push_back({s, {"keys per area", 4}}); }
  { Emu1Sound s = Emu1Sound::Multi(3); s.bytes()[48] = 1; cases.push_back({s, {"third block byte 0", 5}}); }
  { Emu1Sound s; s.bytes()[2] = 1; cases.push_back({s, {"single with table", 7}}); }
  { Emu1Sound s = Emu1Sound::Multi(2); s.SetBlock(0, MakeEmu1Header(0, 200, 300, 500)); s.SetBlock(1, MakeEmu1Header(500, 100, 100, 100));
    // The first area holds 200 + 300 + 500 = 1000 points from 0 on; the second starts at 500 and
    // so lies inside it.
    cases.push_back({s, {"overlap", 9}}); }
  { Emu1Sound s = Emu1Sound::Multi(1); Emu1Header h = MakeEmu1Header(0, 200, 300, 500); h.w3 = 0xFFFF; h.w4 = h.w2; h.w3 = 0;
    h.w4 = h.w2 + 1; s.SetBlock(0, h); cases.push_back({s, {"loop word 0", 8}}); }
  { Emu1Sound s = Emu1Sound::Multi(1); s.SetBlock(0, MakeEmu1Header(0, 200, 300, 500), 0x01); cases.push_back({s, {"filter bits", 8}}); }
  { Emu1Sound s = Emu1Sound::Multi(1); s.SetBlock(0, MakeEmu1Header(0, 200, 300, 500)); s.SetTuningWord(27, 2048 + 700);
    cases.push_back({s, {"tuning outside", 8}}); }
  { Emu1Sound s = Emu1Sound::Multi(1); s.SetBlock(0, MakeEmu1Header(0, 200, 300, 500)); ByteWriter(s.bytes()).PutLe16(18, 0x20F0);
    cases.push_back({s, {"table beyond the header", 8}}); }
  { Emu1Sound s = Emu1Sound::Multi(2); s.SetBlock(1, MakeEmu1Header(0, 200, 300, 500)); cases.push_back({s, {"empty then used", 99}}); }
  // The spoiled sound goes in as the lower one beside an empty upper sound, hence presets[0]. The
  // last case is a valid one: an empty area before a used one still gives 99.
  for (auto& [sound, c] : cases) {
    BankRecord bank = Parse(MakeEmu1Bank(sound, Emu1Sound()), kImageTypeEmuIBank);
    EXPECT_EQ(bank.presets[0].status, c.status) << c.what;
  }
}

TEST_F(Emu1Files, VoicesSamplesAndTables) {
  Emu1Sound lower = Emu1Sound::Multi(2);
  // Area 1 stays empty, so that area numbers and voice numbers differ: area 2 gets voice 0. The
  // filter byte 0x40 must come back as cutoff 5.
  lower.SetBlock(1, MakeEmu1Header(0, 200, 300, 500), 0x40);
  Emu1Sound upper = Emu1Sound::Multi(3);
  upper.SetBlock(0, MakeEmu1Header(0, 10, 20, 30));
  Emu1Header bad = MakeEmu1Header(100, 10, 20, 30);
  // The header starts at 100, clear of the 60 points of the first area, so its changed w0 is what
  // makes it invalid and not an overlap.
  bad.w0 = 1;
  upper.SetBlock(2, bad);
  BankRecord bank = Parse(MakeEmu1Image(MakeEmu1Bank(lower, upper, 1032, 100, 1200, 50)), kImageTypeEmuIFloppyImage);
  ASSERT_EQ(bank.presets[0].voices.size(), 1u);
  const BankVoice& v = bank.presets[0].voices[0];
  EXPECT_EQ(v.number, 0);
  EXPECT_EQ(v.params[kEmuIVoiceCutoff], 5);
  EXPECT_EQ(v.params[kEmuIVoiceOriginalKey], 34);
  // The table leads from an area to its voice. Index 1 is area 2 with voice 0; 255 stands for an
  // area without a voice.
  EXPECT_EQ(bank.presets[0].voiceGroups[1].values[kEmuIAreaVoice], 0);
  EXPECT_EQ(bank.presets[0].voiceGroups[0].values[kEmuIAreaVoice], 255);
  // The upper sound's used slots: a valid one and an invalid one (voice 3).
  ASSERT_EQ(bank.presets[1].voices.size(), 2u);
  EXPECT_EQ(bank.presets[1].voices[1].status, 3);
  // One invalid voice does not spoil its sound, which still counts as used.
  EXPECT_EQ(bank.presets[1].status, 99);
  // Sample numbers run on across both sounds: 0 from the lower one, 1 and 2 from the upper. The
  // invalid header keeps its entry and its number, with status 1.
  ASSERT_EQ(bank.samples.size(), 3u);
  EXPECT_EQ(bank.samples[2].number, 2);
  EXPECT_EQ(bank.samples[2].status, 1);
  // An address points at the header words, 4 bytes into the block. Block k starts at 16 * (k + 1),
  // so block 1 gives 32 + 4 = 36, and blocks 0 and 2 of the upper sound give 20 and 52 behind
  // 57344.
  EXPECT_EQ(bank.voiceAddress[0], 36);
  EXPECT_EQ(bank.voiceAddress[1], 57344 + 20);
  EXPECT_EQ(bank.voiceAddress[2], 57344 + 52);
  // 200 + 300 + 500 points; the loop begins after the first 200.
  EXPECT_EQ(bank.samples[0].end, 1000);
  EXPECT_EQ(bank.samples[0].loopStart, 200);
  EXPECT_EQ(bank.samples[0].sustainLoop, 1);
  // The invalid sample adds no bytes here, although sampleCount below includes it.
  EXPECT_EQ(bank.totalSampleBytes, 1000 + 60);
  EXPECT_EQ(bank.sampleCount, 3);
  EXPECT_EQ(bank.voiceCount, 1);
  EXPECT_EQ(bank.sequenceCount, 2);
  // The stored start 1032 counts from 1024, which leaves offset 8 in the sequence area. The size
  // below is both lengths together, 100 + 50.
  EXPECT_EQ(bank.sequenceAddress[0], 8);
  EXPECT_EQ(bank.sequenceDataSize, 150);
  EXPECT_EQ(bank.bankSize, 125440);
}

TEST_F(Emu1Files, SequenceHeads) {
  // Results 0 and 2 count the sequences in use, while 3 and above name the check that failed.
  // Stored starts count from 1024, so the area ends at 1024 + 3584 = 4608: a start of 5000 is
  // outside, and 4600 + 9 runs one byte over. Lengths 3000 + 1000 exceed the area and also
  // overlap; code 7 shows that the sum is tested before the overlap. 1032 + 100 = 1132 passes the
  // second start 1100 and gives 8.
  struct Case { int s1, l1, s2, l2, code; } cases[] = {
      {0, 0, 0, 0, 3}, {1032, 1, 1100, 4, 4}, {1032, 4, 5000, 4, 5}, {1032, 4, 4600, 9, 6},
      {1032, 3000, 1100, 1000, 7}, {1032, 100, 1100, 10, 8}, {1032, 2, 1034, 2, 0}, {1032, 10, 1042, 3, 2}};
  CallContext c;
  for (const Case& k : cases) {
    std::vector<std::uint8_t> head(256, 0);
    ByteWriter w(head);
    w.PutLe16(0, static_cast<std::uint16_t>(k.s1));
    w.PutLe16(2, static_cast<std::uint16_t>(k.l1));
    w.PutLe16(4, static_cast<std::uint16_t>(k.s2));
    w.PutLe16(6, static_cast<std::uint16_t>(k.l2));
    // The results must overwrite -1, which is none of the expected codes, so a field left
    // untouched would fail the comparison.
    EmuISequenceArea area{.length1 = -1, .offset1 = -1, .length2 = -1, .offset2 = -1, .countOrCode = -1};
    ASSERT_TRUE(ParseEmuISequenceArea(c, head, area).ok());
    EXPECT_EQ(area.countOrCode, k.code) << k.s1 << " " << k.l1 << " " << k.s2 << " " << k.l2;
  }
}

TEST_F(Emu1Files, SoundFileAndShortBuffer) {
  Emu1Sound s = Emu1Sound::Multi(1);
  s.SetBlock(0, MakeEmu1Header(0, 200, 300, 500));
  BankRecord bank = Parse(s.bytes(), kImageTypeEmuIHalfBank, "A_VERY_LONG_NAME_OF_A_SOUND.EIS");
  ASSERT_EQ(bank.presets.size(), 1u);
  EXPECT_EQ(bank.presets[0].name, "LOWER");
  EXPECT_EQ(bank.presets[0].number, 0);
  EXPECT_EQ(bank.sequenceCount, 0);
  // The name is cut to its first 16 characters.
  EXPECT_EQ(bank.name, "A_VERY_LONG_NAME");
  EXPECT_EQ(bank.bankSize, 57344);
  // 57343 bytes, one less than a sound needs. The size must match to the byte, for a buffer passed
  // in is not padded.
  std::vector<std::uint8_t> shorter(s.bytes().begin(), s.bytes().end() - 1);
  BankRecord other = NewBankRecord(ctx);
  EXPECT_EQ(ParseEmuIImage(ctx, FileLocation("X.EIS", kImageTypeEmuIHalfBank), 1, shorter, &other).code, 1138);
  // No bytes at all are too short as well, not a reason to read the file.
  EXPECT_EQ(ParseEmuIImage(ctx, FileLocation("X.EIS", kImageTypeEmuIHalfBank), 1, {}, &other).code, 1138);
}

// A converted bank: the lower sound with two of four areas sampled, the
// upper sound with one area and no sample.
BankRecord ConvertedBank(Emu1Files& t, const std::string& a, const std::string& b) {
  CallContext ctx;
  BankRecord bank = NewBankRecord(ctx);
  bank.samplerCode = 6;
  // The two sounds differ in area count, mode and natural release, so that a writer or parser that
  // swapped them would be caught.
  for (int s = 0; s < 2; ++s) {
    BankPreset p;
    p.number = s;
    p.params.fill(0);
    const int n = s == 0 ? 4 : 1;
    p.params[kEmuISoundAreaCount] = n;
    p.params[kEmuISoundMode] = s;
    p.params[kEmuISoundNaturalRelease] = 1 - s;
    (void)BuildEmuIKeyAreas(ctx, n, &p.voiceGroups, &p.keyMap);
    bank.presets.push_back(p);
  }
  // Adds a voice to the lower sound together with its sample and links the area to it. Areas count
  // from 1. The voice number is the index at which the voice is about to be stored, so it has to
  // be read before the push and follows the order of the calls.
  auto addVoice = [&](int area, int sample, int cents, int cutoff, const std::string& path, int start, int frames) {
    BankVoice v;
    v.number = static_cast<int>(bank.presets[0].voices.size());
    v.params.fill(0);
    v.params[kEmuIVoiceSample] = sample;
    v.params[kEmuIVoiceTuning] = cents;
    v.params[kEmuIVoiceCutoff] = cutoff;
    bank.presets[0].voiceGroups[static_cast<std::size_t>(area - 1)].values[kEmuIAreaVoice] = v.number;
    bank.presets[0].voices.push_back(v);
    BankSample smp;
    smp.number = sample;
    smp.start = start;
    // The sample is 4 points longer than its WAV file: these are the tail points, which extraction
    // takes off again.
    smp.end = start + frames + 4;
    smp.loopStart = 100;
    smp.loopLength = 50;
    smp.tailPoints = 4;
    smp.sourceText = path;
    bank.samples.push_back(smp);
  };
  addVoice(2, 0, 50, 7, a, 0, 400);
  // The second sample starts right behind the first: 0 + 400 frames + 4 tail points = 404.
  addVoice(4, 1, -100, 3, b, 404, 300);
  (void)t;
  return bank;
}

TEST_F(Emu1Files, WrittenBanksParseBack) {
  const std::string a = PutWav("a.wav", 400), b = PutWav("b.wav", 300);
  for (ImageType type : {kImageTypeEmuIBank, kImageTypeEmuIFloppyImage, kImageTypeEmuIHxcImage}) {
    BankRecord bank = ConvertedBank(*this, a, b);
    const std::string name = "OUT" + std::to_string(type) + (type == kImageTypeEmuIHxcImage ? ".HFE" : ".EI");
    // The writer takes the target file from the bank's own location; the type is passed to it
    // separately and must agree.
    bank.locations = {FileLocation(name, type)};
    ResultRecord r = ConvertBankToEmuI(ctx, {bank}, type, "", {});
    ASSERT_TRUE(r.ok()) << type << " " << r.text;
    BankRecord back = NewBankRecord(ctx);
    // With 0 and no bytes the parser reads the file at the location, so this checks what really
    // reached the disk, for the HxC container too.
    r = ParseEmuIImage(ctx, FileLocation(name, type), 0, {}, &back);
    ASSERT_TRUE(r.ok()) << r.text;
    EXPECT_EQ(back.status, 99) << type;
    ASSERT_EQ(back.presets.size(), 2u);
    EXPECT_EQ(back.presets[0].status, 99);
    // The upper sound has no sample and comes back as empty, yet its mode is kept, as the next
    // check shows.
    EXPECT_EQ(back.presets[1].status, 10);
    EXPECT_EQ(back.presets[1].params[kEmuISoundMode], 1);
    EXPECT_EQ(back.presets[0].params[kEmuISoundNaturalRelease], 1);
    ASSERT_EQ(back.presets[0].voices.size(), 2u);
    EXPECT_NEAR(back.presets[0].voices[0].params[kEmuIVoiceTuning], 50, 1) << "up to the rounding of the pitch value";
    EXPECT_NEAR(back.presets[0].voices[1].params[kEmuIVoiceTuning], -100, 1);
    EXPECT_EQ(back.presets[0].voices[1].params[kEmuIVoiceCutoff], 3);
    ASSERT_EQ(back.samples.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(back.samples[i].start, bank.samples[i].start);
      EXPECT_EQ(back.samples[i].end, bank.samples[i].end);
      EXPECT_EQ(back.samples[i].loopStart, bank.samples[i].loopStart);
      EXPECT_EQ(back.samples[i].loopLength, bank.samples[i].loopLength);
    }
    EXPECT_EQ(back.sequenceCount, 0);
    // The extraction gives the WAV file back, less the 4 tail points.
    WavFileRecord w;
    InitWavRecord(ctx, &w);
    w.path = drive_->Win("x.wav");
    // Extracts sample number 1, the one made from b.wav. Its 304 points less the 4 tail points
    // leave 300 frames, and its loop of 50 points from 100 ends at 150.
    r = ExtractEmuISampleToWav(ctx, back, 1, 1, w, nullptr, nullptr);
    ASSERT_TRUE(r.ok()) << r.text;
    EXPECT_EQ(GetWavFrameCount(w), 300u);
    EXPECT_EQ(w.loops[0][0].start, 100u);
    EXPECT_EQ(w.loops[0][0].end, 150u);
    // The offsets below count from the start of a bare bank, so they do not fit the two image
    // types.
    if (type == kImageTypeEmuIBank) {
      const std::vector<std::uint8_t> file = ReadAll(name);
      // Area 1 has no sample. The first sampled block is therefore that of area 2 at byte 32, and
      // its bytes are the ones repeated at the front of the sound.
      EXPECT_EQ(file[0], 16 + 0 + 4);
      EXPECT_EQ(file[1], file[32 + 1]) << "bytes 1 and 4..15 repeat the first sampled block";
      EXPECT_TRUE(std::equal(file.begin() + 4, file.begin() + 16, file.begin() + 36));
      // An empty sequence area still gets a filled head: 1032 is the first start, offset 8 behind
      // the base 1024.
      EXPECT_EQ(ByteReader(file).GetLe16(114688), 1032);
      EXPECT_EQ(file[114688 + 12], 0xFF);
      EXPECT_EQ(file[114688 + 3552], 0x00);
      EXPECT_EQ(file[114688 + 3583], 0x00);
    }
  }
}

// An image written after a fuller one holds none of its bytes: the sound
// the second bank lacks is all zeros, as in a first write.
TEST_F(Emu1Files, AnImageKeepsNoBytesOfTheOneBefore) {
  const std::string a = PutWav("a.wav", 400), b = PutWav("b.wav", 300);
  BankRecord one = ConvertedBank(*this, a, b);
  // Drops the upper sound, so nothing is there to overwrite its place in the image.
  one.presets.pop_back();
  one.locations = {FileLocation("ONE.EI", kImageTypeEmuIBank)};
  ASSERT_TRUE(ConvertBankToEmuI(ctx, {one}, kImageTypeEmuIBank, "", {}).ok());
  const std::vector<std::uint8_t> first = ReadAll("ONE.EI");
  BankRecord full = ConvertedBank(*this, a, b);
  full.locations = {FileLocation("FULL.EI", kImageTypeEmuIBank)};
  ASSERT_TRUE(ConvertBankToEmuI(ctx, {full}, kImageTypeEmuIBank, "", {}).ok());
  // The order matters: the small bank is written before and after the full one in the same
  // process, so a buffer kept between the writes would leave its bytes in this file.
  one.locations = {FileLocation("AGAIN.EI", kImageTypeEmuIBank)};
  ASSERT_TRUE(ConvertBankToEmuI(ctx, {one}, kImageTypeEmuIBank, "", {}).ok());
  const std::vector<std::uint8_t> again = ReadAll("AGAIN.EI");
  ASSERT_EQ(again.size(), 118272u);
  EXPECT_EQ(again, first);
  EXPECT_TRUE(std::all_of(again.begin() + 57344, again.begin() + 114688, [](std::uint8_t v) { return v == 0; }));
  // Shows that the full bank does put bytes where the small one has none; otherwise the equality
  // above would prove little.
  EXPECT_NE(ReadAll("FULL.EI"), again);
}

// The attenuation a caller gives is applied, not the preference's.
TEST_F(Emu1Files, AGivenAttenuationDecidesTheExtractedLevel) {
  const std::string a = PutWav("a.wav", 400), b = PutWav("b.wav", 300);
  BankRecord bank = ConvertedBank(*this, a, b);
  bank.locations = {FileLocation("LEVEL.EI", kImageTypeEmuIBank)};
  ASSERT_TRUE(ConvertBankToEmuI(ctx, {bank}, kImageTypeEmuIBank, "", {}).ok());
  BankRecord back = NewBankRecord(ctx);
  ASSERT_TRUE(ParseEmuIImage(ctx, FileLocation("LEVEL.EI", kImageTypeEmuIBank), 0, {}, &back).ok());
  // Extracts sample 1 at a given level and returns its points. A negative level leaves the last
  // argument out, so that the preference decides. Slot 6 is the sampler code of these banks.
  auto points = [&](const char* name, int level, int enabled) {
    PrefTables().AttenuationEnabled[6] = enabled;
    PrefTables().AttenuationLevel[6] = 70;
    WavFileRecord w;
    InitWavRecord(ctx, &w);
    w.path = drive_->Win(name);
    const ResultRecord r = level < 0 ? ExtractEmuISampleToWav(ctx, back, 1, 1, w, nullptr, nullptr)
                                     : ExtractEmuISampleToWav(ctx, back, 1, 1, w, nullptr, nullptr, level);
    EXPECT_TRUE(r.ok()) << r.text;
    const std::vector<std::uint8_t> file = ReadAll(name);
    // Chunks start behind the 12 bytes of the RIFF head. Each has an 8-byte head with its size at
    // byte 4, so the walk goes on by 8 plus that size until it meets the data chunk or the end of
    // the file.
    std::size_t at = 12;
    while (at + 8 <= file.size() && std::string(file.begin() + at, file.begin() + at + 4) != "data")
      at += 8 + ByteReader(file).GetLe32(at + 4);
    std::vector<int> out;
    // The end is held to the file's size, so a size field that is too large cannot lead the reads
    // past the buffer.
    const std::size_t end = std::min<std::size_t>(file.size(), at + 8 + ByteReader(file).GetLe32(at + 4));
    for (std::size_t i = at + 8; i + 1 < end; i += 2) out.push_back(ByteReader(file).GetLeI16(i));
    return out;
  };
  const std::vector<int> kept = points("kept.wav", 101, 1);     // the preference would attenuate
  const std::vector<int> half = points("half.wav", 50, 0);      // the preference would keep the level
  const std::vector<int> byPrefs = points("prefs.wav", -1, 1);  // the preference's 70 %
  ASSERT_EQ(kept.size(), half.size());
  ASSERT_EQ(kept.size(), byPrefs.size());
  bool someSound = false;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    // Silence would meet the comparisons at any level, since 0 * 0.5 is 0, so some point must be
    // clearly loud.
    someSound = someSound || std::abs(kept[i]) > 100;
    // Scaled points are whole numbers; the tolerance of 1 leaves room for their rounding.
    EXPECT_NEAR(half[i], kept[i] * 0.5, 1.0) << i;
    EXPECT_NEAR(byPrefs[i], kept[i] * 0.7, 1.0) << i;
  }
  EXPECT_TRUE(someSound);
}

TEST_F(Emu1Files, WriterRefusesWhatWouldNotFit) {
  const std::string a = PutWav("a.wav", 400), b = PutWav("b.wav", 300);
  struct Case { const char* what; int code; } cases[] = {{"beyond the sound", 1306}, {"overlap", 1306}, {"wav length", 1306}, {"five areas", 1303}};
  for (const Case& c : cases) {
    BankRecord bank = ConvertedBank(*this, a, b);
    bank.locations = {FileLocation("BAD.EI", kImageTypeEmuIBank)};
    const std::string w = c.what;
    // A sound has 57344 - 256 = 57088 points of room. This sample runs from 56988 to 57292 and
    // crosses that limit, but keeps its 304 points, so the length still agrees with the WAV file.
    if (w == "beyond the sound") bank.samples[1].start = 57088 - 100, bank.samples[1].end = 57088 + 204;
    // Again 304 points, now from 300 on and so inside the first sample's 0 to 404.
    if (w == "overlap") bank.samples[1].start = 300, bank.samples[1].end = 604;
    // 305 points against the 300 frames and 4 tail points on hand.
    if (w == "wav length") bank.samples[1].end += 1;
    if (w == "five areas") bank.presets[1].params[kEmuISoundAreaCount] = 5;
    EXPECT_EQ(ConvertBankToEmuI(ctx, {bank}, kImageTypeEmuIBank, "", {}).code, c.code) << c.what;
    // A refusal must come without a target left behind, so no half-written bank can be taken for a
    // good one.
    EXPECT_FALSE(std::filesystem::exists(drive_->Host("BAD.EI"))) << c.what;
  }
}

TEST_F(Emu1Files, ExtractionRefusals) {
  BankRecord bank = NewBankRecord(ctx);
  bank.samplerCode = 6;
  BankSample s;
  s.number = 0;
  // Status 98 is what the extraction reports as an empty sample.
  s.status = 98;
  bank.samples.push_back(s);
  WavFileRecord w;
  InitWavRecord(ctx, &w);
  w.path = drive_->Win("y.wav");
  ResultRecord r = ExtractEmuISampleToWav(ctx, bank, 0, 1, w, nullptr, nullptr);
  EXPECT_EQ(r.code, 1198);
  EXPECT_NE(r.text.find("because the sample is empty"), std::string::npos);
  // A number that is not in the bank has its own code, apart from that of a sample that is there
  // but cannot be extracted.
  EXPECT_EQ(ExtractEmuISampleToWav(ctx, bank, 3, 1, w, nullptr, nullptr).code, 1197);
}

TEST_F(Emu1Files, SampleItemsAndOffsets) {
  Emu1Sound lower = Emu1Sound::Multi(6);
  // Areas start 1000 points apart and use 300 each, so none overlap. They get the sample numbers 0
  // to 5, and the upper sound's sample gets 6.
  for (int k = 0; k < 6; ++k) lower.SetBlock(k, MakeEmu1Header(1000 * k, 100, 100, 100));
  Emu1Sound upper = Emu1Sound::Multi(2);
  upper.SetBlock(1, MakeEmu1Header(0, 100, 100, 100));
  BankRecord bank = Parse(MakeEmu1Bank(lower, upper), kImageTypeEmuIBank);
  int count = 0;
  BankSample s;
  BankVoice v;
  // An area of -1 covers the whole sound and an item of -1 asks for the count alone, which is why
  // the sample and voice pointers may be null.
  ASSERT_TRUE(GetEmuISampleItem(ctx, bank, 0, -1, -1, nullptr, nullptr, &count).ok());
  EXPECT_EQ(count, 6);
  ResultRecord r = GetEmuISampleItem(ctx, bank, 0, -1, 7, &s, &v, &count);
  EXPECT_EQ(r.code, 1182);
  EXPECT_EQ(r.text, "The sample item number 7 can not be found or is invalid.");
  // Counting in an empty area succeeds with 0, but asking for its first item is refused. Items
  // count from 1.
  ASSERT_TRUE(GetEmuISampleItem(ctx, bank, 1, 1, -1, nullptr, nullptr, &count).ok());
  EXPECT_EQ(count, 0);
  EXPECT_EQ(GetEmuISampleItem(ctx, bank, 1, 1, 1, &s, &v, &count).code, 1182);
  ASSERT_TRUE(GetEmuISampleItem(ctx, bank, 1, 2, 1, &s, &v, &count).ok());
  EXPECT_EQ(s.number, 6);
  std::int64_t offset = 0;
  int multi = -1;
  ASSERT_TRUE(GetEmuISampleDataOffset(ctx, bank, 6, &offset, &multi).ok());
  // 57344 + 256: sample data starts 256 bytes into a sound with several areas, and this sample
  // starts at point 0.
  EXPECT_EQ(offset, 57600);
  EXPECT_EQ(multi, 1);
  // Changing the type is enough to move the offset by the 7168 bytes in front of the bank: 57600 +
  // 7168 = 64768.
  bank.locations.front().imageType = kImageTypeEmuIFloppyImage;
  ASSERT_TRUE(GetEmuISampleDataOffset(ctx, bank, 6, &offset, &multi).ok());
  EXPECT_EQ(offset, 64768);
  // Here the header lies 4 bytes into the sound instead of in an area block. That marks a single
  // sound, whose data starts after 16 bytes, not 256.
  bank.voiceAddress[6] = 57344 + 4;
  ASSERT_TRUE(GetEmuISampleDataOffset(ctx, bank, 6, &offset, &multi).ok());
  EXPECT_EQ(offset, 7168 + 57344 + 16);
  EXPECT_EQ(multi, 0);
}

TEST_F(Emu1Files, OperatingSystemAreas) {
  CallContext c;
  // 767 is the highest boot ROM number accepted: it gives status 0, and 768 gives 2. An area built
  // with false gives 1, and both conditions together give 3.
  struct Case { std::vector<std::uint8_t> area; const char* version; int number, status; } cases[] = {
      {std::vector<std::uint8_t>(7168, 0), "??.??", 0, 2},
      {MakeEmu1Os(767), "03.11", 767, 0},
      {MakeEmu1Os(768), "03.11", 768, 2},
      {MakeEmu1Os(10, false), "03.11", 10, 1},
      {MakeEmu1Os(900, false), "03.11", 900, 3}};
  for (const Case& k : cases) {
    std::string version;
    std::int32_t number = -1, status = -1;
    ASSERT_TRUE(DetectEmuIOsVersion(c, k.area, &version, &number, &status).ok());
    EXPECT_EQ(version, k.version);
    EXPECT_EQ(number, k.number);
    EXPECT_EQ(status, k.status);
  }
  std::vector<std::uint8_t> edge(7168, 1);
  const std::string texts = "COPYRIGHT E-MU SYSTEMS ALL RIGHTS RESERVED";
  // Puts the texts in the very last bytes, so a search that stopped one position early would miss
  // them.
  std::copy(texts.begin(), texts.end(), edge.end() - static_cast<long>(texts.size()));
  // The boot ROM number lies at bytes 3 and 4, low byte first.
  ByteWriter(edge).PutLe16(3, 5);
  std::int32_t status = -1;
  ASSERT_TRUE(DetectEmuIOsVersion(c, edge, nullptr, nullptr, &status).ok());
  EXPECT_EQ(status, 0);
  // Both edges are tried from either side. The limits 0 and 767 must be reported even for a number
  // outside them.
  for (const auto& [number, inRange] : {std::pair{-1, 0}, {0, 1}, {767, 1}, {768, 0}}) {
    EmuIBootRomCheck check{.inRange = -1};
    ASSERT_TRUE(CheckEmuIBootRomNumber(c, number, check).ok());
    EXPECT_EQ(check.inRange, inRange) << number;
    EXPECT_EQ(std::make_pair(check.lowest, check.highest), std::make_pair(0, 767)) << number;
  }
  // The low byte comes first in memory and last in the text, and four digits are kept: {10, 0}
  // becomes 000A.
  const std::uint8_t w1[2] = {0x0A, 0x01}, w2[2] = {10, 0}, w3[2] = {0xFF, 0x02};
  EXPECT_EQ(FormatWordHex(w1), "010A");
  EXPECT_EQ(FormatWordHex(w2), "000A");
  EXPECT_EQ(FormatWordHex(w3), "02FF");
}

TEST_F(Emu1Files, ReadingAndUpdatingBootRoms) {
  WriteBytes("DISK.EI1", MakeEmu1Image(std::vector<std::uint8_t>(118272, 0), MakeEmu1Os(266)));
  OsInfo info;
  info.location = FileLocation("DISK.EI1", kImageTypeEmuIFloppyImage);
  ASSERT_TRUE(ReadEmuIOs(ctx, &info, 0, {}).ok());
  EXPECT_EQ(info.number, 266);
  EXPECT_EQ(info.status, 1);
  EXPECT_EQ(info.version, "03.11");
  EXPECT_EQ(info.name, "EMULATOR-I OS");
  // One byte short of an image. The call still succeeds, with status 0. `info` is used again from
  // the first read, so the old status and version must be replaced and not left standing.
  WriteBytes("SHORT.EI1", std::vector<std::uint8_t>(125439, 0));
  info.location = FileLocation("SHORT.EI1", kImageTypeEmuIFloppyImage);
  ASSERT_TRUE(ReadEmuIOs(ctx, &info, 0, {}).ok());
  EXPECT_EQ(info.status, 0);
  EXPECT_EQ(info.version, "");
  // A bank file begins with the lower sound and has no operating system area to read.
  info.location = FileLocation("BANK.EIB", kImageTypeEmuIBank);
  EXPECT_EQ(ReadEmuIOs(ctx, &info, 0, {}).code, 1141);
  info.location = FileLocation("DISK.EI1", kImageTypeEmuIFloppyImage);
  EXPECT_EQ(ReadEmuIOs(ctx, &info, 1, {}).code, 1960);
  plat::testing::FailNthCall(plat::testing::FaultCall::ReadFile, drive_->Win("DISK.EI1"), 1, plat::ERROR_GEN_FAILURE);
  EXPECT_EQ(ReadEmuIOs(ctx, &info, 0, {}).code, 1144);
  // Clears the fault table, so that nothing armed here can reach the reads and writes below.
  plat::testing::ResetFaults();

  WriteBytes("BANK.EIB", std::vector<std::uint8_t>(118272, 7));
  EXPECT_EQ(UpdateEmuIBootRom(ctx, FileLocation("BANK.EIB", kImageTypeEmuIBank), 5).code, 1156);
  EXPECT_EQ(ReadAll("BANK.EIB"), std::vector<std::uint8_t>(118272, 7));
  const std::vector<std::uint8_t> before = ReadAll("DISK.EI1");
  ASSERT_TRUE(UpdateEmuIBootRom(ctx, FileLocation("DISK.EI1", kImageTypeEmuIFloppyImage), 0x0123).ok());
  std::vector<std::uint8_t> after = ReadAll("DISK.EI1");
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after[3], 0x23);
  EXPECT_EQ(after[4], 0x01);
  // With the two number bytes put back, comparing the whole image proves that the update touched
  // no other byte.
  after[3] = before[3], after[4] = before[4];
  EXPECT_EQ(after, before);
}

// A part copied into an existing HxC image, and a new boot ROM number, go
// track by track into a working copy that takes the image's place whole:
// under every failing write, sync, close or rename, once or from then on,
// and a run killed before any of them, the image is the old one or the new one.
TEST_F(Emu1Files, WritesIntoAnHxcImageLeaveTheOldImageOrTheNewOne) {
  Emu1Sound lower = Emu1Sound::Multi(1);
  lower.SetBlock(0, MakeEmu1Header(0, 200, 300, 500));
  WriteBytes("SRC.EIB", MakeEmu1Bank(lower, Emu1Sound()));
  std::vector<std::uint8_t> image(125440);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7);
  // The library's own writer lays the 125440 plain bytes out as an HxC container; the last byte
  // position is given inclusively.
  ASSERT_TRUE(WriteBufferToFile(ctx, kImageTypeEmuIHxcImage, drive_->Win("DST.HFE"), nullptr, 0, image.size() - 1, 0,
                                image)
                  .ok());
  // The journal of pending files is kept in this folder, which has to exist before the runs start.
  ASSERT_TRUE(drive_->MakeHostFolder("prog"));
  const LocationRecord hfe = FileLocation("DST.HFE", kImageTypeEmuIHxcImage);
  WriterTables copy{.writer = "part copy",
                    .write = [&] { return CopyEmuIImagePart(ctx, FileLocation("SRC.EIB", kImageTypeEmuIBank), 2, hfe, 3, 0); },
                    .journalFolder = drive_->Win("prog\\"),
                    .tempFolder = GetTypeFolder(ctx, kImageTypeTemporary),
                    .image = hfe.fullPath};
  RunWriterTables(*drive_, copy);
  // Without these lower limits the tables would also pass if the faults and kills never met a
  // call.
  EXPECT_GT(copy.faulted, 4);
  EXPECT_GT(copy.kills, 2);
  WriterTables rom = copy;
  rom.writer = "boot ROM";
  rom.write = [&] { return UpdateEmuIBootRom(ctx, hfe, 0x0123); };
  // The copied struct carries the counts of the first run, which would satisfy the limits below on
  // their own.
  rom.faulted = rom.kills = 0;
  RunWriterTables(*drive_, rom);
  EXPECT_GT(rom.faulted, 4);
  EXPECT_GT(rom.kills, 2);
}

TEST_F(Emu1Files, CopyingParts) {
  Emu1Sound lower = Emu1Sound::Multi(1);
  lower.SetBlock(0, MakeEmu1Header(0, 200, 300, 500));
  const std::vector<std::uint8_t> bank = MakeEmu1Bank(lower, Emu1Sound());
  WriteBytes("SRC.EIB", bank);
  std::vector<std::uint8_t> image(125440);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7);
  WriteBytes("DST.EI1", image);
  // Part 2 is the lower sound and part 3 the upper, so a sound may change places. It lands at 7168
  // + 57344 = 64512 and ends at 121856; the image's bytes before and behind must stay.
  ASSERT_TRUE(CopyEmuIImagePart(ctx, FileLocation("SRC.EIB", kImageTypeEmuIBank), 2,
                                FileLocation("DST.EI1", kImageTypeEmuIFloppyImage), 3, 0)
                  .ok());
  std::vector<std::uint8_t> after = ReadAll("DST.EI1");
  ASSERT_EQ(after.size(), image.size());
  EXPECT_TRUE(std::equal(bank.begin(), bank.begin() + 57344, after.begin() + 64512));
  EXPECT_TRUE(std::equal(image.begin(), image.begin() + 64512, after.begin()));
  EXPECT_TRUE(std::equal(image.begin() + 121856, image.end(), after.begin() + 121856));

  // The other direction: a sound file holds its one sound as part 2, and the target is made new.
  ASSERT_TRUE(CopyEmuIImagePart(ctx, FileLocation("DST.EI1", kImageTypeEmuIFloppyImage), 3,
                                FileLocation("NEW.EIS", kImageTypeEmuIHalfBank), 2, 0)
                  .ok());
  EXPECT_EQ(ReadAll("NEW.EIS"), std::vector<std::uint8_t>(bank.begin(), bank.begin() + 57344));

  // 1150 stands for a source type without that part, 1151 for parts of different kinds, a whole
  // bank against one sound, and 1152 for a target type without the part. Part 5 exists on neither
  // side and gives 1150, so the source is checked first.
  struct Refusal { ImageType sType; int sPart; ImageType tType; int tPart, code; } refusals[] = {
      {kImageTypeEmuIHalfBank, 1, kImageTypeEmuIBank, 1, 1150},
      {kImageTypeEmuIBank, 1, kImageTypeEmuIBank, 2, 1151},
      {kImageTypeEmuIFloppyImage, 4, kImageTypeEmuIBank, 4, 1152},
      {kImageTypeEmuIBank, 5, kImageTypeEmuIBank, 5, 1150}};
  for (const Refusal& x : refusals)
    EXPECT_EQ(CopyEmuIImagePart(ctx, FileLocation("SRC.EIB", x.sType), x.sPart, FileLocation("T.EIB", x.tType), x.tPart, 0).code,
              x.code);
  // Even a fresh target may not appear when the source cannot be read.
  EXPECT_EQ(CopyEmuIImagePart(ctx, FileLocation("NONE.EIB", kImageTypeEmuIBank), 1,
                              FileLocation("T2.EIB", kImageTypeEmuIBank), 1, 1)
                .code,
            1147);
  EXPECT_FALSE(std::filesystem::exists(drive_->Host("T2.EIB")));

  // Failed reads and writes leave an existing target as it was, fresh or not.
  const std::vector<std::uint8_t> kept = ReadAll("DST.EI1");
  for (int fresh : {0, 1}) {
    plat::testing::FailNthCall(plat::testing::FaultCall::ReadFile, drive_->Win("SRC.EIB"), 1, plat::ERROR_GEN_FAILURE);
    EXPECT_FALSE(CopyEmuIImagePart(ctx, FileLocation("SRC.EIB", kImageTypeEmuIBank), 1,
                                   FileLocation("DST.EI1", kImageTypeEmuIFloppyImage), 1, fresh)
                     .ok());
    plat::testing::ResetFaults();
    EXPECT_EQ(ReadAll("DST.EI1"), kept);
    // Armed for the whole drive and not just for DST.EI1, so the fault also meets a write that
    // goes to a working file there.
    plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, "T:", 1, plat::ERROR_GEN_FAILURE);
    EXPECT_FALSE(CopyEmuIImagePart(ctx, FileLocation("SRC.EIB", kImageTypeEmuIBank), 1,
                                   FileLocation("DST.EI1", kImageTypeEmuIFloppyImage), 1, fresh)
                     .ok());
    plat::testing::ResetFaults();
    EXPECT_EQ(ReadAll("DST.EI1"), kept);
  }
  ASSERT_TRUE(CopyEmuIImagePart(ctx, FileLocation("SRC.EIB", kImageTypeEmuIBank), 1,
                                FileLocation("DST.EI1", kImageTypeEmuIFloppyImage), 1, 1)
                  .ok());
  after = ReadAll("DST.EI1");
  // A fresh copy starts from an empty image: the old pattern in the operating system area is gone,
  // whereas the copy with 0 above kept it.
  EXPECT_EQ(std::vector<std::uint8_t>(after.begin(), after.begin() + 7168), std::vector<std::uint8_t>(7168, 0));
  EXPECT_TRUE(std::equal(bank.begin(), bank.end(), after.begin() + 7168));
}

} // namespace
} // namespace qorv::testing
