/*
 * Converts between Akai character codes and ASCII, and builds and examines names whose parts sit
 * at fixed positions. The usable name length, 10 or 12, depends on a preference in the process
 * state, so the fixture resets that state before and after each test to keep one test's setting
 * out of the next.
 */
#include "catalogue/akai/akai_chars.h"

#include <gtest/gtest.h>

#include "settings/preferences.h"
#include "app/process_state.h"

namespace qorv {
namespace {

class AkaiCharsTest : public ::testing::Test {
protected:
  void SetUp() override { ResetProcessStateForTest(); }
  void TearDown() override { ResetProcessStateForTest(); }
  CallContext ctx;
};

TEST_F(AkaiCharsTest, CodesToCharacters) {
  // Digits have the codes 0 to 9, the blank 10 and the letters 11 to 36, as 11 + 25 = 36 for Z.
  // Four signs follow, and codes beyond 40 read as a blank.
  const struct { int code; char c; } cases[] = {
      {0, '0'}, {9, '9'}, {10, ' '}, {11, 'A'}, {36, 'Z'}, {37, '#'},
      {38, '+'}, {39, '-'}, {40, '.'}, {41, ' '}, {127, ' '}, {200, ' '}};
  for (const auto& c : cases)
    EXPECT_EQ(AkaiCharToAscii(static_cast<unsigned char>(c.code)), c.c) << c.code;
}

TEST_F(AkaiCharsTest, CharactersToCodes) {
  // Small letters fold to capitals, so z gives 36 like Z. A character without a code becomes 10,
  // the blank, which keeps the length of a text.
  const struct { char c; int code; } cases[] = {
      {'0', 0}, {'7', 7}, {'A', 11}, {'a', 11}, {'z', 36}, {'Z', 36}, {'#', 37},
      {'+', 38}, {'-', 39}, {'.', 40}, {'_', 10}, {' ', 10}, {'\xE9', 10}, {'\0', 10}};
  for (const auto& c : cases) EXPECT_EQ(AsciiToAkaiChar(c.c), c.code) << c.c;
  EXPECT_EQ(NormaliseAkaiText("a-b.c#d+e"), "A-B.C#D+E");
  EXPECT_EQ(NormaliseAkaiText("x_y!"), "X Y ");
}

TEST_F(AkaiCharsTest, NameLengthFollowsThePreference) {
  EXPECT_EQ(GetAkaiNameLength(ctx, 0), 10);
  EXPECT_EQ(GetAkaiNameLength(ctx, 1), 12);
  Prefs().AkaiNameLength = 0;
  EXPECT_EQ(GetAkaiNameLength(ctx, 0), 12);
}

TEST_F(AkaiCharsTest, StereoSuffixAtCharactersElevenAndTwelve) {
  // The dash has to be character 11 and the letter character 12. A thirteenth character is
  // ignored, and the dash in "Piano-l" stands too early to count.
  const struct { const char* name; int code; const char* suffix; } cases[] = {
      {"Piano-l", 0, ""}, {"PIANO     -r", 2, "-R"}, {"PIANO     -L", 1, "-L"},
      {"PIANO     -LX", 1, "-L"}, {"", 0, ""}, {"PIANO      L", 0, ""}};
  for (const auto& c : cases) {
    std::string suffix = "?";
    EXPECT_EQ(GetAkaiStereoSuffix(ctx, c.name, &suffix), c.code) << c.name;
    EXPECT_EQ(suffix, c.suffix) << c.name;
  }
  EXPECT_EQ(GetAkaiStereoSuffix(ctx, "PIANO     -R", nullptr), 2);
}

TEST_F(AkaiCharsTest, NumberedNames) {
  // The name is padded to 7 characters with limit 1 and to 9 with limit 0. The number follows with
  // at least three digits, and the result is padded or cut to 12. STRINGSLONG has 11 characters,
  // so just the first 0 of 005 fits.
  const struct { int limit; const char* name; int number; const char* out; } cases[] = {
      {1, "BASS", 7, "BASS   007  "},  {1, "BASS", 42, "BASS   042  "},
      {1, "BASS", 123, "BASS   123  "}, {1, "BASS", 1000, "BASS   1000 "},
      {0, "BASS", 7, "BASS     007"},  {1, "STRINGSLONG", 5, "STRINGSLONG0"},
      {0, "", 99999, "         999"},
  };
  for (const auto& c : cases) {
    Prefs().AkaiNameLength = c.limit;
    std::string out;
    MakeNumberedAkaiName(ctx, c.number, c.name, &out);
    EXPECT_EQ(out, c.out) << c.name << " " << c.number;
  }
  std::string untouched = "keep";
  MakeNumberedAkaiName(ctx, 1, nullptr, &untouched);
  EXPECT_EQ(untouched, "keep");
  // A null output has nothing to compare; the test passes if the call returns.
  MakeNumberedAkaiName(ctx, 1, "X", nullptr);
}

} // namespace
} // namespace qorv
