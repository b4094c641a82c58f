/*
 * Runs four preference screens about Akai file names and image overwriting, and puts the chosen
 * answers into the shared Prefs() record. Each screen function sets the status to Done, fetches
 * label texts from the catalogue, composes an upper-case title and then runs a list; a failed
 * lookup goes to FailAkai before any preference is touched. Two screens use the plain preference
 * list, which counts its options from 1, while the two with a toggle go through RunNameScreen,
 * which counts from 0. Answers are stored only when the list ends with Done.
 */
#include "prefscreens/akai/akai_name_preferences.h"

#include <string>
#include <vector>

#include "base/format.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "prefscreens/preference_screen.h"
#include "screen/result_screen.h"
#include "screen/screen_header.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr int kHardDiskImageKind = 2;

// Callers chain this with Label and test r.ok() between the calls, so the first failure is the one
// that gets reported and later lookups are skipped.
ResultRecord FamilyName(CallContext& ctx, int form, std::string& out) {
  return GetSamplerTypeName(ctx, kSamplerAkai,
                            {.wording = {.form = form, .caseMode = kAllCapitals, .keepPunctuation = kKeepPunctuation}},
                            nullptr, &out, nullptr);
}

ResultRecord Label(CallContext& ctx, ImageType imageType, int form, int withFamily, std::string& out) {
  return GetImageTypeLabel(ctx, imageType, form, kAsWritten, kAllCapitals, kKeepPunctuation, withFamily,
                           kFirstFamilyVariant, out);
}

// Sets Failed whether or not a message appears, so a caller that turns messages off must still
// look at the status. With show false, a record of severity other than 'F' just hands the parent
// back; an 'F' record is displayed regardless.
EventObject* FailAkai(CallContext& ctx, const ResultRecord& r, EventObject* parent, int* depth, FlowOutcome& status,
                      bool show = true) {
  status = FlowOutcome::Failed;
  if (!show && r.severity != 'F') return parent;
  return ShowResultScreen(ctx, r, parent, 0, depth);
}

// The full-screen form of both name screens: two options, blank lines and
// the toggle on the bottom line of the list.
struct NameScreen {
  std::string title;
  std::string first;
  std::string second;
  // Used only when the screen is opened from a menu; a process gets kDontShowAgain in its place.
  std::string toggleText;
};

// value and show supply the initial marks and are written only after Done, so a cancelled or
// failed screen leaves the referenced preferences as they were. status is dereferenced after the
// run and must not be null; both callers pass the address of their st reference, which has a
// target even if their own caller gave none.
EventObject* RunNameScreen(CallContext& ctx, EventObject* parent, int* depth, const NameScreen& s, bool fromProcess,
                           int& value, int& show, FlowOutcome* status, bool showFailures) {
  // The title's own lines and one more are counted as taken, so a two-line title uses up three.
  const int n = CountFreeScreenLines(CountTextLines(ctx, s.title.c_str()) + 1);
  QuestionList list;
  const int first = list.AddQuestion({s.first, s.second}, value);
  // Filling has to come before the toggle is added. If n is 18, the list is padded to 17 and the
  // toggle takes the last place.
  list.FillTo(n - 1);
  const int toggle =
      list.AddToggle(fromProcess ? std::string(kDontShowAgain) : s.toggleText, ToggleMarked(fromProcess, show));
  QuestionListOptions options;
  options.eventType = kSimplePreferenceScreenType;
  options.layout = 2;
  options.numbering = 2;
  options.showFailure = showFailures;
  std::vector<int> marked;
  EventObject* current = RunQuestionList(ctx, parent, depth, s.title, list, options, &marked, status);
  if (*status == FlowOutcome::Done) {
    // The result is the option's place within the pair, 0 or 1, and negative when neither is
    // marked. In that last case the old value stays, but the toggle is still stored.
    const int v = MarkedOption(marked, first, 2);
    if (v >= 0) value = v;
    // fromProcess must be the same here as in ToggleMarked above: a menu's mark means show the
    // screen, a process's mark means stop showing it.
    show = ToggleValue(fromProcess, IsLineMarked(marked, toggle));
  }
  return current;
}

} // namespace

EventObject* ChooseAkaiFileNameSize(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* status) {
  FlowOutcome own = FlowOutcome::Done;
  // A null status is replaced by a local, so the rest can write and test st without checking.
  FlowOutcome& st = status != nullptr ? *status : own;
  st = FlowOutcome::Done;
  std::string family;
  std::string disk;
  std::string image;
  std::string hxc;
  ResultRecord r = FamilyName(ctx, kLongName, family);
  if (r.ok()) r = Label(ctx, kImageTypeAkaiFloppyDisk, kLongName, kWithoutFamily, disk);
  if (r.ok()) r = Label(ctx, kImageTypeAkaiFloppyImage, kLongName, kWithoutFamily, image);
  if (r.ok()) r = Label(ctx, kImageTypeAkaiHxcImage, kLongName, kWithoutFamily, hxc);
  if (!r.ok()) return FailAkai(ctx, r, parent, depth, st);
  const std::string title =
      UpperCaseCopy(Format("DEFINE THE MAXIMUM SIZE OF %s FILE NAMES CREATED BY QORV\nON %s %sS, %sS AND %sS",
                           family.c_str(), family.c_str(), disk.c_str(), image.c_str(), hxc.c_str()));
  // A reference into the stored preferences, counted from 0 where the list counts from 1. A stored
  // 1 marks option 2, the 10-character size; picking option 1 returns chosen 1 and stores 0.
  int& preference = Prefs().AkaiNameLength;
  int chosen = 0;
  EventObject* current =
      RunPlainPreferenceList(ctx, parent, depth, kSimplePreferenceScreenType, title,
                             {"File name size is max. 12 characters",
                              "File name size is max. 10 characters (S950 compatible, default)"},
                             preference + 1, &chosen, &st);
  // chosen starts at 0, so a Done that reports no option leaves the stored size alone.
  if (st == FlowOutcome::Done && chosen > 0) preference = chosen - 1;
  return current;
}

EventObject* ChooseOverwriteConfirmation(CallContext& ctx, EventObject* parent, int* depth, int mode,
                                         FlowOutcome* status) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = status != nullptr ? *status : own;
  st = FlowOutcome::Done;
  std::string title;
  if (mode == 0) {
    std::string image;
    std::string hxc;
    ResultRecord r = Label(ctx, kImageTypeAkaiFloppyImage, kLongName, kWithFamily, image);
    if (r.ok()) r = Label(ctx, kImageTypeAkaiHxcImage, kLongName, kWithFamily, hxc);
    if (!r.ok()) return FailAkai(ctx, r, parent, depth, st);
    // The plural is built in steps. With labels A and B this gives "A file", then "A files or B
    // file", and the s after the placeholder in the title makes the last noun plural as well.
    const std::string imageFile = Format("%s file", image.c_str());
    const std::string object = Format("%ss or %s file", imageFile.c_str(), hxc.c_str());
    title = UpperCaseCopy(Format("DEFINE WHETHER QORV SHOULD ALWAYS ASK FOR CONFIRMATION WHEN COPYING TO\n"
                                 "EXISTING %ss",
                                 object.c_str()));
  } else {
    std::string kind;
    const ResultRecord r = GetObjectKindNameEx(ctx, kHardDiskImageKind, kLongName, kAllCapitals, kKeepPunctuation, 0,
                                               kind);
    if (!r.ok()) return FailAkai(ctx, r, parent, depth, st);
    const std::string object = Format("%s file", kind.c_str());
    title = UpperCaseCopy(Format("DEFINE WHETHER QORV SHOULD ALWAYS ASK FOR CONFIRMATION\n"
                                 "COPYING TO OR DELETING FROM EXISTING %ss",
                                 object.c_str()));
  }
  // Mode 0 works on ConfirmDelete and every other mode on ConfirmOverwrite. In both, 0 is stored
  // for always asking and 1 for overwriting without confirmation.
  int& preference = mode == 0 ? Prefs().ConfirmDelete : Prefs().ConfirmOverwrite;
  int chosen = 0;
  EventObject* current = RunPlainPreferenceList(
      ctx, parent, depth, kSimplePreferenceScreenType, title,
      {"Yes, always ask for confirmation", "No, overwriting is allowed without asking for any confirmation"},
      preference + 1, &chosen, &st);
  if (st == FlowOutcome::Done && chosen > 0) preference = chosen - 1;
  return current;
}

EventObject* ChooseFileNameAssignment(CallContext& ctx, EventObject* parent, int* depth, int openedFrom,
                                      int direction, ImageType imageType, int showFailures, FlowOutcome* status) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = status != nullptr ? *status : own;
  st = FlowOutcome::Done;
  // Governs the failed lookups below and, passed on through RunNameScreen, the failures of the
  // list itself.
  const bool show = showFailures == 1;
  const std::vector<ImageType> types =
      imageType == kImageTypeNone
          ? std::vector<ImageType>{kImageTypeAkaiFloppyDisk, kImageTypeAkaiFloppyImage, kImageTypeAkaiHxcImage}
          : std::vector<ImageType>{imageType};
  std::string family;
  ResultRecord r = FamilyName(ctx, kLongName, family);
  if (!r.ok()) return FailAkai(ctx, r, parent, depth, st, show);
  std::string object;
  // Joins the labels into one phrase, adding "file" after those that are not disks. If A is a disk
  // and B and C are not, object grows from "A" to "A, B file" to "A, B file or C file". With a
  // single type only the first branch runs.
  for (std::size_t i = 0; i < types.size(); ++i) {
    std::string label;
    int kind = 0;
    r = Label(ctx, types[i], kLongName, kWithoutFamily, label);
    if (r.ok()) r = GetImageTypeObjectKind(ctx, types[i], kind);
    if (!r.ok()) return FailAkai(ctx, r, parent, depth, st, show);
    const bool disk = IsDiskKind(kind);
    if (i == 0) object = disk ? label : Format("%s file", label.c_str());
    else if (i == 1) object = Format(disk ? "%s, %s" : "%s, %s file", object.c_str(), label.c_str());
    else object = Format(disk ? "%s or %s" : "%s or %s file", object.c_str(), label.c_str());
  }
  // The article depends on how the phrase begins, so it can be fetched only once object is
  // complete.
  const std::string article = GetIndefiniteArticle(ctx, object, 0);
  const std::string title =
      UpperCaseCopy(Format("DEFINE IF FILE NAMES CAN AUTOMATICALLY BE ASSIGNED WHEN COPYING %s\nFILES %s %s %s",
                           family.c_str(), direction == 0 ? "from" : "to", article.c_str(), object.c_str()));
  Preferences& p = Prefs();
  // Each direction remembers its own answer and its own show setting. Both references must switch
  // together, or one direction's toggle would be saved with the other's choice.
  int& value = direction == 0 ? p.FileNameAssignmentB : p.FileNameAssignment;
  int& showPref = direction == 0 ? p.FileNameAssignmentD : p.FileNameAssignmentC;
  // Members are filled by position: title, option stored as 0, option stored as 1, toggle text.
  // Swapping the two options would reverse the meaning of values already stored.
  const NameScreen screen{title, "Explicitly select and confirm each individual file name manually",
                          direction == 0 ? "Derive the file names automatically"
                                         : "Derive the file names automatically, unless there's a conflict",
                          Format("Always show this screen when copying %s files", family.c_str())};
  return RunNameScreen(ctx, parent, depth, screen, openedFrom == 1, value, showPref, &st, show);
}

// value works both ways: with useGiven 1 it sets the initial mark in place of the stored format,
// and after Done it receives the new one.
EventObject* ChooseCopiedFileNameFormat(CallContext& ctx, EventObject* parent, int* depth, int openedFrom,
                                        ImageType imageType, int useGiven, int* value, FlowOutcome* status) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = status != nullptr ? *status : own;
  st = FlowOutcome::Done;
  Preferences& p = Prefs();
  const bool fromProcess = openedFrom == 1;
  // The status is already Done here, so a process handling another type carries on with the stored
  // format as if the question had been answered.
  if (fromProcess && imageType != kImageTypeAkaiFloppyImage && imageType != kImageTypeAkaiFloppyDisk &&
      imageType != kImageTypeAkaiHxcImage) {
    if (value != nullptr) *value = p.CopiedNameFormat;
    return parent;
  }
  // Holds either one type or exactly three, because the title below reads entries 0 to 2 whenever
  // there is more than one.
  const std::vector<ImageType> types =
      fromProcess ? std::vector<ImageType>{imageType}
                  : std::vector<ImageType>{kImageTypeAkaiFloppyImage, kImageTypeAkaiFloppyDisk, kImageTypeAkaiHxcImage};
  std::string family;
  std::string shortFamily;
  ResultRecord r = FamilyName(ctx, kLongName, family);
  if (r.ok()) r = FamilyName(ctx, kMediumName, shortFamily);
  if (!r.ok()) return FailAkai(ctx, r, parent, depth, st);
  std::vector<std::string> longNames;
  std::vector<std::string> mediumNames;
  std::vector<std::string> suffixes;
  for (ImageType type : types) {
    std::string longLabel;
    std::string mediumLabel;
    int kind = 0;
    r = Label(ctx, type, kLongName, kWithoutFamily, longLabel);
    if (r.ok()) r = Label(ctx, type, kMediumName, kWithoutFamily, mediumLabel);
    if (r.ok()) r = GetImageTypeObjectKind(ctx, type, kind);
    if (!r.ok()) return FailAkai(ctx, r, parent, depth, st);
    // The three vectors grow in step, one entry per type. A disk is named by its volume, giving
    // "<A volume name>", while an image gives "<B file name>" with an empty suffix.
    if (IsDiskKind(kind)) {
      longNames.push_back(longLabel);
      mediumNames.push_back(mediumLabel);
      suffixes.push_back(" volume");
    } else {
      longNames.push_back(Format("%s file", longLabel.c_str()));
      mediumNames.push_back(Format("%s file", mediumLabel.c_str()));
      suffixes.push_back("");
    }
  }
  const std::string firstPart = Format("DEFINE FORMAT OF %s FILE NAMES COPIED FROM", family.c_str());
  const std::string secondPart =
      types.size() == 1 ? Format("%s %ss", family.c_str(), longNames[0].c_str())
                        : Format("%s %ss, %ss OR %ss", family.c_str(), longNames[0].c_str(), longNames[1].c_str(),
                                 longNames[2].c_str());
  // Counts the joining space, so a joined title has at most 78 characters: parts of 40 and 37 stay
  // on one line, 40 and 38 are split over two.
  const bool oneLine = firstPart.size() + 1 + secondPart.size() < 79;
  const std::string title =
      UpperCaseCopy(Format(oneLine ? "%s %s" : "%s\n%s", firstPart.c_str(), secondPart.c_str()));
  // From the menu the option shows only the first two types as patterns, such as "<A file name | B
  // volume name>_<F file name>"; the third is named in the title alone.
  const std::string first =
      types.size() == 1
          ? Format("<%s%s name>_<%s file name>", mediumNames[0].c_str(), suffixes[0].c_str(), shortFamily.c_str())
          : Format("<%s%s name | %s%s name>_<%s file name>", mediumNames[0].c_str(), suffixes[0].c_str(),
                   mediumNames[1].c_str(), suffixes[1].c_str(), shortFamily.c_str());
  // A working copy, so a format given by the caller can be marked without overwriting the
  // preference. The show setting, by contrast, is passed to RunNameScreen as the preference
  // itself.
  int current = useGiven == 1 && value != nullptr ? *value : p.CopiedNameFormat;
  const NameScreen screen{title, first, Format("<%s file name>", shortFamily.c_str()),
                          Format("Always show this screen when copying %s files", family.c_str())};
  EventObject* after =
      RunNameScreen(ctx, parent, depth, screen, fromProcess, current, p.CopiedNameFormatB, &st, true);
  if (st == FlowOutcome::Done) {
    p.CopiedNameFormat = current;
    if (value != nullptr) *value = p.CopiedNameFormat;
  }
  return after;
}

} // namespace qorv
