// A ramp in a small bank of each source family, converted to every target
// family that the conversion targets offer for it: no conversion ends
// fatally, and the target, read back by its family's reader, sounds the ramp
// within its resolution.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/format.h"
#include "browse/file_details.h"
#include "catalogue/conversion_catalogue.h"
#include "catalogue/image_types.h"
#include "catalogue/memory_options.h"
#include "catalogue/sampler_types.h"
#include "internal/bank_builder.h"
#include "internal/emax/wav_bank_builder.h"
#include "internal/family_tuning_ranges.h"
#include "internal/numbered_names.h"
#include "prefs/default_folders.h"
#include "prefs/preference_tables.h"
#include "process/bank_to_program_files.h"
#include "process/family_bank_reader.h"
#include "process/flow_results.h"
#include "process/generate_convert.h"
#include "records/emu3/emu3_records.h"
#include "reports/report_test_support.h"
#include "samplers/akai/akai_sample.h"
#include "samplers/emax/bank_header.h"
#include "samplers/emax/bank_parameters.h"
#include "samplers/emu1/emu1_parser.h"
#include "samplers/emu1/emu1_tuning.h"
#include "samplers/emu1_image.h"
#include "bank/parameter_encodings.h"
#include "bank/sample_codec_tables.h"
#include "bank/sample_codecs.h"
#include "samplers/emu2/emu2_bank.h"
#include "samplers/emu3/emu3_bank_header.h"
#include "samplers/emu3/emu3_bank_loading.h"
#include "samplers/sf2/sf2_file_list.h"
#include "samplers/sf2/sf2_parser.h"
#include "samplers/sf2/sf2_test_bank.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "samplers/sp12/sp12_load.h"
#include "screen/event_object.h"
#include "settings/preferences.h"
#include "wav/wav_temporary_files.h"
#include "wav/wav_test_support.h"

namespace qorv {
namespace {

using namespace testing;

constexpr SamplerType kConstruction = kSamplerConstruction;

// A bank of one family read from its file, as a conversion takes it.
using Loaded = FamilyBank;

// One sample's points and rate.
struct Sound {
  std::vector<std::int16_t> points;
  int rate = 0;
};

// A loop in the points a voice plays: from its first point played, at its rate.
struct PlayedLoop {
  int rate = 0;
  int length = 0;
  int loopStart = 0;
  int loopLength = 0;
  int loopOn = 0;
  // The points at the loop's first and last point.
  int firstPoint = 0;
  int lastPoint = 0;
};

std::string Extension(int family) {
  static const std::map<int, std::string> extensions{{0, "EB1"}, {1, "EB2"}, {2, "EII"}, {3, "E3B"}, {4, "E3X"},
                                                     {10, "ESI"}, {5, "SF2"}, {6, "EMU"}, {9, "SP12"}};
  return extensions.at(family);
}

struct Family {
  SamplerType type;
  const char* name;
};

const std::vector<Family>& Families() {
  static const std::vector<Family> families{
      {kSamplerEmaxI, "Emax-I"}, {kSamplerEmaxII, "Emax II"}, {kSamplerEmulatorII, "Emulator II"},
      {kSamplerEmulatorIII, "Emulator III"}, {kSamplerEmulatorIIIX, "Emulator IIIX"}, {kSamplerEsi, "ESI"},
      {kSamplerSoundFont, "SoundFont 2"}, {kSamplerEmulatorI, "Emulator I"}, {kSamplerSp12, "SP-12"}};
  return families;
}

class EveryPairSoundTest : public WavTest {
protected:
  void SetUp() override {
    WavTest::SetUp();
    // The families' own level changes would scale what comes out.
    PrefTables().AttenuationEnabled.fill(0);
    PrefTables().AmplificationEnabled.fill(0);
  }
  Bytes Host(const std::string& relative) const {
    const std::string s = drive_->ReadHostFile("QORV/" + relative);
    return Bytes(s.begin(), s.end());
  }
  LocationRecord Location(const std::string& folder, const std::string& name, ImageType imageType) {
    LocationRecord l;
    InitLocation(ctx, &l);
    l.imageType = imageType;
    l.name = name;
    l.fullPath = Win(folder + "\\" + name);
    l.status = 1;
    return l;
  }
  // The family's reader on a file of it.
  std::unique_ptr<Loaded> Load(SamplerType family, const std::string& folder, const std::string& name, ImageType imageType = kImageTypeNotChosen) {
    auto l = std::make_unique<Loaded>();
    l->family = family;
    l->location = Location(folder, name, imageType == kImageTypeNotChosen ? GetSamplerBankImageType(ctx, family) : imageType);
    ReadFamilyBank(ctx, family == kSamplerEmulatorII ? Host(folder + "/" + name) : Bytes{}, *l);
    return l;
  }
  // A bank of each family made from the bank under construction, loaded.
  void MakeSources(BankBuilder& b, std::map<int, std::unique_ptr<Loaded>>& sources) {
    for (const Family& f : Families()) {
      ResultRecord r;
      const std::string folder = "Src" + std::to_string(f.type);
      const std::vector<std::string> files = Convert(kConstruction, nullptr, &b.bank, f.type, folder, &r);
      ASSERT_TRUE(r.ok()) << f.name << ": " << r.text;
      ASSERT_FALSE(files.empty()) << f.name;
      std::unique_ptr<Loaded> l = Load(f.type, folder, files.front());
      ASSERT_TRUE(l->result.ok()) << f.name << ": " << l->result.text;
      sources[f.type] = std::move(l);
    }
  }
  // A loaded bank through its family's translation into the internal bank.
  void Translate(const Loaded& l, GenerationRequest& g) {
    g.sourceBank = &l.bank;
    g.sourceEiiiBank = &l.eiii;
    g.sourceSf2Bank = &l.sf2;
    g.itemLocation = &l.location;
    g.sourceSamplerType = l.family;
    g.targetSamplerType = kSamplerSoundFont;
    const ResultRecord r = GenerateTargetBank(ctx, g, {.progressShare = 1000});
    EXPECT_TRUE(r.ok()) << r.text;
  }
  // The samples of a loaded bank as its family's translation into the
  // internal bank decodes them.
  std::vector<Sound> Sounds(const Loaded& l) {
    GenerationRequest g;
    Translate(l, g);
    std::vector<Sound> sounds;
    for (WavFileRecord& w : g.wavFiles) {
      if (w.path.rfind("P:\\QORV\\", 0) != 0) continue;
      std::string relative = w.path.substr(8);
      std::replace(relative.begin(), relative.end(), '\\', '/');
      const std::string s = drive_->ReadHostFile("QORV/" + relative);
      const Bytes file(s.begin(), s.end());
      const std::size_t at = s.find("data");
      if (at == std::string::npos || s.size() < 28) continue;
      Sound sound;
      sound.rate = static_cast<int>(Le32At(file, 24));
      const std::size_t n = Le32At(file, at + 4) / 2;
      const Bytes data(file.begin() + static_cast<std::ptrdiff_t>(at + 8), file.end());
      for (std::size_t i = 0; i < n && 2 * i + 1 < data.size(); ++i) sound.points.push_back(SampleAt(data, i));
      if (!sound.points.empty()) sounds.push_back(sound);
    }
    for (WavFileRecord& w : g.wavFiles) w.id = -1;
    (void)DeleteTemporaryWavFiles(ctx, g.wavFiles);
    return sounds;
  }
  // A construction bank of one WAV file holding the ramp.
  void Ramp(BankBuilder& b) {
    std::vector<std::int16_t> ramp(3000);
    // Up to a peak at 60%, then down, slowly enough for every delta code.
    for (std::size_t i = 0; i < ramp.size(); ++i)
      ramp[i] = static_cast<std::int16_t>(i < 1800 ? -9000 + static_cast<int>(i) * 14
                                                   : 16200 - (static_cast<int>(i) - 1800) * 20);
    PutPcm("RAMP.WAV", 1, 27778, ramp);
    b.bank.name = "RAMP";
    b.bank.sourceName = "PRESET 0";
    b.Sample(0, 1, 3000, 27778, Path("RAMP.WAV"));
    b.Voice(0, 0);
    // Four keys play the ramp, an area that even the Emulator I's fixed
    // splits have; the others lie in an empty voicegroup.
    InternalPreset& p = b.Preset(0, {{0, -1}, {-1, -1}});
    p.name = "PRESET 0";
    p.keyMap.fill(1);
    for (std::size_t k = 15; k <= 18; ++k) p.keyMap[k] = 0;
    p.voicegroups[0].priSlot[1] = 17;
  }
  // A construction bank of two WAV files, each a ramp of its own, on two
  // neighbouring keys as the construction lays files, with the original
  // keys of the Emulator I's two areas that take them; the other keys lie
  // in an empty voicegroup.
  std::vector<Sound> TwoRamps(BankBuilder& b) {
    std::vector<Sound> ramps;
    const char* names[] = {"RISE.WAV", "FALL.WAV"};
    b.bank.name = "RAMPS";
    b.bank.sourceName = "PRESET 0";
    for (int n = 0; n < 2; ++n) {
      Sound s{std::vector<std::int16_t>(static_cast<std::size_t>(3000 - 800 * n)), 27778};
      for (std::size_t i = 0; i < s.points.size(); ++i)
        s.points[i] = static_cast<std::int16_t>(n == 0 ? -9000 + static_cast<int>(i) * 6 : 12000 - static_cast<int>(i) * 9);
      PutPcm(names[n], 1, 27778, s.points);
      b.Sample(n, 1, static_cast<std::int32_t>(s.points.size()), 27778, Path(names[n]));
      b.Voice(n, n);
      ramps.push_back(s);
    }
    InternalPreset& p = b.Preset(0, {{0, -1}, {1, -1}, {-1, -1}});
    p.name = "PRESET 0";
    p.keyMap.fill(2);
    for (std::size_t k = 0; k < 2; ++k) {
      p.keyMap[15 + k] = static_cast<std::int32_t>(k);
      p.voicegroups[k].priSlot[1] = k == 0 ? 22 : 34;
    }
    return ramps;
  }
  // Converts the source into the target family's bank file in the folder;
  // the files made there.
  std::vector<std::string> Convert(SamplerType source, const Loaded* loaded, const InternalBank* construction, SamplerType target,
                                   const std::string& folder, ResultRecord* result, ImageType imageType = kImageTypeNotChosen,
                                   int imageSubtype = 0, std::vector<std::string>* bankNames = nullptr,
                                   std::vector<std::string>* report = nullptr) {
    EXPECT_TRUE(drive_->MakeHostFolder("QORV/" + folder));
    ConversionRequest request;
    FileNameRecord targetFile;
    request.targetName = &targetFile;
    LocationRecord item;
    InitLocation(ctx, &item);
    if (loaded != nullptr) {
      request.sourceBank = &loaded->bank;
      request.sourceEiiiBank = &loaded->eiii;
      request.sourceSf2Bank = &loaded->sf2;
      item = loaded->location;
    } else {
      request.sourceInternalBank = construction;
      request.settings.constructionSubtype = 0;
    }
    request.itemLocation = &item;
    request.conversionKind = 1;
    request.lastKind = 1;
    targetFile.baseName = "OUT";
    targetFile.folder = Win(folder + "\\");
    targetFile.extension = Extension(target);
    if (imageType == kImageTypeNotChosen) imageType = GetSamplerBankImageType(ctx, target);
    targetFile.location.imageType = imageType;
    request.settings.sourceSamplerType = source;
    request.settings.targetSamplerType = target;
    request.settings.targetImageType = imageType;
    request.settings.imageSubtype = imageSubtype;
    // The memory model the target's menu would offer first.
    request.settings.memoryVariant = GetDefaultSamplerSubtype(ctx, target, request.settings.targetImageType);
    *result = GenerateAndConvertBank(ctx, request, {.progressShare = 1000});
    if (bankNames != nullptr) *bankNames = request.bankNames;
    if (report != nullptr && request.reportScreen) *report = ReportTexts(*request.reportScreen.get());
    return Names(folder);
  }
  // As Convert, with the settings the process takes from the preferences
  // for the target's format.
  std::vector<std::string> ConvertAsProcess(SamplerType source, const Loaded* loaded, const InternalBank* construction,
                                            SamplerType target, const std::string& folder, ResultRecord* result,
                                            int constructionSubtype = 0, std::vector<std::string>* report = nullptr) {
    EXPECT_TRUE(drive_->MakeHostFolder("QORV/" + folder));
    const ImageType imageType = GetSamplerBankImageType(ctx, target);
    SamplerFormat format;
    *result = BuildSamplerFormat(ctx, 0, target, imageType, &format);
    if (!result->ok()) return {};
    ConversionRequest request;
    FileNameRecord targetFile;
    request.targetName = &targetFile;
    LocationRecord item;
    InitLocation(ctx, &item);
    if (loaded != nullptr) {
      request.sourceBank = &loaded->bank;
      request.sourceEiiiBank = &loaded->eiii;
      request.sourceSf2Bank = &loaded->sf2;
      item = loaded->location;
    } else {
      request.sourceInternalBank = construction;
      request.settings.constructionSubtype = constructionSubtype;
    }
    request.itemLocation = &item;
    request.conversionKind = 1;
    request.lastKind = 1;
    targetFile.baseName = "OUT";
    targetFile.folder = Win(folder + "\\");
    targetFile.extension = Extension(target);
    targetFile.location.imageType = imageType;
    request.settings.sourceSamplerType = source;
    request.settings.targetSamplerType = target;
    request.settings.targetImageType = imageType;
    TakeFormatSettings(format, request.settings);
    *result = GenerateAndConvertBank(ctx, request, {.progressShare = 1000});
    if (report != nullptr && request.reportScreen) *report = ReportTexts(*request.reportScreen.get());
    return Names(folder);
  }
  // The internal samples that the family's translation makes of a loaded bank.
  std::vector<SampleInfo> InternalSamples(const Loaded& l) {
    GenerationRequest g;
    Translate(l, g);
    std::vector<SampleInfo> samples;
    if (g.internalBank) samples = g.internalBank->samples;
    for (WavFileRecord& w : g.wavFiles) w.id = -1;
    (void)DeleteTemporaryWavFiles(ctx, g.wavFiles);
    return samples;
  }
  // Where the loop lies in what each valid voice of a loaded bank plays, as
  // the family's translation into the internal bank reads it.
  std::vector<PlayedLoop> PlayedLoops(const Loaded& l) {
    GenerationRequest g;
    Translate(l, g);
    std::vector<PlayedLoop> loops;
    if (g.internalBank)
      for (const InternalVoice& v : g.internalBank->voices) {
        if (v.status != kItemValid) continue;
        const SampleInfo* played = HasOwnSample(v) ? &v.ownSample : nullptr;
        for (const SampleInfo& s : g.internalBank->samples)
          if (played == nullptr && s.number == VoiceSample(v) && s.status == kItemValid) played = &s;
        if (played == nullptr) continue;
        PlayedLoop loop{played->sampleRate, played->length, played->loopStart, played->loopLength, played->loopOn};
        if (played->wavPath.rfind("P:\\QORV\\", 0) == 0) {
          std::string relative = played->wavPath.substr(8);
          std::replace(relative.begin(), relative.end(), '\\', '/');
          const std::string file = drive_->ReadHostFile("QORV/" + relative);
          const std::size_t at = file.find("data");
          if (at != std::string::npos && played->channels >= 1) {
            const Bytes data(file.begin() + static_cast<std::ptrdiff_t>(at + 8), file.end());
            const auto point = [&](int frame) {
              return SampleAt(data, static_cast<std::size_t>(frame) * static_cast<std::size_t>(played->channels));
            };
            loop.firstPoint = point(played->start + played->loopStart);
            loop.lastPoint = point(played->start + played->loopStart + played->loopLength - 1);
          }
        }
        loops.push_back(loop);
      }
    for (WavFileRecord& w : g.wavFiles) w.id = -1;
    (void)DeleteTemporaryWavFiles(ctx, g.wavFiles);
    return loops;
  }
  // An Emax bank as Akai sample and program files in the folder; the first
  // sample file's sound.
  std::vector<Sound> ToAkai(const Loaded& source, const std::string& folder, ResultRecord* result,
                            PlayedLoop* loop = nullptr) {
    EXPECT_TRUE(drive_->MakeHostFolder("QORV/" + folder));
    LocationList written;
    std::int32_t count = 0;
    *result = ConvertEmaxBankToAkai(ctx, source.bank, "OUT", Win(folder + "\\"), "", 0, written, &count);
    std::vector<Sound> sounds;
    for (const std::string& name : Names(folder)) {
      if (name.size() < 2 || name.substr(name.size() - 2) != ".S") continue;
      const Bytes file = Host(folder + "/" + name);
      if (file.size() < kAkaiSampleHeaderSize) continue;
      AkaiSample sample = NewAkaiSample(ctx);
      int usable = 0;
      const ResultRecord r = ParseAkaiSampleHeader(
          ctx, 0, 1, std::span<const std::uint8_t>(file.data(), kAkaiSampleHeaderSize), &sample, &usable);
      EXPECT_TRUE(r.ok() && usable == 1) << name;
      Sound sound;
      sound.rate = sample.rate;
      const Bytes data(file.begin() + static_cast<std::ptrdiff_t>(kAkaiSampleHeaderSize), file.end());
      for (std::size_t i = 0; i < sample.length && 2 * i + 1 < data.size(); ++i) sound.points.push_back(SampleAt(data, i));
      sounds.push_back(sound);
      if (loop != nullptr) {
        // The first loop, when the family's reader plays it.
        const AkaiLoop& first = sample.loops[0];
        const bool played = (sample.playMode == 0 || sample.playMode == 1 || sample.playMode == 3) &&
                            sample.loopCount >= 1 && first.length != 0 && first.holdTime != 0 &&
                            first.length <= first.endPosition && first.endPosition <= sample.length;
        *loop = {sample.rate, static_cast<int>(sample.playEnd - sample.playStart) + 1,
                 static_cast<int>(first.endPosition - first.length) - static_cast<int>(sample.playStart),
                 static_cast<int>(first.length), played ? 1 : 0};
        if (played) {
          loop->firstPoint = SampleAt(data, first.endPosition - first.length);
          loop->lastPoint = SampleAt(data, first.endPosition - 1);
        }
      }
      break;
    }
    return sounds;
  }
  // Whether the target's first sample is the source's ramp within the
  // target's resolution: as long in time, its peak where the ramp's is and
  // at its level, every point near the ramp's at its time.
  static std::string Follows(const Sound& source, const Sound& target) {
    if (target.points.empty() || target.rate <= 0) return "no points";
    int peak = 0;
    std::size_t at = 0;
    for (std::size_t i = 0; i < target.points.size(); ++i)
      if (std::abs(target.points[i]) > peak) peak = std::abs(target.points[i]), at = i;
    if (peak < 1000) return "silent";
    const double ratio = static_cast<double>(target.points.size()) * source.rate / target.rate / source.points.size();
    if (ratio < 0.95 || ratio > 1.05) return Format("%zu points at %d Hz for %zu at %d Hz", target.points.size(),
                                                   target.rate, source.points.size(), source.rate);
    const std::size_t sourcePeak = static_cast<std::size_t>(
        std::max_element(source.points.begin(), source.points.end(),
                         [](std::int16_t a, std::int16_t b) { return std::abs(a) < std::abs(b); }) -
        source.points.begin());
    const double where = static_cast<double>(at) / target.points.size();
    const double sourceWhere = static_cast<double>(sourcePeak) / source.points.size();
    if (std::abs(where - sourceWhere) > 0.03) return Format("the peak lies at %.3f, the ramp's at %.3f", where, sourceWhere);
    const int sourceLevel = std::abs(source.points[sourcePeak]);
    if (std::abs(peak - sourceLevel) > sourceLevel / 8) return Format("peak %d for %d", peak, sourceLevel);
    // A point lies near the ramp's points around its time: resampling moves
    // a point by some source points, coarse codes by some of the level. The
    // pad points that some formats put at a sample's edges are left out.
    const double step = static_cast<double>(source.points.size()) / target.points.size();
    const int window = 2 + static_cast<int>(std::ceil(2 * step));
    for (std::size_t i = 4; i + 4 < target.points.size(); ++i) {
      const int j = static_cast<int>(static_cast<double>(i) * step);
      int low = 32767, high = -32768;
      for (int k = std::max(0, j - window); k <= std::min(static_cast<int>(source.points.size()) - 1, j + window); ++k)
        low = std::min<int>(low, source.points[static_cast<std::size_t>(k)]),
        high = std::max<int>(high, source.points[static_cast<std::size_t>(k)]);
      const int point = target.points[i];
      const int off = point < low ? low - point : point > high ? point - high : 0;
      if (off > 100 + std::abs(point) / 10) return Format("point %zu is %d for %d..%d", i, point, low, high);
    }
    return "";
  }
};

std::string Dump(const Sound& s) {
  std::string t = Format(" [%zu at %d:", s.points.size(), s.rate);
  for (std::size_t i = 0; i < s.points.size(); i += (i < 6 || i + 8 > s.points.size() ? 1 : 100)) t += Format(" %zu=%d", i, s.points[i]);
  return t + "]";
}

// The Emulator I plays the ramp's keys from its one-area sound, whose
// original key lies ten keys above the ramp's: there it plays a copy of the
// ramp that much higher, its points taken at a rate that much higher.
constexpr int kEmuIRampRise = 10;
int Raised(int rate, int semitones) { return static_cast<int>(std::lround(rate * std::pow(2.0, semitones / 12.0))); }
// Whether a bank of the family made from the ramp plays it on the ramp's
// keys and original key: the Emulator I plays it on its area's, the SP-12
// on keys of its own, where the Emulator I plays it as it is.
bool RampKeys(int family) { return family != kSamplerEmulatorI && family != kSamplerSp12; }

std::string NameOf(int type) {
  if (type == kConstruction) return "construction";
  if (type == 7) return "Akai S1000";
  for (const Family& f : Families())
    if (f.type == type) return f.name;
  return std::to_string(type);
}

TEST_F(EveryPairSoundTest, EverySourceFamilyCarriesARampToEveryOfferedTarget) {
  // The sources: the construction bank, and a bank of each family made from it.
  BankBuilder b(ctx);
  Ramp(b);
  std::map<int, std::unique_ptr<Loaded>> sources;
  ASSERT_NO_FATAL_FAILURE(MakeSources(b, sources));
  const Sound ramp{[&] {
                     std::vector<std::int16_t> p;
                     const Bytes file = Get("RAMP.WAV");
                     const Bytes data(file.begin() + 44, file.end());
                     for (std::size_t i = 0; i < 3000; ++i) p.push_back(SampleAt(data, i));
                     return p;
                   }(),
                   27778};

  std::vector<SamplerType> sourceTypes{kConstruction};
  for (const Family& f : Families()) sourceTypes.push_back(f.type);
  int pairsRun = 0;
  for (const SamplerType source : sourceTypes) {
    int count = 0;
    std::vector<int> targets;
    const ImageType sourceImageType = GetSamplerBankImageType(ctx, source);
    ASSERT_TRUE(GetConversionTargets(ctx, sourceImageType, 1, &count, &targets, nullptr, nullptr).ok());
    ASSERT_GT(count, 0) << NameOf(source);
    Sound sourceSound = ramp;
    if (source != kConstruction) {
      const std::vector<Sound> s = Sounds(*sources[source]);
      ASSERT_FALSE(s.empty()) << NameOf(source);
      sourceSound = s.front();
      const Sound made{ramp.points, source == kSamplerEmulatorI ? Raised(ramp.rate, kEmuIRampRise) : ramp.rate};
      ASSERT_EQ(Follows(made, sourceSound), "") << NameOf(source) << " as made from the construction bank";
    }
    for (const int targetNumber : targets) {
      const SamplerType target{targetNumber};
      const std::string pair = NameOf(source) + " to " + NameOf(target);
      ++pairsRun;
      const std::string folder = "Out" + std::to_string(source) + "_" + std::to_string(target);
      // The Akai family takes an Emax bank through its own sample and program files.
      if (target == 7) {
        ASSERT_TRUE(source == 0 || source == 1) << pair;
        ResultRecord r;
        const std::vector<Sound> sounds = ToAkai(*sources[source], folder, &r);
        EXPECT_TRUE(r.ok()) << pair << ": " << r.text;
        EXPECT_FALSE(sounds.empty()) << pair;
        if (!sounds.empty()) {
          EXPECT_EQ(Follows(sourceSound, sounds.front()), "") << pair;
        }
        continue;
      }
      ResultRecord r;
      const std::vector<std::string> files =
          Convert(source, source == kConstruction ? nullptr : sources[source].get(), &b.bank, target, folder, &r);
      EXPECT_TRUE(r.ok()) << pair << ": " << r.text;
      EXPECT_NE(r.severity, 'F') << pair;
      if (!r.ok() || files.empty()) {
        EXPECT_FALSE(files.empty()) << pair;
        continue;
      }
      const std::unique_ptr<Loaded> read = Load(target, folder, files.front());
      EXPECT_TRUE(read->result.ok()) << pair << ": " << read->result.text;
      if (!read->result.ok()) continue;
      const std::vector<Sound> sounds = Sounds(*read);
      EXPECT_FALSE(sounds.empty()) << pair;
      if (sounds.empty()) continue;
      Sound wanted = sourceSound;
      if (target == kSamplerEmulatorI && RampKeys(source)) wanted.rate = Raised(wanted.rate, kEmuIRampRise);
      EXPECT_EQ(Follows(wanted, sounds.front()), "") << pair << Dump(wanted) << Dump(sounds.front());
    }
  }
  EXPECT_GT(pairsRun, 60);
  EXPECT_TRUE(Names("Temp").empty()) << "the temporary WAV files are gone";
}

// Where a loop breaks the family's own minimums of points before it, after
// it and in it; empty when it keeps them.
std::string LoopRuleBroken(CallContext& ctx, SamplerType family, const PlayedLoop& l) {
  const int before = GetMinSamplePoints(ctx, family, 0), after = GetMinSamplePoints(ctx, family, 1);
  const int inside = GetMinSamplePoints(ctx, family, 2);
  const int end = l.loopStart + l.loopLength;
  if (l.loopStart < before || l.length - end < after || l.loopLength < inside || end > l.length)
    return Format("loop %d..%d of %d points, minimums %d/%d/%d", l.loopStart, end, l.length, before, after, inside);
  return "";
}

// Whether a played loop lies where the source's lies, in time, within the
// resolution of either rate.
std::string SameLoop(const PlayedLoop& source, const PlayedLoop& target) {
  if (target.loopOn != 1) return "the loop is off";
  if (target.rate <= 0 || source.rate <= 0) return "no rate";
  const double slack = 8.0 / std::min(source.rate, target.rate);
  const auto at = [](const PlayedLoop& l, int points) { return static_cast<double>(points) / l.rate; };
  const double startOff = at(target, target.loopStart) - at(source, source.loopStart);
  const double endOff = at(target, target.loopStart + target.loopLength) - at(source, source.loopStart + source.loopLength);
  if (std::abs(startOff) > slack || std::abs(endOff) > slack)
    return Format("loop %d..%d at %d Hz for %d..%d at %d Hz", target.loopStart, target.loopStart + target.loopLength,
                  target.rate, source.loopStart, source.loopStart + source.loopLength, source.rate);
  // The loop's ends lie on the same sound: the ramp moves by at most 20 a
  // point, coarse codes add some of the level.
  const int near = 300 + static_cast<int>(20 * slack * 27778);
  const auto off = [&](int a, int b) { return std::abs(a - b) > near + std::abs(b) / 10; };
  if (off(target.firstPoint, source.firstPoint) || off(target.lastPoint, source.lastPoint))
    return Format("loop points %d..%d for %d..%d", target.firstPoint, target.lastPoint, source.firstPoint,
                  source.lastPoint);
  return "";
}

TEST_F(EveryPairSoundTest, EverySourceFamilyCarriesALoopToEveryOfferedTarget) {
  // A ramp with a loop in its middle: the points before, in and after it
  // are far above every family's minimums.
  BankBuilder b(ctx);
  Ramp(b);
  PlayedLoop wanted{27778, 3000, 600, 1800, 1};
  {
    // The WAV file carries the loop too, as a construction's files do.
    const Bytes file = Get("RAMP.WAV");
    const Bytes data(file.begin() + 44, file.end());
    std::vector<std::int16_t> points;
    for (std::size_t i = 0; i < 3000; ++i) points.push_back(SampleAt(data, i));
    PutPcm("RAMP.WAV", 1, 27778, points, {{0, 600, 2399, 0}});
    wanted.firstPoint = points[600];
    wanted.lastPoint = points[2399];
  }
  InternalSample& sample = b.bank.samples.front();
  sample.loopStart = 600;
  sample.loopLength = 1800;
  sample.loopOn = 1;
  std::map<int, std::unique_ptr<Loaded>> sources;
  ASSERT_NO_FATAL_FAILURE(MakeSources(b, sources));
  std::vector<SamplerType> sourceTypes{kConstruction};
  for (const Family& f : Families()) sourceTypes.push_back(f.type);
  int pairsRun = 0;
  for (const SamplerType source : sourceTypes) {
    int count = 0;
    std::vector<int> targets;
    ASSERT_TRUE(GetConversionTargets(ctx, GetSamplerBankImageType(ctx, source), 1, &count, &targets, nullptr, nullptr).ok());
    PlayedLoop from = wanted;
    if (source != kConstruction) {
      const std::vector<PlayedLoop> loops = PlayedLoops(*sources[source]);
      ASSERT_FALSE(loops.empty()) << NameOf(source);
      from = loops.front();
      PlayedLoop made = wanted;
      if (source == kSamplerEmulatorI) made.rate = Raised(made.rate, kEmuIRampRise);
      EXPECT_EQ(SameLoop(made, from), "") << NameOf(source) << " as made from the construction bank";
    }
    for (const int targetNumber : targets) {
      const SamplerType target{targetNumber};
      const std::string pair = NameOf(source) + " to " + NameOf(target);
      SCOPED_TRACE(pair);
      ++pairsRun;
      const std::string folder = "Loop" + std::to_string(source) + "_" + std::to_string(target);
      if (target == 7) {
        ResultRecord r;
        PlayedLoop loop;
        const std::vector<Sound> sounds = ToAkai(*sources[source], folder, &r, &loop);
        EXPECT_TRUE(r.ok()) << r.text;
        ASSERT_FALSE(sounds.empty());
        EXPECT_EQ(LoopRuleBroken(ctx, target, loop), "");
        EXPECT_EQ(SameLoop(from, loop), "");
        continue;
      }
      ResultRecord r;
      const std::vector<std::string> files =
          Convert(source, source == kConstruction ? nullptr : sources[source].get(), &b.bank, target, folder, &r);
      EXPECT_TRUE(r.ok()) << r.text;
      if (!r.ok() || files.empty()) continue;
      const std::unique_ptr<Loaded> read = Load(target, folder, files.front());
      EXPECT_TRUE(read->result.ok()) << read->result.text;
      if (!read->result.ok()) continue;
      if (target == kSamplerSoundFont) {
        // Every sample header that a zone loops keeps the format's loop
        // rules on its own.
        for (const Sf2Sample& s : read->sf2.samples) {
          if ((s.status != 99 && s.status != 98) || s.zoneLoopPlayed != 1) continue;
          const long long length = static_cast<long long>(s.end) - s.start;
          EXPECT_TRUE(s.loopStart >= 8 && s.loopEnd - s.loopStart >= 32 && length - s.loopEnd >= 8)
              << s.name << ": loop " << s.loopStart << ".." << s.loopEnd << " of " << length;
        }
      }
      const std::vector<PlayedLoop> loops = PlayedLoops(*read);
      ASSERT_FALSE(loops.empty());
      EXPECT_EQ(LoopRuleBroken(ctx, target, loops.front()), "");
      PlayedLoop raised = from;
      if (target == kSamplerEmulatorI && RampKeys(source)) raised.rate = Raised(raised.rate, kEmuIRampRise);
      EXPECT_EQ(SameLoop(raised, loops.front()), "");
    }
  }
  EXPECT_GT(pairsRun, 60);
  EXPECT_TRUE(Names("Temp").empty()) << "the temporary WAV files are gone";
}

// An Emulator I bank whose sound is three points long, on its keys,
// converted to an SP-12 sound bank: the conversion does not end the
// program, and what it writes holds the sound's points, padded.
TEST_F(EveryPairSoundTest, AThreePointEmulatorISoundReachesAnSp12Bank) {
  BankBuilder b(ctx);
  const std::vector<std::int16_t> points{5000, 8000, 6000};
  PutPcm("SHORT.WAV", 1, 27778, points);
  b.bank.name = "SHORT";
  b.bank.sourceName = "PRESET 0";
  b.Sample(0, 1, 3, 27778, Path("SHORT.WAV"));
  b.Voice(0, 0);
  InternalPreset& p = b.Preset(0, {{0, -1}, {-1, -1}});
  p.name = "PRESET 0";
  p.keyMap.fill(1);
  for (std::size_t k = 15; k <= 38; ++k) p.keyMap[k] = 0;
  p.voicegroups[0].priSlot[1] = 27;
  ResultRecord r;
  std::vector<std::string> files = Convert(kConstruction, nullptr, &b.bank, kSamplerEmulatorI, "Src", &r);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_FALSE(files.empty());
  const std::unique_ptr<Loaded> emu1 = Load(kSamplerEmulatorI, "Src", files.front());
  ASSERT_TRUE(emu1->result.ok()) << emu1->result.text;
  ASSERT_FALSE(emu1->bank.samples.empty());
  const std::vector<Sound> before = Sounds(*emu1);
  ASSERT_FALSE(before.empty());

  files = Convert(kSamplerEmulatorI, emu1.get(), nullptr, kSamplerSp12, "Out", &r);
  EXPECT_NE(r.severity, 'F') << r.text;
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_FALSE(files.empty());
  const std::unique_ptr<Loaded> sp12 = Load(kSamplerSp12, "Out", files.front());
  ASSERT_TRUE(sp12->result.ok()) << sp12->result.text;
  const std::vector<Sound> sounds = Sounds(*sp12);
  ASSERT_FALSE(sounds.empty());
  // The sound is the source's, at the SP-12's rate: as long in time and
  // as loud.
  const Sound& source = before.front();
  const Sound& target = sounds.front();
  const auto peakOf = [](const Sound& sound) {
    int peak = 0;
    for (const std::int16_t v : sound.points) peak = std::max(peak, std::abs(static_cast<int>(v)));
    return peak;
  };
  EXPECT_NEAR(static_cast<double>(target.points.size()) / target.rate,
              static_cast<double>(source.points.size()) / source.rate, 1.5 / target.rate)
      << Dump(source) << Dump(target);
  EXPECT_GT(peakOf(target), peakOf(source) * 3 / 4) << Dump(source) << Dump(target);
  EXPECT_TRUE(Names("Temp").empty()) << "the temporary WAV files are gone";
}

// An Emax II bank of four samples converted to an SP-12 sound bank, of
// which two can not go: one too long for an SP-12 sample, and one of two
// long samples of which only one fits beside the others. The report counts
// both and lists each with the reason the conversion found.
TEST_F(EveryPairSoundTest, TheSp12ReportListsEverySampleThatWasNotTranslatedWithItsReason) {
  BankBuilder b(ctx);
  b.bank.name = "FOUR";
  b.bank.sourceName = "PRESET 0";
  const int lengths[] = {2000, 300000, 120000, 2000};
  InternalPreset& p = b.Preset(0, {{0, -1}, {1, -1}, {2, -1}, {3, -1}, {-1, -1}});
  p.name = "PRESET 0";
  p.keyMap.fill(4);
  for (int n = 0; n < 4; ++n) {
    const std::string name = Format("PART%d.WAV", n);
    std::vector<std::int16_t> points(static_cast<std::size_t>(lengths[n]));
    for (std::size_t i = 0; i < points.size(); ++i) points[i] = static_cast<std::int16_t>((i * 37 + n * 1000) % 8000);
    PutPcm(name, 1, 27778, points);
    b.Sample(n, 1, lengths[n], 27778, Path(name));
    b.Voice(n, n);
    p.keyMap[static_cast<std::size_t>(15 + n)] = n;
    p.voicegroups[static_cast<std::size_t>(n)].priSlot[1] = 15 + n;
  }
  ResultRecord r;
  std::vector<std::string> files = Convert(kConstruction, nullptr, &b.bank, kSamplerEmaxII, "Src", &r);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_FALSE(files.empty());
  const std::unique_ptr<Loaded> emax = Load(kSamplerEmaxII, "Src", files.front());
  ASSERT_TRUE(emax->result.ok()) << emax->result.text;
  ASSERT_EQ(emax->bank.samples.size(), 4u);
  // The Emax bank's number of the longest sample.
  const BankSample* longest = &emax->bank.samples.front();
  for (const BankSample& s : emax->bank.samples)
    if (s.end - s.start > longest->end - longest->start) longest = &s;

  std::vector<std::string> report;
  files = Convert(kSamplerEmaxII, emax.get(), nullptr, kSamplerSp12, "Out", &r, kImageTypeNotChosen, 0, nullptr,
                  &report);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_FALSE(files.empty());
  const std::unique_ptr<Loaded> sp12 = Load(kSamplerSp12, "Out", files.front());
  ASSERT_TRUE(sp12->result.ok()) << sp12->result.text;
  std::string all;
  for (const std::string& line : report) all += line + "\n";
  EXPECT_EQ(Sounds(*sp12).size(), 2u) << all;
  EXPECT_TRUE(HasLine(report, "  - 2 samples have NOT been translated (see end of report).")) << all;
  std::vector<std::string> listed;
  for (std::size_t i = 0; i < report.size(); ++i)
    if (report[i] == "  Samples that have NOT been translated:")
      for (std::size_t j = i + 1; j < report.size() && !report[j].empty(); ++j) listed.push_back(report[j]);
  ASSERT_EQ(listed.size(), 2u) << all;
  const std::string tooLong = Format("    S%03d ", longest->number);
  const std::string& first = listed[0].rfind(tooLong, 0) == 0 ? listed[0] : listed[1];
  const std::string& second = &first == &listed[0] ? listed[1] : listed[0];
  EXPECT_EQ(first.rfind(tooLong, 0), 0u) << all;
  EXPECT_NE(first.find("(Sample size exceeds SP-12 limit)"), std::string::npos) << all;
  EXPECT_NE(second.find("(Invalid or causing too many sound banks/samples"), std::string::npos) << all;
}

// Two samples on neighbouring keys of an Emax II bank, converted to an
// Emulator I floppy image: each keeps its sound there, and the bank's name
// is one the Emulator I's name field holds.
TEST_F(EveryPairSoundTest, TwoSamplesOnNeighbouringKeysBothReachAnEmulatorIImage) {
  BankBuilder b(ctx);
  const std::vector<Sound> ramps = TwoRamps(b);
  ResultRecord r;
  std::vector<std::string> files = Convert(kConstruction, nullptr, &b.bank, kSamplerEmaxII, "Src", &r);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_FALSE(files.empty());
  const std::unique_ptr<Loaded> emax = Load(kSamplerEmaxII, "Src", files.front());
  ASSERT_TRUE(emax->result.ok()) << emax->result.text;
  ASSERT_EQ(emax->bank.samples.size(), 2u);

  std::vector<std::string> names;
  files =
      Convert(kSamplerEmaxII, emax.get(), nullptr, kSamplerEmulatorI, "Out", &r, kImageTypeEmuIFloppyImage, 4, &names);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(files.size(), 1u);
  ASSERT_EQ(names.size(), 1u);
  // The name as the process shows it for every source family.
  for (const SamplerType numbering : {kSamplerWav, kSamplerEmaxII, kConstruction}) {
    std::string shown;
    MakeNumberedTargetName(ctx, 0, numbering, kSamplerEmulatorI, &names[0], &shown);
    EXPECT_LE(shown.size(), 16u) << numbering;
    EXPECT_EQ(shown.substr(0, shown.find_last_not_of(' ') + 1), "PRESET 0") << numbering;
  }

  const std::unique_ptr<Loaded> image = Load(kSamplerEmulatorI, "Out", files.front(), kImageTypeEmuIFloppyImage);
  ASSERT_TRUE(image->result.ok()) << image->result.text;
  ASSERT_EQ(image->bank.samples.size(), 2u);
  const std::vector<Sound> sounds = Sounds(*image);
  ASSERT_EQ(sounds.size(), 2u);
  for (std::size_t n = 0; n < 2; ++n) EXPECT_EQ(Follows(ramps[n], sounds[n]), "") << n << Dump(sounds[n]);
  EXPECT_TRUE(Names("Temp").empty()) << "the temporary WAV files are gone";
}

// Two WAV files made into an Emax II bank, converted to an Emulator III
// bank and back with the settings the process takes from the preferences:
// the samples come back with their lengths and loops, also with the
// no-loop marker of banks written from WAV files elsewhere.
TEST_F(EveryPairSoundTest, LoopsOfAnEmaxBankComeBackFromAnEmulatorIIIBank) {
  for (const int marker : {0, 1})
    for (const int wavRate : {27778, 44100, 15625}) {
      SCOPED_TRACE(Format("marker %d, %d Hz", marker, wavRate));
      const std::string tag = Format("%d_%d", marker, wavRate);
      WavRecordList files;
      for (int n = 0; n < 2; ++n) {
        const std::string name = n == 0 ? "PLAIN.WAV" : "OTHER.WAV";
        std::vector<std::int16_t> points(1000);
        for (std::size_t i = 0; i < points.size(); ++i)
          points[i] = static_cast<std::int16_t>((static_cast<int>(i) % 200) * 100 - 10000);
        PutPcm(name, 1, static_cast<std::uint32_t>(wavRate), points);
        files.push_back(Read(name));
        files.back().id = n;
      }
      SamplerFormat format;
      ASSERT_TRUE(BuildSamplerFormat(ctx, 0, kSamplerEmaxII, GetSamplerBankImageType(ctx, kSamplerEmaxII),
                                     &format).ok());
      InternalBank bank;
      (void)InitBankHeader(ctx, 0, &bank);
      WavBankRequest request;
      request.targetSamplerType = kSamplerEmaxII;
      request.memoryVariant = GetSamplerSubtypeOfIndex(ctx, kSamplerEmaxII, format.memoryOption);
      request.formatCategory = format.category;
      request.sampleRate = format.minSampleRate;
      request.bankName = "LOOPS";
      ResultRecord validation = InitResultRecord();
      ASSERT_TRUE(AddWavFilesToBank(ctx, bank, request, files, &validation).ok());
      ResultRecord r;
      std::vector<std::string> out = ConvertAsProcess(kConstruction, nullptr, &bank, kSamplerEmaxII, "A" + tag, &r, 2);
      ASSERT_TRUE(r.ok()) << r.text;
      const std::unique_ptr<Loaded> emax = Load(kSamplerEmaxII, "A" + tag, out.front());
      ASSERT_TRUE(emax->result.ok()) << emax->result.text;
      ASSERT_EQ(emax->bank.samples.size(), 2u);
      // The marker: a loop from word 12 to 52 words before the end.
      if (marker == 1)
        for (BankSample& e : emax->bank.samples) e.loopStart = 12, e.loopLength = e.end - e.start - 64;
      out = ConvertAsProcess(kSamplerEmaxII, emax.get(), nullptr, kSamplerEmulatorIII, "B" + tag, &r);
      ASSERT_TRUE(r.ok()) << r.text;
      const std::unique_ptr<Loaded> eiii = Load(kSamplerEmulatorIII, "B" + tag, out.front());
      ASSERT_TRUE(eiii->result.ok()) << eiii->result.text;
      out = ConvertAsProcess(kSamplerEmulatorIII, eiii.get(), nullptr, kSamplerEmaxII, "C" + tag, &r);
      ASSERT_TRUE(r.ok()) << r.text;
      const std::unique_ptr<Loaded> back = Load(kSamplerEmaxII, "C" + tag, out.front());
      ASSERT_TRUE(back->result.ok()) << back->result.text;
      const std::vector<SampleInfo> before = InternalSamples(*emax), after = InternalSamples(*back);
      ASSERT_EQ(before.size(), 2u);
      ASSERT_EQ(after.size(), before.size());
      for (std::size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(after[i].sampleRate, before[i].sampleRate);
        EXPECT_EQ(after[i].length, before[i].length);
        EXPECT_EQ(after[i].loopStart, before[i].loopStart);
        EXPECT_EQ(after[i].loopLength, before[i].loopLength);
        EXPECT_EQ(after[i].loopOn, before[i].loopOn);
      }
    }
  EXPECT_TRUE(Names("Temp").empty()) << "the temporary WAV files are gone";
}

class EiiSampleListScreenTest : public EveryPairSoundTest {
protected:
  plat::testing::VirtualConsole console{80, 25};
  plat::testing::ScriptedKeys keys;
};

// An Emulator II bank keeps a sample's loop in the voices that play it: the
// bank's sample list shows a sample with the loop of the voice whose
// settings play and extract it, looped or not.
TEST_F(EiiSampleListScreenTest, ASampleShowsTheLoopOfTheVoiceThatPlaysIt) {
  std::vector<std::int16_t> points(3000);
  for (std::size_t i = 0; i < points.size(); ++i) points[i] = static_cast<std::int16_t>((static_cast<int>(i) % 100) * 200 - 10000);
  for (const int looped : {1, 0}) {
    SCOPED_TRACE(looped);
    const std::string wav = Format("TONE%d.WAV", looped);
    PutPcm(wav, 1, 27778, points, looped == 1 ? std::vector<SmplLoopSpec>{{0, 1000, 2499, 0}} : std::vector<SmplLoopSpec>{});
    BankBuilder b(ctx);
    b.bank.name = "LOOPS";
    b.bank.sourceName = "PRESET 0";
    InternalSample& sample = b.Sample(0, 1, 3000, 27778, Path(wav));
    sample.loopOn = looped;
    sample.loopStart = 1000;
    sample.loopLength = 1500;
    b.Voice(0, 0);
    InternalPreset& p = b.Preset(0, {{0, -1}, {-1, -1}});
    p.name = "PRESET 0";
    p.keyMap.fill(1);
    MapKeys(p, 30, 40, 0);
    p.voicegroups[0].priSlot[kVoiceSlotOriginalKey] = 35;
    ResultRecord r;
    const std::string folder = Format("Eii%d", looped);
    const std::vector<std::string> made = Convert(kConstruction, nullptr, &b.bank, kSamplerEmulatorII, folder, &r);
    ASSERT_TRUE(r.ok() && !made.empty()) << r.text;
    const std::unique_ptr<Loaded> eii = Load(kSamplerEmulatorII, folder, made.front());
    ASSERT_TRUE(eii->result.ok()) << eii->result.text;
    BankListNode node;
    static_cast<BankHeader&>(node) = eii->bank;
    ObjectLists lists;
    lists.banks.Set(std::vector<BankListNode>{node});
    int depth = 0;
    EventObject* banks = PushEventObject(ctx, nullptr, &depth, 31, &lists);
    SetScreenLine(*banks, 1, "bank");
    banks->lines[0].selected = 1;
    banks->selectedCount = 1;
    keys.Type("\x1b");
    FlowOutcome status = FlowOutcome::Cancelled;
    EventObject* list = RunFileDetailsScreen(ctx, banks, &depth, 'S', "-", 1, 0, &status);
    EXPECT_EQ(status, FlowOutcome::Done) << console.Dump();
    const std::string screen = console.Dump();
    EXPECT_NE(screen.find("SAMPLE 0"), std::string::npos) << screen;
    EXPECT_NE(screen.find(looped == 1 ? "Loop ON" : "Loop OFF"), std::string::npos) << screen;
    while (list != nullptr) list = PopEventObject(ctx, list, &depth);
  }
}

// The pitch in Hz of a sine's points at its rate, from the spacing of its
// rising zero crossings; 0 without two of them.
double SineHz(const Sound& s) {
  double first = -1, last = -1;
  int crossings = 0;
  for (std::size_t i = 1; i < s.points.size(); ++i) {
    const int a = s.points[i - 1], b = s.points[i];
    if (a >= 0 || b < 0) continue;
    const double at = static_cast<double>(i - 1) + static_cast<double>(-a) / (b - a);
    if (first < 0) first = at;
    last = at;
    ++crossings;
  }
  return crossings < 2 || s.rate <= 0 ? 0 : (crossings - 1) * s.rate / (last - first);
}

class ConversionPitchTest : public EveryPairSoundTest {
protected:
  // A WAV file of the program's drive as a sound of its first channel.
  Sound WavSound(const std::string& path) {
    Sound sound;
    if (path.rfind("P:\\QORV\\", 0) != 0) return sound;
    std::string relative = path.substr(8);
    std::replace(relative.begin(), relative.end(), '\\', '/');
    const std::string s = drive_->ReadHostFile("QORV/" + relative);
    const Bytes file(s.begin(), s.end());
    const std::size_t at = s.find("data");
    if (at == std::string::npos || s.size() < 44) return sound;
    const std::size_t channels = std::max<std::size_t>(1, file[22]);
    sound.rate = static_cast<int>(Le32At(file, 24));
    const std::size_t n = Le32At(file, at + 4) / (2 * channels);
    const Bytes data(file.begin() + static_cast<std::ptrdiff_t>(at + 8), file.end());
    for (std::size_t i = 0; i < n && 2 * channels * i + 1 < data.size(); ++i) sound.points.push_back(SampleAt(data, channels * i));
    return sound;
  }
  // What each key plays, as the family's translation reads the bank back:
  // the sample's pitch moved by the key's distance from the original key
  // and by the voice's tuning; 0 where no preset plays the key.
  std::vector<double> KeyPitches(const Loaded& l) {
    std::vector<double> pitches(kPresetKeyCount, 0.0);
    for (const std::vector<double>& preset : PresetKeyPitches(l))
      for (std::size_t k = 0; k < pitches.size(); ++k)
        if (pitches[k] == 0) pitches[k] = preset[k];
    return pitches;
  }
  // The same for each valid preset, in bank order; their names go to names.
  std::vector<std::vector<double>> PresetKeyPitches(const Loaded& l, std::vector<std::string>* names = nullptr) {
    std::vector<std::vector<double>> all;
    GenerationRequest g;
    Translate(l, g);
    std::map<std::string, double> sampleHz;
    if (g.internalBank) {
      const InternalBank& bank = *g.internalBank;
      for (const PresetNode& node : bank.presets) {
        if (!node.preset || node.preset->status != kItemValid) continue;
        const InternalPreset& p = *node.preset;
        if (names != nullptr) names->push_back(p.name);
        std::vector<double>& pitches = all.emplace_back(kPresetKeyCount, 0.0);
        for (std::size_t k = 0; k < pitches.size(); ++k) {
          const auto group = std::find_if(p.voicegroups.begin(), p.voicegroups.end(),
                                          [&](const InternalVoicegroup& v) { return v.number == p.keyMap[k]; });
          if (group == p.voicegroups.end() || group->status != kItemValid) continue;
          const bool primary = group->priVoice != -1;
          const std::int32_t number = primary ? group->priVoice : group->secVoice;
          const auto& slot = primary ? group->priSlot : group->secSlot;
          const auto voice = std::find_if(bank.voices.begin(), bank.voices.end(),
                                          [&](const InternalVoice& v) { return v.number == number; });
          if (voice == bank.voices.end()) continue;
          const auto sample = std::find_if(bank.samples.begin(), bank.samples.end(),
                                           [&](const InternalSample& s) { return s.number == VoiceSample(*voice); });
          if (sample == bank.samples.end()) continue;
          if (!sampleHz.contains(sample->wavPath)) sampleHz[sample->wavPath] = SineHz(WavSound(sample->wavPath));
          // An area that does not transpose plays its sample's own pitch,
          // and its voice's tuning, on every key, whatever its original key:
          // as an Emulator II layer at fixed pitch plays each key at the
          // offset of no key (16), and a SoundFont zone of scale tuning 0.
          const bool fixed = slot[kVoiceSlotTransposition] == 1;
          const double semitones = (fixed ? 0 : static_cast<int>(k) - slot[kVoiceSlotOriginalKey]) + VoiceTuning(*voice) / 100.0;
          pitches[k] = sampleHz[sample->wavPath] * std::pow(2.0, semitones / 12);
        }
      }
    }
    for (WavFileRecord& w : g.wavFiles) w.id = -1;
    (void)DeleteTemporaryWavFiles(ctx, g.wavFiles);
    return all;
  }
};

// A sine on a key area, converted from a SoundFont to every family the
// conversion offers for it and read back: every key the SoundFont plays
// sounds at its pitch there, within the family's tuning step, also for key
// areas wider than a family's voices reach, for tunings by whole semitones
// and on the Emulator I's fixed key areas; and the Emulator I's bank plays
// so again on the Emulator II. The SP-12 plays the keys' sounds on its pads.
TEST_F(ConversionPitchTest, EveryTargetPlaysEachKeyAtTheSoundFontsPitch) {
  struct Case {
    const char* name;
    int low, high, originalKey, cents;
  };
  const std::vector<Case> cases{{"wide", 15, 63, 51, 0},
                                {"up an octave", 30, 34, 35, 1200},
                                {"down an octave", 36, 40, 35, -1200},
                                {"up a fifth", 30, 36, 33, 730}};
  std::vector<std::int16_t> sine(4000);
  for (std::size_t i = 0; i < sine.size(); ++i)
    sine[i] = static_cast<std::int16_t>(std::lround(12000 * std::sin(2 * 3.14159265358979 * static_cast<double>(i) / 50)));
  PutPcm("SINE.WAV", 1, 27778, sine);
  int count = 0;
  std::vector<int> targets;
  ASSERT_TRUE(GetConversionTargets(ctx, GetSamplerBankImageType(ctx, kSamplerSoundFont), 1, &count, &targets, nullptr,
                                   nullptr).ok());
  ASSERT_GT(count, 0);
  for (std::size_t c = 0; c < cases.size(); ++c) {
    const Case& t = cases[c];
    BankBuilder b(ctx);
    b.bank.name = "SINE";
    b.bank.sourceName = "PRESET 0";
    b.Sample(0, 1, static_cast<std::int32_t>(sine.size()), 27778, Path("SINE.WAV"));
    VoiceTuning(b.Voice(0, 0)) = t.cents;
    InternalPreset& p = b.Preset(0, {{0, -1}, {-1, -1}});
    p.name = "PRESET 0";
    p.keyMap.fill(1);
    MapKeys(p, t.low, t.high, 0);
    p.voicegroups[0].priSlot[kVoiceSlotOriginalKey] = t.originalKey;
    ResultRecord r;
    const std::string folder = Format("Sf%zu", c);
    const std::vector<std::string> made = Convert(kConstruction, nullptr, &b.bank, kSamplerSoundFont, folder, &r);
    ASSERT_TRUE(r.ok() && !made.empty()) << t.name << ": " << r.text;
    const std::unique_ptr<Loaded> sf2 = Load(kSamplerSoundFont, folder, made.front());
    ASSERT_TRUE(sf2->result.ok()) << sf2->result.text;
    const std::vector<double> source = KeyPitches(*sf2);
    for (int k = t.low; k <= t.high; ++k)
      ASSERT_NEAR(source[static_cast<std::size_t>(k)], 555.56 * std::pow(2.0, (k - t.originalKey + t.cents / 100.0) / 12), 1)
          << t.name << " key " << k;
    for (const int targetNumber : targets) {
      const SamplerType target{targetNumber};
      if (target == kSamplerSoundFont) continue;
      const std::string pair = Format("%s on %s", t.name, NameOf(target).c_str());
      const std::string out = Format("%s_%d", folder.c_str(), target.value());
      // The Emulator I's two sounds hold one voicegroup that spans both
      // only where samples may be copied to consecutive key areas.
      const bool fixedAreas = target == kSamplerEmulatorI;
      Prefs().SampleReplication = fixedAreas ? 1 : 0;
      const std::vector<std::string> files = Convert(kSamplerSoundFont, sf2.get(), nullptr, target, out, &r);
      EXPECT_TRUE(r.ok() && !files.empty()) << pair << ": " << r.text;
      if (!r.ok() || files.empty()) continue;
      const std::unique_ptr<Loaded> read = Load(target, out, files.front());
      EXPECT_TRUE(read->result.ok()) << pair << ": " << read->result.text;
      if (!read->result.ok()) continue;
      // The Emulator I's tuning range is that of one of its fixed key areas.
      FamilyTuningRange range;
      ASSERT_TRUE(GetTuningRangeForFamily(ctx, target, -1, fixedAreas ? 15 : 0, fixedAreas ? 38 : kPresetKeyCount - 1,
                                          fixedAreas ? 27 : 0, 1, range)
                      .ok())
          << pair;
      // Half the family's step, and what resampling and rounded rates add.
      const double tolerance = range.step / 2.0 + 8;
      const std::vector<double> played = KeyPitches(*read);
      // The SP-12 lays the keys' sounds, in key order, on its own keys from
      // its first one, as many as it has; it holds a sound's pitch only
      // within its tuning range of the sample's.
      const bool pads = target == kSamplerSp12;
      std::vector<int> keys;
      for (int k = 0; k < kPresetKeyCount; ++k)
        if (!pads || played[static_cast<std::size_t>(k)] > 0) keys.push_back(k);
      if (pads) {
        EXPECT_FALSE(keys.empty()) << pair;
        keys.resize(std::min<std::size_t>(keys.size(), static_cast<std::size_t>(t.high - t.low + 1)));
      } else {
        keys = std::vector<int>(keys.begin() + t.low, keys.begin() + t.high + 1);
      }
      for (std::size_t i = 0; i < keys.size(); ++i) {
        const int k = t.low + static_cast<int>(i);
        const double want = source[static_cast<std::size_t>(k)], got = played[static_cast<std::size_t>(keys[i])];
        const double cents = 1200 * std::log2(want / 555.56);
        if (pads && (cents < range.lowest || cents > range.highest)) continue;
        EXPECT_GT(got, 0) << pair << ": key " << k << " plays nothing";
        if (got > 0) {
          EXPECT_LE(std::abs(1200 * std::log2(got / want)), tolerance)
              << pair << ": key " << k << " plays " << got << " Hz for " << want;
        }
      }
      if (!fixedAreas) continue;
      // The Emulator I bank as a source: its sounds, from the upper sound's
      // first key on, play at their pitch on the Emulator II too.
      const std::string back = out + "_2";
      const std::vector<std::string> eii = Convert(kSamplerEmulatorI, read.get(), nullptr, kSamplerEmulatorII, back, &r);
      EXPECT_TRUE(r.ok() && !eii.empty()) << pair << " to Emulator II: " << r.text;
      if (!r.ok() || eii.empty()) continue;
      const std::unique_ptr<Loaded> again = Load(kSamplerEmulatorII, back, eii.front());
      ASSERT_TRUE(again->result.ok()) << pair << " to Emulator II: " << again->result.text;
      FamilyTuningRange eiiRange;
      ASSERT_TRUE(GetTuningRangeForFamily(ctx, kSamplerEmulatorII, -1, 0, kPresetKeyCount - 1, 0, 1, eiiRange).ok());
      const std::vector<double> replayed = KeyPitches(*again);
      for (int k = 0; k < kPresetKeyCount; ++k) {
        const double want = played[static_cast<std::size_t>(k)], got = replayed[static_cast<std::size_t>(k)];
        if (want <= 0) continue;
        EXPECT_GT(got, 0) << pair << " to Emulator II: key " << k << " plays nothing";
        if (got > 0) {
          EXPECT_LE(std::abs(1200 * std::log2(got / want)), eiiRange.step / 2.0 + 8)
              << pair << " to Emulator II: key " << k << " plays " << got << " Hz for " << want;
        }
      }
    }
  }
  EXPECT_TRUE(Names("Temp").empty()) << "the temporary WAV files are gone";
}

// An Emulator I bank of sines, its two sounds of one to six key areas and
// their areas tuned, converted to the Emulator II: every key plays there
// what the Emulator I plays on it, also the first key of the upper sound
// and the last of the lower when a tuning moves their area's original key
// beyond the 12 keys an Emulator II voice reaches.
// The keys an Emulator II bank's report names for a transposition problem
// ("Transposition problem in C1-->B1, C3-->B3 !", its lines run on), as
// keys of the internal keyboard (C1 its key 15).
std::set<int> KeysNamedForTransposition(const std::vector<std::string>& report) {
  std::set<int> keys;
  std::string text;
  for (const std::string& l : report) text += l + " ";
  const auto keyOf = [](const std::string& name) {
    static const std::map<std::string, int> kNotes{{"C", 0}, {"C#", 1}, {"D", 2}, {"D#", 3}, {"E", 4},   {"F", 5},
                                                   {"F#", 6}, {"G", 7}, {"G#", 8}, {"A", 9},  {"A#", 10}, {"B", 11}};
    std::size_t digits = name.find_first_of("-0123456789");
    const auto note = kNotes.find(name.substr(0, digits));
    if (digits == std::string::npos || note == kNotes.end()) return -1;
    return 12 * (std::stoi(name.substr(digits)) + 2) + note->second - 21;
  };
  for (std::size_t at = text.find("Transposition problem in "); at != std::string::npos;
       at = text.find("Transposition problem in ", at + 1)) {
    const std::size_t end = text.find('!', at);
    std::string ranges = text.substr(at + 25, end == std::string::npos ? std::string::npos : end - at - 25);
    for (char& c : ranges)
      if (c == ',') c = ' ';
    std::istringstream in(ranges);
    for (std::string range; in >> range;) {
      const std::size_t arrow = range.find("-->");
      const int low = keyOf(range.substr(0, arrow)), high = arrow == std::string::npos ? low : keyOf(range.substr(arrow + 3));
      for (int k = low; k >= 0 && k <= high; ++k) keys.insert(k);
    }
  }
  return keys;
}

// The cents beyond the Emulator II's fine tuning of a key an area that
// does not transpose plays at `hz` (a sine of 50 points at 27,778 Hz): a
// layer at fixed pitch takes its tuning from its voice alone.
double BeyondEiiTuning(CallContext& ctx, double hz) {
  FamilyTuningRange range;
  EXPECT_TRUE(GetTuningRangeForFamily(ctx, kSamplerEmulatorII, -1, 0, kPresetKeyCount - 1, 0, 1, range).ok());
  const double cents = 1200 * std::log2(hz / (27778.0 / 50));
  return std::max({0.0, cents - range.highest, range.lowest - cents});
}

// The judge's reading of the report: the keys its lines name, run on over
// lines, and no other; and how far a fixed layer's tuning lies beyond what
// the Emulator II holds (none within it, so a key off there is a fault).
TEST_F(ConversionPitchTest, EmulatorIIReportLinesNameTheirKeysAlone) {
  const std::vector<std::string> report{"      P01 SRC          (original: LwUp)   Transposition problem in C1-->B1,",
                                        "        C3-->B3, F#4 !", "      P02 OTHER        (original: LwUp)"};
  std::set<int> want;
  for (int k = 15; k <= 26; ++k) want.insert(k);
  for (int k = 39; k <= 50; ++k) want.insert(k);
  want.insert(57);
  EXPECT_EQ(KeysNamedForTransposition(report), want);
  EXPECT_TRUE(KeysNamedForTransposition({"      P01 SRC          (original: LwUp)"}).empty());
  const double own = 27778.0 / 50;
  EXPECT_NEAR(BeyondEiiTuning(ctx, own * std::pow(2.0, -100 / 1200.0)), 50, 1e-6);
  EXPECT_NEAR(BeyondEiiTuning(ctx, own * std::pow(2.0, 60 / 1200.0)), 12, 1e-6);
  EXPECT_EQ(BeyondEiiTuning(ctx, own * std::pow(2.0, -40 / 1200.0)), 0);
  EXPECT_EQ(BeyondEiiTuning(ctx, own), 0);
}

TEST_F(ConversionPitchTest, EmulatorIBanksKeepEveryKeysPitchOnTheEmulatorII) {
  BuildMuLawTable();
  const CodecTable& table = MuLawTable();
  // The code whose level lies nearest a sine of 50 points at its point.
  const auto sineCode = [&](int i) {
    const double want = 0.6 * table[127] * std::sin(2 * 3.14159265358979 * i / 50.0);
    int best = 1;
    for (int c = 1; c < 256; ++c)
      if (c != 128 && std::abs(table[static_cast<std::size_t>(c)] - want) < std::abs(table[static_cast<std::size_t>(best)] - want))
        best = c;
    return static_cast<std::uint8_t>(best);
  };
  struct Area {
    int size, cents;
  };
  const auto sound = [&](const std::vector<Area>& areas, int mode) {
    const int n = static_cast<int>(areas.size());
    Emu1Sound s = Emu1Sound::Multi(n, mode);
    int start = 0, tuning = 0;
    for (int k = 0; k < n; ++k) {
      const Area& a = areas[static_cast<std::size_t>(k)];
      s.SetBlock(k, MakeEmu1Header(start, a.size / 4, a.size / 2, a.size - a.size / 4 - a.size / 2));
      for (int i = 0; i < a.size; ++i) s.bytes()[static_cast<std::size_t>(256 + start + i)] = sineCode(i);
      start += a.size;
      int written = 0;
      EXPECT_TRUE(WriteEmuIKeyTuning(ctx, n, k + 1, a.cents,
                                     std::span<std::uint8_t>(s.bytes()).subspan(static_cast<std::size_t>(192 + tuning)), &written)
                      .ok());
      tuning += written;
    }
    return s;
  };
  struct Case {
    std::string name;
    std::vector<Area> lower, upper;
    int mode = 0;
    bool floppy = false; // a disk image with its operating system
  };
  const std::vector<Case> cases{
      {"one area each", {{3000, 0}}, {{3000, 0}}},
      {"tuned areas", {{2000, 30}, {2400, -40}}, {{2600, -20}, {2200, 45}}},
      {"tuned down", {{3000, -100}}, {{3000, -100}}},
      {"tuned up", {{3000, 100}}, {{2000, 150}, {2000, -160}}},
      {"full sounds", {{56000, -100}}, {{56000, -100}}},
      {"floppy image", {{3000, 0}}, {{3000, -100}}, 0, true},
      {"solo", {{3000, -100}, {3000, 0}}, {{3000, -100}, {3000, 60}}, 1},
      {"not transposed", {{3000, -100}, {3000, 0}}, {{3000, -100}, {3000, 60}}, 2},
      {"full areas", {{28000, -100}, {28000, 100}}, {{28000, -100}, {28000, 100}}},
      {"many areas", {{1200, 0}, {1300, 10}, {1400, -10}}, {{1200, 0}, {1300, 0}, {1400, 0}, {1500, 0}}},
      // The upper sound tuned down, its areas at other splits than the
      // lower sound's: its last keys, key 60 among them, play from an
      // original key that the tuning moves.
      {"upper tuned down, three areas over one", {{3000, 0}}, {{2000, -100}, {2000, -100}, {2000, -100}}},
      {"upper tuned down, six areas over two", {{3000, 0}, {3000, 0}}, {{1000, -100}, {1000, -100}, {1000, -100}, {1000, -100}, {1000, -100}, {1000, -100}}},
      {"upper tuned down, one area over six", {{1000, 0}, {1000, 0}, {1000, 0}, {1000, 0}, {1000, 0}, {1000, 0}}, {{6000, -100}}},
      {"upper tuned down unevenly, two areas over four", {{1500, 20}, {1500, -20}, {1500, 0}, {1500, 40}}, {{3000, -60}, {3000, -100}}},
      {"upper tuned down, lower up", {{2000, 100}, {2000, 100}, {2000, 100}}, {{3000, -100}, {3000, -100}}},
      {"upper tuned down on a floppy image, other splits", {{2000, 0}, {2000, 0}}, {{2000, -100}, {2000, -100}, {2000, -100}}, 0, true}};
  // Every area count at the ends of its tuning range, and half a
  // semitone away, where an original key moves by one.
  std::vector<Case> all = cases;
  for (int n : {1, 2, 3, 4, 6}) {
    int lo = 0, hi = 0;
    GetEmuITuningLimits(n, &lo, &hi);
    for (int cents : {lo, hi, -51, 51}) {
      const std::vector<Area> areas(static_cast<std::size_t>(n), {6000 / n, cents});
      all.push_back({Format("%d areas at %d cents", n, cents), areas, areas});
    }
  }
  for (std::size_t c = 0; c < all.size(); ++c) {
    const Case& t = all[c];
    const std::string folder = Format("E1_%zu", c);
    ASSERT_TRUE(drive_->MakeHostFolder("QORV/" + folder));
    std::vector<std::uint8_t> bytes = MakeEmu1Bank(sound(t.lower, t.mode), sound(t.upper, t.mode));
    if (t.floppy) bytes = MakeEmu1Image(bytes, MakeEmu1Os(0x0123));
    ASSERT_TRUE(drive_->WriteHostFile("QORV/" + folder + "/SRC.EMU", std::string(bytes.begin(), bytes.end())));
    const std::unique_ptr<Loaded> emu1 =
        Load(kSamplerEmulatorI, folder, "SRC.EMU", t.floppy ? kImageTypeEmuIFloppyImage : kImageTypeNotChosen);
    ASSERT_TRUE(emu1->result.ok()) << t.name << ": " << emu1->result.text;
    const std::vector<double> source = KeyPitches(*emu1);
    ResultRecord r;
    std::vector<std::string> report;
    const std::vector<std::string> made =
        ConvertAsProcess(kSamplerEmulatorI, emu1.get(), nullptr, kSamplerEmulatorII, folder + "_2", &r, 0, &report);
    ASSERT_TRUE(r.ok() && !made.empty()) << t.name << ": " << r.text;
    const std::unique_ptr<Loaded> eii = Load(kSamplerEmulatorII, folder + "_2", made.front());
    ASSERT_TRUE(eii->result.ok()) << t.name << ": " << eii->result.text;
    const std::vector<double> played = KeyPitches(*eii);
    const std::set<int> named = KeysNamedForTransposition(report);
    int keys = 0;
    for (int k = 0; k < kPresetKeyCount; ++k) {
      const double want = source[static_cast<std::size_t>(k)], got = played[static_cast<std::size_t>(k)];
      if (want <= 0) continue;
      ++keys;
      EXPECT_GT(got, 0) << t.name << ": key " << k << " plays nothing";
      if (got > 0) {
        // An area that does not transpose, tuned further than the Emulator
        // II's fine tuning: off by what that leaves, and named.
        const double beyond = t.mode == 2 ? BeyondEiiTuning(ctx, want) : 0;
        const double off = std::abs(1200 * std::log2(got / want));
        EXPECT_LE(off, 20 + beyond) << t.name << ": key " << k << " plays " << got << " Hz for " << want << " ("
                                    << 1200 * std::log2(got / want) << " cents)";
        if (off > 20) {
          EXPECT_TRUE(named.contains(k)) << t.name << ": key " << k << " off " << off << " cents, not named";
        }
      }
    }
    EXPECT_EQ(keys, 49) << t.name << ": the keys of both sounds play";
  }
}

// What an Emulator I bank plays on each key, read from its bytes alone: the
// sound that holds the key, its key area (the upper sound's top key belongs
// to its last area), the area's sample (a sine of 50 points at 27,778 Hz)
// and the tuning word of the key; a single-sample sound plays its sample at
// its own pitch on key 27 and in semitone steps from there; an area that does
// not transpose plays on every key what its original key plays. 0 where the
// bank plays nothing.
std::vector<double> EmuIDiskKeyPitches(const std::vector<std::uint8_t>& bank, bool soundFile = false) {
  // Lowest, highest and original key of area a of n (lower sound).
  static constexpr int kAreas[7][6][3] = {{},
                                          {{15, 38, 27}},
                                          {{15, 26, 22}, {27, 38, 34}},
                                          {{15, 22, 19}, {23, 30, 27}, {31, 38, 35}},
                                          {{15, 20, 18}, {21, 26, 24}, {27, 32, 30}, {33, 38, 36}},
                                          {},
                                          {{15, 18, 17}, {19, 22, 21}, {23, 26, 25}, {27, 30, 29}, {31, 34, 33}, {35, 38, 37}}};
  std::vector<double> pitches(kPresetKeyCount, 0.0);
  for (int s = 0; s < (soundFile ? 1 : 2); ++s) {
    const std::size_t at = 57344 * static_cast<std::size_t>(s);
    const auto byte = [&](std::size_t i) { return static_cast<int>(bank[at + i]); };
    const auto word = [&](std::size_t i) { return byte(i) + 256 * byte(i + 1); };
    const bool multi = (byte(0) & 16) != 0;
    const int mode = byte(0) & 3;
    const int n = multi ? byte(16) : 1;
    if (mode == 3 || (byte(0) & 0xE8) != 0 || n < 1 || n > 6 || n == 5) continue;
    for (int j = 15; j <= (s == 1 ? 39 : 38); ++j) {
      int a = n - 1;
      for (int i = 0; i < n; ++i)
        if (kAreas[n][i][0] <= j && j <= kAreas[n][i][1]) a = i;
      const std::size_t block = multi ? 20 + 16 * static_cast<std::size_t>(a) : 4;
      bool empty = true;
      for (std::size_t i = 0; i < 12; ++i) empty = empty && byte(block + i) == 0;
      if (empty) continue;
      const int played = mode == 2 ? kAreas[n][a][2] : j;
      double cents = 100.0 * (played - 27);
      if (multi) {
        const int v = word(static_cast<std::size_t>(word(block - 2) - 8192 + 2 * (played - 15))) & 1023;
        cents = -1200 * std::log2((1023.31 - v) / 415.31);
      }
      pitches[static_cast<std::size_t>(j + 24 * s)] = 27778.0 / 50 * std::pow(2.0, cents / 1200);
    }
  }
  return pitches;
}

// Emulator I banks as they may lie on a disk, converted to the Emulator II:
// every key plays there what the disk's tuning words give it, within 20
// cents, at the split between the sounds, at the top key of the upper sound,
// beside areas without a sample, for single-sample sounds, a sound of its
// own and a bank of one valid sound, with tunings on both sides of half a
// semitone.
TEST_F(ConversionPitchTest, EmulatorIDisksPlayEveryKeyAtItsTuningWordsPitchOnTheEmulatorII) {
  BuildMuLawTable();
  const CodecTable& table = MuLawTable();
  const auto sineCode = [&](int i) {
    const double want = 0.6 * table[127] * std::sin(2 * 3.14159265358979 * i / 50.0);
    int best = 1;
    for (int c = 1; c < 256; ++c)
      if (c != 128 && std::abs(table[static_cast<std::size_t>(c)] - want) < std::abs(table[static_cast<std::size_t>(best)] - want))
        best = c;
    return static_cast<std::uint8_t>(best);
  };
  // An area of `size` points tuned by `cents`; size 0 leaves it without a sample.
  struct Area {
    int size, cents;
  };
  // A sound of the areas; one area with single set is a single-sample
  // sound; flags are ORed into its byte 0 (3 makes it invalid).
  const auto sound = [&](const std::vector<Area>& areas, int mode, bool single = false, int flags = 0) {
    const int n = static_cast<int>(areas.size());
    Emu1Sound s = Emu1Sound::Multi(n, mode);
    if (single) {
      s = Emu1Sound();
      s.bytes()[0] = static_cast<std::uint8_t>(mode);
      const int size = areas.front().size;
      if (size > 0) s.SetHeader(4, MakeEmu1Header(0, size / 4, size / 2, size - size / 4 - size / 2, false));
      for (int i = 0; i < size; ++i) s.bytes()[static_cast<std::size_t>(16 + i)] = sineCode(i);
      s.bytes()[0] = static_cast<std::uint8_t>(s.bytes()[0] | flags);
      return s;
    }
    int start = 0, tuning = 0;
    for (int k = 0; k < n; ++k) {
      const Area& a = areas[static_cast<std::size_t>(k)];
      if (a.size > 0) s.SetBlock(k, MakeEmu1Header(start, a.size / 4, a.size / 2, a.size - a.size / 4 - a.size / 2));
      for (int i = 0; i < a.size; ++i) s.bytes()[static_cast<std::size_t>(256 + start + i)] = sineCode(i);
      start += a.size;
      int written = 0;
      EXPECT_TRUE(WriteEmuIKeyTuning(ctx, n, k + 1, a.cents,
                                     std::span<std::uint8_t>(s.bytes()).subspan(static_cast<std::size_t>(192 + tuning)), &written)
                      .ok());
      tuning += written;
    }
    s.bytes()[0] = static_cast<std::uint8_t>(s.bytes()[0] | flags);
    return s;
  };
  struct Half {
    std::vector<Area> areas;
    bool single = false;
    int flags = 0;
  };
  struct Case {
    std::string name;
    Half lower, upper;
    int mode = 0;
    bool floppy = false;
    bool soundFile = false; // the lower sound alone, as a sound file
  };
  const std::vector<Case> cases{
      {"split key: lower tuned up, upper tuned down", {{{3000, 117}}}, {{{3000, -118}}}},
      {"split key: lower tuned down, upper tuned up", {{{3000, -118}}}, {{{3000, 117}}}},
      {"half a semitone up", {{{3000, 50}}}, {{{3000, 50}}}},
      {"half a semitone down", {{{3000, -50}}}, {{{3000, -50}}}},
      {"just below half a semitone", {{{3000, 49}}}, {{{3000, -49}}}},
      {"tunings the Emulator II holds at its ends", {{{3000, 48}}}, {{{3000, -48}}}},
      {"single-sample sounds", {{{3000, 0}}, true}, {{{3000, 0}}, true}},
      {"a single-sample lower sound, an upper tuned down", {{{3000, 0}}, true}, {{{3000, -100}}}},
      {"a single-sample upper sound", {{{3000, 40}, {3000, -90}}}, {{{4000, 0}}, true}},
      {"the upper sound alone", {{{3000, 0}}, false, 8}, {{{3000, -100}}}},
      {"the upper sound alone, four areas", {{{3000, 0}}, false, 8}, {{{1000, -100}, {1000, 0}, {1000, 100}, {1000, -150}}}},
      {"the lower sound alone", {{{3000, -100}}}, {{{0, 0}}, true}},
      {"an empty first upper area", {{{3000, 0}, {3000, 0}}}, {{{0, 0}, {3000, -100}}}},
      {"an empty last upper area", {{{3000, 0}, {3000, 0}}}, {{{3000, -100}, {0, 0}}}},
      {"an empty last lower area", {{{3000, 0}, {0, 0}}}, {{{3000, -100}, {3000, 100}}}},
      {"empty areas between", {{{1000, 0}, {0, 0}, {1000, -100}, {0, 0}, {1000, 100}, {0, 0}}},
       {{{0, 0}, {1000, -100}, {0, 0}, {1000, 100}, {0, 0}, {1000, -200}}}},
      {"six areas at their limits", {{{1000, -213}, {1000, 209}, {1000, -213}, {1000, 209}, {1000, -213}, {1000, 209}}},
       {{{1000, 209}, {1000, -213}, {1000, 209}, {1000, -213}, {1000, 209}, {1000, -213}}}},
      {"one upper area tuned down on a floppy image", {{{3000, 0}, {3000, 0}, {3000, 0}}}, {{{3000, -100}}}, 0, true},
      {"not transposed, one area tuned down", {{{3000, -100}}}, {{{3000, -100}}}, 2},
      {"a sound file tuned down", {{{3000, -100}}}, {{{3000, 0}}}, 0, false, true},
      {"a sound file tuned up, six areas", {{{500, 200}, {500, 0}, {500, 0}, {500, 0}, {500, 0}, {500, 200}}}, {{{3000, 0}}}, 0, false, true}};
  for (std::size_t c = 0; c < cases.size(); ++c) {
    const Case& t = cases[c];
    const std::string folder = Format("E1d_%zu", c);
    ASSERT_TRUE(drive_->MakeHostFolder("QORV/" + folder));
    std::vector<std::uint8_t> bytes = MakeEmu1Bank(sound(t.lower.areas, t.mode, t.lower.single, t.lower.flags),
                                                   sound(t.upper.areas, t.mode, t.upper.single, t.upper.flags));
    const std::vector<double> disk = EmuIDiskKeyPitches(bytes, t.soundFile);
    if (t.soundFile) bytes.resize(57344);
    ImageType type = kImageTypeNotChosen;
    if (t.floppy) bytes = MakeEmu1Image(bytes, MakeEmu1Os(0x0123)), type = kImageTypeEmuIFloppyImage;
    if (t.soundFile) type = kImageTypeEmuIHalfBank;
    ASSERT_TRUE(drive_->WriteHostFile("QORV/" + folder + "/SRC.EMU", std::string(bytes.begin(), bytes.end())));
    const std::unique_ptr<Loaded> emu1 = Load(kSamplerEmulatorI, folder, "SRC.EMU", type);
    ASSERT_TRUE(emu1->result.ok()) << t.name << ": " << emu1->result.text;
    // The bank's own translation plays what the disk does.
    const std::vector<double> source = KeyPitches(*emu1);
    ResultRecord r;
    std::vector<std::string> report;
    const std::vector<std::string> made =
        ConvertAsProcess(kSamplerEmulatorI, emu1.get(), nullptr, kSamplerEmulatorII, folder + "_2", &r, 0, &report);
    ASSERT_TRUE(r.ok() && !made.empty()) << t.name << ": " << r.text;
    const std::unique_ptr<Loaded> eii = Load(kSamplerEmulatorII, folder + "_2", made.front());
    ASSERT_TRUE(eii->result.ok()) << t.name << ": " << eii->result.text;
    const std::vector<double> played = KeyPitches(*eii);
    const std::set<int> named = KeysNamedForTransposition(report);
    int keys = 0;
    for (int k = 0; k < kPresetKeyCount; ++k) {
      const double want = disk[static_cast<std::size_t>(k)];
      for (const auto& [what, got] : {std::pair{"the Emulator I translation", source[static_cast<std::size_t>(k)]},
                                      std::pair{"the Emulator II", played[static_cast<std::size_t>(k)]}}) {
        if (want <= 0) {
          EXPECT_EQ(got, 0) << t.name << ": key " << k << " plays " << got << " Hz on " << what << " for nothing";
          continue;
        }
        EXPECT_GT(got, 0) << t.name << ": key " << k << " plays nothing on " << what;
        if (got > 0) {
          // The Emulator II's layer at fixed pitch holds its fine tuning's
          // range alone: beyond it a key is off by the rest, and named.
          const bool onEii = std::string(what) == "the Emulator II";
          const double beyond = onEii && t.mode == 2 ? BeyondEiiTuning(ctx, want) : 0;
          const double off = std::abs(1200 * std::log2(got / want));
          EXPECT_LE(off, 20 + beyond) << t.name << ": key " << k << " plays " << got << " Hz on " << what << " for " << want
                                      << " (" << 1200 * std::log2(got / want) << " cents)";
          if (off > 20) {
            EXPECT_TRUE(named.contains(k)) << t.name << ": key " << k << " off " << off << " cents on " << what << ", not named";
          }
        }
      }
      keys += want > 0 ? 1 : 0;
    }
    EXPECT_GT(keys, 0) << t.name;
  }
}

// A sine on a wide key area of one, two or three presets that share its
// voice and sample, converted from a SoundFont to the Emulator II: every
// preset is there under its name and plays every key of the area at the
// SoundFont's pitch, also the keys that lie further from the original key
// than an Emulator II voice reaches. A sample too long for its copies an
// octave or two lower to fit beside it still converts: the keys those
// copies would play are then off by octaves, and the report says so on the
// preset's line.
TEST_F(ConversionPitchTest, PresetsSharingASampleKeepEveryKeysPitchOnTheEmulatorII) {
  struct Case {
    const char* name;
    int presets, points, low, high, originalKey;
    bool fits;                  // every copy fits beside the sample
    bool oneInstrument = false; // the presets share one instrument of the SoundFont
  };
  const std::vector<Case> cases{{"one preset", 1, 4000, 15, 75, 45, true},
                                {"three presets", 3, 4000, 15, 75, 45, true},
                                {"three presets, a long sample", 3, 40000, 15, 75, 45, true},
                                {"two presets, root at the top", 2, 12000, 15, 75, 70, true},
                                {"one preset, a sample too long for its copies", 1, 70000, 15, 75, 45, false},
                                {"three presets, a sample too long for its copies", 3, 120000, 15, 75, 45, false},
                                {"three presets, a sample too long for any copy", 3, 300000, 15, 75, 45, false},
                                {"one instrument in three presets", 3, 40000, 15, 75, 45, true, true},
                                {"one instrument in three presets, a long sample", 3, 120000, 15, 75, 45, false, true}};
  for (std::size_t c = 0; c < cases.size(); ++c) {
    const Case& t = cases[c];
    const auto point = [](std::uint64_t i) {
      return static_cast<std::int16_t>(std::lround(12000 * std::sin(2 * 3.14159265358979 * static_cast<double>(i) / 50)));
    };
    std::vector<std::int16_t> sine(static_cast<std::size_t>(t.points));
    for (std::size_t i = 0; i < sine.size(); ++i) sine[i] = point(i);
    const std::string folder = Format("Shared%zu", c);
    std::vector<std::string> names;
    for (int n = 0; n < t.presets; ++n) names.push_back(Format("PRESET %d", n));
    ResultRecord r;
    std::unique_ptr<Loaded> sf2;
    if (t.oneInstrument) {
      // One zone of one instrument, which every preset plays (MIDI keys
      // count from the lowest A at 21).
      sf2test::BankBuilder b;
      const int s = b.Sample("SINE", static_cast<std::uint32_t>(t.points), 100, t.points - 100);
      b.bank.samples[static_cast<std::size_t>(s)].rate = 27778;
      b.Instrument("WIDE");
      b.InstrumentZone({{kSf2OpKeyRange, t.low + 21, t.high + 21},
                        {kSf2OpSampleModes, 1},
                        {kSf2OpOverridingRootKey, t.originalKey + 21},
                        {kSf2OpSampleId, s}});
      for (int n = 0; n < t.presets; ++n) {
        b.Preset(names[static_cast<std::size_t>(n)], n);
        b.PresetZone({{kSf2OpInstrument, 0}});
      }
      std::vector<std::uint8_t> image;
      const auto sound = [&](const Sf2Sample&, std::uint64_t first, std::span<std::uint8_t> out) {
        for (std::size_t k = 0; k + 1 < out.size(); k += 2) {
          const auto v = static_cast<std::uint16_t>(point((first + k) / 2));
          out[k] = static_cast<std::uint8_t>(v & 0xFF);
          out[k + 1] = static_cast<std::uint8_t>(v >> 8);
        }
        return InitResultRecord();
      };
      ASSERT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx, true), sound, image).ok()) << t.name;
      ASSERT_TRUE(drive_->MakeHostFolder("QORV/" + folder));
      ASSERT_TRUE(drive_->WriteHostFile("QORV/" + folder + "/IN.SF2", std::string(image.begin(), image.end())));
      sf2 = Load(kSamplerSoundFont, folder, "IN.SF2");
    } else {
      const std::string wav = Format("SHARED%zu.WAV", c);
      PutPcm(wav, 1, 27778, sine);
      BankBuilder b(ctx);
      b.bank.name = "SHARED";
      b.bank.sourceName = "PRESET 0";
      b.Sample(0, 1, t.points, 27778, Path(wav));
      b.Voice(0, 0);
      for (int n = 0; n < t.presets; ++n) {
        InternalPreset& p = b.Preset(n, {{0, -1}, {-1, -1}});
        p.name = names[static_cast<std::size_t>(n)];
        p.keyMap.fill(1);
        MapKeys(p, t.low, t.high, 0);
        p.voicegroups[0].priSlot[kVoiceSlotOriginalKey] = t.originalKey;
      }
      const std::vector<std::string> made = Convert(kConstruction, nullptr, &b.bank, kSamplerSoundFont, folder, &r);
      ASSERT_TRUE(r.ok() && !made.empty()) << t.name << ": " << r.text;
      sf2 = Load(kSamplerSoundFont, folder, made.front());
    }
    ASSERT_TRUE(sf2->result.ok()) << t.name << ": " << sf2->result.text;
    std::vector<std::string> report;
    const std::vector<std::string> eii = Convert(kSamplerSoundFont, sf2.get(), nullptr, kSamplerEmulatorII, folder + "_2", &r,
                                                 kImageTypeNotChosen, 0, nullptr, &report);
    ASSERT_TRUE(r.ok() && !eii.empty()) << t.name << ": " << r.text;
    std::string all;
    for (const std::string& line : report) all += line + "\n";
    std::vector<std::string> played;
    std::vector<std::vector<double>> pitches;
    for (const std::string& file : eii) {
      const std::unique_ptr<Loaded> read = Load(kSamplerEmulatorII, folder + "_2", file);
      ASSERT_TRUE(read->result.ok()) << t.name << ": " << read->result.text;
      for (std::vector<double>& p : PresetKeyPitches(*read, &played)) pitches.push_back(std::move(p));
    }
    ASSERT_EQ(played.size(), names.size()) << t.name << "\n" << all;
    int offInAll = 0;
    for (std::size_t n = 0; n < names.size(); ++n) {
      EXPECT_NE(played[n].find(names[n]), std::string::npos) << t.name << ": preset " << n << " is " << played[n];
      // The preset's line of the report, and whether it notes the problem.
      std::string line;
      for (const std::string& l : report)
        if (l.find(Format("P%02zu %s", n + 1, names[n].c_str())) != std::string::npos) line = l;
      EXPECT_FALSE(line.empty()) << t.name << ": no line for " << names[n] << "\n" << all;
      const bool noted = line.find("Transposition problem in ") != std::string::npos;
      int off = 0;
      for (int k = t.low; k <= t.high; ++k) {
        const double want = 555.56 * std::pow(2.0, (k - t.originalKey) / 12.0), got = pitches[n][static_cast<std::size_t>(k)];
        EXPECT_GT(got, 0) << t.name << ", " << names[n] << ": key " << k << " plays nothing";
        if (got <= 0) continue;
        const double cents = 1200 * std::log2(got / want);
        if (std::abs(cents) <= 20) continue;
        ++off;
        // Off only by whole octaves, and only where the report says so.
        EXPECT_NEAR(std::remainder(cents, 1200), 0, 20) << t.name << ", " << names[n] << ": key " << k << " plays " << got << " Hz for " << want;
        EXPECT_TRUE(noted && !t.fits) << t.name << ", " << names[n] << ": key " << k << " plays " << got << " Hz for " << want
                                      << "\n" << all;
      }
      EXPECT_EQ(noted, off > 0) << t.name << ", " << names[n] << ": " << off << " keys off pitch\n" << all;
      offInAll += off;
    }
    if (!t.fits) {
      EXPECT_GT(offInAll, 0) << t.name << ": the copies were to be too long";
    }
  }
  EXPECT_TRUE(Names("Temp").empty()) << "the temporary WAV files are gone";
}

// One long sine that three presets share over zones that differ (other key
// ranges, one range at other original keys, a zone too wide for all its
// octave copies), as a SoundFont and as an Emulator III bank, converted to
// the Emulator II: every preset plays every key of its zone at the source's
// pitch, or off by whole octaves only where its line of the report names a
// transposition problem, which it does only for a preset whose copies do
// not fit beside the sample.
TEST_F(ConversionPitchTest, PresetsSharingASampleOverDifferentZonesKeepEveryKeysPitchOnTheEmulatorII) {
  struct Zone {
    int low, high, originalKey;
    bool fits = true; // its octave copies fit beside the sample
  };
  struct Case {
    const char* name;
    int points;
    std::vector<Zone> zones; // one preset each
    bool ownVoices = false;  // each preset plays a voice of its own on the sample
  };
  const std::vector<Case> cases{
      {"other ranges", 40000, {{15, 75, 45}, {30, 60, 45}, {15, 40, 45}}},
      {"other original keys", 40000, {{15, 75, 40}, {15, 75, 45}, {15, 75, 50}}},
      {"other original keys, voices of their own", 40000, {{15, 75, 40}, {15, 75, 45}, {15, 75, 50}}, true},
      {"other ranges and keys, voices of their own", 30000, {{15, 63, 39}, {39, 75, 60}, {20, 70, 45}}, true},
      {"one zone too wide for its copies", 70000, {{15, 75, 45, false}, {33, 57, 45}, {21, 69, 45}}},
      {"one zone too wide for its copies, voices of their own", 70000, {{15, 75, 45, false}, {33, 57, 45}, {21, 69, 45}}, true}};
  std::vector<std::int16_t> sine;
  const auto point = [](std::size_t i) {
    return static_cast<std::int16_t>(std::lround(12000 * std::sin(2 * 3.14159265358979 * static_cast<double>(i) / 50)));
  };
  for (std::size_t c = 0; c < cases.size(); ++c) {
    const Case& t = cases[c];
    sine.resize(static_cast<std::size_t>(t.points));
    for (std::size_t i = 0; i < sine.size(); ++i) sine[i] = point(i);
    const std::string wav = Format("ZONES%zu.WAV", c);
    PutPcm(wav, 1, 27778, sine);
    BankBuilder b(ctx);
    b.bank.name = "ZONES";
    b.bank.sourceName = "PRESET 0";
    b.Sample(0, 1, t.points, 27778, Path(wav));
    std::vector<std::string> names;
    for (std::size_t n = 0; n < t.zones.size(); ++n) {
      const std::int32_t voice = t.ownVoices ? static_cast<std::int32_t>(n) : 0;
      if (n == 0 || t.ownVoices) b.Voice(voice, 0);
      InternalPreset& p = b.Preset(static_cast<std::int32_t>(n), {{voice, -1}, {-1, -1}});
      names.push_back(Format("PRESET %zu", n));
      p.name = names.back();
      p.keyMap.fill(1);
      MapKeys(p, t.zones[n].low, t.zones[n].high, 0);
      p.voicegroups[0].priSlot[kVoiceSlotOriginalKey] = t.zones[n].originalKey;
    }
    // The SoundFont, and the Emulator III bank made from it.
    ResultRecord r;
    const std::string sf2Folder = Format("Zones%zu", c);
    const std::vector<std::string> sf2File = Convert(kConstruction, nullptr, &b.bank, kSamplerSoundFont, sf2Folder, &r);
    ASSERT_TRUE(r.ok() && !sf2File.empty()) << t.name << ": " << r.text;
    const std::unique_ptr<Loaded> sf2 = Load(kSamplerSoundFont, sf2Folder, sf2File.front());
    ASSERT_TRUE(sf2->result.ok()) << t.name << ": " << sf2->result.text;
    for (const SamplerType source : {kSamplerSoundFont, kSamplerEmulatorIII}) {
      const std::string pair = Format("%s from %s", t.name, NameOf(source).c_str());
      const std::string folder = Format("Zones%zu_%d", c, source.value());
      std::unique_ptr<Loaded> loaded;
      if (source == kSamplerSoundFont) {
        loaded = Load(kSamplerSoundFont, sf2Folder, sf2File.front());
      } else {
        const std::vector<std::string> made = Convert(kSamplerSoundFont, sf2.get(), nullptr, source, folder, &r);
        ASSERT_TRUE(r.ok() && !made.empty()) << pair << ": " << r.text;
        loaded = Load(source, folder, made.front());
      }
      ASSERT_TRUE(loaded->result.ok()) << pair << ": " << loaded->result.text;
      std::vector<std::string> sourceNames;
      const std::vector<std::vector<double>> sourcePitches = PresetKeyPitches(*loaded, &sourceNames);
      ASSERT_EQ(sourcePitches.size(), names.size()) << pair;
      std::vector<std::string> report;
      const std::vector<std::string> eii =
          ConvertAsProcess(source, loaded.get(), nullptr, kSamplerEmulatorII, folder + "_2", &r, 0, &report);
      ASSERT_TRUE(r.ok() && !eii.empty()) << pair << ": " << r.text;
      std::string all;
      for (const std::string& line : report) all += line + "\n";
      std::vector<std::string> played;
      std::vector<std::vector<double>> pitches;
      for (const std::string& file : eii) {
        const std::unique_ptr<Loaded> read = Load(kSamplerEmulatorII, folder + "_2", file);
        ASSERT_TRUE(read->result.ok()) << pair << ": " << read->result.text;
        for (std::vector<double>& p : PresetKeyPitches(*read, &played)) pitches.push_back(std::move(p));
      }
      ASSERT_EQ(played.size(), names.size()) << pair << "\n" << all;
      for (std::size_t n = 0; n < names.size(); ++n) {
        const Zone& z = t.zones[n];
        std::size_t at = 0;
        while (at < played.size() && played[at].find(names[n]) == std::string::npos) ++at;
        ASSERT_LT(at, played.size()) << pair << ": no " << names[n] << "\n" << all;
        std::string line;
        for (const std::string& l : report)
          if (l.find(names[n]) != std::string::npos && l.find("Transposition problem in ") != std::string::npos) line = l;
        const bool noted = !line.empty();
        int off = 0;
        for (int k = z.low; k <= z.high; ++k) {
          const double want = 555.56 * std::pow(2.0, (k - z.originalKey) / 12.0);
          EXPECT_NEAR(sourcePitches[n][static_cast<std::size_t>(k)], want, want / 100) << pair << ", " << names[n] << ": source key " << k;
          const double got = pitches[at][static_cast<std::size_t>(k)];
          EXPECT_GT(got, 0) << pair << ", " << names[n] << ": key " << k << " plays nothing";
          if (got <= 0) continue;
          const double cents = 1200 * std::log2(got / want);
          if (std::abs(cents) <= 20) continue;
          ++off;
          EXPECT_NEAR(std::remainder(cents, 1200), 0, 20) << pair << ", " << names[n] << ": key " << k << " plays " << got << " Hz for " << want;
          EXPECT_FALSE(z.fits) << pair << ", " << names[n] << ": key " << k << " plays " << got << " Hz for " << want << " ("
                               << cents << " cents)\n" << all;
        }
        for (int k = 15; k <= 75; ++k)
          if (k < z.low || k > z.high) {
            EXPECT_EQ(pitches[at][static_cast<std::size_t>(k)], 0) << pair << ", " << names[n] << ": key " << k << " outside the zone plays";
          }
        EXPECT_EQ(noted, off > 0) << pair << ", " << names[n] << ": " << off << " keys off pitch\n" << all;
        EXPECT_EQ(off > 0, !z.fits) << pair << ", " << names[n] << ": " << off << " keys off pitch";
      }
    }
  }
  EXPECT_TRUE(Names("Temp").empty()) << "the temporary WAV files are gone";
}

// One long sine of a SoundFont that three presets play through instruments
// of their own, their zones differing as those of a SoundFont made elsewhere
// do (the loop switched off in one, a start offset in another, the sample's
// own root key, tunings, a stereo pair), converted to the Emulator II: every
// preset plays every key at the SoundFont's pitch, or off by whole octaves
// only where its line of the report names a transposition problem.
TEST_F(ConversionPitchTest, SoundFontZonesSharingALongSampleKeepEveryKeysPitchOnTheEmulatorII) {
  struct Zone {
    int low, high, root; // MIDI keys; root -1: the sample's own (60)
    int modes = 1, startOffset = 0, coarse = 0, fine = 0;
  };
  struct Case {
    const char* name;
    int points;
    std::vector<Zone> zones; // one preset each
    bool stereo = false;
    bool fits = true;
  };
  const std::vector<Case> cases{
      {"a zone without its loop", 60000, {{36, 96, 66}, {36, 96, 66, 0}, {36, 96, 66}}},
      {"a zone with a start offset", 60000, {{36, 96, 66}, {36, 96, 66, 1, 200}, {36, 96, 66}}},
      {"one preset, a narrow zone with a start offset", 60000, {{60, 70, 66, 1, 200}}},
      {"the sample's own root key", 60000, {{36, 96, -1}, {40, 90, -1}, {36, 70, -1}}},
      {"tuned zones", 60000, {{36, 96, 66, 1, 0, 0, 30}, {36, 96, 66, 1, 0, 1}, {36, 96, 66, 1, 0, -2, -20}}},
      {"other roots, no loop in one", 60000, {{36, 96, 60}, {36, 96, 66, 0}, {36, 96, 72}}},
      {"a stereo pair", 30000, {{36, 96, 66}, {36, 96, 60}, {40, 80, 66}}, true}};
  const auto point = [](std::uint64_t i) {
    return static_cast<std::int16_t>(std::lround(12000 * std::sin(2 * 3.14159265358979 * static_cast<double>(i) / 50)));
  };
  for (std::size_t c = 0; c < cases.size(); ++c) {
    const Case& t = cases[c];
    sf2test::BankBuilder b;
    const auto points = static_cast<std::uint32_t>(t.points);
    const int left = b.Sample("SINE L", points, 100, t.points - 100, t.stereo ? 4 : 1, t.stereo ? 1 : 0);
    if (t.stereo) b.Sample("SINE R", points, 100, t.points - 100, 2, 0);
    for (std::size_t n = 0; n < t.zones.size(); ++n) {
      const Zone& z = t.zones[n];
      b.Instrument(Format("INST %zu", n));
      for (int s = 0; s < (t.stereo ? 2 : 1); ++s) {
        std::vector<sf2test::Gen> gens{{kSf2OpKeyRange, z.low, z.high}, {kSf2OpSampleModes, z.modes}};
        if (z.root != -1) gens.push_back({kSf2OpOverridingRootKey, z.root});
        if (z.startOffset != 0) gens.push_back({kSf2OpStartOffset, z.startOffset});
        if (z.coarse != 0) gens.push_back({kSf2OpCoarseTune, z.coarse});
        if (z.fine != 0) gens.push_back({52, z.fine});
        if (t.stereo) gens.push_back({kSf2OpPan, s == 0 ? -500 : 500});
        gens.push_back({kSf2OpSampleId, left + s});
        b.InstrumentZone(gens);
      }
      b.Preset(Format("PRESET %zu", n), static_cast<int>(n));
      b.PresetZone({{kSf2OpInstrument, static_cast<int>(n)}});
    }
    if (t.stereo) b.bank.samples[static_cast<std::size_t>(left)].link = left + 1, b.bank.samples[static_cast<std::size_t>(left) + 1].link = left;
    std::vector<std::uint8_t> image;
    const auto sound = [&](const Sf2Sample&, std::uint64_t first, std::span<std::uint8_t> out) {
      for (std::size_t k = 0; k + 1 < out.size(); k += 2) {
        const auto v = static_cast<std::uint16_t>(point((first + k) / 2));
        out[k] = static_cast<std::uint8_t>(v & 0xFF);
        out[k + 1] = static_cast<std::uint8_t>(v >> 8);
      }
      return InitResultRecord();
    };
    CallContext& context = ctx;
    ASSERT_TRUE(BuildSf2FileImage(context, b.Finish(context, true), sound, image).ok()) << t.name;
    const std::string folder = Format("Sf2Zones%zu", c);
    ASSERT_TRUE(drive_->MakeHostFolder("QORV/" + folder));
    ASSERT_TRUE(drive_->WriteHostFile("QORV/" + folder + "/IN.SF2", std::string(image.begin(), image.end())));
    const std::unique_ptr<Loaded> sf2 = Load(kSamplerSoundFont, folder, "IN.SF2");
    ASSERT_TRUE(sf2->result.ok()) << t.name << ": " << sf2->result.text;
    std::vector<std::string> sourceNames;
    const std::vector<std::vector<double>> source = PresetKeyPitches(*sf2, &sourceNames);
    ASSERT_EQ(source.size(), t.zones.size()) << t.name;
    ResultRecord r;
    std::vector<std::string> report;
    const std::vector<std::string> eii =
        ConvertAsProcess(kSamplerSoundFont, sf2.get(), nullptr, kSamplerEmulatorII, folder + "_2", &r, 0, &report);
    ASSERT_TRUE(r.ok() && !eii.empty()) << t.name << ": " << r.text;
    std::string all;
    for (const std::string& line : report) all += line + "\n";
    std::vector<std::string> played;
    std::vector<std::vector<double>> pitches;
    for (const std::string& file : eii) {
      const std::unique_ptr<Loaded> read = Load(kSamplerEmulatorII, folder + "_2", file);
      ASSERT_TRUE(read->result.ok()) << t.name << ": " << read->result.text;
      for (std::vector<double>& p : PresetKeyPitches(*read, &played)) pitches.push_back(std::move(p));
    }
    ASSERT_EQ(played.size(), t.zones.size()) << t.name << "\n" << all;
    for (std::size_t n = 0; n < t.zones.size(); ++n) {
      std::size_t at = 0;
      while (at < played.size() && played[at].find(sourceNames[n]) == std::string::npos) ++at;
      ASSERT_LT(at, played.size()) << t.name << ": no " << sourceNames[n] << "\n" << all;
      bool noted = false;
      for (const std::string& l : report)
        noted = noted || (l.find(sourceNames[n]) != std::string::npos && l.find("Transposition problem in ") != std::string::npos);
      int off = 0, keys = 0;
      for (int k = 15; k <= 75; ++k) {
        const double want = source[n][static_cast<std::size_t>(k)], got = pitches[at][static_cast<std::size_t>(k)];
        if (want <= 0) continue;
        ++keys;
        EXPECT_GT(got, 0) << t.name << ", " << sourceNames[n] << ": key " << k << " plays nothing";
        if (got <= 0) continue;
        const double cents = 1200 * std::log2(got / want);
        if (std::abs(cents) <= 20) continue;
        ++off;
        EXPECT_NEAR(std::remainder(cents, 1200), 0, 20) << t.name << ", " << sourceNames[n] << ": key " << k << " plays " << got << " Hz for " << want;
        EXPECT_FALSE(t.fits) << t.name << ", " << sourceNames[n] << ": key " << k << " plays " << got << " Hz for " << want << " (" << cents << " cents)\n" << all;
      }
      EXPECT_GT(keys, 0) << t.name << ", " << sourceNames[n];
      EXPECT_EQ(noted, off > 0) << t.name << ", " << sourceNames[n] << ": " << off << " keys off pitch\n" << all;
    }
  }
  EXPECT_TRUE(Names("Temp").empty()) << "the temporary WAV files are gone";
}

// A SoundFont zone whose coarse tune moves it by octaves, converted to the
// Emax and Emulator III families and the Emulator II: every key of the zone
// plays at the SoundFont's pitch, through the original key that carries the
// tuning or, where that key lies beyond the family's keyboard, through a
// copy of the sample the octaves away. No key plays off in silence.
TEST_F(ConversionPitchTest, ACoarseTunedSoundFontZoneKeepsItsPitchOrIsReported) {
  struct Case {
    const char* name;
    int low, high, rootKey, coarse; // MIDI keys and semitones, as the SoundFont holds them
  };
  const std::vector<Case> cases{{"two octaves down, root 90", 81, 96, 90, -24},
                                {"two octaves down, root 60", 60, 84, 60, -24},
                                {"an octave up, root 50", 48, 60, 50, 12},
                                {"an octave up, root 30 below the keyboard", 36, 48, 30, 12}};
  const auto sine = [](const Sf2Sample&, std::uint64_t first, std::span<std::uint8_t> out) {
    for (std::size_t k = 0; k + 1 < out.size(); k += 2) {
      const double at = static_cast<double>((first + k) / 2);
      const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(12000 * std::sin(2 * 3.14159265358979 * at / 50))));
      out[k] = static_cast<std::uint8_t>(v & 0xFF);
      out[k + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    return InitResultRecord();
  };
  int count = 0;
  std::vector<int> targets;
  ASSERT_TRUE(GetConversionTargets(ctx, GetSamplerBankImageType(ctx, kSamplerSoundFont), 1, &count, &targets, nullptr,
                                   nullptr).ok());
  int converted = 0;
  for (std::size_t c = 0; c < cases.size(); ++c) {
    const Case& t = cases[c];
    sf2test::BankBuilder b;
    const int s = b.Sample("SINE", 4000, 100, 3900);
    b.bank.samples[static_cast<std::size_t>(s)].rate = 27778;
    b.Instrument("LOW");
    b.InstrumentZone({{kSf2OpKeyRange, t.low, t.high},
                      {kSf2OpCoarseTune, t.coarse},
                      {kSf2OpSampleModes, 1},
                      {kSf2OpOverridingRootKey, t.rootKey},
                      {kSf2OpSampleId, s}});
    b.Preset("LOW", 0);
    b.PresetZone({{kSf2OpInstrument, 0}});
    std::vector<std::uint8_t> image;
    ASSERT_TRUE(BuildSf2FileImage(ctx, b.Finish(ctx, true), sine, image).ok()) << t.name;
    const std::string folder = Format("Coarse%zu", c);
    ASSERT_TRUE(drive_->MakeHostFolder("QORV/" + folder));
    ASSERT_TRUE(drive_->WriteHostFile("QORV/" + folder + "/IN.SF2", std::string(image.begin(), image.end())));
    const std::unique_ptr<Loaded> sf2 = Load(kSamplerSoundFont, folder, "IN.SF2");
    ASSERT_TRUE(sf2->result.ok()) << t.name << ": " << sf2->result.text;
    // Internal keys count from the lowest A, MIDI key 21.
    const int low = t.low - 21, high = t.high - 21, root = t.rootKey - 21;
    const std::vector<double> source = KeyPitches(*sf2);
    for (int k = low; k <= high; ++k)
      ASSERT_NEAR(source[static_cast<std::size_t>(k)], 555.56 * std::pow(2.0, (k - root + t.coarse) / 12.0), 1)
          << t.name << " key " << k;
    const std::string problem = Format("Transpos. problem in %s-->%s", NoteName(ctx, low).c_str(), NoteName(ctx, high).c_str());
    for (const int targetNumber : targets) {
      const SamplerType target{targetNumber};
      if (target != kSamplerEmaxI && target != kSamplerEmaxII && target != kSamplerEmulatorIII &&
          target != kSamplerEmulatorIIIX && target != kSamplerEsi && target != kSamplerEmulatorII)
        continue;
      const std::string pair = Format("%s on %s", t.name, NameOf(target).c_str());
      const std::string out = Format("%s_%d", folder.c_str(), target.value());
      ResultRecord r;
      std::vector<std::string> report;
      const std::vector<std::string> files =
          Convert(kSamplerSoundFont, sf2.get(), nullptr, target, out, &r, kImageTypeNotChosen, 0, nullptr, &report);
      ASSERT_TRUE(r.ok() && !files.empty()) << pair << ": " << r.text;
      std::string all;
      for (const std::string& line : report) all += line + "\n";
      // The Emulator II marks the preset, not the keys.
      const bool noted = all.find(target == kSamplerEmulatorII ? "Transposition problem in " : problem) != std::string::npos;
      const std::unique_ptr<Loaded> read = Load(target, out, files.front());
      ASSERT_TRUE(read->result.ok()) << pair << ": " << read->result.text;
      const std::vector<double> played = KeyPitches(*read);
      int off = 0;
      for (int k = low; k <= high; ++k) {
        const double want = source[static_cast<std::size_t>(k)], got = played[static_cast<std::size_t>(k)];
        EXPECT_GT(got, 0) << pair << ": key " << k << " plays nothing";
        if (got > 0 && std::abs(1200 * std::log2(got / want)) > 20) {
          ++off;
          EXPECT_TRUE(noted) << pair << ": key " << k << " plays " << got << " Hz for " << want << " and the report says nothing\n"
                             << all;
        }
      }
      EXPECT_EQ(off, 0) << pair << "\n" << all;
      ++converted;
    }
  }
  EXPECT_GE(converted, 4 * 4) << "the Emax II, the Emulator II, the Emulator III and the ESI are among the targets";
}


// What an Emulator II bank plays on each key of its current preset, read
// from its bytes alone: per key of its 61 the first layer's voice page and
// pitch offset (16 plays the sample at its own pitch, and so does a layer at
// fixed pitch), the voice's tuning code and its sample's start and length;
// the sample's 8-bit delta codes decoded and played at 27,778 Hz. Internal
// keys, 0 where the key plays nothing.
std::vector<double> EiiBankKeyPitches(const Bytes& image) {
  std::vector<double> pitches(kPresetKeyCount, 0.0);
  if (image.size() < 1280) return pitches;
  const auto byte = [&](std::size_t at) -> int { return at < image.size() ? image[at] : 0; };
  const auto address = [&](std::size_t at) { return byte(at) + 256 * byte(at + 1) + 65536 * byte(at + 2) - 38400; };
  // The tuning codes 0x00..0x1F upward and 0xFF..0xE0 downward, in cents.
  static constexpr std::array<int, 32> kUp{0,  2,  3,  5,  6,  8,  9,  11, 12, 14, 15, 17, 18, 20, 21, 23,
                                           25, 27, 28, 30, 31, 33, 34, 36, 37, 39, 40, 42, 43, 45, 46, 48};
  static constexpr std::array<int, 32> kDown{-2,  -4,  -5,  -7,  -8,  -10, -11, -13, -14, -16, -17,
                                             -19, -20, -22, -23, -25, -27, -29, -30, -32, -33, -35,
                                             -36, -38, -39, -41, -42, -44, -45, -47, -48, -50};
  std::map<std::pair<int, int>, double> hzOf;
  for (int k = 0; k < 61; ++k) {
    const int page = byte(73 + static_cast<std::size_t>(k));
    if (byte(12 + static_cast<std::size_t>(k)) == 0 || page < 155) continue;
    const std::size_t voice = static_cast<std::size_t>(256 * page - 38400);
    const int code = byte(voice + 26);
    const int cents = code <= 0x1F ? kUp[static_cast<std::size_t>(code)] : code >= 0xE0 ? kDown[static_cast<std::size_t>(0xFF - code)] : 0;
    const int start = address(voice + 199);
    const int length = byte(voice + 202) + 256 * byte(voice + 203) + 65536 * byte(voice + 204);
    if (!hzOf.contains({start, length})) {
      Sound sound{{}, 27778};
      std::int32_t previous = 0;
      for (int i = 0; i < length; ++i) {
        previous = DecodeDeltaByte51(0, previous, static_cast<std::uint8_t>(byte(static_cast<std::size_t>(start + i))));
        sound.points.push_back(static_cast<std::int16_t>(previous));
      }
      hzOf[{start, length}] = SineHz(sound);
    }
    const int offset = byte(134 + static_cast<std::size_t>(k));
    pitches[static_cast<std::size_t>(k) + 15] = hzOf[{start, length}] * std::pow(2.0, (offset - 16) / 12.0 + cents / 1200.0);
  }
  return pitches;
}

// What an Emax bank file plays on each key of its first preset, read from
// its bytes alone: the key's area and its primary voice, the voice's
// original key, tuning (3-cent steps) and transpose-off flag (a voice that
// does not transpose plays its sample's own pitch on every key), its
// sample's entry (start, rate code) and points, 16-bit words on the Emax II
// and 8-bit delta codes on the Emax-I, after the two lead words. 0 where the
// key plays nothing.
std::vector<double> EmaxBankKeyPitches(const Bytes& file) {
  std::vector<double> pitches(kPresetKeyCount, 0.0);
  constexpr std::size_t kBlock = 28672;
  if (file.size() < kBlock) return pitches;
  const auto byte = [&](std::size_t at) -> std::uint32_t { return at < file.size() ? file[at] : 0; };
  const auto le = [&](std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v * 256 + byte(at + static_cast<std::size_t>(i));
    return v;
  };
  const bool emaxI = byte(0) == 0xAC;
  // The first preset follows the 428-byte header.
  const std::size_t preset = 428;
  const std::size_t areas = byte(preset + 35);
  static constexpr std::array<int, 9> kRates{10000, 15625, 20000, 22050, 27778, 31250, 41667, 44100, 39063};
  std::map<std::uint32_t, double> hzOf;
  for (std::size_t k = 0; k < static_cast<std::size_t>(kPresetKeyCount); ++k) {
    const std::size_t area = byte(preset + 36 + k);
    if (area == 255 || area >= areas) continue;
    const std::size_t voice = preset + 124 + 4 * areas + 32 * byte(preset + 124 + 4 * area + 2);
    const std::uint32_t x = (le(voice + 4, 3) >> 15) & 31;
    const int cents = x < 16 ? 3 * static_cast<int>(x) : -3 * (32 - static_cast<int>(x));
    const int originalKey = static_cast<int>(byte(voice + 12));
    const bool fixed = (le(voice + 20, 4) >> 31) != 0;
    const std::uint32_t sampleNumber = byte(voice + 13) + 1;
    if (!hzOf.contains(sampleNumber)) {
      const std::size_t entry = kBlock - 32 * sampleNumber;
      const std::uint32_t start = le(entry + 4, 4), end = le(entry + 8, 4);
      const std::uint32_t code = byte(entry + 29) & 15;
      Sound sound{{}, code < kRates.size() ? kRates[code] : 27778};
      std::int32_t previous = 0;
      for (std::uint32_t i = start + 2; i < end; ++i) {
        if (emaxI) {
          previous = DecodeDeltaByte128(0, previous, static_cast<std::uint8_t>(byte(kBlock + i)));
        } else {
          previous = static_cast<std::int16_t>(le(kBlock + 2 * static_cast<std::size_t>(i), 2));
        }
        sound.points.push_back(static_cast<std::int16_t>(previous));
      }
      hzOf[sampleNumber] = SineHz(sound);
    }
    const int semitones = fixed ? 0 : static_cast<int>(k) - originalKey;
    pitches[k] = hzOf[sampleNumber] * std::pow(2.0, semitones / 12.0 + cents / 1200.0);
  }
  return pitches;
}

// What an Emulator III, IIIX or ESI bank file plays on each key of its
// first preset, read from its bytes alone: the key map's voicegroup and its
// primary voice, the voice's original key, fine tuning (a signed code of
// 1/64 semitone steps) and non-transpose bit (such a voice plays its
// sample's own pitch on every key), its sample's parameter block (left
// channel's start and end, rate) and the channel's 16-bit points after the
// two guard points. 0 where the key plays nothing.
std::vector<double> EiiiBankKeyPitches(const Bytes& file) {
  std::vector<double> pitches(kPresetKeyCount, 0.0);
  if (file.size() < 1866) return pitches;
  const auto byte = [&](std::size_t at) -> std::uint32_t { return at < file.size() ? file[at] : 0; };
  const auto le = [&](std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v * 256 + byte(at + static_cast<std::size_t>(i));
    return v;
  };
  const std::string family(file.begin(), file.begin() + 14);
  const bool three = family == "EMULATOR THREE", esi = family.rfind("EMU SI-32", 0) == 0;
  const std::size_t table = three ? 0x6C : 0x17CA, entries = three ? 100 : 256;
  std::size_t preset = 0;
  for (std::size_t i = 0; i < entries && preset == 0; ++i)
    if (le(table + 4 * i, 4) != le(table + 4 * i + 4, 4))
      preset = three ? le(table + 4 * i, 4) - 0x1A000 + 76 : 11122 + le(table + 4 * i, 4);
  if (preset == 0) return pitches;
  const std::size_t groups = byte(preset + 53);
  const std::size_t samples = three ? 0x204 : 0x1BD2;
  const std::size_t area = 76 + le(0x30, 4);
  std::map<std::uint32_t, double> hzOf;
  for (std::size_t k = 0; k < static_cast<std::size_t>(kPresetKeyCount); ++k) {
    const std::size_t group = byte(preset + 54 + k);
    if (group == 0xFF || group >= groups) continue;
    const std::size_t number = byte(preset + 142 + 4 * group + 2);
    if (number == 0xFF) continue;
    const std::size_t voice = preset + 142 + 4 * groups + 48 * number;
    const int originalKey = static_cast<int>(byte(voice));
    const std::uint32_t sampleNumber = byte(voice + 1) + 256 * (byte(voice + (esi ? 2 : 45)) >> 6);
    const int code = static_cast<std::int8_t>(byte(voice + 41));
    const double cents = code * 100.0 / 64;
    const bool fixed = (byte(voice + 47) & 4) != 0;
    if (!hzOf.contains(sampleNumber)) {
      const std::size_t block = area + le(samples + 4 * (sampleNumber - 1), 4) - 0x400000;
      const std::uint32_t start = le(block + 20, 4), end = le(block + 28, 4);
      Sound sound{{}, static_cast<int>(le(block + 52, 4) & 0xFFFF)};
      for (std::uint32_t at = start + 4; at + 1 < end; at += 2)
        sound.points.push_back(static_cast<std::int16_t>(le(block + at, 2)));
      hzOf[sampleNumber] = SineHz(sound);
    }
    const int semitones = fixed ? 0 : static_cast<int>(k) - originalKey;
    pitches[k] = hzOf[sampleNumber] * std::pow(2.0, semitones / 12.0 + cents / 1200.0);
  }
  return pitches;
}

// SoundFont zones of the shapes real SoundFonts hold, each converted to the
// Emax, Emulator III and Emulator II families: a root key above the
// keyboard (109, 110, 112, 117), a coarse tune of two octaves down over keys
// that run past the keyboard (alone and beside a one-key zone tuned so
// too), one pitch on every key (scaleTuning 0, also with the root above the
// lowest key), a bass zone three octaves wide, alone and with the other
// zones and sample lengths of a General MIDI fingered bass. Every key the
// family's keyboard has plays, as the bank's own bytes say, the pitch the
// SoundFont's generators give it, within 20 cents: the Emax and Emulator
// III families play the octaves their voices cannot hold on copies of the
// samples, and so does the Emulator II where its memory holds them; where
// it does not, the preset's line of the report names a key range that
// holds the key (the Emulator II's marks the preset).
TEST_F(ConversionPitchTest, SoundFontZoneShapesKeepEveryKeysPitchOrNameTheKeys) {
  struct Zone {
    int low, high, rootKey, coarse, scale; // MIDI keys, semitones, cents per key as the SoundFont holds them
    int points, period, rate;              // its sine: the length, the period in points, the rate
  };
  struct Shape {
    const char* name;
    std::vector<Zone> zones;
    // The Emulator II has room for the copies of the samples an octave or
    // two away that keep every key's pitch.
    bool eiiRoom = true;
  };
  // The bass: the zones of a General MIDI fingered bass, its samples' lengths.
  const std::vector<Zone> bass{{0, 28, 28, 0, 100, 84656, 180, 22050},  {29, 30, 30, 0, 100, 79312, 170, 22050},
                               {31, 32, 32, 0, 100, 70112, 160, 22050}, {33, 34, 34, 0, 100, 61824, 150, 22050},
                               {35, 37, 36, 0, 100, 76264, 140, 22050}, {38, 39, 39, 0, 100, 68592, 130, 22050},
                               {40, 42, 41, 0, 100, 65208, 120, 22050}, {43, 47, 43, 0, 100, 95808, 110, 22050},
                               {48, 84, 48, 0, 100, 64480, 200, 22050}};
  const std::vector<Shape> shapes{{"root 109 over 93-108", {{93, 108, 109, 0, 100, 4000, 50, 27778}}},
                                  {"root 110 over 94-108", {{94, 108, 110, 0, 100, 4000, 50, 27778}}},
                                  {"root 112 over 93-108", {{93, 108, 112, 0, 100, 4000, 50, 27778}}},
                                  {"root 117 over 90-108", {{90, 108, 117, 0, 100, 4000, 50, 27778}}},
                                  {"coarse -24 over 81-112, root 90", {{81, 112, 90, -24, 100, 4000, 50, 27778}}},
                                  {"coarse -24 over 46 and 81-112, root 90",
                                   {{46, 46, 90, -24, 100, 4000, 50, 27778}, {81, 112, 90, -24, 100, 4000, 60, 27778}}},
                                  {"one pitch over 21-108", {{21, 108, 60, 0, 0, 4000, 74, 27778}}},
                                  {"one pitch over 36-96, root 69", {{36, 96, 69, 0, 0, 4000, 74, 27778}}},
                                  {"bass over 48-84, root 48", {bass.back()}},
                                  {"fingered bass", bass, false}};
  const std::vector<SamplerType> targets{kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorIII,
                                         kSamplerEmulatorIIIX, kSamplerEsi, kSamplerEmulatorII};
  // The internal key of a note name as the reports write it.
  std::map<std::string, int> keyOf;
  for (int k = 0; k < kPresetKeyCount; ++k) keyOf[NoteName(ctx, k)] = k;
  for (std::size_t c = 0; c < shapes.size(); ++c) {
    const Shape& t = shapes[c];
    sf2test::BankBuilder b;
    b.Instrument("SHAPE");
    for (const Zone& z : t.zones) {
      const int s = b.Sample(Format("SINE%d", z.low), static_cast<std::uint32_t>(z.points), 100, z.points - 100);
      b.bank.samples[static_cast<std::size_t>(s)].rate = z.rate;
      std::vector<sf2test::Gen> gens{{kSf2OpKeyRange, z.low, z.high}, {kSf2OpSampleModes, 1},
                                     {kSf2OpOverridingRootKey, z.rootKey}};
      if (z.coarse != 0) gens.push_back({kSf2OpCoarseTune, z.coarse});
      if (z.scale != 100) gens.push_back({56, z.scale});
      gens.push_back({kSf2OpSampleId, s});
      b.InstrumentZone(gens);
    }
    b.Preset("SHAPE", 0);
    b.PresetZone({{kSf2OpInstrument, 0}});
    const Sf2Bank bank = b.Finish(ctx, true);
    // Each sample a sine of its zone's period.
    const auto sine = [&](const Sf2Sample& sample, std::uint64_t first, std::span<std::uint8_t> out) {
      const int period = t.zones[static_cast<std::size_t>(sample.number)].period;
      for (std::size_t k = 0; k + 1 < out.size(); k += 2) {
        const double at = static_cast<double>((first + k) / 2);
        const auto v = static_cast<std::uint16_t>(
            static_cast<std::int16_t>(std::lround(12000 * std::sin(2 * 3.14159265358979 * at / period))));
        out[k] = static_cast<std::uint8_t>(v & 0xFF);
        out[k + 1] = static_cast<std::uint8_t>(v >> 8);
      }
      return InitResultRecord();
    };
    std::vector<std::uint8_t> image;
    ASSERT_TRUE(BuildSf2FileImage(ctx, bank, sine, image).ok()) << t.name;
    const std::string folder = Format("Shape%zu", c);
    ASSERT_TRUE(drive_->MakeHostFolder("QORV/" + folder));
    ASSERT_TRUE(drive_->WriteHostFile("QORV/" + folder + "/IN.SF2", std::string(image.begin(), image.end())));
    const std::unique_ptr<Loaded> sf2 = Load(kSamplerSoundFont, folder, "IN.SF2");
    ASSERT_TRUE(sf2->result.ok()) << t.name << ": " << sf2->result.text;
    // What the SoundFont plays on a key, from its own generators; 0 on a
    // key no zone holds.
    const auto want = [&t](int midiKey) {
      for (const Zone& z : t.zones)
        if (z.low <= midiKey && midiKey <= z.high) {
          const double cents = z.scale * (midiKey - z.rootKey) + 100.0 * z.coarse;
          return static_cast<double>(z.rate) / z.period * std::pow(2.0, cents / 1200);
        }
      return 0.0;
    };
    const int zonesLow = t.zones.front().low, zonesHigh = t.zones.back().high;
    for (const SamplerType target : targets) {
      // The keys of the zone that the family's keyboard has.
      SamplerTypeInfo info;
      ASSERT_TRUE(GetSamplerTypeInfo(ctx, target, -1, &info).ok());
      const int low = std::max(zonesLow - 21, info.LowestKey), high = std::min(zonesHigh - 21, info.HighestKey);
      const std::string pair = Format("%s on %s", t.name, NameOf(target).c_str());
      const std::string out = Format("%s_%d", folder.c_str(), target.value());
      ResultRecord r;
      std::vector<std::string> report;
      const std::vector<std::string> files =
          Convert(kSamplerSoundFont, sf2.get(), nullptr, target, out, &r, kImageTypeNotChosen, 0, nullptr, &report);
      EXPECT_TRUE(r.ok() && !files.empty()) << pair << ": " << r.text;
      if (!r.ok() || files.empty()) continue;
      // The key ranges the report names on the preset's lines.
      std::string all;
      bool marked = false;
      std::vector<std::pair<int, int>> named;
      for (std::size_t i = 0; i < report.size(); ++i) {
        const std::string& line = report[i];
        all += line + "\n";
        if (line.find("SHAPE") == std::string::npos) continue;
        if (line.find("Transposition problem in ") != std::string::npos) marked = true;
        const std::size_t at = line.find("Transpos. problem in ");
        if (at == std::string::npos) continue;
        // The note's runs "low-->high, ...", on the lines further in that
        // go on where the line is too long.
        std::string runs = line.substr(at + 21);
        const std::size_t indent = line.find_first_not_of(' ');
        while (i + 1 < report.size() && report[i + 1].find_first_not_of(' ') > indent &&
               report[i + 1].find("-->") != std::string::npos) {
          const std::string& next = report[++i];
          all += next + "\n";
          runs += " " + next.substr(next.find_first_not_of(' '));
        }
        std::size_t from = 0;
        for (std::size_t arrow = runs.find("-->"); arrow != std::string::npos; arrow = runs.find("-->", arrow + 3)) {
          const std::string lower = runs.substr(from, arrow - from);
          std::string upper = runs.substr(arrow + 3);
          upper = upper.substr(0, upper.find_first_of(" ,\n"));
          ASSERT_TRUE(keyOf.contains(lower) && keyOf.contains(upper)) << line << " | " << runs;
          named.emplace_back(keyOf[lower], keyOf[upper]);
          from = runs.find_first_not_of(", ", arrow + 3 + upper.size());
          if (from == std::string::npos) break;
        }
      }
      const std::unique_ptr<Loaded> read = Load(target, out, files.front());
      ASSERT_TRUE(read->result.ok()) << pair << ": " << read->result.text;
      // The bank is read from its bytes.
      const Bytes bytes = Host(out + "/" + files.front());
      const std::vector<double> played = target == kSamplerEmulatorII ? EiiBankKeyPitches(bytes)
                                         : target == kSamplerEmaxI || target == kSamplerEmaxII
                                             ? EmaxBankKeyPitches(bytes)
                                             : EiiiBankKeyPitches(bytes);
      for (int k = low; k <= high; ++k) {
        const double w = want(k + 21), got = played[static_cast<std::size_t>(k)];
        if (w == 0) continue;
        EXPECT_GT(got, 0) << pair << ": key " << k + 21 << " plays nothing";
        if (got <= 0 || std::abs(1200 * std::log2(got / w)) <= 20) continue;
        EXPECT_FALSE(target != kSamplerEmulatorII || t.eiiRoom)
            << pair << ": key " << k + 21 << " plays " << 1200 * std::log2(got / w) << " cents off";
        const bool noted = target == kSamplerEmulatorII
                               ? marked
                               : std::any_of(named.begin(), named.end(), [k](const std::pair<int, int>& n) {
                                   return n.first <= k && k <= n.second;
                                 });
        EXPECT_TRUE(noted) << pair << ": key " << k + 21 << " plays " << 1200 * std::log2(got / w)
                           << " cents off and the report does not name it\n"
                           << all;
      }
    }
  }
}

// A sine on an Emax bank's key area, converted to Akai sample and program
// files: every key of the program's keygroups plays what the Emax plays on
// it, the Akai reading a sample's points at its nominal rate moved by the
// sample's tune, the keygroup's tune and the zone's transpose from the
// sample's root key.
TEST_F(ConversionPitchTest, AkaiFilesPlayEachKeyAtTheEmaxBanksPitch) {
  // A second area, when it has keys, plays the sample through a voice of
  // its own: the sample's root key is then that of one of the two voices.
  struct Case {
    const char* name;
    int low, high, originalKey, cents;
    int secondLow = 0, secondHigh = -1, secondOriginalKey = 0;
  };
  const std::vector<Case> cases{{"wide", 15, 63, 51, 0},
                                {"tuned", 30, 36, 33, 30},
                                {"tuned down", 40, 44, 42, -40},
                                {"two voices, two original keys", 15, 30, 20, 20, 40, 50, 45}};
  std::vector<std::int16_t> sine(4000);
  for (std::size_t i = 0; i < sine.size(); ++i)
    sine[i] = static_cast<std::int16_t>(std::lround(12000 * std::sin(2 * 3.14159265358979 * static_cast<double>(i) / 50)));
  PutPcm("SINE.WAV", 1, 27778, sine);
  for (std::size_t c = 0; c < cases.size(); ++c) {
    const Case& t = cases[c];
    BankBuilder b(ctx);
    b.bank.name = "SINE";
    b.bank.sourceName = "PRESET 0";
    b.Sample(0, 1, static_cast<std::int32_t>(sine.size()), 27778, Path("SINE.WAV"));
    VoiceTuning(b.Voice(0, 0)) = t.cents;
    b.Voice(1, 0);
    InternalPreset& p = b.Preset(0, {{0, -1}, {-1, -1}, {1, -1}});
    p.name = "PRESET 0";
    p.keyMap.fill(1);
    MapKeys(p, t.low, t.high, 0);
    p.voicegroups[0].priSlot[kVoiceSlotOriginalKey] = t.originalKey;
    if (t.secondHigh >= t.secondLow) MapKeys(p, t.secondLow, t.secondHigh, 2);
    p.voicegroups[2].priSlot[kVoiceSlotOriginalKey] = t.secondOriginalKey;
    ResultRecord r;
    const std::string folder = Format("Ex%zu", c);
    const std::vector<std::string> made = Convert(kConstruction, nullptr, &b.bank, kSamplerEmaxII, folder, &r);
    ASSERT_TRUE(r.ok() && !made.empty()) << t.name << ": " << r.text;
    const std::unique_ptr<Loaded> emax = Load(kSamplerEmaxII, folder, made.front());
    ASSERT_TRUE(emax->result.ok()) << emax->result.text;
    const std::vector<double> source = KeyPitches(*emax);

    const std::string out = folder + "_Akai";
    ASSERT_TRUE(drive_->MakeHostFolder("QORV/" + out));
    LocationList written;
    std::int32_t count = 0;
    r = ConvertEmaxBankToAkai(ctx, emax->bank, "OUT", Win(out + "\\"), "", 0, written, &count);
    ASSERT_TRUE(r.ok()) << t.name << ": " << r.text;
    // The one sample file: its header and its sine's pitch at the nominal rate.
    AkaiSample sample = NewAkaiSample(ctx);
    double nominalHz = 0;
    Bytes program;
    for (const std::string& name : Names(out)) {
      const Bytes file = Host(out + "/" + name);
      if (name.size() > 2 && name.substr(name.size() - 2) == ".P") program = file;
      if (name.size() < 2 || name.substr(name.size() - 2) != ".S" || file.size() < kAkaiSampleHeaderSize) continue;
      int usable = 0;
      ASSERT_TRUE(ParseAkaiSampleHeader(ctx, 0, 1, std::span<const std::uint8_t>(file.data(), kAkaiSampleHeaderSize),
                                        &sample, &usable)
                      .ok());
      ASSERT_EQ(usable, 1) << name;
      Sound sound;
      sound.rate = sample.nominalRate;
      const Bytes data(file.begin() + static_cast<std::ptrdiff_t>(kAkaiSampleHeaderSize), file.end());
      for (std::size_t i = 0; i < sample.length && 2 * i + 1 < data.size(); ++i) sound.points.push_back(SampleAt(data, i));
      nominalHz = SineHz(sound);
    }
    ASSERT_GT(nominalHz, 0) << t.name;
    ASSERT_GE(program.size(), 300u) << t.name;
    const auto semitonesOf = [&](std::uint8_t whole, std::uint8_t fraction) {
      const AkaiTuneOffset tune = DecodeAkaiTune(ctx, whole, fraction);
      return tune.sign * (tune.semitones + tune.cents / 100.0);
    };
    const double sampleTune = sample.tuneSign * (sample.semitones + sample.cents / 100.0);
    std::vector<double> played(128, 0.0);
    const int keygroups = program[42];
    for (int g = 1; g <= keygroups && 150u * static_cast<std::size_t>(g + 1) <= program.size(); ++g) {
      const std::size_t at = 150u * static_cast<std::size_t>(g);
      const double tune = semitonesOf(program[at + 6], program[at + 5]);
      const double transpose = semitonesOf(program[at + 34 + 15], program[at + 34 + 14]);
      for (int k = program[at + 3]; k <= program[at + 4] && k < 128; ++k)
        if (played[static_cast<std::size_t>(k)] == 0)
          played[static_cast<std::size_t>(k)] =
              nominalHz * std::pow(2.0, (k - sample.rootKey + sampleTune + tune + transpose) / 12);
    }
    // Akai keys are MIDI notes; the Akai plays none below note 24.
    std::vector<int> keys;
    for (int k = t.low; k <= t.high; ++k) keys.push_back(k);
    for (int k = t.secondLow; k <= t.secondHigh; ++k) keys.push_back(k);
    for (const int k : keys) {
      const int note = k + 21;
      if (note < 24) continue;
      const bool second = k >= t.secondLow && k <= t.secondHigh;
      const double want = source[static_cast<std::size_t>(k)], got = played[static_cast<std::size_t>(note)];
      ASSERT_NEAR(want,
                  555.56 * std::pow(2.0, second ? (k - t.secondOriginalKey) / 12.0
                                                : (k - t.originalKey + t.cents / 100.0) / 12),
                  2)
          << t.name << ": the Emax bank's key " << k;
      EXPECT_GT(got, 0) << t.name << ": note " << note << " plays nothing";
      if (got > 0 && want > 0) {
        EXPECT_LE(std::abs(1200 * std::log2(got / want)), 9)
            << t.name << ": note " << note << " plays " << got << " Hz for " << want;
      }
    }
  }
  EXPECT_TRUE(Names("Temp").empty()) << "the temporary WAV files are gone";
}

// ESI banks written by another bank tool (tests/fixtures/emu3-bank): each
// converts to a SoundFont with the sound of every sample, and converted to
// its own family it comes back with the same samples and presets; samples
// without presets go to the family, which holds them so, and a SoundFont
// refuses them saying why. A bank with nothing to play is refused.
TEST_F(EveryPairSoundTest, BanksOfAnotherToolConvertWithTheirSound) {
  struct Case {
    const char* file;
    int toSf2; // 0 when converted, else the code of the refusal
    int toEsi; // to the Emulator III and the ESI
  };
  const std::vector<Case> cases{{"emu3_test_add_zone_3", 0, 0},
                                {"emu3_test_add_sfz_1", 0, 0},
                                {"emu3_test_add_sample_2", 1886, 0},
                                {"emu3_test_add_preset_2", 1824, 739},
                                {"empty_bank_esi2000", 1824, 739}};
  ASSERT_TRUE(drive_->MakeHostFolder("QORV/Foreign"));
  auto trimmed = [](std::string t) { return t.erase(t.find_last_not_of(' ') + 1); };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = std::string(QORV_SOURCE_DIR) + "/tests/fixtures/emu3-bank/" + c.file;
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << "fixture missing: " << path;
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    const std::string name = std::string(c.file) + ".ESI";
    ASSERT_TRUE(drive_->WriteHostFile("QORV/Foreign/" + name, bytes));
    const std::unique_ptr<Loaded> source = Load(kSamplerEsi, "Foreign", name);
    ASSERT_TRUE(source->result.ok()) << source->result.text;
    const std::vector<Sound> before = Sounds(*source);
    ASSERT_EQ(before.size(), source->eiii.samples.size());
    for (const SamplerType target : {kSamplerSoundFont, kSamplerEmulatorIII, kSamplerEsi}) {
      SCOPED_TRACE(NameOf(target));
      const std::string folder = Format("F%d", n++);
      ResultRecord r;
      const std::vector<std::string> files = ConvertAsProcess(kSamplerEsi, source.get(), nullptr, target, folder, &r);
      const int refusal = target == kSamplerSoundFont ? c.toSf2 : c.toEsi;
      if (refusal != 0) {
        EXPECT_EQ(r.code, refusal) << r.text;
        EXPECT_EQ(r.severity, 'E') << r.text;
        EXPECT_TRUE(files.empty());
        continue;
      }
      ASSERT_TRUE(r.ok()) << r.code << " " << r.text;
      ASSERT_EQ(files.size(), 1u);
      const std::unique_ptr<Loaded> read = Load(target, folder, files.front());
      ASSERT_TRUE(read->result.ok()) << read->result.text;
      const std::vector<Sound> after = Sounds(*read);
      ASSERT_EQ(after.size(), before.size());
      for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].rate, before[i].rate) << i;
        EXPECT_TRUE(after[i].points == before[i].points) << i << Dump(before[i]) << Dump(after[i]);
      }
      if (target == kSamplerSoundFont) continue;
      const EiiiBank& was = source->eiii;
      const EiiiBank& is = read->eiii;
      ASSERT_EQ(is.samples.size(), was.samples.size());
      for (std::size_t i = 0; i < was.samples.size(); ++i)
        EXPECT_EQ(trimmed(is.samples[i].name), trimmed(was.samples[i].name)) << i;
      ASSERT_EQ(is.presets.size(), was.presets.size());
      for (std::size_t i = 0; i < was.presets.size(); ++i) {
        const EiiiPreset& a = was.presets[i];
        const EiiiPreset& b = is.presets[i];
        EXPECT_EQ(b.name, a.name);
        EXPECT_EQ(b.status, 99);
        EXPECT_EQ(b.keyMap, a.keyMap);
        ASSERT_EQ(b.voices.size(), a.voices.size());
        for (std::size_t v = 0; v < a.voices.size(); ++v) {
          EXPECT_EQ(b.voices[v].status, 99) << v;
          EXPECT_EQ(b.voices[v].originalKey, a.voices[v].originalKey) << v;
          EXPECT_EQ(b.voices[v].sampleNumber, a.voices[v].sampleNumber) << v;
        }
      }
    }
  }
  EXPECT_TRUE(Names("Temp").empty()) << "the temporary WAV files are gone";
}

// A bank of another bank tool with presets converts to every family that
// the conversion targets offer for it, and the bank made is read by its
// family with sound in it.
TEST_F(EveryPairSoundTest, ABankOfAnotherToolConvertsToEveryOfferedFamily) {
  const std::string path = std::string(QORV_SOURCE_DIR) + "/tests/fixtures/emu3-bank/emu3_test_add_sfz_1";
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in.good()) << "fixture missing: " << path;
  ASSERT_TRUE(drive_->MakeHostFolder("QORV/Foreign"));
  ASSERT_TRUE(drive_->WriteHostFile("QORV/Foreign/SFZ.ESI", std::string(std::istreambuf_iterator<char>(in), {})));
  const std::unique_ptr<Loaded> source = Load(kSamplerEsi, "Foreign", "SFZ.ESI");
  ASSERT_TRUE(source->result.ok()) << source->result.text;
  int count = 0;
  std::vector<int> targets;
  ASSERT_TRUE(GetConversionTargets(ctx, GetSamplerBankImageType(ctx, kSamplerEsi), 1, &count, &targets, nullptr, nullptr).ok());
  EXPECT_GE(targets.size(), 8u);
  for (const int targetNumber : targets) {
    const SamplerType target{targetNumber};
    SCOPED_TRACE(NameOf(target));
    ResultRecord r;
    const std::string folder = Format("T%d", target.value());
    const std::vector<std::string> files = ConvertAsProcess(kSamplerEsi, source.get(), nullptr, target, folder, &r);
    ASSERT_TRUE(r.ok()) << r.code << " " << r.text;
    ASSERT_FALSE(files.empty());
    const std::unique_ptr<Loaded> read = Load(target, folder, files.front());
    ASSERT_TRUE(read->result.ok()) << read->result.text;
    EXPECT_FALSE(Sounds(*read).empty());
  }
  EXPECT_TRUE(Names("Temp").empty()) << "the temporary WAV files are gone";
}

// A bank file cut short (a copy that stopped, a truncated download) is not
// converted as if it were whole: a sample whose data the file no longer
// holds is reported, never converted as silence, and what needs missing
// bytes fails with a message instead of reading zeros.
class CutBankFileTest : public EveryPairSoundTest {
protected:
  // Two presets, each on a sample of its own: a long one first, whose end
  // lies in the second half of the bank, and a short one after it.
  void TwoPresets(BankBuilder& b) {
    b.bank.name = "CUT";
    b.bank.sourceName = "PRESET 0";
    const int lengths[] = {300000, 20000};
    const char* names[] = {"LONG.WAV", "SHORT.WAV"};
    for (int n = 0; n < 2; ++n) {
      std::vector<std::int16_t> points(static_cast<std::size_t>(lengths[n]));
      for (std::size_t i = 0; i < points.size(); ++i)
        points[i] = static_cast<std::int16_t>(static_cast<int>(i % 2000) * 10 - 9000 + 7 * n);
      PutPcm(names[n], 1, 27778, points);
      b.Sample(n, 1, lengths[n], 27778, Path(names[n]));
      b.Voice(n, n);
      InternalPreset& p = b.Preset(n, {{n, -1}, {-1, -1}});
      p.name = Format("PRESET %d", n);
      p.keyMap.fill(1);
      for (std::size_t k = 15; k <= 18; ++k) p.keyMap[k] = 0;
      p.voicegroups[0].priSlot[1] = 17;
    }
  }
};

TEST_F(CutBankFileTest, ACutBankFileConvertsNothingItDoesNotHold) {
  BankBuilder b(ctx);
  TwoPresets(b);
  struct Row {
    SamplerType family;
    bool half;       // else one byte short
    int code;        // of the conversion's failure, 0 for a conversion of what is whole
    const char* text; // of the failure, or the line of the report naming the sample left out
  };
  const char* reading = "Problem reading file P:\\QORV\\";
  const char* nothingValid = "can not be translated because none of its presets or samples are valid";
  const Row rows[] = {
      {kSamplerEmaxII, true, 11, reading},
      {kSamplerEmaxII, false, 11, reading},
      {kSamplerEmulatorII, true, 11, reading},
      // The last word of the last sample is cut: the sample lies partly
      // outside the bank; its preset is left out and the report says so.
      {kSamplerEmulatorIII, false, 0, "    S002                    (Unused/Invalid/Out of Keyb/Exceeds #Layers)"},
      {kSamplerEmulatorIII, true, 1824, nothingValid},
  };
  std::map<int, std::string> made;
  std::map<int, std::vector<Sound>> whole;
  for (const Row& row : rows) {
    const std::string label = Format("%d cut %s", row.family.value(), row.half ? "to half" : "one byte short");
    SCOPED_TRACE(label);
    const std::string folder = Format("Src%d", row.family.value());
    if (made.count(row.family.value()) == 0) {
      ResultRecord r;
      const std::vector<std::string> files = Convert(kConstruction, nullptr, &b.bank, row.family, folder, &r);
      ASSERT_TRUE(r.ok()) << r.text;
      ASSERT_EQ(files.size(), 1u);
      made[row.family.value()] = files.front();
      const std::unique_ptr<Loaded> all = Load(row.family, folder, files.front());
      ASSERT_TRUE(all->result.ok()) << all->result.text;
      whole[row.family.value()] = Sounds(*all);
      ASSERT_EQ(whole[row.family.value()].size(), 2u) << "the whole bank holds both samples";
    }
    const std::string name = made[row.family.value()];
    Bytes bytes = Host(folder + "/" + name);
    bytes.resize(row.half ? bytes.size() / 2 : bytes.size() - 1);
    const std::string cut = Format("Cut%d%s", row.family.value(), row.half ? "H" : "S");
    ASSERT_TRUE(drive_->MakeHostFolder("QORV/" + cut));
    ASSERT_TRUE(drive_->WriteHostFile("QORV/" + cut + "/" + name, std::string(bytes.begin(), bytes.end())));
    const std::unique_ptr<Loaded> l = Load(row.family, cut, name);
    ASSERT_TRUE(l->result.ok()) << l->result.text;
    ResultRecord r;
    std::vector<std::string> report;
    const std::vector<std::string> out =
        Convert(row.family, l.get(), nullptr, kSamplerSoundFont, cut + "O", &r, kImageTypeNotChosen, 0, nullptr,
                &report);
    if (row.code != 0) {
      EXPECT_EQ(r.code, row.code) << r.text;
      EXPECT_EQ(r.severity, 'E');
      EXPECT_NE(r.text.find(row.text), std::string::npos) << r.text;
      EXPECT_TRUE(out.empty()) << out.front();
      continue;
    }
    ASSERT_TRUE(r.ok()) << r.text;
    EXPECT_NE(std::find(report.begin(), report.end(), "  - 1 samples have NOT been translated (see end of report)."),
              report.end());
    EXPECT_NE(std::find(report.begin(), report.end(), row.text), report.end()) << "the sample left out is named";
    ASSERT_EQ(out.size(), 1u);
    const std::unique_ptr<Loaded> sf2 = Load(kSamplerSoundFont, cut + "O", out.front());
    ASSERT_TRUE(sf2->result.ok()) << sf2->result.text;
    const std::vector<Sound> sounds = Sounds(*sf2);
    ASSERT_EQ(sounds.size(), 1u) << "only the sample the file holds whole";
    EXPECT_EQ(sounds[0].points, whole[row.family.value()][0].points) << "the long sample, as the whole bank holds it";
  }
  EXPECT_TRUE(Names("Temp").empty()) << "the temporary WAV files are gone";
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

// WAV files made into a bank of every family, one of them holding a loop of
// a type the reader takes as absent (127) beside a forward one: the sample
// plays without it on every target, and the report names the file.
TEST_F(EveryPairSoundTest, ALoopOfAnUnknownTypeIsNamedForEveryTarget) {
  std::vector<std::int16_t> points(4000);
  for (std::size_t i = 0; i < points.size(); ++i) points[i] = static_cast<std::int16_t>((static_cast<int>(i) % 100) * 200 - 10000);
  PutPcm("PLAIN.WAV", 1, 27778, points, {{0, 1000, 2999, 0}});
  PutPcm("ODD.WAV", 1, 27778, points, {{0, 1000, 2999, 0}, {127, 500, 3499, 0}});
  for (const Family& f : Families()) {
    SCOPED_TRACE(f.name);
    WavRecordList files{Read("PLAIN.WAV"), Read("ODD.WAV")};
    for (std::size_t i = 0; i < files.size(); ++i) {
      files[i].id = static_cast<std::int32_t>(i);
      files[i].status = kWavSelected;
    }
    ASSERT_EQ(files[1].loopsInFile, 2);
    ASSERT_EQ(files[1].loopsKept, 1);
    SamplerFormat format;
    ASSERT_TRUE(BuildSamplerFormat(ctx, 0, f.type, GetSamplerBankImageType(ctx, f.type), &format).ok());
    InternalBank bank;
    (void)InitBankHeader(ctx, 0, &bank);
    WavBankRequest request;
    request.targetSamplerType = f.type;
    request.memoryVariant = GetSamplerSubtypeOfIndex(ctx, f.type, format.memoryOption);
    request.formatCategory = format.category;
    request.sampleRate = format.minSampleRate;
    request.bankName = "LOOPS";
    ResultRecord validation = InitResultRecord();
    ASSERT_TRUE(AddWavFilesToBank(ctx, bank, request, files, &validation).ok());
    ASSERT_TRUE(validation.ok()) << validation.text;
    ResultRecord r;
    std::vector<std::string> report;
    const std::vector<std::string> out =
        ConvertAsProcess(kConstruction, nullptr, &bank, f.type, Format("T%d", f.type.value()), &r, 2, &report);
    ASSERT_TRUE(r.ok()) << r.text;
    EXPECT_FALSE(out.empty());
    std::string text;
    for (const std::string& line : report) text += line + "\n";
    const std::size_t note = text.find("(!) Loops of other types than forward, backward and alternating in these WAV");
    ASSERT_NE(note, std::string::npos) << text;
    EXPECT_NE(text.find("    ODD.WAV (1 loop)", note), std::string::npos) << text;
    EXPECT_EQ(text.find("PLAIN.WAV (", note), std::string::npos) << text;
  }
  EXPECT_TRUE(Names("Temp").empty()) << "the temporary WAV files are gone";
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

// A WAV file at a rate the Emax-I keeps, converted to an Emax-I bank: the
// bank's points are the 8-bit delta codes of the file's own points, point
// for point, as the encoder chooses them, whatever their level or
// brightness: the conversion adds no loss to what the codes hold (a sine
// keeps some 58 dB of signal to noise, loud hiss of full bandwidth far less).
TEST_F(EveryPairSoundTest, AnEmaxIBankHoldsTheCodesOfTheWavFilesPoints) {
  const struct {
    int rate;
    int kind; // 0 a sine of 440 Hz, 1 hiss, 2 a low sine struck with hiss
    int peak;
  } cases[] = {{44100, 0, 32000}, {44100, 1, 16000}, {22050, 2, 8000}, {27778, 1, 1000}};
  for (const auto& c : cases) {
    const std::string name = Format("T%d_%d_%d.WAV", c.rate, c.kind, c.peak);
    SCOPED_TRACE(name);
    std::vector<std::int16_t> points(20000);
    std::uint32_t seed = 1;
    for (std::size_t i = 0; i < points.size(); ++i) {
      seed = seed * 1103515245u + 12345u;
      const double hiss = ((seed >> 8) & 0xFFFF) / 32768.0 - 1, decay = std::exp(-static_cast<double>(i) / 4000.0);
      const double tone = std::sin(2 * M_PI * (c.kind == 0 ? 440 : 200) * static_cast<double>(i) / c.rate);
      const double v = c.kind == 0 ? tone : c.kind == 1 ? hiss : decay * (tone + 0.3 * hiss);
      points[i] = static_cast<std::int16_t>(std::clamp(std::lround(c.peak * v), -32768L, 32767L));
    }
    PutPcm(name, 1, static_cast<std::uint32_t>(c.rate), points);
    WavRecordList files{Read(name)};
    files.back().id = 0;
    SamplerFormat format;
    ASSERT_TRUE(BuildSamplerFormat(ctx, 0, kSamplerEmaxI, GetSamplerBankImageType(ctx, kSamplerEmaxI), &format).ok());
    InternalBank bank;
    (void)InitBankHeader(ctx, 0, &bank);
    WavBankRequest request;
    request.targetSamplerType = kSamplerEmaxI;
    request.memoryVariant = GetSamplerSubtypeOfIndex(ctx, kSamplerEmaxI, format.memoryOption);
    request.formatCategory = format.category;
    request.sampleRate = format.minSampleRate;
    request.bankName = "TONE";
    ResultRecord validation = InitResultRecord();
    ASSERT_TRUE(AddWavFilesToBank(ctx, bank, request, files, &validation).ok());
    ResultRecord r;
    const std::string folder = Format("E%d_%d_%d", c.rate, c.kind, c.peak);
    const std::vector<std::string> out = ConvertAsProcess(kConstruction, nullptr, &bank, kSamplerEmaxI, folder, &r, 2);
    ASSERT_TRUE(r.ok()) << r.text;
    ASSERT_FALSE(out.empty());
    const std::unique_ptr<Loaded> emax = Load(kSamplerEmaxI, folder, out.front());
    ASSERT_TRUE(emax->result.ok()) << emax->result.text;
    const std::vector<Sound> sounds = Sounds(*emax);
    ASSERT_EQ(sounds.size(), 1u);
    ASSERT_EQ(sounds.front().rate, c.rate);
    // The guard words after the sound stay zeros, which the reader takes
    // for the tail: the sound comes back at its length.
    ASSERT_EQ(sounds.front().points.size(), points.size());
    DeltaEncoder128 encoder;
    std::size_t differ = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
      encoder.Encode(points[i]);
      if (sounds.front().points[i] != encoder.value()) ++differ;
    }
    EXPECT_EQ(differ, 0u);
  }
  EXPECT_TRUE(Names("Temp").empty()) << "the temporary WAV files are gone";
}

} // namespace
} // namespace qorv
