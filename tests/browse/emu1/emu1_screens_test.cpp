#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "bank/parameter_encodings.h"
#include "bank/sample_codec_tables.h"
#include "browse/emu1/emu1_boot_rom.h"
#include "browse/emu1/emu1_detail_pages.h"
#include "browse/emu1/emu1_file_overview.h"
#include "browse/emu1/emu1_lists.h"
#include "catalogue/image_types.h"
#include "filesys/filesys_fixture.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "prefs/preference_tables.h"
#include "samplers/emu1/emu1_layout.h"
#include "samplers/emu1/emu1_parser.h"
#include "samplers/emu1_image.h"
#include "screen/event_object.h"
#include "settings/preferences.h"

namespace qorv::testing {
namespace {

class Emu1ScreensTest : public FilesysTest {
protected:
  void SetUp() override {
    FilesysTest::SetUp();
    plat::testing::ThrowOnExit(true);
    BuildMuLawTable();
    Prefs().PrefillResponse = 0;
  }
  void TearDown() override {
    while (top != nullptr) top = PopEventObject(ctx, top, &depth);
    FilesysTest::TearDown();
  }
  // A file screen of the type listing the files, the first `selected` marked.
  EventObject* Files(int type, const std::vector<LocationRecord>& files, int selected = 1) {
    ObjectLists lists;
    BankList banks;
    for (const LocationRecord& l : files) {
      BankRecord header = NewBankRecord(ctx);
      EXPECT_TRUE(ReadEmuIBankRecord(ctx, l, 0, {}, &header).ok()) << l.name;
      BankListNode node;
      static_cast<BankHeader&>(node) = header;
      banks.push_back(node);
    }
    lists.locations.Set(files);
    lists.banks.Set(banks);
    top = PushEventObject(ctx, top, &depth, type, &lists);
    for (std::size_t i = 0; i < files.size(); ++i) SetScreenLine(*top, static_cast<int>(i) + 1, files[i].name);
    for (int i = 0; i < selected; ++i) top->lines[static_cast<std::size_t>(i)].selected = 1;
    top->selectedCount = selected;
    return top;
  }
  // The sound list of an image whose upper sound has two key areas, the
  // first without a sample.
  EventObject* OpenTwoSoundImage(FlowOutcome* status) {
    Emu1Sound upper = Emu1Sound::Multi(2);
    upper.SetBlock(1, MakeEmu1Header(0, 100, 200, 300));
    Files(169, {Image("TWO.EII", OneArea(), upper)});
    return Open('P', status);
  }
  EventObject* Open(char key, FlowOutcome* status, int autoSelect = 0) {
    top = DispatchDetailsKey(ctx, top, &depth, key, autoSelect, nullptr, status);
    return top;
  }
  std::string Note(int key) {
    std::string t;
    FormatNoteName(ctx, key, &t);
    return t;
  }
  bool Shows(const std::string& text) const {
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  LocationRecord Image(const std::string& name, Emu1Sound lower, Emu1Sound upper, int bootRom = 0x0123) {
    WriteBytes(name, MakeEmu1Image(MakeEmu1Bank(lower, upper), MakeEmu1Os(bootRom)));
    return FileLocation(name, kImageTypeEmuIFloppyImage);
  }
  std::vector<std::uint8_t> Read(const std::string& name) {
    const std::string text = drive_->ReadHostFile(name);
    return std::vector<std::uint8_t>(text.begin(), text.end());
  }
  static Emu1Sound OneArea(int before = 200, int loop = 300, int after = 500) {
    Emu1Sound s = Emu1Sound::Multi(1);
    s.SetBlock(0, MakeEmu1Header(0, before, loop, after));
    return s;
  }

  plat::testing::VirtualConsole console{80, 25};
  plat::testing::ScriptedKeys keys;
  EventObject* top = nullptr;
  int depth = 0;
};

TEST_F(Emu1ScreensTest, TheSoundOfASoundFileIsOneUnshiftedLine) {
  WriteBytes("FLUTE.E1H", OneArea().bytes());
  Files(168, {FileLocation("FLUTE.E1H", kImageTypeEmuIHalfBank)});
  FlowOutcome status = FlowOutcome::Cancelled;
  EventObject* list = Open('P', &status);
  ASSERT_EQ(status, FlowOutcome::Done) << console.Dump();
  ASSERT_EQ(list->type, 172);
  ASSERT_EQ(list->lines.size(), 1u);
  EXPECT_EQ(list->lines[0].text, "LOWER / UPPER");
  EXPECT_EQ(list->lines[0].ownerType, 168);
  EXPECT_EQ(list->lines[0].columns[3], Note(15) + "->" + Note(38));
  EXPECT_EQ(list->columnCount, 4);
}

TEST_F(Emu1ScreensTest, TheUpperSoundOfAnImagePlaysTheUpperKeys) {
  FlowOutcome status = FlowOutcome::Cancelled;
  EventObject* list = OpenTwoSoundImage(&status);
  ASSERT_EQ(status, FlowOutcome::Done) << console.Dump();
  ASSERT_EQ(list->type, 171);
  ASSERT_EQ(list->lines.size(), 2u);
  EXPECT_EQ(list->lines[0].text, "LOWER");
  EXPECT_EQ(list->lines[0].columns[3], Note(15) + "->" + Note(38));
  EXPECT_EQ(list->lines[1].text, "UPPER");
  EXPECT_EQ(list->lines[1].columns[0], " Multi");
  EXPECT_EQ(list->lines[1].columns[3], Note(51) + "->" + Note(63));

  // Its key areas: the first has no sample.
  list->lines[1].selected = 1;
  list->selectedCount = 1;
  EventObject* areas = Open('K', &status);
  ASSERT_EQ(status, FlowOutcome::Done) << console.Dump();
  ASSERT_EQ(areas->type, 173);
  ASSERT_EQ(areas->lines.size(), 2u);
  EXPECT_EQ(areas->lines[0].text, "KEY AREA 1");
  EXPECT_EQ(areas->lines[0].columns[0], " UPPER");
  EXPECT_EQ(areas->lines[0].columns[3], "(empty)");
  EXPECT_EQ(areas->lines[1].columns[1], Note(51) + "->" + Note(63));
  EXPECT_EQ(areas->lines[1].columns[3].rfind("SAMPLE ", 0), 0u) << areas->lines[1].columns[3];
}

// A bank held without its location is no half bank: its upper sound's key
// areas still play the upper keys.
TEST_F(Emu1ScreensTest, TheUpperSoundOfABankWithoutLocationPlaysTheUpperKeys) {
  FlowOutcome status = FlowOutcome::Cancelled;
  EventObject* list = OpenTwoSoundImage(&status);
  ASSERT_EQ(status, FlowOutcome::Done) << console.Dump();
  ASSERT_TRUE(list->source.bank);
  list->source.bank->locations.clear();
  list->lines[1].selected = 1;
  list->selectedCount = 1;
  EventObject* areas = Open('K', &status);
  ASSERT_EQ(status, FlowOutcome::Done) << console.Dump();
  ASSERT_EQ(areas->lines.size(), 2u);
  EXPECT_EQ(areas->lines[1].columns[1], Note(51) + "->" + Note(63));
}

TEST_F(Emu1ScreensTest, SoundLinesWithoutKeysEmptyAndCorrupt) {
  BankPreset sound = NewPresetRecord(ctx);
  sound.status = 99;
  sound.name = "LOWER";
  BankVoiceGroup g;
  g.values[5] = 255;
  sound.voiceGroups = {g, g};
  ScreenLine line = NewScreenLine();
  BuildEmuISoundLine(ctx, sound, kImageTypeEmuIFloppyImage, 1, nullptr, &line);
  EXPECT_EQ(line.columns[3], "(no keys)");
  sound.status = 10;
  BuildEmuISoundLine(ctx, sound, kImageTypeEmuIFloppyImage, 1, nullptr, &line);
  EXPECT_EQ(line.columns[0], "-EMPTY-");
  EXPECT_EQ(line.columns[1], "");
  sound.status = 4;
  BuildEmuISoundLine(ctx, sound, kImageTypeEmuIBank, 2, nullptr, &line);
  EXPECT_EQ(line.columns[0], "-CORRUPT-");
  EXPECT_EQ(line.columns[1], "Error: 4");
  EXPECT_EQ(line.ownerType, 171);
  EXPECT_EQ(line.number, 2);
}

TEST_F(Emu1ScreensTest, AnEmptyBankIsRefusedButCanReceiveASound) {
  Files(169, {Image("EMPTY.EII", Emu1Sound::Multi(1), Emu1Sound::Multi(1))});
  EventObject* files = top;
  keys.Type(" ");
  FlowOutcome status = FlowOutcome::Cancelled;
  EXPECT_EQ(Open('P', &status), files);
  EXPECT_EQ(status, FlowOutcome::Failed);
  EXPECT_TRUE(Shows("It's not possible to show details of empty EMULATOR-I banks")) << console.Dump();
  EXPECT_EQ(depth, 1);
  EXPECT_EQ(files->key, 0);
  EventObject* list = Open('T', &status);
  ASSERT_EQ(status, FlowOutcome::Done) << console.Dump();
  ASSERT_EQ(list->lines.size(), 2u);
  EXPECT_EQ(list->lines[0].columns[0], "-EMPTY-");
  EXPECT_EQ(list->lines[1].columns[0], "-EMPTY-");
}

TEST_F(Emu1ScreensTest, SamplesOfAFileASoundAndAKeyArea) {
  Emu1Sound lower = Emu1Sound::Multi(2);
  lower.SetBlock(0, MakeEmu1Header(0, 200, 300, 500));
  lower.SetBlock(1, MakeEmu1Header(1000, 10, 40, 50));
  Files(169, {Image("PIANO.EII", lower, OneArea())});
  FlowOutcome status = FlowOutcome::Cancelled;
  EventObject* all = Open('S', &status);
  ASSERT_EQ(status, FlowOutcome::Done) << console.Dump();
  ASSERT_EQ(all->lines.size(), 3u);
  EXPECT_EQ(all->lines[0].text, "SAMPLE 00");
  EXPECT_EQ(all->lines[0].columns[0], " 1000 Byte");
  EXPECT_EQ(all->lines[0].columns[1], "     35 ms");
  EXPECT_EQ(all->lines[1].columns[1], "      3 ms") << "100 points: 3.6 truncated";
  top = PopEventObject(ctx, all, &depth);

  EventObject* sounds = Open('P', &status);
  sounds->lines[0].selected = 1;
  sounds->selectedCount = 1;
  EventObject* ofSound = Open('S', &status);
  ASSERT_EQ(status, FlowOutcome::Done);
  EXPECT_EQ(ofSound->lines.size(), 2u);
  top = PopEventObject(ctx, ofSound, &depth);
  EventObject* areas = Open('K', &status);
  areas->lines[1].selected = 1;
  areas->selectedCount = 1;
  EventObject* ofArea = Open('S', &status);
  ASSERT_EQ(status, FlowOutcome::Done);
  ASSERT_EQ(ofArea->lines.size(), 1u);
  EXPECT_EQ(ofArea->lines[0].text, "SAMPLE 01");
}

TEST_F(Emu1ScreensTest, CorruptSampleLinesNameTheStatusesThatAreNotValid) {
  // One sound; each voice plays its own sample: (voice, sample) statuses.
  const int statuses[][2] = {{3, 4}, {kStatusValid, 4}, {3, kStatusShort}};
  BankRecord bank = NewBankRecord(ctx);
  BankPreset sound;
  ResetPresetRecord(ctx, 0, &sound);
  for (int i = 0; i < 3; ++i) {
    BankVoice v;
    ASSERT_TRUE(InitVoiceRecord(ctx, i, &v).ok());
    v.status = static_cast<std::uint8_t>(statuses[i][0]);
    v.params[kEmuIVoiceSample] = i;
    sound.voices.push_back(v);
    BankSample s;
    ASSERT_TRUE(InitSampleRecord(ctx, i, &s).ok());
    s.status = static_cast<std::uint8_t>(statuses[i][1]);
    s.end = 100;
    bank.samples.push_back(s);
  }
  bank.presets.push_back(sound);
  ObjectLists lists;
  lists.bank.Set(std::move(bank));
  top = PushEventObject(ctx, top, &depth, kEmuISoundListScreen, &lists);
  SetScreenLine(*top, 1, "LOWER");
  top->lines[0].selected = 1;
  top->selectedCount = 1;
  FlowOutcome status = FlowOutcome::Cancelled;
  EventObject* list = Open('S', &status);
  ASSERT_EQ(status, FlowOutcome::Done) << console.Dump();
  ASSERT_EQ(list->lines.size(), 3u);
  const std::array<std::array<std::string, 3>, 3> expected{{{"-CORRUPT-", "Error:V3", "Error:S4"},
                                                             {"-CORRUPT-", "Error:S4", ""},
                                                             {"-CORRUPT-", "Error:V3", "Error:S98"}}};
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t c = 0; c < 3; ++c) EXPECT_EQ(list->lines[i].columns[c], expected[i][c]) << i << "/" << c;
}

TEST_F(Emu1ScreensTest, NoSelectedFileIsAnErrorThatKeepsTheScreen) {
  Files(169, {Image("ONE.EII", OneArea(), OneArea())}, 0);
  EventObject* files = top;
  keys.Type(" ");
  FlowOutcome status = FlowOutcome::Cancelled;
  EXPECT_EQ(Open('P', &status), files);
  EXPECT_EQ(status, FlowOutcome::Failed);
  EXPECT_EQ(keys.Remaining(), 0u) << "shown once";
  EXPECT_EQ(depth, 1);
}

TEST_F(Emu1ScreensTest, AutoSelectChoosesTheFirstLine) {
  WriteBytes("FLUTE.E1H", OneArea().bytes());
  Files(168, {FileLocation("FLUTE.E1H", kImageTypeEmuIHalfBank)});
  FlowOutcome status = FlowOutcome::Cancelled;
  EventObject* list = Open('P', &status, 1);
  ASSERT_EQ(status, FlowOutcome::Done);
  EXPECT_EQ(list->lines[0].selected, 1);
  EXPECT_EQ(list->selectedCount, 1);
  EXPECT_EQ(list->key, 'D');
}

TEST_F(Emu1ScreensTest, AFailedFillPopsTheListAndIsShownOnce) {
  Files(169, {Image("PIANO.EII", OneArea(), OneArea())});
  EventObject* files = top;
  // The file is gone after the scan.
  std::filesystem::remove(drive_->Host("PIANO.EII"));
  keys.Type(" ");
  FlowOutcome status = FlowOutcome::Cancelled;
  EXPECT_EQ(Open('P', &status), files);
  EXPECT_EQ(status, FlowOutcome::Failed);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(depth, 1);
}

TEST_F(Emu1ScreensTest, TheBootRomProposalIsWrittenAtOnce) {
  Files(169, {Image("ONE.EII", OneArea(), OneArea(), 0x0123)});
  keys.Type("\r ");
  FlowOutcome status = FlowOutcome::Cancelled;
  top = ChangeExpectedBootRom(ctx, top, &depth, &status);
  EXPECT_EQ(status, FlowOutcome::Done) << console.Dump();
  EXPECT_TRUE(Shows("with a value of #0123")) << console.Dump();
  const std::vector<std::uint8_t> bytes = Read("ONE.EII");
  EXPECT_EQ(bytes[3], 0x23);
  EXPECT_EQ(bytes[4], 0x01);
  EXPECT_EQ(depth, 1);
}

TEST_F(Emu1ScreensTest, AValueOutsideTheTypicalRangeIsQuestioned) {
  Files(169, {Image("ONE.EII", OneArea(), OneArea(), 0x0123)});
  // 300 is asked about; N asks again; 300 then Y writes it.
  keys.Type("300\rn300\ry ");
  FlowOutcome status = FlowOutcome::Cancelled;
  top = ChangeExpectedBootRom(ctx, top, &depth, &status);
  EXPECT_EQ(status, FlowOutcome::Done) << console.Dump();
  EXPECT_EQ(keys.Remaining(), 0u);
  const std::vector<std::uint8_t> bytes = Read("ONE.EII");
  EXPECT_EQ(bytes[3], 0x00);
  EXPECT_EQ(bytes[4], 0x03);
}

TEST_F(Emu1ScreensTest, LongAndNonHexEntries) {
  struct Case {
    const char* typed;
    int status;
    int low;
    int high;
  };
  // 2FF at once; 12345 is cut to seven characters, 2345 questioned; G1 writes nothing.
  for (const Case& c : {Case{"2FF\r ", 1, 0xFF, 0x02}, Case{"12345\ry ", 1, 0x45, 0x23},
                        Case{"G1\r ", 2, 0x23, 0x01}}) {
    while (top != nullptr) top = PopEventObject(ctx, top, &depth);
    Files(169, {Image("ONE.EII", OneArea(), OneArea(), 0x0123)});
    keys.Clear();
    keys.Type(c.typed);
    FlowOutcome status = FlowOutcome::Cancelled;
    top = ChangeExpectedBootRom(ctx, top, &depth, &status);
    EXPECT_EQ(status, FlowOutcomeOf(c.status)) << c.typed << console.Dump();
    const std::vector<std::uint8_t> bytes = Read("ONE.EII");
    EXPECT_EQ(bytes[3], c.low) << c.typed;
    EXPECT_EQ(bytes[4], c.high) << c.typed;
  }
}

TEST_F(Emu1ScreensTest, AnInvalidFileAmongThreeIsSkippedAndCounted) {
  LocationRecord a = Image("A.EII", OneArea(), OneArea());
  LocationRecord b = Image("B.EII", OneArea(), OneArea());
  LocationRecord c = Image("C.EII", OneArea(), OneArea());
  Files(169, {a, b, c}, 3);
  (*top->source.locations)[1].status = 3;
  keys.Type("2FF\r  ");
  FlowOutcome status = FlowOutcome::Cancelled;
  top = ChangeExpectedBootRom(ctx, top, &depth, &status);
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_TRUE(Shows("1 files were not updated.")) << console.Dump();
  EXPECT_EQ(Read("A.EII")[3], 0xFF);
  EXPECT_EQ(Read("B.EII")[3], 0x23);
  EXPECT_EQ(Read("C.EII")[3], 0xFF);
}

TEST_F(Emu1ScreensTest, TheBankPageOfASoundFileHasEightLines) {
  WriteBytes("FLUTE.E1H", OneArea().bytes());
  Files(168, {FileLocation("FLUTE.E1H", kImageTypeEmuIHalfBank)});
  keys.Type("\x1b");
  FlowOutcome status = FlowOutcome::Cancelled;
  EventObject* files = top;
  EXPECT_EQ(ShowEmuIBankDetails(ctx, top, &depth, &status), files);
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_TRUE(Shows("EMULATOR-I lower upper file")) << console.Dump();
  EXPECT_TRUE(Shows("57344 Bytes")) << console.Dump();
  EXPECT_FALSE(Shows("Size of sequences:"));
  EXPECT_FALSE(Shows("Operating System:"));
  EXPECT_EQ(depth, 1);
}

TEST_F(Emu1ScreensTest, TheOsLinesOfAnImage) {
  Files(169, {Image("ONE.EII", OneArea(), OneArea(), 0x0123)});
  keys.Type("\x1b");
  FlowOutcome status = FlowOutcome::Cancelled;
  ShowEmuIBankDetails(ctx, top, &depth, &status);
  EXPECT_TRUE(Shows("OS is present on floppy disk image")) << console.Dump();
  EXPECT_TRUE(Shows("#0123")) << console.Dump();
  keys.Type("\x1b");
  ShowEmuIOsDetails(ctx, top, &depth, &status);
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_TRUE(Shows("OS is assumed to be valid")) << console.Dump();
}

// The pages are titled with the family's short name and a name cut to 50
// characters as the name-shortening preference says: at its end, or in its
// middle; the boot ROM change names its one file the same way, cut to 70.
TEST_F(Emu1ScreensTest, DetailPagesAreTitledWithTheShortNameCutByThePreference) {
  const std::string name = std::string(26, 'A') + std::string(34, 'B');
  const std::string longer = name + std::string(20, 'C');
  for (const int unique : {1, 0}) {
    const auto cut = [unique](const std::string& text, std::size_t width) {
      const std::size_t head = unique == 0 ? width - 3 : width * 45 / 100;
      return text.substr(0, head) + "..." + (unique == 0 ? "" : text.substr(text.size() - (width - head - 3)));
    };
    while (top != nullptr) top = PopEventObject(ctx, top, &depth);
    PrefTables().FileNameDisplay.UniqueNames = unique;
    PrefTables().FileNameDisplay.PlaceholderAtEnd = 1;
    PrefTables().FileNameDisplay.LeadPercent = 45;
    PrefTables().FileNameDisplay.PlaceholderLength = 3;
    PrefTables().FileNameDisplay.PlaceholderCharacter = 0;
    Files(169, {Image(name + ".EII", OneArea(), OneArea(), 0x0123)});
    keys.Type("\x1b");
    FlowOutcome status = FlowOutcome::Cancelled;
    ShowEmuIBankDetails(ctx, top, &depth, &status);
    EXPECT_TRUE(Shows("EMU-I BANK DETAILS: " + cut("T:\\" + name, 50))) << console.Dump();
    keys.Type("\x1b");
    ShowEmuIOsDetails(ctx, top, &depth, &status);
    EXPECT_TRUE(Shows("EMU-I OS DETAILS: " + cut("T:\\" + name, 50))) << console.Dump();
    while (top != nullptr) top = PopEventObject(ctx, top, &depth);
    Files(169, {Image(longer + ".EII", OneArea(), OneArea(), 0x0123)});
    keys.Type("\r ");
    top = ChangeExpectedBootRom(ctx, top, &depth, &status);
    EXPECT_TRUE(Shows(cut("T:\\" + longer, 70))) << console.Dump();
  }
}

TEST_F(Emu1ScreensTest, AnImageWithoutOsHasNoOsPage) {
  WriteBytes("NOOS.EII", MakeEmu1Image(MakeEmu1Bank(OneArea(), OneArea())));
  Files(169, {FileLocation("NOOS.EII", kImageTypeEmuIFloppyImage)});
  EventObject* files = top;
  keys.Type(" ");
  FlowOutcome status = FlowOutcome::Cancelled;
  EXPECT_EQ(ShowEmuIOsDetails(ctx, top, &depth, &status), files);
  EXPECT_EQ(status, FlowOutcome::Failed);
  EXPECT_TRUE(Shows("Errorcode 1201"))
      << console.Dump();
  EXPECT_EQ(depth, 1);
  keys.Type("\x1b");
  ShowEmuIBankDetails(ctx, top, &depth, &status);
  EXPECT_TRUE(Shows("No OS or invalid OS present on floppy disk image")) << console.Dump();
  EXPECT_FALSE(Shows(" - Version:"));
}

TEST_F(Emu1ScreensTest, SoundFileOverviewLinesShowTheSoundBesideTheFileDate) {
  ASSERT_TRUE(drive_->MakeHostFolder("snd"));
  WriteBytes("snd/FLUTE.E1H", OneArea().bytes());
  Emu1Sound broken = OneArea();
  broken.bytes()[0] = 0x13; // sound mode 3: invalid
  WriteBytes("snd/BROKEN.E1H", broken.bytes());
  top = PushEventObject(ctx, nullptr, &depth, 168);
  top->source.locations.Set(LocationList{});
  top->source.banks.Set(BankList{});
  OverviewBuilderArgs a;
  a.folder = drive_->Win("snd");
  a.invalidFileWarnings = 0;
  ResultRecord r = BuildEmuISoundFileOverviewList(ctx, top, &depth, a);
  ASSERT_TRUE(r.ok()) << r.text << console.Dump();
  ASSERT_EQ(top->lines.size(), 2u);
  const ScreenLine* flute = nullptr;
  const ScreenLine* bad = nullptr;
  for (const ScreenLine& l : top->lines) (l.text.find("FLUTE") != std::string::npos ? flute : bad) = &l;
  ASSERT_NE(flute, nullptr);
  ASSERT_NE(bad, nullptr);
  EXPECT_EQ(flute->columns[0], " Multi");
  EXPECT_EQ(flute->columns[1], "#Samp: 1");
  EXPECT_EQ(flute->columns[2], "#Zone: 1");
  EXPECT_NE(flute->columns[3].find("->"), 0u);
  EXPECT_EQ(flute->columns[3].find(Note(15)), std::string::npos) << "the date, not the key range";
  EXPECT_EQ(flute->columns[6], "");
  EXPECT_NE(bad->columns[0], " Multi") << "an invalid sound keeps the scan's line";

  // Working on the lines already shown parses nothing.
  std::filesystem::remove(drive_->Host("snd/FLUTE.E1H"));
  a.resortOnly = 1;
  EXPECT_TRUE(BuildEmuISoundFileOverviewList(ctx, top, &depth, a).ok());
}

} // namespace
} // namespace qorv::testing
