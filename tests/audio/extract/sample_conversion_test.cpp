/*
 * Runs ConvertSamplesToWav on hand-built requests and checks the screens, outcomes, item records
 * and WAV files it leaves. A request points to sample lists, bank records and name parts owned by
 * the test, so these must outlive the call and agree with the counts set beside them. Keys are
 * scripted before the call. Where an exception ends the conversion, the test itself frees the menu
 * chain and puts depth back to 1. The first tests build their request on the spot; the later ones
 * share a fixture whose empty middle sample provokes an error.
 */
#include "audio/extract/sample_conversion.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/program_wiring.h"
#include "audio/player/sample_items.h"
#include "base/service_registry.h"
#include "catalogue/image_types.h"
#include "catalogue/sample_list_traits.h"
#include "catalogue/sampler_type_names.h"
#include "platform/base.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/temp_drive.h"
#include "prefscreens/preference_screen_test_support.h"
#include "records/bank_record.h"
#include "records/emu3/emu3_records.h"
#include "records/sampler_family.h"
#include "records/sf2/sf2_records.h"
#include "samplers/akai/akai_sample.h"
#include "screen/progress.h"

namespace qorv {
namespace {

class SampleConversionTest : public preftest::PreferenceScreenTest {
protected:
  // Runs a conversion of one hard-disk item that converts none of its
  // samples and tells whether the item took a progress level of its own.
  bool TakesOwnProgressLevel(SampleConversionRequest& request) {
    // These fields are overwritten whatever the caller put in them, so callers need not set them.
    // The item numbers give the 1/1 that the heading check below looks for.
    request.objectKind = 4;
    request.itemIndex = request.itemCount = 1;
    request.temporaryCount = 1;
    InitFileNameRecord(ctx, &request.targetName);
    (void)ConvertSamplesToWav(ctx, menu, &depth, request, ProgressPart{.progressOn = 1, .progressShare = 1000}, {});
    // Copied into a string before the menu chain is freed. Level 1 gives the answer: it carries
    // the item's heading only if the conversion opened that level for the item.
    const std::string heading = GetProgressLevel(1).heading;
    // The callers loop over several cases, so child menus left by the conversion are freed and
    // depth goes back to 1; the next case then starts from the same menu state.
    if (menu->child != nullptr) FreeEventObjectChain(ctx, menu->child);
    menu->child = nullptr;
    depth = 1;
    // rfind from position 0 is a prefix test: text that follows 1/1 in the heading does not
    // matter.
    return heading.rfind("PROCESSING ITEM 1/1", 0) == 0;
  }
};

// The sample is valid and selected, so the conversion has to name its file, but the list of name
// part numbers holds 1 and the sample's number is 2. The lookup goes by number, not by position:
// the one part at hand is not used for the one sample. The result is error 1633 and the end of the
// program.
TEST_F(SampleConversionTest, ASampleWithoutANamePartIsAnInconsistency) {
  LocationRecord source;
  InitLocation(ctx, &source);
  source.imageType = kImageTypeEmaxIBank;
  source.name = "PIANO.EIB";
  source.fullPath = "T:\\PIANO.EIB";
  const LocationList files{source};
  BankSample sample;
  sample.number = 2;
  sample.status = kStatusValid;
  const std::vector<BankSample> samples{sample};
  const std::vector<std::string> parts{"_S1"};
  const std::vector<std::int32_t> numbers{1}; // sample 2 has no name part
  SampleConversionRequest request;
  request.samplerType = kSamplerEmaxI;
  request.imageType = kImageTypeEmaxIBank;
  request.objectKind = 1;
  request.source = source;
  request.temporaryFiles = &files;
  request.temporaryCount = 1;
  request.bankSamples = &samples;
  BankRecord bank = NewBankRecord(ctx);
  // The bank record and the request both get the same sample list, so the missing name part is the
  // one thing out of step here.
  bank.samples = samples;
  request.loadedBank = &bank;
  request.preparedSampleCount = request.preparedConvertibleCount = 1;
  // The marks select samples by status: both equal the status of the sample, which makes it one to
  // convert.
  request.selectMarkA = request.selectMarkB = kStatusValid;
  request.nameParts = &parts;
  request.namePartNumbers = &numbers;
  request.prefixMode = 0; // one name per sample
  InitFileNameRecord(ctx, &request.targetName);
  // Has to be typed before the call, because the error screen reads its key from the script while
  // the conversion is still running.
  keys.Type("x");
  FlowOutcome state = FlowOutcomeOf(-1);
  EXPECT_THROW(ConvertSamplesToWav(ctx, menu, &depth, request, ProgressPart{.progressShare = 1000}, {.state = &state}),
               plat::ProcessExit);
  EXPECT_TRUE(Shows("1633")) << console.Dump();
  EXPECT_TRUE(Shows("information is missing for sample 2 in EMAX-I bank file T:\\PIANO.EIB.")) << console.Dump();
  // ProcessExit leaves the conversion in the middle of a screen, so the menu chain is still
  // attached and has to be freed by hand.
  if (menu->child != nullptr) FreeEventObjectChain(ctx, menu->child);
  menu->child = nullptr;
  depth = 1;
}

// Each family's writer reads the bank loaded in its own record: with only
// the other families' banks loaded, its sample is not processed.
TEST_F(SampleConversionTest, AWriterWithoutItsFamilysLoadedBankProcessesNothing) {
  struct Case {
    SamplerType samplerType;
    ImageType imageType;
  };
  // The sampler type chooses the writer, and with it which of the three bank records is needed.
  // The image type is the bank file type that belongs to the same sampler.
  const Case cases[] = {
      {kSamplerEmaxI, kImageTypeEmaxIBank},           {kSamplerEmulatorII, kImageTypeEmuIIBank},
      {kSamplerEmulatorIII, kImageTypeEmuIIIBank},    {kSamplerEsi, kImageTypeEsiBank},
      {kSamplerSoundFont, kImageTypeSoundFontBank},   {kSamplerEmulatorI, kImageTypeEmuIBank},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.samplerType);
    LocationRecord source;
    InitLocation(ctx, &source);
    source.imageType = c.imageType;
    source.name = "BANK";
    source.fullPath = "T:\\BANK";
    const LocationList files{source};
    // All three sample lists are filled with one sample numbered 1, whatever the family, so a
    // sample is found in each case and the run gets as far as asking for the bank.
    BankSample bankSample;
    bankSample.number = 1;
    bankSample.status = kStatusValid;
    const std::vector<BankSample> bankSamples{bankSample};
    EiiiSample eiiiSample;
    eiiiSample.number = 1;
    eiiiSample.status = kStatusValid;
    const std::vector<EiiiSample> eiiiSamples{eiiiSample};
    Sf2Sample sf2Sample;
    sf2Sample.number = 1;
    const Sf2SampleList sf2Samples{sf2Sample};
    const BankRecord bank = NewBankRecord(ctx);
    const EiiiBank eiiiBank = NewEiiiBank(ctx);
    const Sf2Bank sf2Bank = NewSf2Bank(ctx);
    // Tells which of the three lists the sampler type uses; the same answer decides below which
    // bank record is held back.
    const SampleListTraits& listed = SampleListTraitsOf(c.samplerType);
    SampleConversionRequest request;
    request.samplerType = c.samplerType;
    request.imageType = c.imageType;
    request.objectKind = 1;
    request.source = source;
    request.temporaryFiles = &files;
    request.temporaryCount = 1;
    request.bankSamples = &bankSamples;
    request.eiiiSamples = &eiiiSamples;
    request.sf2Samples = &sf2Samples;
    // The record that goes with the family's own list is null and the other two are set. For a
    // family listed under kSf2Samples, for instance, loadedBank and loadedEiiiBank point to
    // records and loadedSf2Bank is null. A writer that took any loaded bank for its own would miss
    // the error expected below.
    request.loadedBank = listed.list == SampleListRecord::kBankSamples ? nullptr : &bank;
    request.loadedEiiiBank = listed.list == SampleListRecord::kEiiiSamples ? nullptr : &eiiiBank;
    request.loadedSf2Bank = listed.list == SampleListRecord::kSf2Samples ? nullptr : &sf2Bank;
    request.preparedSampleCount = request.preparedConvertibleCount = 1;
    request.selectMarkA = request.selectMarkB = kStatusValid;
    request.prefixMode = 1;
    InitFileNameRecord(ctx, &request.targetName);
    // Drops a key that an earlier case may have left, so that the error screen of this case gets
    // its own x.
    keys.Clear();
    keys.Type("x");
    EXPECT_THROW(ConvertSamplesToWav(ctx, menu, &depth, request, ProgressPart{.progressShare = 1000}, {}),
                 plat::ProcessExit);
    EXPECT_TRUE(Shows("1732")) << console.Dump();
    EXPECT_TRUE(Shows("Bank information is missing.")) << console.Dump();
    if (menu->child != nullptr) FreeEventObjectChain(ctx, menu->child);
    menu->child = nullptr;
    depth = 1;
  }
}

// An Akai hard-disk item takes a progress level of its own only when its
// valid samples (status 1 or 98) are long; an invalid one does not count.
TEST_F(SampleConversionTest, AnAkaiItemsOwnProgressLevelCountsOnlyValidSamples) {
  // The short sample of 1000 is valid in all cases; the status of the long one of 400000 varies.
  // With status 5 the long one is left out, 1000 remains and no level is opened. With 98 or 1 the
  // valid lengths come to 401000 and the item gets its level.
  struct Case {
    std::int32_t longStatus;
    bool ownLevel;
  };
  const Case cases[] = {{5, false}, {98, true}, {1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.longStatus);
    // Progress is kept outside the request and the fixture's locals. Without the reset, the
    // heading of an earlier case could still stand in level 1 and be taken for this one's.
    ResetProgressForTest();
    LocationRecord source;
    InitLocation(ctx, &source);
    source.imageType = kImageTypeAkaiHardDisk;
    source.name = "VOLUME";
    source.fullPath = "T:\\VOLUME";
    const LocationList files{source};
    AkaiSample shortOne, longOne;
    shortOne.number = 1;
    shortOne.status = 1;
    shortOne.length = 1000;
    longOne.number = 2;
    longOne.status = c.longStatus;
    longOne.length = 400000;
    const AkaiSampleList samples{shortOne, longOne};
    SampleConversionRequest request;
    request.samplerType = kSamplerAkai;
    request.imageType = kImageTypeAkaiHardDisk;
    request.source = source;
    request.temporaryFiles = &files;
    request.preparedAkaiSamples = &samples;
    request.preparedSampleCount = 2;
    request.preparedConvertibleCount = 1;
    // 99 equals none of the statuses used here (1, 5 and 98), so no sample is selected, yet the
    // lengths are still added up for the progress decision.
    request.selectMarkA = request.selectMarkB = 99; // none is converted: only the progress counts
    EXPECT_EQ(TakesOwnProgressLevel(request), c.ownLevel);
  }
}

// An SP-12 sample's end holds its length: a long sample far into memory makes
// the item long, whatever its start.
TEST_F(SampleConversionTest, AnSp12ItemsOwnProgressLevelCountsSampleLengths) {
  // The second row is the telling one: start and end are both 350000. Taking end minus start would
  // give 0 and no level of its own, while end read as the length gives 350000 and a level. The
  // third row has the same length from start 0 and must give the same answer.
  struct Case {
    std::int32_t start;
    std::int32_t length;
    bool ownLevel;
  };
  const Case cases[] = {{0, 1000, false}, {350000, 350000, true}, {0, 350000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    ResetProgressForTest();
    LocationRecord source;
    InitLocation(ctx, &source);
    source.imageType = kImageTypeEmuIIIHardDisk;
    source.name = "SOUNDS";
    source.fullPath = "T:\\SOUNDS";
    const LocationList files{source};
    BankSample sample;
    sample.number = 1;
    sample.status = kStatusValid;
    sample.romFlag = 0;
    sample.start = c.start;
    // The length goes into end as it is, without adding start; the Emax-I samples further down use
    // end as a position instead.
    sample.end = c.length;
    const std::vector<BankSample> samples{sample};
    SampleConversionRequest request;
    request.samplerType = kSamplerSp12;
    request.imageType = kImageTypeSp12SoundBank;
    request.source = source;
    request.temporaryFiles = &files;
    request.bankSamples = &samples;
    request.preparedSampleCount = 1;
    request.preparedConvertibleCount = 1;
    request.selectMarkA = request.selectMarkB = 0; // none is converted: only the progress counts
    EXPECT_EQ(TakesOwnProgressLevel(request), c.ownLevel);
  }
}

// Three samples of an Emax-I bank file, the middle one empty.
class ThreeSampleConversionTest : public SampleConversionTest {
protected:
  // The base fixture is set up first, since ctx is used here. The request is then filled with
  // pointers to the fixture's members, so a test changes the input by changing those members and
  // need not touch the pointers.
  void SetUp() override {
    SampleConversionTest::SetUp();
    // The file is 30672 bytes long, the same figure as sampleDataEnd below. The 2000 bytes on top
    // of 28672 match the two whole samples of 1000 each.
    ASSERT_TRUE(drive.WriteHostFile("PIANO.EIB", std::string(28672 + 2000, '\x10')));
    ASSERT_TRUE(drive.MakeHostFolder("out"));
    InitLocation(ctx, &source);
    source.imageType = kImageTypeEmaxIBank;
    source.name = "PIANO.EIB";
    source.fullPath = drive.Win("PIANO.EIB");
    files = {source};
    for (int n = 1; n <= 3; ++n) {
      BankSample s;
      s.number = n;
      s.status = kStatusValid;
      // Gives sample 1 the positions 0 to 999, sample 2 start and end 0, and sample 3 the
      // positions 1000 to 1999. Sample 2 keeps a valid status, so it is selected for conversion
      // and fails there rather than being passed over as invalid.
      s.start = n == 3 ? 1000 : 0;
      s.end = n == 2 ? 0 : s.start + 999;
      samples.push_back(s);
      // Name parts and their numbers run in step: parts[i] belongs to the sample whose number is
      // numbers[i], as in _S3 for sample 3.
      parts.push_back("_S" + std::to_string(n));
      numbers.push_back(n);
    }
    bank = NewBankRecord(ctx);
    // A test that alters samples afterwards has to assign them to the bank again, as the request
    // reaches the samples both through bankSamples and through loadedBank.
    bank.samples = samples;
    bank.sampleCount = 3;
    bank.sampleDataEnd = 28672 + 2000;
    bank.locations = files;
    request.samplerType = kSamplerEmaxI;
    request.imageType = kImageTypeEmaxIBank;
    request.objectKind = 1;
    request.source = source;
    request.temporaryFiles = &files;
    request.temporaryCount = 1;
    request.bankSamples = &samples;
    request.loadedBank = &bank;
    request.preparedSampleCount = request.preparedConvertibleCount = 3;
    request.selectMarkA = request.selectMarkB = kStatusValid;
    request.nameParts = &parts;
    request.namePartNumbers = &numbers;
    request.prefixMode = 1;
    InitFileNameRecord(ctx, &request.targetName);
    request.targetName.numberPending = 1; // the item's name is the prefix of one file per sample
    // Full path, name, folder, base name and extension describe the same file and have to be kept
    // in step. With the name part put between base name and extension, sample 1 becomes
    // PIANO_S1.WAV in the out folder.
    request.targetName.location.fullPath = drive.Win("out\\PIANO.WAV");
    request.targetName.location.name = "PIANO.WAV";
    request.targetName.folder = drive.Win("out\\");
    request.targetName.baseName = "PIANO";
    request.targetName.extension = "WAV";
  }
  // Declared first among the members, so it is destroyed after the records and lists below it.
  plat::testing::TempDrive drive{'T'};
  LocationRecord source;
  LocationList files;
  std::vector<BankSample> samples;
  std::vector<std::string> parts;
  std::vector<std::int32_t> numbers;
  BankRecord bank;
  SampleConversionRequest request;
};

// What the family's writer was given of each sample it wrote.
struct WrittenSample {
  std::int32_t number = 0;
  // Stays -1 when the writer gets no bank sample, which can't be mistaken for a sample number, as
  // these start at 1.
  std::int32_t entryNumber = -1; // of the entry in the bank record's list
  // True if the writer also got an entry from one of the other two families' lists.
  bool otherEntries = false;
  std::string source, target;
};

// The replacement writer is a lambda without captures, so it can't reach the test's locals and
// records its calls here. The list lives as long as the process, hence the clear before use.
std::vector<WrittenSample>& Written() {
  static std::vector<WrittenSample> written;
  return written;
}

// Swaps the family's writer for one that notes its arguments and reports success. The empty middle
// sample is handed over like the others, so three calls are expected and the run ends as Done.
TEST_F(ThreeSampleConversionTest, TheFamilysWriterIsGivenEachSampleOfItsOwnList) {
  std::vector<SamplerFamily> families = GetSamplerFamilies(ctx);
  // Works on a local copy of the family table. The entry named Emax gets the new writer; the other
  // entries keep theirs.
  for (SamplerFamily& family : families)
    if (std::string(family.name) == "Emax")
      family.writeSampleAsWav = [](CallContext&, const FamilySampleWrite& write, WavFileRecord&, SampleInfo*, int*) {
        Written().push_back({write.sampleNumber, write.bankSample != nullptr ? write.bankSample->number : -1,
                             write.eiiiSample != nullptr || write.sf2Sample != nullptr, write.source.fullPath,
                             write.target.name});
        return InitResultRecord();
      };
  // Starts from the program's full set of services and replaces the family table alone, so that
  // whatever else the conversion looks up is still found.
  ServiceRegistry services = ProgramServices();
  services.Put(SamplerFamilyTable{families});
  ctx.services = &services;
  Written().clear();
  FlowOutcome state = FlowOutcomeOf(-1);
  ExpectBack(ConvertSamplesToWav(ctx, menu, &depth, request, ProgressPart{.progressShare = 1000}, {.state = &state}));
  EXPECT_EQ(state, FlowOutcome::Done);
  ASSERT_EQ(Written().size(), 3u);
  for (std::size_t i = 0; i < Written().size(); ++i) {
    const WrittenSample& w = Written()[i];
    EXPECT_EQ(w.number, static_cast<std::int32_t>(i + 1));
    // The number passed and the number of the list entry have to agree, which shows that the entry
    // was looked up for this very sample.
    EXPECT_EQ(w.entryNumber, w.number);
    EXPECT_FALSE(w.otherEntries);
    EXPECT_EQ(w.source, source.fullPath);
    EXPECT_EQ(w.target, "PIANO_S" + std::to_string(i + 1) + ".WAV");
  }
}

TEST_F(ThreeSampleConversionTest, AfterAnErrorInTheMiddleSample) {
  // automatic goes to the request's autoSolveProblems, escape to the preference
  // EscapeWithPendingRequests. Together they decide what becomes of sample 3 after sample 2 has
  // failed: the outcome is Failed when the rest is given up, and Done when the run goes on,
  // although one sample failed.
  struct Case {
    const char* what;
    int automatic, escape;
    const char* typed; // the middle sample's error screen
    std::vector<std::int32_t> statuses;
    FlowOutcome state;
  };
  const Case cases[] = {
      {"automatic: hidden, the next converted", 1, 1, "", {kSampleItemConverted, kSampleItemFailed, kSampleItemConverted}, FlowOutcome::Done},
      {"escape 0: the rest cancelled", 0, 0, "x", {kSampleItemConverted, kSampleItemFailed, kSampleItemCancelled}, FlowOutcome::Failed},
      {"escape 2: goes on", 0, 2, "x", {kSampleItemConverted, kSampleItemFailed, kSampleItemConverted}, FlowOutcome::Done},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same request serves all cases, so the records of the previous run are cleared before the
    // count of three is checked again.
    request.sampleItems.clear();
    request.autoSolveProblems = c.automatic;
    Prefs().EscapeWithPendingRequests = c.escape;
    keys.Clear();
    keys.Type(c.typed);
    FlowOutcome state = FlowOutcomeOf(-1);
    ExpectBack(ConvertSamplesToWav(ctx, menu, &depth, request, ProgressPart{.progressShare = 1000}, {.state = &state}));
    EXPECT_EQ(state, c.state);
    // Shows that the x was really taken by the error screen. In the automatic case nothing is
    // typed, so a screen waiting for a key would find none.
    EXPECT_EQ(keys.Remaining(), 0u);
    std::vector<std::int32_t> statuses;
    for (const SampleItem& item : request.sampleItems) statuses.push_back(item.status);
    EXPECT_EQ(statuses, c.statuses);
    ASSERT_EQ(request.sampleItems.size(), 3u);
    EXPECT_EQ(request.sampleItems[1].result.code, 1932);
    // A missing file reads as empty. The files are removed at the end of each round: otherwise the
    // third WAV file from the automatic case would still be there in the escape 0 case, where
    // sample 3 is cancelled and no file may be found.
    EXPECT_FALSE(drive.ReadHostFile("out/PIANO_S1.WAV").empty());
    EXPECT_EQ(drive.ReadHostFile("out/PIANO_S3.WAV").empty(), c.statuses[2] != kSampleItemConverted);
    (void)std::remove(drive.Host("out/PIANO_S1.WAV").c_str());
    (void)std::remove(drive.Host("out/PIANO_S3.WAV").c_str());
  }
}

// With the preference at 1 the error screen is followed by a question, so two keys are needed. Y
// cancels sample 3 and gives Cancelled; N and the Escape key both let the conversion go on to
// Done.
TEST_F(ThreeSampleConversionTest, TheQuestionAfterAnErrorCancelsTheRestOrGoesOn) {
  Prefs().EscapeWithPendingRequests = 1;
  request.itemIndex = 2;
  request.itemCount = 3;
  struct Case {
    const char* typed; // the error screen, then the question
    std::int32_t third;
    FlowOutcome state;
  };
  const Case cases[] = {
      {"xY", kSampleItemCancelled, FlowOutcome::Cancelled},
      {"xN", kSampleItemConverted, FlowOutcome::Done},
      {"x\x1b", kSampleItemConverted, FlowOutcome::Done},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    request.sampleItems.clear();
    keys.Clear();
    keys.Type(c.typed);
    FlowOutcome state = FlowOutcomeOf(-1);
    ExpectBack(ConvertSamplesToWav(ctx, menu, &depth, request, ProgressPart{.progressShare = 1000}, {.state = &state}));
    EXPECT_EQ(state, c.state);
    EXPECT_EQ(keys.Remaining(), 0u);
    ASSERT_EQ(request.sampleItems.size(), 3u);
    EXPECT_EQ(request.sampleItems[0].status, kSampleItemConverted);
    EXPECT_EQ(request.sampleItems[1].status, kSampleItemFailed);
    EXPECT_EQ(request.sampleItems[2].status, c.third);
    EXPECT_EQ(drive.ReadHostFile("out/PIANO_S3.WAV").empty(), c.third != kSampleItemConverted);
    (void)std::remove(drive.Host("out/PIANO_S1.WAV").c_str());
    (void)std::remove(drive.Host("out/PIANO_S3.WAV").c_str());
  }
}

// Leaves the question without an answer on purpose. The script then throws ScriptExhausted, which
// carries the screen as it stood, and the test reads the question from there. If no question came
// up, screen would stay empty and the checks would fail.
TEST_F(ThreeSampleConversionTest, TheQuestionNamesTheSampleTheFileAndWhatIsLeft) {
  Prefs().EscapeWithPendingRequests = 1;
  request.itemIndex = 2;
  request.itemCount = 3;
  keys.Type("x"); // the error screen; the question finds no key
  std::string screen;
  try {
    (void)ConvertSamplesToWav(ctx, menu, &depth, request, ProgressPart{.progressShare = 1000}, {});
  } catch (const plat::testing::ScriptExhausted& e) {
    screen = e.screen();
  }
  if (menu->child != nullptr) FreeEventObjectChain(ctx, menu->child);
  menu->child = nullptr;
  depth = 1;
  EXPECT_NE(screen.find("PROCESSING SAMPLES OF ITEM 2/3 - PLEASE CONFIRM"), std::string::npos) << screen;
  EXPECT_NE(screen.find("while creating a WAV file from sample S002"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Do you want to cancel the sample-to-WAV conversion of"), std::string::npos) << screen;
  // Sample 2 of 3 has failed, so sample 3 is the one left to go.
  EXPECT_NE(screen.find("the remaining selected samples in the current file (still 1 to go) ?"), std::string::npos)
      << screen;
}

// Nothing remains after the last sample, so there is nothing to ask about even with the preference
// at 1. The outcome is Failed although two samples were converted, unlike a failure in the middle
// after which the run goes on.
TEST_F(ThreeSampleConversionTest, AFailureOfTheLastSampleAsksNothing) {
  Prefs().EscapeWithPendingRequests = 1;
  samples[1].end = samples[1].start + 999; // the middle sample is whole
  samples[2].start = samples[2].end = 0;   // the last is empty
  bank.samples = samples;
  keys.Type("x"); // the error screen only
  FlowOutcome state = FlowOutcomeOf(-1);
  ExpectBack(ConvertSamplesToWav(ctx, menu, &depth, request, ProgressPart{.progressShare = 1000}, {.state = &state}));
  EXPECT_EQ(state, FlowOutcome::Failed);
  EXPECT_EQ(keys.Remaining(), 0u);
  ASSERT_EQ(request.sampleItems.size(), 3u);
  EXPECT_EQ(request.sampleItems[2].status, kSampleItemFailed);
  EXPECT_EQ(request.convertedCount, 2);
}

TEST_F(ThreeSampleConversionTest, AnItemWithoutAValidSampleEndsWellWithoutWritingAFile) {
  // Status 3 makes all samples invalid, and the convertible count is set to 0 to match. They still
  // get a record each, with the status as reason code, but that is not an error: no key is typed
  // and the outcome is Done.
  for (BankSample& s : samples) s.status = 3;
  bank.samples = samples;
  request.preparedConvertibleCount = 0;
  FlowOutcome state = FlowOutcomeOf(-1);
  ExpectBack(ConvertSamplesToWav(ctx, menu, &depth, request, ProgressPart{.progressShare = 1000}, {.state = &state}));
  EXPECT_EQ(state, FlowOutcome::Done);
  ASSERT_EQ(request.sampleItems.size(), 3u);
  for (const SampleItem& item : request.sampleItems) {
    EXPECT_EQ(item.status, kSampleItemInvalid);
    EXPECT_EQ(item.reasonCode, 3);
  }
  EXPECT_EQ(request.fileCount, 0);
  EXPECT_TRUE(drive.ReadHostFile("out/PIANO_S1.WAV").empty());
}

TEST_F(ThreeSampleConversionTest, AnItemWithNothingToReadFromEndsWellWithoutRecords) {
  // The request still points to this list, which is now empty, and the count has to follow it. The
  // bank still lists three samples, yet no item records are made when there is no file to read
  // from.
  files.clear();
  request.temporaryCount = 0;
  FlowOutcome state = FlowOutcomeOf(-1);
  ExpectBack(ConvertSamplesToWav(ctx, menu, &depth, request, ProgressPart{.progressShare = 1000}, {.state = &state}));
  EXPECT_EQ(state, FlowOutcome::Done);
  EXPECT_TRUE(request.sampleItems.empty());
  EXPECT_EQ(request.fileCount, 0);
}

} // namespace
} // namespace qorv
