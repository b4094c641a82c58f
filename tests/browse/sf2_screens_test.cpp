/*
 * Takes SoundFont banks from files on a temporary drive through the overview, the object lists and
 * the detail pages, and compares screen objects and console text. BankBuilder makes a bank,
 * WriteBank stores it, ShowSf2FileOverview lists it, and each further list or page works from the
 * line selected on the screen it is opened from. Keys have to be queued before the call that reads
 * them, because the calls return only when the screen or notice is done. The second fixture needs
 * no files: it builds page rows directly into one page object and searches them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "browse/detail_frame.h"
#include "browse/sf2/sf2_detail_pages.h"
#include "browse/sf2/sf2_file_overview.h"
#include "browse/sf2/sf2_lists.h"
#include "browse/sf2/sf2_owners.h"
#include "browse/sf2/sf2_zone_details.h"
#include "base/text_cells.h"
#include "platform/base.h"
#include "platform/testing/temp_drive.h"
#include "samplers/sf2/sf2_test_bank.h"
#include "screen/event_object.h"
#include "screen/flow_test_support.h"
#include "screen/list_screen.h"
#include "screen/screen_context.h"

namespace qorv {
namespace {

using sf2test::BankBuilder;

// A bank of a stereo piano, a mono bell played through a zone that leaves
// nothing of it, two instruments and two presets.
Sf2Bank TestBank(CallContext& ctx, const std::string& name = "Test bank") {
  BankBuilder b;
  b.bank.header.name = name;
  // Samples are numbered in the order they are added: PianoR 0, PianoL 1, Bell 2. The last
  // argument of the two pianos is the number of the partner, so each points at the other; the
  // second argument is the length in points.
  b.Sample("PianoR", 44100, 100, 40000, 2, 1);
  b.Sample("PianoL", 44100, 100, 40000, 3, 0);
  b.Sample("Bell", 1000, 100, 900);
  b.Instrument("Keys");
  // This zone has no generator 53, the link to a sample, and that makes it the global zone of
  // Keys. It still counts as a zone, so Keys has three.
  b.InstrumentZone({{48, 10}});
  b.InstrumentZone({{43, 36, 60}, {53, 0}});
  b.InstrumentZone({{43, 61, 96}, {17, 500}, {53, 1}});
  b.Instrument("Chime");
  // Generator 1 moves the sample's end by -1000 points, and Bell is 1000 points long, so nothing
  // is left when it is played through this zone.
  b.InstrumentZone({{43, 60, 72}, {1, -1000}, {54, 1}, {53, 2}});
  b.Preset("Grand", 5, 128);
  b.PresetZone({{43, 36, 96}, {41, 0}});
  b.Preset("Bells", 6);
  // Without generator 41, the link to an instrument, this is the global zone of Bells; the zone
  // after it links to instrument 1, Chime.
  b.PresetZone({{34, -1200}});
  b.PresetZone({{41, 1}});
  return b.Finish(ctx);
}

class Sf2ScreensTest : public flowtest::FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    drive = std::make_unique<plat::testing::TempDrive>('T');
    ASSERT_TRUE(drive->MakeHostFolder("banks"));
    overview = PushEventObject(ctx, nullptr, &depth, kSf2FileScreen);
  }
  void TearDown() override {
    // Tests may leave lists and menus open. They are popped from the deepest child upwards, each
    // pop handing back the screen above, until the overview itself is gone and the result is null.
    EventObject* top = overview;
    while (top->child != nullptr) top = top->child;
    while (top != nullptr) top = PopEventObject(ctx, top, &depth);
    drive.reset();
    FlowTest::TearDown();
  }
  void WriteBank(const std::string& name, const Sf2Bank& bank) {
    // An empty image means that the bank could not be turned into a file. The ASSERT leaves only
    // this helper, so the test that called it runs on, marked as failed.
    const std::vector<std::uint8_t> image = sf2test::Image(ctx, bank);
    ASSERT_FALSE(image.empty());
    ASSERT_TRUE(drive->WriteHostFile("banks/" + name, std::string(image.begin(), image.end())));
  }
  OverviewBuilderArgs Args(int sortKey = -1, int direction = 0) {
    OverviewBuilderArgs a;
    a.folder = drive->Win("banks");
    // With warnings on, a hidden or unusable file shows a notice that waits for a key. Tests with
    // such files have to queue the keys, and can count the notices by what remains.
    a.invalidFileWarnings = 1;
    a.sortKey = sortKey;
    a.direction = direction;
    return a;
  }
  std::vector<std::string> Texts(const EventObject& s) const {
    std::vector<std::string> t;
    // Trailing blanks are padding and are cut off. For a line of blanks alone find_last_not_of
    // gives npos, and npos + 1 wraps to 0, which leaves an empty string.
    for (const ScreenLine& l : s.lines) t.push_back(l.text.substr(0, l.text.find_last_not_of(' ') + 1));
    return t;
  }
  bool Shows(const std::string& text) const {
    // Looks at one console row at a time, so a text that is wrapped over two rows is not found and
    // has to be checked in pieces.
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  // The overview of one bank with its line selected.
  void OneBankSelected() {
    WriteBank("GRAND.SF2", TestBank(ctx));
    ASSERT_TRUE(ShowSf2FileOverview(ctx, overview, &depth, Args()).ok());
    Select(*overview, 0);
  }
  static void Select(EventObject& s, int index) {
    // Leaves exactly one line selected. The count is kept apart from the flags of the lines, so
    // both have to be set together; the index must exist.
    for (ScreenLine& l : s.lines) l.selected = 0;
    s.lines[static_cast<std::size_t>(index)].selected = 1;
    s.selectedCount = 1;
  }
  EventObject* Open(EventObject* from, char key) {
    // Starts as Cancelled so that a call which never sets the status fails the check below. The
    // list is returned either way, and a failed open gives back the screen it came from.
    FlowOutcome status = FlowOutcome::Cancelled;
    EventObject* list = ShowSf2ObjectList(ctx, from, &depth, key, "-", 0, &status);
    EXPECT_EQ(status, FlowOutcome::Done) << key << console.Dump();
    return list;
  }

  std::unique_ptr<plat::testing::TempDrive> drive;
  int depth = 0;
  EventObject* overview = nullptr;
};

TEST_F(Sf2ScreensTest, OverviewListsUsableFilesAndWarnsAboutTheOthers) {
  WriteBank("GRAND.SF2", TestBank(ctx));
  WriteBank("LONGNAME.SF2", TestBank(ctx, "A very long bank name"));
  WriteBank(".HIDDEN.SF2", TestBank(ctx));
  ASSERT_TRUE(drive->WriteHostFile("banks/SHORT.SF2", std::string(40, 'x')));
  // One key for the hidden file and one for the 40-byte file, which is no SoundFont.
  keys.Type("xx");
  const ResultRecord r = ShowSf2FileOverview(ctx, overview, &depth, Args());
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(keys.Remaining(), 0u); // one warning each
  EXPECT_TRUE(Shows("is not a valid SOUNDFONT2 file. Errorcode = 70.")) << console.Dump();
  EXPECT_EQ(depth, 1);
  EXPECT_EQ(Texts(*overview), (std::vector<std::string>{"GRAND", "LONGNAME"}));
  EXPECT_EQ(overview->columnCount, 6);
  const ScreenLine& first = overview->lines[0];
  EXPECT_EQ(first.columns[0], "Test bank");
  EXPECT_EQ(first.columns[1], "#Pres: 2");
  EXPECT_EQ(first.columns[2], "#Samp: 3");
  EXPECT_EQ(first.columns[4].size(), 8u);
  // The column holds ten characters of the bank name; the header kept in the context still has the
  // whole name, as checked below.
  EXPECT_EQ(overview->lines[1].columns[0], "A very lon");
  // The headers follow the lines.
  const Sf2FileContext* held = Sf2ContextOf(*overview);
  ASSERT_NE(held, nullptr);
  ASSERT_EQ(held->files.size(), 2u);
  EXPECT_EQ(held->files[1].header.name, "A very long bank name");
  EXPECT_EQ(overview->source.locations->size(), 2u);
}

// A name that makes the full path longer than a path may be is named as
// such, never as locked; a shorter long name is listed.
TEST_F(Sf2ScreensTest, AFileWhosePathIsTooLongIsNamedForThatAndNotAsLocked) {
  // The folder part has 30 characters and the names have 204 and 244, with separators 235 and 275
  // before the drive is added. That puts one path below the limit of 259 and the other above it.
  const std::string folder = "banks/" + std::string(24, 'f');
  ASSERT_TRUE(drive->MakeHostFolder(folder));
  const std::string fits = std::string(200, 'A') + ".SF2";
  const std::string over = std::string(240, 'B') + ".SF2";
  for (const std::string& name : {fits, over}) {
    const std::vector<std::uint8_t> image = sf2test::Image(ctx, TestBank(ctx));
    ASSERT_TRUE(drive->WriteHostFile(folder + "/" + name, std::string(image.begin(), image.end())));
  }
  // These two check the premise of the test: if the drive's prefix changed, the test would stop
  // here instead of passing or failing for another reason.
  ASSERT_LE(drive->Win(folder + "\\" + fits).size(), 259u);
  ASSERT_GT(drive->Win(folder + "\\" + over).size(), 259u);
  OverviewBuilderArgs a = Args();
  a.folder = drive->Win(folder);
  keys.Type("x");
  ASSERT_TRUE(ShowSf2FileOverview(ctx, overview, &depth, a).ok());
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_TRUE(Shows("is not available because its full path is too long.")) << console.Dump();
  EXPECT_FALSE(Shows("locked by another process")) << console.Dump();
  ASSERT_EQ(overview->source.locations->size(), 1u);
  EXPECT_EQ(overview->source.locations->front().name, fits);
}

// A file named outside ASCII, with a bank name outside ASCII, shows on the
// screen as the host stores it (UTF-8), each character one column: the
// columns after it start where they start for an ASCII name.
TEST_F(Sf2ScreensTest, NamesOutsideAsciiShowAsTheyAreInTheirColumns) {
  // The literal is split before the e because a hex escape takes in all hex digits that follow it;
  // \x9F and e written together would be read as one number too large for a char.
  const std::string name = "Fl\xC3\xBCgel \xE2\x80\x93 Gr\xC3\xB6\xC3\x9F" "e \xC3\xA9"; // Flügel – Größe é
  const std::string twin = "Flugel - Grosse e";                                        // as many characters
  ASSERT_TRUE(drive->MakeHostFolder("ascii"));
  WriteBank(name + ".sf2", TestBank(ctx, "Fl\xC3\xBCg"));
  WriteBank("PLAIN.SF2", TestBank(ctx));
  const std::vector<std::uint8_t> image = sf2test::Image(ctx, TestBank(ctx, "Flug"));
  ASSERT_TRUE(drive->WriteHostFile("ascii/" + twin + ".sf2", std::string(image.begin(), image.end())));
  ASSERT_TRUE(drive->WriteHostFile("ascii/PLAIN.SF2", std::string(image.begin(), image.end())));
  // The rows of the name and of PLAIN, as the terminal shows them.
  const auto rows = [&](const std::string& folder, const std::string& shown) {
    OverviewBuilderArgs a = Args();
    a.folder = drive->Win(folder);
    EXPECT_TRUE(ShowSf2FileOverview(ctx, overview, &depth, a).ok());
    ScreenHeader header;
    InitScreenHeader(ctx, header);
    header.title = "SOUNDFONT2 FILE OVERVIEW";
    // Esc is queued first, so that the list screen draws itself and then returns.
    keys.Type("\x1b");
    (void)RunDefaultListScreen(ctx, overview, header);
    std::pair<std::string, std::string> found;
    for (const std::string& row : console.ShownLines()) {
      if (row.find(shown) != std::string::npos) found.first = row;
      if (row.find("PLAIN") != std::string::npos) found.second = row;
    }
    return found;
  };
  const auto [named, plain] = rows("banks", name);
  const auto [twinRow, twinPlain] = rows("ascii", twin);
  ASSERT_FALSE(named.empty()) << console.Dump();
  ASSERT_FALSE(plain.empty()) << console.Dump();
  // These three bytes are the UTF-8 form of the box character that code page 437 has at 0xC3. It
  // would appear if the first byte of a two-byte letter were drawn as a character of its own.
  EXPECT_EQ(named.find("\xE2\x94\x9C"), std::string::npos) << named; // no box drawing for the UTF-8 bytes
  EXPECT_NE(named.find("Fl\xC3\xBCg "), std::string::npos) << named;  // the bank's name
  // Counts screen cells before the text, not bytes: a letter such as ü has two bytes but takes one
  // column, so byte offsets of the two rows could not be compared.
  const auto column = [](const std::string& row, const std::string& text) {
    const std::size_t at = row.find(text);
    return at == std::string::npos ? -1 : CountCells(std::string_view(row).substr(0, at));
  };
  // Laid out as the list of ASCII names of the same lengths is.
  EXPECT_EQ(column(named, name), column(twinRow, twin)) << named << "\n" << twinRow;
  EXPECT_EQ(column(named, "#Pres:"), column(twinRow, "#Pres:")) << named << "\n" << twinRow;
  EXPECT_EQ(column(plain, "#Pres:"), column(twinPlain, "#Pres:")) << plain << "\n" << twinPlain;
  EXPECT_EQ(CountCells(named), CountCells(twinRow)) << named << "\n" << twinRow;
}

TEST_F(Sf2ScreensTest, EscSkipsTheRemainingWarnings) {
  WriteBank("GRAND.SF2", TestBank(ctx));
  ASSERT_TRUE(drive->WriteHostFile("banks/A.SF2", std::string(40, 'x')));
  ASSERT_TRUE(drive->WriteHostFile("banks/B.SF2", std::string(40, 'x')));
  // A single Esc for two bad files: it answers the first notice and suppresses the second, and the
  // good file is still listed.
  keys.Type("\x1b");
  ASSERT_TRUE(ShowSf2FileOverview(ctx, overview, &depth, Args()).ok());
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(Texts(*overview), (std::vector<std::string>{"GRAND"}));
}

TEST_F(Sf2ScreensTest, OnlyHiddenFilesLeaveNone) {
  WriteBank(".HIDDEN.SF2", TestBank(ctx));
  keys.Type("x");
  const ResultRecord r = ShowSf2FileOverview(ctx, overview, &depth, Args());
  // Code 799 stands for files that were found but none of them usable; an empty folder gives 690
  // with the same text, as the next test shows.
  EXPECT_EQ(r.code, 799);
  EXPECT_EQ(r.text, "No SOUNDFONT2 files found !");
  EXPECT_TRUE(Shows("is not available because it's hidden.")) << console.Dump();
  EXPECT_EQ(keys.Remaining(), 0u);
}

TEST_F(Sf2ScreensTest, FoldersWithoutUsableFiles) {
  // No key is queued here, because an empty folder has no file to warn about; the outcome comes
  // back in the record alone.
  ResultRecord r = ShowSf2FileOverview(ctx, overview, &depth, Args());
  EXPECT_EQ(r.code, 690);
  EXPECT_EQ(r.text, "No SOUNDFONT2 files found !");
  ASSERT_TRUE(drive->WriteHostFile("banks/A.SF2", std::string(40, 'x')));
  keys.Type("x");
  r = ShowSf2FileOverview(ctx, overview, &depth, Args());
  EXPECT_EQ(r.code, 799);
  EXPECT_EQ(r.severity, 'E');
  OverviewBuilderArgs missing = Args();
  missing.folder = drive->Win("nothing");
  r = ShowSf2FileOverview(ctx, overview, &depth, missing);
  EXPECT_EQ(r.code, 1653);
  EXPECT_EQ(r.text, "Path " + drive->Win("nothing") + "\\ is not valid or does not exist.");
}

TEST_F(Sf2ScreensTest, SortModes) {
  WriteBank("A.SF2", TestBank(ctx, "A bigger bank with more text in it"));
  WriteBank("B.SF2", TestBank(ctx, "B"));
  const struct {
    int mode, direction;
    std::vector<std::string> order;
  } cases[] = {{3, 0, {"B", "A"}}, {1, 0, {"B", "A"}}, {1, 1, {"A", "B"}}, {-2, 0, {"A", "B"}}, {6, 0, {"A", "B"}},
               {-1, 1, {"B", "A"}}};
  for (const auto& c : cases) {
    ASSERT_TRUE(ShowSf2FileOverview(ctx, overview, &depth, Args(c.mode, c.direction)).ok());
    EXPECT_EQ(Texts(*overview), c.order) << c.mode << " " << c.direction;
    // The headers in the context must be sorted along with the lines, since a line is matched to
    // its file by position.
    EXPECT_EQ(Sf2ContextOf(*overview)->files[0].header.name.substr(0, 1), c.order[0]) << c.mode;
  }
}

TEST_F(Sf2ScreensTest, TheDetectedLineIsSplitAtEightyColumns) {
  // The 24 characters before the path and the 64 of this name are already more than eighty
  // columns. The check reads the notice for the short name, where label and path share a row.
  const std::string longName = std::string(60, 'L') + ".SF2";
  ASSERT_TRUE(drive->WriteHostFile("banks/" + longName, std::string(40, 'x')));
  ASSERT_TRUE(drive->WriteHostFile("banks/S.SF2", std::string(40, 'x')));
  keys.Type("xx");
  (void)ShowSf2FileOverview(ctx, overview, &depth, Args());
  EXPECT_TRUE(Shows("QORV detected that file " + drive->Win("banks\\S.SF2"))) << console.Dump();
}

TEST(Sf2CountTest, CountsInFourCharacters) {
  // The number gets at most four characters with its leading blank: 999 keeps the blank, 1000 uses
  // its place, and 12345 is cut to whole thousands as 12K.
  EXPECT_EQ(FormatSf2Count("#Pres", 7), "#Pres: 7");
  EXPECT_EQ(FormatSf2Count("#Pres", 999), "#Pres: 999");
  EXPECT_EQ(FormatSf2Count("#Pres", 1000), "#Pres:1000");
  EXPECT_EQ(FormatSf2Count("#Samp", 12345), "#Samp: 12K");
}

TEST(Sf2CorruptTextTest, TheFirstDamagedChunkAndTheViolationString) {
  Sf2Bank bank;
  // 99 is the value of a part in order. With several damaged parts the text names the preset
  // zones, while the string marks both the preset zones (third) and the sample headers (last); the
  // zero of kSf2OutBank has no place in it.
  bank.outcomes.fill(99);
  bank.outcomes[kSf2OutBank] = 0;
  bank.outcomes[kSf2OutPbag] = 0;
  bank.outcomes[kSf2OutShdr] = 0;
  EXPECT_EQ(DescribeSf2BankProblem(bank, "SOUNDFONT2"), "There's a severe problem with the preset zones.");
  EXPECT_EQ(FormatSf2ViolationString(bank), "[99:99:0:99:99:99:99:99:99:0]");
  const ResultRecord r = Sf2CorruptBankResult(1435, bank, "SOUNDFONT2");
  EXPECT_EQ(r.severity, 'E');
  EXPECT_EQ(r.text, "The SOUNDFONT2 file is corrupt, no details can be shown. There's a severe problem with the "
                    "preset zones. Violation string is [99:99:0:99:99:99:99:99:99:0].");
  bank.outcomes.fill(99);
  // Damage to the header alone, with the other parts at 99, gives the general sentence instead of
  // naming a chunk.
  bank.outcomes[kSf2OutHeader] = 3;
  EXPECT_EQ(DescribeSf2BankProblem(bank, "SOUNDFONT2"), "There's a severe problem in the SOUNDFONT2 file.");
}

TEST_F(Sf2ScreensTest, ObjectListsOpenByKeyAndLevel) {
  OneBankSelected();
  EventObject* presets = Open(overview, 'P');
  ASSERT_EQ(presets->type, kSf2PresetScreen);
  EXPECT_EQ(presets->columnCount, 4);
  EXPECT_EQ(Texts(*presets), (std::vector<std::string>{"Grand", "Bells"}));
  EXPECT_EQ(presets->lines[0].columns[0], "P000");
  EXPECT_EQ(presets->lines[0].columns[1], "#Zone:   1");
  EXPECT_EQ(presets->lines[0].columns[2], FormatSf2KeyRange(ctx, 36, 96));
  EXPECT_EQ(presets->lines[0].columns[3], "Global: no");
  EXPECT_EQ(presets->lines[1].columns[3], "Global:yes");
  ASSERT_NE(Sf2ContextOf(*presets), nullptr);
  EXPECT_EQ(Sf2ContextOf(*presets)->bank.presets.size(), 2u);

  Select(*presets, 0);
  EventObject* presetZones = Open(presets, 'Z');
  ASSERT_EQ(presetZones->type, kSf2PresetZoneScreen);
  // A preset zone has no name of its own and is listed under the instrument it links to;
  // instrument zones further down are listed under their samples.
  EXPECT_EQ(Texts(*presetZones), (std::vector<std::string>{"Keys"}));
  EXPECT_EQ(presetZones->lines[0].columns[1], "#Filtering");
  EXPECT_EQ(presetZones->lines[0].columns[2], "Gen: 1   ,"); // the key range, not the link
  EXPECT_EQ(presetZones->lines[0].columns[3], "Mod: 0");
  PopEventObject(ctx, presetZones, &depth);

  EventObject* instruments = Open(presets, 'I');
  ASSERT_EQ(instruments->type, kSf2InstrumentScreen);
  // Only the instruments that the selected preset uses are listed. Grand links to Keys alone, so
  // Chime is missing here, although the overview would list both.
  EXPECT_EQ(Texts(*instruments), (std::vector<std::string>{"Keys"}));
  EXPECT_EQ(instruments->lines[0].columns[0], "I000");
  EXPECT_EQ(instruments->lines[0].columns[1], "#Zone:   3");
  EXPECT_EQ(instruments->lines[0].columns[3], "Global:yes");
  // A damaged instrument keeps its name and shows its status.
  Sf2ContextOf(*presets)->bank.instruments[0].status = 5;
  EventObject* damaged = Open(presets, 'I');
  EXPECT_EQ(Texts(*damaged), (std::vector<std::string>{"Keys"}));
  EXPECT_EQ(damaged->lines[0].columns[0], "-CORRUPT-");
  EXPECT_EQ(damaged->lines[0].columns[1], "Error: 5");
  EXPECT_EQ(damaged->lines[0].columns[2], "");
  PopEventObject(ctx, damaged, &depth);
  Sf2ContextOf(*presets)->bank.instruments[0].status = 99;

  Select(*instruments, 0);
  EventObject* zones = Open(instruments, 'Z');
  ASSERT_EQ(zones->type, kSf2InstrumentZoneScreen);
  EXPECT_EQ(Texts(*zones), (std::vector<std::string>{"-- Global Zone --", "PianoR", "PianoL"}));
  // The zone has three generators, 43, 17 and 53. The link to the sample, 53, is not counted,
  // which leaves 2.
  EXPECT_EQ(zones->lines[2].columns[2], "Gen: 2   ,");
  EXPECT_EQ(zones->lines[1].columns[3], "Mod: 0"); // the default modulators are not counted

  Select(*zones, 1);
  EventObject* samples = Open(zones, 'S');
  ASSERT_EQ(samples->type, kSf2SampleScreen);
  EXPECT_EQ(Texts(*samples), (std::vector<std::string>{"PianoR"}));
  // 44100 points at a rate of 44100 make exactly 1000 ms.
  EXPECT_EQ(samples->lines[0].columns[1], "1000 ms");
  EXPECT_EQ(samples->lines[0].columns[2], "R-Stereo->");
  EXPECT_EQ(samples->lines[0].columns[3], "S001");
}

TEST_F(Sf2ScreensTest, ListsFromTheMenusFindTheFileBelowThem) {
  OneBankSelected();
  // Two menu screens lie between the overview and the list. The selected file is on neither of
  // them, so it has to be looked for up the chain of parents.
  EventObject* fileMenu = PushEventObject(ctx, overview, &depth, -132);
  EventObject* more = PushEventObject(ctx, fileMenu, &depth, -352);
  for (const char key : {'P', 'S', 'I'}) {
    EventObject* list = Open(more, key);
    ASSERT_EQ(list->parent, more) << key;
    EXPECT_GT(list->lineCount, 0) << key;
    ASSERT_NE(Sf2ContextOf(*list), nullptr) << key;
    EXPECT_EQ(Sf2ContextOf(*list)->bank.presets.size(), 2u) << key;
    PopEventObject(ctx, list, &depth);
  }
  EXPECT_EQ(more->child, nullptr);
}

// Without presets the preset zone chunk holds only its terminal record,
// which the model rates unusable: the file is reported corrupt.
TEST_F(Sf2ScreensTest, AFileWithoutPresetsIsReportedCorrupt) {
  BankBuilder b;
  b.Sample("Lone", 1000, 100, 900);
  b.Instrument("Lone");
  b.InstrumentZone({{53, 0}});
  WriteBank("EMPTY.SF2", b.Finish(ctx));
  ASSERT_TRUE(ShowSf2FileOverview(ctx, overview, &depth, Args()).ok());
  Select(*overview, 0);
  keys.Type("x");
  FlowOutcome status = FlowOutcome::Cancelled;
  // A failed open returns the screen that was handed in and leaves no child behind, so the caller
  // can simply go on with the result.
  EXPECT_EQ(ShowSf2ObjectList(ctx, overview, &depth, 'P', "-", 0, &status), overview);
  EXPECT_EQ(status, FlowOutcome::Failed);
  EXPECT_EQ(overview->child, nullptr);
  EXPECT_TRUE(Shows("Errorcode 1435")) << console.Dump();
  // The sentence and the string stand on different console rows, hence two checks. Only the third
  // value, the one for the preset zones, differs from 99.
  EXPECT_TRUE(Shows("severe problem with the preset zones. Violation string is"));
  EXPECT_TRUE(Shows("[99:99:0:99:99:99:99:99:99:99]."));
}

TEST_F(Sf2ScreensTest, SamplesOfTheFileAndOfAZoneThatLeavesNothing) {
  OneBankSelected();
  Sf2SampleList all;
  // The owner starts with values that the call must replace, so that the level B and the zeros
  // below are known to have been written.
  Sf2SampleListOwner found{.count = 0, .item = -5, .level = 0, .zoneValue = 7};
  ASSERT_TRUE(CollectSf2SelectedSamples(ctx, overview, all, found).ok());
  EXPECT_EQ(found.level, 'B');
  EXPECT_EQ(found.item, 0);
  EXPECT_EQ(found.zoneValue, 0);
  ASSERT_EQ(found.count, 3);
  // Taken from the whole file, no zone limits the samples: the references stay at -1, and even
  // Bell is not marked as too short.
  for (const Sf2Sample& s : all) {
    EXPECT_NE(s.status, 98) << s.name;
    EXPECT_EQ(s.zoneRefs, (std::array<std::int32_t, 3>{-1, -1, -1}));
  }
  // Listed by name.
  EventObject* list = Open(overview, 'S');
  ASSERT_EQ(Texts(*list), (std::vector<std::string>{"Bell", "PianoL", "PianoR"}));
  EXPECT_EQ(list->lines[0].columns[0], "S002");
  // 1000 points at 44100 are 22.67 ms, cut to 22.
  EXPECT_EQ(list->lines[0].columns[1], "22 ms");
  EXPECT_EQ(list->lines[0].columns[2], "Mono");
  EXPECT_EQ(list->lines[0].columns[3], "");
  EXPECT_EQ(list->lines[1].columns[2], "L-Stereo->");
  EXPECT_EQ(list->lines[1].columns[3], "S000");
  PopEventObject(ctx, list, &depth);

  // Through the chime's zone the bell has no points left.
  EventObject* instruments = Open(overview, 'I');
  EXPECT_EQ(Texts(*instruments), (std::vector<std::string>{"Keys", "Chime"}));
  Select(*instruments, 1);
  EventObject* zones = Open(instruments, 'Z');
  Select(*zones, 0);
  Sf2SampleList seen;
  ASSERT_TRUE(CollectSf2SelectedSamples(ctx, zones, seen, found).ok());
  EXPECT_EQ(found.level, 'Z');
  ASSERT_EQ(seen.size(), 1u);
  // The same Bell that was fine in the file now has status 98, because the zone takes off all of
  // its 1000 points. Reference 1 names the instrument, Chime with number 1, and reference 2 the
  // zone, which must be the owner reported.
  EXPECT_EQ(seen[0].status, 98);
  EXPECT_EQ(seen[0].zoneRefs[1], 1);
  EXPECT_EQ(seen[0].zoneRefs[2], found.item);
}

TEST_F(Sf2ScreensTest, TwoSelectedFilesOpenNoList) {
  WriteBank("A.SF2", TestBank(ctx));
  WriteBank("B.SF2", TestBank(ctx));
  ASSERT_TRUE(ShowSf2FileOverview(ctx, overview, &depth, Args()).ok());
  // Both the flags and the count are set by hand, since Select allows one line only.
  for (ScreenLine& l : overview->lines) l.selected = 1;
  overview->selectedCount = 2;
  keys.Type("x");
  FlowOutcome status = FlowOutcome::Cancelled;
  EXPECT_EQ(ShowSf2ObjectList(ctx, overview, &depth, 'S', "-", 0, &status), overview);
  EXPECT_EQ(status, FlowOutcome::Failed);
  EXPECT_EQ(depth, 1);
  EXPECT_TRUE(Shows("Subcode 1426.")) << console.Dump();
  EXPECT_TRUE(Shows("More than 1 File, Instrument or Instrument zone item have been")) << console.Dump();
  // The bank page refuses two files too.
  keys.Type("x");
  EXPECT_EQ(ShowSf2BankDetails(ctx, overview, &depth, &status), overview);
  EXPECT_EQ(status, FlowOutcome::Failed);
  EXPECT_TRUE(Shows("Subcode 902.")) << console.Dump();
}

TEST_F(Sf2ScreensTest, PresetAndInstrumentPages) {
  OneBankSelected();
  EventObject* presets = Open(overview, 'P');
  Select(*presets, 0);
  // Esc closes the page. The call then returns the list it came from, with its key cleared and no
  // child left.
  keys.Type("\x1b");
  FlowOutcome status = FlowOutcome::Cancelled;
  EXPECT_EQ(ShowSf2PresetDetails(ctx, presets, &depth, &status), presets);
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_EQ(presets->key, 0);
  // The number in the title is the position of the preset in the bank, 000, and not its MIDI
  // number, which is 005.
  EXPECT_TRUE(Shows("SF2 PRESET DETAILS TEST BANK: PRESET 000")) << console.Dump();
  EXPECT_TRUE(Shows("MIDI Preset Number:      005"));
  EXPECT_TRUE(Shows("MIDI Bank Number:        128"));
  EXPECT_TRUE(Shows("Includes Global Zone:    No"));
  EXPECT_EQ(presets->child, nullptr);

  EventObject* instruments = Open(presets, 'I');
  Select(*instruments, 0);
  keys.Type("\x1b");
  EXPECT_EQ(ShowSf2InstrumentDetails(ctx, instruments, &depth, &status), instruments);
  EXPECT_TRUE(Shows("SF2 INSTRUMENT DETAILS TEST BANK: INSTRUMENT 000")) << console.Dump();
  EXPECT_TRUE(Shows("Number Of Zones:         3"));
  EXPECT_TRUE(Shows("Includes Global Zone:    Yes"));
  // A list whose lines no longer match its instruments.
  instruments->lines.push_back(instruments->lines[0]);
  // The copied line must not be selected too. With one selection left, the only thing wrong is
  // that two lines stand for one instrument.
  instruments->lines[1].selected = 0;
  instruments->lineCount = 2;
  keys.Type("x");
  // A list out of step with its instruments ends the program instead of returning an error; in the
  // tests that shows as a ProcessExit exception once the notice has its key.
  EXPECT_THROW(ShowSf2InstrumentDetails(ctx, instruments, &depth, &status), plat::ProcessExit);
  EXPECT_TRUE(Shows("Errorcode 907")) << console.Dump();
}

TEST_F(Sf2ScreensTest, CorruptItemsShowTheNoticeAndTheListStays) {
  OneBankSelected();
  EventObject* presets = Open(overview, 'P');
  Select(*presets, 1);
  // A reference into the context of the open list, so the damage is seen by the calls below
  // without reading the file again.
  Sf2Bank& held = Sf2ContextOf(*presets)->bank;
  held.presets[1].status = 3;
  keys.Type("x");
  FlowOutcome status = FlowOutcome::Cancelled;
  EXPECT_EQ(ShowSf2PresetDetails(ctx, presets, &depth, &status), presets);
  // Showing the notice in place of the page counts as done, whereas opening a list from the same
  // corrupt preset below is a failure.
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_TRUE(Shows("The selected preset is corrupt.")) << console.Dump();
  // The instruments of a corrupt preset: an error, not the end of the program.
  keys.Type("x");
  const int before = depth;
  EXPECT_EQ(ShowSf2ObjectList(ctx, presets, &depth, 'I', "-", 0, &status), presets);
  EXPECT_EQ(status, FlowOutcome::Failed);
  EXPECT_EQ(depth, before);
  EXPECT_TRUE(Shows("Errorcode 842")) << console.Dump();
  // Its zones neither.
  keys.Type("x");
  EXPECT_EQ(ShowSf2ObjectList(ctx, presets, &depth, 'Z', "-", 0, &status), presets);
  EXPECT_TRUE(Shows("Errorcode 815")) << console.Dump();
}

TEST_F(Sf2ScreensTest, ZonePageFromTheListAndAnOwnerGoneBad) {
  OneBankSelected();
  EventObject* presets = Open(overview, 'P');
  Select(*presets, 0);
  EventObject* zones = Open(presets, 'Z');
  Select(*zones, 0);
  Sf2ZoneList owned;
  // The count, owner, level and second value are all different from the expected ones, so each has
  // to be set by the call.
  Sf2ZoneOwner found{.count = 0, .owner = -1, .level = 0, .second = 5};
  ASSERT_TRUE(GetSelectedSf2ZoneOwner(ctx, zones, owned, found).ok());
  EXPECT_EQ(found.level, 'P');
  EXPECT_EQ(found.owner, 0);
  EXPECT_EQ(found.count, 1);
  EXPECT_EQ(found.second, 0);
  keys.Type("\x1b");
  FlowOutcome status = FlowOutcome::Cancelled;
  EXPECT_EQ(ShowSf2ZoneDetails(ctx, zones, &depth, &status), zones);
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_TRUE(Shows("SF2 ZONE DETAILS TEST BANK: PRESET ZONE 000")) << console.Dump();
  EXPECT_TRUE(Shows("Bag Type:                Preset"));
  EXPECT_EQ(zones->child, nullptr);
  // The preset went bad under the zone list: 916, and the list stays.
  Sf2ContextOf(*presets)->bank.presets[0].status = 2;
  keys.Type("x");
  EXPECT_EQ(ShowSf2ZoneDetails(ctx, zones, &depth, &status), zones);
  EXPECT_EQ(status, FlowOutcome::Failed);
  EXPECT_TRUE(Shows("Errorcode 916")) << console.Dump();
}

TEST_F(Sf2ScreensTest, SamplePageOfTheSelectedSample) {
  OneBankSelected();
  EventObject* samples = Open(overview, 'S');
  Select(*samples, 2);
  keys.Type("\x1b");
  FlowOutcome status = FlowOutcome::Cancelled;
  EXPECT_EQ(ShowSf2SampleDetails(ctx, samples, &depth, &status), samples);
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_TRUE(Shows("SF2 SAMPLE DETAILS TEST BANK: SAMPLE 000")) << console.Dump();
  EXPECT_TRUE(Shows("RIGHT Channel of Stereo Sample"));
  EXPECT_TRUE(Shows("Sample 001"));
  // The bank page of the file on the overview.
  keys.Type("\x1b");
  EXPECT_EQ(ShowSf2BankDetails(ctx, overview, &depth, &status), overview);
  EXPECT_TRUE(Shows("SF2 BANK DETAILS TEST BANK")) << console.Dump();
  EXPECT_TRUE(Shows("Number of Presets:        2"));
}

TEST_F(Sf2ScreensTest, RomSamplesKeepTheirStatusThroughAZone) {
  BankBuilder b;
  b.Sample("Rom", 1000, 100, 900, 1, 0, 1);
  b.Instrument("Organ");
  // The same end offset as in the Chime zone, again as large as the sample. For a ROM sample it
  // must not lead to status 98.
  b.InstrumentZone({{1, -1000}, {53, 0}});
  // The preset is needed although the test looks only at the instrument: a bank without presets
  // would be reported as corrupt and open no list.
  b.Preset("Organ", 0);
  b.PresetZone({{41, 0}});
  WriteBank("ROM.SF2", b.Finish(ctx));
  ASSERT_TRUE(ShowSf2FileOverview(ctx, overview, &depth, Args()).ok());
  Select(*overview, 0);
  EventObject* instruments = Open(overview, 'I');
  Select(*instruments, 0);
  EventObject* zones = Open(instruments, 'Z');
  Select(*zones, 0);
  Sf2SampleList seen;
  Sf2SampleListOwner found{.level = 0};
  ASSERT_TRUE(CollectSf2SelectedSamples(ctx, zones, seen, found).ok());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NE(seen[0].status, 98);
}

class Sf2PageLinesTest : public flowtest::FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    page = PushEventObject(ctx, nullptr, &depth, kDetailPageType);
  }
  void TearDown() override {
    PopEventObject(ctx, page, &depth);
    FlowTest::TearDown();
  }
  DetailLines Fresh() {
    // The rows and their count are cleared together before a new writer is made. Otherwise rows of
    // an earlier build in the same test could satisfy Has or be found first by Row.
    page->lines.clear();
    page->lineCount = 0;
    return DetailLines(*page);
  }
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (const ScreenLine& l : page->lines) rows.push_back(l.text);
    return rows;
  }
  // The row that begins with the label, or "".
  std::string Row(const std::string& label) const {
    // Matches the start of the row only. A missing row gives an empty string, and a substr at
    // column 25 or 26 of it throws, so the test fails there as well.
    for (const ScreenLine& l : page->lines)
      if (l.text.compare(0, label.size(), label) == 0) return l.text;
    return "";
  }
  bool Has(const std::string& text) const {
    for (const ScreenLine& l : page->lines)
      if (l.text.find(text) != std::string::npos) return true;
    return false;
  }
  int depth = 0;
  EventObject* page = nullptr;
};

TEST_F(Sf2PageLinesTest, BankRows) {
  Sf2InfoHeader h;
  h.name = "Grand";
  // Empty fields must leave out their whole row, so the engine name is cleared here to drop its
  // row too.
  h.engine.clear();
  DetailLines l = Fresh();
  BuildSf2BankDetailLines(ctx, l, h);
  EXPECT_FALSE(Has("Created:") || Has("Designed by:") || Has("Copyright:") || Has("Sound Engine:"));
  EXPECT_TRUE(Has("16 Bit"));
  EXPECT_EQ(Row("Bank Name:").substr(26, 5), "Grand");
  EXPECT_TRUE(Has("Instrument Modulators"));
  // The row is there, but its label ends without a colon.
  EXPECT_FALSE(Has("Instrument Modulators:"));

  std::string copyright;
  while (copyright.size() < 150) copyright += "copyright ";
  // Fifteen rounds of ten characters give 150, too long for one row. The text goes on over two
  // more rows, whose first 26 columns stay blank so that it lines up under the value.
  copyright.resize(150);
  h.copyright = copyright;
  h.creationDate = "May 1, 2024";
  h.engineers = "Someone";
  h.engine = "EMU8000";
  // A size other than zero for the extra 8 bits of the samples changes the resolution from 16 to
  // 24 bit.
  h.sample24Size = 10;
  DetailLines again = Fresh();
  BuildSf2BankDetailLines(ctx, again, h);
  const std::vector<std::string> rows = Rows();
  std::size_t at = 0;
  while (at < rows.size() && rows[at].compare(0, 10, "Copyright:") != 0) ++at;
  ASSERT_LT(at + 2, rows.size());
  EXPECT_EQ(rows[at + 1].substr(0, 26), std::string(26, ' '));
  EXPECT_EQ(rows[at + 2].substr(0, 26), std::string(26, ' '));
  EXPECT_TRUE(Has("24 Bit"));
  EXPECT_EQ(Row("Created:").substr(26, 11), "May 1, 2024");
  // The rows follow the table's order.
  const char* order[] = {"Bank Name:", "SoundFont Version:", "Created:", "Designed by:", "Copyright:",
                         "Sound Engine:", "Sample Resolution:", "Total Sample Size:", "Number of Presets:",
                         "No of Preset Zones:"};
  std::size_t last = 0;
  for (const char* label : order) {
    std::size_t i = 0;
    while (i < rows.size() && rows[i].compare(0, std::string(label).size(), label) != 0) ++i;
    ASSERT_LT(i, rows.size()) << label;
    // Each label is searched from the top, so its position must not lie before that of the label
    // checked before it.
    EXPECT_GE(i, last) << label;
    last = i;
  }
}

TEST(Sf2TitleTest, BankNamesInTitlesAreCutWithDots) {
  CallContext ctx;
  // Titles are in capitals and hold at most 30 characters of the name: 40 letters become 27 and
  // three dots.
  EXPECT_EQ(Sf2TitleName(ctx, std::string(40, 'a')), std::string(27, 'A') + "...");
  EXPECT_EQ(Sf2TitleName(ctx, "Grand"), "GRAND");
}

TEST_F(Sf2PageLinesTest, SampleRows) {
  Sf2InfoHeader h;
  Sf2Sample s;
  s.number = 4;
  s.name = "Bell";
  s.end = 88200;
  s.rate = 44100;
  s.sampleType = 1;
  DetailLines l = Fresh();
  BuildSf2SampleDetailLines(ctx, l, s, h, "");
  EXPECT_EQ(page->lineCount, 17);
  EXPECT_TRUE(Has("Sample:                  004  -  Bell"));
  EXPECT_TRUE(Has("2000 ms"));
  EXPECT_TRUE(Has("MONO Sample"));
  EXPECT_EQ(page->lines[12].text.find_first_not_of(' '), std::string::npos); // line 13
  EXPECT_TRUE(Has("Audio in SoundFont2 file"));

  const struct {
    std::uint32_t frames;
    std::uint32_t sm24;
    const char* length;
    // 1000 points take 2000 bytes at 16 bit, shown as 1 Kb, and 3000 at 24 bit, shown as 2 Kb. The
    // first case is 1000000 ms and changes to seconds; its points times 1000 no longer fit in 32
    // bits. An empty size means that it is not checked.
    const char* size;
  } cases[] = {{44100u * 1000u, 0, "1000 s", ""}, {44100u * 22, 0, "22000 ms", ""},
               {1000, 0, "22 ms", "1 Kb  (1000 sample points)"}, {1000, 8, "22 ms", "2 Kb  (1000 sample points)"}};
  for (const auto& c : cases) {
    s.end = c.frames;
    h.sample24Size = c.sm24;
    DetailLines again = Fresh();
    BuildSf2SampleDetailLines(ctx, again, s, h, "");
    EXPECT_TRUE(Has(std::string("Sample Length:           ") + c.length)) << c.frames;
    if (*c.size != 0) {
      EXPECT_TRUE(Has(c.size)) << c.frames;
    }
    EXPECT_TRUE(Has(c.sm24 == 0 ? "16 bit raw linear audio data" : "24 bit raw linear audio data"));
  }

  s.status = 98;
  s.romFlag = 1;
  s.sampleType = 2;
  s.zoneShortfall = {0, 3, 0};
  s.zoneLoopPlayed = 1;
  DetailLines warned = Fresh();
  BuildSf2SampleDetailLines(ctx, warned, s, h, "Sample 005");
  EXPECT_TRUE(Has("This sample is too small ! [errorcode 98]"));
  EXPECT_TRUE(Has("Internal ROM"));
  EXPECT_TRUE(Has("RIGHT Channel of Stereo Sample"));
  EXPECT_EQ(Row("Left Channel:").substr(25, 10), "Sample 005");
  EXPECT_EQ(page->lineCount, 18);
  // References other than -1 say that the sample was reached through a zone, and the same status
  // 98 is then worded as a problem of that zone.
  s.zoneRefs = {-1, 0, 3};
  s.zoneLoopPlayed = 0;
  DetailLines inZone = Fresh();
  BuildSf2SampleDetailLines(ctx, inZone, s, h, "");
  EXPECT_TRUE(Has("In this zone the sample is too small ! [errorcode 98]"));
  EXPECT_EQ(page->lineCount, 17);
}

TEST(Sf2PartnerTest, AnIncompatiblePartnerIsMarked) {
  CallContext ctx;
  Sf2Bank bank = TestBank(ctx);
  std::string text;
  ASSERT_TRUE(DescribeSf2SamplePartner(ctx, bank, bank.samples[0], text).ok());
  EXPECT_EQ(text, "Sample 001");
  // Ten points less on one side make the lengths differ. The partner is still named, with the
  // remark added, and a mono sample gives an empty text without an error.
  bank.samples[1].end -= 10;
  ASSERT_TRUE(DescribeSf2SamplePartner(ctx, bank, bank.samples[0], text).ok());
  EXPECT_EQ(text, "Sample 001  (*but incompatible with other channel)");
  ASSERT_TRUE(DescribeSf2SamplePartner(ctx, bank, bank.samples[2], text).ok());
  EXPECT_EQ(text, "");
}

TEST(Sf2DurationTest, ListDurations) {
  Sf2Sample s;
  s.end = 44100;
  s.rate = 44100;
  EXPECT_EQ(FormatSf2Duration(s, 9999999), "1000 ms");
  // This is 10000000 ms, one more than the 9999999 passed in, so the duration is shown in seconds.
  s.end = 44100u * 10000u;
  EXPECT_EQ(FormatSf2Duration(s, 9999999), "10000 s");
  // A rate of zero must give 0 ms instead of a division by zero.
  s.rate = 0; // a damaged header
  EXPECT_EQ(FormatSf2Duration(s, 9999999), "0 ms");
}

TEST_F(Sf2PageLinesTest, ZoneRows) {
  Sf2Bank bank = TestBank(ctx);
  // A preset zone: its instrument by name, no instrument-only rows.
  Sf2ZonePage preset;
  preset.zone = bank.presetZones[0];
  preset.level = 'P';
  preset.sampler = "SF2";
  // Gathering comes before building: it looks up the linked names and the modulators in the bank,
  // and the row builder is given only the page and not the bank.
  ASSERT_TRUE(GatherSf2ZonePage(ctx, bank, preset).ok());
  DetailLines l = Fresh();
  BuildSf2ZoneDetailLines(ctx, l, preset);
  EXPECT_NE(Row("Instrument:").find("Keys"), std::string::npos);
  EXPECT_EQ(Row("Sample:"), "");
  EXPECT_EQ(Row("Loop Type:"), "");
  EXPECT_EQ(Row("Exclusive Class:"), "");
  EXPECT_EQ(Row("Key Number:"), "");
  EXPECT_TRUE(Has("  No modulators found"));
  // The key range is set in this zone and marked as defined, while a generator that the zone lacks
  // is shown with its default value.
  EXPECT_NE(Row("Key Range:").find("(defined)"), std::string::npos);
  EXPECT_NE(Row("Attack Volume ENV:").find("(default)"), std::string::npos);

  // A local instrument zone: its sample by name, the default modulators.
  Sf2ZonePage inst;
  // Zone 0 is the global zone of Keys, so index 1 is the first with a sample, PianoR.
  inst.zone = bank.instrumentZones[1];
  inst.level = 'I';
  inst.sampler = "SF2";
  ASSERT_TRUE(GatherSf2ZonePage(ctx, bank, inst).ok());
  DetailLines li = Fresh();
  BuildSf2ZoneDetailLines(ctx, li, inst);
  EXPECT_NE(Row("Sample:").find("PianoR"), std::string::npos);
  EXPECT_EQ(Row("Instrument:"), "");
  EXPECT_NE(Row("Loop Type:"), "");
  EXPECT_TRUE(Has("Controller        :"));
  EXPECT_FALSE(Has("--> Loop settings"));
  // A loop too short, played: the warning after the loop end coarse offset.
  inst.zone.fitBeforeLoop = 4;
  inst.zone.fitLoopPlayed = 1;
  DetailLines warned = Fresh();
  BuildSf2ZoneDetailLines(ctx, warned, inst);
  const std::vector<std::string> rows = Rows();
  std::size_t at = 0;
  while (at < rows.size() && rows[at].compare(0, 23, "Loop End Coarse Offset:") != 0) ++at;
  ASSERT_LT(at + 1, rows.size());
  EXPECT_EQ(rows[at + 1].rfind(" --> Loop settings are not compatible with SF2, distortion is possible", 0), 0u);

  // A global zone: no loop type, no sample while undefined, no warning.
  Sf2ZonePage global;
  global.zone = bank.instrumentZones[0];
  // The same two values that brought the warning for the local zone; the global zone must not show
  // it.
  global.zone.fitBeforeLoop = 4;
  global.zone.fitLoopPlayed = 1;
  global.level = 'I';
  ASSERT_TRUE(GatherSf2ZonePage(ctx, bank, global).ok());
  DetailLines lg = Fresh();
  BuildSf2ZoneDetailLines(ctx, lg, global);
  EXPECT_EQ(Row("Loop Type:"), "");
  EXPECT_EQ(Row("Sample:"), "");
  EXPECT_FALSE(Has("--> Loop settings"));
  EXPECT_TRUE(Has("Global Zone:             Yes"));
}

TEST_F(Sf2PageLinesTest, ModulatorRows) {
  Sf2ZonePage p;
  // The modulators are filled in by hand and nothing is gathered from a bank, so the zone is made
  // global, which needs no linked instrument.
  p.zone.isGlobal = 1;
  p.level = 'P';
  Sf2Modulator link;
  link.number = 0;
  // In SoundFont the highest bit marks a link to another modulator: 32773 is 32768 + 5, so the row
  // must name modulator 5 and not a generator.
  link.destination = 32773;
  link.amount = 12;
  Sf2Modulator tune;
  tune.number = 1;
  tune.destination = 51;
  tune.amount = 100;
  // Index 2 is the note-on velocity, which the row for the amount source has to name.
  tune.amountSource.index = 2;
  Sf2Modulator range;
  range.number = 2;
  range.destination = 43;
  range.amount = 7;
  p.modulators = {link, tune, range};
  DetailLines l = Fresh();
  BuildSf2ZoneDetailLines(ctx, l, p);
  EXPECT_TRUE(Has("  To Modulator    : 5 ")) << Row("  To Modulator");
  EXPECT_TRUE(Has("Controller 0      : No Controller"));
  const std::string tuning = Row("  To Generator    : Coarse Tuning:");
  EXPECT_NE(tuning.find("100       Cents"), std::string::npos) << tuning;
  EXPECT_TRUE(Has("  Amount Modulator: Note-On Velocity"));
  // A range as destination: the amount alone, no unit.
  const std::string keys = Row("  To Generator    : Key Range:");
  EXPECT_NE(keys.find("by amount: 7 "), std::string::npos) << keys;
  EXPECT_EQ(keys.find("MIDI"), std::string::npos) << keys;
  EXPECT_TRUE(Has("  Transformer Type: Linear"));
}

} // namespace
} // namespace qorv
