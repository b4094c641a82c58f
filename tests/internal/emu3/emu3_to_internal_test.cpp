/*
 * Takes Emulator III family banks into the internal records and checks samples, voices, presets
 * and voicegroups on the way. A bank is either built as bytes, written to the test drive and
 * loaded through the header and bank readers before it is translated, or a single translator is
 * called with hand-filled structures and a bank that carries little more than a sampler code. On
 * the first route the loading step sets the location that the translation then uses, so it has to
 * come first. The checks hold the value scales, the renumbering and what a failed call leaves
 * behind.
 */
#include "internal/emu3/emu3_to_internal.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/testing/faults.h"
#include "prefs/working_folders.h"
#include "samplers/emu3/emu3_bank_builder.h"
#include "samplers/emu3/emu3_bank_header.h"
#include "samplers/emu3/emu3_bank_loading.h"
#include "samplers/emu3/emu3_sample_info.h"
#include "samplers/emu3/emu3_ladders.h"
#include "samplers/emu3/emu3_value_converters.h"
#include "settings/preferences.h"
#include "wav/wav_test_support.h"
#include "catalogue/image_types.h"

namespace qorv {
namespace {

using namespace testing;

class Emu3ToInternalTest : public WavTest {
protected:
  // Loads the bank from a file as the process would.
  EiiiBank Loaded(const EiiiBytes& bytes, ImageType imageType = kImageTypeEmuIIIBank) {
    EXPECT_TRUE(drive_->WriteHostFile("QORV/Images/T.E3B", std::string(bytes.begin(), bytes.end())));
    InitLocation(ctx, &location);
    location.imageType = imageType;
    location.name = "T.E3B";
    location.fullPath = Win("Images\\T.E3B");
    location.status = 1;
    BankHeader header;
    EiiiBankLayout layout;
    EXPECT_TRUE(ReadEiiiBankHeader(ctx, location, &header, &layout).ok());
    EiiiBank bank = NewEiiiBank(ctx);
    const ResultRecord r = LoadEiiiBank(ctx, location, header, &bank, layout, nullptr);
    EXPECT_TRUE(r.ok()) << r.text;
    return bank;
  }
  ResultRecord Translate(const EiiiBank& bank) {
    internal = InternalBank{};
    (void)InitBankHeader(ctx, 0, &internal);
    // The list starts with one blank record and the count at -1, so a test can tell a replaced
    // list from one left as given, and a count that was written from one that was not.
    wavs = {NewWavRecord(ctx)};
    count = -1;
    return TranslateEmuIIIToInternal(ctx, bank, location, 0, &internal, wavs, &count, {.progressShare = 1000});
  }
  // A bank in memory with one sample of each number given.
  static EiiiBank MemoryBank(int code) {
    CallContext c;
    EiiiBank bank = NewEiiiBank(c);
    BankRecord header;
    // The translators choose model rules by this code: the tests below use 3 for the Emulator III,
    // 4 for the IIIX and 9 for an ESI. Samples and voices are passed to them separately.
    header.samplerCode = static_cast<std::int8_t>(code);
    bank.header.Set(header);
    return bank;
  }
  LocationRecord location;
  InternalBank internal;
  WavRecordList wavs;
  std::int32_t count = -1;
};

TEST_F(Emu3ToInternalTest, StereoSampleSettings) {
  EiiiSample s;
  s.number = 4;
  s.name = "CHOIR   ";
  s.status = kEiiiSampleValid;
  s.sampleRate = 32000;
  s.channelPresent = {1, 1};
  // Positions are byte offsets of 16-bit words, and three guard words surround the sound: (2100 -
  // 100) / 2 - 3 = 997 points. Two of them come before the first point, so the loop starts at 400
  // / 2 - 2 = 198, and its length is (1600 - 400) / 2 = 600.
  s.start = {100, 3000};
  s.end = {2100, 5000};
  s.loopStart = {400, 400};
  s.loopEnd = {1600, 1600};
  s.forwardLoop = 1;
  SampleInfo info;
  ASSERT_TRUE(TranslateEiiiSampleToInternal(ctx, MemoryBank(3), s, 2, "X.WAV", &info).ok());
  EXPECT_EQ(info.number, 2);
  EXPECT_EQ(info.sourceNumber, 4);
  EXPECT_EQ(info.name, "CHOIR");
  EXPECT_EQ(info.length, 997);
  EXPECT_EQ(info.loopStart, 198);
  EXPECT_EQ(info.loopLength, 600);
  EXPECT_EQ(info.releaseLoopStart, 198);
  EXPECT_EQ(info.releaseLoopLength, 600);
  EXPECT_EQ(info.channels, 2);
  EXPECT_EQ(info.status, kItemValid);
  EXPECT_EQ(info.wavPath, "X.WAV");
  s.status = kEiiiSampleShort;
  ASSERT_TRUE(TranslateEiiiSampleToInternal(ctx, MemoryBank(3), s, 2, "X.WAV", &info).ok());
  EXPECT_EQ(info.status, kItemEmpty);
  EXPECT_EQ(info.length, -1);
  s.status = kEiiiSampleValid;
  // Only (104 - 100) / 2 = 2 words are left, fewer than the three guard words, so the sample
  // counts as empty although its own status is valid.
  s.end = {104, 3004};
  ASSERT_TRUE(TranslateEiiiSampleToInternal(ctx, MemoryBank(3), s, 2, "X.WAV", &info).ok());
  EXPECT_EQ(info.status, kItemEmpty) << "no room for the sound between the guard words";
}

TEST_F(Emu3ToInternalTest, ABankWithOneWavPerSampleWithData) {
  EiiiBankBuilder b;
  b.name = "CHOIR";
  EiiiSampleSpec stereo;
  stereo.flags = 0x61;
  stereo.points = 503;
  stereo.loopStart = 400;
  stereo.loopEnd = 800;
  b.samples.push_back({1, EiiiSampleBytes(stereo)});
  EiiiSampleSpec shortOne;
  shortOne.points = 0;
  b.samples.push_back({2, EiiiSampleBytes(shortOne)});
  b.presets[0] = EiiiPresetData(EiiiPresetBlock(3, "VOX"), {EiiiVoicegroupEntry(0)}, {EiiiVoiceBlock(1)});
  const EiiiBank bank = Loaded(b.Build());
  ASSERT_TRUE(Translate(bank).ok());
  EXPECT_EQ(count, 1);
  ASSERT_EQ(wavs.size(), 1u);
  EXPECT_NE(wavs[0].name.find("_0."), std::string::npos) << wavs[0].name;
  EXPECT_EQ(Names("Temp").size(), 1u);
  ASSERT_EQ(internal.samples.size(), 2u);
  EXPECT_EQ(internal.samples[0].length, 500);
  EXPECT_EQ(internal.samples[0].channels, 2);
  EXPECT_EQ(internal.samples[0].wavPath, wavs[0].path);
  EXPECT_EQ(internal.samples[1].status, kItemEmpty) << "status 98";
  EXPECT_EQ(internal.status, kItemInvalid);
  EXPECT_EQ(internal.sampleCount, 2);
  EXPECT_EQ(internal.presetCount, 1);
  ASSERT_EQ(internal.voices.size(), 1u);
  // The voice names the source's sample 1; the internal voice must hold that sample's internal
  // number, 0.
  EXPECT_EQ(internal.voices[0].parameters[kVoiceSampleNumber], 0);
  ASSERT_EQ(internal.presets.size(), 1u);
  const InternalPreset& p = *internal.presets[0].preset;
  EXPECT_EQ(p.name, "VOX");
  EXPECT_EQ(p.parameters[71], 16) << "the Emulator III's own channels";
  ASSERT_EQ(p.voicegroups.size(), 1u);
  EXPECT_EQ(p.voicegroups[0].priVoice, 0);
  EXPECT_EQ(p.voicegroups[0].priSlot[1], 39) << "original key";
  EXPECT_EQ(p.voicegroups[0].priSlot[2], 1);
  EXPECT_EQ(p.voicegroups[0].priSlot[3], 1);

  EiiiBytes routed = EiiiVoiceBlock(1);
  // Both ends of the output range count from 0, so 19 is output 20. That lies beyond 16 channels,
  // and the preset moves to the setting of 32.
  routed[2] = 19;
  routed[3] = 19;
  b.presets[0] = EiiiPresetData(EiiiPresetBlock(3, "VOX"), {EiiiVoicegroupEntry(0)}, {routed});
  ASSERT_TRUE(Translate(Loaded(b.Build())).ok());
  EXPECT_EQ(internal.presets[0].preset->parameters[71], 32) << "a voice on output 20";
}

TEST_F(Emu3ToInternalTest, AFailedWavWriteLeavesTempAsItWas) {
  EiiiBankBuilder b;
  b.samples.push_back({1, EiiiSampleBytes({})});
  b.samples.push_back({2, EiiiSampleBytes({})});
  const EiiiBank bank = Loaded(b.Build());
  // Two samples need two files, and the third write into Temp is made to fail. The translation
  // then has to remove what it already wrote, report a count of 0 and leave the caller's list
  // alone.
  plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, "P:\\QORV\\Temp\\*", 3, plat::ERROR_DISK_FULL);
  const ResultRecord r = Translate(bank);
  plat::testing::ResetFaults();
  EXPECT_FALSE(r.ok());
  EXPECT_TRUE(Names("Temp").empty());
  EXPECT_EQ(count, 0);
  ASSERT_EQ(wavs.size(), 1u) << "the list as given";
}

TEST_F(Emu3ToInternalTest, VoiceParameters) {
  EiiiBank bank = MemoryBank(3);
  std::vector<InternalSample> samples(1);
  samples[0].number = 0;
  samples[0].sourceNumber = 7;
  samples[0].status = kItemValid;
  samples[0].loopOn = 1;
  samples[0].leftInUse = 1;
  samples[0].rightInUse = 0;
  EiiiVoice v;
  v.number = 3;
  v.status = kEiiiValid;
  v.sampleNumber = 7;
  v.vcaEnvelope = {6320, 10, 0, 100, 0};
  v.vcfEnvelope = {0, 0, 0, 100, 0};
  v.auxEnvelope = {0, 0, 0, 100, 0};
  v.vcfCutoff = 22049;
  v.lfoAmount = {100, 0, 0, 0};
  v.velocityAmount = {100, 100, 0, 0, 0, 0, 0, 0, 0};
  v.voiceTuning = 15;
  v.lfoWaveform = 0;
  v.loopEnabled = 1;
  v.leftEnabled = 1;
  v.rightEnabled = 0;
  v.vcaLevel = 100;
  InternalVoice out;
  ASSERT_TRUE(TranslateEiiiVoiceToInternal(ctx, bank, v, 5, 2, samples, &out).ok());
  const auto& q = out.parameters;
  EXPECT_EQ(out.name, "VOICE 3");
  EXPECT_EQ(out.sourcePresetNumber, 2);
  // Each envelope takes five parameters, so the fourth values of the three land at 3, 8 and 13,
  // where 100 becomes 100000. The 10 passes unchanged, while 6320 comes out as 3200.
  EXPECT_EQ(q[0], 3200);
  EXPECT_EQ(q[1], 10);
  EXPECT_EQ(q[3], 100000);
  EXPECT_EQ(q[8], 100000);
  EXPECT_EQ(q[13], 100000);
  EXPECT_EQ(q[18], 3);
  EXPECT_EQ(q[19], 11916);
  EXPECT_EQ(q[21], 76);
  EXPECT_EQ(q[35], 83);
  EXPECT_EQ(q[36], 100);
  EXPECT_EQ(q[26], 2);
  EXPECT_EQ(q[kVoiceSampleNumber], 0);
  // The voice's loop and channel switches equal those of the sample (loop on, left on, right off),
  // so the shared sample serves and the voice needs no settings of its own.
  EXPECT_EQ(q[kVoiceOwnSampleUsed], 0);
  // Tuning goes to tenths, with halves rounded away from zero: 4 gives 0, 5 gives 1, -5 gives -1
  // and -16 gives -2.
  for (const auto& [tuning, expected] : std::vector<std::pair<int, int>>{{4, 0}, {5, 1}, {-4, 0}, {-5, -1}, {-16, -2}}) {
    v.voiceTuning = tuning;
    ASSERT_TRUE(TranslateEiiiVoiceToInternal(ctx, bank, v, 5, 2, samples, &out).ok());
    EXPECT_EQ(out.parameters[26], expected) << tuning;
  }
  v.vcfCutoff = 74040;
  v.lfoWaveform = 2;
  // Turning the loop off departs from the sample's loopOn of 1, so the voice must now carry its
  // own sample settings.
  v.loopEnabled = 0;
  ASSERT_TRUE(TranslateEiiiVoiceToInternal(ctx, bank, v, 5, 2, samples, &out).ok());
  EXPECT_EQ(out.parameters[19], 20040);
  EXPECT_EQ(out.parameters[18], 1);
  EXPECT_EQ(out.parameters[kVoiceOwnSampleUsed], 1);
  EXPECT_EQ(out.ownSample.loopOn, 0);

  // An empty sample makes the voice invalid without failing the call; a sample number that no
  // internal record answers to is an error, as the next case shows.
  samples[0].status = kItemEmpty;
  ASSERT_TRUE(TranslateEiiiVoiceToInternal(ctx, bank, v, 5, 2, samples, &out).ok());
  EXPECT_EQ(out.status, kItemInvalid);
  v.sampleNumber = 8;
  EXPECT_EQ(TranslateEiiiVoiceToInternal(ctx, bank, v, 5, 2, samples, &out).code, 645)
      << "a sample without an internal record";

  EiiiBank esi = MemoryBank(9);
  v.sampleNumber = 7;
  v.vcfCutoff = 23;
  v.filterType = 0;
  const ResultRecord r = TranslateEiiiVoiceToInternal(ctx, esi, v, 5, 2, samples, &out);
  EXPECT_EQ(r.code, 2548);
  EXPECT_EQ(r.severity, 'F');
  v.vcfCutoff = 74040;
  ASSERT_TRUE(TranslateEiiiVoiceToInternal(ctx, esi, v, 5, 2, samples, &out).ok());
  EXPECT_EQ(out.parameters[61], 74040);
  // (22158 - 10040) / 6.4 is 1893.4, cut to 1893, so the result is 11933 where the Emulator III
  // rules gave 20040 for the same cutoff. The unscaled 74040 is kept in parameter 61.
  EXPECT_EQ(out.parameters[19], 10040 + static_cast<int>((22158 - 10040) / 6.4)) << "type 0 at the top";
}

// Every tuning the sampler stores comes back as itself from the internal
// bank: both signs are rounded alike.
TEST_F(Emu3ToInternalTest, EveryStoredTuningComesBackAsItself) {
  EiiiBank bank = MemoryBank(3);
  std::vector<InternalSample> samples(1);
  samples[0].sourceNumber = 7;
  samples[0].status = kItemValid;
  EiiiVoice v;
  v.number = 1;
  v.status = kEiiiValid;
  v.sampleNumber = 7;
  v.vcfCutoff = 22049;
  v.vcaLevel = 100;
  std::array<std::int32_t, 256> ladder{};
  ASSERT_TRUE(BuildFineTuneLadder(ctx, ladder).ok());
  // Codes without a value are skipped, so the final count of 129 proves that the loop did test the
  // ladder and did not pass by skipping everything.
  int codes = 0;
  for (std::size_t code = 0; code < ladder.size(); ++code) {
    if (ladder[code] == kEiiiNoValue) continue;
    ++codes;
    v.voiceTuning = ladder[code];
    InternalVoice internalVoice;
    ASSERT_TRUE(TranslateEiiiVoiceToInternal(ctx, bank, v, 1, 0, samples, &internalVoice).ok());
    EiiiVoice back;
    ASSERT_TRUE(ConvertLevelTuningDelayPan(ctx, internalVoice, &back, {}, 'L', 3, nullptr).ok());
    EXPECT_EQ(back.voiceTuning, ladder[code]) << "code " << code;
  }
  EXPECT_EQ(codes, 129);
}

TEST_F(Emu3ToInternalTest, PresetsAndVoicegroups) {
  EiiiPreset p;
  p.number = 6;
  p.name = "LEAD  ";
  p.status = kEiiiValid;
  p.velocityCurve = 5;
  p.midiMode = 1;
  p.keyMap.fill(0);
  // Keys 80 to 87 play nothing. With voicegroups 0 to 3 taken, the translation adds a fifth,
  // number 4, without voices and points these keys at it.
  for (std::size_t k = 80; k < 88; ++k) p.keyMap[k] = kEiiiNoVoicegroup;
  for (int n = 0; n < 4; ++n) {
    EiiiVoicegroup g;
    g.number = n;
    g.primaryVoice = n == 0 ? 0 : -1;
    g.secondaryDirection = 1;
    g.crossfadeType = 2;
    p.voicegroups.push_back(g);
  }
  EiiiVoice v;
  v.status = kEiiiValid;
  v.originalKey = 40;
  v.outputFirst = 3;
  v.outputLast = 5;
  v.submix = 2;
  v.keyboardNontranspose = 1;
  v.arpeggiator = 0;
  p.voices.push_back(v);
  InternalPreset out;
  // The last two numbers are the preset's internal number and the internal number of its first
  // voice, so the preset's voice 0 becomes 10 + 0 = 10.
  ASSERT_TRUE(TranslateEiiiPresetToInternal(ctx, MemoryBank(3), 16, p, 1, 10, &out).ok());
  EXPECT_EQ(out.number, 1);
  EXPECT_EQ(out.sourceNumber, 6);
  EXPECT_EQ(out.name, "LEAD");
  EXPECT_EQ(out.parameters[46], 5);
  EXPECT_EQ(out.parameters[19], 2);
  ASSERT_EQ(out.voicegroups.size(), 5u);
  EXPECT_EQ(out.voicegroups[0].priVoice, 10);
  EXPECT_EQ(out.voicegroups[0].priSlot[2], 3);
  EXPECT_EQ(out.voicegroups[0].priSlot[3], 5);
  EXPECT_EQ(out.voicegroups[0].priSubmix, 2);
  EXPECT_EQ(out.voicegroups[0].secVoice, -1);
  EXPECT_EQ(out.voicegroups[0].secSubmix, -1) << "an empty slot keeps -1";
  EXPECT_EQ(out.voicegroups[4].number, 4) << "the keys without a voicegroup";
  EXPECT_EQ(out.voicegroups[4].priVoice, -1);
  EXPECT_EQ(out.keyMap[85], 4);
  EXPECT_EQ(out.keyMap[0], 0);

  // The IIIX keeps the curve its bank holds; an ESI bank holds none, and
  // its presets play the velocity on the concave curve of a new preset.
  ASSERT_TRUE(TranslateEiiiPresetToInternal(ctx, MemoryBank(4), 32, p, 1, 10, &out).ok());
  EXPECT_EQ(out.parameters[46], 5) << "the IIIX's velocity curve";
  ASSERT_TRUE(TranslateEiiiPresetToInternal(ctx, MemoryBank(9), 32, p, 1, 10, &out).ok());
  EXPECT_EQ(out.parameters[46], 6) << "an ESI preset's velocity curve";

  EiiiPreset empty;
  empty.status = kEiiiValid;
  empty.keyMap.fill(kEiiiNoVoicegroup);
  ASSERT_TRUE(TranslateEiiiPresetToInternal(ctx, MemoryBank(3), 16, empty, 0, 0, &out).ok());
  ASSERT_EQ(out.voicegroups.size(), 1u);
  EXPECT_EQ(out.voicegroups[0].number, 0);

  // out still holds the preset translated before, so this also checks that an unusable preset
  // clears the voicegroups and key map of the record it is given.
  p.status = 17;
  ASSERT_TRUE(TranslateEiiiPresetToInternal(ctx, MemoryBank(3), 16, p, 1, 10, &out).ok());
  EXPECT_EQ(out.status, kItemEmpty);
  EXPECT_TRUE(out.voicegroups.empty());
  EXPECT_EQ(out.keyMap[0], -1);
}

} // namespace
} // namespace qorv
