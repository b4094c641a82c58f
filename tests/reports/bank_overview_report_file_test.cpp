#include "reports/bank_overview_report_file.h"

#include <gtest/gtest.h>

#include "files/program_drive_fixture.h"
#include "platform/testing/faults.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

ReportBankEntry Bank(std::int32_t number, const std::string& name, std::int32_t state = 99) {
  ReportBankEntry b;
  b.number = number;
  b.name = name;
  b.model = 1;
  b.state = state;
  b.location = "EMAX.IMG";
  return b;
}

ReportItemEntry Preset(std::int32_t number, const std::string& name) {
  ReportItemEntry i;
  i.number = number;
  i.name = name;
  i.label = name;
  return i;
}

class BankOverviewLinesTest : public ::testing::Test {
protected:
  void SetUp() override { Prefs() = Preferences{}; }
  CallContext ctx;
  std::string BankLine(const OverviewReportLayout& layout, const ReportBankEntry& e) {
    std::string out;
    EXPECT_TRUE(FormatReportBankLine(ctx, layout, e, &out).ok());
    return out;
  }
  std::string ItemLine(const OverviewReportLayout& layout, const ReportItemEntry& e) {
    std::string out;
    EXPECT_TRUE(FormatReportItemLine(ctx, layout, e, &out).ok());
    return out;
  }
};

TEST_F(BankOverviewLinesTest, BankLinesByColumns) {
  struct Case {
    OverviewReportLayout layout;
    ReportBankEntry entry;
    const char* line;
  } cases[] = {
      {{.bankNumberColumn = 1}, Bank(7, "ORGAN   "), "B07: ORGAN   "},
      {{.bankNumberColumn = 1, .bankNameColumn = 0}, Bank(7, "ORGAN"), "B07: "},
      {{.modelColumn = 1, .bankNameColumn = 1}, Bank(7, "ORGAN"), "ORGAN (EMAX-II)"},
      {{.bankNumberColumn = 1}, Bank(7, "ORGAN", 5), "B07: ORGAN (ERROR 5)"},
      {{.bankNumberColumn = 1, .bankNumberWidth = 2}, Bank(100, "X"), "B100: X"},
      {{.locationColumn = 1, .bankNameColumn = 0}, Bank(7, "X"), "EMAX.IMG"},
      {{.form = kReportFormCsv, .locationColumn = 1, .modelColumn = 1, .bankNumberColumn = 1}, Bank(7, "A", 5),
       "B07,A,EMAX-II,ERROR 5,EMAX.IMG,"},
      // A name holding the delimiter or a quote is quoted.
      {{.form = kReportFormCsv}, Bank(7, "A,\"B\""), "\"A,\"\"B\"\"\","},
  };
  for (const Case& c : cases) EXPECT_EQ(BankLine(c.layout, c.entry), c.line);
}

TEST_F(BankOverviewLinesTest, ItemLinesByKindAndNumbering) {
  ReportItemEntry sound = Preset(3, "KICK ");
  sound.kind = kReportItemSound;
  sound.label = "BASS1     ";
  ReportItemEntry rom = sound;
  rom.romFlag = 1;
  ReportItemEntry song = sound;
  song.kind = kReportItemSong;
  song.state = 4;
  ReportItemEntry sf2 = Preset(5, "Piano 1");
  sf2.bank = 0;
  ReportItemEntry alias = Preset(0, "Alias");
  alias.bank = 1;
  struct Case {
    OverviewReportLayout layout;
    ReportItemEntry entry;
    const char* line;
  } cases[] = {
      {{}, Preset(7, "STRINGS "), "P07: STRINGS  "},
      {{}, sound, "BASS1     : KICK  *RAM "},
      {{}, rom, "BASS1     : KICK   ROM "},
      {{}, song, "BASS1     : KICK  SNG (ERROR 4)"},
      {{.form = kReportFormCsv}, song, "BASS1     ,KICK ,SNG,ERROR 4,"},
      {{.bankNumberWidth = 3, .itemNumberWidth = 5, .sf2Numbering = 1}, sf2, "B000-P00005: Piano 1 "},
      {{.bankNumberWidth = 3, .itemNumberWidth = 5, .sf2Numbering = 1}, alias, "B001-P00000: Alias "},
  };
  for (const Case& c : cases) EXPECT_EQ(ItemLine(c.layout, c.entry), c.line);
}

TEST_F(BankOverviewLinesTest, ItemsSortByBankThenNumberTheLaterOfEqualsFirst) {
  std::vector<ReportItemEntry> items{Preset(1000, "A"), Preset(0, "B"), Preset(1, "C"), Preset(1, "D")};
  items[0].bank = 0;
  items[1].bank = 1;
  items[2].bank = 0;
  items[3].bank = 0;
  SortReportItems(ctx, &items);
  std::vector<std::string> names;
  for (const ReportItemEntry& i : items) names.push_back(i.name);
  EXPECT_EQ(names, (std::vector<std::string>{"D", "C", "A", "B"}));
}

class BankOverviewFileTest : public testing::ProgramDriveTest {
protected:
  void SetUp() override {
    ProgramDriveTest::SetUp();
    Prefs() = Preferences{};
    ASSERT_TRUE(drive_->MakeHostFolder("QORV/Logs"));
  }
};

TEST_F(BankOverviewFileTest, TextAndCsvFiles) {
  Prefs().CsvDelimiter = ';';
  ReportBankEntry bank = Bank(7, "ORGAN   ");
  bank.items.push_back(Preset(3, "STRINGS "));
  std::vector<ReportBankEntry> entries{bank, Bank(8, "BAD     ", 5)};
  OverviewReportLayout text{.bankNumberColumn = 1};
  ASSERT_TRUE(WriteBankOverviewReport(ctx, text, Win("Logs\\R.TXT"), "HEAD", "MINE", entries).ok());
  EXPECT_EQ(drive_->ReadHostFile("QORV/Logs/R.TXT"),
            "HEAD\r\nLabel: MINE\r\n\r\nB07: ORGAN   \r\n  P03: STRINGS  \r\n\r\nB08: BAD      (ERROR 5)\r\n");
  OverviewReportLayout csv{.form = kReportFormCsv, .bankNumberColumn = 1};
  ASSERT_TRUE(WriteBankOverviewReport(ctx, csv, Win("Logs\\R.CSV"), "HEAD", "", entries).ok());
  EXPECT_EQ(drive_->ReadHostFile("QORV/Logs/R.CSV"), "B07;ORGAN   ;P03;STRINGS ;\r\n");
  // No banks: the header alone, an empty CSV file.
  ASSERT_TRUE(WriteBankOverviewReport(ctx, text, Win("Logs\\E.TXT"), "HEAD", "", {}).ok());
  EXPECT_EQ(drive_->ReadHostFile("QORV/Logs/E.TXT"), "HEAD\r\n");
  ASSERT_TRUE(WriteBankOverviewReport(ctx, csv, Win("Logs\\E.CSV"), "HEAD", "", {}).ok());
  EXPECT_EQ(drive_->ReadHostFile("QORV/Logs/E.CSV"), "");
}

// Names read from a disk may hold control bytes: each shows as '_' in its
// column, and only the report's own line ends end lines.
TEST_F(BankOverviewFileTest, NamesWithControlBytesKeepTheirLineAndLength) {
  Prefs().CsvDelimiter = ';';
  ReportBankEntry bank = Bank(7, "OR\nGAN\x1b[2J");
  bank.items.push_back(Preset(3, "STR\rINGS\a\x7f"));
  const std::vector<ReportBankEntry> entries{bank};
  ASSERT_TRUE(WriteBankOverviewReport(ctx, {.bankNumberColumn = 1}, Win("Logs\\R.TXT"), "HEAD", "", entries).ok());
  EXPECT_EQ(drive_->ReadHostFile("QORV/Logs/R.TXT"), "HEAD\r\n\r\nB07: OR_GAN_[2J\r\n  P03: STR_INGS__ \r\n");
  ASSERT_TRUE(WriteBankOverviewReport(ctx, {.form = kReportFormCsv, .bankNumberColumn = 1}, Win("Logs\\R.CSV"), "HEAD",
                                      "", entries)
                  .ok());
  EXPECT_EQ(drive_->ReadHostFile("QORV/Logs/R.CSV"), "B07;OR_GAN_[2J;P03;STR_INGS__;\r\n");
}

TEST_F(BankOverviewFileTest, AFailedWriteOrCloseLeavesTheEarlierReport) {
  ReportBankEntry bank = Bank(7, "ORGAN");
  bank.items.push_back(Preset(3, "STRINGS"));
  const std::vector<ReportBankEntry> entries{bank};
  Touch("Logs/R.TXT", "OLD");
  const OverviewReportLayout text{.bankNumberColumn = 1};
  struct Case {
    plat::testing::FaultCall call;
    int nth;
    std::int32_t code;
  } cases[] = {{plat::testing::FaultCall::WriteFile, 1, 1131},
               {plat::testing::FaultCall::WriteFile, 2, 1132},
               {plat::testing::FaultCall::WriteFile, 3, 1133},
               {plat::testing::FaultCall::MoveFileExA, 1, 2033}};
  for (const Case& c : cases) {
    plat::testing::FailNthCall(c.call, "P:\\QORV\\Logs\\*", c.nth, 112);
    const ResultRecord r = WriteBankOverviewReport(ctx, text, Win("Logs\\R.TXT"), "HEAD", "", entries);
    plat::testing::ResetFaults();
    EXPECT_EQ(r.code, c.code) << r.text;
    EXPECT_EQ(r.severity, 'E');
    EXPECT_EQ(drive_->ReadHostFile("QORV/Logs/R.TXT"), "OLD");
    EXPECT_EQ(Names("Logs"), (std::vector<std::string>{"R.TXT"}));
  }
  const ResultRecord missing = WriteBankOverviewReport(ctx, text, Win("None\\R.TXT"), "HEAD", "", entries);
  EXPECT_EQ(missing.code, 1130);
  EXPECT_EQ(missing.text.rfind("Could not create TEXT report P:\\QORV\\None\\R.TXT. Errorcode = ", 0), 0u)
      << missing.text;
}

} // namespace
} // namespace qorv
