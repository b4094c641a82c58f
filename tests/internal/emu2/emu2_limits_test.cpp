/*
 * Checks whether an internal bank would fit one Emulator II bank, by preset count, voice count and
 * parameter bytes. Sized builds banks of identical presets, so the expected size is 1280 + 256 per
 * voice + one record per preset. CheckEiiParameterMemory gives the size and a reason, and
 * ValidateEmuIILimits turns a limit that is passed into an issue with a code and text.
 */
#include "app/program_wiring.h"
#include "internal/emu2/emu2_limits.h"

#include <gtest/gtest.h>

#include "internal/bank_builder.h"
#include "internal/emu2/emu2_preset_out.h"

namespace qorv {
namespace {

using testing::BankBuilder;

// n presets and v voices; every preset plays voice 0 on keys 30..40.
InternalBank Sized(CallContext& ctx, int presets, int voices, std::int32_t* oneRecord) {
  BankBuilder b(ctx);
  for (int v = 0; v < voices; ++v) b.Voice(v, 0);
  for (int i = 0; i < presets; ++i) {
    InternalPreset& p = b.Preset(i, {{0, -1}});
    p.voicegroups[0].priSlot[1] = 35;
    for (int k = 30; k <= 40; ++k) p.keyMap[static_cast<std::size_t>(k)] = 0;
  }
  // Measuring preset 0 is enough, as all presets are alike. Without presets the caller's value
  // stays untouched, so it must be set beforehand.
  if (presets > 0) (void)ComputeEiiPresetParameterSize(ctx, 1, nullptr, 0, b.bank, oneRecord);
  return b.bank;
}

TEST(EiiLimits, ParameterMemory) {
  const struct {
    int presets, voices, reason;
  } cases[] = {{0, 0, 0}, {99, 99, 0}, {100, 99, 2}, {100, 100, 2}, {99, 100, 3}, {10, 5, 0}};
  for (const auto& c : cases) {
    CallContext ctx{.services = &ProgramServices()};
    std::int32_t record = 0;
    const InternalBank bank = Sized(ctx, c.presets, c.voices, &record);
    EiiParameterMemoryCheck check;
    ASSERT_TRUE(CheckEiiParameterMemory(ctx, bank, &check).ok());
    EXPECT_EQ(check.size, 1280 + 256 * c.voices + c.presets * record) << c.presets << "/" << c.voices;
    const bool tooLarge = check.size > 25856;
    // A listed reason of 0 leaves the answer to the size: 99 voices alone need 1280 + 25344 =
    // 26624 bytes, over 25856, so reason 1 is expected. With 100 of both, the presets are named
    // first.
    EXPECT_EQ(check.reason, c.reason != 0 ? c.reason : tooLarge ? 1 : 0) << c.presets << "/" << c.voices;
    EXPECT_EQ(check.fits, check.reason == 0 ? 1 : 0);
  }
}

TEST(EiiLimits, ParameterMemoryAtTheLimit) {
  CallContext ctx{.services = &ProgramServices()};
  std::int32_t record = 0;
  (void)Sized(ctx, 1, 0, &record);
  // As many voices as fit beside 99 presets, then one more.
  const int voices = (25856 - 1280 - 99 * record) / 256;
  // Even one voice more must stay within 99, or the voice count would be reported instead of the
  // size.
  ASSERT_LT(voices, 99);
  for (const int v : {voices, voices + 1}) {
    const InternalBank bank = Sized(ctx, 99, v, &record);
    EiiParameterMemoryCheck check;
    ASSERT_TRUE(CheckEiiParameterMemory(ctx, bank, &check).ok());
    EXPECT_EQ(check.reason, v == voices ? 0 : 1) << check.size;
    int fits = 1;
    ValidationIssue issue;
    (void)ValidateEmuIILimits(ctx, 1, bank, &fits, &issue);
    EXPECT_EQ(issue.code, v == voices ? 0 : 50013);
  }
}

TEST(EiiLimits, ValidationOfAnEmptyBankAndAnOverfullOne) {
  CallContext ctx{.services = &ProgramServices()};
  BankBuilder empty(ctx);
  int fits = 0;
  ValidationIssue issue;
  ASSERT_TRUE(ValidateEmuIILimits(ctx, 1, empty.bank, &fits, &issue).ok());
  EXPECT_EQ(fits, 1);
  EXPECT_EQ(issue.code, 0);
  std::int32_t record = 0;
  const InternalBank many = Sized(ctx, 10, 100, &record);
  const ResultRecord r = ValidateEmuIILimits(ctx, 0, many, &fits, &issue);
  EXPECT_EQ(fits, 0);
  EXPECT_EQ(issue.code, 50001); // the voice count comes first
  // A bank that does not fit is no failure of the call: the verdict comes back in fits and the
  // issue.
  EXPECT_TRUE(r.ok());
  EXPECT_NE(issue.text.find("There would be"), std::string::npos) << issue.text;
}

} // namespace
} // namespace qorv
