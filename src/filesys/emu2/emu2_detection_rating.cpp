#include "filesys/emu2/emu2_detection_rating.h"

#include <algorithm>
#include <vector>

#include "base/byte_access.h"
#include "filesys/emu2/emu2_clusters.h"
#include "filesys/emu2/emu2_sectors.h"
#include "prefs/physical_formats.h"

namespace qorv {

void InitDetectionCandidate(DetectionCandidate* candidate) {
  if (candidate != nullptr) *candidate = DetectionCandidate{};
}

ResultRecord RateDetectionCandidate(CallContext& ctx, const DetectionRating& q, DetectionCandidate* out) {
  DetectionCandidate c;
  ResultRecord r = InitResultRecord();
  if (q.meta == nullptr) {
    r = MakeResult(2494, 'F', "Internal error. File system data is missing. QORV can not continue");
    if (out != nullptr) *out = c;
    return r;
  }
  const int place = std::clamp(q.place, 0, kEiiCandidatePlaces - 1);
  c.number = q.number;
  c.source = place < kPhysicalSlotCount ? 0 : 1;
  c.slot = place % kPhysicalSlotCount;
  c.areaState = q.validity;
  c.badSectorsMet = q.badSectorsMet;
  c.strayCount = q.strayCount;
  c.defaultFlag = c.builtInFlag = c.noBlock = c.dropped = 0;
  PhysicalFormat f;
  if (q.formats != nullptr) f = (*q.formats)[static_cast<std::size_t>(place)];
  if (c.source == 0) {
    c.defaultFlag = (c.slot == DefaultFormat46Banks() || c.slot == DefaultFormat23Banks()) ? 1 : 0;
    c.builtInFlag = (c.slot == BuiltInFormat46Banks || c.slot == BuiltInFormat23Banks) ? 1 : 0;
    c.type = f.type;
  } else {
    c.defaultFlag = (c.slot == DefaultConfig46Banks() || c.slot == DefaultConfig23Banks()) ? 1 : 0;
    c.builtInFlag = (c.slot == BuiltInConfig46Banks || c.slot == BuiltInConfig23Banks) ? 1 : 0;
    c.type = q.configurations != nullptr ? (*q.configurations)[static_cast<std::size_t>(c.slot)].type : f.type;
  }
  c.capacity = static_cast<std::uint64_t>(std::max(f.cylinders, 0)) * static_cast<std::uint64_t>(std::max(f.tracks, 0)) *
               static_cast<std::uint64_t>(std::max(f.sectors, 0)) * static_cast<std::uint64_t>(std::max(f.sectorSize, 0));
  if (q.validity == 1) {
    BadSectorBlockMatch match;
    r = MatchBadSectorBlock(ctx, c.source + 1, c.slot, *q.meta, q.cylinderFlags, q.cylinderBlocks, &match);
    if (r.ok()) {
      c.noBlock = match.noBlock;
      c.dropped = match.dropped;
      if (match.match == 1) c.blockMatch = 1;
      else c.areaState = 2;
      std::uint64_t size = 0;
      r = DeriveFormattedSize(ctx, q.badSectorData == 1 ? 0 : 2, 0, *q.meta, 0, &size, nullptr);
      if (r.ok()) {
        c.fits = c.capacity >= size ? 1 : 0;
        if (c.fits == 0 && c.areaState == 1) c.areaState = -1;
      }
    }
  }
  if (out != nullptr) *out = c;
  return r;
}

int CompareDetectionCandidates(const DetectionCandidate& a, const DetectionCandidate& b) {
  // Larger first for the flags that favour a candidate, smaller for the costs.
  const auto larger = [](auto x, auto y) { return x > y ? -1 : x < y ? 1 : 0; };
  const auto smaller = [](auto x, auto y) { return x < y ? -1 : x > y ? 1 : 0; };
  int c = 0;
  if ((c = larger(a.mark, b.mark)) != 0) return c;
  if ((c = larger(a.fits, b.fits)) != 0) return c;
  if ((c = smaller(a.noBlock, b.noBlock)) != 0) return c;
  if ((c = larger(a.blockMatch, b.blockMatch)) != 0) return c;
  if ((c = smaller(a.strayCount, b.strayCount)) != 0) return c;
  if ((c = smaller(a.badSectorsMet, b.badSectorsMet)) != 0) return c;
  if ((c = smaller(a.dropped, b.dropped)) != 0) return c;
  if ((c = larger(a.source, b.source)) != 0) return c;
  if ((c = larger(a.defaultFlag, b.defaultFlag)) != 0) return c;
  if ((c = larger(a.builtInFlag, b.builtInFlag)) != 0) return c;
  if ((c = smaller(a.type, b.type)) != 0) return c;
  return smaller(a.capacity, b.capacity);
}

int PhysicalFormatsEqual(int level, const PhysicalFormat& a, const PhysicalFormat& b) {
  if (a.cylinders != b.cylinders || a.tracks != b.tracks || a.sectors != b.sectors || a.sectorSize != b.sectorSize)
    return 0;
  if (level >= 1 && (a.rawTrackSize != b.rawTrackSize || a.rawTrackHeaderSize != b.rawTrackHeaderSize ||
                     a.rawSectorSize != b.rawSectorSize || a.interleave != b.interleave))
    return 0;
  if (level >= 2 && a.enabled != b.enabled) return 0;
  return 1;
}

ResultRecord MatchBadSectorBlock(CallContext& ctx, int sourceKind, int slot, const EiiFileSystemMeta& meta,
                                 const std::int32_t* flags, const std::uint8_t* blocks,
                                 BadSectorBlockMatch* out) {
  BadSectorBlockMatch m;
  m.match = 1;
  m.noBlock = 1;
  const int place = sourceKind == 2 ? slot + kPhysicalSlotCount : slot;
  ResultRecord r = InitResultRecord();
  if (flags != nullptr && blocks != nullptr && place >= 0 && place < kEiiCandidatePlaces &&
      flags[place] == 1) {
    EiiBadSectorList computed;
    r = ComputeEiiBadSectorAddresses(ctx, 1, 2, 1, meta, &computed);
    if (!r.ok()) return r;
    BadSectorBlockList block;
    r = ParseBadSectorBlock(ctx, 0, meta.Format, blocks + static_cast<std::size_t>(place) * kEiiCylinderBlockSize,
                            &block);
    if (!r.ok()) return r;
    m.dropped = computed.dropped;
    if (block.valid == 1) {
      m.noBlock = 0;
      m.match = block.count == computed.count ? 1 : 0;
      for (int i = 0; m.match == 1 && i < block.count; ++i)
        if (static_cast<std::uint64_t>(block.addresses[static_cast<std::size_t>(i)]) !=
            computed.addresses[static_cast<std::size_t>(i)])
          m.match = 0;
    }
  }
  if (out != nullptr) *out = m;
  return r;
}

ResultRecord ParseBadSectorBlock(CallContext&, int mode, const PhysicalFormat& g, const std::uint8_t* block,
                                 BadSectorBlockList* out) {
  BadSectorBlockList l;
  if (block == nullptr) {
    l.valid = 1;
    if (out != nullptr) *out = l;
    return InitResultRecord();
  }
  if (g.enabled != 1 || g.cylinders < 1 || g.tracks < 1 || g.sectors < 1 || g.sectorSize < 1)
    return MakeResult(2442, 'F', "Internal error. Disk geometry is not defined. QORV can not continue");
  const std::uint64_t total = static_cast<std::uint64_t>(g.cylinders) * static_cast<std::uint64_t>(g.tracks) *
                              static_cast<std::uint64_t>(g.sectors);
  ByteReader in(block, kEiiCylinderBlockSize);
  std::vector<std::int64_t> found;
  bool ended = false, valid = true;
  for (std::size_t i = 0; i < kEiiCylinderBlockSize / 4; ++i) {
    const std::uint32_t v = in.GetLe32(i * 4);
    if (v == 0xFFFFFFu) {
      ended = true;
      continue;
    }
    if (v >= total) {
      valid = false;
      break;
    }
    if (!ended) found.push_back(static_cast<std::int64_t>(v) * g.sectorSize);
  }
  // A list longer than its places cannot be the sampler's own: never cut it.
  if (valid && ended && found.size() > static_cast<std::size_t>(kEiiDefectSlots)) valid = false;
  if (valid && !ended) found.clear();
  if (valid) {
    if (mode == 0) {
      std::vector<std::int64_t> unique;
      for (std::int64_t a : found)
        if (std::find(unique.begin(), unique.end(), a) == unique.end()) unique.push_back(a);
      std::sort(unique.begin(), unique.end());
      found = unique;
    }
    l.valid = 1;
    l.count = static_cast<std::int32_t>(found.size());
    std::copy(found.begin(), found.end(), l.addresses.begin());
  }
  if (out != nullptr) *out = l;
  return InitResultRecord();
}

int ErrorSectorListsEqual(int countA, const std::int64_t* a, int countB, const std::int64_t* b) {
  if (countA != countB) return 0;
  if (countA <= 0) return 1;
  if (a == nullptr || b == nullptr) return 0;
  std::vector<bool> taken(static_cast<std::size_t>(countB), false);
  int matched = 0;
  for (int i = 0; i < countA; ++i) {
    if (a[i] < 0) continue;
    bool hit = false;
    for (int k = 0; k < countB && !hit; ++k)
      if (!taken[static_cast<std::size_t>(k)] && b[k] == a[i]) hit = taken[static_cast<std::size_t>(k)] = true;
    if (!hit) return 0;
    ++matched;
  }
  return matched == countA ? 1 : 0;
}

} // namespace qorv
