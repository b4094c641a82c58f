// Presets of the General MIDI SoundFonts that the distributions ship, and
// crafted SoundFonts of their shapes, converted to the E-mu families: every
// key plays the source's pitch within 20 cents, as the target bank's bytes
// say, or the report names the preset with the keys. The sources' points are
// sines of a period per sample, so that each key's pitch is read from the
// points the bank holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bank/parameter_encodings.h"
#include "base/format.h"
#include "catalogue/conversion_catalogue.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "prefs/default_folders.h"
#include "prefs/preference_tables.h"
#include "process/flow_results.h"
#include "process/generate_convert.h"
#include "process/pitch/key_pitch_oracle.h"
#include "reports/report_test_support.h"
#include "samplers/sf2/sf2_file_list.h"
#include "samplers/sf2/sf2_parser.h"
#include "wav/wav_test_support.h"

namespace qorv {
namespace {

using namespace testing;
namespace po = pitchoracle;

std::string Extension(SamplerType family) {
  static const std::map<int, std::string> extensions{{0, "EB1"}, {1, "EB2"}, {2, "EII"}, {3, "E3B"}, {4, "E3X"}, {10, "ESI"}};
  return extensions.at(family.value());
}

class GmPitchTest : public WavTest {
protected:
  void SetUp() override {
    WavTest::SetUp();
    PrefTables().AttenuationEnabled.fill(0);
    PrefTables().AmplificationEnabled.fill(0);
  }
  // The SoundFont bytes as a file of the program's drive, read by QORV.
  void LoadSoundFont(const po::Bytes& bytes, const std::string& folder) {
    ASSERT_TRUE(drive_->MakeHostFolder("QORV/" + folder));
    ASSERT_TRUE(drive_->WriteHostFile("QORV/" + folder + "/IN.SF2", std::string(bytes.begin(), bytes.end())));
    InitLocation(ctx, &location_);
    location_.imageType = kImageTypeSoundFontBank;
    location_.name = "IN.SF2";
    location_.fullPath = Win(folder + "\\IN.SF2");
    location_.status = 1;
    Sf2InfoHeader header;
    sf2_ = Sf2Bank{};
    ResultRecord r = LoadSf2File(ctx, location_, header);
    if (r.ok()) r = ParseSf2Pdta(ctx, header, sf2_);
    ASSERT_TRUE(r.ok()) << r.text;
  }
  // Converts the loaded SoundFont to the family's bank files in the folder
  // with the settings the process takes from the preferences; the files and
  // the report's lines.
  std::vector<std::string> Convert(SamplerType target, const std::string& folder, std::vector<std::string>* report) {
    EXPECT_TRUE(drive_->MakeHostFolder("QORV/" + folder));
    const ImageType imageType = GetSamplerBankImageType(ctx, target);
    SamplerFormat format;
    ResultRecord r = BuildSamplerFormat(ctx, 0, target, imageType, &format);
    EXPECT_TRUE(r.ok()) << r.text;
    ConversionRequest request;
    FileNameRecord targetFile;
    request.targetName = &targetFile;
    request.sourceSf2Bank = &sf2_;
    request.itemLocation = &location_;
    request.conversionKind = 1;
    request.lastKind = 1;
    targetFile.baseName = "OUT";
    targetFile.folder = Win(folder + "\\");
    targetFile.extension = Extension(target);
    targetFile.location.imageType = imageType;
    request.settings.sourceSamplerType = kSamplerSoundFont;
    request.settings.targetSamplerType = target;
    request.settings.targetImageType = imageType;
    TakeFormatSettings(format, request.settings);
    r = GenerateAndConvertBank(ctx, request, {.progressShare = 1000});
    EXPECT_TRUE(r.ok()) << r.text;
    if (report != nullptr && request.reportScreen) *report = ReportTexts(*request.reportScreen.get());
    return Names(folder);
  }
  po::Bytes Host(const std::string& relative) const {
    const std::string s = drive_->ReadHostFile("QORV/" + relative);
    return po::Bytes(s.begin(), s.end());
  }
  LocationRecord location_;
  Sf2Bank sf2_;
};

// The families and their keyboards (MIDI keys).
struct Target {
  SamplerType type;
  const char* name;
  int lowKey, highKey;
};
const std::vector<Target>& Targets() {
  static const std::vector<Target> targets{{kSamplerEmaxI, "Emax-I", 21, 108},       {kSamplerEmaxII, "Emax II", 21, 108},
                                           {kSamplerEmulatorII, "Emulator II", 36, 96}, {kSamplerEmulatorIII, "Emulator III", 21, 108},
                                           {kSamplerEmulatorIIIX, "Emulator IIIX", 21, 108}, {kSamplerEsi, "ESI", 21, 108}};
  return targets;
}

// A preset's line of the report: the bank's number for it, the source's,
// and the key ranges it names (MIDI keys), or whether it is marked as a
// transposition problem without keys.
struct ReportedPreset {
  int number = 0, source = 0;
  std::vector<std::pair<int, int>> named;
  bool marked = false;
  std::string line;
};

// The preset lines of each bank section of a report, in bank order.
std::vector<std::vector<ReportedPreset>> ReportedPresets(CallContext& ctx, const std::vector<std::string>& report) {
  std::map<std::string, int> keyOf;
  for (int k = 0; k < kPresetKeyCount; ++k) keyOf[NoteName(ctx, k)] = k + 21;
  // The runs "low-->high" of a note's text, each between blanks or commas.
  const auto runsOf = [&](const std::string& t, std::vector<std::pair<int, int>>& into) {
    const auto note = [](char c) { return c != ' ' && c != ',' && c != '!'; };
    for (std::size_t arrow = t.find("-->"); arrow != std::string::npos; arrow = t.find("-->", arrow + 3)) {
      std::size_t from = arrow, to = arrow + 3;
      while (from > 0 && note(t[from - 1])) --from;
      while (to < t.size() && note(t[to])) ++to;
      const std::string low = t.substr(from, arrow - from), high = t.substr(arrow + 3, to - arrow - 3);
      if (keyOf.contains(low) && keyOf.contains(high)) into.emplace_back(keyOf[low], keyOf[high]);
    }
  };
  std::vector<std::vector<ReportedPreset>> banks;
  bool presets = false;
  std::size_t indent = 0; // of the last preset line
  for (const std::string& line : report) {
    const std::size_t text = line.find_first_not_of(' ');
    if (text == std::string::npos) continue;
    const std::string t = line.substr(text);
    if (t.rfind("Bank ", 0) == 0) banks.emplace_back(), presets = false;
    if (t == "Presets:") presets = true;
    if (t == "Samples:" || t == "Voices:" || t.rfind("Presets that have NOT", 0) == 0) presets = false;
    const std::size_t origin = t.find("(original: P");
    // A preset line too long for its column goes on, further in, on the next.
    if (presets && !banks.empty() && !banks.back().empty() && origin == std::string::npos && text > indent) {
      runsOf(t, banks.back().back().named);
      banks.back().back().line += " " + t;
      continue;
    }
    if (!presets || banks.empty() || t[0] != 'P' || origin == std::string::npos) continue;
    ReportedPreset p;
    p.line = t;
    p.number = std::atoi(t.c_str() + 1);
    p.source = std::atoi(t.c_str() + origin + 12);
    p.marked = t.find("Transposition problem") != std::string::npos;
    if (const std::size_t at = t.find("problem in "); at != std::string::npos) runsOf(t.substr(at + 11), p.named);
    indent = text;
    banks.back().push_back(p);
  }
  return banks;
}

// A target preset judged against its source: the keys that play off (MIDI
// key, cents) and those the report does not name, and the silent keys.
struct Verdict {
  std::string name;
  int source = -1;
  std::vector<std::pair<int, double>> off, unnamed;
  std::vector<int> silent;
  // The keys on the keyboard that end a range the line names and play in
  // tune: a named range holds only keys that play off from its first to
  // its last.
  std::vector<int> namedInTune;
};

// The number of a bank file among the conversion's files: OUT_3.EB2 is the
// third, OUT.EB2 the only one.
int FileBank(const std::string& file) {
  const std::size_t bar = file.find('_');
  return bar == std::string::npos ? 1 : std::atoi(file.c_str() + bar + 1);
}

class GmPitchCheck : public GmPitchTest {
protected:
  // Converts the sine copy of the named presets of the SoundFont at the
  // path to the family and judges every preset of every bank made.
  // With `reach`, the Emulator III plays each key within its playback rates
  // and the Emax-I no higher than its sample's rate lets it.
  std::vector<Verdict> Judge(const po::Sf2Records& sines, const Target& t, std::string* reportText = nullptr,
                             bool reach = false) {
    std::vector<std::string> report;
    const std::string folder = Format("Out%d_%d", t.type.value(), ++conversions_);
    const std::vector<std::string> files = Convert(t.type, folder, &report);
    if (reportText != nullptr)
      for (const std::string& line : report) *reportText += line + "\n";
    const std::vector<std::vector<ReportedPreset>> banks = ReportedPresets(ctx, report);
    std::vector<Verdict> verdicts;
    for (const std::string& file : files) {
      const po::Bytes bytes = Host(folder + "/" + file);
      const std::vector<po::PlayedPreset> played = t.type == kSamplerEmulatorII ? po::EiiPresets(bytes)
                                                   : t.type == kSamplerEmaxI || t.type == kSamplerEmaxII
                                                       ? po::EmaxPresets(bytes, po::kBoth, reach)
                                                       : po::EiiiPresets(bytes, po::kBoth, reach);
      const std::size_t bank = static_cast<std::size_t>(FileBank(file) - 1);
      for (const po::PlayedPreset& p : played) {
        Verdict v;
        v.name = Format("%s %s P%d %s", t.name, file.c_str(), p.number, p.name.c_str());
        const ReportedPreset* line = nullptr;
        if (bank < banks.size())
          for (const ReportedPreset& r : banks[bank])
            if (r.number == p.number) line = &r;
        if (line == nullptr || line->source < 0 || static_cast<std::size_t>(line->source) + 1 >= sines.presets.size()) {
          v.name += " (no report line)";
          verdicts.push_back(v);
          continue;
        }
        v.source = line->source;
        v.name += " [" + line->line + "]";
        const auto keys = po::SourceKeys(sines, static_cast<std::size_t>(line->source));
        for (int k = t.lowKey; k <= t.highKey; ++k) {
          const auto& want = keys[static_cast<std::size_t>(k)];
          const auto& got = p.keys[static_cast<std::size_t>(k - 21)];
          if (want.empty()) continue;
          if (got.empty()) v.silent.push_back(k);
          double worst = 0;
          for (const po::Layer& l : got) {
            const double off = CentsOff(l, want);
            if (std::abs(off) > std::abs(worst)) worst = off;
          }
          if (std::abs(worst) <= 20) continue;
          v.off.emplace_back(k, worst);
          const bool named = std::any_of(line->named.begin(), line->named.end(),
                                         [k](const std::pair<int, int>& n) { return n.first <= k && k <= n.second; });
          if (!named) v.unnamed.emplace_back(k, worst);
        }
        const auto off = [&](int k) {
          return KeyPlaysOff(p.keys[static_cast<std::size_t>(k - 21)], keys[static_cast<std::size_t>(k)], 20) ||
                 std::any_of(v.off.begin(), v.off.end(), [k](const std::pair<int, double>& o) { return o.first == k; });
        };
        for (const auto& [low, high] : line->named)
          for (const int end : {std::max(low, t.lowKey), std::min(high, t.highKey)})
            if (end <= std::min(high, t.highKey) && !keys[static_cast<std::size_t>(end)].empty() &&
                !p.keys[static_cast<std::size_t>(end - 21)].empty() && !off(end))
              v.namedInTune.push_back(end);
        verdicts.push_back(v);
      }
    }
    return verdicts;
  }
  int conversions_ = 0;
};

std::string Keys(const std::vector<std::pair<int, double>>& keys) {
  std::string out;
  for (const auto& [k, c] : keys) out += Format(" %d:%+.0f", k, c);
  return out;
}
std::string Keys(const std::vector<int>& keys) {
  std::string out;
  for (const int k : keys) out += Format(" %d", k);
  return out;
}

// The records of a SoundFont file, of the fixtures folder or installed,
// read once for the cases that ask them.
const po::Sf2Records& Records(const std::string& path) {
  static std::map<std::string, po::Sf2Records> read;
  const auto known = read.find(path);
  return known != read.end() ? known->second : read.emplace(path, po::ReadSf2Records(po::FileBytes(path))).first->second;
}
std::string Fixture(const std::string& name) { return std::string(QORV_SOURCE_DIR) + "/tests/fixtures/sf2/" + name; }
constexpr const char* kTimGm = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr const char* kFluidGm = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

// Presets whose zones are rooted one, two and more octaves above the
// keyboard, as the General MIDI banks hold them, converted to the Emax and
// Emulator III families: every key plays the source's pitch within 20
// cents, through copies of the samples that sound the octaves away.
TEST_F(GmPitchCheck, RootsAboveTheKeyboardKeepTheirPitchOnTheEmaxAndEmulatorIIIFamilies) {
  const struct {
    std::string path;
    std::vector<std::string> presets;
  } sources[] = {{Fixture("octave_roots.sf2"), {"Piano 1", "Echo Drops", "Celesta"}},
                 {kTimGm, {"Echo Drops", "Charang", "Church Organ", "Celesta", "Goblin", "Soundtrack"}}};
  int judged = 0;
  for (const auto& source : sources) {
    const po::Sf2Records& records = Records(source.path);
    ASSERT_TRUE(records.ok) << source.path;
    const po::Sf2Records sines = po::ReadSf2Records(po::SineCopy(records, source.presets));
    LoadSoundFont(po::SineCopy(records, source.presets), Format("Src%d", judged));
    for (const Target& t : Targets()) {
      if (t.type == kSamplerEmulatorII) continue;
      std::string report;
      for (const Verdict& v : Judge(sines, t, &report)) {
        EXPECT_GE(v.source, 0) << v.name;
        EXPECT_TRUE(v.off.empty()) << v.name << " plays keys off:" << Keys(v.off) << "\n" << report;
        ++judged;
      }
    }
  }
  EXPECT_EQ(judged, 5 * (3 + 6));
}

// Presets of the General MIDI banks and crafted ones of their shapes on the
// Emulator II: zones further than its voices reach from their roots play
// copies of their samples octaves away where a bank holds them, short loops
// resampled to its rate keep their pitch, and what still plays off is named
// on the preset's line with its keys.
TEST_F(GmPitchCheck, TheEmulatorIIKeepsEveryKeysPitchOrNamesTheKeys) {
  const struct {
    std::string path;
    std::vector<std::string> presets;
    std::vector<std::string> exact; // presets whose every key plays at its pitch
  } sources[] = {{Fixture("short_loops.sf2"), {"Contrabass", "Nylon Guitar", "Music Box"}, {"Contrabass", "Nylon Guitar", "Music Box"}},
                 {Fixture("wide_zones.sf2"), {"Piano 1", "Grand"}, {"Piano 1"}},
                 {kTimGm,
                  {"Contrabass", "Nylon Guitar", "Synth Bass 1", "E.Piano 2", "Strings CLP", "Piano 1"},
                  {"Contrabass", "Nylon Guitar", "Synth Bass 1", "Piano 1"}},
                 {kFluidGm, {"Fingered Bass", "Glockenspiel"}, {}}};
  const Target& eii = Targets()[2];
  ASSERT_EQ(eii.type, kSamplerEmulatorII);
  int judged = 0, named = 0;
  for (const auto& source : sources) {
    const po::Sf2Records& records = Records(source.path);
    ASSERT_TRUE(records.ok) << source.path;
    const po::Bytes copy = po::SineCopy(records, source.presets);
    const po::Sf2Records sines = po::ReadSf2Records(copy);
    LoadSoundFont(copy, Format("Src%d", judged));
    std::string report;
    for (const Verdict& v : Judge(sines, eii, &report)) {
      ASSERT_GE(v.source, 0) << v.name;
      const std::string name = po::PresetName(sines, static_cast<std::size_t>(v.source));
      const bool exact = std::find(source.exact.begin(), source.exact.end(), name) != source.exact.end();
      EXPECT_TRUE(v.unnamed.empty()) << v.name << " plays keys off that the report does not name:" << Keys(v.unnamed)
                                     << "\n" << report;
      EXPECT_TRUE(!exact || v.off.empty()) << v.name << " plays keys off:" << Keys(v.off) << "\n" << report;
      EXPECT_TRUE(v.silent.empty()) << v.name << " plays nothing on some keys";
      if (!v.off.empty()) ++named;
      ++judged;
    }
  }
  EXPECT_EQ(judged, 3 + 2 + 6 + 2);
  // The long sample's zone, the Strings' six layers and the two banks' bass
  // and bells hold more than a bank; a loop of 10 points rooted above the
  // keyboard asks more tuning than a voice holds.
  EXPECT_EQ(named, 5);
}

// Every preset of TimGM6mb, the presets of FluidR3_GM that played off
// outside the keys their lines named, and crafted ones of their shapes
// (scale tunings of 50 and 10 cents a key, a kit's key at 50), converted to
// every E-mu family: every key plays the source's pitch within 20 cents, or
// a key range named on its preset's line holds it. A kit's key of its own
// plays its pitch. The Emulator III plays each key within its playback
// rates and the Emax-I no higher than its samples' rates let it, and a
// range named begins and ends on keys that play off.
TEST_F(GmPitchCheck, ANamedRangeHoldsEveryKeyThatPlaysOff) {
  std::vector<std::string> tim;
  const po::Sf2Records& timRecords = Records(kTimGm);
  ASSERT_TRUE(timRecords.ok);
  for (std::size_t i = 0; i + 1 < timRecords.presets.size(); ++i) tim.push_back(po::PresetName(timRecords, i));
  const struct {
    std::string path;
    std::vector<std::string> presets;
  } sources[] = {{Fixture("scale_tunings.sf2"), {"Melodic Tom", "Applause", "Room"}},
                 {kFluidGm, {"Synth Strings 1", "Synth Strings 3", "Melodic Tom", "Sine Wave", "Standard", "Saw Wave",
                             "Charang", "Synth Bass 1"}},
                 {kTimGm, tim}};
  int judged = 0, named = 0;
  std::map<std::string, int> overNamed;
  std::map<std::string, std::string> overNamedKeys;
  for (const auto& source : sources) {
    const po::Sf2Records& records = Records(source.path);
    ASSERT_TRUE(records.ok) << source.path;
    const po::Bytes copy = po::SineCopy(records, source.presets);
    const po::Sf2Records sines = po::ReadSf2Records(copy);
    LoadSoundFont(copy, Format("Src%d", judged));
    for (const Target& t : Targets()) {
      std::string report;
      for (const Verdict& v : Judge(sines, t, &report, true)) {
        ASSERT_GE(v.source, 0) << v.name;
        const std::string name = po::PresetName(sines, static_cast<std::size_t>(v.source));
        EXPECT_TRUE(v.unnamed.empty()) << v.name << " plays keys off that the report does not name:" << Keys(v.unnamed);
        EXPECT_TRUE(name != "Room" || v.off.empty()) << v.name << " plays keys off:" << Keys(v.off);
        if (!v.namedInTune.empty()) ++overNamed[t.name], overNamedKeys[t.name] += v.name + ":" + Keys(v.namedInTune) + "\n";
        if (!v.off.empty()) ++named;
        ++judged;
      }
    }
  }
  EXPECT_GT(judged, 6 * 100);
  EXPECT_GT(named, 0);
  // The presets whose line names a range that begins or ends on a key
  // played in tune, by family, in a table that only shrinks: the Emax-I and
  // the Emulator III name the keys their voices' rates do not reach (the
  // Emulator III from the source's tuning, not the voice's step of it), and
  // a key area whole where its voice's tuning is held. Left: on the Emax-I
  // a key 20 cents past the reach, held as 21 by the voice's steps of 3
  // cents, which the pitch of sines reads on either side of 20 (TimGM6mb's
  // "Synth Strings 1" key 104 below, FluidR3_GM's "Recorder" key 74 above);
  // on the Emulator III TimGM6mb's "Synth Drum", a zone of 50 cents a key
  // whose key 21, held at the lowest rate the sampler plays, meets the
  // source's pitch by chance (19.8 cents off): the report, which knows only
  // that the zone's keys play off, names the zone whole.
  const std::map<std::string, int> left{{"Emax-I", 1}, {"Emulator III", 1}};
  for (const Target& t : Targets()) {
    const auto allowed = left.find(t.name);
    const int now = overNamed[t.name], pinned = allowed == left.end() ? 0 : allowed->second;
    EXPECT_LE(now, pinned) << t.name << ": presets named for keys that play in tune\n" << overNamedKeys[t.name];
    EXPECT_GE(now, pinned) << t.name << ": fewer presets named for keys in tune than the table says: " << now;
  }
}

} // namespace
} // namespace qorv
