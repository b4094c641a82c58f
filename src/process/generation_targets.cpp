#include "process/generation_targets.h"

#include <string>
#include <vector>

#include "base/format.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_types.h"
#include "prefs/folder_prefs.h"
#include "prefs/preference_tables.h"
#include "prefs/working_folders.h"
#include "prefscreens/automation_preferences.h"
#include "prefscreens/naming_rules.h"
#include "prefscreens/os_preferences.h"
#include "prefscreens/wav_loop_screens.h"
#include "prefscreens/sample_amplification.h"
#include "prefscreens/sp12/sp12_conversion_screens.h"
#include "process/target_format.h"
#include "process/target_os.h"
#include "process/target_location.h"
#include "prefscreens/emu2/emu2_config_screens.h"
#include "process/target_image_type.h"
#include "process/target_menus.h"
#include "screen/result_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr int kLastTargetStep = 15;

std::string LastFolderName(const std::string& folder) {
  std::string f = folder;
  while (!f.empty() && (f.back() == '\\' || f.back() == '/')) f.pop_back();
  const std::size_t cut = f.find_last_of("\\/");
  return cut == std::string::npos ? f : f.substr(cut + 1);
}

bool IsDiskOrDiskImageKind(int kind) { return kind == 2 || kind == 3 || kind == 4; }

} // namespace

EventObject* SelectTargetFileDiskType(CallContext& ctx, EventObject* current, int* depth,
                                      const GenerationTargetRequest& request, GenerationCountTable& counts,
                                      RunTargetSpecs& specs, int* typeCount, int* autoTargetLocations,
                                      int* autoPartialFiles, int* autoProblems, int* state) {
  *state = 1;
  if (specs.size() < static_cast<std::size_t>(kRunSamplerTypes)) {
    specs.resize(kRunSamplerTypes);
    for (int t = 0; t < kRunSamplerTypes; ++t) InitTargetImageSpec(ctx, t, &specs[static_cast<std::size_t>(t)]);
  }
  // Working copies, written back when the last step is passed.
  GenerationCountTable table = counts;
  RunTargetSpecs work = specs;
  int flags[3] = {*autoTargetLocations, *autoPartialFiles, *autoProblems};
  const bool preparing = request.preparation == 1;
  const bool reviewed = Prefs().ReviewCopyConversion == 1;

  std::vector<int> types;
  std::vector<int> locationSet(kRunSamplerTypes, 0);
  bool hardDisk = false, loopTypeFlag = false, sp12 = false;
  for (int t = 0; t < kRunSamplerTypes; ++t) {
    if (table[static_cast<std::size_t>(t)][0] <= 0) continue;
    types.push_back(t);
    SamplerFormat& f = work[static_cast<std::size_t>(t)].format;
    f.samplerType = t;
    if (request.fixedTarget == 1) {
      f.imageType = request.fixedImageType;
      f.objectKind = request.fixedObjectKind;
    } else {
      const int index = GetIndexOfSamplerType(ctx, t);
      f.imageType = index >= 0 && index < kTargetTableSize ? PrefTables().TargetFileType[static_cast<std::size_t>(index)]
                                                           : -2;
      int kind = 0;
      ResultRecord r = GetImageTypeObjectKind(ctx, f.imageType, kind);
      if (!r.ok()) {
        *state = 2;
        return ShowResultScreen(ctx, r, current, 0, depth);
      }
      f.objectKind = kind;
    }
    if (f.objectKind == 2 || f.objectKind == 4) hardDisk = true;
    if (t == kSamplerSp12) sp12 = true;
    if (!loopTypeFlag) {
      SamplerTypeInfo info;
      if (GetSamplerTypeInfo(ctx, t, -1, &info).ok() && info.LoopSupport == 1) loopTypeFlag = true;
    }
  }
  const int subtypeCount[3] = {
      [&] { int n = 0; for (int t : types) n += table[static_cast<std::size_t>(t)][1]; return n; }(),
      [&] { int n = 0; for (int t : types) n += table[static_cast<std::size_t>(t)][2]; return n; }(),
      [&] { int n = 0; for (int t : types) n += table[static_cast<std::size_t>(t)][3]; return n; }()};
  const bool loops = request.loopSummary >= 1;
  const bool severalKinds = request.loopSummary == 2 || request.loopSummary == 4;
  const bool severalOfKind = request.loopSummary == 3 || request.loopSummary == 4;

  int commonKind = -2, commonImageType = -2;
  bool kindChanged = false;
  std::vector<int> osTypes;
  std::vector<int> shownSteps;
  int step = 1;
  bool backwards = false;
  ResultRecord failure = InitResultRecord();

  while (step >= 1 && step <= kLastTargetStep) {
    int st = 1;
    int shown = 0;
    switch (step) {
    case 1: {
      const int n = static_cast<int>(types.size());
      for (int i = 0; i < n && st == 1; ++i) {
        const int t = types[static_cast<std::size_t>(backwards ? n - 1 - i : i)];
        SamplerFormat& f = work[static_cast<std::size_t>(t)].format;
        const int before = f.objectKind;
        if (request.fixedTarget != 1 && !preparing) {
          std::string name;
          int ok = 0;
          GetSamplerTypeNameUpper(ctx, t, 0, &name, &ok);
          int imageType = -2, kind = 0, pair = 0, menuShown = 0;
          current = BuildTargetTypeMenu(ctx, current, depth, t, 0, 0, 0, 1, 1, 1, 0, 1, 0,
                                        Format("PLEASE SELECT THE TARGET %s FILE/DISK TYPE", name.c_str()), 3, 0, 0, 0,
                                        {}, &imageType, &kind, &pair, &menuShown, &st);
          if (menuShown) shown = 1;
          if (st == 1 && imageType != kImageTypeNone) {
            f.imageType = imageType;
            f.objectKind = kind;
          }
        }
        if (st != 1) break;
        if (before != f.objectKind) kindChanged = true;
        if (locationSet[static_cast<std::size_t>(t)] == 0) {
          LocationRecord& l = work[static_cast<std::size_t>(t)].location;
          InitLocationForImageType(ctx, f.imageType, &l);
          if (!IsDiskOrDiskImageKind(f.objectKind)) {
            l.fullPath = GetTypeFolder(ctx, preparing ? kImageTypeTemporary : f.imageType);
            l.name = LastFolderName(l.fullPath);
          }
          l.slot = -2;
          l.status = 1;
        }
      }
      if (st == 1) {
        int files = 0, disksHard = 0, floppies = 0;
        commonKind = -99;
        for (int t : types) {
          const SamplerFormat& f = work[static_cast<std::size_t>(t)].format;
          if (f.objectKind == 2 || f.objectKind == 4) ++disksHard;
          else if (f.objectKind == 3) ++floppies;
          else ++files;
          if (commonKind == -99) {
            commonKind = f.objectKind;
            commonImageType = f.imageType;
          } else if (commonKind != f.objectKind || commonImageType != f.imageType) {
            commonKind = -100;
          }
        }
        if (commonKind == -100 || commonKind == -99) {
          commonKind = files > 0 && disksHard == 0 ? -4 : (disksHard > 0 && files == 0 ? -3 : -2);
          commonImageType = commonKind;
        }
        (void)floppies;
      }
      break;
    }
    case 2:
      if ((hardDisk || kindChanged || !preparing) && Prefs().ReviewAutomation == 1 && !preparing) {
        int target = flags[0], partial = flags[1], conflicts = flags[2];
        current = DefineAutomationPreferences(ctx, current, depth, commonImageType, commonKind, 1, 1, 1, 1, &target,
                                              &partial, &conflicts, &shown, &st);
        if (st == 1) {
          flags[0] = target;
          flags[1] = partial;
          flags[2] = conflicts;
        }
      }
      break;
    case 3: {
      SamplerFormat& f = work[static_cast<std::size_t>(kSamplerEmulatorI)].format;
      if (!preparing && table[kSamplerEmulatorI][0] > 0 && f.imageType == kImageTypeEmuIHalfBank) {
        if (!reviewed) {
          TargetImageSpec fresh;
          InitTargetImageSpec(ctx, kSamplerEmulatorI, &fresh);
          current = PrepareTargetSamplerFormat(ctx, current, depth, 1, kSamplerEmulatorI, kImageTypeEmuIHalfBank,
                                               nullptr, &fresh.format, &st);
          if (st == 1) f.objectKind = fresh.format.objectKind;
        } else {
          int code = 0;
          const int sourceKind = subtypeCount[2] > 0 ? 2 : 0;
          current = SelectTargetImageType(ctx, current, depth, kSamplerEmulatorI, sourceKind, 1, &code, &shown, &st);
          if (st == 1) f.objectKind = code;
        }
      }
      break;
    }
    // The preference screens below count as shown, so that ESC on a later
    // step comes back to them.
    case 4:
      for (int t : types) {
        if (st != 1) break;
        int amplificationShown = 0;
        current = ChooseSampleAmplification(ctx, current, depth,
                                            {.samplerType = t, .ask = reviewed && !preparing ? 1 : 0}, nullptr,
                                            &amplificationShown, &st);
        if (amplificationShown == 1) shown = 1;
      }
      break;
    case 5:
      if (reviewed && sp12 && (subtypeCount[0] > 0 || subtypeCount[1] > 0)) {
        current = ChooseSoundTuneDecay(ctx, current, depth, 1, &st);
        shown = 1;
      }
      break;
    case 6:
      if (reviewed && sp12 && subtypeCount[2] > 0 && !preparing) {
        current = ChooseWavSoundTuneDecay(ctx, current, depth, 0, &st);
        shown = 1;
      }
      break;
    case 7:
      if (reviewed && loops && !preparing) {
        current = EditLoopConversionPreferences(ctx, current, depth, 1, 1, -2, &st);
        shown = 1;
      }
      break;
    case 8:
      if (reviewed && loops && !preparing && severalKinds && Prefs().ConvertLoopsTo != 0) {
        current = ChooseLoopTypePriority(ctx, current, depth, 1, &st);
        shown = 1;
      }
      break;
    case 9:
      if (reviewed && loops && !preparing && severalOfKind && Prefs().ConvertLoopsTo != 0) {
        current = ChooseLoopSelection(ctx, current, depth, 0, 0, &st);
        shown = 1;
      }
      break;
    case 10:
      if (reviewed && loops && !preparing && loopTypeFlag && Prefs().ConvertLoopsTo != 0) {
        current = ChooseLoopTypeConversion(ctx, current, depth, 1, &st);
        shown = 1;
      }
      break;
    case 11:
      if (reviewed && !preparing) {
        std::vector<int> changed;
        for (int t : types) {
          NamingRulesRequest rules;
          rules.callerMode = 2;
          rules.sourceType = t;
          rules.sourceImageType = subtypeCount[2] > 0 ? kImageTypeWav : kImageTypeConstruction;
          rules.targets = {t};
          rules.targetImageType = work[static_cast<std::size_t>(t)].format.imageType;
          NamingRulesOutcome outcome;
          current = EditNamingRules(ctx, current, depth, rules, &outcome);
          if (outcome.status == 2) {
            failure = outcome.result;
            st = 2;
            break;
          }
          if (outcome.sections[0] != 0) changed.push_back(t);
        }
        const int n = static_cast<int>(changed.size());
        for (int i = 0; i < n && st == 1; ++i) {
          const int t = changed[static_cast<std::size_t>(backwards ? n - 1 - i : i)];
          NamingRulesChoice choice;
          choice.operation = 2;
          choice.sourceType = t;
          choice.sourceImageType = subtypeCount[2] > 0 ? kImageTypeWav : kImageTypeConstruction;
          choice.targetType = t;
          choice.targetImageType = work[static_cast<std::size_t>(t)].format.imageType;
          int choiceShown = 0;
          ResultRecord chosen;
          current = ChooseNamingRules(ctx, current, depth, choice, &choiceShown, &chosen, &st);
          if (choiceShown) shown = 1;
          if (st == 2 && !chosen.ok()) failure = chosen;
        }
      }
      break;
    case 12: {
      osTypes.clear();
      for (int t : types) {
        const int imageType = work[static_cast<std::size_t>(t)].format.imageType;
        ImageTypeInfo info;
        int present = 0;
        ResultRecord r = GetImageTypeInfo(ctx, imageType, info, present);
        if (r.ok() && !present)
          r = MakeResult(1537, 'F', Format("Target image type %d not supported. QORV can not continue.", imageType));
        if (!r.ok()) {
          failure = r;
          st = 2;
          break;
        }
        if (info.HoldsOs != 0) osTypes.push_back(t);
      }
      if (st != 1) break;
      int fileValue = Prefs().OsOnTargetFiles, diskValue = Prefs().OsOnTargetDisks;
      if (preparing) {
        fileValue = diskValue = 1;
      } else if (osTypes.size() == 1 && Prefs().ReviewOs == 1) {
        int source = 0;
        const SamplerFormat& f = work[static_cast<std::size_t>(osTypes.front())].format;
        current = DefineOsPreferences(ctx, current, depth, f.objectKind, 1, 0, 0, 0, f.objectKind != 3 ? 1 : 0,
                                      f.objectKind == 3 ? 1 : 0, &fileValue, &diskValue, &source, &st);
        shown = 1;
      }
      for (int t : osTypes) {
        SamplerFormat& f = work[static_cast<std::size_t>(t)].format;
        f.osMode = f.objectKind == 3 ? diskValue : fileValue;
      }
      break;
    }
    case 13:
      if (!preparing)
        for (int t : osTypes) {
          SamplerFormat& f = work[static_cast<std::size_t>(t)].format;
          if (f.osMode != 0 && f.osMode != 2 && f.osMode != 3) continue;
          TargetOsChoiceRequest choice;
          choice.targetImageType = f.imageType;
          choice.targetSamplerType = t;
          choice.nameVariant = 1;
          choice.titleMode = f.osMode;
          choice.preselect = f.osStored;
          choice.blankEntry = 1;
          int blank = 0;
          OsInfo picked = work[static_cast<std::size_t>(t)].os;
          current = SelectTargetOs(ctx, current, depth, choice, &picked, &blank, &st);
          if (st == 1) {
            f.osStored = blank == 1 ? 0 : 1;
            if (blank != 1) work[static_cast<std::size_t>(t)].os = picked;
          }
          shown = 1;
          if (st != 1) break;
        }
      break;
    case 14:
      for (int t : types) {
        TargetImageSpec& s = work[static_cast<std::size_t>(t)];
        s.physicalConfig = -1;
        if ((s.format.osMode == 0 || s.format.osMode == 2 || s.format.osMode == 3) && s.format.osStored == 1) {
          PhysicalConfigurationChoice choice;
          choice.targetImageType = s.format.imageType;
          choice.source = s.os;
          choice.sourceImageType = s.os.location.imageType;
          // The list is told that the chosen system is the one stored on the target.
          int targetFlag = 1, detection = 0, source = 1;
          PackConfigChoiceOptions(ctx, 0, &targetFlag, &detection, &source, &choice.packedOptions);
          // The list says when the system is added; it is asked only where the OS settings are.
          choice.subMode = s.format.osMode;
          choice.askAllowed = Prefs().ReviewOs;
          // Taken unasked, the step is passed over on the way back.
          int asked = 0;
          current = ChoosePhysicalConfiguration(ctx, current, depth, choice, &s.physicalConfig, nullptr, &st, &asked);
          if (asked == 1) shown = 1;
          if (st != 1) break;
        }
      }
      break;
    case 15:
      for (std::size_t i = 0; i < types.size() && st == 1; ++i) {
        const int t = types[i];
        TargetImageSpec& s = work[static_cast<std::size_t>(t)];
        bool reused = false;
        if (IsDiskOrDiskImageKind(s.format.objectKind)) {
          for (std::size_t j = 0; j < i; ++j) {
            const TargetImageSpec& earlier = work[static_cast<std::size_t>(types[j])];
            if (earlier.format.objectKind != s.format.objectKind) continue;
            ImageTypeInfo info;
            int present = 0;
            ResultRecord r = GetImageTypeInfo(ctx, earlier.format.imageType, info, present);
            if (r.ok() && !present)
              r = MakeResult(1558, 'F', Format("Target image type %d not supported. QORV can not continue.",
                                               earlier.format.imageType));
            if (!r.ok()) {
              failure = r;
              st = 2;
              break;
            }
            bool listed = earlier.format.imageType == s.format.imageType;
            for (int k = 0; k < info.ExchangeCount && k < static_cast<int>(info.ExchangeTypes.size()); ++k)
              if (info.ExchangeTypes[static_cast<std::size_t>(k)] == s.format.imageType) listed = true;
            if (listed) {
              s.location = earlier.location;
              reused = true;
              break;
            }
          }
        }
        if (st != 1 || reused) continue;
        if (!preparing) {
          // The location screens name the target family in their own titles.
          int shownFlag = 0;
          ResultRecord result;
          current = SelectTargetLocation(ctx, current, depth, 0, s.format.imageType, t, 0, flags[0], std::string(), 0,
                                         &s.location, &result, &shownFlag, &st);
          if (flags[0] == 0) shown = 1;
        }
        if (st == 1 && !IsDiskOrDiskImageKind(s.format.objectKind)) locationSet[static_cast<std::size_t>(t)] = 1;
      }
      break;
    default: break;
    }

    if (st == 2) {
      *state = 2;
      if (!failure.ok()) current = ShowResultScreen(ctx, failure, current, 0, depth);
      if (current != nullptr) current->key = 0;
      return current;
    }
    if (st == 0) {
      // Back to the last step that showed something.
      while (!shownSteps.empty() && shownSteps.back() >= step) shownSteps.pop_back();
      if (shownSteps.empty()) {
        *state = 0;
        if (current != nullptr) current->key = 0;
        return current;
      }
      step = shownSteps.back();
      shownSteps.pop_back();
      backwards = true;
      continue;
    }
    if (shown) shownSteps.push_back(step);
    backwards = false;
    ++step;
  }

  counts = table;
  specs = work;
  *autoTargetLocations = flags[0];
  *autoPartialFiles = flags[1];
  *autoProblems = flags[2];
  if (!preparing) Prefs().AutomaticProcessingFlags = flags[0] | (flags[1] << 1) | (flags[2] << 2);
  *typeCount = static_cast<int>(types.size());
  return current;
}

} // namespace qorv
