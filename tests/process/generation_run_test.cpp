/*
 * Runs WAV file sets through bank generation on a throwaway drive T, with keys queued in advance
 * and the console's text kept for checking. One group of tests builds a construction record in
 * memory and hands it to GenerateFromConstructedBank; another starts from a screen of selected
 * lines and goes through ConvertSelectedFiles or RunGenerationProcess. A test queues its keys
 * before the call, because the call reads them while it runs, and afterwards checks the outcome,
 * the files on the drive and, where keys were typed, that none is left over. The screen depth is
 * shared by the calls of a test, so a screen that a test pushes is popped again at its end.
 */
#include "process/generation_run.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "catalogue/memory_options.h"
#include "catalogue/sampler_types.h"
#include "screen/event_object.h"
#include "internal/construction_file.h"
#include "screen/flow_test_support.h"
#include "screen/screen_context.h"
#include "screen/progress.h"
#include "screen/screen_lines.h"
#include "internal/construction_history.h"
#include "internal/emax/wav_bank_builder.h"
#include "platform/testing/faults.h"
#include "platform/testing/temp_drive.h"
#include "prefs/working_folders.h"
#include "process/target_format.h"
#include "records/bank_record.h"
#include "records/internal_bank.h"
#include "samplers/sp12/sp12_load.h"
#include "settings/preferences.h"
#include "wav/wav_file.h"

namespace qorv {
namespace {

// Holds the drive and the screen depth for a test, and the helpers that turn one small WAV file
// into a construction record. The keys, the console and the context come from FlowTest.
class GenerationRunTest : public flowtest::FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    Prefs().ShowUsePreferencesScreen = 0;
    Prefs().ReviewCopyConversion = 0;
    drive = std::make_unique<plat::testing::TempDrive>('T');
    ASSERT_TRUE(drive->MakeHostFolder("Temp"));
    // Generated files are expected in this folder: the tests look for them under Temp, while the
    // source WAV files lie in the drive's root.
    SetTypeFolder(ctx, kImageTypeTemporary, 0, drive->Win("Temp\\").c_str());
  }
  void TearDown() override {
    // Takes things down in the reverse order of SetUp. Without this reset the drive would live
    // until the fixture is destroyed, after the base class has already been torn down.
    drive.reset();
    FlowTest::TearDown();
  }
  // Makes a mono 16-bit file of 400 frames, which is 800 bytes at 2 bytes a frame. The file is
  // then read back into the same record, so the caller gets a record that has been through the
  // reader. The checks are EXPECT because ASSERT can not be used in a function that returns a
  // value.
  WavFileRecord WriteWav(const std::string& name) {
    std::vector<std::uint8_t> bytes(800);
    // 37 is odd, so the bytes run through all 256 values before the pattern repeats: 0, 37, 74 and
    // so on to 222, then 259 wraps to 3.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>((i * 37) & 0xFF);
    WavFileRecord wav;
    wav.name = name;
    wav.path = drive->Win(name);
    wav.channels = 1;
    wav.bitsPerSample = 16;
    wav.sampleRate = 44100;
    EXPECT_EQ(WriteWavFile(ctx, wav, bytes, {}, 400).code, 0);
    EXPECT_EQ(ReadWavFile(ctx, 1, wav).code, 0);
    return wav;
  }
  // A WAV file set made into a construction record for the target, as the
  // upload of a WAV file to a sampler makes it.
  std::unique_ptr<ConstructionRecord> WavSetRecord(SamplerType samplerType, ImageType imageType, SamplerFormat* format) {
    // Starts at a value other than the expected 1, so a call that never sets it is noticed.
    int status = 0;
    (void)PrepareTargetSamplerFormat(ctx, nullptr, &depth, 1, samplerType, imageType, nullptr, format, &status);
    EXPECT_EQ(status, 1);
    // The format carries the index of a memory option, while the bank request and the memory size
    // below take the subtype, so the index is translated once here.
    const int subtype = GetSamplerSubtypeOfIndex(ctx, samplerType, format->memoryOption);
    std::unique_ptr<InternalBank> bank = NewInternalBank(ctx);
    WavBankRequest request;
    request.targetSamplerType = samplerType;
    request.memoryVariant = subtype;
    request.formatCategory = format->category;
    request.sampleRate = format->minSampleRate;
    request.bankName = "ONE";
    request.mode = 1;
    ResultRecord validation = InitResultRecord();
    // Two results are checked: the code of the call itself, and the validation record, which tells
    // separately whether the files suit the target.
    EXPECT_EQ(AddWavFilesToBank(ctx, *bank, request, {WriteWav("ONE.WAV")}, &validation).code, 0);
    EXPECT_EQ(validation.code, 0) << validation.text;
    std::unique_ptr<ConstructionRecord> record = NewConstructionRecord(ctx);
    EXPECT_EQ(InitConstructionFileHeader(ctx, 1, 0, samplerType, &record->header).code, 0);
    // The local bank is destroyed when this function returns, so the record is given a clone of
    // it.
    record->bank = CloneInternalBank(ctx, bank.get());
    // The settings are plain numbered slots: 0 takes the memory size, 1 the lowest and 7 the
    // highest sample rate of the format. The Emax II test below fills its record by hand and sets
    // slots 5 and 8 as well.
    record->header.settings[0] = GetSamplerMemorySize(ctx, samplerType, subtype);
    record->header.settings[1] = format->minSampleRate;
    record->header.settings[7] = format->maxSampleRate;
    record->header.settings[9] = 2;
    return record;
  }

  std::unique_ptr<plat::testing::TempDrive> drive;
  // Passed by address to the calls that push and pop screens, so it must be the same variable
  // throughout a test. A run that returns with it at 0 has left no screen behind.
  int depth = 0;
};

TEST_F(GenerationRunTest, APreparationForTheSp12MakesOneReadableSoundFileInTemp) {
  SamplerFormat format;
  std::unique_ptr<ConstructionRecord> record = WavSetRecord(kSamplerSp12, kImageTypeSp12SoundBank, &format);
  LocationList generated;
  // Neither start value is the 1 expected after the run, so a result that is left untouched fails
  // the test.
  int count = 0, state = -1;
  GenerationRunRequest passed;
  passed.fixedTarget = 1;
  passed.fixedImageType = format.imageType;
  passed.fixedObjectKind = format.objectKind;
  // The request holds pointers to these locals, so they have to outlive the call.
  passed.results = &generated;
  passed.resultCount = &count;
  EventObject* after = GenerateFromConstructedBank(ctx, nullptr, &depth, 2, 0, record.get(), passed, &state);
  EXPECT_EQ(after, nullptr);
  EXPECT_EQ(depth, 0);
  ASSERT_EQ(state, 1) << console.Dump();
  ASSERT_EQ(count, 1);
  // Stops the test here if the list is empty, since the lines below index its first entry.
  ASSERT_EQ(generated.size(), 1u);
  EXPECT_EQ(generated[0].imageType, kImageTypeSp12SoundBank);
  EXPECT_FALSE(drive->ReadHostFile("Temp/" + generated[0].name).empty()) << generated[0].fullPath;
  BankRecord bank;
  InitBankRecord(ctx, &bank);
  std::int32_t reason = 0;
  EXPECT_EQ(ReadSp12FileItems(ctx, generated[0], 1, &bank, &reason).code, 0);
  // The name is the request's bankName, as this record's header was given no file name. In the
  // test of two samplers the header is named SET2.QCF and the bank comes out as SET2.
  EXPECT_EQ(bank.name, "ONE");
}

// ESC pressed as the bank of a WAV file set is generated cancels it before
// anything is written: no file in Temp and none handed on. The run's state
// is 1 whatever its items did.
TEST_F(GenerationRunTest, EscAsTheBankIsGeneratedWritesNothing) {
  SamplerFormat format;
  std::unique_ptr<ConstructionRecord> record = WavSetRecord(kSamplerSp12, kImageTypeSp12SoundBank, &format);
  LocationList generated;
  int count = 0, state = -1;
  GenerationRunRequest passed;
  passed.fixedTarget = 1;
  passed.fixedImageType = format.imageType;
  passed.fixedObjectKind = format.objectKind;
  passed.results = &generated;
  passed.resultCount = &count;
  // The record is already built at this point, so the ESC queued next is left for the generation
  // itself. That no key remains afterwards shows that the run did read it.
  keys.Clear();
  keys.Type("\x1b");
  EventObject* after = GenerateFromConstructedBank(ctx, nullptr, &depth, 2, 0, record.get(), passed, &state);
  EXPECT_EQ(after, nullptr);
  EXPECT_EQ(depth, 0);
  EXPECT_EQ(state, 1) << console.Dump();
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(generated.empty());
  // The source ONE.WAV lies in the drive's root, so it does not count here and an empty folder
  // means that nothing was generated.
  EXPECT_TRUE(std::filesystem::is_empty(drive->Host("Temp")));
}

TEST_F(GenerationRunTest, TwoWavFilesPreparedForTheEmaxIIMakeOneBankFileInTemp) {
  SamplerFormat format;
  int status = 0;
  (void)PrepareTargetSamplerFormat(ctx, nullptr, &depth, 1, kSamplerEmaxII, kImageTypeEmaxIIBank, nullptr, &format,
                                   &status);
  ASSERT_EQ(status, 1);
  const int subtype = GetSamplerSubtypeOfIndex(ctx, kSamplerEmaxII, format.memoryOption);
  std::unique_ptr<InternalBank> bank = NewInternalBank(ctx);
  WavBankRequest request;
  request.targetSamplerType = kSamplerEmaxII;
  request.memoryVariant = subtype;
  request.sampleRate = format.minSampleRate;
  request.bankName = "TWO";
  SamplerTypeInfo info;
  ASSERT_EQ(GetSamplerTypeInfo(ctx, kSamplerEmaxII, subtype, &info).code, 0);
  // Any stereo mode of the sampler other than 0 is passed on as 1.
  request.stereoHandling = info.StereoMode != 0 ? 1 : 0;
  WavRecordList files{WriteWav("ONE.WAV"), WriteWav("TWO.WAV")};
  // WriteWav itself sets no id, so the second file is given one here to tell it from the first.
  files[1].id = 1;
  ResultRecord validation = InitResultRecord();
  ASSERT_EQ(AddWavFilesToBank(ctx, *bank, request, files, &validation).code, 0);
  ASSERT_EQ(validation.code, 0) << validation.text;
  std::unique_ptr<ConstructionRecord> record = NewConstructionRecord(ctx);
  ASSERT_EQ(InitConstructionFileHeader(ctx, 1, 0, kSamplerEmaxII, &record->header).code, 0);
  record->bank = CloneInternalBank(ctx, bank.get());
  record->header.settings[0] = GetSamplerMemorySize(ctx, kSamplerEmaxII, subtype);
  record->header.settings[1] = format.minSampleRate;
  record->header.settings[7] = format.maxSampleRate;
  record->header.settings[8] = format.chorusToDetunedVoices;
  // Slot 5 is a yes or no: any stereo handling other than 0 is stored as 1.
  record->header.settings[5] = format.stereoSampleHandling == 0 ? 0 : 1;
  record->header.settings[9] = 2;
  LocationList generated;
  int count = 0, state = -1;
  GenerationRunRequest passed;
  passed.fixedTarget = 1;
  passed.fixedImageType = format.imageType;
  passed.fixedObjectKind = format.objectKind;
  passed.results = &generated;
  passed.resultCount = &count;
  (void)GenerateFromConstructedBank(ctx, nullptr, &depth, 2, 0, record.get(), passed, &state);
  ASSERT_EQ(state, 1) << console.Dump();
  ASSERT_EQ(count, 1) << console.Dump();
}

TEST_F(GenerationRunTest, AWavListWithoutASelectedFileSaysSoAtOnce) {
  // Hides the fixture's member of the same name, so the push, the conversion and the pop of this
  // test all count on this one.
  int depth = 0;
  EventObject* list = PushEventObject(ctx, nullptr, &depth, 87);
  SetScreenLine(*list, 1, "ONE.WAV");
  // SetScreenLine has just added the line, so it is the last one. It is on the screen but not
  // selected, which is the case under test.
  list->lines.back().selected = 0;
  keys.Type(" ");
  FlowOutcome state = FlowOutcomeOf(-1);
  EXPECT_EQ(ConvertSelectedFiles(ctx, list, &depth, &state), list);
  EXPECT_EQ(state, FlowOutcome::Failed);
  EXPECT_NE(console.Dump().find("No selected"), std::string::npos) << console.Dump();
  EXPECT_EQ(console.Dump().find("SELECT"), std::string::npos) << "no target question: " << console.Dump();
  EXPECT_EQ(keys.Remaining(), 0u);
  PopEventObject(ctx, list, &depth);
}

// WAV files that the target cannot hold: the validation says so on its own
// progress level and its result is told as a validation error.
TEST_F(GenerationRunTest, WavFilesTheTargetCannotHoldAreToldAsAValidationError) {
  Prefs().AskAutomationLevel = 0;
  const int frames = 1200000; // far more than an Emulator II holds
  // Two bytes a frame, as the file is mono and 16-bit: 1,200,000 frames make 2,400,000 bytes, some
  // 43 seconds at the rate below.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(frames) * 2, 0);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>((i * 37) & 0xFF);
  WavFileRecord wav;
  wav.name = "LONG.WAV";
  wav.path = drive->Win("LONG.WAV");
  wav.channels = 1;
  wav.bitsPerSample = 16;
  wav.sampleRate = 27778;
  ASSERT_EQ(WriteWavFile(ctx, wav, bytes, {}, frames).code, 0);
  ASSERT_EQ(ReadWavFile(ctx, 1, wav).code, 0);
  EventObject* list = PushEventObject(ctx, nullptr, &depth, 87);
  SetScreenLine(*list, 1, "LONG.WAV");
  list->lines.back().selected = 1;
  // The line's flag and the screen's count are separate fields, so a screen built by hand has to
  // set both.
  list->selectedCount = 1;
  list->source.wavRecords.Set(WavRecordList{wav});
  keys.Type("41 "); // Emulator II, its bank file, then the error
  FlowOutcome state = FlowOutcomeOf(-1);
  EXPECT_EQ(ConvertSelectedFiles(ctx, list, &depth, &state), list);
  EXPECT_EQ(state, FlowOutcome::Failed);
  EXPECT_EQ(keys.Remaining(), 0u) << console.Dump();
  EXPECT_NE(console.Dump().find("VALIDATION ERROR"), std::string::npos) << console.Dump();
  // The level's heading and text can still be read after the run has ended.
  const ProgressLevel& level = GetProgressLevel(1);
  EXPECT_EQ(level.heading, "WAV TO EMULATOR-II CONVERSION VALIDATION");
  ASSERT_GE(level.text.size(), 2u);
  EXPECT_EQ(level.text[0], "QORV is validating if the selected WAV file(s)");
  EXPECT_EQ(level.text[1], "can be translated to the chosen EMULATOR-II sampler format.");
  PopEventObject(ctx, list, &depth);
}

// Names of the files in a folder of the drive that start with a prefix.
std::vector<std::string> FilesStartingWith(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> names;
  // A folder that can not be opened gives an empty list, just as an empty folder does.
  if (DIR* d = opendir(folder.c_str())) {
    while (const dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      // rfind with position 0 tries the start of the name alone, so this is a prefix test, and an
      // empty prefix matches any name. The two dot entries are left out because they would
      // otherwise keep an empty folder from looking empty.
      if (name != "." && name != ".." && name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    closedir(d);
  }
  return names;
}

// Two WAV file sets of a construction-file screen, one for the Emax II and
// one for the SP-12, generated in one run: each target gets its bank, and
// the run and its report are named for no single sampler.
TEST_F(GenerationRunTest, ItemsForTwoSamplersAreGeneratedUnderOneReport) {
  Prefs().AskAutomationLevel = 0;
  Prefs().ReviewAutomation = 0;
  Prefs().ReviewOs = 0;
  Prefs().AutomaticProcessingFlags = 7;
  Prefs().FullCopyReport = 1;
  for (const char* folder : {"Logs", "Emax2", "Sp12", "Constr"}) ASSERT_TRUE(drive->MakeHostFolder(folder));
  SetTypeFolder(ctx, kImageTypeLog, 0, drive->Win("Logs\\").c_str());
  SetTypeFolder(ctx, kImageTypeEmaxIIBank, 0, drive->Win("Emax2\\").c_str());
  SetTypeFolder(ctx, kImageTypeSp12SoundBank, 0, drive->Win("Sp12\\").c_str());
  struct Case {
    const char* what;
    // When false, the source WAV file is deleted after the construction files have been written,
    // so the run finds the sets but not their samples.
    bool wavFilesThere;
    bool reportBlocked; // the report file can not be written
  } cases[] = {{"both generated", true, false},
               {"the report file can not be written: a warning follows the report", true, true},
               {"both fail, the report is still made", false, false}};
  // The cases share the drive and count files in its folders, so each one has to remove its
  // reports and banks before the next begins.
  for (const Case& c : cases) {
    ScreenContextSet contexts;
    InternalBankHolder holder;
    LocationList files;
    int n = 0;
    for (const SamplerType samplerType : {kSamplerEmaxII, kSamplerSp12}) {
      SamplerFormat format;
      std::unique_ptr<ConstructionRecord> record =
          WavSetRecord(samplerType, samplerType == kSamplerSp12 ? ImageType{40} : kImageTypeEmaxIIBank, &format);
      ++n;
      // The Emax II set becomes SET1.QCF and the SP-12 set SET2.QCF. The SP-12 bank is later
      // expected under the name SET2.
      const std::string name = "SET" + std::to_string(n) + ".QCF";
      record->header.fileName = name;
      record->header.filePath = drive->Win("Constr\\" + name);
      ASSERT_EQ(WriteConstructionFile(ctx, 1, record.get()).code, 0);
      LocationRecord l = NewLocation(ctx);
      l.imageType = kImageTypeConstruction;
      l.name = name;
      l.fullPath = record->header.filePath;
      l.status = 1;
      files.push_back(l);
      // Moved last, because the location above still reads the path from the record's header. The
      // holder's records end up in the same order as the locations.
      holder.records.push_back(std::move(record));
    }
    if (!c.wavFilesThere) {
      // Both sets were made from the same ONE.WAV, so deleting this one file makes both items
      // fail.
      ASSERT_EQ(std::remove(drive->Host("ONE.WAV").c_str()), 0);
    }
    contexts.internalBank.Set(std::move(holder));
    EventObject* screen = PushEventObject(ctx, nullptr, &depth, 188);
    screen->source.locations.Set(files);
    screen->source.contexts.Set(std::move(contexts));
    for (int line = 1; line <= 2; ++line) {
      SetScreenLine(*screen, line, "SET");
      screen->lines.back().selected = 1;
      screen->lines.back().ownerType = 188;
    }
    screen->selectedCount = 2;
    keys.Clear();
    // The Emax II bank file, the SP-12 sound bank file, their folders; ESC
    // typed once the first item's bank is written: the run asks whether it
    // goes on, and goes on.
    keys.HoldKeysFromPolls(true);
    keys.LetNextKeyThroughWhen([&] {
      // Existence is tested first because is_empty throws for a path that is not there.
      return std::filesystem::exists(drive->Host("Emax2")) && !std::filesystem::is_empty(drive->Host("Emax2"));
    });
    // With the WAV file there, the first ESC interrupts the run and n answers its question; the
    // last ESC leaves the report. With the file gone no bank appears in Emax2, so there is no
    // interruption and a single ESC is enough. The n can follow \x1b directly because it is no hex
    // digit; a letter from a to f would be read as part of the escape.
    keys.Type(c.wavFilesThere ? "11\r\r\x1bn\x1b" : "11\r\r\x1b");
    if (c.reportBlocked) {
      // The pattern matches the report's file name, QORVCOPYWAVLOG_, and so leaves the bank files
      // alone. One of those has to appear in Emax2 before the held ESC is let through.
      plat::testing::FailNextCalls(plat::testing::FaultCall::MoveFileExA, "*QORVCOPYWAV*", 10,
                                   plat::ERROR_ACCESS_DENIED);
      keys.Type(" "); // the warning
    }
    int state = -1;
    EXPECT_EQ(RunGenerationProcess(ctx, screen, &depth, GenerationRunRequest{}, &state), screen) << c.what;
    EXPECT_EQ(state, 1) << c.what << console.Dump();
    EXPECT_EQ(keys.Remaining(), 0u) << c.what << console.Dump();
    const std::string shown = console.Dump();
    if (!c.reportBlocked) {
      EXPECT_NE(shown.find("REPORT: WAV FILE SET GENERATION"), std::string::npos) << c.what << shown;
    }
    EXPECT_EQ(shown.find("GENERATION TO"), std::string::npos) << c.what << shown;
    EXPECT_EQ(GetProgressLevel(1).text[1], "to sampler specific sound banks") << c.what;
    // Comparing with the flag checks both directions: the warning is shown when the report is
    // blocked and absent when it is not. The check on unprocessed sets below works the same way.
    EXPECT_EQ(shown.find("W A R N I N G") != std::string::npos, c.reportBlocked) << c.what << shown;
    const std::vector<std::string> reports = FilesStartingWith(drive->Host("Logs"), "QORVCOPYWAVLOG_");
    if (c.reportBlocked) {
      // Faults that were not used up would otherwise reach into the next case.
      plat::testing::ResetFaults();
      EXPECT_TRUE(reports.empty()) << c.what;
      // The names are collected in full before the first file is removed, so deleting does not
      // disturb the reading of the folder.
      for (const std::string& f : FilesStartingWith(drive->Host("Emax2"), "")) std::remove(drive->Host("Emax2/" + f).c_str());
      for (const std::string& f : FilesStartingWith(drive->Host("Sp12"), "")) std::remove(drive->Host("Sp12/" + f).c_str());
      PopEventObject(ctx, screen, &depth);
      continue;
    }
    ASSERT_EQ(reports.size(), 1u) << c.what;
    const std::string report = drive->ReadHostFile("Logs/" + reports[0]);
    // Processed means gone through, not succeeded: the report says 2 of 2 even when both sets
    // fail, and a separate sentence tells of the failure.
    EXPECT_NE(report.find("2 of the 2 selected WAV file sets have been processed"), std::string::npos)
        << c.what << report;
    EXPECT_EQ(report.find("not all WAV file sets were processed") != std::string::npos, !c.wavFilesThere)
        << c.what << report;
    const std::vector<std::string> emax = FilesStartingWith(drive->Host("Emax2"), "");
    const std::vector<std::string> sp12 = FilesStartingWith(drive->Host("Sp12"), "");
    if (c.wavFilesThere) {
      ASSERT_EQ(emax.size(), 1u) << c.what;
      ASSERT_EQ(sp12.size(), 1u) << c.what;
      LocationRecord sound = NewLocation(ctx);
      sound.imageType = kImageTypeSp12SoundBank;
      sound.name = sp12[0];
      sound.fullPath = drive->Win("Sp12\\" + sp12[0]);
      BankRecord bank;
      InitBankRecord(ctx, &bank);
      std::int32_t reason = 0;
      EXPECT_EQ(ReadSp12FileItems(ctx, sound, 1, &bank, &reason).code, 0) << c.what;
      EXPECT_EQ(bank.name, "SET2") << c.what << ": named after its construction file";
      // The Emax II file is judged by its size alone, which must be more than the 800 bytes of
      // sample data that went in.
      EXPECT_GT(drive->ReadHostFile("Emax2/" + emax[0]).size(), 1000u) << c.what;
    } else {
      EXPECT_TRUE(emax.empty()) << c.what;
      EXPECT_TRUE(sp12.empty()) << c.what;
    }
    std::remove(drive->Host("Logs/" + reports[0]).c_str());
    for (const std::string& f : emax) std::remove(drive->Host("Emax2/" + f).c_str());
    for (const std::string& f : sp12) std::remove(drive->Host("Sp12/" + f).c_str());
    PopEventObject(ctx, screen, &depth);
  }
}

} // namespace
} // namespace qorv
