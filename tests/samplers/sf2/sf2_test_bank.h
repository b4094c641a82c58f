// A SoundFont 2 bank built in memory for tests: samples, instruments and
// presets with their zones, numbered as the writer wants them, and the file
// image the writer makes of it with a known sound per sample.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "samplers/sf2/sf2_arrange.h"
#include "samplers/sf2/sf2_generator_rules.h"
#include "samplers/sf2/sf2_minimums.h"
#include "samplers/sf2/sf2_parser.h"
#include "samplers/sf2/sf2_reader.h"
#include "records/sf2/sf2_records.h"
#include "samplers/sf2/sf2_writer.h"

namespace qorv::sf2test {

struct Gen {
  int op;
  int amount;
  int amount2 = 0;
};
struct Mod {
  std::uint16_t source;
  int destination;
  int amount;
  std::uint16_t amountSource = 0;
  std::uint16_t transform = 0;
};

// The 16-bit point i of sample n as the test sound source gives it.
inline std::int16_t TestPoint(int sample, std::uint64_t i) {
  return static_cast<std::int16_t>((sample * 7919 + static_cast<int>(i % 65521) * 31) & 0x7FFF) - 16384;
}

class BankBuilder {
 public:
  BankBuilder() {
    bank.header.name = "Test bank";
    bank.header.versionMajor = 2;
    bank.header.versionMinor = 1;
    bank.header.creationDate = "May 1, 2024";
  }

  int Sample(const std::string& name, std::uint32_t points, int loopStart, int loopEnd, int type = 1, int link = 0,
             int rom = 0, int status = 99) {
    Sf2Sample s;
    s.number = static_cast<int>(bank.samples.size());
    s.name = name;
    s.start = 0;
    s.end = points;
    s.loopStart = loopStart;
    s.loopEnd = loopEnd;
    s.rate = 44100;
    s.rootKey = 60;
    s.sampleType = type;
    s.link = link;
    s.romFlag = rom;
    s.status = status;
    bank.samples.push_back(s);
    return s.number;
  }

  int Instrument(const std::string& name) {
    Sf2Instrument i;
    i.number = static_cast<int>(bank.instruments.size());
    i.name = name;
    i.firstZone = static_cast<int>(bank.instrumentZones.size());
    bank.instruments.push_back(i);
    return i.number;
  }
  // A zone of the last instrument.
  int InstrumentZone(const std::vector<Gen>& gens, const std::vector<Mod>& mods = {}) {
    const int z = AddZone(bank.instrumentZones, bank.instrumentGenerators, bank.instrumentModulators, gens, mods,
                          kSf2OpSampleId);
    bank.instruments.back().zoneCount++;
    if (bank.instrumentZones.back().isGlobal == 1) bank.instruments.back().hasGlobalZone = 1;
    return z;
  }

  int Preset(const std::string& name, int preset, int bankNumber = 0) {
    Sf2Preset p;
    p.number = static_cast<int>(bank.presets.size());
    p.name = name;
    p.presetNumber = preset;
    p.bankNumber = bankNumber;
    p.firstZone = static_cast<int>(bank.presetZones.size());
    bank.presets.push_back(p);
    return p.number;
  }
  int PresetZone(const std::vector<Gen>& gens, const std::vector<Mod>& mods = {}) {
    const int z =
        AddZone(bank.presetZones, bank.presetGenerators, bank.presetModulators, gens, mods, kSf2OpInstrument);
    bank.presets.back().zoneCount++;
    if (bank.presetZones.back().isGlobal == 1) bank.presets.back().hasGlobalZone = 1;
    return z;
  }

  // Lays the samples out one after the other (46 points apart), pads them
  // and arranges the zones when asked (as the translation does), counts and
  // plans the file; outcomes 99 as the translation sets them.
  Sf2Bank& Finish(CallContext& ctx, bool padAndArrange = false) {
    std::uint32_t at = 0;
    for (Sf2Sample& s : bank.samples) {
      const std::uint32_t length = s.end - s.start;
      s.start = at;
      s.end = at + length;
      at = s.end + 46;
    }
    if (padAndArrange) {
      LayOutSf2Header(ctx, bank);
      finishResult = FitSf2SampleMinimums(ctx, bank, 1);
      if (finishResult.ok()) finishResult = ArrangeSf2ZoneGenerators(ctx, bank);
    }
    LayOutSf2Header(ctx, bank);
    bank.outcomes.fill(99);
    return bank;
  }

  Sf2Bank bank;
  ResultRecord finishResult;

 private:
  static int AddZone(Sf2ZoneList& zones, Sf2GeneratorList& genList, Sf2ModulatorList& modList,
                     const std::vector<Gen>& gens, const std::vector<Mod>& mods, int terminal) {
    Sf2Zone z;
    z.number = static_cast<int>(zones.size());
    z.firstGenerator = gens.empty() ? -1 : static_cast<int>(genList.size());
    z.firstModulator = mods.empty() ? -1 : static_cast<int>(modList.size());
    z.generatorCount = static_cast<int>(gens.size());
    z.modulatorCount = static_cast<int>(mods.size());
    z.isGlobal = 1;
    for (const Gen& g : gens) {
      Sf2Generator r;
      r.number = static_cast<int>(genList.size());
      r.op = g.op;
      r.amount = g.amount;
      r.amount2 = g.amount2;
      if (g.op == terminal) z.isGlobal = 0;
      genList.push_back(r);
    }
    for (const Mod& m : mods) {
      Sf2Modulator r;
      r.number = static_cast<int>(modList.size());
      r.source.rawLow = m.source & 0xFF;
      r.source.rawHigh = m.source >> 8;
      r.destination = static_cast<std::uint16_t>(m.destination);
      r.amount = m.amount;
      r.amountSource.rawLow = m.amountSource & 0xFF;
      r.amountSource.rawHigh = m.amountSource >> 8;
      r.transform.rawLow = m.transform & 0xFF;
      r.transform.rawHigh = m.transform >> 8;
      modList.push_back(r);
    }
    zones.push_back(z);
    return z.number;
  }
};

// A sound source whose samples' 16-bit points are point(sample, index).
template <typename PointOf> Sf2SoundSource PointSound(PointOf point) {
  return [point](const Sf2Sample& s, std::uint64_t first, std::span<std::uint8_t> out) {
    for (std::size_t k = 0; k + 1 < out.size(); k += 2) {
      const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(point(s, (first + k) / 2)));
      out[k] = static_cast<std::uint8_t>(v & 0xFF);
      out[k + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    return InitResultRecord();
  };
}

// The sound source of TestPoint.
inline Sf2SoundSource TestSound() {
  return PointSound([](const Sf2Sample& s, std::uint64_t i) { return TestPoint(s.number, i); });
}

inline std::vector<std::uint8_t> Image(CallContext& ctx, const Sf2Bank& bank) {
  std::vector<std::uint8_t> image;
  ResultRecord r = BuildSf2FileImage(ctx, bank, TestSound(), image);
  if (!r.ok()) image.clear();
  return image;
}

// Reads an image back: its header and the parsed bank; the result of the
// first step that failed.
inline ResultRecord ReadBack(CallContext& ctx, const std::vector<std::uint8_t>& image, Sf2Bank& bank) {
  Sf2InfoHeader header;
  ResultRecord r = ReadSf2File(ctx, nullptr, image.data(), static_cast<std::uint32_t>(image.size()), &header, nullptr);
  if (!r.ok()) return r;
  const std::size_t at = header.pdtaOffset;
  const std::size_t n = std::min<std::size_t>(header.pdtaSize, image.size() - at);
  return ParseSf2PdtaBytes(ctx, header, std::span<const std::uint8_t>(image.data() + at, n), bank);
}

} // namespace qorv::sf2test
