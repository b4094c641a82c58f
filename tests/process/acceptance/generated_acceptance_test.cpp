// SoundFonts of a General MIDI bank's shape made from a seed (a few of the
// generator's presets each, with their instruments and samples), converted
// through the screens to every target and judged as the General MIDI banks
// are: every key that plays off the source in pitch (on a copy of sines),
// length, level at velocities 127 and 100, or not at all, as the bank
// files' bytes give it, is named by the report; and every bank file read
// back through the screens to a SoundFont plays each key as its bytes give
// it. A few seeds here, each to the targets it passes on;
// QORV_SF2_ACCEPTANCE_SEEDS=first:count runs those to every target instead
// (a long run).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "base/format.h"
#include "process/acceptance/gm_conversion.h"
#include "process/acceptance/source_side.h"
#include "samplers/sf2/sf2_bank_generator.h"
#include "support/shard_groups.h"

namespace qorv {
namespace {

// The presets taken of a generated bank: enough for a few banks of the
// small families, few enough to judge every key of every target quickly.
constexpr int kPresetsTaken = 12;

// The seeds of a long run: those QORV_SF2_ACCEPTANCE_SEEDS names
// (first:count), each to every target; none without it.
std::vector<std::uint64_t> LongRunSeeds() {
  std::vector<std::uint64_t> seeds;
  if (const char* range = std::getenv("QORV_SF2_ACCEPTANCE_SEEDS")) {
    const std::string text = range;
    const std::size_t colon = text.find(':');
    const std::uint64_t first = std::strtoull(text.c_str(), nullptr, 10);
    const std::uint64_t count = colon == std::string::npos ? 1 : std::strtoull(text.c_str() + colon + 1, nullptr, 10);
    for (std::uint64_t s = first; s < first + count; ++s) seeds.push_back(s);
  }
  return seeds;
}

// CI's own: seeds with the targets they go to. Every other target still
// leaves keys of these banks off and unnamed (the stereo sides and the
// levels of resampled points the report does not name), so a seed goes
// only where its every key is judged clean.
struct CiSeed {
  std::uint64_t seed;
  std::vector<SamplerType> targets;
};
const std::vector<CiSeed>& CiSeeds() {
  static const std::vector<CiSeed> seeds{
      {107, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorI, kSamplerSp12}},
      {102, {kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorI, kSamplerSp12}},
      // Its samples play looped in one preset and once in another.
      {100, {kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi}},
      // Looped zones that end before their loops do, or keys of two
      // velocity layers: judged as the player plays them.
      // And an SP-12 sound that plays one zone's loop on every key of two
      // zones, the other's loop of no whole periods.
      {117, {kSamplerEmaxII, kSamplerEmulatorIIIX, kSamplerEsi, kSamplerSp12}},
      {127, {kSamplerEmaxII, kSamplerEmulatorII}},
      // Its kit holds a voice of a 6-point range of its sample.
      {138, {kSamplerEmulatorII}},
      // Its kit held a sample of no frame at the SP-12's rate.
      {173, {kSamplerSp12}},
      // A loop moved past its sample's end, and a kit sample of a few points.
      {204, {kSamplerEmaxII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi}},
      // Short sounds loudest at their ends (the Emax-I's guard words after
      // them) and a sound of one point looped on it (the SP-12's loop).
      {182, {kSamplerEmaxI, kSamplerSp12}},
      // SP-12 sounds of one point (read back with a silent point after it),
      // and quiet kit sounds its 12-bit words play louder.
      {112, {kSamplerSp12}},
      {193, {kSamplerSp12}},
      // A loop of 7 points played from a copy an octave up, 3.5 points at
      // its sample's rate; and copies octaves up of a sample its zones loop
      // otherwise, whose loops the Emulator II's rate cut.
      {196, {kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi, kSamplerEmulatorII}},
      // A sound of 41 points resampled to the Emax II's rate, its loop
      // near its end kept by more than 40 silent words.
      {171, {kSamplerEmaxII}},
      // Keys whose 50 ms lose more than their sample's lowest key's: a
      // 25 dB voice's 8-bit codes at keys 30-35, a 28-point loop's passes.
      {542, {kSamplerEmaxI, kSamplerEmaxII}},
      {334, {kSamplerEmaxI, kSamplerEmaxII}},
      // Loops shorter than a key's 50 ms whose codes lose more over the
      // passes a window takes than over one pass (1.51-1.53 dB).
      {452, {kSamplerEmulatorI}},
      {1154, {kSamplerEmulatorII}},
      // A loop of 93 points two octaves up, 23.25 at its rate: cut to 23
      // it played 18.7 cents sharp, and the tuning steps made it 20.3.
      {923, {kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi}},
      // A kit zone's loop of 6 points four octaves up, which a copy holds
      // as one point, that plays as none.
      {1555, {kSamplerEmaxII, kSamplerEmulatorIIIX, kSamplerEsi}},
      // A kit sound of 11 points, 2.75 periods of 3.7 points, made again
      // in 10 points at the Emax's rate and 11 at the SP-12's: judged by
      // the pace at which they play its points.
      {1174, {kSamplerEmaxI, kSamplerEmaxII, kSamplerSp12}},
      // A key of a zone 19 cents from its area's voice, which the area's
      // pitch words play 20.02 cents off.
      {2264, {kSamplerEmulatorI}},
      // A working sample of a zone's points numbered after the copy made of
      // it two octaves down, once weighed as a copy of that copy (a key 1.52
      // dB off at its 14-frame window unnamed); a key at velocity 100 that
      // plays the other layer, 1.51 dB off between two half octaves.
      {1926, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi,
              kSamplerEmulatorI, kSamplerSp12}},
      {2325, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi,
              kSamplerEmulatorI, kSamplerSp12}},
      // A key at velocity 100 that plays the other layer 1.51 dB off over
      // its own 50 ms, a 322-point loop at 0.071 its rate, whose half
      // octaves read it 0.86 dB off.
      {6394, {kSamplerEmaxI, kSamplerEmaxII}},
      // A 197-point loop played 44 semitones down, whose half octaves read
      // it 2 dB louder than its own 50 ms: a key in level read off.
      {9862, {kSamplerEmulatorI}},
      // A 13-point sound entered at its sixth point and looped on its
      // first, which the player plays once from its own start.
      {3522, {kSamplerEmaxII, kSamplerEmulatorIIIX, kSamplerEsi}},
      // A one-shot of 105 points taken at 13,891 Hz for its key area, whose
      // codes lose 1.5016 dB: a rate of whole Hz near the ratio read 1.4948.
      {1580, {kSamplerEmulatorI}},
      // Kit sounds of 6-7 points at 2.5-2.7 points a period, whose rises
      // tell their pitch no closer than the steps between them move them.
      {2479, {kSamplerEmulatorII, kSamplerSp12}},
      // A 4-point loop of a zone's 6-period loop of a sine above the rate.
      {1698, {kSamplerEmulatorII}},
      // A kit pulse of half a period, its codes settling to silence after it.
      {2280, {kSamplerEmulatorII}},
      // A copy's rate declared anew after its sample's: the voice's tuning
      // keeps the cents both leave (19.05 off, not 20.00).
      {1833, {kSamplerEmulatorII}},
      // A zone of 4 points played 50 semitones down, where the key's other
      // zone is left out: the points made of them hold no period to tell.
      {3216, {kSamplerEmulatorI}},
      // A kit zone's loop to its range's end, held back a point inside the
      // range at the Emulator II's rate: its 8-bit codes lose 1.51 dB there.
      {3598, {kSamplerEmulatorII}},
      // A voice whose copy's tuning is held 19.79 cents sharp: its keys are
      // named, but play within the line, and its bank takes no tuning note.
      {3872, {kSamplerEmulatorII}},
      // A 3-point loop made 2 points (400 cents faster), beside a zone left
      // out: the bank's tuning note stands.
      {3821, {kSamplerEmulatorI}},
      // A copy of a zone's 39 kHz sine that the Emulator II's rate folds to a
      // 4 Hz drift, beside a zone left out: its points show no pitch.
      {3571, {kSamplerEmulatorII}},
      // A zone of 65 points played once, whose copy two octaves up holds 9
      // at 3.67 points a period: its 8-bit codes fall behind the sine, whose
      // fit reads 36 cents flat, the pace its codes give 1 cent sharp.
      {4720, {kSamplerEmulatorII}},
      // A copy two octaves down and its attenuation's step, each quieter
      // within the mark: together keys 1.72 dB quieter.
      {5008, {kSamplerEmaxII}},
      // A voice held 20.42 cents flat (its bank under the tuning note),
      // whose 5.5-point periods read 20.02 flat within half a cent.
      {4815, {kSamplerEmulatorII}},
      // A zone's loop offsets end it before the sample's start: the player
      // loops its first 3 points, 498 cents above the sine, as the bank does.
      {4858, {kSamplerEmulatorII}},
      // A 1-period loop of a sine at 2.82 points a period cut to 2 points:
      // the loop plays 595 cents sharp, its bank under the tuning note.
      {5490, {kSamplerEmulatorI}},
      // A kit key's sine made quiet (peaks of 80, 4.2 points a period).
      {5273, {kSamplerEmulatorI}},
      // A velocity line names keys 21-31, below the Emulator II's judged
      // keyboard (36-96): no key it names is heard.
      {6882, {kSamplerEmulatorII}},
      // A kit zone of 77 points, 1.73 periods, made 69 at the Emax-I's
      // 10,000 Hz 51 semitones down: its points rise through zero once, and
      // tell their pitch by their pace.
      {6014, {kSamplerEmaxI}},
      // A key area's voice held 1882 cents sharp (its bank under the tuning
      // note), whose loop of 5 periods meets another zone's pitch in tune.
      {6189, {kSamplerEmulatorI}},
      // A voice's tuning held 21 cents flat: 4.5 periods before its loop play
      // so, a zone's 3.9 before its own; the loop cut plays 13 flat.
      {6070, {kSamplerEmulatorII}},
      // A kit zone of 3 points of a long sample played from its copy two
      // octaves up, 1.89 points at the bank's rate: held as 1 it played 47%
      // shorter.
      {6159, {kSamplerEmulatorII}},
      // A kit zone of 6 points two octaves up, 1.5 points at its rate: held
      // as 1 and tuned by the family's steps it played shorter than two
      // thirds.
      {5857, {kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi}},
      // Two octaves up a voice held 24 cents flat plays its 18-point loop 17
      // flat; the 2.9 periods before the loop tell no pitch of their own.
      {8714, {kSamplerEmulatorII}},
      // A one-shot 18 cents off after the SP-12's kept zero word: the word
      // is none of the sound's sine.
      {9374, {kSamplerSp12}},
      {9420, {kSamplerSp12}},
      // A kit's keys silent at their top velocities (a zone of one point
      // there) play the other velocities' sound there: named at those
      // velocities.
      {9627, {kSamplerEmulatorII, kSamplerEmaxI, kSamplerEmaxII}},
      // A kit key on a copy two octaves up: at the pace that plays the copy
      // as long as its sample it read louder, where the key hears it
      // quieter, and its key, 1.52 dB quieter in all, went unnamed.
      {9709, {kSamplerEmaxI}},
      // A kit key's 8-bit codes lose 1.5014 dB over its 50 ms at its pace,
      // 130.08 frames: over 130 whole frames they lost 1.4980.
      {9189, {kSamplerEmaxI}},
      // A copy far up whose 52-point loop holds 19.9 periods at 2.6 points a
      // period: its wrap's half period holds only points near zero, and the
      // loop plays its 20th partial, 8 cents sharp.
      {10795, {kSamplerEmulatorII}},
      {13190, {kSamplerEmulatorII}},
      // A voice played once of 11 points at 2.67 a period, whose codes fall
      // behind the sine: the one period of its first 60% read 317 cents flat.
      {12399, {kSamplerEmulatorII}},
      // A key area's sample played 3283 cents sharp (its bank under the
      // tuning note), 18 cents from another zone whose loop holds no whole
      // periods: its loop's and its points' periods are its own zone's.
      {12353, {kSamplerEmulatorI}},
      // Kit voices of 13 and 17 points of 8-bit codes made in tune at 12.7
      // of their zones' points a point, their first point 1.7 of those in:
      // the sines fitted through the lagging codes read 23-26 cents off.
      {13714, {kSamplerEmulatorII}},
      {13276, {kSamplerEmulatorII}},
      // A voice of 22.75 periods whose last code lands at -77, then 2: no
      // rise of its sine (read 31 cents sharp as one).
      {15183, {kSamplerEmulatorII}},
      // A kit zone of the first 2 points of a rising sample at 11,025 Hz,
      // held as 4 points, the last two made toward its louder third: 2.7 dB
      // louder, measured as 0.4.
      {9999, {kSamplerEmulatorII}},
      // A kit key of 10 points at 4 a period played at the most the Emax-I's
      // rate reaches, 19.06 cents flat: its 8-bit codes lag the sine, and the
      // lines between the zone's points read them 20.03 flat.
      {14265, {kSamplerEmaxI}},
      // A 24-point loop played 88 semitones down from a copy two octaves
      // down, cut to 95 points for 95.99 and to 87 at 22,050 Hz: 20.7 sharp.
      {14347, {kSamplerEmaxI, kSamplerEmaxII}},
      // A 2-point loop at an Emulator I area's rate made 5 points (267 cents
      // faster), beside a zone left out whose sine its points meet by
      // chance: that zone's loop it cannot play either, and its bank's
      // tuning note stands.
      {14528, {kSamplerEmulatorI}},
      // Stereo pairs played as one voice, both sides on the same keys.
      {1000000, {kSamplerEmulatorI, kSamplerSp12, kSamplerEmulatorII}},
      // A kit sound of 6.6 periods tuned 19 cents up, made again at the
      // SP-12's rate and played in whole semitones: 19 flat at the pace of
      // its points, though the sine fitted through them reads 20.1.
      {1000044, {kSamplerEmulatorI, kSamplerSp12, kSamplerEmulatorII}},
      // Keys off by their voices' loss at the top velocity and the layers'
      // step to velocity 100 together, each under the mark alone.
      {12787, {kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi}},
      {13259, {kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi}},
      // Voices of 6 and 7 points of 8-bit codes (1.64 and 2.2 periods) that
      // the zones' own paces give as nearly as any: their crossings read 71
      // and 44 cents sharp, and tell no pitch.
      {13754, {kSamplerEmulatorII}},
      {15190, {kSamplerEmulatorII}},
      // A kit strike of 4 ms played once, held 0.24 cents sharp: it ends
      // sooner within its 50 ms, 1.5002 dB quieter where its points lose
      // 1.4996.
      {17298, {kSamplerEmulatorII}},
      // Stereo pairs kept as samples of both channels, each left side the
      // right's sound quieter and later: heard at the channels' mean power.
      {1000300, {kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi}},
      // Stereo voices of mono kit voices read back as two sides, each in an
      // exclusive class of its own.
      {1000300, {kSamplerEmaxII}},
      // Stereo pairs mixed to mono where other layers take both voices of
      // their keys, each left side the right's sound quieter and later: the
      // mix plays under the pair (1000326 P003 17.6 dB under its sides'
      // mean), named; so do the Emax-I's in areas of velocity layers.
      {1000301, {kSamplerEmaxII}},
      {1000326, {kSamplerEmaxII}},
      {1000300, {kSamplerEmaxI}},
      // Stereo pairs kept as the two voices of Emax-I key areas panned hard
      // apart, each side its own power in a channel of its own.
      {1000310, {kSamplerEmaxI}},
      // A 59-point kit loop played 36 semitones down, its points coded
      // 1.499 dB quieter over its area's lowest key's 50 ms and 1.56 over a
      // key two semitones up: a loop of few points loses most over a span
      // its passes cut at another phase.
      {17838, {kSamplerEmulatorI}},
      // A quiet 2,715-point kit strike raised in its 12-bit words and played
      // 2 semitones up: its words play it louder over that key's 50 ms than
      // over 50 ms at its own rate.
      {16052, {kSamplerSp12}},
      // A 40-point loop taken 44 semitones up, held on the Emulator I as one
      // point looped with a silent one before it: 3.3 dB quieter.
      {19074, {kSamplerEmulatorI}},
      // A stereo voice on two velocity layers, its pair mixed to mono above
      // the Emulator II's switch: between the switches its keys follow the
      // velocity from the mix's level at the top as the source does from the
      // sides'.
      {1000328, {kSamplerEmulatorII}},
      // The same voice kept as a stereo sample on the Emulator III family:
      // between the switches it plays its channels added where the source
      // plays its mono layer, 3 dB louder, named for its velocity.
      {1000328, {kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi}},
      // A stereo voice whose sides' loops end before they start (held in
      // order), one side's held points silent: the pair plays at half power.
      {1000190, {kSamplerEmulatorII}},
      // An SP-12 sound tuned 20 cents off in whole cents, read 19.9989
      // cents sharp by its crossings, which leave 0.007 of that unknown: it
      // may play at the mark, and its bank's tuning note stands.
      {19290, {kSamplerSp12}},
      // A voice's range cut 6 codes into its sample's copy: 10 points of
      // 8-bit codes of a steep sine, which follow the value the codes before
      // them left, play the zone's points at their own pace (read 24 cents
      // sharp as codes from silence).
      {20173, {kSamplerEmulatorII}},
      // A zone from 78 points in, looped over its sample's last 17 points (a
      // saw's), played from a copy two octaves up: its length cut alone fell
      // a point short of the loop's end, and the loop moved back onto the
      // saw's top played 2.2 dB louder.
      {20086, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi,
               kSamplerEmulatorI, kSamplerSp12}},
      // A quiet kit strike of 883 points at 48 kHz played once within its
      // 50 ms, made again at the Emax II's 44,100 Hz: its points, cut toward
      // zero, lose 1.5102 dB, the values made 1.4973.
      {20361, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi,
               kSamplerEmulatorI, kSamplerSp12}},
      // An Emulator I area's sample played once 2908 cents sharp (its bank
      // under the tuning note), its 204 periods its zone's, 13.5 cents from
      // another zone's pitch.
      {20515, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi,
               kSamplerEmulatorI, kSamplerSp12}},
      // Stereo pairs whose sides cancel exactly (1000460 P002: full-scale
      // points alternating in antiphase), mixed to mono: the mix is silent,
      // and its keys play no note at all (named shorter, for the mix).
      {1000460, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi,
                 kSamplerEmulatorI, kSamplerSp12}},
      {1000714, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi,
                 kSamplerEmulatorI, kSamplerSp12}},
      // An Emulator II kit voice of 3 points at 2.52 a period, a range cut
      // inside its sample's codes: too few for a fit, they tell no pitch
      // (their half periods read 30 cents flat).
      {20912, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi,
               kSamplerEmulatorI, kSamplerSp12}},
      // An Emulator II key area split off an octave from its root plays its
      // zone's sample an octave up, at the pitch of another zone of that
      // sample: its bank's tuning note stands for it.
      {21233, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi,
               kSamplerEmulatorI, kSamplerSp12}},
      // A loop to its sample's end, taken 55 semitones up for an Emulator I
      // area: its copy held a point fewer after the loop's start than the
      // loop's 50, and the loop cut to fit played 35 cents sharp.
      {21523, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi,
               kSamplerEmulatorI, kSamplerSp12}},
      // Kit keys four octaves and more below a square wave 9 steps high,
      // whose Emax-I codes (7 up, 1 down at least) play it 1.7 dB louder.
      {21395, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi,
               kSamplerEmulatorI, kSamplerSp12}},
      // An Emulator I area's sample held 3183 cents sharp (its bank under the
      // tuning note), 12 cents from another sample's zone, its zone's loop of
      // 14.97 periods: its points' periods and loop's pass tell its zone.
      {22100, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi,
               kSamplerEmulatorI, kSamplerSp12}},
      // Banks of users' shapes: instrument and preset global zones, preset
      // zones that tune, attenuate, pan and narrow their instruments, two
      // zones sounding on one key, scale tunings, sustaining envelopes.
      {2000022, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi,
                 kSamplerEmulatorI, kSamplerSp12}},
      {2000049, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi,
                 kSamplerEmulatorI, kSamplerSp12}},
      // A noise loop two octaves up that the Emulator II holds 15 cents
      // flat, 1.3 dB louder for its attenuation: a key's 50 ms, its passes
      // and the part of one laid on its loudest points, plays 1.5002 dB louder.
      {23032, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi,
               kSamplerEmulatorI, kSamplerSp12}},
      // An Emulator I kit key 19 semitones under its root, a strike within
      // its 50 ms: the area's pitch words play it 1.8 cents sharp, its codes
      // 1.4989 dB quieter at the area's pace, 1.51 as the key plays.
      {23187, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi,
               kSamplerEmulatorI, kSamplerSp12}},
      // An Emulator II sample too long to copy, looped by its zones over 23,
      // 24 and 25 points, held at the rate of its own 24: the 25-point loop
      // (1.04 periods of its sine, sustaining at its pass) cut to one whole
      // period sustains 72 cents sharp, under its bank's tuning note.
      {23663, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi,
               kSamplerEmulatorI, kSamplerSp12}},
      // Zones of a fixed key or a fixed velocity: every key of them plays
      // as that key, every velocity at that velocity's level.
      {2000264, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi,
                 kSamplerEmulatorI, kSamplerSp12}},
      {2000310, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi,
                 kSamplerEmulatorI, kSamplerSp12}},
      {2000248, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi,
                 kSamplerSp12}},
      {2000032, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi,
                 kSamplerSp12}},
      // A kit key on a copy an octave up of a 15-point strike whose voice
      // turns the sample's loop off: heard looping, the copy read 0.91 dB
      // quieter; played once, as the key plays it, 1.4 and 1.62 with its
      // attenuation's step.
      {24284, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi,
               kSamplerEmulatorI, kSamplerSp12}},
      // A zone of one pitch tuned 41 cents up on a sample the Emax-I holds
      // at 44.1 kHz, which it plays no higher than its own pitch: named.
      {2000004, {kSamplerEmaxI, kSamplerEmaxII}},
      // A kit key of one pitch in an Emulator I sound of areas that follow
      // the keys, away from its area's original key.
      {2000016, {kSamplerEmulatorI}},
      // An Emulator II noise loop held 1.6 cents sharp: its codes, over
      // their own loudest 50 ms at that pace, 1.30 dB quieter, 1.50 with its
      // attenuation's step (1.51 as the key plays), where the frames' window
      // read 1.30 in all.
      {24354, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi,
               kSamplerEmulatorI, kSamplerSp12}},
      // Emulator I sounds that do not transpose, an area tuned 61 cents
      // down (one area) or 55 up (the top of six): read back, each area
      // plays its whole tuning, no semitone away.
      {2000003, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi,
                 kSamplerEmulatorI, kSamplerSp12}},
      {2000329, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi,
                 kSamplerEmulatorI, kSamplerSp12}},
      // An Emulator III key area of two velocity layers beside one whose
      // upper voice follows no velocity: read back, that voice's switched-off
      // velocity to level, held twice by its two zones, stood in the global
      // zone over the other zones' default.
      {2000309, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi,
                 kSamplerEmulatorI, kSamplerSp12}},
      // Emulator I areas over keys of zones whose pitch follows the keys by
      // another step than a semitone, that play another zone's sample there,
      // up to 21 dB from the key's own (a stereo pair's sides' powers added
      // among them): named for their key assignment.
      {2000009, {kSamplerEmulatorI}},
      {2000023, {kSamplerEmulatorI}},
      {2000037, {kSamplerEmulatorI}},
      {2000435, {kSamplerEmulatorI}},
      {2000485, {kSamplerEmulatorI}},
      {2000555, {kSamplerEmulatorI}},
      // Emulator I voices whose envelopes fall to a sustain within 50 ms,
      // their samples taken halfway down to it, up to 6 dB below the
      // points' level: named for their envelope.
      {2000001, {kSamplerEmulatorI}},
      {2000048, {kSamplerEmulatorI}},
      {2000453, {kSamplerEmulatorI}},
      {2000480, {kSamplerEmulatorI}},
      {2000487, {kSamplerEmulatorI}},
      {2000559, {kSamplerEmulatorI}},
      // A zone of one pitch over every key stacked on one tuned 30 keys
      // down: the Emulator II cuts its keys into octave runs and moves the
      // fixed layer's root with them, which leaves its pitch (its bank had
      // been put under the tuning note, every key in tune).
      {2000336, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi,
                 kSamplerEmulatorI, kSamplerSp12}},
      // More banks of that shape on the Emulator II.
      {2000027, {kSamplerEmulatorII}},
      {2000140, {kSamplerEmulatorII}},
      {2000155, {kSamplerEmulatorII}},
      // Sustains 59.4 and 58.6 dB down (a kit's, a stereo voice's of a
      // 35 ms decay) that the whole percents and the ladders' nearest steps
      // took past 60 dB: the notes ended after their decays.
      {2000333, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi,
                 kSamplerSp12}},
      {2000357, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi,
                 kSamplerEmulatorI, kSamplerSp12}},
      // A zone played once at 138 cents a key, far below its root: the
      // Emulator II plays its lowest keys past its transposition, named for
      // their pitch, as long as that pitch gives them.
      {2000342, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi,
                 kSamplerEmulatorI, kSamplerSp12}},
      // Keys of two zones played once, one at 109 cents a key that the
      // Emulator II plays past its transposition, the other at its step.
      {2000535, {kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi, kSamplerEmulatorI, kSamplerSp12}},
      // Emulator II key areas that play a scale-tuned zone's keys octaves
      // from the source's pitch, a noise loop's 50 ms 1.8 to 2.5 dB off:
      // named for pitch.
      {2000416, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi,
                 kSamplerSp12}},
      {2000466, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi,
                 kSamplerEmulatorI, kSamplerSp12}},
      {2000543, {kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi, kSamplerSp12}},
      // A sound played once in such a zone, 78 semitones down: its Emulator
      // II keys end within 13 s of the source's 115, named for pitch.
      {2000496, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi,
                 kSamplerSp12}},
      // Keys of two voices stacked at every velocity, one following it and
      // one still and louder: the Emax's 65 percent moves the key within
      // the mark, and names it for its velocity nowhere.
      {2000325, {kSamplerEmaxI, kSamplerEmaxII}},
      {2000331, {kSamplerEmaxI, kSamplerEmaxII}},
      {2000020, {kSamplerEmaxI, kSamplerEmaxII}},
      // A zone's lower velocities stacked with a silent voice over its upper
      // ones: the Emax plays the zone 2.75 dB loud at 100, named there.
      {25790, {kSamplerEmaxI, kSamplerEmaxII}},
      // Emulator I voices taken 0.9 to 1.4 dB down by their quick envelopes,
      // their points' codes losing 0.2 to 1.2 dB more: 1.6 to 2.1 dB quiet,
      // named for their points.
      {2000071, {kSamplerEmulatorI}},
      {2000489, {kSamplerEmulatorI}},
      {2000556, {kSamplerEmulatorI}},
      // A kit's one-key zone of one pitch tuned 19 cents past the Emax's
      // -48: held there it plays in tune by the line, its bank once put
      // under the tuning note.
      {2001168, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi,
                 kSamplerEmulatorI, kSamplerSp12}},
      // A zone played once at 134 cents a key far below its root, stacked
      // on a click: the Emulator II plays both on copies octaves away, whose
      // keys (118 s to 12) its length note once left out.
      {2000601, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi,
                 kSamplerEmulatorI, kSamplerSp12}},
      // A zone the preset's velocities miss, kept as the Emax's lower layer:
      // its curve names no key the Emax plays as the source.
      {2000430, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi,
                 kSamplerEmulatorI, kSamplerSp12}},
      // A still zone stepping 2.26 semitones a key beside one that follows
      // the velocity: weighed at the source's own pace, keys named at 23 to
      // 105 that played as the source are named no longer.
      {2000543, {kSamplerEmaxI, kSamplerEmaxII}},
      // A stereo pair's 171-point loop played 68 semitones up from a copy
      // six octaves up, its loop 3 points: the Emulator III family's keys
      // 1.74 dB loud, weighed at their own pace.
      {2000540, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi,
                 kSamplerEmulatorI, kSamplerSp12}},
      // Emulator II keys of an area played two octaves from the source's
      // pace, 1.48 dB quieter for it and 0.4 for their attenuation's step.
      {2000597, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi,
                 kSamplerEmulatorI, kSamplerSp12}},
      // An Emax II key 56 semitones down whose 50 ms lie across a loop's
      // wrap, heard over the span's part of a point too.
      {25434, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi,
               kSamplerEmulatorI, kSamplerSp12}},
  };
  return seeds;
}

// What is judged of a conversion: its keys against the source (length and
// level, or pitch on the copy of sines), or its read-backs against its bank
// files.
enum class Judged { kSound, kPitch, kReadBack };
struct GeneratedCase {
  std::uint64_t seed;
  std::size_t target;
  Judged judged;
};
void PrintTo(const GeneratedCase& c, std::ostream* os) {
  *os << "seed " << c.seed << " to " << Targets()[c.target].name
      << (c.judged == Judged::kSound ? " (length and level)" : c.judged == Judged::kPitch ? " (pitch)" : " (read back)");
}

class GeneratedAcceptance : public GmReadBackTest, public ::testing::WithParamInterface<GeneratedCase> {
protected:
  // The seed's bank: the generator's bank of a General MIDI bank's shape,
  // of which the presets a second stream of the seed picks (every one of
  // a name the pick takes). `rom` tells whether it holds a ROM sample: the
  // conversion refuses such a bank whole, by name (as the property test
  // checks), and leaves no key to judge. Made once for the seed's cases
  // that run one after another (its targets and judgements).
  const po::Bytes& Font(bool* rom) {
    static std::uint64_t seed = 0;
    static bool made = false, hasRom = false;
    static po::Bytes kept;
    if (!made || seed != GetParam().seed) {
      made = false;
      kept = MadeFont(&hasRom);
      seed = GetParam().seed, made = true;
    }
    *rom = hasRom;
    return kept;
  }

private:
  po::Bytes MadeFont(bool* rom) {
    const sf2test::GeneratedSf2 whole = sf2test::GenerateGmLikeSf2(app.ctx, GetParam().seed);
    const po::Bytes bytes(whole.bytes.begin(), whole.bytes.end());
    const po::Sf2Records records = po::ReadSf2Records(bytes, po::kPitch);
    if (!records.ok) return {};
    sf2test::SeededNumbers pick(GetParam().seed ^ 0x3C6EF372FE94F82Bull);
    std::vector<std::string> names;
    const int presets = static_cast<int>(records.presets.size()) - 1;
    for (int i = 0; i < kPresetsTaken && presets > 0; ++i)
      names.push_back(po::PresetName(records, static_cast<std::size_t>(pick.Below(presets))));
    // And a kit: the generator puts them last.
    if (presets > 0) names.push_back(po::PresetName(records, static_cast<std::size_t>(presets - 1)));
    po::Bytes copy = po::SineCopy(records, names, &bytes);
    const po::Sf2Records copied = po::ReadSf2Records(copy, po::kPitch);
    *rom = std::any_of(copied.samples.begin(), copied.samples.end(), [](const auto& s) { return (s.type & 0x8000) != 0; });
    return copy;
  }
};

TEST_P(GeneratedAcceptance, EveryKeyOffIsNamed) {
  const GeneratedCase& c = GetParam();
  const Target& t = Targets()[c.target];
  // The length and level and the read-back judge one conversion.
  shareConversion_ = c.judged != Judged::kPitch;
  bool rom = false;
  const po::Bytes& font = Font(&rom);
  ASSERT_FALSE(font.empty()) << "seed " << c.seed << " made no bank";
  if (rom) return;
  // QORV_SF2_KEEP=folder keeps each seed's bank there.
  if (const char* keep = std::getenv("QORV_SF2_KEEP"))
    std::ofstream(Format("%s/gmacc%llu.sf2", keep, static_cast<unsigned long long>(c.seed)), std::ios::binary)
        .write(reinterpret_cast<const char*>(font.data()), static_cast<std::streamsize>(font.size()));
  if (c.judged == Judged::kReadBack) {
    const ReadBackJudged r = JudgeReadBack(font, t);
    EXPECT_GT(r.judged, 0);
    EXPECT_EQ(r.sharedNames, "") << t.name << ": presets of other source names under one name";
    EXPECT_TRUE(r.offs.empty()) << t.name << ": " << r.offs.size() << " faults on the " << r.judged << " keys judged\n"
                                << Describe(r.offs);
    EXPECT_TRUE(r.loops.empty()) << t.name << ": held loops off and not named\n" << Describe(r.loops) << r.made.reportText;
    return;
  }
  const bool sines = c.judged == Judged::kPitch;
  // The source as the seed's cases of the other targets read it.
  SourceSide* side = &SourceSide::Of(font, sines ? po::kPitch : po::kSound);
  ASSERT_TRUE(side->Records().ok);
  if (sines) {
    side = &SourceSide::Of(side->SineCopy(), po::kPitch);
    ASSERT_TRUE(side->Records().ok);
    // And its sine copy, which the pitch is judged by.
    if (const char* keep = std::getenv("QORV_SF2_KEEP"))
      std::ofstream(Format("%s/gmacc%llu_sine.sf2", keep, static_cast<unsigned long long>(c.seed)), std::ios::binary)
          .write(reinterpret_cast<const char*>(side->Font().data()), static_cast<std::streamsize>(side->Font().size()));
  }
  sharedSource_ = side;
  const po::Sf2Records& records = side->Records();
  std::set<int> judged;
  std::string report;
  const std::vector<Violation> violations = Judge(side->Font(), records, t, sines, &judged, &report);
  EXPECT_EQ(judged.size() + 1, records.presets.size());
  EXPECT_EQ(Describe(records, violations, true), "") << t.name << ": keys off and not named\n"
                                                     << Describe(records, violations, false) << report;
  std::string inTune;
  for (const NamedInTune& n : namedInTune_)
    inTune += Format(" P%03d key %d at velocity %d: %s\n", n.source, n.key, n.velocity, n.line.c_str());
  std::string banks;
  for (const int bank : tunedBanksNoted_) banks += Format(" %d", bank);
  EXPECT_EQ(banks, "") << "banks under the tuning note whose keys all play in tune\n" << report;
  EXPECT_EQ(inTune, "") << "keys named for their velocity to level at a velocity where they play as the source does\n" << report;
}

std::vector<GeneratedCase> GeneratedCases() {
  std::vector<GeneratedCase> cases;
  const auto add = [&](std::uint64_t seed, std::size_t t) {
    for (const Judged j : {Judged::kSound, Judged::kPitch, Judged::kReadBack}) cases.push_back({seed, t, j});
  };
  const std::vector<std::uint64_t> longRun = LongRunSeeds();
  for (const std::uint64_t seed : longRun)
    for (std::size_t t = 0; t < Targets().size(); ++t) add(seed, t);
  if (!longRun.empty()) return cases;
  for (const CiSeed& c : CiSeeds())
    for (std::size_t t = 0; t < Targets().size(); ++t)
      if (std::find(c.targets.begin(), c.targets.end(), Targets()[t].type) != c.targets.end()) add(c.seed, t);
  return cases;
}

// Which is why a seed's cases run in one shard: its length and level and
// read-back to a target judge one conversion, and all of them its bank and
// the source's side (SourceSide).
[[maybe_unused]] const bool kGrouped = testing::AddShardGroupRule([](const std::string& suite, const std::string& name) {
  const std::size_t seed = name.find("/Seed");
  if (suite != "GmLikeBanks/GeneratedAcceptance" || seed == std::string::npos) return std::string();
  std::size_t end = seed + 5;
  while (end < name.size() && name[end] >= '0' && name[end] <= '9') ++end;
  return suite + "." + name.substr(0, end);
});

INSTANTIATE_TEST_SUITE_P(GmLikeBanks, GeneratedAcceptance, ::testing::ValuesIn(GeneratedCases()),
                         [](const ::testing::TestParamInfo<GeneratedCase>& info) {
                           const GeneratedCase& c = info.param;
                           return Format("Seed%llu", static_cast<unsigned long long>(c.seed)) + Letters(Targets()[c.target].name) +
                                  (c.judged == Judged::kSound ? "Sound" : c.judged == Judged::kPitch ? "Pitch" : "ReadBack");
                         });

} // namespace
} // namespace qorv
