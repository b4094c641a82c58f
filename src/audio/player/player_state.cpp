/*
 * Holds the rules by which keys and one-letter commands change the audio player's state. For a
 * key, MarkPlayerKey picks the flag to light on screen from the modes as they stand, and
 * ApplyPlayerCommand changes those modes, so the marking has to come first. Both work on the same
 * PlayerState record, parts of which ResetPlayerState clears. The remaining helpers copy key
 * feedback, set the starting values of the play progress and derive the sequential-play modes from
 * the preferences.
 */
#include "audio/player/player_state.h"

#include "settings/preferences.h"

namespace qorv {

// Mode 2 does not touch loopEnabled, playAllSamples or playAllBanks, so these choices outlast that
// reset; mode 0 drops them together with the item part.
void ResetPlayerState(CallContext&, int mode, PlayerState* s) {
  if (s == nullptr) return;
  if (mode == 3) {
    s->keyFeedbackShown = 0;
    return;
  }
  if (mode == 0) {
    PlayerState fresh;
    *s = fresh;
    return;
  }
  s->keyFeedbackShown = 0;
  s->feedback.fill(0);
  s->noKeyFeedback = 1;
  if (mode != 2) return;
  s->changed = 0;
  s->started = 0;
  s->stopped = 1;
  s->stopKind = 2;
  s->paused = 0;
  s->volumeRequest = 0;
  s->loopMode = 0;
  s->readingBackward = 0;
  s->playing = 0;
  s->inLoopPass = 0;
  s->inLoop = 0;
  s->backward = 0;
}

void ClearPlayerChanged(CallContext&, PlayerState* s) {
  if (s) s->changed = 0;
}

void MarkPlayerKey(CallContext& ctx, char key, int accumulate, PlayerState* s) {
  if (s == nullptr) return;
  const std::int32_t samplesOnBefore = s->feedback[kFeedbackAllSamplesOn];
  const std::int32_t banksOnBefore = s->feedback[kFeedbackAllBanksOn];
  // A key that stands alone clears the old marks and gets mark 1; one added to earlier keys gets
  // mark 2 and leaves theirs in place.
  int mark = 2;
  if (accumulate == 0) {
    ResetPlayerState(ctx, 1, s);
    mark = 1;
  }
  s->keyFeedbackShown = 1;
  if (key < '*' || key > 'Z') return;
  // A flag already at 1 is kept, so an added key cannot weaken an earlier mark.
  auto set = [&](int flag, int value) {
    if (s->feedback[flag] != 1) s->feedback[flag] = value;
  };
  switch (key) {
  case 'B': set(kFeedbackStart, mark); break;
  case 'S': set(kFeedbackStop, mark); break;
  // The flag names what the key is about to do, so it depends on the state before the command:
  // Continue with paused 1, otherwise Pause.
  case 'P': set(s->paused == 1 ? kFeedbackContinue : kFeedbackPause, mark); break;
  case 'I':
  case 'L': set(s->loopEnabled == 1 ? kFeedbackLoopOff : kFeedbackLoopOn, mark); break;
  // X and Y are sample keys here, whereas ApplyPlayerCommand takes the same letters as the start
  // and end of a loop pass.
  case 'X': set(kFeedbackPreviousSample, mark); break;
  case 'Y': set(kFeedbackNextSample, mark); break;
  case 'Z': set(kFeedbackFirstSample, mark); break;
  case 'M': set(kFeedbackPreviousItem, mark); break;
  case 'N': set(kFeedbackNextItem, mark); break;
  case 'F': set(kFeedbackFirstItem, mark); break;
  case 'A':
    if (s->playAllSamples == 1) {
      set(kFeedbackAllSamplesOff, mark);
      // Ending play-all-samples also ends play-all-banks in ApplyPlayerCommand, so that flag is
      // shown as implied.
      s->feedback[kFeedbackAllBanksOff] = 2;
    } else {
      set(kFeedbackAllSamplesOn, mark);
    }
    break;
  case 'C':
    if (s->playAllBanks == 1) {
      set(kFeedbackAllBanksOff, mark);
    } else {
      set(kFeedbackAllBanksOn, mark);
      // Playing all banks implies all samples, so 2 is written, unless an added key finds a 1
      // there, which stays.
      if (!(mark == 2 && s->feedback[kFeedbackAllSamplesOn] == 1)) s->feedback[kFeedbackAllSamplesOn] = 2;
    }
    break;
  case '*': set(kFeedbackVolumeUpLarge, mark); break;
  case '/': set(kFeedbackVolumeDownLarge, mark); break;
  case '+': set(kFeedbackVolumeUpSmall, mark); break;
  case '-': set(kFeedbackVolumeDownSmall, mark); break;
  default: break;
  }
  if (key == 'B' || key == 'S') {
    // The play-all modes stay shown as they were, now as implied.
    if (samplesOnBefore != 0)
      s->feedback[kFeedbackAllSamplesOn] = samplesOnBefore == 1 && mark == 2 ? 1 : 2;
    // With a 1 from before, a lone B has cleared it and writes 2, while an added B keeps the 1.
    if (banksOnBefore != 0) s->feedback[kFeedbackAllBanksOn] = banksOnBefore == 1 && mark == 2 ? 1 : 2;
  }
}

void ApplyPlayerCommand(CallContext&, char c, PlayerState* s) {
  if (s == nullptr) return;
  // A volume request lasts only until the next command, whichever letter that is.
  s->volumeRequest = 0;
  switch (c) {
  case 'A':
    s->changed = 1;
    if (s->playAllSamples == 1) {
      s->playAllSamples = 0;
      // Banks mode builds on samples mode, so both go off together; case C turns both on, but its
      // off branch leaves samples on.
      s->playAllBanks = 0;
    } else {
      s->playAllSamples = 1;
    }
    break;
  case 'B':
    s->changed = 1;
    s->started = 1;
    s->stopped = 0;
    s->stopKind = 0;
    s->paused = 0;
    s->playing = 1;
    s->inLoopPass = 0;
    s->inLoop = 0;
    s->readingBackward = 0;
    s->backward = 0;
    break;
  case 'C':
    s->changed = 1;
    if (s->playAllBanks != 1) {
      s->playAllBanks = 1;
      s->playAllSamples = 1;
    } else {
      s->playAllBanks = 0;
    }
    break;
  case 'D':
    // D and W switch readingBackward, while G and H switch backward. CollectPlayedBlocks sends G
    // and H once a marked block has played, so the two flags can differ for a while.
    if (s->playing == 1 && s->readingBackward == 1) {
      s->changed = 2;
      s->readingBackward = 0;
    }
    break;
  case 'E':
  case 'S':
    // A stop on a stopped player raises no change; S still records itself as the stop kind, E
    // leaves the kind alone.
    if (s->stopped != 0) {
      if (c == 'S') s->stopKind = 1;
      break;
    }
    s->changed = 1;
    s->started = 0;
    s->stopped = 1;
    s->stopKind = c == 'S' ? 1 : 0;
    s->paused = 0;
    s->readingBackward = 0;
    s->playing = 0;
    s->inLoopPass = 0;
    s->inLoop = 0;
    s->backward = 0;
    break;
  case 'G':
    if (s->playing == 1 && s->backward == 1) {
      s->changed = 1;
      s->backward = 0;
    }
    break;
  case 'H':
    if (s->playing == 1 && s->backward == 0) {
      s->changed = 1;
      s->backward = 1;
    }
    break;
  case 'I':
  case 'L':
    s->changed = 1;
    if (s->loopEnabled != 1) {
      s->loopEnabled = 1;
      s->loopMode = c == 'L' ? 1 : 2;
    } else {
      s->loopEnabled = 0;
      s->loopMode = 0;
    }
    break;
  case 'P':
    if (s->playing == 1) {
      s->changed = 1;
      s->started = 1;
      s->stopped = 0;
      s->stopKind = 0;
      // playing stays 1 during a pause, so the next P passes the check above and continues.
      s->paused = s->paused == 0 ? 1 : 0;
    }
    break;
  case 'Q':
    if (s->playing == 1 && s->inLoop == 0) {
      s->changed = 1;
      s->inLoop = 1;
    }
    break;
  case 'R':
    if (s->playing == 1 && s->inLoop == 1) {
      s->changed = 1;
      s->inLoop = 0;
    }
    break;
  case 'V':
    s->changed = 1;
    s->volumeRequest = 1;
    break;
  case 'W':
    if (s->playing == 1 && s->readingBackward == 0) {
      s->changed = 2;
      s->readingBackward = 1;
    }
    break;
  case 'X':
    if (s->playing == 1 && s->loopEnabled == 1 && s->inLoopPass != 1) {
      s->changed = 2;
      s->inLoopPass = 1;
    }
    break;
  case 'Y':
    if (s->inLoopPass != 0) {
      s->changed = 2;
      s->inLoopPass = 0;
    }
    break;
  default: break;
  }
}

void CopyPlayerKeyFeedback(CallContext&, PlayerState source, PlayerState* target) {
  if (target == nullptr) return;
  // Only the flags travel; the target's keyFeedbackShown keeps its value.
  target->feedback = source.feedback;
  target->noKeyFeedback = 0;
}

void InitPlayProgress(CallContext&, PlayProgress* progress) {
  if (progress) *progress = PlayProgress{};
}

AutoPlayModes GetAutoPlayModes(CallContext&, int mayEnable, int wholeItems, int itemCount, int sampleCount) {
  const int nextSample = Prefs().PlayNextSample;
  // The bank preference counts only for whole items and from two items up; otherwise it is taken
  // as 0.
  const int banks = wholeItems == 1 && itemCount >= 2 ? Prefs().PlayNextBank : 0;
  int samples = 0;
  // For whole items, next-sample preference 2 works like 1 and the sample count does not matter;
  // here only 1 counts, and only from two samples up.
  if (wholeItems == 1) samples = banks == 1 || nextSample == 1 || nextSample == 2 ? 1 : 0;
  else samples = sampleCount >= 2 && nextSample == 1 ? 1 : 0;
  return {.playAllBanks = banks,
          .playAllSamples = samples,
          .autoStart = Prefs().AutoStartPlayer,
          .autoEnabled = mayEnable == 1 && (banks == 1 || samples == 1) ? 1 : 0};
}

} // namespace qorv
