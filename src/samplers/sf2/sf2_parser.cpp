/*
 * Turns the pdta list of a SoundFont 2 file into the records of a bank and rates each part of it.
 * ParseSf2Pdta reads the bytes, and ParseSf2PdtaBytes cuts them into nine sub-chunks and runs the
 * parsers in order of need: generators and modulators, then the zones that index them, then the
 * presets or instruments that index the zones. Links between the two sides are checked once both
 * sides and the samples are there, and the loop minimums are measured last. Bad records do not
 * stop the parse: they carry a status, and an outcome per sub-chunk sums these up. A failed
 * ResultRecord is kept for a sub-chunk that is not where the counts place it, a failed read or a
 * failed lookup.
 */
#include "samplers/sf2/sf2_parser.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "base/byte_access.h"
#include "base/format.h"
#include "files/host_files.h"
#include "samplers/sf2/sf2_generator_rules.h"
#include "samplers/sf2/sf2_lookups.h"
#include "samplers/sf2/sf2_minimums.h"
#include "samplers/sf2/sf2_mod_source.h"

namespace qorv {
namespace {

// 3 bad records of 10 give some invalid, 10 of 10 unusable. An empty list has no bad record and is
// valid, which is why the zero test comes first.
int Outcome(std::size_t invalid, std::size_t total) {
  if (invalid == 0) return kSf2Valid;
  return invalid >= total ? kSf2OutcomeUnusable : kSf2OutcomeSomeInvalid;
}

// A name field: 20 characters, up to a NUL, trailing blanks cut.
std::string Name(ByteReader& in, std::size_t off) {
  std::string name = in.GetTextZ(off, kSf2NameMax);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// `record` is the size of one record in bytes. The record count times this places the next
// sub-chunk; the size stored in the chunk header is not read.
struct SubChunk {
  const char* id;
  std::size_t record;
};

// Marks every zone after an owner's first that is global and not empty:
// only the first zone may be an owner's global zone.
void MarkMisplacedGlobals(Sf2ZoneList& zones, int first, int count) {
  for (int i = 1; i < count; ++i) {
    const std::size_t at = static_cast<std::size_t>(first + i);
    if (at >= zones.size()) break;
    Sf2Zone& z = zones[at];
    if (z.isGlobal == 1 && (z.generatorCount != 0 || z.modulatorCount != 0)) z.status = kSf2ZoneMisplacedGlobal;
  }
}

// Presets and instruments alike: each record's first zone, its zone count and
// global flag. Returns the outcome.
template <class Owner>
int LinkOwners(std::vector<Owner>& owners, Sf2ZoneList& zones, const std::vector<int>& firstZones) {
  // Works in two passes: the first only judges the zone indexes, the second uses them as positions
  // in `zones`. An owner's firstZone must already equal its entry in `firstZones`, as ParseOwners
  // sets it.
  const int zoneTotal = static_cast<int>(zones.size());
  std::size_t invalid = 0;
  int previous = 0;
  for (std::size_t i = 0; i < owners.size(); ++i) {
    const int first = firstZones[i];
    // Indexes must lie in the list and may not fall: with 0, 4, 2 the third owner is marked, as 2
    // is below 4. Equal indexes pass and give the earlier owner a zone count of 0.
    if (first >= zoneTotal || first < previous) {
      owners[i].status = kSf2OwnerZoneMissing;
      ++invalid;
    }
    previous = std::max(previous, first);
  }
  // One bad index also spoils the count of the owner before it, so no owner gets counts or a
  // global flag then.
  if (invalid != 0) return kSf2OutcomeUnusable;
  for (std::size_t i = 0; i < owners.size(); ++i) {
    // An owner's zones end where the next owner's begin; the last owner's run to the end of the
    // list. First zones 0 and 4 in a list of 6 give counts 4 and 2.
    const int next = i + 1 < owners.size() ? firstZones[i + 1] : zoneTotal;
    owners[i].zoneCount = std::max(0, next - firstZones[i]);
    MarkMisplacedGlobals(zones, owners[i].firstZone, owners[i].zoneCount);
    owners[i].hasGlobalZone = 0;
    for (int k = 0; k < owners[i].zoneCount; ++k)
      if (zones[static_cast<std::size_t>(owners[i].firstZone + k)].isGlobal == 1) owners[i].hasGlobalZone = 1;
  }
  return kSf2Valid;
}

// Shared by both levels: resolves each valid zone that is not global and tests that the instrument
// or sample it names exists. It counts every zone that is not valid, whatever set the status, so
// the outcome written here can replace the one from ParseSf2Bags without losing its empty zones or
// the misplaced globals from LinkOwners.
ResultRecord CheckLinks(CallContext& ctx, Sf2Bank& bank, char level, int* outcome) {
  Sf2ZoneList& zones = level == 'P' ? bank.presetZones : bank.instrumentZones;
  const int op = level == 'P' ? kSf2OpInstrument : kSf2OpSampleId;
  Sf2GeneratorList table;
  bool broken = false;
  std::size_t bad = 0;
  for (Sf2Zone& z : zones) {
    if (z.status == kSf2Valid && z.isGlobal != 1) {
      // Clamp 0 keeps the link as stored; a clamped number could name another, existing record and
      // hide the missing one.
      ResultRecord r = GetSf2ZoneGenerators(ctx, table, bank, z.number, level, 'I', 0);
      if (!r.ok()) return r;
      const int target = table[static_cast<std::size_t>(op)].amount;
      const bool exists = level == 'P' ? FindSf2RecordByNumber(bank.instruments, target) != nullptr
                                       : FindSf2RecordByNumber(bank.samples, target) != nullptr;
      if (!exists) z.status = kSf2ZoneLinkMissing;
    }
    // These statuses come from ParseSf2Bags, which made the whole outcome unusable for them. One
    // such zone is enough to keep it so, however many others are valid.
    if (z.status == kSf2ZoneGeneratorMissing || z.status == kSf2ZoneModulatorMissing || z.status == kSf2ZoneBothMissing)
      broken = true;
    if (z.status != kSf2Valid) ++bad;
  }
  // An empty zone list is unusable too, since 0 bad zones equal a size of 0.
  if (outcome != nullptr)
    *outcome = broken || bad == zones.size() ? kSf2OutcomeUnusable : bad != 0 ? kSf2OutcomeSomeInvalid : kSf2Valid;

  return InitResultRecord();
}

} // namespace

// Fills `out` with `count` records of four bytes, an operator and a two-byte amount, and leaves
// the meaning of the amount to the generator rules. `level` is 0 for presets and 1 for
// instruments. With a count of 0 or less `out` keeps its contents and the outcome is valid.
ResultRecord ParseSf2Generators(CallContext& ctx, std::span<const std::uint8_t> records, int count,
                                Sf2GeneratorList& out, int level, int* outcome) {
  if (outcome != nullptr) *outcome = kSf2Valid;
  if (count <= 0) return InitResultRecord();
  ByteReader in(records);
  out.assign(static_cast<std::size_t>(count), Sf2Generator{});
  std::size_t invalid = 0;
  for (int i = 0; i < count; ++i) {
    Sf2Generator& g = out[static_cast<std::size_t>(i)];
    const std::size_t at = static_cast<std::size_t>(i) * 4;
    g.number = i;
    g.op = in.GetLe16(at);
    const std::span<const std::uint8_t> amount = in.Sub(at + 2, 2);
    // The rules are handed a pointer to two bytes, so an empty span is replaced by zeros.
    const std::uint8_t zero[2] = {0, 0};
    (void)ApplySf2GeneratorRules(ctx, g, amount.empty() ? zero : amount.data(), RuleParseChecked, level);
    // Only an operator that is unknown or belongs to the other level counts against the outcome;
    // any other status stays on the record alone.
    if (g.status == kSf2GeneratorUnknown || g.status == kSf2GeneratorWrongLevel) ++invalid;
  }
  if (outcome != nullptr) *outcome = Outcome(invalid, out.size());
  return InitResultRecord();
}

// Reads records of source, destination and amount, two bytes each, followed in the long form by
// amount source and transform. A record holds a single status and later tests overwrite earlier
// ones, so the order of the tests is their rank: a bad source hides a bad amount source, which
// hides a bad transform, which hides trouble with destination or amount.
ResultRecord ParseSf2Modulators(CallContext& ctx, std::span<const std::uint8_t> records, int count,
                                Sf2ModulatorList& out, int level, int form, int* outcome) {
  if (outcome != nullptr) *outcome = kSf2Valid;
  if (count <= 0) return InitResultRecord();
  ByteReader in(records);
  const std::size_t size = form == 0 ? 6 : 10;
  out.assign(static_cast<std::size_t>(count), NewSf2Modulator(ctx));
  std::size_t invalid = 0;
  for (int i = 0; i < count; ++i) {
    Sf2Modulator& m = out[static_cast<std::size_t>(i)];
    const std::size_t at = static_cast<std::size_t>(i) * size;
    m.number = i;
    m.status = kSf2Valid;
    m.destination = in.GetLe16(at + 2);
    m.amount = in.GetLeI16(at + 4);
    const int dest = m.destination;
    // Apart from these three, destinations up to 58 pass as generators. A higher one must be a
    // link: the top bit set and a modulator number of this list in the rest. With 10 modulators
    // 0x8003 links to number 3 and passes, while 0x800C asks for number 12 and fails.
    if (dest == kSf2OpCoarseTune || dest == kSf2OpSampleModes || dest == kSf2OpExclusiveClass) {
      m.status = kSf2ModulatorBadDestination;
    } else if (dest > 58 && !((dest & 0x8000) != 0 && (dest - 32768) <= count - 1)) {
      m.status = kSf2ModulatorBadDestination;
    }
    if (m.status == kSf2Valid && dest <= 58) {
      // Only a generator destination has a bound; a link carries any amount.
      Sf2Generator scratch;
      // The rules clamp a scratch generator with the same operator and amount; if the amount comes
      // back changed, it was out of range. The modulator itself keeps the amount from the file.
      scratch.op = dest;
      scratch.amount = m.amount;
      (void)ApplySf2GeneratorRules(ctx, scratch, nullptr, RuleRelativeClamp, level);
      if (scratch.amount != m.amount) m.status = kSf2ModulatorOutOfRange;
    }
    // The short form has neither field. Zeros stand in for them, and ParseSf2ModSource accepts 0
    // both as a transform and as an amount source, so these tests cannot fail a short record.
    const std::uint8_t tl = form == 0 ? 0 : in.GetU8(at + 8);
    const std::uint8_t th = form == 0 ? 0 : in.GetU8(at + 9);
    ParseSf2ModSource(ctx, m.transform, tl, th, 2);
    if (m.transform.status != kSf2Valid) m.status = kSf2ModulatorBadTransform;
    const std::uint8_t al = form == 0 ? 0 : in.GetU8(at + 6);
    const std::uint8_t ah = form == 0 ? 0 : in.GetU8(at + 7);
    ParseSf2ModSource(ctx, m.amountSource, al, ah, 1);
    if (m.amountSource.status != kSf2Valid) m.status = kSf2ModulatorBadAmountSource;
    ParseSf2ModSource(ctx, m.source, in.GetU8(at), in.GetU8(at + 1), 0);
    if (m.source.status != kSf2Valid) m.status = kSf2ModulatorBadSource;
    if (m.status != kSf2Valid) ++invalid;
  }
  if (outcome != nullptr) *outcome = Outcome(invalid, out.size());
  return InitResultRecord();
}

// Sets each zone's first generator and modulator, their counts and the global flag. A forward pass
// judges the stored indexes, then a backward pass derives the counts. Both record lists must be
// parsed before, as their sizes bound the indexes and the generators' operators decide which zones
// are global.
ResultRecord ParseSf2Bags(CallContext&, std::span<const std::uint8_t> records, int count, Sf2ZoneList& out,
                          const Sf2GeneratorList& generators, const Sf2ModulatorList& modulators, int level,
                          int* outcome) {
  if (outcome != nullptr) *outcome = kSf2Valid;
  if (count <= 0) return InitResultRecord();
  ByteReader in(records);
  const int gens = static_cast<int>(generators.size());
  const int mods = static_cast<int>(modulators.size());
  out.assign(static_cast<std::size_t>(count), Sf2Zone{});
  bool broken = false;
  int previousGen = 0;
  int previousMod = 0;
  for (int i = 0; i < count; ++i) {
    Sf2Zone& z = out[static_cast<std::size_t>(i)];
    const std::size_t at = static_cast<std::size_t>(i) * 4;
    z.number = i;
    z.status = kSf2Valid;
    // An index equal to the size of its list is allowed and means that no records follow; it is
    // stored as -1 below.
    const int gen = in.GetLe16(at);
    const int mod = in.GetLe16(at + 2);
    // An index below the previous zone's would give that zone a negative count.
    const bool genBad = (gen != gens && (gen > gens || FindSf2RecordByNumber(generators, gen) == nullptr)) ||
                        gen < previousGen;
    const bool modBad = (mod != mods && (mod > mods || FindSf2RecordByNumber(modulators, mod) == nullptr)) ||
                        mod < previousMod;
    previousGen = std::max(previousGen, gen);
    previousMod = std::max(previousMod, mod);
    z.firstGenerator = gen == gens ? -1 : gen;
    z.firstModulator = mod == mods ? -1 : mod;
    if (genBad) z.status = kSf2ZoneGeneratorMissing;
    if (modBad) z.status = genBad ? kSf2ZoneBothMissing : kSf2ZoneModulatorMissing;
    if (z.status != kSf2Valid) broken = true;
  }
  // The next pass uses the indexes as positions in `generators`, so it may run only when all of
  // them are in range and none falls.
  if (broken) {
    if (outcome != nullptr) *outcome = kSf2OutcomeUnusable;
    return InitResultRecord();
  }
  // The generator that links a zone onward, to an instrument from a preset zone or to a sample
  // from an instrument zone. A zone without it is global.
  const int terminal = level == 0 ? kSf2OpInstrument : kSf2OpSampleId;
  // Each zone's records run up to the next zone's first one that has any.
  int nextGen = gens;
  int nextMod = mods;
  for (int i = count - 1; i >= 0; --i) {
    Sf2Zone& z = out[static_cast<std::size_t>(i)];
    if (z.firstGenerator != -1) {
      // Going backward, the next start is already known. Starts 0, 3, 3 in a list of 5 give counts
      // 2, 0 and 3 from the last zone to the first; the middle zone has nothing of its own and its
      // start becomes -1.
      z.generatorCount = nextGen - z.firstGenerator;
      nextGen = z.firstGenerator;
      if (z.generatorCount == 0) z.firstGenerator = -1;
    }
    if (z.firstModulator != -1) {
      z.modulatorCount = nextMod - z.firstModulator;
      nextMod = z.firstModulator;
      if (z.modulatorCount == 0) z.firstModulator = -1;
    }
    z.isGlobal = 1;
    for (int k = 0; k < z.generatorCount; ++k)
      if (generators[static_cast<std::size_t>(z.firstGenerator + k)].op == terminal) z.isGlobal = 0;
  }
  std::size_t empty = 0;
  // A zone with no records has no link either and was flagged global above. The flag is taken back
  // here, so that an empty zone is not mistaken for its owner's global zone.
  for (Sf2Zone& z : out) {
    if (z.generatorCount != 0 || z.modulatorCount != 0) continue;
    z.status = kSf2ZoneEmpty;
    z.isGlobal = 0;
    ++empty;
  }
  if (outcome != nullptr) *outcome = Outcome(empty, out.size());
  return InitResultRecord();
}

namespace {
// Presets and instruments share this layout: the name at the start of the record and a first-zone
// index at `zoneAt`; `fill` reads what only one kind has. LinkOwners may mark zones as misplaced
// globals, so `zones` has to be complete before this call.
template <class Owner, class Fill>
ResultRecord ParseOwners(std::span<const std::uint8_t> records, int count, std::size_t size, std::size_t zoneAt,
                         std::vector<Owner>& out, Sf2ZoneList& zones, int* outcome, Fill fill) {
  if (outcome != nullptr) *outcome = kSf2Valid;
  if (count <= 0) return InitResultRecord();
  ByteReader in(records);
  out.assign(static_cast<std::size_t>(count), Owner{});
  std::vector<int> firstZones(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    Owner& o = out[static_cast<std::size_t>(i)];
    const std::size_t at = static_cast<std::size_t>(i) * size;
    o.number = i;
    o.status = kSf2Valid;
    o.name = Name(in, at);
    o.firstZone = in.GetLe16(at + zoneAt);
    firstZones[static_cast<std::size_t>(i)] = o.firstZone;
    fill(in, at, o);
  }
  const int result = LinkOwners(out, zones, firstZones);
  if (outcome != nullptr) *outcome = result;
  return InitResultRecord();
}
} // namespace

ResultRecord ParseSf2PresetHeaders(CallContext&, std::span<const std::uint8_t> records, int count,
                                   Sf2PresetList& out, Sf2ZoneList& zones, int* outcome) {
  return ParseOwners(records, count, 38, 24, out, zones, outcome, [](ByteReader& in, std::size_t at, Sf2Preset& p) {
    p.presetNumber = in.GetLe16(at + 20);
    p.bankNumber = in.GetLe16(at + 22);
  });
}

ResultRecord ParseSf2Instruments(CallContext&, std::span<const std::uint8_t> records, int count,
                                 Sf2InstrumentList& out, Sf2ZoneList& zones, int* outcome) {
  return ParseOwners(records, count, 22, 20, out, zones, outcome, [](ByteReader&, std::size_t, Sf2Instrument&) {});
}

// Converts the sample headers and judges them in three rounds: each header alone, then the links
// between partners, then overlaps in the sample data. The later rounds are skipped once the
// outcome is unusable.
ResultRecord ParseSf2SampleHeaders(CallContext&, std::span<const std::uint8_t> records, int count,
                                   Sf2SampleList& out, std::uint32_t sampleDataSize, int* outcome) {
  if (outcome != nullptr) *outcome = kSf2Valid;
  if (count <= 0) return InitResultRecord();
  ByteReader in(records);
  out.assign(static_cast<std::size_t>(count), Sf2Sample{});
  const std::uint32_t points = sampleDataSize / 2;
  // An empty sample counts as valid here: it may be a partner and does not weigh on the outcome.
  auto valid = [](const Sf2Sample& s) { return s.status == kSf2Valid || s.status == kSf2SampleEmpty; };
  for (int i = 0; i < count; ++i) {
    Sf2Sample& s = out[static_cast<std::size_t>(i)];
    const std::size_t at = static_cast<std::size_t>(i) * 46;
    s.number = i;
    s.zoneRefs = {-1, -1, -1};
    s.name = Name(in, at);
    s.start = in.GetLe32(at + 20);
    s.end = in.GetLe32(at + 24);
    // Loop points are stored from the start of the data but kept relative to the sample: start
    // 1000 and loop start 1200 give 200. The 64-bit difference lets a loop before the sample come
    // out negative instead of wrapping, and the tests below use it unclamped.
    const long long loopStart = static_cast<long long>(in.GetLe32(at + 28)) - s.start;
    const long long loopEnd = static_cast<long long>(in.GetLe32(at + 32)) - s.start;
    s.loopStart = static_cast<std::int32_t>(std::clamp<long long>(loopStart, INT32_MIN, INT32_MAX));
    s.loopEnd = static_cast<std::int32_t>(std::clamp<long long>(loopEnd, INT32_MIN, INT32_MAX));
    s.rate = in.GetLe32(at + 36);
    s.rootKey = in.GetU8(at + 40);
    // 255 is left as it is; only 128 to 254 fall back to 60.
    if (s.rootKey >= 128 && s.rootKey <= 254) s.rootKey = 60;
    s.correction = in.GetI8(at + 41);
    s.link = in.GetLe16(at + 42);
    const int type = in.GetU8(at + 44);
    const int rom = in.GetU8(at + 45);
    // Exactly one bit may be set: 4 becomes 3 and 8 becomes 4, while 3, with two bits set, becomes
    // -1.
    s.sampleType = type == 1 ? 1 : type == 2 ? 2 : type == 4 ? 3 : type == 8 ? 4 : -1;
    s.romFlag = rom == 0x80 ? 1 : rom == 0 ? 0 : -1;
    s.status = kSf2Valid;
    const long long length = static_cast<long long>(s.end) - s.start;
    // The first test that fails gives the status. The loop may end up to two points past the
    // sample: with a length of 100 a loop end of 102 passes and 103 does not.
    if (s.start > points || s.end > points || s.end < s.start) {
      s.status = kSf2SampleOutsideData;
    } else if (loopStart < 0 || loopEnd > length + 2 || loopEnd < loopStart) {
      s.status = kSf2SampleLoopOutside;
    } else if (s.sampleType == -1) {
      s.status = kSf2SampleTypeUnknown;
    } else if (s.romFlag == -1) {
      s.status = kSf2SampleRomFlagUnknown;
    }
    if (s.status != kSf2Valid) continue;
    // 48 is the sum of the minimums, 8 before the loop, 32 in it and 8 after it. This has to come
    // before the empty status is set, and an empty sample is always small, its length being 0.
    s.small = length < 48 || loopStart < 8 || length - loopEnd < 8 || loopEnd - loopStart < 32 ? 1 : 0;
    if (s.start == s.end) s.status = kSf2SampleEmpty;
  }
  auto rate = [&]() {
    const std::size_t bad =
        static_cast<std::size_t>(std::count_if(out.begin(), out.end(), [&](const Sf2Sample& s) { return !valid(s); }));
    return Outcome(bad, out.size());
  };
  int result = rate();
  if (result != kSf2OutcomeUnusable) {
    // One pass can judge a sample before its partner loses its own status. If 0 links to 1 and 1
    // to an invalid 2, the first pass marks only 1, and the second then marks 0.
    for (int pass = 0; pass < 2; ++pass)
      for (Sf2Sample& s : out) {
        if (!valid(s) || s.sampleType < 2 || s.sampleType > 4) continue;
        const Sf2Sample* partner = FindSf2RecordByNumber(out, s.link);
        if (partner == nullptr || !valid(*partner)) s.status = kSf2SamplePartnerInvalid;
      }
    result = rate();
  }
  if (result != kSf2OutcomeUnusable) {
    // Two valid samples that share a point: sorted by start, each must begin
    // after the furthest end before it.
    std::vector<const Sf2Sample*> order;
    for (const Sf2Sample& s : out)
      if (valid(s)) order.push_back(&s);
    // Sorting pointers leaves the samples in file order, which the lookup by number relies on for
    // its direct hit.
    std::sort(order.begin(), order.end(), [](const Sf2Sample* a, const Sf2Sample* b) { return a->start < b->start; });
    std::uint32_t furthest = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
      // Touching counts as sharing: after an end of 100 the next start must be at least 101. The
      // first sample is exempt, as it may start at 0. The outcome becomes unusable, but the
      // samples keep their status.
      if (i > 0 && order[i]->start <= furthest) {
        result = kSf2OutcomeUnusable;
        break;
      }
      furthest = std::max(furthest, order[i]->end);
    }
  }
  if (outcome != nullptr) *outcome = result;
  return InitResultRecord();
}

// Needs the instruments of the bank, so it can only follow ParseSf2Instruments.
ResultRecord CheckSf2InstrumentLinks(CallContext& ctx, Sf2Bank& bank, int* outcome) {
  return CheckLinks(ctx, bank, 'P', outcome);
}

ResultRecord CheckSf2SampleLinks(CallContext& ctx, Sf2Bank& bank, int* outcome) {
  return CheckLinks(ctx, bank, 'I', outcome);
}

// Expects `pdta` to begin at the list's type word. All nine sub-chunks are located before any is
// parsed, so a misplaced one returns an error with the bank's record lists still untouched.
ResultRecord ParseSf2PdtaBytes(CallContext& ctx, const Sf2InfoHeader& header, std::span<const std::uint8_t> pdta,
                               Sf2Bank& bank) {
  // The position in this table is also the index into `counts` and `data`: 3 is pgen, 8 is shdr.
  const SubChunk chunks[9] = {{"phdr", 38}, {"pbag", 4}, {"pmod", header.pmodForm == 0 ? 6u : 10u},
                              {"pgen", 4},  {"inst", 22}, {"ibag", 4},
                              {"imod", header.imodForm == 0 ? 6u : 10u},
                              {"igen", 4},  {"shdr", 46}};
  const std::int32_t counts[9] = {header.presetCount,           header.presetZoneCount,
                                  header.presetModulatorCount,  header.presetGeneratorCount,
                                  header.instrumentCount,       header.instrumentZoneCount,
                                  header.instrumentModulatorCount, header.instrumentGeneratorCount,
                                  header.sampleCount};
  bank.outcomes.fill(kSf2OutcomeNotChecked);
  bank.header = header;
  bank.outcomes[kSf2OutHeader] = header.status == kSf2Valid ? kSf2Valid : kSf2OutcomeUnusable;
  ByteReader in(pdta);
  std::span<const std::uint8_t> data[9];
  // The first records start after the 4-byte list type and the 8-byte header of phdr.
  std::uint64_t at = 12;
  for (int i = 0; i < 9; ++i) {
    const std::string found = at >= 8 ? in.GetText(static_cast<std::size_t>(std::min<std::uint64_t>(at - 8, SIZE_MAX)), 4)
                                      : std::string();
    // A negative count is refused here, before it is converted to an unsigned length.
    if (counts[i] < 0 || found != chunks[i].id)
      return MakeResult(kSf2ChunkInvalid,
                        Format(kSf2ChunkInvalidText,
                               header.name.c_str(), chunks[i].id, found.c_str()));
    // Each list ends with a terminal record that the counts leave out. 3 presets take 4 records of
    // 38 bytes, 152 in all, so the records of pbag start at 12 + 152 + 8 = 172.
    const std::uint64_t length = (static_cast<std::uint64_t>(counts[i]) + 1) * chunks[i].record;
    data[i] = in.Sub(static_cast<std::size_t>(at), static_cast<std::size_t>(std::min<std::uint64_t>(length, SIZE_MAX)));
    if (data[i].empty())
      return MakeResult(kSf2ChunkInvalid,
                        Format(kSf2ChunkInvalidText,
                               header.name.c_str(), chunks[i].id, found.c_str()));
    at += length + 8;
  }
  std::array<std::int32_t, kSf2OutcomeCount>& o = bank.outcomes;
  ResultRecord r = InitResultRecord();
  (void)ParseSf2Generators(ctx, data[3], counts[3], bank.presetGenerators, 0, &o[kSf2OutPgen]);
  (void)ParseSf2Modulators(ctx, data[2], counts[2], bank.presetModulators, 0, header.pmodForm, &o[kSf2OutPmod]);
  (void)ParseSf2Bags(ctx, data[1], counts[1], bank.presetZones, bank.presetGenerators, bank.presetModulators, 0,
                     &o[kSf2OutPbag]);
  // Without usable zones there are no counts or global flags to link presets to, so the phdr
  // outcome stays not checked.
  if (o[kSf2OutPbag] != kSf2OutcomeUnusable)
    (void)ParseSf2PresetHeaders(ctx, data[0], counts[0], bank.presets, bank.presetZones, &o[kSf2OutPhdr]);
  (void)ParseSf2Generators(ctx, data[7], counts[7], bank.instrumentGenerators, 1, &o[kSf2OutIgen]);
  (void)ParseSf2Modulators(ctx, data[6], counts[6], bank.instrumentModulators, 1, header.imodForm,
                           &o[kSf2OutImod]);
  (void)ParseSf2Bags(ctx, data[5], counts[5], bank.instrumentZones, bank.instrumentGenerators,
                     bank.instrumentModulators, 1, &o[kSf2OutIbag]);
  if (o[kSf2OutIbag] != kSf2OutcomeUnusable)
    (void)ParseSf2Instruments(ctx, data[4], counts[4], bank.instruments, bank.instrumentZones, &o[kSf2OutInst]);
  (void)ParseSf2SampleHeaders(ctx, data[8], counts[8], bank.samples, header.sampleDataSize, &o[kSf2OutShdr]);
  if (o[kSf2OutPhdr] != kSf2OutcomeUnusable && !(r = CheckSf2InstrumentLinks(ctx, bank, &o[kSf2OutPbag])).ok())
    return r;
  if (o[kSf2OutInst] != kSf2OutcomeUnusable && !(r = CheckSf2SampleLinks(ctx, bank, &o[kSf2OutIbag])).ok()) return r;
  // Where the sample links were checked, zones with a missing sample are already marked and get
  // skipped, instead of ending the measurement with an error. Mode 0 moves no sample.
  if (!(r = FitSf2SampleMinimums(ctx, bank, 0)).ok()) return r;
  bool zero = false;
  bool all = true;
  for (int i = kSf2OutHeader; i <= kSf2OutShdr; ++i) all = all && o[static_cast<std::size_t>(i)] == kSf2Valid;
  // Only the header, the two zone lists and the sample headers can make the bank unusable.
  // Anything else that is not valid, a sub-chunk left unchecked included, lowers it to some
  // invalid.
  zero = o[kSf2OutPbag] == kSf2OutcomeUnusable || o[kSf2OutIbag] == kSf2OutcomeUnusable ||
         o[kSf2OutHeader] == kSf2OutcomeUnusable || o[kSf2OutShdr] == kSf2OutcomeUnusable;
  o[kSf2OutBank] = zero ? kSf2OutcomeUnusable : all ? kSf2Valid : kSf2OutcomeSomeInvalid;
  return r;
}

ResultRecord ParseSf2Pdta(CallContext& ctx, Sf2InfoHeader header, Sf2Bank& bank) {
  // Set before reading as well, so that a failed read leaves the header rated and the rest not
  // checked.
  bank.outcomes.fill(kSf2OutcomeNotChecked);
  bank.header = header;
  bank.outcomes[kSf2OutHeader] = header.status == kSf2Valid ? kSf2Valid : kSf2OutcomeUnusable;
  // Only the nine record sub-chunks are read: from the "pdta" type to the
  // end of shdr as the counts place it, never more than the list holds.
  const std::uint64_t sizes[9] = {38, 4, header.pmodForm == 0 ? 6u : 10u, 4, 22, 4,
                                  header.imodForm == 0 ? 6u : 10u, 4, 46};
  // Sizes and counts follow the order of the table in ParseSf2PdtaBytes; a change there has to be
  // made here too, or too few bytes are read.
  const std::int32_t counts[9] = {header.presetCount, header.presetZoneCount, header.presetModulatorCount,
                                  header.presetGeneratorCount, header.instrumentCount, header.instrumentZoneCount,
                                  header.instrumentModulatorCount, header.instrumentGeneratorCount,
                                  header.sampleCount};
  std::uint64_t needed = 4;
  // A negative count is read as 0 here and refused by ParseSf2PdtaBytes. One preset adds 8 + 2 *
  // 38 = 84 bytes.
  for (int i = 0; i < 9; ++i) needed += 8 + (static_cast<std::uint64_t>(std::max(counts[i], 0)) + 1) * sizes[i];
  needed = std::min<std::uint64_t>(needed, header.pdtaSize);
  std::vector<std::uint8_t> pdta(static_cast<std::size_t>(needed));
  // The range is given by its last byte, so a length of 0 would end before it begins.
  if (needed > 0) {
    ResultRecord r = ReadFileRange(ctx, header.location.imageType, header.location.fullPath,
                                   &header.location.addressScheme, header.pdtaOffset,
                                   header.pdtaOffset + needed - 1, pdta);
    if (!r.ok()) return r;
  }
  return ParseSf2PdtaBytes(ctx, header, pdta, bank);
}

} // namespace qorv
