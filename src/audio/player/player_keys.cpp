/*
 * Turns one key, typed or handed in by the player loop, into an action, device calls and changes
 * to the player state. HandlePlayerKey loads the caller's values into a KeyRun, sends the key to
 * the scan-code or the typed-key handler, and writes the results back. The handlers only note a
 * move as a kind from 1 to 6; the positions themselves change in one place afterwards. Device
 * control comes before the matching state command, so a refused control leaves that state change
 * undone.
 */
#include "audio/player/player_keys.h"

#include <algorithm>

#include "audio/player/wave_output.h"
#include "catalogue/text_utils.h"
#include "platform/keyboard.h"
#include "screen/screen_header.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr int kKeyEscape = 27;
constexpr int kKeyEnter = 13;
constexpr int kKeyBackspace = 8;
// Arrow and page keys arrive as two bytes, this prefix and then one of the scan codes below.
constexpr int kExtendedPrefix = 0xE0;
constexpr int kScanUp = 0x48;
constexpr int kScanPageUp = 0x49;
constexpr int kScanDown = 0x50;
constexpr int kScanPageDown = 0x51;
constexpr int kScanRight = 0x4D;
constexpr int kScanLeft = 0x4B;
constexpr int kScanHome = 0x47;
constexpr int kScanDelete = 0x53;

// One call's working values.
struct KeyRun {
  KeyRun(CallContext& c, const PortRecord& pr, const PortSettings& ps, const plat::WAVEFORMATEX* f, PlayerState* st)
      : ctx(c), port(pr), settings(ps), format(f), s(st) {}
  CallContext& ctx;
  const PortRecord& port;
  const PortSettings& settings;
  const plat::WAVEFORMATEX* format;
  PlayerState* s;
  int pollMs = 0;
  int wait = 0;
  int action = kPlayerCarryOn;
  int kind = 0;
  int sequence = 0;
  int autoEnabled = 0;
  int problems = 0;
  int firstLine = 1;
  int redraw = 0;
  // Counts the keys marked during this call, so a second mark for the same key gets a higher
  // number.
  int marks = 0;
  int page = 0;
  int problemLines = 0;
  int sampleLimit = 0;
  // Set once before the key is handled; opening or closing the page takes effect here with the
  // next key.
  bool problemsShown = false;
  // True from the start in navigation mode 0. In mode 1 only the arrow-type keys and the loop's
  // own G turn it on, so typed N, P, F, Enter and Backspace move nothing there.
  bool itemMovesAllowed = false;
  ResultRecord r = InitResultRecord();

  void Mark(char key) { MarkPlayerKey(ctx, key, marks++, s); }
  // A failure stores the result and sets the action to kPlayerFailed; callers have to stop on
  // false, or they would change state the device did not follow.
  bool Control(int what) {
    ResultRecord c = ControlAudioDevice(ctx, what, settings, port);
    if (c.code == 0) return true;
    r = c;
    action = kPlayerFailed;
    return false;
  }
};

// The sequential play switched off ("A" for the internal key "C").
void StopSequence(KeyRun& k) {
  k.autoEnabled = 0;
  k.Mark('A');
  ApplyPlayerCommand(k.ctx, 'A', k.s);
  k.sequence = 0;
}

// Decides whether this key ends the sequential play. Preference 0 never does. Going forward, 2
// ends it only if it was enabled automatically, and 4 in either case. Otherwise an automatic one
// ends with any nonzero preference, and one set by hand with 3 or 4. So 3 lets a sequence set by
// hand survive a step forward but not one back.
void CheckSequence(KeyRun& k, bool forward) {
  const int pref = Prefs().SequentialPlayDisable;
  if (k.s->playAllSamples != 1 || pref == 0) return;
  if (!(k.s->stopped == 0 || k.s->stopKind == 1)) return;
  const bool off = forward ? ((k.autoEnabled == 1 && (pref == 2 || pref == 4)) || (k.autoEnabled == 0 && pref == 4))
                           : (k.autoEnabled == 1 || pref == 3 || pref == 4);
  if (off) StopSequence(k);
}

// "R", "H", and "L"/"E" while playing with the loop off.
void StartPlay(KeyRun& k, char key) {
  // Read before command B is applied, since the check at the end needs to know whether play was
  // already running.
  const bool wasPlaying = k.s->playing == 1;
  const bool restartKey = key == 'R' || key == 'H';
  // A paused device gets control 2 first, the same call the space key uses to resume, and only
  // then control 0.
  if (k.s->paused == 1 && restartKey) {
    if (!k.Control(2)) return;
    k.wait = k.pollMs;
  }
  if (k.port.waveOpen == 1 && !k.Control(0)) return;
  k.action = key == 'R' ? kPlayerRestart : kPlayerStart;
  ApplyPlayerCommand(k.ctx, 'B', k.s);
  // Has to come before CheckSequence, which may switch the sequence off again.
  if (k.s->playAllSamples == 1) k.sequence = 1;
  if (restartKey && wasPlaying) CheckSequence(k, false);
}

void Move(KeyRun& k, char feedback, int kind, bool forward) {
  k.Mark(feedback);
  k.kind = kind;
  k.action = kPlayerMove;
  CheckSequence(k, forward);
}

void ChangeVolume(KeyRun& k, int step, char feedback) {
  k.Mark(feedback);
  AudioVolume volume{.left = k.s->leftVolume, .right = k.s->rightVolume};
  ResultRecord v = SetAudioVolume(k.ctx, k.settings, k.port, k.format, 0, step, &volume);
  if (v.code != 0) {
    k.r = v;
    k.action = kPlayerFailed;
    return;
  }
  // SetAudioVolume updates volume in place. If nothing changed, the state stays as it is and no V
  // command is sent.
  if (volume.left != k.s->leftVolume || volume.right != k.s->rightVolume) {
    k.s->leftVolume = volume.left;
    k.s->rightVolume = volume.right;
    ApplyPlayerCommand(k.ctx, 'V', k.s);
  }
}

void Scroll(KeyRun& k, int by, int page, int lines) {
  int line = k.firstLine + by;
  line = std::min(line, lines + 1 - page);
  line = std::max(line, 1);
  if (line != k.firstLine) k.redraw = 1;
  k.firstLine = line;
}

void NextPlayerItem(KeyRun& k) {
  const PlayerState& s = *k.s;
  if (s.itemPosition < s.itemCount && !k.problemsShown && k.problems == 0 && k.itemMovesAllowed) Move(k, 'N', 4, true);
}

void PreviousPlayerItem(KeyRun& k, char feedback, int kind) {
  if (k.s->itemPosition > 1 && k.problems == 0 && k.itemMovesAllowed) Move(k, feedback, kind, false);
}

// The arrow and page keys: scrolling, volume, and moving through samples or items.
void HandleScanKey(KeyRun& k, int scan) {
  const PlayerState& s = *k.s;
  switch (scan) {
  case kScanUp:
  case kScanPageUp:
  case kScanDown:
  case kScanPageDown: {
    const bool large = scan == kScanPageUp || scan == kScanPageDown;
    const bool up = scan == kScanUp || scan == kScanPageUp;
    // The same four keys scroll while the problems page is shown and change the volume otherwise.
    if (k.problemsShown) Scroll(k, (up ? -1 : 1) * (large ? k.page : 1), k.page, k.problemLines);
    else ChangeVolume(k, (up ? 1 : -1) * (large ? 6554 : 1638), large ? (up ? '*' : '/') : (up ? '+' : '-'));
    break;
  }
  case kScanRight:
    // In navigation mode 1 the sideways keys step through items, in other modes through the
    // samples of the item.
    if (s.navigationMode == 1) {
      k.itemMovesAllowed = true;
      NextPlayerItem(k);
    } else if (s.samplePosition < k.sampleLimit) {
      Move(k, 'Y', 1, true);
    }
    break;
  case kScanLeft:
    if (s.navigationMode == 1) {
      k.itemMovesAllowed = true;
      PreviousPlayerItem(k, 'M', 5);
    } else if (s.samplePosition > 1) {
      Move(k, 'X', 2, false);
    }
    break;
  case kScanHome:
  case kScanDelete:
    if (s.navigationMode == 1) {
      k.itemMovesAllowed = true;
      PreviousPlayerItem(k, 'F', 6);
    } else if (s.samplePosition > 1) {
      Move(k, 'Z', 3, false);
    }
    break;
  default: break;
  }
}

// The letter keys and the other plain keys.
void HandleTypedKey(KeyRun& k, int c) {
  PlayerState& s = *k.s;
  switch (c) {
  case kKeyEscape:
    // Escape first closes an open problems page and quits only when none is shown.
    if (k.problemsShown) {
      k.problems = 0;
      k.firstLine = 1;
      k.redraw = 2;
    } else {
      k.action = kPlayerQuit;
    }
    break;
  case 'I':
  case 'i':
    if (k.problems == 0 && k.problemLines > 0) {
      k.problems = 1;
      k.firstLine = 1;
      k.redraw = 1;
    }
    break;
  case 'A':
  case 'a':
    if (s.sampleCount > 1 || (s.navigationMode == 1 && s.itemCount > 1)) {
      k.autoEnabled = 0;
      k.Mark('A');
      // Command letters differ from key letters: key B sends C, R and H send B, E sends I, and the
      // space bar sends P.
      ApplyPlayerCommand(k.ctx, 'A', &s);
      // s refers to the live state, so this tests the value after the command has been applied.
      if (s.playAllSamples == 1) {
        if (s.stopped == 0) k.sequence = 1;
        // Playing all samples in navigation mode 1 with several items also turns on all banks, if
        // they are still off.
        if (s.playAllBanks == 0 && s.navigationMode == 1 && s.itemCount > 1) {
          k.Mark('C');
          ApplyPlayerCommand(k.ctx, 'C', &s);
          if (s.stopped == 0 && s.playAllBanks == 1) k.sequence = 1;
        }
      } else {
        k.sequence = 0;
      }
    }
    break;
  case 'B':
  case 'b':
    if (s.itemCount > 1) {
      k.autoEnabled = 0;
      k.Mark('C');
      ApplyPlayerCommand(k.ctx, 'C', &s);
      if (s.stopped == 0 && s.playAllBanks == 1) k.sequence = 1;
    }
    break;
  case 'S':
  case 's': {
    // Set before the device call, because a failing Control must be able to replace it with
    // kPlayerFailed. Kind 0 means the position stays where it is.
    k.action = kPlayerMove;
    k.kind = 0;
    bool ok = true;
    if (k.port.waveOpen == 1) ok = k.Control(0);
    k.Mark('S');
    if (ok) {
      ApplyPlayerCommand(k.ctx, 'S', &s);
      CheckSequence(k, false);
    }
    break;
  }
  case ' ':
    k.Mark('P');
    if (s.playing == 1) {
      const bool ok = s.paused == 0 ? k.Control(1) : k.Control(2);
      if (ok) {
        // The wait is chosen from the old paused value, so it has to precede command P: 300 on
        // pausing, the normal interval on resuming.
        k.wait = s.paused == 0 ? 300 : k.pollMs;
        ApplyPlayerCommand(k.ctx, 'P', &s);
      }
    }
    break;
  case 'R':
  case 'r':
    k.Mark('B');
    StartPlay(k, 'R');
    break;
  case 'H':
    k.Mark('B');
    StartPlay(k, 'H');
    break;
  case 'L':
  case 'l':
  case 'E':
  case 'e': {
    const bool counted = c == 'L' || c == 'l';
    k.Mark(counted ? 'L' : 'I');
    // With the loop off, play is started over before the loop command is applied. A failed device
    // call skips that command.
    if (s.loopEnabled == 0 && s.playing == 1) StartPlay(k, counted ? 'L' : 'E');
    if (k.action != kPlayerFailed) ApplyPlayerCommand(k.ctx, counted ? 'L' : 'I', &s);
    break;
  }
  case kKeyEnter:
  case 'N':
  case 'n':
  case 'G':
    NextPlayerItem(k);
    break;
  case kKeyBackspace:
  case 'P':
  case 'p':
    PreviousPlayerItem(k, 'M', 5);
    break;
  case 'F':
  case 'f':
    PreviousPlayerItem(k, 'F', 6);
    break;
  default: break;
  }
}

} // namespace

// Without a state it returns the initial result and reads no key. Null value pointers fall back to
// defaults: 0, or 1 for the first problem line.
ResultRecord HandlePlayerKey(CallContext& ctx, const PortRecord& port, const PortSettings& settings,
                             const plat::WAVEFORMATEX* format, int key, int pollMs, int problemLines,
                             const std::string& heading, const PlayerKeyValues& values, PlayerState* state) {
  KeyRun k{ctx, port, settings, format, state};
  if (state == nullptr) return k.r;
  PlayerState& s = *state;
  k.pollMs = pollMs;
  k.wait = values.wait ? *values.wait : 0;
  k.kind = values.navigationKind ? *values.navigationKind : 0;
  k.sequence = values.sequenceRunning ? *values.sequenceRunning : 0;
  k.autoEnabled = values.autoEnabled ? *values.autoEnabled : 0;
  k.problems = values.problemsPage ? *values.problemsPage : 0;
  k.firstLine = values.firstProblemLine ? *values.firstProblemLine : 1;
  // If the item at itemPosition is not the one shown, the limit is 1, which blocks stepping
  // forward through samples.
  k.sampleLimit = s.itemPosition == s.itemPositionShown ? s.sampleCount : 1;
  const int headingLines = heading.empty() ? 1 : CountTextLines(ctx, heading.c_str());
  k.page = CountFreeScreenLines(std::max(headingLines + 1, 2));
  k.problemLines = problemLines;
  k.problemsShown = k.problems == 1 && problemLines > 0;

  const bool given = key != 0;
  int c = given ? key : plat::ReadKeyByte();
  // While paused, or for the space bar, the previous wait is kept.
  if (!(c == ' ' || s.paused == 1)) k.wait = pollMs;
  // With nothing playing, the space bar starts play just as R does.
  if (c == ' ' && s.playing == 0) c = 'R';
  k.itemMovesAllowed = s.navigationMode == 0;
  if (c == 'H' || c == 'T' || c == 'G' || c == 'h' || c == 't' || c == 'g') {
    // These letters count only as capitals handed in by the loop; -1 matches no case, so typed
    // ones have no effect.
    if (!given || c > 'Z') c = -1; // typed: the loop's own keys do nothing
    else {
      ++k.marks;
      if (c == 'G' && s.navigationMode == 1) k.itemMovesAllowed = true;
    }
  }
  int scan = -1;
  // The loop's T acts as a right arrow, with no second byte to read.
  if (c == 'T') scan = kScanRight;
  else if (c == kExtendedPrefix) scan = plat::ReadKeyByte();

  if (scan >= 0) HandleScanKey(k, scan);
  else HandleTypedKey(k, c);

  // Stop is also a move but has kind 0, so it skips this. Changing the item always goes back to
  // sample 1.
  if (k.action == kPlayerMove && k.kind != 0) {
    switch (k.kind) {
    case 1: ++s.samplePosition; break;
    case 2: --s.samplePosition; break;
    case 3: s.samplePosition = 1; break;
    case 4: ++s.itemPosition; s.samplePosition = 1; break;
    case 5: --s.itemPosition; s.samplePosition = 1; break;
    case 6: s.itemPosition = 1; s.samplePosition = 1; break;
    default: break;
    }
  }
  // Quit, failure and both kinds of start clear the kind, so an earlier move is not reported along
  // with them.
  if (k.action != kPlayerCarryOn && k.action != kPlayerMove) k.kind = 0;
  if (values.wait) *values.wait = k.wait;
  if (values.action) *values.action = k.action;
  if (values.navigationKind) *values.navigationKind = k.kind;
  if (values.sequenceRunning) *values.sequenceRunning = k.sequence;
  if (values.autoEnabled) *values.autoEnabled = k.autoEnabled;
  if (values.problemsPage) *values.problemsPage = k.problems;
  if (values.firstProblemLine) *values.firstProblemLine = k.firstLine;
  if (values.redraw) *values.redraw = k.redraw;
  return k.r;
}

} // namespace qorv
