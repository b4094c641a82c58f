// Emulator II bank images: the header checks, the decoding of samples, voices
// and presets, and the encoder. The input is the bank from its offset 0 (what
// lies past the input reads as zeros). A bank whose items all decode is
// encoded; its encoding passes the checks again, reads as the first reading
// and encodes to the same bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "catalogue/image_types.h"
#include "fuzz/fuzz_target.h"
#include "samplers/emu2/emu2_bank.h"

namespace {

using namespace qorv;

bool Load(std::span<const std::uint8_t> data, BankRecord* bank) {
  CallContext ctx;
  LocationRecord loc = NewLocation(ctx);
  loc.imageType = kImageTypeEmuIIBank;
  InitBankRecord(ctx, bank);
  if (!CheckEiiBank(ctx, loc, 1, 2, 0, data, bank, nullptr, nullptr).ok()) return false;
  const std::size_t m = static_cast<std::size_t>(bank->sampleParameterAddress);
  return ReadEiiBankParameters(ctx, data.first(std::min(m, data.size())), *bank, bank).ok();
}

bool AllValid(const BankRecord& bank) {
  for (const BankVoice& v : bank.voices)
    if (v.status != kStatusValid) return false;
  for (const BankPreset& p : bank.presets)
    if (p.status != kStatusValid) return false;
  return true;
}

// Voice groups as they sound: a layer without a voice has no root key.
std::vector<BankVoiceGroup> Sounding(std::vector<BankVoiceGroup> groups) {
  for (BankVoiceGroup& g : groups)
    for (std::size_t l = 0; l < 2; ++l)
      if (g.values[5 + l] == 255) g.values[8 + 4 * l] = 0;
  return groups;
}

} // namespace

QORV_FUZZ_TARGET(eii_bank) {
  const std::span<const std::uint8_t> input(data, size);
  BankRecord first;
  if (!Load(input, &first)) return;
  CallContext ctx;
  std::vector<std::uint8_t> once(static_cast<std::size_t>(std::max(0, first.sampleParameterAddress)), 0);
  std::int32_t length = 0;
  if (!TranslateBankToEii(ctx, &first, once, &length).ok()) return;
  QORV_FUZZ_CHECK(length <= first.sampleParameterAddress);
  // The encoding stands in for the parameter memory; the rest stays.
  std::vector<std::uint8_t> image(input.begin(), input.end());
  if (image.size() < once.size()) image.resize(once.size(), 0);
  std::copy(once.begin(), once.end(), image.begin());
  BankRecord second;
  if (!AllValid(first)) {
    (void)Load(image, &second);
    return;
  }
  QORV_FUZZ_CHECK(Load(image, &second));
  QORV_FUZZ_CHECK(AllValid(second));
  QORV_FUZZ_CHECK(second.voices.size() == first.voices.size());
  QORV_FUZZ_CHECK(second.presets.size() == first.presets.size());
  // The second reading is the first: what the encoder wrote decodes to what
  // it was given.
  for (std::size_t i = 0; i < first.voices.size(); ++i) {
    QORV_FUZZ_CHECK(second.voices[i].params == first.voices[i].params);
    QORV_FUZZ_CHECK(second.voices[i].name == first.voices[i].name);
  }
  for (std::size_t i = 0; i < first.presets.size(); ++i) {
    const BankPreset& a = first.presets[i];
    const BankPreset& b = second.presets[i];
    QORV_FUZZ_CHECK(b.name == a.name && b.params == a.params && b.keyMap == a.keyMap);
    QORV_FUZZ_CHECK(Sounding(b.voiceGroups) == Sounding(a.voiceGroups));
  }
  std::vector<std::uint8_t> twice(once.size(), 0);
  QORV_FUZZ_CHECK(TranslateBankToEii(ctx, &second, twice, &length).ok());
  QORV_FUZZ_CHECK(once == twice);
}
