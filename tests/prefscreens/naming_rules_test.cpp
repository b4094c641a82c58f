#include "catalogue/sampler_type_names.h"
#include "prefscreens/naming_rules.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "preference_screen_test_support.h"
#include "prefs/naming_prefs.h"
#include "prefscreens/pref_screen_model.h"
#include "process/target_affiliation.h"

namespace qorv {
namespace {

class NamingRulesTest : public preftest::PreferenceScreenTest {
protected:
  NamingRulesOutcome Run(const std::string& typed, NamingRulesRequest request) {
    keys.Clear();
    keys.Type(typed);
    NamingRulesOutcome o;
    ExpectBack(EditNamingRules(ctx, menu, &depth, request, &o));
    return o;
  }
  static NamingRulesRequest Analysis(int operation, int source, ImageType sourceImage, std::vector<int> targets,
                                     ImageType targetImage) {
    NamingRulesRequest q;
    q.callerMode = 2;
    q.operation = operation;
    q.sourceType = source;
    q.sourceImageType = sourceImage;
    q.targets = std::move(targets);
    q.targetImageType = targetImage;
    return q;
  }
  static NamingRulesRequest Menu(int source) {
    NamingRulesRequest q;
    q.sourceType = source;
    return q;
  }
};

TEST_F(NamingRulesTest, TheAnalysisFindsTheSectionsThatApply) {
  const struct {
    NamingRulesRequest request;
    std::array<int, 8> sections;
    int code;
  } cases[] = {
      // The common rules from the menu: sections 1-5, no 'X' or common-rules section.
      {Analysis(2, -1, kImageTypeNotChosen, {}, kImageTypeNotChosen), {1, 1, 1, 1, 1, 1, 0, 0}, 0},
      // A copy of Emax banks between floppy images names them after the current preset.
      {Analysis(1, 0, kImageTypeEmaxIFloppyImage, {0}, kImageTypeEmaxIFloppyImage), {1, 1, 2, 0, 0, 0, 0, 0}, 0},
      {Analysis(0, 0, kImageTypeEmaxIFloppyImage, {2, 3}, kImageTypeEmuIIIBank), {}, 2576},
      {Analysis(1, 0, kImageTypeEmaxIFloppyImage, {2, 3}, kImageTypeEmuIIIBank), {}, 2578},
  };
  for (const auto& c : cases) {
    const NamingRulesOutcome o = Run("", c.request);
    EXPECT_EQ(o.result.code, c.code) << o.result.text;
    EXPECT_EQ(o.shown, 0);
    if (c.code != 0) {
      EXPECT_EQ(o.status, 2);
      EXPECT_EQ(o.result.severity, 'F');
      continue;
    }
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.sections, c.sections) << c.request.sourceImageType;
  }
  const NamingRulesOutcome two = Run("", Analysis(0, 0, kImageTypeEmaxIFloppyImage, {2, 3}, kImageTypeEmuIIIBank));
  EXPECT_NE(two.result.text.find("Reasoncode is 3/2/0/0."), std::string::npos) << two.result.text;
}

TEST_F(NamingRulesTest, AnAffiliatedTargetNamesEachTargetTypeAfterItsOwnMember) {
  // A conversion to the Emax floppy images: the Emax II is written as its
  // own floppy image, the SP-12 has none among them.
  NamingRulesRequest q = Analysis(0, 0, kImageTypeEmaxIFloppyImage, {kSamplerEmaxII.value()}, kImageTypeEmaxIFloppyImage);
  const TargetChoice target = ResolveTargetChoice(ctx, kImageTypeEmaxIFloppyImage, kSamplerNone, 1);
  q.target = &target;
  const NamingRulesOutcome member = Run("", q);
  EXPECT_EQ(member.result.code, 0) << member.result.text;
  EXPECT_EQ(member.targetImageType, kImageTypeEmaxIIFloppyImage);
  q.targets = {kSamplerSp12.value()};
  const NamingRulesOutcome none = Run("", q);
  EXPECT_EQ(none.result.code, 2577) << none.result.text;
  EXPECT_EQ(none.status, 2);
}

TEST(NamingRuleSections, OnlyTheEmulatorIIIFamilyHasARuleForTheSixteenthCharacterOfItsBankNames) {
  for (int n = kSamplerNone; n <= kSamplerEsi + 1; ++n) {
    const SamplerType t{n};
    const bool expected = t == kSamplerEmulatorIII || t == kSamplerEmulatorIIIX || t == kSamplerEsi;
    EXPECT_EQ(PrefScreenModelOf(t).bankNamePosition16Rule, expected) << "sampler type " << n;
  }
  EXPECT_FALSE(PrefScreenModelOf(kSamplerConstruction).bankNamePosition16Rule);
}

TEST_F(NamingRulesTest, TheCommonRulesFromTheMenuShowTheirTitleAndNoFamilySections) {
  const NamingRulesOutcome o = Run("\x1b", Menu(-1));
  EXPECT_EQ(o.status, 0);
  EXPECT_TRUE(Shows("DEFINE COMMON BANK/FILE NAMING RULES FOR COPYING/CONVERTING")) << console.Dump();
  EXPECT_TRUE(Shows("Source bank names (if source sampler supports bank names)"));
  EXPECT_FALSE(Shows("use common rules instead"));
  EXPECT_FALSE(Shows("POSITION 16"));
}

// The samplers that show their current preset as bank name are listed once
// per family: the Emax-I stands for the Emax II by the family's name.
TEST_F(NamingRulesTest, TheCurrentPresetSamplersAreNamedByTheirFamily) {
  EXPECT_EQ(Run("\x1b", Menu(-1)).status, 0);
  EXPECT_TRUE(Shows("IF TARGET SAMPLER USES CURRENT PRESET AS BANK NAME (EMAX...)")) << console.Dump();
  EXPECT_FALSE(Shows("BANK NAME (EMAX-I")) << console.Dump();
}

TEST_F(NamingRulesTest, HardDiskSourcesOfferNoSourceFileNamesButImageFilesDo) {
  const struct {
    ImageType sourceImage;
    bool offered;
  } cases[] = {{kImageTypeEmaxIHardDisk, false}, {kImageTypeEmaxIFloppyImage, true}};
  for (const auto& c : cases) {
    NamingRulesRequest q = Analysis(0, 0, c.sourceImage, {4}, kImageTypeEmuIIIXBank);
    q.callerMode = 1;
    EXPECT_EQ(Run("\x1b", q).status, 0);
    EXPECT_EQ(Shows("Source file names with additional rules applied"), c.offered) << console.Dump();
    EXPECT_TRUE(Shows("must be an 'X'"));
  }
}

TEST_F(NamingRulesTest, UnmarkingTheCommonRulesOptionStoresZeroAndEscStoresNothing) {
  ASSERT_EQ(AccessCommonRulesFlag(ctx, 2, kSamplerEmaxI, 0), 1);
  const std::vector<std::uint8_t> before = PreferencesImage();
  EXPECT_EQ(Run("12\x1b", Menu(0)).status, 0);
  EXPECT_EQ(PreferencesImage(), before);
  EXPECT_EQ(Run("12\r\r", Menu(0)).status, 1); // the preset-name screen follows
  EXPECT_EQ(AccessCommonRulesFlag(ctx, 2, kSamplerEmaxI, 0), 0);
  EXPECT_EQ(AccessCommonRulesFlag(ctx, 2, kSamplerEmaxII, 0), 1); // another family keeps its flag
}

TEST_F(NamingRulesTest, SourceFileNamesOpenTheDerivationScreenAndAreStoredWhenItIsConfirmed) {
  ASSERT_EQ(AccessNamingRuleSource(ctx, 2, 0, kSamplerEmaxI, 0, nullptr, nullptr), 0);
  // ESC on the derivation screen brings the editor back; ESC there asks, N keeps nothing.
  NamingRulesOutcome o = Run("02\r\x1b\x1bn", Menu(0));
  EXPECT_EQ(o.status, 0);
  EXPECT_TRUE(Shows("PLEASE CONFIRM WHETHER ALREADY MADE CHANGES SHOULD BE APPLIED OR NOT")) << console.Dump();
  EXPECT_EQ(AccessNamingRuleSource(ctx, 2, 0, kSamplerEmaxI, 0, nullptr, nullptr), 0);
  o = Run("02\r\x1b\x1by", Menu(0));
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(AccessNamingRuleSource(ctx, 2, 0, kSamplerEmaxI, 0, nullptr, nullptr), 1);
  EXPECT_EQ(AccessNamingRuleSource(ctx, 2, 0, kSamplerEmaxII, 0, nullptr, nullptr), 0);
}

TEST_F(NamingRulesTest, TheEntryScreenOffersBothScopesAndStoresTheChoice) {
  SetCommonRulesFlag(ctx, kSamplerEmaxI, 1);
  const NamingRulesChoice choice{0, 0, kImageTypeEmaxIFloppyImage, 0, 3, kImageTypeEmuIIIBank, 0};
  keys.Clear();
  keys.Type("\x1b");
  FlowOutcome status = FlowOutcomeOf(-1);
  ExpectBack(ChooseNamingRules(ctx, menu, &depth, choice, nullptr, nullptr, &status));
  EXPECT_EQ(status, FlowOutcome::Cancelled);
  EXPECT_TRUE(Marked("Use naming rules which are common for all source sampler formats")) << console.Dump();
  EXPECT_EQ(AccessCommonRulesFlag(ctx, 2, kSamplerEmaxI, 0), 1);
  const int own = RowOf("Use naming rules which are specific for EMAX-I as source sampler");
  ASSERT_GE(own, 0) << console.Dump();
  std::string typed;
  const std::string row = console.Lines()[static_cast<std::size_t>(own)];
  const std::size_t dot = row.find(". ");
  typed = row.substr(dot - 1, 1);
  keys.Clear();
  keys.Type(typed + "\r");
  ExpectBack(ChooseNamingRules(ctx, menu, &depth, choice, nullptr, nullptr, &status));
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_EQ(AccessCommonRulesFlag(ctx, 2, kSamplerEmaxI, 0), 0);
}

} // namespace
} // namespace qorv
