#include "prefscreens/link_preference_screens.h"

#include <cstddef>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/result_record.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "ports/link_timing.h"
#include "prefs/preference_tables.h"
#include "prefscreens/preference_screen.h"
#include "screen/result_screen.h"
#include "screen/screen_header.h"
#include "settings/preferences.h"

namespace qorv {

EventObject* ChooseAlwaysAskDevice(CallContext& ctx, EventObject* parent, int* depth, int deviceClass,
                                   FlowOutcome* proceed) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = proceed != nullptr ? *proceed : own;
  st = FlowOutcome::Done;
  std::string wav;
  const ResultRecord r =
      GetSamplerTypeName(ctx, kSamplerWav, {.wording = kLongCapitalsWording}, nullptr, &wav, nullptr);
  auto& table = PrefTables().AlwaysAskPort;
  if (!r.ok() || deviceClass < 0 || static_cast<std::size_t>(deviceClass) >= table.size()) {
    st = FlowOutcome::Failed;
    ResultRecord failure = r;
    if (r.ok()) failure = MakeResult(kLinkDeviceClassUnsupported, Format(kLinkDeviceClassUnsupportedText, deviceClass));
    return ShowResultScreen(ctx, failure, parent, 0, depth);
  }
  std::string noun = "RS422 COM Port", word = "port", verb = "is";
  std::string second = "before transferring data between QORV and any sampler via RS422";
  if (deviceClass == 1) {
    noun = "MIDI Ports";
    word = "ports";
    verb = "are";
    second = "before transferring data between QORV and any sampler via MIDI";
  } else if (deviceClass == 2) {
    noun = "Audio Device";
    word = "device";
    second = Format("before playing samples or %s files", wav.c_str());
  }
  const std::string title = UpperCaseCopy(Format("DEFINE IF QORV SHOULD ALWAYS ASK FOR %s %s\n%s",
                                                 GetIndefiniteArticle(ctx, noun, 0).c_str(), noun.c_str(),
                                                 second.c_str()));
  int& stored = table[static_cast<std::size_t>(deviceClass)];
  int chosen = 0;
  EventObject* after = RunPlainPreferenceList(
      ctx, parent, depth, kPreferenceScreenType, title,
      {Format("No, only ask for %s if previously set %s %s not found", noun.c_str(), word.c_str(), verb.c_str()),
       Format("Yes, always ask for %s", noun.c_str())},
      stored + 1, &chosen, &st, {.failureLevels = 1, .numbering = 3, .layout = 0});
  if (st == FlowOutcome::Done && chosen > 0) stored = chosen - 1;
  return after;
}

EventObject* ChooseBaudRateMode(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* proceed) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = proceed != nullptr ? *proceed : own;
  st = FlowOutcome::Done;
  int chosen = 0;
  EventObject* after = RunPlainPreferenceList(
      ctx, parent, depth, kPreferenceScreenType,
      "PLEASE SPECIFY WHICH BAUD RATES SHOULD BE USED FOR INSTRUCTING\n"
      "THE RS422 PORT TO SELECT MIDI SPEED AND EXTERNAL CLOCK\n"
      "(THE ACTUAL BAUD RATES CAN BE DEFINED IN THE SAMPLER RS422 PREFERENCES)",
      {"Use NORMAL baud rate values, typically 31250 and 500000 baud",
       "Use POSIX compliant values, e.g. when running QORV in Wine",
       Format("Let QORV decide (current mode would be: %s)", RunningUnderWine == 1 ? "POSIX/Wine" : "NORMAL/Windows")},
      Prefs().PosixBaudRates + 1, &chosen, &st, {.failureLevels = 1});
  if (st == FlowOutcome::Done && chosen > 0) Prefs().PosixBaudRates = chosen - 1;
  return after;
}

EventObject* ChooseTimerResolution(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* proceed) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = proceed != nullptr ? *proceed : own;
  st = FlowOutcome::Done;
  const char* title = "DEFINE THE RESOLUTION OF THE RS422/MIDI COMMUNICATION TIMER";
  const int n = CountFreeScreenLines(CountTextLines(ctx, title) + 1) - 1;
  const bool counterUsable = GetLinkTimerCalibration().counterUsable == 1;
  int& delay = Prefs().DelayTimerResolution;
  int& timeout = Prefs().TimeoutTimerResolution;
  QuestionList list;
  list.AddText("----WHAT TIMER RESOLUTION SHOULD BE USED FOR PERFORMING DELAYS ?------");
  const int delays = list.AddQuestion({"Low Resolution                                     (Standard Timer)",
                                       "Low-Medium Resolution    (Standard & Algorithmic Brute Force Timer)",
                                       "Medium Resolution  (Standard & QPC Brute Force Timer, if supported)",
                                       "Medium-High Resolution              (Algorithmic Brute Force Timer)",
                                       "High Resolution               (QPC Brute Force Timer, if supported)"},
                                      delay);
  list.AddText(" ");
  list.AddText("----WHAT TIMER RESOLUTION SHOULD BE USED FOR CHECKING HOST TIMEOUTS ?-");
  const int timeouts = list.AddQuestion({"Low Resolution                                     (Standard Timer)",
                                         "High Resolution               (QPC Brute Force Timer, if supported)"},
                                        timeout);
  for (int line = list.Count() + 1; line <= n - 3; ++line) list.AddLine(" ", kNotSelectable, line == 11);
  list.AddLine("NOTE:", kNotSelectable, list.Count() < 11);
  list.AddLine("- Using only Brute Force Timers for Delays is CPU intensive !", kNotSelectable, false);
  list.AddLine(counterUsable ? "- The QPC Brute Force Timer is supported on this Computer"
                             : "- The QPC Brute Force Timer is not supported on this Computer",
               kNotSelectable, false);
  std::vector<int> marked;
  EventObject* after = RunQuestionList(ctx, parent, depth, title, list,
                                       {.layout = 3, .numbering = 0, .selectionMode = 1}, &marked, &st);
  if (st != FlowOutcome::Done) return after;
  if (const int v = MarkedOption(marked, delays, 5); v >= 0) delay = v;
  if (const int v = MarkedOption(marked, timeouts, 2); v >= 0) timeout = v;
  return after;
}

} // namespace qorv
