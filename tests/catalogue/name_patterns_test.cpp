#include "catalogue/name_patterns.h"

#include <gtest/gtest.h>

#include <string>

#include "app/process_state.h"
#include "catalogue/sampler_types.h"
#include "prefs/naming_prefs.h"
#include "prefs/preference_tables.h"

namespace qorv {
namespace {

constexpr int L = kPatternDirectionLeading;
constexpr int T = kPatternDirectionTrailing;

class NamePatternsTest : public ::testing::Test {
protected:
  void SetUp() override { ResetProcessStateForTest(); }
  void TearDown() override { ResetProcessStateForTest(); }
  CallContext ctx;
};

struct RegionCase {
  const char* pattern;
  int direction;
  const char* name;
  int answer;
  int match[2];
  int region[2];
  int count;
};

TEST_F(NamePatternsTest, RegionsOfValidPatterns) {
  const RegionCase cases[] = {
      {"ABC", L, "xyz", 0, {-1, -1}, {-1, -1}, -1},
      {"ABC", L, "xxABCyy", 1, {2, 4}, {2, 4}, 1},
      {"x", T, "axbxcx", 1, {5, 5}, {5, 5}, 1},
      {"x$F", T, "axbxcx", 1, {5, 5}, {5, 5}, 1},
      {"x$L", T, "axbxcx", 1, {1, 1}, {1, 1}, 3},
      {"x$L", L, "axbxcx", 1, {5, 5}, {5, 5}, 3},
      {"x", L, "axbxcx", 1, {1, 1}, {1, 1}, 1},
      {"b$2", T, "abab", 1, {1, 1}, {1, 1}, 2},
      {"b$2", L, "abab", 1, {3, 3}, {3, 3}, 2},
      {"b$3", L, "abab", 0, {-1, -1}, {-1, -1}, -1},
      {"$B$N$*", L, "12ab", 1, {0, 1}, {0, 1}, 1},
      {"$N$*", L, "ab12", 1, {0, -1}, {0, 0}, 1},
      {"a$*", L, "caaab", 1, {0, -1}, {0, 0}, 1},
      {"a$*b", L, "caaab", 1, {1, 4}, {1, 4}, 1},
      {"$#AB", L, "xyABz", 1, {2, 3}, {0, 3}, 1},
      {"AB$#", T, "xABy", 1, {1, 2}, {1, 3}, 1},
      {"a$>b$<c", L, "abc", 1, {0, 2}, {1, 1}, 1},
      {"AB$>$<", L, "ABCD", 1, {0, 1}, {2, 2}, 1},
      {"ab$1$<c", L, "xabc", 1, {1, 3}, {1, 1}, 1},
      {"$c", L, "xC", 1, {0, 0}, {0, 0}, 1},
      {"$cC", L, "xC", 1, {0, 1}, {0, 1}, 1},
      {"a", L, "A", 0, {-1, -1}, {-1, -1}, -1},
      {"$A$N$S", L, "--x1_", 1, {2, 4}, {2, 4}, 1},
      {"$$", L, "a$b", 1, {1, 1}, {1, 1}, 1},
      {"a$!", L, "aab", 1, {2, 2}, {2, 2}, 1},
      {"$B$E", L, "", 1, {0, -1}, {0, 0}, 1},
      {"$B$E", L, "a", 0, {-1, -1}, {-1, -1}, -1},
      {"$|a", L, "aaa", 0, {-1, -1}, {-1, -1}, -1},
      {"b$E", L, "abab", 1, {3, 3}, {3, 3}, 1},
      {"$Bab", T, "abx", 1, {0, 1}, {0, 1}, 1},
      // A trailing "$B" pattern still has to touch the start of the name.
      {"$Bab", T, "xab", 0, {-1, -1}, {-1, -1}, -1},
      {"x", T, "", 0, {-1, -1}, {-1, -1}, -1},
  };
  for (const RegionCase& c : cases) {
    NamePatternHit hit{.match = {7, 7}, .region = {7, 7}, .count = 7};
    EXPECT_EQ(FindNamePatternRegion(ctx, c.direction, c.pattern, c.name, hit), c.answer)
        << c.pattern << " on " << c.name;
    EXPECT_EQ(hit.match[0], c.match[0]) << c.pattern << " on " << c.name;
    EXPECT_EQ(hit.match[1], c.match[1]) << c.pattern << " on " << c.name;
    EXPECT_EQ(hit.region[0], c.region[0]) << c.pattern << " on " << c.name;
    EXPECT_EQ(hit.region[1], c.region[1]) << c.pattern << " on " << c.name;
    EXPECT_EQ(hit.count, c.count) << c.pattern << " on " << c.name;
  }
}

TEST_F(NamePatternsTest, InvalidPatternsNameTheFirstRuleBroken) {
  const std::string tooLong(41, 'a');
  const struct { std::string pattern; int direction; int index; } cases[] = {
      {"$Q", L, 2},     {"ab$", L, 2},     {"ab$1$F", L, 3}, {"a$>b$>", L, 4}, {"a$<b$<", L, 5},
      {"$#a$#", T, 6},  {"$<a$>", L, 7},   {"a$B", L, 8},    {"$Ea", L, 9},    {"$*a", L, 10},
      {"a$!$*", L, 10}, {"x$>$*", L, 11},  {"$!a", L, 12},   {"a$<$!", L, 13}, {"$#a$>", L, 15},
      {"$<a$#", T, 16}, {"$Ba$B", L, 18},  {"$Ea$E", L, 19}, {"$B$1", L, 20},  {"", L, 21},
      {tooLong, T, 21}, {"x$>$1$*", L, 11}, {"a$0", L, 2},
  };
  for (const auto& c : cases) {
    CompiledNamePattern checked;
    checked.compiled = "untouched";
    checked.messageIndex = -1;
    EXPECT_EQ(ValidateNamePattern(ctx, c.direction, c.pattern.c_str(), checked), 0) << c.pattern;
    EXPECT_EQ(checked.messageIndex, c.index) << c.pattern;
    EXPECT_EQ(checked.messageText, GetNamePatternMessage(c.direction, c.index)) << c.pattern;
    EXPECT_EQ(checked.compiled, "untouched") << c.pattern;
    NamePatternHit hit{.region = {7, 7}};
    EXPECT_EQ(FindNamePatternRegion(ctx, c.direction, c.pattern.c_str(), "abc", hit), 2);
    EXPECT_EQ(hit.region[0], -1);
  }
}

TEST_F(NamePatternsTest, Compilation) {
  const struct { const char* pattern; int direction; const char* compiled; int start, end, occurrence; } cases[] = {
      {"$a$n$s$c$f", L, "$a$n$s$c", -2, -2, 1},
      {"ab$1$<c", L, "abc", -2, 1, 1},
      {"a$>b$<c", L, "abc", 1, 2, 1},
      {"a$*", L, "a$*a$|", -2, -2, 1},
      {"a$*b$*", L, "a$*a$|b$*b$|", -2, -2, 1},
      {"a$*b", L, "a$*b", -2, -2, 1},
      {"x$>a$*b$*$L", L, "xa$*a$|b$*b$|", 1, -2, 0},
      {"$#AB", L, "AB", -3, -2, 1},
      {"AB$#$7", T, "AB", -2, -3, 7},
      {"$B$E", L, "$B$E", -2, -2, 1},
      {"$|a", L, "$|a", -2, -2, 1},
  };
  for (const auto& c : cases) {
    CompiledNamePattern checked;
    checked.markers = {9, 9};
    checked.occurrence = 9;
    EXPECT_EQ(ValidateNamePattern(ctx, c.direction, c.pattern, checked), 1) << c.pattern;
    EXPECT_EQ(checked.messageIndex, 1);
    EXPECT_EQ(checked.compiled, c.compiled) << c.pattern;
    EXPECT_EQ(checked.markers[0], c.start) << c.pattern;
    EXPECT_EQ(checked.markers[1], c.end) << c.pattern;
    EXPECT_EQ(checked.occurrence, c.occurrence) << c.pattern;
  }
}

TEST_F(NamePatternsTest, MessagesAndTheCasesWithoutAPattern) {
  EXPECT_EQ(GetNamePatternMessage(L, 1), "The leading pattern is valid");
  EXPECT_EQ(GetNamePatternMessage(T, 1), "The trailing pattern is valid");
  EXPECT_EQ(GetNamePatternMessage(T, 6), "The $# (end at end of name) marker can be defined only once");
  EXPECT_EQ(GetNamePatternMessage(L, 21),
            "The pattern must consist of at least 1 character and at most 40 characters");
  EXPECT_EQ(GetNamePatternMessage(L, 0), "");
  EXPECT_EQ(GetNamePatternMessage(L, 11), GetNamePatternMessage(L, 10));
  EXPECT_EQ(GetNamePatternMessage(L, 14), GetNamePatternMessage(L, 2));
  CompiledNamePattern checked{.compiled = "kept", .messageIndex = 5, .messageText = "x"};
  EXPECT_EQ(ValidateNamePattern(ctx, L, nullptr, checked), 1);
  EXPECT_EQ(checked.messageIndex, 0);
  EXPECT_EQ(checked.messageText, "");
  EXPECT_EQ(checked.compiled, "kept");
  checked.messageIndex = 5;
  EXPECT_EQ(ValidateNamePattern(ctx, 2, "$Q", checked), 1);
  EXPECT_EQ(checked.messageIndex, 0);
}

TEST_F(NamePatternsTest, ManyStarsStayFast) {
  const std::string name(260, 'a');
  NamePatternHit hit;
  EXPECT_EQ(FindNamePatternRegion(ctx, L, "$C$*a$C$*a$C$*a$C$*a$C$*a$C$*a$C$*ab", name, hit), 0);
  EXPECT_EQ(FindNamePatternRegion(ctx, T, "a$*a$*a$*a$*a$*a$*a$*a$*a$*a$*a$*a$*", name, hit), 1);
}

TEST_F(NamePatternsTest, Legend) {
  std::string code, description;
  int rows = 0, entries = 0;
  EXPECT_EQ(BuildPatternLegend(ctx, T, 2, 1, &code, &description, &rows, &entries), 5);
  EXPECT_EQ(code, "$#");
  EXPECT_EQ(description, "remove/replace till end of name");
  EXPECT_EQ(rows, 8);
  EXPECT_EQ(entries, 16);
  EXPECT_EQ(BuildPatternLegend(ctx, L, 2, 1, &code, &description, nullptr, nullptr), 5);
  EXPECT_EQ(description, "remove/replace from start of name");
  EXPECT_EQ(BuildPatternLegend(ctx, L, 0, 0, &code, &description, nullptr, nullptr), 0);
  EXPECT_EQ(code, "any");
  EXPECT_EQ(description, "literal");
  EXPECT_EQ(BuildPatternLegend(ctx, L, 7, 1, &code, &description, nullptr, nullptr), 15);
  EXPECT_EQ(code, "$1..9");
  EXPECT_EQ(description, "use pattern match #1...9 (L->R)");
  EXPECT_EQ(BuildPatternLegend(ctx, T, 6, 1, &code, &description, nullptr, nullptr), 13);
  EXPECT_EQ(description, "use last pattern match   (R->L)");
  EXPECT_EQ(BuildPatternLegend(ctx, L, 8, 0, &code, &description, &rows, &entries), -1);
  EXPECT_EQ(code, "");
  EXPECT_EQ(description, "");
  EXPECT_EQ(BuildPatternLegend(ctx, L, 0, 2, &code, &description, nullptr, nullptr), -1);
}

TEST_F(NamePatternsTest, StoredPatternsAndReplacements) {
  constexpr SamplerType kNoSuchSampler = SamplerType{30};
  SetNamePatternPref(ctx, kNamePatternLeading, kSamplerEmulatorIII, "x$*");
  std::string text;
  EXPECT_EQ(AccessNamePatternPref(ctx, 2, 0, kNamePatternLeading, kSamplerEmulatorIII, text, nullptr), 1);
  EXPECT_EQ(text, "x$*");
  EXPECT_EQ(PrefTables().LeadingNamePattern[4], "x$*");
  // Invalid texts store the default, the empty text.
  SetNamePatternPref(ctx, kNamePatternLeading, kSamplerEmulatorIII, "$Q");
  EXPECT_EQ(PrefTables().LeadingNamePattern[4], "");
  SetNamePatternPref(ctx, kNamePatternTrailing, kSamplerAny, std::string(41, 'a'));
  EXPECT_EQ(PrefTables().TrailingNamePattern[0], "");
  SetNamePatternPref(ctx, kNamePatternLeading, kNoSuchSampler, "abc"); // no row: nothing changes
  // Replacements: printable, at most 12 characters, not empty.
  EXPECT_EQ(IsValidNameReplacement(ctx, "123456789012"), 1);
  EXPECT_EQ(IsValidNameReplacement(ctx, "1234567890123"), 0);
  EXPECT_EQ(IsValidNameReplacement(ctx, "a\tb"), 0);
  text = "";
  EXPECT_EQ(AccessNamePatternPref(ctx, 0, 0, kNameReplacementTrailing, kSamplerEmaxI, text, nullptr), 0);
  text = "123456789012";
  EXPECT_EQ(AccessNamePatternPref(ctx, 0, 0, kNameReplacementTrailing, kSamplerEmaxI, text, nullptr), 1);
  SetNamePatternPref(ctx, kNameReplacementTrailing, kSamplerEmaxI, "");
  EXPECT_EQ(PrefTables().TrailingNameReplacement[1], "");
  text = "$<a$#";
  EXPECT_EQ(AccessNamePatternPref(ctx, 0, 0, kNamePatternLeading, kSamplerEmaxI, text, nullptr), 1);
  EXPECT_EQ(AccessNamePatternPref(ctx, 0, 0, kNamePatternTrailing, kSamplerEmaxI, text, nullptr), 0);
  EXPECT_EQ(AccessNamePatternPref(ctx, 0, 0, 4, kSamplerEmaxI, text, nullptr), 0);
}

TEST_F(NamePatternsTest, StoredPatternsFollowTheCommonEntry) {
  constexpr SamplerType kNoSuchSampler = SamplerType{40};
  SetNamePatternPref(ctx, kNamePatternTrailing, kSamplerAny, "_$N$*");
  SetNamePatternPref(ctx, kNamePatternTrailing, kSamplerEmulatorII, "x");
  std::string text;
  int used = -1;
  EXPECT_EQ(AccessNamePatternPref(ctx, 2, 1, kNamePatternTrailing, kSamplerEmulatorII, text, &used), 1);
  EXPECT_EQ(text, "_$N$*");
  EXPECT_EQ(used, 1);
  SetCommonRulesFlag(ctx, kSamplerEmulatorII, 0);
  EXPECT_EQ(AccessNamePatternPref(ctx, 2, 1, kNamePatternTrailing, kSamplerEmulatorII, text, &used), 1);
  EXPECT_EQ(text, "x");
  EXPECT_EQ(used, 0);
  EXPECT_EQ(AccessNamePatternPref(ctx, 2, 2, kNamePatternTrailing, kSamplerEmulatorII, text, &used), 1);
  EXPECT_EQ(text, "_$N$*");
  EXPECT_EQ(used, 1);
  // An empty common entry fails the check: the type's own entry is used.
  SetNamePatternPref(ctx, kNamePatternTrailing, kSamplerAny, "");
  EXPECT_EQ(AccessNamePatternPref(ctx, 2, 2, kNamePatternTrailing, kSamplerEmulatorII, text, &used), 1);
  EXPECT_EQ(text, "x");
  EXPECT_EQ(used, 0);
  EXPECT_EQ(AccessNamePatternPref(ctx, 1, 2, kNamePatternTrailing, kSamplerEmulatorII, text, &used), 1);
  EXPECT_EQ(text, "");
  EXPECT_EQ(AccessNamePatternPref(ctx, 2, 0, kNamePatternTrailing, kNoSuchSampler, text, &used), 1);
  EXPECT_EQ(text, "");
}

TEST_F(NamePatternsTest, AkaiNameCharacters) {
  for (char c : {' ', 'a', 'Z', '0', '#', '+', '-', '.'}) EXPECT_EQ(IsAkaiNameCharacter(c), 1) << c;
  for (char c : {'_', '!', '\t', '$'}) EXPECT_EQ(IsAkaiNameCharacter(c), 0) << c;
}

} // namespace
} // namespace qorv
