#include "link/sampler_check.h"

#include "link/key_parameters.h"
#include "link/preset_exchange.h"
#include "ports/link_port.h"

namespace qorv {

ResultRecord CompareSamplerStatus(CallContext&, const SamplerStatus& a, const SamplerStatus& b, int* equal) {
  *equal = a.samplerType == b.samplerType && a.osName == b.osName && a.osRevision == b.osRevision &&
                   a.freeSampleMemory == b.freeSampleMemory && a.freePresetMemory == b.freePresetMemory &&
                   a.currentPreset == b.currentPreset && a.presetName == b.presetName && a.midiChannel == b.midiChannel
               ? 1
               : 0;
  return InitResultRecord();
}

namespace {

bool SameLayer(const SamplerKeyRecord& a, const SamplerKeyRecord& b, int layer) {
  const SamplerKeyVoice& va = a.voices[static_cast<std::size_t>(layer)];
  const SamplerKeyVoice& vb = b.voices[static_cast<std::size_t>(layer)];
  if (va.voiceName != vb.voiceName || va.originalKey != vb.originalKey || va.outputChannelFrom != vb.outputChannelFrom ||
      va.outputChannelTo != vb.outputChannelTo || va.voiceFlag != vb.voiceFlag)
    return false;
  const SamplerKeySample& sa = a.samples[static_cast<std::size_t>(layer)];
  const SamplerKeySample& sb = b.samples[static_cast<std::size_t>(layer)];
  return sa.sampleLength == sb.sampleLength && sa.sampleRate == sb.sampleRate && sa.sustainLoopOn == sb.sustainLoopOn &&
         sa.releaseLoopOn == sb.releaseLoopOn && sa.backwardPlay == sb.backwardPlay &&
         sa.forwardBackwardLoop == sb.forwardBackwardLoop && sa.truncated == sb.truncated &&
         sa.truncationStart == sb.truncationStart && sa.truncatedLength == sb.truncatedLength &&
         sa.sampleStart == sb.sampleStart && sa.sharingVoiceCount == sb.sharingVoiceCount &&
         sa.sustainLoop == sb.sustainLoop && sa.releaseLoop == sb.releaseLoop &&
         sa.truncatedSustainLoop == sb.truncatedSustainLoop && sa.truncatedReleaseLoop == sb.truncatedReleaseLoop;
}

} // namespace

ResultRecord CompareKeyRecords(CallContext&, const SamplerKeyRecord& a, const SamplerKeyRecord& b, int layerSelection,
                               int* equal) {
  *equal = 0;
  if (a.keyNumber != b.keyNumber) return InitResultRecord();
  if (a.stereoVoice != b.stereoVoice || a.voiceOnTop != b.voiceOnTop || a.crossfadeMode != b.crossfadeMode)
    return InitResultRecord();
  const int first = layerSelection == 1 ? 1 : 0;
  const int last = layerSelection == 0 ? 0 : 1;
  for (int layer = first; layer <= last; ++layer)
    if (!SameLayer(a, b, layer)) return InitResultRecord();
  *equal = 1;
  return InitResultRecord();
}

ResultRecord CheckSamplerUnchanged(CallContext& ctx, const PortSettings& settings, PortRecord& record,
                                   const SamplerCheck& q, const SamplerStatus& known, const SamplerKeyRecord& key,
                                   int* change) {
  const int share = q.progressOn != 0 && q.divisor != 0 ? q.share / (2 * q.divisor) : 0;
  const int openMode = q.linkFamily == kLinkFamilyEmuII ? kOpenComputerControl : kOpenMidiSpeed;
  const int keep = GetLinkPortState(ctx, q.medium, record);
  *change = 0;
  ResultRecord r = OpenLinkPort(ctx, q.linkFamily, q.medium, openMode, settings, record);
  auto finish = [&](ResultRecord result) {
    (void)CloseLinkPort(ctx, q.linkFamily, q.medium, keep, settings, record); // the check's outcome is what counts
    return result;
  };
  if (r.code != 0) return finish(r);
  PresetExchangeLink link;
  link.linkFamily = q.linkFamily;
  link.medium = q.medium;
  SamplerStatus fresh;
  if ((r = ReadSamplerStatus(ctx, link, settings, record, 1, fresh)).code != 0) return finish(r);
  int equal = 0;
  (void)CompareSamplerStatus(ctx, known, fresh, &equal); // never fails
  if (equal == 0) {
    *change = 1;
    return finish(InitResultRecord());
  }
  SamplerKeyRecord copy = key;
  const bool voiced = key.voices[0].voiceNumber != 255 || key.voices[1].voiceNumber != 255;
  for (int layer = 0; layer <= 1; ++layer) {
    KeyParameterRead read;
    read.linkFamily = q.linkFamily;
    read.medium = q.medium;
    read.drain = 0;
    read.samplerType = known.samplerType;
    read.osRevision = known.osRevision;
    read.keyArea = voiced ? 1 : 0;
    read.stereoTest = voiced && layer == 1 ? 1 : 0;
    read.voice = 1;
    read.sample = 1;
    read.keyNumber = key.keyNumber;
    read.layer = layer;
    read.bankData = q.bankData;
    read.progressOn = q.progressOn;
    read.progressShare = share;
    read.progressLevel = q.level;
    read.progressStep = q.step;
    if ((r = ReadKeyParameters(ctx, settings, record, read, copy)).code != 0) return finish(r);
  }
  (void)CompareKeyRecords(ctx, key, copy, q.layerSelection, &equal); // never fails
  if (equal == 0) *change = 2;
  return finish(InitResultRecord());
}

} // namespace qorv
