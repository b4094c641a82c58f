/*
 * Runs ChangeBankNamesInImages on a listing with selected banks, answers its questions from
 * scripted keys and reads the names back from the file. All names are asked for first and written
 * together afterwards, so the tests that stop early or change nothing compare the image byte for
 * byte. A run that changed a name leaves 'Z' in the listing's key; one that wrote nothing leaves
 * 0. The screen is saved at every key read, so a question can still be found after later screens
 * have replaced it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/bank_record.h"
#include "diskmgmt/bank_name_change.h"
#include "filesys/bank_index.h"
#include "filesys/filesys_fixture.h"
#include "filesys/hard_disk_image.h"
#include "platform/testing/scripted_keys.h"
#include "samplers/sf2/sf2_file_list.h"
#include "samplers/sf2/sf2_test_bank.h"
#include "screen/screen_context.h"
#include "platform/testing/virtual_console.h"
#include "screen/event_object.h"
#include "settings/preferences.h"

namespace qorv::testing {
namespace {

// Keys that remember the screen at every key read.
class WatchingKeys : public plat::testing::ScriptedKeys {
public:
  explicit WatchingKeys(plat::testing::VirtualConsole& console) : console_(console) {}
  int ReadKeyByte() override {
    // Saved before the key is taken, so each dump shows the screen that the key answers.
    screens.push_back(console_.Dump());
    return ScriptedKeys::ReadKeyByte();
  }
  // One entry for every key read, in order. A typed name therefore adds a dump for each of its
  // characters.
  std::vector<std::string> screens;

private:
  plat::testing::VirtualConsole& console_;
};

class BankNameChangeTest : public FilesysTest {
protected:
  void SetUp() override {
    FilesysTest::SetUp();
    // An end of the program then arrives as an exception in the test, and the test process goes
    // on.
    plat::testing::ThrowOnExit(true);
    HardDiskImageBuilder b = HardDiskImageBuilder::Example();
    // Added to the example image, which already has Strings as bank 2 and Piano as bank 5.
    b.AddEntry(9, "Organ", {6}, 3000);
    WriteBytes("hd.img", b.Build());
    disk_ = FileLocation("hd.img", kImageTypeEmaxIIHardDiskImage);
  }
  void TearDown() override {
    while (listing_ != nullptr && listing_->child != nullptr) listing_ = listing_->child;
    while (listing_ != nullptr) listing_ = PopEventObject(ctx, listing_, &depth_);
    FilesysTest::TearDown();
  }
  // The bank listing of the disk image with the three banks selected.
  EventObject* Listing() {
    ObjectLists lists;
    lists.locations.Set(LocationList{disk_});
    BankList banks;
    int item = 1;
    // These numbers and names must agree with the image built in SetUp, because the change is
    // looked for in the real file.
    for (const auto& [number, name] : {std::pair<int, std::string>{2, "Strings"}, {5, "Piano"}, {9, "Organ"}}) {
      BankListNode n;
      InitBankRecord(ctx, &n);
      n.bankNumber = number;
      n.name = name;
      n.samplerCode = 1;
      // Every bank carries its own location, which ties it to the image that is to be written.
      n.locations = {disk_};
      banks.push_back(n);
      ++item;
    }
    lists.banks.Set(banks);
    listing_ = PushEventObject(ctx, nullptr, &depth_, 223, &lists);
    // Line i belongs to the bank at index i - 1, so lines and banks must keep the same order.
    for (int i = 1; i <= 3; ++i) {
      ScreenLine line = NewScreenLine();
      line.number = i;
      line.lineNumber = i;
      line.ownerType = 223;
      line.selected = 1;
      line.text = banks[static_cast<std::size_t>(i - 1)].name;
      listing_->lines.push_back(line);
    }
    // The lines were added by hand, so both counts have to be set to match them.
    listing_->lineCount = 3;
    listing_->selectedCount = 3;
    return listing_;
  }
  std::vector<std::string> Names() {
    // The index is read from the file again on every call, so the names are those on disk and not
    // those of the listing.
    BankReadingContext c = NewBankReadingContext(ctx);
    EXPECT_TRUE(ReadDiskIndex(ctx, disk_, 1, 0, &c).ok());
    std::vector<std::string> names;
    // Entries numbered 100 and above are left out. Padding blanks are cut from each name; a name
    // of blanks only becomes empty, as the failed search plus 1 gives 0.
    for (const DiskIndexEntry& e : c.entries)
      if (e.number < 100) names.push_back(e.name.substr(0, e.name.find_last_not_of(' ') + 1));
    FreeBankReadingContext(ctx, &c);
    return names;
  }
  bool SeenOnAny(const std::string& text) const {
    // A dump holds the whole screen, so a text may contain a line end, as some of the checks below
    // do.
    for (const std::string& s : keys_.screens)
      if (s.find(text) != std::string::npos) return true;
    return false;
  }
  std::string Bytes() { return drive_->ReadHostFile("hd.img"); }

  plat::testing::VirtualConsole console_{80, 25};
  // Has to stay declared after console_, since members are built in order of declaration and this
  // one takes a reference to it.
  WatchingKeys keys_{console_};
  LocationRecord disk_;
  EventObject* listing_ = nullptr;
  int depth_ = 0;
};

// Clears the proposal and types a name.
std::string Name(const std::string& name) { return "\x08\x08\x08\x08\x08\x08\x08\x08" + name + "\r"; }

TEST_F(BankNameChangeTest, ThreeNamesAreAskedOneByOneAndAppliedAtOnce) {
  EventObject* listing = Listing();
  // Name sends eight backspaces first, which is enough for Strings, the longest proposal with
  // seven letters. The blank at the end answers the closing notice.
  keys_.Type(Name("Violins")).Type(Name("Grand")).Type(Name("Hammond")).Type(" ");
  FlowOutcome status = FlowOutcomeOf(-1);
  EventObject* now = ChangeBankNamesInImages(ctx, listing, &depth_, &status);
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_EQ(now, listing);
  EXPECT_EQ(listing->key, 'Z');
  EXPECT_EQ(Names(), (std::vector<std::string>{"Violins", "Grand", "Hammond"}));
  EXPECT_TRUE(SeenOnAny("PROCESSING ITEM 1 OF 3 - PLEASE ENTER A NEW NAME FOR EMAX-II BANK\n"));
  EXPECT_TRUE(SeenOnAny("Please enter a new name for Emax-II bank B02 \"Strings\""));
  EXPECT_TRUE(SeenOnAny("PROCESSING ITEM 2 OF 3 - "));
  EXPECT_TRUE(SeenOnAny("PROCESSING ITEM 3 OF 3 - "));
  EXPECT_TRUE(SeenOnAny("The current bank name is [Piano]"));
  EXPECT_TRUE(SeenOnAny("for all (3) selected banks have been entered)"));
  EXPECT_TRUE(SeenOnAny("3 bank names have been changed"));
  // Only the listing is still pushed: every question and notice has been taken off again.
  EXPECT_EQ(depth_, 1);
}

TEST_F(BankNameChangeTest, EscapeAfterOneChangeAppliesOnlyTheBanksBeforeOnNo) {
  EventObject* listing = Listing();
  // ESC on bank 2: ESC asks bank 2 again, ESC once more, then N.
  keys_.Type(Name("Violins")).Type("\x1b").Type("\x1b").Type("\x1b").Type("n").Type(" ");
  FlowOutcome status = FlowOutcomeOf(-1);
  ChangeBankNamesInImages(ctx, listing, &depth_, &status);
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_TRUE(SeenOnAny("1 bank name change has already been requested."));
  // Banks 2 and 3 are still open at this point, which makes two to go.
  EXPECT_TRUE(SeenOnAny("Press ESC to continue (still 2 banks to go)."));
  // The N gives up banks 2 and 3 but not the name already entered for bank 1, which is written.
  EXPECT_EQ(Names(), (std::vector<std::string>{"Violins", "Piano", "Organ"}));
  EXPECT_TRUE(SeenOnAny("The bank name has been changed"));
  EXPECT_EQ(listing->key, 'Z');
}

TEST_F(BankNameChangeTest, EscapeWithThePreferenceZeroStopsAtOnce) {
  Prefs().EscapeWithPendingRequests = 0;
  EventObject* listing = Listing();
  const std::string before = Bytes();
  keys_.Type("\x1b");
  FlowOutcome status = FlowOutcomeOf(-1);
  EventObject* now = ChangeBankNamesInImages(ctx, listing, &depth_, &status);
  EXPECT_EQ(status, FlowOutcome::Cancelled);
  EXPECT_EQ(now, listing);
  EXPECT_EQ(listing->key, 0);
  EXPECT_EQ(Bytes(), before);
  // The one ESC is the only key offered, so the run must end without asking a question or showing
  // a notice that waits.
  EXPECT_EQ(keys_.Remaining(), 0u);
}

TEST_F(BankNameChangeTest, UnchangedNamesWriteNothing) {
  EventObject* listing = Listing();
  const std::string before = Bytes();
  // Two blanks after Strings do not make it a new name, as trailing blanks are not counted as a
  // difference.
  keys_.Type(Name("Strings  ")).Type(Name("Piano")).Type(Name("Organ")).Type(" ");
  FlowOutcome status = FlowOutcomeOf(-1);
  ChangeBankNamesInImages(ctx, listing, &depth_, &status);
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_TRUE(SeenOnAny("None of the provided bank names differ from the existing bank names."));
  EXPECT_EQ(Bytes(), before);
  EXPECT_EQ(listing->key, 0);
}

TEST_F(BankNameChangeTest, ASoundFontWithALongNameIsShownOnSeveralLinesAndRenamedInItsFile) {
  // A name of 100 characters does not fit the 80 columns of the console. It is shown as a bracket
  // with 76 characters on one row and the other 24 with the closing bracket on the next.
  const std::string longName(100, 'n');
  sf2test::BankBuilder b;
  b.bank.header.name = longName;
  // One sample, one instrument and one preset, linked by their zones, make a bank small enough for
  // the test but whole enough to load.
  const int s = b.Sample("S", 300, 10, 290);
  b.Instrument("I");
  b.InstrumentZone({{kSf2OpSampleId, s}});
  b.Preset("P", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  b.Finish(ctx);
  WriteBytes("a.sf2", sf2test::Image(ctx, b.bank));
  const LocationRecord file = FileLocation("a.sf2", kImageTypeSoundFontBank);
  Sf2FileInfo info;
  ASSERT_TRUE(LoadSf2File(ctx, file, info.header).ok());
  // The long name must have come through the file at full length, or the checks on its split rows
  // would mean nothing.
  ASSERT_EQ(info.header.name, longName);
  ObjectLists lists;
  lists.locations.Set(LocationList{file});
  lists.contexts = NewScreenContextSet(ctx);
  // The listing of this type gets the loaded header through its screen context, in place of the
  // bank records that Listing makes.
  lists.contexts->sf2File.Set(Sf2FileContext{{info}, {}});
  listing_ = PushEventObject(ctx, nullptr, &depth_, 132, &lists);
  ScreenLine line = NewScreenLine();
  line.number = 1;
  line.lineNumber = 1;
  line.ownerType = 132;
  line.selected = 1;
  listing_->lines.push_back(line);
  listing_->lineCount = 1;
  listing_->selectedCount = 1;
  // A single key clears the proposal here; the eight backspaces of Name would leave 92 of its 100
  // characters.
  keys_.Press(plat::Key::CtrlBackspace).Type("Organ\r").Type(" ");
  FlowOutcome status = FlowOutcomeOf(-1);
  ChangeBankNamesInImages(ctx, listing_, &depth_, &status);
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_TRUE(SeenOnAny("The current bank name is\n"));
  EXPECT_TRUE(SeenOnAny("[" + std::string(76, 'n')));
  EXPECT_TRUE(SeenOnAny(std::string(24, 'n') + "]"));
  EXPECT_TRUE(SeenOnAny("The bank name has been changed"));
  Sf2InfoHeader now;
  // Loaded afresh, so the new name must be in the file and not just in the context.
  ASSERT_TRUE(LoadSf2File(ctx, file, now).ok());
  EXPECT_EQ(now.name, "Organ");
  EXPECT_EQ(listing_->key, 'Z');
}

} // namespace
} // namespace qorv::testing

namespace qorv::testing {
namespace {

// The question names a disk type that several samplers share for their family:
// the image may be any member's.
TEST_F(BankNameChangeTest, TheQuestionNamesTheFamilyOfASharedDiskType) {
  HardDiskImageBuilder b = HardDiskImageBuilder::Example();
  b.signature = "EMU3";
  b.AddEntry(9, "Organ", {6}, 3000);
  WriteBytes("e3.img", b.Build());
  // Listing copies disk_ into its lists, so the other image has to be set before it is called.
  disk_ = FileLocation("e3.img", kImageTypeEmuIIIHardDiskImage);
  EventObject* listing = Listing();
  // Each of the three banks is answered with ESC and then Y. The names do not matter here; the
  // check is on the text of the question.
  keys_.Press(plat::Key::Escape).Type("Y").Press(plat::Key::Escape).Type("Y").Press(plat::Key::Escape).Type("Y");
  FlowOutcome status = FlowOutcomeOf(-1);
  ChangeBankNamesInImages(ctx, listing, &depth_, &status);
  EXPECT_TRUE(SeenOnAny("in EMULATOR-III/X/ESI hard disk image file e3.img"));
}

} // namespace
} // namespace qorv::testing
