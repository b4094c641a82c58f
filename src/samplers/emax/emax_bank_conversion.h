// The middle states of an Emax bank copy: resampling to the target's rates
// (temporary file 0 to 1) and the conversion between the Emax-I and Emax II
// sample formats and layouts (temporary file 1 to 2). Both stream the bank
// through fixed chunks.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "records/bank_record.h"
#include "base/call_context.h"
#include "base/result_record.h"
#include "records/location.h"

namespace qorv {

inline constexpr std::uint32_t kEmaxParameterBytes = 28672;
inline constexpr std::uint32_t kEmaxSampleMemory = 524288;

// Conversion directions between the sampler codes of two banks.
inline constexpr int kEmaxDirectionNone = 0;
inline constexpr int kEmaxDirectionIToII = 1;
inline constexpr int kEmaxDirectionIIToI = 2;

// Linear resampling of 16-bit sample words to the lengths of `resampled`
// (the same samples at lower rates). Samples whose rate stays, and the
// points of their lead-in and lead-out, keep their words. Bytes behind the
// last sample follow the samples, or, with keepTail (a full-memory source),
// keep their place.
class EmaxRateResampler {
public:
  EmaxRateResampler(const std::vector<BankSample>& source, const std::vector<BankSample>& resampled, bool keepTail);
  void Feed(std::span<const std::uint8_t> chunk, std::vector<std::uint8_t>& out);

private:
  void StartSample();
  bool Equal() const;
  std::vector<BankSample> source_, resampled_;
  bool keepTail_;
  std::size_t s_ = 0;
  std::uint64_t p_ = 0;      // byte position in the sample data
  std::int32_t w_ = 0;       // previous word
  std::uint64_t n_ = 1;      // source words taken in the region, from 1
  double a_ = 0.0;           // output position
  std::int64_t m_ = 0;       // words produced in the region
  double r_ = 1.0;
  bool copyRegion_ = false;  // a region without a usable ratio is copied
  std::uint64_t dropped_ = 0;
  bool tail_ = false;
};

// The sample points of an Emax-I or Emax II bank in the other format (or as
// they are), with the target's lead-in and lead-out rebuilt as zeros.
// Bytes in no sample are dropped.
class EmaxFormatConverter {
public:
  // `heardTails`: by target sample, the words of its tail before those its
  // readers take for guard words, which an Emax-I plays (none where not
  // given).
  EmaxFormatConverter(int direction, int sourceCode, int targetCode, const std::vector<BankSample>& source,
                      const std::vector<BankSample>& target, std::int32_t targetSampleEnd,
                      std::vector<std::int64_t> heardTails = {});
  void Feed(std::span<const std::uint8_t> chunk, std::vector<std::uint8_t>& out);
  // The lead-out of a sample that ends with the data.
  void Finish(std::vector<std::uint8_t>& out);

private:
  void Zeros(std::int64_t points, std::vector<std::uint8_t>& out) const;
  // The words after a sample's sound: zeros, but on an Emax-I the `heard`
  // first of them codes that bring the decoder from the sound's last point
  // back to silence.
  void Silence(std::int64_t points, std::int64_t heard, std::vector<std::uint8_t>& out);
  void PassEnded(std::vector<std::uint8_t>& out);
  int direction_, sourceUnit_, targetUnit_;
  std::vector<BankSample> source_, target_;
  std::int32_t targetSampleEnd_;
  std::vector<std::int64_t> heardTails_;
  std::size_t index_ = 0;
  std::int64_t p_ = 0;
  std::int32_t v_ = 0;
  std::int64_t lastSample_ = -1;
  bool started_ = false;
};

// The sequence data in the target's format.
void ConvertEmaxSequenceBytes(int direction, std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out);

// Reads bytes first..last of the bank's temporary file `number`.
ResultRecord ReadTemporaryBankFile(CallContext& ctx, const BankHeader& bank, int number, std::uint32_t first,
                                   std::uint32_t last, std::span<std::uint8_t> buffer);

// What the two states need to know of a copy.
struct EmaxCopyFacts {
  int direction = kEmaxDirectionNone;
  bool sourceFullMemory = false;
  bool targetFullMemory = false;
  bool resampled = false;
  int pairVoices = 0;
  LocationRecord* temporaryLocation = nullptr;
  std::int32_t* temporaryExists = nullptr;
};

// Temporary file 0 to 1; the source bank takes the resampled samples. File
// 0 is deleted at the end.
ResultRecord RunEmaxRateState(CallContext& ctx, BankRecord* source, const BankRecord& target,
                              const EmaxCopyFacts& facts);
// Temporary file 1 to 2. File 1 is deleted at the end.
ResultRecord RunEmaxFormatState(CallContext& ctx, const BankRecord& source, const BankRecord& target,
                                const EmaxCopyFacts& facts);

} // namespace qorv
