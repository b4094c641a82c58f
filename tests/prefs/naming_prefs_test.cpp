/*
 * Exercises the naming preferences kept per sampler type in the shared PrefTables(), where a
 * common row can stand in for a type's own row. The accessors take a mode: 0 tests a candidate
 * value, 1 gives the default and 2 the current value; a follow argument decides whether the common
 * row may answer. The setters and ValidateNamingPreferences replace unacceptable values. The later
 * tests check default names, suffix separators and which naming rules are offered for a source and
 * target.
 */
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "prefs/naming_prefs.h"

#include <gtest/gtest.h>

#include <string>

#include "app/process_state.h"
#include "catalogue/name_patterns.h"
#include "prefs/preference_tables.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

// Rows are shifted by one so that type -1 would use row 0. Type -2 would wrap to the largest
// size_t, so this may be used just for types that have an entry.
std::size_t Entry(SamplerType samplerType) { return static_cast<std::size_t>(samplerType + 1); }

class NamingPrefsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetProcessStateForTest();
  }
  // The tests write straight into the shared tables, so the same reset runs afterwards to keep
  // their changes from reaching other tests.
  void TearDown() override { SetUp(); }
  CallContext ctx;
};

TEST_F(NamingPrefsTest, TypesFollowTheCommonEntryWhereItIsValidForThem) {
  constexpr SamplerType kNoSuchSampler = SamplerType{45};
  PreferenceTables& t = PrefTables();
  t.NamingRuleTens[Entry(kCommonNamingEntry)] = 1;
  // The common row holds 1 and the Emax-I row its default 2, so tens tells which row answered, and
  // used confirms it. With follow 1 the type's own flag must also be 1; follow 2 ignores that
  // flag, and follow 0 ignores the common row.
  const struct { int follow; SamplerType type; int useCommon, tens, used; } cases[] = {
      {1, kSamplerEmaxI, 1, 1, 1},       // follows the common rules
      {0, kSamplerEmaxI, 1, 2, 0},       // asked for its own entry
      {1, kSamplerEmaxI, 0, 2, 0},       // does not follow the common rules
      {2, kSamplerEmaxI, 0, 1, 1},       // follows unconditionally
      {1, kCommonNamingEntry, 1, 1, 0},  // the common entry itself
      {1, SamplerType{30}, 1, 2, 0},                  // no entry: the default of such types
  };
  for (const auto& c : cases) {
    // Type 30 has no row, so its flag must not be written and the useCommon of that case has no
    // effect.
    if (HasNamingEntry(c.type) == 1) t.UseCommonNamingRules[Entry(c.type)] = c.useCommon;
    int used = -1;
    EXPECT_EQ(AccessNamingRuleTens(ctx, 2, c.follow, c.type, 0, &used), c.tens) << c.follow << " " << c.type;
    EXPECT_EQ(used, c.used) << c.follow << " " << c.type;
  }
  // A common value that the type does not accept gives its own value.
  t.NamingRuleTens[Entry(kCommonNamingEntry)] = 2;
  // The loop left this flag at 0, and the default query for Emax-I further down needs it at 1 to
  // follow the common row.
  t.UseCommonNamingRules[Entry(kSamplerEmaxI)] = 1;
  int used = -1;
  EXPECT_EQ(AccessNamingRuleTens(ctx, 2, 1, kSamplerEmulatorI, 0, &used), 0);
  EXPECT_EQ(used, 0);
  EXPECT_EQ(AccessNamingRuleTens(ctx, 1, 1, kSamplerEmulatorI, 0, &used), 0);
  EXPECT_EQ(used, 0);
  EXPECT_EQ(AccessNamingRuleTens(ctx, 1, 1, kSamplerEmaxI, 0, &used), 2);
  EXPECT_EQ(used, 1);
  // Mode 0 never follows.
  EXPECT_EQ(AccessNamingRuleTens(ctx, 0, 2, kSamplerEmulatorI, 2, &used), 0);
  EXPECT_EQ(used, 0);
  // A type without an entry reads as following the common rules. In mode 0 the candidate 2 is
  // refused.
  EXPECT_EQ(AccessCommonRulesFlag(ctx, 2, kNoSuchSampler, 0), 1);
  EXPECT_EQ(AccessCommonRulesFlag(ctx, 0, kSamplerEmaxI, 2), 0);
  SetCommonRulesFlag(ctx, kSamplerEmulatorIII, 7);
  EXPECT_EQ(t.UseCommonNamingRules[Entry(kSamplerEmulatorIII)], 1);
  SetCommonRulesFlag(ctx, kSamplerEmulatorIII, 0);
  EXPECT_EQ(t.UseCommonNamingRules[Entry(kSamplerEmulatorIII)], 0);
}

TEST_F(NamingPrefsTest, TablesByTypeAndTheRowsOfTypesWithoutEntry) {
  // Type 40 is no sampler type: it has no entry.
  constexpr SamplerType kNoSuchSampler = SamplerType{40};
  // The calls run while the array is being built, on freshly reset tables; the loop below just
  // compares, so the text in what identifies a failing row. Length 250 is accepted and 251 is not,
  // with 12 as the default. Option 2 accepts the value 2, where option 4 refuses it.
  const struct { const char* what; int value; int expected; } cases[] = {
      {"flag B default of type 40", AccessNamingRuleFlagB(ctx, 1, 0, kNoSuchSampler, 0, nullptr), 1},
      {"flag B current of type 40", AccessNamingRuleFlagB(ctx, 2, 0, kNoSuchSampler, 0, nullptr), 1},
      {"flag B 0 for type 40", AccessNamingRuleFlagB(ctx, 0, 0, kNoSuchSampler, 0, nullptr), 0},
      {"flag B 1 for type 40", AccessNamingRuleFlagB(ctx, 0, 0, kNoSuchSampler, 1, nullptr), 1},
      {"flag B default of SP-12", AccessNamingRuleFlagB(ctx, 1, 0, kSamplerSp12, 0, nullptr), 1},
      {"flag B default of Emax-I", AccessNamingRuleFlagB(ctx, 1, 0, kSamplerEmaxI, 0, nullptr), 0},
      {"flag A current of type 40", AccessNamingRuleFlagA(ctx, 2, 0, kNoSuchSampler, 0, nullptr), 0},
      {"flag A default of type 40", AccessNamingRuleFlagA(ctx, 1, 0, kNoSuchSampler, 0, nullptr), 1},
      {"flag C current of type -2", AccessNamingRuleFlagC(ctx, 2, 0, kSamplerNone, 0, nullptr), 0},
      {"units of Emulator I", AccessNamingRuleUnits(ctx, 2, 0, kSamplerEmulatorI, 0, nullptr), 0},
      {"units 7", AccessNamingRuleUnits(ctx, 0, 0, kSamplerEmaxI, 7, nullptr), 0},
      {"length 250", AccessNameLengthPref(ctx, 0, 0, 2, kSamplerEmaxI, 250, nullptr), 1},
      {"length 251", AccessNameLengthPref(ctx, 0, 0, 2, kSamplerEmaxI, 251, nullptr), 0},
      {"length 0", AccessNameLengthPref(ctx, 0, 0, 1, kSamplerEmaxI, 0, nullptr), 0},
      {"length of which 5", AccessNameLengthPref(ctx, 1, 0, 5, kSamplerEmaxI, 0, nullptr), 12},
      {"option 2 takes 2", AccessNamingRuleOption(ctx, 0, 0, 2, kSamplerEmaxI, 2, nullptr), 1},
      {"option 4 takes 1", AccessNamingRuleOption(ctx, 0, 0, 4, kSamplerEmaxI, 2, nullptr), 0},
      {"option 9 is option 0", AccessNamingRuleOption(ctx, 0, 0, 9, kSamplerEmaxI, 2, nullptr), 0},
      {"source 1 of Akai", AccessNamingRuleSource(ctx, 0, 0, kSamplerAkai, 1, nullptr, nullptr), 0},
      {"source 0 of Akai", AccessNamingRuleSource(ctx, 0, 0, kSamplerAkai, 0, nullptr, nullptr), 0},
      {"source 0 of SP-12", AccessNamingRuleSource(ctx, 0, 0, kSamplerSp12, 0, nullptr, nullptr), 0},
      {"source default of SP-12", AccessNamingRuleSource(ctx, 1, 0, kSamplerSp12, 0, nullptr, nullptr), 1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value, c.expected) << c.what;
  const struct {
    SamplerType type;
    int kind;
  } kinds[] = {{kCommonNamingEntry, 1}, {kSamplerEmaxII, 1},     {kSamplerEmulatorII, 2},
               {kSamplerEsi, 2},                     {kSamplerSoundFont, 0}, {kSamplerEmulatorI, 0},
               {kSamplerAkai, 0},                    {SamplerType{40}, 0}};  // 40 is no sampler type
  for (const auto& k : kinds) {
    // The accessor reports the kind through its last argument. Starting from -1 lets an expected
    // 0, as for type 40, prove that the kind is written even for a type without an entry.
    int kind = -1;
    AccessNamingRuleSource(ctx, 1, 0, k.type, 0, nullptr, &kind);
    EXPECT_EQ(kind, k.kind) << k.type;
  }
}

TEST_F(NamingPrefsTest, RuleCodes) {
  // A code is tens x 10 + units, and both digits must suit the type: 25 is made of 2 and 5, while
  // 7 fails because Emax-I accepts no units of 7. Code 0 is refused for Emax-I but valid for
  // SP-12, where it is also the default.
  const struct { SamplerType type; int code, valid; } checks[] = {
      {kSamplerEmaxI, 25, 1}, {kSamplerEmaxI, 7, 0},     {kSamplerEmaxI, 0, 0},  {kSamplerSp12, 0, 1},
      {kSamplerSp12, 21, 0},  {kSamplerEmulatorI, 0, 1}, {kSamplerEmaxI, 26, 1}, {kSamplerEmaxI, 31, 0},
      {kSamplerEmaxI, -1, 0}};
  for (const auto& c : checks)
    EXPECT_EQ(GetNamingRuleCode(ctx, 0, 0, 0, c.type, c.code, nullptr, nullptr), c.valid) << c.type << " " << c.code;
  EXPECT_EQ(GetNamingRuleCode(ctx, 1, 0, 0, kSamplerEmaxI, 0, nullptr, nullptr), 21);
  EXPECT_EQ(GetNamingRuleCode(ctx, 1, 0, 0, kSamplerSp12, 0, nullptr, nullptr), 0);
  SetNamingRuleTens(ctx, kSamplerEmulatorIII, 1);
  SetNamingRuleUnits(ctx, kSamplerEmulatorIII, 4);
  EXPECT_EQ(GetNamingRuleCode(ctx, 2, 0, 0, kSamplerEmulatorIII, 0, nullptr, nullptr), 14);
  // Writing through kSamplerWav changes the common row, whose tens become 0. Following it for both
  // digits then gives 0 x 10 + 1, in place of the type's own 14.
  SetNamingRuleTens(ctx, kSamplerWav, 0);
  int usedUnits = -1, usedTens = -1;
  EXPECT_EQ(GetNamingRuleCode(ctx, 2, 1, 1, kSamplerEmulatorIII, 0, &usedUnits, &usedTens), 1);
  EXPECT_EQ(usedUnits, 1);
  EXPECT_EQ(usedTens, 1);
  // The first follow argument governs the units and the second the tens: the type's own units 4
  // with the common tens 0 give 4.
  EXPECT_EQ(GetNamingRuleCode(ctx, 2, 0, 1, kSamplerEmulatorIII, 0, &usedUnits, &usedTens), 4);
  EXPECT_EQ(usedUnits, 0);
}

TEST_F(NamingPrefsTest, SettersStoreTheDefaultForRejectedValues) {
  constexpr SamplerType kNoSuchSampler = SamplerType{30};
  PreferenceTables& t = PrefTables();
  SetNamingRuleTens(ctx, kSamplerEmulatorI, 2);
  EXPECT_EQ(t.NamingRuleTens[Entry(kSamplerEmulatorI)], 0);
  SetNamingRuleTens(ctx, kSamplerEmaxI, 1);
  EXPECT_EQ(t.NamingRuleTens[Entry(kSamplerEmaxI)], 1);
  // The row held 1, but the refused -1 leaves 2, so the setter falls back to the type's default
  // and not to the previous value.
  SetNamingRuleTens(ctx, kSamplerEmaxI, -1);
  EXPECT_EQ(t.NamingRuleTens[Entry(kSamplerEmaxI)], 2);
  SetNamingRuleFlagB(ctx, kSamplerSp12, 0);
  EXPECT_EQ(t.NamingRuleFlagB[Entry(kSamplerSp12)], 1);
  SetNamingRuleSource(ctx, kSamplerEmulatorII, 1);
  EXPECT_EQ(t.NamingRuleSource[Entry(kSamplerEmulatorII)], 1);
  // What is accepted depends on the type: source 1 was kept for Emulator II but becomes 0 for
  // Mirage.
  SetNamingRuleSource(ctx, kSamplerMirage, 1);
  EXPECT_EQ(t.NamingRuleSource[Entry(kSamplerMirage)], 0);
  SetNameLengthPref(ctx, 1, kSamplerEmulatorIIIX, 40);
  EXPECT_EQ(t.NameLengthLimit[1][Entry(kSamplerEmulatorIIIX)], 40);
  SetNamingRuleOption(ctx, 3, kSamplerEmulatorIIIX, 2);
  EXPECT_EQ(t.NamingRuleOption[3][Entry(kSamplerEmulatorIIIX)], 2);
  SetNamingRuleFlagA(ctx, kNoSuchSampler, 0); // no entry: nothing changes
  SetNamingRuleFlagC(ctx, kSamplerNone, 0);
}

TEST_F(NamingPrefsTest, PatternTestNames) {
  constexpr SamplerType kNoSuchSampler = SamplerType{30};
  // A name of 260 characters is still accepted and one of 261 is not; empty text, a colon and a
  // backslash are refused too.
  const struct { std::string text; int flag; } cases[] = {
      {"BANK_01.eb1", 1}, {std::string(260, 'x'), 1}, {std::string(261, 'x'), 0}, {"", 0}, {"a:b", 0}, {"a\\b", 0}};
  for (const auto& c : cases) {
    // A good name is stored first, so a refused one must clear it: the flag drops to 0 and the
    // read gives an empty string instead of the earlier text.
    SetPatternTestName(ctx, kSamplerEmulatorIII, "before");
    EXPECT_EQ(SetPatternTestName(ctx, kSamplerEmulatorIII, c.text.c_str()), c.flag) << c.text.size();
    EXPECT_EQ(PrefTables().PatternTestNameSet[Entry(kSamplerEmulatorIII)], c.flag);
    std::string out = "?";
    EXPECT_EQ(GetPatternTestName(ctx, kSamplerEmulatorIII, &out), c.flag);
    EXPECT_EQ(out, c.flag == 1 ? c.text : "");
  }
  EXPECT_EQ(SetPatternTestName(ctx, kSamplerEmulatorIII, nullptr), 0);
  EXPECT_EQ(SetPatternTestName(ctx, kNoSuchSampler, "ok"), 0);
  EXPECT_EQ(GetPatternTestName(ctx, kNoSuchSampler, nullptr), 0);
  // A flag without a valid stored name reads as no name.
  PrefTables().PatternTestName[Entry(kCommonNamingEntry)] = "bad:name";
  // Writing the text and flag directly bypasses the setter, so the getter has to check the text
  // itself. The read goes through kSamplerWav, which shares the common row.
  PrefTables().PatternTestNameSet[Entry(kCommonNamingEntry)] = 1;
  std::string out;
  EXPECT_EQ(GetPatternTestName(ctx, kSamplerWav, &out), 0);
  EXPECT_EQ(out, "");
}

TEST_F(NamingPrefsTest, ValidationAndReset) {
  PreferenceTables& t = PrefTables();
  // The values go in directly, since the setters would already have replaced the bad ones. Good
  // and bad values are mixed so that validation has to work field by field: length 251 becomes the
  // default 12 in list 0, while 250 stays in list 2 of the same type.
  t.UseCommonNamingRules[Entry(kSamplerEmulatorII)] = 2;
  t.NamingRuleSource[Entry(kSamplerAkai)] = 1;
  t.NamingRuleSource[Entry(kSamplerSp12)] = 0;
  t.NamingRuleSource[Entry(kSamplerEmulatorIII)] = 1;
  t.NamingRuleUnits[Entry(kSamplerSp12)] = 3;
  t.NamingRuleFlagB[Entry(kSamplerEmulatorI)] = 0;
  t.NameLengthLimit[0][Entry(kSamplerSoundFont)] = 251;
  t.NameLengthLimit[2][Entry(kSamplerSoundFont)] = 250;
  t.NamingRuleOption[2][Entry(kSamplerEmaxI)] = 2;
  t.NamingRuleOption[0][Entry(kSamplerEmaxI)] = 2;
  // The leading pattern is refused and cleared on its own, while the trailing one beside it stays.
  // The replacements behave alike: the one of 13 characters is cleared and the short one kept.
  t.LeadingNamePattern[Entry(kSamplerEmulatorIIIX)] = "$Q";
  t.TrailingNamePattern[Entry(kSamplerEmulatorIIIX)] = "_$N$*";
  t.LeadingNameReplacement[Entry(kSamplerEmulatorIIIX)] = std::string(13, 'r');
  t.TrailingNameReplacement[Entry(kSamplerEmulatorIIIX)] = "new";
  t.PatternTestName[Entry(kSamplerEmulatorIIIX)] = "kept.eb1";
  t.PatternTestNameSet[Entry(kSamplerEmulatorIIIX)] = 1;
  // The flag of this row is still 0, so validation drops the text; a name survives just when its
  // flag is set.
  t.PatternTestName[Entry(kSamplerSoundFont)] = "unflagged";
  ValidateNamingPreferences(ctx);
  EXPECT_EQ(t.UseCommonNamingRules[Entry(kSamplerEmulatorII)], 1);
  EXPECT_EQ(t.NamingRuleSource[Entry(kSamplerAkai)], 0);
  EXPECT_EQ(t.NamingRuleSource[Entry(kSamplerSp12)], 1);
  EXPECT_EQ(t.NamingRuleSource[Entry(kSamplerEmulatorIII)], 1);
  EXPECT_EQ(t.NamingRuleUnits[Entry(kSamplerSp12)], 0);
  EXPECT_EQ(t.NamingRuleFlagB[Entry(kSamplerEmulatorI)], 1);
  EXPECT_EQ(t.NameLengthLimit[0][Entry(kSamplerSoundFont)], 12);
  EXPECT_EQ(t.NameLengthLimit[2][Entry(kSamplerSoundFont)], 250);
  EXPECT_EQ(t.NamingRuleOption[2][Entry(kSamplerEmaxI)], 2);
  EXPECT_EQ(t.NamingRuleOption[0][Entry(kSamplerEmaxI)], 0);
  EXPECT_EQ(t.LeadingNamePattern[Entry(kSamplerEmulatorIIIX)], "");
  EXPECT_EQ(t.TrailingNamePattern[Entry(kSamplerEmulatorIIIX)], "_$N$*");
  EXPECT_EQ(t.LeadingNameReplacement[Entry(kSamplerEmulatorIIIX)], "");
  EXPECT_EQ(t.TrailingNameReplacement[Entry(kSamplerEmulatorIIIX)], "new");
  EXPECT_EQ(t.PatternTestName[Entry(kSamplerEmulatorIIIX)], "kept.eb1");
  EXPECT_EQ(t.PatternTestName[Entry(kSamplerSoundFont)], "");
  ResetNamingPreferences(ctx);
  // A default-constructed table serves as the reference for the reset, so a changed default needs
  // no edit here, apart from the common tens of 2 checked last.
  const PreferenceTables fresh;
  EXPECT_EQ(t.NamingRuleSource, fresh.NamingRuleSource);
  EXPECT_EQ(t.NamingRuleTens, fresh.NamingRuleTens);
  EXPECT_EQ(t.NamingRuleOption, fresh.NamingRuleOption);
  EXPECT_EQ(t.TrailingNamePattern, fresh.TrailingNamePattern);
  EXPECT_EQ(t.TrailingNameReplacement, fresh.TrailingNameReplacement);
  EXPECT_EQ(t.PatternTestName, fresh.PatternTestName);
  EXPECT_EQ(t.PatternTestNameSet, fresh.PatternTestNameSet);
  EXPECT_EQ(fresh.NamingRuleTens[Entry(kCommonNamingEntry)], 2);
}

TEST_F(NamingPrefsTest, NamesAndCharactersPerType) {
  const struct { SamplerType type; const char* display; const char* file; int charset; } cases[] = {
      {kSamplerEmaxI, "NULL PRESET", "NullPreset", 8},
      {kSamplerEmulatorII, "NULL PRESET", "NullPreset", 7},
      {kSamplerEmulatorIII, "Untitled", "Untitled", 8},
      {kSamplerEsi, "Untitled", "Untitled", 8},
      {kSamplerSoundFont, "NO NAME", "NoName", 6},
      {kSamplerAkai, "NO NAME", "NoName", 9},
      {kSamplerWav, "NO NAME", "NoName", 5},
      {kSamplerSp12, "NO NAME", "NoName", 5},
  };
  for (const auto& c : cases) {
    std::string display, file;
    GetDefaultObjectNames(ctx, c.type, &display, &file);
    EXPECT_EQ(display, c.display);
    EXPECT_EQ(file, c.file);
    EXPECT_EQ(GetNameCharsetId(ctx, c.type), c.charset) << c.type;
  }
  GetDefaultObjectNames(ctx, kSamplerEmaxI, nullptr, nullptr);
  // Each style yields three separators as characters and the same three as strings. In style 3 the
  // first character is '\0', which pairs with an empty string and so adds nothing to a name.
  const struct { int pad, style; char c[3]; const char* t[3]; } separators[] = {
      {1, 3, {'\0', '_', '_'}, {"", "_", "_"}},
      {0, 1, {'#', '_', ' '}, {"#", "_", " "}},
      {0, 2, {' ', '_', ' '}, {" ", "_", " "}},
      {0, 0, {'_', '_', '_'}, {"_", "_", "_"}},
  };
  for (const auto& s : separators) {
    char c[3] = {'x', 'x', 'x'};
    std::string t[3];
    GetNameSuffixSeparators(ctx, s.pad, s.style, c, t);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(c[i], s.c[i]) << s.style;
      EXPECT_EQ(t[i], s.t[i]) << s.style;
    }
  }
  char c[3] = {'x', 'x', 'x'};
  // Style 4 is not handled, so the characters keep their 'x'; the null text output is accepted.
  GetNameSuffixSeparators(ctx, 1, 4, c, nullptr);
  EXPECT_EQ(c[0], 'x');
}

TEST_F(NamingPrefsTest, RulesTheEditorOffers) {
  constexpr ImageType kUnassignedImageType = ImageType{8};
  const struct { SamplerType source, target; int applicable; } presets[] = {
      {kSamplerEmaxI, kSamplerEmaxII, 1}, {kSamplerEmulatorI, kSamplerSp12, 0}, {kSamplerSp12, kSamplerSp12, 1},
      {kSamplerAkai, kSamplerEmaxI, 0}, {kSamplerEmaxI, kSamplerSoundFont, 0}, {kSamplerEmulatorI, kSamplerEmaxI, 0},
      {kSamplerSoundFont, kSamplerEmulatorI, 1}};
  for (const auto& p : presets)
    EXPECT_EQ(IsPresetNamingApplicable(ctx, p.source, p.target), p.applicable) << p.source << " " << p.target;

  // The return value says whether the rule is offered, and fileNaming is a second answer that can
  // differ: the floppy disk target below is offered with fileNaming 0, the floppy image with 1.
  // The -1 marks an output not yet written.
  int fileNaming = -1;
  EXPECT_EQ(IsNamingRuleOffered(ctx, 1, 0, kSamplerEmaxI, kImageTypeWav, kSamplerEmaxII, kImageTypeEmaxIIBank, &fileNaming), 0); // WAV sources
  EXPECT_EQ(fileNaming, 0);
  EXPECT_EQ(IsNamingRuleOffered(ctx, 1, 0, kSamplerEmaxI, kImageTypeEmaxIBank, kSamplerEmaxII, kImageTypeEmaxIIBank, &fileNaming), 1);
  EXPECT_EQ(fileNaming, 1);
  EXPECT_EQ(IsNamingRuleOffered(ctx, 1, 0, kSamplerEmaxI, kImageTypeEmaxIBank, kSamplerEmaxII, kImageTypeEmaxIIFloppyImage, &fileNaming), 1); // a floppy image target
  EXPECT_EQ(fileNaming, 1);
  EXPECT_EQ(IsNamingRuleOffered(ctx, 1, 0, kSamplerEmaxI, kImageTypeEmaxIBank, kSamplerEmaxII, kImageTypeEmaxFloppyDisk, &fileNaming), 1); // a floppy disk target
  EXPECT_EQ(fileNaming, 0);
  // A source with flag C 0 names its targets itself when the target takes
  // the name of its current preset and flag A is set.
  SetNamingRuleFlagC(ctx, kSamplerEmaxI, 0);
  EXPECT_EQ(IsNamingRuleOffered(ctx, 1, 0, kSamplerEmaxI, kImageTypeEmaxIBank, kSamplerEmaxII, kImageTypeEmaxIIBank, &fileNaming), 1);
  EXPECT_EQ(fileNaming, 0);
  EXPECT_EQ(IsNamingRuleOffered(ctx, 1, 1, kSamplerEmaxI, kImageTypeEmaxIBank, kSamplerEmaxII, kImageTypeEmaxIIBank, &fileNaming), 1); // follows the common flag C 1
  EXPECT_EQ(fileNaming, 1);
  EXPECT_EQ(IsNamingRuleOffered(ctx, 0, 0, kSamplerEmaxI, kImageTypeEmaxIBank, kSamplerEmaxII, kImageTypeEmaxIIBank, &fileNaming), 0);
  EXPECT_EQ(IsNamingRuleOffered(ctx, 1, 0, kSamplerEmaxI, kImageTypeEmaxIBank, kSamplerSoundFont, kImageTypeSoundFontBank, &fileNaming), 0);

  int flag = -1;
  EXPECT_EQ(IsTargetNamingSupported(ctx, 1, 0, kSamplerEmaxI, kImageTypeEmaxIBank, kSamplerEmaxII, kImageTypeNotChosen, &flag), 0);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(IsTargetNamingSupported(ctx, 1, 0, kSamplerEmaxI, kImageTypeEmaxIBank, kSamplerEmulatorII, kImageTypeEmuIIHardDisk, &flag), 0); // a hard disk
  EXPECT_EQ(IsTargetNamingSupported(ctx, 1, 0, kSamplerEmaxI, kImageTypeEmaxIBank, kSamplerEmaxII, kImageTypeEmaxIIFloppyImage, &flag), 1);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(IsTargetNamingSupported(ctx, 0, 0, kSamplerEmaxI, kImageTypeEmaxIBank, kSamplerEmaxII, kImageTypeEmaxIIFloppyImage, &flag), 1);
  EXPECT_EQ(flag, 1);
  // This call and the next one to the same function differ just in the follow argument. Both
  // return 0, but flag is 1 when following and 0 when not, so flag carries information even when
  // the result is 0.
  EXPECT_EQ(IsTargetNamingSupported(ctx, 0, 1, kSamplerEmaxII, kImageTypeEmaxIIEmx, kSamplerEmaxII, kImageTypeEmaxIIFloppyImage, &flag), 0);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(IsTargetNamingSupported(ctx, 0, 0, kSamplerEmaxII, kImageTypeEmaxIIEmx, kSamplerEmaxII, kImageTypeEmaxIIFloppyImage, &flag), 0);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(IsTargetNamingSupported(ctx, 0, 0, kSamplerEmaxII, kImageTypeWav, kSamplerAny, kImageTypeEmaxIIFloppyImage, &flag), 1);
  EXPECT_EQ(IsTargetNamingSupported(ctx, 1, 0, kSamplerEmaxI, kImageTypeEmaxIBank, kSamplerEmulatorII, kImageTypeEmuIIBank, &flag), 0);
  EXPECT_EQ(IsTargetNamingSupported(ctx, 1, 0, kSamplerEmaxI, kImageTypeEmaxIBank, kSamplerEmaxII, kUnassignedImageType, &flag), 0);
}

TEST_F(NamingPrefsTest, NamingRuleState) {
  constexpr ImageType kUnassignedImageType = ImageType{8};
  // In the Emax-I bank rows, mode and flag change just the suffix: modes 0 and 2 give 1, mode 1
  // gives 0, and flag 1 gives 0 in mode 0. Switching the same type to the hard disk image changes
  // all three results.
  const struct { SamplerType type; ImageType image; int mode, flag, naming, single, suffix; } cases[] = {
      {kSamplerEmulatorIII, kImageTypeEmuIIIBank, 0, 0, 1, 1, 1},
      {kSamplerEmaxI, kImageTypeEmaxIBank, 0, 0, 2, 0, 1},
      {kSamplerEmaxI, kImageTypeEmuIIHardDiskImage, 0, 0, 1, 1, 0},
      {kSamplerEmaxI, kImageTypeEmaxIBank, 1, 0, 2, 0, 0},
      {kSamplerEmaxI, kImageTypeEmaxIBank, 2, 0, 2, 0, 1},
      {kSamplerEmaxI, kImageTypeEmaxIBank, 0, 1, 2, 0, 0},
      {kSamplerEmulatorI, kImageTypeEmuIBank, 0, 0, 0, 0, 1},
      {kSamplerEmulatorII, kImageTypeEmuIIFloppyImage, 0, 0, 2, 0, 1},
  };
  for (const auto& c : cases) {
    NamingRuleState state{.namingMode = -1, .sourceKind = -1, .singleFlag = -1, .suffixFlag = -1};
    EXPECT_TRUE(GetNamingRuleState(ctx, c.type, c.image, c.mode, c.flag, state).ok());
    EXPECT_EQ(state.namingMode, c.naming) << c.type << " " << c.image;
    EXPECT_EQ(state.singleFlag, c.single) << c.type << " " << c.image;
    EXPECT_EQ(state.suffixFlag, c.suffix) << c.type << " " << c.image << " " << c.mode;
  }
  // A refused image type still writes the state: the -1 marks must turn into 0, so that a caller
  // finds neutral values after the failure.
  NamingRuleState state{.namingMode = -1, .sourceKind = -1, .singleFlag = -1, .suffixFlag = -1};
  EXPECT_FALSE(GetNamingRuleState(ctx, kSamplerEmaxI, kUnassignedImageType, 0, 0, state).ok());
  EXPECT_EQ(state.namingMode, 0);
  EXPECT_EQ(state.suffixFlag, 0);
}

TEST_F(NamingPrefsTest, NameLengthLimits) {
  // The first number selects the minimum 1, the maximum 250 or the default 12, which the three
  // kinds share. A selector of 3 gives 0.
  for (int kind = 0; kind < 3; ++kind) {
    EXPECT_EQ(GetNameLengthLimit(ctx, 0, kind), 1);
    EXPECT_EQ(GetNameLengthLimit(ctx, 1, kind), 250);
    EXPECT_EQ(GetNameLengthLimit(ctx, 2, kind), 12);
  }
  EXPECT_EQ(GetNameLengthLimit(ctx, 3, 0), 0);
}

} // namespace
} // namespace qorv
