/*
 * Turns one Emax preset into an Akai program. BuildAkaiProgram checks the voice count, derives the
 * program-wide values from the preset parameters and from sums, minima or switches gathered over
 * the voices, then calls BuildAkaiKeygroup once per voice, or twice for a chorus voice split into
 * a detuned pair. BuildAkaiKeygroup finds the voice's key range in the preset's voice groups and
 * scales its parameters into the Akai's ranges. The samples must already be translated, since a
 * keygroup needs its sample's root key. Result code 472 links the two: the builder of the keygroup
 * reports it, and the program builder turns it into a skipped keygroup.
 */
#include "samplers/akai/akai_program_build.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/format.h"
#include "catalogue/akai/akai_chars.h"
#include "catalogue/text_utils.h"
#include "samplers/akai/akai_curves.h"

namespace qorv {
namespace {

// Emax preset parameters.
constexpr int kDestLeftWheel = 0, kDestRightWheel = 1, kDestPressure = 2, kDestPedal = 3, kDestMidiA = 4,
              kDestMidiB = 5, kBasicChannel = 8, kMidiMode = 16, kControllerA = 21, kControllerB = 22,
              kPitchWheelRange = 38;
// Realtime destinations.
constexpr int kToPitch = 1, kToCutoff = 2, kToLevel = 3, kToLfoPitch = 4, kToAttack = 7, kToPan = 8;
// Emax voice parameters.
constexpr int kAmpEnvelope = 0, kFilterEnvelope = 5, kLfoRate = 10, kLfoDelay = 11, kLfoToPitch = 15,
              kLfoToPan = 16, kTune = 17, kVelToAmpAttack = 19, kVelToFilterAttack = 20, kVelToLevel = 21,
              kVelToCutoff = 22, kSwitchPan = 25, kSwitchAttack = 26, kSwitchLfoPitch = 29, kSwitchLevel = 30,
              kSwitchCutoff = 31, kSwitchPitch = 32, kChorusDepth = 33, kChorusOn = 34, kCutoff = 35,
              kFilterEnvAmount = 37, kNonTranspose = 39, kTracking = 40, kPan = 41, kVoiceAttenuation = 43,
              kOriginalNote = 44, kSampleNumber = 45, kFirstOutput = 47;
// Voice group values.
constexpr int kGroupLow = 0, kGroupHigh = 1, kGroupStereo = 2, kGroupCrossfade = 4, kGroupPri = 5, kGroupSec = 6;
// Stands in a voice group's primary or secondary slot when that layer plays nothing, so it must
// not be looked up as a voice.
constexpr std::int32_t kNoVoiceNumber = 255;
// Added to an Emax key to get the Akai key: Emax key 3 becomes 24, the lowest key a keygroup may
// have here.
constexpr int kEmaxKeyOffset = 21;

std::int32_t VoiceParam(const BankVoice& v, int i) { return v.params[static_cast<std::size_t>(i)]; }
std::int32_t PresetParam(const BankPreset& p, int i) { return p.params[static_cast<std::size_t>(i)]; }

// Both conditions count: a voice with chorus switched on but depth 0 is treated as having none,
// and so gets no second keygroup.
bool HasChorus(const BankVoice& v) { return VoiceParam(v, kChorusOn) == 1 && VoiceParam(v, kChorusDepth) > 0; }

int SignOf(std::int32_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// The first voice with the number wins. The pointer leads into the preset's own voice list, so it
// holds only while that list is unchanged.
const BankVoice* VoiceOfNumber(const BankPreset& preset, std::int32_t number) {
  for (const BankVoice& v : preset.voices)
    if (v.number == number) return &v;
  return nullptr;
}

// One key area reduced to what the pan walk needs: its middle key, in Emax numbering without the
// offset, and its two layers' voice numbers.
struct PanGroup {
  std::int32_t middle = 0;
  std::int32_t pri = kNoVoiceNumber;
  std::int32_t sec = kNoVoiceNumber;
};

// Key to pan: the pans of the key areas' voices, ordered by key, moving one
// way gives the program a key-to-pan amount; any turn gives none.
ResultRecord ComputeKeyToPan(const BankPreset& preset, std::int32_t* keyToPan) {
  *keyToPan = 0;
  std::vector<PanGroup> copies;
  for (const BankVoiceGroup& g : preset.voiceGroups) {
    const std::int32_t lo = g.values[kGroupLow], hi = g.values[kGroupHigh];
    // Integer halves round down: an area from 10 to 15 has its middle at 12.
    copies.push_back({lo + (hi - lo) / 2, g.values[kGroupPri], g.values[kGroupSec]});
  }
  // A single key area cannot show a movement, so the amount stays 0.
  if (copies.size() < 2) return InitResultRecord();
  std::vector<PanGroup> ordered;
  std::vector<bool> taken(copies.size(), false);
  std::int32_t last = 0;
  // A selection sort by middle key. Each round takes the lowest middle not yet taken and not below
  // the last one; areas with a negative middle or one above 100 are left out.
  for (std::size_t round = 0; round < copies.size(); ++round) {
    std::size_t best = copies.size();
    for (std::size_t i = 0; i < copies.size(); ++i) {
      if (taken[i] || copies[i].middle < last || copies[i].middle > 100) continue;
      // The <= lets the later of two equal middles win, so equal areas come out in reverse list
      // order: middles 40, 20, 40 are taken as second, third, first.
      if (best == copies.size() || copies[i].middle <= copies[best].middle) best = i;
    }
    if (best == copies.size()) break;
    taken[best] = true;
    last = copies[best].middle;
    ordered.push_back(copies[best]);
  }
  if (ordered.empty()) return InitResultRecord();
  const std::string failure = Format("Inconsistency in key area and voice parameters of preset %s.", preset.name.c_str());
  std::int32_t p0 = 0, p = 0, nP = 0, s0 = 0, s = 0, nS = 0, dP = 0, dS = 0;
  bool okP = true, okS = true;
  // Returns false only when a number is given that no voice carries. An empty layer returns true
  // with a null pointer, which the callers below test before reading a pan.
  auto lookUp = [&](std::int32_t number, const BankVoice** out) {
    *out = nullptr;
    if (number == kNoVoiceNumber) return true;
    *out = VoiceOfNumber(preset, number);
    return *out != nullptr;
  };
  const BankVoice* pv = nullptr;
  const BankVoice* sv = nullptr;
  // The code tells where the mismatch lies: 470 in the lowest key area, 471 in a later one.
  if (!lookUp(ordered[0].pri, &pv) || !lookUp(ordered[0].sec, &sv)) return MakeResult(470, 'E', failure);
  // nP and nS count the pans met on each layer. A layer that is empty in the first area starts at
  // 0 and is begun by step when its first voice turns up.
  if (pv != nullptr) p0 = p = VoiceParam(*pv, kPan), nP = 1;
  if (sv != nullptr) s0 = s = VoiceParam(*sv, kPan), nS = 1;
  // One layer's walk: the first pan found starts it, the second sets the
  // direction, every later one must keep it.
  auto step = [](std::int32_t value, std::int32_t n, std::int32_t& start, std::int32_t& current, std::int32_t& d,
                 bool& ok) {
    if (n == 1) start = current = value;
    if (n == 2) d = SignOf(value - current);
    if (!ok) return;
    if ((d >= 0 && value >= current) || (d <= 0 && value <= current)) {
      // Equal pans leave the direction open until the first real change. Pans 0, 0, 3, 2 give d =
      // 0, then 1 at the 3, and the 2 then breaks the layer.
      if (d == 0) d = SignOf(value - current);
      current = value;
    } else {
      ok = false;
    }
  };
  // The walk goes on while one layer still holds its direction and stops early once both have
  // turned.
  for (std::size_t i = 1; i < ordered.size() && (okP || okS); ++i) {
    if (!lookUp(ordered[i].pri, &pv) || !lookUp(ordered[i].sec, &sv)) return MakeResult(471, 'E', failure);
    if (pv != nullptr) step(VoiceParam(*pv, kPan), ++nP, p0, p, dP, okP);
    if (sv != nullptr) step(VoiceParam(*sv, kPan), ++nS, s0, s, dS, okS);
  }
  // A turn in either layer, or layers moving against each other, keeps the 0 set on entry.
  // Otherwise the layer with the longer travel decides, the primary on a tie. The difference is
  // scaled by 50/15 in integers: pans from -3 to 4 give 7 * 50 / 15 = 23.
  if (!okP || !okS || (dP == 1 && dS == -1) || (dP == -1 && dS == 1)) return InitResultRecord();
  *keyToPan = (p - p0) * dP >= (s - s0) * dS ? (p - p0) * 50 / 15 : (s - s0) * 50 / 15;
  return InitResultRecord();
}

} // namespace

// Fills the caller's keygroup in place. The number and key range are written before the 472 check
// and most other fields before the 473 check, so after a failure the record is only partly filled
// and should be dropped, as BuildAkaiProgram does.
ResultRecord BuildAkaiKeygroup(CallContext& ctx, BankVoice voice, const BankPreset& preset, std::int32_t number,
                               const std::string& prefix, const AkaiSampleList& samples, AkaiKeygroup* keygroup,
                               int chorusMode) {
  AkaiKeygroup& g = *keygroup;
  g.number = number;
  // The range spans every key area that plays the voice, whatever their
  // order in the list.
  bool used = false;
  // A partner of -1 means that no stereo area plays this voice.
  std::int32_t low = 0, high = 0, partner = -1;
  for (const BankVoiceGroup& vg : preset.voiceGroups) {
    if (vg.values[kGroupPri] != voice.number && vg.values[kGroupSec] != voice.number) continue;
    const std::int32_t lo = vg.values[kGroupLow] + kEmaxKeyOffset, hi = vg.values[kGroupHigh] + kEmaxKeyOffset;
    low = used ? std::min(low, lo) : lo;
    high = used ? std::max(high, hi) : hi;
    used = true;
    // Remembers the primary voice of a stereo area. For the primary itself this is its own number,
    // which the pan step below ignores; for the secondary it names the voice whose pan is
    // mirrored. With several stereo areas the last one counts.
    if (vg.values[kGroupStereo] == 1) partner = vg.values[kGroupPri];
  }
  g.lowKey = low;
  g.highKey = high;
  // Subcode 0 means no key area plays the voice, 1 that its whole range lies too low: an Emax top
  // key of 2 becomes 23 and is refused.
  if (!used || high < 24)
    return MakeResult(472, 'E', Format("Voice %d of preset %s is not in use or out of keyrange (subcode: %d).",
                                       voice.number, preset.name.c_str(), used ? 1 : 0));
  // A range that only starts too low is cut, not refused: Emax keys 0 to 10 become 21 to 31 and
  // then 24 to 31. This has to come before the filter calculation, which takes the range.
  if (g.lowKey < 24) g.lowKey = 24;

  const auto v = [&](int i) { return VoiceParam(voice, i); };
  // The tuning is stored as sign and size: -12 becomes sign -1 with 12 hundredths, and 0 takes the
  // plus sign.
  g.tuneSign = v(kTune) >= 0 ? 1 : -1;
  g.tuneHundredths = std::abs(v(kTune));
  g.tuneSemitones = 0;
  const std::int32_t cutoff = v(kCutoff);
  (void)ComputeAkaiFilterKeyFollow(ctx, g.lowKey, g.highKey, v(kOriginalNote) + kEmaxKeyOffset, cutoff,
                                   v(kTracking) / 8.0, v(kTracking), &g.filterKeyFollow, &g.filter);
  // Scales 15 to 50 with integer division, so 7 gives 23.
  g.velocityToFilter = v(kVelToCutoff) * 50 / 15;
  // Either MIDI controller may carry the routing. It takes effect only for a voice whose own
  // cutoff switch is on, and then with the fixed amount 40.
  const bool pressureA = PresetParam(preset, kDestMidiA) == kToCutoff && PresetParam(preset, kControllerA) == 33;
  const bool pressureB = PresetParam(preset, kDestMidiB) == kToCutoff && PresetParam(preset, kControllerB) == 33;
  g.pressureToFilter = v(kSwitchCutoff) == 1 && (pressureA || pressureB) ? 40 : 0;
  g.envelope2ToFilter = v(kFilterEnvAmount);
  AkaiEnvelope envelope;
  (void)ConvertEnvelopeToAkai(ctx,
                              {.attack = v(kAmpEnvelope), .hold = v(kAmpEnvelope + 1), .decay = v(kAmpEnvelope + 2),
                               .sustain = v(kAmpEnvelope + 3), .release = v(kAmpEnvelope + 4)},
                              envelope, 'A', cutoff);
  // Copied out at once because the second conversion reuses the same envelope record. The hold
  // stage has no place among these four values; attackHold below keeps a trace of it.
  g.envelope1 = {envelope.attack, envelope.decay, envelope.sustain, envelope.release};
  // The sign is turned round while scaling: 15 becomes -50 and -6 becomes 20.
  g.velocityToEnvelope1Attack = v(kVelToAmpAttack) * (-50) / 15;
  g.envelope1KeptZero.fill(0);
  (void)ConvertEnvelopeToAkai(ctx,
                              {.attack = v(kFilterEnvelope), .hold = v(kFilterEnvelope + 1),
                               .decay = v(kFilterEnvelope + 2), .sustain = v(kFilterEnvelope + 3),
                               .release = v(kFilterEnvelope + 4)},
                              envelope, 'F', cutoff);
  g.envelope2 = {envelope.attack, envelope.decay, envelope.sustain, envelope.release};
  g.velocityToEnvelope2Attack = v(kVelToFilterAttack) * (-50) / 15;
  g.envelope2KeptZero.fill(0);
  g.further = {0, 4};
  // Only the second keygroup of a chorus pair is detuned, by the voice's chorus depth; the first
  // keeps 0.
  g.beatDetune = chorusMode == kAkaiChorusDetuned && HasChorus(voice) ? v(kChorusDepth) : 0;
  g.attackHold = v(kAmpEnvelope + 1) > 1 ? 1 : 0;
  g.velocityToLoudness = v(kVelToLevel) * 50 / 15;

  g.zonesInUse = 1;
  // Only the first zone plays. The others are reset and get a name of 12 blanks and an upper
  // velocity of 0, so nothing is left over from an earlier use of the record.
  for (std::size_t z = 1; z < kAkaiZonesPerKeygroup; ++z) {
    AkaiVelocityZone& e = g.zones[z];
    e = AkaiVelocityZone{};
    e.sampleName = std::string(12, ' ');
    e.velocityHigh = 0;
  }
  AkaiVelocityZone& zone = g.zones[0];
  zone = AkaiVelocityZone{};
  zone.sampleNumber = v(kSampleNumber);
  MakeNumberedAkaiName(ctx, zone.sampleNumber, prefix.c_str(), &zone.sampleName);
  const AkaiSample* sample = nullptr;
  for (const AkaiSample& s : samples)
    if (s.number == zone.sampleNumber) {
      sample = &s;
      break;
    }
  if (sample == nullptr)
    return MakeResult(473, 'E',
                      Format("Inconcistency in conversion process: translated sample %d not found for preset %s.",
                             zone.sampleNumber, preset.name.c_str()));
  // The shift between the sample's root key and the voice's original note: root 60 and Emax note
  // 36, which is Akai key 57, give 3 semitones up. A non-transposing voice ignores its original
  // note and is measured from key 60.
  const std::int32_t t = v(kNonTranspose) == 0 ? sample->rootKey - (v(kOriginalNote) + kEmaxKeyOffset)
                                                : sample->rootKey - 60;
  zone.transposeSign = t > 0 ? 1 : -1;
  zone.transposeSemitones = std::abs(t);
  zone.transposeHundredths = 0;
  zone.velocityLow = 0;
  zone.velocityHigh = 127;
  // Brings attenuation onto a scale that ends at -50: 20 gives 30.3 and so -30, 33 gives -50, and
  // larger values are held there.
  zone.loudness = v(kVoiceAttenuation) <= 33 ? -RoundToNearest(v(kVoiceAttenuation) * 1.515) : -50;
  zone.keptZero1 = 0;
  const BankVoice* other = &voice;
  // The secondary voice of a stereo area takes its primary's pan. If no voice carries the
  // partner's number, the voice's own pan stays in use.
  if (partner >= 0 && partner != voice.number) {
    const BankVoice* found = VoiceOfNumber(preset, partner);
    if (found != nullptr) other = found;
  }
  const std::int32_t x = VoiceParam(*other, kPan);
  // Pan 7 becomes 50. A chorus pair puts its first keygroup on the voice's side and the detuned
  // one opposite, so pan 7 gives 50 and -50. Without chorus, a stereo secondary gets its primary's
  // pan with the sign reversed. HasChorus is needed here because the program passes its chorus
  // mode for voices without chorus too.
  if (chorusMode == kAkaiChorusOwn && HasChorus(voice)) zone.pan = x * 50 / 7;
  else if (chorusMode == kAkaiChorusDetuned && HasChorus(voice)) zone.pan = x * (-50) / 7;
  else zone.pan = other == &voice ? x * 50 / 7 : x * (-50) / 7;
  zone.keptZero2 = 0;
  zone.constantPitch = v(kNonTranspose);
  zone.output = v(kFirstOutput);
  zone.keptZero16 = 0;
  return InitResultRecord();
}

// Fills the program in place. A 470 or 471 return leaves it with program values partly set and its
// former keygroups still in the list, since that list is emptied only after the key-to-pan walk.
ResultRecord BuildAkaiProgram(CallContext& ctx, const BankPreset& preset, const std::string& prefix,
                              std::int32_t programNumber, const AkaiSampleList& samples, AkaiProgram* program,
                              const std::string& name, int chorusFlag) {
  const auto n = static_cast<std::int32_t>(preset.voices.size());
  if (n > 100) return MakeResult(469, 'E', Format("Too many voices in preset %s.", preset.name.c_str()));
  if (n == 0) return MakeResult(kNoVoicesInPreset, Format(kNoVoicesInPresetText, preset.name.c_str()));
  AkaiProgram& a = *program;
  const auto pp = [&](int i) { return PresetParam(preset, i); };
  a.number = a.midiProgram = programNumber;
  a.name = name;
  a.temperament.fill(0);
  // Provisional; the final count is set at the end, when chorus pairs and skipped voices are
  // known.
  a.keygroupCount = n;
  a.midiChannel = pp(kMidiMode) == 1 ? 255 : pp(kBasicChannel);
  a.polyphony = 16;
  a.priority = 1;
  a.lowestKey = 24;
  a.highestKey = 127;
  a.octaveShift = a.output = 0;
  a.stereoLevel = 99;
  a.balance = 0;
  a.loudness = 99;
  a.velocityToLoudness = a.keyToLoudness = 0;

  // The Akai values are program-wide while the Emax switches belong to voices, so one voice with
  // the switch on is enough to carry a routing over.
  bool level = false, pan = false, attack = false, cutoff = false, pitch = false, lfoPitch = false;
  for (const BankVoice& v : preset.voices) {
    level |= VoiceParam(v, kSwitchLevel) == 1;
    pan |= VoiceParam(v, kSwitchPan) == 1;
    attack |= VoiceParam(v, kSwitchAttack) == 1;
    cutoff |= VoiceParam(v, kSwitchCutoff) == 1;
    pitch |= VoiceParam(v, kSwitchPitch) == 1;
    lfoPitch |= VoiceParam(v, kSwitchLfoPitch) == 1;
  }
  a.pressureToLoudness = pp(kDestPressure) == kToLevel && level ? 50 : 0;
  a.pedalToLoudness = pp(kDestPedal) == kToLevel && level ? 99 : 0;

  a.panLfoRate = a.panLfoDepth = a.panLfoDelay = 0;
  // The pan LFO is taken over only if every voice uses it. The slowest rate wins, with 120 as the
  // ceiling, and delay and amount are averaged in integers: amounts 4, 5 and 9 give 6. Since n is
  // at least 1 here, the divisions hold.
  bool panLfo = true;
  std::int32_t rate = 120, delays = 0, amounts = 0;
  for (const BankVoice& v : preset.voices) {
    if (VoiceParam(v, kLfoToPan) == 0) {
      panLfo = false;
      break;
    }
    rate = std::min(rate, VoiceParam(v, kLfoRate));
    delays += VoiceParam(v, kLfoDelay);
    amounts += VoiceParam(v, kLfoToPan);
  }
  if (panLfo) {
    AkaiLfo lfo;
    (void)ConvertLfoToAkai(ctx, rate, delays / n, amounts / n, lfo, 0);
    a.panLfoRate = lfo.rate;
    a.panLfoDelay = lfo.delay;
    a.panLfoDepth = lfo.depth;
  }

  ResultRecord r = ComputeKeyToPan(preset, &a.keyToPan);
  if (!r.ok()) return r;
  a.rightWheelToPan = pp(kDestRightWheel) == kToPan && pan ? 50 : 0;

  // Two sets of voices are gathered: A has an LFO-to-pitch amount of its own and gives the depth,
  // while B also takes in voices whose LFO pitch switch is on and gives rate and delay.
  std::int32_t countA = 0, sumA = 0, countB = 0, rateB = 120, delayB = 0;
  for (const BankVoice& v : preset.voices) {
    const std::int32_t amount = VoiceParam(v, kLfoToPitch);
    if (amount != 0) ++countA, sumA += amount;
    if (amount != 0 || VoiceParam(v, kSwitchLfoPitch) == 1) {
      ++countB;
      rateB = std::min(rateB, VoiceParam(v, kLfoRate));
      delayB += VoiceParam(v, kLfoDelay);
    }
  }
  a.lfoRate = a.lfoDelay = a.lfoDepth = 0;
  AkaiLfo lfo;
  if (countB > 0) {
    (void)ConvertLfoToAkai(ctx, rateB, delayB / countB, 0, lfo, 1);
    a.lfoRate = lfo.rate;
    a.lfoDelay = lfo.delay;
  }
  // A fixed depth is set only when no voice has the LFO pitch switch on; otherwise the depth comes
  // from the wheel or pressure amounts below, if routed. The rate and delay were copied already,
  // so lfo can be reused.
  if (!lfoPitch && countA > 0) {
    (void)ConvertLfoToAkai(ctx, 0, 0, sumA / countA, lfo, 1);
    a.lfoDepth = lfo.depth;
  }
  a.wheelToLfoDepth = pp(kDestRightWheel) == kToLfoPitch && lfoPitch ? 30 : 0;
  a.pressureToLfoDepth = pp(kDestPressure) == kToLfoPitch && lfoPitch ? 30 : 0;
  a.lfoKeptZero = 0;
  a.lfoKeptZeros.fill(0);
  a.bendRange = pp(kDestLeftWheel) == kToPitch && pitch ? pp(kPitchWheelRange) : 0;
  a.pressureToPitch = pp(kDestPressure) == kToPitch && pitch ? 4 : 0;
  a.keygroupCrossfade = 0;
  // One key area with crossfade value 3 switches crossfade on for the whole program.
  for (const BankVoiceGroup& g : preset.voiceGroups)
    if (g.values[kGroupCrossfade] == 3) a.keygroupCrossfade = 1;
  a.further = {0, 1, 0, 0};
  a.pedalToAttack = pp(kDestPedal) == kToAttack && attack ? 80 : 0;
  a.pedalToFilter = pp(kDestPedal) == kToCutoff && cutoff ? 80 : 0;
  a.tuneHundredths = a.tuneSemitones = 0;
  a.tuneKeptZero.fill(0);
  a.tuneSign = 1;

  int chorus = chorusFlag == 1 ? 1 : 0;
  std::int32_t chorusVoices = 0;
  if (chorus == 1) {
    for (const BankVoice& v : preset.voices)
      if (HasChorus(v)) ++chorusVoices;
    // Pairs are made for all chorus voices or for none: 70 voices with 31 chorus voices would need
    // 101 keygroups, so the chorus is dropped and each voice gets one plain keygroup.
    if (n + chorusVoices > 100 || chorusVoices == 0) chorus = 0, chorusVoices = 0;
  }

  FreeAkaiKeygroupList(ctx, a.keygroups);
  std::int32_t k = 0, skipped = 0;
  for (const BankVoice& v : preset.voices) {
    const int passes = chorus == 1 && HasChorus(v) ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
      // Counts skipped keygroups too, so the numbers handed out can have gaps.
      ++k;
      AkaiKeygroup g = NewAkaiKeygroup(ctx);
      r = BuildAkaiKeygroup(ctx, v, preset, k, prefix, samples, &g, pass == 0 ? chorus : kAkaiChorusDetuned);
      // A voice without playable keys is no failure of the program. A chorus voice is skipped in
      // both passes and so counts twice, which the final sum relies on.
      if (r.code == 472) {
        r = InitResultRecord();
        ++skipped;
        continue;
      }
      if (!r.ok()) {
        FreeAkaiKeygroupList(ctx, a.keygroups);
        return r;
      }
      a.keygroups.push_back(g);
    }
  }
  // Equals the length of the list: 10 voices, 2 of them with chorus, and one of those two unused
  // give 10 + 2 - 2 = 10.
  a.keygroupCount = n + chorusVoices - skipped;
  return InitResultRecord();
}

} // namespace qorv
