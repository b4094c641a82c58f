#include "base/result_record.h"
#include "base/format.h"
#include "catalogue/text_utils.h"

#include <gtest/gtest.h>

#include "platform/text_file.h"

namespace qorv {
namespace {

TEST(ResultRecord, FreshRecordIsSuccess) {
  ResultRecord r = InitResultRecord();
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.severity, ' ');
  EXPECT_TRUE(r.text.empty());
  EXPECT_TRUE(r.ok());
}

TEST(ResultRecord, AppErrorValueRoundTrip) {
  const std::uint32_t v = MakeAppErrorValue(1821, 3, 1);
  EXPECT_EQ(v & 0xE0000000u, 0xE0000000u);
  EXPECT_EQ(v & 0xFFFFu, 1821u);
  EXPECT_EQ(v & 0x1FFF0000u, 0u);
  std::uint8_t sev = 0, flag = 0;
  EXPECT_EQ(SplitAppErrorValue(v, &sev, &flag), 1821);
  EXPECT_EQ(sev, 3);
  EXPECT_EQ(flag, 1);
  // Only the low bit of the flag counts.
  EXPECT_EQ(MakeAppErrorValue(5, 3, 2) & (1u << 29), 0u);
  // An operating-system error shows as itself.
  EXPECT_EQ(SplitAppErrorValue(32), 32);
}

TEST(ResultRecord, SecondaryFailureMerge) {
  ResultRecord first = MakeResult(618, 'E', "Problem opening the file A.");
  AppendSecondaryFailure(first, MakeResult(2069, 'E', "Problem closing file A."));
  EXPECT_EQ(first.code, 618);
  EXPECT_EQ(first.severity, 'E');
  EXPECT_EQ(first.text,
            "Problem opening the file A., Problem closing file A. (additional errorcode 2069)");

  AppendSecondaryFailure(first, MakeResult(2070, 'F', "x"));
  EXPECT_EQ(first.code, 618);
  EXPECT_EQ(first.severity, 'F');

  ResultRecord warn = MakeResult(1, 'W', "w");
  AppendSecondaryFailure(warn, MakeResult(2, 'E', "e"));
  EXPECT_EQ(warn.severity, 'W'); // a non-fatal secondary never changes it

  ResultRecord ok = InitResultRecord();
  const ResultRecord second = MakeResult(2103, 'E', "Problem closing");
  AppendSecondaryFailure(ok, second);
  EXPECT_EQ(ok.code, second.code);
  EXPECT_EQ(ok.severity, second.severity);
  EXPECT_EQ(ok.text, second.text);
}

TEST(ResultRecord, NotAvailableYetOverwritesAnyOutcome) {
  ResultRecord r = MakeResult(12, 'W', "earlier");
  NotAvailableYet(r, "CheckSomething");
  EXPECT_EQ(r.code, 4991);
  EXPECT_EQ(r.severity, 'E');
  EXPECT_EQ(r.text, "CheckSomething is not available yet.");
  ResultRecord fresh;
  NotAvailableYet(fresh, "This screen");
  EXPECT_FALSE(fresh.ok());
  EXPECT_EQ(fresh.text, "This screen is not available yet.");
  // A service whose absence only leaves something out of a screen warns.
  ResultRecord warning = MakeResult(12, 'E', "earlier");
  NotAvailableYet(warning, "ShowSomething", 'W');
  EXPECT_EQ(warning.code, 4991);
  EXPECT_EQ(warning.severity, 'W');
  EXPECT_EQ(warning.text, "ShowSomething is not available yet.");
}

TEST(ResultRecord, TextNeverExceedsField) {
  ResultRecord r = MakeResult(1, 'E', std::string(900, 'a'));
  EXPECT_EQ(r.text.size(), kResultTextMax);
  AppendSecondaryFailure(r, MakeResult(2, 'E', std::string(500, 'b')));
  EXPECT_EQ(r.text.size(), kResultTextMax);
  // A '%' in a message is kept literally.
  ResultRecord p = MakeResult(3, 'E', "100% %s %d");
  AppendSecondaryFailure(p, MakeResult(4, 'E', "50% %n"));
  EXPECT_EQ(p.text, "100% %s %d, 50% %n (additional errorcode 4)");
}

TEST(ResultRecord, NamedCodeGivesItsNumberSeverityAndText) {
  const ResultRecord made = MakeResult(kSp12FitSampleInvalid, Format(kSp12FitSampleInvalidText, 12));
  EXPECT_EQ(made.code, 1838);
  EXPECT_EQ(made.severity, 'F');
  EXPECT_EQ(made.text, "Inconsistency error. Sample 12 is invalid. QORV can not continue.");

  ResultRecord set = InitResultRecord();
  SetResult(set, kSelectedItemMissing);
  EXPECT_EQ(set.code, 1675);
  EXPECT_EQ(set.severity, 'F');
  EXPECT_EQ(set.text, "Inconsistency error. Selected item not found. QORV can not continue.");
  EXPECT_EQ(MakeResult(kSelectedItemMissing).text, set.text);

  // A named text is cut to the field like any other.
  SetResult(set, kSp12FitSampleInvalid, std::string(kResultTextMax + 10, 'x'));
  EXPECT_EQ(set.text.size(), kResultTextMax);
  EXPECT_EQ(set.code, 1838);
}

TEST(ResultRecord, OneNumberKeepsOnlyMeaningsThatAlwaysSharedIt) {
  // The meanings that came to share a number by accident have numbers of
  // their own; the original meanings keep theirs.
  struct Case {
    const ResultCode& kept;
    const ResultCode& moved;
  } cases[] = {{kSp12FitSampleInvalid, kMissingFamilySlot},
               {kSp12FitSampleInvalid, kNoFamilyForSamplerType},
               {kTargetTypeHoldsNoOs, kCopyTargetReadOnly},
               {kSizeFileMissing, kSizeFileNotOpened},
               {kImageTypeHoldsNoOs, kFloppyFormatNotInDrive}};
  for (const Case& c : cases) EXPECT_NE(c.kept.code, c.moved.code) << c.moved.text;
  EXPECT_EQ(kMissingFamilySlot.code, 5114);
  EXPECT_EQ(kCopyTargetReadOnly.code, 5117);
  // Both meanings of 1530 have always been reported with it.
  EXPECT_EQ(kNoSelectedOsItems.code, 1530);
  EXPECT_EQ(kNoUniqueReportName.code, 1530);
}

TEST(StringList, WritesTextsUnchangedAndFrees) {
  auto log = plat::TextFile::InMemory();
  CallContext ctx;
  ctx.logFile = log.get();
  StringList list = {"one", "", "two\n"};
  WriteStringListToLog(ctx, list, 0);
  EXPECT_EQ(list.size(), 3u);
  EXPECT_EQ(log->memory(), "onetwo\r\n");
  WriteStringListToLog(ctx, list, 1);
  EXPECT_TRUE(list.empty());

  // Without a log nothing is written, but the list is still freed.
  CallContext noLog;
  StringList other = {"x"};
  WriteStringListToLog(noLog, other, 1);
  EXPECT_TRUE(other.empty());
  StringList empty;
  WriteStringListToLog(ctx, empty, 1);
  EXPECT_TRUE(empty.empty());
}

} // namespace
} // namespace qorv
