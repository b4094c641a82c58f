#include "process/copy_convert_entry.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/format.h"
#include "browse/bank_overview_screen.h"
#include "browse/flow_calls.h"
#include "browse/bank_details.h"
#include "browse/disk_details.h"
#include "browse/drive_check.h"
#include "browse/drive_list.h"
#include "browse/drive_open.h"
#include "browse/item_details.h"
#include "browse/preset_details.h"
#include "browse/voice_details.h"
#include "catalogue/sampler_types.h"
#include "filesys/drive_info.h"
#include "browse/overview_screen.h"
#include "catalogue/code_maps.h"
#include "catalogue/conversion_catalogue.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_type_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_attributes.h"
#include "process/selection_checks.h"
#include "process/target_menus.h"
#include "records/bank_record.h"
#include "records/location.h"
#include "screen/item_selection.h"
#include "screen/overview_request.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"

namespace qorv {

namespace {

constexpr std::array<std::int32_t, 5> kDriveSearch{70, 75, 4, 8, 221};
constexpr std::array<std::int32_t, 16> kSampleLists{83, 78, 7, 24, 25, 139, 174, 227, 228, 230, 231, 260, 261,
                                                    32, 341, 342};
constexpr std::array<std::int32_t, 32> kItemLists{69,  220, 66,  218, 75,  221, 65,  222, 67,  223, 137,
                                                  18,  19,  26,  229, 31,  189, 132, 167, 168, 169, 171,
                                                  246, 273, 274, 280, 281, 282, 283, 332, 333, 340};
constexpr std::array<std::int32_t, 5> kAkaiItemLists{2, 8, 10, 23, 284};
constexpr std::array<std::int32_t, 3> kEmuIScreens{167, 169, 280};
constexpr int kSoundListType = 171;
constexpr int kWarningScreenType = 89;

std::string UpperName(CallContext& ctx, int samplerType, int familyVariant) {
  std::string s;
  int ok = 0;
  GetSamplerTypeNameUpper(ctx, samplerType, familyVariant, &s, &ok);
  return s;
}

// The image type of a selected line: the fixed one, or its owner's.
int LineImageType(CallContext& ctx, const ScreenLine& line, int fixed, int fixedType) {
  return fixed ? fixedType : GetScreenImageType(ctx, line.ownerType);
}

} // namespace

EventObject* StartCopyConvert(CallContext& ctx, EventObject* current, int* depth, int mode, PortSettings* port,
                              int* status) {
  return StartCopyConvertWith(ctx, current, depth, mode, port, status, CopyConvertEntryCalls{});
}

EventObject* StartCopyConvertWith(CallContext& ctx, EventObject* current, int* depth, int mode, PortSettings* port,
                                  int* status, const CopyConvertEntryCalls& calls) {
  ResultRecord r;
  int state = 1;
  int driveSource = 0, sampleList = 0, fixed = 0, sourceImageType = kImageTypeNone;
  std::array<int, 30> counts{};
  int sourceSamplerType = -2, familySource = 0, familyWide = 0;
  std::vector<int> exclusions;
  int targetSamplerType = -2, targetImageType = -2, pair = 0, produced = 0;
  std::string sourceName, sourceLabel;
  const std::string emaxName = UpperName(ctx, kSamplerEmaxI, 1);
  EventObject* drivePushed = nullptr; // the list that reading the disk pushed
  EventObject* list = nullptr;

  // A selection on a floppy drive screen reads the disk's contents first.
  int found = 0, checkState = 1;
  EventObject* drive = CheckItemSelection(ctx, current, {.subcode = 1569, .wantedTypes = kDriveSearch, .maxSelected = 1}, &found, &checkState, nullptr);
  if (drive != nullptr && (drive->type == 70 || drive->type == 4) && found == 1 && checkState == 1) {
    int driveState = 1;
    EventObject* before = current;
    if (drive->type == 70) {
      int recorded = 0;
      current = RunBankOverviewScreen(ctx, current, depth, -2, 0, 1, "-", "-", -1, &driveState, &recorded);
    } else {
      std::unique_ptr<OverviewRequest> request = NewOverviewRequest(ctx);
      SetupFileOverviewRequest(ctx, kImageTypeAkaiFloppyDisk, request.get());
      request->imageType = kImageTypeAkaiFloppyDisk;
      request->showList = 0; // act on the selected entry at once
      current = calls.RunOverviewScreen(ctx, current, depth, request.get(), port, 0, 1, 0, 0, 0, nullptr, &driveState);
    }
    if (current != before) drivePushed = current;
    if (driveState == 2) state = 3;
    else if (driveState == 1) driveSource = 1;
    else state = 0;
  }

  if (state == 1) {
    int n = 0, s = 1;
    if (CheckItemSelection(ctx, current, {.subcode = 1582, .wantedTypes = kSampleLists, .maxSelected = 0}, &n, &s, nullptr) != nullptr)
      sampleList = 1;
  }
  if (state == 1) {
    std::vector<std::int32_t> wanted(kItemLists.begin(), kItemLists.end());
    if (mode == 2 || mode == 3) wanted.insert(wanted.end(), kAkaiItemLists.begin(), kAkaiItemLists.end());
    int n = 0, s = 1;
    list = CheckItemSelection(ctx, current, {.subcode = 1549, .wantedTypes = wanted, .noListMode = kReportFatal, .noneSelectedMode = kReportFatal, .maxSelected = 0, .showFlag = 1}, &n, &s, nullptr);
    if (list == nullptr || s != 1) state = 3;
  }
  if (state == 1 && list->type == kSoundListType) {
    for (const ScreenLine& line : list->lines)
      if (line.selected == 1 && line.ownerType != kSoundListType && state == 1) {
        r = MakeResult(1561, 'F',
                       "Inconsistency error. It's not possible to have a mixture of presets and banks selected. QORV "
                       "can not continue.");
        state = 2;
      }
    if (state == 1) {
      int n = 0, s = 1;
      EventObject* emu1 = CheckItemSelection(ctx, list, {.subcode = 1562, .wantedTypes = kEmuIScreens, .noListMode = kReportFatal, .noneSelectedMode = kReportFatal, .maxSelected = 0, .showFlag = 1}, &n, &s, nullptr);
      if (emu1 == nullptr || s != 1) state = 3;
      else {
        sourceImageType = GetScreenImageType(ctx, emu1->type);
        fixed = 1;
      }
    }
  }
  if (state == 1 && (mode == 0 || mode == 1)) {
    int first = -3;
    for (const ScreenLine& line : list->lines) {
      if (line.selected != 1 || state != 1) continue;
      const int t = LineImageType(ctx, line, fixed, sourceImageType);
      if (t == kImageTypeNone) {
        r = MakeResult(1551, 'F',
                       Format("Inconsistency problem. Selected item %d of type %d is not a supported image type. "
                              "QORV can not continue.",
                              line.number, line.ownerType));
        state = 2;
      } else if (first != -3 && t != first) {
        r = MakeResult(1552, 'F',
                       "QORV does not allow a mix of source image types as input for a copy or conversion process. "
                       "QORV can not continue.");
        state = 2;
      } else {
        first = t;
      }
    }
  }
  if (state == 1 && driveSource) {
    int same = 0, common = -1;
    std::string label;
    r = GetCommonSelectionImageType(ctx, *list, &same, &common, &label);
    if (!r.ok()) state = 2;
    else driveSource = same;
  }
  for (const ScreenLine& line : state == 1 ? list->lines : std::vector<ScreenLine>{}) {
    if (line.selected != 1 || state != 1) continue;
    int t = LineImageType(ctx, line, fixed, sourceImageType);
    if (t == kImageTypeNone) {
      r = MakeResult(1480, 'F',
                     Format("Inconsistency problem. Selected item %d of type %d is not a supported image type. QORV "
                            "can not continue.",
                            line.number, line.ownerType));
      state = 2;
      break;
    }
    int kind = -1;
    (void)GetImageTypeObjectKind(ctx, t, kind);
    if (kind >= 2 && kind <= 4 && list->source.locations && !list->source.locations->empty())
      t = list->source.locations->front().imageType;
    ImageTypeInfo info;
    int present = 0;
    r = GetImageTypeInfo(ctx, t, info, present);
    if (r.ok() && !present)
      r = MakeResult(1481, 'F',
                     Format("Inconsistency problem. Image type %d of selected item %d of type %d is not supported. "
                            "QORV can not continue.",
                            t, line.number, line.ownerType));
    if (!r.ok()) {
      state = 2;
      break;
    }
    if (!fixed) sourceImageType = t;
    if (driveSource) {
      for (int i = 0; i < info.SamplerTypeCount; ++i) {
        const int st = info.SamplerTypes[static_cast<std::size_t>(i)];
        if (st >= 0 && st < 30) ++counts[static_cast<std::size_t>(st)];
      }
      continue;
    }
    int st = -2;
    if (line.ownerType == 132) st = 5;
    else if (line.ownerType == kSoundListType) st = 6;
    else {
      int got = 0;
      const BankListNode* bank =
          list->source.banks ? GetNthBank(*list->source.banks, line.lineNumber, &got) : nullptr;
      if (bank == nullptr || !got) {
        r = MakeResult(1458, 'F',
                       Format("Inconsistency problem. Selected item %d of type %d can not be found in the internal "
                              "memory. QORV can not continue.",
                              line.number, line.ownerType));
        state = 2;
        break;
      }
      st = TranslateSamplerCode(ctx, bank->samplerCode, 0);
    }
    bool listed = false;
    for (int i = 0; i < info.SamplerTypeCount; ++i)
      if (info.SamplerTypes[static_cast<std::size_t>(i)] == st) listed = true;
    if (!listed) {
      r = MakeResult(1482, 'F',
                     Format("Inconsistency problem. Sampler type %d of selected item %d of type %d/%d is not "
                            "supported. QORV can not continue.",
                            st, line.number, line.ownerType, t));
      state = 2;
      break;
    }
    if (st >= 0 && st < 30) ++counts[static_cast<std::size_t>(st)];
  }
  if (state == 1) {
    int kinds = 0;
    for (int st = 0; st < 30 && state == 1; ++st) {
      if (counts[static_cast<std::size_t>(st)] == 0) continue;
      ++kinds;
      if (sourceSamplerType < 0) {
        sourceSamplerType = st;
      } else if (CompareSiblingSamplerTypes(ctx, sourceSamplerType, st, nullptr) == 0 &&
                 !((mode == 2 || mode == 3) && sampleList)) {
        r = MakeResult(1553, 'F',
                       "QORV does not allow a mix of source sampler types as input for a copy or conversion "
                       "process. QORV can not continue.");
        state = 2;
      }
    }
    if (kinds > 1) {
      familySource = 1;
      if (mode == 0) familyWide = 1;
    }
  }
  if (state == 1) {
    targetSamplerType = mode == 1 ? -2 : sourceSamplerType;
    sourceName = UpperName(ctx, sourceSamplerType, familySource);
    r = GetImageTypeLabel(ctx, sourceImageType, kLongName, kAsWritten, kAsWritten, kKeepPunctuation, kWithoutFamily,
                          familySource, sourceLabel);
    if (!r.ok()) state = 2;
  }
  if (state == 1 && mode == 0) {
    const ImageTypeTraits& traits = GetImageTypeTraits(sourceImageType);
    if (traits.excludedCopyTarget != kNoTraitImageType && !(traits.excludedOnlyUnfixed && fixed))
      exclusions.push_back(traits.excludedCopyTarget);
  }

  int step = 1;
  if (mode == 2 || mode == 3) {
    targetSamplerType = -1;
    step = 3;
  }
  if (state != 1) step = 0;
  while (step >= 1 && step <= 3) {
    if (step == 1) {
      if (mode == 1) {
        int chosen = 0, s = 1;
        current = calls.SelectTargetSamplerFormat(ctx, current, depth, 0, sourceSamplerType, sourceImageType,
                                            &targetSamplerType, &chosen, &s);
        if (s == 2) {
          state = 3;
          step = 0;
        } else if (s == 0) {
          state = 0;
          step = 0;
        } else {
          state = 1;
          step = 2;
        }
      } else if (state == 0 || state == 4) {
        state = 0;
        step = 0;
      } else {
        step = 2;
      }
    } else if (step == 2) {
      const int enteredWith = state;
      const std::string title = Format("PLEASE SELECT A TARGET %s FILE/DISK TYPE",
                                       UpperName(ctx, targetSamplerType, familyWide).c_str());
      int count = 0;
      r = GetSupportedImageTypes(ctx, targetSamplerType, 0, 0, 0, 0, 0, &count, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr);
      if (!r.ok()) {
        state = 2;
        break;
      }
      int kind = 0, shown = 0, s = 1;
      current = calls.BuildTargetTypeMenu(ctx, current, depth, targetSamplerType, familyWide, familyWide ? 2 : 0,
                                    familyWide, 0, 0, 1, 0, 1, count != 1 ? 1 : 0, title, mode == 0 ? 1 : 2, 0, 0,
                                    static_cast<int>(exclusions.size()), exclusions, &targetImageType, &kind, &pair,
                                    &shown, &s);
      if (s == 2) {
        state = 3;
        step = 0;
      } else if (s == 0) {
        state = 0;
        step = 1;
      } else if (targetImageType == kImageTypeNone) {
        EventObject* warning = PushEventObject(ctx, current, depth, kWarningScreenType);
        SetScreenLine(*warning, 1, "No target disk/file types are available to copy or convert");
        SetScreenLine(*warning, 2, Format("the source %s %s(s) to", sourceName.c_str(), sourceLabel.c_str()));
        SetScreenLine(*warning, 3, "Press any key to continue...");
        ShowWarningPrompt(ctx, warning);
        current = PopEventObject(ctx, warning, depth);
        state = 4;
        step = 1;
      } else if (!shown && enteredWith == 0) {
        state = 0;
        step = 1;
      } else {
        state = 1;
        step = 3;
      }
    } else {
      int s = 1;
      if (targetSamplerType == kSamplerWav) {
        if (Flows(ctx).PrepareSamplePlay != nullptr) {
          current = Flows(ctx).PrepareSamplePlay(ctx, current, depth, driveSource, mode == 3 ? 1 : 0, port, &s, nullptr);
        } else {
          ResultRecord absent;
          NotAvailableYet(absent, "PrepareSamplePlay");
          current = ShowStandInAnswer(ctx, absent, current, depth, &s);
        }
      } else if (targetSamplerType == kSamplerAkai) {
        if (sourceSamplerType != kSamplerEmaxI && sourceSamplerType != kSamplerEmaxII) {
          r = MakeResult(1554, 'F',
                         Format("Conversions to %s are only possible for %s banks. QORV can not continue.",
                                UpperName(ctx, kSamplerAkai, 0).c_str(), emaxName.c_str()));
          state = 2;
          break;
        }
        current = calls.RunEmaxToAkaiConversion(ctx, current, depth, &s);
      } else {
        current = calls.RunCopyConvertProcess(ctx, current, depth, targetImageType, mode == 0 ? -2 : targetSamplerType,
                                        pair, mode == 1 ? 1 : 0, driveSource, &produced, &s, nullptr);
      }
      if (s == 2) {
        state = 3;
        step = 0;
      } else if (s == 0) {
        state = 0;
        step = (mode == 2 || mode == 3) ? 0 : 2;
      } else {
        state = 1;
        step = 0;
      }
    }
  }

  if (state == 2) current = ShowResultScreen(ctx, r, current, 0, depth);
  if (drivePushed != nullptr) {
    // Pop what reading the disk pushed, whatever the selection turned out to be.
    for (EventObject* s = current; s != nullptr; s = s->parent) {
      if (s != drivePushed) continue;
      EventObject* below = drivePushed->parent;
      while (current != nullptr && current != below) current = PopEventObject(ctx, current, depth);
      break;
    }
  } else if ((mode == 0 || mode == 1) && produced && targetImageType != kImageTypeNone && state != 3) {
    std::vector<int> wanted;
    const int own = GetImageTypeScreen(ctx, targetImageType, 1);
    if (own != -2) wanted.push_back(own);
    if (pair) {
      int others = 0;
      GetAffiliatedImageType(ctx, 1, targetImageType, -2, &others);
      for (int i = 0; i < others; ++i) {
        const int t = GetAffiliatedImageType(ctx, 1, targetImageType, i);
        const int screen = t == kImageTypeNone ? -2 : GetImageTypeScreen(ctx, t, 1);
        if (screen != -2) wanted.push_back(screen);
      }
    }
    int steps = -1, n = 0;
    for (EventObject* s = current; s != nullptr && steps < 0; s = s->parent, ++n)
      for (int w : wanted)
        if (s->type == w) steps = n;
    if (steps >= 0) {
      for (int i = 0; i < steps; ++i) current = PopEventObject(ctx, current, depth);
      current->key = 'Z'; // left on the next turn without being drawn
    }
  }
  if (state == 3) state = 2;
  if (status != nullptr) *status = state;
  return current;
}

} // namespace qorv
