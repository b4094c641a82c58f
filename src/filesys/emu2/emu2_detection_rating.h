// The rating of one candidate geometry of an Emulator II hard disk in one
// arrangement of its sectors, the ranking of the ratings, and the small
// comparisons they share: the bad-sector block of the additional cylinder,
// bad-sector lists and physical formats.
#pragma once

#include <array>
#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "filesys/emu2/emu2_meta.h"
#include "prefs/pref_records.h"

namespace qorv {

inline constexpr int kEiiCandidatePlaces = 12;
inline constexpr std::size_t kEiiCylinderBlockSize = 512;

// The additional-cylinder data of a hard-disk image, one place per candidate.
using EiiCylinderFlags = std::array<std::int32_t, kEiiCandidatePlaces>;
using EiiCylinderBlocks = std::array<std::uint8_t, kEiiCandidatePlaces * kEiiCylinderBlockSize>;

// Defaults equal InitDetectionCandidate.
struct DetectionCandidate {
  std::int32_t number = 0;
  std::int32_t source = -1; // 0 format, 1 configuration
  std::int32_t type = 0;
  std::int32_t slot = -1;
  std::int32_t defaultFlag = 0;
  std::int32_t builtInFlag = 0;
  std::int32_t fits = 0;
  std::int32_t areaState = -1;
  std::int32_t noBlock = 1;
  std::int32_t dropped = 0;
  std::int32_t blockMatch = 0;
  std::int32_t badSectorsMet = 0;
  std::int32_t strayCount = 0;
  std::uint64_t capacity = 0;
  std::int32_t mark = 0;
};
void InitDetectionCandidate(DetectionCandidate* candidate);

// What a candidate is rated on.
struct DetectionRating {
  int number = 0;
  int place = 0;
  int badSectorData = 0;
  const std::array<PhysicalFormat, kEiiCandidatePlaces>* formats = nullptr;
  const std::array<PhysicalConfiguration, kPhysicalSlotCount>* configurations = nullptr;
  const EiiFileSystemMeta* meta = nullptr;
  int validity = 0;
  const std::int32_t* cylinderFlags = nullptr;  // 12 places
  const std::uint8_t* cylinderBlocks = nullptr; // 12 x 512 bytes
  int strayCount = 0;
  int badSectorsMet = 0;
};
// The rating is handed out also after a failure.
ResultRecord RateDetectionCandidate(CallContext& ctx, const DetectionRating& rating, DetectionCandidate* out);
// -1, 0 or 1 for an ascending sort that puts the best first.
int CompareDetectionCandidates(const DetectionCandidate& a, const DetectionCandidate& b);
// level 0 geometry, 1 also raw sizes and interleave, 2 also `enabled`.
int PhysicalFormatsEqual(int level, const PhysicalFormat& a, const PhysicalFormat& b);

struct BadSectorBlockMatch {
  std::int32_t match = 0;
  std::int32_t dropped = 0;
  std::int32_t noBlock = 1;
};
// sourceKind 1 format, 2 configuration.
ResultRecord MatchBadSectorBlock(CallContext& ctx, int sourceKind, int slot, const EiiFileSystemMeta& meta,
                                 const std::int32_t* flags, const std::uint8_t* blocks,
                                 BadSectorBlockMatch* out);

struct BadSectorBlockList {
  std::int32_t count = 0;
  std::array<std::int64_t, kEiiDefectSlots> addresses = MakeUnset();
  std::int32_t valid = 0;

 private:
  static std::array<std::int64_t, kEiiDefectSlots> MakeUnset() {
    std::array<std::int64_t, kEiiDefectSlots> a{};
    a.fill(-1);
    return a;
  }
};
// mode 0 drops repeats and sorts, 2 keeps the block's order. A block of more
// sector numbers than the list holds is not valid. No block: valid, empty.
ResultRecord ParseBadSectorBlock(CallContext& ctx, int mode, const PhysicalFormat& geometry,
                                 const std::uint8_t* block, BadSectorBlockList* out);
// 1 when both hold the same values in any order (negative entries of A are
// passed over).
int ErrorSectorListsEqual(int countA, const std::int64_t* listA, int countB, const std::int64_t* listB);

} // namespace qorv
