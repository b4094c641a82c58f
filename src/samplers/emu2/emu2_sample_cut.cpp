/*
 * Expresses a bank sample as start, length and loops counted from the main sample it is cut from,
 * and compares two bank samples. The cut first marks its values as unset, then obtains the lead
 * and the edge shifts, and computes positions only when both calls succeed. The comparison stands
 * alone and keeps no state.
 */
#include "samplers/emu2/emu2_sample_cut.h"

#include "bank/sample_location.h"
#include "base/format.h"
#include "catalogue/sampler_types.h"

namespace qorv {

ResultRecord GetEiiVoiceSampleCut(CallContext& ctx, const BankRecord& bank, const BankSample& sample,
                                  std::int32_t number, std::int32_t mainStart, std::int32_t mainEnd,
                                  const std::string& wavPath, SampleInfo* info) {
  if (info == nullptr) return InitResultRecord();
  SampleInfo& s = *info;
  s.number = number;
  s.sourceNumber = sample.number;
  s.name.clear();
  // The -1 values remain when the sample isn't valid or a later call fails, so they mean "not
  // determined".
  s.start = s.length = s.loopStart = s.loopLength = s.releaseLoopStart = s.releaseLoopLength = -1;
  s.sampleRate = s.loopOn = s.releaseLoopOn = s.forwardBackwardLoop = s.backwardPlay = -1;
  if (sample.status != kStatusValid) {
    s.status = kItemEmpty;
    return InitResultRecord();
  }
  s.status = kItemValid;
  s.name = Format("SAMPLE %d", sample.number);
  s.channels = 1;
  int lead = 0, tail = 0;
  ResultRecord r = LocateSampleData(ctx, bank, sample, &lead, &tail);
  if (!r.ok()) return r;
  SampleEdgeShifts x;
  r = GetSampleEdgeShifts(ctx, 1, kSamplerEmulatorII, &bank, lead, tail, sample, static_cast<std::uint32_t>(mainStart),
                          static_cast<std::uint32_t>(mainEnd), &x);
  if (!r.ok()) return r;
  // Shifts come as unsigned numbers; the conversion lets a wrapped negative one act as negative in
  // the sums.
  const auto c = [](std::uint32_t v) { return static_cast<std::int32_t>(v); };
  // With sample start 5000, main start 4000, lead 10 and shift 2 the result is 992. The loop
  // starts below subtract this value, so it has to be computed first.
  s.start = sample.start - mainStart - lead + c(x.start);
  s.length = sample.end - sample.start - c(x.end) - c(x.start);
  s.loopStart = sample.loopStart - lead + c(x.loopStart) - s.start;
  s.loopLength = sample.loopLength - c(x.loopEnd) - c(x.loopStart);
  s.releaseLoopStart = sample.loop2Start - lead + c(x.loop2Start) - s.start;
  s.releaseLoopLength = sample.loop2Length - c(x.loop2End) - c(x.loop2Start);
  s.sampleRate = sample.rate;
  s.loopOn = sample.sustainLoop;
  s.releaseLoopOn = sample.releaseLoop;
  s.backwardPlay = sample.backward;
  s.forwardBackwardLoop = sample.forwardBackward;
  s.leftInUse = 1;
  s.rightInUse = 0;
  s.wavPath = wavPath;
  return InitResultRecord();
}

// Number and status play no part, so differently numbered samples with equal positions, rate and
// flags count as the same.
ResultRecord EiiSamplesDiffer(CallContext&, const BankSample& a, const BankSample& b, int* differ) {
  const bool same = a.start == b.start && a.end == b.end && a.loopStart == b.loopStart &&
                    a.loopLength == b.loopLength && a.loop2Start == b.loop2Start && a.loop2Length == b.loop2Length &&
                    a.rate == b.rate && a.sustainLoop == b.sustainLoop && a.releaseLoop == b.releaseLoop &&
                    a.backward == b.backward && a.forwardBackward == b.forwardBackward && a.truncated == b.truncated;
  if (differ != nullptr) *differ = same ? 0 : 1;
  return InitResultRecord();
}

} // namespace qorv
