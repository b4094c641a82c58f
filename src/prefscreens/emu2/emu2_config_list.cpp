/*
 * Shows the six physical configurations as a marked list where one can be picked, edited or
 * assigned, together with option lines that are stored as preferences. A request becomes a mode
 * handled by one ConfigListRun, whose Run prepares labels and title and then repeats RunPass until
 * the user leaves, picks, or something fails. A pass loads the configurations, builds the row
 * plan, normally shows the lines, and acts on the marks. The row plan ties these steps together:
 * text, first marks, picks and option storage look up a line's kind there by line index.
 */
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
#include "screen/event_types.h"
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

constexpr int kClListType = kScreenPage;
// Each slot takes two list lines, so the slots fill 12 lines. PlanLines has that 12, and the 14
// and 18 derived from it, as plain numbers, which must change along with this constant.
constexpr int kClSlots = 6;

// The leading space belongs to the part, so it can follow a number directly: "configuration 3"
// plus " Studio" when there is a name, and no trailing blank when there is none.
std::string ClNamePart(const std::string& name) { return name.empty() ? std::string() : Format(" %s", name.c_str()); }

std::string ClShorten(CallContext& ctx, const std::string& name, int width) {
  // A long label can use up the whole title line, which makes the caller's computed width zero or
  // negative; the name is then dropped.
  if (width <= 0) return std::string();
  const NameDisplaySettings& shown = PrefTables().FileNameDisplay;
  return ShortenWithDisplayMode(ctx, shown, name, width);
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

// The braces fill ClOptions by position, so the order here must match the order of its fields.
// UseSourceOsConfig lands in useDefaultHdos: a 1 there means that the default configuration is
// used, and a 0 that the source's is. Options 5 and 2 are likewise held as "ignore the source",
// the inverse of what their lines in mode 0 say.
ClOptions ReadClOptions() {
  const Preferences& p = Prefs();
  return {p.PhysicalConfigOption4, p.AskPhysicalConfig, p.PhysicalConfigOption1, p.UseSourceOsConfig,
          p.PhysicalConfigOption5, p.PhysicalConfigOption2, p.AddExtraCylinder, p.GenerateDremFile};
}

// One configuration can be the default for several uses at once, so the tag combines them. The
// longest result, "DEFAULT FOR 23+46BANK-HD & FLOPPY", has 33 characters, which is the width
// ClFirstLine reserves for it.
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

// The columns are name 20, two blanks, state 3, one blank, tag 33, two blanks and origin 7. "ON "
// and "   USER" are padded to the length of their counterparts to keep the columns straight.
std::string ClFirstLine(CallContext& ctx, const PhysicalConfiguration& c) {
  const std::string name = FitTextToWidth(ctx, c.name.empty() ? "(no name)" : c.name, 20, 0, 1);
  return Format("%s  %s %s  %s", name.c_str(), c.enabled != 0 ? "ON " : "OFF",
                FitTextToWidth(ctx, ClDefaultTag(c.identifier), 33, 0, 1).c_str(), c.type == 1 ? "FACTORY" : "   USER");
}

// The 20 blanks plus 6 more put the size at column 26, directly below the default tag of the first
// line.
std::string ClSecondLine(CallContext& ctx, const PhysicalConfiguration& c) {
  const PhysicalFormat& f = c.format;
  const bool on = f.enabled == 1;
  // The factors are widened to unsigned 32 bits before multiplying, so a very large product wraps
  // instead of overflowing a signed int. For 80 cylinders, 2 tracks, 10 sectors and a sector size
  // of 512 the result is 819200. A format that is not enabled counts as 0, whatever its fields
  // hold.
  const std::uint32_t bytes = on ? static_cast<std::uint32_t>(f.cylinders) * static_cast<std::uint32_t>(f.tracks) *
                                       static_cast<std::uint32_t>(f.sectors) * static_cast<std::uint32_t>(f.sectorSize)
                                 : 0;
  const std::string size = FitTextToWidth(ctx, FormatSizeText(ctx, 1, 1, 0, bytes, 0), 7, 0, 1);
  // Both texts fit the 15 columns of the shape field; "no phys. format" fills it exactly.
  const std::string shape =
      on ? FitTextToWidth(ctx, Format("%dx%dx%dx%d", f.cylinders, f.tracks, f.sectors, f.sectorSize), 15, 0, 0)
         : std::string("no phys. format");
  // The count of error sectors appears only with an additional cylinder, for example "(  3*)".
  // Without one the text is empty, and the right alignment below still fills its 7 columns.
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

// The names are fetched in a chain that stops at the first failure, and *p is filled only after
// the last one succeeded, so a failed call leaves the phrases as they were.
ResultRecord BuildClPhrases(CallContext& ctx, ClPhrases* p) {
  std::string longName, shortName, hd, img, hdShort, imgShort;
  ResultRecord r = GetSamplerTypeName(ctx, kSamplerEmulatorII,
                                      {.wording = {.form = kLongName, .keepPunctuation = kKeepPunctuation}}, nullptr,
                                      &longName, nullptr);
  if (r.ok())
    r = GetSamplerTypeName(ctx, kSamplerEmulatorII,
                           {.wantNames = kWithoutNames,
                            .wording = {.form = kLongName, .keepPunctuation = kKeepPunctuation}},
                           nullptr, &shortName, nullptr);
  if (r.ok()) r = GetObjectKindNameEx(ctx, kKindHardDisk, kLongName, kAsWritten, kKeepPunctuation, 0, hd);
  if (r.ok()) r = GetObjectKindNameEx(ctx, kKindHardDiskImage, kLongName, kAsWritten, kKeepPunctuation, 0, img);
  if (r.ok()) r = GetObjectKindNameEx(ctx, kKindHardDisk, kMediumName, kAsWritten, kKeepPunctuation, 0, hdShort);
  if (r.ok()) r = GetObjectKindNameEx(ctx, kKindHardDiskImage, kMediumName, kAsWritten, kKeepPunctuation, 0, imgShort);
  if (!r.ok()) return r;
  // The call without names may succeed with an empty text; the long name then stands in, so the
  // short phrases never start with a blank.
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

// Kinds 0 and 1 are the configuration and source lines, and 5 is a row that carries no option.
// Plan kind 7 needs no entry because its rows are written with kind 0.
bool ClIsOptionKind(int kind) { return kind == 2 || kind == 3 || kind == 4 || kind == 6 || kind >= 8; }

} // namespace

// Direction 0 packs the options into *packed, any other direction unpacks them. Bit 0 is the
// target flag, bit 1 the detection flag, and bits 2 and 3 hold the source value. Target 1,
// detection 0 and source 2 give 1 + 8 = 9, and unpacking 9 gives 1, 0 and 2 again. A source value
// other than 1 or 2 is packed as 0.
void PackConfigChoiceOptions(CallContext&, int direction, ConfigChoiceOptions& options, int* packed) {
  if (packed == nullptr) return;
  if (direction == 0) {
    int v = 0;
    if (options.targetFlag == 1) v |= 1;
    if (options.detectionFlag == 1) v |= 2;
    if (options.sourceValue == 1) v |= 4;
    else if (options.sourceValue == 2) v |= 8;
    *packed = v;
    return;
  }
  // Bits above the lowest four are ignored. All three fields are replaced, so nothing of the
  // earlier contents of options survives.
  const int v = *packed & 0x0F;
  options = {.targetFlag = v & 1, .detectionFlag = (v >> 1) & 1, .sourceValue = (v >> 2) & 3};
}

// Writes one block of rows into the plan from firstRow on and leaves the other rows alone, so
// PlanLines can put a screen together from several calls. Kinds 0 and 7 write the configurations,
// 1 the source line and its blank companion, and the others a single row.
void BuildConfigListRowPlan(CallContext&, int planKind, int groupOpened, int firstRow, ConfigPlan& plan, int* rows,
                            int* integers) {
  int n = 0;
  auto put = [&](ConfigPlanRow row) {
    // Rows outside the plan are dropped but still counted, so *rows tells how many the block has
    // and not how many were stored.
    const int at = firstRow + n;
    if (at >= 0 && at < kConfigPlanRows) plan[static_cast<std::size_t>(at)] = row;
    ++n;
  };
  if (planKind == 0 || planKind == 7) {
    const bool assign = planKind == 7;
    // A slot gives two neighbouring rows: the first takes the mark, while the second, with style
    // 3, shows the details. When assigning, slots 0 and 1 get style 3 on their first row too, and
    // slot 2 becomes the first choosable one.
    for (int s = 0; s < kClSlots; ++s) {
      ConfigPlanRow first{0, 0, 0, 1, 1, s, 0};
      ConfigPlanRow second{0, 3, 0, 1, 1, s, 1};
      const int firstChoosable = assign ? 2 : 0;
      if (assign && s < 2) first.style = 3;
      // The first choosable row starts the selection group unless the source line has already
      // opened it. With groupOpened set, the configurations join the source line's group, so the
      // source and a configuration are alternatives in one choice.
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
  // A row consists of seven integers, so the 12 rows of the configurations give 84.
  if (integers != nullptr) *integers = n * 7;
}

// Edits the name in the caller's struct and stores nothing in the preferences. A field other than
// 0 or a null configuration returns Cancelled before a screen is pushed, so current and depth stay
// as they are.
EventObject* EnterConfigurationName(CallContext& ctx, EventObject* current, int* depth, int field,
                                    PhysicalConfiguration* config, FlowOutcome* status) {
  if (field != 0 || config == nullptr) {
    if (status != nullptr) *status = FlowOutcome::Cancelled;
    return current;
  }
  const std::string part = config->name.empty() ? std::string() : Format(" (%s)", config->name.c_str());
  // Identifiers count from 0 while the user sees them from 1, so identifier 2 is shown as
  // configuration 3.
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
  FlowOutcome state = FlowOutcome::Cancelled;
  // The key has to be read before the pop below, because it is the screen object that tells
  // whether the user left with 'Z'. In that case the old name stays.
  if (screen->key != 'Z') {
    // The cut keeps the stored name within the limit announced on the screen, whatever length the
    // editor returns.
    config->name = typed.substr(0, kPhysicalNameMax);
    state = FlowOutcome::Done;
  }
  current = PopEventObject(ctx, screen, depth);
  if (status != nullptr) *status = state;
  return current;
}

namespace {

// What the marked lines of one Enter or Update picked.
struct ClPick {
  // A configuration or the source line was taken; configPicked below is set for a configuration
  // only.
  bool picked = false;
  // The user cancelled an edit, the configuration is disabled, or it was not accepted for the
  // target. The list is then shown again, even if picked is set.
  bool refused = false;
  bool configPicked = false;
  // An index into the working copies, unlike chosen_, which holds the configuration's identifier.
  int pickSlot = -1;
  // Set for a marked configuration even if it is refused afterwards. Mode 0 uses it to tell "edit
  // this one" from "finished".
  bool anyConfigLine = false;
};

// How far the list is: left without a choice, going on (the status of a
// finished list too), failed, or left with a choice; the caller gets the
// value (a choice as going on) as its status.
enum class ListState { kLeft = 0, kGoingOn = 1, kFailed = 2, kChosen = 4 };

// One showing of the list: the passes share the marks, the choice and the
// state, so each step is a member.
class ConfigListRun {
public:
  // mode is the request's with a sub-mode (50..59) split off.
  ConfigListRun(CallContext& ctx, EventObject* current, int* depth, const PhysicalConfigurationListRequest& args,
                int mode, int subMode)
      : ctx_(ctx), current_(current), depth_(depth), a_(args), mode_(mode), subMode_(subMode), skip_(args.skip) {}

  EventObject* Run(PhysicalConfigurationListOutcome* outcome, FlowOutcome* status);

private:
  void DescribeTarget();
  void ComposeTitle();
  bool RunPass();
  int PlanLines(ScreenHeader& header);
  void FillList(EventObject* list, std::vector<ScreenLine>& layout);
  void MarkFirstPass();
  void ApplyMarks(EventObject* list);
  bool TakeMarkedLines(bool update, ClPick& pick);
  void TakeConfigLine(const ConfigPlanRow& row, bool update, ClPick& pick);
  void TakeSourceLine(bool update, ClPick& pick);
  bool CheckPickAgainstTarget(ClPick& pick);
  void OfferPickAsDefault(const ClPick& pick);
  void StoreOptionLines();

  CallContext& ctx_;
  EventObject* current_;
  int* depth_;
  // The request is copied, but its pointers still lead to the caller's target, drive, bank count
  // and source configuration, which must outlive Run.
  const PhysicalConfigurationListRequest a_;
  const int mode_;
  const int subMode_;
  // Starts with the request's value and may be cleared later, so that the user gets to see the
  // list.
  int skip_;
  bool restoreLike_ = false;
  // True if a restore-like mode has an enabled source configuration; only then do those modes
  // offer the source line.
  bool sourceCounts_ = false;
  // Stays 0 when the bank count is unknown or not positive, which turns off both the capacity
  // check and the choice of a default by banks.
  int banks_ = 0;

  ListState state_ = ListState::kGoingOn;
  bool shown_ = false;
  // Set when a called screen has already reported the failure, so that Run does not report it a
  // second time.
  bool failureShown_ = false;
  // Identifier of the taken configuration. -1 stands for the source line and also for nothing
  // chosen yet, so it means something only together with the final status.
  int chosen_ = -1;
  ResultRecord r_ = InitResultRecord();
  ClPhrases phrases_;

  int objectKind_ = -1;
  std::string label_, locationName_, sourceLabel_, dremLabel_;
  ConfigChoiceOptions told_;
  std::string sourceWording_, sourceWord_;
  std::string title_;

  bool imageTarget_ = false;
  bool hasUpdate_ = false;
  std::vector<char> marks_; // the marks as they were after the last Enter or Update
  bool firstPass_ = true;
  ClOptions options_;

  // Of the current pass.
  std::array<PhysicalConfiguration, kClSlots> work_;
  ConfigPlan plan_{};
  int lines_ = 0;
};

// The labels of the target and the source, and the target's object kind.
void ConfigListRun::DescribeTarget() {
  // The target's own type wins; the title type serves requests that name no single target. Modes 1
  // and 7 act on one medium, so for them a missing target is a failure even if a title type is
  // given.
  const ImageType imageType = a_.target != nullptr ? a_.target->imageType : a_.titleImageType;
  if (imageType == kImageTypeNotChosen || (restoreLike_ && a_.target == nullptr)) {
    r_ = MakeResult(2426, 'F', "Internal error. Image information is missing. QORV can not continue");
    return;
  }
  // From here on each step runs only while the result is good, so the first failure is the one
  // that gets reported.
  r_ = GetImageTypeObjectKind(ctx_, imageType, objectKind_);
  ImageTypeInfo info;
  int present = 0;
  if (r_.ok())
    r_ = objectKind_ == kKindOsFile ? GetImageTypeOsInfo(ctx_, imageType, info, present)
                                    : GetImageTypeInfo(ctx_, imageType, info, present);
  SamplerType sampler = kSamplerNone;
  if (r_.ok() && present != 1)
    r_ = MakeResult(2431, 'F',
                    Format("Internal error. No meta information can be found for the requested image type. Reasoncode is %d. QORV can not continue.",
                           imageType.value()));
  if (r_.ok()) r_ = GetImageTypeSamplerType(ctx_, imageType, sampler);
  // The configurations apply to this one sampler type, so an image of another sampler ends the run
  // before any list appears.
  if (r_.ok() && sampler != kSamplerEmulatorII)
    r_ = MakeResult(2425, 'F',
                    Format("Internal error. No configurations can be defined for this type of image. Reasoncode is %d. QORV can not continue",
                           imageType.value()));
  if (r_.ok())
    r_ = GetImageTypeLabel(ctx_, imageType, kLongName, kAsWritten, kAsWritten, kKeepPunctuation, kWithFamily,
                           kFirstFamilyVariant, label_);
  // Real disks keep their plain label; the other kinds are files, and the title should say so.
  if (r_.ok() && objectKind_ != kKindFloppyDisk && objectKind_ != kKindHardDisk) label_ += " file";
  if (r_.ok() && a_.target != nullptr) {
    DetailTextRecord texts;
    DescribeLocation(ctx_, *a_.target, &texts);
    locationName_ = texts.taggedShortName.empty() ? texts.shortName : texts.taggedShortName;
  }
  if (r_.ok() && a_.sourceImageType >= 0)
    (void)GetImageTypeLabel(ctx_, a_.sourceImageType, kLongName, kAsWritten, kAsWritten, kKeepPunctuation,
                            kWithFamily, kFirstFamilyVariant, sourceLabel_); // a missing label only leaves the text empty
}

void ConfigListRun::ComposeTitle() {
  const LocationRecord* target = a_.target;
  const bool disk = objectKind_ == kKindFloppyDisk || objectKind_ == kKindHardDisk;
  const std::string prefix = target != nullptr && disk ? "THE " : "";
  const std::string shownLabel = target != nullptr && disk ? Format("%s IN DRIVE", label_.c_str()) : label_;
  // Leaves room for the blank between label and name on an 80 column line. With "THE " (4) and a
  // label of 30 characters the name gets 79 - 34 = 45, and 4 + 30 + 1 + 45 makes 80.
  const int nameWidth = 79 - static_cast<int>(shownLabel.size() + prefix.size());
  const std::string name = ClShorten(ctx_, locationName_, nameWidth);
  std::string subLine;
  if (subMode_ == 2)
    subLine = target != nullptr ? "\nIF IT DOES NOT CONTAIN AN OPERATING SYSTEM YET"
                                : "\nIF THEY DON'T CONTAIN AN OPERATING SYSTEM YET";
  else if (subMode_ == 3)
    subLine = target != nullptr ? "\nIF IT DOES NOT CONTAIN AN OPERATING SYSTEM YET OR IF ITS OS IS UNKNOWN"
                                : "\nIF THEY DON'T CONTAIN AN OPERATING SYSTEM YET OR IF THEIR OS IS UNKNOWN";
  std::string title;
  // The order of the tests matters: modes 1 and 7 are taken by the restore-like branch, and mode 5
  // is split by whether there is a target. What is left for the last branch is assigning a
  // medium's format.
  if (mode_ == 0) title = Format("DEFINE PHYSICAL CONFIGURATIONS FOR %s", phrases_.samplerLong.c_str());
  else if (mode_ == 2) title = "PLEASE SELECT A SOURCE PHYSICAL CONFIGURATION";
  else if (restoreLike_)
    title = Format("PLEASE SELECT A PHYSICAL CONFIGURATION FOR\n%s%s %s", prefix.c_str(), shownLabel.c_str(), name.c_str());
  else if (mode_ == 5 && target != nullptr)
    title = Format("PLEASE SELECT A PHYSICAL CONFIGURATION FOR BEING SAVED ON\n%s%s %s%s", prefix.c_str(),
                   shownLabel.c_str(), name.c_str(), subLine.c_str());
  else if (mode_ == 5)
    title = Format("PLEASE SELECT A PHYSICAL CONFIGURATION FOR BEING SAVED ON\nTHE %s %sS%s%s",
                   told_.targetFlag == 1 ? "TARGET" : "SELECTED", label_.c_str(),
                   told_.detectionFlag == 1 ? "\n(IF QORV DETECTS THAT THE OPERATING SYSTEM BEING COPIED IS AN HARD DISK OS)" : "",
                   subLine.c_str());
  else
    title = Format("PLEASE DEFINE TO WHICH CONFIGURATION THE PHYSICAL FORMAT PARAMETERS OF\n%s%s %s\nSHOULD BE ASSIGNED",
                   prefix.c_str(), shownLabel.c_str(), name.c_str());
  title_ = UpperCaseCopy(title);
}

EventObject* ConfigListRun::Run(PhysicalConfigurationListOutcome* outcome, FlowOutcome* status) {
  restoreLike_ = mode_ == 1 || mode_ == 7;
  sourceCounts_ = restoreLike_ && a_.sourceConfiguration != nullptr && a_.sourceConfiguration->enabled == 1;
  banks_ = restoreLike_ && a_.bankCount != nullptr && *a_.bankCount > 0 ? *a_.bankCount : 0;
  // The preferences ask for the source's configuration here, but there is no enabled one. Skipping
  // the list would silently take another configuration, so the list is shown after all.
  if ((mode_ == 1 && !sourceCounts_ && Prefs().PhysicalConfigOption5 == 0) ||
      (mode_ == 7 && !sourceCounts_ && Prefs().PhysicalConfigOption2 == 0))
    skip_ = 0;

  r_ = BuildClPhrases(ctx_, &phrases_);
  // Modes 0 and 2 concern no target. Their object kind stays -1, which also keeps imageTarget_
  // false.
  if (r_.ok() && mode_ != 0 && mode_ != 2) DescribeTarget();
  if (r_.ok())
    (void)GetImageTypeLabel(ctx_, kImageTypeEmuIIDremConfig, kLongName, kAsWritten, kAsWritten, kKeepPunctuation,
                            kWithFamily, kFirstFamilyVariant, dremLabel_);
  int packed = a_.packedOptions;
  // The request stays constant, so the unpacking works on a local copy of its value. This has to
  // come before the wording and the title, which both read told_.
  if (mode_ == 5 || mode_ == 6) PackConfigChoiceOptions(ctx_, 1, told_, &packed);
  ClSourceWords(mode_, told_.sourceValue, &sourceWording_, &sourceWord_);
  if (!r_.ok()) state_ = ListState::kFailed;

  ComposeTitle();
  imageTarget_ = objectKind_ == kKindHardDiskImage;
  hasUpdate_ = (restoreLike_ || mode_ == 5) && a_.noUpdate == 0;
  options_ = ReadClOptions();

  // A pass returns true when the list has to appear again, for instance after an update or a
  // refused pick.
  while (state_ == ListState::kGoingOn)
    if (!RunPass()) break;
  // A choice counts as going on when the status is worked out below, and so becomes Done.
  if (state_ == ListState::kChosen) state_ = ListState::kGoingOn;

  if (state_ == ListState::kFailed && !failureShown_) {
    current_ = ShowResultScreen(ctx_, r_, current_, 0, depth_);
    shown_ = true;
  }
  // Filled in however the run ends. After an Update followed by leaving, chosen can still hold the
  // updated configuration, so a caller must look at the status first.
  if (outcome != nullptr) *outcome = {.chosen = chosen_, .shown = shown_ ? 1 : 0};
  if (status != nullptr)
    *status = state_ == ListState::kGoingOn ? FlowOutcome::Done
              : state_ == ListState::kLeft  ? FlowOutcome::Cancelled
                                            : FlowOutcome::Failed;
  return current_;
}

// The header's legend and the plan of this pass's lines.
int ConfigListRun::PlanLines(ScreenHeader& header) {
  InitScreenHeader(ctx_, header);
  header.title = title_;
  header.selectionStyle = 1; // one configuration; the option lines are groups of their own
  int bottom = 0;
  // Lines needed below the configurations: one for not showing the screen again, and two more for
  // the cylinder and file options of an image target.
  if (restoreLike_) bottom = 1 + (imageTarget_ ? 2 : 0);
  if (mode_ == 5) bottom = 2;
  if (hasUpdate_) {
    LegendSlot& update = header.legend[0][0];
    update.key = 'U';
    update.label = "Update";
    header.legendRowCount = 1;
  }
  // A title of three lines contains two line breaks, hence the 1.
  int titleLines = 1 + static_cast<int>(std::count(title_.begin(), title_.end(), '\n'));
  int lines = CountListLinesForHeader(header, titleLines + 1, 0);
  // Mode 5 offers the source line in any case, while modes 1 and 7 need an enabled source
  // configuration.
  const bool withSource = mode_ == 5 || (restoreLike_ && sourceCounts_);
  // Mode 0 needs 12 configuration lines plus 6 options. With the source line and its blank
  // companion the base is 14, so mode 5 needs 16 and a restore to an image 17. These are minimums:
  // a screen with more room gets more lines.
  int needed = mode_ == 0 ? 18 : mode_ == 2 || mode_ == 3 ? 12 : (withSource ? 14 : 12) + bottom;
  if (mode_ == 2 || mode_ == 3) lines = 12;
  lines = std::max(lines, needed);

  // The plan starts from scratch, so rows that no block fills keep their default values.
  plan_ = ConfigPlan{};
  int top = 0;
  if (withSource) {
    BuildConfigListRowPlan(ctx_, 1, 0, 0, plan_, nullptr, nullptr);
    top = 2;
  }
  BuildConfigListRowPlan(ctx_, mode_ == 3 ? 7 : 0, withSource ? 1 : 0, top, plan_, nullptr, nullptr);
  // Options are addressed by line number from 1 and placed from the bottom upwards, so spare lines
  // end up between the configurations and the options.
  auto option = [&](int line, int kind) { BuildConfigListRowPlan(ctx_, kind, 0, line - 1, plan_, nullptr, nullptr); };
  if (mode_ == 0) {
    option(lines - 5, 2);
    option(lines - 4, 9);
    option(lines - 3, 3);
    option(lines - 2, 6);
    option(lines - 1, 10);
    option(lines, 4);
  } else if (restoreLike_) {
    // Formatting and copying have separate "show" preferences, so the same text on the last line
    // needs a different kind in each mode.
    option(lines, mode_ == 1 ? 2 : 9);
    if (imageTarget_) {
      option(lines - 1, 8);
      option(lines - 2, 11);
    }
  } else if (mode_ == 5) {
    option(lines, 3);
  }
  return lines;
}

// The texts of the lines and the layout that tells the list their kinds.
void ConfigListRun::FillList(EventObject* list, std::vector<ScreenLine>& layout) {
  int groups = 0;
  // The layout gets one entry per list line in the same order, because the list screen matches the
  // two by position.
  for (int i = 0; i < lines_; ++i) {
    const ConfigPlanRow& row = plan_[static_cast<std::size_t>(i)];
    // Mode 0 words these options as "always show", the other modes as "don't show anymore". The
    // mark's meaning is therefore reversed outside mode 0, and MarkFirstPass and StoreOptionLines
    // must both follow that.
    const std::string showWord = "Don't show this screen anymore";
    std::string text = " ";
    switch (row.kind) {
    case 0: {
      const PhysicalConfiguration& c = work_[static_cast<std::size_t>(row.slot)];
      text = row.subLine == 0 ? ClFirstLine(ctx_, c) : ClSecondLine(ctx_, c);
      break;
    }
    case 1: text = row.subLine == 0 ? Format("Use Physical Configuration from %s", sourceWording_.c_str()) : " "; break;
    case 2: text = mode_ == 0 ? Format("Always show this screen when formatting %s", phrases_.samplerShort.c_str()) : showWord; break;
    case 3: text = mode_ == 0 ? Format("Always show this screen when copying HD OS to %s", phrases_.floppy.c_str()) : showWord; break;
    case 4: text = Format("Use default configuration when copying HD OS to %s", phrases_.floppy.c_str()); break;
    case 6: text = Format("Use config of source OS when formatting %s", phrases_.samplerShort.c_str()); break;
    case 8: text = "Generate an additional cylinder (e.g. for DREM)"; break;
    case 9: text = mode_ == 0 ? Format("Always show this screen when copying %s", phrases_.samplerShort.c_str()) : showWord; break;
    case 10: text = Format("Use config of source HD/img when copying %s", phrases_.samplerShort.c_str()); break;
    case 11:
      text = Format("Generate %s %s", GetIndefiniteArticle(ctx_, dremLabel_, 0).c_str(), (dremLabel_ + " file").c_str());
      break;
    default: break;
    }
    SetScreenLine(*list, i + 1, text);
    // A running count serves as group number: it goes up at each row that starts a group, and the
    // rows after it carry the same number. With a source line, that line and the configurations
    // share group 1, and the first option becomes group 2.
    groups += row.groupStart;
    ScreenLine kindLine = NewScreenLine();
    kindLine.selected = static_cast<char>(row.style);
    kindLine.columns[0] = Format("%d", groups);
    kindLine.columns[1] = Format("%d", row.flagA);
    kindLine.columns[2] = Format("%d", row.flagB);
    layout.push_back(kindLine);
  }
}

// The marks of the first showing: the option lines from their preferences,
// and the source line or the first enabled candidate configuration.
void ConfigListRun::MarkFirstPass() {
  const ClOptions& options = options_;
  marks_.assign(static_cast<std::size_t>(lines_), 0);
  bool sourceMarked = false;
  for (int i = 0; i < lines_; ++i) {
    const ConfigPlanRow& row = plan_[static_cast<std::size_t>(i)];
    bool m = false;
    if (mode_ == 0) {
      // A mark here means "show" or "use the source", so the two "ignore" values are tested
      // against 0. In the branch below a mark means "don't show", so the show values are.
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
      // The source line is marked if the preference favours the source. In modes 1 and 7 the
      // source's configuration must also be usable.
      m = (mode_ == 1 && sourceCounts_ && options.ignoreSourceOs == 0) ||
          (mode_ == 7 && sourceCounts_ && options.ignoreSourceCopy == 0) || (mode_ == 5 && options.useDefaultHdos == 0);
      sourceMarked = m;
    }
    marks_[static_cast<std::size_t>(i)] = m ? 1 : 0;
  }
  std::vector<int> candidates;
  // The candidates are listed by priority. For a restore the caller's preselection comes first,
  // then the default for the bank count: 23 banks lead to the 23 bank default, 24 to the other.
  // With an unknown count both are tried, the smaller first.
  if (restoreLike_) {
    candidates.push_back(a_.preselectedId);
    if (banks_ == 0) {
      candidates.push_back(DefaultConfig23Banks());
      candidates.push_back(DefaultConfig46Banks());
    } else {
      candidates.push_back(banks_ <= 23 ? DefaultConfig23Banks() : DefaultConfig46Banks());
    }
  } else if (mode_ == 2) {
    candidates.push_back(a_.sourceConfiguration != nullptr ? a_.sourceConfiguration->identifier : -1);
  } else if (mode_ == 3) {
    candidates = {a_.preselectedId, DefaultHdosCopyConfig()};
  } else if (mode_ == 5) {
    candidates = {DefaultHdosCopyConfig()};
  }
  // Source and configurations form one choice, so a marked source line rules out a second mark.
  // Mode 0 has no candidates and starts with no configuration marked.
  if (sourceMarked || candidates.empty()) return;
  int markSlot = -1;
  for (const int c : candidates) {
    if (c == -1) continue;
    // A candidate counts only if it is enabled, and slots 0 and 1 are left out when assigning
    // because their lines cannot be chosen there.
    for (int s = 0; s < kClSlots && markSlot < 0; ++s) {
      const PhysicalConfiguration& w = work_[static_cast<std::size_t>(s)];
      if (w.identifier == c && w.enabled == 1 && (mode_ != 3 || s >= 2)) markSlot = s;
    }
    if (markSlot >= 0) break;
  }
  // Without a match the first slot is marked, even if it is disabled; in modes 1, 5 and 7
  // TakeConfigLine refuses it in that case. Mode 3 gets no mark, since slot 0 is not choosable
  // there.
  if (markSlot < 0 && mode_ != 3) markSlot = 0;
  for (int i = 0; i < lines_ && markSlot >= 0; ++i) {
    const ConfigPlanRow& row = plan_[static_cast<std::size_t>(i)];
    if (row.kind == 0 && row.subLine == 0 && row.slot == markSlot) marks_[static_cast<std::size_t>(i)] = 1;
  }
}

// Each pass builds a new list object, so the remembered marks have to be carried over to it. The
// count is set together with the flags so that the two agree.
void ConfigListRun::ApplyMarks(EventObject* list) {
  int marked = 0;
  for (int i = 0; i < lines_; ++i) {
    list->lines[static_cast<std::size_t>(i)].selected = marks_[static_cast<std::size_t>(i)];
    marked += marks_[static_cast<std::size_t>(i)];
  }
  list->selectedCount = marked;
}

// One showing of the list and what its keys did; false leaves the loop.
bool ConfigListRun::RunPass() {
  options_ = ReadClOptions();
  // Loading on each pass brings in what an edit has stored and drops whatever a cancelled edit may
  // have left in the working copy.
  for (int s = 0; s < kClSlots && r_.ok(); ++s) r_ = GetPhysicalConfig(ctx_, s, &work_[static_cast<std::size_t>(s)]);
  if (!r_.ok()) {
    state_ = ListState::kFailed;
    return false;
  }
  // Mode 2 shows the source's version of the configuration in place of the stored one. The
  // replacement lives in the working copies only, which is why this mode must not write them back.
  if (mode_ == 2 && a_.sourceConfiguration != nullptr)
    for (auto& c : work_)
      if (c.identifier == a_.sourceConfiguration->identifier) c = *a_.sourceConfiguration;

  ScreenHeader header;
  lines_ = PlanLines(header);
  EventObject* list = PushEventObject(ctx_, current_, depth_, kClListType);
  std::vector<ScreenLine> layout;
  FillList(list, layout);
  // Preferences decide the marks once. Later passes keep what the user marked last.
  if (firstPass_) {
    firstPass_ = false;
    MarkFirstPass();
  }
  ApplyMarks(list);

  // Skipping behaves as if Enter had been pressed on the first marks, so the same checks run as
  // for a visible list. shown_ stays false, which tells the caller that the user saw nothing so
  // far.
  if (skip_ == 1) {
    list->key = 'D';
    list->item = 0;
  } else {
    shown_ = true;
    r_ = RunListScreen(ctx_, list, header, nullptr,
                       {.layout = 3, .selectionMode = kSelectByKinds, .acceptEmpty = mode_ == 0 || restoreLike_ ? 1 : 0},
                       &layout);
    if (!r_.ok()) {
      current_ = PopEventObject(ctx_, list, depth_);
      state_ = ListState::kFailed;
      return false;
    }
  }
  // Key, item and marks are copied while the list object is still on the stack; nothing reads it
  // after the pop.
  const char key = list->key;
  const int item = list->item;
  std::vector<char> now(static_cast<std::size_t>(lines_), 0);
  for (int i = 0; i < lines_; ++i) now[static_cast<std::size_t>(i)] = list->lines[static_cast<std::size_t>(i)].selected == 1 ? 1 : 0;
  current_ = PopEventObject(ctx_, list, depth_);

  // Update sits in the first legend slot, so it comes back as 'X' with item 0.
  const bool update = hasUpdate_ && key == 'X' && item == 0;
  const bool enter = key == 'D';
  if (key == 'Z') {
    // Leaving mode 0 still saves the option lines further down, so the current marks must be taken
    // over here. In the other modes leaving discards them.
    if (mode_ == 0) marks_ = now;
    state_ = ListState::kLeft;
  } else if (enter || update) {
    marks_ = now;
    ClPick pick;
    if (!TakeMarkedLines(update, pick)) return false;
    // The check needs a bank count and a target, and an update is not a choice yet. A refusal does
    // not end the run; it is only noted in pick.
    if (restoreLike_ && !update && banks_ > 0 && a_.target != nullptr && pick.picked && !pick.refused &&
        !CheckPickAgainstTarget(pick))
      return false;
    // The question makes sense only if the user chose a configuration personally, so a skipped
    // list, an update and a refused pick do not lead to it. It comes after the target check, so a
    // configuration that was turned down cannot become the default.
    if (shown_ && skip_ == 0 && pick.configPicked && !pick.refused && !update) OfferPickAsDefault(pick);
    // A refusal of what the skip flag took would come back on every pass:
    // the user chooses on the list instead.
    if (pick.refused) skip_ = 0;
    // Mode 0 ends on Enter with no configuration marked; a marked one has been edited, and the
    // list returns. Other modes end on an accepted pick, while Update returns to the list.
    const bool leave = mode_ == 0 ? !pick.anyConfigLine : !update && pick.picked && !pick.refused;
    if (leave) state_ = ListState::kChosen;
  }

  if (state_ == ListState::kFailed) return false;
  if (enter || update || (key == 'Z' && mode_ == 0)) StoreOptionLines();
  // The choice sets the preference for the next time: 1 if a configuration is chosen, 0 if chosen_
  // is -1. Modes 1 and 7 do this only if a source line was offered, since otherwise there was
  // nothing to decide between.
  if (mode_ == 5) Prefs().UseSourceOsConfig = chosen_ != -1 ? 1 : 0;
  if (mode_ == 1 && sourceCounts_) Prefs().PhysicalConfigOption5 = chosen_ != -1 ? 1 : 0;
  if (mode_ == 7 && sourceCounts_) Prefs().PhysicalConfigOption2 = chosen_ != -1 ? 1 : 0;
  return state_ != ListState::kLeft && state_ != ListState::kChosen;
}

// The marked configuration and source lines; false after a failure.
bool ConfigListRun::TakeMarkedLines(bool update, ClPick& pick) {
  // The index runs over all lines, but only first lines of configurations and the source line act
  // here; marked option lines wait for StoreOptionLines. The loop ends as soon as an edit or a
  // store has failed.
  for (int i = 0; i < lines_ && state_ == ListState::kGoingOn; ++i) {
    if (marks_[static_cast<std::size_t>(i)] != 1) continue;
    const ConfigPlanRow& row = plan_[static_cast<std::size_t>(i)];
    if (row.kind == 0 && row.subLine == 0) TakeConfigLine(row, update, pick);
    else if (row.kind == 1 && row.subLine == 0) TakeSourceLine(update, pick);
  }
  if (state_ != ListState::kGoingOn) return false;
  if (mode_ != 2) ValidatePrefTable(ctx_, PrefTable::PhysicalConfigurations);
  return true;
}

// A marked configuration: edited where the mode or Update asks, stored, and
// taken unless it is refused or disabled.
void ConfigListRun::TakeConfigLine(const ConfigPlanRow& row, bool update, ClPick& pick) {
  pick.anyConfigLine = true;
  PhysicalConfiguration& slot = work_[static_cast<std::size_t>(row.slot)];
  bool taken = true;
  if (mode_ == 0 || mode_ == 3 || update) {
    // The editor works on copies of the three defaults. They go back to the preferences only when
    // it ends with Done, so a cancelled edit changes no default.
    int hdos = DefaultHdosCopyConfig(), d23 = DefaultConfig23Banks(), d46 = DefaultConfig46Banks();
    int edShown = 0;
    FlowOutcome edStatus = FlowOutcome::Cancelled;
    current_ = EditPhysicalConfiguration(ctx_, current_, depth_, mode_ == 3 ? 1 : 0, a_.target, a_.bankCount, &slot,
                                         {&hdos, &d23, &d46, &edShown, &edStatus});
    if (edShown == 1) shown_ = true;
    if (edStatus == FlowOutcome::Failed) {
      state_ = ListState::kFailed;
      // The editor has reported its own failure, so Run must only pass on the status.
      failureShown_ = true;
      return;
    }
    taken = edStatus == FlowOutcome::Done;
    if (taken) {
      DefaultHdosCopyConfig() = hdos;
      DefaultConfig23Banks() = d23;
      DefaultConfig46Banks() = d46;
    }
  }
  if (!taken) {
    pick.refused = true;
    return;
  }
  if (mode_ != 2) {
    // All six are checked before one of them is written, so an invalid configuration stops the
    // store and leaves the stored table as it was.
    for (const PhysicalConfiguration& c : work_) {
      if (ValidatePhysicalConfiguration(ctx_, c, DefaultHdosCopyConfig(), DefaultConfig23Banks(),
                                        DefaultConfig46Banks(), nullptr, nullptr, nullptr) == 0) {
        r_ = MakeResult(2429, 'F',
                        Format("Internal error. Physical format configuration is invalid. Reasoncode is %d. QORV can not continue",
                               c.identifier));
        break;
      }
    }
    for (int s = 0; s < kClSlots && r_.ok(); ++s) r_ = SetPhysicalConfig(ctx_, s, work_[static_cast<std::size_t>(s)]);
    if (!r_.ok()) {
      state_ = ListState::kFailed;
      return;
    }
  }
  // Update and mode 0 let disabled configurations pass, as editing is how one gets enabled. In
  // mode 3 the edit has already been stored at this point; just the choice is refused.
  if ((restoreLike_ || mode_ == 3 || mode_ == 5) && !update && slot.enabled == 0) {
    shown_ = true;
    TemporaryScreen notice(ctx_, depth_, kPromptScreenType);
    SetScreenLine(*notice, 1,
                  Format("The selected configuration %d%s is not enabled.", slot.identifier + 1,
                         ClNamePart(slot.name).c_str()));
    SetScreenLine(*notice, 2, " ");
    SetScreenLine(*notice, 3, "Please select another configuration. Press any key...");
    ShowWarningPrompt(ctx_, notice.get());
    pick.refused = true;
    return;
  }
  // After an Update this is set as well, but RunPass does not leave then, and the next Enter
  // decides anew.
  chosen_ = slot.identifier;
  pick.picked = true;
  pick.configPicked = true;
  pick.pickSlot = row.slot;
}

// The marked source line: the source's own configuration, which Update
// cannot change.
void ConfigListRun::TakeSourceLine(bool update, ClPick& pick) {
  if (update) {
    shown_ = true;
    TemporaryScreen notice(ctx_, depth_, kPromptScreenType);
    SetScreenLine(*notice, 1, "It's not possible to update the physical configuration of the");
    SetScreenLine(*notice, 2, Format("%s %s.", sourceWord_.c_str(), sourceLabel_.c_str()));
    SetScreenLine(*notice, 3, " ");
    SetScreenLine(*notice, 4, "Press any key...");
    ShowWarningPrompt(ctx_, notice.get());
  }
  // The source line counts as picked even after the notice, but configPicked stays false, so the
  // source is never offered as a default.
  chosen_ = -1;
  pick.picked = true;
}

// The picked configuration against the target's bank capacity; false after a
// failure.
bool ConfigListRun::CheckPickAgainstTarget(ClPick& pick) {
  PhysicalConfiguration checked;
  // -1 means the source line was taken, so the source's own configuration is checked. Otherwise it
  // is read from the stored table by slot, after TakeConfigLine has written the working copies
  // there.
  if (chosen_ == -1) {
    if (a_.sourceConfiguration == nullptr) {
      r_ = MakeResult(2460, 'F',
                      Format("Internal error. No configuration of %s %s available, so it can't be validated against its bank capacity. QORV can not continue",
                             sourceWord_.c_str(), sourceLabel_.c_str()));
      state_ = ListState::kFailed;
      return false;
    }
    checked = *a_.sourceConfiguration;
  } else {
    r_ = GetPhysicalConfig(ctx_, pick.pickSlot, &checked);
    if (!r_.ok()) {
      state_ = ListState::kFailed;
      return false;
    }
  }
  ConfigTargetQuestion question;
  question.restoreFlag = mode_ == 7 ? 1 : 0;
  question.check.target = *a_.target;
  question.check.drive = a_.targetDrive;
  question.check.size = a_.targetSize;
  question.check.bankCount = banks_;
  question.check.layoutFlag = a_.layoutFlag;
  question.sourceImageType = a_.sourceImageType;
  // The output values start as "not accepted" and "not shown", so a check that leaves them alone
  // counts as a refusal.
  int accepted = 0, checkShown = 0;
  FlowOutcome checkStatus = FlowOutcome::Cancelled;
  current_ = CheckConfigurationAgainstTarget(ctx_, current_, depth_, question, checked, &accepted, &checkShown,
                                             &checkStatus);
  if (checkShown == 1) shown_ = true;
  if (checkStatus == FlowOutcome::Failed) {
    state_ = ListState::kFailed;
    failureShown_ = true;
    return false;
  }
  // Not accepted is no failure: the true below keeps the run alive, and the refusal brings the
  // list back.
  if (accepted != 1) pick.refused = true;
  return true;
}

// Asks whether a picked configuration that is not the default for its use
// becomes the default.
void ConfigListRun::OfferPickAsDefault(const ClPick& pick) {
  const PhysicalConfiguration& slot = work_[static_cast<std::size_t>(pick.pickSlot)];
  const std::string part = ClNamePart(slot.name);
  // When formatting, the bank count selects the default to compare with: 23 banks or fewer use
  // one, 24 or more the other. Without a bank count it is unclear which default is meant, so
  // nothing is asked; mode 7 has no question either.
  if (mode_ == 1 && banks_ > 0 &&
      ((banks_ <= 23 && slot.identifier != DefaultConfig23Banks()) ||
       (banks_ >= 24 && slot.identifier != DefaultConfig46Banks()))) {
    TemporaryScreen q(ctx_, depth_, kPromptScreenType);
    int n = 0;
    SetScreenLine(*q, ++n, Format("The selected configuration %d%s is currently not", slot.identifier + 1, part.c_str()));
    SetScreenLine(*q, ++n, "defined as the default configuration when formatting");
    SetScreenLine(*q, ++n, Format("%s for %d banks.", phrases_.samplerShort.c_str(), banks_));
    SetScreenLine(*q, ++n, "Do you want the selected configuration to become the default when");
    SetScreenLine(*q, ++n, Format("formatting %s for %d banks ?", phrases_.samplerShort.c_str(), banks_));
    SetScreenLine(*q, ++n, " ");
    SetScreenLine(*q, ++n, "Press [Y]es to make it the default configuration,");
    SetScreenLine(*q, ++n, "or any other key to continue...");
    ConfirmYesNo(ctx_, q.get());
    // The prompt reports a yes as key 'D'; with another key the default stays. The accessor
    // returns a reference, so the assignment changes the preference itself.
    if (q->key == 'D') (banks_ < 24 ? DefaultConfig23Banks() : DefaultConfig46Banks()) = slot.identifier;
  } else if (mode_ == 5 && slot.identifier != DefaultHdosCopyConfig()) {
    TemporaryScreen q(ctx_, depth_, kPromptScreenType);
    int n = 0;
    SetScreenLine(*q, ++n, Format("The selected configuration %d%s is currently", slot.identifier + 1, part.c_str()));
    SetScreenLine(*q, ++n, "not defined as the default configuration when copying");
    SetScreenLine(*q, ++n, Format("a hard disk operating system to %s.", phrases_.floppy.c_str()));
    SetScreenLine(*q, ++n, "Do you want the selected configuration to become the default when");
    SetScreenLine(*q, ++n, Format("copying a hard disk operating system to %s ?", phrases_.floppy.c_str()));
    SetScreenLine(*q, ++n, " ");
    SetScreenLine(*q, ++n, "Press [Y]es to make it the default configuration,");
    SetScreenLine(*q, ++n, "or any other key to continue...");
    ConfirmYesNo(ctx_, q.get());
    if (q->key == 'D') DefaultHdosCopyConfig() = slot.identifier;
  }
}

// The option lines on the screen go to their preferences.
void ConfigListRun::StoreOptionLines() {
  Preferences& p = Prefs();
  for (int i = 0; i < lines_; ++i) {
    const ConfigPlanRow& row = plan_[static_cast<std::size_t>(i)];
    // Configuration and source lines also carry marks, but those say what was picked and are no
    // settings.
    if (!ClIsOptionKind(row.kind)) continue;
    const int m = marks_[static_cast<std::size_t>(i)];
    // Turns the mark back into "show the screen". In mode 0 a mark stores 1, while elsewhere a
    // mark on "don't show" stores 0.
    const int show = mode_ == 0 ? m : 1 - m;
    switch (row.kind) {
    case 2: p.PhysicalConfigOption4 = show; break;
    case 3: p.AskPhysicalConfig = show; break;
    case 9: p.PhysicalConfigOption1 = show; break;
    case 4: p.UseSourceOsConfig = m; break;
    // These two preferences mean "ignore the source" while the lines say "use the source", so a
    // mark stores 0.
    case 6: p.PhysicalConfigOption5 = 1 - m; break;
    case 10: p.PhysicalConfigOption2 = 1 - m; break;
    case 8: p.AddExtraCylinder = m; break;
    case 11: p.GenerateDremFile = m; break;
    default: break;
    }
  }
}

} // namespace

EventObject* ShowPhysicalConfigurationList(CallContext& ctx, EventObject* current, int* depth,
                                           const PhysicalConfigurationListRequest& request,
                                           PhysicalConfigurationListOutcome* outcome, FlowOutcome* status) {
  int mode = request.mode;
  int subMode = 0;
  // Values from 50 to 59 are mode 5 with a variant in the last digit: 52 becomes mode 5 with
  // sub-mode 2, which adds a condition to the title. A plain 5 has sub-mode 0.
  if (mode >= 50 && mode <= 59) {
    subMode = mode - 50;
    mode = 5;
  }
  ConfigListRun run(ctx, current, depth, request, mode, subMode);
  return run.Run(outcome, status);
}

// Finds the configuration without asking if it can, and falls back to the list in mode 5
// otherwise. *configIndex is written only when the status is Done, so the caller's value survives
// a cancel or a failure. A result of -1 from the list stands for the source's configuration.
EventObject* ChoosePhysicalConfiguration(CallContext& ctx, EventObject* current, int* depth,
                                         const PhysicalConfigurationChoice& choice, int* configIndex,
                                         ResultRecord* unshown, FlowOutcome* status, int* asked) {
  if (unshown != nullptr) *unshown = InitResultRecord();
  if (asked != nullptr) *asked = 0;
  std::int32_t index = -1, ask = 0;
  const ResultRecord r =
      DeterminePhysicalConfigIndex(ctx, {.callerIndex = 0, .sourceType = choice.sourceImageType,
                                         .targetType = choice.targetImageType, .askAllowed = choice.askAllowed},
                                   choice.source, &index, &ask);
  if (!r.ok()) {
    current = ShowResultScreen(ctx, r, current, 0, depth);
    if (status != nullptr) *status = FlowOutcome::Failed;
    // The error screen counts as something the user has seen.
    if (asked != nullptr) *asked = 1;
    return current;
  }
  FlowOutcome state = FlowOutcome::Done;
  if (ask == 1) {
    LocationRecord target = choice.target;
    DriveInfo drive = choice.drive != nullptr ? *choice.drive : DriveInfo{};
    // An empty record stands for "no single target". A null pointer then makes the title speak of
    // the selected or target media in general.
    const bool hasTarget = !target.fullPath.empty() || !target.name.empty();
    PhysicalConfigurationListOutcome listed;
    current = ShowPhysicalConfigurationList(ctx, current, depth,
                                            {.mode = 50 + choice.subMode,
                                             .packedOptions = choice.packedOptions,
                                             .target = hasTarget ? &target : nullptr,
                                             .targetDrive = &drive,
                                             .titleImageType = choice.targetImageType,
                                             .sourceImageType = choice.sourceImageType},
                                            &listed, &state);
    index = listed.chosen;
    if (asked != nullptr) *asked = listed.shown;
  }
  if (state == FlowOutcome::Done && configIndex != nullptr) *configIndex = index;
  if (status != nullptr) *status = state;
  // Clears the key left over from the screens shown here, so that the caller does not take it for
  // a new input.
  if (current != nullptr) current->key = 0;
  return current;
}

// Takes the first marked item of the selection screen and opens the list in mode 3 for it, where
// the chosen configuration is edited with that medium as target.
EventObject* AssignSelectionToConfiguration(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status) {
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
    // Screen lines and source list run in parallel, so line i belongs to entry i. The size test
    // covers a marked line that has no entry behind it; the search then goes on to the next mark.
    for (std::size_t i = 0; i < screen->lines.size() && !have; ++i) {
      if (screen->lines[i].selected != 1) continue;
      if (screen->type == 190) {
        const std::vector<OsInfo>* list = screen->source.osList.get();
        if (list != nullptr && i < list->size()) {
          // The location is copied into a local that lives until the list returns, because the
          // request below holds just a pointer to it.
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
    if (!have) r = MakeResult(kNoSelectedConfigItem);
  } else if (r.ok()) {
    r = MakeResult(kNoSelectedConfigItem);
  }
  if (!r.ok()) {
    if (status != nullptr) *status = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, current, 0, depth);
  }
  FlowOutcome state = FlowOutcome::Cancelled;
  current = ShowPhysicalConfigurationList(
      ctx, current, depth,
      {.mode = 3, .target = &medium, .titleImageType = medium.imageType, .sourceImageType = medium.imageType},
      nullptr, &state);
  if (status != nullptr) *status = state;
  return current;
}

} // namespace qorv
