// A SoundFont converted through the screens to the bank files of a target,
// as a user makes it (the file, its conversion menu, the target format and
// type, BATCH, every question answered): the targets the conversion offers
// a SoundFont, the run's report and what it names, and the bank files it
// wrote; and what each bank file plays, read from its bytes.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "app/main_loop.h"
#include "app/program_entry.h"
#include "app/sf2/sf2_target_walker.h"
#include "catalogue/sampler_types.h"
#include "process/acceptance/report_names.h"
#include "process/pitch/key_pitch_oracle.h"

namespace qorv {
namespace {

namespace po = pitchoracle;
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
// level at each of the judged velocities (the sides of a stereo pair as one
// voice of their mean power).
struct KeySound {
  double seconds = 0;
  std::array<double, 2> level{po::kSilent, po::kSilent};
  int layers = 0;
};
struct Voice {
  double seconds;
  std::array<double, 2> level;
  int pair;
};
inline KeySound Combine(const std::vector<Voice>& voices) {
  KeySound out;
  for (std::size_t v = 0; v < po::kVelocities.size(); ++v) {
    std::map<int, std::pair<double, int>> pairs;
    double power = 0;
    for (const Voice& x : voices) {
      if (x.level[v] == po::kSilent) continue;
      const double p = std::pow(10.0, x.level[v] / 10);
      if (x.pair < 0) power += p;
      else pairs[x.pair].first += p, ++pairs[x.pair].second;
    }
    for (const auto& [id, sum] : pairs) power += sum.first / sum.second;
    out.level[v] = power > 0 ? 10 * std::log10(power) : po::kSilent;
  }
  for (const Voice& x : voices)
    if (x.level[0] != po::kSilent) out.seconds = std::max(out.seconds, x.seconds), ++out.layers;
  return out;
}
inline KeySound SourceSound(const std::vector<po::SourceZone>& zones) {
  std::vector<Voice> voices;
  for (const po::SourceZone& z : zones) voices.push_back({z.seconds, z.level, z.pairedWith});
  return Combine(voices);
}
inline KeySound TargetSound(const std::vector<po::Layer>& layers) {
  std::vector<Voice> voices;
  for (const po::Layer& l : layers)
    voices.push_back({po::Seconds(l), {po::LevelAt(l, po::kVelocities[0]), po::LevelAt(l, po::kVelocities[1])}, l.pairedWith});
  return Combine(voices);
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
    EXPECT_TRUE(drive.WriteHostFile("Images/SOURCE.SF2", std::string(font.begin(), font.end())));
    apptest::Sf2TargetWalker walk(console, t.menuLine, t.typeLine, drive);
    try {
      RunMainLoop(app);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
    EXPECT_TRUE(walk.done) << console.Dump();
    const std::string shown = apptest::ShowRows(walk.report);
    EXPECT_EQ(shown.find("errorcode"), std::string::npos) << shown;
    EXPECT_NE(shown.find("HAS BEEN CONVERTED TO"), std::string::npos) << shown;
    for (const std::string& problem : walk.problems) ADD_FAILURE() << problem;
    out.reportText = apptest::ReportFileText(drive);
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
};

} // namespace
} // namespace qorv
