// Single Akai files: byte 0 picks program, sample or drum settings, the rest
// is the file; the single-file check runs on it and the sample header parse
// on its first 150 bytes; the parsed sample's WAV form and internal settings
// are made, and its header written again parses back to the same sample.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unistd.h>
#include <vector>

#include "catalogue/image_types.h"
#include "fuzz/fuzz_buffer.h"
#include "fuzz/fuzz_target.h"
#include "platform/testing/temp_drive.h"
#include "records/location.h"
#include "samplers/akai/akai_reading.h"
#include "samplers/akai/akai_sample.h"
#include "samplers/akai/akai_sample_wav.h"
#include "samplers/akai/akai_sample_write.h"
#include "wav/wav_records.h"

namespace {

using namespace qorv;

// Indexed by byte 0 modulo 3, so byte 0 = 5 picks the drum type.
constexpr ImageType kAkaiFileTypes[3] = {kImageTypeAkaiProgram, kImageTypeAkaiSample, kImageTypeAkaiDrums};

} // namespace

QORV_FUZZ_TARGET(akai_file) {
  if (size < 1) return;
  CallContext ctx;
  // The parse gets 150 bytes whatever the input's length: an input of 11 bytes supplies 10 and the
  // other 140 stay zero.
  std::vector<std::uint8_t> header(150, 0);
  std::copy(data + 1, data + 1 + std::min<std::size_t>(size - 1, 150), header.begin());
  AkaiSample sample = NewAkaiSample(ctx);
  int usable = 0;
  // Arbitrary bytes must not make the parse itself fail; an unusable header is reported through
  // usable and the status instead.
  QORV_FUZZ_CHECK(ParseAkaiSampleHeader(ctx, data[0] & 1, -1, header, &sample, &usable).ok());
  QORV_FUZZ_CHECK(usable == 0 || sample.status == 1 || sample.status == 98);
  QORV_FUZZ_CHECK(sample.semitones >= 0 && sample.semitones <= 99 && sample.cents >= 0 && sample.cents <= 99);

  WavFileRecord wav;
  const ResultRecord filled = FillWavRecordFromAkaiSample(ctx, sample, 1, &wav);
  // This holds both ways: an empty sample must be refused, and any other must be accepted.
  QORV_FUZZ_CHECK(filled.ok() == (sample.length != 0));
  if (filled.ok()) {
    // dataEnd is the last data byte, not one past it, and a frame takes two bytes: with dataStart
    // 44 and length 100, dataEnd is 243 and fileSize 244.
    QORV_FUZZ_CHECK(wav.dataEnd + 1 == wav.dataStart + 2 * sample.length && wav.fileSize == wav.dataEnd + 1);
    // A loop's end may equal the sample's length, but a used loop may not be empty.
    for (const WavLoop& l : wav.loops[kLoopForward])
      if (l.used == 1) QORV_FUZZ_CHECK(l.start < l.end && l.end <= sample.length);
  }
  SampleInfo info;
  const ResultRecord described = MakeSampleInfoFromAkaiSample(ctx, sample, 1, "Q:\\x.wav", &info);
  // Looser than the WAV check above: an empty sample may fail here but need not.
  QORV_FUZZ_CHECK(described.ok() || sample.length == 0);
  // Only status 1 is written back; a sample with status 98 may be usable, yet is not held to the
  // round trip.
  if (sample.status == 1) {
    std::vector<std::uint8_t> again(150, 0);
    QORV_FUZZ_CHECK(BuildAkaiSampleHeader(ctx, sample, again).ok());
    AkaiSample back = NewAkaiSample(ctx);
    int backUsable = 0;
    // The same bit of byte 0 is passed as in the first parse, so that a difference can come only
    // from the written header.
    QORV_FUZZ_CHECK(ParseAkaiSampleHeader(ctx, data[0] & 1, -1, again, &back, &backUsable).ok());
    QORV_FUZZ_CHECK(back.status == sample.status && back.length == sample.length &&
                    back.playStart == sample.playStart && back.playEnd == sample.playEnd &&
                    back.loopCount == sample.loopCount && back.playMode == sample.playMode &&
                    back.rate == sample.rate && back.rootKey == sample.rootKey &&
                    back.nominalRate == sample.nominalRate);
    for (int k = 0; k < kAkaiLoopSlots; ++k)
      QORV_FUZZ_CHECK(back.loops[k].endPosition == sample.loops[k].endPosition &&
                      back.loops[k].length == sample.loops[k].length &&
                      back.loops[k].holdTime == sample.loops[k].holdTime &&
                      back.loops[k].finePosition == sample.loops[k].finePosition);
  }

  plat::testing::TempDrive drive('Q');
  // The process id keeps fuzz processes running side by side from overwriting each other's file.
  const std::string name = "akai" + std::to_string(getpid()) + ".bin";
  // The file gets everything after byte 0, not just the 150 header bytes. A failed write ends the
  // input quietly, as it says nothing about the reader.
  if (!drive.WriteHostFile(name, fuzz::AsText(data + 1, size - 1))) return;
  LocationRecord location;
  InitLocation(ctx, &location);
  location.imageType = kAkaiFileTypes[data[0] % 3];
  location.name = name;
  location.fullPath = drive.Win(name);
  DiskIndexEntry entry;
  const ResultRecord r = CheckAkaiFileCharacteristics(ctx, location, &entry);
  // A refusal is fine for fuzzed bytes, but it must carry a nonzero code.
  QORV_FUZZ_CHECK(r.ok() || r.code != 0);
  // An accepted file is presented as an index of one entry, occupying one cluster.
  if (r.ok()) QORV_FUZZ_CHECK(entry.clusterCount == 1 && entry.state == 0x80);
}
