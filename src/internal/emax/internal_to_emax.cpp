/*
 * Turns an internal bank into one or more Emax banks by running passes over it in a fixed order,
 * each leaving its results in the bank for the next. Item statuses carry the state: below
 * kItemUnused an item is still in play, and a pass refuses one by writing the reason into its
 * status. Loops and tuning are settled first, then the size limits refuse what cannot fit, stereo
 * samples are split or mixed down, and what remains is clustered and assembled. The limit passes
 * also judge trial copies of the bank, so that a costly choice can be dropped without a trace. The
 * first pass to fail stops the ones after it.
 */
#include "internal/emax/internal_to_emax.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <span>

#include "catalogue/sampler_types.h"
#include "internal/bank_fields.h"
#include "internal/cut_names.h"
#include "internal/emax/emax_sample_words.h"
#include "internal/item_lookup.h"
#include "internal/item_status.h"
#include "internal/key_area_rules.h"
#include "internal/layer_passes.h"
#include "internal/loop_pitches.h"
#include "internal/marking_passes.h"
#include "internal/multibank_clusters.h"
#include "internal/octave_copies.h"
#include "internal/second_layers.h"
#include "base/progress_sink.h"
#include "catalogue/code_maps.h"
#include "wav/rate_fitting.h"

namespace qorv {

namespace {

constexpr std::int32_t kMaxPresetSamples = 256;

// How far a loop cut to whole points at the rate the bank stores its sample
// at may play from its pitch, kept as it is (WholeEmaxLoopRate).
constexpr double kEmaxLoopKeptCents = 2;

// Statuses are compared by their order. Against kItemUnused this asks whether an item is still in
// play, against kItemInUseMark whether ReachMark has yet to mark it.
bool Below(std::int32_t status, std::int32_t limit) { return status < limit; }

// The distinct samples a preset reaches through usable key areas and voices.
std::vector<const InternalSample*> PresetSamples(const InternalBank& bank, const ItemsByNumber& items,
                                                 const InternalPreset& preset) {
  std::vector<const InternalSample*> out;
  std::set<std::int32_t> seen;
  for (const InternalVoicegroup& g : preset.voicegroups) {
    if (!Below(g.status, kItemUnused)) continue;
    for (const std::int32_t number : {g.priVoice, g.secVoice}) {
      // -1 stands for an empty slot of the key area.
      if (number == -1) continue;
      const InternalVoice* v = nullptr;
      // Several voices may bear one number; the first usable one stands for the slot.
      for (const std::size_t at : items.Voices(number))
        if (Below(bank.voices[at].status, kItemUnused)) {
          v = &bank.voices[at];
          break;
        }
      if (v == nullptr) continue;
      const InternalSample* s = items.Sample(bank, VoiceSample(*v));
      // The set goes by sample number, so a sample shared by ten key areas is counted and weighed
      // once, while the vector keeps the order in which samples were first reached.
      if (s != nullptr && seen.insert(s->number).second) out.push_back(s);
    }
  }
  return out;
}

ResultRecord EmaxSize(CallContext& ctx, const InternalSample& s, std::int32_t minRate, int emaxII,
                      std::int64_t* words) {
  // A sample is sized at the lower of its own rate and minRate. With a minRate of 22,050 a 44,100
  // Hz sample is sized at 22,050 and an 11,025 Hz one at its own rate, so the limit passes refuse
  // only what is too large even at that lowest rate.
  return GetEmaxSampleWords(ctx, s, std::min(s.sampleRate, minRate), 1, emaxII, words, nullptr);
}

// Items that no usable preset still reaches take the status; with
// groupsTakePreset a missed voicegroup takes its preset's status instead.
void ReachMark(InternalBank& bank, std::int32_t status, bool groupsTakePreset) {
  const ItemsByNumber items(bank);
  for (PresetNode& node : bank.presets) {
    if (!node.preset || !Below(node.preset->status, kItemUnused)) continue;
    InternalPreset& p = *node.preset;
    // The mark is added to the status, not written over it, so that the sweep below can subtract
    // it and give the item back the status it came with. This relies on plain statuses lying below
    // kItemInUseMark and marked ones below kItemUnused.
    p.status += kItemInUseMark;
    for (InternalVoicegroup& g : p.voicegroups) {
      if (!Below(g.status, kItemUnused)) continue;
      g.status += kItemInUseMark;
      // A voice or sample is marked once, whichever of the group's voices reaches it first.
      const std::int32_t numbers[] = {g.priVoice, g.secVoice};
      for (const std::int32_t number : numbers) {
        if (number == -1) continue;
        for (const std::size_t at : items.Voices(number)) {
          InternalVoice& v = bank.voices[at];
          // A voice shared by two key areas would otherwise get the mark twice and lose it once.
          // Skipping its sample here is right as well, since the first visit has dealt with it.
          if (!Below(v.status, kItemInUseMark)) continue;
          v.status += kItemInUseMark;
          InternalSample* s = items.Sample(bank, VoiceSample(v));
          if (s != nullptr && Below(s->status, kItemInUseMark)) s->status += kItemInUseMark;
        }
      }
    }
  }
  // Sorts an item by three ranges: a marked one loses the mark, an unmarked one below it was not
  // reached and takes the reason, and one already at kItemUnused or above keeps the reason an
  // earlier pass gave it.
  auto close = [&](std::int32_t& st, std::int32_t reason) {
    if (st >= kItemInUseMark && st < kItemUnused)
      st -= kItemInUseMark;
    else if (st < kItemInUseMark)
      st = reason;
  };
  for (PresetNode& node : bank.presets) {
    if (!node.preset) continue;
    InternalPreset& p = *node.preset;
    // The preset is closed before its voicegroups because their reason may be read from its final
    // status.
    close(p.status, status);
    for (InternalVoicegroup& g : p.voicegroups) close(g.status, groupsTakePreset && p.status >= kItemUnused ? p.status : status);
  }
  for (InternalVoice& v : bank.voices) close(v.status, status);
  for (InternalSample& s : bank.samples) close(s.status, status);
}

const VoiceSplitRecord* SplitOfVoice(const VoiceSplitList& splits, std::int32_t voice) {
  for (const VoiceSplitRecord& v : splits)
    if (v.voice == voice) return &v;
  return nullptr;
}

bool VoiceUses(CallContext& ctx, const InternalBank& bank, std::int32_t voice, std::int32_t sample) {
  // The first usable voice with the number decides, whether or not it plays the sample; later
  // voices with the same number are not asked.
  for (const InternalVoice& v : bank.voices)
    if (v.number == voice && Below(v.status, kItemUnused)) return VoiceSample(v) == sample;
  (void)ctx;
  return false;
}

void SetVoiceStatus(InternalBank& bank, std::int32_t number, std::int32_t status) {
  for (InternalVoice& v : bank.voices)
    if (v.number == number) {
      // Only the first voice with the number changes, and a number the bank lacks changes nothing.
      v.status = status;
      return;
    }
}

void SetSampleStatus(InternalBank& bank, std::int32_t number, std::int32_t status) {
  for (InternalSample& s : bank.samples)
    if (s.number == number) {
      s.status = status;
      return;
    }
}

// Every slot of the preset whose voice plays the split's stereo sample plays
// its mono voice instead.
bool UseMono(CallContext& ctx, InternalBank& bank, InternalPreset& preset, const StereoSplitRecord& split,
             const VoiceSplitList& voiceSplits) {
  bool changed = false;
  for (InternalVoicegroup& g : preset.voicegroups) {
    if (!Below(g.status, kItemUnused)) continue;
    // The loop runs over pointers to the two slots, so that the new voice number lands in the
    // preset itself.
    for (std::int32_t* slot : {&g.priVoice, &g.secVoice}) {
      if (*slot == -1 || !VoiceUses(ctx, bank, *slot, split.stereoSample)) continue;
      const VoiceSplitRecord* vs = SplitOfVoice(voiceSplits, *slot);
      if (vs == nullptr) continue;
      *slot = vs->monoVoice;
      // The mono voice must be usable before the limit passes run, since PresetSamples skips
      // voices that are not. The stereo voice it replaces keeps its status here, because other
      // presets may still play it.
      SetVoiceStatus(bank, vs->monoVoice, kItemValid);
      changed = true;
    }
  }
  if (changed) SetSampleStatus(bank, split.monoSample, kItemValid);
  return changed;
}

ResultRecord PresetLimitPasses(CallContext& ctx, InternalBank& bank, std::int32_t minRate, int memoryOption,
                               std::int32_t reserveA, std::int32_t reserveB) {
  // The order decides which reason a preset gets, since each pass skips presets that are already
  // refused: one with too many samples that is also too large for the memory ends as
  // kItemTooManySamples.
  ResultRecord r = MarkPresetsWithTooManySamples(ctx, bank, reserveB);
  if (r.ok()) r = MarkPresetsExceedingEmaxMemory(ctx, bank, minRate, memoryOption, reserveA, reserveB);
  if (r.ok()) r = MarkPresetsExceedingParameterSpace(ctx, bank);
  return r;
}

// The passes that refuse presets for their samples, on the bank.
ResultRecord EmaxSampleLimitPasses(CallContext& ctx, InternalBank& bank, const EmaxTranslationRequest& req) {
  // TranslateInternalToEmax runs these same steps on the real bank, so a trial is judged by the
  // same rules. Change the two together.
  ResultRecord r = MarkMissingSamples(ctx, bank);
  if (r.ok()) r = MarkUsedItems(ctx, bank);
  if (r.ok()) r = MarkSamplesExceedingEmaxMemory(ctx, bank, req.minRate, req.memoryOption, req.reserveA, req.reserveB);
  if (r.ok()) r = PresetLimitPasses(ctx, bank, req.minRate, req.memoryOption, req.reserveA, req.reserveB);
  return r;
}

// Voices tuned whole octaves further than an Emax voice holds play copies
// of their samples those octaves away, where their presets still fit a bank
// with them; the rest of their tuning goes to the original keys.
ResultRecord PlayEmaxOctavesOnCopies(CallContext& ctx, InternalBank& bank, const EmaxTranslationRequest& req,
                                     WavRecordList& wavList) {
  const SamplerType type = req.memoryOption == 0 ? kSamplerEmaxI : kSamplerEmaxII;
  std::vector<OctaveCopy> made;
  ResultRecord r = PlayHeldOctavesOnCopies(ctx, bank, wavList, type, &made, kEmaxLoopKeptCents);
  if (!r.ok() || made.empty()) return r;
  // The passes write statuses, so both trials run on copies: one with every octave copy undone,
  // the other with all of them kept. Their outcomes together decide which octave copies go.
  InternalBank before = bank, after = bank;
  UndoOctaveCopies(before, made, std::vector<bool>(made.size(), true));
  r = EmaxSampleLimitPasses(ctx, before, req);
  if (r.ok()) r = EmaxSampleLimitPasses(ctx, after, req);
  if (!r.ok()) return r;
  // Only this undo and the tuning pass after it touch the real bank; the statuses from the two
  // trials are thrown away with the copies.
  UndoOctaveCopies(bank, made, OctaveCopiesToUndo(before, after, made));
  return MoveTuningToOriginalKeys(ctx, bank, type, nullptr);
}

// The rate to declare a sample's points at so that its loop of `loop`
// points comes to whole points at the rate the bank first stores the
// sample at (its own, no higher than the conversion's highest, fitted down
// to the Emax's rates), a rate that still fits down to that one: of the
// whole points below and above the loop's share, those that take the
// pitch less far. 0 where the loop plays within 2 cents of its pitch as it
// is cut.
std::int32_t WholeEmaxLoopRate(CallContext& ctx, std::int32_t loop, std::int32_t sampleRate, std::int32_t maxRate,
                               int emaxII) {
  if (loop < 2 || sampleRate <= 0) return 0;
  const auto code = static_cast<std::int8_t>(TranslateSamplerCode(ctx, emaxII != 0 ? 1 : 0, 1));
  // Gives the rate the bank would store a declared rate at. A maxRate of 0 or less sets no upper
  // limit.
  const auto stored = [&](std::int32_t rate) {
    auto fitted = static_cast<std::uint32_t>(std::max(maxRate > 0 ? std::min(rate, maxRate) : rate, 0));
    (void)FitSampleRate(ctx, &fitted, fitted, code, 0, 0); // never fails for the Emax
    return static_cast<std::int32_t>(fitted);
  };
  const std::int32_t rate = stored(sampleRate);
  // At an unchanged rate the loop is not rescaled, so there is nothing to correct.
  if (rate <= 0 || rate == sampleRate) return 0;
  // For example, 38 points at 24,000 Hz stored at 22,050 Hz come to 34.9125 points. Cut to 34 they
  // play about 46 cents sharp, well past the 2 cents allowed, so the search below goes on.
  const double exact = static_cast<double>(loop) * rate / sampleRate;
  // The floor of 1 keeps the division off zero when a very short loop is cut to nothing.
  if (std::abs(1200 * std::log2(exact / std::max(1, RescaleBySampleRate(ctx, loop, sampleRate, rate)))) < kEmaxLoopKeptCents)
    return 0;
  std::int32_t best = 0;
  for (const double whole : {std::floor(exact), std::ceil(exact)}) {
    if (whole < 2) continue;
    // Turns the share around to find the rate at which the loop comes to `whole` points. In the
    // example, 35 points ask for 23,940 Hz and 34 points for 24,644 Hz.
    auto declared = static_cast<std::int32_t>(std::lround(static_cast<double>(loop) * rate / whole));
    // The bank cuts the loop's share to whole points.
    while (declared > 1 && RescaleBySampleRate(ctx, loop, declared, rate) < whole) --declared;
    // A candidate is dropped if stepping down overshot the wanted count, or if its declared rate
    // would itself be stored at another rate, which would cut the loop differently again.
    if (RescaleBySampleRate(ctx, loop, declared, rate) != whole || stored(declared) != rate) continue;
    // The logarithm measures the distance in pitch equally upwards and downwards. In the example
    // 23,940 Hz is about 4 cents from 24,000 and 24,644 Hz about 46, so the first wins if both
    // pass the checks.
    if (best == 0 || std::abs(std::log2(static_cast<double>(sampleRate) / declared)) <
                         std::abs(std::log2(static_cast<double>(sampleRate) / best)))
      best = declared;
  }
  return best;
}

// The most points of a sample that is copied for the voices that play
// another loop of it than the others: any. Each loop of a sample is a
// sample of its own in an Emax bank however it is made (the bank keeps a
// loop with its sample), so the copy costs its file and no memory there;
// a long sample left shared played its cut loops sharp, unnamed (38 points
// at 24,000 Hz held 34 at 22,050 Hz, +46 cents).
constexpr std::int32_t kEmaxLoopCopyMost = std::numeric_limits<std::int32_t>::max();

} // namespace

ResultRecord MarkSamplesExceedingEmaxMemory(CallContext& ctx, InternalBank& bank, std::int32_t minRate,
                                            int memoryOption, std::int32_t reserveA, std::int32_t reserveB) {
  const std::int64_t available = GetEmaxAvailableWords(ctx, memoryOption, reserveA, reserveB);
  const int emaxII = memoryOption != 0 ? 1 : 0;
  for (InternalSample& s : bank.samples) {
    if (!Below(s.status, kItemUnused)) continue;
    std::int64_t words = 0;
    ResultRecord r = EmaxSize(ctx, s, minRate, emaxII, &words);
    if (!r.ok()) return r;
    // The sample is measured alone against all the available memory; one that fills it exactly
    // still passes.
    if (words > available) s.status = kItemSampleTooLarge;
  }
  const ItemsByNumber items(bank);
  for (InternalVoice& v : bank.voices) {
    if (!Below(v.status, kItemUnused)) continue;
    const InternalSample* s = items.Sample(bank, VoiceSample(v));
    // The refusal is carried from sample to voice in a sweep of its own, so that the preset sweep
    // below has to look at voices only.
    if (s != nullptr && s->status == kItemSampleTooLarge) v.status = kItemSampleTooLarge;
  }
  const auto tooLarge = [&](std::int32_t number) {
    const std::span<const std::size_t> places = items.Voices(number);
    return number != -1 && std::any_of(places.begin(), places.end(), [&](std::size_t at) {
             return bank.voices[at].status == kItemSampleTooLarge;
           });
  };
  for (PresetNode& node : bank.presets) {
    if (!node.preset || !Below(node.preset->status, kItemUnused)) continue;
    for (InternalVoicegroup& g : node.preset->voicegroups) {
      if (!Below(g.status, kItemUnused)) continue;
      const bool large = tooLarge(g.priVoice) || tooLarge(g.secVoice);
      // One oversized voice refuses the whole preset, not just its key area. The loop still runs
      // on, so that each further key area with such a voice gets the reason too.
      if (large) {
        g.status = kItemSampleTooLarge;
        node.preset->status = kItemSampleTooLarge;
      }
    }
  }
  return InitResultRecord();
}

ResultRecord MarkPresetsWithTooManySamples(CallContext&, InternalBank& bank, std::int32_t reserveB) {
  std::vector<InternalPreset*> refused;
  const ItemsByNumber items(bank);
  for (PresetNode& node : bank.presets) {
    if (!node.preset || !Below(node.preset->status, kItemUnused)) continue;
    // A reserveB above 0 takes one place: a preset with 256 samples of its own then counts 257 and
    // is refused.
    const auto count = static_cast<std::int32_t>(PresetSamples(bank, items, *node.preset).size()) + (reserveB > 0 ? 1 : 0);
    if (count > kMaxPresetSamples) refused.push_back(&*node.preset);
  }
  if (refused.empty()) return InitResultRecord();
  // ReachMark starts from the presets still in play, so the refusals must be written before it
  // runs. A voice or sample that a surviving preset also uses stays usable; one that only refused
  // presets reach takes their reason.
  for (InternalPreset* p : refused) p->status = kItemTooManySamples;
  ReachMark(bank, kItemTooManySamples, false);
  return InitResultRecord();
}

ResultRecord MarkPresetsExceedingEmaxMemory(CallContext& ctx, InternalBank& bank, std::int32_t minRate,
                                            int memoryOption, std::int32_t reserveA, std::int32_t reserveB) {
  const std::int64_t available = GetEmaxAvailableWords(ctx, memoryOption, reserveA, reserveB);
  const int emaxII = memoryOption != 0 ? 1 : 0;
  std::vector<InternalPreset*> refused;
  const ItemsByNumber items(bank);
  const auto words = [&](const InternalPreset& preset, std::int64_t* total) {
    *total = 0;
    for (const InternalSample* s : PresetSamples(bank, items, preset)) {
      std::int64_t each = 0;
      ResultRecord r = EmaxSize(ctx, *s, minRate, emaxII, &each);
      if (!r.ok()) return r;
      *total += each;
    }
    return InitResultRecord();
  };
  bool leftOut = false;
  for (PresetNode& node : bank.presets) {
    if (!node.preset || !Below(node.preset->status, kItemUnused)) continue;
    std::int64_t total = 0;
    ResultRecord r = words(*node.preset, &total);
    if (!r.ok()) return r;
    // A kit of velocity layers may fit with the first layer of each key,
    // its second layers named, then its stereo halves.
    for (const bool stereo : {false, true}) {
      // The milder cut is tried first, and the loop ends as soon as the preset fits, so stereo
      // halves are given up only when leaving out the other second layers is not enough.
      if (total <= available) break;
      // Each try starts from the preset as it stands, not from the failed try before it, and a try
      // that does not fit leaves the preset whole.
      InternalPreset fewer = *node.preset;
      if (!LeaveOutSecondLayers(bank, items, fewer, stereo)) continue;
      std::int64_t left = 0;
      if (!(r = words(fewer, &left)).ok()) return r;
      if (left > available && !stereo) continue;
      // The total is replaced along with the preset, or the test below would refuse it for its old
      // size.
      if (left <= available) *node.preset = std::move(fewer), total = left, leftOut = true;
    }
    if (total > available) refused.push_back(&*node.preset);
  }
  for (InternalPreset* p : refused) p->status = kItemPresetTooLarge;
  if (!refused.empty()) ReachMark(bank, kItemPresetTooLarge, false);
  // The voices and samples of the layers left out are used no more.
  return leftOut ? MarkUsedItems(ctx, bank) : InitResultRecord();
}

ResultRecord MarkPresetsExceedingParameterSpace(CallContext& ctx, InternalBank& bank) {
  std::vector<InternalPreset*> refused;
  const ItemsByNumber items(bank);
  for (PresetNode& node : bank.presets) {
    if (!node.preset || !Below(node.preset->status, kItemUnused)) continue;
    std::int32_t size = 0;
    ResultRecord r = ComputeEmaxPresetSize(ctx, 0, bank, items, node.preset->number, 1, 1, 0, 1, &size);
    if (!r.ok()) return r;
    if (size > kEmaxParameterArea) refused.push_back(&*node.preset);
  }
  if (refused.empty()) return InitResultRecord();
  for (InternalPreset* p : refused) p->status = kItemParametersTooLarge;
  // With true, an unreached voicegroup takes the reason of its own preset when that is refused,
  // here or by an earlier pass, while a voicegroup that already has a reason keeps it.
  ReachMark(bank, kItemParametersTooLarge, true);
  return InitResultRecord();
}

ResultRecord ChooseStereoHandlingPerPreset(CallContext& ctx, InternalBank& bank, const StereoSplitList& splits,
                                           const VoiceSplitList& voiceSplits, const EmaxTranslationRequest& req,
                                           const ProgressPart& progress, int* result) {
  const int progressFlag = progress.progressOn, progressLevel = progress.progressLevel;
  const int progressStep = progress.progressStep, progressShare = progress.progressShare;
  // The numbers are gathered beforehand because the loop may replace the whole bank with a trial
  // copy, which would leave an iterator or pointer into bank.presets dangling.
  std::vector<std::int32_t> numbers;
  for (const PresetNode& node : bank.presets)
    if (node.preset && Below(node.preset->status, kItemUnused)) numbers.push_back(node.preset->number);
  if (progressFlag != 0)
    BeginProgressStep(ctx, progressLevel, progressStep + 1, static_cast<double>(numbers.size()), progressShare);
  bool anyMono = false, anyPair = false;
  int done = 0;
  // Finds usable presets only, so a null after the limit passes means that the trial was refused.
  auto findPreset = [](InternalBank& b, std::int32_t number) -> InternalPreset* {
    for (PresetNode& node : b.presets)
      if (node.preset && Below(node.preset->status, kItemUnused) && node.preset->number == number) return &*node.preset;
    return nullptr;
  };
  for (const std::int32_t number : numbers) {
    // Each preset is tried on a fresh clone of the bank, which already holds the choices adopted
    // for the presets before it.
    std::unique_ptr<InternalBank> copy = CloneInternalBank(ctx, &bank);
    InternalPreset* work = findPreset(*copy, number);
    if (work == nullptr) continue;
    bool changed = false, mono = false, pair = false;
    for (const StereoSplitRecord& split : splits) {
      bool layered = false;
      // A key area with both voices set has no free slot for a second stereo half. If one such key
      // area plays the sample, the whole preset takes the mono voice for this split.
      for (const InternalVoicegroup& g : work->voicegroups) {
        if (!Below(g.status, kItemUnused) || g.priVoice == -1 || g.secVoice == -1) continue;
        layered = layered || VoiceUses(ctx, *copy, g.priVoice, split.stereoSample) ||
                  VoiceUses(ctx, *copy, g.secVoice, split.stereoSample);
      }
      if (layered) {
        if (UseMono(ctx, *copy, *work, split, voiceSplits)) changed = mono = true;
        continue;
      }
      bool paired = false;
      for (InternalVoicegroup& g : work->voicegroups) {
        // The comparison holds when both slots are empty or both are filled, so only key areas
        // with exactly one voice go on to be paired.
        if (!Below(g.status, kItemUnused) || (g.priVoice == -1) == (g.secVoice == -1)) continue;
        const bool onPri = g.priVoice != -1;
        const std::int32_t voice = onPri ? g.priVoice : g.secVoice;
        if (!VoiceUses(ctx, *copy, voice, split.stereoSample)) continue;
        const VoiceSplitRecord* vs = SplitOfVoice(voiceSplits, voice);
        if (vs == nullptr) continue;
        g.voiceMode = 1;
        // The empty side takes the slot and submix of the filled one, so both halves go out where
        // the single voice did. This works in either direction, because the voice may sit in the
        // primary or the secondary slot.
        if (onPri) {
          g.secSlot = g.priSlot;
          g.secSubmix = g.priSubmix;
        } else {
          g.priSlot = g.secSlot;
          g.priSubmix = g.secSubmix;
        }
        g.priVoice = vs->leftVoice;
        g.secVoice = vs->rightVoice;
        // As with the mono voice, the halves must be usable for the limit passes to count their
        // samples.
        SetVoiceStatus(*copy, vs->leftVoice, kItemValid);
        SetVoiceStatus(*copy, vs->rightVoice, kItemValid);
        paired = true;
      }
      if (paired) {
        SetSampleStatus(*copy, split.leftSample, kItemValid);
        SetSampleStatus(*copy, split.rightSample, kItemValid);
        changed = pair = true;
      }
    }
    if (changed) {
      // Splitting brings in further samples and voices, so the limits are tested again on the
      // clone with this preset's changes in it.
      ResultRecord r = PresetLimitPasses(ctx, *copy, req.minRate, req.memoryOption, req.reserveA, req.reserveB);
      if (!r.ok()) return r;
      // The preset survived, so the clone becomes the bank, together with the statuses that the
      // limit passes wrote into it.
      if (findPreset(*copy, number) != nullptr) {
        bank = std::move(*copy);
        anyMono = anyMono || mono;
        anyPair = anyPair || pair;
      } else {
        // The preset did not survive, so the clone is dropped and the untouched preset in the real
        // bank takes mono voices for all its splits, including those that could have been paired.
        InternalPreset* own = findPreset(bank, number);
        bool used = false;
        for (const StereoSplitRecord& split : splits) {
          // UseMono stands to the left of || so that it runs for each split; with `used` first,
          // one success would skip the rest.
          if (own != nullptr) used = UseMono(ctx, bank, *own, split, voiceSplits) || used;
          SetSampleStatus(bank, split.monoSample, kItemValid);
        }
        anyMono = anyMono || used;
      }
    }
    if (progressFlag != 0) AdvanceProgress(ctx, 0, progressLevel, progressStep + 1, ++done);
  }
  // This waits until all presets are decided, because VoiceUses reads the status of the stereo
  // voices while the choices are still being made.
  for (const VoiceSplitRecord& vs : voiceSplits) SetVoiceStatus(bank, vs.voice, kItemKept);
  for (const StereoSplitRecord& s : splits) SetSampleStatus(bank, s.stereoSample, kItemKept);
  // The result is 2 when both ways were used, 1 for pairs only, 0 for mono only and 3 when no
  // preset was changed.
  if (result != nullptr) *result = anyMono && anyPair ? 2 : anyPair ? 1 : anyMono ? 0 : 3;
  return InitResultRecord();
}

ResultRecord PrepareEmaxStereoSamples(CallContext& ctx, InternalBank& bank, const EmaxTranslationRequest& req,
                                      WavRecordList& wavList, const ProgressPart& progress, int* stereoResult) {
  // A mode other than 1 mixes stereo samples down and reports 3, the same value as when no preset
  // was changed by splitting.
  if (req.stereoMode != 1) {
    if (stereoResult != nullptr) *stereoResult = 3;
    return MixStereoSamplesToMono(ctx, bank, wavList);
  }
  StereoSplitList splits;
  VoiceSplitList voiceSplits;
  std::int32_t uses = 0, stereo = 0;
  ResultRecord r = NameSplitStereoSamples(ctx, bank, &splits, &voiceSplits, wavList, &uses, &stereo,
                                          {.progressOn = progress.progressOn,
                                           .progressLevel = progress.progressLevel,
                                           .progressStep = progress.progressStep,
                                           .progressShare = progress.progressShare / 2});
  if (!r.ok()) return r;
  // The result stays 0 when no stereo sample is found, since the choice per preset is then not
  // run.
  int result = 0;
  if (stereo > 0) {
    StereoSplitList sorted;
    r = SortStereoSplitsBySampleLength(ctx, bank, splits, &sorted);
    if (r.ok())
      r = ChooseStereoHandlingPerPreset(ctx, bank, sorted, voiceSplits, req,
                                        {.progressOn = progress.progressOn,
                                         .progressLevel = progress.progressLevel,
                                         .progressStep = progress.progressStep,
                                         .progressShare = progress.progressShare / 2},
                                        &result);
    if (r.ok()) r = MarkUnusedVoicesAndSamples(ctx, bank, kItemReplacedByStereo);
    if (r.ok()) r = WriteStereoSplitWavFiles(ctx, bank, sorted, wavList, 0);
    if (!r.ok()) return r;
  }
  FreeStereoSplitList(ctx, splits);
  FreeVoiceSplitList(ctx, voiceSplits);
  if (stereoResult != nullptr) *stereoResult = result;
  return InitResultRecord();
}

ResultRecord TranslateInternalToEmax(CallContext& ctx, InternalBank& bank, const EmaxTranslationRequest& req,
                                     BankPointerList* banks, WavRecordList& clusterWavs, WavRecordList& wavList,
                                     EmaxTranslationOutcome* outcome) {
  EmaxTranslationOutcome out;
  MakeCutPresetNamesDistinct(bank, 12);
  ResultRecord r = MarkVoicesWithoutSamples(ctx, bank);
  const int emaxII = req.memoryOption == 0 ? 0 : 1;
  // Run twice below, before and after the octave copies are made. The callback returns the rate to
  // declare for a sample's loop, or 0 where the sample can stay as it is.
  const auto keepLoopPitches = [&] {
    return KeepLoopPitches(ctx, bank, wavList, kEmaxLoopCopyMost, 0, [&](const InternalSample& s, std::int32_t loop) {
      return WholeEmaxLoopRate(ctx, loop, s.sampleRate, req.maxRate, emaxII);
    });
  };
  const SamplerType family = req.memoryOption == 0 ? kSamplerEmaxI : kSamplerEmaxII;
  if (r.ok()) r = keepLoopPitches();
  // Whole semitones beyond the fine tuning play through the original keys.
  if (r.ok()) r = MoveTuningToOriginalKeys(ctx, bank, family, nullptr);
  if (r.ok()) r = PlayEmaxOctavesOnCopies(ctx, bank, req, wavList);
  // A copy octaves away keeps its loop whole at its own rate, which the bank
  // may store at another: cut again there it played off (366 points at
  // 24,000 Hz two octaves up held 91, and 83 at 22,050 Hz, +22 cents).
  if (r.ok()) r = keepLoopPitches();
  if (r.ok()) r = MoveTuningToOriginalKeys(ctx, bank, family, nullptr);
  if (r.ok()) r = MaterialiseSamplesAsWav(ctx, bank, req.materialiseSetting, 0, wavList);
  if (r.ok()) r = SplitVoicesByLayerSettings(ctx, bank, 0);
  if (r.ok()) r = MarkMissingSamples(ctx, bank);
  if (r.ok()) r = MarkUsedItems(ctx, bank);
  if (r.ok()) r = MarkSamplesExceedingEmaxMemory(ctx, bank, req.minRate, req.memoryOption, req.reserveA, req.reserveB);
  if (r.ok()) r = PresetLimitPasses(ctx, bank, req.minRate, req.memoryOption, req.reserveA, req.reserveB);
  if (r.ok()) r = MarkMissingReferences(ctx, bank);
  // Taking the rest by subtraction keeps the total exact despite the integer division: a share of
  // 33 gives 13 to the stereo handling and 20 to the clustering.
  const int stereoShare = req.progress.progressShare * 4 / 10;
  if (r.ok())
    r = PrepareEmaxStereoSamples(ctx, bank, req, wavList,
                                 {.progressOn = req.progress.progressOn,
                                  .progressLevel = req.progress.progressLevel,
                                  .progressStep = req.progress.progressStep,
                                  .progressShare = stereoShare},
                                 &out.stereoResult);
  (void)req.progress.progressStart; // the progress engine keeps its own position
  BankClusterList clusters;
  // The clustering fills what the stereo handling leaves of the share.
  if (r.ok())
    r = BuildBankClusters(ctx, bank, &clusters,
                          {req.minRate, req.maxRate, req.memoryOption, req.reserveA, req.reserveB}, &out.clusterCount,
                          {.progressOn = req.progress.progressOn,
                           .progressLevel = req.progress.progressLevel,
                           .progressStep = req.progress.progressStep,
                           .progressShare = req.progress.progressShare - stereoShare});
  if (r.ok())
    r = req.plan != nullptr ? PlanClusterWavFiles(ctx, clusters, bank, clusterWavs, &out.clusterWavCount, nullptr, *req.plan)
                            : PrepareClusterWavFiles(ctx, clusters, bank, clusterWavs, &out.clusterWavCount);
  if (r.ok()) {
    out.singleBank = out.clusterCount == 1 ? 1 : 0;
    r = AssembleEmaxBanks(ctx, clusters, bank, &clusterWavs, req.naming, banks, req.memoryOption,
                          &out.assembledFlag);
  }
  if (r.ok()) out.status = 0;
  // Runs after a failure too, so that clusters built before a later step failed are released.
  FreeBankClusterList(ctx, clusters);
  // The outcome is handed over on failure as well, with whatever was counted up to then; its
  // status is set to 0 only when all the steps succeeded.
  if (outcome != nullptr) *outcome = out;
  return r;
}

} // namespace qorv
