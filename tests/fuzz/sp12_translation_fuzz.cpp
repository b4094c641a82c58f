// SP-12 sound files through both translations of the internal bank and
// back: what the loader accepts becomes an internal bank on WAV files for an
// SP-12 target, is converted into SP-12 sound banks again, and every bank
// made must be written, load as a valid sound file and keep the RAM sounds
// it was given. The input is the whole file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "fuzz/fuzz_drive.h"
#include "fuzz/fuzz_target.h"
#include "internal/sp12/internal_to_sp12.h"
#include "internal/sp12/sp12_to_internal.h"
#include "prefs/working_folders.h"
#include "samplers/sp12/sp12_load.h"
#include "samplers/sp12/sp12_records.h"
#include "samplers/sp12/sp12_write.h"
#include "wav/wav_file.h"

// For every feature of a run that is not yet common, libFuzzer searches its
// list of rare features, which holds every feature seen fewer times than a
// threshold (255 by default): with the thousands of features this target
// reaches, that search took a fifth to a third of each run. A low threshold
// keeps the list near its hundred rarest features.
QORV_FUZZ_TARGET_WITH_FLAG(sp12_translation, "-entropic_feature_frequency_threshold=32") {
  using namespace qorv;
  if (size < 1) return;
  // A drive of the process's own, so that parallel fuzzers share no file.
  static const fuzz::FuzzWorkDrive drive('F', {"TEMP", "OUT"});
  if (!drive.Prepare("SRC.SP12", {data, size})) return;
  const fuzz::ClearedAtEnd cleared(drive);
  CallContext ctx;
  const std::string temp = drive.Win("TEMP\\");
  SetTypeFolder(ctx, kImageTypeTemporary, 0, temp.c_str());
  LocationRecord loc = NewLocation(ctx);
  loc.imageType = kImageTypeSp12SoundBank;
  loc.name = "SRC.SP12";
  loc.fullPath = drive.Win("SRC.SP12");
  BankRecord source;
  std::int32_t reason = -1;
  ResultRecord r = LoadSp12Image(ctx, 1, 0, kImageTypeSp12SoundBank, &loc, {}, {}, &source, 0, &reason);
  if (!r.ok() || reason != 0 || source.status != kStatusValid) return;

  InternalBank internal;
  WavRecordList sourceWavs{NewWavRecord(ctx)};
  std::int32_t count = 0;
  r = GenerateSp12Bank(ctx, kSamplerSp12, source, loc, 0, internal, sourceWavs, &count, {});
  if (!r.ok()) {
    QORV_FUZZ_CHECK(count == 0);
    return;
  }
  QORV_FUZZ_CHECK(internal.presets.size() <= 1u);

  Sp12ConversionRequest req;
  req.naming.baseName = "OUT";
  req.naming.folder = drive.Win("OUT\\");
  req.naming.extension = "SP12";
  req.memoryVariant = 2;
  req.sourceSamplerType = kSamplerSp12;
  req.wavFiles = &sourceWavs;
  std::vector<BankRecord> banks;
  WavRecordList wavs;
  Sp12ConversionCounts counts;
  r = ConvertBankToSp12(ctx, internal, req, &banks, &wavs, counts);
  if (!r.ok()) {
    QORV_FUZZ_CHECK(counts.wavCount == 0);
    return;
  }
  QORV_FUZZ_CHECK(counts.bankCount == static_cast<std::int32_t>(banks.size()));
  // A sample of fewer frames than a WAV file needs can not come back.
  for (WavFileRecord w : wavs)
    if (!ReadWavFile(ctx, 1, w).ok() || w.status != kWavValid) return;
  QORV_FUZZ_CHECK(WriteSp12Banks(ctx, banks, {}).ok());
  for (const BankRecord& b : banks) {
    BankRecord back;
    std::int32_t why = -1;
    QORV_FUZZ_CHECK(LoadSp12Image(ctx, 1, 0, kImageTypeSp12SoundBank, &b.locations.front(), {}, {}, &back, 0, &why).ok());
    QORV_FUZZ_CHECK(why == 0 && back.status == kStatusValid);
    QORV_FUZZ_CHECK(RamSoundCount(back) == RamSoundCount(b));
  }
}
