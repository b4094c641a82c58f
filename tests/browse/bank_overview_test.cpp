#include "browse/bank_overview.h"

#include <gtest/gtest.h>

#include "bank/bank_record.h"
#include "prefs/preference_tables.h"
#include "screen/event_object.h"
#include "screen/flow_test_support.h"

namespace qorv {
namespace {

class BankOverviewTest : public flowtest::FlowTest {};

TEST_F(BankOverviewTest, ValidAndCorruptBankLines) {
  BankHeader bank;
  bank.bankNumber = 3;
  bank.name = "A NAME LONGER THAN SIXTEEN";
  bank.samplerCode = 1;
  bank.presetCount = 5, bank.sampleCount = 12, bank.diskNumber = 1, bank.requiredDisks = 2;
  bank.bankSize = 300000;
  ScreenLine line;
  ASSERT_EQ(ComposeBankOverviewLine(ctx, bank, 43, 2, 65, &line).code, 0);
  EXPECT_EQ(line.text, "B03 A NAME LONGER TH");
  EXPECT_EQ(line.columns[1], "#Pres: 5");
  EXPECT_EQ(line.columns[2], "#Samp: 12");
  EXPECT_EQ(line.columns[3], "Disk: 1/2");
  EXPECT_EQ(line.number, 2);
  ComposeBankOverviewLine(ctx, bank, 1, 2, 65, &line);
  EXPECT_EQ(line.columns[3], "292 Kb");

  bank.bankNumber = 7;
  bank.status = 213;
  ComposeBankOverviewLine(ctx, bank, 3, 7, 65, &line);
  EXPECT_EQ(line.text, "B07 (invalid bank)");
  EXPECT_EQ(line.columns[0], "-CORRUPT-");
  EXPECT_EQ(line.columns[1], "Error: 213");
  EXPECT_EQ(line.columns[2], "");
}

TEST_F(BankOverviewTest, CountsWithSequences) {
  PrefTables().BankOverviewMode.fill(1);
  BankHeader bank;
  bank.samplerCode = 0;
  bank.presetCount = 5, bank.sampleCount = 1234, bank.sequenceCount = 3;
  ScreenLine line;
  ComposeBankOverviewLine(ctx, bank, 1, 1, 66, &line);
  EXPECT_EQ(line.columns[1], "#P: 5  #S:");
  EXPECT_EQ(line.columns[2], ">1K#SQ: 3 ");
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

TEST_F(BankOverviewTest, AFailedBankDiscoveryLeavesTheScreenEmpty) {
  int depth = 0;
  EventObject* screen = PushEventObject(ctx, nullptr, &depth, 65);
  LocationRecord location;
  ResultRecord r = BuildBankOverviewList(ctx, screen, location, 1, {});
  // A location that names no file: the discovery's failure comes back.
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(screen->columnCount, 0);
  PopEventObject(ctx, screen, &depth);
}

} // namespace
} // namespace qorv
