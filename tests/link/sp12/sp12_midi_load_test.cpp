/*
 * Serves LOAD requests to a scripted drum machine and checks both the result record and what went
 * over the wire. A test queues the machine's messages first. Serve then copies the data into the
 * fixture, builds the item tables where the mode needs them and runs the service, after which the
 * sent data messages are unpacked and compared with the same 256-byte blocks of the data. The
 * script has to be complete before the call, because receives take replies in order and an empty
 * script answers with the time-out 1046. The last tests check the ready poll, the data kind and
 * the simulator's own packing.
 */
#include "link/sp12/sp12_midi_load.h"

#include <gtest/gtest.h>

#include "link/sp12_drum_machine.h"
#include "link/sp12/sp12_midi_poll.h"
#include "samplers/sp12/sp12_image_builder.h"
#include "samplers/sp12/sp12_item_spans.h"
#include "samplers/sp12/sp12_midi_blocks.h"

namespace qorv {
namespace {

using namespace sp12sim;
using sp12test::SoundImage;

PortSettings Sp12Settings() {
  PortSettings s;
  for (auto [n, v] : std::vector<std::pair<int, int>>{
           {14, 3000}, {19, 75}, {25, 0}, {26, 7037}, {27, 298}, {28, 8}, {29, 3}, {30, 5}, {33, 256}, {34, 250}})
    SetPortSetting(s, n, v);
  return s;
}

const Bytes kAbort = {0xF0, 0x18, 0x01, 0x21, 0xF7};
const Bytes kAcknowledge = {0xF0, 0x18, 0x01, 0x20, 0xF7};

// Member order matters: sp12 swaps the services of ctx when it is built and puts them back when it
// goes, so ctx must be declared first and thus destroyed last. A test that needs a fresh script
// for each case builds a local DrumMachine on the same ctx, which stands in front of sp12 until
// its scope ends.
class Sp12Load : public ::testing::Test {
protected:
  // Serves data in a mode; the tables are built from the data for item modes.
  ResultRecord Serve(const Bytes& data, int mode, int itemType = 0, int itemNumber = -1, int refuseSongs = 0) {
    // Kept in the fixture because FileBlocks cuts the expected blocks from data_ after the service
    // has returned.
    data_ = data;
    Sp12ItemSpanLoad spans;
    spans.fromMemory = 1;
    spans.image = data_;
    if (mode != 0) {
      const ResultRecord r = LoadSp12ItemSpans(ctx, spans, &bank, &first, &second);
      // An ASSERT would return without a value, which does not compile in a function that returns
      // a ResultRecord. A failed table build is therefore reported and the service still runs.
      EXPECT_TRUE(r.ok()) << r.text;
    }
    Sp12LoadService load;
    load.data = data_;
    load.bank = mode != 0 ? &bank : nullptr;
    load.first = &first;
    load.second = &second;
    load.mode = mode;
    load.itemType = itemType;
    load.itemNumber = itemNumber;
    load.refuseSingleSongs = refuseSongs;
    return ServeSp12MidiLoad(ctx, Sp12Settings(), load, &outcome);
  }
  // Takes the half-open range from..to-1, so FileBlocks(9, 16) gives the 7 blocks at bytes
  // 2304..4095. Serve must have filled data_ before, and to * 256 may not pass its size, as
  // nothing here checks it.
  std::vector<Bytes> FileBlocks(int from, int to) const {
    std::vector<Bytes> out;
    for (int b = from; b < to; ++b) out.emplace_back(data_.begin() + b * 256, data_.begin() + (b + 1) * 256);
    return out;
  }

  CallContext ctx;
  DrumMachine sp12{ctx};
  Bytes data_;
  BankRecord bank;
  std::vector<Sp12ItemSpan> first, second;
  Sp12LoadOutcome outcome;
};

// Two RAM sounds: sound 0 at pages 4..9, sound 1 at pages 9..15; 16 blocks.
Bytes TwoSounds() {
  SoundImage image;
  // The pages follow from 1.5 bytes a word behind the 1024-byte directory. Sound 0 takes bytes
  // 1024..2523 and sound 1 bytes 2524..4023, and as 2523 / 256 and 2524 / 256 are both 9, the two
  // sounds share page 9.
  image.Words(2000, 0).RamSound(0, 0, 1000).RamSound(1, 1000, 1000);
  // Filling starts behind the directory, which must stay as the builder wrote it for the item
  // tables to be built from it.
  for (std::size_t i = 1024; i < image.bytes.size(); ++i) image.bytes[i] = static_cast<std::uint8_t>(i * 7);
  return image.bytes;
}

TEST_F(Sp12Load, AFourBlockRequestIsAcknowledgedThenServedBlockByBlock) {
  const Bytes data = TwoSounds();
  sp12.Load(0, 4).Load(4, 12).Then(EndMessage());
  const ResultRecord r = Serve(data, 0);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_GE(sp12.sent.size(), 6u);
  EXPECT_EQ(sp12.sent[0], Bytes({0xF0, 0x18, 0x01, 0x41, 0xF7}));
  EXPECT_EQ(sp12.sent[1], kAcknowledge);
  // 298 bytes are 4 header bytes, 293 packed bytes for one 256-byte block, and the closing F7.
  for (int i = 2; i < 6; ++i) EXPECT_EQ(sp12.sent[static_cast<std::size_t>(i)].size(), 298u);
  EXPECT_EQ(sp12.Blocks(), FileBlocks(0, 16));
  EXPECT_EQ(outcome.bytesServed, 4096);
  EXPECT_EQ(outcome.resultClass, 0);
  EXPECT_EQ(sp12.CountSent(kAbort), 0);
  EXPECT_EQ(sp12.closes, 1);
}

TEST_F(Sp12Load, ARequestWithTheFirstAcknowledgementGetsTheFirstBlockAtOnce) {
  const Bytes data = TwoSounds();
  // The first block acknowledgement arrives as the trailing part of the request, so three more
  // complete the four blocks. The message after the opening one must then be a data message, with
  // no separate acknowledgement before it.
  sp12.Then(Request(0, 4), BlockAck()).Then(BlockAck()).Then(BlockAck()).Then(BlockAck());
  sp12.Load(4, 12).Then(EndMessage());
  ASSERT_TRUE(Serve(data, 0).ok());
  ASSERT_GE(sp12.sent.size(), 2u);
  EXPECT_EQ(sp12.sent[1].size(), 298u);
  EXPECT_EQ(sp12.Blocks(), FileBlocks(0, 16));
}

TEST_F(Sp12Load, ADirectoryOnlySoundBankEndsWithTheTimeOutAfterItsFourthBlock) {
  const Bytes data = SoundImage().bytes;
  ASSERT_EQ(data.size(), 1024u);
  // The four directory blocks are all the data there is, so the time-out that follows them counts
  // as a normal end. The same silence before any request is the failure 1046 in the next test.
  sp12.Load(0, 4).TimesOut();
  const ResultRecord r = Serve(data, 0);
  EXPECT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(sp12.Blocks(), FileBlocks(0, 4));
}

TEST_F(Sp12Load, FailuresOfAFullLoadAndTheAbortMessageAfterEach) {
  // The script is a function, not a ready machine, because a DrumMachine can't be copied and must
  // stand on ctx only while its own case runs.
  struct Case {
    const char* what;
    std::function<void(DrumMachine&)> script;
    int code;
    int hint;
    const char* text;
  };
  const std::vector<Case> cases = {
      {"end before the last block", [](DrumMachine& m) { m.Load(0, 4).Then(EndMessage()); }, 1777, 1,
       "Perhaps you instructed the SP-12 to LOAD an individual SOUND"},
      {"request past the data", [](DrumMachine& m) { m.Load(0, 4).Then(Request(4, 24)); }, 1776, 0,
       "Reasoncode is 21-4-28-4096-1024."},
      {"a SAVE message", [](DrumMachine& m) { m.Then(DataMessage(Bytes(256, 0), 0, 1)); }, 1774, 0,
       "The received command is a SAVE command."},
      {"a damaged first request", [](DrumMachine& m) { m.Then({0xF0, 0x18, 0x01, 0x04, 0x00}); }, 1778, 0,
       "Reasoncode is 9-"},
      {"a surplus acknowledgement mid-way", [](DrumMachine& m) { m.Load(0, 4).Then(BlockAck()); }, 1778, 0,
       "Reasoncode is 3-"},
      {"silence", [](DrumMachine& m) { m.TimesOut(); }, 1046, 0, "timeout"},
  };
  for (const Case& c : cases) {
    DrumMachine machine(ctx);
    c.script(machine);
    const ResultRecord r = Serve(TwoSounds(), 0);
    EXPECT_EQ(r.code, c.code) << c.what << ": " << r.text;
    // The outcome is not cleared between cases, so the hint 0 of the second case, coming after the
    // 1 of the first, shows that the service writes the field on each call.
    EXPECT_EQ(outcome.hint, c.hint) << c.what;
    EXPECT_NE(r.text.find(c.text), std::string::npos) << c.what << ": " << r.text;
    EXPECT_EQ(machine.CountSent(kAbort), 1) << c.what;
    EXPECT_EQ(outcome.bytesServed, 0) << c.what;
  }
}

TEST_F(Sp12Load, ASurplusAcknowledgementAfterEverythingEndsWithoutAFailure) {
  // All 16 blocks have gone out when the extra acknowledgement comes, so the result is good
  // although the abort message is still sent. With 12 blocks left, the same message is failure
  // 1778 in the test above.
  sp12.Load(0, 4).Load(4, 12).Then(BlockAck());
  const ResultRecord r = Serve(TwoSounds(), 0);
  EXPECT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(sp12.CountSent(kAbort), 1);
}

TEST_F(Sp12Load, AGivenItemAskedAtAnotherPageIsRefusedWithTheHint) {
  // Sound 1 starts at page 9, byte 2304, the number that both texts carry. Page 12 lies inside it
  // and is no start of a sound, while page 4 is where sound 0 starts, which is why only the second
  // text asks about another sound.
  for (auto [start, code, reason] : std::vector<std::tuple<int, int, const char*>>{
           {12, 1780, "Reasoncode is 17-12-2304-0-2001."}, {4, 1780, "LOAD another SOUND ? Reasoncode is 4-2304-0-2001."}}) {
    DrumMachine machine(ctx);
    machine.Load(0, 4).Then(Request(start, 3));
    const ResultRecord r = Serve(TwoSounds(), 1, 2, 1);
    EXPECT_EQ(r.code, code) << r.text;
    EXPECT_NE(r.text.find(reason), std::string::npos) << r.text;
    EXPECT_EQ(outcome.hint, 1);
    EXPECT_EQ(machine.CountSent(kAbort), 1);
  }
}

TEST_F(Sp12Load, AGivenItemIsServedFromItsPage) {
  sp12.Load(0, 4).Load(9, 7).Then(EndMessage());
  const ResultRecord r = Serve(TwoSounds(), 1, 2, 1);
  ASSERT_TRUE(r.ok()) << r.text;
  // The directory goes out before the item, so 4 + 7 = 11 blocks are expected. Page 9 is sent
  // whole, with the end of sound 0 still in it.
  std::vector<Bytes> expected = FileBlocks(0, 4);
  for (const Bytes& b : FileBlocks(9, 16)) expected.push_back(b);
  EXPECT_EQ(sp12.Blocks(), expected);
}

// The drum machine picks the item (mode 2), or the request decides the item of the given kind (mode 1 without a
// number): what it asks for tells one sound from the whole bank, and an end before the item is all sent fails.
TEST_F(Sp12Load, AnItemThatTheRequestPicksIsToldFromTheWholeBank) {
  struct Case {
    int mode, start, count;
    int code, resultClass;
    std::vector<int> items;
  };
  // Seven blocks from page 9 are exactly sound 1, and 12 from page 4 are the rest of the bank.
  // Five blocks from page 4 fall one short of sound 0, which needs pages 4..9, so the end message
  // after them gives 1775. Mode 1 wants a single item and refuses the whole bank with 1780.
  for (const Case& c : std::vector<Case>{{2, 9, 7, 0, 1, {1}},
                                         {2, 4, 12, 0, 0, {}},
                                         {2, 4, 5, 1775, 0, {}},
                                         {1, 9, 7, 0, 1, {1}},
                                         {1, 4, 12, 1780, 0, {}}}) {
    SCOPED_TRACE(::testing::Message() << c.mode << " " << c.start << "+" << c.count);
    DrumMachine machine(ctx);
    machine.Load(0, 4).Load(c.start, c.count).Then(EndMessage());
    // Cleared so that items left by an earlier case can't pass for this one's.
    outcome = Sp12LoadOutcome{};
    const ResultRecord r = Serve(TwoSounds(), c.mode, 2);
    EXPECT_EQ(r.code, c.code) << r.text;
    EXPECT_EQ(machine.CountSent(kAbort), c.code != 0 ? 1 : 0);
    // The class and items in the rows with a failure code are not compared.
    if (c.code != 0) continue;
    std::vector<int> items;
    for (const Sp12ItemSpan& span : outcome.items) items.push_back(span.number);
    EXPECT_EQ(outcome.resultClass, c.resultClass);
    EXPECT_EQ(items, c.items);
    std::vector<Bytes> expected = FileBlocks(0, 4);
    for (const Bytes& b : FileBlocks(c.start, c.start + c.count)) expected.push_back(b);
    EXPECT_EQ(machine.Blocks(), expected);
    EXPECT_EQ(outcome.bytesServed, static_cast<int>(expected.size()) * 256);
  }
  DrumMachine machine(ctx);
  machine.Load(0, 4).Load(4, 12).Then(EndMessage());
  const ResultRecord r = Serve(TwoSounds(), 1, 2);
  EXPECT_NE(r.text.find("does not correspond to an individual SOUND. Perhaps you instructed the SP-12 to perform a "
                        "full file LOAD ? Reasoncode is 4-16-4-1024."),
            std::string::npos)
      << r.text;
  EXPECT_EQ(outcome.hint, 1);
}

TEST_F(Sp12Load, ASingleSongWhileSongsAreRefusedSendsNothing) {
  Sp12LoadService load;
  // No port may be opened for the refusal, so the test checks opens as well as the sent messages.
  // The script stays empty, since no receive should come to use it.
  const Bytes data(1024, 0x17);
  load.data = data;
  load.kind = 1;
  load.mode = 1;
  load.itemType = 1;
  load.itemNumber = 3;
  load.refuseSingleSongs = 1;
  const ResultRecord r = ServeSp12MidiLoad(ctx, Sp12Settings(), load, &outcome);
  EXPECT_EQ(r.code, 1800);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_TRUE(sp12.sent.empty());
  EXPECT_EQ(sp12.opens, 0);
}

// A sound bank of 241 blocks, served in requests of 24 as the drum machine asks.
Bytes LargeSounds() {
  SoundImage image;
  // The 241 blocks fit sample space taken in steps of 512 words, 768 bytes each: 40000 words need
  // 79 steps or 60672 bytes, and with the 1024-byte directory that makes 61696 bytes.
  image.Words(40000, 0).RamSound(0, 0, 40000);
  for (std::size_t i = 1024; i < image.bytes.size(); ++i) image.bytes[i] = static_cast<std::uint8_t>(i * 13);
  return image.bytes;
}

TEST_F(Sp12Load, ADamagedRequestNearBlock128IsWorkedOutAsTheNextBlocks) {
  const Bytes data = LargeSounds();
  ASSERT_EQ(data.size() / 256, 241u);
  sp12.Load(0, 4);
  // Five requests of 24 cover blocks 4..123, and the next one asks for just 3, so that the damaged
  // request falls exactly on block 127.
  for (int s = 4; s < 124; s += 24) sp12.Load(s, 24);
  sp12.Load(124, 3);
  // Block 127: the request arrives without its block number.
  sp12.Then({0xF0, 0x18, 0x01, 0x04, 0x00, 0xF7});
  // The service has to assume 24 blocks from 127 on, so 24 acknowledgements take it to block 150.
  // The loop then goes on at 151 and ends with a request for 18 blocks from 223.
  for (int i = 0; i < 24; ++i) sp12.Then(BlockAck());
  for (int s = 151; s < 241; s += 24) sp12.Load(s, std::min(24, 241 - s));
  sp12.Then(EndMessage());
  const ResultRecord r = Serve(data, 0);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(sp12.Blocks(), FileBlocks(0, 241));
}

TEST_F(Sp12Load, ADamagedRequestFarFromBlock128IsRefused) {
  // The same damaged bytes arrive at block 28, where the service does not fill in the missing
  // numbers but ends with the abort message.
  sp12.Load(0, 4).Load(4, 24).Then({0xF0, 0x18, 0x01, 0x04, 0x00, 0xF7});
  const ResultRecord r = Serve(LargeSounds(), 0);
  EXPECT_EQ(r.code, 1778);
  EXPECT_NE(r.text.find("Reasoncode is 10-"), std::string::npos) << r.text;
  EXPECT_EQ(sp12.CountSent(kAbort), 1);
}

TEST_F(Sp12Load, TheReadyPollTellsNothingTheReadyMessageOrAnotherMessage) {
  struct Case {
    Bytes reply;
    int status;
    const char* text;
    bool open;
  };
  for (const Case& c : std::vector<Case>{{Ready(), 1, "F0 18 01 00 F7", false},
                                         {{0xF0, 0x05}, 2, "F0 05", false},
                                         {{}, 0, "", true}}) {
    DrumMachine machine(ctx);
    machine.Then(c.reply);
    PortRecord record;
    int status = -1;
    // Both results start with values the poll should not leave behind. With an empty text at the
    // start, the silent case could not show that the text was written.
    std::string text = "x";
    const ResultRecord r = PollSp12MidiRequest(ctx, Sp12Settings(), record, 0, &status, &text);
    ASSERT_TRUE(r.ok()) << r.text;
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(text, c.text);
    // The port stays open after silence, so that polling can go on, and is closed once a message
    // has come.
    EXPECT_EQ(GetLinkPortState(ctx, kPortMediumMidi, record), c.open ? 1 : 0);
    EXPECT_TRUE(machine.sent.empty());
  }
}

TEST(Sp12DataKind, TheFirstByteTellsTheKind) {
  CallContext ctx;
  EXPECT_EQ(GetSp12DataKind(ctx, Bytes{0x18, 1}), 0);
  EXPECT_EQ(GetSp12DataKind(ctx, Bytes{0x17}), 1);
  EXPECT_EQ(GetSp12DataKind(ctx, Bytes{0x16}), 2);
  EXPECT_EQ(GetSp12DataKind(ctx, Bytes{}), 2);
}

TEST(Sp12Simulator, ItsOwnPackingAgreesWithTheSystemsBothWays) {
  CallContext ctx;
  Bytes block(256);
  // Since 31 is odd, the 256 bytes take each value once, so each bit position of the packing sees
  // both 0 and 1.
  for (int i = 0; i < 256; ++i) block[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 31 + 7);
  Bytes packed(293);
  ASSERT_TRUE(ConvertSp12MidiBlocks(ctx, 0, block, packed).ok());
  // Blocks() relies on UnpackBlock and the scripted SAVE messages on PackBlock. An error shared by
  // the simulator and the system in one direction would otherwise go unnoticed in the other tests.
  EXPECT_EQ(PackBlock(block.data()), packed);
  EXPECT_EQ(UnpackBlock(packed.data()), block);
}

} // namespace
} // namespace qorv
