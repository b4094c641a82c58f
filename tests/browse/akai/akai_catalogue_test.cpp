/*
 * Checks how an Akai list screen turns its source into a catalogue of files and how later screens
 * use it. BuildAkaiItemList leaves a DiskIndexRecord in the screen's contexts, and FindAkaiFiles
 * and ShowAkaiDiskInformation work from that record, so a test must build the catalogue or plant
 * one before calling them. ListFoundAkaiFiles gets its entries directly and needs no catalogue.
 * The fixture tracks the screen stack in top and depth, and output is checked as text on the rows
 * of a virtual console, with keys queued in advance.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browse/akai/akai_catalogue.h"
#include "catalogue/image_types.h"
#include "filesys/filesys_fixture.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "records/bank_record.h"
#include "records/os_info.h"
#include "samplers/akai/akai_volume_builder.h"
#include "screen/event_object.h"
#include "screen/screen_context.h"
#include "screen/screen_lines.h"
#include "settings/preferences.h"

namespace qorv::testing {
namespace {

// Owns the screen stack of a test. A test that pushes or pops a screen without Screen() has to
// store the new newest screen in top, because TearDown unwinds from there.
class AkaiCatalogueTest : public FilesysTest {
protected:
  void SetUp() override {
    FilesysTest::SetUp();
    // Turns a program exit into a plat::ProcessExit exception, which EXPECT_THROW can catch
    // without ending the test run.
    plat::testing::ThrowOnExit(true);
    console.Install();
    keys.Install();
  }
  // Screens are popped before the base class cleans up, while ctx is still fit for use.
  // PopEventObject returns the next screen down, or null after the last one.
  void TearDown() override {
    while (top != nullptr) top = PopEventObject(ctx, top, &depth);
    FilesysTest::TearDown();
  }
  // Pushes a screen with one line per location and marks the first `selected` lines. Screen line
  // numbers start at 1 but the vector index at 0, hence the i + 1. `selected` must not exceed the
  // number of locations, or the indexing runs past the lines.
  EventObject* Screen(int type, const LocationList& locations, int selected, const BankList& banks = {}) {
    ObjectLists lists;
    lists.locations.Set(locations);
    lists.banks.Set(banks);
    top = PushEventObject(ctx, top, &depth, type, &lists);
    top->lines.clear();
    for (std::size_t i = 0; i < locations.size(); ++i) SetScreenLine(*top, static_cast<int>(i) + 1, "line");
    for (int i = 0; i < selected; ++i) top->lines[static_cast<std::size_t>(i)].selected = 1;
    // The count is held apart from the line flags, so both have to be set to the same selection.
    top->selectedCount = selected;
    return top;
  }
  LocationRecord Volume(const std::string& name, AkaiVolumeBuilder b) {
    WriteBytes(name, b.bytes);
    return FileLocation(name, kImageTypeAkaiFloppyImage);
  }
  static DiskIndexEntry Entry(const std::string& name, int kind, std::uint32_t size, std::uint32_t blocks) {
    DiskIndexEntry e;
    e.name = name;
    e.typeCode = static_cast<std::uint8_t>(kind);
    e.size = size;
    e.clusterCount = blocks;
    e.state = 0x81;
    return e;
  }
  // Null covers both a screen without contexts and contexts without an Akai index.
  static const DiskIndexRecord* Catalogue(const EventObject* s) {
    return s->source.contexts ? s->source.contexts->akaiIndex.get() : nullptr;
  }
  // Looks for the text inside single rows, so a text that wraps onto a second row is not found.
  bool Shows(const std::string& text) const {
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  plat::testing::VirtualConsole console{80, 25};
  plat::testing::ScriptedKeys keys;
  EventObject* top = nullptr;
  int depth = 0;
};

TEST_F(AkaiCatalogueTest, AnImageListKeepsTheIndexOfItsOneSelectedImage) {
  AkaiVolumeBuilder b;
  b.Start();
  // 2049 bytes are one more than two blocks of 1024, so the file needs the three blocks 4, 5 and
  // 6.
  b.File(0, "PIANO", 'p', 2049, {4, 5, 6});
  const LocationRecord one = Volume("one.img", b);
  const LocationRecord two = Volume("two.img", b);
  EventObject* list = Screen(2, {one, two}, 1);
  ASSERT_TRUE(BuildAkaiItemList(ctx, list, &depth).ok());
  ASSERT_NE(Catalogue(list), nullptr);
  ASSERT_EQ(Catalogue(list)->entries.size(), 1u);
  EXPECT_EQ(Catalogue(list)->indexData.volumeName.substr(0, 6), "VOLUME");
  // Two images selected: no catalogue, and a file list asked for then stops.
  list->lines[1].selected = 1;
  list->selectedCount = 2;
  ASSERT_TRUE(BuildAkaiItemList(ctx, list, &depth).ok());
  EXPECT_EQ(Catalogue(list), nullptr);
  // The key is queued before the call because the error is shown on the screen and no one is there
  // to answer it.
  keys.Type("x");
  // Starts at an outcome the test does not expect, so the check below proves that the call wrote
  // it.
  FlowOutcome status = FlowOutcome::Cancelled;
  EXPECT_EQ(FindAkaiFiles(ctx, list, &depth, kAkaiListPrograms, &status), list);
  EXPECT_EQ(status, FlowOutcome::Failed);
  EXPECT_TRUE(Shows("1402"));
}

TEST_F(AkaiCatalogueTest, ComputerFilesAreListedLineByLine) {
  // Banks and locations are matched by position: banks[0] describes a.p, banks[1] b.s and banks[2]
  // c.d.
  BankList banks(3);
  banks[0].name = "PIANO", banks[0].bankSize = 2049;
  banks[1].name = "STRINGS", banks[1].bankSize = 1686;
  banks[2].name = "KIT", banks[2].bankSize = 400;
  LocationList files{FileLocation("a.p", kImageTypeAkaiProgram), FileLocation("b.s", kImageTypeAkaiSample),
                     FileLocation("c.d", kImageTypeAkaiDrums)};
  EventObject* list = Screen(23, files, 1, banks);
  ASSERT_TRUE(BuildAkaiItemList(ctx, list, &depth).ok());
  const DiskIndexRecord* cat = Catalogue(list);
  ASSERT_NE(cat, nullptr);
  ASSERT_EQ(cat->entries.size(), 3u); // selected or not
  // Type codes follow from the image types: 1 for a program, 2 for a sample, 3 for drums.
  const int kinds[] = {1, 2, 3};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(cat->entries[i].typeCode, kinds[i]);
    EXPECT_EQ(cat->entries[i].name, banks[i].name);
    EXPECT_EQ(cat->entries[i].size, static_cast<std::uint32_t>(banks[i].bankSize));
    // A computer file is catalogued as if it lay in one cluster: it starts at cluster 1, and its
    // last cluster holds the whole size.
    EXPECT_EQ(cat->entries[i].lastClusterBytes, cat->entries[i].size);
    EXPECT_EQ(cat->entries[i].firstCluster, 1u);
    EXPECT_EQ(cat->entries[i].state, 0x80);
  }
  // None selected: the previous catalogue stays.
  for (ScreenLine& l : list->lines) l.selected = 0;
  list->selectedCount = 0;
  // The new name tells a kept catalogue from a rebuilt one: a rebuild would show OTHER.
  banks[0].name = "OTHER";
  list->source.banks.Set(banks);
  ASSERT_TRUE(BuildAkaiItemList(ctx, list, &depth).ok());
  ASSERT_NE(Catalogue(list), nullptr);
  EXPECT_EQ(Catalogue(list)->entries[0].name, "PIANO");
  // Lines without their files are an inconsistency, never a read past them.
  list->lines[0].selected = 1;
  // Three lines now face two banks. The mismatch comes back as a result of severity F, and no exit
  // is thrown.
  list->source.banks.Set(BankList(2));
  const ResultRecord r = BuildAkaiItemList(ctx, list, &depth);
  EXPECT_EQ(r.code, 1398);
  EXPECT_EQ(r.severity, 'F');
}

TEST_F(AkaiCatalogueTest, OperatingSystemFilesAreNamedByTheirVersion) {
  std::vector<OsInfo> systems(2);
  systems[0].version = "V4.30", systems[0].size = 120000;
  systems[1].version = "V2.00", systems[1].size = 90000;
  // One line is selected, yet both systems are expected in the catalogue, as with the computer
  // files.
  EventObject* list = Screen(11, {FileLocation("a.os", kImageTypeAkaiOs), FileLocation("b.os", kImageTypeAkaiOs)}, 1);
  list->source.osList.Set(systems);
  ASSERT_TRUE(BuildAkaiItemList(ctx, list, &depth).ok());
  ASSERT_EQ(Catalogue(list)->entries.size(), 2u);
  EXPECT_EQ(Catalogue(list)->entries[0].name, "AKAIOS V4.30");
  EXPECT_EQ(Catalogue(list)->entries[1].typeCode, 4);
  EXPECT_EQ(Catalogue(list)->entries[1].size, 90000u);
}

TEST_F(AkaiCatalogueTest, FileListsShowSizesAndBlocks) {
  // Samples carry a 150-byte header that the shown size leaves out: S1 has 1150 bytes and shows
  // 1000. S2 and S3 sit on either side of the rounding limit: 1536 is 1.5 Kb and becomes 2 Kb,
  // 1535 becomes 1 Kb. The program keeps its full 2049 bytes.
  const DiskIndexEntryList entries{Entry("S1", 2, 150 + 1000, 2), Entry("S2", 2, 150 + 1536, 2),
                                   Entry("S3", 2, 150 + 1535, 2), Entry("P1", 1, 2049, 3),
                                   Entry("OS", 4, 150 + 1536, 2)};
  top = PushEventObject(ctx, top, &depth, 3);
  ASSERT_TRUE(ListFoundAkaiFiles(ctx, top, &depth, LocationRecord{}, entries, kAkaiListAll).ok());
  ASSERT_EQ(top->lineCount, 5);
  EXPECT_EQ(top->columnCount, 4);
  const char* sizes[] = {"1000 Byte", "2 Kb", "1 Kb", "2049 Byte", "2 Kb"};
  const char* words[] = {" SAMPLE", " SAMPLE", " SAMPLE", " PROGRAM", " OS"};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(top->lines[i].columns[2], sizes[i]) << i;
    EXPECT_EQ(top->lines[i].columns[1], words[i]) << i;
    EXPECT_EQ(top->lines[i].columns[0], "AKAI S1000");
  }
  // The last column comes from the block count of 3, not from the size.
  EXPECT_EQ(top->lines[3].columns[3], "(3 Kb)");
  EXPECT_EQ(top->lines[3].text, "P1");
  // Only the kind asked for.
  ASSERT_TRUE(ListFoundAkaiFiles(ctx, top, &depth, LocationRecord{}, entries, kAkaiListPrograms).ok());
  // One line after the five before it: a new listing replaces the old lines and does not add to
  // them.
  EXPECT_EQ(top->lineCount, 1);
  // Two different refusals: 364 when entries exist but none is of the kind asked for, 365 when
  // there are no entries at all.
  EXPECT_EQ(ListFoundAkaiFiles(ctx, top, &depth, LocationRecord{}, entries, kAkaiListDrums).code, 364);
  EXPECT_EQ(ListFoundAkaiFiles(ctx, top, &depth, LocationRecord{}, {}, kAkaiListAll).code, 365);
}

TEST_F(AkaiCatalogueTest, TheAllFilesListOfAnImage) {
  AkaiVolumeBuilder b;
  b.Start();
  b.File(0, "PIANO", 'p', 2049, {4, 5, 6});
  b.File(1, "BASS", 'd', 100, {7});
  EventObject* images = Screen(2, {Volume("one.img", b)}, 1);
  ASSERT_TRUE(BuildAkaiItemList(ctx, images, &depth).ok());
  FlowOutcome status = FlowOutcome::Cancelled;
  EventObject* list = FindAkaiFiles(ctx, images, &depth, kAkaiListAll, &status);
  EXPECT_EQ(status, FlowOutcome::Done);
  ASSERT_EQ(list->type, 3);
  EXPECT_EQ(list->lineCount, 2);
  EXPECT_EQ(list->key, 0);
  // The two spaces are where a kind's word would stand; the list of all files has none.
  EXPECT_TRUE(Shows("FINDING AKAI S1000  FILES"));
  EXPECT_TRUE(Shows("QORV is looking for  files on the"));
  ASSERT_NE(Catalogue(list), nullptr); // the list keeps a copy
  // FindAkaiFiles pushed this screen itself, so top has to follow before the pop below, which
  // brings the image list back to the top.
  top = list;
  // Without a catalogue the lists refuse.
  top = PopEventObject(ctx, top, &depth);
  images->source.contexts.reset();
  keys.Type("x");
  // With one image selected and no catalogue the flow ends the program. With two selected, as in
  // the first test, it returns Failed instead.
  EXPECT_THROW(FindAkaiFiles(ctx, images, &depth, kAkaiListAll, &status), plat::ProcessExit);
}

TEST_F(AkaiCatalogueTest, TheInformationPageCountsBlocksAndEntries) {
  // In the first case the five files take 1 + 1 + 1 + 100 + 100 = 203 blocks, which is 207872
  // bytes and leaves 611328 of 819200. The shares of 25.4 and 74.6 percent are both cut to whole
  // numbers, so they add up to 99. Five entries of 64 are used, leaving 59. A capacity of 0 must
  // give 0 percent and not a division by zero.
  struct Case {
    std::uint64_t capacity;
    DiskIndexEntryList entries;
    std::vector<std::string> shown;
  } cases[] = {
      {819200,
       {Entry("P1", 1, 10, 1), Entry("P2", 1, 10, 1), Entry("P3", 1, 1, 1), Entry("S1", 2, 100000, 100),
        Entry("S2", 2, 100000, 100)},
       {"(LOW DENSITY)", "#Files in use:      5", "#Files available:   59", "207872", "(25 %)", "611328",
        "(74 %)"}},
      {819200, {}, {"#Files in use:      0", "#Files available:   64", "(0 %)", "(100 %)"}},
      {1638400, {}, {"(HIGH DENSITY)", "1638400 Bytes"}},
      {0, {}, {"(0 %)"}},
  };
  for (const Case& c : cases) {
    EventObject* images = Screen(2, {FileLocation("one.img", kImageTypeAkaiFloppyImage)}, 1);
    DiskIndexRecord record;
    record.indexData.mediumSize = c.capacity;
    record.indexData.clusterSize = 1024;
    record.indexData.location = FileLocation("one.img", kImageTypeAkaiFloppyImage);
    record.entries = c.entries;
    // Plants the catalogue directly, so the capacity and entries need no real image; one.img is
    // not written here. Set returns the stored object, which lets the index be set in the same
    // statement.
    images->source.contexts.Set(ScreenContextSet{}).akaiIndex.Set(record);
    // Escape closes the page, and closing it this way still counts as Done.
    keys.Press(plat::Key::Escape);
    FlowOutcome status = FlowOutcome::Cancelled;
    EXPECT_EQ(ShowAkaiDiskInformation(ctx, images, &depth, &status), images);
    EXPECT_EQ(status, FlowOutcome::Done);
    for (const std::string& text : c.shown) EXPECT_TRUE(Shows(text)) << text << " of " << c.capacity;
    // Unwinds the stack for each case, so that the next one starts again from an empty stack.
    top = PopEventObject(ctx, images, &depth);
  }
}

} // namespace
} // namespace qorv::testing
