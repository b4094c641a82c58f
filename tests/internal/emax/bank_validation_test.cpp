/*
 * Checks that a bank is measured and judged correctly against the limits of a target sampler, and
 * that the first issue found carries the right code, severity and wording. Banks are put together
 * in memory with BankBuilder and passed to the size calculation, the Emax limits or the general
 * target check. The general check hands on to a family check where the target has one, and the
 * missing WAV file case needs real files from the WAV fixture. The last test validates a whole
 * construction record instead of a bare bank.
 */
#include "app/program_wiring.h"
#include "catalogue/sampler_types.h"
#include "internal/bank_validation.h"
#include "internal/emax/emax_limits.h"

#include <gtest/gtest.h>

#include <string>

#include "base/format.h"
#include "internal/bank_builder.h"
#include "wav/wav_test_support.h"

namespace qorv {
namespace {

using testing::BankBuilder;

TEST(EmaxTargetValidation, AnEmptyEmaxBankTakesTheHeaderAndOneBytePerPresetSlot) {
  CallContext ctx{.services = &ProgramServices()};
  BankBuilder b(ctx);
  // fits and reason start at -1, a value neither should keep, so the expected 1 and 0 prove that
  // both were written.
  EmaxParameterMemoryUse use{.size = 0, .fits = -1, .reason = -1};
  ASSERT_TRUE(ComputeEmaxParameterSize(ctx, kSamplerEmaxI, -1, 0, b.bank, nullptr, use).ok());
  EXPECT_EQ(use.size, 528);
  EXPECT_EQ(use.fits, 1);
  EXPECT_EQ(use.reason, 0);
  b.Sample(0);
  // Two samples are added but the size grows only from 528 to 560, which is one entry of 32 bytes
  // for the valid sample.
  b.Sample(1).status = 500; // only valid samples take an entry
  ASSERT_TRUE(ComputeEmaxParameterSize(ctx, kSamplerEmaxI, -1, 0, b.bank, nullptr, use).ok());
  EXPECT_EQ(use.size, 560);
}

TEST(EmaxTargetValidation, TooManyPresetsIsTheFirstIssueOfAnEmaxBank) {
  CallContext ctx{.services = &ProgramServices()};
  BankBuilder b(ctx);
  // One preset more than the 100 allowed, the smallest bank that breaks the limit.
  for (int i = 0; i < 101; ++i) b.Preset(i);
  int valid = -1;
  ValidationIssue issue;
  ASSERT_TRUE(
      ValidateBankForTarget(ctx, 1, 0, 1, b.bank, {.samplerType = kSamplerEmaxII, .subtype = -1}, &valid, &issue).ok());
  EXPECT_EQ(valid, 0);
  EXPECT_EQ(issue.code, 50000);
  // The family checks word their issues as the result of a change.
  EXPECT_EQ(issue.text,
            "There would be too many presets in the EMAX-II bank. The maximum allowed number of presets per bank is "
            "100.");
  // The same bank goes straight to the limit check, which words the issue as a present state;
  // through the general check it read as the outcome of a change.
  ASSERT_TRUE(ValidateEmaxLimits(ctx, 1, kSamplerEmaxII, -1, 0, 0, b.bank, nullptr, &valid, &issue).ok());
  EXPECT_EQ(issue.text,
            "There are too many presets in the EMAX-II bank. The maximum allowed number of presets per bank is 100.");
}

TEST(EmaxTargetValidation, ATargetWithoutFamilyCheckPassesAnEmptyBank) {
  CallContext ctx{.services = &ProgramServices()};
  BankBuilder b(ctx);
  int valid = -1;
  ValidationIssue issue;
  // A leftover code from an earlier check must not survive a bank that passes, so the call has to
  // reset it to 0.
  issue.code = 3;
  ASSERT_TRUE(
      ValidateBankForTarget(ctx, 1, 1, 0, b.bank, {.samplerType = kSamplerAkai, .subtype = -1}, &valid, &issue).ok());
  EXPECT_EQ(valid, 1);
  EXPECT_EQ(issue.code, 0);
}

TEST(EmaxTargetValidation, AnEmulatorIBankToGenerateMayLeaveSilentKeysOutsideTheKeyAreas) {
  // Keys 15-16 play nothing and are no Emulator I key area; the other runs
  // play nothing and leave the keyboard.
  const struct {
    int wording, valid, code;
  } cases[] = {{1, 1, 0}, {0, 0, 50006}};
  for (const auto& c : cases) {
    CallContext ctx{.services = &ProgramServices()};
    BankBuilder b(ctx);
    // A voice number of -1 means no voice, so all three voicegroups are silent. Together the runs
    // cover keys 0 to 87 without a gap, leaving the silent 15-16 run as the only point in
    // question.
    InternalPreset& p = b.Preset(0, {{-1, -1}, {-1, -1}, {-1, -1}});
    testing::MapKeys(p, 0, 14, 0);
    testing::MapKeys(p, 15, 16, 1);
    testing::MapKeys(p, 17, 87, 2);
    int valid = -1;
    ValidationIssue issue;
    ASSERT_TRUE(
        ValidateBankForTarget(ctx, c.wording, 0, 0, b.bank, {.samplerType = kSamplerEmulatorI}, &valid, &issue).ok());
    EXPECT_EQ(valid, c.valid) << "wording " << c.wording << ": " << issue.text;
    EXPECT_EQ(issue.code, c.code) << "wording " << c.wording;
  }
}

class TargetValidationWavTest : public testing::WavTest {};

TEST_F(TargetValidationWavTest, TwoSamplesOnOneMissingWavFileGiveOneWarning) {
  // Length, rate and channel count match sample 0, so this file gives no reason for an issue and
  // only the missing one is reported.
  PutPcm("HERE.WAV", 1, 44100, std::vector<std::int16_t>(100, 1000));
  BankBuilder b(ctx);
  b.Sample(0, 1, 100, 44100, Path("HERE.WAV"));
  b.Sample(1, 1, 100, 44100, Path("GONE.WAV"));
  b.Sample(2, 1, 100, 44100, Path("GONE.WAV"));
  int valid = -1;
  ValidationIssue issue;
  ASSERT_TRUE(
      ValidateBankForTarget(ctx, 1, 1, 0, b.bank, {.samplerType = kSamplerAkai, .subtype = -1}, &valid, &issue).ok());
  // A warning also makes the bank not valid, so callers must read severity to tell a 'W' from a
  // harder issue.
  EXPECT_EQ(valid, 0);
  EXPECT_EQ(issue.code, 50016);
  EXPECT_EQ(issue.severity, 'W');
  EXPECT_NE(issue.text.find("refers to WAV file GONE.WAV in path"), std::string::npos) << issue.text;
  EXPECT_EQ(issue.text.find("HERE.WAV"), std::string::npos);
}

TEST_F(TargetValidationWavTest, ModeTwoChecksACloneAndOnlyRecountsTheRecord) {
  ConstructionRecord record;
  record.header.targetSamplerType = kSamplerAkai;
  record.bank = std::make_unique<InternalBank>();
  (void)InitBankHeader(ctx, 0, record.bank.get());
  // Set after InitBankHeader so that these are the values the check meets. The bank holds no
  // samples, so 42 is plainly wrong and a recount must give 0, while the name shows that the rest
  // of the record stays as it was.
  record.bank->sampleCount = 42;
  record.bank->name = "MINE";
  int valid = -1;
  ValidationIssue issue;
  ASSERT_TRUE(ValidateConstructionChange(ctx, 0, 1, 2, 0, record, &valid, &issue).ok());
  EXPECT_EQ(valid, 1);
  EXPECT_EQ(record.bank->sampleCount, 0) << "recounted";
  EXPECT_EQ(record.bank->name, "MINE");
}

} // namespace
} // namespace qorv
