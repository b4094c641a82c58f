/*
 * Tests three parts of audio playback: the index of rates and channels, the choice of the next
 * entry to play, and the trimming of prepared WAV files on disk. The first two work on plain lists
 * in memory. The trimming tests keep a play table and an item list in step by item number and
 * check both the table and the files on a temporary drive.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "audio/player/audio_items.h"
#include "platform/testing/platform_state.h"
#include "platform/testing/temp_drive.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

TEST(AudioIndex, KeysStayInOrderAndAreFoundAgain) {
  CallContext ctx;
  AudioIndexList index;
  StoreAudioIndexNode(ctx, index, 22050, 1, 0, 0, 22050, 1);
  // 11025 sorts before the 22050 already stored, so the new node goes to the front. The reference
  // is compared at once, before a further store changes the list.
  const AudioIndexNode& head = StoreAudioIndexNode(ctx, index, 11025, 2, 1, 0, 22050, 2);
  EXPECT_EQ(&head, &index.front());
  StoreAudioIndexNode(ctx, index, 22050, 2, 0, 1, 22050, 1);
  // Has the same source rate and channels as the first node, so it replaces that node's values
  // instead of adding a fourth: the size stays 3 and the output rate becomes 44100.
  StoreAudioIndexNode(ctx, index, 22050, 1, 1, 1, 44100, 1);
  ASSERT_EQ(index.size(), 3u);
  const std::pair<int, int> keys[] = {{11025, 2}, {22050, 1}, {22050, 2}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(index[i].sourceRate, keys[i].first);
    EXPECT_EQ(index[i].sourceChannels, keys[i].second);
    EXPECT_EQ(FindAudioIndexNode(ctx, index, keys[i].first, keys[i].second), &index[i]);
  }
  EXPECT_EQ(FindAudioIndexNode(ctx, index, 22050, 1)->outputRate, 44100);
  EXPECT_EQ(FindAudioIndexNode(ctx, index, 48000, 1), nullptr);
}

// Items are numbered from 1 in list order, so entry i belongs to item i + 1.
std::vector<AudioPlayEntry> Entries(std::vector<int> states) {
  std::vector<AudioPlayEntry> entries;
  for (std::size_t i = 0; i < states.size(); ++i) {
    AudioPlayEntry e;
    e.itemNumber = static_cast<int>(i) + 1;
    e.state = states[i];
    entries.push_back(e);
  }
  return entries;
}

TEST(PlayTable, NavigationTable) {
  CallContext ctx;
  // In the states, 1 can be played, while 3 and 4 are passed over. Outcome 0 is a normal choice, 1
  // means the search turned round, and 2 that nothing was found. In the second row the search from
  // item 3 finds nothing ahead and comes back to item 2.
  struct Case {
    std::vector<int> states;
    int current, steps, item, outcome;
  };
  const Case cases[] = {
      {{1, 1, 1}, 3, 2, 3, 0},    // past the last playable: stays
      {{1, 1, 4}, 3, 1, 2, 1},    // unplayable last: turns round
      {{1, 3, 1}, 1, 1, 3, 0},    // a skipped entry is passed
      {{3, 3, 3}, 2, 1, 2, 2},    // nothing playable
      {{1, 1, 1, 1}, 1, 2, 3, 0}, // two steps
  };
  for (const Case& c : cases) {
    const std::vector<AudioPlayEntry> entries = Entries(c.states);
    PlayEntryChoice choice;
    const int n = static_cast<int>(entries.size());
    ASSERT_EQ(SelectAudioPlayEntry(ctx, entries, n, c.current, n - 1, c.steps, &choice).code, 0);
    EXPECT_EQ(choice.itemNumber, c.item);
    EXPECT_EQ(choice.outcome, c.outcome);
  }
  PlayEntryChoice choice;
  // Item 9 does not exist in a table of one entry, which is a fatal error and not an empty choice.
  const ResultRecord r = SelectAudioPlayEntry(ctx, Entries({1}), 1, 9, 0, 1, &choice);
  EXPECT_EQ(r.code, 1891);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(choice.outcome, 2);
}

class DiskCacheTest : public ::testing::Test {
protected:
  void SetUp() override {
    plat::testing::ResetPlatformState();
    drive_ = std::make_unique<plat::testing::TempDrive>('T');
  }
  void TearDown() override {
    // Preferences outlive the fixture, and one test sets the size to 0. The drive is then released
    // before the platform state is reset, the reverse of the order in SetUp.
    Prefs().AudioCacheSize = 128;
    drive_.reset();
    plat::testing::ResetPlatformState();
  }
  // Three prepared items of 50 000 000 bytes, played in rounds 3, 1, 2, and a skipped one.
  void Prepare() {
    entries_ = Entries({1, 1, 1, 3});
    const int rounds[] = {3, 1, 2, 0};
    for (int i = 0; i < 4; ++i) {
      entries_[i].playRound = rounds[i];
      // The size is just a figure in the table; the file on disk holds one byte. Trimming counts
      // by this figure.
      entries_[i].wavBytes = 50000000;
      entries_[i].hasTemporaryFiles = 1;
      const std::string name = "I" + std::to_string(i + 1) + ".WAV";
      ASSERT_TRUE(drive_->WriteHostFile(name, "x"));
      AudioItem item = NewAudioItem(ctx_);
      item.itemNumber = i + 1;
      SampleItem s = NewSampleItem(ctx_);
      s.status = kSampleItemConverted;
      s.wav.path = drive_->Win(name);
      item.sampleItems.push_back(s);
      items_.push_back(item);
    }
  }
  // A deleted file reads as empty, and the files are written with one byte so that the two can be
  // told apart.
  bool Exists(int item) { return !drive_->ReadHostFile("I" + std::to_string(item) + ".WAV").empty(); }
  CallContext ctx_;
  std::unique_ptr<plat::testing::TempDrive> drive_;
  std::vector<AudioPlayEntry> entries_;
  AudioItemList items_;
};

// The three prepared items come to 150 000 000 bytes. Item 2 was played in round 1, the lowest, so
// it goes first; that leaves 100 000 000 and the trimming stops.
TEST_F(DiskCacheTest, OneTrimDeletesTheOldestRoundOnly) {
  Prepare();
  int count = 0;
  std::int64_t bytes = 0;
  ASSERT_EQ(TrimAudioDiskCache(ctx_, 1, entries_, 4, items_, &count, &bytes).code, 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(bytes, 50000000);
  EXPECT_TRUE(Exists(1));
  EXPECT_FALSE(Exists(2));
  EXPECT_TRUE(Exists(3));
  EXPECT_TRUE(Exists(4));
  EXPECT_EQ(entries_[1].state, kPlayEntryCleaned);
  EXPECT_EQ(entries_[0].itemNumber, 1); // sorted back by item
}

// With no room at all the three prepared items go, while item 4 keeps its file and its skipped
// state. The byte total is not wanted here and is passed as null.
TEST_F(DiskCacheTest, CacheSizeZeroDeletesEveryPreparedItemButNotSkippedOnes) {
  Prepare();
  Prefs().AudioCacheSize = 0;
  int count = 0;
  ASSERT_EQ(TrimAudioDiskCache(ctx_, 1, entries_, 4, items_, &count, nullptr).code, 0);
  EXPECT_EQ(count, 3);
  EXPECT_FALSE(Exists(1));
  EXPECT_TRUE(Exists(4));
  EXPECT_EQ(entries_[3].state, kPlayEntrySkipped);
}

TEST_F(DiskCacheTest, AnEntryWithoutItsItemIsFatal) {
  Prepare();
  // Entry 1 stays in the play table while its item is gone from the list.
  items_.erase(items_.begin());
  const ResultRecord r = TrimAudioDiskCache(ctx_, 0, entries_, 4, items_, nullptr, nullptr);
  EXPECT_EQ(r.code, 1895);
  EXPECT_EQ(r.severity, 'F');
}

} // namespace
} // namespace qorv
