/*
 * Checks the bookkeeping around WAV records: finding them in a list, clearing and copying them,
 * converting them to and from locations, comparing and ordering them, and deleting the temporary
 * files they name. Record tests need no file on disk, while the deletion tests create files
 * through the fixture's drive and then look at what is left. The last deletion test also counts
 * host lookups and changes folder permissions, so its order of setup, counting and restoring
 * matters.
 */
#include "wav/wav_records.h"
#include "wav/wav_temporary_files.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/image_types.h"
#include "platform/files.h"
#include "platform/host_fs.h"
#include "platform/safe_replace.h"
#include "wav/wav_test_support.h"

namespace qorv {
namespace {

using namespace testing;

class WavRecordsTest : public WavTest {};

TEST_F(WavRecordsTest, ListsAndLookups) {
  WavRecordList list;
  for (int i = 0; i < 3; ++i) {
    WavFileRecord r = NewWavRecord(ctx);
    r.id = i;
    r.path = "P:\\QORV\\Wav\\F" + std::to_string(i) + ".wav";
    list.push_back(r);
  }
  int found = -1;
  // Positions count from 1, and anything below that means the first record, so 0 and -3 both give
  // list[0]. Past the end the result is null and found is 0.
  EXPECT_EQ(GetNthWavRecord(ctx, list, 0, &found), &list[0]);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(GetNthWavRecord(ctx, list, -3, &found), &list[0]);
  EXPECT_EQ(GetNthWavRecord(ctx, list, 3, &found), &list[2]);
  EXPECT_EQ(GetNthWavRecord(ctx, list, 4, &found), nullptr);
  EXPECT_EQ(found, 0);
  WavRecordList none;
  EXPECT_EQ(GetNthWavRecord(ctx, none, 1, &found), nullptr);
  EXPECT_EQ(FindWavRecordByPath(ctx, list, "p:\\qorv\\WAV\\f1.WAV"), &list[1]);
  EXPECT_EQ(FindWavRecordByPath(ctx, list, "P:\\F1.WAV"), nullptr);
  // Among records of one file name only the folder decides; the first
  // record of a path is the one found.
  for (const char* path : {"P:\\QORV\\F1.wav", "F1.wav", "P:\\QORV\\Wav\\f1.wav"}) {
    WavFileRecord r = NewWavRecord(ctx);
    r.path = path;
    list.push_back(r);
  }
  EXPECT_EQ(FindWavRecordByPath(ctx, list, "p:\\qorv\\f1.WAV"), &list[3]);
  EXPECT_EQ(FindWavRecordByPath(ctx, list, "P:\\QORV\\WAV\\F1.WAV"), &list[1]);
  // F12 must not match F1 by its beginning, and a path that ends in a backslash has no file name
  // to match.
  EXPECT_EQ(FindWavRecordByPath(ctx, list, "P:\\QORV\\WAV\\F12.WAV"), nullptr);
  EXPECT_EQ(FindWavRecordByPath(ctx, list, "P:\\QORV\\WAV\\"), nullptr);
  // The copy owns its records: changing its first id leaves the list as it was.
  WavRecordList copy = CopyWavRecordList(ctx, list);
  copy[0].id = 9;
  EXPECT_EQ(list[0].id, 0);
}

TEST_F(WavRecordsTest, ClearingKeepsNamesAndTimes) {
  WavFileRecord r = NewWavRecord(ctx);
  // A new record starts with the year 1900 rather than zero.
  EXPECT_EQ(r.modifiedTime.wYear, 1900);
  r.id = 4;
  r.name = "A.WAV";
  r.path = "P:\\A.WAV";
  r.modifiedTime.wYear = 2020;
  r.sizeLow = 77;
  r.status = kWavValid;
  r.channels = 2;
  r.loops[2][7].used = 1;
  r.loopsKept = 1;
  // What identifies the file stays, namely id, name, time and size; what was read from its
  // contents, such as channels and loops, goes back to zero together with the status.
  ClearWavDetails(ctx, &r);
  EXPECT_EQ(r.id, 4);
  EXPECT_EQ(r.name, "A.WAV");
  EXPECT_EQ(r.modifiedTime.wYear, 2020);
  EXPECT_EQ(r.sizeLow, 77u);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.channels, 0);
  EXPECT_EQ(r.loops[2][7].used, 0);
  // A null record must be accepted; there is nothing to compare, the call just has to return.
  ClearWavLoops(ctx, nullptr);
}

TEST_F(WavRecordsTest, LocationsBothWays) {
  WavFileRecord r = NewWavRecord(ctx);
  r.id = 3;
  r.name = "A.WAV";
  r.path = "P:\\QORV\\Wav\\A.WAV";
  r.fileSize = 1000;
  r.status = kWavStatusNotSet;
  LocationRecord loc = MakeLocationFromWavRecord(ctx, r);
  EXPECT_EQ(loc.status, 80);
  EXPECT_EQ(loc.imageType, kImageTypeWav);
  EXPECT_EQ(loc.slot, 3);
  // The size is split into 512-byte units and a remainder: 1000 = 1 * 512 + 488.
  EXPECT_EQ(loc.matchTag[0], 1u);
  EXPECT_EQ(loc.matchTag[1], 488u);
  // Location statuses from 80 carry a WAV status on top of 80, so 80 comes back as 0 and 85 as 5.
  // A status of 3 lies outside that range and becomes 18, while 1 stays 1 in both directions.
  EXPECT_EQ(MakeWavRecordFromLocation(ctx, loc).status, 0);
  loc.status = 85;
  EXPECT_EQ(MakeWavRecordFromLocation(ctx, loc).status, 5);
  loc.status = 3;
  EXPECT_EQ(MakeWavRecordFromLocation(ctx, loc).status, 18);
  loc.status = 1;
  const WavFileRecord back = MakeWavRecordFromLocation(ctx, loc);
  EXPECT_EQ(back.status, 1);
  EXPECT_EQ(back.path, r.path);
  EXPECT_EQ(back.id, 3);
  r.status = kWavValid;
  EXPECT_EQ(MakeLocationFromWavRecord(ctx, r).status, 1);
}

TEST_F(WavRecordsTest, SameFile) {
  WavFileRecord a = NewWavRecord(ctx);
  a.name = "A.WAV";
  a.path = "P:\\QORV\\Wav\\A.WAV";
  WavFileRecord b = a;
  b.path = "p:\\qorv\\wav\\a.wav";
  b.name = "a.wav";
  EXPECT_EQ(IsSameWavFile(ctx, a, b, 0, 0), 1) << "names without regard to case";
  // Same location but different details: this counts as a difference unless the last argument
  // limits the comparison to the location.
  b.channels = 2;
  EXPECT_EQ(IsSameWavFile(ctx, a, b, 0, 0), 0);
  EXPECT_EQ(IsSameWavFile(ctx, a, b, 0, 1), 1) << "the location alone";
  b = a;
  // The id is ignored unless the fourth argument asks for it.
  b.id = 5;
  EXPECT_EQ(IsSameWavFile(ctx, a, b, 0, 0), 1);
  EXPECT_EQ(IsSameWavFile(ctx, a, b, 1, 0), 0);
  b = a;
  a.loopsKept = b.loopsKept = 1;
  a.loops[0][0].used = b.loops[0][0].used = 1;
  // A play count matters only while the loop is in use; once used is 0 on both sides the same
  // difference is ignored.
  b.loops[0][0].playCount = 3;
  EXPECT_EQ(IsSameWavFile(ctx, a, b, 0, 0), 0);
  b.loops[0][0].used = a.loops[0][0].used = 0;
  EXPECT_EQ(IsSameWavFile(ctx, a, b, 0, 0), 1) << "unused loops compare equal";
  b.path = "P:\\QORV\\Wav\\B.WAV";
  EXPECT_EQ(IsSameWavFile(ctx, a, b, 0, 1), 0);
}

TEST_F(WavRecordsTest, TemporaryFilesAreDeleted) {
  WavRecordList list;
  for (const char* n : {"T0.WAV", "T1.WAV", "T2.WAV", "KEEP.WAV"}) {
    // Records made with -1 are the temporary ones. KEEP.WAV gets 0 and has to survive.
    WavFileRecord r = Record(n, std::string(n) == "KEEP.WAV" ? 0 : -1);
    list.push_back(r);
    // T0.WAV is listed but never created, so its deletion fails. The list call still succeeds
    // because T2.WAV is tried after it; with the missing file last, the result would be the error
    // 162 seen below.
    if (std::string(n) != "T0.WAV") Put(n, Bytes{1});
  }
  EXPECT_TRUE(DeleteTemporaryWavFiles(ctx, list).ok()) << "the last deletion tried decides";
  EXPECT_EQ(Names("Wav"), (std::vector<std::string>{"KEEP.WAV"}));
  const ResultRecord r = DeleteTemporaryFile(ctx, Path("T0.WAV"));
  EXPECT_EQ(r.code, 162);
  EXPECT_EQ(r.severity, 'E');
}

// A run deletes the thousands of temporary files it made in one go (or
// drops them after a failure): their folder is looked at once for all of
// them, not once a file, whether they are on the host (each then asked for
// itself) or held in this process (asked of nobody else). A folder that
// refuses deletions still does.
TEST_F(WavRecordsTest, TemporaryFilesOfOneFolderLookAtItOnce) {
  constexpr int kFiles = 8;
  const struct {
    bool held;
    bool readOnly;
    // For files on the host that is one lookup for each of the 8 files and one for the folder, 9
    // in all; for held files only the folder's remains.
    std::size_t lookups; // host status lookups at most
  } cases[] = {{false, false, kFiles + 1}, {true, false, 1}, {false, true, kFiles + 1}, {true, true, 1}};
  for (const auto& c : cases)
    for (const bool drop : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "held " << c.held << ", read-only " << c.readOnly << ", dropped " << drop);
      WavRecordList list;
      {
        // Holding applies while this object lives. It ends with the block, before the deletions,
        // and the count that follows shows the files stay held after it.
        std::optional<plat::host::HoldNewFiles> hold;
        if (c.held) hold.emplace();
        for (int n = 0; n < kFiles; ++n) {
          const std::string name = "H" + std::to_string(n) + ".WAV";
          list.push_back(Record(name, -1));
          plat::FileReplacement file;
          ASSERT_TRUE(file.OpenScratch(list.back().path, c.held) && file.Write("RIFF", 4) && file.Commit(nullptr));
        }
      }
      ASSERT_EQ(plat::testing::CountHeldFiles(), c.held ? std::size_t{kFiles} : 0u);
      if (c.readOnly) ASSERT_EQ(plat::host::Chmod(drive_->Host("QORV/Wav").c_str(), 0555), 0);
      // Taken after the files are made and the permissions changed, so that lookups from the setup
      // are not charged to the deletion.
      const std::size_t before = plat::testing::CountHostStatusLookups();
      if (drop) {
        DropTemporaryFiles(ctx, list);
      } else {
        EXPECT_EQ(DeleteTemporaryWavFiles(ctx, list).code, c.readOnly ? 162 : 0);
      }
      EXPECT_LE(plat::testing::CountHostStatusLookups() - before, c.lookups);
      // Comes after the lookup check because asking for attributes may add lookups. A file must
      // still exist exactly when the folder was read-only.
      for (const WavFileRecord& w : list)
        EXPECT_EQ(plat::GetFileAttributesA(w.path) != plat::INVALID_FILE_ATTRIBUTES, c.readOnly) << w.path;
      // Write permission has to return before the cleanup, or the files of a read-only case would
      // remain and disturb the next one. Where they are already gone, the failed deletion is
      // ignored.
      ASSERT_EQ(plat::host::Chmod(drive_->Host("QORV/Wav").c_str(), 0755), 0);
      for (const WavFileRecord& w : list) (void)plat::DeleteFileA(w.path);
      EXPECT_EQ(plat::testing::CountHeldFiles(), 0u);
    }
}

TEST_F(WavRecordsTest, Comparators) {
  WavFileRecord a = NewWavRecord(ctx), b = NewWavRecord(ctx);
  a.name = "a.wav";
  b.name = "B.WAV";
  // a is 4294967296 bytes and b is 4294967295, one less, although b has the larger low half.
  a.sizeHigh = 1;
  b.sizeLow = 0xFFFFFFFF;
  a.modifiedTime.wYear = 2001;
  b.modifiedTime.wYear = 2000;
  // The late month must not outweigh the year: December 2000 still comes before 2001.
  b.modifiedTime.wMonth = 12;
  EXPECT_EQ(CompareWavByNameAsc(ctx, a, b), -1);
  EXPECT_EQ(CompareWavByNameDesc(ctx, a, b), 1);
  // By character code 'a' (97) follows 'B' (66), the reverse of the order without regard to case.
  EXPECT_EQ(CompareWavByNameExactAsc(ctx, a, b), 1) << "exact: lower case after upper";
  EXPECT_EQ(CompareWavByNameExactDesc(ctx, a, b), -1);
  EXPECT_EQ(CompareWavBySizeAsc(ctx, a, b), 1) << "the high half first";
  EXPECT_EQ(CompareWavBySizeDesc(ctx, a, b), -1);
  EXPECT_EQ(CompareWavByTimeAsc(ctx, a, b), 1);
  EXPECT_EQ(CompareWavByTimeDesc(ctx, a, b), -1);
  EXPECT_EQ(CompareWavByTimeAsc(ctx, a, a), 0);
}

} // namespace
} // namespace qorv
