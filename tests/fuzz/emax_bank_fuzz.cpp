// Emax bank data: the header checks and the parameter block. The first byte
// picks the image type, the leniency and a hard disk's sampler code; the rest
// is the bank from its offset 0. What decodes is written back: reading what
// was written gives the same bank, and writing that again the same bytes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "app/program_wiring.h"
#include "catalogue/image_types.h"
#include "samplers/emax/bank_header.h"
#include "samplers/emax/bank_parameters.h"
#include "fuzz/emax_sample_bound.h"
#include "fuzz/fuzz_buffer.h"
#include "fuzz/fuzz_target.h"

namespace {

using namespace qorv;

constexpr std::array<ImageType, 8> kImageTypes{kImageTypeEmaxIIBank, kImageTypeEmaxIBank, kImageTypeEmaxIIEmx,
                                         kImageTypeEmaxIEmx, kImageTypeEmaxFloppyDisk, kImageTypeEmaxIIFloppyImage,
                                         kImageTypeEmaxIIHardDiskImage, kImageTypeEmaxIFloppyImage};

bool Load(std::span<const std::uint8_t> data, const LocationRecord& loc, int lenient, int code, BankRecord* out) {
  CallContext ctx{.services = &ProgramServices()};
  BankHeader header;
  if (!ValidateBankHeader(ctx, lenient, loc, &header, 1, data, code, nullptr).ok()) return false;
  return ValidateBankParameters(ctx, loc, header, out, 1, data).ok();
}

// A preset as the model compares it: a corrupt one is a stand-in for its
// bytes, which a preset of no bytes of its own (one that lay inside the
// header, or before a falling table entry) does not have; it counts by its
// number. Voice parameter 43 is kept in thirds and left aside.
BankPreset Compared(BankPreset p) {
  if (p.status != kStatusValid) {
    BankPreset corrupt;
    corrupt.number = p.number;
    corrupt.status = 0;
    return corrupt;
  }
  for (BankVoice& v : p.voices) v.params[43] = 0;
  return p;
}

// A size or address the reader could not hold in 32 bits is held at the
// largest value; it stands for no place, and what is written of it need not
// read back as it.
constexpr std::int32_t kHeld = std::numeric_limits<std::int32_t>::max();
bool Same(std::int32_t a, std::int32_t b) { return a == b || a == kHeld; }

// The header names a disk of 1 to 16; the writer gives any other (none, 99,
// or a corrupt one that a lenient read kept) the first.
std::int32_t DiskAsWritten(std::int32_t disk) { return disk >= 1 && disk <= 16 ? disk : 1; }

// A lenient read keeps a sequence table that is out of order. The writer
// gives an absent sequence the address of the next one, so that the table
// rises: sequences that lay at or below an earlier one's address need not
// read back where they were.
bool SequencesInOrder(const BankRecord& bank) {
  std::int64_t last = -1;
  for (std::size_t i = 0; i < 50; ++i) {
    const std::int32_t at = bank.sequenceAddress[i];
    if (at == -1 || at == kHeld) continue;
    if (at <= last) return false;
    last = at;
  }
  return true;
}

// The bank the records describe, wherever the writer put them.
void CheckSameBank(const BankRecord& a, const BankRecord& b) {
  QORV_FUZZ_CHECK(a.samplerCode == b.samplerCode);
  QORV_FUZZ_CHECK(DiskAsWritten(a.diskNumber) == b.diskNumber);
  QORV_FUZZ_CHECK(a.startupPreset == b.startupPreset);
  QORV_FUZZ_CHECK(a.startupSequence == b.startupSequence);
  const bool ordered = SequencesInOrder(a);
  bool held = !ordered;
  for (std::size_t i = 0; i <= 50 && ordered; ++i) {
    QORV_FUZZ_CHECK(Same(a.sequenceAddress[i], b.sequenceAddress[i]));
    held = held || a.sequenceAddress[i] == kHeld;
  }
  if (!held) QORV_FUZZ_CHECK(a.sequenceCount == b.sequenceCount);
  // The disks follow from the sample and sequence sizes: from a held one,
  // the written bank need not need as many.
  if (!held && a.totalSampleBytes != kHeld && a.sampleDataEnd != kHeld)
    QORV_FUZZ_CHECK(a.requiredDisks == b.requiredDisks);
  QORV_FUZZ_CHECK(a.sampleParameterAddress == b.sampleParameterAddress);
  QORV_FUZZ_CHECK(Same(a.totalSampleBytes, b.totalSampleBytes));
  QORV_FUZZ_CHECK(Same(a.sampleDataEnd, b.sampleDataEnd));
  QORV_FUZZ_CHECK(a.sampleCount == b.sampleCount);
  QORV_FUZZ_CHECK(a.presetCount == b.presetCount);
  for (std::size_t i = 0; i < 100; ++i) QORV_FUZZ_CHECK((a.presetAddress[i] == -1) == (b.presetAddress[i] == -1));
  QORV_FUZZ_CHECK(a.samples == b.samples);
  QORV_FUZZ_CHECK(a.presets.size() == b.presets.size());
  for (std::size_t i = 0; i < a.presets.size() && i < b.presets.size(); ++i)
    QORV_FUZZ_CHECK(Compared(a.presets[i]) == Compared(b.presets[i]));
}

} // namespace

QORV_FUZZ_TARGET(emax_bank) {
  if (size < 1) return;
  const std::uint8_t mode = data[0];
  // The input and the written blocks are kept from input to input: a fresh
  // block of the parameter area's size for each was new memory to the
  // sanitizer every time (zeroed, faulted in, quarantined when freed).
  static fuzz::KeptBytes input, onceKept, twiceKept, thriceKept;
  std::vector<std::uint8_t>& bytes = input.Open();
  bytes.assign(data + 1, data + size);
  fuzz::BoundEmaxSampleCount(bytes, mode & 1);
  input.Seal();
  const std::span<const std::uint8_t> bank(bytes);
  CallContext ctx{.services = &ProgramServices()};
  LocationRecord loc = NewLocation(ctx);
  loc.imageType = kImageTypes[(mode >> 1) & 7];
  loc.fullPath = "C:\\FUZZ\\BANK.EII";
  const int lenient = mode & 1;
  const int code = (mode >> 4) & 1;

  BankRecord first;
  if (!Load(bank, loc, lenient, code, &first)) return;
  std::vector<std::uint8_t>& once = onceKept.Assign(28672, 0);
  // Whatever a file holds, what reads as a bank is never a fatal end.
  const ResultRecord written = EncodeBankParameters(ctx, first, once);
  QORV_FUZZ_CHECK(written.ok() || written.severity != 'F');
  if (!written.ok()) return;
  BankRecord second;
  QORV_FUZZ_CHECK(Load(once, loc, lenient, code, &second));
  std::vector<std::uint8_t>& twice = twiceKept.Assign(28672, 0);
  QORV_FUZZ_CHECK(EncodeBankParameters(ctx, second, twice).ok());
  // A whole block is read back as the same bank and written back in its
  // normal form at once. A short one reads as zeros where it ends, which may
  // change what decodes (a record beyond its end is corrupt, the same zeros
  // written out are not): it reaches both one writing later.
  if (bank.size() >= once.size()) {
    CheckSameBank(first, second);
    QORV_FUZZ_CHECK(once == twice);
    return;
  }
  BankRecord third;
  QORV_FUZZ_CHECK(Load(twice, loc, lenient, code, &third));
  CheckSameBank(second, third);
  std::vector<std::uint8_t>& thrice = thriceKept.Assign(28672, 0);
  QORV_FUZZ_CHECK(EncodeBankParameters(ctx, third, thrice).ok());
  QORV_FUZZ_CHECK(twice == thrice);
}
