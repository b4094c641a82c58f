// WAV files made in tests: raw chunk bytes, samples, and a drive P: with the
// program in P:\QORV\ and a Wav folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/image_types.h"
#include "files/program_drive_fixture.h"
#include "prefs/working_folders.h"
#include "wav/wav_file.h"
#include "wav/wav_records.h"

namespace qorv::testing {

using Bytes = std::vector<std::uint8_t>;

// Low byte first; bits above the lower 16 are dropped, which AppendLe32 and negative samples rely
// on.
inline void AppendLe16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void AppendLe32(Bytes& b, std::uint32_t v) {
  AppendLe16(b, v & 0xFFFF);
  AppendLe16(b, v >> 16);
}
inline void AppendText(Bytes& b, const std::string& t) { b.insert(b.end(), t.begin(), t.end()); }

// A chunk: id, the given size field and the payload (padded to even when asked).
inline Bytes Chunk(const std::string& id, const Bytes& payload, bool pad = true) {
  Bytes b;
  AppendText(b, id);
  // The size field counts the payload alone, neither the 8 bytes of chunk header nor the pad byte
  // added below.
  AppendLe32(b, static_cast<std::uint32_t>(payload.size()));
  b.insert(b.end(), payload.begin(), payload.end());
  if (pad && payload.size() % 2 == 1) b.push_back(0);
  return b;
}

// The byte rate and the frame size are derived from the other values: 22050 Hz, stereo, 16 bits
// give 88200 and 4.
inline Bytes FmtPayload(std::uint32_t tag, std::uint32_t channels, std::uint32_t rate, std::uint32_t bits) {
  Bytes b;
  AppendLe16(b, tag);
  AppendLe16(b, channels);
  AppendLe32(b, rate);
  AppendLe32(b, rate * channels * bits / 8);
  AppendLe16(b, channels * bits / 8);
  AppendLe16(b, bits);
  return b;
}

struct SmplLoopSpec {
  std::uint32_t type = 0;
  std::uint32_t start = 0;
  std::uint32_t end = 0; // inclusive, as stored
  std::uint32_t playCount = 0;
};

// Builds 36 bytes of header and 24 for each loop. The default of declared writes the true loop
// count; another value lets a test store a count that disagrees with the loops that follow.
inline Bytes SmplPayload(const std::vector<SmplLoopSpec>& loops, std::uint32_t declared = 0xFFFFFFFF) {
  Bytes b;
  // The fourth of these seven fields is the MIDI unity note, 60 being middle C; the others stay 0.
  for (int i = 0; i < 7; ++i) AppendLe32(b, i == 3 ? 60 : 0);
  AppendLe32(b, declared == 0xFFFFFFFF ? static_cast<std::uint32_t>(loops.size()) : declared);
  AppendLe32(b, 0);
  std::uint32_t cue = 0;
  for (const SmplLoopSpec& l : loops) {
    AppendLe32(b, cue++);
    AppendLe32(b, l.type);
    AppendLe32(b, l.start);
    AppendLe32(b, l.end);
    AppendLe32(b, 0);
    AppendLe32(b, l.playCount);
  }
  return b;
}

// RIFF/WAVE around the chunks, its size made right unless given.
inline Bytes RiffWave(const std::vector<Bytes>& chunks, std::int64_t riffSize = -1, const std::string& form = "WAVE") {
  Bytes body;
  AppendText(body, form);
  for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
  Bytes b;
  AppendText(b, "RIFF");
  // The RIFF size covers the form type and the chunks but not the 8 bytes before them. A mono
  // 16-bit file of 20 samples has 4 + 24 + 48 = 76 here and is 84 bytes long.
  AppendLe32(b, riffSize >= 0 ? static_cast<std::uint32_t>(riffSize) : static_cast<std::uint32_t>(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

inline Bytes Samples(const std::vector<std::int16_t>& values) {
  Bytes b;
  for (std::int16_t v : values) AppendLe16(b, static_cast<std::uint16_t>(v));
  return b;
}

// The index counts samples, not bytes, from the start of b, so a caller with a whole file must
// first cut off its header.
inline std::int16_t SampleAt(const Bytes& b, std::size_t index) {
  return static_cast<std::int16_t>(b[2 * index] | (b[2 * index + 1] << 8));
}

inline std::uint32_t Le32At(const Bytes& b, std::size_t off) {
  // The top byte is widened to unsigned before the shift; as a promoted int, a value of 0x80 or
  // more would be shifted into the sign bit.
  return b[off] | (b[off + 1] << 8) | (b[off + 2] << 16) | (static_cast<std::uint32_t>(b[off + 3]) << 24);
}

class WavTest : public ProgramDriveTest {
protected:
  // The base class has to run first, as drive_ is used right after it. The temporary folder must
  // be both present on the drive and registered in ctx, since conversions put their intermediate
  // files there.
  void SetUp() override {
    ProgramDriveTest::SetUp();
    ASSERT_TRUE(drive_->MakeHostFolder("QORV/Wav"));
    ASSERT_TRUE(drive_->MakeHostFolder("QORV/Temp"));
    SetTypeFolder(ctx, kImageTypeTemporary, 0, "P:\\QORV\\Temp\\");
    ASSERT_EQ(GetTypeFolder(ctx, kImageTypeTemporary), "P:\\QORV\\Temp\\");
  }
  void Put(const std::string& name, const Bytes& bytes) {
    // A failed ASSERT leaves just this function, so the test that called it carries on.
    ASSERT_TRUE(drive_->WriteHostFile("QORV/Wav/" + name, std::string(bytes.begin(), bytes.end()))) << name;
  }
  Bytes Get(const std::string& name) const {
    const std::string s = drive_->ReadHostFile("QORV/Wav/" + name);
    return Bytes(s.begin(), s.end());
  }
  std::string Path(const std::string& name) const { return Win("Wav\\" + name); }
  WavFileRecord Record(const std::string& name, std::int32_t id = 0) {
    WavFileRecord r;
    r.id = id;
    r.name = name;
    r.path = Path(name);
    return r;
  }
  // Reads a file's header; the record's status tells the verdict.
  WavFileRecord Read(const std::string& name, int loopChoice = 0) {
    WavFileRecord r = Record(name);
    // EXPECT is needed here because ASSERT works only in functions returning void.
    const ResultRecord res = ReadWavFile(ctx, loopChoice, r);
    EXPECT_TRUE(res.ok()) << res.text;
    return r;
  }
  // A valid mono or stereo file of the given samples (interleaved).
  void PutPcm(const std::string& name, int channels, std::uint32_t rate, const std::vector<std::int16_t>& samples,
              const std::vector<SmplLoopSpec>& loops = {}) {
    std::vector<Bytes> chunks{Chunk("fmt ", FmtPayload(1, channels, rate, 16))};
    // Without loops no smpl chunk is written, and the data then start at byte 44.
    if (!loops.empty()) chunks.push_back(Chunk("smpl", SmplPayload(loops)));
    chunks.push_back(Chunk("data", Samples(samples)));
    Put(name, RiffWave(chunks));
  }
};

} // namespace qorv::testing
