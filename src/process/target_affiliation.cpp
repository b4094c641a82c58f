#include "process/target_affiliation.h"

#include <cstddef>

#include "catalogue/image_maps.h"

namespace qorv {

void FindAffiliatedTypes(CallContext& ctx, int samplerTypes, TargetChoice& target) {
  target.memberTypes.assign(static_cast<std::size_t>(samplerTypes), kImageTypeNone);
  for (int t = 0; t < samplerTypes; ++t)
    target.memberTypes[static_cast<std::size_t>(t)] = GetAffiliatedImageType(ctx, 0, target.imageType, t);
  target.firstOtherMember = GetAffiliatedImageType(ctx, 0, target.imageType, kSamplerNone);
  int others = 0, found = 0;
  (void)GetAffiliatedImageType(ctx, 0, target.imageType, kSamplerNone, &others, &found);
  target.affiliationFound = found == 1;
  target.otherMembers.clear();
  for (int i = 0; i < others; ++i) target.otherMembers.push_back(GetAffiliatedImageType(ctx, 1, target.imageType, i));
}

} // namespace qorv
