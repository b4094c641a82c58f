/*
 * Turns the line selected on a list of voices, sounds, segments or mixes into a page of labelled
 * values. ShowVoiceDetails rebuilds the item records from the bank that the list still holds,
 * finds the record behind the selected line and hands it to one of four builders, chosen by
 * sampler code and list type. The builders read fixed positions of the record's params array, and
 * one position changes meaning with the layout: p[35] is the filter cutoff of a voice, the tuned
 * or decayed choice of a sound and the lower figure of a segment's time signature. They append to
 * a page already pushed on the screen stack, which is displayed only when its builder succeeded.
 */
#include "browse/voice_details.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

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
#include "screen/result_screen.h"

namespace qorv {
namespace {

// Types 251, 252 and 257 are treated as sounds, 254, 255 and 258 as segments and 256 as mixes; the
// others get the voice layout. A type added here without a matching test in ShowVoiceDetails is
// therefore handled as a voice list.
constexpr std::array<std::int32_t, 10> kVoiceListTypes{86, 130, 226, 251, 252, 257, 254, 255, 258, 256};

// A value outside its row of names shows the number.
std::string VoiceValueName(int parameter, int value) {
  if (value < 0 || value >= kParameterValueSlotCount) return Format("%d", value);
  // The rows of voice parameters begin at 100 in the label table, so parameter 39 is looked up as
  // row 139.
  return GetParameterValueLabel(100 + parameter, value);
}

// "Enabled" for a routing flag of 1, "Disabled" for 0.
std::string Routing(int flag) { return VoiceValueName(39, flag == 1 ? 0 : flag == 0 ? 1 : flag); }

std::string Num(int v) { return Format("%d", v); }

// Numbers come from the file: one outside its range shows "Unknown".
std::string Sp12ItemName(CallContext& ctx, int kind, int number, ResultRecord& r) {
  r = InitResultRecord();
  return Sp12ItemNameOrUnknown(ctx, kind, number);
}

} // namespace

// The Emulator II has its own variant of most blocks. Both variants add the same number of lines
// to a block, with blanks where the Emulator II has nothing to show, so the later headings stand
// at the same height on either page.
void BuildVoiceDetailLines(CallContext& ctx, DetailLines& l, const BankVoice& v, int code) {
  const auto& p = v.params;
  const bool eii = code == kSamplerCodeEmulatorII;
  // Adds two label and value pairs side by side, in columns of 20, 19, 20 and 19.
  auto pair = [&](const std::string& a, const std::string& av, const std::string& b = "", const std::string& bv = "",
                  bool second = true) {
    if (second)
      l.Add(20, a, 19, av, 20, b, 19, bv);
    else
      l.Add(20, a, 19, av);
  };
  auto blank = [&] { l.Add(20, " "); };
  auto digits = [&](int value, int width) { return FormatZeroPaddedNumber(ctx, value, width); };
  std::string note;
  FormatNoteName(ctx, p[44], &note);
  l.Heading("..GENERAL PARAMETERS");
  blank();
  // Three digits after the letter: voice 7 is shown as "V007".
  const std::string number = "V" + digits(v.number, 3);
  if (eii) {
    pair("Voice Number:", number, "Voice Name:", UpperCaseCopy(v.name));
    l.Add(20, "Sample Number:", 19, digits(p[45], 3), 20, "");
    pair("Tune:", Format("%d Cents", p[17]), "Attenuation:", Format("%d DB", p[43]));
    // Fourth line of the block, matching the four pairs of the other branch.
    blank();
  } else {
    pair("Voice Number:", number, "Tune:", Format("%d Cents", p[17]));
    pair("Sample Number:", digits(p[45], 3), "Delay:", Num(p[42]));
    pair("Orig. Sample Note:", note, "Attenuation:", Format("%d DB", p[43]));
    // For code 0 the output is a range with both ends counted from 0: p[47] = 0 and p[46] = 7 give
    // "From 1 to 8". For the other codes p[46] alone selects a name.
    const std::string outputs =
        code == 0 ? Format("From %d to %d", p[47] + 1, p[46] + 1) : VoiceValueName(46, p[46]);
    pair("Output Channels:", outputs, "Chorus:", Format("%s (Depth: %d)", VoiceValueName(34, p[34]).c_str(), p[33]));
  }
  blank();
  l.Heading("..ENVELOPE AND FILTER SETTINGS");
  // This heading has to name the same stages that the envelope helper below prints, or the values
  // stand under the wrong titles.
  const std::string stages = eii ? "Atk Dec Sus Rel" : "Atk Hld Dec Sus Rel";
  l.Add(20, " ", 19, stages, 20, " ", 19, stages);
  // Reads five neighbouring params from first on: 0 to 4 for the VCA, 5 to 9 for the VCF. Two
  // digits and two blanks make a value as wide as a stage title with its blank, so 5, 0, 12, 31, 7
  // become "05  00  12  31  07" below "Atk Hld Dec Sus Rel".
  auto envelope = [&](int first) {
    std::string text;
    for (int i = first; i < first + 5; ++i) {
      if (eii && i == first + 1) continue; // no hold stage
      text += digits(p[static_cast<std::size_t>(i)], 2) + "  ";
    }
    return text;
  };
  pair("VCA Envelope:", envelope(0), "VCF Envelope:", envelope(5));
  pair("Filter Cutoff Freq:", Num(p[35]), "Filter Tracking:", VoiceValueName(40, p[40]));
  pair("Filter Resonance:", Num(p[36]), "Filter Env Amount:", Num(p[37]));
  blank();
  l.Heading("..MODULATOR AND CONTROLLER BASIC SETTINGS");
  blank();
  // Panning and keyboard transpose are left out for the Emulator II, and Keyboard Solo moves up to
  // the first line; it is p[38] in both variants.
  if (eii) {
    pair("LFO Rate:", Num(p[10]), "Keyboard Solo:", VoiceValueName(38, p[38]));
    l.Add(20, "LFO Variation:", 19, Num(p[12]), 20, "", 19, "");
    l.Add(20, "LFO Delay:", 19, Num(p[11]), 20, "", 19, "");
  } else {
    pair("LFO Rate:", Num(p[10]), "Panning L-->R:", Num(p[41]));
    pair("LFO Variation:", Num(p[12]), "Keyboard Solo:", VoiceValueName(38, p[38]));
    pair("LFO Delay:", Num(p[11]), "Keyboard Transpose:", VoiceValueName(39, p[39]));
  }
  blank();
  l.Heading("..MODULATOR AND CONTROLLER ROUTING SETTINGS");
  blank();
  l.Add(35, "LFO TO...:", 15, "AMOUNT:", 29, "ANY CONTROLLER TO LFO TO...:");
  blank();
  l.Add(35, "VCA (Tremolo)", 15, Num(p[13]), 15, Routing(p[27]));
  l.Add(35, "VCF Cutoff Frequency (Timbre)", 15, Num(p[14]), 15, Routing(p[28]));
  l.Add(35, "Pitch (Vibrato)", 15, Num(p[15]), 15, Routing(p[29]));
  // The blank takes the place of the panning line.
  if (eii)
    blank();
  else
    l.Add(35, "Panning", 15, Num(p[16]), 20, "(n/a)");
  blank();
  l.Add(35, "VELOCITY TO...:", 15, "AMOUNT:", 29, "ANY CONTROLLER TO...:");
  blank();
  l.Add(35, "Level", 15, Num(p[21]), 15, Routing(p[30]));
  l.Add(35, "VCF Cutoff Frequency", 15, Num(p[22]), 15, Routing(p[31]));
  l.Add(35, "VCF Resonance", 15, Num(p[24]), 20, "(n/a)");
  l.Add(35, "Pitch", 15, Num(p[23]), 15, Routing(p[32]));
  // One realtime destination: the attack rate of both envelopes.
  l.Add(35, "VCA Attack", 15, Num(p[19]), 15, Routing(p[26]));
  l.Add(35, "VCF Attack", 15, Num(p[20]), 15, Routing(p[26]));
  if (eii)
    blank();
  else
    l.Add(35, "Panning", 15, Num(p[18]), 15, Routing(p[25]));
}

// Sounds are numbered from 0 in the record and from 1 on the page. The default name is fetched
// before the first line is added, so a failure there leaves the page empty. p[33] tells whether
// the name shown is still the default one.
ResultRecord BuildSp12SoundLines(CallContext& ctx, DetailLines& l, const BankVoice& v) {
  const auto& p = v.params;
  ResultRecord r = InitResultRecord();
  const std::string defaultName = Sp12ItemName(ctx, 2, v.number, r);
  if (!r.ok()) return r;
  l.Add(20, "Sound Name:", 32, v.name, 23, RightAligned(ctx, p[33] == 0 ? "(default name)" : "(user-defined name)",
                                                        23));
  if (!v.category.empty()) l.Add(20, "Sound Category:", 32, v.category);
  // Number 0 is shown as location 01 and number 31 as 32, followed by the default name that
  // belongs to the location.
  l.Add(20, "Sound Location:",
        38, Format("%s  (%s)", FormatZeroPaddedNumber(ctx, v.number + 1, 2).c_str(), defaultName.c_str()), 17,
        RightAligned(ctx, "(range: 1 --> 32)", 17));
  // A sample number of -1 means that the sound has no sample. It is tested before romFlag, so an
  // empty sound is listed as RAM whatever its sample record holds.
  l.Add(20, "Sound Type:", 10, p[45] != -1 && v.sample.romFlag != 0 ? "ROM" : "RAM");
  l.Add(20, "Sample Number:", 10, p[45] == -1 ? std::string("(empty)") : FormatZeroPaddedNumber(ctx, p[45], 2));
  l.Add(20, " ");
  // A sound is either tuned or decayed: one of the two amounts below shows its value and the other
  // "N/A".
  const bool tuned = p[35] == 0;
  l.Add(20, "Tuned or Decayed:", 40, tuned ? "TUNED" : "DECAYED");
  std::string tuning = "N/A";
  if (tuned) {
    // The stored tuning has its centre at 16: 16 shows 0, 18 shows +2, 0 shows -16 and 31 shows
    // +15.
    const int t = p[17] - 16;
    tuning = t > 0 ? Format("+%d", t) : t < 0 ? Format("-%d", -t) : Format("%d", t);
  }
  l.Add(20, "Tuning Amount:", 5, tuning, 50, RightAligned(ctx, "(range: -16 --> +15 semitones)", 50));
  l.Add(20, "Decay Amount:", 5, tuned ? std::string("N/A") : Num(p[2]), 50, RightAligned(ctx, "(range: 0 --> 31)", 50));
  l.Add(20, " ");
  l.Add(20, "Volume Mix:", 5, Num(p[43]), 50, RightAligned(ctx, "(range: 0=MIN --> 15=MAX)", 50));
  l.Add(20, "Output Channel:", 5, Num(p[46] + 1), 50, RightAligned(ctx, "(range: 1 --> 8)", 50));
  if (p[40] == 1) {
    l.Add(20, " ");
    l.Add(70, "(Note: this sound's address violates the MIDI SYSEX protocol)");
  }
  return r;
}

// In a segment record params 0 to 31 count the events that use each of the 32 sounds; the
// segment's own settings start at p[32].
ResultRecord BuildSp12SegmentLines(CallContext& ctx, DetailLines& l, const BankVoice& v) {
  const auto& p = v.params;
  ResultRecord r = InitResultRecord();
  const std::string defaultName = Sp12ItemName(ctx, 0, v.number, r);
  if (!r.ok()) return r;
  auto blank = [&] { l.Add(79, " "); };
  l.Heading("..GENERAL PARAMETERS");
  blank();
  l.Add(24, "Segment Name:", 32, v.name, 23, RightAligned(ctx, p[33] == 0 ? "(default name)" : "(user-defined name)",
                                                          23));
  l.Add(24, "Segment Location:", 38,
        Format("%s  (%s)", FormatZeroPaddedNumber(ctx, v.number + 1, 3).c_str(), defaultName.c_str()), 17,
        RightAligned(ctx, "(range: 1-->100)", 17));
  blank();
  l.Add(24, "Segment Length:", 55, Format("%d Bars, %d Additional Beats", p[37], p[38]));
  l.Add(24, "Number of Events:", 55, p[45] <= 0 ? std::string("None") : Num(p[45]));
  blank();
  // p[36] is the upper figure and p[35] the lower: 3 and 4 are shown as "03/04".
  l.Add(24, "Time Signature:", 55,
        FormatZeroPaddedNumber(ctx, p[36], 2) + "/" + FormatZeroPaddedNumber(ctx, p[35], 2));
  l.Add(24, "Swing:", 55, Format("%d%%", p[32]));
  l.Add(24, "Vol/Tune/Decay Change:", 55, p[39] == 1 ? "YES" : "NO");
  if (p[40] == 1) {
    blank();
    l.Add(79, "(Note: this segment's address violates the MIDI SYSEX protocol)");
  }
  blank();
  l.Heading("..SOUND USAGE");
  blank();
  auto use = [&](int count) { return count <= 0 ? std::string("(not used)") : Format("in %d events", count); };
  // Each line pairs sound i with sound i + 16, so 16 lines cover all 32. A name that fails halfway
  // leaves lines on the page already, which is why the caller must look at the result before
  // showing it.
  for (int i = 0; i < 16; ++i) {
    const std::string left = Sp12ItemName(ctx, 2, i, r);
    if (!r.ok()) return r;
    const std::string right = Sp12ItemName(ctx, 2, i + 16, r);
    if (!r.ok()) return r;
    l.Add(16, Format("   %s:", left.c_str()), 23, use(p[static_cast<std::size_t>(i)]), 16,
          Format("   %s:", right.c_str()), 24, use(p[static_cast<std::size_t>(i + 16)]));
  }
  return r;
}

// In a mix record params 0 to 31 hold one packed setting per sound, and params 36 to 43 are flags
// that mark which of the eight mixes equal this one.
ResultRecord BuildSp12MixLines(CallContext& ctx, DetailLines& l, const BankVoice& v) {
  const auto& p = v.params;
  ResultRecord r = InitResultRecord();
  auto blank = [&] { l.Add(79, " "); };
  std::string same;
  for (int i = 0; i < 8; ++i) {
    // The mix itself is skipped, so it is not listed as its own twin. For mix 2 (number 1) with
    // flags set at p[36], p[37] and p[40] the text becomes "1, 5".
    if (i == v.number || p[static_cast<std::size_t>(36 + i)] != 1) continue;
    same += same.empty() ? Format("%d", i + 1) : Format(", %d", i + 1);
  }
  l.Heading("..GENERAL PARAMETERS");
  blank();
  l.Add(27, "Mix Number:", 52, Num(v.number + 1));
  l.Add(27, "Identical to Mixes:", 52, same.empty() ? std::string("None") : same);
  blank();
  l.Heading("..MIX SETTINGS PER SOUND");
  blank();
  for (int i = 0; i < 32; ++i) {
    const std::string name = Sp12ItemName(ctx, 2, i, r);
    if (!r.ok()) return r;
    const int code = p[static_cast<std::size_t>(i)];
    // One number carries the tuned or decayed choice, the volume and the channel together. The
    // channel comes out counted from 0, hence the + 1 in the line below.
    const Sp12MixSetting mix = DecodeSp12MixSetting(ctx, 1, 0, &code);
    l.Add({ColumnField{7, Format("  %s.", FormatZeroPaddedNumber(ctx, i + 1, 2).c_str())}, ColumnField{20, name},
           ColumnField{15, mix.decayed == 0 ? "Tuned" : "Decayed"},
           ColumnField{15, "Volume: " + RightAligned(ctx, Num(mix.volume), 2)},
           ColumnField{15, Format("Channel: %d", mix.channel + 1)}, ColumnField{7, ""}});
  }
  return r;
}

// The status starts as shown, and the exits without a page or notice change it through
// FinishDetailScreen. The notice for a corrupt item leaves it as it is. status may be null.
EventObject* ShowVoiceDetails(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status) {
  if (status != nullptr) *status = kDetailShown;
  int selected = 0, checked = 0;
  // Exactly one line has to be selected. From here on the type and the bank are taken from the
  // list returned, not from current.
  EventObject* list = CheckItemSelection(ctx, current,
                                         {.subcode = 1880,
                                          .wantedTypes = kVoiceListTypes,
                                          .noListMode = kReportFatal,
                                          .noneSelectedMode = kReportFatal,
                                          .tooManyMode = kReportError,
                                          .maxSelected = 1,
                                          .showFlag = 1},
                                         &selected, &checked, nullptr);
  if (list == nullptr || checked != 1)
    return FinishDetailScreen(ctx, current, depth, InitResultRecord(), kDetailNothing, status);
  const int t = list->type;
  const bool sound = t == 251 || t == 252 || t == 257;
  const bool segment = t == 254 || t == 255 || t == 258;
  const bool mix = t == 256;
  const char* noun = sound ? "sound" : segment ? "segment" : mix ? "mix" : "voice";
  const int kind = segment ? 1 : mix ? 2 : 0;
  // BuildSubItemList must yield the records in the order of the screen lines, because the item is
  // found below by its line index. This flag and kind are therefore derived from the list's type.
  const int inUse = t == 252 || t == 255 || t == 257 || t == 258 ? 1 : 0;
  std::vector<BankVoice> voices;
  BankRecord bank;
  BankPreset preset;
  BankVoiceGroup area;
  int level = 0;
  SamplerType samplerType = kSamplerNone;
  // The list keeps the bank it was built from: it is not loaded again.
  ResultRecord r = BuildSubItemList(ctx, list, kWaitNone, list->source.bank.get(), inUse, kind,
                                    {.voices = &voices,
                                     .level = &level,
                                     .bank = &bank,
                                     .preset = &preset,
                                     .area = &area,
                                     .samplerType = &samplerType});
  if (!r.ok()) return FinishDetailScreen(ctx, current, depth, r, kDetailNothing, status);
  // Stays null when no line is selected, when the index lies beyond the records or when no voice
  // has the wanted number; all of these end in the same failure.
  const BankVoice* item = nullptr;
  const int at = FindSelectedLineIndex(*list);
  if (level == kItemsOfKeyArea) {
    const int low = std::min(area.values[5], area.values[6]);
    const int high = std::max(area.values[5], area.values[6]);
    item = FindVoiceByNumber(voices, at == 0 ? low : high);
  } else if (at >= 0 && static_cast<std::size_t>(at) < voices.size()) {
    item = &voices[static_cast<std::size_t>(at)];
  }
  if (item == nullptr)
    return FinishDetailScreen(ctx, current, depth,
                              MakeResult(kSelectedVoiceDetailsMissing, Format(kSelectedVoiceDetailsMissingText, noun)),
                              kDetailNothing, status);
  const BankVoice voice = *item;
  const int code = bank.samplerCode;
  // A record with status short is still shown for codes 5 (Emulator II) and 8 (SP-12); for other
  // codes it is refused like a corrupt one.
  const bool valid = voice.status == kStatusValid || (voice.status == kStatusShort && (code == 5 || code == 8));
  if (!valid) {
    ShowCorruptItemNotice(ctx, current, depth, noun);
    return current;
  }
  std::string family;
  int ok = 0;
  GetSamplerTypeShortNameUpper(ctx, samplerType, 0, &family, &ok);
  std::string title;
  if (code == 8) {
    std::string location;
    // Without a location the title is composed with an empty one; front() must not be called on an
    // empty list.
    if (!bank.locations.empty()) {
      DetailTextRecord text;
      DescribeLocationWithArticle(ctx, 1, 0, bank.locations.front(), &text);
      location = text.taggedName;
    }
    // A mix is given by its name alone, while a sound or segment has the noun before its name, as
    // in ": sound KICK".
    const std::string tail =
        mix ? Format(": %s", voice.name.c_str()) : Format(": %s %s", noun, voice.name.c_str());
    title = ComposeDetailTitle(ctx, Format("%s %s details ", family.c_str(), noun), location, tail);
  } else if (code == kSamplerCodeEmulatorII) {
    // Bank and voice only; the title for the remaining codes also carries the preset's number and
    // name.
    title = UpperCaseCopy(Format("%s VOICE DETAILS %s : VOICE V%s - %s", family.c_str(), bank.name.c_str(),
                                 FormatZeroPaddedNumber(ctx, voice.number, 3).c_str(), voice.name.c_str()));
  } else {
    title = UpperCaseCopy(Format("%s VOICE DETAILS %s - P%s %s : VOICE V%s", family.c_str(), bank.name.c_str(),
                                 FormatZeroPaddedNumber(ctx, preset.number, 2).c_str(), preset.name.c_str(),
                                 FormatZeroPaddedNumber(ctx, voice.number, 3).c_str()));
  }
  // The lines are built first: an SP-12 name that cannot be had shows no page.
  EventObject* page = PushEventObject(ctx, current, depth, kDetailPageType);
  // Writes straight into the pushed page, so page must stay on the stack until the lines have been
  // shown.
  DetailLines lines(*page);
  if (code == 8)
    r = sound ? BuildSp12SoundLines(ctx, lines, voice)
        : segment ? BuildSp12SegmentLines(ctx, lines, voice)
                  : BuildSp12MixLines(ctx, lines, voice);
  else
    BuildVoiceDetailLines(ctx, lines, voice, code);
  if (r.ok()) ShowPageLines(ctx, page, title);
  // The page is popped after success and failure alike. That restores depth before
  // FinishDetailScreen works on the screen below it.
  current = PopEventObject(ctx, page, depth);
  if (!r.ok()) return FinishDetailScreen(ctx, current, depth, r, kDetailNothing, status);
  return current;
}

} // namespace qorv
