/*
 * Turns a sampler sample's byte offsets and flags into the internal sample record, counted in
 * frames without the guard words. The record is first reset to empty and becomes valid only after
 * the channels pass their checks.
 */
#include "samplers/emu3/emu3_sample_info.h"

namespace qorv {

// The offsets are subtracted as unsigned values, and the result is signed and wide, so guards
// larger than the channel give a negative count that the caller can test. With 1000 bytes and
// guards of 2 and 2, 496 frames remain.
std::int64_t EiiiChannelFrames(const EiiiSample& sample, int channel, std::int32_t before, std::int32_t after) {
  const auto c = static_cast<std::size_t>(channel);
  const std::uint32_t bytes = static_cast<std::uint32_t>(sample.end[c]) - static_cast<std::uint32_t>(sample.start[c]);
  return static_cast<std::int64_t>(bytes / 2) - before - after;
}

ResultRecord TranslateEiiiSampleToInternal(CallContext& ctx, const EiiiBank& bank, const EiiiSample& sample,
                                           std::int32_t index, const std::string& wavPath, SampleInfo* info) {
  SampleInfo& s = *info;
  s.number = index;
  s.sourceNumber = sample.number;
  s.name.clear();
  s.channels = s.start = s.length = s.loopStart = s.loopLength = s.releaseLoopStart = s.releaseLoopLength = -1;
  s.sampleRate = s.loopOn = s.releaseLoopOn = s.backwardPlay = s.forwardBackwardLoop = -1;
  s.leftInUse = s.rightInUse = -1;
  s.status = kItemEmpty;
  if (sample.status != kEiiiSampleValid) return InitResultRecord();
  std::int32_t before = 0, after = 0;
  ResultRecord r = GetEiiiChannelGuards(ctx, bank, sample, &before, &after);
  if (!r.ok()) return r;
  // Channel 1, when present, supplies the length and loop for both channels; otherwise channel 0
  // does.
  const int c = sample.channelPresent[1] == 1 ? 1 : 0;
  const std::int64_t frames = EiiiChannelFrames(sample, c, before, after);
  // A channel without room for its sound between the guard words holds none.
  for (int k = 0; k < 2; ++k)
    if (sample.channelPresent[static_cast<std::size_t>(k)] == 1 && EiiiChannelFrames(sample, k, before, after) <= 0)
      return InitResultRecord();
  std::string name = sample.name;
  // Cut at the first NUL before trimming, so that spaces just ahead of it are removed too.
  const std::size_t nul = name.find('\0');
  if (nul != std::string::npos) name.resize(nul);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  s.name = name;
  s.status = kItemValid;
  s.channels = (sample.channelPresent[0] == 1 ? 1 : 0) + (sample.channelPresent[1] == 1 ? 1 : 0);
  s.start = 0;
  s.length = static_cast<std::int32_t>(frames);
  const auto cc = static_cast<std::size_t>(c);
  // Byte offset 1000 with 2 guard frames ahead becomes frame 498. The length below is a
  // difference, so it needs no guard correction.
  s.loopStart = static_cast<std::int32_t>(static_cast<std::uint32_t>(sample.loopStart[cc]) / 2) - before;
  s.loopLength = static_cast<std::int32_t>(
      (static_cast<std::uint32_t>(sample.loopEnd[cc]) - static_cast<std::uint32_t>(sample.loopStart[cc])) / 2);
  // Both loops share one range; only their flags differ.
  s.releaseLoopStart = s.loopStart;
  s.releaseLoopLength = s.loopLength;
  s.sampleRate = sample.sampleRate;
  s.loopOn = sample.forwardLoop;
  s.releaseLoopOn = sample.releaseLoop;
  s.backwardPlay = sample.backwardPlay;
  s.forwardBackwardLoop = sample.forwardBackwardLoop;
  s.leftInUse = sample.channelPresent[0];
  s.rightInUse = sample.channelPresent[1];
  s.wavPath = wavPath;
  return InitResultRecord();
}

} // namespace qorv
