#include "internal/emu2/emu2_voice_out.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "samplers/emu2/emu2_sample_pads.h"
#include "bank/parameter_encodings.h"
#include "bank/sustain_levels.h"
#include "base/format.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_type_names.h"
#include "internal/emu2/emu2_value_tables.h"
#include "internal/multibank_clusters.h"
#include "internal/sample_settings.h"
#include "wav/rate_fitting.h"

namespace qorv {

namespace {

template <std::size_t N> int Nearest(const std::array<std::int32_t, N>& t, std::int32_t v) {
  return NearestEiiTableIndex(t.data(), N, v);
}

std::int32_t Rounded(double v) { return static_cast<std::int32_t>(v + 0.5); }

// A time of the envelope: -1 (no end) and the longest times are the last step.
std::int32_t TimeIndex(const std::array<std::int32_t, 32>& table, std::int32_t v, int plus) {
  if (v == -1 || v >= 15300) return 32;
  return Nearest(table, std::max(0, v)) + plus;
}

std::int32_t SustainIndex(std::int32_t v) {
  if (v <= 0) return 1;
  if (v >= 100000) return 32;
  return Nearest(kSustainLevelTable, v) + 1;
}

// The volume envelope's: the nearest on the level's side of the depth at
// which a held note ends.
std::int32_t VcaSustainIndex(std::int32_t v) {
  const std::int32_t index = SustainIndex(v);
  return 1 + static_cast<std::int32_t>(SustainStepOnItsSide(v, static_cast<std::size_t>(index - 1), kSustainLevelTable.size(),
                                                            [](std::size_t i) { return kSustainLevelTable[i]; }));
}

const InternalSample* ValidEiiSample(const InternalBank& bank, std::int32_t number, const ItemsByNumber* places) {
  if (places != nullptr) {
    for (const std::size_t i : places->Samples(number))
      if (bank.samples[i].status == kItemValid) return &bank.samples[i];
    return nullptr;
  }
  for (const InternalSample& s : bank.samples)
    if (s.status == kItemValid && s.number == number) return &s;
  return nullptr;
}

// The last voice of the number with status 1.
const InternalVoice* ValidEiiVoice(const InternalBank& bank, std::int32_t number, const ItemsByNumber* places) {
  const InternalVoice* voice = nullptr;
  if (places != nullptr) {
    const std::span<const std::size_t> at = places->Voices(number);
    for (auto i = at.rbegin(); i != at.rend() && voice == nullptr; ++i)
      if (bank.voices[*i].status == kItemValid) voice = &bank.voices[*i];
    return voice;
  }
  for (const InternalVoice& v : bank.voices)
    if (v.status == kItemValid && v.number == number) voice = &v;
  return voice;
}

// A loop that lies inside the points first..end (from the bank sample's
// start, end exclusive) and ends before the last of them, as a voice's
// counts hold it, is kept as it is. One the rounding to the bank's rate
// took past them (a zone's loop moved onto its sample's last point holds no
// point and lands on or past the end) is held inside them, at least two
// points long where they hold as many.
void HoldEiiLoopInRange(std::int64_t first, std::int64_t end, std::int64_t* loopStart, std::int64_t* loopLength) {
  const std::int64_t last = end - 1;
  if (*loopStart >= first && *loopLength >= 0 && *loopStart + *loopLength <= last) return;
  const std::int64_t room = std::max<std::int64_t>(last - first, 0);
  *loopLength = std::clamp<std::int64_t>(*loopLength, std::min<std::int64_t>(2, room), room);
  *loopStart = std::clamp<std::int64_t>(*loopStart, first, first + room - *loopLength);
}

} // namespace

int NearestEiiTableIndex(const std::int32_t* table, std::size_t count, std::int32_t value) {
  for (std::size_t i = 0; i + 1 < count; ++i)
    if (table[i] <= value && value < table[i + 1])
      return value - table[i] > (table[i + 1] - table[i]) / 2 ? static_cast<int>(i) + 1 : static_cast<int>(i);
  return value < table[0] ? 0 : static_cast<int>(count) - 1;
}

ResultRecord ConvertEiiEnvelope(CallContext&, const InternalVoice& voice, BankVoice* out, int envelope) {
  const auto& q = voice.parameters;
  auto& v = out->params;
  const std::size_t b = envelope == 0 ? 0 : 5;
  const auto& table = envelope == 0 ? kEnvelopeTimeTableA : kEnvelopeTimeTableB;
  v[b] = TimeIndex(table, q[b], 1);
  v[b + 1] = q[b + 1];
  // A hold held "for ever" (the largest count) stays so.
  if (q[b + 1] != 0)
    v[b + 1] = static_cast<std::int32_t>(std::min<std::int64_t>(
        std::int64_t{v[b + 1]} + std::int64_t{100000 - q[b + 3]} * 1500 / 100000, std::numeric_limits<std::int32_t>::max()));
  // The envelope has no hold stage: a hold at full level is folded into the
  // decay, so that a held note does not become a blip. The fold never makes
  // a finite decay endless; an endless hold keeps the level up for good.
  std::int32_t decay = q[b + 2];
  if (q[b + 1] != 0 && decay != -1 && decay < table.back()) {
    if (q[b + 1] == -1) decay = -1;
    else if (q[b + 1] > 0) decay = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{decay} + q[b + 1], table.back() - 1));
  }
  v[b + 2] = std::max(1, TimeIndex(table, decay, 0));
  v[b + 3] = envelope == 0 ? VcaSustainIndex(q[b + 3]) : SustainIndex(q[b + 3]);
  v[b + 4] = std::max(1, TimeIndex(table, q[b + 4], 0));
  for (std::size_t i : {b, b + 2, b + 3, b + 4}) v[i] = std::clamp(v[i], 1, 32);
  return InitResultRecord();
}

ResultRecord ConvertEiiLfo(CallContext&, const InternalVoice& voice, BankVoice* out) {
  const auto& q = voice.parameters;
  auto& v = out->params;
  const std::int32_t rate = q[15];
  if (rate <= 95) {
    v[10] = 99;
  } else if (rate >= 9540) {
    v[10] = 1;
  } else {
    v[10] = 99;
    for (std::size_t i = 0; i + 1 < kLfoRateTable.size(); ++i)
      if (kLfoRateTable[i] >= rate && rate > kLfoRateTable[i + 1]) {
        // A tie goes to the lower rate.
        v[10] = rate - kLfoRateTable[i + 1] <= kLfoRateTable[i] - rate ? static_cast<std::int32_t>(i) + 2
                                                                         : static_cast<std::int32_t>(i) + 1;
        break;
      }
  }
  v[11] = q[16] >= 1980 ? 99 : Rounded(q[16] * 0.05);
  v[12] = std::min(15, Rounded(q[17] * 15 / 10.0));
  return InitResultRecord();
}

ResultRecord ConvertEiiVoiceSmallValues(CallContext&, const InternalVoice& voice, BankVoice* out) {
  for (std::size_t i = 0; i < 3; ++i) {
    const std::int32_t q = voice.parameters[21 + i];
    out->params[13 + i] = q <= 0 ? 0 : q >= 50 ? 15 : Nearest(kSmallValueTable, q);
  }
  return InitResultRecord();
}

ResultRecord ConvertEiiFilterCutoff(CallContext&, const InternalVoice& voice, BankVoice* out) {
  const std::int32_t q = voice.parameters[19];
  out->params[35] = q <= 16 ? 0 : q >= 20000 ? 120 : Nearest(kCutoffTable, q);
  out->params[36] = std::min(voice.parameters[20], 99);
  return InitResultRecord();
}

ResultRecord ConvertEiiSignedAmount(CallContext&, const InternalVoice& voice, BankVoice* out) {
  const std::int32_t q = voice.parameters[31];
  const std::int32_t a = std::abs(q);
  const std::int32_t index = a == 0 ? 0 : a >= 100 ? 50 : Nearest(kSignedAmountTable, a);
  out->params[37] = q < 0 ? -index : index;
  return InitResultRecord();
}

ResultRecord ConvertEiiKeyTracking(CallContext&, const InternalVoice& voice, BankVoice* out) {
  const std::int32_t q = voice.parameters[34];
  out->params[40] = q <= 0 ? 0 : q >= 187 ? 15 : Nearest(kKeyTrackingTable, q);
  return InitResultRecord();
}

std::int32_t ConvertEiiTuning(const InternalVoice& voice, int* kept) {
  const auto limit = [&](std::int32_t t) {
    // Only a tuning held so far that its voice plays out of tune counts.
    const std::int32_t held = std::clamp(t, -50, 48);
    if (std::abs(t - held) >= kHeldTuningCents && kept != nullptr) *kept = 0;
    return held;
  };
  std::int32_t t = limit(voice.parameters[26]);
  if (voice.parameters[29] == -2) {
    const std::int32_t d = voice.parameters[30];
    t = t + d <= 48 && t - d < -50 ? t + d : t - d;
    t = limit(t);
  }
  static constexpr std::array<int, 17> kUp{1, 4, 7, 10, 13, 16, 19, 22, 24, 26, 29, 32, 35, 38, 41, 44, 47};
  static constexpr std::array<int, 18> kDown{-1,  -3,  -6,  -9,  -12, -15, -18, -21, -24,
                                             -26, -28, -31, -34, -37, -40, -43, -46, -49};
  if (std::find(kUp.begin(), kUp.end(), t) != kUp.end()) ++t;
  else if (std::find(kDown.begin(), kDown.end(), t) != kDown.end()) --t;
  return t;
}

ResultRecord TranslateSampleToEii(CallContext& ctx, const ClusterSample& clusterSample, const ClusterWavLookup& wav,
                                  const InternalBank& bank, const SampleInfo* own, int form, std::int32_t address,
                                  BankSample* out, std::int64_t* size, const ItemsByNumber* places) {
  std::string wavName = "WAV";
  int ok = 0;
  std::string upper;
  GetSamplerTypeNameUpper(ctx, kSamplerWav, 0, &upper, &ok);
  if (ok == 1 && !upper.empty()) wavName = upper;
  SampleInfo settings;
  std::int32_t mainLength = 0, tail = 0, cut = 0;
  const InternalSample* laidOut = nullptr;
  if (form == 0) {
    const InternalSample* s = ValidEiiSample(bank, clusterSample.number, places);
    if (s == nullptr)
      return MakeResult(kEmuIIClusterSampleNotFound, Format(kEmuIIClusterSampleNotFoundText,
                                         clusterSample.number));
    settings = *s;
    mainLength = s->length;
  } else {
    if (own == nullptr) return MakeResult(650, 'F', "Inconsistency error. Voice specific sample is missing.");
    // The cut lies in the voice's sample; the first two words of a voice's
    // own settings carry the source family's constants, not its number.
    const InternalSample* main = ValidEiiSample(bank, clusterSample.number, places);
    if (main == nullptr)
      return MakeResult(657, 'F', Format("Inconsistency error. Sample %d not found during translation to EmuII.",
                                         clusterSample.number));
    settings = *own;
    settings.number = main->number;
    settings.sourceNumber = main->sourceNumber;
    mainLength = main->length;
    laidOut = main;
    tail = mainLength - own->length - own->start;
    cut = own->start == 0 && tail == 0 ? 0 : 1;
  }
  SampleInfo r;
  RescaleSampleInfo(ctx, clusterSample.rate, settings, &r);
  if (laidOut != nullptr) HoldCutToOwnPoints(ctx, settings, mainLength, clusterSample.rate, &r);
  // A cut of a point or so that the rate rounds to none keeps one, of its
  // bank sample's, as a zone of one point at the rate is kept: a voice of
  // no points plays nothing, where the source's point clicks.
  if (laidOut != nullptr && settings.length > 0 && r.length < 1) {
    const std::int64_t mainPoints = settings.sampleRate > 0 && clusterSample.rate > 0
                                        ? RescaleBySampleRate(ctx, mainLength, settings.sampleRate, clusterSample.rate)
                                        : mainLength;
    r.length = 1;
    r.start = static_cast<std::int32_t>(std::clamp<std::int64_t>(r.start, 0, std::max<std::int64_t>(0, mainPoints - 1)));
  }
  int b = 0, a = 0;
  ResultRecord res = ComputeEiiSamplePads(ctx, r, 1, &b, &a);
  if (!res.ok()) return res;
  if (laidOut != nullptr) {
    // A voice's cut lies in its bank sample's area, whose points begin and
    // end at that sample's pads, not at those the cut's own loop would ask for.
    SampleInfo main;
    RescaleSampleInfo(ctx, clusterSample.rate, *laidOut, &main);
    res = ComputeEiiSamplePads(ctx, main, 1, &b, &a);
    if (!res.ok()) return res;
  }
  const std::int32_t before = form == 0 || settings.start == 0 ? b : 0;
  const std::int32_t after = form == 0 || tail == 0 ? a : 0;
  std::string path;
  if (wav.clusterNumber != -1 && wav.position != -1 && wav.wavs != nullptr) {
    const std::int32_t id = ComposeNumber(ctx, wav.numberBase, wav.clusterNumber, wav.position);
    const WavFileRecord* found = nullptr;
    for (const WavFileRecord& w : *wav.wavs)
      if (w.id == id) found = &w;
    if (found == nullptr)
      return MakeResult(1879, 'F',
                        Format("Inconsistency error. Could not find %s file corresponding to sample %d during "
                               "transation to EmuII.",
                               wavName.c_str(), clusterSample.number));
    path = found->path;
  }
  const std::int64_t mainScaled = settings.sampleRate > 0 && clusterSample.rate > 0
                                      ? RescaleBySampleRate(ctx, mainLength, settings.sampleRate, clusterSample.rate)
                                      : mainLength;
  BankSample e;
  e.number = settings.number;
  e.auxNumber = settings.sourceNumber;
  const std::int64_t start = address + (form == 1 && settings.start != 0 ? b + r.start : 0);
  e.start = static_cast<std::int32_t>(start);
  std::int64_t end = start + before + after + r.length;
  // Rounded positions of a cut may reach a point past its bank sample.
  if (laidOut != nullptr) end = std::min<std::int64_t>(end, address + b + mainScaled + a);
  e.end = static_cast<std::int32_t>(end);
  std::int64_t loopStart = static_cast<std::int64_t>(r.loopStart) + b + r.start;
  std::int64_t loopLength = r.loopLength;
  if (loopStart < 4) loopStart = 4;
  // The 4 points the Emulator II reads after a loop: a loop that leaves
  // fewer moves back over the points before it where it can, whole, so that
  // it keeps its pitch (a cut's loop ends a few points short of its main
  // sample's end, whose pads serve the main sample's loop); else it is
  // shortened.
  if (const std::int64_t over = 4 - (mainScaled + b + a - loopStart - loopLength); over > 0) {
    const std::int64_t lowest = std::max<std::int64_t>(4, form == 1 && settings.start != 0 ? b + r.start : 0);
    if (loopStart - over >= lowest) loopStart -= over;
    else
      loopLength = mainScaled + b + a - 4 - loopStart;
  }
  // A cut's loop that runs to its last point (a zone's loop past its end)
  // goes on into its main sample's points: the range reaches one past the
  // loop there, so the loop keeps its place and length (held back, it
  // would take a pad word or a point less into every pass).
  if (laidOut != nullptr && settings.loopOn != 0)
    e.end = static_cast<std::int32_t>(
        std::max<std::int64_t>(e.end, std::min<std::int64_t>(address + loopStart + loopLength + 1, address + b + mainScaled + a)));
  HoldEiiLoopInRange(e.start - address, e.end - address, &loopStart, &loopLength);
  e.loopStart = e.loop2Start = static_cast<std::int32_t>(loopStart);
  e.loopLength = e.loop2Length = static_cast<std::int32_t>(loopLength);
  e.leadPoints = before;
  e.tailPoints = after;
  e.rate = clusterSample.rate;
  e.sustainLoop = settings.loopOn;
  e.releaseLoop = settings.releaseLoopOn;
  e.backward = settings.backwardPlay;
  e.forwardBackward = settings.forwardBackwardLoop;
  e.truncated = cut;
  e.romFlag = e.flagBit5 = 0;
  e.status = kStatusValid;
  e.sourceText = path;
  if (out != nullptr) *out = e;
  if (size != nullptr) *size = static_cast<std::int64_t>(e.end) - e.start;
  return InitResultRecord();
}

ResultRecord EiiSampleWalk::AddressOf(CallContext& ctx, const InternalBank& bank, std::size_t index,
                                      std::int64_t* address) {
  while (failure_.ok() && addresses_.size() <= index) {
    const ClusterSample& c = samples_[addresses_.size() - 1];
    std::int64_t size = 0;
    if (c.member != 0)
      failure_ = TranslateSampleToEii(ctx, c, {}, bank, nullptr, 0, static_cast<std::int32_t>(addresses_.back()),
                                      nullptr, &size, places_);
    if (failure_.ok()) addresses_.push_back(addresses_.back() + size);
  }
  if (addresses_.size() <= index) return failure_;
  *address = addresses_[index];
  return InitResultRecord();
}

ResultRecord TranslateVoiceToEii(CallContext& ctx, std::int32_t number, const InternalBank& bank,
                                 const std::vector<ClusterSample>& samples, std::int32_t sampleMemoryStart,
                                 BankVoice* out, int* tuningsKept) {
  EiiSampleWalk walk(samples, sampleMemoryStart);
  return TranslateVoiceToEii(ctx, number, bank, walk, out, tuningsKept);
}

ResultRecord TranslateVoiceToEii(CallContext& ctx, std::int32_t number, const InternalBank& bank, EiiSampleWalk& walk,
                                 BankVoice* out, int* tuningsKept) {
  const InternalVoice* voice = ValidEiiVoice(bank, number, walk.Places());
  if (voice == nullptr)
    return MakeResult(646, 'F',
                      Format("Inconsistency error. Voice %d can not be found in translation to EmuII.", number));
  const auto& q = voice->parameters;
  BankVoice v;
  v.params.fill(0);
  v.number = number;
  v.auxNumber1 = voice->sourcePresetNumber;
  v.auxNumber2 = voice->sourceVoiceNumber;
  std::string name;
  for (std::size_t i = 0; i < 12; ++i) {
    const unsigned char c = i < voice->name.size() ? static_cast<unsigned char>(voice->name[i]) : ' ';
    name.push_back(c >= 128 ? ' ' : static_cast<char>(c));
  }
  v.name = name;
  v.status = kStatusValid;
  ResultRecord r = ConvertEiiEnvelope(ctx, *voice, &v, 0);
  if (r.ok()) r = ConvertEiiEnvelope(ctx, *voice, &v, 1);
  if (r.ok()) r = ConvertEiiLfo(ctx, *voice, &v);
  if (r.ok()) r = ConvertEiiVoiceSmallValues(ctx, *voice, &v);
  if (!r.ok()) return r;
  v.params[17] = ConvertEiiTuning(*voice, tuningsKept);
  v.params[18] = 0;
  const std::array<std::size_t, 6> sources{37, 42, 36, 40, 38, 41};
  for (std::size_t i = 0; i < 6; ++i)
    v.params[19 + i] = q[sources[i]] < 0 ? 0 : Rounded(q[sources[i]] * 15 / 100.0);
  for (std::size_t i = 0; i < 8; ++i) v.params[25 + i] = q[44 + i];
  v.params[33] = v.params[34] = 0;
  r = ConvertEiiFilterCutoff(ctx, *voice, &v);
  if (r.ok()) r = ConvertEiiSignedAmount(ctx, *voice, &v);
  if (!r.ok()) return r;
  v.params[38] = q[52];
  v.params[39] = 0;
  r = ConvertEiiKeyTracking(ctx, *voice, &v);
  if (!r.ok()) return r;
  v.params[41] = v.params[42] = 0;
  const std::int32_t level = q[25];
  v.params[43] = level <= 0 ? 0 : level >= 48 ? -48 : -Nearest(kLevelCurveTable, level);
  // Steps of one level byte play alike: a level the source sets finer than
  // whole dB takes the step whose byte plays nearest to it.
  if (const std::int32_t cb = voice->attenuationCentibels; CentibelsStandFor(cb, level)) {
    const auto played = [](int step) {
      return kLevelCurveTable[static_cast<std::size_t>(-DecodeLevel49(EncodeLevel49(-step)))];
    };
    int best = 0;
    for (int step = 1; step <= 48; ++step)
      if (std::abs(10 * played(step) - cb) < std::abs(10 * played(best) - cb)) best = step;
    v.params[43] = -best;
  }
  v.params[44] = 0;
  v.params[45] = q[kVoiceSampleNumber];
  v.params[46] = v.params[47] = 0;

  // The same walk by which the bank's samples are laid out.
  const std::vector<ClusterSample>& samples = walk.Samples();
  const auto own = std::find_if(samples.begin(), samples.end(),
                                [&](const ClusterSample& c) { return c.number == q[kVoiceSampleNumber]; });
  std::int64_t address = 0;
  r = walk.AddressOf(ctx, bank, static_cast<std::size_t>(own - samples.begin()), &address);
  if (!r.ok()) return r;
  if (own == samples.end())
    return MakeResult(kEmuIIClusterSampleNotFound, Format(kEmuIIClusterSampleNotFoundText,
                                       q[kVoiceSampleNumber]));
  r = q[kVoiceOwnSampleUsed] == 1
          ? TranslateSampleToEii(ctx, *own, {}, bank, &voice->ownSample, 1, static_cast<std::int32_t>(address),
                                 &v.sample, nullptr, walk.Places())
          : TranslateSampleToEii(ctx, *own, {}, bank, nullptr, 0, static_cast<std::int32_t>(address), &v.sample,
                                 nullptr, walk.Places());
  if (!r.ok()) return r;
  v.sample.voiceSample = 1;
  if (out != nullptr) *out = v;
  return InitResultRecord();
}

} // namespace qorv
