/*
 * Checks how dates and times are rendered in each style and date order, and which characters a
 * name may keep for a sampler family or character set. The date order and the character set come
 * from the shared preferences, so the tests that change them reset them at the end.
 */
#include "catalogue/sampler_types.h"
#include "prefs/date_format.h"
#include "prefs/name_chars.h"

#include <gtest/gtest.h>

#include "catalogue/text_utils.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

CallContext ctx;

TEST(Dates, EveryStyle) {
  plat::SystemTime t;
  t.wYear = 2004;
  t.wMonth = 3;
  t.wDay = 3;
  t.wHour = 7;
  t.wMinute = 5;
  t.wSecond = 9;
  t.wMilliseconds = 42;
  // Day 4 and month 3 differ, so a swap shows up: format 0 gives 04/03/2004 and format 1 gives
  // 03/04/2004.
  t.wDay = 4;
  const char* dates[] = {"04/03/2004", "03/04/2004", "2004-03-04", "2004-04-03"};
  for (int format = 0; format < 4; ++format) {
    Prefs().DateFormat = format;
    EXPECT_EQ(GetDateFormat(ctx), format);
    EXPECT_EQ(FormatSystemTime(ctx, 1, t), dates[format]) << format;
  }
  ResetPreferencesForTest();
  t.wDay = 3;
  Prefs().DateFormat = 2;
  EXPECT_EQ(FormatSystemTime(ctx, 1, t), "2004-03-03");
  ResetPreferencesForTest();
  EXPECT_EQ(FormatSystemTime(ctx, 2, t), "07:05:09");
  EXPECT_EQ(FormatSystemTime(ctx, 3, t), "2004-03-03-07:05:09.042");
  EXPECT_EQ(FormatSystemTime(ctx, 0, t), "20040303070509042");
  EXPECT_EQ(FormatSystemTime(ctx, 9, t), "20040303070509042");
  t.wDayOfWeek = 4;
  InitDateTime(ctx, &t);
  EXPECT_EQ(FormatSystemTime(ctx, 3, t), "1900-01-01-00:00:00.000");
  // The initialisation moves the date to 1900 but leaves the weekday alone.
  EXPECT_EQ(t.wDayOfWeek, 4);
}

TEST(MakeSamplerSafeName, ByFamily) {
  EXPECT_EQ(MakeSamplerSafeName(ctx, "Pia\tno", kSamplerEmaxII), "Pia_no");
  EXPECT_EQ(MakeSamplerSafeName(ctx, "Pia\tno", kSamplerEmulatorII), "Pia no");
}

TEST(IsBankNameChar, StrictAndRelaxedSets) {
  ResetPreferencesForTest();
  struct Case { unsigned char c; int strict; int relaxed; };
  const Case cases[] = {{'A', 1, 1}, {'z', 1, 1}, {'7', 1, 1}, {' ', 1, 1}, {'#', 1, 1},
                        {'-', 0, 1}, {'~', 0, 1}, {31, 0, 0}, {127, 0, 0}, {200, 0, 0}};
  for (const Case& k : cases) {
    Prefs().NameCharset = 0;
    EXPECT_EQ(IsBankNameChar(k.c), k.strict) << int(k.c);
    Prefs().NameCharset = 1;
    EXPECT_EQ(IsBankNameChar(k.c), k.relaxed) << int(k.c);
  }
  Prefs().NameCharset = 0;
  std::string out;
  // The strict set lacks '-', which turns into a space, while '#' stays; the length remains 8.
  EXPECT_EQ(FilterNameText(ctx, "Pad-1 #2", out), 8);
  EXPECT_EQ(out, "Pad 1 #2");
  ResetPreferencesForTest();
}

} // namespace
} // namespace qorv
