// SoundFont 2 files: the outer structure, the pdta records, every navigation
// question on every item; the bank written as read and written padded and
// arranged, each read back as the model it was written from.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "samplers/sf2/sf2_arrange.h"
#include "samplers/sf2/sf2_generator_memo.h"
#include "browse/sf2/sf2_extraction.h"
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

// Puts the navigation questions to at most kItems presets, preset zones and instruments. Where a
// result is discarded, the call only has to return on whatever bank the parser accepted; checks
// stand where an answer has a rule of its own. The caller's one memo serves the calls that take
// it, so later questions meet tables kept by earlier ones.
void AskEverything(CallContext& ctx, const Sf2Bank& bank, Sf2GeneratorMemo* memo) {
  // Zone and instrument questions need a preset as context, and the first one serves for them all.
  // A bank without presets passes -1, the same value as no preset.
  const int firstPreset = bank.presets.empty() ? -1 : bank.presets.front().number;
  for (std::size_t i = 0; i < bank.presets.size() && i < kItems; ++i) {
    const int p = bank.presets[i].number;
    int low = 0, high = 0;
    (void)GetSf2PresetKeyRange(ctx, {bank, memo}, p, &low, &high);
    // The result code is not looked at, so the range must be in order even after a failed call; -1
    // in both ends is the one form allowed for no range.
    QORV_FUZZ_CHECK(low <= high || (low == -1 && high == -1));
    Sf2KeyMapList map;
    // A map built in form 'B' holds one entry for each of the 128 MIDI keys, however few of them
    // the preset plays.
    if (BuildSf2KeyMap(ctx, map, {bank, memo}, p, 'P', 'B').ok()) QORV_FUZZ_CHECK(map.size() == 128);
    (void)BuildSf2KeyMap(ctx, map, {bank, memo}, p, 'P', 'S');
    Sf2ZoneList zones;
    int count = 0;
    if (CollectSf2ZonesByKey(ctx, zones, &count, p, {bank, memo}, 'P').ok())
      QORV_FUZZ_CHECK(count == static_cast<int>(zones.size()));
    Sf2InstrumentList used;
    (void)GetSf2InstrumentList(ctx, used, &count, {bank, memo}, p, 'P', -1);
    (void)SortSf2InstrumentsByKeyCount(ctx, {bank, memo}, used, p);
    int flag = 0;
    (void)Sf2PresetHasShortLoop(ctx, bank, p, &flag);
    Sf2KeyMapList one, two;
    // The segment question reads both maps, so it is asked only once they have been built.
    if (GetSf2PresetKeyMaps(ctx, one, two, &count, bank, p, 'B').ok()) {
      int a = 0, b = 0;
      (void)GetSf2KeySegment(ctx, one, two, 127, 0, 1, &a, &b);
    }
  }
  for (std::size_t i = 0; i < bank.presetZones.size() && i < kItems; ++i) {
    // The questions take the record's own number, not its place i in the list.
    const int z = bank.presetZones[i].number;
    // The range is asked for twice, with the first preset as context and with none. In a bank
    // without presets the two calls are the same.
    int low = 0, high = 0;
    (void)GetSf2ZoneKeyRange(ctx, &low, &high, {bank, memo}, z, 'P', firstPreset, -1, -1);
    (void)GetSf2ZoneKeyRange(ctx, &low, &high, {bank, memo}, z, 'P', -1, -1, -1);
    Sf2Instrument inst;
    (void)GetSf2ZoneInstrument(ctx, inst, bank, z);
    Sf2InstrumentList list;
    (void)CollectSf2PresetInstruments(ctx, list, nullptr, {bank, memo}, z, 'I');
  }
  for (std::size_t i = 0; i < bank.instruments.size() && i < kItems; ++i) {
    const int n = bank.instruments[i].number;
    int low = 0, high = 0;
    (void)GetSf2InstrumentKeyRange(ctx, {bank, memo}, n, firstPreset, &low, &high);
    Sf2KeyMapList map;
    (void)BuildSf2KeyMap(ctx, map, {bank, memo}, n, 'I', 'S');
    Sf2SampleList samples;
    (void)CollectSf2InstrumentSamples(ctx, samples, nullptr, {bank, memo}, n, 'I');
    Sf2ZoneList zones;
    if (GetSf2ZoneList(ctx, zones, nullptr, n, {bank, memo}, 'I', -1).ok()) {
      // The sort works on a copy, because the loop below pairs each zone with its neighbour in the
      // order the list was collected.
      Sf2ZoneList sorted = zones;
      (void)SortSf2ZoneList(ctx, {bank, memo}, sorted, firstPreset, n, 1);
      // The limit holds for each instrument, so the two loops together look at no more than 24 *
      // 24 = 576 zones.
      for (std::size_t k = 0; k < zones.size() && k < kItems; ++k) {
        const int z = zones[k].number;
        Sf2GeneratorList table;
        // In form 'E' the table has one row for each operator, whether or not the zone sets it, so
        // its size does not depend on the input.
        if (CollectSf2ZoneGenerators(ctx, {bank, memo}, table, {.zone = z, .preset = firstPreset, .instrument = n}, 'E')
                .ok())
          QORV_FUZZ_CHECK(table.size() == kSf2OperatorCount);
        Sf2ModulatorList mods;
        int count = 0;
        if (CollectSf2ZoneModulators(ctx, {bank, memo}, mods, &count, {.zone = z, .preset = firstPreset, .instrument = n},
                                     'E')
                .ok())
          QORV_FUZZ_CHECK(count == static_cast<int>(mods.size()));
        // A pair needs a following zone: three zones give the pairs (0,1) and (1,2). With 30 zones
        // the last k is 23, and its partner 24 lies past the item limit but still inside the list.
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
  // The same function is called in two steps whose order matters: the first is given the bank and
  // hands back refs, the second has no bank and works from those refs into a second list.
  Sf2SampleRefList refs(1);
  if (GetSortedSf2SampleRefs(ctx, &bank, 0, refs, nullptr, &count).ok()) {
    Sf2SampleRefList sorted;
    (void)GetSortedSf2SampleRefs(ctx, nullptr, 1, refs, &sorted, nullptr);
  }
  Sf2SampleZoneUsageList usage;
  (void)CollectSf2SampleZoneUsage(ctx, &bank, 0, -1, &usage);
  // The extraction list is prepared first, since the total length is then taken over it.
  Sf2SampleList listed;
  Sf2ExtractionListCounts counts;
  (void)PrepareSf2ExtractionListFromBank(ctx, bank, bank.samples, listed, &counts);
  (void)TotalSf2ExtractLength(1, bank.samples, listed);
  Sf2InstrumentList all;
  (void)GetSf2InstrumentList(ctx, all, &count, {bank, memo}, 0, 'B', 0);
}

// The sound of each sample of a model: the points of the sample at the same
// place in `source`, as the fuzzed bytes hold them.
Sf2SoundSource InputSound(const Sf2Bank& model, const Sf2Bank& source, const std::uint8_t* data, std::size_t size) {
  // The returned function holds references to both banks and the bare data pointer, so all three
  // must outlive it. Here it is used only within the call that builds the image.
  return [&model, &source, data, size](const Sf2Sample& s, std::uint64_t first, std::span<std::uint8_t> out) {
    // The sample's index comes from its address, so s must be an element of model.samples and not
    // a copy, and both banks must keep their samples in the same order.
    const Sf2Sample& from = source.samples[static_cast<std::size_t>(&s - model.samples.data())];
    // A point takes two bytes, while first already counts bytes: with the sample data at 1000,
    // start 50 and first 6, reading begins at 1000 + 100 + 6 = 1106. The 2ull keeps the product in
    // 64 bits, so a large start cannot wrap.
    const std::uint64_t at = source.header.sampleDataOffset + 2ull * from.start + first;
    // A header may place a sample past the end of the input. Those bytes are given as zero, and
    // CheckReadBack expects the same zeros.
    for (std::size_t k = 0; k < out.size(); ++k) out[k] = at + k < size ? data[at + k] : 0;
    return InitResultRecord();
  };
}

// Keeps the order of the list, so that entry i of the result can be compared with record i of the
// bank read back.
template <class T, class Keep> std::vector<T> WrittenOnly(const std::vector<T>& list, Keep keep) {
  std::vector<T> out;
  for (const T& r : list)
    if (keep(r)) out.push_back(r);
  return out;
}

// Header texts longer than the writer's limit come back shortened, so the model's side is cut the
// same way before comparing; shorter texts pass unchanged.
std::string Cut(const std::string& text) { return text.substr(0, kSf2WrittenTextMax); }

// The model read back from what the writer made of it is the model: every
// written record with its fields, every sample's points (with the zero
// points the padding added) where the header puts them. A bank as read
// also measures and rates alike.
void CheckReadBack(CallContext& ctx, const Sf2Bank& model, const Sf2Bank& source, const std::uint8_t* data,
                   std::size_t size, const std::vector<std::uint8_t>& image, bool asRead) {
  Sf2InfoHeader header;
  QORV_FUZZ_CHECK(
      ReadSf2File(ctx, nullptr, image.data(), static_cast<std::uint32_t>(image.size()), &header, nullptr).ok());
  Sf2Bank back;
  // The declared pdta size may exceed the bytes that follow its offset, so the smaller one bounds
  // the span: 5000 declared with 1200 left gives 1200.
  const std::size_t available = std::min<std::size_t>(header.pdtaSize, image.size() - header.pdtaOffset);
  QORV_FUZZ_CHECK(
      ParseSf2PdtaBytes(ctx, header, std::span<const std::uint8_t>(image.data() + header.pdtaOffset, available), back)
          .ok());
  // The padded model's outcomes are set as the translation sets them, not
  // found: only a bank as read must read back as usable as it was.
  if (asRead) QORV_FUZZ_CHECK(back.outcomes == model.outcomes);
  QORV_FUZZ_CHECK(back.header.name == Cut(model.header.name) && back.header.engine == Cut(model.header.engine) &&
                  back.header.creationDate == Cut(model.header.creationDate));
  QORV_FUZZ_CHECK(back.header.versionMajor == model.header.versionMajor &&
                  back.header.versionMinor == model.header.versionMinor);

  // Status 99 marks the records that must reappear in the file. Samples do not use this test,
  // because they have a second written status.
  auto valid = [](const auto& r) { return r.status == 99; };
  const auto presets = WrittenOnly(model.presets, valid);
  // The counts are compared before the fields, as the loop indexes both lists with the same i.
  QORV_FUZZ_CHECK(presets.size() == back.presets.size());
  for (std::size_t i = 0; i < presets.size(); ++i) {
    const Sf2Preset& a = presets[i];
    const Sf2Preset& b = back.presets[i];
    QORV_FUZZ_CHECK(a.number == b.number && a.name == b.name && a.presetNumber == b.presetNumber &&
                    a.bankNumber == b.bankNumber && a.firstZone == b.firstZone && a.zoneCount == b.zoneCount &&
                    a.hasGlobalZone == b.hasGlobalZone);
  }
  const auto instruments = WrittenOnly(model.instruments, valid);
  QORV_FUZZ_CHECK(instruments.size() == back.instruments.size());
  for (std::size_t i = 0; i < instruments.size(); ++i) {
    const Sf2Instrument& a = instruments[i];
    const Sf2Instrument& b = back.instruments[i];
    QORV_FUZZ_CHECK(a.number == b.number && a.name == b.name && a.firstZone == b.firstZone &&
                    a.zoneCount == b.zoneCount && a.hasGlobalZone == b.hasGlobalZone);
  }
  // Serves preset and instrument zones alike. Each zone read back must itself be valid, and its
  // first generator and modulator must match as well as the counts, so a shifted index shows up
  // here.
  auto sameZones = [&](const Sf2ZoneList& all, const Sf2ZoneList& got) {
    const auto zones = WrittenOnly(all, valid);
    QORV_FUZZ_CHECK(zones.size() == got.size());
    for (std::size_t i = 0; i < zones.size(); ++i) {
      const Sf2Zone& a = zones[i];
      const Sf2Zone& b = got[i];
      QORV_FUZZ_CHECK(b.status == 99 && a.number == b.number && a.firstGenerator == b.firstGenerator &&
                      a.firstModulator == b.firstModulator && a.generatorCount == b.generatorCount &&
                      a.modulatorCount == b.modulatorCount && a.isGlobal == b.isGlobal);
      if (asRead)
        QORV_FUZZ_CHECK(a.fitBeforeLoop == b.fitBeforeLoop && a.fitAfterLoop == b.fitAfterLoop &&
                        a.fitInLoop == b.fitInLoop && a.fitLoopPlayed == b.fitLoopPlayed);
    }
  };
  sameZones(model.presetZones, back.presetZones);
  sameZones(model.instrumentZones, back.instrumentZones);
  auto sameGenerators = [&](const Sf2GeneratorList& all, const Sf2GeneratorList& got) {
    const auto gens = WrittenOnly(all, valid);
    QORV_FUZZ_CHECK(gens.size() == got.size());
    for (std::size_t i = 0; i < gens.size(); ++i)
      QORV_FUZZ_CHECK(got[i].status == 99 && gens[i].number == got[i].number && gens[i].op == got[i].op &&
                      gens[i].amount == got[i].amount && gens[i].amount2 == got[i].amount2);
  };
  sameGenerators(model.presetGenerators, back.presetGenerators);
  sameGenerators(model.instrumentGenerators, back.instrumentGenerators);
  auto sameModulators = [&](const Sf2ModulatorList& all, const Sf2ModulatorList& got) {
    const auto mods = WrittenOnly(all, valid);
    QORV_FUZZ_CHECK(mods.size() == got.size());
    // Modulator sources and transforms are compared by their two raw bytes, so any bit that
    // changed on the way through the file is caught.
    auto same = [](const Sf2ModSource& a, const Sf2ModSource& b) {
      return a.rawLow == b.rawLow && a.rawHigh == b.rawHigh;
    };
    for (std::size_t i = 0; i < mods.size(); ++i)
      QORV_FUZZ_CHECK(got[i].status == 99 && mods[i].number == got[i].number && same(mods[i].source, got[i].source) &&
                      mods[i].destination == got[i].destination && mods[i].amount == got[i].amount &&
                      same(mods[i].amountSource, got[i].amountSource) && same(mods[i].transform, got[i].transform));
  };
  sameModulators(model.presetModulators, back.presetModulators);
  sameModulators(model.instrumentModulators, back.instrumentModulators);

  // Holds indexes rather than copies, because a sample read back must be traced to the same place
  // in both model and source. Samples with statuses 99, 98 and some other value give {0, 1}; the
  // third is expected to be absent from the file.
  std::vector<std::size_t> written;
  for (std::size_t i = 0; i < model.samples.size(); ++i)
    if (model.samples[i].status == 99 || model.samples[i].status == 98) written.push_back(i);
  QORV_FUZZ_CHECK(written.size() == back.samples.size());
  for (std::size_t k = 0; k < written.size(); ++k) {
    const Sf2Sample& a = model.samples[written[k]];
    // Padding can move a sample, so the original start has to come from the source bank, not from
    // the model.
    const Sf2Sample& from = source.samples[written[k]];
    const Sf2Sample& b = back.samples[k];
    // A sample of type 1 is mono and has no partner, so its link must read back as 0 whatever the
    // model holds; for other types the link must survive.
    QORV_FUZZ_CHECK(a.number == b.number && a.name == b.name && a.start == b.start && a.end == b.end &&
                    a.loopStart == b.loopStart && a.loopEnd == b.loopEnd && a.rate == b.rate &&
                    a.rootKey == b.rootKey && a.correction == b.correction && a.sampleType == b.sampleType &&
                    a.romFlag == b.romFlag && (a.sampleType == 1 ? b.link == 0 : a.link == b.link));
    // Status 98 is the sample without points: it is written and read back, but must not be rated
    // 99.
    QORV_FUZZ_CHECK(b.status == (b.end == b.start ? 98 : 99));
    if (asRead) QORV_FUZZ_CHECK(a.zoneShortfall == b.zoneShortfall && a.ownShortfall == b.ownShortfall);
    // The count includes the padding. With 10 points, lead 2 and tail 3, bytes 0 to 3 and 14 to 19
    // must be zero, and bytes 4 to 13 must be the first ten bytes of the source sample.
    const std::uint64_t points = b.end - b.start;
    const std::uint64_t lead = static_cast<std::uint64_t>(a.leadingZeros);
    const std::uint64_t tail = static_cast<std::uint64_t>(a.trailingZeros);
    const std::uint8_t* got = image.data() + back.header.sampleDataOffset + 2 * static_cast<std::size_t>(b.start);
    const std::uint64_t was = source.header.sampleDataOffset + 2ull * from.start;
    for (std::uint64_t p = 0; p < 2 * points; ++p) {
      const bool zero = p < 2 * lead || p >= 2 * (points - tail);
      // Taking off the leading zeros makes the first byte after them land on was. Inside the
      // leading zeros the value means nothing and is not used, since the next line then expects 0.
      const std::uint64_t at = was + p - 2 * lead;
      QORV_FUZZ_CHECK(got[p] == (zero ? 0 : (at < size ? data[at] : 0)));
    }
  }
}

// Writes the model and reads it back; a refusal must be one the writer
// gives for a reason: an unusable bank, or one that does not match its
// planned layout.
void WriteAndReadBack(CallContext& ctx, const Sf2Bank& model, const Sf2Bank& source, const std::uint8_t* data,
                      std::size_t size, bool asRead) {
  // The size tested is the one in the model's header, so callers lay out the header before coming
  // here. The limit is 64 MiB.
  if (model.header.riffSize > (64u << 20)) return; // a large layout is refused or slow, not wrong
  std::vector<std::uint8_t> image;
  const ResultRecord r = BuildSf2FileImage(ctx, model, InputSound(model, source, data, size), image);
  if (!r.ok()) {
    // Code 948 is accepted only when the model's bank outcome is not 99, so refusing a usable bank
    // this way fails the check; any other refusal must be 3950.
    QORV_FUZZ_CHECK(r.code == 948 ? model.outcomes[kSf2OutBank] != 99 : r.code == 3950);
    return;
  }
  QORV_FUZZ_CHECK(model.outcomes[kSf2OutBank] == 99);
  // The source is asked, not the model: the padded model has had its outcomes filled with 99 and
  // can no longer tell whether the bank was usable when read.
  if (source.outcomes[kSf2OutBank] == 99) {
    CheckReadBack(ctx, model, source, data, size, image, asRead);
  } else {
    // Padded with invalid records given the outcomes of a valid bank (no
    // translation makes one): those records are left out, the rest must
    // still make a SoundFont file.
    Sf2InfoHeader again;
    QORV_FUZZ_CHECK(
        ReadSf2File(ctx, nullptr, image.data(), static_cast<std::uint32_t>(image.size()), &again, nullptr).ok());
  }
}

// The bank as read, written again; and as the translation writes one:
// padded and arranged.
void WriteAsReadAndPadded(CallContext& ctx, const Sf2Bank& bank, const std::uint8_t* data, std::size_t size) {
  // Both runs change a copy, because bank must stay as parsed: it is the source that sample
  // positions are looked up in.
  Sf2Bank asRead = bank;
  LayOutSf2Header(ctx, asRead);
  WriteAndReadBack(ctx, asRead, bank, data, size, true);

  Sf2Bank padded = bank;
  // Padding and arranging come before the layout, which has to be planned from the final samples
  // and generators. If either step refuses, there is no padded model to write and the run ends
  // quietly.
  if (!FitSf2SampleMinimums(ctx, padded, 1).ok()) return;
  if (!ArrangeSf2ZoneGenerators(ctx, padded).ok()) return;
  LayOutSf2Header(ctx, padded);
  // The writer refuses a bank whose outcome is not 99, so without this a padded copy of an
  // unusable bank would never be written.
  padded.outcomes.fill(99);
  WriteAndReadBack(ctx, padded, bank, data, size, false);
}

} // namespace

QORV_FUZZ_TARGET(sf2_file) {
  CallContext ctx;
  Sf2InfoHeader header;
  // The reader takes a 32-bit length, so a longer input would be cut by the cast below and is left
  // out.
  if (size > 0xFFFFFFFFu) return;
  const auto length = static_cast<std::uint32_t>(size);
  if (!ReadSf2File(ctx, nullptr, data, length, &header, nullptr).ok()) return;
  // This has to hold before the subtraction below, which is unsigned and would wrap if the offset
  // lay past the end.
  QORV_FUZZ_CHECK(header.pdtaOffset <= size);
  Sf2Bank bank;
  const std::size_t available = std::min<std::size_t>(header.pdtaSize, size - header.pdtaOffset);
  if (!ParseSf2PdtaBytes(ctx, header, std::span<const std::uint8_t>(data + header.pdtaOffset, available), bank).ok())
    return;
  {
    // The questions ask for the same zones' tables again and again, as the
    // translation does: kept once made, as there. A memo gives the tables
    // made without it, and every table is still made once.
    Sf2GeneratorMemo memo(bank);
    AskEverything(ctx, bank, &memo);
  }
  WriteAsReadAndPadded(ctx, bank, data, size);
}
