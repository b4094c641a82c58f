/*
 * Checks the lookup of sounds, segments and songs by page, by number and by size, and the loading
 * of the span tables it works on. The fixture holds one sound bank and one sequence bank with
 * hand-made tables; its helper builds a query for either, keeps the result record in a member and
 * returns the answer. Tests may change the fixture's tables and banks before they ask. The last
 * test takes its tables from an image in memory instead.
 */
#include "samplers/sp12/sp12_page_locate.h"

#include <gtest/gtest.h>

#include "samplers/sp12/sp12_image_builder.h"
#include "samplers/sp12/sp12_item_spans.h"

namespace qorv {
namespace {

Sp12ItemSpan Span(int number, int page, int pages, int length, int kind = 3, int status = kStatusValid) {
  Sp12ItemSpan s;
  s.number = number;
  s.startPage = page;
  s.pageCount = pages;
  // Pages are 256 bytes long, so a span at page 7 starts at byte 1792.
  s.start = page * 256;
  s.length = length;
  s.kind = kind;
  s.status = status;
  return s;
}

class Sp12PageLocate : public ::testing::Test {
protected:
  void SetUp() override {
    sounds.voices.resize(32);
    RamSoundCount(sounds) = 2;
    soundTable = {Span(3, 4, 3, 700), Span(9, 7, 5, 1200)};
    sequences.voices.resize(1);
    DefinedSegmentCount(sequences) = 1;
    DefinedSongCount(sequences) = 1;
    // The segment and the song below share start page, page count and length, so a lookup in the
    // sequence bank meets a tie.
    segments = {Span(5, 2, 4, 900, 0)};
    songs = {Span(7, 2, 4, 900, 1)};
  }
  Sp12PageAnswer Ask(int fileKind, int mode, int page, int count, int number = 0, int selector = 0) {
    Sp12PageQuery q;
    q.fileKind = fileKind;
    q.bank = fileKind == 0 ? &sounds : &sequences;
    q.useGivenTables = 1;
    // The query points at the fixture's own tables, so a change to soundTable shows in the next
    // answer.
    q.first = fileKind == 0 ? &soundTable : &segments;
    q.second = fileKind == 0 ? nullptr : &songs;
    q.mode = mode;
    q.page = page;
    q.pageCount = count;
    q.itemNumber = number;
    q.tableSelector = selector;
    Sp12PageAnswer a;
    // Overwritten by the next call, so a test has to look at last before it asks again.
    last = LocateSp12ItemByPage(ctx, q, &a);
    return a;
  }
  CallContext ctx;
  BankRecord sounds, sequences;
  std::vector<Sp12ItemSpan> soundTable, segments, songs;
  ResultRecord last;
};

TEST_F(Sp12PageLocate, ModeTwoWithAShortCountAnswersAtOnceWithoutABank) {
  Sp12PageQuery q;
  q.mode = 2;
  q.page = 10;
  q.pageCount = 10;
  Sp12PageAnswer a;
  ASSERT_TRUE(LocateSp12ItemByPage(ctx, q, &a).ok());
  EXPECT_EQ(a.page, 10);
  EXPECT_EQ(a.pageCount, 10);
  // With -1 the shortcut no longer applies and a bank is needed; the query has none, which gives
  // answer code 5.
  q.pageCount = -1;
  EXPECT_EQ(LocateSp12ItemByPage(ctx, q, &a).code, 1783);
  EXPECT_EQ(a.code, 5);
}

TEST_F(Sp12PageLocate, LargestSmallestAndNothingAtThePage) {
  Sp12PageAnswer a = Ask(0, 0, 0, -1);
  EXPECT_EQ(a.page, 7);
  EXPECT_EQ(a.pageCount, 5);
  EXPECT_EQ(a.start, 7 * 256);
  EXPECT_EQ(a.length, 1200);
  a = Ask(0, 5, 4, -1);
  EXPECT_EQ(a.page, 4);
  EXPECT_EQ(a.pageCount, 3);
  EXPECT_EQ(a.length, 0); // mode 5 gives no bytes
  // Sound 3 covers pages 4 to 6, yet page 5 finds nothing: mode 3 matches the page where an item
  // starts, not the pages it spans.
  a = Ask(0, 3, 5, -1);
  EXPECT_EQ(a.code, 4);
  EXPECT_EQ(a.value, 5);
  EXPECT_EQ(last.code, 1783);
  EXPECT_NE(last.text.find("No sound found in the requested memory location of SP-12 file. Reasoncode is 5."),
            std::string::npos)
      << last.text;
}

TEST_F(Sp12PageLocate, AnEqualSegmentAndSongChooseTheSegment) {
  for (int mode : {2, 3, 5, 6}) {
    const Sp12PageAnswer a = Ask(1, mode, 2, -1);
    EXPECT_EQ(last.code, 0) << mode;
    EXPECT_EQ(a.page, 2) << mode;
    EXPECT_EQ(a.pageCount, 4) << mode;
  }
  // Mode 7 lists both, segments first.
  const Sp12PageAnswer all = Ask(1, 7, 2, 4);
  ASSERT_EQ(all.items.size(), 2u);
  EXPECT_EQ(all.items[0].kind, 0);
  EXPECT_EQ(all.items[1].kind, 1);
}

TEST_F(Sp12PageLocate, TheAverageOfOneTableIsNotHalved) {
  soundTable = {Span(1, 4, 2, 300), Span(2, 6, 3, 500)};
  // The length is (300 + 500) / 2 = 400. The page counts 2 and 3 average 2.5, which is answered as
  // 3.
  const Sp12PageAnswer a = Ask(0, 1, 0, -1);
  EXPECT_EQ(a.page, 2);
  EXPECT_EQ(a.length, 400);
  EXPECT_EQ(a.pageCount, 3);
}

TEST_F(Sp12PageLocate, ByNumberFindsInvalidItemsAndAnswersZerosForUnknownOnes) {
  soundTable.push_back(Span(12, 20, 2, 100, 3, 2));
  // The count is raised together with the table, so the two still agree after the extra record.
  RamSoundCount(sounds) = 3;
  Sp12PageAnswer a = Ask(0, 4, 0, -1, 12);
  EXPECT_EQ(a.page, 20);
  EXPECT_EQ(a.pageCount, 2);
  // An unknown number is no error. A caller can tell it by the zeros in the answer, not by a code.
  a = Ask(0, 4, 0, -1, 31);
  EXPECT_EQ(last.code, 0);
  EXPECT_EQ(a.code, 0);
  EXPECT_EQ(a.start + a.length + a.page + a.pageCount, 0);
  // An invalid record is noted by the other modes.
  EXPECT_EQ(Ask(0, 0, 0, -1).invalidItems, 1);
}

TEST_F(Sp12PageLocate, ABankThatIsNotValidOrEmpty) {
  sounds.status = 5;
  Sp12PageAnswer a = Ask(0, 0, 0, -1);
  EXPECT_EQ(a.code, 1);
  EXPECT_EQ(a.value, 5);
  // The status is made valid again because an invalid one is reported first and would hide the
  // empty bank.
  sounds.status = kStatusValid;
  RamSoundCount(sounds) = 0;
  a = Ask(0, 0, 0, -1);
  EXPECT_EQ(a.code, 2);
  EXPECT_NE(last.text.find("does not contain any RAM samples."), std::string::npos) << last.text;
}

TEST(Sp12ItemSpanLoading, AnImageInMemoryGivesItsBankAndTables) {
  CallContext ctx;
  sp12test::SoundImage image;
  image.Words(2000, 0).RamSound(0, 0, 1000).RamSound(1, 1000, 1000);
  Sp12ItemSpanLoad load;
  load.fromMemory = 1;
  load.image = image.bytes;
  BankRecord bank;
  std::vector<Sp12ItemSpan> first, second;
  const ResultRecord r = LoadSp12ItemSpans(ctx, load, &bank, &first, &second);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(bank.status, kStatusValid);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].startPage, 4);
  // The second sound starts at word 1000, which is byte 1500 at 12 bits a word. That is 5 whole
  // pages after the first sound's page 4, hence 9.
  EXPECT_EQ(first[1].startPage, 9);
  EXPECT_TRUE(second.empty());
}

} // namespace
} // namespace qorv
