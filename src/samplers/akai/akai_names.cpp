/*
 * Looks up names in one or two index lists and numbers a wanted name until the lookup reports it
 * free. Both sides of a comparison go through the same fitting, normalising and cutting, so names
 * that differ only past the limit count as equal. The lists are only read; adding the chosen name
 * to one is left to the caller.
 */
#include "samplers/akai/akai_names.h"

#include "base/format.h"
#include "catalogue/akai/akai_chars.h"
#include "catalogue/text_utils.h"

namespace qorv {
namespace {

// The longest tag is '#999997', seven characters, which still leaves three of the name in a room
// of ten.
constexpr int kMaxTries = 999999;

int NameLimit(CallContext& ctx, int kind) { return GetAkaiNameLength(ctx, kind == kAkaiKindOs ? 1 : 0); }

// The name as the volume would hold it, cut to the limit.
std::string ComparisonForm(CallContext& ctx, std::string_view name, int limit) {
  std::string form = NormaliseAkaiText(FitTextToWidth(ctx, name, kAkaiNameSize, 0, 1));
  form.resize(static_cast<std::size_t>(limit));
  return form;
}

} // namespace

ResultRecord FindAkaiNameClash(CallContext& ctx, int listMode, int order, const DiskIndexEntryList* listA,
                               const DiskIndexEntryList* listB, std::string_view candidate, int kind,
                               int stereoCode, int* state) {
  if (state != nullptr) *state = 0;
  const int limit = NameLimit(ctx, kind);
  const std::string wanted = ComparisonForm(ctx, candidate, limit);
  struct Side {
    const DiskIndexEntryList* list;
    int number;
  };
  // The number travels with its list, so a swapped search order still reports A as 1 and B as 2.
  Side sides[2] = {{listA, 1}, {listB, 2}};
  int count = 2;
  if (listMode == 0) count = 1;
  else if (listMode == 1) sides[0] = sides[1], count = 1;
  else if (order != 0) std::swap(sides[0], sides[1]);
  for (int s = 0; s < count; ++s) {
    if (sides[s].list == nullptr) continue;
    for (const DiskIndexEntry& e : *sides[s].list) {
      if (e.typeCode != kind) continue;
      if (ComparisonForm(ctx, e.name, limit) != wanted) continue;
      if (kind == kAkaiKindSample && stereoCode != 0) {
        // Only two different non-zero codes make a pair; an entry without a stereo suffix still
        // clashes.
        const int own = GetAkaiStereoSuffix(ctx, e.name, nullptr);
        if (own != 0 && own != stereoCode) continue; // the other half of the pair
      }
      if (state != nullptr) *state = sides[s].number;
      return InitResultRecord();
    }
  }
  return InitResultRecord();
}

ResultRecord MakeUniqueAkaiName(CallContext& ctx, int listMode, int order, const DiskIndexEntryList* listA,
                                const DiskIndexEntryList* listB, std::string_view wanted, int kind,
                                std::string* out, int* ok) {
  if (out != nullptr) out->clear();
  if (ok != nullptr) *ok = 0;
  const int limit = NameLimit(ctx, kind);
  const std::string base = NormaliseAkaiText(FitTextToWidth(ctx, wanted, kAkaiNameSize, 0, 1));
  std::string suffix = "  ";
  int stereo = 0;
  if (kind == kAkaiKindSample) {
    stereo = GetAkaiStereoSuffix(ctx, base, nullptr);
    if (stereo != 0) suffix = base.substr(10, 2);
  }
  // For a stereo sample the tag must end before position 10, where the suffix starts. With ten
  // letters STRINGHALL and a suffix, the third try is STRINGHA#1 followed by that suffix, so both
  // halves can be numbered alike.
  const int room = stereo != 0 ? 10 : limit;
  std::string candidate;
  int state = 1;
  for (int n = 0; state != 0 && n < kMaxTries; ++n) {
    if (n == 0) {
      candidate = base;
    } else {
      const std::string tag = n == 1 ? std::string("#") : Format("#%d", n - 1);
      const int keep = room - static_cast<int>(tag.size());
      candidate = base.substr(0, static_cast<std::size_t>(keep < 0 ? 0 : keep)) + tag;
      if (kind != kAkaiKindOs) {
        if (candidate.size() < 10) candidate.append(10 - candidate.size(), ' ');
        candidate += suffix;
      }
    }
    ResultRecord r = FindAkaiNameClash(ctx, listMode, order, listA, listB, candidate, kind, stereo, &state);
    // The outputs were cleared at the start, so a failed lookup leaves an empty name and ok 0.
    if (!r.ok()) return r;
  }
  if (state == 0) {
    if (out != nullptr) *out = candidate;
    if (ok != nullptr) *ok = 1;
  }
  return InitResultRecord();
}

} // namespace qorv
