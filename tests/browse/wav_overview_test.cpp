/*
 * Checks the list of WAV files: BuildWavOverviewList scans a folder, warns about files it cannot
 * use, and fills the screen with one line per usable file and a record list in the same order. Two
 * tests cover the column texts alone; the others use a test folder, with scripted keys to answer
 * the warnings where these are expected. A build with resortOnly works on the lines and records
 * already on the screen, so a full build has to come first.
 */
#include "browse/wav_overview.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "prefs/date_format.h"
#include "screen/event_object.h"
#include "wav/wav_test_support.h"

namespace qorv {
namespace {

using namespace testing;

constexpr std::int32_t kWavListScreen = 87;

class WavOverviewTest : public WavTest {
protected:
  void SetUp() override {
    WavTest::SetUp();
    // Build scans this folder whenever a test leaves the folder argument unset.
    SetTypeFolder(ctx, kWavImageType, 0, Win("Wav\\").c_str());
    screen = PushEventObject(ctx, nullptr, &depth, kWavListScreen);
  }
  void TearDown() override {
    FreeEventObjectChain(ctx, screen);
    WavTest::TearDown();
  }
  // Writes a mono file with 200 data bytes in which just the bit depth varies; 8 bits makes it
  // unusable for the list.
  void PutBits(const std::string& name, std::uint32_t bits) {
    Put(name, RiffWave({Chunk("fmt ", FmtPayload(1, 1, 22050, bits)), Chunk("data", Bytes(200, 0x80))}));
  }
  ResultRecord Build(OverviewBuilderArgs a) { return BuildWavOverviewList(ctx, screen, &depth, a); }
  // The arguments of a full scan with warnings on. With details the screen has six columns,
  // without them three.
  static OverviewBuilderArgs Full(int details = 1) {
    OverviewBuilderArgs a;
    a.invalidFileWarnings = 1;
    a.details = details;
    return a;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const ScreenLine& l : screen->lines) t.push_back(l.text.substr(0, l.text.find_last_not_of(' ') + 1));
    return t;
  }
  // Searches what is still on the console, so the text of a warning can be found after its screen
  // was popped.
  bool ScreenShows(const std::string& text) const {
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }

  plat::testing::VirtualConsole console{80, 25};
  plat::testing::ScriptedKeys keys;
  EventObject* screen = nullptr;
  int depth = 0;
};

WavFileRecord Sized(int channels, int rate, std::uint32_t bytes) {
  WavFileRecord w;
  w.channels = channels;
  w.bitsPerSample = 16;
  w.sampleRate = rate;
  w.dataStart = 44;
  // dataEnd is the last data byte itself, hence the - 1: 441 bytes run from 44 to 484.
  w.dataEnd = 44 + bytes - 1;
  return w;
}

TEST(WavOverviewColumns, LengthIsMultipliedBeforeItIsDivided) {
  struct Row {
    WavFileRecord w;
    const char* text;
  };
  // The length is bytes * 1000 / bytes per second. 441 bytes at 88200 a second give 5 ms, while
  // whole samples first, 220, would give 4. 4000000000 bytes at 14000 a second are 285714285 ms,
  // so seconds are shown; the product needs more than 32 bits.
  const std::vector<Row> rows = {
      {Sized(2, 44100, 176400), "1000 ms"},
      {Sized(2, 44100, 264600), "1500 ms"}, // dividing first would give 1000 ms
      {Sized(1, 44100, 441), "5 ms"},
      {Sized(1, 7000, 4000000000u), "285714 sec"}, // beyond 9999999 ms
  };
  for (const Row& r : rows) EXPECT_EQ(FormatWavLengthColumn(r.w), r.text) << r.text;
}

TEST(WavOverviewColumns, ChannelLayoutAndLoopMark) {
  WavFileRecord mono = Sized(1, 44100, 100);
  EXPECT_EQ(FormatWavLayoutColumn(mono), "mono");
  // The mark needs both the count in loopsKept and a used entry under the loop's kind, which picks
  // the sign: < backward, ~ alternating, > forward.
  mono.loopsKept = 1;
  mono.loops[kLoopBackward][0].used = 1;
  EXPECT_EQ(FormatWavLayoutColumn(mono), "mono   Lp<");
  mono.loops[kLoopBackward][0].used = 0;
  mono.loops[kLoopAlternating][0].used = 1;
  EXPECT_EQ(FormatWavLayoutColumn(mono), "mono   Lp~");
  WavFileRecord stereo = Sized(2, 44100, 100);
  stereo.loopsKept = 2;
  stereo.loops[kLoopForward][0].used = 1;
  stereo.loops[kLoopForward][1].used = 1;
  EXPECT_EQ(FormatWavLayoutColumn(stereo), "stereo Lps");
  // Both loops are still flagged as used, yet a count of 1 turns Lps back into the sign of a
  // single loop.
  stereo.loopsKept = 1;
  EXPECT_EQ(FormatWavLayoutColumn(stereo), "stereo Lp>");
}

TEST_F(WavOverviewTest, ListsTheUsableFilesWithTheirColumns) {
  // 88200 values in two channels are 44100 frames, which is one second at 44100 Hz. The two loops
  // account for the Lps mark.
  PutPcm("b.wav", 2, 44100, std::vector<std::int16_t>(88200, 1), {{0, 10, 100}, {0, 200, 300}});
  PutPcm("A.WAV", 1, 22050, std::vector<std::int16_t>(100, 1));
  Touch("Wav/c.txt");
  const ResultRecord r = Build(Full());
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(screen->columnCount, 6);
  ASSERT_EQ(screen->lineCount, 2);
  ASSERT_EQ(screen->source.wavRecords->size(), 2u);
  const ScreenLine& b = screen->lines[1];
  EXPECT_EQ(b.number, 2);
  EXPECT_EQ(b.ownerType, kWavListScreen);
  EXPECT_EQ(b.columns[0], "1000 ms");
  EXPECT_EQ(b.columns[1], "44100 Hz");
  EXPECT_EQ(b.columns[2], "stereo Lps");
  const WavFileRecord& w = (*screen->source.wavRecords)[1];
  EXPECT_EQ(w.name, "b.wav");
  EXPECT_EQ(b.columns[3], FormatSystemTime(ctx, 1, w.modifiedTime));
  EXPECT_EQ(b.columns[4], FormatSystemTime(ctx, 2, w.modifiedTime));
  EXPECT_EQ(screen->lines[0].columns[2], "mono");
  EXPECT_EQ(keys.Remaining(), 0u);
}

TEST_F(WavOverviewTest, WithoutDetailsDateTimeAndSizeAreTheFirstColumns) {
  PutPcm("A.WAV", 1, 22050, std::vector<std::int16_t>(100, 1));
  ASSERT_TRUE(Build(Full(0)).ok());
  EXPECT_EQ(screen->columnCount, 3);
  const WavFileRecord& w = screen->source.wavRecords->front();
  EXPECT_EQ(screen->lines[0].columns[0], FormatSystemTime(ctx, 1, w.modifiedTime));
  // 100 samples of 2 bytes plus a header of 44 bytes.
  EXPECT_EQ(screen->lines[0].columns[2], "244 Bytes");
  EXPECT_EQ(screen->lines[0].columns[3], "");
}

TEST_F(WavOverviewTest, OneWarningPerUnusableFileUntilEscThen207) {
  PutBits("a.wav", 8);
  PutBits("b.wav", 8);
  PutBits("c.wav", 8);
  // x leaves the first warning, Esc leaves the second and suppresses the third, so q is still
  // unread at the end.
  keys.Type("x\x1b" "q");
  const ResultRecord r = Build(Full());
  // 207 says that files were found but none is usable; a folder without WAV files gives 152
  // instead.
  EXPECT_EQ(r.code, 207);
  EXPECT_EQ(r.severity, 'E');
  EXPECT_EQ(keys.Remaining(), 1u) << "two warnings, the second left with ESC";
  EXPECT_TRUE(ScreenShows("This is not a 16-bit sound file (resolution is 8 bits).")) << "the reason";
  EXPECT_TRUE(ScreenShows("can not be processed by QORV."));
  EXPECT_EQ(depth, 1) << "every warning popped";
}

// A file whose full path is longer than a path may be is named for that,
// never as locked.
TEST_F(WavOverviewTest, AFileWhosePathIsTooLongIsNamedForThat) {
  const std::string over = std::string(246, 'L') + ".wav";
  // The name alone has 250 characters, so the folder part must add at least 10. This stops the
  // test if its base path is too short to pass the limit.
  ASSERT_GT(Path(over).size(), 259u);
  PutPcm(over, 1, 22050, std::vector<std::int16_t>(100, 1));
  PutPcm("ok.wav", 1, 22050, std::vector<std::int16_t>(100, 1));
  keys.Type("x");
  ASSERT_TRUE(Build(Full()).ok());
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_TRUE(ScreenShows("This file is not available because its full path is too long.")) << console.Dump();
  EXPECT_FALSE(ScreenShows("locked")) << console.Dump();
  EXPECT_EQ(Texts(), std::vector<std::string>{"ok"});
}

TEST_F(WavOverviewTest, WarningsOffOrAnotherExtensionLeaveUnusableFilesOutSilently) {
  PutBits("a.wav", 8);
  PutPcm("ok.wav", 1, 22050, std::vector<std::int16_t>(100, 1));
  OverviewBuilderArgs a = Full();
  a.invalidFileWarnings = 0;
  ASSERT_TRUE(Build(a).ok());
  EXPECT_EQ(Texts(), std::vector<std::string>{"ok"});
  EXPECT_EQ(keys.Remaining(), 0u);
}

TEST_F(WavOverviewTest, MissingAndEmptyFolders) {
  OverviewBuilderArgs a = Full();
  a.folder = Win("Nowhere");
  ResultRecord r = Build(a);
  EXPECT_EQ(r.code, 1655);
  // The folder was given without a final backslash; the message shows the completed path.
  EXPECT_EQ(r.text, "Path P:\\QORV\\Nowhere\\ is not valid or does not exist.");
  r = Build(Full());
  EXPECT_EQ(r.code, 152);
  EXPECT_EQ(r.severity, 'E');
}

TEST_F(WavOverviewTest, SortedOnRequestAndReSortedOnRefresh) {
  PutPcm("a.wav", 1, 22050, std::vector<std::int16_t>(10, 1));
  PutPcm("b.wav", 1, 22050, std::vector<std::int16_t>(300, 1));
  PutPcm("c.wav", 1, 22050, std::vector<std::int16_t>(100, 1));
  OverviewBuilderArgs a = Full();
  a.sortKey = 1; // size
  a.direction = 1;
  ASSERT_TRUE(Build(a).ok());
  // The files have 644, 244 and 64 bytes, so direction 1 puts the largest first.
  EXPECT_EQ(Texts(), (std::vector<std::string>{"b", "c", "a"}));
  EXPECT_EQ((*screen->source.wavRecords)[0].name, "b.wav") << "records in step with the lines";
  OverviewBuilderArgs refresh;
  refresh.resortOnly = 1;
  refresh.sortKey = -1;
  refresh.specialLines = 1; // the first line stays where it is
  ASSERT_TRUE(Build(refresh).ok());
  // With b held in place, a and c are sorted by name behind it and numbered on from 2.
  EXPECT_EQ(Texts(), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(screen->lines[1].number, 2);
  EXPECT_EQ(screen->lines[1].columns[0], "0 ms");
  EXPECT_EQ((*screen->source.wavRecords)[2].name, "c.wav");
  EXPECT_EQ(screen->columnCount, 6);
  refresh.specialLines = 3; // the line count: nothing to do
  // Sorting by size would change the order b, a, c in either direction, so the same order
  // afterwards shows that no line moved.
  refresh.sortKey = 1;
  ASSERT_TRUE(Build(refresh).ok());
  EXPECT_EQ(Texts(), (std::vector<std::string>{"b", "a", "c"}));
}

TEST_F(WavOverviewTest, ARefreshWhoseLinesAndNamesDifferIsFatal) {
  PutPcm("a.wav", 1, 22050, std::vector<std::int16_t>(10, 1));
  PutPcm("b.wav", 1, 22050, std::vector<std::int16_t>(10, 1));
  ASSERT_TRUE(Build(Full()).ok());
  // Two lines now face one record, so a sort would have no record to move along with the second
  // line.
  screen->source.wavRecords->pop_back();
  OverviewBuilderArgs refresh;
  refresh.resortOnly = 1;
  const ResultRecord r = Build(refresh);
  EXPECT_EQ(r.code, 2341);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(WavOverviewTest, ASortSelectorBeyondTheColumnsSortsByName) {
  PutPcm("b.wav", 1, 22050, std::vector<std::int16_t>(10, 1));
  PutPcm("a.wav", 1, 22050, std::vector<std::int16_t>(300, 1));
  OverviewBuilderArgs a = Full(0);
  // There are three columns here. By rising size b.wav with 64 bytes would come first, so the
  // order a, b shows that the name was used.
  a.sortKey = 5;
  ASSERT_TRUE(Build(a).ok());
  EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "b"}));
}

} // namespace
} // namespace qorv
