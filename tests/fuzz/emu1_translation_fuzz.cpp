// Emulator I data through both translations of the internal bank and back:
// what the parser reads becomes an internal bank on WAV files, goes through
// the conversion passes and the assembly, and every bank made must be
// written and read back with valid samples and the voices it was given. The
// first byte picks the image type (bank file, sound file, disk image) and the
// target's sound mode; the rest is the file, padded to its size.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bank/sample_codec_tables.h"
#include "catalogue/image_types.h"
#include "fuzz/fuzz_drive.h"
#include "fuzz/fuzz_target.h"
#include "internal/emu1/emu1_to_internal.h"
#include "internal/emu1/internal_to_emu1.h"
#include "prefs/working_folders.h"
#include "samplers/emu1/emu1_layout.h"
#include "samplers/emu1/emu1_parser.h"
#include "samplers/emu1/emu1_writer.h"

namespace {

using namespace qorv;

constexpr ImageType kSourceTypes[3] = {kImageTypeEmuIBank, kImageTypeEmuIHalfBank, kImageTypeEmuIFloppyImage};
// Sound mode and target image type.
constexpr struct {
  int soundMode;
  ImageType imageType;
} kTargets[5] = {{0, kImageTypeEmuIBank},
                 {1, kImageTypeEmuIHalfBank},
                 {2, kImageTypeEmuIHalfBank},
                 {3, kImageTypeEmuIHalfBank},
                 {4, kImageTypeEmuIFloppyImage}};

// Every sample is decoded, written as WAV, attenuated, cut, resampled,
// levelled and encoded again per input, so a declared length of tens of
// thousands of points costs a run that much work; the seeds' samples (up to
// 700 points) reach every branch with far fewer. A sample header whose words
// agree (as a valid one's must) and that declares more points than this is
// cut down to at most this many, its loop kept inside and a no-loop marker
// kept as one; any other header is left as it is.
constexpr int kMaxSamplePoints = 2048;

void BoundSampleHeader(std::uint8_t* header) {
  int w[6];
  for (int i = 0; i < 6; ++i) w[i] = header[2 * i] | header[2 * i + 1] << 8;
  const int points = w[1] + w[3] + w[5] + 3; // end - start
  if (points <= kMaxSamplePoints || w[0] + w[1] + 1 != w[2] || w[4] - w[2] - 1 != w[3]) return;
  if (w[3] == 1 && w[1] + 1 == points - 4) { // the no-loop marker: 2 points, 4 before the end
    w[1] = kMaxSamplePoints - 5;
    w[5] = 1;
  } else {
    w[1] = std::min(w[1], kMaxSamplePoints / 2 - 1);
    w[3] = std::min(w[3], kMaxSamplePoints / 2 - 3);
    w[5] = std::min(w[5], kMaxSamplePoints - w[1] - w[3] - 3);
  }
  w[2] = w[0] + w[1] + 1;
  w[4] = w[2] + w[3] + 1;
  for (int i = 0; i < 6; ++i) {
    header[2 * i] = static_cast<std::uint8_t>(w[i] & 0xFF);
    header[2 * i + 1] = static_cast<std::uint8_t>(w[i] >> 8 & 0xFF);
  }
}

// The sample headers of every sound of the file, in the layout its flags give.
void BoundSamples(std::vector<std::uint8_t>& file, ImageType type) {
  const std::size_t base = type == kImageTypeEmuIFloppyImage ? static_cast<std::size_t>(kEmuIOsSize) : 0;
  const int sounds = type == kImageTypeEmuIHalfBank ? 1 : 2;
  for (int i = 0; i < sounds; ++i) {
    std::uint8_t* sound = file.data() + base + static_cast<std::size_t>(kEmuISoundSize) * static_cast<std::size_t>(i);
    const bool multi = (sound[0] >> 4 & 1) == 1;
    const int areas = multi ? std::min<int>(sound[16], 6) : 1;
    for (int k = 0; k < areas; ++k) BoundSampleHeader(sound + (multi ? 20 + 16 * k : 4));
  }
}

} // namespace

// For every feature of a run that is not yet common, libFuzzer searches its
// list of rare features, which holds every feature seen fewer times than a
// threshold (255 by default): with the thousands of features this target
// reaches, that search took a fifth to a third of each run. A low threshold
// keeps the list near its hundred rarest features.
QORV_FUZZ_TARGET_WITH_FLAG(emu1_translation, "-entropic_feature_frequency_threshold=8") {
  if (size < 1) return;
  BuildMuLawTable();
  const ImageType type = kSourceTypes[data[0] % 3];
  const int target = (data[0] / 3) % 5;
  // Kept from input to input, so that its storage is taken only once.
  static std::vector<std::uint8_t> file;
  file.assign(data + 1, data + size);
  file.resize(static_cast<std::size_t>(GetEmuIFileSize(type)), 0);
  BoundSamples(file, type);
  // A drive of the process's own, so that parallel fuzzers share no file.
  static const fuzz::FuzzWorkDrive drive('F', {"TEMP", "OUT"});
  if (!drive.Prepare("SRC.EI", file)) return;
  const fuzz::ClearedAtEnd cleared(drive);
  CallContext ctx;
  const std::string temp = drive.Win("TEMP\\");
  SetTypeFolder(ctx, kImageTypeTemporary, 0, temp.c_str());
  LocationRecord loc = NewLocation(ctx);
  loc.imageType = type;
  loc.name = "SRC.EI";
  loc.fullPath = drive.Win("SRC.EI");
  BankRecord source = NewBankRecord(ctx);
  QORV_FUZZ_CHECK(ParseEmuIImage(ctx, loc, 0, {}, &source).ok());

  InternalBank internal;
  WavRecordList sourceWavs(1);
  std::int32_t count = 0;
  ResultRecord r = GenerateEmulatorIBank(ctx, source, loc, 0, 0, &internal, sourceWavs, &count, {});
  if (!r.ok()) return;
  QORV_FUZZ_CHECK(internal.presets.size() == 1u);

  TargetNamingRecord naming{.firstNumber = 1, .targetImageType = kImageTypeEmuIBank};
  naming.baseName = "OUT";
  naming.folder = drive.Win("OUT\\");
  naming.extension = "EI";
  BankPointerList banks;
  WavRecordList tempFiles, wavs(1);
  EmuIConversionCounts counts;
  r = ConvertBankToEmulatorI(ctx, internal, naming,
                             {.soundMode = kTargets[target].soundMode, .writtenImageType = kTargets[target].imageType}, &banks,
                             tempFiles, wavs, counts);
  if (!r.ok()) {
    QORV_FUZZ_CHECK(counts.bankCount == 0 && counts.wavCount == 0);
    return;
  }
  QORV_FUZZ_CHECK(ConvertBankToEmuI(ctx, banks, kTargets[target].imageType, "", {}).ok());
  for (const BankRecord& b : banks) {
    BankRecord back = NewBankRecord(ctx);
    QORV_FUZZ_CHECK(ParseEmuIImage(ctx, b.locations.front(), 0, {}, &back).ok());
    for (std::size_t s = 0; s < b.presets.size(); ++s) {
      const BankPreset& made = b.presets[s];
      const BankPreset& read = back.presets[s];
      QORV_FUZZ_CHECK(read.params[kEmuISoundAreaCount] == made.params[kEmuISoundAreaCount]);
      QORV_FUZZ_CHECK(read.voices.size() == made.voices.size());
    }
    for (const BankSample& s : back.samples) QORV_FUZZ_CHECK(s.status == kStatusValid);
  }
}
