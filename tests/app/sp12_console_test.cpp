/*
 * Drives the whole application from a scripted keyboard to prove that a sound's name and label
 * travel from an SP-12 sound bank file to its details page. The fixture starts the application on
 * a temporary drive, the test puts a built file there and pushes the SP-12 menu, and the keys do
 * the rest.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/main_loop.h"
#include "app/program_entry.h"
#include "app/screen_flow.h"
#include "app_test_support.h"
#include "prefs/working_folders.h"
#include "samplers/sp12/sp12_image_builder.h"
#include "screen/event_types.h"

namespace qorv {
namespace {

using namespace sp12test;

class Sp12ConsoleTest : public apptest::AppTest {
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
  bool ScreenShows(const std::string& text) const {
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  // The file in the working folder of the image type.
  void PutInWorkingFolder(ImageType imageType, const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::string folder = GetTypeFolder(app.ctx, imageType);
    const std::string root = drive.Win("");
    ASSERT_EQ(folder.rfind(root, 0), 0u) << folder;
    folder = folder.substr(root.size());
    for (char& c : folder)
      if (c == '\\') c = '/';
    ASSERT_TRUE(drive.WriteHostFile(folder + name, std::string(bytes.begin(), bytes.end())));
  }
  ApplicationState app;
};

TEST_F(Sp12ConsoleTest, SoundBankFileToTheDetailsOfAUserNamedSound) {
  SoundImage image;
  image.Words(600, 0).RamSound(24, 0, 600);
  std::vector<std::pair<std::string, std::string>> named(32);
  named[24] = {"Kick Deep", "Drums"};
  PutInWorkingFolder(kImageTypeSp12SoundBank, "KIT.SP12", File(image.bytes, SoundNames(named)));
  app.PushScreen(kScreenSp12SamplerMenu);
  // The file list: the file on line 2, its sounds, then sound 25 (User 1)
  // and its details.
  keys.Type("12V25D");
  std::string screen;
  try {
    // Twelve turns are only an upper bound: the expected exit is the exception thrown when a
    // screen wants a key beyond the script.
    for (int i = 0; i < 12; ++i) RunTurn(app);
    ADD_FAILURE() << "the details page read no key";
  } catch (const plat::testing::ScriptExhausted& e) {
    screen = e.screen();
  }
  EXPECT_NE(screen.find("Kick Deep"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Drums"), std::string::npos) << screen;
}

} // namespace
} // namespace qorv
