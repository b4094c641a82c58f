#include "process/os_transfer.h"

#include <algorithm>

#include "base/format.h"
#include "catalogue/code_maps.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_type_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "media/location_text.h"
#include "os/os_files.h"
#include "prefs/extension_prefs.h"
#include "prefs/folder_prefs.h"
#include "prefs/preference_tables.h"
#include "prefs/working_folders.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/temporary_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr int kCandidateSlots = 70;
constexpr int kJoinedNamesWidth = 79;

bool HoldsSamplerType(const ImageTypeInfo& info, int samplerType) {
  for (int i = 0; i < info.SamplerTypeCount && i < static_cast<int>(info.SamplerTypes.size()); ++i)
    if (info.SamplerTypes[static_cast<std::size_t>(i)] == samplerType) return true;
  return false;
}

std::string TransferPlaceText(CallContext& ctx, const LocationRecord& location, int objectKind, int width) {
  if (objectKind == kKindFloppyDisk || objectKind == kKindHardDisk) {
    DetailTextRecord text;
    DescribeLocationWithArticle(ctx, 1, 0, location, &text);
    return Format("in drive %s", text.name.c_str());
  }
  const NameDisplaySettings& shown = PrefTables().FileNameDisplay;
  return ShortenTextMiddle(ctx, shown.PlaceholderAtEnd == 1 ? 0 : 1, location.fullPath, width,
                           width * shown.LeadPercent / 100, shown.PlaceholderLength, shown.PlaceholderCharacter);
}

// The label of an image type, " file" (or " FILE") added unless it is a disk.
ResultRecord TransferLabel(CallContext& ctx, int imageType, int caseMode, int variant, int objectKind,
                           std::string* out) {
  std::string label;
  ResultRecord r = GetImageTypeLabel(ctx, imageType, 1, caseMode, 0, 1, 0, variant, label);
  if (!r.ok()) return r;
  if (objectKind != kKindFloppyDisk && objectKind != kKindHardDisk)
    label = Format(caseMode == 1 ? "%s FILE" : "%s file", label.c_str());
  *out = label;
  return r;
}

bool SourceClassFits(int sourceClass, int kind) {
  switch (sourceClass) {
  case 0: return kind == 2 || kind == 4;
  case 1: return kind == 1 || kind == 3 || kind == 19;
  case 2: return kind == 5;
  default: return true;
  }
}

struct Candidate {
  int imageType = kImageTypeNone;
  ImageTypeInfo info;
};

} // namespace

ResultRecord MakeOsDisplayName(CallContext& ctx, const OsInfo& os, std::string* out) {
  std::string model;
  ResultRecord r = GetOsTypeName(ctx, 0, os.osType, &model, 0, nullptr, nullptr);
  if (!r.ok()) return r;
  *out = os.version.empty() ? Format("%s", model.c_str()) : Format("%s V%s", model.c_str(), os.version.c_str());
  return r;
}

void JoinOsName(std::string* joined, const std::string& name) {
  if (joined->empty()) *joined = name;
  else if (static_cast<int>(joined->size() + name.size()) <= kJoinedNamesWidth)
    *joined = Format("%s, %s", joined->c_str(), name.c_str());
}

EventObject* TransferOperatingSystem(CallContext& ctx, EventObject* current, int* depth,
                                     const OsRunTransferRequest& req, OsTransferResult* out) {
  OsTransferResult local;
  OsTransferResult& o = out != nullptr ? *out : local;
  o = OsTransferResult{};
  const OsCopyServices defaults;
  const OsCopyServices& services = req.services != nullptr ? *req.services : defaults;
  const std::string noun = req.noun.empty() ? std::string("OS") : req.noun;
  std::string prefix;
  if (!req.title.empty()) {
    std::string upper = FitTextToWidth(ctx, req.title, 32, 0, 0) + " - ";
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    prefix = upper;
  }
  int showFailures = req.showFailures;
  int displayMode = req.displayMode;
  if (req.dataKind != 0) {
    showFailures = 0;
    displayMode = 0;
  }
  const int includeAffiliated = req.target != nullptr ? 0 : req.includeAffiliated;
  const int warnInvalid = (req.sourceClass == 2 || req.sourceClass == 3) && Prefs().InvalidFileWarnings == 1 ? 1 : 0;

  int outcome = 1;
  ResultRecord r = InitResultRecord();
  std::vector<OsInfo> found;
  std::vector<OsInfo> chosen;
  std::string joined;
  int sourceKind = 0;
  ImageTypeInfo sourceOs;
  std::string sourceLabel, sourceCapLabel, targetLabel, targetCapLabel, sourcePlace, targetPlace;

  auto stop = [&](ResultRecord reason, int how) {
    r = std::move(reason);
    outcome = how;
  };

  // Preservation asked for.
  bool requested = req.targetSpecs == nullptr;
  if (req.targetSpecs != nullptr)
    for (int t : req.targetSamplerTypes)
      if (t >= 0 && t < 30) {
        const SamplerFormat& f = (*req.targetSpecs)[static_cast<std::size_t>(t)].format;
        if (f.osMode != 1 && f.reuseSourceOs == 1) requested = true;
      }
  if (!requested)
    stop(MakeResult(1513, 'F', "There's no request to preserve the source operating system. QORV can not continue."),
         3);
  if (outcome == 1 && req.dataKind != 0 && req.data == nullptr)
    stop(MakeResult(1964, 'F', "Internal error. No operating system data found in memory. QORV can not continue."), 2);

  // The sampler types the compatible image type's operating systems add.
  ImageTypeInfo compatible;
  int compatiblePresent = 0;
  if (outcome == 1 && req.compatibleImageType != kImageTypeNone) {
    ResultRecord c = GetImageTypeOsInfo(ctx, req.compatibleImageType, compatible, compatiblePresent);
    if (!c.ok()) stop(c, 2);
  }

  // Candidate target image types.
  std::vector<Candidate> candidates;
  auto addCandidate = [&](int imageType) {
    Candidate c;
    int present = 0;
    ResultRecord cr = GetImageTypeOsInfo(ctx, imageType, c.info, present);
    if (!cr.ok()) return cr;
    if (present == 1 && static_cast<int>(candidates.size()) < kCandidateSlots) {
      c.imageType = imageType;
      candidates.push_back(c);
    }
    return cr;
  };
  if (outcome == 1) {
    ResultRecord cr = addCandidate(req.targetImageType);
    if (!cr.ok()) stop(cr, 2);
  }
  if (outcome == 1 && includeAffiliated == 1) {
    int others = 0, any = 0;
    (void)GetAffiliatedImageType(ctx, 0, req.targetImageType, -2, &others, &any);
    if (any == 0) {
      stop(MakeResult(1717, 'F',
                      Format("Internal error. No affiliated image type found for image type %d. Reasoncode is 1. "
                             "QORV can not continue.",
                             req.targetImageType)),
           2);
    } else {
      std::vector<std::pair<int, int>> keys; // mode, key
      if (req.targetSamplerTypes.empty())
        for (int i = 0; i < others; ++i) keys.emplace_back(1, i);
      else
        for (int t : req.targetSamplerTypes) keys.emplace_back(0, t);
      for (const auto& [mode, key] : keys) {
        int ok = 0;
        const int type = GetAffiliatedImageType(ctx, mode, req.targetImageType, key, nullptr, &ok);
        if (ok == 0) {
          stop(MakeResult(1717, 'F',
                          Format("Internal error. No affiliated image type found for image type %d. Reasoncode is "
                                 "2/%d. QORV can not continue.",
                                 req.targetImageType, key)),
               2);
          break;
        }
        if (type != req.targetImageType) {
          ResultRecord cr = addCandidate(type);
          if (!cr.ok()) {
            stop(cr, 2);
            break;
          }
        }
      }
    }
  }
  if (outcome == 1 && std::none_of(candidates.begin(), candidates.end(),
                                   [](const Candidate& c) { return c.info.HoldsOs == 1; }))
    stop(MakeResult(1533, 'F',
                    Format("The target disk or file type can not hold an operating system (%d/%d). QORV can not "
                           "continue.",
                           req.targetImageType, includeAffiliated)),
         3);

  // Texts.
  if (outcome == 1) {
    ImageTypeInfo targetInfo;
    int present = 0;
    ResultRecord tr = GetImageTypeInfo(ctx, req.targetImageType, targetInfo, present);
    if (tr.ok() && present == 0 && !candidates.empty() && candidates.front().imageType == req.targetImageType)
      targetInfo = candidates.front().info;
    int sourcePresent = 0;
    if (tr.ok()) tr = GetImageTypeOsInfo(ctx, req.source.imageType, sourceOs, sourcePresent);
    if (!tr.ok()) {
      stop(tr, 2);
    } else if (sourcePresent == 0) {
      stop(MakeResult(1510, 'F',
                      Format("Inconsistency error. No operating system related sampler settings can be found for "
                             "the image type (%d). QORV can not continue.",
                             req.source.imageType)),
           3);
    } else {
      sourceKind = sourceOs.ObjectKind;
      int variant = 0;
      if (includeAffiliated == 1 && targetInfo.SamplerTypeCount == 1) variant = 1;
      else if (includeAffiliated == 1 || targetInfo.SamplerTypeCount > 1) variant = targetInfo.FamilyVariant;
      tr = TransferLabel(ctx, req.source.imageType, 0, 0, sourceKind, &sourceLabel);
      if (tr.ok()) tr = TransferLabel(ctx, req.source.imageType, 1, 0, sourceKind, &sourceCapLabel);
      if (tr.ok()) tr = TransferLabel(ctx, req.targetImageType, 0, variant, targetInfo.ObjectKind, &targetLabel);
      if (tr.ok()) tr = TransferLabel(ctx, req.targetImageType, 1, variant, targetInfo.ObjectKind, &targetCapLabel);
      if (!tr.ok()) stop(tr, 2);
      sourcePlace = TransferPlaceText(ctx, req.source, sourceKind, 75);
      targetPlace = req.target == nullptr ? std::string("in a temporary folder")
                                          : TransferPlaceText(ctx, *req.target, targetInfo.ObjectKind, 75);
    }
  }

  // Compatibility and the class of the source.
  if (outcome == 1) {
    bool fits = false;
    for (int i = 0; i < sourceOs.SamplerTypeCount && !fits; ++i)
      for (const Candidate& c : candidates)
        if (c.info.HoldsOs == 1 && HoldsSamplerType(c.info, sourceOs.SamplerTypes[static_cast<std::size_t>(i)]))
          fits = true;
    if (!fits)
      stop(MakeResult(1514, 'E', "The source operating system is not compatible with the target file type."), 3);
  }
  if (outcome == 1 && (!SourceClassFits(req.sourceClass, sourceKind) || sourceOs.HoldsOs != 1))
    stop(MakeResult(1515, 'F',
                    Format("The source file can not contain an OS or is not of the requested type (%d). QORV can "
                           "not continue.",
                           req.sourceClass)),
         3);

  // A disk is slow to read and write: the transfer says what it is doing on a
  // level of its own.
  const bool ownLevel = req.progress.on == 1 && displayMode != 0;
  const int level = req.progress.level + 1;
  if (outcome == 1 && ownLevel) {
    BeginProgressLevel(ctx, Format("%sCHECKING OS ON %s", prefix.c_str(), sourceCapLabel.c_str()),
                       "QORV is checking the operating system on", Format("the source %s.", sourceLabel.c_str()), 1,
                       level);
    ShowProgressLevel(ctx, level);
  }

  // Reading.
  if (outcome == 1) {
    int count = 0;
    ResultRecord rr = services.GetOsDataForCopy(ctx, req.source, 0, req.dataKind != 0 ? 1 : 0, req.data, &found,
                                                &count, warnInvalid);
    if (!rr.ok()) stop(rr, 2);
    else if (count <= 0 || found.empty())
      stop(MakeResult(1516, 'E', "No valid operating systems have been found."), 3);
  }

  // The choice per target sampler type.
  std::vector<int> targets;
  std::vector<int> choice;
  if (outcome == 1) {
    if (!req.targetSamplerTypes.empty()) targets = req.targetSamplerTypes;
    else
      for (int t = 0; t < 30; ++t)
        if (std::any_of(candidates.begin(), candidates.end(),
                        [t](const Candidate& c) { return c.info.HoldsOs == 1 && HoldsSamplerType(c.info, t); }))
          targets.push_back(t);
    auto samplerOf = [&](const OsInfo& os) {
      int ok = 0;
      const int t = ConvertSamplerMenuIndex(ctx, os.modelIndex, 0, &ok);
      return ok == 1 ? t : -3;
    };
    bool any = false;
    for (int t : targets) {
      int pick = -1;
      for (std::size_t k = 0; k < found.size(); ++k)
        if (samplerOf(found[k]) == t) pick = static_cast<int>(k);
      if (pick == -1 && compatiblePresent == 1)
        for (std::size_t k = 0; k < found.size(); ++k)
          if (HoldsSamplerType(compatible, samplerOf(found[k]))) pick = static_cast<int>(k);
      if (pick != -1) any = true;
      choice.push_back(pick);
    }
    if (found.front().status == 2 || !any) {
      stop(MakeResult(1518, 'E', "No compatible operating systems have been found."), 3);
    } else {
      for (int& c : choice)
        if (c == -1) c = 0;
    }
  }

  // Where each chosen operating system goes.
  std::vector<int> chosenIndex;
  if (outcome == 1) {
    int number = 0;
    for (std::size_t k = 0; k < found.size() && outcome == 1; ++k) {
      if (std::find(choice.begin(), choice.end(), static_cast<int>(k)) == choice.end()) continue;
      if (req.target != nullptr && !chosen.empty()) break;
      ++number;
      OsInfo os = found[k];
      if (req.target != nullptr) {
        os.location = *req.target;
        os.location.slot = static_cast<int>(k);
      } else {
        int ok = 0;
        int samplerType = ConvertSamplerMenuIndex(ctx, os.modelIndex, 0, &ok);
        if (ok != 1 && sourceOs.SamplerTypeCount > 0) samplerType = sourceOs.SamplerTypes[0];
        int typeFound = 0;
        const int osImageType = GetSamplerOsImageType(ctx, samplerType, &typeFound);
        if (typeFound == 0) {
          stop(MakeResult(1512, 'F',
                          Format("Internal problem. No OS file type found for sampler type %d. QORV can not "
                                 "continue.",
                                 samplerType)),
               2);
          break;
        }
        std::string extension;
        ResultRecord er = GetFileExtensions(ctx, osImageType, samplerType, -1, extension);
        if (!er.ok()) {
          stop(er, 2);
          break;
        }
        FileNameRecord name;
        InitFileNameRecord(ctx, &name);
        name.folder = GetTypeFolder(ctx, kImageTypeTemporary);
        name.baseName = Format("%s_%d", noun.c_str(), number);
        name.extension = extension;
        name.location.imageType = osImageType;
        name.location.device = GetDefaultDeviceRecord(osImageType);
        ComposeFileRecordNames(ctx, &name);
        os.location = name.location;
        os.location.slot = static_cast<int>(k);
      }
      chosen.push_back(os);
      chosenIndex.push_back(static_cast<int>(k));
    }
    if (outcome == 1 && chosen.empty())
      stop(MakeResult(1519, 'E', "No compatible operating systems have been found."), 3);
  }

  // The transfer.
  std::vector<std::string> made;
  OsCopyProgress copyProgress = req.progress;
  bool counted = false;
  if (outcome == 1 && ownLevel) {
    const bool several = chosen.size() > 1;
    if (req.direction == 1)
      BeginProgressLevel(ctx, Format("%sCOPYING OS TO %s", prefix.c_str(), targetCapLabel.c_str()),
                         several ? "QORV is copying the operating systems to" : "QORV is copying the operating system to",
                         Format("the target %s.", targetLabel.c_str()), 1, level);
    else
      BeginProgressLevel(ctx, Format("%sEXTRACTING OS FROM %s", prefix.c_str(), sourceCapLabel.c_str()),
                         several ? "QORV is extracting the operating systems from"
                                 : "QORV is extracting the operating system from",
                         Format("the source %s.", sourceLabel.c_str()), 1, level);
    ShowProgressLevel(ctx, level);
    copyProgress = OsCopyProgress{0, 1000, req.progress.on, level, 0};
  }
  if (outcome == 1 && ownLevel && !HoldsSamplerType(sourceOs, kSamplerEmaxI) &&
      !HoldsSamplerType(sourceOs, kSamplerEmaxII)) {
    // An Emax system's copy draws its own progress.
    BeginProgressStep(ctx, copyProgress.level, copyProgress.step, static_cast<double>(chosen.size()),
                      copyProgress.share);
    counted = true;
  }
  if (outcome == 1) {
    for (std::size_t k = 0; k < chosen.size() && outcome == 1; ++k) {
      std::string name;
      ResultRecord nr = MakeOsDisplayName(ctx, chosen[k], &name);
      if (!nr.ok()) {
        stop(nr, 2);
        break;
      }
      JoinOsName(&joined, name);
      if (req.dataKind == 0) {
        if (!GetImageTypeTraits(chosen[k].location.imageType).takesOsCopy) {
          stop(MakeResult(2459, 'F',
                          Format("Internal error. Copying operating systems to target image type is not supported. "
                                 "Reasoncode is %d. QORV can not continue",
                                 chosen[k].location.imageType)),
               2);
          break;
        }
        int copied = 1;
        ResultRecord cr = InitResultRecord();
        if (req.target == nullptr) made.push_back(chosen[k].location.fullPath);
        OsCopyRequest how;
        how.titlePrefix = prefix;
        how.configIndex = req.writeSelector;
        how.progress = copyProgress;
        current = services.CopyOrGenerateOs(ctx, current, depth, found[static_cast<std::size_t>(chosenIndex[k])],
                                            chosen[k], how, &cr, &copied);
        if (copied != 1) {
          stop(cr.ok() ? MakeResult(2459, 'F', "Internal error. The operating system was not copied.") : cr, 2);
          break;
        }
      }
      o.handled = 1;
      if (counted) AdvanceProgress(ctx, 0, copyProgress.level, copyProgress.step, static_cast<double>(k + 1));
    }
  }

  // The completion screen.
  if (outcome == 1 && displayMode == 1 && o.handled == 1) {
    const bool one = chosen.size() == 1;
    std::vector<std::string> lines;
    if (one) lines.push_back(Format("The operating system %s", joined.c_str()));
    else if (joined.size() < 56) lines.push_back(Format("The operating systems %s", joined.c_str()));
    else {
      lines.push_back("The operating systems");
      lines.push_back(joined);
    }
    if (req.direction == 0 || req.direction == 2) {
      lines.push_back(Format(one ? "has been copied from %s" : "have been copied from %s", sourceLabel.c_str()));
      lines.push_back(sourcePlace);
      if (req.direction == 2) lines.push_back(Format("to %s", targetLabel.c_str()));
    } else {
      lines.push_back(Format(one ? "has been copied to %s" : "have been copied to %s", targetLabel.c_str()));
    }
    if (req.direction == 1 || req.direction == 2) lines.push_back(targetPlace);
    lines.push_back("Press any key to continue.");
    TemporaryScreen done(ctx, depth, 113);
    for (std::size_t i = 0; i < lines.size(); ++i) SetScreenLine(*done, static_cast<int>(i) + 1, lines[i]);
    ShowContinuePrompt(ctx, done.get(), Format("%sCOPY OF OS COMPLETED", prefix.c_str()));
  }

  // Results.
  if (o.handled == 1 && outcome == 1) {
    o.list = chosen;
    o.count = static_cast<int>(chosen.size());
    o.names = joined;
    if (req.targetSpecs != nullptr)
      for (std::size_t t = 0; t < targets.size(); ++t) {
        const int type = targets[t];
        if (type < 0 || type >= 30) continue;
        auto at = std::find(chosenIndex.begin(), chosenIndex.end(), choice[t]);
        if (at == chosenIndex.end()) continue;
        TargetImageSpec& entry = (*req.targetSpecs)[static_cast<std::size_t>(type)];
        if (entry.format.osMode != 1 && entry.format.reuseSourceOs == 1) {
          entry.format.osStored = 1;
          entry.format.reuseSourceOs = 0;
          entry.os = chosen[static_cast<std::size_t>(at - chosenIndex.begin())];
        }
      }
  } else {
    o.handled = 0;
    // Every temporary file begun is removed, a partial one too.
    if (req.target == nullptr && req.dataKind == 0)
      for (const std::string& path : made)
        (void)DeleteProcessFile(ctx, path);
  }

  if (outcome == 3) outcome = req.skipIsSuccess == 1 ? 1 : 2;
  o.outcome = outcome;
  if (outcome == 2) {
    o.result = r;
    if (showFailures == 1) current = ShowResultScreen(ctx, r, current, 0, depth);
  } else {
    o.result = InitResultRecord();
    if (current != nullptr) current->key = 0;
  }
  return current;
}

} // namespace qorv
