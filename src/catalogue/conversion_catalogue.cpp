/*
 * Answers what a source sampler family converts to, which image types belong to a family, and what
 * a construction file is called, and applies the automation level. Conversion targets come from a
 * matrix: RowOf turns the family into a row number and Row builds that row, which both the target
 * listing and the self-conversion test read. Image type lists start in FamilyList, and
 * GetSupportedImageTypes then appends operating-system and DREM types and adds the kinds, marks
 * and flags asked for. The catalogue functions keep no state between calls; the automation level
 * alone lives in the shared preferences.
 */
#include "catalogue/conversion_catalogue.h"

#include <array>
#include <cctype>

#include "base/format.h"
#include "base/helpers.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

struct TargetEntry {
  int target;
  int group;
  int intermediate;
};

// The row of a source family in the target matrix; -1 outside it.
int RowOf(SamplerType samplerType) {
  // The two special sources are tested first and take rows 0 and 1, so the numbered types are
  // shifted by 2: type 0 reads row 2 and type 10 reads row 12. Types 11 to 27 pass the range test
  // too but land beyond the last filled row and get no targets.
  if (samplerType == kSamplerWav) return 0;
  if (samplerType == kSamplerConstruction) return 1;
  if (samplerType >= 0 && samplerType <= 27) return samplerType + 2;
  return -1;
}

// Rows without a case, such as 9, 10 and the -1 from RowOf, come back empty, which callers read as
// "no targets" and not as an error. The order of the entries is the order callers receive.
std::vector<TargetEntry> Row(int row) {
  auto plain = [](std::initializer_list<int> targets) {
    std::vector<TargetEntry> entries;
    for (const int t : targets) entries.push_back({t, 0, -2});
    return entries;
  };
  // Emax rows: the Emulator IIIX and ESI share one family line, and the
  // Akai conversion runs through the family's bank image type.
  auto emax = [](int akaiIntermediate, bool withAkai) {
    // Targets 4 and 10 carry the same group 1 and stand next to each other; every other entry has
    // group 0.
    std::vector<TargetEntry> entries{{0, 0, -2}, {1, 0, -2}, {6, 0, -2}, {2, 0, -2}, {3, 0, -2},
                                     {4, 1, -2}, {10, 1, -2}, {5, 0, -2}};
    if (withAkai) entries.push_back({7, 0, akaiIntermediate});
    entries.push_back({9, 0, -2});
    return entries;
  };
  switch (row) {
  case 0: return emax(-2, true);
  case 1: return plain({0, 1, 6, 2, 3, 4, 10, 5, 9});
  case 2: return emax(1, true);
  case 3: return emax(38, true);
  // This row belongs to type 2 and leaves 2 out. In the same way row 7 (type 5) lacks 5 and row 8
  // (type 6) lacks 6, and these gaps alone make the self-conversion test answer 0 for those types.
  case 4: return plain({0, 1, 6, 3, 4, 10, 5, 9});
  case 5: case 6: case 11: case 12: return plain({0, 1, 6, 2, 3, 4, 10, 5, 9});
  case 7: return plain({0, 1, 6, 2, 3, 4, 10, 9});
  case 8: return plain({0, 1, 2, 3, 4, 10, 5, 9});
  default: return {};
  }
}

// One family's image types with their member marks (2 own, 1 sibling's, 0
// shared).
struct Member {
  ImageType type;
  int mark;
};

std::vector<Member> Members(std::initializer_list<ImageType> types, int mark) {
  std::vector<Member> list;
  for (const ImageType t : types) list.push_back({t, mark});
  return list;
}

// Fills only the vectors that apply and relies on the caller passing them empty: a family without
// operating-system or DREM types leaves those untouched. Returns false, with nothing filled, for a
// family it doesn't know.
bool FamilyList(SamplerType samplerType, bool siblings, bool banksOnly, std::vector<Member>& list, std::vector<Member>& os,
                std::vector<Member>& drem) {
  switch (samplerType) {
  case kSamplerEmaxI:
    // With siblings, each own type is followed by its counterpart from the other Emax where there
    // is one. The marks matter only in this form; the short list below carries 0 throughout.
    list = siblings ? std::vector<Member>{{kImageTypeEmaxIBank, 2},          {kImageTypeEmaxIIBank, 1},
                                          {kImageTypeEmaxIEmx, 2},           {kImageTypeEmaxIIEmx, 1},
                                          {kImageTypeEmaxISounddesigner, 2}, {kImageTypeEmaxIFloppyImage, 2},
                                          {kImageTypeEmaxIIFloppyImage, 1},  {kImageTypeEmaxIHxcImage, 2},
                                          {kImageTypeEmaxIIHxcImage, 1},     {kImageTypeEmaxIHardDiskImage, 2},
                                          {kImageTypeEmaxIIHardDiskImage, 1}, {kImageTypeEmaxIHardDisk, 2},
                                          {kImageTypeEmaxIIHardDisk, 1},     {kImageTypeEmaxFloppyDisk, 0}}
                    : Members({kImageTypeEmaxIBank, kImageTypeEmaxIEmx, kImageTypeEmaxISounddesigner,
                               kImageTypeEmaxIFloppyImage, kImageTypeEmaxIHxcImage, kImageTypeEmaxIHardDiskImage,
                               kImageTypeEmaxIHardDisk, kImageTypeEmaxFloppyDisk},
                              0);
    os = Members({kImageTypeEmaxOs}, 0);
    return true;
  case kSamplerEmaxII:
    // The Sounddesigner type appears here only as a sibling's, with mark 1. The list without
    // siblings leaves it out.
    list = siblings ? std::vector<Member>{{kImageTypeEmaxIIBank, 2},         {kImageTypeEmaxIBank, 1},
                                          {kImageTypeEmaxIIEmx, 2},          {kImageTypeEmaxIEmx, 1},
                                          {kImageTypeEmaxISounddesigner, 1}, {kImageTypeEmaxIIFloppyImage, 2},
                                          {kImageTypeEmaxIFloppyImage, 1},   {kImageTypeEmaxIIHxcImage, 2},
                                          {kImageTypeEmaxIHxcImage, 1},      {kImageTypeEmaxIIHardDiskImage, 2},
                                          {kImageTypeEmaxIHardDiskImage, 1}, {kImageTypeEmaxIIHardDisk, 2},
                                          {kImageTypeEmaxIHardDisk, 1},      {kImageTypeEmaxFloppyDisk, 0}}
                    : Members({kImageTypeEmaxIIBank, kImageTypeEmaxIIEmx, kImageTypeEmaxIIFloppyImage,
                               kImageTypeEmaxIIHxcImage, kImageTypeEmaxIIHardDiskImage, kImageTypeEmaxIIHardDisk,
                               kImageTypeEmaxFloppyDisk},
                              0);
    os = Members({kImageTypeEmaxOs}, 0);
    return true;
  case kSamplerEmulatorII:
    list = Members({kImageTypeEmuIIBank, kImageTypeEmuIIFloppyImage, kImageTypeEmuIIHxcImage,
                    kImageTypeEmuIIHardDiskImage, kImageTypeEmuIIHardDisk},
                   0);
    os = Members({kImageTypeEmuIIOs}, 0);
    drem = Members({kImageTypeEmuIIDremConfig}, 0);
    return true;
  case kSamplerEmulatorIII: case kSamplerEmulatorIIIX: case kSamplerEsi: {
    const ImageType own = samplerType == kSamplerEmulatorIII    ? kImageTypeEmuIIIBank
                    : samplerType == kSamplerEmulatorIIIX ? kImageTypeEmuIIIXBank
                                                          : kImageTypeEsiBank;
    // a and b are the two family banks that are not own, always in the order III, IIIX, ESI. For
    // the IIIX, own is the IIIX bank, a the III bank and b the ESI bank.
    const ImageType a = samplerType == kSamplerEmulatorIII ? kImageTypeEmuIIIXBank : kImageTypeEmuIIIBank;
    const ImageType b = samplerType == kSamplerEsi ? kImageTypeEmuIIIXBank : kImageTypeEsiBank;
    list = siblings ? std::vector<Member>{{own, 2}, {a, 1}, {b, 1}, {kImageTypeEmuIIIHardDiskImage, 0},
                                          {kImageTypeEmuIIIHardDisk, 0}}
                    : Members({own, kImageTypeEmuIIIHardDiskImage, kImageTypeEmuIIIHardDisk}, 0);
    // The ESI runs the Emulator III operating systems only as a sibling.
    const std::initializer_list<ImageType> osTypes = {kImageTypeEmuIIIOs, kImageTypeEmuIIIOsFloppyImage,
                                                kImageTypeEmuIIIOsHxcImage, kImageTypeEmuIIIOsFloppyDisk};
    // For an ESI without siblings os stays empty, so GetSupportedImageTypes reports osCount 0 even
    // when operating systems are asked for.
    if (samplerType != kSamplerEsi) os = Members(osTypes, 0);
    else if (siblings) os = Members(osTypes, 1);
    return true;
  }
  case kSamplerSoundFont: list = Members({kImageTypeSoundFontBank}, 0); return true;
  case kSamplerEmulatorI:
    list = Members({kImageTypeEmuIBank, kImageTypeEmuIHalfBank, kImageTypeEmuIFloppyImage, kImageTypeEmuIHxcImage}, 0);
    os = Members({kImageTypeEmuIOs}, 0);
    return true;
  case kSamplerAkai:
    // Only the Akai and the SP-12 shorten their list for banksOnly. The other families return the
    // same list either way and lose just the appended types.
    list = banksOnly ? Members({kImageTypeAkaiAnyFile}, 0)
                     : Members({kImageTypeAkaiAnyFile, kImageTypeAkaiProgram, kImageTypeAkaiSample,
                                kImageTypeAkaiDrums, kImageTypeAkaiFloppyImage, kImageTypeAkaiHxcImage,
                                kImageTypeAkaiFloppyDisk},
                               0);
    os = Members({kImageTypeAkaiOs}, 0);
    return true;
  case kSamplerSp12:
    list = banksOnly ? Members({kImageTypeSp12SoundBank}, 0)
                     : Members({kImageTypeSp12SoundBank, kImageTypeSp12Sequences}, 0);
    return true;
  case kSamplerWav: list = Members({kImageTypeWav}, 0); return true;
  case kSamplerConstruction: list = Members({kImageTypeConstruction}, 0); return true;
  default: return false;
  }
}


} // namespace

ResultRecord GetConversionTargets(CallContext& ctx, int source, int sourceIsImageType, int* count,
                                  std::vector<int>* targets, std::vector<int>* intermediates,
                                  std::vector<int>* groups) {
  SamplerType samplerType{source};
  if (sourceIsImageType == 1) {
    // The lookup replaces samplerType, which until here held the raw image type number. Returning
    // on failure comes before any out is written.
    ResultRecord r = GetImageTypeSamplerType(ctx, ImageType{source}, samplerType);
    if (!r.ok()) return r;
  }
  // A source without a row is a success with count 0 and empty lists, so callers must test the
  // count and not just the result.
  const std::vector<TargetEntry> row = Row(RowOf(samplerType));
  std::vector<int> t, i, g;
  // The three lists are filled in step: index n in each describes the same target.
  for (const TargetEntry& e : row) {
    t.push_back(e.target);
    i.push_back(e.intermediate);
    g.push_back(e.group);
  }
  SetOut(count, static_cast<int>(row.size()));
  SetOut(targets, t);
  SetOut(intermediates, i);
  SetOut(groups, g);
  return InitResultRecord();
}

int IsSelfConversionSupported(CallContext&, SamplerType samplerType) {
  for (const TargetEntry& e : Row(RowOf(samplerType)))
    if (e.target == samplerType) return 1;
  return 0;
}

ResultRecord GetSupportedImageTypes(CallContext& ctx, SamplerType samplerType, const ImageTypeListRequest& request,
                                    SupportedImageTypes& out) {
  const int baseMember = request.baseMember, siblings = request.siblings, os = request.os, drem = request.drem,
            banksOnly = request.banksOnly;
  SamplerType family = samplerType;
  // Mapping to the base member happens before the list is chosen, so it also decides the extras.
  // An ESI with baseMember 1 and os 1 is handled as an Emulator III: 3 family types plus 4
  // operating-system types, count 7 and osCount 4.
  if (baseMember == 1 && siblings != 1) {
    if (family == kSamplerEmaxII) family = kSamplerEmaxI;
    else if (family == kSamplerEmulatorIIIX || family == kSamplerEsi) family = kSamplerEmulatorIII;
  }
  std::vector<Member> list, osTypes, dremTypes;
  if (!FamilyList(family, siblings == 1, banksOnly == 1, list, osTypes, dremTypes))
    return MakeResult(1536, 'F',
                      Format("It's not possible to retrieve supported image types for sampler type %d. "
                             "QORV can not continue.",
                             samplerType.value()));
  int osAdded = 0, dremWas = 0;
  // Extras go behind the family's own types, operating systems first and DREM last. For the
  // Emulator II with both asked for, indexes 0 to 4 are the family, 5 the operating system and 6
  // the DREM type.
  if (banksOnly != 1) {
    if (os == 1 && !osTypes.empty()) {
      list.insert(list.end(), osTypes.begin(), osTypes.end());
      // This number must match the length of the list FamilyList supplied; adding an
      // operating-system type there means changing it here.
      osAdded = family == kSamplerEmulatorIII || family == kSamplerEmulatorIIIX || family == kSamplerEsi ? 4 : 1;
    }
    if (drem == 1 && !dremTypes.empty()) {
      list.insert(list.end(), dremTypes.begin(), dremTypes.end());
      dremWas = 1;
    }
  }
  std::vector<ImageType> types;
  std::vector<int> kinds, marks, affiliations;
  for (const Member& m : list) {
    types.push_back(m.type);
    marks.push_back(siblings == 1 ? m.mark : 0);
  }
  if (request.kinds == 1) {
    // The first kind that can't be found ends the call while out is still untouched.
    for (const ImageType t : types) {
      int kind = 0;
      ResultRecord r = GetImageTypeObjectKind(ctx, t, kind);
      if (!r.ok()) return r;
      kinds.push_back(kind);
    }
  }
  if (request.affiliations == 1) {
    for (const ImageType t : types) {
      // The result is ignored on purpose of the flag: others starts at 0, so a lookup that leaves
      // it alone yields flag 0 and the list is still delivered.
      int found = 0, others = 0;
      (void)GetAffiliatedImageType(ctx, 1, t, 0, &others, &found);
      affiliations.push_back(others > 0 ? 1 : 0);
    }
  }
  out.count = static_cast<int>(types.size());
  out.osCount = osAdded;
  out.dremAdded = dremWas;
  out.imageTypes = types;
  if (request.kinds == 1) out.objectKinds = kinds;
  if (siblings == 1) out.memberMarks = marks;
  if (request.affiliations == 1) out.affiliated = affiliations;
  return InitResultRecord();
}

// For every family handled here, this is the same type FamilyList puts first in its list.
ImageType GetSamplerBankImageType(CallContext&, SamplerType samplerType) {
  switch (samplerType) {
  case kSamplerWav: return kImageTypeWav;
  case kSamplerEmaxI: return kImageTypeEmaxIBank;
  case kSamplerEmaxII: return kImageTypeEmaxIIBank;
  case kSamplerEmulatorII: return kImageTypeEmuIIBank;
  case kSamplerEmulatorIII: return kImageTypeEmuIIIBank;
  case kSamplerEmulatorIIIX: return kImageTypeEmuIIIXBank;
  case kSamplerSoundFont: return kImageTypeSoundFontBank;
  case kSamplerEmulatorI: return kImageTypeEmuIBank;
  case kSamplerAkai: return kImageTypeAkaiAnyFile;
  case kSamplerSp12: return kImageTypeSp12SoundBank;
  case kSamplerEsi: return kImageTypeEsiBank;
  case kSamplerConstruction: return kImageTypeConstruction;
  default: return kImageTypeNotChosen;
  }
}

ResultRecord GetConstructionFileTypeName(CallContext& ctx, int kind, int form, int caseMode, int upperFirstWord,
                                         int keepPunctuation, std::string* out) {
  if (kind < 0 || kind > 2)
    return MakeResult(1538, 'F',
                      Format("The subtype of construction files is not supported. Reason code is %d. "
                             "QORV can not continue.",
                             kind));
  std::string name;
  ResultRecord r = GetSamplerTypeName(ctx, kind == 2 ? kSamplerWav : kSamplerConstruction,
                                      {.wording = {.form = form, .caseMode = caseMode,
                                                   .keepPunctuation = keepPunctuation}},
                                      nullptr, &name, nullptr);
  if (!r.ok()) return r;
  // Kind 1 has no suffix, so its text is the bare family name without a trailing space.
  std::string suffix = kind == 0 ? "file" : kind == 2 ? "file set" : "";
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    // Testing i == 0 first keeps suffix[i - 1] in range. Mode 3 turns "file set" into "File Set",
    // mode 1 into "FILE SET"; other modes leave it in lower case.
    const bool wordStart = i == 0 || suffix[i - 1] == ' ';
    if (caseMode == 1 || (caseMode == 3 && wordStart))
      suffix[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(suffix[i])));
  }
  std::string text = suffix.empty() ? name : Format("%s %s", name.c_str(), suffix.c_str());
  if (upperFirstWord == 1) {
    // Raises the whole first word, not just its first letter: "Construction file" becomes
    // "CONSTRUCTION file". The cast to unsigned char is needed because toupper is undefined for
    // negative values.
    for (char& c : text) {
      if (c == ' ') break;
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  if (out != nullptr) *out = text;
  return InitResultRecord();
}

AutomationLevelState SetAutomationLevel(CallContext&, int level) {
  Preferences& p = Prefs();
  if (level == 0 || level == 1) {
    p.ReviewCopyConversion = level;
    p.ReviewAutomation = level;
    p.ReviewOs = level;
    p.AutomaticProcessingFlags = level == 0 ? 7 : 0;
  }
  // Set for every level, including those that leave the review settings and flags as they are.
  p.AutomationDefined = 1;
  const int flags = p.AutomaticProcessingFlags;
  // Level 0 or 1 is reported only if all four preferences agree. Three review settings of 0 with
  // flags 5 form level 2, with bits 1, 0 and 1.
  int formed = 2;
  if (p.ReviewCopyConversion == 0 && p.ReviewAutomation == 0 && p.ReviewOs == 0 && flags == 7)
    formed = 0;
  else if (p.ReviewCopyConversion == 1 && p.ReviewAutomation == 1 && p.ReviewOs == 1 && flags == 0)
    formed = 1;
  return {.level = formed, .bit0 = flags & 1, .bit1 = (flags >> 1) & 1, .bit2 = (flags >> 2) & 1};
}

} // namespace qorv
