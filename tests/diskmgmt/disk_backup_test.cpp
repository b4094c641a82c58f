/*
 * Runs RunDiskBackupRestore on a list of image files and compares the files it leaves on the
 * temporary drive with their sources. The fixture points the image folder and the temporary folder
 * at that drive, so a copy under the proposed name lands beside its source. PutImage must write
 * the files before List describes them, and the scripted keys are typed before the run. Questions
 * and notices are looked up in the screens saved at each key read. The last tests need no screen:
 * they check how source and target kinds give an operation, and how a long text is split.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "diskmgmt/backup_target.h"
#include "diskmgmt/disk_backup.h"
#include "filesys/filesys_fixture.h"
#include "filesys/check/check_images.h"
#include "platform/base.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "prefs/working_folders.h"
#include "screen/event_object.h"
#include "settings/preferences.h"

namespace qorv::testing {
namespace {

// Scripted keys that also keep the console as it stood at each read. A dialog that waits for no
// key leaves no dump, so its text cannot be found by Seen.
class BackupKeys : public plat::testing::ScriptedKeys {
public:
  explicit BackupKeys(plat::testing::VirtualConsole& console) : console_(console) {}
  int ReadKeyByte() override {
    // Taken before the read, so the last dump is the screen that the last key answered.
    screens.push_back(console_.Dump());
    return ScriptedKeys::ReadKeyByte();
  }
  std::vector<std::string> screens;

private:
  plat::testing::VirtualConsole& console_;
};

class DiskBackupTest : public FilesysTest {
protected:
  void SetUp() override {
    FilesysTest::SetUp();
    // Turns the end of the program into a ProcessExit exception, which the test with nothing
    // selected catches.
    plat::testing::ThrowOnExit(true);
    // Without this the proposed target would lie in some other folder, and the tests that read
    // EMAXII_COPY.EZ2 from the drive would not find it.
    SetTypeFolder(ctx, kImageTypeEmaxIIHardDiskImage, 0, drive_->Win("").c_str());
    SetTypeFolder(ctx, kImageTypeTemporary, 0, drive_->Win("").c_str());
  }
  void TearDown() override {
    while (list_ != nullptr && list_->child != nullptr) list_ = list_->child;
    while (list_ != nullptr) list_ = PopEventObject(ctx, list_, &depth_);
    FilesysTest::TearDown();
  }
  // An Emax II hard-disk image list (event type 73) of the files, all selected.
  EventObject* List(const std::vector<std::string>& files) {
    ObjectLists lists;
    LocationList locations;
    for (const std::string& f : files) locations.push_back(FileLocation(f, kImageTypeEmaxIIHardDiskImage));
    lists.locations.Set(locations);
    list_ = PushEventObject(ctx, nullptr, &depth_, 73, &lists);
    for (std::size_t i = 0; i < files.size(); ++i) {
      ScreenLine line = NewScreenLine();
      line.number = static_cast<int>(i) + 1;
      line.lineNumber = line.number;
      line.ownerType = 73;
      line.selected = 1;
      line.text = files[i];
      list_->lines.push_back(line);
    }
    // Both counts are set by hand and must match the lines above, which are all selected.
    list_->lineCount = static_cast<int>(files.size());
    list_->selectedCount = static_cast<int>(files.size());
    return list_;
  }
  bool Seen(const std::string& text) const {
    for (const std::string& s : keys_.screens)
      if (s.find(text) != std::string::npos) return true;
    return false;
  }
  // An Emax II hard-disk image of 544 sectors, its bytes numbered.
  void PutImage(const std::string& name) {
    SignatureImage image;
    image.e = 1;
    image.a = 2;
    image.c = 4;
    // 32 + 4 * 128 gives 544 sectors, and at 512 bytes each the size below is 278528 bytes.
    image.t = 32 + 4 * 128;
    image.n = 4;
    image.size = static_cast<std::uint64_t>(image.t) * 512;
    std::vector<std::uint8_t> bytes = image.Build();
    // The first 4096 bytes stay as Build made them. In the rest, i * 13 alone repeats every 256
    // bytes and would make all sectors alike, so the sector number is added: byte 4096 becomes 8
    // and byte 4608, one sector on, becomes 9. A sector copied to a neighbour's place therefore
    // shows.
    for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 13 + i / 512);
    WriteBytes(name, bytes);
  }

  plat::testing::VirtualConsole console_{80, 25};
  // Takes a reference to console_, so it must stay declared after it.
  BackupKeys keys_{console_};
  EventObject* list_ = nullptr;
  int depth_ = 0;
};

TEST_F(DiskBackupTest, ASourceImageOfNoBytesFailsItsSizeCheck) {
  WriteBytes("empty.img", {});
  EventObject* list = List({"empty.img"});
  // The failure screen waits for this one key.
  keys_.Type(" ");
  FlowOutcome status = FlowOutcomeOf(-1);
  EXPECT_EQ(RunDiskBackupRestore(ctx, list, &depth_, 0, &status), list);
  EXPECT_EQ(status, FlowOutcome::Failed);
  // On a miss the last screen is printed; the check for an empty list comes first because back()
  // needs an element.
  EXPECT_TRUE(Seen("Reasoncode is 2/0/0/0/0.")) << (keys_.screens.empty() ? "" : keys_.screens.back());
  EXPECT_EQ(list->key, 0);
}

TEST_F(DiskBackupTest, EscapeOnTheOnlyRequestEndsWithoutAQuestion) {
  PutImage("hd.ez2");
  EventObject* list = List({"hd.ez2"});
  // ESC is the only key offered. With a single request there are no others to cancel, so the run
  // must not stop for a question.
  keys_.Type("\x1b");
  FlowOutcome status = FlowOutcomeOf(-1);
  EXPECT_EQ(RunDiskBackupRestore(ctx, list, &depth_, 0, &status), list);
  EXPECT_EQ(status, FlowOutcome::Cancelled);
  EXPECT_FALSE(Seen("Do you want to cancel all remaining"));
  EXPECT_EQ(list->key, 0);
  EXPECT_EQ(depth_, 1);
}

TEST_F(DiskBackupTest, EscapeOnTheFirstOfThreeAsksFromTheSourceAlone) {
  for (const char* f : {"hd1.ez2", "hd2.ez2", "hd3.ez2"}) PutImage(f);
  // Set so that an ESC with requests still open leads to the question.
  Prefs().EscapeWithPendingRequests = 1;
  EventObject* list = List({"hd1.ez2", "hd2.ez2", "hd3.ez2"});
  // Two keys, ESC and then y. The hex escape ends before the y only because y is no hex digit; a
  // letter from a to f would be drawn into it.
  keys_.Type("\x1by");
  FlowOutcome status = FlowOutcomeOf(-1);
  EXPECT_EQ(RunDiskBackupRestore(ctx, list, &depth_, 0, &status), list);
  EXPECT_EQ(status, FlowOutcome::Cancelled);
  ASSERT_FALSE(keys_.screens.empty());
  // The y answers the question, and it is the last key read, so the last dump is the question
  // itself.
  const std::string& question = keys_.screens.back();
  // Three were selected and the first was cancelled, which leaves two.
  EXPECT_NE(question.find("Do you want to cancel all remaining copy requests (still 2 to go) ?"), std::string::npos)
      << question;
  // No target was chosen: the block names the source only, never an empty "to".
  EXPECT_NE(question.find("You cancelled the process of copying"), std::string::npos) << question;
  EXPECT_NE(question.find("hd1.ez2"), std::string::npos) << question;
  EXPECT_EQ(question.find("\nto "), std::string::npos) << question;
}

TEST_F(DiskBackupTest, AnImageCopiedToANewImageLeavesTheList) {
  PutImage("hd.ez2");
  EventObject* list = List({"hd.ez2"});
  keys_.Type("\r "); // the proposed name, then the completion screen
  FlowOutcome status = FlowOutcomeOf(-1);
  EventObject* after = RunDiskBackupRestore(ctx, list, &depth_, 0, &status);
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_EQ(after, list);
  // The key is left at 'Z' after a copy was made, unlike in the runs above that failed or were
  // cancelled.
  EXPECT_EQ(list->key, 'Z');
  EXPECT_TRUE(Seen("has been completed."));
  EXPECT_EQ(keys_.Remaining(), 0u);
  // The copy holds the whole source.
  const std::string source = drive_->ReadHostFile("hd.ez2");
  const std::string copy = drive_->ReadHostFile("EMAXII_COPY.EZ2");
  ASSERT_FALSE(copy.empty()) << keys_.screens.front();
  // The copy may be longer than the source but never shorter. This check also keeps the loop below
  // inside both strings.
  ASSERT_GE(copy.size(), source.size());
  // Counts the equal bytes from the start, so a failure reports the place of the first difference
  // and does not print two whole images.
  std::size_t differs = 0;
  while (differs < source.size() && copy[differs] == source[differs]) ++differs;
  EXPECT_EQ(differs, source.size()) << "the copy differs from byte " << differs;
}

// Keys of the script, and an ESC the user presses right after the Enter
// that starts the copy, while it runs: it waits as a keyboard's key does,
// until read or dropped.
class EscapeDuringTheCopy : public BackupKeys {
public:
  using BackupKeys::BackupKeys;
  // Both kinds of waiting key count: the ESC pressed ahead and whatever the script reports.
  bool IsKeyWaiting() override { return !ahead_.empty() || BackupKeys::IsKeyWaiting(); }
  int ReadKeyByte() override {
    // A key pressed ahead is handed out before the script goes on, as it would be from a keyboard
    // buffer. It adds no dump to screens.
    if (!ahead_.empty()) {
      const int key = static_cast<unsigned char>(ahead_.front());
      ahead_.erase(ahead_.begin());
      return key;
    }
    const int key = BackupKeys::ReadKeyByte();
    // Only the first Enter triggers the ESC. Without the flag a later Enter would press it again.
    if (key == '\r' && !pressed_) {
      pressed_ = true;
      ahead_ = "\x1b";
    }
    return key;
  }
  // Drops the ESC alone. The script's remaining keys stay, as they stand for keys pressed later,
  // and the completion screen still needs its blank.
  bool DiscardTypedAhead() override {
    ahead_.clear();
    return true;
  }

private:
  bool pressed_ = false;
  std::string ahead_;
};

// A clone runs to its end whatever is pressed meanwhile; an ESC pressed
// during it is no answer to its completion screen, which waits for a key.
TEST_F(DiskBackupTest, AnEscapeDuringTheCloneLeavesTheCompletionScreenWaiting) {
  PutImage("hd.ez2");
  EventObject* list = List({"hd.ez2"});
  // The fixture's keys make way first, so that the reads go to the object installed below.
  keys_.Uninstall();
  EscapeDuringTheCopy keys(console_);
  keys.Install();
  keys.Type("\r "); // the proposed name, then the completion screen
  FlowOutcome status = FlowOutcomeOf(-1);
  (void)RunDiskBackupRestore(ctx, list, &depth_, 0, &status);
  EXPECT_EQ(status, FlowOutcome::Done);
  // Had the ESC still been there, the completion screen would have read it in place of the blank,
  // and one key would remain in the script.
  EXPECT_EQ(keys.Remaining(), 0u) << "the completion screen took the ESC";
  ASSERT_FALSE(keys.screens.empty());
  EXPECT_NE(keys.screens.back().find("has been completed."), std::string::npos) << keys.screens.back();
  // The object is local and goes away at the end of the test, so it must not stay installed.
  keys.Uninstall();
}

// A source that holds the composed name (an earlier copy's) is not offered
// as the target: the proposal is a name no file of the folder has, and the
// copy goes there without a question, the source as it was.
TEST_F(DiskBackupTest, TheProposedNameIsNeverTheSources) {
  PutImage("EMAXII_COPY.EZ2");
  const std::string source = drive_->ReadHostFile("EMAXII_COPY.EZ2");
  EventObject* list = List({"EMAXII_COPY.EZ2"});
  keys_.Type("\r "); // the proposed name, then the completion screen
  FlowOutcome status = FlowOutcomeOf(-1);
  (void)RunDiskBackupRestore(ctx, list, &depth_, 0, &status);
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_FALSE(Seen("There is already")) << keys_.screens.front();
  // The proposal is shown between brackets, so this text would mean that the source's own name was
  // offered.
  EXPECT_FALSE(Seen("[EMAXII_COPY]")) << keys_.screens.front();
  EXPECT_EQ(keys_.Remaining(), 0u);
  // Compared with the bytes read before the run, which shows that the source was not written to.
  EXPECT_EQ(drive_->ReadHostFile("EMAXII_COPY.EZ2"), source);
  // The free name is made by adding an underscore to the one that is taken.
  const std::string copy = drive_->ReadHostFile("EMAXII_COPY_.EZ2");
  ASSERT_GE(copy.size(), source.size()) << keys_.screens.front();
  // Only the length of the source is compared, as the copy may be longer.
  EXPECT_EQ(copy.substr(0, source.size()), source);
}

// A name that an existing file holds: the question names the kind of image.
TEST_F(DiskBackupTest, ATakenTargetNameIsAskedAboutWithItsKind) {
  PutImage("hd.ez2");
  PutImage("KB.EZ2");
  EventObject* list = List({"hd.ez2"});
  // Eleven backspaces clear the proposal EMAXII_COPY, which has eleven characters. KB then meets
  // the existing KB.EZ2, as the extension is added to the typed name. The ESCs lead back out of
  // the question and the run.
  keys_.Type(std::string(11, '\b') + "KB\r").Type("\x1b\x1b\x1b\x1b");
  FlowOutcome status = FlowOutcomeOf(-1);
  (void)RunDiskBackupRestore(ctx, list, &depth_, 0, &status);
  std::string question;
  // Later matches replace earlier ones, so the last screen with the question is the one examined.
  for (const std::string& s : keys_.screens)
    if (s.find("There is already") != std::string::npos) question = s;
  ASSERT_FALSE(question.empty()) << (keys_.screens.empty() ? "" : keys_.screens.back());
  EXPECT_NE(question.find("There is already an emax-II hard disk image file with file name"), std::string::npos)
      << question;
  // Two blanks in a row would appear if the kind of image were put in as an empty text.
  EXPECT_EQ(question.find("a  file"), std::string::npos) << question;
}

TEST_F(DiskBackupTest, NothingSelectedEndsTheProgramWithTheSelectionFailure) {
  PutImage("hd.ez2");
  EventObject* list = List({"hd.ez2"});
  // The line's mark and the list's count are cleared together, so that they agree that nothing is
  // selected.
  list->lines[0].selected = 0;
  list->selectedCount = 0;
  keys_.Type(" ");
  FlowOutcome status = FlowOutcomeOf(-1);
  try {
    (void)RunDiskBackupRestore(ctx, list, &depth_, 0, &status);
    // Reached only if the call returns. The expected way out is the exception, after the failure
    // screen has taken its key.
    ADD_FAILURE() << "the program went on";
  } catch (const plat::ProcessExit& e) {
    EXPECT_EQ(e.status, 99);
  }
  EXPECT_TRUE(Seen("item found. Subcode 1244.")) << (keys_.screens.empty() ? "" : keys_.screens.back());
}

TEST(BackupTargetTypes, FollowTheKindsOfSourceAndTarget) {
  CallContext ctx;
  struct Case {
    int sourceIsDisk, targetIsDisk;
    ImageType sourceType, itemType;
    int operation;
    ImageType targetType, itemTarget;
  };
  const ImageType disk = kImageTypeEmaxIIHardDisk, image = kImageTypeEmaxIIHardDiskImage;
  // The two disk flags decide the operation: disk to image is 3, image to disk is 1, and equal
  // kinds are 2. The target type changes between disk and image only in the first two rows.
  const Case cases[] = {
      {1, 0, disk, disk, 3, image, image}, // backup of an Emax II hard disk
      {0, 1, image, image, 1, disk, disk}, // restore of its image
      {1, 1, disk, disk, 2, disk, disk}, // clone disk to disk
      {0, 0, image, image, 2, image, image}, // clone image to image
  };
  for (const Case& c : cases) {
    DiskBackupRequest q;
    q.sourceIsDisk = c.sourceIsDisk;
    q.targetIsDisk = c.targetIsDisk;
    q.source.imageType = c.sourceType;
    q.itemImageType = c.itemType;
    // Each field starts from a value that no case expects, so all three must have been written by
    // the call.
    BackupTargetTypes types{.operation = -1, .targetImageType = kImageTypeNotChosen, .targetItemType = kImageTypeNotChosen};
    ASSERT_TRUE(DeriveBackupTargetTypes(ctx, q, types).ok());
    EXPECT_EQ(types.operation, c.operation);
    EXPECT_EQ(types.targetImageType, c.targetType);
    EXPECT_EQ(types.targetItemType, c.itemTarget);
  }
  DiskBackupRequest q;
  q.sourceIsDisk = 0;
  q.targetIsDisk = 1;
  q.source.imageType = kImageTypeEmaxIBank; // a bank file has no hard-disk counterpart
  q.itemImageType = kImageTypeEmaxIBank;
  BackupTargetTypes types;
  EXPECT_EQ(DeriveBackupTargetTypes(ctx, q, types).code, 2248);
}

TEST(BackupTexts, LongLinesSplitWithTheNameShortenedInTheMiddle) {
  CallContext ctx;
  DiskBackupRequest q;
  q.operation = 3;
  q.sourceIsDisk = 0;
  q.sourceLongLabel = "Emax II hard disk image";
  // With its ending the name has 68 characters, too many to follow the 42 characters of the first
  // part on one 80-column row.
  q.sourceText.name = std::string(60, 'a') + "_END.img";
  const std::vector<std::string> lines = ComposeBackupBlock(ctx, "QORV is ", q, 0);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "QORV is backing up Emax II hard disk image");
  // The second line may have at most 77 characters. A name that has to be cut loses characters
  // from its middle, so its ending can still be read.
  EXPECT_LE(lines[1].size(), 77u);
  EXPECT_NE(lines[1].find("_END.img"), std::string::npos) << lines[1];
}

} // namespace
} // namespace qorv::testing
