/*
 * Checks how a bank overview mode is stored per sampler type and put into words. The setter
 * answers 1 when the stored mode changed and 0 otherwise; the mode lands in PrefTables under the
 * type's number.
 */
#include "catalogue/sampler_types.h"
#include "prefs/bank_overview_mode.h"

#include <gtest/gtest.h>

#include "prefs/preference_tables.h"

namespace qorv {
namespace {

class BankOverviewMode : public ::testing::Test {
protected:
  CallContext ctx;
};

TEST_F(BankOverviewMode, StoresOnlyValuesInTheTypesRange) {
  // Type 30 is no sampler: setting its mode must report no change.
  constexpr SamplerType kNoSuchSampler = SamplerType{30};
  EXPECT_EQ(SetBankOverviewModePref(ctx, kSamplerEmulatorII, 1), 1);
  EXPECT_EQ(PrefTables().BankOverviewMode[2], 1);
  EXPECT_EQ(SetBankOverviewModePref(ctx, kSamplerEmulatorII, 1), 0);  // unchanged
  EXPECT_EQ(SetBankOverviewModePref(ctx, kSamplerEmulatorII, 5), 1);  // out of range: the default
  EXPECT_EQ(PrefTables().BankOverviewMode[2], 0);
  EXPECT_EQ(SetBankOverviewModePref(ctx, kSamplerEmulatorIII, 1), 0);  // type 3 knows only mode 0
  EXPECT_EQ(PrefTables().BankOverviewMode[3], 0);
  EXPECT_EQ(SetBankOverviewModePref(ctx, kNoSuchSampler, 1), 0);
}

TEST_F(BankOverviewMode, Names) {
  std::string text;
  EXPECT_EQ(GetBankOverviewModeName(ctx, 1, 0, 1, kSamplerEmulatorII, &text), 1);
  EXPECT_EQ(text, "INCL.SEQ");
  EXPECT_EQ(GetBankOverviewModeName(ctx, 1, 1, 0, kSamplerEmaxI, &text), 1);
  EXPECT_EQ(text, "bankname, #presets, #samples, #sequences [,size]");
  EXPECT_EQ(GetBankOverviewModeName(ctx, 1, 0, 1, kSamplerEmulatorIII, &text), 0);
  EXPECT_EQ(text, "DEFAULT");
  // This type has no mode 2: the result is 0 and the text is the one without sequences.
  EXPECT_EQ(GetBankOverviewModeName(ctx, 2, 1, 0, kSamplerEmaxII, &text), 0);
  EXPECT_EQ(text, "bankname, #presets, #samples [,size]");
}

} // namespace
} // namespace qorv
