/*
 * Turns a sample of an Emax bank into an internal sample whose data lie in a WAV file.
 * LocateSampleData first gives the guard words at both ends; they are taken off the extent to get
 * the sound's length, and both loops then go through the same translation, which needs that
 * length. The rest is copied or set to fixed values.
 */
#include "samplers/emax/emax_sample_info.h"

#include <algorithm>

#include "bank/sample_location.h"
#include "base/format.h"

namespace qorv {

namespace {

// A loop over the whole extent that is switched off stands for the whole
// sound; any other loop is placed on the sound as the sample's WAV file
// places it, so that it loops the same frames whichever way the bank goes.
void TranslateLoop(std::int32_t emaxStart, std::int32_t emaxLength, std::int32_t flag, std::int32_t extent,
                   std::int32_t lead, std::int32_t length, std::int32_t* loopStart, std::int32_t* loopLength) {
  // With an extent of 1000, lead 2 and tail 40 the loop becomes 0 and 958, so that it covers no
  // guard words.
  if (emaxStart == 0 && emaxLength == extent && flag == 0) {
    *loopStart = 0;
    *loopLength = length;
    return;
  }
  // The sound begins lead words into the sample, hence the negative shift.
  const SoundLoop placed = PlaceLoopOnSound(emaxStart, emaxLength, -lead, length);
  *loopStart = static_cast<std::int32_t>(placed.start);
  *loopLength = static_cast<std::int32_t>(std::max<std::int64_t>(placed.end - placed.start, 0));
}

} // namespace

ResultRecord TranslateEmaxSample(CallContext& ctx, const BankRecord& bank, const BankSample& sample,
                                 std::int32_t start, std::int32_t end, std::int32_t number, int,
                                 const std::string& wavPath, SampleInfo* info) {
  if (info == nullptr) return InitResultRecord();
  SampleInfo& s = *info;
  s.number = number;
  s.sourceNumber = sample.number;
  s.name.clear();
  // -1 marks a setting as not filled in; a corrupt sample keeps it in these fields.
  s.channels = s.start = s.length = s.loopStart = s.loopLength = s.releaseLoopStart = s.releaseLoopLength = -1;
  s.sampleRate = s.loopOn = s.releaseLoopOn = s.forwardBackwardLoop = s.backwardPlay = -1;
  s.leftInUse = s.rightInUse = -1;
  if (sample.status != kStatusValid) {
    s.status = kItemEmpty;
    return InitResultRecord();
  }
  s.status = kItemValid;
  s.name = Format("SAMPLE %d", number);
  s.channels = 1;
  s.start = 0;
  int lead = 0, tail = 0;
  ResultRecord r = LocateSampleData(ctx, bank, sample, &lead, &tail);
  if (!r.ok()) return r;
  const std::int32_t extent = end - start;
  // Guard words that exceed the extent give an empty sound, not a negative length.
  s.length = std::max<std::int32_t>(0, extent - lead - tail);
  TranslateLoop(sample.loopStart, sample.loopLength, sample.sustainLoop, extent, lead, s.length, &s.loopStart,
                &s.loopLength);
  TranslateLoop(sample.loop2Start, sample.loop2Length, sample.releaseLoop, extent, lead, s.length,
                &s.releaseLoopStart, &s.releaseLoopLength);
  s.sampleRate = sample.rate;
  s.loopOn = sample.sustainLoop;
  s.releaseLoopOn = sample.releaseLoop;
  s.forwardBackwardLoop = sample.forwardBackward;
  s.backwardPlay = 0;
  s.leftInUse = 1;
  s.rightInUse = 0;
  s.wavPath = wavPath;
  return InitResultRecord();
}

} // namespace qorv
