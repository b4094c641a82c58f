#include <memory>
#include <string>
#include <vector>

#include "base/format.h"
#include "browse/drive_selection.h"
#include "browse/overview_screen.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "filesys/emu2/emu2_fs_reading.h"
#include "filesys/emu2/emu2_os_area.h"
#include "filesys/emu2/emu2_physical_config.h"
#include "media/location_text.h"
#include "os/os_copy.h"
#include "prefs/preference_tables.h"
#include "prefscreens/emu2/emu2_config_screens.h"
#include "screen/event_object.h"
#include "screen/overview_request.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/temporary_screen.h"

namespace qorv {

namespace {

std::string CiShorten(CallContext& ctx, const std::string& name, int width) {
  if (width <= 0) return std::string();
  const NameDisplaySettings& shown = PrefTables().FileNameDisplay;
  return ShortenTextMiddle(ctx, shown.PlaceholderAtEnd == 1 ? 0 : 1, name, width, width * shown.LeadPercent / 100,
                           shown.PlaceholderLength, shown.PlaceholderCharacter);
}

bool CiAsk(CallContext& ctx, int* depth, const std::vector<std::string>& lines) {
  TemporaryScreen q(ctx, depth, kPromptScreenType);
  for (std::size_t i = 0; i < lines.size(); ++i) SetScreenLine(*q, static_cast<int>(i) + 1, lines[i]);
  ConfirmYesNo(ctx, q.get());
  return q->key == 'D';
}

void CiWarn(CallContext& ctx, int* depth, const std::vector<std::string>& lines) {
  TemporaryScreen q(ctx, depth, kPromptScreenType);
  for (std::size_t i = 0; i < lines.size(); ++i) SetScreenLine(*q, static_cast<int>(i) + 1, lines[i]);
  ShowWarningPrompt(ctx, q.get());
}

// The file name without its extension.
std::string CiBaseName(const std::string& path) {
  std::string name = path.substr(path.find_last_of("\\/:") == std::string::npos ? 0 : path.find_last_of("\\/:") + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

} // namespace

EventObject* ImportPhysicalConfiguration(CallContext& ctx, EventObject* current, int* depth, int importMode,
                                         int assign, const LocationRecord* medium, PhysicalConfiguration* config,
                                         int* shownOut, int* statusOut) {
  if (config == nullptr) {
    if (statusOut != nullptr) *statusOut = 0;
    if (shownOut != nullptr) *shownOut = 0;
    return current;
  }
  bool shown = false;
  bool failureShown = false;
  int state = -1;
  ResultRecord failure = InitResultRecord();
  PhysicalConfiguration work = *config;
  const int n = work.identifier + 1;
  const std::string suffix = work.name.empty() ? std::string() : Format(" (%s)", work.name.c_str());
  int imageType = 0, derive = 0;
  std::string sampler, label, noun, title;
  int kind = 0;
  if (assign == 1 && medium == nullptr)
    failure = MakeResult(2436, 'F', "Internal error. Image is missing, assignment to physical configuration is not possible. QORV can not continue");
  else if (!GetConfigImportSource(importMode, &imageType, &derive))
    failure = MakeResult(2432, 'F',
                         Format("Internal error. Configuration importmode is invalid. Reasoncode is %d. QORV can not continue",
                                importMode));
  if (failure.ok())
    failure = GetSamplerTypeName(ctx, kSamplerEmulatorII, kNoOption, kValueIsOption, kWithNames, kLongName, kAsWritten,
                                 kKeepPunctuation, kFirstFamilyVariant, nullptr, &sampler, nullptr);
  if (failure.ok())
    failure = GetImageTypeLabel(ctx, imageType, kLongName, kAsWritten, kAsWritten, kKeepPunctuation, kWithoutFamily,
                                kFirstFamilyVariant, label);
  if (failure.ok()) failure = GetImageTypeObjectKind(ctx, imageType, kind);
  const bool disk = kind == kKindFloppyDisk || kind == kKindHardDisk;
  if (failure.ok()) {
    noun = disk ? Format("%s %s", sampler.c_str(), label.c_str()) : Format("%s %s File", sampler.c_str(), label.c_str());
    title = Format("%s\nPHYSICAL CONFIGURATION %d%s SHOULD BE IMPORTED",
                   UpperCaseCopy(Format("PLEASE SELECT THE %s FROM WHICH", noun.c_str())).c_str(), n, suffix.c_str());
  } else {
    state = 2;
  }

  LocationRecord chosen;
  bool chosenBefore = false;
  OsInfo chosenOs;
  while (state == -1) {
    OsInfo os;
    bool osGiven = false;
    if (assign == 1) {
      chosen = *medium;
    } else if (disk) {
      auto selection = NewDriveSelection(ctx);
      InitDriveSelection(ctx, imageType, selection.get());
      selection->samplerType = kSamplerEmulatorII;
      selection->title = title;
      if (chosenBefore) {
        selection->devicePath = chosen.device.path;
        selection->addressScheme = chosen.addressScheme;
      }
      ResultRecord r;
      int st = 0;
      current = SelectDrive(ctx, current, depth, selection.get(), 0, &r, &st);
      shown = true;
      if (st == 2) {
        state = 2;
        failureShown = true;
        break;
      }
      if (st != 1) {
        state = 0;
        break;
      }
      // The chosen drive's own location, with its device record and scheme.
      chosen = selection->chosenDrive.location;
      chosen.imageType = imageType;
    } else {
      std::unique_ptr<OverviewRequest> request = NewOverviewRequest(ctx);
      SetupFileChoiceRequest(ctx, imageType, request.get());
      request->offerNewFile = 0;
      request->title = title;
      if (chosenBefore) {
        request->preselect = 0;
        request->preselectLocation.Set(chosen);
        if (imageType == kImageTypeEmuIIOs) request->preselectOs.Set(chosenOs);
      }
      ResultRecord r;
      int st = 0;
      EventObject* before = current;
      current = RunOverviewScreen(ctx, current, depth, request.get(), nullptr, 0, 0, 0, 0, 0, &r, &st);
      if (current != nullptr && current != before) current = PopEventObject(ctx, current, depth);
      shown = true;
      if (st == 2) {
        state = 2;
        failureShown = true;
        break;
      }
      if (st != 1) {
        state = 0;
        break;
      }
      if (!request->chosenFile) {
        failure = MakeResult(2433, 'F',
                             Format("Inconsistency error. No %s has been selected. QORV can not continue.", noun.c_str()));
        state = 2;
        break;
      }
      chosen = request->chosenFile->location;
      if (imageType == kImageTypeEmuIIOs && request->chosenOs) {
        os = *request->chosenOs;
        osGiven = true;
        chosenOs = os;
      }
    }
    chosenBefore = true;

    DetailTextRecord texts;
    DescribeLocation(ctx, chosen, &texts);
    const std::string name = disk ? texts.shortName : CiBaseName(chosen.fullPath);
    const std::string derivedName =
        FitTextToWidth(ctx, disk ? Format("%s %s", texts.capMediumNoun.c_str(), name.c_str()) : name,
                       static_cast<int>(kPhysicalNameMax), 0, 0);
    if (disk) {
      const std::string heading = UpperCaseCopy(Format("VALIDATING CONFIGURATION %s %s ", texts.preposition.c_str(),
                                                       texts.noun.c_str()));
      BeginProgressLevel(ctx, heading + CiShorten(ctx, name, 79 - static_cast<int>(heading.size())),
                         Format("QORV is validating the configuration %s %s", texts.preposition.c_str(),
                                texts.nounRef.c_str()),
                         "This can take a few seconds...", 0, 0);
      ShowProgressLevel(ctx, 0);
    }

    int osValid = 0;
    const bool needsOs = imageType == kImageTypeEmuIIFloppyImage || imageType == kImageTypeEmuIIHxcImage ||
                         imageType == kImageTypeEmuIIOs;
    if (imageType == kImageTypeEmuIIFloppyImage || imageType == kImageTypeEmuIIHxcImage ||
        (assign == 1 && imageType == kImageTypeEmuIIOs)) {
      std::vector<OsInfo> found;
      int count = 0;
      const ResultRecord r = GetOsDataForCopy(ctx, chosen, 0, 0, nullptr, &found, &count, 0);
      if (!r.ok()) {
        failure = r;
        state = 2;
        break;
      }
      if (count > 0 && !found.empty()) {
        os = found.front();
        osGiven = true;
      }
    }
    if (needsOs) {
      if (osGiven && IsEiiHardDiskOsRecord(ctx, os) == 1) {
        osValid = 1;
      } else {
        shown = true;
        CiWarn(ctx, depth,
               {noun + " " + CiShorten(ctx, name, 78 - static_cast<int>(noun.size())),
                Format("does not contain a (known) %s Hard Disk Operating System.", sampler.c_str()), " ",
                "It's only possible to derive a physical configuration from", Format("%ss which contain", noun.c_str()),
                "a valid Hard Disk Operating System.", " ", Format("Please select another %s. Press any key...", noun.c_str())});
        if (assign == 1) {
          // A rejected medium leaves nothing imported: the assignment is abandoned.
          state = 0;
          break;
        }
        continue;
      }
    }

    EiiFileSystemMeta meta;
    std::int32_t usable = 1, missing = 0;
    const ResultRecord r = ReadSamplerFileSystem(ctx, chosen,
                                                 {.openMode = 0, .sizeSource = 1, .osMode = 1,
                                                  .os = needsOs ? &os : nullptr},
                                                 {.meta = &meta, .status = &usable, .generationKind = &missing});
    (void)osValid;
    if (!r.ok()) {
      failure = r;
      state = 2;
      break;
    }
    const std::string what = texts.noun + " " + CiShorten(ctx, name, 78 - static_cast<int>(texts.noun.size()));
    if (usable != 1) {
      shown = true;
      std::vector<std::string> lines;
      if (texts.noun.size() + name.size() < 78) {
        lines.push_back("The filesystem derived from " + what);
      } else {
        lines.push_back("The filesystem derived from");
        lines.push_back(what);
      }
      lines.push_back("is not valid or missing. It can't be assigned to a physical configuration.");
      lines.push_back(" ");
      lines.push_back(Format("Please select another %s. Press any key...", noun.c_str()));
      CiWarn(ctx, depth, lines);
      if (assign == 1) {
        state = 0;
        break;
      }
      continue;
    }
    if (missing != 0) {
      shown = true;
      std::vector<std::string> lines{texts.capNoun + " " + CiShorten(ctx, name, 78 - static_cast<int>(texts.capNoun.size()))};
      if (missing == 1) {
        lines.push_back("does not contain a valid filesystem nor a valid error list.");
        lines.push_back("QORV can generate a default filesystem and error list instead.");
      } else if (missing == 2) {
        lines.push_back("contains a valid filesystem but not a valid error list.");
        lines.push_back("QORV can generate a default error list instead.");
      } else {
        lines.push_back("contains a valid error list but not a valid file system.");
        lines.push_back("QORV can generate a default file system instead.");
      }
      lines.push_back(" ");
      lines.push_back("Press [Y]es to use default generation, or any other key");
      lines.push_back(Format("to select another %s", noun.c_str()));
      if (!CiAsk(ctx, depth, lines)) {
        if (assign == 1) {
          state = 0;
          break;
        }
        continue;
      }
    }
    PhysicalConfiguration derived = work;
    const ResultRecord d = DeriveConfigFromFileSystem(ctx, derive, meta, &derived);
    if (!d.ok()) {
      failure = d;
      state = 2;
      break;
    }
    if (work.enabled == 1) {
      shown = true;
      if (!CiAsk(ctx, depth,
                 {"Are you sure you want to replace the contents of",
                  work.name.empty() ? Format("the current physical configuration %d ?", n)
                                    : Format("the current physical configuration %d %s ?", n, work.name.c_str()),
                  " ", "Press [Y]es to replace the current configuration's data,", "or any other key to continue..."})) {
        state = 0;
        break;
      }
    }
    const std::string oldName = work.name;
    work = derived;
    work.enabled = 1;
    if (!oldName.empty() && oldName != derivedName) {
      shown = true;
      work.name = CiAsk(ctx, depth,
                        {Format("Should the current configuration name [%s]", oldName.c_str()),
                         Format("be replaced by [%s] ?", derivedName.c_str()),
                         Format("QORV has derived this name from the selected %s.", texts.mediumNoun.c_str()), " ",
                         "Press [Y]es to replace the configuration name,", "or any other key to continue..."})
                      ? derivedName
                      : oldName;
    } else {
      work.name = derivedName;
    }
    state = 1;
  }

  if (state == 2 && !failureShown) {
    current = ShowResultScreen(ctx, failure, current, 0, depth);
    shown = true;
  }
  if (state == 1) *config = work;
  if (statusOut != nullptr) *statusOut = state;
  if (shownOut != nullptr) *shownOut = shown ? 1 : 0;
  return current;
}

} // namespace qorv
