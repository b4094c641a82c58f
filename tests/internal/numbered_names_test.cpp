/*
 * Tests names packed into records of fixed length that hold a head, a tail and a number, and the
 * function that takes one of these parts out again for a target. The fixture resets the naming
 * preferences around each test, because one test changes the rules that decide whether a record is
 * split or used whole. The last test goes the full way: a preset name is made into a record and
 * then read back.
 */
#include "internal/numbered_names.h"

#include <gtest/gtest.h>

#include <string>

#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"
#include "internal/target_names.h"
#include "prefs/naming_prefs.h"

namespace qorv {
namespace {

class NumberedNamesTest : public ::testing::Test {
protected:
  void SetUp() override { ResetNamingPreferences(ctx); }
  void TearDown() override { ResetNamingPreferences(ctx); }
  // The tail is passed before the head, as in MakeNumberedNameRecord, although the record stores
  // the head first.
  std::string Record(std::int32_t number, const std::string& tail, const std::string& head) {
    std::string out;
    MakeNumberedNameRecord(ctx, number, &tail, &head, &out);
    return out;
  }
  CallContext ctx;
};

TEST_F(NumberedNamesTest, TheRecordLaysOutHeadTailAndNumber) {
  const std::string record = Record(7, "AB", "PIANO");
  ASSERT_EQ(record.size(), 260u);
  EXPECT_EQ(record.substr(0, 5), "PIANO");
  EXPECT_EQ(record.substr(255, 2), "07") << "the number ends at character 257";
  EXPECT_EQ(record.substr(253, 2), "AB") << "the tail directly before it";
  // Spaces fill the gap: 5 characters of head, 248 spaces, 2 of tail and 2 of number make 257, and
  // three more characters complete the 260.
  EXPECT_EQ(record.substr(5, 248), std::string(248, ' '));
  EXPECT_EQ(static_cast<int>(record[257]), 32);
  EXPECT_EQ(static_cast<int>(record[258]), 32);
  EXPECT_EQ(static_cast<int>(record[259]), 35);

  // Long parts are fitted to 16 characters, long numbers keep their digits.
  const std::string fitted = Record(1234, std::string(20, 'T'), std::string(20, 'H'));
  EXPECT_EQ(fitted.substr(0, 17), std::string(16, 'H') + " ");
  // Number and tail are set back from character 257: four digits start at 253, and the 16
  // characters kept of the tail start at 237.
  EXPECT_EQ(fitted.substr(237, 20), std::string(16, 'T') + "1234");
  EXPECT_EQ(static_cast<int>(fitted[257]), 46);
  EXPECT_EQ(static_cast<int>(fitted[258]), 34);
  EXPECT_EQ(static_cast<int>(fitted[259]), 46);
}

TEST_F(NumberedNamesTest, WithoutANumberOrTailTheHeadStays) {
  const std::string head = "PIANO", tail = "AB";
  // The old text shows whether out was written: without a number or a tail it becomes the bare
  // head, without a head it stays as it was.
  std::string out = "old";
  MakeNumberedNameRecord(ctx, -1, &tail, &head, &out);
  EXPECT_EQ(out, "PIANO");
  MakeNumberedNameRecord(ctx, 3, nullptr, &head, &out);
  EXPECT_EQ(out, "PIANO");
  out = "old";
  MakeNumberedNameRecord(ctx, 3, &tail, nullptr, &out);
  EXPECT_EQ(out, "old");
  MakeNumberedNameRecord(ctx, 3, &tail, &head, nullptr); // nothing to write to
}

TEST_F(NumberedNamesTest, TargetNamesFromARecord) {
  const std::string record = Record(7, "AB", "PIANO");
  const std::string plain = "STRINGS";
  // Parts 0, 1 and 2 are head, number and tail. The numbering type sets the digits, so 7 is 07 for
  // the Emax-I and 007 for the IIIX. The result is the number when the part came from a split
  // record and -1 otherwise; out then holds the name cut to length, 12 characters for an Emax-I
  // target, or an empty text, or is left unchanged.
  struct Case {
    const char* what;
    int part;
    SamplerType numbering, target;
    const std::string* text;
    std::string out;
    int number;
  } cases[] = {
      {"the head", 0, kSamplerEmaxI, kSamplerEmulatorI, &record, "PIANO", 7},
      {"the number with the digits of the highest Emax preset", 1, kSamplerEmaxI, kSamplerEmulatorI, &record, "07", 7},
      {"the tail", 2, kSamplerEmaxI, kSamplerEmulatorI, &record, "AB", 7},
      {"the digits of the highest IIIX preset", 1, kSamplerEmulatorIIIX, kSamplerEmulatorI, &record, "007", 7},
      {"no numbering type: the head", 0, kSamplerNotChosen, kSamplerEmulatorI, &record, "PIANO", 7},
      {"no numbering type: nothing else", 1, kSamplerNotChosen, kSamplerEmulatorI, &record, "unchanged", -1},
      {"a target of many presets: the whole name", 0, kSamplerEmaxI, kSamplerEmaxI, &record, record.substr(0, 12), -1},
      {"and no number", 1, kSamplerEmaxI, kSamplerEmaxI, &record, "", -1},
      {"a name that is no record", 0, kSamplerEmaxI, kSamplerEmulatorI, &plain, "STRINGS", -1},
      {"a numbering type out of range", 0, SamplerType{999}, kSamplerEmulatorI, &record, record.substr(0, 16), -1},
  };
  for (const Case& c : cases) {
    std::string out = "unchanged";
    EXPECT_EQ(MakeNumberedTargetName(ctx, c.part, c.numbering, c.target, c.text, &out), c.number) << c.what;
    EXPECT_EQ(out, c.out) << c.what;
  }
  std::string out = "unchanged";
  EXPECT_EQ(MakeNumberedTargetName(ctx, 0, kSamplerEmaxI, kSamplerEmulatorI, nullptr, &out), -1);
  EXPECT_EQ(out, "unchanged");

  // The numbering type's naming rule asks for whole names: its own, or the
  // common rule it follows.
  SetNamingRuleFlagB(ctx, kCommonNamingEntry, 1);
  EXPECT_EQ(MakeNumberedTargetName(ctx, 0, kSamplerEmaxI, kSamplerEmulatorI, &record, &out), -1);
  // The common flag is cleared before the type's own rule is tried, so the last -1 can come only
  // from the flag set for the Emax-I itself, which counts once that type no longer follows the
  // common rule.
  SetNamingRuleFlagB(ctx, kCommonNamingEntry, 0);
  EXPECT_EQ(MakeNumberedTargetName(ctx, 0, kSamplerEmaxI, kSamplerEmulatorI, &record, &out), 7);
  SetCommonRulesFlag(ctx, kSamplerEmaxI, 0);
  SetNamingRuleFlagB(ctx, kSamplerEmaxI, 1);
  EXPECT_EQ(MakeNumberedTargetName(ctx, 0, kSamplerEmaxI, kSamplerEmulatorI, &record, &out), -1);
  EXPECT_EQ(out, record.substr(0, 16));
}

// A bank of a one-preset target named after its preset by the preset
// naming rules carries the preset's number in a numbered record.
TEST_F(NumberedNamesTest, PresetNamesMakeNumberedRecords) {
  const std::string bank = "BIG BANK", preset = "PIANO";
  std::string name;
  const TargetPresetNameRequest req{.targetSamplerType = kSamplerEmulatorI,
                                    .targetImageType = kImageTypeEmuIBank,
                                    .sourceBankName = &bank,
                                    .sourcePresetName = &preset,
                                    .sourcePresetNumber = 5,
                                    .bankSequence = 1,
                                    .bankCount = 1,
                                    .ruleCode = 11};
  ASSERT_TRUE(MakeTargetPresetName(ctx, req, {.name = &name}).ok());
  ASSERT_EQ(name.size(), 260u) << name;
  std::string head, number, tail;
  // The record is read with the numbering of the Emax-I, whose two digits make 5 into 05. Head and
  // tail both carry the preset's name; the bank's name appears in neither.
  EXPECT_EQ(MakeNumberedTargetName(ctx, 0, kSamplerEmaxI, kSamplerEmulatorI, &name, &head), 5);
  EXPECT_EQ(MakeNumberedTargetName(ctx, 1, kSamplerEmaxI, kSamplerEmulatorI, &name, &number), 5);
  MakeNumberedTargetName(ctx, 2, kSamplerEmaxI, kSamplerEmulatorI, &name, &tail);
  EXPECT_EQ(head, "PIANO");
  EXPECT_EQ(number, "05");
  EXPECT_EQ(tail, "PIANO");
}

} // namespace
} // namespace qorv
