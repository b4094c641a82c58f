#include "audio/extract/option_dialogue.h"

#include <vector>

#include "audio/extract/extraction_screens.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_attributes.h"
#include "catalogue/sampler_types.h"
#include "prefscreens/automation_preferences.h"
#include "link/device_port_selection.h"
#include "prefscreens/sample_amplification.h"
#include "prefscreens/sample_settings_screens.h"
#include "prefscreens/wav_loop_screens.h"
#include "process/target_location.h"
#include "screen/event_object.h"
#include "screen/result_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr int kDialogueSteps = 8;

} // namespace

EventObject* RunExtractionOptionDialogue(CallContext& ctx, EventObject* current, int* depth, int play,
                                         int settingsSource, const ExtractionOptionAnswers& answers, int* status) {
  int own = 1;
  int& st = status != nullptr ? *status : own;
  st = 1;
  Preferences& p = Prefs();
  ExtractSamplerOptionTable rows = answers.rows != nullptr ? *answers.rows : ExtractSamplerOptionTable{};
  const int callerTargets = answers.autoTargetNames != nullptr ? *answers.autoTargetNames : 0;
  const int callerProblems = answers.autoSolveProblems != nullptr ? *answers.autoSolveProblems : 0;
  int autoTargets = play == 1 ? 1 : callerTargets;
  int autoPartial = answers.autoAcceptPartialFiles != nullptr ? *answers.autoAcceptPartialFiles : 0;
  int autoProblems = play == 1 ? 0 : callerProblems;
  const int askTargets = play == 1 ? 0 : 1;
  const int askProblems = play == 1 ? 0 : 1;
  const int reviewConversion = play == 1 ? p.ReviewPlayConversion : p.ReviewCopyConversion;
  const int reviewAutomation = play == 1 ? p.ReviewPlayAutomation : p.ReviewAutomation;

  // Preparation.
  std::vector<int> namedTypes, namedClasses;
  int noNames = 0, singleType = -2, typeCount = 0;
  for (int t = 0; t < kExtractSamplerTypes; ++t) {
    if (rows[static_cast<std::size_t>(t)].selected != 1) continue;
    SamplerTypeInfo info;
    const ResultRecord r = GetSamplerTypeInfo(ctx, t, -1, &info);
    if (!r.ok()) {
      st = 2;
      current = ShowResultScreen(ctx, r, current, 0, depth);
      if (current != nullptr) current->key = 0;
      return current;
    }
    const int group = GetPairSelection(ctx, info.SampleNames, info.SampleNumbers);
    if (group == 0) {
      noNames = 1;
    } else {
      namedTypes.push_back(t);
      namedClasses.push_back(group);
    }
    if (settingsSource == 1) singleType = typeCount == 0 ? t : -2;
    ++typeCount;
  }
  const int fileNameStep = play == 0 && p.ReviewCopyConversion != 0 && !namedTypes.empty() ? 1 : 0;
  int numbered = p.ExtractNameRuleNumbered, named = p.ExtractNameRuleNamed, bankPrefix = p.ExtractNameRuleAll;
  LocationRecord target = answers.target != nullptr ? *answers.target : LocationRecord{};
  std::string device1, device2;

  int step = 1;
  int typeCursor = 0; // the sampler type of the per-type steps
  bool forward = true;
  while (step >= 1 && step <= kDialogueSteps) {
    const int before = st;
    int shown = 0, s = 1;
    bool skipped = false;
    switch (step) {
    case 1: {
      int askRelated = 0;
      for (const ExtractSamplerOptions& row : rows)
        if (row.selected == 1 && row.relatedFiles == 1) askRelated = 1;
      if ((askTargets == 1 || askRelated == 1 || askProblems == 1) && reviewAutomation == 1) {
        const int savedTargets = autoTargets, savedPartial = autoPartial, savedProblems = autoProblems;
        if (askRelated == 1) autoPartial = p.TargetTypeChoiceB;
        if (play == 0) {
          autoTargets = p.TargetTypeChoiceA;
          autoProblems = p.TargetTypeChoiceC;
        }
        current = DefineAutomationPreferences(ctx, current, depth, kImageTypeWav, kTargetBankFile, 1, askTargets,
                                              askRelated,
                                              askProblems, &autoTargets, &autoPartial, &autoProblems, &shown, &s);
        if (s == 1) {
          const int bit0 = play == 1 ? callerTargets : autoTargets;
          const int bit2 = play == 1 ? callerProblems : autoProblems;
          p.AutomaticProcessingFlags = bit0 + 2 * autoPartial + 4 * bit2;
          if (askRelated == 1) p.TargetTypeChoiceB = autoPartial;
          if (play == 0) {
            p.TargetTypeChoiceA = autoTargets;
            p.TargetTypeChoiceC = autoProblems;
          }
        } else {
          autoTargets = savedTargets;
          autoPartial = savedPartial;
          autoProblems = savedProblems;
        }
      } else {
        skipped = true;
      }
      break;
    }
    case 2: case 5: {
      // One screen per selected sampler type, in the direction of travel.
      if (typeCursor < 0 || typeCursor >= kExtractSamplerTypes) typeCursor = forward ? 0 : kExtractSamplerTypes - 1;
      const int t = typeCursor;
      ExtractSamplerOptions& row = rows[static_cast<std::size_t>(t)];
      if (row.selected == 1) {
        if (step == 2) {
          SampleAmplificationRequest req;
          req.context = play == 1 ? kAmplifyPlaying : kAmplifyConverting;
          req.samplerType = t;
          req.direction = kAttenuation;
          req.ask = reviewConversion;
          AmplificationSettings settings;
          current = ChooseSampleAmplification(ctx, current, depth, req, &settings, &shown, &s);
          // A switched-off attenuation keeps the level, whatever level is stored.
          row.amplificationChoice = settings.enabled == 1 ? settings.level : 101;
        } else {
          int answer = 0;
          current = ChooseStereoLinkHandling(ctx, current, depth, play == 1 ? 1 : 0, t, &answer, reviewConversion,
                                             &shown, &s);
          row.stereoLinkChoice = answer;
        }
      }
      if (s == 2) break;
      if (row.selected != 1 || (shown == 0 && !forward)) {
        s = forward ? 1 : 0;
        if (!forward) st = before;
      }
      const int next = s == 1 ? t + 1 : t - 1;
      if (next >= 0 && next < kExtractSamplerTypes) {
        typeCursor = next;
        forward = s == 1;
        continue; // the same step, the next type
      }
      typeCursor = s == 1 ? 0 : kExtractSamplerTypes - 1;
      if (shown == 0 && row.selected != 1) skipped = true;
      break;
    }
    case 3:
      if (play == 0 && p.ReviewCopyConversion == 1) {
        current = EditLoopConversionPreferences(ctx, current, depth, 1, 2, -1, &s);
        shown = 1;
      } else {
        skipped = true;
      }
      break;
    case 4:
      if (reviewConversion == 1 && settingsSource == 1) {
        current = ChooseSampleSettingsSource(ctx, current, depth, singleType, 1, &s);
        shown = 1;
      } else {
        skipped = true;
      }
      break;
    case 6:
      if (fileNameStep == 1) {
        current = DefineWavFileNameFormat(ctx, current, depth, 0, autoTargets, static_cast<int>(namedTypes.size()),
                                          namedTypes.data(), noNames, &numbered, &named, &bankPrefix, 1, &shown, &s);
      } else {
        skipped = true;
      }
      break;
    case 7: {
      int generated = autoTargets;
      for (std::size_t i = 0; i < namedTypes.size(); ++i)
        if (ExtractNameRuleHasPrefix(ctx, namedClasses[i], namedClasses[i] == 1 ? numbered : named) == 0)
          generated = 1;
      ResultRecord r = InitResultRecord();
      current = SelectTargetLocation(ctx, current, depth, play, kImageTypeWav, -1, 0, generated, "", 0, &target, &r,
                                     &shown, &s);
      break;
    }
    case 8:
      if (play == 1) {
        DevicePortRequest req;
        req.samplerType = -1; // the audio device belongs to no sampler
        req.medium = 2;
        req.firstName = &device1;
        req.secondName = &device2; // the audio device, which the player names
        int out = 0;
        current = SelectDevicePort(ctx, current, depth, req, answers.portSettings, &out, &s);
        if (s == 3) s = 2;
        shown = 1;
      } else {
        skipped = true;
      }
      break;
    default: break;
    }
    if (skipped) {
      step += forward ? 1 : -1;
      continue;
    }
    if (shown == 0 && !forward && s == 1) {
      st = before;
      --step;
      continue;
    }
    st = s;
    if (s == 1) {
      forward = true;
      ++step;
    } else if (s == 0) {
      forward = false;
      --step;
    } else {
      step = 0;
    }
    if (step == 2 || step == 5) typeCursor = forward ? 0 : kExtractSamplerTypes - 1;
  }
  if (step <= 0) {
    if (st == 1) st = 0;
    if (current != nullptr) current->key = 0;
    return current;
  }

  // Finish.
  if (answers.rows != nullptr) *answers.rows = rows;
  if (answers.autoTargetNames != nullptr) *answers.autoTargetNames = play == 1 ? 1 : autoTargets;
  if (answers.autoAcceptPartialFiles != nullptr) *answers.autoAcceptPartialFiles = autoPartial;
  if (answers.autoSolveProblems != nullptr) *answers.autoSolveProblems = play == 1 ? 0 : autoProblems;
  p.AutomaticProcessingFlags =
      (play == 1 ? callerTargets : autoTargets) + 2 * autoPartial + 4 * (play == 1 ? callerProblems : autoProblems);
  if (answers.target != nullptr) *answers.target = target;
  if (answers.deviceText1 != nullptr) *answers.deviceText1 = device1;
  if (answers.deviceText2 != nullptr) *answers.deviceText2 = device2;
  st = 1;
  return current;
}

} // namespace qorv
