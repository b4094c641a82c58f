#include "prefscreens/physical_format_screens.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/format.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "prefs/physical_formats.h"
#include "prefs/preference_table_checks.h"
#include "screen/choice_menu.h"
#include "screen/event_object.h"
#include "screen/event_types.h"
#include "screen/line_editor.h"
#include "screen/list_screen.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/screen_header.h"
#include "screen/temporary_screen.h"
#include "screen/value_entry.h"

namespace qorv {

namespace {

constexpr int kPfPageType = kScreenPage;
constexpr int kPfHardDiskKind = 4;
constexpr int kPfHardDiskImageKind = 2;
constexpr int kPfFormatSlots = 6;
constexpr int kPfNameLength = 20;
constexpr int kPfDependencyReason = 17;

// Places of a line in its choice group, as the list screen reads them.
constexpr char kPfMiddle = 0;
constexpr char kPfFirst = 1;
constexpr char kPfLast = 2;
constexpr char kPfShownOnly = 3;
constexpr char kPfAlone = 4;

ScreenLine PfLayoutLine(char place, int group) {
  ScreenLine line = NewScreenLine();
  line.selected = place;
  line.columns[0] = Format("%d", group);
  line.columns[1] = "1";
  return line;
}

// The places of `count` lines of one group, in order.
void PfAddGroup(std::vector<ScreenLine>& layout, int count, int group) {
  for (int i = 0; i < count; ++i) {
    const char place = count == 1 ? kPfAlone : i == 0 ? kPfFirst : i == count - 1 ? kPfLast : kPfMiddle;
    layout.push_back(PfLayoutLine(place, group));
  }
}

std::string PfNamePart(const std::string& name) {
  return name.empty() ? std::string() : Format(" (%s)", name.c_str());
}

// "%d%s": a format's number and its name in brackets.
std::string PfFormatLabel(const PhysicalFormat& f) {
  return Format("%d%s", f.identifier + 1, PfNamePart(f.name).c_str());
}

std::int64_t PfSizeBytes(const PhysicalFormat& f) {
  // The product is taken in 32 bits, as the disks it describes hold it.
  const std::uint32_t bytes = static_cast<std::uint32_t>(f.cylinders) * static_cast<std::uint32_t>(f.tracks) *
                              static_cast<std::uint32_t>(f.sectors) * static_cast<std::uint32_t>(f.sectorSize);
  return static_cast<std::int64_t>(bytes);
}

// The Emulator II family name and the long names of a hard disk and a
// hard-disk image.
ResultRecord PfNames(CallContext& ctx, std::string* family, std::string* hardDisk, std::string* image) {
  ResultRecord r = GetSamplerTypeName(ctx, kSamplerEmulatorII,
                                      {.wording = {.form = kLongName, .keepPunctuation = kKeepPunctuation}}, nullptr,
                                      family, nullptr);
  if (!r.ok()) return r;
  r = GetObjectKindNameEx(ctx, kPfHardDiskKind, kLongName, kAsWritten, kKeepPunctuation, 0, *hardDisk);
  if (!r.ok()) return r;
  return GetObjectKindNameEx(ctx, kPfHardDiskImageKind, kLongName, kAsWritten, kKeepPunctuation, 0, *image);
}

std::string PfDefaultMark(int identifier, int default23, int default46) {
  if (identifier == default23 && identifier == default46) return "DEFAULT";
  if (identifier == default23) return "DFLT-23";
  if (identifier == default46) return "DFLT-46";
  return "       ";
}

std::string PfListRow(CallContext& ctx, const PhysicalFormat& f, int default23, int default46) {
  const std::string name = FitTextToWidth(ctx, f.name.empty() ? "(no name)" : f.name, 20, 0, 1);
  const std::string size =
      FitTextToWidth(ctx, FormatSizeText(ctx, 1, 0, 0, 0, static_cast<std::int32_t>(PfSizeBytes(f))), 7, 0, 1);
  const std::string shape =
      FitTextToWidth(ctx, Format("%dx%dx%dx%d", f.cylinders, f.tracks, f.sectors, f.sectorSize), 15, 0, 0);
  const std::string geometry = FitTextToWidth(ctx, Format("(%s)", shape.c_str()), 17, 0, 1);
  return Format("%s  %s  %s  %s %s %s", name.c_str(), f.enabled == 1 ? "ON " : "OFF",
                PfDefaultMark(f.identifier, default23, default46).c_str(), size.c_str(), geometry.c_str(),
                f.type == 1 ? "FACTORY" : "   USER");
}

// ---- The editor's field table ----------------------------------------------

struct PfField {
  const char* name;
  int limitIndex; // of GetPhysicalFormatFieldLimits
};

constexpr std::array<PfField, 9> kPfFields{{{"Name", -1},
                                            {"Number of Cylinders", 0},
                                            {"Number of Tracks per Cylinder", 1},
                                            {"Number of Sectors per Track", 2},
                                            {"Sector Size", 3},
                                            {"Raw Track Size", 5},
                                            {"Raw Track Header Size", 6},
                                            {"Raw Sector Size", 7},
                                            {"Sector Interleave", 8}}};

std::int32_t* PfFieldValue(PhysicalFormat& f, int field) {
  switch (field) {
  case 1: return &f.cylinders;
  case 2: return &f.tracks;
  case 3: return &f.sectors;
  case 4: return &f.sectorSize;
  case 5: return &f.rawTrackSize;
  case 6: return &f.rawTrackHeaderSize;
  case 7: return &f.rawSectorSize;
  case 8: return &f.interleave;
  default: return nullptr;
  }
}

int PfDigits(int value) {
  int digits = 1;
  while (value >= 10) {
    value /= 10;
    ++digits;
  }
  return digits;
}

// What a line of the editor page opens.
enum class PfLine { Value, Default23, Default46, Enable };

struct PfPageLine {
  PfLine kind = PfLine::Value;
  int field = 0;
};

std::vector<PfPageLine> PfPageLayout(int type) {
  std::vector<PfPageLine> lines;
  for (int f = 0; f <= 8; ++f) lines.push_back({PfLine::Value, f});
  if (type != -1) {
    lines.push_back({PfLine::Default23, 0});
    lines.push_back({PfLine::Default46, 0});
  }
  if (type != 1) lines.push_back({PfLine::Enable, 0});
  return lines;
}

std::string PfPageLineText(CallContext& ctx, const PhysicalFormat& f, const PfPageLine& line, int work23,
                           int work46) {
  static constexpr std::array<const char*, 9> kLabels{
      "Name:",
      "Number of Cylinders:",
      "Number of Tracks per Cylinder:",
      "Number of Sectors per Track:",
      "Size of Sector (#Bytes):",
      "Size of Raw Track (#Bytes):",
      "Size of Raw Track Header (#Bytes):",
      "Size of Raw Sector (#Bytes):",
      "Sector Interleave (N:1):"};
  std::string label, value;
  switch (line.kind) {
  case PfLine::Value: {
    label = kLabels[static_cast<std::size_t>(line.field)];
    PhysicalFormat copy = f;
    const std::int32_t* v = PfFieldValue(copy, line.field);
    value = v == nullptr ? f.name : Format("%d", *v);
    break;
  }
  case PfLine::Default23:
    label = "Set as default for HD with 23 Banks:";
    value = f.identifier == work23 ? "YES" : "NO";
    break;
  case PfLine::Default46:
    label = "Set as default for HD with 46 Banks:";
    value = f.identifier == work46 ? "YES" : "NO";
    break;
  case PfLine::Enable:
    label = f.enabled == 1 ? "Disable this physical format:" : "Enable this physical format:";
    value = f.enabled == 1 ? "ENABLED" : "DISABLED";
    break;
  }
  return Format("%s%s", FitTextToWidth(ctx, label, 45, 0, 1).c_str(), FitTextToWidth(ctx, value, 20, 0, 2).c_str());
}

// The first chosen line of a screen (0-based), -1 none.
int PfChosenLine(const EventObject& screen) {
  for (std::size_t i = 0; i < screen.lines.size(); ++i)
    if (screen.lines[i].selected == 1) return static_cast<int>(i);
  return -1;
}

} // namespace

// ---- Field entry --------------------------------------------------------------

EventObject* EnterPhysicalFormatValue(CallContext& ctx, EventObject* current, int* depth, int field,
                                      PhysicalFormat* format, FlowOutcome* status) {
  FlowOutcome state = FlowOutcome::Cancelled;
  if (field < 0 || field > 8 || format == nullptr) {
    if (status != nullptr) *status = state;
    return current;
  }
  const PfField& info = kPfFields[static_cast<std::size_t>(field)];
  PreferenceValueLimits limits;
  if (info.limitIndex >= 0) GetPhysicalFormatFieldLimits(ctx, info.limitIndex, limits);
  const int minimum = limits.minimum, maximum = limits.maximum, proposed = limits.defaultValue;
  const std::string label = PfFormatLabel(*format);
  const std::string title = Format("DEFINE THE %s OF\nPHYSICAL FORMAT %s", UpperCaseCopy(info.name).c_str(),
                                   label.c_str());
  bool wrong = false;
  for (;;) {
    EventObject* screen = PushEventObject(ctx, current, depth, kPfPageType);
    int n = 0;
    SetScreenLine(*screen, ++n, Format("Please provide a new value for the %s", info.name));
    SetScreenLine(*screen, ++n, Format("for physical format %s", label.c_str()));
    SetScreenLine(*screen, ++n, " ");
    std::int32_t* value = PfFieldValue(*format, field);
    if (value == nullptr) {
      SetScreenLine(*screen, ++n, Format("Value should not exceed %u characters", kPfNameLength));
      SetScreenLine(*screen, ++n, Format("Current value for this parameter is [%s]", format->name.c_str()));
    } else {
      SetScreenLine(*screen, ++n, Format("Value should be in the range %u - %u", minimum, maximum));
      SetScreenLine(*screen, ++n, Format("Current value for this parameter is [%u], default is [%u]",
                                         static_cast<unsigned>(*value), static_cast<unsigned>(proposed)));
    }
    if (wrong) {
      SetScreenLine(*screen, ++n, " ");
      SetScreenLine(*screen, ++n, "Wrong value ! Value should be within specified range.");
    }
    bool again = false;
    if (value == nullptr) {
      const std::string typed = EnterText(ctx, screen, title, format->name, "name", kPfNameLength, 5, 1);
      if (screen->key != 'Z') {
        format->name = typed.substr(0, kPfNameLength);
        state = FlowOutcome::Done;
      }
    } else {
      const std::uint32_t proposal = static_cast<std::uint32_t>(*value);
      std::uint32_t typed = proposal;
      (void)EnterNumber(ctx, screen, title, *value, PfDigits(maximum), 0, 1, &proposal, &typed);
      if (screen->key != 'Z') {
        if (typed >= static_cast<std::uint32_t>(minimum) && typed <= static_cast<std::uint32_t>(maximum)) {
          *value = static_cast<std::int32_t>(typed);
          state = FlowOutcome::Done;
        } else {
          wrong = true;
          again = true;
        }
      }
    }
    current = PopEventObject(ctx, screen, depth);
    if (!again) break;
  }
  if (status != nullptr) *status = state;
  return current;
}

// ---- Option menus -------------------------------------------------------------

EventObject* ChoosePhysicalFormatOption(CallContext& ctx, EventObject* current, int* depth, int option,
                                        PhysicalFormat* format, int* value, FlowOutcome* status) {
  const int stored23 = DefaultFormat23Banks();
  const int stored46 = DefaultFormat46Banks();
  PhysicalFormat stored23Format, stored46Format, factory23Format, factory46Format;
  std::string family, hardDisk, image;
  ResultRecord r = GetPhysicalFormat(ctx, stored23, &stored23Format);
  if (r.ok()) r = GetPhysicalFormat(ctx, stored46, &stored46Format);
  if (r.ok()) r = GetPhysicalFormat(ctx, FactoryFormat23Banks(), &factory23Format);
  if (r.ok()) r = GetPhysicalFormat(ctx, FactoryFormat46Banks(), &factory46Format);
  if (r.ok()) r = PfNames(ctx, &family, &hardDisk, &image);
  if (!r.ok() || format == nullptr) {
    if (r.ok()) r = MakeResult(kGeometryOutOfRange, Format(kGeometryOutOfRangeText, -1));
    if (status != nullptr) *status = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, current, 0, depth);
  }
  const std::string kinds =
      UpperCaseCopy(Format("%s %ss/%ss", family.c_str(), hardDisk.c_str(), image.c_str()));
  const std::string self = PfFormatLabel(*format);

  std::string title;
  std::vector<std::string> texts;
  std::vector<int> sets; // what each line sets
  int highlighted = 0;
  if (option == 0) {
    title = Format("DEFINE WHETHER PHYSICAL FORMAT %s\nSHOULD BE ENABLED OR DISABLED", self.c_str());
    texts = {Format("Disable physical format %s", self.c_str()), Format("Enable physical format %s", self.c_str())};
    sets = {0, 1};
    highlighted = format->enabled == 1 ? 1 : 0;
  } else {
    const bool for23 = option == 2;
    const int banks = for23 ? 23 : 46;
    const int stored = for23 ? stored23 : stored46;
    const PhysicalFormat& storedFormat = for23 ? stored23Format : stored46Format;
    const PhysicalFormat& factory = for23 ? factory23Format : factory46Format;
    title = Format("DEFINE WHETHER PHYSICAL FORMAT %s\nSHOULD BE THE DEFAULT PHYSICAL FORMAT FOR\n%s WITH %d BANKS OR NOT",
                   self.c_str(), kinds.c_str(), banks);
    texts = {Format("Set format %s as default format for %d banks", self.c_str(), banks),
             Format("Keep format %s as default format for %d banks", PfFormatLabel(storedFormat).c_str(), banks)};
    sets = {format->identifier, stored};
    if (format->identifier != factory.identifier && stored != factory.identifier) {
      texts.push_back(Format("Set factory format %s as default for %d banks", PfFormatLabel(factory).c_str(), banks));
      sets.push_back(factory.identifier);
    }
    highlighted = format->identifier == stored ? 0 : 1;
  }

  EventObject* screen = PushEventObject(ctx, current, depth, kPfPageType);
  for (std::size_t i = 0; i < texts.size(); ++i) SetScreenLine(*screen, static_cast<int>(i) + 1, texts[i]);
  screen->lines[static_cast<std::size_t>(highlighted)].selected = 1;
  screen->selectedCount = 1;
  std::vector<ScreenLine> layout;
  PfAddGroup(layout, static_cast<int>(texts.size()), 1);
  r = ShowChoiceMenu(ctx, screen, {.title = &title, .singleChoice = 1, .layout = 3, .selectionMode = kSelectByKinds},
                     &layout);
  const char key = screen->key;
  const int chosen = PfChosenLine(*screen);
  current = PopEventObject(ctx, screen, depth);
  if (!r.ok()) {
    if (status != nullptr) *status = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, current, 0, depth);
  }
  if (key == 'Z') {
    if (status != nullptr) *status = FlowOutcome::Cancelled;
    return current;
  }
  if (option == 0) {
    if (chosen >= 0) format->enabled = sets[static_cast<std::size_t>(chosen)];
  } else if (value != nullptr) {
    *value = chosen >= 0 ? sets[static_cast<std::size_t>(chosen)] : (option == 2 ? stored23 : stored46);
  }
  if (status != nullptr) *status = FlowOutcome::Done;
  return current;
}

// ---- The editor page ------------------------------------------------------------

EventObject* EditPhysicalFormat(CallContext& ctx, EventObject* current, int* depth, PhysicalFormat* format,
                                int exemptConfig, const PhysicalConfiguration* configuration, int* default23Banks,
                                int* default46Banks, FlowOutcome* status) {
  if (format == nullptr) {
    if (status != nullptr) *status = FlowOutcome::Failed;
    return current;
  }
  PhysicalFormat f = *format;
  int work23 = DefaultFormat23Banks();
  int work46 = DefaultFormat46Banks();
  const bool own = f.type == -1;
  const std::vector<PfPageLine> layoutLines = PfPageLayout(f.type);

  std::string family, hardDisk, image;
  const ResultRecord named = PfNames(ctx, &family, &hardDisk, &image);
  if (!named.ok()) {
    if (status != nullptr) *status = FlowOutcome::Failed;
    return ShowResultScreen(ctx, named, current, 0, depth);
  }
  const std::string kindsText = Format("%ss or %s files", hardDisk.c_str(), image.c_str());

  int state = -1; // -1 while the page is open
  while (state == -1) {
    const std::string number = own ? std::string() : Format("%d", f.identifier + 1);
    const std::string namePart = own ? f.name : PfNamePart(f.name);
    std::string tail;
    if (own && configuration != nullptr)
      tail = Format("\nFOR CONFIGURATION %d%s", configuration->identifier + 1, PfNamePart(configuration->name).c_str());
    else
      tail = UpperCaseCopy(Format("\nFOR %s %s", family.c_str(), kindsText.c_str()));
    const std::string title =
        Format("DEFINE PHYSICAL FORMAT %s%s%s", number.c_str(), namePart.c_str(), tail.c_str());

    EventObject* page = PushEventObject(ctx, current, depth, kPfPageType);
    std::vector<ScreenLine> layout;
    for (std::size_t i = 0; i < layoutLines.size(); ++i)
      SetScreenLine(*page, static_cast<int>(i) + 1, PfPageLineText(ctx, f, layoutLines[i], work23, work46));
    if (f.type == 1) {
      // A factory format keeps its geometry: only its default lines are choices.
      for (int i = 0; i < 9; ++i) layout.push_back(PfLayoutLine(kPfShownOnly, 1));
      PfAddGroup(layout, 2, 2);
    } else {
      PfAddGroup(layout, static_cast<int>(layoutLines.size()), 1);
    }
    page->selectedCount = 0;
    const ResultRecord r = ShowChoiceMenu(
        ctx, page, {.title = &title, .singleChoice = 0, .layout = 3, .selectionMode = kSelectByKinds}, &layout);
    const char key = page->key;
    const int chosen = PfChosenLine(*page);
    current = PopEventObject(ctx, page, depth);
    if (!r.ok()) {
      state = 2;
      current = ShowResultScreen(ctx, r, current, 0, depth);
      break;
    }

    const bool closing = key == 'Z';
    if (!closing && key == 'D' && chosen >= 0) {
      const PfPageLine& line = layoutLines[static_cast<std::size_t>(chosen)];
      FlowOutcome dialog = FlowOutcome::Cancelled;
      switch (line.kind) {
      case PfLine::Value: current = EnterPhysicalFormatValue(ctx, current, depth, line.field, &f, &dialog); break;
      case PfLine::Default23: current = ChoosePhysicalFormatOption(ctx, current, depth, 2, &f, &work23, &dialog); break;
      case PfLine::Default46: current = ChoosePhysicalFormatOption(ctx, current, depth, 3, &f, &work46, &dialog); break;
      case PfLine::Enable: current = ChoosePhysicalFormatOption(ctx, current, depth, 0, &f, nullptr, &dialog); break;
      }
      if (dialog == FlowOutcome::Failed) {
        state = 2;
        break;
      }
    }

    int reason = 0;
    std::string parameter, reasonText;
    if (ValidatePhysicalFormat(ctx, own ? 0 : 1, f, -1, work23, work46, exemptConfig, &reason, &parameter,
                               &reasonText) == 1) {
      if (closing) state = 1;
      continue;
    }
    TemporaryScreen notice(ctx, depth, kPromptScreenType);
    if (reason == kPfDependencyReason && exemptConfig == -1) {
      int n = 0;
      SetScreenLine(*notice, ++n, Format("Physical format %s%s has been disabled", number.c_str(), namePart.c_str()));
      SetScreenLine(*notice, ++n, Format("while some enabled/active %s configurations depend on this", family.c_str()));
      SetScreenLine(*notice, ++n, "physical format and require that it is enabled.");
      SetScreenLine(*notice, ++n, " ");
      SetScreenLine(*notice, ++n, "Do you want QORV to disable these depending configurations as well ?");
      SetScreenLine(*notice, ++n, "Press [Y]es to disable these configurations,");
      SetScreenLine(*notice, ++n, "or press any other key to correct the physical format parameter...");
      ConfirmYesNo(ctx, notice.get());
      if (notice->key == 'D' && closing) state = 1;
    } else {
      const std::string which = own ? f.name : Format("%d", f.identifier + 1);
      SetScreenLine(*notice, 1, Format("The %s parameter value of physical format %s", parameter.c_str(), which.c_str()));
      SetScreenLine(*notice, 2, Format("is %s", reasonText.c_str()));
      SetScreenLine(*notice, 3, " ");
      SetScreenLine(*notice, 4, "Please correct the parameter value. Press any key...");
      ShowWarningPrompt(ctx, notice.get());
    }
  }

  if (state == 1) {
    *format = f;
    if (default23Banks != nullptr) *default23Banks = work23;
    if (default46Banks != nullptr) *default46Banks = work46;
  }
  if (status != nullptr) *status = FlowOutcomeOf(state);
  return current;
}

// ---- The list ---------------------------------------------------------------------

namespace {

// On first showing, the format the configuration names is marked, else the
// default format for its bank count, whichever is enabled first.
void PfMarkPresetFormat(const std::array<PhysicalFormat, kPfFormatSlots>& formats, int presetFormat,
                        const int* bankCount, int work23, int work46, std::array<int, kPfFormatSlots>& remembered) {
  std::vector<int> candidates{presetFormat};
  if (bankCount != nullptr && *bankCount > 0) candidates.push_back(*bankCount <= 23 ? work23 : work46);
  for (const int c : candidates) {
    if (c == -1) continue;
    for (int s = 0; s < kPfFormatSlots; ++s) {
      const PhysicalFormat& f = formats[static_cast<std::size_t>(s)];
      if (f.identifier == c && f.enabled == 1) {
        remembered[static_cast<std::size_t>(s)] = 1;
        return;
      }
    }
  }
}

// Stores the table as it stands, with the working defaults; every format must
// be valid but for its dependencies.
ResultRecord PfStoreFormatTable(CallContext& ctx, const std::array<PhysicalFormat, kPfFormatSlots>& formats,
                                int workHdos, int work23, int work46, int exempt) {
  for (int t = 0; t < kPfFormatSlots; ++t) {
    const PhysicalFormat& f = formats[static_cast<std::size_t>(t)];
    int reason = 0;
    if (ValidatePhysicalFormat(ctx, 1, f, workHdos, work23, work46, exempt, &reason, nullptr, nullptr) == 0 &&
        reason != kPfDependencyReason)
      return MakeResult(kPhysicalFormatInvalid,
                        Format(kPhysicalFormatInvalidText,
                               f.identifier));
  }
  DefaultFormat23Banks() = work23;
  DefaultFormat46Banks() = work46;
  DefaultHdosCopyFormat() = workHdos;
  for (int t = 0; t < kPfFormatSlots; ++t) {
    const ResultRecord r = SetPhysicalFormat(ctx, t, formats[static_cast<std::size_t>(t)], exempt);
    if (!r.ok()) return r;
  }
  return InitResultRecord();
}

} // namespace

EventObject* ShowPhysicalFormatList(CallContext& ctx, EventObject* current, int* depth, int mode, int* bankCount,
                                    int presetFormat, PhysicalConfiguration* configuration, int* selected,
                                    FlowOutcome* status) {
  const bool selecting = mode == 4;
  const int exempt = selecting && configuration != nullptr ? configuration->identifier : -1;
  FlowOutcome state = FlowOutcome::Done;
  bool shown = false;
  ResultRecord r = InitResultRecord();

  std::string title;
  if (selecting) {
    title = Format("PLEASE SELECT A PHYSICAL FORMAT\nFOR CONFIGURATION %d%s",
                   configuration != nullptr ? configuration->identifier + 1 : 0,
                   configuration != nullptr ? PfNamePart(configuration->name).c_str() : "");
  } else {
    std::string family, hardDisk, image;
    r = PfNames(ctx, &family, &hardDisk, &image);
    if (!r.ok()) state = FlowOutcome::Failed;
    title = UpperCaseCopy(Format("DEFINE PHYSICAL FORMATS FOR %s",
                                 Format("%s %ss/%ss", family.c_str(), hardDisk.c_str(), image.c_str()).c_str()));
  }
  ScreenHeader header;
  InitScreenHeader(ctx, header);
  header.title = title;
  header.selectionStyle = 1;
  if (selecting) {
    LegendSlot& update = header.legend[0][0];
    update.key = 'U';
    update.label = "Update";
    header.legendRowCount = 1;
  }

  std::array<int, kPfFormatSlots> remembered{};
  bool firstPass = true;
  int chosenFormat = -1;
  bool open = state == FlowOutcome::Done;
  while (open) {
    int work23 = DefaultFormat23Banks();
    int work46 = DefaultFormat46Banks();
    const int workHdos = DefaultHdosCopyFormat();
    std::array<PhysicalFormat, kPfFormatSlots> formats;
    for (int s = 0; s < kPfFormatSlots && r.ok(); ++s) r = GetPhysicalFormat(ctx, s, &formats[static_cast<std::size_t>(s)]);
    if (!r.ok()) {
      state = FlowOutcome::Failed;
      break;
    }

    EventObject* list = PushEventObject(ctx, current, depth, kPfPageType);
    if (firstPass) {
      firstPass = false;
      if (selecting) PfMarkPresetFormat(formats, presetFormat, bankCount, work23, work46, remembered);
    }
    std::vector<ScreenLine> layout;
    int marked = 0;
    for (int s = 0; s < kPfFormatSlots; ++s) {
      SetScreenLine(*list, s + 1, PfListRow(ctx, formats[static_cast<std::size_t>(s)], work23, work46));
      list->lines[static_cast<std::size_t>(s)].selected = static_cast<char>(remembered[static_cast<std::size_t>(s)]);
      marked += remembered[static_cast<std::size_t>(s)];
    }
    PfAddGroup(layout, kPfFormatSlots, 1);
    list->selectedCount = marked;
    list->lineCount = kPfFormatSlots;

    r = RunListScreen(ctx, list, header, nullptr, {.layout = 3, .selectionMode = kSelectByKinds}, &layout);
    if (!r.ok()) {
      state = FlowOutcome::Failed;
      current = PopEventObject(ctx, list, depth);
      break;
    }
    for (int s = 0; s < kPfFormatSlots; ++s)
      remembered[static_cast<std::size_t>(s)] = list->lines[static_cast<std::size_t>(s)].selected == 1 ? 1 : 0;
    const char key = list->key;
    const int item = list->item;
    current = PopEventObject(ctx, list, depth);

    if (key == 'Z') {
      state = FlowOutcome::Cancelled;
      break;
    }
    const bool enter = key == 'D';
    const bool update = selecting && key == 'X' && item == 0;
    if (!enter && !update) continue;

    bool warned = false;
    bool failed = false;
    for (int s = 0; s < kPfFormatSlots && !failed && !warned; ++s) {
      if (remembered[static_cast<std::size_t>(s)] != 1) continue;
      PhysicalFormat& row = formats[static_cast<std::size_t>(s)];
      if (!selecting || update) {
        FlowOutcome edited = FlowOutcome::Cancelled;
        current = EditPhysicalFormat(ctx, current, depth, &row, exempt, nullptr, &work23, &work46, &edited);
        if (edited == FlowOutcome::Failed) {
          state = FlowOutcome::Failed;
          shown = true;
          failed = true;
          break;
        }
        if (edited != FlowOutcome::Done) continue;
      }
      r = PfStoreFormatTable(ctx, formats, workHdos, work23, work46, exempt);
      if (!r.ok()) {
        state = FlowOutcome::Failed;
        failed = true;
        break;
      }
      if (selecting && enter) {
        if (row.enabled != 1) {
          TemporaryScreen notice(ctx, depth, kPromptScreenType);
          SetScreenLine(*notice, 1, Format("The selected physical format %s is not enabled.", PfFormatLabel(row).c_str()));
          SetScreenLine(*notice, 2, " ");
          SetScreenLine(*notice, 3, "Please select another physical format. Press any key...");
          ShowWarningPrompt(ctx, notice.get());
          warned = true;
        } else {
          chosenFormat = row.identifier;
        }
      }
    }
    if (failed) break;
    if (warned) continue;
    // The configuration being edited still follows its format: leave it out.
    ValidatePhysicalFormatTable(ctx, exempt);
    if (selecting && enter && chosenFormat >= 0) {
      state = FlowOutcome::Done;
      break;
    }
  }

  if (state == FlowOutcome::Failed && !shown) current = ShowResultScreen(ctx, r, current, 0, depth);
  if (state == FlowOutcome::Done && selected != nullptr) *selected = chosenFormat;
  if (status != nullptr) *status = state;
  return current;
}

} // namespace qorv
