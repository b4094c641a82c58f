/*
 * Checks how BuildFileOverviewList turns a folder of image files into the lines of a screen. A
 * test writes files to a temporary drive, builds a request with Request, queues keys for the
 * expected warnings and then compares the lines, columns and message texts. The screen also
 * carries lists of locations and banks that run parallel to its lines, and the tests check that
 * dropping and sorting keep them in step. Keys left over or used up show how many warnings were
 * asked. Several tests build the list repeatedly on the one screen that SetUp pushes.
 */
#include "browse/file_overview.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "samplers/emax/bank_parameters.h"
#include "records/bank_record.h"
#include "filesys/eii_hard_disk_image.h"
#include "filesys/emu2/emu2_bank_services.h"
#include "filesys/hard_disk_image.h"
#include "filesys/index_summary.h"
#include "media/hfe_memory.h"
#include "prefs/physical_formats.h"
#include "samplers/akai/akai_volume_builder.h"
#include "platform/raw_device.h"
#include "platform/testing/temp_drive.h"
#include "prefs/extension_prefs.h"
#include "prefs/preference_tables.h"
#include "records/location.h"
#include "screen/event_object.h"
#include "records/emu3/emu3_view_data.h"
#include "screen/screen_context.h"
#include "screen/flow_test_support.h"
#include "samplers/emu3/emu3_bank_builder.h"

namespace qorv {
namespace {

// Holds the screen whose lines and lists the calls refill, the stack depth they work on, and the
// drive with the files. The consoles and keys come from the base class.
class FileOverviewTest : public flowtest::FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    plat::InstallRawDeviceHooks();
    drive = std::make_unique<plat::testing::TempDrive>('T');
    ObjectLists lists;
    // Both lists have to be on the screen before a bank overview is built; the last test removes
    // the bank list and gets a fatal error.
    lists.locations.Set(LocationList{});
    lists.banks.Set(std::vector<BankListNode>{BankListNode{}});
    // The 66 given here comes back as the ownerType of the lines. After the push the depth is 1,
    // which the tests expect again once the warnings are gone.
    screen = PushEventObject(ctx, nullptr, &depth, 66, &lists);
  }
  void TearDown() override {
    // Undoes SetUp in reverse order: the screen goes while ctx and the drive still exist, and the
    // base class is torn down last.
    PopEventObject(ctx, screen, &depth);
    drive.reset();
    FlowTest::TearDown();
  }
  // An empty Emax II bank file (image type 38), as the bank encoder lays it out.
  void WriteBank(const std::string& name, std::size_t extra = 0) {
    // The extra bytes are zeros behind the bank data. They change the file size but not the bank,
    // which gives the sort test files of different sizes.
    std::vector<std::uint8_t> block(28672 + extra, 0);
    // A failed ASSERT leaves just this helper; the calling test goes on.
    ASSERT_TRUE(BuildEmptyBankData(ctx, 1, block).ok());
    ASSERT_TRUE(drive->WriteHostFile("banks/" + name, std::string(block.begin(), block.end())));
  }
  FileOverviewRequest Request(int readDetails = 1) {
    FileOverviewRequest q;
    q.imageType = kImageTypeEmaxIIBank;
    q.readDetails = readDetails;
    // The request stores a bare pointer to the folder text, so the string is kept in the fixture
    // to outlive the call. Calling Request again assigns the same string, so use the latest
    // request.
    folder = drive->Win("banks");
    q.folder = folder.c_str();
    return q;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    // Cuts the padding at the end. For "KEPT   " the last non-blank is at index 3, so four
    // characters stay. For a blank text the search returns npos, and npos + 1 wraps to 0, which
    // gives an empty string.
    for (const ScreenLine& l : screen->lines) t.push_back(l.text.substr(0, l.text.find_last_not_of(' ') + 1));
    return t;
  }
  bool Shows(const std::string& text) const {
    // Looks at one row at a time, so a message that runs over several rows has to be checked in
    // pieces.
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  std::unique_ptr<plat::testing::TempDrive> drive;
  std::string folder;
  int depth = 0;
  EventObject* screen = nullptr;
};

TEST_F(FileOverviewTest, BankFilesWithTheirColumns) {
  WriteBank("STRINGS.EB2");
  // Written second but expected first: the lines come in name order, not in the order of writing.
  WriteBank("BRASS.EB2", 1000);
  const ResultRecord r = BuildFileOverviewList(ctx, screen, &depth, Request());
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(screen->lineCount, 2);
  EXPECT_EQ(screen->columnCount, 6);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"BRASS", "STRINGS"}));
  const ScreenLine& first = screen->lines[0];
  EXPECT_EQ(first.number, 1);
  EXPECT_EQ(first.ownerType, 66);
  EXPECT_EQ(first.columns[1], "#Pres: 1");
  EXPECT_EQ(first.columns[2], "#Samp: 0");
  EXPECT_EQ(first.columns[3].size(), 10u) << first.columns[3]; // the date
  EXPECT_EQ(first.columns[4].size(), 8u) << first.columns[4];  // hh:mm:ss
  EXPECT_FALSE(first.columns[5].empty());
  EXPECT_EQ(screen->lines[1].number, 2);
  // The parallel lists follow the lines.
  ASSERT_EQ(screen->source.locations->size(), 2u);
  EXPECT_EQ((*screen->source.locations)[0].name, "BRASS.EB2");
  ASSERT_EQ(screen->source.banks->size(), 2u);
  EXPECT_EQ((*screen->source.banks)[1].samplerCode, 1);
  EXPECT_EQ((*screen->source.banks)[1].presetCount, 1);

  // This mode packs the counts into one text that is cut into two ten-character columns. The label
  // #S: therefore ends one column and its count of 0 opens the next.
  PrefTables().BankOverviewMode.fill(1);
  ASSERT_TRUE(BuildFileOverviewList(ctx, screen, &depth, Request()).ok());
  EXPECT_EQ(screen->lines[0].columns[1], "#P: 1  #S:");
  EXPECT_EQ(screen->lines[0].columns[2], "0  #SQ: 0 ");
}

TEST_F(FileOverviewTest, NamesOutsideAsciiAreShownAsTheHostStoresThem) {
  // The literal is split because b and e are hex digits: written in one piece, the \x9C escape
  // would take them in as well.
  WriteBank("\xC3\x9C" "ber.EB2"); // "Über.EB2" as the host stores it
  ASSERT_TRUE(BuildFileOverviewList(ctx, screen, &depth, Request()).ok());
  EXPECT_EQ(Texts(), (std::vector<std::string>{"\xC3\x9C" "ber"}));
  ASSERT_EQ(screen->source.locations->size(), 1u);
  EXPECT_EQ((*screen->source.locations)[0].fullPath, drive->Win("banks\\\xC3\x9C" "ber.EB2"));
}

TEST_F(FileOverviewTest, HiddenFilesWarnThenNoneIsValid) {
  WriteBank(".ONE.EB2");
  WriteBank(".TWO.EB2");
  // One key for the warning about each hidden file.
  keys.Type("xx");
  ResultRecord r = BuildFileOverviewList(ctx, screen, &depth, Request());
  // Files were found but none was kept. A folder without matching files gives code 126 instead, as
  // the last test shows.
  EXPECT_EQ(r.code, 218);
  EXPECT_EQ(r.severity, 'E');
  EXPECT_EQ(r.text, "No valid Emax-II bank files found.");
  EXPECT_EQ(keys.Remaining(), 0u); // one warning each
  EXPECT_TRUE(Shows("is not available because it's hidden.")) << console.Dump();
  EXPECT_TRUE(Shows("While looking for Emax-II bank files"));
  // The warning screens have been removed again, leaving the overview's own screen.
  EXPECT_EQ(depth, 1);

  // Without details the same files are listed with date, time and size.
  r = BuildFileOverviewList(ctx, screen, &depth, Request(0));
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(screen->lineCount, 2);
  // Without details the three count columns are gone, so the date moves from column 3 to column 0
  // and the size from column 5 to column 2.
  EXPECT_EQ(screen->columnCount, 3);
  EXPECT_EQ(screen->lines[0].columns[0].size(), 10u);
  // 28672 bytes divided by 1024 are 28 KB.
  EXPECT_EQ(screen->lines[0].columns[2], "28 KB");
}

TEST_F(FileOverviewTest, EscEndsTheWarningsAndTheFilesAreStillDropped) {
  WriteBank(".ONE.EB2");
  WriteBank(".TWO.EB2");
  WriteBank("KEPT.EB2");
  // One key for two hidden files: ESC at the first warning must suppress the second, or the script
  // would run out of keys.
  keys.Type("\x1b");
  const ResultRecord r = BuildFileOverviewList(ctx, screen, &depth, Request());
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"KEPT"}));
  // A dropped file leaves the parallel lists too, so that index 0 still means the same file in the
  // lines and in both lists.
  EXPECT_EQ(screen->source.locations->size(), 1u);
  EXPECT_EQ(screen->source.banks->size(), 1u);

  // With the warnings switched off nothing is asked at all.
  FileOverviewRequest q = Request();
  // No key is queued for this run, so a warning that waited for one would end the test.
  q.invalidWarnings = 0;
  ASSERT_TRUE(BuildFileOverviewList(ctx, screen, &depth, q).ok());
  EXPECT_EQ(Texts(), (std::vector<std::string>{"KEPT"}));
}

TEST_F(FileOverviewTest, AnImageSmallerThanFormattedIsWarnedAndKept) {
  // An Emax II hard disk whose image ends after the clusters of its two banks.
  testing::HardDiskImageBuilder b;
  b.dataSector = 32; // the signature area ends before the data
  b.totalSectors = 32 + 16 * 128;
  b.AddEntry(3, "Strings", {1}, 28672);
  b.AddEntry(5, "Piano", {2}, 28672);
  // The image reaches to the end of the second cluster, while its header data still describes
  // totalSectors, here 2080. Both banks are complete although the file is too short.
  b.imageSectors = b.dataSector + 2 * (b.ClusterSize() / 512);
  std::vector<std::uint8_t> image = b.Build();
  for (const int cluster : {1, 2}) {
    std::vector<std::uint8_t> bank(28672, 0);
    ASSERT_TRUE(BuildEmptyBankData(ctx, 1, bank).ok());
    // Clusters count from 1: the bank of cluster 1 starts at DataStart, that of cluster 2 one
    // ClusterSize further on.
    std::copy(bank.begin(), bank.end(), image.begin() + b.DataStart() + (cluster - 1) * b.ClusterSize());
  }
  ASSERT_TRUE(drive->WriteHostFile("banks/SHORT.EZ2", std::string(image.begin(), image.end())));
  FileOverviewRequest q = Request();
  q.imageType = kImageTypeEmaxIIHardDiskImage;
  keys.Type("x");
  ResultRecord r = BuildFileOverviewList(ctx, screen, &depth, q);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_TRUE(Shows("has a smaller size than the Emu formatted size.")) << console.Dump();
  EXPECT_TRUE(Shows("This can cause unexpected errors when reading or writing this file."));
  EXPECT_TRUE(Shows("QORV detected that file " + drive->Win("banks/SHORT.EZ2")));
  ASSERT_EQ(screen->lineCount, 1);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"SHORT"}));
  EXPECT_EQ(screen->columnCount, 6);
  EXPECT_EQ(screen->lines[0].columns[0], "#Bank: 2");
  ASSERT_EQ(screen->source.locations->size(), 1u);
  // Unlike a hidden file, a short image stays in the list and keeps a usable status.
  EXPECT_EQ((*screen->source.locations)[0].status, 1) << "usable after the warning";

  // Without size warnings it is kept without a word.
  q.sizeWarnings = 0;
  keys.Type("x");
  r = BuildFileOverviewList(ctx, screen, &depth, q);
  ASSERT_TRUE(r.ok()) << r.text;
  // The x queued before this run is still there, which proves that no warning asked for it.
  EXPECT_EQ(keys.Remaining(), 1u);
  EXPECT_EQ(screen->lineCount, 1);
}

// Images cut short, as a user opens their overview: an Emulator II
// hard-disk image one byte short of its formatted size is warned about and
// kept; an Akai volume in an HxC image cut short is refused as no volume.
TEST_F(FileOverviewTest, CutImagesAreWarnedAboutWhenTheirOverviewOpens) {
  EiiFileSystemMeta meta;
  InitFileSystemInfo(ctx, &meta);
  meta.Kind = 0;
  // The counts have to agree with the entries filled in below: 23 slots, all used, none free.
  meta.SlotCount = 23;
  meta.UsedBankCount = 23;
  meta.FreeSlotCount = 0;
  for (int i = 0; i < 23; ++i) {
    EiiBankEntry& e = meta.BankEntries[static_cast<std::size_t>(i)];
    e.bankNumber = i;
    e.slot = i;
    e.status = 0;
    // Both kinds of name are padded to twelve characters: "MY BANK 0" has nine and gets three
    // blanks, "Null Preset" has eleven and gets one.
    e.name = i < 2 ? "MY BANK " + std::to_string(i) + "   " : "Null Preset ";
  }
  ASSERT_TRUE(GetPhysicalFormat(ctx, 5, &meta.Format).ok());
  std::vector<std::uint8_t> null;
  ASSERT_TRUE(CallBuildNullPresetBankImage(ctx, &null, nullptr).ok());
  std::map<int, std::vector<std::uint8_t>> given;
  // All 23 slots get the same null preset bank; the first two differ in their names alone.
  for (int i = 0; i < 23; ++i) given[i] = null;
  std::vector<std::uint8_t> eii = testing::BuildEiiTestDisk(ctx, meta, false, given).bytes;
  ASSERT_TRUE(drive->WriteHostFile("banks/CUT.DSK", std::string(eii.begin(), eii.end())));
  LocationRecord whole;
  InitLocation(ctx, &whole);
  whole.imageType = kImageTypeEmuIIHardDiskImage;
  whole.fullPath = drive->Win("banks/CUT.DSK");
  whole.name = "CUT.DSK";
  whole.status = 1;
  DiskIndexData d;
  // The intact image is read first to learn its formatted size. This has to happen before the file
  // is cut, since the cut is measured from dataSizeLow.
  const ResultRecord read = ReadDiskIndexData(ctx, whole, &d);
  ASSERT_TRUE(read.ok()) << read.text;
  // One byte below the formatted size is the smallest shortfall that must bring up the warning.
  eii.resize(d.dataSizeLow - 1);
  ASSERT_TRUE(drive->WriteHostFile("banks/CUT.DSK", std::string(eii.begin(), eii.end())));

  testing::AkaiVolumeBuilder b;
  b.size = 1638400; // what the HxC image's tracks hold
  b.Start();
  b.File(0, "KEEP", 's', 3000, {4, 6, 8});
  std::vector<std::uint8_t> hfe;
  ASSERT_TRUE(EncodeHfeImageBytes(ctx, kImageTypeAkaiHxcImage, -1, b.bytes, &hfe).ok());
  // The cut is made after the encoding, so the HxC file itself is incomplete and not the volume
  // inside it.
  hfe.resize(hfe.size() - 1);
  ASSERT_TRUE(drive->WriteHostFile("akai/CUT.HFE", std::string(hfe.begin(), hfe.end())));

  // The Emulator II image is listed after its warning.
  FileOverviewRequest q = Request();
  q.imageType = kImageTypeEmuIIHardDiskImage;
  keys.Type("x");
  ResultRecord r = BuildFileOverviewList(ctx, screen, &depth, q);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(keys.Remaining(), 0u) << "one warning";
  EXPECT_TRUE(Shows("QORV detected that file " + drive->Win("banks/CUT.DSK"))) << console.Dump();
  EXPECT_TRUE(Shows("has a smaller size than the Emu formatted size."));
  EXPECT_TRUE(Shows("This can cause unexpected errors when reading or writing this file."));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"CUT"}));

  // The Akai image is no volume: nothing is listed, and the overview says so.
  q.imageType = kImageTypeAkaiHxcImage;
  folder = drive->Win("akai");
  // The pointer has to be taken again, because assigning a new text to folder can move its
  // characters.
  q.folder = folder.c_str();
  // The key script is empty by now, so this refusal comes back as a result without a warning that
  // waits for a key.
  r = BuildFileOverviewList(ctx, screen, &depth, q);
  EXPECT_EQ(r.code, 218) << r.text;
  EXPECT_EQ(r.text, "No valid Akai s1000 HxC floppy image files found.");
}

// A hard-disk image that cannot be read is warned about once, naming it
// and saying why; the images that can be read are listed.
TEST_F(FileOverviewTest, AnImageThatCannotBeReadIsWarnedAboutAndTheOthersListed) {
  testing::HardDiskImageBuilder good = testing::HardDiskImageBuilder::Example();
  good.dataSector = 32;
  good.totalSectors = 32 + 16 * 128;
  testing::HardDiskImageBuilder cut = good;
  // The copy differs from the good image in this value alone: 8 sectors end well before the data
  // area at sector 32.
  cut.imageSectors = 8; // ends before its data area
  for (const auto& [name, b] : {std::pair{"A.EZ2", cut}, std::pair{"B.EZ2", good}}) {
    const std::vector<std::uint8_t> image = b.Build();
    ASSERT_TRUE(drive->WriteHostFile(std::string("banks/") + name, std::string(image.begin(), image.end())));
  }
  FileOverviewRequest q = Request();
  q.imageType = kImageTypeEmaxIIHardDiskImage;
  // Two keys are queued though one warning is expected; the one left over proves that the
  // unreadable image was reported once.
  keys.Type("xx");
  const ResultRecord r = BuildFileOverviewList(ctx, screen, &depth, q);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(keys.Remaining(), 1u) << "one warning";
  EXPECT_TRUE(Shows("QORV detected that file " + drive->Win("banks/A.EZ2"))) << console.Dump();
  // The outer message names the file and the error code; the reason from the failed read is
  // checked separately below.
  EXPECT_TRUE(Shows("can not be read. Errorcode = 4701."));
  EXPECT_TRUE(Shows("is invalid. Reasoncode is 6"));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"B"}));
  ASSERT_EQ(screen->source.locations->size(), 1u);
  EXPECT_EQ((*screen->source.locations)[0].name, "B.EZ2");
}

// Emulator III family bank files: each is checked, a file too short to be
// a bank is left out.
TEST_F(FileOverviewTest, EsiBankFilesAreChecked) {
  ASSERT_TRUE(drive->WriteHostFile("banks/ONE.ESI", std::string(1000, 'x')));
  testing::EiiiBankBuilder esi;
  esi.code = 9;
  const std::vector<std::uint8_t> bank = esi.Build();
  ASSERT_TRUE(drive->WriteHostFile("banks/TWO.ESI", std::string(bank.begin(), bank.end())));
  FileOverviewRequest q = Request();
  q.imageType = kImageTypeEsiBank;
  // For the warning about ONE.ESI, whose 1000 bytes are too short; TWO.ESI needs no key.
  keys.Type("x");
  const ResultRecord r = BuildFileOverviewList(ctx, screen, &depth, q);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_TRUE(Shows("is not a valid Esi-v3 bank file. Errorcode = 36.")) << console.Dump();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"TWO"}));
}

// Emulator III bank files keep each bank's layout beside its line, for the
// bank to be loaded from there when it is copied or converted.
TEST_F(FileOverviewTest, EmulatorIIIBankFilesKeepTheirLayouts) {
  testing::EiiiBankBuilder eiii;
  // The same bytes go into both files, so the two layouts expected below show that they are kept
  // per file and not per content.
  const std::vector<std::uint8_t> bank = eiii.Build();
  for (const char* name : {"banks/ONE.EB3", "banks/TWO.EB3"})
    ASSERT_TRUE(drive->WriteHostFile(name, std::string(bank.begin(), bank.end())));
  FileOverviewRequest q = Request();
  q.imageType = kImageTypeEmuIIIBank;
  const ResultRecord r = BuildFileOverviewList(ctx, screen, &depth, q);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(Texts(), (std::vector<std::string>{"ONE", "TWO"}));
  // The contexts and the catalogue in them are both checked before the layouts are reached through
  // them.
  ASSERT_TRUE(screen->source.contexts && screen->source.contexts->emu3Catalogue);
  EXPECT_EQ(screen->source.contexts->emu3Catalogue->layouts.size(), 2u);
}

TEST_F(FileOverviewTest, AGenericExtensionNotReportedIsDroppedSilently) {
  // The two settings work together: the extension is not excluded, so SHORT.IMG is looked at, but
  // invalid files with it are not reported.
  SetExtensionEnabled(ctx, kImageTypeEmaxIIFloppyImage, 1, kExtensionSetExcluded, 0);
  SetExtensionEnabled(ctx, kImageTypeEmaxIIFloppyImage, 1, kExtensionSetReportInvalid, 0);
  ASSERT_TRUE(drive->WriteHostFile("banks/SHORT.IMG", "x"));
  ASSERT_TRUE(drive->WriteHostFile("banks/SHORT.EM2FD", "x"));
  FileOverviewRequest q = Request();
  q.imageType = kImageTypeEmaxIIFloppyImage;
  keys.Type("xx");
  const ResultRecord r = BuildFileOverviewList(ctx, screen, &depth, q);
  EXPECT_EQ(r.code, 218);
  // Both files are one byte long and both are dropped, yet SHORT.IMG asks for no key.
  EXPECT_EQ(keys.Remaining(), 1u); // one warning, for the type's own extension
  EXPECT_TRUE(Shows("SHORT.EM2FD")) << console.Dump();
  EXPECT_TRUE(Shows("is not a valid Emax-II floppy disk image file. Errorcode = 17."));
}

TEST_F(FileOverviewTest, SortOrders) {
  // The sizes are 28672 for B, 32672 for C and 30672 for A, so the order by size, B A C, differs
  // from the order by name.
  WriteBank("B.EB2");
  WriteBank("C.EB2", 4000);
  WriteBank("A.EB2", 2000);
  FileOverviewRequest q = Request();
  ASSERT_TRUE(BuildFileOverviewList(ctx, screen, &depth, q).ok());
  EXPECT_EQ(Texts(), (std::vector<std::string>{"A", "B", "C"})); // the folder's order
  q.sortOrder = 1;
  ASSERT_TRUE(BuildFileOverviewList(ctx, screen, &depth, q).ok());
  EXPECT_EQ(Texts(), (std::vector<std::string>{"C", "B", "A"}));
  // Numbers are given after sorting, so the first line is 1 in descending order too.
  EXPECT_EQ(screen->lines[0].number, 1);
  EXPECT_EQ((*screen->source.locations)[0].name, "C.EB2");

  // A re-sort by size keeps a fixed first line and moves the lists in step.
  ScreenLine fixed = NewScreenLine();
  fixed.text = "-- NEW FILE -------";
  // The new line is added to the lines, the line count, the locations and the banks alike, because
  // a re-sort requires them to match.
  screen->lines.insert(screen->lines.begin(), fixed);
  screen->lineCount = 4;
  screen->source.locations->insert(screen->source.locations->begin(), LocationRecord{});
  screen->source.banks->insert(screen->source.banks->begin(), BankListNode{});
  // Sorts what the screen already holds instead of listing the folder again, which is why the
  // inserted line survives.
  q.resortOnly = 1;
  q.sortColumn = 1;
  q.sortOrder = 0;
  q.fixedLines = 1;
  ResultRecord r = BuildFileOverviewList(ctx, screen, &depth, q);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(Texts(), (std::vector<std::string>{"-- NEW FILE -------", "B", "A", "C"}));
  EXPECT_EQ((*screen->source.locations)[1].name, "B.EB2");
  EXPECT_EQ((*screen->source.locations)[3].name, "C.EB2");
  EXPECT_EQ(screen->lines[1].number, 2);

  // Nothing beyond the fixed lines: nothing to do.
  q.fixedLines = 4;
  r = BuildFileOverviewList(ctx, screen, &depth, q);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(Texts(), (std::vector<std::string>{"-- NEW FILE -------", "B", "A", "C"}));

  // Lines and items of different number.
  q.fixedLines = 1;
  // Now four lines face three items in either list. Sorting would pair lines with the wrong files,
  // so the call ends with a fatal error.
  screen->source.locations->pop_back();
  screen->source.banks->pop_back();
  r = BuildFileOverviewList(ctx, screen, &depth, q);
  EXPECT_EQ(r.code, 2335);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(r.text, "Inconsistency error. Number of items in overview is wrong. Reasoncode is 38/4/1/2. QORV can "
                    "not continue");
}

TEST_F(FileOverviewTest, FolderAndListingFailures) {
  FileOverviewRequest q = Request();
  const std::string missing = drive->Win("nowhere");
  q.folder = missing.c_str();
  ResultRecord r = BuildFileOverviewList(ctx, screen, &depth, q);
  EXPECT_EQ(r.code, 1651);
  // The request names the folder without a closing backslash; the message shows it with one.
  EXPECT_EQ(r.text, "Path " + missing + "\\ is not valid or does not exist.");

  ASSERT_TRUE(drive->MakeHostFolder("banks"));
  r = BuildFileOverviewList(ctx, screen, &depth, Request());
  // An existing folder without bank files is told apart from a missing one, which gave 1651.
  EXPECT_EQ(r.code, 126);
  EXPECT_EQ(r.text, "No Emax-II bank files found. Reason code is 1.");

  WriteBank("A.EB2");
  // Takes away the list that the bank details would go into, so the call fails although a valid
  // bank file is there.
  screen->source.banks.reset();
  r = BuildFileOverviewList(ctx, screen, &depth, Request());
  EXPECT_EQ(r.code, 117);
  EXPECT_EQ(r.severity, 'F');
}

} // namespace
} // namespace qorv
