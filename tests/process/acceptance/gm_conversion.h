// A SoundFont converted through the screens to the bank files of a target,
// as a user makes it (the file, its conversion menu, the target format and
// type, BATCH, every question answered): the targets the conversion offers
// a SoundFont, the run's report and what it names, and the bank files it
// wrote; and what each bank file plays, read from its bytes. Every key of a
// conversion judged against its source from the bank files' bytes (pitch,
// length, level at velocities 127 and 100, silence, the samples it plays),
// and every bank file read back through the screens to a SoundFont and
// judged against its bytes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "app/app_test_support.h"
#include "app/main_loop.h"
#include "app/program_entry.h"
#include "app/screen_walker.h"
#include "app/sf2/sf2_target_walker.h"
#include "base/format.h"
#include "catalogue/sampler_types.h"
#include "process/acceptance/report_names.h"
#include "process/acceptance/source_side.h"
#include "process/pitch/key_pitch_oracle.h"
#include "samplers/emu1/emu1_samples.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

namespace po = pitchoracle;
using testing::HeardEnds;
using testing::ListedItem;
using testing::ReadReportNames;
using testing::ReportNames;

constexpr const char* kTimGm = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr const char* kFluidGm = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

// A target of the conversion: its family, name, bank file extension and
// keyboard (MIDI keys).
struct Target {
  SamplerType type;
  const char* name;
  const char* extension;
  int lowKey, highKey;
  const char* menuLine; // the line of the target sampler format
  const char* typeLine; // the line of the target file type
};
inline const std::vector<Target>& Targets() {
  static const std::vector<Target> targets{
      {kSamplerEmaxI, "Emax-I", "EB1", 21, 108, "EMAX-I ", "in Bank File"},
      {kSamplerEmaxII, "Emax II", "EB2", 21, 108, "EMAX-II", "in Bank File"},
      {kSamplerEmulatorII, "Emulator II", "EII", 36, 96, "EMULATOR-II ", "in Bank File"},
      {kSamplerEmulatorIII, "Emulator III", "EB3", 21, 108, "EMULATOR-III ", "in Bank File"},
      {kSamplerEmulatorIIIX, "Emulator IIIX", "E3X", 21, 108, "EMULATOR-IIIX", "in Bank File"},
      {kSamplerEsi, "ESI", "ESI", 21, 108, "ESI-V3", "in Bank File"},
      {kSamplerEmulatorI, "Emulator I", "E1B", 36, 84, "EMULATOR-I ", "in Bank File"},
      {kSamplerSp12, "SP-12", "SP12", 21, 108, "SP-12", "in Sound Bank File"}};
  return targets;
}

// The letters and digits of a text, as a test case's name takes them.
inline std::string Letters(const std::string& text) {
  std::string name;
  for (const char ch : text)
    if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
  return name;
}

// The number of a bank file among the conversion's files: "Strings_3.EB2"
// is the third, "Strings.EB2" the only one.
inline int FileBank(const std::string& file) {
  const std::size_t bar = file.rfind('_');
  return bar == std::string::npos ? 1 : std::atoi(file.c_str() + bar + 1);
}

// The lines of a text.
inline std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t from = 0; from < text.size();) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    from = end + 1;
  }
  return lines;
}

// A target's bank file as the presets it plays (a preset number of the
// bank's numbering to its keys).
inline std::map<int, std::array<std::vector<po::Layer>, 88>> PlayedBy(const Target& t, const po::Bytes& bytes,
                                                                    const ReportNames& names, int bank, po::Measures m) {
  std::map<int, std::array<std::vector<po::Layer>, 88>> out;
  const auto add = [&](const std::vector<po::PlayedPreset>& presets) {
    for (const po::PlayedPreset& p : presets) out[p.number] = p.keys;
  };
  // Pitch is judged where the sampler can play it: the Emax-I and the
  // Emulator III play no faster than their samples' rates let them.
  const bool reach = m == po::kPitch;
  if (t.type == kSamplerEmaxI || t.type == kSamplerEmaxII) add(po::EmaxPresets(bytes, m, reach));
  else if (t.type == kSamplerEmulatorII) add(po::EiiPresets(bytes, m));
  else if (t.type == kSamplerEmulatorI) add(po::EmuIPresets(bytes, 0, m));
  else if (t.type == kSamplerSp12) {
    // Each sound plays the key the report gives it.
    const std::vector<po::Layer> sounds = po::Sp12Sounds(bytes, m);
    for (std::size_t i = 0; i < sounds.size(); ++i) {
      const ListedItem* item = names.Item(bank, static_cast<int>(i));
      if (item == nullptr || item->key < 21 || item->key > 108) continue;
      out[static_cast<int>(i)][static_cast<std::size_t>(item->key - 21)].push_back(sounds[i]);
    }
  } else add(po::EiiiPresets(bytes, m, reach));
  return out;
}

// The sound of a key: how long its longest layer sounds while held, and its
// level at each of the judged velocities: the power of all its voices, both
// sides of a stereo pair among them, as a SoundFont player sounds them (two
// sides panned apart put each its own power in a channel of its own, linked
// or not; a voice's power is its own wherever it is panned). A pair's sides
// share their settings, so a side silent where the other sounds is a
// channel lost.
struct KeySound {
  double seconds = 0;
  std::array<double, 2> level{po::kSilent, po::kSilent};
  int layers = 0;
};
struct Voice {
  double seconds;
  std::array<double, 2> level;
  int pair;
  int side = -1; // the sample of a pair's side it plays; -1 a side of its own
};
inline KeySound Combine(const std::vector<Voice>& voices) {
  KeySound out;
  for (std::size_t v = 0; v < po::kVelocities.size(); ++v) {
    double power = 0;
    for (const Voice& x : voices)
      if (x.level[v] != po::kSilent) power += std::pow(10.0, x.level[v] / 10);
    out.level[v] = power > 0 ? 10 * std::log10(power) : po::kSilent;
  }
  for (const Voice& x : voices)
    if (x.level[0] != po::kSilent) out.seconds = std::max(out.seconds, x.seconds), ++out.layers;
  return out;
}
inline KeySound SourceSound(const std::vector<po::SourceZone>& zones) {
  std::vector<Voice> voices;
  for (const po::SourceZone& z : zones) voices.push_back({z.seconds, z.level, z.pairedWith, z.sample});
  return Combine(voices);
}
inline KeySound TargetSound(const std::vector<po::Layer>& layers) {
  std::vector<Voice> voices;
  for (const po::Layer& l : layers)
    voices.push_back({po::Seconds(l), {po::LevelAt(l, po::kVelocities[0]), po::LevelAt(l, po::kVelocities[1])}, l.pairedWith});
  return Combine(voices);
}

// How far a key may play from the source's level, in dB.
inline constexpr double kLevelMarkDb = 1.5;
// A key's sound on both sides over the 50 ms it plays of each voice's
// points (the source's read again from the font, or taken from its side
// where the case shares one).
inline KeySound SourceWindowSound(const std::vector<po::SourceZone>& zones, const po::Sf2Records& f, const po::Bytes& font,
                                  SourceSide* side = nullptr) {
  std::vector<Voice> voices;
  for (const po::SourceZone& z : zones)
    voices.push_back({z.seconds, side != nullptr ? side->WindowLevels(z) : po::ZoneWindowLevels(f, font, z), z.pairedWith, z.sample});
  return Combine(voices);
}
inline KeySound TargetWindowSound(const std::vector<po::Layer>& layers) {
  std::vector<Voice> voices;
  for (const po::Layer& l : layers) voices.push_back({po::Seconds(l), po::WindowLevelsAt(l), l.pairedWith});
  return Combine(voices);
}
// A key's sound on both sides as the judge weighs it: how long it lasts
// and its layers as it plays, its levels over the key's own 50 ms of each
// voice's points. The half octaves about a loop shorter than 50 ms played
// far below its rate, whose window takes one pass where the half octave
// above takes two, read it up to 3 dB off either way: a key in level read
// off (a 197-point loop 44 semitones down -10.70 for -12.69), and a key
// truly off read in level (a target 3.5 dB louder than a 190-point loop
// of a 4-point burst read 2.8 dB loud, 0.7 dB apart).
inline std::pair<KeySound, KeySound> JudgedSounds(const std::vector<po::SourceZone>& want, const std::vector<po::Layer>& got,
                                                  const po::Sf2Records& f, const po::Bytes& font, SourceSide* side = nullptr) {
  std::pair<KeySound, KeySound> out{SourceSound(want), TargetSound(got)};
  out.first.level = SourceWindowSound(want, f, font, side).level;
  out.second.level = TargetWindowSound(got).level;
  return out;
}

// Whether a key of zones whose pitch follows the keys by another step than
// a semitone (`stepped`: the zones as the target is handed them, a
// semitone a key), that the target plays off that step's pitch (past what
// its transposition reaches), lasts as long as its pitches give it: every
// layer plays a zone's points whole, at their samples' rates (`rateOf`) or
// as a copy of them octaves down (within 5% of their time, or of twice,
// four times it..., or the guard words of a few: none cut), no envelope
// ending them sooner than the zone's would (a loop a zone's loop, as long
// as its envelope), and one plays its zone more than the 20 cents a report
// names off the step. A pitch line names such a key's length as it names a
// key of one step's.
inline bool LengthOfItsPitch(const std::vector<po::SourceZone>& stepped, const std::vector<po::Layer>& got,
                             const std::function<double(int sample)>& rateOf) {
  if (stepped.empty() || got.empty()) return false;
  bool offStep = false;
  for (const po::Layer& l : got) {
    if (l.factor <= 0) return false;
    bool whole = false;
    for (const po::SourceZone& z : stepped) {
      const double rate = rateOf(z.sample);
      if (rate <= 0 || z.last <= z.first || (z.loopFrom >= 0) != l.looped) continue;
      if (l.looped) {
        whole = whole || po::Seconds(l) >= z.seconds * 2 / 3;
        continue;
      }
      const double points = static_cast<double>(z.last - z.first) / rate, played = points / std::exp2(z.cents / 1200.0);
      // The octaves down of its copy, and the pitch it plays the zone's at.
      const double octaves = std::max(0.0, std::round(std::log2(l.pointsSeconds / points)));
      const double copy = points * std::exp2(octaves), cents = 1200 * (std::log2(l.factor) - octaves);
      // The zone's envelope, where it ends its points sooner.
      const double envelope = z.seconds < played * 0.99 ? z.seconds : po::kForever;
      // (A few points' copy keeps up to 42 guard words about them.)
      const double slack = std::max(0.05 * copy, l.rate > 0 ? 42 / l.rate : 0.0);
      if (std::abs(l.pointsSeconds - copy) > slack ||
          po::Seconds(l) < std::min(envelope, l.pointsSeconds / l.factor) * 2 / 3)
        continue;
      whole = true;
      offStep = offStep || std::abs(cents - z.cents) > 20;
    }
    if (!whole) return false;
  }
  return offStep;
}

// What a conversion through the screens made: its report, what the report
// names, and the bank files in the order of their banks (paths below the
// drive's root).
struct Converted {
  std::string reportText;
  ReportNames names;
  std::map<int, std::string> files;
};

class GmConversionTest : public apptest::AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_EQ(StartApplication(app), StartOutcome::kReady);
  }
  void TearDown() override {
    app.log.reset();
    app.ctx.logFile = nullptr;
    AppTest::TearDown();
  }
  // The SoundFont through the screens to the target's bank files: the run
  // ends without an error code and writes a file for each bank its report
  // lists.
  Converted Convert(const po::Bytes& font, const Target& t) {
    Converted out;
    const ScreenRun walk = shareConversion_ ? SharedScreens(font, t) : Screens(font, t);
    EXPECT_TRUE(walk.sourceWritten);
    if (!walk.thrown.empty()) ADD_FAILURE() << walk.thrown;
    EXPECT_TRUE(walk.done) << walk.dump;
    const std::string& shown = walk.shown;
    EXPECT_EQ(shown.find("errorcode"), std::string::npos) << shown;
    EXPECT_NE(shown.find("HAS BEEN CONVERTED TO"), std::string::npos) << shown;
    for (const std::string& problem : walk.problems) ADD_FAILURE() << problem;
    out.reportText = apptest::ReportFileText(drive);
    if (editReport_) editReport_(out.reportText);
    out.names = ReadReportNames(app.ctx, TextLines(out.reportText));
    std::string all;
    for (const std::string& f : apptest::FilesUnder(drive.hostRoot())) {
      all += f + "\n";
      if (apptest::Extension(f) == t.extension) out.files[FileBank(f.substr(f.rfind('/') + 1))] = f;
    }
    EXPECT_FALSE(out.files.empty()) << all;
    EXPECT_EQ(static_cast<int>(out.files.size()), out.names.banks) << out.reportText;
    return out;
  }
  ApplicationState app;
  // Cases that judge the same conversion (a bank's bytes to a target) set
  // this to share one run of it in their process: the first runs it, the
  // others find the drive as it left it and what its screens showed.
  bool shareConversion_ = false;
  // A fault put into the report as read, to show the judge finds it.
  std::function<void(std::string&)> editReport_;

private:
  // What the run through the screens showed.
  struct ScreenRun {
    bool sourceWritten = false, done = false;
    std::string thrown, dump, shown;
    std::vector<std::string> problems;
  };
  ScreenRun Screens(const po::Bytes& font, const Target& t) {
    ScreenRun run;
    run.sourceWritten = drive.WriteHostFile("Images/SOURCE.SF2", std::string_view(reinterpret_cast<const char*>(font.data()), font.size()));
    apptest::Sf2TargetWalker walk(console, t.menuLine, t.typeLine, drive);
    try {
      RunMainLoop(app);
    } catch (const std::exception& e) {
      run.thrown = e.what();
    }
    run.done = walk.done;
    if (!walk.done) run.dump = console.Dump();
    run.shown = apptest::ShowRows(walk.report);
    run.problems = walk.problems;
    return run;
  }
  // A run kept for the cases after it: the bank and target it converted,
  // what it showed, the folders on the drive after it and the files it
  // changed there (the bytes; none where it removed the file).
  struct SharedRun {
    po::Bytes font;
    SamplerType type;
    ScreenRun run;
    std::set<std::string> folders;
    std::map<std::string, std::optional<std::string>> changed;
    std::size_t size = 0;
  };
  static std::list<SharedRun>& SharedRuns() {
    static std::list<SharedRun> runs; // the last used first
    return runs;
  }
  std::map<std::string, std::string> DriveFiles() {
    std::map<std::string, std::string> files;
    for (const std::string& f : apptest::FilesUnder(drive.hostRoot())) files[f] = drive.ReadHostFile(f);
    return files;
  }
  ScreenRun SharedScreens(const po::Bytes& font, const Target& t) {
    std::list<SharedRun>& runs = SharedRuns();
    for (auto it = runs.begin(); it != runs.end(); ++it) {
      if (it->type != t.type || it->font != font) continue;
      runs.splice(runs.begin(), runs, it);
      for (const std::string& folder : it->folders) EXPECT_TRUE(drive.MakeHostFolder(folder)) << folder;
      for (const auto& [file, bytes] : it->changed) {
        if (bytes) EXPECT_TRUE(drive.WriteHostFile(file, *bytes)) << file;
        else std::filesystem::remove(drive.Host(file));
      }
      return it->run;
    }
    const std::map<std::string, std::string> before = DriveFiles();
    SharedRun kept{font, t.type, Screens(font, t), {}, {}, font.size()};
    for (const auto& e : std::filesystem::recursive_directory_iterator(drive.hostRoot()))
      if (e.is_directory()) kept.folders.insert(std::filesystem::relative(e.path(), drive.hostRoot()).string());
    const std::map<std::string, std::string> after = DriveFiles();
    for (const auto& [file, bytes] : after)
      if (const auto was = before.find(file); was == before.end() || was->second != bytes) {
        kept.changed[file] = bytes;
        kept.size += bytes.size();
      }
    for (const auto& [file, bytes] : before)
      if (!after.contains(file)) kept.changed[file] = std::nullopt;
    // The runs kept hold some hundreds of megabytes at most.
    constexpr std::size_t kKept = 384u << 20;
    if (kept.size > kKept / 2) return kept.run;
    runs.push_front(std::move(kept));
    std::size_t held = 0;
    for (auto it = runs.begin(); it != runs.end();) {
      held += it->size;
      it = held > kKept ? runs.erase(it) : std::next(it);
    }
    return runs.front().run;
  }
};

// The key-by-key judgement of a conversion against its source, through
// the byte readers of each family.

using namespace testing;

// What is judged of a key.
enum class Fault { kPitch, kLength, kLevel127, kLevel100, kSilent, kExtra, kLayers };
// The most points a target layer of a sample of one point holds: the point
// and the 42 words a sampler keeps around a sample's sound.
inline constexpr std::int64_t kTinyLayerPoints = 43;
inline const char* FaultName(Fault f) {
  switch (f) {
  case Fault::kPitch: return "pitch";
  case Fault::kLength: return "length";
  case Fault::kLevel127: return "level@127";
  case Fault::kLevel100: return "level@100";
  case Fault::kExtra: return "extra";
  case Fault::kLayers: return "layers";
  default: return "silent";
  }
}
// The reasons that name a fault: a key that plays at another pitch than
// the source's plays its points at another rate, and so for another time and
// at another level too.
inline int NamedBy(Fault f) {
  switch (f) {
  case Fault::kPitch: return kNamedPitch;
  case Fault::kLength: return kNamedLength | kNamedLayers | kNamedPitch;
  case Fault::kSilent: return kNamedLayers;
  // (Or, on the Emulator I, a key whose area plays another zone's sample.)
  case Fault::kLayers: return kNamedLayers | kNamedKeyAssignment;
  case Fault::kExtra: return 0; // a sound where the source plays none: no line excuses it (but see kNamedLayers where it plays another zone)
  case Fault::kLevel100: return kNamedVelocity | kNamedLevel | kNamedLayers | kNamedPitch;
  default: return kNamedTopVelocity | kNamedLevel | kNamedLayers | kNamedPitch;
  }
}
struct Violation {
  int source;
  int key;
  Fault fault;
  double got, want;
  bool named;
};

// What a key the source leaves silent at the judged velocities plays
// there, as a fault (none where it plays nothing to judge). A key of zones
// whose samples hold fewer than 2 points sounds nothing in the player: a
// target layer of such a sample's few points (and the words a sampler keeps
// around them) clicks there, which no line excuses. Where another zone of
// the key sounds at other velocities, the target's layer of it (of any
// length) plays where the source is silent: named by a line of the key's
// left-out layers. The Emulator I's fixed key areas reach over keys the
// source leaves silent with the sound beside them, a sample of its own.
inline std::optional<Violation> ExtraWhereSilent(SamplerType type, int source, int key,
                                                 const std::vector<po::SourceZone>& want,
                                                 const std::vector<po::Layer>& got, const ReportNames& names) {
  if (type == kSamplerEmulatorI || std::none_of(want.begin(), want.end(), [](const po::SourceZone& z) { return z.tiny; }))
    return std::nullopt;
  const bool playsElsewhere = std::any_of(want.begin(), want.end(), [](const po::SourceZone& z) { return !z.tiny; });
  const auto heardAtJudged = [](const po::Layer& l) {
    return std::any_of(po::kVelocities.begin(), po::kVelocities.end(),
                       [&](int v) { return l.velocityLow <= v && v <= l.velocityHigh; });
  };
  for (const po::Layer& l : got)
    if (l.points <= kTinyLayerPoints || (playsElsewhere && heardAtJudged(l)))
      return Violation{source, key, Fault::kExtra, static_cast<double>(l.points), 0,
                       playsElsewhere && names.Names(source, key, kNamedLayers)};
  return std::nullopt;
}

// A key that plays fewer of the source's samples than the source, as a
// fault (none where it plays as many): at a judged velocity, fewer layers
// heard than the source's samples heard there; or, over both, fewer layers
// in all than the source's samples heard at either (a velocity split held
// as one sample plays one at each velocity, the wrong one at one of them).
// A stereo pair that plays as one voice counts once on either side; a
// sample of fewer than 2 points sounds nothing; a layer that plays silent
// points holds its sample (its silence is judged for length and level).
// Named by a line of the key's left-out layers, or of its key assignment
// (it plays another zone's sample, none of its own).
inline std::optional<Violation> FewerSamples(int source, int key, const std::vector<po::SourceZone>& want,
                                             const std::vector<po::Layer>& got, const ReportNames& names) {
  const auto voice = [](int pair, int own) { return pair >= 0 ? pair : own; };
  std::set<int> sourceAll;
  std::array<std::set<int>, 2> sourceAt, targetAt;
  for (const po::SourceZone& z : want)
    for (std::size_t v = 0; v < po::kVelocities.size(); ++v)
      if (!z.tiny && z.level[v] != po::kSilent) {
        sourceAt[v].insert(voice(z.pairedWith, z.sample));
        sourceAll.insert(voice(z.pairedWith, z.sample));
      }
  std::set<int> targetAll;
  for (std::size_t i = 0; i < got.size(); ++i) {
    const po::Layer& l = got[i];
    // A target's own layers are numbered past any pair's number.
    const int own = voice(l.pairedWith, 1000000000 + static_cast<int>(i));
    targetAll.insert(own);
    for (std::size_t v = 0; v < po::kVelocities.size(); ++v)
      if (l.velocityLow <= po::kVelocities[v] && po::kVelocities[v] <= l.velocityHigh) targetAt[v].insert(own);
  }
  const auto fewer = [&](std::size_t heard, std::size_t played) {
    return Violation{source, key, Fault::kLayers, static_cast<double>(heard), static_cast<double>(played),
                     names.Names(source, key, NamedBy(Fault::kLayers))};
  };
  for (std::size_t v = 0; v < po::kVelocities.size(); ++v)
    if (targetAt[v].size() < sourceAt[v].size()) return fewer(targetAt[v].size(), sourceAt[v].size());
  if (targetAll.size() < sourceAll.size()) return fewer(targetAll.size(), sourceAll.size());
  return std::nullopt;
}

// A key that begins or ends a range a level note names at a judged
// velocity while it plays there as the source does: the level note's at the
// top velocity within 1.5 dB of the source, the velocity note's at 100 within
// 1.5 dB of the source's step from the top velocity.
struct NamedInTune {
  int source, key, velocity;
  std::string line;
};

// The SoundFont converted through the screens to the target's bank files,
// as a user makes it (the file, its conversion menu, the target format and
// type, BATCH, every question answered), then every key of every preset the
// report lists judged from the banks' bytes; sines: pitch only, else length
// and level. The presets judged go into the set.
class GmAcceptanceTest : public GmConversionTest {
protected:
  // The bank converted to `t`, every key judged for length and level:
  // `presets` judged, no key off without a name; the conversion's report
  // into `report` where given.
  void ExpectEveryKeyNamed(const po::Bytes& font, const Target& t, std::size_t presets, std::string* report = nullptr);
  std::vector<Violation> Judge(const po::Bytes& font, const po::Sf2Records& source, const Target& t, bool sines,
                               std::set<int>* judged, std::string* reportText) {
    std::vector<Violation> out;
    // The source's side shared with the cases of its other targets, where
    // the case hands in the side's own font and records.
    const po::Measures measures = sines ? po::kPitch : po::kSound;
    SourceSide* side = sharedSource_ != nullptr && &sharedSource_->Font() == &font && &sharedSource_->Records() == &source &&
                               sharedSource_->Measures() == measures
                           ? sharedSource_
                           : nullptr;
    const Converted made = Convert(font, t);
    *reportText = made.reportText;
    if (const char* keep = std::getenv("QORV_ACCEPTANCE_KEEP")) {
      std::ofstream(std::string(keep) + "/" + (sines ? "sine_" : "") + "REPORT.TXT", std::ios::binary) << made.reportText;
      std::ofstream(std::string(keep) + "/" + (sines ? "sine_" : "") + "SOURCE.SF2", std::ios::binary)
          .write(reinterpret_cast<const char*>(font.data()), static_cast<std::streamsize>(font.size()));
    }
    const ReportNames& names = made.names;
    const std::map<int, std::string>& files = made.files;
    // Per source preset and key, the layers of the first target preset or
    // sound that plays the key.
    std::map<int, std::array<std::vector<po::Layer>, 88>> played;
    // Sines: by bank, what its presets play, by source preset.
    std::map<int, std::vector<std::pair<int, std::array<std::vector<po::Layer>, 88>>>> inBank;
    for (const auto& [bank, file] : files) {
      const std::string text = drive.ReadHostFile(file);
      const po::Bytes bytes(text.begin(), text.end());
      if (const char* keep = std::getenv("QORV_ACCEPTANCE_KEEP")) {
        const std::string name = file.substr(file.rfind('/') + 1);
        std::ofstream(std::string(keep) + "/" + (sines ? "sine_" : "") + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      }
      for (const auto& [number, keys] : PlayedBy(t, bytes, names, bank, sines ? po::kPitch : po::kSound)) {
        const ListedItem* item = names.Item(bank, number);
        if (item == nullptr || item->source < 0) {
          ADD_FAILURE() << t.name << " " << file << " preset " << number << " has no line in the report";
          continue;
        }
        auto& into = played[item->source];
        for (std::size_t k = 0; k < 88; ++k)
          if (into[k].empty()) into[k] = keys[k];
        if (sines && names.tuningNoted.contains(bank)) inBank[bank].emplace_back(item->source, keys);
      }
    }
    // By source preset, the zones of each key.
    std::map<int, std::array<std::vector<po::SourceZone>, 128>> zonesOf;
    // By source preset and key, what the source and the target play.
    std::map<int, std::map<int, std::pair<KeySound, KeySound>>> sounds;
    for (std::size_t p = 0; p + 1 < source.presets.size(); ++p) {
      const int s = static_cast<int>(p);
      judged->insert(s);
      if (!played.contains(s)) {
        if (!names.untranslated.contains(s)) ADD_FAILURE() << t.name << ": source preset " << s << " is nowhere";
        continue;
      }
      const auto& zones = zonesOf[s] = side != nullptr ? side->Keys(p, false) : po::SourceKeys(source, p, measures, &font);
      std::array<std::vector<po::SourceZone>, 128> handed;
      bool handedRead = false;
      const auto& keys = played[s];
      for (int k = std::max(21, t.lowKey); k <= std::min(108, t.highKey); ++k) {
        const auto& want = zones[static_cast<std::size_t>(k)];
        const auto& got = keys[static_cast<std::size_t>(k - 21)];
        const KeySound sounded = SourceSound(want);
        if (sounded.level[0] == po::kSilent && sounded.level[1] == po::kSilent) {
          if (const std::optional<Violation> v = ExtraWhereSilent(t.type, s, k, want, got, names)) out.push_back(*v);
          continue;
        }
        if (t.type == kSamplerSp12 && got.empty()) continue; // the SP-12's 32 pads: judged on the keys it took
        // A zone whose pitch follows its keys by another step than a
        // semitone plays on the target at the step handed down to it (one
        // pitch, or a semitone a key): a line that names such a key for its
        // pitch names its length and level only where the source played at
        // that step sounds as the key does.
        const bool scaled = std::any_of(want.begin(), want.end(), [](const po::SourceZone& z) {
          return z.scale != 0 && z.scale != 100 && z.low != z.high;
        });
        if (scaled && !handedRead) {
          handed = side != nullptr ? side->Keys(p, true) : po::SourceKeys(source, p, measures, &font, true);
          handedRead = true;
        }
        const std::vector<po::SourceZone>& stepped = scaled ? handed[static_cast<std::size_t>(k)] : want;
        std::function<bool()> asStepped;
        const auto fault = [&](Fault f, double g, double w) {
          const int kinds = NamedBy(f);
          bool named = names.Names(s, k, kinds & ~kNamedPitch);
          if (!named && (kinds & kNamedPitch) != 0 && names.Names(s, k, kNamedPitch))
            named = !scaled || f == Fault::kSilent || f == Fault::kPitch || (asStepped && asStepped());
          out.push_back({s, k, f, g, w, named});
        };
        if (got.empty()) {
          fault(Fault::kSilent, 0, 0);
          continue;
        }
        if (!sines)
          if (const std::optional<Violation> v = FewerSamples(s, k, want, got, names)) out.push_back(*v);
        if (sines) {
          // QORV_ACCEPTANCE_PROBE=preset:key prints the pitches the key plays in both.
          if (const char* probe = std::getenv("QORV_ACCEPTANCE_PROBE"); probe != nullptr && Format("%d:%d", s, k) == probe) {
            for (const po::SourceZone& z : want)
              std::printf("source zone sample %d root %d cents %d scale %d keys %d-%d hz %.2f loop hz %.2f short %d unknown %d\n", z.sample,
                          z.root, z.cents, z.scale, z.low, z.high, z.hz, z.loopHz, z.shortBody, z.loopUnknown);
            for (const po::Layer& l : got)
              std::printf("target layer hz %.2f loop hz %.2f short %d rate %.0f factor %.4f points %lld loop %lld\n", l.hz, l.loopHz,
                          l.shortBody, l.rate, l.factor, static_cast<long long>(l.points), static_cast<long long>(l.loopPoints));
          }
          double worst = 0;
          for (std::size_t i = 0; i < got.size(); ++i) {
            const po::Layer& l = got[i];
            if (po::LayerTellsNoPitch(got, want, i, 20)) continue;
            const double off = CentsOff(l, want);
            if (std::abs(off) > std::abs(worst)) worst = off;
          }
          if (std::abs(worst) > 20) fault(Fault::kPitch, worst, 0);
          continue;
        }
        const std::pair<KeySound, KeySound> judgedSounds = JudgedSounds(want, got, source, font, side);
        const KeySound& from = judgedSounds.first;
        const KeySound& to = judgedSounds.second;
        // QORV_ACCEPTANCE_PROBE=preset:key prints what the key plays in both.
        if (const char* probe = std::getenv("QORV_ACCEPTANCE_PROBE"); probe != nullptr && Format("%d:%d", s, k) == probe) {
          for (const po::SourceZone& z : want)
            std::printf("source zone sample %d cents %d seconds %.3f level %.2f %.2f (own window %.2f) pair %d points %lld-%lld"
                        " loop %lld-%lld\n",
                        z.sample, z.cents, z.seconds, z.level[0], z.level[1], po::ZoneWindowLevels(source, font, z)[0], z.pairedWith,
                        static_cast<long long>(z.first), static_cast<long long>(z.last), static_cast<long long>(z.loopFrom),
                        static_cast<long long>(z.loopTo));
          for (const po::Layer& l : got)
            std::printf("target layer factor %.3f points %.3f s looped %d db %.2f (own window %.2f) env %.3f att %.1f vel %.0f curve %d"
                        " at %d-%d pair %d points %lld loop %lld rate %.0f\n",
                        l.factor, l.pointsSeconds, l.looped, l.loudness.At(l.factor), l.heard ? l.heard->DbAt(l.factor) : po::kSilent,
                        l.envelopeSeconds, l.attenuationDb, l.velocityPercent, l.velocityCurve, l.velocityLow, l.velocityHigh, l.pairedWith,
                        static_cast<long long>(l.points), static_cast<long long>(l.loopPoints), l.rate);
          std::printf("key level %.2f %.2f for %.2f %.2f\n", to.level[0], to.level[1], from.level[0], from.level[1]);
        }
        asStepped = [&] {
          return to.seconds >= SourceSound(stepped).seconds * 2 / 3 ||
                 LengthOfItsPitch(stepped, got, [&](int sample) { return source.samples[static_cast<std::size_t>(sample)].rate; });
        };
        if (to.seconds < from.seconds * 2 / 3) fault(Fault::kLength, to.seconds, from.seconds);
        for (std::size_t v = 0; v < po::kVelocities.size(); ++v) {
          if (from.level[v] == po::kSilent) continue;
          // A key whose every zone heard there loops above what the player
          // holds tells no level.
          if (std::all_of(want.begin(), want.end(), [&](const po::SourceZone& z) {
                return z.level[v] == po::kSilent || po::ZoneTellsNoLevel(z, source.samples[static_cast<std::size_t>(z.sample)].rate);
              }))
            continue;
          asStepped = [&] {
            const auto [level, heard] = JudgedSounds(stepped, got, source, font, side);
            return level.level[v] != po::kSilent && heard.level[v] != po::kSilent &&
                   std::abs(heard.level[v] - level.level[v]) <= kLevelMarkDb;
          };
          if (to.level[v] == po::kSilent || std::abs(to.level[v] - from.level[v]) > kLevelMarkDb)
            fault(v == 0 ? Fault::kLevel127 : Fault::kLevel100, to.level[v], from.level[v]);
        }
        sounds[s][k] = {from, to};
      }
    }
    // A bank under the tuning note holds a key that plays out of tune.
    for (const int bank : names.tuningNoted) {
      if (!sines) continue;
      bool off = false;
      for (const auto& [s, keys] : inBank[bank])
        for (int k = std::max(21, t.lowKey); k <= std::min(108, t.highKey) && !off; ++k) {
          const auto& want = zonesOf[s][static_cast<std::size_t>(k)];
          const auto& got = keys[static_cast<std::size_t>(k - 21)];
          // A loop that may play off where the source's loop tells no pitch
          // leaves the note warranted, as do a loop too short to show its
          // pitch that passes off the zones' periods, a loop off every zone
          // it may copy, points that read off (before a loop too): what
          // their codes leave unknown shows no key in tune; and a zone's
          // sample played off its pitch, whichever other zone's it meets.
          // The note names keys from 20 cents on: a key whose reading lies
          // within what it leaves unknown of that may play there.
          off = !want.empty() && !got.empty() &&
                (po::KeyPlaysOff(got, want, 20, true) || po::KeyMayPlayAtTheMark(got, want, 20) ||
                 po::LoopsOffAnUntoldLoop(got, want, 20) || po::LoopPassOffEveryZone(got, want, 20) || po::LoopCopiesAZoneItPlaysOff(got, want, 20) ||
                 po::PointsBeforeTheLoopReadOff(got, want, 20) || po::PlaysAZonesSampleOff(got, want, 20));
        }
      if (!off) tunedBanksNoted_.push_back(bank);
    }
    // The ends of each range a level note names: the level note names them
    // at the top velocity, the velocity note at 100 for how much further
    // from their level at the top velocity they play there than the source.
    // An end is read over its own 50 ms on both sides, as every key is
    // judged (a 322-point loop at 0.071 its rate read 0.66 dB loud from
    // the half octaves, a key 1.51 dB off read 0.86).
    const auto heard = [](const KeySound& x) { return x.level[0] != po::kSilent && x.level[1] != po::kSilent; };
    for (const auto& [s, ranges] : names.named)
      for (const NamedRange& r : ranges)
        for (const int end : HeardEnds(r, t.lowKey, t.highKey)) {
          if (!sounds[s].contains(end)) continue;
          const auto& [from, to] = sounds[s][end];
          if ((r.at & kAtTop) != 0 && from.level[0] != po::kSilent && to.level[0] != po::kSilent &&
              std::abs(to.level[0] - from.level[0]) <= kLevelMarkDb)
            namedInTune_.push_back({s, end, 127, r.line});
          if ((r.at & kAt100) != 0 && heard(from) && heard(to) &&
              std::abs((to.level[1] - to.level[0]) - (from.level[1] - from.level[0])) <= kLevelMarkDb)
            namedInTune_.push_back({s, end, 100, r.line});
        }
    return out;
  }
  std::vector<NamedInTune> namedInTune_;
  // A case that judges a source some other case of its process may judge
  // too points this at the source's side and hands Judge its font and records.
  SourceSide* sharedSource_ = nullptr;
  std::vector<int> tunedBanksNoted_; // banks under the tuning note whose keys all play in tune
};

// The runs of successive keys of a list in key order: " 36-40 42-42".
template <typename Item>
std::string KeyRuns(const std::vector<const Item*>& list) {
  std::string runs;
  for (std::size_t i = 0; i < list.size();) {
    std::size_t j = i;
    while (j + 1 < list.size() && list[j + 1]->key == list[j]->key + 1) ++j;
    runs += Format(" %d-%d", list[i]->key, list[j]->key);
    i = j + 1;
  }
  return runs;
}

// The violations as lines: per source preset and fault, its key runs, the
// first key's values.
inline std::string Describe(const po::Sf2Records& source, const std::vector<Violation>& violations, bool unnamedOnly) {
  std::map<std::pair<int, int>, std::vector<const Violation*>> by;
  for (const Violation& v : violations)
    if (!unnamedOnly || !v.named) by[{v.source, static_cast<int>(v.fault)}].push_back(&v);
  std::string out;
  for (const auto& [key, list] : by) {
    const std::string runs = KeyRuns(list);
    const bool named = std::all_of(list.begin(), list.end(), [](const Violation* v) { return v->named; });
    out += Format(" %sP%03d %-20s %-9s%s (%.2f vs %.2f)\n", named ? " " : "!", key.first, po::PresetName(source, static_cast<std::size_t>(key.first)).c_str(),
                  FaultName(static_cast<Fault>(key.second)), runs.c_str(), list.front()->got, list.front()->want);
  }
  return out;
}

inline void GmAcceptanceTest::ExpectEveryKeyNamed(const po::Bytes& font, const Target& t, std::size_t presets,
                                                   std::string* report) {
  const po::Sf2Records records = po::ReadSf2Records(font, po::kSound);
  ASSERT_TRUE(records.ok);
  std::set<int> judged;
  std::string text;
  const std::vector<Violation> violations = Judge(font, records, t, false, &judged, &text);
  EXPECT_EQ(judged.size(), presets);
  EXPECT_EQ(Describe(records, violations, true), "") << t.name << ": keys off and not named\n"
                                                     << Describe(records, violations, false) << text;
  if (report != nullptr) *report = std::move(text);
}

// What the bank files of a conversion play when QORV reads them back to
// a SoundFont through its own screens.

// The way through the screens to a family's bank files.
struct ReadBackPath {
  SamplerType type;
  std::vector<std::string> menus;
};
inline const std::vector<ReadBackPath>& ReadBackPaths() {
  static const std::vector<ReadBackPath> paths{
      {kSamplerEmaxI, {"Manage EMU Files", "EMAX-I Files", "Manage EMAX-I Bank Files"}},
      {kSamplerEmaxII, {"Manage EMU Files", "EMAX-II Files", "Manage EMAX-II Bank Files"}},
      {kSamplerEmulatorII, {"Manage EMU Files", "EMULATOR-II Files", "Manage EMULATOR-II Bank Files"}},
      {kSamplerEmulatorIII, {"Manage EMU Files", "EMULATOR-III/X/ESI", "Manage EMULATOR-III Bank Files"}},
      {kSamplerEmulatorIIIX, {"Manage EMU Files", "EMULATOR-III/X/ESI", "Manage EMULATOR-IIIX Bank Files"}},
      {kSamplerEsi, {"Manage EMU Files", "EMULATOR-III/X/ESI", "Manage ESI"}},
      {kSamplerEmulatorI, {"Manage EMU Files", "EMULATOR-I ", "Manage EMULATOR-I Bank Files"}},
      {kSamplerSp12, {"Manage EMU Files", "SP-12", "Manage SP-12 Sound Bank Files"}},
  };
  return paths;
}

// Tolerances of the read-back against the bank's bytes: what the
// SoundFont's units round.
inline constexpr double kCents = 5, kLengthShare = 0.02, kDb = 0.5, kGuardPoints = 42;
// The velocity to level, in percent, that an SP-12 sound is read back
// with where the velocity preference asks for one.
inline constexpr double kSp12VelocityToLevel = 45;
// A note held longer than this is held: the SoundFont's longest decay
// is some 100 s.
inline constexpr double kHeld = 30;

// A note a layer or zone of a key plays: the pitch of its points and of its
// loop, how long it sounds while the key is held and its level at the
// judged velocities.
struct Note {
  po::Layer pitch;
  double seconds;
  std::array<double, 2> level;
  int pair;
  int side = -1; // as a Voice's
};
inline std::vector<Note> TargetNotes(const std::vector<po::Layer>& layers) {
  std::vector<Note> notes;
  for (const po::Layer& l : layers)
    notes.push_back({l, po::Seconds(l), {po::LevelAt(l, po::kVelocities[0]), po::LevelAt(l, po::kVelocities[1])}, l.pairedWith});
  return notes;
}
// What each key of a preset of the read-back plays: its zones, each with
// the points it plays as they lie in the SoundFont moved by its tuning.
inline std::array<std::vector<Note>, 128> ReadBackNotes(const po::Sf2Records& f, std::size_t preset, const po::Bytes& file) {
  std::array<std::vector<Note>, 128> keys;
  const auto zones = po::SourceKeys(f, preset, po::kSound, &file);
  // The points of a zone, read once for all the keys it plays (each key
  // read them again: a fiftieth of the acceptance cases' time).
  std::map<std::tuple<std::int64_t, std::int64_t, std::int64_t, std::int64_t, double>, po::Layer> soundOf;
  for (std::size_t k = 0; k < zones.size(); ++k)
    for (const po::SourceZone& z : zones[k]) {
      if (z.tiny) continue; // the player sounds nothing of it
      const double rate = f.samples[static_cast<std::size_t>(z.sample)].rate;
      const auto [it, fresh] = soundOf.try_emplace({z.first, z.last, z.loopFrom, z.loopTo, rate});
      if (fresh) {
        std::vector<std::int16_t> points;
        for (std::int64_t i = std::max<std::int64_t>(z.first, 0); i < z.last; ++i) {
          const std::size_t at = f.pointsAt + 2 * static_cast<std::size_t>(i);
          if (at + 1 >= f.pointsEnd) break;
          points.push_back(static_cast<std::int16_t>(po::Le(file, at, 2)));
        }
        it->second = po::SoundOf(points, rate, z.loopFrom, z.loopTo, static_cast<po::Measures>(0));
      }
      const po::Layer heard = po::Moved(it->second, std::pow(2.0, z.cents / 1200.0));
      keys[k].push_back({heard, z.seconds, z.level, z.pairedWith, z.sample});
    }
  return keys;
}
// How far one note plays from another, in cents, by the rates at which
// they play their points: the passes of their loops per second where both
// loop, else their points per second where they hold the same points (but
// the words a sampler keeps around a sound), else the passes of all their
// points.
inline double CentsBetween(const po::Layer& a, const po::Layer& b) {
  const double ra = a.rate * a.factor, rb = b.rate * b.factor;
  if (ra <= 0 || rb <= 0) return 1e9;
  if (a.loopPoints > 1 && b.loopPoints > 1)
    return 1200 * std::log2(rb / static_cast<double>(b.loopPoints) / (ra / static_cast<double>(a.loopPoints)));
  if (std::abs(a.points - b.points) <= kGuardPoints) return 1200 * std::log2(rb / ra);
  return 1200 * std::log2(rb / static_cast<double>(std::max<std::int64_t>(1, b.points)) / (ra / static_cast<double>(std::max<std::int64_t>(1, a.points))));
}
// The note of the list nearest in pitch to the note, in cents; 1e9 for an
// empty list.
inline double NearestCents(const po::Layer& note, const std::vector<Note>& list, bool fromList) {
  double best = 1e9;
  for (const Note& n : list) {
    const double c = fromList ? CentsBetween(n.pitch, note) : CentsBetween(note, n.pitch);
    if (std::abs(c) < std::abs(best)) best = c;
  }
  return best;
}

enum class Off { kPitch, kLength, kLevel127, kLevel100, kSilent, kExtra, kPreset };
inline const char* OffName(Off o) {
  switch (o) {
  case Off::kPitch: return "pitch";
  case Off::kLength: return "length";
  case Off::kLevel127: return "level@127";
  case Off::kLevel100: return "level@100";
  case Off::kSilent: return "silent";
  case Off::kExtra: return "extra";
  default: return "preset";
  }
}
struct KeyOff {
  std::string preset;
  int key;
  Off off;
  double got, want;
};
// Keys off, per preset and reason, as runs of keys with the first key's
// values.
inline std::string Describe(const std::vector<KeyOff>& offs) {
  std::map<std::pair<std::string, int>, std::vector<const KeyOff*>> by;
  for (const KeyOff& o : offs) by[{o.preset, static_cast<int>(o.off)}].push_back(&o);
  std::string out;
  for (const auto& [key, list] : by) {
    const std::string runs = KeyRuns(list);
    out += Format("  %-16s %-9s%s (%.2f vs %.2f)\n", key.first.c_str(), OffName(static_cast<Off>(key.second)), runs.c_str(),
                  list.front()->got, list.front()->want);
  }
  return out;
}

// Whether a read-back's level lies further from the bank's than kDb, where
// the reader scaled the bank's points (`scaled`: the Emulator I's
// attenuation preference) and rounded each to a whole 16-bit step: a step
// moves each point by less than one, so the loudness (a root of a mean
// power) by less than one, which at the 16-bit floor is decibels.
inline bool ReadBackLevelOff(double got, double want, bool scaled) {
  if (got == po::kSilent || want == po::kSilent) return got != want;
  double below = kDb, above = kDb;
  if (scaled) {
    const double steps = 32768.0 * std::pow(10.0, want / 20);
    below += steps > 1 ? 20 * std::log10(steps / (steps - 1)) : 1e9;
    above += 20 * std::log10((steps + 1) / steps);
  }
  return got < want - below || got > want + above;
}

// Every key of a preset of the bank against its read-back; the number of
// keys judged. `scaled`: the reader scaled the bank's points (ReadBackLevelOff).
inline int CompareKeys(const std::string& name, const std::array<std::vector<po::Layer>, 88>& bank,
                const std::array<std::vector<Note>, 128>& back, int lowKey, int highKey, std::vector<KeyOff>* offs,
                bool scaled = false) {
  int judged = 0;
  for (int k = lowKey; k <= highKey; ++k) {
    const std::vector<Note> want = TargetNotes(bank[static_cast<std::size_t>(k - 21)]);
    const std::vector<Note>& got = back[static_cast<std::size_t>(k)];
    const auto off = [&](Off o, double g, double w) { offs->push_back({name, k, o, g, w}); };
    if (want.empty() != got.empty()) {
      off(want.empty() ? Off::kExtra : Off::kSilent, static_cast<double>(got.size()), static_cast<double>(want.size()));
      continue;
    }
    if (want.empty()) continue;
    ++judged;
    double worst = 0;
    for (const Note& n : want) {
      const double c = NearestCents(n.pitch, got, false);
      if (std::abs(c) > std::abs(worst)) worst = c;
    }
    for (const Note& n : got) {
      const double c = NearestCents(n.pitch, want, true);
      if (std::abs(c) > std::abs(worst)) worst = c;
    }
    if (std::abs(worst) > kCents) off(Off::kPitch, worst, 0);
    // QORV_READBACK_PROBE=preset:key prints what the key plays in both.
    if (const char* probe = std::getenv("QORV_READBACK_PROBE"); probe != nullptr && Format("%s:%d", name.c_str(), k) == probe) {
      for (const auto* side : {&want, &got})
        for (const Note& n : *side)
          std::printf("%s %lld points, loop %lld, at %.1f points/s; %.4f s, level %.2f %.2f, pair %d\n", side == &want ? "bank" : "back",
                      static_cast<long long>(n.pitch.points), static_cast<long long>(n.pitch.loopPoints), n.pitch.rate * n.pitch.factor,
                      n.seconds, n.level[0], n.level[1], n.pair);
    }
    std::vector<Voice> w, g;
    for (const Note& n : want) w.push_back({std::min(n.seconds, kHeld), n.level, n.pair, n.side});
    for (const Note& n : got) g.push_back({std::min(n.seconds, kHeld), n.level, n.pair, n.side});
    const KeySound from = Combine(w), to = Combine(g);
    // The words a sampler keeps around a sample's sound are not heard.
    double guard = 0;
    for (const Note& n : want)
      if (n.pitch.rate > 0) guard = std::max(guard, kGuardPoints / (n.pitch.rate * n.pitch.factor));
    // Nor the SoundFont's shortest delay, attack, hold and decay (2^-10 s
    // each, the decay's 60 dB 0.6 of it), which the read-back holds where
    // the bank's are shorter.
    const double stages = to.seconds > from.seconds ? 3.6 * std::pow(2.0, -10) : 0;
    if (std::abs(to.seconds - from.seconds) > kLengthShare * from.seconds + guard + stages)
      off(Off::kLength, to.seconds, from.seconds);
    for (std::size_t v = 0; v < po::kVelocities.size(); ++v) {
      if (from.level[v] == po::kSilent && to.level[v] == po::kSilent) continue;
      if (ReadBackLevelOff(to.level[v], from.level[v], scaled))
        off(v == 0 ? Off::kLevel127 : Off::kLevel100, to.level[v], from.level[v]);
    }
  }
  return judged;
}

// The presets of a bank file as its read-back holds them, in the read-back's
// order: a preset of the bank each (by its number); the Emulator I's two
// sounds as one keyboard (the lower on its keys, the upper above); the
// SP-12's sounds each on the key of the read-back whose points are the
// sound's (but the words the SP-12 keeps before a sound, and the silent
// point after a sound of one point), the sounds in the order of their
// numbers from the lowest key up.
struct BankKeys {
  std::string name;
  std::array<std::vector<po::Layer>, 88> keys;
};
// The Emulator I's samples are read back at the level its attenuation
// preference gives them, and the SP-12's sounds with the velocity to level
// the velocity preference gives them.
inline std::vector<BankKeys> HeldBy(CallContext& ctx, const Target& t, const po::Bytes& bytes, const po::Sf2Records& back,
                             const po::Bytes& file) {
  std::vector<BankKeys> out;
  if (t.type == kSamplerEmulatorI) {
    BankKeys whole{"Emulator I bank", {}};
    const int attenuation = GetEmuIAttenuationLevel(ctx);
    for (const po::PlayedPreset& p : po::EmuIPresets(bytes, 0, po::kBoth))
      for (std::size_t k = 0; k < 88; ++k)
        for (po::Layer l : p.keys[k]) {
          if (attenuation < 100) l.attenuationDb -= 20 * std::log10(std::max(attenuation, 1) / 100.0);
          whole.keys[k].push_back(l);
        }
    out.push_back(whole);
    return out;
  }
  if (t.type == kSamplerSp12) {
    const std::vector<po::Layer> sounds = po::Sp12Sounds(bytes, po::kBoth);
    BankKeys pads{"SP-12 sounds", {}};
    if (back.presets.size() < 2) return out;
    const auto zones = po::SourceKeys(back, 0, static_cast<po::Measures>(0), &file);
    std::size_t next = 0; // the sounds lie on the keys in the order of their numbers
    for (int k = 21; k <= 108; ++k) {
      if (zones[static_cast<std::size_t>(k)].empty()) continue;
      const po::SourceZone& z = zones[static_cast<std::size_t>(k)].front();
      std::vector<std::int16_t> head;
      for (std::int64_t i = z.first; i < z.last && head.size() < 24; ++i)
        head.push_back(static_cast<std::int16_t>(po::Le(file, back.pointsAt + 2 * static_cast<std::size_t>(i), 2)));
      for (; next < sounds.size(); ++next) {
        const po::Layer& sound = sounds[next];
        bool same = false;
        for (std::size_t lead = 0; lead < sound.head.size() && !same && !head.empty(); ++lead) {
          const std::size_t both = std::min(head.size(), sound.head.size() - lead);
          same = (both == head.size() || sound.points == static_cast<std::int64_t>(lead + both)) &&
                 std::equal(head.begin(), head.begin() + static_cast<std::ptrdiff_t>(both), sound.head.begin() + static_cast<std::ptrdiff_t>(lead)) &&
                 std::all_of(head.begin() + static_cast<std::ptrdiff_t>(both), head.end(), [](std::int16_t v) { return v == 0; });
        }
        if (same) {
          po::Layer l = sound;
          if (Prefs().VelocityToVolume == 1) l.velocityPercent = kSp12VelocityToLevel, l.velocityCurve = 1;
          pads.keys[static_cast<std::size_t>(k - 21)].push_back(l);
          ++next;
          break;
        }
      }
    }
    out.push_back(pads);
    return out;
  }
  const std::vector<po::PlayedPreset> presets = t.type == kSamplerEmaxI || t.type == kSamplerEmaxII ? po::EmaxPresets(bytes, po::kBoth)
                                                : t.type == kSamplerEmulatorII                      ? po::EiiPresets(bytes, po::kBoth)
                                                                                                    : po::EiiiPresets(bytes, po::kBoth);
  for (const po::PlayedPreset& p : presets) out.push_back({p.name, p.keys});
  return out;
}

// The keys of the bank files whose held loops play at another pitch than
// the source's loops there, by more than 20 cents, that the report does not
// name for their pitch: per source preset, the passes a loop makes per
// second, the bank's of its points at the key's rate against those of the
// source's zone nearest to it.
inline std::vector<KeyOff> LoopsOff(const Target& t, const Converted& made, const std::map<int, po::Bytes>& banks,
                             const po::Bytes& font) {
  const po::Sf2Records source = po::ReadSf2Records(font, static_cast<po::Measures>(0));
  std::map<int, std::array<std::vector<po::Layer>, 88>> played;
  for (const auto& [bank, bytes] : banks)
    for (const auto& [number, keys] : PlayedBy(t, bytes, made.names, bank, static_cast<po::Measures>(0))) {
      const ListedItem* item = made.names.Item(bank, number);
      if (item == nullptr || item->source < 0) continue;
      auto& into = played[item->source];
      for (std::size_t k = 0; k < 88; ++k)
        if (into[k].empty()) into[k] = keys[k];
    }
  std::vector<KeyOff> offs;
  for (const auto& [s, keys] : played) {
    const auto zones = po::SourceKeys(source, static_cast<std::size_t>(s), static_cast<po::Measures>(0), &font);
    for (int k = std::max(21, t.lowKey); k <= std::min(108, t.highKey); ++k) {
      double worst = 0;
      for (const po::Layer& l : keys[static_cast<std::size_t>(k - 21)]) {
        if (l.loopPoints < 2 || l.rate <= 0) continue;
        double best = 1e9;
        for (const po::SourceZone& z : zones[static_cast<std::size_t>(k)]) {
          // The loop as the player holds it: one its offsets end before
          // its start loops between its two ends (and one of a zone whose
          // end leaves it a point is still its sample's loop).
          const std::int64_t loop = z.played.looped ? z.played.loopTo - z.played.loopFrom : z.loopTo - z.loopFrom;
          if (loop < 2) continue;
          const double want = source.samples[static_cast<std::size_t>(z.sample)].rate * std::pow(2.0, z.cents / 1200.0) /
                              static_cast<double>(loop);
          const double c = 1200 * std::log2(l.rate * l.factor / static_cast<double>(l.loopPoints) / want);
          if (std::abs(c) < std::abs(best)) best = c;
        }
        if (best != 1e9 && std::abs(best) > std::abs(worst)) worst = best;
      }
      if (const char* probe = std::getenv("QORV_LOOP_PROBE"); probe != nullptr && Format("%d:%d", s, k) == probe) {
        for (const po::SourceZone& z : zones[static_cast<std::size_t>(k)])
          std::printf("source sample %d rate %u loop %lld cents %d\n", z.sample, source.samples[static_cast<std::size_t>(z.sample)].rate,
                      static_cast<long long>(z.played.looped ? z.played.loopTo - z.played.loopFrom : z.loopTo - z.loopFrom), z.cents);
        for (const po::Layer& l : keys[static_cast<std::size_t>(k - 21)])
          std::printf("bank rate %.0f loop %lld factor %.4f\n", l.rate, static_cast<long long>(l.loopPoints), l.factor);
      }
      if (std::abs(worst) > 20 && !made.names.Names(s, k, testing::kNamedPitch))
        offs.push_back({Format("P%03d %s", s, po::PresetName(source, static_cast<std::size_t>(s)).c_str()), k, Off::kPitch, worst, 0});
    }
  }
  return offs;
}

// The names of the bank files' presets that stand for source presets of
// other names, with those names ("Synth String: Synth Strings 1, Synth
// Strings 3"): names cut to the family's few characters stay apart.
inline std::string SharedNames(const Target& t, const Converted& made, const std::map<int, po::Bytes>& banks, const po::Bytes& font) {
  if (t.type == kSamplerEmulatorI || t.type == kSamplerSp12) return {};
  const po::Sf2Records source = po::ReadSf2Records(font, static_cast<po::Measures>(0));
  std::map<std::string, std::set<std::string>> sources; // of each name
  for (const auto& [bank, bytes] : banks) {
    const std::vector<po::PlayedPreset> presets = t.type == kSamplerEmaxI || t.type == kSamplerEmaxII ? po::EmaxPresets(bytes, static_cast<po::Measures>(0))
                                                  : t.type == kSamplerEmulatorII ? po::EiiPresets(bytes, static_cast<po::Measures>(0))
                                                                                 : po::EiiiPresets(bytes, static_cast<po::Measures>(0));
    for (const po::PlayedPreset& p : presets) {
      const ListedItem* item = made.names.Item(bank, p.number);
      if (item == nullptr || item->source < 0) continue;
      std::string name = p.name;
      while (!name.empty() && name.back() == ' ') name.pop_back();
      std::string from = po::PresetName(source, static_cast<std::size_t>(item->source));
      while (!from.empty() && from.back() == ' ') from.pop_back();
      sources[name].insert(from);
    }
  }
  std::string out;
  for (const auto& [name, from] : sources) {
    if (from.size() < 2) continue;
    out += name + ":";
    for (const std::string& f : from) out += " " + f + ",";
    out.back() = '\n';
  }
  return out;
}

class GmReadBackTest : public GmAcceptanceTest {
protected:
  // The bank file through the screens to a SoundFont: the family's bank
  // files, the file, its conversion to SOUNDFONT2 in BATCH; the SoundFont's
  // bytes.
  po::Bytes ReadBack(const Target& t, const po::Bytes& bank) {
    const auto path = std::find_if(ReadBackPaths().begin(), ReadBackPaths().end(),
                                   [&](const ReadBackPath& p) { return p.type == t.type; });
    EXPECT_NE(path, ReadBackPaths().end());
    if (path == ReadBackPaths().end()) return {};
    for (const std::string& f : apptest::FilesUnder(drive.hostRoot()))
      if (f.rfind("Images/", 0) == 0 || f.rfind("Logs/QORVCOPY", 0) == 0) std::filesystem::remove(drive.Host(f));
    EXPECT_TRUE(drive.WriteHostFile(std::string("Images/READ.") + t.extension, std::string(bank.begin(), bank.end())));
    std::vector<apptest::ConversionWalker::Step> steps;
    for (const std::string& m : path->menus) steps.push_back({"", m, ""});
    steps.push_back({"READ", "READ", "\r"});
    steps.push_back({"Convert to Other Sampler Format", "Convert to Other Sampler Format", ""});
    steps.push_back({"SELECT TARGET SAMPLER FORMAT", "SOUNDFONT2", ""});
    steps.push_back({"(BATCH)", "", "01\r"});
    apptest::ConversionWalker::Step report{"REPORT: ", "", "\x1b"};
    report.enter = true;
    steps.push_back(report);
    ApplicationState again;
    EXPECT_EQ(StartApplication(again), StartOutcome::kReady);
    apptest::ConversionWalker walk(console, t.name, steps);
    try {
      RunMainLoop(again);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
    again.log.reset();
    again.ctx.logFile = nullptr;
    EXPECT_TRUE(walk.Done());
    for (const std::string& problem : walk.problems) ADD_FAILURE() << problem;
    if (!walk.seen.empty()) {
      const std::string report = apptest::ShowRows(walk.seen.back());
      EXPECT_EQ(report.find("errorcode"), std::string::npos) << report;
      EXPECT_NE(report.find("HAS BEEN CONVERTED TO"), std::string::npos) << report;
    }
    for (const std::string& f : apptest::FilesUnder(drive.hostRoot()))
      if (apptest::Extension(f) == "SF2") {
        const std::string bytes = drive.ReadHostFile(f);
        // QORV_READBACK_KEEP=folder keeps the read-backs there, to be heard,
        // with the bank files they were read from.
        if (const char* keep = std::getenv("QORV_READBACK_KEEP")) {
          std::ofstream(Format("%s/%s_%d.sf2", keep, Letters(t.name).c_str(), ++kept_), std::ios::binary) << bytes;
          std::ofstream(Format("%s/%s_%d.%s", keep, Letters(t.name).c_str(), kept_, t.extension), std::ios::binary)
              .write(reinterpret_cast<const char*>(bank.data()), static_cast<std::streamsize>(bank.size()));
        }
        return po::Bytes(bytes.begin(), bytes.end());
      }
    std::string seen;
    for (const auto& screen : walk.seen) seen += apptest::ShowRows(screen) + "----\n";
    ADD_FAILURE() << "no SoundFont made\n" << seen;
    return {};
  }

  // The SoundFont converted through the screens to the target's bank
  // files and each of them read back: the keys of the read-backs that play
  // otherwise than the bank files' bytes give them, the held loops off that
  // the report does not name, and the names under which presets of other
  // source names stand.
  struct ReadBackJudged {
    Converted made;
    std::vector<KeyOff> offs, loops;
    int judged = 0; // keys
    std::string sharedNames;
  };
  ReadBackJudged JudgeReadBack(const po::Bytes& font, const Target& t) {
    ReadBackJudged out;
    out.made = Convert(font, t);
    std::map<int, po::Bytes> banks;
    for (const auto& [bank, file] : out.made.files) {
      const std::string text = drive.ReadHostFile(file);
      banks[bank] = po::Bytes(text.begin(), text.end());
    }
    for (const auto& [bank, bytes] : banks) {
      const po::Bytes back = ReadBack(t, bytes);
      const po::Sf2Records heard = po::ReadSf2Records(back, po::kSound);
      if (!heard.ok) {
        ADD_FAILURE() << t.name << " bank " << bank << " read back to no SoundFont";
        continue;
      }
      std::size_t p = 0;
      for (const auto& [name, keys] : HeldBy(app.ctx, t, bytes, heard, back)) {
        const std::string preset = Format("%d:%s", bank, name.c_str());
        if (p + 1 >= heard.presets.size()) {
          out.offs.push_back({preset, 0, Off::kPreset, 0, 0});
          continue;
        }
        if (t.type != kSamplerEmulatorI && t.type != kSamplerSp12) {
          EXPECT_EQ(po::PresetName(heard, p), name) << "bank " << bank;
        }
        const bool scaled = t.type == kSamplerEmulatorI && GetEmuIAttenuationLevel(app.ctx) < 100;
        out.judged += CompareKeys(preset, keys, ReadBackNotes(heard, p, back), t.lowKey, t.highKey, &out.offs, scaled);
        ++p;
      }
      EXPECT_EQ(p + 1, heard.presets.size()) << t.name << " bank " << bank << ": the read-back holds presets the bank does not";
    }
    out.sharedNames = SharedNames(t, out.made, banks, font);
    out.loops = LoopsOff(t, out.made, banks, font);
    return out;
  }

private:
  int kept_ = 0;
};

} // namespace
} // namespace qorv
