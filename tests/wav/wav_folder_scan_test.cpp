/*
 * Checks the steps that turn a folder of WAV files into a usable list: a scan that makes records
 * without opening the files, a later pass that opens them for their format, then sorting,
 * filtering and naming. The status of a record links the steps: the scan sets it from the file's
 * attributes, the detail pass reads by it and updates it, and the filter keeps by it. The scan and
 * detail tests write real files first; the sort and filter tests build their records by hand.
 */
#include "wav/wav_folder_scan.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/testing/faults.h"
#include "wav/wav_test_support.h"

namespace qorv {
namespace {

using namespace testing;

class WavFolderScanTest : public WavTest {
protected:
  // Mono 16-bit, so the data takes two bytes a frame: 300 frames make 600 bytes.
  void PutValid(const std::string& name, std::size_t frames = 100) {
    PutPcm(name, 1, 44100, std::vector<std::int16_t>(frames, 7));
  }
  // `count` may be null, for tests that look at the list alone.
  ResultRecord Scan(WavRecordList& list, int* count) {
    return ScanFolderForWavFiles(ctx, Win("Wav"), list, count, {.progressShare = 1000});
  }
  static std::vector<std::string> NamesOf(const WavRecordList& list) {
    std::vector<std::string> names;
    for (const WavFileRecord& w : list) names.push_back(w.name);
    return names;
  }
};

TEST_F(WavFolderScanTest, TakesTheWavFilesOfTheFolderSortedAndNumbered) {
  PutValid("b.wav");
  PutValid("A.WAV", 300);
  Put("c.txt", Bytes{1, 2, 3});
  // A folder with a matching name: the extension alone must not make an entry a file of the list.
  ASSERT_TRUE(drive_->MakeHostFolder("QORV/Wav/x.wav"));
  WavRecordList list;
  // Starts at -1, a value no scan reports, so a count left unwritten shows.
  int count = -1;
  const ResultRecord r = Scan(list, &count);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(count, 2);
  ASSERT_EQ(NamesOf(list), (std::vector<std::string>{"A.WAV", "b.wav"})) << "no text file, no folder";
  EXPECT_EQ(list[0].id, 0);
  EXPECT_EQ(list[1].id, 1);
  EXPECT_EQ(list[0].path, Win("Wav\\A.WAV"));
  EXPECT_EQ(list[0].status, kWavFound);
  EXPECT_EQ(list[0].channels, 0) << "no file is opened";
  // The 44 bytes before the data plus 300 frames of 2 bytes: the size is that of the whole file,
  // 644.
  EXPECT_EQ(list[0].sizeLow, 44u + 600u);
}

TEST_F(WavFolderScanTest, AttributesGiveTheStatus) {
  struct Row {
    plat::DWORD attributes;
    std::int8_t status;
  };
  // The first row carries two attributes and expects the hidden status: hidden wins over system.
  const std::vector<Row> rows = {{plat::FILE_ATTRIBUTE_HIDDEN | plat::FILE_ATTRIBUTE_SYSTEM, kWavHiddenFile},
                                 {plat::FILE_ATTRIBUTE_SYSTEM, kWavSystemFile},
                                 {plat::FILE_ATTRIBUTE_OFFLINE, kWavOffline},
                                 {plat::FILE_ATTRIBUTE_READONLY, kWavFound}};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The names F0 to F3 sort in row order, which lets list[i] be checked against rows[i] below.
    // From eleven rows on, F10 would sort before F2 and break that pairing.
    const std::string name = "F" + std::to_string(i) + ".WAV";
    PutValid(name);
    if ((rows[i].attributes & plat::FILE_ATTRIBUTE_READONLY) != 0)
      ASSERT_TRUE(plat::SetFileAttributesA(Path(name), rows[i].attributes));
    else
      ASSERT_TRUE(plat::testing::SetAttributeOverlay(Path(name), rows[i].attributes));
  }
  WavRecordList list;
  ASSERT_TRUE(Scan(list, nullptr).ok());
  ASSERT_EQ(list.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(list[i].status, rows[i].status) << list[i].name;
}

TEST_F(WavFolderScanTest, AnEmptyMissingOrUnreadableFolder) {
  WavRecordList list{NewWavRecord(ctx)};
  list[0].name = "KEPT";
  int count = -1;
  ASSERT_TRUE(Scan(list, &count).ok());
  // The count tells the files found by this scan, not the length of the list, which still holds
  // one record.
  EXPECT_EQ(count, 0);
  EXPECT_EQ(NamesOf(list), std::vector<std::string>{"KEPT"}) << "the list stays as it was";

  ResultRecord r = ScanFolderForWavFiles(ctx, Win("NOWHERE"), list, &count, {});
  EXPECT_EQ(r.code, 1657);
  EXPECT_EQ(r.text, "Path " + Win("NOWHERE\\") + " is not valid or does not exist.");

  PutValid("A.WAV");
  // The folder now exists and holds a file, so only the injected error 5 can make the scan fail;
  // that number must reappear in the text.
  plat::testing::FailNthCall(plat::testing::FaultCall::FindFirstFileA, Win("Wav\\*"), 1, 5);
  r = Scan(list, &count);
  plat::testing::ResetFaults();
  EXPECT_EQ(r.code, 146);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(r.text, "Folder " + Win("Wav\\") + " does not exist. Error is 5.");
}

TEST_F(WavFolderScanTest, DetailsAreReadForFoundAndValidRecordsOnly) {
  PutValid("A.WAV");
  PutPcm("B.WAV", 2, 22050, std::vector<std::int16_t>(50, 1));
  PutValid("LOCKED.WAV");
  WavRecordList list;
  ASSERT_TRUE(Scan(list, nullptr).ok());
  ASSERT_EQ(list.size(), 3u);
  // Marked valid while its details are still unread, so the 2 channels expected below can only
  // come from the file.
  list[1].status = kWavValid; // read again
  // Share mode 0 keeps others from opening the file while this handle lives. One locked file marks
  // its own record and the pass as a whole still succeeds.
  const plat::HANDLE writer = plat::CreateFileA(Path("LOCKED.WAV"), plat::GENERIC_WRITE, 0, nullptr,
                                                plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, 0);
  ASSERT_NE(writer, plat::INVALID_HANDLE_VALUE);
  ResultRecord r = LoadWavListDetails(ctx, list, {.progressShare = 1000});
  plat::CloseHandle(writer);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(list[0].status, kWavValid);
  EXPECT_EQ(list[0].sampleRate, 44100);
  EXPECT_EQ(list[1].channels, 2);
  EXPECT_EQ(list[2].status, kWavLocked);

  // Statuses 5 to 19 are passed over: the files are not read.
  for (std::int8_t status = 5; status <= 19; ++status) {
    // The copy keeps the path of a readable file: had it been read, the rate would be 44100 again,
    // not 0.
    WavRecordList one{list[0]};
    ClearWavDetails(ctx, &one[0]);
    one[0].status = status;
    ASSERT_TRUE(LoadWavListDetails(ctx, one, {.progressShare = 1000}).ok());
    EXPECT_EQ(one[0].status, status);
    EXPECT_EQ(one[0].sampleRate, 0) << static_cast<int>(status);
  }
}

TEST_F(WavFolderScanTest, SortingByKeyAndDirectionKeepsIdsAndEqualKeysInOrder) {
  auto record = [&](const std::string& name, std::int32_t id, std::uint32_t high, std::uint32_t low) {
    WavFileRecord w = NewWavRecord(ctx);
    w.name = name;
    w.id = id;
    w.sizeHigh = high;
    w.sizeLow = low;
    return w;
  };
  const std::uint32_t threeGb = 3221225472u;
  // A.WAV is 4 GB, high word 1 and low word 0. Compared by low words alone it would come last, and
  // with a signed low word 3 GB would fall below 10 bytes.
  WavRecordList list{record("b.wav", 0, 0, threeGb), record("A.WAV", 1, 1, 0), record("a.wav", 2, 0, 10)};
  SortWavRecords(ctx, kWavSortBySize, 1, 0, 0, &list, {}, 1);
  EXPECT_EQ(NamesOf(list), (std::vector<std::string>{"A.WAV", "b.wav", "a.wav"})) << "4 GB before 3 GB";
  EXPECT_EQ(list[0].id, 1) << "the id goes with its record";
  SortWavRecords(ctx, kWavSortByName, 0, 0, 0, &list, {}, 1);
  EXPECT_EQ(NamesOf(list), (std::vector<std::string>{"A.WAV", "a.wav", "b.wav"})) << "equal names keep their order";
  // Direction 1 is descending, yet A.WAV stays ahead of a.wav: equal names are not swapped, as
  // reversing an ascending result would do.
  SortWavRecords(ctx, 9, 1, 0, 0, &list, {}, 1);
  EXPECT_EQ(NamesOf(list), (std::vector<std::string>{"b.wav", "A.WAV", "a.wav"})) << "an unknown key sorts by name";

  // This order (b, A, a) is not ascending, so a sort that ran in spite of the count would show.
  const WavRecordList before = list;
  SortWavRecords(ctx, kWavSortByName, 0, 0, 0, &list, {}, 0);
  EXPECT_EQ(NamesOf(list), NamesOf(before)) << "a count of 0 sorts nothing";
  // An array: only the first `count` records.
  SortWavRecords(ctx, kWavSortByName, 0, 0, 1, nullptr, std::span<WavFileRecord>(list), 2);
  // The first two of b, A, a are swapped; a.wav stays last, though a full sort would put it before
  // b.wav.
  EXPECT_EQ(NamesOf(list), (std::vector<std::string>{"A.WAV", "b.wav", "a.wav"}));
}

TEST_F(WavFolderScanTest, OnlyValidRecordsAreKept) {
  auto statuses = [&](std::vector<std::int8_t> values) {
    WavRecordList list;
    for (std::size_t i = 0; i < values.size(); ++i) {
      WavFileRecord w = NewWavRecord(ctx);
      w.status = values[i];
      // The name holds the original position, which shows which records were kept and in what
      // order.
      w.name = "W" + std::to_string(i);
      list.push_back(w);
    }
    return list;
  };
  WavRecordList list = statuses({2, 1, 13, 1});
  int count = -1;
  KeepValidWavRecords(ctx, list, &count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(NamesOf(list), (std::vector<std::string>{"W1", "W3"}));
  list = statuses({2, 13});
  KeepValidWavRecords(ctx, list, &count);
  // With nothing valid the count is 0 but both records remain, so a caller must go by the count,
  // not by the size of the list.
  EXPECT_EQ(count, 0);
  EXPECT_EQ(NamesOf(list), (std::vector<std::string>{"W0", "W1"})) << "nothing valid: unchanged";

  DisplayNameList names;
  // Neither record is valid, yet both get a name: the name list does not filter by status.
  ASSERT_TRUE(MakeNameListFromWavList(ctx, list, names, &count).ok());
  EXPECT_EQ(count, 2);
  ASSERT_EQ(names.size(), 2u);
}

} // namespace
} // namespace qorv
