#include "reports/sp12/sp12_translation_report.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <span>
#include <tuple>
#include <string>
#include <utility>
#include <vector>
#include <unordered_map>
#include <unordered_set>

#include "bank/parameter_encodings.h"
#include "bank/sample_codecs.h"
#include "base/format.h"
#include "catalogue/grouped_ids.h"
#include "catalogue/sample_rates.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "catalogue/sp12/sp12_tuning_ranges.h"
#include "internal/bank_fields.h"
#include "internal/sp12/sp12_bank_records.h"
#include "internal/sp12/sp12_sounds_from_keys.h"
#include "records/item_origin_refs.h"
#include "reports/resampled_copy_loss.h"
#include "reports/sample_rate_loss.h"
#include "samplers/sp12/sp12_sample_refs.h"
#include "samplers/sp12/sp12_names.h"
#include "samplers/sp12/sp12_records.h"
#include "wav/wav_file.h"
#include "wav/wav_frames.h"

namespace qorv {

namespace {

// Merged for the stereo to mono conversion: it lives on in its partner.
constexpr std::int32_t kSp12MergedItem = 514;
constexpr int kEmuIHalfKey = 38;

bool IsSp12SetAside(std::int32_t status) { return status >= kItemKept || status == kSp12MergedItem; }

// The frame's rule of one line per source item, with merged items set aside;
// as there, a member that tells why takes the place of one that gives only
// the general reason.
template <typename Item, typename KeyOf>
std::vector<const Item*> Sp12FirstUntranslated(const std::vector<Item>& list, KeyOf keyOf) {
  std::unordered_map<std::int64_t, int> state; // 1 translated, 2 listed
  for (const Item& item : list)
    if (item.status == kItemValid) state[keyOf(item)] = 1;
  std::unordered_map<std::int64_t, std::size_t> placeOf;
  std::vector<const Item*> out;
  for (const Item& item : list) {
    if (item.status == kItemValid || IsSp12SetAside(item.status)) continue;
    int& s = state[keyOf(item)];
    if (s == 2) {
      const Item*& listed = out[placeOf[keyOf(item)]];
      if (HasGeneralReason(listed->status) && !HasGeneralReason(item.status)) listed = &item;
    }
    if (s != 0) continue;
    s = 2;
    placeOf[keyOf(item)] = out.size();
    out.push_back(&item);
  }
  return out;
}

UntranslatedItems CollectSp12Untranslated(const InternalBank& bank, int sourceCode) {
  UntranslatedItems items;
  for (const PresetNode& node : bank.presets)
    if (node.preset.has_value() && node.preset->status != kItemValid && !IsSp12SetAside(node.preset->status))
      items.presets.push_back(&*node.preset);
  items.samples = Sp12FirstUntranslated(bank.samples, [](const InternalSample& s) {
    return static_cast<std::int64_t>(s.sourceNumber);
  });
  if (sourceCode != kReportSourceSf2)
    items.voices = Sp12FirstUntranslated(bank.voices, [](const InternalVoice& v) {
      return (static_cast<std::int64_t>(v.sourcePresetNumber) << 32) | static_cast<std::uint32_t>(v.sourceVoiceNumber);
    });
  return items;
}

bool HasLoopEndMark(const BankVoice& v) {
  return v.status == kStatusValid && v.params[kSp12SlotSampleNumber] != -1 && Rom(v.sample) != 1 &&
         v.sample.sustainLoop == 1 && v.sample.backward == 1;
}

// A sound that plays off the source's pitch.
bool HasPitchMark(const BankVoice& v) {
  return v.status == kStatusValid && v.params[kSp12SlotSampleNumber] != -1 && Rom(v.sample) != 1 &&
         v.params[kSp12SlotPitchOff] == 1;
}

std::string Sp12NameText(CallContext& ctx, const BankVoice& v) {
  std::string slot;
  if (v.slotNamed == 1 && !GetSp12ItemName(ctx, 2, v.number, 0, &slot).ok()) slot.clear();
  if (slot.empty()) return v.name;
  const std::string both = Format("%s (%s)", v.name.c_str(), slot.c_str());
  return both.size() > 30 ? v.name : both;
}

std::string Sp12KeyText(CallContext& ctx, const ReportFrame& frame, int halvesSwapped, const BankVoice& v) {
  if (v.sourceLowKey == -1 || frame.sourceCode == kReportSourceSp12) return "";
  int lo = v.sourceLowKey, hi = v.sourceHighKey;
  if (frame.sourceCode == kReportSourceEmuI && v.auxNumber1 != -1) {
    if (halvesSwapped == 1 && lo > kEmuIHalfKey) {
      lo -= 24;
      hi = std::min(hi - 24, kEmuIHalfKey);
    } else if (halvesSwapped == 1) {
      lo += 24;
      hi += 24;
    } else if (hi > kEmuIHalfKey) {
      hi = kEmuIHalfKey;
    }
  }
  const std::string low = FitTextToWidth(ctx, NoteName(ctx, lo), 4, 0, 1);
  if (v.sourceLowKey == v.sourceHighKey) return Format("%s ", low.c_str());
  return Format("%s->%s ", low.c_str(), FitTextToWidth(ctx, NoteName(ctx, hi), 5, 0, 1).c_str());
}

std::string Sp12Origin(CallContext& ctx, const ReportFrame& frame, const InternalBank& bank,
                       const TranslationReportRequest& request, const Sp12ReportExtras& extras, const BankVoice& v,
                       int width, int reserve) {
  if (v.params[kSp12SlotSampleNumber] == -1) return "(empty)";
  if (Rom(v.sample) == 1) return "(ROM)";
  if (extras.sampleMode == 1)
    return Format("(orig: sample S%s)",
                  FormatReportNumber(ctx, CodeSampleVoiceRef(ctx, 1, v.auxNumber2), 3).c_str());
  const std::string key = Sp12KeyText(ctx, frame, request.halvesSwapped, v);
  const int room = 64 - width - static_cast<int>(key.size()) - reserve;
  if (frame.sourceCode == kReportSourceSf2 && extras.sourceSf2 != nullptr) {
    Sf2ScaledRef o;
    (void)DecodeScaledRef(ctx, *extras.sourceSf2, o, v.auxNumber1, v.auxNumber2);
    const std::string text = FitTextToWidth(
        ctx, Format("P%d/PB%d/I%d/IB%d", o.preset, o.presetZone, o.instrument, o.instrumentZone), room, 1, 0);
    return Format("(orig: %s%s)", key.c_str(), text.c_str());
  }
  if (frame.sourceCode == kReportSourceSp12)
    if (const InternalVoice* source = FindVoiceBySourceVoice(bank, v.auxNumber2))
      return Format(v.auxNumber2 < 100 ? "(orig: sound %s)" : "(orig: sample %s)",
                    FitTextToWidth(ctx, source->name, 57 - width - reserve, 1, 0).c_str());
  std::string presetPart;
  if (v.auxNumber1 != -1)
    presetPart = frame.sourceCode == kReportSourceEmuI
                     ? ReportEmuISoundName(ctx, frame, v.auxNumber1)
                     : Format("P%s-", FormatReportNumber(ctx, v.auxNumber1, 3).c_str());
  const std::string text = frame.sourceCode == kReportSourceEmuI
                               ? presetPart
                               : Format("%sV%s", presetPart.c_str(), FormatReportNumber(ctx, v.auxNumber2, 3).c_str());
  return Format("(orig: %s%s)", key.c_str(), FitTextToWidth(ctx, text, room, 1, 0).c_str());
}

std::string Sp12SampleOrigin(CallContext& ctx, const ReportFrame& frame, const std::string& line,
                             std::int32_t sourceRef) {
  if (frame.sourceCode == kReportSourceSf2) {
    std::int32_t first = -1, second = -1;
    (void)DecodeItemRef(ctx, &first, &second, sourceRef); // never fails
    if (first == -1) return Format("%s (orig: unknown)", line.c_str());
    const std::string opened = Format("%s (orig: S%s", line.c_str(), FormatReportNumber(ctx, first, 3).c_str());
    if (second == -1) return Format("%s)", opened.c_str());
    return Format("%s + S%s)", opened.c_str(), FormatReportNumber(ctx, second, 3).c_str());
  }
  std::int32_t group = -1, index = -1;
  SplitGroupedId(ctx, sourceRef, &group, &index);
  if (group >= 0 && index >= 0)
    return Format("%s (orig: S%s & %s)", line.c_str(), FormatReportNumber(ctx, index, 3).c_str(),
                  Format("S%s", FormatReportNumber(ctx, group, 3).c_str()).c_str());
  return Format("%s (orig: S%s)", line.c_str(), FormatReportNumber(ctx, sourceRef, 3).c_str());
}

std::string Sp12BankHeading(CallContext& ctx, const ReportFrame& frame, const BankRecord& target) {
  std::string name = FitTextToWidth(ctx, target.name, 52, 1, 0);
  if (name.empty()) name = "(no name)";
  if (target.presets.empty() || target.presets.front().auxNumber == -1) return name;
  const BankPreset& first = target.presets.front();
  const std::string origin = frame.sourceCode == kReportSourceEmuI
                                 ? Format("%s ", ReportEmuISoundName(ctx, frame, first.auxNumber).c_str())
                                 : Format("P%s ", FormatReportNumber(ctx, first.auxNumber, 3).c_str());
  return Format("%s derived from %s", name.c_str(), Format("%s%s", origin.c_str(), first.name.c_str()).c_str());
}

void AddSp12Bank(CallContext& ctx, ReportFrame& frame, const InternalBank& bank, const BankRecord& target,
                 const TranslationReportRequest& request, const Sp12ReportExtras& extras) {
  const std::string heading = Format("Bank %d: ", target.bankNumber);
  AddMarkedReportLine(frame, heading + Sp12BankHeading(ctx, frame, target), target.bankNumber,
                      2 + static_cast<int>(heading.size()));
  int width = 0;
  bool marked = false, offPitch = false;
  for (const BankVoice& v : target.voices) {
    width = std::max(width, static_cast<int>(Sp12NameText(ctx, v).size()));
    marked = marked || HasLoopEndMark(v);
    offPitch = offPitch || HasPitchMark(v);
  }
  // Only a bank with a sound that plays off its pitch gets the note.
  if (request.tuningsCompatible == 0 && offPitch)
    AddReportLine(frame, kReportLevelNote, "Some sound tunings were incompatible. Sounds may be out of tune.");
  const int reserve = (marked ? 4 : 0) + (offPitch ? 4 : 0);
  AddReportLine(frame, kReportLevelNote, "Sounds:");
  for (const BankVoice& v : target.voices) {
    const std::string name = FitTextToWidth(ctx, Sp12NameText(ctx, v), width, 0, 1);
    std::string text =
        Format("%s %s", name.c_str(), Sp12Origin(ctx, frame, bank, request, extras, v, width, reserve).c_str());
    // The marks end at the line's last column.
    const std::string marks = std::string(HasPitchMark(v) ? " (~)" : "") + (HasLoopEndMark(v) ? " (*)" : "");
    if (!marks.empty())
      text = Format("%s%s", FitTextToWidth(ctx, text, 73 - static_cast<int>(marks.size()), 0, 1).c_str(), marks.c_str());
    AddReportLine(frame, kReportLevelItem, text);
  }
  AddReportLine(frame, kReportLevelNote, "Samples:");
  std::vector<std::string> heads;
  std::vector<const BankSample*> ram;
  std::size_t longest = 0;
  for (const BankSample& s : target.samples) {
    if (s.romFlag != 0) continue;
    heads.push_back(Format("S%s %s   ", FormatReportNumber(ctx, s.number, 2).c_str(), s.name.c_str()));
    ram.push_back(&s);
    longest = std::max(longest, heads.back().size());
  }
  for (std::size_t i = 0; i < ram.size(); ++i)
    AddReportLine(frame, kReportLevelItem,
                  Sp12SampleOrigin(ctx, frame, FitTextToWidth(ctx, heads[i], static_cast<int>(longest), 0, 1),
                                   ram[i]->auxNumber));
  if (offPitch)
    AddReportLine(frame, kReportLevelNote, "(~) Tuning problem: sound plays at another pitch than in the source !");
  if (marked)
    AddReportLine(frame, kReportLevelNote,
                  "(*) Loop problem: sample will play till the end once before loop starts !");
}

// "volume" for a voice whose attenuation no volume plays within the named
// step (the low volumes lie 6 to 8 dB apart); "short loop" for one whose
// loop the SP-12 plays once.
VoiceLevelReason Sp12LevelReason(CallContext& ctx, const InternalBank& bank) {
  return [&ctx, &bank](const InternalVoice& v) -> std::vector<std::string> {
    const Sp12Volume held = Sp12VolumeOf(ctx, v);
    const double volume = held.asked - held.played; // dB louder
    std::vector<std::string> why;
    // At the mark the note names ("by 1.5 dB or more"): the points' own
    // changes may add a little either way.
    if (std::abs(volume) >= kLevelNamedDb) why.push_back("volume");
    const SampleInfo* sample = HasOwnSample(v) ? &v.ownSample : nullptr;
    if (sample == nullptr)
      for (const InternalSample& each : bank.samples)
        if (each.number == VoiceSample(v) && each.status == kItemValid) sample = &each;
    if (sample == nullptr) return why;
    // A loop of fewer words than the SP-12's shortest plays once: its few
    // points are all the key plays.
    if (Sp12PlaysLoopOnce(ctx, *sample, kSp12SampleRate)) why.push_back("short loop");
    return why;
  };
}

// How the SP-12 holds a voice's points: its writer's points of the sample
// at the SP-12's rate, each as its 12-bit word, so that what the rate and
// the words lose (a quiet sample's points round to a few steps of 16) is
// weighed together, with how many dB quieter its volume plays it than its
// attenuation asks (negative: louder): "sample rate" where the points
// alone lose the named step, "12-bit points" where their words do. A
// volume named for itself ("volume") is not weighed again: the points of
// its voice are named only for what they change. A sound cut from its
// sample plays a range of the points made of the whole. `silent` gathers
// the voices whose words are silent whole, `mixed` those whose mix of a
// stereo pair is (HeldPointsOf::mixedSilent).
HeldPointsOf Sp12HeldPoints(CallContext& ctx, const InternalBank& bank, std::shared_ptr<std::unordered_set<std::int32_t>> silent,
                            std::shared_ptr<std::unordered_set<std::int32_t>> mixed) {
  HeldPointsOf held;
  held.deltaCoded = true, held.leak = DeltaLeak::kSp12Words;
  held.heardSilent = std::move(silent);
  held.mixedSilent = std::move(mixed);
  held.rangesOfWholeFile = true;
  held.ownRangeWords = true;
  // A range that ends its sample keeps the sample's last words, as the
  // sound's words are made of them.
  for (const InternalSample& s : bank.samples)
    if (s.status == kItemValid && !s.wavPath.empty()) held.sampleEndOf[s.wavPath] = s.start + s.length;
  // Near the mark, every key's 50 ms of the file a voice plays: a sound
  // played above its own pitch is heard over more of its points there.
  KeySpans(bank, SpansBy::kPlayedFile, &held.nearSpansOfVoice);
  for (const InternalVoice& v : bank.voices)
    if (v.status == kItemValid) {
      const Sp12Volume step = Sp12VolumeOf(ctx, v);
      if (std::abs(step.played - step.asked) < kLevelNamedDb) held.besides[v.number] = step.played - step.asked;
    }
  return held;
}

// The voice an SP-12 sound was made of, and the points it plays (the
// voice's own range, else its sample); none where either is not found.
struct Sp12SoundSource {
  const InternalVoice* voice = nullptr;
  const SampleInfo* sample = nullptr;
};
Sp12SoundSource FindSp12SoundSource(const InternalBank& bank, const BankVoice& sound) {
  Sp12SoundSource out;
  for (const InternalVoice& each : bank.voices)
    if (each.status == kItemValid && each.sourcePresetNumber == sound.auxNumber1 && each.sourceVoiceNumber == sound.auxNumber2)
      out.voice = &each;
  if (out.voice == nullptr) return out;
  out.sample = HasOwnSample(*out.voice) ? &out.voice->ownSample : nullptr;
  if (out.sample == nullptr)
    for (const InternalSample& each : bank.samples)
      if (each.number == VoiceSample(*out.voice) && each.status == kItemValid) out.sample = &each;
  return out;
}

// The cents from its sample's own pitch at which the source plays the
// sound's (lowest) key, as its zone's step from key to key gives it, and
// at which the SP-12 plays the sound: a tuned sound its whole semitones,
// held within the 16 down and 15 up the SP-12 tunes, a decayed one its
// sample's own pitch.
struct Sp12SoundCents {
  double source = 0, played = 0;
};
Sp12SoundCents Sp12CentsOf(const InternalPreset& preset, const InternalVoice& v, const BankVoice& sound) {
  Sp12SoundCents out;
  const int key = sound.sourceLowKey;
  out.source = VoiceTuning(v);
  const std::int32_t group = key >= 0 && key < kPresetKeyCount ? preset.keyMap[static_cast<std::size_t>(key)] : -1;
  bool follows = false;
  for (const InternalVoicegroup& g : preset.voicegroups)
    if (g.number == group && (g.priVoice == v.number || g.secVoice == v.number)) {
      const auto& side = g.priVoice == v.number ? g.priSlot : g.secSlot;
      follows = side[kVoiceSlotTransposition] == 0;
      if (follows) out.source += 100.0 * (key - side[kVoiceSlotOriginalKey]);
    }
  out.source += KeyScaleCentsOff(v, key + 21, follows);
  out.played = sound.params[kSp12SlotDecayed] == 1 ? 0 : 100.0 * (sound.params[kSp12SlotTuning] - 16);
  return out;
}

// Why an SP-12 sound ends its note before two thirds of the source's, where
// it does: the SP-12 plays a note for its decay time at most, a decayed
// sound its own, a tuned one the bank's; the source's lasts while its
// envelope sounds and, one-shot, while its points play at the key, as the
// SP-12's do at its pitch ("pitch" where that alone ends it sooner).
// A sound whose points its 12-bit words all hold as silence plays no note
// ("12-bit points"): its voice is among `silent` (Sp12HeldPoints); nor does
// one of a mix of a stereo pair whose sides cancel ("stereo mix", among
// `mixed`).
std::string Sp12ShortNoteReason(CallContext& ctx, const InternalBank& bank, const InternalPreset& preset,
                                const BankVoice& sound, std::int32_t bankDecay, const std::array<std::int32_t, 32>& times,
                                const std::unordered_set<std::int32_t>& silent, const std::unordered_set<std::int32_t>& mixed) {
  const Sp12SoundSource from = FindSp12SoundSource(bank, sound);
  if (from.sample == nullptr) return "";
  const SampleInfo* sample = from.sample;
  if (mixed.contains(from.voice->number)) return "stereo mix";
  if (silent.contains(from.voice->number)) return "12-bit points";
  const auto& q = from.voice->parameters;
  double source = HeldNoteMs(ctx, q[kVoiceDelay], q[0], q[1], q[2], q[kVoiceVcaSustain]);
  const bool decayed = sound.params[kSp12SlotDecayed] == 1;
  const std::int32_t index = std::clamp(decayed ? sound.params[kSp12SlotDecay] : bankDecay, 0, 31);
  const double decay = times[static_cast<std::size_t>(index)];
  double played = decay;
  if (sample->loopOn != 1 && sample->sampleRate > 0) {
    const Sp12SoundCents cents = Sp12CentsOf(preset, *from.voice, sound);
    const double ms = 1000.0 * sample->length / sample->sampleRate;
    source = std::min(source, ms * std::pow(2.0, -cents.source / 1200));
    played = std::min(played, ms * std::pow(2.0, -cents.played / 1200));
  }
  if (!EndsBeforeTwoThirds(played, source)) return "";
  if (!EndsBeforeTwoThirds(decay, source)) return "pitch";
  if (times[static_cast<std::size_t>(index)] >= times.back()) return "longest decay";
  return decayed ? "decay" : "bank decay";
}

// The valid presets of the bank by source number.
std::map<std::int32_t, const InternalPreset*> Sp12SourcePresets(const InternalBank& bank) {
  std::map<std::int32_t, const InternalPreset*> presets;
  for (const PresetNode& node : bank.presets)
    if (node.preset && node.preset->status == kItemValid) presets.emplace(node.preset->sourceNumber, &*node.preset);
  return presets;
}

// Whether an SP-12 sound plays points of its own: not empty, not the ROM's.
bool PlaysOwnPoints(const BankVoice& sound) {
  return sound.status == kStatusValid && sound.params[kSp12SlotSampleNumber] >= 0 && Rom(sound.sample) != 1 &&
         sound.sourceLowKey >= 0;
}

// Each sound of the SP-12 banks that plays its own points, with the number
// and preset of the source preset its bank was made of, and the bank.
template <class Visit>
void ForEachSp12OwnSound(const InternalBank& bank, const BankPointerList& targets, Visit&& visit) {
  const std::map<std::int32_t, const InternalPreset*> presets = Sp12SourcePresets(bank);
  for (const BankRecord& target : targets) {
    if (target.presets.empty()) continue;
    const auto preset = presets.find(target.presets.front().auxNumber);
    if (preset == presets.end()) continue;
    for (const BankVoice& sound : target.voices)
      if (PlaysOwnPoints(sound)) visit(preset->first, *preset->second, target, sound);
  }
}

// A sound played once that ends within the 50 ms it is heard over, at the
// source's pitch and at the SP-12's, plays all its power in them: held
// sharp it ends sooner, as much quieter there, held flat as much louder (a
// 9 ms strike whose words play it 1.49 dB louder, held 19 cents flat,
// played 1.53 louder). A sound held off by the pitch mark or more is named
// for its pitch, which names its level too. Each voice once, into the
// settings' step of HeldPointsOf::besides.
void AddSp12HeldPitchShares(const InternalBank& bank, const BankPointerList& targets, HeldPointsOf* held) {
  std::unordered_set<std::int32_t> done;
  ForEachSp12OwnSound(bank, targets, [&](std::int32_t, const InternalPreset& preset, const BankRecord&, const BankVoice& sound) {
    const Sp12SoundSource from = FindSp12SoundSource(bank, sound);
    if (from.voice == nullptr || from.sample == nullptr) return;
    const SampleInfo& s = *from.sample;
    if (s.loopOn == 1 || s.sampleRate <= 0 || s.length <= 0) return;
    const Sp12SoundCents cents = Sp12CentsOf(preset, *from.voice, sound);
    const double off = cents.played - cents.source; // sharp above 0
    if (off == 0 || std::abs(off) >= kSp12PitchOffCents) return;
    if (s.length / (s.sampleRate * std::exp2(std::min(cents.source, cents.played) / 1200)) > 0.05) return;
    if (done.insert(from.voice->number).second) held->besides[from.voice->number] += off / 1200 * 10 * std::log10(2.0);
  });
}

// How many dB the SP-12's points of a sample lose against the sample's
// over the loudest window of `window` frames of it a key hears (0 where
// they cannot be measured): its resampling to the SP-12's rate.
double Sp12WindowRateLoss(CallContext& ctx, const SampleInfo& s, double window) {
  const bool looped = s.loopOn == 1 && s.loopLength > 0 && s.loopStart >= 0 && s.loopStart + s.loopLength <= s.length;
  // The SP-12's points are made of the whole file: a range is heard among them.
  const std::int32_t cut = std::max(s.start, 0);
  WavRateLossItem item{.path = s.wavPath, .first = 0, .count = cut + s.length, .fromRate = s.sampleRate, .decibels = 0,
                       .codedDecibels = 0, .result = InitResultRecord(), .namedAbove = 0, .heardFrom = cut,
                       .heardCount = looped ? s.loopStart + s.loopLength : s.length, .loudestWindow = 0,
                       .loopOnFrom = looped ? cut + s.loopStart : -1, .heardOnce = !looped, .ownRangeWords = true};
  if (s.sampleRate == kSp12SampleRate || window <= 0) return 0;
  SetLoudestSpan(item, window);
  GetWavRateLosses(ctx, std::span<WavRateLossItem>(&item, 1), kSp12SampleRate, false);
  return item.result.ok() ? item.decibels : 0;
}

// "pitch" for the keys of the sounds the SP-12 plays at another pitch than
// the source plays their keys (a tuning beyond the SP-12's, a zone whose
// pitch follows its keys by another step than a semitone) where that, with
// the volume's step and the loss of its points at the SP-12's rate, takes
// the loudest 50 ms the key hears of the points the named step or more
// from the source's: a short sound played higher is heard as less of its
// 50 ms. By source preset, then key.
PresetKeyLevelReasons Sp12PitchLevelReasons(CallContext& ctx, const InternalBank& bank, const BankPointerList& targets) {
  auto byPreset = std::make_shared<std::map<std::int32_t, std::map<int, std::vector<std::string>>>>();
  std::map<std::string, WavPoints> files;
  std::map<std::tuple<std::string, std::int32_t, std::int32_t, double>, double> losses;
  ForEachSp12OwnSound(bank, targets, [&](std::int32_t number, const InternalPreset& preset, const BankRecord&, const BankVoice& sound) {
    const Sp12SoundSource from = FindSp12SoundSource(bank, sound);
    if (from.sample == nullptr || from.sample->wavPath.empty()) return;
    const Sp12SoundCents cents = Sp12CentsOf(preset, *from.voice, sound);
    if (std::abs(cents.source - cents.played) < 1) return;
    WavPoints& points = KeptWavPoints(ctx, files, from.sample->wavPath);
    double heard = 0, held = 0;
    if (!WavKeyPowerAt(points, *from.sample, std::pow(2.0, cents.source / 1200), &heard) ||
        !WavKeyPowerAt(points, *from.sample, std::pow(2.0, cents.played / 1200), &held) || heard <= 0 || held <= 0)
      return;
    const Sp12Volume step = Sp12VolumeOf(ctx, *from.voice);
    // The keys of a sound of many pads hear the same window: measured once.
    const double window = from.sample->sampleRate / 20.0 * std::pow(2.0, cents.played / 1200);
    const auto lossKey = std::tuple{from.sample->wavPath, from.sample->start, from.sample->length, window};
    auto loss = losses.find(lossKey);
    if (loss == losses.end()) loss = losses.emplace(lossKey, Sp12WindowRateLoss(ctx, *from.sample, window)).first;
    const double louder = 10 * std::log10(held / heard) - loss->second;
    if (std::abs(louder) < 0.1 || std::abs(louder + step.asked - step.played) < kLevelNamedDb) return;
    auto& keys = (*byPreset)[number];
    for (int k = sound.sourceLowKey; k <= std::max(sound.sourceLowKey, sound.sourceHighKey); ++k) keys[k] = {"pitch"};
  });
  return [byPreset](const InternalPreset& p) {
    const auto found = byPreset->find(p.sourceNumber);
    return found == byPreset->end() ? std::map<int, std::vector<std::string>>{} : found->second;
  };
}

// The note of the presets whose keys play shorter notes on the SP-12, with
// the keys of their sounds that do and why.
void AddSp12ShortNoteNote(CallContext& ctx, ReportFrame& frame, const InternalBank& bank, const BankPointerList& targets,
                          const std::unordered_set<std::int32_t>& silent, const std::unordered_set<std::int32_t>& mixed) {
  std::array<std::int32_t, 32> times{};
  GetSp12DecayTimeTable(ctx, &times);
  std::map<std::pair<std::int32_t, std::string>, std::vector<std::int32_t>> keys; // by preset and reason
  std::map<std::int32_t, const InternalPreset*> presets = Sp12SourcePresets(bank);
  ForEachSp12OwnSound(bank, targets, [&](std::int32_t number, const InternalPreset& preset, const BankRecord& target, const BankVoice& sound) {
    const std::int32_t bankDecay = target.presets.front().params[kSp12SlotPresetDecay];
    const std::string why = Sp12ShortNoteReason(ctx, bank, preset, sound, bankDecay, times, silent, mixed);
    if (why.empty()) return;
    auto& into = keys[{number, why}];
    for (int k = sound.sourceLowKey; k <= std::max(sound.sourceLowKey, sound.sourceHighKey); ++k) into.push_back(k);
  });
  if (keys.empty()) return;
  AddReportLine(frame, kReportLevelHeading, Format("  These keys play shorter notes than in the source, where the %s", frame.targetName.c_str()));
  AddReportLine(frame, kReportLevelHeading, "  plays a note for its decay time at most:");
  for (const auto& [at, list] : keys) {
    const InternalPreset& p = *presets[at.first];
    AddRunLines(frame, Format("P%03d %s (%s)", p.sourceNumber, FitTextToWidth(ctx, p.name, 16, 1, 0).c_str(), at.second.c_str()),
                KeyRuns(ctx, list));
  }
  AddReportLine(frame, kReportLevelHeading, " ");
}

} // namespace

ResultRecord ShowSp12TranslationReport(CallContext& ctx, EventObject& lines, const InternalBank& bank,
                                       const BankPointerList& targets, const TranslationReportRequest& request,
                                       const Sp12ReportExtras& extras) {
  ReportFrame frame;
  ResultRecord r = OpenReportFrame(ctx, lines, kSamplerSp12, request.sourceCode, request.halvesSwapped, &frame);
  if (!r.ok()) return r;
  const char* tgt = frame.targetName.c_str();
  AddReportLine(frame, kReportLevelHeading, ComposeReportSourceLine(ctx, frame, bank.sourceName, ""));
  AddReportLine(frame, kReportLevelHeading,
                Format("  has been translated to %d %s sound banks.", static_cast<int>(targets.size()), tgt));
  AddReportLine(frame, kReportLevelHeading, " ");
  const UntranslatedItems items = CollectSp12Untranslated(bank, request.sourceCode);
  AddUntranslatedCounts(frame, items);
  AddKeyScaledEnvelopeNote(ctx, frame, bank);
  AddLeftOutLayerNote(ctx, frame, bank);
  // Every voice asked once first: those whose words are silent are then known.
  auto silent = std::make_shared<std::unordered_set<std::int32_t>>();
  auto mixed = std::make_shared<std::unordered_set<std::int32_t>>();
  HeldPointsOf held = Sp12HeldPoints(ctx, bank, silent, mixed);
  AddSp12HeldPitchShares(bank, targets, &held);
  const VoiceLevelReason pointsLoss = SampleRateLossReason(ctx, bank, GetSp12RateOfCode(ctx, 0), std::move(held));
  for (const InternalVoice& v : bank.voices)
    if (v.status == kItemValid) (void)pointsLoss(v);
  AddSp12ShortNoteNote(ctx, frame, bank, targets, *silent, *mixed);
  // An SP-12 sound holds no velocity to level.
  AddLevelNote(ctx, frame, bank,
               BothLevelReasons(BothLevelReasons(FixedLevelTopVelocityReason(ctx), Sp12LevelReason(ctx, bank)), pointsLoss),
               Sp12PitchLevelReasons(ctx, bank, targets));
  AddVelocityNote(ctx, frame, bank,
                  [&ctx](const InternalVoice& v, const InternalPreset& p) { return FixedLevelVelocityOff(ctx, v, p); });
  AddReportLine(frame, kReportLevelHeading, Format("%s sound bank overview:", tgt));
  AddReportLine(frame, kReportLevelHeading, " ");
  for (const BankRecord& target : targets) AddSp12Bank(ctx, frame, bank, target, request, extras);
  AddReportLine(frame, kReportLevelHeading, "");
  AddUntranslatedLists(
      ctx, frame, items,
      {.plainSampleNumbers = 0,
       .sp12VoicePrefix = [](const InternalVoice& v) { return std::string(v.sourceVoiceNumber >= 100 ? "(sample) " : ""); },
       .collectItems = nullptr},
      &bank);
  if (request.writeFile == 1) WriteReportFile(ctx, frame, request.reportFile);
  return InitResultRecord();
}

} // namespace qorv
