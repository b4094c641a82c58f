/*
 * Sends Emax banks and hand-built stereo banks through the translation to Emax and compares
 * sounds, loops, keys and voice values with what went in. Run goes from a source bank to the
 * internal form and on to Emax, while TranslateStereoBank starts from an internal bank. ReadBack
 * encodes and decodes the made bank for its parameters, and WrittenPoints passes its sound through
 * a floppy image. The translations leave temporary files recorded in two lists, and both must be
 * deleted before a test looks for leftovers. Injected write failures check the same clean-up after
 * an aborted run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "catalogue/image_types.h"
#include "samplers/emax/bank_header.h"
#include "samplers/emax/bank_parameters.h"
#include "samplers/emax/bank_sample_writing.h"
#include "bank/sample_limits.h"
#include "bank/sample_location.h"
#include "base/progress_sink.h"
#include "internal/bank_fields.h"
#include "internal/emax/emax_fixture.h"
#include "internal/emax/emax_to_internal.h"
#include "internal/emax/internal_to_emax.h"
#include "platform/testing/faults.h"
#include "settings/preferences.h"
#include "diskops/bank_samples_wav.h"
#include "wav/wav_temporary_files.h"

namespace qorv {
namespace {

using namespace testing;

class EmaxRoundTripTest : public EmaxBankTest {
protected:
  // Prefs() refers to shared settings, so they are put back to their defaults for each test; one
  // left changed by an earlier test could alter the translation.
  void SetUp() override {
    EmaxBankTest::SetUp();
    Prefs() = Preferences{};
  }
  // Two presets share sample 1; sample 2 loops, sample 1 does not; a ROM
  // sample nobody plays and the start-up words are dropped on the way.
  BankRecord Source(std::int8_t code) {
    // Each Add call returns a reference into a vector that the next such call may reallocate, so a
    // sample, voice or preset must be filled in before another of its kind is added.
    BankRecord bank = Bank(code);
    AddSample(bank, 1, 100, 1100, 44100).flagBit5 = 1;
    BankSample& looped = AddSample(bank, 2, 1200, 2200, 22050);
    looped.sustainLoop = 1;
    looped.loopStart = 300;
    looped.loopLength = 400;
    looped.releaseLoop = 1;
    looped.loop2Start = 1; // in the lead words
    looped.loop2Length = 500;
    AddSample(bank, 3, 0, 0).romFlag = 1;
    bank.sequenceDataSize = 64;
    bank.startupPreset = 1;
    bank.startupSequence = 2;
    BankPreset& a = AddPreset(bank, 0, "PIANO");
    BankVoice& plain = AddVoice(a, 0, 1);
    const std::pair<int, int> plainValues[] = {{33, 5}, {10, 10}, {35, 13}, {34, 1}, {41, 5}, {46, 2}, {47, 3}};
    for (const auto& [i, v] : plainValues) plain.params[static_cast<std::size_t>(i)] = v;
    BankVoice& busy = AddVoice(a, 1, 2);
    const std::pair<int, int> values[] = {{0, 10}, {1, 20}, {2, 31}, {3, 7},  {4, 32}, {5, 2},  {9, 30},  {10, 64},
                                          {11, 98}, {12, 15}, {13, 12}, {14, 11}, {15, 13}, {16, 15}, {17, 9},
                                          {19, 7}, {21, 15}, {24, -16}, {33, 20}, {35, 12}, {36, 99}, {37, -50},
                                          {40, 15}, {41, 8},  {42, 63}, {43, 46}, {44, 39}, {25, 1},  {32, 1}};
    for (const auto& [i, v] : values) busy.params[static_cast<std::size_t>(i)] = v;
    AddGroup(a, 0, 0, 39, 0);
    BankVoiceGroup& layered = AddGroup(a, 1, 40, 87, 1, 0);
    layered.values[3] = 1;
    layered.values[4] = 4; // no Emax crossfade type
    a.params[35] = 10;     // keys 10-50 through the arpeggiator
    a.params[34] = 50;
    a.params[0] = 3;
    a.params[1] = 3; // a repeated destination
    a.params[2] = 4;
    a.params[6] = 2;
    a.params[7] = 2; // the same assignment twice
    a.params[10] = 1;
    BankPreset& b = AddPreset(bank, 1, "ORGAN");
    AddVoice(b, 0, 1).params[33] = 5;
    // Both voices of this preset play sample 1, as the first preset does, and differ only in word
    // 44, so the translation must store the sample once but keep two voices.
    BankVoice& high = AddVoice(b, 1, 1);
    high.params[33] = 5;
    high.params[44] = 60; // another original key
    AddGroup(b, 0, 20, 60, 0, 1).values[2] = 1; // dual
    b.params[39] = 1;
    b.params[40] = 5;
    return bank;
  }
  struct Outcome {
    ResultRecord result;
    InternalBank internal;
    WavRecordList wavs;
    WavRecordList clusterWavs;
    BankPointerList banks;
    EmaxTranslationOutcome out;
  };
  Outcome Run(const BankRecord& source, int memoryOption, int stereoMode = 0) {
    Outcome o;
    (void)InitBankHeader(ctx, 0, &o.internal);
    // The list starts with one blank record for the first translation to work with. When count
    // stays 0 that record has to go, or the second translation would be handed an entry that
    // stands for no sample.
    o.wavs = {NewWavRecord(ctx)};
    std::int32_t count = 0;
    o.result = TranslateEmaxToInternal(ctx, source, source.locations[0], 0, &o.internal, o.wavs, &count, {});
    // A failed first half returns with wavs as it stands, so that the caller can still delete the
    // files already written.
    if (!o.result.ok()) return o;
    if (count == 0) o.wavs.clear();
    TargetNamingRecord naming{.targetImageType = kImageTypeEmaxIIBank};
    naming.baseName = "OUT";
    naming.folder = "P:\\QORV\\Images\\";
    naming.extension = memoryOption == 0 ? "EB1" : "EII";
    o.result = TranslateInternalToEmax(ctx, o.internal,
                                       {.minRate = 10000,
                                        .maxRate = 44100,
                                        .memoryOption = memoryOption,
                                        .materialiseSetting = 1,
                                        .stereoMode = stereoMode,
                                        .naming = naming,
                                        .progress = {.progressShare = 1000}},
                                       &o.banks, o.clusterWavs, o.wavs, &o.out);
    return o;
  }
  // The caller's clean-up: every file of both lists goes.
  void CleanUp(Outcome& o) {
    for (WavFileRecord& w : o.wavs) w.id = -1;
    for (WavFileRecord& w : o.clusterWavs) w.id = -1;
    (void)DeleteTemporaryWavFiles(ctx, o.wavs);
    (void)DeleteTemporaryWavFiles(ctx, o.clusterWavs);
  }
  // WIDE.WAV in the stereo bank of the variant, translated to Emax banks.
  struct StereoTranslation {
    WavRecordList wavs, clusterWavs;
    BankPointerList banks;
    EmaxTranslationOutcome out;
    ResultRecord result;
  };
  // WIDE.WAV must already have been written with PutPcm, since it is read into the list here.
  // DeleteTranslationFiles later removes it along with the made files, so it has to be written
  // again before every call.
  StereoTranslation TranslateStereoBank(int variant, int stereoMode = 1, int progressShare = 1000,
                                        int progressFlag = 0, int progressLevel = 0) {
    StereoTranslation t;
    InternalBank bank = StereoBank(variant);
    t.wavs = {Read("WIDE.WAV")};
    TargetNamingRecord naming{.targetImageType = kImageTypeEmaxIIBank};
    naming.baseName = "S";
    t.result = TranslateInternalToEmax(
        ctx, bank,
        {.minRate = 10000,
         .maxRate = 44100,
         .memoryOption = 1,
         .materialiseSetting = 1,
         .stereoMode = stereoMode,
         .naming = naming,
         .progress = {.progressOn = progressFlag, .progressLevel = progressLevel, .progressShare = progressShare}},
        &t.banks, t.clusterWavs, t.wavs, &t.out);
    return t;
  }
  // The translation's temporary files are deleted.
  void DeleteTranslationFiles(StereoTranslation& t) {
    for (WavFileRecord& w : t.wavs) w.id = -1;
    for (WavFileRecord& w : t.clusterWavs) w.id = -1;
    (void)DeleteTemporaryWavFiles(ctx, t.wavs);
    (void)DeleteTemporaryWavFiles(ctx, t.clusterWavs);
  }
  // A stereo sample played by one voice (variant 0), by both layers of a
  // key area (1), or one preset of each kind (2).
  InternalBank StereoBank(int variant) {
    const bool layered = variant == 1;
    InternalBank bank;
    (void)InitBankHeader(ctx, 0, &bank);
    bank.name = "STEREO";
    SampleInfo s;
    (void)InitSampleInfo(ctx, 0, &s);
    s.channels = 2;
    s.length = 1000;
    s.sampleRate = 44100;
    s.leftInUse = s.rightInUse = 1;
    s.status = kItemValid;
    s.name = "WIDE";
    s.wavPath = Path("WIDE.WAV");
    bank.samples = {s};
    InternalVoice v;
    (void)InitVoice(ctx, 0, &v);
    VoiceSample(v) = 0;
    bank.voices = {v};
    PresetNode node;
    node.preset = InternalPreset{};
    (void)InitPreset(ctx, 1, 0, &*node.preset);
    node.preset->voicegroups[0].priVoice = 0;
    if (layered) {
      // A key area that already plays two voices takes the mono mix.
      bank.voices.push_back(v);
      bank.voices.back().number = 1;
      node.preset->voicegroups[0].secVoice = 1;
    }
    bank.presets = {node};
    if (variant == 2) {
      // A second preset layers the sample with a second voice.
      bank.voices.push_back(v);
      bank.voices.back().number = 1;
      // Preset 0 can take a left and right pair in its free layer, while this one, with both
      // layers taken, needs the mono mix. One stereo sample thus ends up as three samples in the
      // bank.
      PresetNode second;
      second.preset = InternalPreset{};
      (void)InitPreset(ctx, 1, 1, &*second.preset);
      second.preset->voicegroups[0].priVoice = 0;
      second.preset->voicegroups[0].secVoice = 1;
      bank.presets.push_back(second);
    }
    return bank;
  }
  // The 16-bit frames of a file in the temporary folder.
  std::vector<std::int16_t> Frames(const std::string& name) {
    const std::string f = drive_->ReadHostFile("QORV/Temp/" + name);
    const Bytes b(f.begin(), f.end());
    // Walks the chunks after the 12-byte RIFF header: four bytes of name, a little-endian size,
    // then the content, padded to an even length. A chunk of 5 bytes thus takes 8 + 5 + 1 = 14
    // bytes. The loop condition keeps the name and size from being read past the end of the file.
    for (std::size_t at = 12; at + 8 <= b.size();) {
      const std::uint32_t size = Le32At(b, at + 4);
      if (std::string(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at) + 4) ==
          "data") {
        EXPECT_LE(at + 8 + size, b.size()) << name;
        // EXPECT_LE does not stop the function, so the length is also cut to what the file holds.
        // A chunk claiming too much fails the test without a read past the end.
        std::vector<std::int16_t> out(std::min<std::size_t>(size, b.size() - at - 8) / 2);
        // Low byte first: 0x18 and 0xFC give 0xFC18, which the cast turns into -1000.
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::int16_t>(b[at + 8 + 2 * i] | (b[at + 9 + 2 * i] << 8));
        return out;
      }
      at += 8 + size + (size & 1);
    }
    ADD_FAILURE() << "no data in " << name;
    return {};
  }
  // The sound of sample i as the bank file holds it: the assembled sample's
  // points laid into a floppy image, read back through the read-back record.
  std::vector<std::int16_t> WrittenPoints(const Outcome& o, BankRecord back, std::size_t i) {
    const BankSample& made = o.banks[0].samples[i];
    WavFileRecord wav = NewWavRecord(ctx);
    wav.path = made.sourceText;
    EXPECT_TRUE(ReadWavFile(ctx, 0, wav).ok()) << made.sourceText;
    Bytes image(kFloppy, 0);
    // The callback receives offsets within the sample memory, so the start of the image's sample
    // area is added. Apart from this one sample the image stays zero.
    const ResultRecord r = StreamSampleData(ctx, o.banks[0], made, wav, [&](std::int64_t at, std::span<const std::uint8_t> bytes) {
      std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(kSampleArea + at));
      return InitResultRecord();
    });
    EXPECT_TRUE(r.ok()) << r.text;
    EXPECT_TRUE(drive_->WriteHostFile("QORV/Images/BACK.IMG", std::string(image.begin(), image.end())));
    back.locations[0].fullPath = Win("Images\\BACK.IMG");
    back.locations[0].name = "BACK.IMG";
    back.locations[0].imageType = kImageTypeEmaxIFloppyImage;
    WavFileRecord out = NewWavRecord(ctx);
    out.id = 90;
    out.name = "BACK.WAV";
    out.path = Win("Temp\\BACK.WAV");
    out.sampleRate = back.samples[i].rate;
    out.channels = 1;
    out.bitsPerSample = 16;
    out.status = kWavValid;
    const ResultRecord w =
        WriteBankSamplesAsWav(ctx, &back, back.samples[i], 0, 0, out, nullptr, nullptr);
    EXPECT_TRUE(w.ok()) << w.text;
    // The frames are taken before the file is deleted, and it must be deleted because the test
    // ends by expecting an empty Temp folder.
    std::vector<std::int16_t> frames = Frames("BACK.WAV");
    (void)DeleteTemporaryFile(ctx, out.path);
    return frames;
  }
  // The bank record as the reader gets it back from its encoded block.
  BankRecord ReadBack(const BankRecord& bank) {
    // The block has room for the bank's sound, but only the parameters are compared through it;
    // the sound takes the separate path in WrittenPoints. The header has to be validated first
    // because the parameter reader is given it.
    std::vector<std::uint8_t> data(28672 + static_cast<std::size_t>(bank.totalSampleBytes), 0);
    EXPECT_TRUE(EncodeBankParameters(ctx, bank, data).ok());
    LocationRecord loc = bank.locations[0];
    BankHeader header;
    ResultRecord r = ValidateBankHeader(ctx, 0, loc, &header, 1, data, bank.samplerCode, nullptr);
    EXPECT_TRUE(r.ok()) << r.text;
    BankRecord back;
    r = ValidateBankParameters(ctx, loc, header, &back, 1, data);
    EXPECT_TRUE(r.ok()) << r.text;
    return back;
  }
};

TEST_F(EmaxRoundTripTest, AnEmaxBankComesBackWithOnlyTheExpectedChanges) {
  for (const std::int8_t code : {kSamplerCodeEmaxI, kSamplerCodeEmaxII}) {
    SCOPED_TRACE(code);
    const bool emaxI = code == kSamplerCodeEmaxI;
    const BankRecord source = Source(code);
    Outcome o = Run(source, emaxI ? 0 : 1);
    ASSERT_TRUE(o.result.ok()) << o.result.text;
    EXPECT_EQ(o.out.clusterCount, 1);
    EXPECT_EQ(o.out.singleBank, 1);
    EXPECT_EQ(o.out.status, 0);
    EXPECT_EQ(o.out.stereoResult, 3);
    ASSERT_EQ(o.banks.size(), 1u);
    const BankRecord back = ReadBack(o.banks[0]);
    ASSERT_EQ(back.samples.size(), 2u) << "the ROM sample is dropped";
    ASSERT_EQ(back.presets.size(), 2u);
    EXPECT_EQ(back.startupPreset, 0);
    EXPECT_EQ(back.startupSequence, 0);
    EXPECT_EQ(back.sequenceDataSize, 0);

    // Samples: longest first, the same sound, rate and loops.
    for (std::size_t i = 0; i < back.samples.size(); ++i) {
      const BankSample& s = back.samples[i];
      SCOPED_TRACE(i);
      // The two samples that are played differ in rate, 44100 against 22050, so the rate finds the
      // source sample whatever its place in the made bank.
      const bool first = s.rate == 44100;
      const BankSample& from = first ? source.samples[0] : source.samples[1];
      int lead = 0, tail = 0;
      ASSERT_TRUE(LocateSampleData(ctx, source, from, &lead, &tail).ok());
      // The lead and tail words around the source's sound are replaced by 2 and 40 new ones. Both
      // source samples span 1000 words, so the stored length must be 1000 - lead - tail + 42.
      const std::int32_t sound = from.end - from.start - lead - tail;
      constexpr std::int32_t kA = 2, kB = 40; // the guard words of both kinds in this mode
      EXPECT_EQ(s.number, static_cast<std::int32_t>(i) + 1);
      EXPECT_EQ(s.end - s.start, sound + kA + kB);
      EXPECT_EQ(s.sustainLoop, from.sustainLoop);
      EXPECT_EQ(s.releaseLoop, from.releaseLoop);
      EXPECT_EQ(s.forwardBackward, from.forwardBackward);
      EXPECT_EQ(s.flagBit5, 0);
      EXPECT_EQ(s.romFlag, 0);
      if (from.sustainLoop == 1) {
        // Loop starts count from the sample's start, lead words included, so they move when the
        // lead changes: 300 becomes 300 - lead + 2.
        EXPECT_EQ(s.loopStart - kA, from.loopStart - lead);
        EXPECT_EQ(s.loopLength, from.loopLength);
        // The release loop starts at word 1, before the sound, and ends at 1 + 500 = 501. Its
        // start moves up to the first word of the sound and its length shrinks to 501 - lead, so
        // the end stays in place. The assertion makes sure that this case really arises.
        ASSERT_GT(lead, from.loop2Start);
        EXPECT_EQ(s.loop2Start, kA) << "the release loop is kept, moved past the lead words";
        EXPECT_EQ(s.loop2Length, from.loop2Start + from.loop2Length - lead) << "and ends where it ended in the sound";
      }
      // The points written to the bank, read back, are the points read from
      // the source bank (Emax-I: as decoded).
      // The Emax-I's guard words after the sound stay zeros, which its
      // reader takes for the tail: the sound comes back at its length.
      const std::vector<std::int16_t> written = WrittenPoints(o, back, i);
      const std::vector<std::int16_t> original = Frames(o.wavs[first ? 0 : 1].name);
      ASSERT_EQ(static_cast<std::int32_t>(original.size()), sound);
      ASSERT_EQ(written.size(), original.size());
      // Without this check two silent files would compare equal and prove nothing.
      EXPECT_NE(std::count(original.begin(), original.end(), 0), static_cast<std::ptrdiff_t>(original.size()))
          << "the source has sound";
      if (emaxI) {
        // From where the source clips at full scale, the delta code written
        // again stays up to 4 below it.
        int worst = 0;
        for (std::size_t k = 0; k < written.size(); ++k) worst = std::max(worst, std::abs(written[k] - original[k]));
        EXPECT_LE(worst, 4);
      } else {
        EXPECT_EQ(written, original);
      }
    }
    EXPECT_EQ(back.samples[0].start, GetReservedSampleWords(ctx, SamplerType{code}));
    EXPECT_EQ(back.samples[1].start, back.samples[0].end) << "samples lie one after the other";

    const BankPreset& a = back.presets[0];
    const BankPreset& b = back.presets[1];
    EXPECT_EQ(a.name, "PIANO");
    EXPECT_EQ(b.name, "ORGAN");
    // Presets: everything stays but the dropped and recounted words.
    std::array<std::int32_t, 44> pa = source.presets[0].params;
    // The expectation is a copy of the source's words with only the intended changes made, so
    // comparing the whole array also catches a word that changed unasked.
    pa[1] = 0;  // repeats destination 0
    pa[7] = 0;  // repeats assignment 6
    pa[10] = 0;
    pa[40] = 6; // velocity curve 0
    pa[41] = 4; // 0-9, 10-39, 40-50, 51-87: the arpeggiator range cuts both areas
    pa[43] = 4;
    EXPECT_EQ(a.params, pa);
    std::array<std::int32_t, 44> pb = source.presets[1].params;
    pb[39] = 0;
    pb[40] = 6;  // velocity curve 5
    // Only keys 20-60 are mapped, so 0-19 and 61-87 come back as areas of their own. The played
    // area is the middle one of the three, which is why group 1 is checked below.
    pb[41] = 3;  // unplayed keys make key areas of their own
    pb[43] = 3;
    EXPECT_EQ(b.params, pb);
    EXPECT_EQ(a.keyMap[10], a.keyMap[39]);
    EXPECT_NE(a.keyMap[9], a.keyMap[10]);
    EXPECT_NE(a.keyMap[39], a.keyMap[40]);
    ASSERT_EQ(a.voiceGroups.size(), 4u);
    for (std::size_t g = 2; g < 4; ++g) {
      EXPECT_EQ(a.voiceGroups[g].values[3], 1);
      EXPECT_EQ(a.voiceGroups[g].values[4], 0) << "crossfade type 4";
    }
    ASSERT_EQ(b.voiceGroups.size(), 3u);
    EXPECT_EQ(b.voiceGroups[1].values[2], emaxI ? 1 : 0) << "dual on Emax-I; on Emax II the keys differ";
    ASSERT_EQ(a.voices.size(), 2u);
    EXPECT_EQ(a.voices[0].name, "VOICE ") << "an Emax voice keeps six characters";

    // Voices: everything stays but what the two ladders and ranges change.
    std::array<std::int32_t, 48> plain = source.presets[0].voices[0].params;
    plain[10] = 8;  // 5000 ms
    plain[35] = 11; // 36 Hz
    plain[41] = 0;  // chorus on
    plain[45] = 1;
    // Word 33 holds 5 here and 20 in the busy voice; both come back as 6 on the Emax-I, while the
    // Emax II keeps them. Words 46 and 47 go from 2 and 3 to 3 and 3 on the Emax-I, and to 7 and 0
    // on the Emax II.
    if (emaxI) {
      plain[33] = 6;
      plain[46] = 3; // rises to the first output
    } else {
      plain[46] = 7;
      plain[47] = 0;
    }
    EXPECT_EQ(a.voices[0].params, plain);
    std::array<std::int32_t, 48> busy = source.presets[0].voices[1].params;
    // Here 64 becomes 62, and the four different values 12, 11, 13 and 15 all come back as 10, so
    // these words do not survive the trip exactly.
    busy[10] = 62;
    busy[13] = busy[14] = busy[15] = busy[16] = 10;
    busy[35] = 14;
    busy[41] = 7;
    busy[45] = 2;
    if (emaxI) busy[33] = 6;
    EXPECT_EQ(a.voices[1].params, busy);
    std::array<std::int32_t, 48> organ = source.presets[1].voices[0].params;
    organ[10] = 77; // rate 0 keeps the default period
    organ[45] = 1;
    if (emaxI) organ[33] = 6;
    ASSERT_EQ(b.voices.size(), 2u);
    EXPECT_EQ(b.voices[0].params, organ) << "the shared sample is stored once";
    organ[44] = 60;
    EXPECT_EQ(b.voices[1].params, organ);
    CleanUp(o);
    EXPECT_TRUE(Names("Temp").empty());
  }
}

TEST_F(EmaxRoundTripTest, AFailedWriteAtAnyStepLeavesTheTemporaryFolderAsItWas) {
  Touch("Temp/KEEP.WAV");
  const BankRecord source = Source(kSamplerCodeEmaxII);
  int failures = 0;
  // Each round fails the nth write to the Temp folder and looks at the folder afterwards. Once nth
  // is higher than the number of writes made, the fault stays pending, the run must succeed and
  // the loop ends. With six writes, rounds 1 to 6 fail and round 7 leaves through the break.
  for (int nth = 1; nth <= 40; ++nth) {
    plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, "P:\\QORV\\Temp\\*", nth, 112);
    Outcome o = Run(source, 1);
    // This has to be read before ResetFaults, which drops a fault still pending. The reset in turn
    // comes before the clean-up, so that no leftover fault reaches it or the next round.
    const bool fired = plat::testing::PendingFaults() == 0;
    plat::testing::ResetFaults();
    if (!fired) {
      ASSERT_TRUE(o.result.ok()) << o.result.text;
      CleanUp(o);
      EXPECT_EQ(Names("Temp"), (std::vector<std::string>{"KEEP.WAV"}));
      break;
    }
    ++failures;
    EXPECT_FALSE(o.result.ok()) << nth;
    CleanUp(o);
    EXPECT_EQ(Names("Temp"), (std::vector<std::string>{"KEEP.WAV"})) << "write " << nth;
  }
  EXPECT_GE(failures, 6) << "the samples, their working copies and the bank's files were each tried";
}

TEST_F(EmaxRoundTripTest, StereoModeOnePairsStereoSamples) {
  // 0: one free layer; 1: the key area plays two voices; 2: both presets.
  for (const int variant : {0, 1, 2}) {
    SCOPED_TRACE(variant);
    const bool layered = variant == 1;
    PutPcm("WIDE.WAV", 2, 44100, std::vector<std::int16_t>(2000, 100));
    StereoTranslation t = TranslateStereoBank(variant);
    const ResultRecord& r = t.result;
    ASSERT_TRUE(r.ok()) << r.text;
    ASSERT_EQ(t.banks.size(), 1u);
    const BankVoiceGroup& g = t.banks[0].presets[0].voiceGroups[0];
    EXPECT_NE(g.values[5], kNoKeyArea);
    EXPECT_NE(g.values[6], kNoKeyArea);
    if (variant == 2) {
      EXPECT_EQ(t.out.stereoResult, 2) << "pairs and mono mixes";
      EXPECT_EQ(t.banks[0].samples.size(), 3u) << "left, right and the mono mix";
      ASSERT_EQ(t.banks[0].presets.size(), 2u);
      EXPECT_EQ(g.values[2], 1);
    } else if (layered) {
      EXPECT_EQ(t.out.stereoResult, 0);
      EXPECT_EQ(t.banks[0].samples.size(), 1u) << "the mono mix";
      EXPECT_EQ(t.banks[0].presets[0].voices[0].params[41], 0);
    } else {
      EXPECT_EQ(t.out.stereoResult, 1);
      EXPECT_EQ(t.banks[0].samples.size(), 2u) << "left and right";
      EXPECT_EQ(g.values[2], 1) << "a stereo pair";
      // The voices of a pair get opposite values in word 41, -7 for the left and 7 for the right,
      // while the mono mix above leaves 0.
      EXPECT_EQ(t.banks[0].presets[0].voices[0].params[41], -7);
      EXPECT_EQ(t.banks[0].presets[0].voices[1].params[41], 7);
    }
    DeleteTranslationFiles(t);
    EXPECT_TRUE(Names("Temp").empty());
  }
}

struct StepRecorder : ProgressSink {
  struct Step {
    int level, step;
    double total;
    int share;
    double reached = 0;
  };
  std::vector<Step> steps;
  void BeginStep(CallContext&, int level, int step, double total, int share) override {
    steps.push_back({level, step, total, share});
  }
  // Only a report for the latest step counts, and the amount is stored, not added, so reached
  // holds the last value reported. Reports for earlier steps are ignored.
  void Advance(CallContext&, int, int level, int step, double amount) override {
    if (!steps.empty() && steps.back().level == level && steps.back().step == step) steps.back().reached = amount;
  }
  int CountCells(CallContext&, int, int, double) override { return 0; }
};

TEST_F(EmaxRoundTripTest, TheStereoHandlingAndTheClusteringShareTheProgress) {
  for (const int stereoMode : {1, 0}) {
    SCOPED_TRACE(stereoMode);
    PutPcm("WIDE.WAV", 2, 44100, std::vector<std::int16_t>(2000, 100));
    StepRecorder recorder;
    ctx.progress = &recorder;
    // The translation gets a progress share of 100, of which the clustering must receive 60 and
    // the stereo handling at most 40. Variant 2 supplies the two presets that the clustering's
    // total is checked against.
    StereoTranslation t = TranslateStereoBank(2, stereoMode, 100, 1, 2);
    const ResultRecord& r = t.result;
    // Cleared before an assertion can leave the test: the recorder is local to this round, and ctx
    // would otherwise keep a pointer to it.
    ctx.progress = nullptr;
    ASSERT_TRUE(r.ok()) << r.text;
    ASSERT_FALSE(recorder.steps.empty());
    // The clustering's step comes last, in what the stereo handling leaves.
    int stereo = 0;
    for (std::size_t i = 0; i + 1 < recorder.steps.size(); ++i) stereo += recorder.steps[i].share;
    const StepRecorder::Step& clustering = recorder.steps.back();
    EXPECT_EQ(clustering.share, 60);
    EXPECT_EQ(clustering.level, 2);
    EXPECT_EQ(clustering.step, 1);
    EXPECT_EQ(clustering.total, 2) << "one unit per preset";
    EXPECT_EQ(clustering.reached, 2);
    EXPECT_LE(stereo, 40);
    // In mode 1 two stereo steps come before the clustering. In mode 0 there are none, so their
    // sum is 0, yet the clustering still gets 60 and not the whole 100.
    EXPECT_EQ(recorder.steps.size(), stereoMode == 1 ? 3u : 1u);
    DeleteTranslationFiles(t);
  }
}

TEST_F(EmaxRoundTripTest, AFailedStereoWriteLeavesTheTemporaryFolderAsItWas) {
  int failures = 0;
  for (int nth = 1; nth <= 40; ++nth) {
    // The caller's list holds its own copies only, which its clean-up deletes.
    PutPcm("WIDE.WAV", 2, 44100, std::vector<std::int16_t>(2000, 100));
    // Armed only after WIDE.WAV is written, so that nth counts the translation's own writes.
    plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, "P:\\QORV\\Temp\\*", nth, 112);
    StereoTranslation t = TranslateStereoBank(2);
    const ResultRecord& r = t.result;
    const bool fired = plat::testing::PendingFaults() == 0;
    plat::testing::ResetFaults();
    EXPECT_EQ(r.ok(), !fired) << nth;
    DeleteTranslationFiles(t);
    EXPECT_TRUE(Names("Temp").empty()) << "write " << nth;
    if (!fired) break;
    ++failures;
  }
  EXPECT_GE(failures, 5) << "the working copy, the mix, both channels and the bank's files were each tried";
}

// The split samples carry the channels of the stereo file, and the mono mix
// carries both: the points of each bank sample's file are checked.
TEST_F(EmaxRoundTripTest, StereoSamplesCarryTheirChannelsOrTheirMix) {
  std::vector<std::int16_t> pcm, left, right;
  // The channels differ in sign and slope, left running from 1000 to 1999 and right from -2000 to
  // -3998, so swapped channels, or one channel in place of the mix, cannot pass. The mix runs from
  // -500 down to about -999.
  for (int i = 0; i < 1000; ++i) {
    left.push_back(static_cast<std::int16_t>(1000 + i));
    right.push_back(static_cast<std::int16_t>(-2000 - 2 * i));
    pcm.push_back(left.back());
    pcm.push_back(right.back());
  }
  // 0: one free layer takes the pair; 1: a key area of two voices the mix.
  for (const int variant : {0, 1}) {
    SCOPED_TRACE(variant);
    PutPcm("WIDE.WAV", 2, 44100, pcm);
    StereoTranslation t = TranslateStereoBank(variant);
    const ResultRecord& r = t.result;
    ASSERT_TRUE(r.ok()) << r.text;
    ASSERT_EQ(t.banks.size(), 1u);
    const BankPreset& preset = t.banks[0].presets[0];
    // The points of the file that a slot's voice plays.
    auto played = [&](int slot) {
      const std::int32_t voice = preset.voiceGroups[0].values[static_cast<std::size_t>(slot)];
      EXPECT_GE(voice, 0);
      EXPECT_LT(voice, static_cast<std::int32_t>(preset.voices.size()));
      if (voice < 0 || voice >= static_cast<std::int32_t>(preset.voices.size())) return std::vector<std::int16_t>{};
      const std::int32_t number = preset.voices[static_cast<std::size_t>(voice)].params[45];
      for (const BankSample& s : t.banks[0].samples)
        if (s.number == number)
          for (const WavFileRecord& w : t.clusterWavs)
            if (w.path == s.sourceText) return Frames(w.name);
      ADD_FAILURE() << "no file for sample " << number;
      return std::vector<std::int16_t>{};
    };
    if (variant == 0) {
      EXPECT_EQ(played(5), left) << "PRI plays the left channel";
      EXPECT_EQ(played(6), right) << "SEC plays the right channel";
    } else {
      const std::vector<std::int16_t> mono = played(5);
      ASSERT_EQ(mono.size(), left.size());
      EXPECT_EQ(played(6), mono) << "both voices play the mix";
      // Halves may be rounded either way: at k = 1 the sum is 1001 - 2002 = -1001, whose half is
      // -500 or -501, so a difference of 1 is allowed.
      for (std::size_t k = 0; k < mono.size(); ++k)
        ASSERT_LE(std::abs(mono[k] - (left[k] + right[k]) / 2), 1) << "point " << k;
    }
    DeleteTranslationFiles(t);
    EXPECT_TRUE(Names("Temp").empty());
  }
}

} // namespace
} // namespace qorv
