/*
 * Turns the one item selected on a preset or song list into a detail page. ShowPresetDetails
 * checks the selection, collects the list's presets with their bank and picks the preset at the
 * selected line's index. It then pushes a page, has one of two builders fill it through
 * DetailLines, shows it and pops it again. Sampler code 8 takes the song builder, which can fail;
 * other codes take the preset builder, which returns no result. Both builders read numbered params
 * slots, and in the preset builder many slot numbers double as rows of the value labels.
 */
#include "browse/preset_details.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "catalogue/sampler_types.h"
#include "records/bank_record.h"
#include "bank/parameter_encodings.h"
#include "bank/parameter_value_labels.h"
#include "browse/sub_items.h"
#include "base/format.h"
#include "browse/detail_frame.h"
#include "catalogue/code_maps.h"
#include "catalogue/labels.h"
#include "catalogue/text_utils.h"
#include "media/location_text.h"
#include "samplers/sp12/sp12_names.h"
#include "screen/event_object.h"
#include "screen/item_selection.h"

namespace qorv {
namespace {

// The list types accepted as the source of a selection. ShowPresetDetails words 253 and 259 as
// songs and the others as presets.
constexpr std::array<std::int32_t, 5> kPresetAndSongLists{80, 128, 224, 253, 259};

// A value outside its row of names shows the number.
std::string PresetValueName(int row, int value) {
  if (value < 0 || value >= kParameterValueSlotCount) return Format("%d", value);
  return GetParameterValueLabel(row, value);
}

// Returns the name that FormatControllerName writes through a pointer, so that the call can sit
// directly in a line of the page.
std::string ControllerOf(CallContext& ctx, int controller) {
  std::string text;
  FormatControllerName(ctx, controller, &text);
  return text;
}

// The value counts hundredths. 12005 splits into 120 and 5 and needs the padded branch to read
// "120.05"; without it the text would be "120.5", the same as a reader expects for 12050.
std::string TempoText(int value) {
  const int rest = value % 100;
  return rest >= 0 && rest < 10 ? Format("%d.0%d", value / 100, rest) : Format("%d.%d", value / 100, rest);
}

// Song numbers come from the file: one outside the range shows "Unknown".
std::string SongName(CallContext& ctx, int number, ResultRecord& r) {
  // r is replaced by a fresh record on each call, so a caller must have dealt with an earlier
  // failure in it before coming here.
  r = InitResultRecord();
  return Sp12ItemNameOrUnknown(ctx, 1, number);
}

// The first song with the number wins, and null means there is none. The pointer leads into the
// given vector, so it holds only while that vector is unchanged.
const BankPreset* FindSong(const std::vector<BankPreset>& songs, int number) {
  for (const BankPreset& s : songs)
    if (s.number == number) return &s;
  return nullptr;
}

// Segments and mixes share one voice list, so the number alone could hit the wrong kind.
// params[34] tells them apart: 0 for a segment, 1 for a mix.
const BankVoice* FindSongItem(const std::vector<BankVoice>& items, int itemKind, int number) {
  for (const BankVoice& v : items)
    if (v.params[34] == itemKind && v.number == number) return &v;
  return nullptr;
}

} // namespace

// The index is used unchecked, so the caller must have tested it against the size of the list,
// which also means the list is not empty.
void BuildPresetDetailLines(CallContext& ctx, DetailLines& l, const std::vector<BankPreset>& presets,
                            std::size_t index, int code) {
  const BankPreset& preset = presets[index];
  const auto& p = preset.params;
  const bool eii = code == kSamplerCodeEmulatorII;
  // Two label and value pairs on one line, with widths that match the single pair of the next
  // helper, so values line up down the page.
  auto two = [&](const std::string& a, const std::string& av, const std::string& b, const std::string& bv) {
    l.Add(20, a, 19, av, 20, b, 19, bv);
  };
  auto one = [&](const std::string& a, const std::string& av) { l.Add(20, a, 19, av); };
  auto blank = [&] { l.Add(20, " "); };
  auto number = [&](int n) { return FormatZeroPaddedNumber(ctx, n, 2); };
  // The slot number is also the row of its labels: onOff(24) reads p[24] and looks the value up in
  // row 24. It suits only slots where the two agree.
  auto onOff = [&](int row) { return PresetValueName(row, p[static_cast<std::size_t>(row)]); };

  l.Heading("..GENERAL PARAMETERS");
  blank();
  two("Preset name:", preset.name, "No of Voices:", Format("%d", p[42]));
  two("Preset number:", "P" + number(preset.number), "No of Key Areas:", Format("%d", p[43]));
  blank();
  // Blank lines take the place of the two lines the other samplers get here. The later sections do
  // the same, so both layouts come to 36 lines and each heading sits at the same height.
  if (eii) {
    blank();
    blank();
  } else {
    // p[39] counts further positions along the list, not preset numbers. At index 4 of 6 presets
    // with p[39] = 3, the reach is min(7, 5) = 5, the last preset. Zero or a negative value is
    // caught before the unsigned cast and gives the preset itself.
    const std::size_t reach = p[39] <= 0 ? index : std::min(index + static_cast<std::size_t>(p[39]), presets.size() - 1);
    two("Preset stack:", Format("From P%s to P%s", number(preset.number).c_str(), number(presets[reach].number).c_str()),
        "Pitch Wheel Range:", Format("+/- %d semitones", p[38]));
    l.Add(20, "Velocity Curve:", 30, Format("%d: %s", p[40], PresetValueName(40, p[40]).c_str()));
  }
  blank();
  blank();

  l.Heading("..REALTIME CONTROLS");
  blank();
  two("Source:", "Target:", "Source:", "Target:");
  blank();
  // Emulator II source names begin at label 8 of row 0, so its source 0 takes label 8 while the
  // number printed is still 0.
  auto source = [&](int s) {
    return Format("%d:%s", s, PresetValueName(0, eii ? s + 8 : s).c_str());
  };
  // Slots 0 to 5 take their names from row 1, slots 6 and 7 from row 2. On the Emulator II a row 2
  // value is moved up by 7, so 1 takes label 8. A negative value is not moved, because -1 + 7
  // would land on a label instead of showing as a number.
  auto target = [&](int s) {
    const int v = p[static_cast<std::size_t>(s)];
    const std::string name = s < 6 ? PresetValueName(1, v) : PresetValueName(2, eii && v >= 0 ? v + 7 : v);
    return Format("%d:%s", v, name.c_str());
  };
  // The eight controls run down the left half and then the right: the first line shows controls 0
  // and 4, the last 3 and 7.
  for (int i = 0; i < 4; ++i) two(source(i), target(i), source(i + 4), target(i + 4));
  blank();

  l.Heading("..ARPEGGIATOR SETTINGS");
  // The range starts at slot 35 and ends at slot 34, the reverse of their order in params.
  const std::string keys = NoteName(ctx, p[35]) + " -> " + NoteName(ctx, p[34]);
  if (eii) {
    blank();
    one("Arpeggiator on/off:", onOff(24));
    one("Tempo:", TempoText(p[23]));
    one("Resolution:", PresetValueName(28, p[28]));
    // The Emulator II modes begin at label 6 of row 30, so mode 0 takes label 6. A negative mode
    // stays as it is and shows as a number.
    one("Mode:", PresetValueName(30, p[30] >= 0 ? p[30] + 6 : p[30]));
    one("No of Extensions:", p[32] == 0 ? std::string("Norm") : Format("%d Oct", p[32]));
    one("Key Range:", keys);
  } else {
    // Both harmonies and the interval share the names of row 36, so slots 37 and 31 are looked up
    // there and not in rows of their own number.
    two("Arpeggiator on/off:", onOff(24), "Harmony 1:", PresetValueName(36, p[36]));
    two("Tempo:", TempoText(p[23]), "Harmony 2:", PresetValueName(36, p[37]));
    two("Resolution:", PresetValueName(28, p[28]), "Key Repeats:", Format("%d", p[27]));
    two("Mode:", PresetValueName(30, p[30]), "Cruz Control:", onOff(25));
    two("Latch:", PresetValueName(29, p[29]), "Glissando Control:", onOff(26));
    two("No of Extensions:", Format("%d", p[32]), "Velocity:", p[33] == 0 ? std::string("Played") : Format("%d", p[33]));
    two("Key Range:", keys, "Interval:", PresetValueName(36, p[31]));
  }
  blank();
  l.Heading("..MIDI SETTINGS");
  if (eii) {
    blank();
    two("Basic Channel:", Format("%d", p[8]), "Left Wheel Control:", ControllerOf(ctx, p[17]));
    two("Mode:", PresetValueName(16, p[16]), "RightWheel Control:", ControllerOf(ctx, p[18]));
    two("Preset Change:", onOff(14), "Pedal Controller:", ControllerOf(ctx, p[20]));
    two("Local Control:", onOff(13), "MIDI A Controller:", ControllerOf(ctx, p[21]));
    // The empty left pair keeps the controller in the right half, under those above it.
    two("", "", "MIDI B Controller:", ControllerOf(ctx, p[22]));
    two("", "", "MIDI C Controller:", ControllerOf(ctx, p[10]));
  } else {
    two("Basic Channel:", Format("%d", p[8]), "Notes/Wheels:", onOff(15));
    two("Port:", PresetValueName(11, p[11]), "Left Wheel Control:", ControllerOf(ctx, p[17]));
    two("Mode:", PresetValueName(16, p[16]), "RightWheel Control:", ControllerOf(ctx, p[18]));
    two("Send Preset Change:", onOff(14), "Pedal Controller:", ControllerOf(ctx, p[20]));
    two("Rcve Preset Change:", onOff(9), "Pressure Control:", ControllerOf(ctx, p[19]));
    two("Sequencer Start:", onOff(12), "MIDI A Controller:", ControllerOf(ctx, p[21]));
    two("Local Control:", onOff(13), "MIDI B Controller:", ControllerOf(ctx, p[22]));
  }
  blank();
}

// A linked song or subsong that is not in `songs` ends the build with result 1883. The lines added
// up to then stay on the page, so the caller must drop the page when the result is not ok.
ResultRecord BuildSp12SongLines(CallContext& ctx, DetailLines& l, const BankPreset& song,
                                const std::vector<BankPreset>& songs) {
  const auto& p = song.params;
  ResultRecord r = InitResultRecord();
  auto blank = [&] { l.Add(79, " "); };
  // -1 marks an empty song in these counts. The section tests further down use <= 0, so they treat
  // it like a count of zero.
  auto count = [&](int v) { return v == -1 ? std::string("None (empty song)") : Format("%d", v); };
  // Looked up before the first line is added, so a failure here leaves the page empty.
  const std::string ownName = SongName(ctx, song.number, r);
  if (!r.ok()) return r;
  l.Heading("..GENERAL PARAMETERS");
  blank();
  l.Add(24, "Song Name:", 32, song.name, 23,
        FitTextToWidth(ctx, p[33] == 0 ? "(default name)" : "(user-defined name)", 23, 0, 2));
  // Song numbers are stored from 0 and shown from 1: number 0 reads "001", followed by the name
  // that belongs to that location.
  l.Add(24, "Song Location:", 38,
        Format("%s  (%s)", FormatZeroPaddedNumber(ctx, song.number + 1, 3).c_str(), ownName.c_str()), 17,
        FitTextToWidth(ctx, "(range: 1-->100)", 17, 0, 2));
  blank();
  l.Add(24, "Number of Steps:", 55, count(p[41]));
  l.Add(24, "Number of Segments:", 55, count(p[42]));
  l.Add(24, "Number of Mixes:", 55, count(p[43]));
  l.Add(24, "Number of Linked Songs:", 55, count(p[39]));
  l.Add(24, "Number of Subsongs:", 55, count(p[40]));
  blank();
  // This tempo counts tenths, so 1205 reads "120.5 BPM". The preset page reads the same slot in
  // hundredths, so TempoText does not fit here.
  l.Add(24, "Tempo:", 55, Format("%d.%d BPM", p[23] / 10, p[23] % 10));
  l.Add(24, "Start with Step:", 55, Format("%d", p[35]));
  blank();
  blank();
  l.Heading("..STEP OVERVIEW");
  blank();
  if (p[41] <= 0) {
    l.Add(79, "  No steps. The song is empty/has not been recorded.");
  } else {
    static const char* const kTriggers[] = {"Off", "1/4", "1/4t", "1/8", "1/8t", "1/16", "1/16t", "1/32", "1/32t",
                                            "Click24pqn"};
    for (const BankVoiceGroup& step : song.voiceGroups) {
      // The voice groups of a song hold three kinds of entry, told apart by values[3]: 0 is a
      // step, 1 a linked song, 2 a subsong. The loops below pick out the other two.
      if (step.values[3] != 0) continue;
      const std::string number = FitTextToWidth(ctx, Format("%d.", step.keyArea), 7, 0, 2);
      // A step that is not valid keeps its line and number but its values are not read. The cast
      // shows the status as a signed byte, so 255 would read as -1.
      if (step.status != kStatusValid) {
        l.Add(10, number, 32, Format("(Invalid step, RC=%d)", static_cast<int>(static_cast<std::int8_t>(step.status))),
              37, "");
        continue;
      }
      const int value = step.values[5];
      // Takes a song or a voice pointer alike. A null one becomes text, so a step that refers to
      // an unknown item does not stop the page.
      auto named = [](const auto* item) { return item != nullptr ? item->name : std::string("(not identified)"); };
      std::string what, detail;
      // values[4] is the kind of step and values[5] its operand, whose meaning depends on the
      // kind: an item number, a repeat count, a trigger or a tempo change. Kind 5 with operand 3
      // shows three repeats.
      switch (step.values[4]) {
      case 0: what = "Play segment:", detail = named(FindSongItem(song.voices, 0, value)); break;
      case 1: what = "End of song"; break;
      case 2: what = "End of song, start loop"; break;
      case 3: what = "End of song, play linked song:", detail = named(FindSong(songs, value)); break;
      case 4: what = "Begin repeat"; break;
      case 5: what = "End repeat, number of repeats:", detail = Format("%d", value); break;
      // The range test guards the ten entries of kTriggers: 3 gives "1/8", while 10 gives
      // "unknown" instead of a read past the end.
      case 6: what = "Trigger output: ", detail = value >= 0 && value <= 9 ? kTriggers[value] : "unknown"; break;
      case 7: what = "Play subsong: ", detail = named(FindSong(songs, value)); break;
      case 8: what = "Change mix: ", detail = named(FindSongItem(song.voices, 1, value)); break;
      case 9:
        what = "Change tempo: ";
        // The sign is printed apart so that the padding works on the magnitude: -5 with values[6]
        // = 8 reads "-05/08".
        detail = Format("%c%s/%s", value >= 0 ? '+' : '-', FormatZeroPaddedNumber(ctx, value < 0 ? -value : value, 2).c_str(),
                        FormatZeroPaddedNumber(ctx, step.values[6], 2).c_str());
        break;
      default: what = "Unknown step"; break;
      }
      l.Add(10, number, 32, what, 37, detail);
    }
  }
  // Linked songs and subsongs, named from the bank's songs.
  for (int kind = 1; kind <= 2; ++kind) {
    const char* noun = kind == 1 ? "linked song" : "subsong";
    blank();
    blank();
    l.Heading(kind == 1 ? "..LINKED SONG OVERVIEW" : "..SUBSONG OVERVIEW");
    blank();
    // The stored count decides only whether the section is reported as empty. The lines themselves
    // come from the voice groups, numbered by n as they are found.
    if (p[kind == 1 ? 39 : 40] <= 0) {
      l.Add(79, Format("  No %ss are used in this song.", noun));
      continue;
    }
    int n = 0;
    for (const BankVoiceGroup& g : song.voiceGroups) {
      if (g.values[3] != kind || g.status != kStatusValid) continue;
      const BankPreset* other = FindSong(songs, g.values[5]);
      // Stricter than the step overview: a song that cannot be found here fails the whole page,
      // with its number as the reason code.
      if (other == nullptr)
        return MakeResult(1883, 'E',
                          Format("Inconsistency error. A %s can not be found in memory, song details can not be "
                                 "displayed. Reasoncode is %d.",
                                 noun, g.values[5]));
      std::string note;
      // params[33] is 1 for a user-defined name. The note then adds the default name of the song's
      // number, which the list line would otherwise hide.
      if (other->params[33] == 1) {
        // SongName overwrites r, which loses nothing because earlier failures have already
        // returned.
        const std::string name = SongName(ctx, other->number, r);
        if (!r.ok()) return r;
        note = Format("(%s)", name.c_str());
      }
      l.Add(10, Format("   %s.", FitTextToWidth(ctx, Format("%d", ++n), 3, 0, 2).c_str()), 32, other->name, 37, note);
    }
  }
  for (int kind = 0; kind <= 1; ++kind) {
    const char* noun = kind == 0 ? "segment" : "mix";
    blank();
    blank();
    l.Heading(kind == 0 ? "..SEGMENT OVERVIEW" : "..MIX OVERVIEW");
    blank();
    // Slots 42 and 43 hold the segment and mix counts, the same ones shown among the general
    // parameters.
    if (p[kind == 0 ? 42 : 43] <= 0) {
      l.Add(79, Format("  No %ss are used in this song.", noun));
      continue;
    }
    int n = 0;
    for (const BankVoice& v : song.voices) {
      if (v.params[34] != kind) continue;
      std::string note;
      // Only segments get the default name as a note; a mix line leaves the third column empty.
      if (kind == 0 && v.params[33] == 1) {
        note = Format("(%s)", Sp12ItemNameOrUnknown(ctx, 0, v.number).c_str());
      }
      l.Add(10, Format("   %s.", FitTextToWidth(ctx, Format("%d", ++n), 3, 0, 2).c_str()), 32, v.name, 37, note);
    }
  }
  return r;
}

EventObject* ShowPresetDetails(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status) {
  // Set up front because the corrupt item notice and the finished page both return without
  // touching the status again. The refusals hand kDetailNothing to FinishDetailScreen instead. A
  // null status is allowed.
  if (status != nullptr) *status = kDetailShown;
  int selected = 0, checked = 0;
  EventObject* list = CheckItemSelection(ctx, current,
                                         {.subcode = 253,
                                          .wantedTypes = kPresetAndSongLists,
                                          .noListMode = kReportFatal,
                                          .noneSelectedMode = kReportFatal,
                                          .tooManyMode = kReportError,
                                          .maxSelected = 1,
                                          .showFlag = 1},
                                         &selected, &checked, nullptr);
  if (list == nullptr || checked != 1)
    return FinishDetailScreen(ctx, current, depth, InitResultRecord(), kDetailNothing, status);
  const char* noun = list->type == 253 || list->type == 259 ? "song" : "preset";
  std::vector<BankPreset> presets;
  BankRecord bank;
  SamplerType samplerType = kSamplerNone;
  ResultRecord r = CollectSelectedPresets(ctx, list, kWaitNone, list->source.bank.get(), list->type == 259 ? 1 : 0,
                                          {.presets = &presets, .bank = &bank, .samplerType = &samplerType});
  if (!r.ok()) return FinishDetailScreen(ctx, current, depth, r, kDetailNothing, status);
  const int at = FindSelectedLineIndex(*list);
  // The line index on the list serves as the index into the collected presets, so the two must run
  // in the same order. An index without a preset is refused here, before the builders use it
  // unchecked.
  if (at < 0 || static_cast<std::size_t>(at) >= presets.size())
    return FinishDetailScreen(ctx, current, depth,
                              MakeResult(kSelectedPresetDetailsMissing, Format(kSelectedPresetDetailsMissingText, noun)),
                              kDetailNothing, status);
  const BankPreset& preset = presets[static_cast<std::size_t>(at)];
  if (preset.status != kStatusValid) {
    ShowCorruptItemNotice(ctx, current, depth, noun);
    return current;
  }
  std::string family;
  int ok = 0;
  GetSamplerTypeShortNameUpper(ctx, samplerType, 0, &family, &ok);
  const int code = bank.samplerCode;
  std::string title;
  if (code == 8) {
    // The title names the song as the list does; its page gives the default name.
    std::string location;
    // front() on an empty vector is undefined, so a bank without locations gets a title with an
    // empty location.
    if (!bank.locations.empty()) {
      DetailTextRecord text;
      DescribeLocationWithArticle(ctx, 1, 0, bank.locations.front(), &text);
      location = text.taggedName;
    }
    title = ComposeDetailTitle(ctx, Format("%s %s details ", family.c_str(), noun), location,
                               Format(": %s %s", noun, preset.name.c_str()));
  } else {
    title = UpperCaseCopy(Format("%s PRESET DETAILS %s: P%s %s", family.c_str(), bank.name.c_str(),
                                 FormatZeroPaddedNumber(ctx, preset.number, 2).c_str(), preset.name.c_str()));
  }
  EventObject* page = PushEventObject(ctx, current, depth, kDetailPageType);
  DetailLines lines(*page);
  // The song builder searches the bank's own presets, since a linked song is looked up by number.
  // The preset builder needs the collected list, because `at` and the preset stack are positions
  // in it.
  if (code == 8)
    r = BuildSp12SongLines(ctx, lines, preset, bank.presets);
  else
    BuildPresetDetailLines(ctx, lines, presets, static_cast<std::size_t>(at), code);
  if (r.ok()) ShowPageLines(ctx, page, title);
  // The pop runs after a failed build too, so the half-filled page is gone before
  // FinishDetailScreen receives the screen below it.
  current = PopEventObject(ctx, page, depth);
  if (!r.ok()) return FinishDetailScreen(ctx, current, depth, r, kDetailNothing, status);
  return current;
}

} // namespace qorv
