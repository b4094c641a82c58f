// Emax bank data through both translations of the internal bank, at the
// level of the records (no sample data): what the reader accepts becomes an
// internal bank, goes through the passes that leave out what an Emax can not
// take, is clustered and assembled into Emax banks, and every bank made must
// be written and read back without a corrupt record. The first byte picks
// the image type, the leniency, a hard disk's sampler code and the target's
// memory option; the rest is the bank from its offset 0.
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/program_wiring.h"
#include "catalogue/image_types.h"
#include "samplers/emax/bank_header.h"
#include "samplers/emax/bank_parameters.h"
#include "fuzz/emax_sample_bound.h"
#include "fuzz/fuzz_drive.h"
#include "fuzz/fuzz_media.h"
#include "fuzz/fuzz_target.h"
#include "internal/emax/emax_assembly.h"
#include "internal/emax/emax_to_internal.h"
#include "internal/emax/internal_to_emax.h"
#include "internal/item_status.h"
#include "internal/layer_passes.h"
#include "internal/marking_passes.h"
#include "samplers/emax/emax_sample_info.h"

namespace {

using namespace qorv;

constexpr std::array<ImageType, 8> kTranslationImageTypes{kImageTypeEmaxIIBank, kImageTypeEmaxIBank, kImageTypeEmaxIIEmx,
                                                    kImageTypeEmaxIEmx, kImageTypeEmaxFloppyDisk,
                                                    kImageTypeEmaxIIFloppyImage, kImageTypeEmaxIIHardDiskImage,
                                                    kImageTypeEmaxIFloppyImage};

// The bank file of this process: runs side by side on one host each have
// their own, and it goes when the process ends.
struct BankFile {
  std::string host =
      plat::testing::TempDriveBase() + "/qorv_emax_translation_fuzz_" + std::to_string(getpid()) + ".bin";
  std::string windows = fuzz::WholeHostPath(host);
  ~BankFile() { std::remove(host.c_str()); }
};

const BankFile& TheBankFile() {
  static const BankFile file;
  return file;
}

bool LoadForTranslation(CallContext& ctx, std::span<const std::uint8_t> data, const LocationRecord& loc, int lenient, int code,
          BankRecord* out) {
  BankHeader header;
  if (!ValidateBankHeader(ctx, lenient, loc, &header, 1, data, code, nullptr).ok()) return false;
  return ValidateBankParameters(ctx, loc, header, out, 1, data).ok();
}

// The Emax bank as an internal bank; the samples keep their settings only.
bool ToInternal(CallContext& ctx, const BankRecord& bank, const LocationRecord& loc, InternalBank* internal) {
  (void)InitBankHeader(ctx, 0, internal);
  if (!TranslateEmaxBankHeader(ctx, bank, loc, 0, internal).ok()) return false;
  // Taken at their sizes at once: a list grown one record at a time copies
  // its large records again at every step.
  std::size_t voices = 0;
  for (const BankPreset& preset : bank.presets) voices += preset.voices.size();
  internal->samples.reserve(bank.samples.size());
  internal->presets.reserve(bank.presets.size());
  internal->voices.reserve(voices);
  std::int32_t k = 0;
  for (const BankSample& s : bank.samples) {
    if (s.romFlag == 1) continue;
    SampleInfo info = NewInternalSample(ctx);
    if (!TranslateEmaxSample(ctx, bank, s, s.start, s.end, k, bank.samplerCode, "", &info).ok()) {
      info.number = k;
      info.status = kItemEmpty;
    }
    internal->samples.push_back(info);
    ++k;
  }
  std::int32_t p = 0, v = 0;
  for (const BankPreset& preset : bank.presets) {
    PresetNode node = NewPresetNode(ctx);
    node.preset = NewInternalPreset(ctx);
    if (!TranslateEmaxPreset(ctx, preset, bank.presets, p, v, &*node.preset, bank.samplerCode, bank.samples).ok())
      return false;
    internal->presets.push_back(std::move(node));
    for (const BankVoice& voice : preset.voices) {
      InternalVoice iv = NewInternalVoice(ctx);
      if (!TranslateEmaxVoice(ctx, bank.samplerCode, voice, v, preset.number, &iv, bank.samples).ok()) return false;
      internal->voices.push_back(std::move(iv));
      ++v;
    }
    ++p;
  }
  return true;
}

} // namespace

QORV_FUZZ_TARGET(emax_translation) {
  if (size < 1) return;
  const std::uint8_t mode = data[0];
  // Kept from input to input, so that its storage is taken only once.
  static std::vector<std::uint8_t> input;
  input.assign(data + 1, data + size);
  fuzz::BoundEmaxSampleCount(input, mode & 1);
  const std::span<const std::uint8_t> bytes(input);
  CallContext ctx{.services = &ProgramServices()};
  LocationRecord loc = NewLocation(ctx);
  loc.imageType = kTranslationImageTypes[(mode >> 1) & 7];
  // The sample edges are read from the bank's file, so the bytes are one.
  const BankFile& bankFile = TheBankFile();
  loc.fullPath = bankFile.windows;
  (void)fuzz::WriteHostFileBytes(bankFile.host, bytes); // a file that can not be written reads as missing
  BankRecord source;
  if (!LoadForTranslation(ctx, bytes, loc, mode & 1, (mode >> 4) & 1, &source)) return;
  InternalBank internal;
  if (!ToInternal(ctx, source, loc, &internal)) return;

  const int option = (mode >> 5) & 1;
  ResultRecord r = MarkVoicesWithoutSamples(ctx, internal);
  if (r.ok()) r = SplitVoicesByLayerSettings(ctx, internal, 0);
  if (r.ok()) r = MarkMissingSamples(ctx, internal);
  if (r.ok()) r = MarkUsedItems(ctx, internal);
  if (r.ok()) r = MarkSamplesExceedingEmaxMemory(ctx, internal, 10000, option, 0, 0);
  if (r.ok()) r = MarkPresetsWithTooManySamples(ctx, internal, 0);
  if (r.ok()) r = MarkPresetsExceedingEmaxMemory(ctx, internal, 10000, option, 0, 0);
  if (r.ok()) r = MarkPresetsExceedingParameterSpace(ctx, internal);
  if (r.ok()) r = MarkMissingReferences(ctx, internal);
  BankClusterList clusters;
  std::int32_t count = 0;
  if (r.ok()) r = BuildBankClusters(ctx, internal, &clusters, {10000, 44100, option, 0, 0}, &count, {});
  if (!r.ok()) return;
  QORV_FUZZ_CHECK(count == static_cast<std::int32_t>(clusters.size()));
  BankPointerList banks;
  int flag = 0;
  const TargetNamingRecord naming{
      .baseName = "OUT", .folder = "C:\\FUZZ\\", .extension = "EII", .targetImageType = kImageTypeEmaxIIBank};
  r = AssembleEmaxBanks(ctx, clusters, internal, nullptr, naming, &banks, option, &flag);
  QORV_FUZZ_CHECK(r.ok());
  for (const BankRecord& bank : banks) {
    static std::vector<std::uint8_t> block; // its storage taken once
    block.assign(28672 + static_cast<std::size_t>(bank.totalSampleBytes), 0);
    QORV_FUZZ_CHECK(EncodeBankParameters(ctx, bank, block).ok());
    LocationRecord out = bank.locations.front();
    BankRecord back;
    QORV_FUZZ_CHECK(LoadForTranslation(ctx, block, out, 0, bank.samplerCode, &back));
    QORV_FUZZ_CHECK(back.presets.size() == bank.presets.size());
    for (const BankPreset& p : back.presets) QORV_FUZZ_CHECK(p.status == kStatusValid);
    for (const BankPreset& p : back.presets)
      for (const BankVoice& v : p.voices) QORV_FUZZ_CHECK(v.status == kStatusValid);
  }
}
