// Emulator I data: the first byte picks the image type (bank file, sound
// file, disk image); the rest is the file. It parses from memory, every
// sample item is fetched, and a valid sample is extracted to a WAV file; a
// short file is refused whole and read once padded to its size.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "bank/sample_codec_tables.h"
#include "catalogue/image_types.h"
#include "fuzz/fuzz_buffer.h"
#include "fuzz/fuzz_target.h"
#include "platform/config.h"
#include "platform/testing/temp_drive.h"
#include "samplers/emu1/emu1_layout.h"
#include "samplers/emu1/emu1_parser.h"
#include "samplers/emu1/emu1_samples.h"

namespace {

using namespace qorv;

constexpr ImageType kEmu1FuzzTypes[3] = {kImageTypeEmuIBank, kImageTypeEmuIHalfBank, kImageTypeEmuIFloppyImage};

} // namespace

QORV_FUZZ_TARGET(emu1_image) {
  if (size < 1) return;
  BuildMuLawTable();
  const ImageType type = kEmu1FuzzTypes[data[0] % 3];
  const std::int32_t fileSize = GetEmuIFileSize(type);
  static fuzz::KeptBytes kept;
  std::vector<std::uint8_t>& file = kept.Assign(data + 1, data + size);
  CallContext ctx;
  LocationRecord loc = NewLocation(ctx);
  loc.imageType = type;
  loc.fullPath = "C:\\FUZZ\\EMU1.EI";
  BankRecord bank = NewBankRecord(ctx);
  ResultRecord r = ParseEmuIImage(ctx, loc, 1, file, &bank);
  if (file.size() < static_cast<std::size_t>(fileSize)) {
    QORV_FUZZ_CHECK(r.code == 1138);
    kept.Resize(static_cast<std::size_t>(fileSize), 0);
    r = ParseEmuIImage(ctx, loc, 1, file, &bank);
  }
  QORV_FUZZ_CHECK(r.ok());
  QORV_FUZZ_CHECK(bank.presets.size() == (type == kImageTypeEmuIHalfBank ? 1u : 2u));
  QORV_FUZZ_CHECK(bank.sampleCount == static_cast<std::int32_t>(bank.samples.size()));
  for (const BankSample& s : bank.samples)
    if (IsUsableSample(s)) QORV_FUZZ_CHECK(s.start >= 0 && s.end <= kEmuISingleMaxPoints && s.start < s.end);
  int count = 0;
  (void)GetEmuISampleItem(ctx, bank, -1, -1, -1, nullptr, nullptr, &count); // counting never fails
  QORV_FUZZ_CHECK(count == static_cast<int>(bank.samples.size()));
  for (int i = 1; i <= count; ++i) {
    BankSample s;
    BankVoice v;
    (void)GetEmuISampleItem(ctx, bank, -1, -1, i, &s, &v, nullptr); // an unused sample is a refusal
  }
  for (const BankPreset& p : bank.presets) {
    if (p.status != kStatusValid) continue;
    (void)GetEmuISampleItem(ctx, bank, p.number, -1, -1, nullptr, nullptr, &count);
    QORV_FUZZ_CHECK(count == static_cast<int>(p.voices.size()));
  }
  // One valid sample goes through the extraction, on a file of the bytes.
  for (const BankSample& s : bank.samples) {
    if (s.status != kStatusValid) continue;
    // A drive of its own per process, so that parallel fuzzers share no
    // file; mapped again for every input, as a drive of its own would be.
    static const plat::testing::TempDrive drive('F');
    plat::testing::MapFolderDrive(drive.letter(), drive.hostRoot());
    if (!drive.WriteHostFile("EMU1.EI", fuzz::AsText(file))) break;
    BankRecord onDisk = bank;
    onDisk.locations.front().fullPath = drive.Win("EMU1.EI");
    WavFileRecord w;
    InitWavRecord(ctx, &w);
    w.path = drive.Win("OUT.WAV");
    r = ExtractEmuISampleToWav(ctx, onDisk, s.number, 1, w, nullptr, nullptr);
    QORV_FUZZ_CHECK(r.ok() || r.code == 1934);
    // The next input finds the folder as a fresh one.
    std::error_code gone;
    std::filesystem::remove(drive.Host("OUT.WAV"), gone);
    break;
  }
}
