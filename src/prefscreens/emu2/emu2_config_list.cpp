#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/format.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "filesys/emu2/emu2_physical_config.h"
#include "media/location_text.h"
#include "prefs/physical_formats.h"
#include "prefs/preference_table_checks.h"
#include "prefs/preference_tables.h"
#include "prefscreens/emu2/emu2_config_check.h"
#include "prefscreens/emu2/emu2_config_screens.h"
#include "screen/event_object.h"
#include "screen/item_selection.h"
#include "screen/line_editor.h"
#include "screen/list_screen.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/screen_header.h"
#include "screen/temporary_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr int kClListType = 113;
constexpr int kClSlots = 6;

std::string ClNamePart(const std::string& name) { return name.empty() ? std::string() : Format(" %s", name.c_str()); }

std::string ClShorten(CallContext& ctx, const std::string& name, int width) {
  if (width <= 0) return std::string();
  const NameDisplaySettings& shown = PrefTables().FileNameDisplay;
  return ShortenTextMiddle(ctx, shown.PlaceholderAtEnd == 1 ? 0 : 1, name, width, width * shown.LeadPercent / 100,
                           shown.PlaceholderLength, shown.PlaceholderCharacter);
}

// The working copies of the preferences the option lines show.
struct ClOptions {
  int showFormatting = 1;
  int showCopyingHdos = 1;
  int showCopying = 1;
  int useDefaultHdos = 1;
  int ignoreSourceOs = 1;
  int ignoreSourceCopy = 0;
  int extraCylinder = 1;
  int dremFile = 1;
};

ClOptions ReadClOptions() {
  const Preferences& p = Prefs();
  return {p.PhysicalConfigOption4, p.AskPhysicalConfig, p.PhysicalConfigOption1, p.UseSourceOsConfig,
          p.PhysicalConfigOption5, p.PhysicalConfigOption2, p.AddExtraCylinder, p.GenerateDremFile};
}

std::string ClDefaultTag(int identifier) {
  const bool floppy = identifier == DefaultHdosCopyConfig();
  const bool d23 = identifier == DefaultConfig23Banks();
  const bool d46 = identifier == DefaultConfig46Banks();
  const std::string hd = d23 && d46 ? "23+46BANK-HD" : d23 ? "23BANK-HD" : d46 ? "46BANK-HD" : "";
  if (!hd.empty() && floppy) return Format("DEFAULT FOR %s & %s", hd.c_str(), "FLOPPY");
  if (!hd.empty()) return Format("DEFAULT FOR %s", hd.c_str());
  if (floppy) return "DEFAULT FOR FLOPPY";
  return "";
}

std::string ClFirstLine(CallContext& ctx, const PhysicalConfiguration& c) {
  const std::string name = FitTextToWidth(ctx, c.name.empty() ? "(no name)" : c.name, 20, 0, 1);
  return Format("%s  %s %s  %s", name.c_str(), c.enabled != 0 ? "ON " : "OFF",
                FitTextToWidth(ctx, ClDefaultTag(c.identifier), 33, 0, 1).c_str(), c.type == 1 ? "FACTORY" : "   USER");
}

std::string ClSecondLine(CallContext& ctx, const PhysicalConfiguration& c) {
  const PhysicalFormat& f = c.format;
  const bool on = f.enabled == 1;
  const std::uint32_t bytes = on ? static_cast<std::uint32_t>(f.cylinders) * static_cast<std::uint32_t>(f.tracks) *
                                       static_cast<std::uint32_t>(f.sectors) * static_cast<std::uint32_t>(f.sectorSize)
                                 : 0;
  const std::string size = FitTextToWidth(ctx, FormatSizeText(ctx, 1, 1, 0, bytes, 0), 7, 0, 1);
  const std::string shape =
      on ? FitTextToWidth(ctx, Format("%dx%dx%dx%d", f.cylinders, f.tracks, f.sectors, f.sectorSize), 15, 0, 0)
         : std::string("no phys. format");
  const std::string extra =
      c.additionalCylinder == 1 ? Format("(%s*)", RightAligned(ctx, Format("%d", c.errorSectorCount), 3).c_str()) : "";
  return Format("%s      %s %s   %s", std::string(20, ' ').c_str(), size.c_str(),
                FitTextToWidth(ctx, shape, 15, 0, 1).c_str(),
                Format("#Err:%s%s", RightAligned(ctx, Format("%d", c.errorCount), 3).c_str(),
                       RightAligned(ctx, extra, 7).c_str())
                    .c_str());
}

struct ClPhrases {
  std::string samplerLong;  // "%s %ss/%ss" with the long kind names
  std::string samplerShort; // with the short ones
  std::string floppy;       // "%s floppy images"
};

ResultRecord BuildClPhrases(CallContext& ctx, ClPhrases* p) {
  std::string longName, shortName, hd, img, hdShort, imgShort;
  ResultRecord r = GetSamplerTypeName(ctx, kSamplerEmulatorII, kNoOption, kValueIsOption, kWithNames, kLongName,
                                      kAsWritten, kKeepPunctuation, kFirstFamilyVariant, nullptr, &longName, nullptr);
  if (r.ok())
    r = GetSamplerTypeName(ctx, kSamplerEmulatorII, kNoOption, kValueIsOption, kWithoutNames, kLongName, kAsWritten,
                           kKeepPunctuation, kFirstFamilyVariant, nullptr, &shortName, nullptr);
  if (r.ok()) r = GetObjectKindNameEx(ctx, kKindHardDisk, kLongName, kAsWritten, kKeepPunctuation, 0, hd);
  if (r.ok()) r = GetObjectKindNameEx(ctx, kKindHardDiskImage, kLongName, kAsWritten, kKeepPunctuation, 0, img);
  if (r.ok()) r = GetObjectKindNameEx(ctx, kKindHardDisk, kMediumName, kAsWritten, kKeepPunctuation, 0, hdShort);
  if (r.ok()) r = GetObjectKindNameEx(ctx, kKindHardDiskImage, kMediumName, kAsWritten, kKeepPunctuation, 0, imgShort);
  if (!r.ok()) return r;
  if (shortName.empty()) shortName = longName;
  p->samplerLong = Format("%s %ss/%ss", longName.c_str(), hd.c_str(), img.c_str());
  p->samplerShort = Format("%s %ss/%ss", shortName.c_str(), hdShort.c_str(), imgShort.c_str());
  p->floppy = Format("%s floppy images", shortName.c_str());
  return r;
}

// The source wording: the kind-1 line's "%s" and the short word of messages.
void ClSourceWords(int mode, int sourceValue, std::string* label, std::string* word) {
  *word = "source";
  if (mode == 7) {
    *label = "Source HD/HD Image";
  } else if (mode == 5 && sourceValue == 2) {
    *label = "Source or Selected Operating System";
    *word = "source or selected";
  } else if (mode == 5 && sourceValue == 1) {
    *label = "Preselected Operating System";
    *word = "preselected";
  } else {
    *label = "Source Operating System";
  }
}

bool ClIsOptionKind(int kind) { return kind == 2 || kind == 3 || kind == 4 || kind == 6 || kind >= 8; }

} // namespace

void PackConfigChoiceOptions(CallContext&, int direction, int* targetFlag, int* detectionFlag, int* sourceValue,
                             int* packed) {
  if (packed == nullptr) return;
  if (direction == 0) {
    if (targetFlag == nullptr || detectionFlag == nullptr || sourceValue == nullptr) return;
    int v = 0;
    if (*targetFlag == 1) v |= 1;
    if (*detectionFlag == 1) v |= 2;
    if (*sourceValue == 1) v |= 4;
    else if (*sourceValue == 2) v |= 8;
    *packed = v;
    return;
  }
  const int v = *packed & 0x0F;
  if (targetFlag != nullptr) *targetFlag = v & 1;
  if (detectionFlag != nullptr) *detectionFlag = (v >> 1) & 1;
  if (sourceValue != nullptr) *sourceValue = (v >> 2) & 3;
}

void BuildConfigListRowPlan(CallContext&, int planKind, int groupOpened, int firstRow, ConfigPlan& plan, int* rows,
                            int* integers) {
  int n = 0;
  auto put = [&](ConfigPlanRow row) {
    const int at = firstRow + n;
    if (at >= 0 && at < kConfigPlanRows) plan[static_cast<std::size_t>(at)] = row;
    ++n;
  };
  if (planKind == 0 || planKind == 7) {
    const bool assign = planKind == 7;
    for (int s = 0; s < kClSlots; ++s) {
      ConfigPlanRow first{0, 0, 0, 1, 1, s, 0};
      ConfigPlanRow second{0, 3, 0, 1, 1, s, 1};
      const int firstChoosable = assign ? 2 : 0;
      if (assign && s < 2) first.style = 3;
      if (s == firstChoosable && groupOpened == 0) {
        first.style = 1;
        first.groupStart = 1;
      }
      if (s == kClSlots - 1) first.style = 2;
      put(first);
      put(second);
    }
  } else if (planKind == 1) {
    put({1, 1, 1, 1, 1, 0, 0});
    put({1, 3, 0, 0, 0, 0, 1});
  } else if (planKind == 5) {
    put({5, 3, 1, 0, 0, 0, 0});
  } else {
    put({planKind, 4, 1, 0, 0, 0, 0});
  }
  if (rows != nullptr) *rows = n;
  if (integers != nullptr) *integers = n * 7;
}

EventObject* EnterConfigurationName(CallContext& ctx, EventObject* current, int* depth, int field,
                                    PhysicalConfiguration* config, int* status) {
  if (field != 0 || config == nullptr) {
    if (status != nullptr) *status = 0;
    return current;
  }
  const std::string part = config->name.empty() ? std::string() : Format(" (%s)", config->name.c_str());
  const std::string title =
      Format("DEFINE THE %s OF\nPHYSICAL CONFIGURATION %d%s", "NAME", config->identifier + 1, part.c_str());
  EventObject* screen = PushEventObject(ctx, current, depth, kClListType);
  int n = 0;
  SetScreenLine(*screen, ++n, Format("Please provide a new value for the %s", "Name"));
  SetScreenLine(*screen, ++n, Format("for physical configuration %d%s", config->identifier + 1, part.c_str()));
  SetScreenLine(*screen, ++n, " ");
  SetScreenLine(*screen, ++n, Format("Value should not exceed %u characters", static_cast<unsigned>(kPhysicalNameMax)));
  SetScreenLine(*screen, ++n, Format("Current value for this parameter is [%s]", config->name.c_str()));
  const std::string typed = EnterText(ctx, screen, title, config->name, "name", static_cast<int>(kPhysicalNameMax), 5, 1);
  int state = 0;
  if (screen->key != 'Z') {
    config->name = typed.substr(0, kPhysicalNameMax);
    state = 1;
  }
  current = PopEventObject(ctx, screen, depth);
  if (status != nullptr) *status = state;
  return current;
}

EventObject* ShowPhysicalConfigurationList(CallContext& ctx, EventObject* current, int* depth, int mode,
                                           int noUpdate, int packedOptions, int skip, LocationRecord* target,
                                           DriveInfo* targetDrive, std::int64_t* targetSize, int titleImageType,
                                           int sourceImageType, int* bankCount, int layoutFlag,
                                           int preselectedId, PhysicalConfiguration* sourceConfiguration,
                                           int* chosenOut, int* shownOut, int* statusOut) {
  int subMode = 0;
  if (mode >= 50 && mode <= 59) {
    subMode = mode - 50;
    mode = 5;
  }
  const bool restoreLike = mode == 1 || mode == 7;
  const bool sourceCounts = restoreLike && sourceConfiguration != nullptr && sourceConfiguration->enabled == 1;
  const int banks = restoreLike && bankCount != nullptr && *bankCount > 0 ? *bankCount : 0;
  if ((mode == 1 && !sourceCounts && Prefs().PhysicalConfigOption5 == 0) ||
      (mode == 7 && !sourceCounts && Prefs().PhysicalConfigOption2 == 0))
    skip = 0;

  int state = 1;
  bool shown = false;
  bool failureShown = false;
  int chosen = -1;
  ResultRecord r = InitResultRecord();
  ClPhrases phrases;
  r = BuildClPhrases(ctx, &phrases);

  int imageType = -1;
  int objectKind = -1;
  std::string label, locationName, sourceLabel, dremLabel;
  if (r.ok() && mode != 0 && mode != 2) {
    imageType = target != nullptr ? target->imageType : titleImageType;
    if (imageType == -1 || (restoreLike && target == nullptr)) {
      r = MakeResult(2426, 'F', "Internal error. Image information is missing. QORV can not continue");
    } else {
      r = GetImageTypeObjectKind(ctx, imageType, objectKind);
      ImageTypeInfo info;
      int present = 0;
      if (r.ok())
        r = objectKind == kKindOsFile ? GetImageTypeOsInfo(ctx, imageType, info, present)
                                      : GetImageTypeInfo(ctx, imageType, info, present);
      int sampler = kSamplerNone;
      if (r.ok() && present != 1)
        r = MakeResult(2431, 'F',
                       Format("Internal error. No meta information can be found for the requested image type. Reasoncode is %d. QORV can not continue.",
                              imageType));
      if (r.ok()) r = GetImageTypeSamplerType(ctx, imageType, sampler);
      if (r.ok() && sampler != kSamplerEmulatorII)
        r = MakeResult(2425, 'F',
                       Format("Internal error. No configurations can be defined for this type of image. Reasoncode is %d. QORV can not continue",
                              imageType));
      if (r.ok())
        r = GetImageTypeLabel(ctx, imageType, kLongName, kAsWritten, kAsWritten, kKeepPunctuation, kWithFamily,
                              kFirstFamilyVariant, label);
      if (r.ok() && objectKind != kKindFloppyDisk && objectKind != kKindHardDisk) label += " file";
      if (r.ok() && target != nullptr) {
        DetailTextRecord texts;
        DescribeLocation(ctx, *target, &texts);
        locationName = texts.taggedShortName.empty() ? texts.shortName : texts.taggedShortName;
      }
      if (r.ok() && sourceImageType >= 0)
        (void)GetImageTypeLabel(ctx, sourceImageType, kLongName, kAsWritten, kAsWritten, kKeepPunctuation, kWithFamily,
                                kFirstFamilyVariant, sourceLabel); // a missing label only leaves the text empty
    }
  }
  if (r.ok())
    (void)GetImageTypeLabel(ctx, kImageTypeEmuIIDremConfig, kLongName, kAsWritten, kAsWritten, kKeepPunctuation,
                            kWithFamily, kFirstFamilyVariant, dremLabel);
  int targetFlag = 0, detectionFlag = 0, sourceValue = 0;
  if (mode == 5 || mode == 6) PackConfigChoiceOptions(ctx, 1, &targetFlag, &detectionFlag, &sourceValue, &packedOptions);
  std::string sourceWording, sourceWord;
  ClSourceWords(mode, sourceValue, &sourceWording, &sourceWord);
  if (!r.ok()) state = 2;

  // The title.
  std::string title;
  const bool disk = objectKind == kKindFloppyDisk || objectKind == kKindHardDisk;
  const std::string prefix = target != nullptr && disk ? "THE " : "";
  const std::string shownLabel = target != nullptr && disk ? Format("%s IN DRIVE", label.c_str()) : label;
  const int nameWidth = 79 - static_cast<int>(shownLabel.size() + prefix.size());
  const std::string name = ClShorten(ctx, locationName, nameWidth);
  std::string subLine;
  if (subMode == 2)
    subLine = target != nullptr ? "\nIF IT DOES NOT CONTAIN AN OPERATING SYSTEM YET"
                                : "\nIF THEY DON'T CONTAIN AN OPERATING SYSTEM YET";
  else if (subMode == 3)
    subLine = target != nullptr ? "\nIF IT DOES NOT CONTAIN AN OPERATING SYSTEM YET OR IF ITS OS IS UNKNOWN"
                                : "\nIF THEY DON'T CONTAIN AN OPERATING SYSTEM YET OR IF THEIR OS IS UNKNOWN";
  if (mode == 0) title = Format("DEFINE PHYSICAL CONFIGURATIONS FOR %s", phrases.samplerLong.c_str());
  else if (mode == 2) title = "PLEASE SELECT A SOURCE PHYSICAL CONFIGURATION";
  else if (restoreLike)
    title = Format("PLEASE SELECT A PHYSICAL CONFIGURATION FOR\n%s%s %s", prefix.c_str(), shownLabel.c_str(), name.c_str());
  else if (mode == 5 && target != nullptr)
    title = Format("PLEASE SELECT A PHYSICAL CONFIGURATION FOR BEING SAVED ON\n%s%s %s%s", prefix.c_str(),
                   shownLabel.c_str(), name.c_str(), subLine.c_str());
  else if (mode == 5)
    title = Format("PLEASE SELECT A PHYSICAL CONFIGURATION FOR BEING SAVED ON\nTHE %s %sS%s%s",
                   targetFlag == 1 ? "TARGET" : "SELECTED", label.c_str(),
                   detectionFlag == 1 ? "\n(IF QORV DETECTS THAT THE OPERATING SYSTEM BEING COPIED IS AN HARD DISK OS)" : "",
                   subLine.c_str());
  else
    title = Format("PLEASE DEFINE TO WHICH CONFIGURATION THE PHYSICAL FORMAT PARAMETERS OF\n%s%s %s\nSHOULD BE ASSIGNED",
                   prefix.c_str(), shownLabel.c_str(), name.c_str());
  title = UpperCaseCopy(title);

  const bool imageTarget = objectKind == kKindHardDiskImage;
  const bool hasUpdate = (restoreLike || mode == 5) && noUpdate == 0;
  std::vector<char> marks; // the marks as they were after the last Enter or Update
  bool firstPass = true;
  ClOptions options = ReadClOptions();

  while (state == 1) {
    options = ReadClOptions();
    std::array<PhysicalConfiguration, kClSlots> work;
    for (int s = 0; s < kClSlots && r.ok(); ++s) r = GetPhysicalConfig(ctx, s, &work[static_cast<std::size_t>(s)]);
    if (!r.ok()) {
      state = 2;
      break;
    }
    if (mode == 2 && sourceConfiguration != nullptr)
      for (auto& c : work)
        if (c.identifier == sourceConfiguration->identifier) c = *sourceConfiguration;

    ScreenHeader header;
    InitScreenHeader(ctx, header);
    header.title = title;
    header.selectionStyle = 1; // one configuration; the option lines are groups of their own
    int bottom = 0;
    if (restoreLike) bottom = 1 + (imageTarget ? 2 : 0);
    if (mode == 5) bottom = 2;
    if (hasUpdate) {
      LegendSlot& update = header.legend[0][0];
      update.key = 'U';
      update.label = "Update";
      header.legendRowCount = 1;
    }
    int titleLines = 1 + static_cast<int>(std::count(title.begin(), title.end(), '\n'));
    int lines = CountListLinesForHeader(header, titleLines + 1, 0);
    const bool withSource = mode == 5 || (restoreLike && sourceCounts);
    int needed = mode == 0 ? 18 : mode == 2 || mode == 3 ? 12 : (withSource ? 14 : 12) + bottom;
    if (mode == 2 || mode == 3) lines = 12;
    lines = std::max(lines, needed);
    (void)bottom;

    ConfigPlan plan{};
    int top = 0;
    if (withSource) {
      BuildConfigListRowPlan(ctx, 1, 0, 0, plan, nullptr, nullptr);
      top = 2;
    }
    BuildConfigListRowPlan(ctx, mode == 3 ? 7 : 0, withSource ? 1 : 0, top, plan, nullptr, nullptr);
    auto option = [&](int line, int kind) { BuildConfigListRowPlan(ctx, kind, 0, line - 1, plan, nullptr, nullptr); };
    if (mode == 0) {
      option(lines - 5, 2);
      option(lines - 4, 9);
      option(lines - 3, 3);
      option(lines - 2, 6);
      option(lines - 1, 10);
      option(lines, 4);
    } else if (restoreLike) {
      option(lines, mode == 1 ? 2 : 9);
      if (imageTarget) {
        option(lines - 1, 8);
        option(lines - 2, 11);
      }
    } else if (mode == 5) {
      option(lines, 3);
    }

    EventObject* list = PushEventObject(ctx, current, depth, kClListType);
    std::vector<ScreenLine> layout;
    int groups = 0;
    bool anyConfigMarked = false;
    for (int i = 0; i < lines; ++i) {
      const ConfigPlanRow& row = plan[static_cast<std::size_t>(i)];
      const std::string showWord = "Don't show this screen anymore";
      std::string text = " ";
      switch (row.kind) {
      case 0: {
        const PhysicalConfiguration& c = work[static_cast<std::size_t>(row.slot)];
        text = row.subLine == 0 ? ClFirstLine(ctx, c) : ClSecondLine(ctx, c);
        break;
      }
      case 1: text = row.subLine == 0 ? Format("Use Physical Configuration from %s", sourceWording.c_str()) : " "; break;
      case 2: text = mode == 0 ? Format("Always show this screen when formatting %s", phrases.samplerShort.c_str()) : showWord; break;
      case 3: text = mode == 0 ? Format("Always show this screen when copying HD OS to %s", phrases.floppy.c_str()) : showWord; break;
      case 4: text = Format("Use default configuration when copying HD OS to %s", phrases.floppy.c_str()); break;
      case 6: text = Format("Use config of source OS when formatting %s", phrases.samplerShort.c_str()); break;
      case 8: text = "Generate an additional cylinder (e.g. for DREM)"; break;
      case 9: text = mode == 0 ? Format("Always show this screen when copying %s", phrases.samplerShort.c_str()) : showWord; break;
      case 10: text = Format("Use config of source HD/img when copying %s", phrases.samplerShort.c_str()); break;
      case 11:
        text = Format("Generate %s %s", GetIndefiniteArticle(ctx, dremLabel, 0).c_str(), (dremLabel + " file").c_str());
        break;
      default: break;
      }
      SetScreenLine(*list, i + 1, text);
      groups += row.groupStart;
      ScreenLine kindLine = NewScreenLine();
      kindLine.selected = static_cast<char>(row.style);
      kindLine.columns[0] = Format("%d", groups);
      kindLine.columns[1] = Format("%d", row.flagA);
      kindLine.columns[2] = Format("%d", row.flagB);
      layout.push_back(kindLine);
    }

    if (firstPass) {
      firstPass = false;
      marks.assign(static_cast<std::size_t>(lines), 0);
      bool sourceMarked = false;
      for (int i = 0; i < lines; ++i) {
        const ConfigPlanRow& row = plan[static_cast<std::size_t>(i)];
        bool m = false;
        if (mode == 0) {
          m = (row.kind == 2 && options.showFormatting == 1) || (row.kind == 9 && options.showCopying == 1) ||
              (row.kind == 3 && options.showCopyingHdos == 1) || (row.kind == 6 && options.ignoreSourceOs == 0) ||
              (row.kind == 10 && options.ignoreSourceCopy == 0) || (row.kind == 4 && options.useDefaultHdos == 1);
        } else {
          m = (row.kind == 2 && options.showFormatting == 0) || (row.kind == 9 && options.showCopying == 0) ||
              (row.kind == 3 && options.showCopyingHdos == 0);
        }
        if (row.kind == 8) m = options.extraCylinder == 1;
        if (row.kind == 11) m = options.dremFile == 1;
        if (row.kind == 1 && row.subLine == 0) {
          m = (mode == 1 && sourceCounts && options.ignoreSourceOs == 0) ||
              (mode == 7 && sourceCounts && options.ignoreSourceCopy == 0) || (mode == 5 && options.useDefaultHdos == 0);
          sourceMarked = m;
        }
        marks[static_cast<std::size_t>(i)] = m ? 1 : 0;
      }
      std::vector<int> candidates;
      if (restoreLike) {
        candidates.push_back(preselectedId);
        if (banks == 0) {
          candidates.push_back(DefaultConfig23Banks());
          candidates.push_back(DefaultConfig46Banks());
        } else {
          candidates.push_back(banks <= 23 ? DefaultConfig23Banks() : DefaultConfig46Banks());
        }
      } else if (mode == 2) {
        candidates.push_back(sourceConfiguration != nullptr ? sourceConfiguration->identifier : -1);
      } else if (mode == 3) {
        candidates = {preselectedId, DefaultHdosCopyConfig()};
      } else if (mode == 5) {
        candidates = {DefaultHdosCopyConfig()};
      }
      if (!sourceMarked && !candidates.empty()) {
        int markSlot = -1;
        for (const int c : candidates) {
          if (c == -1) continue;
          for (int s = 0; s < kClSlots && markSlot < 0; ++s) {
            const PhysicalConfiguration& w = work[static_cast<std::size_t>(s)];
            if (w.identifier == c && w.enabled == 1 && (mode != 3 || s >= 2)) markSlot = s;
          }
          if (markSlot >= 0) break;
        }
        if (markSlot < 0 && mode != 3) markSlot = 0;
        for (int i = 0; i < lines && markSlot >= 0; ++i) {
          const ConfigPlanRow& row = plan[static_cast<std::size_t>(i)];
          if (row.kind == 0 && row.subLine == 0 && row.slot == markSlot) marks[static_cast<std::size_t>(i)] = 1;
        }
      }
    }
    int marked = 0;
    for (int i = 0; i < lines; ++i) {
      list->lines[static_cast<std::size_t>(i)].selected = marks[static_cast<std::size_t>(i)];
      marked += marks[static_cast<std::size_t>(i)];
      const ConfigPlanRow& row = plan[static_cast<std::size_t>(i)];
      if (marks[static_cast<std::size_t>(i)] == 1 && row.kind == 0) anyConfigMarked = true;
    }
    list->selectedCount = marked;
    (void)anyConfigMarked;

    if (skip == 1) {
      list->key = 'D';
      list->item = 0;
    } else {
      shown = true;
      r = RunListScreen(ctx, list, header, nullptr,
                        {.layout = 3, .selectionMode = kSelectByKinds, .acceptEmpty = mode == 0 || restoreLike ? 1 : 0},
                        &layout);
      if (!r.ok()) {
        current = PopEventObject(ctx, list, depth);
        state = 2;
        break;
      }
    }
    const char key = list->key;
    const int item = list->item;
    std::vector<char> now(static_cast<std::size_t>(lines), 0);
    for (int i = 0; i < lines; ++i) now[static_cast<std::size_t>(i)] = list->lines[static_cast<std::size_t>(i)].selected == 1 ? 1 : 0;
    current = PopEventObject(ctx, list, depth);

    const bool update = hasUpdate && key == 'X' && item == 0;
    const bool enter = key == 'D';
    if (key == 'Z') {
      if (mode == 0) marks = now;
      state = 0;
    } else if (enter || update) {
      marks = now;
      bool picked = false, refused = false, configPicked = false;
      int pickSlot = -1;
      bool anyConfigLine = false;
      for (int i = 0; i < lines && state == 1; ++i) {
        if (marks[static_cast<std::size_t>(i)] != 1) continue;
        const ConfigPlanRow& row = plan[static_cast<std::size_t>(i)];
        if (row.kind == 0 && row.subLine == 0) {
          anyConfigLine = true;
          PhysicalConfiguration& slot = work[static_cast<std::size_t>(row.slot)];
          bool taken = true;
          if (mode == 0 || mode == 3 || update) {
            int hdos = DefaultHdosCopyConfig(), d23 = DefaultConfig23Banks(), d46 = DefaultConfig46Banks();
            int edShown = 0, edStatus = 0;
            current = EditPhysicalConfiguration(ctx, current, depth, mode == 3 ? 1 : 0, target, bankCount, &slot,
                                                {&hdos, &d23, &d46, &edShown, &edStatus});
            if (edShown == 1) shown = true;
            if (edStatus == 2) {
              state = 2;
              failureShown = true;
              break;
            }
            taken = edStatus == 1;
            if (taken) {
              DefaultHdosCopyConfig() = hdos;
              DefaultConfig23Banks() = d23;
              DefaultConfig46Banks() = d46;
            }
          }
          if (!taken) {
            refused = true;
            continue;
          }
          if (mode != 2) {
            for (const PhysicalConfiguration& c : work) {
              if (ValidatePhysicalConfiguration(ctx, c, DefaultHdosCopyConfig(), DefaultConfig23Banks(),
                                                DefaultConfig46Banks(), nullptr, nullptr, nullptr) == 0) {
                r = MakeResult(2429, 'F',
                               Format("Internal error. Physical format configuration is invalid. Reasoncode is %d. QORV can not continue",
                                      c.identifier));
                break;
              }
            }
            for (int s = 0; s < kClSlots && r.ok(); ++s) r = SetPhysicalConfig(ctx, s, work[static_cast<std::size_t>(s)]);
            if (!r.ok()) {
              state = 2;
              break;
            }
          }
          if ((restoreLike || mode == 3 || mode == 5) && !update && slot.enabled == 0) {
            shown = true;
            TemporaryScreen notice(ctx, depth, kPromptScreenType);
            SetScreenLine(*notice, 1,
                          Format("The selected configuration %d%s is not enabled.", slot.identifier + 1,
                                 ClNamePart(slot.name).c_str()));
            SetScreenLine(*notice, 2, " ");
            SetScreenLine(*notice, 3, "Please select another configuration. Press any key...");
            ShowWarningPrompt(ctx, notice.get());
            refused = true;
            continue;
          }
          chosen = slot.identifier;
          picked = true;
          configPicked = true;
          pickSlot = row.slot;
        } else if (row.kind == 1 && row.subLine == 0) {
          if (update) {
            shown = true;
            TemporaryScreen notice(ctx, depth, kPromptScreenType);
            SetScreenLine(*notice, 1, "It's not possible to update the physical configuration of the");
            SetScreenLine(*notice, 2, Format("%s %s.", sourceWord.c_str(), sourceLabel.c_str()));
            SetScreenLine(*notice, 3, " ");
            SetScreenLine(*notice, 4, "Press any key...");
            ShowWarningPrompt(ctx, notice.get());
          }
          chosen = -1;
          picked = true;
        }
      }
      if (state != 1) break;
      if (mode != 2) ValidatePrefTable(ctx, PrefTable::PhysicalConfigurations);

      if (restoreLike && !update && banks > 0 && target != nullptr && picked && !refused) {
        PhysicalConfiguration checked;
        if (chosen == -1) {
          if (sourceConfiguration == nullptr) {
            r = MakeResult(2460, 'F',
                           Format("Internal error. No configuration of %s %s available, so it can't be validated against its bank capacity. QORV can not continue",
                                  sourceWord.c_str(), sourceLabel.c_str()));
            state = 2;
            break;
          }
          checked = *sourceConfiguration;
        } else {
          r = GetPhysicalConfig(ctx, pickSlot, &checked);
          if (!r.ok()) {
            state = 2;
            break;
          }
        }
        ConfigTargetQuestion question;
        question.restoreFlag = mode == 7 ? 1 : 0;
        question.check.target = *target;
        question.check.drive = targetDrive;
        question.check.size = targetSize;
        question.check.bankCount = banks;
        question.check.layoutFlag = layoutFlag;
        question.sourceImageType = sourceImageType;
        int accepted = 0, checkShown = 0, checkStatus = 0;
        current = CheckConfigurationAgainstTarget(ctx, current, depth, question, checked, &accepted, &checkShown,
                                                  &checkStatus);
        if (checkShown == 1) shown = true;
        if (checkStatus == 2) {
          state = 2;
          failureShown = true;
          break;
        }
        if (accepted != 1) refused = true;
      }

      if (shown && skip == 0 && configPicked && !refused && !update) {
        const PhysicalConfiguration& slot = work[static_cast<std::size_t>(pickSlot)];
        const std::string part = ClNamePart(slot.name);
        if (mode == 1 && banks > 0 &&
            ((banks <= 23 && slot.identifier != DefaultConfig23Banks()) ||
             (banks >= 24 && slot.identifier != DefaultConfig46Banks()))) {
          TemporaryScreen q(ctx, depth, kPromptScreenType);
          int n = 0;
          SetScreenLine(*q, ++n, Format("The selected configuration %d%s is currently not", slot.identifier + 1, part.c_str()));
          SetScreenLine(*q, ++n, "defined as the default configuration when formatting");
          SetScreenLine(*q, ++n, Format("%s for %d banks.", phrases.samplerShort.c_str(), banks));
          SetScreenLine(*q, ++n, "Do you want the selected configuration to become the default when");
          SetScreenLine(*q, ++n, Format("formatting %s for %d banks ?", phrases.samplerShort.c_str(), banks));
          SetScreenLine(*q, ++n, " ");
          SetScreenLine(*q, ++n, "Press [Y]es to make it the default configuration,");
          SetScreenLine(*q, ++n, "or any other key to continue...");
          ConfirmYesNo(ctx, q.get());
          if (q->key == 'D') (banks < 24 ? DefaultConfig23Banks() : DefaultConfig46Banks()) = slot.identifier;
        } else if (mode == 5 && slot.identifier != DefaultHdosCopyConfig()) {
          TemporaryScreen q(ctx, depth, kPromptScreenType);
          int n = 0;
          SetScreenLine(*q, ++n, Format("The selected configuration %d%s is currently", slot.identifier + 1, part.c_str()));
          SetScreenLine(*q, ++n, "not defined as the default configuration when copying");
          SetScreenLine(*q, ++n, Format("a hard disk operating system to %s.", phrases.floppy.c_str()));
          SetScreenLine(*q, ++n, "Do you want the selected configuration to become the default when");
          SetScreenLine(*q, ++n, Format("copying a hard disk operating system to %s ?", phrases.floppy.c_str()));
          SetScreenLine(*q, ++n, " ");
          SetScreenLine(*q, ++n, "Press [Y]es to make it the default configuration,");
          SetScreenLine(*q, ++n, "or any other key to continue...");
          ConfirmYesNo(ctx, q.get());
          if (q->key == 'D') DefaultHdosCopyConfig() = slot.identifier;
        }
      }
      // A refusal of what the skip flag took would come back on every pass:
      // the user chooses on the list instead.
      if (refused) skip = 0;
      const bool leave = mode == 0 ? !anyConfigLine : !update && picked && !refused;
      if (leave) state = 4;
    }

    if (state == 2) break;
    // The option lines on the screen go to their preferences.
    if (enter || update || (key == 'Z' && mode == 0)) {
      Preferences& p = Prefs();
      for (int i = 0; i < lines; ++i) {
        const ConfigPlanRow& row = plan[static_cast<std::size_t>(i)];
        if (!ClIsOptionKind(row.kind)) continue;
        const int m = marks[static_cast<std::size_t>(i)];
        const int show = mode == 0 ? m : 1 - m;
        switch (row.kind) {
        case 2: p.PhysicalConfigOption4 = show; break;
        case 3: p.AskPhysicalConfig = show; break;
        case 9: p.PhysicalConfigOption1 = show; break;
        case 4: p.UseSourceOsConfig = m; break;
        case 6: p.PhysicalConfigOption5 = 1 - m; break;
        case 10: p.PhysicalConfigOption2 = 1 - m; break;
        case 8: p.AddExtraCylinder = m; break;
        case 11: p.GenerateDremFile = m; break;
        default: break;
        }
      }
    }
    if (mode == 5) Prefs().UseSourceOsConfig = chosen != -1 ? 1 : 0;
    if (mode == 1 && sourceCounts) Prefs().PhysicalConfigOption5 = chosen != -1 ? 1 : 0;
    if (mode == 7 && sourceCounts) Prefs().PhysicalConfigOption2 = chosen != -1 ? 1 : 0;
    if (state == 0 || state == 4) break;
  }
  if (state == 4) state = 1;

  if (state == 2 && !failureShown) {
    current = ShowResultScreen(ctx, r, current, 0, depth);
    shown = true;
  }
  if (chosenOut != nullptr) *chosenOut = chosen;
  if (shownOut != nullptr) *shownOut = shown ? 1 : 0;
  if (statusOut != nullptr) *statusOut = state;
  return current;
}

EventObject* ChoosePhysicalConfiguration(CallContext& ctx, EventObject* current, int* depth,
                                         const PhysicalConfigurationChoice& choice, int* configIndex,
                                         ResultRecord* unshown, int* status, int* asked) {
  if (unshown != nullptr) *unshown = InitResultRecord();
  if (asked != nullptr) *asked = 0;
  std::int32_t index = -1, ask = 0;
  const ResultRecord r =
      DeterminePhysicalConfigIndex(ctx, {.callerIndex = 0, .sourceType = choice.sourceImageType,
                                         .targetType = choice.targetImageType, .askAllowed = choice.askAllowed},
                                   choice.source, &index, &ask);
  if (!r.ok()) {
    current = ShowResultScreen(ctx, r, current, 0, depth);
    if (status != nullptr) *status = 2;
    if (asked != nullptr) *asked = 1;
    return current;
  }
  int state = 1;
  if (ask == 1) {
    LocationRecord target = choice.target;
    DriveInfo drive = choice.drive != nullptr ? *choice.drive : DriveInfo{};
    const bool hasTarget = !target.fullPath.empty() || !target.name.empty();
    int chosen = -1, listShown = 0;
    current = ShowPhysicalConfigurationList(ctx, current, depth, 50 + choice.subMode, 0, choice.packedOptions, 0,
                                            hasTarget ? &target : nullptr, &drive, nullptr, choice.targetImageType,
                                            choice.sourceImageType, nullptr, 0, -1, nullptr, &chosen, &listShown,
                                            &state);
    index = chosen;
    if (asked != nullptr) *asked = listShown;
  }
  if (state == 1 && configIndex != nullptr) *configIndex = index;
  if (status != nullptr) *status = state;
  if (current != nullptr) current->key = 0;
  return current;
}

EventObject* AssignSelectionToConfiguration(CallContext& ctx, EventObject* current, int* depth, int* status) {
  static constexpr std::int32_t kAssignScreens[] = {189, 190, 281, 330, 331};
  int count = 0, found = 1;
  ResultRecord r = InitResultRecord();
  EventObject* screen = CheckItemSelection(ctx, current,
                                           {.subcode = 2453,
                                            .wantedTypes = kAssignScreens,
                                            .noListMode = kReportFatal,
                                            .noneSelectedMode = kReportFatal,
                                            .showFlag = 0},
                                           &count, &found, &r);
  LocationRecord medium;
  bool have = false;
  if (screen != nullptr && found == 1) {
    for (std::size_t i = 0; i < screen->lines.size() && !have; ++i) {
      if (screen->lines[i].selected != 1) continue;
      if (screen->type == 190) {
        const std::vector<OsInfo>* list = screen->source.osList.get();
        if (list != nullptr && i < list->size()) {
          medium = (*list)[i].location;
          have = true;
        }
      } else {
        const std::vector<LocationRecord>* list = screen->source.locations.get();
        if (list != nullptr && i < list->size()) {
          medium = (*list)[i];
          have = true;
        }
      }
    }
    if (!have) r = MakeResult(2454, 'F', "Inconsistency error. No selected item can be found. QORV can not continue");
  } else if (r.ok()) {
    r = MakeResult(2454, 'F', "Inconsistency error. No selected item can be found. QORV can not continue");
  }
  if (!r.ok()) {
    if (status != nullptr) *status = 2;
    return ShowResultScreen(ctx, r, current, 0, depth);
  }
  int state = 0;
  current = ShowPhysicalConfigurationList(ctx, current, depth, 3, 0, 0, 0, &medium, nullptr, nullptr, medium.imageType,
                                          medium.imageType, nullptr, 0, -1, nullptr, nullptr, nullptr, &state);
  if (status != nullptr) *status = state;
  return current;
}

} // namespace qorv
