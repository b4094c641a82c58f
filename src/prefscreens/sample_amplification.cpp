/*
 * Walks through the amplification or attenuation settings of one sampler type as a small state
 * machine: enable, then level, then mode. Each answer is written to the preference tables at once
 * and each stage reads them afresh, so a screen reached again through ESC shows the latest values,
 * and stepping back does not undo what was stored. The direction picks which pair of level and
 * enabled tables is used. The text helpers merely build titles and lines; the flow is all in the
 * last function, which ends by copying the stored values to the caller.
 */
#include "prefscreens/sample_amplification.h"

#include <string>
#include <vector>

#include "base/format.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "prefs/preference_table_checks.h"
#include "prefs/preference_tables.h"
#include "prefscreens/number_entry_screen.h"
#include "prefscreens/pref_screen_model.h"
#include "prefscreens/preference_screen.h"
#include "screen/event_object.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"

namespace qorv {

namespace {

// One above 100, the highest level the entry screen takes, so it cannot be typed in by the user.
// It must be replaced by the default before a level is shown or switched on.
constexpr int kKeepOriginalLevel = 101; // no level chosen yet

// Used for the sampler itself and for the WAV family, so both names have the same wording. A
// failure is handed back for the caller to show.
ResultRecord AmplificationFamilyName(CallContext& ctx, SamplerType samplerType, std::string& out) {
  return GetSamplerTypeName(ctx, samplerType, {.wording = kLongCapitalsWording}, nullptr, &out, nullptr);
}

// The values of one direction with their default.
struct AmplificationState {
  // A percentage from 0 to 100, or kKeepOriginalLevel while none was chosen.
  int level = 0;
  int defaultLevel = 0;
  int enabled = 0;
  // 0 treats each sample on its own, 2 all samples of a sound together, other values all samples
  // of a preset together.
  int mode = 0;
};

// The last argument of the limits call selects the setting: 1 amplification level, 0 attenuation
// level, 2 the mode. The enabled flag comes with the level. The mode is read for the attenuation
// too, where it has no meaning and callers have to leave it out.
AmplificationState ReadAmplification(CallContext& ctx, SamplerType samplerType, int direction) {
  AmplificationState s;
  const AmplificationLimits level = GetAmplificationLimits(ctx, samplerType, direction == kAmplification ? 1 : 0);
  s.defaultLevel = level.defaultValue;
  s.level = level.currentValue;
  s.enabled = level.currentFlag;
  s.mode = GetAmplificationLimits(ctx, samplerType, 2).currentValue;
  return s;
}

// A reference to the stored table, so that assigning to an element changes the preference itself.
// The same holds for EnabledTable, and both must be called with the same direction to stay a pair.
SamplerTable& LevelTable(int direction) {
  return direction == kAmplification ? PrefTables().AmplificationLevel : PrefTables().AttenuationLevel;
}
SamplerTable& EnabledTable(int direction) {
  return direction == kAmplification ? PrefTables().AmplificationEnabled : PrefTables().AttenuationEnabled;
}

struct AmplificationNames {
  std::string sampler;
  std::string wav;
};

// The context matters for the attenuation alone, as amplification applies just to converting. The
// sampler name is borrowed from n, so n must outlive the call.
std::string EnableTitle(const AmplificationNames& n, int direction, int context) {
  const char* s = n.sampler.c_str();
  if (direction == kAmplification) return Format("ENABLE SAMPLE AMPLIFICATION WHEN CONVERTING TO %s", s);
  switch (context) {
  case kAmplifyConverting: return Format("ENABLE SAMPLE ATTENUATION WHEN CONVERTING FROM %s", s);
  case kAmplifyPlaying: return Format("ENABLE SAMPLE ATTENUATION WHEN PLAYING %s SAMPLES", s);
  default: return Format("ENABLE SAMPLE AMPLIFICATION WHEN CONVERTING TO %s\nOR WHEN PLAYING %s SAMPLES", s, s);
  }
}

std::string LevelTitle(const AmplificationNames& n, int direction, int context) {
  const char* s = n.sampler.c_str();
  if (direction == kAmplification) return Format("CHANGE SAMPLE AMPLIFICATION LEVEL WHEN CONVERTING TO %s", s);
  switch (context) {
  case kAmplifyConverting: return Format("CHANGE SAMPLE ATTENUATION LEVEL WHEN CONVERTING FROM %s", s);
  case kAmplifyPlaying: return Format("CHANGE SAMPLE ATTENUATION LEVEL WHEN PLAYING %s SAMPLES", s);
  default:
    return Format("CHANGE SAMPLE AMPLIFICATION LEVEL WHEN CONVERTING TO %s\nOR WHEN PLAYING %s SAMPLES", s, s);
  }
}

// Builds the explanation above the number entry. The bounds 0 and 100 named here are text; the
// check itself uses the minimum and maximum set in the level stage, so the two places have to be
// changed together. The caller passes shownLevel with the default already put in for
// kKeepOriginalLevel, so 101 does not appear on the screen.
std::vector<std::string> LevelLines(const AmplificationNames& n, int direction, int context, int shownLevel,
                                    int defaultLevel) {
  const char* s = n.sampler.c_str();
  const char* w = n.wav.c_str();
  std::vector<std::string> lines;
  if (direction == kAmplification) {
    lines = {"Please provide a new value for the amplification level that will be",
             Format("applied when converting samples to %s samplers", s),
             Format("from any other sampler format or from %s files.", w),
             Format("The maximum level %d means that the loudest possible amplification", 100),
             Format("will be applied. The minimum level %d means complete silence.", 0),
             Format("Value should be a percentage in the range %d (silent) --> %d (loudest)", 0, 100)};
  } else {
    lines.push_back("Please provide a new value for the attenuation that will be");
    switch (context) {
    case kAmplifyConverting:
      lines.push_back(Format("applied when converting samples from %s samplers", s));
      lines.push_back(Format("to other sampler formats or to %s files.", w));
      lines.push_back(Format("(this setting will also be used when playing %s samples in QORV)", s));
      break;
    case kAmplifyPlaying:
      lines.push_back(Format("applied when playing %s samples in QORV.", s));
      lines.push_back("(this setting will also be used when converting samples from)");
      lines.push_back(Format("%s samplers to other sampler formats or to %s files)", s, w));
      break;
    default:
      lines.push_back(Format("applied when converting samples from %s samplers", s));
      lines.push_back(Format("to other sampler formats or to %s files,", w));
      lines.push_back(Format("or when playing %s samples in QORV.", s));
      break;
    }
    lines.push_back(Format("This attenuation will be applied to each %s audio sample,", s));
    lines.push_back("resulting in a more acceptable (more silent) loudness");
    lines.push_back(Format("Value should be a percentage in the range %d (silent) --> %d (original)", 0, 100));
  }
  // Common to both directions, with the numbers in brackets: a shown level of 80 and a default of
  // 60 give "[80], default is [60]".
  lines.push_back(Format("Current value for this parameter is [%d], default is [%d]", shownLevel, defaultLevel));
  return lines;
}

std::vector<std::string> SummaryLines(const AmplificationNames& n, int direction, int context,
                                      const AmplificationState& a) {
  const char* s = n.sampler.c_str();
  // Two states mean the samples stay untouched: switched off, whatever level is stored, or
  // switched on with no level chosen. A level of 80 with enabled 0 is therefore reported as
  // unchanged.
  const bool kept = a.enabled == 0 || a.level == kKeepOriginalLevel;
  if (direction == kAmplification) {
    if (kept)
      return {"The amplitude level of each sample converted towards",
              Format("%s samplers will remain the same as the original sample's level.", s)};
    // The modes are not in the order of the words: 0 is each sample, 2 a sound, and the remaining
    // case a preset. The numbers must match what the mode stage stores.
    const char* modeLine = a.mode == 0   ? "It will be applied independently on each sample."
                           : a.mode == 2 ? "It will be applied consistently across all samples of a sound (lower/upper)."
                                         : "It will be applied consistently across all samples of a preset.";
    return {"The amplification level for converting samples",
            Format("towards %s samplers has been set to [%d]", s, a.level), modeLine};
  }
  if (kept) {
    switch (context) {
    case kAmplifyConverting:
      return {"The amplitude level of each sample converted from",
              Format("%s samplers will remain the same as the original sample's level.", s),
              Format("This is also true when playing %s samples in QORV.", s)};
    case kAmplifyPlaying:
      return {Format("The amplitude level of each %s sample played by QORV", s),
              "will remain the same as the original sample's level.",
              Format("This is also true when converting %s samples.", s)};
    default:
      return {Format("The amplitude level of each sample converted from %s", s),
              Format("samplers or for each %s sample played by QORV", s),
              "will remain the same as the original sample's level"};
    }
  }
  // The doubled percent sign prints one, so a level of 80 appears as [80%].
  switch (context) {
  case kAmplifyConverting:
    return {"The attenuation factor for converting samples",
            Format("from %s samplers has been set to [%d%%]", s, a.level),
            Format("This value will also be used when playing %s samples in QORV.", s)};
  case kAmplifyPlaying:
    return {Format("The attenuation factor for playing %s samples in QORV", s), Format("has been set to [%d%%]", a.level),
            Format("This value will also be used when converting %s samples.", s)};
  default:
    return {Format("The attenuation factor for converting samples from %s samplers", s),
            Format("or for playing %s samples in QORV has been set to [%d%%]", s, a.level)};
  }
}

} // namespace

// Runs the stages until status leaves 1. Null settings, shown and proceed are all accepted. With a
// failure while the names are fetched, settings is left as the caller passed it, since fill has
// not run yet.
EventObject* ChooseSampleAmplification(CallContext& ctx, EventObject* parent, int* depth,
                                       const SampleAmplificationRequest& request, AmplificationSettings* settings,
                                       int* shown, FlowOutcome* proceed) {
  FlowOutcome ownProceed = FlowOutcome::Done;
  FlowOutcome& st = proceed != nullptr ? *proceed : ownProceed;
  st = FlowOutcome::Done;
  if (shown != nullptr) *shown = 0;
  const SamplerType t = request.samplerType;
  // Playing has no amplification, so that context overrides the requested direction, which is
  // amplification by default. From here on the local direction is used, not the one in the
  // request.
  const int direction = request.context == kAmplifyPlaying ? kAttenuation : request.direction;
  EventObject* current = parent;
  // Reads the tables when called, not when defined, so the same lambda serves the early exit and
  // the end of the walk. The mode is set to 0 for the attenuation, where the value read does not
  // apply.
  const auto fill = [&] {
    if (settings == nullptr) return;
    const AmplificationState a = ReadAmplification(ctx, t, direction);
    settings->enabled = a.enabled;
    settings->level = a.level;
    settings->mode = direction == kAmplification ? a.mode : 0;
  };
  const bool sounds = PrefScreenModelOf(t).soundsOfLayers;
  // The caller still gets the stored settings and Done here; shown stays 0 to tell that no screen
  // came up.
  if (!sounds || request.ask == 0) {
    fill();
    return current;
  }
  if (shown != nullptr) *shown = 1;
  AmplificationNames names;
  ResultRecord r = AmplificationFamilyName(ctx, t, names.sampler);
  if (r.ok()) r = AmplificationFamilyName(ctx, kSamplerWav, names.wav);
  if (!r.ok()) {
    st = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, current, 0, depth);
  }
  // Stages: 0 enable, 1 level, 2 mode; status 1 running, 3 done.
  int stage = 0, status = 1;
  // changed allows the summary, levelSkipped records which screen led to the mode stage, and
  // rejected tells the next number entry that the last input was refused.
  bool changed = false, levelSkipped = false, rejected = false;
  while (status == 1) {
    if (stage == 0) {
      const AmplificationState a = ReadAmplification(ctx, t, direction);
      const bool amplify = direction == kAmplification;
      std::string second;
      // While no level is stored the second option offers the default, so that 101 is not shown as
      // a level.
      if (a.level == kKeepOriginalLevel)
        second = Format(amplify ? "Increase the amplitude of the samples to the default level %d"
                                : "Decrease the amplitude of the samples to default level %d",
                        a.defaultLevel);
      else
        second = Format(amplify ? "Increase the amplitude of the samples to a level of %d"
                                : "Decrease the amplitude of the samples to a level of %d%%",
                        a.level);
      const std::vector<std::string> options = {
          "Keep the amplitude (loudness) level of the original samples", second,
          amplify ? "Increase the amplitude of the samples to a selectable level"
                  : "Decrease the amplitude of the samples to a selectable level"};
      // Marks what is in force now: option 1 when the original level is kept, otherwise option 2
      // with the stored level.
      const int marked = a.level == kKeepOriginalLevel || a.enabled == 0 ? 1 : 2;
      int chosen = 0;
      FlowOutcome s = FlowOutcome::Done;
      current = RunPlainPreferenceList(ctx, current, depth, kSimplePreferenceScreenType,
                                       EnableTitle(names, direction, request.context), options, marked, &chosen, &s,
                                       {.failureLevels = 1, .withFields = true, .fieldWidth = 64});
      if (s != FlowOutcome::Done) {
        // There is no earlier stage to step back to, so ESC or a failure ends the walk. The
        // outcome is held as a number in status and turned back after the loop.
        status = NumberOf(s);
      } else if (chosen == 1) {
        // The level is left in its table, so the next visit can offer it again in the second
        // option.
        EnabledTable(direction)[t] = 0;
        changed = true;
        status = 3;
      } else if (chosen == 2) {
        EnabledTable(direction)[t] = 1;
        // Without this the setting would be switched on with no real level. With a default of 80
        // the table goes from 101 to 80; a level chosen earlier is kept.
        if (a.level == kKeepOriginalLevel) LevelTable(direction)[t] = a.defaultLevel;
        levelSkipped = true;
        stage = 2;
      } else if (chosen == 3) {
        EnabledTable(direction)[t] = 1;
        levelSkipped = false;
        // A refusal from an earlier visit must not show up again on a fresh entry.
        rejected = false;
        stage = 1;
      } else {
        status = 3; // left by another key: nothing more to ask
      }
    } else if (stage == 1) {
      const AmplificationState a = ReadAmplification(ctx, t, direction);
      // Serves as both the proposal and the "current value" in the text, so the proposal lies in
      // the accepted range even when 101 is stored.
      const int shownLevel = a.level == kKeepOriginalLevel ? a.defaultLevel : a.level;
      NumberEntryPass pass;
      pass.title = LevelTitle(names, direction, request.context);
      pass.lines = LevelLines(names, direction, request.context, shownLevel, a.defaultLevel);
      pass.proposal = shownLevel;
      pass.digits = 3;
      pass.minimum = 0;
      pass.maximum = 100;
      pass.rejected = rejected;
      int entry = 0, s = 1;
      current = RunNumberEntryPass(ctx, current, depth, pass, &entry, &s);
      // 3 means a refused entry: the stage stays at 1 and the entry runs again with the refusal
      // noted. 0 steps back to the enable screen, and 1 stores the number and moves on.
      rejected = s == 3;
      if (s == 0) {
        stage = 0;
      } else if (s == 1) {
        LevelTable(direction)[t] = entry;
        changed = true;
        stage = 2;
      }
    } else if (direction == kAttenuation) {
      // The attenuation has no mode to ask for, so it is finished here. Both ways into this stage
      // have stored their answers, and setting changed covers the one through option 2, which does
      // not set it.
      changed = true;
      status = 3;
    } else {
      const AmplificationState a = ReadAmplification(ctx, t, direction);
      std::vector<std::string> options = {"Apply amplification independently on each individual sample",
                                          "Apply amplification consistently across all samples of a preset"};
      if (sounds) options.push_back("Apply amplification consistently across all samples of a sound");
      const int marked = a.mode == 0 ? 1 : a.mode == 2 && sounds ? 3 : 2;
      int chosen = 0;
      FlowOutcome s = FlowOutcome::Done;
      current = RunPlainPreferenceList(ctx, current, depth, kSimplePreferenceScreenType,
                                       Format("SUPPORTED LEVELS FOR %s SAMPLE AMPLIFICATION", names.sampler.c_str()),
                                       options, marked, &chosen, &s,
                                       {.failureLevels = 1, .withFields = true, .fieldWidth = 64});
      if (s == FlowOutcome::Failed) {
        status = 2;
      } else if (s == FlowOutcome::Cancelled) {
        // ESC goes back to the screen the user came from. After option 2 that is the enable
        // screen, as the level entry was passed over; after option 3 it is the level entry.
        stage = levelSkipped ? 0 : 1;
        rejected = false;
      } else {
        if (chosen > 0) PrefTables().AmplificationScope[t] = chosen - 1;
        changed = true;
        status = 3;
      }
    }
  }
  // The summary needs a completed walk, a changed setting and the caller's request. It reads the
  // tables again and so reports what is stored, not what was typed.
  if (status == 3 && changed && request.summary == 1) {
    EventObject* done = PushEventObject(ctx, current, depth, kPreferenceScreenType);
    int n = 0;
    for (const std::string& line : SummaryLines(names, direction, request.context, ReadAmplification(ctx, t, direction)))
      SetScreenLine(*done, ++n, line);
    ShowProcessCompleted(ctx, done);
    current = PopEventObject(ctx, done, depth);
  }
  // 3 is the loop's own number for a finished walk and is mapped by hand; other numbers came from
  // an outcome and go back through FlowOutcomeOf.
  st = status == 3 ? FlowOutcome::Done : FlowOutcomeOf(status);
  // Runs after ESC and failures too, as answers given before them are already in the tables.
  fill();
  return current;
}

} // namespace qorv
