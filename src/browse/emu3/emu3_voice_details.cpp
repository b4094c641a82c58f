/*
 * Builds and shows the page of the voice selected on a voice list. The lists on the screen stack
 * are found first, then their selections are followed from the preset through an optional key
 * range to the voice. A voice that is missing or corrupt gets a notice; otherwise its stored
 * integers are scaled to units or turned into names and written row by row. The sampler code
 * changes some rows, and one stored field is even read in two ways depending on it.
 */
#include "browse/emu3/emu3_voice_details.h"

#include "bank/parameter_encodings.h"
#include "base/format.h"
#include "browse/detail_frame.h"
#include "browse/emu3/emu3_detail_frame.h"
#include "browse/emu3/emu3_value_names.h"
#include "catalogue/text_utils.h"
#include "screen/event_object.h"

namespace qorv {
namespace {

// Upper limit in Hz for the cutoff as shown, applied to samplers other than the EIII; the stored
// value is not changed.
constexpr std::int32_t kVoiceShownCutoff = 22049;

std::string VoiceSwitch(int value) { return EiiiValueName(EiiiNameSet::OnOff, value, "Off"); }
// "Off" is the fallback for each set used here, also where a set has no such name: a filter type
// of 19, one past its range, reads "Off".
std::string VoiceName(EiiiNameSet set, int value) { return EiiiValueName(set, value, "Off"); }
std::string EiiiPercent(int value) { return Format("%d %%", value); }
// The number is padded to six places on the right so that "Sec" lines up: 1500 ms give "1.50", two
// blanks and then " Sec".
std::string EiiiSeconds(int ms) { return Format("%-6.2f Sec", ms / 1000.0); }
// "On" when the stored switch is 0: the page names what is disabled.
std::string DisabledWhenZero(int value) { return value == 0 ? "On" : "Off"; }

// Keeps the column widths of the page in one place. A Values row is 20 + 19 + 21 + 19 and a
// Routing row 35 + 15 + 29, both 79 wide, so a change to one column has to be made up in another.
class VoicePageLines {
public:
  explicit VoicePageLines(EventObject& page) : lines_(page) {}
  void Section(const std::string& text) { lines_.Heading(text); }
  void Blank() { lines_.Add(20, " "); }
  void Values(const std::string& l1, const std::string& v1, const std::string& l2 = "",
              const std::string& v2 = "") {
    // An omitted second pair is still written as two empty cells.
    lines_.Add(20, l1, 19, v1, 21, l2, 19, v2);
  }
  void Routing(const std::string& destination, const std::string& amount, const std::string& controller) {
    lines_.Add(35, destination, 15, amount, 29, controller);
  }
  // For the one row that fits neither layout, the double heading over the VCF and VCA columns.
  DetailLines& raw() { return lines_; }

private:
  DetailLines lines_;
};

} // namespace

void FillEiiiVoicePage(CallContext& ctx, EventObject& page, const EiiiVoice& v, int samplerCode) {
  const bool esi = samplerCode == kEiiiCodeEsi;
  const bool eiii = samplerCode == kEiiiCodeEiii;
  VoicePageLines out(page);
  out.Section("..GENERAL PARAMETERS...........................................................");
  out.Blank();
  out.Values("Voice Number:", EiiiNumberText(ctx, 'V', v.number), "Chorus:", VoiceSwitch(v.chorus));
  // Tuning is stored in tenths of a cent: 125 shows as 12.5. On an ESI outputFirst is a single
  // channel value with a name; on the others it is the first of a pair, shown as "1 --> 2".
  out.Values("Voice Tuning:", Format("%-6.1f Cents", v.voiceTuning / 10.0), "Output Channels:",
             esi ? VoiceName(EiiiNameSet::EsiOutputChannel, v.outputFirst)
                 : Format("%d --> %d", v.outputFirst, v.outputLast));
  // The delay is in ms, 250 showing as 0.250 Sec. The EIII gets an empty label and value for the
  // submix, so the row keeps its columns.
  out.Values("Voice Delay:", Format("%-5.3f Sec", v.voiceDelay / 1000.0), eiii ? "" : "Submix:",
             eiii ? "" : VoiceName(EiiiNameSet::Submix, v.submix));
  out.Blank();
  out.Section("..SAMPLE-RELATED PARAMETERS....................................................");
  out.Blank();
  std::string note;
  FormatNoteName(ctx, v.originalKey, &note);
  out.Values("Sample Number:", EiiiNumberText(ctx, 'S', v.sampleNumber), "Disable Loop:",
             DisabledWhenZero(v.loopEnabled));
  // The stored switches say enabled and the page says disabled: left 1 and right 0 show as
  // "Off/On".
  out.Values("Original Key:", note, "Disable L/R Channel:",
             DisabledWhenZero(v.leftEnabled) + "/" + DisabledWhenZero(v.rightEnabled));
  out.Blank();
  out.Section("..KEYBOARD AND LFO PARAMETERS..................................................");
  out.Blank();
  out.Values("Keyboard Solo:", VoiceSwitch(v.keyboardSolo), "Keyb. Nontranspose:",
             VoiceSwitch(v.keyboardNontranspose));
  out.Values("Keyboard Mode:", VoiceName(EiiiNameSet::KeyboardMode, v.keyboardMode), "Arpeggiator:",
             VoiceSwitch(v.arpeggiator));
  // The rate is stored in thousandths of a Hz: 5250 shows as 5.25 Hz.
  out.Values("LFO Rate:", Format("%-5.2f Hz", v.lfoRate / 1000.0), "LFO Waveform:",
             VoiceName(EiiiNameSet::LfoWaveform, v.lfoWaveform));
  out.Values("LFO Delay:", Format("%-5.2f Sec", v.lfoDelay / 1000.0), "LFO Variation:", EiiiPercent(v.lfoVariation));
  out.Blank();
  out.raw().Add(39, "..VCF PARAMETERS......................", 39, "..VCA PARAMETERS......................");
  out.Blank();
  // The index of a label is also the index into the three envelope arrays, so the order must stay
  // as it is. The leading blanks set the later stages under "Envelope".
  static const char* const kStages[] = {"Envelope Attack:", "         Hold:", "         Decay:",
                                        "         Sustain:", "         Release:"};
  // VCF goes to the left pair and VCA to the right one. Stage 3, sustain, is a level in percent;
  // the other four are times in ms.
  for (std::size_t i = 0; i < 5; ++i) {
    const bool sustain = i == 3;
    out.Values(kStages[i], sustain ? EiiiPercent(v.vcfEnvelope[i]) : EiiiSeconds(v.vcfEnvelope[i]), kStages[i],
               sustain ? EiiiPercent(v.vcaEnvelope[i]) : EiiiSeconds(v.vcaEnvelope[i]));
  }
  out.Blank();
  // A cutoff of 30000 shows as 22049 Hz here but as 30000 Hz on an EIII.
  const bool capped = !eiii && v.vcfCutoff > kVoiceShownCutoff;
  out.Values("Cutoff Frequency:", Format("%d Hz", capped ? kVoiceShownCutoff : v.vcfCutoff), "Level:",
             EiiiPercent(v.vcaLevel));
  out.Values("Resonance:", EiiiPercent(v.vcfResonance), "Panning:", EiiiPercent(v.vcaPan));
  out.Values("Envelope Amount:", EiiiPercent(v.vcfEnvelopeAmount));
  // Stored in hundredths: 50 shows as 0.50 Oct/Oct.
  out.Values("Keyboard Tracking:", Format("%-5.2f Oct/Oct", v.vcfKeyboardTracking / 100.0));
  if (esi) out.Values("Filter Type:", VoiceName(EiiiNameSet::FilterType, v.filterType));
  out.Blank();
  out.Section("..AUX ENVELOPE.................................................................");
  out.Blank();
  // Written out and not looped, because the first two stages share their rows with the amount and
  // the routing. Sustain is again the percent value among the times.
  out.Values(kStages[0], EiiiSeconds(v.auxEnvelope[0]), "Envelope Amount:", EiiiPercent(v.auxEnvelopeAmount));
  out.Values(kStages[1], EiiiSeconds(v.auxEnvelope[1]), "Envelope Routing:",
             VoiceName(EiiiNameSet::AuxEnvelopeRouting, v.auxEnvelopeRouting));
  out.Values(kStages[2], EiiiSeconds(v.auxEnvelope[2]));
  out.Values(kStages[3], EiiiPercent(v.auxEnvelope[3]));
  out.Values(kStages[4], EiiiSeconds(v.auxEnvelope[4]));
  out.Blank();
  out.Section("..ROUTING SETTINGS............................................................");
  out.Blank();
  // The rows follow the page and not the arrays, so each index has to be matched by hand when a
  // row is moved. The nine velocity amounts appear once each. Switch rt[1] appears twice, since
  // VCA attack and VCF attack share it, and rows without a switch show "(n/a)".
  const auto& amount = v.velocityAmount;
  const auto& rt = v.controllerEnable;
  out.Routing("LFO TO...:", "AMOUNT:", "ANY CONTROLLER TO LFO TO...:");
  out.Routing("  VCA (Tremolo):", EiiiPercent(v.lfoAmount[0]), VoiceSwitch(rt[2]));
  out.Routing("  VCF Cutoff Frequency (Timbre):", EiiiPercent(v.lfoAmount[1]), VoiceSwitch(rt[3]));
  out.Routing("  Pitch (Vibrato):", EiiiPercent(v.lfoAmount[2]), VoiceSwitch(rt[4]));
  out.Routing("  Panning:", EiiiPercent(v.lfoAmount[3]), "(n/a)");
  out.Blank();
  out.Routing("VELOCITY TO...:", "AMOUNT:", "ANY CONTROLLER TO...:");
  out.Routing("  VCA Level:", EiiiPercent(amount[1]), VoiceSwitch(rt[5]));
  out.Routing("  VCA Attack:", EiiiPercent(amount[2]), VoiceSwitch(rt[1]));
  out.Routing("  VCF Cutoff:", EiiiPercent(amount[5]), VoiceSwitch(rt[6]));
  out.Routing("  VCF Attack:", EiiiPercent(amount[7]), VoiceSwitch(rt[1]));
  out.Routing("  Resonance:", EiiiPercent(amount[6]), "(n/a)");
  out.Routing("  Pitch:", EiiiPercent(amount[3]), VoiceSwitch(rt[7]));
  out.Routing("  Panning:", EiiiPercent(amount[4]), VoiceSwitch(rt[0]));
  out.Routing("  Aux Envelope:", EiiiPercent(amount[0]), "(n/a)");
  out.Routing("  Sample Start:", EiiiPercent(amount[8]), "(n/a)");
  // On an ESI outputLast is not an output channel but this switch, which is why the output row
  // above leaves it out for that sampler.
  if (esi) out.Routing("  VCF NoteOn Q:", "(n/a)", VoiceSwitch(v.outputLast));
}

EventObject* ShowEiiiVoiceDetails(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status) {
  EventObject* presetList = nullptr;
  // The preset and voice lists are required and the key area list is optional. Each step runs only
  // while r is ok, so the first failure is the one reported and the required pointers can be used
  // after the check below.
  ResultRecord r = FindEiiiPageList(ctx, current, kEiiiPagePresetLists, 727, false, &presetList);
  EiiiPageBank info;
  if (r.ok()) r = DescribeEiiiPageBank(ctx, presetList, info);
  EventObject* areaList = nullptr;
  if (r.ok()) r = FindEiiiPageList(ctx, current, kEiiiPageKeyAreaLists, 729, true, &areaList);
  EventObject* voiceList = nullptr;
  if (r.ok()) r = FindEiiiPageList(ctx, current, kEiiiPageVoiceLists, 730, false, &voiceList);
  if (!r.ok()) return FinishDetailScreen(ctx, current, depth, r, kDetailNothing, status);

  // A line that names nothing in the lists is refused as a corrupt voice.
  const EiiiPreset* preset = SelectedEiiiPreset(*presetList, info.bank);
  const EiiiKeyRange* range =
      preset != nullptr && areaList != nullptr ? SelectedEiiiKeyRange(*areaList, *preset) : nullptr;
  // A null range is passed on only when there is no key area list. If there is one but its
  // selection names no range, the voice stays null and is refused.
  const EiiiVoice* voice =
      preset != nullptr && (areaList == nullptr || range != nullptr) ? SelectedEiiiVoice(*voiceList, *preset, range)
                                                                      : nullptr;
  if (voice == nullptr || voice->status != kEiiiValid) {
    ShowCorruptItemNotice(ctx, current, depth, "voice");
    return FinishDetailScreen(ctx, current, depth, r, kDetailShown, status);
  }
  const std::string title =
      Format("%s VOICE DETAILS %s - %s %s : VOICE %s", info.familyUpper.c_str(), info.bankUpper.c_str(),
             EiiiNumberText(ctx, 'P', preset->number).c_str(), UpperCaseCopy(preset->name).c_str(),
             EiiiNumberText(ctx, 'V', voice->number).c_str());
  // The page is filled through references to the voice and the bank description, so both must
  // outlive this call. `current` takes the screen that comes back, which is the one to finish
  // with.
  current = ShowDetailPage(ctx, current, depth, title,
                           [&](DetailLines& lines) { FillEiiiVoicePage(ctx, lines.page(), *voice, info.samplerCode); });
  return FinishDetailScreen(ctx, current, depth, r, kDetailShown, status);
}

} // namespace qorv
