/*
 * Turns a WAV file into the copy that is sent to a sampler key, and works out for each layer
 * whether its sample is replaced or added and by how many frames its length changes. The source is
 * read first, then converted to the requested rate, and to mono unless both layers are wanted.
 * Layer changes are measured on the converted audio, so the conversion has to come before them.
 * The frames to keep are copied into the target last, and an intermediate file is deleted on the
 * way out.
 */
#include "link/upload_preparation.h"

#include "bank/sample_limits.h"
#include "base/format.h"
#include "catalogue/image_types.h"
#include "catalogue/text_utils.h"
#include "internal/wav_resample.h"
#include "prefs/extension_prefs.h"
#include "prefs/working_folders.h"
#include "records/internal_bank.h"
#include "settings/preferences.h"
#include "wav/wav_file.h"
#include "wav/wav_loops.h"
#include "wav/wav_temporary_files.h"
#include "wav/wav_transform.h"

namespace qorv {

ResultRecord PrepareUploadWav(CallContext& ctx, const SamplerStatus& status, const SamplerKeyRecord& key,
                              const UploadWavRequest& q, WavFileRecord source, WavFileRecord& target, UploadWavPlan* plan) {
  const int first = q.layerSelection == 1 ? 1 : 0;
  const int last = q.layerSelection == 0 ? 0 : 1;
  plan->truncated = 0;
  std::string extension;
  ResultRecord r = GetFileExtensions(ctx, kImageTypeWav, 0, -1, extension);
  if (r.code != 0) return r;
  if ((r = ReadWavFile(ctx, 1, source)).code != 0) return r;
  WavFileRecord working = source;
  working.sampleRate = q.targetRate;
  if (q.layerSelection != 2) working.channels = 1;
  const bool converted = working.sampleRate != source.sampleRate || working.channels != source.channels;
  // Without a conversion working.path is still the path of the source itself, so the delete must
  // stay tied to converted or it would remove the user's own file.
  auto dropWorking = [&](ResultRecord result) {
    if (converted) (void)DeleteTemporaryFile(ctx, working.path); // the step's own result is what counts
    return result;
  };
  if (converted) {
    // A shorter name gets an S before the extension, so kick.wav becomes kickS.wav; one of 260
    // characters or more keeps its length and has index 255 overwritten instead.
    if (source.name.size() >= 260) {
      working.name = source.name;
      working.name[255] = 'S';
    } else {
      int extensionLength = 0;
      working.name = Format("%sS.%s", CopyNameWithoutExtension(ctx, source.name, &extensionLength).c_str(), extension.c_str());
    }
    working.path = Format("%s%s", GetTypeFolder(ctx, kImageTypeTemporary).c_str(), working.name.c_str());
    working.id = -1;
    if ((r = PrepareWavForImport(ctx, source, working)).code != 0) return dropWorking(r);
  }
  SampleInfo info;
  (void)InitSampleInfo(ctx, 0, &info); // never fails
  int loopsFound = 0;
  if (q.wavLoops == 1 && Prefs().ConvertLoopsTo == 1) {
    if ((r = MakeSampleInfoFromWav(ctx, 1, Prefs().LoopTypeTarget, 0, 2, working, &info)).code != 0) return dropWorking(r);
    loopsFound = info.loopOn == 1 || info.releaseLoopOn == 1 ? 1 : 0;
  }
  int lead = 0, trail = 0;
  if ((r = EvaluateSampleForSampler(ctx, status.samplerType, loopsFound, info, &lead, &trail)).code != 0) return dropWorking(r);
  int available[2] = {0, 0};
  bool voiced[2] = {false, false};
  for (int layer = 0; layer <= 1; ++layer) {
    voiced[layer] = key.voices[static_cast<std::size_t>(layer)].voiceNumber != 255;
    if (voiced[layer]) available[layer] = key.samples[static_cast<std::size_t>(layer)].sampleLength - lead - trail;
  }
  // A pair is cut to the smaller layer so both stay equally long: 5000 and 4000 available frames
  // give 4000.
  int common = available[first];
  if (q.layerSelection == 2 && available[1] > 0 && (available[1] < available[0] || !voiced[0])) common = available[1];
  const int frames = static_cast<int>(GetWavFrameCount(working));
  int modes[2] = {2, 2}, changes[2] = {0, 0};
  for (int layer = first; layer <= last; ++layer) {
    if (q.receiveMode == 0 || !voiced[layer]) {
      modes[layer] = 1;
      continue;
    }
    // With 6000 frames against 5000 and 4000 available, mode 1 gives changes of -1000 and 0, mode
    // 2 gives 1000 and 2000.
    modes[layer] = 0;
    if (q.receiveMode == 2) changes[layer] = frames - available[layer];
    else changes[layer] = (frames > common ? common : frames) - available[layer];
  }
  plan->primaryChange = changes[0];
  plan->secondaryChange = changes[1];
  plan->primaryMode = modes[0];
  plan->secondaryMode = modes[1];
  plan->leadingSilence = lead;
  plan->trailingSilence = trail;
  // Assigning the whole record would overwrite the caller's name and path, so both are kept aside.
  const std::string name = target.name, path = target.path;
  target = working;
  target.name = name;
  target.path = path;
  target.id = 0;
  int lastFrame = frames - 1;
  // The last frame is inclusive: 4000 common frames copy frames 0 to 3999.
  if (q.receiveMode == 1 && common > 0 && common < frames) {
    lastFrame = common - 1;
    plan->truncated = 1;
  }
  return dropWorking(CopyWavFrameRange(ctx, working, target, 0, lastFrame));
}

} // namespace qorv
