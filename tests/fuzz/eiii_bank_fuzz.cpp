// Emulator III family bank files: the header check, the whole load and the
// translation into the internal bank with its temporary WAV files. The
// first byte picks the image type (an Emulator III, IIIX or ESI bank file);
// the rest is the file. Nothing the reader accepts may break the loader or
// the translation, and every WAV file listed must exist and be removed. A
// loaded bank whose presets lie between its header and its sample area,
// written back unchanged, reads back with the same presets, voices and
// samples.
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "fuzz/fuzz_drive.h"
#include "fuzz/fuzz_target.h"
#include "internal/emu3/emu3_to_internal.h"
#include "platform/config.h"
#include "platform/host_fs.h"
#include "prefs/working_folders.h"
#include "samplers/emu3/emu3_bank_generation.h"
#include "samplers/emu3/emu3_bank_header.h"
#include "samplers/emu3/emu3_bank_loading.h"
#include "wav/wav_temporary_files.h"

namespace {

using namespace qorv;

constexpr std::array<ImageType, 3> kEiiiImageTypes{kImageTypeEmuIIIBank, kImageTypeEmuIIIXBank, kImageTypeEsiBank};

// The bank file, its written-back copy and the Temp folder, on a drive of
// the process's own memory tree: no host call is made for the up-to-1 MB
// input, the copy written back or the WAV files, and runs side by side on
// one host share nothing. The two files stay from one input to the next and
// are overwritten, so that their storage is taken once; the Temp folder is
// emptied at the end of each input.
const fuzz::FuzzWorkDrive& TheEiiiFuzzDrive() {
  static const fuzz::FuzzWorkDrive drive('E', {"TEMP"});
  return drive;
}

bool Exists(const std::string& host) {
  struct stat st {};
  return plat::host::Stat(host.c_str(), &st) == 0;
}

// The presets lie in order between the header and the sample area, and the
// sample area starts inside the file.
bool IsWritableLayout(const EiiiBank& bank, std::size_t fileSize) {
  const EiiiBankLayout& l = *bank.layout;
  const std::int64_t headerEnd = bank.header.get()->samplerCode == 3 ? kEiiiPresetAreaStart : kEiiiXPresetAreaStart;
  if (l.presetAreaStart < headerEnd || l.sampleAreaStart < l.presetAreaStart) return false;
  if (76 + static_cast<std::uint64_t>(static_cast<std::uint32_t>(l.sampleAreaStart)) > fileSize) return false;
  std::int64_t last = 0;
  for (const EiiiPresetOffset& o : l.presets) {
    if (o.offset < last) return false;
    last = o.offset;
  }
  return static_cast<std::int64_t>(l.presetAreaStart) + last <= l.sampleAreaStart;
}

void CheckWriteBack(CallContext& ctx, const EiiiBank& bank, ImageType imageType, const std::uint8_t* file, std::size_t size) {
  if (!IsWritableLayout(bank, size)) return;
  const fuzz::FuzzWorkDrive& drive = TheEiiiFuzzDrive();
  // The file as it is, its header and preset area assembled anew: the
  // assembly clears and fills only what it writes, not the samples behind.
  static std::vector<std::uint8_t> image; // its storage taken once
  image.assign(file, file + size);
  const std::size_t area = 76 + static_cast<std::size_t>(bank.layout->sampleAreaStart);
  QORV_FUZZ_CHECK(AssembleEiiiBankImage(ctx, bank, std::span<std::uint8_t>(image).first(area)).ok());
  (void)fuzz::WriteHostFileBytes(drive.Host("back.bin"), image); // a short write shows in the reading back
  LocationRecord loc = NewLocation(ctx);
  loc.imageType = imageType;
  loc.fullPath = drive.Win("back.bin");
  loc.name = "BACK.E3B";
  loc.status = 1;
  BankHeader header;
  EiiiBankLayout layout;
  QORV_FUZZ_CHECK(ReadEiiiBankHeader(ctx, loc, &header, &layout).ok());
  EiiiBank again = NewEiiiBank(ctx);
  QORV_FUZZ_CHECK(LoadEiiiBank(ctx, loc, header, &again, layout, nullptr).ok());
  QORV_FUZZ_CHECK(again.samples == bank.samples);
  QORV_FUZZ_CHECK(again.presets == bank.presets);
}

} // namespace

// As for sp12_translation: with the thousands of features a whole bank
// reaches, searching libFuzzer's list of rare features took a tenth of each
// run; a low threshold keeps that list short.
QORV_FUZZ_TARGET_WITH_FLAG(eiii_bank, "-entropic_feature_frequency_threshold=32") {
  if (size < 1) return;
  const fuzz::FuzzWorkDrive& drive = TheEiiiFuzzDrive();
  if (!drive.Prepare("fuzz.bin", {data + 1, size - 1})) return;
  const fuzz::ClearedAtEnd cleared(drive);
  CallContext ctx;
  const std::string temp = drive.Win("TEMP\\");
  SetTypeFolder(ctx, kImageTypeTemporary, 0, temp.c_str());
  LocationRecord loc = NewLocation(ctx);
  loc.imageType = kEiiiImageTypes[data[0] % 3];
  loc.fullPath = drive.Win("fuzz.bin");
  loc.name = "FUZZ.E3B";
  loc.status = 1;

  BankHeader header;
  EiiiBankLayout layout;
  if (!ReadEiiiBankHeader(ctx, loc, &header, &layout).ok()) return;
  QORV_FUZZ_CHECK(!layout.presets.empty());
  QORV_FUZZ_CHECK(header.presetCount + 1 == static_cast<std::int32_t>(layout.presets.size()));
  QORV_FUZZ_CHECK(header.sampleCount == static_cast<std::int32_t>(layout.samples.size()));
  EiiiBank bank = NewEiiiBank(ctx);
  if (!LoadEiiiBank(ctx, loc, header, &bank, layout, nullptr).ok()) return;
  QORV_FUZZ_CHECK(bank.samples.size() == layout.samples.size());
  QORV_FUZZ_CHECK(bank.presets.size() + 1 == layout.presets.size());
  for (const EiiiPreset& p : bank.presets)
    if (p.status == kEiiiValid) {
      QORV_FUZZ_CHECK(static_cast<std::int32_t>(p.voices.size()) == p.voiceCount);
      QORV_FUZZ_CHECK(static_cast<std::int32_t>(p.voicegroups.size()) == p.voicegroupCount);
    }
  CheckWriteBack(ctx, bank, loc.imageType, data + 1, size - 1);

  InternalBank internal;
  (void)InitBankHeader(ctx, 0, &internal);
  WavRecordList wavs{NewWavRecord(ctx)};
  std::int32_t count = 0;
  const ResultRecord r = TranslateEmuIIIToInternal(ctx, bank, loc, 0, &internal, wavs, &count, {.progressShare = 1000});
  if (!r.ok()) {
    QORV_FUZZ_CHECK(count == 0);
    QORV_FUZZ_CHECK(wavs.size() == 1);
    return;
  }
  QORV_FUZZ_CHECK(internal.samples.size() == bank.samples.size());
  std::int32_t withData = 0;
  for (const InternalSample& s : internal.samples) withData += s.status == kItemValid ? 1 : 0;
  QORV_FUZZ_CHECK(withData == count);
  if (count > 0) {
    QORV_FUZZ_CHECK(static_cast<std::int32_t>(wavs.size()) == count);
    for (const WavFileRecord& w : wavs) {
      QORV_FUZZ_CHECK(Exists(drive.Host("TEMP/" + w.name)));
      (void)DeleteTemporaryFile(ctx, w.path);
    }
  }
}
