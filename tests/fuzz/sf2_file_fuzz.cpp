// SoundFont 2 files: the outer structure, the pdta records, every navigation
// question on every item, and padding, arrangement and writing on copies.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "samplers/sf2/sf2_arrange.h"
#include "samplers/sf2/sf2_effective.h"
#include "browse/sf2_extraction.h"
#include "samplers/sf2/sf2_generator_rules.h"
#include "samplers/sf2/sf2_item_lists.h"
#include "samplers/sf2/sf2_keys.h"
#include "samplers/sf2/sf2_lookups.h"
#include "samplers/sf2/sf2_minimums.h"
#include "samplers/sf2/sf2_parser.h"
#include "samplers/sf2/sf2_queries.h"
#include "samplers/sf2/sf2_reader.h"
#include "samplers/sf2/sf2_sample_refs.h"
#include "samplers/sf2/sf2_writer.h"
#include "samplers/sf2/sf2_zone_pairs.h"

namespace {

using namespace qorv;

// Beyond this many items the questions are asked of the first ones only,
// so that one input stays quick.
constexpr std::size_t kItems = 24;

void AskEverything(CallContext& ctx, const Sf2Bank& bank) {
  const int firstPreset = bank.presets.empty() ? -1 : bank.presets.front().number;
  for (std::size_t i = 0; i < bank.presets.size() && i < kItems; ++i) {
    const int p = bank.presets[i].number;
    int low = 0, high = 0;
    (void)GetSf2PresetKeyRange(ctx, bank, p, &low, &high);
    QORV_FUZZ_CHECK(low <= high || (low == -1 && high == -1));
    Sf2KeyMapList map;
    if (BuildSf2KeyMap(ctx, map, bank, p, 'P', 'B').ok()) QORV_FUZZ_CHECK(map.size() == 128);
    (void)BuildSf2KeyMap(ctx, map, bank, p, 'P', 'S');
    Sf2ZoneList zones;
    int count = 0;
    if (CollectSf2ZonesByKey(ctx, zones, &count, p, bank, 'P').ok()) QORV_FUZZ_CHECK(count == static_cast<int>(zones.size()));
    Sf2InstrumentList used;
    (void)GetSf2InstrumentList(ctx, used, &count, bank, p, 'P', -1);
    (void)SortSf2InstrumentsByKeyCount(ctx, bank, used, p);
    int flag = 0;
    (void)Sf2PresetHasShortLoop(ctx, bank, p, &flag);
    Sf2KeyMapList one, two;
    if (GetSf2PresetKeyMaps(ctx, one, two, &count, bank, p, 'B').ok()) {
      int a = 0, b = 0;
      (void)GetSf2KeySegment(ctx, one, two, 127, 0, 1, &a, &b);
    }
  }
  for (std::size_t i = 0; i < bank.presetZones.size() && i < kItems; ++i) {
    const int z = bank.presetZones[i].number;
    int low = 0, high = 0;
    (void)GetSf2ZoneKeyRange(ctx, &low, &high, bank, z, 'P', firstPreset, -1);
    (void)GetSf2ZoneKeyRange(ctx, &low, &high, bank, z, 'P', -1, -1);
    Sf2Instrument inst;
    (void)GetSf2ZoneInstrument(ctx, inst, bank, z);
    Sf2InstrumentList list;
    (void)CollectSf2PresetInstruments(ctx, list, nullptr, bank, z, 'I');
  }
  for (std::size_t i = 0; i < bank.instruments.size() && i < kItems; ++i) {
    const int n = bank.instruments[i].number;
    int low = 0, high = 0;
    (void)GetSf2InstrumentKeyRange(ctx, bank, n, firstPreset, &low, &high);
    Sf2KeyMapList map;
    (void)BuildSf2KeyMap(ctx, map, bank, n, 'I', 'S');
    Sf2SampleList samples;
    (void)CollectSf2InstrumentSamples(ctx, samples, nullptr, bank, n, 'I');
    Sf2ZoneList zones;
    if (GetSf2ZoneList(ctx, zones, nullptr, n, bank, 'I', -1).ok()) {
      Sf2ZoneList sorted = zones;
      (void)SortSf2ZoneList(ctx, bank, sorted, firstPreset, n, 1);
      for (std::size_t k = 0; k < zones.size() && k < kItems; ++k) {
        const int z = zones[k].number;
        Sf2GeneratorList table;
        if (CollectSf2ZoneGenerators(ctx, bank, table, z, 'I', firstPreset, n, 1, 'E').ok())
          QORV_FUZZ_CHECK(table.size() == kSf2OperatorCount);
        Sf2ModulatorList mods;
        int count = 0;
        if (CollectSf2ZoneModulators(ctx, bank, mods, &count, z, 'I', firstPreset, n, 1, 'E').ok())
          QORV_FUZZ_CHECK(count == static_cast<int>(mods.size()));
        if (k + 1 < zones.size()) {
          int result = 0;
          (void)CheckSf2StereoZonePair(ctx, bank, firstPreset, n, z, firstPreset, n, zones[k + 1].number, &result);
          Sf2ZoneInfoList pairs;
          (void)FindSf2VelocityLayerPairs(ctx, bank, firstPreset, n, z, n, zones[k + 1].number, pairs, &count);
        }
      }
    }
    int flag = 0;
    (void)Sf2InstrumentHasShortLoop(ctx, bank, n, &flag);
  }
  Sf2SampleList samples;
  int count = 0;
  (void)GetSf2SampleList(ctx, samples, &count, bank, 0, 'B');
  Sf2SampleRefList refs(1);
  if (GetSortedSf2SampleRefs(ctx, &bank, 0, refs, nullptr, &count).ok()) {
    Sf2SampleRefList sorted;
    (void)GetSortedSf2SampleRefs(ctx, nullptr, 1, refs, &sorted, nullptr);
  }
  Sf2SampleZoneUsageList usage;
  (void)CollectSf2SampleZoneUsage(ctx, &bank, 0, -1, &usage);
  Sf2SampleList listed;
  Sf2ExtractionListCounts counts;
  (void)PrepareSf2ExtractionListFromBank(ctx, bank, bank.samples, listed, &counts);
  (void)TotalSf2ExtractLength(1, bank.samples, listed);
  Sf2InstrumentList all;
  (void)GetSf2InstrumentList(ctx, all, &count, bank, 0, 'B', 0);
}

void PadArrangeAndWrite(CallContext& ctx, const Sf2Bank& bank) {
  Sf2Bank copy = bank;
  if (!FitSf2SampleMinimums(ctx, copy, 1).ok()) return;
  if (!ArrangeSf2ZoneGenerators(ctx, copy).ok()) return;
  LayOutSf2Header(ctx, copy);
  copy.outcomes.fill(99);
  std::vector<std::uint8_t> image;
  auto silence = [](const Sf2Sample&, std::uint64_t, std::span<std::uint8_t> out) {
    std::fill(out.begin(), out.end(), 0);
    return InitResultRecord();
  };
  if (copy.header.riffSize > (64u << 20)) return; // a large layout is refused or slow, not wrong
  if (BuildSf2FileImage(ctx, copy, silence, image).ok()) {
    Sf2InfoHeader again;
    QORV_FUZZ_CHECK(ReadSf2File(ctx, nullptr, image.data(), static_cast<std::uint32_t>(image.size()), &again,
                                nullptr)
                        .ok());
  }
}

} // namespace

QORV_FUZZ_TARGET(sf2_file) {
  CallContext ctx;
  Sf2InfoHeader header;
  if (size > 0xFFFFFFFFu) return;
  const auto length = static_cast<std::uint32_t>(size);
  if (!ReadSf2File(ctx, nullptr, data, length, &header, nullptr).ok()) return;
  QORV_FUZZ_CHECK(header.pdtaOffset <= size);
  Sf2Bank bank;
  const std::size_t available = std::min<std::size_t>(header.pdtaSize, size - header.pdtaOffset);
  if (!ParseSf2PdtaBytes(ctx, header, std::span<const std::uint8_t>(data + header.pdtaOffset, available), bank).ok())
    return;
  AskEverything(ctx, bank);
  PadArrangeAndWrite(ctx, bank);
}
