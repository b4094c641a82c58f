/*
 * Finds the voice whose own sample settings stand for a sample. One function describes the sample
 * as each valid voice using it would cut it and numbers the description by the voice; the other
 * lets the preference pick one description and goes back from its number to the voice in the bank.
 * That number is the only link between the two steps.
 */
#include "diskops/voice_sample_lists.h"

#include "bank/sample_choice.h"
#include "base/format.h"
#include "catalogue/code_maps.h"
#include "catalogue/sampler_types.h"
#include "samplers/emu2/emu2_sample_cut.h"
#include "samplers/sp12/sp12_plan.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

// The candidates are only compared; no file is ever written under this name.
const char* const kPlaceholderWav = "DUMMYWAV";

ResultRecord VoiceListSamplerName(CallContext& ctx, SamplerType samplerType, std::string* name) {
  return GetSamplerTypeName(ctx, samplerType, {.wording = kLongCapitalsWording}, nullptr, name, nullptr);
}

} // namespace

ResultRecord CheckVoiceSamples(CallContext& ctx, SamplerType samplerType, int mode, const BankRecord* bank,
                               const BankSample& sample, std::vector<InternalSample>* candidates, int* count) {
  if (count != nullptr) *count = 0;
  std::string name;
  ResultRecord r = VoiceListSamplerName(ctx, samplerType, &name);
  if (!r.ok()) return r;
  // Reason 2 is a missing bank and 1 a bank of another sampler type. The null test comes first
  // because the second test reads the bank.
  const int reason = bank == nullptr ? 2 : (TranslateSamplerCode(ctx, bank->samplerCode, 0) != samplerType ? 1 : 0);
  if (reason != 0)
    return MakeResult(1734, 'F',
                      Format("The input bank for checking voice samples is not a valid %s bank. Reasoncode is %d. "
                             "QORV can not continue.",
                             name.c_str(), reason));
  std::vector<InternalSample> list;
  for (const BankVoice& voice : bank->voices) {
    // Voices are matched by sample number, so a sample used by three valid voices gives three
    // candidates.
    if (voice.status != kStatusValid || voice.sample.number != sample.number) continue;
    InternalSample info = NewInternalSample(ctx);
    if (samplerType == kSamplerEmulatorII)
      r = GetEiiVoiceSampleCut(ctx, *bank, voice.sample, voice.number, sample.start, sample.end, kPlaceholderWav,
                               &info);
    else
      r = DescribeSampleForSp12(ctx, *bank, mode, voice.sample, voice.number, sample.start, sample.end,
                                kPlaceholderWav, &info);
    // One failing voice ends the whole check, with the count still 0 and the caller's candidates
    // untouched.
    if (!r.ok()) return r;
    info.number = voice.number;
    list.push_back(std::move(info));
  }
  if (count != nullptr) *count = static_cast<int>(list.size());
  if (candidates != nullptr) *candidates = std::move(list);
  return r;
}

ResultRecord BuildVoiceSampleList(CallContext& ctx, int mode, const BankRecord& bank, const BankSample& sample,
                                  BankSample* voiceSample, int* found, std::int32_t* voiceNumber) {
  // These defaults are the answer for found 0, so the early returns below need to set nothing.
  if (found != nullptr) *found = 0;
  if (voiceNumber != nullptr) *voiceNumber = -1;
  if (voiceSample != nullptr) (void)InitSampleRecord(ctx, sample.number, voiceSample);
  const SamplerType samplerType{TranslateSamplerCode(ctx, bank.samplerCode, 0)};
  std::string name;
  ResultRecord r = VoiceListSamplerName(ctx, samplerType, &name);
  if (!r.ok()) return r;
  // Preference value 0 turns the choice of a voice off, which is a success with nothing found.
  if (Prefs().SampleSettingsSource == 0) return r;
  std::vector<InternalSample> candidates;
  int count = 0;
  r = CheckVoiceSamples(ctx, samplerType, mode, &bank, sample, &candidates, &count);
  if (!r.ok() || count == 0) return r;
  SampleInfo chosen;
  r = PickVoiceSpecificSample(ctx, &candidates, &chosen);
  if (!r.ok()) return r;
  for (const BankVoice& voice : bank.voices)
    if (voice.number == chosen.number) {
      if (voiceSample != nullptr) *voiceSample = voice.sample;
      if (voiceNumber != nullptr) *voiceNumber = voice.number;
      if (found != nullptr) *found = 1;
      return r;
    }
  // Reached only when the picked number belongs to no voice of the bank.
  return MakeResult(1738, 'F',
                    Format("Inconsistency error. %s voice %d not found. QORV can not continue.", name.c_str(),
                           chosen.number));
}

} // namespace qorv
