#include "prefs/store_utils.h"

#include "catalogue/image_types.h"
#include "catalogue/sampler_pref_traits.h"
#include "catalogue/sampler_types.h"

namespace qorv {

int HasNamingCapability(int capability, SamplerType samplerType) {
  if (capability < 0 || capability > 2) return 0;
  return capability < SamplerPrefTraitsOf(samplerType).namingCapabilities ? 1 : 0;
}

int ListNamingCapableTypes(int capability, std::vector<int>* list) {
  int count = 0;
  const auto consider = [&](SamplerType samplerType) {
    if (HasNamingCapability(capability, samplerType) == 0) return;
    ++count;
    if (list != nullptr) list->push_back(samplerType);
  };
  consider(kSamplerWav);
  consider(kSamplerConstruction);
  for (int t = 0; t <= 29; ++t) consider(SamplerType{t});
  return count;
}

int AreSamplerKindsCompatible(int kindA, int kindB) {
  const auto shared = [](int k) { return k == 5 || k == 6 || k == 8; };
  switch (kindA) {
  case 0: case 1: case 2: case 3: case 4: case 7: return kindA == kindB ? 1 : 0;
  default: return shared(kindA) && shared(kindB) ? 1 : 0;
  }
}

int MapBankSamplerCode(int code, int* found) {
  int answer = -1;
  switch (code) {
  case 0: case 1: answer = 0; break;
  case 3: answer = 5; break;
  case 4: answer = 6; break;
  case 5: answer = 7; break;
  case 9: answer = 8; break;
  default: break;
  }
  if (found != nullptr) *found = answer != -1 ? 1 : 0;
  return answer;
}

std::string LowerCaseCopy(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

int ComparePairs(const std::int32_t* a, const std::int32_t* b) {
  if (a[0] != b[0]) return a[0] < b[0] ? -1 : 1;
  if (a[1] != b[1]) return a[1] < b[1] ? -1 : 1;
  return 0;
}

ResultRecord GetImageTypeSizes(CallContext& ctx, ImageType imageType, int reportFlag, FixedImageLayout& out) {
  return GetImageTypeLayout(ctx, imageType, reportFlag, out);
}

} // namespace qorv
