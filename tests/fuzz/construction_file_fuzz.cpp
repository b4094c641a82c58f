// Construction files: the bytes as blocks of a file of their length (whole
// blocks only), unpacked in both forms and judged; a valid stream is parsed,
// written out again and must read back with the same items.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "internal/construction_file.h"

namespace {

using namespace qorv;

// A single total for comparing two records: 2 voices, 1 sample, a preset with 3 voicegroups and a
// node without a preset give 3 + 4 + 1 = 8. A record without a bank counts as 0.
std::size_t ItemCount(const ConstructionRecord& r) {
  if (!r.bank) return 0;
  std::size_t n = r.bank->voices.size() + r.bank->samples.size();
  for (const PresetNode& p : r.bank->presets) n += 1 + (p.preset ? p.preset->voicegroups.size() : 0);
  return n;
}

} // namespace

QORV_FUZZ_TARGET(construction_file) {
  // The division drops a trailing partial block, and the limit of 64 keeps each input quick.
  const std::size_t blocks = size / kConstructionBlockBytes;
  if (blocks == 0 || blocks > 64) return;
  const auto file = static_cast<std::uint32_t>(blocks * kConstructionBlockBytes);
  const std::vector<std::uint8_t> bytes(data, data + file);
  CallContext ctx;
  for (const int plain : {0, 1}) {
    // Reset for each form, so that bad is -1 unless this pass finds a bad block.
    int good = 0, bad = -1;
    VerifyBlockChecks(bytes, 0, file, plain, &good, &bad);
    QORV_FUZZ_CHECK((good == 1) == (bad == -1));
    // Unpacking goes ahead even when the checks failed; otherwise few fuzzed inputs would reach
    // the parser.
    const std::vector<std::uint8_t> stream = UnpackConstructionBlocks(bytes, file, plain);
    QORV_FUZZ_CHECK(stream.size() == blocks * kConstructionPieceBytes);
    auto record = NewConstructionRecord(ctx);
    if (ParseConstructionStream(ctx, stream, record.get()) != kConstructionFileValid) continue;
    QORV_FUZZ_CHECK(record->bank != nullptr);
    for (const PresetNode& p : record->bank->presets) QORV_FUZZ_CHECK(p.preset->name.size() <= kPresetNameMax);
    std::vector<std::uint8_t> again;
    std::uint32_t length = 0, fileLength = 0;
    QORV_FUZZ_CHECK(BuildConstructionStream(ctx, *record, &again, &length, &fileLength).ok());
    // The checks are computed over the packed bytes, so packing comes first and verifying last.
    // Whichever form was read, the rewritten file is verified and unpacked with 0.
    std::vector<std::uint8_t> packed = PackConstructionBlocks(again, fileLength);
    WriteBlockChecks(packed, fileLength, 0);
    VerifyBlockChecks(packed, 0, fileLength, 0, &good, &bad);
    QORV_FUZZ_CHECK(good == 1);
    auto reread = NewConstructionRecord(ctx);
    QORV_FUZZ_CHECK(ParseConstructionStream(ctx, UnpackConstructionBlocks(packed, fileLength, 0), reread.get()) ==
                    kConstructionFileValid);
    QORV_FUZZ_CHECK(ItemCount(*reread) == ItemCount(*record));
    QORV_FUZZ_CHECK(reread->bank->name == record->bank->name);
  }
}
