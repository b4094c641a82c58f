/*
 * Shows five preference screens for Emulator II disks and stores what the user picks. Each one
 * sets its status to Done, reads the catalogue names for its texts, builds a question list with
 * the stored values marked and runs it. RunQuestionList reports its outcome through the same
 * status, and the marked options are copied back into the preferences only on Done. A name that
 * cannot be read ends the screen through FailEiiScreen before a question is shown. The value
 * returned by AddQuestion is kept until the end, because MarkedOption needs it to find the answer.
 */
#include "prefscreens/emu2/emu2_disk_preferences.h"

#include <string>
#include <vector>

#include "base/format.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "prefs/fast_load_prefs.h"
#include "prefs/physical_formats.h"
#include "prefs/preference_tables.h"
#include "prefscreens/preference_screen.h"
#include "screen/result_screen.h"
#include "screen/screen_header.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

// Names must stay in the singular, because the screens build plurals by putting an s after them in
// their format strings.
struct EiiNames {
  std::string longName;  // EMULATOR-II
  std::string shortName; // EMU-II
  std::string hardDisk;  // hard disk
  std::string hardDiskImage;
  std::string floppyImage; // floppy disk image
  std::string hxcImage;    // HxC floppy image
};

// Fills n field by field and returns the first failing result at once, which leaves the later
// names empty. Callers therefore use n only after an ok result.
ResultRecord ReadEiiNames(CallContext& ctx, EiiNames& n) {
  ResultRecord r = GetSamplerTypeName(ctx, kSamplerEmulatorII,
                                      {.wording = kLongCapitalsWording},
                                      nullptr, &n.longName, nullptr);
  if (!r.ok()) return r;
  r = GetSamplerTypeName(ctx, kSamplerEmulatorII,
                         {.wording = {.caseMode = kAllCapitals, .keepPunctuation = kKeepPunctuation}}, nullptr,
                         &n.shortName, nullptr);
  if (!r.ok()) return r;
  const struct {
    int kind;
    std::string* out;
  } kinds[] = {{4, &n.hardDisk}, {2, &n.hardDiskImage}, {1, &n.floppyImage}, {19, &n.hxcImage}};
  for (const auto& k : kinds) {
    r = GetObjectKindNameEx(ctx, k.kind, kLongName, kAsWritten, kKeepPunctuation, 0, *k.out);
    if (!r.ok()) return r;
  }
  return InitResultRecord();
}

// Sets the outcome and returns the event object of the result screen, so a caller can leave with a
// single return. st is already bound to the caller's status or to a local, so no null check is
// needed.
EventObject* FailEiiScreen(CallContext& ctx, const ResultRecord& r, EventObject* parent, int* depth, FlowOutcome& st) {
  st = FlowOutcome::Failed;
  return ShowResultScreen(ctx, r, parent, 0, depth);
}

const QuestionListOptions kEiiListOptions{.layout = 3, .numbering = 2};
const QuestionListOptions kEiiPlainListOptions{.layout = 3, .numbering = 0};

// The option of a two-way question with value v marked (none outside 0..1).
int TwoWayMark(int v) { return v == 0 || v == 1 ? v : -1; }

} // namespace

// Asks where bad sectors are found for three kinds of disk or image, kept in BadSectorNumbering,
// and how their locations are determined, kept in BadSectorLocationMode.
EventObject* ChooseBadSectorLocationMode(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* status) {
  // Takes the place of a null status, so the rest of the function can set and test st without
  // caring whether the caller wants it.
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = status != nullptr ? *status : own;
  st = FlowOutcome::Done;
  EiiNames n;
  if (const ResultRecord r = ReadEiiNames(ctx, n); !r.ok()) return FailEiiScreen(ctx, r, parent, depth, st);
  const std::string title =
      UpperCaseCopy(Format("DEFINE HOW QORV SHOULD DETERMINE THE LOCATION OF BAD SECTORS\nON %s %ss AND IN %s %ss",
                           n.longName.c_str(), n.hardDisk.c_str(), n.longName.c_str(), n.hardDiskImage.c_str()));
  // The row number is also the index into BadSectorNumbering, so the rows must keep this order: 0
  // for disks, 1 for images without the additional cylinder, 2 for images with it.
  const struct {
    const char* preposition;
    const std::string* name;
    const char* suffix;
  } cases[] = {{"on", &n.hardDisk, ""},
               {"in", &n.hardDiskImage, " WITHOUT ADDITIONAL CYLINDER"},
               {"in", &n.hardDiskImage, " WITH ADDITIONAL CYLINDER (DREM)"}};
  auto& numbering = PrefTables().BadSectorNumbering;
  QuestionList list;
  int first[3] = {};
  for (int c = 0; c < 3; ++c) {
    if (c > 0) list.AddText("");
    list.AddText(UpperCaseCopy(
        Format("BAD SECTORS %s %ss%s...", cases[c].preposition, cases[c].name->c_str(), cases[c].suffix)));
    // Option 0 is PHYSICAL and option 1 LOGICAL, the same numbers the table stores. An entry of 5,
    // say, becomes -1 in TwoWayMark and neither option is marked.
    first[c] = list.AddQuestion({"can be found on the PHYSICAL sector number's location       (DEFAULT)",
                                 "can be found on the LOGICAL sector number's location"},
                                TwoWayMark(numbering[static_cast<std::size_t>(c)]));
  }
  list.AddText("");
  list.AddText("HOW SHOULD BAD SECTOR LOCATIONS BE DETERMINED ?");
  // A stored value other than 1 shows as the first option here, so this question opens with a mark
  // even when the preference is out of range.
  const int estimation = list.AddQuestion({"Fully based on raw track structure                          (DEFAULT)",
                                           "Based on raw track structure and ACB4000 estimation"},
                                          Prefs().BadSectorLocationMode == 1 ? 1 : 0);
  std::vector<int> marked;
  EventObject* current = RunQuestionList(ctx, parent, depth, title, list, kEiiListOptions, &marked, &st);
  // No answer is stored before this point, so ESC or a failure leaves all four preferences as they
  // were.
  if (st != FlowOutcome::Done) return current;
  // A negative v means that no option of the question was marked; the old entry then stays.
  for (int c = 0; c < 3; ++c)
    if (const int v = MarkedOption(marked, first[c], 2); v >= 0) numbering[static_cast<std::size_t>(c)] = v;
  if (const int v = MarkedOption(marked, estimation, 2); v >= 0) Prefs().BadSectorLocationMode = v;
  return current;
}

// Asks for disks and images separately whether bad sector data is included, then which error list
// formatting uses. It follows the same steps as ChooseBadSectorLocationMode.
EventObject* ChooseBadSectorHandling(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* status) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = status != nullptr ? *status : own;
  st = FlowOutcome::Done;
  EiiNames n;
  if (const ResultRecord r = ReadEiiNames(ctx, n); !r.ok()) return FailEiiScreen(ctx, r, parent, depth, st);
  const std::string pair = Format("%s %ss", n.longName.c_str(), n.hardDisk.c_str());
  const std::string imagePair = Format("%s %ss", n.longName.c_str(), n.hardDiskImage.c_str());
  const std::string title = UpperCaseCopy(
      Format("DEFINE WHETHER THE DATA OF BAD SECTORS IS INCLUDED\nON %s AND IN %s\n"
             "AND WHICH ERROR LIST SHOULD BE USED WHEN FORMATTING DISKS OR IMAGES",
             pair.c_str(), imagePair.c_str()));
  auto& included = PrefTables().BadSectorDataIncluded;
  QuestionList list;
  int first[2] = {};
  // The row number is the first index of BadSectorDataIncluded: 0 for hard disks, 1 for hard-disk
  // images.
  const struct {
    const char* preposition;
    const std::string* name;
  } classes[] = {{"on", &n.hardDisk}, {"in", &n.hardDiskImage}};
  for (int c = 0; c < 2; ++c) {
    if (c > 0) list.AddText("");
    list.AddText(UpperCaseCopy(
        Format("IS BAD SECTOR DATA INCLUDED %s %ss ?", classes[c].preposition, classes[c].name->c_str())));
    first[c] = list.AddQuestion({"No, bad sector data is not included",
                                 "Yes, bad sector data is included                         (DEFAULT)"},
                                TwoWayMark(included[static_cast<std::size_t>(c)][0]));
  }
  list.AddText("");
  list.AddText("WHICH ERROR LIST (BAD SECTOR LIST) SHOULD BE USED WHEN FORMATTING");
  list.AddText(UpperCaseCopy(Format("%s OR %s ?", pair.c_str(), imagePair.c_str())));
  // Only a stored 0 marks the first option. A 1, or a stray value such as 3, shows the second,
  // which is the one labelled as default.
  const int errorList = list.AddQuestion({"Always use the errors of the configuration's file system error log",
                                          "Use the errors registered in the additional cylinder     (DEFAULT)"},
                                         Prefs().FormatErrorListSource == 0 ? 0 : 1);
  list.AddText("(if this error list is available in the configuration)");
  std::vector<int> marked;
  EventObject* current = RunQuestionList(ctx, parent, depth, title, list, kEiiListOptions, &marked, &st);
  if (st != FlowOutcome::Done) return current;
  // Only row 0 of each class is this screen's.
  for (int c = 0; c < 2; ++c)
    if (const int v = MarkedOption(marked, first[c], 2); v >= 0) included[static_cast<std::size_t>(c)][0] = v;
  if (const int v = MarkedOption(marked, errorList, 2); v >= 0) Prefs().FormatErrorListSource = v;
  return current;
}

// The mode changes the wording only. The menu and a creation process both read and write
// AddExtraCylinder and GenerateDremFile, so an answer given during a creation also becomes the
// stored preference.
EventObject* ChooseDremCreationOptions(CallContext& ctx, EventObject* parent, int* depth, int mode,
                                       FlowOutcome* status) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = status != nullptr ? *status : own;
  st = FlowOutcome::Done;
  const bool fromMenu = mode == 0;
  const char* no = fromMenu ? "never " : "";
  const char* yes = fromMenu ? "always " : "";
  EiiNames n;
  if (const ResultRecord r = ReadEiiNames(ctx, n); !r.ok()) return FailEiiScreen(ctx, r, parent, depth, st);
  std::string imageLabel;
  std::string imageKindLabel;
  std::string dremLabel;
  // Each label is read only if the one before it succeeded, so r holds the first failure and one
  // check after the chain covers all three. The first label carries the family name, for the
  // title; the other two do not.
  ResultRecord r = GetImageTypeLabel(ctx, kImageTypeEmuIIHardDiskImage, kLongName, kAsWritten, kAllCapitals,
                                     kKeepPunctuation, kWithFamily, kFirstFamilyVariant, imageLabel);
  if (r.ok())
    r = GetImageTypeLabel(ctx, kImageTypeEmuIIHardDiskImage, kLongName, kAsWritten, kAllCapitals, kKeepPunctuation,
                          kWithoutFamily, kFirstFamilyVariant, imageKindLabel);
  if (r.ok())
    r = GetImageTypeLabel(ctx, kImageTypeEmuIIDremConfig, kLongName, kAsWritten, kAllCapitals, kKeepPunctuation,
                          kWithoutFamily, kFirstFamilyVariant, dremLabel);
  if (!r.ok()) return FailEiiScreen(ctx, r, parent, depth, st);
  const std::string imageFile = Format("%s file", imageLabel.c_str());
  // The kind label was read without the family name, so the short sampler name goes in front of
  // it.
  const std::string imageKind = Format("%s %s", n.shortName.c_str(), imageKindLabel.c_str());
  const std::string dremFile = Format("%s file", dremLabel.c_str());
  const std::string dremArticle = GetIndefiniteArticle(ctx, dremFile, 0);
  const std::string imageArticle = fromMenu ? GetIndefiniteArticle(ctx, imageFile, 0) : std::string("the");
  const std::string title =
      UpperCaseCopy(Format("SHOULD %s %s AND ADDITIONAL CYLINDER BE GENERATED\nWHEN CREATING %s %s ?",
                           dremArticle.c_str(), dremFile.c_str(), imageArticle.c_str(), imageFile.c_str()));
  // Fits the text to 58 columns before adding the marker, so that (DEFAULT) lines up in both
  // questions.
  auto defaulted = [&](const std::string& text) {
    return FitTextToWidth(ctx, text, 58, 0, 1) + "(DEFAULT)";
  };
  QuestionList list;
  list.AddText("SHOULD AN ADDITIONAL CYLINDER BE GENERATED (E.G. FOR DREM) ?");
  const int cylinder =
      list.AddQuestion({Format("No, %sadd a cylinder in %ss", no, imageKind.c_str()),
                        defaulted(Format("Yes, %sadd a cylinder in %ss", yes, imageKind.c_str()))},
                       TwoWayMark(Prefs().AddExtraCylinder));
  list.AddContinuation("");
  list.AddText(UpperCaseCopy(Format("SHOULD %s %s BE GENERATED ?", dremArticle.c_str(), dremFile.c_str())));
  const int drem =
      list.AddQuestion({Format("No, %sgenerate %s %s", no, dremArticle.c_str(), dremFile.c_str()),
                        defaulted(Format("Yes, %sgenerate %s %s", yes, dremArticle.c_str(), dremFile.c_str()))},
                       TwoWayMark(Prefs().GenerateDremFile));
  std::vector<int> marked;
  EventObject* current = RunQuestionList(ctx, parent, depth, title, list, kEiiPlainListOptions, &marked, &st);
  if (st != FlowOutcome::Done) return current;
  if (const int v = MarkedOption(marked, cylinder, 2); v >= 0) Prefs().AddExtraCylinder = v;
  if (const int v = MarkedOption(marked, drem, 2); v >= 0) Prefs().GenerateDremFile = v;
  return current;
}

// Asks how far fast loading goes for floppy images and whether that also holds when full images
// are copied. The values are read and stored through the fast-load Get and Set functions, not
// through Prefs() directly.
EventObject* ChooseFastLoadMode(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* status) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = status != nullptr ? *status : own;
  st = FlowOutcome::Done;
  EiiNames n;
  if (const ResultRecord r = ReadEiiNames(ctx, n); !r.ok()) return FailEiiScreen(ctx, r, parent, depth, st);
  // Converted here because it goes into headings that are not passed through UpperCaseCopy again.
  // The text in both can stay as it is, since the whole title is converted.
  const std::string floppies = UpperCaseCopy(Format("%ss", n.floppyImage.c_str()));
  const std::string both = Format("%ss or %ss", n.floppyImage.c_str(), n.hxcImage.c_str());
  const std::string title =
      UpperCaseCopy(Format("DEFINE TO WHAT EXTENT THE %s SHOULD TRY TO LOAD BANKS FASTER\nWHEN READING BANKS FROM %s\n"
                           "THAT HAVE BEEN CREATED OR UPDATED BY QORV",
                           n.longName.c_str(), both.c_str()));
  QuestionList list;
  list.AddText(Format("WHEN SHOULD THE %s LOAD BANKS FASTER FROM %s ?", n.longName.c_str(), floppies.c_str()));
  // The option index is the stored mode: 0 never, 1 null preset banks only, 2 always unless
  // sequence data is present. Reordering the options would change the meaning of values already
  // stored.
  const int mode = list.AddQuestion({Format("Never, the %s should always load the full disk", n.longName.c_str()),
                                     "Only in case of NULL PRESET banks, e.g. for boot disk       (DEFAULT)",
                                     "Always, unless Sequence Data is present"},
                                    GetFastLoadMode(ctx));
  list.AddText("");
  list.AddText(Format("WHEN COPYING/CLONING FULL %s IN QORV...", floppies.c_str()));
  const int rule = list.AddQuestion({"The above rule does not apply                               (DEFAULT)",
                                     "The above rule applies as well"},
                                    GetFastLoadCopyRule(ctx));
  std::vector<int> marked;
  EventObject* current = RunQuestionList(ctx, parent, depth, title, list, kEiiPlainListOptions, &marked, &st);
  if (st != FlowOutcome::Done) return current;
  if (const int v = MarkedOption(marked, mode, 3); v >= 0) SetFastLoadMode(ctx, v);
  if (const int v = MarkedOption(marked, rule, 2); v >= 0) SetFastLoadCopyRule(ctx, v);
  return current;
}

// Asks whether a copied operating system takes the physical configuration of its source or the
// default one, and whether to ask each time. The default configuration is looked up only to name
// it in an option; it is not changed here.
EventObject* ChooseOsCopyConfiguration(CallContext& ctx, EventObject* parent, int* depth, FlowOutcome* status) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = status != nullptr ? *status : own;
  st = FlowOutcome::Done;
  EiiNames n;
  if (const ResultRecord r = ReadEiiNames(ctx, n); !r.ok()) return FailEiiScreen(ctx, r, parent, depth, st);
  const std::string article = GetIndefiniteArticle(ctx, n.longName, 0);
  const std::string floppies = Format("%ss", n.floppyImage.c_str());
  const std::string targets = Format("%s %ss or %s %ss", n.longName.c_str(), n.floppyImage.c_str(),
                                     n.longName.c_str(), n.hxcImage.c_str());
  PhysicalConfiguration config;
  if (const ResultRecord r = GetPhysicalConfig(ctx, Prefs().DefaultPhysicalConfig, &config); !r.ok())
    return FailEiiScreen(ctx, r, parent, depth, st);
  // Identifiers count from 0 but are shown from 1: identifier 0 with the name STUDIO reads #1
  // STUDIO, and without a name just #1.
  const std::string label = config.name.empty() ? Format("#%d", config.identifier + 1)
                                                : Format("#%d %s", config.identifier + 1, config.name.c_str());
  const std::string title = UpperCaseCopy(
      Format("DEFINE WHICH PHYSICAL CONFIGURATION SHOULD BE USED WHEN COPYING\n%s %s HARD DISK OPERATING SYSTEM TO\n%s",
             article.c_str(), n.longName.c_str(), targets.c_str()));
  const int lines = CountFreeScreenLines(CountTextLines(ctx, title.c_str()) + 1);
  const int source = Prefs().UseSourceOsConfig;
  QuestionList list;
  list.AddText("SHOULD THE PHYSICAL CONFIGURATION OF THE SOURCE OS BE USED ?");
  const int sourceFirst =
      list.AddQuestion({"Yes, always use the configuration of the source OS",
                        Format("No, always use the default configuration [%s (*)]", label.c_str())},
                       TwoWayMark(source));
  list.AddText("");
  list.AddContinuation("SHOULD QORV ALWAYS ASK FOR A PHYSICAL CONFIGURATION WHEN COPYING");
  list.AddContinuation(UpperCaseCopy(Format("%s %s HARD DISK OPERATING SYSTEM TO %s ?", article.c_str(),
                                            n.longName.c_str(), floppies.c_str())));
  // With source 0 the second answer refers to option 1, with source 1 to option 2. Yes comes first
  // in this question, so the mark is the reverse of the flag: a nonzero AskPhysicalConfig marks
  // option 0.
  const int askFirst = list.AddQuestion(
      {"Yes, always ask for a physical configuration",
       Format("No, always use the selection made above (see option %d)", source + 1)},
      Prefs().AskPhysicalConfig != 0 ? 0 : 1);
  // Blank lines push the note to the bottom and leave two lines for it: with lines at 18 the loop
  // stops at a count of 16. If the questions already reach that count, the loop adds nothing and
  // the note follows directly.
  list.AddText("");
  while (list.Count() < lines - 2) list.AddContinuation("");
  list.AddContinuation("(*) Note: the default physical configuration can be changed in");
  list.AddContinuation("    the File/Drive Preferences menu");
  std::vector<int> marked;
  EventObject* current = RunQuestionList(ctx, parent, depth, title, list, kEiiPlainListOptions, &marked, &st);
  if (st != FlowOutcome::Done) return current;
  if (const int v = MarkedOption(marked, sourceFirst, 2); v >= 0) Prefs().UseSourceOsConfig = v;
  // Turns the option back into the flag: option 0 (Yes) stores 1 and option 1 (No) stores 0.
  if (const int v = MarkedOption(marked, askFirst, 2); v >= 0) Prefs().AskPhysicalConfig = v == 0 ? 1 : 0;
  return current;
}

} // namespace qorv
