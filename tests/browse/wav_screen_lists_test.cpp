/*
 * Sorts the parallel lists behind a WAV screen, namely file records, display lines and name nodes,
 * and checks that one call moves them in step. Add puts an entry for the same file in each list,
 * so an index means the same file in all three until a sort leaves one list out.
 */
#include "browse/wav_screen_lists.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/image_types.h"

namespace qorv {
namespace {

class WavScreenListsTest : public ::testing::Test {
protected:
  void Add(const std::string& name, std::uint32_t size) {
    WavFileRecord w = NewWavRecord(ctx);
    w.name = name;
    // The position at the time of adding, which still tells after a sort where the record came
    // from.
    w.id = static_cast<std::int32_t>(records.size());
    w.sizeLow = size;
    records.push_back(w);
    ScreenLine l;
    l.text = "line " + name;
    lines.push_back(l);
    DisplayNameNode n;
    // On failure ASSERT leaves just Add, and the test itself goes on with one name too few.
    ASSERT_TRUE(InitNameNode(ctx, name, n).ok());
    names.push_back(n);
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const ScreenLine& l : lines) t.push_back(l.text);
    return t;
  }

  CallContext ctx;
  WavRecordList records;
  std::vector<ScreenLine> lines;
  DisplayNameList names;
};

TEST_F(WavScreenListsTest, RecordsNamesAndLinesMoveTogether) {
  Add("C.WAV", 10);
  Add("a.wav", 30);
  Add("B.WAV", 20);
  // Case does not count: by plain character codes B.WAV and C.WAV would come before a.wav. The
  // first line gets the number 4 + 1 = 5.
  ASSERT_TRUE(SortWavScreenLists(ctx, 0, 0, 3, kImageTypeWav, records, &lines, 4, &names).ok());
  EXPECT_EQ(Texts(), (std::vector<std::string>{"line a.wav", "line B.WAV", "line C.WAV"}));
  EXPECT_EQ(lines[0].number, 5) << "renumbered after the first line index";
  EXPECT_EQ(lines[2].number, 7);
  EXPECT_EQ(names[0].name, "a.wav");
  EXPECT_EQ(records[0].id, 1) << "each record keeps its id";
  ASSERT_TRUE(SortWavScreenLists(ctx, 2, 1, 3, kImageTypeWav, records, &lines, 4, &names).ok());
  EXPECT_EQ(Texts(), (std::vector<std::string>{"line a.wav", "line B.WAV", "line C.WAV"})) << "largest first";
  ASSERT_TRUE(SortWavScreenLists(ctx, 2, 0, 3, kImageTypeWav, records, nullptr, 0, &names).ok());
  EXPECT_EQ(records[0].name, "C.WAV");
  EXPECT_EQ(names[0].name, "C.WAV");
  EXPECT_EQ(lines[0].text, "line a.wav") << "lines not given stay";
}

TEST_F(WavScreenListsTest, ListsOfUnequalLengthMoveNothing) {
  Add("C.WAV", 10);
  Add("a.wav", 30);
  names.pop_back();
  // Sorting by name would bring a.wav to the front, so C.WAV in first place shows that the lengths
  // are checked before anything moves.
  const ResultRecord r = SortWavScreenLists(ctx, 0, 0, 2, kImageTypeWav, records, &lines, 0, &names);
  EXPECT_EQ(r.code, 2342);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(r.text, "Inconsistency error. The number of related items to be sorted is wrong. Reasoncode is 7/3/1/2. "
                    "QORV can not continue");
  EXPECT_EQ(records[0].name, "C.WAV");
  EXPECT_EQ(lines[0].text, "line C.WAV");
}

} // namespace
} // namespace qorv
