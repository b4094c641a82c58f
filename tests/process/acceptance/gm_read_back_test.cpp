// QORV reads what it writes: a SoundFont converted through the screens to a
// target's bank files, and each bank file converted back through the screens
// to a SoundFont, as a user would to hear it. Every key of the read-back
// plays at the pitch, for the length and at the level that the bank file's
// own bytes give, as the independent readers of the acceptance test find
// them in both. And every held loop of the bank files plays the source's
// loop at its pitch or the report names the key: the passes of the loop's
// points per second tell the pitch of a sound that is no sine.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/screen_walker.h"
#include "base/format.h"
#include "process/acceptance/gm_conversion.h"
#include "samplers/emu1/emu1_samples.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

// The way through the screens to a family's bank files.
struct ReadBackPath {
  SamplerType type;
  std::vector<std::string> menus;
};
const std::vector<ReadBackPath>& ReadBackPaths() {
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

class GmReadBackTest : public GmConversionTest {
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
        // QORV_READBACK_KEEP=folder keeps the read-backs there, to be heard.
        if (const char* keep = std::getenv("QORV_READBACK_KEEP"))
          std::ofstream(Format("%s/%s_%d.sf2", keep, Letters(t.name).c_str(), ++kept_), std::ios::binary) << bytes;
        return po::Bytes(bytes.begin(), bytes.end());
      }
    std::string seen;
    for (const auto& screen : walk.seen) seen += apptest::ShowRows(screen) + "----\n";
    ADD_FAILURE() << "no SoundFont made\n" << seen;
    return {};
  }

private:
  int kept_ = 0;
};

// Tolerances of the read-back against the bank's bytes: what the
// SoundFont's units round.
constexpr double kCents = 5, kLengthShare = 0.02, kDb = 0.5, kGuardPoints = 42;
// The velocity to level, in percent, that an SP-12 sound is read back
// with where the velocity preference asks for one.
constexpr double kSp12VelocityToLevel = 45;
// A note held longer than this is held: the SoundFont's longest decay
// is some 100 s.
constexpr double kHeld = 30;

// A note a layer or zone of a key plays: the pitch of its points and of its
// loop, how long it sounds while the key is held and its level at the
// judged velocities.
struct Note {
  po::Layer pitch;
  double seconds;
  std::array<double, 2> level;
  int pair;
};
std::vector<Note> TargetNotes(const std::vector<po::Layer>& layers) {
  std::vector<Note> notes;
  for (const po::Layer& l : layers)
    notes.push_back({l, po::Seconds(l), {po::LevelAt(l, po::kVelocities[0]), po::LevelAt(l, po::kVelocities[1])}, l.pairedWith});
  return notes;
}
// What each key of a preset of the read-back plays: its zones, each with
// the points it plays as they lie in the SoundFont moved by its tuning.
std::array<std::vector<Note>, 128> ReadBackNotes(const po::Sf2Records& f, std::size_t preset, const po::Bytes& file) {
  std::array<std::vector<Note>, 128> keys;
  const auto zones = po::SourceKeys(f, preset, po::kSound, &file);
  for (std::size_t k = 0; k < zones.size(); ++k)
    for (const po::SourceZone& z : zones[k]) {
      std::vector<std::int16_t> points;
      for (std::int64_t i = std::max<std::int64_t>(z.first, 0); i < z.last; ++i) {
        const std::size_t at = f.pointsAt + 2 * static_cast<std::size_t>(i);
        if (at + 1 >= f.pointsEnd) break;
        points.push_back(static_cast<std::int16_t>(po::Le(file, at, 2)));
      }
      const double rate = f.samples[static_cast<std::size_t>(z.sample)].rate;
      const po::Layer heard = po::Moved(po::SoundOf(points, rate, z.loopFrom, z.loopTo, static_cast<po::Measures>(0)), std::pow(2.0, z.cents / 1200.0));
      keys[k].push_back({heard, z.seconds, z.level, z.pairedWith});
    }
  return keys;
}
// How far one note plays from another, in cents, by the rates at which
// they play their points: the passes of their loops per second where both
// loop, else their points per second where they hold the same points (but
// the words a sampler keeps around a sound), else the passes of all their
// points.
double CentsBetween(const po::Layer& a, const po::Layer& b) {
  const double ra = a.rate * a.factor, rb = b.rate * b.factor;
  if (ra <= 0 || rb <= 0) return 1e9;
  if (a.loopPoints > 1 && b.loopPoints > 1)
    return 1200 * std::log2(rb / static_cast<double>(b.loopPoints) / (ra / static_cast<double>(a.loopPoints)));
  if (std::abs(a.points - b.points) <= kGuardPoints) return 1200 * std::log2(rb / ra);
  return 1200 * std::log2(rb / static_cast<double>(std::max<std::int64_t>(1, b.points)) / (ra / static_cast<double>(std::max<std::int64_t>(1, a.points))));
}
// The note of the list nearest in pitch to the note, in cents; 1e9 for an
// empty list.
double NearestCents(const po::Layer& note, const std::vector<Note>& list, bool fromList) {
  double best = 1e9;
  for (const Note& n : list) {
    const double c = fromList ? CentsBetween(n.pitch, note) : CentsBetween(note, n.pitch);
    if (std::abs(c) < std::abs(best)) best = c;
  }
  return best;
}

enum class Off { kPitch, kLength, kLevel127, kLevel100, kSilent, kExtra, kPreset };
const char* OffName(Off o) {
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
std::string Describe(const std::vector<KeyOff>& offs) {
  std::map<std::pair<std::string, int>, std::vector<const KeyOff*>> by;
  for (const KeyOff& o : offs) by[{o.preset, static_cast<int>(o.off)}].push_back(&o);
  std::string out;
  for (const auto& [key, list] : by) {
    std::string runs;
    for (std::size_t i = 0; i < list.size();) {
      std::size_t j = i;
      while (j + 1 < list.size() && list[j + 1]->key == list[j]->key + 1) ++j;
      runs += Format(" %d-%d", list[i]->key, list[j]->key);
      i = j + 1;
    }
    out += Format("  %-16s %-9s%s (%.2f vs %.2f)\n", key.first.c_str(), OffName(static_cast<Off>(key.second)), runs.c_str(),
                  list.front()->got, list.front()->want);
  }
  return out;
}

// Every key of a preset of the bank against its read-back; the number of
// keys judged.
int CompareKeys(const std::string& name, const std::array<std::vector<po::Layer>, 88>& bank,
                const std::array<std::vector<Note>, 128>& back, int lowKey, int highKey, std::vector<KeyOff>* offs) {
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
    for (const Note& n : want) w.push_back({std::min(n.seconds, kHeld), n.level, n.pair});
    for (const Note& n : got) g.push_back({std::min(n.seconds, kHeld), n.level, n.pair});
    const KeySound from = Combine(w), to = Combine(g);
    // The words a sampler keeps around a sample's sound are not heard.
    double guard = 0;
    for (const Note& n : want)
      if (n.pitch.rate > 0) guard = std::max(guard, kGuardPoints / (n.pitch.rate * n.pitch.factor));
    if (std::abs(to.seconds - from.seconds) > kLengthShare * from.seconds + guard)
      off(Off::kLength, to.seconds, from.seconds);
    for (std::size_t v = 0; v < po::kVelocities.size(); ++v) {
      if (from.level[v] == po::kSilent && to.level[v] == po::kSilent) continue;
      if (from.level[v] == po::kSilent || to.level[v] == po::kSilent || std::abs(to.level[v] - from.level[v]) > kDb)
        off(v == 0 ? Off::kLevel127 : Off::kLevel100, to.level[v], from.level[v]);
    }
  }
  return judged;
}

// The presets of a bank file as its read-back holds them, in the read-back's
// order: a preset of the bank each (by its number); the Emulator I's two
// sounds as one keyboard (the lower on its keys, the upper above); the
// SP-12's sounds each on the key of the read-back whose points are the
// sound's (but the words the SP-12 keeps before a sound), the sounds in the
// order of their numbers from the lowest key up.
struct BankKeys {
  std::string name;
  std::array<std::vector<po::Layer>, 88> keys;
};
// The Emulator I's samples are read back at the level its attenuation
// preference gives them, and the SP-12's sounds with the velocity to level
// the velocity preference gives them.
std::vector<BankKeys> HeldBy(CallContext& ctx, const Target& t, const po::Bytes& bytes, const po::Sf2Records& back,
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
        for (std::size_t lead = 0; lead + head.size() <= sound.head.size() && !same && !head.empty(); ++lead)
          same = std::equal(head.begin(), head.end(), sound.head.begin() + static_cast<std::ptrdiff_t>(lead));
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
std::vector<KeyOff> LoopsOff(const Target& t, const Converted& made, const std::map<int, po::Bytes>& banks,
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
          if (z.loopTo - z.loopFrom < 2) continue;
          const double want = source.samples[static_cast<std::size_t>(z.sample)].rate * std::pow(2.0, z.cents / 1200.0) /
                              static_cast<double>(z.loopTo - z.loopFrom);
          const double c = 1200 * std::log2(l.rate * l.factor / static_cast<double>(l.loopPoints) / want);
          if (std::abs(c) < std::abs(best)) best = c;
        }
        if (best != 1e9 && std::abs(best) > std::abs(worst)) worst = best;
      }
      if (const char* probe = std::getenv("QORV_LOOP_PROBE"); probe != nullptr && Format("%d:%d", s, k) == probe) {
        for (const po::SourceZone& z : zones[static_cast<std::size_t>(k)])
          std::printf("source sample %d rate %u loop %lld cents %d\n", z.sample, source.samples[static_cast<std::size_t>(z.sample)].rate,
                      static_cast<long long>(z.loopTo - z.loopFrom), z.cents);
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
std::string SharedNames(const Target& t, const Converted& made, const std::map<int, po::Bytes>& banks, const po::Bytes& font) {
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

// What is left to mend: per case, the presets whose held loops play off
// and are not named. A case that leaves more fails, and so does one that
// leaves fewer, so that the table only shrinks.
struct LoopsLeft {
  const char* conversion;
  int presets;
};
// None is left: a case that leaves one adds its row.
constexpr std::array<LoopsLeft, 0> kLoopsLeft{};

// A General MIDI bank, or the named presets of it with their points as
// they are, converted through the screens to a target and every bank file
// read back through the screens: every key plays as the bank file's bytes
// give it.
struct ReadBackCase {
  const char* bank;
  std::vector<std::string> presets; // all when empty
  std::size_t target;
};
void PrintTo(const ReadBackCase& c, std::ostream* os) { *os << c.bank << " to " << Targets()[c.target].name; }

class GmReadBack : public GmReadBackTest, public ::testing::WithParamInterface<ReadBackCase> {};

TEST_P(GmReadBack, EveryKeyPlaysAsTheBankFileGivesIt) {
  const ReadBackCase& c = GetParam();
  const Target& t = Targets()[c.target];
  po::Bytes font = po::FileBytes(c.bank);
  ASSERT_FALSE(font.empty()) << c.bank << " is missing";
  if (!c.presets.empty()) {
    const po::Sf2Records whole = po::ReadSf2Records(font, po::kPitch);
    ASSERT_TRUE(whole.ok);
    font = po::SineCopy(whole, c.presets, &font);
    ASSERT_EQ(po::ReadSf2Records(font, po::kPitch).presets.size(), c.presets.size() + 1);
  }
  const Converted made = Convert(font, t);
  std::map<int, po::Bytes> banks;
  for (const auto& [bank, file] : made.files) {
    const std::string text = drive.ReadHostFile(file);
    banks[bank] = po::Bytes(text.begin(), text.end());
  }
  std::vector<KeyOff> offs;
  int judged = 0;
  for (const auto& [bank, bytes] : banks) {
    const po::Bytes back = ReadBack(t, bytes);
    const po::Sf2Records heard = po::ReadSf2Records(back, po::kSound);
    ASSERT_TRUE(heard.ok) << t.name << " bank " << bank << " read back to no SoundFont";
    std::size_t p = 0;
    for (const auto& [name, keys] : HeldBy(app.ctx, t, bytes, heard, back)) {
      const std::string preset = Format("%d:%s", bank, name.c_str());
      if (p + 1 >= heard.presets.size()) {
        offs.push_back({preset, 0, Off::kPreset, 0, 0});
        continue;
      }
      if (t.type != kSamplerEmulatorI && t.type != kSamplerSp12) {
        EXPECT_EQ(po::PresetName(heard, p), name) << "bank " << bank;
      }
      judged += CompareKeys(preset, keys, ReadBackNotes(heard, p, back), t.lowKey, t.highKey, &offs);
      ++p;
    }
    EXPECT_EQ(p + 1, heard.presets.size()) << t.name << " bank " << bank << ": the read-back holds presets the bank does not";
  }
  EXPECT_GT(judged, 0);
  EXPECT_EQ(SharedNames(t, made, banks, font), "") << t.name << ": presets of other source names under one name";
  EXPECT_TRUE(offs.empty()) << t.name << ": " << offs.size() << " faults on the " << judged << " keys judged\n" << Describe(offs);
  const std::vector<KeyOff> loops = LoopsOff(t, made, banks, font);
  std::set<std::string> presets;
  for (const KeyOff& o : loops) presets.insert(o.preset);
  const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  int left = 0;
  for (const LoopsLeft& l : kLoopsLeft)
    if (name.ends_with(std::string("/") + l.conversion)) left = l.presets;
  EXPECT_LE(static_cast<int>(presets.size()), left) << t.name << ": held loops off and not named\n" << Describe(loops) << made.reportText;
  EXPECT_GE(static_cast<int>(presets.size()), left) << "fewer presets left than the table says\n" << Describe(loops);
}

std::vector<ReadBackCase> ReadBackCases() {
  // FluidR3_GM's presets of the shapes its read-backs were heard off in.
  const std::vector<std::string> fluid{"Synth Strings 1", "Synth Strings 3", "Whistle",    "Power 3",
                                       "Orchestra Kit",   "Melodic Tom",     "Melo Tom 2", "Saw Wave"};
  // Short loops at rates the Emax keeps at lower ones, and at 44.1 kHz.
  static const std::string loopRates = std::string(QORV_SOURCE_DIR) + "/tests/fixtures/sf2/loop_rates.sf2";
  static const std::string shortLoops = std::string(QORV_SOURCE_DIR) + "/tests/fixtures/sf2/short_loops.sf2";
  std::vector<ReadBackCase> cases;
  for (std::size_t t = 0; t < Targets().size(); ++t) cases.push_back({kTimGm, {}, t});
  for (std::size_t t = 0; t < Targets().size(); ++t) cases.push_back({kFluidGm, fluid, t});
  for (std::size_t t = 0; t < Targets().size(); ++t) cases.push_back({loopRates.c_str(), {}, t});
  for (std::size_t t = 0; t < Targets().size(); ++t) cases.push_back({shortLoops.c_str(), {}, t});
  // QORV_READBACK_WHOLE=1 adds the whole of FluidR3_GM (some 40 s here).
  if (std::getenv("QORV_READBACK_WHOLE") != nullptr)
    for (std::size_t t = 0; t < Targets().size(); ++t) cases.push_back({kFluidGm, {}, t});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(GeneralMidiBanks, GmReadBack, ::testing::ValuesIn(ReadBackCases()),
                         [](const ::testing::TestParamInfo<ReadBackCase>& info) {
                           const std::string path = info.param.bank;
                           const std::string bank = path.find("Fluid") != std::string::npos ? "FluidR3"
                                                    : path.find("TimGM") != std::string::npos ? "TimGM6mb"
                                                    : path.find("loop_rates") != std::string::npos ? "LoopRates"
                                                                                                   : "ShortLoops";
                           return bank + (info.param.bank == std::string(kFluidGm) && info.param.presets.empty() ? "Whole" : "") + Letters(Targets()[info.param.target].name);
                         });

} // namespace
} // namespace qorv
