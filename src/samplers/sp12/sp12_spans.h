// Where SP-12 items lie in the memory image, by byte and by 256-byte page,
// and the checks that tell whether a sound or sample can be sent.
#pragma once

#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/bank_record.h"
#include "samplers/sp12/sp12_records.h"

namespace qorv {

// The span of a sample of a sound bank: ROM samples in words, RAM samples
// in bytes of the image. checkCode 1 invalid bank, 2 invalid sample, with
// the bank's or sample's status as reason; the span is then all 0.
struct Sp12SampleByteRange {
  std::uint32_t firstByte = 0, lastByte = 0;
  std::int32_t startPage = 0, endPage = 0, memoryBank = 0, checkCode = 0, reason = 0;
};

// Named by its landed name. Sets the whole range, also when it fails (1820
// 'E').
ResultRecord GetSp12SampleByteRange(CallContext& ctx, const BankRecord& bank, const BankSample& sample,
                                    Sp12SampleByteRange& range);

struct Sp12SpanCheck {
  std::int32_t start = 0, end = 0, startPage = 0, endPage = 0, rom = 0, memoryBank = 0, checkCode = 0, reason = 0;
};

// what 1 sound, 0 sample. Failures carry 1781.
ResultRecord CheckSp12SoundOrSample(CallContext& ctx, const BankRecord* bank, int what, int number, int ownRegion,
                                    int allowRom, Sp12SpanCheck* out);

ResultRecord BuildSp12SoundSpans(CallContext& ctx, int what, int ownRegion, int allowRom, int stopAtInvalid,
                                 const BankRecord* bank, std::vector<Sp12ItemSpan>* out);

ResultRecord BuildSp12SequenceSpans(CallContext& ctx, const BankRecord& bank, std::vector<Sp12ItemSpan>* segments,
                                    std::vector<Sp12ItemSpan>* songs);

// Comparators for std::sort: true when a orders before b.
bool CompareSpanByAddress(const Sp12ItemSpan& a, const Sp12ItemSpan& b);
bool CompareSpanByStart(const Sp12ItemSpan& a, const Sp12ItemSpan& b);
bool CompareSpanByLength(const Sp12ItemSpan& a, const Sp12ItemSpan& b);
bool CompareSpanByPages(const Sp12ItemSpan& a, const Sp12ItemSpan& b);
bool CompareSpanByLengthDesc(const Sp12ItemSpan& a, const Sp12ItemSpan& b);
bool CompareSpanByPagesDesc(const Sp12ItemSpan& a, const Sp12ItemSpan& b);

// "SP-12 file" location text with a trailing blank, empty without location.
std::string Sp12LocationWithBlank(CallContext& ctx, const BankRecord& bank);

} // namespace qorv
