#include "filesys/emu2/emu2_detection.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/format.h"
#include "base/service_registry.h"
#include "catalogue/family_areas.h"
#include "catalogue/sampler_types.h"
#include "filesys/emu2/emu2_bank_services.h"
#include "filesys/emu2/emu2_config_fs.h"
#include "filesys/emu2/emu2_meta_parse.h"
#include "filesys/emu2/emu2_sectors.h"
#include "media/location_text.h"
#include "prefs/physical_formats.h"
#include "records/partition_records.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

// The record a rating names: the record as read, kept once for all the
// candidates rated on it, and the candidate's own format.
struct RatedRecord {
  std::int32_t number = -1;
  std::shared_ptr<const EiiFileSystemMeta> kept;
  PhysicalFormat format;
};

// A record rated for one candidate after another, each time with that
// candidate's format: kept at its first rating. A whole record is large,
// and the scan rates hundreds of candidates.
struct SharedRecord {
  const EiiFileSystemMeta& record;
  std::shared_ptr<const EiiFileSystemMeta> kept;
};

// The ratings of one arrangement with the records and sector lists they name.
struct DetectionPhase {
  std::vector<DetectionCandidate> ratings;
  std::vector<RatedRecord> nodes;
  std::vector<std::vector<std::uint32_t>> sectorLists; // beside nodes
  bool fitting = false;
  bool ran = false;
};

struct Detector {
  CallContext& ctx;
  const LocationRecord& location;
  const EiiFileSystemDetection& in;
  DetailTextRecord words;
  EiiFileSystemValues v{};
  int badData = 0;
  bool hd = false;
  std::array<PhysicalFormat, kEiiCandidatePlaces> formats{};
  std::array<PhysicalConfiguration, kPhysicalSlotCount> configs{};
  std::vector<int> enabled;               // places in order
  std::vector<std::uint32_t> sectorSizes; // distinct, in order of appearance
  std::array<int, kEiiCandidatePlaces> geometryOf{}; // first place of the same geometry
  std::array<std::array<int, kPhysicalSlotCount>, 2> ownMatch{};
  const EiiBankServices* bankServices = nullptr; // for phase C, looked up when it starts
};

void SortRatings(std::vector<DetectionCandidate>& ratings) {
  std::stable_sort(ratings.begin(), ratings.end(), [](const DetectionCandidate& a, const DetectionCandidate& b) {
    return CompareDetectionCandidates(a, b) < 0;
  });
}

ImageType MappingType(const Detector& d) { return d.hd ? d.in.imageType : kImageTypeEmuIIHardDisk; }

// The physical sectors of the meta area under the table.
std::vector<std::uint32_t> MetaSectorList(const Detector& d, const EiiSectorTable& table, std::uint32_t s) {
  std::vector<std::uint32_t> list;
  const std::size_t first = d.v[0] / s;
  const std::size_t count = (d.v[1] + s - 1) / s;
  list.reserve(count); // the scan lists sectors for hundreds of candidates
  for (std::size_t i = first; i < first + count && i + 1 < table.entries.size(); ++i) list.push_back(table.entries[i]);
  return list;
}

// The meta area gathered from the data by the list (with bad-sector data),
// else the data's first bytes.
std::vector<std::uint8_t> CollectMetaArea(const Detector& d, const std::vector<std::uint32_t>& list, std::uint32_t s) {
  std::vector<std::uint8_t> out(d.v[1], 0);
  if (d.badData != 1 || s == 0) {
    std::copy_n(d.in.data, std::min<std::size_t>(d.in.length, out.size()), out.begin());
    return out;
  }
  const std::uint64_t base = d.v[0] / s;
  std::size_t at = 0;
  for (std::uint32_t sector : list) {
    if (at >= out.size()) break;
    const std::uint64_t from = (static_cast<std::uint64_t>(sector) - base) * s;
    const std::size_t n = std::min<std::size_t>(s, out.size() - at);
    if (sector >= base && from + n <= d.in.length) std::copy_n(d.in.data + from, n, out.begin() + static_cast<std::ptrdiff_t>(at));
    at += s;
  }
  return out;
}

// Maps the system sectors of the record's own bad sectors for the size. A
// failure names the medium only when `named`: the scan drops its failures
// unread, and naming the medium cost more than the mapping.
ResultRecord MapRecordSectors(Detector& d, const EiiFileSystemMeta& record, std::uint32_t s, EiiSectorTable* table,
                              bool named = true) {
  EiiBadSectorList bad;
  ResultRecord r = ComputeEiiBadSectorAddresses(d.ctx, 1, d.in.imageType == kImageTypeEmuIIHardDiskImage ? 1 : 0, 1,
                                                record, &bad);
  if (!r.ok()) return r;
  const std::vector<std::uint64_t> list(bad.addresses.begin(), bad.addresses.begin() + bad.count);
  return MapLogicalSectorsAroundDefects(d.ctx, 0, MappingType(d), named ? &d.location : nullptr, s, list, table);
}

ResultRecord Rate(Detector& d, DetectionPhase& phase, int place, SharedRecord& shared, int validity, int badData,
                  bool withCylinder, int stray, int met, std::vector<std::uint32_t> list) {
  const EiiFileSystemMeta& record = shared.record;
  DetectionCandidate c;
  const int number = static_cast<int>(phase.nodes.size());
  const ResultRecord r = RateDetectionCandidate(
      d.ctx,
      {.number = number, .place = place, .badSectorData = badData,
       .formats = &d.formats, .configurations = &d.configs, .meta = &record, .validity = validity,
       .cylinderFlags = withCylinder ? d.in.cylinderFlags : nullptr,
       .cylinderBlocks = withCylinder ? d.in.cylinderBlocks : nullptr, .strayCount = stray, .badSectorsMet = met},
      &c);
  if (!r.ok()) return r;
  phase.ratings.push_back(c);
  if (shared.kept == nullptr) shared.kept = std::make_shared<const EiiFileSystemMeta>(record);
  phase.nodes.push_back({number, shared.kept, record.Format});
  phase.sectorLists.push_back(std::move(list));
  return r;
}

void FinishPhase(DetectionPhase& phase) {
  SortRatings(phase.ratings);
  phase.fitting = !phase.ratings.empty() && phase.ratings.front().fits == 1;
}

// The meta area as it lies; `validity` keeps the parse's verdict.
ResultRecord RunPhaseA(Detector& d, DetectionPhase& phase, std::int32_t* validity) {
  phase.ran = true;
  EiiFileSystemMeta parsed;
  std::int32_t stray = 0;
  ResultRecord r = ParseEiiMetaArea(d.ctx, {.extent = 1, .data = d.in.data, .length = d.v[1]},
                                    {.meta = &parsed, .validity = validity, .strayCount = &stray});
  if (!r.ok() || *validity != 1) return r;
  // The record takes each candidate's format in turn.
  SharedRecord shared{parsed, nullptr};
  for (int place : d.enabled) {
    parsed.Format = d.formats[static_cast<std::size_t>(place)];
    const auto s = static_cast<std::uint32_t>(parsed.Format.sectorSize);
    EiiSectorTable table;
    r = MapRecordSectors(d, parsed, s, &table);
    if (!r.ok()) return r;
    r = Rate(d, phase, place, shared, 1, 0, false, stray, table.badFrom, MetaSectorList(d, table, s));
    if (!r.ok()) return r;
  }
  FinishPhase(phase);
  return r;
}

// The bad sectors that the additional cylinder of each candidate records.
ResultRecord RunPhaseB(Detector& d, DetectionPhase& phase) {
  ResultRecord r = InitResultRecord();
  for (int place : d.enabled) {
    if (d.in.cylinderFlags[place] != 1) continue;
    phase.ran = true;
    const PhysicalFormat& f = d.formats[static_cast<std::size_t>(place)];
    BadSectorBlockList block;
    r = ParseBadSectorBlock(d.ctx, 0, f, d.in.cylinderBlocks + static_cast<std::size_t>(place) * kEiiCylinderBlockSize,
                            &block);
    if (!r.ok()) return r;
    if (block.valid != 1)
      return MakeResult(kAdditionalCylinderInvalid,
                        Format(kAdditionalCylinderInvalidText,
                               d.words.preposition.c_str(), d.words.noun.c_str(), d.words.taggedName.c_str(), place));
    const auto s = static_cast<std::uint32_t>(f.sectorSize);
    std::vector<std::uint64_t> bad;
    for (int i = 0; i < block.count; ++i) bad.push_back(static_cast<std::uint64_t>(block.addresses[static_cast<std::size_t>(i)]));
    EiiSectorTable table;
    r = MapLogicalSectorsAroundDefects(d.ctx, 0, d.in.imageType, &d.location, s, bad, &table);
    if (!r.ok()) return r;
    std::vector<std::uint32_t> list = MetaSectorList(d, table, s);
    const std::vector<std::uint8_t> area = CollectMetaArea(d, list, s);
    EiiFileSystemMeta record;
    std::int32_t validity = 0, stray = 0;
    r = ParseEiiMetaArea(d.ctx, {.extent = 1, .data = area.data(), .length = area.size()},
                         {.meta = &record, .validity = &validity, .strayCount = &stray});
    if (!r.ok()) return r;
    record.Format = f;
    // The area was found through the cylinder's list: later mapping must use
    // that list, not the defects.
    if (validity == 1) {
      record.AdditionalCylinder = 1;
      record.BadSectorCount = block.count;
      record.BadSectors.fill(0);
      for (int i = 0; i < block.count; ++i)
        record.BadSectors[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(block.addresses[static_cast<std::size_t>(i)]);
    }
    SharedRecord shared{record, nullptr};
    r = Rate(d, phase, place, shared, validity, d.badData, true, stray, table.badFrom, std::move(list));
    if (!r.ok()) return r;
  }
  if (phase.ran) FinishPhase(phase);
  return r;
}

// The walk of phase C over the data, sector by sector.
struct ScanState {
  std::size_t offset = 0;         // in the data
  std::vector<std::uint8_t> area; // collected over the reference
  std::size_t collected = 0;
  std::vector<std::uint64_t> positions;
  int skipped = 0;
};

// What phase C reads the data against: the NULL PRESET bank, zero-extended to
// a bank's size, and the meta area of a default system of 46 slots. Neither
// depends on the data or the settings, only on the image type, so each is
// built once: building them was a third of a detection's time.
struct PhaseCReferences {
  std::vector<std::uint8_t> bank;
  ResultRecord result = InitResultRecord(); // of building the meta area
  std::vector<std::uint8_t> meta;
};

PhaseCReferences BuildPhaseCReferences(CallContext& ctx, ImageType imageType, const EiiFileSystemValues& v) {
  PhaseCReferences refs;
  std::int32_t bankSize = 0;
  // Without the family's encoder the bank area is never recognised.
  if (!CallBuildNullPresetBankImage(ctx, &refs.bank, &bankSize).ok()) refs.bank.clear();
  refs.bank.resize(std::max<std::size_t>(v[6], 1024), 0);
  EiiFileSystemMeta defaults;
  refs.result = FillEiiFileSystemMeta(
      ctx, {.kind = 0, .bankPart = 1, .defects = 1, .configTable = 1, .physicalFormat = 1, .bankCount = 46}, &defaults);
  if (!refs.result.ok()) return refs;
  refs.result = GenerateSamplerFileSystem(ctx, {.sourceMode = 0, .imageType = imageType}, &defaults, nullptr,
                                          &refs.meta);
  if (!refs.result.ok()) return refs;
  refs.meta.resize(v[1], 0);
  return refs;
}

// The references built once for the hard-disk types (phase C runs on no
// other), else nullptr. `v` is the hard disk's layout, the same on every call.
// A context that hands down no encoder gets those built without one, so that
// neither kind stands in for the other.
const PhaseCReferences* SharedPhaseCReferences(CallContext& ctx, ImageType imageType, const EiiFileSystemValues& v) {
  const EiiBankServices* services = FindService<EiiBankServices>(ctx);
  const bool encoder = services != nullptr && services->buildNullPresetImage != nullptr;
  if (imageType == kImageTypeEmuIIHardDisk) {
    if (!encoder) {
      static const PhaseCReferences bare = BuildPhaseCReferences(ctx, imageType, v);
      return &bare;
    }
    static const PhaseCReferences disk = BuildPhaseCReferences(ctx, imageType, v);
    return &disk;
  }
  if (imageType == kImageTypeEmuIIHardDiskImage) {
    if (!encoder) {
      static const PhaseCReferences bare = BuildPhaseCReferences(ctx, imageType, v);
      return &bare;
    }
    static const PhaseCReferences image = BuildPhaseCReferences(ctx, imageType, v);
    return &image;
  }
  return nullptr;
}

// A sector at the start of the reference bank: the check sees the bank with
// the sector in front. The sector goes over the bank's start in place and the
// start is put back after each check (the reference is a whole bank image)
// from the bank it was copied from.
struct BankProbe {
  std::vector<std::uint8_t> reference;
  const std::uint8_t* original = nullptr; // the bank `reference` copies
};

// The probe over a shared reference, one per thread and kept between calls:
// every check puts the bank's start back, so between checks it equals the
// reference, and a whole bank is not copied per detection.
BankProbe& SharedBankProbe(const PhaseCReferences& refs) {
  thread_local BankProbe probe;
  thread_local const PhaseCReferences* of = nullptr;
  if (of != &refs) {
    probe.reference = refs.bank;
    of = &refs;
  }
  return probe;
}

// `services` are the scan's, looked up once for it rather than for every sector.
bool ReachesBankArea(const EiiBankServices* services, BankProbe& probe, const std::uint8_t* sector,
                     std::uint32_t s) {
  // Without the check no sector is taken for the start of a bank.
  if (services == nullptr || services->checkCurrentPreset == nullptr) return false;
  std::vector<std::uint8_t>& bank = probe.reference;
  const std::size_t n = std::min<std::size_t>(s, bank.size());
  std::copy_n(sector, n, bank.begin());
  const bool reached = services->checkCurrentPreset(bank.data(), bank.size()) == 0;
  std::copy_n(probe.original, n, bank.begin());
  return reached;
}

// A sector of the data met behind what was collected before it: in stage 1
// the collected length, in stage 2 the collection it would extend. The key
// names the sector by its place in the data and is compared by its bytes:
// a copy of the bytes made for every sector looked up cost more than the
// parses the memos save.
struct SectorKey {
  std::size_t behind = 0;
  const std::uint8_t* sector = nullptr;
};
struct SectorKeyHash {
  std::uint32_t s = 0;
  std::size_t operator()(const SectorKey& k) const {
    const std::size_t bytes = std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(k.sector), s));
    return bytes ^ (k.behind * 0x9E3779B97F4A7C15ull);
  }
};
struct SectorKeyEqual {
  std::uint32_t s = 0;
  bool operator()(const SectorKey& a, const SectorKey& b) const {
    return a.behind == b.behind && std::memcmp(a.sector, b.sector, s) == 0;
  }
};
template <typename Value>
using SectorMemo = std::unordered_map<SectorKey, Value, SectorKeyHash, SectorKeyEqual>;

template <typename Value>
SectorMemo<Value> NewSectorMemo(std::uint32_t s) {
  return SectorMemo<Value>(64, SectorKeyHash{s}, SectorKeyEqual{s});
}

// What the scan learnt of one collection of sectors. The parse depends on the
// collected bytes alone, and the scan meets the same bytes again and again
// (the attempts of stage 2 walk the same sectors, blank sectors look alike):
// each distinct collection is parsed, and each accepted one placed for a
// candidate, once. A collection is read into a record only where an attempt
// ends on it and a candidate needs the record (a whole record is large).
struct ParsedCollection {
  struct Placed {
    ResultRecord result;
    std::vector<std::uint32_t> list; // its meta sectors, when placed
  };
  std::size_t id = 0; // what the collections that extend it are kept behind
  std::int32_t validity = 0;
  std::int32_t stray = 0;
  std::map<int, Placed> placed; // by candidate place
};
// Stage 2: a collection of the defect list is the one it extends (0 none
// yet) and its last sector; equal sector sequences reach the same entry.
using CollectionMemo = SectorMemo<ParsedCollection>;
// The validity of a directory collection in stage 1, by the collected length
// and the last sector's bytes: stage 1 walks the data once and only appends
// to what it keeps, so what lies before the sector is the same at the same
// length.
using DirectoryMemo = SectorMemo<std::int32_t>;

// Stage 1 of phase C for one sector size: the directory part, collected
// into `st` from the data. `complete` is whether the whole part was found
// before the bank area; false is returned where a parse failed, with `r`.
bool CollectDirectoryPart(Detector& d, BankProbe& bank, const std::vector<std::uint8_t>& metaReference,
                          std::uint32_t s, ScanState& st, ResultRecord& r, bool* complete) {
  const std::uint8_t* data = d.in.data;
  const std::size_t length = d.in.length;
  DirectoryMemo directories = NewSectorMemo<std::int32_t>(s);
  const std::size_t directoryNeed = (d.v[13] - d.v[0]) / s;
  bool bankReached = false;
  while (st.positions.size() < directoryNeed && st.offset + s <= length) {
    const std::uint8_t* sector = data + st.offset;
    if (IsFillerSector(sector, s) == 1) {
      ++st.skipped;
    } else if (ReachesBankArea(d.bankServices, bank, sector, s)) {
      bankReached = true;
      break;
    } else if (st.collected + s <= st.area.size()) {
      std::copy_n(sector, s, st.area.begin() + static_cast<std::ptrdiff_t>(st.collected));
      auto [known, fresh] = directories.try_emplace({st.collected, sector});
      if (fresh) {
        r = ParseEiiMetaArea(d.ctx, {.extent = 0, .data = st.area.data(), .length = st.collected + s},
                             {.validity = &known->second});
        if (!r.ok()) return false;
      }
      if (known->second == 1) {
        st.positions.push_back(d.v[0] + st.offset);
        st.collected += s;
      } else {
        std::copy_n(metaReference.begin() + static_cast<std::ptrdiff_t>(st.collected), s,
                    st.area.begin() + static_cast<std::ptrdiff_t>(st.collected));
        ++st.skipped;
      }
    }
    st.offset += s;
  }
  *complete = !bankReached && st.positions.size() >= directoryNeed;
  return true;
}

// The record of the scan and the collection it was last read from (null
// when it holds none).
struct ScanRecord {
  EiiFileSystemMeta& record;
  const ParsedCollection* of = nullptr;
};

// One attempt of stage 2: the defect list, collected into `at` from where it
// stands. `accepted` is the collection the walk ended on where the whole list
// was gathered, else null; false is returned where a parse failed, with `r`.
// A new collection that would complete the list is read into the record by
// the same parse: the attempt reads the record of the collection it ends on.
bool CollectDefectList(Detector& d, BankProbe& bank, const std::vector<std::uint8_t>& metaReference,
                       std::uint32_t s, CollectionMemo& defectLists, ScanState& at, ScanRecord& scanRecord,
                       ResultRecord& r, ParsedCollection** accepted) {
  const std::uint8_t* data = d.in.data;
  const std::size_t length = d.in.length;
  const std::size_t defectNeed = d.v[14] - d.v[13];
  std::size_t gathered = 0;
  // One parse serves every candidate of the size, each taking the record
  // with its own format.
  ParsedCollection* last = nullptr;
  std::size_t extended = 0;
  while (gathered < defectNeed && at.offset + s <= length) {
    const std::uint8_t* sector = data + at.offset;
    at.offset += s;
    if (IsFillerSector(sector, s) == 1) {
      ++at.skipped;
      continue;
    }
    if (ReachesBankArea(d.bankServices, bank, sector, s)) break;
    if (at.collected % 512 == 0 && IsConfigTableSector(sector, s) == 1) break;
    if (at.collected + s > at.area.size()) break;
    std::copy_n(sector, s, at.area.begin() + static_cast<std::ptrdiff_t>(at.collected));
    auto [known, fresh] = defectLists.try_emplace({extended, sector});
    ParsedCollection& parsed = known->second;
    if (fresh) {
      parsed.id = defectLists.size();
      const bool completes = gathered + s >= defectNeed;
      if (completes) scanRecord.of = nullptr;
      r = ParseEiiMetaArea(d.ctx, {.extent = 1, .data = at.area.data(), .length = at.collected + s},
                           {.meta = completes ? &scanRecord.record : nullptr, .validity = &parsed.validity,
                            .strayCount = &parsed.stray});
      if (!r.ok()) return false;
      if (parsed.validity != 1) parsed.stray = 0;
      else if (completes) scanRecord.of = &parsed;
    }
    if (parsed.validity == 1) {
      last = &parsed;
      extended = parsed.id;
      at.positions.push_back(d.v[0] + at.offset - s);
      at.collected += s;
      gathered += s;
    } else {
      std::copy_n(metaReference.begin() + static_cast<std::ptrdiff_t>(at.collected), s,
                  at.area.begin() + static_cast<std::ptrdiff_t>(at.collected));
      ++at.skipped;
    }
  }
  *accepted = gathered < defectNeed ? nullptr : last;
  return true;
}

ResultRecord RunPhaseC(Detector& d, DetectionPhase& phase) {
  phase.ran = true;
  std::optional<PhaseCReferences> own;
  std::optional<BankProbe> ownProbe;
  const PhaseCReferences* refs = SharedPhaseCReferences(d.ctx, d.in.imageType, d.v);
  if (refs == nullptr) {
    refs = &own.emplace(BuildPhaseCReferences(d.ctx, d.in.imageType, d.v));
    ownProbe.emplace(BankProbe{refs->bank});
  }
  ResultRecord r = refs->result;
  if (!r.ok()) return r;
  BankProbe& bank = ownProbe ? *ownProbe : SharedBankProbe(*refs);
  bank.original = refs->bank.data();
  d.bankServices = FindService<EiiBankServices>(d.ctx);
  const std::vector<std::uint8_t>& metaReference = refs->meta;

  EiiFileSystemMeta record; // of the collection an attempt ended on (see ScanRecord)
  for (std::uint32_t s : d.sectorSizes) {
    std::vector<int> members;
    for (int place : d.enabled)
      if (d.geometryOf[static_cast<std::size_t>(place)] == place &&
          static_cast<std::uint32_t>(d.formats[static_cast<std::size_t>(place)].sectorSize) == s)
        members.push_back(place);
    if (members.empty()) continue;
    CollectionMemo defectLists = NewSectorMemo<ParsedCollection>(s);
    // Stage 1: the directory part.
    ScanState st;
    st.area = metaReference;
    bool complete = false;
    if (!CollectDirectoryPart(d, bank, metaReference, s, st, r, &complete)) return r;
    if (!complete) continue;

    // Stage 2: the defect list, from up to 126 start points.
    int attempts = 0, successes = 0;
    // Each attempt starts from st. Its area is copied once: an attempt
    // writes only behind the directory part, and every byte it parses
    // there it wrote itself.
    ScanState at = st;
    ScanRecord scanRecord{record};
    while (attempts < kEiiDefectSlots && successes < 5 && !(attempts >= 5 && successes >= 1)) {
      at.offset = st.offset + static_cast<std::size_t>(attempts) * s;
      at.collected = st.collected;
      at.positions = st.positions;
      at.skipped = st.skipped + attempts;
      ++attempts;
      ParsedCollection* accepted = nullptr;
      if (!CollectDefectList(d, bank, metaReference, s, defectLists, at, scanRecord, r, &accepted)) return r;
      if (accepted == nullptr) continue;
      // The walk stopped on the sector that made the collection: it is what
      // was collected. It is read when a candidate is placed or rated.
      bool read = scanRecord.of == accepted;
      SharedRecord shared{record, nullptr};
      const auto readRecord = [&](int member) {
        if (!read) {
          scanRecord.of = nullptr;
          r = ParseEiiMetaArea(d.ctx, {.extent = 1, .data = at.area.data(), .length = at.collected}, {.meta = &record});
          read = r.ok();
          if (read) scanRecord.of = accepted;
        }
        // The record takes each candidate's format in turn.
        record.Format = d.formats[static_cast<std::size_t>(member)];
        return read;
      };
      bool success = false;
      for (const int member : members) {
        auto [place, fresh] = accepted->placed.try_emplace(member);
        ParsedCollection::Placed& placed = place->second;
        if (fresh) {
          if (!readRecord(member)) return r;
          EiiSectorTable table;
          placed.result = MapRecordSectors(d, record, s, &table, false);
          if (placed.result.ok()) placed.list = MetaSectorList(d, table, s);
        }
        r = placed.result;
        if (!r.ok()) {
          // A defect list this candidate cannot place around is not its own.
          r = InitResultRecord();
          continue;
        }
        const std::vector<std::uint32_t>& list = placed.list;
        bool consistent = true;
        for (std::size_t i = 0; i < std::min(list.size(), at.positions.size()); ++i)
          if (at.positions[i] != static_cast<std::uint64_t>(list[i]) * s) consistent = false;
        if (!consistent) continue;
        if (!readRecord(member)) return r;
        r = Rate(d, phase, member, shared, 1, d.badData, false, accepted->stray, at.skipped, list);
        if (!r.ok()) return r;
        if (phase.ratings.back().fits == 1) success = true;
      }
      if (success) ++successes;
    }
  }
  FinishPhase(phase);
  return r;
}

// The status of a choice that found nothing, by its last method.
std::int32_t StatusOfNoChoice(Detector& d, const std::vector<DetectionCandidate>& ratings, int method,
                              bool anyMarked) {
  const DetectionCandidate* firstMarked = nullptr;
  for (const DetectionCandidate& c : ratings)
    if (c.mark > 0) {
      firstMarked = &c;
      break;
    }
  if (method <= 2) {
    if (firstMarked == nullptr) return method + 4;
    if (firstMarked->areaState == 0) return 0;
    if (firstMarked->areaState == 2) return 2;
    const int place = firstMarked->source * kPhysicalSlotCount + firstMarked->slot;
    const PhysicalFormat& f = d.formats[static_cast<std::size_t>(place)];
    if (ValidatePhysicalFormat(d.ctx, 0, f, DefaultHdosCopyFormat(), DefaultFormat23Banks(), DefaultFormat46Banks(),
                               -1, nullptr, nullptr, nullptr) == 0)
      return method + 4;
    return method + 7;
  }
  const bool anyFits = std::any_of(ratings.begin(), ratings.end(), [](const DetectionCandidate& c) { return c.fits == 1; });
  if (!anyFits) return 0;
  return anyMarked ? 18 : 17;
}

} // namespace

int IsFillerSector(const std::uint8_t* bytes, std::size_t length) {
  if (bytes == nullptr || length == 0 || bytes[0] == 0) return 0;
  for (std::size_t i = 1; i < length; ++i)
    if (bytes[i] != bytes[0]) return 0;
  return 1;
}

int IsConfigTableSector(const std::uint8_t* bytes, std::size_t length) {
  if (bytes == nullptr) return 0;
  bool head = false;
  for (std::size_t i = 0; i < 10 && i < length; ++i) head = head || bytes[i] != 0;
  if (!head) return 0;
  for (std::size_t i = 32; i < length; ++i)
    if (bytes[i] != 0) return 0;
  return 1;
}

ResultRecord LoadEiiCandidateFormats(CallContext& ctx, std::array<PhysicalFormat, kEiiCandidatePlaces>* formats,
                                     std::array<PhysicalConfiguration, kPhysicalSlotCount>* configurations) {
  std::array<PhysicalFormat, kEiiCandidatePlaces> f{};
  std::array<PhysicalConfiguration, kPhysicalSlotCount> c{};
  for (int i = 0; i < kEiiCandidatePlaces; ++i) InitPhysicalFormat(ctx, -1, &f[static_cast<std::size_t>(i)]);
  for (int i = 0; i < kPhysicalSlotCount; ++i) {
    ResultRecord r = GetPhysicalFormat(ctx, i, &f[static_cast<std::size_t>(i)]);
    if (!r.ok()) return r;
    r = GetPhysicalConfig(ctx, i, &c[static_cast<std::size_t>(i)]);
    if (!r.ok()) return r;
    if (c[static_cast<std::size_t>(i)].enabled == 1)
      f[static_cast<std::size_t>(i + kPhysicalSlotCount)] = c[static_cast<std::size_t>(i)].format;
  }
  if (formats != nullptr) *formats = f;
  if (configurations != nullptr) *configurations = c;
  return InitResultRecord();
}

namespace {

// The candidates with a usable geometry, their sector sizes, and for each
// the first candidate of the same geometry.
void EnableCandidates(Detector& d) {
  for (int p = 0; p < kEiiCandidatePlaces; ++p) {
    const PhysicalFormat& f = d.formats[static_cast<std::size_t>(p)];
    d.geometryOf[static_cast<std::size_t>(p)] = p;
    // A candidate without a usable geometry cannot be read against.
    if (f.enabled != 1 || f.cylinders < 1 || f.tracks < 1 || f.sectors < 1 || f.sectorSize < 1) continue;
    d.enabled.push_back(p);
    const auto s = static_cast<std::uint32_t>(f.sectorSize);
    if (std::find(d.sectorSizes.begin(), d.sectorSizes.end(), s) == d.sectorSizes.end()) d.sectorSizes.push_back(s);
    for (int q : d.enabled)
      if (q < p && PhysicalFormatsEqual(1, d.formats[static_cast<std::size_t>(q)], f) == 1) {
        d.geometryOf[static_cast<std::size_t>(p)] = q;
        break;
      }
  }
}

// The drive's own geometry marked on the candidates it equals; false when
// none does.
bool MatchOwnGeometry(Detector& d, const LocationRecord& location, const EiiFileSystemDetection& in) {
  if (in.imageType != kImageTypeEmuIIHardDisk || in.geometry == nullptr || IsNumberedPartition(location.addressScheme))
    return false;
  const auto capped = [](std::int64_t x) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(x, 0, 0x7FFFFFFF));
  };
  PhysicalFormat own;
  own.cylinders = (static_cast<std::uint64_t>(in.geometry->Cylinders) >> 32) != 0 ? 0x7FFFFFFF
                                                                                  : capped(in.geometry->Cylinders);
  own.tracks = capped(in.geometry->TracksPerCylinder);
  own.sectors = capped(in.geometry->SectorsPerTrack);
  own.sectorSize = capped(in.geometry->BytesPerSector);
  own.enabled = 1;
  bool matched = false;
  for (int p : d.enabled)
    if (PhysicalFormatsEqual(0, own, d.formats[static_cast<std::size_t>(p)]) == 1) {
      d.ownMatch[static_cast<std::size_t>(p / kPhysicalSlotCount)][static_cast<std::size_t>(p % kPhysicalSlotCount)] = 1;
      matched = true;
    }
  return matched;
}

// The phases of the detection that the medium calls for.
struct DetectionPhases {
  DetectionPhase a, b, c;
  std::int32_t phaseAValidity = 0;
  bool phaseARanPlain = false;
};

ResultRecord RunDetectionPhases(Detector& d, DetectionPhases& ph, ResultRecord r) {
  const bool cylinderData = d.in.cylinderFlags != nullptr && d.in.cylinderBlocks != nullptr;
  if (!d.hd || (!cylinderData && d.badData == 0)) {
    r = RunPhaseA(d, ph.a, &ph.phaseAValidity);
    if (!r.ok()) return r;
    ph.phaseARanPlain = d.badData == 0;
  }
  if (!ph.a.fitting && d.hd && cylinderData) {
    r = RunPhaseB(d, ph.b);
    if (!r.ok()) return r;
  }
  if (!ph.a.fitting && !ph.b.fitting && d.hd && d.badData == 1 && !ph.b.ran) {
    r = RunPhaseC(d, ph.c);
    if (!r.ok()) return r;
  }
  // An image whose bad sectors are not included and that has no additional
  // cylinder holds its meta area as it lies.
  if (!ph.a.ran && !ph.b.ran && d.hd && d.badData == 0) {
    r = RunPhaseA(d, ph.a, &ph.phaseAValidity);
    if (!r.ok()) return r;
    ph.phaseARanPlain = true;
  }
  return r;
}

// The candidate chosen by the method (and by the fallback's method), or the
// status of no choice.
std::optional<std::size_t> ChooseRatedCandidate(Detector& d, DetectionPhase& used, int method, int fallBack,
                                                std::int32_t* status) {
  std::optional<std::size_t> chosen;
  while (true) {
    bool anyMarked = false;
    for (DetectionCandidate& x : used.ratings) {
      x.mark = 0;
      switch (method) {
      case 0: x.mark = d.ownMatch[static_cast<std::size_t>(x.source)][static_cast<std::size_t>(x.slot)] == 1 ? 1 : 0; break;
      case 1: x.mark = x.source == 0 && x.defaultFlag == 1 ? 1 : 0; break;
      case 2: x.mark = x.source == 1 && x.defaultFlag == 1 ? 1 : 0; break;
      case 3: x.mark = x.source == 0 ? 1 : 0; break;
      default: x.mark = x.source == 0 ? 1 : 2; break;
      }
      anyMarked = anyMarked || x.mark > 0;
    }
    SortRatings(used.ratings);
    for (std::size_t i = 0; i < used.ratings.size() && !chosen; ++i)
      if (used.ratings[i].mark > 0 && used.ratings[i].fits == 1) chosen = i;
    if (chosen) {
      *status = 1;
      return chosen;
    }
    if (method != 4 && fallBack == 1) {
      method = 4;
      continue;
    }
    *status = StatusOfNoChoice(d, used.ratings, method, anyMarked);
    return chosen;
  }
}

// The chosen (or first) candidate's meta area and record handed out.
ResultRecord HandOutChosenArea(Detector& d, const DetectionPhase& used, std::size_t chosen, int usedNumber,
                               const EiiFileSystemDetectionOutputs& out) {
  const int number = used.ratings[chosen].number;
  const auto node = std::find_if(used.nodes.begin(), used.nodes.end(),
                                 [number](const RatedRecord& n) { return n.number == number; });
  if (node == used.nodes.end()) {
    std::string sampler;
    (void)GetSamplerTypeName(d.ctx, kSamplerEmulatorII,
                             {.wording = {.form = kLongName, .keepPunctuation = kKeepPunctuation}}, nullptr, &sampler,
                             nullptr); // name only
    return MakeResult(2495, 'F',
                      Format("Inconsistency error. %s filesystem reference can not be found in memory. Reasoncode "
                             "is %d/%d. QORV can not continue",
                             sampler.c_str(), static_cast<int>(chosen), usedNumber));
  }
  const auto index = static_cast<std::size_t>(node - used.nodes.begin());
  const std::vector<std::uint8_t> area =
      CollectMetaArea(d, used.sectorLists[index], static_cast<std::uint32_t>(std::max(node->format.sectorSize, 0)));
  std::copy(area.begin(), area.end(), out.metaArea);
  if (out.metaLength != nullptr) *out.metaLength = d.v[1];
  if (out.meta != nullptr) {
    *out.meta = *node->kept;
    out.meta->Format = node->format;
  }
  return InitResultRecord();
}

} // namespace

ResultRecord DetectEiiFileSystem(CallContext& ctx, const LocationRecord& location, const EiiFileSystemDetection& in,
                                 const EiiFileSystemDetectionOutputs& out) {
  Detector d{ctx, location, in, {}, {}, 0, false, {}, {}, {}, {}, {}, {}};
  int ownGeometry = Prefs().EiiGeometryMethod == 1 ? 1 : 0;
  int mode = std::clamp(Prefs().EiiGeometrySource, 0, 3);
  if (in.methodOverride >= 1 && in.methodOverride <= 4) {
    mode = in.methodOverride - 1;
    ownGeometry = 0;
  }
  const int fallBack = Prefs().EiiGeometryFallback == 0 ? 0 : 1;
  InitDetailTextRecord(ctx, &d.words);
  DescribeLocation(ctx, location, &d.words);
  const ImageType t = in.imageType;
  if (t != kImageTypeEmuIIHardDisk && t != kImageTypeEmuIIHardDiskImage && t != kImageTypeEmuIIFloppyImage &&
      t != kImageTypeEmuIIOs && t != kImageTypeEmuIIHxcImage)
    return MakeResult(2489, 'F',
                      Format("Internal error. Wrong image type, detection of file system %s %s %s is not possible. "
                             "Reasoncode is %d. QORV can not continue",
                             d.words.preposition.c_str(), d.words.noun.c_str(), d.words.taggedName.c_str(), t.value()));
  d.badData = (t == kImageTypeEmuIIHardDisk || t == kImageTypeEmuIIHardDiskImage) ? GetEiiImageClassFlag(ctx, t) : 0;
  ResultRecord r = GetEiiFileSystemInfo(ctx, kImageTypeEmuIIHardDisk, &d.v);
  if (!r.ok()) return r;
  if (in.data == nullptr || in.length == 0 || out.metaArea == nullptr) {
    if (out.found != nullptr) *out.found = 0;
    return r;
  }
  if ((d.badData == 0 && in.length != d.v[1]) || (d.badData == 1 && in.length != d.v[16]))
    return MakeResult(2490, 'F',
                      Format("Internal error. Detection of file system %s %s %s is not possible. Reasoncode is "
                             "%d/%d. QORV can not continue",
                             d.words.preposition.c_str(), d.words.noun.c_str(), d.words.taggedName.c_str(),
                             static_cast<int>(in.length), d.badData));
  int kind = 0;
  r = GetImageTypeObjectKind(ctx, t, kind);
  if (!r.ok()) return r;
  d.hd = kind == kKindHardDisk || kind == kKindHardDiskImage;

  r = LoadEiiCandidateFormats(ctx, &d.formats, &d.configs);
  if (!r.ok()) return r;
  EnableCandidates(d);
  if (!MatchOwnGeometry(d, location, in)) ownGeometry = 0;

  DetectionPhases ph;
  r = RunDetectionPhases(d, ph, r);
  if (!r.ok()) return r;
  DetectionPhase* used = nullptr;
  int usedNumber = 0;
  const std::array<std::pair<DetectionPhase*, int>, 3> order{{{&ph.a, 1}, {&ph.b, 2}, {&ph.c, 3}}};
  for (const auto& [phase, number] : order)
    if (phase->ran && !phase->ratings.empty()) {
      used = phase;
      usedNumber = number;
    }

  std::int32_t found = 0, status = 0;
  if (used == nullptr) {
    // A valid area with no candidate to read it by is still not found.
    status = ph.phaseARanPlain && ph.phaseAValidity != 1 ? ph.phaseAValidity : 0;
  } else {
    const int method = ownGeometry == 1 ? 0 : mode == 0 ? 4 : mode == 1 ? 1 : mode == 2 ? 3 : 2;
    const std::optional<std::size_t> chosen = ChooseRatedCandidate(d, *used, method, fallBack, &status);
    if (chosen) found = 1;
    const ResultRecord handed = HandOutChosenArea(d, *used, chosen.value_or(0), usedNumber, out);
    if (!handed.ok()) return handed;
  }
  if (out.found != nullptr) *out.found = found;
  if (out.status != nullptr) *out.status = status;
  return r;
}

} // namespace qorv
