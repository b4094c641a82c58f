/*
 * Decides whether an operating system of a given size can be put on a disk, and where.
 * CheckOsAreaBanks builds one OsAreaCheck, which splits the size into parts, notes the areas with
 * fixed places, frees the present system in a private copy of the cluster map, and then marks each
 * part's clusters in that copy. When a fixed place is taken, the untouched original map tells
 * which banks lie there. Cluster numbers and map positions are separate units that differ on
 * Emulator II disks, and PositionOf and ClusterOf convert between them. Nothing is written to the
 * disk or to the caller's context.
 */
#include "os/os_area.h"

#include <algorithm>
#include <vector>

#include "base/format.h"
#include "catalogue/os_parts.h"
#include "catalogue/sampler_types.h"
#include "filesys/bank_index.h"
#include "filesys/cluster_runs.h"
#include "filesys/emu2/emu2_meta.h"
#include "filesys/emu2/emu2_sectors.h"
#include "filesys/image_areas.h"
#include "media/location_text.h"

namespace qorv {

namespace {

// One piece of the system during the check. The amount is in bytes; need and nominal are cluster
// counts, for the bytes given to the piece and for its usual size. The start is a map position,
// and marked counts the clusters taken for it so far.
struct OsAreaPart {
  int code = 0;
  OsFileKindInfo info;
  std::uint64_t amount = 0;
  std::uint64_t need = 0;
  std::uint64_t nominal = 1;
  std::uint32_t start = 0;
  std::uint32_t marked = 0;
};

// An area with a fixed place. First and count are in cluster numbers, not map positions. Code and
// family identify the owner together, because code 120 serves more than one sampler type.
struct ReservedArea {
  int code = 0;
  int family = 0;
  std::uint64_t first = 0;
  std::uint64_t count = 0;
};


// The positions the placing visits, in order. The Emax-I OS area is clusters
// 1 to 46, 54 to 55 and 184 to 200.
std::vector<std::uint32_t> OsScanPositions(bool emaxIArea, std::uint32_t clusters) {
  std::vector<std::uint32_t> positions;
  if (emaxIArea) {
    for (std::uint32_t k = 1; k <= 46; ++k) positions.push_back(k);
    positions.push_back(54);
    positions.push_back(55);
    for (std::uint32_t k = 184; k <= 200; ++k) positions.push_back(k);
    // Later code indexes the map with these positions unchecked, so those beyond its end must go:
    // a map of 190 clusters loses 191 to 200.
    std::erase_if(positions, [&](std::uint32_t k) { return k > clusters; });
  } else {
    for (std::uint32_t k = 1; k <= clusters; ++k) positions.push_back(k);
  }
  return positions;
}

// The clusters of a chain, or none when it leaves the map or runs longer than
// the map has clusters (a cycle).
std::vector<std::uint32_t> OwnedClusters(const ClusterChain& map, std::uint32_t first) {
  std::vector<std::uint32_t> owned;
  std::uint32_t k = first;
  while (true) {
    // The size test ends cycles: with 3 clusters linked 1, 2, 1 the list holds three items on the
    // next turn and the result is empty. A proper chain through all clusters still passes, since
    // its end is seen before this test runs again.
    if (k < 1 || k > map.size() || owned.size() >= map.size()) return {};
    owned.push_back(k);
    const std::int32_t next = map[k - 1].value;
    // The end mark has to be tested before the test for values of 0 or less, which means a broken
    // chain.
    if (next == kChainEnd) return owned;
    if (next <= 0) return {};
    k = static_cast<std::uint32_t>(next);
  }
}

// One check of where a system's parts can go: the parts and the areas other
// systems keep, the room the system now on the disk frees, then each part
// placed in turn, each a step.
class OsAreaCheck {
public:
  // The context is kept by reference, so it must outlive the object.
  OsAreaCheck(CallContext& ctx, int bankNumber, std::uint32_t osSize, const BankReadingContext& context)
      : ctx_(ctx), bankNumber_(bankNumber), osSize_(osSize), context_(context),
        model_(context.indexData.mediumModel), mapSize_(static_cast<std::uint32_t>(context.clusters.size())),
        beyond_(static_cast<std::int32_t>(mapSize_ + 1)) {}

  ResultRecord Run(int* canPlace, std::uint32_t* startCluster, OsAreaFindings* findings) {
    // Outputs are filled even when the check fails, with canPlace 0 and start 0. Results pile up
    // in the members, so an object is good for one run only.
    ResultRecord r = Check();
    if (canPlace != nullptr) *canPlace = placeable_;
    if (startCluster != nullptr) *startCluster = placeable_ == 1 ? start_ : 0;
    if (placeable_ != 1) found_.clusterCount = 0;
    if (findings != nullptr) *findings = found_;
    return r;
  }

private:
  ResultRecord Check() {
    // The steps depend on each other: sizes need the codes, reserved areas need the sized parts,
    // and placing needs the Emulator II map, the reserved areas and the freed copy of the map.
    ChooseCodes();
    // Reason 2 stands for a bank number without parts, 0 for known parts whose sampler could not
    // be determined from the disk's model.
    if (codes_.empty() || samplerType_ < 0)
      return MakeResult(2309, 'F',
                        Format("Internal error. Bank number can not be used for operating systems. Reasoncode is "
                               "%d/%d. QORV can not continue",
                               bankNumber_, codes_.empty() ? 2 : 0));
    eii_ = samplerType_ == kSamplerEmulatorII;
    ResultRecord r = InitResultRecord();
    if (eii_) {
      r = ReadEiiMap();
      if (!r.ok()) return r;
    }
    r = SizeParts();
    if (!r.ok()) return r;
    r = ReserveFixedAreas();
    if (!r.ok()) return r;
    r = FreeCurrentSystem();
    if (!r.ok()) return r;
    PlaceParts();
    // Only this reason has banks to name. The result can still turn into an error here, when the
    // catalog does not explain a taken cluster.
    if (reason_ == kOsAreaFixedStartTaken) r = FindOccupyingBanks();
    return r;
  }

  // The parts' codes and the sampler of the bank.
  void ChooseCodes() {
    switch (bankNumber_) {
    case 107: samplerType_ = kSamplerEmulatorIIIX, codes_ = {107}; break;
    case 108:
    // Either number checks the whole two-part system. The order matters, because SizeParts fills
    // 109 first and gives 108 the bytes left over.
    case 109: samplerType_ = kSamplerEmulatorIII, codes_ = {109, 108}; break;
    case 121: samplerType_ = kSamplerEmulatorII, codes_ = {121}; break;
    case 120: {
      int ok = 0;
      // Bank 120 alone does not tell the sampler, so it comes from the disk's model. With any
      // other answer the sampler stays unchosen and Check reports reason 0.
      const SamplerType type{MapSamplerTypeToOsModel(ctx_, model_, 0, &ok)};
      if (ok == 1 && (type == kSamplerEmaxI || type == kSamplerEmaxII)) samplerType_ = type;
      codes_ = {120};
      break;
    }
    default: break;
    }
  }

  // On an Emulator II disk the cluster numbers skip the clusters with bad
  // sectors, so they differ from the positions in the cluster map: the
  // fixed starts and the runs are counted in cluster numbers, the map is
  // looked at by position.
  ResultRecord ReadEiiMap() {
    EiiFileSystemMeta meta;
    ResultRecord r = DecodeEiiFileSystemMeta(ctx_, &meta, context_.indexData.eiiSystemBlock);
    if (r.ok())
      r = GetEiiClusterMap(ctx_, context_.indexData.location.imageType, 0, 1, meta, context_.clusters,
                           context_.indexData.clusterSize, &eiiMap_);
    return r;
  }

  // Turns a cluster number into a map position. Other disks use the same value for both. A failed
  // Emulator II lookup becomes the position just past the map, which the callers' range tests then
  // reject.
  std::uint32_t PositionOf(std::uint64_t cluster) {
    if (!eii_) return static_cast<std::uint32_t>(std::min<std::uint64_t>(cluster, 0xFFFFFFFFu));
    const std::int32_t p = MapIndexThroughTable(
        ctx_, 0, 2, static_cast<std::uint32_t>(std::min<std::uint64_t>(cluster, 0xFFFFFFFFu)),
        eiiMap_.logicalToPhysical.data(), static_cast<std::int32_t>(eiiMap_.logicalToPhysical.size()),
        eiiMap_.physicalToLogical.data(), static_cast<std::int32_t>(eiiMap_.physicalToLogical.size()), beyond_);
    return static_cast<std::uint32_t>(p <= 0 ? beyond_ : p);
  }

  // The map's table of cluster numbers is kept by position - 1.
  std::uint64_t ClusterOf(std::uint32_t position) {
    // Position 0 is returned as it is, since position - 1 would wrap around to a huge unsigned
    // number.
    if (!eii_ || position == 0) return position;
    const std::int32_t c = MapIndexThroughTable(
        ctx_, 1, 2, position - 1, eiiMap_.logicalToPhysical.data(),
        static_cast<std::int32_t>(eiiMap_.logicalToPhysical.size()), eiiMap_.physicalToLogical.data(),
        static_cast<std::int32_t>(eiiMap_.physicalToLogical.size()), beyond_);
    return static_cast<std::uint64_t>(c <= 0 ? beyond_ : c);
  }

  // Each part's bytes and clusters: what it needs and its nominal size.
  ResultRecord SizeParts() {
    const std::uint64_t C = context_.indexData.clusterSize;
    // Bytes are dealt out in the order of the codes, each part taking up to its maximum. With
    // 300000 bytes, a first maximum of 200000 and clusters of 32768, the parts get 200000 and
    // 100000 bytes, thus 7 and 4 clusters.
    std::uint64_t left = osSize_;
    for (int code : codes_) {
      OsAreaPart p;
      p.code = code;
      ResultRecord r = GetOsFileKindName(ctx_, 1, code, samplerType_, osSize_, 1, &p.info);
      if (!r.ok()) return r;
      // A negative maximum counts as 0; cast directly to unsigned it would become enormous.
      p.amount = std::min<std::uint64_t>(left, static_cast<std::uint64_t>(std::max(p.info.MaximumSize, 0)));
      left -= p.amount;
      p.need = cluster_runs::CeilDiv(p.amount, C);
      // At least 1, so that even a part without a usual size has to find a free cluster.
      p.nominal = std::max<std::uint64_t>(
          1, cluster_runs::CeilDiv(static_cast<std::uint64_t>(std::max(p.info.UsedSize, 0)), C));
      parts_.push_back(p);
    }
    return InitResultRecord();
  }

  // The fixed areas of the parts and of the related systems.
  ResultRecord ReserveFixedAreas() {
    const std::uint64_t C = context_.indexData.clusterSize;
    // The parts' own fixed areas are listed too, so that one part of the system keeps out of
    // another's place.
    for (const OsAreaPart& p : parts_)
      if (p.info.FixedPlace == 1)
        reserved_.push_back({p.code, p.info.SamplerType, static_cast<std::uint64_t>(p.info.FirstCluster), p.nominal});
    // There is a last part because Check has already refused an empty list of codes. Its
    // description names at most two related systems that are looked at.
    const OsFileKindInfo& last = parts_.back().info;
    for (int i = 0; i < last.RelatedCount && i < 2; ++i) {
      const int code = last.RelatedCodes[static_cast<std::size_t>(i)];
      const int kind = last.RelatedKinds[static_cast<std::size_t>(i)];
      const bool own = std::any_of(parts_.begin(), parts_.end(),
                                   [&](const OsAreaPart& p) { return p.code == code && p.info.SamplerType == kind; });
      // A part of this system was dealt with by the loop above; a second entry would be redundant.
      if (own) continue;
      OsFileKindInfo related;
      ResultRecord r = GetOsFileKindName(ctx_, 1, code, SamplerType{kind}, osSize_, 1, &related);
      if (!r.ok()) return r;
      if (related.FixedPlace == 1)
        reserved_.push_back({code, kind, static_cast<std::uint64_t>(related.FirstCluster),
                             std::max<std::uint64_t>(1, cluster_runs::CeilDiv(static_cast<std::uint64_t>(
                                                                    std::max(related.UsedSize, 0)),
                                                                C))});
    }
    return InitResultRecord();
  }

  // The system now on the disk is room the new one may take.
  ResultRecord FreeCurrentSystem() {
    // A copy, because freeing and marking must not alter the caller's map, which
    // FindOccupyingBanks reads later.
    work_ = context_.clusters;
    clusters_ = static_cast<std::uint32_t>(work_.size());
    emaxI_ = model_ == kModelEmaxI;
    for (const OsAreaPart& p : parts_) {
      DiskIndexEntry e;
      ResultRecord look = FindDiskIndexEntry(ctx_, p.code, context_.entries, &e);
      // Code 26 means that the index has no such entry, so there is nothing to free.
      if (look.code == 26) continue;
      if (!look.ok()) return look;
      const bool counts = e.state != 0 || (p.code == 120 && emaxI_) || (p.code == 121 && model_ == kModelEmuII);
      if (!counts) continue;
      found_.currentSize += e.size;
      std::uint32_t k = e.firstCluster;
      // The entry's cluster count limits the walk, and the range test stops a link that leads out
      // of the map.
      for (std::uint32_t n = 0; n < e.clusterCount && k >= 1 && k <= clusters_; ++n) {
        // The link must be read before the cluster is cleared, or the rest of the chain would be
        // lost.
        const std::int32_t next = work_[k - 1].value;
        work_[k - 1].value = 0;
        if (next == kChainEnd || next <= 0) break;
        k = static_cast<std::uint32_t>(next);
      }
    }
    return InitResultRecord();
  }

  // Fixed parts first by their start, then parts of a given size, then the
  // rest, the larger first.
  void PlaceParts() {
    // Indexes are sorted instead of the parts. Each placement takes clusters from the next, so
    // parts bound to one place go before those that can move; the stable sort keeps the code order
    // on ties.
    std::vector<std::size_t> order(parts_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    auto group = [&](const OsAreaPart& p) { return p.info.FixedPlace == 1 ? 0 : p.info.SizeGiven == 1 ? 1 : 2; };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      const OsAreaPart &x = parts_[a], &y = parts_[b];
      if (group(x) != group(y)) return group(x) < group(y);
      if (group(x) == 0) return x.info.FirstCluster < y.info.FirstCluster;
      if (group(x) == 1) return x.nominal > y.nominal;
      return x.need > y.need;
    });
    for (std::size_t index : order) {
      reason_ = PlacePart(parts_[index]);
      // The first part that fails decides the reason, and later parts are not tried.
      if (reason_ != kOsAreaFits) break;
    }
    found_.reason = reason_;
    if (reason_ == kOsAreaFits) {
      placeable_ = 1;
    } else {
      // The requested part may already have been placed before another one failed, so its start
      // and count are taken back.
      start_ = 0;
      found_.clusterCount = 0;
    }
  }

  // The part's run of free clusters found and marked taken; the reason it
  // does not fit otherwise.
  int PlacePart(OsAreaPart& p) {
    const bool fixed = p.info.FixedPlace == 1;
    const std::uint32_t fixedStart = PositionOf(static_cast<std::uint64_t>(std::max(p.info.FirstCluster, 0)));
    std::vector<std::uint32_t> positions;
    if (eii_) {
      // The scan follows cluster numbers. Clusters 5 and 6 are neighbours in a run even when a bad
      // position lies between them in the map.
      for (int k = 1; k < eiiMap_.logicalCount; ++k) {
        const std::uint32_t at = PositionOf(static_cast<std::uint64_t>(k));
        if (at >= 1 && at <= clusters_) positions.push_back(at);
      }
    } else {
      positions = OsScanPositions(p.code == 120 && emaxI_, clusters_);
    }
    // Lengths are in clusters. The starts hold map positions, where 0 means none found, as
    // positions begin at 1.
    std::uint64_t freeCount = 0, runLength = 0, longest = 0;
    std::uint32_t runStart = 0, wholeFit = 0, nominalFit = 0, longestStart = 0;
    // The fixed area another system keeps is not this part's room: a run
    // that began there would bar every free cluster behind it, and a disk
    // with its first clusters free could never take an Emulator IIIX system.
    auto reservedForOther = [&](std::uint32_t k) {
      return std::any_of(reserved_.begin(), reserved_.end(), [&](const ReservedArea& a) {
        // Reserved areas are in cluster numbers, so the position is converted before comparing.
        const std::uint64_t c = ClusterOf(k);
        return (a.code != p.code || a.family != p.info.SamplerType) && c >= a.first && c < a.first + a.count;
      });
    };
    // For a fixed part only a run beginning exactly at its place counts. Areas reserved for others
    // break runs, which lets one begin right behind them.
    auto eligible = [&]() { return !fixed || runStart == fixedStart; };
    auto endRun = [&]() {
      // The strict comparison keeps the earliest of several equally long runs.
      if (runLength > 0 && eligible() && runLength > longest) {
        longest = runLength;
        longestStart = runStart;
      }
      runLength = 0;
    };
    for (std::uint32_t k : positions) {
      if (work_[k - 1].value != 0 || reservedForOther(k)) {
        endRun();
        continue;
      }
      ++freeCount;
      if (runLength == 0) runStart = k;
      ++runLength;
      // Equality makes this fire once per run, and the 0 test keeps the first run: with need 3 and
      // 2, 3, 7, 8, 9 free, it is met at 9 and records 7.
      if (runLength == p.need && wholeFit == 0 && eligible()) wholeFit = runStart;
      if (runLength == p.nominal && nominalFit == 0 && eligible()) nominalFit = runStart;
    }
    // Closes a run that reaches the last position; without it that run would be left out of the
    // longest.
    endRun();
    // The order decides which reason is reported: too little room overall comes before a taken
    // fixed place, and that before the lack of a run of nominal size.
    if (freeCount < p.need) return kOsAreaTooFewClusters;
    if (fixed && nominalFit != fixedStart) return kOsAreaFixedStartTaken;
    if (nominalFit == 0) return kOsAreaNoNominalRun;
    // Preferred is a run that holds the whole part, then the longest one. With need 5, nominal 2
    // and 3, 4, 8, 9, 10, 20, 21 free, no run holds 5, so the start is 8 and the clusters are 8,
    // 9, 10, 20 and 21.
    p.start = fixed ? fixedStart : wholeFit != 0 ? wholeFit : longest >= p.nominal ? longestStart : nominalFit;
    bool begun = false;
    for (std::uint32_t k : positions) {
      if (p.marked >= p.need) break;
      if (k == p.start) begun = true;
      if (!begun || work_[k - 1].value != 0 || reservedForOther(k)) continue;
      // Any nonzero value means taken for the parts that follow. The copy is only a record of use,
      // so no links between the clusters are built.
      work_[k - 1].value = kChainEnd;
      ++p.marked;
    }
    // All parts have to fit, but only the start and count of the requested bank are reported. A
    // request for 108 places 109 as well without returning its start.
    if (p.code == bankNumber_ || (bankNumber_ == 108 && p.code == 108) || (bankNumber_ == 109 && p.code == 109)) {
      start_ = p.start;
      found_.clusterCount = p.marked;
    }
    return kOsAreaFits;
  }

  // The banks that lie in a fixed area, each once.
  ResultRecord FindOccupyingBanks() {
    ResultRecord r = InitResultRecord();
    // The original map is needed: in the working copy the present system is already freed and new
    // parts may be marked.
    const ClusterChain& map = context_.clusters;
    DiskIndexEntryList occupying;
    // Each chain is followed once here instead of for each cluster examined. The pointers refer to
    // the context's entries, which stay unchanged. A broken chain gives an empty list and so owns
    // nothing.
    std::vector<std::pair<const DiskIndexEntry*, std::vector<std::uint32_t>>> owners;
    for (const DiskIndexEntry& e : context_.entries)
      if (e.state != 0) owners.emplace_back(&e, OwnedClusters(map, e.firstCluster));
    for (const OsAreaPart& p : parts_) {
      if (p.info.FixedPlace != 1) continue;
      const std::uint64_t from = static_cast<std::uint64_t>(std::max(p.info.FirstCluster, 0));
      for (std::uint64_t c = from; c < from + p.nominal && r.ok(); ++c) {
        const std::uint64_t k = PositionOf(c);
        // Clusters outside the map and free clusters have no occupant to report.
        if (k < 1 || k > map.size() || map[k - 1].value == 0) continue;
        const DiskIndexEntry* owner = nullptr;
        for (const auto& [entry, owned] : owners)
          if (std::find(owned.begin(), owned.end(), static_cast<std::uint32_t>(k)) != owned.end()) {
            owner = entry;
            break;
          }
        // A taken cluster in no entry's chain means that index and map disagree, so the search
        // ends with an error and an empty list.
        if (owner == nullptr) {
          DetailTextRecord words;
          InitDetailTextRecord(ctx_, &words);
          DescribeLocation(ctx_, context_.indexData.location, &words);
          r = MakeResult(202, 'E',
                         Format("The HD catalog of %s %s is invalid. ", words.noun.c_str(), words.taggedName.c_str()));
          occupying.clear();
          break;
        }
        // The present copy of this same part does not stand in the way, as its room is reused.
        if (owner->number == p.code) continue;
        const bool seen = std::any_of(occupying.begin(), occupying.end(),
                                      [&](const DiskIndexEntry& e) { return e.number == owner->number; });
        if (!seen) occupying.push_back(*owner);
      }
      if (!r.ok()) break;
    }
    found_.occupying = std::move(occupying);
    return r;
  }

  CallContext& ctx_;
  const int bankNumber_;
  const std::uint32_t osSize_;
  const BankReadingContext& context_;
  const std::uint8_t model_;
  // Must stay declared before the next member, which is computed from it; members are initialized
  // in the order of declaration.
  const std::uint32_t mapSize_;
  const std::int32_t beyond_;
  SamplerType samplerType_ = kSamplerNotChosen;
  std::vector<int> codes_;
  bool eii_ = false;
  EiiClusterMap eiiMap_;
  std::vector<OsAreaPart> parts_;
  std::vector<ReservedArea> reserved_;
  // The working map: 0 is a free cluster, anything else a taken one.
  ClusterChain work_;
  std::uint32_t clusters_ = 0;
  bool emaxI_ = false;

  int reason_ = kOsAreaFits;
  OsAreaFindings found_;
  int placeable_ = 0;
  // A map position, set when the requested part is placed and 0 otherwise.
  std::uint32_t start_ = 0;
};

} // namespace

ResultRecord CheckOsAreaBanks(CallContext& ctx, int bankNumber, std::uint32_t osSize,
                              const BankReadingContext& context, int* canPlace, std::uint32_t* startCluster,
                              OsAreaFindings* findings) {
  return OsAreaCheck(ctx, bankNumber, osSize, context).Run(canPlace, startCluster, findings);
}

} // namespace qorv
