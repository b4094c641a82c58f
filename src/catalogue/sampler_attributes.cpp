/*
 * Answers questions about sampler and image types from fixed id lists, catalogue lookups and the
 * user's preferences. The functions keep no state of their own; what they share is the preference
 * record, whose X suffix rule is read by two of them and rewritten by a third, so an answer given
 * there changes what the other two return next. The effects and channel summary works in stages: a
 * filter on the question and the two type ids, then marks from the two type descriptions, then a
 * fold of the marks into one class per pair and one for the table.
 */
#include "catalogue/sampler_attributes.h"

#include <set>

#include "base/result_record.h"
#include "catalogue/code_maps.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/sampler_types.h"
#include "settings/preferences.h"

namespace qorv {

int GetImageTypeLastFlag(CallContext& ctx, ImageType imageType) {
  ImageTypeInfo info;
  int present = 0;
  if (GetImageTypeInfo(ctx, imageType, info, present).ok() && present == 1) return info.FamilyVariant;
  // Cleared again so that a value left by the bank-side lookup cannot pass for a hit of the
  // OS-side one.
  present = 0;
  if (GetImageTypeOsInfo(ctx, imageType, info, present).ok() && present == 1) return info.FamilyVariant;
  return 1;
}

int IsEsiCompatibleDiskType(CallContext&, ImageType imageType, SamplerType samplerType) {
  return IsEmuIIIHardDiskType(imageType) && (samplerType == kSamplerAny || samplerType == kSamplerEsi) ? 1 : 0;
}

int CompareAffiliatedImageTypes(CallContext& ctx, ImageType imageTypeA, ImageType imageTypeB, int* countA, int* countB) {
  int othersA = 0, othersB = 0, inA = 0, inB = 0;
  (void)GetAffiliatedImageType(ctx, 1, imageTypeA, 0, &othersA);
  (void)GetAffiliatedImageType(ctx, 1, imageTypeB, 0, &othersB);
  // Index `count` names the type itself, found only inside a group.
  (void)GetAffiliatedImageType(ctx, 1, imageTypeA, othersA, nullptr, &inA);
  (void)GetAffiliatedImageType(ctx, 1, imageTypeB, othersB, nullptr, &inB);
  if (countA != nullptr) *countA = othersA;
  if (countB != nullptr) *countB = othersB;
  // The group tests come before the equality test, so a type without a group compared with itself
  // gives 3, not 2.
  if (inA == 0 && inB == 0) return 3;
  if (inA == 0 || inB == 0) return 0;
  if (imageTypeA == imageTypeB) return 2;
  for (int i = 0; i < othersA; ++i)
    if (GetAffiliatedImageType(ctx, 1, imageTypeA, i) == imageTypeB) return 1;
  return 0;
}

int CompareSiblingSamplerTypes(CallContext& ctx, SamplerType samplerTypeA, SamplerType samplerTypeB, int* groupSize) {
  if (groupSize != nullptr) *groupSize = 0;
  SamplerTypeInfo info;
  // A type without a description gives 0 even when both arguments are the same.
  if (!GetSamplerTypeInfo(ctx, samplerTypeA, -1, &info).ok()) return 0;
  if (groupSize != nullptr) *groupSize = info.SiblingGroupSize;
  if (samplerTypeA == samplerTypeB) return 2;
  // The group size counts the type itself, so its siblings take the positions 0 to size - 2: a
  // group of 3 is asked at 0 and 1, and a size of 0 or 1 skips the loop.
  for (int position = 0; position <= info.SiblingGroupSize - 2; ++position) {
    int found = 0;
    const int sibling = GetSiblingSamplerType(ctx, samplerTypeA, position, &found);
    if (found == 1 && sibling == samplerTypeB) return 1;
  }
  return 0;
}

int IsImageType1To4Or19(CallContext&, ImageType imageType) {
  return (imageType >= kImageTypeEmaxIBank && imageType <= kImageTypeEmaxIIHardDiskImage) ||
                 imageType == kImageTypeEmuIIIHardDisk
             ? 1
             : 0;
}

int IgnoresDiskNumber(CallContext&, ImageType imageType) {
  switch (imageType) {
  case kImageTypeEmaxIEmx: case kImageTypeEmaxFloppyDisk: case kImageTypeEmaxIHardDisk:
  case kImageTypeEmaxIHardDiskImage: case kImageTypeEmaxOs: case kImageTypeEmuIIBank:
  case kImageTypeEmaxISounddesigner: case kImageTypeEmuIBank: case kImageTypeEmuIHalfBank:
  case kImageTypeEmuIFloppyImage: case kImageTypeEmuIOs: case kImageTypeEmuIIFloppyImage:
  case kImageTypeEmuIIOs:
  case kImageTypeEmaxIIEmx: case kImageTypeEmaxIFloppyImage: case kImageTypeEmaxIIFloppyImage:
  case kImageTypeEmuIHxcImage: case kImageTypeEmuIIHxcImage: case kImageTypeEmaxIHxcImage:
  case kImageTypeEmaxIIHxcImage: case kImageTypeEmuIIHardDisk: case kImageTypeEmuIIHardDiskImage:
    return 1;
  default:
    return 0;
  }
}

int GetStandardSectorSize(CallContext&) { return 512; }

// With blocks of 512, offset 700 and length 1000, the head is 188, the start 512, the length
// rounds 1188 up to 1536 and the tail is 348. Offset and length must not be negative, as the
// remainder would be too, and the sum that is rounded up must fit an int.
BlockAlignment AlignToBlocks(CallContext&, int blockSize, int offset, int length) {
  int start = offset, span = length, before = 0, after = 0;
  if (blockSize != 0) {
    before = offset % blockSize;
    start = offset - before;
    span = (before + length + blockSize - 1) / blockSize * blockSize;
    after = span - before - length;
  }
  return {.alignedStart = start, .alignedLength = span, .head = before, .tail = after};
}

int GetEiiiTargetModelPref(CallContext&, ImageType imageType) {
  switch (imageType) {
  case kImageTypeEmuIIIHardDisk: case kImageTypeEmuIIIHardDiskImage: case kImageTypeEmuIIIBank:
  case kImageTypeEmuIIIXBank: case kImageTypeEsiBank: break;
  default: return 0;
  }
  const int rule = Prefs().XSuffixNamingRule;
  return rule == 0 ? 1 : rule == 1 ? 2 : 0;
}

int NeedsXSuffixChange(CallContext&, SamplerType samplerType, int* kind) {
  const int rule = Prefs().XSuffixNamingRule;
  int k = 0;
  // Rule 0 adds the X for the IIIX and removes it for the III and ESI, rule 1 only adds it, and
  // any other value leaves the names of all three alone.
  if (samplerType == kSamplerEmulatorIIIX && (rule == 0 || rule == 1)) k = 1;
  else if ((samplerType == kSamplerEmulatorIII || samplerType == kSamplerEsi) && rule == 0) k = 2;
  if (kind != nullptr) *kind = k;
  return k != 0 ? 1 : 0;
}

void SetXSuffixRuleForChoice(CallContext&, SamplerType samplerType, int choice) {
  // A reference, so the assignments below change the preference itself.
  int& rule = Prefs().XSuffixNamingRule;
  const bool removing = samplerType == kSamplerEmulatorIII || samplerType == kSamplerEsi;
  if (choice == 0) {
    // Refusing the removal moves rule 0 to 1, which still adds the X for the IIIX; refusing the
    // addition sets rule 2, under which no type asks for a change.
    if (removing && rule == 0) rule = 1;
    else if (samplerType == kSamplerEmulatorIIIX) rule = 2;
  } else if (choice == 1) {
    // Removal needs rule 0, which also turns on adding for the IIIX. The IIIX moves only from rule
    // 2, and to 1 rather than 0, so that the III and ESI names stay untouched.
    if (removing) rule = 0;
    else if (samplerType == kSamplerEmulatorIIIX && rule == 2) rule = 1;
  }
}

int GetPairSelection(CallContext&, int sampleNames, int sampleNumbers) {
  if (sampleNames != 1) return 0;
  return sampleNumbers == 1 ? 1 : 2;
}

int ExtractNameRuleHasPrefix(CallContext&, int group, int rule) {
  if (group == 1) {
    const int r = rule == -1 ? Prefs().ExtractNameRuleNumbered : rule;
    return r == 4 || r == 5 || r == 6 ? 0 : 1;
  }
  if (group == 2) {
    const int r = rule == -1 ? Prefs().ExtractNameRuleNamed : rule;
    return r == 2 ? 0 : 1;
  }
  return 1;
}

namespace {

bool IsConsidered(int question, int source, int target) {
  if (target == -2) return false;
  switch (question) {
  case 0: return target == 1;
  case 1: case 3: case 4: return true;
  case 2: return source == 5;
  case 5: case 6: return source == 10;
  case 7: case 8: return target == 10;
  default: return false;
  }
}

// Whether a target carries voice channels for the channel questions.
bool TargetHasChannels(const SamplerTypeInfo& t, int target) {
  const int submix = Prefs().SubmixChannelMode;
  const bool channels = t.HasVoiceChannels == 1 || (target == 1 && (submix == 1 || submix == 2));
  return channels && !(target == 9 && Prefs().OutputChannelAssignment != 0);
}

// Up to four features of a pair. A feature concerns the question when its source and target marks
// are both 1, and klass then gives its class.
struct Marks {
  std::array<int, 4> source{};
  std::array<int, 4> target{};
  std::array<int, 4> klass{};
};

Marks MarkPair(int question, int s, int t, const SamplerTypeInfo& si, const SamplerTypeInfo& ti) {
  Marks m;
  // Effects of an ESI target (10) count only while the preference assumes the turbo option; other
  // targets always pass.
  const int turbo = t == 10 && Prefs().AssumeTurboOption == 0 ? 0 : 1;
  switch (question) {
  case 0:
    m.source[0] = si.HasVoiceChannels;
    m.target[0] = ti.HasSubmixChannels;
    break;
  case 1:
    m.source[0] = si.FxEffectA;
    m.source[1] = si.FxEffectB;
    // A target with the effect both in its voices and in its usable effects section is marked only
    // for a SoundFont source (5), and then gets class 1; one with the voice effect alone gets
    // class 0.
    m.target[0] = ti.VoiceEffectA == 1 && !(ti.FxEffectA == 1 && turbo == 1 && s != 5) ? 1 : 0;
    m.klass[0] = m.target[0] == 1 && ti.FxEffectA == 1 && turbo == 1 ? 1 : 0;
    m.target[1] = ti.VoiceEffectB == 1 && !(ti.FxEffectB == 1 && turbo == 1 && s != 5) ? 1 : 0;
    m.klass[1] = m.target[1] == 1 && ti.FxEffectB == 1 && turbo == 1 ? 1 : 0;
    break;
  case 2:
    m.source[0] = si.FxEffectA;
    m.target[0] = ti.VoiceEffectA == 1 && Prefs().FxToVoiceConversion == 1 ? 1 : 0;
    break;
  case 3:
    m.source[0] = si.VoiceEffectA;
    m.source[1] = si.VoiceEffectB;
    m.target[0] = ti.VoiceEffectA != 1 && ti.FxEffectA == 1 && turbo == 1 ? 1 : 0;
    m.target[1] = ti.VoiceEffectB == 0 && ti.FxEffectB == 1 && turbo == 1 ? 1 : 0;
    break;
  case 4:
    m.source[0] = si.HasVoiceChannels;
    m.target[0] = TargetHasChannels(ti, t) ? 1 : 0;
    break;
  case 5:
    m.source[0] = s == 10 ? 1 : 0;
    m.target[0] = t == 10 || (t == 9 && Prefs().OutputChannelAssignment != 1) ? 0 : 1;
    break;
  case 6: case 7:
    m.source[0] = si.HasVoiceChannels;
    m.target[0] = TargetHasChannels(ti, t) ? 1 : 0;
    break;
  case 8:
    m.source = {si.FxEffectA, si.FxEffectB, si.FxEffectC, si.HasSubmixChannels};
    m.target = {ti.FxEffectA, ti.FxEffectB, ti.FxEffectC, ti.HasSubmixChannels};
    break;
  default:
    break;
  }
  return m;
}

} // namespace

FxConversionSummary GetFxConversionSummary(CallContext& ctx, int question, const std::array<int, 30>* table) {
  int count = 0, lastS = -2, lastT = -2, summary = -1;
  std::set<int> targets;
  if (table != nullptr) {
    for (int s = 0; s < 30; ++s) {
      const int t = (*table)[static_cast<std::size_t>(s)];
      if (!IsConsidered(question, s, t)) continue;
      SamplerTypeInfo si, ti;
      // A pair with an undescribed type is skipped and enters neither the count nor the last pair.
      if (!GetSamplerTypeInfo(ctx, SamplerType{s}, -1, &si).ok() ||
          !GetSamplerTypeInfo(ctx, SamplerType{t}, -1, &ti).ok())
        continue;
      const Marks m = MarkPair(question, s, t, si, ti);
      int pairClass = -1;
      if (question == 4) {
        // Channels on both sides are not enough here: the pair counts only if the polyphonies
        // differ as well.
        if (m.source[0] == 1 && m.target[0] == 1 && si.SourcePolyphony != ti.TargetPolyphony) pairClass = 0;
      } else {
        for (std::size_t k = 0; k < 4; ++k) {
          if (m.source[k] != 1 || m.target[k] != 1) continue;
          // Equal classes keep their value and differing ones give 2, which then stays, since a
          // single feature has class 0 or 1. The summary over all pairs below folds the same way.
          pairClass = pairClass == -1 || pairClass == m.klass[k] ? m.klass[k] : 2;
        }
      }
      if (pairClass == -1) continue;
      ++count;
      lastS = s;
      lastT = t;
      targets.insert(t);
      summary = summary == -1 || summary == pairClass ? pairClass : 2;
    }
  }
  return {.any = count > 0 ? 1 : 0,
          .lastSource = lastS,
          .pairCount = count,
          .lastTarget = lastT,
          .distinctTargets = static_cast<int>(targets.size()),
          .classSummary = summary};
}

int GetEsiRoutingFlags(CallContext&, int kind, int number) {
  if (number < 1) return 0;
  if (kind == 0) {
    switch (number) {
    case 8: case 10: case 12: case 21: case 27: case 30: case 34: case 39: case 40: return 6;
    default: return 2;
    }
  }
  if (kind != 1) return 0;
  int flags = 0;
  // The ranges overlap and their bits add up: destination 22 gives 1 + 2 = 3, 21 gives 2 + 4 = 6
  // and 23 gives 7.
  if ((number >= 1 && number <= 5) || number == 15 || (number >= 22 && number <= 24) || number == 31) flags |= 1;
  if (number >= 18 && number <= 26) flags |= 2;
  if (number == 21 || number == 23 || number == 24) flags |= 4;
  return flags;
}

int ListSamplerTypesInMenuOrder(CallContext&, int withFiles, std::array<int, 11>* types) {
  constexpr std::array<int, 11> kOrder{0, 1, 6, 2, 3, 4, 10, 5, 7, -1, 999};
  // WAV and construction stand last in the order, so the shorter count cuts them off; the caller's
  // last two entries are then left unwritten.
  const int count = withFiles == 1 ? 11 : 9;
  if (types != nullptr)
    for (int i = 0; i < count; ++i) (*types)[static_cast<std::size_t>(i)] = kOrder[static_cast<std::size_t>(i)];
  return count;
}

int GetSamplerTypeAttribute(CallContext&, int column, SamplerType samplerType) {
  if (column < 0 || column > 2) return 0;
  // Both ids lie outside 0..29, so they must be answered before the range check, which would turn
  // them away.
  if (samplerType == kSamplerWav || samplerType == kSamplerConstruction) return column == 0 ? 1 : 0;
  if (samplerType < 0 || samplerType > 29) return 0;
  if (column == 2) return samplerType <= 6 || samplerType == kSamplerSp12 || samplerType == kSamplerEsi ? 1 : 0;
  return samplerType <= 10 && samplerType != kSamplerMirage ? 1 : 0;
}

int ListSamplerTypesByAttribute(CallContext& ctx, int column, std::vector<int>* out) {
  if (out != nullptr) out->clear();
  int count = 0;
  // Counts with or without a list, so a caller can pass null to get the number alone: 12 for
  // column 0, 10 for column 1 and 9 for column 2.
  auto take = [&](SamplerType type) {
    if (GetSamplerTypeAttribute(ctx, column, type) != 1) return;
    ++count;
    if (out != nullptr) out->push_back(type);
  };
  take(kSamplerWav);
  take(kSamplerConstruction);
  for (int type = 0; type <= 29; ++type) take(SamplerType{type});
  return count;
}

} // namespace qorv

