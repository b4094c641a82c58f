#include "filesys/hd_save.h"

#include <algorithm>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "base/byte_access.h"
#include "base/format.h"
#include "catalogue/code_maps.h"
#include "catalogue/family_areas.h"
#include "catalogue/image_types.h"
#include "catalogue/os_parts.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "filesys/bank_index.h"
#include "filesys/fs_check.h"
#include "filesys/index_summary.h"
#include "filesys/medium_reading.h"
#include "filesys/emu2/emu2_fs_transfer.h"
#include "filesys/emu2/emu2_meta.h"
#include "filesys/os_services.h"
#include "filesys/neighbour_services.h"
#include "records/bank_record.h"
#include "records/disk_index.h"
#include "records/os_info.h"
#include "media/disk_access.h"
#include "media/location_text.h"
#include "media/medium.h"
#include "prefs/store_utils.h"

namespace qorv {

namespace {

constexpr std::uint32_t kSector = 512;
constexpr std::size_t kMasterIndexBytes = 1024;
constexpr std::size_t kEmaxINamesBytes = 512;
constexpr std::size_t kEmaxINameSlot = 13;
constexpr std::int32_t kEmaxIBankCount = 35;
constexpr std::uint32_t kEmaxIBankBytes = 552960;

// Everything the operation learns about the disk and the bank before it
// changes anything.
struct SaveSetup {
  DetailTextRecord words;
  bool raw = false;
  std::uint8_t model = 0;
  OsAreaLayout areas;
  SamplerType samplerType{};
  bool osPart = false;
  OsFileKindInfo part;
};

std::string TrimmedName(CallContext& ctx, const std::string& name) { return StripCharacter(ctx, name, ' ', 1); }

// "Problem <what> <noun> <name>. Reasoncode is ..."
ResultRecord MediumProblem(std::int32_t code, const char* what, const SaveSetup& s, const MediumHandle& medium,
                        plat::DWORD error) {
  return MakeResult(code, 'E',
                    Format("Problem %s %s %s. Reasoncode is %u.%s", what, s.words.noun.c_str(), s.words.taggedName.c_str(),
                           static_cast<unsigned>(SplitAppErrorValue(error)), medium.lastResult.text.c_str()));
}

// A free cluster inside a part's reserved area goes to that part only.
bool MayTakeCluster(const OsAreaLayout& areas, std::uint32_t c, std::int32_t number) {
  for (int i = 0; i < areas.Count && i < 3; ++i) {
    const std::size_t a = static_cast<std::size_t>(i);
    const bool inside = static_cast<int>(c) >= areas.FirstCluster[a] && static_cast<int>(c) <= areas.LastCluster[a];
    if (inside && areas.Code[a] != number) return false;
  }
  return true;
}

// The texts, the kind of medium and the model of the disk.
ResultRecord PrepareMedium(CallContext& ctx, const BankReadingContext* context, SaveSetup& s) {
  if (context == nullptr)
    return MakeResult(kImageInfoMissing);
  const DiskIndexData& summary = context->indexData;
  InitDetailTextRecord(ctx, &s.words);
  DescribeLocation(ctx, summary.location, &s.words);
  int kind = 0;
  ResultRecord r = GetImageTypeObjectKind(ctx, summary.location.imageType, kind);
  if (!r.ok()) return r;
  s.raw = IsPhysicalDiskKind(kind) == 1;
  if (s.raw && LocationSectorSize(summary.location) > kSector)
    return MakeResult(kSectorSizeTooLarge,
                      Format(kSectorSizeTooLargeText,
                             s.words.noun.c_str(), s.words.taggedName.c_str(),
                             static_cast<int>(LocationSectorSize(summary.location))));
  s.model = summary.mediumModel;
  if (!s.raw) return CheckHdImageComplete(ctx, summary);
  return r;
}

ResultRecord UnknownModel(const SaveSetup& s) {
  return MakeResult(4711, 'F',
                    Format("Internal error. Banks can not be saved %s %s %s. Reasoncode is %d. QORV can not "
                           "continue",
                           s.words.preposition.c_str(), s.words.noun.c_str(), s.words.taggedName.c_str(),
                           static_cast<int>(s.model)));
}

ResultRecord Prepare(CallContext& ctx, const BankHeader& bank, const BankReadingContext* context, SaveSetup& s) {
  ResultRecord r = PrepareMedium(ctx, context, s);
  if (!r.ok()) return r;
  const DiskIndexData& summary = context->indexData;
  if (s.model == kModelEmuII) {
    std::uint32_t size = 0;
    r = GenerateSamplerFileSystem(ctx,
                                  {.directoryOnly = 0, .sourceMode = 2, .imageType = summary.location.imageType,
                                   .indexData = &summary, .entries = &context->entries},
                                  nullptr, &size, nullptr);
    if (!r.ok()) return r;
  } else if (s.model != kModelEmaxI && s.model != kModelEmaxII && s.model != kModelEmuIII) {
    return UnknownModel(s);
  }
  if (s.model == kModelEmaxII || s.model == kModelEmuIII) {
    r = GetOsAreaLayout(ctx, 1, summary.location.imageType, summary.clusterSize, &s.areas);
    if (!r.ok()) return r;
  }
  s.samplerType = SamplerTypeOfCode(ctx, bank.samplerCode);
  s.osPart = MatchOsFileKind(ctx, bank.bankNumber, bank.samplerCode, 1, 0) == 1;
  if (s.osPart) {
    r = GetOsFileKindName(ctx, 1, bank.bankNumber, s.samplerType, static_cast<std::uint32_t>(bank.osPartSize), 1,
                          &s.part);
    if (!r.ok()) return r;
  }
  return InitResultRecord();
}

// The entry a removal looks for: in use (and not being restored), with the
// number and the name.
int FindUsedEntry(CallContext& ctx, const DiskIndexEntryList& entries, int number, const std::string& name) {
  const std::string wanted = TrimmedName(ctx, name);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const DiskIndexEntry& e = entries[i];
    if (e.number == number && e.state != 0 && e.state != 'R' && TrimmedName(ctx, e.name) == wanted)
      return static_cast<int>(i);
  }
  return -1;
}

void ReleaseChain(const DiskIndexEntry& entry, ClusterChain& clusters) {
  for (const std::uint32_t c : ListChainClusters(clusters, entry.firstCluster, entry.clusterCount))
    clusters[c - 1].value = 0;
}

ResultRecord ApplyRemove(CallContext& ctx, const SaveSetup& s, const BankHeader& bank, DiskIndexEntryList& entries,
                         ClusterChain& clusters) {
  struct PartRef {
    int code;
    std::string name;
    bool main;
  };
  std::vector<PartRef> parts;
  parts.push_back({bank.bankNumber, s.osPart ? s.part.Name : bank.name, !s.osPart || s.part.Required == 1});
  bool mainExists = false;
  if (s.osPart) {
    for (int i = 0; i < s.part.RelatedCount; ++i) {
      const std::size_t at = static_cast<std::size_t>(i);
      if (s.part.RelatedKinds[at] != s.samplerType) continue;
      const bool relatedMain = s.part.RelatedRequired[at] == 1;
      // A main part takes its dependent parts along; a dependent part only
      // asks whether its main part is there.
      if (parts[0].main && !relatedMain) parts.push_back({s.part.RelatedCodes[at], s.part.RelatedNames[at], false});
      if (!parts[0].main && relatedMain && !mainExists)
        mainExists = FindUsedEntry(ctx, entries, s.part.RelatedCodes[at], s.part.RelatedNames[at]) >= 0;
    }
  }
  for (std::size_t p = 0; p < parts.size(); ++p) {
    const int at = FindUsedEntry(ctx, entries, parts[p].code, parts[p].name);
    if (at < 0) {
      if (p == 0 && !(s.osPart && !parts[0].main && mainExists))
        return MakeResult(56, 'E',
                          Format("Banknumber %d can not be deleted on %s %s - it does not exist.", bank.bankNumber,
                                 s.words.noun.c_str(), s.words.taggedName.c_str()));
      continue;
    }
    DiskIndexEntry& e = entries[static_cast<std::size_t>(at)];
    if (s.model == kModelEmaxII || s.model == kModelEmuIII) ReleaseChain(e, clusters);
    e.state = kSlotFree;
    if (s.model == kModelEmuII && !s.osPart) e.name = "Null Preset ";
  }
  return InitResultRecord();
}

// Entries the bank index area holds (Emax-I: the bank numbers of its map).
std::size_t EntryCapacity(const DiskIndexData& summary) {
  if (summary.dataStart <= summary.bankIndexStart) return 0;
  return (summary.dataStart - summary.bankIndexStart) / 32;
}

ResultRecord IndexFull(const SaveSetup& s, int number) {
  return MakeResult(4712, 'E',
                    Format("Bank %d can not be saved %s %s %s: its bank index has no room for another bank.", number,
                           s.words.preposition.c_str(), s.words.noun.c_str(), s.words.taggedName.c_str()));
}

bool IsEmaxINumber(int number) { return (number >= 1 && number <= kEmaxIBankCount) || number == kEntryEmaxOs; }

ResultRecord ApplySave(CallContext& ctx, const SaveSetup& s, const BankHeader& bank, const BankReadingContext& context,
                       int backedUp, const std::set<std::uint32_t>& avoid, DiskIndexEntryList& entries,
                       ClusterChain& clusters, std::uint32_t* highest) {
  const DiskIndexData& summary = context.indexData;
  if (s.osPart) {
    int fits = 0;
    std::uint32_t first = 0;
    ResultRecord r =
        CallCheckOsAreaBanks(ctx, bank.bankNumber, static_cast<std::uint32_t>(bank.osPartSize), context, &fits, &first);
    if (!r.ok()) return r;
    if (fits != 1)
      return MakeResult(2312, 'E',
                        Format("There's no space available on %s %s for saving an operating system to it",
                               s.words.noun.c_str(), s.words.taggedName.c_str()));
  }
  if (s.model == kModelEmaxI && !IsEmaxINumber(bank.bankNumber))
    return MakeResult(4713, 'E',
                      Format("Bank number %d can not be saved %s %s %s. Reasoncode is %d.", bank.bankNumber,
                             s.words.preposition.c_str(), s.words.noun.c_str(), s.words.taggedName.c_str(),
                             kEmaxIBankCount));
  auto freeWith = [&](bool sameNumber) {
    return std::find_if(entries.begin(), entries.end(), [&](const DiskIndexEntry& e) {
      return e.state == kSlotFree && (!sameNumber || e.number == bank.bankNumber);
    });
  };
  auto it = freeWith(true);
  if (it == entries.end() && s.model == kModelEmuII)
    return MakeResult(2403, 'F',
                      Format("Inconsistency error. Bank can not be saved because the bank location is missing %s "
                             "%s %s. Reasoncode is %d. QORV can not continue",
                             s.words.preposition.c_str(), s.words.noun.c_str(), s.words.taggedName.c_str(),
                             bank.bankNumber));
  if (it == entries.end()) it = freeWith(false);
  if (it == entries.end()) {
    if (s.model != kModelEmaxI && entries.size() + 1 > EntryCapacity(summary)) return IndexFull(s, bank.bankNumber);
    entries.push_back(DiskIndexEntry{});
    it = entries.end() - 1;
  }
  DiskIndexEntry& e = *it;
  e = DiskIndexEntry{};
  e.number = bank.bankNumber;
  e.name = bank.name.substr(0, 16);
  e.state = s.model == kModelEmaxI || s.model == kModelEmuII || bank.bankNumber == kEntryOverlayBank || backedUp == 1
                ? kSlotBackedUp
                : kSlotNeedsBackup;
  int found = 0;
  const int typeCode = MapBankSamplerCode(bank.samplerCode, &found);
  e.typeCode = static_cast<std::uint8_t>(found == 1 ? typeCode : 0);
  if (s.model == kModelEmuII) return InitResultRecord();

  const std::uint32_t C = summary.clusterSize;
  if (s.model == kModelEmaxI) {
    const bool os = bank.bankNumber == kEntryEmaxOs;
    e.clusterCount = os ? kEmaxIOsClusters : kEmaxIBankClusters;
    e.lastClusterBytes = C;
    e.size = os ? kEmaxOsArea : kEmaxIBankBytes;
    e.firstCluster = os ? 1 : bank.bankNumber == 1 ? 47 : 201 + static_cast<std::uint32_t>(bank.bankNumber - 2) * 137;
    *highest = os ? 200 : bank.bankNumber == 1 ? 183 : 200 + static_cast<std::uint32_t>(bank.bankNumber - 1) * 137;
    return InitResultRecord();
  }
  const std::uint64_t n = GetHdBankBytes(ctx, bank, s.model);
  const std::uint64_t need = std::max<std::uint64_t>(1, (n + C - 1) / C);
  e.size = static_cast<std::uint32_t>(n);
  e.clusterCount = static_cast<std::uint32_t>(need);
  e.lastClusterBytes = n % C == 0 || (s.osPart && s.part.MainCodeFlag == 1) ? C : static_cast<std::uint32_t>(n % C);

  const std::uint32_t N = static_cast<std::uint32_t>(std::min<std::size_t>(clusters.size(), summary.clusterCount));
  auto allowed = [&](std::uint32_t c) {
    return clusters[c - 1].value == 0 && MayTakeCluster(s.areas, c, bank.bankNumber);
  };
  const std::uint32_t start = 1;
  std::vector<std::uint32_t> taken;
  for (std::uint32_t c = start; c <= N && taken.size() < need; ++c)
    if (allowed(c) && avoid.count(c) == 0) taken.push_back(c);
  if (taken.size() < need) {
    taken.clear();
    for (std::uint32_t c = start; c <= N && taken.size() < need; ++c)
      if (allowed(c)) taken.push_back(c);
  }
  if (taken.size() < need)
    return MakeResult(65, 'E',
                      Format("Not enough empty clusters %s %s.", s.words.preposition.c_str(),
                             s.words.mediumNoun.c_str()));
  e.firstCluster = taken.front();
  for (std::size_t i = 0; i + 1 < taken.size(); ++i) clusters[taken[i] - 1].value = static_cast<std::int32_t>(taken[i + 1]);
  clusters[taken.back() - 1].value = kChainEnd;
  *highest = taken.back();
  return InitResultRecord();
}

// The structures as they will stand on the disk.
struct IndexImage {
  std::vector<std::uint8_t> map;   // cluster map, or the bank map of an Emax-I disk
  std::vector<std::uint8_t> names; // name table, or the names of an Emax-I disk
  std::vector<std::uint8_t> index; // bank index (not on Emax-I disks)
  std::uint32_t entrySectors = 0;
  // A disk of several folders gets only the bank-index sectors that change.
  struct Sector {
    std::uint32_t at = 0;
    std::vector<std::uint8_t> bytes;
  };
  bool bySector = false;
  std::vector<Sector> sectors;
};

std::vector<const DiskIndexEntry*> WrittenEntries(const DiskIndexEntryList& entries) {
  std::vector<const DiskIndexEntry*> written;
  for (const DiskIndexEntry& e : entries)
    if (e.number != kEntryPlaceholder) written.push_back(&e);
  return written;
}

void PutIndexRecord(ByteWriter& w, std::size_t at, const DiskIndexEntry& e, std::size_t width) {
  w.PutText(at, width, e.name.substr(0, width), ' ');
  w.PutU8(at + 17, static_cast<std::uint8_t>(e.number & 0xFF));
  w.PutLe16(at + 18, e.firstCluster);
  w.PutLe16(at + 20, e.clusterCount);
  w.PutLe16(at + 22, (e.lastClusterBytes + kSector - 1) / kSector);
  w.PutLe16(at + 24, e.lastClusterBytes % kSector == 0 ? kSector : e.lastClusterBytes % kSector);
  w.PutU8(at + 26, e.state);
}

void BuildClusterMap(const DiskIndexData& summary, const ClusterChain& clusters, IndexImage& out) {
  out.map.assign(summary.nameTableStart - summary.clusterMapStart, 0);
  ByteWriter map(out.map);
  for (std::size_t k = 0; 2 * k + 1 < out.map.size(); ++k) {
    std::uint32_t value = 0x8000;
    if (k >= 1 && k <= summary.clusterCount && k <= clusters.size()) {
      const std::int32_t v = clusters[k - 1].value;
      value = v == kChainEnd ? 0x7FFFu : static_cast<std::uint32_t>(v) & 0xFFFFu;
    }
    map.PutLe16(2 * k, value);
  }
}

// Lists the sectors in the name table's slots from byte 18 on. A slot behind
// the list is cleared (0xFFFF) only when it names a bank-index sector, so
// that no reader takes it; the table's other bytes stay as the disk holds
// them (real disks fill unused entries with 0x00 or with 0xFF).
void PutSectorList(const DiskIndexData& summary, std::vector<std::uint8_t>& names, std::size_t slots,
                   const std::vector<std::uint32_t>& sectors) {
  const std::uint32_t first = summary.bankIndexStart / kSector;
  const std::uint32_t end = summary.dataStart / kSector;
  ByteWriter w(names);
  for (std::size_t i = 0; i < slots; ++i) {
    const std::size_t at = 18 + 2 * i;
    if (i < sectors.size()) {
      w.PutLe16(at, sectors[i]);
      continue;
    }
    const std::uint32_t v = ByteReader(names).GetLe16(at);
    if (v >= first && v < end) w.PutLe16(at, 0xFFFFu);
  }
}

// `table` is the name table as the disk holds it (empty when not read).
ResultRecord BuildImage(const SaveSetup& s, const DiskIndexData& summary, std::span<const std::uint8_t> table,
                        const DiskIndexEntryList& entries, const ClusterChain& clusters, IndexImage& out) {
  const std::vector<const DiskIndexEntry*> written = WrittenEntries(entries);
  if (s.model == kModelEmaxI) {
    out.map.assign(summary.bankIndexStart - summary.nameTableStart, 0);
    out.names.assign(kEmaxINamesBytes, 0);
    ByteWriter map(out.map), names(out.names);
    for (const DiskIndexEntry* e : written) {
      if (!IsEmaxINumber(e->number)) return IndexFull(s, e->number);
      const int slot = e->number == kEntryEmaxOs ? 0 : e->number;
      if (e->state != kSlotFree) map.PutU8(static_cast<std::size_t>(slot), e->state == kSlotBackedUp ? 1 : 2);
      if (slot != 0) names.PutText(kEmaxINameSlot * static_cast<std::size_t>(slot), 12, e->name.substr(0, 12));
    }
    names.PutText(0, 6, "Floppy");
    return InitResultRecord();
  }
  if (written.size() > EntryCapacity(summary)) return IndexFull(s, written.back()->number);
  const bool emu3 = s.model == kModelEmuIII;
  out.index.assign(summary.dataStart - summary.bankIndexStart, 0);
  ByteWriter index(out.index);
  for (std::size_t i = 0; i < written.size(); ++i) PutIndexRecord(index, 32 * i, *written[i], emu3 ? 16 : 14);
  BuildClusterMap(summary, clusters, out);
  const std::size_t tableSize = summary.bankIndexStart - summary.nameTableStart;
  out.entrySectors = static_cast<std::uint32_t>((written.size() + 15) / 16);
  if (table.size() >= tableSize && tableSize >= 18) {
    // The disk keeps its name table but for the sector list (and, on an
    // Emax II disk, the table's header).
    out.names.assign(table.begin(), table.begin() + static_cast<std::ptrdiff_t>(tableSize));
    if (!emu3) {
      ByteWriter head(out.names);
      head.PutText(0, 16, "Designed by K&T.");
      head.PutU8(16, 0x00);
      head.PutU8(17, 0x40);
    }
    std::vector<std::uint32_t> sectors;
    for (std::uint32_t i = 0; i < out.entrySectors; ++i) sectors.push_back(summary.bankIndexStart / kSector + i);
    if (18 + 2 * sectors.size() > tableSize) return IndexFull(s, written.back()->number);
    PutSectorList(summary, out.names, (tableSize - 18) / 2, sectors);
    if (index.overrun()) return IndexFull(s, written.back()->number);
    // Only the sectors the entries fill are written: the others of the area
    // are listed by no folder and keep what the disk holds in them.
    if (table.size() >= summary.dataStart - summary.nameTableStart) {
      out.bySector = true;
      for (std::uint32_t i = 0; i < out.entrySectors; ++i) {
        const std::size_t at = static_cast<std::size_t>(i) * kSector;
        out.sectors.push_back(IndexImage::Sector{
            summary.bankIndexStart + i * kSector,
            std::vector<std::uint8_t>(out.index.begin() + static_cast<std::ptrdiff_t>(at),
                                      out.index.begin() + static_cast<std::ptrdiff_t>(at + kSector))});
      }
    }
    return InitResultRecord();
  }
  out.names.assign(tableSize, 0xFF);
  ByteWriter names(out.names);
  names.PutText(0, 16, "Designed by K&T.");
  names.PutU8(16, 0x00);
  names.PutU8(17, 0x40);
  for (std::uint32_t i = 0; i < out.entrySectors; ++i) names.PutLe16(18 + 2 * i, summary.bankIndexStart / kSector + i);
  if (index.overrun() || names.overrun()) return IndexFull(s, written.back()->number);
  return InitResultRecord();
}

// The medium of one phase: the context's open one, or one opened here.
class PhaseMedium {
public:
  PhaseMedium(CallContext& ctx, BankReadingContext& context, const SaveSetup& s) : ctx_(ctx), context_(context), s_(s) {}
  ~PhaseMedium() {
    if (own_) (void)CloseMedium(ctx_, os_, &medium_); // only after a failure already reported
  }
  ResultRecord Open(bool write, std::int32_t code) {
    if (context_.indexLoaded == 1) {
      os_ = context_.osHandle;
      medium_ = context_.medium;
      return InitResultRecord();
    }
    const LocationRecord& l = context_.indexData.location;
    InitMediumHandle(ctx_, &medium_);
    medium_.imageType = l.imageType;
    medium_.addressScheme = l.addressScheme;
    const plat::DWORD access = write ? plat::GENERIC_READ | plat::GENERIC_WRITE : plat::GENERIC_READ;
    const plat::DWORD share = write || s_.raw ? 1 : 7;
    os_ = s_.raw ? OpenMedium(ctx_, l.device.path, access, share, nullptr, plat::OPEN_EXISTING,
                              plat::FILE_FLAG_WRITE_THROUGH, 0, &medium_)
                 : OpenMedium(ctx_, l.fullPath, access, share, nullptr, plat::OPEN_EXISTING,
                              plat::FILE_ATTRIBUTE_NORMAL, 0, &medium_);
    if (os_ == plat::INVALID_HANDLE_VALUE)
      return MediumProblem(code, "opening", s_, medium_, plat::GetLastError());
    own_ = true;
    return InitResultRecord();
  }
  ResultRecord Size(std::int32_t code, std::uint64_t* size) {
    if (s_.raw) {
      *size = context_.indexData.mediumSize;
      return InitResultRecord();
    }
    std::int64_t n = 0;
    if (GetMediumSize(ctx_, os_, &n, &medium_) == plat::FALSE)
      return MediumProblem(code, "reading size of", s_, medium_, plat::GetLastError());
    *size = static_cast<std::uint64_t>(n);
    return InitResultRecord();
  }
  ResultRecord Read(std::uint64_t at, std::span<std::uint8_t> bytes, std::int32_t seekCode, std::int32_t readCode,
                    const char* readWhat) {
    if (SeekMedium(ctx_, os_, static_cast<std::int64_t>(at), nullptr, plat::FILE_BEGIN, &medium_) == plat::FALSE)
      return MediumProblem(seekCode, "initializing reading", s_, medium_,
                        plat::GetLastError());
    plat::DWORD got = 0;
    if (ReadMedium(ctx_, os_, bytes.data(), static_cast<plat::DWORD>(bytes.size()), &got, nullptr, &medium_) ==
        plat::FALSE)
      return MediumProblem(readCode, readWhat, s_, medium_, plat::GetLastError());
    if (got != bytes.size()) return MediumProblem(readCode, readWhat, s_, medium_, plat::ERROR_HANDLE_EOF);
    return InitResultRecord();
  }
  // From now on each write first keeps the bytes it overwrites, so that
  // Undo can put them back.
  void Journal() { journal_ = true; }
  ResultRecord Write(std::uint64_t at, std::span<const std::uint8_t> bytes, std::int32_t seekCode,
                     std::int32_t writeCode, const char* writeWhat) {
    if (journal_) {
      Overwritten old{at, std::vector<std::uint8_t>(bytes.size(), 0), seekCode, writeCode, writeWhat};
      ResultRecord r = Read(at, old.bytes, seekCode, 2547, "reading bank map index of");
      if (!r.ok()) return r;
      overwritten_.push_back(std::move(old));
    }
    return Put(at, bytes, seekCode, writeCode, writeWhat);
  }
  // After a failed write: what the journaled writes overwrote goes back,
  // the last first (the failed one too, which may have written part), so
  // that no cluster stays marked for a bank the index does not list. A
  // write that fails again is added to the result.
  void Undo(ResultRecord& r) {
    for (auto it = overwritten_.rbegin(); it != overwritten_.rend(); ++it) {
      const ResultRecord back = Put(it->at, it->bytes, it->seekCode, it->writeCode, it->writeWhat);
      if (!back.ok()) AppendSecondaryFailure(r, back);
    }
    overwritten_.clear();
  }
  plat::HANDLE handle() const { return os_; }
  MediumHandle* medium() { return &medium_; }
  // Ends the phase: the context keeps its medium's state; one opened here is closed.
  void Close(std::int32_t code, ResultRecord& r) {
    if (!own_) {
      context_.medium = medium_;
      return;
    }
    own_ = false;
    if (CloseMedium(ctx_, os_, &medium_) == plat::FALSE)
      AppendSecondaryFailure(
          r, MediumProblem(code, "closing", s_, medium_, plat::GetLastError()));
  }

private:
  struct Overwritten {
    std::uint64_t at = 0;
    std::vector<std::uint8_t> bytes;
    std::int32_t seekCode = 0, writeCode = 0;
    const char* writeWhat = "";
  };

  ResultRecord Put(std::uint64_t at, std::span<const std::uint8_t> bytes, std::int32_t seekCode,
                   std::int32_t writeCode, const char* writeWhat) {
    if (SeekMedium(ctx_, os_, static_cast<std::int64_t>(at), nullptr, plat::FILE_BEGIN, &medium_) == plat::FALSE)
      return MediumProblem(seekCode, "initializing reading", s_, medium_,
                        plat::GetLastError());
    plat::DWORD put = 0;
    if (WriteMedium(ctx_, os_, bytes.data(), static_cast<plat::DWORD>(bytes.size()), &put, nullptr, &medium_) ==
        plat::FALSE)
      return MediumProblem(writeCode, writeWhat, s_, medium_, plat::GetLastError());
    // A write that stops short ran out of room.
    if (put != bytes.size()) return MediumProblem(writeCode, writeWhat, s_, medium_, plat::ERROR_DISK_FULL);
    return InitResultRecord();
  }

  CallContext& ctx_;
  BankReadingContext& context_;
  const SaveSetup& s_;
  plat::HANDLE os_ = plat::INVALID_HANDLE_VALUE;
  MediumHandle medium_;
  bool own_ = false;
  bool journal_ = false;
  std::vector<Overwritten> overwritten_;
};

// The folders of an Emulator III disk. Its name table holds one 32-byte
// entry per folder: the name, 0x00, a mark, and the numbers of up to seven
// bank-index sectors (0xFFFF unused); entries not in use are all 0xFF or
// all 0x00. A disk of one folder may list more sectors than its entry
// holds: they run on into the entries behind it, so only an entry with a
// name counts as a folder.
constexpr std::size_t kFolderEntryBytes = 32;
constexpr std::size_t kFolderSectorSlots = 7;
constexpr std::size_t kRecordBytes = 32;
constexpr std::size_t kSavedRecordsPerSector = 16;

struct FolderRecord {
  std::uint32_t at = 0; // position of the record on the medium
  DiskIndexEntry entry; // as the disk holds it
};

struct FolderLayout {
  bool several = false;
  std::vector<std::uint8_t> bytes;       // name table and bank index as the disk holds them
  std::vector<std::uint32_t> ownSectors; // the first folder's sectors, in its order
  std::set<std::uint32_t> listed;        // the sectors any folder lists
  std::vector<FolderRecord> others;      // the entries of the other folders' sectors
};

bool IsFolderEntry(std::span<const std::uint8_t> entry) {
  for (std::size_t i = 0; i < 16; ++i)
    if (entry[i] < 0x20 || entry[i] > 0x7E) return false;
  return entry[16] == 0x00;
}

bool SameRecord(const DiskIndexEntry& a, const DiskIndexEntry& b, bool withName) {
  return a.number == b.number && a.firstCluster == b.firstCluster && a.clusterCount == b.clusterCount &&
         a.lastClusterBytes == b.lastClusterBytes && a.state == b.state && (!withName || a.name == b.name);
}

ResultRecord UnknownFolders(const SaveSetup& s, int reason) {
  return MakeResult(4731, 'E',
                    Format("The folders of %s %s are laid out in a way QORV does not know. Nothing has been "
                           "changed. Reasoncode is %d.",
                           s.words.noun.c_str(), s.words.taggedName.c_str(), reason));
}

// Reads the name table and the bank index of an Emulator III disk and finds
// its folders and the banks of the folders behind the first.
ResultRecord ReadFolderLayout(CallContext& ctx, const SaveSetup& s, BankReadingContext& context, FolderLayout& out) {
  const DiskIndexData& d = context.indexData;
  if (d.nameTableStart >= d.bankIndexStart || d.bankIndexStart >= d.dataStart) return InitResultRecord();
  out.bytes.assign(d.dataStart - d.nameTableStart, 0);
  PhaseMedium in(ctx, context, s);
  ResultRecord r = in.Open(false, 300);
  if (!r.ok()) return r;
  r = in.Read(d.nameTableStart, out.bytes, 2546, 2547, "reading bank map index of");
  in.Close(2097, r);
  if (!r.ok()) return r;

  ByteReader b(out.bytes);
  const std::size_t tableSize = d.bankIndexStart - d.nameTableStart;
  std::vector<std::size_t> folders;
  bool strange = false;
  for (std::size_t at = kFolderEntryBytes; at + kFolderEntryBytes <= tableSize; at += kFolderEntryBytes) {
    const std::span<const std::uint8_t> entry = b.Sub(at, kFolderEntryBytes);
    if (entry.size() != kFolderEntryBytes) break;
    // An unused entry is all 0xFF or, on other real disks, all 0x00.
    if (std::all_of(entry.begin(), entry.end(), [](std::uint8_t v) { return v == 0xFF; }) ||
        std::all_of(entry.begin(), entry.end(), [](std::uint8_t v) { return v == 0x00; }))
      continue;
    if (IsFolderEntry(entry)) folders.push_back(at);
    else strange = true;
  }
  if (folders.empty()) return InitResultRecord();
  out.several = true;
  if (strange) return UnknownFolders(s, 1);

  const std::uint32_t first = d.bankIndexStart / kSector;
  const std::uint32_t end = d.dataStart / kSector;
  // The sectors an entry lists; a sector listed twice is no layout this writer knows.
  auto listedBy = [&](std::size_t entry, std::vector<std::uint32_t>& sectors) {
    for (std::size_t i = 0; i < kFolderSectorSlots; ++i) {
      const std::uint32_t sector = b.GetLe16(entry + 18 + 2 * i);
      if (sector < first || sector >= end) continue;
      if (!out.listed.insert(sector).second) return false;
      sectors.push_back(sector);
    }
    return true;
  };
  if (!listedBy(0, out.ownSectors)) return UnknownFolders(s, 2);
  for (const std::size_t entry : folders) {
    std::vector<std::uint32_t> sectors;
    if (!listedBy(entry, sectors)) return UnknownFolders(s, 2);
    for (const std::uint32_t sector : sectors)
      for (std::size_t i = 0; i < kSavedRecordsPerSector; ++i) {
        const std::size_t at = sector * kSector - d.nameTableStart + i * kRecordBytes;
        const std::span<const std::uint8_t> rec = b.Sub(at, kRecordBytes);
        if (rec.size() != kRecordBytes) return UnknownFolders(s, 3);
        const std::uint8_t state = rec[26];
        if (state != kSlotFree && state != kSlotBackedUp && state != kSlotNeedsBackup) continue;
        if (std::all_of(rec.begin(), rec.end(), [](std::uint8_t v) { return v == 0; })) continue;
        FolderRecord f;
        f.at = static_cast<std::uint32_t>(d.nameTableStart + at);
        f.entry.number = rec[17];
        f.entry.name = b.GetTextZ(at, 16);
        f.entry.firstCluster = b.GetLe16(at + 18);
        f.entry.clusterCount = b.GetLe16(at + 20);
        const std::uint32_t used = kSector * b.GetLe16(at + 22) + b.GetLe16(at + 24);
        f.entry.lastClusterBytes = used < kSector ? 0 : used - kSector;
        f.entry.state = state;
        out.others.push_back(f);
      }
  }
  if (b.overrun()) return UnknownFolders(s, 3);
  return InitResultRecord();
}

// Parts the entries in memory: those of the other folders (in the order of
// the layout's records, renamed ones too) and the first folder's. A record of
// another folder that memory does not hold means the index has changed.
ResultRecord SplitFolderEntries(const SaveSetup& s, const FolderLayout& layout, DiskIndexEntryList& entries,
                                DiskIndexEntryList& others) {
  std::vector<bool> taken(entries.size(), false);
  std::vector<bool> matched(layout.others.size(), false);
  others.assign(layout.others.size(), DiskIndexEntry{});
  for (const bool withName : {true, false})
    for (std::size_t j = 0; j < layout.others.size(); ++j) {
      if (matched[j]) continue;
      for (std::size_t i = 0; i < entries.size(); ++i) {
        if (taken[i] || !SameRecord(entries[i], layout.others[j].entry, withName)) continue;
        taken[i] = matched[j] = true;
        others[j] = entries[i];
        break;
      }
    }
  for (std::size_t j = 0; j < layout.others.size(); ++j)
    if (!matched[j])
      return MakeResult(4734, 'E',
                        Format("The bank index of %s %s has changed since it was read. Nothing has been changed. "
                               "Reasoncode is %d.",
                               s.words.noun.c_str(), s.words.taggedName.c_str(), layout.others[j].entry.number));
  DiskIndexEntryList own;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (!taken[i]) own.push_back(entries[i]);
  entries = std::move(own);
  return InitResultRecord();
}

// The first folder's sectors rebuilt from its entries (taking sectors that
// no folder lists when it grows), the changed records of the other folders
// patched into their sectors, and the first entry of the name table listing
// the first folder's sectors; the rest of the name table stays.
ResultRecord BuildFolderImage(const SaveSetup& s, const DiskIndexData& summary, const FolderLayout& layout,
                              const DiskIndexEntryList& entries, const DiskIndexEntryList& others,
                              const ClusterChain& clusters, IndexImage& out) {
  const std::vector<const DiskIndexEntry*> written = WrittenEntries(entries);
  std::vector<std::uint32_t> sectors = layout.ownSectors;
  const std::uint32_t first = summary.bankIndexStart / kSector;
  const std::uint32_t end = summary.dataStart / kSector;
  for (std::uint32_t sector = first; sector < end && sectors.size() * kSavedRecordsPerSector < written.size() &&
                                     sectors.size() < kFolderSectorSlots;
       ++sector)
    if (layout.listed.count(sector) == 0) sectors.push_back(sector);
  if (sectors.size() * kSavedRecordsPerSector < written.size())
    return MakeResult(4733, 'E',
                      Format("Bank %d can not be saved %s %s %s: the first folder has no room for another bank.",
                             written.back()->number, s.words.preposition.c_str(), s.words.noun.c_str(),
                             s.words.taggedName.c_str()));
  out.bySector = true;
  for (std::size_t k = 0; k < sectors.size(); ++k) {
    IndexImage::Sector sector{sectors[k] * kSector, std::vector<std::uint8_t>(kSector, 0)};
    ByteWriter w(sector.bytes);
    for (std::size_t i = 0; i < kSavedRecordsPerSector && k * kSavedRecordsPerSector + i < written.size(); ++i)
      PutIndexRecord(w, i * kRecordBytes, *written[k * kSavedRecordsPerSector + i], 16);
    out.sectors.push_back(std::move(sector));
  }
  for (std::size_t j = 0; j < others.size(); ++j) {
    const FolderRecord& record = layout.others[j];
    if (SameRecord(others[j], record.entry, true)) continue;
    const std::uint32_t at = record.at / kSector * kSector;
    auto it = std::find_if(out.sectors.begin(), out.sectors.end(),
                           [&](const IndexImage::Sector& x) { return x.at == at; });
    if (it == out.sectors.end()) {
      const auto from = layout.bytes.begin() + (at - summary.nameTableStart);
      out.sectors.push_back(IndexImage::Sector{at, std::vector<std::uint8_t>(from, from + kSector)});
      it = out.sectors.end() - 1;
    }
    ByteWriter w(it->bytes);
    PutIndexRecord(w, record.at - at, others[j], 16);
  }
  BuildClusterMap(summary, clusters, out);
  out.names.assign(layout.bytes.begin(), layout.bytes.begin() + (summary.bankIndexStart - summary.nameTableStart));
  PutSectorList(summary, out.names, kFolderSectorSlots, sectors);
  std::uint32_t highest = first;
  for (const std::uint32_t sector : layout.listed) highest = std::max(highest, sector + 1);
  for (const std::uint32_t sector : sectors) highest = std::max(highest, sector + 1);
  out.entrySectors = highest - first;
  return InitResultRecord();
}

// What the rewrite needs to know of the change.
struct ChangeFacts {
  bool saving = false;        // a bank was saved
  bool removing = false;      // a bank was removed
  std::uint32_t highest = 0;  // highest cluster of the saved bank
  std::uint32_t firstCluster = 0;
  // The caller's backup mark and the Emax-I system's name area.
  int backedUp = 0;
  const std::uint8_t* osInfo = nullptr;
  int osInfoKind = 0;
  int osInfoLength = 0;
};

// The code and words of a failed write of the index span, by the first
// structure it covers.
struct SpanWords {
  std::int32_t code;
  const char* what;
};
SpanWords SpanWordsAt(const DiskIndexData& d, std::uint64_t at) {
  if (at < d.clusterMapStart) return {297, "writing master index to"};
  if (at < d.nameTableStart) return {64, "writing clustermap to"};
  if (at < d.bankIndexStart) return {299, "writing bankmap to"};
  return {62, "writing bank index to"};
}

// The index structures of an Emax II or Emulator III disk, from the master
// index to the end of the bank index, as the change leaves them: the bytes
// the disk holds, with the master index's values, the map's entries of the
// clusters, the name table's sector list and the bank-index sectors of the
// entries put in. Only the sectors whose bytes differ make the span, which
// is written in one write, so that a writer stopped before it leaves the
// old index and one stopped after it the new one.
ResultRecord PlanStoredIndex(CallContext& ctx, const SaveSetup& s, const BankHeader& bank, BankReadingContext& context,
                             const ChangeFacts& facts, const FolderLayout& layout, const DiskIndexEntryList& entries,
                             const DiskIndexEntryList& others, const ClusterChain& clusters, HdIndexPlan& plan) {
  const DiskIndexData& summary = context.indexData;
  plan = HdIndexPlan{};
  plan.planned = true;
  const std::uint64_t need =
      static_cast<std::uint64_t>(summary.dataStart) + static_cast<std::uint64_t>(facts.highest) * summary.clusterSize;
  std::vector<std::uint8_t> old(std::max<std::size_t>(summary.dataStart, kMasterIndexBytes), 0);
  {
    PhaseMedium in(ctx, context, s);
    ResultRecord r = in.Open(false, 300);
    if (!r.ok()) return r;
    if (facts.saving) {
      std::uint64_t size = 0;
      r = in.Size(552, &size);
      if (r.ok() && size < need)
        r = MakeResult(556, 'E',
                       Format("Size of %s %s is smaller than EMU-formatted size. Saving bank is not possible.",
                              s.words.noun.c_str(), s.words.taggedName.c_str()));
    }
    if (r.ok()) r = in.Read(0, old, 2417, 295, "reading master index of");
    in.Close(2097, r);
    if (!r.ok()) return r;
  }
  IndexImage image;
  const std::span<const std::uint8_t> table = std::span<const std::uint8_t>(old).subspan(
      std::min<std::size_t>(summary.nameTableStart, old.size()));
  ResultRecord r = layout.several ? BuildFolderImage(s, summary, layout, entries, others, clusters, image)
                                  : BuildImage(s, summary, table, entries, clusters, image);
  if (!r.ok()) return r;

  std::vector<std::uint8_t> now = old;
  ByteWriter w(now);
  // The first sector behind the bank index: an Emulator III disk whose list
  // of sectors stays keeps its own value.
  const bool listKept = table.size() >= image.names.size() &&
                        std::equal(image.names.begin(), image.names.end(), table.begin());
  if (!listKept || s.model == kModelEmaxII) w.PutLe16(0x200, summary.bankIndexStart / kSector + image.entrySectors);
  const bool keepsBackup = facts.saving && facts.backedUp == 1;
  if (bank.bankNumber == kEntryE3xMainCode && bank.samplerCode == 4 && !keepsBackup &&
      (facts.saving || facts.removing)) {
    const std::uint32_t sector =
        facts.saving ? static_cast<std::uint32_t>((static_cast<std::uint64_t>(summary.dataStart) +
                                                   static_cast<std::uint64_t>(facts.firstCluster - 1) *
                                                       summary.clusterSize) /
                                                  kSector)
                     : 0;
    w.PutLe32(0x4C, sector);
    std::uint8_t sum[2] = {0, 0};
    CheckBlockChecksum(ctx, now.data(), sum, nullptr);
    w.PutU8(0x1FE, sum[0]);
    w.PutU8(0x1FF, sum[1]);
  }
  // The map's entries of the disk's clusters; its head and tail stay.
  for (std::size_t k = 1; k <= summary.clusterCount && 2 * k + 1 < image.map.size(); ++k)
    w.PutLe16(summary.clusterMapStart + 2 * k, ByteReader(image.map).GetLe16(2 * k));
  w.PutBytes(summary.nameTableStart, image.names);
  if (image.bySector) {
    for (const IndexImage::Sector& sector : image.sectors) w.PutBytes(sector.at, sector.bytes);
  } else {
    // The sectors the entries fill; the others of the area are listed by no
    // folder and keep what the disk holds in them.
    const std::size_t filled = std::min<std::size_t>(image.index.size(), image.entrySectors * kSector);
    w.PutBytes(summary.bankIndexStart, std::span<const std::uint8_t>(image.index).first(filled));
  }
  if (w.overrun()) return IndexFull(s, bank.bankNumber);
  std::size_t from = 0;
  while (from < now.size() && now[from] == old[from]) ++from;
  if (from == now.size()) return InitResultRecord(); // the disk already holds it
  std::size_t to = now.size();
  while (to > from && now[to - 1] == old[to - 1]) --to;
  from = from / kSector * kSector;
  to = std::min<std::size_t>(now.size(), (to + kSector - 1) / kSector * kSector);
  plan.at = from;
  plan.bytes.assign(now.begin() + static_cast<std::ptrdiff_t>(from), now.begin() + static_cast<std::ptrdiff_t>(to));
  plan.before.assign(old.begin() + static_cast<std::ptrdiff_t>(from), old.begin() + static_cast<std::ptrdiff_t>(to));
  return InitResultRecord();
}

// Writes a planned span in one write; a write that fails puts back what it
// may have written.
ResultRecord WriteIndexSpan(CallContext& ctx, const SaveSetup& s, BankReadingContext& context, const HdIndexPlan& plan) {
  if (plan.bytes.empty()) return InitResultRecord();
  PhaseMedium out(ctx, context, s);
  ResultRecord r = out.Open(true, 60);
  if (!r.ok()) return r;
  out.Journal();
  const SpanWords words = SpanWordsAt(context.indexData, plan.at);
  r = out.Write(plan.at, plan.bytes, 2418, words.code, words.what);
  if (!r.ok()) out.Undo(r);
  out.Close(2098, r);
  return r;
}

ResultRecord Rewrite(CallContext& ctx, const SaveSetup& s, const BankHeader& bank, BankReadingContext& context,
                     const ChangeFacts& facts, const FolderLayout& layout, DiskIndexEntryList& entries,
                     const DiskIndexEntryList& others, const ClusterChain& clusters, HdIndexPlan* plan) {
  const int backedUp = facts.backedUp;
  const std::uint8_t* osInfo = facts.osInfo;
  const int osInfoKind = facts.osInfoKind;
  const int osInfoLength = facts.osInfoLength;
  const DiskIndexData& summary = context.indexData;
  if (s.model == kModelEmuII) {
    ResultRecord r = SortDiskIndexEntries(ctx, entries, 0, s.model);
    if (!r.ok()) return r;
    EiiFileSystemMeta record;
    InitFileSystemInfo(ctx, &record);
    std::vector<std::uint8_t> area;
    r = GenerateSamplerFileSystem(ctx,
                                  {.sourceMode = 1, .imageType = summary.location.imageType, .indexData = &summary,
                                   .entries = &entries},
                                  &record, nullptr, &area);
    if (!r.ok()) return r;
    // Only the directory changes when a bank is saved; the context's
    // medium is used when it holds one open, else one is opened here.
    PhaseMedium out(ctx, context, s);
    r = out.Open(true, 60);
    if (!r.ok()) return r;
    r = TransferEiiFileSystem(ctx,
                              {.direction = 1, .part = 3, .badSectorSource = 1, .clusterMode = 1,
                               .clusters = &clusters, .clusterSize = summary.clusterSize},
                              summary.location, out.handle(), out.medium(), record, area);
    out.Close(2098, r);
    return r;
  }
  ResultRecord r = SortDiskIndexEntries(ctx, entries, 0, s.model);
  if (!r.ok()) return r;
  if (s.model != kModelEmaxI) {
    HdIndexPlan own;
    HdIndexPlan& span = plan != nullptr ? *plan : own;
    r = PlanStoredIndex(ctx, s, bank, context, facts, layout, entries, others, clusters, span);
    if (!r.ok() || plan != nullptr) return r;
    return WriteIndexSpan(ctx, s, context, span);
  }
  IndexImage image;
  r = BuildImage(s, summary, {}, entries, clusters, image);
  if (!r.ok()) return r;

  const bool keepsBackup = facts.saving && backedUp == 1;
  const bool osInfoWritten = bank.bankNumber == kEntryEmaxOs && bank.samplerCode == kSamplerCodeEmaxI &&
                             osInfo != nullptr && osInfoKind == 1 && osInfoLength == 16 && !keepsBackup;
  const std::uint64_t need =
      static_cast<std::uint64_t>(summary.dataStart) + static_cast<std::uint64_t>(facts.highest) * summary.clusterSize;
  std::vector<std::uint8_t> master(kSector, 0);

  // Reading phase.
  if ((facts.saving && !s.raw) || osInfoWritten) {
    PhaseMedium in(ctx, context, s);
    r = in.Open(false, 553);
    if (!r.ok()) return r;
    if (facts.saving && !s.raw) {
      std::uint64_t size = 0;
      r = in.Size(554, &size);
      if (r.ok() && size < need)
        r = MakeResult(558, 'E',
                       Format("Size of %s %s is smaller than EMU-formatted size. Saving bank is not possible.",
                              s.words.noun.c_str(), s.words.taggedName.c_str()));
    }
    if (r.ok() && osInfoWritten) r = in.Read(0, master, 2416, 2356, "reading master index of");
    in.Close(2096, r);
    if (!r.ok()) return r;
  }
  ByteWriter w(master);
  if (osInfoWritten) w.PutBytes(13, std::span<const std::uint8_t>(osInfo, 16));

  // Writing phase.
  PhaseMedium out(ctx, context, s);
  r = out.Open(true, 60);
  if (!r.ok()) return r;
  out.Journal();
  if (osInfoWritten) r = out.Write(0, master, 2418, 2357, "writing master index to");
  if (r.ok()) r = out.Write(summary.nameTableStart, image.map, 298, 299, "writing bankmap to");
  if (r.ok()) r = out.Write(summary.bankIndexStart, image.names, 298, 62, "writing bank index to");
  if (!r.ok()) out.Undo(r);
  out.Close(2098, r);
  return r;
}

ResultRecord Change(CallContext& ctx, const BankHeader* old, const BankHeader* bank, int operation,
                    BankReadingContext* context, int backedUp, const std::uint8_t* osInfo, int osInfoKind,
                    int osInfoLength, HdIndexPlan* plan = nullptr) {
  const BankHeader& named = bank != nullptr ? *bank : *old;
  SaveSetup s;
  ResultRecord r = Prepare(ctx, named, context, s);
  if (!r.ok()) return r;
  if (plan != nullptr && s.model != kModelEmaxII && s.model != kModelEmuIII) {
    *plan = HdIndexPlan{}; // written at once, as the family's index is
    return r;
  }
  // The change is made on copies: the context keeps its lists until the
  // disk holds the new state.
  DiskIndexEntryList entries = context->entries;
  ClusterChain clusters = context->clusters;
  // On an Emulator III disk of several folders a save goes into the first
  // folder; the banks of the others keep their records where they are.
  FolderLayout layout;
  DiskIndexEntryList others;
  if (s.model == kModelEmuIII) {
    r = ReadFolderLayout(ctx, s, *context, layout);
    if (!r.ok()) return r;
  }
  if (layout.several) {
    r = SplitFolderEntries(s, layout, entries, others);
    if (!r.ok()) return r;
    // Two banks of one number would leave the writers unable to tell
    // which of them they are to fill.
    const bool taken = bank != nullptr && operation == kHdSave &&
                       std::any_of(others.begin(), others.end(), [&](const DiskIndexEntry& e) {
                         return e.number == bank->bankNumber && e.state != kSlotFree;
                       });
    if (taken)
      return MakeResult(4732, 'E',
                        Format("Bank %d can not be saved %s %s %s: a folder other than the first already holds a "
                               "bank with that number.",
                               bank->bankNumber, s.words.preposition.c_str(), s.words.noun.c_str(),
                               s.words.taggedName.c_str()));
  }
  ChangeFacts facts;
  std::set<std::uint32_t> oldChain;
  if (old != nullptr) {
    SaveSetup oldSetup;
    r = Prepare(ctx, *old, context, oldSetup);
    if (!r.ok()) return r;
    const std::string& oldName = oldSetup.osPart ? oldSetup.part.Name : old->name;
    // A bank of another folder is removed from that folder's records.
    DiskIndexEntryList& from = layout.several && FindUsedEntry(ctx, entries, old->bankNumber, oldName) < 0 &&
                                       FindUsedEntry(ctx, others, old->bankNumber, oldName) >= 0
                                   ? others
                                   : entries;
    const int at = FindUsedEntry(ctx, from, old->bankNumber, oldName);
    if (at >= 0) {
      const DiskIndexEntry& e = from[static_cast<std::size_t>(at)];
      for (const std::uint32_t c : ListChainClusters(clusters, e.firstCluster, e.clusterCount)) oldChain.insert(c);
    }
    r = ApplyRemove(ctx, oldSetup, *old, from, clusters);
    if (!r.ok()) return r;
    facts.removing = bank == nullptr;
  }
  if (bank != nullptr && operation == kHdSave) {
    BankReadingContext view;
    view.indexData = context->indexData;
    view.entries = entries;
    view.entries.insert(view.entries.end(), others.begin(), others.end());
    view.clusters = clusters;
    r = ApplySave(ctx, s, *bank, view, backedUp, oldChain, entries, clusters, &facts.highest);
    if (!r.ok()) return r;
    facts.saving = true;
    for (const DiskIndexEntry& e : entries)
      if (e.number == bank->bankNumber && e.state != kSlotFree) facts.firstCluster = e.firstCluster;
  }
  facts.backedUp = backedUp;
  facts.osInfo = osInfo;
  facts.osInfoKind = osInfoKind;
  facts.osInfoLength = osInfoLength;
  r = Rewrite(ctx, s, named, *context, facts, layout, entries, others, clusters, plan);
  if (!r.ok()) return r;
  entries.insert(entries.end(), others.begin(), others.end());
  if (plan != nullptr) {
    plan->entries = std::move(entries);
    plan->clusters = std::move(clusters);
    return r;
  }
  context->entries = std::move(entries);
  context->clusters = std::move(clusters);
  DropChainCursor(*context);
  return r;
}

// The areas Rewrite writes: the master index (its first sector on Emax-I
// disks), the cluster map, the name table or bank map, and the bank index.
ResultRecord IndexAreas(const SaveSetup& s, const DiskIndexData& d, HdIndexBytes& out) {
  out.areas.clear();
  const auto add = [&](std::uint64_t at, std::uint64_t end) {
    if (end > at) out.areas.push_back({at, std::vector<std::uint8_t>(static_cast<std::size_t>(end - at), 0)});
  };
  if (s.model == kModelEmaxI) {
    add(0, kSector);
    add(d.nameTableStart, d.bankIndexStart);
    add(d.bankIndexStart, static_cast<std::uint64_t>(d.bankIndexStart) + kEmaxINamesBytes);
    return InitResultRecord();
  }
  if (s.model != kModelEmaxII && s.model != kModelEmuIII) return UnknownModel(s);
  add(0, kMasterIndexBytes);
  add(d.clusterMapStart, d.dataStart);
  return InitResultRecord();
}

} // namespace

ResultRecord ReadHdIndexBytes(CallContext& ctx, BankReadingContext* context, HdIndexBytes* out) {
  SaveSetup s;
  ResultRecord r = PrepareMedium(ctx, context, s);
  if (r.ok()) r = IndexAreas(s, context->indexData, *out);
  if (!r.ok()) return r;
  PhaseMedium in(ctx, *context, s);
  r = in.Open(false, 300);
  if (!r.ok()) return r;
  for (HdIndexBytes::Area& area : out->areas) {
    r = in.Read(area.at, area.bytes, 2546, 2547, "reading bank map index of");
    if (!r.ok()) break;
  }
  in.Close(2097, r);
  return r;
}

ResultRecord PutBackHdIndexBytes(CallContext& ctx, BankReadingContext* context, const HdIndexBytes& saved) {
  // Only areas that changed are written: a disk left as it was is only read.
  SaveSetup s;
  ResultRecord r = PrepareMedium(ctx, context, s);
  if (!r.ok()) return r;
  HdIndexBytes now = saved;
  {
    PhaseMedium in(ctx, *context, s);
    r = in.Open(false, 300);
    if (!r.ok()) return r;
    for (std::size_t i = 0; r.ok() && i < now.areas.size(); ++i)
      r = in.Read(now.areas[i].at, now.areas[i].bytes, 2546, 2547, "reading bank map index of");
    in.Close(2097, r);
    if (!r.ok()) return r;
  }
  PhaseMedium out(ctx, *context, s);
  for (std::size_t i = 0; r.ok() && i < saved.areas.size(); ++i) {
    if (now.areas[i].bytes == saved.areas[i].bytes) continue;
    if (out.handle() == plat::INVALID_HANDLE_VALUE) r = out.Open(true, 60);
    if (r.ok()) r = out.Write(saved.areas[i].at, saved.areas[i].bytes, 2418, 62, "writing bank index to");
  }
  if (out.handle() != plat::INVALID_HANDLE_VALUE) out.Close(2098, r);
  return r;
}

ResultRecord CheckHdImageComplete(CallContext& ctx, const DiskIndexData& summary) {
  std::uint64_t formatted = 0;
  if (summary.mediumModel == kModelEmaxII || summary.mediumModel == kModelEmuIII)
    formatted = static_cast<std::uint64_t>(summary.dataStart) +
                static_cast<std::uint64_t>(summary.clusterCount) * summary.clusterSize;
  else if (summary.mediumModel == kModelEmuII)
    formatted = (static_cast<std::uint64_t>(summary.dataSizeHigh) << 32) | summary.dataSizeLow;
  if (summary.mediumSize >= formatted) return InitResultRecord();
  DetailTextRecord words;
  InitDetailTextRecord(ctx, &words);
  DescribeLocation(ctx, summary.location, &words);
  return MakeResult(kPhysicalSizeBelowFormattedSize,
                    Format(kPhysicalSizeBelowFormattedSizeText, words.nounRef.c_str(), words.taggedName.c_str(),
                           words.mediumNoun.c_str()));
}

std::uint64_t GetHdBankBytes(CallContext& ctx, const BankHeader& bank, std::uint8_t model) {
  if (MatchOsFileKind(ctx, bank.bankNumber, bank.samplerCode, 1, 0) == 1)
    return static_cast<std::uint64_t>(std::max<std::int32_t>(bank.osPartSize, 0));
  const std::uint64_t total = static_cast<std::uint64_t>(std::max<std::int32_t>(bank.bankSize, 0));
  // The parameter and sample data of an Emax II bank, and its total with
  // sequences, may differ: the bank gets room for the larger.
  if (model == kModelEmaxII)
    return std::max<std::uint64_t>(total, static_cast<std::uint64_t>(std::max<std::int32_t>(bank.sampleDataEnd, 0)));
  return total;
}

ResultRecord CountFreeClusters(CallContext& ctx, const DiskIndexData& summary, const ClusterChain& clusters,
                               std::int32_t number, std::uint64_t* count) {
  OsAreaLayout areas;
  ResultRecord r = GetOsAreaLayout(ctx, 1, summary.location.imageType, summary.clusterSize, &areas);
  if (!r.ok()) return r;
  std::uint64_t n = 0;
  const std::size_t N = std::min<std::size_t>(clusters.size(), summary.clusterCount);
  for (std::size_t c = 1; c <= N; ++c)
    if (clusters[c - 1].value == 0 && MayTakeCluster(areas, static_cast<std::uint32_t>(c), number)) ++n;
  *count = n;
  return r;
}

std::vector<std::uint32_t> ListChainClusters(const ClusterChain& clusters, std::uint32_t first, std::uint32_t count) {
  std::vector<std::uint32_t> chain;
  std::int64_t c = first;
  while (chain.size() < count && c >= 1 && static_cast<std::uint64_t>(c) <= clusters.size()) {
    chain.push_back(static_cast<std::uint32_t>(c));
    c = clusters[static_cast<std::size_t>(c - 1)].value;
  }
  return chain;
}

ResultRecord SaveBankToHdFileSystem(CallContext& ctx, int operation, const BankHeader& bank,
                                    BankReadingContext* context, int backedUp, const std::uint8_t* osInfo,
                                    int osInfoKind, int osInfoLength) {
  if (operation == kHdRemove) return Change(ctx, &bank, nullptr, operation, context, backedUp, osInfo, osInfoKind, osInfoLength);
  return Change(ctx, nullptr, &bank, operation, context, backedUp, osInfo, osInfoKind, osInfoLength);
}

ResultRecord ReplaceBankOnHdFileSystem(CallContext& ctx, const BankHeader* old, const BankHeader& bank,
                                       BankReadingContext* context, int backedUp, const std::uint8_t* osInfo,
                                       int osInfoKind, int osInfoLength) {
  return Change(ctx, old, &bank, kHdSave, context, backedUp, osInfo, osInfoKind, osInfoLength);
}

ResultRecord PlanBankOnHdFileSystem(CallContext& ctx, int operation, const BankHeader* old, const BankHeader* bank,
                                    BankReadingContext* context, int backedUp, HdIndexPlan* plan) {
  if (plan == nullptr || (old == nullptr && bank == nullptr))
    return MakeResult(kImageInfoMissing);
  return Change(ctx, old, bank, operation, context, backedUp, nullptr, 0, 0, plan);
}

ResultRecord WriteHdIndexPlan(CallContext& ctx, BankReadingContext* context, const HdIndexPlan& plan) {
  SaveSetup s;
  ResultRecord r = PrepareMedium(ctx, context, s);
  if (!r.ok()) return r;
  r = WriteIndexSpan(ctx, s, *context, plan);
  if (!r.ok()) return r;
  context->entries = plan.entries;
  context->clusters = plan.clusters;
  DropChainCursor(*context);
  return r;
}

} // namespace qorv
