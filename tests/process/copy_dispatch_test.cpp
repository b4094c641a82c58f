/*
 * Checks how IterateBankParts picks the copy routine for a job and what it writes back to the job
 * afterwards. Each test fills the job, sets what the doubled Emax copy or the doubled conversion
 * answers, and calls Dispatch, which installs the doubles and hands over the job. Results are then
 * read from two places: the returned record, and fields of the job such as numberingOut,
 * bankNumbers or producedLocations. Copies that are not doubled run for real, on files that do not
 * exist.
 */
#include "catalogue/image_types.h"
#include "process/copy_dispatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/program_wiring.h"
#include "base/service_registry.h"
#include "screen/flow_test_support.h"

namespace qorv {
namespace {

class CopyDispatchTest : public flowtest::FlowTest {
protected:
  CopyFunctionRequest job;
  FileNameRecord source, target;
  BankRecord bank, targetBank;
  int more = 0;
  int numbering = 0;
  bool produce = false;
  bool failCopy = false;

  CopyDispatchTest() {
    // The job only points to these records, so a test changes the fixture's members and the
    // dispatch sees it. One part is the default, which makes the first part also the last.
    job.sourceName = &source;
    job.targetName = &target;
    job.sourceBank = &bank;
    job.targetBank = &targetBank;
    job.partIterations = 1;
  }

  // The conversion through the internal bank, doubled by a test that needs
  // it; the real one while empty.
  std::function<ResultRecord(CallContext&, ConversionRequest&, const ProgressPart&)> convert;
  // The program's services, with the doubles.
  ServiceRegistry services;

  // Hands the doubles down in the context's services; one fixture's are in
  // use at a time.
  void UseDoubles() {
    Active() = this;
    // Taken anew for each dispatch, so no replacement from an earlier one remains.
    services = ProgramServices();
    services.Put(CopyDispatchCalls{
        .CopyEmaxBank = [](CallContext&, BankRecord, BankRecord, const BankCopyConversionRequest&,
                           const BankCopyConversionRun& run) { return Active()->CopyEmaxBank(run); },
        .GenerateAndConvert = [](CallContext& c, ConversionRequest& q, const ProgressPart& p) {
          return Active()->convert ? Active()->convert(c, q, p) : GenerateAndConvertBank(c, q, p);
        }});
    ctx.services = &services;
  }

  ResultRecord Dispatch() {
    UseDoubles();
    return IterateBankParts(ctx, job, nullptr, nullptr, {.progressShare = 1000});
  }

private:
  static CopyDispatchTest*& Active() {
    static CopyDispatchTest* active = nullptr;
    return active;
  }
  // Answers with whatever the test has set. The outputs are written before the result is chosen,
  // so a failing copy still hands back its temporary file.
  ResultRecord CopyEmaxBank(const BankCopyConversionRun& run) {
    *run.morePending = more;
    *run.state = numbering;
    if (produce) {
      run.temporaryLocation->fullPath = "T:\\Temp\\PART.EMX";
      *run.temporaryExists = 1;
    }
    return failCopy ? MakeResult(9, 'E', "copy failed") : InitResultRecord();
  }
};

TEST_F(CopyDispatchTest, AnUndefinedCopyFunctionIsAnInternalFault) {
  // Valid functions run from 0 to the count less one, so the count itself is the first value
  // without a routine.
  job.copyFunction = static_cast<CopyFunction>(kCopyFunctionCount); // one past the last row
  const ResultRecord r = Dispatch();
  EXPECT_EQ(r.code, 1829);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(r.text, "Undefined internal routine. Reasoncode is 14. QORV can not continue.");
}

// A merged or split bank asks for its next part after every part but the
// last; still asking after the last one is an internal fault.
TEST_F(CopyDispatchTest, AMergedOrSplitBankMustCompleteAtItsLastPart) {
  // With three parts the iterations are 0, 1 and 2. A merge that still asks for more at 0 or 1 is
  // fine, at 2 it gives 1500, and at 2 without asking it is complete. The last row is neither
  // merged nor split, so the same request has no effect.
  struct Case {
    int merge, split, iteration, more, code;
  };
  for (const Case& c : {Case{1, 0, 0, 1, 0}, Case{1, 0, 1, 1, 0}, Case{1, 0, 2, 1, 1500}, Case{1, 0, 2, 0, 0},
                        Case{0, 1, 0, 1, 0}, Case{0, 1, 1, 1, 0}, Case{0, 1, 2, 1, 1500}, Case{0, 1, 2, 0, 0},
                        Case{0, 0, 2, 1, 0}}) {
    SCOPED_TRACE(::testing::Message() << c.merge << c.split << c.iteration << c.more);
    job.copyFunction = CopyFunction::kEmaxFamilyCopy;
    job.mergePoint = c.merge;
    job.splitPoint = c.split;
    job.partIterations = 3;
    job.partIteration = c.iteration;
    more = c.more;
    const ResultRecord r = Dispatch();
    EXPECT_EQ(r.code, c.code) << r.text;
    if (c.code != 0) {
      EXPECT_EQ(r.severity, 'F');
    }
  }
}

TEST_F(CopyDispatchTest, NumberingFourStartsAgainAtZero) {
  job.copyFunction = CopyFunction::kEmaxFamilyCopy;
  // The incoming 2 matches neither expected result, so a number merely passed through would be
  // noticed.
  job.numberingIn = 2;
  numbering = 4;
  ASSERT_TRUE(Dispatch().ok());
  EXPECT_EQ(job.numberingOut, 0);
  numbering = 3;
  ASSERT_TRUE(Dispatch().ok());
  EXPECT_EQ(job.numberingOut, 3);
}

TEST_F(CopyDispatchTest, FilesMadeByTheFamilyCopyAreHandedOnAlsoAfterAFailure) {
  job.copyFunction = CopyFunction::kEmaxFamilyCopy;
  produce = true;
  failCopy = true;
  // The code 9 is the double's own, so the dispatch returns the failure unchanged while still
  // listing the file.
  EXPECT_EQ(Dispatch().code, 9);
  ASSERT_EQ(job.producedLocations.size(), 1u);
  EXPECT_EQ(job.producedLocations.front().fullPath, "T:\\Temp\\PART.EMX");
}

TEST_F(CopyDispatchTest, AFamilyConversionReportsTheTargetBankAsProduced) {
  job.copyFunction = CopyFunction::kEmaxFamilyCopy;
  job.familyCopy = 1;
  job.conversionKind = 2;
  // The double sets no bank data, so the number and name found in the job can only come from this
  // target bank.
  targetBank.bankNumber = 12;
  targetBank.name = "STRINGS";
  ASSERT_TRUE(Dispatch().ok());
  EXPECT_EQ(job.bankCount, 1);
  EXPECT_EQ(job.bankNumbers, std::vector<std::int32_t>{12});
  EXPECT_EQ(job.bankNames, std::vector<std::string>{"STRINGS"});
}

TEST_F(CopyDispatchTest, EmulatorIKindsDecideTheSoundKindChange) {
  job.copyFunction = CopyFunction::kEmuICopy;
  // Source and target stay the same for both calls. Only targetSelection changes, and the kind
  // change follows it: 0 gives 0, 1 gives 1.
  source.location.imageType = kImageTypeEmuIHalfBank;
  target.location.imageType = kImageTypeEmuIBank;
  job.targetSelection = 0;
  (void)Dispatch(); // the files do not exist; only the kinds matter here
  EXPECT_EQ(job.kindChange, 0);
  job.targetSelection = 1;
  (void)Dispatch();
  EXPECT_EQ(job.kindChange, 1);
}

TEST_F(CopyDispatchTest, EmulatorIiBankFilesGoToTheBankCopy) {
  job.copyFunction = CopyFunction::kEmuIIBankCopy;
  source.location.imageType = kImageTypeEmuIIBank;
  source.location.name = "NONE.EII";
  source.location.fullPath = "T:\\NONE.EII";
  target.location.imageType = kImageTypeEmuIIFloppyImage;
  target.location.name = "T.IMG";
  target.location.fullPath = "T:\\T.IMG";
  const ResultRecord r = Dispatch();
  // An error about the source shows that the job reached a routine that opens it, and not the
  // undefined case.
  EXPECT_EQ(r.code, 1346) << r.text; // the source does not exist
  EXPECT_EQ(job.kindChange, -1);
}

TEST_F(CopyDispatchTest, ConversionsGoThroughTheInternalBankAndHandUpTheirResults) {
  using F = CopyFunction;
  for (const CopyFunction function : {F::kEmaxConversion, F::kEmuIConversion, F::kEmuIIConversion,
                                      F::kEmuIIIConversion, F::kSoundFontConversion, F::kConstructionGeneration,
                                      F::kSp12Conversion}) {
    // Clears all that the turn before left in the job, and also the record pointers set by the
    // constructor. That works because the doubled conversion reads none of them.
    job = CopyFunctionRequest{};
    job.copyFunction = function;
    int seen = 0;
    // Replaced on each turn, because it refers to the counter of that turn.
    convert = [&](CallContext& ctx2, ConversionRequest& q, const ProgressPart&) {
      ++seen;
      q.bankCount = 0;
      // The report screen stands outside any stack, so it gets a depth counter of its own.
      int d = 0;
      q.reportScreen = ScreenCopy(PushEventObject(ctx2, nullptr, &d, 113));
      return InitResultRecord();
    };
    ASSERT_TRUE(Dispatch().ok());
    // Each function must reach the conversion exactly once; a function sent to another routine
    // would leave this at 0.
    EXPECT_EQ(seen, 1) << static_cast<int>(function);
    EXPECT_EQ(job.bankCount, 0);
    EXPECT_TRUE(job.bankNames.empty());
    EXPECT_EQ(job.nameProduced, 0);
    EXPECT_TRUE(job.reportScreen) << "the report comes up even without banks";
  }
}

} // namespace
} // namespace qorv
