/*
 * Builds small internal banks and checks what KeySpans returns for them: how many frames of a file
 * 50 ms of playing takes on the keys that use it. SpanBank supplies two samples; a case's make
 * function adds voices, then presets that refer to those voices by number. The loop at the end
 * calls KeySpans once per case and compares both outputs, the selected spans and the full list for
 * the keys, with figures worked out by Span. Lists are compared position by position, so the
 * expected ones stand in ascending order.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "internal/bank_fields.h"
#include "records/internal_bank.h"
#include "reports/sample_rate_loss.h"

namespace qorv {
namespace {

// A bank of two samples (20,000 Hz and 16,000 Hz), whose voices the tests
// below place on keys.
struct SpanBank {
  InternalBank bank;

  SpanBank() {
    // Numbers start at 1, so sample n lies at index n - 1, which Voice relies on.
    for (const auto& [number, path, rate] : {std::tuple{1, "A.WAV", 20000}, std::tuple{2, "B.WAV", 16000}}) {
      SampleInfo s;
      s.number = number, s.sourceNumber = number, s.channels = 1, s.length = 4000, s.sampleRate = rate;
      s.status = kItemValid, s.wavPath = path;
      bank.samples.push_back(s);
    }
  }
  // A voice of `sample` tuned `cents`; with ownRate above 0, playing a cut of
  // its own in a file at that rate.
  std::int32_t Voice(std::int32_t sample, std::int32_t cents, std::int32_t status = kItemValid, std::int32_t ownRate = 0) {
    InternalVoice v;
    // The number is the position the voice is about to take, so the returned value can serve
    // directly as an area's pri or sec.
    v.number = static_cast<std::int32_t>(bank.voices.size());
    v.status = status;
    VoiceSample(v) = sample;
    VoiceTuning(v) = cents;
    if (ownRate > 0) {
      v.parameters[kVoiceOwnSampleUsed] = 1;
      // The cut starts as a copy of the sample and keeps its number and length; only path, rate
      // and status are replaced.
      v.ownSample = bank.samples[static_cast<std::size_t>(sample - 1)];
      v.ownSample.wavPath = "CUT.WAV", v.ownSample.sampleRate = ownRate, v.ownSample.status = kItemValid;
    }
    bank.voices.push_back(v);
    return v.number;
  }
  // A preset whose areas each play `pri` (and `sec`, -1: none) on keys
  // first..last, following the key from `original` unless `fixed`.
  struct Area {
    std::int32_t pri, sec;
    int first, last, original;
    bool fixed = false;
    std::int32_t status = kItemValid;
  };
  void Preset(const std::vector<Area>& areas, std::int32_t status = kItemValid) {
    InternalPreset p;
    p.status = status;
    for (std::size_t a = 0; a < areas.size(); ++a) {
      InternalVoicegroup g;
      g.number = static_cast<std::int32_t>(a), g.status = areas[a].status;
      g.priVoice = areas[a].pri, g.secVoice = areas[a].sec;
      // Both slots get the same settings, so an area's second voice follows the key from the same
      // original as its first.
      for (auto* slot : {&g.priSlot, &g.secSlot}) {
        (*slot)[kVoiceSlotTransposition] = areas[a].fixed ? 1 : 0;
        (*slot)[kVoiceSlotOriginalKey] = areas[a].original;
      }
      p.voicegroups.push_back(g);
      // Both ends are included: 60 to 72 maps thirteen keys. Where areas overlap, the later one
      // takes the key.
      for (int key = areas[a].first; key <= areas[a].last; ++key) p.keyMap[static_cast<std::size_t>(key)] = g.number;
    }
    bank.presets.push_back(PresetNode{p});
  }
};

// 50 ms of a rate's frames, `semitones` up.
double Span(std::int32_t rate, double semitones) { return 0.05 * rate * std::pow(2.0, semitones / 12); }

// Spans(20000, {0, 6, 12}) gives 1000, about 1414.2 and 2000 frames.
std::vector<double> Spans(std::int32_t rate, std::initializer_list<double> semitones) {
  std::vector<double> out;
  for (const double s : semitones) out.push_back(Span(rate, s));
  return out;
}

// Needed where keys at two rates interleave, since ExpectSpans compares by position.
std::vector<double> Sorted(std::vector<double> a, const std::vector<double>& b) {
  a.insert(a.end(), b.begin(), b.end());
  std::sort(a.begin(), a.end());
  return a;
}

void ExpectSpans(const std::vector<double>& got, const std::vector<double>& want, const std::string& what) {
  // A size mismatch must stop here, before got is indexed. It leaves only this function, so the
  // caller goes on to its next check.
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_DOUBLE_EQ(got[i], want[i]) << what << ", span " << i;
}

// Every key's span, and the lowest, the half octaves of the sample's own
// pitch between, and the highest; by the file a voice plays or by sample
// number (its own cut's file and rate then counted with its sample's).
TEST(KeySpans, EachKeysSpanAndTheHalfOctavesBetweenByFileOrSampleNumber) {
  // By played file, `at` counts the files from 0 in these cases; by sample number it is the
  // sample's own number.
  struct Want {
    std::int32_t at;
    std::vector<double> spans, every;
  };
  struct Case {
    const char* what;
    void (*make)(SpanBank&);
    SpansBy by;
    std::vector<Want> want;
  };
  // Equal spans are listed once: the fixed area's thirteen keys all play an octave down and give
  // the single span of 500 frames. Half octaves are counted from the sample's own pitch, not from
  // the lowest key, so the voice tuned 50 cents up expects 6 and 12 semitones, not 6.5 and 12.5.
  const Case cases[] = {
      {"an octave of keys from the original up",
       [](SpanBank& b) { b.Preset({{b.Voice(1, 0), -1, 60, 72, 60}}); }, SpansBy::kPlayedFile,
       {{0, Spans(20000, {0, 6, 12}), Spans(20000, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})}}},
      {"a fixed area an octave down: one span",
       [](SpanBank& b) { b.Preset({{b.Voice(1, -1200), -1, 60, 72, 60, true}}); }, SpansBy::kPlayedFile,
       {{0, Spans(20000, {-12}), Spans(20000, {-12})}}},
      {"tuned 50 cents: the half octaves of its own pitch between",
       [](SpanBank& b) { b.Preset({{b.Voice(2, 50), -1, 40, 55, 40}}); }, SpansBy::kPlayedFile,
       {{0, Spans(16000, {0.5, 6, 12, 15.5}),
         Spans(16000, {0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5, 9.5, 10.5, 11.5, 12.5, 13.5, 14.5, 15.5})}}},
      {"two presets' keys of one voice, and the second voice of an area",
       [](SpanBank& b) {
         // Voice a plays 0 to 2 semitones up in one preset and 10 to 11 in the other. The keys are
         // pooled, so 6 is expected between the ends though no key plays it.
         const std::int32_t a = b.Voice(1, 0), s = b.Voice(2, 0);
         b.Preset({{a, s, 50, 52, 50}});
         b.Preset({{a, -1, 70, 71, 60}});
       },
       SpansBy::kPlayedFile,
       {{0, Spans(20000, {0, 6, 11}), Spans(20000, {0, 1, 2, 10, 11})}, {1, Spans(16000, {0, 2}), Spans(16000, {0, 1, 2})}}},
      {"what is not valid plays nothing",
       [](SpanBank& b) {
         // An unused voice, area and preset are each left out. Only keys 60 and 61 remain, and
         // B.WAV gets no entry.
         const std::int32_t a = b.Voice(1, 0), off = b.Voice(2, 0, kItemUnused);
         b.Preset({{a, off, 60, 61, 60}, {a, -1, 80, 81, 60, false, kItemUnused}});
         b.Preset({{a, -1, 30, 31, 60}}, kItemUnused);
       },
       SpansBy::kPlayedFile, {{0, Spans(20000, {0, 1}), Spans(20000, {0, 1})}}},
      {"a voice's own cut at another rate: a file of its own",
       [](SpanBank& b) {
         b.Preset({{b.Voice(1, 0), -1, 60, 61, 60}});
         b.Preset({{b.Voice(1, 0, kItemValid, 15000), -1, 60, 72, 60}});
       },
       SpansBy::kPlayedFile,
       {{0, Spans(20000, {0, 1}), Spans(20000, {0, 1})}, {1, Spans(15000, {0, 6, 12}), Spans(15000, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})}}},
      {"by sample number: the cut's spans with its sample's, the half octaves of the first met",
       [](SpanBank& b) {
         // The pooled keys run from 750 to 1500 frames, both ends from the cut. The half octaves
         // between follow the 20,000 Hz file met first: 1000 and about 1414.2 frames, while its
         // next, 2000, lies above the top.
         b.Preset({{b.Voice(1, 0), -1, 60, 61, 60}});
         b.Preset({{b.Voice(1, 0, kItemValid, 15000), -1, 60, 72, 60}});
       },
       SpansBy::kSampleNumber,
       {{1, {Span(15000, 0), Span(20000, 0), Span(20000, 6), Span(15000, 12)},
         Sorted(Spans(15000, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), Spans(20000, {0, 1}))}}},
  };
  for (const Case& c : cases) {
    SpanBank b;
    c.make(b);
    std::map<std::int32_t, std::vector<double>> every;
    const std::map<std::int32_t, std::vector<double>> spans = KeySpans(b.bank, c.by, &every);
    // Equal counts, with each wanted entry looked up below, leave no room for an unexpected file
    // or sample.
    ASSERT_EQ(spans.size(), c.want.size()) << c.what;
    ASSERT_EQ(every.size(), c.want.size()) << c.what;
    for (const Want& w : c.want) {
      ASSERT_TRUE(spans.contains(w.at)) << c.what << ": " << w.at;
      ExpectSpans(spans.at(w.at), w.spans, std::string(c.what) + ", the spans");
      ExpectSpans(every.at(w.at), w.every, std::string(c.what) + ", every key's");
    }
  }
}

} // namespace
} // namespace qorv
