/*
 * Builds the detail pages of banks, presets, voices, samples and SP-12 items from records made in
 * memory and checks their text. Some tests call a line builder on a bare page and look its lines
 * up by label; others push list screens, queue keys, run a Show function and read the console. The
 * two ways use separate stacks: page with pageDepth for the builders, and bottom, top and depth
 * for the screens. A Show function finds its item through the selected lines and the lists
 * attached to the screens, so these have to be pushed from the bank upwards before the call.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bank/bank_fixtures.h"
#include "catalogue/image_types.h"
#include "records/bank_record.h"
#include "bank/parameter_value_labels.h"
#include "browse/bank_details.h"
#include "browse/detail_frame.h"
#include "browse/item_details.h"
#include "browse/preset_details.h"
#include "browse/voice_details.h"
#include "screen/event_object.h"
#include "screen/flow_test_support.h"
#include "platform/testing/temp_drive.h"
#include "diskops/image_file_writing.h"
#include "platform/testing/faults.h"

namespace qorv {
namespace {

using testing::MakeGroup;
using testing::MakeVoice;

class DetailPagesTest : public flowtest::FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    // The pages print many stored values by name, so the names are set up before a page is built.
    InitParameterValueLabels();
    page = PushEventObject(ctx, nullptr, &pageDepth, kDetailPageType);
  }
  // The builder page and the screen stack are independent and are popped separately. The screen
  // stack is climbed from the bottom through the child links, so a screen left open above top is
  // popped as well. A test that has emptied the stack itself sets bottom to null, and this part is
  // skipped.
  void TearDown() override {
    PopEventObject(ctx, page, &pageDepth);
    if (bottom != nullptr) {
      EventObject* t = bottom;
      while (t->child != nullptr) t = t->child;
      while (t != nullptr) t = PopEventObject(ctx, t, &depth);
    }
    FlowTest::TearDown();
  }
  // Text and line count are cleared together, so numbering starts at 1 again and a lookup cannot
  // hit a line of the previous build. The page object is reused: a DetailLines from an earlier
  // call still refers to it.
  DetailLines Fresh() {
    page->lines.clear();
    page->lineCount = 0;
    return DetailLines(*page);
  }
  // The line that begins with the label, or "".
  std::string Line(const std::string& label) const {
    // The first match wins, so a label that begins like another one has to be spelled out far
    // enough to tell them apart.
    for (const ScreenLine& l : page->lines)
      if (l.text.compare(0, label.size(), label) == 0) return l.text;
    return "";
  }
  // The text after the label column of the line.
  std::string Value(const std::string& label, int labelWidth) const {
    const std::string l = Line(label);
    // A missing label and a line without a value both give "", so this result alone does not show
    // that a line exists.
    if (l.size() <= static_cast<std::size_t>(labelWidth)) return "";
    std::string v = l.substr(static_cast<std::size_t>(labelWidth));
    // Trailing blanks are dropped. For a value of blanks the search gives npos, and npos + 1 wraps
    // to 0, which yields an empty string.
    return v.substr(0, v.find_last_not_of(' ') + 1);
  }
  bool Has(const std::string& text) const {
    for (const ScreenLine& l : page->lines)
      if (l.text.find(text) != std::string::npos) return true;
    return false;
  }
  // Looks at the console rows, where Has looks at the lines of the builder page; a text broken
  // over two rows is not found.
  bool Shows(const std::string& text) const {
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  // Puts a screen on top of the stack and makes it the new top; the first one also becomes the
  // bottom. The selected line counts from 1, with 0 for no selection, and must not exceed the
  // number of lines.
  EventObject* Push(int type, int lines, int selected, const ObjectLists* lists = nullptr) {
    EventObject* s = PushEventObject(ctx, top, &depth, type, lists);
    for (int i = 1; i <= lines; ++i) SetScreenLine(*s, i, "line");
    if (selected > 0) {
      s->lines[static_cast<std::size_t>(selected - 1)].selected = 1;
      s->selectedCount = 1;
    }
    if (bottom == nullptr) bottom = s;
    top = s;
    return s;
  }
  // An Emax II floppy image without a system, on a drive of the test's own.
  LocationRecord EmptyEmaxIIImage() {
    // The drive is made on first use and kept in the fixture, so the image file outlives this call
    // and can still be read when the page is built.
    if (!imageDrive) imageDrive = std::make_unique<plat::testing::TempDrive>('T');
    LocationRecord image;
    InitLocation(ctx, &image);
    image.imageType = kImageTypeEmaxIIFloppyImage;
    image.name = "A.EM2FD";
    image.fullPath = "T:\\A.EM2FD";
    image.status = 1;
    EXPECT_TRUE(InitImageFile(ctx, image).ok());
    return image;
  }
  std::unique_ptr<plat::testing::TempDrive> imageDrive;
  int pageDepth = 0;
  EventObject* page = nullptr;
  int depth = 0;
  EventObject* bottom = nullptr;
  EventObject* top = nullptr;
};

// Makes a bank whose code picks the sampler family: the tests use 0 for Emax-I, 1 for Emax-II, 4
// for Emulator IIIX and 5 for Emulator II. The counts and sizes are the same for these families,
// so differences on the page come from the code, the location or the fields a test changes.
BankHeader EmaxBank(int code) {
  BankHeader b;
  b.samplerCode = static_cast<std::int8_t>(code);
  b.bankNumber = 7;
  b.name = "BIG STRINGS";
  b.presetCount = 3;
  b.startupPreset = 2;
  b.sampleCount = 10;
  b.sequenceCount = 0;
  b.requiredDisks = 3;
  b.diskNumber = 2;
  b.totalSampleBytes = 2000000;
  b.bankSize = 2028672;
  LocationRecord l;
  l.imageType = kImageTypeEmaxIIFloppyImage;
  b.locations = {l};
  return b;
}

TEST_F(DetailPagesTest, BankLines) {
  // The second disk of three, listed from an Emax II floppy image.
  BankHeader bank = EmaxBank(1);
  bank.locations = {EmptyEmaxIIImage()};
  DetailLines l = Fresh();
  // The last argument is the type of the screen the bank was listed on, and it affects the
  // wording: 274 speaks of an image that belongs to disk 2, 221 further down of the disk itself.
  ASSERT_TRUE(BuildBankDetailLines(ctx, l, bank, 274).ok());
  EXPECT_EQ(Value("Required No of Disks:", 27), "3 Floppy disks    (This Image belongs to Disk #2)");
  // Two bytes make one sample point here, so 2000000 bytes are 1000000 points.
  EXPECT_EQ(Value("Size of samples:", 27), "2000000 Bytes        (= 1000000 Sample points)");
  // The note in brackets gives one sample less than the count. With a count of 0, as in the Emax-I
  // case below, the note is left out.
  EXPECT_EQ(Value("Number of Samples:", 27), "10   (9 if Spectrum Synthesis has been used)");
  EXPECT_EQ(Value("Start up with Preset:", 27), "P02");
  EXPECT_EQ(Value("Start up with Sequence:", 27), "None");
  // The image holds no system.
  EXPECT_EQ(Value("Operating System:", 27), "No OS or invalid OS present on disk image");
  // From a floppy disk in a drive.
  l = Fresh();
  ASSERT_TRUE(BuildBankDetailLines(ctx, l, bank, 221).ok());
  EXPECT_EQ(Value("Required No of Disks:", 27), "3 Floppy disks    (This is Disk #2)");

  // Emax-I: the bytes are the points; no samples, no presets.
  bank = EmaxBank(0);
  bank.sampleCount = 0;
  bank.presetCount = 0;
  bank.locations[0].imageType = kImageTypeEmaxIHardDisk;
  bank.indexState = 0x81;
  l = Fresh();
  ASSERT_TRUE(BuildBankDetailLines(ctx, l, bank, 222).ok());
  EXPECT_EQ(Value("Size of samples:", 27), "2000000 Bytes        (= 2000000 Sample points)");
  EXPECT_EQ(Value("Number of Samples:", 27), "0");
  EXPECT_EQ(Value("Start up with Preset:", 27), "None");
  EXPECT_EQ(Value("Backup Status:", 27), "Backup required");
  EXPECT_EQ(Value("Bank number:", 27), "B07");
  // The index state is still 0x81, but a bank that comes from a bank file has no backup status to
  // report.
  bank.locations[0].imageType = kImageTypeEmaxIIBank;
  l = Fresh();
  ASSERT_TRUE(BuildBankDetailLines(ctx, l, bank, 218).ok());
  EXPECT_EQ(Value("Backup Status:", 27), "Not applicable");

  // An Emulator IIIX bank whose start-up preset holds "none".
  bank = EmaxBank(4);
  // There are still 3 presets, so "None" follows from the stored -1 and not from an empty preset
  // list, as it does in the Emax-I case.
  bank.startupPreset = -1;
  bank.locations[0].imageType = kImageTypeEmuIIIXBank;
  l = Fresh();
  ASSERT_TRUE(BuildBankDetailLines(ctx, l, bank, 274).ok());
  EXPECT_EQ(Value("Start up with Preset:", 27), "None");
}

TEST_F(DetailPagesTest, EmulatorIiHardDiskSystemShowsTheDisksItFormats) {
  // A floppy image carrying the hard-disk system, whose meta area holds no
  // file system: the built-in default is shown as assumed.
  plat::testing::TempDrive drive{'T'};
  std::vector<std::uint8_t> image(573440, 0);
  const char name[] = "HardDisk 20 R3.1";
  // The name fills exactly 16 bytes; the terminating zero is not copied.
  std::copy(name, name + 16, image.begin() + 544);
  const std::uint8_t first[] = {0x32, 0x87, 0x32, 0x8E}, second[] = {0x04, 0xFE, 0x05, 0x38};
  // The two groups are the first and the last four bytes of the 512 bytes that start at 2560.
  std::copy(first, first + 4, image.begin() + 2560);
  std::copy(second, second + 4, image.begin() + 3068);
  // The string is built from iterators, so the zero bytes of the image are kept; building it from
  // a char pointer would stop at the first one.
  ASSERT_TRUE(drive.WriteHostFile("e2.img", std::string(image.begin(), image.end())));
  BankHeader bank = EmaxBank(5);
  bank.locations[0].imageType = kImageTypeEmuIIFloppyImage;
  bank.locations[0].fullPath = drive.Win("e2.img");
  bank.locations[0].name = "e2.img";
  DetailLines l = Fresh();
  const ResultRecord r = BuildBankDetailLines(ctx, l, bank, 189);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(Value("Operating System:", 27), "OS is present on disk image");
  EXPECT_TRUE(Has("Characteristics of Hard Disks formatted with this OS:"));
  const std::string geometry = Value(" Hard Disk Geometry:", 27);
  // The numbers of the default geometry are left open; what counts is the remark that they were
  // assumed.
  EXPECT_NE(geometry.find(" (assumed/no filesystem found)"), std::string::npos) << geometry;
  EXPECT_EQ(Value(" - No of Bytes/Sector:", 27).substr(0, 3), "512");
  // The directory was assumed, the (empty) error log read from the system.
  EXPECT_EQ(Value(" No of Hard Disk Errors:", 27), "0 (error log),     no additional cylinder");
  EXPECT_FALSE(Has("(additional cylinder)"));
  EXPECT_FALSE(Has("Unknown - no valid HD filesystem found"));
}

TEST_F(DetailPagesTest, Sp12SoundBankLines) {
  BankHeader bank;
  bank.samplerCode = 8;
  bank.startupPreset = 0; // a sound bank
  bank.name = "DRUMS";
  // Zeroing the addresses first means the entries after the first 100 add nothing to the size.
  bank.voiceAddress.fill(0);
  for (int i = 0; i < 100; ++i) bank.voiceAddress[static_cast<std::size_t>(i)] = 0x10000000;
  bank.familyValue = 40; // no such sound
  bank.sampleParameterAddress = -1;
  bank.sequenceCount = 20, bank.voiceCount = 32;
  DetailLines l = Fresh();
  const ResultRecord r = BuildBankDetailLines(ctx, l, bank, 246);
  ASSERT_TRUE(r.ok()) << r.text;
  // 100 x 12 x 2^28 / 8 bytes: beyond 32 bits.
  EXPECT_EQ(Value("Size of samples:", 27).substr(0, 18), "40265318400 Bytes ");
  EXPECT_EQ(Value("Start up with Sound:", 27), "Unknown");
  EXPECT_EQ(Value("Default Decay:", 27), "Unknown");
  // 12 is voiceCount less sequenceCount: 32 - 20.
  EXPECT_EQ(Value("Number of ROM Sounds:", 27), "12 assigned");
  // An empty result means that no line begins with this label: the page leaves the bank number out
  // instead of showing it blank.
  EXPECT_EQ(Line("Bank number:"), "");
}

TEST_F(DetailPagesTest, BankScreenRefusesAnInvalidBank) {
  BankListNode bank;
  // Assigning through the base class fills just the header part of the node; what BankListNode
  // adds keeps its initial values.
  static_cast<BankHeader&>(bank) = EmaxBank(1);
  bank.locations = {EmptyEmaxIIImage()};
  ObjectLists lists;
  lists.banks.Set(std::vector<BankListNode>{bank});
  EventObject* list = Push(274, 1, 1, &lists);
  FlowOutcome status = FlowOutcome::Cancelled;
  keys.Type("\x1b");
  EventObject* now = ShowBankDetails(ctx, list, &depth, &status);
  EXPECT_EQ(now, list);
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_EQ(depth, 1);
  EXPECT_TRUE(Shows("EMAX-II BANK DETAILS B07: BIG STRINGS")) << console.Dump();

  (*list->source.banks)[0].status = 213;
  // A pending key is set so that its clearing can be seen: the refusal has to leave 0 behind,
  // together with Failed and an unchanged depth.
  list->key = 'D';
  keys.Type("x");
  now = ShowBankDetails(ctx, list, &depth, &status);
  EXPECT_EQ(status, FlowOutcome::Failed);
  EXPECT_EQ(list->key, 0);
  EXPECT_TRUE(Shows("It's not possible to show details of invalid banks")) << console.Dump();
  EXPECT_EQ(depth, 1);
}

// Only an image without a system gets the row that says so: a read of the
// system that fails ends the screen with the failure.
TEST_F(DetailPagesTest, AFailingSystemReadEndsTheBankScreen) {
  plat::testing::TempDrive drive{'T'};
  LocationRecord image;
  InitLocation(ctx, &image);
  image.imageType = kImageTypeEmaxIIFloppyImage;
  image.name = "A.EM2FD";
  image.fullPath = "T:\\A.EM2FD";
  image.status = 1;
  ASSERT_TRUE(InitImageFile(ctx, image).ok());
  BankListNode bank;
  static_cast<BankHeader&>(bank) = EmaxBank(1);
  bank.locations = {image};
  ObjectLists lists;
  lists.banks.Set(std::vector<BankListNode>{bank});
  EventObject* list = Push(274, 1, 1, &lists);
  FlowOutcome status = FlowOutcome::Cancelled;
  // The fault is armed after the image has been created, so InitImageFile still succeeds. The
  // count of 1000 is meant to outlast repeated reads; a read that worked later would hide the
  // failure.
  plat::testing::FailNextCalls(plat::testing::FaultCall::ReadFile, "T:", 1000, plat::ERROR_GEN_FAILURE);
  keys.Type("x");
  EXPECT_EQ(ShowBankDetails(ctx, list, &depth, &status), list);
  // Faults are lifted before the checks and the teardown, which may need the drive.
  plat::testing::ResetFaults();
  EXPECT_EQ(status, FlowOutcome::Failed) << console.Dump();
  EXPECT_FALSE(Shows("No OS or invalid OS present on disk image")) << console.Dump();
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(depth, 1);
}

TEST_F(DetailPagesTest, PresetLines) {
  std::vector<BankPreset> presets(6);
  // The number has to match the position, as the page prints it as P00 to P05.
  for (int i = 0; i < 6; ++i) presets[static_cast<std::size_t>(i)].number = i;
  BankPreset& p = presets[5];
  p.name = "HORNS";
  p.params[23] = 100;
  p.params[2] = 0;
  DetailLines l = Fresh();
  BuildPresetDetailLines(ctx, l, presets, 5, 1);
  // Next is the first free line, so the page has 36 lines. The Emulator II page below has the same
  // length, although it shows other rows.
  EXPECT_EQ(l.next(), 37);
  // A preset that stacks no other names itself at both ends.
  EXPECT_EQ(Value("Preset stack:", 20).substr(0, 15), "From P05 to P05");
  EXPECT_TRUE(Has("2:Pressure(ext.key)")) << Line("2:");
  EXPECT_TRUE(Has("6:Footswitch 1"));
  struct Tempo {
    int value;
    const char* text;
  };
  // The tempo is stored in hundredths. 5 shows that the fraction is filled up with a zero (0.05,
  // not 0.5), and 1250 that two digits may stand before the point.
  for (const Tempo t : {Tempo{100, "1.00"}, Tempo{999, "9.99"}, Tempo{5, "0.05"}, Tempo{1250, "12.50"}}) {
    // p refers to the element inside the vector, so the builder sees the new value.
    p.params[23] = t.value;
    l = Fresh();
    BuildPresetDetailLines(ctx, l, presets, 5, 1);
    EXPECT_EQ(Value("Tempo:", 20).substr(0, std::string(t.text).size()), t.text) << t.value;
  }
  // A stack reaching past the end names the last preset.
  presets[2].params[39] = 9;
  l = Fresh();
  BuildPresetDetailLines(ctx, l, presets, 2, 1);
  // Six presets end at P05. Whether 9 is taken as a position or as a distance from P02, it lies
  // beyond that and is cut back.
  EXPECT_EQ(Value("Preset stack:", 20).substr(0, 15), "From P02 to P05");

  // Emulator II: the source and footswitch names of its own.
  p.params[6] = 4;
  l = Fresh();
  BuildPresetDetailLines(ctx, l, presets, 5, 5);
  EXPECT_EQ(l.next(), 37);
  EXPECT_TRUE(Has("2:Midi Control C"));
  EXPECT_TRUE(Has("4:Sustenuto"));
  EXPECT_EQ(page->lines[5].text.find_first_not_of(' '), std::string::npos);
  EXPECT_EQ(page->lines[6].text.find_first_not_of(' '), std::string::npos);
  EXPECT_EQ(Line("Preset stack:"), "");
}

TEST_F(DetailPagesTest, VoiceLines) {
  BankVoice v = MakeVoice(12, 3, "STRINGS");
  v.params[47] = 0, v.params[46] = 3;
  DetailLines l = Fresh();
  BuildVoiceDetailLines(ctx, l, v, 0);
  EXPECT_EQ(l.next(), 38);
  // Channels are stored from 0 and shown from 1: the stored 0 and 3 become 1 and 4.
  EXPECT_EQ(Value("Output Channels:", 20).substr(0, 11), "From 1 to 4");
  EXPECT_EQ(Value("Voice Number:", 20).substr(0, 4), "V012");
  // A stored value beyond its row of names shows the number.
  v.params[40] = 77;
  l = Fresh();
  BuildVoiceDetailLines(ctx, l, v, 0);
  EXPECT_NE(Line("Filter Cutoff Freq:").find("Filter Tracking:    77"), std::string::npos) << Line("Filter Cutoff");
  l = Fresh();
  // With sampler code 1 the same parameter no longer gives the end of a channel range: a stored 1
  // is shown as "On".
  v.params[46] = 1;
  BuildVoiceDetailLines(ctx, l, v, 1);
  EXPECT_EQ(Value("Output Channels:", 20).substr(0, 2), "On");
  // Routing flags: VCA and VCF attack share one.
  v.params[26] = 1;
  l = Fresh();
  BuildVoiceDetailLines(ctx, l, v, 1);
  EXPECT_NE(Line("VCA Attack").find("Enabled"), std::string::npos);
  EXPECT_NE(Line("VCF Attack").find("Enabled"), std::string::npos);
  // Emulator II: no hold stage, blank lines 6, 27 and 37.
  l = Fresh();
  BuildVoiceDetailLines(ctx, l, v, 5);
  EXPECT_EQ(l.next(), 38);
  // These are rows with an empty label, 20 blanks wide, and not the one-blank line that Blank()
  // writes. They stand in for rows the Emulator II lacks, so the page still has 37 lines.
  EXPECT_EQ(page->lines[5].text, std::string(20, ' '));
  EXPECT_EQ(page->lines[26].text, std::string(20, ' '));
  EXPECT_EQ(page->lines[36].text, std::string(20, ' '));
  EXPECT_TRUE(Has("Atk Dec Sus Rel"));
  EXPECT_FALSE(Has("Atk Hld"));
}

TEST_F(DetailPagesTest, Sp12SoundAndMixLines) {
  struct Tune {
    int p17;
    const char* text;
  };
  BankVoice sound;
  sound.number = 0;
  sound.name = "KICK";
  sound.params[45] = -1;
  sound.params[35] = 0; // tuned
  // The tuning is stored with 16 as its middle: 31 - 16 gives +15, 0 - 16 gives -16, and 16 itself
  // is shown as 0 without a sign.
  for (const Tune t : {Tune{16, "0"}, Tune{31, "+15"}, Tune{0, "-16"}}) {
    sound.params[17] = t.p17;
    DetailLines l = Fresh();
    ASSERT_TRUE(BuildSp12SoundLines(ctx, l, sound).ok());
    EXPECT_EQ(Value("Tuning Amount:", 20).substr(0, std::string(t.text).size()), t.text) << t.p17;
    EXPECT_EQ(Value("Decay Amount:", 20).substr(0, 3), "N/A");
  }
  // This parameter decides which of the two amounts applies: 0 shows the tuning and N/A for the
  // decay, 1 the reverse.
  sound.params[35] = 1;
  sound.params[2] = 12; // the decay slot
  DetailLines decayed = Fresh();
  ASSERT_TRUE(BuildSp12SoundLines(ctx, decayed, sound).ok());
  EXPECT_EQ(Value("Tuning Amount:", 20).substr(0, 3), "N/A");
  EXPECT_EQ(Value("Decay Amount:", 20).substr(0, 2), "12");
  EXPECT_EQ(Value("Sample Number:", 20), "(empty)");
  EXPECT_EQ(Value("Sound Type:", 20), "RAM");
  EXPECT_EQ(Line("Sound Category:"), "");
  // Stored numbers beyond the sounds and segments: the default name is
  // unknown, and the page is still built.
  sound.number = 40;
  DetailLines outside = Fresh();
  ASSERT_TRUE(BuildSp12SoundLines(ctx, outside, sound).ok());
  // Locations count from 1, so the stored 40 is shown as 41. The number is printed even though no
  // name belongs to it.
  EXPECT_EQ(Value("Sound Location:", 20).substr(0, 13), "41  (Unknown)");
  BankVoice segment;
  segment.number = 150;
  outside = Fresh();
  ASSERT_TRUE(BuildSp12SegmentLines(ctx, outside, segment).ok());
  EXPECT_EQ(Value("Segment Location:", 24).substr(0, 14), "151  (Unknown)");

  BankVoice mix;
  mix.number = 3;
  // The slots from 36 on stand for the mixes, counted from 0. Slots 1 and 4 are listed as mixes 2
  // and 5; slot 3 is this mix, shown as number 4.
  mix.params[36 + 1] = 1, mix.params[36 + 4] = 1, mix.params[36 + 3] = 1; // its own slot is never listed
  DetailLines l = Fresh();
  ASSERT_TRUE(BuildSp12MixLines(ctx, l, mix).ok());
  EXPECT_EQ(Value("Identical to Mixes:", 27), "2, 5");
  EXPECT_EQ(Value("Mix Number:", 27), "4");
  // Each sound's line splits its mix code.
  mix.params[0] = 1310; // decayed, channel 4, volume 10
  // The code is split in decimal: 1310 is 1000 for decayed, 300 for channel 4 (counted from 0) and
  // 10 for the volume. 715 lacks the thousand, so the sound is tuned, with 700 for channel 8 and
  // volume 15. Index 31 is the sound shown as 32.
  mix.params[31] = 715; // tuned, channel 8, volume 15
  l = Fresh();
  ASSERT_TRUE(BuildSp12MixLines(ctx, l, mix).ok());
  const std::string first = Line("  01.");
  EXPECT_NE(first.find("Decayed"), std::string::npos) << first;
  EXPECT_NE(first.find("Volume: 10"), std::string::npos) << first;
  EXPECT_NE(first.find("Channel: 4"), std::string::npos) << first;
  const std::string last = Line("  32.");
  EXPECT_NE(last.find("Tuned"), std::string::npos) << last;
  EXPECT_NE(last.find("Volume: 15"), std::string::npos) << last;
  EXPECT_NE(last.find("Channel: 8"), std::string::npos) << last;
  // This also clears the slots from 36 on, so no identical mix is left to list.
  mix.params.fill(0);
  l = Fresh();
  ASSERT_TRUE(BuildSp12MixLines(ctx, l, mix).ok());
  EXPECT_EQ(Value("Identical to Mixes:", 27), "None");
}

TEST_F(DetailPagesTest, Sp12SegmentLines) {
  struct Case {
    int events, swing, change, sysex;
    const char* eventsText;
    const char* changeText;
    int lineCount;
  };
  // 0 and -1 events both count as none. The last case has the SYSEX note, which makes the page two
  // lines longer, 32 instead of 30.
  for (const Case c : {Case{0, 54, 0, 0, "None", "NO", 30}, Case{-1, 50, 1, 0, "None", "YES", 30},
                       Case{12, 66, 0, 1, "12", "NO", 32}}) {
    BankVoice segment;
    segment.number = 4;
    segment.name = "VERSE";
    segment.params[37] = 2, segment.params[38] = 3;
    // The time signature takes its upper number from 36 and its lower one from 35, both printed
    // with two digits: 3 and 4 become 03/04.
    segment.params[36] = 3, segment.params[35] = 4;
    segment.params[45] = c.events;
    segment.params[32] = c.swing;
    segment.params[39] = c.change;
    segment.params[40] = c.sysex;
    segment.params[0] = 3;   // sound 1 in three events
    segment.params[16] = 0;  // sound 17 unused
    segment.params[31] = 1;  // sound 32 in one event
    DetailLines l = Fresh();
    ASSERT_TRUE(BuildSp12SegmentLines(ctx, l, segment).ok());
    EXPECT_EQ(l.next() - 1, c.lineCount) << c.events;
    EXPECT_EQ(Value("Segment Length:", 24), "2 Bars, 3 Additional Beats");
    EXPECT_EQ(Value("Number of Events:", 24), c.eventsText) << c.events;
    EXPECT_EQ(Value("Time Signature:", 24), "03/04");
    EXPECT_EQ(Value("Swing:", 24), std::to_string(c.swing) + "%");
    EXPECT_EQ(Value("Vol/Tune/Decay Change:", 24), c.changeText);
    EXPECT_EQ(Value("Segment Location:", 24).substr(0, 6), "005  (");
    EXPECT_EQ(Has("(Note: this segment's address violates the MIDI SYSEX protocol)"), c.sysex == 1);
    // The sound usage: sounds 1-16 on the left, 17-32 on the right.
    const ScreenLine& first = page->lines[static_cast<std::size_t>(c.lineCount - 16)];
    // The usage table fills the last 16 lines, so its first row has index lineCount - 16: 14 on a
    // page of 30 lines. A row holds two sounds, n on the left and n + 16 on the right, with their
    // texts at columns 16 and 55.
    EXPECT_EQ(first.text.substr(16, 23), "in 3 events            ") << first.text;
    EXPECT_EQ(first.text.substr(55, 10), "(not used)") << first.text;
    const ScreenLine& last = page->lines[static_cast<std::size_t>(c.lineCount - 1)];
    EXPECT_EQ(last.text.substr(16, 10), "(not used)") << last.text;
    EXPECT_EQ(last.text.substr(55, 11), "in 1 events") << last.text;
    // The heading stands two lines above the first row of the table, with one line in between.
    EXPECT_NE(page->lines[static_cast<std::size_t>(c.lineCount - 18)].text.find("..SOUND USAGE...."),
              std::string::npos);
  }
}

TEST_F(DetailPagesTest, Sp12SongLines) {
  BankPreset song;
  song.number = 0;
  song.name = "MY SONG";
  song.params[23] = 1205;
  song.params[41] = 4, song.params[39] = 1, song.params[40] = 0, song.params[42] = 0, song.params[43] = 0;
  // Makes one step of a song: its number goes into keyArea, its type into values[4] and its two
  // operands into values[5] and values[6]. values[3] is 0 for a step, while the link below has 1
  // there.
  auto step = [](int number, int type, int first, int second) {
    BankVoiceGroup g;
    g.keyArea = number;
    g.values[3] = 0, g.values[4] = type, g.values[5] = first, g.values[6] = second;
    return g;
  };
  BankVoiceGroup link;
  // The link refers to its song by number. 7 is the number of the second song, not its position in
  // the list, which is 1.
  link.values[3] = 1, link.values[5] = 7;
  song.voiceGroups = {step(1, 9, -3, 16), step(2, 9, 12, 8), step(3, 6, 12, 0), step(4, 10, 0, 0), link};
  BankPreset other;
  other.number = 7;
  other.name = "LINKED";
  std::vector<BankPreset> songs{song, other};
  DetailLines l = Fresh();
  ResultRecord r = BuildSp12SongLines(ctx, l, song, songs);
  ASSERT_TRUE(r.ok()) << r.text;
  // Tempo is held in tenths of a BPM, so 1205 becomes 120.5 and the 900 further down 90.0.
  EXPECT_EQ(Value("Tempo:", 24), "120.5 BPM");
  EXPECT_TRUE(Has("Change tempo: ")) << Line("     1.");
  // A tempo change prints its first operand with a sign, and both operands with two digits: -3 and
  // 16 become -03/16, 12 and 8 become +12/08.
  EXPECT_TRUE(Has("-03/16"));
  EXPECT_TRUE(Has("+12/08"));
  EXPECT_TRUE(Has("unknown"));
  EXPECT_TRUE(Has("Unknown step"));
  EXPECT_TRUE(Has("LINKED"));
  EXPECT_TRUE(Has("  No subsongs are used in this song."));

  song.params[23] = 900;
  // Leaving out the song with number 7 breaks the link; the reason code in the message is the
  // number that was looked for.
  songs = {song};
  l = Fresh();
  r = BuildSp12SongLines(ctx, l, song, songs);
  EXPECT_EQ(r.code, 1883);
  EXPECT_EQ(r.text, "Inconsistency error. A linked song can not be found in memory, song details can not be displayed. "
                    "Reasoncode is 7.");

  BankPreset empty;
  empty.params[41] = -1, empty.params[42] = -1, empty.params[43] = -1, empty.params[39] = -1, empty.params[40] = -1;
  empty.params[23] = 900;
  l = Fresh();
  // This song has no link to resolve, so a list that holds nothing but the song itself is enough.
  ASSERT_TRUE(BuildSp12SongLines(ctx, l, empty, {empty}).ok());
  EXPECT_EQ(Value("Number of Steps:", 24), "None (empty song)");
  EXPECT_EQ(Value("Tempo:", 24), "90.0 BPM");
  EXPECT_TRUE(Has("  No steps. The song is empty/has not been recorded."));
  for (const char* noun : {"linked song", "subsong", "segment", "mix"})
    EXPECT_TRUE(Has(std::string("  No ") + noun + "s are used in this song.")) << noun;
}

TEST_F(DetailPagesTest, EmulatorIiPresetArpeggiatorAndMidiLines) {
  std::vector<BankPreset> presets(1);
  BankPreset& p = presets[0];
  p.params[24] = 1;  // arpeggiator on
  p.params[30] = 3;  // "Progr" on the Emulator II
  p.params[35] = 36, p.params[34] = 60;
  // Both passes expect the same layout; just the text for the extensions differs, with 0 shown as
  // "Norm" and 2 as "2 Oct".
  for (const int extensions : {0, 2}) {
    p.params[32] = extensions;
    DetailLines l = Fresh();
    BuildPresetDetailLines(ctx, l, presets, 0, 5);
    // Takes line numbers from 1, as they count on the page, and reads the page at the time of the
    // call.
    auto text = [&](int line) { return page->lines[static_cast<std::size_t>(line - 1)].text; };
    EXPECT_EQ(text(20).find_first_not_of(' '), std::string::npos);
    EXPECT_EQ(text(21).substr(0, 22), "Arpeggiator on/off: On");
    // A pair of label and value is 39 characters wide, so this size shows that no second pair
    // follows on the line. On the MIDI lines the right pair starts at column 39 for the same
    // reason.
    EXPECT_EQ(text(21).size(), 39u) << "one pair a line";
    EXPECT_EQ(text(24).substr(20, 5), "Progr");
    EXPECT_EQ(Value("No of Extensions:", 20), extensions == 0 ? "Norm" : "2 Oct");
    EXPECT_EQ(text(26).substr(0, 10), "Key Range:");
    // The left pair of the last two MIDI lines is kept empty at its width.
    EXPECT_EQ(text(34).substr(0, 39), std::string(39, ' '));
    EXPECT_EQ(text(34).substr(39, 18), "MIDI B Controller:");
    EXPECT_EQ(text(35).substr(39, 18), "MIDI C Controller:");
    EXPECT_EQ(text(30).substr(0, 14), "Basic Channel:");
  }
}

TEST_F(DetailPagesTest, VoiceScreenOfAKeyAreaAndCorruptVoices) {
  BankRecord bank;
  bank.samplerCode = 1;
  bank.name = "SYNTH";
  BankPreset p;
  p.name = "PIANO";
  p.params[42] = 2;
  p.voiceGroups = {MakeGroup(0, 0, 0, 40, 3, 0, 0)};
  BankVoice high = MakeVoice(3, 2, "HIGH");
  high.status = 98;
  p.voices = {MakeVoice(0, 1, "LOW"), high};
  bank.presets = {p};
  ObjectLists lists;
  lists.bank.Set(bank);
  // The bank is attached to the lowest screen alone; the key area and voice screens above it get
  // no lists, so the page has to reach the bank through the stack.
  Push(224, 1, 1, &lists);
  Push(225, 1, 1);
  EventObject* voices = Push(226, 2, 1);
  FlowOutcome status = FlowOutcome::Cancelled;
  keys.Type("\x1b");
  EventObject* now = ShowVoiceDetails(ctx, voices, &depth, &status);
  EXPECT_EQ(now, voices);
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_TRUE(Shows("EMAX-II VOICE DETAILS SYNTH - P00 PIANO : VOICE V000")) << console.Dump();
  // The second line is the higher voice number: valid only for the Emulator II.
  voices->lines[0].selected = 0;
  voices->lines[1].selected = 1;
  keys.Type("x");
  now = ShowVoiceDetails(ctx, voices, &depth, &status);
  // A corrupt voice ends with Done after its notice, unlike an invalid bank, which gives Failed.
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_TRUE(Shows("The selected voice is corrupt.")) << console.Dump();
  EXPECT_EQ(depth, 3);
  // The code is changed in the bank that the bottom screen holds, because the page reads that one.
  // The voice refused before is now accepted, and the title no longer names a preset.
  bottom->source.bank->samplerCode = 5;
  keys.Type("\x1b");
  now = ShowVoiceDetails(ctx, voices, &depth, &status);
  EXPECT_TRUE(Shows("VOICE DETAILS SYNTH : VOICE V003 - HIGH")) << console.Dump();
}

TEST_F(DetailPagesTest, KeyAreaAndSampleScreens) {
  BankRecord bank;
  bank.samplerCode = 0;
  bank.name = "DRUMS";
  BankPreset p;
  p.number = 4;
  p.name = "KIT";
  p.voiceGroups = {MakeGroup(0, 0, 0, 40, 0, 255, 0)};
  p.voices = {MakeVoice(0, 1, "KICK")};
  bank.presets = {p};
  BankSample s;
  // 27778 points at a rate of 27778 last exactly one second, which the sample page shows as 1000
  // ms.
  s.number = 1, s.end = 27778, s.rate = 27778;
  bank.samples = {s};
  ObjectLists lists;
  lists.bank.Set(bank);
  Push(80, 1, 1, &lists);
  EventObject* areas = Push(71, 1, 1);
  FlowOutcome status = FlowOutcome::Cancelled;
  keys.Type("\x1b");
  EXPECT_EQ(ShowKeyAreaDetails(ctx, areas, &depth, &status), areas);
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_TRUE(Shows("KEY AREA DETAILS DRUMS - P04 KIT : AREA 001")) << console.Dump();
  EXPECT_EQ(areas->child, nullptr);

  // The line is marked by hand after a push without a selection, so selectedCount stays 0. The
  // sample page opened above this screen still comes up.
  EventObject* voices = Push(86, 1, 0);
  voices->lines[0].selected = 1;
  EventObject* samples = Push(83, 1, 1);
  keys.Type("\x1b");
  EXPECT_EQ(ShowSampleDetails(ctx, samples, &depth, &status), samples);
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_TRUE(Shows("SAMPLE DETAILS DRUMS: SAMPLE 001")) << console.Dump();
  EXPECT_TRUE(Shows("1000 ms"));
}

TEST_F(DetailPagesTest, ListsShorterThanTheirLinesGiveAnInconsistency) {
  BankRecord bank;
  bank.samplerCode = 1;
  bank.name = "SHORT";
  BankPreset p;
  p.name = "ONE";
  p.voiceGroups = {MakeGroup(0, 0, 0, 40, 0, 255, 0)};
  p.voices = {MakeVoice(0, 1, "ONLY")};
  bank.presets = {p};
  BankSample s;
  s.number = 1, s.end = 100, s.rate = 44100;
  bank.samples = {s};
  using Show = EventObject* (*)(CallContext&, EventObject*, int*, FlowOutcome*);
  struct Row {
    const char* what;
    std::vector<int> types; // the screens from the bank file's list up
    int lastLines;          // lines of the last screen, its last one selected
    Show show;
  };
  const std::vector<Row> rows = {
      {"preset", {224}, 3, &ShowPresetDetails},
      {"voice", {224, 226}, 3, &ShowVoiceDetails},
      {"preset of a key area", {224, 225}, 1, &ShowKeyAreaDetails},
      {"key area", {224, 225}, 3, &ShowKeyAreaDetails},
      {"sample", {224, 226, 227}, 3, &ShowSampleDetails},
  };
  for (const Row& row : rows) {
    ObjectLists banks;
    BankListNode node;
    node.samplerCode = 1;
    banks.banks.Set(std::vector<BankListNode>{node});
    Push(218, 1, 1, &banks);
    ObjectLists lists;
    // The bank goes to the first screen above the bank list; the screens after it are pushed
    // without lists.
    lists.bank.Set(bank);
    for (std::size_t i = 0; i < row.types.size(); ++i) {
      const bool last = i + 1 == row.types.size();
      // A preset list of two lines under the key-area list whose preset is missing.
      const int lines = last ? row.lastLines : std::string(row.what) == "preset of a key area" ? 2 : 1;
      Push(row.types[i], lines, lines, i == 0 ? &lists : nullptr);
    }
    const int before = depth;
    FlowOutcome status = FlowOutcome::Cancelled;
    keys.Type("x");
    EXPECT_EQ(row.show(ctx, top, &depth, &status), top) << row.what;
    EXPECT_EQ(status, FlowOutcome::Failed) << row.what;
    EXPECT_EQ(depth, before) << row.what;
    EXPECT_TRUE(Shows("Inconsistency error.")) << row.what << console.Dump();
    EXPECT_EQ(keys.Remaining(), 0u) << row.what;
    while (top != nullptr) top = PopEventObject(ctx, top, &depth);
    // The stack is empty now. With bottom reset, the next row's first push becomes the new bottom,
    // and teardown does not touch popped screens.
    bottom = nullptr;
  }
}

TEST_F(DetailPagesTest, BankScreenRefusesInvalidAndMissingBanks) {
  BankListNode invalid;
  static_cast<BankHeader&>(invalid) = EmaxBank(1);
  // This value differs from the 213 used earlier and is refused with the same text.
  invalid.status = 12;
  ObjectLists lists;
  lists.banks.Set(std::vector<BankListNode>{invalid});
  // Two lines over a list of one bank: the second line is there for the missing bank.
  EventObject* banks = Push(218, 2, 1, &lists);
  FlowOutcome status = FlowOutcome::Cancelled;
  keys.Type("x");
  EXPECT_EQ(ShowBankDetails(ctx, banks, &depth, &status), banks);
  EXPECT_EQ(status, FlowOutcome::Failed);
  EXPECT_TRUE(Shows("It's not possible to show details of invalid banks")) << console.Dump();
  EXPECT_EQ(banks->child, nullptr);
  // The second line has no bank in the list.
  banks->lines[0].selected = 0;
  banks->lines[1].selected = 1;
  keys.Type("x");
  EXPECT_EQ(ShowBankDetails(ctx, banks, &depth, &status), banks);
  EXPECT_EQ(status, FlowOutcome::Failed);
  EXPECT_TRUE(Shows("Inconsistency error. The selected bank can not be found.")) << console.Dump();
  EXPECT_EQ(keys.Remaining(), 0u);
}

TEST_F(DetailPagesTest, SampleOfABankListUsesTheBankTheListKeeps) {
  // The bank list's bank has no medium: a new load would fail.
  ObjectLists banks;
  BankListNode node;
  node.samplerCode = 1;
  banks.banks.Set(std::vector<BankListNode>{node});
  Push(218, 1, 1, &banks);
  BankRecord bank;
  bank.samplerCode = 1;
  bank.name = "PADS";
  BankSample s;
  s.number = 2, s.end = 500, s.rate = 44100;
  bank.samples = {s};
  ObjectLists lists;
  lists.bank.Set(bank);
  EventObject* samples = Push(227, 1, 1, &lists);
  FlowOutcome status = FlowOutcome::Cancelled;
  keys.Type("\x1b");
  EXPECT_EQ(ShowSampleDetails(ctx, samples, &depth, &status), samples);
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_TRUE(Shows("EMAX-II SAMPLE DETAILS PADS: SAMPLE 002")) << console.Dump();
  // 500 points take two bytes each on this sampler, hence 1000 bytes.
  EXPECT_TRUE(Shows("1000 Bytes  (500 sample points)"));
}

// SP-12 pages name the item, after the file the image came from (without
// its extension) or, without a location, after a single blank.
TEST_F(DetailPagesTest, Sp12TitlesNameTheItemAfterItsFile) {
  BankRecord bank;
  bank.samplerCode = 8;
  bank.name = "MEMORY";
  // Makes a voice record for one of three kinds: 2 is a sound, 0 a segment and 1 a mix, as the
  // rows below expect.
  auto item = [](int kind, int number, const char* name) {
    BankVoice v = MakeVoice(number, -1, name);
    v.status = 99;
    v.params[34] = kind;
    return v;
  };
  bank.voices = {item(2, 0, "KICK"), item(0, 3, "VERSE"), item(1, 1, "QUIET")};
  BankPreset song;
  song.number = 2;
  song.name = "MY SONG";
  song.status = 99;
  song.params[23] = 1200;
  // The same five parameters are -1 in the empty song of the song test, so this page builds
  // without steps or links.
  for (int i : {39, 40, 41, 42, 43}) song.params[static_cast<std::size_t>(i)] = -1;
  bank.presets = {song};
  BankSample s;
  s.number = 5, s.name = "SNARE", s.end = 100, s.rate = 27500, s.status = 99;
  bank.samples = {s};
  LocationRecord file;
  file.imageType = kImageTypeSp12Sequences;
  file.name = "KIT.SP1";
  file.fullPath = "C:\\SP12\\KIT.SP1";
  using Show = EventObject* (*)(CallContext&, EventObject*, int*, FlowOutcome*);
  struct Row {
    int bankScreen, list;
    Show show;
    const char* head;
    const char* tail;
  };
  const Row rows[] = {
      {246, 251, &ShowVoiceDetails, "SOUND DETAILS", ": SOUND KICK"},
      {247, 254, &ShowVoiceDetails, "SEGMENT DETAILS", ": SEGMENT VERSE"},
      {247, 256, &ShowVoiceDetails, "MIX DETAILS", ": QUIET"},
      {247, 253, &ShowPresetDetails, "SONG DETAILS", ": SONG MY SONG"},
      {246, 260, &ShowSampleDetails, "SAMPLE DETAILS", ": SAMPLE 05 SNARE"},
  };
  for (const bool located : {false, true}) {
    // The rows run once without a location and once with the file, so both forms of the title are
    // covered for the same items.
    bank.locations = located ? LocationList{file} : LocationList{};
    for (const Row& row : rows) {
      ObjectLists lists;
      lists.bank.Set(bank);
      Push(row.bankScreen, 1, 1, &lists);
      EventObject* list = Push(row.list, 1, 1, &lists);
      FlowOutcome status = FlowOutcome::Cancelled;
      keys.Type("\x1b");
      EXPECT_EQ(row.show(ctx, list, &depth, &status), list) << row.head;
      EXPECT_EQ(status, FlowOutcome::Done) << row.head;
      // With a location the path stands between the heading and the item, without its extension
      // ("SONG DETAILS C:\SP12\KIT : SONG MY SONG"); without one a single blank is left ("SONG
      // DETAILS : SONG MY SONG").
      const std::string title = std::string(row.head) + (located ? " C:\\SP12\\KIT " : " ") + row.tail;
      EXPECT_TRUE(Shows(title)) << title << console.Dump();
      while (top != nullptr) top = PopEventObject(ctx, top, &depth);
      bottom = nullptr;
    }
  }
}

} // namespace
} // namespace qorv
