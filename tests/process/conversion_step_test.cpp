/*
 * The headings shown while a conversion step reads or writes a disk are composed from a job record
 * and compared with the expected texts. The job points at the fixture's own name and bank records,
 * so a test changes those and then calls Compose. The image types of source and target decide
 * between reading, writing and no heading at all, and the bank and part counters fill the second
 * line. One test also runs a step that is refused, to check its outputs.
 */
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "process/conversion_step.h"

#include <string>

#include "screen/flow_test_support.h"
#include "screen/progress.h"

namespace qorv {
namespace {

class ConversionStepTest : public flowtest::FlowTest {
protected:
  CopyFunctionRequest job;
  FileNameRecord source, target;
  BankRecord bank, targetBank;

  // Gives the tests a valid job for item 2 of 4, which is where the "2/4" in the headings comes
  // from. The bank name carries trailing spaces that must not reach the texts: they end in
  // "STRINGS)".
  ConversionStepTest() {
    job.sourceName = &source;
    job.targetName = &target;
    job.sourceBank = &bank;
    job.itemNumber = 2;
    job.itemCount = 4;
    job.partIterations = 1;
    job.settings.sourceSamplerType = kSamplerEmaxII;
    job.settings.targetSamplerType = kSamplerEmaxII;
    bank.name = "STRINGS         ";
  }

  // Works only for jobs that compose without an error. The expected flag is 1 when one side is a
  // disk and 0 for a file to a file; starting at -1 shows whether it was set.
  ConversionHeading Compose(int expectedOnDisk) {
    int onDisk = -1;
    ConversionHeading heading;
    const ResultRecord r = ComposeConversionHeading(ctx, job, &onDisk, &heading);
    EXPECT_TRUE(r.ok()) << r.text;
    EXPECT_EQ(onDisk, expectedOnDisk);
    return heading;
  }
};

TEST_F(ConversionStepTest, TheSecondDiskOfAFloppyBankIsNamedWithTheBank) {
  source.location.imageType = kImageTypeEmaxFloppyDisk; // Emax floppy disk
  target.location.imageType = kImageTypeEmaxIIBank;
  bank.diskNumber = 2;
  bank.requiredDisks = 2;
  // Parts count from 0, so part 1 of 2 reads as "disk 2/2".
  job.partIteration = 1;
  job.partIterations = 2;
  const ConversionHeading h = Compose(1);
  EXPECT_EQ(h.line2, "(disk 2/2 of bank STRINGS)");
  // A result of 0 from rfind with start 0 means the heading begins with this text; what follows,
  // the disk's description, is left open.
  EXPECT_EQ(h.heading.rfind("PROCESSING ITEM 2/4 - READING ", 0), 0u) << h.heading;
  EXPECT_EQ(h.line1.rfind("QORV is reading the ", 0), 0u) << h.line1;
}

TEST_F(ConversionStepTest, AHardDiskBankCarriesItsNumber) {
  source.location.imageType = kImageTypeEmaxIIHardDisk; // Emax II hard disk
  target.location.imageType = kImageTypeEmaxIIBank;
  // The number is padded to two digits: 7 becomes "B07".
  bank.bankNumber = 7;
  EXPECT_EQ(Compose(1).line2, "(bank B07 STRINGS)");
}

TEST_F(ConversionStepTest, WritingGeneratedBanksToAHardDiskCountsThem) {
  source.location.imageType = kImageTypeEmaxIIBank;
  target.location.imageType = kImageTypeEmaxIIHardDisk;
  // When writing, the number comes from the target bank, not the source. The part index counts
  // from 0, so 2 with a count of 5 reads as "3 of 5".
  targetBank.bankNumber = 12;
  job.targetBank = &targetBank;
  job.partIndex = 2;
  job.stagePartCount = 5;
  const ConversionHeading h = Compose(1);
  EXPECT_EQ(h.line2, "(bank B12, being 3 of 5 generated banks)");
  EXPECT_EQ(h.heading.rfind("PROCESSING ITEM 2/4 - WRITING TO ", 0), 0u) << h.heading;
}

TEST_F(ConversionStepTest, FloppyDiskTextsNameTheBankOrCountTheGeneratedBanks) {
  // Longer than the heading allows: 60 letters are cut to 47 plus "...", 50 characters in all. A
  // row keeps a pointer into this string, so it must stay unchanged while the rows are in use.
  const std::string longName(60, 'A');
  struct Row {
    bool reading;
    const char* name; // the source bank's name; null: no bank record
    int diskIndex, diskCount, generatedIndex, generatedCount;
    std::string line2;
  } rows[] = {
      {true, "STRINGS ", 0, 1, 0, 1, "(disk 1/1 of bank STRINGS)"},
      {true, longName.c_str(), 0, 1, 0, 1, "(disk 1/1 of bank " + std::string(47, 'A') + "...)"},
      {true, nullptr, 0, 1, 0, 1, "(disk 1/1 of bank (unknown))"},
      {false, "STRINGS", 1, 2, 0, 1, "(disk 2/2)"},
      {false, "STRINGS", 0, 2, 1, 3, "(disk 1/2 of generated bank 2/3)"},
  };
  for (const Row& row : rows) {
    source.location.imageType = row.reading ? kImageTypeEmaxFloppyDisk : kImageTypeEmaxIIBank; // an Emax floppy disk, else a bank file
    target.location.imageType = row.reading ? kImageTypeEmaxIIBank : kImageTypeEmaxFloppyDisk;
    // Without a bank record the text falls back to "(unknown)" and must not need the pointer.
    job.sourceBank = row.name != nullptr ? &bank : nullptr;
    if (row.name != nullptr) bank.name = row.name;
    job.partIteration = row.diskIndex;
    job.partIterations = row.diskCount;
    job.partIndex = row.generatedIndex;
    // A single generated bank is not mentioned, which gives "(disk 2/2)". With a count of 3, index
    // 1 adds "of generated bank 2/3".
    job.stagePartCount = row.generatedCount;
    const ConversionHeading h = Compose(1);
    EXPECT_EQ(h.line2, row.line2);
    EXPECT_EQ(h.heading.rfind(row.reading ? "PROCESSING ITEM 2/4 - READING " : "PROCESSING ITEM 2/4 - WRITING TO ", 0),
              0u)
        << h.heading;
  }
}

TEST_F(ConversionStepTest, AFileToAFileNeedsNoLevelOfItsOwn) {
  source.location.imageType = kImageTypeEmaxIIBank;
  target.location.imageType = kImageTypeSoundFontBank; // SoundFont 2 file
  job.settings.targetSamplerType = kSamplerSoundFont;
  job.copyFunction = CopyFunction::kEmaxConversion;
  bank.status = 3; // refused before anything is read or written
  const ConversionHeading h = Compose(0);
  EXPECT_TRUE(h.line1.empty());
  // The outputs start at -1 because a refused step must still set them: outcome 2 with the result
  // code, and 0 for redraw and shown, as no screen came up.
  int depth = 0, redraw = -1, shown = -1, outcome = -1;
  ResultRecord result;
  RunConversionStep(ctx, nullptr, &depth, job, nullptr, nullptr, {.progressOn = 1, .progressShare = 1000},
                    {.redraw = &redraw, .result = &result, .shown = &shown, .outcome = &outcome});
  EXPECT_EQ(redraw, 0);
  EXPECT_EQ(outcome, 2);
  EXPECT_EQ(result.code, 1728);
  EXPECT_EQ(shown, 0);
}

TEST_F(ConversionStepTest, AnUnknownImageTypeIsFatal) {
  source.location.imageType = kImageTypeEmaxIIBank;
  target.location.imageType = ImageType{9999}; // no such image type
  int onDisk = -1;
  ConversionHeading h;
  // Called directly, since Compose expects success and would fail the test on this error.
  const ResultRecord r = ComposeConversionHeading(ctx, job, &onDisk, &h);
  EXPECT_EQ(r.severity, 'F');
}

} // namespace
} // namespace qorv
