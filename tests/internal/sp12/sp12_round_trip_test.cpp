/*
 * Sends a small Emax bank through the SP-12 or Emulator III conversion and back, and checks that
 * sounds, samples, loop points and temporary files come out as expected. ToSp12 turns a source
 * bank into written SP-12 banks; Reread and InternalSamples bring a generated Emax bank back to
 * internal form, where it can be compared with the source. The steps hand sample data on through
 * WAV files in Temp, which the WavRecordList variables track. A test therefore gives the lists it
 * collected to CleanUp at its end, once nothing reads those files any more.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "internal/emax/emax_fixture.h"
#include "internal/emax/emax_to_internal.h"
#include "internal/emax/internal_to_emax.h"
#include "internal/emu3/emu3_translation.h"
#include "internal/emu3/emu3_to_internal.h"
#include "internal/sp12/internal_to_sp12.h"
#include "internal/sp12/sp12_to_internal.h"
#include "platform/testing/faults.h"
#include "samplers/emax/bank_header.h"
#include "samplers/emax/bank_parameters.h"
#include "samplers/emax/bank_sample_writing.h"
#include "samplers/emu3/emu3_bank_generation.h"
#include "samplers/emu3/emu3_bank_header.h"
#include "samplers/emu3/emu3_bank_loading.h"
#include "samplers/sp12/sp12_load.h"
#include "samplers/sp12/sp12_records.h"
#include "samplers/sp12/sp12_write.h"
#include "internal/sample_settings.h"
#include "settings/preferences.h"
#include "wav/wav_temporary_files.h"

namespace qorv {
namespace {

using namespace testing;

// An Emax bank into SP-12 files, loaded and generated back for the Emax.
class Sp12RoundTripTest : public EmaxBankTest {
protected:
  void SetUp() override {
    EmaxBankTest::SetUp();
    // Every preference goes back to its default before the one field is set, so a value left over
    // from earlier cannot change how key areas become sounds.
    Prefs() = Preferences{};
    Prefs().SoundAssignmentB = 13; // each key area one sound
    ASSERT_TRUE(drive_->MakeHostFolder("QORV/Out"));
  }
  // Two key areas on two samples of other rates.
  BankRecord Source() {
    // The two samples take separate word ranges, and their rates of 44100 and 22050 Hz both differ
    // from the SP-12's, so each one is converted. The loop ends at 300 + 400 = 700, inside the
    // 1000 words of sample 2.
    BankRecord bank = Bank(kSamplerCodeEmaxII);
    AddSample(bank, 1, 100, 1100, 44100);
    BankSample& looped = AddSample(bank, 2, 1200, 2200, 22050);
    looped.sustainLoop = 1;
    looped.loopStart = 300;
    looped.loopLength = 400;
    BankPreset& p = AddPreset(bank, 0, "DRUMS");
    AddVoice(p, 0, 1);
    AddVoice(p, 1, 2);
    AddGroup(p, 0, 15, 20, 0);
    AddGroup(p, 1, 21, 30, 1);
    return bank;
  }
  // A bank as written from WAV files: a looped and an unlooped sample of
  // 1000 points each between two lead words and 40 zero words, the sound
  // ending in a few zero points of its own.
  BankRecord WavMadeSource() {
    BankRecord bank = Bank(kSamplerCodeEmaxII);
    // The 1042 words from 100 to 1142 are 2 lead words, 1000 points and 40 zero words; sample 2
    // has the same layout from 1200. Both carry loop points, but only sample 2 gets sustainLoop.
    // The loops end at 12 + 978 = 990 and 22 + 960 = 982, before the zeroed words, which begin at
    // 998.
    BankSample& plain = AddSample(bank, 1, 100, 1142);
    plain.loopStart = 12;
    plain.loopLength = 978;
    BankSample& looped = AddSample(bank, 2, 1200, 2242);
    looped.sustainLoop = 1;
    looped.loopStart = 22;
    looped.loopLength = 960;
    std::string image = drive_->ReadHostFile("QORV/Images/F.IMG");
    // Clears the last 44 words of each sample: the 40 zero words and the last 4 points of the
    // sound itself. For sample 1 these are words 1098 to 1141. A word is two bytes, hence the
    // factor 2 on top of kSampleArea.
    for (const BankSample& s : bank.samples)
      for (std::int32_t w = s.end - 44; w < s.end; ++w)
        image[kSampleArea + 2 * static_cast<std::size_t>(w)] = image[kSampleArea + 2 * static_cast<std::size_t>(w) + 1] = 0;
    EXPECT_TRUE(drive_->WriteHostFile("QORV/Images/F.IMG", image));
    BankPreset& p = AddPreset(bank, 0, "DRUMS");
    AddVoice(p, 0, 1);
    AddVoice(p, 1, 2);
    AddGroup(p, 0, 15, 20, 0);
    AddGroup(p, 1, 21, 30, 1);
    return bank;
  }
  // The samples of an Emax bank made by the translation as a reader finds
  // them: the points laid into a floppy image, the parameters encoded and read.
  BankRecord Reread(const BankRecord& made) {
    // The points of a generated bank are still in the WAV files named by sourceText. Each file is
    // streamed, and the callback puts every chunk at its offset past kSampleArea. All sample data
    // must fit into the kFloppy bytes of the buffer, because the copy relies on it.
    std::string image(kFloppy, '\0');
    for (const BankSample& s : made.samples) {
      WavFileRecord wav = NewWavRecord(ctx);
      wav.path = s.sourceText;
      // The checks are EXPECT because a fatal ASSERT returns without a value and compiles only in
      // a function that returns void.
      EXPECT_TRUE(ReadWavFile(ctx, 0, wav).ok()) << s.sourceText;
      const ResultRecord r = StreamSampleData(ctx, made, s, wav, [&](std::int64_t at, std::span<const std::uint8_t> bytes) {
        std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(kSampleArea + at));
        return InitResultRecord();
      });
      EXPECT_TRUE(r.ok()) << r.text;
    }
    EXPECT_TRUE(drive_->WriteHostFile("QORV/Images/BACK.IMG", image));
    std::vector<std::uint8_t> data(28672 + static_cast<std::size_t>(made.totalSampleBytes), 0);
    EXPECT_TRUE(EncodeBankParameters(ctx, made, data).ok());
    BankHeader header;
    ResultRecord r = ValidateBankHeader(ctx, 0, made.locations[0], &header, 1, data, made.samplerCode, nullptr);
    EXPECT_TRUE(r.ok()) << r.text;
    BankRecord back;
    r = ValidateBankParameters(ctx, made.locations[0], header, &back, 1, data);
    EXPECT_TRUE(r.ok()) << r.text;
    // The location is redirected to BACK.IMG and marked as a floppy image, so that later steps
    // take the points from the image just written and not from the place the generated bank names.
    LocationRecord loc = made.locations[0];
    loc.fullPath = Win("Images\\BACK.IMG");
    loc.name = "BACK.IMG";
    loc.imageType = kImageTypeEmaxIFloppyImage;
    back.locations = {loc};
    return back;
  }
  // The internal samples of an Emax bank, their WAV files left in Temp.
  std::vector<SampleInfo> InternalSamples(const BankRecord& bank, WavRecordList& wavs) {
    InternalBank internal;
    (void)InitBankHeader(ctx, 0, &internal);
    // The list starts over with one blank record, so what wavs held before is lost. Pass in a list
    // that is new or already cleaned up, and clean it up again afterwards.
    wavs = {NewWavRecord(ctx)};
    std::int32_t count = 0;
    const ResultRecord r = TranslateEmaxToInternal(ctx, bank, bank.locations[0], 0, &internal, wavs, &count, {});
    EXPECT_TRUE(r.ok()) << r.text;
    return internal.samples;
  }
  LocationRecord Location(const std::string& path) {
    LocationRecord l;
    l.fullPath = path;
    // A path ending in Out\A.SP12 gives A.SP12. Without a backslash find_last_of returns npos,
    // npos + 1 wraps to 0, and the whole path becomes the name.
    l.name = path.substr(path.find_last_of('\\') + 1);
    l.imageType = kImageTypeSp12SoundBank;
    return l;
  }
  // Every file of the lists goes, as the process's clean-up does.
  void CleanUp(std::vector<WavRecordList*> lists) {
    for (WavRecordList* list : lists) {
      for (WavFileRecord& w : *list) w.id = -1;
      (void)DeleteTemporaryWavFiles(ctx, *list);
    }
  }
  // The lists are filled as far as the run got, also when result is an error, so a test can still
  // delete the files of a failed conversion.
  struct Run {
    ResultRecord result;
    WavRecordList emaxWavs, workFiles, sp12Wavs;
    std::vector<BankRecord> banks;
  };
  Run ToSp12(const BankRecord& source) {
    Run run;
    InternalBank internal;
    (void)InitBankHeader(ctx, 0, &internal);
    run.emaxWavs = {NewWavRecord(ctx)};
    std::int32_t count = 0;
    run.result = TranslateEmaxToInternal(ctx, source, source.locations[0], 0, &internal, run.emaxWavs, &count, {});
    if (!run.result.ok()) return run;
    // The conversion gets its own copy of the list through req.wavFiles, so what it changes there
    // leaves emaxWavs as the translation filled it. Both go back to the caller for the clean-up.
    run.workFiles = run.emaxWavs;
    Sp12ConversionRequest req;
    req.naming.baseName = "DRUMS";
    req.naming.folder = Win("Out\\");
    req.naming.extension = "SP12";
    req.memoryVariant = 2;
    req.sourceSamplerType = kSamplerEmaxII;
    req.wavFiles = &run.workFiles;
    Sp12ConversionCounts counts;
    run.result = ConvertBankToSp12(ctx, internal, req, &run.banks, &run.sp12Wavs, counts);
    // Writing starts only after a successful conversion, so result keeps the first error.
    if (run.result.ok()) run.result = WriteSp12Banks(ctx, run.banks, {});
    return run;
  }
};

TEST_F(Sp12RoundTripTest, AnEmaxBankBecomesAnSp12FileAndComesBackAsAnEmaxBank) {
  Run run = ToSp12(Source());
  ASSERT_TRUE(run.result.ok()) << run.result.text;
  ASSERT_EQ(run.banks.size(), 1u);
  BankRecord loaded;
  std::int32_t reason = -1;
  const LocationRecord file = Location(run.banks[0].locations[0].fullPath);
  ASSERT_TRUE(LoadSp12Image(ctx, 1, 0, kImageTypeSp12SoundBank, &file, {}, {}, &loaded, 1, &reason).ok());
  ASSERT_EQ(loaded.status, kStatusValid);
  EXPECT_EQ(RamSoundCount(loaded), 2);
  // A loaded bank lists the ROM samples as well; without them the two samples of the Emax bank
  // remain.
  EXPECT_EQ(loaded.samples.size() - static_cast<std::size_t>(RomSampleCount(loaded)), 2u);

  InternalBank back;
  WavRecordList generated{NewWavRecord(ctx)};
  std::int32_t count = 0;
  ASSERT_TRUE(GenerateSp12Bank(ctx, kSamplerEmaxII, loaded, file, 0, back, generated, &count, {}).ok());
  ASSERT_EQ(count, 2);
  TargetNamingRecord naming{.targetImageType = kImageTypeEmaxIIBank};
  naming.baseName = "BACK";
  naming.folder = Win("Out\\");
  naming.extension = "EII";
  BankPointerList emax;
  WavRecordList clusterWavs;
  EmaxTranslationOutcome outcome;
  const ResultRecord r = TranslateInternalToEmax(ctx, back,
                                                 {.minRate = 10000,
                                                  .maxRate = 44100,
                                                  .memoryOption = 1,
                                                  .materialiseSetting = 1,
                                                  .naming = naming,
                                                  .progress = {.progressShare = 1000}},
                                                 &emax, clusterWavs, generated, &outcome);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(emax.size(), 1u);
  EXPECT_EQ(emax[0].samples.size(), 2u);
  ASSERT_EQ(emax[0].presets.size(), 1u);
  EXPECT_EQ(emax[0].presets[0].voices.size(), 2u);
  // Temp is empty afterwards only if every step entered its files in one of these five lists. The
  // bank files are in Out and do not count.
  CleanUp({&run.emaxWavs, &run.workFiles, &run.sp12Wavs, &generated, &clusterWavs});
  EXPECT_TRUE(Names("Temp").empty());
}

// The loops come back where they were; the SP-12 keeps no loop for a sound
// that does not loop, so that one comes back over the whole sound.
TEST_F(Sp12RoundTripTest, LoopPointsComeBackFromAnSp12File) {
  const BankRecord source = WavMadeSource();
  WavRecordList sourceWavs;
  // The reference for the comparison. The samples come in bank order, so before[0] is the unlooped
  // one and before[1] the looped one, and the rescaling below depends on that.
  const std::vector<SampleInfo> before = InternalSamples(source, sourceWavs);
  ASSERT_EQ(before.size(), 2u);
  Run run = ToSp12(source);
  ASSERT_TRUE(run.result.ok()) << run.result.text;
  ASSERT_EQ(run.banks.size(), 1u);
  BankRecord loaded;
  std::int32_t reason = -1;
  const LocationRecord file = Location(run.banks[0].locations[0].fullPath);
  ASSERT_TRUE(LoadSp12Image(ctx, 1, 0, kImageTypeSp12SoundBank, &file, {}, {}, &loaded, 1, &reason).ok());
  InternalBank back;
  WavRecordList generated{NewWavRecord(ctx)};
  std::int32_t count = 0;
  ASSERT_TRUE(GenerateSp12Bank(ctx, kSamplerEmaxII, loaded, file, 0, back, generated, &count, {}).ok());
  TargetNamingRecord naming{.targetImageType = kImageTypeEmaxIIBank};
  naming.baseName = "BACK";
  naming.folder = Win("Out\\");
  naming.extension = "EII";
  BankPointerList emax;
  WavRecordList clusterWavs;
  EmaxTranslationOutcome outcome;
  const ResultRecord r = TranslateInternalToEmax(ctx, back,
                                                 {.minRate = 10000,
                                                  .maxRate = 44100,
                                                  .memoryOption = 1,
                                                  .materialiseSetting = 1,
                                                  .naming = naming,
                                                  .progress = {.progressShare = 1000}},
                                                 &emax, clusterWavs, generated, &outcome);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(emax.size(), 1u);
  WavRecordList afterWavs;
  const std::vector<SampleInfo> after = InternalSamples(Reread(emax[0]), afterWavs);
  ASSERT_EQ(after.size(), 2u);
  // The SP-12 plays at 26040 Hz, the Emax takes it back at 22050 Hz: the
  // loops move with the rates, nothing else.
  SampleInfo looped, plain;
  // Two steps, because the sample passes through both rates and rounding at 26040 Hz can shift a
  // point that a direct step to 22050 Hz would not. The second call reads and writes the same
  // record.
  RescaleSampleInfo(ctx, 26040, before[1], &looped);
  RescaleSampleInfo(ctx, 22050, looped, &looped);
  RescaleSampleInfo(ctx, 26040, before[0], &plain);
  RescaleSampleInfo(ctx, 22050, plain, &plain);
  // The expected values are chosen by loopOn and not by position, so the order of the returned
  // samples does not matter. A looped sample that lost its loop would be measured against the
  // plain one, which is why the sum of loopOn is checked afterwards.
  for (const SampleInfo& s : after) {
    SCOPED_TRACE(s.sourceNumber);
    const bool loops = s.loopOn == 1;
    EXPECT_EQ(s.sampleRate, 22050);
    EXPECT_EQ(s.loopStart, loops ? looped.loopStart : 0);
    EXPECT_EQ(s.loopLength, loops ? looped.loopLength : plain.length);
  }
  EXPECT_EQ(after[0].loopOn + after[1].loopOn, 1) << "the looped sample loops, the other does not";
  CleanUp({&sourceWavs, &afterWavs, &run.emaxWavs, &run.workFiles, &run.sp12Wavs, &generated, &clusterWavs});
}

// Through an Emulator III bank the loops of both samples come back as they were.
TEST_F(Sp12RoundTripTest, LoopPointsComeBackFromAnEmulatorIIIBank) {
  const BankRecord source = WavMadeSource();
  WavRecordList sourceWavs;
  const std::vector<SampleInfo> before = InternalSamples(source, sourceWavs);
  ASSERT_EQ(before.size(), 2u);
  InternalBank internal;
  (void)InitBankHeader(ctx, 0, &internal);
  WavRecordList emaxWavs{NewWavRecord(ctx)};
  std::int32_t count = 0;
  ASSERT_TRUE(TranslateEmaxToInternal(ctx, source, source.locations[0], 0, &internal, emaxWavs, &count, {}).ok());
  EiiiTranslationRequest request;
  request.naming.baseName = "OUT";
  request.naming.folder = Win("Out\\");
  request.naming.extension = "E3B";
  std::vector<EiiiBank> banks;
  WavRecordList temporary = emaxWavs, clusterWavs;
  ResultRecord r = TranslateInternalToEmuIII(ctx, internal, request, &banks, temporary, clusterWavs, nullptr);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(banks.size(), 1u);
  ASSERT_TRUE(GenerateEiiiBanks(ctx, banks, clusterWavs, {}).ok());
  const LocationRecord l = banks[0].header->locations.front();
  BankHeader header;
  EiiiBankLayout layout;
  ASSERT_TRUE(ReadEiiiBankHeader(ctx, l, &header, &layout).ok());
  EiiiBank read = NewEiiiBank(ctx);
  ASSERT_TRUE(LoadEiiiBank(ctx, l, header, &read, layout, nullptr).ok());
  InternalBank back;
  (void)InitBankHeader(ctx, 0, &back);
  WavRecordList generated{NewWavRecord(ctx)};
  r = TranslateEmuIIIToInternal(ctx, read, l, 0, &back, generated, &count, {});
  ASSERT_TRUE(r.ok()) << r.text;
  TargetNamingRecord naming{.targetImageType = kImageTypeEmaxIIBank};
  naming.baseName = "BACK";
  naming.folder = Win("Out\\");
  naming.extension = "EII";
  BankPointerList emax;
  WavRecordList emaxClusterWavs;
  EmaxTranslationOutcome outcome;
  r = TranslateInternalToEmax(ctx, back,
                              {.minRate = 10000,
                               .maxRate = 44100,
                               .memoryOption = 1,
                               .materialiseSetting = 1,
                               .naming = naming,
                               .progress = {.progressShare = 1000}},
                              &emax, emaxClusterWavs, generated, &outcome);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(emax.size(), 1u);
  WavRecordList afterWavs;
  const std::vector<SampleInfo> after = InternalSamples(Reread(emax[0]), afterWavs);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(i);
    // Compared by position and without rescaling, unlike the SP-12 test: this path has to keep the
    // length, both loop values and the loop switch, also for the sample that does not loop.
    EXPECT_EQ(after[i].length, before[i].length);
    EXPECT_EQ(after[i].loopStart, before[i].loopStart);
    EXPECT_EQ(after[i].loopLength, before[i].loopLength);
    EXPECT_EQ(after[i].loopOn, before[i].loopOn);
  }
  CleanUp({&sourceWavs, &emaxWavs, &temporary, &clusterWavs, &generated, &emaxClusterWavs, &afterWavs});
}

TEST_F(Sp12RoundTripTest, AFailedWriteAtAnyStepLeavesTempAsTheListsSay) {
  Touch("Temp/KEEP.WAV");
  const BankRecord source = Source();
  int failures = 0;
  // Each pass lets a later write in Temp fail, until a run makes fewer writes than nth and the
  // fault stays unused. That run must succeed and ends the loop. With 6 writes in a run, nth = 7
  // would be the clean pass and failures would be 6.
  for (int nth = 1; nth <= 60; ++nth) {
    plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, "P:\\QORV\\Temp\\*", nth, 112);
    Run run = ToSp12(source);
    // Has to be read before ResetFaults, which clears a fault that is still pending and would make
    // every pass look as if it had fired. The reset comes before CleanUp so that the deletion runs
    // without faults.
    const bool fired = plat::testing::PendingFaults() == 0;
    plat::testing::ResetFaults();
    CleanUp({&run.emaxWavs, &run.workFiles, &run.sp12Wavs});
    // KEEP.WAV is in no list and has to survive, while every file of the failed run has to be
    // reachable through the three lists.
    EXPECT_EQ(Names("Temp"), (std::vector<std::string>{"KEEP.WAV"})) << "write " << nth;
    if (!fired) {
      EXPECT_TRUE(run.result.ok()) << run.result.text;
      break;
    }
    ++failures;
    EXPECT_FALSE(run.result.ok()) << nth;
  }
  EXPECT_GE(failures, 4) << "the source files, the working copies and the converted files were each tried";
}

} // namespace
} // namespace qorv
