/*
 * Checks how bank headers become the lines of a bank overview. ComposeBankOverviewLine formats a
 * single header, while BuildBankOverviewList searches a location, sorts the banks by number, drops
 * those of other samplers if a filter is set, and fills the lines and bank records of a screen.
 * The first tests pass headers in memory; the later ones write disk images with known banks and
 * compare the finished list.
 */
#include "browse/bank_overview.h"

#include <gtest/gtest.h>

#include "catalogue/image_types.h"
#include "records/bank_record.h"
#include "prefs/preference_tables.h"
#include "screen/event_object.h"
#include "screen/flow_test_support.h"

namespace qorv {
namespace {

// For tests that need no image on disk; BankOverviewListTest further down is for those that do.
class BankOverviewTest : public flowtest::FlowTest {};

TEST_F(BankOverviewTest, ValidAndCorruptBankLines) {
  BankHeader bank;
  bank.bankNumber = 3;
  // The line keeps 16 characters of the name after the bank number, so this one ends at "TH".
  bank.name = "A NAME LONGER THAN SIXTEEN";
  bank.samplerCode = 1;
  bank.presetCount = 5, bank.sampleCount = 12, bank.diskNumber = 1, bank.requiredDisks = 2;
  bank.bankSize = 300000;
  ScreenLine line;
  // The 2 is the line number, which need not match the bank number 3; the 65 is the screen type.
  ASSERT_EQ(ComposeBankOverviewLine(ctx, bank, kImageTypeEmaxIIFloppyImage, 2, 65, &line).code, 0);
  EXPECT_EQ(line.text, "B03 A NAME LONGER TH");
  EXPECT_EQ(line.columns[1], "#Pres: 5");
  EXPECT_EQ(line.columns[2], "#Samp: 12");
  // A floppy image shows which disk of the set this is, where a bank file shows its size.
  EXPECT_EQ(line.columns[3], "Disk: 1/2");
  EXPECT_EQ(line.number, 2);
  ComposeBankOverviewLine(ctx, bank, kImageTypeEmaxIBank, 2, 65, &line);
  // 300000 / 1024 is 292.97, and the fraction is dropped, not rounded.
  EXPECT_EQ(line.columns[3], "292 Kb");

  bank.bankNumber = 7;
  // With a status that is not valid, the bank keeps its number, but the name and the counts give
  // way to the error.
  bank.status = 213;
  ComposeBankOverviewLine(ctx, bank, kImageTypeEmaxIIHardDisk, 7, 65, &line);
  EXPECT_EQ(line.text, "B07 (invalid bank)");
  EXPECT_EQ(line.columns[0], "-CORRUPT-");
  EXPECT_EQ(line.columns[1], "Error: 213");
  // The same line object was filled by the calls before, so an empty column shows that old text is
  // cleared.
  EXPECT_EQ(line.columns[2], "");
}

TEST_F(BankOverviewTest, CountsWithSequences) {
  // Sets every entry of the table, so the mode with sequence counts applies whatever entry the
  // call picks.
  PrefTables().BankOverviewMode.fill(1);
  BankHeader bank;
  bank.samplerCode = 0;
  bank.presetCount = 5, bank.sampleCount = 1234, bank.sequenceCount = 3;
  ScreenLine line;
  ComposeBankOverviewLine(ctx, bank, kImageTypeEmaxIBank, 1, 66, &line);
  EXPECT_EQ(line.columns[1], "#P: 5  #S:");
  // The two columns are read as one text. A count of 1234 has four digits, so it is shortened to
  // ">1K" to take only three characters.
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
  // The screen's columns are still unset, so the failure came before any list was laid out.
  EXPECT_EQ(screen->columnCount, 0);
  PopEventObject(ctx, screen, &depth);
}

} // namespace
} // namespace qorv

#include "samplers/emax/bank_parameters.h"
#include "filesys/filesys_fixture.h"
#include "filesys/hard_disk_image.h"

namespace qorv {
namespace {

// Adds files on disk to the overview tests, and banks without content to put into them.
class BankOverviewListTest : public testing::FilesysTest {
protected:
  std::vector<std::uint8_t> EmptyBank(int samplerCode) {
    std::vector<std::uint8_t> block(28672, 0);
    EXPECT_TRUE(BuildEmptyBankData(ctx, samplerCode, block).ok());
    return block;
  }
};

TEST_F(BankOverviewListTest, ACorruptBankKeepsItsPlaceAndAFilterMayFindNothing) {
  testing::HardDiskImageBuilder b;
  // Entries are added as 8, 6, 7 with clusters in yet another order, so a list that runs 6, 7, 8
  // can only come from sorting by bank number.
  b.AddEntry(8, "High", {4}, 28672);
  b.AddEntry(6, "Low", {2}, 28672);
  b.AddEntry(7, "Broken", {3}, 28672);
  std::vector<std::uint8_t> image = b.Build();
  std::vector<std::uint8_t> broken = EmptyBank(1);
  broken[208] = 120; // start-up preset beyond the table
  // Each pair puts the bank into the cluster its entry names; clusters count from 1.
  for (const auto& [cluster, bytes] : {std::pair{2, EmptyBank(1)}, std::pair{3, broken}, std::pair{4, EmptyBank(1)}})
    std::copy(bytes.begin(), bytes.end(), image.begin() + b.DataStart() + (cluster - 1) * b.ClusterSize());
  WriteBytes("hd.img", image);
  int depth = 0;
  EventObject* screen = PushEventObject(ctx, nullptr, &depth, 65);
  // With -2 the banks of every sampler are listed; the call further down passes 1 to keep only
  // those of the Emax II.
  ResultRecord r = BuildBankOverviewList(ctx, screen, FileLocation("hd.img", kImageTypeEmaxIIHardDiskImage), -2, {});
  // A corrupt bank does not fail the whole list; it is reported on its own line.
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(screen->lineCount, 3);
  EXPECT_EQ(screen->columnCount, 4);
  EXPECT_EQ(screen->lines[0].text, "B06 Low           "); // the stored name of 14
  EXPECT_EQ(screen->lines[1].text, "B07 (invalid bank)");
  EXPECT_EQ(screen->lines[1].columns[0], "-CORRUPT-");
  ASSERT_EQ(screen->source.banks->size(), 3u);
  const int status = (*screen->source.banks)[1].status;
  EXPECT_NE(status, 99);
  // The line has to show the very status held in the bank record at the same index.
  EXPECT_EQ(screen->lines[1].columns[1], "Error: " + std::to_string(status));
  EXPECT_EQ(screen->lines[1].columns[2], "");
  EXPECT_EQ(screen->lines[2].text, "B08 High          ");
  EXPECT_EQ(screen->lines[2].columns[3], "28 Kb");
  // Lines are numbered 1 to 3 by position, not 6 to 8 by bank.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(screen->lines[static_cast<std::size_t>(i)].number, i + 1);
  PopEventObject(ctx, screen, &depth);

  // An Emax II filter over an Emax-I bank file.
  WriteBytes("one.eb1", EmptyBank(0));
  screen = PushEventObject(ctx, nullptr, &depth, 65);
  r = BuildBankOverviewList(ctx, screen, FileLocation("one.eb1", kImageTypeEmaxIBank), 1, {});
  // The file holds a readable bank, but the filter removes it. An empty result is returned as an
  // error that names the sampler looked for, not as an empty list.
  EXPECT_EQ(r.code, 125);
  EXPECT_EQ(r.severity, 'E');
  EXPECT_EQ(r.text, "No EMAX-II banks found.");
  PopEventObject(ctx, screen, &depth);
}

} // namespace
} // namespace qorv

#include "records/emu3/emu3_view_data.h"
#include "samplers/emu3/emu3_bank_builder.h"
#include "screen/screen_context.h"

namespace qorv {
namespace {

TEST_F(BankOverviewListTest, EmulatorIIIBanksKeepTheirLayoutsInStep) {
  using namespace qorv::testing;
  // Bank 6 with two presets lies first on the disk, bank 3 with one after it.
  EiiiBankBuilder two;
  two.code = 4;
  two.presets[0] = EiiiPresetData(EiiiPresetBlock(4, "A"), {EiiiVoicegroupEntry(0)}, {EiiiVoiceBlock()});
  two.presets[1] = two.presets[0];
  two.samples.push_back({1, EiiiSampleBytes({})});
  // Copied once `two` is complete, so that after dropping preset 1 the number of presets is the
  // only difference between the banks.
  EiiiBankBuilder one = two;
  one.presets.erase(1);
  const EiiiBytes first = two.Build(), second = one.Build();
  HardDiskImageBuilder b;
  b.signature = "EMU3";
  // The directory lists bank 6 before bank 3, the reverse of the order on the screen.
  b.AddEntry(6, "Two", {2}, static_cast<std::uint32_t>(first.size()));
  b.AddEntry(3, "One", {3}, static_cast<std::uint32_t>(second.size()));
  std::vector<std::uint8_t> image = b.Build();
  // Cluster 2 starts one cluster size into the data, and cluster 3, used on the next line, starts
  // two.
  std::copy(first.begin(), first.end(), image.begin() + b.DataStart() + b.ClusterSize());
  std::copy(second.begin(), second.end(), image.begin() + b.DataStart() + 2 * b.ClusterSize());
  WriteBytes("e3.img", image);
  int depth = 0;
  EventObject* screen = PushEventObject(ctx, nullptr, &depth, 19);
  screen->source.contexts = NewScreenContextSet(ctx);
  // The layouts are collected in this catalogue, so it is put in place before the list is built.
  screen->source.contexts->emu3Catalogue.Set(NewEiiiViewData(ctx));
  ResultRecord r = BuildBankOverviewList(ctx, screen, FileLocation("e3.img", kImageTypeEmuIIIHardDiskImage), -2, {});
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(screen->lineCount, 2);
  // A reference into the screen's own data, valid only until the screen is popped at the end.
  const std::vector<EiiiBankLayout>& layouts = screen->source.contexts->emu3Catalogue->layouts;
  ASSERT_EQ(layouts.size(), 2u) << "one layout a bank line";
  EXPECT_EQ((*screen->source.banks)[0].bankNumber, 3);
  // Bank 3 has one preset and bank 6 has two. If only the banks were sorted, the layout with two
  // presets would still come first and be taken for bank 3.
  EXPECT_LT(layouts[0].presets.size(), layouts[1].presets.size()) << "listed by number, layouts with them";
  PopEventObject(ctx, screen, &depth);
}

} // namespace
} // namespace qorv
