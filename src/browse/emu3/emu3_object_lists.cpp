/*
 * Builds the list screens for presets, key areas, voices and samples. The preset list and the
 * sample list of a whole bank load the bank and hand it to their own screen. The other lists read
 * the bank held by the preset list above them and follow the selected lines down from there. A
 * selected line is resolved by its position, so lines have to stay in the order of the records
 * they stand for. Lines are stored on the screen as the last step, after the checks that can end
 * in an error.
 */
#include "browse/emu3/emu3_object_lists.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/format.h"
#include "bank/parameter_encodings.h"
#include "browse/emu3/emu3_sample_selection.h"
#include "browse/emu3/emu3_selected_bank.h"
#include "catalogue/code_maps.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "records/bank_record.h"
#include "records/emu3/emu3_view_data.h"
#include "screen/event_object.h"
#include "screen/item_selection.h"
#include "screen/screen_context.h"
#include "screen/screen_lines.h"

namespace qorv {
namespace {

constexpr std::array<std::int32_t, 5> kBankScreenTypes = {18, 19, 26, 229, 340};
// These three sets hold the same values as the page list arrays in emu3_detail_frame.h; a screen
// type added to one place is needed in the other too, or lists and detail pages will accept
// different screens.
constexpr std::array<std::int32_t, 3> kEiiiPresetListTypes = {133, 232, 343};
constexpr std::array<std::int32_t, 3> kEiiiKeyAreaListTypes = {134, 233, 344};
constexpr std::array<std::int32_t, 3> kEiiiVoiceListTypes = {135, 234, 345};
constexpr std::int32_t kSamplerCodeEiii = 3;
constexpr std::int32_t kSamplerCodeEsi = 9;
// Upper limit in Hz for the cutoff column of voices from banks whose sampler code is not
// kSamplerCodeEiii.
constexpr std::int32_t kHighestShownCutoff = 22049;

// The screen of the wanted types above `from` with at most one selected line;
// null when the check failed (*r then tells why) or, when silent, none is there.
EventObject* FindSelectionScreen(CallContext& ctx, EventObject* from, std::span<const std::int32_t> types,
                                 int subcode, bool silentWhenMissing, ResultRecord* r) {
  int count = 0;
  int status = 1;
  ResultRecord check = InitResultRecord();
  EventObject* found = CheckItemSelection(ctx, from,
                                          {.subcode = subcode,
                                           .wantedTypes = types,
                                           .noListMode = silentWhenMissing ? kReportNone : kReportFatal,
                                           .noneSelectedMode = kReportFatal,
                                           .tooManyMode = kReportFatal,
                                           .maxSelected = 1},
                                          &count, &status, &check);
  // *r is written only on failure, so a record that was ok before stays ok after a successful
  // search. With silentWhenMissing a null result can also mean that no such screen exists; callers
  // therefore test r first and the pointer afterwards.
  if (status != 1) *r = check;
  return status == 1 ? found : nullptr;
}

// Gives the family name used in the error messages. A bank without a header is treated as
// kSamplerCodeEiii, as in SamplerCodeOf.
ResultRecord FamilyName(CallContext& ctx, const EiiiBank& bank, std::string* name) {
  const int code = bank.header ? bank.header->samplerCode : kSamplerCodeEiii;
  return GetSamplerTypeName(ctx, SamplerTypeOfCode(ctx, code),
                            {.wording = kLongCapitalsWording},
                            nullptr, name, nullptr);
}

int SamplerCodeOf(const EiiiBank& bank) { return bank.header ? bank.header->samplerCode : kSamplerCodeEiii; }

std::string Three(CallContext& ctx, int value) { return FormatZeroPaddedNumber(ctx, value, 3); }

std::string EiiiNoteName(CallContext& ctx, int key) {
  std::string note;
  FormatNoteName(ctx, key, &note);
  return note;
}

ScreenLine NewListLine(const EventObject& screen, std::size_t index) {
  ScreenLine line = NewScreenLine();
  line.number = static_cast<std::int32_t>(index + 1);
  line.lineNumber = line.number;
  line.ownerType = screen.type;
  return line;
}

// Keeps lineCount in step with the vector. The column count is 4 even where a corrupt item fills
// just two of its columns.
void SetListLines(EventObject* screen, std::vector<ScreenLine> lines) {
  screen->lines = std::move(lines);
  screen->lineCount = static_cast<std::int32_t>(screen->lines.size());
  screen->columnCount = 4;
}

// The loaded bank is the screen's own from here on; the copy it came with goes.
void HandBankToScreen(CallContext& ctx, EventObject* screen, EiiiBank bank) {
  // A new screen may have neither contexts nor view data, so both are created on demand before the
  // bank is stored.
  if (!screen->source.contexts) screen->source.contexts = NewScreenContextSet(ctx);
  ScreenContextSet& set = *screen->source.contexts;
  if (!set.emu3Catalogue) set.emu3Catalogue.Set(NewEiiiViewData(ctx));
  Emu3Catalogue& view = *set.emu3Catalogue;
  // Frees the bank of an earlier fill before it is replaced. Pointers into that earlier bank must
  // not be used after this call.
  if (view.bank) FreeEiiiBank(ctx, *view.bank);
  view.bank = std::move(bank);
}

// The preset selected on a preset list, from the bank that list holds.
const EiiiPreset* SelectedPreset(EventObject* presetList, const EiiiBank** bank) {
  *bank = GetScreenEiiiBank(presetList);
  // *bank is set even when the result is null, so a caller can still name the family in its
  // message. A non-null preset in turn guarantees a non-null bank.
  const int index = FindFirstSelectedLine(*presetList);
  if (*bank == nullptr || index < 0 || static_cast<std::size_t>(index) >= (*bank)->presets.size()) return nullptr;
  return &(*bank)->presets[static_cast<std::size_t>(index)];
}

const EiiiKeyRange* SelectedKeyRange(const EventObject& keyAreaList, const EiiiPreset& preset) {
  const int index = FindFirstSelectedLine(keyAreaList);
  if (index < 0 || static_cast<std::size_t>(index) >= preset.keyRanges.size()) return nullptr;
  return &preset.keyRanges[static_cast<std::size_t>(index)];
}

bool NamesVoiceOf(const EiiiKeyRange& range, std::int32_t voice) {
  return voice == range.primaryVoice || voice == range.secondaryVoice;
}

// With sampler code kSamplerCodeEsi the two MIDI fields hold effects types, so the column tells
// which processors are in use: types 0 and 3 read "FX B on". Other codes show the arpeggiator
// switch instead.
std::string PresetEffectsColumn(const EiiiPreset& p, int samplerCode) {
  if (samplerCode != kSamplerCodeEsi) return p.arpOn == 1 ? "Arpeg on" : "Arpeg off";
  const bool a = p.midiBasicChannel != 0; // effects processor A type
  const bool b = p.overflow != 0;         // effects processor B type
  if (!a && !b) return "Master FX";
  if (!a) return "FX B on";
  if (!b) return "FX A on";
  return "FX A+B on";
}

// Spans the lowest to the highest key of the areas that have a voice. Areas 36 to 47 and 60 to 72
// give the notes of 36 and 72; the gap between them is not shown.
std::string PresetKeysColumn(CallContext& ctx, const EiiiPreset& p) {
  int low = -1;
  int high = -1;
  for (const EiiiKeyRange& k : p.keyRanges) {
    // An area with neither voice makes no sound, so it must not widen the span. If all areas are
    // like this, low stays -1 and the column reads "(no keys)".
    if (k.primaryVoice == -1 && k.secondaryVoice == -1) continue;
    low = low == -1 ? k.firstKey : std::min(low, k.firstKey);
    high = high == -1 ? k.lastKey : std::max(high, k.lastKey);
  }
  if (low == -1) return "(no keys)";
  return EiiiNoteName(ctx, low) + "->" + EiiiNoteName(ctx, high);
}

// The type is the index into the names; a type outside 0 to 6 gives an empty column instead of
// reading past the array.
std::string CrossfadeColumn(int type) {
  static const std::array<const char*, 7> names = {"XFade OFF", "Velo XFade", "VeloSwitch", "Pos XFade",
                                                   "RT XFade",  "RT Switch",  "Velo Range"};
  return type >= 0 && type < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(type)] : "";
}

std::string VoiceNumberText(CallContext& ctx, std::int32_t voice) {
  return voice == -1 ? std::string("none") : "V" + Three(ctx, voice);
}

// Builds a voice line for both kinds of voice list: range is null directly below a preset and set
// below a key area. The index is the place on the screen, while the text shows the voice's own
// number.
ScreenLine VoiceLine(CallContext& ctx, const EventObject& screen, std::size_t index, const EiiiVoice& v,
                     const EiiiPreset& p, const EiiiKeyRange* range, int samplerCode) {
  ScreenLine line = NewListLine(screen, index);
  line.text = Format("VOICE %s-%s", Three(ctx, v.number).c_str(), FitTextToWidth(ctx, p.name, 10, 0, 0).c_str());
  // The remaining fields of a corrupt voice are not formatted; the line stays in the list so that
  // the positions of the lines after it still match.
  if (v.status != kEiiiValid) {
    line.columns[0] = "-CORRUPT-";
    line.columns[1] = Format("Error: %d", v.status);
    return line;
  }
  if (range != nullptr)
    line.columns[0] = v.number == range->primaryVoice ? "  PRI" : "  SEC";
  else
    line.columns[0] = v.chorus == 0 ? " No chorus" : " Chorus on";
  // A stored cutoff of 30000 reads "Fc:22049Hz" for the other sampler codes, but "Fc:30000Hz" for
  // kSamplerCodeEiii.
  const bool capped = samplerCode != kSamplerCodeEiii && v.vcfCutoff > kHighestShownCutoff;
  line.columns[1] = Format("Fc:%dHz", capped ? kHighestShownCutoff : v.vcfCutoff);
  line.columns[2] = "SAMPLE" + Three(ctx, v.sampleNumber);
  line.columns[3] = "Orig: " + EiiiNoteName(ctx, v.originalKey);
  return line;
}

ScreenLine SampleLine(CallContext& ctx, const EventObject& screen, std::size_t index, const EiiiSample& s,
                      int samplerCode) {
  ScreenLine line = NewListLine(screen, index);
  line.text = FormatEiiiItemText(ctx, 'S', s.number, s.name, 14);
  // Two statuses count as usable: a sample marked kEiiiSampleShort gets its full line, just like a
  // valid one.
  if (s.status != kEiiiSampleValid && s.status != kEiiiSampleShort) {
    line.columns[0] = "-CORRUPT-";
    line.columns[1] = Format("Error: %d", static_cast<int>(s.status));
    return line;
  }
  // The length comes from the first channel when present, otherwise from the second, so a sample
  // with only a right channel still gets its own length.
  const int channel = s.channelPresent[0] != 0 ? 0 : 1;
  const double bytes = static_cast<double>(s.end[static_cast<std::size_t>(channel)]) -
                       static_cast<double>(s.start[static_cast<std::size_t>(channel)]);
  // Two bytes make one sample value: 88200 bytes at 44100 Hz give 88200 * 1000 / (2 * 44100) =
  // 1000 ms. Working in double keeps the product from overflowing an int, and a rate of 0 gives 0
  // ms instead of a division by zero.
  const int ms = s.sampleRate > 0 ? static_cast<int>(bytes * 1000.0 / (2.0 * s.sampleRate)) : 0;
  line.columns[0] = Format("%d Hz", s.sampleRate);
  line.columns[1] = Format("%d ms", ms);
  const bool left = s.channelPresent[0] != 0;
  const bool right = s.channelPresent[1] != 0;
  line.columns[2] = left && right ? "STEREO" : !left && !right ? "(empty)" : "MONO";
  // The forward-backward loop flag counts only for kSamplerCodeEiii; with other codes the forward
  // flag alone decides.
  const bool looped =
      s.forwardLoop == 1 || (samplerCode == kSamplerCodeEiii && s.forwardBackwardLoop == 1);
  line.columns[3] = looped ? "Loop ON" : "Loop OFF";
  return line;
}

} // namespace

// The pointer leads into the screen's own view data, so it becomes stale when HandBankToScreen
// replaces the bank.
EiiiBank* GetScreenEiiiBank(EventObject* screen) {
  if (screen == nullptr || !screen->source.contexts) return nullptr;
  Emu3Catalogue* view = screen->source.contexts->emu3Catalogue.get();
  return view != nullptr && view->bank ? &*view->bank : nullptr;
}

// Only the value 1 counts as selected. The result serves directly as an index into the records,
// which works because lines and records share one order.
int FindFirstSelectedLine(const EventObject& screen) {
  for (std::size_t i = 0; i < screen.lines.size(); ++i)
    if (screen.lines[i].selected == 1) return static_cast<int>(i);
  return -1;
}

// For 'P', 7 and the name "Strings" the text starts with "P007  Strings".
std::string FormatEiiiItemText(CallContext& ctx, char letter, std::int32_t number, const std::string& name,
                               int width) {
  return Format("%c%s  %s", letter, Three(ctx, number).c_str(), FitTextToWidth(ctx, name, width, 0, 0).c_str());
}

ResultRecord BuildEiiiPresetList(CallContext& ctx, EventObject* screen, int* depth) {
  ResultRecord r = InitResultRecord();
  // Checks the selection before the costly load. The screen found is not needed here, since
  // LoadSelectedEiiiBank starts from the same screen.
  if (FindSelectionScreen(ctx, screen, kBankScreenTypes, 1416, false, &r) == nullptr) return r;
  EiiiBank loaded = NewEiiiBank(ctx);
  r = LoadSelectedEiiiBank(ctx, screen, depth, 'S', 0, 0, &loaded);
  if (!r.ok()) {
    FreeEiiiBank(ctx, loaded);
    return r;
  }
  // The family name is fetched while loaded is still owned here, so a failure can free the bank
  // and leave the screen's view data as it was.
  std::string family;
  r = FamilyName(ctx, loaded, &family);
  if (!r.ok()) {
    FreeEiiiBank(ctx, loaded);
    return r;
  }
  HandBankToScreen(ctx, screen, std::move(loaded));
  // From here on the bank is read through the screen, because loaded has been moved from. The
  // pointer cannot be null: HandBankToScreen has just stored a bank.
  const EiiiBank& bank = *GetScreenEiiiBank(screen);
  // The lines follow the preset list itself: a header count beyond it names nothing.
  if (bank.presets.empty()) return MakeResult(700, 'E', Format("No %s presets found.", family.c_str()));
  std::vector<ScreenLine> lines;
  for (std::size_t i = 0; i < bank.presets.size(); ++i) {
    const EiiiPreset& p = bank.presets[i];
    ScreenLine line = NewListLine(*screen, i);
    line.text = FormatEiiiItemText(ctx, 'P', p.number, p.name, 14);
    // A corrupt preset keeps its line, so that line n still stands for preset n when a screen
    // below resolves the selection.
    if (p.status == kEiiiValid) {
      line.columns[0] = Format("#Voice:%d", p.voiceCount);
      line.columns[1] = PresetEffectsColumn(p, SamplerCodeOf(bank));
      line.columns[2] = PresetKeysColumn(ctx, p);
      line.columns[3] = p.linkedPreset == -1 ? std::string("(no link)") : "LINK P" + Three(ctx, p.linkedPreset);
    } else {
      line.columns[0] = "-CORRUPT-";
      line.columns[1] = Format("Error: %d", p.status);
    }
    lines.push_back(line);
  }
  SetListLines(screen, std::move(lines));
  return r;
}

// Reads the bank held by the preset list above and loads nothing, so depth is not needed. The new
// screen gets lines but no bank of its own; screens below go back to the preset list for it.
ResultRecord BuildEiiiKeyAreaList(CallContext& ctx, EventObject* screen, int*) {
  ResultRecord r = InitResultRecord();
  EventObject* presetList = FindSelectionScreen(ctx, screen, kEiiiPresetListTypes, 707, false, &r);
  if (presetList == nullptr) return r;
  const EiiiBank* bank = nullptr;
  const EiiiPreset* p = SelectedPreset(presetList, &bank);
  // A preset that cannot be resolved and one with a bad status get the same message. Past this
  // check the bank is known to be non-null as well.
  if (p == nullptr || p->status != kEiiiValid)
    return MakeResult(709, 'E',
                      "The selected preset is corrupt. It is not possible to show the key areas of this preset.");
  std::string family;
  r = FamilyName(ctx, *bank, &family);
  if (!r.ok()) return r;
  if (p->keyRanges.empty()) return MakeResult(710, 'E', Format("No %s key areas found.", family.c_str()));
  const std::string presetName = FitTextToWidth(ctx, p->name, 7, 0, 0);
  std::vector<ScreenLine> lines;
  for (std::size_t i = 0; i < p->keyRanges.size(); ++i) {
    const EiiiKeyRange& k = p->keyRanges[i];
    ScreenLine line = NewListLine(*screen, i);
    line.text = Format("KEY AREA %s-%s", Three(ctx, k.rangeIndex + 1).c_str(), presetName.c_str());
    if (k.voicegroupStatus == kEiiiValid) {
      line.columns[0] = EiiiNoteName(ctx, k.firstKey) + "->" + EiiiNoteName(ctx, k.lastKey);
      line.columns[1] = "PRI: " + VoiceNumberText(ctx, k.primaryVoice);
      // The sign before SEC shows the crossfade direction: '>' for 0, '<' for other values.
      line.columns[2] =
          Format("%cSEC: %s", k.secondaryDirection == 0 ? '>' : '<', VoiceNumberText(ctx, k.secondaryVoice).c_str());
      line.columns[3] = CrossfadeColumn(k.crossfadeType);
    } else {
      line.columns[0] = "-CORRUPT-";
      line.columns[1] = Format("Error: %d", k.voicegroupStatus);
    }
    lines.push_back(line);
  }
  SetListLines(screen, std::move(lines));
  return r;
}

// Lists all voices of the preset, or just those named by the selected key area when a key area
// list lies above. No bank is loaded; it comes from the preset list.
ResultRecord BuildEiiiVoiceList(CallContext& ctx, EventObject* screen, int*) {
  ResultRecord r = InitResultRecord();
  EventObject* presetList = FindSelectionScreen(ctx, screen, kEiiiPresetListTypes, 701, false, &r);
  if (presetList == nullptr) return r;
  const EiiiBank* bank = nullptr;
  const EiiiPreset* p = SelectedPreset(presetList, &bank);
  std::string family;
  // The name is fetched before the preset is checked because the message below uses it; without a
  // bank the name stays empty.
  if (bank != nullptr) {
    r = FamilyName(ctx, *bank, &family);
    if (!r.ok()) return r;
  }
  if (p == nullptr || p->status != kEiiiValid)
    return MakeResult(703, 'E',
                      Format("The selected %s preset is corrupt. It is not possible to show the voices of this preset.",
                             family.c_str()));
  // The key area list is optional, as a voice list can sit directly below a preset. A null result
  // with r still ok means just that, while a failed selection check ends the build.
  EventObject* keyAreaList = FindSelectionScreen(ctx, screen, kEiiiKeyAreaListTypes, 704, true, &r);
  if (!r.ok()) return r;
  const EiiiKeyRange* range = nullptr;
  if (keyAreaList != nullptr) {
    range = SelectedKeyRange(*keyAreaList, *p);
    if (range == nullptr || range->voicegroupStatus != kEiiiValid)
      return MakeResult(705, 'E',
                        Format("The selected %s key area is corrupt. It is not possible to show the voices of this "
                               "key area.",
                               family.c_str()));
  }
  std::vector<ScreenLine> lines;
  for (const EiiiVoice& v : p->voices) {
    if (range != nullptr && !NamesVoiceOf(*range, v.number)) continue;
    lines.push_back(VoiceLine(ctx, *screen, lines.size(), v, *p, range, SamplerCodeOf(*bank)));
  }
  if (lines.empty()) return MakeResult(706, 'E', Format("No %s voices found.", family.c_str()));
  SetListLines(screen, std::move(lines));
  return r;
}

// Works in two ways. With a preset list above, it follows preset, optional key area and voice to
// the one sample the voice names. Without one, it loads the selected bank and lists all its
// samples.
ResultRecord BuildEiiiSampleList(CallContext& ctx, EventObject* screen, int* depth) {
  ResultRecord r = InitResultRecord();
  EventObject* presetList = FindSelectionScreen(ctx, screen, kEiiiPresetListTypes, 711, true, &r);
  if (!r.ok()) return r;
  if (presetList != nullptr) {
    const EiiiBank* bank = nullptr;
    const EiiiPreset* p = SelectedPreset(presetList, &bank);
    EventObject* keyAreaList = FindSelectionScreen(ctx, screen, kEiiiKeyAreaListTypes, 712, true, &r);
    if (!r.ok()) return r;
    // Below a preset, samples are reached through a voice, so here a missing voice list is an
    // error and not a silent case.
    EventObject* voiceList = FindSelectionScreen(ctx, screen, kEiiiVoiceListTypes, 713, false, &r);
    if (voiceList == nullptr) return r;
    std::string family;
    if (bank != nullptr) {
      r = FamilyName(ctx, *bank, &family);
      if (!r.ok()) return r;
    }
    const EiiiVoice* voice = nullptr;
    const int line = FindFirstSelectedLine(*voiceList);
    if (p != nullptr && line >= 0) {
      const EiiiKeyRange* range = keyAreaList != nullptr ? SelectedKeyRange(*keyAreaList, *p) : nullptr;
      if (keyAreaList == nullptr) {
        // Without a key area the voice list shows all voices in order, so the selected line is the
        // index itself.
        if (static_cast<std::size_t>(line) < p->voices.size()) voice = &p->voices[static_cast<std::size_t>(line)];
      } else if (range != nullptr) {
        // Below a key area the line is a place among that area's voices. ChooseKeyRangeVoice turns
        // the 1-based line into a voice number, which is then searched for among the preset's
        // voices.
        const std::int32_t number = ChooseKeyRangeVoice(*range, line + 1);
        const auto it = std::find_if(p->voices.begin(), p->voices.end(),
                                     [&](const EiiiVoice& v) { return v.number == number; });
        if (it != p->voices.end()) voice = &*it;
      }
    }
    const EiiiSample* sample = nullptr;
    // A voice is set only after a preset was found, so bank is non-null here. sampleNumber is
    // matched against the sample's own number, not its position.
    if (voice != nullptr && voice->status == kEiiiValid) {
      const auto it = std::find_if(bank->samples.begin(), bank->samples.end(),
                                   [&](const EiiiSample& s) { return s.number == voice->sampleNumber; });
      if (it != bank->samples.end()) sample = &*it;
    }
    // A voice naming no sample is shown as corrupt, never read past the list.
    if (sample == nullptr)
      return MakeResult(715, 'E',
                        Format("The selected %s voice is corrupt. It is not possible to show samples for this voice.",
                               family.c_str()));
    SetListLines(screen, {SampleLine(ctx, *screen, 0, *sample, SamplerCodeOf(*bank))});
    return r;
  }
  if (FindSelectionScreen(ctx, screen, kBankScreenTypes, 1415, false, &r) == nullptr) return r;
  EiiiBank loaded = NewEiiiBank(ctx);
  r = LoadSelectedEiiiBank(ctx, screen, depth, 'S', 0, 0, &loaded);
  // The screen gets a copy, so loaded is freed below on success and failure alike. In
  // BuildEiiiPresetList the bank is moved instead and must not be freed after that.
  if (r.ok()) HandBankToScreen(ctx, screen, CopyEiiiBank(ctx, loaded));
  FreeEiiiBank(ctx, loaded);
  if (!r.ok()) return r;
  const EiiiBank& bank = *GetScreenEiiiBank(screen);
  std::string family;
  r = FamilyName(ctx, bank, &family);
  if (!r.ok()) return r;
  // An empty bank is reported after the hand-over, so the screen holds the bank although no lines
  // are set.
  if (bank.samples.empty()) return MakeResult(493, 'E', Format("No %s samples found.", family.c_str()));
  std::vector<ScreenLine> lines;
  for (std::size_t i = 0; i < bank.samples.size(); ++i)
    lines.push_back(SampleLine(ctx, *screen, i, bank.samples[i], SamplerCodeOf(bank)));
  SetListLines(screen, std::move(lines));
  return r;
}

} // namespace qorv
