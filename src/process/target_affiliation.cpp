/*
 * Works out which image type and family each sampler type of a run goes to, so that later steps
 * look this up instead of asking the catalogue again. A copy uses the same resolution first and
 * then derives its sampler type from the resolved members.
 */
#include "process/target_affiliation.h"

#include <cstddef>

#include "catalogue/image_maps.h"
#include "catalogue/image_types.h"
#include "records/sampler_family.h"

namespace qorv {

namespace {

// The sampler type that every image type a copy may write holds as its only
// one; kSamplerNone when they differ, hold several, or one is unknown (the
// run refuses those).
SamplerType SharedSamplerType(CallContext& ctx, const TargetChoice& target) {
  // Without a found affiliation the member list says nothing about what would be written.
  if (target.affiliated == 1 && !target.affiliationFound) return kSamplerNone;
  std::vector<ImageType> written{target.imageType};
  if (target.affiliated == 1) written.insert(written.end(), target.otherMembers.begin(), target.otherMembers.end());
  int common = -3;
  for (const ImageType type : written) {
    ImageTypeInfo info;
    int present = 0;
    if (!GetImageTypeInfo(ctx, type, info, present).ok() || !present) return kSamplerNone;
    const int only = info.SamplerTypeCount == 1 ? info.SamplerTypes[0] : SamplerType{-3};
    common = common == -3 || common == only ? only : -4;
  }
  // Two types holding 5 and 5 give 5; 5 and then 7 give -4, which stays for the rest of the loop
  // and ends here as kSamplerNone.
  return common >= 0 ? SamplerType{common} : kSamplerNone;
}

} // namespace

TargetChoice ResolveTargetChoice(CallContext& ctx, ImageType imageType, SamplerType samplerType, int affiliated) {
  TargetChoice target{.imageType = imageType, .samplerType = samplerType, .affiliated = affiliated};
  if (affiliated == 1) {
    int others = 0, found = 0;
    (void)GetAffiliatedImageType(ctx, 0, imageType, kSamplerNone, &others, &found);
    target.affiliationFound = found == 1;
    for (int i = 0; i < others; ++i) target.otherMembers.push_back(GetAffiliatedImageType(ctx, 1, imageType, i));
  }
  // The sampler type code is the index into members, so the entry for type 3 is members[3].
  // Without an affiliation all entries share the chosen image type and differ in family alone.
  for (int t = 0; t < kRunSamplerTypes; ++t) {
    TargetMember& member = target.members[static_cast<std::size_t>(t)];
    member.imageType = affiliated == 1 ? GetAffiliatedImageType(ctx, 0, imageType, t) : imageType;
    member.family = FamilyOf(ctx, SamplerType{t});
  }
  return target;
}

TargetChoice ResolveCopyTarget(CallContext& ctx, ImageType imageType, int affiliated) {
  TargetChoice target = ResolveTargetChoice(ctx, imageType, kSamplerNone, affiliated);
  // Has to follow the resolution, since it reads the affiliation members collected there.
  target.samplerType = SharedSamplerType(ctx, target);
  return target;
}

} // namespace qorv
