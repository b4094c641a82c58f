/*
 * Lets the user choose the lower or upper sound of a target image. SelectEmuITargetSound decides
 * whether the target is new, pushes a file screen for it as a base and calls
 * SelectTargetEmuISound, which lists the two halves, proposes one from the preferences and runs
 * the key loop. The state passed back is 1 for a choice, 0 for leaving and 2 for a failure.
 * Screens pushed on the way are popped again in reverse order, and a failure is shown once, by the
 * level where it arose.
 */
#include "browse/emu1/emu1_target_sound.h"

#include <string>
#include <vector>

#include "base/format.h"
#include "browse/detail_frame.h"
#include "browse/emu1/emu1_detail_pages.h"
#include "browse/emu1/emu1_lists.h"
#include "catalogue/display_names.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/text_utils.h"
#include "files/name_availability.h"
#include "prefs/preference_tables.h"
#include "records/bank_record.h"
#include "samplers/emu1/emu1_parser.h"
#include "screen/event_object.h"
#include "screen/list_screen.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/screen_descriptors.h"
#include "screen/screen_header.h"
#include "screen/temporary_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

// Image types in which a half can be picked. Used for the target, which must be one of them, and
// for the source, where it decides which preference applies.
bool HoldsTwoSounds(ImageType imageType) {
  return imageType == kImageTypeEmuIBank || imageType == kImageTypeEmuIFloppyImage ||
         imageType == kImageTypeEmuIHxcImage;
}

// The half the preferences propose for a source.
int PreselectedHalf(int twoSoundSource, int sourceHalf) {
  // A source without two sounds has no half to compare with, so its preference names the target
  // half directly: 1 is upper, other values are lower.
  if (!twoSoundSource) return Prefs().KeyboardHalfChoiceFiles == 1 ? 1 : 0;
  // 1 proposes the upper sound, 2 the same half as the source, 3 the opposite half, and other
  // values the lower sound. With 3, a source half of 1 proposes 0.
  switch (Prefs().KeyboardHalfChoice) {
  case 1: return 1;
  case 2: return sourceHalf == 1 ? 1 : 0;
  case 3: return sourceHalf == 1 ? 0 : 1;
  default: return 0;
  }
}

// The half a line of the sound list stands for.
int HalfOfLine(const EventObject& list, std::size_t index, int newTarget) {
  // A new target has no bank, so the line index is the half: 0 lower, 1 upper. Otherwise the
  // number stored in the sound counts, which need not match its position.
  if (newTarget) return static_cast<int>(index);
  const BankRecord* bank = list.source.bank.get();
  if (bank != nullptr && index < bank->presets.size()) return bank->presets[index].number;
  return static_cast<int>(index);
}

// Stands in for BuildEmuISoundList when there is no file to read. The order of the two names
// matters, because HalfOfLine takes the index as the half.
void PushNewTargetSounds(CallContext& ctx, EventObject* overview, int* depth, EventObject** list) {
  *list = PushEventObject(ctx, overview, depth, kEmuISoundListScreen);
  (*list)->lines.clear();
  const char* names[] = {"LOWER", "UPPER"};
  for (int i = 0; i < 2; ++i) {
    ScreenLine line = NewScreenLine();
    line.number = i + 1;
    line.lineNumber = i + 1;
    line.ownerType = kEmuISoundListScreen;
    line.text = names[i];
    line.columns[0] = "(empty)";
    line.columns[1] = "     57344";
    line.columns[2] = " bytes";
    line.columns[3] = "available";
    (*list)->lines.push_back(line);
  }
  (*list)->lineCount = 2;
  (*list)->columnCount = 4;
  (*list)->selectedCount = 0;
}

// Answers key 'X' for a new target, whose list holds no bank to take details from.
void ShowNoDetailsOfNewTarget(CallContext& ctx, int* depth, const std::string& family) {
  TemporaryScreen notice(ctx, depth, kPromptScreenType);
  SetScreenLine(*notice, 1, "It is not possible to show details of");
  SetScreenLine(*notice, 2, Format("the lower/upper sounds of an empty %s (new) image.", family.c_str()));
  SetScreenLine(*notice, 3, "Press any key to continue...");
  ShowWarningPrompt(ctx, notice.get());
}

} // namespace

// Pushes a sound list over the current screen, runs it until a choice, an exit or a failure, and
// pops it again. The chosen half is written back for a choice alone, so after an exit or a failure
// the caller's value stands.
EventObject* SelectTargetEmuISound(CallContext& ctx, EventObject* current, int* depth,
                                   const EmuISoundListRequest& request, int* chosenHalf, ResultRecord* result,
                                   int* status) {
  const char* const heading = request.heading;
  const char* const forText = request.forText;
  const int rememberChoice = request.rememberChoice;
  const ImageType sourceImageType = request.sourceImageType;
  const int sourceHalf = request.sourceHalf;
  const int newTarget = request.newTarget;
  int state = 1;
  bool shown = false;
  ResultRecord r = InitResultRecord();
  const std::string forPart =
      forText != nullptr && forText[0] != '\0' ? Format(" FOR %s", forText) : std::string();
  const std::string title = heading != nullptr && heading[0] != '\0'
                                ? Format("%s\nSELECT TARGET LOWER/UPPER SOUND%s", heading, forPart.c_str())
                                : Format("SELECT TARGET LOWER/UPPER SOUND%s", forPart.c_str());
  std::string family;
  r = GetEmuIFamilyName(ctx, family);
  const int twoSoundSource = HoldsTwoSounds(sourceImageType) ? 1 : 0;
  int half = chosenHalf != nullptr ? *chosenHalf : 0;

  EventObject* list = nullptr;
  if (r.ok()) {
    if (newTarget) {
      PushNewTargetSounds(ctx, current, depth, &list);
    } else {
      FlowOutcome listed = FlowOutcome::Cancelled;
      // Key 'T' lets an empty floppy or HxC image through, which is needed for a target that is
      // still to be filled.
      EventObject* top = DispatchDetailsKey(ctx, current, depth, 'T', 0, &r, &listed);
      // Both conditions are needed, as the list is popped at the end: without a newly pushed
      // screen that would remove the caller's own.
      if (listed == FlowOutcome::Done && top != current) {
        list = top;
      } else {
        // The sound list has shown its own failure.
        shown = true;
        // Covers a list that did not open although no failure was recorded, so that state 2 comes
        // with a matching result.
        if (r.ok()) r = MakeResult(kNoEmuISounds, Format(kNoEmuISoundsText, family.c_str()));
      }
    }
  }
  if (!r.ok()) state = 2;

  ScreenHeader header;
  if (state == 1) {
    InitScreenHeader(ctx, header);
    r = DescribeEventType(ctx, list, list->type, {.form = 1}, {.header = &header});
    if (!r.ok()) state = 2;
    // Set after the description has filled the header, so that this title is the one that stays.
    header.title = title;
  }

  int preselected = 0;
  if (state == 1) {
    preselected = PreselectedHalf(twoSoundSource, sourceHalf);
    int marked = 0;
    for (std::size_t i = 0; i < list->lines.size(); ++i) {
      // Compared by half and not by line index, so the right line is marked even when the sounds
      // of a bank are stored in another order.
      const bool on = HalfOfLine(*list, i, newTarget) == preselected;
      list->lines[i].selected = on ? 1 : 0;
      if (on) ++marked;
    }
    list->selectedCount = marked;
    // With the key cleared, the loop starts by showing the list instead of acting on an old key.
    list->key = 0;
  }

  // Key 0 runs the list screen and the next pass acts on the key it left. A break keeps the state,
  // so 'D' ends with 1 while 'Z' sets 0 first.
  while (state == 1) {
    const char key = list->key;
    if (key == 0) {
      r = RunDefaultListScreen(ctx, list, header);
      if (!r.ok()) state = 2;
      continue;
    }
    if (key == 'D') {
      const int at = FindSelectedLineIndex(*list);
      if (at < 0) {
        r = MakeResult(1204, 'F', Format("No selected target %s lower/upper sound found", family.c_str()));
        state = 2;
        break;
      }
      half = HalfOfLine(*list, static_cast<std::size_t>(at), newTarget);
      // Stored just when the user departs from the proposal, so accepting it leaves the preference
      // alone.
      if (rememberChoice == 1 && half != preselected) {
        // Saved as a relation to the source and not as a fixed half. Source upper and choice lower
        // stores 3, and PreselectedHalf then proposes the lower sound for the next upper source. A
        // source without two sounds stores the half itself.
        if (twoSoundSource) Prefs().KeyboardHalfChoice = half == (sourceHalf == 1 ? 1 : 0) ? 2 : 3;
        else Prefs().KeyboardHalfChoiceFiles = half;
      }
      break;
    }
    if (key == 'Z') {
      state = 0;
      break;
    }
    if (key == 'X') {
      if (newTarget) {
        ShowNoDetailsOfNewTarget(ctx, depth, family);
      } else {
        FlowOutcome detailStatus = FlowOutcome::Cancelled;
        // The details may return a different screen object, so the list pointer is taken anew
        // before it is used again.
        list = ShowEmuISoundDetails(ctx, list, depth, &detailStatus);
      }
    }
    // Without this the same key would be acted on again in the next pass. It also drops keys that
    // have no meaning here.
    list->key = 0;
  }

  if (state == 1 && chosenHalf != nullptr) *chosenHalf = half;
  if (status != nullptr) *status = state;
  if (result != nullptr) *result = r;
  // The list goes before a failure is shown, so the message lies over the caller's screen. If no
  // list was pushed, the current screen stays.
  EventObject* left = list != nullptr ? PopEventObject(ctx, list, depth) : current;
  if (state == 2 && !shown) left = ShowResultScreen(ctx, r, left, 0, depth);
  return left;
}

// Takes a target by name record, where null means a new one, and settles new or existing before a
// screen is pushed. Failures up to that point are shown here; later ones have been shown by
// SelectTargetEmuISound.
EventObject* SelectEmuITargetSound(CallContext& ctx, EventObject* current, int* depth,
                                   const EmuITargetSoundRequest& request, int* chosenHalf, ResultRecord* result,
                                   int* status) {
  const int rememberChoice = request.rememberChoice;
  const int emptyImageIsNew = request.emptyImageIsNew;
  const ImageType sourceImageType = request.sourceImageType;
  const int sourceHalf = request.sourceHalf;
  const ImageType targetImageType = request.targetImageType;
  const char* const heading = request.heading;
  const char* const sourceName = request.sourceName;
  const FileNameRecord* const target = request.target;
  ResultRecord r = InitResultRecord();
  int state = 1;
  if (!HoldsTwoSounds(targetImageType)) {
    r = MakeResult(1507, 'F',
                   Format("Target image type (%d) does not support individual sounds. QORV can not continue.",
                          targetImageType.value()));
    state = 2;
  }

  // A target named just now, or whose name is free, is new.
  bool newTarget = target == nullptr || target->numberPending == 1;
  BankRecord header;
  // A name that is still free has no file behind it, so the target counts as new and the header is
  // not read.
  if (state == 1 && !newTarget) {
    int free = 0;
    r = IsFileNameFree(ctx, 0, target->folder.empty() ? nullptr : target->folder.c_str(), target->baseName,
                       target->extension, 0, &free);
    if (!r.ok()) state = 2;
    else newTarget = free == 1;
  }
  if (state == 1 && !newTarget) {
    r = ReadEmuIBankRecord(ctx, target->location, 0, {}, &header);
    // On request an existing image that is empty and has no samples is handled as new. Its real
    // contents are then not listed, and the two fixed lines appear instead.
    if (!r.ok()) state = 2;
    else if (emptyImageIsNew == 1 && header.sampleCount == 0 && header.status == 2) newTarget = true;
  }

  EventObject* overview = nullptr;
  bool shown = false;
  if (state == 1) {
    ObjectLists lists;
    // The image type is used as an index here, which relies on the type check above having passed.
    lists.device.Set(FolderPrefs().defaultDevices[static_cast<std::size_t>(targetImageType)]);
    // One location and one bank header, both at index 0, match the single line added below.
    // LoadSelectedEmuIFile looks both up by the index of the selected line.
    if (!newTarget) {
      std::vector<LocationRecord> locations{target->location};
      lists.locations.Set(locations);
      BankListNode node;
      static_cast<BankHeader&>(node) = header;
      lists.banks.Set(std::vector<BankListNode>{node});
    }
    // The sound list finds its file by searching the open screens, so the target needs a file
    // screen of its own underneath, even though the user does not choose on it.
    overview = PushEventObject(ctx, current, depth, GetImageTypeScreen(ctx, targetImageType, 0), &lists);
    overview->lines.clear();
    overview->lineCount = 0;
    overview->selectedCount = 0;
    if (!newTarget) {
      ScreenLine line = NewScreenLine();
      line.number = 1;
      line.lineNumber = 1;
      line.ownerType = overview->type;
      line.text = UpperCaseCopy(ShortenWithDisplayMode(ctx, PrefTables().FileNameDisplay, target->baseName, 20));
      for (std::string& c : line.columns) c = " ";
      // Must be marked, since the selection check asks for exactly one selected line. A new target
      // skips that check and gets no line.
      line.selected = 1;
      overview->lines.push_back(line);
      overview->lineCount = 1;
      overview->selectedCount = 1;
    }

    std::string forText;
    // Without a heading the title names the source instead. Half 1 with a source name ABC gives
    // "THE UPPER SOUND OF ABC"; a half other than 0 or 1 gives "THE SOUND".
    if (heading == nullptr || heading[0] == '\0') {
      forText = sourceHalf == 0 ? "THE LOWER SOUND" : sourceHalf == 1 ? "THE UPPER SOUND" : "THE SOUND";
      if (sourceName != nullptr && sourceName[0] != '\0') forText = Format("%s OF %s", forText.c_str(), sourceName);
    }
    EventObject* back = SelectTargetEmuISound(ctx, overview, depth,
                                              {.heading = heading,
                                               .forText = forText.c_str(),
                                               .rememberChoice = rememberChoice,
                                               .sourceImageType = sourceImageType,
                                               .sourceHalf = sourceHalf,
                                               .newTarget = newTarget ? 1 : 0},
                                              chosenHalf, &r, &state);
    // The inner call has shown its own failure, so the result screen at the end must be skipped.
    if (state == 2) shown = true;
    overview = back;
  }

  // Removes the file screen pushed above. After a failure before the push there is nothing to
  // remove, and the current screen is kept.
  EventObject* left = overview != nullptr ? PopEventObject(ctx, overview, depth) : current;
  if (result != nullptr) *result = r;
  if (status != nullptr) *status = state;
  if (state == 2 && !shown) left = ShowResultScreen(ctx, r, left, 0, depth);
  return left;
}

} // namespace qorv
