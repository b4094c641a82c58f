/*
 * Exercises how target names are made from source names: file names cut by rules, bank names with
 * a sequence suffix, base names with fallbacks and preset names in their rule-coded forms. A test
 * sets options or fills a request, calls one of the makers and compares the text written through
 * the out pointer. The two fixtures reset the naming preferences before and after a test, so an
 * option set in one does not carry into the next. The tests without a fixture set no option and
 * work with a context of their own.
 */
#include "catalogue/image_types.h"
#include "internal/target_names.h"

#include <gtest/gtest.h>

#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "prefs/name_chars.h"
#include "prefs/naming_prefs.h"

namespace qorv {
namespace {

class TargetNamesTest : public ::testing::Test {
protected:
  void SetUp() override { ResetNamingPreferences(ctx); }
  void TearDown() override { ResetNamingPreferences(ctx); }
  CallContext ctx;
};

TEST_F(TargetNamesTest, FileNameRulesRemoveLeadingAndTrailingParts) {
  SetNamingRuleOption(ctx, 0, kSamplerEmaxII, 1); // rules on
  SetNamingRuleOption(ctx, 7, kSamplerEmaxII, 1);
  SetNamingRuleOption(ctx, 8, kSamplerEmaxII, 1);
  // Index 0 holds the length of the front part and index 1 that of the back part. Of the 10
  // characters in "01_Piano_L" the first 3, "01_", and the last 2, "_L", go, which leaves "Piano";
  // swapped lengths would give "_Pian".
  SetNameLengthPref(ctx, 0, kSamplerEmaxII, 3);
  SetNameLengthPref(ctx, 1, kSamplerEmaxII, 2);
  std::string out;
  ApplyFileNameRule(ctx, 1, 0, 0, kSamplerEmaxII, "01_Piano_L", &out);
  EXPECT_EQ(out, "Piano");
  SetNamingRuleOption(ctx, 6, kSamplerEmaxII, 1); // trailing first
  // The order of removal makes no difference here, because 10 characters are more than the 3 + 2
  // taken away.
  ApplyFileNameRule(ctx, 1, 0, 0, kSamplerEmaxII, "01_Piano_L", &out);
  EXPECT_EQ(out, "Piano");
  // Two characters are fewer than the 3 to be cut from the front, so nothing is left and the
  // default name steps in.
  ApplyFileNameRule(ctx, 0, 0, 0, kSamplerEmaxII, "AB", &out);
  EXPECT_EQ(out, "NULL PRESET") << "an emptied name is the type's default";
  ApplyFileNameRule(ctx, 1, 1, 0, kSamplerEmaxII, "AB", &out);
  EXPECT_EQ(out, "<(rule)source file name(rule)>");
  // Options 6 to 8 and both lengths stay set while option 0 goes off; the 40 characters come out
  // as 32.
  SetNamingRuleOption(ctx, 0, kSamplerEmaxII, 0);
  ApplyFileNameRule(ctx, 0, 0, 0, kSamplerEmaxII, std::string(40, 'A'), &out);
  EXPECT_EQ(out, std::string(32, 'A')) << "rules off: the first 32 characters";
}

TEST_F(TargetNamesTest, AnImageKeepsItsFileNameAndTheBankItsOwnName) {
  LocationRecord loc = NewLocation(ctx);
  loc.imageType = kImageTypeEmaxIFloppyImage;
  loc.name = "DISK.IMG";
  loc.fullPath = "C:\\X\\DISK.IMG";
  // The trailing blanks are padding and must be gone from the bank name that comes back.
  const std::string bankName = "STRINGS   ";
  std::string bank, file;
  ASSERT_TRUE(
      MakeTargetFileName(ctx, 0, 0, 0, kSamplerEmaxII, loc, {.number = 4, .suffixStyle = 3}, &bankName, &bank, &file).ok());
  EXPECT_EQ(bank, "STRINGS");
  // The file name is built from loc.name, not from the bank name: "DISK.IMG" loses its extension
  // and gets the number 4. Style 3 appends the bare number, style 1 puts a '#' before it.
  EXPECT_EQ(file, "DISK4") << "file names without rules by default";
  ASSERT_TRUE(
      MakeTargetFileName(ctx, 0, 0, 0, kSamplerEmaxII, loc, {.number = 4, .suffixStyle = 1}, &bankName, &bank, &file).ok());
  EXPECT_EQ(file, "DISK#4");
  // With no bank name passed and a default suffix record there is no number to add, so "DISK.IMG"
  // yields plain "DISK" for the bank.
  ASSERT_TRUE(MakeTargetFileName(ctx, 0, 0, 2, kSamplerEmaxII, loc, {}, nullptr, &bank, &file).ok());
  EXPECT_EQ(bank, "DISK") << "override 2 names the bank after the file";
}

TEST_F(TargetNamesTest, BankNamesOfSeveralBanksCarryASequenceSuffix) {
  const std::string source = "BIG BANK", preset = "PIANO";
  std::string name, head;
  // Starts at a value that is neither 0 nor 1, so the checks below show that the call wrote it.
  int added = -1;
  // A request for bank `sequence` of `count`.
  const auto bank = [&](SamplerType samplerType, std::int32_t sequence, std::int32_t count, int suffixStyle = 0) {
    // The request stores the addresses of source and preset, so both strings must outlive the
    // requests this lambda returns.
    return TargetPresetNameRequest{.targetSamplerType = samplerType,
                                   .targetImageType = kImageTypeEmaxIFloppyImage,
                                   .sourceBankName = &source,
                                   .sourcePresetName = &preset,
                                   .bankSequence = sequence,
                                   .bankCount = count,
                                   .bankSuffixStyle = suffixStyle};
  };
  // An Emax shows its current preset's name as the bank's.
  ASSERT_TRUE(MakeTargetPresetName(ctx, bank(kSamplerEmaxII, 2, 3), {.name = &name}).ok());
  // No "#2" appears although this is bank 2 of 3: the name comes from the preset, and the sequence
  // suffix is left off.
  EXPECT_EQ(name, "PIANO");
  ASSERT_TRUE(
      MakeTargetPresetName(ctx, bank(kSamplerEmulatorIII, 2, 3), {.name = &name, .head = &head, .suffixAdded = &added}).ok());
  // The full name is head plus suffix: "BIG BANK" and "#2". The caller can get the part before the
  // suffix separately and learn from suffixAdded that one was appended.
  EXPECT_EQ(name, "BIG BANK#2");
  EXPECT_EQ(head, "BIG BANK");
  EXPECT_EQ(added, 1);
  ASSERT_TRUE(MakeTargetPresetName(ctx, bank(kSamplerEmulatorIII, 2, 3, 2), {.name = &name}).ok());
  // Style 2 appends the number without the '#' of the default style.
  EXPECT_EQ(name, "BIG BANK2");
  ASSERT_TRUE(MakeTargetPresetName(ctx, bank(kSamplerEmulatorIII, 1, 1), {.name = &name, .suffixAdded = &added}).ok());
  EXPECT_EQ(name, "BIG BANK");
  // A single bank needs no number. The flag still holds 1 from the earlier call, so 0 here shows
  // that it is also written when no suffix is added.
  EXPECT_EQ(added, 0);
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

TEST(TargetBaseNameTest, AnUnnamedBankTakesAPresetNameOrTheFallback) {
  CallContext ctx;
  InternalBank bank;
  // A name of blanks counts as no name, and with the presets cleared there is none to borrow from,
  // so the fallback is what remains.
  bank.name = "  ";
  bank.presets.clear();
  std::string name;
  int origin = -1;
  ASSERT_TRUE(MakeTargetBaseName(ctx, kSamplerEmaxII, 2, &bank, &name, &origin).ok());
  // The origin tells where the name came from: 0 is the bank's own name, 1 a preset's name and 2
  // the fallback.
  EXPECT_EQ(origin, 2);
  std::string wav, emax;
  ASSERT_TRUE(GetSamplerTypeName(ctx, kSamplerWav, {.wording = {.caseMode = kAllCapitals}}, nullptr, &wav,
                                 nullptr).ok());
  ASSERT_TRUE(GetSamplerTypeName(ctx, kSamplerEmaxII, {.wording = {.caseMode = kAllCapitals}}, nullptr, &emax,
                                 nullptr).ok());
  // The expected text is put together from the type names in capitals, joined by the character
  // '2', so this check follows a change of those names; the next test spells the result out as
  // "WAV2EMAXII".
  EXPECT_EQ(name, wav + "2" + emax);
  bank.name = "STRINGS";
  ASSERT_TRUE(MakeTargetBaseName(ctx, kSamplerEmaxII, 2, &bank, &name, &origin).ok());
  EXPECT_EQ(name, "STRINGS");
  EXPECT_EQ(origin, 0);
  // A null bank is accepted: the call succeeds and clears the name left over from the call before.
  ASSERT_TRUE(MakeTargetBaseName(ctx, kSamplerEmaxII, 2, nullptr, &name, &origin).ok());
  EXPECT_TRUE(name.empty());
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

// Builds a preset with just the fields the name search is tested on; the status decides whether
// the preset may lend its name.
InternalPreset NamedPreset(std::int32_t number, const std::string& name, int status) {
  InternalPreset preset;
  preset.number = number;
  preset.name = name;
  preset.status = status;
  return preset;
}

TEST(TargetBaseNameTest, FallbacksJoinTheShortNamesAndPresetsLendTheirNames) {
  CallContext ctx;
  InternalBank bank;
  bank.name = "   ";
  bank.presets.clear();
  bank.presets.push_back(PresetNode{});
  bank.presets.back().preset = NamedPreset(4, "Strings  ", kItemValid);
  // Matches the number of the one preset in the list, which makes "Strings  " the name to borrow
  // once its blanks are trimmed.
  bank.currentPreset = 4;
  std::string name;
  int origin = -1;
  ASSERT_TRUE(MakeTargetBaseName(ctx, kSamplerEmaxII, 1, &bank, &name, &origin).ok());
  EXPECT_EQ(name, "Strings");
  EXPECT_EQ(origin, 1);
  // Number, name and current preset stay as they were; the changed status alone stops the preset
  // from lending its name. The third argument then picks the fallback: 1 gives "QORV2EMAXII", 2
  // gives "WAV2EMAXII" and 0 gives "NULL PRESET".
  bank.presets.back().preset->status = kItemValid + 1;
  ASSERT_TRUE(MakeTargetBaseName(ctx, kSamplerEmaxII, 1, &bank, &name, &origin).ok());
  EXPECT_EQ(name, "QORV2EMAXII");
  EXPECT_EQ(origin, 2);
  ASSERT_TRUE(MakeTargetBaseName(ctx, kSamplerEmaxII, 2, &bank, &name, &origin).ok());
  EXPECT_EQ(name, "WAV2EMAXII");
  ASSERT_TRUE(MakeTargetBaseName(ctx, kSamplerEmaxII, 0, &bank, &name, &origin).ok());
  EXPECT_EQ(name, "NULL PRESET");
}

TEST(TargetBankNameTest, TheTensDigitChoosesThePrefix) {
  CallContext ctx;
  const std::string source = "BASS", base = "P05 Funk";
  // The tens digit of ruleCode is 2 for the bank name and an underscore, 1 for the bank name and a
  // blank, and 0 for no prefix. The digit in example0 and example1 is the value of the flag passed
  // as the second argument.
  struct Case {
    int ruleCode;
    std::string example0;
    std::string example1;
  } cases[] = {{21, "BASS_P05 Funk", "<source bank name>_P05 Funk"},
               {11, "BASS P05 Funk", "<source bank name> P05 Funk"},
               {5, "P05 Funk", "P05 Funk"}};
  for (const Case& c : cases) {
    std::string out;
    MakeTargetBankName(ctx, 1, c.ruleCode, &source, &base, &out);
    EXPECT_EQ(out, c.example1) << c.ruleCode;
    MakeTargetBankName(ctx, 0, c.ruleCode, &source, &base, &out);
    // A real name has its characters made safe, so the expectation takes the same route; the
    // example text is compared as it stands, angle brackets included.
    EXPECT_EQ(out, MakeSafeFileNameEx(ctx, 0, 1, c.example0)) << c.ruleCode;
  }
}

class TargetPresetNameTest : public ::testing::Test {
protected:
  void SetUp() override { ResetNamingPreferences(ctx); }
  void TearDown() override { ResetNamingPreferences(ctx); }
  CallContext ctx;
};

TEST_F(TargetPresetNameTest, ThePresetFormsOfASinglePresetTarget) {
  const std::string bank = "KEYS", preset = "Piano";
  struct Case {
    int ruleCode;
    std::int32_t number;
    // Code 2 puts the preset number before the name, code 3 after it, code 9 replaces the name by
    // a phrase and code 1 leaves the number out. The number is padded to two digits, so 7 becomes
    // "P07".
    std::string form;
  } cases[] = {{2, 7, "P07 Piano"}, {3, 7, "Piano P07"}, {9, 3, "LowerUpper of P03"}, {1, 3, "Piano"}};
  for (const Case& c : cases) {
    std::string name;
    TargetPresetNameRequest req{.nameKind = 1,
                                .targetSamplerType = kSamplerEmulatorI,
                                .targetImageType = kImageTypeEmaxIFloppyImage,
                                .sourceBankName = &bank,
                                .sourcePresetName = &preset,
                                .sourcePresetNumber = c.number,
                                .bankCount = 1,
                                .ruleCode = c.ruleCode};
    ASSERT_TRUE(MakeTargetPresetName(ctx, req, {.name = &name}).ok());
    EXPECT_EQ(name, MakeSafeFileNameEx(ctx, 0, 1, c.form)) << c.ruleCode;
  }
}

TEST_F(TargetPresetNameTest, PositionSixteenAndFileSequenceSuffixes) {
  const std::string bank = "ORGAN";
  std::string name;
  TargetPresetNameRequest req{.targetSamplerType = kSamplerEmulatorIIIX,
                              .targetImageType = kImageTypeEmaxIFloppyImage,
                              .sourceBankName = &bank,
                              .bankCount = 1,
                              .position16Rule = 1};
  ASSERT_TRUE(MakeTargetPresetName(ctx, req, {.name = &name}).ok());
  // "ORGAN" has 5 characters, 10 blanks fill up to position 15 and the 'X' lands on position 16.
  EXPECT_EQ(name, MakeSamplerSafeName(ctx, "ORGAN          X", kSamplerEmulatorIIIX));
  ASSERT_EQ(name.size(), 16u);
  EXPECT_EQ(name.back(), 'X');

  // The same request goes on with position16Rule still 1, yet for this kind of name neither
  // padding nor 'X' appears; the file sequence 4 is appended instead.
  req.nameKind = 1;
  req.fileSequence = 4;
  req.fileSuffixStyle = 3;
  ASSERT_TRUE(MakeTargetPresetName(ctx, req, {.name = &name}).ok());
  EXPECT_EQ(name, "ORGAN4");
  req.fileSuffixStyle = 1;
  ASSERT_TRUE(MakeTargetPresetName(ctx, req, {.name = &name}).ok());
  EXPECT_EQ(name, "ORGAN#4");
}

TEST_F(TargetPresetNameTest, AnUnnamedSourceTakesTheFallbackOfItsKind) {
  const std::string blank = "   ";
  std::string name;
  TargetPresetNameRequest req{.nameKind = 1, .targetSamplerType = kSamplerEmaxII, .targetImageType = kImageTypeEmaxIFloppyImage,
                              .sourceBankName = &blank, .bankCount = 1, .sourceKind = 2};
  // Three blanks and no preset name leave nothing to use. The values of sourceKind choose the same
  // fallbacks as the third argument of MakeTargetBaseName.
  ASSERT_TRUE(MakeTargetPresetName(ctx, req, {.name = &name}).ok());
  EXPECT_EQ(name, "WAV2EMAXII");
  req.sourceKind = 1;
  ASSERT_TRUE(MakeTargetPresetName(ctx, req, {.name = &name}).ok());
  EXPECT_EQ(name, "QORV2EMAXII");
  req.sourceKind = 0;
  ASSERT_TRUE(MakeTargetPresetName(ctx, req, {.name = &name}).ok());
  EXPECT_EQ(name, MakeSafeFileNameEx(ctx, 0, 1, "NULL PRESET"));
}

TEST_F(TargetPresetNameTest, ExampleModeShowsThePlaceholders) {
  std::string name;
  const std::string bank = "ORGAN", preset = "Piano";
  TargetPresetNameRequest req{.example = 1,
                              .targetSamplerType = kSamplerEsi,
                              .targetImageType = kImageTypeEmaxIFloppyImage,
                              .sourceBankName = &bank,
                              .sourcePresetName = &preset,
                              .bankSequence = 2,
                              .bankCount = 3};
  ASSERT_TRUE(MakeTargetPresetName(ctx, req, {.name = &name}).ok());
  // The bank's real name is kept while the number 2 is replaced by its placeholder.
  EXPECT_EQ(name, "ORGAN[#<bank seq no>]");
  req.nameKind = 2;
  ASSERT_TRUE(MakeTargetPresetName(ctx, req, {.name = &name}).ok());
  EXPECT_EQ(name, "<source file name>");
  req.nameKind = 1;
  req.targetSamplerType = kSamplerEmulatorI;
  // Both digits of the code count: the tens digit 2 puts the bank name and an underscore in front,
  // the ones digit 2 puts the preset number before the preset name. The number 5 itself does not
  // show, since its placeholder takes its place.
  req.ruleCode = 22;
  req.sourcePresetNumber = 5;
  ASSERT_TRUE(MakeTargetPresetName(ctx, req, {.name = &name}).ok());
  EXPECT_EQ(name, "<source bank name>_P<source preset no> <source preset name>");
}

} // namespace
} // namespace qorv
