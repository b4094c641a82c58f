/*
 * Lets the user set, per file type, which extension new files get and how generic extensions are
 * treated. DefineGenericExtensionParameters and DefineDefaultExtensions collect their entries with
 * ExtensionEntries and hand them to RunExtensionList with two callbacks, one that fills a line and
 * one that opens the screen for a single entry. The two settings are tied: excluding the default
 * extension moves the default to an own extension if the type has one, and choosing an excluded
 * extension as default includes it again. The lines are rebuilt on each pass, so such changes show
 * up in the list.
 */
#include "prefscreens/extension_preferences.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/result_record.h"
#include "catalogue/extensions.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/text_utils.h"
#include "prefs/extension_prefs.h"
#include "prefs/preference_tables.h"
#include "prefscreens/preference_screen.h"
#include "screen/choice_menu.h"
#include "screen/event_object.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/screen_lines.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

// One line of a list. The extension is used only by the generic list, where a type has one entry
// per generic extension; the group decides where the family variant of the label is looked up.
struct ExtensionEntry {
  ImageType imageType{};
  int extension = 0; // the generic list's extension index
  int group = 0;     // display group
};

ResultRecord NoMetaInformation(int code, ImageType imageType) {
  return MakeResult(code, 'F',
                    Format("Internal error. No meta information found for image type %d. QORV can not continue.",
                           imageType.value()));
}

ResultRecord ExtensionNotDefined(int code, ImageType imageType, int extension) {
  return MakeResult(code, 'F',
                    Format("Inconsistency error. Extension has not been defined. Reasoncode is %d-%d. QORV can not "
                           "continue.",
                           imageType.value(), extension));
}

// "<label> Files" (or "files"), the label long, with the family name, in
// title case; the family variant is the catalogue record's for types with
// several sampler types.
ResultRecord ExtensionTypeLabel(CallContext& ctx, ImageType imageType, int group, int missingCode, const char* files,
                                std::string& out) {
  int variant = 1;
  if (group == 0 || group == 2) {
    ImageTypeInfo info;
    int present = 0;
    const ResultRecord r = group == 0 ? GetImageTypeInfo(ctx, imageType, info, present)
                                      : GetImageTypeOsInfo(ctx, imageType, info, present);
    if (!r.ok()) return r;
    if (present != 1) return NoMetaInformation(missingCode, imageType);
    // A type for several samplers takes the variant of the catalogue record; with a
    // SamplerTypeCount of 0 or 1 the variant is 0.
    variant = info.SamplerTypeCount >= 2 ? info.FamilyVariant : 0;
  }
  std::string label;
  const ResultRecord r = GetImageTypeLabel(ctx, imageType, kLongName, kTitleCase, kAsWritten, kKeepPunctuation,
                                           kWithFamily, variant, label);
  if (!r.ok()) return r;
  out = Format("%s %s", label.c_str(), files);
  return InitResultRecord();
}

// Gets the extension at index variant, in capitals. A failed lookup and an empty text both end as
// ExtensionNotDefined, so the caller sees a result that names the type and the index, not the one
// from the lookup.
ResultRecord ExtensionText(CallContext& ctx, ImageType imageType, int variant, int missingCode, std::string& out) {
  const ResultRecord r = GetFileExtensions(ctx, imageType, 0, variant, out);
  if (!r.ok() || out.empty()) return ExtensionNotDefined(missingCode, imageType, variant);
  out = UpperCaseCopy(out);
  return InitResultRecord();
}

// The stored default extension index, 0 when out of range.
int CurrentDefaultExtension(CallContext& ctx, ImageType imageType) {
  // Has to come before the table access, since a type outside 0 to kImageTableSize - 1 would index
  // outside the table.
  if (imageType < 0 || imageType >= kImageTableSize) return 0;
  const int v = PrefTables().DefaultExtensionIndex[static_cast<std::size_t>(imageType)];
  // The stored index is checked against the extensions the type has now: with two of them, 0 and 1
  // are kept and a stored 2 becomes 0.
  return v >= 0 && v < GetFileExtensionCount(ctx, imageType) ? v : 0;
}

// The lowest index of an own (not generic) extension, or -1.
int FirstOwnExtension(CallContext& ctx, ImageType imageType) {
  // IsExtensionSelectable gives 0 for an own extension and 1 for a generic one. A type without an
  // own extension yields -1, so callers must test the result before using it as an index.
  const int count = GetFileExtensionCount(ctx, imageType);
  for (int i = 0; i < count; ++i)
    if (IsExtensionSelectable(ctx, imageType, i) == 0) return i;
  return -1;
}

// Builds the entries of either list in catalogue order. The vector is empty after a failure but
// also when no type qualifies, so callers have to look at r to tell the two apart. The mode
// matters only for the generic list.
std::vector<ExtensionEntry> ExtensionEntries(CallContext& ctx, bool genericList, int mode, ResultRecord& r) {
  std::vector<ExtensionEntry> entries;
  ImageTypeSlots order{}, groups{}, kinds{};
  r = GetImageTypeOrder(ctx, &order, &groups, &kinds);
  if (!r.ok()) return entries;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const ImageType t{order[i]};
    const int g = groups[i];
    if (t < 0) continue;
    const int count = GetFileExtensionCount(ctx, t);
    if (!genericList) {
      // A type with a single extension leaves nothing to choose, so it is left out of the list of
      // default extensions.
      if ((g == 0 || g == 2 || g == 6) && count > 1) entries.push_back({t, 0, g});
      continue;
    }
    if (g != 0 && g != 2 && g != 3 && g != 6) continue;
    // Excluding the only extension would leave a search nothing to look for, so such types are
    // listed only when invalid files are the subject.
    if (mode == kGenericExtensionInclude && count < 2) continue;
    for (int e = 0; e < count; ++e)
      if (IsExtensionSelectable(ctx, t, e) == 1) entries.push_back({t, e, g});
  }
  return entries;
}

// The wording that sets the two lists apart. The three pointers are used for the prompt after an
// entry ends early; they are not copied, so they must outlive the call, as string literals do.
struct ExtensionListTexts {
  std::string title;
  const char* cancelled;
  const char* failed;
  const char* question;
};

// The list screen shared by both lists: lines rebuilt every pass, marks
// kept from pass to pass, each marked entry opened in turn until ESC.
EventObject* RunExtensionList(
    CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status, const ExtensionListTexts& texts,
    const std::vector<ExtensionEntry>& entries,
    const std::function<ResultRecord(const ExtensionEntry&, std::array<ColumnField, 6>&, std::string&)>& lineOf,
    const std::function<EventObject*(EventObject*, const ExtensionEntry&, FlowOutcome*)>& open) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = status != nullptr ? *status : own;
  st = FlowOutcome::Done;
  int changed = 0;
  std::vector<ScreenLine> saved;
  const std::string prompt = "-";
  const ChoiceKey none{'-', " "};
  for (;;) {
    // Each pass opens a new list screen and closes it again at the bottom of the loop; only saved
    // and changed carry over to the next pass.
    EventObject* list = PushEventObject(ctx, current, depth, kSimplePreferenceScreenType);
    std::vector<std::string> labels;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      std::array<ColumnField, 6> fields{};
      std::string label;
      const ResultRecord r = lineOf(entries[i], fields, label);
      if (!r.ok()) {
        st = FlowOutcome::Failed;
        return ShowResultScreen(ctx, r, list, 1, depth);
      }
      labels.push_back(label);
      SetScreenLineFields(*list, static_cast<int>(i) + 1, fields);
    }
    int selected = 0;
    // The entries do not change between passes, so line i is the same entry as before. On the
    // first pass saved is empty and nothing is restored.
    for (std::size_t i = 0; i < saved.size() && i < list->lines.size(); ++i) {
      list->lines[i].selected = saved[i].selected;
      if (saved[i].selected == 1) ++selected;
    }
    list->selectedCount = selected;
    FreeScreenLines(ctx, saved);
    const ResultRecord r = ShowChoiceMenu(ctx, list,
                                          {.title = &texts.title,
                                           .key1 = none,
                                           .key2 = none,
                                           .singleChoice = 0,
                                           .layout = 3,
                                           .prompt = &prompt,
                                           .selectionMode = 0,
                                           .lineStyle = 0,
                                           .altKey1 = none,
                                           .altKey2 = none},
                                          nullptr);
    if (!r.ok()) {
      st = FlowOutcome::Failed;
      return ShowResultScreen(ctx, r, list, 1, depth);
    }
    // Marks and key are taken here, before the list is popped, because both are needed after that.
    saved = CopyScreenLines(ctx, list->lines);
    const char key = list->key;
    // D opens the marked entries from top to bottom, and Z, tested after the pop, ends the list.
    // Any other key just starts a new pass with the same marks.
    if (key == 'D') {
      int remaining = 0;
      for (const ScreenLine& l : list->lines)
        if (l.selected == 1) ++remaining;
      EventObject* at = list;
      for (std::size_t i = 0; i < list->lines.size(); ++i) {
        if (list->lines[i].selected != 1) continue;
        // Lowered before the entry is opened, so it counts the entries still to come: with three
        // marked and the first one cancelled, the prompt says 2.
        --remaining;
        FlowOutcome entryStatus = FlowOutcome::Done;
        at = open(at, entries[i], &entryStatus);
        if (entryStatus == FlowOutcome::Done) {
          ++changed;
          continue;
        }
        // After the last marked entry there is nothing left to skip, so no prompt is needed.
        if (remaining <= 0) continue;
        // A value of 2 goes on with the next entry, 1 asks first, and any other value drops the
        // remaining entries without asking.
        const int behaviour = Prefs().EscapeWithPendingRequests;
        if (behaviour == 2) continue;
        if (behaviour == 1) {
          const char answer = AskOnTemporaryScreen(
              ctx, at, depth,
              {entryStatus == FlowOutcome::Failed ? texts.failed : texts.cancelled, Format("%s.", labels[i].c_str()),
               texts.question, Format("of the remaining selected file types (still %d to go) ?", remaining),
               "Press [Y]es to cancel or any other key to continue."},
              "", true);
          if (answer != 'D') continue;
        }
        break;
      }
    }
    PopEventObject(ctx, list, depth);
    if (key == 'Z') break;
  }
  FreeScreenLines(ctx, saved);
  // One completed entry in any pass makes the whole list Done, even when others were cancelled or
  // failed.
  st = changed >= 1 ? FlowOutcome::Done : FlowOutcome::Cancelled;
  return current;
}

} // namespace

// Asks about one generic extension of one type. Both modes share this code and differ in the
// wording and in the set that is changed: extensions excluded from searches, or extensions
// reported as invalid.
EventObject* DefineGenericExtensionForType(CallContext& ctx, EventObject* current, int* depth, ImageType imageType,
                                           int extension, int displayGroup, int mode, FlowOutcome* status) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = status != nullptr ? *status : own;
  st = FlowOutcome::Done;
  std::string label;
  std::string text;
  ResultRecord r = ExtensionTypeLabel(ctx, imageType, displayGroup, 1940, "files", label);
  if (r.ok()) r = ExtensionText(ctx, imageType, extension, 1939, text);
  if (!r.ok()) {
    st = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, current, 0, depth);
  }
  const std::string dotted = Format(".%s", text.c_str());
  const bool include = mode == kGenericExtensionInclude;
  const std::string title = UpperCaseCopy(
      include ? Format("DEFINE IF FILES WITH GENERIC EXTENSION %s SHOULD BE INCLUDED\nWHEN QORV IS SEARCHING FOR %s",
                       dotted.c_str(), label.c_str())
              : Format("DEFINE IF FILES WITH GENERIC EXTENSION %s SHOULD BE REPORTED AS INVALID\nIF THEY ARE NOT %s",
                       dotted.c_str(), label.c_str()));
  // Measures the first option without the word "extension", then picks the longest form that fits
  // in 69 characters: up to 59 there is room for the 10 of " extension", up to 65 for the 4 of "
  // ext", and beyond that no word is added. The second option begins with words of the same
  // length, so one measurement serves both.
  const int trial = static_cast<int>(
      (include ? Format("Include %s with %s", label.c_str(), dotted.c_str())
               : Format("Ignore invalid %s with %s", label.c_str(), dotted.c_str()))
          .size());
  const char* word = trial <= 59 ? " extension" : trial <= 65 ? " ext" : "";
  const char* first = include ? "Include" : "Ignore invalid";
  const char* second = include ? "Exclude" : "Report invalid";
  const int set = include ? kExtensionSetExcluded : kExtensionSetReportInvalid;
  // A flag of 1 means excluded or reported as invalid. Options count from 1, so flag 0 marks
  // option 1 and flag 1 marks option 2; chosen - 1 reverses this when the answer is stored.
  const int flag = IsExtensionEnabled(ctx, imageType, extension, set);
  int chosen = 0;
  EventObject* after = RunPlainPreferenceList(
      ctx, current, depth, kSimplePreferenceScreenType, title,
      {Format("%s %s with%s %s", first, label.c_str(), word, dotted.c_str()),
       Format("%s %s with%s %s", second, label.c_str(), word, dotted.c_str())},
      flag + 1, &chosen, &st);
  if (st != FlowOutcome::Done || chosen == 0) return after;
  SetExtensionEnabled(ctx, imageType, extension, set, chosen - 1);
  const int ownIndex = FirstOwnExtension(ctx, imageType);
  // Applies only when the extension just excluded is the current default and the type has an own
  // extension to fall back on.
  if (include && chosen == 2 && extension == CurrentDefaultExtension(ctx, imageType) && ownIndex >= 0) {
    // The default extension must stay one that the searches look at.
    std::string newText;
    // Fetched before the table is changed, so a failure here leaves the stored default index as it
    // was.
    if (const ResultRecord nr = ExtensionText(ctx, imageType, ownIndex, 1941, newText); !nr.ok()) {
      st = FlowOutcome::Failed;
      return ShowResultScreen(ctx, nr, after, 0, depth);
    }
    PrefTables().DefaultExtensionIndex[static_cast<std::size_t>(imageType)] = ownIndex;
    AskOnTemporaryScreen(ctx, after, depth,
                         {"The default file extension used by QORV for saving", label,
                          Format("has automatically be changed into .%s", newText.c_str()),
                          Format("because the previous default file extension was %s", dotted.c_str()),
                          "That extension has just been excluded for searching", label,
                          "The default file extension should always be included.", "Press any key to continue..."},
                         "", false);
  }
  return after;
}

// Asks which extension new files of one type get. The position of an option in the list is the
// extension index plus 1, which is why the options are added in index order without leaving any
// out.
EventObject* DefineDefaultExtensionForType(CallContext& ctx, EventObject* current, int* depth, ImageType imageType,
                                           int displayGroup, FlowOutcome* status) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = status != nullptr ? *status : own;
  st = FlowOutcome::Done;
  std::string label;
  if (const ResultRecord r = ExtensionTypeLabel(ctx, imageType, displayGroup, 1721, "Files", label); !r.ok()) {
    st = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, current, 0, depth);
  }
  const int count = GetFileExtensionCount(ctx, imageType);
  // With fewer than two extensions there is no choice to offer. The outcome is Cancelled, so
  // RunExtensionList does not count the warning as a change.
  if (count < 2) {
    st = FlowOutcome::Cancelled;
    return ShowResultScreen(
        ctx,
        MakeResult(1720, 'W',
                   Format("It's not possible to change the default file extension for %s. Press any key...",
                          label.c_str())),
        current, 0, depth);
  }
  std::vector<std::string> options;
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) {
    std::string text;
    if (const ResultRecord r = ExtensionText(ctx, imageType, i, 1721, text); !r.ok()) {
      st = FlowOutcome::Failed;
      return ShowResultScreen(ctx, r, current, 0, depth);
    }
    texts.push_back(text);
    options.push_back(Format("Save %s with extension .%s", label.c_str(), text.c_str()));
  }
  const std::string title = Format("DEFINE WHAT FILE EXTENSION SHOULD BE USED WHEN QORV\nCREATES %s",
                                   UpperCaseCopy(label).c_str());
  int chosen = 0;
  EventObject* after = RunPlainPreferenceList(ctx, current, depth, kSimplePreferenceScreenType, title, options,
                                              CurrentDefaultExtension(ctx, imageType) + 1, &chosen, &st);
  if (st != FlowOutcome::Done || chosen == 0) return after;
  const int index = chosen - 1;
  PrefTables().DefaultExtensionIndex[static_cast<std::size_t>(imageType)] = index;
  // The mirror image of the step in DefineGenericExtensionForType: there the default moves away
  // from the excluded extension, here the exclusion is lifted from the new default.
  if (IsExtensionEnabled(ctx, imageType, index, kExtensionSetExcluded) == 1) {
    // A default that the searches skip would hide the files just written.
    SetExtensionEnabled(ctx, imageType, index, kExtensionSetExcluded, 0);
    AskOnTemporaryScreen(ctx, after, depth,
                         {Format("From now on QORV will include files with file extension .%s",
                                 texts[static_cast<std::size_t>(index)].c_str()),
                          Format("when searching for %s.", label.c_str()),
                          "The previous value of this preference parameter was 'exclude'",
                          "Press any key to continue..."},
                         "", false);
  }
  return after;
}

// Lists each type and generic extension with its current YES or NO. The same mode goes to the
// entry filter, the lines and the opened screen, so that all of them work on the same set.
EventObject* DefineGenericExtensionParameters(CallContext& ctx, EventObject* current, int* depth, int mode,
                                              FlowOutcome* status) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = status != nullptr ? *status : own;
  ResultRecord r;
  // Collected once, so a line number keeps pointing to the same entry, while lineOf reads the
  // current settings again on every pass.
  const std::vector<ExtensionEntry> entries = ExtensionEntries(ctx, true, mode, r);
  if (!r.ok()) {
    st = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, current, 0, depth);
  }
  const bool include = mode == kGenericExtensionInclude;
  const ExtensionListTexts texts{
      include ? "DEFINE IF FILES WITH GENERIC EXTENSIONS (ISO, IMG) SHOULD BE INCLUDED\n"
                "WHEN QORV IS SEARCHING FOR SOME PARTICULAR FILE TYPES"
              : "DEFINE IF FILES WITH GENERIC EXTENSIONS (ISO, IMG, HFE) SHOULD BE REPORTED\n"
                "AS INVALID IF THEY ARE NOT COMPATIBLE WITH THE REQUESTED FILE TYPE",
      "You cancelled the process of setting generic extension parameters for",
      "An error occurred while setting generic extension parameters for",
      "Do you want to cancel the process of setting generic extension parameters"};
  auto lineOf = [&](const ExtensionEntry& e, std::array<ColumnField, 6>& fields, std::string& label) {
    ResultRecord lr = ExtensionTypeLabel(ctx, e.imageType, e.group, 1937, "Files", label);
    if (!lr.ok()) return lr;
    // The label shows the type's own extension beside its name; a type with only generic
    // extensions shows its first one instead.
    const int ownIndex = FirstOwnExtension(ctx, e.imageType);
    std::string ownText;
    lr = ExtensionText(ctx, e.imageType, ownIndex >= 0 ? ownIndex : 0, 1942, ownText);
    if (!lr.ok()) return lr;
    std::string generic;
    lr = ExtensionText(ctx, e.imageType, e.extension, 1938, generic);
    if (!lr.ok()) return lr;
    const int set = include ? kExtensionSetExcluded : kExtensionSetReportInvalid;
    const int bit = IsExtensionEnabled(ctx, e.imageType, e.extension, set);
    // The column answers the question in the title. The excluded set holds the opposite of
    // included, so there a clear bit reads YES; in the set for invalid files a set bit does.
    const bool yes = include ? bit == 0 : bit == 1;
    fields[0] = {50, CutText(Format("%s (.%s)", label.c_str(), ownText.c_str()), 50)};
    fields[1] = {8, FitTextToWidth(ctx, Format(".%s", generic.c_str()), 7, 0, 2)};
    fields[2] = {10, FitTextToWidth(ctx, yes ? "YES" : "NO", 10, 0, 2)};
    return InitResultRecord();
  };
  auto open = [&](EventObject* at, const ExtensionEntry& e, FlowOutcome* entryStatus) {
    return DefineGenericExtensionForType(ctx, at, depth, e.imageType, e.extension, e.group, mode, entryStatus);
  };
  return RunExtensionList(ctx, current, depth, &st, texts, entries, lineOf, open);
}

// Uses the same frame as the generic list, but with one line per type that shows the extension now
// used for saving. The mode of 0 passed to ExtensionEntries has no effect for this list.
EventObject* DefineDefaultExtensions(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = status != nullptr ? *status : own;
  ResultRecord r;
  const std::vector<ExtensionEntry> entries = ExtensionEntries(ctx, false, 0, r);
  if (!r.ok()) {
    st = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, current, 0, depth);
  }
  const ExtensionListTexts texts{"DEFINE WHAT FILE EXTENSIONS SHOULD BE USED WHEN QORV\n"
                                 "CREATES FILES OF SOME PARTICULAR FILE TYPES",
                                 "You cancelled the process of setting the default extension for",
                                 "An error occurred while setting the default extension for",
                                 "Do you want to cancel the process of setting the default extensions"};
  auto lineOf = [&](const ExtensionEntry& e, std::array<ColumnField, 6>& fields, std::string& label) {
    ResultRecord lr = ExtensionTypeLabel(ctx, e.imageType, e.group, 1719, "Files", label);
    if (!lr.ok()) return lr;
    std::string text;
    // Goes through CurrentDefaultExtension, so a stored index that is out of range is shown as the
    // first extension, just as the opened screen marks it.
    lr = ExtensionText(ctx, e.imageType, CurrentDefaultExtension(ctx, e.imageType), 1719, text);
    if (!lr.ok()) return lr;
    fields[0] = {50, label};
    fields[1] = {8, FitTextToWidth(ctx, Format(".%s", text.c_str()), 8, 0, 2)};
    return InitResultRecord();
  };
  auto open = [&](EventObject* at, const ExtensionEntry& e, FlowOutcome* entryStatus) {
    return DefineDefaultExtensionForType(ctx, at, depth, e.imageType, e.group, entryStatus);
  };
  return RunExtensionList(ctx, current, depth, &st, texts, entries, lineOf, open);
}

} // namespace qorv
