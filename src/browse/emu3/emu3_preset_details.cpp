/*
 * Shows the settings of one preset as a page. ShowEiiiPresetDetails finds the selected preset and
 * the sampler code of its bank, and FillEiiiPresetPage lays out the page according to that code.
 * General settings and realtime controls come first in all variants; then ESI presets get two
 * effects sections, and others get arpeggiator and MIDI sections. The ESI variant reads its
 * effects values from fields named for MIDI settings, so a field's meaning depends on the sampler
 * code.
 */
#include "browse/emu3/emu3_preset_details.h"

#include "bank/parameter_encodings.h"
#include "base/format.h"
#include "browse/detail_frame.h"
#include "browse/emu3/emu3_detail_frame.h"
#include "browse/emu3/emu3_value_names.h"
#include "catalogue/text_utils.h"
#include "screen/event_object.h"

namespace qorv {
namespace {

// Named settings on this page go through here, so they all pass the same "Off" text to
// EiiiValueName.
std::string PresetName(EiiiNameSet set, int value) { return EiiiValueName(set, value, "Off"); }
std::string PresetSwitch(int value) { return PresetName(EiiiNameSet::OnOff, value); }
std::string EiiiSendReceive(int send, int receive) { return PresetSwitch(send) + "/" + PresetSwitch(receive); }
std::string EiiiNumbered(int value, const std::string& name) { return Format("%d:%s", value, name.c_str()); }

std::string EiiiControllerText(CallContext& ctx, int controller) {
  std::string text;
  FormatControllerName(ctx, controller, &text);
  return text;
}

// Gives the rows one layout of two label and value pairs, so the columns line up across sections.
// A row with a single pair leaves the right half empty.
class PresetPageLines {
public:
  explicit PresetPageLines(EventObject& page) : lines_(page) {}
  void Section(const std::string& text) { lines_.Heading(text); }
  void Blank() { lines_.Add(20, " "); }
  void Values(const std::string& l1, const std::string& v1, const std::string& l2 = "",
              const std::string& v2 = "") {
    lines_.Add(20, l1, 19, v1, 20, l2, 19, v2);
  }

private:
  DetailLines lines_;
};

// The ESI's effects processor settings: each value only while a type is set.
void EiiiEffectsSections(PresetPageLines& out, const EiiiPreset& p) {
  // Type 0 means that the processor is off, so its stored amounts are shown as N/A and not as
  // numbers.
  const auto value = [](int type, int v) { return type > 0 ? Format("%d", v) : std::string("N/A"); };
  // The fields read here and for processor B carry MIDI names but hold effects values for this
  // sampler code; PresetEffectsColumn in the preset list reads the same two type fields.
  const int a = p.midiBasicChannel;
  out.Section("..EFFECTS PROCESSOR A SETTINGS.................................................");
  out.Values("Effects Type:", PresetName(EiiiNameSet::EffectsAType, a));
  out.Values("Decay Time:", value(a, p.sendPresetChange));
  out.Values("HF Damping:", value(a, p.receivePresetChange));
  out.Values("FX B-->FX A Amount:", value(a, p.sendClockOnly));
  out.Values("Sent->Mains Amount:", value(a, p.receiveClockOnly));
  out.Values("Sent->SUB 1 Amount:", value(a, p.sendSeqOnOff));
  out.Values("Sent->SUB 2 Amount:", value(a, p.receiveSeqOnOff));
  out.Values("Sent->SUB 3 Amount:", value(a, p.localControl));
  out.Blank();
  const int b = p.overflow;
  out.Section("..EFFECTS PROCESSOR B SETTINGS.................................................");
  out.Values("Effects Type:", PresetName(EiiiNameSet::EffectsBType, b));
  out.Values("Feedback:", value(b, p.fxBFeedback));
  out.Values("LFO Rate:", value(b, p.midiMode));
  // The delay is stored in steps of 5 ms: a value of 20 reads "100 ms".
  out.Values("Delay Time:", b > 0 ? Format("%d ms", p.fxBDelayTime * 5) : std::string("N/A"));
  out.Values("Sent->Mains Amount:", value(b, p.controllerNumber[0]));
  out.Values("Sent->SUB 1 Amount:", value(b, p.controllerNumber[1]));
  out.Values("Sent->SUB 2 Amount:", value(b, p.controllerNumber[2]));
  out.Values("Sent->SUB 3 Amount:", value(b, p.controllerNumber[3]));
}

// Writes 19 lines, as many as EiiiEffectsSections, so both variants of the page have the same
// length. A row added to one of them makes the lengths differ.
void EiiiArpAndMidiSections(CallContext& ctx, PresetPageLines& out, const EiiiPreset& p, bool eiii) {
  out.Section("..ARPEGGIATOR SETTINGS.........................................................");
  out.Values("Arpeggiator on/off:", PresetSwitch(p.arpOn), "Harmony 1:",
             PresetName(EiiiNameSet::Interval, p.arpHarmony[0]));
  out.Values("Tempo:", FormatEiiiTempo(p.arpTempo), "Harmony 2:", PresetName(EiiiNameSet::Interval, p.arpHarmony[1]));
  out.Values("Resolution:", PresetName(EiiiNameSet::ArpResolution, p.arpResolution), "Echo Count:",
             Format("%d", p.arpEchoCount));
  out.Values("Mode:", PresetName(EiiiNameSet::ArpMode, p.arpMode), "Cruz Control:", PresetSwitch(p.arpCruise));
  out.Values("Latch:", PresetName(EiiiNameSet::ArpLatch, p.arpLatch), "Glissando Control:",
             PresetSwitch(p.arpGlissando));
  // Velocity 0 means that the velocity as played is used; other values are shown as fixed numbers.
  out.Values("No of Extensions:", Format("%d", p.arpExtensions), "Velocity:",
             p.arpVelocity == 0 ? std::string("Played") : Format("%d", p.arpVelocity));
  out.Values("Interval:", PresetName(EiiiNameSet::Interval, p.arpInterval), "Echo Amount:",
             Format("%d", p.arpEchoAmount));
  out.Values("", "", "Clock:", PresetName(EiiiNameSet::ArpClock, p.arpClock));
  out.Blank();
  // For footswitches -1 means not assigned, while 0 is a real number and is shown.
  const auto footswitch = [](int c) { return c == -1 ? std::string("Off") : Format("%d", c); };
  out.Section("..MIDI SETTINGS................................................................");
  out.Values("Basic Channel:", Format("%d", p.midiBasicChannel), "Left Wheel Control:",
             EiiiControllerText(ctx, p.controllerNumber[0]));
  out.Values("Mode:", PresetName(EiiiNameSet::MidiMode, p.midiMode), "RightWheel Control:",
             EiiiControllerText(ctx, p.controllerNumber[1]));
  // Settings shown only for kEiiiCodeEiii lose both label and value in other cases, but the row
  // stays because its right half is still needed.
  out.Values(eiii ? "Local Control:" : "", eiii ? PresetSwitch(p.localControl) : "", "Pressure Control:",
             EiiiControllerText(ctx, p.controllerNumber[2]));
  out.Values("Overflow:", PresetSwitch(p.overflow), "Pedal Controller:", EiiiControllerText(ctx, p.controllerNumber[3]));
  out.Values("Snd/Rcv Preset Chg:", EiiiSendReceive(p.sendPresetChange, p.receivePresetChange), "MIDI A Controller:",
             EiiiControllerText(ctx, p.controllerNumber[4]));
  out.Values(eiii ? "Snd/Rcv Seq.On/Off:" : "", eiii ? EiiiSendReceive(p.sendSeqOnOff, p.receiveSeqOnOff) : "",
             "MIDI B Controller:", EiiiControllerText(ctx, p.controllerNumber[5]));
  out.Values("Snd/Rcv Clock Only:", EiiiSendReceive(p.sendClockOnly, p.receiveClockOnly), "MIDI Footswitch 1:",
             footswitch(p.footswitchController[0]));
  out.Values("", "", "MIDI Footswitch 2:", footswitch(p.footswitchController[1]));
}

} // namespace

// The value is in milliseconds: 1250 reads "1.250 sec/oct" and 50 reads "0.050 sec/oct". The
// three-digit padding keeps 50 from reading as 0.50.
std::string FormatEiiiPortamento(std::int32_t ms) {
  return Format("%d.%03d sec/oct", ms / 1000, ms % 1000);
}

// Pads the fraction by hand: 12005 reads "120.05" and 12050 reads "120.50". Without the extra zero
// the first would read "120.5".
std::string FormatEiiiTempo(std::int32_t hundredths) {
  const int rest = hundredths % 100;
  return rest < 10 ? Format("%d.0%d", hundredths / 100, rest) : Format("%d.%d", hundredths / 100, rest);
}

// The three variants (EIII, ESI and the rest) differ in rows but are balanced to the same line
// count, so a row added to one needs a counterpart in the others.
void FillEiiiPresetPage(CallContext& ctx, EventObject& page, const EiiiPreset& p, int samplerCode) {
  const bool esi = samplerCode == kEiiiCodeEsi;
  const bool eiii = samplerCode == kEiiiCodeEiii;
  PresetPageLines out(page);
  out.Section("..GENERAL PARAMETERS...........................................................");
  out.Blank();
  // Both counts are stored fields of the preset, not the sizes of its voice and key area vectors.
  out.Values("Preset name:", p.name, "No of Voices:", Format("%d", p.voiceCount));
  out.Values("Preset number:", EiiiNumberText(ctx, 'P', p.number), "No of Key Areas:", Format("%d", p.keyRangeCount));
  out.Blank();
  out.Values("Linked Preset:", p.linkedPreset == -1 ? std::string("None") : EiiiNumberText(ctx, 'P', p.linkedPreset),
             "Pitch Wheel Range:", Format("+/- %d semitones", p.pitchWheelRange));
  // The curve is stored from 0 and numbered from 1 on the page, but its name is looked up with the
  // stored value.
  out.Values("Velo Switch Level:", Format("%d", p.veloSwitchLevel), eiii ? "Velocity Curve:" : "",
             eiii ? Format("%d: %s", p.velocityCurve + 1,
                               PresetName(EiiiNameSet::VelocityCurve, p.velocityCurve).c_str())
                  : "");
  // Two blank lines take the place of the two portamento rows, which keeps the sections below at
  // the same height.
  if (eiii) {
    out.Blank();
    out.Blank();
  } else {
    out.Values("Portamento PRI:", FormatEiiiPortamento(p.portamento[0]), "Attack Traj. PRI:",
               PresetName(EiiiNameSet::AttackTrajectory, p.attackTrajectory[0]));
    out.Values("Portamento SEC:", FormatEiiiPortamento(p.portamento[1]), "Attack Traj. SEC:",
               PresetName(EiiiNameSet::AttackTrajectory, p.attackTrajectory[1]));
    // On the ESI the velocity ranges sit where the others keep controller settings.
    if (esi)
      out.Values("Velocity Range PRI:", Format("%d -> %d", p.controllerNumber[4], p.controllerNumber[5]),
                 "Velocity Range SEC:", Format("%d -> %d", p.secondaryVelocityLow, p.footswitchController[0]));
  }
  out.Blank();
  out.Section("..REALTIME CONTROLS............................................................");
  out.Blank();
  out.Values("Source:", "Target:", "Source:", "Target:");
  // The ESI has one row more above, for its velocity ranges, and gives up this blank line for it,
  // so the control rows start on the same line in all variants.
  if (!esi) out.Blank();
  for (int i = 0; i < 4; ++i) {
    const std::size_t at = static_cast<std::size_t>(i);
    // Each row pairs source i + 1 with source i + 5. The first six sources use realtimeTarget[0]
    // to [5]; the last two are footswitches with their own functions. At i = 2 the left half shows
    // source 3 with target [2], the right half source 7 with footswitchFunction[0].
    const int left = p.realtimeTarget[at];
    const std::string right =
        i < 2 ? EiiiNumbered(p.realtimeTarget[at + 4], PresetName(EiiiNameSet::RealtimeTarget, p.realtimeTarget[at + 4]))
              : EiiiNumbered(p.footswitchFunction[at - 2],
                         PresetName(EiiiNameSet::FootswitchFunction, p.footswitchFunction[at - 2]));
    out.Values(EiiiNumbered(i + 1, PresetName(EiiiNameSet::RealtimeSource, i + 1)),
               EiiiNumbered(left, PresetName(EiiiNameSet::RealtimeTarget, left)),
               EiiiNumbered(i + 5, PresetName(EiiiNameSet::RealtimeSource, i + 5)), right);
  }
  out.Blank();
  // The ESI must not reach the MIDI section, because several of the fields shown there hold its
  // effects values.
  if (esi)
    EiiiEffectsSections(out, p);
  else
    EiiiArpAndMidiSections(ctx, out, p, eiii);
}

// Returns the screen that FinishDetailScreen gives back, which the caller has to go on with in
// place of current.
EventObject* ShowEiiiPresetDetails(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status) {
  EventObject* presetList = nullptr;
  ResultRecord r = FindEiiiPageList(ctx, current, kEiiiPagePresetLists, 721, false, &presetList);
  EiiiPageBank info;
  if (r.ok()) r = DescribeEiiiPageBank(ctx, presetList, info);
  // A failed lookup ends before anything was drawn, hence kDetailNothing; the paths below have
  // shown a page or a notice.
  if (!r.ok()) return FinishDetailScreen(ctx, current, depth, r, kDetailNothing, status);
  const EiiiPreset* preset = SelectedEiiiPreset(*presetList, info.bank);
  // Null stands for a missing bank or a line beyond the preset list. It is tested first, since the
  // status can be read only from a real preset.
  if (preset == nullptr || preset->status != kEiiiValid) {
    ShowCorruptItemNotice(ctx, current, depth, "preset");
    return FinishDetailScreen(ctx, current, depth, r, kDetailShown, status);
  }
  const std::string title =
      Format("%s PRESET DETAILS %s: %s %s", info.familyUpper.c_str(), info.bankUpper.c_str(),
             EiiiNumberText(ctx, 'P', preset->number).c_str(), UpperCaseCopy(preset->name).c_str());
  // The callback uses preset and info by reference. The preset lies in the bank held by
  // presetList, so that screen has to keep its bank while the page is filled.
  current = ShowDetailPage(ctx, current, depth, title,
                           [&](DetailLines& lines) { FillEiiiPresetPage(ctx, lines.page(), *preset, info.samplerCode); });
  return FinishDetailScreen(ctx, current, depth, r, kDetailShown, status);
}

} // namespace qorv
