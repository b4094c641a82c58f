// SoundFont 2 files through the translation into the internal bank (without
// its WAV files) and back into a SoundFont 2 model: what the translation
// accepts must hang together (every voicegroup voice and every sample a
// usable voice plays is there), and what comes back must pass the writer's
// check or be refused by it, never break it.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/fuzz_target.h"
#include "internal/item_lookup.h"
#include "internal/sf2/internal_to_sf2.h"
#include "internal/sf2/sf2_placeholders.h"
#include "internal/sf2/sf2_to_internal.h"
#include "samplers/sf2/sf2_parser.h"
#include "samplers/sf2/sf2_reader.h"
#include "samplers/sf2/sf2_writer.h"

namespace {

using namespace qorv;

void CheckConsistent(CallContext& ctx, const InternalBank& bank) {
  for (const PresetNode& node : bank.presets) {
    QORV_FUZZ_CHECK(node.preset.has_value());
    for (const InternalVoicegroup& g : node.preset->voicegroups)
      for (const std::int32_t v : {g.priVoice, g.secVoice})
        if (v != -1) QORV_FUZZ_CHECK(FindVoice(ctx, bank, v, -1, -1) != nullptr);
  }
  for (const InternalVoice& v : bank.voices)
    if (v.status == kItemValid)
      QORV_FUZZ_CHECK(FindSample(ctx, bank, v.parameters[kVoiceSampleNumber]) != nullptr);
}

} // namespace

QORV_FUZZ_TARGET(sf2_translate) {
  CallContext ctx;
  Sf2InfoHeader header;
  if (size > 0xFFFFFFFFu) return;
  if (!ReadSf2File(ctx, nullptr, data, static_cast<std::uint32_t>(size), &header, nullptr).ok()) return;
  Sf2Bank bank;
  const std::size_t available = std::min<std::size_t>(header.pdtaSize, size - header.pdtaOffset);
  if (!ParseSf2PdtaBytes(ctx, header, std::span<const std::uint8_t>(data + header.pdtaOffset, available), bank).ok())
    return;
  InternalBank internal;
  (void)InitBankHeader(ctx, 0, &internal);
  Sf2SampleZoneUsageList usage;
  Sf2SampleRefList sorted;
  if (!TranslateSf2BankRecords(ctx, bank, bank.header.location, 0, internal, usage, sorted, {}).ok()) {
    QORV_FUZZ_CHECK(internal.presets.empty() && internal.voices.empty() && internal.samples.empty());
    return;
  }
  CheckConsistent(ctx, internal);
  QORV_FUZZ_CHECK(internal.presets.size() == bank.presets.size());
  InternalBank withPlaceholders = internal;
  int presets = 0, samples = 0;
  if (AppendUntranslatedSf2Items(ctx, bank, withPlaceholders, &presets, &samples).ok())
    QORV_FUZZ_CHECK(withPlaceholders.presets.size() == internal.presets.size() + static_cast<std::size_t>(presets));
  TargetNamingRecord naming{.extension = "SF2", .targetImageType = kImageTypeSoundFontBank};
  naming.baseName = "FUZZ";
  Sf2Bank back = NewSf2Bank(ctx);
  if (TranslateInternalBankToSf2(ctx, 0, internal, back, naming, {}).ok())
    (void)CheckSf2BankForWriting(ctx, back);
}
