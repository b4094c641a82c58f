/*
 * Turns a Sf2Bank into the bytes of a SoundFont 2 file: a head with the INFO list, the sample
 * data, then the pdta records. LayOutSf2Header fills in counts, sizes and offsets. Before output,
 * CheckSf2FileToBuild recomputes them and refuses a bank that disagrees, so a changed bank must be
 * laid out again. PlanLayout is the one source of the sizes for header, check and emission.
 * EmitSf2File then makes the bytes strictly in file order through Sf2FileBytes, which is either an
 * image in memory or a stream that replaces a file, and fetches the sound through a callback.
 */
#include "samplers/sf2/sf2_writer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "base/byte_access.h"
#include "base/format.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_types.h"
#include "files/file_ops.h"
#include "platform/paths.h"
#include "platform/safe_replace.h"
#include "prefs/working_folders.h"
#include "samplers/sf2/sf2_generator_rules.h"
#include "base/progress_sink.h"
#include "wav/wav_frames.h"
#include "wav/wav_records.h"

namespace qorv {
namespace {

// The largest piece Sf2FileBytes::Next is asked for; the stream's buffer holds two. It is even, so
// a 16-bit point that starts a block is not split between two blocks.
constexpr std::size_t kCopyBlock = 524288;
constexpr int kBadHeaderCode = 3950;

// Cuts by bytes. InfoChunkLength and WriteSf2InfoSubChunk both go through here, so the planned and
// the written length of a long text agree.
std::string WrittenText(const std::string& text) {
  return text.size() > kSf2WrittenTextMax ? text.substr(0, kSf2WrittenTextMax) : text;
}
// Chunk header, text and one or two zeros: the text is always ended by a zero and the chunk length
// is always even. "ABC" takes 8 + 3 + 1 = 12 bytes, "AB" 8 + 2 + 2 = 12, an empty text 10.
std::uint64_t InfoChunkLength(const std::string& text) {
  const std::size_t n = WrittenText(text).size();
  return 8 + n + (n % 2 == 1 ? 1 : 2);
}

// Records of another status stay in their list but get no place in the file, so the size of a list
// is not the count to write.
template <class T> std::int32_t Written(const std::vector<T>& list) {
  return static_cast<std::int32_t>(
      std::count_if(list.begin(), list.end(), [](const T& r) { return r.status == kSf2Valid; }));
}
// A zone without generators and modulators (read as status 4) is written
// too: the zones after it and their owners' first zones keep their numbers,
// and the file reads back as it was read.
bool WrittenZone(const Sf2Zone& z) { return z.status == kSf2Valid || z.status == kSf2ZoneEmpty; }
std::int32_t Written(const Sf2ZoneList& list) {
  return static_cast<std::int32_t>(std::count_if(list.begin(), list.end(), WrittenZone));
}
std::int32_t WrittenSamples(const Sf2SampleList& list) {
  return static_cast<std::int32_t>(std::count_if(list.begin(), list.end(), [](const Sf2Sample& s) {
    return s.status == kSf2Valid || s.status == kSf2SampleEmpty;
  }));
}
// An empty sample still gets a record. It therefore counts in the numbering that sample links and
// sample generators refer to.
bool WrittenSample(const Sf2Sample& s) { return s.status == kSf2Valid || s.status == kSf2SampleEmpty; }

// Sizes in bytes, each part with its own chunk header except `data`, which is the bare content of
// smpl. They are 64-bit so that a bank too large for the 32-bit fields of the file is noticed
// instead of wrapping.
struct Layout {
  std::uint64_t info = 0;   // I: the INFO list with its header
  std::uint64_t data = 0;   // D
  std::uint64_t pdta = 0;   // P
  std::uint64_t file = 0;
};

// The data size comes from the sample records, but the pdta size from the counts in the header, so
// those must be set before this is called. A sample takes two bytes a point plus 46 zero points:
// from 0 to 100 it takes 2 * 100 + 92 = 292 bytes.
Layout PlanLayout(const Sf2Bank& bank) {
  const Sf2InfoHeader& h = bank.header;
  Layout l;
  // The 24 are the LIST header (8), the word INFO (4) and the whole ifil chunk (8 + 4). The four
  // texts must be the ones Sf2FileHead writes.
  l.info = 24 + InfoChunkLength(h.engine) + InfoChunkLength(h.name) + InfoChunkLength(h.creationDate) +
           InfoChunkLength(kSf2SoftwareText);
  // Every sample has its region, also one whose record is not written.
  for (const Sf2Sample& s : bank.samples)
    if (s.end >= s.start) l.data += 2 * (static_cast<std::uint64_t>(s.end) - s.start) + 92;
  // A negative count is taken as 0, since the cast to unsigned would turn it into a huge size.
  auto n = [](std::int32_t c) { return static_cast<std::uint64_t>(std::max(c, 0)); };
  // The 100 are the LIST header and the word pdta (12), nine chunk headers (72) and the closing
  // records of the two bag and two generator chunks (4 * 4). The closing records of the other five
  // chunks are the + 1 in their terms.
  l.pdta = 100 + 38 * (n(h.presetCount) + 1) + 22 * (n(h.instrumentCount) + 1) + 46 * (n(h.sampleCount) + 1) +
           4 * (n(h.presetZoneCount) + n(h.presetGeneratorCount) + n(h.instrumentZoneCount) +
                n(h.instrumentGeneratorCount)) +
           10 * (n(h.presetModulatorCount) + 1) + 10 * (n(h.instrumentModulatorCount) + 1);
  // 12 bytes for RIFF, size and sfbk before the INFO list; 20 for the LIST header, the word sdta
  // and the smpl header before the sample data.
  l.file = 12 + l.info + l.data + 20 + l.pdta;
  return l;
}

// Only zero points the padding added: a shortfall merely measured (a bank
// read from a file) is no room made, and its sound is written whole.
int Lead(const Sf2Sample& s) { return s.leadingZeros; }
int Tail(const Sf2Sample& s) { return s.trailingZeros; }

// The common failure of all consistency checks here; `why` names the check that failed.
ResultRecord Refuse(const std::string& why) {
  return MakeResult(kBadHeaderCode, 'F',
                    Format("Inconsistency error. The SoundFont bank to be written does not match its header (%s). "
                           "QORV can not continue.",
                           why.c_str()));
}

void PutId(ByteWriter& out, std::size_t at, const char* id) {
  for (int i = 0; i < 4; ++i) out.PutU8(at + static_cast<std::size_t>(i), static_cast<std::uint8_t>(id[i]));
}
// Fills the whole field: a longer name is cut at `width`, a shorter one is followed by zeros.
void PutName(ByteWriter& out, std::size_t at, const std::string& name, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) out.PutU8(at + i, i < name.size() ? static_cast<std::uint8_t>(name[i]) : 0);
}
void PutZeros(ByteWriter& out, std::size_t at, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) out.PutU8(at + i, 0);
}

// The operators whose amount igen holds unsigned.
bool UnsignedInstrumentOperator(int op) {
  switch (op) {
    case 0: case 4: case 8: case 9: case 15: case 16: case 29: case 37: case 41: case 48: case 53: case 54:
    case 56: case 57:
      return true;
    default: return false;
  }
}

// The indexes of a level's zones as written: a zone without generators (or
// modulators) points at the next zone's first one, so that each zone's
// records run up to the next zone's.
std::vector<std::pair<int, int>> ZoneIndexes(const Sf2ZoneList& zones, int generators, int modulators) {
  // Worked from the last zone back, because a zone without records takes the index of the zone
  // after it, which must be known by then. With 8 generators and first generators 0, -1, 5 the
  // result is 0, 5, 5; a last zone with -1 gets 8, the index of the closing record.
  std::vector<std::pair<int, int>> out;
  for (const Sf2Zone& z : zones)
    if (WrittenZone(z)) out.push_back({z.firstGenerator, z.firstModulator});
  int nextGen = generators;
  int nextMod = modulators;
  for (std::size_t i = out.size(); i-- > 0;) {
    if (out[i].first == -1) out[i].first = nextGen; else nextGen = out[i].first;
    if (out[i].second == -1) out[i].second = nextMod; else nextMod = out[i].second;
  }
  return out;
}

// Returns the offset of the chunk's content. `size` is the content alone, without these 8 bytes.
std::size_t PutChunkHeader(ByteWriter& out, std::size_t at, const char* id, std::uint64_t size) {
  PutId(out, at, id);
  out.PutLe32(at + 4, static_cast<std::uint32_t>(size));
  return at + 8;
}

// Writes the nine record chunks in the fixed order of the format, with `at` as the running offset
// that the lambdas below advance too. Chunk sizes mostly come from the header counts while records
// are chosen by status, so both must agree, which CheckSf2BankForWriting makes sure of.
void BuildPdta(const Sf2Bank& bank, ByteWriter& out, std::size_t at) {
  const Sf2InfoHeader& h = bank.header;
  // The room in `out` must be at least this from `at` on; EmitSf2File makes its buffer by the same
  // plan.
  const std::uint64_t pdtaLength = PlanLayout(bank).pdta;
  at = PutChunkHeader(out, at, "LIST", pdtaLength - 8);
  PutId(out, at, "pdta");
  at += 4;
  // phdr
  at = PutChunkHeader(out, at, "phdr", 38ull * (h.presetCount + 1));
  for (const Sf2Preset& p : bank.presets) {
    // The same test as in Written; if the two differed, the chunk size above would no longer match
    // its records.
    if (p.status != kSf2Valid) continue;
    PutName(out, at, p.name, 20);
    out.PutLe16(at + 20, static_cast<std::uint32_t>(p.presetNumber));
    out.PutLe16(at + 22, static_cast<std::uint32_t>(p.bankNumber));
    out.PutLe16(at + 24, static_cast<std::uint32_t>(p.firstZone));
    PutZeros(out, at + 26, 12);
    at += 38;
  }
  // The closing record holds the number of zones, because a preset's zones run up to the first
  // zone of the next record. Without it the last preset would have no end.
  PutName(out, at, "EOP", 20);
  out.PutLe32(at + 20, 0);
  out.PutLe16(at + 24, static_cast<std::uint32_t>(h.presetZoneCount));
  PutZeros(out, at + 26, 12);
  at += 38;
  // Writes a bag chunk: for each zone its first generator and first modulator, then a closing
  // record with the totals, where the last zone's records end.
  auto bags = [&](const char* id, const Sf2ZoneList& zones, int gens, int mods) {
    at = PutChunkHeader(out, at, id, 4ull * (ZoneIndexes(zones, gens, mods).size() + 1));
    for (const auto& [g, m] : ZoneIndexes(zones, gens, mods)) {
      out.PutLe16(at, static_cast<std::uint32_t>(g));
      out.PutLe16(at + 2, static_cast<std::uint32_t>(m));
      at += 4;
    }
    out.PutLe16(at, static_cast<std::uint32_t>(gens));
    out.PutLe16(at + 2, static_cast<std::uint32_t>(mods));
    at += 4;
  };
  // Only the raw source bytes go into the file, not the decoded index, curve or polarity. Code
  // that changes those must renew the raw bytes, as BuildSf2Modulator does with
  // EncodeSf2ModulatorSource: curve 1 with polarity 1 and direction 0 gives the high byte 1 * 4 +
  // 1 * 2 + 0 = 6.
  auto mods = [&](const char* id, const Sf2ModulatorList& list, std::int32_t count) {
    at = PutChunkHeader(out, at, id, 10ull * (count + 1));
    for (const Sf2Modulator& m : list) {
      if (m.status != kSf2Valid) continue;
      out.PutU8(at, static_cast<std::uint32_t>(m.source.rawLow));
      out.PutU8(at + 1, static_cast<std::uint32_t>(m.source.rawHigh));
      out.PutLe16(at + 2, m.destination);
      out.PutLe16(at + 4, static_cast<std::uint16_t>(static_cast<std::int16_t>(m.amount)));
      out.PutU8(at + 6, static_cast<std::uint32_t>(m.amountSource.rawLow));
      out.PutU8(at + 7, static_cast<std::uint32_t>(m.amountSource.rawHigh));
      out.PutU8(at + 8, static_cast<std::uint32_t>(m.transform.rawLow));
      out.PutU8(at + 9, static_cast<std::uint32_t>(m.transform.rawHigh));
      at += 10;
    }
    // The closing record the format asks for, which `count + 1` has counted.
    PutZeros(out, at, 10);
    at += 10;
  };
  // `instrument` selects the igen rules for unsigned amounts; preset amounts are offsets and may
  // be negative for any operator.
  auto gens = [&](const char* id, const Sf2GeneratorList& list, std::int32_t count, bool instrument) {
    at = PutChunkHeader(out, at, id, 4ull * count + 4);
    for (const Sf2Generator& g : list) {
      if (g.status != kSf2Valid) continue;
      out.PutLe16(at, static_cast<std::uint32_t>(g.op));
      // A range is two separate bytes, the low end first, not one 16-bit amount: keys 36 to 60 are
      // written as 0x24 0x3C.
      if (g.op == kSf2OpKeyRange || g.op == kSf2OpVelRange) {
        out.PutU8(at + 2, static_cast<std::uint32_t>(g.amount));
        out.PutU8(at + 3, static_cast<std::uint32_t>(g.amount2));
      } else if (instrument && UnsignedInstrumentOperator(g.op)) {
        out.PutLe16(at + 2, static_cast<std::uint16_t>(g.amount));
      } else {
        // Negative amounts go out in two's complement: -100 becomes 0xFF9C.
        out.PutLe16(at + 2, static_cast<std::uint16_t>(static_cast<std::int16_t>(g.amount)));
      }
      at += 4;
    }
    PutZeros(out, at, 4);
    at += 4;
  };
  // The order of the calls is the order of the chunks in the file, since each one moves `at` on.
  bags("pbag", bank.presetZones, h.presetGeneratorCount, h.presetModulatorCount);
  mods("pmod", bank.presetModulators, h.presetModulatorCount);
  gens("pgen", bank.presetGenerators, h.presetGeneratorCount, false);
  at = PutChunkHeader(out, at, "inst", 22ull * (h.instrumentCount + 1));
  for (const Sf2Instrument& i : bank.instruments) {
    if (i.status != kSf2Valid) continue;
    PutName(out, at, i.name, 20);
    out.PutLe16(at + 20, static_cast<std::uint32_t>(i.firstZone));
    at += 22;
  }
  PutName(out, at, "EOI", 20);
  // As with presets, the closing record's zone index ends the last instrument's zones.
  out.PutLe16(at + 20, static_cast<std::uint32_t>(h.instrumentZoneCount));
  at += 22;
  bags("ibag", bank.instrumentZones, h.instrumentGeneratorCount, h.instrumentModulatorCount);
  mods("imod", bank.instrumentModulators, h.instrumentModulatorCount);
  gens("igen", bank.instrumentGenerators, h.instrumentGeneratorCount, true);
  at = PutChunkHeader(out, at, "shdr", 46ull * (h.sampleCount + 1));
  for (const Sf2Sample& s : bank.samples) {
    if (!WrittenSample(s)) continue;
    PutName(out, at, s.name, 20);
    out.PutLe32(at + 20, s.start);
    out.PutLe32(at + 24, s.end);
    // The bank keeps loop points relative to the start of the sample, the file wants them counted
    // from the start of the sample data: start 1000 and loop start 200 give 1200. The sum is
    // 64-bit so that a signed loop point is added without a mix of signed and unsigned.
    out.PutLe32(at + 28, static_cast<std::uint32_t>(static_cast<std::int64_t>(s.start) + s.loopStart));
    out.PutLe32(at + 32, static_cast<std::uint32_t>(static_cast<std::int64_t>(s.start) + s.loopEnd));
    out.PutLe32(at + 36, s.rate);
    out.PutU8(at + 40, static_cast<std::uint32_t>(s.rootKey));
    out.PutU8(at + 41, static_cast<std::uint32_t>(static_cast<std::int8_t>(s.correction)));
    // A sample of type 1 has no partner, so whatever its link holds is written as 0.
    out.PutLe16(at + 42, s.sampleType == 1 ? 0u : static_cast<std::uint32_t>(s.link));
    // The bank numbers the types 1 to 4, the file uses one bit for each: 1, 2, 4 and 8. A type
    // outside 2 to 4 is written as 1. A ROM sample adds the top bit, so type 3 in ROM becomes
    // 0x8004.
    std::uint32_t type = s.sampleType == 2 ? 2 : s.sampleType == 3 ? 4 : s.sampleType == 4 ? 8 : 1;
    if (s.romFlag == 1) type += 0x8000;
    out.PutLe16(at + 44, type);
    at += 46;
  }
  // A width of 46 fills the entire closing record: the name, then zeros in every other field.
  PutName(out, at, "EOS", 46);
}

} // namespace

// Appends one chunk to `out` and leaves what is there as it is. `id` must have at least four
// characters. `written` may be null; otherwise it gets the full chunk length, header included,
// equal to InfoChunkLength of the same text.
ResultRecord WriteSf2InfoSubChunk(CallContext&, const char* id, const std::string& text,
                                  std::vector<std::uint8_t>& out, int* written) {
  const std::string cut = WrittenText(text);
  const std::size_t zeros = cut.size() % 2 == 1 ? 1 : 2;
  const std::size_t at = out.size();
  out.resize(at + 8 + cut.size() + zeros, 0);
  std::memcpy(out.data() + at, id, 4);
  // The size field counts the closing zeros as content, so no separate pad byte is needed after
  // the chunk.
  ByteWriter(out).PutLe32(at + 4, static_cast<std::uint32_t>(cut.size() + zeros));
  std::memcpy(out.data() + at + 8, cut.data(), cut.size());
  if (written != nullptr) *written = static_cast<int>(8 + cut.size() + zeros);
  return InitResultRecord();
}

// Call it once the lists are final and the samples have their start and end. It does not fail: a
// count that is too high is reported in the header's status.
void LayOutSf2Header(CallContext&, Sf2Bank& bank) {
  Sf2InfoHeader& h = bank.header;
  // The counts come first because PlanLayout below reads them from the header.
  h.sampleCount = WrittenSamples(bank.samples);
  h.presetCount = Written(bank.presets);
  h.instrumentCount = Written(bank.instruments);
  h.presetZoneCount = Written(bank.presetZones);
  h.instrumentZoneCount = Written(bank.instrumentZones);
  h.presetGeneratorCount = Written(bank.presetGenerators);
  h.presetModulatorCount = Written(bank.presetModulators);
  h.instrumentGeneratorCount = Written(bank.instrumentGenerators);
  h.instrumentModulatorCount = Written(bank.instrumentModulators);
  h.imodForm = h.pmodForm = 1;
  const Layout l = PlanLayout(bank);
  // Sizes beyond 32 bits are cut by these casts. CheckSf2BankForWriting compares them with the
  // 64-bit plan and refuses such a bank.
  h.sampleDataSize = static_cast<std::uint32_t>(l.data);
  h.sample24Size = 0;
  h.sampleChunksSize = h.sampleDataSize;
  h.pdtaSize = static_cast<std::uint32_t>(l.pdta - 8);
  // The whole file length, whereas the size field in the file itself, set in Sf2FileHead, is 8
  // less.
  h.riffSize = static_cast<std::uint32_t>(l.file);
  // 12 bytes of RIFF header and 20 of sdta and smpl heads lie before the first point, besides the
  // INFO list.
  h.sampleDataOffset = static_cast<std::uint32_t>(l.info + 32);
  // Points at the word pdta, 8 bytes behind the start of its LIST header, and so fits pdtaSize,
  // which leaves out those 8 bytes as well.
  h.pdtaOffset = static_cast<std::uint32_t>(l.info + l.data + 40);
  // Tested from the last count up, so that the lowest reason stays.
  const std::int32_t counts[9] = {h.sampleCount,          h.presetCount,          h.instrumentCount,
                                  h.presetZoneCount,      h.instrumentZoneCount,  h.presetGeneratorCount,
                                  h.presetModulatorCount, h.instrumentGeneratorCount, h.instrumentModulatorCount};
  // kSf2TooManySamples + i needs the nine status codes to follow one another in the order of
  // `counts`. With too many presets (1) and too many instrument generators (7), the loop sets 7
  // first and then overwrites it with 1.
  h.status = kSf2Valid;
  for (int i = 8; i >= 0; --i)
    if (counts[i] > 65535) h.status = kSf2TooManySamples + i;
}

// Changes nothing and stops at the first mismatch. The order matters: later steps use the header's
// counts as limits, so these are compared with the lists first.
ResultRecord CheckSf2BankForWriting(CallContext&, const Sf2Bank& bank) {
  const Sf2InfoHeader& h = bank.header;
  const struct {
    std::int32_t header;
    std::int32_t written;
    const char* what;
  } counts[] = {{h.sampleCount, WrittenSamples(bank.samples), "samples"},
                {h.presetCount, Written(bank.presets), "presets"},
                {h.instrumentCount, Written(bank.instruments), "instruments"},
                {h.presetZoneCount, Written(bank.presetZones), "preset zones"},
                {h.instrumentZoneCount, Written(bank.instrumentZones), "instrument zones"},
                {h.presetGeneratorCount, Written(bank.presetGenerators), "preset generators"},
                {h.presetModulatorCount, Written(bank.presetModulators), "preset modulators"},
                {h.instrumentGeneratorCount, Written(bank.instrumentGenerators), "instrument generators"},
                {h.instrumentModulatorCount, Written(bank.instrumentModulators), "instrument modulators"}};
  for (const auto& c : counts) {
    if (c.header != c.written) return Refuse(Format("%s counted %d, %d written", c.what, c.header, c.written));
    // Zone, generator and modulator totals are written to 16-bit fields of the closing records,
    // and 65535 is the highest number these hold.
    if (c.written > 65535) return Refuse(Format("%d %s", c.written, c.what));
  }
  // With the counts confirmed, the plan can be trusted to describe the records that will be
  // written.
  const Layout l = PlanLayout(bank);
  if (l.file > 0xFFFFFFFFull || h.sampleDataSize != l.data || h.pdtaSize != l.pdta - 8 || h.riffSize != l.file ||
      h.sampleDataOffset != l.info + 32 || h.pdtaOffset != l.info + l.data + 40)
    return Refuse("layout");

  // Written records numbered by their place among the written ones.
  auto numbered = [](const auto& list, auto written) {
    // Records that are not written are passed over whatever their number: with the second of three
    // left out, the first must be 0 and the third 1. Links are written unchanged, so a number that
    // is not the place in the file would lead to the wrong record.
    std::int32_t k = 0;
    for (const auto& r : list) {
      if (!written(r)) continue;
      if (r.number != k) return false;
      ++k;
    }
    return true;
  };
  auto valid = [](const auto& r) { return r.status == kSf2Valid; };
  if (!numbered(bank.presets, valid) || !numbered(bank.presetZones, WrittenZone) ||
      !numbered(bank.presetModulators, valid) || !numbered(bank.presetGenerators, valid) ||
      !numbered(bank.instruments, valid) || !numbered(bank.instrumentZones, WrittenZone) ||
      !numbered(bank.instrumentModulators, valid) || !numbered(bank.instrumentGenerators, valid) ||
      !numbered(bank.samples, [](const Sf2Sample& s) { return WrittenSample(s); }))
    return Refuse("numbering");

  // Links to written records only; indexes that do not go back.
  auto zonesLink = [](const Sf2ZoneList& zones, int gens, int mods) {
    // -1 stands for a zone without such records and does not move the lower limit. First
    // generators 0, -1, 5 pass; 4, 2 do not, as the zone at 4 would end before it began.
    int lastGen = 0;
    int lastMod = 0;
    for (const Sf2Zone& z : zones) {
      if (!WrittenZone(z)) continue;
      if (z.firstGenerator < -1 || z.firstGenerator >= gens || z.firstModulator < -1 || z.firstModulator >= mods)
        return false;
      if (z.firstGenerator != -1 && z.firstGenerator < lastGen) return false;
      if (z.firstModulator != -1 && z.firstModulator < lastMod) return false;
      if (z.firstGenerator != -1) lastGen = z.firstGenerator;
      if (z.firstModulator != -1) lastMod = z.firstModulator;
    }
    return true;
  };
  auto ownersLink = [](const auto& owners, int zones) {
    // A first zone equal to the number of zones is allowed: it is the place of the closing record,
    // and an owner there has no zones. Starting from 0 also rules out negative values.
    int last = 0;
    for (const auto& o : owners) {
      if (o.status != kSf2Valid) continue;
      if (o.firstZone < last || o.firstZone > zones) return false;
      last = o.firstZone;
    }
    return true;
  };
  // Checks the generators that hold a record number as their amount: the instrument of a preset
  // zone and the sample of an instrument zone.
  auto targets = [](const Sf2GeneratorList& gens, int op, int limit) {
    for (const Sf2Generator& g : gens)
      if (g.status == kSf2Valid && g.op == op && (g.amount < 0 || g.amount >= limit)) return false;
    return true;
  };
  if (!zonesLink(bank.presetZones, h.presetGeneratorCount, h.presetModulatorCount) ||
      !zonesLink(bank.instrumentZones, h.instrumentGeneratorCount, h.instrumentModulatorCount) ||
      !ownersLink(bank.presets, h.presetZoneCount) || !ownersLink(bank.instruments, h.instrumentZoneCount) ||
      !targets(bank.presetGenerators, kSf2OpInstrument, h.instrumentCount) ||
      !targets(bank.instrumentGenerators, kSf2OpSampleId, h.sampleCount))
    return Refuse("links");
  // Only types 2 to 4 need a partner that exists; for type 1 the link is not written.
  for (const Sf2Sample& s : bank.samples)
    if (WrittenSample(s) && s.sampleType >= 2 && s.sampleType <= 4 && (s.link < 0 || s.link >= h.sampleCount))
      return Refuse("links");

  // Samples laid out one after the other from point 0, 46 points apart,
  // their zero points inside them.
  std::uint64_t next = 0;
  // Runs over the unwritten samples too, since they keep their region. After a sample from 0 to
  // 100 the next must start at 146. `end` is one past the last point. Without this order
  // EmitSf2File, which cannot skip or go back, would put the sound at other points than shdr says.
  for (const Sf2Sample& s : bank.samples) {
    // Lead and tail together may not exceed the sample, otherwise the unsigned byte count of the
    // sound in EmitSf2File would wrap.
    if (s.start != next || s.end < s.start || Lead(s) < 0 || Tail(s) < 0 ||
        static_cast<std::uint64_t>(Lead(s)) + static_cast<std::uint64_t>(Tail(s)) > s.end - s.start)
      return Refuse("layout");
    next = static_cast<std::uint64_t>(s.end) + 46;
  }
  return InitResultRecord();
}

namespace {

// The file's bytes in their order: each piece is the next bytes of the file,
// filled by the caller before the next one is asked for.
class Sf2FileBytes {
public:
  virtual ~Sf2FileBytes() = default;
  // Room for the next n bytes (n at most kCopyBlock).
  virtual ResultRecord Next(std::size_t n, std::span<std::uint8_t>& piece) = 0;
};

// The pieces in an image of the file's size.
class Sf2ImageBytes : public Sf2FileBytes {
public:
  // The image is only viewed, not owned; its memory must outlive this object.
  explicit Sf2ImageBytes(std::span<std::uint8_t> image) : image_(image) {}
  ResultRecord Next(std::size_t n, std::span<std::uint8_t>& piece) override {
    // at_ never passes the image's size, so the subtraction cannot wrap. More bytes than planned
    // end in a refusal instead of a write past the end.
    if (n > image_.size() - at_) return Refuse("layout");
    piece = image_.subspan(at_, n);
    at_ += n;
    return InitResultRecord();
  }
  // Lets the caller see that the image was filled completely, the case Next itself cannot notice.
  std::size_t written() const { return at_; }

private:
  std::span<std::uint8_t> image_;
  std::size_t at_ = 0;
};

ResultRecord PutBytes(Sf2FileBytes& out, std::span<const std::uint8_t> bytes) {
  // Split because Next takes at most kCopyBlock: 1200000 bytes go out as 524288, 524288 and
  // 151424. Empty input asks for no piece.
  for (std::size_t k = 0; k < bytes.size(); k += kCopyBlock) {
    const std::size_t n = std::min(kCopyBlock, bytes.size() - k);
    std::span<std::uint8_t> piece;
    if (const ResultRecord r = out.Next(n, piece); !r.ok()) return r;
    std::memcpy(piece.data(), bytes.data() + k, n);
  }
  return InitResultRecord();
}

// n bytes of `even` at even file offsets and `odd` at odd ones, the first at offset `at`.
ResultRecord PutPattern(Sf2FileBytes& out, std::size_t at, std::size_t n, std::uint8_t even, std::uint8_t odd) {
  // `at` does not say where the bytes go, which is always the next place in the file; it only
  // decides which of the two values comes first.
  for (std::size_t k = 0; k < n; k += kCopyBlock) {
    const std::size_t m = std::min(kCopyBlock, n - k);
    std::span<std::uint8_t> piece;
    if (const ResultRecord r = out.Next(m, piece); !r.ok()) return r;
    if (even == odd) {
      std::memset(piece.data(), even, m);
      continue;
    }
    // The parity is that of the file offset, not of the place in the piece, so the pattern does
    // not depend on how it is cut into blocks.
    for (std::size_t i = 0; i < m; ++i) piece[i] = (at + k + i) % 2 == 0 ? even : odd;
  }
  return InitResultRecord();
}

// The outcome and consistency checks that come before any byte is made.
ResultRecord CheckSf2FileToBuild(CallContext& ctx, const Sf2Bank& bank) {
  // The name used in messages when the sampler type table gives none.
  std::string sf2 = "SOUNDFONT2";
  int ok = 0;
  std::string name;
  GetSamplerTypeNameUpper(ctx, kSamplerSoundFont, 0, &name, &ok);
  if (ok == 1) sf2 = name;
  const Sf2InfoHeader& h = bank.header;
  // A bank whose outcome is not valid is reported with its reason codes, and the layout is not
  // looked at. The codes are the header's status between asterisks, then every outcome in order,
  // each after a hyphen.
  if (bank.outcomes[kSf2OutBank] != kSf2Valid) {
    std::string reasons = Format("Reason codes [*%d*", h.status);
    for (std::int32_t w : bank.outcomes) reasons = Format("%s-%d", reasons.c_str(), w);
    reasons = Format("%s].", reasons.c_str());
    // Points into `reasons`, which the cases below assign to. That works because Format has
    // finished the new text before the old one is replaced; after such an assignment r0 must not
    // be used again.
    const char* const r0 = reasons.c_str();
    const char* const n = sf2.c_str();
    switch (h.status) {
      case kSf2TooManySamples: reasons = Format("%s. Too many samples in %s file.", r0, n); break;
      case kSf2TooManyPresets: reasons = Format("%s. Too many presets in %s file.", r0, n); break;
      case kSf2TooManyInstruments: reasons = Format("%s. Too many instruments in %s file.", r0, n); break;
      case kSf2TooManyPresetZones: reasons = Format("%s. Too many preset zones in %s file.", r0, n); break;
      case kSf2TooManyInstrumentZones: reasons = Format("%s. Too many instrument zones in %s file.", r0, n); break;
      case kSf2TooManyPresetGenerators: reasons = Format("%s. Too many preset generators in %s file.", r0, n); break;
      case kSf2TooManyPresetModulators: reasons = Format("%s. Too many preset modulators in %s file.", r0, n); break;
      case kSf2TooManyInstrumentGenerators:
        reasons = Format("%s. Too many instrument generators in %s file.", r0, n);
        break;
      case kSf2TooManyInstrumentModulators:
        reasons = Format("%s. Too many instrument modulators in %s file.", r0, n);
        break;
      default: break;
    }
    return MakeResult(kSf2BankInvalid, Format(kSf2BankInvalidText, sf2.c_str(),
                                       sf2.c_str(), reasons.c_str()));
  }
  return CheckSf2BankForWriting(ctx, bank);
}

// RIFF header, INFO list and the heads of sdta and smpl: everything before
// the sample data.
std::vector<std::uint8_t> Sf2FileHead(CallContext& ctx, const Sf2Bank& bank, const Layout& l) {
  const Sf2InfoHeader& h = bank.header;
  // 36 fixed bytes: RIFF header, INFO list header and the ifil chunk. The zeros at 4, 16, 32 and
  // 34 are filled in below.
  std::vector<std::uint8_t> head = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 's', 'f', 'b', 'k',
                                    'L', 'I', 'S', 'T', 0, 0, 0, 0, 'I', 'N', 'F', 'O',
                                    'i', 'f', 'i', 'l', 4, 0, 0, 0, 0, 0, 0, 0};
  ByteWriter fixed(head);
  // Chunk sizes leave out their own id and size field, hence the 8 less here and in the next line.
  fixed.PutLe32(4, static_cast<std::uint32_t>(l.file - 8));
  fixed.PutLe32(16, static_cast<std::uint32_t>(l.info - 8));
  fixed.PutLe16(32, static_cast<std::uint16_t>(h.versionMajor));
  fixed.PutLe16(34, static_cast<std::uint16_t>(h.versionMinor));
  (void)WriteSf2InfoSubChunk(ctx, "isng", h.engine, head, nullptr);
  (void)WriteSf2InfoSubChunk(ctx, "INAM", h.name, head, nullptr);
  (void)WriteSf2InfoSubChunk(ctx, "ICRD", h.creationDate, head, nullptr);
  (void)WriteSf2InfoSubChunk(ctx, "ISFT", kSf2SoftwareText, head, nullptr);
  const std::size_t at = head.size();
  head.resize(at + 20);
  // A new writer made after the last resize, since growing the vector may have moved its bytes.
  ByteWriter out(head);
  // The list holds the word sdta (4), the smpl header (8) and the data, hence 12 more than the
  // data.
  const std::size_t sdta = PutChunkHeader(out, at, "LIST", l.data + 12);
  PutId(out, sdta, "sdta");
  (void)PutChunkHeader(out, sdta + 4, "smpl", l.data);
  return head;
}

// Every byte of the checked bank's file, in order.
ResultRecord EmitSf2File(CallContext& ctx, const Sf2Bank& bank, const Sf2SoundSource& sound, Sf2FileBytes& out,
                         const ProgressPart& progress) {
  // Needs a bank that CheckSf2FileToBuild has accepted: the sizes below are computed without
  // further tests.
  const int progressShare = progress.progressShare, progressFlag = progress.progressOn;
  const int progressLevel = progress.progressLevel, progressStep = progress.progressStep;
  const Layout l = PlanLayout(bank);
  const std::vector<std::uint8_t> head = Sf2FileHead(ctx, bank, l);
  ResultRecord r = PutBytes(out, head);
  if (!r.ok()) return r;

  const std::size_t data = head.size();
  int total = 0;
  // Only samples with sound to fetch count as progress steps; pattern regions do not.
  for (const Sf2Sample& s : bank.samples) total += WrittenSample(s) ? 1 : 0;
  // Three quarters of the share, rounded, go to the sound and the rest to the records: of 10, 8
  // and then 2.
  const int share = static_cast<int>(progressShare * 0.75 + 0.5);
  if (progressFlag != 0) BeginProgressStep(ctx, progressLevel, progressStep + 1, total, share);
  int done = 0;
  for (const Sf2Sample& s : bank.samples) {
    // The sample's points and the 46 zero points behind them, in bytes, as PlanLayout counted
    // them.
    const std::size_t length = 2 * (static_cast<std::size_t>(s.end) - s.start) + 92;
    const std::size_t region = data + 2 * static_cast<std::size_t>(s.start);
    if (!WrittenSample(s)) {
      // Nothing is written for it: its region keeps the pre-fill pattern.
      if (!(r = PutPattern(out, region, length, 0xFF, 0x00)).ok()) return r;
      continue;
    }
    const std::size_t lead = 2 * static_cast<std::size_t>(Lead(s));
    const std::size_t tail = 2 * static_cast<std::size_t>(Tail(s));
    // What the source has to deliver: the sample without the zero points that padding added at
    // either end.
    const std::size_t bytes = length - 92 - lead - tail;
    if (!(r = PutPattern(out, region, lead, 0, 0)).ok()) return r;
    // `k` is a byte offset into the sound alone, so the source knows nothing of the padding. It
    // must fill the entire piece, because the memory behind it is not cleared beforehand.
    for (std::size_t k = 0; k < bytes; k += kCopyBlock) {
      const std::size_t n = std::min(kCopyBlock, bytes - k);
      std::span<std::uint8_t> piece;
      if (!(r = out.Next(n, piece)).ok() || !(r = sound(s, k, piece)).ok()) return r;
    }
    // The added zero points at the end and the 46 points between samples are written in one go.
    if (!(r = PutPattern(out, region + lead + bytes, tail + 92, 0, 0)).ok()) return r;
    ++done;
    if (progressFlag != 0) AdvanceProgress(ctx, 0, progressLevel, progressStep + 1, done);
  }
  std::vector<std::uint8_t> pdta(static_cast<std::size_t>(l.pdta));
  ByteWriter pdtaOut(pdta);
  BuildPdta(bank, pdtaOut, 0);
  // The records needed more room than the plan gave them.
  if (pdtaOut.overrun()) return Refuse("layout");
  if (!(r = PutBytes(out, pdta)).ok()) return r;
  if (progressFlag != 0) {
    BeginProgressStep(ctx, progressLevel, progressStep + 1, 1, progressShare - share);
    AdvanceProgress(ctx, 0, progressLevel, progressStep + 1, 1);
  }
  return r;
}

// The file as it is made, through a buffer of a few blocks, in place of the
// old one the way WriteBufferToFile puts a new plain file there: the 148 MB
// of a General MIDI bank are never held whole.
class Sf2FileStream : public Sf2FileBytes {
public:
  Sf2FileStream(CallContext& ctx, const NewFileReport& file) : ctx_(ctx), file_(file) {}
  // To be called once, before Next. The target is checked before anything is opened.
  ResultRecord Open() {
    ResultRecord r = CheckNewFileTarget(ctx_, file_);
    if (!r.ok()) return r;
    // A file of the run's own in Temp is written in place, as WriteWholeFile does.
    const bool opened = IsInTemporaryFolder(ctx_, file_.fullPath) ? out_.OpenScratch(file_.fullPath)
                                                                  : out_.Open(file_.fullPath);
    if (!opened) return Failure(plat::ReplaceStep::Open, "");
    // Left uninitialised, since a piece is filled by its caller before it is written out.
    buffer_.reset(new std::uint8_t[kBufferBytes]);
    return r;
  }
  ResultRecord Next(std::size_t n, std::span<std::uint8_t>& piece) override {
    // At most kCopyBlock is asked for and the buffer is twice that, so a piece fits after
    // draining. With 600000 bytes used, another 524288 would pass 1048576, so the buffer is
    // written out first and filled from its start again.
    if (used_ + n > kBufferBytes) {
      if (const ResultRecord r = Drain(); !r.ok()) return r;
    }
    piece = std::span<std::uint8_t>(buffer_.get() + used_, n);
    // Counted before the caller has filled it: the next Drain writes the piece as it then is.
    used_ += n;
    return InitResultRecord();
  }
  // What is left goes out and the file takes the old one's place.
  ResultRecord Commit() {
    ResultRecord r = Drain();
    if (!r.ok()) return r;
    // The step reported if the commit fails without naming another.
    plat::ReplaceStep failed = plat::ReplaceStep::Flush;
    if (!out_.Commit(&failed)) return Failure(failed, "");
    return r;
  }
  // After `r` failed: the new file goes, the old one stays.
  void Abandon(ResultRecord& r) {
    // `r` keeps its first cause; trouble in removing the new file is only added to it.
    if (!out_.Abandon()) AppendSecondaryFailure(r, Failure(plat::ReplaceStep::Close, ""));
  }

private:
  static constexpr std::size_t kBufferBytes = 2 * kCopyBlock;
  ResultRecord Drain() {
    // The buffer counts as empty from here on, even if the write fails; the caller then gives up
    // the file rather than trying again.
    const std::size_t n = used_;
    used_ = 0;
    if (n == 0 || out_.Write(buffer_.get(), n)) return InitResultRecord();
    return Failure(plat::ReplaceStep::Write, out_.temporary());
  }
  ResultRecord Failure(plat::ReplaceStep step, const std::string& temporary) const {
    // Reads the platform's last error, so it must follow the failed call directly, with no other
    // system call between.
    return DescribeNewFileFailure(file_, step, plat::GetLastError(), temporary);
  }

  CallContext& ctx_;
  // Held by reference: the report must outlive the stream, so WriteSf2FileFromSound declares it
  // first.
  const NewFileReport& file_;
  plat::FileReplacement out_;
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::size_t used_ = 0;
};

} // namespace

ResultRecord BuildSf2FileImage(CallContext& ctx, const Sf2Bank& bank, const Sf2SoundSource& sound,
                               std::vector<std::uint8_t>& image, const ProgressPart& progress) {
  // The vector is resized only after the bank has passed its checks, so a refused bank leaves
  // `image` as it was. A failure later on leaves it partly filled.
  return BuildSf2FileImageInPlace(
      ctx, bank, sound,
      [&](std::size_t size) {
        image.resize(size);
        return std::span<std::uint8_t>(image);
      },
      progress);
}

// `place` is called once at most, with the exact file size, and must return that many bytes which
// stay valid until this returns.
ResultRecord BuildSf2FileImageInPlace(CallContext& ctx, const Sf2Bank& bank, const Sf2SoundSource& sound,
                                      const std::function<std::span<std::uint8_t>(std::size_t)>& place,
                                      const ProgressPart& progress) {
  ResultRecord r = CheckSf2FileToBuild(ctx, bank);
  if (!r.ok()) return r;
  const Layout l = PlanLayout(bank);
  // Every byte is written by the emission; the regions of samples that are
  // not written get the pre-fill pattern of 16-bit values 255.
  const std::span<std::uint8_t> image = place(static_cast<std::size_t>(l.file));
  // A shorter or longer area than asked for is refused before anything is written to it.
  if (image.size() != l.file) return Refuse("layout");
  Sf2ImageBytes out(image);
  if (!(r = EmitSf2File(ctx, bank, sound, out, progress)).ok()) return r;
  // Emission that ended early would leave bytes of the image unset.
  if (out.written() != image.size()) return Refuse("layout");
  return r;
}

// Two ways to the target: a raw drive or partition gets the finished image in one write, any other
// path a stream that replaces the old file.
ResultRecord WriteSf2FileFromSound(CallContext& ctx, const Sf2Bank& bank, const Sf2SoundSource& sound,
                                   const ProgressPart& progress) {
  const LocationRecord& target = bank.header.location;
  if (plat::RawDriveLetter(target.fullPath) != 0 || target.addressScheme.partitioned == kMarkerYes) {
    // A drive or a partition is written in place, from the whole image.
    std::unique_ptr<std::uint8_t[]> memory;
    std::span<std::uint8_t> image;
    ResultRecord r = BuildSf2FileImageInPlace(
        ctx, bank, sound,
        [&](std::size_t size) {
          // `memory` owns the bytes and `image` views them. Both are declared outside the lambda
          // because the write after the build still needs them.
          memory.reset(new std::uint8_t[size]);
          image = std::span<std::uint8_t>(memory.get(), size);
          return image;
        },
        progress);
    if (!r.ok()) return r;
    return WriteBufferToFile(ctx, target.imageType, target.fullPath, &target.addressScheme, 0, image.size() - 1, 0,
                             image);
  }
  // Checked before the stream is opened, so a bank that is refused does not touch the target.
  ResultRecord r = CheckSf2FileToBuild(ctx, bank);
  if (!r.ok()) return r;
  const NewFileReport file = DescribeNewFile(ctx, target.imageType, target.fullPath);
  Sf2FileStream out(ctx, file);
  if (!(r = out.Open()).ok()) return r;
  r = EmitSf2File(ctx, bank, sound, out, progress);
  // The old file is replaced only when every byte was made and written; if the emission fails, the
  // new one is given up.
  if (r.ok()) r = out.Commit();
  else out.Abandon(r);
  return r;
}

ResultRecord CheckSf2SampleSound(CallContext& ctx, const Sf2Sample& sample, std::uint64_t frames, int bits,
                                 const std::string& path) {
  std::string wavName = "WAV";
  std::string name;
  int ok = 0;
  GetSamplerTypeNameUpper(ctx, kSamplerWav, 0, &name, &ok);
  if (ok == 1) wavName = name;
  // The frames needed are the points without added zeros: from 0 to 1000 with 10 leading and 20
  // trailing zeros it is 970. A longer file is accepted and the rest of it is not used.
  const std::uint64_t points = static_cast<std::uint64_t>(sample.end) - sample.start - Lead(sample) - Tail(sample);
  // Sample data goes into the file as 16-bit points without conversion, so other depths are
  // refused as well.
  if (frames < points || bits != 16)
    return Refuse(Format("%s file %s is shorter than sample %d", wavName.c_str(), path.c_str(), sample.number));
  return InitResultRecord();
}

ResultRecord WriteSf2File(CallContext& ctx, const Sf2Bank& bank, const std::vector<WavFileRecord>& wavs,
                          const ProgressPart& progress) {
  std::string wavName = "WAV";
  std::string name;
  int ok = 0;
  GetSamplerTypeNameUpper(ctx, kSamplerWav, 0, &name, &ok);
  if (ok == 1) wavName = name;
  // Every sample's WAV file, found and long enough, before anything is built.
  std::vector<const WavFileRecord*> source(bank.samples.size(), nullptr);
  // For an invalid bank the sources stay null. That does no harm, as WriteSf2FileFromSound refuses
  // such a bank before it asks for any sound.
  if (bank.outcomes[kSf2OutBank] == kSf2Valid) {
    std::unordered_map<std::int32_t, const WavFileRecord*> byId;
    // Entered from the last to the first, so that of several records with the same id the first in
    // the list wins.
    for (auto w = wavs.rbegin(); w != wavs.rend(); ++w) byId[w->id] = &*w;
    for (std::size_t i = 0; i < bank.samples.size(); ++i) {
      const Sf2Sample& s = bank.samples[i];
      // Its source stays null and is not asked for: EmitSf2File fills the region with the pattern
      // instead.
      if (!WrittenSample(s)) continue;
      const auto found = byId.find(s.number);
      if (found == byId.end())
        return MakeResult(kSf2WavFileNotFound, Format(kSf2WavFileNotFoundText,
                                           wavName.c_str(), s.number));
      const WavFileRecord& wav = *found->second;
      const ResultRecord r = CheckSf2SampleSound(ctx, s, GetWavFrameCount(wav), wav.bitsPerSample, wav.path);
      if (!r.ok()) return r;
      source[i] = &wav;
    }
  }
  auto sound = [&](const Sf2Sample& s, std::uint64_t first, std::span<std::uint8_t> out) {
    // The index is the distance from the first sample, so `s` must be the element of bank.samples
    // itself, not a copy. EmitSf2File passes it by reference.
    const std::size_t at = static_cast<std::size_t>(&s - bank.samples.data());
    // The range is given by its first and last byte: 1000 bytes from 524288 on end at 525287.
    return ReadWavFrames(ctx, nullptr, nullptr, *source[at], 1, static_cast<std::int32_t>(first),
                         static_cast<std::int32_t>(first + out.size() - 1), -1, out);
  };
  return WriteSf2FileFromSound(ctx, bank, sound, progress);
}

} // namespace qorv
