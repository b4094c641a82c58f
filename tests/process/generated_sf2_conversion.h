// A generated SoundFont converted to one target family as the process
// converts it, and what must hold of every such run: no fatal end, no file
// left behind a refused run, every source preset translated or named in the
// report, and every bank file written read back by QORV's own reader of the
// family with the presets the report lists for it. Shared by the property
// test and the fuzz target over the generator's seed; it reports problems
// as texts, so that each decides how to fail.
#pragma once

#include <fcntl.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/format.h"
#include "catalogue/conversion_catalogue.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "platform/host_fs.h"
#include "prefs/default_folders.h"
#include "process/acceptance/report_names.h"
#include "process/family_bank_reader.h"
#include "process/flow_results.h"
#include "process/generate_convert.h"
#include "samplers/sf2/sf2_bank_generator.h"
#include "samplers/sf2/sf2_file_list.h"
#include "samplers/sf2/sf2_parser.h"
#include "screen/event_object.h"

namespace qorv::sf2test {

// A target of the conversion: the family and the extension of its bank files.
struct ConversionTarget {
  SamplerType type;
  const char* name;
  const char* extension;
};
inline const std::vector<ConversionTarget>& ConversionTargets() {
  static const std::vector<ConversionTarget> targets{
      {kSamplerEmaxI, "Emax-I", "EB1"},          {kSamplerEmaxII, "Emax II", "EB2"},
      {kSamplerEmulatorII, "Emulator II", "EII"}, {kSamplerEmulatorIII, "Emulator III", "EB3"},
      {kSamplerEmulatorIIIX, "Emulator IIIX", "E3X"}, {kSamplerEsi, "ESI", "ESI"},
      {kSamplerEmulatorI, "Emulator I", "E1B"},  {kSamplerSp12, "SP-12", "SP12"}};
  return targets;
}

// Where a conversion runs: the SoundFont file and the folder the banks go
// to, each as the program names it and as the host does.
struct ConversionPlace {
  std::string sourceWin;
  std::string sourceName;
  std::string outWin;  // ends in '\'
  std::string outHost; // the same folder
  std::string tempHost; // the temporary folder the caller set
};

namespace conversion {

inline std::vector<std::string> FolderNames(const std::string& host) {
  std::vector<std::string> names;
  plat::host::FolderReader dir;
  if (!dir.Open(host.c_str())) return names;
  while (const char* entry = dir.Next()) {
    const std::string_view name = entry;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  return names;
}

inline std::vector<std::uint8_t> HostBytes(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  const int fd = plat::host::Open(path.c_str(), O_RDONLY);
  if (fd < 0) return bytes;
  std::uint8_t block[65536];
  for (;;) {
    const ssize_t n = plat::host::Read(fd, block, sizeof block);
    if (n <= 0) break;
    bytes.insert(bytes.end(), block, block + n);
  }
  (void)plat::host::Close(fd);
  return bytes;
}

inline std::vector<std::string> LinesOf(const EventObject& lines) {
  std::vector<std::string> out;
  for (int n = 1; n <= lines.lineCount; ++n) {
    std::string t = GetScreenLine(lines, n)->text;
    t.erase(t.find_last_not_of(' ') + 1);
    out.push_back(t);
  }
  return out;
}

// The number of presets (the Emulator I's sounds, the SP-12's RAM sounds)
// that QORV's reader of the family finds in a bank file, or a problem.
inline int PresetsReadBack(CallContext& ctx, SamplerType family, const LocationRecord& location,
                           const std::vector<std::uint8_t>& bytes, std::string* problem, int* samples = nullptr) {
  testing::FamilyBank read;
  read.family = family;
  read.location = location;
  testing::ReadFamilyBank(ctx, bytes, read);
  const ResultRecord& r = read.result;
  if (!r.ok()) {
    *problem = Format("QORV does not read it back: %c %d %s", r.severity, r.code, r.text.c_str());
    return -1;
  }
  // The readers keep a preset, voice or sample they refuse, marked: what
  // QORV wrote must read back whole.
  const auto refused = [&](const char* what, int number, int status) {
    *problem = Format("QORV reads %s %d back as invalid (error %d)", what, number, status);
    return -1;
  };
  const auto usable = [](int status, int valid, int shortStatus) { return status == valid || status == shortStatus; };
  if (family == kSamplerEmulatorIII || family == kSamplerEmulatorIIIX || family == kSamplerEsi) {
    for (const EiiiSample& s : read.eiii.samples)
      if (!usable(s.status, kEiiiSampleValid, kEiiiSampleShort))
        return refused(Format("sample (points %d..%d and %d..%d, loops %d..%d and %d..%d, rate %d) of number",
                              s.start[0], s.end[0], s.start[1], s.end[1], s.loopStart[0], s.loopEnd[0],
                              s.loopStart[1], s.loopEnd[1], s.sampleRate)
                           .c_str(),
                       s.number, s.status);
    for (const EiiiPreset& p : read.eiii.presets) {
      if (p.status != kEiiiValid) return refused("preset", p.number, p.status);
      for (const EiiiVoice& v : p.voices)
        if (v.status != kEiiiValid) return refused(Format("voice of preset %d", p.number).c_str(), v.number, v.status);
    }
  } else if (family != kSamplerSoundFont) {
    for (const BankSample& s : read.bank.samples)
      if (!IsUsableSample(s)) return refused("sample", s.number, s.status);
    for (const BankVoice& v : read.bank.voices)
      if (!usable(v.status, kStatusValid, kStatusShort)) return refused("voice", v.number, v.status);
    // An Emulator I sound that plays no sample reads as the empty sound (10).
    const int emptySound = family == kSamplerEmulatorI ? 10 : kStatusValid;
    for (const BankPreset& p : read.bank.presets) {
      if (p.status != kStatusValid && p.status != emptySound) return refused("preset", p.number, p.status);
      for (const BankVoice& v : p.voices)
        if (!usable(v.status, kStatusValid, kStatusShort))
          return refused(Format("voice of preset %d", p.number).c_str(), v.number, v.status);
      for (const BankKeyArea& k : p.keyAreas)
        if (k.status != kStatusValid) return refused(Format("key area of preset %d", p.number).c_str(), k.number, k.status);
    }
  }
  if (samples != nullptr) *samples = static_cast<int>(read.bank.samples.size());
  return testing::FamilyBankPresets(read);
}

// The samples the report's overview lists for bank `bank` (from 1): the
// lines below its "Samples:" up to the next bank.
inline int SamplesListed(const std::vector<std::string>& report, int bank) {
  const std::string head = Format("  Bank %d:", bank);
  int count = 0;
  bool inBank = false, inSamples = false;
  for (const std::string& line : report) {
    if (line.rfind("  Bank ", 0) == 0) inBank = line.rfind(head, 0) == 0, inSamples = false;
    else if (inBank && line == "    Samples:") inSamples = true;
    else if (inSamples && line.rfind("      S", 0) == 0) ++count;
    else if (inSamples && line.rfind("      ", 0) != 0) inSamples = false;
  }
  return count;
}

} // namespace conversion

// The conversion of the generated file at place.sourceWin (written by the
// caller) into place.outWin as the target's bank files, with the settings
// the process takes from the preferences; what broke, one line each.
inline std::vector<std::string> CheckGeneratedConversion(CallContext& ctx, const GeneratedSf2& generated,
                                                         const ConversionTarget& target, const ConversionPlace& place,
                                                         std::string* reportText = nullptr,
                                                         std::string* outcome = nullptr) {
  using namespace conversion;
  std::vector<std::string> problems;
  const auto problem = [&](const std::string& what) { problems.push_back(Format("%s: %s", target.name, what.c_str())); };
  LocationRecord source;
  InitLocation(ctx, &source);
  source.imageType = kImageTypeSoundFontBank;
  source.name = place.sourceName;
  source.fullPath = place.sourceWin;
  source.status = 1;
  Sf2InfoHeader header;
  Sf2Bank bank = NewSf2Bank(ctx);
  ResultRecord r = LoadSf2File(ctx, source, header);
  if (r.ok()) r = ParseSf2Pdta(ctx, header, bank);
  if (!r.ok()) {
    // The generator writes only files that QORV opens; one whose zones
    // point past their lists may be refused whole, by a named refusal.
    if (!generated.linksPastLists || r.severity != 'E' || r.text.empty())
      problem(Format("the file does not load: %c %d %s", r.severity, r.code, r.text.c_str()));
    return problems;
  }

  const ImageType imageType = GetSamplerBankImageType(ctx, target.type);
  SamplerFormat format;
  r = BuildSamplerFormat(ctx, 0, target.type, imageType, &format);
  if (!r.ok()) {
    problem("no format: " + r.text);
    return problems;
  }
  ConversionRequest request;
  FileNameRecord targetFile;
  request.targetName = &targetFile;
  request.sourceSf2Bank = &bank;
  request.itemLocation = &source;
  request.conversionKind = 1;
  request.lastKind = 1;
  targetFile.baseName = "OUT";
  targetFile.folder = place.outWin;
  targetFile.extension = target.extension;
  targetFile.location.imageType = imageType;
  request.settings.sourceSamplerType = kSamplerSoundFont;
  request.settings.targetSamplerType = target.type;
  request.settings.targetImageType = imageType;
  TakeFormatSettings(format, request.settings);
  r = GenerateAndConvertBank(ctx, request, {.progressShare = 1000});

  const std::vector<std::string> written = FolderNames(place.outHost);
  if (outcome != nullptr)
    *outcome = Format("%c %d %s; %zu files", r.severity, r.code, r.text.c_str(), written.size());
  if (r.severity == 'F') problem(Format("a fatal end: %d %s", r.code, r.text.c_str()));
  if (!FolderNames(place.tempHost).empty()) problem("temporary files are left: " + FolderNames(place.tempHost).front());
  if (!r.ok()) {
    if (r.severity != 'E' && r.severity != 'W') problem(Format("refused with severity '%c': %s", r.severity, r.text.c_str()));
    if (r.text.empty()) problem(Format("refused (%d) without a word", r.code));
    // A SoundFont holds no WAV file: one named is QORV's own working file,
    // which tells the user nothing of the bank, preset or sample at fault.
    if (r.text.find(".WAV") != std::string::npos || r.text.find(".wav") != std::string::npos)
      problem(Format("refused naming a working file: %d %s", r.code, r.text.c_str()));
    if (!written.empty()) problem("a refused run leaves " + written.front());
    return problems;
  }
  if (!request.reportScreen) {
    problem("no report");
    return problems;
  }
  const std::vector<std::string> report = LinesOf(*request.reportScreen.get());
  if (reportText != nullptr)
    for (const std::string& line : report) *reportText += line + "\n";
  const testing::ReportNames names = testing::ReadReportNames(ctx, report);
  // Every source preset reaches a target preset or the list of those left out.
  std::vector<bool> reached(static_cast<std::size_t>(generated.presets), false);
  for (const testing::ListedItem& item : names.items)
    if (item.source >= 0 && item.source < generated.presets) reached[static_cast<std::size_t>(item.source)] = true;
  for (const auto& [p, line] : names.untranslated)
    if (p >= 0 && p < generated.presets) reached[static_cast<std::size_t>(p)] = true;
  for (int p = 0; p < generated.presets; ++p)
    if (!reached[static_cast<std::size_t>(p)]) problem(Format("source preset P%03d is neither translated nor named", p));

  // Every bank file read back, with as many presets as the report lists.
  int bankFiles = 0;
  for (const std::string& name : written) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.substr(dot + 1) != target.extension) continue;
    ++bankFiles;
  }
  if (bankFiles != names.banks)
    problem(Format("%d bank files written, the report lists %d banks", bankFiles, names.banks));
  for (std::size_t b = 0; b < request.bankLocations.size(); ++b) {
    const LocationRecord& l = request.bankLocations[b];
    const std::string file = l.fullPath.substr(l.fullPath.rfind('\\') + 1);
    const std::vector<std::uint8_t> bytes = HostBytes(place.outHost + "/" + file);
    if (bytes.empty()) {
      problem("bank " + file + " is not there");
      continue;
    }
    std::string why;
    int samples = 0;
    const int read = PresetsReadBack(ctx, target.type, l, bytes, &why, &samples);
    if (read < 0) {
      problem(file + ": " + why);
      continue;
    }
    // The Emulator I's reader takes a sample of too few points for an
    // empty slot: its voice is lost without a word.
    if (target.type == kSamplerEmulatorI && samples != SamplesListed(report, static_cast<int>(b) + 1))
      problem(Format("%s holds %d samples, the report lists %d", file.c_str(), samples,
                     SamplesListed(report, static_cast<int>(b) + 1)));
    int listed = 0;
    for (const testing::ListedItem& item : names.items)
      if (item.bank == static_cast<int>(b) + 1) ++listed;
    if (read != listed) problem(Format("%s holds %d presets, the report lists %d", file.c_str(), read, listed));
  }
  return problems;
}

} // namespace qorv::sf2test
