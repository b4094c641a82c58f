// The in-memory model of a SoundFont 2 bank: the bank with its INFO header
// and nine record lists, the file chooser's records, and the small lists the
// navigation and the translation build. Lists are vectors in chunk order; a
// record's number is its index in its chunk for a bank read from a file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "records/location.h"

namespace qorv {

// Texts of the INFO list hold at most this many characters.
inline constexpr std::size_t kSf2InfoTextMax = 256;
// Preset, instrument and sample names hold at most this many.
inline constexpr std::size_t kSf2NameMax = 20;

// The status word of every record, and the outcome word of a chunk: valid.
inline constexpr std::int32_t kSf2Valid = 99;
// What else a record's status says, by record.
// Sf2Sample: valid but without sound (start equals end); start or end
// outside the sample data (or end before start); the loop outside the
// sample; the stereo partner missing or invalid; an unknown sample type; an
// unknown ROM flag.
inline constexpr std::int32_t kSf2SampleEmpty = 98;
inline constexpr std::int32_t kSf2SampleOutsideData = 1;
inline constexpr std::int32_t kSf2SampleLoopOutside = 3;
inline constexpr std::int32_t kSf2SamplePartnerInvalid = 4;
inline constexpr std::int32_t kSf2SampleTypeUnknown = 8;
inline constexpr std::int32_t kSf2SampleRomFlagUnknown = 9;
// Given by the translation, not the reader: a sample of no rate, which no
// family can play at a pitch.
inline constexpr std::int32_t kSf2SampleWithoutRate = 10;
// Sf2Preset, Sf2Instrument: the first zone index names no zone.
inline constexpr std::int32_t kSf2OwnerZoneMissing = 1;
// Sf2Zone: the first generator index names no generator, the first
// modulator index no modulator, both; neither generators nor modulators;
// the instrument (preset zone) or sample (instrument zone) it links to does
// not exist.
inline constexpr std::int32_t kSf2ZoneGeneratorMissing = 1;
inline constexpr std::int32_t kSf2ZoneModulatorMissing = 2;
inline constexpr std::int32_t kSf2ZoneBothMissing = 3;
inline constexpr std::int32_t kSf2ZoneEmpty = 4;
inline constexpr std::int32_t kSf2ZoneLinkMissing = 5;
// Sf2Generator: an unknown or unused operator; the amount outside the
// operator's range; the operator not allowed at the level.
inline constexpr std::int32_t kSf2GeneratorUnknown = 1;
inline constexpr std::int32_t kSf2GeneratorOutOfRange = 2;
inline constexpr std::int32_t kSf2GeneratorWrongLevel = 3;
// Sf2Modulator: an invalid primary source, amount source, transform,
// destination; the amount outside the destination's range.
inline constexpr std::int32_t kSf2ModulatorBadSource = 1;
inline constexpr std::int32_t kSf2ModulatorBadAmountSource = 2;
inline constexpr std::int32_t kSf2ModulatorBadTransform = 3;
inline constexpr std::int32_t kSf2ModulatorBadDestination = 4;
inline constexpr std::int32_t kSf2ModulatorOutOfRange = 5;
// Sf2ModSource: an invalid controller; an invalid curve type.
inline constexpr std::int32_t kSf2SourceBadController = 1;
inline constexpr std::int32_t kSf2SourceBadCurve = 2;
// Sf2InfoHeader, for writing: the first of its counts above 65,535, in the
// order samples, presets, instruments, preset zones, instrument zones,
// preset generators, preset modulators, instrument generators, instrument
// modulators.
inline constexpr std::int32_t kSf2TooManySamples = 100;
inline constexpr std::int32_t kSf2TooManyPresets = 101;
inline constexpr std::int32_t kSf2TooManyInstruments = 102;
inline constexpr std::int32_t kSf2TooManyPresetZones = 103;
inline constexpr std::int32_t kSf2TooManyInstrumentZones = 104;
inline constexpr std::int32_t kSf2TooManyPresetGenerators = 105;
inline constexpr std::int32_t kSf2TooManyPresetModulators = 106;
inline constexpr std::int32_t kSf2TooManyInstrumentGenerators = 107;
inline constexpr std::int32_t kSf2TooManyInstrumentModulators = 108;
// A chunk's outcome but valid: some records invalid; unusable (all records
// invalid, or a fault that spoils every record); not checked.
inline constexpr std::int32_t kSf2OutcomeSomeInvalid = 1;
inline constexpr std::int32_t kSf2OutcomeUnusable = 0;
inline constexpr std::int32_t kSf2OutcomeNotChecked = -1;
// Sf2FileListEntry, its location's status: a valid SoundFont file; not
// readable; a size out of bounds; an unsupported version; an invalid
// structure; inconsistent sizes.
inline constexpr std::int32_t kSf2FileValid = 1;
inline constexpr std::int32_t kSf2FileUnreadable = 9;
inline constexpr std::int32_t kSf2FileSizeWrong = 70;
inline constexpr std::int32_t kSf2FileVersionWrong = 71;
inline constexpr std::int32_t kSf2FileStructureWrong = 72;
inline constexpr std::int32_t kSf2FileSizesInconsistent = 73;

// The INFO data of a file with the chunk geometry the reader found.
struct Sf2InfoHeader {
  std::int32_t bankNumber = 0;
  std::string name;       // INAM
  std::int32_t versionMajor = 2;
  std::int32_t versionMinor = 0;
  std::string engine = "EMU8000"; // isng
  std::string copyright;  // ICOP
  std::string engineers;  // IENG
  std::string creationDate; // ICRD
  std::int32_t status = 99; // 99 valid, else the reader's or the writer's reason
  std::uint32_t sampleDataSize = 0;  // smpl bytes
  std::uint32_t sample24Size = 0;    // sm24 bytes (0 when absent)
  std::uint32_t sampleChunksSize = 0; // both
  std::uint32_t pdtaSize = 0;        // the pdta LIST's size field
  std::uint32_t riffSize = 0;        // read: the RIFF size field; written: the whole file's length
  std::uint32_t pdtaOffset = 0;      // offset of the "pdta" list type
  std::uint32_t sampleDataOffset = 0; // offset of the first smpl byte
  // Records of each sub-chunk without its terminal record.
  std::int32_t sampleCount = 0;
  std::int32_t presetCount = 0;
  std::int32_t instrumentCount = 0;
  std::int32_t presetZoneCount = 0;
  std::int32_t instrumentZoneCount = 0;
  std::int32_t presetGeneratorCount = 0;
  std::int32_t presetModulatorCount = 0;
  std::int32_t instrumentGeneratorCount = 0;
  std::int32_t instrumentModulatorCount = 0;
  // 1: 10-byte modulator records; 0: the early 6-byte form.
  std::int32_t imodForm = 1;
  std::int32_t pmodForm = 1;
  LocationRecord location;
};

struct Sf2Preset {
  std::int32_t number = 0;
  std::int32_t status = 99;
  std::string name;
  std::int32_t presetNumber = 0; // wPreset
  std::int32_t bankNumber = 0;   // wBank
  std::int32_t firstZone = 0;    // wPresetBagNdx
  std::int32_t zoneCount = 0;
  std::int32_t hasGlobalZone = 0;
  // Of a bank translated from the internal one: the internal preset's number
  // and alternate number.
  std::int32_t internalPreset = -1;
  std::int32_t internalAlternate = -1;
};

struct Sf2Instrument {
  std::int32_t number = 0;
  std::int32_t status = 99;
  std::string name;
  std::int32_t firstZone = 0; // wInstBagNdx
  std::int32_t zoneCount = 0;
  std::int32_t hasGlobalZone = 0;
  // Of a translated bank: the internal preset and the layer (0 PRI, 1 SEC).
  std::int32_t internalPreset = -1;
  std::int32_t internalAlternate = -1;
  std::int32_t layer = -1;
};

// A preset zone (pbag) or an instrument zone (ibag).
struct Sf2Zone {
  std::int32_t number = 0;
  std::int32_t status = 99;
  std::int32_t firstGenerator = -1; // wGenNdx; -1 without generators
  std::int32_t firstModulator = -1; // wModNdx; -1 without modulators
  std::int32_t generatorCount = 0;
  std::int32_t modulatorCount = 0;
  std::int32_t isGlobal = 0;
  // Of an instrument zone: points missing before the loop start, after the
  // loop end and in the loop, and whether the zone plays the loop.
  std::int32_t fitBeforeLoop = 0;
  std::int32_t fitAfterLoop = 0;
  std::int32_t fitInLoop = 0;
  std::int32_t fitLoopPlayed = 0;
  // Of an instrument zone of a translated bank: the internal preset, the
  // voice's second source number, the voice, its voicegroup and the kind
  // (0 mono voice, 1 member of a matched PRI/SEC pair, 2 left, 3 right part).
  std::int32_t internalPreset = -1;
  std::int32_t internalAlternate = -1;
  std::int32_t voiceSource = -1;
  std::int32_t voiceNumber = -1;
  std::int32_t voicegroupNumber = -1;
  std::int32_t zoneKind = -1;
  std::int32_t keyRun = -1; // which run of the voicegroup's keys the zone covers, from 0
};

struct Sf2Generator {
  std::int32_t number = -1; // -1: stands for the operator's default
  std::int32_t status = 99;
  std::int32_t op = 0;      // sfGenOper
  std::int32_t amount = 0;  // ranges: the low byte
  std::int32_t amount2 = 0; // ranges: the high byte
  double value = 0.0;       // the amount in real units
};

// One sfModSrcOper, sfModAmtSrcOper or sfModTransOper.
struct Sf2ModSource {
  std::int32_t status = 99;
  std::int32_t index = 0;     // bits 0-6; a transform's whole value
  std::int32_t curve = 0;     // bits 10-15
  std::int32_t polarity = 0;  // bit 9
  std::int32_t direction = 0; // bit 8
  std::int32_t midiCc = 0;    // bit 7
  std::int32_t rawLow = 0;
  std::int32_t rawHigh = 0;
};

struct Sf2Modulator {
  std::int32_t number = -1; // -1: a default modulator
  std::int32_t status = 99;
  Sf2ModSource source;
  std::uint16_t destination = 0; // bit 15: link to the modulator in the low 15 bits
  std::int32_t amount = 0;       // modAmount, sign-extended
  Sf2ModSource amountSource;
  Sf2ModSource transform;
  double value = 0.0;
};

struct Sf2Sample {
  std::int32_t number = 0;
  // Set by the translation: two source numbers and the WAV channel (0 mono, 1 left, 2 right).
  std::array<std::int32_t, 3> sourceRefs{-1, -1, -1};
  std::int32_t status = 99;
  std::string name;
  std::uint32_t start = 0; // points from the start of the smpl data
  std::uint32_t end = 0;
  std::int32_t loopStart = 0; // relative to start
  std::int32_t loopEnd = 0;
  std::int32_t small = 0; // below the SoundFont minimums
  std::uint32_t rate = 0;
  std::int32_t rootKey = 60;
  std::int32_t correction = 0;
  std::int32_t sampleType = 1; // 1 mono, 2 right, 3 left, 4 linked, -1 unknown
  std::int32_t romFlag = 0;    // 1 ROM, 0 RAM, -1 unknown
  std::int32_t link = 0;       // wSampleLink
  // Points missing before the loop start, after the loop end, in the loop.
  std::array<std::int32_t, 3> ownShortfall{0, 0, 0};
  std::array<std::int32_t, 3> zoneShortfall{0, 0, 0};
  std::int32_t zoneLoopPlayed = 0;
  // Zero points the padding put before and after the sound, inside start ..
  // end; the writer writes them as zeros. What was measured above is not
  // padding: a bank read from a file has none.
  std::int32_t leadingZeros = 0;
  std::int32_t trailingZeros = 0;
  std::array<std::int32_t, 3> zoneRefs{-1, -1, -1};
  // Set by the translation for a record of one point of its source sample
  // (that point, counted from the sample's first), which a voice plays
  // alone; -1 for a record of the whole sample.
  std::int32_t pointOf = -1;
};

// Outcome words of a bank, in their order.
enum Sf2Outcome : int {
  kSf2OutBank = 0,
  kSf2OutReserved,
  kSf2OutHeader,
  kSf2OutPhdr,
  kSf2OutPbag,
  kSf2OutPmod,
  kSf2OutPgen,
  kSf2OutInst,
  kSf2OutIbag,
  kSf2OutImod,
  kSf2OutIgen,
  kSf2OutShdr,
  kSf2OutcomeCount
};

struct Sf2Bank {
  Sf2InfoHeader header;
  std::vector<Sf2Preset> presets;
  std::vector<Sf2Zone> presetZones;
  std::vector<Sf2Modulator> presetModulators;
  std::vector<Sf2Generator> presetGenerators;
  std::vector<Sf2Instrument> instruments;
  std::vector<Sf2Zone> instrumentZones;
  std::vector<Sf2Modulator> instrumentModulators;
  std::vector<Sf2Generator> instrumentGenerators;
  std::vector<Sf2Sample> samples;
  std::array<std::int32_t, kSf2OutcomeCount> outcomes{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

// One SoundFont file chosen in a file overview.
struct Sf2FileInfo {
  Sf2InfoHeader header;
};

// The SoundFont 2 member of a screen's context set.
struct Sf2FileContext {
  std::vector<Sf2FileInfo> files;
  Sf2Bank bank;
};

// One path from a preset through an instrument zone to a sample.
struct Sf2SampleRefEntry {
  std::int32_t running = -1;    // -1: the entry holds nothing
  std::int32_t preset = -1;     // -1: an instrument no preset uses
  std::int32_t instrument = -1;
  std::int32_t zone = -1;
  std::int32_t sample = -1;
};
using Sf2SampleRefList = std::vector<Sf2SampleRefEntry>;

struct Sf2ZoneInfoRecord {
  std::int32_t zone = -1;
  std::array<std::int32_t, 12> words{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

struct Sf2KeyMapEntry {
  std::int32_t owner = -1;
  std::int32_t key = 0;
  std::vector<std::int32_t> values; // its size is the value count
};

struct Sf2GeneratorTally {
  Sf2Generator generator;
  std::int32_t occurrences = 0;
  std::int32_t spare = 0;
};

struct Sf2ModulatorTally {
  Sf2Modulator modulator;
  std::int32_t occurrences = 0;
  std::int32_t pending = 1; // not yet compared
};

using Sf2PresetList = std::vector<Sf2Preset>;
using Sf2InstrumentList = std::vector<Sf2Instrument>;
using Sf2ZoneList = std::vector<Sf2Zone>;
using Sf2ModulatorList = std::vector<Sf2Modulator>;
using Sf2GeneratorList = std::vector<Sf2Generator>;
using Sf2SampleList = std::vector<Sf2Sample>;
using Sf2FileInfoList = std::vector<Sf2FileInfo>;
using Sf2ZoneInfoList = std::vector<Sf2ZoneInfoRecord>;
using Sf2KeyMapList = std::vector<Sf2KeyMapEntry>;
using Sf2GeneratorTallyList = std::vector<Sf2GeneratorTally>;
using Sf2ModulatorTallyList = std::vector<Sf2ModulatorTally>;

// New gives a fresh record, Free empties a list, Copy deep-copies one.
Sf2Bank NewSf2Bank(CallContext& ctx);
void FreeSf2Bank(CallContext& ctx, Sf2Bank& bank);
Sf2Bank CopySf2Bank(CallContext& ctx, const Sf2Bank& bank);

Sf2Preset NewSf2Preset(CallContext& ctx);
void FreeSf2PresetList(CallContext& ctx, Sf2PresetList& list);
Sf2PresetList CopySf2PresetList(CallContext& ctx, const Sf2PresetList& list);

Sf2Instrument NewSf2Instrument(CallContext& ctx);
void FreeSf2InstrumentList(CallContext& ctx, Sf2InstrumentList& list);
Sf2InstrumentList CopySf2InstrumentList(CallContext& ctx, const Sf2InstrumentList& list);

Sf2Zone NewSf2Zone(CallContext& ctx);
void FreeSf2ZoneList(CallContext& ctx, Sf2ZoneList& list);
Sf2ZoneList CopySf2ZoneList(CallContext& ctx, const Sf2ZoneList& list);

Sf2Modulator NewSf2Modulator(CallContext& ctx);
void FreeSf2ModulatorList(CallContext& ctx, Sf2ModulatorList& list);
Sf2ModulatorList CopySf2ModulatorList(CallContext& ctx, const Sf2ModulatorList& list);

Sf2Generator NewSf2Generator(CallContext& ctx);
void FreeSf2GeneratorList(CallContext& ctx, Sf2GeneratorList& list);
Sf2GeneratorList CopySf2GeneratorList(CallContext& ctx, const Sf2GeneratorList& list);

Sf2Sample NewSf2SampleRecord(CallContext& ctx);
void FreeSf2SampleList(CallContext& ctx, Sf2SampleList& list);
Sf2SampleList CopySf2SampleList(CallContext& ctx, const Sf2SampleList& list);

Sf2FileInfo NewSf2FileInfo(CallContext& ctx);
void FreeSf2FileInfoList(CallContext& ctx, Sf2FileInfoList& list);
Sf2FileInfoList CopySf2FileInfoList(CallContext& ctx, const Sf2FileInfoList& list);

Sf2FileContext NewSf2FileContext(CallContext& ctx);
void FreeSf2FileContext(CallContext& ctx, Sf2FileContext& context);
Sf2FileContext CopySf2FileContext(CallContext& ctx, const Sf2FileContext& context);

void InitSf2SampleRefEntry(CallContext& ctx, Sf2SampleRefEntry* entry);
Sf2SampleRefEntry NewSf2SampleRefEntry(CallContext& ctx);

Sf2ZoneInfoRecord NewSf2ZoneInfoRecord(CallContext& ctx);
void FreeSf2ZoneInfoList(CallContext& ctx, Sf2ZoneInfoList& list);
Sf2ZoneInfoList CopySf2ZoneInfoList(CallContext& ctx, const Sf2ZoneInfoList& list);

Sf2KeyMapEntry NewSf2KeyMapEntry(CallContext& ctx);
void FreeSf2KeyMapList(CallContext& ctx, Sf2KeyMapList& list);
Sf2KeyMapList CopySf2KeyMapList(CallContext& ctx, const Sf2KeyMapList& list);

Sf2GeneratorTally NewSf2GeneratorTally(CallContext& ctx);
void FreeSf2GeneratorTallyList(CallContext& ctx, Sf2GeneratorTallyList& list);
Sf2GeneratorTallyList CopySf2GeneratorTallyList(CallContext& ctx, const Sf2GeneratorTallyList& list);

Sf2ModulatorTally NewSf2ModulatorTally(CallContext& ctx);
void FreeSf2ModulatorTallyList(CallContext& ctx, Sf2ModulatorTallyList& list);
Sf2ModulatorTallyList CopySf2ModulatorTallyList(CallContext& ctx, const Sf2ModulatorTallyList& list);

// The n-th file, counted from 1 (1 or less: the first); nullptr and found 0
// when the list is shorter.
const Sf2FileInfo* GetNthSf2FileInfo(CallContext& ctx, const Sf2FileInfoList& list, int n, int* found);

} // namespace qorv
