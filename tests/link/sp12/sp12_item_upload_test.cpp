/*
 * Drives the SP-12 sound upload end to end against a simulated drum machine, with scripted key
 * presses and a virtual console in place of a user. Each test first builds a sound file and stacks
 * two event objects, the file list below and the sound list on top, then runs the upload on the
 * top one. The outcome is read from the screen text and from what the simulator recorded. Keys and
 * simulator replies must be queued before the upload call, or from the simulator's callback while
 * it runs.
 */
#include "link/sp12/sp12_item_upload.h"

#include <gtest/gtest.h>

#include "catalogue/image_types.h"
#include "filesys/filesys_fixture.h"
#include "link/sp12_drum_machine.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "samplers/sp12/sp12_image_builder.h"
#include "samplers/sp12/sp12_load.h"
#include "screen/screen_lines.h"

namespace qorv::testing {
namespace {

using namespace sp12test;
using namespace sp12sim;

class Sp12Upload : public FilesysTest {
protected:
  // Exits are turned into exceptions here, so a fatal path surfaces as ProcessExit in the test
  // instead of ending the test process.
  void SetUp() override {
    FilesysTest::SetUp();
    plat::testing::ThrowOnExit(true);
    console.Install();
    keys.Install();
    sim = std::make_unique<DrumMachine>(ctx);
    for (auto [n, v] : std::vector<std::pair<int, int>>{
             {14, 3000}, {26, 7037}, {27, 298}, {28, 8}, {29, 3}, {30, 5}, {33, 256}, {34, 250}})
      SetPortSetting(port, n, v);
  }
  // Pops until the stack is empty, so a test may leave any number of objects on it.
  void TearDown() override {
    while (top != nullptr) top = PopEventObject(ctx, top, &depth);
    sim.reset();
    FilesysTest::TearDown();
  }
  // A sound file with one RAM sound (sound 0) and its list of all sounds,
  // the given lines selected.
  EventObject* SoundList(int type, const std::vector<int>& selected) {
    SoundImage image;
    image.Words(1000, 0).RamSound(0, 0, 1000);
    // Kept as the reference that the uploaded blocks are compared with.
    data = image.bytes;
    WriteBytes("up.sp1", File(image.bytes, SoundNames()));
    ObjectLists lists;
    const LocationRecord file = FileLocation("up.sp1", kImageTypeSp12SoundBank);
    lists.locations.Set(std::vector<LocationRecord>{file});
    BankRecord read;
    std::int32_t reason = -1;
    EXPECT_TRUE(ReadSp12FileItems(ctx, file, 0, &read, &reason).ok());
    BankListNode node;
    static_cast<BankHeader&>(node) = read;
    lists.banks.Set(std::vector<BankListNode>{node});
    top = PushEventObject(ctx, top, &depth, 246, &lists);
    SetScreenLine(*top, 1, "up.sp1");
    top->lines[0].selected = 1;
    top->selectedCount = 1;
    top = PushEventObject(ctx, top, &depth, type);
    const int lines = type == 251 ? 32 : 1;
    for (int i = 0; i < lines; ++i) SetScreenLine(*top, i + 1, "sound");
    for (int i : selected) top->lines[static_cast<std::size_t>(i)].selected = 1;
    top->selectedCount = static_cast<int>(selected.size());
    return top;
  }
  std::string Screen() const {
    std::string all;
    for (const std::string& row : console.Lines()) all += row + "\n";
    return all;
  }
  CallContext ctx;
  plat::testing::VirtualConsole console{80, 25};
  plat::testing::ScriptedKeys keys;
  std::unique_ptr<DrumMachine> sim;
  PortSettings port;
  Bytes data;
  EventObject* top = nullptr;
  int depth = 0;
};

TEST_F(Sp12Upload, TwoSelectedOnASingleSoundListIsFatalAndSendsNothing) {
  SoundList(252, {0});
  // The copy carries the selected mark along, so both lines agree with the count of 2.
  top->lines.push_back(top->lines[0]);
  top->lineCount = 2;
  top->selectedCount = 2;
  int failed = -1;
  keys.Type(" ");
  EXPECT_THROW(UploadSp12Files(ctx, top, &depth, &port, 0, 1, &failed), plat::ProcessExit);
  EXPECT_TRUE(sim->sent.empty());
}

TEST_F(Sp12Upload, AnEmptySoundIsSkippedWithASummaryOrEscapedWithout) {
  SoundList(251, {1});
  keys.Type(" ");  // skip
  keys.Type(" ");  // the summary
  int failed = -1;
  UploadSp12Files(ctx, top, &depth, &port, 0, 1, &failed);
  EXPECT_EQ(failed, 0);
  EXPECT_NE(Screen().find("has not been uploaded."), std::string::npos) << Screen();
  EXPECT_TRUE(sim->sent.empty());

  // The same selection runs again; no keys left over shows that Escape alone ended it, with no
  // summary waiting for a second key.
  keys.Type("\x1b");
  UploadSp12Files(ctx, top, &depth, &port, 0, 1, &failed);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_NE(Screen().find("Press any key to skip this sound or [ESC] to cancel."), std::string::npos) << Screen();
}

TEST_F(Sp12Upload, ASendableSoundIsPromptedForThenServed) {
  SoundList(251, {0});
  // The ready message, then the drum machine loads the directory and the sound.
  sim->Then(Ready());
  // The two loads cover every block once: with 10 blocks of 256 bytes, the first takes 0 to 3 and
  // the second 4 to 9.
  sim->Load(0, 4).Load(4, static_cast<int>(data.size() / 256) - 4).Then(EndMessage());
  // The summary's key, once the drum machine has ended.
  sim->afterExchange = [&] {
    if (sim->replies.empty()) keys.Type(" ");
  };
  int failed = -1;
  UploadSp12Files(ctx, top, &depth, &port, 0, 1, &failed);
  EXPECT_NE(Screen().find("has been successfully uploaded."), std::string::npos) << Screen();
  const std::vector<Bytes> blocks = sim->Blocks();
  // Must hold before the loop, which would otherwise read past the end of data on surplus blocks.
  ASSERT_EQ(blocks.size(), data.size() / 256);
  for (std::size_t b = 0; b < blocks.size(); ++b)
    EXPECT_TRUE(std::equal(blocks[b].begin(), blocks[b].end(), data.begin() + static_cast<std::ptrdiff_t>(b * 256)));
}

} // namespace
} // namespace qorv::testing
