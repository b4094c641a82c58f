/*
 * Holds the naming rules per sampler type and answers which naming options apply to a source and a
 * target. Each numeric preference is described by a TableRules record, and Access, Store,
 * ValidateTable and ResetTable work on any such record, so most public accessors only choose one.
 * A read may be answered from the common entry instead of the type's own, depending on the follow
 * argument and the UseCommonNamingRules flag. Text patterns and test names take a parallel path
 * with their own checks. The values live in PrefTables(), where ValidateNamingPreferences repairs
 * them in place.
 */
#include "prefs/naming_prefs.h"

#include <cstring>

#include "base/format.h"
#include "base/helpers.h"
#include "catalogue/image_types.h"
#include "catalogue/name_patterns.h"
#include "catalogue/sampler_pref_traits.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "prefs/preference_tables.h"
#include "catalogue/sound_assignment.h"

namespace qorv {
namespace {

// Marks "no special value": mode 2 of a type without entry gives the default.
constexpr int kUseDefault = -999999;

// Type -1 sits in slot 0, type 0 in slot 1 and type 29 in slot 30. Nothing is checked here: a
// caller has to test HasNamingEntry first or keep to -1..29.
std::size_t Entry(SamplerType samplerType) { return static_cast<std::size_t>(samplerType + 1); }

bool IsDigitless(SamplerType samplerType) { return SamplerPrefTraitsOf(samplerType).digitlessNames; }

// How one naming table answers: its storage, the default and the valid
// values of a type (any type, also one without entry), and what mode 2
// gives for a type without entry.
struct TableRules {
  // A function, not a reference, so that the constant records below can be built without calling
  // PrefTables() during static initialisation.
  NamingTable& (*table)();
  int (*defaultOf)(SamplerType samplerType);
  bool (*isValid)(SamplerType samplerType, int value);
  int missingCurrent = kUseDefault;
};

// Mode 1 answers the default, mode 2 the stored value, and any other mode whether value is valid.
// A follow of 0 keeps to the type itself, 1 asks the type's common-rules flag, and any other
// number tries the common entry without asking.
int Access(CallContext& ctx, const TableRules& rules, int mode, int follow, SamplerType samplerType, int value,
           int* usedCommon) {
  if (usedCommon != nullptr) *usedCommon = 0;
  // Type -1 is left out, and so is a validity check, which is judged by the type's own rule
  // whatever follow says.
  if (follow != 0 && InRange(samplerType, 0, 29) && (mode == 1 || mode == 2)) {
    const bool useCommon = follow != 1 || AccessCommonRulesFlag(ctx, 2, samplerType, 0) == 1;
    if (useCommon) {
      const int common =
          mode == 1 ? rules.defaultOf(kCommonNamingEntry) : rules.table()[Entry(kCommonNamingEntry)];
      // The common value must also suit the type. With a common tens digit of 2, a digitless type
      // accepts only 0, so it is answered from its own entry and usedCommon stays 0.
      if (rules.isValid(samplerType, common)) {
        if (usedCommon != nullptr) *usedCommon = 1;
        return common;
      }
    }
  }
  if (mode == 1) return rules.defaultOf(samplerType);
  if (mode == 2) {
    if (HasNamingEntry(samplerType) == 1) return rules.table()[Entry(samplerType)];
    return rules.missingCurrent == kUseDefault ? rules.defaultOf(samplerType) : rules.missingCurrent;
  }
  return rules.isValid(samplerType, value) ? 1 : 0;
}

void Store(const TableRules& rules, SamplerType samplerType, int value) {
  if (HasNamingEntry(samplerType) == 0) return;
  // An invalid value does not leave the old one in place but stores the default: units 9 for a
  // type with digits stores 1.
  rules.table()[Entry(samplerType)] = rules.isValid(samplerType, value) ? value : rules.defaultOf(samplerType);
}

void ValidateTable(const TableRules& rules) {
  NamingTable& table = rules.table();
  for (int n = -1; n <= 29; ++n) {
    const SamplerType t{n};
    if (!rules.isValid(t, table[Entry(t)])) table[Entry(t)] = rules.defaultOf(t);
  }
}

void ResetTable(const TableRules& rules) {
  for (int n = -1; n <= 29; ++n) {
    const SamplerType t{n};
    rules.table()[Entry(t)] = rules.defaultOf(t);
  }
}

// Store and ValidateTable write a default without testing it, so a change to one of the ranges
// here has to keep the matching default inside it.
int TensDefault(SamplerType t) { return IsDigitless(t) ? 0 : 2; }
bool TensValid(SamplerType t, int v) { return IsDigitless(t) ? v == 0 : InRange(v, 0, 2); }
int UnitsDefault(SamplerType t) { return IsDigitless(t) ? 0 : 1; }
bool UnitsValid(SamplerType t, int v) { return IsDigitless(t) ? v == 0 : InRange(v, 1, 6); }
// Flag B: the digitless types and types without entry only take 1.
bool FlagBOnlyOne(SamplerType t) { return IsDigitless(t) || HasNamingEntry(t) == 0; }
int FlagBDefault(SamplerType t) { return FlagBOnlyOne(t) ? 1 : 0; }
bool FlagBValid(SamplerType t, int v) { return FlagBOnlyOne(t) ? v == 1 : InRange(v, 0, 1); }
int OneDefault(SamplerType) { return 1; }
int ZeroDefault(SamplerType) { return 0; }
bool BitValid(SamplerType, int v) { return InRange(v, 0, 1); }
int LengthDefault(SamplerType) { return 12; }
bool LengthValid(SamplerType, int v) { return InRange(v, 1, 250); }
bool TernaryValid(SamplerType, int v) { return InRange(v, 0, 2); }

// Source: the accepted values and the kind per type.
int SourceKind(SamplerType t) { return SamplerPrefTraitsOf(t).namingSourceKind; }
int SourceDefault(SamplerType t) { return IsDigitless(t) ? 1 : 0; }
// For a type with kNone, Access cannot take the common value, and both Store and ValidateTable end
// up writing the default whatever they are given.
bool SourceValid(SamplerType t, int v) {
  const NamingSourceValues values = SamplerPrefTraitsOf(t).namingSourceValues;
  if (values == NamingSourceValues::kZeroOrOne) return InRange(v, 0, 1);
  return values == NamingSourceValues::kOnlyOne && v == 1; // kNone: no value is valid
}

NamingTable& CommonTable() { return PrefTables().UseCommonNamingRules; }
NamingTable& TensTable() { return PrefTables().NamingRuleTens; }
NamingTable& UnitsTable() { return PrefTables().NamingRuleUnits; }
NamingTable& FlagATable() { return PrefTables().NamingRuleFlagA; }
NamingTable& FlagBTable() { return PrefTables().NamingRuleFlagB; }
NamingTable& FlagCTable() { return PrefTables().NamingRuleFlagC; }
NamingTable& SourceTable() { return PrefTables().NamingRuleSource; }
// The index is a template argument because a plain function pointer cannot carry one: each N
// yields a separate function for the records below.
template <int N> NamingTable& LengthTable() { return PrefTables().NameLengthLimit[N]; }
template <int N> NamingTable& OptionTable() { return PrefTables().NamingRuleOption[N]; }

const TableRules kCommon{CommonTable, OneDefault, BitValid};
const TableRules kTens{TensTable, TensDefault, TensValid};
const TableRules kUnits{UnitsTable, UnitsDefault, UnitsValid};
// The last 0 is missingCurrent: for a type without an entry mode 2 gives 0, while mode 1 still
// gives 1.
const TableRules kFlagA{FlagATable, OneDefault, BitValid, 0};
const TableRules kFlagB{FlagBTable, FlagBDefault, FlagBValid};
const TableRules kFlagC{FlagCTable, OneDefault, BitValid, 0};
const TableRules kSource{SourceTable, SourceDefault, SourceValid};
const TableRules kLengths[kNameLengthTables] = {{LengthTable<0>, LengthDefault, LengthValid},
                                                {LengthTable<1>, LengthDefault, LengthValid},
                                                {LengthTable<2>, LengthDefault, LengthValid}};
const TableRules kOptions[kNamingRuleOptions] = {
    {OptionTable<0>, ZeroDefault, BitValid},     {OptionTable<1>, ZeroDefault, BitValid},
    {OptionTable<2>, ZeroDefault, TernaryValid}, {OptionTable<3>, ZeroDefault, TernaryValid},
    {OptionTable<4>, ZeroDefault, BitValid},     {OptionTable<5>, ZeroDefault, BitValid},
    {OptionTable<6>, ZeroDefault, BitValid},     {OptionTable<7>, ZeroDefault, BitValid},
    {OptionTable<8>, ZeroDefault, BitValid}};

// A number outside 0..2 picks table 0, for stores as well as reads.
const TableRules& LengthRules(int which) { return kLengths[InRange(which, 0, 2) ? which : 0]; }
const TableRules& OptionRules(int which) { return kOptions[InRange(which, 0, 8) ? which : 0]; }

bool IsValidTestName(CallContext& ctx, const std::string& text) {
  if (text.empty() || text.size() > static_cast<std::size_t>(kPatternTestNameSize)) return false;
  for (char c : text)
    if (IsValidFileNameChar(ctx, static_cast<unsigned char>(c)) == 0) return false;
  return true;
}

// A kind without a case of its own lands on the leading pattern, so a kind that comes from a
// caller is tested against 0..3 first.
NamingTextTable& PatternTexts(int kind) {
  PreferenceTables& t = PrefTables();
  switch (kind) {
  case kNamePatternTrailing: return t.TrailingNamePattern;
  case kNameReplacementLeading: return t.LeadingNameReplacement;
  case kNameReplacementTrailing: return t.TrailingNameReplacement;
  default: return t.LeadingNamePattern;
  }
}

int StoredWidth(int kind) {
  return kind == kNamePatternLeading || kind == kNamePatternTrailing ? kNamePatternFieldSize
                                                                     : kNameReplacementFieldSize;
}

bool IsValidPatternText(CallContext& ctx, int kind, std::string_view text) {
  // An empty text is refused here, and an empty entry is what stands for the default. The >= keeps
  // one place of the field free: a field size of 20 would allow 19 characters.
  if (text.empty() || text.size() >= static_cast<std::size_t>(StoredWidth(kind))) return false;
  if (kind == kNamePatternLeading || kind == kNamePatternTrailing) {
    // A string_view need not end in a null character, which c_str() on the copy guarantees.
    const std::string copy(text);
    CompiledNamePattern checked;
    return ValidateNamePattern(ctx, kind, copy.c_str(), checked) == 1 && checked.messageIndex == 1;
  }
  return IsValidNameReplacement(ctx, text) == 1;
}

// A text longer than every pattern and replacement field: storing it stores
// the default.
const char* const kOverlongText = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";

bool IsNamingTarget(SamplerType samplerType) {
  return IsOneOf(samplerType, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII,
                               kSamplerEmulatorIIIX, kSamplerEmulatorI, kSamplerSp12, kSamplerEsi});
}

int ObjectKindOf(CallContext& ctx, ImageType imageType, bool* known) {
  int kind = -2;
  *known = GetImageTypeObjectKind(ctx, imageType, kind).ok();
  return kind;
}

// The image type lists the sampler type (any, for -1) with its flag set.
// *failed is set when the description can not be had.
bool ListsWithFlag(CallContext& ctx, ImageType imageType, SamplerType samplerType, bool* failed) {
  ImageTypeInfo info;
  int present = 0;
  // The flag is only set here and not cleared, so one variable can collect failures over several
  // calls, as in IsTargetNamingSupported; the caller has to start it at false.
  if (!GetImageTypeInfo(ctx, imageType, info, present).ok()) {
    *failed = true;
    return false;
  }
  if (present == 0) return false;
  // Both bounds are needed: the count comes from the description, while the loop must stay within
  // the kImageTypeInfoSlots places.
  for (int i = 0; i < info.SamplerTypeCount && i < kImageTypeInfoSlots; ++i)
    if ((samplerType == kSamplerAny || info.SamplerTypes[static_cast<std::size_t>(i)] == samplerType) &&
        info.MultiDiskBanks[static_cast<std::size_t>(i)] == 1)
      return true;
  return false;
}

} // namespace

// ---- Defaults used by the table object -------------------------------------------

NamingTable DefaultNamingRuleTens() {
  // Fills a local table and returns it rather than using ResetTable, whose call to PrefTables()
  // would reach for the very object that these defaults are made for. The three functions that
  // follow work the same way.
  NamingTable t{};
  for (int n = -1; n <= 29; ++n) {
    const SamplerType s{n};
    t[Entry(s)] = TensDefault(s);
  }
  return t;
}

NamingTable DefaultNamingRuleUnits() {
  NamingTable t{};
  for (int n = -1; n <= 29; ++n) {
    const SamplerType s{n};
    t[Entry(s)] = UnitsDefault(s);
  }
  return t;
}

NamingTable DefaultNamingRuleFlagB() {
  NamingTable t{};
  for (int n = -1; n <= 29; ++n) {
    const SamplerType s{n};
    t[Entry(s)] = FlagBDefault(s);
  }
  return t;
}

NamingTable DefaultNamingRuleSource() {
  NamingTable t{};
  for (int n = -1; n <= 29; ++n) {
    const SamplerType s{n};
    t[Entry(s)] = SourceDefault(s);
  }
  return t;
}

// ---- Accessors --------------------------------------------------------------------

int HasNamingEntry(SamplerType samplerType) { return InRange(samplerType, kSamplerAny, 29) ? 1 : 0; }

// Reads the flag table directly rather than through Access, which itself calls this function when
// follow is 1. A type without an entry counts as using the common rules.
int AccessCommonRulesFlag(CallContext&, int mode, SamplerType samplerType, int value) {
  if (mode == 1) return 1;
  if (mode == 2) return HasNamingEntry(samplerType) == 1 ? PrefTables().UseCommonNamingRules[Entry(samplerType)] : 1;
  return InRange(value, 0, 1) ? 1 : 0;
}

void SetCommonRulesFlag(CallContext&, SamplerType samplerType, int value) { Store(kCommon, samplerType, value); }

int AccessNameLengthPref(CallContext& ctx, int mode, int follow, int which, SamplerType samplerType, int value,
                         int* usedCommon) {
  return Access(ctx, LengthRules(which), mode, follow, samplerType, value, usedCommon);
}

int AccessNamingRuleOption(CallContext& ctx, int mode, int follow, int which, SamplerType samplerType, int value,
                           int* usedCommon) {
  return Access(ctx, OptionRules(which), mode, follow, samplerType, value, usedCommon);
}

int AccessNamingRuleFlagA(CallContext& ctx, int mode, int follow, SamplerType samplerType, int value, int* usedCommon) {
  return Access(ctx, kFlagA, mode, follow, samplerType, value, usedCommon);
}

int AccessNamingRuleFlagB(CallContext& ctx, int mode, int follow, SamplerType samplerType, int value, int* usedCommon) {
  return Access(ctx, kFlagB, mode, follow, samplerType, value, usedCommon);
}

int AccessNamingRuleFlagC(CallContext& ctx, int mode, int follow, SamplerType samplerType, int value, int* usedCommon) {
  return Access(ctx, kFlagC, mode, follow, samplerType, value, usedCommon);
}

int AccessNamingRuleSource(CallContext& ctx, int mode, int follow, SamplerType samplerType, int value, int* usedCommon,
                           int* kind) {
  if (kind != nullptr) *kind = SourceKind(samplerType);
  return Access(ctx, kSource, mode, follow, samplerType, value, usedCommon);
}

int AccessNamingRuleTens(CallContext& ctx, int mode, int follow, SamplerType samplerType, int value, int* usedCommon) {
  return Access(ctx, kTens, mode, follow, samplerType, value, usedCommon);
}

int AccessNamingRuleUnits(CallContext& ctx, int mode, int follow, SamplerType samplerType, int value, int* usedCommon) {
  return Access(ctx, kUnits, mode, follow, samplerType, value, usedCommon);
}

void SetNameLengthPref(CallContext&, int which, SamplerType samplerType, int value) {
  Store(LengthRules(which), samplerType, value);
}
void SetNamingRuleOption(CallContext&, int which, SamplerType samplerType, int value) {
  Store(OptionRules(which), samplerType, value);
}
void SetNamingRuleFlagA(CallContext&, SamplerType samplerType, int value) { Store(kFlagA, samplerType, value); }
void SetNamingRuleFlagB(CallContext&, SamplerType samplerType, int value) { Store(kFlagB, samplerType, value); }
void SetNamingRuleFlagC(CallContext&, SamplerType samplerType, int value) { Store(kFlagC, samplerType, value); }
void SetNamingRuleSource(CallContext&, SamplerType samplerType, int value) { Store(kSource, samplerType, value); }
void SetNamingRuleTens(CallContext&, SamplerType samplerType, int value) { Store(kTens, samplerType, value); }
void SetNamingRuleUnits(CallContext&, SamplerType samplerType, int value) { Store(kUnits, samplerType, value); }

// Units and tens live in separate tables and are joined here as tens * 10 + units; the defaults 1
// and 2 give 21. Each half has its own follow argument, so one may come from the common entry and
// the other from the type itself.
int GetNamingRuleCode(CallContext& ctx, int mode, int followUnits, int followTens, SamplerType samplerType, int code,
                      int* usedCommonUnits, int* usedCommonTens) {
  if (mode == 1 || mode == 2) {
    const int units = AccessNamingRuleUnits(ctx, mode, followUnits, samplerType, 0, usedCommonUnits);
    const int tens = AccessNamingRuleTens(ctx, mode, followTens, samplerType, 0, usedCommonTens);
    // Units of 0 belong to the digitless types, whose whole code is 0 whatever the tens say.
    return units == 0 ? 0 : tens * 10 + units;
  }
  if (usedCommonUnits != nullptr) *usedCommonUnits = 0;
  if (usedCommonTens != nullptr) *usedCommonTens = 0;
  // For a type with digits 21 splits into units 1 and tens 2 and is valid; 27 fails on units 7, 30
  // on units 0 and 35 on tens 3. A digitless type accepts only 0.
  const int ok = AccessNamingRuleUnits(ctx, 0, 0, samplerType, code % 10, nullptr) == 1 &&
                 AccessNamingRuleTens(ctx, 0, 0, samplerType, code / 10, nullptr) == 1;
  return ok ? 1 : 0;
}

int GetPatternTestName(CallContext& ctx, SamplerType samplerType, std::string* out) {
  std::string text;
  int ok = 0;
  if (HasNamingEntry(samplerType) == 1 && PrefTables().PatternTestNameSet[Entry(samplerType)] == 1) {
    // The stored text is cut to the limit before the check, so an overlong entry is judged by its
    // first part.
    text = PrefTables().PatternTestName[Entry(samplerType)].substr(0, kPatternTestNameSize);
    // An empty entry holds no name, whatever its flag says.
    ok = IsValidTestName(ctx, text) ? 1 : 0;
    if (ok == 0) text.clear();
  }
  if (out != nullptr) *out = text;
  return ok;
}

int SetPatternTestName(CallContext& ctx, SamplerType samplerType, const char* text) {
  if (HasNamingEntry(samplerType) == 0) return 0;
  // Passing nullptr is the way to clear a name. Text and flag change together, and a refused text
  // also removes the name stored before.
  const bool valid = text != nullptr && IsValidTestName(ctx, text);
  PrefTables().PatternTestName[Entry(samplerType)] = valid ? std::string(text) : std::string();
  PrefTables().PatternTestNameSet[Entry(samplerType)] = valid ? 1 : 0;
  return valid ? 1 : 0;
}

void ValidateNamingPreferences(CallContext& ctx) {
  for (const TableRules* rules : {&kCommon, &kTens, &kUnits, &kFlagA, &kFlagB, &kFlagC, &kSource})
    ValidateTable(*rules);
  for (const TableRules& rules : kLengths) ValidateTable(rules);
  for (const TableRules& rules : kOptions) ValidateTable(rules);
  for (int kind = 0; kind < 4; ++kind)
    for (int n = -1; n <= 29; ++n) {
      const SamplerType t{n};
      std::string text = PatternTexts(kind)[Entry(t)];
      // An empty entry also counts as invalid here and is simply written empty again.
      if (AccessNamePatternPref(ctx, 0, 0, kind, t, text, nullptr) == 0)
        SetNamePatternPref(ctx, kind, t, kOverlongText);
    }
  for (int n = -1; n <= 29; ++n) {
    const SamplerType t{n};
    // A flag left set beside an unusable name is cleared together with the text.
    if (GetPatternTestName(ctx, t, nullptr) == 0) SetPatternTestName(ctx, t, nullptr);
  }
}

void ResetNamingPreferences(CallContext& ctx) {
  ResetTable(kSource);
  ResetTable(kFlagC);
  ResetTable(kFlagB);
  for (const TableRules& rules : kOptions) ResetTable(rules);
  ResetTable(kUnits);
  ResetTable(kFlagA);
  ResetTable(kTens);
  ResetTable(kCommon);
  for (const TableRules& rules : kLengths) ResetTable(rules);
  for (int kind = 0; kind < 4; ++kind)
    for (int t = -1; t <= 29; ++t) SetNamePatternPref(ctx, kind, SamplerType{t}, kOverlongText);
  for (int t = -1; t <= 29; ++t) SetPatternTestName(ctx, SamplerType{t}, nullptr);
}

// ---- Names per sampler type -------------------------------------------------------

void GetDefaultObjectNames(CallContext&, SamplerType samplerType, std::string* displayName, std::string* fileName) {
  const char* display = "NO NAME";
  const char* file = "NoName";
  if (IsOneOf(samplerType, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII})) {
    display = "NULL PRESET";
    file = "NullPreset";
  } else if (IsOneOf(samplerType, {kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi})) {
    display = file = "Untitled";
  }
  if (displayName != nullptr) *displayName = display;
  if (fileName != nullptr) *fileName = file;
}

int GetNameCharsetId(CallContext&, SamplerType samplerType) { return SamplerPrefTraitsOf(samplerType).nameCharsetId; }

// Both outputs need room for three entries; a style outside 0..3 leaves them untouched. Style 1
// with padFlag 0 gives '#', '_' and ' ', while style 0 gives '_' three times whatever padFlag
// says.
void GetNameSuffixSeparators(CallContext&, int padFlag, int style, char* characters, std::string* texts) {
  if (!InRange(style, 0, 3)) return;
  char c[3] = {'_', '_', '_'};
  if (style != 0) {
    // The first place keeps the index equal to the style, though style 0 does not read it. The
    // '\0' of style 3 becomes an empty text below.
    static constexpr char kStyle[4] = {'_', '#', ' ', '\0'};
    c[0] = kStyle[style];
    c[2] = padFlag == 1 ? '_' : ' ';
  }
  for (int i = 0; i < 3; ++i) {
    if (characters != nullptr) characters[i] = c[i];
    if (texts != nullptr) texts[i] = c[i] == '\0' ? std::string() : Format("%c", c[i]);
  }
}

// ---- Which rules the naming editor offers -------------------------------------------

int IsPresetNamingApplicable(CallContext& ctx, SamplerType sourceSamplerType, SamplerType targetSamplerType) {
  if (!IsNamingTarget(targetSamplerType) ||
      !IsOneOf(sourceSamplerType, {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII,
                                   kSamplerEmulatorIIIX, kSamplerSoundFont, kSamplerEmulatorI, kSamplerSp12,
                                   kSamplerEsi}))
    return 0;
  SamplerTypeInfo source;
  if (!GetSamplerTypeInfo(ctx, sourceSamplerType, -1, &source).ok()) return 0;
  // Two or more presets in the source are enough for each accepted target. What follows can
  // succeed only for an SP-12 target.
  if (source.MaxPresets >= 2) return 1;
  if (targetSamplerType != kSamplerSp12) return 0;
  if (sourceSamplerType == kSamplerSp12) return 1;
  SamplerTypeInfo target;
  if (!GetSamplerTypeInfo(ctx, targetSamplerType, -1, &target).ok()) return 0;
  // A count of -1 has to be shut out on both sides: compared as a number, a target of -1 would
  // look smaller than any source with samples.
  if (IsSp12KeyMappingUsed(ctx, 0, targetSamplerType) == 1 && source.MaxSamples != -1 && target.MaxSamples != -1 &&
      source.MaxSamples > target.MaxSamples)
    return 1;
  return 0;
}

int IsNamingRuleOffered(CallContext& ctx, int mode, int follow, SamplerType sourceSamplerType, ImageType sourceImageType,
                        SamplerType targetSamplerType, ImageType targetImageType, int* fileNaming) {
  if (fileNaming != nullptr) *fileNaming = 0;
  if (sourceImageType == kImageTypeConstruction || sourceImageType == kImageTypeWav) mode = 0;
  if (mode != 1) return 0;
  int result = IsNamingTarget(targetSamplerType) &&
                       (sourceSamplerType == kSamplerAny || IsPresetNamingApplicable(ctx, sourceSamplerType, targetSamplerType))
                   ? 1
                   : 0;
  // Stays false when result is 0, and affects only *fileNaming, not the returned value.
  bool sourceNamesTargets = false;
  if (result == 1 && targetImageType >= 0 && sourceSamplerType != kSamplerAny) {
    bool known = false;
    const int sourceKind = ObjectKindOf(ctx, sourceImageType, &known);
    const bool mediumSource = known && IsOneOf(sourceKind, {2, 3, 4});
    // The target is examined when flag C of the source is 0 or the source image is of kind 2, 3 or
    // 4; otherwise the source cannot turn file naming off.
    if (AccessNamingRuleFlagC(ctx, 2, follow, sourceSamplerType, 0, nullptr) == 0 || mediumSource) {
      SamplerTypeInfo target;
      if (GetSamplerTypeInfo(ctx, targetSamplerType, -1, &target).ok()) {
        const int flagB = AccessNamingRuleFlagB(ctx, 2, follow, sourceSamplerType, 0, nullptr);
        const int flagA = AccessNamingRuleFlagA(ctx, 2, follow, sourceSamplerType, 0, nullptr);
        // A target with a single preset needs flag B at 0, one with NamingMark2 needs flag A at 1;
        // either pair turns file naming off.
        sourceNamesTargets = (target.MaxPresets == 1 && flagB == 0) || (target.NamingMark2 == 1 && flagA == 1);
      }
    }
  }
  bool known = false;
  // *fileNaming is worked out apart from result, so it can be 1 while the function returns 0. A
  // negative target type leaves known false and thus gives 0.
  const int targetKind = targetImageType >= 0 ? ObjectKindOf(ctx, targetImageType, &known) : -2;
  if (fileNaming != nullptr)
    *fileNaming = known && !IsOneOf(targetKind, {2, 3, 4}) && !sourceNamesTargets ? 1 : 0;
  return result;
}

int IsTargetNamingSupported(CallContext& ctx, int mode, int flag, SamplerType sourceSamplerType, ImageType sourceImageType,
                            SamplerType targetSamplerType, ImageType targetImageType, int* outFlag) {
  if (outFlag != nullptr) *outFlag = 0;
  if (targetImageType == kImageTypeNotChosen) return 0;
  bool known = false;
  const int targetKind = ObjectKindOf(ctx, targetImageType, &known);
  if (!known || targetKind == 3 || targetKind == 4) return 0;
  bool failed = false;
  const bool targetFound = ListsWithFlag(ctx, targetImageType, targetSamplerType, &failed);
  bool sourceFound = false;
  // The types named here are not looked up, so they go on as a source without the flag.
  if (!IsOneOf(sourceImageType, {kImageTypeNotChosen, kImageTypeConstruction, kImageTypeWav}))
    sourceFound = ListsWithFlag(ctx, sourceImageType, sourceSamplerType, &failed);
  if (failed) return 0;
  if (mode == 1) {
    if (outFlag != nullptr) *outFlag = targetFound ? 1 : 0;
    return targetFound ? 1 : 0;
  }
  if (!targetFound) return 0;
  if (!sourceFound) {
    if (outFlag != nullptr) *outFlag = 1;
    return 1;
  }
  // With the flag found on both sides the answer is 0 and the caller's own flag is passed back;
  // found on the target alone, both the answer and *outFlag are 1.
  if (outFlag != nullptr) *outFlag = flag == 1 ? 1 : 0;
  return 0;
}

ResultRecord GetNamingRuleState(CallContext& ctx, SamplerType samplerType, ImageType imageType, int mode, int flag,
                                NamingRuleState& state) {
  int naming = 0, source = 0, single = 0, suffix = 0;
  if (mode == 2) mode = 0;
  SamplerTypeInfo info;
  int kind = -2;
  ResultRecord r = GetSamplerTypeInfo(ctx, samplerType, -1, &info);
  if (r.ok()) r = GetImageTypeObjectKind(ctx, imageType, kind);
  if (r.ok()) {
    // The order matters: NamingMark1 or kind 2 or 4 wins over NamingMark2, so a type with both
    // marks gets 1.
    if (info.NamingMark1 == 1 || kind == 2 || kind == 4) naming = 1;
    else if (info.NamingMark2 == 1) naming = 2;
    source = info.BankRenameMode;
    single = naming == 1 ? 1 : 0;
    suffix = !IsOneOf(kind, {2, 3, 4}) && mode != 1 && flag != 1 ? 1 : 0;
  }
  // Written on failure as well, then with four zeros, so the caller has to look at the result to
  // tell this from a real answer.
  state = {.namingMode = naming, .sourceKind = source, .singleFlag = single, .suffixFlag = suffix};
  return r;
}

// Operation 1 reads the default, 2 the stored text, and any other checks the text passed in. A
// read returns 1 even when it yields an empty text, which means that no text is set.
int AccessNamePatternPref(CallContext& ctx, int operation, int follow, int kind, SamplerType samplerType, std::string& text,
                          int* usedCommon) {
  if (usedCommon != nullptr) *usedCommon = 0;
  if (kind < 0 || kind > 3) return 0;
  if (operation == 1 || operation == 2) {
    if (follow != 0 && samplerType >= 0 && samplerType < kSamplerTableSize &&
        (follow != 1 || AccessCommonRulesFlag(ctx, 2, samplerType, 0) == 1)) {
      // Slot 0, the entry of type -1, holds the common text. For operation 1 the common text is
      // empty, which IsValidPatternText refuses, so a default is read as empty with usedCommon at
      // 0.
      const std::string common = operation == 1 ? std::string() : PatternTexts(kind)[0];
      if (IsValidPatternText(ctx, kind, common)) {
        text = common;
        if (usedCommon != nullptr) *usedCommon = 1;
        return 1;
      }
    }
    text = operation == 2 && HasNamingEntry(samplerType) == 1
               ? PatternTexts(kind)[static_cast<std::size_t>(samplerType + 1)]
               : std::string();
    return 1;
  }
  return IsValidPatternText(ctx, kind, text) ? 1 : 0;
}

void SetNamePatternPref(CallContext& ctx, int kind, SamplerType samplerType, std::string_view text) {
  if (kind < 0 || kind > 3 || HasNamingEntry(samplerType) == 0) return;
  // A refused text empties the entry instead of keeping the earlier one.
  PatternTexts(kind)[static_cast<std::size_t>(samplerType + 1)] =
      IsValidPatternText(ctx, kind, text) ? std::string(text) : std::string();
}

// Answers the smallest length for 0, the largest for 1 and the default for 2. The numbers repeat
// those of LengthValid and LengthDefault and are not derived from them, so a change has to be made
// in both places.
int GetNameLengthLimit(CallContext&, int which, int) {
  switch (which) {
  case 0: return 1;
  case 1: return 250;
  case 2: return 12;
  default: return 0;
  }
}

} // namespace qorv
