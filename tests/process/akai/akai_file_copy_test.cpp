/*
 * Drives the copy and the deletion of Akai files against real image files and folders on a
 * temporary drive, with keys read from a script and a virtual console showing the screens. The
 * helpers write the files, push a screen that lists them and mark the selected lines; the run
 * under test then works on that screen, and the test checks its status, its result code and what
 * is on the drive afterwards. All of them share one stack of screens, held by the topmost screen
 * and a depth counter, so what a call returns has to be stored as the new top before the next
 * call. Refused and cancelled runs are checked by comparing the bytes of the image before and
 * after.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <tuple>
#include <string>
#include <vector>

#include "browse/akai/akai_catalogue.h"
#include "catalogue/image_types.h"
#include "filesys/bank_index.h"
#include "filesys/filesys_fixture.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "prefs/extension_prefs.h"
#include "prefs/working_folders.h"
#include "process/akai/akai_file_copy.h"
#include "process/akai/akai_file_delete.h"
#include "records/bank_record.h"
#include "samplers/akai/akai_program.h"
#include "samplers/akai/akai_sample.h"
#include "samplers/akai/akai_sample_write.h"
#include "samplers/akai/akai_volume_builder.h"
#include "screen/event_object.h"
#include "screen/screen_context.h"
#include "screen/screen_lines.h"
#include "settings/preferences.h"

namespace qorv::testing {
namespace {

class AkaiFileCopyTest : public FilesysTest {
protected:
  // The preferences are set to 0 here so that a test meets a question or a name format only when
  // it turns it on itself, as the Esc test does with FileNameAssignmentC.
  void SetUp() override {
    FilesysTest::SetUp();
    plat::testing::ThrowOnExit(true);
    console.Install();
    keys.Install();
    Prefs().FileNameAssignmentC = 0;
    Prefs().FileNameAssignmentD = 0;
    Prefs().CopiedNameFormatB = 0;
    Prefs().AkaiNameLength = 0;
  }
  // Screens a test leaves behind are popped one by one before the base class tears down, because
  // PopEventObject still needs the context.
  void TearDown() override {
    while (top != nullptr) top = PopEventObject(ctx, top, &depth);
    FilesysTest::TearDown();
  }
  // Pushes a screen whose line i + 1 stands for location i, and selects the first lines up to the
  // given number. The lines that came with the push are replaced, so the lines and the locations
  // are equal in number.
  EventObject* Screen(int type, const LocationList& locations, int selected, const BankList& banks = {}) {
    ObjectLists lists;
    lists.locations.Set(locations);
    lists.banks.Set(banks);
    top = PushEventObject(ctx, top, &depth, type, &lists);
    top->lines.clear();
    // Screen lines are numbered from 1, while the vectors of lines and locations are indexed from
    // 0.
    for (std::size_t i = 0; i < locations.size(); ++i) SetScreenLine(*top, static_cast<int>(i) + 1, "line");
    for (int i = 0; i < selected && i < static_cast<int>(top->lines.size()); ++i)
      top->lines[static_cast<std::size_t>(i)].selected = 1;
    // The count is kept apart from the flags on the lines and must agree with them, so callers
    // select no more lines than they give locations.
    top->selectedCount = selected;
    return top;
  }
  // Akai files of the computer: name, image type and size each.
  EventObject* ComputerFiles(int type, const std::vector<std::tuple<std::string, ImageType, int>>& files, int selected) {
    // Locations and banks run in parallel: the same index means the same file in both, so each
    // pass of the loop has to add to both. The files are filled with 0x11 and hold no Akai header
    // made by the tests.
    LocationList locations;
    BankList banks;
    for (const auto& [name, imageType, size] : files) {
      WriteBytes(name, std::vector<std::uint8_t>(static_cast<std::size_t>(size), 0x11));
      locations.push_back(FileLocation(name, imageType));
      BankListNode node;
      // The name ends before the first dot, so one.p gives one; a name without a dot is taken
      // whole.
      node.name = name.substr(0, name.find('.'));
      node.bankSize = size;
      banks.push_back(node);
    }
    EventObject* s = Screen(type, locations, selected, banks);
    // EXPECT is used since ASSERT returns without a value, which a function that returns a pointer
    // can't do.
    EXPECT_TRUE(BuildAkaiItemList(ctx, s, &depth).ok());
    return s;
  }
  // An image list with the one image selected, and a file list of it above.
  EventObject* VolumeFiles(const LocationRecord& image, int kind, int selected) {
    // Two screens end up on the stack, the image list below and the file list above it. The file
    // list is built from the selected image, so the image has to be selected first.
    Screen(2, {image}, 1);
    EXPECT_TRUE(BuildAkaiItemList(ctx, top, &depth).ok());
    // Starts with the outcome that is not expected, so Done can only come from the call.
    FlowOutcome status = FlowOutcome::Cancelled;
    top = FindAkaiFiles(ctx, top, &depth, kind, &status);
    EXPECT_EQ(status, FlowOutcome::Done);
    for (int i = 0; i < selected && i < static_cast<int>(top->lines.size()); ++i)
      top->lines[static_cast<std::size_t>(i)].selected = 1;
    top->selectedCount = selected;
    return top;
  }
  // Writes the bytes the builder holds at this moment; files added to the builder later don't
  // reach the image, so tests add them before the call.
  LocationRecord Volume(AkaiVolumeBuilder& b, const std::string& name = "vol.img") {
    WriteBytes(name, b.bytes);
    return FileLocation(name, kImageTypeAkaiFloppyImage);
  }
  // Reads the whole file from the drive at each call, so two results can be compared as before and
  // after. A file that can't be opened gives an empty vector.
  std::vector<std::uint8_t> Read(const std::string& file) {
    std::ifstream in(drive_->Host(file), std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  DiskIndexEntryList Entries(const LocationRecord& l) {
    BankReadingContext c = NewBankReadingContext(ctx);
    EXPECT_TRUE(ReadDiskIndex(ctx, l, 1, 0, &c).ok());
    // Copied out before the context is freed, so that the list outlives it.
    DiskIndexEntryList e = c.entries;
    FreeBankReadingContext(ctx, &c);
    return e;
  }
  // Searches row by row, so a text that wraps onto the next row is not found; pass a piece that
  // fits in one.
  bool Shows(const std::string& text) const {
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  // An automatic run that leaves its failures to the test.
  ResultRecord Copy(ImageType targetType, LocationRecord* target, int* status, LocationList* written = nullptr) {
    ResultRecord r;
    AkaiFileCopyRequest q;
    q.targetImageType = targetType;
    q.targetLocation = target;
    q.automatic = 1;
    // Failures come back in the result record instead of waiting for a key on an error screen, so
    // tests using this helper can check the code without scripting keys.
    q.errorsShownByCaller = 1;
    q.completionMessage = 0;
    q.resultOut = &r;
    q.targetFilesOut = written;
    // The run gets the stack and hands back its top, which replaces the old one so that TearDown
    // starts from the right screen.
    top = RunAkaiFileCopy(ctx, top, &depth, q, status);
    return r;
  }
  static DiskIndexEntry Entry(const std::string& name, int kind, std::uint32_t size = 100) {
    DiskIndexEntry e;
    e.name = name;
    // Names in a volume directory are twelve characters padded with blanks: PIANO gets seven of
    // them. A longer name is cut to twelve.
    e.name.resize(12, ' ');
    e.typeCode = static_cast<std::uint8_t>(kind);
    e.size = size;
    e.clusterCount = 1;
    e.state = 0x81;
    return e;
  }
  plat::testing::VirtualConsole console{80, 25};
  plat::testing::ScriptedKeys keys;
  // The current top of the stack; depth goes with it and is passed by pointer to each push and
  // pop.
  EventObject* top = nullptr;
  int depth = 0;
};

TEST_F(AkaiFileCopyTest, AFullDirectoryStopsTheCopyBeforeAnythingIsWritten) {
  AkaiVolumeBuilder b;
  b.Start();
  // Fills 63 directory entries, with numbers 4 to 66 as the places of their data, so no two files
  // share one. The two files chosen below would bring the directory to 65 entries.
  for (std::uint32_t s = 0; s < 63; ++s) b.File(s, "F" + std::to_string(s), 'p', 100, {4 + s});
  LocationRecord image = Volume(b);
  const std::vector<std::uint8_t> before = Read("vol.img");
  ComputerFiles(9, {{"one.p", kImageTypeAkaiProgram, 300}, {"two.p", kImageTypeAkaiProgram, 300}}, 2);
  int status = 1;
  EXPECT_EQ(Copy(kImageTypeAkaiFloppyImage, &image, &status).code, 412);
  EXPECT_EQ(status, 2);
  // The same bytes as before show that the first file was not written either, although the
  // shortage only concerns the two together.
  EXPECT_EQ(Read("vol.img"), before);
}

// Files of the computer go onto a volume under the names inside them, so a
// program's keygroups still name its samples there; the file names may
// differ from both.
TEST_F(AkaiFileCopyTest, ComputerFilesKeepTheirInnerNamesOnAVolume) {
  AkaiVolumeBuilder b;
  b.Start();
  LocationRecord image = Volume(b);
  AkaiSample sample = NewAkaiSample(ctx);
  sample.name = "PIANO    001";
  sample.length = 100;
  // The last sample counts from 0, so a length of 100 ends at 99.
  sample.playEnd = 99;
  std::vector<std::uint8_t> sampleFile(kAkaiSampleHeaderSize, 0);
  ASSERT_TRUE(BuildAkaiSampleHeader(ctx, sample, sampleFile).ok());
  // The header is built in a buffer of just its own size; the 100 samples of two bytes each are
  // appended as 200 zero bytes.
  sampleFile.resize(kAkaiSampleHeaderSize + 2 * sample.length, 0);
  AkaiProgram program;
  program.name = "PIANO       ";
  program.lowestKey = 24;
  program.highestKey = 127;
  program.keygroupCount = 1;
  program.keygroups.push_back(NewAkaiKeygroup(ctx));
  program.keygroups[0].zonesInUse = 1;
  // This link is what the test protects: the keygroup finds its sample by name, so the sample must
  // arrive on the volume under the same twelve characters.
  program.keygroups[0].zones[0].sampleName = sample.name;
  std::vector<std::uint8_t> programFile(300, 0);
  ASSERT_TRUE(EncodeAkaiProgramHeader(ctx, program, programFile).ok());
  // The list holds pointers to the byte vectors, which must stay alive and unmoved until the files
  // are written.
  const std::vector<std::tuple<std::string, ImageType, const std::vector<std::uint8_t>*>> files{
      {"OUT_P1_PIANO.p", kImageTypeAkaiProgram, &programFile}, {"OUT_1.s", kImageTypeAkaiSample, &sampleFile}};
  LocationList locations;
  BankList banks;
  for (const auto& [name, imageType, bytes] : files) {
    WriteBytes(name, *bytes);
    locations.push_back(FileLocation(name, imageType));
    BankListNode node;
    node.name = name.substr(0, name.find('.'));
    node.bankSize = static_cast<std::int32_t>(bytes->size());
    banks.push_back(node);
  }
  Screen(23, locations, 2, banks);
  ASSERT_TRUE(BuildAkaiItemList(ctx, top, &depth).ok());
  int status = 1;
  const ResultRecord r = Copy(kImageTypeAkaiFloppyImage, &image, &status);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(status, 1);
  std::vector<std::string> names;
  for (const DiskIndexEntry& e : Entries(image)) names.push_back(e.name);
  // Sorted so that the order of the directory doesn't matter. The program comes first: at the
  // tenth character it has a blank, the sample a 0, and the blank sorts lower.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{program.name, program.keygroups[0].zones[0].sampleName}));
}

// An S3000 sample file (its header of 192 bytes) never goes onto an S1000
// volume as an S1000 sample: the copy refuses it, naming it, before anything
// is written.
TEST_F(AkaiFileCopyTest, AnS3000SampleFileIsRefusedBeforeTheVolumeIsWritten) {
  AkaiVolumeBuilder b;
  b.Start();
  LocationRecord image = Volume(b);
  const std::vector<std::uint8_t> before = Read("vol.img");
  AkaiSample sample = NewAkaiSample(ctx);
  sample.name = "LATE";
  sample.length = 100;
  sample.playEnd = 99;
  std::vector<std::uint8_t> s1000(kAkaiSampleHeaderSize, 0);
  ASSERT_TRUE(BuildAkaiSampleHeader(ctx, sample, s1000).ok());
  s1000.resize(kAkaiSampleHeaderSize + 2 * sample.length, 0);
  std::vector<std::uint8_t> s3000 = s1000;
  // Turns the S1000 file into the longer form: 42 more bytes after the header make the 192 of an
  // S3000 header and push the sample data back by as much.
  s3000.insert(s3000.begin() + kAkaiSampleHeaderSize, 42, 0);
  LocationList locations;
  BankList banks;
  // The good file is listed and selected first. An unchanged volume therefore shows that the whole
  // selection is checked before the first write, not file by file during the copy.
  for (const auto& [name, bytes] : {std::pair{std::string("GOOD.S"), &s1000}, std::pair{std::string("LATE.S"), &s3000}}) {
    WriteBytes(name, *bytes);
    locations.push_back(FileLocation(name, kImageTypeAkaiSample));
    BankListNode node;
    node.name = name.substr(0, name.find('.'));
    node.bankSize = static_cast<std::int32_t>(bytes->size());
    banks.push_back(node);
  }
  Screen(23, locations, 2, banks);
  ASSERT_TRUE(BuildAkaiItemList(ctx, top, &depth).ok());
  int status = 1;
  const ResultRecord r = Copy(kImageTypeAkaiFloppyImage, &image, &status);
  EXPECT_EQ(r.code, 5141);
  EXPECT_EQ(r.text, "File LATE.S is an AKAI S3000 sample file. QORV reads only AKAI S1000 files.");
  EXPECT_EQ(status, 2);
  EXPECT_EQ(Read("vol.img"), before);
}

TEST_F(AkaiFileCopyTest, AnOsGoesOnlyOntoAVolumeWithoutOne) {
  AkaiVolumeBuilder b;
  b.Start();
  // The volume already holds an operating system, so the one chosen below has no place on it.
  b.File(0, "AKAIOS", 'c', 1000, {4});
  LocationRecord image = Volume(b);
  const std::vector<std::uint8_t> before = Read("vol.img");
  EventObject* files =
      ComputerFiles(23, {{"sys.os", kImageTypeAkaiProgram, 500}, {"prog.p", kImageTypeAkaiProgram, 500}}, 2);
  // The first line is an operating-system file.
  (*files->source.locations)[0].imageType = kImageTypeAkaiOs;
  int status = 1;
  EXPECT_EQ(Copy(kImageTypeAkaiFloppyImage, &image, &status).code, 456);
  // The program selected along with the operating system is held back too: one refused file stops
  // the whole run.
  EXPECT_EQ(Read("vol.img"), before);
  // The program alone goes on.
  files->lines[0].selected = 0;
  // Lowered together with the flag of the first line, since the count is not derived from the
  // flags.
  files->selectedCount = 1;
  status = 1;
  const ResultRecord r = Copy(kImageTypeAkaiFloppyImage, &image, &status);
  EXPECT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(status, 1);
  const DiskIndexEntryList after = Entries(image);
  ASSERT_EQ(after.size(), 2u);
  // The entry takes its name from the file name: prog.p becomes PROG in capitals, padded to twelve
  // characters.
  EXPECT_EQ(after[1].name, "PROG        ");
}

TEST_F(AkaiFileCopyTest, EscAtTheAssignmentQuestionEndsTheRunUnwritten) {
  AkaiVolumeBuilder b;
  b.Start();
  LocationRecord image = Volume(b);
  const std::vector<std::uint8_t> before = Read("vol.img");
  ComputerFiles(9, {{"one.p", kImageTypeAkaiProgram, 300}}, 1);
  // Turns on the question that the Esc below answers. The request is built by hand because the
  // Copy helper runs automatically.
  Prefs().FileNameAssignmentC = 1;
  keys.Press(plat::Key::Escape);
  AkaiFileCopyRequest q;
  q.targetImageType = kImageTypeAkaiFloppyImage;
  q.targetLocation = &image;
  int status = 1;
  EventObject* list = top;
  top = RunAkaiFileCopy(ctx, top, &depth, q, &status);
  EXPECT_EQ(status, 0);
  // The run has taken its own screens off the stack again and left the list it started from.
  EXPECT_EQ(top, list);
  EXPECT_EQ(Read("vol.img"), before);
}

TEST_F(AkaiFileCopyTest, TheNameOfANewImageIsAskedForWithItsKind) {
  ComputerFiles(9, {{"one.p", kImageTypeAkaiProgram, 300}}, 1);
  // No target location is given, so the run has to ask for the name. No key is scripted either:
  // the first wait for one throws, and the exception carries the screen as it stood.
  AkaiFileCopyRequest q;
  q.targetImageType = kImageTypeAkaiFloppyImage;
  int status = 1;
  std::string screen;
  try {
    // If this throws, top is not assigned and still points to the list, although screens were
    // pushed above it. The walk along child at the end of the test finds the topmost one, so that
    // TearDown pops them all.
    top = RunAkaiFileCopy(ctx, top, &depth, q, &status);
  } catch (const plat::testing::ScriptExhausted& e) {
    screen = e.screen();
  }
  EXPECT_NE(screen.find("Please specify a file name for the floppy disk image file."), std::string::npos) << screen;
  EXPECT_NE(screen.find("Suggested file name is:"), std::string::npos) << screen;
  // Two blanks before the word would mean that a part of the sentence in front of it came out
  // empty.
  EXPECT_EQ(screen.find("  file"), std::string::npos) << screen;
  while (top != nullptr && top->child != nullptr) top = top->child;
}

// The name proposed for a new image is one no file of the folder has: an
// image there under the proposal is not offered as the new one.
TEST_F(AkaiFileCopyTest, TheProposedNameOfANewImageIsFree) {
  ASSERT_TRUE(drive_->MakeHostFolder("Images"));
  SetTypeFolder(ctx, kImageTypeAkaiFloppyImage, 0, drive_->Win("Images\\").c_str());
  // The extension is asked of the program, so the file written next sits exactly where the plain
  // proposal would go.
  std::string extension;
  ASSERT_TRUE(GetFileExtensions(ctx, kImageTypeAkaiFloppyImage, 0, -1, extension).ok());
  WriteBytes("Images/AKAIS1000_IMAGE." + extension, std::vector<std::uint8_t>(1638400, 0x22));
  ComputerFiles(9, {{"one.p", kImageTypeAkaiProgram, 300}}, 1);
  AkaiFileCopyRequest q;
  q.targetImageType = kImageTypeAkaiFloppyImage;
  int status = 1;
  std::string screen;
  try {
    top = RunAkaiFileCopy(ctx, top, &depth, q, &status);
  } catch (const plat::testing::ScriptExhausted& e) {
    screen = e.screen();
  }
  EXPECT_NE(screen.find("Suggested file name is:"), std::string::npos) << screen;
  EXPECT_NE(screen.find("[AKAIS1000_IMAGE"), std::string::npos) << screen;
  // The bracket right after the name would mean the taken name was proposed unchanged. The two
  // checks together ask for the same beginning with something added to it.
  EXPECT_EQ(screen.find("[AKAIS1000_IMAGE]"), std::string::npos) << screen;
  while (top != nullptr && top->child != nullptr) top = top->child;
}

TEST_F(AkaiFileCopyTest, VolumeFilesGoToTheComputerAsFilesOfTheirKind) {
  AkaiVolumeBuilder b;
  b.Start();
  b.File(0, "PIANO", 'p', 300, {4});
  b.File(1, "PIANO S", 's', 1500, {5, 6});
  LocationRecord image = Volume(b);
  VolumeFiles(image, kAkaiListAll, 2);
  LocationRecord folder;
  folder.fullPath = drive_->Win("out\\");
  std::filesystem::create_directories(drive_->Host("out"));
  // With 1 the file is named PIANO alone, without the name of the volume in front.
  Prefs().CopiedNameFormat = 1;
  LocationList written;
  int status = 1;
  // The target type given is that of a sample, yet the program is written as a program: each file
  // keeps its own kind, as the two types checked below show.
  const ResultRecord r = Copy(kImageTypeAkaiSample, &folder, &status, &written);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0].imageType, kImageTypeAkaiProgram);
  EXPECT_EQ(written[1].imageType, kImageTypeAkaiSample);
  // The extension is taken from the path the run reported, so the test fixes the folder and the
  // name but not the extension.
  EXPECT_TRUE(std::filesystem::exists(drive_->Host("out/PIANO." + std::string(written[0].fullPath.substr(
                                                                        written[0].fullPath.rfind('.') + 1)))));
  EXPECT_EQ(folder.fullPath, drive_->Win("out\\")); // the caller's location holds the folder used
}

TEST_F(AkaiFileCopyTest, ANewImageMadeByACancelledRunIsDeletedAgain) {
  AkaiVolumeBuilder b;
  b.Start();
  ComputerFiles(10, {{"one.s", kImageTypeAkaiSample, 300}}, 1);
  // Only a location: no such file exists yet, so the run has to make the image before it gets to
  // naming the files on it.
  LocationRecord image = FileLocation("new.img", kImageTypeAkaiFloppyImage);
  // The name question of a non-automatic run, cancelled.
  Prefs().FileNameAssignment = 0;
  // Esc asks whether to cancel and y confirms it; n would lead back to the name question, as the
  // table of the naming test shows.
  keys.Press(plat::Key::Escape).Type("y");
  AkaiFileCopyRequest q;
  q.targetImageType = kImageTypeAkaiFloppyImage;
  q.targetLocation = &image;
  int status = 1;
  top = RunAkaiFileCopy(ctx, top, &depth, q, &status);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(std::filesystem::exists(drive_->Host("new.img")));
}

TEST_F(AkaiFileCopyTest, AkaiNamesAreProposedFreeAndCheckedAsTyped) {
  const DiskIndexEntryList volume{Entry("PIANO", 2)};
  DiskIndexEntryList chosen{Entry("STRINGS", 2)};
  AkaiVolumeNaming naming;
  // Both lists are held by pointer and have to outlive the calls. A name is taken if it is on the
  // volume or already chosen in this run, and the two cases give different messages.
  naming.volumeEntries = &volume;
  naming.chosen = &chosen;
  naming.family = "AKAI S1000";
  naming.sourceLabel = "Akai S1000 sample file";
  naming.targetNoun = "floppy disk image file";
  naming.word = "file";
  naming.preposition = "in";
  top = PushEventObject(ctx, nullptr, &depth, 2);
  // In the scripts ! empties the input field, a carriage return accepts it and \x1b is Esc. For
  // example, !strings, return, !cello, return is refused once, because STRINGS is already chosen,
  // and then gives CELLO. The first two rows expect the same free name, PIANO with # as its
  // twelfth character, so a call must not add its result to the lists.
  struct Case {
    int mode, automatic;
    std::string source, script;
    int loop;
    std::string name, shown;
  } cases[] = {
      {1, 1, "PIANO", "", 1, "PIANO      #", ""},
      {1, 0, "PIANO", "\r", 1, "PIANO      #", "Since the original name can't be preserved"},
      {1, 0, "VIOLIN", "", 1, "VIOLIN      ", ""},
      {0, 0, "VIOLIN", "!piano+2\r", 1, "PIANO+2     ", "Caution:  if you change the name"},
      {0, 0, "VIOLIN", "!strings\r!cello\r", 1, "CELLO       ", "File name has already been specified before"},
      {0, 0, "VIOLIN", "!piano\r!cello\r", 1, "CELLO       ", "File name is already in use in the target file"},
      {0, 0, "VIOLIN", "\x1bn\r", 1, "VIOLIN      ", ""},
      {0, 0, "VIOLIN", "\x1by", 0, "", ""},
  };
  for (const Case& c : cases) {
    naming.mode = c.mode;
    naming.automatic = c.automatic;
    // Keys left over from a row that failed must not answer the questions of the next one.
    keys.Clear();
    for (const char ch : c.script) {
      if (ch == '!') keys.Press(plat::Key::CtrlBackspace);
      else keys.Type(std::string(1, ch));
    }
    DiskIndexEntry out;
    ResultRecord r;
    // Neither 0 nor 1, so the value checked below must have been set by the call: 1 for a name
    // found, 0 for a cancel.
    int loop = -1, asked = 0;
    EXPECT_EQ(NameAkaiVolumeTarget(ctx, top, &depth, naming, Entry(c.source, 2), &out, &asked, &r, &loop), top);
    EXPECT_EQ(loop, c.loop) << c.script;
    if (c.loop == 1) {
      EXPECT_EQ(out.name, c.name) << c.script;
    }
    if (!c.shown.empty()) {
      EXPECT_TRUE(Shows(c.shown)) << c.shown;
    }
    EXPECT_EQ(keys.Remaining(), 0u) << c.script;
  }
  // The two halves of a stereo pair both fit under ten characters.
  Prefs().AkaiNameLength = 1;
  // The names differ only in their last two characters, after ten for PIANO and its blanks. If the
  // limit of ten cut those off, the right half would clash with the left one.
  const DiskIndexEntryList pair{Entry("PIANO     -L", 2)};
  naming.volumeEntries = &pair;
  // The mode is still 0 from the last row, the one that asks for a name, so automatic has to keep
  // the question away: no keys are left to answer it.
  naming.automatic = 1;
  DiskIndexEntry out;
  ResultRecord r;
  int loop = -1, asked = 0;
  (void)NameAkaiVolumeTarget(ctx, top, &depth, naming, Entry("PIANO     -R", 2), &out, &asked, &r, &loop);
  EXPECT_EQ(loop, 1);
  EXPECT_EQ(out.name, "PIANO     -R");
}

TEST_F(AkaiFileCopyTest, ComputerNamesTakeTheVolumeNameByFormat) {
  const struct {
    int format;
    // Format 0 puts the volume name and an underscore in front, format 1 leaves them out. In the
    // last row the volume has no name: the result is plain PIANO, without a leading underscore and
    // without falling back on MYDISK from the image file.
    std::string volumeName, file;
  } cases[] = {{0, "MYDISK", "MYDISK_PIANO"}, {1, "MYDISK", "PIANO"}, {0, "", "PIANO"}};
  for (const auto& c : cases) {
    LocationList chosen;
    AkaiComputerNaming naming;
    naming.chosen = &chosen;
    naming.automatic = 1;
    naming.nameFormat = c.format;
    naming.volumeSource = 1;
    naming.volumeName = c.volumeName;
    naming.source = FileLocation("MYDISK.IMG", kImageTypeAkaiFloppyImage);
    std::string folder;
    LocationRecord out;
    ResultRecord r;
    int loop = -1, asked = 0;
    (void)NameAkaiComputerTarget(ctx, nullptr, &depth, naming, Entry("PIANO", 2), &folder, &out, &asked, &r, &loop);
    ASSERT_EQ(loop, 1) << r.text;
    // The folder went in empty and comes back as the one set for sample files, chosen by the kind
    // of the entry.
    EXPECT_EQ(folder, GetTypeFolder(ctx, kImageTypeAkaiSample));
    EXPECT_EQ(out.imageType, kImageTypeAkaiSample);
    EXPECT_EQ(out.name.substr(0, out.name.rfind('.')), c.file);
  }
}

// ---- Deleting ---------------------------------------------------------------

TEST_F(AkaiFileCopyTest, DeletingFromAVolumeAsksAndRemovesOnlyWhatWasSelected) {
  AkaiVolumeBuilder b;
  b.Start();
  b.File(0, "PIANO", 'p', 300, {4});
  b.File(1, "BASS", 's', 300, {5});
  b.File(2, "ORGAN", 'p', 300, {6});
  LocationRecord image = Volume(b);
  const std::vector<std::uint8_t> before = Read("vol.img");
  // Programs only: two lines, in the catalogue's order.
  EventObject* list = VolumeFiles(image, kAkaiListPrograms, 0);
  ASSERT_EQ(list->lineCount, 2);
  // The names are read from the screen because the catalogue's order need not be that of the
  // directory.
  const std::string doomed = list->lines[1].text;
  const std::string kept = list->lines[0].text;
  list->lines[1].selected = 1;
  list->selectedCount = 1;
  int removed = -1;
  // Matches neither Done nor Cancelled, so the outcome checked below must come from the call.
  FlowOutcome status = FlowOutcomeOf(-1);
  keys.Type("n");
  EXPECT_EQ(DeleteSelectedAkaiFiles(ctx, list, &depth, &removed, &status), list);
  EXPECT_TRUE(Shows("Are you sure you want to delete file " + doomed));
  EXPECT_EQ(status, FlowOutcome::Cancelled);
  EXPECT_EQ(removed, 0);
  EXPECT_EQ(Read("vol.img"), before);
  // The y confirms the deletion and the x closes the notice that follows it.
  keys.Type("yx");
  EXPECT_EQ(DeleteSelectedAkaiFiles(ctx, list, &depth, &removed, &status), list);
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_EQ(removed, 1);
  const DiskIndexEntryList after = Entries(image);
  ASSERT_EQ(after.size(), 2u);
  for (const DiskIndexEntry& e : after) EXPECT_NE(e.name, doomed);
  // BASS was not on the list of programs and remains as well, so the kept program may be at either
  // index. Its match also shows that line texts and entry names have the same form, without which
  // the comparison with the doomed name would prove nothing.
  EXPECT_TRUE(after[0].name == kept || after[1].name == kept);
}

TEST_F(AkaiFileCopyTest, DeletingFilesOfTheComputerCountsThoseRemoved) {
  const struct {
    int missing;
    int removed, status;
    const char* notice;
  } cases[] = {{0, 2, 1, "2 AKAI S1000 files have been removed."},
               {1, 1, 1, "1 AKAI S1000 files have been removed."},
               {2, 0, 2, "0 AKAI S1000 files have been removed."}};
  for (const auto& c : cases) {
    while (top != nullptr) top = PopEventObject(ctx, top, &depth);
    // Writes both files anew for each case, so what the case before deleted doesn't matter.
    EventObject* list = ComputerFiles(22, {{"a.d", kImageTypeAkaiDrums, 10}, {"b.d", kImageTypeAkaiDrums, 10}}, 2);
    // Taken away after the list was built, so the list still names files that are gone and
    // deleting them fails.
    for (int i = 0; i < c.missing; ++i) std::filesystem::remove(drive_->Host(i == 0 ? "a.d" : "b.d"));
    keys.Clear();
    // One y for the question, one x for the error screen of each missing file and a last x for the
    // notice: with one file missing the script is yxx.
    keys.Type(std::string("y") + std::string(static_cast<std::size_t>(c.missing), 'x') + "x");
    int removed = -1;
    FlowOutcome status = FlowOutcomeOf(-1);
    (void)DeleteSelectedAkaiFiles(ctx, list, &depth, &removed, &status);
    EXPECT_EQ(removed, c.removed) << c.missing;
    // One file removed is enough for status 1; with both missing nothing is removed and the status
    // is 2.
    EXPECT_EQ(status, FlowOutcomeOf(c.status)) << c.missing;
    EXPECT_TRUE(Shows(c.notice)) << c.notice;
  }
}

} // namespace
} // namespace qorv::testing
