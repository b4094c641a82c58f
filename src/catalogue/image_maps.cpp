/*
 * Answers fixed questions about image types, sampler types and overview screens: which types
 * belong together, which screen shows a type, which screen leads to another. The answers come from
 * constant tables and switches, so nothing is kept between calls and the functions can be called
 * in any order. AffiliationOf, ScreensOf and RelatedOf hold the shared data, and the public
 * functions turn their results into return values and optional out-parameters, which may be null
 * where they are pointers. The same relations are spelled out in several switches, so a new type
 * or screen has to be entered in each one it concerns.
 */
#include "catalogue/image_maps.h"

#include "base/format.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"

namespace qorv {
namespace {

// A group of image types holding the same data for sibling sampler models.
struct Affiliation {
  // A group of two gives no value for the third slot, so loops must stop at count and not at the
  // end of the array.
  ImageType types[3];
  // Runs parallel to types: samplers[i] is the model that types[i] belongs to, so both lists must
  // keep the same order.
  SamplerType samplers[3];
  int count;
};

// Each type stands in one group only, so the first match is the whole answer. A type outside the
// groups gives nullptr, which callers must check.
const Affiliation* AffiliationOf(ImageType imageType) {
  // Static, because the function hands out pointers into this table that have to stay valid after
  // it returns.
  static const Affiliation kGroups[] = {
      // EMX files
      {{kImageTypeEmaxIEmx, kImageTypeEmaxIIEmx}, {kSamplerEmaxI, kSamplerEmaxII}, 2},
      // bank files
      {{kImageTypeEmaxIBank, kImageTypeEmaxIIBank}, {kSamplerEmaxI, kSamplerEmaxII}, 2},
      // Emulator III family bank files
      {{kImageTypeEmuIIIBank, kImageTypeEmuIIIXBank, kImageTypeEsiBank},
       {kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi},
       3},
      // Emax floppy images
      {{kImageTypeEmaxIFloppyImage, kImageTypeEmaxIIFloppyImage}, {kSamplerEmaxI, kSamplerEmaxII}, 2},
      // Emax HxC images
      {{kImageTypeEmaxIHxcImage, kImageTypeEmaxIIHxcImage}, {kSamplerEmaxI, kSamplerEmaxII}, 2},
  };
  for (const Affiliation& g : kGroups)
    for (int i = 0; i < g.count; ++i)
      if (g.types[i] == imageType) return &g;
  return nullptr;
}

// The members of a group other than the given type, in group order.
int OtherMembers(const Affiliation& g, ImageType imageType, ImageType (&others)[2]) {
  int n = 0;
  // The type must be a member of the group: others has two slots, and a group of three leaves two
  // only when one is skipped. For kImageTypeEmuIIIXBank they become kImageTypeEmuIIIBank and
  // kImageTypeEsiBank.
  for (int i = 0; i < g.count; ++i)
    if (g.types[i] != imageType) others[n++] = g.types[i];
  return n;
}

// Overview screens of a type, by view (0 when a view has no screen of its own).
struct Screens {
  // Slot 0 also answers for the views that hold 0, so every row needs a real screen there.
  int view[6];
};

// Takes the type as its plain number. On false, s is left as it was, and GetImageTypeScreen
// answers -2.
bool ScreensOf(int t, Screens& s) {
  // Fills s and returns true, so that each case is a single return. Left-out views become 0:
  // views(22, 0, 0, 0, 0, 21) has its own screens for views 0 and 5, and views 1 to 4 fall back to
  // 22.
  auto views = [&s](int v0, int v1 = 0, int v2 = 0, int v3 = 0, int v4 = 0, int v5 = 0) {
    s = {{v0, v1, v2, v3, v4, v5}};
    return true;
  };
  // The numbers 8, 9, 25, 26 and 57 have no case and end in the default, although 57 has a place
  // in the list of GetImageTypeOrder.
  switch (t) {
    case 0: return views(69);
    case 1: return views(66);
    case 2: return views(75, 70, 68);
    case 3: return views(222, 217, 237);
    case 4: return views(223, 219, 237);
    case 5: return views(65, 90, 68);
    case 6: return views(67, 73, 68);
    case 7: return views(87);
    case 10: return views(79);
    case 11: return views(2, 0, 12);
    case 12: return views(8, 4, 12);
    case 13: return views(9);
    case 14: return views(10);
    case 15: return views(5);
    case 16: return views(11);
    case 17: return views(22, 0, 0, 0, 0, 21);
    case 18: return views(23);
    case 19: return views(18, 17, 314);
    case 20: return views(19, 27, 314);
    case 21: return views(26);
    case 22: return views(31);
    case 23: return views(132);
    case 24: return views(137);
    case 27: return views(167, 0, 0, 171);
    case 28: return views(168, 0, 0, 172);
    case 29: return views(169, 0, 175, 171);
    case 30: return views(170);
    case 31: return views(188, 0, 0, 181, 182);
    case 32: return views(189, 0, 192);
    case 33: return views(190);
    case 34: return views(207);
    case 35: return views(208);
    case 36: return views(209);
    case 37: return views(220);
    case 38: return views(218);
    case 39: return views(229);
    case 40: return views(246);
    case 41: return views(247);
    case 42: return views(273, 0, 68);
    case 43: return views(274, 0, 68);
    case 44: return views(280, 0, 175, 171);
    case 45: return views(281, 0, 192);
    case 46: return views(282, 0, 68);
    case 47: return views(283, 0, 68);
    case 48: return views(284, 0, 12);
    case 49: return views(308);
    case 50: return views(309);
    case 51: return views(312);
    case 52: return views(316, 0, 314);
    case 53: return views(317);
    case 54: return views(318);
    case 55: return views(332, 330, 192);
    case 56: return views(333, 331, 192);
    case 58: return views(340);
    default: return false;
  }
}

// The screens related to an overview screen: answers by index, the flag of
// each answer, and the count the caller is told.
struct Related {
  int screen[3];
  // 1 marks the answer that a search with kFlaggedIndex finds; the first flagged one counts.
  int flag[3];
  // The number of filled entries, which bounds the index a caller may ask for.
  int answers;
  // Returned to the caller as it stands and not derived from answers: screen 31 has three answers
  // but reports 1, screen 317 has one and reports 2.
  int count;
};

// The sampler type matters only for the screens 18, 19, 70 and 316; all others ignore it.
Related RelatedOf(int eventType, SamplerType samplerType) {
  const Related none{{}, {}, 0, 0};
  // Builds the common case of a single answer, with the remaining slots zeroed.
  auto one = [](int a, int flag = 0) { return Related{{a}, {flag}, 1, 1}; };
  switch (eventType) {
    case 2: return one(4, 1);
    case 3: return one(23);
    case 4: return one(2, 1);
    case 6: return one(9);
    case 7: return one(10);
    case 9: return one(6);
    case 10: return one(7);
    case 11: return one(12);
    case 12: return one(11);
    case 17: return one(27, 1);
    // Without a sampler type both bank screens are offered; a named sampler narrows them to its
    // own, and a sampler without a case has no related screen.
    case 18: case 19:
      switch (samplerType) {
        case kSamplerNone: return {{26, 229}, {0, 0}, 2, 2};
        case kSamplerEmulatorIII: return one(26);
        case kSamplerEmulatorIIIX: return one(229);
        case kSamplerEsi: return one(340);
        default: return none;
      }
    case 21: return one(22);
    case 22: return one(21);
    case 23: return one(3);
    case 26: return {{19, 18}, {0, 0}, 2, 2};
    case 27: return one(17, 1);
    case 31: return {{189, 330, 331}, {0, 0, 0}, 3, 1};
    case 65: return one(66);
    case 66: return {{67, 65}, {0, 0}, 2, 2};
    case 67: return one(66);
    case 68: return one(79);
    case 69: return {{273, 75}, {0, 0}, 2, 2};
    case 70:
      // Only 273 is flagged here, so kFlaggedIndex finds it although 274 is an answer too. Once
      // the sampler is named, its single screen carries the flag.
      switch (samplerType) {
        case kSamplerNone: return {{273, 274}, {1, 0}, 2, 2};
        case kSamplerEmaxI: return one(273, 1);
        case kSamplerEmaxII: return one(274, 1);
        default: return none;
      }
    case 73: return one(90, 1);
    case 75: return one(69);
    case 79: return one(68);
    case 90: return one(73, 1);
    case 167: return one(169);
    case 168: return one(171);
    case 169: return one(167);
    case 170: return one(175);
    case 171: return one(168);
    case 175: return one(170);
    case 189: return {{31, 330, 331}, {0, 0, 0}, 3, 1};
    case 190: return one(192);
    case 192: return one(190);
    case 217: return one(219, 1);
    case 218: return {{223, 222}, {0, 0}, 2, 2};
    case 219: return one(217, 1);
    case 220: return {{274, 221}, {0, 0}, 2, 2};
    case 221: return one(220);
    case 222: return one(218);
    case 223: return one(218);
    case 229: return {{19, 18}, {0, 0}, 2, 2};
    case 236: return one(237);
    case 237: return one(236);
    // The flag sits on the second answer: index 0 gives 69, while kFlaggedIndex gives 70.
    case 273: return {{69, 70}, {0, 1}, 2, 2};
    case 274: return {{220, 70}, {0, 1}, 2, 2};
    case 312: return one(314);
    case 313: return one(315);
    case 314: return one(312);
    case 315: return one(313);
    case 316:
      switch (samplerType) {
        case kSamplerNone: return {{317, 321}, {1, 0}, 2, 2};
        case kSamplerEmulatorIII: return one(317, 1);
        case kSamplerEmulatorIIIX: return one(321, 1);
        default: return none;
      }
    case 317: return {{316}, {1}, 1, 2};
    case 321: return {{316}, {1}, 1, 2};
    case 330: return one(331, 1);
    case 331: return one(330, 1);
    case 332: case 333: return {{31, 189}, {0, 0}, 2, 1};
    case 340: return {{19, 18}, {0, 0}, 2, 2};
    default: return none;
  }
}

// Index that asks for the flagged related screen.
constexpr int kFlaggedIndex = 999999;

} // namespace

// In mode 0 the key is a sampler type, in mode 1 a position among the other members; -2 asks for
// the first other member in both. Any other mode finds nothing, but otherCount is still set.
ImageType GetAffiliatedImageType(CallContext&, int mode, ImageType imageType, int key, int* otherCount, int* found) {
  const Affiliation* g = AffiliationOf(imageType);
  // Leaves out the type itself: 2 for an Emulator III family bank, 1 for an Emax type in a group,
  // 0 without a group.
  if (otherCount != nullptr) *otherCount = g != nullptr ? g->count - 1 : 0;
  // Cleared before the early return, so that found is set on every path.
  if (found != nullptr) *found = 0;
  if (g == nullptr) return kImageTypeNone;
  ImageType others[2] = {kImageTypeNone, kImageTypeNone};
  const int n = OtherMembers(*g, imageType, others);
  ImageType answer = kImageTypeNone;
  if (key == -2 && (mode == 0 || mode == 1)) {
    answer = others[0];
  } else if (mode == 0) {
    // The type itself can be the answer, when the key is its own sampler. The samplers within a
    // group differ, so at most one entry matches.
    for (int i = 0; i < g->count; ++i)
      if (g->samplers[i] == key) answer = g->types[i];
  } else if (mode == 1) {
    // The position after the last other member stands for the type itself, so keys 0 to n walk the
    // whole group. For kImageTypeEmuIIIXBank, 0 gives kImageTypeEmuIIIBank, 1 kImageTypeEsiBank
    // and 2 kImageTypeEmuIIIXBank.
    if (key >= 0 && key < n) answer = others[key];
    else if (key == n) answer = imageType;
  }
  if (answer != kImageTypeNone && found != nullptr) *found = 1;
  return answer;
}

// Swaps a medium for its image and back. A type without a partner gives kNoCounterpartImageType,
// not kImageTypeNone. The last two arguments count only for floppy disks that have several image
// types.
ImageType GetCounterpartImageType(CallContext&, ImageType imageType, int samplerVariant, int hxcFlag) {
  switch (imageType) {
    case kImageTypeEmaxIIHardDisk: return kImageTypeEmaxIIHardDiskImage;
    case kImageTypeEmaxIIHardDiskImage: return kImageTypeEmaxIIHardDisk;
    case kImageTypeEmaxIHardDisk: return kImageTypeEmaxIHardDiskImage;
    case kImageTypeEmaxIHardDiskImage: return kImageTypeEmaxIHardDisk;
    case kImageTypeAkaiFloppyImage: return kImageTypeAkaiFloppyDisk;
    case kImageTypeAkaiFloppyDisk: return kImageTypeAkaiFloppyImage;
    case kImageTypeEmuIIIHardDisk: return kImageTypeEmuIIIHardDiskImage;
    case kImageTypeEmuIIIHardDiskImage: return kImageTypeEmuIIIHardDisk;
    case kImageTypePartitionedHardDiskImage: return kImageTypePartitionedHardDisk;
    case kImageTypePartitionedHardDisk: return kImageTypePartitionedHardDiskImage;
    case kImageTypeEmuIIHardDisk: return kImageTypeEmuIIHardDiskImage;
    case kImageTypeEmuIIHardDiskImage: return kImageTypeEmuIIHardDisk;
    // One disk type serves both Emax models, so the caller has to say which image is meant:
    // samplerVariant 1 picks the Emax II, any other value the Emax I.
    case kImageTypeEmaxFloppyDisk:
      if (hxcFlag == 1) return samplerVariant == 1 ? kImageTypeEmaxIIHxcImage : kImageTypeEmaxIHxcImage;
      return samplerVariant == 1 ? kImageTypeEmaxIIFloppyImage : kImageTypeEmaxIFloppyImage;
    // Four image types lead to the same disk, so going there and back keeps the type only if the
    // caller passes the matching variant and flag.
    case kImageTypeEmaxIFloppyImage: case kImageTypeEmaxIIFloppyImage: case kImageTypeEmaxIHxcImage:
    case kImageTypeEmaxIIHxcImage: return kImageTypeEmaxFloppyDisk;
    case kImageTypeEmuIIIOsFloppyDisk: return hxcFlag == 1 ? kImageTypeEmuIIIOsHxcImage : kImageTypeEmuIIIOsFloppyImage;
    case kImageTypeEmuIIIOsFloppyImage: case kImageTypeEmuIIIOsHxcImage: return kImageTypeEmuIIIOsFloppyDisk;
    default: return kNoCounterpartImageType;
  }
}

// Fills order first and derives kinds and groups from it slot by slot. A null order makes the call
// do nothing and still succeed.
ResultRecord GetImageTypeOrder(CallContext& ctx, ImageTypeSlots* order, ImageTypeSlots* groups,
                               ImageTypeSlots* kinds) {
  // The list has 54 entries, and the copy below does not check the bounds, so ImageTypeSlots must
  // have at least that many slots.
  static constexpr int kOrder[] = {1,  0,  24, 2,  42, 46, 5,  6,  38, 37, 43, 47, 3,  4,  10, 27, 28, 29,
                                   44, 30, 22, 32, 45, 55, 56, 57, 33, 21, 39, 58, 19, 20, 51, 52, 53, 54,
                                   40, 41, 23, 13, 14, 17, 12, 11, 48, 18, 16, 7,  49, 50, 31, 34, 35, 36};
  if (order == nullptr) return InitResultRecord();
  // Slots after the end of the list keep -2.
  order->fill(-2);
  int n = 0;
  for (int t : kOrder) (*order)[static_cast<std::size_t>(n++)] = t;
  // Groups are worked out from the kinds, so without kinds the groups array stays untouched even
  // if it was passed.
  if (kinds == nullptr) return InitResultRecord();
  for (std::size_t i = 0; i < order->size(); ++i) {
    const ImageType t{(*order)[i]};
    // An empty slot gets -1 in both arrays and is never passed to GetImageTypeObjectKind.
    if (t == kImageTypeNone) {
      (*kinds)[i] = -1;
      if (groups != nullptr) (*groups)[i] = -1;
      continue;
    }
    int kind = -2;
    ResultRecord r = GetImageTypeObjectKind(ctx, t, kind);
    // A failure stops here: order is complete by then, but kinds and groups are filled only up to
    // the slot before.
    if (!r.ok()) return r;
    (*kinds)[i] = kind;
    if (groups == nullptr) continue;
    int group = -1;
    // Groups 0 to 4 come from the kind: 7 gives 0, 14 gives 3, 999 gives 4. A kind outside these
    // ranges keeps -1.
    if ((kind >= 0 && kind <= 2) || (kind >= 6 && kind <= 12) || (kind >= 17 && kind <= 20)) group = 0;
    else if (kind == 3 || kind == 4) group = 1;
    else if (kind == 5) group = 2;
    else if (kind >= 13 && kind <= 15) group = 3;
    else if (kind == 16 || kind == 999) group = 4;
    // Comes after the kind rules so that it overrides them; groups 5, 6 and 7 are reached only
    // through the type.
    if (t == kImageTypePartitionedHardDiskImage) group = 6;
    else if (t == kImageTypePartitionedHardDisk) group = 7;
    else if (t == kImageTypeAkaiAnyFile || t == kImageTypeReportAny) group = 5;
    (*groups)[i] = group;
  }
  return InitResultRecord();
}

// Type number 2 has the screens 75, 70 and 68: view 1 gives 70, view 2 gives 68, and view 3, which
// is empty, gives 75, as does a view out of range.
int GetImageTypeScreen(CallContext&, ImageType imageType, int view) {
  Screens s{};
  if (!ScreensOf(imageType, s)) return -2;
  if (view >= 1 && view <= 5 && s.view[view] != 0) return s.view[view];
  return s.view[0];
}

// Not an exact inverse of GetImageTypeScreen, since types share screens: 68 is view 2 of the type
// numbers 2, 5, 6, 42 and others, but answers only kImageTypeEmaxFloppyDisk.
ImageType GetScreenImageType(CallContext&, int eventType) {
  switch (eventType) {
    case 69: return kImageTypeEmaxIEmx;
    case 66: return kImageTypeEmaxIBank;
    case 68: case 70: case 75: case 221: case 237: return kImageTypeEmaxFloppyDisk;
    case 20: case 217: case 222: return kImageTypeEmaxIIHardDisk;
    case 219: case 223: return kImageTypeEmaxIIHardDiskImage;
    case 65: case 90: return kImageTypeEmaxIHardDisk;
    case 67: case 73: return kImageTypeEmaxIHardDiskImage;
    case 87: case 185: return kImageTypeWav;
    case 79: case 236: return kImageTypeEmaxOs;
    case 2: return kImageTypeAkaiFloppyImage;
    case 4: case 8: case 12: return kImageTypeAkaiFloppyDisk;
    case 9: return kImageTypeAkaiProgram;
    case 10: return kImageTypeAkaiSample;
    case 5: return kImageTypeAkaiHardDisk;
    case 11: return kImageTypeAkaiOs;
    case 21: case 22: return kImageTypeAkaiDrums;
    case 23: return kImageTypeAkaiAnyFile;
    case 17: case 18: case 314: case 315: return kImageTypeEmuIIIHardDisk;
    case 19: case 27: return kImageTypeEmuIIIHardDiskImage;
    case 26: return kImageTypeEmuIIIBank;
    case 31: return kImageTypeEmuIIBank;
    case 132: return kImageTypeSoundFontBank;
    case 137: return kImageTypeEmaxISounddesigner;
    case 167: return kImageTypeEmuIBank;
    case 168: case 172: return kImageTypeEmuIHalfBank;
    case 169: case 175: return kImageTypeEmuIFloppyImage;
    case 170: return kImageTypeEmuIOs;
    case 181: case 182: case 188: return kImageTypeConstruction;
    case 189: case 192: return kImageTypeEmuIIFloppyImage;
    case 190: return kImageTypeEmuIIOs;
    case 207: return kImageTypeReportText;
    case 208: return kImageTypeReportCsv;
    case 209: return kImageTypeReportAny;
    case 220: return kImageTypeEmaxIIEmx;
    case 218: return kImageTypeEmaxIIBank;
    case 229: return kImageTypeEmuIIIXBank;
    case 246: return kImageTypeSp12SoundBank;
    case 247: return kImageTypeSp12Sequences;
    case 273: return kImageTypeEmaxIFloppyImage;
    case 274: return kImageTypeEmaxIIFloppyImage;
    case 280: return kImageTypeEmuIHxcImage;
    case 281: return kImageTypeEmuIIHxcImage;
    case 282: return kImageTypeEmaxIHxcImage;
    case 283: return kImageTypeEmaxIIHxcImage;
    case 284: return kImageTypeAkaiHxcImage;
    case 308: return kImageTypePartitionedHardDiskImage;
    case 309: return kImageTypePartitionedHardDisk;
    case 312: case 313: return kImageTypeEmuIIIOs;
    case 316: return kImageTypeEmuIIIOsFloppyDisk;
    case 317: case 321: return kImageTypeEmuIIIOsFloppyImage;
    case 318: case 322: return kImageTypeEmuIIIOsHxcImage;
    case 330: case 332: return kImageTypeEmuIIHardDisk;
    case 331: case 333: return kImageTypeEmuIIHardDiskImage;
    case 340: return kImageTypeEsiBank;
    default: return kImageTypeNone;
  }
}

// Index -1 means the first answer and kFlaggedIndex the first flagged one; any other index is a
// position. For screen 273, kFlaggedIndex sets screen 70 and flag 1 and returns 2.
int GetRelatedOverviewScreen(CallContext&, int index, SamplerType samplerType, int* screen, int* flag, int eventType) {
  const Related rel = RelatedOf(eventType, samplerType);
  if (index == -1) index = 0;
  int answer = -1;
  if (index == kFlaggedIndex) {
    for (int i = 0; i < rel.answers && answer < 0; ++i)
      if (rel.flag[i] == 1) answer = i;
  } else if (index >= 0 && index < rel.answers) {
    answer = index;
  }
  // An index out of range, a search without a flagged answer and a screen without relations all
  // end here, with screen -2 and a return of 0.
  if (answer < 0) {
    if (screen != nullptr) *screen = -2;
    if (flag != nullptr) *flag = 0;
    return 0;
  }
  if (screen != nullptr) *screen = rel.screen[answer];
  if (flag != nullptr) *flag = rel.flag[answer];
  return rel.count;
}

// Knows at most one counterpart, at index 0 or -1, and ignores the sampler type. The flagged pairs
// go one way only: 4 leads to 2 and 17 to 27, but 2 and 27 have no case here.
int GetCounterpartEventType(CallContext&, int index, SamplerType, int* screen, int* flag, int eventType) {
  int other = -2, flagged = 0;
  if (index == -1 || index == 0) {
    switch (eventType) {
    case 3: other = 23; break;
    case 23: other = 3; break;
    case 6: other = 9; break;
    case 9: other = 6; break;
    case 7: other = 10; break;
    case 10: other = 7; break;
    case 11: other = 12; break;
    case 12: other = 11; break;
    case 21: other = 22; break;
    case 22: other = 21; break;
    case 4: other = 2, flagged = 1; break;
    case 17: other = 27, flagged = 1; break;
    default: break;
    }
  }
  if (screen != nullptr) *screen = other;
  if (flag != nullptr) *flag = other == -2 ? 0 : flagged;
  return other == -2 ? 0 : 1;
}

// A list kind is an image type's number, except that 18 and 36 stand for several types. For 18,
// index 2 gives kImageTypeAkaiDrums and index 3 kImageTypeNone.
ImageType GetListKindImageType(CallContext&, int listKind, int index) {
  ImageType types[3] = {ImageType{listKind}};
  int count = 1;
  if (listKind == 18) {
    types[0] = kImageTypeAkaiProgram, types[1] = kImageTypeAkaiSample, types[2] = kImageTypeAkaiDrums;
    count = 3;
  } else if (listKind == 36) {
    types[0] = kImageTypeReportText, types[1] = kImageTypeReportCsv;
    count = 2;
  }
  // The count travels in the ImageType return value, so a caller passing -1 must read the result
  // as a number, not as a type.
  if (index == -1) return ImageType{count};
  return index >= 0 && index < count ? types[index] : kImageTypeNone;
}

// The two Emax models share one type, as do the Emulator III and IIIX. A sampler without a case,
// such as kSamplerEsi, gives kImageTypeNone and found 0.
ImageType GetSamplerOsImageType(CallContext&, SamplerType samplerType, int* found) {
  ImageType type = kImageTypeNone;
  switch (samplerType) {
    case kSamplerEmaxI: case kSamplerEmaxII: type = kImageTypeEmaxOs; break;
    case kSamplerEmulatorII: type = kImageTypeEmuIIOs; break;
    case kSamplerEmulatorIII: case kSamplerEmulatorIIIX: type = kImageTypeEmuIIIOs; break;
    case kSamplerEmulatorI: type = kImageTypeEmuIOs; break;
    case kSamplerAkai: type = kImageTypeAkaiOs; break;
    default: break;
  }
  if (found != nullptr) *found = type != kImageTypeNone ? 1 : 0;
  return type;
}

ResultRecord MapImageSubType(CallContext&, int emu1Flag, SamplerType samplerType, int subType, int& mapped) {
  mapped = subType;
  if (samplerType == kSamplerEmulatorI) {
    // Assumes failure first, so that a sub type without a rule below ends in the error result.
    mapped = -1;
    if (emu1Flag == 1) {
      if (subType == 0 || subType == 1) mapped = subType;
      else if (subType == 2) mapped = 4;
    } else {
      if (subType == 0) mapped = 0;
      else if (subType >= 1 && subType <= 3) mapped = 1;
      else if (subType == 4) mapped = 2;
    }
  }
  // Also catches a sub type of -1 passed in for another sampler, since that is copied unchanged.
  // On failure mapped stays -1.
  if (mapped != -1) return InitResultRecord();
  return MakeResult(
      kImageSubTypeUnsupported,
      Format(kImageSubTypeUnsupportedText, subType, samplerType.value()));
}

// Two separate ways to ask: with bySampler set, the sampler and image type decide and eventType is
// ignored; otherwise only eventType and mode count.
int GetExtraBufferSize(CallContext&, int bySampler, int mode, SamplerType samplerType, ImageType imageType, int eventType) {
  constexpr int kBufferSize = 32768;
  if (bySampler != 0) {
    // The Emax floppy needs the buffer in every mode, the Emulator III operating-system floppy
    // below only in mode 1.
    if ((samplerType == kSamplerEmaxI || samplerType == kSamplerEmaxII) && imageType == kImageTypeEmaxFloppyDisk)
      return kBufferSize;
    if ((samplerType == kSamplerEmulatorIII || samplerType == kSamplerEmulatorIIIX) &&
        imageType == kImageTypeEmuIIIOsFloppyDisk && mode == 1)
      return kBufferSize;
    return 0;
  }
  switch (eventType) {
    // The three list screens that stage a whole medium in memory.
    case 70: case 75: case 221:
      return kBufferSize;
    // GetScreenImageType gives kImageTypeEmuIIIOsFloppyDisk for this screen, so the mode 1
    // condition has to match the one in the sampler branch.
    case 316:
      return mode == 1 ? kBufferSize : 0;
    default:
      return 0;
  }
}

// IsPartitionedType alone decides; the last argument has no effect on the answer.
int IsImageType49Or50(CallContext&, ImageType imageType, int) { return IsPartitionedType(imageType) ? 1 : 0; }

} // namespace qorv
