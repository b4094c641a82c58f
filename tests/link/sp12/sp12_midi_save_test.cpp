/*
 * Receives SAVE transfers from a scripted drum machine, into memory and into a sound bank file.
 * Each scripted data message carries packed blocks in its main part and usually a count message in
 * its trailing part, and the tests compare the stored bytes, the acknowledgements sent and the
 * failure codes. Where a transfer goes wrong, they also check that no bytes count as stored or
 * that an existing file keeps its contents. The file tests read the result back and load it as a
 * bank, which ties the transfer to the image loader.
 */
#include "link/sp12/sp12_midi_save.h"

#include <gtest/gtest.h>

#include "catalogue/image_types.h"
#include "filesys/filesys_fixture.h"
#include "link/sp12_drum_machine.h"
#include "samplers/sp12/sp12_file.h"
#include "samplers/sp12/sp12_image_builder.h"
#include "samplers/sp12/sp12_load.h"
#include "samplers/sp12/sp12_names.h"

namespace qorv::testing {
namespace {

using namespace sp12sim;
using sp12test::SequenceImage;
using sp12test::SoundImage;

PortSettings SaveSettings() {
  PortSettings s;
  for (auto [n, v] : std::vector<std::pair<int, int>>{
           {14, 3000}, {19, 75}, {26, 7037}, {27, 298}, {28, 8}, {29, 3}, {30, 5}, {33, 256}, {34, 250}})
    SetPortSetting(s, n, v);
  return s;
}

const Bytes kAbort = {0xF0, 0x18, 0x01, 0x21, 0xF7};

// A sound bank of 10 blocks: the directory and 1536 bytes of samples.
Bytes SavedSounds() {
  SoundImage image;
  // 1000 words take 1500 bytes, which the image rounds up to 1536, or 6 blocks behind the 4 of the
  // directory.
  image.Words(1000, 0).RamSound(0, 0, 1000);
  for (std::size_t i = 1024; i < image.bytes.size(); ++i) image.bytes[i] = static_cast<std::uint8_t>(i * 5 + 1);
  return image.bytes;
}

class Sp12Save : public FilesysTest {
protected:
  // The process reset of the fixture puts the real link back: the drum
  // machine comes after it.
  void SetUp() override {
    FilesysTest::SetUp();
    sim = std::make_unique<DrumMachine>(ctx);
  }
  void TearDown() override {
    // The reverse of SetUp: the machine puts back the earlier services of ctx before the base
    // fixture is taken down.
    sim.reset();
    FilesysTest::TearDown();
  }
  ResultRecord Receive(int kind = 0) {
    // Refilled with zeros for each call, so bytes of an earlier case can't make a comparison
    // succeed. The buffer is far larger than the 2560 bytes of the test bank.
    buffer.assign(197632, 0);
    return ReceiveSp12MidiSave(ctx, SaveSettings(), buffer, kind, ProgressPart{.progressShare = 1000}, &outcome);
  }
  std::vector<std::uint8_t> ReadAll(const std::string& name) {
    const std::string s = drive_->ReadHostFile(name);
    return std::vector<std::uint8_t>(s.begin(), s.end());
  }
  CallContext ctx;
  std::unique_ptr<DrumMachine> sim;
  Bytes buffer;
  Sp12SaveOutcome outcome;
};

TEST_F(Sp12Save, AWholeSoundBankLandsBlockByBlock) {
  const Bytes data = SavedSounds();
  // The first number of a count message is the running total and the second the blocks of this
  // message, hence 4, 4 and then 10, 6. The end message is accepted because the 10 blocks complete
  // the bank.
  sim->Then(DataMessage(data, 0, 4), Count(4, 4)).Then(DataMessage(data, 4, 6), Count(10, 6)).Then(EndMessage());
  const ResultRecord r = Receive();
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(outcome.bytesStored, 2560);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), buffer.begin()));
  // Opening, then one acknowledgement per data message.
  ASSERT_EQ(sim->sent.size(), 3u);
  EXPECT_EQ(sim->sent[0], Bytes({0xF0, 0x18, 0x01, 0x41, 0xF7}));
  EXPECT_EQ(sim->sent[2], Bytes({0xF0, 0x18, 0x01, 0x20, 0xF7}));
  EXPECT_EQ(sim->CountSent(kAbort), 0);
}

TEST_F(Sp12Save, WrongMessagesEndTheSaveWithTheAbortMessage) {
  const Bytes sounds = SavedSounds();
  const Bytes sequences = SequenceImage().bytes;
  struct Case {
    const char* what;
    std::function<void(DrumMachine&)> script;
    int code;
    const char* text;
    int command;
  };
  // The middle number in the reason codes is a length. Five blocks make a message of 4 + 5 * 293 +
  // 1 = 1470 bytes, refused because the first message must hold the four directory blocks. The
  // last case shows that a good first message does not help if the end comes before the rest.
  const std::vector<Case> cases = {
      {"end first", [](DrumMachine& m) { m.Then(EndMessage()); }, 1759,
       "The SP-12 has aborted the MIDI data transfer before completion.", 0},
      {"a LOAD request", [](DrumMachine& m) { m.Then(Request(0, 4)); }, 1749,
       "The received command is a LOAD command.", 1},
      {"another message", [](DrumMachine& m) { m.Then(Short(0x33)); }, 1749,
       "The received command is an unknown command.", 2},
      {"five blocks first", [&](DrumMachine& m) { m.Then(DataMessage(sounds, 0, 5), Count(5, 5)); }, 1762,
       "Reasoncode is 7-1470-0.", 0},
      {"sequences for sounds", [&](DrumMachine& m) { m.Then(DataMessage(sequences, 0, 4), Count(4, 4)); }, 1761,
       "is SEQUENCE data instead of the expected SOUND data.", 0},
      {"not a whole number of blocks",
       [&](DrumMachine& m) {
         Bytes bad = DataMessage(sounds, 0, 4);
         // The extra byte goes in before the F7, so the message still ends properly and only its
         // length is wrong: 4 * 293 + 1 = 1173 packed bytes.
         bad.insert(bad.end() - 1, 0x11);
         m.Then(bad, Count(4, 4));
       },
       1762, "Reasoncode is 1-1173-0.", 0},
      {"end before all came",
       [&](DrumMachine& m) { m.Then(DataMessage(sounds, 0, 4), Count(4, 4)).Then(EndMessage()); }, 1759,
       "aborted", 0},
  };
  for (const Case& c : cases) {
    DrumMachine machine(ctx);
    c.script(machine);
    const ResultRecord r = Receive();
    EXPECT_EQ(r.code, c.code) << c.what << ": " << r.text;
    EXPECT_NE(r.text.find(c.text), std::string::npos) << c.what << ": " << r.text;
    EXPECT_EQ(outcome.commandIndex, c.command) << c.what;
    // Holds for the last case too, where four good blocks had already arrived: a failed save
    // reports nothing as stored.
    EXPECT_EQ(outcome.bytesStored, 0) << c.what;
    EXPECT_EQ(machine.CountSent(kAbort), 1) << c.what;
  }
}

TEST_F(Sp12Save, MoreThanTwentyFourBlocksIsInvalidDataNotAFatalEnd) {
  // The wide wait after a missing count has room for more than 24 blocks.
  const Bytes data = SavedSounds();
  const Bytes big = DataMessage(Bytes(25 * 256, 0), 0, 25);
  // The second message has no count, and that is what widens the following wait. Its 25 blocks
  // make 4 + 25 * 293 + 1 = 7330 bytes, too long for an ordinary wait, and the reason code names
  // the 7325 packed ones.
  sim->Then(DataMessage(data, 0, 4), Count(4, 4)).Then(DataMessage(data, 4, 2)).Then(big, Count(31, 25));
  PortSettings settings = SaveSettings();
  // Raised from 256 so that the wide wait can take the whole message with its F7. Receive uses the
  // unchanged settings, so the service is called directly here.
  SetPortSetting(settings, 33, 8192);
  buffer.assign(197632, 0);
  const ResultRecord r = ReceiveSp12MidiSave(ctx, settings, buffer, 0, ProgressPart{.progressShare = 1000}, &outcome);
  EXPECT_EQ(r.code, 1762) << r.text;
  EXPECT_EQ(r.severity, 'E');
  EXPECT_NE(r.text.find("Reasoncode is 1-7325-0."), std::string::npos) << r.text;
  EXPECT_EQ(sim->CountSent(kAbort), 1);
}

TEST_F(Sp12Save, AMessageLongerThanTheReceiveAreaIsInvalidDataNotAnUnknownCommand) {
  // 25 and 30 blocks do not fit the 7037 bytes of an ordinary wait: no F7 arrives.
  for (int blocks : {25, 30}) {
    DrumMachine machine(ctx);
    machine.Then(DataMessage(Bytes(static_cast<std::size_t>(blocks) * 256, 0), 0, blocks), Count(blocks, blocks));
    const ResultRecord r = Receive();
    EXPECT_EQ(r.code, 1762) << blocks << ": " << r.text;
    EXPECT_EQ(r.severity, 'E');
    EXPECT_NE(r.text.find("The MIDI data sent by the SP-12 is invalid. Reasoncode is 1-7033-0."), std::string::npos)
        << r.text;
    EXPECT_EQ(outcome.commandIndex, 0) << blocks;
    EXPECT_EQ(outcome.bytesStored, 0) << blocks;
    EXPECT_EQ(machine.CountSent(kAbort), 1) << blocks;
  }
}

TEST_F(Sp12Save, AWrongCountIsIgnoredAndAMissingOneMakesTheNextWaitSearch) {
  const Bytes data = SavedSounds();
  sim->Then(DataMessage(data, 0, 4), Count(4, 4))
      .Then(DataMessage(data, 4, 2), Count(99, 2))
      .Then(DataMessage(data, 6, 2))
      .Then(DataMessage(data, 8, 2), Count(10, 2))
      .Then(EndMessage());
  const ResultRecord r = Receive();
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_TRUE(std::equal(data.begin(), data.end(), buffer.begin()));
  ASSERT_EQ(sim->waits.size(), 5u);
  // Wait 2 follows the wrong count and wait 3 the missing one. Only the latter changes to mode 4,
  // where the wait is given the four header bytes of a data message to look for.
  EXPECT_EQ(sim->waits[2].receiveMode, 1);
  EXPECT_EQ(sim->waits[3].receiveMode, 4);
  EXPECT_EQ(std::vector<std::uint8_t>(sim->waits[3].collectorPrefix, sim->waits[3].collectorPrefix + 4),
            Bytes({0xF0, 0x18, 0x01, 0x06}));
}

TEST_F(Sp12Save, ATimeOutAfterTheFirstMessageNamesTheNoKey) {
  // The hint makes sense only once data has begun to arrive, so it must be absent when the very
  // first wait times out.
  const char* sentence = "by pressing NO on the SP-12 during the unload.";
  {
    DrumMachine first(ctx);
    first.TimesOut();
    const ResultRecord r = Receive();
    EXPECT_EQ(r.code, 1046);
    EXPECT_EQ(r.text.find(sentence), std::string::npos) << r.text;
  }
  DrumMachine later(ctx);
  later.Then(DataMessage(SavedSounds(), 0, 4), Count(4, 4)).TimesOut();
  const ResultRecord r = Receive();
  EXPECT_EQ(r.code, 1046);
  EXPECT_NE(r.text.find(sentence), std::string::npos) << r.text;
}

TEST_F(Sp12Save, UnloadingKeepsUsableNamesOtherwiseDefaultNamesAndTheFileLoads) {
  const Bytes data = SavedSounds();
  struct Case {
    const char* what;
    bool existing;
    Bytes names;
    bool kept;
  };
  std::vector<std::pair<std::string, std::string>> named(32);
  named[0] = {"Kick Mine", ""};
  const Bytes good = sp12test::SoundNames(named);
  // Each row gets a file of its own, so the names found afterwards can come only from that row's
  // old file or from the defaults. The 40 bytes of FF stand for a name part that can't be used.
  for (const Case& c : std::vector<Case>{{"usable names", true, good, true},
                                         {"broken names", true, Bytes(40, 0xFF), false},
                                         {"no file", false, {}, false}}) {
    const std::string name = std::string("save_") + (c.existing ? (c.kept ? "a" : "b") : "c") + ".sp1";
    if (c.existing) WriteBytes(name, sp12test::File(SavedSounds(), c.names));
    const LocationRecord target = FileLocation(name, kImageTypeSp12SoundBank);
    DrumMachine machine(ctx);
    machine.Then(DataMessage(data, 0, 4), Count(4, 4)).Then(DataMessage(data, 4, 6), Count(10, 6)).Then(EndMessage());
    int command = -1, kind = -1;
    const ResultRecord r =
        UnloadSp12ToFile(ctx, SaveSettings(), target, 1, ProgressPart{.progressShare = 1000}, &command, &kind);
    ASSERT_TRUE(r.ok()) << c.what << ": " << r.text;
    EXPECT_EQ(command, 0);
    EXPECT_EQ(kind, 1);
    const Bytes file = ReadAll(name);
    // The data begins at byte 512, and the file must be longer than 512 + 2560 because names
    // follow the data, even when no file existed before.
    ASSERT_GT(file.size(), 512u + data.size());
    EXPECT_TRUE(std::equal(data.begin(), data.end(), file.begin() + 512)) << c.what;
    BankRecord bank;
    std::int32_t reason = -1;
    ASSERT_TRUE(LoadSp12Image(ctx, 1, 0, kImageTypeSp12SoundBank, &target, {}, {}, &bank, 1, &reason).ok()) << c.what;
    EXPECT_EQ(bank.status, kStatusValid) << c.what;
    // Compares two truth values, so the case fails both when usable names are lost and when the
    // name turns up where defaults are expected.
    EXPECT_EQ(bank.voices[0].name == "Kick Mine", c.kept) << c.what << ": " << bank.voices[0].name;
  }
}

TEST_F(Sp12Save, AFailedSaveLeavesTheOldFileAsItWas) {
  const Bytes old = sp12test::File(SavedSounds(), sp12test::SoundNames());
  WriteBytes("keep.sp1", old);
  const LocationRecord target = FileLocation("keep.sp1", kImageTypeSp12SoundBank);
  // The time-out comes after one accepted message, when the transfer has really begun. The old
  // file must still be the same byte for byte, so it may not be touched before the save is
  // complete.
  sim->Then(DataMessage(SavedSounds(), 0, 4), Count(4, 4)).TimesOut();
  int command = -1, kind = -1;
  const ResultRecord r =
      UnloadSp12ToFile(ctx, SaveSettings(), target, 1, ProgressPart{.progressShare = 1000}, &command, &kind);
  EXPECT_EQ(r.code, 1046);
  EXPECT_EQ(ReadAll("keep.sp1"), old);
}

} // namespace
} // namespace qorv::testing
