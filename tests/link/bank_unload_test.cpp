/*
 * Runs UnloadBankToFile, which receives a bank from a connected device and stores it as a file,
 * against a simulated sampler or drum machine. Keys are scripted before the call or from a hook
 * during the transfer, and the virtual console holds what is shown. When the script runs out while
 * a key is wanted, ScriptExhausted is thrown and carries the screen, which is how tests look at a
 * waiting prompt. The fixture connects screen, keys, clock, folders and port, and takes them back
 * afterwards.
 */
#include "link/bank_unload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "catalogue/image_types.h"
#include "filesys/filesys_fixture.h"
#include "link/sample_dumps.h"
#include "link/sampler_sim.h"
#include "link/sp12_drum_machine.h"
#include "platform/base.h"
#include "platform/midi.h"
#include "platform/time.h"
#include "ports/midi_port.h"
#include "prefs/working_folders.h"
#include "screen/progress.h"
#include "screen/screen_header.h"
#include "samplers/sp12/sp12_file.h"
#include "samplers/sp12/sp12_image_builder.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "prefs/port_settings.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

TEST(BankUnload, AnUnsupportedImageTypeIsAnInternalErrorThatEndsTheProgram) {
  CallContext ctx;
  int depth = 0;
  plat::testing::VirtualConsole console;
  plat::testing::ScriptedKeys keys;
  // This setting outlasts the test, so it is switched off again at the end.
  plat::testing::ThrowOnExit(true);
  PortSettings port;
  ResetPortDefaults(ctx, 0, port);
  EventObject* menu = PushEventObject(ctx, nullptr, &depth, -153);
  std::string screen;
  try {
    UnloadBankToFile(ctx, menu, &depth, &port, 0, kImageTypeEmaxIFloppyImage, 0);
    ADD_FAILURE() << "the program went on";
  } catch (const plat::testing::ScriptExhausted& e) {
    screen = e.screen(); // the fatal result screen waits for its key
  }
  EXPECT_NE(screen.find("Errorcode 2194"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Reasoncode is 42."), std::string::npos) << screen;
  // The exception skipped the regular clean-up, so screens opened under the menu may still hang on
  // it. They are popped from the innermost outwards, and the menu goes last.
  while (menu->child != nullptr) {
    EventObject* top = menu;
    while (top->child != nullptr) top = top->child;
    PopEventObject(ctx, top, &depth);
  }
  PopEventObject(ctx, menu, &depth);
  plat::testing::ThrowOnExit(false);
}

// Banks received from the simulated Emax on COM 3 or the SP-12 double into
// the working folders of a temporary drive.
class BankUnloadFileTest : public testing::FilesysTest {
protected:
  void SetUp() override {
    // The base fixture comes first because the folders below are made on its drive.
    FilesysTest::SetUp();
    plat::testing::ThrowOnExit(true);
    ResetPreferencesForTest();
    ResetScreenTables(ctx);
    ResetProgressForTest();
    console.Install();
    keys.Install();
    plat::SetClock(&clock);
    ASSERT_TRUE(drive_->MakeHostFolder("Images"));
    // All these types share one folder, so Files() sees whatever a transfer stores, whichever type
    // it was.
    for (ImageType type : {kImageTypeEmaxIEmx, kImageTypeEmaxIBank, kImageTypeEmaxISounddesigner, kImageTypeEmuIIBank,
                     kImageTypeSp12SoundBank, kImageTypeSp12Sequences})
      SetTypeFolder(ctx, type, 0, drive_->Win("Images\\").c_str());
    ResetPortDefaults(ctx, 0, port);
    port.portNumber = 3;
    // COM3 is the stored port, so the port selection shows nothing.
    SetPortSetting(port, 12, GetNameCode(ctx, "COM3"));
    // The simulator is made here but is not on the port until ConnectSampler is called, so a test
    // can set its bank first or leave it unconnected.
    sim = std::make_shared<testing::SamplerSim>();
    sim->latencyMs = 1;
    sim->osName = "SOFTWARE REV.3.2";
    menu = PushEventObject(ctx, nullptr, &depth, -153);
  }
  void TearDown() override {
    while (menu != nullptr) {
      EventObject* top = menu;
      while (top->child != nullptr) top = top->child;
      // Popping the root gives null, which ends the loop; until then the search for the innermost
      // object starts again from the menu.
      if (PopEventObject(ctx, top, &depth) == nullptr) menu = nullptr;
    }
    plat::testing::SetComPeer(3, nullptr);
    plat::testing::ResetMidiDevices();
    // The clock is a member of the fixture, so the pointer to it must be withdrawn before the
    // fixture is destroyed.
    plat::SetClock(nullptr);
    SetProcessProgressSink(nullptr);
    plat::testing::ThrowOnExit(false);
    FilesysTest::TearDown();
  }
  // The drum machine's MIDI device is the stored one of the SP-12 port.
  void UseSp12Port() {
    ResetPortDefaults(ctx, 5, port);
    plat::testing::SetMidiDevices({{"SP12", nullptr, -1, -1}});
    // The two passes write settings 10 and 12, then 11 and 13, so both slots name the same device.
    for (int slot = 0; slot < 2; ++slot) {
      SetPortSetting(port, 10 + slot, 0);
      SetPortSetting(port, 12 + slot, GetNameCode(ctx, "SP12"));
    }
  }
  void ConnectSampler() { plat::testing::SetComPeer(3, std::make_shared<testing::SimComPeer>(sim)); }
  // Returns an empty string when the unload came back to the menu by itself, and the waiting
  // screen when the keys ran out. In the second case the objects left under the menu are popped,
  // so the depth is right again and Run can be called once more in the same test. An expected ""
  // therefore also says that no further key was asked for.
  std::string Run(int portIndex, ImageType imageType, int medium) {
    try {
      EXPECT_EQ(UnloadBankToFile(ctx, menu, &depth, &port, portIndex, imageType, medium), menu);
    } catch (const plat::testing::ScriptExhausted& e) {
      while (menu->child != nullptr) {
        EventObject* top = menu;
        while (top->child != nullptr) top = top->child;
        PopEventObject(ctx, top, &depth);
      }
      return e.screen();
    }
    return {};
  }
  // The directory is read in no fixed order, so a test with several files has to sort them itself.
  std::vector<std::string> Files() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(drive_->Host("Images")))
      out.push_back(e.path().filename().string());
    return out;
  }
  plat::testing::VirtualConsole console{80, 25};
  plat::testing::ScriptedKeys keys;
  plat::testing::FakeClock clock;
  std::shared_ptr<testing::SamplerSim> sim;
  PortSettings port;
  EventObject* menu = nullptr;
  int depth = 0;
};

// Reads the console directly, for the cases where Run returned an empty string and so gave no
// screen.
std::string ShownText(const plat::testing::VirtualConsole& console) {
  std::string all;
  for (const std::string& row : console.Lines()) all += row + "\n";
  return all;
}

TEST_F(BankUnloadFileTest, EscOnTheFileNameEndsWithoutATransfer) {
  ConnectSampler();
  keys.Type("\x1b");
  EXPECT_EQ(Run(0, kImageTypeEmaxISounddesigner, 0), "");
  // The cancel has to come before the sampler is asked for anything; the depth of 1 shows that
  // just the menu is left.
  EXPECT_TRUE(sim->requests.empty());
  EXPECT_TRUE(Files().empty());
  EXPECT_EQ(depth, 1);
}

TEST_F(BankUnloadFileTest, EscOnTheSp12PromptEndsWithoutATransfer) {
  sp12sim::DrumMachine drum(ctx);
  UseSp12Port();
  keys.Type("1\r\r" "\x1b"); // the name, then ESC while the prompt waits
  EXPECT_EQ(Run(5, kImageTypeSp12Sequences, 1), "");
  EXPECT_TRUE(drum.sent.empty());
  EXPECT_TRUE(Files().empty());
  EXPECT_EQ(depth, 1);
}

TEST_F(BankUnloadFileTest, TheNameScreenAsksForTheTargetFile) {
  ConnectSampler();
  // One key short on purpose: "1" and Enter choose a new file, and without a second Enter the name
  // screen stays up for the checks.
  keys.Type("1\r");
  const std::string screen = Run(0, kImageTypeEmaxISounddesigner, 0);
  EXPECT_NE(screen.find("Ready to unload bank from the EMAX-I"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Please specify a file name for the target bank EMAX-I file."), std::string::npos)
      << screen;
  EXPECT_NE(screen.find("[EMAXIUNLOAD]"), std::string::npos) << screen;
}

TEST_F(BankUnloadFileTest, AFailedTransferIsShownThenYesAsksForANewFileName) {
  ConnectSampler(); // it has no bank to send
  keys.Type("1\r\r"); // new file, the proposed name
  keys.Type(" ");     // the failure
  const std::string question = Run(0, kImageTypeEmaxISounddesigner, 0);
  EXPECT_NE(question.find("Do you want to unload another EMAX-I bank via RS422 ?"), std::string::npos) << question;
  // A new run starts from the beginning, so the keys of the first one are repeated. The "y" then
  // answers the question, and the script ends on the name screen that follows.
  keys.Type("1\r\r" " " "y");
  const std::string again = Run(0, kImageTypeEmaxISounddesigner, 0);
  EXPECT_NE(again.find("PLEASE SPECIFY A NAME FOR THE TARGET SOUNDDESIGNER FILE"), std::string::npos) << again;
}

TEST_F(BankUnloadFileTest, AReceivedBankIsStoredAndAnyKeyButYEnds) {
  ConnectSampler();
  sim->bankToSend.resize(kEmaxBankDumpBytes);
  // Multiplying by 13 and keeping the low byte runs through all 256 values before repeating (byte
  // 20 is 260 - 256 = 4), so a shift of fewer than 256 bytes would show in the comparison.
  for (std::size_t i = 0; i < sim->bankToSend.size(); ++i) sim->bankToSend[i] = static_cast<std::uint8_t>(i * 13);
  keys.Type("1\r\r" "n");
  EXPECT_EQ(Run(0, kImageTypeEmaxISounddesigner, 0), "");
  EXPECT_NE(ShownText(console).find("Do you want to unload another EMAX-I bank via RS422 ?"), std::string::npos)
      << ShownText(console);
  ASSERT_EQ(Files().size(), 1u);
  const std::string stored = drive_->ReadHostFile("Images/" + Files().front());
  EXPECT_EQ(std::vector<std::uint8_t>(stored.begin(), stored.end()), sim->bankToSend);
  EXPECT_EQ(depth, 1);
}

TEST_F(BankUnloadFileTest, SequencesSentForASoundBankAreRetriedIntoTheSameFileWithoutAName) {
  sp12sim::DrumMachine drum(ctx);
  UseSp12Port();
  sp12test::SoundImage image;
  image.Words(1000, 0).RamSound(0, 0, 1000);
  // The pattern starts after the first 1024 bytes, which are the 4 blocks of 256 sent as the first
  // message; these keep what the image builder wrote.
  for (std::size_t i = 1024; i < image.bytes.size(); ++i) image.bytes[i] = static_cast<std::uint8_t>(i * 5 + 1);
  const sp12sim::Bytes sounds = image.bytes;
  const sp12sim::Bytes sequences = sp12test::SequenceImage().bytes;
  const int blocks = static_cast<int>(sounds.size() / 256);
  // First round: the drum machine answers the request for a sound bank with the start of a
  // sequence image, which makes the transfer fail.
  drum.Then(sp12sim::Ready()).Then(sp12sim::DataMessage(sequences, 0, 4), sp12sim::Count(4, 4));
  const std::size_t firstRound = drum.replies.size();
  // Second round: the right data in two messages, 4 blocks and then the rest, closed by the end
  // message.
  drum.Then(sp12sim::Ready())
      .Then(sp12sim::DataMessage(sounds, 0, 4), sp12sim::Count(4, 4))
      .Then(sp12sim::DataMessage(sounds, 4, blocks - 4), sp12sim::Count(blocks, blocks - 4))
      .Then(sp12sim::EndMessage());
  const std::size_t secondRound = drum.replies.size() - firstRound;
  // Keys are handed over when their question is due, because the prompt also reads keys while it
  // waits. Once as many replies are left as the second round has, the first is used up and the
  // failure screen needs its key and the "y"; with no replies left, the "n" ends the run.
  drum.afterExchange = [&] {
    if (drum.replies.size() == secondRound) keys.Type(" y"); // the failure, the retry
    else if (drum.replies.empty()) keys.Type("n");            // no other bank
  };
  // The name is given this once. The retry must not ask again, or the script would run out and Run
  // would return a screen.
  keys.Type("1\r\r");
  const std::string left = Run(5, kImageTypeSp12SoundBank, 1);
  EXPECT_EQ(left, "") << left;
  EXPECT_TRUE(drum.replies.empty());
  ASSERT_EQ(Files().size(), 1u);
  std::vector<std::uint8_t> stored;
  std::int32_t reason = -1;
  const LocationRecord written = FileLocation("Images/" + Files().front(), kImageTypeSp12SoundBank);
  ASSERT_TRUE(
      ReadSp12FileSections(ctx, kSp12SoundKind, 1, 1, written, &stored, nullptr, nullptr, nullptr, &reason).ok());
  EXPECT_EQ(reason, 0);
  // Comes before the comparison, since std::equal reads as far into the stored data as the sent
  // image is long.
  ASSERT_GE(stored.size(), sounds.size());
  EXPECT_TRUE(std::equal(sounds.begin() + 1024, sounds.end(), stored.begin() + 1024)) << stored.size();
}

// A second unload proposes a name no file has: the first unload's bank,
// under the same proposal, is not offered for replacement.
TEST_F(BankUnloadFileTest, ASecondUnloadKeepsTheFirstBank) {
  ConnectSampler();
  std::vector<std::vector<std::uint8_t>> sent;
  for (int round = 0; round < 2; ++round) {
    sim->bankToSend.resize(kEmaxBankDumpBytes);
    for (std::size_t i = 0; i < sim->bankToSend.size(); ++i)
      sim->bankToSend[i] = static_cast<std::uint8_t>(i * 13 + round * 7);
    sent.push_back(sim->bankToSend);
    keys.Type("1\r\r" "n"); // new file, the proposed name, no other bank
    EXPECT_EQ(Run(0, kImageTypeEmaxISounddesigner, 0), "") << ShownText(console);
  }
  // All keys were used and none was missing, so no extra question, such as one about replacing a
  // file, came up in the second round.
  EXPECT_EQ(keys.Remaining(), 0u);
  std::vector<std::string> files = Files();
  std::sort(files.begin(), files.end());
  ASSERT_EQ(files.size(), 2u) << ShownText(console);
  // The first file is the shorter name, the second its numbered kin.
  if (files[0].size() > files[1].size()) std::swap(files[0], files[1]);
  // After the ordering by length, file k belongs to round k, and the first bank must still be byte
  // for byte what was sent.
  for (std::size_t k = 0; k < 2; ++k) {
    const std::string stored = drive_->ReadHostFile("Images/" + files[k]);
    EXPECT_EQ(std::vector<std::uint8_t>(stored.begin(), stored.end()), sent[k]) << files[k];
  }
}

} // namespace
} // namespace qorv
