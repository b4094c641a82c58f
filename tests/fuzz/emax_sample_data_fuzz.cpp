// Emax sample data through the resampler and the Emax-I / Emax II format
// conversion of a bank copy. The first 49 bytes describe up to four source
// and target samples (positions, guard points, rates, the bit-5 flag) and
// the directions; the rest is the sample data, fed in two chunks. Neither
// may read outside its input, and the resampler never makes more words than
// it takes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "bank/sample_codec_tables.h"
#include "samplers/emax/emax_bank_conversion.h"
#include "fuzz/fuzz_target.h"

namespace {

using namespace qorv;

constexpr std::size_t kHeader = 49;

std::vector<BankSample> Samples(const std::uint8_t* d, std::size_t count, bool lowerRates) {
  std::vector<BankSample> list;
  int at = 0;
  for (std::size_t i = 0; i < count; ++i, d += 6) {
    BankSample s;
    at += d[0] - 16; // may step back: lists out of order
    s.start = at;
    s.end = at + d[1] - 8;
    at = s.end;
    s.leadPoints = d[2] & 15;
    s.tailPoints = d[2] >> 4;
    s.rate = lowerRates && (d[3] & 1) ? 31250 : 39063;
    s.flagBit5 = d[4] & 1;
    list.push_back(s);
  }
  return list;
}

} // namespace

QORV_FUZZ_TARGET(emax_sample_data) {
  if (size < kHeader) return;
  BuildDeltaTables();
  const std::size_t count = data[0] % 5;
  const std::vector<BankSample> source = Samples(data + 1, count, false);
  const std::vector<BankSample> target = Samples(data + 25, count, true);
  const std::span<const std::uint8_t> samples(data + kHeader, size - kHeader);
  const std::size_t cut = samples.size() / 2 & ~std::size_t{1};

  std::vector<std::uint8_t> out;
  EmaxRateResampler resampler(source, target, (data[0] & 0x80) != 0);
  resampler.Feed(samples.first(cut), out);
  resampler.Feed(samples.subspan(cut), out);
  QORV_FUZZ_CHECK(out.size() <= samples.size());

  const int direction = 1 + ((data[0] >> 3) & 1);
  out.clear();
  EmaxFormatConverter converter(direction, direction == 1 ? 0 : 1, direction == 1 ? 1 : 0, source, target,
                                28672 + (data[0] >> 4));
  converter.Feed(samples.first(cut), out);
  converter.Feed(samples.subspan(cut), out);
  converter.Finish(out);
}
