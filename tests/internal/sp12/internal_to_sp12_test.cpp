/*
 * Runs the conversion of an internal bank to SP-12 banks end to end on real files. MakeBank writes
 * one WAV file per sample and gathers its record in sourceFiles; a test then passes a copy of that
 * list through Request to ConvertBankToSp12, which hands out banks, converted WAV records and
 * counts. WriteSp12Banks has to store the banks before LoadFile can read one back. The sound
 * assignment preference, set before each conversion, selects between banks with key assignments
 * and samples only.
 */
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "internal/sp12/internal_to_sp12.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <string>
#include <vector>

#include "base/format.h"
#include "platform/testing/faults.h"
#include "reports/construction_translation_report.h"
#include "screen/event_object.h"
#include "screen/screen_lines.h"
#include "internal/sp12/sp12_to_internal.h"
#include "internal/bank_builder.h"
#include "samplers/sp12/sp12_load.h"
#include "samplers/sp12/sp12_records.h"
#include "samplers/sp12/sp12_write.h"
#include "settings/preferences.h"
#include "wav/wav_file.h"
#include "wav/wav_test_support.h"

namespace qorv {
namespace {

using testing::BankBuilder;
using testing::MapKeys;

class InternalToSp12Test : public testing::WavTest {
protected:
  void SetUp() override {
    WavTest::SetUp();
    // Request sends the banks to Out, so the folder has to be there before a test writes any.
    ASSERT_TRUE(drive_->MakeHostFolder("QORV/Out"));
  }

  // A preset per group of sample lengths; each sample its own 26040 Hz WAV
  // file, one voice and one key from 15 up.
  // The conversion's list of the WAV files the samples refer to.
  WavRecordList sourceFiles;

  // Samples and voices are numbered through all presets, while keys start again at 15 in each:
  // {{300, 200}, {150}} gives samples 0, 1 and 2 on key 15, key 16 and, in the second preset, key
  // 15. The records are appended to sourceFiles, so a second call in one test needs the list
  // cleared first.
  InternalBank MakeBank(const std::vector<std::vector<int>>& presets, int rate = 26040) {
    BankBuilder b(ctx);
    b.bank.name = "KIT";
    int sample = 0;
    for (std::size_t p = 0; p < presets.size(); ++p) {
      InternalPreset& preset = b.Preset(static_cast<std::int32_t>(p));
      preset.name = Format("KIT %d", static_cast<int>(p));
      for (std::size_t k = 0; k < presets[p].size(); ++k) {
        const int length = presets[p][k];
        const std::string name = Format("S%d.WAV", sample);
        std::vector<std::int16_t> frames;
        // A sawtooth between -10000 and 9999, shifted by 50 per sample so that neighbouring files
        // differ. Sample 0 starts at -10000, -9629 and wraps at frame 54, where 54 * 371 = 20034
        // gives -9966.
        for (int i = 0; i < length; ++i) frames.push_back(static_cast<std::int16_t>((i * 371 + sample * 50) % 20000 - 10000));
        PutPcm(name, 1, static_cast<std::uint32_t>(rate), frames);
        b.Sample(sample, 1, length, rate, Path(name));
        sourceFiles.push_back(Read(name));
        // The record's id equals the number of the sample whose file it describes. It is set after
        // Read, on the stored copy.
        sourceFiles.back().id = sample;
        b.Voice(sample, sample).name = Format("HIT %d", sample);
        InternalVoicegroup g;
        (void)InitVoicegroup(ctx, static_cast<std::int32_t>(k) + 1, &g);
        // Voice and sample share one number, whereas the group number counts from 1 within its
        // preset; MapKeys below ties the single key to the group by that group number.
        g.priVoice = sample;
        g.priSlot[1] = 15 + static_cast<int>(k);
        InternalPreset& again = b.PresetAt(p);
        again.voicegroups.push_back(g);
        MapKeys(again, 15 + static_cast<int>(k), 15 + static_cast<int>(k), g.number);
        ++sample;
      }
    }
    return b.bank;
  }

  // Only the pointer to the file list is stored, so the caller's list must outlive the conversion.
  // Tests with another kind of source overwrite sourceSamplerType afterwards.
  Sp12ConversionRequest Request(WavRecordList* files) {
    Sp12ConversionRequest req;
    req.naming.baseName = "KIT";
    req.naming.folder = Win("Out\\");
    req.naming.extension = "SP12";
    req.memoryVariant = 2;
    req.sourceSamplerType = kSamplerEmaxI;
    req.wavFiles = files;
    return req;
  }

  // The name is what follows the last backslash; a path without one is taken whole, as npos + 1 is
  // 0. A failed load is reported but the bank is still returned, so callers check its status
  // themselves.
  BankRecord LoadFile(const std::string& path) {
    LocationRecord location;
    location.fullPath = path;
    location.name = path.substr(path.find_last_of('\\') + 1);
    location.imageType = kImageTypeSp12SoundBank;
    BankRecord bank;
    std::int32_t reason = -1;
    const ResultRecord r = LoadSp12Image(ctx, 1, 0, kImageTypeSp12SoundBank, &location, {}, {}, &bank, 1, &reason);
    EXPECT_TRUE(r.ok()) << r.text;
    return bank;
  }
};

TEST_F(InternalToSp12Test, ThreeValidPresetsBecomeThreeNumberedBanksThatLoadAndGenerateBack) {
  Prefs().SoundAssignmentB = 6; // keys mode, low .. high
  InternalBank bank = MakeBank({{300, 200}, {150}, {120, 130, 140}});
  WavRecordList files = sourceFiles;
  std::vector<BankRecord> banks;
  WavRecordList wavs;
  // Starting at -1 shows that the conversion sets the field itself: a 0 found afterwards can't be
  // a leftover.
  Sp12ConversionCounts counts{.exactTuning = -1, .samplesOnly = -1};
  const ResultRecord r = ConvertBankToSp12(ctx, bank, Request(&files), &banks, &wavs, counts);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(counts.bankCount, 3);
  EXPECT_EQ(counts.samplesOnly, 0);
  EXPECT_EQ(counts.wavCount, 6);
  // ReadWavFile fills the record it is given, so each one is read through a copy. The six files
  // are the 2 + 1 + 3 samples of the presets.
  for (const WavFileRecord& w : wavs) {
    WavFileRecord read = w;
    ASSERT_TRUE(ReadWavFile(ctx, 1, read).ok());
    EXPECT_EQ(read.channels, 1);
    EXPECT_EQ(read.bitsPerSample, 16);
    EXPECT_EQ(read.sampleRate, 26040);
  }
  // Several banks from one source get _1, _2 and _3 after the base name; a single bank keeps the
  // plain name, as the samples-only test expects.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(banks[static_cast<std::size_t>(i)].locations.front().name, Format("KIT_%d.SP12", i + 1));
  ASSERT_TRUE(WriteSp12Banks(ctx, banks, {}).ok());

  // The third bank: three sounds on sounds 0..2, each sample packed.
  const BankRecord loaded = LoadFile(banks[2].locations.front().fullPath);
  ASSERT_EQ(loaded.status, kStatusValid);
  // The loaded bank has 32 voices though three sounds are used, so the sounds in use are counted
  // by RamSoundCount and not by the size of the list.
  ASSERT_EQ(loaded.voices.size(), 32u);
  EXPECT_EQ(RamSoundCount(loaded), 3);
  for (int s = 0; s < 3; ++s) EXPECT_NE(loaded.voices[static_cast<std::size_t>(s)].params[kSp12SlotSampleNumber], -1);

  // And back into an internal bank for the Emax.
  InternalBank back;
  WavRecordList generated{NewWavRecord(ctx)};
  std::int32_t generatedCount = 0;
  // LoadFile can return a bank without locations, and front() on an empty list is undefined
  // behaviour, hence the empty record in that case.
  LocationRecord source = loaded.locations.empty() ? LocationRecord{} : loaded.locations.front();
  const ResultRecord g = GenerateSp12Bank(ctx, kSamplerEmaxI, loaded, source, 0, back, generated, &generatedCount, {});
  ASSERT_TRUE(g.ok()) << g.text;
  EXPECT_EQ(generatedCount, 3);
  EXPECT_EQ(back.voices.size(), 3u);
  ASSERT_EQ(back.presets.size(), 1u);
  EXPECT_EQ(back.status, kItemValid);
}

TEST_F(InternalToSp12Test, ASampleStartingInsideItsFileIsWrittenAndLoads) {
  for (const int assignment : {0, 6}) { // samples only; keys
    Prefs().SoundAssignmentB = assignment;
    InternalBank bank = MakeBank({{400, 150}});
    // Frames 100 to 299 are played, so the file has unused frames both before and after the
    // sample.
    bank.samples[0].start = 100;
    bank.samples[0].length = 200; // the file holds 400 frames
    WavRecordList files = sourceFiles, wavs;
    std::vector<BankRecord> banks;
    Sp12ConversionCounts counts;
    ASSERT_TRUE(ConvertBankToSp12(ctx, bank, Request(&files), &banks, &wavs, counts).ok()) << assignment;
    const ResultRecord w = WriteSp12Banks(ctx, banks, {});
    ASSERT_TRUE(w.ok()) << assignment << " " << w.text;
    EXPECT_EQ(LoadFile(banks.front().locations.front().fullPath).status, kStatusValid) << assignment;
    // The next pass calls MakeBank again; without this the list would hold four records with the
    // ids 0, 1, 0, 1.
    sourceFiles.clear();
  }
}

TEST_F(InternalToSp12Test, SamplesOnlyGivesMonoWavFilesAtTheSp12Rate) {
  Prefs().SoundAssignmentB = 0; // samples only
  // The source rate differs from the SP-12's, so the 26040 Hz found below can come only from a
  // conversion.
  InternalBank bank = MakeBank({{300, 200}}, 44100);
  WavRecordList files = sourceFiles, wavs;
  std::vector<BankRecord> banks;
  Sp12ConversionCounts counts{.exactTuning = -1, .samplesOnly = -1};
  const ResultRecord r = ConvertBankToSp12(ctx, bank, Request(&files), &banks, &wavs, counts);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(counts.samplesOnly, 1);
  ASSERT_EQ(counts.bankCount, 1);
  ASSERT_EQ(counts.wavCount, 2);
  for (const WavFileRecord& w : wavs) {
    WavFileRecord read = w;
    ASSERT_TRUE(ReadWavFile(ctx, 1, read).ok());
    EXPECT_EQ(read.channels, 1);
    EXPECT_EQ(read.sampleRate, 26040);
  }
  EXPECT_EQ(banks.front().locations.front().name, "KIT.SP12");
  ASSERT_TRUE(WriteSp12Banks(ctx, banks, {}).ok());
  EXPECT_EQ(LoadFile(banks.front().locations.front().fullPath).status, kStatusValid);
}

TEST_F(InternalToSp12Test, ABankWithoutValidPresetIsRefusedWithoutWavFiles) {
  Prefs().SoundAssignmentB = 6;
  InternalBank bank = MakeBank({{300}});
  bank.presets.front().preset->status = kItemInvalid;
  bank.samples.front().status = kItemInvalid;
  WavRecordList files = sourceFiles, wavs;
  std::vector<BankRecord> banks;
  // Both counts must be brought to 0 even though the bank is refused.
  Sp12ConversionCounts counts{.bankCount = -1, .wavCount = -1};
  const ResultRecord r = ConvertBankToSp12(ctx, bank, Request(&files), &banks, &wavs, counts);
  EXPECT_EQ(r.code, 1850);
  EXPECT_EQ(r.severity, 'E');
  EXPECT_EQ(counts.bankCount, 0);
  EXPECT_EQ(counts.wavCount, 0);
  EXPECT_TRUE(wavs.empty());
  EXPECT_TRUE(Names("Temp").empty());
}

TEST_F(InternalToSp12Test, AFailingWavFileLeavesNoConvertedFileInTemp) {
  Prefs().SoundAssignmentB = 0; // samples only: Temp gets only the converted files
  InternalBank bank = MakeBank({{300, 200}});
  // The first file is written; every write of the second fails.
  plat::testing::FailNextCalls(plat::testing::FaultCall::WriteFile, "*sp12_1*", 50, plat::ERROR_DISK_FULL);
  WavRecordList files = sourceFiles, wavs;
  std::vector<BankRecord> banks;
  Sp12ConversionCounts counts{.bankCount = -1, .wavCount = -1};
  const ResultRecord r = ConvertBankToSp12(ctx, bank, Request(&files), &banks, &wavs, counts);
  // Each failed write uses up one of the 50 faults, so fewer left proves that the second file was
  // reached. This has to be read before ResetFaults clears them.
  EXPECT_LT(plat::testing::PendingFaults(), 50u) << "the second file was written";
  plat::testing::ResetFaults();
  // rfind from position 0 can match only at the start, which makes this a test of the text's
  // beginning.
  EXPECT_EQ(r.text.rfind("Problem writing temporary WAV file", 0), 0u) << r.text;
  EXPECT_EQ(counts.wavCount, 0);
  EXPECT_TRUE(wavs.empty());
  EXPECT_TRUE(Names("Temp").empty());
  EXPECT_EQ(counts.bankCount, 1) << "the banks made before the failure are handed out";
}

TEST_F(InternalToSp12Test, AnSp12SourceKeepsItsSoundsInOneBankOfItsName) {
  // An SP-12 bank of two sounds, made by a first conversion.
  Prefs().SoundAssignmentB = 6;
  InternalBank first = MakeBank({{300, 200}});
  WavRecordList files = sourceFiles, wavs;
  std::vector<BankRecord> banks;
  Sp12ConversionCounts counts;
  ASSERT_TRUE(ConvertBankToSp12(ctx, first, Request(&files), &banks, &wavs, counts).ok());
  ASSERT_TRUE(WriteSp12Banks(ctx, banks, {}).ok());
  const BankRecord loaded = LoadFile(banks.front().locations.front().fullPath);
  ASSERT_EQ(loaded.status, kStatusValid);

  // Generated for the SP-12 and converted again, sounds kept where they were.
  Prefs().SoundAssignmentMode = 3;
  InternalBank bank;
  WavRecordList generated{NewWavRecord(ctx)};
  std::int32_t count = 0;
  ASSERT_TRUE(GenerateSp12Bank(ctx, kSamplerSp12, loaded, loaded.locations.front(), 0, bank, generated, &count, {})
                  .ok());
  // The WAV records now come from GenerateSp12Bank, not from MakeBank, so the request points to
  // that list.
  Sp12ConversionRequest req = Request(&generated);
  req.sourceSamplerType = kSamplerSp12;
  req.naming.baseName = "AGAIN";
  std::vector<BankRecord> again;
  WavRecordList againWavs;
  Sp12ConversionCounts againCounts;
  const ResultRecord r = ConvertBankToSp12(ctx, bank, req, &again, &againWavs, againCounts);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(againCounts.bankCount, 1);
  // The preset takes at most 20 characters of the bank's name; substr gives a shorter name whole.
  EXPECT_EQ(again.front().presets.front().name, bank.name.substr(0, 20));
  EXPECT_EQ(RamSoundCount(again.front()), 2);
  for (int s = 0; s < 2; ++s)
    EXPECT_EQ(again.front().voices[static_cast<std::size_t>(s)].name, loaded.voices[static_cast<std::size_t>(s)].name);
  ASSERT_TRUE(WriteSp12Banks(ctx, again, {}).ok());
  EXPECT_EQ(LoadFile(again.front().locations.front().fullPath).status, kStatusValid);
}

TEST_F(InternalToSp12Test, TheReportNotesTheLoopsTakenFromTheWavFiles) {
  // Sample 0 loops to its end; sample 1's loop ends before it, so that the
  // SP-12 plays the sound through once before the loop.
  Prefs().SoundAssignmentB = 6;
  InternalBank bank = MakeBank({{400, 400}});
  for (std::size_t i = 0; i < 2; ++i) {
    bank.samples[i].loopOn = 1;
    bank.samples[i].loopStart = 100;
    // Both loops start at 100 in 400 frames: 100 + 300 reaches the end at 400, while 100 + 150
    // stops at 250.
    bank.samples[i].loopLength = i == 0 ? 300 : 150;
  }
  WavRecordList files = sourceFiles, wavs;
  Sp12ConversionRequest req = Request(&files);
  req.sourceSamplerType = kSamplerWav;
  std::vector<BankRecord> banks;
  Sp12ConversionCounts counts;
  ASSERT_TRUE(ConvertBankToSp12(ctx, bank, req, &banks, &wavs, counts).ok());
  ASSERT_EQ(counts.bankCount, 1);

  int depth = 0;
  EventObject* lines = PushEventObject(ctx, nullptr, &depth, 113);
  ConstructionReportRequest report;
  report.diskBanks = &banks;
  const ResultRecord r = WriteFileTranslationReport(ctx, *lines, bank, report);
  std::vector<std::string> texts;
  for (int n = 1; n <= lines->lineCount; ++n) {
    // Trailing blanks are cut off. For a line of blanks alone the search gives npos, and npos + 1
    // is 0, so the whole text goes and leaves the empty string expected in the tail.
    std::string t = GetScreenLine(*lines, n)->text;
    texts.push_back(t.erase(t.find_last_not_of(' ') + 1));
  }
  // The texts are copied out before the event object is popped, and the result is asserted only
  // afterwards, so a failing report does not leave the object pushed.
  PopEventObject(ctx, lines, &depth);
  ASSERT_TRUE(r.ok()) << r.text;
  std::string all;
  for (const std::string& t : texts) all += t + "\n";
  EXPECT_NE(all.find("S0.WAV (*)"), std::string::npos) << all;
  EXPECT_NE(all.find("S1.WAV (+)"), std::string::npos) << all;
  // Stepping back four entries from the end is valid only when there are that many, so a shorter
  // report has to stop the test here.
  ASSERT_GE(texts.size(), 4u);
  const std::vector<std::string> tail(texts.end() - 4, texts.end());
  EXPECT_EQ(tail, (std::vector<std::string>{
                      "", "  (*) Loop from WAV file has been converted as well",
                      "  (+) Loop from WAV file has been converted as well but the sample will",
                      "      play till the end once before the loop will start !"}))
      << all;
}

} // namespace
} // namespace qorv
