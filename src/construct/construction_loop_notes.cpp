#include "construct/construction_loop_notes.h"

namespace qorv {
namespace {

bool IsLoopNoteState(char letter) { return letter == 'c' || letter == 'b'; }

} // namespace

ResultRecord GetSampleLoopNotes(CallContext&, BankSample sample, int* loopConverted, int* playThrough) {
  const bool converted = IsLoopNoteState(sample.stateLetter) && sample.loopFromFile == 1;
  if (loopConverted != nullptr) *loopConverted = converted ? 1 : 0;
  if (playThrough != nullptr) *playThrough = converted && sample.playThrough == 1 ? 1 : 0;
  return InitResultRecord();
}

ResultRecord ScanBankLoopNotes(CallContext& ctx, const std::vector<BankVoice>& voices, int* any, int* playThrough,
                               int* plain) {
  int anyFound = 0, throughFound = 0, plainFound = 0;
  ResultRecord r = InitResultRecord();
  for (const BankVoice& voice : voices) {
    if (!IsLoopNoteState(voice.stateLetter) || voice.loopReference == -1 || voice.sample.skip != 0) continue;
    int converted = 0, through = 0;
    r = GetSampleLoopNotes(ctx, voice.sample, &converted, &through);
    if (!r.ok()) return r;
    if (converted != 1) continue;
    anyFound = 1;
    if (through == 1) throughFound = 1;
    else plainFound = 1;
  }
  if (any != nullptr) *any = anyFound;
  if (playThrough != nullptr) *playThrough = throughFound;
  if (plain != nullptr) *plain = plainFound;
  return r;
}

} // namespace qorv
