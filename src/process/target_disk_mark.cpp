/*
 * Boils the header of a bank on a floppy down to one 64-bit number by which disks can be compared.
 * The header comes from the reader of the sampler family, its name, numbers and address tables go
 * through a running hash in a fixed order, and 0 is kept free to mean that no bank could be read.
 * The lookup at the end relies on that reserved 0 when it searches the marks of a run.
 */
#include "process/target_disk_mark.h"

#include <algorithm>

#include "catalogue/text_utils.h"
#include "records/bank_record.h"
#include "records/sampler_family.h"

namespace qorv {

namespace {

// FNV-1a over the values of the header, each as eight bytes.
struct MarkHash {
  std::uint64_t value = 1469598103934665603ULL;
  void Add(std::int64_t v) {
    for (int i = 0; i < 8; ++i) {
      // Takes the lowest byte first by shifting, so the result does not depend on the byte order
      // of the machine.
      value ^= static_cast<std::uint8_t>(static_cast<std::uint64_t>(v) >> (8 * i));
      value *= 1099511628211ULL;
    }
  }
  // The length goes in before the characters so that neighbouring texts cannot run together: "AB"
  // then "C" hashes as 2,A,B,1,C, but "A" then "BC" as 1,A,2,B,C.
  void Add(const std::string& text) {
    Add(static_cast<std::int64_t>(text.size()));
    for (const char c : text) Add(static_cast<std::int64_t>(static_cast<unsigned char>(c)));
  }
};

} // namespace

std::uint64_t ReadTargetDiskMark(CallContext& ctx, SamplerType samplerType, ImageType imageType,
                                 const LocationRecord& disk, std::string* bankName) {
  // Emptied before anything can fail, so each return of 0 leaves the caller an empty name and not
  // one from an earlier disk.
  if (bankName != nullptr) bankName->clear();
  const SamplerFamily* family = FamilyOf(ctx, samplerType);
  if (family == nullptr || family->readBankHeader == nullptr) return 0;
  BankHeader header;
  FamilyHeaderRead read;
  read.location = disk;
  read.location.imageType = imageType;
  read.imageType = imageType;
  if (!family->readBankHeader(ctx, read, &header).ok()) return 0;
  if (bankName != nullptr) *bankName = StripCharacter(ctx, header.name, ' ', 1);
  // Two disks of one bank differ in their number, two banks of one name
  // in their sizes and addresses.
  MarkHash h;
  // The name is hashed as it was read, not as stripped for the caller. Marks are comparable only
  // if made from the same fields in the same order.
  h.Add(header.name);
  h.Add(header.presetName);
  for (const std::int64_t v : {std::int64_t{header.bankNumber}, std::int64_t{header.samplerCode},
                               std::int64_t{header.sampleParameterAddress}, std::int64_t{header.sampleDataEnd},
                               std::int64_t{header.sequenceDataSize}, std::int64_t{header.totalSampleBytes},
                               std::int64_t{header.bankSize}, std::int64_t{header.diskNumber},
                               std::int64_t{header.requiredDisks}, std::int64_t{header.sampleCount},
                               std::int64_t{header.presetCount}, std::int64_t{header.voiceCount},
                               std::int64_t{header.sequenceCount}, std::int64_t{header.startupPreset}})
    h.Add(v);
  for (const auto* table : {&header.presetAddress, &header.sequenceAddress, &header.voiceAddress})
    for (const std::int32_t a : *table) h.Add(a);
  // 0 stands for a disk without a bank.
  return h.value == 0 ? 1 : h.value;
}

bool IsDiskOfRun(const std::vector<std::uint64_t>* written, std::uint64_t mark) {
  // A mark of 0 is turned down before the search, so a disk without a readable bank never counts
  // as one of the run. A null list counts as empty.
  return mark != 0 && written != nullptr && std::find(written->begin(), written->end(), mark) != written->end();
}

} // namespace qorv
