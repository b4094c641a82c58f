// A SoundFont of a name as long as its folder allows, copied through the
// screens: the copy is made, and no file of its work stays behind.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "app/app_test_support.h"
#include "app/main_loop.h"
#include "app/program_entry.h"
#include "app/screen_walker.h"

namespace qorv {
namespace {

using apptest::ConversionWalker;
using apptest::FilesUnder;

class Sf2LongNamesTest : public apptest::AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_EQ(StartApplication(app), StartOutcome::kReady);
  }
  void TearDown() override {
    app.log.reset();
    app.ctx.logFile = nullptr;
    AppTest::TearDown();
  }
  // Places sine.sf2 under a name of 244 characters in Images and returns the
  // name's stem; `before` holds the files that stood then.
  std::string PlaceLongNamedFont(std::set<std::string>& before) {
    std::ifstream in(std::string(QORV_SOURCE_DIR) + "/tests/fixtures/sf2/sine.sf2", std::ios::binary);
    const std::string font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(font.empty()) << "sine.sf2 is missing";
    const std::string stem(244, 'L');
    EXPECT_TRUE(drive.WriteHostFile("Images/" + stem + ".SF2", font));
    before = FilesUnder(drive.hostRoot());
    return stem;
  }
  // Runs the walk to its end and returns the report screen's text.
  std::string WalkToReport(ConversionWalker& walk) {
    try {
      RunMainLoop(app);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
    EXPECT_TRUE(walk.Done()) << console.Dump();
    std::string report;
    if (!walk.seen.empty())
      for (const std::string& row : walk.seen.back()) report += row + "\n";
    return report;
  }
  ApplicationState app;
};

// "T:\Images\" and a name of 244 characters and ".SF2": the copy's name
// takes one character more and still fits, the temporary name of its
// replacement would not if it were the copy's name and "_t0_.tmp".
TEST_F(Sf2LongNamesTest, ASoundFontOfALongNameIsCopied) {
  std::set<std::string> before;
  const std::string stem = PlaceLongNamedFont(before);
  ASSERT_FALSE(HasFailure());
  ConversionWalker walk(console, "long name",
                        {{"Manage SOUNDFONT2 Files", "Manage SOUNDFONT2 Files", ""},
                         {"SOUNDFONT2 FILE OVERVIEW", "", "2\r"},
                         {"Copy to other SOUNDFONT2 File", "Copy to other SOUNDFONT2 File", ""},
                         {"(BATCH)", "", "01\r"},
                         {"REPORT: ", "", "", false, true}});
  const std::string report = WalkToReport(walk);
  ASSERT_TRUE(walk.Done());
  EXPECT_EQ(report.find("errorcode"), std::string::npos) << report;
  EXPECT_NE(report.find("HAS BEEN COPIED TO"), std::string::npos) << report;
  std::set<std::string> made;
  for (const std::string& f : FilesUnder(drive.hostRoot()))
    if (!before.count(f) && f.rfind("Images/", 0) == 0) made.insert(f);
  EXPECT_EQ(made, (std::set<std::string>{"Images/" + stem + "_.SF2"}));
  EXPECT_EQ(drive.ReadHostFile("Images/" + stem + "_.SF2").substr(0, 4), "RIFF");
}

// Its samples extracted to WAV files: each file's name is made from the
// SoundFont's and the sample's, cut to fit a name of the folder, and every
// sample is written.
TEST_F(Sf2LongNamesTest, TheSamplesOfASoundFontOfALongNameAreExtracted) {
  std::set<std::string> before;
  PlaceLongNamedFont(before);
  ASSERT_FALSE(HasFailure());
  ConversionWalker walk(console, "long name extraction",
                        {{"Manage SOUNDFONT2 Files", "Manage SOUNDFONT2 Files", ""},
                         {"SOUNDFONT2 FILE OVERVIEW", "", "2\r"},
                         {"Extract all Samples to", "Extract all Samples to", ""},
                         {"(BATCH)", "", "01\r"},
                         {"SELECT TARGET FOLDER", "", "u"},
                         {"REPORT: ", "", "", false, true}});
  const std::string report = WalkToReport(walk);
  ASSERT_TRUE(walk.Done());
  EXPECT_EQ(report.find("errorcode"), std::string::npos) << report;
  std::set<std::string> made;
  for (const std::string& f : FilesUnder(drive.hostRoot()))
    if (!before.count(f) && f.rfind("Wav/", 0) == 0) made.insert(f);
  ASSERT_FALSE(made.empty()) << report;
  for (const std::string& f : made) {
    EXPECT_EQ(f.substr(f.size() - 4), ".WAV") << f;
    EXPECT_EQ(f.rfind("Wav/LLLL", 0), 0u) << f;
    EXPECT_EQ(drive.ReadHostFile(f).substr(0, 4), "RIFF") << f;
  }
}

} // namespace
} // namespace qorv
