#include "prefscreens/copy_preferences.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/result_record.h"
#include "catalogue/conversion_catalogue.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "prefs/preference_tables.h"
#include "prefscreens/preference_screen.h"
#include "screen/result_screen.h"

namespace qorv {

namespace {

// One line of the line model.
enum LineCode { kSameCaption = 100, kNormalCopy = 1, kResizeCopy = 2, kCrossCaption = 200, kCrossCaptionA = 201,
                kCrossCaptionB = 202, kOriginal = 4, kResized = 5, kConvertTo = 3, kBlank = 300 };

struct ModelLine {
  int code = 0;
  int samplerType = 0; // the block's source type
  int candidate = 0;   // option 3 and 5: the sampler type converted to
  std::string text;
};

using Table = std::array<int, kCopyPreferenceTypes>;

ResultRecord TypeName(CallContext& ctx, int samplerType, int form, int family, std::string& out) {
  return GetSamplerTypeName(ctx, samplerType, kNoOption, kValueIsOption, kWithNames, form, kAllCapitals,
                            kKeepPunctuation, family, nullptr, &out, nullptr);
}

bool IsSourceType(const int* sourceTypes, int targetType, int t) {
  return sourceTypes == nullptr ? t == targetType : sourceTypes[t] == 1;
}

bool Qualifies(CallContext& ctx, int imageType, ImageTypeInfo& info) {
  int present = 0;
  // Types that hold banks are the copy targets; OS files and OS-only
  // floppies are not.
  if (!GetImageTypeInfo(ctx, imageType, info, present).ok() || present == 0 || info.HoldsBanks != 1) return false;
  for (int i = 0; i < info.SamplerTypeCount; ++i) {
    const int t = info.SamplerTypes[static_cast<std::size_t>(i)];
    if (t != kSamplerWav && t != kSamplerConstruction) return true;
  }
  return false;
}

// The sampler types an image type holds, WAV and construction files left out.
std::vector<int> HeldTypes(const ImageTypeInfo& info) {
  std::vector<int> out;
  for (int i = 0; i < info.SamplerTypeCount && i < kImageTypeInfoSlots; ++i) {
    const int t = info.SamplerTypes[static_cast<std::size_t>(i)];
    if (t != kSamplerWav && t != kSamplerConstruction) out.push_back(t);
  }
  return out;
}

// Kind list order: file, floppy image, hard-disk image, floppy disk, hard disk.
int KindOrder(int kind) { return kind < 0 || kind > 4 ? 0 : kind; }

} // namespace

EventObject* DefineCopyPreferences(CallContext& ctx, EventObject* parent, int* depth, int show,
                                   const int* sourceTypes, int targetType, int targetImageType, int affiliated,
                                   int usePassed, int sameTypeQuestion, int* sameTypeAnswers, int* methods,
                                   int* targetTypes, int* asked, int* sameTypeAsked, int* crossTypeAsked,
                                   int* status) {
  int own = 1;
  int& st = status != nullptr ? *status : own;
  st = 1;
  int ownAsked = 0, ownSame = 0, ownCross = 0;
  int& askedOut = asked != nullptr ? *asked : ownAsked;
  int& sameOut = sameTypeAsked != nullptr ? *sameTypeAsked : ownSame;
  int& crossOut = crossTypeAsked != nullptr ? *crossTypeAsked : ownCross;
  askedOut = sameOut = crossOut = 0;
  PreferenceTables& tables = PrefTables();
  Table same{};
  Table method{};
  Table target{};
  const bool passed = usePassed == 1 && show == 1 && sameTypeAnswers != nullptr && methods != nullptr &&
                      targetTypes != nullptr;
  for (int t = 0; t < kCopyPreferenceTypes; ++t) {
    const std::size_t i = static_cast<std::size_t>(t);
    same[i] = passed ? sameTypeAnswers[t] : tables.SiblingCopyOption[i];
    method[i] = passed ? methods[t] : tables.SiblingCopyMode[i];
    target[i] = passed ? targetTypes[t] : tables.SiblingCopyTarget[i];
  }
  const auto fail = [&](const ResultRecord& r) {
    st = 2;
    return ShowResultScreen(ctx, r, parent, 0, depth);
  };

  // The target image types.
  std::vector<int> collected;
  std::vector<ImageTypeInfo> infos;
  ImageTypeInfo info;
  if (targetImageType == -1) {
    for (int it = 0; it < kImageTypeCount; ++it)
      if (Qualifies(ctx, it, info)) {
        collected.push_back(it);
        infos.push_back(info);
      }
  } else if (affiliated == 1) {
    int count = 0;
    int found = 0;
    (void)GetAffiliatedImageType(ctx, 1, targetImageType, 0, &count, &found); // only the count is wanted here
    if (count <= 0)
      return fail(MakeResult(2529, 'F',
                             Format("Internal error. Affiliated image type does not exist. Reasoncode is "
                                    "%d/%d/%d/%d. QORV can not continue",
                                    targetImageType, targetType, count, found)));
    if (Qualifies(ctx, targetImageType, info)) {
      collected.push_back(targetImageType);
      infos.push_back(info);
    }
    for (int k = 0; k < count; ++k) {
      const int other = GetAffiliatedImageType(ctx, 1, targetImageType, k, nullptr, &found);
      if (found == 1 && Qualifies(ctx, other, info)) {
        collected.push_back(other);
        infos.push_back(info);
      }
    }
  } else if (Qualifies(ctx, targetImageType, info)) {
    collected.push_back(targetImageType);
    infos.push_back(info);
  }

  // Specific and shared target image types per sampler type.
  std::array<std::vector<std::size_t>, kCopyPreferenceTypes> specific;
  std::array<std::vector<std::size_t>, kCopyPreferenceTypes> shared;
  for (std::size_t i = 0; i < collected.size(); ++i) {
    const std::vector<int> held = HeldTypes(infos[i]);
    if (held.empty())
      return fail(MakeResult(2530, 'F',
                             Format("Internal error. Image type is not a sampler-related image type. Reasoncode is "
                                    "%d/%d/%d. QORV can not continue",
                                    collected[i], targetType, targetImageType)));
    for (int t : held) {
      if (t < 0 || t >= kCopyPreferenceTypes) continue;
      (held.size() == 1 ? specific : shared)[static_cast<std::size_t>(t)].push_back(i);
    }
  }

  // Cross-type blocks first, as they decide whether same-type blocks stay.
  std::vector<ModelLine> cross;
  for (int x = 0; x < kCopyPreferenceTypes; ++x) {
    const auto& mine = shared[static_cast<std::size_t>(x)];
    if (mine.empty() || !IsSourceType(sourceTypes, targetType, x)) continue;
    const bool selfX = IsSelfConversionSupported(ctx, x) == 1;
    std::array<bool, 5> kinds{};
    std::vector<int> candidates;
    for (int c = 0; c < kCopyPreferenceTypes; ++c) {
      if (c == x && !selfX) continue;
      bool everywhere = true;
      for (std::size_t i : mine) {
        const std::vector<int> held = HeldTypes(infos[i]);
        if (std::find(held.begin(), held.end(), c) == held.end()) everywhere = false;
      }
      if (everywhere) candidates.push_back(c);
    }
    for (std::size_t i : mine) kinds[static_cast<std::size_t>(KindOrder(infos[i].ObjectKind))] = true;
    if (candidates.empty()) continue;
    std::string xName;
    std::string family;
    ResultRecord r = TypeName(ctx, x, kLongName, kFirstFamilyVariant, xName);
    if (r.ok()) r = TypeName(ctx, targetType, kLongName, 1, family);
    if (!r.ok()) return fail(r);
    std::string kindList;
    for (int k = 0; k < 5; ++k) {
      if (!kinds[static_cast<std::size_t>(k)]) continue;
      std::string name = "file";
      if (k > 0) {
        r = GetObjectKindName(ctx, k, kMediumName, kAllCapitals, kKeepPunctuation, 0, 0, name);
        if (!r.ok()) return fail(r);
      }
      if (!kindList.empty()) kindList += ", ";
      kindList += name;
    }
    const std::string caption = Format("WHEN COPYING %s BANKS TO %s", xName.c_str(), family.c_str());
    if (caption.size() + 2 + kindList.size() <= 70) {
      cross.push_back({kCrossCaption, x, 0, Format("%s %s:", caption.c_str(), kindList.c_str())});
    } else {
      cross.push_back({kCrossCaptionA, x, 0, caption});
      cross.push_back({kCrossCaptionB, x, 0, Format("%s:", kindList.c_str())});
    }
    cross.push_back({kOriginal, x, x, Format("Copy banks in original %s format (don't convert)", xName.c_str())});
    for (int c : candidates) {
      if (c == x) {
        cross.push_back({kResized, x, x, Format("Convert the banks to resized/resampled %s format", xName.c_str())});
      } else {
        std::string cName;
        r = TypeName(ctx, c, kLongName, kFirstFamilyVariant, cName);
        if (!r.ok()) return fail(r);
        cross.push_back({kConvertTo, x, c, Format("Convert the banks to %s format", cName.c_str())});
      }
    }
    cross.push_back({kBlank, x, 0, " "});
  }
  std::vector<ModelLine> sameBlocks;
  if (sameTypeQuestion == 1 && !(targetImageType != -1 && !cross.empty())) {
    for (int x = 0; x < kCopyPreferenceTypes; ++x) {
      if (specific[static_cast<std::size_t>(x)].empty() || !IsSourceType(sourceTypes, targetType, x) ||
          IsSelfConversionSupported(ctx, x) != 1)
        continue;
      std::string xName;
      const ResultRecord r = TypeName(ctx, x, kLongName, kFirstFamilyVariant, xName);
      if (!r.ok()) return fail(r);
      sameBlocks.push_back({kSameCaption, x, 0, Format("WHEN BOTH SOURCE AND TARGET SAMPLER ARE %s:", xName.c_str())});
      sameBlocks.push_back({kNormalCopy, x, 0, "Perform a normal copy from source to target"});
      sameBlocks.push_back({kResizeCopy, x, 0, "Perform a conversion (resizing/resampling) from source to target"});
      sameBlocks.push_back({kBlank, x, 0, " "});
    }
  }

  const auto store = [&]() {
    for (int t = 0; t < kCopyPreferenceTypes; ++t) {
      const std::size_t i = static_cast<std::size_t>(t);
      tables.SiblingCopyOption[i] = same[i];
      tables.SiblingCopyMode[i] = method[i];
      tables.SiblingCopyTarget[i] = target[i];
      if (sameTypeAnswers != nullptr) sameTypeAnswers[t] = same[i];
      if (methods != nullptr) methods[t] = method[i];
      if (targetTypes != nullptr) targetTypes[t] = target[i];
    }
  };
  if (sameBlocks.empty() && cross.empty()) {
    store();
    return parent;
  }

  // The title.
  int sourceCount = 0;
  for (int t = 0; t < kCopyPreferenceTypes; ++t)
    if (IsSourceType(sourceTypes, targetType, t)) ++sourceCount;
  std::string model;
  std::string shortFamily;
  ResultRecord r = TypeName(ctx, targetType, kMediumName, sourceCount == 1 ? kFirstFamilyVariant : 1, model);
  if (r.ok()) r = TypeName(ctx, targetType, kMediumName, 1, shortFamily);
  if (!r.ok()) return fail(r);
  if (targetImageType != -1 && affiliated != 1) {
    int present = 0;
    r = GetImageTypeInfo(ctx, targetImageType, info, present);
    if (!r.ok()) return fail(r);
    if (present == 0)
      return fail(MakeResult(1722, 'F',
                             Format("Internal error. No meta information can be found for image type %d. QORV can "
                                    "not continue.",
                                    targetImageType)));
    if (info.SamplerTypeCount == 1) {
      r = TypeName(ctx, info.SamplerTypes[0], kMediumName, kFirstFamilyVariant, shortFamily);
      if (!r.ok()) return fail(r);
    }
  }
  bool disks = false;
  {
    std::vector<int> types;
    std::vector<int> kinds;
    r = GetSupportedImageTypes(ctx, targetType, 0, 0, 0, 0, 1, nullptr, nullptr, nullptr, &types, &kinds, nullptr,
                               nullptr);
    if (!r.ok()) {
      // No list of its own: the types collected above tell.
      for (const ImageTypeInfo& i : infos) disks = disks || i.ObjectKind == 3 || i.ObjectKind == 4;
    }
    for (int k : kinds) disks = disks || k == 3 || k == 4;
  }
  const std::string title =
      Format(disks ? "SELECT PREFERENCES FOR COPYING %sBANKS TO %s FILES/DISKS" : "SELECT PREFERENCES FOR COPYING %sBANKS TO %s FILES",
             (model + " ").c_str(), shortFamily.c_str());

  // The screen: same-type blocks, then cross-type blocks.
  std::vector<ModelLine> lines;
  lines.insert(lines.end(), sameBlocks.begin(), sameBlocks.end());
  lines.insert(lines.end(), cross.begin(), cross.end());
  QuestionList list;
  std::vector<std::pair<int, std::size_t>> optionLines; // line number, model index
  for (std::size_t i = 0; i < lines.size();) {
    const ModelLine& m = lines[i];
    if (m.code == kNormalCopy || m.code == kOriginal) {
      std::vector<std::string> texts;
      int marked = -1;
      std::size_t j = i;
      for (; j < lines.size() && lines[j].code != kBlank; ++j) {
        const ModelLine& o = lines[j];
        const std::size_t t = static_cast<std::size_t>(o.samplerType);
        const bool mark = (o.code == kNormalCopy && same[t] == 0) || (o.code == kResizeCopy && same[t] == 1) ||
                          (o.code == kOriginal && method[t] == 0) || (o.code == kResized && method[t] == 1) ||
                          (o.code == kConvertTo && method[t] == 2 && target[t] == o.candidate);
        if (mark && marked < 0) marked = static_cast<int>(texts.size());
        texts.push_back(o.text);
      }
      const int first = list.AddQuestion(texts, marked);
      for (std::size_t k = i; k < j; ++k) optionLines.push_back({first + static_cast<int>(k - i), k});
      i = j;
    } else {
      list.AddText(m.text);
      ++i;
    }
  }
  std::vector<int> marked;
  EventObject* current = parent;
  if (show == 1) {
    current = RunQuestionList(ctx, parent, depth, title, list, QuestionListOptions{}, &marked, &st);
    if (st != 1) return current;
  } else {
    for (int n = 1; n <= list.Count(); ++n)
      if (list.Lines()[static_cast<std::size_t>(n - 1)].marked) marked.push_back(n);
  }
  for (const auto& [line, index] : optionLines) {
    if (!IsLineMarked(marked, line)) continue;
    const ModelLine& o = lines[index];
    const std::size_t t = static_cast<std::size_t>(o.samplerType);
    switch (o.code) {
    case kNormalCopy: same[t] = 0; break;
    case kResizeCopy: same[t] = 1; break;
    case kOriginal: method[t] = 0; target[t] = o.samplerType; break;
    case kResized: method[t] = 1; target[t] = o.samplerType; break;
    case kConvertTo: method[t] = 2; target[t] = o.candidate; break;
    default: break;
    }
  }
  store();
  askedOut = 1;
  sameOut = sameBlocks.empty() ? 0 : 1;
  crossOut = cross.empty() ? 0 : 1;
  return current;
}

EventObject* EditCopyPreferences(CallContext& ctx, EventObject* parent, int* depth, int samplerType, int* status) {
  std::vector<int> same(kCopyPreferenceTypes);
  std::vector<int> methods(kCopyPreferenceTypes);
  std::vector<int> targets(kCopyPreferenceTypes);
  return DefineCopyPreferences(ctx, parent, depth, 1, nullptr, samplerType, -1, 0, 0, 1, same.data(), methods.data(),
                               targets.data(), nullptr, nullptr, nullptr, status);
}

} // namespace qorv
