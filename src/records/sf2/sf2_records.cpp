#include "records/sf2/sf2_records.h"

namespace qorv {

Sf2Bank NewSf2Bank(CallContext&) { return Sf2Bank{}; }

void FreeSf2Bank(CallContext& ctx, Sf2Bank& bank) {
  FreeSf2PresetList(ctx, bank.presets);
  FreeSf2ZoneList(ctx, bank.presetZones);
  FreeSf2ModulatorList(ctx, bank.presetModulators);
  FreeSf2GeneratorList(ctx, bank.presetGenerators);
  FreeSf2InstrumentList(ctx, bank.instruments);
  FreeSf2ZoneList(ctx, bank.instrumentZones);
  FreeSf2ModulatorList(ctx, bank.instrumentModulators);
  FreeSf2GeneratorList(ctx, bank.instrumentGenerators);
  FreeSf2SampleList(ctx, bank.samples);
  // What is left (header, outcome words) goes back to a new bank's values.
  bank = Sf2Bank{};
}

Sf2Bank CopySf2Bank(CallContext& ctx, const Sf2Bank& bank) {
  Sf2Bank copy;
  copy.header = bank.header;
  copy.presets = CopySf2PresetList(ctx, bank.presets);
  copy.presetZones = CopySf2ZoneList(ctx, bank.presetZones);
  copy.presetModulators = CopySf2ModulatorList(ctx, bank.presetModulators);
  copy.presetGenerators = CopySf2GeneratorList(ctx, bank.presetGenerators);
  copy.instruments = CopySf2InstrumentList(ctx, bank.instruments);
  copy.instrumentZones = CopySf2ZoneList(ctx, bank.instrumentZones);
  copy.instrumentModulators = CopySf2ModulatorList(ctx, bank.instrumentModulators);
  copy.instrumentGenerators = CopySf2GeneratorList(ctx, bank.instrumentGenerators);
  copy.samples = CopySf2SampleList(ctx, bank.samples);
  copy.outcomes = bank.outcomes;
  return copy;
}

Sf2Preset NewSf2Preset(CallContext&) { return Sf2Preset{}; }
void FreeSf2PresetList(CallContext&, Sf2PresetList& list) { list.clear(); }
Sf2PresetList CopySf2PresetList(CallContext&, const Sf2PresetList& list) { return list; }

Sf2Instrument NewSf2Instrument(CallContext&) { return Sf2Instrument{}; }
void FreeSf2InstrumentList(CallContext&, Sf2InstrumentList& list) { list.clear(); }
Sf2InstrumentList CopySf2InstrumentList(CallContext&, const Sf2InstrumentList& list) { return list; }

Sf2Zone NewSf2Zone(CallContext&) { return Sf2Zone{}; }
void FreeSf2ZoneList(CallContext&, Sf2ZoneList& list) { list.clear(); }
Sf2ZoneList CopySf2ZoneList(CallContext&, const Sf2ZoneList& list) { return list; }

Sf2Modulator NewSf2Modulator(CallContext&) { return Sf2Modulator{}; }
void FreeSf2ModulatorList(CallContext&, Sf2ModulatorList& list) { list.clear(); }
Sf2ModulatorList CopySf2ModulatorList(CallContext&, const Sf2ModulatorList& list) { return list; }

Sf2Generator NewSf2Generator(CallContext&) { return Sf2Generator{}; }
void FreeSf2GeneratorList(CallContext&, Sf2GeneratorList& list) { list.clear(); }
Sf2GeneratorList CopySf2GeneratorList(CallContext&, const Sf2GeneratorList& list) { return list; }

Sf2Sample NewSf2SampleRecord(CallContext&) { return Sf2Sample{}; }
void FreeSf2SampleList(CallContext&, Sf2SampleList& list) { list.clear(); }
Sf2SampleList CopySf2SampleList(CallContext&, const Sf2SampleList& list) { return list; }

Sf2FileInfo NewSf2FileInfo(CallContext&) { return Sf2FileInfo{}; }
void FreeSf2FileInfoList(CallContext&, Sf2FileInfoList& list) { list.clear(); }
Sf2FileInfoList CopySf2FileInfoList(CallContext&, const Sf2FileInfoList& list) { return list; }

Sf2FileContext NewSf2FileContext(CallContext&) { return Sf2FileContext{}; }
void FreeSf2FileContext(CallContext& ctx, Sf2FileContext& context) {
  FreeSf2FileInfoList(ctx, context.files);
  FreeSf2Bank(ctx, context.bank);
}
Sf2FileContext CopySf2FileContext(CallContext& ctx, const Sf2FileContext& context) {
  Sf2FileContext copy;
  copy.files = CopySf2FileInfoList(ctx, context.files);
  copy.bank = CopySf2Bank(ctx, context.bank);
  return copy;
}

void InitSf2SampleRefEntry(CallContext&, Sf2SampleRefEntry* entry) {
  if (entry != nullptr) *entry = Sf2SampleRefEntry{};
}
Sf2SampleRefEntry NewSf2SampleRefEntry(CallContext& ctx) {
  Sf2SampleRefEntry entry;
  InitSf2SampleRefEntry(ctx, &entry);
  return entry;
}

Sf2ZoneInfoRecord NewSf2ZoneInfoRecord(CallContext&) { return Sf2ZoneInfoRecord{}; }
void FreeSf2ZoneInfoList(CallContext&, Sf2ZoneInfoList& list) { list.clear(); }
Sf2ZoneInfoList CopySf2ZoneInfoList(CallContext&, const Sf2ZoneInfoList& list) { return list; }

Sf2KeyMapEntry NewSf2KeyMapEntry(CallContext&) { return Sf2KeyMapEntry{}; }
void FreeSf2KeyMapList(CallContext&, Sf2KeyMapList& list) { list.clear(); }
Sf2KeyMapList CopySf2KeyMapList(CallContext&, const Sf2KeyMapList& list) { return list; }

Sf2GeneratorTally NewSf2GeneratorTally(CallContext&) { return Sf2GeneratorTally{}; }
void FreeSf2GeneratorTallyList(CallContext&, Sf2GeneratorTallyList& list) { list.clear(); }
Sf2GeneratorTallyList CopySf2GeneratorTallyList(CallContext&, const Sf2GeneratorTallyList& list) { return list; }

Sf2ModulatorTally NewSf2ModulatorTally(CallContext&) { return Sf2ModulatorTally{}; }
void FreeSf2ModulatorTallyList(CallContext&, Sf2ModulatorTallyList& list) { list.clear(); }
Sf2ModulatorTallyList CopySf2ModulatorTallyList(CallContext&, const Sf2ModulatorTallyList& list) { return list; }

const Sf2FileInfo* GetNthSf2FileInfo(CallContext&, const Sf2FileInfoList& list, int n, int* found) {
  const std::size_t index = n <= 1 ? 0 : static_cast<std::size_t>(n - 1);
  const bool present = index < list.size();
  if (found != nullptr) *found = present ? 1 : 0;
  return present ? &list[index] : nullptr;
}

} // namespace qorv
