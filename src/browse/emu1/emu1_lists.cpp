/*
 * Builds the sound, key area and sample lists that open below a selected file, sound or key area.
 * An action key comes in, the selection on the screens already open decides the source, and a new
 * list is pushed and then filled by the builder for that key. The lists share data through the
 * source of their screen: a parsed bank is kept there and handed on to the next list. Line
 * positions double as indexes into that data, so a builder must keep one line per entry, in order.
 * A list whose builder fails is popped before the failure is shown.
 */
#include "browse/emu1/emu1_lists.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "bank/parameter_encodings.h"
#include "base/format.h"
#include "browse/detail_frame.h"
#include "browse/bank_details.h"
#include "browse/disk_details.h"
#include "browse/drive_check.h"
#include "browse/drive_list.h"
#include "browse/drive_open.h"
#include "browse/item_details.h"
#include "browse/preset_details.h"
#include "browse/voice_details.h"
#include "filesys/drive_info.h"
#include "browse/os_overview_screen.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "records/location.h"
#include "samplers/emu1/emu1_layout.h"
#include "samplers/emu1/emu1_parser.h"
#include "samplers/emu1/emu1_samples.h"
#include "screen/event_object.h"
#include "screen/item_selection.h"
#include "screen/progress.h"
#include "screen/result_screen.h"
#include "screen/screen_descriptors.h"

namespace qorv {
namespace {

// Screens whose selected line stands for a file. LoadSelectedEmuIFile uses the index of that line
// for both the locations and the bank headers.
constexpr std::array<std::int32_t, 4> kEmuIFileScreens{kEmuIBankFileScreen, kEmuISoundFileScreen,
                                                       kEmuIFloppyScreen, kEmuIHxcScreen};
// Samples can be asked for from a file, a sound or a key area, so this set joins the file screens
// with both lists below.
constexpr std::array<std::int32_t, 7> kEmuISampleSources{kEmuIBankFileScreen,   kEmuISoundFileScreen,
                                                         kEmuIFloppyScreen,     kEmuISoundListScreen,
                                                         kEmuISingleSoundScreen, kEmuIKeyAreaScreen,
                                                         kEmuIHxcScreen};
constexpr std::array<std::int32_t, 2> kEmuISoundLists{kEmuISoundListScreen, kEmuISingleSoundScreen};
constexpr std::array<std::int32_t, 1> kEmuIKeyAreaLists{kEmuIKeyAreaScreen};

// Outcome of a selection check. With status 1 and a screen, exactly one line is selected. A status
// other than 1 comes with a failure in the result, and BuildEmuISampleList treats status 2 as
// final while other failures let it fall back to a wider source.
struct EmuISelection {
  EventObject* screen = nullptr;
  int count = 0;
  int status = 0;
  ResultRecord result;
};

// One selected line required; a failure is reported by the modes given and
// shown by the check itself.
EmuISelection CheckEmuISelection(CallContext& ctx, EventObject* from, std::span<const std::int32_t> wanted,
                                 int subcode, int noList, int none, int tooMany) {
  EmuISelection s;
  s.result = InitResultRecord();
  s.screen = CheckItemSelection(ctx, from,
                                {.subcode = subcode,
                                 .wantedTypes = wanted,
                                 .noListMode = noList,
                                 .noneSelectedMode = none,
                                 .tooManyMode = tooMany,
                                 .maxSelected = 1,
                                 .showFlag = 0},
                                &s.count, &s.status, &s.result);
  // A list that was found but does not have exactly one selected line is turned into a failure
  // here, so callers need to test the screen pointer and not the count.
  if (s.status == 1 && s.screen != nullptr && s.count != 1) {
    s.screen = nullptr;
    s.status = 2;
    s.result = MakeResult(kNothingSelected, 'E', Format("No item selected. Subcode %d.", subcode));
  }
  // Fills in a failure where the check gave none, so a caller may return the result as it is. With
  // kReportNone the caller may also ignore it, as the sample list does when no sound list is open.
  if (s.status != 1 && s.result.ok())
    s.result = MakeResult(kNoListFound, 'F', Format("No list found. Subcode %d. QORV can not continue.", subcode));
  return s;
}

EmuISelection StrictEmuISelection(CallContext& ctx, EventObject* from, std::span<const std::int32_t> wanted,
                                  int subcode) {
  // A missing or surplus selected line leaves the screen as it was.
  return CheckEmuISelection(ctx, from, wanted, subcode, kReportFatal, kReportError, kReportError);
}

// 1 (only the heading over the screen) when one file is selected on a file
// screen that is not a disk; else 0.
int EmuIWaitMode(CallContext& ctx, EventObject* from) {
  // The probe passes no result record and its failures fall through to 0, so asking for the mode
  // does not fail the request itself.
  int count = 0, status = 0;
  EventObject* found = CheckItemSelection(ctx, from, {.subcode = 1999, .wantedTypes = kEmuIFileScreens}, &count,
                                          &status, nullptr);
  if (found == nullptr || count != 1) return 0;
  int kind = 0;
  if (!GetImageTypeObjectKind(ctx, GetScreenImageType(ctx, found->type), kind).ok()) return 0;
  // Image type kinds 3 and 4 give 0. Callers turn the mode around for the wait screen: mode 1
  // becomes argument 0 there, and mode 0 becomes argument 1.
  return kind != 3 && kind != 4 ? 1 : 0;
}

std::string EmuINote(CallContext& ctx, int key) {
  std::string text;
  FormatNoteName(ctx, key, &text);
  return text;
}

// A bank held without its location has no type: it is taken as a whole bank.
ImageType ImageTypeOfBank(const BankRecord* bank) {
  if (bank == nullptr || bank->locations.empty()) return kImageTypeNone;
  return bank->locations.front().imageType;
}

// Sound number 1 of a whole bank has its keys stored as if it were the lower sound, so they must
// be moved up for display. The sound of a half bank keeps its stored keys whatever its number is.
bool IsShiftedSound(const BankPreset& sound, ImageType imageType) {
  return sound.number == 1 && imageType != kImageTypeEmuIHalfBank;
}

// Numbers the line from the current length of the list, starting at 1, and takes the owner type
// from the list. The list must therefore be empty and have its type set before the first call.
void AddEmuILine(EventObject& list, const std::string& text, const std::array<std::string, 4>& columns) {
  ScreenLine line = NewScreenLine();
  line.number = static_cast<std::int32_t>(list.lines.size()) + 1;
  line.lineNumber = line.number;
  line.ownerType = list.type;
  line.text = text;
  for (std::size_t i = 0; i < columns.size(); ++i) line.columns[i] = columns[i];
  list.lines.push_back(line);
}

// Brings the stored counts in step with the lines. Call it on the list that is shown, after its
// last line is in place.
void FinishEmuILines(EventObject& list) {
  list.lineCount = static_cast<std::int32_t>(list.lines.size());
  list.columnCount = 4;
}

// The selected sound of a sound list's loaded bank, or null with the failure.
const BankPreset* SelectedEmuISound(const EventObject& sounds, ResultRecord& r) {
  // Relies on BuildEmuISoundList making one line per preset in the same order. The pointer
  // returned leads into the bank held by the screen, so it must not be used after that bank is
  // replaced.
  const BankRecord* bank = sounds.source.bank.get();
  const int at = FindSelectedLineIndex(sounds);
  if (bank == nullptr || at < 0 || static_cast<std::size_t>(at) >= bank->presets.size()) {
    r = MakeResult(1746, 'E', "No sound found for the selected line.");
    return nullptr;
  }
  return &bank->presets[static_cast<std::size_t>(at)];
}

// The caller's record is moved from. Read the bank through the list's source afterwards, not
// through the local variable.
void ReplaceLoadedBank(EventObject& list, BankRecord& bank) {
  list.source.bank.Set(std::move(bank));
}

} // namespace

ResultRecord GetEmuIFamilyName(CallContext& ctx, std::string& out) {
  return GetSamplerTypeName(ctx, kEmuISamplerType, {.wording = kLongCapitalsWording}, nullptr, &out, nullptr);
}

// The top key 38 is stretched by one more when it ends a range: 38 as highest gives 63, but 38 as
// lowest gives 62. Other keys move by 24 either way, so 10 gives 34.
int ShiftEmuIUpperKey(int key, int isHighest) { return isHighest == 1 && key == 38 ? 63 : key + 24; }

// An unknown key returns the current screen and leaves the result and status untouched, so callers
// set both to a sensible start value first.
EventObject* DispatchDetailsKey(CallContext& ctx, EventObject* current, int* depth, char key, int autoSelect,
                                ResultRecord* outResult, FlowOutcome* outStatus) {
  switch (key) {
  case 'K': case 'P': case 'S': case 'T':
    return RunEmuIDetailScreens(ctx, current, depth, key, autoSelect, outResult, outStatus);
  case 'O': {
    FlowOutcome state = FlowOutcome::Cancelled;
    EventObject* left = RunOsOverviewScreen(ctx, current, depth, GetScreenImageType(ctx, current->type), 0, 0, 0,
                                            "-", outResult, &state);
    if (outStatus != nullptr) *outStatus = state;
    return left;
  }
  default: return current;
  }
}

// Works in stages, and a failed stage skips those after it: find the selection, choose the screen
// type, check that type, get the family name, then push and fill the list. The outputs are set on
// success and on failure, and a failure is shown once at the end.
EventObject* RunEmuIDetailScreens(CallContext& ctx, EventObject* current, int* depth, char key, int autoSelect,
                                  ResultRecord* outResult, FlowOutcome* outStatus) {
  FlowOutcome status = FlowOutcome::Done;
  ResultRecord r = InitResultRecord();
  // Taken before the push, while the current screen is still the one the request came from.
  const int waitMode = EmuIWaitMode(ctx, current);
  EventObject* result = current;
  EmuISelection found;
  switch (key) {
  // The key decides which screens count as a source: samples accept files, sounds and key areas,
  // key areas need a sound, and the sound lists need a file.
  case 'S': found = StrictEmuISelection(ctx, current, kEmuISampleSources, 1439); break;
  case 'K': found = StrictEmuISelection(ctx, current, kEmuISoundLists, 1440); break;
  default: found = StrictEmuISelection(ctx, current, kEmuIFileScreens, 1441); break;
  }
  int target = 0;
  if (found.screen == nullptr) {
    status = FlowOutcome::Failed;
    r = found.result;
  } else {
    // For the keys other than 'S' and 'K' the file screen decides: a sound file opens the single
    // sound screen, the other file screens open the list of lower and upper sounds.
    target = key == 'S' ? kEmuISampleScreen
             : key == 'K' ? kEmuIKeyAreaScreen
             : found.screen->type == kEmuISoundFileScreen ? kEmuISingleSoundScreen
                                                          : kEmuISoundListScreen;
  }
  std::string family;
  // Checked before the push, so an unsupported type fails without a list having to be taken down
  // again.
  if (status == FlowOutcome::Done && !DescribeEventType(ctx, current, target, {}).ok()) {
    status = FlowOutcome::Failed;
    r = MakeResult(1452, 'F',
                   Format("Event object type %d not supported by the QORV screen engine. QORV can not continue.",
                          target));
  }
  if (status == FlowOutcome::Done && !(r = GetEmuIFamilyName(ctx, family)).ok()) status = FlowOutcome::Failed;
  if (status == FlowOutcome::Done) {
    ShowWaitScreen(ctx, current, Format("LOADING %s FILE DETAILS", family.c_str()),
                   Format("QORV is loading detailed information from the %s file", family.c_str()),
                   "This can take a few seconds", "PLEASE WAIT...", waitMode == 1 ? 0 : 1, 0);
    // The new list takes over locations, bank headers and the loaded bank of its source. This is
    // how a key area list comes to hold the bank that its sample list reads later.
    ObjectLists lists;
    lists.locations = found.screen->source.locations;
    lists.banks = found.screen->source.banks;
    lists.bank = found.screen->source.bank;
    EventObject* list = PushEventObject(ctx, current, depth, target, &lists);
    switch (key) {
    case 'S': r = BuildEmuISampleList(ctx, list, depth); break;
    case 'K': r = BuildEmuIKeyAreaList(ctx, list, depth); break;
    default: r = BuildEmuISoundList(ctx, list, key, depth); break;
    }
    // Marks the first line and sets key 'D' in advance, so the list already carries a choice when
    // it is returned. An empty list is left without a choice.
    if (r.ok() && autoSelect == 1 && !list->lines.empty()) {
      list->lines.front().selected = 1;
      list->selectedCount = 1;
      list->key = 'D';
      list->item = 0;
    }
    if (r.ok()) {
      result = list;
    } else {
      status = FlowOutcome::Failed;
      // The push has already happened, so the half-built list is removed to bring back the stack
      // the caller had.
      result = PopEventObject(ctx, list, depth);
    }
  }
  // Handed out before the failure is shown, so the caller gets the builder's own result and
  // status.
  if (outResult != nullptr) *outResult = r;
  if (outStatus != nullptr) *outStatus = status;
  if (status == FlowOutcome::Failed) {
    result = ShowResultScreen(ctx, r, result, 0, depth);
    // Clears the action key on the screen that is left, so a loop that acts on the key does not
    // repeat the failed request.
    result->key = 0;
  }
  return result;
}

// Returns failures without showing them. The record is filled at the last step, after the
// selection, the location and the bank header have passed their checks.
ResultRecord LoadSelectedEmuIFile(CallContext& ctx, EventObject* current, int*, char key, BankRecord* bank) {
  std::string family;
  ResultRecord r = GetEmuIFamilyName(ctx, family);
  if (!r.ok()) return r;
  const std::string title = Format("LOADING %s BANK DETAILS", family.c_str());
  EmuISelection found = StrictEmuISelection(ctx, current, kEmuIFileScreens, 1157);
  if (found.screen == nullptr) return found.result;
  const int waitMode = EmuIWaitMode(ctx, found.screen);
  const EventObject& files = *found.screen;
  const int at = FindSelectedLineIndex(files);
  const std::vector<LocationRecord>* locations = files.source.locations.get();
  const BankList* banks = files.source.banks.get();
  // Lines, locations and bank headers are parallel, so one index must be valid for both vectors
  // before either is read.
  if (at < 0 || locations == nullptr || banks == nullptr || static_cast<std::size_t>(at) >= locations->size() ||
      static_cast<std::size_t>(at) >= banks->size())
    return MakeResult(1158, 'E', "No file found for the selected line.");
  const LocationRecord& location = (*locations)[static_cast<std::size_t>(at)];
  const BankListNode& header = (*banks)[static_cast<std::size_t>(at)];
  if (location.status != 1)
    return MakeResult(1159, 'E', Format("It's not possible to show details of invalid %s files", family.c_str()));
  // Key 'T' on a floppy or HxC screen accepts a bank whatever its header status, so an empty image
  // can still list its sounds when a target is chosen. The same image asked for with 'S' is
  // refused below.
  const bool anyBank = key == 'T' && (files.type == kEmuIFloppyScreen || files.type == kEmuIHxcScreen);
  // Header status 2 is an empty bank and gets its own wording; other statuses that are not valid
  // are reported as invalid.
  if (header.status != kStatusValid && !anyBank)
    return MakeResult(1205, 'E',
                      Format(header.status == 2 ? "It's not possible to show details of empty %s banks"
                                                : "It's not possible to show details of invalid %s banks",
                             family.c_str()));
  ShowWaitScreen(ctx, current, title, "QORV is loading sound and sample information", "This can take a few seconds",
                 "PLEASE WAIT...", waitMode == 1 ? 0 : 1, 0);
  return ParseEmuIImage(ctx, location, 0, {}, bank);
}

ResultRecord BuildEmuISoundList(CallContext& ctx, EventObject* list, char key, int* depth) {
  std::string family;
  ResultRecord r = GetEmuIFamilyName(ctx, family);
  if (!r.ok()) return r;
  EmuISelection found = StrictEmuISelection(ctx, list, kEmuIFileScreens, 1438);
  if (found.screen == nullptr) return found.result;
  // Parsed into a local record first, so a failed load leaves the bank that the list took over
  // from its source in place.
  BankRecord bank = NewBankRecord(ctx);
  if (!(r = LoadSelectedEmuIFile(ctx, list, depth, key, &bank)).ok()) return r;
  ReplaceLoadedBank(*list, bank);
  // The local record was moved from just above, so the list's own copy is read from here on.
  const BankRecord& held = *list->source.bank.get();
  // A parsed bank without sounds counts as a failure, and RunEmuIDetailScreens then pops the list
  // together with the bank it now holds.
  if (held.presets.empty())
    return MakeResult(kNoEmuISounds, Format(kNoEmuISoundsText, family.c_str()));
  list->lines.clear();
  const ImageType imageType = ImageTypeOfBank(&held);
  for (std::size_t i = 0; i < held.presets.size(); ++i) {
    ScreenLine line = NewScreenLine();
    // Line i + 1 stands for preset i, whether valid, empty or corrupt. Leaving one out would make
    // SelectedEmuISound return the wrong sound.
    BuildEmuISoundLine(ctx, held.presets[i], imageType, static_cast<int>(i) + 1, nullptr, &line);
    list->lines.push_back(line);
  }
  FinishEmuILines(*list);
  return r;
}

// Writes into a line owned by the caller. The parameters and key areas are read just for a valid
// sound; an empty or corrupt one gets a marker in their place.
void BuildEmuISoundLine(CallContext& ctx, const BankPreset& sound, ImageType imageType, int lineNumber,
                        const std::string* name, ScreenLine* line) {
  line->ownerType = imageType == kImageTypeEmuIHalfBank ? kEmuISoundFileScreen : kEmuISoundListScreen;
  line->number = lineNumber;
  line->lineNumber = lineNumber;
  line->selected = 0;
  // A given name wins, then the fixed label of a half bank, then the name in the sound.
  line->text = name != nullptr ? *name : imageType == kImageTypeEmuIHalfBank ? "LOWER / UPPER" : sound.name;
  // The caller may pass a used line, and the branches below fill different numbers of columns, so
  // old text has to go first.
  for (std::string& c : line->columns) c.clear();
  if (sound.status == kStatusValid) {
    line->columns[0] = sound.params[kEmuISoundMultiSample] == 0 ? " Simple" : " Multi";
    line->columns[1] = Format("#Samp: %d", sound.params[kEmuISoundVoiceCount]);
    line->columns[2] = Format("#Zone: %d", sound.params[kEmuISoundAreaCount]);
    // Start values outside the key range: the first area with a voice replaces both, and a low
    // still at 100 after the loop means that no area had one.
    int low = 100, high = -1;
    for (const BankVoiceGroup& g : sound.voiceGroups) {
      // An area without a voice plays nothing, so its keys must not widen the range shown.
      if (g.values[kEmuIAreaVoice] == kEmuINone) continue;
      low = std::min(low, g.values[kEmuIAreaLowKey]);
      high = std::max(high, g.values[kEmuIAreaHighKey]);
    }
    if (low == 100) {
      line->columns[3] = "(no keys)";
    } else {
      // Shifted after the loop, because the special case for 38 belongs to the end of the whole
      // range. Stored keys 0 to 38 of an upper sound become 24 to 63.
      if (IsShiftedSound(sound, imageType)) {
        low = ShiftEmuIUpperKey(low, 0);
        high = ShiftEmuIUpperKey(high, 1);
      }
      line->columns[3] = EmuINote(ctx, low) + "->" + EmuINote(ctx, high);
    }
  } else if (sound.status == 10) {
    // Status 10 marks an empty sound; the remaining statuses are shown as corrupt with their
    // number.
    line->columns[0] = "-EMPTY-";
  } else {
    line->columns[0] = "-CORRUPT-";
    line->columns[1] = Format("Error: %d", sound.status);
  }
}

// Reads the sound from the bank of the sound list below and loads nothing itself. That list must
// stay on the stack while this one is built.
ResultRecord BuildEmuIKeyAreaList(CallContext& ctx, EventObject* list, int*) {
  std::string family;
  ResultRecord r = GetEmuIFamilyName(ctx, family);
  if (!r.ok()) return r;
  EmuISelection found = StrictEmuISelection(ctx, list, kEmuISoundLists, 1164);
  if (found.screen == nullptr) return found.result;
  const BankPreset* sound = SelectedEmuISound(*found.screen, r);
  if (sound == nullptr) return r;
  if (sound->status != kStatusValid)
    return MakeResult(1166, 'E',
                      Format(sound->status == 10
                                 ? "It's not possible to show key areas from empty %s lower/uppers sounds."
                                 : "It's not possible to show key areas of invalid %s lower/upper sounds.",
                             family.c_str()));
  const ImageType imageType = ImageTypeOfBank(found.screen->source.bank.get());
  const bool shifted = IsShiftedSound(*sound, imageType);
  list->lines.clear();
  for (const BankVoiceGroup& g : sound->voiceGroups) {
    const std::string text = Format("KEY AREA %d", g.number);
    if (g.status != kStatusValid) {
      // A corrupt area still gets its line, because BuildEmuISampleList uses the line index as the
      // index of the area.
      AddEmuILine(*list, text, {"-CORRUPT-", Format("Error: %d", g.status), "", ""});
      continue;
    }
    int low = g.values[kEmuIAreaLowKey], high = g.values[kEmuIAreaHighKey];
    int original = g.values[kEmuIAreaOriginalKey];
    if (shifted) {
      low = ShiftEmuIUpperKey(low, 0);
      high = ShiftEmuIUpperKey(high, 1);
      // The original key is a single key and not the end of a range, so 38 becomes 62 here and the
      // stretch to 63 does not apply.
      original += 24;
    }
    std::string sample;
    const int voice = g.values[kEmuIAreaVoice];
    if (voice == kEmuINone) {
      sample = "(empty)";
    } else {
      // Voices are matched by number and not by position, and invalid ones are passed over. An
      // area that points to a missing or invalid voice shows "(invalid)", which differs from
      // "(empty)" for an area without a voice.
      const auto v = std::find_if(sound->voices.begin(), sound->voices.end(), [&](const BankVoice& x) {
        return x.status == kStatusValid && x.number == voice;
      });
      sample = v == sound->voices.end()
                   ? "(invalid)"
                   : "SAMPLE " + FormatZeroPaddedNumber(ctx, v->params[kEmuIVoiceSample], 2);
    }
    AddEmuILine(*list, text,
                {imageType == kImageTypeEmuIHalfBank ? "" : " " + sound->name,
                 EmuINote(ctx, low) + "->" + EmuINote(ctx, high), "ORIG: " + EmuINote(ctx, original), sample});
  }
  FinishEmuILines(*list);
  return r;
}

// Covers three scopes with one path: the whole bank, one sound, or one key area of a sound. The
// nearest sound list and key area list narrow the scope; without a sound list the selected file is
// loaded.
ResultRecord BuildEmuISampleList(CallContext& ctx, EventObject* list, int* depth) {
  std::string family;
  ResultRecord r = GetEmuIFamilyName(ctx, family);
  if (!r.ok()) return r;
  // -1 means not limited. Both at -1 cover the whole bank, and a sound number with area -1 covers
  // that sound.
  int soundNumber = -1, areaNumber = -1;
  const BankRecord* bank = nullptr;
  // A missing sound list is no failure here, so it is not reported. Status 2 ends the request,
  // since falling back to the whole file would show more than was asked for.
  EmuISelection sounds = CheckEmuISelection(ctx, list, kEmuISoundLists, 1172, kReportNone, kReportFatal,
                                            kReportError);
  if (sounds.screen == nullptr && sounds.status == 2) return sounds.result;
  if (sounds.screen == nullptr) {
    EmuISelection files = StrictEmuISelection(ctx, list, kEmuIFileScreens, 1438);
    if (files.screen == nullptr) return files.result;
    BankRecord loaded = NewBankRecord(ctx);
    // Key 'S' keeps the strict header check, so an empty or invalid floppy image is refused.
    if (!(r = LoadSelectedEmuIFile(ctx, list, depth, 'S', &loaded)).ok()) return r;
    ReplaceLoadedBank(*list, loaded);
    bank = list->source.bank.get();
  } else {
    const BankPreset* sound = SelectedEmuISound(*sounds.screen, r);
    if (sound == nullptr) return r;
    if (sound->status != kStatusValid)
      return MakeResult(1174, 'E',
                        Format(sound->status == 10
                                   ? "It's not possible to show samples from empty %s lower/uppers sounds."
                                   : "It's not possible to show samples from invalid %s lower/uppers sounds.",
                               family.c_str()));
    soundNumber = sound->number;
    bank = sounds.screen->source.bank.get();
    // Looked for just when a sound was found, because an area number has meaning within its sound
    // alone.
    EmuISelection areas = CheckEmuISelection(ctx, list, kEmuIKeyAreaLists, 1173, kReportNone, kReportFatal,
                                             kReportError);
    if (areas.screen == nullptr && areas.status == 2) return areas.result;
    if (areas.screen != nullptr) {
      const int at = FindSelectedLineIndex(*areas.screen);
      if (at < 0 || static_cast<std::size_t>(at) >= sound->voiceGroups.size())
        return MakeResult(1747, 'E', "No key area found for the selected line.");
      const BankVoiceGroup& g = sound->voiceGroups[static_cast<std::size_t>(at)];
      if (g.status != kStatusValid)
        return MakeResult(1175, 'E',
                          Format("It's not possible to show samples from an invalid %s key area.", family.c_str()));
      areaNumber = g.number;
      // The key area list normally carries the bank over from its sound list; the sound list's
      // bank stays in use when it holds none.
      if (areas.screen->source.bank.get() != nullptr) bank = areas.screen->source.bank.get();
    }
  }
  if (bank == nullptr) return MakeResult(kEmuISelectedLineNoBank);
  int count = 0;
  // The first call passes index -1 and null records to get the count; the loop below then fetches
  // the items 1 to count with the same scope.
  if (!(r = GetEmuISampleItem(ctx, *bank, soundNumber, areaNumber, -1, nullptr, nullptr, &count)).ok()) return r;
  // An empty scope is a warning and not an error, worded for the bank, sound or key area that was
  // asked for.
  if (count == 0)
    return MakeResult(1307, 'W',
                      Format(soundNumber == -1  ? "There are no samples in this %s bank"
                             : areaNumber == -1 ? "There are no samples in this %s sound"
                                                : "There are no samples in this %s key area",
                             family.c_str()));
  std::vector<ScreenLine> lines;
  // Lines are collected on a separate object, so a fetch that fails halfway leaves the lines of
  // the real list as they were. It needs the type, since AddEmuILine copies it into each line.
  EventObject staged;
  staged.type = list->type;
  for (int i = 1; i <= count; ++i) {
    BankSample s;
    BankVoice v;
    if (!(r = GetEmuISampleItem(ctx, *bank, soundNumber, areaNumber, i, &s, &v, nullptr)).ok()) return r;
    const std::string text = "SAMPLE " + FormatZeroPaddedNumber(ctx, s.number, 2);
    // Both halves of the pair must be good: the sizes and the loop come from the sample, the
    // cutoff from the voice.
    if (IsUsableSample(s) && v.status == kStatusValid) {
      // Widened to 64 bits before the subtraction, so the multiplication by 1000 does not
      // overflow. Start 1000, end 15000 and rate 28000 give 14000 points and 500 ms; fractions are
      // cut off, and a rate of 0 gives 0 ms instead of a division by zero.
      const long long points = static_cast<long long>(s.end) - s.start;
      const long long ms = s.rate > 0 ? points * 1000 / s.rate : 0;
      AddEmuILine(staged, text,
                  {FitTextToWidth(ctx, Format("%lld Byte", points), 10, 0, 2),
                   FitTextToWidth(ctx, Format("%lld ms", ms), 10, 0, 2),
                   s.sustainLoop == 1 ? " Loop ON" : " Loop OFF",
                   Format(" Fc: %d", v.params[kEmuIVoiceCutoff])});
    } else if (v.status != kStatusValid) {
      // The voice error comes first, and the sample error joins it when the sample is bad as well.
      AddEmuILine(staged, text,
                  {"-CORRUPT-", Format("Error:V%d", v.status),
                   s.status == kStatusValid ? "" : Format("Error:S%d", s.status), ""});
    } else {
      AddEmuILine(staged, text, {"-CORRUPT-", Format("Error:S%d", s.status), "", ""});
    }
  }
  // The counts are set on the real list after the move, as the staged object has given up its
  // lines.
  list->lines = std::move(staged.lines);
  FinishEmuILines(*list);
  return r;
}

} // namespace qorv
