/*
 * Builds small Emax banks in memory, translates them into an internal bank and a list of temporary
 * WAV files, and checks that the two agree. Each test goes through one helper, which starts the
 * bank and the list afresh and translates from the bank's first location. Samples are renumbered
 * on the way, so the checks follow voices, WAV records and loops to the new numbers. The Temp
 * folder is shared state on the test drive, and the tests compare its contents to prove which
 * files a run leaves behind, above all after a failure.
 */
#include "internal/emax/emax_to_internal.h"

#include <gtest/gtest.h>

#include "bank/sample_location.h"
#include "catalogue/text_utils.h"
#include "internal/bank_fields.h"
#include "internal/emax/emax_fixture.h"
#include "platform/testing/faults.h"
#include "wav/wav_temporary_files.h"

namespace qorv {
namespace {

using namespace testing;

class EmaxToInternalTest : public EmaxBankTest {
protected:
  // Starts the header and the list anew, so a test may pass uninitialised ones, but the bank must
  // already have a location. The list goes in with one blank record, and it has that shape again
  // after a failure or when no sample gives a file.
  ResultRecord Translate(const BankRecord& bank, InternalBank& internal, WavRecordList& list, std::int32_t& count) {
    (void)InitBankHeader(ctx, 0, &internal);
    list = {NewWavRecord(ctx)};
    return TranslateEmaxToInternal(ctx, bank, bank.locations[0], 0, &internal, list, &count, {});
  }
  // The size test has to come first: the subtraction is unsigned and would wrap for a string
  // shorter than the tail.
  static bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
  }
};

TEST_F(EmaxToInternalTest, RomSamplesAreLeftOutAndVoicesFindTheirRamSample) {
  BankRecord bank = Bank(kSamplerCodeEmaxII);
  // The samples carry the source numbers 1 to 4. Number 2 is in ROM and drops out, so 1, 3 and 4
  // become the internal samples 0, 1 and 2.
  AddSample(bank, 1, 100, 1100);
  AddSample(bank, 2, 0, 0).romFlag = 1;
  BankSample& third = AddSample(bank, 3, 2000, 2600, 44100);
  third.sustainLoop = 1;
  third.loopStart = 1; // inside the lead words
  third.loopLength = 600; // past the sound
  AddSample(bank, 4, 3000, 3500);
  BankPreset& p = AddPreset(bank, 0, "GRAND");
  AddVoice(p, 0, 4).params[46] = 2; // no Emax II output: the main outputs
  AddVoice(p, 1, 2).params[46] = 5; // a ROM sample; submix 2
  AddVoice(p, 2, -1); // none
  // One key area plays voice 0 as primary and voice 1 as secondary, which is why the two outputs
  // set above are checked in the primary and secondary submix of the same voicegroup.
  AddGroup(p, 0, 0, 87, 0, 1);
  // Header words that disagree with the lists.
  p.params[42] = 7;
  bank.presetCount = 9;
  bank.sampleCount = 1;
  bank.name = std::string(40, 'B');
  // A long file name gives a target name longer than a bank name holds.
  const std::string longName = std::string(40, 'L') + ".IMG";
  // The image is copied under the long name, so that the location set next points to a file that
  // exists.
  ASSERT_TRUE(drive_->WriteHostFile("QORV/Images/" + longName, drive_->ReadHostFile("QORV/Images/F.IMG")));
  bank.locations[0].name = longName;
  bank.locations[0].fullPath = Win("Images\\" + longName);
  // These four header values have to survive the translation: 12 and 2 arrive in the two carried
  // header words, 5 as the current preset, and an index state of 0x80 as a backup flag of 1.
  bank.sequenceDataSize = 12;
  bank.startupPreset = 5;
  bank.startupSequence = 2;
  bank.indexState = 0x80;

  InternalBank internal;
  WavRecordList list;
  // Starts at -1, so that the 3 expected later can only have been written by the translation.
  std::int32_t count = -1;
  const ResultRecord r = Translate(bank, internal, list, count);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(internal.samples.size(), 3u);
  EXPECT_EQ(internal.sampleCount, 3);
  EXPECT_EQ(count, 3);
  ASSERT_EQ(list.size(), 3u);
  // Sample number, WAV record id and the ending of the file name must all be the same k. The
  // shared path then ties each internal sample to its own temporary file.
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(internal.samples[static_cast<std::size_t>(k)].number, k);
    EXPECT_EQ(list[static_cast<std::size_t>(k)].id, k);
    EXPECT_TRUE(EndsWith(CopyNameWithoutExtension(ctx, list[static_cast<std::size_t>(k)].name, nullptr),
                         "_" + std::to_string(k)))
        << list[static_cast<std::size_t>(k)].name;
    EXPECT_EQ(internal.samples[static_cast<std::size_t>(k)].wavPath, list[static_cast<std::size_t>(k)].path);
  }
  EXPECT_EQ(Names("Temp").size(), 3u);
  EXPECT_EQ(internal.samples[1].sourceNumber, 3);
  int lead = 0, tail = 0;
  // The lead and tail words are measured, not assumed. Of the 600 words from 2000 to 2600 the
  // internal sample keeps 600 - lead - tail, and a loop from 1 over 600 words is cut at both ends
  // until it covers exactly that sound.
  ASSERT_TRUE(LocateSampleData(ctx, bank, third, &lead, &tail).ok());
  const SampleInfo& s = internal.samples[1];
  EXPECT_EQ(s.length, 600 - lead - tail);
  EXPECT_EQ(s.loopStart, 0) << "moved past the lead words";
  EXPECT_EQ(s.loopLength, s.length) << "cut at the sound's end";
  EXPECT_EQ(s.sampleRate, 44100);
  EXPECT_EQ(s.loopOn, 1);
  EXPECT_EQ(s.channels, 1);
  EXPECT_EQ(s.status, kItemValid);
  EXPECT_EQ(internal.totalSampleLength, internal.samples[0].length + s.length + internal.samples[2].length);

  ASSERT_EQ(internal.voices.size(), 3u);
  EXPECT_EQ(internal.voiceCount, 3) << "counted from the lists";
  EXPECT_EQ(internal.presetCount, 1);
  ASSERT_EQ(internal.presets.size(), 1u);
  const InternalVoicegroup& g = internal.presets[0].preset->voicegroups[0];
  EXPECT_EQ(g.priSubmix, 0);
  EXPECT_EQ(g.secSubmix, 2);
  // A voice without an output of its own spans the full scale from 1 to 128 and stays on submix 0.
  EXPECT_EQ(g.priSlot[2], 1);
  EXPECT_EQ(g.priSlot[3], 128);
  // The voice asked for source sample 4, which is internal sample 2 now that the ROM sample is
  // gone. Carrying over 4, or 4 - 1, would point past or beside the right sample.
  EXPECT_EQ(VoiceSample(internal.voices[0]), 2);
  EXPECT_EQ(VoiceSample(internal.voices[1]), -1) << "a ROM sample is none";
  EXPECT_EQ(VoiceSample(internal.voices[2]), -1);
  EXPECT_EQ(internal.voices[0].name, "VOICE 0");
  EXPECT_EQ(internal.carriedHeaderWord1, 12);
  EXPECT_EQ(internal.currentPreset, 5);
  EXPECT_EQ(internal.carriedHeaderWord2, 2);
  EXPECT_EQ(internal.backupFlag, 1);
  // The bank's own 40 characters are kept whole as the source name, while the name made from the
  // long file name is cut to the maximum.
  EXPECT_EQ(internal.sourceName, std::string(40, 'B'));
  EXPECT_EQ(internal.name.size(), kBankNameMax) << internal.name;
  EXPECT_EQ(internal.status, kItemValid);
}

// A loop that begins in the lead words loops the same frames of the sound in
// the internal bank as in the sample's WAV file: its end stays where it lies
// in the sound.
TEST_F(EmaxToInternalTest, ALoopLoopsTheSameFramesAsInTheSamplesWavFile) {
  // The cases are a loop that starts in the lead words, one at the very first word, one inside the
  // sound, one that overruns at both ends, and one that starts near the end and runs past it.
  struct Case {
    std::int32_t loopStart, loopLength;
  } cases[] = {{1, 100}, {0, 40}, {300, 100}, {1, 5000}, {990, 200}};
  for (const std::int8_t code : {kSamplerCodeEmaxI, kSamplerCodeEmaxII}) {
    BankRecord bank = Bank(code);
    // Each sample takes 1000 words and the next begins 1100 further on: 100 to 1100, then 1200 to
    // 2200, and so on without overlap.
    std::int32_t at = 100;
    for (const Case& c : cases) {
      BankSample& s = AddSample(bank, static_cast<std::int32_t>(bank.samples.size()) + 1, at, at + 1000);
      s.sustainLoop = 1;
      s.loopStart = c.loopStart;
      s.loopLength = c.loopLength;
      at += 1100;
    }
    InternalBank internal;
    WavRecordList list;
    std::int32_t count = -1;
    const ResultRecord r = Translate(bank, internal, list, count);
    ASSERT_TRUE(r.ok()) << r.text;
    ASSERT_EQ(internal.samples.size(), std::size(cases));
    ASSERT_EQ(list.size(), std::size(cases));
    for (std::size_t k = 0; k < std::size(cases); ++k) {
      int lead = 0, tail = 0;
      ASSERT_TRUE(LocateSampleData(ctx, bank, bank.samples[k], &lead, &tail).ok());
      // Were the lead a single word or none, a loop start of 1 would already lie in the sound and
      // the cut at the front would go untested.
      ASSERT_GT(lead, 1) << "the first loops begin in the lead words";
      const SampleInfo& s = internal.samples[k];
      const WavLoop& w = list[k].loops[kLoopForward][0];
      ASSERT_EQ(w.used, 1) << k;
      const std::int32_t frames = 1000 - lead - tail;
      // Start and end are cut separately, so moving the start does not push the end along. With a
      // lead of 2 words, for example, the loop {1, 100} would start at max(1 - 2, 0) = 0 and end
      // at 1 + 100 - 2 = 99, which makes it 99 frames long instead of 100.
      const std::int32_t start = std::max(cases[k].loopStart - lead, 0);
      const std::int32_t end = std::min(cases[k].loopStart + cases[k].loopLength - lead, frames);
      EXPECT_EQ(s.loopStart, start) << int{code} << " " << k;
      EXPECT_EQ(s.loopStart + s.loopLength, end) << int{code} << " " << k;
      EXPECT_EQ(w.start, static_cast<std::uint32_t>(start)) << int{code} << " " << k;
      // The WAV record's end equals start plus length, so it is one past the last frame of the
      // loop.
      EXPECT_EQ(w.end, static_cast<std::uint32_t>(end)) << int{code} << " " << k;
    }
    // Clears the files of this bank kind before the next one is translated into the same folder.
    for (WavFileRecord& w : list) w.id = -1;
    (void)DeleteTemporaryWavFiles(ctx, list);
  }
}

// Unlike a ROM sample, a corrupt one keeps its place: it leaves an empty record with number 1, and
// the sample after it stays number 2. The WAV list has no such gap, so its second record has id 2,
// and a sample has to be matched by id, not by position. The bank as a whole is marked invalid.
TEST_F(EmaxToInternalTest, ACorruptSampleKeepsItsNumberButGetsNoFile) {
  BankRecord bank = Bank(kSamplerCodeEmaxII);
  AddSample(bank, 1, 100, 1100);
  AddSample(bank, 2, 1200, 1900).status = 7;
  AddSample(bank, 3, 2000, 2600);
  InternalBank internal;
  WavRecordList list;
  std::int32_t count = 0;
  ASSERT_TRUE(Translate(bank, internal, list, count).ok());
  ASSERT_EQ(internal.samples.size(), 3u);
  EXPECT_EQ(internal.samples[1].status, kItemEmpty);
  EXPECT_EQ(internal.samples[1].number, 1);
  EXPECT_EQ(internal.samples[2].number, 2);
  EXPECT_EQ(count, 2);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].id, 2);
  EXPECT_EQ(internal.status, kItemInvalid);
}

// With nothing to write, both lists still hold one placeholder. A caller must therefore go by the
// count of 0, not by the size of the list.
TEST_F(EmaxToInternalTest, OnlyRomSamplesGiveNoFileAndOneEmptyRecord) {
  BankRecord bank = Bank(kSamplerCodeEmaxI);
  AddSample(bank, 1, 0, 0).romFlag = 1;
  InternalBank internal;
  WavRecordList list;
  std::int32_t count = -1;
  ASSERT_TRUE(Translate(bank, internal, list, count).ok());
  EXPECT_EQ(count, 0);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_TRUE(list[0].path.empty());
  ASSERT_EQ(internal.samples.size(), 1u);
  EXPECT_EQ(internal.samples[0].number, -1);
  EXPECT_EQ(internal.samples[0].status, kItemEmpty);
  EXPECT_EQ(internal.sampleCount, 0);
  EXPECT_TRUE(Names("Temp").empty());
}

TEST_F(EmaxToInternalTest, PresetsLinkTheirStackAndKeyAreasShareOneVoicegroup) {
  BankRecord bank = Bank(kSamplerCodeEmaxI);
  AddSample(bank, 1, 0, 1000);
  for (int n = 0; n < 4; ++n) {
    BankPreset& p = AddPreset(bank, n, "P" + std::to_string(n));
    AddVoice(p, 0, 1);
    AddGroup(p, 0, 10, 20, 0);
  }
  BankPreset& first = bank.presets[0];
  // Preset 0 stacks two more presets: the 2 arrives in parameter 48, the preset numbers 1 and 2 in
  // 49 and 50, and -1 ends the chain. The link goes by number, so it stands although preset 1 is
  // marked corrupt below.
  first.params[39] = 2;
  first.params[6] = 2;
  first.params[7] = 9;  // no counterpart: the default stays
  first.params[28] = 9;
  AddGroup(first, 0, 30, 40, 0); // the same key area again
  BankVoice& v = first.voices[0];
  v.params[46] = 5;
  v.params[47] = 2;
  v.params[44] = 39;
  v.params[39] = 1;
  bank.presets[1].status = 4; // corrupt

  InternalBank internal;
  WavRecordList list;
  std::int32_t count = 0;
  ASSERT_TRUE(Translate(bank, internal, list, count).ok());
  const InternalPreset& p = *internal.presets[0].preset;
  EXPECT_EQ(p.parameters[48], 2);
  EXPECT_EQ(p.parameters[49], 1);
  EXPECT_EQ(p.parameters[50], 2);
  EXPECT_EQ(p.parameters[51], -1);
  EXPECT_EQ(p.parameters[7], 3);
  EXPECT_EQ(p.parameters[8], 3);
  EXPECT_EQ(p.parameters[36], 11);
  EXPECT_EQ(p.parameters[71], 8);
  EXPECT_EQ(p.parameters[47], 64);
  // Fillers 0-9, the area 10-20, filler 21-29, the area again, filler 41-87.
  const InternalVoicegroup* area = nullptr;
  // Looks for the voicegroups that play voice 0. A second hit would mean that keys 10-20 and 30-40
  // had each been given one of their own. Key 25 lies in the filler between them and must map
  // elsewhere.
  for (const InternalVoicegroup& g : p.voicegroups)
    if (g.priVoice == 0) {
      EXPECT_EQ(area, nullptr) << "the repeated key area gives no second voicegroup";
      area = &g;
    }
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(p.keyMap[15], area->number);
  EXPECT_EQ(p.keyMap[35], area->number);
  EXPECT_NE(p.keyMap[25], area->number);
  EXPECT_EQ(area->priSlot[0], 1);
  EXPECT_EQ(area->priSlot[1], 39);
  EXPECT_EQ(area->priSlot[2], 3);
  EXPECT_EQ(area->priSlot[3], 6);
  EXPECT_EQ(area->priSlot[4], 1) << "the arpeggiator covers every key";
  // The corrupt preset stays in the list as an empty one with its number, and all four voices are
  // there, so the numbers of what follows do not shift.
  EXPECT_EQ(internal.presets[1].preset->status, kItemEmpty);
  EXPECT_EQ(internal.status, kItemInvalid);
  ASSERT_EQ(internal.voices.size(), 4u);
  EXPECT_EQ(internal.voices[1].number, 1);
  EXPECT_EQ(internal.presets[1].preset->number, 1);
}

TEST_F(EmaxToInternalTest, AVoiceMissingFromItsPresetIsFatal) {
  BankRecord bank = Bank(kSamplerCodeEmaxII);
  AddSample(bank, 1, 100, 1100);
  BankPreset& p = AddPreset(bank, 0, "X");
  AddVoice(p, 0, 1);
  // The key area asks for voice 3 while the preset holds voice 0 alone. The message names the
  // voice, the key area and the preset, so each of the three is checked.
  AddGroup(p, 0, 0, 87, 3);
  InternalBank internal;
  WavRecordList list;
  std::int32_t count = 0;
  const ResultRecord r = Translate(bank, internal, list, count);
  EXPECT_EQ(r.code, 632);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(r.text, "Inconsistency within Emax bank. Voice 3 from key area 0 not found in preset X.");
  EXPECT_TRUE(Names("Temp").empty()) << "the failed translation removes its files";
  ASSERT_EQ(list.size(), 1u);
  EXPECT_TRUE(list[0].path.empty());
}

TEST_F(EmaxToInternalTest, AFailedWriteLeavesTheTemporaryFolderAsItWas) {
  // A file the translation did not write; it must outlive both the failed runs and the final
  // clean-up.
  Touch("Temp/KEEP.WAV");
  BankRecord bank = Bank(kSamplerCodeEmaxII);
  AddSample(bank, 1, 100, 1100);
  AddSample(bank, 2, 1200, 1900);
  AddSample(bank, 3, 2000, 2600);
  // With three samples to write, the fault hits the first, second and third write in Temp in turn.
  // The later rounds prove that files already finished are removed too, without any help from the
  // caller.
  for (int nth = 1; nth <= 3; ++nth) {
    plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, "P:\\QORV\\Temp\\*", nth, 112);
    InternalBank internal;
    WavRecordList list;
    std::int32_t count = -1;
    const ResultRecord r = Translate(bank, internal, list, count);
    // Cleared before the checks, so that a fault that has not fired cannot reach a later run.
    plat::testing::ResetFaults();
    EXPECT_FALSE(r.ok()) << nth;
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Names("Temp"), (std::vector<std::string>{"KEEP.WAV"})) << nth;
  }
  // On success the caller's clean-up of the list leaves the folder as before.
  InternalBank internal;
  WavRecordList list;
  std::int32_t count = 0;
  ASSERT_TRUE(Translate(bank, internal, list, count).ok());
  // Three samples and the bystander make four files.
  EXPECT_EQ(Names("Temp").size(), 4u);
  for (WavFileRecord& w : list) w.id = -1;
  (void)DeleteTemporaryWavFiles(ctx, list);
  EXPECT_EQ(Names("Temp"), (std::vector<std::string>{"KEEP.WAV"}));
}

} // namespace
} // namespace qorv
