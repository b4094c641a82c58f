/*
 * Checks how extracted samples get their WAV file names, first through the formatter alone, then
 * through the whole naming step with scripted keys. The formatter tests fill a SampleNamingRecord,
 * run FormatExtractItemName and compare the resulting parts, sample numbers and prefix mode. Mode
 * 1 goes with parts that begin with an underscore and follow a prefix, mode 0 with parts that
 * stand as names themselves. The step tests pass a NamingRequest to DeriveSampleTargetNames and
 * also check that no screen stays open. Naming rules come from the shared Prefs(), so the Akai and
 * Emulator III tests set theirs before formatting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/extract/extraction_request.h"
#include "audio/extract/item_requests.h"
#include "audio/extract/extracted_wav_names.h"
#include "base/format.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "platform/testing/scripted_keys.h"
#include "prefscreens/preference_screen_test_support.h"
#include "prefscreens/screen_at_end_of_keys.h"
#include "platform/testing/temp_drive.h"
#include "platform/testing/virtual_console.h"
#include "prefs/working_folders.h"
#include "screen/event_object.h"
#include "samplers/sf2/sf2_file_list.h"
#include "samplers/sf2/sf2_test_bank.h"
#include "records/bank_record.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

// Status 99 equals both select marks, which makes each of the samples 1 to count eligible for a
// name. A test leaves a sample out by giving it another status afterwards.
SampleNamingRecord BankNaming(CallContext& ctx, SamplerType samplerType, int count) {
  SampleNamingRecord record = NewSampleNamingRecord(ctx);
  record.samplerType = samplerType;
  record.selectMarkA = record.selectMarkB = 99;
  for (int i = 1; i <= count; ++i) {
    BankSample s;
    s.number = i;
    s.status = 99;
    record.bankSamples.push_back(s);
  }
  record.totalSamples = count;
  return record;
}

// Here the marks and the status are 1 instead of 99. Numbers follow the order of the names,
// starting at 1, so totalSamples ends up equal to the last number.
SampleNamingRecord AkaiNaming(CallContext& ctx, const std::vector<std::string>& names) {
  SampleNamingRecord record = NewSampleNamingRecord(ctx);
  record.samplerType = kSamplerAkai;
  record.selectMarkA = record.selectMarkB = 1;
  int n = 0;
  for (const std::string& name : names) {
    AkaiSample s;
    s.number = ++n;
    s.status = 1;
    s.name = name;
    record.akaiSamples.push_back(s);
  }
  record.totalSamples = n;
  return record;
}

// The width of the number comes from the largest number that is named, here 120, so three digits
// are used and sample 1 becomes "_S001".
TEST(ExtractItemNames, EmaxNumbersArePaddedToTheLargestMarkedNumber) {
  CallContext ctx;
  SampleNamingRecord record = BankNaming(ctx, kSamplerEmaxI, 120);
  record.bankSamples[5].status = 3; // an invalid sample gets no name
  ASSERT_TRUE(FormatExtractItemName(ctx, record).ok());
  ASSERT_EQ(record.namePartCount, 119);
  EXPECT_EQ(record.nameParts.front(), "_S001");
  EXPECT_EQ(record.nameParts.back(), "_S120");
  // Index 5 held sample 6, which is left out. The parts close the gap, so position 5 now belongs
  // to sample 7, and namePartNumbers is needed to get from a part back to its sample.
  EXPECT_EQ(record.namePartNumbers[5], 7);
  EXPECT_EQ(record.prefixMode, 1);
  EXPECT_EQ(record.namesFromFormat, 0);
}

// A largest number of 1 needs one digit, so nothing is padded. Unlike an Akai item under rule 0, a
// single sample still gets its number here.
TEST(ExtractItemNames, AnEmulatorIWithOneSampleHasOneNumberPart) {
  CallContext ctx;
  SampleNamingRecord record = BankNaming(ctx, kSamplerEmulatorI, 1);
  ASSERT_TRUE(FormatExtractItemName(ctx, record).ok());
  ASSERT_EQ(record.namePartCount, 1);
  EXPECT_EQ(record.nameParts[0], "_S1");
  EXPECT_EQ(record.prefixMode, 1);
}

TEST(ExtractItemNames, AkaiSequenceNumbersOnlyForSeveralSamples) {
  CallContext ctx;
  // Rule 0 builds the part from a running number and ignores the sample names. With one sample the
  // prefix alone is already unique, so no part is made, though the prefix mode is still 1.
  Prefs().ExtractNameRuleNamed = 0;
  SampleNamingRecord one = AkaiNaming(ctx, {"Bass"});
  ASSERT_TRUE(FormatExtractItemName(ctx, one).ok());
  EXPECT_EQ(one.namePartCount, 0);
  EXPECT_EQ(one.prefixMode, 1);
  std::vector<std::string> names;
  // Twelve samples are enough to need two digits, which shows the padding: "_01" to "_12". The
  // names S0 to S11 must not turn up in the parts.
  for (int i = 0; i < 12; ++i) names.push_back(Format("S%d", i));
  SampleNamingRecord twelve = AkaiNaming(ctx, names);
  ASSERT_TRUE(FormatExtractItemName(ctx, twelve).ok());
  ASSERT_EQ(twelve.namePartCount, 12);
  EXPECT_EQ(twelve.nameParts.front(), "_01");
  EXPECT_EQ(twelve.nameParts.back(), "_12");
}

// The first of several equal names keeps its spelling, and later ones get a counter starting at 1.
// Names that differ only in case must count as equal, because Windows file names do not
// distinguish case and one file would otherwise replace the other.
TEST(ExtractItemNames, EqualNamesAreToldApartIgnoringCase) {
  CallContext ctx;
  struct Case {
    int namedFormat;
    std::vector<std::string> names;
    std::vector<std::string> parts;
    int prefixMode;
  };
  // In the second row the third sample is spelled "Piano" like the first, yet becomes "_PIANO_2":
  // a name that needs a counter is put in upper case as well. The third row shows that blanks
  // around a name are dropped before the underscore is added.
  const Case cases[] = {
      {2, {"Bass", "BASS"}, {"Bass", "BASS_1"}, 0},
      {1, {"Piano", "piano", "Piano"}, {"_Piano", "_PIANO_1", "_PIANO_2"}, 1},
      {1, {" Pad ", "Lead"}, {"_Pad", "_Lead"}, 1},
  };
  for (const Case& c : cases) {
    Prefs().ExtractNameRuleNamed = c.namedFormat;
    SampleNamingRecord record = AkaiNaming(ctx, c.names);
    ASSERT_TRUE(FormatExtractItemName(ctx, record).ok());
    EXPECT_EQ(record.nameParts, c.parts);
    EXPECT_EQ(record.prefixMode, c.prefixMode);
    EXPECT_EQ(record.namesFromFormat, 1);
  }
}

TEST(ExtractItemNames, NamesAndNumbersOfAnEmulatorIIIBank) {
  CallContext ctx;
  struct Case {
    int format;
    std::string part;
    int prefixMode;
  };
  // Formats 0 to 3 put the part behind a prefix, hence the leading underscore and mode 1. Formats
  // 4 to 6 repeat the arrangements of 1 to 3 without a prefix, so 5 gives "Piano_S3" where 2 gives
  // "_Piano_S3".
  const Case cases[] = {
      {0, "_S3", 1}, {1, "_Piano", 1}, {2, "_Piano_S3", 1}, {3, "_S3_Piano", 1},
      {4, "Piano", 0}, {5, "Piano_S3", 0}, {6, "S3_Piano", 0},
  };
  for (const Case& c : cases) {
    Prefs().ExtractNameRuleNumbered = c.format;
    SampleNamingRecord record = NewSampleNamingRecord(ctx);
    record.samplerType = kSamplerEmulatorIII;
    record.selectMarkA = record.selectMarkB = 99;
    EiiiSample s;
    s.number = 3;
    s.status = 99;
    // The blanks on both sides must vanish, or they would end up inside names such as "_Piano_S3".
    s.name = "  Piano        ";
    record.eiiiSamples.push_back(s);
    record.totalSamples = 1;
    ASSERT_TRUE(FormatExtractItemName(ctx, record).ok());
    ASSERT_EQ(record.namePartCount, 1) << c.format;
    EXPECT_EQ(record.nameParts[0], c.part) << c.format;
    EXPECT_EQ(record.prefixMode, c.prefixMode) << c.format;
  }
}

// A right sample whose link names a "linked" sample is no half of a stereo
// pair: it is named, like written, as a sample of its own.
TEST(ExtractItemNames, ASoundFontSampleNamesItsPartnerOnlyWhenTheyMakeAStereoPair) {
  CallContext ctx;
  plat::testing::TempDrive drive{'T'};
  sf2test::BankBuilder b;
  // The last two arguments are the kind of the sample and the zero-based index of its link.
  // Samples 0 and 1 point at each other, but their kinds are 2 (right) and 4 (linked), so they are
  // no pair. Samples 2 and 3 have kinds 2 and 3, right and left, and do form one.
  const int right = b.Sample("Right", 300, 10, 290, 2, 1);
  b.Sample("Linked", 300, 10, 290, 4, 0);
  const int pairRight = b.Sample("PairR", 300, 10, 290, 2, 3);
  const int pairLeft = b.Sample("PairL", 300, 10, 290, 3, 2);
  b.Instrument("I");
  // One zone for each of the four samples, so that the preset reaches them all through the
  // instrument.
  for (int n = 0; n < 4; ++n) b.InstrumentZone({{kSf2OpSampleId, n}});
  b.Preset("P", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  b.Finish(ctx);
  const std::vector<std::uint8_t> image = sf2test::Image(ctx, b.bank);
  ASSERT_FALSE(image.empty());
  ASSERT_TRUE(drive.WriteHostFile("PAIRS.SF2", std::string(image.begin(), image.end())));
  LocationRecord location = NewLocation(ctx);
  location.imageType = kImageTypeSoundFontBank;
  location.name = "PAIRS.SF2";
  location.fullPath = drive.Win("PAIRS.SF2");
  Sf2FileInfo info;
  // The bank is written to a file and read back because the record needs the header as the file
  // reader fills it. The record then keeps a pointer to info, which must stay alive until the
  // names are formatted.
  ASSERT_TRUE(LoadSf2File(ctx, location, info.header).ok());

  SampleNamingRecord record = NewSampleNamingRecord(ctx);
  record.samplerType = kSamplerSoundFont;
  record.selectMarkA = record.selectMarkB = 99;
  record.stereoJoined = 1;
  record.sf2Info = &info;
  for (const Sf2Sample& s : b.bank.samples) record.sf2Samples.push_back(s);
  record.totalSamples = 4;
  ASSERT_TRUE(FormatExtractItemName(ctx, record).ok());
  // Looks the part up by sample number, since a part's position need not match the number.
  auto partOf = [&](int number) {
    for (std::size_t i = 0; i < record.namePartNumbers.size(); ++i)
      if (record.namePartNumbers[i] == number) return record.nameParts[i];
    return std::string("(none)");
  };
  // "S1" would be the number of the linked sample at index 1. Its absence shows that the right
  // sample does not name it as a partner.
  EXPECT_EQ(partOf(right).find("S1"), std::string::npos) << partOf(right);
  EXPECT_NE(partOf(pairRight).find(Format("S%d", pairLeft)), std::string::npos) << partOf(pairRight);
}

// The naming step of an Emax bank file whose target prefix the user picks.
class NamingStepTest : public ::testing::Test {
protected:
  // The request points at bank_ and samples_, so both have to be filled and kept as members while
  // a test runs. The bank is called GRAND but its file PIANO, which lets a test tell which of them
  // the proposal comes from. The pushed event object raises depth_ from 0 to 1, and TearDown takes
  // it off again.
  void SetUp() override {
    ASSERT_TRUE(drive_.MakeHostFolder("Wav"));
    SetTypeFolder(ctx_, kImageTypeWav, 0, drive_.Win("Wav\\").c_str());
    bank_.name = "GRAND           ";
    for (int i = 1; i <= 3; ++i) {
      BankSample s;
      s.number = i;
      s.status = 99;
      samples_.push_back(s);
    }
    request_.samplerType = kSamplerEmaxI;
    request_.imageType = kImageTypeEmaxIBank;
    request_.objectKind = 1;
    request_.itemIndex = 1;
    request_.itemCount = 1;
    request_.source.fullPath = drive_.Win("PIANO.EB");
    request_.source.name = "PIANO";
    request_.source.imageType = kImageTypeEmaxIBank;
    request_.bankRecord = &bank_;
    request_.bankSamples = &samples_;
    request_.totalSamples = 3;
    request_.selectMarkA = request_.selectMarkB = 99;
    base_ = PushEventObject(ctx_, nullptr, &depth_, 84, nullptr);
  }
  void TearDown() override { PopEventObject(ctx_, base_, &depth_); }
  // The outputs start with values the step must overwrite: -1 for the flags and the status, and an
  // error result with the text "stale". Afterwards the typed keys must be used up and the depth
  // back at 1, so a screen left open or a question too few fails here for whichever test called
  // it.
  FlowOutcome Run(const std::string& typed) {
    keys_.Type(typed);
    status_ = FlowOutcomeOf(-1);
    asked_ = shown_ = -1;
    result_ = MakeResult(1, 'E', "stale");
    EXPECT_EQ(DeriveSampleTargetNames(ctx_, base_, &depth_, request_, nullptr, {}, &asked_, &result_, &shown_, &status_),
              base_);
    EXPECT_EQ(keys_.Remaining(), 0u);
    EXPECT_EQ(depth_, 1);
    return status_;
  }
  CallContext ctx_;
  plat::testing::TempDrive drive_;
  plat::testing::VirtualConsole console_{80, 25};
  plat::testing::ScriptedKeys keys_;
  BankRecord bank_;
  std::vector<BankSample> samples_;
  NamingRequest request_;
  EventObject* base_ = nullptr;
  int depth_ = 0;
  FlowOutcome status_ = FlowOutcomeOf(-1);
  int asked_ = -1, shown_ = -1;
  ResultRecord result_;
};

TEST_F(NamingStepTest, EscOnTheFileNameScreenCancelsWithoutAResultScreen) {
  EXPECT_EQ(Run("\x1b"), FlowOutcome::Failed);
  EXPECT_EQ(asked_, 1);
  EXPECT_EQ(shown_, 1);
  // The stale error must have been cleared: cancelling is reported by the status and not as an
  // error result.
  EXPECT_TRUE(result_.ok()) << result_.text;
  EXPECT_EQ(request_.namePartCount, 0);
  EXPECT_TRUE(request_.nameParts.empty());
}

TEST_F(NamingStepTest, TheAcceptedProposalIsTheSourceFileNameAsPrefix) {
  EXPECT_EQ(Run("\r"), FlowOutcome::Done);
  EXPECT_EQ(asked_, 1);
  EXPECT_EQ(shown_, 0);
  EXPECT_EQ(request_.prefixMode, 1);
  EXPECT_EQ(request_.nameParts, (std::vector<std::string>{"_S1", "_S2", "_S3"}));
  // rfind with position 0 tests only the beginning of the name, so text after "PIANO" is accepted.
  EXPECT_EQ(request_.targetName.baseName.rfind("PIANO", 0), 0u) << request_.targetName.baseName;
}

// The program names an Akai volume's files after the volume, or after the
// family when the volume carries the sampler's placeholder name.
TEST_F(NamingStepTest, AnAkaiVolumeIsProposedByItsNameUnlessItIsNotNamed) {
  struct Case {
    const char* volume;
    const char* proposal;
  };
  // The placeholder is recognised with or without trailing blanks and in either case, so both
  // spellings lead to the family text.
  const Case cases[] = {{"DRUMS       ", "DRUMS"}, {"NOT NAMED   ", "AKAI S1000VOLUME"}, {"not named", "AKAI S1000VOLUME"}};
  Prefs().ExtractNameRuleNamed = 0; // <prefix>_<sequential number>
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volume);
    // The volume lives for one pass of the loop while request_ holds just its address, so the
    // pointer is set anew before each Run.
    DiskIndexRecord volume;
    volume.indexData.volumeName = c.volume;
    for (int n = 1; n <= 2; ++n) volume.entries.push_back({.number = n, .name = "SAMPLE " + std::to_string(n)});
    request_.samplerType = kSamplerAkai;
    request_.imageType = kImageTypeAkaiFloppyImage;
    request_.objectKind = 3; // a floppy in a drive
    request_.source.imageType = kImageTypeAkaiFloppyImage;
    // SetUp prepared an Emax bank. Its pointers are cleared so that the Akai volume index is the
    // only source of samples.
    request_.bankRecord = nullptr;
    request_.bankSamples = nullptr;
    request_.akaiVolumeIndex = &volume;
    request_.totalSamples = 2;
    // With automatic target names no question is asked, which is why Run gets no keys and asked_
    // becomes 0.
    request_.autoTargetNames = 1;
    EXPECT_EQ(Run(""), FlowOutcome::Done);
    EXPECT_EQ(asked_, 0);
    EXPECT_EQ(request_.prefixMode, 1);
    EXPECT_EQ(request_.targetName.baseName, c.proposal);
    EXPECT_EQ(request_.nameParts, (std::vector<std::string>{"_1", "_2"}));
  }
}

// Releasing takes the owning pointer by reference and leaves it null, and it accepts a pointer
// that is null already. A nested process request is added first so that the release also has to
// deal with a filled list.
TEST(ExtractionRequests, FreshRecordsAndTheirRelease) {
  CallContext ctx;
  std::unique_ptr<ExtractionRequest> none;
  FreeExtractionRequest(ctx, none); // nothing to free
  std::unique_ptr<ExtractionRequest> request = NewExtractionRequest(ctx);
  EXPECT_EQ(request->play, 0);
  EXPECT_TRUE(request->audioDeviceText.empty());
  EXPECT_EQ(request->portSettings, nullptr);
  request->processRequests.push_back(NewProcessRequest(ctx));
  FreeExtractionRequest(ctx, request);
  EXPECT_EQ(request, nullptr);
}

// A missing collector is no error: the result is ok and the lists stay empty.
TEST(ExtractionRequests, AFamilyWithoutCollectorFindsNothing) {
  CallContext ctx;
  std::unique_ptr<SampleListRequest> request = NewSampleListRequest(ctx);
  request->samplerType = kSamplerMirage;
  const ResultRecord r = CollectItemSamples(ctx, *request);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(request->totalSamples, 0);
  EXPECT_TRUE(request->bankSamples.empty());
}

// Takes the context, menu, scripted keys and console from the preference screen fixture, where the
// menu already stands at depth 1.
class DeriveTargetNamesTest : public preftest::PreferenceScreenTest {};

// ESC on the file-name screen cancels the item's naming: status 2, no result
// screen, and the problem counts as shown.
TEST_F(DeriveTargetNamesTest, EscOnTheFileNameScreenCancelsWithoutAResultScreen) {
  plat::testing::TempDrive drive('W');
  std::vector<BankSample> samples(2);
  for (int i = 0; i < 2; ++i) samples[static_cast<std::size_t>(i)].number = i + 1, samples[static_cast<std::size_t>(i)].status = 99;
  BankRecord bank;
  bank.name = "PIANO";
  NamingRequest request;
  request.samplerType = kSamplerEmaxII;
  request.imageType = kImageTypeEmaxIIBank;
  request.objectKind = 1;
  request.itemIndex = request.itemCount = 1;
  request.source.imageType = kImageTypeEmaxIIBank;
  request.source.name = "PIANO.EB2";
  request.source.fullPath = drive.Win("PIANO.EB2");
  request.bankRecord = &bank;
  request.bankSamples = &samples;
  request.selectMarkA = request.selectMarkB = 99;
  request.totalSamples = 2;
  // The target is the root of the temporary drive, given directly in the request instead of
  // through a type folder as in NamingStepTest.
  request.target.fullPath = drive.Win("");
  keys.Type("\x1b");
  int asked = -1, shown = -1;
  FlowOutcome status = FlowOutcomeOf(-1);
  ResultRecord result;
  (void)DeriveSampleTargetNames(ctx, menu, &depth, request, nullptr, {}, &asked, &result, &shown, &status);
  EXPECT_EQ(status, FlowOutcome::Failed) << console.Dump();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(depth, 1);
}

} // namespace
} // namespace qorv
