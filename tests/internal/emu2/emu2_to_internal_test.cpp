/*
 * Translates small Emulator II banks into the internal form and checks the samples, voices,
 * presets and temporary WAV files that come out. Load sends a model through a bank file and the
 * bank reader to a BankRecord, and Translate turns that record into an InternalBank, a WAV list
 * and a count. A test can alter the bytes before Load or the record between the two calls, which
 * is how broken, short and cut voices arise. The two tests at the end call the value converters
 * directly, without a bank file.
 */
#include "catalogue/image_types.h"
#include "internal/emu2/emu2_to_internal.h"

#include <gtest/gtest.h>

#include "internal/emu2/emu2_value_tables.h"
#include "platform/testing/faults.h"
#include "samplers/eii_bank_builder.h"
#include "samplers/emu2/emu2_bank.h"
#include "wav/wav_temporary_files.h"
#include "wav/wav_test_support.h"

namespace qorv {
namespace {

using namespace testing;

class EmuIIToInternalTest : public WavTest {
protected:
  // The bank written as a bank file and read as the process reads it.
  BankRecord Load(const EiiTestBank& model) { return Load(model.Build()); }
  // Takes the bytes by value because it drops the last one, and lets a test patch the built bank
  // before it is read. The checks are EXPECTs, since GoogleTest's ASSERTs cannot be used in a
  // function that returns a value; a failed step therefore does not stop the ones after it.
  BankRecord Load(std::vector<std::uint8_t> bytes) {
    bytes.pop_back(); // a bank file holds 485887 bytes
    EXPECT_TRUE(drive_->WriteHostFile("QORV/Images/SOUNDS.EII", std::string(bytes.begin(), bytes.end())));
    LocationRecord l;
    InitLocation(ctx, &l);
    l.imageType = kImageTypeEmuIIBank;
    l.name = "SOUNDS.EII";
    l.fullPath = Win("Images\\SOUNDS.EII");
    l.status = 1;
    BankRecord bank;
    InitBankRecord(ctx, &bank);
    EXPECT_TRUE(CheckEiiBank(ctx, l, 0, 2, 0, {}, &bank, nullptr, nullptr).ok());
    // The length comes from the record that CheckEiiBank was given, so the check cannot be moved
    // below this line.
    const std::span<const std::uint8_t> memory(bytes.data(), static_cast<std::size_t>(bank.sampleParameterAddress));
    EXPECT_TRUE(ReadEiiBankParameters(ctx, memory, bank, &bank).ok());
    return bank;
  }
  ResultRecord Translate(const BankRecord& bank, InternalBank& internal, WavRecordList& list, std::int32_t& count) {
    (void)InitBankHeader(ctx, 0, &internal);
    // The list goes in with a single record and comes back with the first sample's WAV at index 0.
    // Starting it afresh on each call lets a test translate several times with the same variables.
    list = {NewWavRecord(ctx)};
    // The 3 is the number the internal bank is to carry; the first test finds it again in
    // internal.number.
    return TranslateEmuIIToInternal(ctx, bank, bank.locations[0], 3, &internal, list, &count, {});
  }
};

TEST_F(EmuIIToInternalTest, MainSamplesVoicesAndPresets) {
  EiiTestBank model;
  model.samples = {{1000}, {2000}, {1500}};
  model.voices = {EiiTestVoice{1, 0, "PIANO"}, EiiTestVoice{2, 1, "BASS"}, EiiTestVoice{3, 2, "PAD"}};
  model.presets = {{1, "KEYS", {EiiTestRun{30, 1, 0}, EiiTestRun{31, 2, 3, 30, 40}}}};
  BankRecord bank = Load(model);
  // A voice-specific cut of the second sample.
  bank.voices[1].sample.start += 10;
  // The cut is marked as truncated and enters the list as sample 4, yet three internal samples are
  // expected below: a cut becomes a setting of its voice and not a sample.
  bank.voices[1].sample.truncated = 1;
  bank.samples.push_back(bank.voices[1].sample);
  bank.samples.back().number = 4;
  InternalBank internal;
  WavRecordList list;
  std::int32_t count = -1;
  const ResultRecord r = Translate(bank, internal, list, count);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(internal.number, 3);
  EXPECT_EQ(internal.sampleCount, 3);
  // Each of the three main samples loses its 2 leading pad points, so 4500 becomes 4494.
  EXPECT_EQ(internal.totalSampleLength, 1000 + 2000 + 1500 - 6);
  EXPECT_EQ(internal.currentPreset, 1);
  EXPECT_EQ(internal.backupFlag, 1);
  ASSERT_EQ(internal.samples.size(), 3u);
  ASSERT_EQ(count, 3);
  for (std::size_t i = 0; i < 3; ++i) {
    // Internal numbers count from 0 and bank numbers from 1; sourceNumber keeps the bank's.
    EXPECT_EQ(internal.samples[i].number, static_cast<std::int32_t>(i));
    EXPECT_EQ(internal.samples[i].sourceNumber, static_cast<std::int32_t>(i + 1));
    EXPECT_EQ(internal.samples[i].wavPath, list[i].path);
    EXPECT_EQ(list[i].name, internal.name + "_" + std::to_string(i) + ".WAV");
  }
  // One WAV file for each main sample, and none for the cut.
  EXPECT_EQ(Names("Temp").size(), 3u);
  ASSERT_EQ(internal.voices.size(), 3u);
  const InternalVoice& piano = internal.voices[0];
  EXPECT_EQ(piano.status, kItemValid);
  // A voice name keeps its trailing blanks, whereas the preset's name below is expected without
  // them.
  EXPECT_EQ(piano.name, "PIANO       ");
  EXPECT_EQ(piano.parameters[kVoiceSampleNumber], 0);
  // The loop lives in the voice: its own settings carry it, counted from
  // the sample's data after its 2 leading pad points.
  EXPECT_EQ(piano.parameters[kVoiceOwnSampleUsed], 1);
  EXPECT_EQ(piano.ownSample.start, 0);
  EXPECT_EQ(piano.ownSample.length, 998);
  // The model's loop starts at point 100 of the bank sample, which is 98 once the 2 pad points are
  // gone. For the same reason the length is 998 of 1000.
  EXPECT_EQ(piano.ownSample.loopStart, 98);
  EXPECT_EQ(piano.ownSample.loopOn, 1);
  EXPECT_EQ(piano.ownSample.wavPath, list[0].path);
  EXPECT_EQ(piano.parameters[19], 20000); // cutoff step 120
  EXPECT_EQ(piano.parameters[15], 9540);  // LFO rate 1
  EXPECT_EQ(piano.parameters[8], 0);      // sustain step 0
  EXPECT_EQ(piano.ownSample.number, 2);
  EXPECT_EQ(piano.ownSample.sourceNumber, 1);
  const InternalVoice& bass = internal.voices[1];
  EXPECT_EQ(bass.parameters[kVoiceSampleNumber], 1);
  EXPECT_EQ(bass.parameters[kVoiceOwnSampleUsed], 1);
  // The cut starts 10 points into the bank sample, which is point 8 of the WAV data. Its length is
  // the full 2000 - 10 = 1990, because both pad points lie before the cut and none of them has to
  // be taken off.
  EXPECT_EQ(bass.ownSample.start, 8);
  EXPECT_EQ(bass.ownSample.length, 1990);
  ASSERT_EQ(internal.presets.size(), 1u);
  const InternalPreset& p = *internal.presets[0].preset;
  EXPECT_EQ(p.status, kItemValid);
  EXPECT_EQ(p.name, "KEYS");
  EXPECT_EQ(p.parameters[19], 0); // preset parameter 16 of 2
  EXPECT_EQ(p.parameters[71], 8);
  // The two key areas and one that plays nothing on the keys beyond the keyboard.
  ASSERT_EQ(p.voicegroups.size(), 3u);
  // Voice numbers move down by one as sample numbers do, so the run's voice 1 is 0 here and its
  // voice 3 is 2 in the next group. A layer without a voice is -1.
  EXPECT_EQ(p.voicegroups[0].priVoice, 0);
  EXPECT_EQ(p.voicegroups[0].secVoice, -1);
  // A voiceless layer: the full range and the group's low key.
  EXPECT_EQ(p.voicegroups[0].secSlot[1], 15);
  EXPECT_EQ(p.voicegroups[0].secSlot[2], 1);
  EXPECT_EQ(p.voicegroups[0].secSlot[3], 8);
  EXPECT_EQ(p.voicegroups[1].secVoice, 2);
  // A second layer that has a voice takes the value given in its run, 40, and not the group's low
  // key.
  EXPECT_EQ(p.voicegroups[1].secSlot[1], 40);
  // The key map gives each key the index of its voice group: 30 keys from 15 use group 0, and 31
  // keys from 45 to 75 use group 1.
  EXPECT_EQ(p.keyMap[15], 0);
  EXPECT_EQ(p.keyMap[75], 1);
  // The keys on both sides of the keyboard's range, 0-14 and 76-87, share the one silent group;
  // the four keys tested are the ends of these two ranges.
  for (const int k : {0, 14, 76, 87}) EXPECT_EQ(p.keyMap[static_cast<std::size_t>(k)], 2) << k;
  EXPECT_EQ(p.voicegroups[2].status, kItemValid);
  EXPECT_EQ(p.voicegroups[2].priVoice, -1);
  EXPECT_EQ(p.voicegroups[2].secVoice, -1);
}

// A voice that plays its whole sample without a loop plays the main
// sample: the loop words it keeps are no settings of its own, whatever the
// main sample's placeholder loops say. Its bank's samples all stay in use.
TEST_F(EmuIIToInternalTest, AWholeSampleWithoutALoopIsPlayedAsTheMainSample) {
  EiiTestBank model;
  model.samples = {{1000}, {2000}};
  EiiTestVoice plain{1, 0, "PLAIN"};
  // The loop words still describe a loop that would fit, 32 + 900 = 932 of 1000 points, so only
  // the switched-off flag shows that there is none.
  plain.loopOn = false;
  plain.loopStart = 32;
  plain.loopLength = 900;
  EiiTestVoice looped{2, 1, "LOOPED"};
  model.voices = {plain, looped};
  model.presets = {{1, "KEYS", {EiiTestRun{30, 1, 0}, EiiTestRun{31, 2, 0}}}};
  BankRecord bank = Load(model);
  InternalBank internal;
  WavRecordList list;
  std::int32_t count = -1;
  const ResultRecord r = Translate(bank, internal, list, count);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(internal.voices.size(), 2u);
  EXPECT_EQ(internal.voices[0].parameters[kVoiceSampleNumber], 0);
  EXPECT_EQ(internal.voices[0].parameters[kVoiceOwnSampleUsed], 0);
  EXPECT_EQ(internal.voices[1].parameters[kVoiceSampleNumber], 1);
  EXPECT_EQ(internal.voices[1].parameters[kVoiceOwnSampleUsed], 1) << "a loop is the voice's own";
  EXPECT_EQ(internal.voices[1].ownSample.loopOn, 1);
}

TEST_F(EmuIIToInternalTest, BrokenItemsAndMissingVoices) {
  EiiTestBank model;
  BankRecord bank = Load(model);
  // A voice with an unknown sample number does not fail the call. The voice is marked invalid with
  // sample -1, and the mark passes on to the bank as a whole.
  bank.voices[0].params[45] = 9; // names no sample of the bank
  InternalBank internal;
  WavRecordList list;
  std::int32_t count = -1;
  ASSERT_TRUE(Translate(bank, internal, list, count).ok());
  EXPECT_EQ(internal.voices[0].status, kItemInvalid);
  EXPECT_EQ(internal.voices[0].parameters[kVoiceSampleNumber], -1);
  EXPECT_EQ(internal.status, kItemInvalid);

  // The bank is loaded again for each kind of damage, as the changes are made in the record and
  // would otherwise add up.
  bank = Load(model);
  bank.voices[0].status = 12;
  ASSERT_TRUE(Translate(bank, internal, list, count).ok());
  EXPECT_EQ(internal.voices[0].status, kItemEmpty);

  bank = Load(model);
  // Here a preset's key area names a voice the bank does not have. Unlike an unknown sample number
  // this fails the whole call, with an error that names the voice, a count of 0 and no WAV file
  // left behind.
  bank.presets[0].voiceGroups[0].values[5] = 44;
  const ResultRecord r = Translate(bank, internal, list, count);
  EXPECT_EQ(r.code, 664);
  EXPECT_EQ(r.text, "Inconsistency error. Voice 44 not found during translation of EmuII bank.");
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(Names("Temp").empty());

  // The record is not loaded again: clearing the presets also removes the reference to voice 44. A
  // bank with nothing in it is translated successfully and yields nothing.
  bank.samples.clear();
  bank.voices.clear();
  bank.presets.clear();
  ASSERT_TRUE(Translate(bank, internal, list, count).ok());
  EXPECT_TRUE(internal.samples.empty());
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(Names("Temp").empty());
}

// A voice whose own range is below the Emulator II's shortest sample
// ('b') is still a voice: the bank and its preset stay whole.
TEST_F(EmuIIToInternalTest, AVoiceShorterThanTheMinimumStaysValid) {
  EiiTestBank model;
  model.samples = {{1000}};
  model.voices = {EiiTestVoice{1, 0, "HIT"}};
  model.presets = {{1, "KIT", {EiiTestRun{30, 1, 0}}}};
  BankRecord bank = Load(model);
  // The status is set by hand on a voice of ordinary length, so the test covers how the status is
  // treated and not how it is found.
  bank.voices[0].status = kStatusShort;
  InternalBank internal;
  WavRecordList list;
  std::int32_t count = -1;
  ASSERT_TRUE(Translate(bank, internal, list, count).ok());
  ASSERT_EQ(internal.voices.size(), 1u);
  EXPECT_EQ(internal.voices[0].status, kItemValid);
  EXPECT_EQ(internal.voices[0].parameters[kVoiceSampleNumber], 0);
  ASSERT_FALSE(internal.presets.empty());
  EXPECT_EQ(internal.presets[0].preset->status, kItemValid);
  // The bank's status is only held below kItemUnused, whereas the voice and the preset must be
  // exactly kItemValid.
  EXPECT_LT(internal.status, kItemUnused);
}

// A voice whose own range of its sample is shorter than the Emulator II's
// shortest sample plays that range: its cut of the main sample's points is
// its own range less the sample's 2 leading points, and not nothing.
TEST_F(EmuIIToInternalTest, AShortOwnRangeOfASampleIsCutFromTheMainSample) {
  EiiTestBank model;
  model.samples = {{32}, {1000}};
  EiiTestVoice hit{1, 0, "HIT", false};
  // The loop is off, and its words stay inside the shortest range tried: 3 + 2 = 5 of 6 points.
  hit.loopStart = 3, hit.loopLength = 2;
  model.voices = {hit, EiiTestVoice{2, 1, "LONG"}};
  model.presets = {{1, "KIT", {EiiTestRun{30, 1, 0}, EiiTestRun{31, 2, 0}}}};
  struct Case {
    std::int32_t from, points; // the voice's own range, from the sample's first point
    std::int32_t start, length; // its cut, in the main sample's WAV points
  };
  // The sample's 2 leading points are not in the WAV. A range from point 0 loses both, so 6 points
  // become 4 and 30 become 28. A range from point 10 moves to 8 and keeps its 6. Even the longest,
  // 30 of 32 points, is still a cut and not the whole sample.
  for (const Case& c : {Case{0, 6, 0, 4}, Case{10, 6, 8, 6}, Case{0, 30, 0, 28}}) {
    std::vector<std::uint8_t> bytes = model.Build();
    const std::size_t voice = static_cast<std::size_t>(model.VoiceOffset(0));
    // The range is patched into the voice's bytes, a three-byte address at 211 and a three-byte
    // count at 214, so that it also passes through the bank reader. The address counts from where
    // the bank's sample lies, hence the added SampleStart.
    EiiTestBank::Address3(bytes, voice + 211, model.SampleStart(0) + c.from);
    EiiTestBank::Count3(bytes, voice + 214, c.points);
    BankRecord bank = Load(bytes);
    InternalBank internal;
    WavRecordList list;
    std::int32_t count = -1;
    ASSERT_TRUE(Translate(bank, internal, list, count).ok());
    ASSERT_EQ(internal.voices.size(), 2u);
    const InternalVoice& v = internal.voices[0];
    EXPECT_EQ(v.status, kItemValid) << c.points;
    EXPECT_EQ(v.parameters[kVoiceOwnSampleUsed], 1) << c.points;
    EXPECT_EQ(v.ownSample.status, kItemValid) << c.points;
    EXPECT_EQ(v.ownSample.start, c.start) << c.points;
    EXPECT_EQ(v.ownSample.length, c.length) << c.points;
  }
}

TEST_F(EmuIIToInternalTest, AFailedWriteLeavesTheTemporaryFolderAsItWas) {
  // A file that was there before must survive, so the cleanup after a failure may remove only what
  // the translation itself wrote.
  Touch("Temp/KEEP.WAV");
  EiiTestBank model;
  model.samples = {{1000}, {2000}};
  model.voices = {EiiTestVoice{1, 0}, EiiTestVoice{2, 1}};
  const BankRecord bank = Load(model);
  // The first pass fails at the very first write. In the second pass one write has already
  // succeeded, so there is something to clean up.
  for (int nth = 1; nth <= 2; ++nth) {
    plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, "P:\\QORV\\Temp\\*", nth, 112);
    InternalBank internal;
    WavRecordList list;
    std::int32_t count = -1;
    const ResultRecord r = Translate(bank, internal, list, count);
    // The fault is cleared before the checks, so it cannot strike in the next pass or during the
    // teardown.
    plat::testing::ResetFaults();
    EXPECT_FALSE(r.ok()) << nth;
    // count went in as -1, so the 0 is set by the failing call itself.
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Names("Temp"), (std::vector<std::string>{"KEEP.WAV"})) << nth;
  }
}

TEST(EmuIIVoiceValues, Conversions) {
  CallContext ctx;
  // Each row sets one bank voice parameter and names the internal parameter to look at. The scales
  // are not simple factors: parameter 37 turns -10 into -30 but 45 into 95, and parameter 10 runs
  // backwards, 1 giving 9540 and 99 giving 95.
  const struct {
    int param;
    std::int32_t value;
    int internal;
    std::int32_t expected;
  } cases[] = {{35, 120, 19, 20000}, {35, 0, 19, 16},   {10, 1, 15, 9540}, {10, 99, 15, 95},
               {2, 32, 2, -1},       {4, 32, 4, -1},    {0, 32, 0, 15300}, {5, 32, 5, 15300},
               {3, 32, 3, 100000},   {3, 1, 3, 0},      {37, -10, 31, -30}, {37, 45, 31, 95},
               {37, -51, 31, -100},  {8, 0, 8, 0},      {40, 16, 34, -7}};
  for (const auto& c : cases) {
    BankVoice v;
    v.params[static_cast<std::size_t>(c.param)] = c.value;
    InternalVoice out;
    // A marker for the last row: parameter 40 at 16 must leave internal parameter 34 untouched, so
    // -7 has to be still there. Without it, a converter that wrote a 0 would go unnoticed.
    out.parameters[34] = -7;
    // Every converter runs for every row, so a row also fails if a later converter overwrites what
    // an earlier one has set.
    for (int e = 0; e < 3; ++e) ASSERT_TRUE(ConvertEiiEnvelopeToInternal(ctx, v, e, &out).ok());
    ASSERT_TRUE(ConvertEiiLfoToInternal(ctx, v, &out).ok());
    ASSERT_TRUE(ConvertEiiFilterCutoffToInternal(ctx, v, &out).ok());
    ASSERT_TRUE(ConvertEiiSignedAmountToInternal(ctx, v, &out).ok());
    ASSERT_TRUE(ConvertEiiKeyTrackingToInternal(ctx, v, &out).ok());
    EXPECT_EQ(out.parameters[static_cast<std::size_t>(c.internal)], c.expected) << c.param << " " << c.value;
  }
}

TEST(EmuIIPresetValues, ModeWheelAndGroups) {
  CallContext ctx;
  // The three wheel values are rotated by one place: 0 becomes 1, 1 becomes 2 and 2 wraps round to
  // 0, as in the KEYS preset of the first test.
  for (const auto& [wheel, expected] : std::vector<std::pair<int, int>>{{2, 0}, {0, 1}, {1, 2}}) {
    BankPreset p;
    p.params[16] = wheel;
    p.params[34] = 75;
    p.params[35] = 15;
    InternalPreset out;
    // The last two arguments are empty, and the call must still succeed and set the wheel value.
    ASSERT_TRUE(TranslateEiiPreset(ctx, p, 0, &out, {}, {}).ok());
    EXPECT_EQ(out.parameters[19], expected) << wheel;
  }
}

} // namespace
} // namespace qorv
