/*
 * Checks the texts, severities and error result that DescribeValidationIssue produces, and how
 * GetConstructionModePart splits a content mode into its two sides. The issue's code goes in
 * through the ValidationIssue record, and the same record carries the wording and severity back.
 * Values to insert are passed as up to four strings.
 */
#include "catalogue/sampler_type_names.h"
#include "internal/target_validation.h"

#include <gtest/gtest.h>

#include <string>

#include "base/format.h"

namespace qorv {
namespace {

struct WordingCase {
  SamplerType samplerType;
  int code;
  // For code 50000 the value 1 states a present fact, "There are too many", and 0 a prediction,
  // "There would be too many".
  int wording;
  // Their meaning depends on the code. For 50013 t1 is the limit of 9000 and t2 the actual size of
  // 9500; for 50014 t1 is not printed but selects the reason, while t2 to t4 name the key area and
  // the preset.
  std::string t1, t2, t3, t4;
  char severity;
  std::string text;
};

TEST(TargetValidation, IssuesAreWordedByCodeAndWording) {
  CallContext ctx;
  const WordingCase cases[] = {
      {kSamplerEmaxII, 50000, 1, "100", "", "", "", 'E',
       "There are too many presets in the EMAX-II bank. The maximum allowed number of presets per bank is 100."},
      {kSamplerEmaxII, 50000, 0, "100", "", "", "", 'E',
       "There would be too many presets in the EMAX-II bank. The maximum allowed number of presets per bank is 100."},
      {kSamplerEmaxII, 50007, 1, "100", "", "", "", 'E',
       "There are too many presets in the EMAX-II bank. The maximum allowed number of presets per bank is 100."},
      {kSamplerEmaxII, 50004, 1, "123", "", "", "", 'E',
       "The total amount of sample data exceeds the maximum capacity of an EMAX-II bank. The maximum allowed total "
       "sample size per bank is 123."},
      {kSamplerEmaxII, 50013, 0, "9000", "9500", "", "", 'E',
       "The total parameter size of the EMAX-II bank would be 9500 bytes, which exceeds the maximum allowed parameter "
       "size of 9000 bytes. The number of presets or samples should be reduced."},
      {kSamplerEmaxII, 50014, 0, "2", "C1", "G1", "P", 'E',
       "The key area C1 --> G1 is of EMAX-II preset P is set to Stereo Voice. This is not allowed because either the "
       "sample rates or the sample lengths of the PRI and SEC samples are different."},
      {kSamplerEmaxII, 50016, 1, "A.WAV", "C:\\W", "", "", 'W',
       "A preset in the target EMAX-II bank refers to WAV file A.WAV in path C:\\W, however this WAV file does not "
       "exist."},
      {kSamplerEmaxII, 0, 1, "", "", "", "", 'E', ""},
  };
  for (const WordingCase& c : cases) {
    ValidationIssue issue;
    issue.code = c.code;
    // Marker values that must be overwritten. Even code 0 does so: it sets severity 'E' and
    // empties the text.
    issue.severity = '?';
    issue.text = "old";
    const ResultRecord r =
        DescribeValidationIssue(ctx, c.samplerType, -1, c.wording, c.t1, c.t2, c.t3, c.t4, &issue);
    ASSERT_TRUE(r.ok()) << r.text;
    EXPECT_EQ(issue.severity, c.severity) << c.code;
    EXPECT_EQ(issue.text, c.text) << c.code;
  }
  // A key-area issue with an unknown selector keeps its text.
  ValidationIssue odd;
  odd.code = 50006;
  odd.text = "kept";
  // The "9" is the selector; it matches no reason, yet the call still reports success.
  ASSERT_TRUE(DescribeValidationIssue(ctx, kSamplerEmaxII, -1, 1, "9", "", "", "", &odd).ok());
  EXPECT_EQ(odd.text, "kept");
}

TEST(TargetValidation, AnUnknownCodeFailsAndLeavesTheIssue) {
  CallContext ctx;
  ValidationIssue issue;
  issue.code = 50018;
  issue.text = "as it was";
  const ResultRecord r = DescribeValidationIssue(ctx, kSamplerEmaxI, -1, 1, "", "", "", "", &issue);
  // The failure is described in the returned record, with the unknown number in its text, so the
  // caller's issue stays untouched.
  EXPECT_EQ(r.code, 1223);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(r.text, "Impossible to assign the correct validation description due to wrong validation identifier (50018)");
  EXPECT_EQ(issue.text, "as it was");
}

TEST(TargetValidation, ConstructionModePartsOfTheContentMode) {
  CallContext ctx;
  // Indexed by mode 0 to 4. Side 0 tells modes 1 and 2 apart and gives 0 for the rest, while side
  // 1 gives 1 for each mode but 0.
  const int side0[] = {0, 1, 2, 0, 0};
  const int side1[] = {0, 1, 1, 1, 1};
  for (int mode = 0; mode < 5; ++mode) {
    EXPECT_EQ(GetConstructionModePart(ctx, 0, mode), side0[mode]) << mode;
    EXPECT_EQ(GetConstructionModePart(ctx, 1, mode), side1[mode]) << mode;
  }
  // A mode beyond the table is treated on side 1 like modes 1 to 4.
  EXPECT_EQ(GetConstructionModePart(ctx, 1, 9), 1);
}

} // namespace
} // namespace qorv
