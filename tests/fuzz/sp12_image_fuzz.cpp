// SP-12 memory images from memory: bit 0 of the first byte picks the kind
// (sound or sequence memory), its other bits and the next two bytes give the
// length of the image part, high byte first (the rest is the name section):
// a full memory's image is longer than two bytes can count. A valid load has
// its full item lists, sample numbers that name samples, and a sound bank's
// names survive a round trip through the name section it builds.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "catalogue/image_types.h"
#include "fuzz/fuzz_target.h"
#include "samplers/sp12/sp12_load.h"
#include "samplers/sp12/sp12_names.h"
#include "samplers/sp12/sp12_records.h"

QORV_FUZZ_TARGET(sp12_image) {
  using namespace qorv;
  if (size < 3) return;
  const ImageType type = data[0] % 2 == 0 ? kImageTypeSp12SoundBank : kImageTypeSp12Sequences;
  const std::size_t imageLength = std::min<std::size_t>(
      static_cast<std::size_t>(data[0] >> 1) << 16 | static_cast<std::size_t>(data[1]) << 8 | data[2], size - 3);
  const std::span<const std::uint8_t> image(data + 3, imageLength);
  const std::span<const std::uint8_t> names(data + 3 + imageLength, size - 3 - imageLength);
  CallContext ctx;
  BankRecord bank;
  std::int32_t reason = -1;
  ResultRecord r = LoadSp12Image(ctx, 1, 1, type, nullptr, image, names, &bank, 0, &reason);
  if (!r.ok()) {
    QORV_FUZZ_CHECK(r.code != 0 && !r.text.empty());
    return;
  }
  QORV_FUZZ_CHECK(reason >= 0);
  if (reason != 0) return;
  if (type == kImageTypeSp12SoundBank) {
    QORV_FUZZ_CHECK(bank.voices.size() == 32u);
    for (const BankVoice& v : bank.voices) {
      const int n = v.params[kSp12SlotSampleNumber];
      QORV_FUZZ_CHECK(n == -1 || FindSampleByNumber(bank.samples, n) != nullptr);
    }
    std::vector<std::uint8_t> section;
    QORV_FUZZ_CHECK(BuildSp12BankNameSection(ctx, bank, &section).ok());
    BankRecord again;
    r = LoadSp12Image(ctx, 1, 1, type, nullptr, image, section, &again, 0, &reason);
    QORV_FUZZ_CHECK(r.ok() && reason == 0 && again.voices.size() == 32u);
    for (std::size_t i = 0; i < 32; ++i) {
      QORV_FUZZ_CHECK(again.voices[i].category == bank.voices[i].category.substr(0, 30));
      if (bank.voices[i].params[kSp12SlotUserNamed] == 1) QORV_FUZZ_CHECK(again.voices[i].name == bank.voices[i].name);
    }
  } else if (bank.status == kStatusValid || bank.status == kSp12StatusItemOutside) {
    QORV_FUZZ_CHECK(bank.voices.size() == 108u);
    QORV_FUZZ_CHECK(bank.presets.size() == 100u);
  }
}
