/*
 * Changes a bank's lists one item at a time and keeps the counters, the current numbers and the
 * references between items in step. A removal erases the item, cuts the references to its number,
 * picks a new current item and renumbers last, when the numbers are settled. RemoveVoice hands
 * each sample without a user to RemoveSample, which then must not renumber. ResetStatusMarks
 * stands apart and changes nothing but statuses.
 */
#include "internal/item_edit.h"

#include <algorithm>

#include "base/format.h"
#include "internal/bank_fields.h"
#include "internal/item_lookup.h"

namespace qorv {

namespace {

// With reason 500, a status of 1 becomes 500, 401 goes back to 1 and 507 stays 507. An empty
// item's 0 lies below the mark and takes the reason too.
void CloseMark(std::int32_t& status, std::int32_t reason) {
  if (status < kItemInUseMark)
    status = reason;
  else if (status < kItemUnused)
    status -= kItemInUseMark;
}

} // namespace

ResultRecord AppendNewSample(CallContext& ctx, InternalBank& bank, std::int32_t* number) {
  // Looked up before the append, so the number the new sample starts with does not take part in
  // the search.
  std::int32_t free = 0;
  (void)FindFreeSampleNumber(ctx, bank, &free); // never fails
  bank.samples.push_back(NewInternalSample(ctx));
  ++bank.sampleCount;
  // Reported before the init runs, so the caller has the number even when InitSampleInfo fails;
  // the sample is in the list by then.
  if (number != nullptr) *number = free;
  return InitSampleInfo(ctx, free, &bank.samples.back());
}

ResultRecord AppendNewVoice(CallContext& ctx, InternalBank& bank, std::int32_t* number) {
  std::int32_t free = 0;
  (void)FindFreeVoiceNumber(ctx, bank, &free); // never fails
  bank.voices.push_back(NewInternalVoice(ctx));
  ++bank.voiceCount;
  if (number != nullptr) *number = free;
  return InitVoice(ctx, free, &bank.voices.back());
}

ResultRecord RemoveSample(CallContext& ctx, InternalBank* bank, std::int32_t number, int renumberMode, int, int,
                          int, std::int32_t* removed) {
  if (removed != nullptr) *removed = 0;
  if (bank == nullptr) return MakeResult(1271, 'F', "Bank is empty, does not exist. Sample can not be removed");
  const auto it = std::find_if(bank->samples.begin(), bank->samples.end(),
                               [&](const InternalSample& s) { return s.number == number; });
  if (it == bank->samples.end())
    return MakeResult(1272, 'F', Format("Sample %d not found - sample can not be removed", number));
  // Taken before the erase, which ends the iterator. The frames ahead of start count too: start
  // 100, length 900 and 2 channels give 2000 words.
  const std::int32_t size = (it->start + it->length) * it->channels;
  bank->samples.erase(it);
  if (CurrentSample(*bank) == number) CurrentSample(*bank) = -1;
  // A free number is the smallest unused one, so a reference left here would pick up the next
  // sample appended under it.
  for (InternalVoice& voice : bank->voices)
    if (voice.status != kItemEmpty && VoiceSample(voice) == number) VoiceSample(voice) = -1;
  --bank->sampleCount;
  TotalSampleWords(*bank) -= size;
  // An emptied list leaves the current sample at -1.
  if (CurrentSample(*bank) == -1 && !bank->samples.empty()) CurrentSample(*bank) = bank->samples.front().number;
  if (removed != nullptr) *removed = 1;
  if (renumberMode != kRenumberNone) return RenumberBank(ctx, *bank, renumberMode);
  return InitResultRecord();
}

ResultRecord RemoveVoice(CallContext& ctx, InternalBank* bank, std::int32_t number, int renumberMode, int passed1,
                         int passed2, std::int32_t* voicesRemoved, std::int32_t* samplesRemoved) {
  if (voicesRemoved != nullptr) *voicesRemoved = 0;
  if (samplesRemoved != nullptr) *samplesRemoved = 0;
  if (bank == nullptr) return MakeResult(1269, 'F', "Bank is empty, does not exist. Voice can not be removed");
  const auto it = std::find_if(bank->voices.begin(), bank->voices.end(),
                               [&](const InternalVoice& v) { return v.number == number; });
  if (it == bank->voices.end())
    return MakeResult(1270, 'F', Format("Voice %d not found - voice can not be removed", number));
  bank->voices.erase(it);
  if (bank->currentVoice == number) bank->currentVoice = -1;
  if (voicesRemoved != nullptr) *voicesRemoved = 1;
  for (PresetNode& node : bank->presets) {
    InternalPreset* preset = PresetOf(node);
    if (preset == nullptr || preset->status == kItemEmpty) continue;
    for (InternalVoicegroup& group : preset->voicegroups) {
      if (group.status == kItemEmpty) continue;
      if (group.priVoice == number) group.priVoice = -1;
      if (group.secVoice == number) group.secVoice = -1;
    }
  }

  // Every sample left without a user goes, not only the removed voice's.
  std::int32_t samples = 0;
  // The index moves on only past a sample that stays; after a removal the next sample has slid
  // into place i.
  for (std::size_t i = 0; i < bank->samples.size();) {
    const std::int32_t sampleNumber = bank->samples[i].number;
    const bool used = std::any_of(bank->voices.begin(), bank->voices.end(), [&](const InternalVoice& v) {
      return v.status != kItemEmpty && VoiceSample(v) == sampleNumber;
    });
    if (used) {
      ++i;
      continue;
    }
    std::int32_t one = 0;
    // Renumbering waits until the loop is done, so the whole bank is rewritten once and not for
    // each sample.
    ResultRecord r = RemoveSample(ctx, bank, sampleNumber, kRenumberNone, passed1, passed2, 0, &one);
    samples += one;
    if (samplesRemoved != nullptr) *samplesRemoved = samples;
    if (!r.ok()) return r;
  }
  --bank->voiceCount;
  if (bank->currentVoice == -1 && !bank->voices.empty()) bank->currentVoice = bank->voices.front().number;
  if (renumberMode != kRenumberNone) return RenumberBank(ctx, *bank, renumberMode);
  return InitResultRecord();
}

ResultRecord ResetStatusMarks(CallContext&, InternalBank& bank, std::int32_t reason) {
  for (PresetNode& node : bank.presets) {
    InternalPreset* preset = PresetOf(node);
    if (preset == nullptr) continue;
    // Voicegroups are closed whatever the status of their preset.
    for (InternalVoicegroup& group : preset->voicegroups) CloseMark(group.status, reason);
    CloseMark(preset->status, reason);
  }
  for (InternalVoice& voice : bank.voices) CloseMark(voice.status, reason);
  for (InternalSample& sample : bank.samples) CloseMark(sample.status, reason);
  return InitResultRecord();
}

} // namespace qorv
