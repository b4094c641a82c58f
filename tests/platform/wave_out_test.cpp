/*
 * Checks wave output from the configuration text down to the samples that come out, using null
 * devices, ALSA's null and file plugins and WAV captures in place of a sound card. A test installs
 * its devices, opens one, then prepares, writes, waits for and unprepares its headers before
 * closing, and compares what was heard with what was written. The platform state is global, so the
 * base fixture resets it on both sides of each test, and the derived one adds a fake clock and a
 * temporary drive for the output files.
 */
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/config.h"
#include "platform/testing/platform_state.h"
#include "platform/testing/temp_drive.h"
#include "platform/testing/wave_capture.h"
#include "platform/time.h"
#include "platform/wave_alsa.h"
#include "platform/wave_out.h"

namespace qorv::plat {
namespace {

class WaveConfigTest : public ::testing::Test {
protected:
  void SetUp() override { testing::ResetPlatformState(); }
  void TearDown() override { testing::ResetPlatformState(); }
};

TEST_F(WaveConfigTest, QuotesKeepCommasAndAlsaNamesStayVerbatim) {
  Configuration cfg = DefaultConfiguration();
  ParseConfigurationText("[wave]\nout0 = \"alsa:plughw:1,0\", name=Card\nout1 = null, rates=44100/22050\n"
                         "in0 = alsa:default\nout2 = /dev/dsp\n",
                         "/base", "qorv.cfg", cfg);
  // The comma inside the quotes stays in the device name, while the one after them starts the name
  // option.
  ASSERT_EQ(cfg.waveDevices.size(), 3u);
  EXPECT_EQ(cfg.waveDevices[0].device, "alsa:plughw:1,0");
  EXPECT_EQ(cfg.waveDevices[0].FindOption("name")->value, "Card");
  EXPECT_EQ(cfg.waveDevices[1].FindOption("rates")->value, "44100/22050");
  EXPECT_EQ(cfg.waveDevices[2].device, "alsa:default");
  EXPECT_EQ(cfg.problems.size(), 1u); // out2 is neither null nor ALSA
  // Here semicolons part the devices. The entry for out0 replaces the one already parsed and keeps
  // its place at the front.
  ParseWaveVariable("out0=null,wav=out/h.wav;out3=alsa:default", "/", cfg);
  EXPECT_EQ(cfg.waveDevices[0].device, "null");
  EXPECT_EQ(cfg.waveDevices.back().device, "alsa:default");
  Configuration none = DefaultConfiguration();
  // A configuration without wave devices gets exactly one, on the default ALSA device, with its
  // key in upper case.
  AddDefaultWaveOut(none);
  ASSERT_EQ(none.waveDevices.size(), 1u);
  EXPECT_EQ(none.waveDevices[0].key, "OUT0");
  EXPECT_EQ(none.waveDevices[0].device, "alsa:default");
}

TEST_F(WaveConfigTest, NullDeviceRefusesImpossibleRatesAndMissingDevices) {
  EXPECT_EQ(waveOutGetNumDevs(), 1u);
  WAVEFORMATEX f;
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = 2;
  f.wBitsPerSample = 16;
  f.nBlockAlign = 4;
  // The other fields agree with this rate (4 bytes per frame times 10000000 is 40000000 bytes per
  // second), so only the rate itself can be the cause of the refusal.
  f.nSamplesPerSec = 10000000;
  f.nAvgBytesPerSec = 40000000;
  // A query opens nothing, which is why the handle pointer may be null.
  EXPECT_EQ(waveOutOpen(nullptr, 0, &f, 0, 0, WAVE_FORMAT_QUERY), WAVERR_BADFORMAT);
  f.nSamplesPerSec = 44100;
  EXPECT_EQ(waveOutOpen(nullptr, 0, &f, 0, 0, WAVE_FORMAT_QUERY), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutOpen(nullptr, 5, &f, 0, 0, WAVE_FORMAT_QUERY), MMSYSERR_BADDEVICEID);
  Configuration cfg = GetConfiguration();
  // The option keeps the device number valid but takes its driver away, so device 0 answers
  // NODRIVER and not BADDEVICEID.
  ParseWaveVariable("out0=null,missing", "/", cfg);
  testing::SetConfiguration(cfg);
  WAVEOUTCAPSA caps;
  EXPECT_EQ(waveOutGetDevCapsA(0, &caps, sizeof caps), MMSYSERR_NODRIVER);
  HWAVEOUT h = 0;
  EXPECT_EQ(waveOutOpen(&h, 0, &f, 0, 0, 0), MMSYSERR_NODRIVER);
}

// Builds a consistent 16-bit format: a frame takes two bytes per channel, so stereo at 44100 has a
// block align of 4 and 176400 bytes per second. Tests that need a bad format spoil single fields
// of the result.
WAVEFORMATEX Pcm16(WORD channels, DWORD rate) {
  WAVEFORMATEX f;
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = channels;
  f.wBitsPerSample = 16;
  f.nBlockAlign = static_cast<WORD>(channels * 2);
  f.nSamplesPerSec = rate;
  f.nAvgBytesPerSec = rate * f.nBlockAlign;
  return f;
}

// Swaps the wave devices of the current configuration and keeps its other settings. The old list
// is cleared first, or its devices would stay beside the new ones and device 0 might not be the
// one under test.
void UseWaveDevices(const std::string& value) {
  Configuration cfg = GetConfiguration();
  cfg.waveDevices.clear();
  ParseWaveVariable(value, "/", cfg);
  testing::SetConfiguration(cfg);
}

// Steps by 7 modulo 256, so the pattern repeats only after 256 bytes; Ramp(3, 1) gives 1, 8, 15.
// Different seeds make blocks that differ from the first byte on, which shows up lost or swapped
// blocks.
std::vector<char> Ramp(std::size_t bytes, int seed) {
  std::vector<char> v(bytes);
  for (std::size_t i = 0; i < bytes; ++i) v[i] = static_cast<char>((i * 7 + seed) & 0xFF);
  return v;
}

// Writes the blocks, lets them play and closes; false when a call fails.
bool PlayBlocks(HWAVEOUT h, std::vector<std::vector<char>>& blocks) {
  // Sized once and never grown: the device holds pointers to the headers while they are queued,
  // and a reallocation would move them.
  std::vector<WAVEHDR> headers(blocks.size());
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    headers[i].lpData = blocks[i].data();
    headers[i].dwBufferLength = static_cast<DWORD>(blocks[i].size());
    if (waveOutPrepareHeader(h, &headers[i], sizeof(WAVEHDR)) != 0) return false;
    if (waveOutWrite(h, &headers[i], sizeof(WAVEHDR)) != 0) return false;
  }
  // Blocks finish in the order they were written, so waiting for the last one is enough. The wait
  // is bounded at 200 sleeps of 10 ms, or 2 seconds, so a stuck device fails the test and does not
  // hang it.
  for (int i = 0; i < 200 && (headers.back().dwFlags & WHDR_DONE) == 0; ++i) Sleep(10);
  for (WAVEHDR& hdr : headers) {
    if ((hdr.dwFlags & WHDR_DONE) == 0) return false;
    // Each header has to be unprepared before the close, and before the vector that holds it goes
    // away.
    if (waveOutUnprepareHeader(h, &hdr, sizeof(WAVEHDR)) != 0) return false;
  }
  return waveOutClose(h) == MMSYSERR_NOERROR;
}

class WaveAlsaTest : public WaveConfigTest {
protected:
  void SetUp() override {
    WaveConfigTest::SetUp();
    // The message list outlives a single test; clearing it makes sure that the messages a test
    // reads are its own.
    alsa::ClearAlsaMessages();
    SetClock(&clock_);
  }
  void TearDown() override {
    // The platform holds a bare pointer to clock_, which dies with the fixture, so it has to be
    // dropped here.
    SetClock(nullptr);
    WaveConfigTest::TearDown();
  }
  testing::FakeClock clock_;
  testing::TempDrive drive_{'T'};
};

TEST_F(WaveAlsaTest, UnreachablePcmAnswersNoDriverAndKeepsStderrClean) {
  UseWaveDevices("out0=alsa:nosuchpcm");
  ::testing::internal::CaptureStderr();
  WAVEOUTCAPSA caps;
  EXPECT_EQ(waveOutGetDevCapsA(0, &caps, sizeof caps), MMSYSERR_NODRIVER);
  const WAVEFORMATEX f = Pcm16(2, 44100);
  HWAVEOUT h = 0;
  EXPECT_EQ(waveOutOpen(&h, 0, &f, 0, 0, 0), MMSYSERR_NODRIVER);
  // The format is a valid one, so even a query has to reach for the PCM to find that it is not
  // there.
  EXPECT_EQ(waveOutOpen(nullptr, 0, &f, 0, 0, WAVE_FORMAT_QUERY), MMSYSERR_NODRIVER);
  // ALSA's library prints its errors to stderr unless told otherwise; they are expected in the
  // message list instead.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ASSERT_FALSE(alsa::AlsaMessages().empty());
  EXPECT_NE(alsa::AlsaMessages().back().find("nosuchpcm"), std::string::npos);
  // An open that failed leaves no capture record.
  EXPECT_TRUE(testing::CapturedWaveOpens().empty());
}

TEST_F(WaveAlsaTest, NullPcmDeclaresSixteenBitRatesAndRefusesOtherFormats) {
  UseWaveDevices("out0=alsa:null,name=Card");
  WAVEOUTCAPSA caps;
  ASSERT_EQ(waveOutGetDevCapsA(0, &caps, sizeof caps), MMSYSERR_NOERROR);
  EXPECT_STREQ(caps.szPname, "Card");
  EXPECT_EQ(caps.wChannels, 2);
  for (DWORD flag : {WAVE_FORMAT_1M16, WAVE_FORMAT_1S16, WAVE_FORMAT_2S16, WAVE_FORMAT_4S16, WAVE_FORMAT_48S16,
                     WAVE_FORMAT_96M16})
    EXPECT_NE(caps.dwFormats & flag, 0u) << flag;
  // Compared as a whole, so a further support bit would fail the test as well.
  EXPECT_EQ(caps.dwSupport, WAVECAPS_VOLUME | WAVECAPS_LRVOLUME);
  struct Case {
    WAVEFORMATEX format;
    MMRESULT expected;
  };
  WAVEFORMATEX eightBit = Pcm16(1, 22050);
  eightBit.wBitsPerSample = 8;
  eightBit.nBlockAlign = 1;
  // Two channels of 16 bits need a block align of 4; with 2 the format contradicts itself and is
  // refused although its rate and channel count are fine.
  WAVEFORMATEX badAlign = Pcm16(2, 22050);
  badAlign.nBlockAlign = 2;
  // Each refused row has one cause: a rate above or below the accepted range, a third channel,
  // eight-bit samples, or the wrong block align.
  const Case cases[] = {
      {Pcm16(2, 44100), MMSYSERR_NOERROR}, {Pcm16(1, 22050), MMSYSERR_NOERROR},
      {Pcm16(2, 10000000), WAVERR_BADFORMAT}, {Pcm16(2, 999), WAVERR_BADFORMAT},
      {Pcm16(3, 44100), WAVERR_BADFORMAT}, {eightBit, WAVERR_BADFORMAT},
      {badAlign, WAVERR_BADFORMAT},
  };
  for (const Case& c : cases)
    EXPECT_EQ(waveOutOpen(nullptr, 0, &c.format, 0, 0, WAVE_FORMAT_QUERY), c.expected)
        << c.format.nChannels << " " << c.format.nSamplesPerSec << " " << c.format.wBitsPerSample;
}

TEST_F(WaveAlsaTest, FilePcmReceivesTheBlocksByteForByte) {
  const std::string raw = drive_.Host("heard.raw");
  // The quotes are needed because the plugin's own arguments contain a comma. The raw format
  // writes no header, so the file can be compared directly with the blocks.
  UseWaveDevices("out0=\"alsa:file:FILE=" + raw + ",FORMAT=raw\"");
  ::testing::internal::CaptureStderr();
  const WAVEFORMATEX f = Pcm16(2, 22050);
  HWAVEOUT h = 0;
  ASSERT_EQ(waveOutOpen(&h, 0, &f, 0, 0, 0), MMSYSERR_NOERROR);
  // The blocks add up to 10000 bytes, or 2500 frames. The last one is shorter than the others, so
  // a tail left behind in a buffer at the close would show as missing bytes.
  std::vector<std::vector<char>> blocks = {Ramp(4096, 1), Ramp(4096, 2), Ramp(1808, 3)};
  ASSERT_TRUE(PlayBlocks(h, blocks));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  std::string expected;
  for (const auto& b : blocks) expected.append(b.begin(), b.end());
  // Read only after PlayBlocks has closed the device, when everything queued has been written out.
  EXPECT_EQ(drive_.ReadHostFile("heard.raw"), expected);
  ASSERT_EQ(testing::CapturedWaveOpens().size(), 1u);
  // The capture record is kept apart from ALSA's file and has to hold the same bytes.
  EXPECT_EQ(std::string(testing::CapturedWaveOpens()[0].heard.begin(), testing::CapturedWaveOpens()[0].heard.end()),
            expected);
}

TEST_F(WaveAlsaTest, VolumeIsAppliedAsAGainPerChannel) {
  const std::string raw = drive_.Host("gain.raw");
  UseWaveDevices("out0=\"alsa:file:FILE=" + raw + ",FORMAT=raw\"");
  const WAVEFORMATEX f = Pcm16(2, 44100);
  HWAVEOUT h = 0;
  ASSERT_EQ(waveOutOpen(&h, 0, &f, 0, 0, 0), MMSYSERR_NOERROR);
  // The low word is the volume of the left channel, the high word that of the right.
  ASSERT_EQ(waveOutSetVolume(h, 0x0000FFFFu), MMSYSERR_NOERROR); // left full, right silent
  // Frames (1000, -1000) and (-32768, 32767).
  std::vector<std::vector<char>> blocks = {{'\xE8', '\x03', '\x18', '\xFC', '\x00', '\x80', '\xFF', '\x7F'}};
  ASSERT_TRUE(PlayBlocks(h, blocks));
  // Samples are little-endian: E8 03 is 1000 and 00 80 is -32768, and both pass unchanged on the
  // left, so full volume neither rounds nor clips. The right samples become zero. The length is
  // given because the text contains zero bytes.
  EXPECT_EQ(drive_.ReadHostFile("gain.raw"), std::string("\xE8\x03\x00\x00\x00\x80\x00\x00", 8));
}

TEST_F(WaveAlsaTest, ResetMarksQueuedBlocksDoneAndCloseThenSucceeds) {
  UseWaveDevices("out0=alsa:null");
  const WAVEFORMATEX f = Pcm16(1, 22050);
  HWAVEOUT h = 0;
  ASSERT_EQ(waveOutOpen(&h, 0, &f, 0, 0, 0), MMSYSERR_NOERROR);
  std::vector<char> data = Ramp(4096, 5);
  WAVEHDR hdr;
  hdr.lpData = data.data();
  hdr.dwBufferLength = 4096;
  ASSERT_EQ(waveOutPrepareHeader(h, &hdr, sizeof hdr), MMSYSERR_NOERROR);
  // Pausing before the write keeps the block in the queue, so the checks below do not depend on
  // how fast the device plays.
  ASSERT_EQ(waveOutPause(h), MMSYSERR_NOERROR);
  ASSERT_EQ(waveOutWrite(h, &hdr, sizeof hdr), MMSYSERR_NOERROR);
  EXPECT_EQ(hdr.dwFlags & WHDR_DONE, 0u); // paused: nothing handed over
  // The refused close leaves the handle valid, and the calls after it still use it.
  EXPECT_EQ(waveOutClose(h), WAVERR_STILLPLAYING);
  // Hands the queued block back marked as done without playing it, which then allows the unprepare
  // and the close.
  ASSERT_EQ(waveOutReset(h), MMSYSERR_NOERROR);
  EXPECT_NE(hdr.dwFlags & WHDR_DONE, 0u);
  ASSERT_EQ(waveOutUnprepareHeader(h, &hdr, sizeof hdr), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
}

TEST_F(WaveAlsaTest, AnOpenThatHeardNothingLeavesNoNumberedFile) {
  const std::string base = drive_.Host("q");
  UseWaveDevices("out0=null,wav=" + base);
  const WAVEFORMATEX f = Pcm16(1, 22050);
  // As the volume is set: opened and closed with nothing played; then a play.
  HWAVEOUT h = 0;
  ASSERT_EQ(waveOutOpen(&h, 0, &f, 0, 0, 0), MMSYSERR_NOERROR);
  ASSERT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
  ASSERT_EQ(waveOutOpen(&h, 0, &f, 0, 0, 0), MMSYSERR_NOERROR);
  std::vector<std::vector<char>> blocks = {Ramp(64, 1)};
  ASSERT_TRUE(PlayBlocks(h, blocks));
  // The silent open did not use up a number, so the one that played gets 001. The size is the
  // 44-byte WAV header plus the 64 bytes played.
  EXPECT_EQ(drive_.ReadHostFile("q_001.wav").size(), 44u + 64u);
  EXPECT_FALSE(std::filesystem::exists(drive_.Host("q_002.wav")));
}

TEST_F(WaveAlsaTest, WavOptionLeavesTheHeardPcmAndItsLogPerOpen) {
  const std::string base = drive_.Host("h");
  UseWaveDevices("out0=null,wav=" + base);
  for (int round = 0; round < 2; ++round) {
    const WAVEFORMATEX f = Pcm16(1, 22050);
    HWAVEOUT h = 0;
    ASSERT_EQ(waveOutOpen(&h, 0, &f, 0, 0, 0), MMSYSERR_NOERROR);
    std::vector<std::vector<char>> blocks = {Ramp(4096, round), Ramp(100, 9)};
    ASSERT_TRUE(PlayBlocks(h, blocks));
    std::string data;
    for (const auto& b : blocks) data.append(b.begin(), b.end());
    // Writes the low n bytes of v, lowest first: le(4196, 4) gives 64 10 00 00, since 4196 is
    // 0x1064.
    auto le = [](std::uint32_t v, int n) {
      std::string s;
      for (int i = 0; i < n; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
      return s;
    };
    // The data is 4096 + 100 = 4196 bytes, and the RIFF size adds the 36 header bytes that follow
    // it. Mono 16-bit at 22050 makes 2 bytes per frame and 44100 bytes per second.
    const std::string expected = "RIFF" + le(36 + 4196, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) +
                                 le(22050, 4) + le(44100, 4) + le(2, 2) + le(16, 2) + "data" + le(4196, 4) + data;
    EXPECT_EQ(drive_.ReadHostFile(round == 0 ? "h_001.wav" : "h_002.wav"), expected) << round;
  }
  // Both opens write to this one log, which carries no number, while each open has a WAV file of
  // its own.
  const std::string log = drive_.ReadHostFile("h.log");
  EXPECT_NE(log.find(" open rate=22050 channels=1\n"), std::string::npos);
  // The start value is left out of the match; only the slot and the byte count are fixed.
  EXPECT_NE(log.find(" write slot=0 bytes=4096 start="), std::string::npos);
  EXPECT_NE(log.find(" write slot=1 bytes=100 start="), std::string::npos);
  std::size_t closes = 0;
  // Each search resumes one character after the last hit, so every close is counted once.
  for (std::size_t at = log.find(" close"); at != std::string::npos; at = log.find(" close", at + 1)) ++closes;
  EXPECT_EQ(closes, 2u);
}

// A new session (the device state reset) numbers its captures on from the
// highest file already there and leaves every earlier file as it was.
TEST_F(WaveAlsaTest, ANewSessionNumbersOnFromTheHighestCaptureThere) {
  const std::string base = drive_.Host("h");
  ASSERT_TRUE(drive_.WriteHostFile("h_001.wav", "first"));
  ASSERT_TRUE(drive_.WriteHostFile("h_007.wav", "seventh"));
  // Two decoys: one has no plain number after the underscore, the other belongs to a different
  // base name. Counting either would push the next number past 008.
  ASSERT_TRUE(drive_.WriteHostFile("h_x12.wav", "not a capture"));
  ASSERT_TRUE(drive_.WriteHostFile("hh_020.wav", "another base"));
  for (int session = 0; session < 2; ++session) {
    // Drops the device state, so the next number has to be worked out from the files on the drive.
    testing::ResetWaveDevices();
    UseWaveDevices("out0=null,wav=" + base);
    const WAVEFORMATEX f = Pcm16(1, 22050);
    HWAVEOUT h = 0;
    ASSERT_EQ(waveOutOpen(&h, 0, &f, 0, 0, 0), MMSYSERR_NOERROR);
    std::vector<std::vector<char>> blocks = {Ramp(64, session)};
    ASSERT_TRUE(PlayBlocks(h, blocks));
  }
  EXPECT_EQ(drive_.ReadHostFile("h_001.wav"), "first");
  EXPECT_EQ(drive_.ReadHostFile("h_007.wav"), "seventh");
  // The highest capture is 007, so the sessions get 008 and 009. The gap from 002 to 006 is not
  // filled.
  EXPECT_EQ(drive_.ReadHostFile("h_008.wav").size(), 44u + 64u);
  EXPECT_EQ(drive_.ReadHostFile("h_009.wav").size(), 44u + 64u);
  EXPECT_FALSE(std::filesystem::exists(drive_.Host("h_002.wav")));
  EXPECT_FALSE(std::filesystem::exists(drive_.Host("h_021.wav")));
}

} // namespace
} // namespace qorv::plat
