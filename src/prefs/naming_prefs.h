// Naming rules per sampler type: the tables of PrefTables() indexed by
// sampler type -1..29 (entry t + 1 holds type t; -1 is the common entry that
// a type follows while its UseCommonNamingRules flag is 1), their uniform
// accessors, setters, validation and reset; the names and name characters
// per sampler type; and the tests that decide which naming rules the editor
// offers.
//
// Accessor modes: 1 the default, 2 the current value, any other value checks
// `value` (1 valid, 0 invalid). follow: 0 the type's own entry; 1 the common
// entry while the type follows the common rules; any other value the common
// entry always. The common entry is taken (mode 1 or 2, types 0..29 only)
// when its value is valid for the type; *usedCommon (may be null) says so.
// A type outside -1..29 is a row of its own with the table's default.
#pragma once

#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/type_kinds.h"

namespace qorv {

inline constexpr SamplerType kCommonNamingEntry{-1};

// 1 for a type of -1..29, the row of naming tables it has.
int HasNamingEntry(SamplerType samplerType);

// mode 1: 1; mode 2: the stored flag (1 for a type outside -1..29); other
// modes: 1 when value is 0 or 1.
int AccessCommonRulesFlag(CallContext& ctx, int mode, SamplerType samplerType, int value);
void SetCommonRulesFlag(CallContext& ctx, SamplerType samplerType, int value);

// which 0 leading length, 1 trailing length, 2 start position (1..250,
// default 12). A which outside 0..2 uses 0.
int AccessNameLengthPref(CallContext& ctx, int mode, int follow, int which, SamplerType samplerType, int value,
                         int* usedCommon);
// which 0..8; options 2 and 3 take 0..2, the others 0..1; default 0. A which
// outside 0..8 uses option 0.
int AccessNamingRuleOption(CallContext& ctx, int mode, int follow, int which, SamplerType samplerType, int value,
                           int* usedCommon);
// 0..1, default 1; mode 2 gives 0 for a type outside -1..29.
int AccessNamingRuleFlagA(CallContext& ctx, int mode, int follow, SamplerType samplerType, int value, int* usedCommon);
// 0..1, default 0; the Emulator I, the SP-12 and types outside -1..29 only 1.
int AccessNamingRuleFlagB(CallContext& ctx, int mode, int follow, SamplerType samplerType, int value, int* usedCommon);
// 0..1, default 1; mode 2 gives 0 for a type outside -1..29.
int AccessNamingRuleFlagC(CallContext& ctx, int mode, int follow, SamplerType samplerType, int value, int* usedCommon);
// What target names are based on; *kind (may be null) receives the type's
// source kind (1 Emax family and common, 2 Emulator II/III family, else 0).
int AccessNamingRuleSource(CallContext& ctx, int mode, int follow, SamplerType samplerType, int value, int* usedCommon,
                           int* kind);
// Tens digit 0..2 (default 2) and units digit 1..6 (default 1) of the naming
// rule code; the Emulator I and the SP-12 only 0.
int AccessNamingRuleTens(CallContext& ctx, int mode, int follow, SamplerType samplerType, int value, int* usedCommon);
int AccessNamingRuleUnits(CallContext& ctx, int mode, int follow, SamplerType samplerType, int value, int* usedCommon);

// Store value for a type of -1..29 when it is valid for the type, else the
// type's default; other types change nothing.
void SetNameLengthPref(CallContext& ctx, int which, SamplerType samplerType, int value);
// The limits of the three name lengths: which 0 the minimum (1), 1 the
// maximum (250), 2 the default (12), the same for every kind; 0 for any
// other which.
int GetNameLengthLimit(CallContext& ctx, int which, int kind);
void SetNamingRuleOption(CallContext& ctx, int which, SamplerType samplerType, int value);
void SetNamingRuleFlagA(CallContext& ctx, SamplerType samplerType, int value);
void SetNamingRuleFlagB(CallContext& ctx, SamplerType samplerType, int value);
void SetNamingRuleFlagC(CallContext& ctx, SamplerType samplerType, int value);
void SetNamingRuleSource(CallContext& ctx, SamplerType samplerType, int value);
void SetNamingRuleTens(CallContext& ctx, SamplerType samplerType, int value);
void SetNamingRuleUnits(CallContext& ctx, SamplerType samplerType, int value);

// Modes 1 and 2: tens * 10 + units (0 when the units are 0). Other modes:
// 1 when code's units and tens digits are both valid for the type.
int GetNamingRuleCode(CallContext& ctx, int mode, int followUnits, int followTens, SamplerType samplerType, int code,
                      int* usedCommonUnits, int* usedCommonTens);

// 1 with the stored text when the type has a test name that is valid; else
// 0 with an empty text. out may be null.
int GetPatternTestName(CallContext& ctx, SamplerType samplerType, std::string* out);
// Stores a valid text (1..260 characters valid in file names), or empties the
// entry for an invalid or absent text; answers the entry's new flag. A type
// outside -1..29 answers 0 and changes nothing.
int SetPatternTestName(CallContext& ctx, SamplerType samplerType, const char* text);

// Every naming table: invalid entries replaced by their defaults, as after
// reading the preferences file.
void ValidateNamingPreferences(CallContext& ctx);
// Every naming table back to its defaults (copy and conversion reset).
void ResetNamingPreferences(CallContext& ctx);

// "NULL PRESET"/"NullPreset", "Untitled"/"Untitled" or "NO NAME"/"NoName".
// Outs may be null.
void GetDefaultObjectNames(CallContext& ctx, SamplerType samplerType, std::string* displayName, std::string* fileName);
// The character set the line editor uses for names of the type.
int GetNameCharsetId(CallContext& ctx, SamplerType samplerType);
// The three characters around a sequence number added to a generated name,
// and the same as one-character texts (the zero character as an empty
// text). style 0 '_', 1 '#', 2 blank, 3 none; a style outside 0..3 leaves
// the outs. Outs (arrays of three) may be null.
void GetNameSuffixSeparators(CallContext& ctx, int padFlag, int style, char* characters, std::string* texts);

// Which naming rules the editor offers for a source and target combination.
int IsPresetNamingApplicable(CallContext& ctx, SamplerType sourceSamplerType, SamplerType targetSamplerType);
int IsNamingRuleOffered(CallContext& ctx, int mode, int follow, SamplerType sourceSamplerType, ImageType sourceImageType,
                        SamplerType targetSamplerType, ImageType targetImageType, int* fileNaming);
int IsTargetNamingSupported(CallContext& ctx, int mode, int flag, SamplerType sourceSamplerType, ImageType sourceImageType,
                            SamplerType targetSamplerType, ImageType targetImageType, int* outFlag);
// Naming mode (1 named as files, 2 after the current preset, 0 other), the
// family's source kind, the single flag and the suffix flag of a sampler
// type on an image type.
struct NamingRuleState {
  int namingMode = 0;
  int sourceKind = 0;
  int singleFlag = 0;
  int suffixFlag = 0;
};

// state is always set; all 0 when a lookup fails.
ResultRecord GetNamingRuleState(CallContext& ctx, SamplerType samplerType, ImageType imageType, int mode, int flag,
                                NamingRuleState& state);

// Operation 1 writes the default (empty) into text, 2 the stored value of
// the sampler type (the default for a type outside -1..29), any other value
// checks text and answers 1 when it is valid. With follow 1 a type of 0..29
// that follows the common rules, or with any other non-zero follow every
// such type, takes the common entry's value when that passes the check;
// *usedCommon (may be null) tells. Answers 0 for a kind outside 0..3.
int AccessNamePatternPref(CallContext& ctx, int operation, int follow, int kind, SamplerType samplerType,
                          std::string& text, int* usedCommon);

// Stores text for a type of -1..29 when it is valid, else the default;
// other types change nothing.
void SetNamePatternPref(CallContext& ctx, int kind, SamplerType samplerType, std::string_view text);

} // namespace qorv
