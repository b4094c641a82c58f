// Emax bank data: the header checks and the parameter block. The first byte
// picks the image type, the leniency and a hard disk's sampler code; the rest
// is the bank from its offset 0. What decodes is written back, and writing
// what that reads back gives the same bytes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "samplers/emax/bank_header.h"
#include "samplers/emax/bank_parameters.h"
#include "fuzz/fuzz_target.h"

namespace {

using namespace qorv;

constexpr std::array<int, 8> kImageTypes{38, 1, 37, 0, 2, 43, 4, 42};

bool Load(std::span<const std::uint8_t> data, const LocationRecord& loc, int lenient, int code, BankRecord* out) {
  CallContext ctx;
  BankHeader header;
  if (!ValidateBankHeader(ctx, lenient, loc, &header, 1, data, code, nullptr).ok()) return false;
  return ValidateBankParameters(ctx, loc, header, out, 1, data).ok();
}

} // namespace

QORV_FUZZ_TARGET(emax_bank) {
  if (size < 1) return;
  const std::uint8_t mode = data[0];
  const std::span<const std::uint8_t> bank(data + 1, size - 1);
  CallContext ctx;
  LocationRecord loc = NewLocation(ctx);
  loc.imageType = kImageTypes[(mode >> 1) & 7];
  loc.fullPath = "C:\\FUZZ\\BANK.EII";
  const int lenient = mode & 1;
  const int code = (mode >> 4) & 1;

  BankRecord first;
  if (!Load(bank, loc, lenient, code, &first)) return;
  std::vector<std::uint8_t> once(28672, 0);
  if (!EncodeBankParameters(ctx, first, once).ok()) return;
  BankRecord second;
  QORV_FUZZ_CHECK(Load(once, loc, lenient, code, &second));
  std::vector<std::uint8_t> twice(28672, 0);
  QORV_FUZZ_CHECK(EncodeBankParameters(ctx, second, twice).ok());
  // A whole block is written back in its normal form at once; a short one
  // reads as zeros where it ends, which may change what decodes, so it
  // reaches the normal form one writing later.
  if (bank.size() >= once.size()) {
    QORV_FUZZ_CHECK(once == twice);
    return;
  }
  BankRecord third;
  QORV_FUZZ_CHECK(Load(twice, loc, lenient, code, &third));
  std::vector<std::uint8_t> thrice(28672, 0);
  QORV_FUZZ_CHECK(EncodeBankParameters(ctx, third, thrice).ok());
  QORV_FUZZ_CHECK(twice == thrice);
}
