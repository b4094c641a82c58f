/*
 * Copies operating systems between floppy images, a hard disk and a partition of a card, and
 * generates new images from them, then compares files, screens and results. The fixture lays the
 * images on a test drive and supplies the keys and the console the copy talks to. A state of 1
 * going in asks for the write and 0 for reading alone; coming out, 1 means success and 2 failure.
 * Other cases call the helpers directly: the split of the progress bar, the title prefix and the
 * search for systems that can be copied.
 */
#include "os/os_copy.h"

#include <gtest/gtest.h>

#include "base/service_registry.h"
#include "browse/os_copy_screens.h"
#include "catalogue/image_types.h"
#include "os/os_fixture.h"
#include "os/os_transfer.h"
#include "media/location_text.h"
#include "media/partition.h"
#include "support/drive_images.h"
#include "platform/testing/faults.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "screen/event_object.h"
#include "screen/progress.h"

namespace qorv::testing {
namespace {

class OsCopyTest : public OsTest {
protected:
  void SetUp() override {
    OsTest::SetUp();
    plat::testing::ThrowOnExit(true);
    // The copy reaches the screens above it through the context.
    services = ProgramServices();
    services.Put(MakeOsCopyScreenCalls());
    // The context keeps a pointer to the registry, so the registry is a member that lasts as long
    // as the test.
    ctx.services = &services;
  }
  void TearDown() override {
    // Faults are cleared first, so one still armed can not disturb the clean-up that follows. The
    // event objects are freed while the base fixture is still set up.
    plat::testing::ResetFaults();
    FreeEventObjectChain(ctx, bottom);
    OsTest::TearDown();
  }
  // An Emax II floppy image holding a named system in its OS area.
  LocationRecord EmaxIIFloppy(const std::string& file, const std::string& name) {
    WriteBytes(file, std::vector<std::uint8_t>(819200, 0));
    const LocationRecord f = FileLocation(file, kImageTypeEmaxIIFloppyImage);
    // The range runs from byte 0 to byte 266239, both included, which makes 266240 bytes.
    EXPECT_TRUE(WriteOsData(ctx, Os(f, 1), 0, 266239, EmaxIIOsData(name), {}, {}).ok());
    return f;
  }
  // Fills in by hand what a search would report for a recognised system, so the copy can be tested
  // without searching first. Status 1 is what the search gives such a system; an unverified one
  // gets 2.
  OsInfo Source(const LocationRecord& location) {
    OsInfo os = Os(location, 1);
    os.osType = 5;
    os.name = "EMAX II REV 2.14";
    os.status = 1;
    return os;
  }
  std::vector<std::uint8_t> OsArea(const std::string& file) {
    std::vector<std::uint8_t> d = ReadHost(file);
    // Keeps the first 0x2E000 bytes, 188416, for comparison. The minimum stops a shorter file from
    // being filled up with zeros, which could hide a difference in length.
    d.resize(std::min<std::size_t>(d.size(), 0x2E000));
    return d;
  }
  EventObject* Copy(const OsInfo& from, const OsInfo& to, const OsCopyRequest& how, int* state, ResultRecord* r) {
    return CopyOrGenerateOs(ctx, bottom, &depth, from, to, how, r, state);
  }

  ServiceRegistry services;
  // Must stay declared before the event object below, whose initialiser raises it to 1. Members
  // are initialised in the order of their declaration.
  int depth = 0;
  EventObject* bottom = PushEventObject(ctx, nullptr, &depth, kMainMenuType);
  plat::testing::VirtualConsole console{80, 25};
  plat::testing::ScriptedKeys keys;
};

TEST_F(OsCopyTest, TheReadAndTheWriteShareTheProgressByTheirDisks) {
  // A floppy disk weighs five times a hard disk. Of 1000 marks, floppy to hard disk reads 1000 * 5
  // / 6 = 833 and leaves 167 for the write, which starts at 100 + 833 = 933. Image files weigh
  // nothing beside a disk, and with no disk on either side all values are 0.
  struct Case {
    int source, target, readAmount, readStart, writeAmount, writeStart;
  } cases[] = {
      {kKindFloppyDisk, kKindHardDisk, 833, 100, 167, 933},
      {kKindHardDisk, kKindFloppyDisk, 166, 100, 834, 266},
      {kKindFloppyDisk, kKindFloppyImage, 1000, 100, 0, 1100},
      {kKindFloppyImage, kKindHardDisk, 0, 100, 1000, 100},
      {kKindFloppyImage, kKindOsFile, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const OsCopyProgressSplit s = SplitOsCopyProgress(c.source, c.target, 100, 1000);
    EXPECT_EQ(s.readAmount, c.readAmount) << c.source << "->" << c.target;
    EXPECT_EQ(s.readStart, c.readStart) << c.source << "->" << c.target;
    EXPECT_EQ(s.writeAmount, c.writeAmount) << c.source << "->" << c.target;
    EXPECT_EQ(s.writeStart, c.writeStart) << c.source << "->" << c.target;
  }
}

// The 35th character is the first of the two hyphens, so the cut falls between them.
TEST_F(OsCopyTest, ATitlePrefixIsCutTo35AndUpperCased) {
  EXPECT_EQ(MakeOsCopyTitlePrefix("processing item 1/2 of a long run -- abc"), "PROCESSING ITEM 1/2 OF A LONG RUN -");
  EXPECT_EQ(MakeOsCopyTitlePrefix(""), "");
}

TEST_F(OsCopyTest, ACopyBetweenTwoImagesShowsItsTitlesOnceAndItsCompletion) {
  const LocationRecord from = EmaxIIFloppy("a.eii", "EMAX II REV 2.14");
  const LocationRecord to = EmaxIIFloppy("b.eii", "OLD SYSTEM");
  OsCopyRequest how;
  how.show = 1;
  how.progress = {.progressOn = 1, .progressShare = 1000};
  // One key is queued for the completion message. None left afterwards shows that the copy did
  // wait for it.
  keys.Type(" ");
  int state = 1;
  ResultRecord r;
  EXPECT_EQ(Copy(Source(from), Os(to, 1), how, &state, &r), bottom);
  EXPECT_EQ(state, 1);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(OsArea("b.eii"), OsArea("a.eii"));
  EXPECT_EQ(GetProgressLevel(1).heading, "COPYING EMAX-II OPERATING SYSTEM");
  EXPECT_EQ(GetProgressLevel(1).marksShown, 0);
  // Back at 1, so the screens opened by the copy have been taken off again and the main menu
  // object is on top.
  EXPECT_EQ(depth, 1);
}

// A partition of a card is named with its tag, as the flow's questions name
// it: both the copy from it and the copy onto it.
TEST_F(OsCopyTest, TheCompletionNamesAPartitionWithItsTag) {
  HardDiskImageBuilder b;
  b.AddEntry(120, "EMAX2 Software", {1, 2, 3, 4}, 61440);
  std::vector<std::uint8_t> card = b.Build();
  // Room for two partitions of 4096 sectors of 512 bytes, 4194304 bytes in all. The second begins
  // at sector 4096, where the first ends.
  card.resize(2 * 4096 * 512, 0);
  LocationRecord part = MapRawDisk('E', card, 512, kImageTypeEmaxIIHardDisk);
  part.addressScheme.partitioned = kMarkerYes;
  part.addressScheme.profile = MakeCardProfile(ctx, 1, {{0, 4096, 1}, {4096, 4096, 2}});
  ASSERT_TRUE(ComputeProfileAddresses(ctx, &part.addressScheme.profile).ok());
  // The number counts from 1 and the index from 0, so both mean the first partition.
  part.addressScheme.partitionNumber = 1;
  part.addressScheme.partitionIndex = 0;
  DetailTextRecord words;
  DescribeLocation(ctx, part, &words);
  ASSERT_EQ(words.taggedName, "E[#1]");
  const LocationRecord image = EmaxIIFloppy("b.eii", "OLD SYSTEM");
  OsCopyRequest how;
  how.show = 1;
  how.progress = {.progressOn = 1, .progressShare = 1000};
  // The order matters for the image: the first pass overwrites its old system with the one from
  // the card, and the second copies that back onto the card.
  for (const bool ontoCard : {false, true}) {
    SCOPED_TRACE(ontoCard ? "onto the card" : "from the card");
    std::vector<std::string> seen;
    // Saves the screen each time a key is asked for, before the key is handed over. The last one
    // saved is therefore the completion message, which would be gone once the copy returns.
    struct Watch : plat::testing::ScriptedKeys {
      Watch(plat::testing::VirtualConsole& c, std::vector<std::string>& s) : console(c), screens(s) {}
      int ReadKeyByte() override {
        screens.push_back(console.Dump());
        return ScriptedKeys::ReadKeyByte();
      }
      plat::testing::VirtualConsole& console;
      std::vector<std::string>& screens;
    } watch(console, seen);
    // The key input passes from the fixture's keys to the watcher and back after the copy. It is
    // given back before the assertions, since a failed one leaves the test at once.
    keys.Uninstall();
    watch.Install();
    watch.Type(" ");
    int state = 1;
    ResultRecord r;
    if (ontoCard) {
      Copy(Source(image), Os(part, 1), how, &state, &r);
    } else {
      OsInfo from = Source(part);
      // The system on the card is the entry with number 120 added above.
      from.number = 120;
      Copy(from, Os(image, 1), how, &state, &r);
    }
    watch.Uninstall();
    keys.Install();
    ASSERT_EQ(state, 1) << r.text;
    ASSERT_FALSE(seen.empty());
    const std::string& done = seen.back();
    EXPECT_NE(done.find(ontoCard ? "to the EMAX-II hard disk in drive E[#1]." : "in drive E[#1]"),
              std::string::npos)
        << done;
  }
}

TEST_F(OsCopyTest, WithStateZeroTheSourceIsReadAndNothingWritten) {
  const LocationRecord from = EmaxIIFloppy("a.eii", "EMAX II REV 2.14");
  const LocationRecord to = EmaxIIFloppy("b.eii", "OLD SYSTEM");
  // The whole file is kept, not just the system area, so a write anywhere in it would show.
  const std::vector<std::uint8_t> before = ReadHost("b.eii");
  int state = 0;
  ResultRecord r;
  Copy(Source(from), Os(to, 1), {}, &state, &r);
  EXPECT_EQ(state, 1);
  EXPECT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(ReadHost("b.eii"), before);
}

TEST_F(OsCopyTest, AGenerationWhoseTargetCanNotBeMadeFailsAndWritesNothing) {
  const LocationRecord from = EmaxIIFloppy("a.eii", "EMAX II REV 2.14");
  // The folder does not exist, and the failed generation must not leave it behind either.
  LocationRecord to = FileLocation("missing/new.eii", kImageTypeEmaxIIFloppyImage);
  OsCopyRequest how;
  how.generate = 1;
  int state = 1;
  ResultRecord r;
  Copy(Source(from), Os(to, 1), how, &state, &r);
  EXPECT_EQ(state, 2);
  EXPECT_FALSE(r.ok());
  EXPECT_FALSE(std::filesystem::exists(drive_->Host("missing")));
}

TEST_F(OsCopyTest, AGenerationOverAnExistingImageKeepsItWhenTheWriteFails) {
  const LocationRecord from = EmaxIIFloppy("a.eii", "EMAX II REV 2.14");
  WriteBytes("old.eii", std::vector<std::uint8_t>(819200, 0x55));
  const std::vector<std::uint8_t> before = ReadHost("old.eii");
  const LocationRecord to = FileLocation("old.eii", kImageTypeEmaxIIFloppyImage);
  // The first move on the test drive is refused. The old image must survive this, so the new one
  // has to be made under another name and put in its place at the very end.
  plat::testing::FailNthCall(plat::testing::FaultCall::MoveFileExA, "T:", 1, plat::ERROR_ACCESS_DENIED);
  OsCopyRequest how;
  how.generate = 1;
  int state = 1;
  ResultRecord r;
  Copy(Source(from), Os(to, 1), how, &state, &r);
  EXPECT_EQ(state, 2);
  EXPECT_EQ(ReadHost("old.eii"), before);
  // Nothing of the new image stays behind.
  int files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(drive_->Host(""))) ++files;
  // The source and the old image. A left-over temporary file would make it 3.
  EXPECT_EQ(files, 2);
}

TEST_F(OsCopyTest, AGenerationReplacesAnExistingImageWithAnEmptyBootableOne) {
  const LocationRecord from = EmaxIIFloppy("a.eii", "EMAX II REV 2.14");
  WriteBytes("old.eii", std::vector<std::uint8_t>(819200, 0x55));
  OsCopyRequest how;
  how.generate = 1;
  int state = 1;
  ResultRecord r;
  Copy(Source(from), Os(FileLocation("old.eii", kImageTypeEmaxIIFloppyImage), 1), how, &state, &r);
  ASSERT_EQ(state, 1) << r.text;
  const std::vector<std::uint8_t> made = ReadHost("old.eii");
  EXPECT_EQ(made.size(), 819200u);
  EXPECT_EQ(OsArea("old.eii"), OsArea("a.eii"));
  // A byte behind the compared system area. The old filling 0x55 is gone, so the rest of the image
  // was made anew and not carried over.
  EXPECT_NE(made[0x2E000 + 10], 0x55);
}

TEST_F(OsCopyTest, AnUnverifiedOsFileCountsOnlyWithoutTheKnownOnlyFlag) {
  // An Akai system whose marker bytes do not all hold.
  std::vector<std::uint8_t> d(2000, 0);
  // Sets every fourth byte from 3 to 63, 16 in all. The three bytes set next lie between 27 and 31
  // and overwrite none of them.
  for (std::size_t at = 3; at <= 63; at += 4) d[at] = 0x0F;
  d[28] = 1;
  d[29] = 4;
  d[30] = 4;
  d[64] = 0x2E;
  d[65] = 0xC6;
  WriteBytes("odd.os", d);
  const LocationRecord file = FileLocation("odd.os", kImageTypeAkaiOs);
  std::vector<OsInfo> found;
  int count = -1;
  ASSERT_TRUE(GetOsDataForCopy(ctx, file, 0, 0, nullptr, &found, &count, 0).ok());
  ASSERT_EQ(count, 1);
  ASSERT_EQ(found.front().status, 2);
  // Emptied so that entries of the first search can not be taken for results of the second, which
  // asks for known systems alone.
  found.clear();
  ASSERT_TRUE(GetOsDataForCopy(ctx, file, 1, 0, nullptr, &found, &count, 0).ok());
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(found.empty());
}

TEST_F(OsCopyTest, ADiskWithoutAnOsGivesNone) {
  const LocationRecord hd = EmaxIIHardDisk(false);
  std::vector<OsInfo> found;
  int count = -1;
  // Finding no system is a valid answer and no error: the result is good and the count changes
  // from -1 to 0.
  const ResultRecord r = GetOsDataForCopy(ctx, hd, 0, 0, nullptr, &found, &count, 0);
  EXPECT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(found.empty());
}

TEST_F(OsCopyTest, TheSystemsOfAHardDiskAreFoundThroughItsOverviewList) {
  const LocationRecord hd = EmaxIIHardDisk();
  ASSERT_TRUE(WriteOsData(ctx, Os(hd, 1), 0, 266239, EmaxIIOsData("EMAX II REV 2.14"), {}, {}).ok());
  std::vector<OsInfo> found;
  int count = 0;
  ASSERT_TRUE(GetOsDataForCopy(ctx, hd, 1, 0, nullptr, &found, &count, 0).ok());
  ASSERT_EQ(count, 1);
  EXPECT_EQ(found.front().name, "EMAX II REV 2.14");
  EXPECT_EQ(found.front().status, 1);
}

// The fourth argument says the data is already in memory, but the buffer is null. The call must
// report this as fatal instead of falling back to the file.
TEST_F(OsCopyTest, DataInMemoryWithoutABufferIsAnInternalError) {
  int count = 0;
  const ResultRecord r =
      GetOsDataForCopy(ctx, FileLocation("x.eii", kImageTypeEmaxIIFloppyImage), 0, 1, nullptr, nullptr, &count, 0);
  EXPECT_EQ(r.code, 1962);
  EXPECT_EQ(r.severity, 'F');
}

} // namespace
} // namespace qorv::testing
