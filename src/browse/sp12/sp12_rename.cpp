/*
 * Gives selected SP-12 items new names, writes them to a file and puts the open screens back on
 * top of that file as it now reads. The names are edited in local lists of records, and changed
 * ones are marked, so the writer gets just those and a cancelled run has nothing to undo. After
 * the write the folder is listed anew and the old screens are repeated over the new file screen,
 * with selections matched by line position. The old screens are kept until the new ones stand, so
 * a failed rebuild can bring them back. Callers must go on with the returned screen.
 */
#include "browse/sp12/sp12_rename.h"

#include <array>
#include <vector>

#include "base/format.h"
#include "base/progress_sink.h"
#include "browse/file_details.h"
#include "browse/file_name_screen.h"
#include "browse/overview_screen.h"
#include "browse/sub_items.h"
#include "catalogue/display_names.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_types.h"
#include "media/location_text.h"
#include "prefs/name_chars.h"
#include "prefs/naming_prefs.h"
#include "prefs/preference_tables.h"
#include "records/file_name_request.h"
#include "samplers/sp12/sp12_items.h"
#include "samplers/sp12/sp12_names.h"
#include "samplers/sp12/sp12_records.h"
#include "screen/event_types.h"
#include "screen/item_selection.h"
#include "screen/line_editor.h"
#include "screen/menu_reader.h"
#include "screen/overview_request.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/temporary_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

// The types come in pairs, the full list first and its RAM or defined subset second: 251 and 257
// for sounds, 253 and 259 for songs, 254 and 258 for segments. A type added here also needs a case
// in RenameTableOf and RebuildKeyOf, and a place in the definedOnly test if it lists a subset.
constexpr std::array<std::int32_t, 6> kRenameScreens = {251, 257, 253, 259, 254, 258};
constexpr std::array<std::int32_t, 2> kRebuildFileScreens = {246, 247};

// The wording for one type of list. item and screenNoun are singular because the messages add the
// s themselves, while fileNoun goes in as it stands. nameKind picks both the default name that is
// looked up and the records that are loaded: 2 for sounds, 1 for songs, 0 for segments.
struct RenameTable {
  const char* item;
  const char* screenNoun;
  const char* fileNoun;
  int nameKind;
};

RenameTable RenameTableOf(int type) {
  switch (type) {
  case 251: return {"sound", "sound", "sound bank", 2};
  case 257: return {"sound", "RAM sound", "sound bank", 2};
  case 253: return {"song", "song", "sequences", 1};
  case 259: return {"song", "defined song", "sequences", 1};
  case 254: return {"segment", "segment", "sequences", 0};
  // 258 lands here, and so would a type without a case of its own, which would then be loaded and
  // named as a segment.
  default: return {"segment", "defined segment", "sequences", 0};
  }
}

// Works on the letters a to z by arithmetic, without the locale: 'k' becomes 'K', while digits,
// hyphens and bytes above 127 pass unchanged.
std::string RenameUpper(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return text;
}

std::string RenameCapitalised(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

// Puts the lines on rows 1 and up and returns the key that ended the question. Callers compare it
// with 'D', which stands for the Yes of their texts; other keys count as No.
char AskRenameQuestion(CallContext& ctx, int* depth, const std::vector<std::string>& lines) {
  TemporaryScreen question(ctx, depth);
  for (std::size_t i = 0; i < lines.size(); ++i) SetScreenLine(*question, static_cast<int>(i) + 1, lines[i]);
  ConfirmYesNo(ctx, question.get());
  return question->key;
}

// The key that builds an item list again on its file screen.
char RebuildKeyOf(int type) {
  switch (type) {
  case 251: return 'V';
  case 253: return 'P';
  case 254: return 'Q';
  case 257: return 'T';
  case 258: return 'H';
  case 259: return 'N';
  // 0 means no key: RebuildSp12ScreenStack takes it as a screen it cannot build again and restores
  // the old ones.
  default: return 0;
  }
}

// The editor opens with the current user name. An empty return is a real answer, namely to drop
// that name, so leaving the screen is reported apart through *escaped, which has to be tested
// before the text is used.
std::string AskSp12ItemName(CallContext& ctx, int* depth, const std::string& title, const std::string& m,
                            const RenameTable& t, const std::string& defaultName, const std::string& currentUser,
                            int longest, bool* escaped) {
  TemporaryScreen ask(ctx, depth, kScreenPage);
  SetScreenLine(*ask, 1, Format("Please provide a new name for %s %s %s.", m.c_str(), t.item, defaultName.c_str()));
  SetScreenLine(*ask, 2, Format("The current user defined name is [%s].", currentUser.c_str()));
  if (currentUser.empty()) SetScreenLine(*ask, 3, "(there is currently no user defined name assigned)");
  std::string typed =
      EnterText(ctx, ask.get(), title, currentUser, "name", longest, GetNameCharsetId(ctx, kSamplerSp12), 0);
  *escaped = ask->key == 'Z';
  return typed;
}

// After an escape: 1 when the renaming of the items still to go goes on, as
// the preference says or the user answers.
FlowOutcome StateAfterRenameEscape(CallContext& ctx, int* depth, const std::string& m, const RenameTable& t,
                                   const std::string& defaultName, const std::string& currentUser, int toGo) {
  // toGo leaves out the item just escaped from, so 0 means that it was the last. Otherwise Done
  // keeps the caller's loop running and Cancelled ends it: with 3 selected and an escape at the
  // first, toGo is 2 and the preference decides.
  if (toGo <= 0) return FlowOutcome::Cancelled;
  const int preference = Prefs().EscapeWithPendingRequests;
  // 2 goes on without asking, 1 asks, and other values stop.
  if (preference == 2) return FlowOutcome::Done;
  if (preference != 1) return FlowOutcome::Cancelled;
  const char answer = AskRenameQuestion(
      ctx, depth,
      {"You cancelled the process of assigning a user defined name",
       currentUser.empty() ? Format("to the selected %s %s %s.", m.c_str(), t.screenNoun, defaultName.c_str())
                           : Format("to the selected %s %s %s (%s).", m.c_str(), t.screenNoun, defaultName.c_str(),
                                    currentUser.c_str()),
       "Do you want to cancel the renaming process of all remaining selected",
       Format("%ss ? (still %d to go) ?", t.screenNoun, toGo), "Press [Y]es to cancel or any other key to continue."});
  // The question is whether to cancel, so Yes ends the renaming and the other keys go on with the
  // next item.
  return answer != 'D' ? FlowOutcome::Done : FlowOutcome::Cancelled;
}

// Done: save to the target; Cancelled: nothing saved; Failed: failed (shown
// already when `shown`).
struct RenameSaveChoice {
  // Starts as Done, which the exits with a valid target rely on: they return without setting it.
  FlowOutcome state = FlowOutcome::Done;
  bool shown = false;
  ResultRecord result;
};

// The current file, another one, or no saving at all.
EventObject* ChooseRenameSaveTarget(CallContext& ctx, EventObject* current, int* depth, const std::string& m,
                                    const RenameTable& t, ImageType imageType, FileNameRecord& target,
                                    RenameSaveChoice& out) {
  const std::string choiceHeading =
      RenameUpper(Format("select a file to which the updated %s %s should be saved", m.c_str(), t.fileNoun));
  const std::string saveHeading = RenameUpper(Format("select whether the updated %s names should be saved or not", t.item));
  const std::string fileCap = RenameCapitalised(t.fileNoun);
  // Leaving the file name screen without a file comes back to this menu. target arrives holding
  // the current file, so option 1 can return without touching it.
  for (;;) {
    char option = 0;
    {
      // The menu lives in this inner block so that it is gone before the file name screen runs on
      // current; its key is copied out first.
      TemporaryScreen menu(ctx, depth, kScreenBlank);
      SetScreenLine(*menu, 1, Format("1.  Save to current %s %s file", m.c_str(), fileCap.c_str()));
      SetScreenLine(*menu, 2, Format("2.  Save to another %s %s file", m.c_str(), fileCap.c_str()));
      SetScreenLine(*menu, 3, "3.  Don't save, undo changes");
      out.result = ReadMenuOption(ctx, menu.get(), saveHeading);
      option = menu->key;
    }
    if (!out.result.ok()) {
      out.state = FlowOutcome::Failed;
      return current;
    }
    if (option == '1') return current;
    // Option 3 and other keys that end the menu are treated alike, as not saving.
    if (option != '2') {
      out.state = FlowOutcome::Cancelled;
      return current;
    }
    FileNameRequest ask;
    InitFileNameRequest(ctx, &ask);
    ask.proposal = target;
    ask.imageType = imageType;
    ask.folderImageType = ask.imageType;
    ask.samplerType = kSamplerSp12;
    ask.showOverview = 1;
    ask.offerNewFile = 1;
    ask.newFileText = "-- NEW FILE -------";
    ask.title = choiceHeading;
    ask.titleKind = 2;
    ask.qualifierText = "target";
    ask.kindText = Format("%s %s", m.c_str(), t.fileNoun);
    ask.nounText = "filename";
    ask.introLine1 = Format("Ready to save %s %s with updated %s names.", m.c_str(), t.fileNoun, t.item);
    // asked comes back as 1 for a chosen file and 2 for a failure; with other values the loop goes
    // round again. A failure is flagged as shown instead of passing screenResult on, which keeps
    // the caller from showing a message of its own.
    int asked = 1;
    ResultRecord screenResult = InitResultRecord();
    current = RunFileNameScreen(ctx, current, depth, &ask, nullptr, {}, &screenResult, &asked);
    if (asked == 2) {
      out.state = FlowOutcome::Failed;
      out.shown = true;
      return current;
    }
    if (asked == 1) {
      target = ask.result;
      return current;
    }
  }
}

// Writes the names of the renamed items only, under a progress screen.
ResultRecord SaveRenamedSp12Items(CallContext& ctx, const LocationRecord& where, const BankRecord& bank,
                                  const std::vector<BankVoice>& voices, const std::vector<BankPreset>& presets,
                                  const std::string& m, const RenameTable& t) {
  DetailTextRecord words;
  DescribeLocation(ctx, where, &words);
  const std::string shortName = ShortenForDisplay(ctx, PrefTables().FileNameDisplay, words.name, 45);
  BeginProgressLevel(ctx, RenameUpper(Format("SAVING %s %s FILE", m.c_str(), t.fileNoun)),
                     Format("Saving %s to %s file %s", t.fileNoun, m.c_str(), shortName.c_str()),
                     "This can take a while... Remove files from folder to increase speed...", 1, 0);
  ShowProgressLevel(ctx, 0);
  // The whole job counts 1000 units. RenameSp12Items moves it to 100 after the write and gives the
  // other 900 to the rebuild, so this progress level has to stay open when the function returns.
  BeginProgressStep(ctx, 0, 0, 1000, 1000);
  std::vector<BankVoice> renamedVoices;
  std::vector<BankPreset> renamedPresets;
  // The rename loop leaves 1 on changed items and -1 on the rest. One of the two lists is empty
  // from the start: after renaming two songs the writer gets no voices and two presets.
  for (const BankVoice& v : voices)
    if (v.auxNumber2 == 1) renamedVoices.push_back(v);
  for (const BankPreset& p : presets)
    if (p.auxNumber == 1) renamedPresets.push_back(p);
  return WriteSp12ItemNames(ctx, where, bank, renamedVoices, renamedPresets);
}

} // namespace

// Unhooks the old file screen from its parent but keeps it whole, opens a fresh one on the written
// file, then copies or lists again the screens that lay above it. On success the old chain is
// freed, and current with it. On failure the old chain is hooked in again before a message is
// shown, and *depth is not moved to the new stack.
EventObject* RebuildSp12ScreenStack(CallContext& ctx, EventObject* current, int* depth, FileNameRecord written,
                                    const ProgressPart& progress, int amount, int* state) {
  const int progressOn = progress.progressOn, progressLevel = progress.progressLevel;
  const int progressStep = progress.progressStep;
  // Success is assumed first; the failing exits below change it to 2.
  if (state) *state = 1;
  ResultRecord r = InitResultRecord();
  int selected = 0, check = 1;
  EventObject* file = CheckItemSelection(ctx, current,
                                         {.subcode = 2815, .wantedTypes = kRebuildFileScreens,
                                          .noListMode = kReportFatal, .showFlag = 1},
                                         &selected, &check, &r);
  if (file == nullptr) {
    if (state) *state = 2;
    return current;
  }
  EventObject* parent = file->parent;
  // The new file screen has to hang from the old one's parent, so without a parent nothing can be
  // replaced.
  if (parent == nullptr) {
    if (state) *state = 2;
    return ShowResultScreen(ctx, MakeResult(1816, 'F', "Corrupt event-tree in memory. QORV can not continue."), current,
                            0, depth);
  }
  int above = 0;
  std::vector<EventObject*> old;
  // Gathered from the file screen upward, because each of these screens is later built on the one
  // before it.
  for (EventObject* at = file->child; at != nullptr; at = at->child) old.push_back(at);
  for (EventObject* at = current; at != nullptr && at != file; at = at->parent) ++above;
  const int oldDepth = *depth;
  // Detach the old file screen and everything above it.
  parent->child = nullptr;
  // This is the depth of the parent: at depth 5 with two screens above the file screen, 5 - (2 +
  // 1) = 2.
  int newDepth = oldDepth - (above + 1);
  // Undoes a half-built stack. The new screens hang from parent as one chain, so freeing the first
  // of them takes the rest along; the link is cleared before that. built equal to parent means
  // that no new screen was opened and nothing is freed.
  auto restore = [&](EventObject* built, const ResultRecord& failure, bool show) {
    if (built != nullptr && built != parent) {
      EventObject* first = parent->child;
      parent->child = nullptr;
      if (first != nullptr) FreeEventObjectChain(ctx, first);
    }
    parent->child = file;
    file->parent = parent;
    parent->state = kScreenCovered;
    if (state) *state = 2;
    if (show && !failure.ok()) return ShowResultScreen(ctx, failure, current, 0, depth);
    return current;
  };

  // The written file is one of the file screen's type: the file its bank came
  // from, or another one of that type.
  const ImageType imageType = GetScreenImageType(ctx, file->type);
  auto request = NewOverviewRequest(ctx);
  SetupFileOverviewRequest(ctx, imageType, request.get());
  request->samplerType = kSamplerSp12;
  request->folder = written.folder;
  // A tracked selection: only then does the overview mark the written file.
  request->selectionKind = 1;
  request->preselect = 0;
  request->preselectLocation.Set(written.location);
  request->showList = 0;
  request->quietAccept = 1;
  request->rememberView = 0;
  // Nine tenths of the amount go to listing the folder: of 900, 810 here and 90 for the screens
  // above.
  if (progressOn == 1) BeginProgressStep(ctx, progressLevel, progressStep + 1, amount, amount * 900 / 1000);
  int listed = 0;
  ResultRecord overview = InitResultRecord();
  int scratch = newDepth;
  EventObject* built = RunOverviewScreen(ctx, parent, &scratch, request.get(), nullptr, 1,
                                         {.progressOn = 1, .progressLevel = progressLevel}, &overview, &listed);
  newDepth = scratch;
  // The lists above are read through the new file screen, so it must be a new screen, in the same
  // folder, with the written file found and as its one selected line.
  if (built == nullptr || built == parent || request->folderChanged == 1 || request->preselectionFound == 0 ||
      request->selectedCount != 1) {
    return restore(built, MakeResult(kSp12RenamedFileMissing,
                                     Format(kSp12RenamedFileMissingText,
                                            "SP-12", written.location.fullPath.c_str(), request->folderChanged,
                                            request->preselectionFound, request->selectedCount)),
                   true);
  }
  built->key = 0;
  if (progressOn == 1) BeginProgressStep(ctx, progressLevel, progressStep + 2, static_cast<double>(old.size()) + 1,
                                         amount - amount * 900 / 1000);
  EventObject* newest = built;
  int done = 0;
  for (EventObject* was : old) {
    // Screens of these types are copied as they were. Item lists have to be read again instead,
    // since their lines show names that have just changed.
    if (was->type < 0 || (was->type >= 'a' && was->type <= 'z')) {
      EventObject* copy = CopyEventObject(ctx, was);
      copy->parent = newest;
      newest->child = copy;
      newest->state = kScreenCovered;
      newest = copy;
      ++newDepth;
    } else if (const char key = RebuildKeyOf(was->type); key != 0) {
      FlowOutcome status = FlowOutcome::Done;
      int listDepth = newDepth;
      EventObject* list = DispatchFileDetailsKey(ctx, newest, &listDepth, key, 0, 1, &status);
      // Getting newest back means that no screen was added. This exit shows nothing, as there is a
      // status here but no record with a text.
      if (status != FlowOutcome::Done || list == nullptr || list == newest)
        return restore(built, InitResultRecord(), false);
      newDepth = listDepth;
      // Selections are carried over by line position, so the new list needs at least as many lines
      // as the old; more are accepted. With 32 old lines and 30 new ones, the loop below would run
      // past the end.
      if (list->lineCount < was->lineCount)
        return restore(built,
                       MakeResult(1818, 'F',
                                  Format("Inconsistency error. Number of items in memory's event is invalid. "
                                         "Reasoncode is %d-%d. QORV can not continue.",
                                         list->lineCount, was->lineCount)),
                       true);
      // Counted from the copied flags, so that selectedCount agrees with the lines.
      int count = 0;
      for (int i = 0; i < was->lineCount; ++i) {
        list->lines[static_cast<std::size_t>(i)].selected = was->lines[static_cast<std::size_t>(i)].selected;
        if (list->lines[static_cast<std::size_t>(i)].selected == 1) ++count;
      }
      list->selectedCount = count;
      list->item = was->item;
      list->savedItem = was->savedItem;
      list->key = was->key;
      list->savedKey = was->savedKey;
      list->state = was->state;
      newest = list;
    } else {
      return restore(built,
                     MakeResult(kSp12RenameUnexpectedEvent,
                                Format(kSp12RenameUnexpectedEventText, was->type)),
                     true);
    }
    // The step was sized at one more than the number of old screens: two screens bring it to 2 of
    // 3, and with none the size is still 1.
    if (progressOn == 1) AdvanceProgress(ctx, 0, progressLevel, progressStep + 2, ++done);
  }
  if (progressOn == 1) AdvanceProgress(ctx, 0, progressLevel, progressStep + 1, amount);
  // The old chain is given up here, after the last exit that might need to restore it. From now on
  // file, current and the pointers in old must not be used.
  FreeEventObjectChain(ctx, file);
  *depth = newDepth;
  return newest;
}

// Checks the selection, loads the records, asks for names, lets the user choose a target, writes
// and rebuilds. Each exit goes through finish, so the key is cleared and *state set in one place.
EventObject* RenameSp12Items(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* state) {
  FlowOutcome st = FlowOutcome::Done;
  ResultRecord r = InitResultRecord();
  bool shown = false;
  // Shows r if it holds a failure that has not been shown yet. shown must be set wherever a called
  // screen has already told the user, or a message could appear twice.
  auto finish = [&](EventObject* screen) {
    if (!r.ok() && !shown) screen = ShowResultScreen(ctx, r, screen, 0, depth);
    if (screen != nullptr) screen->key = 0;
    if (state) *state = st;
    return screen;
  };
  int selected = 0, check = 1;
  EventObject* screen = CheckItemSelection(ctx, current,
                                           {.subcode = 2810, .wantedTypes = kRenameScreens,
                                            .noListMode = kReportFatal, .showFlag = 1},
                                           &selected, &check, &r);
  if (screen == nullptr || check != 1) {
    st = FlowOutcome::Failed;
    shown = true;
    return finish(current);
  }
  const RenameTable t = RenameTableOf(screen->type);
  std::string m;
  int named = 0;
  GetSamplerTypeNameUpper(ctx, kSamplerSp12, 0, &m, &named);
  if (named != 1 || m.empty()) m = "SP-12";
  SamplerTypeInfo info;
  // 30 stands when the look-up fails or gives no positive length.
  int longest = 30;
  if (GetSamplerTypeInfo(ctx, kSamplerSp12, -1, &info).ok() && info.MaxNameLength > 0) longest = info.MaxNameLength;
  if (selected == 0) {
    r = MakeResult(1811, 'F',
                   Format("No %s %ss have been selected. It's not possible to rename any %s. QORV can not continue.",
                          m.c_str(), t.screenNoun, t.screenNoun));
    st = FlowOutcome::Failed;
    return finish(current);
  }
  const std::string title = RenameUpper(Format("CHANGE %s %s NAME", m.c_str(), t.item));

  const bool songs = t.nameKind == 1;
  const bool definedOnly = screen->type == 257 || screen->type == 258 || screen->type == 259;
  std::vector<BankVoice> voices;
  std::vector<BankPreset> presets;
  BankRecord loaded;
  int count = 0;
  // Songs are held as presets, sounds and segments as voices. The voice list numbers its kinds
  // differently from nameKind: sounds are 2 here and 0 there, segments 0 here and 1 there.
  if (songs)
    r = CollectSelectedPresets(ctx, screen, kWaitShort, screen->source.bank.get(), definedOnly ? 1 : 0,
                               {.presets = &presets, .bank = &loaded, .count = &count});
  else
    r = BuildSubItemList(ctx, screen, kWaitShort, screen->source.bank.get(), definedOnly ? 1 : 0,
                         t.nameKind == 2 ? 0 : 1, {.voices = &voices, .bank = &loaded, .count = &count});
  if (!r.ok()) {
    st = FlowOutcome::Failed;
    return finish(current);
  }
  const BankRecord* bank = screen->source.bank.get() != nullptr ? screen->source.bank.get() : &loaded;
  // Clears the change marks. The save takes items marked 1, so a mark left over from loading would
  // send an unchanged name to the file.
  for (BankVoice& v : voices) AltNumber2(v) = -1;
  for (BankPreset& p : presets) AltNumber(p) = -1;
  // The loop below takes line i of the screen and record i of the list as the same item. With
  // differing counts it could rename the wrong item or read past the end of the list.
  if (count != screen->lineCount) {
    r = MakeResult(1812, 'F',
                   Format("Inconsistency error. Number of %s %ss in memory is not valid. Reasoncode is %d-%d. QORV "
                          "can not continue.",
                          m.c_str(), t.item, count, screen->lineCount));
    st = FlowOutcome::Failed;
    return finish(current);
  }
  // The save target and its image type both come from the first location, so an empty list has to
  // stop the run before the user types names.
  if (bank->locations.empty()) {
    r = MakeResult(1813, 'F',
                   Format("The internal parameters of the %s file are missing in memory. Reasoncode is %d. QORV can "
                          "not continue.",
                          m.c_str(), 3));
    st = FlowOutcome::Failed;
    return finish(current);
  }

  int toGo = selected, changed = 0;
  for (int i = 0; i < screen->lineCount && st == FlowOutcome::Done; ++i) {
    if (screen->lines[static_cast<std::size_t>(i)].selected != 1) continue;
    --toGo;
    std::string* nameField = songs ? &presets[static_cast<std::size_t>(i)].name : &voices[static_cast<std::size_t>(i)].name;
    const int number = songs ? presets[static_cast<std::size_t>(i)].number : voices[static_cast<std::size_t>(i)].number;
    const int userFlag = songs ? presets[static_cast<std::size_t>(i)].params[kSp12SlotUserNamed]
                               : voices[static_cast<std::size_t>(i)].params[kSp12SlotUserNamed];
    // The name field holds default names as well, so the flag decides whether there is a user name
    // to show.
    const std::string currentUser = userFlag == 1 ? *nameField : std::string();
    std::string defaultName;
    r = GetSp12ItemName(ctx, t.nameKind, number, 0, &defaultName);
    if (!r.ok()) {
      st = FlowOutcome::Failed;
      break;
    }
    bool escaped = false;
    const std::string typed = AskSp12ItemName(ctx, depth, title, m, t, defaultName, currentUser, longest, &escaped);
    if (escaped) {
      // Done goes on with the next item, anything else ends the loop through its condition. The
      // item escaped from keeps its name, and earlier changes stay marked.
      st = StateAfterRenameEscape(ctx, depth, m, t, defaultName, currentUser, toGo);
      continue;
    }
    const std::string name = MakeSamplerSafeName(ctx, typed, kSamplerSp12);
    // This also covers an empty answer for an item without a user name: both texts are empty and
    // nothing is marked.
    if (name == currentUser) continue;
    // An empty answer or the default name itself takes the user name away: the field goes back to
    // the default and the flag to 0, which still counts as a change to be written.
    const bool clear = name.empty() || name == defaultName;
    *nameField = clear ? defaultName : name;
    if (songs) {
      AltNumber(presets[static_cast<std::size_t>(i)]) = 1;
      presets[static_cast<std::size_t>(i)].params[kSp12SlotUserNamed] = clear ? 0 : 1;
    } else {
      AltNumber2(voices[static_cast<std::size_t>(i)]) = 1;
      voices[static_cast<std::size_t>(i)].params[kSp12SlotUserNamed] = clear ? 0 : 1;
    }
    ++changed;
  }
  if (st == FlowOutcome::Failed) return finish(current);
  // Names changed before the escape can still be saved. Yes turns the outcome into Done, the one
  // state that reaches the save below.
  if (st == FlowOutcome::Cancelled && changed > 0) {
    const char answer = AskRenameQuestion(
        ctx, depth,
        {Format("You have already changed the name of %d %s %ss", changed, m.c_str(), t.item),
         "but you cancelled the renaming process.",
         Format("Do you want to save the %d %s names that have been changed ?", changed, t.item),
         "Press [Y]es to save or any other key to cancel."});
    if (answer == 'D') st = FlowOutcome::Done;
  }
  if (st != FlowOutcome::Done || changed == 0) return finish(current);

  FileNameRecord target;
  BuildFileNameRecord(ctx, bank->locations.front(), &target);
  RenameSaveChoice choice;
  current = ChooseRenameSaveTarget(ctx, current, depth, m, t, bank->locations.front().imageType, target, choice);
  if (choice.state != FlowOutcome::Done) {
    st = choice.state;
    shown = choice.shown;
    r = choice.result;
    return finish(current);
  }
  LocationRecord where = target.location;
  // The current file or another one of the bank's type, which is all the
  // choice of a file offers.
  where.imageType = bank->locations.front().imageType;
  r = SaveRenamedSp12Items(ctx, where, *bank, voices, presets, m, t);
  if (!r.ok()) {
    st = FlowOutcome::Failed;
    return finish(current);
  }
  AdvanceProgress(ctx, 0, 0, 0, 100);
  int rebuilt = 1;
  target.location = where;
  // The rebuild may free current, so its return value replaces it. rebuilt does not affect the
  // outcome: the names are in the file by now, and Done reports that.
  current = RebuildSp12ScreenStack(ctx, current, depth, target, {.progressOn = 1}, 900, &rebuilt);
  AdvanceProgress(ctx, 0, 0, 0, 1000);
  st = FlowOutcome::Done;
  return finish(current);
}

} // namespace qorv
