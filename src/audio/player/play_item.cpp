/*
 * Plays one audio item by running the player once per sample, each time on a working copy cut down
 * to that sample. The player reports back through pointers to locals: the end status, the sample
 * and item wanted next, and the sequence switches. As those locals live outside the loop, the
 * switches, the player state and the problems page carry over from one sample to the next. The
 * loop goes on while the player asks for a sample of this same item. Then the final values are
 * copied to whichever pointers the caller supplied.
 */
#include "audio/player/play_item.h"

#include <algorithm>

#include "audio/player/player_loop.h"
#include "base/format.h"
#include "catalogue/sampler_types.h"
#include "screen/event_object.h"
#include "screen/result_screen.h"

namespace qorv {

EventObject* PlayAudioItem(CallContext& ctx, EventObject* current, int* depth, PortSettings settings,
                           const std::string* deviceCaption, const AudioItem& item, const AudioItemPlay& call) {
  ResultRecord r = InitResultRecord();
  int status = 1;
  int resultShown = 0;
  int screenShown = 0;
  const AutoPlayModes modes = GetAutoPlayModes(ctx, 0, call.wholeItems, item.itemCount, item.sampleCount);
  int playAllBanks = modes.playAllBanks, playAllSamples = modes.playAllSamples, autoStart = modes.autoStart;
  int autoEnabled = modes.autoEnabled, loopWithCycles = 0;
  // Values the caller hands in win over the computed modes, so switches changed during one item
  // can be carried into the next.
  if (call.playAllBanks) playAllBanks = *call.playAllBanks;
  if (call.playAllSamples) playAllSamples = *call.playAllSamples;
  if (call.autoStart) autoStart = *call.autoStart;
  if (call.autoEnabled) autoEnabled = *call.autoEnabled;
  if (call.loopWithCycles) loopWithCycles = *call.loopWithCycles;
  PlayerState state;
  // The player works on a local copy, which is written back at the end; without a caller's state
  // it starts from a reset one.
  if (call.state) state = *call.state;
  else ResetPlayerState(ctx, 0, &state);
  const bool wav = item.samplerType == kSamplerWav;
  const std::string noun = Format(wav ? "%s file" : "%s sample", item.familyName.c_str());
  int requestedItem = item.itemPosition;

  // All three are tested because the loop needs an entry from both lists; a positive sampleCount
  // alone is not enough.
  if (item.sampleCount == 0 || item.sampleItems.empty() || item.internalSamples.empty()) {
    if (wav) {
      SetResult(r, kNothingToPlay, Format(kNothingToPlayText, item.familyName.c_str()));
    } else {
      const std::string bank = item.bankName.empty() ? "" : Format("in bank %s ", item.bankName.c_str());
      const char* on = item.objectKind == 3 || item.objectKind == 4 ? "on" : "in";
      SetResult(r, kNoPlayableSamples,
                Format(kNoPlayableSamplesText, bank.c_str(), on, item.familyName.c_str(),
                       item.itemText.c_str(), item.itemKindLabel.c_str()));
    }
    status = 2;
  } else {
    int requestedSample = 1;
    // Passed on as continueSequence: 0 on the first run, 1 on later ones.
    int repeat = 0;
    int problemsPage = 0, firstLine = 1;
    do {
      // The lookup takes two steps: requestedSample is matched against ordinal, then that entry's
      // sampleNumber against the internal samples. Request 3 may thus find the entry with ordinal
      // 3 and sampleNumber 17, and then the internal sample numbered 17.
      const SampleItem* sample = nullptr;
      for (const SampleItem& s : item.sampleItems)
        if (s.ordinal == requestedSample) {
          sample = &s;
          break;
        }
      if (sample == nullptr) {
        SetResult(r, 1907, 'F',
                  Format("Inconsistency error. The selected %s can not be found in memory. Reasoncode is %d-%d. "
                         "QORV can not continue.",
                         noun.c_str(), requestedSample, item.sampleCount));
        status = 2;
        break;
      }
      const InternalSample* settingsBlock = nullptr;
      for (const InternalSample& info : item.internalSamples)
        if (info.number == sample->sampleNumber) {
          settingsBlock = &info;
          break;
        }
      if (settingsBlock == nullptr) {
        SetResult(r, 1908, 'F',
                  Format("Inconsistency error. The selected %s can not be found in memory. Reasoncode is %d-%d. "
                         "QORV can not continue.",
                         noun.c_str(), sample->sampleNumber, requestedSample));
        status = 2;
        break;
      }
      // The working copy owns its own report copy: freeing it leaves the item's.
      AudioItem work = item;
      // The lists shrink to one entry each, but sampleCount keeps the item's full count.
      work.sampleItems = {*sample};
      work.internalSamples = {*settingsBlock};
      work.preparationReport = item.preparationReport ? CopyEventObject(ctx, item.preparationReport) : nullptr;
      // Reset before each run, so a player that leaves it alone is taken to want this same item.
      requestedItem = item.itemPosition;
      AudioPlayerCall pc;
      pc.navigationMode = call.navigationMode;
      pc.continueSequence = repeat;
      pc.endStatus = &status;
      pc.requestedSample = &requestedSample;
      pc.requestedItem = &requestedItem;
      pc.playAllSamples = &playAllSamples;
      pc.playAllBanks = &playAllBanks;
      pc.autoEnabled = &autoEnabled;
      pc.loopWithCycles = &loopWithCycles;
      pc.sequenceRunning = &autoStart;
      pc.problemsPage = &problemsPage;
      pc.firstProblemLine = &firstLine;
      pc.barFlag = call.barFlag;
      pc.progressLevel = call.progressLevel;
      pc.resultShown = &resultShown;
      // The player may hand back a different event object, so its return value has to replace
      // current.
      current = RunAudioPlayer(ctx, current, settings, deviceCaption, work, pc, &state, &r);
      FreeAudioItemBody(ctx, &work);
      // Cleared after each run, so the loop continues only if the checks below set it again.
      repeat = 0;
      if (status == 1) {
        // Item positions count from 1. One within range but different from this item's ends the
        // loop with status 1, and the caller reads the position from requestedItem.
        if (requestedItem < 1 || requestedItem > item.itemCount) {
          SetResult(r, 1909, 'F',
                    Format("The requested file or bank of which audio should be played does is out of range. "
                           "Reasoncode is %d-%d. QORV can not continue",
                           requestedItem, item.itemCount));
          status = 2;
        } else if (requestedItem == item.itemPosition) {
          repeat = 1;
          // A request outside the item is pulled to its nearest end: with 8 samples, 0 becomes 1
          // and 9 becomes 8. The lookup at the top of the loop therefore gets an ordinal from 1 to
          // 8.
          requestedSample = std::clamp(requestedSample, 1, std::max(item.sampleCount, 1));
        }
      }
    } while (status == 1 && repeat == 1);
  }
  // The player shares resultShown, so a failure it has already shown is not put on screen twice.
  if (status == 2 && resultShown == 0 && r.code != 0) {
    current = ShowResultScreen(ctx, r, current, 0, depth);
    screenShown = 1;
    resultShown = 1;
  }
  if (call.playAllBanks) *call.playAllBanks = playAllBanks;
  if (call.playAllSamples) *call.playAllSamples = playAllSamples;
  if (call.autoStart) *call.autoStart = autoStart;
  if (call.autoEnabled) *call.autoEnabled = autoEnabled;
  if (call.loopWithCycles) *call.loopWithCycles = loopWithCycles;
  if (call.state) *call.state = state;
  // Holds this item's own position unless the player changed it, also when nothing could be
  // played.
  if (call.requestedItem) *call.requestedItem = requestedItem;
  if (call.result) *call.result = r;
  if (call.screenShown) *call.screenShown = screenShown;
  if (call.resultShown) *call.resultShown = resultShown;
  if (call.status) *call.status = status;
  return current;
}

} // namespace qorv
