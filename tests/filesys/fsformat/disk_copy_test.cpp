/*
 * Drives CopyDiskViaTempImage with host files and mapped raw disks and checks the bytes, the
 * message codes and what is left behind. A copy between two media goes straight across; when
 * source and target share a medium it runs in two passes through a temporary image in Temp.
 * Injected faults pick the call at which a copy fails or is killed, and a fault still pending
 * afterwards shows that this call never came. An image target is replaced whole, so a failure
 * keeps the old one, while a disk is overwritten in place. Waits between retries go to a fake
 * clock, which records them.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "support/drive_images.h"
#include "filesys/disk_copy.h"
#include "filesys/filesys_fixture.h"
#include "media/partition.h"
#include "prefs/preference_table_checks.h"
#include "platform/pending_files.h"
#include "platform/testing/faults.h"
#include "platform/time.h"
#include "prefs/working_folders.h"
#include "screen/progress.h"

namespace qorv::testing {
namespace {

// A clock that counts the sleeps asked of it.
class SleepCounter : public plat::IClock {
public:
  // Each reading moves the time on by 10, so two readings are never equal and code that measures a
  // span never gets zero.
  std::int64_t NowFileTime() override { return now_ += 10; }
  std::int64_t MonotonicTicks() override { return now_ += 10; }
  void SleepMs(plat::DWORD ms) override {
    sleeps.push_back(ms);
    // The clock counts in units of 100 ns, as a FILETIME does, so a millisecond is 10000 of them:
    // a sleep of 150 ms adds 1500000 and returns at once.
    now_ += static_cast<std::int64_t>(ms) * 10000;
  }
  // The waits in the order they were asked for, in milliseconds. Tests compare the list to learn
  // how many retries there were and how far apart.
  std::vector<plat::DWORD> sleeps;

private:
  std::int64_t now_ = 0;
};

class DiskCopyTest : public FilesysTest {
protected:
  // The base fixture has to be set up first, since drive_ and ctx are used here. The clock goes in
  // before any copy runs, so no test waits in real time. Temporary images are directed to a Temp
  // folder of their own, which lets TempEmpty tell whether a copy cleaned up.
  void SetUp() override {
    FilesysTest::SetUp();
    plat::SetClock(&clock_);
    ASSERT_TRUE(drive_->MakeHostFolder("Temp"));
    SetTypeFolder(ctx, kImageTypeTemporary, 0, drive_->Win("Temp\\").c_str());
  }
  void TearDown() override {
    // The platform holds a bare pointer to clock_, a member of this fixture, so it must be taken
    // out before the fixture is destroyed.
    plat::SetClock(nullptr);
    FilesysTest::TearDown();
  }
  static std::vector<std::uint8_t> Pattern(std::size_t size) {
    std::vector<std::uint8_t> v(size);
    // Bytes run from 1 to 249 and repeat, so no byte is zero and fill bytes stand out from data.
    // The period does not divide a sector: 512 leaves 14 over 249, so data that lands one sector
    // off does not compare equal.
    for (std::size_t i = 0; i < size; ++i) v[i] = static_cast<std::uint8_t>(i % 249 + 1);
    return v;
  }
  // Maps a raw disk of 512-byte sectors filled with 0x77. The tests read it back through the host
  // file raw_E.img, where bytes still 0x77 beyond the copied range are ones the copy did not
  // touch.
  LocationRecord Disk(char letter, const std::string& file, std::size_t size) {
    LocationRecord l = MapRawDisk(letter, std::vector<std::uint8_t>(size, 0x77), 512, kImageTypeEmaxIIHardDisk);
    (void)file;
    return l;
  }
  std::string HostBytes(const std::string& name) { return drive_->ReadHostFile(name); }
  bool TempEmpty() { return std::filesystem::is_empty(drive_->Host("Temp")); }
  // Runs one copy with the usual settings. Mode 0 refuses a size that does not fit the source or
  // the target; mode 3 cuts it down to what fits.
  ResultRecord Copy(int sizeMode, const LocationRecord& from, const LocationRecord& to, std::int64_t size,
                    std::int32_t* prepared = nullptr) {
    return CopyDiskViaTempImage(
        ctx, {.sizeMode = sizeMode, .source = from, .target = to, .size = size, .progress = {.progressShare = 1000}},
        prepared);
  }
  SleepCounter clock_;
};

TEST_F(DiskCopyTest, AnImageGoesOntoADiskInBlocksRoundedToItsSectors) {
  // 3000000 bytes make nine blocks of 300032 (2700288) and a rest of 299712. On the disk the rest
  // is rounded up to whole 512-byte sectors, which gives 300032 again, so the write ends at
  // 3000320.
  const std::vector<std::uint8_t> image = Pattern(3000000);
  WriteBytes("card.img", image);
  const LocationRecord disk = Disk('E', "", 3200000);
  // The tenth read asks for the 299712 bytes that are left; ten writes, not eleven.
  plat::testing::InjectFault({plat::testing::FaultCall::ReadFile, drive_->Win("card.img"), 10, 0, 299712});
  // An eleventh write would fail with error 23. The copy is expected never to reach it.
  plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, "E:", 11, 23);
  ASSERT_TRUE(Copy(3, FileLocation("card.img", kImageTypeEmaxIIHardDiskImage), disk, 3000000).ok());
  EXPECT_TRUE(clock_.sleeps.empty());
  // The one fault left is that of the eleventh write; the one on the tenth read has been used.
  EXPECT_EQ(plat::testing::PendingFaults(), 1u);
  const std::string raw = HostBytes("raw_E.img");
  EXPECT_TRUE(raw.substr(0, 3000000) == std::string(image.begin(), image.end()));
  // The 320 bytes that fill the last sector are zeros, not leftovers of the buffer or of the disk.
  // From 3000320 on the old 0x77 bytes stand.
  EXPECT_TRUE(raw.substr(3000000, 320) == std::string(320, '\0'));
  EXPECT_TRUE(raw.substr(3000320) == std::string(3200000 - 3000320, '\x77'));
  EXPECT_TRUE(TempEmpty());
}

TEST_F(DiskCopyTest, SizesAreCheckedAndCutAsAllowed) {
  WriteBytes("card.img", Pattern(1048576));
  // The disk is half as large as the image, so one size can fit the source and still be too large
  // for the target.
  const LocationRecord disk = Disk('E', "", 524288);
  // A size of zero is an error even in mode 3, and it is found before the target is created.
  const ResultRecord zero = Copy(3, FileLocation("card.img", kImageTypeEmaxIIHardDiskImage),
                                 FileLocation("new.img", kImageTypeEmaxIIHardDiskImage), 0);
  EXPECT_EQ(zero.code, 2263);
  EXPECT_NE(zero.text.find("Reasoncode is 1/0:0/"), std::string::npos) << zero.text;
  EXPECT_FALSE(std::filesystem::exists(drive_->Host("new.img")));

  // 2000000 is more than the 1048576 bytes of the source, which gives reason 2. The 1000000 of the
  // next call fits the source but not the 524288 bytes of the disk, which gives reason 3.
  const ResultRecord tooBigSource = Copy(0, FileLocation("card.img", kImageTypeEmaxIIHardDiskImage), disk, 2000000);
  EXPECT_EQ(tooBigSource.code, 2263);
  EXPECT_NE(tooBigSource.text.find("Reasoncode is 2/"), std::string::npos) << tooBigSource.text;
  const ResultRecord tooBigTarget = Copy(0, FileLocation("card.img", kImageTypeEmaxIIHardDiskImage), disk, 1000000);
  EXPECT_NE(tooBigTarget.text.find("Reasoncode is 3/"), std::string::npos) << tooBigTarget.text;
  // Neither refusal has written to the disk.
  EXPECT_TRUE(HostBytes("raw_E.img") == std::string(524288, '\x77'));

  // Mode 3 cuts 2000000 to the smaller of the two media, the 524288 bytes of the disk, and the
  // copy succeeds.
  ASSERT_TRUE(Copy(3, FileLocation("card.img", kImageTypeEmaxIIHardDiskImage), disk, 2000000).ok());
  const std::vector<std::uint8_t> image = Pattern(1048576);
  EXPECT_TRUE(HostBytes("raw_E.img") == std::string(image.begin(), image.begin() + 524288));
}

TEST_F(DiskCopyTest, ALinkToTheSourceIsTheSameMediumAndGoesThroughATemporaryImage) {
  const std::vector<std::uint8_t> image = Pattern(204800);
  WriteBytes("card.img", image);
  // The two names differ but lead to one file. A direct copy would write onto the very file it is
  // reading.
  ASSERT_EQ(::symlink(drive_->Host("card.img").c_str(), drive_->Host("link.img").c_str()), 0);
  // Pass 0 writes the temporary image; pass 1's first read is of it.
  plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, drive_->Win("Temp\\TEMPHDIMAGE*"), 1, 0);
  const ResultRecord r = Copy(3, FileLocation("card.img", kImageTypeEmaxIIHardDiskImage),
                              FileLocation("link.img", kImageTypeEmaxIIHardDiskImage), 204800);
  ASSERT_TRUE(r.ok()) << r.text;
  // The fault serves as a marker here. That it is used up, while the copy still succeeds, proves
  // that a temporary image was written.
  EXPECT_EQ(plat::testing::PendingFaults(), 0u);
  EXPECT_TRUE(HostBytes("card.img") == std::string(image.begin(), image.end()));
  EXPECT_TRUE(TempEmpty());
}

// A copy through a temporary image in Temp, killed at any write, sync or
// rename there: the next start leaves nothing of the run in Temp.
TEST_F(DiskCopyTest, ACopyKilledAtAnyPointLeavesNothingInTemp) {
  using plat::testing::FaultCall;
  ASSERT_TRUE(drive_->MakeHostFolder("Logs"));
  // The file is made once and the killed copies run on it in turn. Its contents are not compared
  // here, since this test is about what stays in Temp and Logs.
  WriteBytes("card.img", Pattern(204800));
  ASSERT_EQ(::symlink(drive_->Host("card.img").c_str(), drive_->Host("link.img").c_str()), 0);
  const std::vector<std::pair<FaultCall, const char*>> kinds = {
      {FaultCall::WriteFile, "write"}, {FaultCall::FlushFileBuffers, "sync"}, {FaultCall::MoveFileExA, "rename"}};
  // Counts the kills over the three kinds of call together, so a kind that never happens in Temp
  // is no failure by itself.
  int kills = 0;
  for (const auto& [call, kind] : kinds) {
    // Moves the kill one call further each round. The loop has no upper bound: it ends when a
    // child gets through its copy without reaching the nth call.
    for (int nth = 1;; ++nth) {
      SCOPED_TRACE(std::string("killed before ") + kind + " " + std::to_string(nth));
      for (const auto& e : std::filesystem::directory_iterator(drive_->Host("Temp"))) std::filesystem::remove(e.path());
      // The copy runs in a child because SIGKILL ends the whole process. No destructor or cleanup
      // code runs there, so whatever tidies up later has to work from what is on the disk.
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        (void)plat::OpenPendingFileJournal(drive_->Win("Logs\\"), drive_->Win("Temp\\"));
        plat::testing::ResetFaults();
        // Armed after the journal is open and limited to paths in Temp, so the journal's own calls
        // in Logs are not counted.
        plat::testing::KillAtNthCall(call, drive_->Win("Temp\\*"), nth);
        (void)Copy(3, FileLocation("card.img", kImageTypeEmaxIIHardDiskImage),
                   FileLocation("link.img", kImageTypeEmaxIIHardDiskImage), 204800);
        // Status 3 means the fault is still pending and the copy passed every call of this kind.
        // Status 0 would mean the fault was used and the process lived on, which the parent
        // reports as a failure. _exit keeps the child from running the test program's own exit
        // code.
        _exit(plat::testing::PendingFaults() == 0 ? 0 : 3);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      // A normal exit ends this kind of call. A copy that was not killed must have removed its
      // temporary image by itself, without the help of a next start.
      if (WIFEXITED(status)) {
        EXPECT_EQ(WEXITSTATUS(status), 3) << "no such point: the copy went through";
        EXPECT_TRUE(TempEmpty());
        break;
      }
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
      ++kills;
      (void)plat::OpenPendingFileJournal(drive_->Win("Logs\\"), drive_->Win("Temp\\")); // the next start
      plat::ClosePendingFileJournal();
      EXPECT_TRUE(TempEmpty());
      EXPECT_TRUE(std::filesystem::is_empty(drive_->Host("Logs"))) << "no journal is left";
    }
  }
  // Without this the test would pass even if the path pattern matched nothing and no child was
  // ever killed.
  EXPECT_GT(kills, 0);
}

// A copy onto a disk killed part way leaves the disk half old and half new:
// the next start names the disk and what was being written onto it. One
// that ends, or fails with its message, leaves nothing to name.
TEST_F(DiskCopyTest, ACopyOntoADiskKilledPartWayIsNamedAtTheNextStart) {
  ASSERT_TRUE(drive_->MakeHostFolder("Logs"));
  WriteBytes("card.img", Pattern(3000000));
  const LocationRecord disk = Disk('E', "", 3200000);
  // Before write 1 nothing has reached the disk, before write 3 two blocks have, and 0 stands for
  // a run without a kill.
  for (const int killAt : {1, 3, 0}) {
    SCOPED_TRACE(killAt == 0 ? "run to its end" : "killed before write " + std::to_string(killAt));
    // A fork copies unwritten stdio buffers too. Emptying them first keeps the child from printing
    // the parent's text a second time.
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      (void)plat::OpenPendingFileJournal(drive_->Win("Logs\\"), "");
      plat::testing::ResetFaults();
      if (killAt != 0) plat::testing::KillAtNthCall(plat::testing::FaultCall::WriteFile, "E:", killAt);
      const ResultRecord r = Copy(3, FileLocation("card.img", kImageTypeEmaxIIHardDiskImage), disk, 3000000);
      plat::ClosePendingFileJournal();
      _exit(r.ok() ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(WIFSIGNALED(status), killAt != 0);
    // Opening the journal again plays the next start and returns what the killed run left noted.
    // The parent's own memory knows nothing of the child's copy, so the answer comes from the
    // files in Logs.
    const plat::PendingFilesCleanup c = plat::OpenPendingFileJournal(drive_->Win("Logs\\"), "");
    plat::ClosePendingFileJournal();
    if (killAt == 0) {
      EXPECT_TRUE(c.cutDiskWrites.empty());
      continue;
    }
    // This holds for a kill before write 1 as well, so the note has to be on file before the first
    // byte goes to the disk.
    ASSERT_EQ(c.cutDiskWrites.size(), 1u);
    EXPECT_EQ(c.cutDiskWrites[0].what, "copy of file " + drive_->Win("card.img"));
    EXPECT_EQ(c.cutDiskWrites[0].target, "the disk in drive E");
  }
  // A block is given up after four failed writes, so 100 failures are more than enough. The rest
  // are cleared by ResetFaults below.
  plat::testing::FailNextCalls(plat::testing::FaultCall::WriteFile, "E:", 100, 23);
  (void)plat::OpenPendingFileJournal(drive_->Win("Logs\\"), "");
  EXPECT_FALSE(Copy(3, FileLocation("card.img", kImageTypeEmaxIIHardDiskImage), disk, 3000000).ok());
  plat::ClosePendingFileJournal();
  plat::testing::ResetFaults();
  EXPECT_TRUE(std::filesystem::is_empty(drive_->Host("Logs"))) << "a failed copy left its note";
}

TEST_F(DiskCopyTest, EachOfTwoPassesFillsHalfTheShare) {
  // The progress levels are shared by the whole process. They are reset before the test, so that
  // steps[1] is this copy's second pass, and again after it for the tests that follow.
  ResetProgressForTest();
  WriteBytes("card.img", Pattern(204800));
  ASSERT_EQ(::symlink(drive_->Host("card.img").c_str(), drive_->Host("link.img").c_str()), 0);
  // Called directly because the Copy helper leaves progressOn unset. The link to the source brings
  // about the two passes.
  const ResultRecord r = CopyDiskViaTempImage(ctx,
                                              {.sizeMode = 3,
                                               .source = FileLocation("card.img", kImageTypeEmaxIIHardDiskImage),
                                               .target = FileLocation("link.img", kImageTypeEmaxIIHardDiskImage),
                                               .size = 204800,
                                               .progress = {.progressOn = 1, .progressShare = 1000}},
                                              nullptr);
  ASSERT_TRUE(r.ok()) << r.text;
  const ProgressStep& second = GetProgressLevel(0).steps[1];
  // The share of 1000 is split into 500 for each pass, so the second starts at the middle of the
  // bar and ends at its full width.
  EXPECT_EQ(second.share, 500);
  EXPECT_DOUBLE_EQ(second.start, kProgressFullBar / 2);
  EXPECT_DOUBLE_EQ(GetProgressLevel(0).barPosition, kProgressFullBar);
  ResetProgressForTest();
}

TEST_F(DiskCopyTest, AFailedCopyLeavesAnExistingImageTargetAsItWas) {
  const std::vector<std::uint8_t> image = Pattern(65536);
  WriteBytes("card.img", image);
  WriteBytes("old.img", std::vector<std::uint8_t>(4096, 0x55));
  const std::string old(4096, '\x55');
  // Three failures at different stages follow, each checked against the old bytes: the size check
  // (2263), reading the source (2267) and putting the finished image in place (2262).
  EXPECT_EQ(Copy(3, FileLocation("card.img", kImageTypeEmaxIIHardDiskImage),
                 FileLocation("old.img", kImageTypeEmaxIIHardDiskImage), 0)
                .code,
            2263);
  EXPECT_TRUE(HostBytes("old.img") == old);
  // Four failures use up the first try and its three retries, so the read fails for good.
  plat::testing::FailNextCalls(plat::testing::FaultCall::ReadFile, drive_->Win("card.img"), 4, 23);
  EXPECT_EQ(Copy(3, FileLocation("card.img", kImageTypeEmaxIIHardDiskImage),
                 FileLocation("old.img", kImageTypeEmaxIIHardDiskImage), 65536)
                .code,
            2267);
  EXPECT_TRUE(HostBytes("old.img") == old);
  // The new image cannot be put in its place.
  plat::testing::FailNthCall(plat::testing::FaultCall::MoveFileExA, drive_->Win("old.img").substr(0, 2), 1, 5);
  EXPECT_EQ(Copy(3, FileLocation("card.img", kImageTypeEmaxIIHardDiskImage),
                 FileLocation("old.img", kImageTypeEmaxIIHardDiskImage), 65536)
                .code,
            2262);
  EXPECT_TRUE(HostBytes("old.img") == old);

  const ResultRecord done = Copy(3, FileLocation("card.img", kImageTypeEmaxIIHardDiskImage),
                                 FileLocation("old.img", kImageTypeEmaxIIHardDiskImage), 65536);
  ASSERT_TRUE(done.ok()) << done.text;
  // Shows that the rename fault was met by the failed copy and did not linger into this successful
  // one.
  EXPECT_EQ(plat::testing::PendingFaults(), 0u);
  // The last block of a new image is written in whole 2048-byte units of the fill byte.
  const std::string now = HostBytes("old.img");
  ASSERT_GE(now.size(), 65536u);
  EXPECT_TRUE(now.substr(0, 65536) == std::string(image.begin(), image.end()));
  EXPECT_TRUE(now.substr(65536) == std::string(now.size() - 65536, '\0'));
  // Looks for leftovers of the failed copies. Files in this folder must all end in .img, so a new
  // image still under its .tmp name would be found here; folders such as Temp have no extension.
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(drive_->Host("card.img")).parent_path()))
    EXPECT_EQ(entry.path().extension(), entry.is_directory() ? "" : ".img") << entry.path();
}

TEST_F(DiskCopyTest, AFailedSecondPassOntoALinkToTheSourceKeepsTheSource) {
  const std::vector<std::uint8_t> image = Pattern(204800);
  WriteBytes("card.img", image);
  ASSERT_EQ(::symlink(drive_->Host("card.img").c_str(), drive_->Host("link.img").c_str()), 0);
  // Pass 1 cannot read the temporary image.
  plat::testing::FailNextCalls(plat::testing::FaultCall::ReadFile, drive_->Win("Temp\\TEMPHDIMAGE*"), 4, 23);
  // The first pass has already succeeded when this fails. As the link leads to the source, the
  // target must not be opened for overwriting until the temporary image can be read.
  EXPECT_EQ(Copy(3, FileLocation("card.img", kImageTypeEmaxIIHardDiskImage),
                 FileLocation("link.img", kImageTypeEmaxIIHardDiskImage), 204800)
                .code,
            2267);
  EXPECT_TRUE(HostBytes("card.img") == std::string(image.begin(), image.end()));
  EXPECT_TRUE(TempEmpty());
}

TEST_F(DiskCopyTest, ADriveMappedOntoTheImageIsTheSameMediumAndAFailedPassLeavesNoTemporaryImage) {
  const std::vector<std::uint8_t> image = Pattern(262144);
  WriteBytes("card.img", image);
  plat::DriveMapping m;
  std::vector<std::string> problems;
  ASSERT_TRUE(plat::ParseDriveValue('E', "disk:" + drive_->Host("card.img") + ", sector=512", "/", m, problems));
  plat::testing::MapDrive(m);
  // MapRawDisk is used to get a filled-in record. Its device path is then turned to drive E, whose
  // mapping is backed by card.img, so source and target are one medium under unlike names.
  LocationRecord disk = MapRawDisk('F', {}, 512, kImageTypeEmaxIIHardDisk);
  disk.device.path = "\\\\.\\E:";
  plat::testing::FailNextCalls(plat::testing::FaultCall::WriteFile, "E:", 4, 23);
  const ResultRecord r = Copy(3, FileLocation("card.img", kImageTypeEmaxIIHardDiskImage), disk, 262144);
  EXPECT_EQ(r.code, 2269);
  // Four tries have three waits between them; after the last failure there is no further wait.
  EXPECT_EQ(clock_.sleeps, (std::vector<plat::DWORD>{150, 150, 150}));
  EXPECT_TRUE(TempEmpty());
  EXPECT_TRUE(HostBytes("card.img") == std::string(image.begin(), image.end()));
}

TEST_F(DiskCopyTest, ABlockIsRetriedThreeTimes150MsApart) {
  WriteBytes("card.img", Pattern(65536));
  const LocationRecord disk = Disk('E', "", 65536);
  // Three failures are the most a block survives: the fourth try writes it, and the copy ends
  // without an error.
  plat::testing::FailNextCalls(plat::testing::FaultCall::WriteFile, "E:", 3, 23);
  ASSERT_TRUE(Copy(3, FileLocation("card.img", kImageTypeEmaxIIHardDiskImage), disk, 65536).ok());
  EXPECT_EQ(clock_.sleeps, (std::vector<plat::DWORD>{150, 150, 150}));
  const std::vector<std::uint8_t> image = Pattern(65536);
  EXPECT_TRUE(HostBytes("raw_E.img") == std::string(image.begin(), image.end()));

  // The clock is shared by both halves of the test, so the waits of the first copy have to go
  // before the second is counted.
  clock_.sleeps.clear();
  plat::testing::FailNextCalls(plat::testing::FaultCall::WriteFile, "E:", 4, 23);
  const ResultRecord r = Copy(3, FileLocation("card.img", kImageTypeEmaxIIHardDiskImage), disk, 65536);
  EXPECT_EQ(r.code, 2269);
  EXPECT_NE(r.text.find("Problem writing disk in drive E"), std::string::npos) << r.text;
  EXPECT_NE(r.text.find("Reasoncode is 2/23/0/3/0/"), std::string::npos) << r.text;
  EXPECT_EQ(clock_.sleeps.size(), 3u);
}

// A disk is written where it lies: a write that keeps failing leaves what
// reached the disk there, and the message says how far the new data got;
// the bytes behind it are the disk's old ones.
TEST_F(DiskCopyTest, AFailedRestoreOntoADiskSaysHowFarItGot) {
  const std::vector<std::uint8_t> image = Pattern(3000000);
  WriteBytes("card.img", image);
  struct Case {
    int block; // the block whose writes keep failing, from 1
    const char* note;
  };
  const std::vector<Case> cases = {
      {1, " Writing stopped before the first of 3000000 bytes was complete: the disk may now hold part of the new "
          "data."},
      {2, " Writing stopped after 300032 of 3000000 bytes: the disk now holds part of the new data."},
      {10, " Writing stopped after 2700288 of 3000000 bytes: the disk now holds part of the new data."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    // Mapping the drive again gives each round a disk of 0x77 bytes, free of the data of the round
    // before.
    const LocationRecord disk = Disk('E', "", 3200000);
    // Blocks before the failing one take one write each, so the four tries at block n are the
    // calls n to n + 3. For block 2 these are calls 2, 3, 4 and 5.
    for (int attempt = 0; attempt < 4; ++attempt)
      plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, "E:", c.block + attempt, 23);
    const ResultRecord r = Copy(3, FileLocation("card.img", kImageTypeEmaxIIHardDiskImage), disk, 3000000);
    EXPECT_EQ(plat::testing::PendingFaults(), 0u);
    plat::testing::ResetFaults();
    EXPECT_EQ(r.code, 2269);
    EXPECT_NE(r.text.find("Problem writing disk in drive E"), std::string::npos) << r.text;
    EXPECT_NE(r.text.find(c.note), std::string::npos) << r.text;
    // The blocks before the failing one are complete: none for block 1, 300032 bytes for block 2
    // and 9 * 300032 = 2700288 for block 10. These are the figures the notes give.
    const std::size_t done = static_cast<std::size_t>(c.block - 1) * 300032;
    const std::string raw = HostBytes("raw_E.img");
    EXPECT_TRUE(raw.substr(0, done) == std::string(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(done)));
    EXPECT_TRUE(raw.substr(done) == std::string(3200000 - done, '\x77')) << "the old bytes behind it";
  }
  // A new image file is replaced whole: nothing of it is left to tell of.
  for (int attempt = 0; attempt < 4; ++attempt)
    plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, drive_->Win("new_t*.tmp"), 2 + attempt, 23);
  const ResultRecord r = Copy(3, FileLocation("card.img", kImageTypeEmaxIIHardDiskImage),
                              FileLocation("new.img", kImageTypeEmaxIIHardDiskImage), 3000000);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.text.find("Writing stopped"), std::string::npos) << r.text;
}

TEST_F(DiskCopyTest, WritesThatFailPartWayOntoAPartitionAreRetriedInPlace) {
  ResetPartitionPreferenceState(ctx);
  WriteBytes("card.img", {});
  // Growing the empty file to 4 MiB gives a card of zeros, on which any stray write shows.
  std::filesystem::resize_file(drive_->Host("card.img"), 4u * 1048576u);
  plat::DriveMapping m;
  std::vector<std::string> problems;
  ASSERT_TRUE(plat::ParseDriveValue('E', "disk:" + drive_->Host("card.img") + ", sector=512", "/", m, problems));
  plat::testing::MapDrive(m);
  LocationRecord target = MapRawDisk('F', {}, 512, kImageTypeEmaxIIHardDisk);
  target.device.path = "\\\\.\\E:";
  // The target is the second partition, which begins 2 MiB into the card. The copy therefore has
  // to add this offset to each position it writes.
  ASSERT_TRUE(testing::SetTwoPartitionScheme(ctx, target.addressScheme, 2).ok());
  const std::vector<std::uint8_t> image = Pattern(1048576);
  WriteBytes("src.img", image);
  // The first two writes each put 4096 bytes on the card, then fail.
  for (int nth = 1; nth <= 2; ++nth)
    plat::testing::InjectFault({plat::testing::FaultCall::WriteFile, "E:", nth, 23, 4096});
  const ResultRecord r = Copy(3, FileLocation("src.img", kImageTypeEmaxIIHardDiskImage), target, 1048576);
  ASSERT_TRUE(r.ok()) << r.text;
  // Each retry has to go back to the start of the block. If it went on from where the failed write
  // stopped, the data would lie 4096 or 8192 bytes too far on, and the comparison below would
  // fail.
  EXPECT_EQ(clock_.sleeps, (std::vector<plat::DWORD>{150, 150}));
  const std::string card = HostBytes("card.img");
  EXPECT_TRUE(card.substr(2 * 1048576, 1048576) == std::string(image.begin(), image.end()));
  EXPECT_TRUE(card.substr(3 * 1048576) == std::string(1048576, '\0')); // nothing past the partition
  EXPECT_TRUE(card.substr(0, 2 * 1048576) == std::string(2 * 1048576, '\0'));
}

TEST_F(DiskCopyTest, TwoPartitionsOfOneCardGoThroughATemporaryImage) {
  ResetPartitionPreferenceState(ctx);
  const std::vector<std::uint8_t> first = Pattern(1048576);
  WriteBytes("card.img", first);
  std::filesystem::resize_file(drive_->Host("card.img"), 4u * 1048576u);
  plat::DriveMapping m;
  std::vector<std::string> problems;
  ASSERT_TRUE(plat::ParseDriveValue('E', "disk:" + drive_->Host("card.img") + ", sector=512", "/", m, problems));
  plat::testing::MapDrive(m);
  // Both records name the same device and differ only in their address scheme. The reference s
  // points into l, so the scheme set through it is part of the record returned.
  auto partition = [&](int number) {
    LocationRecord l = MapRawDisk('F', {}, 512, kImageTypeEmaxIIHardDisk);
    l.device.path = "\\\\.\\E:";
    AddressScheme& s = l.addressScheme;
    EXPECT_TRUE(testing::SetTwoPartitionScheme(ctx, s, number).ok());
    return l;
  };
  plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, drive_->Win("Temp\\TEMPHDIMAGE*"), 1, 0);
  // The first partition starts at 0 and holds the pattern, the second starts at 2 MiB. The ranges
  // do not overlap, yet one card counts as one medium and the copy takes two passes.
  const ResultRecord r = Copy(3, partition(1), partition(2), 1048576);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(plat::testing::PendingFaults(), 0u);
  const std::string card = HostBytes("card.img");
  EXPECT_TRUE(card.substr(2 * 1048576, 1048576) == std::string(first.begin(), first.end()));
  // The second MiB of the card belongs to neither the data read nor the data written and stays
  // zero.
  EXPECT_TRUE(card.substr(1048576, 1048576) == std::string(1048576, '\0'));
  EXPECT_TRUE(TempEmpty());
}

} // namespace
} // namespace qorv::testing
