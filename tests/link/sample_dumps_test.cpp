/*
 * Runs sample and bank dumps against the simulated sampler and checks both the result codes and
 * the exact messages that went over the line. The fixture's Upload and Download fill the request
 * records for key 40 and call the code under test. A test first sets sampler state or a fault in
 * sim_, then runs a dump, then counts messages by their identifying bytes. Since sim_ keeps its
 * request log and its faults from one dump to the next, tests with several dumps reset whichever
 * of these they depend on.
 */
#include "catalogue/sampler_types.h"
#include "link/sample_dumps.h"

#include <gtest/gtest.h>

#include <numeric>

#include "link_fixture.h"

namespace qorv {
namespace {

class SampleDumpTest : public testing::SimLinkTest {
protected:
  ResultRecord Upload(const std::vector<std::uint8_t>& data, int mode = 0, int format = kDumpEmaxIISamples) {
    SampleDumpUpload u;
    u.medium = settings_.portNumber == 3 && com_ ? kPortMediumRs422 : kPortMediumMidi;
    u.dataFormat = format;
    u.uploadMode = mode;
    u.keyNumber = 40;
    u.layer = 0;
    u.sampleRate = 44100;
    // Only a pointer and a length are passed, so the caller's vector has to live until the upload
    // returns.
    u.data = data.data();
    u.byteCount = static_cast<int>(data.size());
    return UploadSampleDump(ctx_, settings_, u);
  }
  ResultRecord Download(std::vector<std::uint8_t>& out, int firstPart, int* remaining = nullptr, int medium = kPortMediumMidi) {
    SampleDumpDownload d;
    d.samplerType = kSamplerEmaxII;
    d.medium = medium;
    d.dataFormat = kDumpEmaxIISamples;
    d.keyNumber = 40;
    d.destination = out.data();
    d.destinationSize = static_cast<int>(out.size());
    d.firstPartSize = firstPart;
    d.remainingReceived = remaining;
    return DownloadSampleDump(ctx_, settings_, d);
  }
  static std::vector<std::uint8_t> Bytes(int n) {
    std::vector<std::uint8_t> v(static_cast<std::size_t>(n));
    // The values stay within seven bits, as MIDI data must. The pattern repeats after 128 bytes,
    // not after a packet's 120, so swapped packets show: byte 0 is 3 but byte 120 is 75.
    for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((i * 7 + 3) & 0x7F);
    return v;
  }
};

TEST_F(SampleDumpTest, PacketsCarryTheBlockAndZeroFillTheLast) {
  struct Case {
    int bytes;
    int packets;
  };
  // 360 bytes fill three packets of 120 exactly. 362 need a fourth with two data bytes and 118
  // zeros, and an empty sample succeeds without sending a data packet.
  for (const Case c : {Case{360, 3}, Case{362, 4}, Case{0, 0}}) {
    SCOPED_TRACE(c.bytes);
    sim_->requests.clear();
    const auto data = Bytes(c.bytes);
    ASSERT_EQ(Upload(data, 0, kDumpEmaxSamples).code, 0);
    const auto packets = Sent(0x7E, 0x02);
    ASSERT_EQ(static_cast<int>(packets.size()), c.packets);
    for (std::size_t k = 0; k < packets.size(); ++k) {
      EXPECT_EQ(packets[k][4], k % 128);
      for (int i = 0; i < 120; ++i) {
        const std::size_t at = k * 120 + static_cast<std::size_t>(i);
        EXPECT_EQ(packets[k][static_cast<std::size_t>(5 + i)], at < data.size() ? data[at] : 0) << k << " " << i;
      }
    }
  }
}

TEST_F(SampleDumpTest, TheMidiHeaderNamesFormatPeriodAndLength) {
  ASSERT_EQ(Upload(Bytes(300)).code, 0);
  const auto headers = Sent(0x7E, 0x01);
  ASSERT_EQ(headers.size(), 1u);
  const auto& h = headers[0];
  ASSERT_EQ(h.size(), 21u);
  EXPECT_EQ(h[4], 40);
  EXPECT_EQ(h[6], 0x10);
  // The period in nanoseconds goes out as three seven-bit bytes, lowest first: 0x13 + 0x31 * 128 +
  // 0x01 * 16384 = 22675, which is 1000000000 / 44100 rounded down.
  EXPECT_EQ(h[7], 0x13);
  EXPECT_EQ(h[8], 0x31);
  EXPECT_EQ(h[9], 0x01);
  EXPECT_EQ(h[10], 100); // 300 bytes of three each
  EXPECT_EQ(Requests(0x18, 0x21), 1);
}

TEST_F(SampleDumpTest, NaksAreResentFiveTimesAndTheSixthEndsTheUpload) {
  sim_->nakPacket = 1;
  sim_->nakTimes = 5;
  ASSERT_EQ(Upload(Bytes(360)).code, 0);
  // Packets 0 and 2 go once and packet 1 six times, the first try and five resends, which makes
  // eight.
  EXPECT_EQ(Sent(0x7E, 0x02).size(), 8u);
  EXPECT_EQ(sim_->samples[40][0].size(), 120u);
  sim_->requests.clear();
  sim_->nakTimes = 6;
  const ResultRecord r = Upload(Bytes(360));
  EXPECT_EQ(r.code, 1093);
  EXPECT_EQ(r.text, "Communication has been lost and resends failed. Packetnumber is 1.");
}

TEST_F(SampleDumpTest, ACancelMeansNoMemoryOnlyAtTheFirstHandshakeOfANewSample) {
  // The 360 bytes are 120 words, more than the 10 free, so the simulator answers the header itself
  // with a CANCEL.
  sim_->freeSample = 10;
  ResultRecord r = Upload(Bytes(360), 1);
  EXPECT_EQ(r.code, 1092);
  EXPECT_EQ(r.text, "There's not sufficient free memory on the EMAX for receiving the sample");
  EXPECT_TRUE(Sent(0x7E, 0x02).empty());
  sim_->freeSample = 100000;
  // Now the header is accepted and the CANCEL comes at the second data packet, where it must be
  // reported as another error than lack of memory.
  sim_->cancelPacket = 1;
  r = Upload(Bytes(360), 1);
  EXPECT_EQ(r.code, 1048);
}

TEST_F(SampleDumpTest, ABankGoesOverRs422InFullPackets) {
  UsePort(0);
  std::vector<std::uint8_t> image(kEmaxBankDumpBytes, 0x11);
  ASSERT_EQ(UploadBankDump(ctx_, settings_, image.data(), {.progressShare = 1000}).code, 0);
  const auto announce = Sent(0x18, 0x0F);
  ASSERT_EQ(announce.size(), 1u);
  EXPECT_EQ(announce[0], (std::vector<std::uint8_t>{0xF0, 0x18, 0x02, 0x0F, 0xF7}));
  // The simulator takes 553080 bytes for a bank, and 4609 * 120 is exactly that, so no packet is
  // padded.
  EXPECT_EQ(Sent(0x7E, 0x02).size(), 4609u);
  EXPECT_EQ(sim_->receivedBank, image);
}

// Every byte QORV sends takes its time on the line before the sampler has it
// and can answer, as every byte it receives does: an upload lasts at least
// the wire time of all it sent.
TEST_F(SampleDumpTest, AnUploadLastsAtLeastTheWireTimeOfTheBytesSent) {
  struct Case {
    const char* name;
    int port; // -1 MIDI
  };
  for (const Case c : {Case{"sample over MIDI", -1}, Case{"bank over RS422", 0}}) {
    SCOPED_TRACE(c.name);
    if (c.port >= 0) UsePort(c.port);
    sim_->requests.clear();
    const std::uint32_t start = plat::GetTickCount();
    std::vector<std::uint8_t> image(kEmaxBankDumpBytes, 0x11);
    const ResultRecord r = c.port >= 0 ? UploadBankDump(ctx_, settings_, image.data(), {.progressShare = 1000})
                                       : Upload(Bytes(12000));
    ASSERT_EQ(r.code, 0) << r.text;
    const std::uint32_t took = plat::GetTickCount() - start;
    std::size_t sent = 0;
    for (const auto& m : sim_->requests) sent += m.size();
    ASSERT_GT(sent, 10000u);
    // A byte takes ten bits on the line, hence 10000 / baud milliseconds. At 31250 baud the 100
    // sample packets of 127 bytes alone need 4064 ms.
    EXPECT_GE(static_cast<double>(took), static_cast<double>(sent) * 10000.0 / sim_->baud);
  }
}

TEST_F(SampleDumpTest, ASampleOfTwoMillionWordsIsRefusedBeforeTheLinkIsOpened) {
  // 3 << 21 bytes at three per word are 2097152 words, one more than three seven-bit length bytes
  // can hold.
  std::vector<std::uint8_t> data(3u << 21, 0);
  const ResultRecord r = Upload(data);
  EXPECT_EQ(r.code, 1104);
  EXPECT_EQ(r.severity, 'E');
  EXPECT_TRUE(sim_->requests.empty());
}

TEST_F(SampleDumpTest, ADownloadGivesTheSamplersData) {
  sim_->samples[40][0].resize(100);
  std::iota(sim_->samples[40][0].begin(), sim_->samples[40][0].end(), -50);
  std::vector<std::uint8_t> out(300, 0xEE);
  ASSERT_EQ(Download(out, 300).code, 0);
  std::vector<std::int16_t> got;
  // A word is spread over 7, 7 and 2 bits with an offset of 32768. For -50 the offset value is
  // 32718, sent as 63, 115 and 64, and 63 * 512 + 115 * 4 + 2 gives it back.
  for (std::size_t i = 0; i + 2 < out.size(); i += 3)
    got.push_back(static_cast<std::int16_t>(((out[i] & 0x7F) << 9 | (out[i + 1] & 0x7F) << 2 | (out[i + 2] & 0x7F) >> 5) - 32768));
  EXPECT_EQ(got, sim_->samples[40][0]);
  // The last ACK expects nothing: three packets, four handshakes.
  EXPECT_EQ(Requests(0x7E, 0x7F), 4);
}

TEST_F(SampleDumpTest, AnUnreliablePacketEndsTheDownloadWithACancel) {
  sim_->samples[40][0].resize(200);
  struct Case {
    int* fault;
    int code;
  };
  for (const Case c : {Case{&sim_->badChecksumPacket, 1083}, Case{&sim_->wrongNumberPacket, 1084}}) {
    sim_->requests.clear();
    // Both faults are cleared before one is set, or the second pass would still meet the first
    // one.
    sim_->badChecksumPacket = sim_->wrongNumberPacket = -1;
    *c.fault = 2;
    std::vector<std::uint8_t> out(600, 0xEE);
    EXPECT_EQ(Download(out, 600).code, c.code);
    EXPECT_EQ(Requests(0x7E, 0x7E), 0);
    const auto cancels = Sent(0x7E, 0x7D);
    ASSERT_EQ(cancels.size(), 1u);
    // The CANCEL carries number 1, that of the last packet that arrived intact before packet 2
    // failed.
    EXPECT_EQ(cancels[0], (std::vector<std::uint8_t>{0xF0, 0x7E, 0x00, 0x7D, 0x01, 0xF7}));
    EXPECT_EQ(out[0], 0xEE); // the destination is left alone
  }
}

TEST_F(SampleDumpTest, RemainingPointsComeWhenTheSamplerHasThem) {
  SetPortSetting(settings_, 20, 1);
  sim_->samples[40][0].resize(80); // 240 bytes, two packets
  std::vector<std::uint8_t> out(480, 0xEE);
  int remaining = -1;
  ASSERT_EQ(Download(out, 240, &remaining).code, 0);
  EXPECT_EQ(remaining, 0);
  // The sampler had nothing after the first 240 bytes, so the rest of the destination is zeroed
  // and no longer holds the 0xEE fill.
  EXPECT_EQ(out[300], 0);
  // The header still reports 80 points, but the simulator now has 160 to send, so the second half
  // arrives and the flag becomes 1.
  sim_->extraSamplePoints = 80;
  ASSERT_EQ(Download(out, 240, &remaining).code, 0);
  EXPECT_EQ(remaining, 1);
}

TEST_F(SampleDumpTest, ABankDownloadFromAnEmaxIIFailsBeforeTheTimeoutMessage) {
  UsePort(0);
  std::vector<std::uint8_t> image(kEmaxBankDumpBytes, 0);
  const ResultRecord r = DownloadBankDump(ctx_, settings_, image.data(), {.progressShare = 1000});
  EXPECT_EQ(r.code, 1099);
  EXPECT_EQ(r.text, "The connected sampler is not an EMAX-I sampler. Bank downloads are only possible on EMAX-I samplers.");
  EXPECT_EQ(Requests(0x18, 0x21), 0);
}

TEST_F(SampleDumpTest, AnEmaxIBankComesOverRs422) {
  UsePort(0);
  sim_->osName = "SOFTWARE REV.3.2";
  sim_->bankToSend.resize(kEmaxBankDumpBytes);
  // The factor 13 runs through all 256 byte values, so the test also covers bytes above 0x7F,
  // which this dump carries unpacked.
  for (std::size_t i = 0; i < sim_->bankToSend.size(); ++i) sim_->bankToSend[i] = static_cast<std::uint8_t>(i * 13);
  // Data bytes F0 and F7 inside a packet do not end it early.
  sim_->bankToSend[10] = 0xF7;
  sim_->bankToSend[11] = 0xF0;
  std::vector<std::uint8_t> image(kEmaxBankDumpBytes, 0);
  ASSERT_EQ(DownloadBankDump(ctx_, settings_, image.data(), {.progressShare = 1000}).code, 0);
  EXPECT_EQ(image, sim_->bankToSend);
}

} // namespace
} // namespace qorv
