/*
 * Reads the loop state of SP-12 samples for reports: one function judges a single sample, the
 * other runs it over a bank's voices and folds the verdicts into three flags.
 */
#include "construct/construction_loop_notes.h"

#include "samplers/sp12/sp12_records.h"

namespace qorv {

ResultRecord GetSampleLoopNotes(CallContext&, BankSample sample, int* loopConverted, int* playThrough) {
  const bool converted = IsUsableStatus(sample.status) && LoopOn(sample) == 1;
  if (loopConverted != nullptr) *loopConverted = converted ? 1 : 0;
  // Tied to `converted`, so a mismatch on an unusable or unlooped sample reports 0.
  if (playThrough != nullptr) *playThrough = converted && LoopMismatch(sample) == 1 ? 1 : 0;
  return InitResultRecord();
}

ResultRecord ScanBankLoopNotes(CallContext& ctx, const std::vector<BankVoice>& voices, BankLoopNotes& notes) {
  int anyFound = 0, throughFound = 0, plainFound = 0;
  for (const BankVoice& voice : voices) {
    if (!IsUsableStatus(voice.status) || voice.params[kSp12SlotSampleNumber] == -1 || Rom(voice.sample) == 1)
      continue;
    int converted = 0, through = 0;
    const ResultRecord r = GetSampleLoopNotes(ctx, voice.sample, &converted, &through);
    if (!r.ok()) return r;
    if (converted != 1) continue;
    anyFound = 1;
    // One bank can set both flags: a voice that plays through and one that does not leave all
    // three at 1.
    if (through == 1) throughFound = 1;
    else plainFound = 1;
  }
  notes.any = anyFound;
  notes.playThrough = throughFound;
  notes.plain = plainFound;
  return InitResultRecord();
}

} // namespace qorv
