/*
 * Decides whether the two layers of a voicegroup could sound as one stereo voice, by following
 * each voice number to its voice and on to its sample, then comparing the two samples. It only
 * reads the bank, and every failure leaves the answer at 0.
 */
#include "internal/voice_layers.h"

#include "internal/bank_fields.h"

namespace qorv {

ResultRecord CheckVoicegroupVoices(CallContext&, const InternalBank& bank, InternalVoicegroup group,
                                   int* stereoPossible) {
  if (stereoPossible != nullptr) *stereoPossible = 0;
  if (group.priVoice == -1 || group.secVoice == -1)
    return MakeResult(924, 'E',
                      "At least one of the voices in a voicegroup is empty. Stereo Voice can not be checked.");
  const InternalVoice* pri = nullptr;
  const InternalVoice* sec = nullptr;
  for (const InternalVoice& voice : bank.voices) {
    // The null test makes the first voice with the number win. One voice may serve both layers, so
    // the two lookups are independent.
    if (pri == nullptr && voice.number == group.priVoice) pri = &voice;
    if (sec == nullptr && voice.number == group.secVoice) sec = &voice;
  }
  if (pri == nullptr || sec == nullptr)
    return MakeResult(925, 'F', "Not all voices of the voicegroup have been found in the voicelist.");
  const InternalSample* priSample = nullptr;
  const InternalSample* secSample = nullptr;
  for (const InternalSample& sample : bank.samples) {
    if (priSample == nullptr && sample.number == VoiceSample(*pri)) priSample = &sample;
    if (secSample == nullptr && sample.number == VoiceSample(*sec)) secSample = &sample;
  }
  if (priSample == nullptr || secSample == nullptr)
    return MakeResult(926, 'F', "Not all samples of the voicegroup have been found in the samplelist.");
  // Example: two mono samples at 44100 Hz with start 0 and length 1000 fit if both slots' element
  // 1 agrees; a length of 1001 in one gives 0, still with an ok result.
  const bool fits = priSample->channels == 1 && secSample->channels == 1 &&
                    priSample->sampleRate == secSample->sampleRate && priSample->start == secSample->start &&
                    priSample->length == secSample->length && group.priSlot[1] == group.secSlot[1];
  if (stereoPossible != nullptr) *stereoPossible = fits ? 1 : 0;
  return InitResultRecord();
}

} // namespace qorv
