/*
 * Drives sends, receives and bank operations against a simulated sampler on COM port 3, then
 * checks its memory, the blocks it saw and the result records. The fixture installs the simulator
 * and a fake clock, and its Send and Receive turn an address range into a call with a fresh port
 * record. The addressing mode decides what the start means: 0 an offset in the bank image, 1 a
 * window 40 pages up, 2 a plain address in bank 1, 3 the whole bank. Faults are scripted in the
 * simulator before the call, and where nothing may go out the COM call count is compared before
 * and after.
 */
#include "samplers/emu2/emu2_link.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "emu2_link_sim.h"
#include "platform/testing/temp_drive.h"
#include "platform/time.h"
#include "prefs/port_settings.h"
#include "records/bank_record.h"
#include "samplers/emu2/emu2_bank.h"
#include "samplers/emu2/emu2_bank_rules.h"

namespace qorv {
namespace {

// The term i / 251 keeps the pattern from repeating every 256 bytes. With i * 31 alone all pages
// would be equal, and a page stored in the wrong place would go unnoticed.
std::vector<std::uint8_t> Pattern(std::size_t n, unsigned seed = 7) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>((i * 31 + seed + i / 251) & 0xFF);
  return v;
}

class EiiLinkTest : public ::testing::Test {
protected:
  // Both settings records point at port 3, where the simulator sits. Settings 38 and 39 (fast send
  // and fast receive) are switched off here, so a test that wants them sets them to 1 in its own
  // copy.
  void SetUp() override {
    plat::SetClock(&clock_);
    sim_ = std::make_shared<testing::EiiSimPeer>();
    plat::testing::SetComPeer(3, sim_);
    ResetPortDefaults(ctx_, 1, eii_);
    eii_.portNumber = 3;
    SetPortSetting(eii_, 38, 0);
    SetPortSetting(eii_, 39, 0);
    ResetPortDefaults(ctx_, 7, dpx_);
    dpx_.portNumber = 3;
  }
  // The clock and the COM peer are registered globally, but clock_ dies with the fixture, so both
  // registrations must be withdrawn here.
  void TearDown() override {
    plat::testing::SetComPeer(3, nullptr);
    plat::SetClock(nullptr);
  }
  // The first byte of data belongs to address start, not to offset 0 of the bank, so data needs
  // just length bytes.
  ResultRecord Send(const PortSettings& s, int mode, std::int32_t start, std::int32_t length,
                    const std::vector<std::uint8_t>& data) {
    PortRecord record;
    EiiBankDataRead range;
    range.startAddress = start;
    range.length = length;
    range.addressingMode = mode;
    return SendEiiBankData(ctx_, s, record, range, data.data());
  }
  // The caller sizes out to at least length bytes beforehand; only its raw pointer is passed on.
  ResultRecord Receive(const PortSettings& s, int mode, std::int32_t start, std::int32_t length,
                       std::vector<std::uint8_t>* out) {
    PortRecord record;
    EiiBankDataRead range;
    range.startAddress = start;
    range.length = length;
    range.addressingMode = mode;
    return ReceiveEiiBankData(ctx_, s, record, range, out->data());
  }
  // The simulator logs block reads in the same list, so they are filtered out before blocks are
  // counted or compared.
  std::vector<testing::EiiBlockSeen> Writes() const {
    std::vector<testing::EiiBlockSeen> w;
    for (const auto& b : sim_->blocks)
      if (b.write) w.push_back(b);
    return w;
  }
  CallContext ctx_;
  plat::testing::FakeClock clock_;
  std::shared_ptr<testing::EiiSimPeer> sim_;
  PortSettings eii_, dpx_;
};

// Offset 0 lies at address 0x9600 of bank 1, which is page 150. Bank 1 holds 106 pages and banks 2
// to 15 hold 128 each, 1898 pages or 485888 bytes together. The send stops one byte short, so the
// last block has 255 bytes.
TEST_F(EiiLinkTest, AWholeBankFillsBanksOneToFifteenInWholePages) {
  const std::vector<std::uint8_t> image = Pattern(kEiiMemorySize);
  const ResultRecord r = Send(eii_, 3, 0, kEiiHighestOffset, image);
  ASSERT_EQ(r.code, 0) << r.text;
  const auto w = Writes();
  ASSERT_FALSE(w.empty());
  EXPECT_EQ(w.front().bank, 1);
  EXPECT_EQ(w.front().page, 150);
  EXPECT_EQ(w.front().byte, 0);
  EXPECT_EQ(w.front().length, 256);
  EXPECT_EQ(w.back().bank, 15);
  EXPECT_EQ(w.back().page, 255);
  EXPECT_EQ(w.back().length, 255);
  for (std::size_t i = 0; i + 1 < w.size(); ++i) ASSERT_EQ(w[i].length, 256) << i;
  EXPECT_EQ(sim_->Image(kEiiHighestOffset), std::vector<std::uint8_t>(image.begin(), image.end() - 1));
  EXPECT_EQ(sim_->ImageByte(kEiiHighestOffset), 0); // the last byte stays behind
}

// With blocks of 128 bytes each page takes two, at byte 0 and byte 128, which makes 485888 / 128 =
// 3796 blocks. Here the last byte of the memory is sent too.
TEST_F(EiiLinkTest, ADpx1TakesTheWholeBankInHalfPages) {
  const std::vector<std::uint8_t> image = Pattern(kEiiMemorySize, 3);
  const ResultRecord r = Send(dpx_, 3, 0, kEiiMemorySize, image);
  ASSERT_EQ(r.code, 0) << r.text;
  const auto w = Writes();
  ASSERT_EQ(w.size(), static_cast<std::size_t>(kEiiMemorySize / 128));
  for (const auto& b : w) ASSERT_EQ(b.length, 128);
  EXPECT_EQ(w[0].byte, 0);
  EXPECT_EQ(w[1].byte, 128);
  EXPECT_EQ(w[1].page, w[0].page);
  EXPECT_EQ(w.back().byte, 128);
  EXPECT_EQ(w.back().page, 255);
  EXPECT_EQ(sim_->Image(kEiiMemorySize), image);
}

// A block ends at the packet size, at the page end or at the end of the range, whichever comes
// first. For offset 10, length 300 and packet 100, the third block starts at byte 210 and gets
// only the 46 bytes left in page 150; the remaining 54 go to page 151.
TEST_F(EiiLinkTest, BlocksNeverReachPastTheRange) {
  const struct {
    int mode;
    std::int32_t start, length, packet;
    std::vector<std::vector<int>> blocks; // page, byte, length
  } cases[] = {
      {2, 0x2604, 12, 256, {{0x26, 0x04, 12}}},
      {2, 0x2604, 12, 5, {{0x26, 0x04, 5}, {0x26, 0x09, 5}, {0x26, 0x0E, 2}}},
      {0, 10, 300, 100, {{150, 10, 100}, {150, 110, 100}, {150, 210, 46}, {151, 0, 54}}},
      {1, 0x220, 16, 256, {{0x02 + 40, 0x20, 16}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    sim_->blocks.clear();
    PortSettings s = eii_;
    // Setting 4 is the packet size, the upper limit of one block.
    SetPortSetting(s, 4, c.packet);
    const std::vector<std::uint8_t> data = Pattern(static_cast<std::size_t>(c.length));
    ASSERT_EQ(Send(s, c.mode, c.start, c.length, data).code, 0);
    const auto w = Writes();
    ASSERT_EQ(w.size(), c.blocks.size());
    for (std::size_t i = 0; i < w.size(); ++i) {
      EXPECT_EQ(w[i].page, c.blocks[i][0]);
      EXPECT_EQ(w[i].byte, c.blocks[i][1]);
      EXPECT_EQ(w[i].length, c.blocks[i][2]);
    }
    // The receive uses the same range and packet size, so a wrong address shared by both
    // directions is caught only by the block list above.
    std::vector<std::uint8_t> back(static_cast<std::size_t>(c.length));
    ASSERT_EQ(Receive(s, c.mode, c.start, c.length, &back).code, 0);
    EXPECT_EQ(back, data);
  }
}

TEST_F(EiiLinkTest, WrongAddressingIsRefusedBeforeThePortOpens) {
  // Both buffers are longer than the longest range tried, 485889 bytes, so a range accepted by
  // mistake would still stay inside them.
  const std::vector<std::uint8_t> data(kEiiMemorySize + 8, 0);
  std::vector<std::uint8_t> out(kEiiMemorySize + 8, 0x5A);
  const int before = plat::testing::CountComCalls();
  // Mode 3 takes only start 0 with the full length, so start 1 and a length of 485886 are refused.
  // In mode 2 the range must end within 64 KB, and 65530 + 12 = 65542 does not. Sends report 2521
  // and receives 2522.
  const struct {
    bool send;
    int mode;
    std::int32_t start, length;
    int code;
  } cases[] = {
      {true, 3, 1, kEiiHighestOffset, 2521},   {true, 3, 0, 485886, 2521},
      {false, 3, 1, kEiiHighestOffset, 2522},  {false, 3, 0, 485886, 2522},
      {false, 0, 0, kEiiMemorySize + 1, 2522}, {true, 2, 65530, 12, 2521},
      {false, 0, -4, 16, 2522},
  };
  for (const auto& c : cases) {
    const ResultRecord r = c.send ? Send(eii_, c.mode, c.start, c.length, data) : Receive(eii_, c.mode, c.start, c.length, &out);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.severity, 'F');
  }
  EXPECT_EQ(plat::testing::CountComCalls(), before);
  // A refused receive must leave the caller's buffer as it was.
  EXPECT_EQ(out[0], 0x5A);
  // The reason code is the start and the length joined by a dot.
  const ResultRecord r = Send(eii_, 3, 1, kEiiHighestOffset, data);
  EXPECT_NE(r.text.find("Reasoncode is 1.485887. QORV can not continue"), std::string::npos) << r.text;
}

// The check splits the image at a and b: bytes below a and from b on are needed, those between are
// skipped. The expected number of bytes is therefore a + (485887 - b).
TEST_F(EiiLinkTest, AFastSendOfANullBankCarriesOnlyItsLowMemory) {
  std::vector<std::uint8_t> image;
  std::int32_t size = 0;
  ASSERT_EQ(BuildNullPresetBankImage(ctx_, &image, &size).code, 0);
  image.resize(kEiiMemorySize, 0);
  std::int32_t a = 0, b = 0;
  ASSERT_NE(CheckEiiFastLoadBank(ctx_, 1, 0, kImageTypeEmuIIBank, image, &a, &b), 0);
  PortSettings s = eii_;
  SetPortSetting(s, 38, 1);
  ASSERT_EQ(Send(s, 3, 0, kEiiHighestOffset, image).code, 0);
  std::int32_t sent = 0;
  for (const auto& w : Writes()) sent += w.length;
  // When b is at or past the send limit there is no upper part, and the difference would be zero
  // or negative.
  if (b >= kEiiHighestOffset) EXPECT_EQ(sent, a);
  else EXPECT_EQ(sent, a + (kEiiHighestOffset - b));
  // The sums above would also hold for a split that skips nothing, so this makes sure something
  // was left out.
  EXPECT_LT(sent, kEiiHighestOffset);
  for (std::int32_t o = 0; o < a; ++o) ASSERT_EQ(sim_->ImageByte(o), image[static_cast<std::size_t>(o)]) << o;
}

// Setting 39 asks for a fast receive, but the pattern holds no bank from which a gap could be
// worked out. The receive must then fall back to the full range instead of failing or skipping.
TEST_F(EiiLinkTest, AReceiveOfMemoryWithoutABankReadsItAll) {
  const std::vector<std::uint8_t> image = Pattern(kEiiHighestOffset, 11);
  for (std::int32_t o = 0; o < kEiiHighestOffset; ++o) sim_->SetImageByte(o, image[static_cast<std::size_t>(o)]);
  PortSettings s = eii_;
  SetPortSetting(s, 39, 1);
  std::vector<std::uint8_t> out(kEiiHighestOffset, 0);
  const ResultRecord r = Receive(s, 3, 0, kEiiHighestOffset, &out);
  ASSERT_EQ(r.code, 0) << r.text;
  EXPECT_EQ(out, image);
}

// The sampler holds 0xEE in the gap and the output buffer starts as 0x11. The result equals the
// image only if the gap is neither read from the sampler nor left as it was, but filled with
// zeros.
TEST_F(EiiLinkTest, AFastReceiveOfANullBankSkipsTheEmptyMiddle) {
  std::vector<std::uint8_t> image;
  std::int32_t size = 0;
  ASSERT_EQ(BuildNullPresetBankImage(ctx_, &image, &size).code, 0);
  image.resize(kEiiHighestOffset, 0);
  std::vector<std::uint8_t> memory = image;
  std::int32_t a = 0, b = 0;
  ASSERT_NE(CheckEiiFastLoadBank(ctx_, 2, 1, kImageTypeEmuIIBank, image, &a, &b), 0);
  // b can lie beyond the received range, so the loop stops at the end of the buffer.
  for (std::int32_t o = a; o < (b < kEiiHighestOffset ? b : kEiiHighestOffset); ++o) memory[static_cast<std::size_t>(o)] = 0xEE;
  for (std::int32_t o = 0; o < kEiiHighestOffset; ++o) sim_->SetImageByte(o, memory[static_cast<std::size_t>(o)]);
  PortSettings s = eii_;
  SetPortSetting(s, 39, 1);
  std::vector<std::uint8_t> out(kEiiHighestOffset, 0x11);
  ASSERT_EQ(Receive(s, 3, 0, kEiiHighestOffset, &out).code, 0);
  EXPECT_EQ(out, image); // the skipped bytes are 0
}

// From offset 100 the 600 bytes go out as blocks of 156, 256 and 188, each with an early 'A'. A
// single attention message shows that none of these answers was taken for an error that needs a
// resynchronisation.
TEST_F(EiiLinkTest, AnAcknowledgeBeforeTheReadyAnswerCountsAsReady) {
  sim_->ackBeforeReady = true;
  const std::vector<std::uint8_t> data = Pattern(600);
  ASSERT_EQ(Send(eii_, 0, 100, 600, data).code, 0);
  EXPECT_EQ(sim_->CountMessages(0xFC), 1);
  std::vector<std::uint8_t> back(600);
  ASSERT_EQ(Receive(eii_, 0, 100, 600, &back).code, 0);
  EXPECT_EQ(back, data);
}

// One attention message opens the link and each of the two wrong answers costs another, hence 3.
// The range runs from bank 1 through bank 2 and, from offset 59904, into bank 3, so the later bank
// changes must still work after the recovery.
TEST_F(EiiLinkTest, AWrongSelectAnswerResynchronises) {
  sim_->wrongSelectAnswers = 2;
  const std::vector<std::uint8_t> data = Pattern(40000);
  ASSERT_EQ(Send(eii_, 0, 20000, 40000, data).code, 0);
  EXPECT_EQ(sim_->CountMessages(0xFC), 3);
  std::vector<std::uint8_t> back(40000);
  ASSERT_EQ(Receive(eii_, 0, 20000, 40000, &back).code, 0);
  EXPECT_EQ(back, data);
}

TEST_F(EiiLinkTest, ThreeWriteTimeOutsPassTheFourthFails) {
  // The first write is the computer-control message at MIDI speed.
  PortSettings s = eii_;
  // Three time-outs are survived even with setting 8 at 1, so they are not limited by that
  // setting. Both Windows time-out codes count towards the same limit.
  SetPortSetting(s, 8, 1);
  sim_->writeErrors = {0, plat::ERROR_TIMEOUT, plat::ERROR_SEM_TIMEOUT, plat::ERROR_TIMEOUT};
  const std::vector<std::uint8_t> data = Pattern(16);
  EXPECT_EQ(Send(s, 2, 0x100, 16, data).code, 0);
  // The leading 0 lets the computer-control write succeed, so the four time-outs all hit later
  // writes. 1460 in the text is ERROR_TIMEOUT.
  sim_->writeErrors = {0, plat::ERROR_TIMEOUT, plat::ERROR_TIMEOUT, plat::ERROR_TIMEOUT, plat::ERROR_TIMEOUT};
  const ResultRecord r = Send(s, 2, 0x100, 16, data);
  EXPECT_EQ(r.code, 1000);
  EXPECT_NE(r.text.find("failed. ReasonCode is 1460."), std::string::npos) << r.text;
}

// The same silence has its own code for each direction, 1007 for a send and 990 for a receive.
TEST_F(EiiLinkTest, ASilentSamplerEndsAtTheHandshakeLimit) {
  sim_->silent = true;
  const std::vector<std::uint8_t> data = Pattern(16);
  ResultRecord r = Send(eii_, 2, 0x100, 16, data);
  EXPECT_EQ(r.code, 1007);
  // Setting 2 (25) attention bytes in a row, and one more.
  EXPECT_NE(r.text.find("ReasonCode is 3/26-600/26-25/"), std::string::npos) << r.text;
  EXPECT_NE(r.text.find("/0-0-0"), std::string::npos) << r.text;
  std::vector<std::uint8_t> out(16);
  r = Receive(eii_, 2, 0x100, 16, &out);
  EXPECT_EQ(r.code, 990);
}

// Attention and select-bank are still answered, so only the block write itself is repeated. The
// simulator drops out before it expects data, so each repeated announcement is counted as a 0xFF
// message. Setting 6 limits the repeats, with one more for the first try.
TEST_F(EiiLinkTest, ADpx1SilentAfterABlockWriteIsNotAskedForever) {
  sim_->silentAfterBlock = true;
  const std::vector<std::uint8_t> data = Pattern(16);
  const ResultRecord r = Send(dpx_, 2, 0x100, 16, data);
  EXPECT_EQ(r.code, 1007);
  EXPECT_LE(sim_->CountMessages(0xFF), GetPortSetting(dpx_, 6) + 1);
}

// ---- Operations ----

class EiiLinkOperationsTest : public EiiLinkTest {
protected:
  plat::testing::TempDrive drive_{'T'};
};

// The bank starts at byte 0 of a bank file but at kEiiFloppyBankStart in a floppy image. The
// filler of 0x33 in front would show up in the sampler if the offset were ignored.
TEST_F(EiiLinkOperationsTest, UploadReadsTheBankWhereItsImageTypeHoldsIt) {
  const std::vector<std::uint8_t> bank = Pattern(kEiiMemorySize, 5);
  std::string file(reinterpret_cast<const char*>(bank.data()), bank.size());
  ASSERT_TRUE(drive_.WriteHostFile("bank.eii", file));
  ASSERT_TRUE(drive_.WriteHostFile("disk.img", std::string(kEiiFloppyBankStart, '\x33') + file));
  const struct {
    const char* name;
    ImageType imageType;
    bool dpx1;
  } cases[] = {{"bank.eii", kImageTypeEmuIIBank, false},
               {"disk.img", kImageTypeEmuIIFloppyImage, false},
               {"bank.eii", kImageTypeEmuIIBank, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim_->blocks.clear();
    // The cases send the same bank, so without clearing the memory a later case could pass on the
    // bytes of an earlier one.
    for (auto& m : sim_->memory) std::fill(m.begin(), m.end(), 0);
    LocationRecord where;
    where.imageType = c.imageType;
    where.fullPath = drive_.Win(c.name);
    const ResultRecord r = UploadEiiBankFile(ctx_, c.dpx1 ? dpx_ : eii_, where, {});
    ASSERT_EQ(r.code, 0) << r.text;
    std::int32_t sent = 0;
    for (const auto& w : Writes()) sent += w.length;
    EXPECT_EQ(sent, c.dpx1 ? kEiiMemorySize : kEiiHighestOffset);
    EXPECT_EQ(sim_->Image(sent), std::vector<std::uint8_t>(bank.begin(), bank.begin() + sent));
  }
}

// The file is read in full before the port is opened, so a missing file must cause no COM call and
// no message.
TEST_F(EiiLinkOperationsTest, AFailedFileReadTouchesNoLink) {
  LocationRecord where;
  where.imageType = kImageTypeEmuIIBank;
  where.fullPath = drive_.Win("missing.eii");
  const int before = plat::testing::CountComCalls();
  EXPECT_NE(UploadEiiBankFile(ctx_, eii_, where, {}).code, 0);
  EXPECT_EQ(plat::testing::CountComCalls(), before);
  EXPECT_TRUE(sim_->messages.empty());
}

TEST_F(EiiLinkOperationsTest, UnloadWritesTheSamplersMemoryExactly) {
  const std::vector<std::uint8_t> image = Pattern(kEiiHighestOffset, 9);
  for (std::int32_t o = 0; o < kEiiHighestOffset; ++o) sim_->SetImageByte(o, image[static_cast<std::size_t>(o)]);
  LocationRecord where;
  where.imageType = kImageTypeEmuIIBank;
  where.fullPath = drive_.Win("out.eii");
  // The old file is longer than a bank, so its tail would remain if the write did not shorten it
  // to 485887 bytes.
  ASSERT_TRUE(drive_.WriteHostFile("out.eii", std::string(600000, 'x')));
  const ResultRecord r = UnloadEiiBankToFile(ctx_, eii_, where, {});
  ASSERT_EQ(r.code, 0) << r.text;
  const std::string written = drive_.ReadHostFile("out.eii");
  ASSERT_EQ(written.size(), static_cast<std::size_t>(kEiiHighestOffset));
  EXPECT_EQ(std::vector<std::uint8_t>(written.begin(), written.end()), image);

  // A failed receive leaves the file as it was.
  sim_->silent = true;
  EXPECT_NE(UnloadEiiBankToFile(ctx_, eii_, where, {}).code, 0);
  EXPECT_EQ(drive_.ReadHostFile("out.eii"), written);
}

// Only the header is put into the simulator; the rest of its memory stays zero. The expected
// values come from running the address check on the same header bytes, so the received header must
// lead to the same record and the same two addresses.
TEST_F(EiiLinkOperationsTest, TheHeaderFillsTheRecordAsTheBankCheckDoes) {
  std::vector<std::uint8_t> image;
  std::int32_t size = 0;
  ASSERT_EQ(BuildNullPresetBankImage(ctx_, &image, &size).code, 0);
  for (std::int32_t o = 0; o < kEiiHeaderSize; ++o) sim_->SetImageByte(o, image[static_cast<std::size_t>(o)]);
  PortRecord record;
  BankRecord got;
  std::int32_t voicesEnd = 0, sequenceStart = 0;
  const ResultRecord r = ReceiveEiiBankHeader(ctx_, eii_, record, got, &voicesEnd, &sequenceStart);
  ASSERT_EQ(r.code, 0) << r.text;
  BankRecord want;
  InitBankRecord(ctx_, &want);
  std::int32_t v = 0, q = 0;
  ASSERT_EQ(ValidateEiiBankAddresses(ctx_, std::span<const std::uint8_t>(image.data(), kEiiHeaderSize), 1, &want, &v, &q).code, 0);
  EXPECT_EQ(got.name, want.name);
  EXPECT_EQ(got.voiceAddress, want.voiceAddress);
  EXPECT_EQ(got.presetAddress, want.presetAddress);
  EXPECT_EQ(got.startupPreset, want.startupPreset);
  EXPECT_EQ(got.samplerCode, 5);
  EXPECT_EQ(voicesEnd, v);
  EXPECT_EQ(sequenceStart, q);
  EXPECT_EQ(record.comState, 0);
}

TEST_F(EiiLinkOperationsTest, AVoiceThatIsNotThereIsReported) {
  std::vector<std::uint8_t> image;
  std::int32_t size = 0;
  ASSERT_EQ(BuildNullPresetBankImage(ctx_, &image, &size).code, 0);
  // The list starts with an entry to show that a failed search empties it.
  std::vector<int> voices{42};
  const ResultRecord r = FindEiiVoicesOfSample(ctx_, image.data(), image.size(), 57, voices);
  EXPECT_EQ(r.code, 1116);
  EXPECT_EQ(r.text, "Voice 57 can not be found in the EII bank. Perhaps the voice contains errors.");
  EXPECT_TRUE(voices.empty());
}

// An address of -1 marks a voice that does not exist. Voices count from 1, so voice 1 is entry 0
// at offset 1280 and voice 2 is at 1536.
BankRecord BankWithVoices() {
  BankRecord bank;
  bank.voiceAddress.fill(-1);
  bank.voiceAddress[0] = 1280;
  bank.voiceAddress[1] = 1536;
  return bank;
}

// Both layers use voice 1. The tests rely on words 0, 2, 9, 11 and 12, and on word 10 not being
// negative.
EiiKeySampleRecord KeyRecord() {
  EiiKeySampleRecord key;
  for (auto& layer : key.layers) {
    layer.voice = 1;
    layer.control = 0x10;
    layer.words = {1000, 0, 1, 0, 0, 0, 0, 0, 0, 30000, 0, 100, 900};
  }
  return key;
}

TEST_F(EiiLinkOperationsTest, KeyVoicesGetRangeLoopAndControlBytes) {
  EiiKeySampleRecord key = KeyRecord();
  // 0xFF means that the layer has no voice, so one voice is updated and one control command
  // follows.
  key.layers[1].voice = 0xFF;
  EiiKeyVoiceUpdate update;
  PortRecord record;
  const ResultRecord r = UpdateEiiKeyVoices(ctx_, eii_, record, BankWithVoices(), key, update);
  ASSERT_EQ(r.code, 0) << r.text;
  // Range start: 30000 + 38400 as three bytes at voice offset 1280 + 211.
  EXPECT_EQ(sim_->ImageByte(1280 + 211), (68400) & 0xFF);
  EXPECT_EQ(sim_->ImageByte(1280 + 212), (68400 >> 8) & 0xFF);
  EXPECT_EQ(sim_->ImageByte(1280 + 213), 68400 >> 16);
  EXPECT_EQ(sim_->ImageByte(1280 + 214), 1000 & 0xFF);
  EXPECT_EQ(sim_->ImageByte(1280 + 215), 1000 >> 8);
  // Word 11 is added to the range start, 68400 + 100 = 68500 with low byte 0x94. The length is
  // word 12 less word 11, 900 - 100 = 800 with low byte 0x20.
  EXPECT_EQ(sim_->ImageByte(1280 + 205), (68500) & 0xFF);
  EXPECT_EQ(sim_->ImageByte(1280 + 208), 800 & 0xFF);
  // The control block: 0xC6 at byte 2 and control + cut flag + 4 x word 2.
  EXPECT_EQ(sim_->memory[1][0x2606], 0xC6);
  EXPECT_EQ(sim_->memory[1][0x260A], 0x10 + 0 + 4);
  EXPECT_EQ(sim_->controlCommands, 1);
  // The final system bytes.
  EXPECT_EQ(sim_->memory[1][0x258C], 0);
  EXPECT_EQ(sim_->memory[1][0x243A], 0xFF);
  EXPECT_EQ(sim_->memory[1][0x243B], 0);
}

// Selector 2 on both layers leaves nothing to do, and the port is not even opened. Layers without
// a voice are different: they skip the voice data and the control command, but the closing system
// bytes are still written.
TEST_F(EiiLinkOperationsTest, KeyVoiceUpdatesThatSendNothingOrOnlyTheEnd) {
  PortRecord record;
  EiiKeyVoiceUpdate both;
  both.layer1Selector = 2;
  both.layer2Selector = 2;
  const int before = plat::testing::CountComCalls();
  ASSERT_EQ(UpdateEiiKeyVoices(ctx_, eii_, record, BankWithVoices(), KeyRecord(), both).code, 0);
  EXPECT_EQ(plat::testing::CountComCalls(), before);

  EiiKeySampleRecord none = KeyRecord();
  none.layers[0].voice = 0xFF;
  none.layers[1].voice = 0xFF;
  // A value other than 0xFF is planted so that the check below proves a write.
  sim_->memory[1][0x243A] = 0x77;
  ASSERT_EQ(UpdateEiiKeyVoices(ctx_, eii_, record, BankWithVoices(), none, {}).code, 0);
  EXPECT_EQ(sim_->controlCommands, 0);
  EXPECT_EQ(sim_->memory[1][0x243A], 0xFF);
  EXPECT_EQ(Writes().size(), 3u);
}

// The first layer is valid and only the second is bad. Both must be checked before anything is
// sent, or the sampler would be left with half an update.
TEST_F(EiiLinkOperationsTest, AnUnacceptableLayerSendsNothing) {
  EiiKeySampleRecord key = KeyRecord();
  key.layers[1].words[10] = -1;
  PortRecord record;
  const int before = plat::testing::CountComCalls();
  const ResultRecord r = UpdateEiiKeyVoices(ctx_, eii_, record, BankWithVoices(), key, {});
  EXPECT_EQ(r.code, 1117);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(r.text, "The sample parameters for the selected key are not accepted by QORV. QORV will stop.");
  EXPECT_EQ(plat::testing::CountComCalls(), before);
  EXPECT_TRUE(sim_->messages.empty());
}

// Five busy answers mean six commands in all, repeated without a new attention message. A sampler
// that stays busy must end in an error and not in an endless loop.
TEST_F(EiiLinkOperationsTest, TheControlCommandWaitsOutABusySampler) {
  PortRecord record;
  sim_->busyControl = 5;
  ASSERT_EQ(SendEiiControlCommand(ctx_, eii_, record, 7).code, 0);
  EXPECT_EQ(sim_->controlCommands, 6);
  EXPECT_EQ(sim_->CountMessages(0xFC), 0);
  sim_->busyControl = -1;
  const ResultRecord r = SendEiiControlCommand(ctx_, eii_, record, 7);
  EXPECT_EQ(r.code, 1122);
  EXPECT_EQ(r.text, "There is a communication problem with the EII. ReasonCode is 3.");
}

TEST_F(EiiLinkOperationsTest, TheControlCommandWriteFailure) {
  PortRecord record;
  PortSettings s = eii_;
  SetPortSetting(s, 8, 2);
  // The first write succeeds and the next two fail with error 5, which is enough with setting 8 at
  // 2. Unlike a time-out, this error counts against that setting.
  sim_->writeErrors = {0, 5, 5};
  const ResultRecord r = SendEiiControlCommand(ctx_, s, record, 7);
  EXPECT_EQ(r.code, 1118);
  EXPECT_EQ(r.text, "Writing data to EII failed. ReasonCode is 5.");
}

} // namespace
} // namespace qorv
